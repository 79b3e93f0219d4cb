// The receipts of a confirmed settlement on the test database, read back
// from the PDF of the preview's report: layout A per customer with its
// titles and cheques, layout B in two copies per customer and title remark,
// the payee chosen, and a cancelled choice printing nothing.

#include "settlement/U_Liquidacao_Titulo_Recibo.h"
#include "settlement/U_LiquidacaoTitulo_ImprimeRecibo.h"
#include "settlement/tests/DocumentosLiquidacaoTeste.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/U_Preview.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "settlement/U_RRelatorioNotaPromissoria.h"
#include "frame/U_KORVA_SQL.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using documentosteste::EmOrdem;
using korvatest::FormDriver;

// Settlement 6970 of 10/06/2025 settled A-1 (cash, 5,00 added; invoice 123
// and order 456), A-2 (cheque 000123, 10,00 off; two invoices) of customer
// 6951 and B-1 of customer 6952 (150,00 by bank; its conversion receipt is
// left out). Remarks: A-1 "Pagamento parcial", B-1 "Entrega 2".
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.titulo_receber,
         korva_fin.recebimento_titulo, korva_fin.recebimento_fatura, korva_fin.recebimento_titulo_cheque,
         korva_fin.link_recebimento_cheque, korva_fin.cheque_pre, korva_fin.relacionamento_titulo_receber,
         korva_mat.nota_saida, korva_ven.pedido, korva_fin.tipo_baixa, korva_fin.cliente, korva_fin.banco,
         korva_fis.empresa, korva.empresa_usuario, korva.config_korva CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj, inscricao_estadual, endereco, numero, cidade, uf,
  cep, fone, fax) VALUES
  (1, 'Frigorífico Korva Ltda', '12345678000195', '254000111', 'Rua das Carnes', '66', 'Chapecó', 'SC',
   '89800-000', '(49) 3322-1000', '(49) 3322-1100');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva.config_korva (moeda_nacional, imprime_recibo_receber) VALUES (1, 1);
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES
  (1, 'A Vista', 'D', 1), (2, 'Banco', 'B', 1), (3, 'Cheque Pré-Datado', 'C', 1), (4, 'Conversão', 'V', 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES
  (6951, 'Açougue Central Ltda'), (6952, 'Mercado Bom Preço');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, data_emissao,
  data_vencimento, valor, codigo_cliente, observacao) VALUES
  (6961, 1, 'A-1', '2025-05-02', '2025-06-01', 100.00, 6951, 'Pagamento parcial'),
  (6962, 1, 'A-2', '2025-05-03', '2025-06-02', 200.00, 6951, NULL),
  (6963, 1, 'B-1', '2025-05-04', '2025-06-03', 450.00, 6952, 'Entrega 2');
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida) VALUES
  (6991, 1, 123), (6992, 1, 124);
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido) VALUES (6993, 456);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida) VALUES (6991, 6961, 6993, 6991), (6992, 6962, NULL, 6991),
  (6993, 6962, NULL, 6992);
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, data_baixa, codigo_empresa, situacao)
  VALUES (6970, 'KORVA_APP', '2025-06-10 09:30', '2025-06-10', 1, 'L');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber) VALUES (6971, 6970, 6961), (6972, 6970, 6962), (6973, 6970, 6963);
INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber, codigo_tipo_baixa,
  data, valor, acrescimo1, valor_liquido) VALUES
  (6975, 6961, 1, '2025-06-10 09:30', 100.00, 5.00, 105.00),
  (6976, 6963, 4, '2025-06-10 09:30', 300.00, NULL, 300.00);
INSERT INTO korva_fin.recebimento_titulo_cheque (id_recebimento_titulo_cheque, sequencial_titulo_receber,
  codigo_tipo_baixa, data, valor, desconto1, valor_liquido) VALUES (6977, 6962, 3, '2025-06-10', 200.00, 10.00, 190.00);
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_cliente, codigo_banco, codigo_agencia,
  numero_cheque, vencimento, valor) VALUES (6981, 1, 6951, 341, '0123', '000123', '2025-07-10', 190.00);
INSERT INTO korva_fin.link_recebimento_cheque (id_recebimento_titulo_cheque, sequencial_cheque_pre) VALUES (6977, 6981);
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, codigo_tipo_baixa, data,
  valor, valor_liquido) VALUES (6978, 6963, 2, '2025-06-10', 150.00, 150.00);
)SQL";

