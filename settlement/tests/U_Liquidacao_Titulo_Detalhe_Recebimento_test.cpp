// The settlement detail's bank receipt, grain, retention and cancellation
// panels on the test database: the bank receipt a bank type gets and its
// immediate storing, the defaults and what the user may change, the exits'
// refusals, the lookups, the warehouse of a grain receipt, the retention
// fields and the remarks, and the confirmation's checks of them rolling the
// whole confirmation back.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/tests/ContextoLiquidacaoTeste.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/RespostasLiquidacao.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/NumEdit.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TableSnapshot.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using liquidacaoteste::ContextoTeste;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using liquidacaoteste::Respostas;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;

// Company 1 (receipt history 6711), no financial cashier. Cashier account 10
// ("1001"); bank accounts 6720 (the bank type's), 6721 (not allowed for it),
// 6722 (in dollars), 6723 (inactive). Credit species DEP and CRE, debit SAQ;
// histories 6710 (DEP, species may change), 6711 (CRE, may not), 6712 (SAQ),
// 6713 (makes undefined credit). Types: 1 cash, 2 bank, 4 and 5 grain,
// 7 retention, 9 cancellation. Supplier 6701 with warehouse 6731, 6702 with
// 6732, 6703 without. Titles T1 (100,00) and T2 (50,00).
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.recebimento_titulo_cheque, korva_fin.cheque_pre, korva_fin.movimento_bancario,
         korva_fin.caixa_financeira, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.tipo_baixa_conta_corrente, korva_fin.tipo_baixa_conta_default,
         korva_fin.conta_corrente, korva_fin.cliente, korva_fin.indice, korva_fis.empresa, korva.config_korva,
         korva.empresa_usuario, korva_rh.funcionario, korva_fin.agencia, korva_fin.banco, korva.clausula_in,
         korva_ven.parametros, korva_fin.parametros, korva_fin.historico_bancario, korva_fin.especie_movimento,
         korva_mat.armazem, korva_mat.fornecedor, korva_fis.filial
         CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_historico_recebimento) VALUES
  (1, 'Frigorífico Korva Ltda', 6711);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva.config_korva (moeda_nacional, autentica_documento_liquidacao, utiliza_caixa_financeira,
  utiliza_empresa_local, permite_alterar_data_baixa, gera_doc_sequencial_bancario) VALUES (1, 0, 0, 0, 1, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', 'R$ #,##0.00'), (2, 'Dólar', 'US$', 'US$ #,##0.00');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa, codigo_indice) VALUES
  (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S', 1),
  (6720, 1, 341, '0123', 1, '6720', 'Cobrança Itaú', 'S', 1),
  (6721, 1, 341, '0123', 1, '6721', 'Pagamentos Itaú', 'S', 1),
  (6722, 1, 341, '0123', 1, '6722', 'Câmbio Itaú', 'S', 2),
  (6723, 1, 341, '0123', 1, '6723', 'Encerrada Itaú', 'N', 1);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao,
  recebimento_graos) VALUES
  (1, 'A Vista', 'D', 1, 0, 0), (2, 'Banco', 'B', 1, 0, 0), (4, 'Grãos Soja', 'D', 1, 0, 1),
  (5, 'Grãos Milho', 'D', 1, 0, 1), (7, 'Retenção', 'R', 1, 0, 0), (9, 'Cancelamento', 'N', 1, 0, 0);
INSERT INTO korva_fin.tipo_baixa_conta_corrente (codigo_tipo_baixa, sequencial_conta_corrente) VALUES
  (2, 10), (2, 6720), (2, 6722), (2, 6723);
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('DEP', 'Depósito', 'C'), ('CRE', 'Crédito', 'C'), ('SAQ', 'Saque', 'D');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  permite_alterar_especie, gera_credito_indefinido) VALUES
  (6710, 'Recebimento de títulos', 'DEP', 1, 0), (6711, 'Recebimento da empresa', 'CRE', 0, 0),
  (6712, 'Saque', 'SAQ', 1, 0), (6713, 'Depósito não identificado', 'DEP', 1, 1);
INSERT INTO korva_fin.tipo_baixa_conta_default (id_tipo_baixa_conta_default, codigo_tipo_baixa, codigo_empresa,
  sequencial_conta_corrente, codigo_historico_bancario, permite_alterar_conta, permite_alterar_historico) VALUES
  (6701, 2, NULL, 6720, 6710, 1, 1);
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES
  (6701, 'Cerealista Sul'), (6702, 'Grãos Oeste'), (6703, 'Sem Armazém');
INSERT INTO korva_mat.armazem (id_armazem, codigo_fornecedor, nome, cidade, capacidade_armazenamento,
  unidade_medida) VALUES (6731, 6701, 'Silo Chapecó', 'Chapecó', 12500.5, 'TON'),
  (6732, 6702, 'Silo Xanxerê', 'Xanxerê', 8000, 'TON');
INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (1);
INSERT INTO korva_fin.parametros (codigo_empresa, aprovacao_liq_cancel_receber) VALUES (1, 0);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (6601, 'Açougue Central Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, usuario_criacao) VALUES
  (6601, 1, 1, 'T1', '2026-11-01', '2026-12-01', 100.00, 6601, 1, 0, 'KORVA_APP'),
  (6602, 1, 1, 'T2', '2026-11-01', '2026-12-01', 50.00, 6601, 1, 0, 'KORVA_APP');
SELECT setval('korva_fin.sq_transacao_liquidacao', 6700, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 6700, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 6700, false);
SELECT setval('korva_fin.sq_transacao_recebimento', 6700, false);
SELECT setval('korva_fin.sq_movimento_bancario', 6790, false);
)SQL";

// Answers two different cases below: account 6721 is active but not linked to type 2, and 6723 is
// linked but inactive.
const QString kContaNaoParametrizada =
    QStringLiteral("A conta selecionada não está parametrizada para o Tipo de Baixa selecionado!");
