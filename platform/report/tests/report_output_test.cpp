// What reports put on paper: PDF files read back with poppler's tools, PNG
// pages measured pixel by pixel, printing to a file, and the fonts used.

#include "platform/report/PageReport.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "platform/report/tests/TitleListing.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/tests/FileSizeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <QPainter>
#include <QFileInfo>
#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// QFontInfo tells which font was really matched, not which was asked for, so this fails on a
// machine without Liberation Sans.
TEST(ReportFonts, DesignFacesMapToMetricCompatibleFonts)
{
    for (const char *family : {"Arial", "Tahoma", "MS Sans Serif"}) {
        const QFont font = ReportFont(family, 13);
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans") << family;
    }
    // Points become layout units at 96 to the inch: 6 × 96 / 72 = 8. ReportFont takes the size in
    // units already, so 13 stays 13.
    EXPECT_NEAR(ReportFontPixels(ReportFontPt("Arial", 6)), 8.0, 1e-9);
    EXPECT_NEAR(ReportFontPixels(ReportFont("Arial", 13)), 13.0, 1e-9);
}

// Row 7 reads "T00007", "Fornecedor 7 Ltda", 1001.75. CheckTitleListingPdf expects exactly these
// texts and amounts, so the two must change together. Steps of a quarter are exact in binary and
// fit two decimals, so no rounding blurs the comparison.
std::unique_ptr<TMemoryPipeline> Titles(int rows)
{
    auto data = std::make_unique<TMemoryPipeline>();
    data->AddColumn("NUMERO_TITULO");
    data->AddColumn("RAZAO_SOCIAL");
    data->AddColumn("VALOR", TReportFieldKind::Float);
    for (int i = 1; i <= rows; ++i)
        data->AddRow({QString("T%1").arg(i, 5, 10, QChar('0')), QString("Fornecedor %1 Ltda").arg(i), 1000 + i * 0.25});
    return data;
}

// A listing of 150 rows makes three A4 pages whose text reads back whole.
TEST(ReportOutput, ListingOfThreePagesToPdfAndPng)
{
    reporttest::OutputDir out;
    auto data = Titles(150);
    const QString pdf = out.File("listing.pdf");
    ASSERT_EQ(reporttest::WriteTitleListingPdf(data.get(), pdf, "#,##0.00"), 3);
    reporttest::CheckTitleListingPdf(pdf, 150, 3);

    // The same pages as PNG pictures straight from the engine, at 96 dpi.
    reporttest::Listing listing(data.get(), "Listagem");
    // Gives back the paths of the files written, one per page. No columns were added to this
    // listing, but its detail band still prints its 14 units for each row, so the 150 rows again
    // make three pages.
    const QStringList pages = listing.report.ExportToPng(out.File("listing"));
    ASSERT_EQ(pages.size(), 3);
    for (const QString &page : pages)
        EXPECT_EQ(QImage(page).size(), QSize(794, 1123));
}

// Paper sizes other than A4 reach the PDF and the pictures as given.
TEST(ReportOutput, CustomPaperInPdfAndPng)
{
    // The same paper in three measures: 100 × 150 mm is 283.5 × 425.2 points in the PDF and 377.95
    // × 566.9 pixels at 96 dpi, rounded to 378 × 567. The pattern leaves the decimals open, as
    // pdfinfo may print them or not.
    reporttest::OutputDir out;
    TQuickRep report;
    report.Page.PaperSize = Custom;
    report.Page.PaperWidthMm = 100;
    report.Page.PaperLengthMm = 150;
    report.CreateBand(rbDetail, 20)->Create<TQRLabel>()->Caption = "Etiqueta";
    const QString pdf = out.File("custom.pdf");
    report.ExportToPdf(pdf);
    EXPECT_TRUE(reporttest::PdfInfo(pdf).contains(QRegularExpression("Page size:\\s+283(\\.\\d+)? x 425(\\.\\d+)? pts")));
    EXPECT_TRUE(reporttest::PdfText(pdf).contains("Etiqueta"));
    EXPECT_EQ(report.Document().PageImage(0).size(), QSize(378, 567));
}

