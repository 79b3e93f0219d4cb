// The payable-title list opened over 100,000 titles as a user opens it:
// its whole statement (computed columns, joins, value functions), first
// with the default boxes ("Abertos" alone: the titles due today or later),
// then with every box ticked (all titles). The same-run baseline reads the
// same rows of the title table through plain libpq, every column as text.
// Figures are rows per second. Needs the private cluster (scripts/pg.sh
// start; eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "frame/KorvaFin.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

constexpr int kTitulos = 100000;

void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.config_korva (moeda_nacional) VALUES (1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Frigorífico Korva Ltda', 1);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 1);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (1, 'Operador', upper('korva_app'), 1);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (1, upper('korva_app'));
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia)
  SELECT g, 'Fornecedor ' || g, 'Fantasia ' || g FROM generate_series(1, 500) g;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento, data_baixa, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice)
  SELECT g, 1, 1, 1 + g % 500, g::text || '-1', 100 + g % 997, current_date - 30,
         current_date + (g % 90) - 30, CASE WHEN g % 4 = 0 THEN current_date - 1 END, 1, 'D', 'KORVA_APP', 1
    FROM generate_series(1, 100000) g;
ANALYZE;
)SQL"));
}

void Lista(benchmark::State &state, bool todas)
{
    CarregaUmaVez(Prepara);
    CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
    TF_Titulo_Pagar *f = F_Titulo_Pagar;
    f->Q_Empresa->Open();
    f->CheckBox1->SetChecked(true);
    f->CheckBox2->SetChecked(todas);
    f->CheckBox3->SetChecked(todas);
    qint64 linhas = 0;
    for (auto _ : state) {
        f->B_PesquisaClick(f);
        linhas += f->Q_TituloPagar->RecordCount();
        f->Q_TituloPagar->Close();
    }
    state.counters["rows"] = double(linhas) / double(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(double(linhas), benchmark::Counter::kIsRate);
    TComponent::Free(f);
}

// The same rows read raw: every column of the title as text through libpq.
void Base(benchmark::State &state)
{
    CarregaUmaVez(Prepara);
    PGconn *c = PQconnectdb(korvatest::ConnInfo().toUtf8().constData());
    qint64 linhas = 0;
    for (auto _ : state) {
        PGresult *r = PQexec(c, "SELECT * FROM korva_fin.titulo_pagar");
        const int n = PQntuples(r), m = PQnfields(r);
        qint64 tamanho = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                tamanho += PQgetlength(r, i, j);
        benchmark::DoNotOptimize(tamanho);
        linhas += n;
        PQclear(r);
    }
    PQfinish(c);
    state.counters["rows"] = double(linhas) / double(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(double(linhas), benchmark::Counter::kIsRate);
}

void BM_BaseLibpq(benchmark::State &s) { Base(s); }
void BM_ListaPadrao(benchmark::State &s) { Lista(s, false); }
void BM_ListaTodas(benchmark::State &s) { Lista(s, true); }

BENCHMARK(BM_BaseLibpq)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ListaPadrao)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ListaTodas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
