/*
 * Builds a cheque entry form in code and keeps its code fields and their descriptions in step. The
 * controls write straight into the current line of the settlement detail's dataset, which the
 * handlers reach as MainTable. A lookup button runs a search, stores the chosen code in that line
 * and then calls the exit handler of the matching edit, so typed and picked codes get their
 * description in the same way. Showing and closing are passed on to the cheque reader, which must
 * exist before either event fires.
 */
#include "settlement/U_Liquidacao_Titulo_Detalhe_Cheque.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Leitor_Cheque.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

QPointer<TF_Liquidacao_Titulo_Detalhe_Cheque> F_Liquidacao_Titulo_Detalhe_Cheque;

namespace {

using formularios::Controle;

// A null dataset counts as not being edited, so callers can pass MainTable without checking it
// first.
bool EmEdicao(TDataSet *d) { return d && (d->State() == dsEdit || d->State() == dsInsert); }

// The description of a typed code, while the line is being edited.
void Descricao(TDataSet *Linha, const char *Campo, const char *Tabela, const char *Coluna, const char *Chave,
               const char *CampoCodigo)
{
    // Leaving a code field also happens while merely browsing with Tab. The guard keeps such a
    // move from running the lookup on a line that is not open for changes.
    if (EmEdicao(Linha))
        liquidacao::Descricao(Linha, Campo, Tabela, Coluna, Chave, CampoCodigo);
}

} // namespace

