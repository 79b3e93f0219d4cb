#pragma once
// The report engine: a report of bands holding printables, laid out over a
// data pipeline into pages. The banded reports use it as `TQuickRep`; the
// page-description reports (PageReport.h) use the same engine.
//
// Positions and sizes are layout units (96-dpi screen pixels) relative to the
// band; the band is as wide as the page less its margins.

#include "platform/report/ReportPage.h"
#include "platform/report/ReportPipeline.h"
#include "platform/rtl/TDateTime.h"
#include "platform/db/Fields.h"     // TAlignment, shared by fields, controls and reports

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QBrush>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCustomReport;
class TDataSet;
class TDataSetPipeline;
class TQRCustomBand;

// What a printable sees while the report is laid out.
class TReportPrintState {
public:
    TCustomReport *Report = nullptr;
    int PageNumber = 0;
    TDateTime Started;
    // The pipeline a data printable reads: the report's own, or the snapshot
    // of its previous row while group footers print.
    const TReportPipeline *Data(const TReportPipeline *pipeline) const;

    const TReportPipeline *Master = nullptr;
    const TReportPipeline *MasterSnapshot = nullptr;
};

class TQRPrintable {
public:
    explicit TQRPrintable(TQRCustomBand *parent);
    virtual ~TQRPrintable();
    TQRPrintable(const TQRPrintable &) = delete;
    TQRPrintable &operator=(const TQRPrintable &) = delete;

    TQRCustomBand *Parent() const { return m_parent; }
    void SetBounds(double left, double top, double width, double height);
    double Right() const { return Left + Width; }

    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 65;
    double Height = 17;
    bool Enabled = true;
    int Tag = 0;
    TAlignment Alignment = taLeftJustify;
    bool AlignToBand = false;    // align within the band's width, not the printable's box
    bool AutoSize = false;       // width follows the text (single-line texts)
    bool AutoStretch = false;    // height follows the wrapped text; the band grows with it
    bool WordWrap = false;
    bool Justify = false;        // wrapped lines fill the width, but a paragraph's last
    bool Transparent = true;
    QColor Color = Qt::white;    // background when not transparent
    QFont Font;                  // the report's font when created
    QColor FontColor = Qt::black;

    // Height the printable needs in this row (stretching printables).
    virtual double PrintHeight(const TReportPrintState &state) const;
    // Appends what it draws at `origin` (the band's top-left on the page).
    virtual void Print(const TReportPrintState &state, QPointF origin, double height,
                       std::vector<TReportItem> &items) const = 0;

private:
    TQRCustomBand *m_parent;
};

// Texts: label, data text, system data, memo.
class TQRCustomLabel : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    // Called with the text about to print; may change it.
    std::function<void(TQRCustomLabel *Sender, QString &Value)> OnPrint;

    virtual QString PrintText(const TReportPrintState &state) const = 0;
    double PrintHeight(const TReportPrintState &state) const override;
    void Print(const TReportPrintState &state, QPointF origin, double height,
               std::vector<TReportItem> &items) const override;

private:
    // The text of this row, asked once: OnPrint runs once per printing even
    // when the height was measured first.
    QString FinalText(const TReportPrintState &state, bool keep) const;
    bool Wraps(const QString &text) const;

    mutable QString m_measuredText;
    mutable bool m_measured = false;
};

class TQRLabel : public TQRCustomLabel {
public:
    using TQRCustomLabel::TQRCustomLabel;
    QString Caption;
    QString PrintText(const TReportPrintState &) const override { return Caption; }
};

class TQRDBText : public TQRCustomLabel {
public:
    using TQRCustomLabel::TQRCustomLabel;
    TReportPipeline *DataSet = nullptr;
    QString DataField;
    QString Mask;   // "#,##0.00" for numbers, "dd/mm/yyyy" for dates
    QString PrintText(const TReportPrintState &state) const override;
};

enum TQRSysDataType { qrsDate, qrsTime, qrsDateTime, qrsPageNumber, qrsReportTitle };

class TQRSysData : public TQRCustomLabel {
public:
    using TQRCustomLabel::TQRCustomLabel;
    TQRSysDataType Data = qrsDateTime;
    QString Text;   // printed before the value
    QString PrintText(const TReportPrintState &state) const override;
};

// Text of several lines that wraps at its width; with AutoStretch it grows
// downwards and pushes what is below it down. Bound to a field when DataSet
// and DataField are set, else its Lines print.
class TQRMemo : public TQRCustomLabel {
public:
    explicit TQRMemo(TQRCustomBand *parent);
    QStringList Lines;
    TReportPipeline *DataSet = nullptr;
    QString DataField;
    QString PrintText(const TReportPrintState &state) const override;
};

