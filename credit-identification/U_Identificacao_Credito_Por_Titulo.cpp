/*
 * Prepares the settlement of a receivable title or a post-dated cheque with undefined bank
 * credits. The document is located by the chosen criterion, read into a one-row query that lives
 * in memory, and shown; the value details edit that same row. Credits move between the grid of
 * available ones and the grid of chosen ones through their ids in KORVA.CLAUSULA_IN, key 1 for the
 * chosen and key 2 for those being taken out, after which both queries are run again. FormCreate
 * must run before any credit is added, because it keeps the statement text that is restored later.
 */
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"

#include "credit-identification/ContasIdentificacao.h"
#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Cheque_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo_Detalhe.h"
#include "credit-identification/ValorRecebimentoTitulo.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <array>
#include <memory>

// Must point to the form before FormCreate builds the details, since the cheque detail's
// constructor takes its data source from it. The destructor resets it.
TF_Identificacao_Credito_Por_Titulo *F_Identificacao_Credito_Por_Titulo = nullptr;

namespace credito {
const QString MsgTituloNaoEncontrado = QStringLiteral("Título não encontrado.");
const QString MsgValorCreditoMaior =
    QStringLiteral("O valor digitado é maior que o valor em aberto do crédito, favor corrigir.");
const QString MsgValorCreditoZero = QStringLiteral("O valor digitado deve ser maior que zero.");
// An SQL comment, so the statement is valid while the marker stands and shows every available
// credit. Adding a credit puts the filter below in its place.
const QString MarcadorFiltro = QStringLiteral("/*FILTRO*/");
// Begins with AND and uses the alias ci, so it fits only where the marker stands, inside the inner
// WHERE. By SQL's rules for NOT IN, a null NUMERO under key 1 would hide every credit.
const QString FiltroEscolhidos = QStringLiteral(
    "AND ci.id_credito_indefinido NOT IN ( SELECT numero FROM korva.clausula_in WHERE chave = 1 )");
} // namespace credito

namespace {

using credito::Controle;
using credito::Nulo;

// The values are positions in the criterion combo, so these enumerators and the items given to
// ComboBox1 and ComboBox2 must keep the same order.
enum TCriterioTitulo { ctChave = 0, ctNumero = 1, ctCodigoBarras = 2 };
enum TCriterioCheque { ccChave = 0, ccNumero = 1, ccCodigoBarra = 2 };

const QString Programa = QStringLiteral("/*PRG # 6746*/");
// The leading comma asks for thousands separators and the zeros fix two decimals; 1234.5 gives
// 1.234,50 with Brazilian separators.
const QString FormatoValor = QStringLiteral(",0.00");

// What is still free in a credit: its value less the cheque movements and
// the identified receipts of its bank movement and less what was returned
// to its payer. Both credit grids show this and nothing else.
const QString ColunasCredito = QStringLiteral(R"SQL(CI.ID_CREDITO_INDEFINIDO, CI.SEQUENCIAL_MOVIMENTO_BANCARIO, CI.CODIGO_TIPO_BAIXA,
               CI.ORIGEM, CI.DATA_IDENTIFICACAO, M.DATA, M.DOCUMENTO, M.CODIGO_HISTORICO_BANCARIO AS CODIGO_HISTORICO,
               H.DESCRICAO AS DESCRICAO_HISTORICO, C.NOME AS NOME_CONTA, C.NUMERO_CONTA, A.CODIGO_AGENCIA,
               A.NOME AS NOME_AGENCIA, B.CODIGO_BANCO, B.NOME AS NOME_BANCO, TB.DESCRICAO AS DESCRICAO_TIPO_BAIXA,
               ROUND(CI.VALOR, 2) AS VALOR1,
               ROUND(CI.VALOR
                 - COALESCE((SELECT SUM(MC.VALOR_LIQUIDO) FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE MC
                              WHERE MC.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO), 0)
                 - COALESCE((SELECT SUM(R.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_TITULO R
                              WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO
                                AND EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO L
                                             WHERE L.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO)), 0)
                 - COALESCE((SELECT SUM(MD.VALOR) FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO D
                               JOIN KORVA_FIN.MOVIMENTO_BANCARIO MD
                                 ON MD.SEQUENCIAL_MOVIMENTO_BANCARIO = D.SEQUENCIAL_MOVIMENTO_BANCARIO
                              WHERE D.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO), 0), 2) AS VALOR)SQL");

// Only credits still to be identified, never reversed, in accounts of
// companies this login may see.
const QString OrigemCredito = QStringLiteral(R"SQL(          FROM KORVA_FIN.CREDITO_INDEFINIDO CI
          JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO
          JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
          LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
          LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
          LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO_BANCARIO
          LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = CI.CODIGO_TIPO_BAIXA
         WHERE CI.DATA_IDENTIFICACAO IS NULL AND CI.USUARIO_ESTORNO IS NULL
           AND C.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS))SQL");

// Builds the statement of the available credits. An account parameter of 0 lifts the account
// condition, while the -1 that Edit1Exit stores for an unknown number is compared as a key. The
// wrapping SELECT lets the sort use the names given inside.
QString InstrucaoCreditoIndefinido()
{
    // A credit of 1000.00 with 200.00 in cheque movements, 300.00 in identified receipts and
    // 100.00 returned shows VALOR1 as 1000.00 and VALOR as 400.00.
    return Programa + QStringLiteral(" SELECT X.* FROM (SELECT ") + ColunasCredito + QLatin1Char('\n') + OrigemCredito +
           QStringLiteral(R"SQL(
           AND (CAST(:sequencial_conta_corrente AS NUMERIC) = 0
                OR M.SEQUENCIAL_CONTA_CORRENTE = CAST(:sequencial_conta_corrente AS NUMERIC))
           AND M.DATA BETWEEN CAST(:data_inicial AS TIMESTAMP) AND CAST(:data_final AS TIMESTAMP)
           /*FILTRO*/
       ) X
 ORDER BY X.DATA, X.ID_CREDITO_INDEFINIDO)SQL");
}

// The chosen grid may be sorted by these columns only.
const QStringList OrdensCredito{QStringLiteral("ORIGEM"), QStringLiteral("ID_CREDITO_INDEFINIDO"),
                                QStringLiteral("DOCUMENTO"), QStringLiteral("DATA"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("VALOR_ABERTO")};

// Builds the statement of the chosen credits, those whose ids are under key 1. Ordem is joined
// into the text and cannot be a parameter, so it must be one of the names in OrdensCredito. The
// credit's id follows it as a second sort key, which keeps rows with equal values in a fixed
// order.
QString InstrucaoCredito(const QString &Ordem)
{
    // The free amount is selected twice: VALOR_ABERTO can be lowered by the user, while VALOR
    // stays as the ceiling that qryCreditoBeforePost compares it with. The total and the count are
    // window functions, so they repeat on each row and do not follow amounts changed in the grid.
    return Programa + QStringLiteral(R"SQL( SELECT Y.ID_CREDITO_INDEFINIDO, Y.ORIGEM, Y.SEQUENCIAL_MOVIMENTO_BANCARIO,
       Y.CODIGO_TIPO_BAIXA, Y.DATA, Y.DOCUMENTO, Y.DESCRICAO_HISTORICO AS DESCRICAO, Y.VALOR1 AS VALOR_CREDITO,
       Y.VALOR, Y.VALOR AS VALOR_ABERTO, SUM(Y.VALOR) OVER () AS TOTAL_VALOR_ABERTO, COUNT(*) OVER () AS QTDE_REG
  FROM (SELECT )SQL") + ColunasCredito + QLatin1Char('\n') + OrigemCredito +
           QStringLiteral(R"SQL(
           AND CI.ID_CREDITO_INDEFINIDO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)) Y
 ORDER BY )SQL") + Ordem + QStringLiteral(", ID_CREDITO_INDEFINIDO");
}

// The title as the form works on it: open, approved, of a company the
// login may see, valued at the reference date. Accounts start empty.
const QString InstrucaoTitulo = QStringLiteral(R"SQL(/*PRG # 6746*/ SELECT T.SEQUENCIAL_TITULO_RECEBER, T.ABATIMENTO, T.DESCONTO,
       T.DATA_DESCONTO, T.VALOR, E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       CAST(NULL AS VARCHAR(20)) AS CONTA_CA1, CAST(NULL AS VARCHAR(20)) AS CONTA_CA2,
       CAST(NULL AS VARCHAR(20)) AS CONTA_CD1, CAST(NULL AS VARCHAR(20)) AS CONTA_CD2,
       CAST(NULL AS NUMERIC) AS CONTA_ACRESCIMO1, CAST(NULL AS NUMERIC) AS CONTA_ACRESCIMO2,
       CAST(NULL AS NUMERIC) AS CONTA_DESCONTO1, CAST(NULL AS NUMERIC) AS CONTA_DESCONTO2,
       CAST(0 AS NUMERIC(15,2)) AS ACRESCIMO1, CAST(0 AS NUMERIC(15,2)) AS ACRESCIMO2,
       CAST(0 AS NUMERIC(15,2)) AS DESCONTO1, CAST(0 AS NUMERIC(15,2)) AS DESCONTO2,
       CAST(0 AS NUMERIC(15,2)) AS DESCONTOS, CAST(0 AS NUMERIC(15,2)) AS ACRESCIMOS,
       RPAD(' ', 50) AS DESCRICAO_CONTA_CA1, RPAD(' ', 50) AS DESCRICAO_CONTA_CA2,
       RPAD(' ', 50) AS DESCRICAO_CONTA_CD1, RPAD(' ', 50) AS DESCRICAO_CONTA_CD2,
       CAST(:data_base AS TIMESTAMP) AS DATA_BASE, DATE_TRUNC('day', LOCALTIMESTAMP(0)) AS DATA_DIA,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(T.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP)) AS VALOR_MULTA,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(T.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP)) AS VALOR_MORA,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP))
         AS VALOR_ATUALIZADO,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP)) AS VALOR_ABERTO,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, DATE_TRUNC('day', LOCALTIMESTAMP(0)))
         AS VALOR_BRUTO,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, CAST(:data_base AS TIMESTAMP))
         AS VALOR_LIQUIDO,
       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, DATE_TRUNC('day', LOCALTIMESTAMP(0)))
         AS VALOR_ABERTO_DIA,
       COALESCE(DATE_TRUNC('day', CAST(:data_base AS TIMESTAMP))::date
                - DATE_TRUNC('day', T.DATA_VENCIMENTO_ORIGINAL)::date, 0) AS DIAS_ATRASO
  FROM KORVA_FIN.TITULO_RECEBER T
  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
 WHERE T.SEQUENCIAL_TITULO_RECEBER = CAST(:sequencial_titulo_receber AS NUMERIC)
   AND T.DATA_BAIXA IS NULL AND COALESCE(T.SITUACAO_APROVACAO, 'A') = 'A'
   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS))SQL");

