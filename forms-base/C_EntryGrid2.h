#pragma once
// Unit C_EntryGrid2: the list form of the module. A grid over a main query
// with the commands new, change, delete, filter, print and close. The base
// reads the connected user's prohibitions when the form is shown, keeps the
// list's initial statement and the last filter, runs the filter dialog,
// prints an automatic listing of the visible grid, sorts by a clicked column
// title and refreshes the current row after a detail form saved it.
//
// A descendant sets MainTable in its creation handler, creates its detail
// form, binds B_Novo, extends B_AlteraClick and B_ExcluiClick, sets Grid (or
// a DevExpress view) for printing, enables B_Print and binds its grid's title
// click to OnCliqueTitulo.

#include "forms-base/C_Global_Form.h"
#include "platform/db/Query.h"
#include "platform/report/QuickRep.h"
#include "platform/ui/DBGrids.h"

#include <QList>

class TF_EntryGrid2 : public TForm {
    KORVA_CLASS(TF_EntryGrid2, TForm)
public:
    explicit TF_EntryGrid2(TComponent *AOwner);

    TPopupMenu *PopupMenu1;
    TMenuItem *Novo1;
    TMenuItem *Altera1;
    TMenuItem *Exclui1;
    TMenuItem *N1;
    TMenuItem *Filtro1;
    TMenuItem *Imprime1;
    TMenuItem *N2;
    TMenuItem *Sair1;
    TMenuItem *N3;
    TMenuItem *Permisses1;
    TPanel *Panel_ToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_Novo;
    TSpeedButton *B_Altera;
    TSpeedButton *B_Exclui;
    TToolButton *ToolButton5;
    TSpeedButton *B_Filtro;
    TSpeedButton *B_Print;
    TToolButton *ToolButton6;
    TSpeedButton *B_Sair;
    TPanel *Panel_TopToolBar;
    TBevel *Bevel_Panel;

    // The list's statement when the form was shown, before any filter or sort.
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    // Sort list of the last filter or title sort, as comma text.
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The query filters and sorts act on: MainTable unless set otherwise.
    TQuery *MainTableFiltro = nullptr;
    TQuickRep *Report = nullptr;
    TDBGrid *Grid = nullptr;
    TcxGridDBTableView *cxGridTV = nullptr;
    TcxGridDBBandedTableView *cxGridBandTV = nullptr;
    TQuery *MainTable = nullptr;
    QList<TObject *> ReportFields;
    QString Log_Korva;

    void SetMaintableFiltro(TQuery *Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // Applies the remembered filter and sort with an extra condition, without
    // showing the dialog.
    void AplicaFiltro(const QString &Condicao);
    // Shows in the current row what the database now holds for it; the key
    // column pChaveUnica selects the row. Nothing is written to the list's
    // tables; a row whose key no longer exists stays as it is.
    void AtualizaValueFields(const QString &pChaveUnica);

    void B_SairClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void B_FiltroClick(TObject *Sender);
    // Empty here; descendants do their change and delete after calling them.
    virtual void B_AlteraClick(TObject *Sender);
    virtual void B_ExcluiClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Altera1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void Filtro1Click(TObject *Sender);
    void Imprime1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    // Sorts the list by the clicked column, ascending, then descending.
    void OnCliqueTitulo(TColumn *Column);

    // A title sort changed the statement of this form's filtered query.
    void NotaOrdenacao(TQuery *Query, const QString &Campo);

private:
    // Runs the filter dialog once, shown or hidden; the shared steps of the
    // filter command and of AplicaFiltro.
    void ExecutaFiltro(bool Oculto, const QString *Condicao);

    // The statement of the first showing, and the last one a filter or a
    // title sort put in MainTableFiltro: a later showing that still finds
    // ours starts again from the first.
    QStringList m_primeiraInstrucao;
    QString m_instrucaoAplicada;
};

// The title sort without direction toggle, for the grids of detail and
// settlement forms: always ascending by the clicked column.
void OrdenaColuna(TDBGrid *Grid, TColumn *Coluna);
