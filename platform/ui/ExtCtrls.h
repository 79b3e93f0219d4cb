#pragma once
// Timers and the further controls of the form layer.

#include "platform/ui/StdCtrls.h"

#include <QTimer>

// A timer whose OnTimer runs through the dispatcher, so an error in it goes
// to the application's handler and never into Qt's loop.
class TTimer : public TComponent {
    KORVA_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
};

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

// The original's TStrings.CommaText: items separated by commas, an item with
// a space, comma or quote written in double quotes (quotes doubled).
QString CommaTextOf(const QStringList &items);
QStringList ParseCommaText(const QString &text);

// ------------------------------------------------------------ check boxes

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// OnClick runs when the state changes, by the user or by code (as on the
// original, where setting Checked clicks); a change by code runs it directly,
// so its errors go back to the routine that set it.
class TCheckBox : public QCheckBox, public TWinControl {
    KORVA_CLASS(TCheckBox, TCustomCheckBox)
public:
    TCheckBox(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return text(); }
    void SetCaption(const QString &caption) override { setText(caption); }
    bool Checked() const { return checkState() == Qt::Checked; }
    virtual void SetChecked(bool checked);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

protected:
    virtual void StateChangedByUser();
    bool m_byCode = false;

private:
    bool m_readOnly = false;
};

class TRadioButton : public QRadioButton, public TWinControl {
    KORVA_CLASS(TRadioButton, TButtonControl)
public:
    TRadioButton(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return text(); }
    void SetCaption(const QString &caption) override { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

private:
    bool m_byCode = false;
};

// A switch with two states (Vcl.WinXCtrls TToggleSwitch).
enum TToggleSwitchState { tssOff, tssOn };
class TToggleSwitch : public QAbstractButton, public TWinControl {
    KORVA_CLASS(TToggleSwitch, TCustomToggleSwitch)
public:
    TToggleSwitch(TComponent *AOwner, TWinControl *parent);
    TToggleSwitchState State() const { return isChecked() ? tssOn : tssOff; }
    void SetState(TToggleSwitchState state);
    bool IsOn() const { return isChecked(); }
    QString StateCaptionOn = QStringLiteral("On");
    QString StateCaptionOff = QStringLiteral("Off");
    QSize sizeHint() const override { return {80, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_byCode = false;
};

// ------------------------------------------------------------- radio groups

// Items with per-item enabling; OnClick runs when ItemIndex changes.
class TCustomRadioGroup : public QGroupBox, public TWinControl {
    KORVA_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
    TCustomRadioGroup(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return title(); }
    void SetCaption(const QString &caption) override { setTitle(caption); }
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &items);
    int ItemIndex() const { return m_itemIndex; }
    virtual void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    // The button of one item, for its own Enabled and font.
    QRadioButton *Buttons(int index) const { return m_buttons.value(index); }
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

protected:
    virtual void ItemChosenByUser(int index);
    void resizeEvent(QResizeEvent *event) override;

private:
    void Rebuild();
    void Arrange();
    QStringList m_items;
    QList<QRadioButton *> m_buttons;
    int m_itemIndex = -1;
    int m_columns = 1;
    bool m_byCode = false;
    bool m_readOnly = false;
};

class TRadioGroup : public TCustomRadioGroup {
    KORVA_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

class TcxRadioGroup : public TCustomRadioGroup {
    KORVA_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

class TGroupBox : public QGroupBox, public TWinControl {
    KORVA_CLASS(TGroupBox, TCustomGroupBox)
public:
    TGroupBox(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return title(); }
    void SetCaption(const QString &caption) override { setTitle(caption); }
};

// ------------------------------------------------------------ lists, combos

enum TComboBoxStyle { csDropDown, csDropDownList };

// OnChange runs when the user changes the text or the choice (not when code
// sets ItemIndex, as on the original); OnCloseUp when the list closes.
class TComboBox : public QComboBox, public TWinControl {
    KORVA_CLASS(TComboBox, TCustomComboBox)
public:
    TComboBox(TComponent *AOwner, TWinControl *parent);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    void SetText(const QString &text);
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnCloseUp;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool m_byCode = false;

private:
    bool m_editConnected = false;
    TComboBoxStyle m_style = csDropDown;
    bool m_sorted = false;
    bool m_readOnly = false;
};

class TListBox : public QListWidget, public TWinControl {
    KORVA_CLASS(TListBox, TCustomListBox)
public:
    TListBox(TComponent *AOwner, TWinControl *parent);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item);
    int Count() const { return count(); }
    QString CommaText() const { return CommaTextOf(Items()); }
    void SetCommaText(const QString &text) { SetItems(ParseCommaText(text)); }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool multi);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

private:
    bool m_sorted = false;
};

// -------------------------------------------------------------------- pages

class TPageControl;

// A page of a page control. Its Visible is the tab's visibility (TabVisible);
// OnShow runs when it becomes the active page.
class TTabSheet : public QWidget, public TWinControl {
    KORVA_CLASS(TTabSheet, TWinControl)
public:
    TTabSheet(TComponent *AOwner, TPageControl *pageControl);
    ~TTabSheet() override;
    QString Caption() const override { return m_caption; }
    void SetCaption(const QString &caption) override;
    TPageControl *PageControl() const { return m_pageControl; }
    int PageIndex() const;
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool visible);
    bool Visible() const override { return m_tabVisible; }
    void SetVisible(bool visible) override { SetTabVisible(visible); }
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    TPageControl *m_pageControl;
    QString m_caption;
    bool m_tabVisible = true;
};

// OnChange runs when the user picks another page (not when code sets the
// active page); OnChanging may refuse the change.
class TPageControl : public QTabWidget, public TWinControl {
    KORVA_CLASS(TPageControl, TCustomTabControl)
public:
    TPageControl(TComponent *AOwner, TWinControl *parent);
    int PageCount() const { return int(m_pages.size()); }
    TTabSheet *Pages(int index) const { return m_pages.value(index); }
    TTabSheet *ActivePage() const;
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TNotifyEvent OnChange;
    std::function<void(TObject *Sender, bool &AllowChange)> OnChanging;
    // Clicks on a tab as the user would (for tests and short cuts).
    void SelectPageByUser(int index);
    QList<TControl *> ChildControls() const override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet *page);
    void RemovePage(TTabSheet *page);
    void CurrentChanged(int index);
    QList<TTabSheet *> m_pages;
    TTabSheet *m_shown = nullptr;
    bool m_byCode = false;
    bool m_reverting = false;
};