// Caption by which the form driver recognises the payee choice, used both by Oferece and by the
// demo test.
const QString kEscolha = QStringLiteral("Imprimir o Recibo em nome do...");
// Filler expected after an amount in words. The leading space belongs to it, so tests append it
// straight to the last word, as in "cento e cinquenta reais" + kAsteriscos.
const QString kAsteriscos = QStringLiteral(" ************************");

// Fixture shared by the receipt tests. A test sets the layout, calls Oferece with a payee choice,
// then checks the returned PDF text, paginas and the datasets still held by recibo.
class ReciboTest : public formsbasetest::ModuleTest {
protected:
    // The seed truncates its tables before filling them, so a test may change or delete rows
    // without affecting the next one. The receipt object is created last, once the company is
    // selected and the rows are there.
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        korvatest::AdminExec(QString::fromUtf8(kCadastro));
        // A fatal failure here leaves SetUp before recibo is created. The test body is then
        // skipped, but TearDown still runs and finds the null pointer the field starts with.
        ASSERT_TRUE(pasta.isValid());
        recibo = new TLiquidacaoTituloRecibo(Application);
    }
    void TearDown() override
    {
        // Freed before the base class tears down what ModuleTest::SetUp prepared, in the reverse
        // order of creation.
        TComponent::Free(recibo);
        ModuleTest::TearDown();
    }
    // Sets the receipt layout in the configuration; a null pointer stores SQL NULL instead of a
    // text. It is an UPDATE without a condition, so it needs the seeded configuration row: once
    // that row is deleted, it changes nothing. The text goes between quotes as it is, so callers
    // pass plain literals.
    static void Layout(const char *layout)
    {
        korvatest::AdminExec(layout ? QStringLiteral("UPDATE korva.config_korva SET layout_recibo = '%1'").arg(QString::fromLatin1(layout))
                                    : QStringLiteral("UPDATE korva.config_korva SET layout_recibo = NULL"));
    }
    // Runs the offer; the payee choice answered by Escolhe (null: Cancela),
    // the preview's report written to a PDF whose text is returned.
    QString Oferece(const std::function<void(TF_LiquidacaoTitulo_ImprimeRecibo *)> &Escolhe, const QString &nome)
    {
        // Filled by the preview handler while the offer runs. After a cancelled choice that
        // handler is not registered and the returned text stays empty.
        QString texto;
        FormDriver driver;
        // Both dialogs are announced before OfereceRecibo is called, because they open and close
        // inside that call. The handlers capture locals by reference, which is fine only because
        // the call ends before Oferece returns.
        driver.ExpectModal(kEscolha, [&](TForm *f) {
            auto *escolha = static_cast<TF_LiquidacaoTitulo_ImprimeRecibo *>(f);
            // An empty std::function tests false, so passing nullptr for Escolhe selects the
            // cancel path.
            if (!Escolhe) {
                FormDriver::Click(escolha->B_Cancela);
                return;
            }
            // The callback only changes the state of the form. The click on B_OK follows it here,
            // so a callback must not confirm or close the form itself.
            Escolhe(escolha);
            FormDriver::Click(escolha->B_OK);
        });
        // The preview is announced only when a payee is confirmed. After a cancel the choice is
        // the one dialog expected, and Done is checked against that.
        if (Escolhe)
            driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *preview) {
                TppReport *r = static_cast<TppReport *>(static_cast<TF_Preview *>(preview)->ppViewer1->Report());
                ASSERT_NE(r, nullptr);
                const QString pdf = pasta.filePath(nome + QStringLiteral(".pdf"));
                // Redirects the previewed report to a file: device and file name must be set
                // before Print, and the print dialog is turned off so that no further window waits
                // for an answer.
                r->DeviceType = dtPDF;
                r->TextFileName = pdf;
                r->ShowPrintDialog = false;
                r->Print();
                // Text and page count are taken inside the handler, after Print and while the
                // preview is still open, because the checks below expect the preview to be gone
                // once OfereceRecibo returns.
                texto = documentosteste::TextoPdf(pdf);
                paginas = r->PageCount();
                documentosteste::GuardaCopia(pdf, nome + QStringLiteral(".pdf"));
                // Ends the preview's modal loop, which lets OfereceRecibo return.
                preview->SetModalResult(mrCancel);
            });
        // Offers the seeded settlement with its own settlement day, 10/06/2025 at midnight. Layout
        // A is expected to print this day, whereas layout B prints the server's current one.
        recibo->OfereceRecibo(Application, 6970, TDateTime::FromDateTime(QDate(2025, 6, 10), QTime(0, 0)));
        // Checks that the announced dialogs really appeared. Without it, an offer that opened
        // nothing would only show up as an empty text.
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        EXPECT_TRUE(F_LiquidacaoTitulo_ImprimeRecibo.isNull()) << "the choice is released";
        EXPECT_TRUE(F_Preview.isNull()) << "the preview is released";
        return texto;
    }
    // Payee callback that leaves the form as it opens. The customer is the proposed choice, so
    // confirming at once prints each receipt in its customer's name; the demo test checks that
    // proposal.
    static void Cliente(TF_LiquidacaoTitulo_ImprimeRecibo *) {}

    // Holds the PDFs of one test; the directory is removed together with the fixture object.
    QTemporaryDir pasta;
    TLiquidacaoTituloRecibo *recibo = nullptr;
    // Page count of the last report printed by Oferece. A cancelled offer does not reset it.
    int paginas = 0;
};

