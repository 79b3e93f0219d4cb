/*
 * Edits a number as text: each key press is reduced to one character, passed by reference through
 * up to four filter steps, and carried out only if it is still there at the end. TextoParaValor
 * and FixedText convert between text and number with the same decimal separator, so the text is
 * the only store of the value. Getting focus rewrites the text in fixed form, leaving checks the
 * range, and painting adds thousands separators without touching the text.
 */
#include "forms-base/NumEdit.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Characters the filter knows by their control codes.
constexpr ushort kCtrlC = 3;
constexpr ushort kBackspace = 8;
constexpr ushort kCtrlV = 22;
constexpr ushort kCtrlX = 24;

QChar Separator()
{
    return FormatSettings().DecimalSeparator;
}

// Groups the integer part of a fixed-format text in thousands.
QString GroupThousands(const QString &fixed)
{
    // The sign is set aside so that it does not count as a digit; with it, -123 would get a
    // separator right after the minus.
    QString sign;
    QString digits = fixed;
    if (digits.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    const int sep = int(digits.indexOf(Separator()));
    QString integer = sep < 0 ? digits : digits.left(sep);
    const QString fraction = sep < 0 ? QString() : digits.mid(sep);
    // Runs from the right so that an insertion does not move the positions still to come: 1234567
    // has 7 digits, so separators go in at 4 and then at 1, giving 1.234.567 when the separator is
    // a point.
    for (int i = int(integer.size()) - 3; i > 0; i -= 3)
        integer.insert(i, FormatSettings().ThousandSeparator);
    return sign + integer + fraction;
}

} // namespace

long double TextoParaValor(const QString &Texto)
{
    // The leading zero makes empty text read as 0 and completes a text that starts with the
    // separator: ,5 becomes 0.5.
    QString result = QStringLiteral("0");
    bool appended = false;
    bool separatorTaken = false;
    for (QChar ch : Texto) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            result += ch;
            appended = true;
        } else if (ch == Separator() && !separatorTaken) {
            result += QLatin1Char('.');
            separatorTaken = true;
            appended = true;
        }
    }
    long double value = std::strtold(result.toLatin1().constData(), nullptr);
    // Without the test on appended, a lone minus would give a negative zero.
    if (appended && Texto.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

TNumEdit::TNumEdit(TComponent *AOwner, TWinControl *parent)
    : QLineEdit(ParentWidget(parent)), TCustomEdit(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    SetColor(clWindow);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { FireChange(); });
}

QString TNumEdit::FixedText(long double value) const
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", int(m_decimals), value);
    QString text = QString::fromLatin1(buffer);
    text.replace(QLatin1Char('.'), Separator());
    return text;
}

long double TNumEdit::Value() const
{
    return TextoParaValor(text());
}

