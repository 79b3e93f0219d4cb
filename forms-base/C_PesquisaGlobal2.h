#pragma once
// Lookup dialog with a search by any column of the caller's statement, an
// operator and a letter-case rule, and a title-click sort. The statement is
// wrapped in an outer SELECT whose WHERE and ORDER BY sections sit behind two
// marker comments, so a search or a sort rewrites only its own section.
//
// The section rewriting and the comparison rule are shared with the two
// later lookup dialogs (C_PesquisaGlobal5, C_PesquisaGlobal5Report).

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QPointer>
#include <QVariant>
#include <memory>

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

namespace pesquisaglobal {

inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The search value always travels as this parameter, never inside the text.
inline const QString ParametroPesquisa = QStringLiteral("VALOR_PESQUISA");

enum TRegraCaixa { rcMaiusculas, rcMinusculas, rcIdentico };
// The case rule the dialog's radio buttons choose; upper case unless another is marked.
TRegraCaixa RegraMarcada(const TRadioButton *Minuscula, const TRadioButton *Identico);

// The comparison that follows the column expression, and the value bound to
// its parameter.
struct TComparacao {
    QString Texto;
    QString Valor;
};
TComparacao Compara(const QString &operador, const QString &valor);

// The column in double quotes, as the outer SELECT names it.
QString ColunaCitada(const QString &campo, bool dobraAspas = true);

// Rewrites the WHERE section of a wrapped statement: the lines from the last
// WHERE marker up to the last ORDER BY marker give way to the marker and one
// WHERE line; the ORDER BY section stays. The value is bound, not pasted.
// `extra` lines are added at the very end.
void ReescreveWhere(TQuery &query, const QString &campo, TRegraCaixa regra, const QString &operador,
                    const QString &texto, const QStringList &extra = {});
// Replaces the ORDER BY section by one ascending sort on `campo`.
void ReescreveOrderBy(TQuery &query, const QString &campo);

// Single-hit confirmation: with exactly one row `confirma` runs; with two or
// more the cursor goes back to the first row and the action ends silently.
void ConfirmaUnicaLinha(TQuery &query, const std::function<void()> &confirma);

// The lookup dialogs' tool-bar buttons: bold navy captions.
TSpeedButton *BotaoBarra(TComponent *owner, TToolBar *barra, const QString &nome, const QString &texto);
// The white tool-bar strip the lookup dialogs open with; the tool bar in it
// is each dialog's own.
void MontaFaixaBarra(TForm *form, TPanel *&Panel_ToolBar, TPanel *&Panel_TopToolBar, TBevel *&Bevel_Panel);

// The grid's menu every lookup dialog has: search (F3), OK (Enter), cancel (Esc).
template <class TDialogo> void MontaMenuGrade(TDialogo *d, const QString &pesquisar)
{
    d->PopupMenu1 = new TPopupMenu(d);
    d->PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    d->Pesquisar1 = d->PopupMenu1->Add(QStringLiteral("Pesquisar1"), pesquisar, QStringLiteral("F3"),
                                       [d](TObject *s) { d->Pesquisar1Click(s); });
    d->N1 = d->PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("-"));
    d->OK1 = d->PopupMenu1->Add(QStringLiteral("OK1"), QStringLiteral("OK"), QStringLiteral("Enter"),
                                [d](TObject *s) { d->OK1Click(s); });
    d->Cancela1 = d->PopupMenu1->Add(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QStringLiteral("Esc"),
                                     [d](TObject *s) { d->Cancela1Click(s); });
}

// The read-only result grid of the single-selection dialogs, with the grid's menu.
template <class TDialogo> void MontaGradeResultado(TDialogo *d, int tabOrder)
{
    d->DBGrid1 = new TDBGrid(d, d);
    d->DBGrid1->SetName(QStringLiteral("DBGrid1"));
    d->DBGrid1->SetAlign(alClient);
    d->DBGrid1->SetReadOnly(true);
    d->DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    d->DBGrid1->SetDataSource(d->DataSource1.get());
    d->DBGrid1->SetPopupMenu(d->PopupMenu1);
    d->DBGrid1->SetTabOrder(tabOrder);
}

} // namespace pesquisaglobal

class TF_PesquisaGlobal2 : public TForm {
    KORVA_CLASS(TF_PesquisaGlobal2, TForm)
public:
    explicit TF_PesquisaGlobal2(TComponent *AOwner);
    ~TF_PesquisaGlobal2() override;

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    QString Predicado(const QString &operador, const QString &valor);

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
    TComboBox *ComboBox1;
    TComboBox *ComboBox2;
    TEdit *Word_Search;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioIdentico;
    TButton *B_Pesquisa;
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
    void B_PesquisaClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void DBGrid1KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void DBGrid1TitleClick(TColumn *Column);
    void Word_SearchKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void Pesquisar1Click(TObject *Sender);
    void OK1Click(TObject *Sender);
    void Cancela1Click(TObject *Sender);
    void Localizar1Click(TObject *Sender);

private:
    pesquisaglobal::TRegraCaixa Regra() const;
};
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
