#pragma once
// TUnitOfWork: a piece of database work that happens whole or not at all,
// without touching a transaction somebody else opened.
//
// On a connection with no transaction open it begins one and Commit commits
// it. Inside an open transaction (the host's, an opening form's, an outer
// unit's) it works behind a savepoint of its own: Commit only releases the
// savepoint, and the opener's transaction stays open, uncommitted. A unit
// left without Commit (an error, an exception, an early return) rolls back
// its own work only; the opener's earlier work is kept and the connection
// stays usable. Units nest as savepoints.
//
// Code that would commit in the middle of such work (a server block ending
// with COMMIT, TDatabase::CommitServerWork) joins the unit instead. The side
// connection (TDatabase::SideDatabase: log rows, translations) is another
// connection and never part of a unit: what it writes stays written.
//
//     TUnitOfWork unit(db);
//     ... write ...
//     unit.Commit();

#include <QByteArray>
#include <memory>

class TDatabase;
namespace korvadb { class Connection; }

class TUnitOfWork {
public:
    explicit TUnitOfWork(TDatabase *db);
    explicit TUnitOfWork(TDatabase &db) : TUnitOfWork(&db) {}
    // Rolls back the unit's own work when it was not committed; never throws.
    ~TUnitOfWork();
    TUnitOfWork(const TUnitOfWork &) = delete;
    TUnitOfWork &operator=(const TUnitOfWork &) = delete;

    // Commits the unit's own transaction, or releases its savepoint. Raises
    // EDatabaseError when the work cannot be kept whole (the transaction it
    // worked in ended inside it); the unit's work is then rolled back.
    void Commit();
    // Undoes the unit's own work now; raises if the server refuses.
    void Rollback();

    // True when the unit began the transaction (no opener's was open).
    bool OwnsTransaction() const { return m_savepoint.isEmpty(); }
    bool Finished() const { return m_finished; }

private:
    void Finish();
    bool TransactionIsOurs() const;

    std::shared_ptr<korvadb::Connection> m_conn;
    QByteArray m_savepoint;   // empty when the unit owns the transaction
    quint64 m_serial = 0;
    bool m_finished = false;
};
