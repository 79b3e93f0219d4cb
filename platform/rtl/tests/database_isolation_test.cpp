// Every test program works in a database of its own, and rows private to a
// module session stay with the session that wrote them.
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

// Owns one libpq connection for the length of a scope. Failures inside it are recorded as test
// failures and do not stop the test.
class Connection {
public:
    explicit Connection(const QString &conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        EXPECT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
    }
    // libpq needs PQfinish even for a connection that failed to open.
    ~Connection() { PQfinish(m_conn); }

    // What every module connection does at connect: a random key of its own,
    // registered on the server as a live session.
    void BecomeSession()
    {
        // The last argument of set_config, false, makes the key last for the whole connection;
        // true would drop it at the end of the transaction.
        Exec("SELECT set_config('korva.sessao', md5(random()::text || clock_timestamp()::text), false), "
             "korva.registra_sessao()");
    }

    // Gives the first column of the first row as text, or an empty string when the query returns
    // no rows.
    QString Value(const char *sql)
    {
        PGresult *r = PQexec(m_conn, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        // PQgetvalue points into the result, so the text is copied before PQclear frees it.
        const QString v = PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }
    void Exec(const char *sql)
    {
        PGresult *r = PQexec(m_conn, sql);
        // BecomeSession runs a SELECT through here, so a result with rows counts as success too.
        EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
            << sql << ": " << PQresultErrorMessage(r);
        PQclear(r);
    }

private:
    PGconn *m_conn;
};

TEST(TestDatabase, EachProgramHasItsOwnDatabaseAsTheApplicationRole)
{
    Connection c(korvatest::ConnInfo());
    EXPECT_EQ(c.Value("SELECT current_database()"), korvatest::DatabaseName());
    EXPECT_EQ(c.Value("SELECT current_user"), "korva_app");
    // PostgreSQL lets superusers past permission checks and row security, so tests run as one
    // would prove nothing about isolation.
    EXPECT_EQ(c.Value("SELECT rolsuper::text FROM pg_roles WHERE rolname = current_user"), "false");
    EXPECT_EQ(c.Value("SHOW search_path"), "oracle, pg_catalog, \"$user\", public");
    EXPECT_EQ(c.Value("SHOW DateStyle"), "ISO, DMY");
    // The first two arguments match, so decode returns the third.
    EXPECT_EQ(c.Value("SELECT oracle.decode(1, 1, 'sim', 'nao')"), "sim");
}

TEST(TestDatabase, RowsOfOneProgramAreInvisibleToAnother)
{
    Connection c(korvatest::ConnInfo());
    c.Exec("INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (77, 'Frigorifico Isolado')");
    // A second test program, started now, gets its own fresh database.
    const QString otherDb = QStringLiteral("t_isolation_probe_%1").arg(QCoreApplication::applicationPid());
    // The administrator's connection goes to the "postgres" database, outside both test databases.
    // The string is copied first because replace edits it in place.
    Connection admin(QString(korvatest::AdminConnInfo()).replace(korvatest::DatabaseName(), QStringLiteral("postgres")));
    admin.Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                   .arg(otherDb, qEnvironmentVariable("KORVA_PG_TEMPLATE", QStringLiteral("korva_template")))
                   .toUtf8().constData());
    {
        // The inner block closes this connection before the database is dropped.
        Connection probe(QString(korvatest::ConnInfo()).replace(korvatest::DatabaseName(), otherDb));
        EXPECT_EQ(probe.Value("SELECT count(*) FROM korva_fis.empresa"), "0");
    }
    // FORCE ends sessions still connected, which would otherwise make the drop fail.
    admin.Exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(otherDb).toUtf8().constData());
    // The row is still in the first database, so the zero above came from separation and not from
    // a lost insert.
    EXPECT_EQ(c.Value("SELECT count(*) FROM korva_fis.empresa WHERE codigo_empresa = 77"), "1");
}

TEST(SessionPrivateRows, TwoSessionsSeeOnlyTheirOwnInListRowsAlsoAcrossCommits)
{
    Connection a(korvatest::ConnInfo());
    Connection b(korvatest::ConnInfo());
    a.BecomeSession();
    b.BecomeSession();

    // The explicit transaction shows that the rows outlive a commit.
    a.Exec("BEGIN");
    a.Exec("INSERT INTO korva.clausula_in (chave, numero) VALUES (1, 10), (1, 11)");
    a.Exec("COMMIT");
    // Both sessions use the same chave, so only the session can keep their rows apart.
    b.Exec("INSERT INTO korva.clausula_in (chave, numero) VALUES (1, 20)");

    EXPECT_EQ(a.Value("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM korva.clausula_in WHERE chave = 1"), "10,11");
    EXPECT_EQ(b.Value("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM korva.clausula_in WHERE chave = 1"), "20");

    // Clearing a list touches only the session's own rows.
    b.Exec("DELETE FROM korva.clausula_in WHERE chave = 1");
    // No condition on the session is given, yet each connection counts its own rows alone.
    EXPECT_EQ(a.Value("SELECT count(*) FROM korva.clausula_in"), "2");
    EXPECT_EQ(b.Value("SELECT count(*) FROM korva.clausula_in"), "0");

    // A session cannot write rows in another session's name.
    PGconn *raw = PQconnectdb(korvatest::ConnInfo().toUtf8().constData());
    PQclear(PQexec(raw, "SELECT set_config('korva.sessao', '1', false)"));
    // The connection's key is '1' but the row claims '2', so the server must reject it.
    PGresult *r = PQexec(raw, "INSERT INTO korva.clausula_in (chave, numero, sessao) VALUES (1, 99, '2')");
    EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    PQclear(r);
    PQfinish(raw);
}

TEST(SessionPrivateRows, AConnectionWithoutASessionKeyCannotWriteThem)
{
    PGconn *raw = PQconnectdb(korvatest::ConnInfo().toUtf8().constData());
    // No korva.sessao was set on this connection, so the row has no session to belong to.
    PGresult *r = PQexec(raw, "INSERT INTO korva.clausula_in (chave, numero) VALUES (1, 1)");
    EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    PQclear(r);
    PQfinish(raw);
}

} // namespace
