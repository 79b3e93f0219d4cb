#pragma once
// Unit C_Detail_Grid: the older record-detail dialog over any dataset its
// caller hands over, without transactions or prohibitions: OK posts the
// record, Cancela cancels it. "N" inserts a series of records, "A" changes
// the current one, "C" shows it with every input disabled.

#include "forms-base/C_Filter.h"

class TDataSet;

class TF_Detail_Grid : public TForm {
    KORVA_CLASS(TF_Detail_Grid, TForm)
public:
    explicit TF_Detail_Grid(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_OK;
    TSpeedButton *B_Cancela;
    TBevel *Bevel_Panel;

    QChar operation;
    TWinControl *FirstTabField = nullptr;

    void NovoRegistro(TDataSet *CurrentTable);
    void AlteraRegistro(TDataSet *CurrentTable);
    void ConsultaRegistro(TDataSet *CurrentTable);

    void FormActivate(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormKeyPress(TObject *Sender, QChar &Key);

private:
    void Mostra(QChar Operacao, TDataSet *CurrentTable);
    void Foca();

    TDataSet *MainTable = nullptr;
    TWinControl *ObjectField = nullptr;
    QString ObjectFieldClass;
    bool press_ok = false;
};