// Runs the same expectations for a NULL setting and for LAYOUT_A, which must print alike. Both
// rounds use one file name, so the second PDF replaces the first.
TEST_F(ReciboTest, LayoutAGivesAPageGroupPerCustomerWithItsTitlesAndCheques)
{
    // The cast gives both list elements the type const char *. A bare nullptr next to a string
    // literal would leave the element type of the list undeducible.
    for (const char *layout : {static_cast<const char *>(nullptr), "LAYOUT_A"}) {
        SCOPED_TRACE(layout ? layout : "null");
        Layout(layout);
        const QString t = Oferece(Cliente, QStringLiteral("ppRepA"));
        EXPECT_EQ(paginas, 2) << "a page per customer";
        // The open values as the receipt's statement gives them.
        QStringList abertos;
        // The dataset is still open after printing and is walked again from its first row. Its
        // order is the print order, so abertos holds A-2, A-1 and B-1 at 0, 1 and 2. Reading the
        // amounts here keeps the test from fixing how the statement computes them.
        for (recibo->Q_IMPRESSAO_RECIBO_A->First(); !recibo->Q_IMPRESSAO_RECIBO_A->Eof(); recibo->Q_IMPRESSAO_RECIBO_A->Next())
            abertos << FormatCurr(QStringLiteral("#,0.00;-#,0.00"),
                                  recibo->Q_IMPRESSAO_RECIBO_A->FieldByName(u"VALOR_ABERTO")->AsCurrency());
        // Fatal, because the expectations below index abertos up to 2.
        ASSERT_EQ(abertos.size(), 3);
        // The total runs over both customers: 105,00 for A-1, 190,00 for A-2 and 150,00 for B-1
        // make 445,00, that is 44500 cents.
        EXPECT_EQ(recibo->valor_recibo2, Currency::FromCents(44500)) << "the net of every row";
        // The texts are listed in reading order. The document column depends on the links of the
        // title: A-1 has one invoice and one order and shows "123 / 456", A-2 has invoices 123 and
        // 124 and shows DIVERSOS, and B-1 has none, so its open value follows the number directly.
        // For A-2 the discount gives 200,00 - 10,00 = 190,00 paid.
        EXPECT_TRUE(EmOrdem(t, {
            // Customer 6951: 105,00 + 200,00.
            QStringLiteral("Recibo"), QStringLiteral("R$305,00"), QStringLiteral("6962"),
            QStringLiteral("Frigorífico Korva Ltda"), QStringLiteral("CNPJ 12345678000195 Insc. Est. 254000111"),
            QStringLiteral("Endereço Rua das Carnes 66"), QStringLiteral("Cidade Chapecó SC"),
            QStringLiteral("Recebemos de Açougue Central Ltda"),
            QStringLiteral("a importância de trezentos e cinco reais") + kAsteriscos,
            QStringLiteral("Referente ao pagamento de:"),
            QStringLiteral("No. Documento N.F./Ped. Valor Aberto Acrescimo Desconto Valor Pago"),
            QStringLiteral("A-2 DIVERSOS ") + abertos[0] + QStringLiteral(" 0,00 10,00 190,00"),
            QStringLiteral("A-1 123 / 456 ") + abertos[1] + QStringLiteral(" 5,00 0,00 105,00"),
            QStringLiteral("Chapecó, 10 de junho de 2025"), QStringLiteral("Frigorífico Korva Ltda"),
            QStringLiteral("CNPJ: 12345678000195"),
            // Customer 6952: the bank receipt only.
            QStringLiteral("R$150,00"), QStringLiteral("6963"), QStringLiteral("Recebemos de Mercado Bom Preço"),
            QStringLiteral("cento e cinquenta reais") + kAsteriscos,
            QStringLiteral("B-1 ") + abertos[2] + QStringLiteral(" 0,00 0,00 150,00"),
            QStringLiteral("Chapecó, 10 de junho de 2025"),
            // The cheques after the last receipt.
            QStringLiteral("Conforme Cheque(s) nº(s):"),
            QStringLiteral("000123 - Bco. Itaú - Ag. 0123 - Vencimento 10/07/2025"),
            QStringLiteral("ESTE RECIBO TERÁ QUITAÇÃO PLENA SOMENTE APÓS QUITAÇÃO POSITIVA DO(S) CHEQUE(S) ACIMA."),
        }));
        // 300,00 is the amount of receipt 6976 on B-1, whose settlement type has kind V. The bank
        // receipt of 150,00 on the same title must still print.
        EXPECT_FALSE(t.contains(QStringLiteral("300,00"))) << "the conversion receipt is left out";
        // One heading for each customer page. The count is case-sensitive, so the capital RECIBO
        // in the sentence about the cheques does not add to it.
        EXPECT_EQ(t.count(QStringLiteral("Recibo")), 2);
    }
}

