/*
 * Implements the timer, the comma-text helpers and the input controls on top of Qt widgets. User
 * actions arrive as Qt signals and run the published handlers through ui::Dispatch, while setters
 * called by code change the widget with m_byCode raised so the signal is not taken for a user
 * action. Some setters then call Click themselves, so one change gives one Click. TPageControl
 * funnels its page changes through CurrentChanged, and the number edit switches between an editing
 * and a display form on enter and exit.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/ui/Dispatch.h"

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
    // The lambda needs no context object, because m_timer is a member and its connection ends with
    // it. OnTimer is tested at each tick, so it may be assigned or cleared at any time.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (OnTimer)
            ui::Dispatch([this] { OnTimer(this); }, this);
    });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Update();
}

void TTimer::SetInterval(int ms)
{
    m_interval = ms;
    Update();
}

// Starting a running QTimer restarts its countdown, so changing the interval, or enabling an
// already enabled timer, begins a full new period. A negative interval keeps the timer stopped
// while m_enabled stays set.
void TTimer::Update()
{
    if (m_enabled && m_interval >= 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

// --------------------------------------------------------------- CommaText

QString CommaTextOf(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items) {
        // An empty item is written as a pair of quotes so that it survives parsing. Items with
        // blanks, control characters, commas or quotes are quoted too, with inner quotes doubled:
        // a, b c and x"y become a,"b c","x""y".
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        if (quote)
            out << QLatin1Char('"') + QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            out << item;
    }
    return out.join(QLatin1Char(','));
}

QStringList ParseCommaText(const QString &text)
{
    // Items end at a comma or at a blank outside quotes, as on the original.
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text.at(i).unicode() <= ' ')
            ++i;
    };
    skipBlanks();
    // Each pass consumes at least one character, either as part of an item or as the comma after
    // it. The text a,"b,c" d gives the three items a, then b,c and then d.
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row inside a quoted item stand for one. A single quote ends
                    // the item, and a missing closing quote lets the item run to the end of the
                    // text.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i).unicode() > ' ' && text.at(i) != QLatin1Char(','))
                item += text.at(i++);
        }
        items << item;
        skipBlanks();
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            // A comma at the very end announces one more item, so "a," gives a and an empty
            // string.
            if (i >= n)
                items << QString();
        }
    }
    return items;
}

// -------------------------------------------------------------- check boxes

TCheckBox::TCheckBox(TComponent *AOwner, TWinControl *parent)
    : QCheckBox(ParentWidget(parent)), TWinControl(AOwner, this)
{
    connect(this, &QCheckBox::stateChanged, this, [this] {
        if (!m_byCode)
            ui::Dispatch([this] { StateChangedByUser(); }, this);
    });
}

void TCheckBox::StateChangedByUser()
{
    Click();
}

// Setting the current value again raises no Click. This Click is not wrapped in Dispatch here,
// unlike the one after a user's change.
void TCheckBox::SetChecked(bool checked)
{
    if (checked == Checked())
        return;
    m_byCode = true;
    setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_byCode = false;
    Click();
}

TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state)
{
    if (state == State())
        return;
    m_byCode = true;
    // Graying turns three-state mode on, and later states leave it on, so the user's clicks can
    // then reach the gray state as well.
    setTristate(state == cbGrayed || isTristate());
    setCheckState(state == cbChecked ? Qt::Checked : state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    m_byCode = false;
    Click();
}

void TCheckBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The box keeps its enabled look: mouse events pass it by and it cannot take keyboard focus.
    // Turning read-only off sets StrongFocus, whatever policy was there before.
    setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

TRadioButton::TRadioButton(TComponent *AOwner, TWinControl *parent)
    : QRadioButton(ParentWidget(parent)), TWinControl(AOwner, this)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // Only switching on counts as a click. The button that goes off because its neighbour was
        // chosen stays silent.
        if (on && !m_byCode)
            ui::Dispatch([this] { Click(); }, this);
    });
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    m_byCode = true;
    setChecked(checked);
    m_byCode = false;
    // As with the user's path, unchecking by code raises no Click.
    if (checked)
        Click();
}

TToggleSwitch::TToggleSwitch(TComponent *AOwner, TWinControl *parent)
    : QAbstractButton(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // The repaint is outside the m_byCode test because the drawing depends on the state, whoever
    // changed it.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (!m_byCode)
            ui::Dispatch([this] { Click(); }, this);
        update();
    });
}

void TToggleSwitch::SetState(TToggleSwitchState state)
{
    if (state == State())
        return;
    m_byCode = true;
    setChecked(state == tssOn);
    m_byCode = false;
    Click();
}

void TToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is 40 by 18 pixels, centred vertically, and the corner radius of 9 makes its ends
    // round.
    const QRect track(1, (height() - 18) / 2, 40, 18);
    const bool on = isChecked();
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? (on ? QColor(0x00, 0x78, 0xD7) : QColor(0x80, 0x80, 0x80)) : QColor(0xC0, 0xC0, 0xC0));
    p.drawRoundedRect(track, 9, 9);
    p.setBrush(Qt::white);
    // The track covers x 1 to 40, so the 12-pixel knob starts at 4 when off and at 25 when on.
    p.drawEllipse(QRect(on ? track.right() - 15 : track.left() + 3, track.top() + 3, 12, 12));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(track.right() + 6, 0, width() - track.right() - 6, height()), Qt::AlignVCenter | Qt::AlignLeft,
               on ? StateCaptionOn : StateCaptionOff);
}

// ------------------------------------------------------------- radio groups

TCustomRadioGroup::TCustomRadioGroup(TComponent *AOwner, TWinControl *parent)
    : QGroupBox(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

// The selected index is kept if the new list still has it, otherwise it becomes -1. No Click is
// raised in either case.
void TCustomRadioGroup::SetItems(const QStringList &items)
{
    m_items = items;
    if (m_itemIndex >= m_items.size())
        m_itemIndex = -1;
    Rebuild();
}

void TCustomRadioGroup::Rebuild()
{
    // The old buttons are deleted at once, so pointers to them are invalid after this.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items.at(i), this);
        // Qt does not let the checked button of an exclusive group be unchecked by itself, which
        // index -1 needs. SetItemIndex keeps the single choice instead.
        b->setAutoExclusive(false);
        b->setChecked(i == m_itemIndex);
        b->setAttribute(Qt::WA_TransparentForMouseEvents, m_readOnly);
        // clicked is not emitted by setChecked, so only the user reaches ItemChosenByUser.
        connect(b, &QRadioButton::clicked, this, [this, i] {
            if (m_byCode)
                return;
            ui::Dispatch([this, i] { ItemChosenByUser(i); }, this);
        });
        // A child added to a parent that is already visible stays hidden until shown.
        b->show();
        m_buttons.append(b);
    }
    Arrange();
}

void TCustomRadioGroup::ItemChosenByUser(int index)
{
    SetItemIndex(index);
}

void TCustomRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= m_items.size())
        index = -1;
    const bool changed = index != m_itemIndex;
    m_itemIndex = index;
    m_byCode = true;
    // Runs even when the index is unchanged: without exclusivity, clicking the checked button
    // switches it off, and this puts the mark back without raising Click.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
    m_byCode = false;
    if (changed)
        Click();
}

void TCustomRadioGroup::SetColumns(int columns)
{
    // Arrange divides by the column count, so it is kept at 1 or more.
    m_columns = std::max(1, columns);
    Arrange();
}

bool TCustomRadioGroup::ItemEnabled(int index) const
{
    QRadioButton *b = m_buttons.value(index);
    // WA_ForceDisabled marks a button that was disabled directly, so an item still counts as
    // enabled when only the whole group is disabled. An index out of range gives false.
    return b && !b->testAttribute(Qt::WA_ForceDisabled);
}

void TCustomRadioGroup::SetItemEnabled(int index, bool enabled)
{
    // The setting belongs to the button and ends when SetItems creates new ones.
    if (QRadioButton *b = m_buttons.value(index))
        b->setEnabled(enabled);
}

void TCustomRadioGroup::SetReadOnly(bool readOnly)
{
    // Remembered as well as applied, because Rebuild gives it to the buttons it creates later.
    m_readOnly = readOnly;
    for (QRadioButton *b : m_buttons)
        b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}

void TCustomRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    Arrange();
}

void TCustomRadioGroup::Arrange()
{
    if (m_buttons.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(8, 16, -4, -4);
    // Rounds up and fills column by column: 5 items in 2 columns make 3 rows, so items 0 to 2
    // stand in the first column and 3 and 4 in the second. Rows are at least 16 pixels apart, so
    // in a low box they may run past the bottom edge.
    const int rows = int((m_buttons.size() + m_columns - 1) / m_columns);
    const int colWidth = area.width() / m_columns;
    const int rowHeight = std::max(16, area.height() / std::max(1, rows));
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int col = i / rows, row = i % rows;
        m_buttons.at(i)->setGeometry(area.left() + col * colWidth, area.top() + row * rowHeight, colWidth, std::min(rowHeight, 20));
    }
}

TGroupBox::TGroupBox(TComponent *AOwner, TWinControl *parent)
    : QGroupBox(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
}

// ------------------------------------------------------------ lists, combos

TComboBox::TComboBox(TComponent *AOwner, TWinControl *parent)
    : QComboBox(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    SetStyle(csDropDown);
    // activated comes from the user's choice, not from setCurrentIndex. Both handlers share one
    // Dispatch, so an exception in OnSelect also skips OnChange.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_byCode)
            return;
        ui::Dispatch([this] {
            if (OnSelect) OnSelect(this);
            if (OnChange) OnChange(this);
        }, this);
    });
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

// Replaces the list without calling OnSelect or OnChange. The selection is dropped, but the text
// of an editable combo is put back, since clear() wipes it. The stable sort leaves items that
// differ only in case in their given order.
void TComboBox::SetItems(const QStringList &items)
{
    m_byCode = true;
    const QString text = currentText();
    clear();
    QStringList sorted = items;
    if (m_sorted)
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    addItems(sorted);
    // Qt selects the first item added to an empty combo; this undoes it.
    setCurrentIndex(-1);
    if (m_style == csDropDown)
        setEditText(text);
    m_byCode = false;
}

// Rebuilds the whole list so that the item lands in its sorted place. The old index is restored
// only for an unsorted list, because sorting may have moved the items. SetItems has lowered
// m_byCode, so it is raised again here.
void TComboBox::AddItem(const QString &item)
{
    QStringList items = Items();
    items << item;
    const int index = currentIndex();
    const QString text = currentText();
    SetItems(items);
    m_byCode = true;
    if (!m_sorted)
        setCurrentIndex(index);
    if (m_style == csDropDown)
        setEditText(text);
    m_byCode = false;
}

void TComboBox::SetItemIndex(int index)
{
    m_byCode = true;
    setCurrentIndex(index < count() ? index : -1);
    m_byCode = false;
}

void TComboBox::SetText(const QString &text)
{
    m_byCode = true;
    const int index = findText(text);
    // A plain list can only show one of its items, so unknown text clears the selection there. An
    // editable combo accepts any text.
    if (m_style == csDropDownList)
        setCurrentIndex(index);
    else
        setEditText(text);
    m_byCode = false;
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style == csDropDown);
    if (lineEdit() && !m_editConnected) {
        m_editConnected = true;
        // textEdited reports typing only, so setEditText does not reach OnChange here.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!m_byCode && OnChange)
                ui::Dispatch([this] { OnChange(this); }, this);
        });
    }
}

void TComboBox::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // Sorts what is already there, which also drops the selection. Turning sorting off keeps the
    // current order.
    if (sorted)
        SetItems(Items());
}

void TComboBox::SetReadOnly(bool readOnly)
{
    // The line edit refuses typing by itself; the key, mouse and wheel handlers below test
    // m_readOnly to block choosing another item.
    m_readOnly = readOnly;
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
}

void TComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The Destroying() test keeps the handler from running while the control is being taken down.
    if (OnCloseUp && !Destroying())
        ui::Dispatch([this] { OnCloseUp(this); }, this);
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    // Tab and Shift+Tab still go through, so the focus can leave a read-only combo.
    if (m_readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        return;
    QComboBox::keyPressEvent(event);
}

void TComboBox::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    QComboBox::mousePressEvent(event);
}

void TComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_readOnly)
        return;
    QComboBox::wheelEvent(event);
}

TListBox::TListBox(TComponent *AOwner, TWinControl *parent)
    : QListWidget(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QListWidget::itemClicked, this, [this] { ui::Dispatch([this] { Click(); }, this); });
}

QStringList TListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList &items)
{
    clear();
    QStringList list = items;
    if (m_sorted)
        std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    addItems(list);
}

void TListBox::AddItem(const QString &text)
{
    if (!m_sorted) {
        addItem(text);
        return;
    }
    int row = 0;
    // Relies on the rows being sorted already. With <= the new text goes after its equals: adding
    // b to a, B, c puts it between B and c, as the stable sort in SetItems would.
    while (row < count() && item(row)->text().compare(text, Qt::CaseInsensitive) <= 0)
        ++row;
    insertItem(row, text);
}

void TListBox::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        SetItems(Items());
}

void TListBox::SetMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const
{
    // item() returns null for an index outside the list, which reads as not selected.
    const QListWidgetItem *i = item(index);
    return i && i->isSelected();
}

void TListBox::SetSelected(int index, bool selected)
{
    if (QListWidgetItem *i = item(index))
        i->setSelected(selected);
}

int TListBox::SelCount() const
{
    return int(selectedItems().size());
}

// -------------------------------------------------------------------- pages

TTabSheet::TTabSheet(TComponent *AOwner, TPageControl *pageControl)
    : QWidget(nullptr), TWinControl(AOwner, this), m_pageControl(pageControl)
{
    SetTabStop(false);
    setFocusPolicy(Qt::NoFocus);
    // The page is created without a parent widget, and QTabWidget adopts it when the tab is added.
    if (pageControl)
        pageControl->AddPage(this);
}

TTabSheet::~TTabSheet()
{
    // Done while the sheet is still whole, because removing the tab can run its OnHide handler.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

void TTabSheet::SetCaption(const QString &caption)
{
    m_caption = caption;
    if (m_pageControl)
        m_pageControl->setTabText(m_pageControl->indexOf(this), caption);
}

int TTabSheet::PageIndex() const
{
    // Counts pages in the order they were added, hidden ones included; -1 without a page control.
    return m_pageControl ? int(m_pageControl->m_pages.indexOf(const_cast<TTabSheet *>(this))) : -1;
}

void TTabSheet::SetTabVisible(bool visible)
{
    m_tabVisible = visible;
    if (m_pageControl) {
        // Hiding the current tab makes Qt move to another one. With m_byCode raised, that move
        // runs OnHide and OnShow but neither OnChanging nor OnChange.
        m_pageControl->m_byCode = true;
        m_pageControl->setTabVisible(m_pageControl->indexOf(this), visible);
        m_pageControl->m_byCode = false;
        m_pageControl->CurrentChanged(m_pageControl->currentIndex());
    }
}

TPageControl::TPageControl(TComponent *AOwner, TWinControl *parent)
    : QTabWidget(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { CurrentChanged(index); });
}

void TPageControl::AddPage(TTabSheet *page)
{
    m_byCode = true;
    m_pages.append(page);
    addTab(page, page->m_caption);
    m_byCode = false;
    // Qt makes the first page current by itself and signals it during addTab, so this call usually
    // finds m_shown up to date and returns.
    CurrentChanged(currentIndex());
}

void TPageControl::RemovePage(TTabSheet *page)
{
    m_byCode = true;
    const int index = indexOf(page);
    if (index >= 0)
        removeTab(index);
    m_pages.removeAll(page);
    // Both links are cut, so neither the control nor the sheet keeps a pointer to the other.
    // removeTab does not delete the page.
    if (m_shown == page)
        m_shown = nullptr;
    page->m_pageControl = nullptr;
    m_byCode = false;
}

TTabSheet *TPageControl::ActivePage() const
{
    return dynamic_cast<TTabSheet *>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet *page)
{
    // A null page or one of another control is ignored, which also covers an index out of range
    // from SetActivePageIndex.
    if (!page || page->m_pageControl != this)
        return;
    m_byCode = true;
    setCurrentWidget(page);
    m_byCode = false;
    CurrentChanged(currentIndex());
}

int TPageControl::ActivePageIndex() const
{
    TTabSheet *page = ActivePage();
    return page ? int(m_pages.indexOf(page)) : -1;
}

void TPageControl::SetActivePageIndex(int index)
{
    SetActivePage(m_pages.value(index));
}

QList<TControl *> TPageControl::ChildControls() const
{
    // The pages are listed from m_pages because QTabWidget holds them in an inner stack widget,
    // not as direct children.
    QList<TControl *> pages;
    for (TTabSheet *page : m_pages)
        pages.append(page);
    return pages;
}

void TPageControl::SelectPageByUser(int index)
{
    // m_byCode stays down here, so OnChanging may refuse the switch as it may for a real click on
    // the tab.
    if (TTabSheet *page = m_pages.value(index); page && page->m_tabVisible)
        setCurrentWidget(page);
}

// Compares Qt's current page with m_shown, the last page announced, so repeated calls for one
// switch do nothing. A user's switch runs OnChanging, OnHide, OnShow and OnChange in that order.
void TPageControl::CurrentChanged(int)
{
    if (m_reverting || Destroying())
        return;
    TTabSheet *now = ActivePage();
    if (now == m_shown)
        return;
    TTabSheet *before = m_shown;
    if (!m_byCode && OnChanging && before) {
        bool allow = true;
        ui::Dispatch([&] { OnChanging(this, allow); }, this);
        if (!allow) {
            // Qt signals after it has switched, so a refusal has to switch back. m_reverting makes
            // the signal of that move return at once, and m_shown still names the old page.
            m_reverting = true;
            setCurrentWidget(before);
            m_reverting = false;
            return;
        }
    }
    // Updated before the handlers run, so one that changes the page again starts from the right
    // page.
    m_shown = now;
    if (before && before->OnHide)
        ui::Dispatch([before] { before->OnHide(before); }, before);
    if (now && now->OnShow)
        ui::Dispatch([now] { now->OnShow(now); }, now);
    if (!m_byCode && OnChange)
        ui::Dispatch([this] { OnChange(this); }, this);
}

// ------------------------------------------------------------ number, date

TCustomDateEdit::TCustomDateEdit(TComponent *AOwner, TWinControl *parent)
    : QLineEdit(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    // The mask's slashes stay in text() even when nothing is typed, so IsEmpty looks for digits
    // instead of an empty string.
    setInputMask(QStringLiteral("99/99/9999;_"));
    SetColor(clWindow);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_byCode && OnChange)
            ui::Dispatch([this] { OnChange(this); }, this);
    });
}

bool TCustomDateEdit::IsEmpty() const
{
    for (QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

QString TCustomDateEdit::Text() const
{
    return IsEmpty() ? QString() : text();
}

void TCustomDateEdit::SetText(const QString &value)
{
    setText(value);
}

TDateTime TCustomDateEdit::Date() const
{
    if (IsEmpty())
        return TDateTime(0);
    TDateTime value;
    // An incomplete or invalid date reads as the zero date, just like an empty field. Only DoExit
    // tells them apart.
    return TryStrToDate(text(), value) ? value : TDateTime(0);
}

void TCustomDateEdit::SetDate(TDateTime date)
{
    setText(date.IsZero() ? QString() : DateToStr(date));
}

void TCustomDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selects everything on keyboard entry. A mouse click keeps its cursor position, and returning
    // to the window keeps what was there.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

void TCustomDateEdit::DoExit()
{
    if (!IsEmpty()) {
        TDateTime value;
        // Thrown before the inherited DoExit, which is then skipped. An empty field passes.
        if (!TryStrToDate(text(), value))
            throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text()));
    }
    TWinControl::DoExit();
}

TCustomNumberEdit::TCustomNumberEdit(TComponent *AOwner, TWinControl *parent)
    : QLineEdit(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetColor(clWindow);
    ShowValue();
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (OnChange)
            ui::Dispatch([this] { OnChange(this); }, this);
    });
}

double TCustomNumberEdit::Value() const
{
    // While editing, the typed text counts, not the stored value, and text that does not parse
    // gives 0.
    if (m_editing) {
        double v = 0;
        return TryStrToFloat(text().remove(FormatSettings().ThousandSeparator), v) ? v : 0.0;
    }
    return m_value.toDouble();
}

void TCustomNumberEdit::SetValue(double value)
{
    // m_value is text with a point as decimal sign and a fixed number of digits: 3 with two
    // decimals is stored as "3.00".
    m_value = QString::number(RoundHalfAwayFromZero(value, m_decimals), 'f', m_decimals);
    ShowValue();
}

Currency TCustomNumberEdit::AsCurrency() const
{
    if (m_editing) {
        QString t = text().remove(FormatSettings().ThousandSeparator).trimmed();
        if (t.isEmpty())
            return Currency();
        return Currency::FromString(t);
    }
    return Currency::FromString(m_value);
}

void TCustomNumberEdit::SetAsCurrency(Currency value)
{
    m_value = value.ToString();
    ShowValue();
}

void TCustomNumberEdit::SetDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    ShowValue();
}

// While editing, m_value is shown with only its point replaced by the local separator, so
// "1234.50" may read 1234,50. Otherwise the display format is applied.
void TCustomNumberEdit::ShowValue()
{
    m_byCode = true;
    if (m_editing)
        setText(QString(m_value).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator));
    else
        setText(FormatCurr(m_displayFormat, Currency::FromString(m_value)));
    m_byCode = false;
}

void TCustomNumberEdit::DoEnter()
{
    // Set first because ShowValue picks the form by it. The selection comes after, since setText
    // would remove it.
    m_editing = true;
    ShowValue();
    selectAll();
    TWinControl::DoEnter();
}

void TCustomNumberEdit::DoExit()
{
    if (m_editing) {
        QString t = text().remove(FormatSettings().ThousandSeparator).trimmed();
        if (t.isEmpty())
            t = QStringLiteral("0");
        // If this raises, m_value and m_editing are untouched, so the typed text stays for
        // correction and the inherited DoExit does not run.
        const Currency value = Currency::FromString(t);   // raises on bad text
        m_value = value.ToString();
        m_editing = false;
        ShowValue();
    }
    TWinControl::DoExit();
}

TSpinEditBase::TSpinEditBase(TComponent *AOwner, TWinControl *parent)
    : QSpinBox(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    // The range is symmetric, which leaves out the lowest int, -2147483648.
    setRange(-2147483647, 2147483647);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (!m_byCode && OnChange)
            ui::Dispatch([this] { OnChange(this); }, this);
    });
}

void TSpinEditBase::SetValue(int v)
{
    // valueChanged is also emitted for changes made by code, so the flag keeps OnChange for the
    // user's changes.
    m_byCode = true;
    setValue(v);
    m_byCode = false;
}
