#pragma once
// Unit U_TipoCodBar: one bar-code type of a bank and its field map, the
// rows that say which stretch of a bill's bar code or typed line goes into
// which column of the payment-modality record. The type row is the bank
// detail's current type; each field-map row is stored by the row form.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

#include <QPointer>

class TF_Config_Boleto;

// A field map may name any column of the modality record but its keys; the
// dictionary stores names in upper case, so the comparison is exact. A
// failing check counts as an invalid name.
bool NomeCampoModalidadeValido(const QString &Nome);
extern const QString MsgNomeCampoInvalido;

class TF_TipoCodBar : public TF_DetailGrid2 {
    KORVA_CLASS(TF_TipoCodBar, TF_DetailGrid2)
public:
    explicit TF_TipoCodBar(TComponent *AOwner);
    ~TF_TipoCodBar() override;

    TDBText *DBText3;
    TDBEdit *dbDescricaoTipo;
    TDBCheckBox *Chk_Padrao;
    TDBGrid *grdCfgBoleto;
    TSpeedButton *bt_Adiciona;
    TSpeedButton *bt_Modifica;
    TSpeedButton *bt_Excluir;
    TDataSource *DS_TipoCodBar;
    TQuery *Q_Config_Boleto;
    TUpdateSQL *Upd_Config_Boleto;
    TDataSource *DS_Config_Boleto;

    void FormShow(TObject *Sender);
    void ChamaCadastroConfigBoleto(TObject *Sender);
    void Q_Config_BoletoAfterInsert(TDataSet *DataSet);
    void Q_Config_BoletoBeforePost(TDataSet *DataSet);

    // The type record shown: the bank detail's type dataset.
    void LigaTipo(TQuery *Tipos);

private:
    void AbreConfigBoleto();
};

extern QPointer<TF_TipoCodBar> F_TipoCodBar;
