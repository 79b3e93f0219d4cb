// The settlement detail's cheque and conversion lines on the test database:
// what a new line proposes, what is refused before it is posted, the change
// of a cheque type, the two entry forms driven as a user would (issue-date
// lock, due-date couplings, lookups, the reader on a pseudo-terminal, the
// currency's masks) and the promissory note of a line in consultation.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_Leitor_Cheque.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Cheque.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Conversao.h"
#include "settlement/tests/ContextoLiquidacaoTeste.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/PesquisaTeste.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/korvafin_exports.h"
#include "platform/db/Database.h"
#include "platform/rtl/Currency.h"
#include "platform/serial/tests/PtyPair.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using liquidacaoteste::ContextoTeste;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;
using Cheque = TF_Liquidacao_Titulo_Detalhe_Cheque;
using Conversao = TF_Liquidacao_Titulo_Detalhe_Conversao;

// Company 1 (seen by the user) and 2 (not seen). Cashier account 10 ("1001").
// Types: 3 and 4 cheques, 6 conversion, 8 promissory note. Species CH
// (the company's cheque species), CV (conversion), NP (promissory note).
// Title T1 (7101) with cost object 7101, commitment 7111 (group 'R'), agent
// 7101 and collection species 7101. Commitment 7112 is of group 'D'. A
// post-dated cheque 341/0123/0045678/000777 of company 1, and 341/0123/
// 0045678/000888 of company 2.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.titulo_receber, korva_fin.cheque_pre,
         korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario, korva_fin.conta_corrente, korva_fin.cliente,
         korva_fin.indice, korva_fis.empresa, korva.config_korva, korva.empresa_usuario, korva_rh.funcionario,
         korva_fin.agencia, korva_fin.banco, korva.clausula_in, korva_ven.parametros, korva_fin.parametros,
         korva_fin.especie_titulo, korva_ger.empenho, korva_ger.grupo_empenho, korva_ger.objeto_custo,
         korva_fin.representante, korva_fin.especie_cobranca, korva_fis.conta_contabil, korva_fis.filial,
         korva_pcp.parametro_balanca
         CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Korva Ltda'), (2, 'Korva Filial Reservada');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva.config_korva (moeda_nacional, autentica_documento_liquidacao, utiliza_caixa_financeira,
  utiliza_empresa_local, permite_alterar_data_baixa, alterar_emissao_cheque, plano_contas_unificado,
  utiliza_leitor_cheque) VALUES (1, 0, 0, 0, 1, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES (1, 'Real', 'R$', 'R$ #,##0.00');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú'), (1, 'Banco do Brasil');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 1, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa, codigo_indice) VALUES (10, 1, 341, '0123', 1, '1001', 'Caixa Matriz', 'S', 1);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, gerar_estorno_comissao) VALUES
  (3, 'Cheque Pré-Datado', 'C', 1, 0), (4, 'Cheque à Vista', 'C', 1, 0), (6, 'Conversão', 'V', 1, 0),
  (8, 'Nota Promissória', 'P', 1, 0);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (7101, 'CH', 'Cheque'), (7102, 'CV', 'Conversão'), (7103, 'NP', 'Nota Promissória');
INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (1);
INSERT INTO korva_fin.parametros (codigo_empresa, aprovacao_liq_cancel_receber, sequencial_especie_cheque,
  especie_titulo_conversao, especie_titulo_promissoria) VALUES (1, 0, 7101, 7102, 7103);
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES
  (7101, 'Receitas', 'R'), (7102, 'Despesas', 'D');
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho, ativo, tipo_empenho_financeiro) VALUES
  (7111, 'Venda de carne', 7101, 1, 1), (7112, 'Frete', 7102, 1, 1), (7113, 'Venda de couro', 7101, 1, 1);
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (7101, 'Desossa', 1), (7102, 'Abate antigo', 0);
INSERT INTO korva_fin.representante (codigo_representante, razao_social) VALUES (7101, 'Agente Oeste');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (7101, 'Carteira');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (7101, 'Açougue Central Ltda');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, usuario_criacao,
  codigo_objeto_custo, codigo_empenho, codigo_representante, id_especie_cobranca) VALUES
  (7101, 1, 1, 'T1', '2026-11-01', '2026-12-01', 1000.00, 7101, 1, 0, 'KORVA_APP', 7101, 7111, 7101, 7101);
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_banco, codigo_agencia, numero_conta,
  numero_cheque, valor) VALUES (7101, 1, 341, '0123', '0045678', '000777', 10),
  (7102, 2, 341, '0123', '0045678', '000888', 10);
SELECT setval('korva_fin.sq_transacao_liquidacao', 7100, false);
SELECT setval('korva_fin.sq_transacao_titulo_receber', 7100, false);
SELECT setval('korva_fin.sq_transacao_tipo_baixa', 7100, false);
SELECT setval('korva_fin.sq_transacao_recebimento', 7100, false);
SELECT setval('korva_fin.sq_titulo_receber', 7150, false);
)SQL";

// The driver finds a modal form by its caption and a message by its text, so these strings have to
// match what the module shows character for character, down to the odd spacing and accents. A
// changed wording in the forms means a change here.
const QString kCaptionCheque = QStringLiteral("Detalhes do Cheque");
const QString kCaptionConversao = QStringLiteral("Detalhes do Título de Conversão");
// Asked when B_Sair is clicked on a line that is still being entered. The tests answer mrNo, which
// drops the line, so the form closes and nothing is written.
const QString kDadosAlterados = QStringLiteral("Dados alterados. Deseja gravar o registro?");
const QString kValorCheque = QStringLiteral("O valor do cheque tem que ser maior que zero!");
const QString kEmitente = QStringLiteral("O emitente deve ser preenchido !");
const QString kChequeExiste = QStringLiteral(
    "Atenção! Ja existe um Cheque cadastrado para este mesmo Banco, Agência, Conta e Número Cheque! Por favor, "
    "verifique.");
