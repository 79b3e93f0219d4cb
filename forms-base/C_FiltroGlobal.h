#pragma once
// Unit C_FiltroGlobal: the filter and sort dialog of the list forms. The user
// composes a criterion from the list's field names, the operator buttons and
// typed values, and picks sort fields; OK wraps the list's initial statement
// as a subquery with that criterion and sort, tries it and hands the text
// back. The dialog never touches the list's query itself.
//
// Typed values reach the criterion as safe literals (apostrophes doubled,
// pattern wildcards escaped, numbers checked). The criterion memo is the
// user's own condition: it is accepted only when it reads as a condition over
// the list's columns (filtroglobal::ValidaCriterio), before any statement
// runs. Its trial run then happens on the module's side connection inside a
// read-only transaction that is rolled back, as a second guard: a criterion
// that fails there is refused with the server's message.

#include "forms-base/C_Global_Form.h"
#include "platform/db/Query.h"

#include <memory>
#include <vector>

class TF_FiltroGlobal : public TForm {
    KORVA_CLASS(TF_FiltroGlobal, TForm)
public:
    explicit TF_FiltroGlobal(TComponent *AOwner);
    ~TF_FiltroGlobal() override;

    TPageControl *PageControl1;
    TTabSheet *TabSheet1;
    TTabSheet *TabSheet2;
    TListBox *ListFieldOrder;
    TListBox *ListFieldOrderSelect;
    TSpeedButton *B_adiciona;
    TSpeedButton *B_Remove;
    TMemo *MemoWhere;
    TListBox *ListFieldWhere;
    TLabel *Label1;
    TLabel *Label2;
    TGroupBox *GroupBox1;
    TSpeedButton *SpeedButton3;
    TSpeedButton *SpeedButton4;
    TSpeedButton *SpeedButton5;
    TSpeedButton *SpeedButton6;
    TSpeedButton *SpeedButton7;
    TSpeedButton *SpeedButton8;
    TSpeedButton *SpeedButton9;
    TSpeedButton *SpeedButton10;
    TSpeedButton *SpeedButton11;
    TSpeedButton *SpeedButton12;
    TSpeedButton *SpeedButton13;
    TSpeedButton *SpeedButton14;
    TSpeedButton *SpeedButton15;
    TSpeedButton *SpeedButton16;
    TLabel *Label3;
    TLabel *Label4;
    TSpeedButton *SpeedButton1;
    TSpeedButton *SpeedButton2;
    TQuery *Query1;
    TCheckBox *ckDesc;
    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_OK;
    TSpeedButton *B_Cancela;
    TBevel *Bevel_Panel;

    QString SQLCommand;
    // The statement built by OK.
    QString ResultCommand;
    // The list query's own parameters, in order: each keeps its value, name
    // and data type.
    std::vector<TParam> ParametersValues;
    int ParametersCount = 0;
    QString Valor;
    // The list's initial statement, set by the caller.
    QString SQL_MAINTABLE;
    // A condition the caller's code adds to the user's criterion.
    QString CONDICAO_EXTRA;

    // Returns the statement to run: the one built by OK, or the list query's
    // current statement when the dialog was cancelled. Hidden, it builds the
    // statement at once without showing anything (a failed trial then reaches
    // the caller as a silent abort).
    QString Filtro(TQuery *MainTable, bool Oculto);
    // A comparison fragment: blank, the field in double quotes, the operator
    // and the typed value as a literal; empty when nothing is to be added.
    QString Expressao(const QString &titulo, const QString &operador);
    // A pattern fragment: 1 begins with, 2 contains, 3 ends with.
    QString ExpressaoLike(int opcao);

    void SpeedButton1Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton5Click(TObject *Sender);
    void SpeedButton6Click(TObject *Sender);
    void SpeedButton7Click(TObject *Sender);
    void SpeedButton8Click(TObject *Sender);
    void SpeedButton9Click(TObject *Sender);
    void SpeedButton10Click(TObject *Sender);
    void SpeedButton11Click(TObject *Sender);
    void SpeedButton12Click(TObject *Sender);
    void SpeedButton13Click(TObject *Sender);
    void SpeedButton14Click(TObject *Sender);
    void SpeedButton15Click(TObject *Sender);
    void SpeedButton16Click(TObject *Sender);
    void B_adicionaClick(TObject *Sender);
    void B_RemoveClick(TObject *Sender);
    void ListFieldWhereDblClick(TObject *Sender);
    void ListFieldOrderDblClick(TObject *Sender);
    void ListFieldOrderSelectDblClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

private:
    // The typed value as a literal for the field selected in ListFieldWhere.
    QString FormataValor(const QString &Texto);
    // The sort list's comma text as the list of a sort clause.
    QString FormataOrderBy(const QString &Lista);
    QString CampoSelecionado() const;
    void AcrescentaCriterio(const QString &fragmento);

    TQuery *MTable = nullptr;
    QString StrWhere;
    std::unique_ptr<TQuery> m_query1;
};

// Pieces of the dialog's statement building, shared with the list form and
// its tests.
namespace filtroglobal {
inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Text as a SQL string literal: apostrophes doubled.
QString LiteralTexto(const QString &texto);
// Text as a LIKE pattern body: backslash, percent and underscore escaped
// (the server's default escape character), apostrophes doubled.
QString PadraoLike(const QString &texto);
// A typed number as the server reads it ("1.234,50" -> 1234.50, "-7" -> -7);
// empty when the text is not a plain number.
QString NumeroDigitado(const QString &texto);
// Accepts a free criterion only when it is a condition over the given
// columns: column names (plain or double-quoted), text and number literals,
// comparison, arithmetic and logical operators, parentheses, IS [NOT] NULL,
// [NOT] LIKE, [NOT] IN (...), [NOT] BETWEEN, CAST(... AS VARCHAR) and the
// pure functions UPPER, LOWER, TRIM, SUBSTR, NVL, COALESCE, TO_DATE, TO_CHAR,
// TRUNC, ABS and ROUND. Anything else raises "Critério inválido: <token>"
// naming the first token that does not fit. A blank criterion is accepted.
void ValidaCriterio(const QString &criterio, const QStringList &colunas);
} // namespace filtroglobal