class TQRImage : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    QImage Picture;
    bool Stretch = false;   // fill the box; else one picture pixel per unit
    bool Center = false;
    void Print(const TReportPrintState &state, QPointF origin, double height,
               std::vector<TReportItem> &items) const override;

protected:
    void PrintPicture(const QImage &picture, QPointF origin, double height,
                      std::vector<TReportItem> &items) const;
};

// Picture read from a blob field (any format Qt reads).
class TQRDBImage : public TQRImage {
public:
    using TQRImage::TQRImage;
    TReportPipeline *DataSet = nullptr;
    QString DataField;
    void Print(const TReportPrintState &state, QPointF origin, double height,
               std::vector<TReportItem> &items) const override;
};

enum TQRShapeType { qrsRectangle, qrsCircle, qrsHorLine, qrsVertLine, qrsTopAndBottom, qrsRightAndLeft };

class TQRShape : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    TQRShapeType Shape = qrsRectangle;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::NoBrush};
    void Print(const TReportPrintState &state, QPointF origin, double height,
               std::vector<TReportItem> &items) const override;
};

// Bars drawn from a pattern of wide ("1") and narrow ("0") elements, bar and
// space in turn from a bar, as Interleaved 2 of 5 encodes its digits.
class TQRBarPattern : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    QString Pattern;
    double NarrowWidth = 1;
    double WideWidth = 3;
    void Print(const TReportPrintState &state, QPointF origin, double height,
               std::vector<TReportItem> &items) const override;
};

// Element widths of a bar pattern; raises EConvertError on a character
// other than "0" and "1".
std::vector<double> BarWidths(const QString &pattern, double narrow, double wide);
// The pattern as a picture `height` pixels high, `narrow` and `wide` pixels per
// element, black bars on white.
QImage BarPatternImage(const QString &pattern, int narrow, int wide, int height);

enum TQRBandType {
    rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary,
    rbGroupHeader, rbGroupFooter, rbSubDetail, rbColumnHeader
};

class TQRCustomBand {
public:
    TQRCustomBand(TCustomReport *report, TQRBandType type);
    virtual ~TQRCustomBand();
    TQRCustomBand(const TQRCustomBand &) = delete;
    TQRCustomBand &operator=(const TQRCustomBand &) = delete;

    TCustomReport *ParentReport() const { return m_report; }
    TQRBandType BandType;
    QString Name;
    double Height = 40;
    bool Enabled = true;
    bool ForceNewPage = false;   // start a new page before this band prints
    // Runs before the band prints; PrintBand false (or disabling the band) skips it.
    std::function<void(TQRCustomBand *Sender, bool &PrintBand)> BeforePrint;
    std::function<void(TQRCustomBand *Sender, bool BandPrinted)> AfterPrint;

    // As wide as the report's page less its margins.
    double Width() const;

    // A printable at 0,0 with the report's font.
    template <class T> T *Create(const QString &name = QString())
    {
        auto printable = std::make_unique<T>(this);
        T *raw = printable.get();
        raw->Name = name;
        m_printables.push_back(std::move(printable));
        return raw;
    }
    // A printable placed to the right of those the band holds: 10 units right
    // of the rightmost right edge, or at 1 when the band is empty.
    template <class T> T *AddPrintable(const QString &name = QString())
    {
        const double left = NextFreeLeft();
        T *raw = Create<T>(name);
        raw->Left = left;
        return raw;
    }
    // Removes and frees the printable.
    void RemovePrintable(TQRPrintable *printable);
    const std::vector<std::unique_ptr<TQRPrintable>> &Printables() const { return m_printables; }
    TQRPrintable *FindPrintable(const QString &name) const;

private:
    double NextFreeLeft() const;

    TCustomReport *m_report;
    std::vector<std::unique_ptr<TQRPrintable>> m_printables;
};
using TQRBand = TQRCustomBand;

// Group header: prints when the text of the field in Expression changes, and
// its footer band prints after the last row of the group.
class TQRGroup : public TQRCustomBand {
public:
    explicit TQRGroup(TCustomReport *report) : TQRCustomBand(report, rbGroupHeader) {}
    QString Expression;
    TQRCustomBand *FooterBand = nullptr;
};

// Rows of another pipeline printed after each detail row of the report (or
// once, when the report has no pipeline); without a pipeline it prints once.
class TQRSubDetail : public TQRCustomBand {
public:
    explicit TQRSubDetail(TCustomReport *report) : TQRCustomBand(report, rbSubDetail) {}
    TReportPipeline *DataSet = nullptr;
    TQRCustomBand *HeaderBand = nullptr;
    TQRCustomBand *FooterBand = nullptr;
    // Runs before the pipeline is read for a master row (to reopen a detail query).
    std::function<void(TQRSubDetail *Sender)> OnNeedData;
};

