#pragma once
// The page viewer: shows the pages of a report one at a time with paging,
// zoom (page width, whole page or a percentage) and scroll bars, and prints
// them. The preview windows of the module are built around it.

#include "platform/report/QuickRep.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <functional>
#include <memory>

enum TppZoomSettingType { zsWholePage, zsPageWidth, zsPercentage };

class TppViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TppViewer(QWidget *parent = nullptr);

    // Binds the viewer to a report and generates all of its pages.
    void SetReport(TCustomReport *report);
    TCustomReport *Report() const { return m_report; }
    // Shows pages already generated (the report is not run again).
    void SetDocument(std::shared_ptr<const TReportDocument> document);
    const TReportDocument *Document() const { return m_document.get(); }
    // Generates the bound report's pages again, keeping the page when it still exists.
    void Regenerate();

    int PageCount() const;
    int AbsolutePageNo() const { return m_page; }   // from 1; 0 with no pages
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int pageNo);   // clamped to the pages there are

    TppZoomSettingType ZoomSetting() const { return m_zoomSetting; }
    void SetZoomSetting(TppZoomSettingType setting);
    // The zoom in effect, in percent of the page's real size.
    int ZoomPercentage() const;
    void SetZoomPercentage(int percentage);   // also sets zsPercentage
    // Screen pixels per layout unit at the current zoom.
    double Scale() const;
    // Where the page lies in the viewport.
    QRectF PageRect() const;

    QString Status() const { return m_status; }
    // Prints every page on a printer chosen in the print dialog; false when
    // the dialog was cancelled.
    bool Print();

    int DeadSpace = 30;
    QColor PageColor;

    std::function<void(TppViewer *Sender)> OnPageChange;
    std::function<void(TppViewer *Sender)> OnStatusChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ShowPage(int pageNo);
    void UpdateScrollBars();
    void SetStatus(const QString &status);
    QSizeF PageSizeUnits() const;

    TCustomReport *m_report = nullptr;
    std::shared_ptr<const TReportDocument> m_document;
    int m_page = 0;
    TppZoomSettingType m_zoomSetting = zsPageWidth;
    int m_percentage = 100;
    QString m_status;
};
