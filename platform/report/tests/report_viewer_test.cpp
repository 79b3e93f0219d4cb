// The page viewer driven as the preview window drives it: paging through a
// three-page report, zoom settings, scroll range and what it shows.

#include "platform/report/QRPreview.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "platform/ui/TestDriver.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

// Each test starts on page 1 of a 150-row listing already loaded into a visible viewer, with every
// page change and status the viewer reports being recorded.
class ViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        data.AddColumn("NOME");
        for (int i = 1; i <= 150; ++i)
            data.AddRow({QString("Linha %1").arg(i)});
        listing = std::make_unique<reporttest::Listing>(&data, "Listagem Visualizada");
        listing->AddColumn("Nome", "NOME", 200, taLeftJustify);
        viewer.resize(800, 600);
        // The viewer is shown and its pending events are handled before the report goes in, so the
        // viewport has its real size when the zoom checks measure it.
        viewer.show();
        QApplication::processEvents();
        // Both handlers are attached before SetReport, so loading the report is recorded as well:
        // it gives the leading 1 in the list of page changes.
        viewer.OnPageChange = [this](TppViewer *v) { changes.push_back(v->AbsolutePageNo()); };
        viewer.OnStatusChange = [this](TppViewer *v) { statuses << v->Status(); };
        viewer.SetReport(&listing->report);
    }

    // Members are destroyed in reverse order: the viewer goes before the listing it shows, and the
    // listing before the data it was built on.
    TMemoryPipeline data;
    std::unique_ptr<reporttest::Listing> listing;
    TppViewer viewer;
    std::vector<int> changes;
    QStringList statuses;
};

TEST_F(ViewerTest, MovesThroughPages)
{
    // This is an ASSERT because Pages[2] is read at the end of the test and needs a third page to
    // exist.
    ASSERT_EQ(viewer.PageCount(), 3);
    EXPECT_EQ(viewer.AbsolutePageNo(), 1);
    EXPECT_EQ(viewer.Status(), "Página 1 de 3");
    // The steps are cumulative: each action starts from the page the previous one left, so their
    // order matters.
    struct Step {
        std::function<void(TppViewer &)> action;
        int page;
    } steps[] = {
        {[](TppViewer &v) { v.NextPage(); }, 2},
        {[](TppViewer &v) { v.NextPage(); }, 3},
        {[](TppViewer &v) { v.NextPage(); }, 3},    // stays on the last page
        {[](TppViewer &v) { v.PriorPage(); }, 2},
        {[](TppViewer &v) { v.FirstPage(); }, 1},
        {[](TppViewer &v) { v.PriorPage(); }, 1},
        {[](TppViewer &v) { v.LastPage(); }, 3},
        {[](TppViewer &v) { v.GotoPage(2); }, 2},
        {[](TppViewer &v) { v.GotoPage(99); }, 3},  // clamped
        {[](TppViewer &v) { v.GotoPage(0); }, 1},
    };
    // Two of the ten steps stay where they are, NextPage on page 3 and PriorPage on page 1. The
    // other eight moves plus the initial load make the nine recorded changes.
    for (const Step &step : steps) {
        step.action(viewer);
        EXPECT_EQ(viewer.AbsolutePageNo(), step.page);
    }
    // One page-change event per real change, with the new page.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 2, 1, 3, 2, 3, 1}));
    EXPECT_EQ(statuses.last(), "Página 1 de 3");
    EXPECT_TRUE(statuses.contains("Página 2 de 3"));

    // The page shown is the page asked for: page 3 carries its own number.
    viewer.LastPage();
    // Pages counts from zero, so index 2 is page 3, and row 150 is the last row added.
    EXPECT_TRUE(viewer.Document()->Pages[2].Texts().contains("Linha 150"));
}

