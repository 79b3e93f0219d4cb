// Layout of banded and page-description reports: where bands and printables
// land on which page, read from the rendered pages before any device.

#include "platform/report/PageReport.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "platform/rtl/Exceptions.h"

#include <QDate>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A text's place as the layout left it: the number of its page and its box in layout units,
// measured from the page's corner and so including the margins.
struct Found {
    int page = 0;   // from 1
    QRectF rect;
};

// Walks the pages in order and compares whole texts, so a part of a longer text does not match.
// The occurrence counts down on matches alone: 0 gives the first, 1 the second. Too few matches
// give nullopt, which callers check before they read the box.
std::optional<Found> FindText(const TReportDocument &doc, const QString &text, int occurrence = 0)
{
    for (const TReportPage &page : doc.Pages)
        for (const TReportItem &item : page.Items)
            if (const auto *t = std::get_if<TReportTextItem>(&item); t && t->Text == text)
                if (occurrence-- == 0)
                    return Found{page.PageNumber, t->Rect};
    return std::nullopt;
}

// Row 7 reads 7, "Cliente 007", 73.5. The padded number gives each row its own text, so FindText
// can tell rows apart. With 0 rows the columns still exist. Reports take the pipeline as a plain
// pointer, so callers hold the returned owner for as long as the report uses it.
std::unique_ptr<TMemoryPipeline> Clients(int rows)
{
    auto data = std::make_unique<TMemoryPipeline>();
    data->AddColumn("CODIGO", TReportFieldKind::Integer);
    data->AddColumn("NOME");
    data->AddColumn("VALOR", TReportFieldKind::Float);
    for (int i = 1; i <= rows; ++i)
        data->AddRow({i, QString("Cliente %1").arg(i, 3, 10, QChar('0')), i * 10.5});
    return data;
}

// A new printable goes 10 units after the right edge of the rightmost one, and the first goes at
// 1: 1 + 100 + 10 = 111, then 111 + 50 + 10 = 171. The width has to be set before the next one is
// added, as it decides that place.
TEST(ReportBand, AddedPrintablesAreePlacedToTheRightOfTheRightmost)
{
    TQuickRep report;
    TQRBand *band = report.CreateBand(rbColumnHeader, 18);
    auto *first = band->AddPrintable<TQRLabel>();
    EXPECT_EQ(first->Left, 1);
    first->Width = 100;
    auto *second = band->AddPrintable<TQRLabel>();
    EXPECT_EQ(second->Left, 111);
    second->Width = 50;
    auto *third = band->AddPrintable<TQRLabel>();
    EXPECT_EQ(third->Left, 171);
    band->RemovePrintable(third);
    band->RemovePrintable(second);
    EXPECT_EQ(band->Printables().size(), 1u);
    // With the second and third gone the rightmost edge is 101 again, so the place is worked out
    // from the printables present and not from a running position.
    EXPECT_EQ(band->AddPrintable<TQRLabel>()->Left, 111);
}

// The band is as wide as the paper less its side margins, 10 mm each by default: 210 - 20 = 190
// mm, which at 96 units to the inch is 718.1. Turned, it is 297 - 20 = 277 mm, and the custom
// paper leaves 100 - 20 = 80 mm. No Prepare is needed between the changes, as the width follows
// the page settings at once.
TEST(ReportLayout, BandWidthFollowsPaperOrientationAndMargins)
{
    TQuickRep report;
    EXPECT_NEAR(report.BandWidth(), 718.1, 0.1);   // 190 mm
    report.Page.Orientation = poLandscape;
    EXPECT_NEAR(report.BandWidth(), 1046.9, 0.1);  // 277 mm: 328 more
    report.Page.PaperSize = Custom;
    report.Page.PaperWidthMm = 100;
    report.Page.PaperLengthMm = 150;
    report.Page.Orientation = poPortrait;
    EXPECT_NEAR(report.BandWidth(), MmToUnits(80), 0.01);
}

