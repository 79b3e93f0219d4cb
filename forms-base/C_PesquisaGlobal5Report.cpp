/*
 * Shows a modal lookup over the caller's SELECT, with an active/inactive filter and, on request, a
 * tick on each row, and returns the chosen values as a string list. The caller fills
 * parametrosPesquisa and calls Open, which opens the statement once to learn its fields, maps them
 * onto eleven grid columns built in the constructor, then shows the form; FormShow starts the
 * first search itself. Each search rebuilds the base statement before it adds its conditions.
 * Ticks are cached edits of the SEL field. The parameters serve one call: OK, cancel and failure
 * each end with them cleared.
 */
#include "forms-base/C_PesquisaGlobal5Report.h"

#include "platform/ui/Dialogs.h"

#include <QHeaderView>
#include <QTableView>

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

using namespace pesquisaglobal;

namespace {

// Position in order of creation: 0 is the tick column, 1 to 9 are Colunas and 10 is grdAtivo.
constexpr int kColunaAtivo = 10;
// Dark blue of the selected row: red 10, green 36, blue 106.
constexpr TColor kAzulSelecao = 0x6A240A;

TSpeedButton *Botao(TComponent *owner, TWinControl *pai, const QString &nome, const QString &texto)
{
    auto *b = new TSpeedButton(owner, pai);
    b->SetName(nome);
    b->SetCaption(texto);
    b->SetFontBold(true);
    b->SetFontColor(clNavy);
    return b;
}

TPanel *Painel(TComponent *owner, TWinControl *pai, const QString &nome, TAlign align, int tamanho)
{
    auto *p = new TPanel(owner, pai);
    p->SetName(nome);
    p->SetBevelOuter(bvNone);
    if (align == alTop || align == alBottom)
        p->SetHeight(tamanho);
    else if (align != alClient)
        p->SetWidth(tamanho);
    p->SetAlign(align);
    return p;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_PesquisaGlobal5Report"));
    SetCaption(QStringLiteral("Pesquisa "));
    resize(526, 380);

    Query = std::make_unique<TQuery>(QStringLiteral("Query"), QStringLiteral("Data_Base"));
    // Ticks stay in the cache: the update object has no statement to send them.
    UPD_Query = std::make_unique<TUpdateSQL>(QStringLiteral("UPD_Query"));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UPD_Query.get());
    DataSource1 = std::make_unique<TDataSource>(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query.get());