// Covers the cheque block when there is nothing to list. The layout is left as seeded, which
// LayoutRecibo reads as LAYOUT_A.
TEST_F(ReciboTest, WithoutChequesLayoutANamesNone)
{
    // Removes only the link between receipt and cheque. Receipt 6977 stays, so A-2 must still be
    // printed while the cheque lines and their closing sentence disappear.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.link_recebimento_cheque"));
    const QString t = Oferece(Cliente, QStringLiteral("ppRepA_sem_cheque"));
    EXPECT_TRUE(t.contains(QStringLiteral("A-2")));
    EXPECT_FALSE(t.contains(QStringLiteral("Conforme Cheque")));
    EXPECT_FALSE(t.contains(QStringLiteral("ESTE RECIBO")));
}

// Layout A needs the exact text: a longer name and a lower-case spelling are both treated like
// LAYOUT_B.
TEST_F(ReciboTest, AnyOtherLayoutGivesTwoCopiesPerCustomerAndRemark)
{
    for (const char *layout : {"LAYOUT_B", "LAYOUT_AA", "layout_a"}) {
        SCOPED_TRACE(layout);
        Layout(layout);
        const QString t = Oferece(Cliente, QStringLiteral("ppRepB"));
        // There are three groups with two copies each, so six copies are expected on three pages.
        EXPECT_EQ(paginas, 3) << "customer 6952, then 6951 with and without a remark";
        // One remark is kept for the whole print. B-1 comes first in the rows, so its "Entrega 2"
        // is the text that via expects on the copies of customer 6951 as well.
        EXPECT_EQ(recibo->observacoes, QStringLiteral("Entrega 2")) << "the first remark of the rows";
        // Builds the expected texts of a single copy in reading order. The parameters are what
        // differs between copies; the rest comes from the seeded company. The Fone/Fax line shows
        // the fax 3322-1100 and not the phone 3322-1000.
        const auto via = [](const QString &n, const QString &liquido, const QString &extenso, const QString &sacado,
                            const QString &titulos, const QString &emissoes) {
            return QStringList{
                QStringLiteral("Valor Recebido"), QStringLiteral("Recibo"), n, QStringLiteral("R$ ") + liquido,
                QStringLiteral("Fone/Fax (49) 3322-1100"), QStringLiteral("Empresa Frigorífico Korva Ltda"),
                QStringLiteral("Filial Rua das Carnes 66 Chapecó-89800-000"),
                QStringLiteral("Inscr. Est. 254000111 CNPJ 12345678000195"),
                QStringLiteral("Eu, Frigorífico Korva Ltda, DECLARO para os devidos fins de direito, ter recebido da firma"),
                sacado + QStringLiteral(" a importância líquida de R$") + liquido,
                extenso + kAsteriscos,
                QStringLiteral("referente ao pagamento do(s):"), QStringLiteral("Título(s): ") + titulos,
                QStringLiteral("Emissão(ões): ") + emissoes,
                QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                               "nada mais tendo a receber."),
                QStringLiteral("Entrega 2"), QStringLiteral("Chapecó ,"), QStringLiteral("Assinatura"),
                QStringLiteral("CPF/CNPJ: 12345678000195")};
        };
        // Collects the six copies in print order, so that one ordered search checks the sequence
        // of groups and copies as well as their contents.
        QStringList esperado;
        // Customer 6952 comes first, with a single group: B-1, 150,00 received by bank, issued on
        // 04/05/2025.
        for (const QString &n : {QStringLiteral("1ª Via"), QStringLiteral("2ª Via")})
            esperado << via(n, QStringLiteral("150,00"), QStringLiteral("cento e cinquenta reais"),
                            QStringLiteral("Mercado Bom Preço"), QStringLiteral("B-1"), QStringLiteral("04/05/2025"));
        // Customer 6951 is split by remark: A-1 has one and gives 105,00, A-2 has none and gives
        // 190,00. The amounts belong to the group, but the lists of titles and issue dates belong
        // to the customer, so both groups name A-1 and A-2.
        for (const auto &[liquido, extenso] : {std::pair{QStringLiteral("105,00"), QStringLiteral("cento e cinco reais")},
                                               std::pair{QStringLiteral("190,00"), QStringLiteral("cento e noventa reais")}})
            for (const QString &n : {QStringLiteral("1ª Via"), QStringLiteral("2ª Via")})
                esperado << via(n, liquido, extenso, QStringLiteral("Açougue Central Ltda"), QStringLiteral("A-1, A-2"),
                                QStringLiteral("02/05/2025, 03/05/2025"));
        EXPECT_TRUE(EmOrdem(t, esperado));
        // Place and issue date: the company's city and the server's day.
        const QString hoje = liquidacaoteste::Linhas(QStringLiteral("SELECT KORVA_FIN.DATA_EXTENSO(SYSDATE()) L")).value(0);
        // Guards the count below. With no row, hoje would be empty and the bare "Chapecó , " would
        // be counted instead of the date.
        EXPECT_TRUE(hoje.contains(QStringLiteral(" de ")));
        // DATA_EXTENSO pads the month name with blanks, and PDF text may space words differently,
        // so runs of white space are collapsed on both sides before comparing. Six is one date for
        // each copy.
        EXPECT_EQ(t.simplified().count(QStringLiteral("Chapecó , ") + hoje.simplified()), 6);
    }
}