// Gives the cheque the same amount and account columns as the title's row, so that the value
// details can work on either. Gross, net and open value all start as what is open at the reference
// date. VALOR_MORA is the updated value less the open value: 530.00 against 500.00 gives 30.00. A
// cheque already settled returns no row.
const QString InstrucaoCheque = QStringLiteral(R"SQL(/*PRG # 6746*/ SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_BANCO,
       CAST(:data_base AS TIMESTAMP) AS DATA, DATE_TRUNC('day', LOCALTIMESTAMP(0)) AS DATA_DIA, C.VENCIMENTO,
       C.CODIGO_AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.VENCIMENTO AS DATA_VENCIMENTO, C.DATA_BAIXA,
       C.CODIGO_CLIENTE, C.CODIGO_EMPRESA, C.VALOR, C.VALOR_BAIXADO, C.CODIGO_TIPO_BAIXA,
       CAST(NULL AS VARCHAR(10)) AS CODIGO_ESPECIE, C.CODIGO_EMPENHO,
       CAST(0 AS NUMERIC(15,2)) AS ACRESCIMO1, CAST(0 AS NUMERIC(15,2)) AS ACRESCIMO2,
       CAST(0 AS NUMERIC(15,2)) AS DESCONTO1, CAST(0 AS NUMERIC(15,2)) AS DESCONTO2,
       CAST(0 AS NUMERIC(15,2)) AS ACRESCIMOS, CAST(0 AS NUMERIC(15,2)) AS DESCONTOS,
       CAST(NULL AS VARCHAR(20)) AS CONTA_CA1, CAST(NULL AS VARCHAR(20)) AS CONTA_CA2,
       CAST(NULL AS VARCHAR(20)) AS CONTA_CD1, CAST(NULL AS VARCHAR(20)) AS CONTA_CD2,
       CAST(NULL AS NUMERIC) AS CONTA_ACRESCIMO1, CAST(NULL AS NUMERIC) AS CONTA_ACRESCIMO2,
       CAST(NULL AS NUMERIC) AS CONTA_DESCONTO1, CAST(NULL AS NUMERIC) AS CONTA_DESCONTO2,
       RPAD(' ', 50) AS DESCRICAO_CONTA_CA1, RPAD(' ', 50) AS DESCRICAO_CONTA_CA2,
       RPAD(' ', 50) AS DESCRICAO_CONTA_CD1, RPAD(' ', 50) AS DESCRICAO_CONTA_CD2,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:data_base AS TIMESTAMP)) AS VALOR_ABERTO,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:data_base AS TIMESTAMP)) AS VALOR_BRUTO,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:data_base AS TIMESTAMP)) AS VALOR_LIQUIDO,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, DATE_TRUNC('day', LOCALTIMESTAMP(0)))
         AS VALOR_ABERTO_DIA,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:data_base AS TIMESTAMP)) AS VALOR_ATUALIZADO,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:data_base AS TIMESTAMP))
         - KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:data_base AS TIMESTAMP)) AS VALOR_MORA
  FROM KORVA_FIN.CHEQUE_PRE C
 WHERE C.SEQUENCIAL_CHEQUE_PRE = CAST(:cheque AS NUMERIC) AND C.DATA_BAIXA IS NULL)SQL");

