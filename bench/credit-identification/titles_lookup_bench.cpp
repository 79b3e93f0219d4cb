// The titles a credit may be identified against, over 1,000,000 receivable
// titles of 50,000 customers (networks of ten under one head office, one
// title in ten assigned by another customer): the lookup statement of each
// customer case, as the lookup runs it with a typed number prefix, and the
// network check of a title about to be settled. The same-run baseline reads
// the same open approved titles by the same prefix with no customer
// condition and no sales order. Needs the private cluster
// (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "credit-identification/PesquisaTitulosCredito.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/db/Db.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

// Times two database steps of identifying a credit: searching for titles by number prefix, and
// checking a title key against the credit's customer. Pesquisa takes the lookup statement for one
// entry of kCasos and runs it in a query of its own; Rede has to open the real form, because the
// check is a method of its detail form. Both load the data first and can run a plain statement
// instead, which gives each measurement a counterpart over the same tables.
void Prepara()
{
    // Later calls in the same process return here, since the script's fixed keys can be inserted
    // only once.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // With triggers and foreign-key checks held off by the replica role, the formulas alone keep
    // the rows consistent. Title g belongs to customer 1 + g % 50000, is settled when g % 3 = 0,
    // unapproved when g % 50 = 0 and assigned when g % 10 = 0. Title 30 thus belongs to customer
    // 31, is assigned by customer 4, and is settled and approved. The integer division g / 10 puts
    // customers 4240 to 4249 under head office M-424.
    korvatest::AdminExec(QStringLiteral(R"SQL(
SET session_replication_role = replica;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Banco Bradesco S.A.');
INSERT INTO korva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 237, '2290', 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa, codigo_indice) VALUES (1, 1, 237, '2290', 1, '1001', 'Movimento', 'S', 1);
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CRI', 'Crédito', 'C');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  transferencia, transferencia_automatica, gera_credito_indefinido) VALUES (1, 'Depósito', 'CRI', 0, 0, 0);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES (1, 'Crédito Identificado', 'B', 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc_matriz)
  SELECT g, 'Cliente ' || g, 'M-' || (g / 10) FROM generate_series(1, 50000) g;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_cedente, codigo_indice, data_emissao, data_vencimento, data_vencimento_original, valor,
  situacao_aprovacao, data_baixa)
  SELECT g, 1, 1, 'T-' || g, 1 + g % 50000, CASE WHEN g % 10 = 0 THEN 1 + (g / 10) % 50000 END, 1,
         '2026-01-01', '2026-12-31', '2026-12-31', 1000, CASE WHEN g % 50 = 0 THEN 'N' ELSE 'A' END,
         CASE WHEN g % 3 = 0 THEN TIMESTAMP '2026-06-01' END
    FROM generate_series(1, 1000000) g;
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
  codigo_historico_bancario, codigo_especie_movimento, documento, valor, codigo_empresa)
  VALUES (1, 1, '2026-12-10', 1, 'CRI', 'D-1', 1000, 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, sequencial_movimento_bancario, codigo_tipo_baixa,
  valor, origem, tipo, codigo_cliente) VALUES (1, 1, 1, 1000, 'M', 'A', 4242);
SET session_replication_role = DEFAULT;
ANALYZE;
)SQL"));
}

struct Caso {
    const char *nome;
    credito::TCasoPesquisaTitulos caso;
};
// Pesquisa picks an entry by its position and the BM_ functions pass 0 to 3, so moving an entry
// means changing those numbers too. Customers 4242 and 4243 share the head office M-424.
const Caso kCasos[] = {
    {"adiantamento com cliente", {true, 4242, 4243}},
    {"adiantamento sem cliente", {true, {}, 0}},
    {"primeiro cliente identificado", {false, {}, 4242}},
    {"sem cliente identificado", {false, {}, 0}},
};

// What the user typed: a title number prefix, as the lookup's word search.
const QString kPrefixo = QStringLiteral("T-4241%");

