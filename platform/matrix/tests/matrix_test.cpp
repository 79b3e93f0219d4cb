// The matrix-printer stand-in: where texts land on the page, the edge cut,
// the styles, pages, the set-up dialog, the ESC/P stream byte for byte, the
// page picture and both transports, including one that fails.
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

// One string per page line, blank lines included, since TextoPagina returns as many entries as the
// page has lines.
QStringList Pagina(std::initializer_list<const char *> linhas)
{
    QStringList l;
    for (const char *t : linhas) l << QString::fromUtf8(t);
    return l;
}

// Sets the geometry and hands back the same object, so that a test can chain Abrir and have the
// job open with these sizes. Expected pages must list exactly the given number of lines.
TRDprint &Pequena(TRDprint &rd, int linhas = 4, int colunas = 20)
{
    rd.TamanhoQteLinhas = linhas;
    rd.TamanhoQteColunas = colunas;
    rd.TamanhoQteLPP = Oito;
    rd.FonteTamanhoPadrao = S12cpp;
    return rd;
}

} // namespace

TEST(RDprint, TextsLandAtTheirLineAndColumnAndStopAtTheEdge)
{
    TRDprint rd(nullptr);
    Pequena(rd, 3, 10).Abrir();
    rd.Imp(1, 1, QStringLiteral("ABC"));
    rd.Imp(2, 4, QStringLiteral("X"));
    rd.Imp(3, 7, QStringLiteral("CORTADO"));   // columns 7 to 10, the rest is off the paper
    rd.Imp(2, 11, QStringLiteral("FORA"));     // wholly past the edge: nothing
    // Leading blanks up to the first written column are kept and trailing ones dropped: X at
    // column 4 reads back as three blanks and the X, not as ten characters.
    EXPECT_EQ(rd.Trabalho()->TextoPagina(1), Pagina({"ABC", "   X", "      CORT"}));

    EXPECT_THROW(rd.Imp(4, 1, QStringLiteral("A")), Exception);
    EXPECT_THROW(rd.Imp(0, 1, QStringLiteral("A")), Exception);
    EXPECT_THROW(rd.Imp(1, 0, QStringLiteral("A")), Exception);
}

TEST(RDprint, EachStyleMarksItsCells)
{
    struct Caso {
        TFontesRDprint fontes;
        TFonteTamanho passo;
        bool negrito;
    };
    // Each row prints on its own line of an eight-line page, so a table of more than eight rows
    // needs a taller page.
    const Caso casos[] = {
        {0, S12cpp, false},        // the job's default pitch
        {negrito, S12cpp, true},
        {negrito | comp12, S12cpp, true},
        {comp12, S12cpp, false},
        {comp17, S17cpp, false},
        {comp20, S20cpp, false},
    };
    TRDprint rd(nullptr);
    Pequena(rd, 8, 10).Abrir();
    int linha = 0;
    for (const Caso &c : casos) {
        // AB at column 2 fills columns 2 and 3. Checking column 3 shows that the style reaches
        // past the first character, and column 1 shows that it does not spill to the left.
        rd.ImpF(++linha, 2, QStringLiteral("AB"), c.fontes);
        const auto &celula = rd.Trabalho()->Celula(1, linha, 3);
        EXPECT_EQ(celula.Caractere, QLatin1Char('B')) << linha;
        EXPECT_EQ(celula.Passo, c.passo) << linha;
        EXPECT_EQ(celula.Negrito, c.negrito) << linha;
        EXPECT_EQ(rd.Trabalho()->Celula(1, linha, 1).Passo, S12cpp) << "untouched cells keep the default pitch";
    }
}

TEST(RDprint, NewPagesAndAJobWithoutText)
{
    TRDprint rd(nullptr);
    Pequena(rd).Abrir();
    // Abrir alone makes no page; the first text does. A page started by Novapagina counts even if
    // nothing is printed on it, which gives three pages below.
    EXPECT_EQ(rd.Trabalho()->Paginas(), 0);
    EXPECT_TRUE(rd.Trabalho()->FluxoEscP().isEmpty());

    rd.Imp(1, 1, QStringLiteral("UM"));
    rd.Novapagina();
    rd.Imp(2, 1, QStringLiteral("DOIS"));
    rd.Novapagina();
    ASSERT_EQ(rd.Trabalho()->Paginas(), 3);
    EXPECT_EQ(rd.Trabalho()->TextoPagina(1), Pagina({"UM", "", "", ""}));
    EXPECT_EQ(rd.Trabalho()->TextoPagina(2), Pagina({"", "DOIS", "", ""}));
    EXPECT_EQ(rd.Trabalho()->TextoPagina(3), Pagina({"", "", "", ""}));

    // A job with nothing in it is closed without reaching any transport.
    TLancadorImpressoraEscopo nenhum([](const QString &, const QStringList &) {
        ADD_FAILURE() << "an empty job must not be printed";
        return TResultadoProcesso{true, 0, {}};
    });
    // The three-page job above was never closed. Abrir starts over with an empty one, so Fechar
    // has nothing to send and returns an empty name.
    rd.Abrir();
    EXPECT_EQ(rd.Fechar(), QString());
    EXPECT_FALSE(rd.Aberto());
    EXPECT_THROW(rd.Imp(1, 1, QStringLiteral("A")), Exception) << "no job is open after Fechar";
}