struct TQuickRepOptions {
    bool FirstPageHeader = true;   // the page header prints on the first page too
    bool LastPageFooter = true;    // the page footer prints on the last page too
};

class TCustomReport {
public:
    TCustomReport();
    virtual ~TCustomReport();
    TCustomReport(const TCustomReport &) = delete;
    TCustomReport &operator=(const TCustomReport &) = delete;

    QString Name;
    TReportPageSetup Page;
    TReportPipeline *DataSet = nullptr;
    QString ReportTitle;
    QFont Font;                    // given to new printables
    TQuickRepOptions Options;
    bool PrintIfEmpty = true;      // pages even when the pipeline has no row
    std::function<void(TCustomReport *Sender, bool &PrintReport)> BeforePrint;
    std::function<void(TCustomReport *Sender)> AfterPrint;
    // How the preview window opens: maximised or at the given size, and with
    // the whole page in view or at its real size.
    bool PreviewMaximized = true;
    int PreviewWidth = 500;
    int PreviewHeight = 500;
    bool PreviewZoomToFit = true;

    template <class B = TQRBand> B *CreateBand(TQRBandType type, double height, const QString &name = QString())
    {
        std::unique_ptr<B> band;
        if constexpr (std::is_same_v<B, TQRCustomBand>)
            band = std::make_unique<B>(this, type);
        else
            band = std::make_unique<B>(this);
        B *raw = band.get();
        raw->BandType = type;
        raw->Height = height;
        raw->Name = name;
        m_bands.push_back(std::move(band));
        return raw;
    }
    TQRGroup *CreateGroup(const QString &expression, double height, const QString &name = QString());
    TQRSubDetail *CreateSubDetail(double height, const QString &name = QString());
    void RemoveBand(TQRCustomBand *band);
    const std::vector<std::unique_ptr<TQRCustomBand>> &Bands() const { return m_bands; }
    // The first enabled-or-not band of the type, or null.
    TQRCustomBand *Band(TQRBandType type) const;
    TQRCustomBand *FindBand(const QString &name) const;
    double BandWidth() const { return Page.PrintableRectUnits().width(); }
    // The pipeline over a dataset of the database layer, made on first use
    // and kept with the report: `report.DataSet = report.PipelineFor(Q_Relatorio)`.
    TReportPipeline *PipelineFor(TDataSet *dataSet);

    // Lays the report out into pages, running the before-print events.
    const TReportDocument &Prepare();
    // The pages of the last preparation (empty before the first).
    const TReportDocument &Document() const { return *m_document; }
    std::shared_ptr<const TReportDocument> SharedDocument() const { return m_document; }
    int PageCount() const { return m_document->PageCount(); }
    // Number of the page being laid out (in before-print events).
    int PageNumber() const { return m_state.PageNumber; }

    // Prepares and writes the pages as one PDF file.
    void ExportToPdf(const QString &path);
    // Prepares and writes "<base>-<n>.png" per page; returns the paths.
    QStringList ExportToPng(const QString &basePath, double dpi = kReportUnitsPerInch);
    // Prepares and prints; false when the print dialog was cancelled.
    bool PrintTo(const TReportPrintOptions &options);
    // Prepares and shows the pages through the preview handler; returns when
    // the preview is closed.
    void ShowPreview();

private:
    struct Layout;
    void PrintBand(Layout &layout, TQRCustomBand &band, bool header = false);
    void PrintSubDetails(Layout &layout);
    void StartPage(Layout &layout);
    void EndPage(Layout &layout, bool last);
    double MeasureBand(const TQRCustomBand &band, std::vector<double> &shifts,
                       std::vector<double> &heights) const;

    std::vector<std::unique_ptr<TQRCustomBand>> m_bands;
    std::vector<std::unique_ptr<TDataSetPipeline>> m_pipelines;
    std::shared_ptr<TReportDocument> m_document;
    TReportPrintState m_state;
};

// The banded report of the listings, logs and boletos.
class TQuickRep : public TCustomReport {
public:
    // Prints on the default printer without asking (or on PrinterName);
    // PrinterSetup asks first.
    QString PrinterName;
    QString OutputFile;     // print to this file instead of a printer
    void Print();
    bool PrinterSetupAndPrint();
    void Preview() { ShowPreview(); }
};

// Preview: shows a prepared report and returns when the window is closed.
// The default is the modal TQRPreview form (QRPreview.h); an empty handler
// restores it.
using TReportPreviewHandler = std::function<void(TCustomReport &report)>;
void SetReportPreviewHandler(TReportPreviewHandler handler);
TReportPreviewHandler ReportPreviewHandler();