// Account 6722 is active and linked to type 2, so it gets past the parametrization check and is
// refused for its dollar currency alone.
const QString kMoedaConta =
    QStringLiteral("A moeda do recebimento não pode ser diferente da moeda da conta selecionada!");
// Expected for a history whose species is a debit (6712 with SAQ), for a code that does not exist
// (999), and again from the confirmation.
const QString kHistoricoCredito = QStringLiteral(
    "ATENÇÃO: Apenas é permitido informar histórico bancário que possua espécie de tipo 'Crédito'. Por favor verifique!");
// History 6713 has the credit species DEP, so it passes the credit check and is refused only for
// its gera_credito_indefinido flag.
const QString kHistoricoIndefinido = QStringLiteral(
    "ATENÇÃO: Não é permitido informar histórico bancário que gera crédito indefinido. Por favor verifique!");
const QString kEspecieCredito =
    QStringLiteral("ATENÇÃO: Apenas é permitido informar Espécie de tipo 'Crédito'. Por favor verifique!");
// The confirmation shows this second, after the message of the check that refused. The line break
// in the text is a bare carriage return, which the comparison needs exactly.
const QString kProblemas = QStringLiteral("Problemas ao Executar a Liquidação dos Títulos! \rOperation aborted");
// The confirmation's wording differs from the one the warehouse edit's own exit uses, so the two
// messages tell which check spoke.
const QString kArmazemConfirmacao =
    QStringLiteral("Deve Ser Informado um Armazém Válido para o Fornecedor Selecionado !");

// The tables compared before and after a refused confirmation, and by the all-or-nothing test. A
// table the confirmation starts to write must be added here, or a partial write to it would go
// unnoticed.
const QStringList kTabelas = {
    QStringLiteral("korva_fin.transacao_liquidacao"), QStringLiteral("korva_fin.transacao_titulo_receber"),
    QStringLiteral("korva_fin.transacao_tipo_baixa"), QStringLiteral("korva_fin.transacao_recebimento"),
    QStringLiteral("korva_fin.transacao_baixas_efetuadas"), QStringLiteral("korva_fin.titulo_receber"),
    QStringLiteral("korva_fin.recebimento_fatura"), QStringLiteral("korva_fin.movimento_bancario"),
    QStringLiteral("korva_fin.recebimento_titulo"),
};

// Amounts are written with a dot for the decimals, as in "500.00", whatever format the screen
// displays.
Currency C(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// Runs an exit or check; true when it stopped with the silent abort.
bool Para(const std::function<void()> &Acao)
{
    // Only EAbort counts as a refusal; any other exception passes through and fails the test
    // instead of looking like a silent stop.
    try {
        Acao();
    } catch (const EAbort &) {
        return true;
    }
    return false;
}

// Each test works on one detail form at a time, held in d, over data that Cadastro can rebuild at
// any point. The usual order is Cadastro, any change to the data, Abre and then Lanca.
class PaineisRecebimentoTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        Cadastro();
    }
    void TearDown() override
    {
        // The form goes before the base fixture is taken down, and while contexto, whose address
        // it was given, still exists.
        Libera();
        ModuleTest::TearDown();
    }
    // The script truncates before it inserts, so it can run again in the middle of a test. It also
    // resets the sequences with setval(..., false), which makes the first number drawn the one
    // given: the first bank movement is 6790.
    static void Cadastro() { korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa)); }
    static void Admin(const QString &sql) { korvatest::AdminExec(sql); }

    // The detail shown on a new transaction of the titles, in reais, on the
    // cashier "1001" (which is in reais too).
    Detalhe *Abre()
    {
        // A form left from an earlier call is freed first, so a loop over cases can call this
        // again. The titles come from contexto and must be set there beforehand.
        Libera();
        d = new Detalhe(Application);
        d->SetContexto(&contexto);
        d->Show();
        FormDriver::FlushEvents();
        // The cashier is written straight into the header's fields, so no exit of the cashier edit
        // is needed. Both currency fields hold 1; a test that wants a cashier in another currency
        // changes INDICE_CONTA after this method returns.
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        h->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
        h->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(10);
        h->FieldByName("INDICE_CONTA")->SetAsInteger(1);
        h->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
        return d;
    }
    void Libera()
    {
        // The QPointer turns null once the form is destroyed, so calling this twice, or before a
        // form was opened, does nothing. The transaction id is zeroed before the free, so the form
        // goes down holding none.
        if (d) {
            d->v_id_transacao_liquidacao = 0;
            TComponent::Free(d.data());
        }
    }
    // Moves the type grid to the type given.
    void Vai(int tipo) { ASSERT_TRUE(d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), tipo)); }
    // Types the value into the type's row and posts it, as the grid would.
    void Lanca(int tipo, const char *valor)
    {
        // The move must come first: the posting helper receives just the form and the amount, so
        // the row it writes is the one the grid stands on.
        Vai(tipo);
        liquidacaoteste::PostaValorTipo(d, C(valor));
    }
    // Reads the form's receipt record, including values typed and not yet posted, while
    // Recebimentos reads what the table holds.
    TField *Banco(const char *campo) { return d->Q_Transacao_Recebimento_Titulo->FieldByName(campo); }
    static std::string Recebimentos()
    {
        // One line per receipt: document, amount, undefined credit, bank movement, account,
        // history and species, with "-" for a null. "T1 500.00 0.00 - 6720 6710 DEP" is a receipt
        // of 500,00 for title T1 with no bank movement yet. An empty table gives an empty string.
        return Junta(Linhas(QStringLiteral(
            "SELECT NVL(DOCUMENTO, '-') || ' ' || TO_CHAR(VALOR, 'FM9990.00') || ' ' ||"
            " TO_CHAR(VALOR_CREDITO_INDEFINIDO, 'FM90.00') || ' ' || NVL(TO_CHAR(SEQUENCIAL_MOVIMENTO_BANCARIO), '-') ||"
            " ' ' || NVL(TO_CHAR(SEQUENCIAL_CONTA_CORRENTE), '-') || ' ' || NVL(TO_CHAR(CODIGO_HISTORICO_BANCARIO), '-')"
            " || ' ' || NVL(CODIGO_ESPECIE_MOVIMENTO, '-') L FROM KORVA_FIN.TRANSACAO_RECEBIMENTO ORDER BY 1")));
    }
    // What another connection sees: the rows are committed.
    static void Comprometido(const QString &condicao)
    {
        // The DO block raises an error when the condition is false, and AdminExec passes it on as
        // an exception, which becomes the test failure. The dollar quoting lets conditions carry
        // quoted literals without doubling the quotes.
        EXPECT_NO_THROW(Admin(QStringLiteral("DO $$ BEGIN IF NOT (%1) THEN RAISE EXCEPTION 'not committed'; END IF; END $$")
                                  .arg(condicao)));
    }
    // What the editability of the account, history and species shows.
    std::string Permissoes() const
    {
        // An edit counts as open only when three signs agree: it is not read-only, its lookup
        // button is enabled and its background is the normal window colour. One sign out of step
        // already gives 0.
        const auto pode = [](TCustomEdit *e, TButton *b) {
            return QString::number(!e->ReadOnly() && b->Enabled() && e->Color() == clWindow ? 1 : 0);
        };
        // The digits stand for account, history and species in that order, so "101" means that
        // just the history is locked.
        return (pode(d->DBEdit2, d->b_conta) + pode(d->DBEdit3, d->b_historico) + pode(d->DBEdit4, d->b_especie))
            .toStdString();
    }

    // Becomes null by itself when the form is destroyed, which is what lets Libera be called
    // freely.
    QPointer<Detalhe> d;
    // The form keeps working with this object through its address, so it is a member of the
    // fixture and not a local of Abre.
    ContextoTeste contexto;
};

