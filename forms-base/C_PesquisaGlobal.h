#pragma once
// The module's general lookup dialog: a caller writes any SELECT into Query,
// says which column it wants back and whether a text search is offered, and
// Open returns that column of the chosen row, or Null when the user cancels.
// One instance, F_PesquisaGlobal, is shared by every screen.
//
// The same unit holds the grid title-click sort that list forms reuse.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <memory>

class TF_PesquisaGlobal : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal, TForm)
public:
    explicit TF_PesquisaGlobal(TComponent *AOwner);
    ~TF_PesquisaGlobal() override;

    // Shows the dialog over the caller's statement; the chosen row's field
    // ResultField (1-based), or a null QVariant when not confirmed. Query is
    // closed on the way out.
    QVariant Open();
    // Field `index` (from 1) of the last confirmed row.
    QVariant GetResults(int index) const;

    int ResultField = 1;
    bool WordSearch = false;
    TForm *TableForm = nullptr;

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_OK;
    TSpeedButton *B_Cancela;
    TToolButton *ToolButton1;
    TSpeedButton *B_Tabela;
    TBevel *Bevel_Panel;
    TPanel *Panel1;
    TLabel *Label1;
    TRadioButton *RadioButton1;
    TRadioButton *RadioButton2;
    TRadioButton *RadioButton3;
    TEdit *Word_Search;
    TButton *B_Pesquisa;
    TDBGrid *DBGrid1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Pesquisar1;
    TMenuItem *N1;
    TMenuItem *OK1;
    TMenuItem *Cancela1;
    TPopupMenu *PopupMenu2;
    TMenuItem *Pesquisar2;
    std::unique_ptr<TQuery> Query;
    std::unique_ptr<TDataSource> DataSource1;

    void FormShow(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void DBGrid1TitleClick(TColumn *Column);
    void Pesquisar1Click(TObject *Sender);
    void OK1Click(TObject *Sender);
    void Cancela1Click(TObject *Sender);
    void Pesquisar2Click(TObject *Sender);

private:
    // What showing does before the window appears: the search parameter and
    // the first opening, so that a bad statement leaves Open with its error.
    void PreparaConsulta();
    void PreencheWordSearch();
    QVariantList Results;
};
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

// Title click: sorts the grid's query by the clicked column, ascending on the
// first click and alternating on the next clicks of the same title.
void OrdenaColunaAlternada(TDBGrid *Grid, TColumn *Column);
