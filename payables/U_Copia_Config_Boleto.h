#pragma once
// Unit U_Copia_Config_Boleto: copies a bar-code type with its field map to
// another bank (or to the same one) as one unit of work.

#include "forms-base/C_Filter.h"
#include "platform/ui/StdCtrls.h"

class TF_Copia_Config_Boleto : public TFilter {
    KORVA_CLASS(TF_Copia_Config_Boleto, TFilter)
public:
    explicit TF_Copia_Config_Boleto(TComponent *AOwner);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;
    TLabel *L_BancoOrigem;
    TLabel *L_TipoCodBarOrigem;
    TEdit *edtBanco;
    TSpeedButton *b_banco;
    TLabel *Label36;

    void b_bancoClick(TObject *Sender);
    void edtBancoExit(TObject *Sender);
    void edtBancoKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void edtBancoKeyPress(TObject *Sender, QChar &Key);
    void B_OKClick(TObject *Sender);
};

extern const QString MsgFalhaCopiaTipo;
