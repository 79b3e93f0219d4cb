// The settlement-cancellation list's search over 100,000 settlement
// transactions of one cashier and period (one title each), as the form runs
// it: the search button opens the list statement through the dataset layer,
// the grid shows its first rows and the totals are read. Beside it, a
// same-run baseline: the very statement text the form holds, sent through
// raw libpq with the same values and every row's columns read. Needs the private cluster
// (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "settlement/U_Cancelamento_Liquidacao_Titulo.h"
#include "frame/KorvaFin.h"
#include "platform/db/Db.h"
#include "platform/report/Printers.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

constexpr int kTransacoes = 100000;

void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.config_korva (moeda_nacional) VALUES (1);
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, numero_conta, nome, ativa)
  VALUES (10, 1, '1001', 'Caixa Matriz', 'S');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES (1, 'A Vista', 'D', 1);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, valor_recebido)
  SELECT g, 1, 1, 'T' || g, TIMESTAMP '2026-11-01', TIMESTAMP '2026-12-01', 100 + g % 997, 0
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente, data_baixa,
  codigo_empresa, codigo_empresa_local, situacao)
  SELECT g, 'KORVA_APP', TIMESTAMP '2026-12-01' + (g % 28) * INTERVAL '1 day' + (g % 600) * INTERVAL '1 minute', 10,
         TIMESTAMP '2026-12-01' + (g % 28) * INTERVAL '1 day', 1, 1, 'L'
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_bruto, valor_liquido, valor_liquidado)
  SELECT g, g, g, 100 + g % 997, 100 + g % 997, 100 + g % 997 FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  SELECT g, g, 1, 100 + g % 997 FROM generate_series(1, 100000) g;
ANALYZE;
)SQL"));
}

struct Modulo {
    std::unique_ptr<HostSession> host;
    TF_Cancelamento_Liquidacao_Titulo *form = nullptr;
};

Modulo &Tela()
{
    static Modulo *m = [] {
        Prepara();
        SetDefaultPrinterSource([] { return QString(); });
        auto *modulo = new Modulo;
        // The host selects the session's company, as the desktop does.
        modulo->host = CarregaModulo("SELECT set_config('korva.empresa', '1', false)");
        modulo->form = new TF_Cancelamento_Liquidacao_Titulo(Application);
        modulo->form->Show();
        modulo->form->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 1));
        modulo->form->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 31));
        return modulo;
    }();
    return *m;
}

void BM_PesquisaDoFormulario(benchmark::State &state)
{
    TF_Cancelamento_Liquidacao_Titulo *f = Tela().form;
    for (auto _ : state) {
        // What the user waits for: the list open on its first row, with the
        // totals of the whole list beside it.
        f->b_executa->Click();
        const int linhas = f->Q_Transacao->RecordCount();
        const Currency total = f->Q_Transacao->FieldByName("TOTAL_LIQUIDO_TOTAL")->AsCurrency();
        benchmark::DoNotOptimize(total);
        if (linhas != kTransacoes) {
            state.SkipWithError(QStringLiteral("%1 rows").arg(linhas).toUtf8().constData());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransacoes);
}

void BM_LinhaDeBaseLibpq(benchmark::State &state)
{
    TF_Cancelamento_Liquidacao_Titulo *f = Tela().form;
    // The form's statement with its named parameters numbered, each name one
    // number wherever it occurs, and the values of the search above.
    QString sql = f->Q_Transacao->SQL().Text();
    const QStringList nomes = {"sequencial_conta_corrente", "data_inicial", "data_final", "empresa", "local", "caixa",
                               "retorno"};
    const QList<QByteArray> valores = {"10", "2026-12-01 00:00:00", "2026-12-31 00:00:00", "0", "1", "1", "0"};
    for (int i = 0; i < nomes.size(); ++i)
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(nomes[i])), QStringLiteral("$%1").arg(i + 1));
    LeComLibpq(state, sql.toUtf8(), valores, nullptr, kTransacoes);
}

BENCHMARK(BM_LinhaDeBaseLibpq)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PesquisaDoFormulario)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
