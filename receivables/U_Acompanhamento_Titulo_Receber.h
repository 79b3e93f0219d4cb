#pragma once
// Unit U_Acompanhamento_Titulo_Receber: one collection follow-up comment of
// a receivable title, its text and the date of the next follow-up. The
// title's detail form owns it and opens it on its comment list, whose row
// this form's base saves.

#include "forms-base/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"

class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5 {
    KORVA_CLASS(TF_Acompanhamento_Titulo_Receber, TF_DetailGrid5)
public:
    explicit TF_Acompanhamento_Titulo_Receber(TComponent *AOwner);

    TDBMemo *DBRichEdit1;                     // comentario
    TCheckBox *cbProxAcompanhamento;          // "Próximo Acompanhamento em"
    TDBDateEdit *DBEDATA_PROX_OCORRENCIA;     // DATA_PROX_OCORRENCIA

    void LigaFonte(TDataSource *Ds_Comentario);
    void FormShow(TObject *Sender);
    void cbProxAcompanhamentoClick(TObject *Sender);

private:
    void LigaData(bool Liga);
};
