// The back and the copy of the cheques: the backs side by side on the
// cheque forms, the copy text with its 34-line pages, and both driven from
// the cheque printing form against the real database.
#include "bank-return/ArquivoImpressao.h"
#include "bank-return/U_Impressao_Cheque_Pexora.h"
#include "bank-return/U_Impressao_Cheque_Pexora_Numero.h"
#include "bank-return/VersoCopiaCheque.h"
#include "bank-return/tests/DadosCheque.h"
#include "bank-return/tests/PaginaEsperada.h"

#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/components/Extenso.h"
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/BankFile.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TestDriver.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using korvatest::FormDriver;
using namespace matrizteste;
using namespace cheque;

namespace {

// The text is 40 characters long, its closing space included. Printed at column 5 it ends at
// column 44, so a list set at column 46 leaves one more blank between them.
const QString kTexto = QStringLiteral("Este cheque destina-se ao pagamento de: ");

TLeiauteCheque TresDeQuarenta()
{
    TLeiauteCheque l;
    l.Largura = 40;
    l.QuantidadeCheques = 3;
    l.QuantidadeLinhas = 6;
    l.LinhaExtenso1 = 2;
    return l;
}

QString S(int n) { return QString(n, QLatin1Char(' ')); }


// Pages and files compared as one text, so that a difference reads plainly.
std::string J(const QStringList &linhas) { return linhas.join(QLatin1Char('\n')).toStdString(); }

// The twelve header lines of a copy.
QStringList Cabecalho(const QString &copia, const QString &banco, const QString &agencia, const QString &data,
                      const QString &documento, const QString &valor, const QString &extenso, const QString &nominal)
{
    // The amount in words is cut at character 65 and goes on in the next line for up to 100 more.
    // With a short amount that second line still holds its 7 spaces, so it is not equal to an
    // empty string when the pages are compared.
    return {S(46) + QStringLiteral("Copia: ") + copia,
            S(12) + banco,
            S(12) + agencia + S(44) + data,
            QString(),
            QString(),
            S(8) + documento.rightJustified(10) + S(30) + valor,
            QString(),
            S(7) + extenso.left(65),
            S(7) + extenso.mid(65, 100),
            QString(),
            S(29) + nominal,
            S(5) + QString(69, QLatin1Char('='))};
}

QStringList Vazias(int n) { return QStringList(n, QString()); }

// Kind, number and value are padded to at least 5, 8 and 12 characters, and longer ones are not
// cut. A number already padded to 10, as in the tests below, therefore keeps its 10 and moves the
// name two columns to the right. The name goes in as it comes, so the caller pads it.
QString LinhaTitulo(const TTituloCopia &t, const QString &valor)
{
    return S(3) + t.Especie.rightJustified(5) + u' ' + t.Numero.rightJustified(8) + u' ' + t.RazaoSocial + u' ' +
           valor.rightJustified(12);
}

} // namespace

// A bank number of "." or "-" counts as no number and gives way to the title's own number, while
// an empty one is kept and leaves "DUP-" with nothing after the hyphen. Entries are joined with a
// comma and a space, and no titles give an empty list.
TEST(VersoCheque, TitleListTakesTheBankNumberOrTheTitleNumber)
{
    struct Caso {
        std::vector<TTituloVerso> titulos;
        const char *lista;
    } casos[] = {
        {{}, ""},
        {{{"DUP", "NF 1", "901-77"}}, "DUP-901-77"},
        {{{"DUP", "NF 1", "."}, {"NF", "NF 2", "-"}}, "DUP-NF 1, NF-NF 2"},
        {{{"DUP", "NF 3", ""}}, "DUP-"},   // a null bank number
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ListaTitulosVerso(c.titulos), QString::fromUtf8(c.lista)) << c.lista;
}

