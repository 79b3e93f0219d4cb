#pragma once
// Rendered report pages. Every position is kept in the layout unit of the
// report designs, the screen pixel of a 96-dpi display (a 718-pixel band is
// 190 mm), and is mapped to the device only when a page is drawn: on screen,
// on a printer, into a PDF or into a PNG picture.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QBrush>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;

constexpr double kReportUnitsPerInch = 96.0;
inline double MmToUnits(double mm) { return mm * kReportUnitsPerInch / 25.4; }
inline double UnitsToMm(double units) { return units * 25.4 / kReportUnitsPerInch; }

enum TPrinterOrientation { poPortrait, poLandscape };
enum TQRPaperSize { A4, Letter, Legal, Custom };

// Paper, orientation and margins, in millimetres as the designs give them.
struct TReportPageSetup {
    TQRPaperSize PaperSize = A4;
    double PaperWidthMm = 210;     // portrait width, for Custom
    double PaperLengthMm = 297;    // portrait length, for Custom
    TPrinterOrientation Orientation = poPortrait;
    double LeftMarginMm = 10;
    double RightMarginMm = 10;
    double TopMarginMm = 10;
    double BottomMarginMm = 10;

    QSizeF PaperSizeMm() const;    // as oriented
    QSizeF PageSizeUnits() const;  // as oriented
    QRectF PrintableRectUnits() const;
    bool operator==(const TReportPageSetup &) const = default;
};

// What a page holds, in drawing order.
struct TReportTextShape;
struct TReportTextItem {
    QRectF Rect;
    QString Text;
    QFont Font;            // sized in layout units (ReportFonts.h)
    QColor Color = Qt::black;
    int Flags = 0;         // Qt alignment flags
    double WordSpacing = 0;  // extra units per blank (justified lines)
    // The text as shaped when the page was laid out, drawn as it is when it
    // still matches Text and Font.
    std::shared_ptr<const TReportTextShape> Shape;
};
struct TReportLineItem {
    QPointF From, To;
    QPen Pen;              // width in layout units
};
struct TReportShapeItem {
    QRectF Rect;
    QPen Pen;
    QBrush Brush;
    bool Ellipse = false;
};
struct TReportImageItem {
    QRectF Rect;
    QImage Image;
};
// Bars of a bar code: black and white elements alternate from the left,
// the first one black, each with its own width in layout units.
struct TReportBarsItem {
    QRectF Rect;
    std::vector<double> Widths;
};
using TReportItem = std::variant<TReportTextItem, TReportLineItem, TReportShapeItem,
                                 TReportImageItem, TReportBarsItem>;

struct TReportPage {
    TReportPageSetup Setup;
    int PageNumber = 0;
    std::vector<TReportItem> Items;

    // Every text of the page in drawing order, one per line (tests and search).
    QStringList Texts() const;
};

class TReportDocument {
public:
    QString Title;
    std::vector<TReportPage> Pages;

    int PageCount() const { return int(Pages.size()); }
    // Draws page index (from 0) with `unitScale` device pixels per layout unit,
    // the page's top-left corner at the painter's origin.
    void PaintPage(QPainter &painter, int index, double unitScale) const;
    // Page index at the given resolution, on white.
    QImage PageImage(int index, double dpi = kReportUnitsPerInch) const;
    // Writes every page as "<base>-<n>.png" (n from 1); returns the paths.
    QStringList SavePagesAsPng(const QString &basePath, double dpi = kReportUnitsPerInch) const;
    // Writes the whole document as one PDF; raises EInOutError when the file
    // cannot be written.
    void SavePdf(const QString &path) const;
    // Prints every page (or the printer's page range) on a configured printer.
    void Print(QPrinter &printer) const;
};

// Paints one item list; shared by the document, the viewer and the tests.
void PaintReportItems(QPainter &painter, const std::vector<TReportItem> &items);

// Printing. A dialog, when asked for, goes through the handler below; the
// default runs the forms layer's print dialog (which the test driver answers).
// It returns false when the user cancels; an empty handler restores the default.
struct TReportPrintOptions {
    bool ShowDialog = false;
    QString PrinterName;   // empty: the system's default printer
    QString OutputFile;    // not empty: print to this file (PDF), no printer needed
    int Copies = 1;
};
using TReportPrintDialogHandler = std::function<bool(QPrinter &)>;
void SetReportPrintDialogHandler(TReportPrintDialogHandler handler);
// Prints the document; false when the dialog was cancelled. With no file
// name and no printer installed it raises an error instead of printing
// nothing.
bool PrintReportDocument(const TReportDocument &document, const TReportPrintOptions &options);
