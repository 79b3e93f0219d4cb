// The "Títulos" tab of the credit's dialog: open receivable titles settled
// by the credit. Each settlement is a receipt on the credit's own bank
// movement, edited in the title editor (shown, or only saved through), and
// its link to the credit. Receipt, link, the settlement currency, a change
// of the title's local company, the bank's withdrawal instruction, the
// first identified customer and the credit's identification date are
// written in one transaction or not at all.

#include "credit-identification/U_Identificacao_Credito_Detalhe.h"

#include "credit-identification/CodigoBarrasTitulo.h"
#include "credit-identification/ContasIdentificacao.h"
#include "credit-identification/CreditoControles.h"
#include "credit-identification/PesquisaTitulosCredito.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Titulo.h"
#include "credit-identification/ValorRecebimentoTitulo.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

namespace credito {
// Used twice by Q_TituloAfterInsert: when the search finds no open title, and when the title found
// cannot be valued.
const QString MsgTituloInexistente = QStringLiteral("Título receber inexistente nesta empresa!");
const QString MsgParametrosTitulo = QStringLiteral("Parâmetros Financeiros inexistente nesta empresa!");
// The approval and network refusals each have two texts, one for the direct settlement and one for
// the one with details. Q_TituloAfterInsert picks the approval text by baixa_detalhes; the click
// handlers name theirs directly.
const QString MsgAprovacaoBaixa = QStringLiteral(
    "Atenção! Não é permitido incluir Títulos a Receber originados de Notas de Saída não autorizada!");
const QString MsgAprovacaoDetalhes = QStringLiteral(
    "Atenção! Não é permitdo incluir Títulos a Receber originados de Notas de Saída não autorizada!");
const QString MsgRedeBaixa = QStringLiteral(
    "Atenção! Não é permitido informar títulos de clientes ou cedentes diferentes do cliente ou da mesma rede de "
    "cliente da Identificação de Crédito!");
const QString MsgRedeDetalhes = QStringLiteral(
    "Atenção! Não é permitido informar títulos de clientes diferente do Cliente informado na Identificação de "
    "Crédito ou que não pertençam a mesma rede!");
// Raised by Q_TituloBeforePost when the gross value in the editor exceeds the one it started from.
const QString MsgBrutoMaior = QStringLiteral("Total de Valor Bruto maior que Valor do Título!");
// The first placeholder is the title's present local company and the second the company chosen in
// the list, to which the title would move.
const QString MsgEmpresaLocal = QStringLiteral(
    "O Título não pertence a mesma empresa da conta seleciona.Deseja alterar a empresa local (%1) para a mesma "
    "empresa da conta (%2)?");
} // namespace credito

namespace {

using credito::Controle;
using credito::Nulo;

// These values are the positions of the entries in ComboBox1, so the two lists must keep the same
// order. Code that chooses by criterion tests the first two and treats anything else as the bar
// code.
enum TCriterioTitulo { ctChave = 0, ctNumero = 1, ctCodigoBarras = 2 };

// Put in front of the statements assembled in this tab and handed to the shared routines that
// build their own.
const QString Programa = QStringLiteral("/*PRG # 6359*/");

// The column VALOR takes the parameter VALOR_BRUTO, not the dataset's field VALOR, which holds the
// title's amount. The other columns are bound to fields of their own name.
const QString InstrucaoInsereRecebimento = QStringLiteral(
    "INSERT INTO /*PRG # 6359*/ KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
    " SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, DATA, VALOR, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2,"
    " DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, MOEDA_RECEBIMENTO,"
    " VALOR_COTACAO, VALOR_BRUTO2, TC_VALOR)"
    " VALUES (:ID_RECEBIMENTO_TITULO, :SEQUENCIAL_TITULO_RECEBER, :SEQUENCIAL_MOVIMENTO_BANCARIO, :CODIGO_TIPO_BAIXA,"
    " :DATA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :CONTA_ACRESCIMO1,"
    " :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2, :MOEDA_RECEBIMENTO, :VALOR_COTACAO, :VALOR_BRUTO2,"
    " :TC_VALOR)");
// A saved line changes only its accounts.
const QString InstrucaoAlteraRecebimento = QStringLiteral(
    "UPDATE /*PRG # 6359*/ KORVA_FIN.RECEBIMENTO_TITULO SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1,"
    " CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2, CONTA_DESCONTO1 = :CONTA_DESCONTO1, CONTA_DESCONTO2 = :CONTA_DESCONTO2"
    " WHERE ID_RECEBIMENTO_TITULO = :OLD_ID_RECEBIMENTO_TITULO");
// Removes a receipt by the key it was read with. The Exclui button does not use it: b_excluiClick
// removes receipt and link through a database procedure.
const QString InstrucaoExcluiRecebimento = QStringLiteral(
    "DELETE /*PRG # 6359*/ FROM KORVA_FIN.RECEBIMENTO_TITULO WHERE ID_RECEBIMENTO_TITULO = :OLD_ID_RECEBIMENTO_TITULO");

// The title about to be identified, at the identification date, in the
// currency of the credit's account (amounts to the cent).
const QString InstrucaoTituloSelecionado = QStringLiteral(R"SQL(/*PRG # 6359*/ SELECT X.*,
       ROUND(X.MULTA0 * X.FATOR, 2) AS VALOR_MULTA, ROUND(X.MORA0 * X.FATOR, 2) AS VALOR_MORA,
       ROUND(X.ATUALIZADO0 * X.FATOR, 2) AS VALOR_ATUALIZADO, ROUND(X.ABERTO0 * X.FATOR, 2) AS VALOR_ABERTO,
       ROUND(X.ABERTO_DIA0 * X.FATOR_DIA, 2) AS VALOR_ABERTO_DIA,
       KORVA_FIN.CONVERSAO_MOEDAS(X.CODIGO_INDICE, CAST(:indice_conta AS NUMERIC), X.DATA_BASE, 'R') AS VALOR_COTACAO
  FROM (SELECT V.CODIGO_EMPRESA_LOCAL, V.SEQUENCIAL_TITULO_RECEBER, V.ABATIMENTO, V.DESCONTO, V.DATA_DESCONTO,
               V.VALOR, E.CODIGO_ESPECIE, V.NUMERO_TITULO, V.DATA_VENCIMENTO, CAST(:data_base AS TIMESTAMP) AS DATA_BASE,
               DATE_TRUNC('day', LOCALTIMESTAMP(0)) AS DATA_DIA, V.CODIGO_INDICE,
               V.CODIGO_CLIENTE || ' - ' || CLI.RAZAO_SOCIAL AS CLIENTE,
               SUBSTR(KORVA_FIN.DESCRICAO_TITULO_RECEBER(V.SEQUENCIAL_TITULO_RECEBER), 1, 40) AS FAVORECIDO,
               KORVA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP)) AS MULTA0,
               KORVA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP)) AS MORA0,
               KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP))
                 AS ATUALIZADO0,
               KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(V.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP)) AS ABERTO0,
               KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(V.SEQUENCIAL_TITULO_RECEBER, DATE_TRUNC('day', LOCALTIMESTAMP(0)))
                 AS ABERTO_DIA0,
               CASE WHEN CS.MOEDA_ESTRANGEIRA1 IS NOT NULL AND V.CODIGO_INDICE IS DISTINCT FROM CAST(:indice_conta AS NUMERIC)
                    THEN KORVA_FIN.CONVERSAO_MOEDAS(V.CODIGO_INDICE, CAST(:indice_conta AS NUMERIC),
                                                    CAST(:data_base AS TIMESTAMP), 'R') ELSE 1 END AS FATOR,
               CASE WHEN CS.MOEDA_ESTRANGEIRA1 IS NOT NULL AND V.CODIGO_INDICE IS DISTINCT FROM CAST(:indice_conta AS NUMERIC)
                    THEN KORVA_FIN.CONVERSAO_MOEDAS(V.CODIGO_INDICE, CAST(:indice_conta AS NUMERIC),
                                                    DATE_TRUNC('day', LOCALTIMESTAMP(0)), 'R') ELSE 1 END AS FATOR_DIA,
               COALESCE(DATE_TRUNC('day', CAST(:data_base AS TIMESTAMP))::date
                        - DATE_TRUNC('day', V.DATA_VENCIMENTO_ORIGINAL)::date, 0) AS DIAS_ATRASO
          FROM KORVA_FIN.TITULO_RECEBER V
          CROSS JOIN (SELECT MAX(MOEDA_ESTRANGEIRA1) AS MOEDA_ESTRANGEIRA1 FROM KORVA.CONFIG_KORVA) CS
          LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = V.SEQUENCIAL_ESPECIE_TITULO
          LEFT JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = V.CODIGO_CLIENTE
         WHERE V.SEQUENCIAL_TITULO_RECEBER = CAST(:sequencial_titulo_receber AS NUMERIC)
           AND COALESCE(V.SITUACAO_APROVACAO, 'A') = 'A') X)SQL");

