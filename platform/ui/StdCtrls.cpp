/*
 * Builds the standard controls by joining a Qt widget with a control base class, so one object
 * answers to both interfaces. Clicks and text changes arrive as Qt signals and pass through
 * ui::Dispatch to Click or OnChange, while code that calls Click directly gets its errors itself.
 * Controls that show something other than what they were given, such as labels, images and masked
 * edits, keep the original value in a member and derive the display from it.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/ui/Dispatch.h"
#include "platform/ui/Forms.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
// The original shows "&" as an underline; a plain label drops it ("&&" is one "&").
QString WithoutMnemonic(const QString &caption)
{
    // "&Salvar && Sair" becomes "Salvar & Sair": a single "&" is skipped, a pair yields one and
    // moves the index past both. A lone "&" at the end is dropped too.
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += caption.at(i);
    }
    return out;
}
} // namespace

// ------------------------------------------------------------------ buttons

TButton::TButton(TComponent *AOwner, TWinControl *parent)
    : QPushButton(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    // An auto-default button would take the Enter key when placed inside a QDialog.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { ui::Dispatch([this] { Click(); }, this); });
}

void TButton::Click()
{
    // The result is set before the inherited Click, so code run by that click finds it in place
    // and can still set it back to mrNone to keep a modal form open. A button with result 0 leaves
    // the form's result alone.
    if (m_modalResult != 0)
        if (TForm *form = ParentForm())
            form->SetModalResult(m_modalResult);
    TWinControl::Click();
}

TSpeedButton::TSpeedButton(TComponent *AOwner, TWinControl *parent)
    : QToolButton(ParentWidget(parent)), TGraphicControl(AOwner, this)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] { ui::Dispatch([this] { Click(); }, this); });
}

void TSpeedButton::SetGlyph(const QPixmap &glyph)
{
    setIcon(QIcon(glyph));
    // A text-only button would not show the icon. Any other style was chosen before, for example
    // by SetGlyphTop, and is kept.
    if (toolButtonStyle() == Qt::ToolButtonTextOnly)
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetGlyphTop(bool top)
{
    setToolButtonStyle(top ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

TToolButton::TToolButton(TComponent *AOwner, TWinControl *parent)
    : QToolButton(ParentWidget(parent)), TGraphicControl(AOwner, this)
{
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { ui::Dispatch([this] { Click(); }, this); });
}

void TToolButton::SetSeparator(bool separator)
{
    m_separator = separator;
    // Disabled so that it cannot be clicked; Arrange gives it a separator's width instead of the
    // button width.
    setEnabled(!separator);
    setText(QString());
}

// ---------------------------------------------------------- labels, images

TLabel::TLabel(TComponent *AOwner, TWinControl *parent)
    : QLabel(ParentWidget(parent)), TGraphicControl(AOwner, this)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TLabel::SetCaption(const QString &caption)
{
    // The caption is kept with its "&" signs; only the text shown on the label loses them.
    m_caption = caption;
    setText(WithoutMnemonic(caption));
    if (m_autoSize)
        adjustSize();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    Qt::Alignment h = alignment == taRightJustify ? Qt::AlignRight
                    : alignment == taCenter      ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
    setAlignment(h | Qt::AlignVCenter);
}

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        adjustSize();
}

TImage::TImage(TComponent *AOwner, TWinControl *parent)
    : QLabel(ParentWidget(parent)), TGraphicControl(AOwner, this)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    Refresh();
}

void TImage::LoadFromFile(const QString &fileName)
{
    QPixmap pixmap;
    // Thrown before SetPicture, so a failed load leaves the previous picture in place.
    if (!pixmap.load(fileName))
        throw EInOutError(QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(fileName));
    SetPicture(pixmap);
}

void TImage::SetStretch(bool stretch)
{
    m_stretch = stretch;
    Refresh();
}

void TImage::SetCenter(bool center)
{
    setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A stretched picture depends on the widget's size and must be scaled again. Refresh starts
    // from m_picture each time, so repeated resizing does not add up scaling losses.
    if (m_stretch)
        Refresh();
}

void TImage::Refresh()
{
    if (m_picture.isNull())
        setPixmap(QPixmap());
    else if (m_stretch)
        setPixmap(m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        setPixmap(m_picture);
}

// ---------------------------------------------------------------- containers

TPanel::TPanel(TComponent *AOwner, TWinControl *parent)
    : QFrame(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
    SetBevelOuter(bvRaised);
    SetColor(clBtnFace);
}

void TPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    switch (cut) {
    case bvNone: setFrameStyle(QFrame::NoFrame); break;
    case bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    setLineWidth(1);
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // Drawn after the frame and centred in contentsRect, which leaves the bevel's border free.
    p.drawText(contentsRect(), Qt::AlignCenter, WithoutMnemonic(m_caption));
}

TBevel::TBevel(TComponent *AOwner, TWinControl *parent)
    : QFrame(ParentWidget(parent)), TGraphicControl(AOwner, this)
{
    // Lets mouse clicks through to whatever lies beneath the bevel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor shadow(0xA0, 0xA0, 0xA0), light(0xFF, 0xFF, 0xFF);
    // drawRect paints one pixel beyond the rectangle's width and height, hence the reductions. In
    // a bevel of 100 by 20 the dark box covers x 0 to 98 and y 0 to 18, the light one x 1 to 99
    // and y 1 to 19, which together look like a groove.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    auto line = [&](QPoint a, QPoint b, QPoint offset) {
        p.setPen(shadow);
        p.drawLine(a, b);
        p.setPen(light);
        p.drawLine(a + offset, b + offset);
    };
    switch (m_shape) {
    case bsBox:
    case bsFrame:
        p.setPen(shadow);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(light);
        p.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    case bsTopLine: line(r.topLeft(), r.topRight(), {0, 1}); break;
    case bsBottomLine: line(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1), {0, 1}); break;
    case bsLeftLine: line(r.topLeft(), r.bottomLeft(), {1, 0}); break;
    case bsRightLine: line(r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0), {1, 0}); break;
    case bsSpacer: break;
    }
}

TToolBar::TToolBar(TComponent *AOwner, TWinControl *parent)
    : QFrame(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
}

bool TToolBar::event(QEvent *event)
{
    const bool result = QFrame::event(event);
    // The base class handles the event first, then the row is laid out again, since a child may
    // have come, gone or changed its size or visibility.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildRemoved ||
        event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        Arrange();
    return result;
}

void TToolBar::Arrange()
{
    // Places the children from left to right in the order of children(), without gaps. With a
    // button width of 24, a button, a separator 8 wide and another button start at x 0, 24 and 32.
    // Hidden controls take no room, and aligned ones are left where they are.
    int x = 0;
    for (QObject *o : children()) {
        if (!o->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(o);
        TControl *c = ExactControlOf(w);
        if (!c || !c->Visible() || c->Align() != alNone)
            continue;
        int width = w->width();
        // Buttons share one width, a separator keeps its own but at least 4 pixels, and other
        // controls keep theirs. The height is the same for all of them.
        if (auto *tb = dynamic_cast<TToolButton *>(c))
            width = tb->Separator() ? std::max(4, w->width()) : m_buttonWidth;
        w->setGeometry(x, 0, width, m_buttonHeight);
        x += width;
    }
}

// -------------------------------------------------------------------- edits

void TCustomEdit::FireChange()
{
    // Called from Qt's textChanged, which also fires when code sets the text, so OnChange is not
    // limited to typing. Nothing runs once destruction has begun, when the handler's form may be
    // partly gone.
    if (OnChange && !Destroying())
        ui::Dispatch([this] { OnChange(this); }, this);
}

TEdit::TEdit(TComponent *AOwner, TWinControl *parent)
    : QLineEdit(ParentWidget(parent)), TCustomEdit(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    SetColor(clWindow);
    connect(this, &QLineEdit::textChanged, this, [this] { FireChange(); });
}

void TEdit::SetText(const QString &value)
{
    setText(m_charCase == ecUpperCase ? value.toUpper() : m_charCase == ecLowerCase ? value.toLower() : value);
}

void TEdit::SetCharCase(TEditCharCase charCase)
{
    m_charCase = charCase;
    // Passes the present text through SetText again, so that it takes on the new case at once.
    SetText(text());
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    // Only a single typed letter is replaced by a copy of the event with its case changed. Ctrl
    // combinations carry a control character or no text and go on unchanged, as do digits and
    // navigation keys.
    if (m_charCase != ecNormal && event->text().size() == 1 && event->text().at(0).isLetter()) {
        const QString t = m_charCase == ecUpperCase ? event->text().toUpper() : event->text().toLower();
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), t);
        QLineEdit::keyPressEvent(&changed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A mouse click places the caret itself, and returning to the window should keep the earlier
    // selection, so neither selects everything.
    if (AutoSelect && event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

QString EditMaskToInputMask(const QString &editMask)
{
    // Translates a mask of the form "mask;save literals;blank" into Qt's notation. "!99/99/00;1;_"
    // becomes "00/00/99;_": the "!" is dropped, and 9 and 0 change places because Qt uses 9 for a
    // required digit and 0 for an optional one. The middle section is left to SetEditMask.
    const QStringList sections = editMask.split(QLatin1Char(';'));
    const QString mask = sections.value(0);
    // The first character of the third section, or an underscore when that section is absent or
    // empty.
    const QString blank = sections.size() > 2 && !sections.at(2).isEmpty() ? sections.at(2).left(1) : QStringLiteral("_");
    QString out;
    const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\{}[]");
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '!': break;                       // blanks at the start: no counterpart
        case '0': out += QLatin1Char('9'); break;   // digit required
        case '9': out += QLatin1Char('0'); break;   // digit optional
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '#': out += QLatin1Char('#'); break;
        case '>': case '<': out += c; break;
        case '\\':
            // The escaped character is copied as a literal, whatever it would mean as a mask
            // character; a backslash at the very end is dropped.
            if (i + 1 < mask.size()) {
                ++i;
                out += QLatin1Char('\\');
                out += mask.at(i);
            }
            break;
        default:
            // A literal that Qt would read as a mask character needs a backslash: "H00" becomes
            // "\H99".
            if (qtSpecial.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    // An empty result stays empty, without the blank section, so that setInputMask removes the
    // mask.
    return out.isEmpty() ? QString() : out + QLatin1Char(';') + blank;
}

TMaskEdit::TMaskEdit(TComponent *AOwner, TWinControl *parent) : TEdit(AOwner, parent) {}

void TMaskEdit::SetEditMask(const QString &mask)
{
    m_editMask = mask;
    const QStringList sections = mask.split(QLatin1Char(';'));
    // Literals are left out of Text only when the second section is exactly "0"; a missing section
    // keeps them.
    m_saveLiterals = sections.size() < 2 || sections.at(1) != QLatin1String("0");
    setInputMask(EditMaskToInputMask(mask));
}

QString TMaskEdit::Text() const
{
    if (m_editMask.isEmpty() || m_saveLiterals)
        return text();
    // Without saved literals the text holds only what was typed.
    QString typed;
    // Walks the Qt mask and the displayed text side by side, keeping only characters at input
    // positions. With the mask "99/99" and "12/34" on screen the result is "1234"; with "1_/34" it
    // is "134", since underscores and spaces count as unfilled.
    const QString shown = displayText();
    const QString mask = inputMask().section(QLatin1Char(';'), 0, 0);
    int pos = 0;
    for (int i = 0; i < mask.size() && pos < shown.size(); ++i) {
        const QChar m = mask.at(i);
        // An escaped literal takes two characters in the mask but one on screen, so i moves twice
        // and pos once.
        if (m == QLatin1Char('\\')) { ++i; ++pos; continue; }
        // Case switches take no place on screen, so pos must stay or every later character would
        // be read one position off.
        if (m == QLatin1Char('<') || m == QLatin1Char('>') || m == QLatin1Char('!')) continue;
        if (QStringLiteral("AaNnXx90Dd#HhBb").contains(m)) {
            const QChar ch = shown.at(pos);
            if (ch != QLatin1Char(' ') && ch != QLatin1Char('_'))
                typed += ch;
        }
        ++pos;
    }
    return typed;
}

TMemo::TMemo(TComponent *AOwner, TWinControl *parent)
    : QPlainTextEdit(ParentWidget(parent)), TCustomMemo(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Tab moves to the next control instead of being typed into the text.
    setTabChangesFocus(true);
    SetColor(clWindow);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { FireChange(); });
}

void TMemo::SetText(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(text);
}

QStringList TMemo::Lines() const
{
    const QString text = toPlainText();
    // Splitting an empty string would give one empty line; an empty memo has none.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void TMemo::SetLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

void TMemo::AddLine(const QString &line)
{
    appendPlainText(line);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    // Without m_wantReturns the Enter key is dropped here and adds no line. Only typing is
    // affected: SetText, SetLines and AddLine can still bring in line breaks.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_wantReturns)
        return;
    QPlainTextEdit::keyPressEvent(event);
}
