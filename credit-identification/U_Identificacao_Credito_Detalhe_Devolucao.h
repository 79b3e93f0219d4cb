#pragma once
// Unit U_Identificacao_Credito_Detalhe_Devolucao: the editor of one return of
// an undefined credit to its payer. It edits the current row of the credit
// dialog's returns (a debit movement of the company's bank account and its
// link to the credit); the dialog checks and writes the row when the editor
// saves, movement and link in one transaction.

#include "forms-base/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Identificacao_Credito_Detalhe;

class TF_Identificacao_Credito_Detalhe_Devolucao : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Identificacao_Credito_Detalhe_Devolucao, TF_DetailGrid2)
public:
    explicit TF_Identificacao_Credito_Detalhe_Devolucao(TComponent *AOwner);
    ~TF_Identificacao_Credito_Detalhe_Devolucao() override;

    TDBEdit *DBEdit3;          // "Conta"
    TSpeedButton *b_Conta;
    TDBText *DBTextNomeConta;
    TDBText *DBTextBanco;
    TDBText *DBTextNomeBanco;
    TDBText *DBTextAgencia;
    TDBText *DBTextNomeAgencia;
    TDBEdit *DBEdit5;          // "Histórico"
    TSpeedButton *b_historico;
    TDBText *DBTextHistorico;
    TDBEdit *DBEdit6;          // "Espécie"
    TSpeedButton *b_especie;
    TDBEdit *DBEdit7;          // "Documento"
    TDBEdit *DBEdit2;          // "Nominal"
    TLabel *lbEmpenho;
    TDBEdit *DBEdtEmpenho;
    TSpeedButton *b_empenho;
    TDBText *DBTextEmpenho;
    TcxDBDateEdit *cxDBDateEdit1; // "Data"
    TDBEdit *DBEdit1;          // "Valor"

    void FormShow(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit5Exit(TObject *Sender);
    void DBEdtEmpenhoExit(TObject *Sender);
    void b_ContaClick(TObject *Sender);
    void b_historicoClick(TObject *Sender);
    void b_especieClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);

    // The dialog that owns the editor, and whether the commitment field
    // holds a ledger account (the list's unified chart of accounts).
    TF_Identificacao_Credito_Detalhe *Detalhe() const;
    bool PlanoUnificado() const;

private:
    TQuery *Devolucao() const;
    bool EmEdicaoOuInsercao() const;
};

extern TF_Identificacao_Credito_Detalhe_Devolucao *F_Identificacao_Credito_Detalhe_Devolucao;

namespace credito {
extern const QString MsgEmpenhoDesativado;
extern const QString MsgEmpenhoNaoFinanceiro;
extern const QString MsgContaContabilDesativada;
extern const QString MsgContaContabilNaoFinanceira;
} // namespace credito
