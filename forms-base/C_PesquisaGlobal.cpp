/*
 * Runs a caller's SELECT in a modal lookup window and hands back one column of the chosen row. The
 * caller prepares Query, ResultField and WordSearch and then calls Open, which fills the search
 * parameter, opens the query and shows the window. Menu items and the double click go through the
 * buttons, whose modal result decides what Open returns. Results keeps the confirmed row for
 * GetResults after Query is closed. OrdenaColunaAlternada is independent of the form and rewrites
 * the SQL behind the grid it is given.
 */
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"

#include "platform/ui/Dialogs.h"

// A QPointer turns null by itself when the form is destroyed, so test it before use.
QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

using namespace pesquisaglobal;

namespace {

TRadioButton *Modo(TComponent *owner, TPanel *painel, const QString &nome, const QString &texto,
                   const QString &dica, int left)
{
    auto *r = new TRadioButton(owner, painel);
    r->SetName(nome);
    r->SetCaption(texto);
    r->SetHint(dica);
    r->SetShowHint(true);
    r->SetFontName(QStringLiteral("Times New Roman"));
    // The font is read back after the family is set, so the copy keeps that family and only adds
    // italics.
    QFont f = r->font();
    f.setItalic(true);
    r->setFont(f);
    r->SetBounds(left, 8, 110, 17);
    return r;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_PesquisaGlobal"));
    SetCaption(QStringLiteral("Pesquisa "));
    resize(426, 336);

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

    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = PopupMenu2->Add(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), QStringLiteral("Enter"),
                                 [this](TObject *s) { Pesquisar2Click(s); });

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetHeight(62);
    Panel1->SetAlign(alTop);
    Panel1->SetPopupMenu(PopupMenu2);
    Label1 = new TLabel(this, Panel1);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Modo de Pesquisa:"));
    Label1->SetBounds(8, 8, 100, 17);
    RadioButton1 = Modo(this, Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 110);
    RadioButton2 = Modo(this, Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                        QStringLiteral("Considera o início do campo para executar a pesquisa"), 210);
    RadioButton3 = Modo(this, Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                        QStringLiteral("Considera o final do campo para executar a pesquisa"), 310);
    // Open does not reset the mode, so a later choice lasts from one call to the next.
    RadioButton1->SetChecked(true);
    Word_Search = new TEdit(this, Panel1);
    Word_Search->SetName(QStringLiteral("Word_Search"));
    Word_Search->SetText(QStringLiteral("%"));
    Word_Search->SetBounds(8, 32, 310, 21);
    Word_Search->SetTabOrder(0);
    B_Pesquisa = new TButton(this, Panel1);
    B_Pesquisa->SetName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(326, 30, 90, 25);
    B_Pesquisa->SetTabOrder(1);

    MontaMenuGrade(this, QStringLiteral("&Pesquisar"));

    MontaGradeResultado(this, 2);

