// Walking a 100,000-row query with FieldByName in the loop, against a plain
// libpq loop reading the same columns into the same types. Both exclude the
// server's execution of the query: the plain loop starts from a ready
// result; the dataset's time is its Open and walk less the execution time
// its statement log records. Needs the private cluster (scripts/pg.sh start;
// eval "$(scripts/pg.sh env)").

#include "platform/db/Db.h"
#include "platform/db/Values.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <charconv>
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

void BM_DataSetFieldByName(benchmark::State &state)
{
    Db();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Bench_Base"));
    q.SQL().Add(QString::fromLatin1(kSql));
    double openSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        StatementLog::Clear();
        QElapsedTimer timer;
        timer.start();
        q.Open();
        const double opened = double(timer.nsecsElapsed()) / 1e9;
        qint64 rows = 0;
        while (!q.Eof()) {
            const int id = q.FieldByName("ID")->AsInteger();
            const QString nome = q.FieldByName("NOME")->AsString();
            const Currency valor = q.FieldByName("VALOR")->AsCurrency();
            const TDateTime data = q.FieldByName("DATA")->AsDateTime();
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(nome);
            benchmark::DoNotOptimize(valor);
            benchmark::DoNotOptimize(data);
            ++rows;
            q.Next();
        }
        const double total = double(timer.nsecsElapsed()) / 1e9;
        const double execution = StatementLog::Entries().last().Seconds;
        q.Close();
        if (rows != kRows) state.SkipWithError("wrong row count");
        state.SetIterationTime(total - execution);
        openSeconds += opened - execution;
        walkSeconds += total - opened;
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

BENCHMARK(BM_PlainLibpq)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetFieldByName)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
