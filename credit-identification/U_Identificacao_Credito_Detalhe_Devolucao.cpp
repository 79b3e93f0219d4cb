/*
 * Lets the user fill in one row of the credit dialog's returns query through data-bound edits, and
 * completes the row from the account, history and commitment codes as the user leaves them. The
 * constructor binds the controls to the owner dialog's data source, and the handlers reach the
 * same query through Devolucao(). A lookup button writes the picked code into the row and then
 * calls the exit handler that typing would have triggered, so the dependent columns have one path;
 * the movement kind has no such handler. A refused code is reported by an exception, after the
 * focus has gone back to its edit.
 */
#include "credit-identification/U_Identificacao_Credito_Detalhe_Devolucao.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "platform/rtl/Exceptions.h"

// Set by the constructor and cleared by the destructor of the instance it points to; null before
// the first editor is built.
TF_Identificacao_Credito_Detalhe_Devolucao *F_Identificacao_Credito_Detalhe_Devolucao = nullptr;

namespace credito {
// The first two word a refusal for a commitment and the last two for a ledger account;
// DBEdtEmpenhoExit chooses between the pairs with PlanoUnificado().
const QString MsgEmpenhoDesativado = QStringLiteral("Empenho desativado !!");
const QString MsgEmpenhoNaoFinanceiro = QStringLiteral("Empenho não ativado para Financeiro !!");
const QString MsgContaContabilDesativada = QStringLiteral("Conta contábil desativada !!");
const QString MsgContaContabilNaoFinanceira = QStringLiteral("Conta contábil não ativada para Financeiro !!");
} // namespace credito

namespace {

using credito::Controle;

// The account columns of a return, cleared together when its number is not
// an account of the company.
const char *const ColunasConta[] = {"SEQUENCIAL_CONTA_CORRENTE", "CODIGO_BANCO", "NOME_BANCO",
                                    "CODIGO_AGENCIA", "NOME_AGENCIA", "NOME_CONTA"};

} // namespace

