// The office stand-in: typed spreadsheet cells read back from the written
// .xlsx, the writer's failures as errors, PDF merge read back with poppler,
// and the desktop verbs caught at the launcher.

#include "platform/office/PdfMerge.h"
#include "platform/office/tests/OfficeTestTools.h"
#include "platform/office/Shell.h"
#include "platform/office/Xlsx.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace officetest;

TEST(Xlsx, EachCellKeepsItsTypeAndEmptyCellsAreLeftOut)
{
    QTemporaryDir dir;
    // The name is also what the directory listing at the end must show, alone.
    const QString path = dir.filePath(QStringLiteral("tipos.xlsx"));
    TXlsxWorkbook book;
    TXlsxSheet &s = book.AddSheet(QStringLiteral("Relatório"));
    book.AddSheet(QStringLiteral("Sheet2"));
    s.WriteText(0, 0, QStringLiteral("Código"));
    s.WriteText(0, 1, QStringLiteral("Valor"));
    s.WriteText(0, 2, QStringLiteral("Data"));
    // Written as text to keep its leading zeros; a number cell would hold 123.
    s.WriteText(1, 0, QStringLiteral("00123"));
    s.WriteNumber(1, 1, 12.5);
    s.WriteDateTime(1, 2, EncodeDate(2020, 2, 1), QStringLiteral("dd/mm/yyyy"));
    s.WriteText(2, 0, QStringLiteral("00124"));
    s.WriteNumber(2, 1, 99);
    s.WriteBlank(2, 1);    // a null value: no cell at all
    // Noon on 1900-01-01 is 2.5 in TDateTime and must be written as 1.5, because the spreadsheet
    // counts that day as 1. The 2020 date above lies past the shifted range and keeps its 43862.
    s.WriteDateTime(2, 3, EncodeDate(1900, 1, 1) + EncodeTime(12, 0, 0), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    s.WriteBoolean(3, 0, true);
    s.SetColumnWidth(0, 9);
    book.SaveToFile(path);

    // Text cells hold indexes into the shared strings, numbered by first use: the five texts are 0
    // to 4. The s values are styles, one for each of the two date formats. B3 is absent because
    // the blank removed the 99, and the spans run to column 4 because of D3.
    EXPECT_EQ(DadosPlanilha(path, 1).toStdString(),
              "<sheetData>"
              "<row r=\"1\" spans=\"1:4\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
              "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
              "<row r=\"2\" spans=\"1:4\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\"><v>12.5</v></c>"
              "<c r=\"C2\" s=\"1\"><v>43862</v></c></row>"
              "<row r=\"3\" spans=\"1:4\"><c r=\"A3\" t=\"s\"><v>4</v></c><c r=\"D3\" s=\"2\"><v>1.5</v></c></row>"
              "<row r=\"4\" spans=\"1:4\"><c r=\"A4\" t=\"b\"><v>1</v></c></row>"
              "</sheetData>");
    EXPECT_EQ(DadosPlanilha(path, 2).toStdString(), "<sheetData/>");
    const QString strings = Membro(path, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("<t>Código</t><")) && strings.contains(QStringLiteral("<t>00123</t>")))
        << strings.toStdString();
    const QString styles = Membro(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")) &&
                styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy hh:mm:ss\"")))
        << styles.toStdString();
    const QString workbook = Membro(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Relatório\" sheetId=\"1\"")) &&
                workbook.contains(QStringLiteral("<sheet name=\"Sheet2\" sheetId=\"2\"")))
        << workbook.toStdString();
    // The width of 9 characters gains the cell padding: (9 * 7 + 5) / 7 pixels, cut down to a
    // multiple of 1/256, is 9.7109375.
    EXPECT_TRUE(Membro(path, QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"9.7109375\"")));
    // Hidden files are listed too, so a temporary file left behind would fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tipos.xlsx")});
}