TEST(RDprint, SetupIsAnsweredThroughThePrintDialog)
{
    FormDriver driver;
    TRDprint rd(nullptr);
    rd.Impressora = QStringLiteral("matricial");
    // The answer has to be queued before Setup opens the dialog. Setup returns that answer, and
    // the printer name set beforehand survives both outcomes.
    driver.ExpectPrintDialog(true);
    EXPECT_TRUE(rd.Setup());
    driver.ExpectPrintDialog(false);
    EXPECT_FALSE(rd.Setup());
    EXPECT_EQ(rd.Impressora, QStringLiteral("matricial"));
    EXPECT_TRUE(driver.Done());
}

TEST(RDprint, TwoPageJobAsEscPBytes)
{
    TRDprint rd(nullptr);
    Pequena(rd).Abrir();
    rd.Imp(1, 1, QStringLiteral("AB"));
    // comp12 equals the job's default pitch, so the stream switches bold on here without a second
    // pitch command.
    rd.ImpF(2, 3, QStringLiteral("CD"), negrito | comp12);
    rd.Novapagina();
    // Column 1 stays an untouched cell in the default style. Bold, still on from page 1, therefore
    // goes off before that blank, and the pitch changes only after it.
    rd.ImpF(3, 2, QStringLiteral("É"), comp17);

    // The length is given because the stream holds zero bytes, at which a plain C string would
    // end; change it with the bytes. Literals are split before 0, C, E and F, which the compiler
    // would otherwise read as further hex digits of \x1b.
    const QByteArray esperado = QByteArray(
        "\x1b@"                   // reset
        "\x1b" "0"                // 1/8 inch lines
        "\x1b" "C\x04"            // four lines a page
        "\x1bM\x12\x1bW\x00"      // 12 cpi, not condensed, not double width
        "AB\r\n"
        "  \x1b" "ECD\r\n"        // bold on
        "\x0c"                    // end of page 1 (its last two lines are blank)
        "\r\n\r\n"
        "\x1b" "F "               // bold off before the blank
        "\x1bP\x0f\x1bW\x00"      // 17 cpi: pica condensed
        "\xc9\r\n"                // É in Windows-1252
        "\x0c", 43);
    // Compared as spaced hex so that a mismatch prints readable bytes.
    EXPECT_EQ(rd.Trabalho()->FluxoEscP().toHex(' ').toStdString(), esperado.toHex(' ').toStdString());
}

TEST(RDprint, PagePictureShowsTheText)
{
    TRDprint rd(nullptr);
    rd.TamanhoQteLinhas = 6;
    rd.TamanhoQteColunas = 40;
    rd.FonteTamanhoPadrao = S10cpp;
    rd.Abrir();
    rd.Imp(2, 3, QStringLiteral("KORVA MATRICIAL 1.234,56"));
    rd.ImpF(4, 3, QStringLiteral("NEGRITO 12 CPI"), negrito | comp12);
    rd.ImpF(5, 3, QStringLiteral("COMPRIMIDO 20 CPI"), comp20);
    // TamanhoQteLPP was left at its default, which the height checked below pins to 6 lines per
    // inch.
    const QImage imagem = rd.Trabalho()->ImagemPagina(1, 96);
    EXPECT_EQ(imagem.width(), 384);    // 40 columns at 10 cpi, 96 dpi
    EXPECT_EQ(imagem.height(), 96);    // 6 lines at 6 lpi
    int escuros = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < imagem.width(); ++x) escuros += qGray(imagem.pixel(x, y)) < 128;
    EXPECT_EQ(escuros, 0) << "line 1 is blank";
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < imagem.width(); ++x) escuros += qGray(imagem.pixel(x, y)) < 128;
    EXPECT_GT(escuros, 100) << "line 2 holds text";
    // With the variable set to a path, the picture is also saved there for viewing.
    const QString destino = qEnvironmentVariable("KORVA_MATRIX_PNG");
    if (!destino.isEmpty()) imagem.save(destino);
}

