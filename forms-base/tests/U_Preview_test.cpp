// The preview window driven as the user drives it: zoom choices, the page
// box, the paging keys, print and close.

#include "forms-base/U_Preview.h"
#include "platform/report/PageReport.h"
#include "platform/ui/TestDriver.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

// A preview window over a report held in memory, with no database: 200 rows of one column, a
// title, and a counter of how often the report was generated. The tests drive the window from
// inside its modal run.
class PreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        data.AddColumn(QStringLiteral("NOME"));
        // Enough rows at a band height of 16 to fill the three or more pages that the paging tests
        // need.
        for (int i = 1; i <= 200; ++i)
            data.AddRow({QStringLiteral("Linha %1").arg(i)});
        report.SetDataPipeline(&data);
        auto *title = report.HeaderBand(40)->Create<TppLabel>(QStringLiteral("Titulo"));
        title->Caption = QStringLiteral("Relatório de Teste");
        auto *line = report.DetailBand(16)->Create<TppDBText>(QStringLiteral("Nome"));
        line->DataSet = &data;
        line->DataField = QStringLiteral("NOME");
        line->Width = 300;
        // Runs once for each generation, so the counter tells generating the report apart from
        // merely paging through it.
        report.BeforePrint = [this](TCustomReport *, bool &) { ++generations; };
        CreateForm<TF_Preview>(Application, F_Preview);
        // A fixed size, lower than a page at 100 percent, leaves the vertical bar a range to
        // scroll in.
        F_Preview->resize(900, 600);
    }
    // The window is freed before the fixture's members go, so it does not outlive the report and
    // the rows it shows.
    void TearDown() override { TComponent::Free(F_Preview.data()); }

    TMemoryPipeline data;
    TppReport report;
    int generations = 0;
};

} // namespace

