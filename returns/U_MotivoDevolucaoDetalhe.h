#pragma once
// Unit U_MotivoDevolucaoDetalhe: one return reason, bound to the current row
// of the register's list. A reason once saved as a weight loss stays one.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

#include <QPointer>

class TF_MotivoDevolucaoDetalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_MotivoDevolucaoDetalhe, TF_DetailGrid2)
public:
    explicit TF_MotivoDevolucaoDetalhe(TComponent *AOwner);
    ~TF_MotivoDevolucaoDetalhe() override;

    TDBText *DBText1;   // CODIGO_MOTIVO_DEVOLUCAO_VENDA
    TDBEdit *DBEdit1;   // DESCRICAO
    TDBLookupComboBox *cmbSetorOcorrenciaDevolucao;
    TQuery *qrySetorOcorrenciaDevolucao;
    TDataSource *dsSetorOcorrenciaDevolucao;
    TDBCheckBox *ckbQuebraPeso;
    TDBCheckBox *ckbConfirmar;
    TDBCheckBox *ckbAtivo;

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
};

extern QPointer<TF_MotivoDevolucaoDetalhe> F_MotivoDevolucaoDetalhe;
