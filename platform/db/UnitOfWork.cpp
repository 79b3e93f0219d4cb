#include "platform/db/UnitOfWork.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

namespace {
const QString MsgTransacaoEncerrada =
    QStringLiteral("The transaction of a unit of work ended inside it: its work was not kept whole");
}

TUnitOfWork::TUnitOfWork(TDatabase *db)
{
    if (!db) throw EDatabaseError(QStringLiteral("A unit of work needs a database"));
    m_conn = db->Conn();
    // A transaction opened on the server by raw libpq is still an opener's:
    // it is joined, never begun over or committed.
    if (m_conn->InTransaction() || m_conn->ServerInTransaction()) {
        m_savepoint = "korva_unit_" + QByteArray::number(m_conn->SavepointCount() + 1);
        m_conn->SetSavepoint(m_savepoint);
    } else {
        m_conn->Begin();
    }
    m_serial = m_conn->TransactionSerial();
    m_conn->UnitOpened();
}

TUnitOfWork::~TUnitOfWork()
{
    if (m_finished) return;
    try {
        Rollback();
    } catch (...) {
        // A lost connection: the server has dropped the work already.
    }
}

bool TUnitOfWork::TransactionIsOurs() const
{
    if (!m_conn->IsOpen() || m_conn->TransactionSerial() != m_serial) return false;
    if (OwnsTransaction()) return m_conn->InTransaction();
    return m_conn->ServerInTransaction() && m_conn->InnermostSavepoint() == m_savepoint;
}

void TUnitOfWork::Finish()
{
    m_finished = true;
    m_conn->UnitClosed();
}

void TUnitOfWork::Commit()
{
    if (m_finished) throw EDatabaseError(QStringLiteral("The unit of work has already ended"));
    // Somebody committed or rolled back underneath: part of the work may be
    // durable and part lost, which must never pass for success.
    if (!TransactionIsOurs()) {
        Rollback();
        throw EDatabaseError(MsgTransacaoEncerrada);
    }
    try {
        if (OwnsTransaction())
            m_conn->Commit();
        else
            m_conn->ReleaseSavepoint(m_savepoint);
    } catch (...) {
        if (!m_finished) {
            try {
                Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    Finish();
}

void TUnitOfWork::Rollback()
{
    if (m_finished) return;
    const bool ours = TransactionIsOurs();
    Finish();
    if (!ours) return;   // nothing of ours is left to undo
    if (OwnsTransaction())
        m_conn->Rollback();
    else
        m_conn->RollbackToSavepoint(m_savepoint);
}
