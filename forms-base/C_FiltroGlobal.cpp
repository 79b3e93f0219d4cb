/*
 * Lets the user put together a criterion and a sort list, and turns them into a statement that
 * wraps the caller's list query. Filtro loads the field lists from that query and then either
 * shows the form or runs the OK step directly. The operator buttons only append text to MemoWhere;
 * B_OKClick joins it with CONDICAO_EXTRA, builds ResultCommand and tries it on a side connection
 * in a read-only transaction. The caller sets SQL_MAINTABLE, CONDICAO_EXTRA, the memo and the
 * chosen sort before calling Filtro. A failed trial ends in EAbort, so no statement is returned
 * from it.
 */
#include "forms-base/C_FiltroGlobal.h"

#include "forms-base/C_Filter.h"
#include "platform/db/Database.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace filtroglobal {

// Doubling the apostrophe keeps the text one literal: D'agua becomes 'D''agua'.
QString LiteralTexto(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Escapes the LIKE wildcards so that they match themselves: 50%_a becomes 50\%\_a. This counts on
// the backslash being the server's default LIKE escape, since ExpressaoLike writes no ESCAPE
// clause. The outer quotes are left to the caller, which has to put its own % signs inside them.
QString PadraoLike(const QString &texto)
{
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            t += QLatin1Char('\\');
        t += c;
    }
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t;
}

