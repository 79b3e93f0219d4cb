/*
 * Runs PostgreSQL sessions through libpq: connecting, transactions, savepoints, logged statements
 * and cached table details. Connect and OpenSide both go through Start and then Setup, which must
 * finish before the session is used. Inside a transaction Exec guards each statement with the
 * savepoint korva_stmt, so one failure does not abort the rest; named savepoints nest in m_marks.
 * Callbacks in m_watchers run when the work they cover is rolled back, by Rollback, a failed
 * Commit, Close or RollbackToSavepoint. A failed Exec leaves through Fail as an exception.
 */
#include "platform/db/Connection.h"
#include "platform/db/StatementLog.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>
#include <algorithm>

namespace korvadb {
namespace {

// Tries the server's short message first, then the full text, then the connection's own error,
// which is all there is when r is null. r is read but not freed.
QString ResultMessage(PGresult *r, PGconn *c)
{
    if (r) {
        const char *primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        if (primary && *primary) return QString::fromUtf8(primary);
        const char *full = PQresultErrorMessage(r);
        if (full && *full) return QString::fromUtf8(full).trimmed();
    }
    return c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
}

// 128 random bits from the system's source, as hex: the key that session-
// private rows are filtered by must not be guessable by another connection.
QString NovaChaveSessao()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
}

// The returned text already has its quotes. libpq allocated the buffer, so it is copied and then
// given back with PQfreemem.
QByteArray Literal(PGconn *c, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    char *lit = PQescapeLiteral(c, utf8.constData(), size_t(utf8.size()));
    const QByteArray r(lit);
    PQfreemem(lit);
    return r;
}

} // namespace

QString WorkstationTimeZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id.isEmpty() || !QTimeZone(id).isValid()) return QStringLiteral("America/Sao_Paulo");
    return QString::fromLatin1(id);
}

std::shared_ptr<Connection> Connection::Connect(const QString &conninfo)
{
    // A whole connection string can travel as dbname because Start is asked to expand it.
    return Connect(QStringList{QStringLiteral("dbname")}, QStringList{conninfo});
}

std::shared_ptr<Connection> Connection::Connect(const QStringList &keywords, const QStringList &values)
{
    std::vector<QByteArray> k, v;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        // A keyword with no value or a blank one is dropped, which leaves libpq's default for it
        // in force.
        if (i >= values.size() || values[i].isEmpty()) continue;
        k.push_back(keywords[i].toUtf8());
        v.push_back(values[i].toUtf8());
    }
    std::shared_ptr<Connection> conn = Start(k, v, true);
    conn->Setup(NovaChaveSessao());
    return conn;
}

std::shared_ptr<Connection> Connection::Start(const std::vector<QByteArray> &keys,
                                              const std::vector<QByteArray> &values, bool expand)
{
    std::vector<const char *> kp, vp;
    for (size_t i = 0; i < keys.size(); ++i) { kp.push_back(keys[i].constData()); vp.push_back(values[i].constData()); }
    kp.push_back(nullptr);
    vp.push_back(nullptr);
    PGconn *c = PQconnectdbParams(kp.data(), vp.data(), expand ? 1 : 0);
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection object, which exists even after a failed attempt,
        // so it is copied before PQfinish frees it.
        const QString msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        throw EDatabaseError(msg.isEmpty() ? QStringLiteral("Unable to connect to the database") : msg);
    }
    std::shared_ptr<Connection> conn(new Connection());
    // From here the destructor closes c, so the session also ends when Setup throws.
    conn->m_conn = c;
    conn->m_pid = PQbackendPID(c);
    return conn;
}

// Opens a second session with the main one's parameters and session key, so both share the
// session-private rows while keeping separate transactions.
std::shared_ptr<Connection> Connection::OpenSide()
{
    if (!m_conn) throw EDatabaseError(QStringLiteral("Database is not connected"));
    std::vector<QByteArray> keys, values;
    PQconninfoOption *opts = PQconninfo(m_conn);
    for (PQconninfoOption *o = opts; o && o->keyword; ++o) {
        if (!o->val) continue;
        keys.push_back(QByteArray(o->keyword));
        values.push_back(QByteArray(o->val));
    }
    PQconninfoFree(opts);
    // The main connection's dbname is already expanded; never expand it again.
    std::shared_ptr<Connection> side = Start(keys, values, false);
    side->Setup(m_sessao);
    return side;
}