// Posting an amount on type 2 must store and commit a receipt by itself, and a second post must
// change that same row. The document depends on how many titles are settled and on the bank
// sequence setting.
TEST_F(PaineisRecebimentoTest, ABankTypeGetsItsReceiptStoredAtOnceAndItFollowsTheTypesValue)
{
    struct Caso {
        const char *rotulo;
        QList<double> titulos;
        // Goes into gera_doc_sequencial_bancario; with 1 the document is a number drawn from the
        // bank movement sequence.
        int sequencial;
        std::string esperado;
    };
    // One title lends its own number, T1, and two give the word DIVERSOS. With the sequence on,
    // 6790 appears twice, as the document and as the bank movement's number, because both come
    // from the same draw.
    const Caso casos[] = {
        {"one title", {6601}, 0, "T1 500.00 0.00 - 6720 6710 DEP"},
        {"two titles", {6601, 6602}, 0, "DIVERSOS 500.00 0.00 - 6720 6710 DEP"},
        {"the bank's sequence", {6601, 6602}, 1, "6790 500.00 0.00 6790 6720 6710 DEP"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // The old form is closed before its tables are truncated, and the setting and titles are
        // in place before the new one opens.
        Libera();
        Cadastro();
        Admin(QStringLiteral("UPDATE korva.config_korva SET gera_doc_sequencial_bancario = %1").arg(c.sequencial));
        contexto.titulos = c.titulos;
        Abre();
        {
            // The answers are collected only around the post; it must raise neither a message nor
            // an error.
            Respostas respostas;
            Lanca(2, "500.00");
            EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(respostas.Erros.isEmpty()) << respostas.Erros.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(Recebimentos(), c.esperado);
        // The form opened no transaction that it left hanging; the next check confirms from
        // another connection that the row was committed and not merely visible here.
        EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
        Comprometido(QStringLiteral("(SELECT count(*) FROM korva_fin.transacao_recebimento WHERE valor = 500) = 1"));
        EXPECT_TRUE(d->Panel_Recebimento_Banco->Visible());
        // The stored receipt is put back into edit at once, so the user can type the document or
        // change the account without a further step.
        EXPECT_EQ(d->Q_Transacao_Recebimento_Titulo->State(), dsEdit) << "the receipt is there to be edited";
        EXPECT_EQ(Banco("NOME_CONTA")->AsString(), QStringLiteral("Cobrança Itaú"));
        EXPECT_EQ(Banco("DESCRICAO_HISTORICO_BANCARIO")->AsString(), QStringLiteral("Recebimento de títulos"));

        // The aggregate covers the whole table, so '650.00' proves both the new amount and that
        // there is still one row; a second receipt would give two amounts separated by a comma.
        Lanca(2, "650.00");
        Comprometido(QStringLiteral("(SELECT string_agg(to_char(valor, 'FM990.00'), ',') FROM korva_fin.transacao_recebimento)"
                                    " = '650.00'"));
    }
}

// Two sides of the immediate store: it commits only when no transaction was already open, and a
// store that fails leaves neither a row in the table nor one in the form.
TEST_F(PaineisRecebimentoTest, TheReceiptJoinsAnOpenersTransactionAndAFailedStoreIsDroppedAndMadeAgain)
{
    Abre();
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Stands for a caller that opened the detail inside its own transaction.
    db->StartTransaction();
    Lanca(2, "500.00");
    EXPECT_TRUE(db->InTransaction()) << "the opener's transaction is not committed";
    // The other connection must see nothing yet, since committing is up to whoever started the
    // transaction.
    Comprometido(QStringLiteral("NOT EXISTS (SELECT 1 FROM korva_fin.transacao_recebimento)"));
    // Undoing the opener's transaction takes the receipt with it, which shows it was written
    // inside that transaction.
    db->Rollback();
    EXPECT_EQ(Recebimentos(), "");

    // A store the database refuses: the error reaches the user, the row is
    // dropped, and the next post of the type makes it again.
    Libera();
    Cadastro();
    // With two titles the receipt's document is DIVERSOS, so this constraint makes the database
    // refuse exactly the row the form is about to store.
    Admin(QStringLiteral("ALTER TABLE korva_fin.transacao_recebimento ADD CONSTRAINT recusa67 CHECK (documento <> 'DIVERSOS')"));
    Abre();
    EXPECT_THROW(Lanca(2, "500.00"), std::exception);
    // The constraint has to go before the second attempt, and also because a truncate does not
    // remove it: it would stay in the database for the tests that follow.
    Admin(QStringLiteral("ALTER TABLE korva_fin.transacao_recebimento DROP CONSTRAINT recusa67"));
    EXPECT_TRUE(d->Q_Transacao_Recebimento_Titulo->IsEmpty());
    EXPECT_EQ(Recebimentos(), "");
    // The failed store must close the transaction it started, or the next one would join it and
    // not be committed.
    EXPECT_FALSE(db->InTransaction());
    Respostas respostas;
    // The amount is not typed again. The type's row still carries 500.00, and posting it is enough
    // to make the missing receipt.
    d->Q_Transacao_Tipo_Baixa->Post();
    EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Recebimentos(), "DIVERSOS 500.00 0.00 - 6720 6710 DEP");
}

// Covers where account and history come from: the company's own default row, then the row without
// a company, then the cashier's account and the company's history 6711. The same row, with the
// history's own flag, decides what stays open for editing.
TEST_F(PaineisRecebimentoTest, DefaultsAndWhatTheUserMayChangeFollowTheTypesDefaultRow)
{
    struct Caso {
        const char *rotulo;
        // A statement run over the fresh data, or an empty string to leave it unchanged.
        const char *prepara;
        // Currency of the cashier's account; 2 differs from the settlement's currency and rules
        // that account out as a substitute.
        int moedaCaixa;
        std::string recebimento;
        // The first two digits follow the default row's flags. The third follows the history: 6710
        // lets the species change and 6711 does not, so a receipt on 6711 ends in 0.
        std::string permissoes;   // account, history, species
    };
    // Account and history fall back separately. With an inactive or dollar default account, the
    // receipt takes account 10 but keeps the default's history 6710. A default of company 2 is
    // ignored, which leaves 10 and 6711. With no default and a cashier in dollars there is no
    // account to take, so the receipt is stored with "-" in its place. The company's own row
    // forbids changing the account and brings history 6711, hence "010".
    const Caso casos[] = {
        {"the default for every company", "", 1, "DIVERSOS 500.00 0.00 - 6720 6710 DEP", "111"},
        {"the company's own default first",
         "INSERT INTO korva_fin.tipo_baixa_conta_default (codigo_tipo_baixa, codigo_empresa, sequencial_conta_corrente,"
         " codigo_historico_bancario, permite_alterar_conta, permite_alterar_historico) VALUES (2, 1, 6720, 6711, 0, 1)",
         1, "DIVERSOS 500.00 0.00 - 6720 6711 CRE", "010"},
        {"history locked", "UPDATE korva_fin.tipo_baixa_conta_default SET permite_alterar_historico = 0", 1,
         "DIVERSOS 500.00 0.00 - 6720 6710 DEP", "101"},
        {"another company's default is not ours",
         "UPDATE korva_fin.tipo_baixa_conta_default SET codigo_empresa = 2", 1, "DIVERSOS 500.00 0.00 - 10 6711 CRE",
         "110"},
        {"an inactive default account: the cashier's", "UPDATE korva_fin.tipo_baixa_conta_default"
                                                        " SET sequencial_conta_corrente = 6723",
         1, "DIVERSOS 500.00 0.00 - 10 6710 DEP", "111"},
        {"a dollar default account in a settlement in reais", "UPDATE korva_fin.tipo_baixa_conta_default"
                                                              " SET sequencial_conta_corrente = 6722",
         1, "DIVERSOS 500.00 0.00 - 10 6710 DEP", "111"},
        {"no default: the cashier's account and the company's history",
         "DELETE FROM korva_fin.tipo_baixa_conta_default", 1, "DIVERSOS 500.00 0.00 - 10 6711 CRE", "110"},
        {"no default and a cashier in another currency", "DELETE FROM korva_fin.tipo_baixa_conta_default", 2,
         "DIVERSOS 500.00 0.00 - - 6711 CRE", "110"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        Libera();
        Cadastro();
        if (*c.prepara)
            Admin(QString::fromLatin1(c.prepara));
        Abre();
        // Must come after Abre, which sets this field to 1, and before the amount is posted, since
        // that is when the receipt picks its account.
        d->Q_Transacao_Liquidacao->FieldByName("INDICE_CONTA")->SetAsInteger(c.moedaCaixa);
        Respostas respostas;
        Lanca(2, "500.00");
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Recebimentos(), c.recebimento);
        EXPECT_EQ(Permissoes(), c.permissoes);
        // The document has no lookup button among the three that Permissoes examines, so it is
        // checked apart.
        EXPECT_TRUE(!d->DBEdit5->ReadOnly()) << "the document is always typed";
    }
}

// Each refusal must show one message, raise the silent abort, put the focus back and leave both
// the stored receipt and the account's key as they were. The last part takes a valid account.
TEST_F(PaineisRecebimentoTest, ExitsRefuseWithTheirMessageKeepTheFocusAndSaveNothing)
{
    Abre();
    Lanca(2, "500.00");
    // What the table held before the first refusal; the same text must come back after every case.
    const std::string guardado = Recebimentos();
    struct Caso {
        const char *campo;
        const char *valor;
        // Pointers to members let one loop pair each edit with its own exit; both are applied to
        // the current form further down.
        TDBEdit *Detalhe::*edit;
        void (Detalhe::*saida)(TObject *);
        QString mensagem;
    };
    // The accounts are respectively unlinked, inactive and in dollars. The histories are one with
    // a debit species, one that does not exist and one that makes undefined credit. An unknown
    // history gets the credit message because there is no credit species to find for it.
    const Caso casos[] = {
        {"NUMERO_CONTA", "6721", &Detalhe::DBEdit2, &Detalhe::DBEdit2Exit, kContaNaoParametrizada},
        {"NUMERO_CONTA", "6723", &Detalhe::DBEdit2, &Detalhe::DBEdit2Exit, kContaNaoParametrizada},
        {"NUMERO_CONTA", "6722", &Detalhe::DBEdit2, &Detalhe::DBEdit2Exit, kMoedaConta},
        {"CODIGO_HISTORICO_BANCARIO", "6712", &Detalhe::DBEdit3, &Detalhe::DBEdit3Exit, kHistoricoCredito},
        {"CODIGO_HISTORICO_BANCARIO", "999", &Detalhe::DBEdit3, &Detalhe::DBEdit3Exit, kHistoricoCredito},
        {"CODIGO_HISTORICO_BANCARIO", "6713", &Detalhe::DBEdit3, &Detalhe::DBEdit3Exit, kHistoricoIndefinido},
        {"CODIGO_ESPECIE_MOVIMENTO", "SAQ", &Detalhe::DBEdit4, &Detalhe::DBEdit4Exit, kEspecieCredito},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        TQuery *banco = d->Q_Transacao_Recebimento_Titulo.get();
        // The field can be written only while the record is in edit, so a case that left it
        // otherwise stops the test here.
        ASSERT_EQ(banco->State(), dsEdit);
        // The number typed and the account's internal key are separate fields; a refused number
        // must not move the key.
        const QVariant conta = Banco("SEQUENCIAL_CONTA_CORRENTE")->Value();
        Banco(c.campo)->SetAsString(QString::fromLatin1(c.valor));
        Respostas respostas;
        // The exit is called directly with its edit as sender, so the check runs without depending
        // on a real change of focus.
        EXPECT_TRUE(Para([&] { (d->*c.saida)(d->*c.edit); }));
        EXPECT_EQ(respostas.Textos, QStringList({c.mensagem}));
        EXPECT_EQ(d->ActiveControl(), d->*c.edit) << "the focus is back on the edit";
        EXPECT_EQ(Banco("SEQUENCIAL_CONTA_CORRENTE")->Value(), conta);
        EXPECT_EQ(Recebimentos(), guardado);
        // Back to what was stored before the next case.
        banco->Cancel();
        // Cancelling dropped the refused value and left the record out of edit; it is reopened
        // because the next case asserts dsEdit.
        banco->Edit();
    }

    // A good account is taken with its names.
    Banco("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
    // Account 1001 is active, in reais and linked to type 2. Its exit turns the number into key 10
    // and fills bank and agency as code and name, such as "341 - Itaú".
    EXPECT_FALSE(Para([&] { d->DBEdit2Exit(d->DBEdit2); }));
    EXPECT_EQ(Banco("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 10);
    EXPECT_EQ(Banco("BANCO")->AsString(), QStringLiteral("341 - Itaú"));
    EXPECT_EQ(Banco("AGENCIA")->AsString(), QStringLiteral("0123 - Centro"));
}

// The history was valid when the receipt took it and goes wrong afterwards, so only the
// confirmation can notice. After the refusal the same form must still be able to finish.
TEST_F(PaineisRecebimentoTest, AHistoryMadeWrongStopsTheConfirmationWhichLeavesNothing)
{
    Abre();
    const double id = d->v_id_transacao_liquidacao;
    // The two titles add up to 100,00 + 50,00, so 150.00 on a single type covers the settlement
    // and enables the confirm button.
    Lanca(2, "150.00");
    ASSERT_TRUE(d->B_OK->Enabled());
    // Changed behind the form's back: no exit runs after this, and the history the receipt already
    // carries now points to a debit species.
    Admin(QStringLiteral("UPDATE korva_fin.historico_bancario SET codigo_especie_movimento = 'SAQ'"
                         " WHERE codigo_historico_bancario = 6710"));
    // Taken after the receipt was stored, so it must still be there, unchanged, when the
    // confirmation is undone.
    const auto antes = korvatest::TableSnapshot::Take(kTabelas);
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        // The order matters: the check's own refusal comes first, then the general failure
        // message.
        EXPECT_EQ(respostas.Textos, QStringList({kHistoricoCredito, kProblemas}));
    }
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));
    EXPECT_TRUE(d->Visible());
    // The form must stay on the same transaction, not start a new one, for the second click to
    // confirm what was already entered.
    EXPECT_EQ(d->v_id_transacao_liquidacao, id);
    EXPECT_EQ(d->Q_Transacao_Recebimento_Titulo->State(), dsEdit);

    Admin(QStringLiteral("UPDATE korva_fin.historico_bancario SET codigo_especie_movimento = 'DEP'"
                         " WHERE codigo_historico_bancario = 6710"));
    // Typed and left unposted, so the confirmation itself has to save the receipt before it makes
    // the bank movement from it.
    Banco("DOCUMENTO")->SetAsString(QStringLiteral("DEP-6701"));
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(d->Visible());
    // The movement repeats the receipt's account, history, species and amount, together with the
    // document typed just before the click.
    EXPECT_EQ(Junta(Linhas(QStringLiteral(
                  "SELECT SEQUENCIAL_CONTA_CORRENTE || ' ' || CODIGO_HISTORICO_BANCARIO || ' ' ||"
                  " CODIGO_ESPECIE_MOVIMENTO || ' ' || DOCUMENTO || ' ' || TO_CHAR(VALOR, 'FM990.00') L"
                  " FROM KORVA_FIN.MOVIMENTO_BANCARIO"))),
              "6720 6710 DEP DEP-6701 150.00");
}

// The lookup dialog answered with the first row: its column captions and
// the values of its first column.
struct Consulta {
    // The quoted column names found in the statement, and the first column of every row the lookup
    // offered.
    QStringList colunas, valores;
};
// Escolha is the first-column value of the row to accept; an empty one, or one not found, cancels
// the dialog. The answer is registered before Abre runs, because Abre does not return until the
// modal dialog is closed.
Consulta Pesquisa(const std::function<void()> &Abre, const QString &Escolha)
{
    Consulta c;
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *p) {
        auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
        TQuery *q = pesquisa->Query.get();
        // The captions as the statement names its columns.
        const QString sql = q->SQL().Text();
        // Cut at the first FROM so that quoted names further on in the statement are not taken for
        // captions.
        const QString lista = sql.left(sql.indexOf(QStringLiteral("FROM")));
        QRegularExpression aspas(QStringLiteral("\"([^\"]+)\""));
        for (auto m = aspas.globalMatch(lista); m.hasNext();)
            c.colunas << m.next().captured(1);
        // Reading the values leaves the query at its end; the Locate below then places it on the
        // chosen row before OK is clicked.
        for (q->First(); !q->Eof(); q->Next())
            c.valores << q->Fields(0)->AsString().trimmed();
        if (Escolha.isEmpty() || !q->Locate(q->Fields(0)->FieldName(), Escolha)) {
            FormDriver::Click(pesquisa->B_Cancela);
            return;
        }
        FormDriver::Click(pesquisa->B_OK);
    });
    Abre();
    // Fails when the action opened no dialog at all, which an empty result alone would not tell
    // apart from an empty lookup.
    EXPECT_TRUE(driver.Done());
    return c;
}

