/*
 * Turns field values into display or masked text and supplies two row sources: a table held in
 * memory and a frozen copy of one row. The base class builds its answers on the virtual
 * FieldNames, FieldKind and FieldValue, so a source that defines those gets text, bytes and the
 * numeric test from them. Both sources here turn a field name into a column position, ignoring
 * case, and raise EDatabaseError when it is unknown. The table moves a cursor over its rows, while
 * the snapshot reads its source in the constructor and answers from its own lists afterwards.
 */
#include "platform/report/ReportPipeline.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"

#include <QDate>
#include <QDateTime>

namespace {

// Goes by the type stored in the variant, not by the field's declared kind, so a Date field may
// hold a QDate, a QDateTime or a plain day number.
TDateTime ToTDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return TDateTime::FromDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return TDateTime::FromDateTime(value.toDateTime());
    return TDateTime(value.toDouble());
}

} // namespace

bool TReportPipeline::HasField(const QString &name) const
{
    return FieldNames().contains(name, Qt::CaseInsensitive);
}

QString TReportPipeline::FieldText(const QString &name) const
{
    return ReportValueText(FieldValue(name), FieldKind(name));
}

QByteArray TReportPipeline::FieldBlob(const QString &name) const
{
    return FieldValue(name).toByteArray();
}

bool TReportPipeline::IsNumeric(const QString &name) const
{
    const TReportFieldKind kind = FieldKind(name);
    return kind == TReportFieldKind::Integer || kind == TReportFieldKind::Float;
}

QString ReportValueText(const QVariant &value, TReportFieldKind kind)
{
    // Tested before the switch because a null Integer would otherwise convert to 0 and show as a
    // real value.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (kind) {
    case TReportFieldKind::Integer:
        return IntToStr(value.toLongLong());
    case TReportFieldKind::Float:
        return FloatToStr(value.toDouble());
    case TReportFieldKind::Date:
        return DateToStr(ToTDateTime(value));
    case TReportFieldKind::DateTime: {
        const TDateTime stamp = ToTDateTime(value);
        // A timestamp at midnight shows as a date, as the datasets show it.
        return stamp.TimeOnly().IsZero() ? DateToStr(stamp) : DateTimeToStr(stamp);
    }
    case TReportFieldKind::Blob:
        return QStringLiteral("(BLOB)");
    case TReportFieldKind::Text:
        break;
    }
    return value.toString();
}

QString ReportMaskedText(const QVariant &value, TReportFieldKind kind, const QString &mask)
{
    if (mask.isEmpty() || value.isNull() || !value.isValid())
        return ReportValueText(value, kind);
    switch (kind) {
    case TReportFieldKind::Integer:
    case TReportFieldKind::Float:
        return FormatFloat(mask, value.toDouble());
    case TReportFieldKind::Date:
    case TReportFieldKind::DateTime:
        return FormatDateTime(mask, ToTDateTime(value));
    // Text and blobs have no mask form, so the mask is ignored for them.
    default:
        return ReportValueText(value, kind);
    }
}

void TMemoryPipeline::AddColumn(const QString &name, TReportFieldKind kind)
{
    // Add the columns before the rows: stored rows are not widened, and FieldValue indexes a row
    // by column position.
    m_columns.push_back({name, kind});
}

void TMemoryPipeline::AddRow(const QVariantList &values)
{
    // FieldValue relies on this check, as it reads the row at the column's position without
    // testing the row's length.
    if (values.size() != qsizetype(m_columns.size()))
        throw Exception(QStringLiteral("Linha com %1 valores para %2 colunas.")
                            .arg(values.size()).arg(m_columns.size()));
    m_rows.push_back(values);
}

void TMemoryPipeline::Next()
{
    // The cursor stops one past the end: with 3 rows it goes 0, 1, 2, 3 and stays at 3, where
    // Eof() is true.
    if (m_current < int(m_rows.size()))
        ++m_current;
}

QStringList TMemoryPipeline::FieldNames() const
{
    QStringList names;
    for (const Column &c : m_columns)
        names << c.Name;
    return names;
}

int TMemoryPipeline::ColumnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

TReportFieldKind TMemoryPipeline::FieldKind(const QString &name) const
{
    return m_columns[size_t(ColumnIndex(name))].Kind;
}

QVariant TMemoryPipeline::FieldValue(const QString &name) const
{
    // Looked up before the empty test, so an unknown name raises even when there are no rows.
    const int column = ColumnIndex(name);
    if (m_rows.empty())
        return QVariant();
    // Past the last row the cursor still shows the last row.
    const int row = m_current < int(m_rows.size()) ? m_current : int(m_rows.size()) - 1;
    return m_rows[size_t(row)][column];
}

TReportRowSnapshot::TReportRowSnapshot(const TReportPipeline &source)
    : m_names(source.FieldNames())
{
    // Every pass appends one entry to each list, which keeps a name's position valid in all of
    // them.
    for (const QString &name : m_names) {
        const TReportFieldKind kind = source.FieldKind(name);
        m_kinds.push_back(kind);
        m_values << source.FieldValue(name);
        m_texts << source.FieldText(name);
        // Fields of other kinds get an empty array as a placeholder, so FieldBlob gives no bytes
        // for them here.
        m_blobs.push_back(kind == TReportFieldKind::Blob ? source.FieldBlob(name) : QByteArray());
    }
}

int TReportRowSnapshot::Index(const QString &name) const
{
    int index = -1;
    // The loop ends at the first match, so the earlier of two names differing in case wins.
    for (int i = 0; i < m_names.size() && index < 0; ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return index;
}

TReportFieldKind TReportRowSnapshot::FieldKind(const QString &name) const
{
    return m_kinds[size_t(Index(name))];
}

QVariant TReportRowSnapshot::FieldValue(const QString &name) const
{
    return m_values[Index(name)];
}

QString TReportRowSnapshot::FieldText(const QString &name) const
{
    // Returns the text the source produced at copy time, including what an overridden FieldText
    // gave, without formatting the value again.
    return m_texts[Index(name)];
}

QByteArray TReportRowSnapshot::FieldBlob(const QString &name) const
{
    return m_blobs[size_t(Index(name))];
}
