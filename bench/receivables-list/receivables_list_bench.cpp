// The receivable-title list opened over 100,000 titles as a user opens it:
// its whole statement (computed columns, joins, value functions) with every
// status box checked and all companies. Fetch-on-scroll: the open and the
// first page the grid draws (40 rows, every visible column through the
// grid's own drawing rule). Fetch-all: the open and every row drawn. The
// same-run baseline opens the same rows with the plain title columns alone
// and draws them the same way. Needs the private cluster (scripts/pg.sh
// start; eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "frame/KorvaFin.h"
#include "platform/db/Db.h"
#include "platform/ui/Forms.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTitulos = 100000;
constexpr int kPagina = 40;

void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.config_korva (moeda_nacional, calculo_mora, calculo_multa) VALUES (1, 'METODO_C', 'METODO_P');
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 1);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber)
  VALUES (1, 'Operador', upper('korva_app'), 1);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (1, 'Vendas');
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, nome_fantazia)
  SELECT g, 'Cliente ' || g, 'Fantasia ' || g FROM generate_series(1, 500) g;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, abatimento, data_emissao, data_vencimento, mora_diaria, multa, codigo_indice, codigo_cliente,
  codigo_empenho, sequencial_especie_titulo, origem)
  SELECT g, 1, 1, g::text || '-1', 100 + g % 997, CASE WHEN g % 10 = 0 THEN 5 END,
         TIMESTAMP '2026-01-01', TIMESTAMP '2026-11-01' + (g % 90) * INTERVAL '1 day', 0.033, 2, 1, 1 + g % 500,
         1, 1, 'F'
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, data, valor, valor_liquido)
  SELECT g, g, TIMESTAMP '2026-02-15', 50, 50 FROM generate_series(3, 100000, 3) g;
ANALYZE;
)SQL"));
}

// Draws rows [0, linhas) of the list's grid, every column through the grid's
// drawing rule (text, colours).
qint64 Desenha(TF_Titulo_Receber_Novo *f, int linhas)
{
    TGridEngine &grade = f->grd_TituloReceber->Engine();
    qint64 tamanho = 0;
    const int n = std::min(linhas, f->Q_Titulo_Receber->RecordCount());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < grade.ColumnCount(); ++c)
            if (grade.Columns(c)->Visible)
                tamanho += grade.CellInfo(r, c).Text.size();
    return tamanho;
}

// Opens the list (all statuses, all companies) and draws `linhas` rows;
// with `base` the statement is cut down to the title's own columns.
void Abre(benchmark::State &state, int linhas, bool base)
{
    CarregaUmaVez(Prepara);
    TF_Titulo_Receber_Novo *f = nullptr;
    CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
    f = F_Titulo_Receber_Novo;
    TQuery *Q = f->Q_Titulo_Receber;
    if (base) {
        // Same rows, same grid, without the computed columns: the title's
        // own columns and the few the grid shows, taken as plain values.
        f->sql_anterior = QStringLiteral(
            "SELECT T.*, 0 AS \"CHECK\", T.SEQUENCIAL_TITULO_RECEBER AS CHAVE, 'DM' AS CODIGO_ESPECIE,\n"
            "       'Cliente' AS DESCRICAO_TITULO, NULL AS CIDADE_CLIENTE, 'R$' AS CIFRA, 'Não' AS GERADO,\n"
            "       0 AS QTDE_INCONSISTENCIAS, 0 AS QTDE_BOLETOS, NULL AS TIPO_COBRANCA,\n"
            "       NULL AS DESCRICAO_ESPECIE_COBRANCA, 0 AS VALOR_CANCELADO, 0 AS VALOR_RECEBIDO_GRID,\n"
            "       T.VALOR AS VALOR_ATUALIZADO, NULL AS NUMERO_ORDEM_VENDA,\n"
            "       NULL AS NUMERO_REFERENCIA_FRIGORIFICO, NULL AS NUMERO_REFERENCIA_CLIENTE\n"
            "  FROM KORVA_FIN.TITULO_RECEBER T WHERE :EMPRESA = :EMPRESA AND :CHAVE = :CHAVE\n"
            "   AND :ABERTO = :ABERTO AND :LIQUIDADO = :LIQUIDADO AND :VENCIDO = :VENCIDO\n"
            "/*ORDENACAO*/");
        Q->BeforeOpen = nullptr;
    }
    f->CheckBox1->SetChecked(true);
    f->CheckBox2->SetChecked(true);
    f->CheckBox3->SetChecked(true);
    f->ToggleSwitchFiltros->SetState(linhas == kPagina ? tssOff : tssOn);
    for (auto _ : state) {
        f->B_PesquisaClick(f);
        const qint64 t = Desenha(f, linhas);
        benchmark::DoNotOptimize(t);
        if (Q->RecordCount() != kTitulos)
            state.SkipWithError("wrong row count");
        Q->Close();
    }
    state.counters["rows"] = double(Q->Active() ? Q->RecordCount() : kTitulos);
    TComponent::Free(f);
}

void BM_BaseRolagem(benchmark::State &s) { Abre(s, kPagina, true); }
void BM_ListaRolagem(benchmark::State &s) { Abre(s, kPagina, false); }
void BM_BaseTodas(benchmark::State &s) { Abre(s, kTitulos, true); }
void BM_ListaTodas(benchmark::State &s) { Abre(s, kTitulos, false); }

BENCHMARK(BM_BaseRolagem)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ListaRolagem)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BaseTodas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ListaTodas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