// The form has two wordings for one rule, that the commitment's group must not be one of expenses.
// This one is expected while plano_contas_unificado is 0, kGrupoConta when it is 1.
const QString kGrupoEmpenho =
    QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !");
const QString kGrupoConta =
    QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !");
const QString kContaInvalida = QStringLiteral(
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
    "configurá-la no cadastro de Plano de Contas! ");
const QString kEmpresaNaoPermitida = QStringLiteral("Empresa não permitida para este usuário!");

// Takes the amount with a decimal point, as in C("1234.50"), whereas the captions and display
// texts compared in the tests use the Brazilian form, as in "1.234,50".
Currency C(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// Fixture for the cheque and conversion lines. Each test starts from kCadastro, opens the detail
// with Abre, gives a settlement type a value with Lanca and then clicks the buttons of that type's
// panel. Results are read back with SQL as well as from the form, so a test sees both what is
// shown and what is stored.
class DocumentosLiquidacaoTest : public formsbasetest::ModuleTest {
protected:
    // The base SetUp comes first because the company selection and the seed need what it prepares.
    // kOperadorCaixa is appended after kCadastro, so it runs after the TRUNCATE that opens the
    // seed. Both are read as UTF-8 because the seed holds accented names that the tests compare.
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        Admin(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa));
        contexto.titulos = {7101};
    }
    // The form goes before the base class takes its own things down, so it is still released with
    // the module set up as it was when the form was opened.
    void TearDown() override
    {
        Libera();
        ModuleTest::TearDown();
    }
    // Also used in the middle of a test to change the configuration between two openings of an
    // entry form. The tests then check that the next form follows the new setting.
    static void Admin(const QString &sql) { korvatest::AdminExec(sql); }

    // The detail shown on a new transaction of T1 on the cashier "1001".
    Detalhe *Abre(bool consulta = false, double transacao = 0)
    {
        // Opening again inside a test replaces the detail already there, so there is one detail at
        // a time.
        Libera();
        d = new Detalhe(Application);
        // The test creates the form itself, so it also has to fill the module's global pointer.
        // The context, the mode and the transaction are given before Show, because the form is
        // expected to be loaded by the time the events have been flushed.
        F_Liquidacao_Titulo_Detalhe = d.data();
        d->SetContexto(&contexto);
        d->v_consultando = consulta;
        d->v_id_transacao_liquidacao = transacao;
        d->Show();
        FormDriver::FlushEvents();
        // A new settlement gets its cashier account and currency written straight into the header,
        // with no edit's exit handler involved. Account 10 and currency 1 are the seed's rows, so
        // codes and descriptions have to agree with kCadastro. In consultation the header is left
        // as it was stored.
        if (!consulta) {
            TQuery *h = d->Q_Transacao_Liquidacao.get();
            h->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("1001"));
            h->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(10);
            h->FieldByName("INDICE_CONTA")->SetAsInteger(1);
            h->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
            h->FieldByName("DESCRICAO_INDICE")->SetAsString(QStringLiteral("Real"));
        }
        return d;
    }
    // Leaves the transaction in the database (as a confirmation would).
    void Libera()
    {
        // The id is cleared before the form is freed, and this order is what leaves the rows in
        // place. A test that needs the id later must copy it first, as the promissory note test
        // does. Since d is a QPointer, it reads null once the form is destroyed and a further call
        // does nothing.
        if (d) {
            d->v_id_transacao_liquidacao = 0;
            TComponent::Free(d.data());
        }
    }
    // Moves the current row to the type, which decides the panel shown and the type the new lines
    // belong to. ASSERT_TRUE ends only this helper when the type is missing: the failure is
    // recorded, but the calling test goes on.
    void Vai(int tipo) { ASSERT_TRUE(d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), tipo)); }
    // Gives the type its value and posts the row. The value is the ceiling the entry forms propose
    // from: 1000.00 on type 3 makes the first cheque open with 1000.00.
    void Lanca(int tipo, const char *valor)
    {
        Vai(tipo);
        TQuery *q = d->Q_Transacao_Tipo_Baixa.get();
        q->Edit();
        q->FieldByName("VALOR")->SetAsCurrency(C(valor));
        q->Post();
    }
    static QString Texto(TDataSet *linha, const char *campo)
    {
        return linha->FieldByName(QString::fromLatin1(campo))->AsString();
    }
    // Writes the field as text straight into the row, also for numeric fields. No edit is entered
    // or left, so whatever a form does on leaving an edit is not set off by this.
    static void Poe(TDataSet *linha, const char *campo, const QString &valor)
    {
        linha->FieldByName(QString::fromLatin1(campo))->SetAsString(valor);
    }
    // The stored cheques in order of entry, one text per line, joined by "|" and empty when there
    // are none. A null cost object, species or agency key shows as "-", so a lost default is
    // visible in the comparison. Conversion lines have no cheque number and are left out. The
    // value mask has room for four digits before the decimal point, so larger amounts need a wider
    // one.
    static std::string Cheques()
    {
        return Junta(Linhas(QStringLiteral(
            "SELECT CODIGO_BANCO || ' ' || CODIGO_AGENCIA || ' ' || NUMERO_CONTA || ' ' || NUMERO_CHEQUE || ' ' ||"
            " TO_CHAR(VALOR, 'FM9990.00') || ' ' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') || ' ' ||"
            " TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') || ' ' || NVL(TO_CHAR(SEQUENCIAL_ESPECIE_TITULO), '-') || ' ' ||"
            " NVL(TO_CHAR(SEQUENCIAL_AGENCIA), '-') L"
            "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO WHERE NUMERO_CHEQUE IS NOT NULL ORDER BY ID_TRANSACAO_RECEBIMENTO")));
    }
    // A cheque typed as the user would leave it, but for the value.
    static void Preenche(TDataSet *linha, const QString &banco, const QString &agencia, const QString &conta,
                         const QString &numero)
    {
        // The four fields that identify a cheque are set exactly as given, without padding:
        // "45678" stays "45678". The leading zeros in the arguments therefore matter to the tests
        // of equal cheques.
        Poe(linha, "CODIGO_BANCO", banco);
        Poe(linha, "CODIGO_AGENCIA", agencia);
        Poe(linha, "NUMERO_CONTA", conta);
        Poe(linha, "NUMERO_CHEQUE", numero);
    }

    // The QPointer turns null when the form is destroyed, which is how Libera knows whether there
    // is still a form to free.
    QPointer<Detalhe> d;
    // The form is given the address of this member, so the context has to live longer than the
    // form. TearDown frees the form before the fixture's members are destroyed. A change to
    // titulos is made before the next Abre.
    ContextoTeste contexto;
};