    OnShow = [this](TObject *s) { FormShow(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    B_Pesquisa->OnClick = [this](TObject *s) { B_PesquisaClick(s); };
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { DBGrid1TitleClick(c); };
    RealignChildren();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // The grid and the data source go before the query they show.
    DBGrid1->SetDataSource(nullptr);
    DataSource1->SetDataSet(nullptr);
}

// Turns the typed text into a search pattern by the checked mode: " silva " gives %SILVA%, SILVA%
// or %SILVA. The third form is used whenever neither of the first two buttons is checked. The
// statement in Query must have a parameter named WordSearch.
void TF_PesquisaGlobal::PreencheWordSearch()
{
    // Upper-cased first, then trimmed: the compared column is upper case.
    const QString texto = Word_Search->Text().toUpper().trimmed();
    QString valor;
    if (RadioButton1->Checked())
        valor = QStringLiteral("%") + texto + QStringLiteral("%");
    else if (RadioButton2->Checked())
        valor = texto + QStringLiteral("%");
    else
        valor = QStringLiteral("%") + texto;
    Query->ParamByName(u"WordSearch").SetAsString(valor);
}

void TF_PesquisaGlobal::PreparaConsulta()
{
    Pesquisar1->SetEnabled(WordSearch);
    // Cleared before the pattern is built, so text from an earlier call has no effect. The first
    // opening then uses %% or %, which under LIKE match every value that is not null.
    Word_Search->Clear();
    Panel1->SetVisible(WordSearch);
    if (WordSearch)
        PreencheWordSearch();
    // An open query must be closed first, or Open would not run it again with the new value.
    Query->Close();
    Query->Open();
}

QVariant TF_PesquisaGlobal::Open()
{
    PreparaConsulta();
    QVariant resultado;
    if (ShowModal() == mrOk) {
        // ResultField counts from 1 but Fields and the message count from 0, so a ResultField of 0
        // reports index -1.
        if (ResultField < 1 || ResultField > Query->FieldCount())
            throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
        QVariantList linha;
        for (int i = 0; i < Query->FieldCount(); ++i)
            linha << Query->Fields(i)->Value();
        // Copied while Query is still open, as its fields lose their row on closing. Cancelling
        // leaves the previously confirmed row here.
        Results = linha;
        resultado = Query->Fields(ResultField - 1)->Value();
    }
    Query->Close();
    return resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // Until a row has been confirmed Results is empty, so every index throws.
    if (index < 1 || index > Results.size())
        throw EConvertError(QStringLiteral("Range check error"));
    return Results.at(index - 1);
}

void TF_PesquisaGlobal::FormShow(TObject *)
{
    // The statement was opened by Open before the window appeared.
    if (WordSearch && Word_Search->CanFocus())
        Word_Search->SetFocus();
}

void TF_PesquisaGlobal::B_PesquisaClick(TObject *)
{
    PreencheWordSearch();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_OKClick(TObject *) { SetModalResult(mrOk); }
void TF_PesquisaGlobal::B_CancelaClick(TObject *) { SetModalResult(mrCancel); }
// Going through the button keeps a single path: a change to B_OK's handler also applies to the
// double click and to OK1.
void TF_PesquisaGlobal::DBGrid1DblClick(TObject *) { B_OK->Click(); }
void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn *Column) { OrdenaColunaAlternada(DBGrid1, Column); }
void TF_PesquisaGlobal::Pesquisar1Click(TObject *) { B_Pesquisa->Click(); }
void TF_PesquisaGlobal::OK1Click(TObject *) { B_OK->Click(); }
void TF_PesquisaGlobal::Cancela1Click(TObject *) { B_Cancela->Click(); }

void TF_PesquisaGlobal::Pesquisar2Click(TObject *)
{
    B_Pesquisa->Click();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

// Cuts the SQL text into head, condition and old order, then joins head and condition with a new
// order. It does nothing when the grid has no TQuery behind it or no column is given.
void OrdenaColunaAlternada(TDBGrid *Grid, TColumn *Column)
{
    TCursorGuard ampulheta(crHourGlass);
    auto *query = Grid && Grid->DataSource() ? dynamic_cast<TQuery *>(Grid->DataSource()->DataSet()) : nullptr;
    if (!query || !Column)
        return;

    const QStringList linhasAntigas = query->SQL().Lines();
    const QString crlf = QStringLiteral("\r\n");
    const QString s = linhasAntigas.join(crlf) + crlf;
    TParams parametros;
    // Copied before the text changes and assigned back afterwards, so the reopened query keeps its
    // values.
    parametros.Assign(query->Params());

    const QString minusculo = s.toLower();
    // Searched in the lower-case copy so that the keywords match in any case; the positions are
    // then applied to s.
    const int w = minusculo.indexOf(QLatin1String("where"));
    const int o = minusculo.indexOf(QLatin1String("order by"));
    // Leaves the CRLF added to s out of the last part.
    const int fim = s.size() - 2;
    auto trecho = [&s](int de, int ate) { return ate > de ? s.mid(de, ate - de) : QString(); };
    QString cabeca = s, condicao, ordemAntiga;
    if (w >= 0 && o < 0) {
        // Skips the 5 letters of the keyword and the character after it: in "select * from T where
        // A = 1", w is 16 and the condition starts at 22. For the order the step is 8 + 1 = 9.
        condicao = trecho(w + 6, fim);
        cabeca = s.left(w);
    } else if (o >= 0 && w < 0) {
        ordemAntiga = trecho(o + 9, fim);
        cabeca = s.left(o);
    } else if (w >= 0 && o >= 0) {
        condicao = trecho(w + 6, o);
        ordemAntiga = trecho(o + 9, fim);
        cabeca = s.left(w);
    }

    QString novo = cabeca;
    if (!condicao.isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    QString nome = Column->FieldName;
    const QString q = QLatin1Char('"') + nome.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    // The SQL comment after the direction records the last click. If the text already holds the
    // ASC form for this column, the new one is DESC; after DESC, or for another column, it is ASC
    // again.
    const QString direcao = s.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"))
                                ? QStringLiteral(" DESC /* ORDER DESC */")
                                : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordemAntiga != q)
        novo += QStringLiteral(" order by ") + q + direcao;

    query->SQL().SetLines({novo});
    query->Params().AssignValues(parametros);
    try {
        query->Close();
        query->Open();
    } catch (const Exception &) {
        MessageDlg(QStringLiteral("Erro no filtro!"), mtError, mbOK);
        // The old text and values are put back and opened again, so the grid returns to its former
        // rows. An error from this second opening leaves the function.
        query->SQL().SetLines(linhasAntigas);
        query->Params().AssignValues(parametros);
        query->Close();
        query->Open();
    }
}
