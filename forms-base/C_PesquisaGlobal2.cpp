/*
 * Offers a lookup window whose search is built from a column, an operator and a case rule,
 * together with the SQL helpers behind it. Open wraps the caller's SELECT as a table and appends
 * two marker lines. A search then goes through ReescreveWhere and a title click through
 * ReescreveOrderBy; each replaces its own marked part of the text and reopens the query, so
 * condition and order can change independently. The modal result finally decides whether Open
 * returns a field or a null value.
 */
#include "forms-base/C_PesquisaGlobal2.h"

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

namespace pesquisaglobal {

// Separates a comparison into statement text and a value to bind, so what was typed stays out of
// the SQL. For " ana ", Iniciado gives LIKE with the value ana%, while <= gives that operator with
// the value ana.
TComparacao Compara(const QString &operador, const QString &valor)
{
    const QString v = valor.trimmed();
    const QString parametro = QLatin1Char(':') + ParametroPesquisa;
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parametro, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v};
    // Only the operators of the list reach the statement's text.
    static const QStringList operadores = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                           QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    // An empty or unlisted operator falls back to equality.
    const QString op = operadores.contains(operador) ? operador : QStringLiteral("=");
    return {op + QLatin1Char(' ') + parametro, v};
}

// With dobraAspas, A"B becomes "A""B", which SQL reads as one name containing a quote; without it
// the name is only wrapped.
QString ColunaCitada(const QString &campo, bool dobraAspas)
{
    QString nome = campo;
    if (dobraAspas)
        nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

namespace {

// Returns 0 when no line holds marca, just as for a match on the first line, so statements given
// to the rewriting functions must carry both markers.
int UltimaLinhaCom(const QStringList &linhas, const QString &marca)
{
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas.at(i).contains(marca))
            return i;
    return 0;
}

} // namespace

void ReescreveWhere(TQuery &query, const QString &campo, TRegraCaixa regra, const QString &operador,
                    const QString &texto, const QStringList &extra)
{
    TCursorGuard ampulheta(crHourGlass);
    QStringList linhas = query.SQL().Lines();
    const int w = UltimaLinhaCom(linhas, MarcaWhere);
    const int o = UltimaLinhaCom(linhas, MarcaOrderBy);
    if (o > w)
        linhas.remove(w, o - w);

    const bool like = operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
                      operador == QLatin1String("Finalizado");
    const QString coluna = ColunaCitada(campo);
    // The column is compared as text where the comparison is textual, as the
    // original server converted it implicitly.
    const QString comoTexto = QStringLiteral("CAST(") + coluna + QStringLiteral(" AS VARCHAR)");
    QString expressao, valor;
    // The upper and lower rules convert column and value alike, so the comparison ignores case.
    switch (regra) {
    case rcMaiusculas:
        expressao = QStringLiteral("Upper(") + comoTexto + QLatin1Char(')');
        valor = texto.toUpper();
        break;
    case rcMinusculas:
        expressao = QStringLiteral("Lower(") + comoTexto + QLatin1Char(')');
        valor = texto.toLower();
        break;
    case rcIdentico:
        // Without LIKE the bare column keeps its own type: as numbers 9 is less than 10, whereas
        // as text 10 comes before 9.
        expressao = like ? comoTexto : coluna;
        valor = texto;
        break;
    }
    const TComparacao comparacao = Compara(operador, valor);
    linhas.insert(w, MarcaWhere);
    linhas.insert(w + 1, QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + comparacao.Texto);
    linhas << extra;

    query.Close();
    query.SQL().SetLines(linhas);
    // Has to follow SetLines, since the WHERE line just added is what names the parameter.
    query.ParamByName(ParametroPesquisa).SetAsUntypedText(comparacao.Valor);
    query.Open();
}

// Everything from the order marker to the end is replaced, so the last chosen column is the only
// one sorted by. The WHERE part lies before the marker and stays.
void ReescreveOrderBy(TQuery &query, const QString &campo)
{
    TCursorGuard ampulheta(crHourGlass);
    QStringList linhas = query.SQL().Lines();
    const int b = UltimaLinhaCom(linhas, MarcaOrderBy);
    linhas.erase(linhas.begin() + b, linhas.end());
    linhas << MarcaOrderBy << QStringLiteral("ORDER BY ") + ColunaCitada(campo);
    query.Close();
    query.SQL().SetLines(linhas);
    query.Open();
}

