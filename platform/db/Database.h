#pragma once
// TDatabase: the module's connection object, reached by datasets through its
// DatabaseName ("Data_Base", looked up case-insensitively). It either opens a
// connection of its own from Params (then AfterConnect runs) or is bound to
// the host's session with SetHandle (no connect event; closing or unbinding
// never closes the host's session).

#include "platform/db/Connection.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class HostSession;
class TDataSet;

class TDatabase {
public:
    explicit TDatabase(const QString &databaseName = {});
    virtual ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // The registered database of that name (case-insensitive), or nullptr.
    static TDatabase *FindDatabase(const QString &name);

    QString DatabaseName() const { return m_name; }
    void SetDatabaseName(const QString &name);

    // Connection parameters, one NAME=value per line. For a connection of its
    // own: "SERVER NAME" (a libpq connection string or database name),
    // "USER NAME", "PASSWORD". Others are carried unread.
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    void SetParams(const QStringList &lines) { m_params = lines; }
    QString ParamValue(const QString &name) const;   // case-insensitive name; empty when absent

    bool Connected() const;
    void SetConnected(bool value) { value ? Open() : Close(); }
    void Open();
    // Closes the datasets, then the connection; a bound host session is only
    // let go, never closed.
    void Close();
    void CloseDataSets();

    // Binding to the host's session; nullptr unbinds. A pointer that is not a
    // live HostSession is refused with EDatabaseError, untouched.
    HostSession *Handle() const { return m_host; }
    void SetHandle(void *session);
    bool IsBound() const { return m_host != nullptr; }

    // Fires only when the connection opens from this object's own Params.
    std::function<void(TDatabase *)> AfterConnect;

    // One flat transaction per connection, as on the original engine: an
    // inner form's Commit commits the outer form's work too.
    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();
    // The client side of a COMMIT that ends a server block: the work becomes
    // durable; an open transaction goes on. Inside a unit of work
    // (UnitOfWork.h) it joins the unit and commits nothing.
    void CommitServerWork();
    // Applies the datasets' cached updates in one unit of work and clears
    // their caches; on error the unit's work is undone and the error re-raised.
    void ApplyUpdates(const std::vector<TDataSet *> &dataSets);

    // A side connection of the same module session (same korva.sessao) for
    // autonomous writes; opened on first use, closed with this object.
    TDatabase *SideDatabase();

    // The session key (random, made at connect): never shown or logged.
    QString Sessao();

    int DataSetCount() const { return int(m_dataSets.size()); }
    TDataSet *DataSets(int index) const { return m_dataSets.at(size_t(index)); }

    // The open connection; opens it from Params when neither connected nor
    // bound (the first dataset that opens does this).
    std::shared_ptr<korvadb::Connection> Conn();

    // Used by datasets.
    void RegisterDataSet(TDataSet *ds);
    void UnregisterDataSet(TDataSet *ds);

private:
    QString m_name;
    QStringList m_params;
    HostSession *m_host = nullptr;
    std::shared_ptr<korvadb::Connection> m_conn;
    std::unique_ptr<TDatabase> m_side;
    std::vector<TDataSet *> m_dataSets;
};
