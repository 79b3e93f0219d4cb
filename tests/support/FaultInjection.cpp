/*
 * Runs an operation against the test database while row triggers count its writes and make a
 * chosen one fail, then compares the tables with what they held before. Triggers installs those
 * triggers; the control row it updates and the sequence they draw from carry the state between the
 * administrator connection and the operation's own. A run goes through Fresh, Snapshot, Arm,
 * Attempt and Disarm in that order, and Check turns what it left into lines of text. The
 * connection variant adds a thread that ends the operation's backend while the chosen write waits
 * on an advisory lock.
 */
#include "tests/support/FaultInjection.h"

#include "tests/support/TestDatabase.h"

#include <QThread>
#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <thread>

namespace korvatest {
namespace {

// The advisory lock a write waits on while the fixture ends its connection.
constexpr int LockKey = 728301;

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// PQconnectdb hands back an object even when connecting fails, so the status has to be tested; the
// smart pointer closes it either way.
Conn Admin()
{
    Conn c(PQconnectdb(AdminConnInfo().toUtf8().constData()), PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot reach the test database: " + std::string(PQerrorMessage(c.get())));
    // The IF EXISTS and IF NOT EXISTS statements raise notices that libpq would otherwise print to
    // stderr.
    PQsetNoticeProcessor(c.get(), [](void *, const char *) {}, nullptr);
    return c;
}

// One statement (or a script without parameters); the first row's first
// value, if any.
QString Run(PGconn *c, const QString &sql, const QList<QByteArray> &params = {})
{
    // These pointers lead into the byte arrays of params, which outlive the call. Without
    // parameters PQexec is used, because PQexecParams accepts one statement only and Setup is a
    // script.
    std::vector<const char *> values;
    for (const QByteArray &p : params) values.push_back(p.constData());
    PGresult *r = params.isEmpty() ? PQexec(c, sql.toUtf8().constData())
                                   : PQexecParams(c, sql.toUtf8().constData(), int(values.size()), nullptr,
                                                  values.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear.
        const std::string msg = (sql + QLatin1String(": ") + QString::fromUtf8(PQresultErrorMessage(r))).toStdString();
        PQclear(r);
        throw std::runtime_error(msg);
    }
    // libpq gives an empty string for NULL, so NULL, an empty text and no row all come back as an
    // empty QString.
    const QString v = st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0
                          ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

// Can be run again on a database that already has it. The function is SECURITY DEFINER so that the
// operation's role needs no rights on this schema, and its names are qualified because search_path
// holds only pg_catalog. In mode conexao the write waits for the lock; should the lock be granted,
// the RAISE after it still fails the write. A DELETE has no NEW row, and a null from a BEFORE
// trigger would skip the delete, hence RETURN OLD.
const char *Setup =
    "CREATE SCHEMA IF NOT EXISTS korva_teste_falha;"
    "CREATE TABLE IF NOT EXISTS korva_teste_falha.controle ("
    "  id int PRIMARY KEY, ativo boolean NOT NULL, falhar_em bigint NOT NULL, modo text NOT NULL);"
    "INSERT INTO korva_teste_falha.controle VALUES (1, false, 0, 'erro') ON CONFLICT (id) DO NOTHING;"
    "CREATE SEQUENCE IF NOT EXISTS korva_teste_falha.escritas;"
    "CREATE OR REPLACE FUNCTION korva_teste_falha.conta_escrita() RETURNS trigger"
    "  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$"
    " DECLARE c record; n bigint;"
    " BEGIN"
    "   SELECT ativo, falhar_em, modo INTO c FROM korva_teste_falha.controle WHERE id = 1;"
    "   IF c.ativo THEN"
    "     n := nextval('korva_teste_falha.escritas');"
    "     IF n = c.falhar_em THEN"
    "       IF c.modo = 'conexao' THEN"
    "         PERFORM pg_advisory_lock(728301);"   // LockKey: ended here from outside
    "       END IF;"
    "       RAISE EXCEPTION 'falha injetada na escrita % (%)', n, TG_TABLE_NAME;"
    "     END IF;"
    "   END IF;"
    "   IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;"
    "   RETURN NEW;"
    " END $$;";

// The counting triggers on the listed tables, for as long as a helper runs.
class Triggers {
public:
    explicit Triggers(const QStringList &tables) : m_admin(Admin())
    {
        Run(m_admin.get(), QString::fromLatin1(Setup));
        // The control row outlives a helper, so it may still be armed from a run that was cut
        // short.
        Disarm();
        for (const QString &t : tables) {
            // to_regclass gives NULL for an unknown table, which Run returns as empty. Otherwise
            // the server's own spelling, quoted where needed, goes into the DDL below.
            const QString name = Run(m_admin.get(), QStringLiteral("SELECT to_regclass($1)::text"), {t.toUtf8()});
            if (name.isEmpty()) throw std::runtime_error(("no such table: " + t).toStdString());
            // Both statements lock the table, so a write transaction that Fresh left open on it
            // would block them.
            Run(m_admin.get(), QStringLiteral("DROP TRIGGER IF EXISTS korva_teste_falha ON %1;"
                                              "CREATE TRIGGER korva_teste_falha BEFORE INSERT OR UPDATE OR DELETE ON %1"
                                              "  FOR EACH ROW EXECUTE FUNCTION korva_teste_falha.conta_escrita()")
                                   .arg(name));
            m_tables << name;
        }
    }
    ~Triggers()
    {
        try {
            // Disarmed first: if a DROP then fails, a trigger left behind neither counts nor
            // raises. Nothing may escape a destructor, so errors end here.
            Disarm();
            for (const QString &t : m_tables)
                Run(m_admin.get(), QStringLiteral("DROP TRIGGER IF EXISTS korva_teste_falha ON %1").arg(t));
        } catch (...) {
        }
    }
    // Counting from zero; write k fails (0: none) the way modo says.
    void Arm(int k, const char *modo)
    {
        // With false as the last argument the next nextval returns 1. For k = 2 the first row
        // draws 1 and passes, the second draws 2 and fails; k = 0 matches no draw.
        Run(m_admin.get(), QStringLiteral("SELECT setval('korva_teste_falha.escritas', 1, false)"));
        Run(m_admin.get(), QStringLiteral("UPDATE korva_teste_falha.controle SET ativo = true, falhar_em = $1, modo = $2"),
            {QByteArray::number(k), QByteArray(modo)});
    }
    void Disarm() { Run(m_admin.get(), QStringLiteral("UPDATE korva_teste_falha.controle SET ativo = false")); }
    TableSnapshot Snapshot(const QStringList &tables) { return TableSnapshot::Take(m_admin.get(), tables); }
    int Writes()
    {
        // last_value is 1 both before the first draw and after it; only is_called tells zero
        // writes from one. Rollbacks and Disarm leave the sequence alone, so the count can be read
        // after the run.
        const QString called = Run(m_admin.get(), QStringLiteral("SELECT is_called::text FROM korva_teste_falha.escritas"));
        return called == QLatin1String("true")
                   ? Run(m_admin.get(), QStringLiteral("SELECT last_value FROM korva_teste_falha.escritas")).toInt()
                   : 0;
    }

private:
    Conn m_admin;
    QStringList m_tables;
};

// Runs the operation; the error text when it raised, nullopt when it returned.
std::optional<QString> Attempt(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const std::exception &e) {
        // An exception with an empty text still gives a set optional, so it counts as raised.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("(an exception that is not a std::exception)");
    }
    return std::nullopt;
}

// What one failed run at write k left behind, or empty when all is well.
QStringList Check(int k, int total, const std::optional<QString> &error, bool reached, const TableSnapshot &before,
                  const TableSnapshot &after)
{
    // The connection helper passes a total of 0 because it makes no good run and knows no count.
    const QString at = total > 0 ? QStringLiteral("write %1 of %2").arg(k).arg(total) : QStringLiteral("write %1").arg(k);
    QStringList lines;
    if (!reached)
        lines << QStringLiteral("%1: never reached (%2)").arg(at, error ? *error : QStringLiteral("the operation succeeded"));
    else if (!error)
        lines << QStringLiteral("%1 failed, but the operation reported success").arg(at);
    // Compared whether or not write k was reached, and whatever the operation reported.
    const QString diff = after.DifferenceFrom(before);
    if (!diff.isEmpty()) {
        lines << QStringLiteral("%1 failed and the tables changed:").arg(at);
        for (const QString &l : diff.split(QLatin1Char('\n'))) lines << QLatin1String("  ") + l;
    }
    return lines;
}

// A good run from the fixture the caller has just restored.
int CountWith(Triggers &triggers, const AllOrNothing &c, QString &why)
{
    const TableSnapshot before = triggers.Snapshot(c.Tables);
    triggers.Arm(0, "erro");
    const std::optional<QString> error = Attempt(c.Operation);
    triggers.Disarm();
    const int n = triggers.Writes();
    if (error) {
        why = QStringLiteral("the good run failed: ") + *error;
        return -1;
    }
    // An operation that changes nothing would pass the later comparisons without proving anything.
    if (triggers.Snapshot(c.Tables).DifferenceFrom(before).isEmpty()) {
        why = QStringLiteral("the good run changed none of the listed tables");
        return -1;
    }
    // Tables can change with no row trigger firing, as TRUNCATE does; there would then be no write
    // to fail.
    if (n == 0) {
        why = QStringLiteral("the good run wrote no row of the listed tables");
        return -1;
    }
    return n;
}

::testing::AssertionResult Outcome(const QStringList &lines)
{
    if (lines.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not all-or-nothing:\n" << lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

int CountWrites(const AllOrNothing &c)
{
    try {
        // The good run is not undone afterwards: its rows stay in the tables.
        c.Fresh();   // before the triggers: it may be what creates the tables
        Triggers triggers(c.Tables);
        QString why;
        const int n = CountWith(triggers, c, why);
        if (n < 0) ADD_FAILURE() << why.toStdString();
        return n;
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
        return -1;
    }
}

::testing::AssertionResult FailsWholeAtEveryWrite(const AllOrNothing &c)
{
    try {
        c.Fresh();
        Triggers triggers(c.Tables);
        QString why;
        const int total = CountWith(triggers, c, why);
        if (total < 0) return ::testing::AssertionFailure() << why.toStdString();
        QStringList lines;
        for (int k = 1; k <= total; ++k) {
            // The triggers are disarmed here, so the fixture's own writes are neither counted nor
            // failed.
            c.Fresh();
            const TableSnapshot before = triggers.Snapshot(c.Tables);
            triggers.Arm(k, "erro");
            const std::optional<QString> error = Attempt(c.Operation);
            triggers.Disarm();
            // The count can exceed k when the operation goes on writing after the failure, hence
            // >= and not equality.
            lines << Check(k, total, error, triggers.Writes() >= k, before, triggers.Snapshot(c.Tables));
            if (c.Retry) {
                // Runs after the comparison, so what it writes does not disturb the result; the
                // next round's Fresh replaces it.
                if (const std::optional<QString> again = Attempt(c.Retry))
                    lines << QStringLiteral("write %1 of %2: the second try failed: %3").arg(k).arg(total).arg(*again);
            }
        }
        return Outcome(lines);
    } catch (const std::exception &e) {
        return ::testing::AssertionFailure() << e.what();
    }
}

::testing::AssertionResult FailsWholeWhenConnectionEndsAt(const AllOrNothing &c, int k)
{
    try {
        c.Fresh();
        Triggers triggers(c.Tables);
        // No good run comes first, so a k beyond the operation's writes shows up as never reached.
        const TableSnapshot before = triggers.Snapshot(c.Tables);

        // Held here, so write k waits on it until this side ends its connection.
        Conn watcher = Admin();
        Run(watcher.get(), QStringLiteral("SELECT pg_advisory_lock(%1)").arg(LockKey));
        // ended stays false if the killer fails or finds no waiting write, and Check then reports
        // write k as never reached.
        std::atomic<bool> done{false}, ended{false};
        // Until the join only this thread uses watcher, while the main thread uses the connection
        // in triggers; a PGconn must not serve two threads at once.
        std::thread killer([&] {
          try {
            while (!done) {
                // A one-argument advisory key appears in pg_locks with its high 32 bits in
                // classid, its low 32 bits in objid and objsubid 1. 728301 fits the low half, so
                // classid is 0. The database is matched because advisory locks are per database.
                const QString pid = Run(watcher.get(), QStringLiteral(
                    "SELECT pid FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND NOT granted"
                    " AND classid = 0 AND objid = %1 AND objsubid = 1"
                    " AND database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = current_database())")
                    .arg(LockKey));
                if (!pid.isEmpty()) {
                    // With a timeout the call waits up to 5000 ms for the backend to be gone, so
                    // that its rollback comes before the tables are read again.
                    Run(watcher.get(), QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid.toInt()));
                    ended = true;
                    return;
                }
                QThread::msleep(10);
            }
          } catch (...) {
            // Let the waiting write go on (it then fails as a plain error)
            // rather than leave the operation waiting for good.
            PQclear(PQexec(watcher.get(), "SELECT pg_advisory_unlock_all()"));
          }
        });
        triggers.Arm(k, "conexao");
        const std::optional<QString> error = Attempt(c.Operation);
        // Without this the killer would poll for ever when the operation never reaches write k.
        done = true;
        // Joined before watcher is used again below.
        killer.join();
        triggers.Disarm();
        Run(watcher.get(), QStringLiteral("SELECT pg_advisory_unlock_all()"));
        return Outcome(Check(k, 0, error, ended, before, triggers.Snapshot(c.Tables)));
    } catch (const std::exception &e) {
        return ::testing::AssertionFailure() << e.what();
    }
}

} // namespace korvatest
