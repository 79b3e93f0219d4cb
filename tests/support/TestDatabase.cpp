/*
 * Gives each test process its own database and a master database beside it, both copied from
 * templates, and hands out connection strings to the first. The first request for a name or string
 * creates the pair through TheDatabase and Ensure; later ones reuse it. The static object's
 * destructor drops both at program exit unless KORVA_KEEP_TEST_DB is set.
 */
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>
#include <cstdlib>
#include <mutex>

namespace korvatest {
namespace {

// A variable that is set but empty counts as unset.
QString Env(const char *name, const char *fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

// Escapes a value for a libpq connection string. Backslashes go first, or those added before
// quotes would be doubled: o'k becomes 'o\'k'.
QString Quote(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Host and port are left out when not given, so that libpq applies its own defaults.
QString Conn(const QString &db, const QString &user)
{
    QString c = QStringLiteral("dbname=%1 user=%2").arg(Quote(db), Quote(user));
    const QString host = Env("PGHOST", "");
    if (!host.isEmpty()) c += QStringLiteral(" host=%1").arg(Quote(host));
    const QString port = Env("PGPORT", "");
    if (!port.isEmpty()) c += QStringLiteral(" port=%1").arg(Quote(port));
    return c;
}

// Opens a connection for each call. CREATE and DROP DATABASE cannot run inside a transaction, and
// PQexec wraps several statements in one, so callers pass them singly.
void Run(const QString &conninfo, const QString &sql)
{
    PGconn *c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw std::runtime_error(("cannot reach the test cluster (is scripts/pg.sh start running?): " + msg).toStdString());
    }
    // "does not exist, skipping" and the like are not worth a line in the log.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error((sql + QLatin1String(": ") + msg).toStdString());
}

struct Database {
    QString name;
    bool created = false;

    ~Database()
    {
        // FORCE below ends connections that are still open, which would otherwise block the drop.
        if (!created || qEnvironmentVariableIsSet("KORVA_KEEP_TEST_DB")) return;
        for (const QString &db : {name, MasterName()}) {
            try {
                Run(Conn(QStringLiteral("postgres"), Env("KORVA_PG_ADMIN", "postgres")),
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
            } catch (...) {
            }
        }
    }

    // The program's own master, which the link MASTER of its database reaches.
    QString MasterName() const { return name + QStringLiteral("_master"); }

    void Ensure()
    {
        // Needs the application object, whose path supplies the program name, and relies on the
        // caller for locking.
        if (created) return;
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QString safe;
        // The name goes unquoted into SQL, so it is kept to lower case and underscores: Foo-Test
        // with process 4321 gives t_foo_test_4321.
        for (QChar ch : program.toLower()) safe += ch.isLetterOrNumber() ? ch : QLatin1Char('_');
        name = QStringLiteral("t_%1_%2").arg(safe).arg(::getpid());
        const QString admin = Env("KORVA_PG_ADMIN", "postgres");
        const QString owner = Env("KORVA_PG_OWNER", "korva_owner");
        // Process ids are reused, so an earlier run may have left databases of these names.
        for (const QString &db : {name, MasterName()})
            Run(Conn(QStringLiteral("postgres"), admin), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
        Run(Conn(QStringLiteral("postgres"), admin),
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                .arg(MasterName(), Env("KORVA_PG_MASTER_TEMPLATE", "korva_master_template"), owner));
        created = true;
        Run(Conn(QStringLiteral("postgres"), admin),
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                .arg(name, Env("KORVA_PG_TEMPLATE", "korva_template"), owner));
        // The copied server entry carries the template's setting; SET requires that dbname option
        // to exist there.
        Run(Conn(name, admin), QStringLiteral("ALTER SERVER master OPTIONS (SET dbname '%1')").arg(MasterName()));
    }
};

Database &TheDatabase()
{
    static Database db;
    static std::mutex lock;
    // Ensure tests and sets created without a lock of its own, so threads take turns here.
    std::lock_guard<std::mutex> guard(lock);
    db.Ensure();
    return db;
}

} // namespace

QString DatabaseName() { return TheDatabase().name; }

QString ConnInfo() { return Conn(DatabaseName(), Env("KORVA_PG_APP", "korva_app")); }

QString AdminConnInfo() { return Conn(DatabaseName(), Env("KORVA_PG_ADMIN", "postgres")); }

// A failure is recorded against the running test without throwing, so the caller goes on.
void AdminExec(const QString &sql)
{
    try {
        Run(AdminConnInfo(), sql);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

} // namespace korvatest
