// Forms, lifetime, keyboard, dispatcher, dialogs and the test driver.

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

using korvatest::FormDriver;

namespace {

// A form of the kind the module builds: controls created in the constructor.
class TF_Sample : public TForm {
public:
    // The tests lean on this layout. The edits and B_Ok are created in the order E_A, E_B, E_C,
    // B_Ok, with tops 50, 80, 110 and 140, all below the 37-high toolbar, so no control covers
    // another when the driver clicks or types.
    explicit TF_Sample(TComponent *owner) : TForm(owner)
    {
        SetName(QStringLiteral("F_Sample"));
        SetCaption(QStringLiteral("Amostra"));
        SetBounds(0, 0, 400, 300);
        Panel_ToolBar = new TPanel(this, this);
        Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
        Panel_ToolBar->SetHeight(37);
        Panel_ToolBar->SetAlign(alTop);
        // The button gets the form as its first argument but the panel as its second, so it sits
        // inside the toolbar: 30 high in a panel of 37. The edits and B_Ok pass the form for both.
        B_Sair = new TSpeedButton(this, Panel_ToolBar);
        B_Sair->SetName(QStringLiteral("B_Sair"));
        B_Sair->SetCaption(QStringLiteral("&Sair"));
        B_Sair->SetBounds(0, 0, 80, 30);
        E_A = NewEdit(QStringLiteral("E_A"), 50);
        E_B = NewEdit(QStringLiteral("E_B"), 80);
        E_C = NewEdit(QStringLiteral("E_C"), 110);
        B_Ok = new TButton(this, this);
        B_Ok->SetName(QStringLiteral("B_Ok"));
        B_Ok->SetCaption(QStringLiteral("OK"));
        B_Ok->SetBounds(10, 140, 75, 25);
        PopupMenu3 = new TPopupMenu(this);
        // The item goes through B_Sair->Click() instead of holding a handler of its own, so an
        // OnClick assigned to B_Sair long after construction is still the one that Esc runs.
        Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"),
                                [this](TObject *) { B_Sair->Click(); });
        SetPopupMenu(PopupMenu3);
    }
    // With a height of 22 and tops 30 apart, neighbouring edits keep a gap of 8: E_A ends at 72
    // and E_B starts at 80. Keep the step above 22 when adding another edit.
    TEdit *NewEdit(const QString &name, int top)
    {
        auto *e = new TEdit(this, this);
        e->SetName(name);
        e->SetBounds(10, top, 120, 22);
        return e;
    }
    TPanel *Panel_ToolBar;
    TSpeedButton *B_Sair;
    TEdit *E_A, *E_B, *E_C;
    TButton *B_Ok;
    TPopupMenu *PopupMenu3;
    TMenuItem *Sair1;
};

// Counts destructions, to prove each form goes exactly once.
int g_destroyed = 0;
// It inherits the constructors of TForm, so CreateForm builds it like any other form. The counter
// is shared by the whole process, which is why a test that reads it sets it to 0 first.
class TF_Counted : public TForm {
public:
    using TForm::TForm;
    ~TF_Counted() override { ++g_destroyed; }
};

} // namespace