// Builds the whole form in code. The data source must be taken from the owner before the helpers
// below are defined, because they capture it by value.
TF_Identificacao_Credito_Detalhe_Devolucao::TF_Identificacao_Credito_Detalhe_Devolucao(TComponent *AOwner)
    : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Detalhe_Devolucao"));
    SetCaption(QStringLiteral("Detalhes Devolução Crédito"));
    SetBounds(0, 0, 620, 330);
    F_Identificacao_Credito_Detalhe_Devolucao = this;
    // Null when the owner is not the credit dialog, and the controls are then built unbound. The
    // handlers call through Detalhe() without a test, so an editor in use needs that dialog as its
    // owner.
    TDataSource *ds = Detalhe() ? Detalhe()->DS_DevolucaoCredito : nullptr;

    auto rotulo = [this](const char *nome, const char *texto, int left, int top, int width = 90) {
        return Controle<TLabel>(this, this, nome, left, top, width, 16, texto);
    };
    auto edit = [this, ds](const char *nome, const char *coluna, int left, int top, int width) {
        auto *e = Controle<TDBEdit>(this, this, nome, left, top, width, 22);
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(coluna));
        return e;
    };
    auto texto = [this, ds](const char *nome, const char *coluna, int left, int top, int width) {
        auto *t = Controle<TDBText>(this, this, nome, left, top, width, 16);
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(coluna));
        return t;
    };
    auto botao = [this](const char *nome, int left, int top) {
        return Controle<TSpeedButton>(this, this, nome, left, top, 22, 22, "...");
    };

    rotulo("LabelConta", "Conta", 8, 44);
    DBEdit3 = edit("DBEdit3", "NUMERO_CONTA", 8, 60, 90);
    b_Conta = botao("b_Conta", 100, 60);
    DBTextNomeConta = texto("DBTextNomeConta", "NOME_CONTA", 128, 64, 200);
    rotulo("LabelBanco", "Banco", 340, 44);
    DBTextBanco = texto("DBTextBanco", "CODIGO_BANCO", 340, 64, 40);
    DBTextNomeBanco = texto("DBTextNomeBanco", "NOME_BANCO", 384, 64, 220);
    rotulo("LabelAgencia", "Agência", 340, 84);
    DBTextAgencia = texto("DBTextAgencia", "CODIGO_AGENCIA", 340, 100, 40);
    DBTextNomeAgencia = texto("DBTextNomeAgencia", "NOME_AGENCIA", 384, 100, 220);
    rotulo("LabelHistorico", "Histórico", 8, 88);
    DBEdit5 = edit("DBEdit5", "CODIGO_HISTORICO", 8, 104, 70);
    b_historico = botao("b_historico", 80, 104);
    DBTextHistorico = texto("DBTextHistorico", "DESCRICAO_HISTORICO", 108, 108, 220);
    rotulo("LabelEspecie", "Espécie", 8, 132);
    DBEdit6 = edit("DBEdit6", "CODIGO_ESPECIE_MOVIMENTO", 8, 148, 60);
    DBEdit6->SetCharCase(ecUpperCase);
    b_especie = botao("b_especie", 70, 148);
    rotulo("LabelDocumento", "Documento", 110, 132);
    DBEdit7 = edit("DBEdit7", "DOCUMENTO", 110, 148, 150);
    rotulo("LabelNominal", "Nominal", 270, 132);
    DBEdit2 = edit("DBEdit2", "NOMINAL", 270, 148, 330);
    DBEdit2->SetCharCase(ecUpperCase);
    // The movement keeps the payee's name in 40 characters.
    DBEdit2->SetMaxLength(40);
    lbEmpenho = rotulo("lbEmpenho", "Empenho", 8, 176, 120);
    DBEdtEmpenho = edit("DBEdtEmpenho", "CODIGO_EMPENHO", 8, 192, 90);
    b_empenho = botao("b_empenho", 100, 192);
    DBTextEmpenho = texto("DBTextEmpenho", "DESCRICAO_EMPENHO", 128, 196, 300);
    rotulo("LabelData", "Data", 8, 220);
    cxDBDateEdit1 = Controle<TcxDBDateEdit>(this, this, "cxDBDateEdit1", 8, 236, 110, 22);
    cxDBDateEdit1->SetDataSource(ds);
    cxDBDateEdit1->SetDataField(QStringLiteral("DATA"));
    rotulo("LabelValor", "Valor", 130, 220);
    DBEdit1 = edit("DBEdit1", "VALOR", 130, 236, 110);

    // Tab order as the user fills a return.
    TWinControl *ordem[] = {DBEdit3, DBEdit5, DBEdit6, DBEdit7, DBEdit2, DBEdtEmpenho, cxDBDateEdit1, DBEdit1};
    // The place in the array is the tab position, from 0 for the account to 7 for the value, so a
    // new edit must be inserted at its place in the array.
    for (int i = 0; i < int(std::size(ordem)); ++i)
        ordem[i]->SetTabOrder(i);

    // Three edits complete other columns on exit. The kind in DBEdit6 fills nothing else, so it
    // has no exit handler.
    DBEdit3->OnExit = [this](TObject *s) { DBEdit3Exit(s); };
    DBEdit5->OnExit = [this](TObject *s) { DBEdit5Exit(s); };
    DBEdtEmpenho->OnExit = [this](TObject *s) { DBEdtEmpenhoExit(s); };
    b_Conta->OnClick = [this](TObject *s) { b_ContaClick(s); };
    b_historico->OnClick = [this](TObject *s) { b_historicoClick(s); };
    b_especie->OnClick = [this](TObject *s) { b_especieClick(s); };
    b_empenho->OnClick = [this](TObject *s) { b_empenhoClick(s); };
    // F3 opens the edit's lookup; the account's always, the others while
    // their button is enabled.
    const std::pair<TDBEdit *, TSpeedButton *> pesquisas[] = {
        {DBEdit3, b_Conta}, {DBEdit5, b_historico}, {DBEdit6, b_especie}, {DBEdtEmpenho, b_empenho}};
    for (const auto &p : pesquisas) {
        TSpeedButton *b = p.second;
        const bool sempre = p.first == DBEdit3;
        // The button and the flag are copied into the handler because the loop variable is gone
        // when a key is pressed. With its button disabled, F3 still opens the account's lookup but
        // does nothing in the history, kind or commitment edit.
        p.first->OnKeyDown = [b, sempre](TObject *, TKey &k, TShiftState) {
            if (k != VK_F3 || !(sempre || b->Enabled()))
                return;
            // A zeroed key counts as handled, so F3 has no further effect once the lookup has been
            // opened.
            k = 0;
            b->Click();
        };
    }
    // This assignment replaces whatever handler OnShow held, which is why FormShow calls the base
    // class's version itself.
    OnShow = [this](TObject *s) { FormShow(s); };
}

