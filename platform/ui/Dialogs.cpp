/*
 * Opens the message, input, file and print dialogs and wraps the clipboard. Every message function
 * first fills a TMessageRequest and passes it to Show, which returns the modal result of the
 * chosen button. The dialogs share one order: an installed hook answers first; a headless platform
 * or a missing application gets a line on stderr and the escape or cancel answer; only then does
 * Qt open a window. File and print dialogs read their fields before Qt's window opens and write
 * them back on acceptance, so a cancel there leaves them as they were.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>

namespace {

// Borrowed pointer, null when no hooks are installed. Nothing here deletes it, so the installer
// must keep the object alive until it installs another or nullptr.
DialogHooks *g_hooks = nullptr;

// One row of the table below, linking a request bit to its modal result and caption.
// MessageDlgDefault walks the rows in order, so row order decides button order, whatever the order
// of the bits.
struct ButtonInfo {
    TMsgDlgBtn button;
    int result;
    const char *caption;
};
// The original's button order and captions.
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, "&Yes"}, {mbNo, mrNo, "&No"}, {mbOK, mrOk, "OK"},
    {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "&Abort"}, {mbRetry, mrRetry, "&Retry"},
    {mbIgnore, mrIgnore, "&Ignore"}, {mbAll, mrAll, "&All"}, {mbNoToAll, mrNoToAll, "N&o to All"},
    {mbYesToAll, mrYesToAll, "Yes to &All"}, {mbClose, mrClose, "&Close"},
};

// Looks the caption up by result value. MessageBox puts ID constants such as IDYES in its button
// list, so those must stay numerically equal to the mr constants in the table; a value found in no
// row is captioned "OK".
const char *ResultCaption(int result)
{
    for (const auto &b : kButtons)
        if (b.result == result)
            return b.caption;
    return "OK";
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// The one place a real message box opens.
int Show(const TMessageRequest &request)
{
    // The hook is asked before the platform check, so a driver can answer on an offscreen platform
    // too.
    if (g_hooks)
        return g_hooks->Message(request);
    // exec() below would wait for a click that cannot come, so the box is replaced by its text on
    // stderr and the result that Esc would give.
    if (HeadlessPlatform() || !qApp) {
        std::fprintf(stderr, "korva: message box nobody can answer: %s\n", qPrintable(request.text));
        return request.EscapeResult();
    }
    QMessageBox box(IconOf(request.type), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // For buttons added with custom text the value returned by exec() does not identify a modal
    // result, so each button pointer is remembered with its result and matched against
    // clickedButton() afterwards.
    QList<QPair<QAbstractButton *, int>> map;
    for (int result : request.buttons) {
        // The captions carry "&" marks, which are stripped here: "N&o to All" is shown as "No to
        // All".
        QPushButton *b = box.addButton(QString::fromUtf8(ResultCaption(result)).remove(QLatin1Char('&')),
                                       QMessageBox::AcceptRole);
        map.append({b, result});
        if (result == request.defaultButton)
            box.setDefaultButton(b);
    }
    box.exec();
    for (const auto &pair : map)
        if (box.clickedButton() == pair.first)
            return pair.second;
    // Reached when the box ended without a click on one of the listed buttons.
    return request.EscapeResult();
}

} // namespace

// Tries Cancel, then No, then OK, and otherwise takes the last button. So Yes/No gives mrNo, a
// lone OK gives mrOk, and Abort/Retry/Ignore gives mrIgnore. An empty list gives mrCancel.
int TMessageRequest::EscapeResult() const
{
    for (int wanted : {int(mrCancel), int(mrNo), int(mrOk)})
        for (int b : buttons)
            if (b == wanted)
                return b;
    return buttons.empty() ? mrCancel : buttons.back();
}

QString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    default: return Application ? Application->Title() : QString();
    }
}

// Turns the bit set into an ordered list of results. mbYesNoCancel with mbNo as default becomes
// {mrYes, mrNo, mrCancel} with default mrNo. A default that is not among the requested buttons is
// ignored and the fallback rule below applies.
int MessageDlgDefault(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    TMessageRequest request;
    request.kind = TMessageRequest::MessageDlg;
    request.text = msg;
    request.caption = MsgDlgCaption(type);
    request.type = type;
    for (const auto &b : kButtons)
        if (buttons & b.button) {
            request.buttons.push_back(b.result);
            if (b.button == defaultButton)
                request.defaultButton = b.result;
        }
    // Bits without a table row, such as mbHelp, add no button. The list must not stay empty,
    // because the fallback below calls front() on it.
    if (request.buttons.empty())
        request.buttons.push_back(mrOk);
    // The test on mrNone inside the loop stops a later Yes from replacing an OK already found.
    // Abort/Retry/Ignore has neither, so Abort becomes the default.
    if (request.defaultButton == mrNone) {
        // The original's default: OK, else Yes, else the first button.
        for (int wanted : {int(mrOk), int(mrYes)})
            for (int b : request.buttons)
                if (b == wanted && request.defaultButton == mrNone)
                    request.defaultButton = b;
        if (request.defaultButton == mrNone)
            request.defaultButton = request.buttons.front();
    }
    return Show(request);
}

int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    // The value 0 matches no table row, so the default button comes from the fallback rule.
    return MessageDlgDefault(msg, type, buttons, TMsgDlgBtn(0));
}

void ShowMessage(const QString &msg)
{
    TMessageRequest request;
    request.kind = TMessageRequest::ShowMessage;
    request.text = msg;
    request.caption = Application ? Application->Title() : QString();
    request.type = mtCustom;
    request.buttons = {mrOk};
    request.defaultButton = mrOk;
    Show(request);
}

// Decodes Windows style flags by nibble. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: 0x20
// selects the question icon, 0x4 the buttons Yes and No, and 0x100 shifted right by 8 gives index
// 1, so No is the default.
int TApplication::MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    TMessageRequest request;
    request.kind = TMessageRequest::MessageBox;
    request.text = text;
    request.caption = caption;
    switch (flags & 0xF0) {
    case MB_ICONSTOP: request.type = mtError; break;
    case MB_ICONQUESTION: request.type = mtConfirmation; break;
    case MB_ICONWARNING: request.type = mtWarning; break;
    case MB_ICONINFORMATION: request.type = mtInformation; break;
    default: request.type = mtCustom; break;
    }
    switch (flags & 0x0F) {
    case MB_OKCANCEL: request.buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: request.buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: request.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: request.buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: request.buttons = {IDRETRY, IDCANCEL}; break;
    default: request.buttons = {IDOK}; break;
    }
    const size_t defaultIndex = (flags >> 8) & 0x3;
    // An index past the last button falls back to the first: MB_OK with MB_DEFBUTTON3 asks for
    // index 2 of a single button and gets index 0.
    request.defaultButton = request.buttons.at(defaultIndex < request.buttons.size() ? defaultIndex : 0);
    return Show(request);
}

// Returns true when the input is accepted, even if the text is empty. On Qt's path value is the
// initial text and is overwritten only on acceptance.
bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    if (g_hooks)
        return g_hooks->Input(caption, prompt, value);
    if (HeadlessPlatform() || !qApp) {
        std::fprintf(stderr, "korva: input box nobody can answer: %s\n", qPrintable(prompt));
        return false;
    }
    bool ok = false;
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    // Returns defaultValue on cancel rather than value, because a hook gets value by reference and
    // may have changed it before returning false.
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

void InstallDialogHooks(DialogHooks *hooks) { g_hooks = hooks; }
DialogHooks *CurrentDialogHooks() { return g_hooks; }

bool HeadlessPlatform()
{
    // The platform name is only meaningful once a QGuiApplication exists, which is why the dialogs
    // test qApp as well.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// -------------------------------------------------------------- file dialogs

TOpenDialog::TOpenDialog(TComponent *AOwner) : TComponent(AOwner) {}

namespace {
// "Texto|*.txt|Todos|*.*" -> "Texto (*.txt);;Todos (*.*)"
QString QtFilter(const QString &filter)
{
    // The parts are read in pairs of label and pattern, and a last label without a pattern is
    // dropped. Qt separates patterns with blanks, so "Fotos|*.png;*.jpg" becomes "Fotos (*.png
    // *.jpg)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts.at(i), QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return out.join(QStringLiteral(";;"));
}
} // namespace

bool TOpenDialog::Execute()
{
    if (g_hooks)
        return g_hooks->FileDialog(*this);
    if (HeadlessPlatform() || !qApp) {
        std::fprintf(stderr, "korva: file dialog nobody can answer: %s\n", qPrintable(Title));
        return false;
    }
    // A file name left from an earlier run or set by the caller wins over InitialDir, so the
    // dialog starts at that file.
    const QString dir = FileName.isEmpty() ? InitialDir : FileName;
    const QStringList filters = QtFilter(Filter).split(QStringLiteral(";;"));
    // FilterIndex counts from 1. value() gives an empty string for an index outside the list,
    // which leaves the initial choice to Qt.
    QString selected = filters.value(FilterIndex - 1);
    if (IsSave()) {
        QFileDialog::Options options;
        if (!OverwritePrompt)
            options |= QFileDialog::DontConfirmOverwrite;
        QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), Title, dir,
                                                    QtFilter(Filter), &selected, options);
        if (name.isEmpty())
            return false;
        // The extension is added only when the name has none: with "txt", "report" becomes
        // "report.txt" while "report.csv" is kept.
        if (!DefaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + DefaultExt;
        FileName = name;
        Files = {name};
        return true;
    }
    if (AllowMultiSelect) {
        const QStringList names = QFileDialog::getOpenFileNames(QApplication::activeWindow(), Title, dir,
                                                                QtFilter(Filter), &selected);
        if (names.isEmpty())
            return false;
        // Files gets the whole selection and FileName its first entry, so code that reads only
        // FileName still works with AllowMultiSelect.
        Files = names;
        FileName = names.first();
        return true;
    }
    const QString name = QFileDialog::getOpenFileName(QApplication::activeWindow(), Title, dir,
                                                      QtFilter(Filter), &selected);
    if (name.isEmpty())
        return false;
    FileName = name;
    Files = {name};
    return true;
}

TPrintDialog::TPrintDialog(TComponent *AOwner) : TComponent(AOwner) {}

bool TPrintDialog::Execute()
{
    if (g_hooks)
        return g_hooks->PrintDialog(*this);
    if (HeadlessPlatform() || !qApp) {
        std::fprintf(stderr, "korva: print dialog nobody can answer\n");
        return false;
    }
    QPrinter printer;
    // With no name given, QPrinter keeps the system's default printer, and line by line the
    // accepted choice is read back from the same printer object.
    if (!PrinterName.isEmpty())
        printer.setPrinterName(PrinterName);
    printer.setCopyCount(Copies);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrinterName = printer.printerName();
    Copies = printer.copyCount();
    return true;
}

// ----------------------------------------------------------------- clipboard

QString TClipboard::AsText() const
{
    return QGuiApplication::clipboard()->text();
}

void TClipboard::SetAsText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void TClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

// The object has no state of its own, so one static instance serves all callers. They must not
// delete it, and its methods need a running QGuiApplication.
TClipboard *Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
