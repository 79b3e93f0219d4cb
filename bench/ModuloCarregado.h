#pragma once
// The module as the host loads it for a benchmark: its main block run, then
// bound to a new host session on the program's database (after the session
// statement given, if any, as the desktop's own set-up would run it).

#include "frame/KorvaFin.h"
#include "platform/db/HostSession.h"
#include "tests/support/TestDatabase.h"

#include <QByteArray>
#include <QList>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <vector>

inline std::unique_ptr<HostSession> CarregaModulo(const char *instrucaoDaSessao = nullptr)
{
    InicializaModulo();
    auto host = std::make_unique<HostSession>(korvatest::ConnInfo());
    if (instrucaoDaSessao)
        PQclear(PQexec(host->Handle(), instrucaoDaSessao));
    korvafin::DBSync(nullptr, host.get(), nullptr);
    return host;
}

// Once per program: the database prepared, then the module loaded and bound;
// the session lives until the program ends.
inline void CarregaUmaVez(void (*prepara)())
{
    static HostSession *host = [prepara] {
        prepara();
        return CarregaModulo().release();
    }();
    (void)host;
}

// The same-run baseline of a form's search: the statement run with plain
// libpq on a connection of its own (the module's search path), every value's
// length touched; Linhas is the row count each run must read.
inline void LeComLibpq(benchmark::State &state, const QByteArray &Sql, const QList<QByteArray> &Valores,
                       const Oid *Tipos, int Linhas)
{
    std::vector<const char *> parametros;
    for (const QByteArray &v : Valores)
        parametros.push_back(v.constData());
    PGconn *conn = PQconnectdb(korvatest::ConnInfo().toUtf8().constData());
    PQclear(PQexec(conn, "SET search_path = oracle, pg_catalog, \"$user\", public"));
    for (auto _ : state) {
        PGresult *r = PQexecParams(conn, Sql.constData(), int(parametros.size()), Tipos, parametros.data(), nullptr,
                                   nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            break;
        }
        const int linhas = PQntuples(r);
        const int colunas = PQnfields(r);
        qint64 tamanho = 0;
        for (int i = 0; i < linhas; ++i)
            for (int c = 0; c < colunas; ++c)
                tamanho += PQgetlength(r, i, c);
        benchmark::DoNotOptimize(tamanho);
        PQclear(r);
        if (linhas != Linhas)
            state.SkipWithError("wrong row count");
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * Linhas);
}
