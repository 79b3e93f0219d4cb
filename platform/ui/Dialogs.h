#pragma once
// Message boxes, input boxes, file and print dialogs, the clipboard.
//
// These are the only places of the module that open Qt's standard dialogs.
// In test mode (a DialogHooks installed, see TestDriver.h) every dialog and
// every ShowModal calls the hooks synchronously instead, so a test answers
// them in order and an unexpected one fails the test with its text.

#include "platform/ui/Forms.h"

#include <QString>
#include <QStringList>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
    mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9, mbHelp = 1u << 10, mbClose = 1u << 11
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Windows message-box flags of Application->MessageBox.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a message and returns the modal result of the button pressed.
int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// The same with a default button (mbNo ...).
int MessageDlgDefault(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);
void ShowMessage(const QString &msg);
// Text typed, or the default when cancelled.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue);
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

// One message box as the user would see it; what the test driver receives.
struct TMessageRequest {
    enum Kind { MessageDlg, MessageBox, ShowMessage } kind = MessageDlg;
    QString text;
    QString caption;
    TMsgDlgType type = mtInformation;   // the icon
    std::vector<int> buttons;           // modal results of the buttons, in order
    int defaultButton = mrNone;
    // The result of Esc or closing the box.
    int EscapeResult() const;
};

class TOpenDialog : public TComponent {
    KORVA_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent *AOwner);
    QString FileName;
    QStringList Files;   // several files when AllowMultiSelect
    // "Texto|*.txt|Todos|*.*", as the original writes it.
    QString Filter;
    int FilterIndex = 1;
    QString InitialDir;
    QString DefaultExt;
    QString Title;
    bool AllowMultiSelect = false;
    bool OverwritePrompt = false;
    virtual bool Execute();
    virtual bool IsSave() const { return false; }
};

class TSaveDialog : public TOpenDialog {
    KORVA_CLASS(TSaveDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;
    bool IsSave() const override { return true; }
};

class TPrintDialog : public TComponent {
    KORVA_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent *AOwner);
    int Copies = 1;
    QString PrinterName;   // chosen printer; empty for the default
    bool Execute();
};

// The test driver's entry points. Installed by korvatest::FormDriver; with
// none installed the real dialogs run (on an offscreen platform, where no one
// could answer them, dialogs fail loudly and return their escape result).
class DialogHooks {
public:
    virtual ~DialogHooks() = default;
    virtual int Message(const TMessageRequest &request) = 0;
    // Returns false for cancel; value holds the default on entry.
    virtual bool Input(const QString &caption, const QString &prompt, QString &value) = 0;
    // Drives a form shown modally: sets controls, clicks, closes it.
    virtual void ModalShown(TForm *form) = 0;
    // The modal form is still open after the bounded wait.
    virtual void ModalUnanswered(TForm *form) = 0;
    virtual int ModalWaitMs() const { return 1000; }
    virtual bool FileDialog(TOpenDialog &dialog) = 0;
    virtual bool PrintDialog(TPrintDialog &dialog) = 0;
};
void InstallDialogHooks(DialogHooks *hooks);
DialogHooks *CurrentDialogHooks();
// True when no one can answer a real dialog (offscreen platform).
bool HeadlessPlatform();

class TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString &text);
    void Clear();
};
TClipboard *Clipboard();

// The captions of the standard message boxes.
QString MsgDlgCaption(TMsgDlgType type);
