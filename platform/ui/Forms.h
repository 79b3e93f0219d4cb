#pragma once
// Forms, the application object and the screen.
//
// TForm is a top-level Qt widget (not a QDialog: its Esc and Enter rules would
// clash with the module's own keyboard rules). ShowModal runs its own loop
// until ModalResult is set; Close asks OnCloseQuery and runs OnClose(Action);
// Release frees the form at the next message processing.
//
// Creating a form as the original does:
//     F_X = CreateForm<TF_X>(Application);           // or CreateForm(owner, F_X)
// constructs the form, stores it in the unit variable and only then runs
// OnCreate, so the creation handler already finds the form in its variable.
// Unit variables should be QPointer<TF_X>, which becomes null when the form
// is freed by its owner or by Release.
//
// Freeing: TComponent::Free(form), the owner, or Release (from inside the
// form's own handlers). OnDestroy runs before anything of the form is torn
// down; a plain delete still works but runs OnDestroy after the descendant's
// own members are gone.
//
// Handlers: each event is a std::function member the form binds in its
// constructor to a plain method of its own, which other code may also call:
//     E_Caixa->OnExit = [this](TObject *s) { E_CaixaExit(s); };
//     ...  E_CaixaExit(E_Caixa);   // run explicitly, errors go to the caller
// Reassigning the member at run time replaces the handler. What Qt delivers
// (clicks, keys, focus, timers, signals) runs through ui::Dispatch.

#include "platform/ui/Controls.h"
#include "platform/ui/Dispatch.h"

#include <QPointer>
#include <QWidget>

class QEventLoop;

// Modal results (also the answers of message boxes).
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
};
using TModalResult = int;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

// Where a form opens: where it was placed, or centred on the screen the first
// time it shows, at the size it was given.
enum TPosition { poDesigned, poScreenCenter };

// The buttons of a form's title bar. Without biSystemMenu the bar keeps only
// its title: no window menu and no close button.
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = int;

class TForm : public QWidget, public TWinControl {
    KORVA_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    // Runs OnCreate once; CreateForm calls it after storing the unit variable.
    void AfterConstruction();

    QString Caption() const override;
    void SetCaption(const QString &caption) override;
    void SetVisible(bool visible) override;

    TModalResult ShowModal();
    void Show();
    void Hide();
    void Close();
    bool CloseQuery();
    void Release();
    bool Modal() const { return m_modal; }
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result);
    // What the modal loop does after each message: with a result set, ask
    // OnCloseQuery and OnClose and end the modal run (or go on when refused).
    // The test driver calls it after each action it performs.
    void CheckModalClose();

    // The control that has (or last had) the focus inside the form. Setting
    // it to null takes the focus away: the control runs its exit (a
    // data-aware edit writes its text to its field).
    TWinControl *ActiveControl() const { return m_activeControl; }
    void SetActiveControl(TWinControl *control);
    // Focus bookkeeping: called when a control of this form gets the focus.
    // Returns false when the previous control's OnExit refused.
    bool FocusControl(TWinControl *control);
    void ForgetControl(TWinControl *control);

    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on) { m_keyPreview = on; }
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons);

    // Moves the focus to the next (or previous) control in tab order, from
    // current (the active control when null); wraps around.
    void SelectNext(TWinControl *current, bool forward = true, bool checkTabStop = true);
    QList<TWinControl *> TabOrderList(bool checkTabStop = true) const;
    // The short cut walk: pop-up menus from the focused control up to the
    // form. Returns true when a menu item ran.
    bool IsShortCut(TShortCut shortCut, TWinControl *from);

    bool CanFocus() const override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void BeforeDestruction() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void ApplyColor() override;

private:
    void CloseModal();
    void DoClose(TCloseAction &action);
    bool m_created = false;
    bool m_modal = false;
    bool m_keyPreview = false;
    TPosition m_position = poDesigned;
    TBorderIcons m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    bool m_positioned = false;
    bool m_destroyRan = false;
    bool m_modalClosed = false;
    TModalResult m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    QPointer<QWidget> m_activeWidget;
    TWinControl *m_activeControl = nullptr;
};

// Constructs a form, stores it in the unit variable, then runs OnCreate.
template <class T, class Var, class... Args>
T *CreateForm(TComponent *owner, Var &unitVariable, Args &&...args)
{
    T *form = new T(owner, std::forward<Args>(args)...);
    unitVariable = form;
    form->AfterConstruction();
    return form;
}
template <class T, class... Args>
T *CreateForm(TComponent *owner, Args &&...args)
{
    T *form = new T(owner, std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

using TExceptionEvent = std::function<void(TObject *Sender, const Exception &E)>;

enum TCursor { crDefault = 0, crArrow = -2, crHourGlass = -11, crSQLWait = -17, crHandPoint = -21 };

// The module's root owner. It is not Qt's QApplication (that belongs to the
// host): it owns the module's global forms and frees what it still owns
// when the module unloads (DestroyComponents).
class TApplication : public TComponent {
    KORVA_CLASS(TApplication, TComponent)
public:
    TApplication();
    ~TApplication() override;

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    // The application's exception handler (the error form's Translate).
    TExceptionEvent OnException;
    // The default error display, used when no handler is installed.
    void ShowException(const Exception &error);
    void HandleException(TObject *sender, const Exception &error);
    // Message box with Windows flags (MB_...), answers ID... (= mr...).
    int MessageBox(const QString &text, const QString &caption, unsigned flags = 0);
    // Runs pending events, including releases of forms.
    void ProcessMessages();

private:
    QString m_title = QStringLiteral("KORVA");
};
extern TApplication *Application;

class TScreen {
public:
    // The form whose window is active (or became active last and still lives).
    TForm *ActiveForm() const;
    TWinControl *ActiveControl() const;
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    int FormCount() const;
    TForm *Forms(int index) const;
    void NoteActivated(TForm *form);
    void NoteFormCreated(TForm *form);
    void NoteFormDestroyed(TForm *form);

private:
    TCursor m_cursor = crDefault;
    QPointer<QWidget> m_activeForm;
    QList<TForm *> m_forms;
};
extern TScreen *Screen;

// Sets the screen cursor for a scope and restores the previous one on every
// way out (return, exception).
class TCursorGuard {
public:
    explicit TCursorGuard(TCursor cursor = crHourGlass);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard &) = delete;
    TCursorGuard &operator=(const TCursorGuard &) = delete;

private:
    TCursor m_saved;
};
