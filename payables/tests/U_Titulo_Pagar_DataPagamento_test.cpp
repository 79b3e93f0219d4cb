// The payment receipts, the printed list and the cheque request of the
// payable list against the real database, each print read back from its PDF:
// the layout chosen by configuration, the amounts and their words, the
// wording of partial and final payments, the messages that stop a print, and
// the cheque request that marks its titles only after it printed.

#include "forms-base/U_Preview.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Relatorio_Solicitacao_Cheque.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using korvatest::FormDriver;

namespace {

// Company 1031; suppliers 10301 "ALFA" and 10302 "BETA"; titles:
// 10301 ALFA 1.234,56 paid in one go yesterday; 10302 BETA 500,00 paid in one
// go yesterday; 10303 ALFA 300,00 paid 100,00 five days ago and 200,00 two
// days ago, which settled it; 10304 ALFA 600,00 paid in six payments of
// 100,00 three days ago; 10305 BETA 80,00 open without payments; 10306 BETA
// 90,00 open, 40,00 paid yesterday.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399;
DELETE FROM korva_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399;
DELETE FROM korva_fin.pagamento_fatura WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399;
DELETE FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 10301 AND 10399;
DELETE FROM korva.clausula_in WHERE sessao = 'outra-estacao';
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, recibo_titulo_pagar)
  VALUES (1, 0, 0, 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice, endereco, numero, cep, cidade, uf,
  telefone, inscricao_estadual, cnpj, tipo_pessoa)
  VALUES (1031, 'Frigorífico Recibo Ltda', 1, 'Rua das Indústrias', '1030', '89800-000', 'Chapecó', 'SC',
  '(49) 3322-1030', '254001030', '12345678000199', 'J')
  ON CONFLICT (codigo_empresa) DO UPDATE SET razao_social = excluded.razao_social, cidade = excluded.cidade,
  uf = excluded.uf, inscricao_estadual = excluded.inscricao_estadual, cnpj = excluded.cnpj, tipo_pessoa = 'J';
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 1031;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (1031, 0);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 1031;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1031);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (10301, 'R03', 'Recibo de teste') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (10301, 'KORVA_APP')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, numero,
  cidade, uf, telefone, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente)
  VALUES (10301, 'ALFA CARNES LTDA', 'J', '11222333000181', 'Rua das Flores', '100', 'Concórdia', 'SC',
          '(49) 3444-0001', 237, '1234', '5', '98765', '0'),
         (10302, 'BETA TRANSPORTES LTDA', 'J', '44555666000172', 'Av. Brasil', '200', 'Xanxerê', 'SC',
          '(49) 3555-0002', 341, '4321', '0', '11111', '9')
  ON CONFLICT (codigo_fornecedor) DO UPDATE SET razao_social = excluded.razao_social;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_banco, codigo_empresa, numero_conta)
  VALUES (10301, 237, 1031, '10301') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar) VALUES (10301, 'PAGAMENTO BANCO', 'B', 1)
  ON CONFLICT (codigo_tipo_baixa) DO UPDATE SET descricao = 'PAGAMENTO BANCO', tipo = 'B', pagar = 1;
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 10301;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (10301, 'Operador', 'KORVA_APP', 1) ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento, data_baixa, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice, situacao_aprovacao, observacao) VALUES
  (10301, 1031, 1031, 10301, 'REC-1', 1234.56, current_date - 10, current_date + 5, current_date - 1, 10301, 'D', 'KORVA_APP', 1, 'N', NULL),
  (10302, 1031, 1031, 10302, 'REC-2', 500.00, current_date - 10, current_date + 5, current_date - 1, 10301, 'D', 'KORVA_APP', 1, 'N', NULL),
  (10303, 1031, 1031, 10301, 'REC-3', 300.00, current_date - 10, current_date + 5, current_date - 2, 10301, 'D', 'KORVA_APP', 1, 'N', NULL),
  (10304, 1031, 1031, 10301, 'REC-4', 600.00, current_date - 10, current_date + 5, current_date - 3, 10301, 'D', 'KORVA_APP', 1, 'N', NULL),
  (10305, 1031, 1031, 10302, 'REC-5', 80.00, current_date - 10, current_date + 5, NULL, 10301, 'D', 'KORVA_APP', 1, 'N', NULL),
  (10306, 1031, 1031, 10302, 'REC-6', 90.00, current_date - 10, current_date + 5, NULL, 10301, 'D', 'KORVA_APP', 1, 'N', NULL);