// The accounts are joined with LEFT JOIN so that a default that was never configured comes back as
// null and does not make the company's row vanish. No row at all means the company has no
// parameters, which Parametros() refuses.
const QString InstrucaoParametros = QStringLiteral(R"SQL(/*PRG # 6746*/ SELECT P.REC_ACRESCIMO1, P.REC_ACRESCIMO2,
       P.REC_DESCONTO1, P.REC_DESCONTO2, CA1.CONTA AS CONTA_ACRESCIMO1, CA2.CONTA AS CONTA_ACRESCIMO2,
       CD1.CONTA AS CONTA_DESCONTO1, CD2.CONTA AS CONTA_DESCONTO2,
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

// Reads an amount with null counted as zero, so sums and comparisons need no test of their own.
Currency Valor(TDataSet *D, const char *Campo)
{
    TField *f = D->FieldByName(QString::fromLatin1(Campo));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

QString Dinheiro(Currency v)
{
    return FormatCurr(FormatoValor, v);
}

// Shows a refusal and stops the step; the form stays as it was.
[[noreturn]] void Recusa(const QString &Texto, TWinControl *Foco = nullptr)
{
    // The message comes first, then the focus, and last Abort, which throws a silent exception.
    // Callers depend on this: the lines after a call to Recusa run only when the check has passed.
    MessageDlg(Texto, mtError, mbOK);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    Abort();
}

// A key or number typed where only a whole number makes sense.
double Numero(const QString &Texto, const QString &Oque, TWinControl *Foco)
{
    // Accepts zero and positive whole numbers after trimming; "12a" and "-5" are refused with the
    // text quoted in the message. The result is a double because keys are kept and bound as floats
    // in this form, which is exact for whole numbers up to 2 to the 53rd power.
    std::int64_t n = 0;
    if (!TryStrToInt(Texto.trimmed(), n) || n < 0)
        Recusa(QStringLiteral("\"%1\" não é um número de %2 válido.").arg(Texto.trimmed(), Oque), Foco);
    return double(n);
}

// For statements that return no rows; the query object lives only for the call.
void Executa(const QString &Nome, const QString &Sql)
{
    TQuery q(Nome, QStringLiteral("Data_Base"));
    q.SQL().SetText(Sql);
    q.ExecSQL();
}

// Returns an open query that the caller owns. It always stands on a row, because a company without
// parameters is refused before the return.
std::unique_ptr<TQuery> Parametros(const QVariant &Empresa)
{
    auto p = std::make_unique<TQuery>(QStringLiteral("Q_Parametros"), QStringLiteral("Data_Base"));
    p->SQL().SetText(InstrucaoParametros);
    p->ParamByName(QStringLiteral("codigo_empresa")).SetValue(Empresa);
    p->Open();
    if (p->IsEmpty())
        Recusa(credito::MsgParametrosTitulo);
    return p;
}

// A working row lives in memory only: its update object has no statements
// and is never applied.
TQuery *LinhaEmMemoria(const char *Nome, const QString &Sql, TUpdateSQL *&Upd, const char *NomeUpd)
{
    // Cached updates make a Post end in memory and not in the database. The caller owns both
    // objects, the query returned and the update object handed back through Upd, and has to delete
    // them.
    auto *q = new TQuery(QString::fromLatin1(Nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(Sql);
    Upd = new TUpdateSQL(QString::fromLatin1(NomeUpd));
    q->SetCachedUpdates(true);
    q->SetUpdateObject(Upd);
    return q;
}

} // namespace

// Order matters here: the queries and data sources come first because the grids are bound to them,
// and the two tab sheets exist before the functions that fill them.
TF_Identificacao_Credito_Por_Titulo::TF_Identificacao_Credito_Por_Titulo(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Por_Titulo"));
    SetCaption(QStringLiteral("Identificação de Crédito por Título / Cheque"));
    resize(1000, 640);
    CriaConsultas();

    SpeedButton3 = new TSpeedButton(this, ToolBar1);
    SpeedButton3->SetName(QStringLiteral("SpeedButton3"));
    SpeedButton3->SetWidth(80);
    SpeedButton3->SetCaption(QStringLiteral("&Grava"));
    SpeedButton3->SetHint(QStringLiteral("Grava os dados"));
    SpeedButton3->SetShowHint(true);
    SpeedButton3->SetFlat(true);
    SpeedButton3->OnClick = [this](TObject *s) { SpeedButton3Click(s); };
    ToolBar1->Arrange();

    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 40, 1000, 150);
    auto aba = [this](TTabSheet *&t, const char *nome, const char *titulo) {
        t = new TTabSheet(this, PageControl1);
        t->SetName(QString::fromLatin1(nome));
        t->SetCaption(QString::fromUtf8(titulo));
    };
    aba(TS_Titulo, "TS_Titulo", "Título");
    aba(TS_Cheque, "TS_Cheque", "Cheque");
    PageControl1->OnChange = [this](TObject *s) { PageControl1Change(s); };
    CriaAbaTitulo();
    CriaAbaCheque();
    CriaCreditos();

    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    // Closing the chosen credits also affects the next use: btnAdicionaClick finds the query
    // inactive and empties key 1 before it adds anything.
    OnClose = [this](TObject *, TCloseAction &) { qryCredito->Close(); };
}

// The details are created with the application as owner, so they would outlive this form. They are
// freed first, while the rows and data sources they are bound to still exist.
TF_Identificacao_Credito_Por_Titulo::~TF_Identificacao_Credito_Por_Titulo()
{
    // The value details live as long as this form and are bound to its rows.
    if (F_Identificacao_Credito_Por_Titulo_Detalhe) {
        TComponent::Free(F_Identificacao_Credito_Por_Titulo_Detalhe);
        F_Identificacao_Credito_Por_Titulo_Detalhe = nullptr;
    }
    if (F_Identificacao_Credito_Por_Cheque_Detalhe) {
        TComponent::Free(F_Identificacao_Credito_Por_Cheque_Detalhe);
        F_Identificacao_Credito_Por_Cheque_Detalhe = nullptr;
    }
    // Detached before the deletes, so that no data source is left pointing to a deleted query.
    for (TDataSource *d : {DS_Empresa, dsCreditoIndefinido, dsCredito, DS_Titulo, DS_Cheque})
        d->SetDataSet(nullptr);
    delete Q_Empresa;
    delete qryCreditoIndefinido;
    delete qryCredito;
    delete updCredito;
    delete Q_Titulo;
    delete Upd_Titulo_Aberto;
    delete Q_Cheque_Selecionado;
    delete Upd_Cheque_Aberto;
    delete DS_Empresa;
    delete DS_Titulo;
    delete DS_Cheque;
    delete dsCreditoIndefinido;
    delete dsCredito;
    if (F_Identificacao_Credito_Por_Titulo == this)
        F_Identificacao_Credito_Por_Titulo = nullptr;
}

// Creates the queries with their data sources and attaches the rules of each to its events, so the
// rules hold whoever opens, edits or posts the data. None of the queries is opened here.
void TF_Identificacao_Credito_Por_Titulo::CriaConsultas()
{
    Q_Empresa = new TQuery(QStringLiteral("Q_Empresa"), QStringLiteral("Data_Base"));
    Q_Empresa->SQL().SetText(Programa + QStringLiteral(
        " SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL AS RAZAO_SOCIAL"
        "  FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY RAZAO_SOCIAL"));
    DS_Empresa = new TDataSource(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    qryCreditoIndefinido = new TQuery(QStringLiteral("qryCreditoIndefinido"), QStringLiteral("Data_Base"));
    qryCreditoIndefinido->SQL().SetText(InstrucaoCreditoIndefinido());
    // The parameters are bound at each opening from the current account key and dates, so closing
    // and opening the query is enough to apply a changed filter. The time of day is dropped from
    // both dates.
    qryCreditoIndefinido->BeforeOpen = [this](TDataSet *) {
        qryCreditoIndefinido->ParamByName(QStringLiteral("sequencial_conta_corrente")).SetAsFloat(sequencial_conta_corrente);
        qryCreditoIndefinido->ParamByName(QStringLiteral("data_inicial")).SetAsDateTime(AdrockDateTimeEdit3->Date().DateOnly());
        qryCreditoIndefinido->ParamByName(QStringLiteral("data_final")).SetAsDateTime(AdrockDateTimeEdit4->Date().DateOnly());
    };
    qryCreditoIndefinido->AfterOpen = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    dsCreditoIndefinido = new TDataSource(QStringLiteral("dsCreditoIndefinido"));
    dsCreditoIndefinido->SetDataSet(qryCreditoIndefinido);

    qryCredito = new TQuery(QStringLiteral("qryCredito"), QStringLiteral("Data_Base"));
    // The first sort is by open amount; it stays until a column title is clicked.
    qryCredito->SQL().SetText(InstrucaoCredito(QStringLiteral("VALOR_ABERTO")));
    updCredito = new TUpdateSQL(QStringLiteral("updCredito"));
    // With cached updates and an update object without statements, a lowered amount stays in
    // memory and never changes the credit itself.
    qryCredito->SetCachedUpdates(true);
    qryCredito->SetUpdateObject(updCredito);
    qryCredito->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_ABERTO", "VALOR", "VALOR_CREDITO", "TOTAL_VALOR_ABERTO"})
            d->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral("##,###,##0.00");
        // Repeated after each opening for all the fields in the result. Only the amount to be used
        // from the credit can be edited.
        for (int i = 0; i < d->FieldCount(); ++i)
            d->Fields(i)->ReadOnly = d->Fields(i)->FieldName() != QLatin1String("VALOR_ABERTO");
    };
    qryCredito->BeforePost = [this](TDataSet *d) { qryCreditoBeforePost(d); };
    qryCredito->BeforeDelete = [this](TDataSet *d) { qryCreditoBeforeDelete(d); };
    // Credits enter this grid through the key list only, so an insert started from the grid is
    // stopped silently.
    qryCredito->BeforeInsert = [](TDataSet *) { Abort(); };
    // The total on screen is added up again after each posted amount, since the one in the
    // statement is fixed when the query opens.
    qryCredito->AfterPost = [this](TDataSet *) { AtualizaTotalCreditos(); };
    dsCredito = new TDataSource(QStringLiteral("dsCredito"));
    dsCredito->SetDataSet(qryCredito);

    Q_Titulo = LinhaEmMemoria("Q_Titulo", InstrucaoTitulo, Upd_Titulo_Aberto, "Upd_Titulo_Aberto");
    // Each Post of the title's row goes through this handler, whether it starts in this form or in
    // a value detail.
    Q_Titulo->BeforePost = [this](TDataSet *d) { Q_TituloBeforePost(d); };
    Q_Titulo->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2",
                              "ACRESCIMOS", "DESCONTOS", "VALOR_ABERTO_DIA"})
            d->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral("##,###,###,##0.00");
    };
    DS_Titulo = new TDataSource(QStringLiteral("DS_Titulo"));
    DS_Titulo->SetDataSet(Q_Titulo);
    Q_Cheque_Selecionado =
        LinhaEmMemoria("Q_Cheque_Selecionado", InstrucaoCheque, Upd_Cheque_Aberto, "Upd_Cheque_Aberto");
    Q_Cheque_Selecionado->BeforePost = [this](TDataSet *d) { Q_Cheque_SelecionadoBeforePost(d); };
    Q_Cheque_Selecionado->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMOS", "DESCONTOS", "ACRESCIMO1", "DESCONTO1",
                              "ACRESCIMO2", "DESCONTO2", "VALOR", "VALOR_ABERTO", "VALOR_ABERTO_DIA",
                              "VALOR_ATUALIZADO"})
            d->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral("##,###,###,##0.00");
    };
    DS_Cheque = new TDataSource(QStringLiteral("DS_Cheque"));
    DS_Cheque->SetDataSet(Q_Cheque_Selecionado);
}

namespace {
// The seven value labels of a tab, under their captions.
void RotulosValores(TForm *Form, TWinControl *Aba, const std::array<TLabel **, 7> &Rotulos,
                    const std::array<const char *, 7> &Nomes)
{
    // The captions, Rotulos and Nomes are matched by index, so all three must list the values in
    // the same order. Each created label is stored through the pointer to the form's member.
    // Column i starts at 8 + i * 130, which puts the open value, index 2, at 268.
    const char *titulos[] = {"Número", "Vencimento", "Valor Aberto", "Valor Bruto", "Acréscimo", "Desconto",
                             "Valor Líquido"};
    for (int i = 0; i < 7; ++i) {
        Controle<TLabel>(Form, Aba, (QByteArray(Nomes[i]) + "Titulo").constData(), 8 + i * 130, 56, 120, 16,
                         titulos[i]);
        *Rotulos[i] = Controle<TLabel>(Form, Aba, Nomes[i], 8 + i * 130, 74, 120, 16, "");
    }
}
} // namespace

void TF_Identificacao_Credito_Por_Titulo::CriaAbaTitulo()
{
    Controle<TLabel>(this, TS_Titulo, "LabelCriterio", 8, 4, 80, 16, "&Critério");
    ComboBox1 = Controle<TComboBox>(this, TS_Titulo, "ComboBox1", 8, 20, 150, 22);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Código Barras")});
    ComboBox1->SetItemIndex(ctChave);
    edPesquisa = Controle<TEdit>(this, TS_Titulo, "edPesquisa", 167, 20, 370, 22);
    b_titulos = Controle<TSpeedButton>(this, TS_Titulo, "b_titulos", 539, 20, 22, 22, "...");
    b_baixar = Controle<TButton>(this, TS_Titulo, "b_baixar", 570, 18, 90, 26, "&Baixar");
    b_baixardetalhe = Controle<TButton>(this, TS_Titulo, "b_baixardetalhe", 666, 18, 120, 26, "Baixar(&Detalhes)");
    RotulosValores(this, TS_Titulo,
                   {&lblTitulo, &lblVencimento, &lblValorAberto, &lblValorBruto, &lblAcrescimo, &lblDesconto,
                    &lblValorLiquido},
                   {"lblTitulo", "lblVencimento", "lblValorAberto", "lblValorBruto", "lblAcrescimo", "lblDesconto",
                    "lblValorLiquido"});
    // Both settle buttons follow the search text: they work only while something is typed.
    // FormCreate switches them off for the empty start.
    edPesquisa->OnChange = [this](TObject *) {
        const bool texto = !edPesquisa->Text().isEmpty();
        b_baixar->SetEnabled(texto);
        b_baixardetalhe->SetEnabled(texto);
    };
    // Leaving the edit is what starts the search. The F3 lookup below only fills in the text.
    edPesquisa->OnExit = [this](TObject *s) { edPesquisaExit(s); };
    edPesquisa->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F3) {
            k = 0;
            b_titulos->Click();
        }
    };
    b_titulos->OnClick = [this](TObject *s) { b_titulosClick(s); };
    b_baixar->OnClick = [this](TObject *s) { b_baixarClick(s); };
    b_baixardetalhe->OnClick = [this](TObject *s) { b_baixardetalheClick(s); };
}

