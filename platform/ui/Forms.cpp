/*
 * Carries forms through their life: creation, showing, focus moves, closing, modal waits and
 * release, with the application and screen objects they report to. Event handlers mostly run
 * through ui::Dispatch, whose result tells the caller whether an error occurred; CloseQuery and
 * DoClose call theirs directly, so an error there reaches whoever asked. ShowModal,
 * SetModalResult, CloseModal and CheckModalClose share m_modalResult, where mrNone means "still
 * open". Focus changes go through FocusControl, which keeps m_activeControl in step with the exit
 * and enter routines. Screen holds the list of existing forms, which the form constructor and
 * destructor maintain.
 */
#include "platform/ui/Forms.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

// Both objects are built during static initialisation, before main. The form constructor and
// destructor use Screen unchecked, so it has to exist before the first form and outlive the last.
TApplication *Application = new TApplication;
TScreen *Screen = new TScreen;

// -------------------------------------------------------------------- TForm

TForm::TForm(TComponent *AOwner) : QWidget(nullptr, Qt::Window), TWinControl(AOwner, this)
{
    // Closing the window must not delete the object: handlers and ShowModal still use it
    // afterwards. Deletion goes through Release or the owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
    resize(640, 480);
    Screen->NoteFormCreated(this);
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    m_borderIcons = icons;
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const bool menu = icons & biSystemMenu;
    // The three buttons depend on the system menu: biMinimize without biSystemMenu gives no button
    // at all.
    flags.setFlag(Qt::WindowSystemMenuHint, menu);
    flags.setFlag(Qt::WindowCloseButtonHint, menu);
    flags.setFlag(Qt::WindowMinimizeButtonHint, menu && (icons & biMinimize));
    flags.setFlag(Qt::WindowMaximizeButtonHint, menu && (icons & biMaximize));
    // Qt hides a widget when its window flags are set, so the visibility is read first and
    // restored after.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown)
        show();
}

TForm::~TForm()
{
    if (!m_destroyRan)
        BeforeDestruction();
    // Owned components go while the form is still whole, before the Qt
    // part tears down the widgets they stand in.
    DestroyComponents();
    m_activeControl = nullptr;
    Screen->NoteFormDestroyed(this);
}

void TForm::BeforeDestruction()
{
    if (m_destroyRan)
        return;
    // Set before the handler runs, so OnDestroy runs once even if the handler leads back here or
    // the destructor follows an earlier call.
    m_destroyRan = true;
    if (OnDestroy)
        ui::Dispatch([this] { OnDestroy(this); }, this);
}

void TForm::AfterConstruction()
{
    if (m_created)
        return;
    m_created = true;
    if (OnCreate)
        ui::Dispatch([this] { OnCreate(this); }, this);
}

QString TForm::Caption() const { return windowTitle(); }
void TForm::SetCaption(const QString &caption) { setWindowTitle(caption); }

void TForm::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void TForm::ApplyColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(Color()));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TForm::Show()
{
    TControl::SetVisible(true);
    if (!HeadlessPlatform())
        raise();
    activateWindow();
    // Offscreen and some window managers never report the activation of a
    // new window: the form counts as active once shown.
    if (!isActiveWindow())
        QApplication::setActiveWindow(this);
}

void TForm::Hide()
{
    TControl::SetVisible(false);
}