UPDATE korva_fin.titulo_pagar SET tipo_desconto = 'P', pedido_cheque = 0 WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399;
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_especie_movimento, documento, data, valor)
  SELECT 10300 + n, 10301, 'CH', 'DOC-' || n, current_date, 0 FROM generate_series(1, 12) n;
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, sequencial_movimento_bancario,
  codigo_tipo_baixa, data, valor_bruto, valor_liquido, observacao) VALUES
  (10301, 10301, 10301, 10301, current_date - 1, 1234.56, 1234.56, NULL),
  (10302, 10302, 10302, 10301, current_date - 1, 500.00, 500.00, NULL),
  (10303, 10303, 10303, 10301, current_date - 5, 100.00, 100.00, 'Primeira parte'),
  (10304, 10303, 10304, 10301, current_date - 2, 200.00, 200.00, NULL),
  (10305, 10304, 10305, 10301, current_date - 3, 100.00, 100.00, 'Obs um'),
  (10306, 10304, 10306, 10301, current_date - 3, 100.00, 100.00, 'Obs dois'),
  (10307, 10304, 10307, 10301, current_date - 3, 100.00, 100.00, NULL),
  (10308, 10304, 10308, 10301, current_date - 3, 100.00, 100.00, 'Obs tres'),
  (10309, 10304, 10309, 10301, current_date - 3, 100.00, 100.00, 'Obs quatro'),
  (10310, 10304, 10310, 10301, current_date - 3, 100.00, 100.00, 'Obs cinco'),
  (10311, 10306, 10311, 10301, current_date - 1, 40.00, 40.00, NULL);
)SQL");

// Returns the rows as a string list, so a test can compare the whole result, order included, or
// just ask whether it is empty.
QStringList Coluna(const QString &sql) { return receivertest::Linhas(sql); }

// Gives the day that lies the given number of days from today, as printed; Dia(-2) is the day of
// title 10303's last payment. The offsets match the ones the fixture adds to current_date, so a
// comparison holds while the program's clock and the database's are on the same day.
QString Dia(int deslocamento)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), IncDay(Date(), deslocamento));
}

// The text of a PDF with its blanks and line breaks folded, so that wrapped
// phrases read whole.
QString Corrido(const QString &texto) { return texto.simplified(); }

// Starts each test with the payable list open on company 1031 and freshly inserted rows. A test
// sets a layout with Layout, picks titles with Seleciona and prints with Recibo, which returns the
// text read back from the PDF. The cheque and list tests press their own buttons instead.
class ReciboPagar : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the form and the queries live entirely
        // within it.
        ModuleTest::SetUp();
        // The rows must be in place before the search below, which is what brings them into the
        // list. The script deletes payments before titles and titles before bank movements, so
        // that nothing is left pointing at a deleted row, and it can be run again before the next
        // test.
        korvatest::AdminExec(Fixture);
        TQuery s(QStringLiteral("Q_S"), QStringLiteral("Data_Base"));
        // The last argument, false, makes the setting last for the whole database session; with
        // true it would end with the current transaction. It is a SELECT, so the query is opened
        // and not executed.
        s.SQL().SetText(QStringLiteral("SELECT set_config('korva.empresa', '1031', false)"));
        s.Open();
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        form = F_Titulo_Pagar;
        Q = form->Q_TituloPagar;
        FormDriver driver;
        form->Show();
        // The company narrows the list to the fixture's own titles. The later searches for a key
        // and the totals of the printed list rely on this.
        form->Combo_Empresa->SetKeyValue(1031);
        form->CheckBox4->SetChecked(false);
        // With these boxes ticked the search brings both settled titles, such as 10301, and open
        // ones, such as 10305. VaiPara can reach just what this search listed.
        for (TCheckBox *c : {form->CheckBox1, form->CheckBox2, form->CheckBox3})
            c->SetChecked(true);
        FormDriver::Click(form->B_Pesquisa);
        driver.ExpectNoErrors();
    }
    // Clears what outlives the fixture object. The order matters: the form goes before the base is
    // torn down.
    void TearDown() override
    {
        // The path is a global that points into this test's temporary folder, which disappears
        // with the fixture, so it must not carry over to the next test.
        ArquivoSolicitacaoCheque.clear();
        if (F_Titulo_Pagar)
            TComponent::Free(F_Titulo_Pagar);
        ModuleTest::TearDown();
    }
    // Sets the receipt layout in the configuration. A null string writes SQL NULL, which is how a
    // test asks for "no layout chosen"; other values are quoted, so LAYOUT_B becomes 'LAYOUT_B'.
    // The UPDATE has no WHERE because the fixture leaves a single configuration row.
    static void Layout(const QString &valor)
    {
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET imprime_recibo_pagar = %1")
                                 .arg(valor.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(valor)));
    }
    // Walks the list from its first row and stops on the title with this key, which stays current
    // for the caller. When the key is not listed it returns false with the list at its end, so
    // callers assert the result before relying on the current row.
    bool VaiPara(int chave)
    {
        for (Q->First(); !Q->Eof(); Q->Next())
            if (Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger() == chave)
                return true;
        return false;
    }
    // Selects the titles in the grid, the first of them current.
    void Seleciona(std::initializer_list<int> chaves)
    {
        // Without this, titles picked by an earlier call in the same test would be printed as
        // well.
        form->DBGrid1->SelectedRows().Clear();
        for (int c : chaves) {
            // A failed ASSERT leaves just this function, not the test; the test goes on with an
            // incomplete selection but is already marked as failed.
            ASSERT_TRUE(VaiPara(c)) << c;
            // Selection works on the current row, so the move to the title has to come first.
            form->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
        // The loop ends on the last title, so the list is moved back to the first one. The
        // position counts as well as the selection, since layouts C and D look at the current
        // title. The list of keys must not be empty, as its first element is read here.
        ASSERT_TRUE(VaiPara(*chaves.begin()));
    }
    // The receipt through the button, the preview answered by writing the
    // report shown to a PDF; its text, or empty when no preview opened.
    QString Recibo(FormDriver &driver, const QString &layout, bool preview = true)
    {
        // Each call gets a new file name. The existence check at the end therefore cannot mistake
        // an earlier receipt in the same test for this one.
        const QString arquivo = pasta.filePath(QStringLiteral("recibo%1.pdf").arg(++impressos));
        // With preview false no answer is prepared for a preview, which is how the refusal tests
        // state that none may open. Answers the caller prepared earlier, such as the date
        // dialog's, stand before this one, in the order the windows appear.
        if (preview)
            driver.ExpectModal(QStringLiteral("TF_Preview"), [&](TForm *f) {
                // The global must point to the very form being shown while it is open; after the
                // click it must be null again.
                EXPECT_EQ(::F_Preview, f);
                // The export runs inside the callback, while the print is still in progress and
                // its report still has its data. The layout passed in selects the report to
                // export.
                F_Titulo_Pagar_DataPagamento->RelatorioDoLayout(layout)->ExportToPdf(arquivo);
                // Ends the modal preview; without a result the click below would not return.
                f->SetModalResult(mrCancel);
            });
        // Returns after the dialogs and the preview have been answered, so the checks that follow
        // see the finished state.
        FormDriver::Click(form->B_Recibo);
        // Covers the caller's prepared answers too: a date dialog or message that was expected but
        // did not appear fails here.
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(::F_Preview, nullptr);
        // Without a preview no file was written and the result is empty, which is what the refusal
        // tests check.
        return QFile::exists(arquivo) ? reporttest::PdfText(arquivo) : QString();
    }

    // Both pointers are borrowed: the query belongs to the form, and neither may be used once
    // TearDown has freed it.
    TF_Titulo_Pagar *form = nullptr;
    TQuery *Q = nullptr;
    // Holds the PDFs of one test and is removed together with the fixture object.
    QTemporaryDir pasta;
    int impressos = 0;
};