// Five lists go in and the second is empty, so four backs remain for three slots a page: DUP-1,
// NF-2 and AB-3 fill the first page and CD-4 opens the second.
TEST(VersoCheque, BacksSideBySideAChequeWithoutTitlesTakesNoSlot)
{
    TRDprint rd(nullptr);
    const TLeiauteCheque l = TresDeQuarenta();
    // The third list starts at column 126, beyond the 120 columns that three cheques of 40 take
    // up.
    rd.TamanhoQteColunas = 200;   // wide enough for the third list
    rd.TamanhoQteLinhas = 6;
    rd.Abrir();
    ImprimeVersosCheque(rd, l, {QStringLiteral("DUP-1"), QString(), QStringLiteral("NF-2"), QStringLiteral("AB-3"),
                                QStringLiteral("CD-4")});
    // An assertion that stops the test, because the texts of pages 1 and 2 are read next.
    ASSERT_EQ(rd.Trabalho()->Paginas(), 2);
    // Slot 2 of the row: the text at column 45, the list at 86 (the text
    // covers the end of the first back, as on paper).
    EXPECT_EQ(J(rd.Trabalho()->TextoPagina(1)), J(Pagina(6, {{2, 5, kTexto},
                                                        {2, 46, "DUP-1"},
                                                        {2, 45, kTexto},
                                                        {2, 86, "NF-2"},
                                                        {2, 85, kTexto},
                                                        {2, 126, "AB-3"}})));
    // The slots start again from the left on a new page, so the fourth back has the columns of the
    // first.
    EXPECT_EQ(J(rd.Trabalho()->TextoPagina(2)), J(Pagina(6, {{2, 5, kTexto}, {2, 46, "CD-4"}})));
}

// The first line takes 20 characters beside the text, and five lines of 60 follow from column 5.
// That makes 20 + 5 x 60 = 320, so the last 20 of the 340 characters are not printed.
TEST(VersoCheque, ALongListContinuesUnderTheTextUpToCharacter320)
{
    QString lista;
    // The alphabet repeats every 26 letters, so the continuation lines, cut at 20, 80, 140, 200
    // and 260, begin with U, C, K, S and A. A cut in the wrong place or two lines exchanged would
    // show in the comparison.
    for (int i = 0; lista.size() < 340; ++i) lista += QChar(u'A' + i % 26);
    TLeiauteCheque l;
    l.Largura = 200;
    l.QuantidadeCheques = 1;
    l.QuantidadeLinhas = 10;
    l.LinhaExtenso1 = 2;
    TRDprint rd(nullptr);
    rd.TamanhoQteColunas = 200;
    rd.TamanhoQteLinhas = 10;
    rd.Abrir();
    ImprimeVersosCheque(rd, l, {lista});
    EXPECT_EQ(J(rd.Trabalho()->TextoPagina(1)), J(Pagina(10, {{2, 5, kTexto},
                                                         {2, 46, lista.left(20)},
                                                         {3, 5, lista.mid(20, 60)},
                                                         {4, 5, lista.mid(80, 60)},
                                                         {5, 5, lista.mid(140, 60)},
                                                         {6, 5, lista.mid(200, 60)},
                                                         {7, 5, lista.mid(260, 60)}})));
}

