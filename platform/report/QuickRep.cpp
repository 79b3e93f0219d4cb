/*
 * Lays out a banded report as pages of drawing items, then previews, prints or exports them.
 * Prepare() resets the print state, walks the master pipeline and passes bands to PrintBand(),
 * which measures a band, turns the page if needed and lets its printables add items to the last
 * page. StartPage() and EndPage() add the headers and footers through the same method. Measuring
 * comes before printing because labels keep their measured text for the print step. A finished
 * layout replaces the report's document, so an exception midway leaves the previous one in place.
 */
#include "platform/report/QuickRep.h"

#include "platform/report/DataSetPipeline.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QPainter>
#include <algorithm>

namespace {

int QtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    case taLeftJustify: break;
    }
    return Qt::AlignLeft;
}

// Greedy word wrap at `width` layout units; explicit line breaks are kept and
// a word wider than the line is cut where it no longer fits. `paragraphEnds`,
// when given, receives for each line whether it closes its paragraph.
QStringList WrapLines(const QString &text, const QFont &font, double width,
                      std::vector<bool> *paragraphEnds = nullptr)
{
    const QFontMetricsF metrics = ReportFontMetrics(font);
    QStringList lines;
    QString normalized = text;
    // Windows line ends are reduced first, so that splitting at the line feed leaves no carriage
    // return on the end of a paragraph.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            QString word = words[i];
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // Repeated blanks show up as empty words. Between words they are kept, but at the
            // start of a line they vanish, because an empty word leaves the line empty.
            if (metrics.horizontalAdvance(candidate) <= width || (line.isEmpty() && word.isEmpty())) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            // At least one character is taken per round, so the loop ends even at zero width. If
            // 10 characters fit, a word of 25 gives two full lines, and its last 5 characters
            // begin a line that later words can still join.
            while (!word.isEmpty() && metrics.horizontalAdvance(word) > width) {
                int fit = 1;
                while (fit < word.size() && metrics.horizontalAdvance(word.left(fit + 1)) <= width)
                    ++fit;
                lines << word.left(fit);
                word = word.mid(fit);
            }
            line = word;
        }
        // Pushed even when empty, so a blank paragraph keeps its line and the result has at least
        // one entry.
        lines << line;
        if (paragraphEnds) {
            // The resize marks the new lines false, then the last one is set. Paragraphs of two
            // lines and one line give false, true, true.
            paragraphEnds->resize(size_t(lines.size()), false);
            paragraphEnds->back() = true;
        }
    }
    return lines;
}

} // namespace

// --- print state ------------------------------------------------------------

const TReportPipeline *TReportPrintState::Data(const TReportPipeline *pipeline) const
{
    // Group footers print after the master has moved to the next row. While they do, reads of the
    // master go to the copied row; other pipelines, such as a sub-report's, are read live.
    if (pipeline && pipeline == Master && MasterSnapshot)
        return MasterSnapshot;
    return pipeline;
}

// --- printables -------------------------------------------------------------

TQRPrintable::TQRPrintable(TQRCustomBand *parent) : m_parent(parent)
{
    // The report's font is taken once, at creation; giving the report another font later does not
    // reach this printable.
    if (parent && parent->ParentReport())
        Font = parent->ParentReport()->Font;
}

TQRPrintable::~TQRPrintable() = default;

