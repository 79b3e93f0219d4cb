// Controls: original names and behaviour, the class-name registry.

#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

// Exercises the form controls without a database: the class names each control answers to, how
// changes made by code differ from those made by the user, and how text, values and layout come
// out. Apart from the form-class test, a test starts with a Host, whose form is created under
// Application and released in the destructor. Controls take that form as first argument and their
// container as second, and no test deletes them itself. Setters stand for program code, while
// FormDriver supplies typing, clicks, focus moves and keys. Event handlers append to local
// counters or lists, so the expectations can check how often an event fired and in what order.
struct Host {
    Host()
    {
        form = CreateForm<TForm>(Application);
        form->SetBounds(0, 0, 500, 400);
        form->SetCaption(QStringLiteral("Controles"));
    }
    ~Host() { TComponent::Free(form); }
    TForm *form;
};

} // namespace

// The names a control must not answer to matter as much as those it must. TMaskEdit is a
// TCustomEdit but no TEdit, and TcxRadioGroup is no TCustomRadioGroup, so code that tests for one
// family must name the other one too.
TEST(ClassNames, ControlsAnswerExactAndDescendantTests)
{
    Host h;
    struct Case {
        TControl *control;
        const char *exact;
        std::vector<const char *> ancestors;
        std::vector<const char *> notAncestors;
    };
    // The controls are created while the array is initialised and all sit on the one form; Case
    // only points at them. The last row reuses the form itself, which is also a TControl.
    const Case cases[] = {
        {new TEdit(h.form, h.form), "TEdit", {"TCustomEdit", "TWinControl", "TControl", "TComponent"}, {"TCustomMemo", "TCustomMaskEdit"}},
        {new TMaskEdit(h.form, h.form), "TMaskEdit", {"TCustomMaskEdit", "TCustomEdit"}, {"TEdit"}},
        {new TMemo(h.form, h.form), "TMemo", {"TCustomMemo", "TCustomEdit"}, {"TEdit"}},
        {new TButton(h.form, h.form), "TButton", {"TButtonControl", "TWinControl"}, {"TSpeedButton"}},
        {new TSpeedButton(h.form, h.form), "TSpeedButton", {"TGraphicControl", "TControl"}, {"TWinControl", "TButton"}},
        {new TCheckBox(h.form, h.form), "TCheckBox", {"TCustomCheckBox", "TButtonControl"}, {"TCustomEdit"}},
        {new TRadioGroup(h.form, h.form), "TRadioGroup", {"TCustomRadioGroup", "TCustomGroupBox"}, {"TcxRadioGroup"}},
        {new TcxRadioGroup(h.form, h.form), "TcxRadioGroup", {"TcxCustomRadioGroup", "TcxCustomEdit"}, {"TCustomRadioGroup"}},
        {new TcxDateEdit(h.form, h.form), "TcxDateEdit", {"TcxCustomDateEdit", "TcxCustomEdit"}, {"TCustomEdit", "TDateEdit"}},
        {new TDateEdit(h.form, h.form), "TDateEdit", {"TCustomDateEdit", "TCustomMaskEdit", "TCustomEdit"}, {"TcxDateEdit"}},
        {new TCurrencyEdit(h.form, h.form), "TCurrencyEdit", {"TCustomNumEdit", "TCustomEdit"}, {"TEdit"}},
        {new TComboBox(h.form, h.form), "TComboBox", {"TCustomComboBox"}, {"TCustomEdit"}},
        {new TListBox(h.form, h.form), "TListBox", {"TCustomListBox"}, {"TCustomEdit"}},
        {new TPanel(h.form, h.form), "TPanel", {"TCustomPanel", "TWinControl"}, {"TGraphicControl"}},
        {new TLabel(h.form, h.form), "TLabel", {"TCustomLabel", "TGraphicControl"}, {"TWinControl"}},
        {h.form, "TForm", {"TCustomForm", "TWinControl"}, {"TCustomEdit"}},
    };
    for (const Case &c : cases) {
        // Adds the row's class name to a failure message; otherwise a failed check in the loop
        // would not tell which control it was about.
        SCOPED_TRACE(c.exact);
        EXPECT_EQ(c.control->ClassName(), QString::fromLatin1(c.exact));
        // The name is lowered first, so "tedit" has to match TEdit: ClassNameIs ignores case,
        // whereas the comparison above it wants the exact spelling.
        EXPECT_TRUE(c.control->ClassNameIs(QString::fromLatin1(c.exact).toLower()));
        EXPECT_TRUE(IsA(c.control, QString::fromLatin1(c.exact)));
        for (const char *a : c.ancestors)
            EXPECT_TRUE(IsA(c.control, QString::fromLatin1(a))) << a;
        for (const char *a : c.notAncestors)
            EXPECT_FALSE(IsA(c.control, QString::fromLatin1(a))) << a;
    }
    // IsA accepts a null control and answers false, so this call needs no null check before it.
    EXPECT_FALSE(IsA(nullptr, QStringLiteral("TObject")));
    // ClassParentName works from a name alone, without an instance, and gives the direct parent
    // only: TEdit yields TCustomEdit, not TWinControl further up.
    EXPECT_EQ(ClassParentName(QStringLiteral("TEdit")), QStringLiteral("TCustomEdit"));
}