// Calls confirma only when the open query holds exactly one row. It steps past the first row, and
// reaching Eof there means no second one exists. An empty query returns quietly; with several rows
// the cursor goes back to the first and EAbort, the silent exception, stops the caller.
void ConfirmaUnicaLinha(TQuery &query, const std::function<void()> &confirma)
{
    if (query.IsEmpty())
        return;
    query.First();
    query.Next();
    if (!query.Eof()) {
        query.First();
        throw EAbort();
    }
    confirma();
}

// Neither button checked means upper case, so the third button need not be passed.
TRegraCaixa RegraMarcada(const TRadioButton *Minuscula, const TRadioButton *Identico)
{
    if (Minuscula->Checked())
        return rcMinusculas;
    if (Identico->Checked())
        return rcIdentico;
    return rcMaiusculas;
}

TSpeedButton *BotaoBarra(TComponent *owner, TToolBar *barra, const QString &nome, const QString &texto)
{
    auto *b = new TSpeedButton(owner, barra);
    b->SetName(nome);
    b->SetCaption(texto);
    b->SetFontBold(true);
    b->SetFontColor(clNavy);
    return b;
}

// Hands the new controls back through the references. Of the 37 pixels the top panel takes 5 and
// the bevel 2; a tool bar aligned alClient by the caller fills what is left.
void MontaFaixaBarra(TForm *form, TPanel *&Panel_ToolBar, TPanel *&Panel_TopToolBar, TBevel *&Bevel_Panel)
{
    Panel_ToolBar = new TPanel(form, form);
    Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetColor(clWhite);
    Panel_ToolBar->SetHeight(37);
    Panel_ToolBar->SetAlign(alTop);
    Panel_TopToolBar = new TPanel(form, Panel_ToolBar);
    Panel_TopToolBar->SetName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->SetHeight(5);
    Panel_TopToolBar->SetAlign(alTop);
    Bevel_Panel = new TBevel(form, Panel_ToolBar);
    Bevel_Panel->SetName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetShape(bsBottomLine);
    Bevel_Panel->SetHeight(2);
    Bevel_Panel->SetAlign(alBottom);
}

} // namespace pesquisaglobal

using namespace pesquisaglobal;

