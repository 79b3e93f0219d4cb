// Preview, print, PDF and pictures of a boleto: the PDF's name, folder and
// pages, its text as poppler reads it, the bars read back from a rendered
// page, and the operations that show or print after writing.

#include "boleto/print/tests/BoletoTeste.h"

#include "boleto/print/kzBoleto104.h"
#include "boleto/print/kzCobrancaImpressao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace boletoteste;

namespace {

// Runs a poppler tool and returns its standard output as UTF-8. A program that doesn't start,
// takes longer than 60 seconds or exits with a non-zero code is recorded as a test failure through
// EXPECT, so the caller still gets whatever text came out. Standard error is read just for the
// failure message.
QString Executar(const QString &programa, const QStringList &argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(60000)) << programa.toStdString();
    EXPECT_EQ(processo.exitCode(), 0) << programa.toStdString() << ": "
                                      << processo.readAllStandardError().toStdString();
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Takes the number after "Pages:" in pdfinfo's output. When no such line is found the result is
// -1, which can't equal an expected page count, so an unreadable PDF fails the comparison instead
// of passing as an empty one.
int PaginasPdf(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Executar("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Interleaved 2 of 5 read back from one row of a picture: the widths of the
// dark and light runs between the first and the last dark pixel, each wide
// when more than twice the narrowest, then start, digit pairs and stop.
QString LerBarras(const QImage &imagem, int y)
{
    // Rendering smooths edges to grey, so a pixel counts as dark below the middle of the 0 to 255
    // scale.
    auto escuro = [&](int x) { return qGray(imagem.pixel(x, y)) < 128; };
    int inicio = 0;
    while (inicio < imagem.width() && !escuro(inicio))
        ++inicio;
    // The bound on inicio keeps the search inside the row. In a row without dark pixels inicio
    // equals the width and fim is one less, so no run is collected and the result is "sem barras".
    int fim = imagem.width() - 1;
    while (fim > inicio && !escuro(fim))
        --fim;
    std::vector<int> corridas;
    // The loop header has no increment because the inner loop moves x to the start of the next
    // run. Since inicio is dark, runs at even positions are bars and those at odd positions are
    // spaces.
    for (int x = inicio; x <= fim;) {
        const bool e = escuro(x);
        int w = 0;
        while (x <= fim && escuro(x) == e) {
            ++w;
            ++x;
        }
        corridas.push_back(w);
    }
    if (corridas.empty())
        return QStringLiteral("sem barras");
    // The narrowest run sets the scale, so the reading doesn't depend on resolution. With a
    // narrowest run of 3 pixels, 6 is still narrow and 7 is wide.
    const int estreita = *std::min_element(corridas.begin(), corridas.end());
    QString elementos;
    for (int w : corridas)
        elementos += w > 2 * estreita ? QLatin1Char('1') : QLatin1Char('0');
    // Start takes 4 narrow elements, stop takes wide, narrow, narrow, and a pair of digits takes
    // 10 between them. A code of 44 digits gives 22 pairs, so 4 + 220 + 3 = 227 elements, and 227
    // - 7 divides by 10.
    if (!elementos.startsWith(QLatin1String("0000")) || !elementos.endsWith(QLatin1String("100"))
        || (elementos.size() - 7) % 10 != 0)
        return QStringLiteral("padrão inválido: ") + elementos;
    // The position in the list is the digit, and 1 marks a wide element. Two of the five elements
    // are wide in each pattern.
    static const QStringList digitos = {"00110", "10001", "01001", "11000", "00101",
                                        "10100", "01100", "00011", "10010", "01010"};
    QString codigo;
    // Starting after the 4 start elements keeps even k on bars and odd k on spaces. The bars carry
    // the first digit of the pair and the spaces the second: 0100101001 splits into bars 00110 and
    // spaces 10001, which reads as "01".
    for (int i = 4; i + 10 <= elementos.size() - 3; i += 10) {
        QString barras, espacos;
        for (int k = 0; k < 10; ++k)
            (k % 2 == 0 ? barras : espacos) += elementos[i + k];
        const int a = int(digitos.indexOf(barras));
        const int b = int(digitos.indexOf(espacos));
        // indexOf gives -1 for a pattern outside the table. The returned text names the element
        // offset, so the comparison with the expected code fails with a hint of where reading
        // broke.
        if (a < 0 || b < 0)
            return QStringLiteral("dígito inválido em ") + QString::number(i);
        codigo += QString::number(a) + QString::number(b);
    }
    return codigo;
}

// Where the bars lie on the prepared page: page index and the middle row in
// layout units.
std::pair<int, double> PosicaoBarras(const TReportDocument &documento)
{
    for (int p = 0; p < documento.PageCount(); ++p)
        for (const TReportItem &item : documento.Pages[size_t(p)].Items)
            if (const auto *barras = std::get_if<TReportBarsItem>(&item))
                return {p, barras->Rect.center().y()};
    // A page index of -1 means no bars item was found; callers must check it before using the row.
    return {-1, 0};
}

// Gives each test its own cache folder and a recording preview handler, so files written by one
// test can't be seen by another and previews can be checked from the recorded values. Both the
// environment variable and the handler are process-wide, which is why TearDown has to put them
// back.
class CobrancaImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistrarBancoTeste();
        m_cacheAnterior = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
        // Title, page count and window settings are copied out during the call, so nothing of the
        // report is kept afterwards. Titles accumulate in previas, while the other two fields hold
        // the latest preview.
        SetReportPreviewHandler([this](TCustomReport &relatorio) {
            previas << relatorio.ReportTitle;
            paginasPrevia = relatorio.PageCount();
            janelaPrevia = QStringLiteral("%1 %2x%3 %4")
                               .arg(relatorio.PreviewMaximized ? "maximizada" : "normal")
                               .arg(relatorio.PreviewWidth)
                               .arg(relatorio.PreviewHeight)
                               .arg(relatorio.PreviewZoomToFit ? "inteira" : "100%");
        });
        TituloPadrao(t);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed.
        SetReportPreviewHandler(nullptr);
        // A null QByteArray means the variable was not set before, which differs from set but
        // empty; the first case must unset it again rather than leave an empty value behind.
        if (m_cacheAnterior.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_cacheAnterior);
    }

    // Ends in a slash so that tests can append a file name directly. It spells out the expected
    // location itself instead of asking the code under test.
    QString Pasta() const { return m_cache.path() + QStringLiteral("/korva/boletos/"); }

    // Pages go to KORVA_BOLETO_OUT when set, to be looked at.
    QString Saida(const QString &nome) const
    {
        const QString guardar = qEnvironmentVariable("KORVA_BOLETO_OUT");
        if (!guardar.isEmpty()) {
            QDir().mkpath(guardar);
            return QDir(guardar).filePath(nome);
        }
        return m_cache.filePath(nome);
    }

    // The expected file names contain the constant time 16122026083015, so these tests depend on
    // the clock standing still.
    RelogiosFixos relogios;
    TkzTitulo t;
    QStringList previas;
    int paginasPrevia = 0;
    QString janelaPrevia;

private:
    // QTemporaryDir deletes the folder with its contents when the fixture is destroyed.
    QTemporaryDir m_cache;
    QByteArray m_cacheAnterior;
};

TEST_F(CobrancaImpressaoTest, GerarPdfWritesTheFileInTheUsersFolderAndShowsNothing)
{
    QStringList mensagens;
    const QString caminho = GerarPDF(t, "X", "M", mensagens);
    // The name is "Tit", the NossoNumero 123, the document NF4711/1 with its slash turned into a
    // hyphen, and the time as day, month, year, hour, minute and second: 16 12 2026 08 30 15.
    EXPECT_EQ(caminho, Pasta() + QStringLiteral("Tit123NF4711-116122026083015.pdf"));
    EXPECT_TRUE(QFileInfo::exists(caminho));
    EXPECT_EQ(PaginasPdf(caminho), 1);
    EXPECT_TRUE(previas.isEmpty());
    // The folder is the user's alone.
    const QFile::Permissions permissoes = QFileInfo(Pasta()).permissions();
    EXPECT_FALSE(permissoes & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

// "Xpto" and "Visualizar" show that the rest of the word doesn't matter, and the empty operation
// that a missing letter is accepted. The PDF is written in all five cases.
TEST_F(CobrancaImpressaoTest, TheOperationsFirstLetterPreviewsOrDoesNeither)
{
    struct Caso {
        const char *operacao;
        int previas;
    };
    const Caso casos[] = {{"X", 0}, {"", 0}, {"Xpto", 0}, {"V", 1}, {"Visualizar", 1}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.operacao);
        // The handler appends, so without this the count would include previews from earlier
        // cases.
        previas.clear();
        QStringList mensagens;
        const QString caminho = GerarPDF(t, c.operacao, "M", mensagens);
        EXPECT_TRUE(QFileInfo::exists(caminho));
        ASSERT_EQ(previas.size(), c.previas);
        if (c.previas) {
            EXPECT_EQ(previas.front(), Q(" Cobrança - NF4711/1  BRADESCO S.A. - Sacado: Mercado São João Ltda"));
        }
    }
}

// Where a printer is installed the test ends early and passes, because these calls would then send
// real pages to it.
TEST_F(CobrancaImpressaoTest, PrintingAfterThePdfUsesTheReportsPrinter)
{
    // The test machines have no printer: printing must say so, never look
    // like success; the PDF was written before.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    QStringList mensagens;
    EXPECT_EQ(MensagemDe([&] { GerarPDF(t, "I", "M", mensagens); }), Q("Nenhuma impressora instalada."));
    EXPECT_TRUE(QFileInfo::exists(Pasta() + QStringLiteral("Tit123NF4711-116122026083015.pdf")));
    EXPECT_EQ(MensagemDe([&] { Imprimir(t); }), Q("Nenhuma impressora instalada."));
}

TEST_F(CobrancaImpressaoTest, VisualizarShowsThePreviewTitledWithTheReportTitle)
{
    // With both optional parts switched on the boleto needs a second page, which the page count
    // below checks.
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    Visualizar(t);
    ASSERT_EQ(previas.size(), 1);
    // The leading space belongs to the title here; the unregistered HSBC title in the next test
    // has none.
    EXPECT_EQ(previas.front(), Q(" Cobrança - NF4711/1  BRADESCO S.A. - Sacado: Mercado São João Ltda"));
    EXPECT_EQ(paginasPrevia, 2);
    EXPECT_EQ(janelaPrevia, QStringLiteral("normal 500x500 inteira"));
}

TEST_F(CobrancaImpressaoTest, TheUnregisteredHsbcPageKeepsThePlatformsPreviewWindow)
{
    // Bank 399 with CobrancaRegistrada at 0 selects a layout of its own. The maximised window in
    // the last check tells it apart from the main layout, which previews as normal.
    t.Cedente.ContaBancaria.Banco.Codigo = "399";
    t.CobrancaRegistrada = 0;
    Visualizar(t);
    ASSERT_EQ(previas.size(), 1);
    EXPECT_EQ(previas.front(), Q("Cobrança - NF4711/1  HSBC - Sacado: Mercado São João Ltda"));
    EXPECT_EQ(janelaPrevia, QStringLiteral("maximizada 500x500 inteira"));
}

TEST_F(CobrancaImpressaoTest, OnePagePerThreePartsTwoWhenAllFourPrint)
{
    struct Caso {
        const char *banco;
        TImprimeComprovanteEntrega entrega;
        TImprimeFichaRegistro registro;
        int cobrancaRegistrada;
        int paginas;
    };
    // For bank 237 a second page appears when both optional parts print. For 104 and the
    // unregistered 399 the registration part alone is enough, while 399 with just the delivery
    // receipt stays on one page.
    const Caso casos[] = {
        {"237", aNao, tNao, 1, 1}, {"237", aSim, tNao, 1, 1}, {"237", aNao, tSim, 1, 1},
        {"237", aSim, tSim, 1, 2}, {"104", aNao, tSim, 1, 2}, {"104", aNao, tNao, 1, 1},
        {"399", aNao, tSim, 0, 2}, {"399", aSim, tNao, 0, 1}, {"021", aSim, tSim, 1, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.banco).arg(c.entrega).arg(c.registro).toStdString());
        TkzTitulo titulo;
        TituloPadrao(titulo);
        titulo.Cedente.ContaBancaria.Banco.Codigo = c.banco;
        titulo.Cedente.CodigoCedente = "123456";
        titulo.ImprimeComprovanteEntrega = c.entrega;
        titulo.ImprimeFichaRegistro = c.registro;
        titulo.CobrancaRegistrada = c.cobrancaRegistrada;
        QStringList mensagens;
        const QString caminho = GerarPDF(titulo, "X", "M", mensagens);
        EXPECT_EQ(PaginasPdf(caminho), c.paginas);
        const QString info = Executar("pdfinfo", {caminho});
        // pdfinfo adds "(A4)" after the size in points when the page matches that format.
        EXPECT_TRUE(info.contains(QLatin1String("pts (A4)"))) << info.toStdString();
    }
}

TEST_F(CobrancaImpressaoTest, ThePdfCarriesTheTypedLineTheBeneficiaryAndTheValue)
{
    // The count of 2 below goes with this setting: the typed line is expected in two places on the
    // page.
    t.Cedente.LinhaDigitavelRecibPagador = "1";
    QStringList mensagens;
    const QString caminho = GerarPDF(t, "X", "M", mensagens);
    // The final "-" sends the text to standard output, where Executar picks it up, and -layout
    // keeps the words of a printed line together.
    const QString texto = Executar("pdftotext", {"-layout", caminho, "-"});
    EXPECT_EQ(texto.count(QLatin1String(kLinhaPadrao)), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("ALIMENTOS KORVA LTDA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QLatin1String("150,00")));
    // The payer is printed in capitals, although the preview title shows the same name in mixed
    // case.
    EXPECT_TRUE(texto.contains(Q("MERCADO SÃO JOÃO LTDA")));
    EXPECT_TRUE(texto.contains(Q("Não receber após 30 dias do vencimento")));
}

// Follows the bar code from the title to pixels and back: the title gives the expected digits,
// GerarPDF writes the page, a second filled layout tells where the bars lie, pdftoppm renders that
// page and LerBarras reads one row of it.
TEST_F(CobrancaImpressaoTest, TheBarsOfTheRenderedPageReadBackToTheBarCode)
{
    struct Caso {
        const char *banco;
        TImprimeComprovanteEntrega entrega;
        TImprimeFichaRegistro registro;
    };
    const Caso casos[] = {{"237", aNao, tNao}, {"237", aSim, tSim}, {"104", aNao, tNao}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.banco);
        TkzTitulo titulo;
        TituloPadrao(titulo);
        titulo.Cedente.ContaBancaria.Banco.Codigo = c.banco;
        titulo.Cedente.CodigoCedente = "123456";
        titulo.ImprimeComprovanteEntrega = c.entrega;
        titulo.ImprimeFichaRegistro = c.registro;
        const QString esperado = titulo.CodigoBarra().Codigo;
        QStringList mensagens;
        const QString pdf = GerarPDF(titulo, "X", "M", mensagens);

        // The PDF doesn't tell where its bars are, so the same title is laid out again to find
        // them. The temporary layout lives until the end of this statement, long enough for
        // PosicaoBarras to walk its pages.
        const std::pair<int, double> barras = PosicaoBarras(CriarBoletoPreenchido(titulo)->Prepare());
        ASSERT_GE(barras.first, 0);
        // Bank 237 occurs twice in the cases, so the registration value is needed to keep the
        // second picture from replacing the first.
        const QString base = Saida(QStringLiteral("boleto-%1-%2").arg(c.banco).arg(c.registro));
        // Page indexes start at 0 here, while pdftoppm counts from 1.
        const int pagina = barras.first + 1;
        // With -singlefile the output is named base plus ".png", without a page number, which is
        // the name loaded below.
        Executar("pdftoppm", {"-r", "300", "-png", "-f", QString::number(pagina), "-l", QString::number(pagina),
                              "-singlefile", pdf, base});
        const QImage imagem(base + QStringLiteral(".png"));
        ASSERT_FALSE(imagem.isNull());
        // Layout units are 96 to the inch and the picture has 300 pixels to the inch, so a row at
        // 480 units is read at pixel 1500.
        EXPECT_EQ(LerBarras(imagem, int(barras.second * 300 / 96)), esperado);
    }
}

TEST_F(CobrancaImpressaoTest, FileNamesReplaceWhatAFileNameCannotHold)
{
    struct Caso {
        const char *nossoNumero;
        const char *documento;
        const char *nome;
    };
    // Both the number and the document are cleaned, with a hyphen for each replaced character;
    // leading zeros stay. An empty document adds nothing, so "9/9" becomes "Tit9-9" followed
    // directly by the time.
    const Caso casos[] = {
        {"123", "NF4711/1", "Tit123NF4711-116122026083015.pdf"},
        {"00012", "A\\B:C*D?E\"F<G>H|I/J", "Tit00012A-B-C-D-E-F-G-H-I-J16122026083015.pdf"},
        {"9/9", "", "Tit9-916122026083015.pdf"},
    };
    for (const Caso &c : casos) {
        TkzTitulo titulo;
        titulo.NossoNumero = c.nossoNumero;
        titulo.NumeroDocumento = Q(c.documento);
        EXPECT_EQ(NomeArquivoPDF(titulo), Q(c.nome));
    }
}

// The value isn't part of the name, so changing it leaves the path the same. The old amount
// missing from the text and the single file in the folder show that the second PDF replaced the
// first.
TEST_F(CobrancaImpressaoTest, TwoCallsInTheSameSecondWriteTheSameFileTheLaterReplacing)
{
    QStringList mensagens;
    const QString primeiro = GerarPDF(t, "X", "M", mensagens);
    t.ValorDocumento = Currency::FromCents(98765);
    const QString segundo = GerarPDF(t, "X", "M", mensagens);
    EXPECT_EQ(primeiro, segundo);
    const QString texto = Executar("pdftotext", {"-layout", segundo, "-"});
    EXPECT_TRUE(texto.contains(QLatin1String("987,65")));
    EXPECT_FALSE(texto.contains(QLatin1String("150,00")));
    EXPECT_EQ(QDir(Pasta()).entryList(QDir::Files).size(), 1);
}

TEST_F(CobrancaImpressaoTest, MensagemInstrucaoReceivesExactlyThePrintedLines)
{
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.DataProtesto = EncodeDate(2024, 5, 20);
    // The old line is there to show that the list is replaced and not appended to. The expected
    // order puts the protest line before the instruction.
    QStringList mensagens{QStringLiteral("linha antiga")};
    GerarPDF(t, "X", "M", mensagens);
    EXPECT_EQ(mensagens, QStringList({Q("Protestar em 20/05/2024"), Q("Não receber após 30 dias do vencimento")}));
}

TEST_F(CobrancaImpressaoTest, AFillingFailureWritesNothingAndShowsNothing)
{
    // A NossoNumero of "0" is refused while the boleto is being filled. Operation "V" would show a
    // preview on success, so the empty previas proves that the failure came first.
    t.NossoNumero = "0";
    QStringList mensagens{QStringLiteral("linha antiga")};
    QString caminho = QStringLiteral("não tocado");
    EXPECT_EQ(MensagemDe([&] { caminho = GerarPDF(t, "V", "M", mensagens); }),
              Q("Nosso Número em branco ou Inválido (0)!"));
    // The exception leaves GerarPDF before the assignment, so the variable keeps its earlier text.
    EXPECT_EQ(caminho, Q("não tocado"));
    EXPECT_TRUE(previas.isEmpty());
    EXPECT_TRUE(QDir(Pasta()).entryList(QDir::Files).isEmpty());
}

TEST_F(CobrancaImpressaoTest, AnUnwritableFolderRaisesTheFileError)
{
    QStringList mensagens;
    // The boleto folder itself is put back to the owner's rights on every
    // use, so what cannot be written is the folder it lives in.
    const QString pasta = PastaArquivosBoleto();
    // QDir drops a trailing slash, so taking the path of the result gives the parent: korva for
    // korva/boletos/.
    const QString acima = QFileInfo(QDir(pasta).absolutePath()).absolutePath();
    // The folder has to be gone so that the next use must create it again inside the parent, which
    // is about to become read-only.
    ASSERT_TRUE(QDir(pasta).removeRecursively());
    QFile::setPermissions(acima, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root can write despite the permission bits, and then no error would come. Asking for real
    // writability after the change detects this and skips the first check.
    const bool root = QFileInfo(acima).isWritable();
    if (!root) {
        EXPECT_THROW(GerarPDF(t, "X", "M", mensagens), EInOutError);
    }
    // Write access must come back before the second check, which needs the boleto folder, and
    // before the temporary folder is deleted.
    QFile::setPermissions(acima, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TBoleto boleto;
    PreencherBoleto(t, boleto);
    // This check works for root too: the path runs through folders that don't exist, and they are
    // not created on the way.
    EXPECT_THROW(GerarPDFDoRelatorio(boleto, PastaArquivosBoleto() + QStringLiteral("não/existe/x.pdf"), "A"),
                 EInOutError);
}

TEST_F(CobrancaImpressaoTest, ImagemBoletoAlwaysDrawsTheMainLayout)
{
    // Bank 104 has a layout of its own elsewhere, which makes it a good case for showing that the
    // picture doesn't follow the bank.
    t.Cedente.ContaBancaria.Banco.Codigo = "104";
    t.Cedente.CodigoCedente = "123456";
    const QImage imagem = ImagemBoleto(t);
    EXPECT_EQ(imagem.format(), QImage::Format_Mono);
    TBoleto principal;
    PreencherBoleto(t, principal);
    // The same conversion to black and white as in the expected format allows an exact pixel
    // comparison.
    const QImage esperada = principal.Prepare().PageImage(0).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    EXPECT_EQ(imagem.size(), esperada.size());
    EXPECT_TRUE(imagem == esperada);
    TBoleto104 caixa;
    PreencherBoleto104(t, caixa);
    // The bank's own layout gives a different picture, so the equality above can't hold merely
    // because the two layouts look alike.
    EXPECT_FALSE(imagem == caixa.Prepare().PageImage(0).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));

}

TEST_F(CobrancaImpressaoTest, ImagemFichaCompensacaoStartsAtTheCompensationPart)
{
    struct Caso {
        TImprimeComprovanteEntrega entrega;
        int topo;   // 5 mm of top margin, then the parts above it
    };
    // At 96 pixels to the inch, 5 mm is 18.9 pixels, rounded to 19. The part then starts at 19 +
    // 367 = 386, or at 573 when the delivery receipt adds its 187 pixels above.
    const Caso casos[] = {{aNao, 19 + 367}, {aSim, 19 + 187 + 367}};
    for (const Caso &c : casos) {
        t.ImprimeComprovanteEntrega = c.entrega;
        const QImage pagina = ImagemBoleto(t);
        const QImage ficha = ImagemFichaCompensacao(t);
        EXPECT_EQ(ficha.width(), pagina.width());
        EXPECT_EQ(ficha.height(), pagina.height() - c.topo);
        // The part's first ruled line lies 36 pixels below its top, across
        // the whole width.
        auto escuros = [](const QImage &imagem, int y) {
            int n = 0;
            for (int x = 0; x < imagem.width(); ++x)
                n += qGray(imagem.pixel(x, y)) < 128;
            return n;
        };
        // The darkest row from 30 to 41 is taken, which leaves some room around row 36, and it
        // must be dark over more than nine tenths of the width. Text alone wouldn't fill a row
        // that far.
        int linha = 0;
        for (int y = 30; y < 42; ++y)
            linha = std::max(linha, escuros(ficha, y));
        EXPECT_GT(linha, ficha.width() * 9 / 10);
    }
}

TEST_F(CobrancaImpressaoTest, SelecionarImpressoraPdfTakesTheFirstPrinterNamedPdf)
{
    struct Caso {
        QStringList impressoras;
        const char *escolhida;
    };
    // Without a match, or with an empty list, the earlier printer stays. Upper and lower case both
    // match, the word may stand anywhere in the name, and the first match wins over a later one.
    const Caso casos[] = {
        {{}, "Anterior"},
        {{"HP LaserJet", "Epson"}, "Anterior"},
        {{"HP LaserJet", "Microsoft Print to PDF", "CutePDF"}, "Microsoft Print to PDF"},
        {{"cups-pdf"}, "cups-pdf"},
    };
    for (const Caso &c : casos) {
        TBoleto boleto;
        boleto.PrinterName = QStringLiteral("Anterior");
        SelecionarImpressoraPDF(boleto, c.impressoras);
        EXPECT_EQ(boleto.PrinterName, Q(c.escolhida));
    }
}

// Origin "A" writes to the path it is given and leaves PrinterName as it was.
TEST_F(CobrancaImpressaoTest, OriginAKeepsTheReportsPrinter)
{
    TBoleto boleto;
    PreencherBoleto(t, boleto);
    boleto.PrinterName = QStringLiteral("Anterior");
    GerarPDFDoRelatorio(boleto, PastaArquivosBoleto() + QStringLiteral("a.pdf"), "A");
    EXPECT_EQ(boleto.PrinterName, QStringLiteral("Anterior"));
    EXPECT_EQ(PaginasPdf(Pasta() + QStringLiteral("a.pdf")), 1);
}

TEST_F(CobrancaImpressaoTest, EveryLayoutRendersItsPartsWithTheBanksPicture)
{
    struct Caso {
        const char *banco;
        int cobrancaRegistrada;
        const char *layout;
    };
    // Bank 399 reaches its layout here with CobrancaRegistrada at 0, as in the preview test; the
    // other three are registered.
    const Caso casos[] = {{"341", 1, "TBoleto"}, {"021", 1, "TBoleto021"},
                          {"104", 1, "TBoleto104"}, {"399", 0, "TBoletoSemRegistro"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.banco);
        TkzTitulo titulo;
        TituloPadrao(titulo);
        titulo.Cedente.ContaBancaria.Banco.Codigo = c.banco;
        titulo.Cedente.CodigoCedente = "123456";
        titulo.CobrancaRegistrada = c.cobrancaRegistrada;
        titulo.ImprimeComprovanteEntrega = aSim;
        titulo.ImprimeFichaRegistro = tSim;
        titulo.Cedente.LinhaDigitavelRecibPagador = "1";
        titulo.SacadoAvalista.Nome = Q("Distribuidora Sul");
        titulo.SacadoAvalista.NumeroCPFCGC = "11222333000181";
        const std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido(titulo);
        EXPECT_EQ(boleto->Name, Q(c.layout));
        const QStringList paginas =
            boleto->Prepare().SavePagesAsPng(Saida(QStringLiteral("layout-%1").arg(c.banco)), 120);
        // Both optional parts are on, so two pages are expected. The check stops the test before
        // front() could be called on an empty list.
        ASSERT_EQ(paginas.size(), 2);
        // The bank's picture is drawn in colour in the top-left corner of the
        // first part of the page.
        const QImage primeira(paginas.front());
        bool colorido = false;
        for (int y = 20; y < 80 && !colorido; ++y)
            for (int x = 50; x < 250 && !colorido; ++x) {
                const QColor cor = primeira.pixelColor(x, y);
                // Black, white and grey have no saturation, so text and ruled lines don't count.
                // The brightness limit also leaves out nearly black pixels, whose saturation can
                // be high by chance. One coloured pixel is enough and ends both loops.
                colorido = cor.saturation() > 100 && cor.value() > 60;
            }
        EXPECT_TRUE(colorido);
    }
}

} // namespace
