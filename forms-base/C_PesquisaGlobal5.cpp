/*
 * Runs a modal lookup and hands back one field of the row the user settles on. Open wraps the
 * caller's SELECT in an outer one with two marker lines, runs it in Query, sets up the boxes and
 * shows the form; the value is read after the form closes and before Query does. A search rewrites
 * the WHERE section of that same Query and a title click its ORDER BY section, so neither undoes
 * the other. Keys, menu items and double clicks end in the Click of one of three buttons.
 */
#include "forms-base/C_PesquisaGlobal5.h"

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

using namespace pesquisaglobal;

namespace {

TSpeedButton *BotaoBarraGlifoAcima(TComponent *owner, TToolBar *barra, const QString &nome, const QString &texto)
{
    auto *b = new TSpeedButton(owner, barra);
    b->SetName(nome);
    b->SetCaption(texto);
    b->SetGlyphTop(true);
    b->SetFontBold(true);
    b->SetFontColor(clNavy);
    return b;
}

// The top is fixed at 30, just under the edit that ends at 25 (4 + 21). With a width of 85, the
// lefts 256, 346 and 436 leave gaps of 5 between the buttons.
TRadioButton *Caixa(TComponent *owner, TPanel *painel, const QString &nome, const QString &texto, int left)
{
    auto *r = new TRadioButton(owner, painel);
    r->SetName(nome);
    r->SetCaption(texto);
    r->SetBounds(left, 30, 85, 17);
    return r;
}

bool EhRowid(const QString &nome) { return nome.toUpper() == QLatin1String("ROWID"); }

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_PesquisaGlobal5"));
    SetCaption(QStringLiteral("Pesquisa "));
    resize(540, 438);

    Query = std::make_unique<TQuery>(QStringLiteral("Query"), QStringLiteral("Data_Base"));
    Query->AfterOpen = [this](TDataSet *ds) { QueryAfterOpen(ds); };
    DataSource1 = std::make_unique<TDataSource>(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query.get());