// The comparison keeps the pointer intact when a newer instance has already taken it over.
TF_Identificacao_Credito_Detalhe_Devolucao::~TF_Identificacao_Credito_Detalhe_Devolucao()
{
    if (F_Identificacao_Credito_Detalhe_Devolucao == this)
        F_Identificacao_Credito_Detalhe_Devolucao = nullptr;
}

// The cast gives null both for a missing owner and for an owner of another type.
TF_Identificacao_Credito_Detalhe *TF_Identificacao_Credito_Detalhe_Devolucao::Detalhe() const
{
    return dynamic_cast<TF_Identificacao_Credito_Detalhe *>(Owner());
}

// A missing dialog or list counts as not unified, so the caption and messages fall back to the
// commitment wording.
bool TF_Identificacao_Credito_Detalhe_Devolucao::PlanoUnificado() const
{
    const TF_Identificacao_Credito_Detalhe *d = Detalhe();
    return d && d->Lista() && d->Lista()->plano_contas_unificado == 1;
}

// Needs the credit dialog as owner; the result belongs to that dialog and must not be deleted
// here.
TQuery *TF_Identificacao_Credito_Detalhe_Devolucao::Devolucao() const
{
    return Detalhe()->Q_DevolucaoCredito;
}

// The exit handlers ask this first, since focus can leave an edit while the row is only being
// browsed and its fields must not be written.
bool TF_Identificacao_Credito_Detalhe_Devolucao::EmEdicaoOuInsercao() const
{
    return detalhe::EmEdicao(Devolucao());
}

// FirstTabField is set before the base handler runs, so that handler already sees it. The focus is
// placed after it, on the history, although the account comes first in the tab order. The caption
// is worked out at each showing because it depends on the list's current flag.
void TF_Identificacao_Credito_Detalhe_Devolucao::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit5;
    TF_DetailGrid2::FormShow(Sender);
    if (DBEdit5->CanFocus())
        DBEdit5->SetFocus();
    lbEmpenho->SetCaption(PlanoUnificado() ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
}

// ---------------------------------------------------------------- exits

void TF_Identificacao_Credito_Detalhe_Devolucao::DBEdit3Exit(TObject *)
{
    // Turns the typed account number into the account's bank, branch and name columns. Three
    // outcomes: a blank number empties them all, an unknown one is refused, and a known one fills
    // them from the account found.
    TQuery *d = Devolucao();
    if (!EmEdicaoOuInsercao())
        return;
    const QString numero = d->FieldByName("NUMERO_CONTA")->AsString().trimmed();
    // The number is trimmed first, so one made of blanks counts as empty and is cleared from the
    // row as well.
    if (numero.isEmpty()) {
        for (const char *c : ColunasConta)
            d->FieldByName(QString::fromLatin1(c))->Clear();
        d->FieldByName("NUMERO_CONTA")->Clear();
        return;
    }
    TQuery q(QStringLiteral("Q_ContaDevolucao"), QStringLiteral("Data_Base"));
    Detalhe()->Lista()->ProcuraConta(q, numero, QVariant());
    // The typed number stays in the row so that the user can correct it, while the columns
    // describing the former account are emptied. The focus must move before the throw, as nothing
    // after it runs.
    if (q.IsEmpty()) {
        for (const char *c : ColunasConta)
            d->FieldByName(QString::fromLatin1(c))->Clear();
        if (DBEdit3->CanFocus())
            DBEdit3->SetFocus();
        throw Exception(credito::MsgContaInvalida);
    }
    // NUMERO_CONTA is among the copied columns, so the row ends up with the number as the account
    // holds it, not as it was typed.
    for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "CODIGO_BANCO", "NOME_BANCO", "CODIGO_AGENCIA", "NOME_AGENCIA",
                          "NUMERO_CONTA", "NOME_CONTA", "SEQUENCIAL_AGENCIA"}) {
        const QString campo = QString::fromLatin1(c);
        d->FieldByName(campo)->SetValue(credito::Nulo(q.FieldByName(campo)));
    }
}