void Connection::Setup(const QString &sessao)
{
    const QByteArray zone = Literal(m_conn, WorkstationTimeZone());
    // pg_catalog is named after oracle because PostgreSQL would otherwise search it first, and its
    // functions would win over same-named ones in oracle.
    const QByteArray sql =
        "SET client_encoding = 'UTF8'; "
        "SET search_path = oracle, pg_catalog, \"$user\", public; "
        "SET TimeZone = " + zone + "; "
        "SET orafce.timezone = " + zone + "; "
        "SET DateStyle = 'ISO, DMY'";
    Housekeeping(sql.constData());
    // The key travels as a bound value, so no statement text (ours, the
    // statement log's or an error's) ever holds it; the server function then
    // registers this backend under it and purges what dead sessions left.
    const QByteArray chave = sessao.toLatin1();
    const char *values[1] = {chave.constData()};
    PGresult *r = PQexecParams(m_conn,
                               "SELECT set_config('korva.sessao', $1, false), "
                               "to_regprocedure('korva.registra_sessao()') IS NOT NULL",
                               1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) Fail(r, QStringLiteral("session key"));
    // A database without the module's schema has no session rows to guard
    // (nor anyone to purge them); the caller finds the schema missing itself.
    const bool registra = PQgetvalue(r, 0, 1)[0] == 't';
    PQclear(r);
    if (registra) Housekeeping("SELECT korva.registra_sessao()");
    m_sessao = sessao;
}

Connection::~Connection() { Close(); }

// A second call does nothing. m_conn is cleared before the callbacks run, so they already see a
// closed connection; the server drops an open transaction when the session ends.
void Connection::Close()
{
    if (!m_conn) return;
    PQfinish(m_conn);
    m_conn = nullptr;
    if (m_inTx) EndTransaction(true);
}

// Runs SQL outside the statement log and without a statement savepoint. Both success states are
// accepted, since a SELECT returns rows and a SET does not.
void Connection::Housekeeping(const char *sql)
{
    if (!m_conn) throw EDatabaseError(QStringLiteral("Database is not connected"));
    PGresult *r = PQexec(m_conn, sql);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r, QString::fromUtf8(sql));
    PQclear(r);
}

// Always throws and takes ownership of r, so callers must not clear it. The fields point into r
// and are copied to strings before it is freed.
void Connection::Fail(PGresult *r, const QString &fallback)
{
    QString msg = ResultMessage(r, m_conn);
    if (msg.isEmpty()) msg = fallback;
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char *detail = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL) : nullptr;
    const QString st = state ? QString::fromLatin1(state) : QString();
    const QString dt = detail ? QString::fromUtf8(detail) : QString();
    if (r) PQclear(r);
    throw EDBEngineError(msg, st, dt);
}

void Connection::Begin()
{
    if (m_inTx) throw EDatabaseError(QStringLiteral("A transaction is already active"));
    Housekeeping("BEGIN");
    m_inTx = true;
    m_savepoint = false;
    ++m_serial;
}

void Connection::EndTransaction(bool rolledBack)
{
    m_inTx = false;
    m_savepoint = false;
    m_marks.clear();
    // The list is moved out first so that a callback may register or forget a watcher without
    // disturbing the loop.
    auto watchers = std::move(m_watchers);
    m_watchers.clear();
    if (rolledBack)
        for (auto &w : watchers) w.second();
}

void Connection::Commit()
{
    if (!m_inTx) throw EDatabaseError(QStringLiteral("No transaction is active"));
    if (!m_conn) throw EDatabaseError(QStringLiteral("Database is not connected"));
    // Sent directly, not through Housekeeping, because on failure the local state must be ended
    // before Fail throws.
    PGresult *r = PQexec(m_conn, "COMMIT");
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        // A commit that fails has rolled the transaction back on the server.
        EndTransaction(true);
        Fail(r, QStringLiteral("COMMIT"));
    }
    PQclear(r);
    EndTransaction(false);
}

void Connection::Rollback()
{
    if (!m_inTx) throw EDatabaseError(QStringLiteral("No transaction is active"));
    // The result is ignored: even with a lost connection the transaction is over, and the
    // callbacks still have to run.
    if (m_conn) PQclear(PQexec(m_conn, "ROLLBACK"));
    EndTransaction(true);
}

