/*
 * Presents one dataset as a stream of report rows. First() opens it when needed, Next() and Eof()
 * drive the reader's loop, and the field methods look a field up by name in the current row on
 * each call. The dataset is held by plain pointer and is not owned here, so it must outlive the
 * pipeline.
 */
#include "platform/report/DataSetPipeline.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

void TDataSetPipeline::First()
{
    if (!m_dataSet->Active())
        m_dataSet->Open();
    m_dataSet->First();
}

void TDataSetPipeline::Next()
{
    m_dataSet->Next();
}

bool TDataSetPipeline::Eof() const
{
    // A closed dataset counts as finished, so a loop that tests Eof() ends at once instead of
    // reading from it.
    return !m_dataSet->Active() || m_dataSet->Eof();
}

QStringList TDataSetPipeline::FieldNames() const
{
    return m_dataSet->FieldNames();
}

TReportFieldKind TDataSetPipeline::FieldKind(const QString &name) const
{
    switch (m_dataSet->FieldByName(name)->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return TReportFieldKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return TReportFieldKind::Float;
    case ftDate:
        return TReportFieldKind::Date;
    case ftTime:
    case ftDateTime:
        return TReportFieldKind::DateTime;
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
        return TReportFieldKind::Blob;
    default:
        return TReportFieldKind::Text;
    }
}

QVariant TDataSetPipeline::FieldValue(const QString &name) const
{
    const TField *field = m_dataSet->FieldByName(name);
    // Null becomes an invalid QVariant, which keeps it apart from a real zero or empty string.
    return field->IsNull() ? QVariant() : field->Value();
}

QString TDataSetPipeline::FieldText(const QString &name) const
{
    return m_dataSet->FieldByName(name)->DisplayText();
}

QByteArray TDataSetPipeline::FieldBlob(const QString &name) const
{
    return m_dataSet->FieldByName(name)->AsBytes();
}