// The four accounts are outer joined, so a parameter without an account gives a null column and
// does not make the whole row vanish. An empty result therefore means that the company has no
// parameters at all, which Q_TituloAfterInsert refuses.
const QString InstrucaoParametros = QStringLiteral(R"SQL(/*PRG # 6359*/ SELECT CA1.CONTA AS CONTA_ACRESCIMO1,
       CA2.CONTA AS CONTA_ACRESCIMO2, CD1.CONTA AS CONTA_DESCONTO1, CD2.CONTA AS CONTA_DESCONTO2,
       P.REC_ACRESCIMO1_MULTA AS MULTA1, P.REC_ACRESCIMO1_MORA AS MORA1, P.REC_ACRESCIMO2_MULTA AS MULTA2,
       P.REC_ACRESCIMO2_MORA AS MORA2, P.REC_DESCONTO1_DESCONTO_ATE AS DESCONTO_ATE1,
       P.REC_DESCONTO1_ABATIMENTO AS ABATIMENTO1, P.REC_DESCONTO2_DESCONTO_ATE AS DESCONTO_ATE2,
       P.REC_DESCONTO2_ABATIMENTO AS ABATIMENTO2
  FROM KORVA_FIN.PARAMETROS P
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2
 WHERE P.CODIGO_EMPRESA = CAST(:codigo_empresa AS NUMERIC))SQL");