// The search edit and the bank box start at the same left position, so they must not be shown
// together. The bank, branch and account boxes stay hidden until the cheque number criterion is
// chosen, and ComboBox2Change then moves the search edit.
void TF_Identificacao_Credito_Por_Titulo::CriaAbaCheque()
{
    Controle<TLabel>(this, TS_Cheque, "LabelCriterioCh", 8, 4, 80, 16, "&Critério");
    ComboBox2 = Controle<TComboBox>(this, TS_Cheque, "ComboBox2", 8, 20, 150, 22);
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetItems({QStringLiteral("Chave"), QStringLiteral("Numero Cheque"), QStringLiteral("Código Barra")});
    ComboBox2->SetItemIndex(ccChave);
    LabelBanco = Controle<TLabel>(this, TS_Cheque, "LabelBanco", 167, 4, 60, 16, "Bco");
    edBanco = Controle<TEdit>(this, TS_Cheque, "edBanco", 167, 20, 60, 22);
    LabelAgencia = Controle<TLabel>(this, TS_Cheque, "LabelAgencia", 232, 4, 60, 16, "Ag.");
    edAgencia = Controle<TEdit>(this, TS_Cheque, "edAgencia", 232, 20, 80, 22);
    LabelConta = Controle<TLabel>(this, TS_Cheque, "LabelConta", 318, 4, 60, 16, "Conta");
    edConta = Controle<TEdit>(this, TS_Cheque, "edConta", 318, 20, 140, 22);
    ePesqCheque = Controle<TEdit>(this, TS_Cheque, "ePesqCheque", 167, 20, 370, 22);
    b_Cheque = Controle<TSpeedButton>(this, TS_Cheque, "b_Cheque", 539, 20, 22, 22, "...");
    b_baixarCh = Controle<TButton>(this, TS_Cheque, "b_baixarCh", 570, 18, 90, 26, "&Baixar");
    b_baixardetalheCh = Controle<TButton>(this, TS_Cheque, "b_baixardetalheCh", 666, 18, 120, 26, "Baixar(&Detalhes)");
    RotulosValores(this, TS_Cheque,
                   {&lblNumeroCheque, &lblVencimentoCh, &lblVrAbertoCh, &lblVrBrutoCh, &lblVrAcrescimoCh,
                    &lblVrDescontoCh, &lblVrLiquidoCh},
                   {"lblNumeroCheque", "lblVencimentoCh", "lblVrAbertoCh", "lblVrBrutoCh", "lblVrAcrescimoCh",
                    "lblVrDescontoCh", "lblVrLiquidoCh"});
    for (TControl *c : std::initializer_list<TControl *>{LabelBanco, edBanco, LabelAgencia, edAgencia, LabelConta, edConta})
        c->SetVisible(false);
    // Nothing has been typed yet, and the OnChange handler below takes over from here.
    b_baixarCh->SetEnabled(false);
    b_baixardetalheCh->SetEnabled(false);
    ComboBox2->OnChange = [this](TObject *s) { ComboBox2Change(s); };
    ePesqCheque->OnChange = [this](TObject *) {
        const bool texto = !ePesqCheque->Text().isEmpty();
        b_baixarCh->SetEnabled(texto);
        b_baixardetalheCh->SetEnabled(texto);
    };
    ePesqCheque->OnExit = [this](TObject *s) { ePesqChequeExit(s); };
    ePesqCheque->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F3) {
            k = 0;
            b_Cheque->Click();
        }
    };
    // After the account the cheque number is what remains to be typed, so the focus is sent there
    // whatever control would have been next.
    edConta->OnExit = [this](TObject *) {
        if (ePesqCheque->CanFocus())
            ePesqCheque->SetFocus();
    };
    b_Cheque->OnClick = [this](TObject *s) { b_ChequeClick(s); };
    b_baixarCh->OnClick = [this](TObject *s) { b_baixarClick(s); };
    b_baixardetalheCh->OnClick = [this](TObject *s) { b_baixardetalheChClick(s); };
}

void TF_Identificacao_Credito_Por_Titulo::CriaCreditos()
{
    auto *grupo = Controle<TGroupBox>(this, this, "GroupBox1", 0, 190, 1000, 440, " Créditos ");
    Controle<TLabel>(this, grupo, "LabelEmpresa", 8, 16, 80, 16, "Empresa");
    DBLookupComboBox2 = Controle<TDBLookupComboBox>(this, grupo, "DBLookupComboBox2", 8, 32, 300, 22);
    DBLookupComboBox2->SetListSource(DS_Empresa);
    DBLookupComboBox2->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox2->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    Controle<TLabel>(this, grupo, "LabelConta1", 320, 16, 80, 16, "Conta");
    Edit1 = Controle<TEdit>(this, grupo, "Edit1", 320, 32, 90, 22);
    b_conta = Controle<TSpeedButton>(this, grupo, "b_conta", 412, 32, 22, 22, "...");
    Label21 = Controle<TLabel>(this, grupo, "Label21", 440, 36, 180, 16, "< Todas >");
    lblCodigoBanco = Controle<TLabel>(this, grupo, "lblCodigoBanco", 320, 58, 40, 16, "-");
    lblNomeBanco = Controle<TLabel>(this, grupo, "lblNomeBanco", 364, 58, 180, 16, "-");
    lblCodigoAgencia = Controle<TLabel>(this, grupo, "lblCodigoAgencia", 550, 58, 40, 16, "-");
    lblNomeAgencia = Controle<TLabel>(this, grupo, "lblNomeAgencia", 594, 58, 180, 16, "-");
    Controle<TLabel>(this, grupo, "LabelData", 630, 16, 80, 16, "Data");
    AdrockDateTimeEdit3 = Controle<TDateEdit>(this, grupo, "AdrockDateTimeEdit3", 630, 32, 100, 22);
    AdrockDateTimeEdit4 = Controle<TDateEdit>(this, grupo, "AdrockDateTimeEdit4", 740, 32, 100, 22);
    b_executa = Controle<TButton>(this, grupo, "b_executa", 850, 30, 80, 26, "Executar");
    b_executa->SetHint(QStringLiteral("Executa a consulta"));

    // The name of the field, the title over it and the width of a grid column.
    struct Coluna {
        const char *Campo, *Titulo;
        int Largura;
    };
    DBGrid1 = new TDBGrid(this, grupo);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(8, 84, 980, 150);
    DBGrid1->SetDataSource(dsCreditoIndefinido);
    DBGrid1->SetReadOnly(true);
    // Several credits can be marked and moved in one step; both grids allow it.
    DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect);
    const Coluna disponiveis[] = {{"ORIGEM", "Origem", 45},         {"ID_CREDITO_INDEFINIDO", "Chave", 60},
                                  {"DOCUMENTO", "Documento", 100}, {"DATA", "Data", 75},
                                  {"DESCRICAO_HISTORICO", "Histórico", 250}, {"VALOR", "Valor", 100}};
    for (const Coluna &c : disponiveis)
        DBGrid1->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titulo), c.Largura);
    btnAdiciona = Controle<TButton>(this, grupo, "btnAdiciona", 8, 240, 90, 26, "&Adicionar");
    btnRemove = Controle<TButton>(this, grupo, "btnRemove", 104, 240, 90, 26, "&Remover");
    DBGrid2 = new TDBGrid(this, grupo);
    DBGrid2->SetName(QStringLiteral("DBGrid2"));
    DBGrid2->SetBounds(8, 272, 980, 140);
    DBGrid2->SetDataSource(dsCredito);
    DBGrid2->SetOptions(DBGrid2->Options() | dgMultiSelect);
    const Coluna escolhidos[] = {{"ORIGEM", "Origem", 45},         {"ID_CREDITO_INDEFINIDO", "Chave", 60},
                                 {"DOCUMENTO", "Documento", 100}, {"DATA", "Data", 75},
                                 {"DESCRICAO", "Histórico", 250}, {"VALOR_ABERTO", "Valor", 100}};
    for (const Coluna &c : escolhidos) {
        TColumn *col = DBGrid2->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titulo), c.Largura);
        // Repeats in the grid the rule that AfterOpen sets on the fields: only the amount accepts
        // typing.
        col->ReadOnly = QLatin1String(c.Campo) != QLatin1String("VALOR_ABERTO");
    }
    Controle<TLabel>(this, grupo, "LabelTotalCreditos", 700, 416, 100, 16, "Total Créditos");
    lblTotalCreditos = Controle<TLabel>(this, grupo, "lblTotalCreditos", 810, 416, 120, 16, "0,00");

    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    Edit1->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F3) {
            k = 0;
            b_conta->Click();
        }
    };
    b_conta->OnClick = [this](TObject *s) { b_contaClick(s); };
    b_executa->OnClick = [this](TObject *s) { b_executaClick(s); };
    btnAdiciona->OnClick = [this](TObject *s) { btnAdicionaClick(s); };
    btnRemove->OnClick = [this](TObject *s) { btnRemoveClick(s); };
    // A double click acts like the button under the grid: it adds from the upper grid and removes
    // from the lower one.
    DBGrid1->OnDblClick = [this](TObject *s) { btnAdicionaClick(s); };
    DBGrid2->OnDblClick = [this](TObject *s) { btnRemoveClick(s); };
    DBGrid2->OnTitleClick = [this](TObject *, TColumn *c) { DBGrid2TitleClick(c); };
}

// ---------------------------------------------------------------- life

QVariant TF_Identificacao_Credito_Por_Titulo::EmpresaLista() const
{
    // The company selected in the list that opened this form, not the one in DBLookupComboBox2.
    // Parameters, cheque searches and account checks use this one, while the account filter of the
    // credits uses the combo. Null when there is no list.
    return F_Identificacao_Credito ? F_Identificacao_Credito->DBLookupComboBox1->KeyValue() : QVariant();
}

