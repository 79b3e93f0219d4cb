// The receivable list's hot path: the open and the updated value of 100,000
// titles read in one statement through the server value functions, beside
// a same-run baseline that reads the same rows and computes the open value
// of a title without receipts inline (VALOR - ABATIMENTO). A third of the
// titles have a receipt and half are overdue, so both branches of the
// functions run. Reports rows per second. Needs the private cluster
// (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulos = 100000;

void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.config_korva (moeda_nacional, calculo_mora, calculo_multa) VALUES (1, 'METODO_C', 'METODO_P');
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, abatimento,
  data_emissao, data_vencimento, mora_diaria, multa, codigo_indice)
  SELECT g, 1, g::text || '-1', 100 + g % 997, CASE WHEN g % 10 = 0 THEN 5 END,
         TIMESTAMP '2026-01-01', TIMESTAMP '2026-02-01' + (g % 60) * INTERVAL '1 day', 0.033, 2, 1
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, data, valor, valor_liquido)
  SELECT g, g, TIMESTAMP '2026-02-15', 50, 50 FROM generate_series(3, 100000, 3) g;
ANALYZE;
)SQL"));
}

TDatabase &Banco()
{
    static TDatabase *db = [] {
        Prepara();
        auto *d = new TDatabase(QStringLiteral("Bench_Base"));
        d->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        d->Open();
        return d;
    }();
    return *db;
}

// Opens the statement for the day and walks every row as the list does.
void Percorre(benchmark::State &state, const QString &sql)
{
    Banco();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Bench_Base"));
    q.SQL().Add(sql);
    for (auto _ : state) {
        q.ParamByName("hoje").SetAsDate(EncodeDate(2026, 3, 1));
        q.Open();
        qint64 linhas = 0;
        Currency soma;
        while (!q.Eof()) {
            soma = soma + q.FieldByName("VALOR_ABERTO")->AsCurrency() + q.FieldByName("VALOR_ATUALIZADO")->AsCurrency();
            ++linhas;
            q.Next();
        }
        q.Close();
        benchmark::DoNotOptimize(soma);
        if (linhas != kTitulos) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}

void BM_ValoresPeloServidor(benchmark::State &state)
{
    Percorre(state, QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.VALOR,\n"
        "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE) VALOR_ABERTO,\n"
        "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE) VALOR_ATUALIZADO\n"
        "  FROM KORVA_FIN.TITULO_RECEBER T"));
}

void BM_LinhaDeBase(benchmark::State &state)
{
    Percorre(state, QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.VALOR,\n"
        "       T.VALOR - COALESCE(T.ABATIMENTO, 0) VALOR_ABERTO,\n"
        "       CASE WHEN T.DATA_VENCIMENTO < :HOJE THEN T.VALOR END VALOR_ATUALIZADO\n"
        "  FROM KORVA_FIN.TITULO_RECEBER T"));
}

BENCHMARK(BM_LinhaDeBase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ValoresPeloServidor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