// Unset, null and blank text count as empty. A zero does not: it becomes the text "0", so a
// customer code of 0 counts as informed.
bool Vazio(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Reads null as zero so that amounts can be added directly: a null ACRESCIMO1 and an ACRESCIMO2 of
// 5.00 give 5.00.
Currency Valor(TDataSet *D, const char *Campo)
{
    TField *f = D->FieldByName(QString::fromLatin1(Campo));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// A search key typed as text: its number, 0 when it is none.
double ChaveDigitada(const QString &Texto)
{
    // " 123 " gives 123, while "abc", "-3" and "0" all give 0. The callers bind the result as a
    // number, so text that is no number does not reach a numeric cast in the database.
    std::int64_t n = 0;
    return TryStrToInt(Texto.trimmed(), n) && n > 0 ? double(n) : 0;
}

// Runs a statement with its values bound.
void Executa(const QString &Nome, const QString &Sql, const QList<QPair<QString, QVariant>> &Valores)
{
    // Each name in Valores must be a parameter of the statement. An error is not caught here, so
    // it climbs to the caller and ends the transaction it is working in.
    TQuery q(Nome, QStringLiteral("Data_Base"));
    q.SQL().SetText(Sql);
    for (const auto &v : Valores)
        q.ParamByName(v.first).SetValue(v.second);
    q.ExecSQL();
}

} // namespace

// Completes Q_Titulo, DBGrid1 and Q_Total, which are used here without being created, with this
// tab's statements, events and controls. They must exist before the call.
void TF_Identificacao_Credito_Detalhe::CriaAbaTitulos()
{
    // All three kinds of statement are present here, unlike the returns, which have no update: a
    // saved settlement may still have its accounts changed.
    Upd_Titulo_Aberto = new TUpdateSQL(QStringLiteral("Upd_Titulo_Aberto"));
    Upd_Titulo_Aberto->InsertSQL().SetText(InstrucaoInsereRecebimento);
    Upd_Titulo_Aberto->ModifySQL().SetText(InstrucaoAlteraRecebimento);
    Upd_Titulo_Aberto->DeleteSQL().SetText(InstrucaoExcluiRecebimento);
    Q_Titulo->SetUpdateObject(Upd_Titulo_Aberto);
    // The formats are applied at each opening. Amounts show two decimals and the exchange rate
    // four, so a rate of 5.1234 is not shown rounded to 5.12.
    Q_Titulo->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMOS", "DESCONTOS", "VALOR", "VALOR_TITULO",
                              "VALOR_ABERTO", "VALOR_ABERTO_DIA"})
            d->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral("##,###,##0.00");
        d->FieldByName(QStringLiteral("VALOR_COTACAO"))->DisplayFormat = QStringLiteral(",0.0000");
    };
    // Inserting a row does the heavy work: AfterInsert finds the title, values it and fills the
    // line. BeforePost then checks the accounts and totals, and AfterPost updates the header's
    // controls.
    Q_Titulo->AfterInsert = [this](TDataSet *d) { Q_TituloAfterInsert(d); };
    Q_Titulo->BeforePost = [this](TDataSet *d) { Q_TituloBeforePost(d); };
    Q_Titulo->AfterPost = [this](TDataSet *d) { Q_TituloAfterPost(d); };
    Q_Titulo_Selecionado = new TQuery(QStringLiteral("Q_Titulo_Selecionado"), QStringLiteral("Data_Base"));
    Q_Titulo_Selecionado->SQL().SetText(InstrucaoTituloSelecionado);
    Q_Parametros = new TQuery(QStringLiteral("Q_Parametros"), QStringLiteral("Data_Base"));
    Q_Parametros->SQL().SetText(InstrucaoParametros);
    DS_Total = new TDataSource(QStringLiteral("DS_Total"));
    DS_Total->SetDataSet(Q_Total);

    Controle<TLabel>(this, TS_Titulos, "LabelCriterio", 130, 4, 80, 16, "&Critério");
    ComboBox1 = Controle<TComboBox>(this, TS_Titulos, "ComboBox1", 130, 20, 120, 22);
    // A closed list keeps free text out, so the item index can be used as the criterion.
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Código Barras")});
    ComboBox1->SetItemIndex(ctChave);
    edPesquisa = Controle<TEdit>(this, TS_Titulos, "edPesquisa", 260, 20, 300, 22);
    b_titulos = Controle<TSpeedButton>(this, TS_Titulos, "b_titulos", 562, 20, 22, 22, "...");
    b_titulos->OnClick = [this](TObject *s) { b_titulosClick(s); };
    b_baixar = Controle<TButton>(this, TS_Titulos, "b_baixar", 590, 18, 90, 26, "&Baixar");
    b_baixardetalhe = Controle<TButton>(this, TS_Titulos, "b_baixardetalhe", 686, 18, 120, 26, "Baixar(&Detalhes)");
    // Both buttons start disabled because the search field starts empty; its OnChange switches
    // them from then on.
    b_baixar->SetEnabled(false);
    b_baixardetalhe->SetEnabled(false);
    b_baixar->OnClick = [this](TObject *s) { b_baixarClick(s); };
    b_baixardetalhe->OnClick = [this](TObject *s) { b_baixardetalheClick(s); };
    edPesquisa->OnChange = [this](TObject *) {
        // The text is not trimmed here, so a blank alone enables the buttons. b_baixarClick trims
        // for itself and returns when nothing is left.
        const bool texto = !edPesquisa->Text().isEmpty();
        b_baixar->SetEnabled(texto);
        b_baixardetalhe->SetEnabled(texto);
    };
    edPesquisa->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        // Setting the key to zero marks it as handled, so F3 opens the title search and is not
        // passed on to the control.
        if (k == VK_F3) {
            k = 0;
            b_titulos->Click();
        }
    };

    for (const auto &c : {std::pair{"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico"},
                          std::pair{"NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente"}})
        DBGrid1->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 110);
    // Double click, the button and the menu entry share one handler, so a change to
    // b_modificaClick affects the three of them.
    DBGrid1->OnDblClick = [this](TObject *s) { b_modificaClick(s); };
    b_modifica = Controle<TButton>(this, TS_Titulos, "b_modifica", 796, 346, 84, 26, "Modifica");
    b_exclui = Controle<TButton>(this, TS_Titulos, "b_exclui", 706, 346, 84, 26, "Exclui");
    b_modifica->OnClick = [this](TObject *s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](TObject *s) { b_excluiClick(s); };
    Controle<TLabel>(this, TS_Titulos, "LabelTotal", 430, 350, 60, 16, "Total");
    DBTextTotal = Controle<TDBText>(this, TS_Titulos, "DBTextTotal", 500, 350, 120, 16);
    DBTextTotal->SetDataSource(DS_Total);
    DBTextTotal->SetDataField(QStringLiteral("VALOR_TOTAL"));

    PopupMenuTitulo = new TPopupMenu(this);
    PopupMenuTitulo->SetName(QStringLiteral("PopupMenuTitulo"));
    Modifica1 = PopupMenuTitulo->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Enter"));
    Exclui1 = PopupMenuTitulo->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    Modifica1->OnClick = [this](TObject *s) { b_modificaClick(s); };
    Exclui1->OnClick = [this](TObject *s) { b_excluiClick(s); };
    DBGrid1->SetPopupMenu(PopupMenuTitulo);
    PopupMenuPesquisa = new TPopupMenu(this);
    PopupMenuPesquisa->SetName(QStringLiteral("PopupMenuPesquisa"));
    BaixarDetalhes1 = PopupMenuPesquisa->Add(QStringLiteral("BaixarDetalhes1"), QStringLiteral("Baixar (&Detalhes)"),
                                             QStringLiteral("Ctrl+Enter"));
    // The shortcut obeys the button's state, so Ctrl+Enter does nothing while the search field is
    // empty.
    BaixarDetalhes1->OnClick = [this](TObject *) {
        if (b_baixardetalhe->Enabled())
            b_baixardetalhe->Click();
    };
    edPesquisa->SetPopupMenu(PopupMenuPesquisa);
}

// Returns the search to the state CriaAbaTitulos starts with: search by key and no text. A text
// left from another credit would otherwise be ready to settle.
void TF_Identificacao_Credito_Detalhe::PreparaAbaTitulos()
{
    ComboBox1->SetItemIndex(ctChave);
    edPesquisa->Clear();
}

// ---------------------------------------------------------------- lookup

void TF_Identificacao_Credito_Detalhe::b_titulosClick(TObject *)
{
    // The search depends on the credit: whether its TIPO is "A", its customer and the first
    // customer identified on it. The same case object gives the statement and the values to bind,
    // so the two agree.
    TQuery *c = Credito();
    credito::TCasoPesquisaTitulos caso;
    caso.Adiantamento = c->FieldByName("TIPO")->AsString() == QLatin1String("A");
    caso.Cliente = Nulo(c->FieldByName("CODIGO_CLIENTE"));
    caso.Primeiro = Nulo(c->FieldByName("CLIENTE_PRIMEIRA_IDENTIFICACAO"));
    QStringList sql = credito::InstrucaoPesquisaTitulos(caso);
    // The WHERE is added here, so the statement received from InstrucaoPesquisaTitulos must end
    // where one may follow.
    sql << QStringLiteral(" WHERE P.\"Número Título\" LIKE :WordSearch");
    // The column to bring back follows the criterion, so the value chosen fits the search that
    // will run on it: column 1 for the key, 2 for the title number and 6 for the bar code
    // criterion.
    const int coluna = ComboBox1->ItemIndex() == ctChave ? 1 : ComboBox1->ItemIndex() == ctNumero ? 2 : 6;
    const QVariant v = credito::Pesquisa(sql, coluna, true, credito::ValoresPesquisaTitulos(caso));
    // A null result means that nothing was chosen, and what the user had typed is left as it was.
    if (!v.isNull())
        edPesquisa->SetText(v.toString());
    // SetFocus on a control that cannot take the focus raises an error in this kind of library,
    // hence the test before it.
    if (edPesquisa->CanFocus())
        edPesquisa->SetFocus();
}

// ---------------------------------------------------------------- checks

