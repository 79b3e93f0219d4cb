#include "platform/report/ReportPage.h"

#include "platform/report/ReportFonts.h"
#include "platform/ui/Dialogs.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QSizeF PortraitPaperMm(const TReportPageSetup &setup)
{
    switch (setup.PaperSize) {
    case A4: return {210, 297};
    case Letter: return {215.9, 279.4};
    case Legal: return {215.9, 355.6};
    case Custom: break;
    }
    return {setup.PaperWidthMm, setup.PaperLengthMm};
}

QPageLayout PageLayoutOf(const TReportPageSetup &setup)
{
    QPageSize size;
    switch (setup.PaperSize) {
    case A4: size = QPageSize(QPageSize::A4); break;
    case Letter: size = QPageSize(QPageSize::Letter); break;
    case Legal: size = QPageSize(QPageSize::Legal); break;
    case Custom:
        size = QPageSize(QSizeF(setup.PaperWidthMm, setup.PaperLengthMm), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
        break;
    }
    return QPageLayout(size,
                       setup.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// The forms layer's print dialog, which the test driver answers.
bool DefaultPrintDialog(QPrinter &printer)
{
    TPrintDialog dialog(nullptr);
    dialog.Copies = printer.copyCount();
    dialog.PrinterName = printer.printerName();
    if (!dialog.Execute())
        return false;
    if (!dialog.PrinterName.isEmpty() && dialog.PrinterName != printer.printerName()) {
        printer.setOutputFileName(QString());
        printer.setPrinterName(dialog.PrinterName);
    }
    printer.setCopyCount(std::max(1, dialog.Copies));
    return true;
}

TReportPrintDialogHandler &PrintDialogHandler()
{
    static TReportPrintDialogHandler handler = DefaultPrintDialog;
    return handler;
}

// Draws a one-line, top-aligned text item from its shape, placed and clipped
// as QPainter places a text in a box; false for anything else.
bool DrawShaped(QPainter &painter, const TReportTextItem &item)
{
    constexpr int handled = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    if ((item.Flags & ~handled) != 0 || !(item.Flags & Qt::TextSingleLine))
        return false;
    if (item.Text.isEmpty())
        return true;
    QFont font = item.Font;
    if (item.WordSpacing > 0)
        font.setWordSpacing(item.WordSpacing);
    std::shared_ptr<const TReportTextShape> shape = item.Shape;
    if (!shape || shape->Text != item.Text || shape->Font != font)
        shape = ReportTextShape(font, item.Text);
    if (!shape)
        return false;
    const QRectF &r = item.Rect;
    const bool right = item.Flags & Qt::AlignRight;
    const bool centre = !right && (item.Flags & Qt::AlignHCenter);
    const double boundsLeft = right ? r.width() - shape->Width : centre ? (r.width() - shape->Width) / 2 : 0;
    const bool clip = !r.contains(QRectF(r.x() + boundsLeft, r.y(), shape->Width, shape->Height));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    const double left = right ? r.width() - shape->Advance : centre ? (r.width() - shape->Advance) / 2 : 0;
    const QPointF origin(r.x() + left, r.y());
    for (const QGlyphRun &run : shape->Runs)
        painter.drawGlyphRun(origin, run);
    if (clip)
        painter.restore();
    return true;
}

// The PDF engine takes and gives back buffers of megabytes for every page
// it writes. With the C library's default padding of 128 KB the heap's top
// grows for each page and is trimmed again after it, so every page pays
// system calls and page faults for memory it used a moment before (a batch
// of 1,000 boletos spent more time there than in drawing). While a PDF is
// written the top keeps a pad of 64 MB; the default comes back afterwards.
class TPdfHeapPad {
public:
#ifdef __GLIBC__
    TPdfHeapPad() { mallopt(M_TOP_PAD, kPadWhileWriting); }
    ~TPdfHeapPad() { mallopt(M_TOP_PAD, kDefaultPad); }
#else
    TPdfHeapPad() = default;
#endif
    TPdfHeapPad(const TPdfHeapPad &) = delete;
    TPdfHeapPad &operator=(const TPdfHeapPad &) = delete;

private:
    static constexpr int kPadWhileWriting = 64 * 1024 * 1024;
    static constexpr int kDefaultPad = 128 * 1024;
};

struct ItemPainter {
    QPainter &painter;

    void operator()(const TReportTextItem &item) const
    {
        // Glyphs are laid out in layout units under the painter's scale, so
        // text measures on every device as it was measured when wrapped.
        painter.setPen(item.Color);
        if (DrawShaped(painter, item))
            return;
        QFont font = ReportFontForDevice(item.Font, painter.device());
        if (item.WordSpacing > 0)
            font.setWordSpacing(item.WordSpacing);
        painter.setFont(font);
        painter.drawText(item.Rect, item.Flags, item.Text);
    }
    void operator()(const TReportLineItem &item) const
    {
        painter.setPen(item.Pen);
        painter.drawLine(item.From, item.To);
    }
    void operator()(const TReportShapeItem &item) const
    {
        painter.setPen(item.Pen);
        painter.setBrush(item.Brush);
        if (item.Ellipse)
            painter.drawEllipse(item.Rect);
        else
            painter.drawRect(item.Rect);
        painter.setBrush(Qt::NoBrush);
    }
    void operator()(const TReportImageItem &item) const
    {
        painter.drawImage(item.Rect, item.Image);
    }
    void operator()(const TReportBarsItem &item) const
    {
        // Bars must keep their exact widths: no smoothing of their edges.
        const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        double x = item.Rect.left();
        bool black = true;
        for (double width : item.Widths) {
            if (black)
                painter.fillRect(QRectF(x, item.Rect.top(), width, item.Rect.height()), Qt::black);
            x += width;
            black = !black;
        }
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
    }
};

} // namespace

QSizeF TReportPageSetup::PaperSizeMm() const
{
    const QSizeF portrait = PortraitPaperMm(*this);
    return Orientation == poLandscape ? portrait.transposed() : portrait;
}

QSizeF TReportPageSetup::PageSizeUnits() const
{
    const QSizeF mm = PaperSizeMm();
    return {MmToUnits(mm.width()), MmToUnits(mm.height())};
}

QRectF TReportPageSetup::PrintableRectUnits() const
{
    const QSizeF page = PageSizeUnits();
    const double left = MmToUnits(LeftMarginMm);
    const double top = MmToUnits(TopMarginMm);
    return QRectF(left, top, page.width() - left - MmToUnits(RightMarginMm),
                  page.height() - top - MmToUnits(BottomMarginMm));
}

QStringList TReportPage::Texts() const
{
    QStringList texts;
    for (const TReportItem &item : Items)
        if (const auto *text = std::get_if<TReportTextItem>(&item))
            texts << text->Text;
    return texts;
}

void PaintReportItems(QPainter &painter, const std::vector<TReportItem> &items)
{
    ItemPainter paint{painter};
    for (const TReportItem &item : items)
        std::visit(paint, item);
}

void TReportDocument::PaintPage(QPainter &painter, int index, double unitScale) const
{
    const TReportPage &page = Pages.at(size_t(index));
    painter.save();
    painter.scale(unitScale, unitScale);
    PaintReportItems(painter, page.Items);
    painter.restore();
}

QImage TReportDocument::PageImage(int index, double dpi) const
{
    const TReportPage &page = Pages.at(size_t(index));
    const double scale = dpi / kReportUnitsPerInch;
    const QSizeF size = page.Setup.PageSizeUnits() * scale;
    QImage image(int(std::lround(size.width())), int(std::lround(size.height())), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintPage(painter, index, scale);
    painter.end();
    return image;
}

QStringList TReportDocument::SavePagesAsPng(const QString &basePath, double dpi) const
{
    QStringList paths;
    for (int i = 0; i < PageCount(); ++i) {
        const QString path = QStringLiteral("%1-%2.png").arg(basePath).arg(i + 1);
        if (!PageImage(i, dpi).save(path, "PNG"))
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
        paths << path;
    }
    return paths;
}

void TReportDocument::SavePdf(const QString &path) const
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: a pasta não existe.").arg(path));

    // Saving again under the same name has always replaced the earlier PDF;
    // the new one takes its place only once whole.
    TAtomicFile file(path, TAtomicFile::TMode::ReplaceExisting);
    QFile out(file.TempPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    {
        const TPdfHeapPad pad;
        QPdfWriter writer(&out);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("KORVA"));
        writer.setTitle(Title);
        const double scale = writer.resolution() / kReportUnitsPerInch;

        // A document without pages still gets one blank page: a PDF must have one.
        const TReportPageSetup firstSetup = Pages.empty() ? TReportPageSetup() : Pages.front().Setup;
        writer.setPageLayout(PageLayoutOf(firstSetup));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
        for (int i = 0; i < PageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(PageLayoutOf(Pages[size_t(i)].Setup));
                writer.newPage();
            }
            PaintPage(painter, i, scale);
        }
        if (!painter.end())
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    }
    // The PDF engine does not report a refused write (full disk): the file
    // does.
    if (!out.flush() || out.error() != QFileDevice::NoError || out.size() == 0)
        throw EInOutError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, out.errorString()));
    out.close();
    file.Commit();
}