void TForm::showEvent(QShowEvent *event)
{
    // Centres on the first show by code only, so a form the user has moved stays put when shown
    // again. With an available area of 1920x1040 at the origin and a 640x480 form, the centres
    // (959,519) and (319,239) give position (640,280).
    if (m_position == poScreenCenter && !m_positioned && !event->spontaneous()) {
        m_positioned = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as a restore after minimising; OnShow
    // belongs only to shows made by the program.
    if (event->spontaneous())
        return;
    // OnShow first: the active control it chooses is the one that gets the
    // focus when the form is activated.
    QPointer<TForm> self(this);
    if (OnShow)
        ui::Dispatch([this] { OnShow(this); }, this);
    // OnShow may have destroyed the form, so self is tested before any member is read.
    if (self && m_activeControl && m_activeControl->CanFocus())
        m_activeControl->Widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && OnHide)
        ui::Dispatch([this] { OnHide(this); }, this);
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || Destroying())
        return;
    if (isActiveWindow()) {
        Screen->NoteActivated(this);
        if (OnActivate)
            ui::Dispatch([this] { OnActivate(this); }, this);
    } else if (OnDeactivate) {
        ui::Dispatch([this] { OnDeactivate(this); }, this);
    }
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The window's own close box: the original's Close, which decides by
    // itself whether and how the window goes.
    event->ignore();
    ui::Dispatch([this] { Close(); }, this);
}

// Returning true even when nothing could take the focus keeps Qt from applying its own tab chain
// in place of TabOrder.
bool TForm::focusNextPrevChild(bool next)
{
    SelectNext(m_activeControl, next, true);
    return true;
}

bool TForm::CanFocus() const
{
    return isVisible() && isEnabled();
}

// Ends the wait if ShowModal is in its loop. With no loop running the result is only stored, and
// ShowModal or CheckModalClose acts on it later.
void TForm::SetModalResult(TModalResult result)
{
    m_modalResult = result;
    if (m_modalLoop && result != mrNone)
        m_modalLoop->quit();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction &action)
{
    if (OnClose)
        OnClose(this, action);
}

void TForm::Close()
{
    // A modal form only records mrCancel here; CloseModal asks CloseQuery and OnClose later, so
    // they are not asked twice.
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caNone:
        break;
    case caHide:
        Hide();
        break;
    case caMinimize:
        showMinimized();
        break;
    case caFree:
        Release();
        break;
    }
}

// Asks the form whether the pending modal result may stand. The action starts as caNone, so a
// refusal by CloseQuery and an error in a handler both end the same way: the result goes back to
// mrNone, which tells ShowModal to keep waiting.
void TForm::CloseModal()
{
    TCloseAction action = caNone;
    const bool ok = ui::Dispatch([&] {
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
    }, this);
    if (!ok)
        action = caNone;
    if (action == caNone)
        m_modalResult = mrNone;
    else if (action == caFree)
        Release();
}

TModalResult TForm::ShowModal()
{
    if (m_modal || isVisible())
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    QPointer<TForm> self(this);
    // Reset before Show, because OnShow may already set a result; the loop below then skips the
    // wait and goes straight to closing.
    m_modalResult = mrNone;
    m_modalClosed = false;
    m_modal = true;
    setWindowModality(Qt::ApplicationModal);
    Show();

    DialogHooks *hooks = CurrentDialogHooks();
    // Where no one can answer (a test or an offscreen run), the wait for an
    // answer is bounded: an unanswered modal form fails, it never hangs.
    const bool bounded = hooks || HeadlessPlatform();
    if (hooks)
        hooks->ModalShown(this);

    bool unanswered = false;
    // Each round waits for a result and then offers it to CloseModal. A refusal clears the result,
    // so the next round waits again.
    while (self) {
        if (m_modalResult == mrNone) {
            QEventLoop loop;
            m_modalLoop = &loop;
            if (bounded)
                QTimer::singleShot(hooks ? hooks->ModalWaitMs() : 1000, &loop, &QEventLoop::quit);
            loop.exec();
            // Handlers run inside the loop may have destroyed the form; from then on no member may
            // be touched.
            if (!self)
                break;
            m_modalLoop = nullptr;
            if (m_modalResult == mrNone) {
                if (!bounded)
                    continue;
                unanswered = true;
                break;
            }
        }
        // CheckModalClose has already had this close accepted, so the handlers are not asked a
        // second time.
        if (m_modalClosed)
            break;
        CloseModal();
        if (m_modalResult != mrNone)
            break;
    }
    if (!self)
        return mrCancel;
    m_modalLoop = nullptr;
    if (unanswered) {
        // The hooks may have been replaced during the wait, so the saved pointer is used only if
        // it is still the current one.
        if (hooks && hooks == CurrentDialogHooks())
            hooks->ModalUnanswered(this);
        else
            qWarning("korva: modal form \"%s\" was not answered", qPrintable(Caption()));
        m_modalResult = mrCancel;
    }
    // Copied before Hide, since OnHide can run code that changes the member.
    const TModalResult result = m_modalResult;
    m_modal = false;
    Hide();
    setWindowModality(Qt::NonModal);
    return result;
}

