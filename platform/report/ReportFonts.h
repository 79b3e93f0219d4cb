#pragma once
// Report fonts. The designs name Arial, Tahoma and "MS Sans Serif"; the
// project's fontconfig file maps them to the metric-compatible Liberation
// faces, and the same substitutes are registered with Qt so that a machine
// without that file still draws the same faces.
//
// A report font's size is kept in layout units (pixels of a 96-dpi screen):
// a size given in points counts 96/72 units per point. It is resolved for
// each device when drawn, so text keeps its size on screen, paper and PDF.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <memory>

class QPaintDevice;

// Family, height in layout pixels, weight.
QFont ReportFont(const QString &family, double pixels, bool bold = false);
// Family, size in points (1 pt = 96/72 layout pixels), weight.
QFont ReportFontPt(const QString &family, double points, bool bold = false);
// Height of a font in layout pixels, whether it was given in pixels or points.
double ReportFontPixels(const QFont &font);
// The font to set on a painter whose transform maps layout units to `device`.
QFont ReportFontForDevice(const QFont &font, const QPaintDevice *device);
// Metrics in layout units, the same on every device.
QFontMetricsF ReportFontMetrics(const QFont &font);

// One line of text shaped in a report font, in layout units. A page measures
// a text and draws it from the same shaping, and the captions that every
// page repeats are shaped once for the whole run.
struct TReportTextShape {
    QString Text;
    QFont Font;              // as the report gives it, word spacing included
    double Advance = 0;      // the text's advance, trailing blanks included
    double Width = 0;        // what the line covers when drawn in a box
    double Height = 0;       // the line's height
    QList<QGlyphRun> Runs;   // glyphs placed from the line's top-left corner
};
// The shape of `text` in `font`, from a cache of recent shapes; null when
// the text is not one line (a line separator inside it).
std::shared_ptr<const TReportTextShape> ReportTextShape(const QFont &font, const QString &text);
// Registers the design names' substitutes with Qt; idempotent.
void InstallReportFontSubstitutes();