// Copies the list's filter into this form and runs it. The company must be set before Edit1Exit,
// which looks the account number up within that company.
void TF_Identificacao_Credito_Por_Titulo::Prepara(TF_Identificacao_Credito *Lista)
{
    Edit1->SetText(Lista->Edit2->Text());
    AdrockDateTimeEdit3->SetDate(Lista->AdrockDateTimeEdit1->Date());
    AdrockDateTimeEdit4->SetDate(Lista->AdrockDateTimeEdit2->Date());
    DBLookupComboBox2->SetKeyValue(Lista->DBLookupComboBox1->KeyValue());
    TQuery *credito = Lista->Q_Identificao_Credito;
    // The date of the credit selected in the list becomes the reference date, so a title or cheque
    // is valued as on the day the money came in. Without such a credit the reference date stays as
    // it was.
    if (credito->Active() && !credito->IsEmpty())
        SetData_Base(credito->FieldByName("DATA")->AsDateTime());
    Edit1Exit(Edit1);
    b_executa->Click();
}

// Runs once after construction. The details are created here and not in the constructor, because
// they look for this form through its global pointer.
void TF_Identificacao_Credito_Por_Titulo::FormCreate(TObject *Sender)
{
    TF_Single_Form::FormCreate(Sender);
    CreateForm<TF_Identificacao_Credito_Por_Titulo_Detalhe>(Application, F_Identificacao_Credito_Por_Titulo_Detalhe);
    CreateForm<TF_Identificacao_Credito_Por_Cheque_Detalhe>(Application, F_Identificacao_Credito_Por_Cheque_Detalhe);
    Q_Empresa->Open();
    // Taken before any credit is added, so the kept text still contains the marker;
    // TextoCreditosInicial puts it back.
    m_textoCreditoIndefinido = qryCreditoIndefinido->SQL().Text();
    b_baixar->SetEnabled(false);
    b_baixardetalhe->SetEnabled(false);
    // Grava is available only while there is at least one chosen credit.
    SpeedButton3->SetEnabled(qryCredito->Active() && !qryCredito->IsEmpty());
}

// Each showing starts on the title tab, searching by key.
void TF_Identificacao_Credito_Por_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    ComboBox1->SetItemIndex(ctChave);
    PageControl1->SetActivePage(TS_Titulo);
    // Zero means nothing has been located; the AtualizaDados methods then skip the reading.
    m_tituloAchado = 0;
    m_chequeAchado = 0;
}

// ---------------------------------------------------------------- account and credits

void TF_Identificacao_Credito_Por_Titulo::RotulosConta(const QString &Texto)
{
    // The dash goes to all five labels first, so no bank or branch of a former account stays
    // beside the new text.
    for (TLabel *l : {Label21, lblCodigoBanco, lblNomeBanco, lblCodigoAgencia, lblNomeAgencia})
        l->SetCaption(QStringLiteral("-"));
    Label21->SetCaption(Texto);
}

void TF_Identificacao_Credito_Por_Titulo::Edit1Exit(TObject *)
{
    // Translates the account number into the key the credit query filters by. Blank gives 0 for
    // all accounts, a known number gives its key, and an unknown one gives -1 and is refused. The
    // number is looked up within the company of DBLookupComboBox2.
    const QString texto = Edit1->Text().trimmed();
    if (texto.isEmpty()) {
        sequencial_conta_corrente = 0;
        RotulosConta(QStringLiteral("< Todas >"));
        return;
    }
    TQuery q(QStringLiteral("Q_Conta"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Programa + QStringLiteral(
        " SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME, B.CODIGO_BANCO, B.NOME AS NOME_BANCO,"
        " A.CODIGO_AGENCIA, A.NOME AS NOME_AGENCIA"
        "  FROM KORVA_FIN.CONTA_CORRENTE C"
        "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
        "  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"
        " WHERE C.NUMERO_CONTA = :conta AND C.CODIGO_EMPRESA = CAST(:empresa AS NUMERIC)"
        " ORDER BY C.SEQUENCIAL_CONTA_CORRENTE"));
    q.ParamByName(QStringLiteral("conta")).SetAsString(texto);
    q.ParamByName(QStringLiteral("empresa")).SetValue(DBLookupComboBox2->KeyValue());
    q.Open();
    if (q.IsEmpty()) {
        // Set before the refusal, which does not return. If the former key were kept, a later
        // opening would list the credits of an account that is no longer the one typed.
        sequencial_conta_corrente = -1;
        RotulosConta(QStringLiteral("-"));
        Recusa(credito::MsgContaInvalida, Edit1);
    }
    // The query is sorted by key, so when a number occurs more than once in the company the lowest
    // key is used.
    sequencial_conta_corrente = q.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    Label21->SetCaption(q.FieldByName("NOME")->AsString());
    lblCodigoBanco->SetCaption(q.FieldByName("CODIGO_BANCO")->AsString());
    lblNomeBanco->SetCaption(q.FieldByName("NOME_BANCO")->AsString());
    lblCodigoAgencia->SetCaption(q.FieldByName("CODIGO_AGENCIA")->AsString());
    lblNomeAgencia->SetCaption(q.FieldByName("NOME_AGENCIA")->AsString());
}

void TF_Identificacao_Credito_Por_Titulo::b_contaClick(TObject *)
{
    // The focus is put on the account edit before the lookup opens, so the user comes back to the
    // field being filled.
    if (Edit1->CanFocus())
        Edit1->SetFocus();
    const QVariant numero = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6746*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\""),
         QStringLiteral("  FROM KORVA_FIN.CONTA_CORRENTE C"),
         QStringLiteral("  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
         QStringLiteral(" WHERE C.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC) AND C.NOME LIKE :WordSearch")},
        1, true, {{QStringLiteral("EMPRESA"), DBLookupComboBox2->KeyValue()}});
    // A null result means nothing was chosen, and the account typed before stays in force.
    if (numero.isNull())
        return;
    Edit1->SetText(numero.toString());
    // Setting the text from code does not fire the edit's exit event, so the key and the labels
    // are updated by this call.
    Edit1Exit(Edit1);
}

void TF_Identificacao_Credito_Por_Titulo::b_executaClick(TObject *)
{
    // Looked up again because the company may have changed since the number was typed. When the
    // account is refused, the exception leaves the grid with its former rows.
    Edit1Exit(Edit1);
    qryCreditoIndefinido->Close();
    qryCreditoIndefinido->Open();
}

void TF_Identificacao_Credito_Por_Titulo::AbreCreditos()
{
    // Runs the chosen credits' query again to follow the key list. The rows are read anew, so
    // amounts lowered in the grid return to what is free in each credit.
    qryCredito->Close();
    qryCredito->Open();
    SpeedButton3->SetEnabled(!qryCredito->IsEmpty());
}

void TF_Identificacao_Credito_Por_Titulo::TextoCreditosInicial()
{
    // Puts back the text with the marker, which removes the exclusion of chosen credits. The query
    // is left closed, and the caller has to open it.
    qryCreditoIndefinido->Close();
    qryCreditoIndefinido->SQL().SetText(m_textoCreditoIndefinido);
}

// Moves the marked credits, or the current one when none is marked, into the chosen grid. The ids
// go to key 1 first, then the lower query is reopened to show them and the upper one to leave them
// out.
void TF_Identificacao_Credito_Por_Titulo::btnAdicionaClick(TObject *)
{
    if (!qryCreditoIndefinido->Active() || qryCreditoIndefinido->IsEmpty())
        return;
    // With nothing chosen, whatever is still under key 1 is left from earlier use and would show
    // up in the grid beside the new credits.
    if (!qryCredito->Active() || qryCredito->IsEmpty())
        LimpaClausulaIn(1);
    TBookmarkList &marcados = DBGrid1->SelectedRows();
    if (marcados.Count() == 0) {
        AdicionaClausulaIn(1, qryCreditoIndefinido->FieldByName("ID_CREDITO_INDEFINIDO")->AsFloat());
    } else {
        for (int i = 0; i < marcados.Count(); ++i) {
            // The id is read from the query's current row, so the query has to be moved to each
            // marked row before it is added.
            qryCreditoIndefinido->GotoBookmark(marcados.Items(i));
            AdicionaClausulaIn(1, qryCreditoIndefinido->FieldByName("ID_CREDITO_INDEFINIDO")->AsFloat());
        }
    }
    // The marks refer to the rows as they are loaded now, so they are dropped before the query is
    // reopened.
    marcados.Clear();
    AbreCreditos();
    // From here on the upper query excludes whatever is under key 1 each time it opens, until
    // TextoCreditosInicial restores the text.
    SubstituiSQL(qryCreditoIndefinido, credito::MarcadorFiltro, credito::FiltroEscolhidos);
    qryCreditoIndefinido->Close();
    qryCreditoIndefinido->Open();
    AtualizaTotalCreditos();
}

void TF_Identificacao_Credito_Por_Titulo::RemoveEscolhidos()
{
    // Takes the ids under key 2 out of key 1 in one statement. With 10, 11 and 12 chosen and 11
    // under key 2, key 1 keeps 10 and 12. The ids under key 2 stay there until btnRemoveClick
    // clears them at the next removal.
    Executa(QStringLiteral("Q_RemoveEscolhidos"),
            Programa + QStringLiteral(" DELETE FROM KORVA.CLAUSULA_IN WHERE NUMERO IN"
                                      " (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) AND CHAVE = 1"));
}

void TF_Identificacao_Credito_Por_Titulo::btnRemoveClick(TObject *)
{
    // Without this test the reads below would ask for a field of a closed or empty query.
    if (!qryCredito->Active() || qryCredito->IsEmpty())
        return;
    // A lowered amount being typed goes with its row; nothing of it is kept.
    if (qryCredito->State() == dsEdit)
        qryCredito->Cancel();
    // Key 2 must hold only this removal's ids; one left from an earlier removal would take out a
    // credit that has since been chosen again.
    LimpaClausulaIn(2);
    TBookmarkList &marcados = DBGrid2->SelectedRows();
    if (marcados.Count() == 0) {
        AdicionaClausulaIn(2, qryCredito->FieldByName("ID_CREDITO_INDEFINIDO")->AsFloat());
    } else {
        for (int i = 0; i < marcados.Count(); ++i) {
            qryCredito->GotoBookmark(marcados.Items(i));
            AdicionaClausulaIn(2, qryCredito->FieldByName("ID_CREDITO_INDEFINIDO")->AsFloat());
        }
    }
    // Dropped before the reopening, as in btnAdicionaClick.
    marcados.Clear();
    RemoveEscolhidos();
    const bool disponivelVazio = !qryCreditoIndefinido->Active() || qryCreditoIndefinido->IsEmpty();
    if (disponivelVazio)
        TextoCreditosInicial();
    qryCreditoIndefinido->Close();
    qryCreditoIndefinido->Open();
    // Reopened only after the ids have left key 1, since that list decides which rows come back.
    AbreCreditos();
    AtualizaTotalCreditos();
}

