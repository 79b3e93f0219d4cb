/*
 * Writes a listing of titles to a PDF and checks such a PDF from the outside, through command-line
 * PDF tools instead of the report's own classes. The two halves share the title, the column
 * captions and the shape of the data. Row n must read T plus n in five digits, "Fornecedor n Ltda"
 * and 1000 + n * 0.25, in ascending order from 1. The checker looks at the paper, font, headings
 * and rows, then at the size of the rendered pages.
 */
#include "platform/report/tests/TitleListing.h"

#include "platform/report/tests/ReportTestSupport.h"
#include "platform/rtl/FormatSettings.h"

#include <QImage>
#include <QRegularExpression>

namespace reporttest {

int WriteTitleListingPdf(TReportPipeline *data, const QString &pdf, const QString &amountMask)
{
    Listing listing(data, "Listagem Títulos a Pagar");
    listing.AddColumn("Título", "NUMERO_TITULO", 80, taLeftJustify);
    listing.AddColumn("Fornecedor", "RAZAO_SOCIAL", 250, taLeftJustify);
    listing.AddColumn("Valor", "VALOR", 100, taRightJustify);
    // The mask goes to the last item of the detail band, so this must directly follow the
    // AddColumn for VALOR. The cast is unchecked and relies on that item being a TQRDBText.
    static_cast<TQRDBText *>(listing.detail->Printables().back().get())->Mask = amountMask;
    listing.report.ExportToPdf(pdf);
    return listing.report.PageCount();
}

void CheckTitleListingPdf(const QString &pdf, int rows, int pages)
{
    const QString info = PdfInfo(pdf);
    // The line break in the pattern keeps an expected 3 from matching a count such as 3 followed
    // by more digits.
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))
        << info.toStdString();
    EXPECT_TRUE(Run("pdffonts", {pdf}).contains("LiberationSans"));

    const QString text = PdfText(pdf);
    int row = 1;
    for (int page = 1; page <= pages; ++page) {
        const QString pageText = PdfPage(text, page);
        EXPECT_TRUE(pageText.contains("Listagem Títulos a Pagar")) << page;
        EXPECT_TRUE(pageText.contains(QRegularExpression("Título\\s+Fornecedor\\s+Valor"))) << page;
        EXPECT_TRUE(pageText.contains(QRegularExpression(QString("Página:\\s+%1\\s*\\n").arg(page)))) << page;
        // Rows continue where the previous page stopped.
        while (row <= rows) {
            // Row 7 gives T00007, Fornecedor 7 Ltda and 1001.75 formatted. The amount is escaped
            // because its separators may include a dot, which a pattern would take as any
            // character.
            const QString line = QString("T%1\\s+Fornecedor %2 Ltda\\s+%3")
                                     .arg(row, 5, 10, QChar('0'))
                                     .arg(row)
                                     .arg(QRegularExpression::escape(FormatFloat("#,##0.00", 1000 + row * 0.25)));
            // A row not found here is looked for again on the next page. One missing everywhere
            // stops the count for good, so the check after the loop names the first missing row.
            if (!pageText.contains(QRegularExpression(line)))
                break;
            ++row;
        }
    }
    EXPECT_EQ(row, rows + 1) << "row " << row << " missing";

    const QString pngBase = pdf + "-pdftoppm";
    Run("pdftoppm", {"-r", "48", "-png", pdf, pngBase});
    for (int page = 1; page <= pages; ++page) {
        // A4 is 595 x 842 points in the file: 397 x 562 pixels at 48 dpi.
        const QImage image(QString("%1-%2.png").arg(pngBase).arg(page));
        // An image that failed to load has size 0 x 0, so a page that was not rendered fails here
        // too.
        EXPECT_EQ(image.size(), QSize(397, 562)) << page;
    }
}

} // namespace reporttest