    MontaFaixaBarra(this, Panel_ToolBar, Panel_TopToolBar, Bevel_Panel);
    ToolBar2 = new TToolBar(this, Panel_ToolBar);
    ToolBar2->SetName(QStringLiteral("ToolBar2"));
    ToolBar2->SetButtonWidth(70);
    ToolBar2->SetButtonHeight(26);
    ToolBar2->SetAlign(alClient);
    B_OK = BotaoBarraGlifoAcima(this, ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = BotaoBarraGlifoAcima(this, ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    ToolButton2 = new TToolButton(this, ToolBar2);
    ToolButton2->SetName(QStringLiteral("ToolButton2"));
    ToolButton2->SetSeparator(true);
    Panel2 = new TPanel(this, ToolBar2);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(bvNone);
    B_Localiza = BotaoBarraGlifoAcima(this, ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->SetHint(QStringLiteral("Localiza um registro"));
    B_Localiza->SetShowHint(true);
    B_Localiza->SetEnabled(false);
    B_Tabela = BotaoBarraGlifoAcima(this, ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->SetVisible(false);

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetHeight(54);
    Panel1->SetAlign(alTop);
    ComboBox1 = new TComboBox(this, Panel1);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetBounds(8, 4, 150, 21);
    ComboBox1->SetTabOrder(0);
    ComboBox2 = new TComboBox(this, Panel1);
    ComboBox2->SetName(QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(csDropDownList);
    // The order matters to callers: DefaultOperator counts from 1 in this list, so 1 is Iniciado,
    // 3 is Contendo and 9 is <>. The chosen text itself goes to the comparison.
    ComboBox2->SetItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    ComboBox2->SetBounds(162, 4, 90, 21);
    ComboBox2->SetTabOrder(1);

    // Enter in the search edit runs through its menu item alone: one Enter,
    // one search, then the focus goes to the grid.
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->Add(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QStringLiteral("Enter"),
                                 [this](TObject *s) { Localizar1Click(s); });
    Word_Search = new TEdit(this, Panel1);
    Word_Search->SetName(QStringLiteral("Word_Search"));
    Word_Search->SetBounds(256, 4, 270, 21);
    Word_Search->SetTabOrder(2);
    Word_Search->SetPopupMenu(PopupMenu2);
    RadioMaiuscula = Caixa(this, Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 256);
    RadioMinuscula = Caixa(this, Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 346);
    RadioIdentico = Caixa(this, Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 436);
    RadioMaiuscula->SetTabOrder(3);
    RadioMinuscula->SetTabOrder(4);
    RadioIdentico->SetTabOrder(5);
    RadioMaiuscula->SetChecked(true);

    // Must come before MontaGradeResultado, which reads PopupMenu1 to link it to the grid.
    MontaMenuGrade(this, QStringLiteral("&Localizar"));
    SetPopupMenu(PopupMenu1);

    MontaGradeResultado(this, 6);

    OnShow = [this](TObject *s) { FormShow(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](TObject *s) { B_LocalizaClick(s); };
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { DBGrid1TitleClick(c); };
    Word_Search->OnChange = [this](TObject *s) { Word_SearchChange(s); };
    Word_Search->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
    SetActiveControl(Word_Search);
    RealignChildren();
}

// Query and DataSource1 are destroyed as members, before the TForm base. Unlinking the handler,
// the grid and the source first keeps the remaining objects from reaching a freed data set.
TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    Query->AfterOpen = nullptr;
    DBGrid1->SetDataSource(nullptr);
    DataSource1->SetDataSet(nullptr);
}

QString TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor)
{
    return Compara(operador, valor).Texto;
}

TRegraCaixa TF_PesquisaGlobal5::Regra() const
{
    return RegraMarcada(RadioMinuscula, RadioIdentico);
}

// The three numbers count from 1, and the ResultField parameter hides the member of that name.
// Anything but OK returns an invalid QVariant. Nothing is caught here, so a failing statement
// reaches the caller as an exception.
QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    Query->Close();
    // The markers are lines of their own, because the rewriting works by whole lines from marker
    // to marker. With OrderField NOME the list ends in ORDER BY "NOME"; a later title click
    // replaces that line.
    QStringList linhas = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"), MarcaWhere, MarcaOrderBy};
    if (!OrderField.isEmpty())
        linhas << QStringLiteral("ORDER BY ") + ColunaCitada(OrderField.trimmed(), false);
    Query->SQL().SetLines(linhas);
    Query->Open();

    const bool pesquisa = Style == pgWordSearch;
    B_Localiza->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    Pesquisar1->SetEnabled(pesquisa);
    if (pesquisa) {
        ComboBox1->SetItems(Query->FieldNames());
        // DefaultField counts the ROWID column, which then leaves the list.
        ComboBox1->SetItemIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
        // ROWID goes only after the selection is made: with ROWID, COD, NOME and DefaultField 3,
        // index 2 is NOME. Had ROWID gone first, index 2 would lie past the two names left and
        // give -1, no selection.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (EhRowid(ComboBox1->itemText(i))) {
                ComboBox1->removeItem(i);
                break;
            }
        ComboBox2->SetItemIndex(DefaultOperator - 1 < ComboBox2->count() ? DefaultOperator - 1 : -1);
        SetTag(1);
    } else {
        SetTag(0);
    }

    QVariant resultado;
    if (ShowModal() == mrOk) {
        // ResultField still counts ROWID, which is hidden but not removed from Query. The message
        // shows the zero-based index: asking for field 5 of 4 reports 4.
        if (ResultField < 1 || ResultField > Query->FieldCount())
            throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
        resultado = Query->Fields(ResultField - 1)->Value();
    }
    Query->Close();
    return resultado;
}

void TF_PesquisaGlobal5::FormShow(TObject *)
{
    if (Tag() == 1) {
        if (Word_Search->CanFocus())
            Word_Search->SetFocus();
        Word_Search->SelectAll();
    } else if (DBGrid1->CanFocus()) {
        DBGrid1->SetFocus();
    }
}

// The sort survives a search, as only the WHERE section changes. A single hit presses B_OK, so the
// dialog closes with that row as the current one.
void TF_PesquisaGlobal5::B_LocalizaClick(TObject *)
{
    ReescreveWhere(*Query, ComboBox1->Text(), Regra(), ComboBox2->Text(), Word_Search->Text());
    ConfirmaUnicaLinha(*Query, [this] { B_OK->Click(); });
}

void TF_PesquisaGlobal5::B_OKClick(TObject *) { SetModalResult(mrOk); }
void TF_PesquisaGlobal5::B_CancelaClick(TObject *) { SetModalResult(mrCancel); }
void TF_PesquisaGlobal5::DBGrid1DblClick(TObject *) { B_OK->Click(); }

// Every click sorts ascending, also on a column already sorted, and drops the OrderField sort
// given to Open.
void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn *Column)
{
    if (Column)
        ReescreveOrderBy(*Query, Column->FieldName);
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject *) { B_Localiza->SetEnabled(!Word_Search->Text().isEmpty()); }

void TF_PesquisaGlobal5::Word_SearchKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_RETURN)
        B_Localiza->Click();
}

void TF_PesquisaGlobal5::Pesquisar1Click(TObject *) { B_Localiza->Click(); }
void TF_PesquisaGlobal5::OK1Click(TObject *) { B_OK->Click(); }
void TF_PesquisaGlobal5::Cancela1Click(TObject *) { B_Cancela->Click(); }

// The grid's menu binds Enter to OK, so once the focus has moved a second Enter confirms the
// current row.
void TF_PesquisaGlobal5::Localizar1Click(TObject *)
{
    B_Localiza->Click();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

// Runs after each opening, not just the first. Field and grid column carry separate Visible flags
// and both are cleared; the grid is told of it only if a flag changed.
void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet *DataSet)
{
    bool mudou = false;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (EhRowid(DataSet->Fields(i)->FieldName()) && DataSet->Fields(i)->Visible) {
            DataSet->Fields(i)->Visible = false;
            mudou = true;
        }
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (EhRowid(DBGrid1->Columns(i)->FieldName) && DBGrid1->Columns(i)->Visible) {
            DBGrid1->Columns(i)->Visible = false;
            mudou = true;
        }
    if (mudou)
        DBGrid1->ColumnsChanged();
}