// Creates the controls row by row, hands some of them to the cheque reader and connects the events
// last, when the controls the handlers use exist.
TF_Liquidacao_Titulo_Detalhe_Cheque::TF_Liquidacao_Titulo_Detalhe_Cheque(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Detalhe_Cheque"));
    SetCaption(QStringLiteral("Detalhes do Cheque"));
    SetBounds(0, 0, 600, 440);

    // The owner is preferred to the global detail, so the form binds to the instance that created
    // it. When neither exists both sources stay null and the controls are created unbound.
    auto *detalhe = dynamic_cast<TF_Liquidacao_Titulo_Detalhe *>(AOwner);
    if (!detalhe)
        detalhe = F_Liquidacao_Titulo_Detalhe;
    // Both pointers are borrowed from the detail, which keeps ownership of the data sources.
    TDataSource *fonte = detalhe ? detalhe->DS_Transacao_Recebimento_Cheque.get() : nullptr;
    TDataSource *cabecalho = detalhe ? detalhe->DS_Transacao_Liquidacao.get() : nullptr;

    // Top of the next row. The first of the thirteen rows is at 56 and each takes 28, so the last
    // starts at 56 + 12 * 28 = 392 and its edit ends at 413, within the height of 440.
    int topo = 56;
    auto linha = [&](const char *rotulo) {
        // The row's top is part of the label's name, which keeps the names distinct: Label_56,
        // Label_84 and so on.
        Controle<TLabel>(this, this, (std::string("Label_") + std::to_string(topo)).c_str(), 8, topo + 3, 130, 16,
                         rotulo);
        // The position is saved before advancing, because the caller places the rest of the row at
        // the same top as its label.
        const int t = topo;
        topo += 28;
        return t;
    };
    auto edit = [&](const char *nome, const char *campo, int left, int top, int width, TDataSource *f) {
        auto *e = Controle<TDBEdit>(this, this, nome, left, top, width, 21);
        e->SetDataSource(f);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    auto texto = [&](const char *nome, const char *campo, int top, TDataSource *f) {
        auto *t = Controle<TDBText>(this, this, nome, 290, top + 3, 300, 16);
        t->SetDataSource(f);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    // Fits the standard row: an edit from 140 to 260, this button from 262 to 284 and the
    // description from 290.
    auto botao = [&](const char *nome, int top) {
        return liquidacao::Botao(this, this, nome, QStringLiteral("..."), 262, top, 22, 21);
    };
    auto data = [&](const char *nome, const char *campo, int top) {
        auto *d = Controle<TDBDateEdit>(this, this, nome, 140, top, 110, 21);
        d->SetDataSource(fonte);
        d->SetDataField(QString::fromLatin1(campo));
        return d;
    };

    int t = linha("Banco");
    DBEdit1 = edit("DBEdit1", "CODIGO_BANCO", 140, t, 120, fonte);
    b_banco = botao("b_banco", t);
    DBText1 = texto("DBText1", "NOME_BANCO", t, fonte);
    t = linha("Agência");
    DBEdit7 = edit("DBEdit7", "CODIGO_AGENCIA", 140, t, 120, fonte);
    t = linha("Conta");
    DBEdit2 = edit("DBEdit2", "NUMERO_CONTA", 140, t, 120, fonte);
    t = linha("Espécie");
    DBEdit12 = edit("DBEdit12", "CODIGO_ESPECIE", 140, t, 120, fonte);
    B_Especie = botao("B_Especie", t);
    DBText15 = texto("DBText15", "DESCRICAO_ESPECIE", t, fonte);
    t = linha("Cheque");
    DBEdit3 = edit("DBEdit3", "NUMERO_CHEQUE", 140, t, 120, fonte);
    t = linha("Objeto de Custo");
    DBEdit8 = edit("DBEdit8", "CODIGO_OBJETO_CUSTO", 140, t, 120, fonte);
    b_objeto_custo = botao("b_objeto_custo", t);
    DBText3 = texto("DBText3", "DESCRICAO_OBJETO_CUSTO", t, fonte);
    t = linha("Emissão");
    AdrockDBDateTimeEdit1 = data("AdrockDBDateTimeEdit1", "DATA_EMISSAO", t);
    t = linha("Código de Barras");
    DBEdit4 = edit("DBEdit4", "CODIGO_BARRA", 140, t, 300, fonte);
    // This edit is 300 wide and ends at 440, so the button cannot use the usual position of 262.
    B_CodigoBarra = liquidacao::Botao(this, this, "B_CodigoBarra", QStringLiteral("..."), 442, t, 22, 21);
    t = linha("Vencimento Original");
    DBDateEdit1 = data("DBDateEdit1", "DATA_VENCIMENTO_ORIGINAL", t);
    t = linha("Vencimento");
    DBDateEdit2 = data("DBDateEdit2", "DATA_VENCIMENTO", t);
    t = linha("Portador");
    DBEdit5 = edit("DBEdit5", "PORTADOR", 140, t, 300, fonte);
    t = linha("Emitente");
    DBEdit6 = edit("DBEdit6", "CODIGO_CLIENTE_EMITENTE", 140, t, 120, fonte);
    b_emitente = botao("b_emitente", t);
    DBText7 = texto("DBText7", "RAZAO_SOCIAL_EMITENTE", t, fonte);
    t = linha("Valor");
    DBEdit9 = edit("DBEdit9", "VALOR", 140, t, 120, fonte);
    Controle<TLabel>(this, this, "Label_Moeda", 262, t + 3, 40, 16, "Moeda");
    // The currency is taken from the transaction's header, not from the cheque line, so it is
    // bound to the other source.
    DBText2 = Controle<TDBText>(this, this, "DBText2", 310, t + 3, 200, 16);
    DBText2->SetDataSource(cabecalho);
    DBText2->SetDataField(QStringLiteral("DESCRICAO_INDICE"));
    FirstTabField = DBEdit1;

    TControlesLeitor c;
    c.Form = this;
    // The global is read when the reader calls this, not now. Being a QPointer, it gives null once
    // the form has been destroyed.
    c.FormDaUnidade = [] { return static_cast<TForm *>(F_Liquidacao_Titulo_Detalhe_Cheque.data()); };
    c.DBEdit1 = DBEdit1;
    c.DBEdit7 = DBEdit7;
    c.DBEdit2 = DBEdit2;
    c.DBEdit3 = DBEdit3;
    c.DBEdit4 = DBEdit4;
    c.b_banco = b_banco;
    c.B_CodigoBarra = B_CodigoBarra;
    c.DBDateEdit1 = DBDateEdit1;
    c.Barra = ToolBar1;
    Leitor = new TLeitorCheque(TFormularioCheque::Liquidacao, c);
    // Runs after the reader has received the bar, so that anything it placed there is arranged
    // too.
    ToolBar1->Arrange();

    // The handler already installed is copied before being replaced, since the lambda would
    // otherwise call itself. It runs first, then this form's own step; closing is chained in the
    // same way.
    auto mostra = OnShow;
    OnShow = [this, mostra](TObject *s) {
        if (mostra)
            mostra(s);
        FormShow(s);
    };
    auto fecha = OnClose;
    OnClose = [this, fecha](TObject *s, TCloseAction &a) {
        if (fecha)
            fecha(s, a);
        FormClose(s, a);
    };
    DBDateEdit1->OnExit = [this](TObject *s) { DBDateEdit1Exit(s); };
    b_banco->OnClick = [this](TObject *s) { b_bancoClick(s); };
    B_Especie->OnClick = [this](TObject *s) { B_EspecieClick(s); };
    b_emitente->OnClick = [this](TObject *s) { b_emitenteClick(s); };
    b_objeto_custo->OnClick = [this](TObject *s) { b_objeto_custoClick(s); };
    DBEdit1->OnExit = [this](TObject *s) { DBEdit1Exit(s); };
    DBEdit12->OnExit = [this](TObject *s) { DBEdit12Exit(s); };
    DBEdit6->OnExit = [this](TObject *s) { DBEdit6Exit(s); };
    DBEdit8->OnExit = [this](TObject *s) { DBEdit8Exit(s); };
    // The bank and the cost object can be looked up even where the reader
    // has locked their buttons.
    DBEdit1->OnKeyDown = liquidacao::F3(b_banco, false);
    DBEdit12->OnKeyDown = liquidacao::F3(B_Especie);
    DBEdit6->OnKeyDown = liquidacao::F3(b_emitente);
    DBEdit8->OnKeyDown = liquidacao::F3(b_objeto_custo, false);
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::FormShow(TObject *)
{
    Leitor->FormShow();
    // Without the right to change it the issue date stays the detail's
    // default, the settlement date.
    const QVariant alterar = LeConfiguracao(QStringLiteral("ALTERAR_EMISSAO_CHEQUE"));
    // Only a configured value of 1 unlocks the date. A missing setting or any other number leaves
    // it locked.
    const bool livre = !alterar.isNull() && alterar.toDouble() == 1;
    AdrockDBDateTimeEdit1->SetReadOnly(!livre);
    // The colour follows the lock, so the user can see that the field does not accept typing.
    AdrockDBDateTimeEdit1->SetColor(livre ? clWindow : clMenu);
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::FormClose(TObject *, TCloseAction &)
{
    Leitor->FormClose();
}

// Copies the original due date to the due date when the field is left, but only on a line being
// inserted. On an existing cheque a due date that was postponed on purpose is therefore not
// overwritten when the original date is visited.
void TF_Liquidacao_Titulo_Detalhe_Cheque::DBDateEdit1Exit(TObject *)
{
    TDataSet *linha = MainTable;
    if (!linha || linha->State() != dsInsert)
        return;
    TField *vencimento = linha->FieldByName("DATA_VENCIMENTO");
    // An emptied original date empties the due date as well, instead of leaving the earlier copy
    // behind.
    if (DBDateEdit1->IsEmpty())
        vencimento->Clear();
    else
        vencimento->SetAsDateTime(DBDateEdit1->Date());
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::b_bancoClick(TObject *)
{
    // The 2 picks the second column of the result, the code, while the name in the first serves
    // the user. The last argument goes with the :wordsearch condition in the statement.
    const QVariant v = liquidacao::Pesquisa(QStringLiteral("SELECT nome \"Banco\", codigo_banco \"Código\"\n"
                                                           "  FROM KORVA_FIN.BANCO\n"
                                                           " WHERE nome LIKE :wordsearch\n"
                                                           " ORDER BY nome"),
                                            2, true);
    // A null result means that nothing was chosen, and the line keeps its present code.
    if (v.isNull() || !MainTable)
        return;
    MainTable->FieldByName("CODIGO_BANCO")->SetAsString(v.toString());
    // Setting the field from code does not fire the edit's exit event, so the description is
    // refreshed by calling the handler directly.
    DBEdit1Exit(DBEdit1);
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::B_EspecieClick(TObject *)
{
    // Focus moves to the code before the search opens, so the user returns to the field being
    // filled.
    if (DBEdit12->CanFocus())
        DBEdit12->SetFocus();
    // The whole list is offered without a search word, hence false as the last argument.
    const QVariant v = liquidacao::Pesquisa(QStringLiteral("SELECT descricao \"Descrição\", codigo_especie \"Código\"\n"
                                                           "  FROM KORVA_FIN.ESPECIE_TITULO\n"
                                                           " ORDER BY descricao"),
                                            2, false);
    if (v.isNull() || !MainTable)
        return;
    MainTable->FieldByName("CODIGO_ESPECIE")->SetAsString(v.toString());
    DBEdit12Exit(DBEdit12);
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::b_emitenteClick(TObject *)
{
    if (DBEdit6->CanFocus())
        DBEdit6->SetFocus();
    const QVariant v = liquidacao::Pesquisa(QStringLiteral("SELECT razao_social \"Razão Social\", codigo_cliente \"Código\"\n"
                                                           "  FROM KORVA_FIN.CLIENTE\n"
                                                           " WHERE razao_social LIKE :wordsearch\n"
                                                           " ORDER BY razao_social"),
                                            2, true);
    if (v.isNull() || !MainTable)
        return;
    MainTable->FieldByName("CODIGO_CLIENTE_EMITENTE")->SetAsString(v.toString());
    DBEdit6Exit(DBEdit6);
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::b_objeto_custoClick(TObject *)
{
    if (DBEdit8->CanFocus())
        DBEdit8->SetFocus();
    // Here the code is the first column, so 1 is passed instead of 2. Only active cost objects are
    // offered.
    const QVariant v = liquidacao::Pesquisa(QStringLiteral("SELECT codigo_objeto_custo \"Código\", descricao \"Descrição\"\n"
                                                           "  FROM KORVA_GER.OBJETO_CUSTO\n"
                                                           " WHERE ativo = 1\n"
                                                           "   AND descricao LIKE :wordsearch\n"
                                                           " ORDER BY descricao"),
                                            1, true);
    if (v.isNull() || !MainTable)
        return;
    MainTable->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsString(v.toString());
    DBEdit8Exit(DBEdit8);
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::DBEdit1Exit(TObject *)
{
    // Looks up the name by the code in CODIGO_BANCO and puts it in NOME_BANCO, the field that
    // DBText1 displays. The other exit handlers do the same with their own table and fields.
    Descricao(MainTable, "NOME_BANCO", "KORVA_FIN.BANCO", "nome", "codigo_banco", "CODIGO_BANCO");
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::DBEdit12Exit(TObject *)
{
    Descricao(MainTable, "DESCRICAO_ESPECIE", "KORVA_FIN.ESPECIE_TITULO", "descricao", "codigo_especie",
              "CODIGO_ESPECIE");
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::DBEdit6Exit(TObject *)
{
    Descricao(MainTable, "RAZAO_SOCIAL_EMITENTE", "KORVA_FIN.CLIENTE", "razao_social", "codigo_cliente",
              "CODIGO_CLIENTE_EMITENTE");
}

void TF_Liquidacao_Titulo_Detalhe_Cheque::DBEdit8Exit(TObject *)
{
    Descricao(MainTable, "DESCRICAO_OBJETO_CUSTO", "KORVA_GER.OBJETO_CUSTO", "descricao", "codigo_objeto_custo",
              "CODIGO_OBJETO_CUSTO");
}
