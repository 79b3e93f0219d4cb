#pragma once
// The test driver of the form layer: drives forms as a user would and answers
// every dialog synchronously, in the order the test expects them.
//
// Usage in a GoogleTest program (tests run with QT_QPA_PLATFORM=offscreen):
//
//     #include "platform/ui/TestDriver.h"
//     using korvatest::FormDriver;
//
//     TEST(Cancelamento, AsksBeforeCancelling) {
//         FormDriver driver;                                   // installs itself
//         driver.ExpectMessage("Confirma o cancelamento?", mrYes);
//         driver.ExpectModal("Detalhe", [&](TForm *form) {    // by caption, Name or class name
//             FormDriver::Type(form->findChild<TEdit *>("E_Valor"), "10,00");
//             FormDriver::Click(form->findChild<TButton *>("B_Ok"));  // sets ModalResult
//         });
//         FormDriver::Click(F->b_CancelamentoIntegral);          // runs through the dispatcher
//         EXPECT_TRUE(driver.Done());                          // every expectation met
//     }                                                        // ~FormDriver: unmet ones fail
//
// - A message box (MessageDlg, ShowMessage, Application->MessageBox) must match
//   the next expected text exactly (ExpectMessageContaining for a part); any
//   other box fails the test with its text and answers its escape button.
// - ShowModal calls the driver: the next ExpectModal whose key matches the
//   form runs with the form shown (it sets controls, clicks, closes). A modal
//   form nobody expected, or still open after the handler and a bounded wait,
//   fails the test with its caption and is cancelled: a test never hangs.
// - InputBox/InputQuery, file dialogs (TOpenDialog/TSaveDialog) and print
//   dialogs take the next ExpectInput / ExpectFileDialog / ExpectPrintDialog.
// - Errors that reach the application exception handler are collected in
//   Errors(): a test states them with ExpectNoErrors() or checks the texts. A
//   test of the error form installs its handler after creating the driver.
// - Type, PressKey, Click and ClickAt activate the control's window first, so
//   focus, KeyPreview and menu short cuts behave offscreen as on screen. A
//   grid is clicked through its table (TGridEngine::Table()): ClickAt on
//   table->viewport() at table->visualRect(index) (Ctrl for marking rows,
//   doubleClick for a double click), or on the header's viewport for a title.
//   After each action the driver lets a modal form close as its loop would.
// - Grab writes a form (or any control) to a PNG file.

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace korvatest {

class FormDriver : public DialogHooks {
public:
    struct Seen {
        TMessageRequest request;
        int answer;
    };

    FormDriver()
    {
        m_previous = CurrentDialogHooks();
        InstallDialogHooks(this);
        m_savedHandler = Application->OnException;
        Application->OnException = [this](TObject *, const Exception &e) {
            m_errors << e.Message();
        };
    }

    ~FormDriver() override
    {
        FlushEvents();
        Application->OnException = m_savedHandler;
        InstallDialogHooks(m_previous);
        for (const auto &m : m_messages)
            ADD_FAILURE() << "expected message box never appeared: " << m.text.toStdString();
        for (const auto &m : m_modals)
            ADD_FAILURE() << "expected modal form never appeared: " << m.key.toStdString();
        for (const auto &i : m_inputs)
            ADD_FAILURE() << "expected input box never appeared: " << i.prompt.toStdString();
        if (!m_files.empty())
            ADD_FAILURE() << "expected file dialog never appeared";
        if (!m_prints.empty())
            ADD_FAILURE() << "expected print dialog never appeared";
    }

    FormDriver(const FormDriver &) = delete;
    FormDriver &operator=(const FormDriver &) = delete;

    // ------------------------------------------------------- expectations
    void ExpectMessage(const QString &text, int answer = mrOk)
    {
        m_messages.push_back({text, answer, false});
    }
    void ExpectMessageContaining(const QString &part, int answer = mrOk)
    {
        m_messages.push_back({part, answer, true});
    }
    // key: the form's caption, Name or class name.
    void ExpectModal(const QString &key, std::function<void(TForm *)> handler)
    {
        m_modals.push_back({key, std::move(handler)});
    }
    void ExpectInput(const QString &prompt, const QString &value, bool ok = true)
    {
        m_inputs.push_back({prompt, value, ok});
    }
    // An empty file name cancels the dialog.
    void ExpectFileDialog(const QString &fileName) { m_files.push_back(fileName); }
    void ExpectPrintDialog(bool ok) { m_prints.push_back(ok); }
    void SetModalWait(int ms) { m_modalWaitMs = ms; }

    bool Done() const
    {
        return m_messages.empty() && m_modals.empty() && m_inputs.empty() && m_files.empty() && m_prints.empty();
    }
    const std::vector<Seen> &MessagesSeen() const { return m_seen; }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto &s : m_seen)
            texts << s.request.text;
        return texts;
    }
    const QStringList &Errors() const { return m_errors; }
    void ClearErrors() { m_errors.clear(); }
    void ExpectNoErrors() const { EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QStringLiteral(" | ")).toStdString(); }
    QStringList UnexpectedDialogs() const { return m_unexpected; }

    // ------------------------------------------------------------ actions
    static void FlushEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // After each action, as the modal loop would after each message.
    static void AfterAction(QPointer<QWidget> window)
    {
        FlushEvents();
        if (auto *form = dynamic_cast<TForm *>(window.data()))
            form->CheckModalClose();
    }

    static void Activate(QWidget *widget)
    {
        if (!widget)
            return;
        QWidget *window = widget->window();
        if (!window->isVisible())
            window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        FlushEvents();
    }

    static void Focus(TWinControl *control)
    {
        ASSERT_NE(control, nullptr);
        Activate(control->Widget());
        control->SetFocus();
        FlushEvents();
    }

    // Presses a key in a control (focusing it first) or, given a form, in
    // whatever has the focus inside it.
    static void PressKey(TControl *target, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         const QString &text = QString())
    {
        ASSERT_NE(target, nullptr);
        Activate(target->Widget());
        // A control given as target gets the focus first, as the user's click
        // would: also when the window's activation alone put Qt's focus in it,
        // which leaves the form's active control unset and its OnEnter unrun.
        // A form sends the key to whatever has the focus in it.
        if (auto *control = dynamic_cast<TWinControl *>(target); control && !dynamic_cast<TForm *>(target) &&
                                                                  control->CanFocus()) {
            TForm *form = control->ParentForm();
            if (!control->Focused() || (form && form->ActiveControl() != control))
                Focus(control);
        }
        QWidget *receiver = QApplication::focusWidget();
        if (!receiver || receiver->window() != target->Widget()->window())
            receiver = target->Widget();
        QString t = text;
        if (t.isEmpty()) {
            if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) t = QStringLiteral("\r");
            else if (qtKey == Qt::Key_Escape) t = QString(QChar(27));
            else if (qtKey == Qt::Key_Tab) t = QStringLiteral("\t");
            else if (qtKey == Qt::Key_Backspace) t = QString(QChar(8));
            else if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
                t = (modifiers & Qt::ShiftModifier) ? QString(QChar(qtKey)) : QString(QChar(qtKey)).toLower();
        }
        QPointer<QWidget> guard(receiver);
        QPointer<QWidget> window(receiver->window());
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, t);
        QApplication::sendEvent(receiver, &press);
        if (guard) {
            QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, t);
            QApplication::sendEvent(guard, &release);
        }
        AfterAction(window);
    }

    // Types text into a control as key presses, after focusing it. A
    // one-line edit has its text selected first (as entering it by Tab does),
    // so the typed text replaces it; a memo receives it at the cursor.
    static void Type(TWinControl *control, const QString &text)
    {
        ASSERT_NE(control, nullptr);
        Focus(control);
        if (auto *line = qobject_cast<QLineEdit *>(control->Widget()))
            line->selectAll();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control->Widget()))
            spin->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(control->Widget()); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        QPointer<QWidget> window(control->Widget()->window());
        for (QChar ch : text) {
            QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : control->Widget();
            const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
            QKeyEvent press(QEvent::KeyPress, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
            QApplication::sendEvent(receiver, &press);
            QKeyEvent release(QEvent::KeyRelease, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
            QApplication::sendEvent(receiver, &release);
        }
        AfterAction(window);
    }

    // A user's click: buttons through Qt (so a disabled one does nothing),
    // menu items through their Click.
    static void Click(TControl *control)
    {
        ASSERT_NE(control, nullptr);
        Activate(control->Widget());
        QPointer<QWidget> window(control->Widget()->window());
        if (auto *button = dynamic_cast<QAbstractButton *>(control->Widget())) {
            if (button->isEnabled() && button->focusPolicy() != Qt::NoFocus)
                button->setFocus(Qt::MouseFocusReason);
            button->click();
        } else {
            QWidget *w = control->Widget();
            const QPoint center = w->rect().center();
            const QPointF global = w->mapToGlobal(QPointF(center));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(center), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(center), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &release);
        }
        AfterAction(window);
    }
    // A mouse click at a point of any widget (a grid's cell or title):
    // press and release, with keyboard modifiers such as Ctrl.
    static void ClickAt(QWidget *widget, const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        bool doubleClick = false)
    {
        ASSERT_NE(widget, nullptr);
        Activate(widget);
        QPointer<QWidget> window(widget->window());
        const QPointF global = widget->mapToGlobal(QPointF(pos));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(widget, &release);
        if (doubleClick) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, modifiers);
            QApplication::sendEvent(widget, &dbl);
            QMouseEvent release2(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton, modifiers);
            QApplication::sendEvent(widget, &release2);
        }
        AfterAction(window);
    }

    static void Click(TMenuItem *item)
    {
        ASSERT_NE(item, nullptr);
        ui::Dispatch([item] { item->Click(); }, item);
        FlushEvents();
    }

    static bool Grab(TControl *control, const QString &pngPath)
    {
        if (!control)
            return false;
        QWidget *w = control->Widget();
        if (!w->isVisible())
            w->show();
        FlushEvents();
        return w->grab().save(pngPath, "PNG");
    }

    // ---------------------------------------------------------- the hooks
    int Message(const TMessageRequest &request) override
    {
        if (!m_messages.empty()) {
            const Expected e = m_messages.front();
            const bool match = e.contains ? request.text.contains(e.text) : request.text == e.text;
            if (match) {
                m_messages.pop_front();
                m_seen.push_back({request, e.answer});
                return e.answer;
            }
        }
        m_unexpected << request.text;
        ADD_FAILURE() << "unexpected message box: \"" << request.text.toStdString() << "\""
                      << (m_messages.empty() ? std::string() : " (expected \"" + m_messages.front().text.toStdString() + "\")");
        const int answer = request.EscapeResult();
        m_seen.push_back({request, answer});
        return answer;
    }

    bool Input(const QString &caption, const QString &prompt, QString &value) override
    {
        if (!m_inputs.empty() && m_inputs.front().prompt == prompt) {
            const ExpectedInput e = m_inputs.front();
            m_inputs.pop_front();
            if (e.ok)
                value = e.value;
            return e.ok;
        }
        m_unexpected << prompt;
        ADD_FAILURE() << "unexpected input box: " << caption.toStdString() << " / " << prompt.toStdString();
        return false;
    }

    void ModalShown(TForm *form) override
    {
        for (auto it = m_modals.begin(); it != m_modals.end(); ++it) {
            if (form->Caption() == it->key || form->Name() == it->key || form->ClassName() == it->key) {
                auto handler = std::move(it->handler);
                m_modals.erase(it);
                Activate(form);
                if (handler) {
                    try {
                        handler(form);
                    } catch (const std::exception &e) {
                        // An error in the test's own handler must not leave
                        // the form modal: it fails the test and cancels.
                        ADD_FAILURE() << "modal handler of \"" << form->Caption().toStdString()
                                      << "\" raised: " << e.what();
                        form->SetModalResult(mrCancel);
                    }
                }
                return;
            }
        }
        m_unexpected << form->Caption();
        ADD_FAILURE() << "unexpected modal form: \"" << form->Caption().toStdString() << "\"";
        form->SetModalResult(mrCancel);
    }

    void ModalUnanswered(TForm *form) override
    {
        m_unexpected << form->Caption();
        ADD_FAILURE() << "modal form left open: \"" << form->Caption().toStdString() << "\"";
    }

    int ModalWaitMs() const override { return m_modalWaitMs; }

    bool FileDialog(TOpenDialog &dialog) override
    {
        if (m_files.empty()) {
            m_unexpected << dialog.Title;
            ADD_FAILURE() << "unexpected file dialog: " << dialog.Title.toStdString();
            return false;
        }
        const QString name = m_files.front();
        m_files.pop_front();
        if (name.isEmpty())
            return false;
        dialog.FileName = name;
        dialog.Files = {name};
        return true;
    }

    bool PrintDialog(TPrintDialog &) override
    {
        if (m_prints.empty()) {
            m_unexpected << QStringLiteral("print dialog");
            ADD_FAILURE() << "unexpected print dialog";
            return false;
        }
        const bool ok = m_prints.front();
        m_prints.pop_front();
        return ok;
    }

private:
    struct Expected {
        QString text;
        int answer;
        bool contains;
    };
    struct ExpectedModal {
        QString key;
        std::function<void(TForm *)> handler;
    };
    struct ExpectedInput {
        QString prompt;
        QString value;
        bool ok;
    };
    DialogHooks *m_previous = nullptr;
    TExceptionEvent m_savedHandler;
    std::deque<Expected> m_messages;
    std::deque<ExpectedModal> m_modals;
    std::deque<ExpectedInput> m_inputs;
    std::deque<QString> m_files;
    std::deque<bool> m_prints;
    std::vector<Seen> m_seen;
    QStringList m_errors;
    QStringList m_unexpected;
    int m_modalWaitMs = 500;
};

} // namespace korvatest