// A typed payee replaces the customer's name on each receipt, although the receipts are still
// grouped by customer.
TEST_F(ReciboTest, AnotherPayeeTypedPrintsThatNameInBothLayouts)
{
    // Selects the other payee and then types the name; Oferece confirms the form afterwards.
    const auto outro = [](TF_LiquidacaoTitulo_ImprimeRecibo *e) {
        FormDriver::Click(e->adrckOutro);
        e->edtOutro->SetText(QStringLiteral("Transportadora Oeste Ltda"));
    };
    Layout(nullptr);
    QString t = Oferece(outro, QStringLiteral("ppRepA_outro"));
    // The name is listed twice because both customers' pages must carry it, one after the other.
    EXPECT_TRUE(EmOrdem(t, {QStringLiteral("Recebemos de Transportadora Oeste Ltda"),
                            QStringLiteral("Recebemos de Transportadora Oeste Ltda")}));
    EXPECT_FALSE(t.contains(QStringLiteral("Açougue Central"))) << t.toStdString();
    Layout("LAYOUT_B");
    t = Oferece(outro, QStringLiteral("ppRepB_outro"));
    // Three groups in two copies give six. Counting the name together with the words after it ties
    // each match to the declaration sentence; simplified() evens out the spacing.
    EXPECT_EQ(t.simplified().count(QStringLiteral("Transportadora Oeste Ltda a importância líquida de R$")), 6);
    EXPECT_FALSE(t.contains(QStringLiteral("Mercado Bom Preço")));
}

