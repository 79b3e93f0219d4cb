#pragma once
// Unit U_LiquidacaoTitulo_ImprimeRecibo: in whose name the settlement
// receipt is printed, the customer's or a name typed by the user. The
// receipt's bands read the choice while the form is alive.

#include "forms-base/C_Filter.h"

#include <QPointer>

class TEdit;
class TRadioButton;

class TF_LiquidacaoTitulo_ImprimeRecibo : public TFilter {
    KORVA_CLASS(TF_LiquidacaoTitulo_ImprimeRecibo, TFilter)
public:
    explicit TF_LiquidacaoTitulo_ImprimeRecibo(TComponent *AOwner);

    TRadioButton *adrckCliente;
    TRadioButton *adrckOutro;
    TEdit *edtOutro;

    void FormShow(TObject *Sender);
    void adrckClienteClick(TObject *Sender);
    void adrckOutroClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

    // The payee the receipt shows: the receipt row's drawee for the
    // customer, the typed name otherwise.
    QString Favorecido(const QString &Sacado) const;
};
extern QPointer<TF_LiquidacaoTitulo_ImprimeRecibo> F_LiquidacaoTitulo_ImprimeRecibo;