void Connection::CommitAndContinue()
{
    if (!m_inTx) return;   // outside a transaction every statement committed already
    if (m_units > 0) return;   // the unit of work commits it whole, or none of it
    Commit();
    Begin();
}

ResultPtr Connection::Exec(const TranslatedSql &sql, const std::vector<BoundParam> &params,
                           const QString &original, const QString &database, bool prepared)
{
    if (!m_conn) throw EDatabaseError(QStringLiteral("Database is not connected"));
    if (m_inTx) {
        // Releasing the previous statement's savepoint first keeps a single korva_stmt at this
        // level instead of one per statement.
        Housekeeping(m_savepoint ? "RELEASE SAVEPOINT korva_stmt; SAVEPOINT korva_stmt" : "SAVEPOINT korva_stmt");
        m_savepoint = true;
    }
    const size_t n = params.size();
    std::vector<Oid> types(n);
    std::vector<const char *> values(n);
    std::vector<int> lengths(n), formats(n);
    for (size_t i = 0; i < n; ++i) {
        const BoundParam &p = params[i];
        types[i] = p.Type;
        values[i] = p.Null ? nullptr : p.Data.constData();
        lengths[i] = int(p.Data.size());
        formats[i] = p.Binary ? 1 : 0;
    }
    QElapsedTimer timer;
    timer.start();
    PGresult *r = prepared ? ExecPrepared(sql, types, values, lengths, formats)
                           : PQexecParams(m_conn, sql.text.constData(), int(n), types.data(), values.data(),
                                          lengths.data(), formats.data(), 0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const ExecStatusType st = PQresultStatus(r);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    StatementLog::Append({database, original, QString::fromUtf8(sql.text), !ok, seconds});
    if (!ok) {
        // Rolling back to a savepoint does not remove it, so m_savepoint stays true and the next
        // statement can release it. r keeps its own error fields across this extra command.
        if (m_inTx && PQstatus(m_conn) == CONNECTION_OK) PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT korva_stmt"));
        Fail(r, original);
    }
    return ResultPtr(r, PQclear);
}

PGresult *Connection::ExecPrepared(const TranslatedSql &sql, const std::vector<Oid> &types,
                                   const std::vector<const char *> &values, const std::vector<int> &lengths,
                                   const std::vector<int> &formats)
{
    const int n = int(types.size());
    // The key is the text, a zero byte and the raw parameter types, since the same text with other
    // types needs its own prepared statement.
    QByteArray key = sql.text;
    key.append('\0');
    key.append(reinterpret_cast<const char *>(types.data()), qsizetype(types.size() * sizeof(Oid)));
    auto it = m_prepared.constFind(key);
    if (it == m_prepared.constEnd()) {
        // Statements stay prepared for the life of the session; past the
        // limit further ones are simply sent unprepared.
        if (m_prepared.size() >= MaxPreparedStatements)
            return PQexecParams(m_conn, sql.text.constData(), n, types.data(), values.data(), lengths.data(),
                                formats.data(), 0);
        // The map grows by one per success, so names run korva_p1, korva_p2 and on; a refused
        // statement uses none up.
        const QByteArray name = "korva_p" + QByteArray::number(m_prepared.size() + 1);
        PGresult *r = PQprepare(m_conn, name.constData(), sql.text.constData(), n, types.data());
        // A statement the server refuses to prepare fails as if it had run.
        if (PQresultStatus(r) != PGRES_COMMAND_OK) return r;
        PQclear(r);
        it = m_prepared.insert(key, name);
    }
    return PQexecPrepared(m_conn, it.value().constData(), n, values.data(), lengths.data(), formats.data(), 0);
}

// Reads a table's columns once per oid and keeps them. The returned pointer is owned by m_tables,
// so callers must not delete it.
const TableInfo *Connection::Table(unsigned int oid)
{
    if (oid == 0 || !m_conn) return nullptr;
    auto it = m_tables.find(oid);
    if (it != m_tables.end()) return it->get();
    const QByteArray o = QByteArray::number(oid);
    const char *values[1] = {o.constData()};
    // The left join keeps tables without a primary key, and coalesce turns their missing index
    // into false. Columns are stored by attnum, as dropped columns leave gaps in the numbering.
    PGresult *r = PQexecParams(m_conn,
        "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname), a.attnum, a.attname, a.attnotnull, "
        "       coalesce(a.attnum = ANY (i.indkey::int2[]), false) "
        "  FROM pg_catalog.pg_class c "
        "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "  LEFT JOIN pg_catalog.pg_index i ON i.indrelid = c.oid AND i.indisprimary "
        " WHERE c.oid = $1::oid ORDER BY a.attnum",
        1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) Fail(r, QStringLiteral("table information"));
    auto info = std::make_shared<TableInfo>();
    info->Oid = oid;
    for (int row = 0; row < PQntuples(r); ++row) {
        info->QualifiedName = QString::fromUtf8(PQgetvalue(r, row, 0));
        const int attnum = atoi(PQgetvalue(r, row, 1));
        info->Columns.insert(attnum, QString::fromUtf8(PQgetvalue(r, row, 2)));
        info->NotNull.insert(attnum, PQgetvalue(r, row, 3)[0] == 't');
        // Rows come in attnum order, so a composite key is listed in column order, which can
        // differ from the order in its index.
        if (PQgetvalue(r, row, 4)[0] == 't') info->PrimaryKey << attnum;
    }
    PQclear(r);
    m_tables.insert(oid, info);
    return info.get();
}

void Connection::WatchRollback(const void *key, std::function<void()> undo)
{
    // Once per savepoint level, so that rolling back to a unit's savepoint
    // reaches every dataset that applied updates inside it.
    const size_t from = m_marks.empty() ? 0 : m_marks.back().second;
    // Only entries made since the innermost savepoint count as duplicates. A key registered
    // outside and again inside has two entries, so a full rollback calls both.
    for (size_t i = from; i < m_watchers.size(); ++i)
        if (m_watchers[i].first == key) return;
    m_watchers.emplace_back(key, std::move(undo));
}

void Connection::ForgetWatcher(const void *key)
{
    m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(),
                                    [key](const auto &w) { return w.first == key; }),
                     m_watchers.end());
}