// No file name is needed, since the preview handler that would use it is not registered for a
// cancelled choice.
TEST_F(ReciboTest, ACancelledPayeeChoicePrintsNothing)
{
    Oferece(nullptr, QString());
    // Looking at both datasets shows that the offer stopped before either layout's statement was
    // opened, not merely before the preview.
    EXPECT_FALSE(recibo->Q_IMPRESSAO_RECIBO_A->Active()) << "no receipt opened";
    EXPECT_FALSE(recibo->Q_IMPRESSAO_RECIBO_B->Active());
}

// Calls LayoutRecibo directly, without forms. The answers change within one test, so the setting
// has to be read again at each call and not remembered from the first.
TEST_F(ReciboTest, AnUnreadableLayoutSettingPrintsLayoutA)
{
    EXPECT_EQ(TLiquidacaoTituloRecibo::LayoutRecibo(), QStringLiteral("LAYOUT_A"));
    Layout("LAYOUT_B");
    EXPECT_EQ(TLiquidacaoTituloRecibo::LayoutRecibo(), QStringLiteral("LAYOUT_B"));
    // With no configuration row at all the result falls back to LAYOUT_A, as it does for the row
    // as seeded.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva"));
    EXPECT_EQ(TLiquidacaoTituloRecibo::LayoutRecibo(), QStringLiteral("LAYOUT_A"));
}