// Follows the balance of one cheque type through its whole life. From a value of 1000.00, a cheque
// of 600.00 and a change of 50.00 give a total of 550.00 and a next proposal of 450.00. Raising
// the cheque to 650.00 brings the total to 600.00, and deleting it leaves -50.00.
TEST_F(DocumentosLiquidacaoTest, AChequeProposesWhatRemainsAndCarriesTheSettlementsDefaults)
{
    Abre();
    // The settlement date is read from the header instead of being written as a constant, and
    // serves as the expected issue date both in the form and in the stored row.
    const QString baixa = d->Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA")->AsDateTime().ToDate().toString(
        QStringLiteral("dd/MM/yyyy"));
    Lanca(3, "1000.00");
    EXPECT_TRUE(d->Panel_Recebimento_Cheque->Visible());
    EXPECT_TRUE(d->b_novo_cheque->Enabled());

    FormDriver driver;
    // The expectation has to be registered before the button is clicked: the click opens a modal
    // form and returns only when it closes, and this callback runs in between. Done() afterwards
    // proves that the form really appeared.
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        EXPECT_EQ(m, F_Liquidacao_Titulo_Detalhe_Cheque.data());
        TDataSet *l = m->MainTable;
        EXPECT_EQ(l->State(), dsInsert);
        EXPECT_EQ(l->FieldByName("VALOR")->AsCurrency(), C("1000"));
        // The seed sets the sequence to 7100 with the called flag false, so the first line takes
        // 7100 itself. The cost object 7101 comes from title T1, and the species CH from the
        // company's sequencial_especie_cheque.
        EXPECT_EQ(Texto(l, "ID_TRANSACAO_RECEBIMENTO"), QStringLiteral("7100"));
        EXPECT_EQ(Texto(l, "CODIGO_OBJETO_CUSTO"), QStringLiteral("7101"));
        EXPECT_EQ(Texto(l, "DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Desossa"));
        EXPECT_EQ(l->FieldByName("DATA_EMISSAO")->AsDateTime().ToDate().toString(QStringLiteral("dd/MM/yyyy")), baixa);
        EXPECT_EQ(l->FieldByName("DATA_VENCIMENTO_ORIGINAL")->AsDateTime(), l->FieldByName("DATA_EMISSAO")->AsDateTime());
        EXPECT_EQ(Texto(l, "CODIGO_ESPECIE"), QStringLiteral("CH"));
        EXPECT_EQ(Texto(l, "DESCRICAO_ESPECIE"), QStringLiteral("Cheque"));
        EXPECT_EQ(m->DBText2->Caption(), QStringLiteral("Real"));
        Preenche(l, QStringLiteral("341"), QStringLiteral("0123"), QStringLiteral("45678"), QStringLiteral("000101"));
        l->FieldByName("VALOR")->SetAsCurrency(C("600"));
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_novo_cheque);
    ASSERT_TRUE(driver.Done());
    // The last two columns were not typed: 7101 is the species proposed on the new line, and 1 is
    // the key of agency 0123 of bank 341, found from the two codes. The account stays 45678, as
    // typed.
    EXPECT_EQ(Cheques(), "341 0123 45678 000101 600.00 7101 " + baixa.toStdString() + " 7101 1");
    // Saving the line must leave no transaction open on the module's database, otherwise the
    // cheque would still depend on a later commit.
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
    EXPECT_EQ(d->DBText_TotalCheque->Caption(), QStringLiteral("600,00"));

    // A change of 50,00 is stored with the type row when it is left.
    d->Q_Transacao_Tipo_Baixa->Edit();
    d->Q_Transacao_Tipo_Baixa->FieldByName("VALOR_TROCO_CHEQUE")->SetAsCurrency(C("50"));
    // The exit handler is called directly, as if the user had left the change field. It is what
    // posts the type row, so without this call the value would only be in the row being edited and
    // the query below would not find it.
    d->DBEdit7Exit(d->DBEdit7);
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT TO_CHAR(VALOR_TROCO_CHEQUE, 'FM990.00') L"
                                          "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 3"))),
              "50.00");
    EXPECT_EQ(d->DBText_TotalCheque->Caption(), QStringLiteral("550,00"));

    // The next cheque proposes 1 000 - (600 - 50); giving it up writes nothing.
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        EXPECT_EQ(m->MainTable->FieldByName("VALOR")->AsCurrency(), C("450"));
        // This expectation is added from inside the form's callback, just before the click that
        // raises the question, since the message appears while the cheque form is still open.
        driver.ExpectMessage(kDadosAlterados, mrNo);
        FormDriver::Click(m->B_Sair);
    });
    FormDriver::Click(d->b_novo_cheque);
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(d->Q_Transacao_Recebimento_Cheque->RecordCount(), 1);
    // The global pointer has to read null after the form closes, so no later code can reach a
    // cheque form that is gone.
    EXPECT_TRUE(F_Liquidacao_Titulo_Detalhe_Cheque.isNull()) << "the form is released";

    // Leaving a column of a cheque type that has cheques opens nothing; of
    // one without cheques, the new cheque.
    d->DBGrid2->OnCellClick(d->DBGrid2, d->DBGrid2->Columns(0));
    // Type 4 has a value but no cheque yet, which is the case where leaving the column opens the
    // entry form. It proposes the 200.00 of its own type, untouched by the cheques of type 3.
    Lanca(4, "200.00");
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        EXPECT_EQ(m->MainTable->FieldByName("VALOR")->AsCurrency(), C("200"));
        driver.ExpectMessage(kDadosAlterados, mrNo);
        FormDriver::Click(m->B_Sair);
    });
    d->DBGrid2->OnCellClick(d->DBGrid2, d->DBGrid2->Columns(1));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(d->DBGrid2->SelectedIndex(), 2);

    // Changing and deleting a cheque through its actions.
    Vai(3);
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        EXPECT_EQ(m->MainTable->State(), dsEdit);
        m->MainTable->FieldByName("VALOR")->SetAsCurrency(C("650"));
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_modifica_cheque);
    ASSERT_TRUE(driver.Done());
    // 650.00 less the change of 50.00. The change belongs to the type row and not to the cheque,
    // so it is still deducted after the edit, and also after the deletion below, where 0 - 50.00
    // gives -50,00.
    EXPECT_EQ(d->DBText_TotalCheque->Caption(), QStringLiteral("600,00"));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(d->b_exclui_cheque);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Cheques(), "");
    EXPECT_EQ(d->DBText_TotalCheque->Caption(), QStringLiteral("-50,00"));
    driver.ExpectNoErrors();
}

