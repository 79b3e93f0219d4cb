#pragma once
// Unit U_Instrucao_Titulo_Detalhe: the complement, date and observation of
// the pending instruction row of the collection-instruction form, which owns
// the dialog, binds it to its pending list and tells it where to read the
// instruction code and how many titles are selected.

#include "forms-base/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

#include <functional>
#include <memory>

class TF_Instrucao_Titulo_Detalhe : public TFilter {
    KORVA_CLASS(TF_Instrucao_Titulo_Detalhe, TFilter)
public:
    explicit TF_Instrucao_Titulo_Detalhe(TComponent *AOwner);

    TDBDateEdit *AdrockDBDateTimeEdit1;   // DATA
    TDBEdit *DBEdit1;                     // COMPLEMENTO
    TDBMemo *DBMemo1;                     // OBSERVACAO
    std::unique_ptr<TQuery> Q_Verifica_Tipo_Complemento;

    // Set by the owner: its instruction-code edit and its count of selected
    // titles.
    TCustomEdit *Edit_Instrucao = nullptr;
    std::function<int()> TitulosSelecionados;

    void LigaFonte(TDataSource *DS_Instrucao);
    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

private:
    void Recusa(const QString &Mensagem);
};