// A lookup must not offer what the matching exit would refuse, and F3 on an edit must do nothing
// where its button is disabled. The supplier and warehouse edits are the exception checked at the
// end.
TEST_F(PaineisRecebimentoTest, LookupsOfferWhatTheChecksAcceptAndF3FollowsTheButton)
{
    Abre();
    Lanca(2, "500.00");
    Consulta contas = Pesquisa([&] { FormDriver::PressKey(d->DBEdit2, Qt::Key_F3); }, QStringLiteral("1001"));
    EXPECT_EQ(contas.colunas, QStringList({"Conta", "Nome", "Código da Empresa", "Agência"}));
    // Sorted here because the order of the accounts is not part of what is tested.
    contas.valores.sort();
    // Left out are 6721, not linked to the type, 6722, in dollars, and 6723, inactive.
    EXPECT_EQ(contas.valores, QStringList({"1001", "6720"})) << "active, in reais, allowed for the type";
    EXPECT_EQ(Banco("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 10) << "the account's exit ran";

    Consulta historicos = Pesquisa([&] { FormDriver::PressKey(d->DBEdit3, Qt::Key_F3); }, QStringLiteral("6711"));
    EXPECT_EQ(historicos.colunas, QStringList({"Código", "Descrição"}));
    historicos.valores.sort();
    // 6712 is missing for its debit species and 6713 for making undefined credit, the same two
    // reasons the history's exit refuses them.
    EXPECT_EQ(historicos.valores, QStringList({"6710", "6711"}));
    EXPECT_EQ(Banco("CODIGO_ESPECIE_MOVIMENTO")->AsString(), QStringLiteral("CRE")) << "the history's exit ran";

    // History 6711 does not let the species change: F3 opens nothing.
    EXPECT_FALSE(d->b_especie->Enabled());
    // No dialog is announced to a driver here, because none may open.
    FormDriver::PressKey(d->DBEdit4, Qt::Key_F3);
    Banco("CODIGO_HISTORICO_BANCARIO")->SetAsString(QStringLiteral("6710"));
    // Going back to 6710, which lets the species change, and running the exit by hand opens the
    // species edit again for the next lookup.
    d->DBEdit3Exit(d->DBEdit3);
    Consulta especies = Pesquisa([&] { FormDriver::PressKey(d->DBEdit4, Qt::Key_F3); }, QStringLiteral("CRE"));
    EXPECT_EQ(especies.colunas, QStringList({"Espécie", "Tipo"}));
    // Not sorted beforehand, so the order by code is checked too; SAQ is absent because it is a
    // debit.
    EXPECT_EQ(especies.valores, QStringList({"CRE", "DEP"}));
    EXPECT_EQ(Banco("CODIGO_ESPECIE_MOVIMENTO")->AsString(), QStringLiteral("CRE"));

    // The account locked: its F3 opens nothing.
    Admin(QStringLiteral("UPDATE korva_fin.tipo_baixa_conta_default SET permite_alterar_conta = 0"));
    // The flag was changed in the database only, so the locking is worked out again before F3 is
    // pressed.
    d->HabilitaCamposBanco();
    FormDriver::PressKey(d->DBEdit2, Qt::Key_F3);

    // The supplier and warehouse lookups answer F3 even while their panel is
    // read-only (a grain type without an amount).
    Vai(4);
    // Type 4 has no amount yet, so its panel is locked; this makes sure the following lookups
    // really run in that state.
    ASSERT_FALSE(d->b_Fornecedor->Enabled());
    // An empty choice cancels the dialog, so only the offered rows matter and the supplier edit
    // keeps its text.
    Consulta fornecedores = Pesquisa([&] { FormDriver::PressKey(d->e_Fornecedor, Qt::Key_F3); }, QString());
    EXPECT_EQ(fornecedores.colunas, QStringList({"Código", "Nome"}));
    fornecedores.valores.sort();
    // 6703 is left out because it has no warehouse, which its exit would refuse.
    EXPECT_EQ(fornecedores.valores, QStringList({"6701", "6702"}));
    d->e_Fornecedor->SetText(QStringLiteral("6702"));
    Consulta armazens = Pesquisa([&] { FormDriver::PressKey(d->Edit1, Qt::Key_F3); }, QString());
    EXPECT_EQ(armazens.colunas, QStringList({"Código", "Nome"}));
    // The warehouses are limited to the supplier in the edit: with 6702 typed, just 6732 is
    // offered, although the supplier's exit never ran.
    EXPECT_EQ(armazens.valores, QStringList({"6732"}));
}

// The supplier's and the warehouse's exits are checked first on one grain row. Then two grain rows
// are confirmed, where the check has to reach the row that is not on screen.
TEST_F(PaineisRecebimentoTest, AGrainReceiptNeedsASupplierAndOneOfItsWarehousesOnEveryGrainRow)
{
    Abre();
    // Posting an amount is what unlocks the panel; without one the warehouse edit would stay
    // read-only.
    Lanca(4, "100.00");
    EXPECT_TRUE(d->Panel_Recebimento_Graos->Visible());
    EXPECT_FALSE(d->Edit1->ReadOnly());
    struct Caso {
        const char *fornecedor;
        QString mensagem;
        QString nome;
    };
    // Zero counts as no supplier. 6703 exists but has no warehouse, and shares its message with a
    // supplier that does not exist.
    const Caso fornecedores[] = {
        {"0", QStringLiteral("É Necessário Informar um Fornecedor !"), QString()},
        {"6703", QStringLiteral("Fornecedor Inexistente ou Fornecedor sem Armazém Cadastrado !"), QString()},
        {"6701", QString(), QStringLiteral("Cerealista Sul")},
    };
    for (const Caso &c : fornecedores) {
        SCOPED_TRACE(c.fornecedor);
        // A marker text, so that an empty caption after a refusal proves the exit cleared the name
        // and did not just leave it blank.
        d->Label25->SetCaption(QStringLiteral("antes"));
        d->e_Fornecedor->SetText(QString::fromLatin1(c.fornecedor));
        Respostas respostas;
        EXPECT_EQ(Para([&] { d->e_FornecedorExit(d->e_Fornecedor); }), !c.mensagem.isEmpty());
        EXPECT_EQ(respostas.Textos, c.mensagem.isEmpty() ? QStringList() : QStringList({c.mensagem}));
        EXPECT_EQ(d->Label25->Caption(), c.nome);
    }
    // Asked again after the refusal to show that the warehouse did not reach the type's row.
    const QString armazem = QStringLiteral(
        "SELECT NVL(TO_CHAR(ID_ARMAZEM), '-') L FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 4");
    {
        // Another supplier's warehouse: refused, the edit cleared.
        d->Edit1->SetText(QStringLiteral("6732"));
        // The supplier in the edit is 6701, while warehouse 6732 belongs to 6702.
        Respostas respostas;
        EXPECT_TRUE(Para([&] { d->Edit1Exit(d->Edit1); }));
        EXPECT_EQ(respostas.Textos,
                  QStringList({QStringLiteral("Armazem Inválido ou Não Cadastrado para o Fornecedor Selecionado !")}));
        EXPECT_EQ(d->Edit1->Value(), 0) << d->Edit1->Text().toStdString();
        EXPECT_EQ(Linhas(armazem), QStringList({"-"}));
    }
    d->Edit1->SetText(QStringLiteral("6731"));
    EXPECT_FALSE(Para([&] { d->Edit1Exit(d->Edit1); }));
    // The warehouse's exit stores and commits by itself, without waiting for the type's row to be
    // posted again.
    Comprometido(QStringLiteral("(SELECT id_armazem FROM korva_fin.transacao_tipo_baixa WHERE codigo_tipo_baixa = 4) = 6731"));
    EXPECT_EQ(d->Q_Recebimento_Graos->FieldByName("NOME")->AsString(), QStringLiteral("Silo Chapecó"));
    // The stored 12500.5 is shown with a dot for the thousands and three decimals after the comma.
    EXPECT_EQ(d->Q_Recebimento_Graos->FieldByName("CAPACIDADE_ARMAZENAMENTO")->DisplayText(), QStringLiteral("12.500,500"));

    // A second grain row without a warehouse refuses the confirmation while
    // the good row is the current one.
    Lanca(5, "50.00");
    // Both rows together make 150,00, so the button is enabled. Standing on the good row 4 shows
    // that the check goes through all grain rows and finds row 5, still without a warehouse.
    Vai(4);
    EXPECT_EQ(d->e_Fornecedor->Text(), QStringLiteral("6701")) << "the row's own supplier shows";
    ASSERT_TRUE(d->B_OK->Enabled());
    const auto antes = korvatest::TableSnapshot::Take(kTabelas);
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_EQ(respostas.Textos, QStringList({kArmazemConfirmacao, kProblemas}));
    }
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(kTabelas)));
    EXPECT_TRUE(d->Visible());

    // The current grain row needs its supplier.
    Vai(5);
    d->e_Fornecedor->SetText(QStringLiteral("6702"));
    d->Edit1->SetText(QStringLiteral("6732"));
    // Gives the second row its warehouse, so from here on only the supplier's edit can be at
    // fault.
    d->Edit1Exit(d->Edit1);
    // Back in the grid, the user empties the supplier without leaving it.
    d->DBGrid2->SetFocus();
    // With the focus already in the grid, clearing the text sets off no exit of the supplier edit,
    // so the confirmation is the one that has to find it empty.
    d->e_Fornecedor->SetText(QString());
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_EQ(respostas.Textos, QStringList({QStringLiteral("Fornecedor Deve Ser Informado !"), kProblemas}))
            << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    // Putting the supplier back is enough: the warehouses of both rows were stored before and
    // survived the refusals.
    d->e_Fornecedor->SetText(QStringLiteral("6702"));
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(d->Visible());
}

