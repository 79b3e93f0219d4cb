#pragma once
// Unit U_Liquidacao_Titulo_Detalhe_Conversao: one future receivable title of
// a settlement by conversion or promissory note, a line of the settlement
// detail's conversion dataset. The form owns no dataset; the detail makes
// the line's defaults and checks it before post, reading back
// plano_contas_unificado through the unit variable. The currency stays the
// one the detail set; the due date and the discount date follow the original
// due date and the discount.

#include "forms-base/C_DetailGrid2.h"

#include <QPointer>

class TButton;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBRadioGroup;
class TDBText;
class TLabel;

class TF_Liquidacao_Titulo_Detalhe_Conversao : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Liquidacao_Titulo_Detalhe_Conversao, TF_DetailGrid2)
public:
    explicit TF_Liquidacao_Titulo_Detalhe_Conversao(TComponent *AOwner);

    // 1: the commitment code is a ledger account of the unified chart.
    int plano_contas_unificado = 0;

    void FormShow(TObject *Sender);
    void AdrockDBDateTimeEdit2Exit(TObject *Sender);
    void DBEdit7Enter(TObject *Sender);
    void DBDateEdit4Enter(TObject *Sender);
    void b_LocalClick(TObject *Sender);
    void b_empresaClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void b_representanteClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);
    void b_Especie_CobrancaClick(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void b_indiceClick(TObject *Sender);
    void b_emitenteClick(TObject *Sender);
    void DBEdit11Exit(TObject *Sender);
    void DBEdit30Exit(TObject *Sender);
    void DBEdit12Exit(TObject *Sender);
    void DBEdit16Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit8Exit(TObject *Sender);
    void DBEdit27Exit(TObject *Sender);
    void DBEdit13Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);

    TDBRadioGroup *AdrockDBRadioGroup1;
    TDBEdit *DBEdit11;
    TButton *b_Local;
    TDBText *DBText23;
    TDBEdit *DBEdit30;
    TButton *b_empresa;
    TDBText *DBText1;
    TDBEdit *DBEdit12;
    TButton *B_Especie;
    TDBText *DBText10;
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit16;
    TButton *b_representante;
    TDBText *DBText5;
    TLabel *Label4;
    TDBEdit *DBEdit3;
    TButton *b_empenho;
    TDBText *DBText3;
    TDBEdit *DBEdit8;
    TButton *b_Especie_Cobranca;
    TDBText *DBText4;
    TDBEdit *DBEdit27;
    TButton *b_banco;
    TDBText *DBText2;
    TDBEdit *DBEdit2;
    TButton *b_emitente;
    TDBText *DBText7;
    TDBDateEdit *AdrockDBDateTimeEdit1;
    TDBDateEdit *AdrockDBDateTimeEdit2;
    TDBDateEdit *AdrockDBDateTimeEdit3;
    TDBEdit *DBEdit13;
    TButton *b_indice;
    TDBText *DBText11;
    TDBEdit *DBEdit4;
    TDBEdit *DBEdit5;
    TDBEdit *DBEdit6;
    TDBEdit *DBEdit7;
    TDBDateEdit *DBDateEdit4;
    TDBEdit *DBEdit10;
    TDBEdit *DBEdit9;
    TDBMemo *DBMemo1;
    TDBText *DBText6;

private:
    TDataSet *Linha() const;
    bool Editando() const;
};
extern QPointer<TF_Liquidacao_Titulo_Detalhe_Conversao> F_Liquidacao_Titulo_Detalhe_Conversao;
