#pragma once
// Fields and parameters of the dataset layer, with the original class names
// of the field kinds (ClassName()).

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftFixedChar, ftWideString, ftLargeint
};
// "TStringField", "TFloatField", ... for a field of that type.
const char *FieldClassName(TFieldType type);
bool IsBlobType(TFieldType type);
bool IsNumericType(TFieldType type);
bool IsIntegerType(TFieldType type);
bool IsDateType(TFieldType type);

enum TFieldKind { fkData, fkCalculated };

enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TField {
public:
    TField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size, TFieldKind kind);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_name; }
    QString DisplayName() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    QString DisplayLabel() const { return DisplayName(); }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    TFieldType DataType() const { return m_type; }
    const char *ClassName() const { return FieldClassName(m_type); }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    int FieldNo() const { return m_index + 1; }
    TFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == fkCalculated; }
    bool IsBlob() const { return IsBlobType(m_type); }

    bool IsNull() const;
    QString AsString() const;
    void SetAsString(const QString &value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    // Exact for NUMERIC columns: computed from the server's decimal text.
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    // Null, QString, int, qlonglong, double, QDateTime (local wall time), bool
    // or QByteArray, by the field's type.
    QVariant Value() const;
    void SetValue(const QVariant &value);
    void Clear();
    // Value before the change (for a cached record: as read from the server,
    // or as of the last CommitUpdates); NewValue is the value being edited.
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }

    // Blob content (TBlobField, TMemoField, TGraphicField).
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &bytes);
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // A blob changed in the current edit.
    bool Modified() const;

    // The text shown in a grid or label: OnGetText when assigned, else the
    // value through DisplayFormat (numbers and dates), else the plain text
    // in the module's format settings.
    QString DisplayText() const;
    // The text offered for editing (EditFormat when set).
    QString Text() const;
    void SetText(const QString &text);   // OnSetText when assigned, else AsString

    QString DisplayFormat;
    QString EditFormat;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    int DisplayWidth = 0;
    TAlignment Alignment = taLeftJustify;
    TProviderFlags ProviderFlags = pfInUpdate | pfInWhere;
    // "schema.table.column" of a column read straight from a table.
    QString Origin;

    std::function<void(TField *sender, QString &text, bool displayText)> OnGetText;
    std::function<void(TField *sender, const QString &text)> OnSetText;
    std::function<void(TField *sender)> OnChange;
    std::function<void(TField *sender)> OnValidate;

    // Dataset internals.
    void Bind(int index, int slot, TFieldType type, int size);
    int Slot() const { return m_slot; }
    unsigned int TableOid = 0;
    int TableColumn = 0;

private:
    void Write(const QByteArray &text);
    QString PlainText(bool display) const;

    TDataSet *m_dataSet;
    QString m_name;
    QString m_displayLabel;
    TFieldType m_type;
    int m_size;
    TFieldKind m_kind;
    int m_index = -1;
    int m_slot = -1;   // result column (data field) or calculated slot
};

// The original's field classes are all this one class here; ClassName() keeps
// the original names.
using TStringField = TField;
using TIntegerField = TField;
using TSmallintField = TField;
using TLargeintField = TField;
using TFloatField = TField;
using TCurrencyField = TField;
using TBCDField = TField;
using TDateTimeField = TField;
using TDateField = TField;
using TTimeField = TField;
using TBooleanField = TField;
using TBlobField = TField;
using TMemoField = TField;
using TGraphicField = TField;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

namespace korvadb { struct BoundParam; }

class TParam {
public:
    explicit TParam(const QString &name = {}, TFieldType type = ftUnknown, TParamType paramType = ptInput)
        : m_name(name), m_type(type), m_paramType(paramType) {}

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TFieldType DataType() const { return m_type; }
    void SetDataType(TFieldType type) { m_type = type; m_untyped = false; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    bool IsNull() const { return m_data.isNull(); }
    // Whether a value was ever set (a cleared parameter is bound, as null).
    bool Bound() const { return m_bound; }
    void Clear();

    QString AsString() const;
    // Typed text. An empty text is bound as NULL, as on the original server.
    void SetAsString(const QString &value);
    // Text the server converts to whatever the statement needs (a key of any
    // type, IN-list data, filter values): sent without a type.
    void SetAsUntypedText(const QString &value);
    bool Untyped() const { return m_untyped; }
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray &bytes);
    void SetAsMemo(const QString &text);
    void LoadFromFile(const QString &fileName, TFieldType blobType = ftBlob);
    QVariant Value() const;
    // By the variant's type; a null variant clears the value and keeps the type.
    void SetValue(const QVariant &value);
    // Takes the field's value and type, keeping a NUMERIC column's exact text.
    void AssignField(const TField *field);

    // Internal: the value as the server receives it.
    korvadb::BoundParam Bind() const;
    void SetServerText(TFieldType type, const QByteArray &text);

private:
    void Set(TFieldType type, QByteArray data);

    QString m_name;
    TFieldType m_type = ftUnknown;
    TParamType m_paramType = ptInput;
    QByteArray m_data;   // server text form (raw bytes for blobs); null = NULL
    bool m_bound = false;
    bool m_untyped = false;
};

// A list of parameters; copyable, so a whole list can be kept and restored.
class TParams {
public:
    int Count() const { return int(m_items.size()); }
    TParam &operator[](int index) { return m_items.at(size_t(index)); }
    const TParam &operator[](int index) const { return m_items.at(size_t(index)); }
    TParam &Items(int index) { return m_items.at(size_t(index)); }
    TParam *FindParam(QAnyStringView name);
    const TParam *FindParam(QAnyStringView name) const;
    TParam &ParamByName(QAnyStringView name);   // raises EDatabaseError when missing
    const TParam &ParamByName(QAnyStringView name) const;
    TParam &CreateParam(TFieldType type, const QString &name, TParamType paramType);
    void Clear() { m_items.clear(); }
    // Values of the parameters of the same names in `source`.
    void AssignValues(const TParams &source);
    void Assign(const TParams &source) { m_items = source.m_items; }
    std::vector<TParam>::iterator begin() { return m_items.begin(); }
    std::vector<TParam>::iterator end() { return m_items.end(); }
    std::vector<TParam>::const_iterator begin() const { return m_items.begin(); }
    std::vector<TParam>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<TParam> m_items;
};
