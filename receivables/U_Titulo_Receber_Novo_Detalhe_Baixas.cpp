// Unit U_Titulo_Receber_Novo_Detalhe (history area): what happened to a
// title after it was issued, read-only. Its receipts with the currency
// summary, the borderô that negotiated it, the conversions it took part in,
// the credit-bureau communication that includes it, its agents'
// commissions and its cancelled settlements; and the rules that run when the
// user changes tab, the boleto buttons' enabling among them.
//
// Amounts are summed by the server or as exact decimals, never as doubles.

#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "receivables/GradeReceber.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBGrids.h"
#include "receivables/U_Titulo_Receber_Novo.h"

namespace {

const QString kBanco = QStringLiteral("Data_Base");
// Thousands are grouped and two decimals are forced, so 1234.5 shows 1,234.50 and zero shows 0.00,
// with the separators of the current format settings.
const QString kValor = QStringLiteral("##,###,##0.00");
// Scratch key of the conversions the origin grid lists.
constexpr int kChaveConversoes = 50;

// Hands back a closed query that the caller owns. Parameters and the AfterOpen handler can
// therefore be set before the first Open, which is how the creation and opening methods below
// share the work.
std::unique_ptr<TQuery> Consulta(const char *nome, const QString &sql)
{
    auto q = std::make_unique<TQuery>(QString::fromLatin1(nome), kBanco);
    q->SQL().SetText(sql);
    return q;
}

// A key or code as text the server converts; null when there is none.
void Vincula(TQuery *q, const char *parametro, TField *f)
{
    // Close, Vincula and Open go together in the methods below: the parameter takes the field's
    // value at the moment of the call and does not follow the row afterwards, so moving to another
    // title needs a new binding.
    TParam &p = q->ParamByName(QString::fromLatin1(parametro));
    // A missing field, a null and a blank text all end as a null parameter. Since a comparison
    // with NULL is not true in SQL, the query opens empty instead of failing; a title without a
    // borderô gets an empty Q_Bordero this way.
    if (!f || f->IsNull() || f->AsString().trimmed().isEmpty())
        p.Clear();
    else
        p.SetAsUntypedText(f->AsString());
}

// Formats set once the dataset is open: the controls that showed the row
// while it opened show it again, formatted.
void Formata(TDataSet *d, std::initializer_list<const char *> colunas, const QString &formato)
{
    // Columns the dataset does not have are passed over, so a list may name more than the query
    // returns. The names go through fromLatin1 and must be plain ASCII; the queries with accented
    // column names set their formats by themselves.
    for (const char *c : colunas)
        if (TField *f = d->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = formato;
    d->DataEvent(deDataSetChange);
}

// The sign of a receipt of an invoice: the title's index when it is one of
// the two foreign currencies of the configuration, the national one
// otherwise.
const QString CifraFatura = QStringLiteral(
    "(SELECT IX.CIFRA FROM KORVA.CONFIG_KORVA C JOIN KORVA_FIN.INDICE IX ON IX.CODIGO_INDICE =\n"
    "        CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2 THEN C.MOEDA_ESTRANGEIRA2\n"
    "             WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN C.MOEDA_ESTRANGEIRA1\n"
    "             ELSE C.MOEDA_NACIONAL END)");

// The title's receipt currencies other than the national one, numbered in
// the order of their first bank movement.
QString MoedaRecebimento(int numero)
{
    // Yields a subquery, not a full statement: it needs an outer CONFIG_KORVA aliased C and the
    // parameter sequencial_titulo_receber. With receipts in currency 3 from movement 900 and in
    // currency 2 from movement 950, number 1 gives 3 and number 2 gives 2. Currencies without a
    // movement come last, equal positions are ordered by code, and a number beyond the last
    // currency gives null.
    return QStringLiteral(
               "(SELECT M.CODIGO_INDICE FROM (\n"
               "   SELECT R.CODIGO_INDICE,\n"
               "          ROW_NUMBER() OVER (ORDER BY MIN(R.SEQUENCIAL_MOVIMENTO_BANCARIO) NULLS LAST, R.CODIGO_INDICE) N\n"
               "     FROM KORVA_FIN.RECEBIMENTO_TITULO R\n"
               "    WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
               "      AND R.CODIGO_INDICE <> COALESCE(C.MOEDA_NACIONAL, -1)\n"
               "    GROUP BY R.CODIGO_INDICE) M\n"
               "  WHERE M.N = %1)")
        .arg(numero);
}

// The receipt history: receipts by movement, by cheque, of invoices, of
// invoices waiting in the workflow, and the settlement of a title that has
// no receipt row at all.
const QString SqlBaixa = QStringLiteral(R"SQL(SELECT /*PRG #4050*/ B.DATA, B.DATA_LIQUIDACAO, B.TIPO_BAIXA,
       CAST(B.DESCRICAO_BAIXA AS VARCHAR(30)) DESCRICAO_BAIXA, CAST(B.ESPECIE AS VARCHAR(3)) ESPECIE,
       CAST(B.DOCUMENTO AS VARCHAR(40)) DOCUMENTO, B.BANCO, CAST(B.AGENCIA AS VARCHAR(10)) AGENCIA, B.CONTA,
       B.SITUACAO, B.ID_TRANSACAO_LIQUIDACAO, CAST(B.CIFRA AS VARCHAR(3)) CIFRA, B.VALOR, B.ACRESCIMOS,
       B.DESCONTOS, B.VALOR_LIQUIDO, B.VALOR_COTACAO, CAST(B.USUARIO AS VARCHAR(30)) USUARIO, B.DATA_CRIACAO,
       CAST(B.NUMERO_COMPROVANTE_RETENCAO AS VARCHAR(50)) NUMERO_COMPROVANTE_RETENCAO, B.DATA_PAGAMENTO,
       CAST(B.NUMERO_FATURA AS VARCHAR(30)) NUMERO_FATURA, CAST(B.OBSERVACAO AS VARCHAR(240)) OBSERVACAO,
       V.VALOR_RECEBIDO
  FROM (
SELECT R.DATA, COALESCE(M.DATA, R.DATA) DATA_LIQUIDACAO, R.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,
       M.CODIGO_ESPECIE_MOVIMENTO ESPECIE, COALESCE(M.DOCUMENTO, '0') DOCUMENTO, COALESCE(CC.CODIGO_BANCO, 0) BANCO,
       COALESCE(AG.CODIGO_AGENCIA, CC.CODIGO_AGENCIA, '0') AGENCIA, COALESCE(CC.NUMERO_CONTA, '0') CONTA,
       'Aprovação' SITUACAO,
       KORVA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO) ID_TRANSACAO_LIQUIDACAO,
       I.CIFRA, R.VALOR, COALESCE(R.ACRESCIMO1, 0) + COALESCE(R.ACRESCIMO2, 0) ACRESCIMOS,
       COALESCE(R.DESCONTO1, 0) + COALESCE(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO, R.VALOR_COTACAO,
       R.USUARIO, R.DATA_CRIACAO, CAST(NULL AS VARCHAR) NUMERO_COMPROVANTE_RETENCAO,
       CAST(NULL AS TIMESTAMP(0)) DATA_PAGAMENTO, CAST(NULL AS VARCHAR) NUMERO_FATURA, CAST(NULL AS VARCHAR) OBSERVACAO
  FROM KORVA_FIN.RECEBIMENTO_TITULO R
  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = R.CODIGO_INDICE
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT RC.DATA, NULL, RC.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'PRE', CP.NUMERO_CHEQUE, COALESCE(CP.CODIGO_BANCO, 0),
       CP.CODIGO_AGENCIA, CP.NUMERO_CONTA, 'Aprovação',
       (SELECT MAX(BE.ID_TRANSACAO_LIQUIDACAO) FROM KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS BE
         WHERE BE.SEQUENCIAL_CHEQUE_PRE = CP.SEQUENCIAL_CHEQUE_PRE),
       I.CIFRA, RC.VALOR, COALESCE(RC.ACRESCIMO1, 0) + COALESCE(RC.ACRESCIMO2, 0),
       COALESCE(RC.DESCONTO1, 0) + COALESCE(RC.DESCONTO2, 0), RC.VALOR_LIQUIDO, RC.VALOR_COTACAO,
       RC.USUARIO, RC.DATA_CRIACAO, NULL, NULL, NULL, NULL
  FROM KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE RC
  JOIN KORVA_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = RC.ID_RECEBIMENTO_TITULO_CHEQUE
  JOIN KORVA_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE
  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RC.CODIGO_TIPO_BAIXA
  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = RC.CODIGO_INDICE
 WHERE RC.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT F.DATA, NULL, F.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT', T.NUMERO_TITULO, 0, NULL, '0', 'Aprovação',
       KORVA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(F.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       %1, F.VALOR, COALESCE(F.ACRESCIMO1, 0) + COALESCE(F.ACRESCIMO2, 0),
       COALESCE(F.DESCONTO1, 0) + COALESCE(F.DESCONTO2, 0), F.VALOR_LIQUIDO, F.VALOR_COTACAO,
       F.USUARIO, F.DATA_CRIACAO, F.NUMERO_COMPROVANTE_RETENCAO, F.DATA_PAGAMENTO, F.NUMERO_FATURA,
       SUBSTR(F.OBSERVACAO, 1, 240)
  FROM KORVA_FIN.RECEBIMENTO_FATURA F
  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
 WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT W.DATA, NULL, W.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT', T.NUMERO_TITULO, 0, NULL, '0', 'Aguardando Aprovação',
       KORVA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(W.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       %1, W.VALOR, 0, 0, W.VALOR_LIQUIDO, NULL, W.USUARIO, W.DATA_CRIACAO, NULL, NULL, NULL, NULL
  FROM KORVA_GER.RECEBIMENTO_FATURA_WF W
  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = W.CODIGO_TIPO_BAIXA
 WHERE W.SEQUENCIAL_TITULO_RECEBER = :sequencial AND W.SITUACAO = 'P'
UNION ALL
SELECT T.DATA_BAIXA, NULL, T.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'BAI', T.NUMERO_TITULO, 0, NULL, '0', 'Aprovação',
       KORVA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       I.CIFRA, T.VALOR, 0, 0, T.VALOR_RECEBIDO, NULL, T.USUARIO_BAIXA, NULL, NULL, NULL, NULL, NULL
  FROM KORVA_FIN.TITULO_RECEBER T
  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA
  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial AND T.DATA_BAIXA IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE X
                    WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
       ) B
 CROSS JOIN (SELECT COALESCE((SELECT SUM(R.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_TITULO R
                               WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial), 0)
                  + COALESCE((SELECT SUM(F.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_FATURA F
                                JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
                               WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial
                                 AND (TB.TIPO IN ('D', 'F') OR EXISTS (SELECT 1 FROM KORVA.CONFIG_KORVA C
                                                                     WHERE COALESCE(C.CONTROLA_LUCRO_PERDA, 0) <> 0))), 0)
                  + COALESCE((SELECT SUM(RC.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE RC
                               WHERE RC.SEQUENCIAL_TITULO_RECEBER = :sequencial), 0) VALOR_RECEBIDO) V
 ORDER BY B.DATA, B.BANCO)SQL");

// One row of four net sums of the title's receipts: national, foreign
// currencies 1 and 2 (or the receipt currencies, as CONTA_MOEDA_INTERNACIONAL
// says) and the national again for the dollar column.
const QString SqlResumo = QStringLiteral(R"SQL(SELECT /*PRG #4050*/
       COALESCE(SUM(S.N), 0) VALOR_LIQUIDO_N,
       CASE WHEN COALESCE(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND COALESCE(SUM(S.E1), 0) <> 0 THEN SUM(S.E1)
            ELSE COALESCE(SUM(S.I1), 0) END VALOR_LIQUIDO_E1,
       CASE WHEN COALESCE(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND COALESCE(SUM(S.E2), 0) <> 0 THEN SUM(S.E2)
            ELSE COALESCE(SUM(S.I2), 0) END VALOR_LIQUIDO_E2,
       COALESCE(SUM(S.DOLAR), 0) VALOR_LIQUIDO_DOLAR
  FROM KORVA.CONFIG_KORVA C
  LEFT JOIN LATERAL (
SELECT CASE WHEN COALESCE(R.CODIGO_INDICE, C.MOEDA_NACIONAL) = C.MOEDA_NACIONAL THEN R.VALOR_LIQUIDO ELSE 0 END N,
       CASE WHEN R.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN R.VALOR_LIQUIDO ELSE 0 END E1,
       CASE WHEN R.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2 THEN R.VALOR_LIQUIDO ELSE 0 END E2,
       CASE WHEN R.CODIGO_INDICE = :moeda_internacional1 THEN R.VALOR_LIQUIDO ELSE 0 END I1,
       CASE WHEN R.CODIGO_INDICE = :moeda_internacional2 THEN R.VALOR_LIQUIDO ELSE 0 END I2,
       CASE WHEN COALESCE(R.CODIGO_INDICE, C.MOEDA_NACIONAL) = C.MOEDA_NACIONAL THEN R.VALOR_LIQUIDO ELSE 0 END DOLAR
  FROM KORVA_FIN.RECEBIMENTO_TITULO R
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT CASE WHEN COALESCE(RC.CODIGO_INDICE, -1) NOT IN (COALESCE(C.MOEDA_ESTRANGEIRA1, -2), COALESCE(C.MOEDA_ESTRANGEIRA2, -2))
            THEN RC.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN RC.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN RC.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN RC.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2 THEN RC.VALOR_LIQUIDO ELSE 0 END, 0, 0,
       CASE WHEN COALESCE(RC.CODIGO_INDICE, -1) NOT IN (COALESCE(C.MOEDA_ESTRANGEIRA1, -2), COALESCE(C.MOEDA_ESTRANGEIRA2, -2))
            THEN RC.VALOR_LIQUIDO ELSE 0 END
  FROM KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE RC
 WHERE RC.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT CASE WHEN COALESCE(T.CODIGO_INDICE, -1) <> COALESCE(C.MOEDA_NACIONAL, -1) THEN ROUND(MC.VALOR * MC.TAXA_CONVERSAO, 2)
            WHEN COALESCE(T.CODIGO_INDICE, -1) NOT IN (COALESCE(C.MOEDA_ESTRANGEIRA1, -2), COALESCE(C.MOEDA_ESTRANGEIRA2, -2))
            THEN F.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN F.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2 THEN F.VALOR_LIQUIDO ELSE 0 END, 0, 0,
       CASE WHEN COALESCE(T.CODIGO_INDICE, 1) = 1 THEN F.VALOR_LIQUIDO ELSE MC.VALOR END
  FROM KORVA_FIN.RECEBIMENTO_FATURA F
  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER
  JOIN KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO MC ON MC.SEQUENCIAL_RECEBIMENTO_FATURA = F.SEQUENCIAL_RECEBIMENTO_FATURA
 WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT CASE WHEN COALESCE(T.CODIGO_INDICE, -1) NOT IN (COALESCE(C.MOEDA_ESTRANGEIRA1, -2), COALESCE(C.MOEDA_ESTRANGEIRA2, -2))
            THEN F.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN F.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2 THEN F.VALOR_LIQUIDO ELSE 0 END, 0, 0,
       CASE WHEN COALESCE(T.CODIGO_INDICE, 1) = 1 THEN F.VALOR_LIQUIDO
            ELSE F.VALOR_LIQUIDO / NULLIF(F.VALOR_COTACAO, 0) END
  FROM KORVA_FIN.RECEBIMENTO_FATURA F
  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER
 WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial
   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO MC
                    WHERE MC.SEQUENCIAL_RECEBIMENTO_FATURA = F.SEQUENCIAL_RECEBIMENTO_FATURA)
       ) S ON TRUE
 GROUP BY C.CONTA_MOEDA_INTERNACIONAL)SQL");

// Values the title's foreign settlements. With a total of 1000, 400 settled through exchange
// contracts and a quotation of 5.25, the open amount is 600 and VALOR_LIQUIDADO is 600 * 5.25 =
// 3150.00; despite its name it is the open part converted. The SUM has no GROUP BY, so a title
// without contracts still gives one row, with 0 settled. The casts give the server a type for
// parameters that arrive as untyped text or null.
const QString SqlCotacao = QStringLiteral(R"SQL(SELECT /*PRG #4050*/
       COALESCE(X.LIQUIDADO, 0) VALOR_LIQUIDADO_CONVERSAO,
       P.TOTAL - COALESCE(X.LIQUIDADO, 0) VALOR_ABERTO_CONVERSAO,
       ROUND((P.TOTAL - COALESCE(X.LIQUIDADO, 0)) * P.COTACAO, 2) VALOR_LIQUIDADO,
       COALESCE(ROUND(P.E1 * P.COTACAO, 2), 0) VALOR_LIQE1_CONVERSAO,
       COALESCE(ROUND(P.E2 * P.COTACAO, 2), 0) VALOR_LIQE2_CONVERSAO,
       CASE WHEN P.ORIGEM = 'F' AND P.VALOR IS NOT NULL THEN P.VALOR
            ELSE KORVA_FIN.VALOR_INDICE(P.INDICE, P.HOJE) END VALOR_CAMBIO,
       CASE WHEN COALESCE(KORVA_FIN.VALOR_INDICE(P.INDICE, P.HOJE), 0) = 0
            THEN KORVA_FIN.VALOR_INDICE(P.INDICE, CAST(CURRENT_DATE - 1 AS TIMESTAMP))
            ELSE KORVA_FIN.VALOR_INDICE(P.INDICE, P.HOJE) END COTACAO_HOJE
  FROM (SELECT CAST(:VALOR_TOTAL AS NUMERIC) TOTAL, CAST(:COTACAO_HOJE AS NUMERIC) COTACAO,
               CAST(:VALOR_LIQUIDO_E1 AS NUMERIC) E1, CAST(:VALOR_LIQUIDO_E2 AS NUMERIC) E2,
               CAST(:ORIGEM AS VARCHAR) ORIGEM, CAST(:VALOR AS NUMERIC) VALOR, CAST(:CODIGO_INDICE AS NUMERIC) INDICE,
               CAST(:HOJE AS TIMESTAMP) HOJE) P
 CROSS JOIN (SELECT SUM(MC.VALOR) LIQUIDADO
          FROM KORVA_FIN.CONTRATO_CAMBIO CC
          JOIN KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO MC ON MC.ID_CONTRATO_CAMBIO = CC.ID_CONTRATO_CAMBIO
          JOIN KORVA_FIN.RECEBIMENTO_FATURA F ON F.SEQUENCIAL_RECEBIMENTO_FATURA = MC.SEQUENCIAL_RECEBIMENTO_FATURA
         WHERE F.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER) X)SQL");

// Takes two keys: sequencial picks the borderô, SEQUENCIAL_TITULO_RECEBER the title whose current
// portfolio is shown as CARTEIRA. The left joins keep the borderô when it has no bank, factoring
// or account. Joining text with || gives null as soon as one part is null, so such a line is blank
// instead of showing half a name.
const QString SqlBordero = QStringLiteral(R"SQL(SELECT /*PRG #4050*/ B.SEQUENCIAL_BORDERO, B.SEQUENCIAL_AGENCIA, B.CODIGO_BANCO,
       B.CODIGO_BANCO || ' ' || BA.NOME NOME_BANCO, B.CODIGO_EMPRESA_COLIGADA, B.CODIGO_FACTORING,
       B.CODIGO_FACTORING || ' ' || FA.RAZAO_SOCIAL FACTORING,
       (SELECT CA.CODIGO_CARTEIRA_ATUAL || ' ' || CA.DESCRICAO
          FROM KORVA_FIN.TITULO_RECEBER T
          JOIN KORVA_FIN.CARTEIRA_ATUAL CA ON CA.CODIGO_CARTEIRA_ATUAL = T.CODIGO_CARTEIRA_ATUAL
         WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER) CARTEIRA,
       B.CODIGO_EMPRESA, B.TAXA, B.DATA, B.CUSTO_REGISTRO, B.CODIGO_REPRESENTANTE,
       (SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QTD_TITULOS,
       CASE WHEN AG.SEQUENCIAL_AGENCIA IS NULL THEN NULL
            ELSE 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END CONTA_CORRENTE,
       CASE WHEN PF.ID_PRODUTO_FINANCEIRO IS NULL THEN NULL
            ELSE PF.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END PRODUTO_FINANCEIRO,
       0 VALOR_TAXA_BANCO, COALESCE(B.VALOR_BRUTO, 0) VALOR_BRUTO, COALESCE(B.VALOR_JUROS, 0) VALOR_JUROS,
       COALESCE(B.VALOR_TARIFA, 0) VALOR_TARIFA, COALESCE(B.RECOMPRA, 0) RECOMPRA,
       COALESCE(B.OUTRAS_TAXAS, 0) OUTRAS_TAXAS, COALESCE(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO
  FROM KORVA_FIN.BORDERO B
  LEFT JOIN KORVA_FIN.BANCO BA ON BA.CODIGO_BANCO = B.CODIGO_BANCO
  LEFT JOIN KORVA_FIN.FACTORING FA ON FA.CODIGO_FACTORING = B.CODIGO_FACTORING
  LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = B.SEQUENCIAL_AGENCIA
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.PRODUTO_FINANCEIRO PF ON PF.ID_PRODUTO_FINANCEIRO = B.ID_PRODUTO_FINANCEIRO
 WHERE B.SEQUENCIAL_BORDERO = :sequencial)SQL");

using receber::Coluna;
using receber::Grade;

// The exact sum of a column over every row of an open dataset.
Currency Soma(TDataSet *d, const char *coluna)
{
    // Starts at zero, and a closed dataset, an empty one or one without the column gives zero.
    // Null amounts are skipped. Values are added as Currency, so 100.10 and 0.20 make exactly
    // 100.30.
    Currency total;
    if (!d->Active())
        return total;
    // The walk moves the dataset's own cursor. With the controls disabled the grid does not scroll
    // through the rows while they are being added.
    d->DisableControls();
    d->First();
    while (!d->Eof()) {
        if (TField *f = d->FindField(QString::fromLatin1(coluna)); f && !f->IsNull())
            total += f->AsCurrency();
        d->Next();
    }
    // The cursor ends on the first row, not where it stood before, so a caller that needs its
    // position must keep it. The callers here have just opened their queries and lose nothing.
    d->First();
    d->EnableControls();
    return total;
}

} // namespace

// ---------------------------------------------------------------- creation

void TF_Titulo_Receber_Novo_Detalhe::CriaAreaBaixas()
{
    using formularios::Controle;
    // The data sources belong to m_fontes, and the raw pointer handed out stays valid as the
    // vector grows, because the vector moves the unique_ptr and not the object. The controls keep
    // these pointers, so m_fontes may not be emptied while they are in use.
    auto fonte = [this](TQuery *q, const char *nome) {
        m_fontes.push_back(std::make_unique<TDataSource>(QString::fromLatin1(nome)));
        m_fontes.back()->SetDataSet(q);
        return m_fontes.back().get();
    };
    // The page is handed back through the reference parameter, so the member is set before the
    // next lines use it as a parent. Captions come as UTF-8 because they have accents; names are
    // plain ASCII.
    auto aba = [this](TTabSheet *&t, const char *nome, const char *titulo) {
        t = new TTabSheet(this, PageControl1);
        t->SetName(QString::fromLatin1(nome));
        t->SetCaption(QString::fromUtf8(titulo));
    };
    // Four pages are made here. TS_Negociacao and TS_Serasa, the Q_BoletoSerasa query, the
    // currency labels and Pnl_ComissaoConversao are used below without being created, so the code
    // that makes them has to run before this method.
    aba(TS_Historico, "TS_Historico", "Histórico Recebimento");
    aba(TS_Conversao, "TS_Conversao", "Conversão");
    aba(TS_Comissao, "TS_Comissao", "Comissão");
    aba(TS_HistCancelamento, "TS_HistCancelamento", "Hist. Cancelamento Baixa");
    TDataSource *titulo = DataSourceTitulo();

    // ---- receipt history and its currency summary
    Q_Baixa = Consulta("Q_Baixa", SqlBaixa.arg(CifraFatura));
    // Formatting hangs on AfterOpen and not on the creation, so each reopening for another title
    // formats the fields again. The same pattern serves the other queries of this method.
    Q_Baixa->AfterOpen = [this](TDataSet *d) { Q_BaixaCalcFields(d); };
    // The summary is docked at the bottom and the grid, made next, fills the rest.
    // MontaLegendasMoeda changes the panel's height from 74 to 104 according to the lines it
    // shows, and the grid takes up what is left.
    pnlResumo = Controle<TPanel>(this, TS_Historico, "pnlResumo", 0, 470, 970, 104);
    pnlResumo->SetAlign(alBottom);
    DBGrid1 = Grade(this, TS_Historico, "DBGrid1", fonte(Q_Baixa.get(), "DS_Baixa"),
                    {{"DATA", "Recebimento", 80}, {"DATA_LIQUIDACAO", "Crédito Conta", 80},
                     {"TIPO_BAIXA", "Tipo Baixa", 60}, {"DESCRICAO_BAIXA", "Descrição", 150},
                     {"ESPECIE", "Espécie", 50}, {"DOCUMENTO", "Documento", 90}, {"BANCO", "Banco", 45},
                     {"AGENCIA", "Agência", 60}, {"CONTA", "Conta", 70}, {"SITUACAO", "Situação", 130},
                     {"ID_TRANSACAO_LIQUIDACAO", "Código Transação", 90}, {"CIFRA", "Moeda", 45},
                     {"VALOR", "Valor", 90}, {"ACRESCIMOS", "Acréscimos", 80}, {"DESCONTOS", "Descontos", 80},
                     {"VALOR_LIQUIDO", "Valor Líquido", 90}, {"VALOR_COTACAO", "Cotação", 70},
                     {"USUARIO", "Usuário", 90}, {"DATA_CRIACAO", "Data Criação", 110},
                     {"NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção", 110}, {"DATA_PAGAMENTO", "Data Pagto", 80},
                     {"NUMERO_FATURA", "Fatura", 80}, {"OBSERVACAO", "Observação", 200}});
    DBGrid1->SetAlign(alClient);

    // One row brings together the currencies of the configuration, those the title was really
    // received in, and the signs of both. The two-argument arg() fills all places of %1 and %2 in
    // one pass, so each subquery appears twice: once for the code and once inside the search for
    // its sign.
    Q_ConfigKorva = Consulta(
        "Q_ConfigKorva",
        QStringLiteral("SELECT /*PRG #4050*/ C.CONTA_MOEDA_INTERNACIONAL, C.MOEDA_ESTRANGEIRA1,\n"
                       "       %1 MOEDA_INTERNACIONAL1,\n"
                       "       %2 MOEDA_INTERNACIONAL2,\n"
                       "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL) CIFRA_NACIONAL,\n"
                       "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1) CIFRA_ESTRANGEIRA1,\n"
                       "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2) CIFRA_ESTRANGEIRA2,\n"
                       "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = %1) CIFRA_INTERNACIONAL1,\n"
                       "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = %2) CIFRA_INTERNACIONAL2\n"
                       "  FROM KORVA.CONFIG_KORVA C")
            .arg(MoedaRecebimento(1), MoedaRecebimento(2)));
    // The sums hang on the configuration row by a left join, so a title without receipts still
    // gives a row, and COALESCE turns its sums into 0. An empty result therefore means that the
    // configuration is missing, not that nothing was received.
    Q_Resumo = Consulta("Q_Resumo", SqlResumo);
    Q_Resumo->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"},
                QStringLiteral(",0.00"));
    };
    Q_Cotacao = Consulta("Q_Cotacao", SqlCotacao);
    Q_Cotacao->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_LIQUIDADO_CONVERSAO", "VALOR_ABERTO_CONVERSAO", "VALOR_LIQUIDADO", "VALOR_LIQE1_CONVERSAO",
                    "VALOR_LIQE2_CONVERSAO", "VALOR_CAMBIO", "COTACAO_HOJE"},
                QStringLiteral(",0.00"));
    };
    // One data source feeds all the net sums of the summary, while the amounts of the title itself
    // come from the form's own title source. Reopening Q_Resumo refreshes the first group and
    // leaves the second alone.
    TDataSource *resumo = fonte(Q_Resumo.get(), "DS_Resumo");

    // At this width the panel reaches 608 and overlaps pCotacao, which starts at 602. That does no
    // harm while the two currency panels are hidden; MostraPaineisMoeda narrows this one before
    // they share the space.
    pMoedaNacional = Controle<TPanel>(this, pnlResumo, "pMoedaNacional", 0, 0, 608, 104);
    pCotacao = Controle<TPanel>(this, pnlResumo, "pCotacao", 602, 0, 78, 104);
    pMoedaEstrangeira = Controle<TPanel>(this, pnlResumo, "pMoedaEstrangeira", 680, 0, 290, 104);
    auto valor = [this](TWinControl *pai, const char *nome, TDataSource *ds, const char *campo, int left, int top) {
        auto *t = Controle<TDBText>(this, pai, nome, left, top, 110, 16);
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    // The captions the opening and the closing rewrite come to the summary.
    lbMoedaNacional->SetParent(pMoedaNacional);
    lbMoedaNacional->SetBounds(4, 2, 200, 16);
    Controle<TLabel>(this, pMoedaNacional, "", 4, 20, 70, 16, "Original");
    valor(pMoedaNacional, "DBText_ValorConvertido", titulo, "VALOR_CONVERTIDO", 80, 20);
    LbNacional->SetParent(pMoedaNacional);
    LbNacional->SetBounds(200, 20, 90, 16);
    valor(pMoedaNacional, "DBText_LiquidoN", resumo, "VALOR_LIQUIDO_N", 290, 20);
    Controle<TLabel>(this, pMoedaNacional, "", 4, 38, 70, 16, "Em Aberto");
    valor(pMoedaNacional, "DBText_ValorAberto", titulo, "VALOR_ABERTO", 80, 38);
    Controle<TLabel>(this, pMoedaNacional, "", 200, 38, 90, 16, "Atualizado");
    valor(pMoedaNacional, "DBText_ValorAtualizado", titulo, "VALOR_ATUALIZADO", 290, 38);
    LbEstrangeira1->SetParent(pMoedaNacional);
    LbEstrangeira1->SetBounds(4, 58, 110, 16);
    // The four texts of the foreign-currency lines are kept in members because MontaLegendasMoeda
    // shows or hides each line as a whole. The other texts need no member, since their visibility
    // follows the panel they are on.
    DBText_LiquidoE1 = valor(pMoedaNacional, "DBText_LiquidoE1", resumo, "VALOR_LIQUIDO_E1", 120, 58);
    DBText_LiquidoDolarE1 = valor(pMoedaNacional, "DBText_LiquidoDolarE1", resumo, "VALOR_LIQUIDO_DOLAR", 240, 58);
    LbEstrangeira2->SetParent(pMoedaNacional);
    LbEstrangeira2->SetBounds(4, 78, 110, 16);
    DBText_LiquidoE2 = valor(pMoedaNacional, "DBText_LiquidoE2", resumo, "VALOR_LIQUIDO_E2", 120, 78);
    DBText_LiquidoDolarE2 = valor(pMoedaNacional, "DBText_LiquidoDolarE2", resumo, "VALOR_LIQUIDO_DOLAR", 240, 78);
    Controle<TLabel>(this, pCotacao, "", 4, 2, 70, 16, "Cotação");
    valor(pCotacao, "DBText_CotacaoHoje", titulo, "COTACAO_HOJE", 4, 20);
    valor(pCotacao, "DBText_ValorCambio", titulo, "VALOR_CAMBIO", 4, 38);
    lbMoedaEstrangeira->SetParent(pMoedaEstrangeira);
    lbMoedaEstrangeira->SetBounds(4, 2, 100, 16);
    valor(pMoedaEstrangeira, "DBText_TotalConvertido", titulo, "VALOR_TOTAL_CONVERTIDO", 4, 20);
    valor(pMoedaEstrangeira, "DBText_AtualizadoDolar", titulo, "VALOR_ATUALIZADO_DOLAR", 4, 38);
    valor(pMoedaEstrangeira, "DBText_AbertoDolar", titulo, "VALOR_ABERTO_DOLAR", 120, 20);
    valor(pMoedaEstrangeira, "DBText_LiquidoDolar", resumo, "VALOR_LIQUIDO_DOLAR", 120, 38);
    // The form starts with the national panel alone. The choice for a real title comes later, in
    // MontaLegendasMoeda, once the configuration and the row are open.
    MostraPaineisMoeda(false);

    // ---- negotiation
    Q_Bordero = Consulta("Q_Bordero", SqlBordero);
    Q_Bordero->AfterOpen = [this](TDataSet *d) { Q_BorderoAfterOpen(d); };
    TDataSource *bordero = fonte(Q_Bordero.get(), "DS_Bordero");
    // The order of this table is the order on the screen, and each entry gives the column and its
    // label. The zero widths have no use here, because the loop below takes only Campo and Titulo.
    const Coluna campos[] = {
        {"SEQUENCIAL_BORDERO", "Borderô", 0}, {"DATA", "Data ", 0}, {"CARTEIRA", "Carteira ", 0},
        {"QTD_TITULOS", "Quantidade Títulos ", 0}, {"FACTORING", "Factoring ", 0}, {"TAXA", "Taxa ", 0},
        {"CUSTO_REGISTRO", "Custo Registro ", 0}, {"NOME_BANCO", "Banco ", 0},
        {"CONTA_CORRENTE", "Conta Corrente ", 0}, {"PRODUTO_FINANCEIRO", "Produto Financeiro ", 0},
        {"VALOR_BRUTO", "Valor Bruto ", 0}, {"VALOR_TAXA_BANCO", "Taxa ", 0}, {"VALOR_JUROS", "Juros ", 0},
        {"VALOR_TARIFA", "Tarifa ", 0}, {"RECOMPRA", "Recompra ", 0}, {"OUTRAS_TAXAS", "Outras Taxas ", 0},
        {"VALOR_LIQUIDO", "Valor Líquido ", 0}};
    int linha = 0;
    for (const Coluna &c : campos) {
        // The first ten entries fill the left side and the remaining seven the right. Entry 9
        // stands at top 40 + 9 * 24 = 256 on the left; entry 10 starts the right side again at top
        // 40, and the last, entry 16, stands at 184. An entry inserted among the first ten pushes
        // one over to the right.
        const int left = linha < 10 ? 8 : 480;
        const int top = 40 + (linha < 10 ? linha : linha - 10) * 24;
        auto *p = Controle<TPanel>(this, TS_Negociacao, "", left, top, 140, 22, c.Titulo);
        p->SetBevelOuter(bvNone);
        auto *t = Controle<TDBText>(this, TS_Negociacao, "", left + 144, top + 3, 300, 16);
        // The control is named after its column, not its label: the label "Taxa " occurs twice in
        // the table, while each column occurs once, so the names stay distinct.
        t->SetName(QStringLiteral("DBText_Bordero_") + QString::fromLatin1(c.Campo));
        t->SetDataSource(bordero);
        t->SetDataField(QString::fromLatin1(c.Campo));
        ++linha;
    }
    RB_Banco = Controle<TRadioButton>(this, TS_Negociacao, "RB_Banco", 8, 8, 90, 22, "Banco");
    RB_Factoring = Controle<TRadioButton>(this, TS_Negociacao, "RB_Factoring", 104, 8, 90, 22, "Factoring");
    CB_RetornadoCarteira = Controle<TCheckBox>(this, TS_Negociacao, "CB_RetornadoCarteira", 480, 8, 320, 22,
                                               "Título retornado para a Carteira de Cobrança");
    // The three are indicators and not inputs. Q_BorderoAfterOpen sets the radio buttons and
    // PageControl1Change the check box; disabling them keeps the user from changing what nothing
    // would save.
    for (TControl *c : {static_cast<TControl *>(RB_Banco), static_cast<TControl *>(RB_Factoring),
                        static_cast<TControl *>(CB_RetornadoCarteira)})
        c->SetEnabled(false);

    // ---- conversions
    Q_Conversao = Consulta("Q_Conversao",
                           QStringLiteral("SELECT /*PRG #4050*/ I.SEQUENCIAL_CONVERSAO, I.TIPO\n"
                                          "  FROM KORVA_FIN.ITEM_CONVERSAO_RECEBER I\n"
                                          " WHERE I.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_origem AND I.TIPO = 'O'\n"
                                          "UNION\n"
                                          "SELECT I.SEQUENCIAL_CONVERSAO, I.TIPO\n"
                                          "  FROM KORVA_FIN.ITEM_CONVERSAO_RECEBER I\n"
                                          " WHERE I.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_origem AND I.TIPO = 'D'\n"
                                          " ORDER BY 1"));
    // The origin and destination queries share this FROM part, so both read the view with the same
    // joins and aliases I, T and IX. A change of alias here has to be followed in the two column
    // lists and the two WHERE parts.
    const QString titulos = QStringLiteral(
        "  FROM KORVA_FIN.ITEM_CONVERSAO_RECEBER I\n"
        "  JOIN KORVA_FIN.V_TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
        "  LEFT JOIN KORVA_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE\n");
    // The conversions come from the scratch table KORVA.CLAUSULA_IN under key kChaveConversoes,
    // not from a parameter. PageControl1Change must therefore empty and refill that key before it
    // opens this query, or the grid would list whatever the key held before. The arg() call
    // applies to the last literal alone, where the %1 stands.
    Q_Origem = Consulta(
        "Q_Origem",
        QStringLiteral("SELECT /*PRG #4050*/ T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.CODIGO_INDICE,\n"
                       "       IX.DESCRICAO DESCRICAO_INDICE, IX.MASCARA, T.CODIGO_ESPECIE, T.NUMERO_TITULO,\n"
                       "       T.DATA_VENCIMENTO, T.VALOR, T.CODIGO_EMPENHO, T.CODIGO_REPRESENTANTE,\n"
                       "       T.ID_ESPECIE_COBRANCA, T.CODIGO_BANCO, I.SEQUENCIAL_CONVERSAO\n") +
            titulos +
            QStringLiteral(" WHERE I.TIPO = 'O'\n"
                           "   AND I.SEQUENCIAL_CONVERSAO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = %1)\n"
                           " ORDER BY I.SEQUENCIAL_CONVERSAO, T.SEQUENCIAL_TITULO_RECEBER")
                .arg(kChaveConversoes));
    Q_Origem->AfterOpen = [this](TDataSet *d) { Q_OrigemAfterOpen(d); };
    // Unlike the origin query, this one takes a single conversion by parameter. The grid on the
    // right shows the titles born from that one conversion, while the left grid may list the
    // origins of several.
    Q_Destino = Consulta(
        "Q_Destino",
        QStringLiteral("SELECT /*PRG #4050*/ T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE,\n"
                       "       IX.DESCRICAO DESCRICAO_INDICE, IX.MASCARA, T.CODIGO_ESPECIE, T.NUMERO_TITULO,\n"
                       "       T.DATA_VENCIMENTO, T.VALOR\n") +
            titulos +
            QStringLiteral(" WHERE I.TIPO = 'D' AND I.SEQUENCIAL_CONVERSAO = :sequencial_conversao\n"
                           " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"));
    Q_Destino->AfterOpen = [this](TDataSet *d) { Q_DestinoAfterOpen(d); };
    DBGrid_Origem = Grade(this, TS_Conversao, "DBGrid_Origem", fonte(Q_Origem.get(), "DS_Origem"),
                          {{"CODIGO_EMPRESA", "Empresa", 60}, {"CHAVE", "Chave", 80},
                           {"DESCRICAO_INDICE", "Índice", 100}, {"CODIGO_ESPECIE", "Espécie", 60},
                           {"NUMERO_TITULO", "Número Título", 110}, {"DATA_VENCIMENTO", "Vencimento", 90},
                           {"VALOR", "Valor", 100}});
    DBGrid_Origem->SetBounds(4, 4, 470, 500);
    Lbl_SomaOrigem = Controle<TLabel>(this, TS_Conversao, "Lbl_SomaOrigem", 340, 510, 130, 16);
    DBGrid_Destino = Grade(this, TS_Conversao, "DBGrid_Destino", fonte(Q_Destino.get(), "DS_Destino"),
                           {{"CODIGO_EMPRESA_LOCAL", "Local", 50}, {"CODIGO_EMPRESA", "Empresa", 60},
                            {"CHAVE", "Chave", 80}, {"DESCRICAO_INDICE", "Índice", 90},
                            {"CODIGO_ESPECIE", "Espécie", 60}, {"NUMERO_TITULO", "Número Título", 100},
                            {"DATA_VENCIMENTO", "Vencimento", 90}, {"VALOR", "Valor", 100}});
    DBGrid_Destino->SetBounds(480, 4, 480, 500);
    Lbl_SomaDestino = Controle<TLabel>(this, TS_Conversao, "Lbl_SomaDestino", 830, 510, 130, 16);

    // ---- credit bureau
    Q_OrigemSerasa = Consulta(
        "Q_OrigemSerasa",
        QStringLiteral("SELECT /*PRG #4050*/ T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE,\n"
                       "       IX.DESCRICAO DESCRICAO_INDICE, T.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR\n"
                       "  FROM KORVA_FIN.SERASA_PEFIN_ITEM S\n"
                       "  JOIN KORVA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D ON D.ID_SERASA_PEFIN_ITEM = S.ID_SERASA_PEFIN_ITEM\n"
                       "  JOIN KORVA_FIN.V_TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER\n"
                       "  LEFT JOIN KORVA_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE\n"
                       " WHERE S.TIPO_COMUNICACAO = 'B'\n"
                       "   AND S.ID_SERASA_PEFIN_ITEM IN (SELECT D2.ID_SERASA_PEFIN_ITEM\n"
                       "                                    FROM KORVA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D2\n"
                       "                                   WHERE D2.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)\n"
                       " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"));
    // The query behind this handler finds the communications of type B that include the current
    // title and lists all titles of those communications, so the grid shows its companions too and
    // not just the title itself.
    Q_OrigemSerasa->AfterOpen = [this](TDataSet *d) { Q_OrigemSerasaAfterOpen(d); };
    DBGrid_OrigemSerasa =
        Grade(this, TS_Serasa, "DBGrid_OrigemSerasa", fonte(Q_OrigemSerasa.get(), "DS_OrigemSerasa"),
              {{"CODIGO_EMPRESA", "Empresa", 60}, {"CHAVE", "Chave", 80}, {"DESCRICAO_INDICE", "Índice", 100},
               {"CODIGO_ESPECIE", "Espécie", 60}, {"NUMERO_TITULO", "Número Título", 110},
               {"DATA_VENCIMENTO", "Vencimento", 90}, {"VALOR", "Valor", 100}});
    DBGrid_OrigemSerasa->SetBounds(4, 40, 620, 240);
    // Q_BoletoSerasa is only wired to a grid here. Its SQL and creation lie outside this method,
    // and PageControl1Change binds its parameter chave and opens it when the tab is shown.
    DBGrid_BoletoSerasa = Grade(this, TS_Serasa, "DBGrid_BoletoSerasa", fonte(Q_BoletoSerasa.get(), "DS_BoletoSerasa"),
                                {{"SEQUENCIAL_TITULO_GERADO", "Número Título", 110},
                                 {"DATA_VENCIMENTO", "Vencimento", 90}, {"VALOR_BOLETO", "Valor", 100}});
    DBGrid_BoletoSerasa->SetBounds(4, 290, 620, 200);

    // ---- commissions
    Q_Comissao = Consulta(
        "Q_Comissao",
        QStringLiteral(
            "SELECT /*PRG #4050*/ V.ID_CONTA_CORRENTE_AGENTE \"Conta Corrente Agente\", V.CODIGO_EMPRESA \"Empresa\",\n"
            "       V.DATA_CRIACAO \"Criação\", V.DATA_LIBERACAO \"Liberação\", V.STATUS \"Status\",\n"
            "       V.CODIGO_REPRESENTANTE \"Agente\", R.RAZAO_SOCIAL \"Razão Social\",\n"
            "       V.CODIGO_ESPECIE_COMISSAO \"Cód. Especie Comissão\", V.DESCRICAO_ESPECIE_COMISSAO \"Descrição Espec. Comissão\",\n"
            "       V.DOCUMENTO \"Documento\", V.VALOR_BASE \"Valor Base\", V.ALIQUOTA_COMISSAO \"Aliquota\",\n"
            "       V.VALOR_COMISSAO \"Comissão\", V.TIPO_COMISSAO \"Tipo Comissão\",\n"
            "       V.DESCRICAO_TIPO_COMISSAO \"Descrição Tipo Comissão\", V.OPERACAO \"Operação\",\n"
            "       V.SEQUENCIAL_PEDIDO \"Pedido\", V.CODIGO_INSTRUCAO_COBRANCA \"Cód. Instrução\",\n"
            "       V.DESCRICAO_INSTRUCAO \"Descrição Instrução\", V.SEQUENCIAL_TITULO_PAGAR \"Titulo Pagar\",\n"
            "       V.DATA_EMISSAO_TITULO_PAGAR \"Emissão Titulo Pagar\",\n"
            "       V.DATA_VENCIMENTO_TITULO_PAGAR \"Vencimento Titulo Pagar\"\n"
            "  FROM KORVA_FIN.V_TITULO_CONTA_CORRENTE_AGENTE V\n"
            "  LEFT JOIN KORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = V.CODIGO_REPRESENTANTE\n"
            " WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
            " ORDER BY V.ID_CONTA_CORRENTE_AGENTE"));
    // Formata cannot be used here: it reads names as Latin-1, and the ã of "Comissão", two bytes
    // in UTF-8, would become two wrong characters and the field would not be found. These names
    // are therefore converted with fromUtf8.
    Q_Comissao->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"Valor Base", "Comissão"})
            if (TField *f = d->FindField(QString::fromUtf8(c)))
                f->DisplayFormat = QStringLiteral(",0.00");
    };
    // With the title's data source as master, :CHAVE is taken from the CHAVE field of the current
    // title row. That is why AbreComissaoCancelamentos only closes and opens this query and binds
    // nothing.
    Q_Comissao->SetDataSource(titulo);
    DBGrid_Comissao = Grade(this, TS_Comissao, "DBGrid_Comissao", fonte(Q_Comissao.get(), "DS_Comissao"), {});
    // The query's aliases are already the texts the user reads, so each serves as both field name
    // and heading. An alias changed in the SQL must be changed here as well, or its column would
    // find no field.
    for (const char *c : {"Conta Corrente Agente", "Empresa", "Criação", "Liberação", "Status", "Agente",
                          "Razão Social", "Cód. Especie Comissão", "Descrição Espec. Comissão", "Documento",
                          "Valor Base", "Aliquota", "Comissão", "Tipo Comissão", "Descrição Tipo Comissão", "Operação",
                          "Pedido", "Cód. Instrução", "Descrição Instrução", "Titulo Pagar", "Emissão Titulo Pagar",
                          "Vencimento Titulo Pagar"})
        DBGrid_Comissao->AddColumn(QString::fromUtf8(c), QString::fromUtf8(c), 100);
    DBGrid_Comissao->SetAlign(alClient);
    // Looks for conversions where the title is an origin and whose settlement type has
    // GERAR_ESTORNO_COMISSAO = 2, and returns the titles on the destination side. DISTINCT keeps a
    // title reached through several conversions to one line, and the last condition leaves out the
    // title itself when it stands on both sides.
    Q_Comissao_Transferida = Consulta(
        "Q_Comissao_Transferida",
        QStringLiteral("SELECT /*PRG #4050*/ DISTINCT T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER\n"
                       "  FROM KORVA_FIN.ITEM_CONVERSAO_RECEBER O\n"
                       "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = O.CODIGO_TIPO_BAIXA\n"
                       "  JOIN KORVA_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO\n"
                       "                                         AND D.TIPO = 'D'\n"
                       "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER\n"
                       " WHERE O.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_origem AND O.TIPO = 'O'\n"
                       "   AND TB.GERAR_ESTORNO_COMISSAO = 2\n"
                       "   AND T.SEQUENCIAL_TITULO_RECEBER <> :p_sequencial_titulo_origem\n"
                       " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"));
    // The transfer panel lives on the commission tab and fills it when the
    // commission went to other titles.
    Pnl_ComissaoConversao->SetParent(TS_Comissao);
    Controle<TLabel>(this, Pnl_ComissaoConversao, "", 8, 8, 400, 16, "Comissão transferida para o(s) Título(s)");
    // The label is given room for many lines because PageControl1Change writes one line into it
    // for each title that received the commission.
    Lbl_TituloConversao = Controle<TLabel>(this, Pnl_ComissaoConversao, "Lbl_TituloConversao", 8, 30, 600, 300);

    // ---- cancelled settlements
    Q_HistCancelamentoBaixa = Consulta(
        "Q_HistCancelamentoBaixa",
        QStringLiteral("SELECT /*PRG #4050*/ V.SEQUENCIAL_TITULO_RECEBER \"Título\", V.DATA_CANCELAMENTO \"Cancelamento\",\n"
                       "       V.USUARIO \"Usuário\", V.DATA_BAIXA \"Baixa\", V.VALOR \"Valor\"\n"
                       "  FROM KORVA_FIN.V_CANCELAMENTO_TIT_RECEBER V\n"
                       " WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                       " ORDER BY V.DATA_CANCELAMENTO"));
    // Fetches the fields by their accented aliases for the same reason as the commission query.
    // The title's key is in the result but hidden, since all rows belong to the title on the
    // screen.
    Q_HistCancelamentoBaixa->AfterOpen = [](TDataSet *d) {
        if (TField *f = d->FindField(QStringLiteral("Valor")))
            f->DisplayFormat = QStringLiteral(",0.00");
        if (TField *f = d->FindField(QStringLiteral("Título")))
            f->Visible = false;
    };
    // Linked to the title row like Q_Comissao, so :CHAVE needs no binding of its own.
    Q_HistCancelamentoBaixa->SetDataSource(titulo);
    DBGrid_HistCancelamento =
        Grade(this, TS_HistCancelamento, "DBGrid_HistCancelamento",
              fonte(Q_HistCancelamentoBaixa.get(), "DS_HistCancelamentoBaixa"),
              {{"Cancelamento", "Cancelamento", 120}, {"Usuário", "Usuário", 120}, {"Baixa", "Baixa", 100},
               {"Valor", "Valor", 100}});
    DBGrid_HistCancelamento->SetAlign(alClient);

    Q_Documento = Consulta("Q_Documento",
                           QStringLiteral("SELECT /*PRG #4050*/ numero_documento\n"
                                          "  FROM KORVA_FIN.V_RELACIONAMENTO_TITULO_RECEB\n"
                                          " WHERE sequencial_titulo_receber = :Sequencial"));

    // Wired last, when the pages, grids and queries the handler touches exist. Connected earlier,
    // a page change during the creation could reach a query that has not been made yet.
    PageControl1->OnChange = [this](TObject *s) { PageControl1Change(s); };
}

// ---------------------------------------------------------------- opening

void TF_Titulo_Receber_Novo_Detalhe::AbreBaixasTitulo()
{
    // Opens the receipt side of the current title. The order matters from Q_ConfigKorva on: it
    // supplies the receipt currencies to Q_Resumo, and Q_Resumo supplies the two foreign sums to
    // Q_Cotacao. Opened in another order, the later query would be bound to values of the previous
    // title or to none.
    TField *chave = MainTable->FindField(QStringLiteral("CHAVE"));
    Q_Documento->Close();
    Vincula(Q_Documento.get(), "Sequencial", chave);
    Q_Documento->Open();

    Q_Baixa->Close();
    Vincula(Q_Baixa.get(), "sequencial", chave);
    Q_Baixa->Open();
    Q_Bordero->Close();
    // The borderô key comes from the title row and is null for a title that was not negotiated.
    // The query is then empty, which the tab's visibility relies on a few lines below.
    Vincula(Q_Bordero.get(), "sequencial", MainTable->FindField(QStringLiteral("SEQUENCIAL_BORDERO")));
    Vincula(Q_Bordero.get(), "SEQUENCIAL_TITULO_RECEBER", chave);
    Q_Bordero->Open();
    // Decided again for each title, in both directions: the tab comes back when a negotiated title
    // follows one without a borderô.
    TS_Negociacao->SetTabVisible(!Q_Bordero->IsEmpty());

    Q_ConfigKorva->Close();
    Vincula(Q_ConfigKorva.get(), "sequencial_titulo_receber", chave);
    Q_ConfigKorva->Open();
    // For currency 1 the query takes the sum in MOEDA_ESTRANGEIRA1 when CONTA_MOEDA_INTERNACIONAL
    // is 0 or null and that sum is not zero; otherwise it takes the sum in the first receipt
    // currency. With the setting at 0 and 300.00 received in MOEDA_ESTRANGEIRA1, VALOR_LIQUIDO_E1
    // is 300.00. Currency 2 follows the same rule with its own pair.
    Q_Resumo->Close();
    Vincula(Q_Resumo.get(), "sequencial", chave);
    // Null when the title has no receipt outside the national currency. The comparison in the
    // query then matches no receipt and the sum for that currency is 0.
    Vincula(Q_Resumo.get(), "moeda_internacional1", Q_ConfigKorva->FindField(QStringLiteral("MOEDA_INTERNACIONAL1")));
    Vincula(Q_Resumo.get(), "moeda_internacional2", Q_ConfigKorva->FindField(QStringLiteral("MOEDA_INTERNACIONAL2")));
    Q_Resumo->Open();

    // The quotation of the title's foreign-currency settlements.
    const QVariant origem = AdrockDBRadioGroup1->Values.value(AdrockDBRadioGroup1->ItemIndex());
    Q_Cotacao->Close();
    // The parameter HOJE receives the issue date of the title, not the current day, so the index
    // values the query looks up are those of the issue. A title without an issue date binds null.
    TField *emissao = MainTable->FieldByName("DATA_EMISSAO");
    if (emissao->IsNull())
        Q_Cotacao->ParamByName(QStringLiteral("HOJE")).Clear();
    else
        Q_Cotacao->ParamByName(QStringLiteral("HOJE")).SetAsDateTime(emissao->AsDateTime());
    // The origin is the stored value behind the selected radio button, not its position. With no
    // button selected the lookup gives an empty value and the parameter is cleared, so the query's
    // test for F fails and VALOR_CAMBIO comes from the index.
    if (origem.toString().isEmpty())
        Q_Cotacao->ParamByName(QStringLiteral("ORIGEM")).Clear();
    else
        Q_Cotacao->ParamByName(QStringLiteral("ORIGEM")).SetAsString(origem.toString());
    // These three names are the same in the title row and in the query, so one loop binds them.
    // COTACAO_HOJE goes in as the multiplier and also comes out as a result column; the two are
    // separate values.
    for (const char *c : {"VALOR", "CODIGO_INDICE", "COTACAO_HOJE"})
        Vincula(Q_Cotacao.get(), c, MainTable->FindField(QString::fromLatin1(c)));
    Vincula(Q_Cotacao.get(), "SEQUENCIAL_TITULO_RECEBER", chave);
    // The query's total is the converted one, VALOR_TOTAL_CONVERTIDO, because the contract
    // movements subtracted from it are summed in the contract's currency and not in the title's
    // VALOR.
    Vincula(Q_Cotacao.get(), "VALOR_TOTAL", MainTable->FindField(QStringLiteral("VALOR_TOTAL_CONVERTIDO")));
    // Read from the Q_Resumo row just opened. Were that query empty, the fields would be null, the
    // parameters cleared, and the two converted amounts would come out as 0 through COALESCE.
    for (const char *c : {"VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2"})
        Vincula(Q_Cotacao.get(), c, Q_Resumo->FindField(QString::fromLatin1(c)));
    Q_Cotacao->Open();
    // The list formats its amounts after its rows reached the summary.
    MainTable->DataEvent(deRecordChange);
}

void TF_Titulo_Receber_Novo_Detalhe::AbreComissaoCancelamentos()
{
    // Both queries get their key from the title's data source, so closing and opening is enough to
    // move them to the current title. A plain Open on a query that is already open would keep the
    // old rows.
    for (TQuery *q : {Q_Comissao.get(), Q_HistCancelamentoBaixa.get()}) {
        q->Close();
        q->Open();
    }
}

// Runs after Q_Baixa opens, in spite of its name, and calculates nothing: the sums come ready from
// the server. VALOR_RECEBIDO is the title's total repeated on each receipt row, so it must be read
// once and not added up.
void TF_Titulo_Receber_Novo_Detalhe::Q_BaixaCalcFields(TDataSet *DataSet)
{
    // VALOR_COTACAO is left out of the list, so a quotation with more than two decimals is not cut
    // to two on the screen.
    Formata(DataSet, {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_RECEBIDO"}, kValor);
}

// Switches between two layouts: the national panel alone, or the three side by side when the title
// is in another currency. MontaLegendasMoeda calls it for each title once the configuration is
// open.
void TF_Titulo_Receber_Novo_Detalhe::MostraPaineisMoeda(bool Mostra)
{
    pMoedaNacional->SetVisible(true);
    pCotacao->SetVisible(Mostra);
    pMoedaEstrangeira->SetVisible(Mostra);
    if (Mostra) {
        // Raised in this order so that the last ones lie on top where panels meet; the national
        // panel was created wider than its share of the row.
        for (TPanel *p : {pMoedaNacional, pCotacao, pMoedaEstrangeira})
            p->Widget()->raise();
        // The three then fit without overlap: 185 + 409 = 594 ends before pCotacao at 602, and 602
        // + 78 = 680 is where pMoedaEstrangeira begins.
        pMoedaNacional->SetLeft(185);
        pMoedaNacional->SetWidth(409);
        pCotacao->SetLeft(602);
        pMoedaEstrangeira->SetLeft(680);
    } else {
        pMoedaNacional->SetWidth(608);
    }
}

// Chooses captions, visible lines and panel height of the currency summary from Q_ConfigKorva and
// the title row. Both must be open, so it belongs after AbreBaixasTitulo. The cases are tested
// from the emptiest to the fullest and each early return sets its own height: no configuration, no
// foreign currency at all, the configured currencies, and last the currencies really received.
void TF_Titulo_Receber_Novo_Detalhe::MontaLegendasMoeda()
{
    TDataSet *c = Q_ConfigKorva.get();
    auto texto = [c](const char *coluna) { return c->FieldByName(QString::fromLatin1(coluna))->AsString(); };
    auto sinal = [](const QString &cifra) { return QStringLiteral(" (") + cifra + QStringLiteral(") "); };
    // A foreign line is a caption and two amounts, and the three must be shown or hidden together;
    // a caption left alone would stand beside nothing. The casts only give the list one common
    // type.
    auto linha = [this](int n, bool mostra) {
        for (TControl *t : {n == 1 ? static_cast<TControl *>(LbEstrangeira1) : LbEstrangeira2,
                            static_cast<TControl *>(n == 1 ? DBText_LiquidoE1 : DBText_LiquidoE2),
                            static_cast<TControl *>(n == 1 ? DBText_LiquidoDolarE1 : DBText_LiquidoDolarE2)})
            t->SetVisible(mostra);
    };
    // The captions start from their design texts at every showing (the list's
    // boleto batch shows the form again and again without closing it).
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    // The signs are appended to the caption further down, so without this reset a second showing
    // would read "Liquidado" followed by two signs.
    LbEstrangeira1->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira2->SetCaption(QStringLiteral("Liquidado"));
    // Tested before the first use of texto(), which reads fields of this query. Without a
    // configuration row there are no signs to show, and the summary shrinks to its national part.
    if (!c->Active() || c->IsEmpty()) {
        linha(1, false);
        linha(2, false);
        pnlResumo->SetHeight(74);
        return;
    }
    // 1-2
    lbMoedaNacional->SetCaption(lbMoedaNacional->Caption() + sinal(texto("CIFRA_NACIONAL")));
    // The codes are compared as text, the title's against the configured national currency. A
    // title in the national currency needs neither the quotation nor the foreign panel, so one
    // flag controls the sign label and both panels.
    const bool outraMoeda =
        MainTable->FieldByName("CODIGO_INDICE")->AsString() != LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toString();
    lbMoedaEstrangeira->SetCaption(MainTable->FieldByName("CIFRA")->AsString());
    lbMoedaEstrangeira->SetVisible(outraMoeda);
    MostraPaineisMoeda(outraMoeda);
    // True when the title has no receipt outside the national currency. The subqueries number the
    // currencies from 1, so the second can be filled only when the first is.
    const bool semRecebimento = c->FieldByName("MOEDA_INTERNACIONAL1")->IsNull() &&
                                c->FieldByName("MOEDA_INTERNACIONAL2")->IsNull();
    const int conta = c->FieldByName("CONTA_MOEDA_INTERNACIONAL")->AsInteger();
    // 3
    if (c->FieldByName("MOEDA_ESTRANGEIRA1")->IsNull() && conta == 0 && semRecebimento) {
        // With no foreign currency configured, none received and the setting at 0, both foreign
        // lines would have nothing to tell; they are hidden and the height is that of the case
        // without configuration.
        linha(1, false);
        linha(2, false);
        pnlResumo->SetHeight(74);
        return;
    }
    // 4
    if (conta != 1 && semRecebimento) {
        // Nothing foreign has been received yet, so the lines announce the two configured
        // currencies with their signs. Both stay visible with amounts of 0.00.
        LbEstrangeira1->SetCaption(LbEstrangeira1->Caption() + sinal(texto("CIFRA_ESTRANGEIRA1")));
        LbEstrangeira2->SetCaption(LbEstrangeira2->Caption() + sinal(texto("CIFRA_ESTRANGEIRA2")));
        linha(1, true);
        linha(2, true);
        pnlResumo->SetHeight(93);
        return;
    }
    // 5-6
    int linhas = 0;
    // From here on the receipts decide: a line is shown when its receipt currency exists and
    // carries that currency's sign. A title received in one foreign currency shows the first line
    // and hides the second.
    for (int n : {1, 2}) {
        const bool existe = !c->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL%1").arg(n))->IsNull();
        TLabel *rotulo = n == 1 ? LbEstrangeira1 : LbEstrangeira2;
        if (existe) {
            rotulo->SetCaption(rotulo->Caption() + sinal(texto(n == 1 ? "CIFRA_INTERNACIONAL1" : "CIFRA_INTERNACIONAL2")));
            ++linhas;
        }
        linha(n, existe);
    }
    // Two lines need 104, one 87, none 80. None can occur only with CONTA_MOEDA_INTERNACIONAL at
    // 1, because without foreign receipts any other setting has already returned above.
    pnlResumo->SetHeight(linhas == 2 ? 104 : linhas == 1 ? 87 : 80);
}

// Runs at each opening of Q_Bordero, so the amounts are formatted and the radio buttons follow the
// borderô just loaded.
void TF_Titulo_Receber_Novo_Detalhe::Q_BorderoAfterOpen(TDataSet *DataSet)
{
    Formata(DataSet,
            {"TAXA", "CUSTO_REGISTRO", "VALOR_TAXA_BANCO", "VALOR_BRUTO", "VALOR_JUROS", "VALOR_TARIFA", "RECOMPRA",
             "OUTRAS_TAXAS", "VALOR_LIQUIDO"},
            kValor);
    // Both buttons are cleared first because the next test may leave the method. Otherwise the
    // choice of the previous title would stay on a title without a borderô.
    RB_Banco->SetChecked(false);
    RB_Factoring->SetChecked(false);
    // A borderô with an affiliated company is neither a bank's nor a factoring's, so both buttons
    // stay off, as they do when there is no borderô.
    if (DataSet->IsEmpty() || !DataSet->FieldByName("CODIGO_EMPRESA_COLIGADA")->IsNull())
        return;
    // The bank is tested first and wins when both codes are filled.
    if (!DataSet->FieldByName("CODIGO_BANCO")->IsNull())
        RB_Banco->SetChecked(true);
    else if (!DataSet->FieldByName("CODIGO_FACTORING")->IsNull())
        RB_Factoring->SetChecked(true);
}

// ---------------------------------------------------------------- tab change

void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change(TObject *)
{
    // A page can change before a title is loaded, and then there is no row to read. Past this
    // point each tab opens its own queries when it is shown, so they are read again at every
    // visit; the steps after the chain run whichever tab was chosen.
    if (!MainTable || !MainTable->Active())
        return;
    TField *chave = MainTable->FindField(QStringLiteral("CHAVE"));
    TTabSheet *aba = PageControl1->ActivePage();
    // 1
    Pnl_ComissaoConversao->SetAlign(alNone);
    // The transfer panel is folded before the tab is looked at, and only the commission branch can
    // unfold it. Without this, the notice of an earlier title would go on covering the commission
    // grid of the next.
    Pnl_ComissaoConversao->SetHeight(0);
    if (aba == TS_Comentarios) {
        // 2
        AbreComentarios();
    } else if (aba == TS_Boleto) {
        // 3
        const bool especie = !MainTable->FieldByName("ID_ESPECIE_COBRANCA")->IsNull();
        const bool semNota = MainTable->FieldByName("SEQUENCIAL_NOTA_SAIDA")->IsNull();
        // First way to enable the buttons: a collection type is set, the title has no outgoing
        // invoice and the configured calculation is METODO_A. The three must hold together;
        // otherwise the second way is tried below.
        bool liga = especie && semNota &&
                    LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed() ==
                        QLatin1String("METODO_A");
        // The query runs only when the first way failed. The second way needs a collection type
        // whose TIPO is CO, or a title whose ORIGEM is F, whatever its collection type.
        if (!liga) {
            TQuery q(QStringLiteral("Q_TipoEspecie"), kBanco);
            q.SQL().SetText(QStringLiteral("SELECT /*PRG #4050*/ TIPO FROM KORVA_FIN.ESPECIE_COBRANCA\n"
                                           "WHERE ID_ESPECIE_COBRANCA = :id"));
            Vincula(&q, "id", MainTable->FieldByName("ID_ESPECIE_COBRANCA"));
            q.Open();
            // IsEmpty stands before the field so that a title without a collection type, whose key
            // was bound as null, does not read a row that is not there. The ORIGEM test then still
            // decides by itself.
            liga = (!q.IsEmpty() && q.FieldByName("TIPO")->AsString() == QLatin1String("CO")) ||
                   MainTable->FieldByName("ORIGEM")->AsString() == QLatin1String("F");
        }
        // One flag goes to all five buttons, on or off, so a title that may not use them also
        // undoes what the previous title had enabled.
        for (TButton *b : {btnVisualizaBoleto, btnEnvia, btnNovoBoleto, btnSubstituirBoleto, btnComplementar})
            b->SetEnabled(liga);
    } else if (aba == TS_Conversao) {
        // 4
        Q_Conversao->Close();
        Vincula(Q_Conversao.get(), "p_sequencial_titulo_origem", chave);
        Q_Conversao->Open();
        // The scratch key is emptied before it is filled. Left as it was, the conversions of the
        // title viewed before would mix with those of this one in the origin grid.
        LimpaClausulaIn(kChaveConversoes);
        QString ultima;
        // Puts each conversion of the title, whether as origin or destination, into the scratch
        // list and remembers the last. The query is sorted by conversion number, so the last is
        // the highest: with conversions 12 and 15 the origin grid covers both and the destination
        // grid shows 15.
        for (Q_Conversao->First(); !Q_Conversao->Eof(); Q_Conversao->Next()) {
            AdicionaClausulaIn(kChaveConversoes, Q_Conversao->FieldByName("SEQUENCIAL_CONVERSAO")->AsFloat());
            ultima = Q_Conversao->FieldByName("SEQUENCIAL_CONVERSAO")->AsString();
        }
        Q_Origem->Close();
        // Opened after the loop because its SQL reads the scratch rows at this moment; rows added
        // later would not appear.
        Q_Origem->Open();
        Q_Destino->Close();
        TParam &p = Q_Destino->ParamByName(QStringLiteral("sequencial_conversao"));
        // A title without conversions leaves the text empty, the parameter is cleared and the
        // destination grid opens empty with a total of 0.00.
        if (ultima.isEmpty())
            p.Clear();
        else
            p.SetAsUntypedText(ultima);
        Q_Destino->Open();
        // The totals are taken after both queries are open, since a closed one would add up to
        // zero. Each label shows the sum of the VALOR column of the grid above it.
        Lbl_SomaOrigem->SetCaption(FormatCurr(kValor, Soma(Q_Origem.get(), "VALOR")));
        Lbl_SomaDestino->SetCaption(FormatCurr(kValor, Soma(Q_Destino.get(), "VALOR")));
    } else if (aba == TS_Serasa) {
        // 5
        Q_OrigemSerasa->Close();
        Vincula(Q_OrigemSerasa.get(), "SEQUENCIAL_TITULO_RECEBER", chave);
        Q_OrigemSerasa->Open();
        Q_BoletoSerasa->Close();
        Vincula(Q_BoletoSerasa.get(), "chave", chave);
        Q_BoletoSerasa->Open();
        // Viewing needs a boleto to exist, so the button follows the result of the query opened
        // just before.
        btnVisualizaBoletoSerasa->SetEnabled(!Q_BoletoSerasa->IsEmpty());
    } else if (aba == TS_Comissao) {
        // 6
        Q_Comissao_Transferida->Close();
        Vincula(Q_Comissao_Transferida.get(), "p_sequencial_titulo_origem", chave);
        Q_Comissao_Transferida->Open();
        // With no transferred commission the panel stays folded as it was left at the top, and the
        // commission grid remains in view.
        if (!Q_Comissao_Transferida->IsEmpty()) {
            QString linhas;
            // Makes one line per destination title, for example "1234/2, chave 98765" for title
            // number 1234/2 with key 98765. Each line ends with a carriage return, which separates
            // the lines in the label.
            for (Q_Comissao_Transferida->First(); !Q_Comissao_Transferida->Eof(); Q_Comissao_Transferida->Next())
                linhas += Q_Comissao_Transferida->FieldByName("NUMERO_TITULO")->AsString() + QStringLiteral(", chave ") +
                          Q_Comissao_Transferida->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsString() +
                          QLatin1Char('\r');
            Lbl_TituloConversao->SetCaption(linhas);
            // The panel now fills the tab that the commission grid otherwise fills, so the notice
            // is seen in place of the list.
            Pnl_ComissaoConversao->SetAlign(alClient);
        }
    } else if (aba == TS_Negociacao) {
        // 7
        CB_RetornadoCarteira->SetChecked(MainTable->FieldByName("RETORNADO_CARTEIRA_COBRANC")->AsInteger() == 1);
    }
    // 8
    AplicaRegrasInstrucao();
    // 9: a title settled whole in another currency has no quotation left.
    if (Q_Resumo->Active() && !Q_Resumo->IsEmpty() && MainTable->FieldByName("VALOR_ABERTO")->AsCurrency() == Currency()) {
        // An open amount of zero does not prove a payment by itself. At least one of the three net
        // sums, the national one included, must be above zero before the quotation is touched.
        bool liquidado = false;
        for (const char *c : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_E1"})
            liquidado = liquidado || Q_Resumo->FieldByName(QString::fromLatin1(c))->AsCurrency() > Currency();
        TField *cotacao = MainTable->FieldByName("COTACAO_HOJE");
        // A quotation that is already zero is left alone, so the row is not put into edit state
        // for nothing. In consultation mode the row is not changed at all. A null quotation does
        // count as different and becomes zero.
        if (liquidado && (cotacao->IsNull() || cotacao->AsCurrency() != Currency()) && !EmConsulta()) {
            if (!detalhe::EmEdicao(MainTable))
                MainTable->Edit();
            // Changes the row in memory only; nothing is posted here, and the dataset stays in
            // edit state after the tab change.
            cotacao->SetAsCurrency(Currency());
        }
    }
}