// Each case breaks a single rule, so the message expected can only come from that rule. After the
// refusal the form must still be open in insert state with the values untouched, and nothing may
// be stored. A last cheque then passes all the rules.
TEST_F(DocumentosLiquidacaoTest, AChequeIsRefusedBeforeItIsPostedAndTheFormKeepsWhatWasTyped)
{
    struct Caso {
        const char *rotulo;
        const char *valor;
        QString banco, agencia, conta, numero;
        // When true, the company's line of business is set to ESCO for the case, which makes the
        // issuer mandatory.
        bool esco;
        QString mensagem;
    };
    // The seed holds cheque 341/0123/0045678/000777 for company 1. Typed as 0341/123/45678/777 it
    // must still count as the same cheque, so leading zeros don't distinguish bank, agency,
    // account or number. The cases for value and issuer use number 000101, which is not in the
    // seed.
    const Caso casos[] = {
        {"zero", "0", "341", "0123", "45678", "000101", false, kValorCheque},
        {"negative", "-1", "341", "0123", "45678", "000101", false, kValorCheque},
        {"ESCO without issuer", "10", "341", "0123", "45678", "000101", true, kEmitente},
        {"same cheque, other zeros", "10", "0341", "123", "45678", "777", false, kChequeExiste},
        {"same cheque as typed", "10", "341", "0123", "0045678", "000777", false, kChequeExiste},
    };
    Abre();
    Lanca(3, "100.00");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // Set in each case, also back to NULL, because the change stays in the database and would
        // otherwise carry the issuer rule into the next case.
        Admin(QStringLiteral("UPDATE korva_fis.empresa SET ramo_atividade = %1 WHERE codigo_empresa = 1")
                  .arg(c.esco ? QStringLiteral("'ESCO'") : QStringLiteral("NULL")));
        FormDriver driver;
        driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
            auto *m = static_cast<Cheque *>(f);
            TDataSet *l = m->MainTable;
            Preenche(l, c.banco, c.agencia, c.conta, c.numero);
            l->FieldByName("VALOR")->SetAsCurrency(C(c.valor));
            driver.ExpectMessage(c.mensagem);
            FormDriver::Click(m->B_Grava);
            EXPECT_TRUE(m->Visible());
            EXPECT_EQ(l->State(), dsInsert);
            // The refusal must not rewrite what was typed: "777" has to stay "777" even though it
            // was compared with 000777.
            EXPECT_EQ(Texto(l, "NUMERO_CHEQUE"), c.numero);
            EXPECT_EQ(l->FieldByName("VALOR")->AsCurrency(), C(c.valor));
            driver.ExpectMessage(kDadosAlterados, mrNo);
            FormDriver::Click(m->B_Sair);
        });
        FormDriver::Click(d->b_novo_cheque);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Cheques(), "");
    }
    // Another company's cheque, or an issuer given, passes.
    FormDriver driver;
    // Number 000888 exists in the seed with the same bank, agency and account, but for company 2,
    // so the duplicate rule doesn't apply to company 1. VALOR is not set here: none of the refused
    // cheques was stored, so the line keeps the proposal from the type's 100.00, which is above
    // zero.
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        Preenche(m->MainTable, QStringLiteral("341"), QStringLiteral("0123"), QStringLiteral("0045678"),
                 QStringLiteral("000888"));
        Poe(m->MainTable, "CODIGO_CLIENTE_EMITENTE", QStringLiteral("7101"));
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_novo_cheque);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(QStringLiteral("SELECT NUMERO_CHEQUE || ' ' || CODIGO_CLIENTE_EMITENTE L"
                                    "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO")),
              QStringList({"000888 7101"}));
}