// The retention fields belong to the type's own row, so they open only after an amount was posted
// and reach the table only when that row is posted again.
TEST_F(PaineisRecebimentoTest, RetentionFieldsAreStoredWithTheTypesNextPost)
{
    Abre();
    Vai(7);
    EXPECT_TRUE(d->Panel_Recebimento_Retencao->Visible());
    EXPECT_TRUE(d->DBEdit10->ReadOnly()) << "an unstored type";
    // Stores the row for type 7; the panel's edits stop being read-only once it exists.
    Lanca(7, "150.00");
    EXPECT_FALSE(d->DBEdit10->ReadOnly());
    TQuery *tipos = d->Q_Transacao_Tipo_Baixa.get();
    tipos->Edit();
    tipos->FieldByName("NUMERO_COMPROVANTE_RETENCAO")->SetAsString(QStringLiteral("RET-6701"));
    tipos->FieldByName("DATA_PAGAMENTO")->SetAsDateTime(TDateTime::FromDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    tipos->FieldByName("NUMERO_FATURA")->SetAsString(QStringLiteral("FAT-6701"));
    // Read while the record is still in edit: the typed voucher is not in the table yet. The
    // single "-" also shows that just one type has a stored row.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT NVL(NUMERO_COMPROVANTE_RETENCAO, '-') L FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA")),
              QStringList({"-"}));
    tipos->Post();
    // The amount is checked with the new fields, since the second post must not disturb the 150.00
    // already stored.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT NUMERO_COMPROVANTE_RETENCAO || ' ' || TO_CHAR(DATA_PAGAMENTO, 'DD/MM/YYYY')"
                                    " || ' ' || NUMERO_FATURA || ' ' || TO_CHAR(VALOR, 'FM990.00') L"
                                    " FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA")),
              QStringList({"RET-6701 10/12/2026 FAT-6701 150.00"}));
}

