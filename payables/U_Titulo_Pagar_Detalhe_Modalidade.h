#pragma once
// Unit U_Titulo_Pagar_Detalhe_Modalidade: one payment-modality record of a
// payable, the current row of the detail form's Q_Titulo_Modalidade. The
// record's defaults and save rules live in that query's events on the detail
// form, so they hold whichever form posts the record; this form only edits
// and saves it through the base's record commands. Its bank tabs stand here
// bare until they are built.

#include "forms-base/C_DetailGrid2.h"

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Modalidade, TF_DetailGrid2)
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(TComponent *AOwner);

    // The payment-file layout of the paying bank, as the paying-bank edit
    // last read it; empty until then.
    QString leiaute_pagfor;
};
extern TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade;