// The form's handler takes the character by reference, and what it leaves there decides what the
// edit gets. For a typed "a", leaving it alone gives "a", toUpper gives "A", and 0 stops the key
// before the control's own OnKeyPress.
TEST(Forms, KeyPreviewSeesTheKeyBeforeTheControl)
{
    struct Case {
        const char *name;
        std::function<void(QChar &)> formHandler;
        QString expectedText;
        bool controlSeesKey;
    };
    const Case cases[] = {
        {"passed on", [](QChar &) {}, QStringLiteral("a"), true},
        {"set to 0 is consumed", [](QChar &k) { k = QChar(0); }, QString(), false},
        {"changed by the form", [](QChar &k) { k = k.toUpper(); }, QStringLiteral("A"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver driver;
        auto *form = CreateForm<TF_Sample>(Application);
        QStringList order;
        form->SetKeyPreview(true);
        // The handlers capture order, form and the case by reference. The form is freed at the end
        // of the same pass, while those locals still exist.
        form->OnKeyPress = [&](TObject *sender, QChar &key) {
            EXPECT_EQ(sender, form);
            order << QStringLiteral("form");
            c.formHandler(key);
        };
        form->E_A->OnKeyPress = [&](TObject *, QChar &) { order << QStringLiteral("control"); };
        form->Show();
        FormDriver::Type(form->E_A, QStringLiteral("a"));
        EXPECT_EQ(form->E_A->Text(), c.expectedText);
        EXPECT_EQ(order, c.controlSeesKey ? (QStringList{"form", "control"}) : (QStringList{"form"}));
        TComponent::Free(form);
    }
}

// KeyPreview is left unset here, so the form's OnKeyDown must stay silent although three
// characters are typed. The edit's own handler still drops one of them: "aXb" ends up as "ab".
TEST(Forms, KeyDownZeroIsConsumedAndWithoutPreviewTheFormSeesNothing)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    int formKeys = 0;
    form->OnKeyDown = [&](TObject *, TKey &, TShiftState) { ++formKeys; };
    form->E_A->OnKeyDown = [](TObject *, TKey &key, TShiftState shift) {
        // The shift state is compared for equality, not tested for one bit, so X with a further
        // modifier would pass. Setting the key to 0 also keeps the character out of the text, not
        // just the key-down event.
        if (key == 'X' && shift == ssShift)
            key = 0;
    };
    form->Show();
    FormDriver::Type(form->E_A, QStringLiteral("aXb"));
    EXPECT_EQ(form->E_A->Text(), QStringLiteral("ab"));
    EXPECT_EQ(formKeys, 0);
    TComponent::Free(form);
}

// The resulting order is C (0), A (1), B (2, no tab stop), OK (3). The steps below walk it
// forwards, past the end and backwards, so each expectation depends on where the previous one left
// the focus.
TEST(Forms, SelectNextAndTabFollowTheTabOrder)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    // Creation order is A, B, C, OK; the tab order puts C first.
    form->E_C->SetTabOrder(0);
    form->E_A->SetTabOrder(1);
    form->E_B->SetTabOrder(2);
    form->B_Ok->SetTabOrder(3);
    // B keeps its place in the order and can still take the focus; Tab merely passes over it. The
    // last step of the test relies on that.
    form->E_B->SetTabStop(false);
    form->Show();
    FormDriver::Focus(form->E_C);
    EXPECT_EQ(form->ActiveControl(), form->E_C);
    form->SelectNext(form->E_C);
    EXPECT_EQ(form->ActiveControl(), form->E_A);
    FormDriver::PressKey(form->E_A, Qt::Key_Tab);   // B is no tab stop
    EXPECT_EQ(form->ActiveControl(), form->B_Ok);
    FormDriver::PressKey(form->B_Ok, Qt::Key_Tab);  // wraps
    EXPECT_EQ(form->ActiveControl(), form->E_C);
    // Going backwards from C, the first in the order, wraps round to OK, the last.
    FormDriver::PressKey(form->E_C, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(form->ActiveControl(), form->B_Ok);
    // The search starts from the control passed in, not from the active one, which is B_Ok at this
    // point. From A going forward the next control is B, accepted because the last argument drops
    // the tab-stop condition.
    form->SelectNext(form->E_A, true, false);       // without the tab-stop check
    EXPECT_EQ(form->ActiveControl(), form->E_B);
    TComponent::Free(form);
}

TEST(Forms, MenuShortCutRunsTheButtonItMirrorsEvenWhenDisabled)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    int sair = 0;
    form->B_Sair->OnClick = [&](TObject *) { ++sair; };
    // Being disabled blocks the user's mouse but not a Click() made from code. Esc reaches the
    // button through Sair1 and Click(), so the handler runs once; the two later attempts must
    // leave the count at 1.
    form->B_Sair->SetEnabled(false);
    form->Show();
    FormDriver::Focus(form->E_A);
    FormDriver::PressKey(form->E_A, Qt::Key_Escape);
    EXPECT_EQ(sair, 1);
    // A user's click on the disabled button does nothing.
    FormDriver::Click(form->B_Sair);
    EXPECT_EQ(sair, 1);
    // A disabled menu item does not answer its short cut.
    form->Sair1->SetEnabled(false);
    FormDriver::PressKey(form->E_A, Qt::Key_Escape);
    EXPECT_EQ(sair, 1);
    TComponent::Free(form);
}

