/*
 * Keeps a process-wide list of TDatabase objects, searchable by name, and manages the connection
 * each one uses. That connection is either opened here from Params or borrowed from a host
 * session, and m_host tells the two cases apart. Statements and new transactions reach it through
 * Conn(), which opens it on demand. Closing runs from the dependents inward: datasets first, then
 * the side connection, then the connection itself.
 */
#include "platform/db/Database.h"

#include "platform/db/DataSet.h"
#include "platform/db/HostSession.h"
#include "platform/db/UnitOfWork.h"

#include <algorithm>
#include <mutex>

namespace {
std::mutex g_lock;
std::vector<TDatabase *> &Registry()
{
    // A local static is built on first use, so a TDatabase with static storage can register during
    // start-up.
    static std::vector<TDatabase *> all;
    return all;
}
} // namespace

TDatabase::TDatabase(const QString &databaseName) : m_name(databaseName)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Registry().push_back(this);
}

TDatabase::~TDatabase()
{
    // Should closing a dataset reach Conn() and reopen, no handler is then called with a
    // half-destroyed object.
    AfterConnect = nullptr;
    try {
        Close();
    } catch (...) {
    }
    std::lock_guard<std::mutex> guard(g_lock);
    auto &all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TDatabase *TDatabase::FindDatabase(const QString &name)
{
    if (name.trimmed().isEmpty()) return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    for (TDatabase *db : Registry())
        if (!db->m_name.isEmpty() && db->m_name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

void TDatabase::SetDatabaseName(const QString &name) { m_name = name; }

QString TDatabase::ParamValue(const QString &name) const
{
    // The first matching line wins and only its first '=' splits it: "SERVER NAME=host=a port=1"
    // gives "host=a port=1".
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

bool TDatabase::Connected() const { return m_conn && m_conn->IsOpen(); }

void TDatabase::Open()
{
    if (Connected()) return;
    if (m_host) {
        // The session may have ended since it was bound, so this check comes before m_host is
        // dereferenced.
        if (!HostSession::IsLive(m_host)) {
            m_host = nullptr;
            m_conn.reset();
            throw EDatabaseError(QStringLiteral("Invalid database handle"));
        }
        m_conn = m_host->Connection();
        if (!m_conn->IsOpen()) throw EDatabaseError(QStringLiteral("Database is not connected"));
        return;
    }
    m_conn = korvadb::Connection::Connect(
        {QStringLiteral("dbname"), QStringLiteral("user"), QStringLiteral("password")},
        {ParamValue(QStringLiteral("SERVER NAME")), ParamValue(QStringLiteral("USER NAME")), ParamValue(QStringLiteral("PASSWORD"))});
    if (AfterConnect) {
        try {
            AfterConnect(this);
        } catch (...) {
            m_conn->Close();
            m_conn.reset();
            throw;
        }
    }
}

void TDatabase::CloseDataSets()
{
    // Works on a copy, since a dataset that unregisters while closing would upset a loop over the
    // member.
    const std::vector<TDataSet *> sets = m_dataSets;
    for (TDataSet *ds : sets) ds->DatabaseClosing();
    m_dataSets.clear();
}

void TDatabase::Close()
{
    CloseDataSets();
    if (m_side) {
        m_side->Close();
        m_side.reset();
    }
    // A bound host session is only let go; a connection of our own ends here.
    if (m_conn && !m_host) m_conn->Close();
    m_conn.reset();
    // Cleared last, because the test above needs it to tell a borrowed connection from an own one.
    m_host = nullptr;
}

void TDatabase::SetHandle(void *session)
{
    if (!session) {
        Close();
        return;
    }
    // Runs before Close, so a refused pointer leaves the present connection and its datasets as
    // they were.
    HostSession *host = HostSession::Checked(session);
    if (m_host == host && Connected()) return;
    Close();
    m_host = host;
    m_conn = host->Connection();
}

bool TDatabase::InTransaction() const { return m_conn && m_conn->IsOpen() && m_conn->InTransaction(); }

void TDatabase::StartTransaction() { Conn()->Begin(); }

void TDatabase::Commit()
{
    if (!m_conn) throw EDatabaseError(QStringLiteral("No transaction is active"));
    m_conn->Commit();
}

void TDatabase::Rollback()
{
    if (!m_conn) throw EDatabaseError(QStringLiteral("No transaction is active"));
    m_conn->Rollback();
}

void TDatabase::CommitServerWork() { Conn()->CommitAndContinue(); }

void TDatabase::ApplyUpdates(const std::vector<TDataSet *> &dataSets)
{
    // Inside an opener's transaction the updates join it whole: a failure
    // undoes every dataset's updates and nothing of the opener's.
    TUnitOfWork unit(this);
    for (TDataSet *ds : dataSets) ds->ApplyUpdates();
    unit.Commit();
    // A separate loop after the commit: if any dataset fails to apply, no cache has been cleared
    // yet.
    for (TDataSet *ds : dataSets) ds->CommitUpdates();
}

TDatabase *TDatabase::SideDatabase()
{
    if (!m_side) m_side = std::make_unique<TDatabase>(QString());
    // The connection is set directly, not through Open, so neither Params nor AfterConnect plays a
    // part.
    if (!m_side->Connected()) m_side->m_conn = Conn()->OpenSide();
    return m_side.get();
}

QString TDatabase::Sessao() { return Conn()->Sessao(); }

std::shared_ptr<korvadb::Connection> TDatabase::Conn()
{
    if (!Connected()) Open();
    return m_conn;
}

void TDatabase::RegisterDataSet(TDataSet *ds)
{
    if (std::find(m_dataSets.begin(), m_dataSets.end(), ds) == m_dataSets.end()) m_dataSets.push_back(ds);
}

void TDatabase::UnregisterDataSet(TDataSet *ds)
{
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), ds), m_dataSets.end());
}