// The parentheses are part of the text, so a match proves the whole phrase was printed, with
// nothing before or after it inside them.
const QString Extenso123456 =
    QStringLiteral("(mil duzentos e trinta e quatro reais e cinquenta e seis centavos)");

} // namespace

// ---------------------------------------------------------------- layouts

TEST_F(ReciboPagar, AnEmptyOrUnknownLayoutPrintsOneReceiptATitlePerSelectedTitle)
{
    // The null value, an unknown name and LAYOUT_A must all lead to the same receipt, so one set
    // of checks serves the three rounds.
    for (const QString &valor : {QString(), QStringLiteral("LAYOUT_X"), QStringLiteral("LAYOUT_A")}) {
        SCOPED_TRACE(valor.toStdString());
        Layout(valor);
        Seleciona({10301, 10302});
        FormDriver driver;
        // Line breaks are folded before searching, because a phrase that wraps on the page would
        // not be found in the raw text.
        const QString t = Corrido(Recibo(driver, valor));
        driver.ExpectNoErrors();
        // The title is letter-spaced; the PDF's text reader joins the letters.
        EXPECT_EQ(t.count(QStringLiteral("RECIBO VALOR")), 2) << t.toStdString();
        bool titulo = false;
        // The spaced title is looked for in the report's own labels, as the PDF text cannot show
        // the spacing. The cast skips printables that are not labels.
        for (const auto &b : F_Titulo_Pagar_DataPagamento->ppReport4->Bands())
            for (const auto &p : b->Printables())
                if (auto *l = dynamic_cast<TppLabel *>(p.get()))
                    titulo = titulo || l->Caption == QStringLiteral("R E C I B O");
        EXPECT_TRUE(titulo);
        // Several of these values are put together from separate columns or masked: agency 1234
        // with digit 5 prints as 1234-5, account 98765 with digit 0 as 98765-0, and 11222333000181
        // as 11.222.333/0001-81. The company name is matched up to FRIGOR, before its accented
        // letter, so the check does not depend on how that letter is printed.
        for (const char *s : {"VALOR .....................", "ACRÉSCIMOS..........", "DESCONTOS...........",
                              "LÍQUIDO...................", "1.234,56", "500,00",
                              "Recebemos de FRIGOR", "A Importância de :", "Referente a: REC-1",
                              "Referente a: REC-2", "ALFA CARNES LTDA", "BETA TRANSPORTES LTDA", "CNPJ/CPF:",
                              "11.222.333/0001-81", "BANCO", "AGENCIA", "C/ CORRENTE", "1234-5", "98765-0"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(Extenso123456)) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("(quinhentos reais)"))) << t.toStdString();
        // The city is matched up to the accented letter, for the same reason as the company name.
        EXPECT_TRUE(t.contains(QStringLiteral("CHAPEC")));
    }
}

