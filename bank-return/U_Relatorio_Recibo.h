#pragma once
// Unit U_Relatorio_Recibo: the receipts the payees sign for the cheques
// marked in the printing form's list, previewed or printed.

#include "forms-base/C_Print_Form.h"

#include <QPointer>

class TF_Relatorio_Recibo : public TF_Print_Form {
    KORVA_CLASS(TF_Relatorio_Recibo, TF_Print_Form)
public:
    explicit TF_Relatorio_Recibo(TComponent *AOwner);

    void FormShow(TObject *Sender);
    // "&Visualiza" and "&Imprime" both run it.
    void B_VisualizaClick(TObject *Sender);
};
extern QPointer<TF_Relatorio_Recibo> F_Relatorio_Recibo;