namespace {


TRadioButton *Caixa(TComponent *owner, TPanel *painel, const QString &nome, const QString &texto, int left)
{
    auto *r = new TRadioButton(owner, painel);
    r->SetName(nome);
    r->SetCaption(texto);
    r->SetFontName(QStringLiteral("Tahoma"), 7);
    r->SetFontBold(true);
    r->SetBounds(left, 28, 85, 17);
    return r;
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_PesquisaGlobal2"));
    SetCaption(QStringLiteral("Pesquisa "));
    resize(705, 440);
    SetKeyPreview(true);

    Query = std::make_unique<TQuery>(QStringLiteral("Query"), QStringLiteral("Data_Base"));
    DataSource1 = std::make_unique<TDataSource>(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query.get());

    MontaFaixaBarra(this, Panel_ToolBar, Panel_TopToolBar, Bevel_Panel);
    ToolBar1 = new TToolBar(this, Panel_ToolBar);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetAlign(alClient);
    B_OK = BotaoBarra(this, ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = BotaoBarra(this, ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    ToolButton1 = new TToolButton(this, ToolBar1);
    ToolButton1->SetName(QStringLiteral("ToolButton1"));
    ToolButton1->SetSeparator(true);
    B_Tabela = BotaoBarra(this, ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->SetVisible(false);

    // The search panel's Enter runs through its menu item alone (the edit's
    // key handler never sees the key the menu took): one Enter, one search.
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->Add(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), QStringLiteral("Enter"),
                                 [this](TObject *s) { Localizar1Click(s); });

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetHeight(51);
    Panel1->SetAlign(alTop);
    Panel1->SetPopupMenu(PopupMenu2);
    ComboBox1 = new TComboBox(this, Panel1);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetBounds(8, 4, 160, 21);
    ComboBox1->SetTabOrder(0);
    ComboBox2 = new TComboBox(this, Panel1);
    ComboBox2->SetName(QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetFontBold(true);
    // The first three words must match those tested by Compara and ReescreveWhere. Open's
    // DefaultOperator counts these items from 1, so reordering them changes what callers select.
    ComboBox2->SetItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    ComboBox2->SetBounds(172, 4, 90, 21);
    ComboBox2->SetTabOrder(1);
    Word_Search = new TEdit(this, Panel1);
    Word_Search->SetName(QStringLiteral("Word_Search"));
    Word_Search->SetBounds(266, 4, 330, 21);
    Word_Search->SetTabOrder(2);
    RadioMinuscula = Caixa(this, Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 266);
    RadioMaiuscula = Caixa(this, Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 356);
    RadioIdentico = Caixa(this, Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 446);
    RadioMinuscula->SetTabOrder(3);
    RadioMaiuscula->SetTabOrder(4);
    RadioIdentico->SetTabOrder(5);
    // Open resets neither the case rule nor the search text, so both last from one call to the
    // next.
    RadioMaiuscula->SetChecked(true);
    B_Pesquisa = new TButton(this, Panel1);
    B_Pesquisa->SetName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(604, 2, 90, 25);
    B_Pesquisa->SetTabOrder(6);

    MontaMenuGrade(this, QStringLiteral("&Pesquisar"));
    SetPopupMenu(PopupMenu1);

    MontaGradeResultado(this, 7);

    OnShow = [this](TObject *s) { FormShow(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    B_Pesquisa->OnClick = [this](TObject *s) { B_PesquisaClick(s); };
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) { DBGrid1DblClick(s); };
    DBGrid1->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { DBGrid1KeyDown(s, k, sh); };
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { DBGrid1TitleClick(c); };
    Word_Search->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
    RealignChildren();
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    // Query and DataSource1, being members, are destroyed before the form's base class, so the
    // links are cut here while both still exist.
    DBGrid1->SetDataSource(nullptr);
    DataSource1->SetDataSet(nullptr);
}

// The result does not depend on valor, which Compara keeps out of the text.
QString TF_PesquisaGlobal2::Predicado(const QString &operador, const QString &valor)
{
    return Compara(operador, valor).Texto;
}

TRegraCaixa TF_PesquisaGlobal2::Regra() const
{
    return RegraMarcada(RadioMinuscula, RadioIdentico);
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    Query->Close();
    // As table T, the SELECT can be filtered and sorted by its result columns whatever its own
    // clauses are; SQL must therefore be valid inside parentheses.
    Query->SQL().SetLines({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"), MarcaWhere, MarcaOrderBy});
    // Opened before the column list is filled, because the field names come from the open query.
    // An error here leaves before the window is shown.
    Query->Open();

    const bool pesquisa = Style == pgWordSearch;
    B_Pesquisa->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    Pesquisar1->SetEnabled(pesquisa);
    if (pesquisa) {
        ComboBox1->SetItems(Query->FieldNames());
        // DefaultField counts from 1: with 3 fields, 2 selects index 1, while 0 or 5 gives -1, no
        // selection.
        ComboBox1->SetItemIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
        ComboBox2->SetItemIndex(DefaultOperator - 1 < ComboBox2->count() ? DefaultOperator - 1 : -1);
    }

    QVariant resultado;
    if (ShowModal() == mrOk) {
        // ResultField also counts from 1 and is checked only after the user confirms.
        if (ResultField < 1 || ResultField > Query->FieldCount())
            throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
        resultado = Query->Fields(ResultField - 1)->Value();
    }
    Query->Close();
    return resultado;
}

void TF_PesquisaGlobal2::FormShow(TObject *)
{
    // A hidden Panel1 makes this false, as when Open ran without pgWordSearch.
    if (Word_Search->CanFocus())
        Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(TObject *)
{
    ReescreveWhere(*Query, ComboBox1->Text(), Regra(), ComboBox2->Text(), Word_Search->Text());
}

void TF_PesquisaGlobal2::B_OKClick(TObject *) { SetModalResult(mrOk); }
void TF_PesquisaGlobal2::B_CancelaClick(TObject *) { SetModalResult(mrCancel); }
void TF_PesquisaGlobal2::DBGrid1DblClick(TObject *) { B_OK->Click(); }

void TF_PesquisaGlobal2::DBGrid1KeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_RETURN)
        B_OK->Click();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn *Column)
{
    // No direction is written, so a second click on the same title sorts the same way again.
    if (Column)
        ReescreveOrderBy(*Query, Column->FieldName);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_RETURN)
        B_Pesquisa->Click();
}

void TF_PesquisaGlobal2::Pesquisar1Click(TObject *) { B_Pesquisa->Click(); }
void TF_PesquisaGlobal2::OK1Click(TObject *) { B_OK->Click(); }
void TF_PesquisaGlobal2::Cancela1Click(TObject *) { B_Cancela->Click(); }

void TF_PesquisaGlobal2::Localizar1Click(TObject *)
{
    // The search runs first and then the grid takes the focus, so a row can be confirmed with
    // Enter through DBGrid1KeyDown.
    B_Pesquisa->Click();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}
