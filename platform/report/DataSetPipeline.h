#pragma once
// A report pipeline over a dataset of the database layer: reports and their
// data texts read a TQuery's rows through it. The dataset is opened when the
// report starts reading and is left open afterwards.

#include "platform/report/ReportPipeline.h"

class TDataSet;

class TDataSetPipeline : public TReportPipeline {
public:
    explicit TDataSetPipeline(TDataSet *dataSet) : m_dataSet(dataSet) {}
    TDataSet *DataSet() const { return m_dataSet; }

    void First() override;
    void Next() override;
    bool Eof() const override;
    QStringList FieldNames() const override;
    TReportFieldKind FieldKind(const QString &name) const override;
    QVariant FieldValue(const QString &name) const override;
    // The field's display text: its OnGetText or DisplayFormat when set.
    QString FieldText(const QString &name) const override;
    QByteArray FieldBlob(const QString &name) const override;

private:
    TDataSet *m_dataSet;
};