// Fills the description and the movement kind from the history code. It refuses nothing: a blank
// code is bound as null, matches no history and, like an unknown one, leaves both columns null.
// Each exit in edit mode replaces the kind, so a different kind has to be entered after the
// history.
void TF_Identificacao_Credito_Detalhe_Devolucao::DBEdit5Exit(TObject *)
{
    TQuery *d = Devolucao();
    if (!EmEdicaoOuInsercao())
        return;
    TQuery h(QStringLiteral("Q_HistoricoDevolucao"), QStringLiteral("Data_Base"));
    h.SQL().SetText(QStringLiteral("SELECT /*PRG # 8204*/ DESCRICAO, CODIGO_ESPECIE_MOVIMENTO FROM KORVA_FIN.HISTORICO_BANCARIO"
                                   " WHERE CODIGO_HISTORICO_BANCARIO = CAST(:CODIGO AS NUMERIC)"));
    h.ParamByName("CODIGO").SetValue(credito::Nulo(d->FieldByName("CODIGO_HISTORICO")));
    h.Open();
    // Each pair is the column of the return followed by the history column it is read from.
    const std::pair<const char *, const char *> colunas[] = {{"DESCRICAO_HISTORICO", "DESCRICAO"},
                                                             {"CODIGO_ESPECIE_MOVIMENTO", "CODIGO_ESPECIE_MOVIMENTO"}};
    for (const auto &c : colunas)
        d->FieldByName(QString::fromLatin1(c.first))
            ->SetValue(h.IsEmpty() ? QVariant() : credito::Nulo(h.FieldByName(QString::fromLatin1(c.second))));
}

// Shows the commitment's description and refuses one that is inactive or not meant for the
// financial module. A blank or unknown code only empties the description.
void TF_Identificacao_Credito_Detalhe_Devolucao::DBEdtEmpenhoExit(TObject *)
{
    TQuery *d = Devolucao();
    if (!EmEdicaoOuInsercao())
        return;
    TQuery e(QStringLiteral("Q_EmpenhoDevolucao"), QStringLiteral("Data_Base"));
    e.SQL().SetText(QStringLiteral("SELECT /*PRG # 8204*/ ATIVO, TIPO_EMPENHO_FINANCEIRO, DESCRICAO FROM KORVA_GER.EMPENHO"
                                   " WHERE CODIGO_EMPENHO = CAST(:CODIGO AS NUMERIC)"));
    e.ParamByName("CODIGO").SetValue(credito::Nulo(d->FieldByName("CODIGO_EMPENHO")));
    e.Open();
    TField *descricao = d->FieldByName("DESCRICAO_EMPENHO");
    if (e.IsEmpty()) {
        descricao->Clear();
        return;
    }
    // Written before the checks, so the user sees the name of the commitment that is being
    // refused.
    descricao->SetValue(credito::Nulo(e.FieldByName("DESCRICAO")));
    QString erro;
    // The first failed check decides the message: with ATIVO 0 and TIPO_EMPENHO_FINANCEIRO 0, only
    // the deactivated one is reported.
    if (e.FieldByName("ATIVO")->AsInteger() == 0)
        erro = PlanoUnificado() ? credito::MsgContaContabilDesativada : credito::MsgEmpenhoDesativado;
    else if (e.FieldByName("TIPO_EMPENHO_FINANCEIRO")->AsInteger() == 0)
        erro = PlanoUnificado() ? credito::MsgContaContabilNaoFinanceira : credito::MsgEmpenhoNaoFinanceiro;
    if (erro.isEmpty())
        return;
    if (DBEdtEmpenho->CanFocus())
        DBEdtEmpenho->SetFocus();
    throw Exception(erro);
}