// OnClick holds a single handler, so an assignment replaces the earlier one. Were handlers added
// up like signal connections, the second click would record "first" again.
TEST(Forms, HandlersSwappedAtRunTimeRunTheNewOne)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    QStringList ran;
    form->B_Ok->OnClick = [&](TObject *) { ran << QStringLiteral("first"); };
    form->Show();
    FormDriver::Click(form->B_Ok);
    form->B_Ok->OnClick = [&](TObject *) { ran << QStringLiteral("second"); };
    FormDriver::Click(form->B_Ok);
    // The Esc item clicks whatever B_Sair holds at that moment.
    form->B_Sair->OnClick = [&](TObject *) { ran << QStringLiteral("sair"); };
    FormDriver::PressKey(form->B_Ok, Qt::Key_Escape);
    EXPECT_EQ(ran, (QStringList{"first", "second", "sair"}));
    TComponent::Free(form);
}

TEST(Dispatcher, ErrorsReachTheInstalledHandlerAndAbortIsSilent)
{
    struct Case {
        const char *name;
        std::function<void()> raise;
        QStringList expected;
    };
    // Abort and the handler that throws nothing both expect an empty list: an abort ends the
    // handler without any report. For a standard exception the reported text is what what()
    // returns.
    const Case cases[] = {
        {"platform error", [] { throw EDatabaseError(QStringLiteral("ORA-00001 chave duplicada")); },
         {"ORA-00001 chave duplicada"}},
        {"silent abort", [] { Abort(); }, {}},
        {"standard exception", [] { throw std::runtime_error("falhou"); }, {"falhou"}},
        {"no error", [] {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A driver per pass keeps the error lists apart, so Errors() holds what this case raised
        // and nothing from the case before.
        FormDriver driver;
        auto *form = CreateForm<TF_Sample>(Application);
        form->B_Ok->OnClick = [&](TObject *) { c.raise(); };
        form->Show();
        FormDriver::Click(form->B_Ok);
        EXPECT_EQ(driver.Errors(), c.expected);
        TComponent::Free(form);
    }
}

TEST(Dispatcher, WithoutAHandlerTheErrorIsShownInABox)
{
    FormDriver driver;
    // This has to come after the driver is built, since the errors would otherwise go to the
    // handler that fills driver.Errors() and no box would open.
    Application->OnException = nullptr;
    // The box adds a full stop to the exception's text: "Saldo insuficiente" is thrown below and
    // "Saldo insuficiente." is expected. The expectation is registered first because Dispatch does
    // not return until the box has been answered.
    driver.ExpectMessage(QStringLiteral("Saldo insuficiente."));
    ui::Dispatch([] { throw Exception(QStringLiteral("Saldo insuficiente")); });
    EXPECT_TRUE(driver.Done());
    // ASSERT instead of EXPECT, because the lines after it index element 0 and must not run on an
    // empty list.
    ASSERT_EQ(driver.MessagesSeen().size(), 1u);
    EXPECT_EQ(driver.MessagesSeen()[0].request.type, mtError);
    EXPECT_EQ(driver.MessagesSeen()[0].request.caption, Application->Title());
}

TEST(Dispatcher, TimerAndSignalHandlersDoNotCrashTheLoop)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    auto *timer = new TTimer(form);
    // An interval of 0 does not switch the timer off; it ticks as soon as the event loop gets to
    // it.
    timer->SetInterval(0);
    int ticks = 0;
    // The timer is disabled before the throw, as nothing after the throw would run. Left enabled,
    // it would tick again and report the error more than once.
    timer->OnTimer = [&](TObject *) {
        ++ticks;
        timer->SetEnabled(false);
        throw Exception(QStringLiteral("erro no timer"));
    };
    timer->SetEnabled(true);
    form->E_A->OnChange = [](TObject *) { throw Exception(QStringLiteral("erro no sinal")); };
    // The change handler runs inside SetText, before the event loop is pumped, so its error comes
    // first in the list even though the timer was enabled earlier.
    form->E_A->SetText(QStringLiteral("x"));   // textChanged fires the handler
    // The number of rounds is bounded, so a timer that never ticks shows up as ticks == 0 below.
    // The loop stops at the first tick.
    for (int i = 0; i < 20 && ticks == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(driver.Errors(), (QStringList{"erro no sinal", "erro no timer"}));
    TComponent::Free(form);
}

TEST(Dispatcher, ErrorsRaisedWhilePaintingAreQueued)
{
    FormDriver driver;
    {
        // While this scope lives, a dispatched error is put in a queue instead of being reported,
        // as a message box opened in the middle of a paint would start a nested event loop there.
        // Both Dispatch and DispatchPainting feed the same queue, hence the count of 2.
        ui::PaintScope painting;
        ui::Dispatch([] { throw Exception(QStringLiteral("erro ao pintar")); });
        ui::DispatchPainting([] { throw Exception(QStringLiteral("erro no modelo")); });
        EXPECT_TRUE(driver.Errors().isEmpty());
        EXPECT_EQ(ui::QueuedErrorCount(), 2);
    }
    // The inner block has ended by now, so painting is over and the event loop can deliver the
    // queued errors, in the order they were raised.
    FormDriver::FlushEvents();
    EXPECT_EQ(driver.Errors(), (QStringList{"erro ao pintar", "erro no modelo"}));
    EXPECT_EQ(ui::QueuedErrorCount(), 0);
}

TEST(Modal, AFormOpenedFromAHandlerIsDrivenToAResult)
{
    FormDriver driver;
    auto *main = CreateForm<TF_Sample>(Application);
    int result = mrNone;
    QString typed;
    QStringList events;
    main->B_Ok->OnClick = [&](TObject *) {
        auto *child = CreateForm<TF_Sample>(main);
        child->SetCaption(QStringLiteral("Detalhe"));
        // With a modal result set, a click on the button is enough to end ShowModal with mrOk; the
        // child's B_Ok needs no OnClick.
        child->B_Ok->SetModalResult(mrOk);
        child->OnShow = [&](TObject *) { events << QStringLiteral("show"); };
        child->OnCloseQuery = [&](TObject *, bool &can) { events << QStringLiteral("query"); can = true; };
        // The action arrives preset to caHide, and the handler leaves it so. The child is
        // therefore hidden but alive after ShowModal, which is what lets its text be read before
        // it is freed by hand.
        child->OnClose = [&](TObject *, TCloseAction &action) {
            events << QStringLiteral("close");
            EXPECT_EQ(action, caHide);
        };
        result = child->ShowModal();
        typed = child->E_A->Text();
        EXPECT_FALSE(child->isVisible());
        TComponent::Free(child);
    };
    // This must be registered before the click that opens the child. ShowModal blocks inside that
    // click, so the test body gets no chance to act until the child has closed; the driver runs
    // this function in the meantime.
    driver.ExpectModal(QStringLiteral("Detalhe"), [](TForm *form) {
        auto *f = static_cast<TF_Sample *>(form);
        FormDriver::Type(f->E_A, QStringLiteral("123"));
        FormDriver::Click(f->B_Ok);
    });
    main->Show();
    FormDriver::Click(main->B_Ok);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(typed, QStringLiteral("123"));
    EXPECT_EQ(events, (QStringList{"show", "query", "close"}));
    EXPECT_TRUE(driver.Done());
    TComponent::Free(main);
}

TEST(Modal, CloseQueryRefusalKeepsTheFormOpenUntilTheNextClose)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    int queries = 0;
    bool openAfterRefusal = false;
    // The counter rises before the comparison: the first query gives 1 > 1, a refusal, and the
    // second 2 > 1, an acceptance.
    form->OnCloseQuery = [&](TObject *, bool &can) { can = ++queries > 1; };
    form->B_Sair->OnClick = [form](TObject *) { form->Close(); };
    driver.ExpectModal(QStringLiteral("Amostra"), [&](TForm *f) {
        FormDriver::PressKey(form->E_A, Qt::Key_Escape);   // refused by OnCloseQuery
        // A refused close must also put the modal result back to mrNone. A leftover mrCancel would
        // end the modal loop although the form had said no.
        openAfterRefusal = f->isVisible() && f->ModalResult() == mrNone;
        FormDriver::Click(form->B_Sair);                    // accepted
    });
    // Both attempts go through Close(), Esc by way of Sair1 and B_Sair. Close() on a modal form
    // means mrCancel, so that is the result once the second query accepts.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(queries, 2);
    TComponent::Free(form);
}

namespace {
void ShowUnexpectedMessage()
{
    FormDriver driver;
    MessageDlg(QStringLiteral("Registro não encontrado"), mtWarning, mbOK);
}
// The driver closes a form nobody announced with mrCancel, so ShowModal returns instead of
// blocking the run. The check on that result has to pass: one more failure would upset the caller,
// which accepts exactly one.
void ShowUnexpectedModal()
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(nullptr);
    form->SetCaption(QStringLiteral("Tela inesperada"));
    EXPECT_EQ(form->ShowModal(), mrCancel);
    TComponent::Free(form);
}
// The form is announced, but its function does nothing, so it is still open when the shortened
// wait runs out. The driver then reports it and ends it with mrCancel.
void LeaveModalUnanswered()
{
    FormDriver driver;
    driver.SetModalWait(20);
    driver.ExpectModal(QStringLiteral("Tela esquecida"), [](TForm *) {});
    auto *form = CreateForm<TF_Sample>(nullptr);
    form->SetCaption(QStringLiteral("Tela esquecida"));
    EXPECT_EQ(form->ShowModal(), mrCancel);
    TComponent::Free(form);
}
void ExpectMessageThatNeverComes()
{
    // No dialog ever opens here, so the missing message can be noticed only when the driver is
    // destroyed on return. It must stay a local of this function for the failure to fall inside
    // the caller's EXPECT_NONFATAL_FAILURE.
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Confirma?"), mrYes);
}
} // namespace

