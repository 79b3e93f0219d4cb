/*
 * Shows one page of a report document in a scroll area and turns paging, zoom and scrolling into
 * repaints. Page changes pass through ShowPage, which keeps m_page between 1 and the page count,
 * or at 0 with no pages. Scale derives the zoom from the viewport and the current page; PageRect,
 * UpdateScrollBars and paintEvent build on it, so the scroll ranges must be recomputed whenever
 * page, zoom or viewport size changes. The document is shared, while the bound report is a plain
 * pointer that must stay alive for Regenerate.
 */
#include "platform/report/ReportViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

TppViewer::TppViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    PageColor = palette().color(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    SetStatus(QString());
}

void TppViewer::SetReport(TCustomReport *report)
{
    m_report = report;
    if (!report) {
        SetDocument(nullptr);
        return;
    }
    report->Prepare();
    SetDocument(report->SharedDocument());
}

// ShowPage sees no change when the page number stays the same, so the scroll bars and the repaint
// are requested here as well. With 5 pages left, page 8 becomes 5; the inner max keeps the clamp's
// bounds in order when there are no pages.
void TppViewer::Regenerate()
{
    if (!m_report)
        return;
    const int page = m_page;
    m_report->Prepare();
    m_document = m_report->SharedDocument();
    ShowPage(std::clamp(page, 1, std::max(1, PageCount())));
    UpdateScrollBars();
    viewport()->update();
}

void TppViewer::SetDocument(std::shared_ptr<const TReportDocument> document)
{
    m_document = std::move(document);
    // Forgetting the old page makes ShowPage(1) count as a change, so OnPageChange fires for a new
    // document even if page 1 was already showing.
    m_page = 0;
    ShowPage(1);
    UpdateScrollBars();
    viewport()->update();
}

int TppViewer::PageCount() const
{
    return m_document ? m_document->PageCount() : 0;
}

void TppViewer::ShowPage(int pageNo)
{
    const int count = PageCount();
    const int target = count == 0 ? 0 : std::clamp(pageNo, 1, count);
    const bool changed = target != m_page;
    // The page number is set before the status and the events, so handlers already read the new
    // page.
    m_page = target;
    SetStatus(count == 0 ? QStringLiteral("Nenhuma página")
                         : QStringLiteral("Página %1 de %2").arg(m_page).arg(count));
    if (changed) {
        UpdateScrollBars();
        viewport()->update();
        if (OnPageChange)
            OnPageChange(this);
    }
}

void TppViewer::FirstPage() { ShowPage(1); }
void TppViewer::PriorPage() { ShowPage(m_page - 1); }
void TppViewer::NextPage() { ShowPage(m_page + 1); }
void TppViewer::LastPage() { ShowPage(PageCount()); }
void TppViewer::GotoPage(int pageNo) { ShowPage(pageNo); }

void TppViewer::SetZoomSetting(TppZoomSettingType setting)
{
    m_zoomSetting = setting;
    UpdateScrollBars();
    viewport()->update();
}

void TppViewer::SetZoomPercentage(int percentage)
{
    m_percentage = std::clamp(percentage, 1, 1000);
    SetZoomSetting(zsPercentage);
}

// With no page a default page setup stands in, so Scale and the scroll bars still have a size to
// divide by and measure.
QSizeF TppViewer::PageSizeUnits() const
{
    if (m_page > 0)
        return m_document->Pages[size_t(m_page - 1)].Setup.PageSizeUnits();
    return TReportPageSetup().PageSizeUnits();
}

// The fitting modes divide the viewport, less DeadSpace on both sides, by the page: 860 pixels
// with DeadSpace 30 leave 800, which is scale 1.0 for a page 800 units wide. The floor of one
// pixel keeps the scale positive in a tiny window.
double TppViewer::Scale() const
{
    const double screen = logicalDpiX() / kReportUnitsPerInch;
    const QSizeF page = PageSizeUnits();
    const double widthFit = std::max(1.0, viewport()->width() - 2.0 * DeadSpace) / page.width();
    switch (m_zoomSetting) {
    case zsPageWidth:
        return widthFit;
    case zsWholePage:
        return std::min(widthFit, std::max(1.0, viewport()->height() - 2.0 * DeadSpace) / page.height());
    case zsPercentage:
        break;
    }
    return m_percentage / 100.0 * screen;
}

int TppViewer::ZoomPercentage() const
{
    return int(std::lround(Scale() * 100.0 / (logicalDpiX() / kReportUnitsPerInch)));
}

QRectF TppViewer::PageRect() const
{
    const QSizeF size = PageSizeUnits() * Scale();
    double x = DeadSpace - horizontalScrollBar()->value();
    const double contentWidth = size.width() + 2.0 * DeadSpace;
    // A page narrower than the viewport is centred: 600 pixels in 1000 start at 200. Vertically it
    // stays DeadSpace below the top.
    if (contentWidth < viewport()->width())
        x = (viewport()->width() - size.width()) / 2;
    const double y = DeadSpace - verticalScrollBar()->value();
    return QRectF(QPointF(x, y), size);
}

void TppViewer::UpdateScrollBars()
{
    const QSizeF size = PageSizeUnits() * Scale();
    const int contentWidth = int(std::ceil(size.width() + 2.0 * DeadSpace));
    const int contentHeight = int(std::ceil(size.height() + 2.0 * DeadSpace));
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void TppViewer::SetStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (OnStatusChange)
        OnStatusChange(this);
}

bool TppViewer::Print()
{
    if (!m_document)
        return false;
    TReportPrintOptions options;
    options.ShowDialog = true;
    return PrintReportDocument(*m_document, options);
}

void TppViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (m_page == 0)
        return;
    const QRectF page = PageRect();
    painter.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
    painter.fillRect(page, PageColor);
    // The clip is set in viewport pixels, before the painter is moved and scaled to layout units;
    // the shadow is already drawn, as it lies partly outside.
    painter.setClipRect(page);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(page.topLeft());
    painter.scale(Scale(), Scale());
    PaintReportItems(painter, m_document->Pages[size_t(m_page - 1)].Items);
}

void TppViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// The distances are not needed, because PageRect reads the scroll bars' values at the next paint.
void TppViewer::scrollContentsBy(int, int)
{
    viewport()->update();
}