QString TF_Identificacao_Credito_Detalhe::SituacaoAprovacaoTitulo()
{
    // Early approval check, made by the click handlers before the settlement's transaction starts.
    // It looks only at titles of the company chosen in the list; Q_TituloAfterInsert repeats the
    // check on the title it finds in any permitted company.
    const QString texto = edPesquisa->Text();
    TQuery q(QStringLiteral("Q_SituacaoAprovacao"), QStringLiteral("Data_Base"));
    QString criterio;
    QVariant valor;
    switch (ComboBox1->ItemIndex()) {
    case ctChave:
        // The criterion is fixed text chosen by the code, while what the user typed travels as a
        // bound value. User text must not be joined into the statement.
        criterio = QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = CAST(:PESQUISA AS NUMERIC)");
        valor = ChaveDigitada(texto);
        break;
    case ctNumero:
        criterio = QStringLiteral("T.NUMERO_TITULO = :PESQUISA");
        valor = texto.trimmed();
        break;
    default:
        criterio = QStringLiteral("T.NUMERO_TITULO_BANCO = :PESQUISA");
        valor = texto.trimmed();
        break;
    }
    // A title with no approval status counts as approved through COALESCE. Settled titles are left
    // out, and when several match, the one with the lowest key is the one that answers.
    q.SQL().SetLines({Programa + QStringLiteral(" SELECT COALESCE(T.SITUACAO_APROVACAO, 'A') AS SITUACAO"),
                      QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T"),
                      QStringLiteral(" WHERE T.DATA_BAIXA IS NULL AND T.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC)"),
                      QStringLiteral("   AND ") + criterio, QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER")});
    q.ParamByName(QStringLiteral("EMPRESA")).SetValue(Lista()->DBLookupComboBox1->KeyValue());
    q.ParamByName(QStringLiteral("PESQUISA")).SetValue(valor);
    q.Open();
    // No title found also answers "A". That lets the settlement go on to Q_TituloAfterInsert,
    // which reports a missing title with its proper message in place of an approval error.
    return q.IsEmpty() ? QStringLiteral("A") : q.FieldByName("SITUACAO")->AsString();
}

double TF_Identificacao_Credito_Detalhe::TituloComRemessa(double Titulo)
{
    return credito::TituloComRemessa(Titulo, Programa);
}

// Called by BaixaTitulo once the receipt is written and before the commit, so the instruction is
// undone together with the receipt.
void TF_Identificacao_Credito_Detalhe::InstrucaoRetirada(double Titulo)
{
    credito::InstrucaoRetirada(Titulo, Programa);
}

// Writes the column straight to the database, apart from the header's own save. A customer of 0 is
// stored as NULL, which is how b_excluiClick clears it after the last title is removed.
void TF_Identificacao_Credito_Detalhe::GravaClientePrimeiraIdentificacao(double Cliente)
{
    TQuery *c = Credito();
    Executa(QStringLiteral("Q_ClientePrimeiraIdentificacao"),
            QStringLiteral("UPDATE /*PRG # 6359*/ KORVA_FIN.CREDITO_INDEFINIDO"
                           " SET CLIENTE_PRIMEIRA_IDENTIFICACAO = CAST(:CLIENTE_PRIMEIRA_IDENTIFICACAO AS NUMERIC)"
                           " WHERE ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)"),
            {{QStringLiteral("CLIENTE_PRIMEIRA_IDENTIFICACAO"), Cliente != 0 ? QVariant(Cliente) : QVariant()},
             {QStringLiteral("ID_CREDITO_INDEFINIDO"), Nulo(c->FieldByName("ID_CREDITO_INDEFINIDO"))}});
    // The header's own save writes the column too: it must carry the same.
    if (EmEdicaoOuInsercao())
        c->FieldByName("CLIENTE_PRIMEIRA_IDENTIFICACAO")->SetAsFloat(Cliente);
}

// Valor is what the field held before the transaction began; the catch blocks of BaixaTitulo and
// b_excluiClick pass it. With the header not in edit there is no pending field value to put back.
void TF_Identificacao_Credito_Detalhe::RestauraPrimeiroCliente(const QVariant &Valor)
{
    // A settlement or removal undone leaves the header as the database has it.
    if (EmEdicaoOuInsercao())
        Credito()->FieldByName("CLIENTE_PRIMEIRA_IDENTIFICACAO")->SetValue(Valor);
}

// Keeps one currency row per title, keyed by the title: an update is tried first and the insert
// follows only when it touched nothing. Settling the same title again therefore replaces its
// currency.
void TF_Identificacao_Credito_Detalhe::AtualizaMoeda(double sequencial_titulo_receber, double moeda)
{
    // Part of the settlement that needs it: never kept on its own.
    TUnitOfWork unit(Q_Titulo->Database());
    TQuery q(QStringLiteral("Q_AtualizaMoeda"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("UPDATE /*PRG# 6024*/ KORVA_FIN.TEMP_MOEDA_LIQUIDACAO SET MOEDA = CAST(:MOEDA_RECEBIMENTO AS NUMERIC)"
                                   " WHERE CHAVE = CAST(:SEQUENCIAL_TITULO_RECEBER AS NUMERIC)"));
    q.ParamByName(QStringLiteral("MOEDA_RECEBIMENTO")).SetAsFloat(moeda);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(sequencial_titulo_receber);
    q.ExecSQL();
    // Zero rows affected means that the title has no row yet. An update that sets the same
    // currency again still counts its row, so it does not lead to a second insert.
    if (q.RowsAffected() == 0)
        Executa(QStringLiteral("Q_AtualizaMoeda"),
                QStringLiteral("INSERT /*PRG# 6024*/ INTO KORVA_FIN.TEMP_MOEDA_LIQUIDACAO (CHAVE, MOEDA)"
                               " VALUES (CAST(:SEQUENCIAL_TITULO_RECEBER AS NUMERIC), CAST(:MOEDA_RECEBIMENTO AS NUMERIC))"),
                {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), sequencial_titulo_receber},
                 {QStringLiteral("MOEDA_RECEBIMENTO"), moeda}});
    // Reached only if the update or the insert succeeded, since an exception leaves the unit
    // without its commit.
    unit.Commit();
}

// ---------------------------------------------------------------- the new line

void TF_Identificacao_Credito_Detalhe::Q_TituloAfterInsert(TDataSet *D)
{
    // Runs inside Q_Titulo's Insert and fills the line in numbered steps. Leaving by Abort or an
    // exception at any of them makes the insert fail, and the catch in BaixaTitulo undoes what
    // earlier steps wrote, the currency row and the company change included.
    TQuery *c = Credito();
    const QVariant empresaLista = Lista()->DBLookupComboBox1->KeyValue();
    // Shows the message and ends in Abort, which throws, so the code after a call to it does not
    // run and needs no return. The search text is cleared only if the search is at fault; a null
    // focus leaves the cursor where it is.
    auto recusa = [this](const QString &mensagem, TWinControl *foco) {
        MessageDlg(mensagem, mtError, mbOK);
        if (foco == edPesquisa)
            edPesquisa->Clear();
        if (foco && foco->CanFocus())
            foco->SetFocus();
        Abort();
    };

    // 1. The title, in any company the user may see.
    const QString texto = edPesquisa->Text();
    const QString aparado = texto.trimmed();
    // Looks for one unsettled title and returns the open query, empty when there is none. With
    // duplicates the lowest key wins: numbers repeated in titles 10 and 25 give title 10. The
    // caller passes a fixed condition containing :PESQUISA and the value for it.
    auto localiza = [&](const QString &criterio, const QVariant &valor) {
        auto q = std::make_unique<TQuery>(QStringLiteral("Q_LocalizaTitulo"), QStringLiteral("Data_Base"));
        q->SQL().SetLines(
            {Programa + QStringLiteral(" SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA_LOCAL,"),
             QStringLiteral("       COALESCE(T.SITUACAO_APROVACAO, 'A') AS SITUACAO"),
             QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T"),
             QStringLiteral(" WHERE T.DATA_BAIXA IS NULL"),
             QStringLiteral("   AND T.CODIGO_EMPRESA + 0 IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS)"),
             QStringLiteral("   AND ") + criterio, QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER LIMIT 1")});
        q->ParamByName(QStringLiteral("PESQUISA")).SetValue(valor);
        q->Open();
        return q;
    };
    // The query found is kept alive beyond the switch because its fields are read in the steps
    // below.
    std::unique_ptr<TQuery> achado;
    switch (ComboBox1->ItemIndex()) {
    case ctChave:
        achado = localiza(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = CAST(:PESQUISA AS NUMERIC)"), ChaveDigitada(texto));
        break;
    case ctNumero:
        achado = localiza(QStringLiteral("T.NUMERO_TITULO = :PESQUISA"), texto);
        break;
    default: {
        // An empty answer means that no title number could be taken out of the typed code, and the
        // numeric search is skipped.
        const QString numero = credito::ExtraiNumeroTituloCodigoBarras(aparado);
        // The CASE turns stored numbers that are not made of digits into NULL, so the cast cannot
        // fail on them. A stored "00012345" then matches 12345.
        if (!numero.isEmpty()) {
            // The bank's number compared as a number: leading zeros differ.
            achado = localiza(QStringLiteral("CASE WHEN T.NUMERO_TITULO_BANCO ~ '^ *[0-9]+ *$'"
                                             " THEN CAST(TRIM(T.NUMERO_TITULO_BANCO) AS NUMERIC) END"
                                             " = CAST(:PESQUISA AS NUMERIC)"),
                              numero);
        }
        // Second try, with the typed text compared as it is. It covers both a code that yielded no
        // number and a number that matched no title; the null test must come first.
        if (!achado || achado->IsEmpty())
            achado = localiza(QStringLiteral("T.NUMERO_TITULO_BANCO = :PESQUISA"), aparado);
        break;
    }
    }
    if (achado->IsEmpty())
        recusa(credito::MsgTituloInexistente, edPesquisa);
    // Approval is checked on the title found, whatever its company.
    if (achado->FieldByName("SITUACAO")->AsString() != QLatin1String("A"))
        recusa(baixa_detalhes == 1 ? credito::MsgAprovacaoDetalhes : credito::MsgAprovacaoBaixa, edPesquisa);
    const double titulo = achado->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    // Read now, before step 4 may change the column in the database, since it is both compared and
    // shown in the question.
    const QVariant empresaLocal = Nulo(achado->FieldByName("CODIGO_EMPRESA_LOCAL"));

    // 2. The currency the title is settled in, for the database's use.
    const QVariant moedaInternacional = LeConfiguracao(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"));
    // Either the configuration set to 1 or vMostraOrdemVenda is enough, and a configuration that
    // is not set counts as off. The row is written before the title is valued in step 3.
    if ((!moedaInternacional.isNull() && moedaInternacional.toInt() == 1) || vMostraOrdemVenda)
        AtualizaMoeda(titulo, c->FieldByName("CODIGO_INDICE")->AsFloat());

    // 3. The title valued at the identification date.
    TQuery *s = Q_Titulo_Selecionado;
    s->Close();
    // The time is dropped so that the title is valued for the day: 14:30 and 09:00 on one date
    // give the same result.
    const TDateTime identificacao = cxDateEdit1->Date().DateOnly();
    s->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(titulo);
    s->ParamByName(QStringLiteral("data_base")).SetAsDateTime(identificacao);
    // The currency of the credit's account. When it differs from the title's and a foreign
    // currency is configured, the query multiplies the amounts by the conversion rate; otherwise
    // the factor is 1.
    s->ParamByName(QStringLiteral("indice_conta")).SetValue(Nulo(c->FieldByName("CODIGO_INDICE")));
    s->Open();
    if (s->IsEmpty())
        recusa(credito::MsgTituloInexistente, edPesquisa);

    // 4. A title of another local company moves to the list's company.
    if (empresaLocal.toString() != empresaLista.toString()) {
        // The companies are compared as text, so a title with no local company also differs and
        // asks. Any answer other than Yes abandons the line.
        if (MessageDlg(credito::MsgEmpresaLocal.arg(empresaLocal.toString(), empresaLista.toString()), mtConfirmation,
                       mbYesNo) != mrYes)
            Abort();
        // Written at once and not with the row, but within BaixaTitulo's transaction: if a later
        // check refuses the line, the title goes back to its former company.
        Executa(QStringLiteral("Q_AtualizaEmpresaLocal"),
                QStringLiteral("UPDATE /*PRG # 6359*/ KORVA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL ="
                               " CAST(:codigo_empresa_local AS NUMERIC)"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = CAST(:sequencial_titulo_receber AS NUMERIC)"),
                {{QStringLiteral("codigo_empresa_local"), empresaLista},
                 {QStringLiteral("sequencial_titulo_receber"), titulo}});
    }

    // 5. The company's receipt parameters.
    TQuery *p = Q_Parametros;
    p->Close();
    p->ParamByName(QStringLiteral("codigo_empresa")).SetValue(empresaLista);
    p->Open();
    // No field in the dialog can correct a missing parameter row, so no control is given the
    // focus.
    if (p->IsEmpty())
        recusa(credito::MsgParametrosTitulo, nullptr);

    // 6. The values.
    const credito::TRegrasRecebimento regras = credito::RegrasRecebimentoDe(p);
    const credito::TTituloRecebimento t = credito::TituloRecebimentoDe(s);
    // The calculation takes the title as valued at the identification date, the company's rules
    // and the date of the credit itself. It returns the gross, the net and the two additions and
    // two discounts used below.
    const credito::TValoresRecebimento v =
        credito::ValoresRecebimentoTitulo(t, regras, c->FieldByName("DATA")->AsDateTime());

    // 7. Never before the credit came in.
    if (c->FieldByName("DATA")->AsDateTime().DateOnly() > identificacao)
        recusa(credito::MsgDataIdentificacao, cxDateEdit1);

    // 8. The row.
    for (const char *coluna : {"SEQUENCIAL_TITULO_RECEBER", "CLIENTE", "FAVORECIDO", "CODIGO_ESPECIE", "NUMERO_TITULO",
                               "DATA_VENCIMENTO", "VALOR_ABERTO", "VALOR", "DATA_DIA", "VALOR_ABERTO_DIA", "DATA_BASE",
                               "CODIGO_INDICE", "VALOR_COTACAO"})
        D->FieldByName(QString::fromLatin1(coluna))->SetValue(Nulo(s->FieldByName(QString::fromLatin1(coluna))));
    // VALOR was already copied by the loop. The title's amount is stored under this name too
    // because the grid's dataset has a separate field for it.
    D->FieldByName("VALOR_TITULO")->SetValue(Nulo(s->FieldByName("VALOR")));
    D->FieldByName("CODIGO_INDICE_TITULO")->SetValue(Nulo(s->FieldByName("CODIGO_INDICE")));
    // TC_VALOR and VALOR_COTACAO start from the same rate, and both are written with the receipt.
    D->FieldByName("TC_VALOR")->SetValue(Nulo(s->FieldByName("VALOR_COTACAO")));
    // The customer's code is read separately because Q_Titulo_Selecionado brings it only joined to
    // the name, as in "15 - Name". BaixaTitulo later uses the code for the first identified
    // customer.
    TQuery cli(QStringLiteral("Q_ClienteTitulo"), QStringLiteral("Data_Base"));
    cli.SQL().SetText(Programa + QStringLiteral(" SELECT CODIGO_CLIENTE, CODIGO_CEDENTE FROM KORVA_FIN.TITULO_RECEBER"
                                                " WHERE SEQUENCIAL_TITULO_RECEBER = CAST(:T AS NUMERIC)"));
    cli.ParamByName(QStringLiteral("T")).SetAsFloat(titulo);
    cli.Open();
    D->FieldByName("CODIGO_CLIENTE")->SetValue(Nulo(cli.FieldByName("CODIGO_CLIENTE")));
    // The receipt's key is fixed before the row is saved, so IncluiIdentificacaoTitulo can link
    // the credit to it without reading the row again.
    D->FieldByName("ID_RECEBIMENTO_TITULO")->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_recebimento_titulo")));
    D->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")->SetValue(Nulo(c->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    D->FieldByName("CODIGO_TIPO_BAIXA")->SetValue(Nulo(c->FieldByName("CODIGO_TIPO_BAIXA")));
    // The receipt is dated with the identification date, the same day for which the title was
    // valued.
    D->FieldByName("DATA")->SetAsDateTime(identificacao);
    D->FieldByName("VALOR_BRUTO")->SetAsCurrency(v.Bruto);
    D->FieldByName("VALOR_LIQUIDO")->SetAsCurrency(v.Liquido);
    D->FieldByName("ACRESCIMO1")->SetAsCurrency(v.Acrescimo1);
    D->FieldByName("ACRESCIMO2")->SetAsCurrency(v.Acrescimo2);
    D->FieldByName("DESCONTO1")->SetAsCurrency(v.Desconto1);
    D->FieldByName("DESCONTO2")->SetAsCurrency(v.Desconto2);
    // Pairs each account field of the line with the parameter that supplies it and the amount that
    // decides whether it is needed.
    const std::pair<const char *, std::pair<const char *, Currency>> contas[] = {
        {"CONTA_CA1", {"CONTA_ACRESCIMO1", v.Acrescimo1}},
        {"CONTA_CA2", {"CONTA_ACRESCIMO2", v.Acrescimo2}},
        {"CONTA_CD1", {"CONTA_DESCONTO1", v.Desconto1}},
        {"CONTA_CD2", {"CONTA_DESCONTO2", v.Desconto2}}};
    for (const auto &[visivel, parametro] : contas) {
        TField *f = D->FieldByName(QString::fromLatin1(visivel));
        // An account is filled in only where there is an amount to post. With Acrescimo1 at 12.50
        // and Acrescimo2 at zero, CONTA_CA1 gets the company's account and CONTA_CA2 is cleared.
        if (parametro.second != Currency())
            f->SetValue(Nulo(p->FieldByName(QString::fromLatin1(parametro.first))));
        else
            f->Clear();
    }
    // The receipt is in the currency of the credit's account, while CODIGO_INDICE_TITULO above
    // keeps the title's own. The two may differ.
    D->FieldByName("MOEDA_RECEBIMENTO")->SetValue(Nulo(c->FieldByName("CODIGO_INDICE")));
}

void TF_Identificacao_Credito_Detalhe::Q_TituloBeforePost(TDataSet *D)
{
    // Comes first, so a line with an invalid account is refused before its sums are computed or
    // the totals touched.
    credito::ValidaContasLinha(D, Lista()->DBLookupComboBox1->KeyValue(), Programa);
    // The two sums are derived again at each post from their parts, nulls counting as zero:
    // additions of 10.00 and 2.50 give 12.50. A value set in them elsewhere would be overwritten
    // here.
    D->FieldByName("ACRESCIMOS")->SetAsCurrency(Valor(D, "ACRESCIMO1") + Valor(D, "ACRESCIMO2"));
    D->FieldByName("DESCONTOS")->SetAsCurrency(Valor(D, "DESCONTO1") + Valor(D, "DESCONTO2"));
    // A saved line's net value is already in the totals.
    if (TotalUltrapassaCredito(D->State() == dsInsert ? Valor(D, "VALOR_LIQUIDO") : Currency())) {
        // The refused amount is taken out of the totals shown before the post is cancelled.
        AtualizaTotais(Currency());
        Abort();
    }
    // Applies only to a new line entered with details; on the other routes baixa_detalhes is 0.
    // Atualiza_Valor must run first, as New_ValorBruto is compared right after it.
    if (baixa_detalhes == 1) {
        TF_Identificacao_Credito_Titulo *editor = F_Identificacao_Credito_Titulo;
        editor->Atualiza_Valor();
        // An equal gross value passes. Starting from 100.00, the user may lower it or leave it,
        // but 100.01 is refused.
        if (editor->New_ValorBruto > editor->Old_ValorBruto) {
            MessageDlg(credito::MsgBrutoMaior, mtError, mbOK);
            Abort();
        }
    }
}

void TF_Identificacao_Credito_Detalhe::Q_TituloAfterPost(TDataSet *)
{
    HabilitaCabecalho();
    // The flag serves one line only. When the post does not happen, the guard in BaixaTitulo
    // resets it.
    baixa_detalhes = 0;
}

// Set as the editor's OnCommit by the direct route of BaixaTitulo, so the link is written as part
// of the editor's save. The argument is true for a removal, which has no link to add.
void TF_Identificacao_Credito_Detalhe::IncluiIdentificacaoTitulo(bool Exclusao)
{
    if (Exclusao)
        return;
    // The receipt's id is taken from the current row of Q_Titulo, so this must run before the
    // dataset is opened again. The link's own key comes from the sequence inside the statement.
    Executa(QStringLiteral("Q_IncluiIdentificacaoTitulo"),
            QStringLiteral("INSERT INTO /*PRG # 6359*/ KORVA_FIN.CREDITO_IDENTIFICADO (ID_CREDITO_IDENTIFICADO,"
                           " ID_CREDITO_INDEFINIDO, ID_RECEBIMENTO_TITULO) VALUES (KORVA_FIN.SQ_CREDITO_IDENTIFICADO.NEXTVAL,"
                           " CAST(:id_credito_indefinido AS NUMERIC), CAST(:id_recebimento_titulo AS NUMERIC))"),
            {{QStringLiteral("id_credito_indefinido"), Nulo(Credito()->FieldByName("ID_CREDITO_INDEFINIDO"))},
             {QStringLiteral("id_recebimento_titulo"), Nulo(Q_Titulo->FieldByName("ID_RECEBIMENTO_TITULO"))}});
    LinhaGravada(false);
}

// Stands in as the editor's OnCommit between direct settlements. If IncluiIdentificacaoTitulo
// stayed in place, a later save through the same editor would insert another link.
void TF_Identificacao_Credito_Detalhe::ConfirmacaoVazia(bool) {}

// ---------------------------------------------------------------- settlements

void TF_Identificacao_Credito_Detalhe::b_baixarClick(TObject *)
{
    // Direct settlement, without showing the details. The flag is cleared here too, so a value
    // left by an interrupted attempt with details does not choose the wrong messages or checks.
    baixa_detalhes = 0;
    const QString texto = edPesquisa->Text().trimmed();
    if (texto.isEmpty())
        return;
    auto foca = [this] {
        if (edPesquisa->CanFocus())
            edPesquisa->SetFocus();
    };
    const int criterio = ComboBox1->ItemIndex();
    // The network rule needs a customer on the credit to compare with, so a credit without one
    // skips this test.
    if (!Vazio(Nulo(Credito()->FieldByName("CODIGO_CLIENTE")))) {
        // List 2 is cleared and then given the one value being searched, as a number for the key
        // and as text otherwise, before ValidaClienteRede tests it.
        LimpaClausulaIn(2);
        AdicionaClausulaIn(2, criterio == ctChave ? QVariant(ChaveDigitada(texto)) : QVariant(texto));
        if (!ValidaClienteRede(criterio)) {
            MessageDlg(credito::MsgRedeBaixa, mtError, mbOK);
            foca();
            return;
        }
    }
    {
        TQuery q(QStringLiteral("Q_ClienteCedente"), QStringLiteral("Data_Base"));
        const QString coluna = criterio == ctChave   ? QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = CAST(:PESQUISA AS NUMERIC)")
                               : criterio == ctNumero ? QStringLiteral("T.NUMERO_TITULO = :PESQUISA")
                                                      : QStringLiteral("T.NUMERO_TITULO_BANCO = :PESQUISA");
        q.SQL().SetText(Programa + QStringLiteral(" SELECT T.CODIGO_CLIENTE, T.CODIGO_CEDENTE FROM KORVA_FIN.TITULO_RECEBER T"
                                                  " WHERE ") + coluna + QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER LIMIT 1"));
        q.ParamByName(QStringLiteral("PESQUISA")).SetValue(criterio == ctChave ? QVariant(ChaveDigitada(texto)) : QVariant(texto));
        q.Open();
        // When no title matches, zeros are passed for customer and assignor, and the missing title
        // is left for Q_TituloAfterInsert to report.
        const QVariant cliente = q.IsEmpty() ? QVariant(0) : Nulo(q.FieldByName("CODIGO_CLIENTE"));
        const QVariant cedente = q.IsEmpty() ? QVariant(0) : Nulo(q.FieldByName("CODIGO_CEDENTE"));
        // A refusal here ends the click before the header is saved or any transaction is opened.
        if (!ValidaRedeTitulo(cliente, cedente))
            return;
    }
    // The link written later needs a credit that is already stored. On this route the header is
    // saved after the network checks, so a title refused by them leaves the header still in edit.
    if (EmEdicaoOuInsercao())
        GravaCabecalho(false);
    if (SituacaoAprovacaoTitulo() != QLatin1String("A")) {
        MessageDlg(credito::MsgAprovacaoBaixa, mtError, mbOK);
        foca();
        return;
    }
    // If the settlement throws, the lines below are skipped, so the search text stays for another
    // try unless the refusal itself cleared it.
    BaixaTitulo(false);
    edPesquisa->Clear();
    foca();
}

void TF_Identificacao_Credito_Detalhe::b_baixardetalheClick(TObject *)
{
    // Makes Q_TituloAfterInsert use the texts of this route and Q_TituloBeforePost compare the
    // gross value. The refusals below set it back to 0 by hand, as they return before BaixaTitulo
    // and its guard.
    baixa_detalhes = 1;
    const QString texto = edPesquisa->Text().trimmed();
    auto foca = [this] {
        if (edPesquisa->CanFocus())
            edPesquisa->SetFocus();
    };
    // Here the header is saved before any check, so it stays saved even if the title is then
    // refused.
    if (EmEdicaoOuInsercao())
        GravaCabecalho(false);
    if (SituacaoAprovacaoTitulo() != QLatin1String("A")) {
        baixa_detalhes = 0;
        MessageDlg(credito::MsgAprovacaoDetalhes, mtError, mbOK);
        foca();
        return;
    }
    // Same network test as in b_baixarClick, but made after the approval check; a new rule for one
    // route has to be placed in the other as well.
    if (!Vazio(Nulo(Credito()->FieldByName("CODIGO_CLIENTE")))) {
        const int criterio = ComboBox1->ItemIndex();
        LimpaClausulaIn(2);
        AdicionaClausulaIn(2, criterio == ctChave ? QVariant(ChaveDigitada(texto)) : QVariant(texto));
        if (!ValidaClienteRede(criterio)) {
            baixa_detalhes = 0;
            MessageDlg(credito::MsgRedeDetalhes, mtError, mbOK);
            foca();
            return;
        }
    }
    BaixaTitulo(true);
    edPesquisa->Clear();
}

// Both routes meet here. One opens the editor for the user, the other fills and saves the line
// without opening it, and each ends with the same withdrawal instruction, re-read and commit. Any
// failure goes through the catch and reaches the caller.
void TF_Identificacao_Credito_Detalhe::BaixaTitulo(bool Detalhes)
{
    TF_Identificacao_Credito_Titulo *editor = F_Identificacao_Credito_Titulo;
    // Opens the titles again, then refreshes the totals and the identification date that depend on
    // them. The same steps serve after a success and, through DescartaPendentes, after a failure.
    auto rele = [this] {
        AbreTitulos();
        AtualizaTotais(Currency());
        AtualizaDataIdentificacao();
    };
    // Its destructor runs on every exit: normal end, early return or exception. The editor is
    // shared between calls, so a handler left on it would act on the next save.
    struct Restaura {
        TF_Identificacao_Credito_Detalhe *d;
        TF_Identificacao_Credito_Titulo *e;
        ~Restaura()
        {
            // The dialog's pointer is copied into the lambda. Capturing the guard itself would
            // leave a dangling reference, since the handler outlives this function and the guard
            // does not.
            e->OnCommit = [d = d](bool x) { d->ConfirmacaoVazia(x); };
            d->baixa_detalhes = 0;
        }
    } restaura{this, editor};
    // Read before the try, while the field still holds its former value, so the catch can put it
    // back.
    const QVariant primeiro = Nulo(Credito()->FieldByName("CLIENTE_PRIMEIRA_IDENTIFICACAO"));
    try {
        // Receipt, link, currency row, company change, withdrawal
        // instruction, first customer and identification date together.
        TUnitOfWork unit(Q_Titulo->Database());
        double titulo = 0;
        if (Detalhes) {
            credito::ValoresEditaveis(editor->Editor.get(), true);
            // The tag is 0 when the editor is opened through NovoRegistro and 1 on the direct
            // route, which calls the editor's save itself. It has to be set before either, as the
            // editor may hold the value from the last use.
            editor->SetTag(0);
            editor->NovoRegistro(Q_Titulo);
            // Closed without saving, or refused: nothing of it is kept.
            const QVariant id = Q_Titulo->Active() && Q_Titulo->State() == dsBrowse && !Q_Titulo->UpdatesPending()
                                    ? Nulo(Q_Titulo->FieldByName("ID_RECEBIMENTO_TITULO"))
                                    : QVariant();
            // Asks the database whether receipt and link are both there, in place of trusting how
            // the editor was closed. A null id, given when the row is still being edited or has
            // pending updates, matches nothing and counts as not saved.
            TQuery gravado(QStringLiteral("Q_LinhaGravada"), QStringLiteral("Data_Base"));
            gravado.SQL().SetText(Programa + QStringLiteral(
                " SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.RECEBIMENTO_TITULO R"
                " JOIN KORVA_FIN.CREDITO_IDENTIFICADO CI ON CI.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO"
                " WHERE R.ID_RECEBIMENTO_TITULO = CAST(:ID AS NUMERIC)"));
            gravado.ParamByName(QStringLiteral("ID")).SetValue(id);
            gravado.Open();
            if (gravado.IsEmpty()) {
                // The rollback comes before the discard, so that the titles are read again without
                // the writes made while the line was being prepared.
                unit.Rollback();
                DescartaPendentes(Q_Titulo, rele);
                return;
            }
            titulo = gravado.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
            InstrucaoRetirada(titulo);
            rele();
        } else {
            editor->SetTag(1);
            // This call triggers Q_TituloAfterInsert with its search and checks. A refusal there
            // throws, so the editor's save below is not reached.
            Q_Titulo->Insert();
            editor->MainTable = Q_Titulo;
            // Set just before the save it belongs to; the guard replaces it when the function
            // ends.
            editor->OnCommit = [this](bool x) { IncluiIdentificacaoTitulo(x); };
            editor->B_GravaClick(editor);
            // Taken from the line just saved, before the titles are opened again and the cursor
            // may stand on another row.
            titulo = Q_Titulo->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
            InstrucaoRetirada(titulo);
            rele();
            // Counted after the new reading, so one row means that this was the credit's first
            // title, and its customer becomes the first identified one. With two rows the customer
            // recorded earlier is kept.
            if (Q_Titulo->RecordCount() == 1)
                GravaClientePrimeiraIdentificacao(Q_Titulo->FieldByName("CODIGO_CLIENTE")->AsFloat());
        }
        unit.Commit();
    } catch (...) {
        // The unit of work was declared inside the try, so it has already gone out of scope
        // without a commit when this runs. The field is restored before the rows are discarded and
        // read again.
        RestauraPrimeiroCliente(primeiro);
        DescartaPendentes(Q_Titulo, rele);
        // Passed on so that the click handler stops too; Abort is among the exceptions that come
        // this way.
        throw;
    }
}

// ---------------------------------------------------------------- change and removal

void TF_Identificacao_Credito_Detalhe::b_modificaClick(TObject *)
{
    // The reopening is handed over as a function, along with the key's name. Of what the user
    // changes on a saved line, the update statement writes just the four accounts.
    ModificaLinha(Q_Titulo, F_Identificacao_Credito_Titulo, F_Identificacao_Credito_Titulo->Editor.get(),
                  "ID_RECEBIMENTO_TITULO", [this] { AbreTitulos(); });
}

// Leaves the removal of receipt and link to one database procedure, which receives both keys. It
// does not go through Q_Titulo, so the caller must open the dataset again to see the result.
void TF_Identificacao_Credito_Detalhe::excluirCreditoIdentificado(double id_recebimento_titulo,
                                                                  double id_credito_identificado)
{
    Executa(QStringLiteral("Q_ExcluiIdentificacao"),
            QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_IDENTIFICADO.EXCLUI_IDENTIFICACAO("
                           "CAST(:id_recebimento_titulo AS NUMERIC), CAST(:id_credito_identificado AS NUMERIC))"),
            {{QStringLiteral("id_recebimento_titulo"), id_recebimento_titulo},
             {QStringLiteral("id_credito_identificado"), id_credito_identificado}});
}

void TF_Identificacao_Credito_Detalhe::b_excluiClick(TObject *)
{
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja realmente excluir este registro?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Both keys and the first customer are copied out now, because the dataset is opened again
    // below and its current row changes.
    const double recebimento = Q_Titulo->FieldByName("ID_RECEBIMENTO_TITULO")->AsFloat();
    const double ligacao = Q_Titulo->FieldByName("ID_CREDITO_IDENTIFICADO")->AsFloat();
    const QVariant primeiro = Nulo(Credito()->FieldByName("CLIENTE_PRIMEIRA_IDENTIFICACAO"));
    try {
        // The receipt and its link, the identification date and the first
        // customer follow the removal in the same transaction.
        TUnitOfWork unit(Q_Titulo->Database());
        // The removal comes first and the new reading second: the totals, the date and the empty
        // test that follow all depend on the rows that are left.
        excluirCreditoIdentificado(recebimento, ligacao);
        AbreTitulos();
        HabilitaCabecalho();
        AtualizaTotais(Currency());
        AtualizaDataIdentificacao();
        // The first customer is cleared only when the last title is gone. If others remain, it is
        // kept even when the title removed was that customer's.
        if (Q_Titulo->IsEmpty())
            GravaClientePrimeiraIdentificacao(0);
        unit.Commit();
    } catch (...) {
        RestauraPrimeiroCliente(primeiro);
        // The new reading after a failure leaves out the identification date, which BaixaTitulo's
        // version refreshes too; the rows and totals shown go back to what is stored.
        DescartaPendentes(Q_Titulo, [this] {
            AbreTitulos();
            AtualizaTotais(Currency());
        });
        throw;
    }
}