// EXPECT_NONFATAL_FAILURE wants exactly one failure whose message contains the given text. A
// driver that reported the same dialog twice would fail here too.
TEST(Driver, FailuresCarryTheDialogsText)
{
    EXPECT_NONFATAL_FAILURE(ShowUnexpectedMessage(), "Registro não encontrado");
    EXPECT_NONFATAL_FAILURE(ShowUnexpectedModal(), "Tela inesperada");
    EXPECT_NONFATAL_FAILURE(LeaveModalUnanswered(), "Tela esquecida");
    EXPECT_NONFATAL_FAILURE(ExpectMessageThatNeverComes(), "Confirma?");
}

TEST(Dialogs, MessageBoxesCarryTheOriginalButtonsIconsAndResults)
{
    struct Case {
        const char *name;
        std::function<int()> show;
        int answer;
        TMsgDlgType type;
        std::vector<int> buttons;
        int defaultButton;
    };
    // Several answers differ from the default button, such as mrNo where mrYes is the default,
    // which shows that the result comes from the driver's answer. MB_DEFBUTTON2 picks the second
    // of {IDYES, IDNO}, so IDNO. ShowMessage returns nothing, so its lambda supplies mrOk itself.
    const Case cases[] = {
        {"confirmation yes/no", [] { return MessageDlg("Q", mtConfirmation, mbYesNo); }, mrNo,
         mtConfirmation, {mrYes, mrNo}, mrYes},
        {"yes/no/cancel with No default", [] { return MessageDlgDefault("Q", mtWarning, mbYesNoCancel, mbNo); },
         mrCancel, mtWarning, {mrYes, mrNo, mrCancel}, mrNo},
        {"error ok", [] { return MessageDlg("Q", mtError, mbOK); }, mrOk, mtError, {mrOk}, mrOk},
        {"MessageBox yes/no question, second default",
         [] { return Application->MessageBox("Q", "Título", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2); },
         IDNO, mtConfirmation, {IDYES, IDNO}, IDNO},
        {"MessageBox ok/cancel warning",
         [] { return Application->MessageBox("Q", "Título", MB_OKCANCEL | MB_ICONWARNING); }, IDOK, mtWarning,
         {IDOK, IDCANCEL}, IDOK},
        {"ShowMessage", [] { ShowMessage("Q"); return int(mrOk); }, mrOk, mtCustom, {mrOk}, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Q"), c.answer);
        EXPECT_EQ(c.show(), c.answer);
        ASSERT_EQ(driver.MessagesSeen().size(), 1u);
        const TMessageRequest &r = driver.MessagesSeen()[0].request;
        EXPECT_EQ(r.type, c.type);
        // The vectors are compared element by element, so the order of the buttons counts as well
        // as which ones there are.
        EXPECT_EQ(r.buttons, c.buttons);
        EXPECT_EQ(r.defaultButton, c.defaultButton);
    }
}

TEST(Dialogs, InputFileAndPrintDialogsAreAnsweredByTheDriver)
{
    FormDriver driver;
    driver.ExpectInput(QStringLiteral("Número:"), QStringLiteral("42"));
    // The false makes this a cancelled input. InputBox then returns the default it was given, "1",
    // where the first call returns the typed "42".
    driver.ExpectInput(QStringLiteral("Número:"), QString(), false);
    // Open and save dialogs draw on the same list of file expectations in order: the first goes to
    // the open dialog, the second to the save dialog.
    driver.ExpectFileDialog(QStringLiteral("/tmp/retorno.ret"));
    driver.ExpectFileDialog(QString());
    driver.ExpectPrintDialog(true);
    EXPECT_EQ(InputBox(QStringLiteral("Cheque"), QStringLiteral("Número:"), QStringLiteral("1")), QStringLiteral("42"));
    EXPECT_EQ(InputBox(QStringLiteral("Cheque"), QStringLiteral("Número:"), QStringLiteral("1")), QStringLiteral("1"));
    TOpenDialog open(nullptr);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, QStringLiteral("/tmp/retorno.ret"));
    TSaveDialog save(nullptr);
    EXPECT_FALSE(save.Execute());
    TPrintDialog print(nullptr);
    EXPECT_TRUE(print.Execute());
    EXPECT_TRUE(driver.Done());
}