TEST(Xlsx, WriterFailuresAreErrorsAndLeaveTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("antigo.xlsx"));
    Grava(path, "antigo");

    struct Caso {
        const char *name;
        std::function<void(TXlsxWorkbook &)> monta;
        QString destino;
        const char *trecho;
    };
    // The first three cases are accepted while the book is built and fail only in SaveToFile,
    // which is why monta runs outside the try block. The last one has a sound book and a bad
    // destination.
    const Caso casos[] = {
        {"sheet name with a slash", [](TXlsxWorkbook &b) { b.AddSheet(QStringLiteral("a/b")); }, path,
         "worksheet name cannot contain invalid characters"},
        {"sheet name used twice",
         [](TXlsxWorkbook &b) {
             b.AddSheet(QStringLiteral("Dados"));
             b.AddSheet(QStringLiteral("Dados"));
         },
         path, "Worksheet name is already in use"},
        {"text longer than a cell holds",
         [](TXlsxWorkbook &b) { b.AddSheet(QStringLiteral("Dados")).WriteText(0, 0, QString(40000, QLatin1Char('x'))); },
         path, "String exceeds Excel's limit of 32,767 characters"},
        {"a folder that does not exist",
         [](TXlsxWorkbook &b) { b.AddSheet(QStringLiteral("Dados")).WriteNumber(0, 0, 1); },
         dir.filePath(QStringLiteral("nao/existe.xlsx")), "Error creating output xlsx file"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        TXlsxWorkbook book;
        c.monta(book);
        try {
            book.SaveToFile(c.destino);
            ADD_FAILURE() << "saved";
        } catch (const EInOutError &e) {
            // Letter case is ignored, as the wording comes from the library.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.trecho), Qt::CaseInsensitive)) << e.what();
        }
        // Checked in every case, including the one that aims at another path: no failed save may
        // alter the earlier file or leave another beside it.
        EXPECT_EQ(Le(path), QStringLiteral("antigo"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("antigo.xlsx")});
    }

    // The limits are tested on a sheet without a workbook, since the position is checked on
    // writing and not on saving. Row 1048575 and column 16383 are the last valid ones, and even a
    // blank is refused at row -1.
    TXlsxSheet folha(QStringLiteral("Dados"));
    EXPECT_THROW(folha.WriteNumber(1048576, 0, 1), EInOutError);
    EXPECT_THROW(folha.WriteText(0, 16384, QStringLiteral("x")), EInOutError);
    EXPECT_THROW(folha.WriteBlank(-1, 0), EInOutError);
    EXPECT_NO_THROW(folha.WriteNumber(1048575, 16383, 1));
}

TEST(PdfMerge, PagesOfEveryInputInOrder)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("boleto1.pdf"));
    const QString b = dir.filePath(QStringLiteral("boleto2.pdf"));
    PdfDePaginas(a, {QStringLiteral("Boleto 1 pagina 1"), QStringLiteral("Boleto 1 pagina 2")});
    PdfDePaginas(b, {QStringLiteral("Boleto 2 pagina 1")});
    const QString destino = dir.filePath(QStringLiteral("Merge.pdf"));

    // Given as b, then a, so that the expected order can come only from the list and not from the
    // file names.
    MergePdf({b, a}, destino);
    EXPECT_EQ(PdfPageCount(destino), 3);
    EXPECT_EQ(Paginas(destino),
              (QStringList{"Boleto 2 pagina 1", "Boleto 1 pagina 1", "Boleto 1 pagina 2"}));
    // A merge over an input itself still reads the input whole first.
    MergePdf({destino, a}, destino);
    // The three pages of the earlier result plus the two of a. The inputs can include the
    // destination because the output goes to a temporary file that replaces it at the end.
    EXPECT_EQ(PdfPageCount(destino), 5);
    EXPECT_EQ(PdfPageCount(a), 2);
}

TEST(PdfMerge, BadInputsAreErrorsAndTouchNothing)
{
    QTemporaryDir dir;
    const QString bom = dir.filePath(QStringLiteral("bom.pdf"));
    // Comes first in the failing lists below, so the merge has already taken in a valid input when
    // the bad one stops it.
    PdfDePaginas(bom, {QStringLiteral("Boleto")});
    const QString falso = dir.filePath(QStringLiteral("falso.pdf"));
    Grava(falso, "isto nao e um PDF");
    const QString destino = dir.filePath(QStringLiteral("Merge.pdf"));
    Grava(destino, "antigo");

    struct Caso {
        const char *name;
        QStringList arquivos;
        const char *trecho;
    };
    // A missing file is reported with its own message, which MergePdf passes on unchanged. An
    // error raised by qpdf gets the merge text in front, and an empty list is refused before any
    // file is touched.
    const Caso casos[] = {
        {"missing input", {bom, dir.filePath(QStringLiteral("sumiu.pdf"))}, "Arquivo PDF não encontrado: "},
        {"not a PDF", {bom, falso}, "Erro ao juntar os arquivos PDF em "},
        {"no input", {}, "Nenhum arquivo PDF para juntar."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        try {
            MergePdf(c.arquivos, destino);
            ADD_FAILURE() << "merged";
        } catch (const EInOutError &e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.trecho))) << e.what();
        }
        EXPECT_EQ(Le(destino), QStringLiteral("antigo"));
    }
    // Sorting by name puts the upper-case M before the lower-case names. The three files made
    // above must be the only ones.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Merge.pdf", "bom.pdf", "falso.pdf"}));
    // The page count reports the unreadable file with the same exception type as the merge.
    EXPECT_THROW(PdfPageCount(falso), EInOutError);
}