void TF_Identificacao_Credito_Por_Titulo::DBGrid2TitleClick(TColumn *Column)
{
    // The column's name goes straight into the ORDER BY text, so any name outside the permitted
    // list is ignored. Before the first credit is chosen there is nothing to sort.
    if (!Column || !OrdensCredito.contains(Column->FieldName) || !qryCredito->Active())
        return;
    // Only the sort changes; the key list is untouched, so the same credits return in the new
    // order.
    qryCredito->Close();
    qryCredito->SQL().SetText(InstrucaoCredito(Column->FieldName));
    AbreCreditos();
    AtualizaTotalCreditos();
}

// Keeps the amount to use above zero and within what is free. With 400.00 free, 400.00 is accepted
// while 400.01 and 0.00 are refused; an emptied amount reads as zero and is refused as well. The
// refusal throws, so the row is not posted.
void TF_Identificacao_Credito_Por_Titulo::qryCreditoBeforePost(TDataSet *D)
{
    const Currency digitado = Valor(D, "VALOR_ABERTO");
    if (digitado > Valor(D, "VALOR"))
        Recusa(credito::MsgValorCreditoMaior);
    if (digitado <= Currency())
        Recusa(credito::MsgValorCreditoZero);
}

void TF_Identificacao_Credito_Por_Titulo::qryCreditoBeforeDelete(TDataSet *)
{
    // A row gone from the grid would still be in the key list and in the
    // count the confirmation relies on; "&Remover" takes credits out.
    Abort();
}

void TF_Identificacao_Credito_Por_Titulo::AtualizaTotalCreditos()
{
    // Adds up the amounts as they stand in the grid, including the lowered ones: 400.00 plus a
    // credit lowered from 250.00 to 100.00 shows 500.00. With the query closed the total is zero.
    Currency total;
    if (qryCredito->Active())
        for (int i = 0; i < qryCredito->RecordCount(); ++i) {
            // The scope selects row i for the reading below and ends with each turn of the loop.
            TDataSet::TRowScope linha(qryCredito, i);
            total += Valor(qryCredito, "VALOR_ABERTO");
        }
    lblTotalCreditos->SetCaption(Dinheiro(total));
}

// ---------------------------------------------------------------- title

void TF_Identificacao_Credito_Por_Titulo::edPesquisaExit(TObject *)
{
    // An empty edit can be left freely. Otherwise the title is located and then read; a refusal in
    // either step throws, so the focus moves on to the credits only after both succeed.
    if (edPesquisa->Text().isEmpty())
        return;
    LocalizaTitulo();
    AtualizaDadosTitulo();
    if (DBLookupComboBox2->CanFocus())
        DBLookupComboBox2->SetFocus();
}

void TF_Identificacao_Credito_Por_Titulo::LocalizaTitulo()
{
    // Finds the title's key by the chosen criterion and stores it in m_tituloAchado; it reads no
    // amounts. On a refusal the former key stays.
    const QString texto = edPesquisa->Text();
    QString criterio;
    QVariant valor;
    switch (ComboBox1->ItemIndex()) {
    case ctChave:
        criterio = QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = CAST(:PESQUISA AS NUMERIC)");
        // Only the key is forced to be a number. Title numbers and bank numbers are compared as
        // text, so leading zeros count.
        valor = Numero(texto, QStringLiteral("chave"), edPesquisa);
        break;
    case ctNumero:
        criterio = QStringLiteral("T.NUMERO_TITULO = :PESQUISA");
        valor = texto.trimmed();
        break;
    // The remaining criterion, the bar code, searches the bank's number of the title.
    default:
        criterio = QStringLiteral("T.NUMERO_TITULO_BANCO = :PESQUISA");
        valor = texto.trimmed();
        break;
    }
    // Only open titles of a company this login may see are offered; the
    // approval is then checked on the title found.
    TQuery q(QStringLiteral("Q_LocalizaTitulo"), QStringLiteral("Data_Base"));
    q.SQL().SetLines({Programa + QStringLiteral(" SELECT T.SEQUENCIAL_TITULO_RECEBER,"
                                                " COALESCE(T.SITUACAO_APROVACAO, 'A') AS SITUACAO"),
                      QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T"),
                      QStringLiteral(" WHERE T.DATA_BAIXA IS NULL"),
                      QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS)"),
                      QStringLiteral("   AND ") + criterio,
                      QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER LIMIT 1")});
    // The criterion's text comes from the fixed choices above, while what the user typed is only
    // ever bound as a parameter.
    q.ParamByName(QStringLiteral("PESQUISA")).SetValue(valor);
    q.Open();
    // The focus returns to the edit only when searching by key; with the other criteria it is left
    // where it is.
    if (q.IsEmpty())
        Recusa(credito::MsgTituloNaoEncontrado, ComboBox1->ItemIndex() == ctChave ? edPesquisa : nullptr);
    // The flag tells which button started the search, so the refusal can speak of the detail or of
    // the plain settlement.
    if (q.FieldByName("SITUACAO")->AsString() != QLatin1String("A"))
        Recusa(m_baixaDetalhes ? credito::MsgAprovacaoDetalhes : credito::MsgAprovacaoBaixa, edPesquisa);
    // The query is sorted by key and limited to one row, so if several open titles share the
    // number, the one with the lowest key is taken.
    m_tituloAchado = q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
}

void TF_Identificacao_Credito_Por_Titulo::AtualizaDadosTitulo()
{
    // The row is read only for a key other than the last one read. Searching the same title twice
    // therefore keeps the amounts already entered for it in the detail.
    if (m_tituloAchado != 0 && m_tituloAchado != m_tituloLido) {
        TQuery *t = Q_Titulo;
        t->Close();
        t->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(m_tituloAchado);
        t->ParamByName(QStringLiteral("data_base")).SetAsDateTime(Data_Base().DateOnly());
        t->Open();
        // The row is read by a second query with its own conditions, so it can come back empty
        // even though the key was found a moment before.
        if (t->IsEmpty())
            Recusa(credito::MsgTituloNaoEncontrado, edPesquisa);
        const std::unique_ptr<TQuery> p = Parametros(EmpresaLista());
        // The same receipt the credit's own titles tab proposes for this
        // title at this date.
        const credito::TValoresRecebimento v = credito::ValoresRecebimentoTitulo(
            credito::TituloRecebimentoDe(t), credito::RegrasRecebimentoDe(p.get()), Data_Base().DateOnly());

        // The amounts go into the working row with the company's default
        // accounts on those that are not zero, so a confirmation made
        // without the detail never writes an amount without its account.
        t->Edit();
        // Each entry ties an amount of the row to its account column, to the parameter with the
        // default account, and to the value worked out above.
        const struct {
            const char *Valor, *Numero, *Padrao;
            Currency Quantia;
        } linhas[] = {{"ACRESCIMO1", "CONTA_CA1", "CONTA_ACRESCIMO1", v.Acrescimo1},
                      {"ACRESCIMO2", "CONTA_CA2", "CONTA_ACRESCIMO2", v.Acrescimo2},
                      {"DESCONTO1", "CONTA_CD1", "CONTA_DESCONTO1", v.Desconto1},
                      {"DESCONTO2", "CONTA_CD2", "CONTA_DESCONTO2", v.Desconto2}};
        for (const auto &l : linhas) {
            t->FieldByName(QString::fromLatin1(l.Valor))->SetAsCurrency(l.Quantia);
            TField *padrao = p->FieldByName(QString::fromLatin1(l.Padrao));
            // An increase of 12.50 gets the configured account, while a discount of 0.00 is
            // written without one. A default that is not configured leaves the account empty.
            if (l.Quantia != Currency() && !padrao->IsNull())
                t->FieldByName(QString::fromLatin1(l.Numero))->SetAsString(padrao->AsString());
        }
        t->FieldByName("VALOR_BRUTO")->SetAsCurrency(v.Bruto);
        t->FieldByName("VALOR_LIQUIDO")->SetAsCurrency(v.Liquido);
        // The post runs Q_TituloBeforePost, which can refuse the accounts. Cancel takes the row
        // out of edit mode, and since m_tituloLido has not been set yet, the next search reads the
        // title again.
        try {
            t->Post();
        } catch (...) {
            t->Cancel();
            throw;
        }

        // The form's fields are copied after the post, when the row has passed its checks.
        numero_titulo = t->FieldByName("NUMERO_TITULO")->AsString();
        vencimento = t->FieldByName("DATA_VENCIMENTO")->AsDateTime();
        valor = Valor(t, "VALOR");
        valor_aberto = Valor(t, "VALOR_ABERTO");
        datadia = t->FieldByName("DATA_DIA")->AsDateTime();
        // The date comes back from the row itself, so the form keeps the day the amounts were
        // worked out for, without a time.
        SetData_Base(t->FieldByName("DATA_BASE")->AsDateTime());
        valorabertodia = Valor(t, "VALOR_ABERTO_DIA");
        valor_bruto = v.Bruto;
        acrescimo1 = v.Acrescimo1;
        acrescimo2 = v.Acrescimo2;
        desconto1 = v.Desconto1;
        desconto2 = v.Desconto2;
        valor_liquido = v.Liquido;
        valor_liquido_titulo = v.Liquido;
        // An account that is null in the row becomes 0 in the form's fields, which stands for no
        // account.
        auto chave = [t](const char *c) {
            TField *f = t->FieldByName(QString::fromLatin1(c));
            return f->IsNull() ? 0.0 : f->AsFloat();
        };
        conta_acrescimo1 = chave("CONTA_ACRESCIMO1");
        conta_acrescimo2 = chave("CONTA_ACRESCIMO2");
        conta_desconto1 = chave("CONTA_DESCONTO1");
        conta_desconto2 = chave("CONTA_DESCONTO2");
        codigo_especie = t->FieldByName("CODIGO_ESPECIE")->AsString();
        // Set last, so a title whose reading failed at any step does not count as read.
        m_tituloLido = m_tituloAchado;
    }
    MostraTitulo();
}

void TF_Identificacao_Credito_Por_Titulo::MostraTitulo()
{
    // Fills the labels from the form's fields, not from the row. The open value shown is the one
    // of today, while gross and net were worked out for the reference date. The two increases, and
    // likewise the two discounts, appear as one sum, and an unset due date shows as blank.
    lblTitulo->SetCaption(numero_titulo);
    lblVencimento->SetCaption(vencimento == TDateTime() ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencimento));
    lblValorAberto->SetCaption(Dinheiro(valorabertodia));
    lblValorBruto->SetCaption(Dinheiro(valor_bruto));
    lblAcrescimo->SetCaption(Dinheiro(acrescimo1 + acrescimo2));
    lblDesconto->SetCaption(Dinheiro(desconto1 + desconto2));
    lblValorLiquido->SetCaption(Dinheiro(valor_liquido));
}

