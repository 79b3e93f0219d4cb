// The undefined-credit list over 100,000 credits with 300,000 identification
// rows (100,000 title receipts with their links, 100,000 cheque movements,
// 100,000 returns), opened as a user opens it: all statuses, one month of
// one account and the whole year of every account. The same-run baseline
// reads the same credits with their movement's own columns alone, without
// the names, status and the three sums. Needs the private cluster
// (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "frame/KorvaFin.h"
#include "platform/db/Db.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures how long the undefined-credit form takes to fill its list, against a plainer statement
// run through the same form. Prepara loads the data once per process; Abre then creates the form,
// sets the filters, swaps the query's text for the baseline and times repeated calls of the search
// handler. The BM_ functions only choose range and statement, so both sides of a pair share
// filters and click path. Filters and text must be set before the first click.
constexpr int kCreditos = 100000;

void Prepara()
{
    // The flag lasts for the process, so a second call returns at once; repeating the inserts
    // would add the same keys again.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // The replica role keeps ordinary triggers and foreign-key checks from firing, so the formulas
    // alone must keep the rows consistent. Credit 21, for example, lies on account 2 at 2026-01-22
    // for customer 22, is identified (21 % 3 = 0) and carries a reversal user (21 % 7 = 0). A
    // credit of 300 has 100 in receipts, 100 in cheques and 50 returned, which leaves 50. Return
    // movements start at 200001 to stay clear of the credits' own, 1 to 100000.
    korvatest::AdminExec(QStringLiteral(R"SQL(
SET session_replication_role = replica;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Banco Bradesco S.A.');
INSERT INTO korva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 237, '2290', 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa, codigo_indice)
  SELECT g, 1, 237, '2290', 1, (1000 + g)::text, 'Conta ' || g, 'S', 1 FROM generate_series(1, 10) g;
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CRI', 'Crédito', 'C');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  transferencia, transferencia_automatica, gera_credito_indefinido) VALUES (1, 'Depósito', 'CRI', 0, 0, 0);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES (1, 'Crédito Identificado', 'B', 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) SELECT g, 'Cliente ' || g FROM generate_series(1, 500) g;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_indice, data_emissao, data_vencimento, valor)
  SELECT g, 1, 1, 'T-' || g, 1 + g % 500, 1, '2026-01-01', '2026-12-31', 1000 FROM generate_series(1, 1000) g;
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_cliente, codigo_banco, numero_cheque,
  codigo_indice, data, vencimento, valor)
  SELECT g, 1, 1 + g % 500, 237, g::text, 1, '2026-01-01', '2026-12-31', 1000 FROM generate_series(1, 1000) g;
-- A credit's movement on one of ten accounts, spread over the year.
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
  codigo_historico_bancario, codigo_especie_movimento, documento, valor, codigo_empresa)
  SELECT g, 1 + g % 10, TIMESTAMP '2026-01-01' + (g % 365) * INTERVAL '1 day', 1, 'CRI', 'D-' || g, 300, 1
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, sequencial_movimento_bancario, codigo_tipo_baixa,
  valor, origem, tipo, codigo_cliente, data_identificacao, usuario_estorno)
  SELECT g, g, 1, 300, 'M', 'I', 1 + g % 500, CASE WHEN g % 3 = 0 THEN TIMESTAMP '2026-12-31' END,
         CASE WHEN g % 7 = 0 THEN 'OUTRO' END
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,
  sequencial_movimento_bancario, data, valor, valor_liquido)
  SELECT g, 1 + g % 1000, g, TIMESTAMP '2026-06-01', 100, 100 FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido, id_recebimento_titulo)
  SELECT g, g, g FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.movimento_cheque_pre (id_movimento_cheque_pre, sequencial_cheque_pre,
  sequencial_movimento_bancario, data, valor, valor_liquido)
  SELECT g, 1 + g % 1000, g, TIMESTAMP '2026-06-01', 100, 100 FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
  codigo_historico_bancario, codigo_especie_movimento, documento, valor, codigo_empresa)
  SELECT 200000 + g, 1 + g % 10, TIMESTAMP '2026-06-01', 1, 'CRI', 'R-' || g, 50, 1 FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.credito_identificado_devolucao (id_credito_identificado_dev, id_credito_indefinido,
  sequencial_movimento_bancario) SELECT g, g, 200000 + g FROM generate_series(1, 100000) g;