TEST(ReportOutput, LandscapePagesInPdfAndPng)
{
    reporttest::OutputDir out;
    auto data = Titles(30);
    reporttest::Listing listing(data.get(), "Listagem Larga");
    listing.AddColumn("Título", "NUMERO_TITULO", 80, taLeftJustify);
    // The page is turned by the event and not beforehand, so the PDF has to take its page size
    // from the prepared pages.
    listing.report.BeforePrint = [](TCustomReport *report, bool &) { report->Page.Orientation = poLandscape; };
    auto *wide = listing.detail->AddPrintable<TQRDBText>();
    wide->DataSet = data.get();
    wide->DataField = "RAZAO_SOCIAL";
    // The text spans 900 to 1040, beyond the 718 units of a portrait band but inside the 1046.9 of
    // a landscape one. AddPrintable first places it next to the title column, and these bounds
    // then override that place.
    wide->SetBounds(900, 0, 140, 14);

    const QString pdf = out.File("landscape.pdf");
    listing.report.ExportToPdf(pdf);
    const QString info = reporttest::PdfInfo(pdf);
    // A4 turned is 841.9 × 595.3 points; the pattern accepts 841 or 842 for the width, whichever
    // way it was rounded.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))) << info.toStdString();
    EXPECT_TRUE(reporttest::PdfText(pdf).contains("Fornecedor 30 Ltda"));
    const QImage page = listing.report.Document().PageImage(0);
    EXPECT_EQ(page.size(), QSize(1123, 794));
}

// Runs of equal colour along one pixel row, from the first black pixel.
std::vector<int> Runs(const QImage &image, int y, int fromX)
{
    // The runs alternate and begin with black: two white pixels, three black, one white, one black
    // and two white give 3, 1, 1. A row without a black pixel gives an empty list.
    std::vector<int> runs;
    int x = fromX;
    while (x < image.width() && qGray(image.pixel(x, y)) > 128)
        ++x;
    bool black = true;
    int length = 0;
    for (; x < image.width(); ++x) {
        const bool isBlack = qGray(image.pixel(x, y)) < 128;
        if (isBlack == black) {
            ++length;
            continue;
        }
        // A run is stored when the colour changes, so the one still open at the image's edge is
        // left out, whichever colour it has.
        runs.push_back(length);
        black = isBlack;
        length = 1;
    }
    // The white run at the end reaches the page's edge: not part of the bars.
    return runs;
}

// Bars drawn from a wide/narrow pattern measure their widths exactly on the
// page picture, at the layout resolution and at multiples of it.
TEST(ReportOutput, BarPatternMeasuresRightOnThePicture)
{
    // Start, the digits 1 and 2 interleaved (bars of 1, spaces of 2), stop.
    const QString pattern = "0000" "1001000011" "100";
    // The last value is the picture's resolution. At 96 dpi a unit is one pixel, so the widths are
    // 1 and 3; at 288 dpi they are 3 and 9. The 2/5 pair shows that the wide bar need not be three
    // times the narrow one.
    struct Case {
        double narrow, wide, dpi;
    } cases[] = {{1, 3, 96}, {1, 3, 192}, {1, 3, 288}, {2, 5, 96}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.narrow << "/" << c.wide << " at " << c.dpi);
        TQuickRep report;
        auto *bars = report.CreateBand(rbDetail, 60)->Create<TQRBarPattern>();
        bars->Pattern = pattern;
        bars->NarrowWidth = c.narrow;
        bars->WideWidth = c.wide;
        // The width is 0 because the pattern and the two bar widths decide how far the bars reach;
        // the box gives their place and height.
        bars->SetBounds(20, 5, 0, 50);
        const QImage page = report.Prepare().PageImage(0, c.dpi);
        const double scale = c.dpi / 96.0;
        std::vector<int> expected;
        for (QChar e : pattern)
            expected.push_back(int(std::lround((e == '1' ? c.wide : c.narrow) * scale)));
        expected.pop_back();   // the last space runs into the white page
        // Pixel row through the middle of the bars: below the 10 mm margin they run from 5 to 55,
        // so 30 is well away from both ends.
        const int y = int((MmToUnits(10) + 30) * scale);
        std::vector<int> runs = Runs(page, y, 0);
        // The sizes are checked before the cut to the expected length, as resizing a list that is
        // too short would pad it with zeros.
        ASSERT_GE(runs.size(), expected.size());
        runs.resize(expected.size());
        EXPECT_EQ(runs, expected);
        // The first bar begins where the printable does.
        int x = 0;
        while (qGray(page.pixel(x, y)) > 128)
            ++x;
        // The margin of 37.8 units plus 20 puts the first bar at 57.8: pixel 58 at 96 dpi and 116
        // at 192.
        EXPECT_EQ(x, int(std::lround((MmToUnits(10) + 20) * scale)));
    }

    // The picture has no margins. Twelve narrow and five wide elements give 12 + 15 = 27 pixels.
    // The last bar touches the right edge, so Runs leaves it out and 17 elements read back as 16
    // runs.
    const QImage picture = BarPatternImage(pattern, 1, 3, 50);
    EXPECT_EQ(picture.size(), QSize(27, 50));
    EXPECT_EQ(Runs(picture, 25, 0), (std::vector<int>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1}));
    // Only 0 and 1 are accepted in a pattern; another character raises an error instead of being
    // drawn as some width.
    EXPECT_THROW(BarPatternImage("01x0", 1, 3, 50), EConvertError);
}