void TF_Identificacao_Credito_Por_Titulo::Q_TituloBeforePost(TDataSet *D)
{
    // The accounts are checked first. The totals are then derived at each post, so whoever changes
    // an increase or a discount need not update them: 12.50 and 3.00 give 15.50 in ACRESCIMOS.
    credito::ValidaContasLinha(D, EmpresaLista(), Programa);
    D->FieldByName("ACRESCIMOS")->SetAsCurrency(Valor(D, "ACRESCIMO1") + Valor(D, "ACRESCIMO2"));
    D->FieldByName("DESCONTOS")->SetAsCurrency(Valor(D, "DESCONTO1") + Valor(D, "DESCONTO2"));
}

void TF_Identificacao_Credito_Por_Titulo::Q_Cheque_SelecionadoBeforePost(TDataSet *D)
{
    credito::ValidaContasLinha(D, EmpresaLista(), Programa);
}

void TF_Identificacao_Credito_Por_Titulo::b_titulosClick(TObject *)
{
    // The edit receives the focus before the lookup opens. The picked text is only placed in it,
    // and the title is located when the user leaves the edit.
    if (edPesquisa->CanFocus())
        edPesquisa->SetFocus();
    // The number of the column to return follows the criterion: the key is column 1, the title
    // number 2 and the bank's number 3, so the text picked can be searched by the same criterion.
    const int coluna = ComboBox1->ItemIndex() == ctChave ? 1 : ComboBox1->ItemIndex() == ctNumero ? 2 : 3;
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6746*/ T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Número Título\","),
         QStringLiteral("       T.NUMERO_TITULO_BANCO \"Número Título Banco\", T.VALOR \"Valor\","),
         QStringLiteral("       T.VALOR_RECEBIDO \"Valor Recebido\", T.CODIGO_CLIENTE \"Cliente\","),
         QStringLiteral("       C.RAZAO_SOCIAL \"Razão Social\", T.DATA_EMISSAO \"Data Emissão\","),
         QStringLiteral("       T.DATA_VENCIMENTO \"Data Vencimento\", T.DATA_VENCIMENTO_ORIGINAL \"Vencimento Original\""),
         QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
         QStringLiteral(" WHERE T.DATA_BAIXA IS NULL AND T.VALOR <> 0"),
         QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS)"),
         QStringLiteral("   AND T.NUMERO_TITULO LIKE :WordSearch")},
        coluna, true);
    if (!v.isNull())
        edPesquisa->SetText(v.toString());
}

void TF_Identificacao_Credito_Por_Titulo::b_baixarClick(TObject *)
{
    ePesqChequeExit(ePesqCheque);
}

void TF_Identificacao_Credito_Por_Titulo::b_baixardetalheClick(TObject *)
{
    // Changes the wording of a refusal made by LocalizaTitulo during this click.
    m_baixaDetalhes = true;
    // Its destructor resets the flag on every way out, including the exception thrown by a
    // refusal; a plain assignment at the end would be skipped then.
    struct Volta {
        bool &b;
        ~Volta() { b = false; }
    } volta{m_baixaDetalhes};
    LocalizaTitulo();
    AtualizaDadosTitulo();
    // Reached only with a title found, approved and read. The detail edits the same row that
    // AtualizaDadosTitulo has filled.
    F_Identificacao_Credito_Por_Titulo_Detalhe->AlteraRegistro(Q_Titulo);
}

// ---------------------------------------------------------------- cheque

void TF_Identificacao_Credito_Por_Titulo::ComboBox2Change(TObject *)
{
    // The text belongs to the former criterion, and clearing it also switches the settle buttons
    // off through the edit's OnChange.
    ePesqCheque->Clear();
    const bool numero = ComboBox2->ItemIndex() == ccNumero;
    for (TControl *c : std::initializer_list<TControl *>{LabelBanco, edBanco, LabelAgencia, edAgencia, LabelConta, edConta})
        c->SetVisible(numero);
    // A cheque number alone does not identify a cheque, so bank, branch and account are asked for
    // with it and the search edit moves right to make room. For the other criteria it takes the
    // whole width back.
    if (numero) {
        edBanco->Clear();
        edAgencia->Clear();
        edConta->Clear();
        ePesqCheque->SetBounds(464, 20, 90, 22);
    } else {
        ePesqCheque->SetBounds(167, 20, 370, 22);
    }
}

void TF_Identificacao_Credito_Por_Titulo::PageControl1Change(TObject *)
{
    if (PageControl1->ActivePage() != TS_Cheque)
        return;
    // Setting the index from code does not fire OnChange, so the layout for the key criterion is
    // put in place by the lines that follow. Entering the tab always starts a new search.
    ComboBox2->SetItemIndex(ccChave);
    for (TControl *c : std::initializer_list<TControl *>{LabelBanco, edBanco, LabelAgencia, edAgencia, LabelConta, edConta})
        c->SetVisible(false);
    ePesqCheque->SetBounds(167, 20, 370, 22);
    ePesqCheque->Clear();
    if (ComboBox2->CanFocus())
        ComboBox2->SetFocus();
}

void TF_Identificacao_Credito_Por_Titulo::ePesqChequeExit(TObject *)
{
    // An empty edit can be left freely. Otherwise the steps are those of the title: locate, read,
    // and move to the credits, with a refusal in either of the first two stopping the rest.
    if (ePesqCheque->Text().isEmpty())
        return;
    LocalizaCheque();
    AtualizaDadosCheque();
    if (DBLookupComboBox2->CanFocus())
        DBLookupComboBox2->SetFocus();
}

void TF_Identificacao_Credito_Por_Titulo::LocalizaCheque()
{
    // Finds the cheque's key by the chosen criterion and stores it in m_chequeAchado. It searches
    // unsettled cheques of the company selected in the list.
    const QString texto = ePesqCheque->Text().trimmed();
    const int criterio = ComboBox2->ItemIndex();
    // The value that does not belong to the criterion stays 0, and a 0 bound below leaves its
    // condition out of the search.
    double chave = 0;
    double numero = 0;
    if (criterio == ccChave)
        chave = Numero(texto, QStringLiteral("chave"), ePesqCheque);
    else if (criterio == ccNumero)
        numero = Numero(texto, QStringLiteral("cheque"), ePesqCheque);
    // Cheque numbers are stored as text and compared as numbers, so a typed 123 finds " 000123 ".
    // The CASE lets only digits with blanks around them reach the cast; a stored "12A" becomes
    // null and simply does not match, where a bare cast would make the statement fail.
    QStringList sql{
        Programa + QStringLiteral(" SELECT C.SEQUENCIAL_CHEQUE_PRE CHAVE FROM KORVA_FIN.CHEQUE_PRE C"),
        QStringLiteral(" WHERE C.CODIGO_EMPRESA_LOCAL = CAST(:EMPRESA AS NUMERIC) AND C.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND (CAST(:SEQUENCIAL AS NUMERIC) = 0 OR C.SEQUENCIAL_CHEQUE_PRE = CAST(:SEQUENCIAL AS NUMERIC))"),
        QStringLiteral("   AND (CAST(:CHEQUE AS NUMERIC) = 0 OR CASE WHEN C.NUMERO_CHEQUE ~ '^ *[0-9]+ *$'"
                       " THEN CAST(TRIM(C.NUMERO_CHEQUE) AS NUMERIC) END = CAST(:CHEQUE AS NUMERIC))")};
    // The number criterion also requires bank, branch and account, since different accounts can
    // have cheques with the same number.
    if (criterio == ccNumero)
        sql << QStringLiteral("   AND C.CODIGO_AGENCIA = :AGENCIA AND CAST(C.CODIGO_BANCO AS VARCHAR) = :BANCO"
                              " AND C.NUMERO_CONTA = :CONTA");
    else if (criterio == ccCodigoBarra)
        sql << QStringLiteral("   AND C.CODIGO_BARRA = :CODIGO_BARRA");
    sql << QStringLiteral(" ORDER BY C.SEQUENCIAL_CHEQUE_PRE LIMIT 1");
    TQuery q(QStringLiteral("Q_LocalizaCheque"), QStringLiteral("Data_Base"));
    q.SQL().SetLines(sql);
    q.ParamByName(QStringLiteral("EMPRESA")).SetValue(EmpresaLista());
    q.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(chave);
    q.ParamByName(QStringLiteral("CHEQUE")).SetAsFloat(numero);
    // An empty box is bound as null, which matches no cheque.
    auto caixa = [](TEdit *e) { return e->Text().trimmed().isEmpty() ? QVariant() : QVariant(e->Text().trimmed()); };
    // These parameters exist only when the matching condition was added to the text, so the tests
    // here must mirror the ones that built it.
    if (criterio == ccNumero) {
        q.ParamByName(QStringLiteral("AGENCIA")).SetValue(caixa(edAgencia));
        q.ParamByName(QStringLiteral("BANCO")).SetValue(caixa(edBanco));
        q.ParamByName(QStringLiteral("CONTA")).SetValue(caixa(edConta));
    } else if (criterio == ccCodigoBarra) {
        q.ParamByName(QStringLiteral("CODIGO_BARRA")).SetValue(texto);
    }
    q.Open();
    if (q.IsEmpty()) {
        // Unlike the title's search, this one empties the text, which also disables the settle
        // buttons through OnChange.
        ePesqCheque->Clear();
        Recusa(credito::MsgChequeInexistente, ePesqCheque);
    }
    // Sorted by key and limited to one row: the lowest key wins when several cheques match.
    m_chequeAchado = q.FieldByName("CHAVE")->AsFloat();
}

