#pragma once
// Lookup dialog for report filters: one row, or several rows ticked in a
// check-box column, returned as a list of key texts; an optional filter by
// an active/inactive flag column, whose inactive rows are drawn red. The
// caller fills parametrosPesquisa before every Open; the dialog resets it
// after each use.

#include "forms-base/C_PesquisaGlobal2.h"

#include <QStringList>

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal5Report, TForm)
public:
    explicit TF_PesquisaGlobal5Report(TComponent *AOwner);
    ~TF_PesquisaGlobal5Report() override;

    // The chosen keys (the caller owns the list), or null when not confirmed
    // or when the statement could not be shown (the error is shown first).
    std::unique_ptr<QStringList> Open();
    QString Predicado(const QString &operador, const QString &valor);
    void MontaSQLBase();
    void LimpaParametrosPesquisa();

    TParametrosPesquisa parametrosPesquisa;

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
    TPanel *Panel3;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioIdentico;
    TPanel *Panel4;
    TPanel *Panel5;
    TComboBox *ComboBox1;
    TComboBox *ComboBox2;
    TEdit *Word_Search;
    TPanel *pnlAtivo;
    TCheckBox *chkAtivos;
    TCheckBox *chkInativos;
    TPanel *pnlMultiplasSelecao;
    TSpeedButton *b_SelecionarTodos;
    TSpeedButton *b_DesmarcarTodos;
    TSpeedButton *b_InverterSelecao;
    TcxGrid *cxGrid1;
    TcxGridDBTableView *cxGrid1DBTableView1;
    // The eleven columns: the check box, nine data columns, the flag.
    TColumn *grdColunSelecionado;
    TColumn *Colunas[9];
    TColumn *grdAtivo;
    TPopupMenu *PopupMenu1;
    TMenuItem *Pesquisar1;
    TMenuItem *N1;
    TMenuItem *OK1;
    TMenuItem *Cancela1;
    TPopupMenu *PopupMenu2;
    TMenuItem *Localizar1;
    std::unique_ptr<TQuery> Query;
    std::unique_ptr<TUpdateSQL> UPD_Query;
    std::unique_ptr<TDataSource> DataSource1;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void B_LocalizaClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void cxGrid1DBTableView1DblClick(TObject *Sender);
    void b_SelecionarTodosClick(TObject *Sender);
    void b_DesmarcarTodosClick(TObject *Sender);
    void b_InverterSelecaoClick(TObject *Sender);
    void chkAtivosClick(TObject *Sender);
    void chkInativosClick(TObject *Sender);
    void Word_SearchChange(TObject *Sender);
    void Word_SearchKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void Pesquisar1Click(TObject *Sender);
    void OK1Click(TObject *Sender);
    void Cancela1Click(TObject *Sender);
    void Localizar1Click(TObject *Sender);
    void cxGrid1DBTableView1CustomDrawCell(TObject *Sender, TCellDrawInfo &Cell);

private:
    pesquisaglobal::TRegraCaixa Regra() const;
    TColumn *Coluna(int i) const;
    // Sets SEL on every row as `novo` says, from the first row, and comes back.
    void MarcaTodas(const std::function<bool(bool marcada)> &novo);
};
extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
