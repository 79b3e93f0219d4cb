#pragma once
// Lookup dialog with an initial sort column, a hidden ROWID column and a
// search that confirms by itself when it finds exactly one row. The wrapped
// statement, the case rule, the comparison and the title sort are those of
// C_PesquisaGlobal2.

#include "forms-base/C_PesquisaGlobal2.h"

class TF_PesquisaGlobal5 : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal5, TForm)
public:
    explicit TF_PesquisaGlobal5(TComponent *AOwner);
    ~TF_PesquisaGlobal5() override;

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = {});
    QString Predicado(const QString &operador, const QString &valor);

    int ResultField = 1;
    bool WordSearch = false;
    TForm *TableForm = nullptr;

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TBevel *Bevel_Panel;
    TToolBar *ToolBar2;
    TSpeedButton *B_OK;
    TSpeedButton *B_Cancela;
    TToolButton *ToolButton2;
    TPanel *Panel2;
    TSpeedButton *B_Localiza;
    TSpeedButton *B_Tabela;
    TPanel *Panel1;
    TComboBox *ComboBox1;
    TComboBox *ComboBox2;
    TEdit *Word_Search;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioIdentico;
    TDBGrid *DBGrid1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Pesquisar1;
    TMenuItem *N1;
    TMenuItem *OK1;
    TMenuItem *Cancela1;
    TPopupMenu *PopupMenu2;
    TMenuItem *Localizar1;
    std::unique_ptr<TQuery> Query;
    std::unique_ptr<TDataSource> DataSource1;

    void FormShow(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void DBGrid1TitleClick(TColumn *Column);
    void Word_SearchChange(TObject *Sender);
    void Word_SearchKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void Pesquisar1Click(TObject *Sender);
    void OK1Click(TObject *Sender);
    void Cancela1Click(TObject *Sender);
    void Localizar1Click(TObject *Sender);
    void QueryAfterOpen(TDataSet *DataSet);

private:
    pesquisaglobal::TRegraCaixa Regra() const;
};
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