TEST(Dialogs, CursorGuardRestoresOnEveryWayOut)
{
    EXPECT_EQ(Screen->Cursor(), crDefault);
    try {
        // Without an argument the guard sets crHourGlass. Each guard puts back the cursor it
        // found, so the inner one returns to crHourGlass and not to crDefault, and the throw below
        // undoes the outer one as the stack unwinds.
        TCursorGuard wait;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        {
            TCursorGuard inner(crSQLWait);
            EXPECT_EQ(Screen->Cursor(), crSQLWait);
        }
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        throw Exception(QStringLiteral("falha"));
    } catch (const Exception &) {
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // Qt keeps override cursors on a stack for the whole application. A null pointer here means
    // none was left behind, which the value of Screen->Cursor() alone would not show.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Dialogs, ClipboardKeepsText)
{
    Clipboard()->SetAsText(QStringLiteral("34191.79001 01043.510047"));
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("34191.79001 01043.510047"));
}

TEST(Lifetime, OwnerFreesWhatItOwnsExactlyOnce)
{
    g_destroyed = 0;
    auto *owner = CreateForm<TF_Counted>(Application);
    auto *a = CreateForm<TF_Counted>(owner);
    // A QPointer, because this form is destroyed through its owner and the test then has to see
    // that it is gone. It becomes null by itself when the object dies.
    QPointer<TF_Counted> b = CreateForm<TF_Counted>(owner);
    EXPECT_EQ(owner->ComponentCount(), 2);
    TComponent::Free(a);   // freed before its owner: leaves the owner's list
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(owner->ComponentCount(), 1);
    TComponent::Free(owner);
    // One for a, freed earlier, plus the owner and b, makes 3. A second destruction of a through
    // the owner's list would show as 4.
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_TRUE(b.isNull());
    // An owned form is still a top-level window.
    auto *top = CreateForm<TF_Counted>(Application);
    auto *owned = CreateForm<TF_Counted>(top);
    EXPECT_TRUE(owned->isWindow());
    // Ownership runs through the component list and not through Qt's parent, so the owned form
    // stays a window of its own and is still destroyed with its owner. The counter is not reset,
    // so these two bring it from 3 to 5.
    EXPECT_EQ(owned->parentWidget(), nullptr);
    TComponent::Free(top);
    EXPECT_EQ(g_destroyed, 5);
}

TEST(Lifetime, UnitVariableIsSetBeforeOnCreateRuns)
{
    // Static because a member function of a local class, and the lambda inside it, cannot use an
    // automatic variable of the enclosing function.
    static QPointer<TF_Sample> F_Sample;
    struct TF_Creating : TF_Sample {
        explicit TF_Creating(TComponent *owner) : TF_Sample(owner)
        {
            // The handler is attached in the derived constructor, so it can run only if CreateForm
            // fires OnCreate after construction. By then the variable passed to CreateForm must
            // already point to this form.
            OnCreate = [this](TObject *) { seenInCreate = (F_Sample.data() == this); };
        }
        bool seenInCreate = false;
    };
    auto *form = CreateForm<TF_Creating>(Application, F_Sample);
    EXPECT_TRUE(form->seenInCreate);
    TComponent::Free(form);
    EXPECT_TRUE(F_Sample.isNull());
}

TEST(Lifetime, ReleaseInsideItsOwnHandlerFreesAfterwards)
{
    FormDriver driver;
    g_destroyed = 0;
    int destroyHandler = 0;
    QPointer<TF_Counted> form = CreateForm<TF_Counted>(Application);
    auto *button = new TButton(form, form);
    form->OnDestroy = [&](TObject *) { ++destroyHandler; };
    bool aliveAfterRelease = false;
    button->OnClick = [&](TObject *) {
        // Release puts the destruction off to the event loop. Freeing at once would destroy the
        // button whose handler is still running, along with the form that the next lines use.
        form->Release();
        aliveAfterRelease = !form.isNull();
        form->SetCaption(QStringLiteral("ainda viva"));   // still usable here
    };
    form->Show();
    button->click();
    EXPECT_TRUE(aliveAfterRelease);
    FormDriver::FlushEvents();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(destroyHandler, 1);
}

TEST(Lifetime, CloseActionsHideFreeOrKeepTheForm)
{
    struct Case {
        const char *name;
        TCloseAction action;
        bool canClose;
        bool visibleAfter;
        bool aliveAfter;
    };
    const Case cases[] = {
        {"hide", caHide, true, false, true},
        {"free", caFree, true, false, false},
        {"none", caNone, true, true, true},
        {"refused", caHide, false, true, true},
    };
    // OnCloseQuery is asked first, and a refusal makes the action irrelevant: the "refused" case
    // asks for caHide and yet stays visible. After an accepted query, the action OnClose leaves
    // behind decides.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver driver;
        QPointer<TF_Sample> form = CreateForm<TF_Sample>(Application);
        form->OnCloseQuery = [&](TObject *, bool &can) { can = c.canClose; };
        form->OnClose = [&](TObject *, TCloseAction &action) { action = c.action; };
        form->Show();
        form->Close();
        // A freed form may go only once the event loop runs, so the events are flushed before the
        // pointer is read.
        FormDriver::FlushEvents();
        EXPECT_EQ(!form.isNull(), c.aliveAfter);
        if (form) {
            EXPECT_EQ(form->isVisible(), c.visibleAfter);
            TComponent::Free(form);
        }
    }
}

