#include "platform/report/ReportFonts.h"

#include "platform/report/ReportPage.h"

#include <QImage>
#include <QPaintDevice>

namespace {

// A paint device of exactly 96 dpi: metrics measured on it are in layout units.
const QPaintDevice *LayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(kReportUnitsPerInch / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFont WithPixels(QFont font, double pixels, const QPaintDevice *device)
{
    // Point sizes keep fractions where pixel sizes do not: express the layout
    // height in the points of the device that will resolve the font.
    font.setPointSizeF(pixels * 72.0 / device->logicalDpiY());
    return font;
}

} // namespace

QFont ReportFont(const QString &family, double pixels, bool bold)
{
    InstallReportFontSubstitutes();
    QFont font(family);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(pixels * 72.0 / kReportUnitsPerInch);
    return font;
}

QFont ReportFontPt(const QString &family, double points, bool bold)
{
    return ReportFont(family, points * kReportUnitsPerInch / 72.0, bold);
}

double ReportFontPixels(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * kReportUnitsPerInch / 72.0;
}

QFont ReportFontForDevice(const QFont &font, const QPaintDevice *device)
{
    QFont resolved = WithPixels(font, ReportFontPixels(font), device);
    resolved.setHintingPreference(QFont::PreferNoHinting);
    return resolved;
}

QFontMetricsF ReportFontMetrics(const QFont &font)
{
    const QPaintDevice *device = LayoutDevice();
    return QFontMetricsF(ReportFontForDevice(font, device), device);
}

void InstallReportFontSubstitutes()
{
    static const bool installed = [] {
        const QString sans = QStringLiteral("Liberation Sans");
        for (const char *name : {"Arial", "Tahoma", "MS Sans Serif", "Verdana"})
            if (!QFont::substitutes(QString::fromLatin1(name)).contains(sans))
                QFont::insertSubstitution(QString::fromLatin1(name), sans);
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    (void)installed;
}