// Asks libpq instead of m_inTx, so a transaction opened by a plain BEGIN statement counts too. A
// failed transaction still counts as open.
bool Connection::ServerInTransaction() const
{
    if (!m_conn) return false;
    const PGTransactionStatusType st = PQtransactionStatus(m_conn);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Connection::SetSavepoint(const QByteArray &name)
{
    // The statement savepoint is folded into the level below first: released
    // later, it would take the unit's savepoint with it.
    const QByteArray sql = (m_savepoint ? QByteArray("RELEASE SAVEPOINT korva_stmt; ") : QByteArray()) +
                           "SAVEPOINT " + name;
    Housekeeping(sql.constData());
    m_savepoint = false;
    // With two watchers registered the mark is 2, and entries from index 2 on belong to this
    // savepoint.
    m_marks.emplace_back(name, m_watchers.size());
}

void Connection::ReleaseSavepoint(const QByteArray &name)
{
    if (m_marks.empty() || m_marks.back().first != name)
        throw EDatabaseError(QStringLiteral("Savepoint %1 is not the innermost one").arg(QString::fromLatin1(name)));
    // A korva_stmt set inside goes with it on the server, hence the cleared flag. Watchers stay
    // and now belong to the level outside, so a later rollback there still runs them.
    Housekeeping(("RELEASE SAVEPOINT " + name).constData());
    m_savepoint = false;
    m_marks.pop_back();
}

void Connection::RollbackToSavepoint(const QByteArray &name)
{
    if (m_marks.empty() || m_marks.back().first != name)
        throw EDatabaseError(QStringLiteral("Savepoint %1 is not the innermost one").arg(QString::fromLatin1(name)));
    const size_t mark = m_marks.back().second;
    m_marks.pop_back();
    m_savepoint = false;
    const size_t keep = std::min(mark, m_watchers.size());
    std::vector<std::pair<const void *, std::function<void()>>> undone(
        std::make_move_iterator(m_watchers.begin() + std::ptrdiff_t(keep)), std::make_move_iterator(m_watchers.end()));
    m_watchers.resize(keep);
    // Even when the statement fails (a lost connection) that work is gone
    // from the server, so its updates are pending again either way.
    auto fire = [&undone] { for (auto &w : undone) w.second(); };
    try {
        // ROLLBACK TO leaves the savepoint in place, so it is released as well to match the popped
        // mark.
        Housekeeping(("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name).constData());
    } catch (...) {
        fire();
        throw;
    }
    fire();
}

} // namespace korvadb