TEST(Focus, ClearingActiveControlRunsTheExitOfTheFocusedControl)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    QStringList events;
    form->E_A->OnEnter = [&](TObject *) { events << QStringLiteral("enter A"); };
    form->E_A->OnExit = [&](TObject *) { events << QStringLiteral("exit A"); };
    form->E_B->OnEnter = [&](TObject *) { events << QStringLiteral("enter B"); };
    form->Show();
    FormDriver::Focus(form->E_A);
    // A speed button takes no focus: the edit keeps it through the click.
    FormDriver::Click(form->B_Sair);
    EXPECT_EQ(form->ActiveControl(), form->E_A);
    // Clearing the active control runs the exit of A straight away. Focusing B afterwards must not
    // run it again, hence a single "exit A" in the list.
    form->SetActiveControl(nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    FormDriver::Focus(form->E_B);
    EXPECT_EQ(events, (QStringList{"enter A", "exit A", "enter B"}));
    EXPECT_EQ(Screen->ActiveForm(), form);
    TComponent::Free(form);
}

TEST(Focus, AnExitThatRaisesKeepsTheFocus)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    form->E_A->OnExit = [](TObject *) { throw Exception(QStringLiteral("Conta inválida")); };
    form->Show();
    FormDriver::Focus(form->E_A);
    // The exit of A raises, so the move to B is called off and A stays active. The error is
    // expected once: putting the focus back must not run the exit a second time.
    FormDriver::Focus(form->E_B);
    EXPECT_EQ(form->ActiveControl(), form->E_A);
    EXPECT_EQ(driver.Errors(), QStringList{"Conta inválida"});
    TComponent::Free(form);
}