// ---------------------------------------------------------------- lookups

void TF_Identificacao_Credito_Detalhe_Devolucao::b_ContaClick(TObject *)
{
    // Offers only active accounts of the company selected in the list. The company is passed as a
    // parameter, read at the moment of the click.
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG #6358*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\""),
         QStringLiteral("  FROM KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A"),
         QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
         QStringLiteral("   AND C.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC) AND C.ATIVA = 'S'"),
         QStringLiteral("   AND C.NOME LIKE :WordSearch")},
        1, true, {{QStringLiteral("EMPRESA"), Detalhe()->Lista()->DBLookupComboBox1->KeyValue()}});
    // Writing the field from code does not leave the edit, so its exit handler is called by hand
    // to fill the bank, branch and name columns.
    if (credito::Escolhe(v, Devolucao()->FieldByName("NUMERO_CONTA")))
        DBEdit3Exit(DBEdit3);
}

void TF_Identificacao_Credito_Detalhe_Devolucao::b_historicoClick(TObject *)
{
    // Offers histories whose kind is a debit, TIPO 'D', because a return takes money out of the
    // account; transfers and histories that generate undefined credits are left out. The 2 points
    // at the code, which is the second column here.
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 8204*/ H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\","),
         QStringLiteral("       M.DESCRICAO \"Espécie Movimento\""),
         QStringLiteral("  FROM KORVA_FIN.HISTORICO_BANCARIO H, KORVA_FIN.ESPECIE_MOVIMENTO M"),
         QStringLiteral(" WHERE M.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO AND H.TRANSFERENCIA = 0"),
         QStringLiteral("   AND H.GERA_CREDITO_INDEFINIDO = 0 AND H.TRANSFERENCIA_AUTOMATICA = 0 AND M.TIPO = 'D'"),
         QStringLiteral("   AND H.DESCRICAO LIKE :WordSearch")},
        2, true);
    if (credito::Escolhe(v, Devolucao()->FieldByName("CODIGO_HISTORICO")))
        DBEdit5Exit(DBEdit5);
}

void TF_Identificacao_Credito_Detalhe_Devolucao::b_especieClick(TObject *)
{
    // The statement has no :WordSearch parameter, hence the false where the other lookups pass
    // true.
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 8204*/ CODIGO_ESPECIE_MOVIMENTO \"Espécie\", TIPO \"Tipo\""
                        " FROM KORVA_FIN.ESPECIE_MOVIMENTO WHERE TIPO = 'D'")},
        1, false);
    credito::Escolhe(v, Devolucao()->FieldByName("CODIGO_ESPECIE_MOVIMENTO"));
}

void TF_Identificacao_Credito_Detalhe_Devolucao::b_empenhoClick(TObject *)
{
    QStringList sql = {
        QStringLiteral("SELECT /*PRG # 8204*/ E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\""),
        QStringLiteral("  FROM KORVA_GER.EMPENHO E"),
        QStringLiteral(" WHERE E.DESCRICAO LIKE :WordSearch AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1")};
    QList<QPair<QString, QVariant>> valores;
    // The extra condition and the EMPRESA parameter belong together: the parameter is supplied
    // only when the condition is part of the statement.
    if (PlanoUnificado()) {
        sql << TF_Identificacao_Credito_Detalhe::CondicaoContaContabil(QStringLiteral("E.CODIGO_EMPENHO"));
        valores << qMakePair(QStringLiteral("EMPRESA"), Detalhe()->Lista()->DBLookupComboBox1->KeyValue());
    }
    if (credito::Escolhe(credito::Pesquisa(sql, 1, true, valores), Devolucao()->FieldByName("CODIGO_EMPENHO")))
        DBEdtEmpenhoExit(DBEdtEmpenho);
}