TEST(RDprint, QueueGetsTheStreamThroughLpWithoutAShell)
{
    QStringList argumentos;
    QByteArray recebido;
    TLancadorImpressoraEscopo lp([&](const QString &programa, const QStringList &args) {
        EXPECT_EQ(programa, QStringLiteral("lp"));
        argumentos = args;
        // The spool file must be read inside the launcher, because Fechar removes it before
        // returning.
        QFile f(args.constLast());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        recebido = f.readAll();
        // Neither the group nor others may read the spooled job.
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        return TResultadoProcesso{true, 0, {}};
    });
    TRDprint rd(nullptr);
    rd.Impressora = QStringLiteral("epson-lx");
    Pequena(rd).Abrir();
    rd.Imp(1, 1, QStringLiteral("TESTE"));
    EXPECT_EQ(rd.Fechar(), QStringLiteral("epson-lx"));
    ASSERT_EQ(argumentos.size(), 6);
    EXPECT_EQ(argumentos.mid(0, 5), (QStringList{"-s", "-o", "raw", "-d", "epson-lx"}));
    EXPECT_TRUE(QFileInfo(argumentos.at(5)).isAbsolute());
    EXPECT_FALSE(QFileInfo::exists(argumentos.at(5))) << "the spool copy is removed once lp took it";
    // The job can still be read after Fechar, until the next Abrir.
    EXPECT_EQ(recebido, rd.Trabalho()->FluxoEscP());
}

TEST(RDprint, FailingTransportRaises)
{
    struct Caso {
        const char *nome;
        TResultadoProcesso resultado;
        const char *mensagem;
    };
    // The result holds whether lp started, its exit code and its error text. With an error text
    // from lp the message carries it; without one it falls back to the exit code.
    const Caso casos[] = {
        {"not started", {false, -1, QStringLiteral("No such file or directory")}, "lp não pôde ser iniciado"},
        {"refused", {true, 1, QStringLiteral("lp: The printer or class does not exist.")}, "does not exist"},
        {"silent failure", {true, 2, {}}, "lp terminou com o código 2"},
    };
    for (const Caso &c : casos) {
        TLancadorImpressoraEscopo lp([&](const QString &, const QStringList &) { return c.resultado; });
        TRDprint rd(nullptr);
        Pequena(rd).Abrir();
        rd.Imp(1, 1, QStringLiteral("X"));
        try {
            rd.Fechar();
            ADD_FAILURE() << c.nome << ": a failed transport must raise";
        } catch (const EInOutError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem))) << c.nome << ": " << e.Message().toStdString();
        }
    }

    // A queue name that would read as an option never reaches lp.
    TLancadorImpressoraEscopo nenhum([](const QString &, const QStringList &) {
        ADD_FAILURE() << "lp must not run";
        return TResultadoProcesso{true, 0, {}};
    });
    // A leading dash, a blank, a slash and a hash sign are each refused before the launcher is
    // called.
    for (const char *fila : {"-dEVIL", "a b", "x/y", "fila#1"}) {
        TRDprint rd(nullptr);
        rd.Impressora = QString::fromUtf8(fila);
        Pequena(rd).Abrir();
        rd.Imp(1, 1, QStringLiteral("X"));
        EXPECT_THROW(rd.Fechar(), EInOutError) << fila;
    }
}

TEST(RDprint, FolderGetsTheJobFilesWithoutReplacingAny)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    TRDprint rd(nullptr);
    rd.Pasta = pasta.path();
    rd.NomeTrabalho = QStringLiteral("Boletos");
    for (int vez = 1; vez <= 2; ++vez) {
        Pequena(rd).Abrir();
        rd.Imp(1, 1, QStringLiteral("P1"));
        rd.Novapagina();
        rd.Imp(1, 1, QStringLiteral("P2"));
        // Fechar returns the common start of the job's file names, without page number or
        // extension. The counter moves on to 002 because 001 is already in the folder.
        const QString base = rd.Fechar();
        EXPECT_EQ(base, pasta.filePath(QStringLiteral("Boletos-00%1").arg(vez)));
    }
    QStringList nomes = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    // Two pages give a picture and a text each, plus one stream for the whole job: five files per
    // job.
    EXPECT_EQ(nomes, (QStringList{"Boletos-001-p1.png", "Boletos-001-p1.txt", "Boletos-001-p2.png",
                                  "Boletos-001-p2.txt", "Boletos-001.prn", "Boletos-002-p1.png",
                                  "Boletos-002-p1.txt", "Boletos-002-p2.png", "Boletos-002-p2.txt",
                                  "Boletos-002.prn"}));
    QFile texto(pasta.filePath(QStringLiteral("Boletos-002-p2.txt")));
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    // All four lines of the page are written, each with its line end, so the three blank ones
    // remain.
    EXPECT_EQ(texto.readAll(), QByteArray("P2\n\n\n\n"));
    QFile fluxo(pasta.filePath(QStringLiteral("Boletos-001.prn")));
    ASSERT_TRUE(fluxo.open(QIODevice::ReadOnly));
    // The object now holds the second job, but both jobs printed the same texts, so the first file
    // must match its stream.
    EXPECT_EQ(fluxo.readAll(), rd.Trabalho()->FluxoEscP());

    // A missing folder is an error and is not created.
    rd.Pasta = pasta.filePath(QStringLiteral("nao-existe"));
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("X"));
    EXPECT_THROW(rd.Fechar(), EInOutError);
}
