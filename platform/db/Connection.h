#pragma once
// One libpq connection with the module's session rules: session settings at
// connect, the flat transaction of the original engine with an implicit
// savepoint around every statement inside it, and the session key
// korva.sessao that session-private rows are filtered by.

#include "platform/db/SqlText.h"
#include "platform/rtl/Exceptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>
#include <libpq-fe.h>

// A database error with the server's own message text, unchanged (the error
// form translates it later), and its SQLSTATE.
class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(QString message, QString sqlState, QString detail = {})
        : EDatabaseError(std::move(message)), m_sqlState(std::move(sqlState)), m_detail(std::move(detail)) {}
    const QString &SqlState() const { return m_sqlState; }
    const QString &Detail() const { return m_detail; }
private:
    QString m_sqlState;
    QString m_detail;
};

namespace korvadb {

struct BoundParam {
    unsigned int Type = 0;   // server type oid; 0 lets the server infer it
    QByteArray Data;         // text form (or raw bytes when Binary)
    bool Null = true;
    bool Binary = false;
};

using ResultPtr = std::shared_ptr<PGresult>;

struct TableInfo {
    unsigned int Oid = 0;
    QString QualifiedName;           // schema.table, quoted where needed
    QHash<int, QString> Columns;     // attnum -> column name
    QHash<int, bool> NotNull;        // attnum -> NOT NULL
    QList<int> PrimaryKey;           // attnums
};

class Connection {
public:
    // keywords/values as for PQconnectdbParams (dbname may hold a whole
    // connection string). Session settings, korva.sessao = a new random key
    // (never shown or logged) registered on the server for this backend.
    static std::shared_ptr<Connection> Connect(const QStringList &keywords, const QStringList &values);
    static std::shared_ptr<Connection> Connect(const QString &conninfo);
    // A second connection of the same module session: same server and login,
    // same korva.sessao, its own transactions.
    std::shared_ptr<Connection> OpenSide();

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    PGconn *Handle() const { return m_conn; }
    bool IsOpen() const { return m_conn != nullptr; }
    void Close();
    int BackendPid() const { return m_pid; }
    const QString &Sessao() const { return m_sessao; }

    bool InTransaction() const { return m_inTx; }
    void Begin();
    void Commit();
    void Rollback();
    // What a COMMIT inside a server block does: the work so far becomes
    // durable and a transaction the client opened goes on.
    void CommitAndContinue();

    // Units of work (UnitOfWork.h). A unit inside an open transaction works
    // behind a savepoint of its own; the statement savepoint never straddles
    // one, and cached updates applied after it are pending again when the
    // work rolls back to it. While any unit is open a server COMMIT joins it.
    void SetSavepoint(const QByteArray &name);
    void ReleaseSavepoint(const QByteArray &name);
    void RollbackToSavepoint(const QByteArray &name);
    QByteArray InnermostSavepoint() const { return m_marks.empty() ? QByteArray() : m_marks.back().first; }
    int SavepointCount() const { return int(m_marks.size()); }
    // True while the server holds a transaction open here, whoever began it.
    bool ServerInTransaction() const;
    // Tells a unit's own transaction from one begun after it ended.
    quint64 TransactionSerial() const { return m_serial; }
    void UnitOpened() { ++m_units; }
    void UnitClosed() { --m_units; }

    // Runs one statement; inside a transaction a failure undoes only itself.
    // A `prepared` statement is parsed and planned by the server once per
    // session (and parameter types), then only executed.
    ResultPtr Exec(const TranslatedSql &sql, const std::vector<BoundParam> &params,
                   const QString &original, const QString &database, bool prepared = false);

    const TableInfo *Table(unsigned int oid);

    // Cached updates applied inside a transaction are pending again when it
    // rolls back; datasets register here to hear of it.
    void WatchRollback(const void *key, std::function<void()> undo);
    void ForgetWatcher(const void *key);

private:
    Connection() = default;
    static std::shared_ptr<Connection> Start(const std::vector<QByteArray> &keys, const std::vector<QByteArray> &values,
                                             bool expand);
    void Setup(const QString &sessao);
    void Housekeeping(const char *sql);
    [[noreturn]] void Fail(PGresult *r, const QString &fallback);
    void EndTransaction(bool rolledBack);
    PGresult *ExecPrepared(const TranslatedSql &sql, const std::vector<Oid> &types,
                           const std::vector<const char *> &values, const std::vector<int> &lengths,
                           const std::vector<int> &formats);

    PGconn *m_conn = nullptr;
    int m_pid = 0;
    QString m_sessao;
    bool m_inTx = false;
    bool m_savepoint = false;
    quint64 m_serial = 0;
    int m_units = 0;
    std::vector<std::pair<QByteArray, size_t>> m_marks;   // unit savepoint, watchers before it
    QHash<unsigned int, std::shared_ptr<TableInfo>> m_tables;
    std::vector<std::pair<const void *, std::function<void()>>> m_watchers;
    // Prepared statements of the session: statement text and parameter types
    // -> name on the server.
    QHash<QByteArray, QByteArray> m_prepared;
    static constexpr qsizetype MaxPreparedStatements = 256;
};

// The workstation's time zone as the server session gets it.
QString WorkstationTimeZone();

} // namespace korvadb
