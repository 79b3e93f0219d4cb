#pragma once
// The report engine reads its rows through this small interface, so that a
// report can run over a database query, a list held in memory or a row
// snapshot alike. A pipeline behaves like a dataset cursor: after Next() moves
// past the last row, Eof() is true and the fields still show the last row.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

enum class TReportFieldKind { Text, Integer, Float, Date, DateTime, Blob };

class TReportPipeline {
public:
    virtual ~TReportPipeline() = default;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;

    virtual QStringList FieldNames() const = 0;
    // Field names are matched without regard to case, as the datasets do.
    virtual bool HasField(const QString &name) const;
    virtual TReportFieldKind FieldKind(const QString &name) const = 0;
    // A null field gives a null QVariant.
    virtual QVariant FieldValue(const QString &name) const = 0;
    // The text the field shows on screen: dates "dd/mm/yyyy", numbers with the
    // module's decimal comma, null as empty text.
    virtual QString FieldText(const QString &name) const;
    virtual QByteArray FieldBlob(const QString &name) const;

    bool IsNumeric(const QString &name) const;
};

// Display text of a value of the given kind, with the module's settings.
QString ReportValueText(const QVariant &value, TReportFieldKind kind);
// Text of a value through a display mask: "#,##0.00" style for numbers,
// "dd/mm/yyyy" style for dates; an empty mask gives the display text.
QString ReportMaskedText(const QVariant &value, TReportFieldKind kind, const QString &mask);

// Rows held in memory: the columns with their kinds, then one QVariant per
// column in each row.
class TMemoryPipeline : public TReportPipeline {
public:
    struct Column {
        QString Name;
        TReportFieldKind Kind = TReportFieldKind::Text;
    };

    TMemoryPipeline() = default;
    explicit TMemoryPipeline(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    void AddColumn(const QString &name, TReportFieldKind kind = TReportFieldKind::Text);
    void AddRow(const QVariantList &values);
    void Clear() { m_rows.clear(); m_current = 0; }
    int RowCount() const { return int(m_rows.size()); }

    void First() override { m_current = 0; }
    void Next() override;
    bool Eof() const override { return m_current >= int(m_rows.size()); }
    QStringList FieldNames() const override;
    TReportFieldKind FieldKind(const QString &name) const override;
    QVariant FieldValue(const QString &name) const override;

private:
    int ColumnIndex(const QString &name) const;   // raises on an unknown name

    std::vector<Column> m_columns;
    std::vector<QVariantList> m_rows;
    int m_current = 0;
};

// One row copied out of a pipeline, so that bands printed after the cursor has
// moved on (group footers) still show the row they belong to.
class TReportRowSnapshot : public TReportPipeline {
public:
    explicit TReportRowSnapshot(const TReportPipeline &source);

    void First() override {}
    void Next() override {}
    bool Eof() const override { return false; }
    QStringList FieldNames() const override { return m_names; }
    TReportFieldKind FieldKind(const QString &name) const override;
    QVariant FieldValue(const QString &name) const override;
    QString FieldText(const QString &name) const override;
    QByteArray FieldBlob(const QString &name) const override;

private:
    int Index(const QString &name) const;

    QStringList m_names;
    std::vector<TReportFieldKind> m_kinds;
    QVariantList m_values;
    QStringList m_texts;
    std::vector<QByteArray> m_blobs;
};