// A merge or a spreadsheet cut short by a refused write never shows under
// its name: the earlier file stays as it was, no temporary file is left, and
// a good run replaces it with exactly the new file.
TEST(PrintFiles, AppearWholeOrNotAtAll)
{
    // The inputs live in a folder of their own, so the listings below show only what the run under
    // test leaves behind. They are also made before any size limit applies.
    QTemporaryDir fontes;
    const QString a = fontes.filePath(QStringLiteral("boleto1.pdf"));
    const QString b = fontes.filePath(QStringLiteral("boleto2.pdf"));
    PdfDePaginas(a, {QStringLiteral("Boleto 1 pagina 1"), QStringLiteral("Boleto 1 pagina 2")});
    PdfDePaginas(b, {QStringLiteral("Boleto 2 pagina 1")});
    struct Caso {
        const char *name;
        const char *arquivo;
        std::function<void(const QString &)> grava;
        std::function<void(const QString &)> confere;
    };
    // Each case pairs the run that writes the file with a check that the result is complete.
    const Caso casos[] = {
        {"merge", "Merge.pdf", [&](const QString &destino) { MergePdf({a, b}, destino); },
         [](const QString &destino) { EXPECT_EQ(PdfPageCount(destino), 3); }},
        {"spreadsheet", "planilha.xlsx",
         [](const QString &destino) {
             TXlsxWorkbook book;
             TXlsxSheet &folha = book.AddSheet(QStringLiteral("Dados"));
             // The texts all differ, as equal ones would share a single entry and the package
             // could fit under the limit.
             for (int i = 0; i < 2000; ++i) folha.WriteText(i, 0, QStringLiteral("linha %1").arg(i));
             book.SaveToFile(destino);
         },
         [](const QString &destino) {
             EXPECT_TRUE(TextosCompartilhados(destino).contains(QStringLiteral("linha 1999")));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QString::fromLatin1(c.arquivo));
        // Put in place before the limit starts, so there is an earlier file to keep.
        Grava(destino, "antigo");
        {
            // The limit ends with this block, so the second run below can write in full.
            TFileSizeLimit limite(2000);
            // Without a working limit the write would succeed and the next check would fail for
            // the wrong reason.
            ASSERT_TRUE(limite.Active());
            EXPECT_THROW(c.grava(destino), EInOutError);
        }
        EXPECT_EQ(Le(destino), QStringLiteral("antigo"));
        const QStringList somente{QString::fromLatin1(c.arquivo)};
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), somente);

        // The same call on the same path now has to replace the old content.
        c.grava(destino);
        c.confere(destino);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), somente);
    }
}

TEST(Shell, VerbsReachTheLauncherWithTheAbsolutePath)
{
    QStringList chamadas;
    // Captured by reference, so changing it later changes what the launcher reports.
    bool inicia = true;
    {
        TShellLauncherScope scope([&](const QString &program, const QStringList &arguments) {
            // Arguments are joined with a bar, so a path with a blank that had been split in two
            // would show up in the recorded call.
            chamadas << program + QLatin1Char(' ') + arguments.join(QLatin1Char('|'));
            return inicia;
        });
        // Starts with a dash on purpose: lp would take it for an option if it were passed as it
        // stands.
        const QString relativo = QStringLiteral("-relatorio.pdf");
        const QString absoluto = QDir::current().absoluteFilePath(relativo);
        EXPECT_TRUE(ShellExecuteFile(QStringLiteral("open"), QStringLiteral("/tmp/a b.xlsx")));
        EXPECT_TRUE(ShellExecuteFile(QStringLiteral("print"), relativo));
        inicia = false;
        // Covers two things at once: the capital letter still matches the verb, and a launcher's
        // false comes back to the caller.
        EXPECT_FALSE(ShellExecuteFile(QStringLiteral("Open"), QStringLiteral("/tmp/x.pdf")));
        // Raises before the launcher is reached, so the list below holds three calls and not four.
        EXPECT_THROW(ShellExecuteFile(QStringLiteral("Runas"), QStringLiteral("/tmp/x.exe")), ENotSupported);
        EXPECT_EQ(chamadas, (QStringList{"xdg-open /tmp/a b.xlsx", "lp " + absoluto, "xdg-open /tmp/x.pdf"}));

        // A nested scope hands the launcher back.
        {
            // The inner launcher records nothing. The count therefore goes from three to four only
            // through the z.pdf call, which shows that the outer launcher is back.
            TShellLauncherScope inner([](const QString &, const QStringList &) { return true; });
            EXPECT_TRUE(ShellExecuteFile(QStringLiteral("open"), QStringLiteral("/tmp/y.pdf")));
        }
        inicia = true;
        EXPECT_TRUE(ShellExecuteFile(QStringLiteral("open"), QStringLiteral("/tmp/z.pdf")));
        EXPECT_EQ(chamadas.size(), 4);
    }
    // Outside the scope the real start is back; nothing is started here.
    EXPECT_FALSE(SetShellLauncher({}));
}
