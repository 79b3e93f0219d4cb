#pragma once
// What the base-form tests share: the module loaded and bound to a host
// session of the test program's database, released after each test.

#include "frame/KorvaFin.h"
#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace formsbasetest {

inline void HostExec(HostSession &host, const QString &sql)
{
    PGresult *r = PQexec(host.Handle(), sql.toUtf8().constData());
    const auto status = PQresultStatus(r);
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << msg.toStdString();
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InicializaModulo();
        host = std::make_unique<HostSession>(korvatest::ConnInfo());
        korvafin::DBSync(nullptr, host.get(), nullptr);
        StatementLog::Clear();
    }
    void TearDown() override
    {
        korvafin::LibExit();
        korvafin::FinalizaModulo();
        host.reset();
    }
    // The session's current company, as the host selects it.
    void SelecionaEmpresa(int codigo)
    {
        HostExec(*host, QStringLiteral("SELECT set_config('korva.empresa', '%1', false)").arg(codigo));
    }

    std::unique_ptr<HostSession> host;
};

// The single text column L of a statement on the module's database, one
// entry a row, to compare a table's rows as a whole.
inline QStringList LinhasDe(const QString &sql)
{
    TQuery q(QStringLiteral("Q_Conf"), QStringLiteral("Data_Base"));
    q.SQL().Add(sql);
    q.Open();
    QStringList l;
    for (; !q.Eof(); q.Next())
        l << q.FieldByName("L")->AsString();
    return l;
}

} // namespace formsbasetest