// Two titles of two suppliers must give two separate receipts. A text that belongs to one supplier
// is expected twice, once on each copy, and so is each copy's label, once for each receipt.
TEST_F(ReciboPagar, LayoutBGivesEachSupplierItsOwnReceiptWithItsWordsOnBothCopies)
{
    Layout(QStringLiteral("LAYOUT_B"));
    Seleciona({10301, 10302});
    FormDriver driver;
    // The unfolded text is kept as well, because it is what PdfPage splits into pages. Folding
    // treats a form feed as white space, so a page break would be lost in it.
    const QString bruto = Recibo(driver, QStringLiteral("LAYOUT_B"));
    driver.ExpectNoErrors();
    const QString t = Corrido(bruto);
    // Two receipts (one a page), two copies each.
    EXPECT_EQ(reporttest::PdfPage(bruto, 2).isEmpty(), false);
    EXPECT_EQ(t.count(QStringLiteral("1ª Via")), 2);
    EXPECT_EQ(t.count(QStringLiteral("2ª Via")), 2);
    // One receipt with two copies gives two. A count of four would mean that one supplier's words
    // were printed on the other's receipt too.
    EXPECT_EQ(t.count(Extenso123456), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("(quinhentos reais)")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("a importância líquida de R$ 1.234,56")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("a importância líquida de R$ 500,00")), 2);
    // The firm's declaration and the closing sentence run over several printed lines, so they can
    // be matched whole only in the folded text.
    for (const char *s : {"DECLARO, para os devidos fins de direito, ter recebido da firma Frigorífico Recibo Ltda",
                          "referente ao pagamento do(s):", "Título(s): REC-1", "Título(s): REC-2",
                          "Valor Recebido", "Empresa", "Filial", "Fone/Fax", "Inscr. Est.", "CNPJ",
                          "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                          "nada mais tendo a receber.",
                          "Assinatura", "CPF/CNPJ:", "Concórdia", "Xanxerê"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Each receipt's page holds its own supplier and total only.
    const QString p1 = Corrido(reporttest::PdfPage(bruto, 1)), p2 = Corrido(reporttest::PdfPage(bruto, 2));
    // Both directions are checked, since a receipt that mixed suppliers would still contain its
    // own name. The order is fixed too: ALFA on the first page, BETA on the second.
    EXPECT_TRUE(p1.contains(QStringLiteral("ALFA CARNES LTDA")) && !p1.contains(QStringLiteral("BETA")));
    EXPECT_TRUE(p2.contains(QStringLiteral("BETA TRANSPORTES LTDA")) && !p2.contains(QStringLiteral("ALFA")));
    EXPECT_FALSE(p2.contains(QStringLiteral("1.234,56")));
}

// The wording depends on how the payments of the chosen day stand to the rest of the title, so
// each case runs the date dialog and then checks the phrase and the amount on both copies.
TEST_F(ReciboPagar, LayoutCWordsTotalPartialAndFinalPaymentsAndListsFourLines)
{
    Layout(QStringLiteral("LAYOUT_C"));
    // One run of the dialog and the receipt. The two dates are offsets in days from today, as Dia
    // takes them.
    struct Caso {
        int titulo;
        int dia;   // 0: the default date the dialog offers
        int padrao;   // the default: the title's latest payment
        const char *wording;
        const char *valor;
    };
    // 10301 has a single payment, hence total. 10303 paid 100,00 five days ago, which left 200,00
    // open, hence partial for that day; the 200,00 two days ago closed it, hence final. 10304 was
    // settled within one day, but by six payments, and that counts as final, not total.
    const Caso casos[] = {
        {10301, 0, -1, "referente ao pagamento total do(s):", "1.234,56"},
        {10303, 0, -2, "referente ao pagamento final do(s):", "200,00"},
        {10303, -5, -2, "referente ao pagamento parcial do(s):", "100,00"},
        {10304, 0, -3, "referente ao pagamento final do(s):", "600,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.wording);
        Seleciona({c.titulo});
        FormDriver driver;
        // The dialog is recognised by its caption and the callback gets the plain form type, so
        // the cast relies on this caption belonging to the date form.
        driver.ExpectModal(QStringLiteral("Informe a data"), [&](TForm *f) {
            auto *d = static_cast<TF_Titulo_Pagar_DataPagamento *>(f);
            // Read before the date is changed, so that it tests the date the dialog offers by
            // itself.
            EXPECT_EQ(d->data_pagamento->Text(), Dia(c.padrao));
            if (c.dia != 0)
                d->data_pagamento->SetDate(IncDay(Date(), c.dia));
            FormDriver::Click(d->B_OK);
        });
        const QString t = Corrido(Recibo(driver, QStringLiteral("LAYOUT_C")));
        driver.ExpectNoErrors();
        EXPECT_EQ(t.count(QString::fromUtf8(c.wording)), 2) << t.toStdString();
        // The plain wording belongs to layout B. It is not contained in the three phrases above,
        // because their extra word stands before "do(s):", so this check does not clash with them.
        EXPECT_FALSE(t.contains(QStringLiteral("referente ao pagamento do(s):")));
        // The amount is that of the chosen day, not of the title: 10303 is worth 300,00 but shows
        // 200,00 or 100,00.
        EXPECT_EQ(t.count(QStringLiteral("a importância líquida de R$ ") + QString::fromUtf8(c.valor)), 2)
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Através das formas de pagamento:")));
        if (c.titulo == 10304) {
            // Six payments: four lines on each copy, the amount of all six.
            EXPECT_EQ(t.count(QStringLiteral("PAGAMENTO BANCO Nº DOC-")), 8) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("PAGAMENTO BANCO Nº DOC-5 do Banco 237 - "))) << t.toStdString();
            EXPECT_EQ(t.count(QStringLiteral("no valor de R$ 100,00")), 8) << t.toStdString();
            // The six payments carry DOC-5 to DOC-10, so the four lines end at DOC-8 and DOC-9 is
            // the first one left out.
            EXPECT_FALSE(t.contains(QStringLiteral("DOC-9")));
            // The words follow the full 600,00, although the four printed lines add up to 400,00.
            EXPECT_TRUE(t.contains(QStringLiteral("(seiscentos reais)")));
            // Four remarks; the title's number beside the first only.
            EXPECT_EQ(t.count(QStringLiteral("Obs quatro")), 2);
            EXPECT_FALSE(t.contains(QStringLiteral("Obs cinco")));
            // Once on each of the two copies; a higher count would mean that the number was
            // repeated beside the later remarks.
            EXPECT_EQ(t.count(QStringLiteral("Título No. REC-4:")), 2) << t.toStdString();
        }
    }
}

