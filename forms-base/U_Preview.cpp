/*
 * Shows a report in a modal window with paging, zoom, printing and a status line. Execute gives
 * the report to the viewer, and the buttons, menu items and keys all act on that one viewer, which
 * reports page and status changes back to the page box and the label. The page box is also the
 * keyboard control of the viewer: while it has the focus, its key handler scrolls and turns pages.
 * Its first focus in each showing makes the viewer regenerate the report.
 */
#include "forms-base/U_Preview.h"

#include "platform/rtl/FormatSettings.h"

#include <QScrollBar>
#include <cmath>

// A QPointer goes back to null by itself when the window is destroyed, so no destructor has to
// clear it.
QPointer<TF_Preview> F_Preview;

namespace {

TSpeedButton *PagingButton(TF_Preview *form, TPanel *panel, const QString &name, const QString &caption,
                           const QString &hint, int left)
{
    auto *button = new TSpeedButton(form, panel);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->SetFlat(true);
    button->SetBounds(left, 22, 25, 25);
    return button;
}

} // namespace

TF_Preview::TF_Preview(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Preview"));
    SetCaption(QStringLiteral("Visualização"));
    resize(979, 692);

    ToolBar1 = new TToolBar(this, this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetHeight(54);
    ToolBar1->SetButtonWidth(87);
    ToolBar1->SetButtonHeight(50);

    B_Sair = new TToolButton(this, ToolBar1);
    B_Sair->SetName(QStringLiteral("B_Sair"));
    B_Sair->SetCaption(QStringLiteral("&Sair"));
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));
    B_Sair->SetShowHint(true);
    B_Imprime = new TToolButton(this, ToolBar1);
    B_Imprime->SetName(QStringLiteral("B_Imprime"));
    B_Imprime->SetCaption(QStringLiteral("&Imprime"));
    B_Imprime->SetHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->SetShowHint(true);
    ToolButton7 = new TToolButton(this, ToolBar1);
    ToolButton7->SetName(QStringLiteral("ToolButton7"));
    ToolButton7->SetSeparator(true);
    ToolButton7->SetWidth(8);

    // One holder for both groups, so the tool bar has a single child to place and the groups keep
    // their own coordinates inside it.
    Panel4 = new TPanel(this, ToolBar1);
    Panel4->SetName(QStringLiteral("Panel4"));
    Panel4->SetBevelOuter(bvNone);
    Panel4->SetBounds(0, 0, 420, 50);

    Panel2 = new TPanel(this, Panel4);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetBounds(0, 0, 220, 50);
    Label2 = new TLabel(this, Panel2);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("Paginação"));
    Label2->SetBounds(6, 3, 80, 16);
    SpeedButton3 = PagingButton(this, Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("|<"),
                                QStringLiteral("Primeira página"), 4);
    SpeedButton4 = PagingButton(this, Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("<"),
                                QStringLiteral("Página anterior"), 30);
    SpeedButton5 = PagingButton(this, Panel2, QStringLiteral("SpeedButton5"), QStringLiteral(">"),
                                QStringLiteral("Próxima página"), 56);
    SpeedButton6 = PagingButton(this, Panel2, QStringLiteral("SpeedButton6"), QStringLiteral(">|"),
                                QStringLiteral("Última página"), 82);

    NumEdit1 = new TNumEdit(this, Panel2);
    NumEdit1->SetName(QStringLiteral("NumEdit1"));
    NumEdit1->SetHint(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetShowHint(true);
    NumEdit1->SetAlignment(taCenter);
    // Page numbers are whole; with 0 decimals the edit also refuses a typed separator.
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetFontBold(true);
    NumEdit1->SetBounds(112, 22, 100, 25);
    NumEdit1->SetValue(1);

    Panel3 = new TPanel(this, Panel4);
    Panel3->SetName(QStringLiteral("Panel3"));
    Panel3->SetBevelOuter(bvLowered);
    Panel3->SetBounds(224, 0, 190, 50);
    Label3 = new TLabel(this, Panel3);
    Label3->SetName(QStringLiteral("Label3"));
    Label3->SetCaption(QStringLiteral("Zoom"));
    Label3->SetBounds(6, 3, 60, 16);
    AdrockComboBox1 = new TComboBox(this, Panel3);
    AdrockComboBox1->SetName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->SetHint(QStringLiteral("Zoom"));
    AdrockComboBox1->SetShowHint(true);
    AdrockComboBox1->SetStyle(csDropDownList);
    // AdrockComboBox1Change recognises the first three entries by their exact text and the others
    // by the percent sign, so a changed wording must be changed there too.
    AdrockComboBox1->SetItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    AdrockComboBox1->SetBounds(6, 22, 176, 24);

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(22);
    L_Status = new TLabel(this, Panel1);
    L_Status->SetName(QStringLiteral("L_Status"));
    L_Status->SetFontBold(true);
    L_Status->SetCaption(QStringLiteral("..."));
    L_Status->SetBounds(6, 3, 400, 16);

    ppViewer1 = new TppViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setBackgroundRole(QPalette::Dark);
    ppViewer1->DeadSpace = 30;
    ppViewer1->PageColor = ColorToQColor(clWindow);
    // The same zoom as the first combo entry, which FormShow selects, so that box and viewer agree
    // at the start.
    ppViewer1->SetZoomSetting(zsPageWidth);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Imprime1 = PopupMenu1->Add(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QStringLiteral("Ctrl+P"));
    N1 = PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("-"));
    Irparapgina1 = PopupMenu1->Add(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                   QStringLiteral("Ctrl+G"));
    Zoom1 = PopupMenu1->Add(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QStringLiteral("Ctrl+Z"));
    N3 = PopupMenu1->Add(QStringLiteral("N3"), QStringLiteral("-"));
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("Sair"), QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu1);

    // The handlers are connected once all controls exist, because they reach across them: a page
    // change in the viewer writes to NumEdit1, and a zoom choice moves the focus there.
    OnShow = [this](TObject *s) { FormShow(s); };
    SpeedButton3->OnClick = [this](TObject *s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject *s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject *s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](TObject *s) { SpeedButton6Click(s); };
    NumEdit1->OnEnter = [this](TObject *s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](TObject *s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
    ppViewer1->OnPageChange = [this](TppViewer *) { ppViewer1PageChange(nullptr); };
    ppViewer1->OnStatusChange = [this](TppViewer *) { ppViewer1StatusChange(nullptr); };
    AdrockComboBox1->OnChange = [this](TObject *s) { AdrockComboBox1Change(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    Imprime1->OnClick = [this](TObject *s) { Imprime1Click(s); };
    Irparapgina1->OnClick = [this](TObject *s) { Irparapgina1Click(s); };
    Zoom1->OnClick = [this](TObject *s) { Zoom1Click(s); };
    Sair1->OnClick = [this](TObject *s) { Sair1Click(s); };

    // The size set at the start of the constructor is the one the window takes when it is restored
    // from maximized.
    setWindowState(Qt::WindowMaximized);
}

void TF_Preview::RealignChildren()
{
    TForm::RealignChildren();
    if (!ToolBar1 || !Panel1 || !ppViewer1)
        return;   // still being built
    // The viewer fills what the tool bar and the status panel leave.
    const int top = ToolBar1->Top() + ToolBar1->Height();
    // With the tool bar ending at 54 and the status panel starting at 670, the viewer gets a
    // height of 616; in a window too low for both, the height stops at 0 instead of going
    // negative.
    const int bottom = Panel1->Top();
    ppViewer1->setGeometry(0, top, width(), std::max(0, bottom - top));
}

void TF_Preview::Execute(TCustomReport *Report)
{
    // The report must be set before ShowModal, which returns only when the window is closed; the
    // caller has to keep the report alive until then.
    ppViewer1->SetReport(Report);
    ShowModal();
}

void TF_Preview::FormShow(TObject *)
{
    // Makes the next entry into the page box regenerate the report, also when the same window is
    // shown a second time.
    Executed = false;
    AdrockComboBox1->SetItemIndex(0);
}

void TF_Preview::SpeedButton3Click(TObject *) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(TObject *) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(TObject *) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(TObject *) { ppViewer1->LastPage(); }

void TF_Preview::NumEdit1Enter(TObject *)
{
    if (Executed)
        return;
    // The whole report once per showing, so the page box can reach every page.
    ppViewer1->Regenerate();
    // Set only after Regenerate has returned, so if that raises an exception the next entry tries
    // again.
    Executed = true;
}

void TF_Preview::NumEdit1Exit(TObject *)
{
    // The value is rounded to a whole page and passed through text, so that a number StrToIntDef
    // cannot read falls back to page 1. An empty box reads as 0, which is a readable number and
    // does not take that fallback.
    const int page = int(StrToIntDef(IntToStr(std::llround(double(NumEdit1->Value()))), 1));
    ppViewer1->GotoPage(page);
}

// Scrolls by the viewer's own scroll bars, which hold a value set outside their range at the
// nearest end; the steps below need no limits of their own for that reason.
void TF_Preview::NumEdit1KeyDown(TObject *Sender, TKey &Key, TShiftState Shift)
{
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    const int bottom = vertical->maximum();   // the scroll range less the visible height
    switch (Key) {
    case VK_RETURN:
        // Goes to the typed page while the focus stays in the box.
        NumEdit1Exit(Sender);
        break;
    case VK_PRIOR:
        // Scrolls up ten steps and turns the page only when already at the top. With a step of 20,
        // a position of 150 first goes to 0, and the next press shows the bottom of the previous
        // page.
        if (vertical->value() != 0) {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            ppViewer1->PriorPage();
            // The maximum is read afresh, since the page just turned to may have another scroll
            // range than the one stored in bottom.
            vertical->setValue(vertical->maximum());
        }
        break;
    case VK_NEXT:
        // A page that fits the window has a maximum of 0 and so is at its bottom already, which
        // makes each press turn the page.
        if (vertical->value() == bottom) {
            ppViewer1->NextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case VK_HOME:
        // Compares the whole shift state, so only Ctrl by itself jumps to the first page; Ctrl
        // with Shift scrolls to the top of the current one.
        if (Shift == ssCtrl)
            ppViewer1->FirstPage();
        else
            vertical->setValue(0);
        break;
    case VK_END:
        if (Shift == ssCtrl)
            ppViewer1->LastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    case VK_LEFT:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case VK_RIGHT:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case VK_UP:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case VK_DOWN:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange(TObject *)
{
    // Keeps the box on the page being shown, so leaving it without typing asks for that same page.
    // No change handler is connected to the box here, so this does not call back into the viewer.
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(TObject *)
{
    L_Status->SetCaption(ppViewer1->Status());
}

void TF_Preview::AdrockComboBox1Change(TObject *)
{
    // For 75% the sign is cut off and 75 is passed on; 100 is used if the rest is not a number.
    const QString entry = AdrockComboBox1->Text();
    if (entry == QStringLiteral("Largura da Página"))
        ppViewer1->SetZoomSetting(zsPageWidth);
    else if (entry == QStringLiteral("Página Inteira"))
        ppViewer1->SetZoomSetting(zsWholePage);
    else if (entry == QStringLiteral("Tamanho Normal"))
        ppViewer1->SetZoomPercentage(100);
    else if (entry.endsWith(QLatin1Char('%')))
        ppViewer1->SetZoomPercentage(int(StrToIntDef(entry.chopped(1), 100)));
    // Returns the keyboard to the page box, so that the arrow and page keys scroll the viewer
    // again instead of changing the zoom entry.
    NumEdit1->SetFocus();
}

void TF_Preview::B_ImprimeClick(TObject *) { ppViewer1->Print(); }
void TF_Preview::B_SairClick(TObject *) { Close(); }
// Goes through the button, as Sair1Click does, so menu and button share one handler.
void TF_Preview::Imprime1Click(TObject *) { B_Imprime->Click(); }
// Moving the focus is enough: entering the box runs NumEdit1Enter, and Enter or leaving it then
// goes to the page.
void TF_Preview::Irparapgina1Click(TObject *) { NumEdit1->SetFocus(); }
void TF_Preview::Zoom1Click(TObject *) { AdrockComboBox1->SetFocus(); }
void TF_Preview::Sair1Click(TObject *) { B_Sair->Click(); }
