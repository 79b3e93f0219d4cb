// The updated and open amounts of 100,000 payable titles read in one
// statement through the dataset layer, as the payable list reads them,
// beside the same statement reading only the stored face value: the
// difference is what the server routines cost. A third of the titles have a
// settlement and one in ten of those a reversal. Needs the private cluster
// (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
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
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva.config_korva (moeda_nacional) VALUES (1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social)
  SELECT g, 'Fornecedor ' || g FROM generate_series(1, 1000) g;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
  valor, data_emissao, data_vencimento, data_vencimento_original, multa, mora_diaria, desconto, tipo_desconto,
  data_desconto)
  SELECT g, 1, 1 + g % 1000, g::text || '-1', 100 + g % 997, '2026-11-20', '2026-12-10', '2026-12-10',
         2.50, 0.33, 5, 'P', '2026-12-05'
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto, valor_liquido)
  SELECT g, g, '2026-12-01', 50, 50 FROM generate_series(1, 100000, 3) g;
INSERT INTO korva_fin.estorno_pagamento (id_estorno_pagamento, data)
  SELECT g, '2026-12-02' FROM generate_series(1, 100000, 30) g;
INSERT INTO korva_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_titulo_pagar, id_pagamento_titulo,
  valor_bruto, valor_liquido)
  SELECT g, g, g, 50, 50 FROM generate_series(1, 100000, 30) g;
ANALYZE;
)SQL"));
}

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

void Le(benchmark::State &state, const QString &sql, bool calculados)
{
    Prepara();
    Db();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Bench_Base"));
    q.SQL().Add(sql);
    for (auto _ : state) {
        q.ParamByName("HOJE").SetAsDateTime(EncodeDate(2026, 12, 15));
        q.Open();
        qint64 linhas = 0;
        Currency soma;
        while (!q.Eof()) {
            soma += q.FieldByName("VALOR")->AsCurrency();
            if (calculados) {
                soma += q.FieldByName("VALOR_ATUALIZADO")->AsCurrency();
                soma += q.FieldByName("VALOR_ABERTO")->AsCurrency();
            }
            ++linhas;
            q.Next();
        }
        q.Close();
        benchmark::DoNotOptimize(soma);
        if (linhas != kTitulos) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}

void BM_ValorAtualizadoEAberto(benchmark::State &state)
{
    Le(state, QStringLiteral(
           "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.VALOR,"
           "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ATUALIZADO,"
           "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO"
           "  FROM KORVA_FIN.TITULO_PAGAR T"),
       true);
}

// Baseline: the same rows and walk, only the stored value.
void BM_SoValorGravado(benchmark::State &state)
{
    Le(state, QStringLiteral(
           "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.VALOR FROM KORVA_FIN.TITULO_PAGAR T"
           " WHERE CAST(:HOJE AS TIMESTAMP) IS NOT NULL"),
       false);
}

BENCHMARK(BM_SoValorGravado)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ValorAtualizadoEAberto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
