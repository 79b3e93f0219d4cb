// Part of unit U_Titulo_Pagar_Detalhe: what happened to the title's money,
// read-only. The payment history with its totals in the national and up to
// two foreign currencies, the compensation of a supplier advance, the advance
// titles that paid the title, cancelled electronic payments and settlements,
// the approval history, the settled amount without a modality record and the
// print of the history.

#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/RelatorioPagar.h"
#include "payables/core/ValoresTitulo.h"
#include "platform/db/DataSource.h"
#include "platform/report/PageReport.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <tuple>

using formularios::Controle;

namespace {

// Objects at namespace scope are built in the order they are defined here, so this one has to stay
// above TextoBaixa, which copies it into its own text while the program starts.
const QString Prg = QStringLiteral("/*PRG #4044*/");
const QString FormatoValor = QStringLiteral("##,###,##0.00");

// The international currencies of a title: the currency of its first and
// second payments in a currency other than the national one, in the order of
// their bank movements.
const QString MoedasInternacionais = QStringLiteral(
    "SELECT MAX(CASE WHEN MI.N = 1 THEN MI.MOEDA_PAGAMENTO END) AS MOEDA_INTERNACIONAL1,\n"
    "       MAX(CASE WHEN MI.N = 2 THEN MI.MOEDA_PAGAMENTO END) AS MOEDA_INTERNACIONAL2\n"
    "  FROM (SELECT P.MOEDA_PAGAMENTO, ROW_NUMBER() OVER (ORDER BY P.SEQUENCIAL_MOVIMENTO_BANCARIO, P.ID_PAGAMENTO_TITULO) AS N\n"
    "          FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
    "          JOIN KORVA.CONFIG_KORVA CI ON P.MOEDA_PAGAMENTO <> CI.MOEDA_NACIONAL\n"
    "         WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE) MI");

// The payment history: settlements, invoice settlements, invoice
// settlements awaiting approval, reversed settlements and their reversals.
// A reversed settlement keeps its payment row; it is listed once, as the
// reversed one, beside its reversal, so the pair comes to nothing.
const QString TextoBaixa = Prg + QStringLiteral(
    " SELECT X.ESTORNO, X.SITUACAO, X.DATA, X.CODIGO_TIPO_BAIXA, X.USUARIO, X.DATA_CRIACAO,\n"
    "       X.CODIGO_BANCO, X.CODIGO_AGENCIA, X.NUMERO_CONTA, COALESCE(X.NOTA_DEVOLUCAO, X.DOCUMENTO) AS DOCUMENTO,\n"
    "       X.ACRESCIMOS, X.DESCONTOS, X.VALOR_LIQUIDO, X.VALOR_BRUTO, X.DESCONTO_DIARIO, X.CONCILIADO,\n"
    "       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL\n"
    "            THEN ROUND((T.VALOR - ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR,\n"
    "                        CAST(:HOJE AS TIMESTAMP), T.CODIGO_INDICE), 2))\n"
    "                       * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, CAST(:HOJE AS TIMESTAMP)), 2)\n"
    "            ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) END AS VALOR_ABERTO,\n"
    "       SUM(CASE WHEN X.SITUACAO <> 'Aprovado' THEN 0 WHEN X.ESTORNO = 0 THEN X.VALOR_LIQUIDO\n"
    "                ELSE -X.VALOR_LIQUIDO END) OVER () AS VALOR_LIQUIDADO,\n"
    "       X.CIFRA, X.VALOR_COTACAO, X.OBSERVACAO\n"
    "  FROM (\n"
    "SELECT 0 AS ESTORNO, 'Aprovado' AS SITUACAO, PAGAMENTO_TITULO.DATA, PAGAMENTO_TITULO.CODIGO_TIPO_BAIXA,\n"
    "       PAGAMENTO_TITULO.USUARIO, PAGAMENTO_TITULO.DATA_CRIACAO,\n"
    "       COALESCE(CC.CODIGO_BANCO, 0) AS CODIGO_BANCO, COALESCE(CC.CODIGO_AGENCIA, '0') AS CODIGO_AGENCIA,\n"
    "       COALESCE(CC.NUMERO_CONTA, '0') AS NUMERO_CONTA,\n"
    "       COALESCE('(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO, '0') AS DOCUMENTO,\n"
    "       CAST(NULL AS VARCHAR) AS NOTA_DEVOLUCAO,\n"
    "       COALESCE(PAGAMENTO_TITULO.ACRESCIMO1, 0) + COALESCE(PAGAMENTO_TITULO.ACRESCIMO2, 0) AS ACRESCIMOS,\n"
    "       COALESCE(PAGAMENTO_TITULO.DESCONTO1, 0) + COALESCE(PAGAMENTO_TITULO.DESCONTO2, 0) AS DESCONTOS,\n"
    "       PAGAMENTO_TITULO.VALOR_LIQUIDO, PAGAMENTO_TITULO.VALOR_BRUTO, PAGAMENTO_TITULO.DESCONTO_DIARIO,\n"
    "       CASE WHEN MB.SITUACAO = 'C' THEN '*' END AS CONCILIADO,\n"
    "       I.CIFRA, PAGAMENTO_TITULO.VALOR_COTACAO, PAGAMENTO_TITULO.OBSERVACAO\n"
    "  FROM KORVA_FIN.PAGAMENTO_TITULO\n"
    "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB\n"
    "    ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = PAGAMENTO_TITULO.MOEDA_PAGAMENTO\n"
    " WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO EX\n"
    "                    WHERE EX.ID_PAGAMENTO_TITULO = PAGAMENTO_TITULO.ID_PAGAMENTO_TITULO) /*FILTRO*/\n"
    "UNION ALL\n"
    "SELECT 0, 'Aprovado', F.DATA, F.CODIGO_TIPO_BAIXA, F.USUARIO, F.DATA_CRIACAO, 0, NULL, '0',\n"
    "       '(' || COALESCE(E.CODIGO_ESPECIE, '') || ') ' || TF.NUMERO_TITULO,\n"
    "       CASE WHEN ND.SEQUENCIAL_NOTA_DEVOLUCAO IS NOT NULL THEN '(DEV-NF: ' || ND.NUMERO_NOTA || ')' END,\n"
    "       0, 0, F.VALOR_LIQUIDO, F.VALOR_BRUTO, 0, NULL,\n"
    "       CASE WHEN TF.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA1 THEN IE.CIFRA ELSE IN1.CIFRA END, 0, F.OBSERVACAO\n"
    "  FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR TF ON TF.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = TF.SEQUENCIAL_ESPECIE_TITULO\n"
    "  LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA ON NA.ID_PAGAMENTO_FATURA = F.ID_PAGAMENTO_FATURA\n"
    "  LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_DEVOLUCAO = NA.SEQUENCIAL_NOTA_DEVOLUCAO\n"
    "  LEFT JOIN KORVA.CONFIG_KORVA CF ON 1 = 1\n"
    "  LEFT JOIN KORVA_FIN.INDICE IE ON IE.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA1\n"
    "  LEFT JOIN KORVA_FIN.INDICE IN1 ON IN1.CODIGO_INDICE = CF.MOEDA_NACIONAL\n"
    " WHERE F.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    "UNION ALL\n"
    "SELECT 0, 'Aguardando Aprovação', W.DATA, NULL, W.USUARIO, W.DATA_CRIACAO, 0, NULL, '0',\n"
    "       '(' || COALESCE(E.CODIGO_ESPECIE, '') || ') ' || TW.NUMERO_TITULO, NULL,\n"
    "       0, 0, W.VALOR_LIQUIDO, W.VALOR_BRUTO, 0, NULL,\n"
    "       CASE WHEN TW.CODIGO_INDICE = CW.MOEDA_ESTRANGEIRA1 THEN IE.CIFRA ELSE IN1.CIFRA END, 0, NULL\n"
    "  FROM KORVA_GER.PAGAMENTO_FATURA_WF W\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR TW ON TW.SEQUENCIAL_TITULO_PAGAR = W.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = TW.SEQUENCIAL_ESPECIE_TITULO\n"
    "  LEFT JOIN KORVA.CONFIG_KORVA CW ON 1 = 1\n"
    "  LEFT JOIN KORVA_FIN.INDICE IE ON IE.CODIGO_INDICE = CW.MOEDA_ESTRANGEIRA1\n"
    "  LEFT JOIN KORVA_FIN.INDICE IN1 ON IN1.CODIGO_INDICE = CW.MOEDA_NACIONAL\n"
    " WHERE W.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND W.SITUACAO = 'P'\n"
    "UNION ALL\n"
    "SELECT R.ESTORNO, 'Aprovado',\n"
    "       CASE WHEN R.ESTORNO = 0 THEN COALESCE(MR.DATA, P.DATA) ELSE EP.DATA END,\n"
    "       P.CODIGO_TIPO_BAIXA,\n"
    "       CASE WHEN R.ESTORNO = 0 THEN COALESCE(MR.USUARIO, P.USUARIO) ELSE EP.USUARIO_CRIACAO END,\n"
    "       CASE WHEN R.ESTORNO = 0 THEN P.DATA_CRIACAO ELSE EP.DATA_CRIACAO END,\n"
    "       COALESCE(CR.CODIGO_BANCO, 0), COALESCE(CR.CODIGO_AGENCIA, '0'), COALESCE(CR.NUMERO_CONTA, '0'),\n"
    "       COALESCE('(' || MR.CODIGO_ESPECIE_MOVIMENTO || ') ' || MR.DOCUMENTO, '0'), NULL,\n"
    "       COALESCE(P.ACRESCIMO1, 0) + COALESCE(P.ACRESCIMO2, 0), COALESCE(P.DESCONTO1, 0) + COALESCE(P.DESCONTO2, 0),\n"
    "       ET.VALOR_LIQUIDO, ET.VALOR_BRUTO, P.DESCONTO_DIARIO,\n"
    "       CASE WHEN MR.SITUACAO = 'C' THEN '*' END, IR.CIFRA, P.VALOR_COTACAO, P.OBSERVACAO\n"
    "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO ET\n"
    "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = ET.ID_ESTORNO_PAGAMENTO\n"
    "  CROSS JOIN (SELECT 0 AS ESTORNO UNION ALL SELECT 1) R\n"
    "  LEFT JOIN KORVA_FIN.PAGAMENTO_TITULO P ON P.ID_PAGAMENTO_TITULO = ET.ID_PAGAMENTO_TITULO\n"
    "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MR ON MR.SEQUENCIAL_MOVIMENTO_BANCARIO =\n"
    "       CASE WHEN R.ESTORNO = 0 THEN EP.ID_MOVIMENTO_ESTORNADO ELSE EP.ID_MOVIMENTO_GERADO END\n"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CR ON CR.SEQUENCIAL_CONTA_CORRENTE = MR.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN KORVA_FIN.INDICE IR ON IR.CODIGO_INDICE = P.MOEDA_PAGAMENTO\n"
    " WHERE ET.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    "       ) X\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    "  LEFT JOIN KORVA.CONFIG_KORVA CFG ON 1 = 1\n"
    " ORDER BY X.DATA, X.DATA_CRIACAO");

