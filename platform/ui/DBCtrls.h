#pragma once
// Data-aware controls: each shows one field of the current record of a
// TDataSource's dataset.
//
// As on the original: typing (or clicking a check box or radio item) first
// puts the dataset in edit state (when the source's AutoEdit allows and the
// dataset can be modified; otherwise the key is refused); what was typed
// stays in the control until the control is left (or the form's
// ActiveControl is set to none, or the dataset posts), and only then is
// written to the field. Moving to another record or cancelling shows the
// field again and drops what was typed.

#include "platform/db/DataSource.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

// The link of one control to one field.
class TFieldDataLink : public TDataLink {
public:
    explicit TFieldDataLink(TControl *control) : m_control(control) {}
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const { return m_field; }
    // The field can be written now or after Edit (field, dataset, source).
    bool CanModify() const;
    // Puts the dataset in edit state for typing; false when it cannot be.
    bool EditForTyping();
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // Writes what the control holds into the field when it was changed.
    void UpdateRecord();
    // Shows the field again, dropping what was typed.
    void Reset();
    bool ReadOnly = false;

    std::function<void()> OnDataChange;    // show the field's value
    std::function<void()> OnUpdateData;    // write the control's value
    std::function<void()> OnEditingChange;

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField *field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void Resolve();
    TControl *m_control;
    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
    bool m_writing = false;
};

// What every data-aware control offers of its link to a field.
class TFieldBinding {
public:
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    TField *Field() const { return m_link.Field(); }

protected:
    explicit TFieldBinding(TControl *control) : m_link(control) {}
    TFieldDataLink m_link;
};

// A key that changes the text of an edit (printable, Backspace, Delete, cut,
// paste, undo).
bool IsEditingKey(const class QKeyEvent *event);