// The memo is not tied to the current row alone: text typed for the cancellation has to reach row
// 9 even when another row is current at confirmation, and must not touch that other row's remarks.
TEST_F(PaineisRecebimentoTest, RemarksLandOnTheCancellationRowTheyWereTypedFor)
{
    Abre();
    Lanca(9, "100.00");
    Lanca(1, "50.00");
    // Puts a remark on the cash row outside the form; if the memo were written to the wrong row,
    // this text would be lost.
    Admin(QStringLiteral("UPDATE korva_fin.transacao_tipo_baixa SET observacao = 'troco conferido'"
                         " WHERE codigo_tipo_baixa = 1"));
    const QString observacoes = QStringLiteral(
        "SELECT CODIGO_TIPO_BAIXA || ' ' || NVL(OBSERVACAO, '-') L FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA ORDER BY 1");

    // Left on its row, the memo is stored at once.
    Vai(9);
    EXPECT_TRUE(d->Panel_Recebimento_Cancelamento->Visible());
    d->mmObservacao->SetText(QStringLiteral("Cancelado por acordo"));
    // Running the memo's exit while row 9 is current stores the text at once, without a post of
    // the type.
    d->mmObservacaoExit(d->mmObservacao);
    Comprometido(QStringLiteral("(SELECT observacao FROM korva_fin.transacao_tipo_baixa WHERE codigo_tipo_baixa = 9)"
                                " = 'Cancelado por acordo'"));
    // Typed again and confirmed while the cash row is current.
    d->mmObservacao->SetText(QStringLiteral("Cancelado por acordo com o cliente"));
    // The new text is still pending, as no exit was called for it, when the grid moves to the cash
    // row and the panel disappears.
    Vai(1);
    EXPECT_FALSE(d->Panel_Recebimento_Cancelamento->Visible());
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(d->Visible());
    // Row 1 keeps the remark written from outside, and row 9 has the second text, not the first
    // one already stored.
    EXPECT_EQ(Linhas(observacoes), QStringList({"1 troco conferido", "9 Cancelado por acordo com o cliente"}));

    // An emptied memo clears only its own row's remarks.
    Libera();
    Cadastro();
    Abre();
    Lanca(9, "100.00");
    Lanca(1, "50.00");
    // Both rows start with the same remark, so the result tells apart a clear that hits one row
    // from one that hits both or none.
    Admin(QStringLiteral("UPDATE korva_fin.transacao_tipo_baixa SET observacao = 'anotado'"));
    Vai(9);
    d->mmObservacao->SetText(QString());
    Vai(1);
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    // The emptied memo counts as a change and leaves a null on row 9, while row 1 keeps its
    // remark.
    EXPECT_EQ(Linhas(observacoes), QStringList({"1 anotado", "9 -"}));
}