// Types 6 and 8 share the conversion form and differ in the species they propose. Beyond that,
// both take a fresh title key and copy the data of the settled title T1.
TEST_F(DocumentosLiquidacaoTest, AConversionTitleTakesANewTitleKeyAndTheSettledTitlesData)
{
    struct Caso {
        int tipo;
        const char *especie;
        const char *chave;
    };
    // The keys follow from the sequence of titles, set to give 7150 first, so the order of the
    // cases matters. The species come from the company's parameters: 7102 is CV for the
    // conversion, 7103 is NP for the promissory note.
    const Caso casos[] = {{6, "CV", "7150"}, {8, "NP", "7151"}};
    Abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        Lanca(c.tipo, "300.00");
        EXPECT_TRUE(d->Panel_Recebimento_Conversao->Visible());
        EXPECT_FALSE(d->B_Imprime->Enabled());
        FormDriver driver;
        driver.ExpectModal(kCaptionConversao, [&](TForm *f) {
            auto *m = static_cast<Conversao *>(f);
            TDataSet *l = m->MainTable;
            // Collected into one list so that a failure shows all the proposals at once. The title
            // number equals the new key; the commitment 7111, agent 7101 and collection species
            // 7101 are those of T1.
            const QStringList valores = {
                Texto(l, "SEQUENCIAL_TITULO_RECEBER"), Texto(l, "NUMERO_TITULO"), Texto(l, "ORIGEM"),
                Texto(l, "NUMERO_TITULO_BANCO"), Texto(l, "CODIGO_ESPECIE"), Texto(l, "CODIGO_EMPRESA"),
                Texto(l, "CODIGO_EMPRESA_LOCAL"), Texto(l, "CODIGO_EMPRESA_ORIGEM"), Texto(l, "CODIGO_INDICE"),
                Texto(l, "CODIGO_EMPENHO"), Texto(l, "CODIGO_REPRESENTANTE"), Texto(l, "ID_ESPECIE_COBRANCA"),
                Texto(l, "MULTA"), Texto(l, "DESPESAS")};
            EXPECT_EQ(valores, (QStringList{c.chave, c.chave, "D", ".", c.especie, "1", "1", "1", "1", "7111", "7101",
                                            "7101", "0", "0"}));
            EXPECT_EQ(l->FieldByName("VALOR")->AsCurrency(), C("300"));
            EXPECT_EQ(l->FieldByName("DATA_EMISSAO")->AsDateTime(),
                      d->Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA")->AsDateTime());
            // Both due dates are written into the row, so this test doesn't depend on the form's
            // coupling between the two edits, which has a test of its own.
            l->FieldByName("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(TDateTime::FromDate(QDate(2027, 1, 15)));
            l->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(TDateTime::FromDate(QDate(2027, 1, 15)));
            FormDriver::Click(m->B_Grava);
        });
        FormDriver::Click(d->b_novo_conversao);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Junta(Linhas(QStringLiteral(
                  "SELECT R.SEQUENCIAL_TITULO_RECEBER || ' ' || R.NUMERO_TITULO || ' ' || E.CODIGO_ESPECIE || ' ' ||"
                  " R.CODIGO_EMPRESA || ' ' || R.ORIGEM || ' ' || R.NUMERO_TITULO_BANCO || ' ' ||"
                  " TO_CHAR(R.VALOR, 'FM990.00') L"
                  "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO R"
                  "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = R.SEQUENCIAL_ESPECIE_TITULO"
                  " ORDER BY 1"))),
              "7150 7150 CV 1 D . 300.00|7151 7151 NP 1 D . 300.00");
}

// Runs the refusals first and the accepted title last. The order matters, because the stored rows
// are compared after each case and have to be empty until the last one saves.
TEST_F(DocumentosLiquidacaoTest, AConversionTitleIsRefusedByItsCommitmentLedgerAccountAndCompanies)
{
    struct Caso {
        const char *rotulo;
        int unificado;
        const char *empenho;
        const char *local;
        QString mensagem;  // empty: saved
    };
    // Commitment 7112 is in the expense group, so it fails under both settings, with a different
    // message. Commitment 7113 has a good group, but its ledger account belongs to company 2 and
    // fails once the chart is unified. Company 2 is not among the user's companies. Commitment
    // 7111 has the right group and an account of company 1.
    const Caso casos[] = {
        {"group of expenses", 0, "7112", "1", kGrupoEmpenho},
        {"group of expenses, unified chart", 1, "7112", "1", kGrupoConta},
        {"no ledger account of the company", 1, "7113", "1", kContaInvalida},
        {"a hidden local company typed", 0, "7111", "2", kEmpresaNaoPermitida},
        {"a leaf account of the company", 1, "7111", "1", QString()},
    };
    Admin(QStringLiteral("INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
                         " ativo) VALUES (7111, 1, 7111, 'Venda de carne', 1), (7113, 2, 7113, 'Couro', 1)"));
    Abre();
    Lanca(6, "300.00");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // Changed while the detail stays open. The check of plano_contas_unificado in the callback
        // makes sure that the entry form read the new setting; otherwise a case could run under
        // the rule of the one before.
        Admin(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = %1").arg(c.unificado));
        FormDriver driver;
        driver.ExpectModal(kCaptionConversao, [&](TForm *f) {
            auto *m = static_cast<Conversao *>(f);
            EXPECT_EQ(m->plano_contas_unificado, c.unificado);
            TDataSet *l = m->MainTable;
            Poe(l, "CODIGO_EMPENHO", QString::fromLatin1(c.empenho));
            Poe(l, "CODIGO_EMPRESA_LOCAL", QString::fromLatin1(c.local));
            // The accepted case ends here: the save closes the form, so none of the checks for a
            // refusal apply.
            if (c.mensagem.isEmpty()) {
                FormDriver::Click(m->B_Grava);
                return;
            }
            driver.ExpectMessage(c.mensagem);
            FormDriver::Click(m->B_Grava);
            EXPECT_TRUE(m->Visible());
            EXPECT_EQ(Texto(l, "CODIGO_EMPENHO"), QString::fromLatin1(c.empenho));
            driver.ExpectMessage(kDadosAlterados, mrNo);
            FormDriver::Click(m->B_Sair);
        });
        FormDriver::Click(d->b_novo_conversao);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT CODIGO_EMPENHO || ' ' || CODIGO_EMPRESA_LOCAL L"
                                              "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO"))),
                  c.mensagem.isEmpty() ? "7111 1" : "");
    }
}