void TReportDocument::Print(QPrinter &printer) const
{
    printer.setFullPage(true);
    int from = 1;
    int to = PageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(PageCount(), printer.toPage() > 0 ? printer.toPage() : PageCount());
    }
    if (from > to)
        return;
    printer.setPageLayout(PageLayoutOf(Pages[size_t(from - 1)].Setup));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EInOutError(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".")
                              .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                      : printer.outputFileName()));
    const double scale = printer.resolution() / kReportUnitsPerInch;
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            printer.setPageLayout(PageLayoutOf(Pages[size_t(page - 1)].Setup));
            printer.newPage();
        }
        PaintPage(painter, page - 1, scale);
    }
    painter.end();
}

namespace {

// The printer does not report a refused write (full disk); a PDF cut short
// lacks its end-of-file marker.
bool IsWholePdf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return false;
    f.seek(std::max<qint64>(0, f.size() - 64));
    return f.readAll().contains("%%EOF");
}

} // namespace

void SetReportPrintDialogHandler(TReportPrintDialogHandler handler)
{
    PrintDialogHandler() = handler ? std::move(handler) : TReportPrintDialogHandler(DefaultPrintDialog);
}

bool PrintReportDocument(const TReportDocument &document, const TReportPrintOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.Title);
    printer.setCopyCount(std::max(1, options.Copies));
    if (!options.OutputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(options.OutputFile);
    } else if (!options.PrinterName.isEmpty()) {
        printer.setPrinterName(options.PrinterName);
    }
    if (options.ShowDialog && !PrintDialogHandler()(printer))
        return false;

    // A printer with neither a file nor an installed device would print
    // nothing and look like success.
    if (printer.outputFileName().isEmpty()) {
        const QString name = printer.printerName();
        if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
            throw Exception(name.isEmpty()
                                ? QStringLiteral("Nenhuma impressora instalada.")
                                : QStringLiteral("Impressora \"%1\" não encontrada.").arg(name));
    }
    if (printer.outputFileName().isEmpty()) {
        document.Print(printer);
        return true;
    }
    // Printing to a file has always replaced a file of that name; the new
    // one takes its place only once whole.
    const QString target = printer.outputFileName();
    TAtomicFile file(target, TAtomicFile::TMode::ReplaceExisting);
    printer.setOutputFileName(file.TempPath());
    document.Print(printer);
    if (!IsWholePdf(file.TempPath()))
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target));
    file.Commit();
    return true;
}