TEST_F(PreviewTest, ZoomPageBoxAndPagingKeys)
{
    FormDriver driver;
    // Both expectations must stand before Execute, which runs the window modally and returns after
    // it closes; the body given to ExpectModal runs while it is open. The print dialog is answered
    // with false, a cancel.
    driver.ExpectPrintDialog(false);
    driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *) {
        TF_Preview *f = F_Preview;
        TppViewer *viewer = f->ppViewer1;
        QScrollBar *vertical = viewer->verticalScrollBar();
        ASSERT_GE(viewer->PageCount(), 3);
        const int last = viewer->PageCount();
        // Showing the report generates it once by itself. Generated() tells of the full generation
        // that entering the page box starts, so it is still false at a count of 1.
        EXPECT_EQ(generations, 1);
        EXPECT_FALSE(f->Generated());
        EXPECT_EQ(f->AdrockComboBox1->Text(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(f->L_Status->Caption(), QStringLiteral("Página 1 de %1").arg(last));

        // A zoom choice moves the focus to the page box, which generates the
        // whole report the first time only.
        FormDriver::PressKey(f->AdrockComboBox1, Qt::Key_Down);
        EXPECT_EQ(viewer->ZoomSetting(), zsWholePage);
        EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
        EXPECT_TRUE(f->Generated());
        EXPECT_EQ(generations, 2);
        FormDriver::PressKey(f->AdrockComboBox1, Qt::Key_Down);
        EXPECT_EQ(viewer->ZoomSetting(), zsPercentage);
        EXPECT_EQ(viewer->ZoomPercentage(), 100);
        EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
        EXPECT_EQ(generations, 2);

        // A typed page and Enter: the viewer goes there and the box shows it.
        FormDriver::Type(f->NumEdit1, QStringLiteral("3"));
        FormDriver::PressKey(f->NumEdit1, Qt::Key_Return);
        EXPECT_EQ(viewer->AbsolutePageNo(), 3);
        EXPECT_EQ(f->NumEdit1->Value(), 3);

        // One key, with the page and scroll position it must lead to. When given, before prepares
        // the scroll bar. The position is a function so that it is worked out after the key, when
        // a page change may have altered the bar's maximum; an empty one leaves the position
        // unchecked.
        struct Step {
            const char *name;
            int key;
            Qt::KeyboardModifiers modifiers;
            std::function<void()> before;
            int page;
            std::function<int()> position;
        };
        auto top = [] { return 0; };
        auto bottom = [vertical] { return vertical->maximum(); };
        // Each step starts where the last one ended, so their order matters: page up at 0 ends at
        // the bottom of last - 1, which is where page down must start to turn to the top of last.
        // The next page down goes to 10 single steps, and page up returns to 0.
        const Step steps[] = {
            {"ctrl+home: first page", Qt::Key_Home, Qt::ControlModifier, {}, 1, {}},
            {"ctrl+end: last page", Qt::Key_End, Qt::ControlModifier, {}, last, {}},
            {"shift+ctrl+home only scrolls", Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier,
             [vertical] { vertical->setValue(100); }, last, top},
            {"end scrolls to the bottom", Qt::Key_End, Qt::NoModifier, {}, last, bottom},
            {"page up at the top: previous page, at its bottom", Qt::Key_PageUp, Qt::NoModifier,
             [vertical] { vertical->setValue(0); }, last - 1, bottom},
            {"page down at the bottom: next page, at its top", Qt::Key_PageDown, Qt::NoModifier, {}, last, top},
            {"page down elsewhere scrolls ten steps", Qt::Key_PageDown, Qt::NoModifier, {}, last,
             [vertical] { return 10 * vertical->singleStep(); }},
            {"page up elsewhere scrolls back", Qt::Key_PageUp, Qt::NoModifier, {}, last, top},
            {"down scrolls one step", Qt::Key_Down, Qt::NoModifier, {}, last,
             [vertical] { return vertical->singleStep(); }},
            {"home scrolls to the top", Qt::Key_Home, Qt::NoModifier, {}, last, top},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.name);
            if (s.before)
                s.before();
            FormDriver::PressKey(f->NumEdit1, s.key, s.modifiers);
            EXPECT_EQ(viewer->AbsolutePageNo(), s.page);
            EXPECT_EQ(f->NumEdit1->Value(), s.page);
            if (s.position) {
                EXPECT_EQ(vertical->value(), s.position());
            }
        }
        // Ten steps must fit in the bar's range with room to spare; otherwise the page down above
        // could have stopped at the bottom and would not prove the distance.
        ASSERT_GT(vertical->maximum(), 10 * vertical->singleStep());

        // Ctrl+P prints through the print dialog (cancelled here); Esc closes.
        FormDriver::PressKey(f->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        // A cancelled print must not generate the report again.
        EXPECT_EQ(generations, 2);
        FormDriver::PressKey(f->NumEdit1, Qt::Key_Escape);
    });
    F_Preview->Execute(&report);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(PreviewTest, EveryShowingGeneratesTheWholeReportAgainOnce)
{
    FormDriver driver;
    // The same window is run twice, to show that a new showing starts with Generated() false
    // again.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *) {
            TF_Preview *f = F_Preview;
            EXPECT_FALSE(f->Generated());
            // Taken when the showing has already generated once, so it is 1 in the first round and
            // 3 in the second.
            const int before = generations;
            // Ctrl+Z goes to the zoom list, Ctrl+G to the page box, which
            // generates; the paging buttons page.
            FormDriver::PressKey(f, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(f->ActiveControl(), f->AdrockComboBox1);
            EXPECT_EQ(generations, before);
            FormDriver::PressKey(f, Qt::Key_G, Qt::ControlModifier);
            EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
            EXPECT_EQ(generations, before + 1);
            FormDriver::Click(f->SpeedButton6);
            EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), f->ppViewer1->PageCount());
            FormDriver::Click(f->SpeedButton4);
            EXPECT_EQ(f->NumEdit1->Value(), f->ppViewer1->PageCount() - 1);
            // From the last page but one, this pair of buttons must end on page 2: to the first
            // page, then one on.
            FormDriver::Click(f->SpeedButton3);
            FormDriver::Click(f->SpeedButton5);
            EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 2);
            // Entering the page box again in the same showing does not generate.
            FormDriver::PressKey(f, Qt::Key_Z, Qt::ControlModifier);
            FormDriver::Focus(f->NumEdit1);
            EXPECT_EQ(generations, before + 1);
            FormDriver::Click(f->B_Sair);
        });
        F_Preview->Execute(&report);
    }
    EXPECT_EQ(generations, 4);   // each showing: the binding and one full generation
    driver.ExpectNoErrors();
}
