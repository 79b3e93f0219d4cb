#pragma once
// Unit U_Liquidacao_Titulo_Detalhe_Adiantamento: the advance credits still
// open for the customers of a settlement's titles, so that the cashier sees
// them before settling; one of them can be looked at, read-only, in the
// credit identification.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QPointer>
#include <memory>

class TDBGrid;

class TF_Liquidacao_Titulo_Detalhe_Adiantamento : public TF_Single_Form {
    KORVA_CLASS(TF_Liquidacao_Titulo_Detalhe_Adiantamento, TF_Single_Form)
public:
    explicit TF_Liquidacao_Titulo_Detalhe_Adiantamento(TComponent *AOwner);
    ~TF_Liquidacao_Titulo_Detalhe_Adiantamento() override;

    TSpeedButton *b_detalhes;
    TDBGrid *DBGrid1;
    // Declared before its data source, which goes first.
    std::unique_ptr<TQuery> Q_Adiantamento;
    std::unique_ptr<TDataSource> DS_Adiantamento;

    void Q_AdiantamentoAfterOpen(TDataSet *DataSet);
    void b_detalhesClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
};
extern QPointer<TF_Liquidacao_Titulo_Detalhe_Adiantamento> F_Liquidacao_Titulo_Detalhe_Adiantamento;
