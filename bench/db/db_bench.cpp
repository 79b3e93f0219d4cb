// Walking a 100,000-row query with FieldByName in the loop, against a plain
// libpq loop reading the same columns into the same types. Both exclude the
// server's execution of the query: the plain loop starts from a ready
// result; the dataset's time is its Open and walk less the execution time
// its statement log records. A wide walk does the same with 80 named fields
// per row (20,000 rows) and reports its ratio to the plain loop run beside
// it in each iteration. Needs the private cluster (scripts/pg.sh start;
// eval "$(scripts/pg.sh env)").

#include "platform/db/Db.h"
#include "platform/db/Values.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <charconv>
#include <ctime>
#include <utility>
#include <libpq-fe.h>

namespace {

constexpr int kRows = 100000;

const char *kSql =
    "SELECT g AS ID, CAST('nome ' || g AS VARCHAR(60)) AS NOME, CAST(g * 1.25 AS NUMERIC(17,4)) AS VALOR,"
    "       CAST(TIMESTAMP '2024-01-01' + g * INTERVAL '1 minute' AS TIMESTAMP(0)) AS DATA"
    "  FROM generate_series(1, 100000) g";

TDatabase &Db()
{
    static TDatabase *db = [] {
        auto *d = new TDatabase(QStringLiteral("Bench_Base"));
        d->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        d->Open();
        return d;
    }();
    return *db;
}

// Opens the query and walks it, `row` reading each row. Times in seconds
// from the start, less the server's execution of the statement.
struct WalkTimes {
    double opened = 0;
    double total = 0;
    double walkCpu = 0;   // the thread's CPU time of the walk after Open
    qint64 rows = 0;
};

// The calling thread's CPU time in seconds: on a machine shared with other
// work, wall time also counts the time the benchmark waited for a core.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <class Row>
WalkTimes TimedWalk(TQuery &q, Row row)
{
    StatementLog::Clear();
    QElapsedTimer timer;
    timer.start();
    q.Open();
    WalkTimes t;
    t.opened = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = ThreadCpuSeconds();
    while (!q.Eof()) {
        row();
        ++t.rows;
        q.Next();
    }
    t.walkCpu = ThreadCpuSeconds() - cpu;
    t.total = double(timer.nsecsElapsed()) / 1e9;
    const double execution = StatementLog::Entries().last().Seconds;
    q.Close();
    t.opened -= execution;
    t.total -= execution;
    return t;
}

void Consume(int id, const QString &nome, Currency valor, TDateTime data)
{
    benchmark::DoNotOptimize(id);
    benchmark::DoNotOptimize(nome);
    benchmark::DoNotOptimize(valor);
    benchmark::DoNotOptimize(data);
}

void BM_DataSetFieldByName(benchmark::State &state)
{
    Db();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Bench_Base"));
    q.SQL().Add(QString::fromLatin1(kSql));
    double openSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        const WalkTimes t = TimedWalk(q, [&] {
            Consume(q.FieldByName("ID")->AsInteger(), q.FieldByName("NOME")->AsString(),
                    q.FieldByName("VALOR")->AsCurrency(), q.FieldByName("DATA")->AsDateTime());
        });
        if (t.rows != kRows) state.SkipWithError("wrong row count");
        state.SetIterationTime(t.total);
        openSeconds += t.opened;
        walkSeconds += t.total - t.opened;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // Where the time goes: building the rows after the server answered, and the walk.
    state.counters["open_ms"] = benchmark::Counter(1000 * openSeconds / double(state.iterations()));
    state.counters["walk_ms"] = benchmark::Counter(1000 * walkSeconds / double(state.iterations()));
}

void BM_PlainLibpq(benchmark::State &state)
{
    PGconn *conn = Db().Conn()->Handle();
    for (auto _ : state) {
        PGresult *r = PQexec(conn, kSql);
        QElapsedTimer timer;
        timer.start();
        const int n = PQntuples(r);
        for (int row = 0; row < n; ++row) {
            int id = 0;
            const char *p = PQgetvalue(r, row, 0);
            std::from_chars(p, p + PQgetlength(r, row, 0), id);
            const QString nome = QString::fromUtf8(PQgetvalue(r, row, 1), PQgetlength(r, row, 1));
            const Currency valor = korvadb::ParseCurrency(PQgetvalue(r, row, 2), PQgetlength(r, row, 2));
            const TDateTime data = korvadb::ParseDateTime(PQgetvalue(r, row, 3), PQgetlength(r, row, 3));
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(nome);
            benchmark::DoNotOptimize(valor);
            benchmark::DoNotOptimize(data);
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        PQclear(r);
        if (n != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---- 80 named fields per row: 20 of each kind the module reads most.
constexpr int kWideRows = 20000;
constexpr int kWideKinds = 4;
constexpr int kWidePerKind = 20;

struct WideQuery {
    QString sql;
    std::vector<QString> names;   // in column order: integers, texts, amounts, dates
};

const WideQuery &Wide()
{
    static const WideQuery w = [] {
        WideQuery q;
        const char *kinds[kWideKinds] = {"SEQUENCIAL_%1", "NOME_CAMPO_%1", "VALOR_CAMPO_%1", "DATA_CAMPO_%1"};
        const char *exprs[kWideKinds] = {"g + %1", "CAST('texto ' || g || ' %1' AS VARCHAR(60))",
                                         "CAST(g * 1.25 + %1 AS NUMERIC(17,4))",
                                         "CAST(TIMESTAMP '2024-01-01' + (g + %1) * INTERVAL '1 minute' AS TIMESTAMP(0))"};
        QStringList columns;
        for (int k = 0; k < kWideKinds; ++k)
            for (int i = 1; i <= kWidePerKind; ++i) {
                const QString name = QString::fromLatin1(kinds[k]).arg(i, 2, 10, QLatin1Char('0'));
                columns << QString::fromLatin1(exprs[k]).arg(i) + QLatin1Char(' ') + name;
                q.names.push_back(name);
            }
        q.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM generate_series(1, %1) g").arg(kWideRows);
        return q;
    }();
    return w;
}

// Wall and thread CPU seconds of the plain loop over the result.
std::pair<double, double> WidePlainSeconds(PGresult *r)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = ThreadCpuSeconds();
    const int n = PQntuples(r);
    for (int row = 0; row < n; ++row)
        for (int i = 0; i < kWidePerKind; ++i) {
            int id = 0;
            const char *p = PQgetvalue(r, row, i);
            std::from_chars(p, p + PQgetlength(r, row, i), id);
            int c = kWidePerKind + i;
            const QString nome = QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c));
            c += kWidePerKind;
            const Currency valor = korvadb::ParseCurrency(PQgetvalue(r, row, c), PQgetlength(r, row, c));
            c += kWidePerKind;
            const TDateTime data = korvadb::ParseDateTime(PQgetvalue(r, row, c), PQgetlength(r, row, c));
            Consume(id, nome, valor, data);
        }
    return {double(timer.nsecsElapsed()) / 1e9, ThreadCpuSeconds() - cpu};
}

void BM_DataSetEightyNamedFields(benchmark::State &state)
{
    const WideQuery &w = Wide();
    PGconn *conn = Db().Conn()->Handle();
    const QByteArray sql = w.sql.toUtf8();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Bench_Base"));
    q.SQL().Add(w.sql);
    double plainSeconds = 0, dataSetSeconds = 0, plainCpu = 0, walkCpu = 0;
    for (auto _ : state) {
        PGresult *r = PQexec(conn, sql.constData());
        if (PQntuples(r) != kWideRows) state.SkipWithError("wrong row count");
        const auto [wall, cpu] = WidePlainSeconds(r);
        plainSeconds += wall;
        plainCpu += cpu;
        PQclear(r);

        const WalkTimes t = TimedWalk(q, [&] {
            for (int i = 0; i < kWidePerKind; ++i)
                Consume(q.FieldByName(w.names[size_t(i)])->AsInteger(),
                        q.FieldByName(w.names[size_t(kWidePerKind + i)])->AsString(),
                        q.FieldByName(w.names[size_t(2 * kWidePerKind + i)])->AsCurrency(),
                        q.FieldByName(w.names[size_t(3 * kWidePerKind + i)])->AsDateTime());
        });
        if (t.rows != kWideRows) state.SkipWithError("wrong row count");
        state.SetIterationTime(t.total);
        dataSetSeconds += t.total;
        walkCpu += t.walkCpu;
    }
    state.SetItemsProcessed(state.iterations() * kWideRows);
    state.counters["plain_ms"] = benchmark::Counter(1000 * plainSeconds / double(state.iterations()));
    state.counters["ratio_to_plain"] = benchmark::Counter(plainSeconds > 0 ? dataSetSeconds / plainSeconds : 0);
    // The same in CPU time, the walk after Open against the plain loop (Open's
    // own share beside the server's execution is in BM_DataSetFieldByName's open_ms).
    state.counters["cpu_ratio_to_plain"] = benchmark::Counter(plainCpu > 0 ? walkCpu / plainCpu : 0);
}

BENCHMARK(BM_PlainLibpq)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetFieldByName)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetEightyNamedFields)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
