#pragma once
// The page-description report: a report over a data pipeline with header,
// detail and footer bands, groups (optionally a new page per break) and
// sub-reports, sent to a device chosen by name. It is the same engine as the
// banded report; only the way a caller drives it differs.

#include "platform/report/QuickRep.h"

#include <QString>

inline const QString dtScreen = QStringLiteral("Screen");
inline const QString dtPrinter = QStringLiteral("Printer");
inline const QString dtPDF = QStringLiteral("PDFFile");

using TppBand = TQRCustomBand;
using TppLabel = TQRLabel;
using TppDBText = TQRDBText;
using TppMemo = TQRMemo;
using TppDBMemo = TQRMemo;
using TppImage = TQRImage;
using TppDBImage = TQRDBImage;
using TppShape = TQRShape;
using TppSystemVariable = TQRSysData;
using TppGroup = TQRGroup;
using TppSubReport = TQRSubDetail;

class TppReport : public TCustomReport {
public:
    TppReport();

    void SetDataPipeline(TReportPipeline *pipeline) { DataSet = pipeline; }
    TReportPipeline *DataPipeline() const { return DataSet; }

    QString DeviceType = dtScreen;   // "Screen", "Printer" or "PDFFile"
    QString TextFileName;            // the file of the "PDFFile" device
    bool ShowPrintDialog = true;
    QString PrinterName;

    // The bands, created on first use with the given height.
    TppBand *HeaderBand(double height = 40);
    TppBand *DetailBand(double height = 20);
    TppBand *FooterBand(double height = 30);
    TppBand *TitleBand(double height = 40);
    TppBand *SummaryBand(double height = 40);

    // A group on a field; its header and footer bands. With newPage every
    // break after the first starts a new page.
    TppGroup *AddGroup(const QString &breakName, bool newPage, double headerHeight = 20,
                       double footerHeight = 0);
    // A sub-report over its own pipeline, printed below each detail row.
    TppSubReport *AddSubReport(TReportPipeline *pipeline, double detailHeight);

    // Sends the report to its device: the preview, the printer (with the
    // print dialog when ShowPrintDialog) or the PDF file TextFileName.
    void Print();
    // Generates every page (for a viewer) without sending them anywhere.
    const TReportDocument &PrintToDevices() { return Prepare(); }

private:
    TppBand *BandOf(TQRBandType type, double height);
};
