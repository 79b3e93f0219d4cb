#pragma once
// Controls: the VCL-style properties and events every widget of the form
// layer shares, on top of a real Qt widget.
//
// A control is a Qt widget and a TControl at once (class TEdit : QLineEdit,
// TCustomEdit). Its Qt parent says where it is embedded; its Owner says who
// frees it. Events are reassignable std::function members; the layer runs
// them through the dispatcher when Qt delivers something (a click, a key, a
// focus change), and a routine may call them itself as plain methods.

#include "platform/db/Fields.h"
#include "platform/ui/Classes.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class TForm;
class TWinControl;
class TPopupMenu;

// Colours as the original keeps them: 0x00BBGGRR, or a system colour with
// the high byte 0xFF.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMenu = 0xFF000004;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clInfoBk = 0xFF000018;
// The screen colour of a TColor; system colours get the classic desktop values.
QColor ColorToQColor(TColor color);

// Virtual key codes of the original (OnKeyDown, short cuts).
using TKey = std::uint16_t;
enum : TKey {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
    VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12
};
// Shift state of a key event.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;
// A short cut: key code plus these flags (the original's TShortCut).
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(TKey key, TShiftState shift);
// "Esc", "Ins", "Ctrl+S", "Alt+Enter", "Ctrl+Del", "F3" ...; 0 for an empty or unknown text.
TShortCut TextToShortCut(const QString &text);
QString ShortCutToText(TShortCut shortCut);
// The original's key code of a Qt key (0 when it has none).
TKey QtKeyToVK(int qtKey);
int VKToQtKey(TKey key);
TShiftState QtModifiersToShift(Qt::KeyboardModifiers modifiers);

using TKeyEvent = std::function<void(TObject *Sender, TKey &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// TAlignment (taLeftJustify, taRightJustify, taCenter) is the fields' own,
// so a column, a label and a field share one type.

class TControl : public TComponent {
    KORVA_CLASS(TControl, TComponent)
public:
    // self is the widget this control is (the most derived object).
    TControl(TComponent *AOwner, QWidget *self);
    ~TControl() override;

    QWidget *Widget() const { return m_widget; }
    // The control a widget belongs to: the widget itself or its nearest
    // ancestor that is a control; null for foreign widgets.
    static TControl *ControlOf(const QWidget *widget);
    static TControl *ExactControlOf(const QWidget *widget);

    // The windowed control this one is embedded in (its Qt parent chain).
    TWinControl *Parent() const;
    void SetParent(TWinControl *parent);
    // The form the control stands on (the original's GetParentForm).
    TForm *ParentForm() const;

    bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    // The control's own flag, as set last; not Qt's inherited visibility.
    virtual bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    // Really on screen: visible and every container visible.
    bool Showing() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);

    TColor Color() const { return m_color; }
    virtual void SetColor(TColor color);
    TColor FontColor() const { return m_fontColor; }
    virtual void SetFontColor(TColor color);
    bool FontBold() const;
    void SetFontBold(bool bold);
    void SetFontName(const QString &family, int pointSize = 0);

    QString Hint() const;
    void SetHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);

    TPopupMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu *menu);

    // Caption or text, depending on the control.
    virtual QString Caption() const;
    virtual void SetCaption(const QString &caption);

    // Runs OnClick; a routine's own call, so errors go back to the caller.
    virtual void Click();
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // Lays out the children aligned with Align (top, bottom, left, right,
    // then client) inside this control's widget.
    virtual void RealignChildren();
    void SetName(const QString &name) override;

protected:
    // Applies m_color to the widget; controls with special parts override.
    virtual void ApplyColor();
    QWidget *m_widget;

private:
    bool m_visible = true;
    TAlign m_align = alNone;
    TColor m_color = clBtnFace;
    TColor m_fontColor = clWindowText;
    bool m_showHint = false;
    QString m_hint;
    bool m_popupConnected = false;
    TPopupMenu *m_popupMenu = nullptr;
};

// A control that can take the focus and hold other controls.
class TWinControl : public TControl {
    KORVA_CLASS(TWinControl, TControl)
public:
    TWinControl(TComponent *AOwner, QWidget *self);

    bool TabStop() const { return m_tabStop; }
    virtual void SetTabStop(bool tabStop);
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order);
    // Focusable now: showing, enabled up to the form.
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    // Child controls in the order they were embedded.
    int ControlCount() const;
    TControl *Controls(int index) const;
    // A page control's children are its pages, as on the original.
    virtual QList<TControl *> ChildControls() const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Focus bookkeeping of the form: the control became / stopped being the
    // form's active control. Data-aware controls write their field in DoExit.
    virtual void DoEnter();
    virtual void DoExit();
    // Whether Enter and Tab are the control's own (memos).
    virtual bool WantsReturns() const { return false; }
    virtual bool WantsTabs() const { return false; }

private:
    bool m_tabStop = true;
    int m_tabOrder = 0;
};

// A control without a window of its own: labels, speed buttons, bevels,
// images. It never takes the focus.
class TGraphicControl : public TControl {
    KORVA_CLASS(TGraphicControl, TControl)
public:
    TGraphicControl(TComponent *AOwner, QWidget *self);
};

// A plain windowed container, for controls that only hold others.
QWidget *ParentWidget(TWinControl *parent);