// Each block has its own driver, so the answers prepared for one layout cannot be used up by
// another. Layouts E and F run without a date dialog, while D asks for the date as C does.
TEST_F(ReciboPagar, LayoutsDEAndFCarryTheirOwnTexts)
{
    {
        Layout(QStringLiteral("LAYOUT_F"));
        // This title is worth 90,00 with 40,00 paid, so the receipt has to show the payment: the
        // value 40,00 and "quarenta reais".
        Seleciona({10306});
        FormDriver driver;
        const QString t = Corrido(Recibo(driver, QStringLiteral("LAYOUT_F")));
        driver.ExpectNoErrors();
        // The blank after the full stop shows that another text follows. It also tells this
        // sentence from layout B's, where a comma and the full discharge come after "recibo".
        EXPECT_EQ(t.count(QStringLiteral("Por ser verdade, firmo o presente recibo. ")), 2) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("dando ampla")));
        // The registrations are stored as bare digits and printed masked: 12345678000199 becomes
        // 12.345.678/0001-99 and 254001030 becomes 254.001.030. The document combines the
        // movement's kind, CH, with its number, DOC-11.
        for (const char *s : {"ter recebido da empresa Frigorífico Recibo Ltda", "12.345.678/0001-99", "254.001.030",
                              "Data de Emissão:", "Observação:", "Através das formas de Pagamento:",
                              "Tipo: PAGAMENTO BANCO", "Documento: (CH) DOC-11", "Valor : 40,00",
                              "Chapecó - SC", "(quarenta reais)"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("1ª Via")), 1);
        EXPECT_EQ(t.count(QStringLiteral("2ª Via")), 1);
    }
    {
        Layout(QStringLiteral("LAYOUT_E"));
        Seleciona({10301});
        FormDriver driver;
        const QString t = Corrido(Recibo(driver, QStringLiteral("LAYOUT_E")));
        // The fixture sets the due date five days ahead; it must be found once on each copy.
        EXPECT_EQ(t.count(QStringLiteral("Vencimento(s): ") + Dia(5)), 2) << t.toStdString();
    }
    {
        Layout(QStringLiteral("LAYOUT_D"));
        Seleciona({10304});
        FormDriver driver;
        // The offered date is accepted as it stands; for this title it is the day of all six
        // payments.
        driver.ExpectModal(QStringLiteral("Informe a data"), [](TForm *f) {
            FormDriver::Click(static_cast<TF_Titulo_Pagar_DataPagamento *>(f)->B_OK);
        });
        const QString t = Corrido(Recibo(driver, QStringLiteral("LAYOUT_D")));
        // One copy with every payment line.
        EXPECT_EQ(t.count(QStringLiteral("1ª Via")), 1);
        EXPECT_EQ(t.count(QStringLiteral("2ª Via")), 0);
        // The same title gives four lines a copy in layout C, so the count of six shows that
        // layout D has no such limit.
        EXPECT_EQ(t.count(QStringLiteral("PAGAMENTO BANCO Nº DOC-")), 6) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("(seiscentos reais)")));
    }
}

// ---------------------------------------------------------------- refusals