// The original runs OnShow before the form is activated and focused, so the
// active control OnShow chooses is the one that gets the focus.
TEST(Forms, OnShowRunsBeforeTheFocusAndItsActiveControlWins)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    // A is chosen beforehand so that OnShow has something to override; the focus must end on C and
    // never show as placed on A during OnShow.
    form->SetActiveControl(form->E_A);
    QStringList events;
    form->OnShow = [&](TObject *) {
        events << QStringLiteral("show");
        if (form->focusWidget() == form->E_A->Widget())
            events << QStringLiteral("focus already placed");
        form->SetActiveControl(form->E_C);
    };
    form->OnActivate = [&](TObject *) { events << QStringLiteral("activate"); };
    form->E_C->OnEnter = [&](TObject *) { events << QStringLiteral("enter C"); };
    form->Show();
    FormDriver::FlushEvents();
    EXPECT_EQ(events.value(0), QStringLiteral("show"));
    EXPECT_FALSE(events.contains(QStringLiteral("focus already placed")));
    // indexOf gives -1 for a missing entry. If the form were never activated, the comparison would
    // be 0 < -1 and fail, so this line also proves that "activate" took place.
    EXPECT_LT(events.indexOf(QStringLiteral("show")), events.indexOf(QStringLiteral("activate")));
    EXPECT_EQ(events.count(QStringLiteral("enter C")), 1);
    EXPECT_EQ(form->ActiveControl(), form->E_C);
    EXPECT_TRUE(form->E_C->Focused());
    driver.ExpectNoErrors();
    TComponent::Free(form);
}

