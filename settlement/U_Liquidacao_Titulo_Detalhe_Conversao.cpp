/*
 * Builds in code the form where one receivable title of a conversion is viewed or filled in,
 * binding its controls to the conversion data source of the settlement detail. A coded field has
 * an edit, a lookup button and a description text: the button runs a query, its chosen code goes
 * into the row, and the edit's exit handler then refreshes the description. The exit handlers read
 * and write MainTable and share the test in Editando, so descriptions are refreshed only while the
 * row is being edited or inserted. Showing the form reads the chart-of-accounts setting, which
 * changes both a caption and a lookup query, and applies the currency's mask to the amounts.
 */
#include "settlement/U_Liquidacao_Titulo_Detalhe_Conversao.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

// The pointer does not own the form and turns null by itself when the form is destroyed, so test
// it before each use.
QPointer<TF_Liquidacao_Titulo_Detalhe_Conversao> F_Liquidacao_Titulo_Detalhe_Conversao;

namespace {

using formularios::Controle;

// The companies the user may see, for the company and the local company.
const char *kEmpresas = "SELECT /*PRG# 6027*/ razao_social \"Empresa\", codigo_empresa \"Código\"\n"
                        "  FROM KORVA_FIS.EMPRESA\n"
                        " WHERE razao_social LIKE :wordsearch\n"
                        "   AND KORVA.PERMISSAO_EMPRESA(codigo_empresa) = 1\n"
                        " ORDER BY razao_social";

} // namespace