TEST_F(ReciboPagar, MissingSelectionPaymentsOrDateStopThePrintWithTheirMessages)
{
    // No selection.
    {
        // Layout B stays configured for the next block as well, which does not set it again.
        Layout(QStringLiteral("LAYOUT_B"));
        form->DBGrid1->SelectedRows().Clear();
        FormDriver driver;
        // Prepared before the click, because the message appears while the button's handler runs.
        // The same holds for the other messages and dialogs.
        driver.ExpectMessage(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
        EXPECT_TRUE(Recibo(driver, QStringLiteral("LAYOUT_B"), false).isEmpty());
        driver.ExpectNoErrors();
    }
    // Titles without payments.
    {
        Seleciona({10305});
        FormDriver driver;
        // The message names the title by its printed number, REC-5, not by its key 10305.
        driver.ExpectMessage(QStringLiteral("Não existe pagamento para o título REC-5!"));
        EXPECT_TRUE(Recibo(driver, QStringLiteral("LAYOUT_B"), false).isEmpty());
        driver.ExpectNoErrors();
    }
    // C and D without a payment of the current title.
    for (const char *l : {"LAYOUT_C", "LAYOUT_D"}) {
        Layout(QString::fromLatin1(l));
        Seleciona({10305});
        FormDriver driver;
        // No date dialog is prepared here: the message has to come before any date is asked for.
        driver.ExpectMessage(QStringLiteral("Não existe Pagamento nesta data!"));
        EXPECT_TRUE(Recibo(driver, QString::fromLatin1(l), false).isEmpty());
    }
    // The date dialog refuses an empty date and stays open; cancel ends it.
    {
        Layout(QStringLiteral("LAYOUT_C"));
        Seleciona({10301});
        FormDriver driver;
        driver.ExpectModal(QStringLiteral("Informe a data"), [&](TForm *f) {
            auto *d = static_cast<TF_Titulo_Pagar_DataPagamento *>(f);
            d->data_pagamento->SetText(QString());
            // Prepared inside the dialog's callback, since it is the click on OK in the next step
            // that raises the message.
            driver.ExpectMessage(QStringLiteral("Informe uma data válida !"));
            FormDriver::Click(d->B_OK);
            // No modal result means that the dialog has not closed, so the user can still correct
            // the date.
            EXPECT_EQ(d->ModalResult(), mrNone);
            // Cancelling must end the print without a preview, which the empty text checked below
            // confirms.
            FormDriver::Click(d->B_Cancela);
        });
        EXPECT_TRUE(Recibo(driver, QStringLiteral("LAYOUT_C"), false).isEmpty());
        driver.ExpectNoErrors();
    }
}

// The first part calls the query's handler directly to see which dates reach the parameter; the
// second opens the query without a date, with and without the limit to titles paid on it.
TEST_F(ReciboPagar, ADateBefore1970OrMoreThanTenYearsAheadBindsNoDate)
{
    // The form is used without being shown; its date field and its query work on their own.
    TF_Titulo_Pagar_DataPagamento *d = F_Titulo_Pagar_DataPagamento;
    struct Caso {
        TDateTime data;
        bool vinculada;
    };
    // Both limits are checked on either side. The first of January 1970 is still bound and the day
    // before is not. The upper limit is counted in days, so 3650 days ahead is bound and 3651 is
    // not.
    const Caso casos[] = {{EncodeDate(1960, 1, 1), false}, {EncodeDate(1969, 12, 31), false},
                          {EncodeDate(1970, 1, 1), true},  {Date(), true},
                          {IncDay(Date(), 3650), true},    {IncDay(Date(), 3651), false}};
    for (const Caso &c : casos) {
        d->data_pagamento->SetDate(c.data);
        // Calling the handler by hand sets the parameter without running the query, so each date
        // can be checked on its own.
        d->Q_ReciboBeforeOpen(d->Q_Recibo);
        EXPECT_EQ(!d->Q_Recibo->ParamByName("data").IsNull(), c.vinculada) << DateToStr(c.data).toStdString();
    }
    // With no date, layout C finds no titles to pay on it.
    d->data_pagamento->SetDate(EncodeDate(1960, 1, 1));
    // The title list under key 0 is emptied and filled by hand, in place of a selection in the
    // grid. It goes through the application's own connection because the list belongs to a
    // session.
    TQuery limpa(QStringLiteral("Q_L"), QStringLiteral("Data_Base"));
    limpa.SQL().SetText(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0"));
    limpa.ExecSQL();
    TQuery chave(QStringLiteral("Q_C"), QStringLiteral("Data_Base"));
    chave.SQL().SetText(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 10301)"));
    chave.ExecSQL();
    d->Q_Recibo->Close();
    // Limits the receipt to titles paid on the given date. The date is null here and no payment
    // date equals null, so nothing is found.
    d->Q_Recibo->ParamByName("SOMENTE_PAGOS_NA_DATA").SetAsInteger(1);
    d->Q_Recibo->Open();
    EXPECT_TRUE(d->Q_Recibo->IsEmpty());
    d->Q_Recibo->Close();
    // With the limit lifted the same title comes back. This shows that the empty result above was
    // due to the missing date and not to the title list.
    d->Q_Recibo->ParamByName("SOMENTE_PAGOS_NA_DATA").SetAsInteger(0);
    d->Q_Recibo->Open();
    // An ASSERT, because the field read below needs a row.
    ASSERT_FALSE(d->Q_Recibo->IsEmpty());
    // The date texts fall back to today.
    EXPECT_TRUE(d->Q_Recibo->FieldByName("ATUAL_EMISSAO")->AsString().endsWith(
        FormatDateTime(QStringLiteral("yyyy"), Date())));
}

// ---------------------------------------------------------------- sessions, failures, logo

TEST_F(ReciboPagar, EachSessionPrintsItsOwnTitlesAndTheLogoIsReadOncePerReport)
{
    Layout(QStringLiteral("LAYOUT_B"));
    // Another workstation's list, under the same key, at the same time.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva.clausula_in (chave, numero, sessao) VALUES (0, 10302, 'outra-estacao')"));
    // The other session's list holds BETA under the same key, so a receipt that looked at the key
    // alone would print BETA as well.
    Seleciona({10301});
    // Cleared before both prints, so the count of logo reads below covers the two together.
    StatementLog::Clear();
    for (int vez = 0; vez < 2; ++vez) {
        FormDriver driver;
        const QString t = Corrido(Recibo(driver, QStringLiteral("LAYOUT_B")));
        driver.ExpectNoErrors();
        EXPECT_TRUE(t.contains(QStringLiteral("ALFA CARNES LTDA")));
        EXPECT_FALSE(t.contains(QStringLiteral("BETA"))) << t.toStdString();
    }
    // One read for two prints: the second receipt uses the logo that is already loaded.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SELECT LOGOTIPO")), 1);
    // Preparing this session's list must leave the other session's row in place.
    EXPECT_EQ(Coluna(QStringLiteral("SELECT numero FROM korva.clausula_in WHERE sessao = 'outra-estacao'")),
              QStringList{QStringLiteral("10302")});
}

// One selected title that cannot be totalled stops the whole print, even though ALFA's title in
// the same selection is in order.
TEST_F(ReciboPagar, AnErrorWhileTheReceiptRunsReachesTheUserAndReleasesThePreview)
{
    Layout(QStringLiteral("LAYOUT_B"));
    // BETA's occurrence holds a complement that is not an amount: its total
    // cannot be computed, and the receipt must not pretend it can.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento,"
        " campo_modificacao, atualiza_titulo) VALUES (10301, 'Complemento', 1, 'N', 'A', 1) ON CONFLICT DO NOTHING;"
        "INSERT INTO korva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar,"
        " sequencial_titulo_pagar, data, complemento) VALUES (10301, 10301, 10302, current_date, 'dez reais')"));
    Seleciona({10301, 10302});
    FormDriver driver;
    // No preview is prepared and no file may appear, so a receipt holding just ALFA's part would
    // fail the test too.
    EXPECT_TRUE(Recibo(driver, QStringLiteral("LAYOUT_B"), false).isEmpty());
    // An ASSERT, because the next line reads the first error and needs the list not to be empty.
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("dez reais"))) << driver.Errors().first().toStdString();
    EXPECT_TRUE(::F_Preview.isNull());
}

