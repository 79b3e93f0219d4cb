#pragma once
// Unit U_Titulo_Receber_Novo_Observacao_Instrucao: the observation of a
// title's instruction, shown whole and read-only for one showing.

#include "forms-base/C_Filter.h"
#include "platform/ui/DBCtrls.h"

class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Observacao_Instrucao, TFilter)
public:
    explicit TF_Titulo_Receber_Novo_Observacao_Instrucao(TComponent *AOwner);

    TDBMemo *DBMemo1;   // OBSERVACAO

    void FormShow(TObject *Sender);
};
