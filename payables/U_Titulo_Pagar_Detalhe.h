#pragma once
// Unit U_Titulo_Pagar_Detalhe: the payable-title detail form. Its controls
// edit the list's current row (the list's DS_TituloPagar); what it shows and
// checks field by field comes with its own screen. Here it carries what the
// list's save rules read: the title's cost allocation, the discount-date,
// species, issue-date and company edits that take the focus or a colour,
// and the instalments button the list enables or disables.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Titulo_Pagar_Detalhe(TComponent *AOwner);
    ~TF_Titulo_Pagar_Detalhe() override;

    TSpeedButton *b_parcela;
    TSpeedButton *b_Empresa;
    TDBDateEdit *DBDateEdit1;   // DATA_EMISSAO
    TDBDateEdit *DBDateEdit4;   // DATA_DESCONTO
    TDBEdit *DBEdit15;          // CODIGO_ESPECIE
    TDBEdit *DBEdit20;          // CODIGO_EMPRESA
    // The title's cost allocation (its rows, by the title's key).
    TQuery *Q_Custo_Titulo_Pagar;

    // True: the record may be changed; False: shown for viewing only.
    bool AtivaOuDesativa = true;
    bool AdiantamentoFornecedorDetalhe = false;

    // Re-reads the cost allocation of the title with key Chave.
    void AbreCusto(double Chave);
    // The cost allocation of the title being saved; nothing generated here
    // until the allocation screen exists.
    void GeraCustoTituloPagar() {}
    void Grava() override;
    // Runs after a save that reached the database whole.
    std::function<void()> AposGravar;
};

extern TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe;