void TQRPrintable::SetBounds(double left, double top, double width, double height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

double TQRPrintable::PrintHeight(const TReportPrintState &) const
{
    return Height;
}

// Hands out the text so that OnPrint runs once per printing of the band. PrintHeight() asks with
// keep set, which stores the text; Print() then asks without it, which returns the stored text and
// clears the mark. A label that was not measured computes its text in Print() instead.
QString TQRCustomLabel::FinalText(const TReportPrintState &state, bool keep) const
{
    if (m_measured) {
        m_measured = keep;
        return m_measuredText;
    }
    QString text = PrintText(state);
    if (OnPrint)
        OnPrint(const_cast<TQRCustomLabel *>(this), text);
    if (keep) {
        m_measuredText = text;
        m_measured = true;
    }
    return text;
}

bool TQRCustomLabel::Wraps(const QString &text) const
{
    // A line break in the text is enough to choose line-by-line layout, which then also wraps at
    // the width.
    return WordWrap || text.contains(QLatin1Char('\n'));
}

double TQRCustomLabel::PrintHeight(const TReportPrintState &state) const
{
    if (!AutoStretch)
        return Height;
    const QString text = FinalText(state, true);
    if (!Wraps(text))
        return Height;
    const double lineHeight = ReportFontMetrics(Font).lineSpacing();
    // Stretching only adds height: three lines of 15 units turn a height of 20 into 45, while one
    // line leaves it at 20.
    return std::max(Height, WrapLines(text, Font, Width).size() * lineHeight);
}

void TQRCustomLabel::Print(const TReportPrintState &state, QPointF origin, double height,
                           std::vector<TReportItem> &items) const
{
    const QString text = FinalText(state, false);
    QRectF box(origin.x() + Left, origin.y() + Top, Width, height);
    // The box spans the whole band, so alignment works against the band's edges. The width is set
    // second because setLeft() keeps the right edge and so changes the width.
    if (AlignToBand) {
        box.setLeft(origin.x());
        box.setWidth(Parent()->Width());
    }
    const QFontMetricsF metrics = ReportFontMetrics(Font);
    // A one-line text is shaped once: measured here, drawn from the same shape.
    const std::shared_ptr<const TReportTextShape> shape = Wraps(text) ? nullptr : ReportTextShape(Font, text);
    // The box shrinks to the text around its aligned edge. A text 30 wide in a box from 100 to 200
    // ends up at 170 to 200 when right aligned, 135 to 165 when centred and 100 to 130 when left
    // aligned.
    if (AutoSize && !Wraps(text)) {
        const double width = shape ? shape->Advance : metrics.horizontalAdvance(text);
        if (Alignment == taRightJustify)
            box.setLeft(box.right() - width);
        else if (Alignment == taCenter)
            box.setLeft(box.center().x() - width / 2);
        box.setWidth(width);
        box.setHeight(std::max(box.height(), metrics.height()));
    }
    // The background uses the box after auto-sizing and is added before the text, so that the text
    // lies on top of it.
    if (!Transparent)
        items.push_back(TReportShapeItem{box, QPen(Qt::NoPen), QBrush(Color), false});

    const int flags = QtAlignment(Alignment) | Qt::AlignTop | Qt::TextSingleLine;
    if (!Wraps(text)) {
        items.push_back(TReportTextItem{box, text, Font, FontColor, flags, 0, shape});
        return;
    }
    const double lineHeight = metrics.lineSpacing();
    std::vector<bool> paragraphEnds;
    const QStringList lines = WrapLines(text, Font, box.width(), &paragraphEnds);
    for (int i = 0; i < lines.size(); ++i) {
        // The first line prints even in a box that is too low for it. With 15-unit lines in a box
        // of 40, two lines print and the third, ending at 45, is dropped; the half unit allows for
        // rounding.
        const double top = box.top() + i * lineHeight;
        // A line that does not fit the box is cut, as on the original page.
        if (i > 0 && top + lineHeight > box.bottom() + 0.5)
            break;
        TReportTextItem item{QRectF(box.left(), top, box.width(), lineHeight), lines[i], Font, FontColor, flags};
        const int blanks = int(lines[i].count(QLatin1Char(' ')));
        // The last line of a paragraph keeps its natural spacing. Elsewhere the spare width is
        // shared among the blanks: a 180-unit line with 4 blanks in a 200-unit box gets 5 extra
        // units at each. The line is set flush left since the spacing already fills the box.
        if (Justify && !paragraphEnds[size_t(i)] && blanks > 0) {
            item.Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
            item.WordSpacing = (box.width() - metrics.horizontalAdvance(lines[i])) / blanks;
        }
        items.push_back(item);
    }
}

QString TQRDBText::PrintText(const TReportPrintState &state) const
{
    const TReportPipeline *data = state.Data(DataSet);
    if (!data || DataField.isEmpty())
        return QString();
    // Without a mask the field's own display text is used; with one, the raw value is formatted
    // according to its kind.
    if (Mask.isEmpty())
        return data->FieldText(DataField);
    return ReportMaskedText(data->FieldValue(DataField), data->FieldKind(DataField), Mask);
}

QString TQRSysData::PrintText(const TReportPrintState &state) const
{
    switch (Data) {
    // Date and time come from the moment Prepare() began, so pages laid out later in a long run
    // show the same time.
    case qrsDate: return Text + DateToStr(state.Started);
    case qrsTime: return Text + TimeToStr(state.Started);
    case qrsDateTime: return Text + DateTimeToStr(state.Started);
    case qrsPageNumber: return Text + IntToStr(state.PageNumber);
    case qrsReportTitle: return Text + (state.Report ? state.Report->ReportTitle : QString());
    }
    return Text;
}

TQRMemo::TQRMemo(TQRCustomBand *parent) : TQRCustomLabel(parent)
{
    WordWrap = true;
}

QString TQRMemo::PrintText(const TReportPrintState &state) const
{
    // A bound field takes precedence; the fixed lines serve only when there is no pipeline or no
    // field name.
    const TReportPipeline *data = state.Data(DataSet);
    if (data && !DataField.isEmpty())
        return data->FieldText(DataField);
    return Lines.join(QLatin1Char('\n'));
}

void TQRImage::PrintPicture(const QImage &picture, QPointF origin, double height,
                            std::vector<TReportItem> &items) const
{
    if (picture.isNull())
        return;
    const QRectF box(origin.x() + Left, origin.y() + Top, Width, height);
    QRectF target = box;
    // An unstretched picture is laid out at one unit per pixel and may therefore be larger than
    // its box.
    if (!Stretch) {
        target.setSize(picture.size());
        if (Center)
            target.moveCenter(box.center());
    }
    // A picture never draws outside its box.
    const QRectF visible = target.intersected(box);
    if (visible.isEmpty())
        return;
    if (visible == target) {
        items.push_back(TReportImageItem{target, picture});
        return;
    }
    // Maps the visible part back to picture pixels. A picture 200 wide, centred in a box 100 wide,
    // starts 50 units left of the box, so 100 columns are copied from column 50 on.
    const double sx = picture.width() / target.width();
    const double sy = picture.height() / target.height();
    const QRect source(int((visible.left() - target.left()) * sx), int((visible.top() - target.top()) * sy),
                       int(visible.width() * sx), int(visible.height() * sy));
    items.push_back(TReportImageItem{visible, picture.copy(source)});
}

void TQRImage::Print(const TReportPrintState &, QPointF origin, double height,
                     std::vector<TReportItem> &items) const
{
    PrintPicture(Picture, origin, height, items);
}

void TQRDBImage::Print(const TReportPrintState &state, QPointF origin, double height,
                       std::vector<TReportItem> &items) const
{
    const TReportPipeline *data = state.Data(DataSet);
    if (!data || DataField.isEmpty())
        return;
    const QByteArray blob = data->FieldBlob(DataField);
    // Empty or undecodable bytes give a null image, which PrintPicture() skips, so a bad picture
    // leaves a gap and the report goes on.
    PrintPicture(blob.isEmpty() ? QImage() : QImage::fromData(blob), origin, height, items);
}

void TQRShape::Print(const TReportPrintState &, QPointF origin, double height,
                     std::vector<TReportItem> &items) const
{
    const QRectF box(origin.x() + Left, origin.y() + Top, Width, height);
    // A stroke is centred on its path. Moving edges inward by half the pen keeps it inside the
    // box: a pen of 4 is drawn 2 units in.
    const double half = Pen.widthF() / 2;
    switch (Shape) {
    case qrsRectangle:
    case qrsCircle:
        items.push_back(TReportShapeItem{box.adjusted(half, half, -half, -half), Pen, Brush, Shape == qrsCircle});
        break;
    case qrsHorLine: {
        const double y = box.center().y();
        items.push_back(TReportLineItem{QPointF(box.left(), y), QPointF(box.right(), y), Pen});
        break;
    }
    case qrsVertLine: {
        const double x = box.center().x();
        items.push_back(TReportLineItem{QPointF(x, box.top()), QPointF(x, box.bottom()), Pen});
        break;
    }
    case qrsTopAndBottom:
        items.push_back(TReportLineItem{QPointF(box.left(), box.top() + half), QPointF(box.right(), box.top() + half), Pen});
        items.push_back(TReportLineItem{QPointF(box.left(), box.bottom() - half), QPointF(box.right(), box.bottom() - half), Pen});
        break;
    case qrsRightAndLeft:
        items.push_back(TReportLineItem{QPointF(box.left() + half, box.top()), QPointF(box.left() + half, box.bottom()), Pen});
        items.push_back(TReportLineItem{QPointF(box.right() - half, box.top()), QPointF(box.right() - half, box.bottom()), Pen});
        break;
    }
}

// Turns a pattern into one width per character: "0110" with narrow 1 and wide 3 gives 1, 3, 3, 1.
// Any character other than 0 or 1 raises EConvertError, and an empty pattern gives an empty list.
std::vector<double> BarWidths(const QString &pattern, double narrow, double wide)
{
    std::vector<double> widths;
    widths.reserve(size_t(pattern.size()));
    for (QChar c : pattern) {
        if (c == QLatin1Char('0'))
            widths.push_back(narrow);
        else if (c == QLatin1Char('1'))
            widths.push_back(wide);
        else
            throw EConvertError(QStringLiteral("Padrão de barras inválido: '%1'.").arg(pattern));
    }
    return widths;
}

QImage BarPatternImage(const QString &pattern, int narrow, int wide, int height)
{
    const std::vector<double> widths = BarWidths(pattern, narrow, wide);
    double total = 0;
    for (double w : widths)
        total += w;
    // An empty pattern adds up to zero, and a QImage without width is null and cannot be painted
    // on, hence the minimum of one pixel.
    QImage image(std::max(1, int(total)), height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportItems(painter, {TReportBarsItem{QRectF(0, 0, total, height), widths}});
    return image;
}

void TQRBarPattern::Print(const TReportPrintState &, QPointF origin, double height,
                          std::vector<TReportItem> &items) const
{
    std::vector<double> widths = BarWidths(Pattern, NarrowWidth, WideWidth);
    double total = 0;
    for (double w : widths)
        total += w;
    // The printed width is the sum of the bars, whatever Width says; stretching to Width would
    // change the narrow and wide sizes.
    items.push_back(TReportBarsItem{QRectF(origin.x() + Left, origin.y() + Top, total, height), std::move(widths)});
}

// --- bands ------------------------------------------------------------------

TQRCustomBand::TQRCustomBand(TCustomReport *report, TQRBandType type) : BandType(type), m_report(report) {}

TQRCustomBand::~TQRCustomBand() = default;

double TQRCustomBand::Width() const
{
    return m_report ? m_report->BandWidth() : 0;
}

double TQRCustomBand::NextFreeLeft() const
{
    // Supports placing printables from left to right: an empty band starts at 1, and one whose
    // rightmost edge is at 120 gives 130.
    if (m_printables.empty())
        return 1;
    double right = 0;
    for (const auto &p : m_printables)
        right = std::max(right, p->Right());
    return right + 10;
}

void TQRCustomBand::RemovePrintable(TQRPrintable *printable)
{
    auto it = std::find_if(m_printables.begin(), m_printables.end(),
                           [printable](const auto &p) { return p.get() == printable; });
    if (it != m_printables.end())
        m_printables.erase(it);
}

TQRPrintable *TQRCustomBand::FindPrintable(const QString &name) const
{
    for (const auto &p : m_printables)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// --- report -----------------------------------------------------------------

struct TCustomReport::Layout {
    TReportDocument *document = nullptr;
    double y = 0;
    double bodyBottom = 0;       // where the page footer begins
    bool pageHasBody = false;    // something other than headers printed on the page
    bool firstRow = false;       // a group's first header never forces a page
    // A copy of the latest master row, kept for group footers; it stays null when no group has a
    // footer.
    std::unique_ptr<TReportRowSnapshot> snapshot;
};

TCustomReport::TCustomReport() : m_document(std::make_shared<TReportDocument>())
{
    Font = ReportFont(QStringLiteral("Arial"), 13);
}

TCustomReport::~TCustomReport() = default;

TReportPipeline *TCustomReport::PipelineFor(TDataSet *dataSet)
{
    // Reusing the pipeline matters beyond saving memory: TReportPrintState::Data() recognises the
    // master by its pointer, so a second pipeline over the same dataset would miss the row copy in
    // group footers.
    for (const auto &pipeline : m_pipelines)
        if (pipeline->DataSet() == dataSet)
            return pipeline.get();
    m_pipelines.push_back(std::make_unique<TDataSetPipeline>(dataSet));
    return m_pipelines.back().get();
}

TQRGroup *TCustomReport::CreateGroup(const QString &expression, double height, const QString &name)
{
    TQRGroup *group = CreateBand<TQRGroup>(rbGroupHeader, height, name);
    group->Expression = expression;
    return group;
}

TQRSubDetail *TCustomReport::CreateSubDetail(double height, const QString &name)
{
    return CreateBand<TQRSubDetail>(rbSubDetail, height, name);
}

void TCustomReport::RemoveBand(TQRCustomBand *band)
{
    for (const auto &b : m_bands) {
        // Links from groups and sub-reports are cleared before the band leaves the list, since the
        // layout follows them without looking the band up again.
        if (auto *group = dynamic_cast<TQRGroup *>(b.get()); group && group->FooterBand == band)
            group->FooterBand = nullptr;
        if (auto *sub = dynamic_cast<TQRSubDetail *>(b.get())) {
            if (sub->HeaderBand == band)
                sub->HeaderBand = nullptr;
            if (sub->FooterBand == band)
                sub->FooterBand = nullptr;
        }
    }
    auto it = std::find_if(m_bands.begin(), m_bands.end(), [band](const auto &b) { return b.get() == band; });
    if (it != m_bands.end())
        m_bands.erase(it);
}

// Returns the first band of the type in creation order, or null. Page headers and footers are
// found this way, so a second one would not print; titles, column headers, details and summaries
// are looped over instead.
TQRCustomBand *TCustomReport::Band(TQRBandType type) const
{
    for (const auto &b : m_bands)
        if (b->BandType == type)
            return b.get();
    return nullptr;
}

TQRCustomBand *TCustomReport::FindBand(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->Name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

double TCustomReport::MeasureBand(const TQRCustomBand &band, std::vector<double> &shifts,
                                  std::vector<double> &heights) const
{
    const auto &printables = band.Printables();
    const size_t n = printables.size();
    heights.assign(n, 0);
    shifts.assign(n, 0);
    std::vector<double> growth(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!printables[i]->Enabled)
            continue;
        heights[i] = printables[i]->PrintHeight(m_state);
        growth[i] = std::max(0.0, heights[i] - printables[i]->Height);
    }
    // A printable that grows pushes down whatever lies wholly below it.
    double extra = 0;
    // Say a memo at top 0 with height 20 needs 50, and a label sits at top 20 in a band of 40. The
    // memo's growth is 30, the label shifts by 30 and the band becomes 70. A printable beside the
    // memo has a top above the memo's bottom and stays put.
    for (size_t j = 0; j < n; ++j) {
        for (size_t i = 0; i < n; ++i)
            if (i != j && growth[i] > 0 && printables[i]->Top + printables[i]->Height <= printables[j]->Top)
                shifts[j] = std::max(shifts[j], growth[i]);
        extra = std::max(extra, shifts[j] + growth[j]);
    }
    return band.Height + extra;
}

// Prints one band at the current position. With header set, as for page headers, column headers
// and page footers, it does not turn the page or mark it as having a body. StartPage() and
// EndPage() rely on this, since a page turn from their own bands would call them again.
void TCustomReport::PrintBand(Layout &layout, TQRCustomBand &band, bool header)
{
    if (!band.Enabled)
        return;
    bool printBand = true;
    // The handler can refuse this printing through the flag or by disabling the band; AfterPrint
    // is then told false. A band disabled beforehand gets neither event.
    if (band.BeforePrint)
        band.BeforePrint(&band, printBand);
    if (!printBand || !band.Enabled) {
        if (band.AfterPrint)
            band.AfterPrint(&band, false);
        return;
    }
    const bool firstGroupHeader = layout.firstRow && band.BandType == rbGroupHeader;
    // A page without body is not turned, which avoids blank pages. A title counts as body, so the
    // exception for the first group header keeps the title and the first group together.
    if (!header && band.ForceNewPage && layout.pageHasBody && !firstGroupHeader) {
        EndPage(layout, false);
        StartPage(layout);
    }
    std::vector<double> shifts, heights;
    // Measured after BeforePrint, so texts and sizes changed by the handler count in the height.
    const double height = MeasureBand(band, shifts, heights);
    // A band that does not fit in the rest of the page starts a new one; on a
    // fresh page it prints anyway, cut at the page's end.
    if (!header && layout.pageHasBody && layout.y + height > layout.bodyBottom + 0.01) {
        // At y 700 with bodyBottom 750, a band of 60 would end at 760 and moves to a new page,
        // while one of 50 stays; the 0.01 absorbs rounding.
        EndPage(layout, false);
        StartPage(layout);
    }
    // Taken only after the possible page turns, because StartPage() appends a page and the band
    // belongs on the new last one.
    TReportPage &page = layout.document->Pages.back();
    const double left = Page.PrintableRectUnits().left();
    const auto &printables = band.Printables();
    for (size_t i = 0; i < printables.size(); ++i)
        if (printables[i]->Enabled)
            printables[i]->Print(m_state, QPointF(left, layout.y + shifts[i]), heights[i], page.Items);
    layout.y += height;
    if (!header)
        layout.pageHasBody = true;
    if (band.AfterPrint)
        band.AfterPrint(&band, true);
}

void TCustomReport::StartPage(Layout &layout)
{
    // The number goes up before any band prints, so the headers of this page already show it.
    ++m_state.PageNumber;
    TReportPage page;
    page.Setup = Page;
    page.PageNumber = m_state.PageNumber;
    layout.document->Pages.push_back(std::move(page));
    const QRectF area = Page.PrintableRectUnits();
    layout.y = area.top();
    layout.bodyBottom = area.bottom();
    // The footer's space is kept free on the last page too, even if its footer is switched off,
    // because it is not yet known which page will be last.
    if (TQRCustomBand *footer = Band(rbPageFooter); footer && footer->Enabled)
        layout.bodyBottom -= footer->Height;
    layout.pageHasBody = false;

    // The option concerns page one only; later pages print the header regardless.
    if (TQRCustomBand *header = Band(rbPageHeader); header && (m_state.PageNumber > 1 || Options.FirstPageHeader))
        PrintBand(layout, *header, true);
    if (m_state.PageNumber == 1)
        for (const auto &b : m_bands)
            if (b->BandType == rbTitle)
                PrintBand(layout, *b);
    for (const auto &b : m_bands)
        if (b->BandType == rbColumnHeader)
            PrintBand(layout, *b, true);
}

void TCustomReport::EndPage(Layout &layout, bool last)
{
    TQRCustomBand *footer = Band(rbPageFooter);
    if (!footer || (last && !Options.LastPageFooter))
        return;
    const double bottom = Page.PrintableRectUnits().bottom();
    // The footer sits at the bottom of the printable area wherever the body ended: a footer of 30
    // above a bottom edge of 1000 starts at 970.
    layout.y = bottom - footer->Height;
    PrintBand(layout, *footer, true);
}

void TCustomReport::PrintSubDetails(Layout &layout)
{
    for (const auto &b : m_bands) {
        auto *sub = dynamic_cast<TQRSubDetail *>(b.get());
        if (!sub || !sub->Enabled)
            continue;
        // Runs once per master row and before First(), so the handler can point the sub-report at
        // the rows that belong to the current master row.
        if (sub->OnNeedData)
            sub->OnNeedData(sub);
        if (sub->DataSet) {
            sub->DataSet->First();
            // Without rows the sub-report is left out completely, header and footer bands
            // included.
            if (sub->DataSet->Eof())
                continue;
        }
        if (sub->HeaderBand)
            PrintBand(layout, *sub->HeaderBand);
        if (sub->DataSet) {
            for (; !sub->DataSet->Eof(); sub->DataSet->Next())
                PrintBand(layout, *sub);
        } else {
            // With no pipeline the band prints exactly once, as a fixed block below the detail.
            PrintBand(layout, *sub);
        }
        if (sub->FooterBand)
            PrintBand(layout, *sub->FooterBand);
    }
}

const TReportDocument &TCustomReport::Prepare()
{
    auto document = std::make_shared<TReportDocument>();
    document->Title = ReportTitle;
    // A fresh state sets the page number back, so preparing the same report again starts counting
    // anew.
    m_state = TReportPrintState();
    m_state.Report = this;
    m_state.Started = Now();
    m_state.Master = DataSet;

    bool printReport = true;
    if (BeforePrint)
        BeforePrint(this, printReport);
    // Read again because BeforePrint may have changed the title.
    document->Title = ReportTitle;
    // A refused report leaves a document without pages, and AfterPrint does not run.
    if (!printReport) {
        m_document = document;
        return *m_document;
    }

    TReportPipeline *data = DataSet;
    if (data)
        data->First();
    // No rows also gives a document without pages, but here AfterPrint does run. With PrintIfEmpty
    // the layout goes on and prints headers, title and summary without details.
    if (data && data->Eof() && !PrintIfEmpty) {
        m_document = document;
        if (AfterPrint)
            AfterPrint(this);
        return *m_document;
    }

    std::vector<TQRGroup *> groups;
    for (const auto &b : m_bands)
        if (auto *group = dynamic_cast<TQRGroup *>(b.get()))
            groups.push_back(group);
    // Copying a row has a cost per record, so it is done only when some group has a footer to read
    // it.
    const bool footersNeedSnapshot =
        std::any_of(groups.begin(), groups.end(), [](TQRGroup *g) { return g->FooterBand != nullptr; });

    Layout layout;
    layout.document = document.get();
    // The first page must exist before any band prints, since PrintBand() adds its items to the
    // last page.
    StartPage(layout);

    auto printDetails = [&] {
        for (const auto &b : m_bands)
            if (b->BandType == rbDetail)
                PrintBand(layout, *b);
        PrintSubDetails(layout);
    };
    // Group footers from the innermost group out to `level`, showing the row
    // that closed the group.
    auto printFooters = [&](size_t level) {
        m_state.MasterSnapshot = layout.snapshot.get();
        // The decrement sits in the test, so the unsigned index can stop at zero. With three
        // groups and level 1 the footers of groups 2 and 1 print, in that order.
        for (size_t i = groups.size(); i-- > level;)
            if (groups[i]->FooterBand)
                PrintBand(layout, *groups[i]->FooterBand);
        // Cleared at once, because the next detail row replaces the copy it points to and live
        // reads must resume.
        m_state.MasterSnapshot = nullptr;
    };

    if (data) {
        std::vector<QString> values(groups.size());
        bool first = true;
        while (!data->Eof()) {
            size_t level = groups.size();
            // Finds the outermost group whose value changed; the groups inside it break as well,
            // even with equal values. With groups on region and city, going from (North, A) to
            // (North, B) gives level 1, and to (South, A) level 0. The first row gives level 0,
            // which opens them all.
            for (size_t i = 0; i < groups.size(); ++i) {
                const QString value = data->FieldText(groups[i]->Expression);
                if (first || value != values[i]) {
                    level = i;
                    break;
                }
            }
            // The closing footers print before the new headers, while the snapshot still holds the
            // last row of the old group.
            if (!first && level < groups.size())
                printFooters(level);
            layout.firstRow = first;
            for (size_t i = level; i < groups.size(); ++i) {
                values[i] = data->FieldText(groups[i]->Expression);
                PrintBand(layout, *groups[i]);
            }
            printDetails();
            // The copy is taken before Next(), because a group's end is noticed only once the
            // following row has been read.
            if (footersNeedSnapshot)
                layout.snapshot = std::make_unique<TReportRowSnapshot>(*data);
            data->Next();
            first = false;
        }
        // The end of data closes the groups still open; without a single row none was opened, so
        // no footer prints.
        if (!first)
            printFooters(0);
    } else {
        // A report without a pipeline prints its details and sub-reports once.
        printDetails();
    }
    for (const auto &b : m_bands)
        if (b->BandType == rbSummary)
            PrintBand(layout, *b);
    EndPage(layout, true);

    // Stored before AfterPrint, so the handler already finds the finished document. The old one is
    // replaced, not altered, so a holder of the shared document keeps its pages.
    m_document = document;
    if (AfterPrint)
        AfterPrint(this);
    return *m_document;
}

void TCustomReport::ExportToPdf(const QString &path)
{
    // Exporting lays the report out afresh, as PNG export, printing and preview do, so the data is
    // read and the events run again with each call.
    Prepare().SavePdf(path);
}

QStringList TCustomReport::ExportToPng(const QString &basePath, double dpi)
{
    return Prepare().SavePagesAsPng(basePath, dpi);
}

bool TCustomReport::PrintTo(const TReportPrintOptions &options)
{
    return PrintReportDocument(Prepare(), options);
}

void TCustomReport::ShowPreview()
{
    // The handler receives the report itself and not the result, so the document has to be ready
    // before it is called.
    Prepare();
    ReportPreviewHandler()(*this);
}

void TQuickRep::Print()
{
    // ShowDialog keeps its default here and the result of PrintTo() is dropped;
    // PrinterSetupAndPrint() asks for the dialog and returns the result.
    TReportPrintOptions options;
    options.PrinterName = PrinterName;
    options.OutputFile = OutputFile;
    PrintTo(options);
}

bool TQuickRep::PrinterSetupAndPrint()
{
    TReportPrintOptions options;
    options.ShowDialog = true;
    options.PrinterName = PrinterName;
    options.OutputFile = OutputFile;
    return PrintTo(options);
}