// One cheque is entered with the issue date locked and one with it free, and the other couplings
// of the form are checked in both passes. The second cheque is then changed, to show that the due
// date follows the original one only while a cheque is new.
TEST_F(DocumentosLiquidacaoTest, TheChequeFormLocksTheIssueDateCouplesTheDueDateAndLooksUpTheBank)
{
    Abre();
    Lanca(3, "100.00");
    for (const int alterar : {0, 1}) {
        SCOPED_TRACE(alterar);
        Admin(QStringLiteral("UPDATE korva.config_korva SET alterar_emissao_cheque = %1").arg(alterar));
        FormDriver driver;
        driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
            auto *m = static_cast<Cheque *>(f);
            EXPECT_EQ(m->AdrockDBDateTimeEdit1->ReadOnly(), alterar == 0);
            EXPECT_EQ(m->AdrockDBDateTimeEdit1->Color(), alterar == 0 ? clMenu : clWindow);
            // A new cheque's due date follows the original due date.
            FormDriver::Type(m->DBDateEdit1, QStringLiteral("20/01/2027"));
            // Typing alone is not enough. Moving the focus away makes the form take the typed text
            // and run what it does on leaving the edit, here copying the date into the due date.
            // The same pattern is used for the bank and the cost object.
            FormDriver::Focus(m->DBDateEdit2);
            EXPECT_EQ(m->MainTable->FieldByName("DATA_VENCIMENTO")->AsDateTime().ToDate(), QDate(2027, 1, 20));
            // A typed bank shows its name; an unknown one empties it.
            FormDriver::Type(m->DBEdit1, QStringLiteral("1"));
            FormDriver::Focus(m->DBEdit7);
            EXPECT_EQ(Texto(m->MainTable, "NOME_BANCO"), QStringLiteral("Banco do Brasil"));
            FormDriver::Type(m->DBEdit1, QStringLiteral("999"));
            FormDriver::Focus(m->DBEdit7);
            EXPECT_TRUE(m->MainTable->FieldByName("NOME_BANCO")->IsNull());
            // The cost-object lookup offers the active ones only; a typed
            // inactive one is taken with its name.
            EXPECT_EQ(liquidacaoteste::Oferecidas([&] { m->b_objeto_custo->Click(); }, 0, QString()),
                      QStringList({"7101"}));
            FormDriver::Type(m->DBEdit8, QStringLiteral("7102"));
            FormDriver::Focus(m->DBEdit7);
            // Object 7102 is inactive in the seed, which is why the lookup above offers 7101
            // alone, yet typing its code still brings its name.
            EXPECT_EQ(Texto(m->MainTable, "DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Abate antigo"));
            // The number differs in each pass, 100 and then 101, so the two stored cheques are not
            // the same one. At 50.00 each they fill the type's 100.00 exactly.
            Preenche(m->MainTable, QStringLiteral("341"), QStringLiteral("0123"), QStringLiteral("1"),
                     QString::number(100 + alterar));
            m->MainTable->FieldByName("VALOR")->SetAsCurrency(C("50"));
            FormDriver::Click(m->B_Grava);
        });
        FormDriver::Click(d->b_novo_cheque);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    // Changing an existing cheque leaves its due date alone.
    FormDriver driver;
    // The second cheque is still the current line, so it is the one changed. Its original due date
    // moves to 25/02/2027 while the due date stays at 20/01/2027, and the first cheque keeps both
    // dates.
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        FormDriver::Type(m->DBDateEdit1, QStringLiteral("25/02/2027"));
        FormDriver::Focus(m->DBDateEdit2);
        EXPECT_EQ(m->MainTable->FieldByName("DATA_VENCIMENTO")->AsDateTime().ToDate(), QDate(2027, 1, 20));
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_modifica_cheque);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Junta(Linhas(QStringLiteral(
                  "SELECT TO_CHAR(DATA_VENCIMENTO_ORIGINAL, 'DD/MM/YYYY') || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') L"
                  "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO ORDER BY ID_TRANSACAO_RECEBIMENTO"))),
              "20/01/2027 20/01/2027|25/02/2027 20/01/2027");
}

// Plays the cheque reader through a pseudo-terminal: the module opens one end as its serial port
// and the test writes a reading into the other. The configuration file, the environment and the
// station's row all have to be in place before the cheque form opens.
TEST_F(DocumentosLiquidacaoTest, TheChequeReaderOfTheFormFillsTheChequeAndF3StillLooksUpTheBank)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ini = pasta.filePath(QStringLiteral("korvafin.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Leitor]\nIntervaloSilencio=1000\n");
    }
    qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
    // The station is given in lower case here and stored as CAIXA07 in the row below. The reader
    // still has to be found, so the comparison must not depend on case.
    qputenv("ClientName", "caixa07");
    korvatest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Admin(QStringLiteral("UPDATE korva.config_korva SET utiliza_leitor_cheque = 1;"
                         "INSERT INTO korva_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor,"
                         " bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,"
                         " controle_fluxo_leitor) VALUES (1, 'CAIXA07', 'S', '%1', 2400, 7, 1, 'Nenhum', 'Nenhum')")
              .arg(pty.SlavePath()));
    Abre();
    Lanca(3, "100.00");
    FormDriver driver;
    driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
        auto *m = static_cast<Cheque *>(f);
        ASSERT_TRUE(m->Leitor->ComPort->Connected());
        // With a reader in use the bank can't be typed and its lookup button is disabled, which
        // leaves F3 as the manual way that is tested further down.
        EXPECT_TRUE(m->DBEdit1->ReadOnly());
        EXPECT_FALSE(m->b_banco->Enabled());
        int pacotes = 0;
        // The form's own handler is kept and called from the wrapper, so the reading is still
        // processed and the test only counts it. The wrapper refers to locals of this callback, so
        // the packet has to arrive before the callback ends.
        auto entrega = m->Leitor->ComDataPacket1->OnPacket;
        m->Leitor->ComDataPacket1->OnPacket = [&](TObject *s, const QString &p) {
            ++pacotes;
            entrega(s, p);
        };
        // The reading is framed by the bytes 02 and 03. The first group gives bank 341 and agency
        // 0123, the second gives number 000123 after its first three digits, and the third gives
        // account 4567890 after its first four. The stored bar code is the three groups joined
        // without the separators.
        ASSERT_TRUE(pty.Write("\x02<34101235<0180001235>300045678901:\x03"));
        // The bytes travel through the terminal and arrive later, so the fields may be checked
        // only after the packet has been delivered, with up to three seconds allowed.
        ASSERT_TRUE(korvatest::WaitUntil([&] { return pacotes == 1; }, 3000));
        EXPECT_EQ((QStringList{Texto(m->MainTable, "CODIGO_BANCO"), Texto(m->MainTable, "CODIGO_AGENCIA"),
                               Texto(m->MainTable, "NUMERO_CHEQUE"), Texto(m->MainTable, "NUMERO_CONTA"),
                               Texto(m->MainTable, "NOME_BANCO")}),
                  (QStringList{"341", "0123", "000123", "4567890", "Itaú"}));

        // F3 in the locked bank edit still opens the bank lookup.
        EXPECT_EQ(liquidacaoteste::Oferecidas(
                      [&] { FormDriver::PressKey(m->DBEdit1, Qt::Key_F3); }, 1, QStringLiteral("1")),
                  QStringList({"1", "341"}));
        EXPECT_EQ(Texto(m->MainTable, "CODIGO_BANCO"), QStringLiteral("1"));
        EXPECT_EQ(Texto(m->MainTable, "NOME_BANCO"), QStringLiteral("Banco do Brasil"));
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_novo_cheque);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The bank chosen with F3 replaces only the bank code. The account and the bar code are still
    // those of the reading, so the bar code begins with 341 although the bank is now 1.
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT CODIGO_BANCO || ' ' || NUMERO_CONTA || ' ' || CODIGO_BARRA L"
                                          "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO"))),
              "1 4567890 341012350180001235300045678901");
    // Environment variables belong to the whole process, and the file this one names disappears
    // with the temporary folder.
    qunsetenv("KORVAFIN_CONFIG");
}

