#pragma once
// What the frame's database tests share: the module's main block run for each
// test and released after it, a host session of the test database, and the
// suite's role that an own connection enables.

#include "frame/KorvaFin.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace frametest {

// Runs SQL on the host's own connection (as the host writes its hand-over rows).
inline void HostExec(HostSession &host, const QString &sql)
{
    PGresult *r = PQexec(host.Handle(), sql.toUtf8().constData());
    const auto status = PQresultStatus(r);
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << msg.toStdString();
}

inline int HostCount(HostSession &host, const QString &sql)
{
    PGresult *r = PQexec(host.Handle(), sql.toUtf8().constData());
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : -1;
    PQclear(r);
    return n;
}

// The suite's role, enabled by an own connection's connect handler; it holds
// the application role's rights on the test database.
inline void CreateSuiteRole()
{
    korvatest::AdminExec(QStringLiteral(
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korva_user') THEN "
        "CREATE ROLE korva_user NOLOGIN; END IF; END $$"));
    korvatest::AdminExec(QStringLiteral("GRANT korva_user TO korva_app"));
    korvatest::AdminExec(QStringLiteral(
        "DO $$ DECLARE s record; BEGIN FOR s IN SELECT nspname FROM pg_namespace WHERE nspname LIKE 'korva%' LOOP "
        "EXECUTE format('GRANT USAGE ON SCHEMA %I TO korva_user', s.nspname); "
        "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO korva_user', s.nspname); "
        "EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO korva_user', s.nspname); "
        "END LOOP; END $$"));
}

// Each test gets a freshly loaded module and a host session; the module is
// released and everything it owns freed afterwards, as at unloading.
class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CreateSuiteRole();
        s_config = new QTemporaryDir;
        const QString ini = s_config->filePath(QStringLiteral("korvafin.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nServerName=\"" + korvatest::ConnInfo().toUtf8().replace('"', "\\\"") + "\"\n");
        f.close();
        qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        qunsetenv("KORVAFIN_CONFIG");
        delete s_config;
        s_config = nullptr;
    }

    void SetUp() override
    {
        InicializaModulo();
        host = std::make_unique<HostSession>(korvatest::ConnInfo());
        HostExec(*host, QStringLiteral("DELETE FROM korva.korva_session"));
        StatementLog::Clear();
    }
    void TearDown() override
    {
        DefineRelogios({}, {});
        korvafin::LibExit();
        korvafin::FinalizaModulo();
        host.reset();
    }

    TDatabase *Database1() { return DataModule_Library->Database1; }

    std::unique_ptr<HostSession> host;
    static inline QTemporaryDir *s_config = nullptr;
};

} // namespace frametest