TEST(ReportOutput, PrintingToAFileNeedsNoPrinter)
{
    reporttest::OutputDir out;
    auto data = Titles(150);
    reporttest::Listing listing(data.get(), "Impressão");
    listing.AddColumn("Título", "NUMERO_TITULO", 80, taLeftJustify);

    // With a file set, Print writes the pages there and asks for no printer, so this part runs on
    // machines that have none.
    listing.report.OutputFile = out.File("printed.pdf");
    listing.report.Print();
    EXPECT_TRUE(reporttest::PdfInfo(listing.report.OutputFile).contains(QRegularExpression("Pages:\\s+3\\n")));

    // The dialog answers through the handler: cancel prints nothing, a file
    // chosen there receives the pages.
    listing.report.OutputFile.clear();
    const QString chosen = out.File("chosen.pdf");
    // The output folder may be a lasting one, so a file from an earlier run could still be there
    // and spoil the check that cancelling creates nothing.
    QFile::remove(chosen);
    SetReportPrintDialogHandler([](QPrinter &) { return false; });
    EXPECT_FALSE(listing.report.PrinterSetupAndPrint());
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // Stands in for the user: it picks a PDF file and pages 2 to 3 on the printer object. The
    // range must be honoured, giving two pages, and these keep the numbers they have in the full
    // report, so "Página: 2" is still found.
    SetReportPrintDialogHandler([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    EXPECT_TRUE(listing.report.PrinterSetupAndPrint());
    EXPECT_TRUE(reporttest::PdfInfo(chosen).contains(QRegularExpression("Pages:\\s+2\\n")));
    EXPECT_TRUE(reporttest::PdfText(chosen).contains(QRegularExpression("Página:\\s+2")));
    // The handler is shared by the whole program and refers to the local path, so it must be gone
    // before the path is.
    SetReportPrintDialogHandler(nullptr);

    // With neither a file nor a printer nothing could print: that is an error.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Can be checked only where no printer is installed; elsewhere Print would really print.
        EXPECT_THROW(listing.report.Print(), Exception);
    }
    listing.report.PrinterName = "Impressora Inexistente";
    // A printer name that does not exist is an error too, not a reason to fall back to another
    // printer.
    EXPECT_THROW(listing.report.Print(), Exception);
}

TEST(ReportOutput, UnwritablePdfIsAnError)
{
    TQuickRep report;
    report.CreateBand(rbDetail, 20)->Create<TQRLabel>()->Caption = "x";
    // The folder does not exist, so opening the file fails. The caller gets an input/output error,
    // not a report that seems to have been written.
    EXPECT_THROW(report.ExportToPdf("/nonexistent-folder/x.pdf"), EInOutError);
}

// A PDF cut short by a refused write never shows under its name: an earlier
// file of that name stays as it was, no temporary file is left, and a good
// run replaces it with exactly the new file.
TEST(ReportOutput, APdfAppearsWholeOrNotAtAll)
{
    auto data = Titles(150);
    reporttest::Listing listing(data.get(), "Listagem");
    listing.AddColumn("Título", "NUMERO_TITULO", 80, taLeftJustify);
    // The two routes to a PDF go through the same checks. Both lambdas refer to the listing above,
    // which has to outlive them.
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> writers = {
        {"export", [&](const QString &path) { listing.report.ExportToPdf(path); }},
        {"print", [&](const QString &path) {
             listing.report.OutputFile = path;
             listing.report.Print();
         }},
    };
    for (const auto &[name, write] : writers) {
        SCOPED_TRACE(name);
        // A fresh folder for each route, and not the shared output folder, because the checks list
        // its whole content and expect exactly one file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
        {
            // The block closes the file, so its three bytes are on disk before the report tries to
            // replace it.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        {
            // Makes the write fail partway, as three pages need more room than this. The limit has
            // its own block so that the good run further down is not held to it.
            TFileSizeLimit limit(2000);
            // Without a working limit the write would succeed and the checks below would say
            // nothing about a failed one.
            ASSERT_TRUE(limit.Active());
            EXPECT_THROW(write(path), EInOutError);
        }
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.pdf")});

        // The same call now succeeds over the existing file. Three pages show that the new content
        // took its place, and the listing shows again that nothing else was left behind.
        write(path);
        EXPECT_TRUE(reporttest::PdfInfo(path).contains(QRegularExpression("Pages:\\s+3\\n")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.pdf")});
    }
}

TEST(ReportOutput, ImagesShapesAndSystemData)
{
    TQuickRep report;
    report.ReportTitle = "Título";
    TQRBand *band = report.CreateBand(rbDetail, 100);
    QImage red(10, 5, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto *stretched = band->Create<TQRImage>();
    stretched->Picture = red;
    // The 10 × 5 picture is stretched to fill its 40 × 20 box, while the next one keeps its
    // natural size in the corner of an equal box. The pixels checked below tell the two apart.
    stretched->Stretch = true;
    stretched->SetBounds(0, 0, 40, 20);
    auto *natural = band->Create<TQRImage>();
    natural->Picture = red;
    natural->SetBounds(100, 0, 40, 20);
    auto *line = band->Create<TQRShape>();
    line->Shape = qrsHorLine;
    line->SetBounds(0, 50, 300, 1);
    auto *title = band->Create<TQRSysData>();
    title->Data = qrsReportTitle;
    // For system data the text is a prefix: the title prints as "Relatório: Título". The page
    // number below has none and prints as plain "1".
    title->Text = "Relatório: ";
    auto *page = band->Create<TQRSysData>();
    page->Data = qrsPageNumber;
    // A picture read from a blob field.
    QByteArray png;
    {
        // The picture is saved as PNG bytes in memory, the form in which a blob field holds it.
        // The block ends the buffer before the bytes go into the row.
        QImage blue(4, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "PNG");
    }
    TMemoryPipeline pictures;
    pictures.AddColumn("LOGOTIPO", TReportFieldKind::Blob);
    pictures.AddRow({png});
    // Bound to a pipeline with one row, the detail band prints once, so there is a single set of
    // pictures and texts to measure.
    report.DataSet = &pictures;
    auto *logo = band->Create<TQRDBImage>();
    logo->DataSet = &pictures;
    logo->DataField = "LOGOTIPO";
    logo->Stretch = true;
    logo->SetBounds(200, 0, 20, 20);

    const TReportDocument &doc = report.Prepare();
    // Texts lists text items only, in the order the printables were created, so pictures and lines
    // do not appear.
    EXPECT_EQ(doc.Pages[0].Texts(), (QStringList{"Relatório: Título", "1"}));
    const QImage image = doc.PageImage(0);
    // The margin of 10 mm is 37.8 units, pixel 38 at 96 dpi. The top margin is the same, so one
    // value serves both.
    const int left = int(std::lround(MmToUnits(10)));
    const int top = left;
    // Last pixel of the stretched box. The next two look just inside and just outside the 10 × 5
    // picture at 100, the fourth lies on the line at 50, and the last is the far corner of the
    // logo.
    EXPECT_EQ(QColor(image.pixel(left + 39, top + 19)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(left + 109, top + 4)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(left + 111, top + 6)), QColor(Qt::white));
    EXPECT_LT(qGray(image.pixel(left + 150, top + 50)), 128);
    EXPECT_EQ(QColor(image.pixel(left + 219, top + 19)), QColor(Qt::blue));
}

// Rightmost dark pixel within a band of rows, in layout units.
double InkRight(const QImage &image, double top, double bottom, double scale)
{
    // Starting at -1 makes a strip without ink return 0, which callers can tell from a real
    // position.
    int right = -1;
    for (int y = int(top * scale); y < int(bottom * scale); ++y) {
        // Reads whole pixels as QRgb, so the image must have 32 bits per pixel.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Each row is searched from the right and only as far as the best position so far, since
        // ink further left cannot change the result.
        for (int x = image.width() - 1; x > right; --x)
            if (qGray(line[x]) < 160) {
                right = x;
                break;
            }
    }
    // Adding one gives the right edge of the pixel, not its index: pixel 1034 at scale 3 ends at
    // 345 units.
    return (right + 1) / scale;
}

// A justified memo's wrapped lines reach its right edge; the last line of a
// paragraph, and every line of a memo aligned left, do not.
TEST(ReportOutput, JustifiedMemoFillsItsWidth)
{
    for (bool justify : {true, false}) {
        SCOPED_TRACE(justify ? "justified" : "left");
        TQuickRep report;
        auto *memo = report.CreateBand(rbDetail, 200)->Create<TQRMemo>();
        memo->Font = ReportFontPt("Arial", 7);
        memo->SetBounds(8, 0, 300, 150);
        memo->Justify = justify;
        memo->Lines = QStringList{"Não receber após o vencimento. Após o vencimento cobrar multa de 2% e juros "
                                  "de mora de 0,33% ao dia sobre o valor do documento até a data do pagamento."};
        const double scale = 3;
        const TReportDocument &doc = report.Prepare();
        // Every wrapped line is a text item of its own, so the number of texts is the number of
        // lines. At least two are needed for a first line that is filled and a last one that is
        // not.
        const int lines = int(doc.Pages[0].Texts().size());
        ASSERT_GE(lines, 2);
        // Three pixels to the unit, so that edges can be measured to a fraction of a unit.
        const QImage page = doc.PageImage(0, 96 * scale);
        const double lineHeight = ReportFontMetrics(memo->Font).lineSpacing();
        const double top = MmToUnits(10);
        // Margin 37.8 plus the memo's 8 and its width of 300 put the right edge at 345.8 units.
        const double right = MmToUnits(10) + 8 + 300;
        const double first = InkRight(page, top, top + lineHeight, scale);
        const double last = InkRight(page, top + (lines - 1) * lineHeight, top + lines * lineHeight, scale);
        // A blank strip would measure 0 and pass the check for a short last line, so ink has to be
        // there first.
        ASSERT_GT(last, 0);
        if (justify) {
            // The tolerance allows for the small gap between a glyph's ink and the end of its
            // advance.
            EXPECT_NEAR(first, right, 1.5);
        } else {
            EXPECT_LT(first, right - 3);
        }
        // Holds in both modes: the end of a paragraph is not spread out, even when the memo is
        // justified.
        EXPECT_LT(last, right - 20);
    }
}

} // namespace

namespace {

// The text items as QPainter draws a text in its box, for comparison.
QImage DrawnInBoxes(const std::vector<TReportItem> &items, QSize size, double scale)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image must state its real resolution, because the fonts are fitted to the device: at
    // scale 1 that is 96 / 0.0254, rounded to 3780 dots per metre.
    const int dotsPerMeter = int(std::lround(scale * kReportUnitsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(scale, scale);
    for (const TReportItem &item : items) {
        // Accepts text items only; std::get throws on another kind.
        const auto &text = std::get<TReportTextItem>(item);
        painter.setPen(text.Color);
        QFont font = ReportFontForDevice(text.Font, painter.device());
        if (text.WordSpacing > 0)
            font.setWordSpacing(text.WordSpacing);
        painter.setFont(font);
        painter.drawText(text.Rect, text.Flags, text.Text);
    }
    painter.end();
    return image;
}

} // namespace

TEST(ReportOutput, ShapedTextLandsWhereABoxPutsIt)
{
    const QFont small = ReportFontPt("Arial", 6);
    const QFont bold = ReportFontPt("Arial", 9, true);
    const QFont mono = ReportFontPt("Courier New", 10);
    const int left = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const int right = Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    const int centre = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    // The rows stand 20 units apart so that each case can be seen by itself. They cover the three
    // alignments, accents, a text wider than its box from either side, a box lower than its line,
    // trailing blanks, a line break in a single-line text, widened blanks and an empty text.
    const struct {
        QRectF rect;
        QString text;
        QFont font;
        int flags;
        double wordSpacing;
    } cases[] = {
        {{10, 10, 200, 12}, "Local de Pagamento", small, left, 0},
        {{10, 30, 200, 12}, "Vencimento", small, right, 0},
        {{10, 50, 200, 14}, "R$ 1.234,56", bold, right, 0},
        {{10, 70, 200, 14}, "Ação Açougue São João", bold, centre, 0},
        {{10, 90, 60, 14}, "Texto bem mais largo que a caixa dele", bold, left, 0},     // cut at the box
        {{10, 110, 60, 14}, "Texto bem mais largo que a caixa dele", bold, right, 0},
        {{10, 130, 200, 6}, "Caixa mais baixa que a linha", small, left, 0},
        {{10, 150, 200, 12}, "Brancos no fim   ", small, right, 0},
        {{10, 170, 200, 14}, "duas\nlinhas numa", mono, left, 0},
        {{10, 190, 300, 14}, "linha justificada com brancos", small, left, 3.5},
        {{10, 210, 200, 14}, "", small, left, 0},
    };
    std::vector<TReportItem> items;
    for (const auto &c : cases) {
        TReportTextItem item{c.rect, c.text, c.font, Qt::black, c.flags, c.wordSpacing};
        // Word spacing has to be in the font before shaping, since the shape fixes the advance;
        // set afterwards, the measured width would lack the added space.
        QFont shaped = c.font;
        if (c.wordSpacing > 0)
            shaped.setWordSpacing(c.wordSpacing);
        item.Shape = ReportTextShape(shaped, c.text);
        // Even the empty text must yield a shape, as the next check reads its advance.
        ASSERT_TRUE(item.Shape) << c.text.toStdString();
        // What a layout measures is what the font's metrics say.
        EXPECT_DOUBLE_EQ(item.Shape->Advance, ReportFontMetrics(shaped).horizontalAdvance(c.text)) << c.text.toStdString();
        items.push_back(item);
    }
    // Checked at screen and at print resolution, as glyph positions round differently: the scale
    // is 1 at 96 dpi and 3.125 at 300.
    for (const double dpi : {96.0, 300.0}) {
        const double scale = dpi / kReportUnitsPerInch;
        // The boxes reach 310 units to the right and 224 down, so 340 × 240 holds them with some
        // room to spare.
        const QSize size(int(340 * scale), int(240 * scale));
        QImage shaped(size, QImage::Format_RGB32);
        shaped.fill(Qt::white);
        // Resolution, background and render hints must match those in DrawnInBoxes; otherwise the
        // images differ for reasons that have nothing to do with the shapes.
        shaped.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        shaped.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        QPainter painter(&shaped);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(scale, scale);
        PaintReportItems(painter, items);
        painter.end();
        // Compares the images pixel for pixel, without tolerance: painting from stored shapes must
        // give the very picture that drawText gives.
        EXPECT_TRUE(shaped == DrawnInBoxes(items, size, scale)) << "at " << dpi << " dpi";
    }
}
