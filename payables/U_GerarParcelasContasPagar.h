#pragma once
// Unit U_GerarParcelasContasPagar: the installments of the payable being
// edited in the payable detail. The title stays as it is, as installment 1
// (of a contract, the first of the contract's value); each new installment
// is a copy of it with the next number, its own due date and value, and a
// copy of its cost allocation that adds up to that value.
//
// Each installment is kept the moment it is made, so a stop or an error
// later in the run leaves the earlier ones in place; inside a caller's open
// transaction they join it instead, and the caller decides.

#include "forms-base/C_Form.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_GerarParcelasContasPagar : public TF_Single_Form {
    KORVA_CLASS(TF_GerarParcelasContasPagar, TF_Single_Form)
public:
    explicit TF_GerarParcelasContasPagar(TComponent *AOwner);

    TSpeedButton *B_OK;
    TLabel *Label1;   // "Parcelas"
    TEdit *Edit1;
    TLabel *Label4;   // "Valor Parcela"
    TLabel *Label7;
    TLabel *Label5;   // "Valor Total Parcela"
    TLabel *Label8;
    TLabel *Label6;   // "Valor Contrato"
    TDBText *DBText1;
    TRadioGroup *AdrockRadioGroup1;
    TLabel *Label2;   // "Prazo"
    TcxDateEdit *cxDateEdit1;
    TEdit *edtDiaFixo;
    TEdit *Edit2;
    TcxRadioGroup *cxRadioGroup1;
    TPanel *Panel2;
    TLabel *Label9;   // "Local"
    TEdit *EditEmpresaLocal;
    TSpeedButton *B_Local;
    TLabel *Label10;
    TLabel *Label11;   // "Emissão"
    TcxDateEdit *cxDateEdit2;

    // Key of the last installment made; 0 when none, after a stop and after
    // an error.
    double v_new_sequencial = 0;
    QString v_numero_titulo;

    // How the detail opens the dialog: repeating the title's value, or
    // splitting the contract's value (ValorContrato) of which the title is
    // the first installment.
    void ModoNormal(Currency Valor, TDateTime Vencimento);
    void ModoContrato(Currency Valor, Currency ValorContrato, TDateTime Vencimento);
    bool EmContrato() const;

    void FormShow(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void AdrockRadioGroup1Click(TObject *Sender);
    void cxRadioGroup1Click(TObject *Sender);
    void B_LocalClick(TObject *Sender);
    void EditEmpresaLocalExit(TObject *Sender);
    void EditEmpresaLocalKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void B_OKClick(TObject *Sender);

private:
    void FocaQuantidade();
    void MostraContrato(bool Visivel);
    // Contract mode: the count's total plus the contract's rest must be the
    // contract's value; refused with the message otherwise.
    bool TotalConfereContrato(std::int64_t Quantidade);
    Currency m_valorContrato;
};

extern TF_GerarParcelasContasPagar *F_GerarParcelasContasPagar;