TEST_F(ViewerTest, ZoomsByWidthWholePageAndPercentage)
{
    // Page units are taken as 96 to the inch. On a 120 dpi screen the factor is 1.25, so a page at
    // 50% is drawn at 0.625 pixels per unit.
    const double screen = viewer.logicalDpiX() / 96.0;
    const QSize view = viewer.viewport()->size();
    const QSizeF page = TReportPageSetup().PageSizeUnits();

    viewer.SetZoomSetting(zsPageWidth);
    // Fitting leaves 60 pixels of the viewport free in total; the half pixel of tolerance absorbs
    // rounding.
    EXPECT_NEAR(viewer.PageRect().width(), view.width() - 60, 0.5);
    EXPECT_GT(viewer.verticalScrollBar()->maximum(), 0);

    viewer.SetZoomSetting(zsWholePage);
    // Height is the side that limits the fit here, so the width only has an upper bound and
    // nothing is left to scroll.
    EXPECT_NEAR(viewer.PageRect().height(), view.height() - 60, 0.5);
    EXPECT_LE(viewer.PageRect().width(), view.width() - 60);
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);

    struct Case {
        int percentage;
    } cases[] = {{10}, {50}, {100}, {150}};
    for (const Case &c : cases) {
        // Giving a percentage also switches the zoom setting away from the whole-page fit set
        // above.
        viewer.SetZoomPercentage(c.percentage);
        EXPECT_EQ(viewer.ZoomSetting(), zsPercentage);
        EXPECT_EQ(viewer.ZoomPercentage(), c.percentage);
        EXPECT_NEAR(viewer.PageRect().width(), page.width() * c.percentage / 100.0 * screen, 0.5);
    }
    // At 150% the page is taller than the window: scrolling moves it up.
    const double top = viewer.PageRect().top();
    // The loop ended at 150%. A scroll bar clamps its value to its range, so the check also relies
    // on a maximum of at least 200.
    viewer.verticalScrollBar()->setValue(200);
    EXPECT_NEAR(viewer.PageRect().top(), top - 200, 0.5);

    // What the viewer paints: the page in its colour on the dark background.
    viewer.SetZoomSetting(zsWholePage);
    const QImage shot = viewer.viewport()->grab().toImage();
    const QRectF shown = viewer.PageRect();
    // The sample lies three pixels inside the page's lower left corner, clear of its edge and of
    // the listing's text; the one at (2, 2) falls in the free margin around the page.
    EXPECT_EQ(QColor(shot.pixel(int(shown.left()) + 3, int(shown.bottom()) - 3)), viewer.PageColor);
    EXPECT_NE(QColor(shot.pixel(2, 2)), viewer.PageColor);
}

TEST_F(ViewerTest, PreviewHandlerShowsTheReportInAViewer)
{
    int shownPages = 0;
    // The handler takes the place of the built-in preview and runs inside Preview(), so shownPages
    // is set by the time that call returns.
    SetReportPreviewHandler([&](TCustomReport &report) {
        TppViewer preview;
        preview.SetDocument(report.SharedDocument());
        preview.LastPage();
        shownPages = preview.AbsolutePageNo();
    });
    listing->report.Preview();
    // The handler outlives this test unless cleared. It holds a reference to the local shownPages,
    // and the default preview test needs the built-in window back.
    SetReportPreviewHandler(nullptr);
    EXPECT_EQ(shownPages, 3);
}

// A window around the viewer as the preview windows build one: paging
// buttons, a page box that follows the viewer, zoom and print buttons.
class TF_ViewerHost : public TForm {
public:
    explicit TF_ViewerHost(TComponent *owner) : TForm(owner)
    {
        SetName("F_ViewerHost");
        SetCaption("Visualização");
        SetBounds(0, 0, 900, 700);
        Viewer = new TppViewer(this);
        Viewer->setGeometry(0, 40, 900, 660);
        int left = 0;
        // Places each button 65 pixels after the last, 60 of width and 5 of gap. It captures left
        // by reference, which is fine because it is called only inside the constructor.
        auto button = [&](const QString &name, std::function<void()> action) {
            auto *b = new TSpeedButton(this, this);
            b->SetName(name);
            b->SetBounds(left, 5, 60, 30);
            // The click handler keeps its own copy of action, since the parameter is gone once the
            // button has been built.
            b->OnClick = [action](TObject *) { action(); };
            left += 65;
            return b;
        };
        B_Primeira = button("B_Primeira", [this] { Viewer->FirstPage(); });
        B_Anterior = button("B_Anterior", [this] { Viewer->PriorPage(); });
        B_Proxima = button("B_Proxima", [this] { Viewer->NextPage(); });
        B_Ultima = button("B_Ultima", [this] { Viewer->LastPage(); });
        B_Largura = button("B_Largura", [this] { Viewer->SetZoomSetting(zsPageWidth); });
        B_Inteira = button("B_Inteira", [this] { Viewer->SetZoomSetting(zsWholePage); });
        B_Metade = button("B_Metade", [this] { Viewer->SetZoomPercentage(50); });
        B_Imprime = button("B_Imprime", [this] { printed = Viewer->Print(); });
        E_Pagina = new TEdit(this, this);
        E_Pagina->SetName("E_Pagina");
        // After eight buttons left is 520, which puts the page box just past the last one.
        E_Pagina->SetBounds(left, 5, 50, 22);
        E_Pagina->OnKeyDown = [this](TObject *, TKey &key, TShiftState) {
            // Typing alone does not move the viewer; Return does. Text that is not a number
            // converts to 0, which GotoPage turns into page 1.
            if (key == VK_RETURN)
                Viewer->GotoPage(E_Pagina->Text().toInt());
        };
        // Setting the text does not call GotoPage, so the box and the viewer cannot trigger each
        // other in a loop.
        Viewer->OnPageChange = [this](TppViewer *v) { E_Pagina->SetText(QString::number(v->AbsolutePageNo())); };
    }
    TppViewer *Viewer;
    TSpeedButton *B_Primeira, *B_Anterior, *B_Proxima, *B_Ultima, *B_Largura, *B_Inteira, *B_Metade, *B_Imprime;
    TEdit *E_Pagina;
    bool printed = false;
};