TEST_F(DocumentosLiquidacaoTest, TheConversionFormCouplesItsDatesAndShowsTheCurrencysMask)
{
    // The chart is unified here, so the form works with ledger accounts instead of commitments.
    // Both accounts are active, but only 7111 belongs to company 1, which is what the lookup below
    // has to tell apart.
    Admin(QStringLiteral("INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
                         " ativo) VALUES (7111, 1, 7111, 'Venda de carne', 1), (7113, 2, 7113, 'Couro', 1);"
                         "UPDATE korva.config_korva SET plano_contas_unificado = 1"));
    Abre();
    Lanca(6, "1234.50");
    FormDriver driver;
    driver.ExpectModal(kCaptionConversao, [&](TForm *f) {
        auto *m = static_cast<Conversao *>(f);
        TDataSet *l = m->MainTable;
        EXPECT_EQ(m->Label4->Caption(), QStringLiteral("Conta Contábil"));
        EXPECT_TRUE(m->DBEdit13->ReadOnly());
        EXPECT_EQ(m->DBEdit13->Color(), clMenu);
        EXPECT_FALSE(m->b_indice->Enabled());
        EXPECT_EQ(Texto(l, "DESCRICAO_INDICE"), QStringLiteral("Real"));
        // The mask comes from the mascara column of currency 1. It is written with a comma for
        // thousands and a point for decimals, yet 1234.50 is displayed as R$ 1.234,50.
        for (const char *campo : {"VALOR", "MULTA", "DESPESAS"})
            EXPECT_EQ(l->FieldByName(campo)->DisplayFormat, QStringLiteral("R$ #,##0.00")) << campo;
        EXPECT_EQ(l->FieldByName("VALOR")->DisplayText(), QStringLiteral("R$ 1.234,50"));
        // The leaf accounts of the company only (7113 is another company's).
        EXPECT_EQ(liquidacaoteste::Oferecidas([&] { m->b_empenho->Click(); }, 1, QString()), QStringList({"7111"}));
        // The hidden company is not offered.
        EXPECT_EQ(liquidacaoteste::Oferecidas([&] { m->b_empresa->Click(); }, 1, QString()), QStringList({"1"}));

        FormDriver::Type(m->AdrockDBDateTimeEdit2, QStringLiteral("15/01/2027"));
        // On a new title, entering the due date after the original date was typed copies the date,
        // disables the edit and passes the focus on, so the user skips a field that is already
        // settled.
        FormDriver::Focus(m->AdrockDBDateTimeEdit3);
        EXPECT_EQ(l->FieldByName("DATA_VENCIMENTO")->AsDateTime().ToDate(), QDate(2027, 1, 15));
        EXPECT_FALSE(m->AdrockDBDateTimeEdit3->Enabled());
        EXPECT_EQ(m->ActiveControl(), m->DBEdit13);

        // A discount date exists only with a discount.
        l->FieldByName("DATA_DESCONTO")->SetAsDateTime(TDateTime::FromDate(QDate(2027, 1, 10)));
        FormDriver::Focus(m->DBEdit7);
        EXPECT_TRUE(m->DBDateEdit4->Enabled());
        // The discount is still empty, so entering its date clears the 10/01/2027 set above,
        // disables the edit and sends the focus to the next one.
        FormDriver::Focus(m->DBDateEdit4);
        EXPECT_TRUE(l->FieldByName("DATA_DESCONTO")->IsNull());
        EXPECT_EQ(m->ActiveControl(), m->DBEdit9);
        EXPECT_FALSE(m->DBDateEdit4->Enabled());
        // The date edit is disabled at this point, so the focus goes back to the earlier edit
        // first. With a discount of 2 in the row, the date can be entered again and keeps the
        // focus.
        FormDriver::Focus(m->DBEdit7);
        l->FieldByName("DESCONTO")->SetAsCurrency(C("2"));
        FormDriver::Focus(m->DBDateEdit4);
        EXPECT_EQ(m->ActiveControl(), m->DBDateEdit4);
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_novo_conversao);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();

    // A title being changed keeps its due date free.
    driver.ExpectModal(kCaptionConversao, [&](TForm *f) {
        // The first save left 15/01/2027 in both dates. When the title is changed, only the
        // original date moves to 20/01/2027; the due date keeps its value and can still be edited.
        auto *m = static_cast<Conversao *>(f);
        FormDriver::Type(m->AdrockDBDateTimeEdit2, QStringLiteral("20/01/2027"));
        FormDriver::Focus(m->AdrockDBDateTimeEdit3);
        EXPECT_TRUE(m->AdrockDBDateTimeEdit3->Enabled());
        EXPECT_EQ(m->MainTable->FieldByName("DATA_VENCIMENTO")->AsDateTime().ToDate(), QDate(2027, 1, 15));
        FormDriver::Click(m->B_Grava);
    });
    FormDriver::Click(d->b_modifica_conversao);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(DocumentosLiquidacaoTest, ThePromissoryNoteIsPrintedInConsultationForTheCurrentLine)
{
    Abre();
    // Copied now because Libera clears the form's id before freeing it. The consultation below
    // needs it to open the same transaction.
    const double transacao = d->v_id_transacao_liquidacao;
    Lanca(8, "300.00");
    FormDriver driver;
    driver.ExpectModal(kCaptionConversao, [&](TForm *f) { FormDriver::Click(static_cast<Conversao *>(f)->B_Grava); });
    FormDriver::Click(d->b_novo_conversao);
    ASSERT_TRUE(driver.Done());
    EXPECT_FALSE(d->B_Imprime->Enabled()) << "entry mode";
    Libera();

    std::vector<double> impressas;
    // The preview is a replaceable function, so the test puts in one that only records the line it
    // is called with. The original is kept and put back before the end, since the replacement
    // refers to a local vector that doesn't outlive the test.
    const auto anterior = VisualizaNotaPromissoriaLinha;
    VisualizaNotaPromissoriaLinha = [&](double id) { impressas.push_back(id); };
    Abre(true, transacao);
    Vai(8);
    EXPECT_TRUE(d->Panel_Recebimento_Conversao->Visible());
    EXPECT_TRUE(d->B_Imprime->Enabled());
    EXPECT_FALSE(d->b_novo_conversao->Enabled());
    FormDriver::Click(d->B_Imprime);
    // The key passed on is that of the line, 7100, the first value of the receipt sequence, and
    // not the key 7150 of the new title.
    EXPECT_EQ(impressas, std::vector<double>({7100}));
    VisualizaNotaPromissoriaLinha = anterior;
    driver.ExpectNoErrors();
    d->Close();
}

// On the demo database: the settlement being built for 5002-01 shows its
// cheque and its conversion title, and a new cheque for 5001-01 proposes the
// whole cheque type and is stored.
TEST_F(DocumentosLiquidacaoTest, OnTheDemoSettlementTheLinesShowAndANewChequeIsStored)
{
    // Declared before the session, so it is destroyed after it: the connection is closed by the
    // time the database goes.
    const receivertest::TBancoDemo banco(QStringLiteral("_liquidacao_documentos_demo"));
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    formsbasetest::HostExec(*demo, QStringLiteral("SELECT set_config('korva.empresa', '1', false)"));
    {
        // Opened in consultation, so the header is not filled in and both lines are read as the
        // demo stored them: the cheque under type 503, the conversion title under type 7191.
        Abre(true, 7191);
        ASSERT_TRUE(d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), 503));
        EXPECT_TRUE(d->Panel_Recebimento_Cheque->Visible());
        TQuery *cheques = d->Q_Transacao_Recebimento_Cheque.get();
        EXPECT_EQ((QStringList{cheques->FieldByName("CODIGO_BANCO")->AsString(), cheques->FieldByName("NOME_BANCO")->AsString(),
                               cheques->FieldByName("NUMERO_CHEQUE")->AsString(),
                               cheques->FieldByName("VALOR")->DisplayText(),
                               cheques->FieldByName("CODIGO_ESPECIE")->AsString()}),
                  (QStringList{"237", "Banco Bradesco S.A.", "007191", "1.200,40", "CH"}));
        EXPECT_EQ(d->DBText_TotalCheque->Caption(), QStringLiteral("1.200,40"));
        ASSERT_TRUE(d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), 7191));
        TQuery *titulos = d->Q_Transacao_Recebimento_Conversao.get();
        EXPECT_EQ((QStringList{titulos->FieldByName("NUMERO_TITULO")->AsString(),
                               titulos->FieldByName("CODIGO_ESPECIE")->AsString(),
                               titulos->FieldByName("DESCRICAO_EMPENHO")->AsString(),
                               titulos->FieldByName("VALOR")->DisplayText()}),
                  (QStringList{"7195", "CV", "Venda de Produtos - Mercado Interno", "2.000,00"}));
        EXPECT_TRUE(d->B_Imprime->Enabled());
        EXPECT_FALSE(d->b_novo_conversao->Enabled());
        d->Close();
        // The consulted form is released before the context changes, because the next Abre has to
        // start a new settlement with title 5001.
        Libera();

        contexto.titulos = {5001};
        Abre();
        Lanca(503, "1520.00");
        FormDriver driver;
        driver.ExpectModal(kCaptionCheque, [&](TForm *f) {
            auto *m = static_cast<Cheque *>(f);
            // The type has no cheque yet, so the proposal is its whole value of 1520.00.
            EXPECT_EQ(m->MainTable->FieldByName("VALOR")->AsCurrency(), C("1520"));
            EXPECT_EQ(Texto(m->MainTable, "CODIGO_ESPECIE"), QStringLiteral("CH"));
            Preenche(m->MainTable, QStringLiteral("237"), QStringLiteral("1234"), QStringLiteral("98765"),
                     QStringLiteral("000501"));
            FormDriver::Click(m->B_Grava);
        });
        FormDriver::Click(d->b_novo_cheque);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // Read through the demo database's own helper instead of the module's connection, so the
        // cheque has to be committed to be found.
        EXPECT_EQ(banco.Valor("SELECT string_agg(numero_cheque || ' ' || to_char(valor, 'FM99990.00'), ',')"
                              "  FROM korva_fin.transacao_recebimento WHERE numero_cheque = '000501'"),
                  QStringLiteral("000501 1520.00"));
        // The form is freed while the module is still bound to the demo. Only then is the module
        // bound back to the host session, which must happen before the function returns and
        // destroys the demo session and its database.
        Libera();
    }
    korvafin::DBSync(nullptr, host.get(), nullptr);
}

} // namespace
