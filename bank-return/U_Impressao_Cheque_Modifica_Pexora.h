#pragma once
// Unit U_Impressao_Cheque_Modifica_Pexora: changes the payee of the cheque
// that is current in the printing form's list; number and value are shown
// only.

#include "forms-base/C_Detail_Grid.h"

class TDBEdit;
class TLabel;

class TF_Impressao_Cheque_Modifica_Pexora : public TF_Detail_Grid {
    KORVA_CLASS(TF_Impressao_Cheque_Modifica_Pexora, TF_Detail_Grid)
public:
    explicit TF_Impressao_Cheque_Modifica_Pexora(TComponent *AOwner);

    TLabel *Label1;
    TDBEdit *DBEdit1;   // DOCUMENTO
    TLabel *Label3;
    TDBEdit *DBEdit3;   // VALOR
    TLabel *Label2;
    TDBEdit *DBEdit2;   // NOMINAL
};
