#include "platform/report/ReportFonts.h"

#include "platform/report/ReportPage.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QTextLayout>
#include <mutex>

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

namespace {

std::shared_ptr<const TReportTextShape> Shape(const QFont &font, const QString &text)
{
    auto shape = std::make_shared<TReportTextShape>();
    shape->Text = text;
    shape->Font = font;
    // One line, as a box draws it: line breaks read as blanks and trailing
    // blanks count.
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(line, ReportFontForDevice(font, LayoutDevice()), const_cast<QPaintDevice *>(LayoutDevice()));
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    if (l.isValid()) {
        l.setLineWidth(0x01000000);
        l.setPosition(QPointF(0, 0));
    }
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine) return nullptr;
    if (l.isValid()) {
        // A line break is measured as the text stands, not as the blank drawn.
        shape->Advance = line == text ? l.horizontalAdvance() : ReportFontMetrics(font).horizontalAdvance(text);
        shape->Width = l.naturalTextWidth();
        shape->Height = l.ascent() + l.descent();
        shape->Runs = layout.glyphRuns();
    }
    return shape;
}

} // namespace

std::shared_ptr<const TReportTextShape> ReportTextShape(const QFont &font, const QString &text)
{
    // Pages repeat their captions: keep the shapes of recent texts. The
    // cache starts over when full rather than growing without end.
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const TReportTextShape>> cache;
    constexpr qsizetype limit = 8192;
    QString key = font.key();
    key += QLatin1Char('\x1f');
    key += QString::number(font.wordSpacing(), 'g', 17);
    key += QLatin1Char('\x1f');
    key += text;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = cache.constFind(key);
        if (it != cache.constEnd()) return it.value();
    }
    std::shared_ptr<const TReportTextShape> shape = Shape(font, text);
    std::lock_guard<std::mutex> guard(lock);
    if (cache.size() >= limit) cache.clear();
    cache.insert(key, shape);
    return shape;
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