// Gives the number with a decimal point, or an empty string for text in neither form, such as 1e5
// or 1.23,4. Callers treat the empty result as "not a number".
QString NumeroDigitado(const QString &texto)
{
    const QString t = texto.trimmed();
    // With a decimal comma the text is in the module's own form, dots
    // grouping thousands; without one it is taken as the server writes it.
    static const QRegularExpression modulo(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    static const QRegularExpression servidor(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    // The dots go before the comma is turned into one; the other way round the decimal point would
    // be lost. 1.234,56 becomes 1234.56, while 1.234 has no comma and stays as it is, a value just
    // above one.
    if (t.contains(QLatin1Char(',')) && modulo.match(t).hasMatch())
        return QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    if (servidor.match(t).hasMatch())
        return t;
    return {};
}

} // namespace filtroglobal

using namespace filtroglobal;

namespace {

// Quotes the column name so that spaces and case survive, with an inner quote doubled.
QString Citado(const QString &campo)
{
    QString nome = campo;
    nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// Goes by the exact class name, so a field class not listed here counts as not text, and so does a
// null field. FormataValor then may write a bare number, and ExpressaoLike casts the column.
bool CampoDeTexto(const TField *campo)
{
    if (!campo)
        return false;
    const QString classe = QString::fromLatin1(campo->ClassName());
    return classe == QLatin1String("TStringField") || classe == QLatin1String("TMemoField") ||
           classe == QLatin1String("TWideStringField") || classe == QLatin1String("TFixedCharField");
}

TSpeedButton *BotaoOperador(TForm *form, TWinControl *parent, const char *nome, const QString &texto,
                            const QString &dica, int left, int top, int width)
{
    auto *b = new TSpeedButton(form, parent);
    b->SetName(QString::fromLatin1(nome));
    b->SetCaption(texto);
    if (!dica.isEmpty()) {
        b->SetHint(dica);
        b->SetShowHint(true);
    }
    b->SetBounds(left, top, width, 25);
    return b;
}

TLabel *Rotulo(TForm *form, TWinControl *parent, const char *nome, const QString &texto, int left, int top)
{
    auto *l = new TLabel(form, parent);
    l->SetName(QString::fromLatin1(nome));
    l->SetCaption(texto);
    l->SetBounds(left, top, 150, 14);
    return l;
}

// Puts the side connection back in its ordinary read-write mode, whatever
// way the trial ended.
class SomenteLeitura {
public:
    explicit SomenteLeitura(TDatabase *lado) : m_lado(lado)
    {
        // The mode set next is a default for transactions that start later; one already running
        // would not take it on, so it is refused.
        if (m_lado->InTransaction())
            throw EDatabaseError(QStringLiteral("A transaction is already active"));
        Define(QStringLiteral("READ ONLY"));
        try {
            // When a constructor throws, the destructor does not run, so the mode must be put back
            // here before the exception goes on.
            m_lado->StartTransaction();
        } catch (...) {
            Define(QStringLiteral("READ WRITE"));
            throw;
        }
        m_iniciada = true;
    }
    // The rollback comes first, because the restored default applies to transactions started after
    // it. Errors are held back since an exception that leaves a destructor ends the program.
    ~SomenteLeitura()
    {
        try {
            if (m_iniciada && m_lado->InTransaction())
                m_lado->Rollback();
            Define(QStringLiteral("READ WRITE"));
        } catch (const Exception &) {
            // The connection is gone; the next use of it reports that.
        }
    }
    // A copy would roll back and switch the session's mode a second time.
    SomenteLeitura(const SomenteLeitura &) = delete;
    SomenteLeitura &operator=(const SomenteLeitura &) = delete;

private:
    // A transaction's own mode cannot be set behind the implicit savepoint
    // of its first statement, so the session's default is switched instead.
    void Define(const QString &modo)
    {
        TQuery q(QStringLiteral("Q_ModoTransacao"));
        q.SetDatabase(m_lado);
        q.SQL().Add(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ") + modo);
        q.ExecSQL();
    }
    TDatabase *m_lado;
    bool m_iniciada = false;
};

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_FiltroGlobal"));
    SetCaption(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetBounds(0, 0, 477, 348);
    SetPosition(poScreenCenter);

    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    B_OK = BotaoDialogo(this, ToolBar1, "B_OK", "&OK");
    B_Cancela = BotaoDialogo(this, ToolBar1, "B_Cancela", "&Cancela");
    ToolBar1->Arrange();

    PageControl1 = new TPageControl(this, this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetAlign(alClient);
    TabSheet1 = new TTabSheet(this, PageControl1);
    TabSheet1->SetName(QStringLiteral("TabSheet1"));
    TabSheet1->SetCaption(QStringLiteral("Critério de Seleção"));
    TabSheet2 = new TTabSheet(this, PageControl1);
    TabSheet2->SetName(QStringLiteral("TabSheet2"));
    TabSheet2->SetCaption(QStringLiteral("Classificação"));

    Label1 = Rotulo(this, TabSheet1, "Label1", QStringLiteral("Campos disponíveis"), 8, 4);
    ListFieldWhere = new TListBox(this, TabSheet1);
    ListFieldWhere->SetName(QStringLiteral("ListFieldWhere"));
    ListFieldWhere->SetBounds(8, 20, 140, 134);
    ListFieldWhere->SetSorted(true);

    GroupBox1 = new TGroupBox(this, TabSheet1);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetCaption(QStringLiteral("Operadores"));
    GroupBox1->SetBounds(156, 4, 305, 150);
    // The button numbers follow neither the layout nor the operators, so match a caption here with
    // the click handler of the same number: 13 is <= and 15 is >=.
    SpeedButton3 = BotaoOperador(this, GroupBox1, "SpeedButton3", QStringLiteral("="), QStringLiteral("Igual"), 8, 20, 45);
    SpeedButton6 = BotaoOperador(this, GroupBox1, "SpeedButton6", QStringLiteral("<>"), QStringLiteral("Diferente"), 56, 20, 45);
    SpeedButton14 = BotaoOperador(this, GroupBox1, "SpeedButton14", QStringLiteral("<"), QStringLiteral("Menor"), 104, 20, 45);
    SpeedButton16 = BotaoOperador(this, GroupBox1, "SpeedButton16", QStringLiteral(">"), QStringLiteral("Maior"), 152, 20, 45);
    SpeedButton13 = BotaoOperador(this, GroupBox1, "SpeedButton13", QStringLiteral("<="), QStringLiteral("Menor ou Igual"), 200, 20, 45);
    SpeedButton15 = BotaoOperador(this, GroupBox1, "SpeedButton15", QStringLiteral(">="), QStringLiteral("Maior ou Igual"), 248, 20, 45);
    SpeedButton9 = BotaoOperador(this, GroupBox1, "SpeedButton9", QStringLiteral("E"), {}, 8, 52, 69);
    SpeedButton8 = BotaoOperador(this, GroupBox1, "SpeedButton8", QStringLiteral("OU"), {}, 80, 52, 69);
    SpeedButton4 = BotaoOperador(this, GroupBox1, "SpeedButton4", QStringLiteral("("), QStringLiteral("Abre Parênteses"), 152, 52, 69);
    SpeedButton5 = BotaoOperador(this, GroupBox1, "SpeedButton5", QStringLiteral(")"), QStringLiteral("Fecha Parênteses"), 224, 52, 69);
    SpeedButton7 = BotaoOperador(this, GroupBox1, "SpeedButton7", QStringLiteral("Iniciado por"), {}, 8, 84, 92);
    SpeedButton11 = BotaoOperador(this, GroupBox1, "SpeedButton11", QStringLiteral("Contendo"), {}, 103, 84, 78);
    SpeedButton10 = BotaoOperador(this, GroupBox1, "SpeedButton10", QStringLiteral("Finalizado por"), {}, 184, 84, 109);
    SpeedButton12 = BotaoOperador(this, GroupBox1, "SpeedButton12", QStringLiteral("Período"), {}, 8, 116, 285);

    Label2 = Rotulo(this, TabSheet1, "Label2", QStringLiteral("Critério"), 8, 160);
    SpeedButton1 = BotaoOperador(this, TabSheet1, "SpeedButton1", QStringLiteral("&Limpar"), {}, 300, 156, 75);
    SpeedButton2 = BotaoOperador(this, TabSheet1, "SpeedButton2", QStringLiteral("&Restaurar"), {}, 384, 156, 77);
    MemoWhere = new TMemo(this, TabSheet1);
    MemoWhere->SetName(QStringLiteral("MemoWhere"));
    MemoWhere->SetBounds(8, 184, 453, 90);
    MemoWhere->SetFontColor(clNavy);

    Label3 = Rotulo(this, TabSheet2, "Label3", QStringLiteral("Campos disponíveis"), 8, 4);
    ListFieldOrder = new TListBox(this, TabSheet2);
    ListFieldOrder->SetName(QStringLiteral("ListFieldOrder"));
    ListFieldOrder->SetBounds(8, 20, 170, 250);
    ListFieldOrder->SetSorted(true);
    B_adiciona = BotaoOperador(this, TabSheet2, "B_adiciona", QStringLiteral("&Adiciona >>"), {}, 186, 60, 100);
    B_Remove = BotaoOperador(this, TabSheet2, "B_Remove", QStringLiteral("<< &Remove"), {}, 186, 92, 100);
    ckDesc = new TCheckBox(this, TabSheet2);
    ckDesc->SetName(QStringLiteral("ckDesc"));
    ckDesc->SetCaption(QStringLiteral("Decrescente"));
    ckDesc->SetBounds(186, 128, 100, 20);
    Label4 = Rotulo(this, TabSheet2, "Label4", QStringLiteral("Classificar por"), 294, 4);
    ListFieldOrderSelect = new TListBox(this, TabSheet2);
    ListFieldOrderSelect->SetName(QStringLiteral("ListFieldOrderSelect"));
    // Unlike the two lists of available fields this one is not sorted, because its order is the
    // order of the sort keys.
    ListFieldOrderSelect->SetBounds(294, 20, 167, 250);

    // The unique_ptr owns the trial query; Query1 is a plain pointer to the same object and must
    // not be deleted.
    m_query1 = std::make_unique<TQuery>(QStringLiteral("Query1"), QStringLiteral("Data_Base"));
    Query1 = m_query1.get();

    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject *s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject *s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject *s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](TObject *s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](TObject *s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](TObject *s) { SpeedButton8Click(s); };
    SpeedButton9->OnClick = [this](TObject *s) { SpeedButton9Click(s); };
    SpeedButton10->OnClick = [this](TObject *s) { SpeedButton10Click(s); };
    SpeedButton11->OnClick = [this](TObject *s) { SpeedButton11Click(s); };
    SpeedButton12->OnClick = [this](TObject *s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](TObject *s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](TObject *s) { SpeedButton14Click(s); };
    SpeedButton15->OnClick = [this](TObject *s) { SpeedButton15Click(s); };
    SpeedButton16->OnClick = [this](TObject *s) { SpeedButton16Click(s); };
    B_adiciona->OnClick = [this](TObject *s) { B_adicionaClick(s); };
    B_Remove->OnClick = [this](TObject *s) { B_RemoveClick(s); };
    ListFieldWhere->OnDblClick = [this](TObject *s) { ListFieldWhereDblClick(s); };
    ListFieldOrder->OnDblClick = [this](TObject *s) { ListFieldOrderDblClick(s); };
    ListFieldOrderSelect->OnDblClick = [this](TObject *s) { ListFieldOrderSelectDblClick(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

// Gives an empty string when nothing is selected, and the callers test for that.
QString TF_FiltroGlobal::CampoSelecionado() const
{
    const int i = ListFieldWhere->ItemIndex();
    return i >= 0 ? ListFieldWhere->Items().value(i) : QString();
}

// An empty fragment means the input was cancelled or incomplete, and the memo stays untouched. New
// text goes to the end of the memo, wherever the cursor is.
void TF_FiltroGlobal::AcrescentaCriterio(const QString &fragmento)
{
    if (!fragmento.isEmpty())
        MemoWhere->SetText(MemoWhere->Text() + fragmento);
}

// Turns typed text into an SQL value according to the class of the selected field. Without a query
// or a matching field the text becomes a quoted literal.
QString TF_FiltroGlobal::FormataValor(const QString &Texto)
{
    const TField *campo = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
    const QString classe = campo ? QString::fromLatin1(campo->ClassName()) : QString();
    if (classe == QLatin1String("TDateTimeField")) {
        TDateTime data;
        if (!TryStrToDate(Texto, data)) {
            MessageDlg(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), mtError, mbOK);
            // The exception leaves the whole click handler, so nothing is appended to the
            // criterion after the message.
            throw EAbort();
        }
        // The parsed date is written out again, so the typed text itself does not reach the
        // statement. Both masks must keep the same order of day, month and year.
        return QStringLiteral("TO_DATE('") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) +
               QStringLiteral("', 'DD-MM-YYYY')");
    }
    // A number goes in as the server writes it; anything else typed for a
    // number field goes in as a literal the server converts or refuses, so
    // typed text never becomes part of the statement's own syntax.
    if (campo && IsNumericType(campo->DataType()) && !CampoDeTexto(campo)) {
        const QString numero = NumeroDigitado(Texto);
        if (!numero.isEmpty())
            return numero;
    }
    return LiteralTexto(Texto);
}

// Comma text quotes an item with a space in it as a whole, direction included, which SQL would
// read as one column name. Each pass moves one closing quote in front of the direction: ID,"NOME
// desc" becomes ID,"NOME" desc.
QString TF_FiltroGlobal::FormataOrderBy(const QString &Lista)
{
    QString s = Lista;
    for (;;) {
        const int p = s.toLower().indexOf(QLatin1String(" desc\""));
        if (p < 0)
            break;
        // The text " desc" has five characters, so p + 5 is the misplaced quote. Each pass removes
        // one match, so the loop ends.
        s.remove(p + 5, 1);
        s.insert(p, QLatin1Char('"'));
    }
    return s;
}

// Builds one comparison: for a number field VALOR, operator = and the answer 1.234,50 it gives
// "VALOR" = 1234.50 with a space in front. With no field selected or an empty answer it returns an
// empty fragment, which AcrescentaCriterio ignores.
QString TF_FiltroGlobal::Expressao(const QString &titulo, const QString &operador)
{
    const QString resposta = InputBox(titulo, QString(), QString());
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        MessageDlg(QStringLiteral("Selecione um campo disponível!"), mtError, mbOK);
        return {};
    }
    if (resposta.isEmpty())
        return {};
    return QLatin1Char(' ') + Citado(campo) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ') +
           FormataValor(resposta);
}

// Builds a LIKE comparison; opcao 1 matches the start of the text, 2 matches anywhere, and other
// values match the end. A missing field raises an exception here, where Expressao shows a message
// and returns.
QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = CampoSelecionado();
    if (campo.isEmpty())
        throw Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    const TSpeedButton *botao = opcao == 1 ? SpeedButton7 : opcao == 2 ? SpeedButton11 : SpeedButton10;
    const QString resposta = InputBox(botao->Caption(), QString(), QString()).trimmed();
    if (resposta.isEmpty())
        return {};
    const QString corpo = PadraoLike(resposta);
    QString padrao;
    // The % signs added here are the real wildcards, while those the user typed were escaped in
    // corpo: the answer 50% with opcao 1 gives '50\%%'.
    if (opcao == 1)
        padrao = QLatin1Char('\'') + corpo + QStringLiteral("%'");
    else if (opcao == 2)
        padrao = QStringLiteral("'%") + corpo + QStringLiteral("%'");
    else
        padrao = QStringLiteral("'%") + corpo + QLatin1Char('\'');
    // A pattern matches text: a column of another kind is compared as the
    // text the server writes for it, as the original server converted it.
    QString coluna = Citado(campo);
    const TField *f = MTable ? MTable->FindField(campo) : nullptr;
    // A field that cannot be found is compared without the cast.
    if (f && !CampoDeTexto(f))
        coluna = QStringLiteral("CAST(") + coluna + QStringLiteral(" AS VARCHAR)");
    return QLatin1Char(' ') + coluna + QStringLiteral(" like ") + padrao;
}

// Prepares the lists from MainTable, which must not be null, and returns the new statement, or the
// query's present one when the user cancels.
QString TF_FiltroGlobal::Filtro(TQuery *MainTable, bool Oculto)
{
    MTable = MainTable;
    // The values are copied so that the trial runs with the caller's parameters; the list form
    // also reads them from here to fill its rewritten query.
    ParametersValues.clear();
    for (int i = 0; i < MTable->ParamCount(); ++i)
        ParametersValues.push_back(MTable->Params()[i]);
    ParametersCount = int(ParametersValues.size());

    // The subquery has the list's columns only: calculated fields are the
    // form's own and cannot be filtered or sorted by the server.
    QStringList campos;
    for (int i = 0; i < MTable->FieldCount(); ++i)
        if (!MTable->Fields(i)->Calculated())
            campos << MTable->Fields(i)->FieldName();
    // A hidden run needs this list as well, because ValidaCriterio checks the criterion against
    // it.
    ListFieldWhere->SetItems(campos);
    const QStringList escolhidos = ListFieldOrderSelect->Items();
    QStringList livres;
    // A field already chosen is left out in both its forms, NOME and "NOME desc", so it cannot be
    // picked twice.
    for (const QString &c : campos)
        if (!escolhidos.contains(c) && !escolhidos.contains(c + QStringLiteral(" desc")))
            livres << c;
    ListFieldOrder->SetItems(livres);
    // Kept for SpeedButton2, which brings back the criterion as it was when the dialog started.
    StrWhere = MemoWhere->Text();

    if (Oculto) {
        // Called directly, without showing the form. If the trial fails, EAbort passes through
        // here, so ResultCommand is returned only after it was accepted.
        B_OKClick(this);
        return ResultCommand;
    }
    if (ShowModal() == mrOk)
        return ResultCommand;
    // The unchanged text is how the caller sees that there is nothing to apply.
    return MTable->SQL().Text();
}

// Joins the criterion, the extra condition and the sort into one statement, tries it, and closes
// the dialog only when the server has accepted it.
void TF_FiltroGlobal::B_OKClick(TObject *)
{
    const QString M = MemoWhere->Text();
    const QString X = CONDICAO_EXTRA;
    QString C;
    // Each part gets its own parentheses so that an OR inside it cannot reach into the other: the
    // criterion A OR B with the extra condition D gives (A OR B) AND (D).
    if (!M.trimmed().isEmpty() && !X.trimmed().isEmpty())
        C = QLatin1Char('(') + M + QStringLiteral(") AND (") + X + QLatin1Char(')');
    else if (!M.trimmed().isEmpty())
        C = QLatin1Char('(') + M + QLatin1Char(')');
    else if (!X.trimmed().isEmpty())
        C = QLatin1Char('(') + X + QLatin1Char(')');

    const QString B = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    const QString lista = ListFieldOrderSelect->CommaText().trimmed();
    // The marker stands before the sort and outside the subquery, which is where a later title
    // sort looks for it in order to replace the sort.
    const QString S = lista.isEmpty() ? QString() : MarcaOrderBy + QStringLiteral(" order by ") + FormataOrderBy(lista);
    // The added "1 = 0" lets the server check names, types and syntax, the sort included, without
    // returning rows. It applies to the whole criterion because C is already in parentheses.
    const QString teste = B + (C.isEmpty() ? QStringLiteral(" where 1 = 0")
                                           : QStringLiteral(" where ") + C.trimmed() + QStringLiteral(" and 1 = 0")) +
                          S;
    // Set before the trial, so it counts as a result only if this method gets to its end.
    ResultCommand = B + (C.isEmpty() ? QString() : QStringLiteral(" where ") + C.trimmed()) + S;

    try {
        // Only a condition over the list's columns is pasted into the
        // statement: a function call could write, or change the session,
        // in ways a read-only trial does not reveal.
        ValidaCriterio(M, ListFieldWhere->Items());
        TDatabase *principal = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
        if (!principal)
            throw EDatabaseError(QStringLiteral("Database Data_Base not found"));
        // The trial has a connection of its own, so a refused statement does not disturb a
        // transaction open on the main one.
        TDatabase *lado = principal->SideDatabase();
        Query1->Close();
        Query1->SetDatabase(lado);
        // Each new statement brings a new parameter list, so the saved values are put in again by
        // name before every open, keeping the name the statement uses.
        auto experimenta = [this](const QString &instrucao) {
            Query1->SQL().SetLines({instrucao});
            for (const TParam &p : ParametersValues) {
                if (TParam *destino = Query1->Params().FindParam(p.Name())) {
                    const QString nome = destino->Name();
                    *destino = p;
                    destino->SetName(nome);
                }
            }
            Query1->Open();
            Query1->Close();
        };
        // Declared inside the try block so that its destructor runs before a catch handler: the
        // rollback is done and the mode restored before the message box waits for the user.
        SomenteLeitura modo(lado);
        experimenta(teste);
        // The server may never evaluate a criterion beside "1 = 0"; counting
        // the rows of the real statement runs it, so a criterion that would
        // write is refused here by the read-only transaction, not found out
        // when the list opens.
        if (!C.isEmpty())
            experimenta(QStringLiteral("SELECT COUNT(*) FROM (") + ResultCommand + QStringLiteral(") T"));
    } catch (const EAbort &) {
        // Passed on without a message, since EAbort is the silent exception.
        throw;
    } catch (const Exception &e) {
        Query1->Close();
        MessageDlg(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                       e.Message(),
                   mtError, mbOK);
        // The message has been shown, so a silent exception is enough. The modal result stays
        // unset and a visible dialog remains open for correction; a hidden run ends with the list
        // unchanged.
        throw EAbort();
    }
    // Ends ShowModal with mrOk, on which Filtro returns ResultCommand.
    SetModalResult(mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_FiltroGlobal::SpeedButton1Click(TObject *) { MemoWhere->SetText(QString()); }
void TF_FiltroGlobal::SpeedButton2Click(TObject *) { MemoWhere->SetText(StrWhere); }
void TF_FiltroGlobal::SpeedButton3Click(TObject *) { AcrescentaCriterio(Expressao(QStringLiteral("Valor igual a"), QStringLiteral("="))); }
void TF_FiltroGlobal::SpeedButton6Click(TObject *) { AcrescentaCriterio(Expressao(QStringLiteral("Diferente de"), QStringLiteral("<>"))); }
void TF_FiltroGlobal::SpeedButton14Click(TObject *) { AcrescentaCriterio(Expressao(QStringLiteral("Menor que"), QStringLiteral("<"))); }
void TF_FiltroGlobal::SpeedButton16Click(TObject *) { AcrescentaCriterio(Expressao(QStringLiteral("Maior que"), QStringLiteral(">"))); }
void TF_FiltroGlobal::SpeedButton13Click(TObject *) { AcrescentaCriterio(Expressao(QStringLiteral("Menor ou igual a"), QStringLiteral("<="))); }
void TF_FiltroGlobal::SpeedButton15Click(TObject *) { AcrescentaCriterio(Expressao(QStringLiteral("Maior ou igual a"), QStringLiteral(">="))); }
// The spaces around the words and parentheses keep them apart from the fragments on both sides.
void TF_FiltroGlobal::SpeedButton9Click(TObject *) { AcrescentaCriterio(QStringLiteral(" AND ")); }
void TF_FiltroGlobal::SpeedButton8Click(TObject *) { AcrescentaCriterio(QStringLiteral(" OR ")); }
void TF_FiltroGlobal::SpeedButton4Click(TObject *) { AcrescentaCriterio(QStringLiteral(" ( ")); }
void TF_FiltroGlobal::SpeedButton5Click(TObject *) { AcrescentaCriterio(QStringLiteral(" ) ")); }
// The numbers are the opcao values of ExpressaoLike: 1 start, 2 anywhere, 3 end.
void TF_FiltroGlobal::SpeedButton7Click(TObject *) { AcrescentaCriterio(ExpressaoLike(1)); }
void TF_FiltroGlobal::SpeedButton11Click(TObject *) { AcrescentaCriterio(ExpressaoLike(2)); }
void TF_FiltroGlobal::SpeedButton10Click(TObject *) { AcrescentaCriterio(ExpressaoLike(3)); }

// Adds a range with both ends included: VALOR with 10 and 20 gives "VALOR" BETWEEN 10 AND 20. The
// first value must be the lower one, or no row matches.
void TF_FiltroGlobal::SpeedButton12Click(TObject *)
{
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        MessageDlg(QStringLiteral("Selecione um campo disponível!"), mtError, mbOK);
        return;
    }
    // Both values are formatted before anything is appended, so an invalid date in either leaves
    // the memo as it was.
    const QString inicial = FormataValor(InputBox(QStringLiteral("Valor Inicial"), QString(), QString()));
    const QString final_ = FormataValor(InputBox(QStringLiteral("Valor Final"), QString(), QString()));
    AcrescentaCriterio(QLatin1Char(' ') + Citado(campo) + QStringLiteral(" BETWEEN ") + inicial +
                       QStringLiteral(" AND ") + final_);
}

void TF_FiltroGlobal::B_adicionaClick(TObject *)
{
    const int i = ListFieldOrder->ItemIndex();
    if (i < 0)
        return;
    QStringList livres = ListFieldOrder->Items();
    const QString campo = livres.takeAt(i);
    // A new key goes to the end and so sorts after those already chosen. The " desc" ending is
    // also what Filtro, FormataOrderBy and B_RemoveClick look for, so its text must stay the same
    // in all four.
    ListFieldOrderSelect->AddItem(ckDesc->Checked() ? campo + QStringLiteral(" desc") : campo);
    ListFieldOrder->SetItems(livres);
}

void TF_FiltroGlobal::B_RemoveClick(TObject *)
{
    const int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0)
        return;
    QStringList escolhidos = ListFieldOrderSelect->Items();
    QString campo = escolhidos.takeAt(i);
    // Cuts the five characters of " desc", so "NOME desc" goes back to the available list as NOME.
    if (campo.endsWith(QLatin1String(" desc")))
        campo.chop(5);
    ListFieldOrder->AddItem(campo);
    ListFieldOrderSelect->SetItems(escolhidos);
}

// A double click adds nothing here, because a field needs an operator and a value; the operator
// buttons read the selection.
void TF_FiltroGlobal::ListFieldWhereDblClick(TObject *) {}
void TF_FiltroGlobal::ListFieldOrderDblClick(TObject *) { B_adiciona->Click(); }
void TF_FiltroGlobal::ListFieldOrderSelectDblClick(TObject *) { B_Remove->Click(); }