// Settles a result set while the form is modal but no wait is running, for example between Show
// and the loop. If the close is refused, the result is mrNone again and ShowModal goes on to wait.
void TForm::CheckModalClose()
{
    if (!m_modal || m_modalLoop || m_modalResult == mrNone || m_modalClosed)
        return;
    CloseModal();
    if (m_modalResult != mrNone)
        m_modalClosed = true;
}

// Deletion is queued because the caller is often one of the form's own handlers, still on the
// stack. The guarded pointer makes a second Release, or a deletion in between, harmless.
void TForm::Release()
{
    QPointer<TForm> self(this);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
        if (self)
            TComponent::Free(self.data());
    }, Qt::QueuedConnection);
}

bool TForm::FocusControl(TWinControl *control)
{
    if (control == m_activeControl)
        return true;
    TWinControl *previous = m_activeControl;
    // Changed before DoExit runs, so a nested call for the same control returns at once instead of
    // running the exit again.
    m_activeControl = control;
    if (previous) {
        const bool ok = ui::Dispatch([previous] { previous->DoExit(); }, previous);
        if (!ok) {
            // The exit refused (a check raised): the focus stays where it was.
            m_activeControl = previous;
            if (previous->CanFocus())
                previous->Widget()->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Unlike an error on exit, one in DoEnter does not undo the move.
    if (control)
        ui::Dispatch([control] { control->DoEnter(); }, control);
    return true;
}

void TForm::ForgetControl(TWinControl *control)
{
    if (m_activeControl == control)
        m_activeControl = nullptr;
}

void TForm::SetActiveControl(TWinControl *control)
{
    if (!control) {
        TWinControl *previous = m_activeControl;
        if (!previous)
            return;
        m_activeControl = nullptr;
        // The focus may sit in an inner widget, such as the line edit of an editable combo box,
        // hence the ancestor test.
        if (QWidget *f = QApplication::focusWidget(); f && (f == previous->Widget() || previous->Widget()->isAncestorOf(f)))
            f->clearFocus();
        // The routine that takes the focus away wants the write to have
        // happened (or its error) when this returns.
        previous->DoExit();
        return;
    }
    // A hidden form only remembers the control; showEvent gives it the focus later.
    if (!isVisible()) {
        m_activeControl = control;
        return;
    }
    control->SetFocus();
}

// Lists the focusable controls depth first, sorting each container's children by their own
// TabOrder. A panel with order 0 holding edits 0 and 1, beside a button with order 1, gives edit
// 0, edit 1, button. Equal orders keep the child order.
QList<TWinControl *> TForm::TabOrderList(bool checkTabStop) const
{
    QList<TWinControl *> list;
    std::function<void(const TWinControl *)> walk = [&](const TWinControl *container) {
        QList<TWinControl *> children;
        for (TControl *c : container->ChildControls())
            if (auto *wc = dynamic_cast<TWinControl *>(c))
                children.append(wc);
        std::stable_sort(children.begin(), children.end(),
                         [](TWinControl *a, TWinControl *b) { return a->TabOrder() < b->TabOrder(); });
        for (TWinControl *c : children) {
            // Skips the whole subtree, so nothing inside a hidden or disabled container is
            // reached.
            if (!c->Widget()->isVisible() || !c->Widget()->isEnabled())
                continue;
            if (c->CanFocus() && (!checkTabStop || c->TabStop()))
                list.append(c);
            walk(c);
        }
    };
    walk(this);
    return list;
}

void TForm::SelectNext(TWinControl *current, bool forward, bool checkTabStop)
{
    const QList<TWinControl *> list = TabOrderList(checkTabStop);
    if (list.isEmpty())
        return;
    if (!current)
        current = m_activeControl;
    const int n = int(list.size());
    int index = int(list.indexOf(current));
    if (index < 0) {
        // A control that is not a tab stop itself (a grid's inner part, a
        // container): continue from the first stop after it in widget order.
        index = forward ? n - 1 : 0;
    }
    // Wraps at both ends; the extra n is needed because % keeps the sign in C++. With n = 4, going
    // back from 0 gives (-1 + 4) % 4 = 3. A control not in the list starts at 3 going forward and
    // so lands on 0.
    TWinControl *next = list.at(((index + (forward ? 1 : -1)) % n + n) % n);
    next->SetFocus();
}

bool TForm::IsShortCut(TShortCut shortCut, TWinControl *from)
{
    if (!shortCut)
        return false;
    // Searches from the focused control outwards, so the innermost popup menu that knows the
    // shortcut decides. The form's own menu is tested before the walk stops at it; the last line
    // serves a chain that never meets the form.
    for (TControl *c = from; c; c = c->Parent()) {
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(shortCut))
            return true;
        if (c == this)
            return false;
    }
    return PopupMenu() && PopupMenu()->IsShortCut(shortCut);
}

// ------------------------------------------------------------- TApplication

TApplication::TApplication() : TComponent(nullptr)
{
    SetName(QStringLiteral("Application"));
}

TApplication::~TApplication() = default;

void TApplication::ShowException(const Exception &error)
{
    // The original's rule: a period is added unless the text already ends
    // in one (or in a character sorting before it, such as "!").
    QString text = error.Message().trimmed();
    // "Disk full" gets a period, and so does a text ending in "?", which sorts after it; one
    // ending in ")" does not.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    MessageBox(text, m_title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject *sender, const Exception &error)
{
    ui::HandleException(error, sender);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ------------------------------------------------------------------ TScreen

TForm *TScreen::ActiveForm() const
{
    if (auto *form = dynamic_cast<TForm *>(QApplication::activeWindow()))
        if (m_forms.contains(form))
            return form;
    // When Qt's active window is not one of our forms, the last activated form counts, as long as
    // it still exists and is visible.
    auto *form = dynamic_cast<TForm *>(m_activeForm.data());
    return form && m_forms.contains(form) && form->isVisible() ? form : nullptr;
}

TWinControl *TScreen::ActiveControl() const
{
    TForm *form = ActiveForm();
    return form ? form->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor)
        return;
    auto shape = [](TCursor c) {
        switch (c) {
        case crHourGlass: return Qt::WaitCursor;
        case crSQLWait: return Qt::BusyCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
        }
    };
    // Keeps at most one entry on Qt's override stack: leaving crDefault pushes it, a further
    // change replaces it, and returning to crDefault pops it. Without an application object the
    // cursor is only remembered.
    if (qApp) {
        if (m_cursor == crDefault)
            QApplication::setOverrideCursor(QCursor(shape(cursor)));
        else if (cursor == crDefault)
            QApplication::restoreOverrideCursor();
        else
            QApplication::changeOverrideCursor(QCursor(shape(cursor)));
    }
    m_cursor = cursor;
}

int TScreen::FormCount() const { return int(m_forms.size()); }
// An index out of range gives null.
TForm *TScreen::Forms(int index) const { return m_forms.value(index); }
void TScreen::NoteActivated(TForm *form) { m_activeForm = form; }
void TScreen::NoteFormCreated(TForm *form) { m_forms.append(form); }
void TScreen::NoteFormDestroyed(TForm *form) { m_forms.removeAll(form); }

// Restores the cursor found on entry rather than crDefault, so nested guards unwind correctly.
TCursorGuard::TCursorGuard(TCursor cursor) : m_saved(Screen->Cursor())
{
    Screen->SetCursor(cursor);
}

TCursorGuard::~TCursorGuard()
{
    Screen->SetCursor(m_saved);
}
