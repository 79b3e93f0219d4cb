/*
 * Lets a caller build a report by asking for bands, groups and sub-reports, then sends it to the
 * device named in DeviceType. The band getters go through BandOf(), so asking twice for a kind of
 * band gives the same one. Print() hands over to the base class, which lays out the pages and then
 * previews, prints or saves them.
 */
#include "platform/report/PageReport.h"

#include "platform/rtl/Exceptions.h"

TppReport::TppReport()
{
    Options.FirstPageHeader = true;
    Options.LastPageFooter = true;
}

TppBand *TppReport::BandOf(TQRBandType type, double height)
{
    // The height counts for a new band only; an existing one is returned with the height it has.
    if (TppBand *band = Band(type))
        return band;
    return CreateBand(type, height);
}

TppBand *TppReport::HeaderBand(double height) { return BandOf(rbPageHeader, height); }
TppBand *TppReport::DetailBand(double height) { return BandOf(rbDetail, height); }
TppBand *TppReport::FooterBand(double height) { return BandOf(rbPageFooter, height); }
TppBand *TppReport::TitleBand(double height) { return BandOf(rbTitle, height); }
TppBand *TppReport::SummaryBand(double height) { return BandOf(rbSummary, height); }

TppGroup *TppReport::AddGroup(const QString &breakName, bool newPage, double headerHeight, double footerHeight)
{
    TppGroup *group = CreateGroup(breakName, headerHeight);
    group->ForceNewPage = newPage;
    // A height of zero or less means that no footer band is created.
    if (footerHeight > 0)
        group->FooterBand = CreateBand(rbGroupFooter, footerHeight);
    return group;
}

TppSubReport *TppReport::AddSubReport(TReportPipeline *pipeline, double detailHeight)
{
    TppSubReport *sub = CreateSubDetail(detailHeight);
    sub->DataSet = pipeline;
    return sub;
}

void TppReport::Print()
{
    if (DeviceType == dtPDF) {
        // Tested before the layout starts, so a blank name stops the export before data is read or
        // events run.
        if (TextFileName.trimmed().isEmpty())
            throw Exception(QStringLiteral("Nome do arquivo PDF não informado."));
        ExportToPdf(TextFileName);
    } else if (DeviceType == dtPrinter) {
        TReportPrintOptions options;
        options.ShowDialog = ShowPrintDialog;
        options.PrinterName = PrinterName;
        PrintTo(options);
    } else if (DeviceType == dtScreen) {
        ShowPreview();
    } else {
        throw Exception(QStringLiteral("Dispositivo de impressão desconhecido: %1.").arg(DeviceType));
    }
}
