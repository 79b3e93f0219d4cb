// The cashier settlement's open-title search over 50,000 open titles of one
// customer, as the form runs it: criterion "Cliente", every month, the
// search button opening the list (fine, interest and updated value of every
// title at the base date) and the grid on its first row. Beside it, a
// same-run baseline: the very statement text the form holds, sent through
// raw libpq with the same values and every row's columns read. Needs the
// private cluster (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "forms-base/NumEdit.h"
#include "settlement/U_Recebimento_Titulo.h"
#include "platform/db/Db.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

constexpr int kTitulos = 50000;

void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.config_korva (moeda_nacional) VALUES (1);
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (700, 'Açougue Central Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, multa, mora_diaria, codigo_cliente, codigo_indice, valor_recebido)
  SELECT 7200000 + g, 1, 1, 'T' || g, TIMESTAMP '2026-06-01', TIMESTAMP '2026-07-01' + (g % 365) * INTERVAL '1 day',
         100 + g % 997, 2, 0.15, 700, 1, 0
    FROM generate_series(1, 50000) g;
ANALYZE;
)SQL"));
}

struct Modulo {
    std::unique_ptr<HostSession> host;
    TF_Recebimento_Titulo *form = nullptr;
};

Modulo &Tela()
{
    static Modulo *m = [] {
        Prepara();
        auto *modulo = new Modulo;
        modulo->host = CarregaModulo("SELECT set_config('korva.empresa', '1', false)");
        modulo->form = new TF_Recebimento_Titulo(Application);
        modulo->form->Show();
        modulo->form->ComboBox1->SetItemIndex(2);
        modulo->form->ComboBox1Change(modulo->form->ComboBox1);
        modulo->form->Edit2->SetText(QStringLiteral("700"));
        modulo->form->Edit_Mes->SetText(QStringLiteral("0"));
        return modulo;
    }();
    return *m;
}

void BM_PesquisaDoFormulario(benchmark::State &state)
{
    TF_Recebimento_Titulo *f = Tela().form;
    for (auto _ : state) {
        f->b_executa->Click();
        const int linhas = f->Q_Titulo_Aberto->RecordCount();
        benchmark::DoNotOptimize(f->Q_Titulo_Aberto->FieldByName("VALOR_ATUALIZADO")->AsCurrency());
        if (linhas != kTitulos) {
            state.SkipWithError(QStringLiteral("%1 rows").arg(linhas).toUtf8().constData());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}

void BM_LinhaDeBaseLibpq(benchmark::State &state)
{
    TF_Recebimento_Titulo *f = Tela().form;
    f->b_executa->Click();
    // The form's statement with its named parameters numbered, each name one
    // number wherever it occurs, and the values of the search above.
    QString sql = f->Q_Titulo_Aberto->SQL().Text();
    const QStringList nomes = {"DATA_BASE", "EMPRESA", "LOCAL", "codigo", "MES"};
    const QByteArray hoje = QDate::currentDate().toString(Qt::ISODate).toUtf8() + " 00:00:00";
    const QList<QByteArray> valores = {hoje, "0", "1", "700", "0"};
    for (int i = 0; i < nomes.size(); ++i)
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(nomes[i])), QStringLiteral("$%1").arg(i + 1));
    // Typed as the dataset layer sends them: timestamp, numbers, an integer.
    const Oid tipos[] = {1114, 23, 23, 701, 23};
    LeComLibpq(state, sql.toUtf8(), valores, tipos, kTitulos);
}

BENCHMARK(BM_LinhaDeBaseLibpq)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PesquisaDoFormulario)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
