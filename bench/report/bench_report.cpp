// Report engine hot paths: laying out a long listing, and turning its pages
// into PDF and into pictures.

#include "platform/report/QuickRep.h"
#include "platform/report/ReportFonts.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the rows in memory so that no database time enters the figures. The caller owns the
// result and must keep it alive as long as the report, which receives only a raw pointer to it.
std::unique_ptr<TMemoryPipeline> Rows(int count)
{
    auto data = std::make_unique<TMemoryPipeline>();
    data->AddColumn("NUMERO_TITULO");
    data->AddColumn("RAZAO_SOCIAL");
    data->AddColumn("VALOR", TReportFieldKind::Float);
    // Values go in the order in which the columns were added. Row 1 is T000001, "Fornecedor 1
    // Ltda", 1000.25; the number is padded with zeros to six digits.
    for (int i = 1; i <= count; ++i)
        data->AddRow({QString("T%1").arg(i, 6, 10, QChar('0')), QString("Fornecedor %1 Ltda").arg(i), 1000 + i * 0.25});
    return data;
}

// Page header, column heads, three data columns and a footer with the page number.
void BuildListing(TQuickRep &report, TReportPipeline *data)
{
    report.DataSet = data;
    auto *header = report.CreateBand(rbPageHeader, 49);
    auto *title = header->Create<TQRLabel>();
    title->Caption = "Listagem";
    title->Font = ReportFont("Tahoma", 19);
    auto *columns = report.CreateBand(rbColumnHeader, 18);
    auto *detail = report.CreateBand(rbDetail, 14);
    const struct { const char *caption, *field; double width; TAlignment alignment; } spec[] = {
        {"Título", "NUMERO_TITULO", 80, taLeftJustify},
        {"Fornecedor", "RAZAO_SOCIAL", 250, taLeftJustify},
        {"Valor", "VALOR", 100, taRightJustify},
    };
    // One pass creates a heading and its detail field from the same entry, so a new column needs
    // only a new line in the table.
    for (const auto &c : spec) {
        auto *head = columns->AddPrintable<TQRLabel>();
        head->Caption = c.caption;
        head->Width = c.width;
        auto *text = detail->AddPrintable<TQRDBText>();
        text->DataSet = data;
        text->DataField = c.field;
        // Right alignment doubles as the sign of a numeric column: only VALOR gets the two-decimal
        // mask, and the text columns get an empty one.
        text->Mask = c.alignment == taRightJustify ? "#,##0.00" : "";
        // The field takes the position its heading was given, and both use the same width, which
        // keeps them lined up.
        text->Left = head->Left;
        text->Width = c.width;
        text->Alignment = c.alignment;
    }
    auto *page = report.CreateBand(rbPageFooter, 34)->Create<TQRSysData>();
    page->Data = qrsPageNumber;
}

void BM_LayoutListing(benchmark::State &state)
{
    auto data = Rows(int(state.range(0)));
    TQuickRep report;
    BuildListing(report, data.get());
    // Prepare is called inside the loop, so each pass lays out the whole listing again from the
    // same report and rows.
    for (auto _ : state)
        benchmark::DoNotOptimize(report.Prepare().PageCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Two sizes, ten times apart, show whether layout time grows in step with the number of rows.
BENCHMARK(BM_LayoutListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListingToPdf(benchmark::State &state)
{
    auto data = Rows(int(state.range(0)));
    TQuickRep report;
    BuildListing(report, data.get());
    // The layout is done once, before the loop, so only the PDF export is timed. doc is a
    // reference obtained from the report, which must therefore outlive its use.
    const TReportDocument &doc = report.Prepare();
    QTemporaryDir dir;
    for (auto _ : state)
        doc.SavePdf(dir.filePath("listing.pdf"));
    // The page count lets the time be read per page.
    state.counters["pages"] = doc.PageCount();
}
BENCHMARK(BM_ListingToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PageToPicture(benchmark::State &state)
{
    // A hundred rows are enough, since only page 0 is drawn.
    auto data = Rows(100);
    TQuickRep report;
    BuildListing(report, data.get());
    const TReportDocument &doc = report.Prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.PageImage(0, double(state.range(0))).width());
}
// The argument is passed to PageImage as its second parameter, so the same page is drawn at 96 and
// at 300.
BENCHMARK(BM_PageToPicture)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

// Fonts and painting need an application; no window is shown.