// Rows fill pages between the header and the footer; page headers and footers
// follow the first-page and last-page options.
TEST(ReportLayout, PagesAndTheirHeadersAndFooters)
{
    // The row counts sit on the page limit. A4 less 10 mm at top and bottom leaves about 1046.9
    // units; header 49, column heads 18 and footer 34 leave 945.9, which holds 67 rows of 14. So
    // 67 rows make one page, 68 make two, and 150 make three (67, 67 and 16). Changing a band
    // height in Listing moves these limits.
    struct Case {
        bool firstPageHeader, lastPageFooter;
        int rows, pages, headers, footers;
    } cases[] = {
        {true, true, 150, 3, 3, 3},
        {false, true, 150, 3, 2, 3},
        {true, false, 150, 3, 3, 2},
        {true, true, 67, 1, 1, 1},
        {true, true, 68, 2, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows " << c.firstPageHeader << c.lastPageFooter);
        // Declared before the listing so that it is destroyed after it, since the report and its
        // data texts point at the pipeline.
        auto data = Clients(c.rows);
        reporttest::Listing listing(data.get(), "Listagem Clientes");
        listing.AddColumn("Código", "CODIGO", 60, taRightJustify);
        listing.AddColumn("Nome", "NOME", 200, taLeftJustify);
        listing.report.Options.FirstPageHeader = c.firstPageHeader;
        listing.report.Options.LastPageFooter = c.lastPageFooter;
        const TReportDocument &doc = listing.report.Prepare();
        ASSERT_EQ(doc.PageCount(), c.pages);
        int headers = 0, footers = 0;
        for (const TReportPage &page : doc.Pages) {
            // Counting occurrences, not pages, means that a header printed twice on one page would
            // also upset the total.
            headers += page.Texts().count("Listagem Clientes");
            footers += page.Texts().count("KORVA - Sistemas Corporativos");
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(footers, c.footers);
        // Every row once, in order, never below the footer's top.
        double lastTop = 0;
        int lastPage = 1;
        for (int i = 1; i <= c.rows; ++i) {
            auto row = FindText(doc, QString("Cliente %1").arg(i, 3, 10, QChar('0')));
            ASSERT_TRUE(row) << i;
            // Tops are compared within one page only, because the first row of the next page
            // starts near the top again.
            if (row->page == lastPage) {
                EXPECT_GT(row->rect.top(), lastTop);
            }
            // The paper's printable part ends at 297 - 10 = 287 mm and the footer takes the last
            // 34 units, so a row's top plus its height of 14 must stay above that line. The
            // hundredth absorbs rounding.
            EXPECT_LE(row->rect.top() + 14, MmToUnits(287) - 34 + 0.01);
            lastTop = row->rect.top();
            lastPage = row->page;
        }
        // The page number printed in each footer is that page's number.
        for (int p = 1; p <= doc.PageCount() - (c.lastPageFooter ? 0 : 1); ++p)
            EXPECT_TRUE(doc.Pages[size_t(p - 1)].Texts().contains(QString::number(p)));
    }
}

// Two ways to get a document without pages: no rows while PrintIfEmpty is off, and a report event
// that answers false although there are rows. By default an empty pipeline still yields one page.
TEST(ReportLayout, EmptyPipelineAndCancelledReport)
{
    auto data = Clients(0);
    reporttest::Listing listing(data.get(), "Vazio");
    listing.AddColumn("Nome", "NOME", 200, taLeftJustify);
    EXPECT_EQ(listing.report.Prepare().PageCount(), 1);   // printed even when empty
    listing.report.PrintIfEmpty = false;
    EXPECT_EQ(listing.report.Prepare().PageCount(), 0);

    auto rows = Clients(5);
    reporttest::Listing cancelled(rows.get(), "Cancelado");
    // The answer goes back through the reference; false stops the report before any page is made.
    cancelled.report.BeforePrint = [](TCustomReport *, bool &print) { print = false; };
    EXPECT_EQ(cancelled.report.Prepare().PageCount(), 0);
}

// The report's event runs before layout (it may turn the page); a band's
// event may switch the band off for one row.
TEST(ReportLayout, BeforePrintEventsSwitchOrientationAndBands)
{
    auto data = Clients(6);
    reporttest::Listing listing(data.get(), "Eventos");
    listing.AddColumn("Nome", "NOME", 200, taLeftJustify);
    int reportEvents = 0;
    // Counted to show that one Prepare asks the report once, however many rows and pages it has.
    // The orientation set here must already hold when the bands are laid out.
    listing.report.BeforePrint = [&](TCustomReport *sender, bool &) {
        ++reportEvents;
        sender->Page.Orientation = poLandscape;
    };
    // Runs for each row while the pipeline stands on it, so FieldValue reads the row about to
    // print. Only even codes pass: 2, 4 and 6 print, while 1, 3 and 5 are left out.
    listing.detail->BeforePrint = [&](TQRCustomBand *band, bool &print) {
        print = data->FieldValue("CODIGO").toInt() % 2 == 0;
        // Reaches another band by the name Listing gave its footer, showing that a band's event
        // can find its report and the report's other bands.
        band->ParentReport()->FindBand("QRBand4")->Enabled = true;
    };
    const TReportDocument &doc = listing.report.Prepare();
    EXPECT_EQ(reportEvents, 1);
    // Stops the test here if there is no page, since the checks below index the first one.
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.Pages[0].Setup.Orientation, poLandscape);
    EXPECT_GT(doc.Pages[0].Setup.PageSizeUnits().width(), doc.Pages[0].Setup.PageSizeUnits().height());
    const QStringList texts = doc.Pages[0].Texts();
    EXPECT_FALSE(texts.contains("Cliente 001"));
    EXPECT_TRUE(texts.contains("Cliente 002"));
    EXPECT_FALSE(texts.contains("Cliente 005"));
    EXPECT_TRUE(texts.contains("Cliente 006"));
    // The title label sits at its place in the wider band.
    EXPECT_NEAR(FindText(doc, "Eventos")->rect.right(), MmToUnits(10) + 718, 0.01);
}

// A memo that wraps grows its band: what lies below it in the band and the
// bands that follow move down by as much.
TEST(ReportLayout, StretchingMemoPushesContentBelowDown)
{
    TQuickRep report;
    TQRBand *detail = report.CreateBand(rbDetail, 40);
    auto *memo = detail->Create<TQRMemo>("Memo");
    // The box is one line high and 150 wide, so the first paragraph has to wrap and the memo must
    // outgrow its box.
    memo->SetBounds(10, 2, 150, 14);
    memo->AutoStretch = true;
    memo->Lines = QStringList{"Primeira linha de um texto longo que certamente não cabe em uma só linha "
                              "da largura do memorando e precisa quebrar várias vezes",
                              "Segunda linha"};
    auto *beside = detail->Create<TQRLabel>("Beside");
    beside->Caption = "Ao lado";
    beside->SetBounds(200, 2, 100, 14);
    auto *below = detail->Create<TQRLabel>("Below");
    below->Caption = "Abaixo";
    below->SetBounds(10, 20, 100, 14);
    TQRBand *summary = report.CreateBand(rbSummary, 20);
    auto *total = summary->Create<TQRLabel>();
    total->Caption = "Resumo";
    total->SetBounds(0, 0, 100, 14);

    // Stretching needs the memo's text twice, once to measure and once to print. The counter shows
    // that the event is asked a single time, so a handler with side effects does not run double.
    int printEvents = 0;
    memo->OnPrint = [&](TQRCustomLabel *, QString &) { ++printEvents; };

    const TReportDocument &doc = report.Prepare();
    EXPECT_EQ(printEvents, 1);   // measured and printed, asked once
    const double top = MmToUnits(10);
    const double lineHeight = ReportFontMetrics(memo->Font).lineSpacing();
    const auto last = FindText(doc, "Segunda linha");
    ASSERT_TRUE(last);
    // Each wrapped line is a text item of its own, so the last line's top tells how many there
    // are: its distance from the memo's top, divided by the line height, plus one. With lines of
    // 15 units and a distance of 60 that is 5 lines.
    const int lines = int(std::lround((last->rect.top() - (top + 2)) / lineHeight)) + 1;
    // Guards the checks below: with hardly any wrapping, the growth would be too small to prove
    // that something moved.
    EXPECT_GE(lines, 4);
    // The growth is what the lines need beyond the original box: 5 lines of 15 make 75, less 14 is
    // 61, and a label at 20 would then land at 81. The real line height comes from the font, so
    // nothing here depends on a fixed figure.
    const double growth = lines * lineHeight - 14;
    EXPECT_NEAR(FindText(doc, "Ao lado")->rect.top(), top + 2, 0.01);            // beside: stays
    EXPECT_NEAR(FindText(doc, "Abaixo")->rect.top(), top + 20 + growth, 0.01);    // below: pushed
    EXPECT_NEAR(FindText(doc, "Resumo")->rect.top(), top + 40 + growth, 0.01);    // next band: pushed
    EXPECT_GE(FindText(doc, "Resumo")->rect.top(), last->rect.bottom());

    // Without stretching the memo keeps its box and cuts what does not fit.
    memo->AutoStretch = false;
    // Preparing the same report again lays it out afresh, so growth from the first run must not
    // linger in the band heights.
    const TReportDocument &fixed = report.Prepare();
    EXPECT_FALSE(FindText(fixed, "Segunda linha"));
    EXPECT_NEAR(FindText(fixed, "Resumo")->rect.top(), top + 40, 0.01);
}

// Bands of a fixed page layout with no pipeline print once each, in order;
// one that does not fit in the rest of the page starts the next page.
TEST(ReportLayout, FixedLayoutBandsFlowOverPages)
{
    struct Case {
        bool firstBand;
        int pages, lastBandPage;
    } cases[] = {{true, 2, 2}, {false, 1, 1}};
    for (const Case &c : cases) {
        TQuickRep report;
        report.Page.TopMarginMm = 5;
        report.Page.BottomMarginMm = 0;
        // The printable height is 297 - 5 = 292 mm, about 1103.6 units. The first three bands take
        // 187 + 367 + 339 = 893, and 378 more would make 1271, so the last one opens page 2.
        // Without the first band the sum is 1084 and one page holds them.
        const double heights[] = {187, 367, 339, 378};
        const TQRBandType types[] = {rbTitle, rbSubDetail, rbSubDetail, rbSummary};
        for (int i = 0; i < 4; ++i) {
            TQRCustomBand *band = types[i] == rbSubDetail ? report.CreateSubDetail(heights[i])
                                                          : report.CreateBand(types[i], heights[i]);
            auto *label = band->Create<TQRLabel>();
            label->Caption = QString("Parte %1").arg(i + 1);
            // A disabled band takes no room, which is what brings the last band back to the first
            // page.
            band->Enabled = i > 0 || c.firstBand;
        }
        const TReportDocument &doc = report.Prepare();
        ASSERT_EQ(doc.PageCount(), c.pages);
        EXPECT_EQ(FindText(doc, "Parte 4")->page, c.lastBandPage);
        EXPECT_EQ(FindText(doc, "Parte 1").has_value(), c.firstBand);
        // On a new page the band starts at the 5 mm top margin; on the first page it follows the
        // two bands that are still printed, 367 + 339 units further down.
        EXPECT_NEAR(FindText(doc, "Parte 4")->rect.top(),
                    c.firstBand ? MmToUnits(5) : MmToUnits(5) + 367 + 339, 0.01);
    }
}

// Where a label's text box lands: its own box, the text's width (automatic
// size keeps the aligned edge), or the whole band.
TEST(ReportLayout, LabelBoxesByAlignmentAutoSizeAndBand)
{
    // Measured with the report's default font, because the label below sets none of its own.
    const double textWidth = ReportFontMetrics(TQuickRep().Font).horizontalAdvance("Emissão:");
    const double left = MmToUnits(10);
    // The label's box runs from 100 to 250 within the band. Automatic size shrinks it to the text
    // while one line stays put: the left edge at 100, the right edge at 250, or the middle at 175.
    // Aligning to the band replaces the box with the band's full width of 718.1.
    struct Case {
        TAlignment alignment;
        bool autoSize, alignToBand;
        double expectedLeft, expectedWidth;
        int flags;
    } cases[] = {
        {taLeftJustify, false, false, left + 100, 150, Qt::AlignLeft},
        {taRightJustify, false, false, left + 100, 150, Qt::AlignRight},
        {taLeftJustify, true, false, left + 100, textWidth, Qt::AlignLeft},
        {taRightJustify, true, false, left + 250 - textWidth, textWidth, Qt::AlignRight},
        {taCenter, true, false, left + 175 - textWidth / 2, textWidth, Qt::AlignHCenter},
        {taCenter, false, true, left, 718.1, Qt::AlignHCenter},
    };
    for (const Case &c : cases) {
        TQuickRep report;
        auto *label = report.CreateBand(rbDetail, 20)->Create<TQRLabel>();
        label->Caption = "Emissão:";
        label->SetBounds(100, 2, 150, 16);
        label->Alignment = c.alignment;
        label->AutoSize = c.autoSize;
        label->AlignToBand = c.alignToBand;
        // A label that is not transparent adds a filled shape ahead of its text, hence two items.
        // The order matters, as items are painted in sequence and the fill must lie under the
        // text.
        label->Transparent = false;
        label->Color = Qt::yellow;
        const auto &items = report.Prepare().Pages.at(0).Items;
        ASSERT_EQ(items.size(), 2u);
        const auto &fill = std::get<TReportShapeItem>(items[0]);
        const auto &text = std::get<TReportTextItem>(items[1]);
        EXPECT_EQ(fill.Brush.color(), QColor(Qt::yellow));
        EXPECT_EQ(fill.Rect, text.Rect);
        EXPECT_NEAR(text.Rect.left(), c.expectedLeft, 0.1) << c.alignment << c.autoSize << c.alignToBand;
        EXPECT_NEAR(text.Rect.width(), c.expectedWidth, 0.1) << c.alignment << c.autoSize << c.alignToBand;
        // Only the horizontal part of the flags is compared; the vertical alignment and line flags
        // share the same number.
        EXPECT_EQ(text.Flags & Qt::AlignHorizontal_Mask, c.flags);
    }
}

TEST(ReportData, DisplayTextsAndMasks)
{
    // In a mask the comma and the point stand for the grouping and decimal signs, and the text
    // comes out in the Brazilian form: 1234.5 gives "1.234,50". Zeros pad, so 7 under "000" gives
    // "007". A null stays empty even under a mask, and a numeric mask leaves a text field as it
    // is.
    struct Case {
        TReportFieldKind kind;
        QVariant value;
        QString mask, expected;
    } cases[] = {
        {TReportFieldKind::Float, 1234.5, "#,##0.00", "1.234,50"},
        {TReportFieldKind::Float, 2.5, "", "2,5"},
        {TReportFieldKind::Integer, 7, "", "7"},
        {TReportFieldKind::Integer, 7, "000", "007"},
        {TReportFieldKind::Date, QDate(2026, 12, 16), "", "16/12/2026"},
        {TReportFieldKind::Date, QDate(2026, 12, 16), "mm/yyyy", "12/2026"},
        {TReportFieldKind::Float, QVariant(), "#,##0.00", ""},
        {TReportFieldKind::Text, "Texto", "#,##0.00", "Texto"},
    };
    for (const Case &c : cases) {
        TMemoryPipeline data;
        data.AddColumn("CAMPO", c.kind);
        data.AddRow({c.value});
        TQuickRep report;
        report.DataSet = &data;
        auto *text = report.CreateBand(rbDetail, 20)->Create<TQRDBText>();
        text->DataSet = &data;
        text->DataField = "campo";   // names match without regard to case
        text->Mask = c.mask;
        text->AutoSize = true;
        EXPECT_EQ(report.Prepare().Pages.at(0).Texts(), QStringList{c.expected}) << c.expected.toStdString();
    }
    TMemoryPipeline data;
    data.AddColumn("CAMPO");
    // A misspelt column raises an error instead of reading as empty, and a row with more values
    // than there are columns is refused.
    EXPECT_THROW(data.FieldValue("OUTRO"), EDatabaseError);
    EXPECT_THROW(data.AddRow({1, 2}), Exception);
}

// Groups of the page-description report: a new page per break, footers that
// show the group they close, and a sub-report under each detail row.
TEST(PageReport, GroupsWithNewPageAndSubReports)
{
    TMemoryPipeline orders;
    orders.AddColumn("GRUPO");
    orders.AddColumn("PEDIDO", TReportFieldKind::Integer);
    // The rows come sorted by group, since a break is a change of value from one row to the next:
    // A has orders 1 and 2, B has 3, C has 4 and 5.
    for (auto [group, order] : {std::pair{"A", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"C", 5}})
        orders.AddRow({group, order});
    TMemoryPipeline allItems;
    allItems.AddColumn("PEDIDO", TReportFieldKind::Integer);
    allItems.AddColumn("ITEM");
    // Holds the items of one order at a time; the sub-report's event below refills it.
    TMemoryPipeline items;
    items.AddColumn("ITEM");

    TppReport report;
    report.SetDataPipeline(&orders);
    auto *head = report.HeaderBand(30)->Create<TppLabel>();
    head->Caption = "Pedidos por grupo";
    TppGroup *group = report.AddGroup("GRUPO", true, 20, 20);
    auto *groupName = group->Create<TppDBText>();
    groupName->DataSet = &orders;
    groupName->DataField = "GRUPO";
    auto *footerName = group->FooterBand->Create<TppDBText>();
    footerName->DataSet = &orders;
    footerName->DataField = "GRUPO";
    // By the time a footer prints, the next group's row has been met, yet the field must still
    // show the group being closed: "Fim A", not "Fim B". The handler changes the printed text
    // through its reference.
    footerName->OnPrint = [](TQRCustomLabel *, QString &value) { value = "Fim " + value; };
    auto *order = report.DetailBand(16)->Create<TppDBText>();
    order->DataSet = &orders;
    order->DataField = "PEDIDO";
    order->OnPrint = [](TQRCustomLabel *, QString &value) { value = "Pedido " + value; };
    TppSubReport *sub = report.AddSubReport(&items, 14);
    auto *item = sub->Create<TppDBText>();
    item->DataSet = &items;
    item->DataField = "ITEM";
    // Called for each order before its items print. It reads the current order from the outer
    // pipeline and clears the last order's rows, which would otherwise print again. The count is
    // the number modulo 3: orders 1 and 4 get one item, 2 and 5 get two, and 3 gets none, which
    // covers an empty sub-report.
    sub->OnNeedData = [&](TQRSubDetail *) {
        items.Clear();
        const int number = orders.FieldValue("PEDIDO").toInt();
        for (int i = 1; i <= number % 3; ++i)
            items.AddRow({QString("Item %1.%2").arg(number).arg(i)});
    };

    const TReportDocument &doc = report.PrintToDevices();
    ASSERT_EQ(doc.PageCount(), 3);
    // Whole pages are compared as ordered lists, so a misplaced footer, a repeated item or a
    // missing header shows up as well as a missing text.
    const QStringList expected[] = {
        {"Pedidos por grupo", "A", "Pedido 1", "Item 1.1", "Pedido 2", "Item 2.1", "Item 2.2", "Fim A"},
        {"Pedidos por grupo", "B", "Pedido 3", "Fim B"},
        {"Pedidos por grupo", "C", "Pedido 4", "Item 4.1", "Pedido 5", "Item 5.1", "Item 5.2", "Fim C"},
    };
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(doc.Pages[size_t(p)].Texts(), expected[p]) << p + 1;
}

// The device is chosen by its name when Print runs. The PDF device needs a file name, and an
// unknown name is an error, so a mistyped device does not end in silence.
TEST(PageReport, DevicesByName)
{
    reporttest::OutputDir out;
    TppReport report;
    report.DetailBand()->Create<TppLabel>()->Caption = "Uma página";
    report.DeviceType = dtPDF;
    report.TextFileName = "";
    EXPECT_THROW(report.Print(), Exception);
    report.TextFileName = out.File("device.pdf");
    report.Print();
    EXPECT_TRUE(QFileInfo(report.TextFileName).size() > 0);
    report.DeviceType = "Fax";
    EXPECT_THROW(report.Print(), Exception);

    int previews = 0;
    // The handler takes the place of a preview window and finds the pages already generated.
    SetReportPreviewHandler([&](TCustomReport &shown) {
        ++previews;
        EXPECT_EQ(shown.PageCount(), 1);
    });
    report.DeviceType = dtScreen;
    report.Print();
    // The handler is shared by the whole program and captures a local counter, so it has to be
    // removed before this test ends.
    SetReportPreviewHandler(nullptr);
    EXPECT_EQ(previews, 1);
}

} // namespace