SET session_replication_role = DEFAULT;
ANALYZE;
)SQL"));
}

// One month of account "1001" or the whole year of every account.
void Abre(benchmark::State &state, bool mes, bool base)
{
    // The data must be in place before the form is opened, whichever benchmark runs first.
    CarregaUmaVez(Prepara);
    CreateForm<TF_Identificacao_Credito>(Application, F_Identificacao_Credito);
    TF_Identificacao_Credito *f = F_Identificacao_Credito;
    TQuery *Q = f->Q_Identificao_Credito;
    f->DBLookupComboBox1->SetKeyValue(1);
    // Number 1001 is the first of the ten seeded accounts; it holds the movements g with g % 10 =
    // 0.
    f->Edit2->SetText(mes ? QStringLiteral("1001") : QString());
    f->CheckBox2->SetChecked(true);
    f->CheckBox3->SetChecked(true);
    // Movement g falls g % 365 days after 1 January, so March takes remainders 59 to 89; together
    // with the account that leaves 822 credits. The year reaches remainder 364, 31 December, and
    // so takes all 100,000.
    f->AdrockDateTimeEdit1->SetDate(mes ? EncodeDate(2026, 3, 1) : EncodeDate(2026, 1, 1));
    f->AdrockDateTimeEdit2->SetDate(mes ? EncodeDate(2026, 3, 31) : EncodeDate(2026, 12, 31));
    // The text is replaced in the form's own query, so the same click handler serves both
    // variants. The statement therefore still names :CODIGO_EMPRESA and :CHAVE, though it only
    // compares them with constants.
    if (base) {
        // The same credits with their movement's own columns only.
        Q->SQL().SetText(QStringLiteral(
            "SELECT CI.ID_CREDITO_INDEFINIDO, CI.VALOR, CI.ORIGEM, CI.DATA_IDENTIFICACAO, CI.USUARIO_ESTORNO,\n"
            "       M.SEQUENCIAL_CONTA_CORRENTE, M.DATA, M.DOCUMENTO\n"
            "  FROM KORVA_FIN.CREDITO_INDEFINIDO CI\n"
            "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
            " WHERE (CAST(:SEQUENCIAL_CONTA_CORRENTE AS NUMERIC) = 0\n"
            "        OR M.SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQUENCIAL_CONTA_CORRENTE AS NUMERIC))\n"
            "   AND M.DATA BETWEEN CAST(:DATA_INICIAL AS TIMESTAMP) AND CAST(:DATA_FINAL AS TIMESTAMP)\n"
            "   AND CAST(:CODIGO_EMPRESA AS NUMERIC) = 1 AND CAST(:CHAVE AS NUMERIC) = 0\n"
            " ORDER BY M.DATA, CI.ID_CREDITO_INDEFINIDO"));
    }
    int linhas = 0;
    for (auto _ : state) {
        f->b_executaClick(f);
        linhas = Q->RecordCount();
        // An empty list is reported as an error, so that a filter matching nothing cannot pass for
        // a fast search.
        if (linhas == 0)
            state.SkipWithError("no rows");
        Q->Close();
    }
    state.counters["rows"] = linhas;
    // The query goes with the form, so a text replaced for the baseline does not reach the next
    // benchmark.
    TComponent::Free(f);
}

// The flags are the range (true for the month) and the statement (true for the baseline).
void BM_BaseMesUmaConta(benchmark::State &s) { Abre(s, true, true); }
void BM_ListaMesUmaConta(benchmark::State &s) { Abre(s, true, false); }
void BM_BaseAnoTodasContas(benchmark::State &s) { Abre(s, false, true); }
void BM_ListaAnoTodasContas(benchmark::State &s) { Abre(s, false, false); }

// Wall-clock time is used because the statements run in the server's process, whose work this
// process's CPU time would leave out.
BENCHMARK(BM_BaseMesUmaConta)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListaMesUmaConta)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// A single opening already covers all 100,000 credits, so the year runs once.
BENCHMARK(BM_BaseAnoTodasContas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ListaAnoTodasContas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