namespace {
class TF_Exemplo : public TForm {
    // Names the class and its direct base. The form test below depends on both: ClassName must
    // give TF_Exemplo, and IsA must still climb from there to TForm and TCustomForm.
    KORVA_CLASS(TF_Exemplo, TForm)
public:
    using TForm::TForm;
};
} // namespace

// Every class the control-state routines name, with the rows of their
// tables that must match it (exact class or descendant) and must not.
TEST(ClassNames, EveryClassTheControlStateRoutinesNameAnswers)
{
    Host h;
    struct Case {
        TControl *control;
        const char *exact;
        std::vector<const char *> isA;
        std::vector<const char *> isNot;
    };
    // The data-aware classes branch off at the TCustom level, beside the plain controls and not
    // below them: TDBEdit is a TCustomEdit but no TEdit, and TDBMemo is no TMemo. A test for the
    // plain name alone therefore misses them. No data source is set, as the names do not depend on
    // one.
    const Case cases[] = {
        {new TDBEdit(h.form, h.form), "TDBEdit", {"TCustomMaskEdit", "TCustomEdit"}, {"TEdit", "TCustomMemo"}},
        {new TDBMemo(h.form, h.form), "TDBMemo", {"TCustomMemo", "TCustomEdit"}, {"TMemo", "TEdit"}},
        {new TcxDBMemo(h.form, h.form), "TcxDBMemo", {"TcxCustomMemo", "TcxCustomEdit"}, {"TCustomMemo", "TCustomEdit"}},
        {new TDBCheckBox(h.form, h.form), "TDBCheckBox", {"TCustomCheckBox"}, {"TCheckBox"}},
        {new TcxDBCheckBox(h.form, h.form), "TcxDBCheckBox", {"TcxCustomCheckBox", "TcxCustomEdit"}, {"TCheckBox", "TCustomCheckBox"}},
        {new TDBRadioGroup(h.form, h.form), "TDBRadioGroup", {"TCustomRadioGroup"}, {"TRadioGroup", "TcxRadioGroup"}},
        {new TcxDBRadioGroup(h.form, h.form), "TcxDBRadioGroup", {"TcxCustomRadioGroup"}, {"TcxRadioGroup", "TCustomRadioGroup"}},
        {new TcxDBDateEdit(h.form, h.form), "TcxDBDateEdit", {"TcxCustomDateEdit", "TcxCustomEdit"}, {"TcxDateEdit", "TCustomEdit"}},
        {new TDBDateEdit(h.form, h.form), "TDBDateEdit", {"TCustomDateEdit", "TCustomEdit"}, {"TDateEdit", "TcxCustomDateEdit"}},
        {new TcxDBCalcEdit(h.form, h.form), "TcxDBCalcEdit", {"TcxCustomCalcEdit", "TcxCustomEdit"}, {"TCustomEdit"}},
        {new TDBComboBox(h.form, h.form), "TDBComboBox", {"TCustomComboBox"}, {"TComboBox", "TCustomEdit"}},
        {new TDBLookupComboBox(h.form, h.form), "TDBLookupComboBox", {"TDBLookupControl", "TWinControl"}, {"TCustomComboBox", "TCustomEdit"}},
        {new TDBGrid(h.form, h.form), "TDBGrid", {"TCustomDBGrid", "TWinControl"}, {"TcxGrid"}},
        {new TcxGrid(h.form, h.form), "TcxGrid", {"TcxCustomGrid", "TcxControl"}, {"TDBGrid", "TCustomDBGrid"}},
        {new TDBText(h.form, h.form), "TDBText", {"TCustomLabel", "TGraphicControl"}, {"TLabel", "TWinControl"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exact);
        EXPECT_EQ(c.control->ClassName(), QString::fromLatin1(c.exact));
        for (const char *a : c.isA)
            EXPECT_TRUE(IsA(c.control, QString::fromLatin1(a))) << a;
        for (const char *a : c.isNot)
            EXPECT_FALSE(IsA(c.control, QString::fromLatin1(a))) << a;
    }
}

TEST(ClassNames, FormsOfTheModuleRegisterTheirOwnNames)
{
    // Created without an owner, so nothing else releases this form and the test frees it by hand
    // at the end.
    auto *form = new TF_Exemplo(nullptr);
    EXPECT_EQ(form->ClassName(), QStringLiteral("TF_Exemplo"));
    EXPECT_TRUE(IsA(form, QStringLiteral("TForm")));
    EXPECT_TRUE(IsA(form, QStringLiteral("TCustomForm")));
    TComponent::Free(form);
}

TEST(Controls, VisibleIsTheControlsOwnFlagAndColorsAreKept)
{
    Host h;
    auto *panel = new TPanel(h.form, h.form);
    auto *edit = new TEdit(h.form, panel);
    panel->SetVisible(false);
    EXPECT_TRUE(edit->Visible());          // its own flag, though not showing
    EXPECT_FALSE(edit->Showing());
    // The flags are now the other way round: the panel is visible and the edit is hidden by its
    // own flag.
    edit->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_FALSE(edit->Visible());
    // With the form shown and the panel visible, the edit's own flag is all that keeps it from
    // showing.
    h.form->Show();
    EXPECT_FALSE(edit->Showing());
    // Disabling the panel leaves the edit's own Enabled set.
    panel->SetEnabled(false);
    EXPECT_TRUE(edit->Enabled());
    // Qt's isEnabled also counts disabled ancestors, while Enabled gives the control's own flag,
    // so the two differ here.
    EXPECT_FALSE(edit->Widget()->isEnabled());
    // Color must return the very constant that was set, even for system colours such as clWindow,
    // while the palette receives the colour it resolves to.
    for (TColor c : {clWindow, clBtnFace, clMenu, clWhite}) {
        edit->SetColor(c);
        EXPECT_EQ(edit->Color(), c);
        EXPECT_EQ(edit->palette().color(QPalette::Base), ColorToQColor(c));
    }
    EXPECT_EQ(ColorToQColor(clWhite), QColor(255, 255, 255));
    // White reads the same with red and blue swapped, so navy is the check on channel order: a
    // swap would give (0x80, 0, 0).
    EXPECT_EQ(ColorToQColor(clNavy), QColor(0, 0, 0x80));
}

TEST(Controls, EditsKeepTextCaseReadOnlyAndMasks)
{
    Host h;
    FormDriver driver;
    auto *edit = new TEdit(h.form, h.form);
    int changes = 0;
    edit->OnChange = [&](TObject *) { ++changes; };
    edit->SetCharCase(ecUpperCase);
    h.form->Show();
    // Three typed letters give three OnChange calls. Turning each into upper case must not count
    // as a further change, or the total would be higher than 3.
    FormDriver::Type(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(changes, 3);
    // Read-only refuses typing but leaves Enabled true; the two flags are independent.
    edit->SetReadOnly(true);
    FormDriver::Type(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ABC"));
    EXPECT_TRUE(edit->Enabled());

    struct MaskCase {
        const char *editMask;
        const char *inputMask;
    };
    // In an edit mask 0 is a required digit and 9 an optional one; Qt uses them the other way
    // round, so they swap. L, a required letter, becomes A. The leading "!" and the middle section
    // are dropped, and the last section stays as the blank character, which is a space in the
    // third row.
    const MaskCase masks[] = {
        {"!99/99/9999;1;_", "00/00/0000;_"},
        {"00.000.000/0000-00;0;_", "99.999.999/9999-99;_"},
        {"LL-000;1; ", "AA-999; "},
    };
    for (const MaskCase &m : masks)
        EXPECT_EQ(EditMaskToInputMask(QString::fromLatin1(m.editMask)), QString::fromLatin1(m.inputMask)) << m.editMask;
    auto *cnpj = new TMaskEdit(h.form, h.form);
    // The middle section is 0, so the literals are shown but not kept in Text. Fourteen typed
    // digits give an EditText of 18 characters with its punctuation, while Text returns just the
    // 14 digits.
    cnpj->SetEditMask(QStringLiteral("00.000.000/0000-00;0;_"));
    FormDriver::Type(cnpj, QStringLiteral("12345678000195"));
    EXPECT_EQ(cnpj->EditText(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(cnpj->Text(), QStringLiteral("12345678000195"));
}

TEST(Controls, MemoKeepsLinesAndTakesEnterOnlyWhenItWantsReturns)
{
    Host h;
    FormDriver driver;
    auto *memo = new TMemo(h.form, h.form);
    memo->SetLines({QStringLiteral("um"), QStringLiteral("dois")});
    memo->AddLine(QStringLiteral("três"));
    EXPECT_EQ(memo->Lines(), (QStringList{"um", "dois", "três"}));
    // The CR LF pair counts as one line break: no empty line appears between the two, and no "\r"
    // stays at the end of "a".
    memo->SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(memo->Lines(), (QStringList{"a", "b"}));
    EXPECT_TRUE(IsA(memo, QStringLiteral("TCustomMemo")));
    h.form->Show();
    // Empties the memo first, so that the typed letters do not join the lines left from above.
    memo->Clear();
    FormDriver::Type(memo, QStringLiteral("x"));
    FormDriver::PressKey(memo, Qt::Key_Return);
    FormDriver::Type(memo, QStringLiteral("y"));
    EXPECT_EQ(memo->Lines(), (QStringList{"x", "y"}));
    // The same key now has to leave the lines alone; a break after "y" would show up as a third,
    // empty line.
    memo->SetWantReturns(false);
    FormDriver::PressKey(memo, Qt::Key_Return);
    EXPECT_EQ(memo->Lines(), (QStringList{"x", "y"}));
}

TEST(Controls, CheckBoxesAndRadioGroupsClickOnEveryChange)
{
    Host h;
    FormDriver driver;
    auto *box = new TCheckBox(h.form, h.form);
    auto *group = new TRadioGroup(h.form, h.form);
    group->SetBounds(10, 40, 200, 100);
    group->SetItems({QStringLiteral("Física"), QStringLiteral("Jurídica"), QStringLiteral("Outra")});
    QStringList clicks;
    // The handlers log the state they see when called, so the list also proves that the new value
    // is in place before OnClick runs.
    box->OnClick = [&](TObject *) { clicks << QStringLiteral("box %1").arg(box->Checked()); };
    group->OnClick = [&](TObject *) { clicks << QStringLiteral("group %1").arg(group->ItemIndex()); };
    h.form->Show();
    box->SetChecked(true);         // by code: clicks too
    box->SetChecked(true);         // no change, no click
    FormDriver::Click(box);        // by the user
    group->SetItemIndex(1);
    // Two buttons change state here, the second going off and the first going on, yet the group
    // reports one click, with the index it ends on.
    group->Buttons(0)->click();    // the user picks the first
    group->SetItemEnabled(2, false);
    EXPECT_FALSE(group->ItemEnabled(2));
    EXPECT_TRUE(group->ItemEnabled(0));
    // Qt's click() does nothing on a disabled button, so the index stays 0 and no entry is added.
    group->Buttons(2)->click();    // disabled: nothing
    EXPECT_EQ(group->ItemIndex(), 0);
    // Two entries each for the box and the group: the repeated SetChecked and the disabled button
    // left no trace.
    EXPECT_EQ(clicks, (QStringList{"box 1", "box 0", "group 1", "group 0"}));
}

TEST(Controls, ComboAndListBoxesSortAndKeepCommaText)
{
    Host h;
    FormDriver driver;
    auto *list = new TListBox(h.form, h.form);
    // Sorting is switched on before the items arrive, so they come out in order whatever their
    // order in the comma text.
    list->SetSorted(true);
    // Items with spaces stand in quotes, and a quote inside an item is doubled. Writing the text
    // back quotes just the items that need it, so Itaú and Sicoob stay bare.
    list->SetCommaText(QStringLiteral("Sicoob,\"Banco do Brasil\",Itaú,\"Caixa \"\"Federal\"\"\""));
    EXPECT_EQ(list->Items(), (QStringList{"Banco do Brasil", "Caixa \"Federal\"", "Itaú", "Sicoob"}));
    EXPECT_EQ(list->CommaText(), QStringLiteral("\"Banco do Brasil\",\"Caixa \"\"Federal\"\"\",Itaú,Sicoob"));
    // A later item is also put in its sorted place: Bradesco lands at index 1, between Banco do
    // Brasil and Caixa, not at the end.
    list->AddItem(QStringLiteral("Bradesco"));
    EXPECT_EQ(list->Items().at(1), QStringLiteral("Bradesco"));
    // Multiple selection is on before rows are selected, so rows 0 and 3 can both stay selected.
    list->SetMultiSelect(true);
    list->SetSelected(0, true);
    list->SetSelected(3, true);
    EXPECT_EQ(list->SelCount(), 2);
    // A bare space separates items just as a comma does, which is why "Banco do Brasil" needs its
    // quotes above.
    EXPECT_EQ(ParseCommaText(QStringLiteral("a b,c")), (QStringList{"a", "b", "c"}));

    auto *combo = new TComboBox(h.form, h.form);
    combo->SetStyle(csDropDownList);
    combo->SetItems({QStringLiteral("01 - Crédito em Conta"), QStringLiteral("03 - DOC")});
    int changes = 0;
    combo->OnChange = [&](TObject *) { ++changes; };
    combo->SetItemIndex(1);        // by code: no OnChange
    EXPECT_EQ(combo->Text(), QStringLiteral("03 - DOC"));
    EXPECT_EQ(changes, 0);
    h.form->Show();
    // The Up key moves from index 1 to 0 with no call to open the list, and counts as a choice by
    // the user, so OnChange fires once.
    FormDriver::PressKey(combo, Qt::Key_Up);   // the user picks the first
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(Controls, PageControlChangeEventIsTheUsersAndTabsHideOnTheirOwnFlag)
{
    Host h;
    FormDriver driver;
    auto *pages = new TPageControl(h.form, h.form);
    pages->SetBounds(0, 0, 400, 300);
    auto *a = new TTabSheet(h.form, pages);
    a->SetCaption(QStringLiteral("Bradesco"));
    auto *b = new TTabSheet(h.form, pages);
    b->SetCaption(QStringLiteral("Itaú"));
    auto *c = new TTabSheet(h.form, pages);
    c->SetCaption(QStringLiteral("Safra"));
    QStringList events;
    pages->OnChange = [&](TObject *) { events << QStringLiteral("change %1").arg(pages->ActivePageIndex()); };
    b->OnShow = [&](TObject *) { events << QStringLiteral("show b"); };
    h.form->Show();
    pages->SetActivePage(b);       // by code: the page shows, no change event
    // The handler already sees the new page, hence "change 2". Together with the OnShow that
    // SetActivePage caused, this makes the two logged events.
    pages->SelectPageByUser(2);    // by the user
    // Page c is active at this point, so hiding the tab of b does not touch the active page.
    b->SetTabVisible(false);
    EXPECT_FALSE(b->TabVisible());
    EXPECT_FALSE(b->Visible());
    // A hidden tab keeps its place: the count stays 3 and b keeps index 1, so page indexes held
    // elsewhere do not shift.
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->ControlCount(), 3);
    EXPECT_EQ(pages->Controls(1), b);
    EXPECT_EQ(b->Parent(), pages);
    EXPECT_EQ(b->PageIndex(), 1);
    EXPECT_EQ(events, (QStringList{"show b", "change 2"}));
    bool allow = false;
    // The handler answers through its reference argument, and false vetoes the move. It captures
    // allow by reference, so changing the variable later lets the same handler agree.
    pages->OnChanging = [&](TObject *, bool &ok) { ok = allow; };
    pages->SelectPageByUser(0);
    EXPECT_EQ(pages->ActivePage(), c);
    allow = true;
    pages->SelectPageByUser(0);
    EXPECT_EQ(pages->ActivePage(), a);
}

TEST(Controls, DateCurrencySpinAndToggleEditsHoldTheirValues)
{
    Host h;
    FormDriver driver;
    auto *date = new TcxDateEdit(h.form, h.form);
    // An empty date edit is the same as a date value of 0, in both directions: SetDate(0) further
    // down clears it again.
    EXPECT_TRUE(date->IsEmpty());
    EXPECT_EQ(date->Date().Value(), 0.0);
    date->SetDate(EncodeDate(2025, 2, 22));
    EXPECT_EQ(date->Text(), QStringLiteral("22/02/2025"));
    EXPECT_EQ(date->Date().Value(), EncodeDate(2025, 2, 22).Value());
    h.form->Show();
    date->SetDate(0);
    // Only digits are typed; the mask supplies the slashes. An impossible date stays in the text
    // while the edit has the focus and is judged on leaving it.
    FormDriver::Type(date, QStringLiteral("31022025"));   // not a date
    EXPECT_EQ(date->Text(), QStringLiteral("31/02/2025"));
    auto *other = new TEdit(h.form, h.form);
    FormDriver::Focus(other);
    EXPECT_EQ(h.form->ActiveControl(), date);             // the exit refused
    // The refusal arrives as one reported error, not as an exception out of Focus. The list is
    // emptied afterwards, so this expected error is not taken for a later one.
    ASSERT_EQ(driver.Errors().size(), 1);
    driver.ClearErrors();
    date->SetDate(EncodeDate(2025, 2, 28));   // corrected: the focus may leave

    auto *amount = new TCurrencyEdit(h.form, h.form);
    amount->SetDisplayFormat(QStringLiteral(",0.00"));
    // FromString takes a point as decimal separator, whereas the edit shows and accepts a comma.
    amount->SetAsCurrency(Currency::FromString(QStringLiteral("1234.5")));
    EXPECT_EQ(amount->text(), QStringLiteral("1.234,50"));
    FormDriver::Focus(amount);
    // With the focus the edit switches to a form for typing: no thousands separator and four
    // decimals. The display format returns on leaving.
    EXPECT_EQ(amount->text(), QStringLiteral("1234,5000"));
    FormDriver::Type(amount, QStringLiteral("10,005"));
    FormDriver::Focus(other);
    EXPECT_EQ(amount->AsCurrency(), Currency::FromString(QStringLiteral("10.005")));
    // Rounding affects the display alone: the value keeps its third decimal, 10.005, while the
    // two-decimal format shows 10,01.
    EXPECT_EQ(amount->text(), QStringLiteral("10,01"));

    auto *spin = new TcxSpinEdit(h.form, h.form);
    spin->SetMinValue(1);
    spin->SetMaxValue(12);
    // A value above the maximum is cut to it instead of being refused, so 20 becomes 12. The
    // limits are already set by then.
    spin->SetValue(20);
    EXPECT_EQ(spin->Value(), 12);

    auto *toggle = new TToggleSwitch(h.form, h.form);
    int clicks = 0;
    toggle->OnClick = [&](TObject *) { ++clicks; };
    // Turning the switch on by code fires OnClick as well; the user's click then turns it off,
    // giving two in all.
    toggle->SetState(tssOn);
    FormDriver::Click(toggle);
    EXPECT_EQ(toggle->State(), tssOff);
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, AlignedPanelsAndToolBarsLayOutAsTheOriginal)
{
    Host h;
    h.form->SetBounds(0, 0, 400, 300);
    auto *top = new TPanel(h.form, h.form);
    top->SetHeight(37);
    top->SetAlign(alTop);
    auto *bottom = new TPanel(h.form, h.form);
    bottom->SetHeight(20);
    bottom->SetAlign(alBottom);
    auto *client = new TPanel(h.form, h.form);
    client->SetAlign(alClient);
    auto *bar = new TToolBar(h.form, top);
    bar->SetBounds(0, 5, 400, 30);
    bar->SetButtonHeight(26);
    auto *b1 = new TSpeedButton(h.form, bar);
    b1->SetWidth(76);
    auto *b2 = new TSpeedButton(h.form, bar);
    b2->SetWidth(80);
    h.form->Show();
    FormDriver::FlushEvents();
    // The expected rectangles use the form's real size, not the 400 by 300 asked for, so they hold
    // whatever size the form ends up with.
    const int w = h.form->width(), hgt = h.form->height();
    EXPECT_EQ(top->Widget()->geometry(), QRect(0, 0, w, 37));
    EXPECT_EQ(bottom->Widget()->geometry(), QRect(0, hgt - 20, w, 20));
    // The client panel gets what the other two leave: it starts at 37 and loses 37 + 20 = 57 of
    // the height.
    EXPECT_EQ(client->Widget()->geometry(), QRect(0, 37, w, hgt - 57));
    // Positions are relative to the tool bar, so its own offset of 5 does not appear. The buttons
    // follow each other without a gap, the second starting at 76, and take the bar's button height
    // of 26, not its full height of 30.
    EXPECT_EQ(b1->Widget()->geometry(), QRect(0, 0, 76, 26));
    EXPECT_EQ(b2->Widget()->geometry(), QRect(76, 0, 80, 26));
    // Hiding the top panel gives its room to the client.
    top->SetVisible(false);
    // No events are flushed in between, so the panels must be laid out again within SetVisible
    // itself.
    EXPECT_EQ(client->Widget()->geometry().top(), 0);
}

TEST(Controls, ImagesLoadPicturesAndRefuseWhatIsNoPicture)
{
    Host h;
    auto *image = new TImage(h.form, h.form);
    EXPECT_THROW(image->LoadFromFile(QStringLiteral("/nonexistent/logo.png")), EInOutError);
    QPixmap logo(40, 20);
    logo.fill(Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    // The rest of the test needs this file, so a failed save ends it here.
    ASSERT_TRUE(logo.save(path));
    image->SetBounds(0, 0, 80, 40);
    image->SetStretch(true);
    image->LoadFromFile(path);
    // Picture keeps the size of the loaded image; stretching applies to the displayed pixmap
    // alone, which fills the bounds of 80 by 40.
    EXPECT_EQ(image->Picture().size(), QSize(40, 20));
    EXPECT_EQ(image->pixmap().size(), QSize(80, 40));
    QFile::remove(path);
}