class TDBEdit : public TEdit, public TFieldBinding {
    KORVA_CLASS(TDBEdit, TCustomMaskEdit)
public:
    TDBEdit(TComponent *AOwner, TWinControl *parent);
    bool ReadOnly() const override { return m_link.ReadOnly; }
    void SetReadOnly(bool readOnly) override;
    void DoEnter() override;
    void DoExit() override;
    // Writes the typed text now (what leaving the control does).
    void UpdateRecord() { m_link.UpdateRecord(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Load();
    bool m_loading = false;
};

class TDBMemoBase : public TMemo, public TFieldBinding {
    KORVA_CLASS(TDBMemoBase, TCustomMemo)
public:
    TDBMemoBase(TComponent *AOwner, TWinControl *parent);
    bool ReadOnly() const override { return m_link.ReadOnly; }
    void SetReadOnly(bool readOnly) override;
    void DoExit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_loading = false;
};

class TDBMemo : public TDBMemoBase {
    KORVA_CLASS(TDBMemo, TCustomMemo)
public:
    using TDBMemoBase::TDBMemoBase;
};

class TcxDBMemo : public TDBMemoBase {
    KORVA_CLASS(TcxDBMemo, TcxCustomMemo)
public:
    using TDBMemoBase::TDBMemoBase;
};

// Checked when the field holds ValueChecked.
class TDBCheckBoxBase : public TCheckBox, public TFieldBinding {
    KORVA_CLASS(TDBCheckBoxBase, TCustomCheckBox)
public:
    TDBCheckBoxBase(TComponent *AOwner, TWinControl *parent);
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    void DoExit() override;
    void UpdateRecord() { m_link.UpdateRecord(); }

protected:
    void StateChangedByUser() override;
};

class TDBCheckBox : public TDBCheckBoxBase {
    KORVA_CLASS(TDBCheckBox, TCustomCheckBox)
public:
    using TDBCheckBoxBase::TDBCheckBoxBase;
};

class TcxDBCheckBox : public TDBCheckBoxBase {
    KORVA_CLASS(TcxDBCheckBox, TcxCustomCheckBox)
public:
    using TDBCheckBoxBase::TDBCheckBoxBase;
};

// The item whose entry of Values (or, without Values, whose caption) equals
// the field is chosen.
class TDBRadioGroupBase : public TCustomRadioGroup, public TFieldBinding {
    KORVA_CLASS(TDBRadioGroupBase, TCustomRadioGroup)
public:
    TDBRadioGroupBase(TComponent *AOwner, TWinControl *parent);
    QStringList Values;
    QString Value() const;
    void DoExit() override;
    void UpdateRecord() { m_link.UpdateRecord(); }

protected:
    void ItemChosenByUser(int index) override;

private:
    void Load();
};

class TDBRadioGroup : public TDBRadioGroupBase {
    KORVA_CLASS(TDBRadioGroup, TCustomRadioGroup)
public:
    using TDBRadioGroupBase::TDBRadioGroupBase;
};

class TcxDBRadioGroup : public TDBRadioGroupBase {
    KORVA_CLASS(TcxDBRadioGroup, TcxCustomRadioGroup)
public:
    using TDBRadioGroupBase::TDBRadioGroupBase;
};

class TDBComboBox : public TComboBox, public TFieldBinding {
    KORVA_CLASS(TDBComboBox, TCustomComboBox)
public:
    TDBComboBox(TComponent *AOwner, TWinControl *parent);
    void DoExit() override;
    void UpdateRecord() { m_link.UpdateRecord(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// A drop-down list over the rows of ListSource: shows ListField, keeps
// KeyField; bound through DataSource/DataField, choosing a row writes the key
// into the field at once. OnCloseUp runs when the list closes.
class TDBLookupComboBox : public QComboBox, public TWinControl, public TFieldBinding {
    KORVA_CLASS(TDBLookupComboBox, TDBLookupControl)
public:
    TDBLookupComboBox(TComponent *AOwner, TWinControl *parent);
    TDataSource *ListSource() const { return m_listLink.DataSource(); }
    void SetListSource(TDataSource *source);
    QString KeyField;
    QString ListField;   // "A;B": the first is shown
    void SetKeyField(const QString &name) { KeyField = name; Rebuild(); }
    void SetListField(const QString &name) { ListField = name; Rebuild(); }
    QVariant KeyValue() const;
    void SetKeyValue(const QVariant &key);
    QString Text() const { return currentText(); }
    bool ReadOnly() const { return m_link.ReadOnly; }
    void SetReadOnly(bool readOnly) { m_link.ReadOnly = readOnly; }
    // Chooses a row as the user does (through the dispatcher's rules).
    void SelectByUser(int index);
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnChange;
    void hidePopup() override;
    // Re-reads the rows of the list source.
    void Rebuild();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class ListLink : public TDataLink {
    public:
        explicit ListLink(TDBLookupComboBox *owner) : m_owner(owner) {}
    protected:
        void ActiveChanged() override { m_owner->Rebuild(); }
        void DataSetChanged() override { m_owner->Rebuild(); }
        void LayoutChanged() override { m_owner->Rebuild(); }
    private:
        TDBLookupComboBox *m_owner;
    };
    void ShowKey(const QVariant &key);
    void Chosen(int index);
    ListLink m_listLink;
    QVariantList m_keys;
    QVariant m_keyValue;
    bool m_byCode = false;
};

class TRxDBLookupCombo : public TDBLookupComboBox {
    KORVA_CLASS(TRxDBLookupCombo, TRxLookupControl)
public:
    using TDBLookupComboBox::TDBLookupComboBox;
};

class TDBDateEditBase : public TCustomDateEdit, public TFieldBinding {
    KORVA_CLASS(TDBDateEditBase, TCustomDateEdit)
public:
    TDBDateEditBase(TComponent *AOwner, TWinControl *parent);
    bool ReadOnly() const { return m_link.ReadOnly; }
    void SetReadOnly(bool readOnly);
    void DoExit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TDBDateEdit : public TDBDateEditBase {         // RX Library
    KORVA_CLASS(TDBDateEdit, TCustomDateEdit)
public:
    using TDBDateEditBase::TDBDateEditBase;
};

class TcxDBDateEdit : public TDBDateEditBase {       // DevExpress
    KORVA_CLASS(TcxDBDateEdit, TcxCustomDateEdit)
public:
    using TDBDateEditBase::TDBDateEditBase;
};

class TcxDBCalcEdit : public TCustomNumberEdit, public TFieldBinding {
    KORVA_CLASS(TcxDBCalcEdit, TcxCustomCalcEdit)
public:
    TcxDBCalcEdit(TComponent *AOwner, TWinControl *parent);
    bool ReadOnly() const { return m_link.ReadOnly; }
    void SetReadOnly(bool readOnly);
    void DoExit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A label showing a field's display text.
class TDBText : public TLabel, public TFieldBinding {
    KORVA_CLASS(TDBText, TCustomLabel)
public:
    TDBText(TComponent *AOwner, TWinControl *parent);
};
