/*
 * Ties edits, memos, check boxes, radio groups, combos, date and number edits and labels to one
 * field of a dataset's current record. A field link sits between the two: dataset notifications
 * run OnDataChange, which fills the widget, and UpdateRecord runs OnUpdateData, which copies the
 * widget into the field. User input first asks EditForTyping for edit state and then marks the
 * link modified; UpdateRecord does nothing without that mark, so code that fills a widget must not
 * set it. The editable controls write from DoExit, while the lookup combo writes the chosen key at
 * once and keeps a second link to the dataset that supplies its rows.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/db/DataSet.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Forms.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QKeySequence>

// ------------------------------------------------------------ field link

void TFieldDataLink::SetFieldName(const QString &name)
{
    m_fieldName = name;
    Resolve();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::Resolve()
{
    // Cleared first, so a closed dataset or an empty name leaves null instead of a pointer to a
    // field that may be gone.
    m_field = nullptr;
    if (Active() && !m_fieldName.isEmpty())
        m_field = DataSet()->FindField(m_fieldName);
}

bool TFieldDataLink::CanModify() const
{
    // With AutoEdit off this is true only while the dataset is already being edited.
    return !ReadOnly && m_field && !m_field->ReadOnly && DataSet() && DataSet()->CanModify() &&
           DataSource() && (DataSource()->AutoEdit || Editing());
}

bool TFieldDataLink::EditForTyping()
{
    if (!m_field || ReadOnly || m_field->ReadOnly)
        return false;
    if (Editing())
        return true;
    // Stays false unless Edit completes and returns true, so a failed Edit counts as a refusal.
    // The lambda fills a local by reference, which relies on Dispatch running it before it
    // returns.
    bool editing = false;
    ui::Dispatch([&] { editing = Edit(); }, m_control);
    return editing;
}

void TFieldDataLink::UpdateRecord()
{
    // m_writing stops a second entry: writing the field can send notifications that lead back
    // here.
    if (!m_modified || !m_field || m_writing)
        return;
    m_writing = true;
    // Clears the flag even when Edit or OnUpdateData throws. A flag left set would make the link
    // ignore record changes and refuse later writes.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_writing};
    // SetModified does not ask for edit state itself, so the dataset may not be editing yet.
    if (!Editing())
        Edit();
    if (OnUpdateData)
        OnUpdateData();
    // Not reached when OnUpdateData throws: the input stays marked and the next UpdateRecord tries
    // again.
    m_modified = false;
}

void TFieldDataLink::Reset()
{
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::ActiveChanged()
{
    // The field is looked up again before it is shown, because opening or closing the dataset can
    // replace or remove the field object.
    Resolve();
    Reset();
}

void TFieldDataLink::LayoutChanged()
{
    Resolve();
    Reset();
}

void TFieldDataLink::DataSetChanged()
{
    Resolve();
    Reset();
}

// A scroll keeps the field objects and changes only their values, so no new lookup is needed.
void TFieldDataLink::DataSetScrolled(int)
{
    Reset();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // The field this control itself is writing needs no reload.
    if (m_writing)
        return;
    // A null field means the whole record changed. A change to another field is ignored, so text
    // typed here and not yet written survives it.
    if (!field || field == m_field)
        Reset();
}

void TFieldDataLink::EditingChanged()
{
    // Leaving edit state (post or cancel) drops what was typed and not written.
    if (!Editing())
        m_modified = false;
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::UpdateData()
{
    UpdateRecord();
}

bool IsEditingKey(const QKeyEvent *event)
{
    // Tested before the modifiers, since these short cuts usually hold Ctrl. Ctrl+V matches Paste
    // and gives true; Ctrl+C falls through to the modifier test and gives false, so copying needs
    // no edit state.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    // Arrow keys carry no text and Enter carries a control character, so both give false; a plain
    // "a" gives true.
    return !text.isEmpty() && text.at(0).isPrint();
}

namespace {
QString FieldEditText(TField *field)
{
    return field ? field->Text() : QString();
}
QString FieldDisplayText(TField *field)
{
    return field ? field->DisplayText() : QString();
}
} // namespace

// ------------------------------------------------------------------ TDBEdit

TDBEdit::TDBEdit(TComponent *AOwner, TWinControl *parent) : TEdit(AOwner, parent), TFieldBinding(this)
{
    m_link.OnDataChange = [this] { Load(); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetText(text()); };
    // Qt sends textChanged for setText as well, so m_loading tells a reload from a change that has
    // to be written.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            m_link.SetModified();
    });
}

void TDBEdit::Load()
{
    m_loading = true;
    TField *field = m_link.Field();
    // The focused edit shows the text form meant for editing, otherwise the formatted one.
    setText(hasFocus() ? FieldEditText(field) : FieldDisplayText(field));
    // Still under m_loading, because a lower limit can cut the text.
    if (field && field->Size() > 0 && field->DataType() == ftString)
        setMaxLength(field->Size());
    m_loading = false;
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    // Both levels are needed: the link refuses edit state, and the widget blocks changes that do
    // not come through keyPressEvent.
    m_link.ReadOnly = readOnly;
    setReadOnly(readOnly);
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // A refused key is dropped here; keys that change nothing, such as the arrows, still reach the
    // base class.
    if (IsEditingKey(event) && !m_link.EditForTyping())
        return;
    TEdit::keyPressEvent(event);
}

void TDBEdit::DoEnter()
{
    // Switches from the display form to the edit form, unless unwritten input would be lost. Load
    // goes by hasFocus(), so the widget must have the focus by now.
    if (!m_link.Modified())
        Load();
    TEdit::DoEnter();
}

void TDBEdit::DoExit()
{
    // Must come before setText, or the formatted text would replace what was typed and be written
    // instead. If the write throws, the typed text stays in the control.
    m_link.UpdateRecord();
    m_loading = true;
    // Not Load, which would choose the edit form if the widget still has the focus.
    setText(FieldDisplayText(m_link.Field()));
    m_loading = false;
    TEdit::DoExit();
}

// ------------------------------------------------------------------ memos

TDBMemoBase::TDBMemoBase(TComponent *AOwner, TWinControl *parent) : TMemo(AOwner, parent), TFieldBinding(this)
{
    m_link.OnDataChange = [this] {
        m_loading = true;
        setPlainText(FieldEditText(m_link.Field()));
        m_loading = false;
    };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsString(toPlainText()); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_link.SetModified();
    });
}

void TDBMemoBase::SetReadOnly(bool readOnly)
{
    m_link.ReadOnly = readOnly;
    setReadOnly(readOnly);
}

void TDBMemoBase::keyPressEvent(QKeyEvent *event)
{
    // IsEditingKey does not count Enter, but in a memo that takes returns it inserts a line and so
    // needs edit state.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((IsEditingKey(event) || (enter && WantsReturns())) && !m_link.EditForTyping())
        return;
    TMemo::keyPressEvent(event);
}

void TDBMemoBase::DoExit()
{
    m_link.UpdateRecord();
    TMemo::DoExit();
}

// ------------------------------------------------------------ check boxes

TDBCheckBoxBase::TDBCheckBoxBase(TComponent *AOwner, TWinControl *parent) : TCheckBox(AOwner, parent), TFieldBinding(this)
{
    // Null, no field and any value other than ValueChecked show as unchecked. The comparison is
    // case-sensitive: "true" does not match "True".
    m_link.OnDataChange = [this] {
        TField *field = m_link.Field();
        m_byCode = true;
        if (!field || field->IsNull())
            setCheckState(Qt::Unchecked);
        else
            setCheckState(field->AsString() == ValueChecked ? Qt::Checked : Qt::Unchecked);
        m_byCode = false;
    };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsString(Checked() ? ValueChecked : ValueUnchecked); };
}

void TDBCheckBoxBase::StateChangedByUser()
{
    if (!m_link.EditForTyping()) {
        // Shows the field's value again, which undoes the refused click.
        m_link.Reset();
        return;
    }
    // Marked before Click, so an OnClick handler that calls UpdateRecord gets the new state
    // written.
    m_link.SetModified();
    Click();
}

void TDBCheckBoxBase::DoExit()
{
    m_link.UpdateRecord();
    TCheckBox::DoExit();
}

// ------------------------------------------------------------ radio groups

TDBRadioGroupBase::TDBRadioGroupBase(TComponent *AOwner, TWinControl *parent)
    : TCustomRadioGroup(AOwner, parent), TFieldBinding(this)
{
    m_link.OnDataChange = [this] { Load(); };
    // No chosen item is stored as null, the reverse of Load, which shows null as index -1.
    m_link.OnUpdateData = [this] {
        if (ItemIndex() < 0)
            m_link.Field()->Clear();
        else
            m_link.Field()->SetAsString(Value());
    };
}

QString TDBRadioGroupBase::Value() const
{
    const int i = ItemIndex();
    if (i < 0)
        return {};
    return i < Values.size() ? Values.at(i) : Items().value(i);
}

void TDBRadioGroupBase::Load()
{
    TField *field = m_link.Field();
    // Stays -1, no item chosen, for a null field or a value not in the list; of equal entries the
    // first wins.
    int index = -1;
    if (field && !field->IsNull()) {
        const QString v = field->AsString();
        const QStringList &keys = Values.isEmpty() ? Items() : Values;
        index = int(keys.indexOf(v));
    }
    // Showing the field is no choice of the user: no click, no edit.
    const TNotifyEvent saved = OnClick;
    OnClick = nullptr;
    TCustomRadioGroup::SetItemIndex(index);
    OnClick = saved;
}

void TDBRadioGroupBase::ItemChosenByUser(int index)
{
    // Edit state comes before the new index, since a notification sent during Edit can run Load
    // and put the old item back.
    if (!m_link.EditForTyping()) {
        m_link.Reset();
        return;
    }
    TCustomRadioGroup::SetItemIndex(index);
    m_link.SetModified();
}

void TDBRadioGroupBase::DoExit()
{
    m_link.UpdateRecord();
    TCustomRadioGroup::DoExit();
}

// ------------------------------------------------------------------ combos

TDBComboBox::TDBComboBox(TComponent *AOwner, TWinControl *parent) : TComboBox(AOwner, parent), TFieldBinding(this)
{
    m_link.OnDataChange = [this] { TComboBox::SetText(FieldEditText(m_link.Field())); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsString(Text()); };
    // Qt sends activated and textEdited for user actions and not for changes made by code, so
    // loading needs no guard flag here.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { m_link.SetModified(); });
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_link.SetModified(); });
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    // Up and Down pick another item without opening the list, so they need edit state like typing.
    const bool choosing = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if ((IsEditingKey(event) || choosing) && !m_link.EditForTyping())
        return;
    TComboBox::keyPressEvent(event);
}

void TDBComboBox::mousePressEvent(QMouseEvent *event)
{
    // A refused press never reaches the combo, so the list does not open.
    if (!m_link.EditForTyping())
        return;
    TComboBox::mousePressEvent(event);
}

void TDBComboBox::DoExit()
{
    m_link.UpdateRecord();
    TComboBox::DoExit();
}

// ------------------------------------------------------------ lookup combo

TDBLookupComboBox::TDBLookupComboBox(TComponent *AOwner, TWinControl *parent)
    : QComboBox(ParentWidget(parent)), TWinControl(AOwner, this), TFieldBinding(this), m_listLink(this)
{
    setFocusPolicy(Qt::StrongFocus);
    setEditable(false);
    m_link.OnDataChange = [this] {
        TField *field = m_link.Field();
        ShowKey(field && !field->IsNull() ? field->Value() : QVariant());
    };
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!m_byCode)
            ui::Dispatch([this, index] { Chosen(index); }, this);
    });
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    m_listLink.SetDataSource(source);
    Rebuild();
}

void TDBLookupComboBox::Rebuild()
{
    // m_keys runs parallel to the items: entry i is the key of item i. Both are cleared and filled
    // together, and both stay empty until the list is open and the two field names are set.
    m_byCode = true;
    clear();
    m_keys.clear();
    TDataSet *list = m_listLink.DataSet();
    if (list && list->Active() && !KeyField.isEmpty() && !ListField.isEmpty()) {
        TField *key = list->FindField(KeyField);
        // For "NAME;CITY" this looks up "NAME".
        TField *shown = list->FindField(ListField.section(QLatin1Char(';'), 0, 0));
        if (key && shown) {
            for (int row = 0; row < list->RecordCount(); ++row) {
                // The scope must live until both the key and the shown text of its row have been
                // read.
                TDataSet::TRowScope scope(list, row);
                m_keys.append(key->Value());
                addItem(shown->DisplayText());
            }
        }
    }
    m_byCode = false;
    // Clearing the items lost the selection. A bound combo takes it from its field again, an
    // unbound one from the last key.
    ShowKey(m_link.Field() ? (m_link.Field()->IsNull() ? QVariant() : m_link.Field()->Value()) : m_keyValue);
}

void TDBLookupComboBox::ShowKey(const QVariant &key)
{
    // Kept even when no row matches, so a later Rebuild can still find the key once its row is
    // there.
    m_keyValue = key;
    int index = -1;
    // The text comparison lets a number 5 match a key held as "5". A null key selects nothing, and
    // of duplicate keys the first row wins.
    if (key.isValid() && !key.isNull())
        for (int i = 0; i < m_keys.size(); ++i)
            if (m_keys.at(i) == key || m_keys.at(i).toString() == key.toString()) {
                index = i;
                break;
            }
    m_byCode = true;
    setCurrentIndex(index);
    m_byCode = false;
}

QVariant TDBLookupComboBox::KeyValue() const
{
    return m_keyValue;
}

void TDBLookupComboBox::SetKeyValue(const QVariant &key)
{
    // Changes only what is shown; neither the field nor OnChange is touched.
    ShowKey(key);
}

void TDBLookupComboBox::Chosen(int index)
{
    // Read before EditForTyping, whose notifications can rebuild m_keys. An index out of range
    // gives an invalid QVariant.
    const QVariant key = m_keys.value(index);
    if (m_link.Field()) {
        if (!m_link.EditForTyping()) {
            m_link.Reset();
            return;
        }
        m_link.Field()->SetValue(key);
    }
    // Set before the events, so their handlers already read the new key from KeyValue.
    m_keyValue = key;
    if (OnChange)
        OnChange(this);
    Click();
}

void TDBLookupComboBox::SelectByUser(int index)
{
    ui::Dispatch([this, index] {
        // Qt does not send activated for setCurrentIndex, so Chosen is called by hand.
        m_byCode = true;
        setCurrentIndex(index);
        m_byCode = false;
        Chosen(index);
    }, this);
    // A dispatch of its own, so OnCloseUp follows even when the choice was refused.
    if (OnCloseUp)
        ui::Dispatch([this] { OnCloseUp(this); }, this);
}

void TDBLookupComboBox::hidePopup()
{
    // The base class goes first, so the list is closed when the handler runs.
    QComboBox::hidePopup();
    if (OnCloseUp && !Destroying())
        ui::Dispatch([this] { OnCloseUp(this); }, this);
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // Tab and Backtab still pass, so the focus can leave; other keys are swallowed because arrows
    // and letters would select another row.
    if (m_link.ReadOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        return;
    QComboBox::keyPressEvent(event);
}

// -------------------------------------------------------------- date edits

TDBDateEditBase::TDBDateEditBase(TComponent *AOwner, TWinControl *parent)
    : TCustomDateEdit(AOwner, parent), TFieldBinding(this)
{
    m_link.OnDataChange = [this] {
        TField *field = m_link.Field();
        m_byCode = true;
        // The time part is not shown. TDateTime(0) stands for no date, and an empty control is
        // written back as null below.
        SetDate(field && !field->IsNull() ? field->AsDateTime().DateOnly() : TDateTime(0));
        m_byCode = false;
    };
    m_link.OnUpdateData = [this] {
        if (IsEmpty())
            m_link.Field()->Clear();
        else
            m_link.Field()->SetAsDateTime(Date());
    };
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.SetModified(); });
}

void TDBDateEditBase::SetReadOnly(bool readOnly)
{
    m_link.ReadOnly = readOnly;
    TCustomDateEdit::SetReadOnly(readOnly);
}

void TDBDateEditBase::keyPressEvent(QKeyEvent *event)
{
    if (IsEditingKey(event) && !m_link.EditForTyping())
        return;
    TCustomDateEdit::keyPressEvent(event);
}

void TDBDateEditBase::DoExit()
{
    // The date is checked before it is written.
    TCustomDateEdit::DoExit();
    // The other way round from the other controls: if the base class throws on a bad date, the
    // field keeps its value.
    m_link.UpdateRecord();
}

// -------------------------------------------------------------- calc edit

TcxDBCalcEdit::TcxDBCalcEdit(TComponent *AOwner, TWinControl *parent)
    : TCustomNumberEdit(AOwner, parent), TFieldBinding(this)
{
    m_link.OnDataChange = [this] {
        TField *field = m_link.Field();
        // A null field shows a default Currency. Without typing the link stays unmodified, so
        // passing through the control does not replace the null.
        SetAsCurrency(field && !field->IsNull() ? field->AsCurrency() : Currency());
    };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsCurrency(AsCurrency()); };
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.SetModified(); });
}

void TcxDBCalcEdit::SetReadOnly(bool readOnly)
{
    m_link.ReadOnly = readOnly;
    TCustomNumberEdit::SetReadOnly(readOnly);
}

void TcxDBCalcEdit::keyPressEvent(QKeyEvent *event)
{
    if (IsEditingKey(event) && !m_link.EditForTyping())
        return;
    TCustomNumberEdit::keyPressEvent(event);
}

void TcxDBCalcEdit::DoExit()
{
    if (m_link.Modified())
        m_link.UpdateRecord();   // reads the typed text before the display format returns
    TCustomNumberEdit::DoExit();
}

// ----------------------------------------------------------------- TDBText

TDBText::TDBText(TComponent *AOwner, TWinControl *parent) : TLabel(AOwner, parent), TFieldBinding(this)
{
    SetAutoSize(false);
    // Display only: nothing here marks the link modified, so it needs no OnUpdateData.
    m_link.OnDataChange = [this] { SetCaption(FieldDisplayText(m_link.Field())); };
}