TEST_F(ViewerTest, DrivenThroughAWindowLikeAUser)
{
    FormDriver driver;
    auto *form = CreateForm<TF_ViewerHost>(Application);
    form->Show();
    // The form's constructor has already attached OnPageChange, so loading the report fills the
    // box with 1.
    form->Viewer->SetReport(&listing->report);
    EXPECT_EQ(form->E_Pagina->Text(), "1");

    FormDriver::Click(form->B_Proxima);
    EXPECT_EQ(form->Viewer->AbsolutePageNo(), 2);
    EXPECT_EQ(form->E_Pagina->Text(), "2");
    FormDriver::Click(form->B_Ultima);
    // Already on the last page, this click must leave both the viewer and the box at 3.
    FormDriver::Click(form->B_Proxima);
    EXPECT_EQ(form->E_Pagina->Text(), "3");
    FormDriver::Click(form->B_Primeira);
    EXPECT_EQ(form->Viewer->AbsolutePageNo(), 1);
    // The backspace removes the 1 in the box before the 2 is typed; otherwise the digits would
    // join into another number.
    FormDriver::Type(form->E_Pagina, "\b2");
    FormDriver::PressKey(form->E_Pagina, Qt::Key_Return);
    EXPECT_EQ(form->Viewer->AbsolutePageNo(), 2);
    FormDriver::Click(form->B_Anterior);
    EXPECT_EQ(form->E_Pagina->Text(), "1");

    const int width = form->Viewer->viewport()->width();
    FormDriver::Click(form->B_Largura);
    EXPECT_NEAR(form->Viewer->PageRect().width(), width - 60, 0.5);
    FormDriver::Click(form->B_Inteira);
    EXPECT_NEAR(form->Viewer->PageRect().height(), form->Viewer->viewport()->height() - 60, 0.5);
    FormDriver::Click(form->B_Metade);
    EXPECT_EQ(form->Viewer->ZoomPercentage(), 50);

    // Print asks through the print dialog; cancelled, nothing prints.
    driver.ExpectPrintDialog(false);
    FormDriver::Click(form->B_Imprime);
    EXPECT_FALSE(form->printed);
    // printed starts out false, so it is this check that shows the dialog really appeared.
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Application owns the form, so without this it would outlive the test with its viewer still
    // set to the fixture's report.
    TComponent::Free(form);
}

// The banded report's own preview is a modal form: the driver meets it by
// the report's title, pages through it and closes it.
TEST_F(ViewerTest, DefaultPreviewIsAModalFormOfTheReport)
{
    FormDriver driver;
    int lastPage = 0;
    QString status;
    // Preview() does not return until the form closes, so everything done to the form is
    // registered beforehand and runs from inside that call.
    driver.ExpectModal("Listagem Visualizada", [&](TForm *form) {
        auto *preview = dynamic_cast<TQRPreview *>(form);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->Viewer->ZoomSetting(), zsWholePage);
        FormDriver::Click(preview->B_Ultima);
        // The results are copied to locals so that they can be checked after the preview form has
        // closed.
        lastPage = preview->Viewer->AbsolutePageNo();
        status = preview->L_Status->Caption();
        FormDriver::Click(preview->B_Sair);
    });
    listing->report.Preview();
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(lastPage, 3);
    EXPECT_EQ(status, "Página 3 de 3");
}

} // namespace
