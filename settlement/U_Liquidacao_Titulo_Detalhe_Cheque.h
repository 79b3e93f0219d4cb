#pragma once
// Unit U_Liquidacao_Titulo_Detalhe_Cheque: one cheque received in a
// transaction-based settlement, a line of the settlement detail's cheque
// dataset. The form owns no dataset: its controls are bound to the detail's,
// whose defaults on insert and checks before post make the line; the base
// form saves it. It carries the cheque reader and the lookups of bank,
// species, issuer and cost object; the configuration may lock the issue date.

#include "forms-base/C_DetailGrid2.h"

#include <QPointer>

class TButton;
class TDBDateEdit;
class TDBEdit;
class TDBText;
class TLeitorCheque;

class TF_Liquidacao_Titulo_Detalhe_Cheque : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Liquidacao_Titulo_Detalhe_Cheque, TF_DetailGrid2)
public:
    explicit TF_Liquidacao_Titulo_Detalhe_Cheque(TComponent *AOwner);

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    // A new cheque's due date follows its original due date.
    void DBDateEdit1Exit(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void b_emitenteClick(TObject *Sender);
    void b_objeto_custoClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit12Exit(TObject *Sender);
    void DBEdit6Exit(TObject *Sender);
    void DBEdit8Exit(TObject *Sender);

    TDBEdit *DBEdit1;
    TButton *b_banco;
    TDBText *DBText1;
    TDBEdit *DBEdit7;
    TDBEdit *DBEdit2;
    TDBEdit *DBEdit12;
    TButton *B_Especie;
    TDBText *DBText15;
    TDBEdit *DBEdit3;
    TDBEdit *DBEdit8;
    TButton *b_objeto_custo;
    TDBText *DBText3;
    TDBDateEdit *AdrockDBDateTimeEdit1;
    TDBEdit *DBEdit4;
    TButton *B_CodigoBarra;
    TDBDateEdit *DBDateEdit1;
    TDBDateEdit *DBDateEdit2;
    TDBEdit *DBEdit5;
    TDBEdit *DBEdit6;
    TButton *b_emitente;
    TDBText *DBText7;
    TDBEdit *DBEdit9;
    TDBText *DBText2;
    TLeitorCheque *Leitor;
};
extern QPointer<TF_Liquidacao_Titulo_Detalhe_Cheque> F_Liquidacao_Titulo_Detalhe_Cheque;
