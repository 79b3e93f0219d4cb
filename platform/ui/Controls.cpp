/*
 * Binds the control objects of the form layer to Qt widgets and translates between the two worlds.
 * Each control registers its widget in a shared map, and lookups climb the Qt parent chain through
 * that map to find the control, its parent or its form. A single application-wide event filter
 * uses these lookups to turn Qt events into handler calls, focus changes and realignment. The rest
 * converts keys, short cuts and colours, and implements geometry, alignment, appearance and tab
 * order on the widget itself. The map and the filter are shared state without locking, so all of
 * this belongs to the GUI thread.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Dispatch.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <algorithm>

namespace {

// Maps a control's own widget to the control. The TControl constructor adds the entry and the
// destructor removes it; the map owns neither side. Inner widgets of a composite control have no
// entry, which is why most lookups climb the parents.
QHash<const QWidget *, TControl *> &WidgetMap()
{
    static QHash<const QWidget *, TControl *> map;
    return map;
}

struct KeyName {
    const char *text;
    TKey key;
};
// Read in both directions, by TextToShortCut and ShortCutToText, so a name added here can be both
// parsed and written. Letters and digits are left out because they stand for themselves.
const KeyName kKeyNames[] = {
    {"BkSp", VK_BACK}, {"Tab", VK_TAB}, {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE},
    {"Space", VK_SPACE}, {"PgUp", VK_PRIOR}, {"PgDn", VK_NEXT}, {"End", VK_END},
    {"Home", VK_HOME}, {"Left", VK_LEFT}, {"Up", VK_UP}, {"Right", VK_RIGHT},
    {"Down", VK_DOWN}, {"Ins", VK_INSERT}, {"Del", VK_DELETE},
    {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5}, {"F6", VK_F6},
    {"F7", VK_F7}, {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11}, {"F12", VK_F12},
};

// The one event filter of the layer, installed on the application: it turns
// Qt's keys, focus changes, double clicks and resizes into the original's
// events, each run through the dispatcher.
class ControlEventFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // True while Key sends a replacement character, so that the handlers do not run a second time
    // for it.
    bool resending = false;

private:
    bool FirstDelivery(QWidget *w, QEvent *event);
    bool Key(QWidget *w, QKeyEvent *event);
    bool KeyRelease(QWidget *w, QKeyEvent *event);
    // The key event seen last and where it arrived first.
    const QEvent *m_keyEvent = nullptr;
    // A QPointer turns null when the widget is deleted, so FirstDelivery does not compare against
    // a dead target.
    QPointer<QWidget> m_keyTarget;
};

// Created with the first control and kept for the rest of the process. The QApplication must exist
// by then, since qApp is used to install it.
ControlEventFilter *Filter()
{
    static ControlEventFilter *filter = [] {
        auto *f = new ControlEventFilter;
        qApp->installEventFilter(f);
        return f;
    }();
    return filter;
}

// Skips plain Qt widgets and controls that are not TWinControl. A key arriving at an inner editor
// of a composite control is thus credited to the control around it.
TWinControl *WinControlOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (TControl *c = TControl::ExactControlOf(p))
            if (auto *wc = dynamic_cast<TWinControl *>(c))
                return wc;
    }
    return nullptr;
}

bool ControlEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // An application filter sees every event of every object in its thread, so the ones of no
    // interest leave before any lookup.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::FocusIn &&
        type != QEvent::MouseButtonDblClick && type != QEvent::Resize && type != QEvent::Show &&
        type != QEvent::Hide)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    switch (type) {
    case QEvent::KeyPress:
        // The order of the tests matters: a resent key stops at the first one and leaves the
        // record kept by FirstDelivery untouched. Returning true here swallows the key before the
        // widget sees it.
        return !resending && FirstDelivery(w, event) && Key(w, static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        return !resending && FirstDelivery(w, event) && KeyRelease(w, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching windows or closing a pop-up does not move the form's focus.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Keeps the form's idea of the active control in step when Qt moves the focus itself, for
        // instance on a mouse click. The form's own widget is left out, since a form is not its
        // own active control.
        if (TWinControl *c = WinControlOf(w))
            if (TForm *form = c->ParentForm(); form && form != c && !form->Destroying())
                form->FocusControl(c);
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // Climbs to the nearest control of any kind, so graphic controls get double clicks too.
        // The event still goes on to the widget afterwards.
        TControl *c = TControl::ControlOf(w);
        if (c && c->OnDblClick && !c->Destroying()) {
            ui::Dispatch([c] { c->OnDblClick(c); }, c);
            return false;
        }
        return false;
    }
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        // Only a control's own widget counts here, not its inner parts. A resize lays out the
        // control's children again, while showing or hiding an aligned control changes the room of
        // its siblings, so there the parent is realigned.
        if (TControl *c = TControl::ExactControlOf(w)) {
            if (type == QEvent::Resize)
                c->RealignChildren();
            else if (c->Align() != alNone && w->parentWidget())
                if (TControl *p = TControl::ExactControlOf(w->parentWidget()))
                    p->RealignChildren();
        }
        return false;
    }
    default:
        return false;
    }
}

// A key the focused widget ignores travels on to its parents, and the filter
// sees it again at each of them. A key press is one message to the focused
// control, so the handlers run only where the key was delivered first: the
// focused widget, or the widget the key was sent to when the focus lies
// elsewhere.
bool ControlEventFilter::FirstDelivery(QWidget *w, QEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // With the focus in an edit on a panel, the panel is an ancestor of the edit, so the key
    // reaching it has already been handled at the edit.
    if (focus && focus != w && w->isAncestorOf(focus))
        return false;
    // Covers a key sent to a widget without focus: the same event climbing to an ancestor of its
    // first target is not a new key press.
    if (event == m_keyEvent && m_keyTarget && m_keyTarget != w && w->isAncestorOf(m_keyTarget))
        return false;
    m_keyEvent = event;
    m_keyTarget = w;
    return true;
}

// The form a key reaches: the control itself when it is one, else its form.
static TForm *FormOfControl(TWinControl *control)
{
    if (auto *form = dynamic_cast<TForm *>(control))
        return form;
    return control->ParentForm();
}

// Runs one key press through the stages in a fixed order: short cuts, OnKeyDown, Tab navigation,
// then OnKeyPress. A handler consumes the key by setting it to zero, and the stages after it are
// then skipped. The handlers get locals captured by reference, which counts on Dispatch running
// the lambda before it returns.
bool ControlEventFilter::Key(QWidget *w, QKeyEvent *event)
{
    TWinControl *control = WinControlOf(w);
    if (!control || control->Destroying())
        return false;
    TForm *form = FormOfControl(control);
    if (form && form->Destroying())
        return false;

    // Zero for a key that QtKeyToVK does not list. Such a key skips short cuts and OnKeyDown, but
    // its text can still reach OnKeyPress.
    TKey key = QtKeyToVK(event->key());
    const TShiftState shift = QtModifiersToShift(event->modifiers());

    // Short cuts first: the pop-up menus from the focused control up.
    if (form && key && form->IsShortCut(ShortCut(key, shift), control))
        return true;

    // OnKeyDown: the form first when it previews keys, then the control.
    if (key) {
        if (form && form != control && form->KeyPreview() && form->OnKeyDown) {
            ui::Dispatch([&] { form->OnKeyDown(form, key, shift); }, form);
            if (key == 0)
                return true;
        }
        if (control->OnKeyDown) {
            ui::Dispatch([&] { control->OnKeyDown(control, key, shift); }, control);
            if (key == 0)
                return true;
        }
    }

    // Tests the key as the handlers left it, so an OnKeyDown that turns Enter into VK_TAB moves
    // the focus. Shift+Tab arrives as Backtab, which also maps to VK_TAB, and the shift flag
    // reverses the direction. Returning true keeps Qt's own focus chain from moving the focus as
    // well.
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !control->WantsTabs()) {
        if (form)
            form->SelectNext(form->ActiveControl() ? form->ActiveControl() : control, !(shift & ssShift), true);
        return true;
    }

    QString text = event->text();
    // OnKeyPress works on a single QChar. Arrow and function keys have no text, and a character
    // outside the basic plane takes two units, so both go to the widget unchanged.
    if (text.size() != 1)
        return false;
    QChar ch = text.at(0);
    // A Tab that gets this far is left to the widget and is not offered to OnKeyPress.
    if (ch.unicode() == VK_TAB)
        return false;
    const QChar original = ch;
    if (form && form != control && form->KeyPreview() && form->OnKeyPress) {
        ui::Dispatch([&] { form->OnKeyPress(form, ch); }, form);
        if (ch.unicode() == 0)
            return true;
    }
    if (control->OnKeyPress) {
        ui::Dispatch([&] { control->OnKeyPress(control, ch); }, control);
        if (ch.unicode() == 0)
            return true;
    }
    // If a handler turns "," into ".", the original event is dropped and a new press carrying "."
    // is sent to the same widget. Its key code is 0, except for character 13, because editors
    // insert the text while Return is recognised by its code.
    if (ch != original) {
        // A handler changed the character: the control receives the new one.
        QKeyEvent changed(QEvent::KeyPress, ch == QChar(13) ? Qt::Key_Return : 0,
                          event->modifiers(), QString(ch));
        // The flag has to surround sendEvent, which delivers synchronously through this same
        // filter. Without it the handlers would see the new character and could change it again
        // without end.
        resending = true;
        QCoreApplication::sendEvent(w, &changed);
        resending = false;
        return true;
    }
    return false;
}

// Follows the preview order of Key, the form before the control, with zero again meaning consumed.
// Short cuts, Tab navigation and characters belong to the press and have no counterpart here.
bool ControlEventFilter::KeyRelease(QWidget *w, QKeyEvent *event)
{
    TWinControl *control = WinControlOf(w);
    if (!control || control->Destroying())
        return false;
    TForm *form = FormOfControl(control);
    TKey key = QtKeyToVK(event->key());
    if (!key)
        return false;
    const TShiftState shift = QtModifiersToShift(event->modifiers());
    if (form && form != control && form->KeyPreview() && form->OnKeyUp) {
        ui::Dispatch([&] { form->OnKeyUp(form, key, shift); }, form);
        if (key == 0)
            return true;
    }
    if (control->OnKeyUp) {
        ui::Dispatch([&] { control->OnKeyUp(control, key, shift); }, control);
        if (key == 0)
            return true;
    }
    return false;
}

} // namespace

QColor ColorToQColor(TColor color)
{
    // A top byte of FF marks a system colour, which is looked up by name instead of being split
    // into channels. System colours not listed fall back to the light grey of clBtnFace.
    if ((color & 0xFF000000u) == 0xFF000000u) {
        switch (color) {
        case clMenu: return QColor(0xF0, 0xF0, 0xF0);
        case clWindow: return QColor(0xFF, 0xFF, 0xFF);
        case clWindowText: return QColor(0, 0, 0);
        case clHighlight: return QColor(0x00, 0x78, 0xD7);
        case clHighlightText: return QColor(0xFF, 0xFF, 0xFF);
        case clBtnFace: return QColor(0xF0, 0xF0, 0xF0);
        case clBtnText: return QColor(0, 0, 0);
        case clInfoBk: return QColor(0xFF, 0xFF, 0xE1);
        default: return QColor(0xF0, 0xF0, 0xF0);
        }
    }
    // Red sits in the lowest byte, the reverse of Qt's usual order: 0x00E1FFFF gives red FF, green
    // FF and blue E1.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TShortCut ShortCut(TKey key, TShiftState shift)
{
    TShortCut sc = key;
    if (shift & ssShift) sc |= scShift;
    if (shift & ssCtrl) sc |= scCtrl;
    if (shift & ssAlt) sc |= scAlt;
    return sc;
}

// Modifier prefixes may come in any order and case: "shift+ctrl+f5" gives scShift, scCtrl and
// VK_F5 combined. If what remains is neither a known key name nor a single letter or digit, the
// result is 0 and the modifiers are dropped too, as with "Ctrl++".
TShortCut TextToShortCut(const QString &text)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return 0;
    TShortCut flags = 0;
    for (;;) {
        if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) { flags |= scCtrl; rest = rest.mid(5); }
        else if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) { flags |= scShift; rest = rest.mid(6); }
        else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) { flags |= scAlt; rest = rest.mid(4); }
        else break;
    }
    for (const auto &k : kKeyNames)
        if (rest.compare(QLatin1String(k.text), Qt::CaseInsensitive) == 0)
            return TShortCut(flags | k.key);
    // Stored in upper case because key codes of letters are those of the capitals, so "Ctrl+s" and
    // "Ctrl+S" give the same value.
    if (rest.size() == 1 && rest.at(0).isLetterOrNumber())
        return TShortCut(flags | rest.at(0).toUpper().unicode());
    return 0;
}

QString ShortCutToText(TShortCut shortCut)
{
    if (!shortCut)
        return {};
    // The modifiers are written in a fixed order, whatever was parsed: "Alt+Ctrl+X" comes back as
    // "Ctrl+Alt+X".
    QString text;
    if (shortCut & scCtrl) text += QLatin1String("Ctrl+");
    if (shortCut & scShift) text += QLatin1String("Shift+");
    if (shortCut & scAlt) text += QLatin1String("Alt+");
    // The low 13 bits hold the key; the modifier flags are cut off so that the table can be
    // compared directly.
    const TKey key = TKey(shortCut & 0x1FFF);
    for (const auto &k : kKeyNames)
        if (k.key == key)
            return text + QLatin1String(k.text);
    return text + QChar(key);
}

// Several Qt keys fold into one code: Tab with Backtab, and Return with the keypad's Enter. The
// result is 0 for a key without an entry, which callers treat as "no key". F5 becomes VK_F1 + 4.
TKey QtKeyToVK(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return TKey(qtKey);   // same codes
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return TKey(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return TKey(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

// Not a full inverse of QtKeyToVK: folded keys come back as the plain Tab or Return, and the
// modifier keys themselves give 0.
int VKToQtKey(TKey key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    if (key >= VK_F1 && key <= VK_F12)
        return Qt::Key_F1 + (key - VK_F1);
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

TShiftState QtModifiersToShift(Qt::KeyboardModifiers modifiers)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    return s;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent *AOwner, QWidget *self) : TComponent(AOwner), m_widget(self)
{
    // The filter must be in place before the first control can receive events; later calls only
    // return the existing one.
    Filter();
    WidgetMap().insert(self, this);
    // A control created on a form already on screen shows at once, as on the
    // original (Qt would leave a late child hidden).
    if (self->parentWidget() && self->parentWidget()->isVisible())
        self->show();
}

TControl::~TControl()
{
    // Taken out first, so that an event still reaching the widget does not find a control whose
    // derived parts are already destroyed.
    WidgetMap().remove(m_widget);
    if (TForm *form = ParentForm())
        if (auto *wc = dynamic_cast<TWinControl *>(this))
            form->ForgetControl(wc);
}

// Looks at this widget alone and does not climb: null means that the widget is not itself a
// control's own widget.
TControl *TControl::ExactControlOf(const QWidget *widget)
{
    return WidgetMap().value(widget, nullptr);
}

TControl *TControl::ControlOf(const QWidget *widget)
{
    for (const QWidget *p = widget; p; p = p->parentWidget())
        if (TControl *c = ExactControlOf(p))
            return c;
    return nullptr;
}

// The parent is not stored but read from the Qt widget tree each time, so it stays right after any
// reparenting. Plain widgets in between, such as a viewport, are skipped. It is independent of
// Owner().
TWinControl *TControl::Parent() const
{
    for (QWidget *p = m_widget->parentWidget(); p; p = p->parentWidget())
        if (TControl *c = ExactControlOf(p))
            if (auto *wc = dynamic_cast<TWinControl *>(c))
                return wc;
    return nullptr;
}

QWidget *ParentWidget(TWinControl *parent)
{
    return parent ? parent->Widget() : nullptr;
}

void TControl::SetParent(TWinControl *parent)
{
    // Qt hides a widget when its parent changes and moves it to the new parent's origin, so the
    // geometry is saved here and the widget is shown again below. With a null parent it becomes a
    // top-level widget and stays hidden until shown.
    const QRect geometry = m_widget->geometry();
    m_widget->setParent(ParentWidget(parent));
    m_widget->setGeometry(geometry);
    if (parent && m_visible)
        m_widget->show();
    if (parent)
        parent->RealignChildren();
}

// The search starts at the control's own widget, so a form returns itself. Callers that want an
// enclosing form therefore also compare the result with the control.
TForm *TControl::ParentForm() const
{
    for (QWidget *p = m_widget; p; p = p->parentWidget())
        if (TControl *c = ExactControlOf(p))
            if (auto *form = dynamic_cast<TForm *>(c))
                return form;
    return nullptr;
}

// The control's own flag: a control inside a disabled panel is still Enabled.
bool TControl::Enabled() const { return !m_widget->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { m_widget->setEnabled(enabled); }

void TControl::SetVisible(bool visible)
{
    // The wish is stored apart from Qt's state, because a widget on a hidden form reports itself
    // as not visible. RealignChildren goes by this flag and can lay out a form before it is shown.
    m_visible = visible;
    m_widget->setVisible(visible);
    if (m_align != alNone && m_widget->parentWidget())
        if (TControl *p = ExactControlOf(m_widget->parentWidget()))
            p->RealignChildren();
}

// The real state on screen, false while any ancestor is hidden, unlike the flag kept by
// SetVisible.
bool TControl::Showing() const { return m_widget->isVisible(); }

int TControl::Left() const { return m_widget->x(); }
int TControl::Top() const { return m_widget->y(); }
int TControl::Width() const { return m_widget->width(); }
int TControl::Height() const { return m_widget->height(); }
void TControl::SetLeft(int v) { m_widget->move(v, m_widget->y()); }
void TControl::SetTop(int v) { m_widget->move(m_widget->x(), v); }
void TControl::SetWidth(int v) { m_widget->resize(v, m_widget->height()); }
void TControl::SetHeight(int v) { m_widget->resize(m_widget->width(), v); }
void TControl::SetBounds(int left, int top, int width, int height)
{
    m_widget->setGeometry(left, top, width, height);
}

void TControl::SetAlign(TAlign align)
{
    m_align = align;
    // Runs for alNone as well, so that the siblings take over the room this control gives up.
    if (m_widget->parentWidget())
        if (TControl *p = ExactControlOf(m_widget->parentWidget()))
            p->RealignChildren();
}

// Hands out the contents area from the edges inwards; each aligned child takes a strip and shrinks
// what is left. In a 200 by 100 area, a top child 20 high and a left child 50 wide leave the
// client 150 by 80 at (50, 20). Resizing a child raises its own resize event, which the filter
// answers by realigning that child's children, so the layout spreads downwards.
void TControl::RealignChildren()
{
    QRect free = m_widget->contentsRect();
    QList<TControl *> aligned;
    for (QObject *o : m_widget->children())
        if (o->isWidgetType())
            if (TControl *c = ExactControlOf(static_cast<QWidget *>(o)))
                if (c->m_align != alNone && c->m_visible)
                    aligned.append(c);
    // The original's order: top, bottom, left, right, then client.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        // Within one pass the order of Qt's child list decides: of two top-aligned children, the
        // earlier one lies above.
        for (TControl *c : aligned) {
            if (c->m_align != pass)
                continue;
            QWidget *w = c->m_widget;
            switch (pass) {
            case alTop:
                w->setGeometry(free.left(), free.top(), free.width(), w->height());
                free.setTop(free.top() + w->height());
                break;
            case alBottom:
                // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a height
                // of 100, a child 20 high goes to 99 + 1 - 20 = 80, and the free area then ends at
                // row 79.
                w->setGeometry(free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
                free.setBottom(free.bottom() - w->height());
                break;
            case alLeft:
                w->setGeometry(free.left(), free.top(), w->width(), free.height());
                free.setLeft(free.left() + w->width());
                break;
            case alRight:
                // The same inclusive edge applies to right(): in a width of 200, a child 30 wide
                // starts at 170 and leaves 169 as the last free column.
                w->setGeometry(free.right() + 1 - w->width(), free.top(), w->width(), free.height());
                free.setRight(free.right() - w->width());
                break;
            case alClient:
                // The free area is not reduced here, so several client-aligned children all get
                // the same rectangle and lie over each other.
                w->setGeometry(free);
                break;
            default:
                break;
            }
        }
    }
}

void TControl::SetName(const QString &name)
{
    TComponent::SetName(name);
    m_widget->setObjectName(name);
}

void TControl::SetColor(TColor color)
{
    m_color = color;
    ApplyColor();
}

// Widgets paint their background from different palette roles: panels from Window, editors from
// Base and buttons from Button. Setting all three lets one colour serve any kind of control. A
// child widget does not normally fill its own Window background, so the fill is switched on too.
void TControl::ApplyColor()
{
    QPalette pal = m_widget->palette();
    const QColor c = ColorToQColor(m_color);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    m_widget->setPalette(pal);
    m_widget->setAutoFillBackground(true);
}

void TControl::SetFontColor(TColor color)
{
    m_fontColor = color;
    QPalette pal = m_widget->palette();
    const QColor c = ColorToQColor(color);
    // Labels, buttons and editors each draw text with a role of their own, so all three are set.
    // The palette is read first to keep the background colours.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::Text, c);
    m_widget->setPalette(pal);
}

bool TControl::FontBold() const { return m_widget->font().bold(); }
void TControl::SetFontBold(bool bold)
{
    QFont f = m_widget->font();
    f.setBold(bold);
    m_widget->setFont(f);
}
void TControl::SetFontName(const QString &family, int pointSize)
{
    QFont f = m_widget->font();
    f.setFamily(family);
    // A size of zero or less keeps the current one, so that the family can be changed alone.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    m_widget->setFont(f);
}

QString TControl::Hint() const { return m_hint; }
void TControl::SetHint(const QString &hint)
{
    m_hint = hint;
    // The text is kept in m_hint even while hints are off, so SetShowHint can bring it back later.
    m_widget->setToolTip(m_showHint ? hint : QString());
}
void TControl::SetShowHint(bool show)
{
    m_showHint = show;
    m_widget->setToolTip(show ? m_hint : QString());
}

void TControl::SetPopupMenu(TPopupMenu *menu)
{
    m_popupMenu = menu;
    if (menu) {
        m_widget->setContextMenuPolicy(Qt::CustomContextMenu);
        // Connected once per control. The lambda reads m_popupMenu when the click comes, so a new
        // menu needs no new connection, and a second connection would open the menu twice.
        if (!m_popupConnected) {
            m_popupConnected = true;
            QObject::connect(m_widget, &QWidget::customContextMenuRequested, m_widget,
                             [this](const QPoint &pos) {
                                 if (m_popupMenu)
                                     m_popupMenu->Popup(m_widget->mapToGlobal(pos));
                             });
        }
    } else {
        // The connection remains, but under this policy Qt no longer emits the signal.
        m_widget->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
}

QString TControl::Caption() const { return m_widget->windowTitle(); }
void TControl::SetCaption(const QString &caption) { m_widget->setWindowTitle(caption); }

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent *AOwner, QWidget *self) : TControl(AOwner, self)
{
    // New controls come after their siblings in tab order.
    if (QWidget *p = self->parentWidget()) {
        // Counts the windowed siblings already present, so the third one on a panel gets order 2.
        // The control itself is excluded because the base constructor has already put it in the
        // map.
        int count = 0;
        for (QObject *o : p->children())
            if (o != self && o->isWidgetType())
                if (dynamic_cast<TWinControl *>(ExactControlOf(static_cast<QWidget *>(o))))
                    ++count;
        m_tabOrder = count;
    }
}

void TWinControl::SetTabStop(bool tabStop)
{
    m_tabStop = tabStop;
}

void TWinControl::SetTabOrder(int order)
{
    // Only this control's number changes; the siblings are not renumbered.
    m_tabOrder = order;
}

bool TWinControl::CanFocus() const
{
    // Qt's isEnabled() takes the ancestors into account, unlike Enabled(): an edit on a disabled
    // panel cannot take the focus although its own flag is set.
    if (!m_widget->isVisible() || !m_widget->isEnabled())
        return false;
    // A composite control may refuse focus itself and pass it to an inner widget through its focus
    // proxy.
    return m_widget->focusPolicy() != Qt::NoFocus || m_widget->focusProxy();
}

bool TWinControl::Focused() const
{
    QWidget *f = QApplication::focusWidget();
    // The focus may lie in an inner widget, but the nearest windowed control must be this one. A
    // panel is therefore not focused while an edit on it is.
    return f && (f == m_widget || m_widget->isAncestorOf(f)) && WinControlOf(f) == this;
}

void TWinControl::SetFocus()
{
    // The form decides first and can refuse, in which case Qt's focus stays where it is. When
    // setFocus then succeeds, the resulting focus event makes the filter call FocusControl again
    // for the same control.
    if (TForm *form = ParentForm(); form && form != this) {
        if (!form->FocusControl(this))
            return;
    }
    m_widget->setFocus(Qt::OtherFocusReason);
}

// Lists direct children only; controls nested inside a plain inner widget are not included.
QList<TControl *> TWinControl::ChildControls() const
{
    QList<TControl *> list;
    for (QObject *o : m_widget->children())
        if (o->isWidgetType())
            if (TControl *c = ExactControlOf(static_cast<QWidget *>(o)))
                list.append(c);
    return list;
}

int TWinControl::ControlCount() const { return int(ChildControls().size()); }
// An index out of range gives null. The list is rebuilt on each call, so a loop over many children
// does better to keep the result of ChildControls().
TControl *TWinControl::Controls(int index) const { return ChildControls().value(index); }

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

TGraphicControl::TGraphicControl(TComponent *AOwner, QWidget *self) : TControl(AOwner, self)
{
    // Keeps the control out of Qt's click and Tab focus. Mouse events still find it, since
    // ControlOf accepts every kind of control.
    self->setFocusPolicy(Qt::NoFocus);
}