// Builds the expected copy line by line next to the real one. The first page has 12 header lines,
// room for 14 titles and 8 closing lines, 34 in all. A continuation page has a header of 13 lines,
// which is why its filling is counted differently.
TEST(CopiaCheque, FourteenTitlesOnOnePageFifteenOnTwo)
{
    // One title leaves the page nearly empty, 14 fill it, 15 are the first to need a second page,
    // and 29 (14 + 14 + 1) need a third.
    for (int t : {1, 14, 15, 29}) {
        TCopiaCheque c{QStringLiteral("BANCO DO CHEQUE"), QDate(2026, 12, 17), QStringLiteral("123"),
                       QStringLiteral("ANA"), Currency::FromInt(1234), {}};
        for (int k = 1; k <= t; ++k)
            c.Titulos.push_back({QStringLiteral("DUP"), QStringLiteral("NF %1").arg(k).leftJustified(10),
                                 QStringLiteral("FORNECEDOR").leftJustified(40), Currency::FromInt(k)});
        const QStringList linhas = LinhasCopiasCheque({c}, QStringLiteral("0341"), 7);
        // The words come from the same functions the program offers, so the test checks where they
        // are placed and cut, not how the amount is spelled out.
        const QString extenso = MaiusculasAZ(ValorPorExtenso(Currency::FromInt(1234)));

        QStringList esperado = Cabecalho(QStringLiteral("7/1"), QStringLiteral("BANCO DO CHEQUE"), QStringLiteral("0341"),
                                         QStringLiteral("17/12/2026"), QStringLiteral("123"), QStringLiteral("1.234,00"),
                                         extenso, QStringLiteral("ANA"));
        int pagina = 1, naPagina = 0;
        for (int k = 1; k <= t; ++k) {
            // True at titles 15 and 29. The page is broken only when another title is waiting, so
            // exactly 14 titles get no continuation notice.
            if (k > 1 && (k - 1) % 14 == 0) {
                esperado << Vazias(4) << QStringLiteral("       CONTINUA NA PROXIMA COPIA") << Vazias(3);
                ++pagina;
                // Only the bank, the branch with the date, the payee and the ruled line are taken
                // from this header, at indexes 1, 2, 10 and 11. The arguments left empty belong to
                // lines that are not used.
                const QStringList cab = Cabecalho(QString(), QStringLiteral("BANCO DO CHEQUE"), QStringLiteral("0341"),
                                                  QStringLiteral("17/12/2026"), QString(), QString(), QString(),
                                                  QStringLiteral("ANA"));
                esperado << QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR         Copia: 7/%1").arg(pagina)
                         << cab[1] << cab[2] << Vazias(8) << cab[10] << cab[11];
                naPagina = 0;
            }
            esperado << LinhaTitulo(c.Titulos[std::size_t(k - 1)], QStringLiteral("%1,00").arg(k));
            ++naPagina;
        }
        // Fills the last page up to 34 lines. A single page has 12 + t + (22 - t), and a
        // continuation page has 13 + naPagina + (21 - naPagina). With 15 titles naPagina is 1 and
        // 20 empty lines follow.
        esperado << Vazias(t <= 14 ? 22 - t : 21 - naPagina);
        EXPECT_EQ(J(linhas), J(esperado)) << t;
        // The product holds up to 15 titles. With 29 the middle page has 13 + 14 + 8 = 35 lines
        // and the whole copy 103, so there only the text comparison above applies.
        if (t <= 15) {
            EXPECT_EQ(linhas.size(), 34 * pagina) << t;
        }
    }
    // The two pages of fifteen, as their lines stand.
    TCopiaCheque c{QStringLiteral("B"), QDate(2026, 1, 2), QStringLiteral("9"), QStringLiteral("N"),
                   Currency::FromInt(1), std::vector<TTituloCopia>(15, {"DUP", "1", "F", Currency::FromInt(1)})};
    const QStringList l = LinhasCopiasCheque({c}, QStringLiteral("1"), 1);
    ASSERT_EQ(l.size(), 68);
    // Index 25 is the fourteenth title, after 12 header lines and 13 titles. Index 47 below is the
    // fifteenth, after the 34 lines of page one and the 13 of the second header.
    EXPECT_EQ(l[25], QStringLiteral("     DUP        1 F         1,00"));
    EXPECT_EQ(l[30], QStringLiteral("       CONTINUA NA PROXIMA COPIA"));
    EXPECT_EQ(l[34], QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR         Copia: 1/2"));
    EXPECT_EQ(l[47], QStringLiteral("     DUP        1 F         1,00"));
    EXPECT_EQ(l[48], QString());
}

TEST(CopiaCheque, TheFileIsWindows1252WithCrLfLines)
{
    // The accented letter must come out as the single byte D3, not as the two bytes of UTF-8. An
    // empty line is a bare CR LF, and the last line is ended like the others.
    EXPECT_EQ(BytesArquivoTexto({QStringLiteral("CÓPIA"), QString(), QStringLiteral("x")}),
              QByteArray("C\xd3PIA\r\n\r\nx\r\n"));
}

namespace {

// Opens the cheque printing form on known rows with its search already run, so that a test only
// has to press the back or the copy button. ANA's movement 34101 pays titles of 0.60 and 0.40, and
// CARLA's 34103 pays one of 3.00. The three titles cover a real bank number, a null one and "-".
class VersoCopiaForm : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        chequeteste::PreparaDados();
        // Rows are deleted from the payments up to the records they refer to and inserted in the
        // opposite order, so that a repeated run starts clean. The cheque movements themselves are
        // not inserted here, only referred to and updated, so they must exist before this
        // statement.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.pagamento_titulo WHERE id_pagamento_titulo BETWEEN 34901 AND 34999"
            "  OR sequencial_movimento_bancario BETWEEN 34101 AND 34104;"
            "DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 34901 AND 34999;"
            "DELETE FROM korva_fin.especie_titulo WHERE sequencial_especie_titulo = 34901;"
            "DELETE FROM korva_mat.fornecedor WHERE codigo_fornecedor = 34901;"
            "DELETE FROM korva_ger.empenho WHERE codigo_empenho = 34901;"
            "INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (34901, 'EMPENHO TESTE');"
            "INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)"
            "  VALUES (34901, 'DUP', 'Duplicata');"
            "INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (34901, 'FORNECEDOR UM');"
            "INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor,"
            "  numero_titulo, numero_titulo_banco, valor, sequencial_especie_titulo) VALUES"
            "  (34901, 341, 34901, 'NF 1', '901-77', 0.60, 34901), (34902, 341, 34901, 'NF 2', NULL, 0.40, 34901),"
            "  (34903, 341, 34901, 'NF 3', '-', 3.00, 34901);"
            "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar,"
            "  sequencial_movimento_bancario, data, valor_liquido) VALUES"
            "  (34901, 34901, 34101, '2026-12-17', 0.60), (34902, 34902, 34101, '2026-12-17', 0.40),"
            "  (34903, 34903, 34103, '2026-12-17', 3.00);"
            // BRUNO's cheque pays no title but has a commitment; DIEGO's has neither.
            "UPDATE korva_fin.movimento_bancario SET codigo_empenho = 34901 WHERE sequencial_movimento_bancario = 34102;"));
        SelecionaEmpresa(341);
        form = CreateForm<TF_Impressao_Cheque_Pexora>(Application, F_Impressao_Cheque_Pexora);
        form->Show();
        FormDriver::FlushEvents();
        FormDriver::Type(form->AdrockSpinEdit1, QStringLiteral("901"));
        FormDriver::Focus(form->b_executa);
        FormDriver::Click(form->b_executa);
    }
    void TearDown() override
    {
        // The form is freed through the global variable that CreateForm filled, before the base
        // class tears down. The check covers a set-up that ended without a form.
        if (F_Impressao_Cheque_Pexora) TComponent::Free(F_Impressao_Cheque_Pexora.data());
        ModuleTest::TearDown();
    }
    // The copy-number dialog answered with a number, or cancelled (0).
    void NumeroCopia(FormDriver &driver, int numero)
    {
        // Must be called before the click that opens the dialog, since the answer is given while
        // that click is still running. The number is captured by value because the function has
        // returned by then.
        driver.ExpectModal(QStringLiteral("Informe o número da cópia cheque..."), [numero](TForm *f) {
            auto *dialogo = static_cast<TF_Impressao_Cheque_Pexora_Numero *>(f);
            if (numero == 0) {
                FormDriver::Click(dialogo->B_Cancela);
                return;
            }
            FormDriver::Type(dialogo->AdrockSpinEdit1, QString::number(numero));
            FormDriver::Click(dialogo->B_OK);
        });
    }

    TF_Impressao_Cheque_Pexora *form = nullptr;
};

} // namespace

