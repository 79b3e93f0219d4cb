#pragma once
// Unit U_Titulo_Receber_Inconsistencias: why the current title of the
// receivable list got no boleto, one row per recorded reason, in the order
// they were recorded. Read-only; its new and save buttons are hidden.

#include "forms-base/C_DetailGrid7.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

class TF_Titulo_Receber_Inconsistencias : public TCF_DetailGrid7 {
    KORVA_CLASS(TF_Titulo_Receber_Inconsistencias, TCF_DetailGrid7)
public:
    explicit TF_Titulo_Receber_Inconsistencias(TComponent *AOwner);
    ~TF_Titulo_Receber_Inconsistencias() override;

    TQuery *Q_Inconsistencia;
    TDataSource *DS_Inconsistencia;
    TDBGrid *grd_Inconsistencia;

    void FormShow(TObject *Sender);
};
