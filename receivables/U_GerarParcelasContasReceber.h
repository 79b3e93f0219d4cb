#pragma once
// Unit U_GerarParcelasContasReceber: turns the title being edited in the
// receivable-title detail into a series of installments. The model stays as
// it is; every installment is a copy of it with its own key, the next
// installment number and its own due date, and carries the model's value.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// A title number split at the company's installment separator.
struct TNumeroParcela {
    QString Prefixo;   // before the first separator
    QString Parcela;   // between the first and the second ("1" when empty)
    QString Sufixo;    // after the second, when there is one
};

// "/" and "-" both count as the company's separator.
TNumeroParcela DivideNumeroTitulo(const QString &NumeroTitulo, const QString &Separador);

class TF_GerarParcelasContasReceber : public TF_Single_Form {
    KORVA_CLASS(TF_GerarParcelasContasReceber, TF_Single_Form)
public:
    explicit TF_GerarParcelasContasReceber(TComponent *AOwner);

    TLabel *Label1;   // "Parcelas"
    TEdit *Edit1;
    TRadioGroup *AdrockRadioGroup1;
    TLabel *Label2;   // "Prazo"
    TEdit *Edit2;
    TLabel *Label3;
    TLabel *Label4;   // "Valor Parcela"
    TLabel *Label7;
    TLabel *Label6;   // "Valor Contrato"
    TDBText *DBText1;
    TLabel *Label5;   // "Valor Total Parcela"
    TLabel *Label8;
    TSpeedButton *B_OK;

    // Key of the installment just created; 0 when shown and after a failed
    // insert.
    double v_new_sequencial = 0;
    QString v_numero_titulo;

    // The caller's modes. Plain: the model's installments are added to it.
    // Contract: the model is the first installment and the series must add
    // up to the contract's VALOR, read from Contrato.
    void ModoSimples();
    void ModoContrato(TDataSource *Contrato);

    void FormShow(TObject *Sender);
    void AdrockRadioGroup1Click(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void B_OKClick(TObject *Sender);

private:
    bool EmContrato() const { return m_contrato != nullptr; }
    Currency ValorContrato() const;
    Currency ValorModelo() const;
    void FocaQuantidade();
    TDataSource *m_contrato = nullptr;
};

extern TF_GerarParcelasContasReceber *F_GerarParcelasContasReceber;