void TNumEdit::SetValue(long double value)
{
    setText(FixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(std::uint8_t decimals)
{
    // The text is rewritten with the new number of decimals, and digits rounded away do not come
    // back: 12,75 set to 0 decimals becomes 13, and 13,00 when set to 2 again.
    const long double value = Value();
    m_decimals = decimals;
    SetValue(value);
}

void TNumEdit::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    const Qt::Alignment horizontal = alignment == taLeftJustify ? Qt::AlignLeft
                                     : alignment == taCenter    ? Qt::AlignHCenter
                                                                : Qt::AlignRight;
    setAlignment(horizontal | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

QString TNumEdit::DisplayedText() const
{
    const QString fixed = FixedText(Value());
    return m_showSeparator ? GroupThousands(fixed) : fixed;
}

void TNumEdit::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

bool TNumEdit::WholeTextSelected() const
{
    // Also true for an empty edit, where both lengths are 0, so a minus or a separator typed there
    // is inserted as it is.
    return selectedText().size() == text().size();
}

void TNumEdit::FiltraTecla(QChar &Key)
{
    if (Key == QLatin1Char(',') || Key == QLatin1Char('.'))
        Key = Separator();
    const ushort code = Key.unicode();
    bool accepted = code == kCtrlC || code == kBackspace || code == kCtrlV || code == kCtrlX ||
                    Key == Separator() || Key == QLatin1Char('-') ||
                    (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'));
    // Nothing may be typed in front of the minus sign.
    if (accepted && Value() < 0 && cursorPosition() == 0 && !hasSelectedText())
        accepted = Key == QLatin1Char('-');
    if (accepted && Key == Separator() && m_decimals == 0)
        accepted = false;
    if (!accepted) {
        Beep();
        Key = QChar(0);
    }
}

void TNumEdit::InverteSinal(QChar &Key)
{
    if (WholeTextSelected())
        return;   // the minus replaces the text like any typed character
    // Swallowed from here on, since the sign is changed directly in the text; on a value of 0 the
    // minus therefore does nothing.
    Key = QChar(0);
    const long double value = Value();
    const QString old = text();
    const int caret = cursorPosition();
    QString changed = old;
    if (value > 0)
        changed.prepend(QLatin1Char('-'));
    else if (value < 0)
        changed.remove(0, 1);
    else
        return;
    setText(changed);
    // setText moves the caret, so it is put back, shifted by the change in length: caret 2 in
    // 12,50 becomes 3 in -12,50, behind the same digit.
    setCursorPosition(caret + int(changed.size()) - int(old.size()));
}

// A separator already in the text is only stepped over. Otherwise the digits after the caret
// become the decimals and the surplus is cut: with 2 decimals and the caret after the 1 of 12345,
// the text shrinks to 123 and the separator then typed makes it 1,23.
void TNumEdit::VaiParaDecimais(QChar &Key)
{
    if (WholeTextSelected())
        return;
    const QString current = text();
    const int sep = int(current.indexOf(Separator()));
    const int caret = cursorPosition();
    if (sep >= 0) {
        setCursorPosition(sep + 1);
        Key = QChar(0);
    } else if (caret + m_decimals < current.size()) {
        // At most Decimals digits may follow the separator about to be typed.
        setText(current.left(caret + m_decimals));
        setCursorPosition(caret);
    }
}

void TNumEdit::LimitaDecimais(QChar &Key)
{
    const bool inserts = (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || Key.unicode() == kCtrlV;
    if (!inserts)
        return;
    const QString current = text();
    const int sep = int(current.indexOf(Separator()));
    const int caret = cursorPosition();
    if (sep < 0 || caret <= sep || int(current.size()) - sep - 1 < m_decimals || hasSelectedText())
        return;
    // With 2 decimals, typing 9 right after the separator of 12,34 cuts the text to 12,3 and the
    // later insertion gives 12,93. At the end of the text there is no digit to push out, so the
    // key is refused.
    if (caret < current.size()) {
        // The typed digit pushes the last one out.
        setText(current.left(current.size() - 1));
        setCursorPosition(caret);
    } else {
        Beep();
        Key = QChar(0);
    }
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    QChar key;
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_C: key = QChar(kCtrlC); break;
        case Qt::Key_V: key = QChar(kCtrlV); break;
        case Qt::Key_X: key = QChar(kCtrlX); break;
        default: break;
        }
    }
    if (key.isNull()) {
        if (event->key() == Qt::Key_Backspace)
            key = QChar(kBackspace);
        else if (event->text().size() == 1)
            key = event->text().at(0);   // Enter and other control characters are refused below
    }
    if (key.isNull()) {
        // Keys that type nothing (arrows, Home, End, Delete) are the edit's own.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isReadOnly() && key.unicode() != kCtrlC) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    // The order matters: FiltraTecla turns a point or comma into the module's separator before
    // VaiParaDecimais is chosen by comparing with it. Each later step first checks that the key
    // has not been swallowed.
    FiltraTecla(key);
    if (!key.isNull() && key == QLatin1Char('-'))
        InverteSinal(key);
    if (!key.isNull() && key == Separator())
        VaiParaDecimais(key);
    if (!key.isNull())
        LimitaDecimais(key);
    if (key.isNull())
        return;

    switch (key.unicode()) {
    case kCtrlC: copy(); break;
    case kCtrlV: paste(); break;
    case kCtrlX: cut(); break;
    case kBackspace: backspace(); break;
    default: insert(QString(key)); break;
    }
}

bool TNumEdit::VerificaFaixaValor() const
{
    // Both limits at 0 mean that no range is set; otherwise both ends belong to the range, so 0 to
    // 100 accepts 0 and 100.
    if (MinValue == 0 && MaxValue == 0)
        return true;
    const long double value = Value();
    return MinValue <= value && value <= MaxValue;
}

void TNumEdit::DoEnter()
{
    setText(FixedText(Value()));
    TWinControl::DoEnter();
    selectAll();
}

void TNumEdit::DoExit()
{
    if (!VerificaFaixaValor()) {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            Beep();
        // Must come before Abort, which raises an exception and ends the method.
        selectAll();
        // The focus stays in the edit and OnExit does not run.
        Abort();
    }
    update();
    TWinControl::DoExit();
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    const bool hadFocus = hasFocus();
    QLineEdit::mousePressEvent(event);
    if (!hadFocus)
        selectAll();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    // The focused edit paints its stored text, so that the caret positions match the characters
    // being edited.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect rect = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray));
    const QString shown = DisplayedText();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shown);
    const int margin = textMargins().left() + 2;
    int x = rect.left() + margin;
    if (m_alignment == taRightJustify)
        x = rect.right() - width - margin - 1;
    else if (m_alignment == taCenter)
        x = (rect.left() + rect.right() - width) / 2;
    painter.setClipRect(rect);
    // Centres the line by its font metrics: with a height of 20, an ascent of 12 and a descent of
    // 4, the baseline lies 14 below the top, leaving 2 free on either side.
    const int baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(x, baseline, shown);
}
