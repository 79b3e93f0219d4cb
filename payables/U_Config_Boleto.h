#pragma once
// Unit U_Config_Boleto: one row of a bar-code type's field map.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

#include <QPointer>

class TF_Config_Boleto : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Config_Boleto, TF_DetailGrid2)
public:
    TF_Config_Boleto(TComponent *AOwner, TDataSource *Linhas);

    TDBEdit *DBEdit1;   // ORDEM
    TDBEdit *DBEdit2;   // NOME_CAMPO
    TSpeedButton *B_Campo;
    TDBEdit *DBEdit3;   // DESCRICAO
    TDBEdit *DBEdit4;   // POSICAO
    TDBEdit *DBEdit5;   // TAMANHO
    TDBRadioGroup *DBRadioGroup1;   // TIPO

    void FormShow(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit2KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void B_CampoClick(TObject *Sender);
};

extern QPointer<TF_Config_Boleto> F_Config_Boleto;