    Panel_ToolBar = Painel(this, this, QStringLiteral("Panel_ToolBar"), alTop, 37);
    Panel_ToolBar->SetColor(clWhite);
    Panel_TopToolBar = Painel(this, Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), alTop, 5);
    Bevel_Panel = new TBevel(this, Panel_ToolBar);
    Bevel_Panel->SetName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetShape(bsBottomLine);
    Bevel_Panel->SetHeight(2);
    Bevel_Panel->SetAlign(alBottom);
    ToolBar2 = new TToolBar(this, Panel_ToolBar);
    ToolBar2->SetName(QStringLiteral("ToolBar2"));
    ToolBar2->SetButtonWidth(70);
    ToolBar2->SetButtonHeight(26);
    ToolBar2->SetAlign(alClient);
    B_OK = Botao(this, ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = Botao(this, ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    ToolButton2 = new TToolButton(this, ToolBar2);
    ToolButton2->SetName(QStringLiteral("ToolButton2"));
    ToolButton2->SetSeparator(true);
    Panel2 = new TPanel(this, ToolBar2);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(bvNone);
    B_Localiza = Botao(this, ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->SetHint(QStringLiteral("Localiza um registro"));
    B_Localiza->SetShowHint(true);
    B_Localiza->SetEnabled(false);
    B_Tabela = Botao(this, ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->SetVisible(false);

    // Panel1 is 57 high: the three radio buttons of 17 at 2, 19 and 36 end at 53, and beside them
    // Panel5 takes 30 and leaves 27 for pnlAtivo.
    Panel1 = Painel(this, this, QStringLiteral("Panel1"), alTop, 57);
    Panel3 = Painel(this, Panel1, QStringLiteral("Panel3"), alRight, 100);
    RadioMaiuscula = new TRadioButton(this, Panel3);
    RadioMaiuscula->SetName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->SetCaption(QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->SetBounds(4, 2, 92, 17);
    RadioMinuscula = new TRadioButton(this, Panel3);
    RadioMinuscula->SetName(QStringLiteral("RadioMinuscula"));
    RadioMinuscula->SetCaption(QStringLiteral("Mi&núsculas"));
    RadioMinuscula->SetBounds(4, 19, 92, 17);
    RadioIdentico = new TRadioButton(this, Panel3);
    RadioIdentico->SetName(QStringLiteral("RadioIdentico"));
    RadioIdentico->SetCaption(QStringLiteral("&Idêntico"));
    RadioIdentico->SetBounds(4, 36, 92, 17);
    RadioMaiuscula->SetChecked(true);
    Panel4 = Painel(this, Panel1, QStringLiteral("Panel4"), alClient, 0);
    Panel5 = Painel(this, Panel4, QStringLiteral("Panel5"), alTop, 30);
    ComboBox1 = new TComboBox(this, Panel5);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetBounds(4, 4, 130, 21);
    ComboBox1->SetTabOrder(0);
    ComboBox2 = new TComboBox(this, Panel5);
    ComboBox2->SetName(QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    ComboBox2->SetBounds(138, 4, 86, 21);
    ComboBox2->SetTabOrder(1);
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    // Enter in the search edit runs through this item alone: one Enter, one search.
    Localizar1 = PopupMenu2->Add(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QStringLiteral("Enter"),
                                 [this](TObject *s) { Localizar1Click(s); });
    Word_Search = new TEdit(this, Panel5);
    Word_Search->SetName(QStringLiteral("Word_Search"));
    Word_Search->SetBounds(228, 4, 190, 21);
    Word_Search->SetTabOrder(2);
    Word_Search->SetPopupMenu(PopupMenu2);
    pnlAtivo = Painel(this, Panel4, QStringLiteral("pnlAtivo"), alClient, 0);
    chkAtivos = new TCheckBox(this, pnlAtivo);
    chkAtivos->SetName(QStringLiteral("chkAtivos"));
    chkAtivos->SetCaption(QStringLiteral("Ativos"));
    chkAtivos->SetBounds(4, 2, 80, 17);
    // No click handler is attached yet, so this initial tick starts no search; Query has no
    // statement at this point.
    chkAtivos->SetChecked(true);
    chkInativos = new TCheckBox(this, pnlAtivo);
    chkInativos->SetName(QStringLiteral("chkInativos"));
    chkInativos->SetCaption(QStringLiteral("Inativos"));
    chkInativos->SetBounds(90, 2, 80, 17);

    pnlMultiplasSelecao = Painel(this, this, QStringLiteral("pnlMultiplasSelecao"), alBottom, 30);
    b_SelecionarTodos = Botao(this, pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Todos"));
    b_SelecionarTodos->SetHint(QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->SetBounds(4, 3, 80, 24);
    b_DesmarcarTodos = Botao(this, pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Nenhum"));
    b_DesmarcarTodos->SetHint(QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->SetBounds(88, 3, 80, 24);
    b_InverterSelecao = Botao(this, pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter"));
    b_InverterSelecao->SetHint(QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->SetBounds(172, 3, 80, 24);
    for (TSpeedButton *b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        b->SetShowHint(true);

    MontaMenuGrade(this, QStringLiteral("&Localizar"));
    SetPopupMenu(PopupMenu1);

    cxGrid1 = new TcxGrid(this, this);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(alClient);
    cxGrid1->SetTabOrder(3);
    cxGrid1DBTableView1 = new TcxGridDBTableView(this, cxGrid1);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->SetActiveView(cxGrid1DBTableView1);
    // Must be the first column created, since Open addresses columns by position. Its "1" and "0"
    // are the same texts that MarcaTodas writes and Open looks for. Unlike the columns below, it
    // is not set read-only, as the user ticks rows here.
    grdColunSelecionado = cxGrid1DBTableView1->CreateColumn({}, {}, 41);
    grdColunSelecionado->CheckBox = true;
    grdColunSelecionado->ValueChecked = QStringLiteral("1");
    grdColunSelecionado->ValueUnchecked = QStringLiteral("0");
    for (int i = 0; i < 9; ++i) {
        Colunas[i] = cxGrid1DBTableView1->CreateColumn({}, {}, i == 0 ? 50 : 64);
        Colunas[i]->ReadOnly = true;
    }
    // Never shown: it keeps the name of the active field for the filter in B_LocalizaClick and for
    // the red text in the draw handler.
    grdAtivo = cxGrid1DBTableView1->CreateColumn();
    grdAtivo->Visible = false;
    grdAtivo->ReadOnly = true;
    cxGrid1DBTableView1->SetDataSource(DataSource1.get());

    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnCloseQuery = [this](TObject *s, bool &c) { FormCloseQuery(s, c); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](TObject *s) { B_LocalizaClick(s); };
    b_SelecionarTodos->OnClick = [this](TObject *s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](TObject *s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](TObject *s) { b_InverterSelecaoClick(s); };
    chkAtivos->OnClick = [this](TObject *s) { chkAtivosClick(s); };
    chkInativos->OnClick = [this](TObject *s) { chkInativosClick(s); };
    Word_Search->OnChange = [this](TObject *s) { Word_SearchChange(s); };
    Word_Search->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
    cxGrid1DBTableView1->OnCellDblClick = [this](TObject *s) { cxGrid1DBTableView1DblClick(s); };
    cxGrid1DBTableView1->OnCustomDrawCell = [this](TObject *s, TCellDrawInfo &c) {
        cxGrid1DBTableView1CustomDrawCell(s, c);
    };
    RealignChildren();
}

// The view must let go of DataSource1, and DataSource1 of Query, while all three still exist; the
// members are destroyed after this body and before the TForm base.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    cxGrid1DBTableView1->SetDataSource(nullptr);
    DataSource1->SetDataSet(nullptr);
}

TColumn *TF_PesquisaGlobal5Report::Coluna(int i) const
{
    return cxGrid1DBTableView1->Columns(i);
}

void TF_PesquisaGlobal5Report::LimpaParametrosPesquisa()
{
    parametrosPesquisa = TParametrosPesquisa();
}

QString TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor)
{
    return Compara(operador, valor).Texto;
}

TRegraCaixa TF_PesquisaGlobal5Report::Regra() const
{
    return RegraMarcada(RadioMinuscula, RadioIdentico);
}

// Starts from empty sections. ReescreveWhere puts its extra lines at the very end, past the ORDER
// BY marker and outside the section it replaces, so without this rebuild an earlier AND line would
// stay and add to the new one. An ORDER BY line would also stand before that AND and break the
// statement.
void TF_PesquisaGlobal5Report::MontaSQLBase()
{
    Query->Close();
    Query->SQL().SetLines({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                           MarcaWhere, MarcaOrderBy});
    Query->Open();
}

// Returns null on cancel or failure. After OK it returns a list, which in multiple mode is empty
// if several rows were found and none was ticked.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> lista;
    try {
        const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->SetVisible(multipla);
        grdColunSelecionado->Visible = multipla;

        // Without a name from the caller, the text ATIVO anywhere in the SQL, in any letter case,
        // selects that name and turns the filter on. A name given by the caller has to be in upper
        // case, because the field names are upper-cased before they are compared with it.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
            parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        const QString nomeAtivo = parametrosPesquisa.nomeCampoAtivo;
        pnlAtivo->SetVisible(!nomeAtivo.isEmpty());
        if (!nomeAtivo.isEmpty())
            grdAtivo->FieldName = nomeAtivo;

        MontaSQLBase();
        B_Localiza->SetVisible(true);
        Pesquisar1->SetEnabled(true);
        Pesquisar1->SetVisible(true);

        const QStringList campos = Query->FieldNames();
        // Checked before the mapping, as columns run from 0 to 10. Multiple mode puts field i in
        // column i and so takes 11 fields; single mode shifts by one to skip the tick column and
        // takes 10.
        if (campos.size() > (multipla ? 11 : 10))
            throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(multipla ? 11 : 10));
        QStringList itens = campos;
        int posAtivo = -1, posSel = -1;
        for (int i = 0; i < campos.size(); ++i) {
            const QString nome = campos.at(i).toUpper();
            if (nome == nomeAtivo)
                posAtivo = i;
            // SEL has to be the first field to land on the tick column at 0. With a full set the
            // last field lands on grdAtivo and renames it, so there the active field must come
            // last.
            if (multipla) {
                if (nome == QLatin1String("SEL"))
                    posSel = i;
                Coluna(i)->FieldName = campos.at(i);
            } else {
                Coluna(i + 1)->FieldName = campos.at(i);
            }
        }
        if (!multipla)
            grdColunSelecionado->FieldName.clear();

        if (posAtivo >= 0)
            itens.removeAt(posAtivo);
        const int n = itens.size();
        // The active field is hidden by count, so it has to come after the others. SEL, COD, NOME,
        // ATIVO leaves n = 3 and shows columns 1 and 2; ATIVO in column 3 stays hidden. COD, NOME,
        // ATIVO in single mode leaves n = 2 and again shows 1 and 2.
        const int ultimaVisivel = multipla ? n - 1 : n;
        for (int c = 1; c <= 9; ++c)
            Coluna(c)->Visible = c <= ultimaVisivel;
        Coluna(kColunaAtivo)->Visible = false;
        if (multipla)
            grdColunSelecionado->Caption.clear();
        cxGrid1DBTableView1->ColumnsChanged();

        // Up to three fields, SEL included, share the full width; more get the width of their
        // contents and can be dragged.
        if (QTableView *tabela = cxGrid1->Engine().Table()) {
            if (n > 3) {
                tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
                tabela->resizeColumnsToContents();
            } else {
                tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            }
        }

        // posSel was taken from the full list, so it drops by one if the active field stood before
        // it: ATIVO at 0 and SEL at 2 means removing index 1.
        if (posSel >= 0)
            itens.removeAt(posAtivo >= 0 && posAtivo < posSel ? posSel - 1 : posSel);
        ComboBox1->SetItems(itens);
        // DefaultField counts the names left in the box, without the active field and SEL. From
        // COD and NOME, 2 selects NOME; 0 or 3 gives -1, no selection.
        const int campo = parametrosPesquisa.DefaultField.toInt() - 1;
        const int operador = parametrosPesquisa.DefaultOperator.toInt() - 1;
        ComboBox1->SetItemIndex(campo < ComboBox1->count() ? campo : -1);
        ComboBox2->SetItemIndex(operador < ComboBox2->count() ? operador : -1);
        SetTag(1);

        if (ShowModal() == mrOk) {
            lista = std::make_unique<QStringList>();
            if (multipla) {
                // Used as a zero-based index because SEL holds place 0; single mode subtracts 1
                // instead. ResultField 1 thus means COD both in SEL, COD, NOME and in COD, NOME.
                const int campoResultado = parametrosPesquisa.ResultField.toInt();
                Query->First();
                // A sole row is returned ticked or not, since the search confirms it without
                // setting SEL.
                if (Query->RecordCount() == 1) {
                    *lista << Query->Fields(campoResultado)->AsString();
                } else {
                    TField *sel = Query->FieldByName(u"SEL");
                    for (; !Query->Eof(); Query->Next())
                        if (sel->AsString() == QLatin1String("1"))
                            *lista << Query->Fields(campoResultado)->AsString();
                }
            } else {
                *lista << Query->Fields(parametrosPesquisa.ResultField.toInt() - 1)->AsString();
            }
            // Only now, because ResultField was still needed above; FormCloseQuery leaves the
            // parameters alone on OK for the same reason.
            LimpaParametrosPesquisa();
        }
        Query->Close();
    } catch (const Exception &e) {
        // Shown to the user: a failing statement must not pass for an empty
        // selection.
        LimpaParametrosPesquisa();
        Query->Close();
        // EAbort ends the call without a message. In either case a list already begun is given up
        // and the caller gets null, as after a cancel.
        if (!dynamic_cast<const EAbort *>(&e))
            ui::HandleException(e, this);
        return nullptr;
    } catch (const std::exception &e) {
        LimpaParametrosPesquisa();
        Query->Close();
        ui::HandleException(Exception(QString::fromUtf8(e.what())), this);
        return nullptr;
    }
    return lista;
}

void TF_PesquisaGlobal5Report::FormCreate(TObject *) { LimpaParametrosPesquisa(); }

void TF_PesquisaGlobal5Report::FormShow(TObject *)
{
    if (Tag() == 1) {
        if (Word_Search->CanFocus())
            Word_Search->SetFocus();
        Word_Search->SelectAll();
    } else if (cxGrid1->CanFocus()) {
        cxGrid1->SetFocus();
    }
    // A box whose state changes searches through its click handler.
    chkInativos->SetChecked(false);
    chkAtivos->SetChecked(true);
    // Called even if neither box changed state, so that the first list shown is already filtered.
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(TObject *, bool &CanClose)
{
    if (ModalResult() != mrOk)
        LimpaParametrosPesquisa();
    CanClose = true;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(TObject *)
{
    const QString nomeAtivo = grdAtivo->FieldName;
    const bool filtraAtivo = pnlAtivo->Visible();
    // Checked before anything is rebuilt, so the current rows stay as they are when both boxes are
    // unticked.
    if (filtraAtivo && !chkAtivos->Checked() && !chkInativos->Checked()) {
        MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), mtInformation, mbOK);
        return;
    }
    MontaSQLBase();
    QStringList extra;
    // These lines continue the single WHERE line that ReescreveWhere writes. With ATIVO and just
    // the first box ticked the addition is AND ATIVO = 1; with both ticked an empty line adds no
    // limit.
    if (filtraAtivo) {
        if (chkAtivos->Checked() && !chkInativos->Checked())
            extra << QStringLiteral(" AND ") + nomeAtivo + QStringLiteral(" = 1 ");
        else if (chkInativos->Checked() && !chkAtivos->Checked())
            extra << QStringLiteral(" AND ") + nomeAtivo + QStringLiteral(" = 0 ");
        else
            extra << QString();
    }
    ReescreveWhere(*Query, ComboBox1->Text(), Regra(), ComboBox2->Text(), Word_Search->Text(), extra);
    ConfirmaUnicaLinha(*Query, [this] { B_OK->Click(); });
}

void TF_PesquisaGlobal5Report::B_OKClick(TObject *) { SetModalResult(mrOk); }
void TF_PesquisaGlobal5Report::B_CancelaClick(TObject *) { SetModalResult(mrCancel); }

// In multiple mode the double-clicked row is ticked first, so it is returned along with rows
// ticked before. The visible panel stands for the mode.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(TObject *)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (pnlMultiplasSelecao->Visible()) {
        Query->Edit();
        Query->FieldByName(u"SEL")->SetAsString(QStringLiteral("1"));
        Query->Post();
    }
    B_OK->Click();
}

// Walks the rows of the current search only. novo gets the present state, where any text but "1"
// counts as unticked, and returns the wanted one. Each row needs its own Edit and Post, and the
// bookmark brings the cursor back to where the user left it. An empty result returns before a
// bookmark is taken.
void TF_PesquisaGlobal5Report::MarcaTodas(const std::function<bool(bool marcada)> &novo)
{
    if (!Query->Active())
        Query->Open();
    if (Query->IsEmpty())
        return;
    const TBookmark atual = Query->GetBookmark();
    TField *sel = Query->FieldByName(u"SEL");
    for (Query->First(); !Query->Eof(); Query->Next()) {
        Query->Edit();
        sel->SetAsString(novo(sel->AsString() == QLatin1String("1")) ? QStringLiteral("1") : QStringLiteral("0"));
        Query->Post();
    }
    Query->GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(TObject *) { MarcaTodas([](bool) { return true; }); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(TObject *) { MarcaTodas([](bool) { return false; }); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(TObject *) { MarcaTodas([](bool m) { return !m; }); }
// Calls the handler and not the button's Click, so the filter does not depend on B_Localiza, which
// is disabled while the edit is empty.
void TF_PesquisaGlobal5Report::chkAtivosClick(TObject *) { B_LocalizaClick(B_Localiza); }
void TF_PesquisaGlobal5Report::chkInativosClick(TObject *) { B_LocalizaClick(B_Localiza); }

void TF_PesquisaGlobal5Report::Word_SearchChange(TObject *)
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_RETURN)
        B_Localiza->Click();
}

void TF_PesquisaGlobal5Report::Pesquisar1Click(TObject *) { B_Localiza->Click(); }
void TF_PesquisaGlobal5Report::OK1Click(TObject *) { B_OK->Click(); }
void TF_PesquisaGlobal5Report::Cancela1Click(TObject *) { B_Cancela->Click(); }

void TF_PesquisaGlobal5Report::Localizar1Click(TObject *)
{
    B_Localiza->Click();
    if (cxGrid1->CanFocus())
        cxGrid1->SetFocus();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(TObject *, TCellDrawInfo &Cell)
{
    // Selection comes first, so a selected inactive row is white on blue, not red.
    if (Cell.Selected) {
        Cell.Color = kAzulSelecao;
        Cell.FontColor = clWhite;
        return;
    }
    Cell.FontColor = clBlack;
    if (pnlAtivo->Visible()) {
        // Without such a field in the result the text stays black. Any value but "1" is treated as
        // inactive.
        TField *ativo = Query->FindField(grdAtivo->FieldName);
        if (ativo && ativo->AsString() != QLatin1String("1"))
            Cell.FontColor = clRed;
    }
}
