#pragma once
// Unit U_Banco_Detalhe_Extrato_Bancario: one statement text of a bank and
// the bank histories its credits and debits are booked with.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

#include <QPointer>

extern const QString MsgDescricaoExtratoVazia;

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Banco_Detalhe_Extrato_Bancario, TF_DetailGrid2)
public:
    TF_Banco_Detalhe_Extrato_Bancario(TComponent *AOwner, TDataSource *Historicos);

    TDBRadioGroup *DBRadioGroup1;   // FORMA_BUSCA_HIST_BANCARIO
    TDBEdit *DBEdit1;               // HISTORICO_CORRESPONDENTE
    TDBEdit *DBEdit2;               // CODIGO_HISTORICO_BANCARIO
    TSpeedButton *b_banco;
    TDBText *DBText1;               // DESC_HIST_CRE
    TDBEdit *DBEdit3;               // CODIGO_HISTORICO_BANCARIO_DEB
    TSpeedButton *b_bancoDeb;
    TDBText *DBText2;               // DESC_HIST_DEB
    TDBCheckBox *DBCheckBox1;       // ATUALIZA_EXTRATO

    void DBEdit2Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void b_bancoDebClick(TObject *Sender);

private:
    // The exit rule of both history codes: the history must exist and be of
    // a movement species of the given type ("C" or "D").
    void ValidaHistorico(const char *Coluna, const char *Descricao, const char *Tipo, const QString &MsgTipo);
    void PesquisaHistorico(TDBEdit *Edit, const char *Tipo);
};

extern QPointer<TF_Banco_Detalhe_Extrato_Bancario> F_Banco_Detalhe_Extrato_Bancario;