// ------------------------------------------------------------ number, date

// A date edit that may be empty (Date 0). Typed text is checked on exit:
// something that is not a date raises EConvertError and keeps the focus.
class TCustomDateEdit : public QLineEdit, public TWinControl {
    KORVA_CLASS(TCustomDateEdit, TCustomMaskEdit)
public:
    TCustomDateEdit(TComponent *AOwner, TWinControl *parent);
    TDateTime Date() const;
    void SetDate(TDateTime date);
    bool IsEmpty() const;
    QString Text() const;
    void SetText(const QString &text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    TNotifyEvent OnChange;
    void DoExit() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool m_byCode = false;
};

class TDateEdit : public TCustomDateEdit {           // RX Library
    KORVA_CLASS(TDateEdit, TCustomDateEdit)
public:
    using TCustomDateEdit::TCustomDateEdit;
};

class TcxDateEdit : public TCustomDateEdit {         // DevExpress
    KORVA_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
    using TCustomDateEdit::TCustomDateEdit;
};

// A number edit with a display format shown while it has no focus
// (RX TCurrencyEdit). The value is kept as exact decimal text.
class TCustomNumberEdit : public QLineEdit, public TWinControl {
    KORVA_CLASS(TCustomNumberEdit, TCustomNumEdit)
public:
    TCustomNumberEdit(TComponent *AOwner, TWinControl *parent);
    double Value() const;
    void SetValue(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format);
    int DecimalPlaces() const { return m_decimals; }
    void SetDecimalPlaces(int decimals) { m_decimals = decimals; ShowValue(); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    TNotifyEvent OnChange;
    void DoEnter() override;
    void DoExit() override;

protected:
    void ShowValue();
    QString m_value = QStringLiteral("0");   // "." decimal separator
    QString m_displayFormat = QStringLiteral(",0.00");
    int m_decimals = 2;
    bool m_editing = false;
    bool m_byCode = false;
};

class TCurrencyEdit : public TCustomNumberEdit {     // RX Library
    KORVA_CLASS(TCurrencyEdit, TCustomNumberEdit)
public:
    using TCustomNumberEdit::TCustomNumberEdit;
};

class TcxCalcEdit : public TCustomNumberEdit {       // DevExpress
    KORVA_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
    using TCustomNumberEdit::TCustomNumberEdit;
};

class TSpinEditBase : public QSpinBox, public TWinControl {
    KORVA_CLASS(TSpinEditBase, TWinControl)
public:
    TSpinEditBase(TComponent *AOwner, TWinControl *parent);
    int Value() const { return value(); }
    void SetValue(int v);
    void SetMinValue(int v) { setMinimum(v); }
    void SetMaxValue(int v) { setMaximum(v); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    TNotifyEvent OnChange;

private:
    bool m_byCode = false;
};

class TSpinEdit : public TSpinEditBase {             // Samples
    KORVA_CLASS(TSpinEdit, TCustomEdit)
public:
    using TSpinEditBase::TSpinEditBase;
};

class TcxSpinEdit : public TSpinEditBase {           // DevExpress
    KORVA_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
    using TSpinEditBase::TSpinEditBase;
};
