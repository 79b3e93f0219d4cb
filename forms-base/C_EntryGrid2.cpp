/*
 * Runs a list form over one query: showing the form fixes a starting statement, filters and title
 * sorts rewrite the query's SQL from there, and a row refresh rereads one record by its key. A
 * filter wraps SQL_INICIAL_Filtro afresh, so a new filter replaces the previous one instead of
 * nesting in it. m_instrucaoAplicada holds the text the form itself last put in the query;
 * FormShow compares against it to tell its own rewrite from a statement set by a caller. Title
 * sorts edit the text at the ORDER BY marker that the filter dialog also writes. Menu items click
 * the matching toolbar button, so a handler bound to the button serves both.
 */
#include "forms-base/C_EntryGrid2.h"

#include "forms-base/C_DetailGrid2.h"
#include "forms-base/C_FiltroGlobal.h"
#include "forms-base/U_Listagem.h"
#include "forms-base/U_Listagem5.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"

#include <QPointer>
#include <memory>

namespace {

// The modify statement a row refresh posts through: it reports one row
// touched and writes nothing (the one-row view ignores the update).
const QString InstrucaoSemEscrita = QStringLiteral("UPDATE KORVA.DUAL SET DUMMY = DUMMY");

// The 67 is the same figure the constructor gives ToolBar1 as button width; change the two
// together.
TSpeedButton *BotaoLista(TForm *form, TToolBar *bar, const char *name, const char *caption, const char *hint)
{
    return BotaoFerramenta(form, bar, name, caption, hint, 67);
}

TToolButton *Divisor(TForm *form, TToolBar *bar, const char *name)
{
    auto *b = new TToolButton(form, bar);
    b->SetName(QString::fromLatin1(name));
    b->SetSeparator(true);
    return b;
}

// Statements compare exactly; only the line break that ends the last line of
// a statement kept as lines does not count.
QString SemQuebraFinal(QString texto)
{
    // One break is removed at most: "a\n\n" becomes "a\n", so an extra blank line still counts as
    // a difference.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    return texto;
}

// Doubling an inner quote keeps the name a single quoted identifier: A"B becomes "A""B". A quoted
// name is matched with its exact case, so campo must be spelled as the statement's result column
// is.
QString ColunaCitada(const QString &campo)
{
    QString nome = campo;
    nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// The position of the last ORDER BY marker that stands outside every
// parenthesis, literal and quoted name of the statement, or -1. A marker of
// the list's own statement inside the subquery a filter wrapped it in is not
// the place for the outer sort.
int MarcaExterna(const QString &T)
{
    const QString &marca = filtroglobal::MarcaOrderBy;
    int nivel = 0;
    int achada = -1;
    const int n = int(T.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = T.at(i);
        // Literals and quoted names are jumped over whole, so a parenthesis or a comment sign
        // inside them does not count. A doubled quote as in 'a''b' reads as two literals side by
        // side and ends at the same place. An unclosed one ends the scan.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int fim = T.indexOf(c, i + 1);
            i = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('-') && T.mid(i, 2) == QLatin1String("--")) {
            const int fim = T.indexOf(QLatin1Char('\n'), i);
            i = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('/') && T.mid(i, 2) == QLatin1String("/*")) {
            // The marker is looked for only where a block comment opens, so MarcaOrderBy has to
            // begin with one to be found. The scan goes on after a hit, which is why the last
            // marker at level 0 wins.
            if (nivel == 0 && QStringView(T).mid(i).startsWith(marca))
                achada = i;
            const int fim = T.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 1;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        }
    }
    return achada;
}

// Puts the sort by the column after the ORDER BY marker and returns the
// column as the sort names it. A statement without the marker is wrapped as
// a subquery once; later sorts replace what follows the marker.
QString PreparaOrdenacao(TQuery *Q, const QString &campo, bool alterna)
{
    const QString T = Q->SQL().Text();
    const QString Q1 = ColunaCitada(campo);
    QString direcao;
    if (alterna)
        direcao = T.contains(QStringLiteral("ORDER BY ") + Q1 + QStringLiteral(" ASC /* ORDER ASC */"))
                      ? QStringLiteral(" DESC /* ORDER DESC */")
                      : QStringLiteral(" ASC /* ORDER ASC */");
    const int marca = MarcaExterna(T);
    // Everything from the marker on is dropped, so the previous sort is replaced, including one
    // chosen in the filter dialog. Without an outer marker the whole statement becomes the
    // subquery X.
    const QString base = marca >= 0 ? T.left(marca) : QStringLiteral("SELECT * FROM (") + T + QStringLiteral(") X");
    QStringList linhas = base.split(QLatin1Char('\n'));
    // The break before an earlier marker leaves an empty last line after the split. Removing it
    // keeps repeated sorts from adding one blank line each time.
    if (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    linhas << filtroglobal::MarcaOrderBy << QStringLiteral("ORDER BY ") + Q1 + direcao;
    Q->SQL().SetLines(linhas);
    return Q1;
}

// Gives null for a missing column, a column without a field or a dataset that is not a TQuery;
// both sort functions then leave without touching anything.
TQuery *QueryDaColuna(TColumn *Coluna)
{
    TField *campo = Coluna ? Coluna->Field() : nullptr;
    return campo ? dynamic_cast<TQuery *>(campo->DataSet()) : nullptr;
}

// Copies one field's content as the server sent it, so exact decimals and
// blobs come across unchanged.
void CopiaCampo(TDataSet *destino, TField *para, const TField *de)
{
    // Read-only is lifted just for the copy. The destructor of devolve puts the old value back on
    // each way out, also when a write throws.
    const bool somenteLeitura = para->ReadOnly;
    para->ReadOnly = false;
    struct Devolve {
        TField *f;
        bool v;
        ~Devolve() { f->ReadOnly = v; }
    } devolve{para, somenteLeitura};
    // The raw copy further down needs the same type on both sides and no blob; other pairs go
    // through the typed accessors, with null handled apart because a value could not carry it.
    if (de->IsBlob() || para->IsBlob() || de->DataType() != para->DataType()) {
        if (de->IsNull())
            para->Clear();
        else if (para->IsBlob())
            para->SetAsBytes(de->AsBytes());
        else
            para->SetValue(de->Value());
        return;
    }
    // The length is passed explicitly, so content with a zero byte in it is not cut short. A null
    // cell is handed on as a null byte array.
    const TDataSet::CellView c = de->DataSet()->ReadCell(de);
    destino->WriteCell(para, c.Null ? QByteArray() : QByteArray(c.Data, c.Length));
}

} // namespace

TF_EntryGrid2::TF_EntryGrid2(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_EntryGrid2"));
    SetCaption(QStringLiteral("F_EntryGrid2"));
    // Key preview lets the form's OnKeyPress see a key before the focused control does, which
    // FormKeyPress needs for its Enter rule.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    Altera1 = PopupMenu1->Add(QStringLiteral("Altera1"), QStringLiteral("&Altera"), QStringLiteral("Alt+Enter"));
    Exclui1 = PopupMenu1->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    N1 = PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("-"));
    Filtro1 = PopupMenu1->Add(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QStringLiteral("Ctrl+F"));
    Imprime1 = PopupMenu1->Add(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"));
    N2 = PopupMenu1->Add(QStringLiteral("N2"), QStringLiteral("-"));
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Alt+F4"));
    N3 = PopupMenu1->Add(QStringLiteral("N3"), QStringLiteral("-"));
    Permisses1 = PopupMenu1->Add(QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    SetPopupMenu(PopupMenu1);

    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    ToolBar1->SetButtonWidth(67);
    ToolBar1->SetShowHint(true);
    B_Novo = BotaoLista(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = BotaoLista(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = BotaoLista(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    ToolButton5 = Divisor(this, ToolBar1, "ToolButton5");
    B_Filtro = BotaoLista(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
    B_Print = BotaoLista(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
    // Printing starts disabled because no grid is assigned yet, and B_PrintClick does nothing
    // until Grid or one of the two views is set.
    B_Print->SetEnabled(false);
    ToolButton6 = Divisor(this, ToolBar1, "ToolButton6");
    B_Sair = BotaoLista(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
    ToolBar1->Arrange();

    // The lambdas call through this at click time, so a descendant's override of the virtual
    // B_AlteraClick or B_ExcluiClick is the one that runs.
    B_Altera->OnClick = [this](TObject *s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](TObject *s) { B_ExcluiClick(s); };
    B_Filtro->OnClick = [this](TObject *s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](TObject *s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    Novo1->OnClick = [this](TObject *s) { Novo1Click(s); };
    Altera1->OnClick = [this](TObject *s) { Altera1Click(s); };
    Exclui1->OnClick = [this](TObject *s) { Exclui1Click(s); };
    Filtro1->OnClick = [this](TObject *s) { Filtro1Click(s); };
    Imprime1->OnClick = [this](TObject *s) { Imprime1Click(s); };
    Sair1->OnClick = [this](TObject *s) { Sair1Click(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_EntryGrid2::FormCreate(TObject *)
{
    EntryGridCriado = true;
    FormCriado = true;
}

// Settles the starting statement first and opens MainTable last, so the query runs with the
// statement chosen here.
void TF_EntryGrid2::FormShow(TObject *)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro) {
        // A list shown again starts from its first statement: a filter or a
        // sort of the previous showing is not wrapped a second time.
        if (!m_instrucaoAplicada.isEmpty() && MainTableFiltro->SQL().Text() == m_instrucaoAplicada) {
            // The open state is read before the statement changes, because the change may close
            // the query. Only a separate filter query is reopened at this point; MainTable opens
            // at the end of the method.
            const bool aberta = MainTableFiltro->Active();
            MainTableFiltro->SQL().SetLines(m_primeiraInstrucao);
            if (aberta && MainTableFiltro != MainTable)
                MainTableFiltro->Open();
        } else {
            // A text the form did not write itself is taken as a new starting statement, so a
            // caller may change the SQL between two showings.
            m_primeiraInstrucao = MainTableFiltro->SQL().Lines();
        }
        m_instrucaoAplicada.clear();
        // The last criterion and sort are kept although the list starts unfiltered again, so the
        // next filter dialog still offers them.
        SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    }
    FormAtivo = Name();
    // Pending events such as painting are handled before the query runs, so the form can draw
    // itself first.
    Application->ProcessMessages();

    LeProibicoesEm(*this);
    B_Novo->SetEnabled(!NO_Insert);
    // Under NO_Update the change opens the detail form read-only.
    B_Altera->SetCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->SetEnabled(!NO_Delete);
    // The menu copies its state from the buttons, so this must follow their setup. B_Altera is not
    // switched here, and Altera1 takes whatever state it already has.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());

    if (MainTable)
        MainTable->Open();
}

// The query is closed but not deleted, so MainTable must still point to a live object when the
// form is destroyed.
void TF_EntryGrid2::FormDestroy(TObject *)
{
    if (MainTable)
        MainTable->Close();
    FormAtivo.clear();
}

void TF_EntryGrid2::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reSimples);
}

void TF_EntryGrid2::B_SairClick(TObject *)
{
    Close();
}

void TF_EntryGrid2::B_AlteraClick(TObject *) {}
void TF_EntryGrid2::B_ExcluiClick(TObject *) {}

void TF_EntryGrid2::Novo1Click(TObject *) { B_Novo->Click(); }
void TF_EntryGrid2::Altera1Click(TObject *) { B_Altera->Click(); }
void TF_EntryGrid2::Exclui1Click(TObject *) { B_Exclui->Click(); }
void TF_EntryGrid2::Filtro1Click(TObject *) { B_Filtro->Click(); }
void TF_EntryGrid2::Imprime1Click(TObject *) { B_Print->Click(); }
void TF_EntryGrid2::Sair1Click(TObject *) { B_Sair->Click(); }

void TF_EntryGrid2::B_FiltroClick(TObject *)
{
    // The null condition makes ExecutaFiltro reuse the extra condition kept from the last hidden
    // run, so the visible dialog narrows the list within it.
    ExecutaFiltro(false, nullptr);
}

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao)
{
    // An empty Condicao is not the same as null: it replaces the remembered extra condition and so
    // lifts it.
    ExecutaFiltro(true, &Condicao);
}

// The query and the remembered values change only after the dialog has returned a tested
// statement. If a hidden run fails, the dialog's EAbort leaves through here with both still as
// they were.
void TF_EntryGrid2::ExecutaFiltro(bool Oculto, const QString *Condicao)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (!MainTableFiltro)
        return;
    // A filter can come before the first showing; the statement then in the query becomes the
    // starting one.
    if (SQL_INICIAL_Filtro.isEmpty()) {
        m_primeiraInstrucao = MainTableFiltro->SQL().Lines();
        SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    }
    const QString atual = MainTableFiltro->SQL().Text();

    std::vector<TParam> parametros;
    QString criterio, ordem, extra, novo;
    {
        // The QPointer turns null if the dialog is destroyed elsewhere, so Libera frees only a
        // live one, also when Filtro throws.
        QPointer<TF_FiltroGlobal> dialogo = CreateForm<TF_FiltroGlobal>(Application);
        struct Libera {
            QPointer<TF_FiltroGlobal> &d;
            ~Libera()
            {
                if (d)
                    TComponent::Free(d);
            }
        } libera{dialogo};
        // These inputs must be set before Filtro is called: it keeps the memo text for its restore
        // button and takes the chosen sort fields out of the available list.
        dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
        dialogo->CONDICAO_EXTRA = Condicao ? *Condicao : ULTIMA_CONDICAO_EXTRA;
        dialogo->ListFieldOrderSelect->SetCommaText(ULTIMO_ORDER_BY_Filtro);
        novo = dialogo->Filtro(MainTableFiltro, Oculto);
        // The results are copied out here because the dialog is gone once this block ends.
        parametros = dialogo->ParametersValues;
        criterio = dialogo->MemoWhere->Text();
        ordem = dialogo->ListFieldOrderSelect->CommaText();
        extra = dialogo->CONDICAO_EXTRA;
    }

    // Cancel returns the query's current text and therefore ends here, as does a filter that
    // changes nothing: the query is not reopened and no remembered value changes.
    if (SemQuebraFinal(novo) == SemQuebraFinal(atual))
        return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (Oculto)
        ULTIMA_CONDICAO_EXTRA = extra;

    TCursorGuard ampulheta(crHourGlass);
    MainTableFiltro->SQL().SetLines({novo});
    // The text is read back from the query, not taken from novo, so that FormShow later compares
    // like with like. It is recorded before Open, so a statement that fails to open is still known
    // as the form's own.
    m_instrucaoAplicada = MainTableFiltro->SQL().Text();
    // The new statement has its own parameter list, so the old values are carried over by name.
    // The assignment also overwrites the name, hence the save and restore around it.
    for (const TParam &p : parametros) {
        if (TParam *destino = MainTableFiltro->Params().FindParam(p.Name())) {
            const QString nome = destino->Name();
            *destino = p;
            destino->SetName(nome);
        }
    }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::B_PrintClick(TObject *)
{
    const QString titulo = QStringLiteral("Listagem ") + Caption();
    if (Grid) {
        F_Listagem = new TF_Listagem(Application);
        // The report is freed when Preview returns or when building it throws.
        struct Libera {
            TComponent *r;
            ~Libera() { TComponent::Free(r); }
        } libera{F_Listagem};
        F_Listagem->CriaRelatorio(Grid);
        F_Listagem->QRLabel1->Caption = titulo;
        F_Listagem->Preview();
        return;
    }
    if (!cxGridTV && !cxGridBandTV)
        return;
    F_Listagem5 = new TF_Listagem5(Application);
    struct Libera {
        TComponent *r;
        ~Libera() { TComponent::Free(r); }
    } libera{F_Listagem5};
    // When both views are set the plain table view wins, just as Grid wins over both above.
    if (cxGridTV)
        F_Listagem5->CriaRelatorio(cxGridTV);
    else
        F_Listagem5->CriaRelatorio(cxGridBandTV);
    F_Listagem5->QRLabel1->Caption = titulo;
    F_Listagem5->Preview();
}

void TF_EntryGrid2::OnCliqueTitulo(TColumn *Column)
{
    TCursorGuard ampulheta(crHourGlass);
    TQuery *Q = QueryDaColuna(Column);
    if (!Q)
        return;
    const QString Q1 = PreparaOrdenacao(Q, Column->FieldName, true);
    // A sort of some other query, such as a second grid's, still runs but is not recorded as this
    // form's statement.
    if (Q == MainTableFiltro)
        m_instrucaoAplicada = Q->SQL().Text();
    Q->Open();
    // Set only once Open has succeeded, so a sort the server refuses is not carried into the next
    // filter. The quoted name is also valid comma text, the form in which the dialog reads it.
    if (Q == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = Q1;
}

void TF_EntryGrid2::NotaOrdenacao(TQuery *Query, const QString &Campo)
{
    if (!Query || Query != MainTableFiltro)
        return;
    m_instrucaoAplicada = Query->SQL().Text();
    ULTIMO_ORDER_BY_Filtro = ColunaCitada(Campo);
}

void OrdenaColuna(TDBGrid *Grid, TColumn *Coluna)
{
    TCursorGuard ampulheta(crHourGlass);
    TQuery *Q = QueryDaColuna(Coluna);
    if (!Q)
        return;
    PreparaOrdenacao(Q, Coluna->FieldName, false);
    // For a grid that does not sit on a list form the cast gives null, and the query is sorted
    // without being recorded.
    auto *lista = Grid ? dynamic_cast<TF_EntryGrid2 *>(Grid->ParentForm()) : nullptr;
    // The statement is recorded as the list form's before it opens, so a
    // failed open is still known as a sort of the form's own.
    if (lista)
        lista->NotaOrdenacao(Q, Coluna->FieldName);
    Q->Open();
}

// Rereads the row through a separate query and copies it field by field into the current record.
// The lookup wraps the unfiltered starting statement, so a row that no longer meets the filter is
// still found. SQL_INICIAL_Filtro must already be filled, by a showing or a filter.
void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica)
{
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    // The refresh posts the row through the update object with a statement
    // that writes nothing: any other change still waiting in the cache would
    // be lost with it.
    if (MainTable->UpdatesPending())
        throw EDatabaseError(QStringLiteral("A lista tem alterações não gravadas: o registro não foi atualizado."));

    // Stands in when the list has no update object of its own. It must stay declared before
    // devolve: locals are destroyed in reverse order, so the table lets go of it before it
    // disappears.
    TUpdateSQL semObjeto;
    TUpdateSQL *objeto = MainTable->UpdateObject();
    const bool proprio = objeto == nullptr;
    if (proprio) {
        objeto = &semObjeto;
        MainTable->SetUpdateObject(objeto);
    }
    const QStringList guardada = objeto->ModifySQL().Lines();
    const bool cache = MainTable->CachedUpdates();
    auto q = std::make_unique<TQuery>(QStringLiteral("Q_AtualizaLinha"), QStringLiteral("Data_Base"));
    struct Devolve {
        TDataSet *tabela;
        TUpdateSQL *objeto;
        QStringList linhas;
        bool proprio;
        ~Devolve()
        {
            objeto->ModifySQL().SetLines(linhas);
            if (proprio)
                tabela->SetUpdateObject(nullptr);
        }
    } devolve{MainTable, objeto, guardada, proprio};

    // The list statement comes first, so its parameters keep their positions.
    q->SQL().Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X"));
    // pChaveUnica goes in as a bare column name and must be one that X exposes; the key's value
    // travels as a parameter.
    q->SQL().Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    for (int i = 0; i < q->ParamCount(); ++i) {
        TParam &p = q->Params()[i];
        if (p.Name().compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            p.AssignField(MainTable->FieldByName(pChaveUnica));
            continue;
        }
        // Values are matched by name first, then by position. With a list statement using :A and
        // :B, these are parameters 0 and 1 and the key is 2, so the fallback by index still meets
        // the right one.
        const TParam *origem = MainTable->Params().FindParam(p.Name());
        if (!origem && i < MainTable->ParamCount())
            origem = &MainTable->Params()[i];
        if (origem) {
            const QString nome = p.Name();
            p = *origem;
            p.SetName(nome);
        }
    }
    q->Open();
    if (q->IsEmpty())
        return;

    // The modify statement is swapped only now that there is a row to copy; devolve restores the
    // list's own on each way out.
    objeto->ModifySQL().SetLines({InstrucaoSemEscrita});
    MainTable->Edit();
    try {
        // Fields pair up by position, so MainTable's fields have to follow the column order of the
        // list statement. Calculated fields are skipped because their content is not the server's.
        const int n = std::min(q->FieldCount(), MainTable->FieldCount());
        for (int i = 0; i < n; ++i) {
            TField *para = MainTable->Fields(i);
            if (!para->Calculated())
                CopiaCampo(MainTable, para, q->Fields(i));
        }
        // A cached list sends the post with its cached updates; any other
        // sends it at once. Either way as a unit of work, so that inside an
        // opener's transaction nothing of the opener's is committed.
        TUnitOfWork unit(MainTable->Database());
        if (cache)
            MainTable->ApplyUpdates();
        else
            MainTable->Post();
        unit.Commit();
    } catch (...) {
        // The edit is abandoned, and on a cached list the cached change too, so a failed refresh
        // leaves no half-copied row waiting to be sent.
        MainTable->Cancel();
        if (cache)
            MainTable->CancelUpdates();
        throw;
    }
    // The cache is cleared only after the unit of work has committed. It holds nothing but this
    // refresh, since pending changes were refused at the start.
    if (cache)
        MainTable->CommitUpdates();
}