// The confirmation is made to fail at its writes one after another. Each time the tables must be
// as before and the form still open, and a second click must then complete with all that had been
// typed.
TEST_F(PaineisRecebimentoTest, AConfirmationWithABankReceiptAndRemarksFailsWholeAtEveryWrite)
{
    korvatest::AllOrNothing c;
    c.Tables = kTabelas;
    // Shared by the steps: each fresh start records its transaction here and the operation
    // compares the form against it.
    double id = 0;
    // Rebuilds data and form for each round. 50.00 and 100.00 cover the two titles, and both the
    // remarks and the document are left unsaved, so that their writes are part of the confirmation
    // being made to fail.
    c.Fresh = [&] {
        Libera();
        Cadastro();
        Abre();
        id = d->v_id_transacao_liquidacao;
        Lanca(9, "50.00");
        d->mmObservacao->SetText(QStringLiteral("Cancelamento parcial"));
        Lanca(2, "100.00");
        Banco("DOCUMENTO")->SetAsString(QStringLiteral("DEP-6702"));
    };
    // The form reports a failure as a message and does not throw, so the message is turned into an
    // exception here. A click with no message and no error counts as success.
    c.Operation = [&] {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        if (respostas.Textos.isEmpty() && respostas.Erros.isEmpty())
            return;
        // After a failure the form must still be visible with the id it started with, or there
        // would be nothing left to try again.
        if (!d->Visible() || d->v_id_transacao_liquidacao != id)
            throw Exception(QStringLiteral("the form did not stay open with its transaction"));
        // Uses the first message shown, or the first error when no message came up.
        throw Exception(respostas.Textos.value(0, respostas.Erros.value(0)));
    };
    // Clicks again on the same form without typing anything, so the data can come only from what
    // the form kept through the failure.
    c.Retry = [&] {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        if (!respostas.Textos.isEmpty())
            throw Exception(respostas.Textos.last());
        if (d->Visible())
            throw Exception(QStringLiteral("the form stayed open after the second try"));
        // A confirmation that goes through could still have lost the pending edits; the movement's
        // document and row 9's remarks prove both were saved.
        if (Junta(Linhas(QStringLiteral("SELECT DOCUMENTO L FROM KORVA_FIN.MOVIMENTO_BANCARIO"))) != "DEP-6702" ||
            Junta(Linhas(QStringLiteral("SELECT NVL(OBSERVACAO, '-') L FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA"
                                        " WHERE CODIGO_TIPO_BAIXA = 9"))) != "Cancelamento parcial")
            throw Exception(QStringLiteral("the second try lost the receipt's document or the remarks"));
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

} // namespace