// On the demo database: the receipt of settlement 6920 as the user sees it
// after confirming (customer, layout A), and the promissory note of its
// note NP-6903 both ways in; the pages are grabbed when asked.
TEST_F(ReciboTest, OnTheDemoSettlementTheReceiptAndTheNotePrint)
{
    // Declared first and therefore destroyed last, after the session that connects to it.
    const receivertest::TBancoDemo banco(QStringLiteral("_recibo_demo"));
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    // Switches the module to the demo session. The host session has to be put back before demo is
    // destroyed, which the end of this test does.
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    // The object from SetUp was created before the switch, so it is replaced by one created while
    // the demo session is in place.
    TComponent::Free(recibo);
    recibo = new TLiquidacaoTituloRecibo(Application);
    // When this variable is unset or empty no picture is written, and the checks run just the
    // same.
    const QString pastaFotos = qEnvironmentVariable("KORVA_SHOT_DIR");
    QString recibo_texto;
    {
        // The block limits the driver to the receipt; the notes further down go through a preview
        // handler and not through forms.
        FormDriver driver;
        driver.ExpectModal(kEscolha, [](TForm *f) {
            auto *e = static_cast<TF_LiquidacaoTitulo_ImprimeRecibo *>(f);
            // Checked before anything is clicked, so this is the state in which the form opens.
            // Tests that pass Cliente depend on it.
            EXPECT_TRUE(e->adrckCliente->Checked()) << "the customer is proposed";
            if (!qEnvironmentVariableIsEmpty("KORVA_SHOT_DIR"))
                FormDriver::Grab(e, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                        .filePath(QStringLiteral("TF_LiquidacaoTitulo_ImprimeRecibo_demo.png")));
            FormDriver::Click(e->B_OK);
        });
        driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *preview) {
            auto *p = static_cast<TF_Preview *>(preview);
            TppReport *r = static_cast<TppReport *>(p->ppViewer1->Report());
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->Name, QStringLiteral("ppRepA"));
            if (!pastaFotos.isEmpty())
                FormDriver::Grab(p, QDir(pastaFotos).filePath(QStringLiteral("ppRepA_demo_preview.png")));
            const QString pdf = pasta.filePath(QStringLiteral("demo.pdf"));
            r->DeviceType = dtPDF;
            r->TextFileName = pdf;
            r->ShowPrintDialog = false;
            r->Print();
            recibo_texto = documentosteste::TextoPdf(pdf);
            if (!pastaFotos.isEmpty())
                r->ExportToPng(QDir(pastaFotos).filePath(QStringLiteral("ppRepA_demo")));
            preview->SetModalResult(mrCancel);
        });
        // The day passed here is the one expected in words below, "15 de dezembro de 2026".
        recibo->OfereceRecibo(Application, 6920, TDateTime::FromDateTime(QDate(2026, 12, 15), QTime(0, 0)));
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    // Two receipts are expected: 1.250,00 for RC-6901, then 980,00 for the second customer, made
    // of 500,00 on RC-6904 and 480,00 on RC-6902. The cheque follows the last receipt.
    EXPECT_TRUE(EmOrdem(recibo_texto, {
        QStringLiteral("Recibo"), QStringLiteral("R$1.250,00"), QStringLiteral("Frigorífico Modelo Ltda"),
        QStringLiteral("Recebemos de Supermercado Boa Compra Ltda"),
        QStringLiteral("a importância de mil duzentos e cinquenta reais") + kAsteriscos,
        QStringLiteral("RC-6901"), QStringLiteral("1.250,00"), QStringLiteral("Chapecó, 15 de dezembro de 2026"),
        QStringLiteral("R$980,00"), QStringLiteral("Recebemos de Açougue Central de Xanxerê"),
        QStringLiteral("novecentos e oitenta reais") + kAsteriscos,
        QStringLiteral("RC-6904"), QStringLiteral("500,00"), QStringLiteral("RC-6902"), QStringLiteral("480,00"),
        QStringLiteral("Conforme Cheque(s) nº(s):"),
        QStringLiteral("004521 - Bco. Banco Itaú S.A. - Ag. 1234 - Vencimento 10/01/2027"),
    }));

    // The note of NP-6903, from the key list and from the settlement's document.
    QStringList notas;
    // Takes the place of the preview for the note report. The PDF is named before the text is
    // appended and the picture after it, so the first note gives nota_demo0.pdf and a picture name
    // ending in demo1.
    SetReportPreviewHandler([&](TCustomReport &r) {
        const QString pdf = pasta.filePath(QStringLiteral("nota_demo%1.pdf").arg(notas.size()));
        r.ExportToPdf(pdf);
        notas << documentosteste::TextoPdf(pdf);
        if (!pastaFotos.isEmpty())
            r.ExportToPng(QDir(pastaFotos).filePath(QStringLiteral("TF_RRelatorioNotaPromissoria_demo%1").arg(notas.size())));
    });
    // The key list is emptied first because AdicionaClausulaIn adds to it; a key left from earlier
    // would print a further note.
    LimpaClausulaIn(0);
    AdicionaClausulaIn(0, 6903);
    MostraNotasPromissorias();
    // This way in takes the id of the settlement document and not the note title's key, and does
    // not depend on key list 0.
    MostraNotaPromissoriaRecebimento(6931);
    // The handler refers to locals of this test by reference, so it must be removed before they go
    // out of scope.
    SetReportPreviewHandler({});
    ASSERT_EQ(notas.size(), 2);
    // Due date, value, payee and issuer must agree whichever way the note was opened.
    for (const QString &t : notas)
        EXPECT_TRUE(EmOrdem(t, {
            QStringLiteral("Vencimento 15 de Janeiro de 2027"), QStringLiteral("R$500,00"),
            QStringLiteral("quinze dia(s) do mês de Janeiro do ano de dois mil e vinte e sete"),
            QStringLiteral("ao Frigorífico Modelo Ltda"), QStringLiteral("quinhentos reais * *"),
            QStringLiteral("Emitente: Açougue Central de Xanxerê"),
            QStringLiteral("Nota Promissória referente ao(s) Título(s) :"),
        }));
    // What differs is the number and the place. From the key list the note bears its own number,
    // the company's city and the settled title RC-6904; from the document it bears the settled
    // title's number and the issuer's city.
    EXPECT_TRUE(EmOrdem(notas.value(0), {QStringLiteral("Nº NP-6903"), QStringLiteral("Chapecó/SC, 15/12/2026"),
                                         QStringLiteral("RC-6904 500,00 500,00")}));
    EXPECT_TRUE(EmOrdem(notas.value(1), {QStringLiteral("Nº RC-6904"), QStringLiteral("Xanxerê/SC, 15/12/2026")}));

    // Nothing was written by printing.
    EXPECT_EQ(banco.Valor("SELECT count(*) FROM korva_fin.transacao_liquidacao WHERE id_transacao_liquidacao = 6920"
                          " AND situacao = 'L'"),
              QStringLiteral("1"));
    // The order matters: the receipt object goes while its session still exists, the module
    // returns to the host session, and only then is the demo session destroyed. The pointer is
    // cleared because TearDown frees recibo again.
    TComponent::Free(recibo);
    recibo = nullptr;
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