void Pesquisa(benchmark::State &state, int caso, bool base)
{
    CarregaUmaVez(Prepara);
    TQuery q(QStringLiteral("Q_PesquisaTitulos"), QStringLiteral("Data_Base"));
    if (base) {
        // The prefix fits 111 title numbers: 4241, 42410 to 42419 and 424100 to 424199. Of these
        // 36 are settled and 2 unapproved, which leaves 73 for this statement.
        q.SQL().SetText(QStringLiteral(
            "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.VALOR, T.CODIGO_CLIENTE, C.RAZAO_SOCIAL"
            "  FROM KORVA_FIN.TITULO_RECEBER T JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
            " WHERE T.DATA_BAIXA IS NULL AND COALESCE(T.SITUACAO_APROVACAO, 'A') = 'A'"
            "   AND SUBSTR(T.NUMERO_TITULO, 1, 20) LIKE :WordSearch"));
    } else {
        // The prefix condition is appended as the last line, so the built statement must end where
        // a WHERE over its alias P can follow. Text and values come from the same case, so that
        // the names match.
        QStringList sql = credito::InstrucaoPesquisaTitulos(kCasos[caso].caso);
        sql << QStringLiteral(" WHERE P.\"Número Título\" LIKE :WordSearch");
        q.SQL().SetLines(sql);
        for (const auto &v : credito::ValoresPesquisaTitulos(kCasos[caso].caso))
            q.ParamByName(v.first).SetValue(v.second);
    }
    // Both statements name this parameter, so it is bound after the branch. Building and binding
    // stay outside the loop; only open, count and close are timed.
    q.ParamByName(QStringLiteral("WordSearch")).SetAsString(kPrefixo);
    int linhas = 0;
    for (auto _ : state) {
        q.Open();
        linhas = q.RecordCount();
        q.Close();
    }
    state.counters["rows"] = linhas;
    state.SetLabel(base ? "base" : kCasos[caso].nome);
}

// The network check of the quick settlement for one title key, against the
// credit of customer 4242; its baseline reads the key list's title alone.
void Rede(benchmark::State &state, bool base)
{
    CarregaUmaVez(Prepara);
    CreateForm<TF_Identificacao_Credito>(Application, F_Identificacao_Credito);
    TF_Identificacao_Credito *f = F_Identificacao_Credito;
    f->DBLookupComboBox1->SetKeyValue(1);
    f->Edit2->SetText(QStringLiteral("1001"));
    f->CheckBox1->SetChecked(true);
    f->CheckBox2->SetChecked(true);
    // The one seeded credit has its movement on 10 December 2026, inside this range.
    f->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 1));
    f->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 31));
    f->b_executaClick(f);
    // Makes credit 1 the current row of the list. Without it the benchmark ends in an error before
    // the timed loop, and the form is freed on this path too.
    if (!f->Q_Identificao_Credito->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 1)) {
        state.SkipWithError("credit not listed");
        TComponent::Free(f);
        return;
    }
    TF_Identificacao_Credito_Detalhe *d = f->F_Identificacao_Credito_Detalhe;
    bool ok = false;
    for (auto _ : state) {
        // Emptying list 2 first keeps the previous pass's key out of it. The refill is timed in
        // both variants, so it weighs on both alike. Title 424201 is open and approved and belongs
        // to customer 24202 under M-2420, while the credit's customer is under M-424.
        LimpaClausulaIn(2);
        AdicionaClausulaIn(2, double(424201));
        if (base) {
            // Created anew in each pass, so the baseline's time includes setting up its query.
            TQuery q(QStringLiteral("Q_Base"), QStringLiteral("Data_Base"));
            q.SQL().SetText(QStringLiteral(
                "SELECT T.CODIGO_CLIENTE FROM KORVA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER IN"
                " (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 2)"));
            q.Open();
            ok = !q.IsEmpty();
        } else {
            ok = d->ValidaClienteRede(0);
        }
    }
    // Shows the last pass's answer: whether the baseline found the title, or what the check
    // returned.
    state.counters["ok"] = ok ? 1 : 0;
    state.SetLabel(base ? "base" : "ValidaClienteRede");
    TComponent::Free(f);
}

// The baseline does not use the case number; the 0 only fills the argument.
void BM_BasePesquisa(benchmark::State &s) { Pesquisa(s, 0, true); }
void BM_PesquisaAdiantamentoComCliente(benchmark::State &s) { Pesquisa(s, 0, false); }
void BM_PesquisaAdiantamentoSemCliente(benchmark::State &s) { Pesquisa(s, 1, false); }
void BM_PesquisaPrimeiroCliente(benchmark::State &s) { Pesquisa(s, 2, false); }
void BM_PesquisaSemClienteIdentificado(benchmark::State &s) { Pesquisa(s, 3, false); }
void BM_BaseRede(benchmark::State &s) { Rede(s, true); }
void BM_ValidaClienteRede(benchmark::State &s) { Rede(s, false); }

BENCHMARK(BM_BasePesquisa)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PesquisaAdiantamentoComCliente)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PesquisaAdiantamentoSemCliente)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PesquisaPrimeiroCliente)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PesquisaSemClienteIdentificado)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// Each pass handles a single key, and these two run 20 passes against the lookups' 5.
BENCHMARK(BM_BaseRede)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_ValidaClienteRede)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