// The controls are created first, row by row from the top, and the events are wired last, because
// the wiring copies the control pointers stored by the earlier steps.
TF_Liquidacao_Titulo_Detalhe_Conversao::TF_Liquidacao_Titulo_Detalhe_Conversao(TComponent *AOwner)
    : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Detalhe_Conversao"));
    SetCaption(QStringLiteral("Detalhes do Título de Conversão"));
    SetBounds(0, 0, 640, 640);

    // The data source comes from the owner when that is a settlement detail, otherwise from the
    // global detail form. With neither, fonte is null and the controls are built without a source,
    // so the form can still be constructed.
    auto *detalhe = dynamic_cast<TF_Liquidacao_Titulo_Detalhe *>(AOwner);
    if (!detalhe)
        detalhe = F_Liquidacao_Titulo_Detalhe;
    TDataSource *fonte = detalhe ? detalhe->DS_Transacao_Recebimento_Conversao.get() : nullptr;

    // Captions and stored values pair up by position: an ORIGEM of "P" selects the second button,
    // "Previsões". Change both lists together, in the same order.
    AdrockDBRadioGroup1 = Controle<TDBRadioGroup>(this, this, "AdrockDBRadioGroup1", 8, 48, 400, 40, "Origem");
    AdrockDBRadioGroup1->SetItems({QStringLiteral("Diversos"), QStringLiteral("Previsões"), QStringLiteral("Faturamento")});
    AdrockDBRadioGroup1->Values = {QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("F")};
    AdrockDBRadioGroup1->SetColumns(3);
    AdrockDBRadioGroup1->SetDataSource(fonte);
    AdrockDBRadioGroup1->SetDataField(QStringLiteral("ORIGEM"));
    AdrockDBRadioGroup1->SetReadOnly(true);

    // Top of the next free row. Each call to linha takes the current value and moves it down 26
    // pixels: the first row is at 96 with its label at 99, the second at 122. The order of the
    // calls below is therefore the order on screen.
    int topo = 96;
    auto linha = [&](const char *rotulo) {
        // The row's top is part of the label's name, which keeps the names distinct: Label_96,
        // Label_122 and so on.
        auto *l = Controle<TLabel>(this, this, (std::string("Label_") + std::to_string(topo)).c_str(), 8, topo + 3,
                                   120, 16, rotulo);
        // The top must be copied before topo advances, since the lambda holds topo by reference
        // and the caller needs the row just taken.
        const int t = topo;
        topo += 26;
        return std::pair{t, l};
    };
    auto edit = [&](const char *nome, const char *campo, int left, int top, int width) {
        auto *e = Controle<TDBEdit>(this, this, nome, left, top, width, 21);
        e->SetDataSource(fonte);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    auto texto = [&](const char *nome, const char *campo, int top) {
        auto *t = Controle<TDBText>(this, this, nome, 280, top + 3, 340, 16);
        t->SetDataSource(fonte);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    auto botao = [&](const char *nome, int top) {
        return liquidacao::Botao(this, this, nome, QStringLiteral("..."), 252, top, 22, 21);
    };
    auto data = [&](const char *nome, const char *campo, int left, int top) {
        auto *d = Controle<TDBDateEdit>(this, this, nome, left, top, 110, 21);
        d->SetDataSource(fonte);
        d->SetDataField(QString::fromLatin1(campo));
        return d;
    };
    // A coded field: its edit, lookup button and description.
    auto codigo = [&](const char *rotulo, const char *nomeEdit, const char *campo, TDBEdit *&e, const char *nomeBotao,
                      TButton *&b, const char *nomeTexto, const char *descricao, TDBText *&d) {
        // The three controls share the row's top and sit side by side: the edit spans 130 to 250,
        // the button 252 to 274, and the description starts at 280. The reference parameters store
        // them in the form's own members, which the event table further down relies on. The label
        // is returned for a caller that needs to change it later.
        const auto [t, l] = linha(rotulo);
        e = edit(nomeEdit, campo, 130, t, 120);
        b = botao(nomeBotao, t);
        d = texto(nomeTexto, descricao, t);
        return l;
    };

    codigo("Local", "DBEdit11", "CODIGO_EMPRESA_LOCAL", DBEdit11, "b_Local", b_Local, "DBText23",
           "RAZAO_SOCIAL_EMPRESA_LOCAL", DBText23);
    codigo("Empresa", "DBEdit30", "CODIGO_EMPRESA", DBEdit30, "b_empresa", b_empresa, "DBText1", "RAZAO_SOCIAL_EMPRESA",
           DBText1);
    codigo("Espécie", "DBEdit12", "CODIGO_ESPECIE", DBEdit12, "B_Especie", B_Especie, "DBText10",
           "DESCRICAO_ESPECIE_TITULO", DBText10);
    DBEdit1 = edit("DBEdit1", "NUMERO_TITULO", 130, linha("Número").first, 120);
    codigo("Agente", "DBEdit16", "CODIGO_REPRESENTANTE", DBEdit16, "b_representante", b_representante, "DBText5",
           "RAZAO_SOCIAL_REPRESENTANTE", DBText5);
    Label4 = codigo("Empenho", "DBEdit3", "CODIGO_EMPENHO", DBEdit3, "b_empenho", b_empenho, "DBText3",
                    "DESCRICAO_EMPENHO", DBText3);
    // This label was created as Label_226, after its row. It gets a fixed name and a member
    // because FormShow changes its caption according to the chart-of-accounts setting.
    Label4->SetName(QStringLiteral("Label4"));
    codigo("Espécie Cobrança", "DBEdit8", "ID_ESPECIE_COBRANCA", DBEdit8, "b_Especie_Cobranca", b_Especie_Cobranca,
           "DBText4", "DESCRICAO_ESPECIE_COBRANCA", DBText4);
    codigo("Banco", "DBEdit27", "CODIGO_BANCO_PORTADOR", DBEdit27, "b_banco", b_banco, "DBText2", "NOME_BANCO_PORTADOR",
           DBText2);
    codigo("Emitente", "DBEdit2", "CODIGO_CLIENTE_EMITENTE", DBEdit2, "b_emitente", b_emitente, "DBText7",
           "RAZAO_SOCIAL_EMITENTE", DBText7);
    AdrockDBDateTimeEdit1 = data("AdrockDBDateTimeEdit1", "DATA_EMISSAO", 130, linha("Emissão").first);
    AdrockDBDateTimeEdit1->SetEnabled(false);
    AdrockDBDateTimeEdit2 = data("AdrockDBDateTimeEdit2", "DATA_VENCIMENTO_ORIGINAL", 130,
                                 linha("Vencimento Original").first);
    AdrockDBDateTimeEdit3 = data("AdrockDBDateTimeEdit3", "DATA_VENCIMENTO", 130, linha("Vencimento").first);
    codigo("Moeda", "DBEdit13", "CODIGO_INDICE", DBEdit13, "b_indice", b_indice, "DBText11", "DESCRICAO_INDICE",
           DBText11);
    DBEdit4 = edit("DBEdit4", "VALOR", 130, linha("Valor").first, 120);
    DBEdit5 = edit("DBEdit5", "MULTA", 130, linha("Multa").first, 120);
    DBEdit6 = edit("DBEdit6", "MORA_DIARIA", 130, linha("Mora Diária").first, 120);
    // The row's top is kept because the discount, the "%  até" label and the limit date all sit on
    // this one row.
    const int desconto = linha("Desconto").first;
    DBEdit7 = edit("DBEdit7", "DESCONTO", 130, desconto, 120);
    Controle<TLabel>(this, this, "Label_Desconto_Ate", 256, desconto + 3, 50, 16, "%  até");
    DBDateEdit4 = data("DBDateEdit4", "DATA_DESCONTO", 310, desconto);
    DBEdit10 = edit("DBEdit10", "NUMERO_TITULO_BANCO", 130, linha("Nosso Número").first, 200);
    DBEdit9 = edit("DBEdit9", "DESPESAS", 130, linha("Despesas").first, 120);
    const int observacao = linha("Observação").first;
    DBMemo1 = Controle<TDBMemo>(this, this, "DBMemo1", 130, observacao, 490, 50);
    DBMemo1->SetDataSource(fonte);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    // The memo is 50 pixels high but linha reserved only 26. The extra 30 puts the next row 56
    // below the memo's top, leaving a gap of 6.
    topo += 30;
    const int chave = linha("Chave").first;
    DBText6 = Controle<TDBText>(this, this, "DBText6", 130, chave + 3, 200, 16);
    DBText6->SetDataSource(fonte);
    DBText6->SetDataField(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    FirstTabField = DBEdit11;

    // A handler already set on OnShow is copied and runs before FormShow. The copy is captured by
    // value because the lambda outlives the constructor; calling OnShow from inside it would call
    // the lambda itself without end.
    auto mostra = OnShow;
    OnShow = [this, mostra](TObject *s) {
        if (mostra)
            mostra(s);
        FormShow(s);
    };
    AdrockDBDateTimeEdit2->OnExit = [this](TObject *s) { AdrockDBDateTimeEdit2Exit(s); };
    DBEdit7->OnEnter = [this](TObject *s) { DBEdit7Enter(s); };
    DBDateEdit4->OnEnter = [this](TObject *s) { DBDateEdit4Enter(s); };
    // One row per coded field, tying the button and its click method to the edit and its exit
    // method. A new coded field needs a row here, placed after its controls exist, or its button
    // and exit do nothing.
    const struct {
        TButton *Botao;
        void (TF_Liquidacao_Titulo_Detalhe_Conversao::*Clique)(TObject *);
        TDBEdit *Edit;
        void (TF_Liquidacao_Titulo_Detalhe_Conversao::*Saida)(TObject *);
    } codigos[] = {
        {b_Local, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_LocalClick, DBEdit11,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit11Exit},
        {b_empresa, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_empresaClick, DBEdit30,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit30Exit},
        {B_Especie, &TF_Liquidacao_Titulo_Detalhe_Conversao::B_EspecieClick, DBEdit12,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit12Exit},
        {b_representante, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_representanteClick, DBEdit16,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit16Exit},
        {b_empenho, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_empenhoClick, DBEdit3,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit3Exit},
        {b_Especie_Cobranca, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_Especie_CobrancaClick, DBEdit8,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit8Exit},
        {b_banco, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_bancoClick, DBEdit27,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit27Exit},
        {b_indice, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_indiceClick, DBEdit13,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit13Exit},
        {b_emitente, &TF_Liquidacao_Titulo_Detalhe_Conversao::b_emitenteClick, DBEdit2,
         &TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit2Exit},
    };
    // The method pointers are copied into locals and captured by value, because the table is gone
    // once the constructor returns while the handlers live on. The key handler is built from the
    // button of the same row, so edit and button lead to the same lookup.
    for (const auto &c : codigos) {
        const auto clique = c.Clique;
        const auto saida = c.Saida;
        c.Botao->OnClick = [this, clique](TObject *s) { (this->*clique)(s); };
        c.Edit->OnExit = [this, saida](TObject *s) { (this->*saida)(s); };
        c.Edit->OnKeyDown = liquidacao::F3(c.Botao);
    }
}

// Gives the form's current table, which may be null, so callers must test it.
TDataSet *TF_Liquidacao_Titulo_Detalhe_Conversao::Linha() const
{
    return MainTable;
}

// True only in the edit and insert states, and false for a null table. Handlers that pass this
// test may therefore use MainTable without checking it again.
bool TF_Liquidacao_Titulo_Detalhe_Conversao::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::FormShow(TObject *)
{
    // Run directly, since no exit has happened yet: it gives the amounts their currency mask on
    // first display, and refreshes the currency's description if the row is being edited.
    DBEdit13Exit(DBEdit13);
    // The currency is the one the detail set for the line.
    DBEdit13->SetReadOnly(true);
    DBEdit13->SetColor(clMenu);
    b_indice->SetEnabled(false);
    // Read again at each show, so a changed setting takes effect the next time the form appears. A
    // missing setting counts as 0 and gives "Empenho"; a value of 1 gives "Conta Contábil" and
    // also makes b_empenhoClick search accounts.
    const QVariant unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO"));
    plano_contas_unificado = unificado.isNull() ? 0 : int(unificado.toDouble());
    Label4->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
}

// Copies the original due date to the due date, but only on a row being inserted, so leaving the
// edit on an existing row cannot overwrite a due date that differs from the original.
void TF_Liquidacao_Titulo_Detalhe_Conversao::AdrockDBDateTimeEdit2Exit(TObject *)
{
    if (!MainTable || MainTable->State() != dsInsert)
        return;
    // The edit writes its field only after this handler: the date is read
    // from the edit itself.
    TField *vencimento = MainTable->FieldByName("DATA_VENCIMENTO");
    // Field and edit are set together so that the row and the screen agree: an original date of 10
    // March puts 10 March in both, and an empty one empties both.
    if (AdrockDBDateTimeEdit2->IsEmpty()) {
        vencimento->Clear();
        AdrockDBDateTimeEdit3->SetText(QString());
    } else {
        vencimento->SetAsDateTime(AdrockDBDateTimeEdit2->Date());
        AdrockDBDateTimeEdit3->SetDate(AdrockDBDateTimeEdit2->Date());
    }
    // The derived date is closed to typing, and focus moves past it to the currency edit when that
    // can take it.
    AdrockDBDateTimeEdit3->SetEnabled(false);
    if (DBEdit13->CanFocus())
        DBEdit13->SetFocus();
}

// Undoes the disabling done by DBDateEdit4Enter. Without it, one visit to the date with no
// discount would keep the date closed even after a discount is typed.
void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit7Enter(TObject *)
{
    DBDateEdit4->SetEnabled(true);
}

// Lets the user into the discount's limit date only when there is a discount.
void TF_Liquidacao_Titulo_Detalhe_Conversao::DBDateEdit4Enter(TObject *)
{
    if (!MainTable)
        return;
    const TField *desconto = MainTable->FieldByName("DESCONTO");
    // A discount of 2.50 returns here and leaves the date open. A null or zero discount goes on to
    // clear the date and send the user to the expenses.
    if (!desconto->IsNull() && desconto->AsCurrency() != Currency())
        return;
    // The field is cleared only while the row accepts changes; the edit's text is emptied in
    // either case.
    if (Editando())
        MainTable->FieldByName("DATA_DESCONTO")->Clear();
    DBDateEdit4->SetText(QString());
    // Focus is moved away before the date is disabled, so that the control being disabled is not
    // the one holding it.
    if (DBEdit9->CanFocus())
        DBEdit9->SetFocus();
    DBDateEdit4->SetEnabled(false);
}

namespace {

// The lookup's choice into the line's code field, then the edit's exit.
template <class F>
void Escolhe(TDataSet *Linha, const QVariant &Escolhido, const char *Campo, F Saida)
{
    // A null choice means nothing was picked: the row keeps its code and the exit step is not run.
    // The search is an argument of this call, so it has already been shown by the time the row is
    // tested.
    if (Escolhido.isNull() || !Linha)
        return;
    Linha->FieldByName(Campo)->SetAsString(Escolhido.toString());
    // Setting the field from code is not an exit from the edit, so the handler is called
    // explicitly; otherwise the old description would stay beside the new code.
    Saida();
}

// Does nothing when the edit cannot take focus, for example because it is disabled.
void Foca(TWinControl *Edit)
{
    if (Edit->CanFocus())
        Edit->SetFocus();
}

} // namespace

// The lookups that follow share this pattern. The number passed to Pesquisa is the position,
// counted from 1, of the query column holding the code, here codigo_empresa in second place. The
// flag is true exactly for the queries that contain :wordsearch. Keep both in step with the SQL
// when changing a query.
void TF_Liquidacao_Titulo_Detalhe_Conversao::b_LocalClick(TObject *)
{
    Foca(DBEdit11);
    Escolhe(MainTable, liquidacao::Pesquisa(QString::fromUtf8(kEmpresas), 2, true), "CODIGO_EMPRESA_LOCAL",
            [this] { DBEdit11Exit(DBEdit11); });
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::b_empresaClick(TObject *)
{
    Foca(DBEdit30);
    Escolhe(MainTable, liquidacao::Pesquisa(QString::fromUtf8(kEmpresas), 2, true), "CODIGO_EMPRESA",
            [this] { DBEdit30Exit(DBEdit30); });
}

// The query has no :wordsearch, hence the false flag: the kinds are listed whole.
void TF_Liquidacao_Titulo_Detalhe_Conversao::B_EspecieClick(TObject *)
{
    Foca(DBEdit12);
    Escolhe(MainTable,
            liquidacao::Pesquisa(QStringLiteral("SELECT /*PRG# 6027*/ descricao \"Descrição\", codigo_especie \"Código\"\n"
                                                "  FROM KORVA_FIN.ESPECIE_TITULO\n"
                                                " ORDER BY descricao"),
                                 2, false),
            "CODIGO_ESPECIE", [this] { DBEdit12Exit(DBEdit12); });
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::b_representanteClick(TObject *)
{
    Escolhe(MainTable,
            liquidacao::Pesquisa(
                QStringLiteral("SELECT /*PRG# 6027*/ razao_social \"Razão Social\", codigo_representante \"Código\"\n"
                               "  FROM KORVA_FIN.REPRESENTANTE\n"
                               " WHERE razao_social LIKE :wordsearch\n"
                               " ORDER BY razao_social"),
                2, true),
            "CODIGO_REPRESENTANTE", [this] { DBEdit16Exit(DBEdit16); });
}

// Searches commitments of groups of type R or I. When the setting read by FormShow is 1, the
// result is narrowed to codes that are also usable accounts of the row's company.
void TF_Liquidacao_Titulo_Detalhe_Conversao::b_empenhoClick(TObject *)
{
    Foca(DBEdit3);
    // The base query is wrapped as X so that the join added below can refer to the column alias
    // "Código". Selecting X.* keeps just the two original columns, so the code stays in second
    // place with or without the join.
    QString sql = QStringLiteral("SELECT /*PRG# 6027*/ X.*\n"
                                 "  FROM (SELECT E.descricao \"Descrição\", E.codigo_empenho \"Código\"\n"
                                 "          FROM KORVA_GER.EMPENHO E\n"
                                 "          JOIN KORVA_GER.GRUPO_EMPENHO G ON G.id_grupo_empenho = E.id_grupo_empenho\n"
                                 "         WHERE G.tipo IN ('R', 'I')\n"
                                 "           AND E.descricao LIKE :wordsearch) X\n");
    const bool unificado = plano_contas_unificado == 1;
    // An account qualifies when it belongs to the row's company, or to a company that lists the
    // row's company as its branch, and is active with no child accounts. The join compares the
    // account's conta with the commitment's code.
    if (unificado)
        sql += QStringLiteral(
            "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.conta = X.\"Código\"\n"
            " WHERE (C.codigo_empresa = :empresa OR C.codigo_empresa IN\n"
            "        (SELECT F.codigo_empresa FROM KORVA_FIS.FILIAL F WHERE F.codigo_empresa_filial = :empresa))\n"
            "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.codigo_conta_contabil) = 0\n"
            "   AND C.ativo = 1\n");
    // Added last because the optional part brings a WHERE, which must come before the ordering.
    sql += QStringLiteral(" ORDER BY X.\"Código\"");
    // With no table or no company on the row, -1 is used, so the :empresa parameter still has a
    // value to bind.
    const TField *empresa = MainTable ? MainTable->FieldByName("CODIGO_EMPRESA") : nullptr;
    const int codigoEmpresa = empresa && !empresa->IsNull() ? empresa->AsInteger() : -1;
    // The callback binds :empresa under the same condition that added it to the SQL. The two must
    // change together, since the plain query has no such parameter.
    Escolhe(MainTable,
            liquidacao::Pesquisa(sql, 2, true,
                                 [&](TQuery &q) {
                                     if (unificado)
                                         q.ParamByName("empresa").SetAsInteger(codigoEmpresa);
                                 }),
            "CODIGO_EMPENHO", [this] { DBEdit3Exit(DBEdit3); });
}

// Differs from the other lookups in two ways: the code is the first column, hence the 1, and it is
// written as a number. Escolhe writes strings, so its steps are repeated here by hand.
void TF_Liquidacao_Titulo_Detalhe_Conversao::b_Especie_CobrancaClick(TObject *)
{
    Foca(DBEdit8);
    const QVariant v = liquidacao::Pesquisa(
        QStringLiteral("SELECT /*PRG# 6027*/ id_especie_cobranca \"Código\", descricao \"Descrição\"\n"
                       "  FROM KORVA_FIN.ESPECIE_COBRANCA\n"
                       " WHERE descricao LIKE :wordsearch\n"
                       " ORDER BY descricao"),
        1, true);
    // The same guard as in Escolhe: a null choice or a null table leaves the row unchanged.
    if (v.isNull() || !MainTable)
        return;
    MainTable->FieldByName("ID_ESPECIE_COBRANCA")->SetAsFloat(v.toDouble());
    DBEdit8Exit(DBEdit8);
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::b_bancoClick(TObject *)
{
    Foca(DBEdit27);
    Escolhe(MainTable,
            liquidacao::Pesquisa(QStringLiteral("SELECT /*PRG# 6027*/ nome \"Nome\", codigo_banco \"Código\"\n"
                                                "  FROM KORVA_FIN.BANCO\n"
                                                " WHERE nome LIKE :wordsearch\n"
                                                " ORDER BY nome"),
                                 2, true),
            "CODIGO_BANCO_PORTADOR", [this] { DBEdit27Exit(DBEdit27); });
}

// Ending in DBEdit13Exit means a newly chosen currency refreshes the masks of the amounts as well
// as the description.
void TF_Liquidacao_Titulo_Detalhe_Conversao::b_indiceClick(TObject *)
{
    Foca(DBEdit13);
    Escolhe(MainTable,
            liquidacao::Pesquisa(QStringLiteral("SELECT /*PRG# 6027*/ descricao \"Descricao\", codigo_indice \"Código\"\n"
                                                "  FROM KORVA_FIN.INDICE\n"
                                                " ORDER BY descricao"),
                                 2, false),
            "CODIGO_INDICE", [this] { DBEdit13Exit(DBEdit13); });
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::b_emitenteClick(TObject *)
{
    Foca(DBEdit2);
    Escolhe(MainTable,
            liquidacao::Pesquisa(QStringLiteral("SELECT /*PRG# 6027*/ razao_social \"Razão Social\", codigo_cliente \"Código\"\n"
                                                "  FROM KORVA_FIN.CLIENTE\n"
                                                " WHERE razao_social LIKE :wordsearch\n"
                                                " ORDER BY razao_social"),
                                 2, true),
            "CODIGO_CLIENTE_EMITENTE", [this] { DBEdit2Exit(DBEdit2); });
}

using liquidacao::Descricao;

// The arguments of Descricao name, in order, the row's description field, the table to search, the
// column to read, its key column, and the row's field holding the code. The exits below follow the
// same order.
void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit11Exit(TObject *)
{
    if (Editando())
        Descricao(MainTable, "RAZAO_SOCIAL_EMPRESA_LOCAL", "KORVA_FIS.EMPRESA", "razao_social", "codigo_empresa",
                  "CODIGO_EMPRESA_LOCAL");
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit30Exit(TObject *)
{
    if (Editando())
        Descricao(MainTable, "RAZAO_SOCIAL_EMPRESA", "KORVA_FIS.EMPRESA", "razao_social", "codigo_empresa",
                  "CODIGO_EMPRESA");
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit12Exit(TObject *)
{
    if (Editando())
        Descricao(MainTable, "DESCRICAO_ESPECIE_TITULO", "KORVA_FIN.ESPECIE_TITULO", "descricao", "codigo_especie",
                  "CODIGO_ESPECIE");
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit16Exit(TObject *)
{
    if (Editando())
        Descricao(MainTable, "RAZAO_SOCIAL_REPRESENTANTE", "KORVA_FIN.REPRESENTANTE", "razao_social",
                  "codigo_representante", "CODIGO_REPRESENTANTE");
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit3Exit(TObject *)
{
    // A blank code skips the search, so the description field is not touched. The test reads the
    // edit's text, not the field.
    if (Editando() && !DBEdit3->Text().trimmed().isEmpty())
        Descricao(MainTable, "DESCRICAO_EMPENHO", "KORVA_GER.EMPENHO", "descricao", "codigo_empenho",
                  "CODIGO_EMPENHO");
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit8Exit(TObject *)
{
    // Editando must come first: it rules out a null table before the field is read. A null id
    // skips the search.
    if (Editando() && !MainTable->FieldByName("ID_ESPECIE_COBRANCA")->IsNull())
        Descricao(MainTable, "DESCRICAO_ESPECIE_COBRANCA", "KORVA_FIN.ESPECIE_COBRANCA", "descricao",
                  "id_especie_cobranca", "ID_ESPECIE_COBRANCA");
}

void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit27Exit(TObject *)
{
    if (Editando())
        Descricao(MainTable, "NOME_BANCO_PORTADOR", "KORVA_FIN.BANCO", "nome", "codigo_banco",
                  "CODIGO_BANCO_PORTADOR");
}

// Does two jobs under different conditions: the description needs an editable row, while the masks
// are applied in any state. That is why the table is tested on its own here and Editando guards
// only the first step.
void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit13Exit(TObject *)
{
    if (!MainTable)
        return;
    if (Editando())
        Descricao(MainTable, "DESCRICAO_INDICE", "KORVA_FIN.INDICE", "descricao", "codigo_indice", "CODIGO_INDICE");
    // The amounts show in the currency's own mask, whatever the state.
    const TField *indice = MainTable->FieldByName("CODIGO_INDICE");
    // With no currency on the row the table is not queried and the format becomes empty, which
    // removes the mask left by a previous currency. The same happens when the currency has no
    // mask.
    const QVariant mascara = indice->IsNull() ? QVariant()
                                              : BuscaValor(QStringLiteral("KORVA_FIN.INDICE"), QStringLiteral("mascara"),
                                                           QStringLiteral("codigo_indice"), QString(),
                                                           indice->AsString());
    const QString formato = mascara.isNull() ? QString() : mascara.toString();
    // Only the display of these three fields changes, not their stored values. An amount field
    // added to the form must be listed here to follow the currency's mask.
    for (const char *campo : {"VALOR", "MULTA", "DESPESAS"})
        MainTable->FieldByName(campo)->DisplayFormat = formato;
}

// Runs when the user leaves the edit and also straight after a choice in b_emitenteClick, so typed
// and chosen codes get their name the same way.
void TF_Liquidacao_Titulo_Detalhe_Conversao::DBEdit2Exit(TObject *)
{
    if (Editando())
        Descricao(MainTable, "RAZAO_SOCIAL_EMITENTE", "KORVA_FIN.CLIENTE", "razao_social", "codigo_cliente",
                  "CODIGO_CLIENTE_EMITENTE");
}