// Activating a window gives Qt's focus to its first control without the form
// knowing; a key pressed "in" that control is pressed as after the user's
// click: the control becomes the active one and enters first.
TEST(Forms, PressKeyFocusesAControlThatWasNeverFocused)
{
    FormDriver driver;
    auto *form = CreateForm<TF_Sample>(Application);
    QStringList events;
    form->E_A->OnEnter = [&](TObject *) { events << QStringLiteral("enter A"); };
    form->E_A->OnKeyPress = [&](TObject *, QChar &key) { events << QStringLiteral("press ") + key; };
    form->Show();
    // Lets the window's activation run its course first, so the key press meets the state in which
    // Qt may already have given its focus to E_A.
    FormDriver::FlushEvents();
    FormDriver::PressKey(form->E_A, Qt::Key_X);
    EXPECT_EQ(events, (QStringList{"enter A", "press x"}));
    EXPECT_EQ(form->ActiveControl(), form->E_A);
    EXPECT_EQ(form->E_A->Text(), QStringLiteral("x"));
    driver.ExpectNoErrors();
    TComponent::Free(form);
}

TEST(Forms, ACentredFormOpensMidScreenOnceAndADesignedOneWhereItWasPut)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint meio = screen->availableGeometry().center();

    auto *centrada = new TForm(Application);
    centrada->SetBounds(10, 20, 300, 200);
    centrada->SetPosition(poScreenCenter);
    centrada->Show();
    FormDriver::FlushEvents();
    // Give or take the window frame, which is only known once shown.
    EXPECT_LE((centrada->geometry().center() - meio).manhattanLength(), 8);
    EXPECT_EQ(centrada->size(), QSize(300, 200));
    // Moved by the user and shown again, it stays where it was put.
    centrada->Hide();
    // The position is still poScreenCenter at this second Show, so the check below proves that
    // centring is done on the first one alone.
    centrada->SetBounds(15, 25, 300, 200);
    centrada->Show();
    FormDriver::FlushEvents();
    EXPECT_EQ(centrada->geometry().topLeft(), QPoint(15, 25));

    auto *posta = new TForm(Application);
    posta->SetBounds(10, 20, 300, 200);
    posta->Show();
    FormDriver::FlushEvents();
    EXPECT_EQ(posta->geometry().topLeft(), QPoint(10, 20));
    TComponent::Free(centrada);
    TComponent::Free(posta);
}

TEST(Forms, BorderIconsDecideTheTitleBarButtons)
{
    struct Case {
        TBorderIcons icons;
        bool menuAndClose, minimize, maximize;
    } cases[] = {
        {biSystemMenu | biMinimize | biMaximize, true, true, true},
        {biSystemMenu | biMinimize, true, true, false},
        {biSystemMenu, true, false, false},
        // Without the system menu the other buttons go too.
        {biMinimize | biMaximize, false, false, false},
        {0, false, false, false},
    };
    for (const Case &c : cases) {
        // A form on the stack needs a null owner; an owner would try to free an object that leaves
        // scope by itself.
        TForm form(nullptr);
        form.SetBorderIcons(c.icons);
        const Qt::WindowFlags flags = form.windowFlags();
        SCOPED_TRACE(c.icons);
        // The property reads back as it was set, even where the window shows less: biMinimize |
        // biMaximize stays that value while both button hints are off.
        EXPECT_EQ(form.BorderIcons(), c.icons);
        EXPECT_TRUE(flags & Qt::Window);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), c.menuAndClose);
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.menuAndClose);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximize);
    }
}
