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
#include <QString>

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
// Registers the design names' substitutes with Qt; idempotent.
void InstallReportFontSubstitutes();