void TF_Identificacao_Credito_Por_Titulo::AtualizaDadosCheque()
{
    // As with the title, only a key other than the last one read is loaded, which keeps amounts
    // entered in the detail for the same cheque.
    if (m_chequeAchado != 0 && m_chequeAchado != m_chequeLido) {
        TQuery *c = Q_Cheque_Selecionado;
        c->Close();
        c->ParamByName(QStringLiteral("cheque")).SetAsFloat(m_chequeAchado);
        c->ParamByName(QStringLiteral("data_base")).SetAsDateTime(Data_Base().DateOnly());
        c->Open();
        // Only a cheque that is still unsettled returns a row.
        if (c->IsEmpty())
            Recusa(credito::MsgChequeInexistente, ePesqCheque);
        // Called for its refusal alone: a company without parameters stops the step here. The
        // query it returns is released at once.
        Parametros(EmpresaLista());
        numero_titulo = c->FieldByName("NUMERO_CHEQUE")->AsString();
        vencimento = c->FieldByName("DATA_VENCIMENTO")->AsDateTime();
        valor = Valor(c, "VALOR");
        valor_aberto = Valor(c, "VALOR_ABERTO");
        datadia = c->FieldByName("DATA_DIA")->AsDateTime();
        SetData_Base(c->FieldByName("DATA")->AsDateTime());
        valorabertodia = Valor(c, "VALOR_ABERTO_DIA");
        // Gross and net both start as the open value at the reference date, because nothing is
        // proposed for a cheque.
        valor_bruto = Valor(c, "VALOR_BRUTO");
        valor_liquido = Valor(c, "VALOR_LIQUIDO");
        valor_liquido_cheque = valor_liquido;
        // Increases, discounts and their accounts start at zero and must be entered in the detail.
        // These fields are shared with the title tab, so values left by a title have to be wiped
        // here.
        acrescimo1 = acrescimo2 = desconto1 = desconto2 = Currency();
        conta_acrescimo1 = conta_acrescimo2 = conta_desconto1 = conta_desconto2 = 0;
        codigo_especie = c->FieldByName("CODIGO_ESPECIE")->AsString();
        // Set last, so a failed reading is tried again at the next search.
        m_chequeLido = m_chequeAchado;
    }
    MostraCheque();
}

void TF_Identificacao_Credito_Por_Titulo::MostraCheque()
{
    // Works like MostraTitulo on the labels of this tab; numero_titulo holds the cheque's number
    // at this point.
    lblNumeroCheque->SetCaption(numero_titulo);
    lblVencimentoCh->SetCaption(vencimento == TDateTime() ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencimento));
    lblVrAbertoCh->SetCaption(Dinheiro(valorabertodia));
    lblVrBrutoCh->SetCaption(Dinheiro(valor_bruto));
    lblVrAcrescimoCh->SetCaption(Dinheiro(acrescimo1 + acrescimo2));
    lblVrDescontoCh->SetCaption(Dinheiro(desconto1 + desconto2));
    lblVrLiquidoCh->SetCaption(Dinheiro(valor_liquido));
}

void TF_Identificacao_Credito_Por_Titulo::b_ChequeClick(TObject *)
{
    // The focus goes to the search edit first, so leaving it after a choice starts the search.
    if (ePesqCheque->CanFocus())
        ePesqCheque->SetFocus();
    // The lookup always returns the cheque's key, whatever the criterion. The open and updated
    // values in the list are those of the reference date.
    const QVariant chave = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6746*/ C.SEQUENCIAL_CHEQUE_PRE \"Chave\", C.NUMERO_CHEQUE \"Cheque\","),
         QStringLiteral("       C.CODIGO_BARRA \"Código Barra\", C.CODIGO_BANCO \"Banco\", C.CODIGO_AGENCIA \"Agência\","),
         QStringLiteral("       C.NUMERO_CONTA \"Conta\", C.VALOR \"Valor\", C.VENCIMENTO \"Data Vencimento\","),
         QStringLiteral("       CL.RAZAO_SOCIAL \"Cliente\","),
         QStringLiteral("       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:DATA AS TIMESTAMP))"
                        " \"Valor Aberto\","),
         QStringLiteral("       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:DATA AS TIMESTAMP))"
                        " \"Valor Atualizado\""),
         QStringLiteral("  FROM KORVA_FIN.CHEQUE_PRE C LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
         QStringLiteral(" WHERE C.DATA_BAIXA IS NULL AND C.CODIGO_EMPRESA_LOCAL = CAST(:EMPRESA AS NUMERIC)"),
         QStringLiteral("   AND C.NUMERO_CHEQUE LIKE :WordSearch")},
        1, true,
        {{QStringLiteral("DATA"), QVariant(Data_Base().DateOnly().ToDate())},
         {QStringLiteral("EMPRESA"), EmpresaLista()}});
    if (chave.isNull())
        return;
    TQuery q(QStringLiteral("Q_ChequeEscolhido"), QStringLiteral("Data_Base"));
    // Read again by key because the lookup gives back one column only, while a search by number
    // needs four values of the cheque.
    q.SQL().SetText(Programa + QStringLiteral(" SELECT NUMERO_CHEQUE, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA,"
                                              " CODIGO_BARRA FROM KORVA_FIN.CHEQUE_PRE"
                                              " WHERE SEQUENCIAL_CHEQUE_PRE = CAST(:CHAVE AS NUMERIC)"));
    q.ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
    q.Open();
    // Fills the boxes that belong to the current criterion, so the search that follows finds the
    // chosen cheque by that criterion.
    switch (ComboBox2->ItemIndex()) {
    case ccNumero:
        ePesqCheque->SetText(q.FieldByName("NUMERO_CHEQUE")->AsString());
        edBanco->SetText(q.FieldByName("CODIGO_BANCO")->AsString());
        edAgencia->SetText(q.FieldByName("CODIGO_AGENCIA")->AsString());
        edConta->SetText(q.FieldByName("NUMERO_CONTA")->AsString());
        break;
    case ccCodigoBarra:
        ePesqCheque->SetText(q.FieldByName("CODIGO_BARRA")->AsString());
        break;
    default:
        ePesqCheque->SetText(chave.toString());
        break;
    }
}

void TF_Identificacao_Credito_Por_Titulo::b_baixardetalheChClick(TObject *)
{
    // Both steps throw on a refusal, so the detail opens only on a cheque that was found and read.
    LocalizaCheque();
    AtualizaDadosCheque();
    F_Identificacao_Credito_Por_Cheque_Detalhe->AlteraRegistro(Q_Cheque_Selecionado);
}

// ---------------------------------------------------------------- clearing

void TF_Identificacao_Credito_Por_Titulo::LimpaCampos()
{
    // Brings the form back to its starting state. Only the active tab has its text and labels
    // emptied, while the credits, the key list and both working rows are reset whichever tab is
    // shown.
    if (PageControl1->ActivePage() == TS_Cheque) {
        ePesqCheque->Clear();
        if (ComboBox2->CanFocus())
            ComboBox2->SetFocus();
        for (TLabel *l : {lblNumeroCheque, lblVencimentoCh, lblVrAbertoCh, lblVrBrutoCh, lblVrAcrescimoCh,
                          lblVrDescontoCh, lblVrLiquidoCh})
            l->SetCaption(QString());
    } else {
        // Cleared before it gets the focus; an empty edit starts no search when the user leaves
        // it.
        edPesquisa->Clear();
        if (edPesquisa->CanFocus())
            edPesquisa->SetFocus();
        for (TLabel *l : {lblTitulo, lblVencimento, lblValorAberto, lblValorBruto, lblAcrescimo, lblDesconto,
                          lblValorLiquido})
            l->SetCaption(QString());
    }
    qryCredito->Close();
    SpeedButton3->SetEnabled(false);
    // The ids have to go before the credits are listed again, so that those chosen until now
    // become available.
    LimpaClausulaIn(1);
    TextoCreditosInicial();
    Q_Titulo->Close();
    Q_Cheque_Selecionado->Close();
    // Found and read keys are both zeroed. If the read key stayed, searching for the same title or
    // cheque again would skip the reading although its row has just been closed.
    m_tituloAchado = m_tituloLido = 0;
    m_chequeAchado = m_chequeLido = 0;
    // The chosen credits are closed by now, so this shows a total of zero.
    AtualizaTotalCreditos();
    // Comes last because it opens the available credits with the text restored above and the
    // filter now on the form.
    b_executa->Click();
}