// The launcher is replaced by one that counts the calls and reports success, so no real print
// command is needed. The dialog's answer is arranged before each click, and the count staying at 1
// after the second click shows that the cancelled one launched nothing.
TEST_F(VersoCopiaForm, TheBackButtonPrintsTheListsBacksAfterTheSetUp)
{
    FormDriver driver;
    int envios = 0;
    TLancadorImpressoraEscopo lp([&](const QString &, const QStringList &) {
        ++envios;
        return TResultadoProcesso{true, 0, {}};
    });
    driver.ExpectPrintDialog(true);
    FormDriver::Click(form->b_verso);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(envios, 1);
    ASSERT_EQ(form->RDprint1->Trabalho()->Paginas(), 1);
    // ANA's two titles (the second without a bank number), CARLA's with "-":
    // BRUNO's and DIEGO's cheques pay none and take no slot.
    EXPECT_EQ(J(form->RDprint1->Trabalho()->TextoPagina(1)),
              J(Pagina(6, {{2, 5, kTexto}, {2, 46, "DUP-901-77, DUP-"}, {2, 45, kTexto}, {2, 86, "DUP-NF 3"}})));

    // A cancelled set-up sends nothing.
    driver.ExpectPrintDialog(false);
    FormDriver::Click(form->b_verso);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(envios, 1);
}