// ---------------------------------------------------------------- list print

TEST_F(ReciboPagar, TheListPrintCarriesTheBoxesRowsTotalsUserAndDate)
{
    // The first box alone stays ticked, which limits the search to open titles.
    form->CheckBox2->SetChecked(false);
    form->CheckBox3->SetChecked(false);
    FormDriver::Click(form->B_Pesquisa);   // open titles only: 10305, 10306
    form->CheckBox2->SetChecked(true);     // ticked after the search: the print copies the boxes as they stand
    // Leaves the list on a known row, so that the check after the print can show that printing
    // brought it back there.
    ASSERT_TRUE(VaiPara(10306));
    const QString arquivo = pasta.filePath(QStringLiteral("lista.pdf"));
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("TF_Preview"), [&](TForm *f) {
        // Exported while the preview is open, as in Recibo; here the report belongs to the list
        // form itself.
        form->ppRelatorio->ExportToPdf(arquivo);
        f->SetModalResult(mrCancel);
    });
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 10306);
    const QString t = reporttest::PdfText(arquivo);
    const QString c = Corrido(t);
    // The first two boxes are ticked at this point, so Abertos and Liquidados carry an X while
    // Vencidos and PagFor stay empty.
    for (const char *s : {"Listagem de Títulos a Pagar", "[X] Abertos", "[X] Liquidados", "[ ] Vencidos",
                          "[ ] PagFor", "Empresa:", "Emp.", "Chave", "Esp.", "Número", "Favorecido", "Emissão",
                          "Vencimento", "Vr. Original", "Vr. Aberto", "Vr. Atualizado", "Vr.Pago", "Total",
                          "KORVA - Sistemas Corporativos", "Usuário: KORVA_APP", "REC-5", "REC-6"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Liquidados was ticked after the search, so settled titles may not show up: the box changes
    // the heading, while the rows stay those already listed.
    EXPECT_FALSE(c.contains(QStringLiteral("REC-1")));
    // The rows in the list's own order.
    QStringList ordem;
    for (int i = 0; i < Q->RecordCount(); ++i) {
        // Reads row i of the list for the length of the loop body, which gives the order without
        // assuming how the list is sorted.
        TDataSet::TRowScope linha(Q, i);
        ordem << Q->FieldByName("NUMERO_TITULO")->AsString();
    }
    ASSERT_EQ(ordem.size(), 2);
    // The blank after the number keeps it from matching a longer one, such as REC-5 within REC-50.
    EXPECT_LT(c.indexOf(ordem[0] + QLatin1Char(' ')), c.indexOf(ordem[1] + QLatin1Char(' ')));
    // Original 80 + 90; open 80 + 50.
    EXPECT_TRUE(c.contains(QStringLiteral("170,00"))) << t.toStdString();
    // Title 10306 is worth 90,00 with 40,00 paid, which leaves the 50,00 that goes into this
    // total.
    EXPECT_TRUE(c.contains(QStringLiteral("130,00"))) << t.toStdString();
    // The time of printing cannot be known beforehand, so only its form is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Emissão: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")).match(c).hasMatch())
        << t.toStdString();
}

// ---------------------------------------------------------------- cheque request

TEST_F(ReciboPagar, TheChequeRequestMarksItsTitlesOnlyAfterItPrinted)
{
    // Reads the marks from the database itself, sorted by key, so that the result can be compared
    // with an exact list.
    const QString marcados =
        QStringLiteral("SELECT sequencial_titulo_pagar FROM korva_fin.titulo_pagar"
                       " WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399 AND pedido_cheque = 1 ORDER BY 1");
    // One settled title and one open title; the request takes both. The selection stays as it is
    // through the next three attempts.
    Seleciona({10302, 10305});
    // A cancelled print dialog, then a print that fails: nothing marked.
    {
        FormDriver driver;
        driver.ExpectPrintDialog(false);
        FormDriver::Click(form->b_solicitacao);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    {
        // The folder sem-pasta does not exist, so writing fails after the user has accepted the
        // print dialog.
        ArquivoSolicitacaoCheque = pasta.filePath(QStringLiteral("sem-pasta/solicitacao.pdf"));
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        FormDriver::Click(form->b_solicitacao);
        EXPECT_EQ(driver.Errors().size(), 1);
    }
    // One check covers both attempts: a mark left by the cancelled or by the failed print would
    // show here.
    EXPECT_TRUE(Coluna(marcados).isEmpty());

    // Printed: exactly the selected titles marked, their keys bound.
    ArquivoSolicitacaoCheque = pasta.filePath(QStringLiteral("solicitacao.pdf"));
    // Keeps the earlier attempts' statements out of the check on bound keys further down.
    StatementLog::Clear();
    {
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        FormDriver::Click(form->b_solicitacao);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Coluna(marcados), (QStringList{QStringLiteral("10302"), QStringLiteral("10305")}));
    const QString t = Corrido(reporttest::PdfText(ArquivoSolicitacaoCheque));
    // The total is that of the selected titles' values, 500,00 and 80,00.
    for (const char *s : {"Solicitação de Cheque", "REC-2", "REC-5", "BETA TRANSPORTES LTDA", "580,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("REC-1")));
    for (const auto &e : StatementLog::Entries()) {
        // Looks at the statements that write the mark or read the titles for the request. The key
        // must not appear in the text sent, which shows that it travels as a parameter.
        if (e.Sql.contains(QStringLiteral("PEDIDO_CHEQUE")) || e.Sql.contains(QStringLiteral("V_TITULO_PAGAR V")))
            EXPECT_FALSE(e.Sent.contains(QStringLiteral("10302"))) << e.Sent.toStdString();
    }
    // The walk leaves the list on its first row.
    EXPECT_EQ(Q->RecNo(), 1);

    // No row selected: nothing printed, nothing marked.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET pedido_cheque = 0"
                                        " WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399"));
    // The file of the successful print has to go first, or the check that nothing was printed
    // would find it.
    QFile::remove(ArquivoSolicitacaoCheque);
    form->DBGrid1->SelectedRows().Clear();
    {
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        FormDriver::Click(form->b_solicitacao);
        driver.ExpectNoErrors();
    }
    EXPECT_FALSE(QFile::exists(ArquivoSolicitacaoCheque));
    EXPECT_TRUE(Coluna(marcados).isEmpty());
}

// Three titles are marked so that a failure can strike between one write and the next; a mark on
// some of them would then show up as a difference in the table.
TEST_F(ReciboPagar, TheChequeMarkIsAllOrNothingAndJoinsTheOpenersTransaction)
{
    ArquivoSolicitacaoCheque = pasta.filePath(QStringLiteral("solicitacao.pdf"));
    Seleciona({10302, 10305, 10306});
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_pagar")};
    // Puts the marks back to 0 so that each run starts from the same state. It is also called by
    // hand before the transaction check below.
    c.Fresh = [] {
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET pedido_cheque = 0"
                                            " WHERE sequencial_titulo_pagar BETWEEN 10301 AND 10399"));
    };
    c.Operation = [&] {
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        // The titles are selected again in each run, because an earlier one may have left the list
        // on another row.
        for (int k : {10302, 10305, 10306}) {
            ASSERT_TRUE(VaiPara(k));
            form->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
        // The handler is called directly and not through the driver's click, so an exception it
        // throws leaves the operation and reaches whoever ran it.
        form->b_solicitacaoClick(form->b_solicitacao);
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));

    // Inside a transaction the host opened, the mark joins it and commits
    // nothing of it.
    c.Fresh();
    // The same database name that the queries above use, so the transaction opened here is the one
    // the mark has to join.
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    db->StartTransaction();
    c.Operation();
    // Still being in the transaction shows that the operation neither committed nor rolled back
    // what its caller had opened.
    EXPECT_TRUE(db->InTransaction());
    // If the mark had been committed on its own, it would survive this rollback and be found by
    // the query below.
    db->Rollback();
    EXPECT_TRUE(Coluna(QStringLiteral("SELECT 1 FROM korva_fin.titulo_pagar WHERE pedido_cheque = 1"
                                      " AND sequencial_titulo_pagar BETWEEN 10301 AND 10399"))
                    .isEmpty());
}