// Creates a query on Data_Base and hands its ownership to dono; the caller gets a plain pointer
// that stays valid as long as dono keeps the entry. Growth of the vector moves the unique_ptr, not
// the query, so pointers returned earlier remain good.
TQuery *NovaConsulta(std::vector<std::unique_ptr<TQuery>> &dono, const char *nome, const QString &sql)
{
    auto q = std::make_unique<TQuery>(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(sql);
    TQuery *raw = q.get();
    dono.push_back(std::move(q));
    return raw;
}

// Sets the display format on the named columns that the open dataset has. FindField lets a missing
// column pass, which matters for Q_Baixa, whose statement can be replaced through sql_baixa and
// need not return the same columns.
void Formata(TDataSet *d, std::initializer_list<const char *> campos, const QString &formato)
{
    for (const char *c : campos)
        if (TField *f = d->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = formato;
}

// An amount for the totals block; empty for a null.
QString Montante(TField *f)
{
    return f && !f->IsNull() ? FormatCurr(FormatoValor, f->AsCurrency()) : QString();
}

// A rate shown with two places, rounded from its exact text.
QString Cotacao(TField *f)
{
    if (!f || f->IsNull())
        return QString();
    // Multiplying one by the rate's text rounds once, straight to two places: 5.125 becomes 5.13
    // and 5.12496 becomes 5.12. Halves go away from zero, so -5.125 becomes -5.13.
    return FormatCurr(QStringLiteral("#,##0.00"),
                      MultiplyCurrency(Currency::FromInt(1), f->AsString(), 2, RoundingMode::HalfAwayFromZero));
}

// Adds the symbol to whatever the caption already holds: "Liquidado" with "US$" becomes "Liquidado
// (US$) ". A second call adds a second symbol, so a caller that starts over must reset the caption
// first.
void Acrescenta(TLabel *l, const QString &cifra) { l->SetCaption(l->Caption() + QStringLiteral(" (") + cifra + QStringLiteral(") ")); }

// The four labels of a line have to change together: PosicionaLinhasTotais looks at the visibility
// of Rotulo alone to decide whether the line takes up space. The casts give the list one element
// type.
void MostraLinha(const TF_Titulo_Pagar_Detalhe::TLinhaTotais &l, bool visivel)
{
    for (TControl *c : {static_cast<TControl *>(l.Rotulo), static_cast<TControl *>(l.Nacional),
                        static_cast<TControl *>(l.Cotacao), static_cast<TControl *>(l.Estrangeira)})
        c->SetVisible(visivel);
}

// Height of one totals line and top of the first one. Line n, counted from zero, stands at 22 + 18
// * n, which matches the legend labels created at 22 and 40.
constexpr int AlturaLinha = 18;
constexpr int TopoLinhas = 22;

} // namespace

// ---------------------------------------------------------------- creation

void TF_Titulo_Pagar_Detalhe::CriaBaixas()
{
    // Only prepares: statement texts, handlers, grid columns and the totals labels. No query is
    // opened here; AbreBaixas and ReabreBaixa bind :CHAVE and open them later. The queries, grids,
    // panels and tab used below without being created must already exist.
    auto &dono = m_consultasValores;
    Q_Baixa->SQL().SetText(TextoBaixa);
    // "Today" of the history is the server's day.
    Q_Baixa->BeforeOpen = [](TDataSet *d) {
        // Bound on each opening, so the methods that reopen Q_Baixa set just :CHAVE. A statement
        // taken from sql_baixa passes through this handler too. DateOnly drops the time, so the
        // open amount is worked out for the day and not for the moment of opening.
        static_cast<TQuery *>(d)->ParamByName("HOJE").SetAsDateTime(DataHoraServidor().DateOnly());
    };
    Q_Baixa->AfterOpen = [this](TDataSet *d) { Q_BaixaAfterOpen(d); };

    // The joined subquery aggregates without GROUP BY, so it gives one row even for a title with
    // no foreign payment. The cross join therefore keeps the configuration row and leaves the two
    // currency columns null.
    Q_ConfigKorva = NovaConsulta(dono, "Q_ConfigKorva", Prg + QStringLiteral(
        " SELECT C.CONTA_MOEDA_INTERNACIONAL, M.MOEDA_INTERNACIONAL1, M.MOEDA_INTERNACIONAL2\n"
        "  FROM KORVA.CONFIG_KORVA C\n"
        "  CROSS JOIN (") + MoedasInternacionais + QStringLiteral(") M"));
    // Each payment is spread over five columns by its currency, with 0 where it does not match,
    // and the sums are taken over those. A payment without a currency counts as national. When
    // CONTA_MOEDA_INTERNACIONAL is null or 0, the total in the configured foreign currency is used
    // unless it is zero, and then the one in the international currency; otherwise the
    // international one is used directly. With national 1 and foreign 2, payments of 100 in 1 and
    // 40 in 2 give VALOR_LIQUIDADO_N 100 and VALOR_LIQUIDADO1_E 40.
    Q_Resumo = NovaConsulta(dono, "Q_Resumo", Prg + QStringLiteral(
        " SELECT SUM(R.N) AS VALOR_LIQUIDADO_N,\n"
        "       CASE WHEN COALESCE(MAX(C.CONTA_MOEDA_INTERNACIONAL), 0) = 0\n"
        "            THEN CASE WHEN COALESCE(SUM(R.E1), 0) <> 0 THEN SUM(R.E1) ELSE SUM(R.I1) END\n"
        "            ELSE SUM(R.I1) END AS VALOR_LIQUIDADO1_E,\n"
        "       CASE WHEN COALESCE(MAX(C.CONTA_MOEDA_INTERNACIONAL), 0) = 0\n"
        "            THEN CASE WHEN COALESCE(SUM(R.E2), 0) <> 0 THEN SUM(R.E2) ELSE SUM(R.I2) END\n"
        "            ELSE SUM(R.I2) END AS VALOR_LIQUIDADO2_E\n"
        "  FROM KORVA.CONFIG_KORVA C\n"
        "  CROSS JOIN (\n"
        "SELECT CASE WHEN X.MOEDA = CN.MOEDA_NACIONAL THEN X.VALOR ELSE 0 END AS N,\n"
        "       CASE WHEN X.MOEDA = CN.MOEDA_ESTRANGEIRA1 THEN X.VALOR ELSE 0 END AS E1,\n"
        "       CASE WHEN X.MOEDA = CN.MOEDA_ESTRANGEIRA2 THEN X.VALOR ELSE 0 END AS E2,\n"
        "       CASE WHEN X.MOEDA = CAST(:MOEDA_INTERNACIONAL1 AS NUMERIC) THEN X.VALOR ELSE 0 END AS I1,\n"
        "       CASE WHEN X.MOEDA = CAST(:MOEDA_INTERNACIONAL2 AS NUMERIC) THEN X.VALOR ELSE 0 END AS I2\n"
        "  FROM KORVA.CONFIG_KORVA CN\n"
        "  CROSS JOIN (SELECT COALESCE(P.MOEDA_PAGAMENTO, CP.MOEDA_NACIONAL) AS MOEDA, P.VALOR_LIQUIDO AS VALOR\n"
        "                FROM KORVA_FIN.PAGAMENTO_TITULO P CROSS JOIN KORVA.CONFIG_KORVA CP\n"
        "               WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        "              UNION ALL\n"
        "              SELECT CASE WHEN T.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA1 THEN T.CODIGO_INDICE ELSE CF.MOEDA_NACIONAL END,\n"
        "                     F.VALOR_LIQUIDO\n"
        "                FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
        "                JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
        "                CROSS JOIN KORVA.CONFIG_KORVA CF\n"
        "               WHERE F.SEQUENCIAL_TITULO_PAGAR = :CHAVE) X\n"
        "       ) R"));
    Q_Resumo->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"}, QStringLiteral(",0.00"));
    };

    // The compensation of an advance, six kinds of rows. Every kind but the
    // payments made with the advance needs an advance that is not rejected,
    // has a cost row with a commitment and no travel advance.
    const QString adiantamento = QStringLiteral(
        "T.ORIGEM = 'A' AND COALESCE(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR AV\n"
        "                     JOIN KORVA_VEN.ADIANTAMENTO_VIAGEM V ON V.ID_ADIANTAMENTO_VIAGEM = AV.ID_ADIANTAMENTO_VIAGEM\n"
        "                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n");
    // These fragments are spliced in after ":CHAVE AND ", so each branch that uses them must name
    // the title T. The first fragment opens without AND, while this one and the next bring their
    // own and must come after it.
    const QString empenho = QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CE\n"
        "                 JOIN KORVA_GER.EMPENHO EE ON EE.CODIGO_EMPENHO = CE.CODIGO_EMPENHO\n"
        "                WHERE CE.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n");
    // Weaker than the condition above: a cost row is enough, with or without a commitment. It
    // serves the branch that looks for the advance occurrence in HISTORICO_OCORRENCIA.
    const QString custo = QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CE WHERE CE.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n");
    // Each branch returns the advance's amount, a compensated part and a refunded part, and the
    // outer select subtracts both sums from the amount. An advance of 1000 that paid 300 and 200
    // gives T_COMPENSADO 500 and SALDO 500. UNION ALL is needed because two equal payments are two
    // facts, and UNION would count them once. The last branch adds a row of zeros, so an unused
    // advance without an entry note still shows its full balance. A refund counts as the
    // receivable's value less what is still open on it.
    Q_Total = NovaConsulta(dono, "Q_Total", Prg + QStringLiteral(
        " SELECT X.VALOR_ADIANTAMENTO, SUM(X.COMPENSADO) AS T_COMPENSADO, SUM(X.RESARCIDO) AS T_RESARCIDO,\n"
        "       X.VALOR_ADIANTAMENTO - (SUM(X.COMPENSADO) + SUM(X.RESARCIDO)) AS SALDO\n"
        "  FROM (\n"
        "SELECT AF.VALOR_ADIANTAMENTO, 0 AS COMPENSADO,\n"
        "       R.VALOR - COALESCE(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER, LOCALTIMESTAMP), 0)\n"
        "         AS RESARCIDO\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "  JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO R ON R.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND ") + adiantamento + empenho + QStringLiteral(
        "UNION ALL\n"
        "SELECT T.VALOR, COALESCE(V.VALOR_PAGO, 0), 0\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND ") + adiantamento + empenho + QStringLiteral(
        "UNION ALL\n"
        "SELECT T.VALOR, T.VALOR - COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
        "                                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), 0\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND ") + adiantamento + custo + QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.HISTORICO_OCORRENCIA H\n"
        "                 JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "                  AND PA.OCORRENCIA_ADIANTAMENTO = H.ID_OCORRENCIA_PAGAR\n"
        "                WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
        "UNION ALL\n"
        "SELECT T.VALOR, LEAST(COALESCE(N.VALOR_TOTAL, 0), T.VALOR), 0\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND ") + adiantamento + empenho + QStringLiteral(
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
        "UNION ALL\n"
        "SELECT T.VALOR, COALESCE(A.VALOR_PAGO, 0), 0\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO A ON A.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        "UNION ALL\n"
        "SELECT T.VALOR, 0, 0\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND ") + adiantamento + empenho + QStringLiteral(
        "   AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR AR\n"
        "                     JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO RR ON RR.ID_ADIANTAMENTO_FORNECEDOR = AR.ID_ADIANTAMENTO_FORNECEDOR\n"
        "                    WHERE AR.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
        "       ) X\n"
        " GROUP BY X.VALOR_ADIANTAMENTO\n"
        " ORDER BY X.VALOR_ADIANTAMENTO"));
    Q_Total->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"}, QStringLiteral("##,###,##0.00"));
    };
    // Seen from the advance: the titles this one paid, matched on SEQUENCIAL_TITULO_ADIANTAMENTO.
    // Q_TitulosAdiantamento reads the same table from the other side, giving the advances that
    // paid this title, so the two key columns must not be swapped.
    Q_TipoBaixa = NovaConsulta(dono, "Q_TipoBaixa", Prg + QStringLiteral(
        " SELECT A.*, T.NUMERO_TITULO, T.DATA_BAIXA, F.RAZAO_SOCIAL\n"
        "  FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO A\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        " WHERE A.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
        " ORDER BY A.DATA, A.ID_PAGAMENTO_TIT_COM_ADIANTAMENTO"));
    Q_TipoBaixa->AfterOpen = [](TDataSet *d) { Formata(d, {"VALOR_PAGO"}, QStringLiteral(",0.00")); };

    // The histories of the title.
    Q_TitulosAdiantamento->SQL().SetText(Prg + QStringLiteral(
        " SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL,\n"
        "       A.VALOR_PAGO, SUM(A.VALOR_PAGO) OVER () AS TOTAL_PAGO\n"
        "  FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO A\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        " WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        " ORDER BY T.SEQUENCIAL_TITULO_PAGAR"));
    // TOTAL_PAGO is a window sum and repeats on each row: advances that paid 100 and 50 show 150
    // on both. The second section of the format is the one used for negative amounts.
    Q_TitulosAdiantamento->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, QStringLiteral(",0.00;-,0.00"));
    };
    // The left joins keep a cancellation in the list even when its electronic payment or modality
    // row cannot be found. A RETORNO code other than the four translated ones comes out null. The
    // newest cancellation comes first, and the id settles ties within the same instant.
    Q_HistoricoCancelamentoPagFor->SQL().SetText(Prg + QStringLiteral(
        " SELECT H.SEQUENCIAL_PAGAMENTO, PE.NUMERO_PAGAMENTO, PE.DATA_PAGAMENTO, H.ID_TITULO_PAGAR_MODALIDADE,\n"
        "       M.MODALIDADE_PAGAMENTO,\n"
        "       CASE H.RETORNO WHEN 'E' THEN 'Enviado' WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado'\n"
        "                      WHEN 'F' THEN 'Finalizado' END AS RETORNO,\n"
        "       H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO, H.DATA_BAIXA\n"
        "  FROM KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H\n"
        "  LEFT JOIN KORVA_FIN.PAGAMENTO_ELETRONICO PE ON PE.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO\n"
        "  LEFT JOIN KORVA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        " ORDER BY H.DATA_CANCELAMENTO DESC, H.ID_HISTORICO_CANCELAMENTO_PAGFOR DESC"));
    // ID_DOCUMENTO is read together with TIPO, so that a document of another type with the same
    // number does not enter this title's history.
    Q_HistoricoCancelamento->SQL().SetText(Prg + QStringLiteral(
        " SELECT DATA_CRIACAO, DATA, USUARIO, VALOR FROM KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA\n"
        " WHERE TIPO = 'P' AND ID_DOCUMENTO = :CHAVE\n"
        " ORDER BY DATA_CRIACAO DESC, ID_HISTORICO_CANCELAMENTO DESC"));
    Q_HistoricoCancelamento->AfterOpen = [](TDataSet *d) { Formata(d, {"VALOR"}, QStringLiteral("##,###,##0.00")); };
    // The creation of the title has no approval row of its own, so it is made up with the constant
    // id 1, which puts it ahead of the approvals with higher ids. In the approvals, a null or
    // unlisted TIPO is shown as 'Pendente'.
    Q_HistoricoAprovacao->SQL().SetText(Prg + QStringLiteral(
        " SELECT 1 AS ID_TITULO_PAGAR_APROVACAO, 'Criação' AS TIPO, T.USUARIO_CRIACAO AS USUARIO, T.DATA_CRIACAO AS DATA\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        "UNION ALL\n"
        "SELECT A.ID_TITULO_PAGAR_APROVACAO,\n"
        "       CASE A.TIPO WHEN 'V' THEN 'Visto' WHEN 'A' THEN 'Aprovação' WHEN 'R' THEN 'Redirecionada'\n"
        "                   WHEN 'N' THEN 'Não Aprovado' ELSE 'Pendente' END,\n"
        "       A.USUARIO, A.DATA\n"
        "  FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        " ORDER BY 1, 4"));
    // Calls the handler of Q_Total directly, which puts its display formats back without running
    // the query again. AbreBaixas uses this handler in the same way.
    Q_HistoricoAprovacao->AfterOpen = [this](TDataSet *) {
        if (Q_Total->Active())
            Q_Total->AfterOpen(Q_Total);
    };

    // Replaces a grid's columns with the given list of field, heading and width. The old ones are
    // cleared first, so nothing is listed twice, and the grid is told of the change once, after
    // the last column. Headings hold accents and are read as UTF-8; field names are plain ASCII.
    auto colunas = [](TDBGrid *g, std::initializer_list<std::tuple<const char *, const char *, int>> lista) {
        g->Engine().ClearColumns();
        for (const auto &[campo, titulo, largura] : lista)
            g->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
        g->ColumnsChanged();
    };
    // CONCILIADO holds '*' when the bank movement is in situation 'C' and is null otherwise, so a
    // narrow column is enough.
    colunas(DBGrid1, {{"CONCILIADO", "Conc.", 36},      {"DATA", "Data", 82},
                      {"CODIGO_TIPO_BAIXA", "Tipo", 40}, {"CIFRA", "Moeda", 45},
                      {"VALOR_BRUTO", "Bruto", 85},      {"ACRESCIMOS", "Acréscimos", 80},
                      {"DESCONTOS", "Descontos", 80},     {"VALOR_LIQUIDO", "Líquido", 85},
                      {"VALOR_COTACAO", "Cotação", 70},   {"CODIGO_BANCO", "Banco", 45},
                      {"CODIGO_AGENCIA", "Agência", 55},  {"NUMERO_CONTA", "Conta", 70},
                      {"SITUACAO", "Situação", 120},      {"DOCUMENTO", "Documento", 130},
                      {"OBSERVACAO", "Observações", 150}, {"USUARIO", "Usuário", 90},
                      {"DATA_CRIACAO", "Data Criação", 120}});
    DBGrid1->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { DBGrid1DrawColumnCell(s, c); };
    colunas(DBGrid6, {{"NUMERO_PAGAMENTO", "Pagamento", 70},
                      {"DATA_PAGAMENTO", "Data Pagamento", 95},
                      {"ID_TITULO_PAGAR_MODALIDADE", "Modalidade", 75},
                      {"MODALIDADE_PAGAMENTO", "Tipo", 45},
                      {"RETORNO", "Retorno", 80},
                      {"USUARIO_CANCELAMENTO", "Usuário", 100},
                      {"DATA_CANCELAMENTO", "Cancelamento", 120},
                      {"DATA_BAIXA", "Baixa", 95}});
    colunas(DBGrid9, {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                      {"NUMERO_TITULO", "Título", 110},
                      {"VALOR", "Valor", 90},
                      {"DATA_BAIXA", "Baixa", 80},
                      {"CODIGO_FORNECEDOR", "Fornecedor", 70},
                      {"RAZAO_SOCIAL", "Razão Social", 220},
                      {"VALOR_PAGO", "Valor Pago", 90},
                      {"TOTAL_PAGO", "Total Pago", 90}});
    colunas(DBGrid10, {{"DATA_CRIACAO", "Cancelamento", 130}, {"USUARIO", "Usuário", 120}, {"DATA", "Baixa", 90},
                       {"VALOR", "Valor", 100}});
    colunas(DBGrid11, {{"TIPO", "Tipo", 110}, {"USUARIO", "Usuário", 140}, {"DATA", "Data", 140}});

    // The compensation of an advance: its totals and the titles it paid.
    auto *tipoBaixa = new TDataSource(QStringLiteral("DS_Q_TipoBaixa"));
    tipoBaixa->SetDataSet(Q_TipoBaixa);
    // The source is handed to m_fontes, which holds it beyond this method, because DBGrid12 goes
    // on using it.
    m_fontes.emplace_back(tipoBaixa);
    DBGrid12 = Controle<TDBGrid>(this, gbAdiantamento, "DBGrid12", 4, 16, 872, 180);
    DBGrid12->SetDataSource(tipoBaixa);
    DBGrid12->SetReadOnly(true);
    DBGrid12->SetAlign(alClient);
    colunas(DBGrid12, {{"NUMERO_TITULO", "Título", 110},
                       {"RAZAO_SOCIAL", "Fornecedor", 220},
                       {"DATA_BAIXA", "Baixa", 80},
                       {"VALOR_PAGO", "Valor Pago", 90}});
    // Makes a caption and, 82 to its right, the right-aligned label for the amount, and returns
    // the latter. A pair is 82 + 110 = 192 wide; the four pairs start 216 apart (4, 220, 436,
    // 652), which leaves 24 between them.
    auto rotuloTotal = [this](const char *nome, const char *texto, int left) {
        Controle<TLabel>(this, p_Total, "", left, 7, 80, 16, texto);
        auto *valor = Controle<TLabel>(this, p_Total, nome, left + 82, 7, 110, 16);
        valor->SetAlignment(taRightJustify);
        return valor;
    };
    LbValorAdiantamento = rotuloTotal("LbValorAdiantamento", "Adiantamento", 4);
    LbCompensado = rotuloTotal("LbCompensado", "Compensado", 220);
    LbResarcido = rotuloTotal("LbResarcido", "Ressarcido", 436);
    LbSaldo = rotuloTotal("LbSaldo", "Saldo", 652);

    // "Histórico Pagamento": the grid over the totals block.
    DBGrid1->SetBounds(4, 32, 880, 196);
    // The grid ends at 32 + 196 = 228, and the block starts 4 below it. A change to the grid's
    // bounds has to be carried over here. The four panels run side by side: 0 to 185, 185 to 594,
    // 602 to 680 and 680 to 880.
    const int topo = 232;
    pLegenda = Controle<TPanel>(this, TabSheet3, "pLegenda", 0, topo, 185, 130);
    pMoedaNacional = Controle<TPanel>(this, TabSheet3, "pMoedaNacional", 185, topo, 409, 130);
    pCotacao = Controle<TPanel>(this, TabSheet3, "pCotacao", 602, topo, 78, 130);
    pMoedaEstrangeira = Controle<TPanel>(this, TabSheet3, "pMoedaEstrangeira", 680, topo, 200, 130);
    Controle<TLabel>(this, pLegenda, "Label_Legenda", 8, 2, 120, 16, "Legenda");
    Controle<TLabel>(this, pLegenda, "Label_Liquidacao", 8, 22, 120, 16, "Liquidação");
    // The same red that DBGrid1DrawColumnCell gives to rows with ESTORNO 1; the legend must follow
    // if that colour changes.
    Controle<TLabel>(this, pLegenda, "Label_Estorno", 8, 40, 120, 16, "Estorno")->SetFontColor(clRed);
    lbMoedaNacional->SetParent(pMoedaNacional);
    lbMoedaNacional->SetBounds(8, 2, 300, 16);
    Controle<TLabel>(this, pCotacao, "Label_Cotacao", 4, 2, 70, 16, "Cotação");
    lbMoedaEstrangeira = Controle<TLabel>(this, pMoedaEstrangeira, "lbMoedaEstrangeira", 4, 2, 190, 16);
    // Builds one line of the totals block: a caption and an amount in the national panel, a rate
    // and a foreign amount in the other two. A label passed in is moved to the national panel and
    // reused, and then texto is not read, which is why it may be null there. The labels are all
    // put at top 0 and get their real place from PosicionaLinhasTotais.
    auto linha = [this](TLinhaTotais &l, TLabel *rotulo, const char *nome, const char *texto) {
        if (!rotulo)
            rotulo = Controle<TLabel>(this, pMoedaNacional, nome, 8, 0, 220, 16, texto);
        rotulo->SetParent(pMoedaNacional);
        rotulo->SetBounds(8, 0, 220, 16);
        l.Rotulo = rotulo;
        const QString base = QString::fromLatin1(nome);
        l.Nacional = Controle<TLabel>(this, pMoedaNacional, "", 250, 0, 150, 16);
        l.Nacional->SetName(base + QStringLiteral("_Nacional"));
        l.Cotacao = Controle<TLabel>(this, pCotacao, "", 4, 0, 70, 16);
        l.Cotacao->SetName(base + QStringLiteral("_Cotacao"));
        l.Estrangeira = Controle<TLabel>(this, pMoedaEstrangeira, "", 4, 0, 190, 16);
        l.Estrangeira->SetName(base + QStringLiteral("_Estrangeira"));
        for (TLabel *v : {l.Nacional, l.Cotacao, l.Estrangeira})
            v->SetAlignment(taRightJustify);
    };
    linha(LinhaOriginal, nullptr, "LbOriginal", "Original");
    linha(LinhaAtualizado, nullptr, "LbAtualizado", "Atualizado");
    linha(LinhaNacional, LbNacional, "LbNacional", nullptr);
    linha(LinhaEstrangeira1, LbEstrangeira1, "LbEstrangeira1", nullptr);
    linha(LinhaEstrangeira2, LbEstrangeira2, "LbEstrangeira2", nullptr);
    linha(LinhaEmAberto, nullptr, "LbEmAberto", "Em Aberto");
    // The caption was created inside the helper just above, so this pointer can be set no earlier.
    LbEmAberto = LinhaEmAberto.Rotulo;
    PosicionaLinhasTotais();

    b_imprimir->OnClick = [this](TObject *s) { b_imprimirClick(s); };
}

// -------------------------------------------------------------- opening

void TF_Titulo_Pagar_Detalhe::AbreBaixas()
{
    const QVariant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value();
    // Reopens a query for the current title. Closing first makes Open run the statement again with
    // the new key.
    auto abre = [&chave](TQuery *q) {
        q->Close();
        q->ParamByName("CHAVE").SetValue(chave);
        q->Open();
    };
    abre(Q_Total);
    abre(Q_ConfigKorva);
    Q_Resumo->Close();
    Q_Resumo->ParamByName("CHAVE").SetValue(chave);
    // Q_Resumo depends on the two currencies that Q_ConfigKorva has just found, so the
    // configuration has to be opened before this loop. They travel as text without a type because
    // the statement casts them to NUMERIC itself. A currency that was not found is passed as a
    // null string.
    for (const char *p : {"MOEDA_INTERNACIONAL1", "MOEDA_INTERNACIONAL2"}) {
        const QString nome = QString::fromLatin1(p);
        TField *f = Q_ConfigKorva->IsEmpty() ? nullptr : Q_ConfigKorva->FieldByName(nome);
        Q_Resumo->ParamByName(nome).SetAsUntypedText(f && !f->IsNull() ? f->AsString() : QString());
    }
    Q_Resumo->Open();
    abre(Q_TipoBaixa);
    // Runs the handler alone; the approval history itself is not opened by this line. Its effect
    // is on Q_Total, opened above, whose formats are applied again.
    Q_HistoricoAprovacao->AfterOpen(Q_HistoricoAprovacao);
    // Q_Total has no row for a title that none of its branches matches, such as an ordinary
    // payable. The null pointers then turn into empty captions through Montante.
    TField *saldo = Q_Total->IsEmpty() ? nullptr : Q_Total->FieldByName("SALDO");
    LbValorAdiantamento->SetCaption(Montante(Q_Total->IsEmpty() ? nullptr : Q_Total->FieldByName("VALOR_ADIANTAMENTO")));
    LbCompensado->SetCaption(Montante(Q_Total->IsEmpty() ? nullptr : Q_Total->FieldByName("T_COMPENSADO")));
    LbResarcido->SetCaption(Montante(Q_Total->IsEmpty() ? nullptr : Q_Total->FieldByName("T_RESARCIDO")));
    LbSaldo->SetCaption(Montante(saldo));
    // Has to follow the opening of Q_Resumo, from which the settled lines take their amounts.
    PreencheTotais();
}

void TF_Titulo_Pagar_Detalhe::ReabreBaixa()
{
    Q_Baixa->Close();
    // The text is set again on each call because Calcula_Valor_Baixado leaves its filter inside
    // the statement of this same query. Without the reset, the history would go on hiding payments
    // that have a modality. A non-empty sql_baixa takes the place of the built-in statement.
    Q_Baixa->SQL().SetText(sql_baixa.isEmpty() ? TextoBaixa : sql_baixa);
    Q_Baixa->ParamByName("CHAVE").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    Q_Baixa->Open();
}

void TF_Titulo_Pagar_Detalhe::Q_BaixaAfterOpen(TDataSet *DataSet)
{
    Formata(DataSet, {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO", "VALOR_ABERTO"},
            FormatoValor);
    // The settled total borrows the format of the open amount, so the two are shown alike. If the
    // statement returns no VALOR_ABERTO, VALOR_LIQUIDADO keeps the format it had.
    if (TField *aberto = DataSet->FindField(QStringLiteral("VALOR_ABERTO")))
        Formata(DataSet, {"VALOR_LIQUIDADO"}, aberto->DisplayFormat);
    // The open amount in the totals block comes from this query once it has rows, so the block is
    // filled again after each opening.
    PreencheTotais();
}

// The totals block from the title, the summary and the history.
void TF_Titulo_Pagar_Detalhe::PreencheTotais()
{
    TDataSet *T = MainTable;
    // Opening Q_Baixa leads here through its AfterOpen, which may happen while the title is closed
    // or before CriaBaixas has made the labels. A null LinhaOriginal.Nacional stands for the
    // latter.
    if (!T || !T->Active() || !LinhaOriginal.Nacional)
        return;
    // A column that the title's dataset lacks gives a null pointer, which ends as an empty caption
    // and not as an error. The helper below treats a closed or empty Q_Resumo in the same way.
    auto campo = [T](const char *c) { return T->FindField(QString::fromLatin1(c)); };
    auto resumo = [this](const char *c) {
        return Q_Resumo->Active() && !Q_Resumo->IsEmpty() ? Q_Resumo->FieldByName(QString::fromLatin1(c)) : nullptr;
    };
    LinhaOriginal.Nacional->SetCaption(Montante(campo("VALOR_TITULO")));
    LinhaOriginal.Cotacao->SetCaption(Cotacao(campo("VALOR_CAMBIO")));
    LinhaOriginal.Estrangeira->SetCaption(Montante(campo("VALOR_TOTAL")));
    LinhaAtualizado.Nacional->SetCaption(Montante(campo("VALOR_ATUALIZADO")));
    LinhaAtualizado.Cotacao->SetCaption(Cotacao(campo("COTACAO_HOJE")));
    LinhaAtualizado.Estrangeira->SetCaption(Montante(campo("VALOR_ATUALIZADO_DOLAR")));
    // For the two foreign lines, the label in the national panel holds the sum paid in that line's
    // own currency, not converted. Its caption carries the currency symbol to make this clear.
    LinhaNacional.Nacional->SetCaption(Montante(resumo("VALOR_LIQUIDADO_N")));
    LinhaEstrangeira1.Nacional->SetCaption(Montante(resumo("VALOR_LIQUIDADO1_E")));
    LinhaEstrangeira2.Nacional->SetCaption(Montante(resumo("VALOR_LIQUIDADO2_E")));
    // One amount from the title is repeated on the three settled lines; it is not split by the
    // currency of the payments. Whichever of these lines is visible therefore shows the same
    // foreign total.
    for (TLinhaTotais *l : {&LinhaNacional, &LinhaEstrangeira1, &LinhaEstrangeira2})
        l->Estrangeira->SetCaption(Montante(campo("VALOR_LIQUIDO_DOLAR")));
    const bool baixas = Q_Baixa->Active() && !Q_Baixa->IsEmpty();
    // With a history, the open amount comes from its current row; TextoBaixa works it out per
    // title, so each row holds the same value. For a title in a foreign currency of 1000 with 400
    // settled and an index of 5 today, it is (1000 - 400) * 5 = 3000.00. Without any row nothing
    // has been paid, and the updated value of the title is what remains.
    LinhaEmAberto.Nacional->SetCaption(
        Montante(baixas ? Q_Baixa->FieldByName("VALOR_ABERTO") : campo("VALOR_ATUALIZADO")));
    LinhaEmAberto.Cotacao->SetCaption(Cotacao(campo("COTACAO_HOJE")));
    LinhaEmAberto.Estrangeira->SetCaption(Montante(campo("VALOR_ATUALIZADO_DOLAR")));
}

// The rows one under the other, "Em Aberto" right under the last visible
// "Liquidado" row, the block as tall as its visible rows.
void TF_Titulo_Pagar_Detalhe::PosicionaLinhasTotais()
{
    // Must run after the visibility of the lines has been decided, since hidden ones are skipped
    // and the next line moves up. With both foreign lines hidden, the four others stand at 22, 40,
    // 58 and 76; topo ends at 94 and the panels become 98 high. With all six shown, the last is at
    // 112 and the height is 134.
    int topo = TopoLinhas;
    for (TLinhaTotais *l : {&LinhaOriginal, &LinhaAtualizado, &LinhaNacional, &LinhaEstrangeira1, &LinhaEstrangeira2,
                            &LinhaEmAberto}) {
        if (!l->Rotulo->Visible())
            continue;
        for (TControl *c : {static_cast<TControl *>(l->Rotulo), static_cast<TControl *>(l->Nacional),
                            static_cast<TControl *>(l->Cotacao), static_cast<TControl *>(l->Estrangeira)})
            c->SetTop(topo);
        topo += AlturaLinha;
    }
    // The four panels share one height, so that the block ends on an even edge even though the
    // legend has fewer labels.
    for (TPanel *p : {pLegenda, pMoedaNacional, pCotacao, pMoedaEstrangeira})
        p->SetHeight(topo + 4);
}

// ------------------------------------------------------------- currency

void TF_Titulo_Pagar_Detalhe::AjustaPaineisMoeda(bool MostraEstrangeira)
{
    pLegenda->SetVisible(true);
    pMoedaNacional->SetVisible(true);
    pCotacao->SetVisible(MostraEstrangeira);
    pMoedaEstrangeira->SetVisible(MostraEstrangeira);
    // The other branch widens the national panel, so the widths and positions are set again here
    // on each call. At 409 wide it ends at 594, clear of the rate panel at 602; at 608 it would
    // reach 793 and cover the rate panel and part of the foreign one. The other three panels keep
    // the width they have.
    if (MostraEstrangeira) {
        const struct {
            TPanel *Painel;
            int Left, Width;
        } lugares[] = {{pLegenda, 0, pLegenda->Width()},
                       {pMoedaNacional, 185, 409},
                       {pCotacao, 602, pCotacao->Width()},
                       {pMoedaEstrangeira, 680, pMoedaEstrangeira->Width()}};
        for (const auto &l : lugares) {
            // Raised in list order, which brings these panels in front of any sibling that
            // overlaps them.
            l.Painel->Widget()->raise();
            l.Painel->SetLeft(l.Left);
            l.Painel->SetWidth(l.Width);
        }
    } else {
        pMoedaNacional->SetWidth(608);
    }
}

void TF_Titulo_Pagar_Detalhe::LegendasMoeda()
{
    TDataSet *T = MainTable;
    const QVariant indice = T->FieldByName("CODIGO_INDICE")->Value();
    const QString codigo = T->FieldByName("CODIGO_INDICE")->AsString().trimmed();
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    // Acrescenta appends, so the captions go back to the bare word first. Otherwise calling this
    // method for one title after another would pile up the symbols.
    for (TLabel *l : {LbNacional, LbEstrangeira1, LbEstrangeira2})
        l->SetCaption(QStringLiteral("Liquidado"));

    // Reads the configuration and the title's foreign currencies in one row. The symbols come from
    // scalar subqueries, so a currency without an INDICE row gives a null symbol and does not lose
    // the row.
    TQuery q(QStringLiteral("Q_Legendas"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL) AS CIFRA_NACIONAL,\n"
        "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1) AS CIFRA_ESTRANGEIRA1,\n"
        "       C.MOEDA_NACIONAL, C.MOEDA_ESTRANGEIRA1, COALESCE(C.CONTA_MOEDA_INTERNACIONAL, 0) AS CONTA_MOEDA_INTERNACIONAL,\n"
        "       M.MOEDA_INTERNACIONAL1, M.MOEDA_INTERNACIONAL2,\n"
        "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = M.MOEDA_INTERNACIONAL1) AS CIFRA_INTERNACIONAL1,\n"
        "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = M.MOEDA_INTERNACIONAL2) AS CIFRA_INTERNACIONAL2\n"
        "  FROM KORVA.CONFIG_KORVA C\n"
        "  CROSS JOIN (") + MoedasInternacionais + QStringLiteral(") M"));
    q.ParamByName("CHAVE").SetValue(T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    q.Open();
    // Brings a value to trimmed text, empty when the query has no row. Codes are compared as text
    // from here on, so both sides of a comparison need the same trimming.
    auto texto = [&q](const char *c) { return q.IsEmpty() ? QString() : q.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
    const QString nacional = texto("MOEDA_NACIONAL");
    // A title without a currency code is treated as a national one.
    const bool estrangeira = !codigo.isEmpty() && codigo != nacional;

    // 1
    Acrescenta(lbMoedaNacional, texto("CIFRA_NACIONAL"));
    // Set anew and cleared for a national title, since a later step may append the symbol of an
    // international currency to it.
    lbMoedaEstrangeira->SetCaption(estrangeira ? CifraMoeda(indice) : QString());
    AjustaPaineisMoeda(estrangeira);
    const bool primeiraEstrangeira = !texto("MOEDA_ESTRANGEIRA1").isEmpty();
    const QString conta = texto("CONTA_MOEDA_INTERNACIONAL");
    const bool internacional = !texto("MOEDA_INTERNACIONAL1").isEmpty();
    // Chooses the foreign lines. Without a configured foreign currency, with the account setting
    // at "0" and without foreign payments, neither is shown. If the setting is not "1" and there
    // are no foreign payments, the first line stands for the configured currency. In the remaining
    // cases the lines follow the currencies really paid. So with a configured currency and the
    // setting at "0", a first payment in some other foreign currency leads to the last branch,
    // where the first line takes that currency's symbol.
    if (!primeiraEstrangeira && conta == QLatin1String("0") && !internacional) {
        // 2
        MostraLinha(LinhaEstrangeira1, false);
        MostraLinha(LinhaEstrangeira2, false);
    } else if (conta != QLatin1String("1") && !internacional) {
        // 3
        MostraLinha(LinhaEstrangeira1, true);
        Acrescenta(LbEstrangeira1, texto("CIFRA_ESTRANGEIRA1"));
        MostraLinha(LinhaEstrangeira2, false);
    } else {
        // 4
        if (internacional)
            Acrescenta(lbMoedaEstrangeira, texto("CIFRA_INTERNACIONAL1"));
        const struct {
            TLinhaTotais *Linha;
            TLabel *Rotulo;
            const char *Moeda, *Cifra;
        } linhas[] = {{&LinhaEstrangeira1, LbEstrangeira1, "MOEDA_INTERNACIONAL1", "CIFRA_INTERNACIONAL1"},
                      {&LinhaEstrangeira2, LbEstrangeira2, "MOEDA_INTERNACIONAL2", "CIFRA_INTERNACIONAL2"}};
        // A line appears when its currency was found. With the setting at "1" and no foreign
        // payment, both stay hidden.
        for (const auto &l : linhas) {
            const bool tem = !texto(l.Moeda).isEmpty();
            MostraLinha(*l.Linha, tem);
            if (tem)
                Acrescenta(l.Rotulo, texto(l.Cifra));
        }
    }
    // 5
    PosicionaLinhasTotais();
    // 6
    const bool cotacaoDia = !codigo.isEmpty() && codigo != nacional && codigo != texto("MOEDA_ESTRANGEIRA1");
    // The day's rate is shown when the title's currency is neither the national nor the first
    // configured foreign one. With national 1 and foreign 2, a title in 3 shows it, while titles
    // in 1 or 2 do not.
    Label45->SetVisible(cotacaoDia);
    DBTextCotacaoDia->SetVisible(cotacaoDia);
}

void TF_Titulo_Pagar_Detalhe::HistoricoPagamentoAtivo()
{
    // Applies the panel layout again and, for a foreign title, the symbol of its currency. Which
    // lines are visible and what their captions say stays as LegendasMoeda left it.
    const QString nacional = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toString().trimmed();
    const QString codigo = MainTable->FieldByName("CODIGO_INDICE")->AsString().trimmed();
    const bool estrangeira = codigo != nacional;
    AjustaPaineisMoeda(estrangeira);
    if (estrangeira)
        lbMoedaEstrangeira->SetCaption(CifraMoeda(codigo));
}

// ------------------------------------------------------------- amounts

Currency TF_Titulo_Pagar_Detalhe::Calcula_Valor_Baixado()
{
    // Borrows the query of the history grid and leaves it open on the filtered rows, so its
    // AfterOpen also refills the totals from them. ReabreBaixa has to run before the full history
    // can be seen again.
    Q_Baixa->Close();
    Q_Baixa->SQL().SetText(sql_baixa.isEmpty() ? TextoBaixa : sql_baixa);
    // The marker is in the branch of plain payments, so only those are limited to the ones without
    // a modality; the other branches of TextoBaixa come through unchanged. Lower case makes no
    // difference here, as unquoted names in SQL ignore it.
    SubstituiSQL(Q_Baixa, QStringLiteral("/*FILTRO*/"),
                 QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null"));
    Q_Baixa->ParamByName("CHAVE").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    Q_Baixa->Open();
    // A title without settlements gives a default Currency and skips the calculation.
    if (Q_Baixa->IsEmpty())
        return Currency();
    QList<TBaixaTitulo> baixas;
    for (int i = 0; i < Q_Baixa->RecordCount(); ++i) {
        TDataSet::TRowScope linha(Q_Baixa, i);
        // A reversed payment appears on two rows with the same gross amount, one with ESTORNO 0
        // and one with 1. The flag goes along with the amount so that the calculation can tell
        // them apart.
        baixas.append({Q_Baixa->FieldByName("VALOR_BRUTO")->AsCurrency(), Q_Baixa->FieldByName("ESTORNO")->AsInteger()});
    }
    // The leading :: is required: inside the class the plain name finds this member, which takes
    // no argument.
    return ::Calcula_Valor_Baixado(baixas);
}

// Without the leading :: this member would call itself without end, as its own signature matches.
Currency TF_Titulo_Pagar_Detalhe::Arredonda_Valor(int Casas, Currency Valor) { return ::Arredonda_Valor(Casas, Valor); }

// ---------------------------------------------------------------- drawing

void TF_Titulo_Pagar_Detalhe::DBGrid1DrawColumnCell(TObject *, TCellDrawInfo &Cell)
{
    // The focused selected cell keeps white text so that it can be read on the selection. The
    // other cells take their colour from ESTORNO of the current row of Q_Baixa, so this relies on
    // the query standing on the row being painted.
    if (Cell.Selected && Cell.Focused)
        Cell.FontColor = clWhite;
    else
        Cell.FontColor = Q_Baixa->FieldByName("ESTORNO")->AsInteger() == 1 ? clRed : clBlack;
}

// ------------------------------------------------------------------ print

namespace {

// The history print's report, laid out once with the form.
struct RelatorioHistorico {
    // The image and labels are created in the report's bands, and only pointers to them are kept
    // here. b_imprimirClick uses them to move or hide lines on later prints, so they must not be
    // used once the report is gone.
    TQRImage *Logo = nullptr;
    TQRLabel *LiquidadoN = nullptr, *ValorLiquidadoN = nullptr;
    TQRLabel *LiquidadoE = nullptr, *ValorLiquidadoE = nullptr;
    TQRLabel *EmAberto = nullptr, *ValorAberto = nullptr;
};

// Tops of the summary lines as designed, in inches of the page.
constexpr double TopoNacional = 0.6979;
constexpr double TopoEstrangeira = 0.8646;
// Given in millimetres and turned into inches: 26.19 / 25.4 is about 1.0311. The three lines are
// thus about a sixth of an inch apart, and one can take the place of the one above it without
// leaving a gap.
constexpr double TopoEmAberto = 26.19 / 25.4;

// The designed tops are kept in inches, while the bands and labels take report units.
double Polegadas(double p) { return p * kReportUnitsPerInch; }

} // namespace

void TF_Titulo_Pagar_Detalhe::b_imprimirClick(TObject *)
{
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há Dados para Imprimir! "), mtInformation, mbOK);
        // Stops the click once the user has been told; going on would lay out and preview an empty
        // report.
        Abort();
    }
    using relatoriopagar::Rotulo;
    // The layout is built at the first print and reused afterwards. That works for any title
    // because the values are fetched by OnPrint handlers at print time, not copied into the labels
    // here.
    if (!m_relatorioHistorico) {
        m_relatorioHistorico = std::make_shared<TppReport>();
        TppReport *r = m_relatorioHistorico.get();
        RB_Relatorio = r;
        r->Name = QStringLiteral("RB_Relatorio");
        r->ReportTitle = QStringLiteral("Histórico Pagamento");
        // 6.35 mm is a quarter of an inch.
        r->Page.LeftMarginMm = r->Page.RightMarginMm = r->Page.TopMarginMm = r->Page.BottomMarginMm = 6.35;
        r->Font = ReportFontPt(QStringLiteral("Arial"), 8);
        // The detail band reads the same query as the grid, so the print lists the rows that are
        // open on the screen at that moment.
        TReportPipeline *dados = r->PipelineFor(Q_Baixa);
        r->SetDataPipeline(dados);
        r->BeforePrint = [this](TCustomReport *, bool &) { RB_RelatorioBeforePrint(this); };

        TppBand *cab = r->HeaderBand(110);
        auto *logo = cab->Create<TppImage>(QStringLiteral("ppImageLogo"));
        logo->SetBounds(0, 0, 120, 40);
        logo->Stretch = true;
        Rotulo(cab, 200, 4, 400, QStringLiteral("Histórico Pagamento"), 14, true);
        const struct {
            const char *Titulo, *Campo;
            double Left, Top;
            bool Valor;
        } titulo[] = {{"Título:", "NUMERO_TITULO", 200, 34, false},
                      {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR", 200, 50, false},
                      {"Vencimento:", "DATA_VENCIMENTO", 520, 34, false},
                      {"Valor:", "VALOR", 520, 50, true}};
        for (const auto &t : titulo) {
            Rotulo(cab, t.Left, t.Top, 70, QString::fromUtf8(t.Titulo), 8, true);
            // Field name and flag are copied into locals because the handler below runs long after
            // the loop and its table are gone; it captures both by value.
            const QString campo = QString::fromLatin1(t.Campo);
            const bool valor = t.Valor;
            // Reads the title when the label is printed. Amounts get the two-place format used in
            // the totals block, and the other fields print the text they would show on the form.
            Rotulo(cab, t.Left + 72, t.Top, 240, QString())->OnPrint = [this, campo, valor](TQRCustomLabel *, QString &s) {
                TField *f = MainTable->FieldByName(campo);
                s = valor ? FormatCurr(FormatoValor, f->AsCurrency()) : f->DisplayText();
            };
        }
        TppBand *det = r->DetailBand(15);
        // Left and width are chosen so that neighbours stay 2 to 4 apart: DATA ends at 58 and the
        // next starts at 60, VALOR_LIQUIDO ends at 338 + 70 = 408 and the next starts at 412. The
        // last column ends at 716. A new column means shifting those to its right.
        relatoriopagar::Colunas(cab, 92, det, dados, Q_Baixa,
                                {{"Data", "DATA", 0, 58, false},
                                 {"Tipo", "CODIGO_TIPO_BAIXA", 60, 30, false},
                                 {"Moeda", "CIFRA", 92, 36, false},
                                 {"Bruto", "VALOR_BRUTO", 130, 70, true},
                                 {"Acréscimos", "ACRESCIMOS", 202, 66, true},
                                 {"Descontos", "DESCONTOS", 270, 66, true},
                                 {"Líquido", "VALOR_LIQUIDO", 338, 70, true},
                                 {"Situação", "SITUACAO", 412, 90, false},
                                 {"Documento", "DOCUMENTO", 504, 120, false},
                                 {"Usuário", "USUARIO", 626, 90, false}});

        // High enough for the lowest line, which starts at about 1.03 inches.
        TppBand *sumario = r->SummaryBand(Polegadas(1.25));
        // Adds a bold caption and a right-aligned amount to the summary band and returns both
        // labels through the references, for callers that need to move them later. conteudo is
        // copied into the handler and called at each print, so the amount is that of the title
        // then open.
        auto linhaResumo = [&](TQRLabel *&rotulo, TQRLabel *&valor, const char *nome, const char *texto, double topo,
                               std::function<QString()> conteudo) {
            rotulo = Rotulo(sumario, 338, Polegadas(topo), 150, QString::fromUtf8(texto), 8, true);
            rotulo->Name = QString::fromLatin1(nome);
            valor = Rotulo(sumario, 490, Polegadas(topo), 110, QString(), 8, true);
            valor->Name = QStringLiteral("Valor_") + QString::fromLatin1(nome);
            valor->Alignment = taRightJustify;
            valor->OnPrint = [conteudo](TQRCustomLabel *, QString &s) { s = conteudo(); };
        };
        auto resumo = [this](const char *c) {
            return Montante(Q_Resumo->Active() && !Q_Resumo->IsEmpty() ? Q_Resumo->FieldByName(QString::fromLatin1(c))
                                                                       : nullptr);
        };
        auto *h = new RelatorioHistorico;
        // The first two lines keep their place on each print, so their labels are received in
        // throwaway pointers and not stored.
        TQRLabel *rotulo = nullptr, *valor = nullptr;
        // Takes the text straight from the totals block on the form, so print and screen agree to
        // the letter; PreencheTotais must have filled the block before.
        linhaResumo(rotulo, valor, "Original", "Original", 0.1, [this] { return LinhaOriginal.Nacional->Caption(); });
        linhaResumo(rotulo, valor, "Atualizado", "Atualizado", 0.3, [this] { return LinhaAtualizado.Nacional->Caption(); });
        // RelatorioHistorico is declared in the unnamed namespace and unknown to the class, so the
        // member holds it without its type. Readers have to cast it back to exactly this struct.
        m_historicoImpressao.reset(h);
        linhaResumo(h->LiquidadoN, h->ValorLiquidadoN, "LiquidadoN", "Liquidado", TopoNacional,
                    [resumo] { return resumo("VALOR_LIQUIDADO_N"); });
        linhaResumo(h->LiquidadoE, h->ValorLiquidadoE, "LiquidadoE", "Liquidado", TopoEstrangeira,
                    [resumo] { return resumo("VALOR_LIQUIDADO1_E"); });
        linhaResumo(h->EmAberto, h->ValorAberto, "EmAberto", "Em Aberto", TopoEmAberto,
                    [this] { return LinhaEmAberto.Nacional->Caption(); });
        h->Logo = logo;
    }
    auto *h = static_cast<RelatorioHistorico *>(m_historicoImpressao.get());
    // Every print starts from the layout as designed.
    for (TQRLabel *l : {h->LiquidadoN, h->ValorLiquidadoN, h->LiquidadoE, h->ValorLiquidadoE, h->EmAberto, h->ValorAberto})
        l->Enabled = true;
    // The report is reused, and the last print may have moved these labels or hidden some of them
    // for a title with other currencies.
    for (TQRLabel *l : {h->LiquidadoN, h->ValorLiquidadoN})
        l->Top = Polegadas(TopoNacional);
    for (TQRLabel *l : {h->LiquidadoE, h->ValorLiquidadoE})
        l->Top = Polegadas(TopoEstrangeira);
    for (TQRLabel *l : {h->EmAberto, h->ValorAberto})
        l->Top = Polegadas(TopoEmAberto);
    h->LiquidadoN->Caption = QStringLiteral("Liquidado");
    h->LiquidadoE->Caption = QStringLiteral("Liquidado");

    // When the first foreign line is hidden on the form, its summary line is switched off and "Em
    // Aberto" moves up from about 1.03 to 0.8646 inches to close the gap. The national line then
    // takes the form's caption, which can carry a currency symbol.
    if (!LbEstrangeira1->Visible() && !LinhaEstrangeira1.Nacional->Visible()) {
        h->LiquidadoE->Enabled = h->ValorLiquidadoE->Enabled = false;
        h->EmAberto->Top = h->ValorAberto->Top = Polegadas(TopoEstrangeira);
        h->LiquidadoN->Caption = LbNacional->Caption();
    } else if (!LbNacional->Visible() && !LinhaNacional.Nacional->Visible()) {
        // The reverse case: the foreign line moves up to the national place at 0.6979 and "Em
        // Aberto" to 0.8646. If both lines are visible, neither branch runs and the designed
        // places and plain captions stay.
        h->LiquidadoN->Enabled = h->ValorLiquidadoN->Enabled = false;
        h->LiquidadoE->Top = h->ValorLiquidadoE->Top = Polegadas(TopoNacional);
        h->EmAberto->Top = h->ValorAberto->Top = Polegadas(TopoEstrangeira);
        h->LiquidadoE->Caption = LbEstrangeira1->Caption();
    }

    // Set on each click because the same report object serves all prints of this form.
    RB_Relatorio->DeviceType = dtScreen;
    relatoriopagar::Previa(RB_Relatorio);
}

void TF_Titulo_Pagar_Detalhe::RB_RelatorioBeforePrint(TObject *)
{
    // Runs before each print, while the picture is needed just once. Tag marks it: 0 means not
    // loaded yet, 1 means the image already holds the logo, and then nothing is fetched again.
    auto *h = static_cast<RelatorioHistorico *>(m_historicoImpressao.get());
    if (!h || !h->Logo->Enabled || h->Logo->Tag != 0)
        return;
    try {
        h->Logo->Picture = LogotipoEmpresa();
        // Comes after the assignment, so a logo that could not be loaded leaves Tag at 0 and the
        // next print tries again.
        h->Logo->Tag = 1;
    } catch (const EAbort &) {
        // An abort has to go on to the caller and stop the print. Handlers are tried in order, so
        // this one must stand before the general one, which would swallow it.
        throw;
    } catch (const std::exception &) {
        // The history prints without the logo.
    }
}
