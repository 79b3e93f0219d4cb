#pragma once
// Unit U_Recibo_Cheque: one receipt per cheque and payee, 134 mm high, on
// A4 paper: the amounts, the amount in words, the titles paid, place and
// date, and the payee who signs.

#include "platform/report/QuickRep.h"
#include "platform/ui/Classes.h"

#include <memory>
#include <vector>

class TQuery;

class TF_Recibo_Cheque : public TComponent, public TQuickRep {
    KORVA_CLASS(TF_Recibo_Cheque, TQuickRep)
public:
    explicit TF_Recibo_Cheque(TComponent *AOwner);
    ~TF_Recibo_Cheque() override;

    std::unique_ptr<TQuery> Q_Recibo;
    TQRBand *DetailBand1;

    // The statement over the chosen movements of the account (bound, never
    // spliced); obrigatorioBanco drops payments of titles without a bank.
    void DefineRecibos(const std::vector<qint64> &movimentos, bool obrigatorioBanco);

private:
    TQRLabel *m_extenso = nullptr;
    TQRLabel *m_localData = nullptr;
    TQRLabel *m_recebemos = nullptr;
};