TEST_F(VersoCopiaForm, CopiesNumberedFromTheNumberGivenOnlyChequesWithTitlesOrACommitment)
{
    FormDriver driver;
    QByteArray enviado;
    // The file is read inside the launcher, at the moment of printing, so the later comparison
    // shows that what was handed over is what stands in Cheque.txt.
    TLancadorImpressoraEscopo lp([&](const QString &, const QStringList &args) {
        QFile f(args.last());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        enviado = f.readAll();
        return TResultadoProcesso{true, 0, {}};
    });
    NumeroCopia(driver, 10);
    FormDriver::Click(form->SpeedButton1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();

    QFile arquivo(QDir(PastaImpressaoUsuario()).filePath(QStringLiteral("Cheque.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    EXPECT_EQ(bytes, enviado);
    QStringList linhas = FromWindows1252(bytes).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.takeLast(), QString());   // the last line ends with CR LF too
    // Three copies of one page each, numbered 10, 11 and 12: the cheque with neither titles nor a
    // commitment gets no copy and uses up no number.
    ASSERT_EQ(linhas.size(), 3 * 34);

    const QString fornecedor = QStringLiteral("FORNECEDOR UM").leftJustified(40);
    QStringList esperado =
        Cabecalho(QStringLiteral("10/1"), QStringLiteral("BANCO DO CHEQUE"), QStringLiteral("0341"),
                  QStringLiteral("17/12/2026"), QStringLiteral("-"), QStringLiteral("1,00"),
                  MaiusculasAZ(ValorPorExtenso(Currency::FromInt(1))), QStringLiteral("ANA"));
    esperado << S(3) + QStringLiteral("  DUP NF 1       ") + fornecedor + QStringLiteral("         0,60")
             << S(3) + QStringLiteral("  DUP NF 2       ") + fornecedor + QStringLiteral("         0,40") << Vazias(20);
    // Without titles, the commitment gives the copy its single line: dashes for kind and number,
    // the commitment's description and the cheque's whole amount. The description is padded to 38
    // characters, against 40 for a supplier's name.
    esperado << Cabecalho(QStringLiteral("11/1"), QStringLiteral("BANCO DO CHEQUE"), QStringLiteral("0341"),
                          QStringLiteral("17/12/2026"), QStringLiteral("-"), QStringLiteral("2,00"),
                          MaiusculasAZ(ValorPorExtenso(Currency::FromInt(2))), QStringLiteral("BRUNO"))
             << S(3) + QStringLiteral("    -  -         ") + QStringLiteral("EMPENHO TESTE").leftJustified(38) +
                    QStringLiteral("         2,00")
             << Vazias(21);
    esperado << Cabecalho(QStringLiteral("12/1"), QStringLiteral("BANCO DO CHEQUE"), QStringLiteral("0341"),
                          QStringLiteral("17/12/2026"), QStringLiteral("-"), QStringLiteral("3,00"),
                          MaiusculasAZ(ValorPorExtenso(Currency::FromInt(3))), QStringLiteral("CARLA"))
             << S(3) + QStringLiteral("  DUP NF 3       ") + fornecedor + QStringLiteral("         3,00") << Vazias(21);
    EXPECT_EQ(J(linhas), J(esperado));
}

TEST_F(VersoCopiaForm, ACancelledCopyNumberPrintsNothingAFailingQueueIsShown)
{
    FormDriver driver;
    int envios = 0;
    TLancadorImpressoraEscopo lp([&](const QString &, const QStringList &) {
        ++envios;
        // The command starts but ends with code 1 and a message, as when the queue refuses the
        // job. The form has to show that message to the user.
        return TResultadoProcesso{true, 1, QStringLiteral("lp: sem impressora")};
    });
    NumeroCopia(driver, 0);
    FormDriver::Click(form->SpeedButton1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Cancelling the number stops the work before the launcher, and the user sees no error either.
    EXPECT_EQ(envios, 0);

    NumeroCopia(driver, 1);
    FormDriver::Click(form->SpeedButton1);
    EXPECT_EQ(envios, 1);
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_TRUE(driver.Errors()[0].contains(QStringLiteral("lp: sem impressora"))) << driver.Errors()[0].toStdString();
}
