/*
 * Asks for a payment date and prints receipts for the payable titles the list selected, in layouts
 * A to F. The constructor builds the queries first and then the reports, whose labels hold
 * closures over those queries and over the form's fields. For layouts B to F, PreparaRecibo runs
 * just before a receipt's band prints: it reads the payee on which Q_Recibo stands and fills the
 * amount, the reference phrase, the payment lines and the observations that the labels then pick
 * up. Layout A prints one receipt per title from its own query and uses none of that prepared
 * state. The selection reaches the statements through KORVA.CLAUSULA_IN, so its rows must be there
 * before a query opens.
 */
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "frame/U_KORVA_Sessao.h"
#include "payables/RelatorioPagar.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

// The destructor sets this back to null only when it still points at the form being destroyed, so
// destroying a second instance leaves it alone.
TF_Titulo_Pagar_DataPagamento *F_Titulo_Pagar_DataPagamento = nullptr;

namespace {

// In this mask the comma and the point stand for the thousand and decimal separators of the format
// settings, so 1234.5 prints as "1.234,50" under Brazilian settings.
const QString MascaraValor = QStringLiteral("#,##0.00");

// The titles the list put under key 0, of the companies the user may see.
const QString TitulosSelecionados = QStringLiteral(
    "T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)");
// Like the fragment above, this one names the alias T, so a statement that uses it must call its
// title source T. In SqlRecibo that is the table, in SqlReciboLayoutA the view.
const QString EmpresaPermitida = QStringLiteral(
    "T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)");

// Day " de " month name " de " year of a date expression of the statement.
QString DataPorExtenso(const QString &expr)
{
    // The month names are part of the statement, so the result does not depend on the server's
    // language. PostgreSQL arrays count from 1, so the month number is the index as it stands:
    // 2024-03-05 gives "5 de março de 2024", FMDD having dropped the leading zero. A null date
    // makes the whole text null, because || passes null on.
    return QStringLiteral(
               "TO_CHAR(%1, 'FMDD') || ' de ' || (ARRAY['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', "
               "'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro'])[CAST(EXTRACT(MONTH FROM %1) AS INTEGER)]"
               " || ' de ' || TO_CHAR(%1, 'YYYY')")
        .arg(expr);
}

// An amount as the receipts print it in the statement's own texts
// ("1.234,56"), whatever the server's locale.
QString ValorTexto(const QString &expr)
{
    // TO_CHAR writes the literal comma and point of the pattern, and TRANSLATE then swaps the two
    // in one pass: 1234.5 becomes "1,234.50" and then "1.234,50". Two nested REPLACE calls would
    // need a third character to do the same. The pattern holds eleven integer digits; a larger
    // amount comes out as # signs.
    return QStringLiteral("TRANSLATE(TO_CHAR(%1, 'FM99,999,999,990.00'), ',.', '.,')").arg(expr);
}

// The payee of a title: its customer when it has one, else its supplier.
const QString Favorecido = QStringLiteral("COALESCE(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR)");

// The payee's selected titles and the five sources of what was paid to
// them: title payments, invoice payments, both movements of a reversal and
// the occurrences that add to the title's value. With another list than
// "N" the amounts are those of the payment transactions listed under keys
// 99 and 12 instead. Columns TIPO, DOCUMENTO, DATA, VALOR.
QString FontesPagamento()
{
    // Returns only the WITH clause, so the caller must append a SELECT over FONTES. A null list
    // counts as "N"; the test on L switches whole branches, so payments and transactions are never
    // added together. A reversal yields two rows through X: a payment of 100 that is reversed
    // gives 100, then 0 for the reversed movement and -100 for the generated one, total 0. A
    // complement "1.234,56" loses its points and then has its comma turned into a point, giving
    // 1234.56. FONTE and ORDEM exist only to make the order of the rows stable.
    return QStringLiteral(
               "WITH T AS (SELECT T.* FROM KORVA_FIN.TITULO_PAGAR T\n"
               "            WHERE %1\n"
               "              AND %2 = CAST(:codigo_fornecedor AS NUMERIC)),\n"
               "     L AS (SELECT COALESCE(CAST(:lista_valor_liquidado AS VARCHAR), 'N') AS LISTA),\n"
               "     FONTES AS (\n"
               "SELECT TB.DESCRICAO AS TIPO,\n"
               "       '(' || COALESCE(M.CODIGO_ESPECIE_MOVIMENTO, '') || ') ' || COALESCE(M.DOCUMENTO, '') AS DOCUMENTO,\n"
               "       P.DATA, P.VALOR_LIQUIDO AS VALOR, 1 AS FONTE, P.ID_PAGAMENTO_TITULO AS ORDEM\n"
               "  FROM T JOIN KORVA_FIN.PAGAMENTO_TITULO P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
               "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
               " WHERE (SELECT LISTA FROM L) = 'N'\n"
               "UNION ALL\n"
               "SELECT TB.DESCRICAO, '(' || COALESCE(E.CODIGO_ESPECIE, '') || ') ' || T.NUMERO_TITULO,\n"
               "       F.DATA, F.VALOR_LIQUIDO, 2, F.ID_PAGAMENTO_FATURA\n"
               "  FROM T JOIN KORVA_FIN.PAGAMENTO_FATURA F ON F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
               "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
               " WHERE (SELECT LISTA FROM L) = 'N'\n"
               "UNION ALL\n"
               // The reversed movement is listed for reference (it was paid
               // and counted above); the generated one gives the money back.
               "SELECT 'ESTORNO ' || COALESCE(TB.DESCRICAO, ''),\n"
               "       '(' || COALESCE(M.CODIGO_ESPECIE_MOVIMENTO, '') || ') ' || COALESCE(M.DOCUMENTO, ''),\n"
               "       E.DATA, CASE WHEN X.GERADO = 1 THEN -ET.VALOR_LIQUIDO ELSE 0 END, 3, E.ID_ESTORNO_PAGAMENTO\n"
               "  FROM T JOIN KORVA_FIN.ESTORNO_PAGAMENTO_TITULO ET ON ET.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO E ON E.ID_ESTORNO_PAGAMENTO = ET.ID_ESTORNO_PAGAMENTO\n"
               "  CROSS JOIN (SELECT 0 AS GERADO UNION ALL SELECT 1) X\n"
               "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO =\n"
               "       CASE WHEN X.GERADO = 1 THEN E.ID_MOVIMENTO_GERADO ELSE E.ID_MOVIMENTO_ESTORNADO END\n"
               "  LEFT JOIN KORVA_FIN.PAGAMENTO_TITULO P ON P.ID_PAGAMENTO_TITULO = ET.ID_PAGAMENTO_TITULO\n"
               "  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
               " WHERE (SELECT LISTA FROM L) = 'N'\n"
               "UNION ALL\n"
               // The complement is typed text: "1234.56" or "1.234,56". Any
               // other text is an error, never a silent zero.
               "SELECT OP.DESCRICAO, '(OCOR.)', H.DATA,\n"
               "       CAST(CASE WHEN POSITION(',' IN H.COMPLEMENTO) > 0\n"
               "                 THEN REPLACE(REPLACE(TRIM(H.COMPLEMENTO), '.', ''), ',', '.')\n"
               "                 ELSE TRIM(H.COMPLEMENTO) END AS NUMERIC), 4, H.ID_HISTORICO_OCORRENCIA\n"
               "  FROM T JOIN KORVA_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  JOIN KORVA_FIN.OCORRENCIA_PAGAR OP ON OP.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR\n"
               " WHERE (SELECT LISTA FROM L) = 'N'\n"
               "   AND OP.COMPLEMENTO = 1 AND OP.TIPO_COMPLEMENTO = 'N' AND OP.ATUALIZA_TITULO = 1\n"
               "   AND OP.CAMPO_MODIFICACAO = 'A'\n"
               "UNION ALL\n"
               "SELECT 'TRANSAÇÃO', CAST(X.ID_TEMP_TRANSACAO AS VARCHAR), NULL, X.VALOR_LIQUIDO, 5, X.ID_TEMP_TRANSACAO\n"
               "  FROM T JOIN KORVA_FIN.TEMP_TRANSACAO_TITULO_PAGAR X ON X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               " WHERE (SELECT LISTA FROM L) <> 'N'\n"
               "   AND X.ID_TEMP_TRANSACAO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 99)\n"
               "UNION ALL\n"
               "SELECT 'TRANSAÇÃO', CAST(X.ID_TRANSACAO_PAGAR_EFETUADA AS VARCHAR), NULL, X.VALOR_LIQUIDO, 6,\n"
               "       X.ID_TRANSACAO_PAGAR_EFETUADA\n"
               "  FROM T JOIN KORVA_FIN.TRANSACAO_PAGAR_EFETUADA X ON X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               " WHERE (SELECT LISTA FROM L) <> 'N'\n"
               "   AND X.ID_TRANSACAO_PAGAR_EFETUADA IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 12))\n")
        .arg(TitulosSelecionados, Favorecido);
}

// The payee's paying settlements of the selected titles (settlement types
// that pay: PAGAR 1, TIPO "B", "C" or "D").
const QString TipoQuePaga = QStringLiteral(
    "JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = %1.CODIGO_TIPO_BAIXA\n"
    "       AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')");

// Gives one row per payee, company and settled state, so a payee with both open and settled titles
// in one company gets two rows. VALOR_TOTAL is the sum of the row, while VALOR_TITULO sums the
// payee's rows again: with 100 in one company and 50 in another, the rows show 100 and 50 in the
// first and 150 in both for the second.
QString SqlRecibo()
{
    // The cast gives the parameter a type even when it is null. A null date prints today in
    // ATUAL_EMISSAO, through the COALESCE with LOCALTIMESTAMP.
    const QString data = QStringLiteral("CAST(:data AS TIMESTAMP)");
    // Dates are cast to DATE so that their difference is a whole number of days, and GREATEST
    // keeps it from going below zero: 10 days late at a MORA_DIARIA of 0.50 adds 5.00, and a title
    // not yet due adds nothing. With SOMENTE_PAGOS_NA_DATA at 0 every selected title counts; with
    // 1 only those with a payment on the date do, and a null date then matches none.
    // Q_ReciboBeforeOpen binds only the date, so whoever opens the query sets this flag.
    return QStringLiteral(
               "/*PRG #4044*/ SELECT R.CODIGO_FORNECEDOR, R.BAIXA_LIQUIDADA, R.CODIGO_EMPRESA,\n"
               "       MAX(R.TIPO_PESSOA) AS TIPO_PESSOA, MAX(R.RAZAO_SOCIAL) AS RAZAO_SOCIAL,\n"
               "       MAX(R.ENDERECO) AS ENDERECO, MAX(R.UF) AS UF, MAX(R.CIDADE) AS CIDADE,\n"
               "       MAX(R.TELEFONE) AS TELEFONE, MAX(R.BANCO) AS BANCO, MAX(R.AGENCIA) AS AGENCIA,\n"
               "       MAX(R.CONTA) AS CONTA, MAX(R.RAZAO_SOCIAL_EMPRESA) AS RAZAO_SOCIAL_EMPRESA,\n"
               "       MAX(R.CIDADE_EMPRESA) AS CIDADE_EMPRESA,\n"
               "       %1 AS ATUAL_EMISSAO,\n"
               "       SUM(R.VALOR_LIQUIDO) AS VALOR_LIQUIDO,\n"
               "       SUM(R.MULTA + R.MORA + R.JUROS) AS ACRESCIMOS,\n"
               "       SUM(R.DESCONTO + R.ABATIMENTO + R.DESCONTO_ANTECIPADO) AS DESCONTOS,\n"
               "       MAX(CASE WHEN R.TIPO_PESSOA = 'F' THEN KORVA.FORMATA_CPF(R.CGC)\n"
               "                ELSE KORVA.FORMATA_CNPJ(R.CGC) END) AS CGC,\n"
               "       KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(R.CODIGO_FORNECEDOR, %2) AS NUMERO_TITULO,\n"
               "       KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(R.CODIGO_FORNECEDOR, %2) AS EMISSAO,\n"
               "       KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(R.CODIGO_FORNECEDOR, %2) AS VENCIMENTO,\n"
               "       KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(R.CODIGO_FORNECEDOR, %2) AS OBSERVACAO,\n"
               "       SUM(R.VALOR) AS VALOR_TOTAL,\n"
               "       SUM(SUM(R.VALOR)) OVER (PARTITION BY R.CODIGO_FORNECEDOR) AS VALOR_TITULO\n"
               "  FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, %3 AS CODIGO_FORNECEDOR,\n"
               "               CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END AS BAIXA_LIQUIDADA,\n"
               "               T.VALOR, V.VALOR_LIQUIDO, V.TIPO_PESSOA_FORNECEDOR AS TIPO_PESSOA,\n"
               "               V.RAZAO_SOCIAL_FORNECEDOR AS RAZAO_SOCIAL,\n"
               "               TRIM(COALESCE(V.ENDERECO_FORNECEDOR, '') || ' ' ||\n"
               "                    COALESCE(CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.NUMERO ELSE CL.NUMERO END, '')) AS ENDERECO,\n"
               "               V.UF_FORNECEDOR AS UF, V.CIDADE_FORNECEDOR AS CIDADE, V.TELEFONE_FORNECEDOR AS TELEFONE,\n"
               "               V.CGC_FORNECEDOR AS CGC,\n"
               "               CASE WHEN T.CODIGO_CLIENTE IS NULL THEN CAST(F.CODIGO_BANCO AS VARCHAR) END AS BANCO,\n"
               "               CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_AGENCIA || '-' || COALESCE(F.DIGITO_AGENCIA, '') END AS AGENCIA,\n"
               "               CASE WHEN T.CODIGO_CLIENTE IS NULL\n"
               "                    THEN F.CONTA_CORRENTE_FORNECEDOR || '-' || COALESCE(F.DIGITO_CONTA_CORRENTE, '') END AS CONTA,\n"
               "               E.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA, E.CIDADE AS CIDADE_EMPRESA,\n"
               "               CASE WHEN CURRENT_DATE > CAST(COALESCE(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) AS PG_CATALOG.DATE)\n"
               "                    THEN COALESCE(T.MULTA, 0) ELSE 0 END AS MULTA,\n"
               "               ROUND(GREATEST(CURRENT_DATE - CAST(COALESCE(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) AS PG_CATALOG.DATE), 0)\n"
               "                     * COALESCE(T.MORA_DIARIA, 0), 2) AS MORA,\n"
               "               COALESCE(T.VALOR_JUROS, 0) AS JUROS,\n"
               "               CASE WHEN T.VALOR = V.VALOR_LIQUIDO THEN 0\n"
               "                    ELSE ROUND(GREATEST(CAST(COALESCE(T.DATA_BAIXA, CURRENT_DATE) AS PG_CATALOG.DATE)\n"
               "                                        - CAST(T.DATA_VENCIMENTO AS PG_CATALOG.DATE), 0) * COALESCE(T.DESCONTO, 0), 2) END AS DESCONTO,\n"
               "               COALESCE(T.ABATIMENTO, 0) AS ABATIMENTO,\n"
               "               ROUND(GREATEST(CAST(COALESCE(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) AS PG_CATALOG.DATE) - CURRENT_DATE, 0)\n"
               "                     * COALESCE(T.DESCONTO_DIARIO, 0), 2) AS DESCONTO_ANTECIPADO\n"
               "          FROM KORVA_FIN.TITULO_PAGAR T\n"
               "          JOIN KORVA_FIN.V_TITULO_PAGAR V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "          JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
               "          LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
               "          LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
               "         WHERE %4\n"
               "           AND %5\n"
               "           AND (CAST(:SOMENTE_PAGOS_NA_DATA AS INTEGER) = 0 OR EXISTS (\n"
               "                SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
               "                 WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "                   AND CAST(P.DATA AS PG_CATALOG.DATE) = CAST(%2 AS PG_CATALOG.DATE)))) R\n"
               " GROUP BY R.CODIGO_FORNECEDOR, R.CODIGO_EMPRESA, R.BAIXA_LIQUIDADA\n"
               " ORDER BY MAX(R.RAZAO_SOCIAL), R.CODIGO_FORNECEDOR, R.CODIGO_EMPRESA, R.BAIXA_LIQUIDADA")
        .arg(DataPorExtenso(QStringLiteral("COALESCE(%1, LOCALTIMESTAMP)").arg(data)), data, Favorecido,
             TitulosSelecionados, EmpresaPermitida);
}

// Returns the payee's paying settlements of one day. The window sum runs after the WHERE, so
// TOTAL_VALOR_LIQUIDO covers that day only and repeats on every row, while QTD_BAIXAS counts the
// title's paying settlements of any day. A title paid 100 on the 1st and 50 on the 10th, asked for
// the 10th, gives one row with total 50 and count 2. A null date matches no row.
QString SqlHistoricoPagamento()
{
    // The same TipoQuePaga join filters both the listed rows and the two counts; if they differed,
    // the count would no longer agree with the rows and TextoReferente would choose the wrong
    // phrase. The amount is added to DESCRICAO only when the title has more than one settlement,
    // since a single one is already the receipt's amount. Invoice payments carry a null bank, so
    // their description ends without the bank part.
    return QStringLiteral(
               "/*PRG #4044*/ WITH T AS (SELECT T.* FROM KORVA_FIN.TITULO_PAGAR T\n"
               "            WHERE %1\n"
               "              AND %2 = CAST(:CODIGO_FORNECEDOR AS NUMERIC)),\n"
               "     PG AS (\n"
               "SELECT P.DATA, T.DATA_BAIXA, P.VALOR_LIQUIDO, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, P.OBSERVACAO,\n"
               "       P.CODIGO_TIPO_BAIXA, TB.DESCRICAO AS DESCRICAO_TIPO, M.DOCUMENTO, B.CODIGO_BANCO,\n"
               "       B.NOME AS NOME_BANCO, T.CODIGO_INDICE, 1 AS FONTE, P.ID_PAGAMENTO_TITULO AS ORDEM\n"
               "  FROM T JOIN KORVA_FIN.PAGAMENTO_TITULO P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  %3\n"
               "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
               "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
               "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
               "UNION ALL\n"
               "SELECT F.DATA, T.DATA_BAIXA, F.VALOR_LIQUIDO, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.OBSERVACAO,\n"
               "       F.CODIGO_TIPO_BAIXA, TB.DESCRICAO, T.NUMERO_TITULO, NULL, NULL, T.CODIGO_INDICE, 2,\n"
               "       F.ID_PAGAMENTO_FATURA\n"
               "  FROM T JOIN KORVA_FIN.PAGAMENTO_FATURA F ON F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               "  %4)\n"
               "SELECT PG.DATA AS DATA_PAGAMENTO, PG.DATA_BAIXA,\n"
               "       SUM(PG.VALOR_LIQUIDO) OVER () AS TOTAL_VALOR_LIQUIDO, Q.QTD AS QTD_BAIXAS,\n"
               "       PG.SEQUENCIAL_TITULO_PAGAR, 'Título No. ' || PG.NUMERO_TITULO || ': ' AS NUMERO_TITULO,\n"
               "       PG.OBSERVACAO,\n"
               "       COALESCE(PG.DESCRICAO_TIPO, '')\n"
               "       || CASE WHEN PG.CODIGO_TIPO_BAIXA = 29 THEN '' ELSE ' Nº ' || COALESCE(PG.DOCUMENTO, '') END\n"
               "       || CASE WHEN PG.CODIGO_BANCO IS NULL THEN ''\n"
               "               ELSE ' do Banco ' || PG.CODIGO_BANCO || ' - ' || COALESCE(PG.NOME_BANCO, '') END\n"
               "       || CASE WHEN Q.QTD > 1 THEN ' no valor de ' || COALESCE(I.CIFRA, 'R$') || ' ' || %5\n"
               "               ELSE '' END AS DESCRICAO\n"
               "  FROM PG\n"
               "  CROSS JOIN LATERAL (SELECT (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO P %6\n"
               "                              WHERE P.SEQUENCIAL_TITULO_PAGAR = PG.SEQUENCIAL_TITULO_PAGAR)\n"
               "                           + (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_FATURA F %7\n"
               "                              WHERE F.SEQUENCIAL_TITULO_PAGAR = PG.SEQUENCIAL_TITULO_PAGAR) AS QTD) Q\n"
               "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = PG.CODIGO_INDICE\n"
               " WHERE CAST(PG.DATA AS PG_CATALOG.DATE) = CAST(CAST(:Data AS TIMESTAMP) AS PG_CATALOG.DATE)\n"
               " ORDER BY PG.DATA, PG.SEQUENCIAL_TITULO_PAGAR, PG.FONTE, PG.ORDEM")
        .arg(TitulosSelecionados, Favorecido, TipoQuePaga.arg(QStringLiteral("P")),
             TipoQuePaga.arg(QStringLiteral("F")), ValorTexto(QStringLiteral("PG.VALOR_LIQUIDO")),
             TipoQuePaga.arg(QStringLiteral("P")), TipoQuePaga.arg(QStringLiteral("F")));
}

// Gives one row per selected title, with neither date nor payee parameter. The two LATERAL
// subqueries each return exactly one row, so they never multiply titles; they only name the
// intermediate values, which lets ACRESCIMOS and DESCONTOS be written as plain sums.
QString SqlReciboLayoutA()
{
    // Bank, branch and account are filled only for a supplier's title and are null when the title
    // has a customer. UPPER covers the city alone, so the line reads like "CURITIBA, 5 de março de
    // 2024". The report groups on SEQUENCIAL_TITULO_PAGAR, which the final ORDER BY matches.
    return QStringLiteral(
               "/*PRG #4044*/ SELECT T.SEQUENCIAL_TITULO_PAGAR, T.VALOR, T.NUMERO_TITULO, T.VALOR_LIQUIDO,\n"
               "       A.MULTA + A.MORA + A.JUROS AS ACRESCIMOS,\n"
               "       A.DESCONTO + A.ABATIMENTO + A.DESCONTO_ANTECIPADO AS DESCONTOS, A.DIAS,\n"
               "       T.RAZAO_SOCIAL_FORNECEDOR AS RAZAO_SOCIAL,\n"
               "       TRIM(COALESCE(T.ENDERECO_FORNECEDOR, '') || ' ' ||\n"
               "            COALESCE(CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.NUMERO ELSE CL.NUMERO END, '')) AS ENDERECO,\n"
               "       T.CIDADE_FORNECEDOR AS CIDADE, T.UF_FORNECEDOR AS UF, T.TELEFONE_FORNECEDOR AS TELEFONE,\n"
               "       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN CAST(F.CODIGO_BANCO AS VARCHAR) END AS BANCO,\n"
               "       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_AGENCIA || '-' || COALESCE(F.DIGITO_AGENCIA, '') END AS AGENCIA,\n"
               "       CASE WHEN T.CODIGO_CLIENTE IS NULL\n"
               "            THEN F.CONTA_CORRENTE_FORNECEDOR || '-' || COALESCE(F.DIGITO_CONTA_CORRENTE, '') END AS CONTA,\n"
               "       'Recebemos de ' || UPPER(E.RAZAO_SOCIAL) AS RECEBEMOS_DE,\n"
               "       UPPER(E.CIDADE) || ', ' || %1 AS DATA_VENCIMENTO_DESC,\n"
               "       CASE WHEN T.TIPO_PESSOA_FORNECEDOR = 'F' THEN KORVA.FORMATA_CPF(T.CGC_FORNECEDOR)\n"
               "            ELSE KORVA.FORMATA_CNPJ(T.CGC_FORNECEDOR) END AS CGC\n"
               "  FROM KORVA_FIN.V_TITULO_PAGAR T\n"
               "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
               "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
               "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
               "  CROSS JOIN LATERAL (SELECT GREATEST(CAST(COALESCE(T.DATA_BAIXA, LOCALTIMESTAMP) AS PG_CATALOG.DATE)\n"
               "                                      - CAST(T.DATA_VENCIMENTO AS PG_CATALOG.DATE), 0) AS DIAS) D\n"
               "  CROSS JOIN LATERAL (SELECT\n"
               "       CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0 ELSE ROUND(D.DIAS * COALESCE(T.MULTA, 0), 2) END AS MULTA,\n"
               "       ROUND(GREATEST(CURRENT_DATE - CAST(COALESCE(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) AS PG_CATALOG.DATE), 0)\n"
               "             * COALESCE(T.MORA_DIARIA, 0), 2) AS MORA,\n"
               "       COALESCE(T.VALOR_JUROS, 0) AS JUROS,\n"
               "       CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0\n"
               "            ELSE ROUND(GREATEST(CAST(COALESCE(T.DATA_BAIXA, CURRENT_DATE) AS PG_CATALOG.DATE)\n"
               "                                - CAST(T.DATA_VENCIMENTO AS PG_CATALOG.DATE), 0) * COALESCE(T.DESCONTO, 0), 2) END AS DESCONTO,\n"
               "       COALESCE(T.ABATIMENTO, 0) AS ABATIMENTO,\n"
               "       ROUND(GREATEST(CAST(COALESCE(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) AS PG_CATALOG.DATE) - CURRENT_DATE, 0)\n"
               "             * COALESCE(T.DESCONTO_DIARIO, 0), 2) AS DESCONTO_ANTECIPADO, D.DIAS) A\n"
               " WHERE %2\n"
               "   AND %3\n"
               " ORDER BY T.SEQUENCIAL_TITULO_PAGAR")
        .arg(DataPorExtenso(QStringLiteral("T.DATA_VENCIMENTO")), TitulosSelecionados, EmpresaPermitida);
}

// Builds the company's heading row; the opener binds :CODIGO_EMPRESA. The statement is put
// together in three steps, because the optional columns have to land between the select list and
// the FROM.
QString SqlEmpresa(bool Formatada)
{
    QString sql = QStringLiteral(
        "/*PRG #4044*/ SELECT E.RAZAO_SOCIAL, E.UF,\n"
        "       TRIM(COALESCE(E.ENDERECO, '') || ', ' || COALESCE(E.NUMERO, '')) AS FILIAL,\n"
        "       COALESCE(E.CIDADE, '') || ' - ' || COALESCE(E.CEP, '') AS ENDERECO,\n"
        "       E.CIDADE, COALESCE(E.CIDADE, '') || ' - ' || COALESCE(E.UF, '') AS CIDADE_UF, E.TELEFONE AS FAX,\n"
        "       E.CGC, E.INSCRICAO_ESTADUAL");
    // Layout F reads these two extra columns from Q_Empresa_Report, so that query has to be built
    // with Formatada true. The text starts with a comma because it continues the list above.
    if (Formatada)
        sql += QStringLiteral(
            ",\n       CASE WHEN E.TIPO_PESSOA = 'F' THEN KORVA.FORMATA_CPF(E.CGC) ELSE KORVA.FORMATA_CNPJ(E.CGC) END"
            " AS CGC_FORMATADO,\n"
            "       KORVA.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL) AS INSCRICAO_ESTADUAL_FORMATADO");
    sql += QStringLiteral("\n  FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS NUMERIC)");
    return sql;
}

// Returns a closed query without an owner: the form keeps the pointer and its destructor deletes
// it.
TQuery *Consulta(const char *Nome, const QString &Sql)
{
    auto *q = new TQuery(QString::fromLatin1(Nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(Sql);
    return q;
}

// Gives empty text when the query is closed or has no row, so a label that reads it while printing
// stays blank. The test comes before FieldByName, which is then asked only when there is a current
// row.
QString Texto(TQuery *Q, const char *Campo)
{
    if (!Q->Active() || Q->IsEmpty())
        return QString();
    return Q->FieldByName(QString::fromLatin1(Campo))->AsString();
}

// The money counterpart of Texto: a closed or empty query counts as zero.
Currency Dinheiro(TQuery *Q, const char *Campo)
{
    if (!Q->Active() || Q->IsEmpty())
        return Currency();
    return Q->FieldByName(QString::fromLatin1(Campo))->AsCurrency();
}

using relatoriopagar::Rotulo;

// A label whose text is computed as the receipt prints.
TppLabel *Calculado(TppBand *Band, double Left, double Top, double Width, std::function<QString()> Valor,
                    bool Quebra = false)
{
    // The label starts empty; its text exists only from OnPrint on, which lets the reports be
    // built in the constructor, before any query has been opened.
    auto *l = Rotulo(Band, Left, Top, Width, QString());
    // Valor is moved into the handler and lives as long as the label, long after the building
    // method has returned. Closures passed here must therefore capture by value or through this,
    // never a local by reference.
    l->OnPrint = [Valor = std::move(Valor)](TQRCustomLabel *, QString &t) { t = Valor(); };
    // Long sentences need both settings: one breaks the text at the width, the other lets the
    // label grow to hold the extra lines.
    if (Quebra) {
        l->WordWrap = true;
        l->AutoStretch = true;
    }
    return l;
}

// Creates an empty memo that grows downwards from one line of 14; the caller supplies the text
// through OnPrint.
TppMemo *Memo(TppBand *Band, double Left, double Top, double Width)
{
    auto *m = Band->Create<TppMemo>();
    m->SetBounds(Left, Top, Width, 14);
    m->Font = ReportFontPt(QStringLiteral("Arial"), 8);
    m->AutoStretch = true;
    m->WordWrap = true;
    return m;
}

// Returns a raw pointer that belongs to nobody yet. Both callers hand it to m_relatorios in their
// next statement.
TppReport *NovoRelatorio(const QString &Nome)
{
    auto *r = new TppReport;
    r->Name = Nome;
    r->Page.Orientation = poPortrait;
    // The four margins are set before the callers ask for BandWidth, from which they place
    // everything that is aligned to the right edge.
    r->Page.LeftMarginMm = r->Page.RightMarginMm = r->Page.TopMarginMm = r->Page.BottomMarginMm = 6.35;
    r->Font = ReportFontPt(QStringLiteral("Arial"), 8);
    r->ShowPrintDialog = true;
    return r;
}

} // namespace

// ---------------------------------------------------------------- creation

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    SetCaption(QStringLiteral("Informe a data"));
    SetBounds(0, 0, 260, 110);
    SetPosition(poScreenCenter);

    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Data Pagamento"));
    Label1->SetBounds(16, 52, 90, 16);
    data_pagamento = new TDateEdit(this, this);
    data_pagamento->SetName(QStringLiteral("data_pagamento"));
    data_pagamento->SetBounds(110, 48, 110, 21);
    Extenso1 = new TExtenso(this);
    Extenso1->SetName(QStringLiteral("Extenso1"));

    // The queries must exist before the reports: CriaRecibo and CriaLayoutA take a pipeline from
    // Q_Recibo and Q_Recibo_layoutA as they run and would otherwise bind a query that has not been
    // created.
    CriaConsultas();
    // These members are only handles for choosing a report; m_relatorios holds the objects
    // themselves. The numbers do not follow the letters: ppReport4 is layout A and ppReport5 is
    // layout E.
    ppReport1 = CriaRecibo(Layout::B, QStringLiteral("ppReport1"));
    ppReport2 = CriaRecibo(Layout::C, QStringLiteral("ppReport2"));
    ppReport3 = CriaRecibo(Layout::D, QStringLiteral("ppReport3"));
    ppReport4 = CriaLayoutA();
    ppReport5 = CriaRecibo(Layout::E, QStringLiteral("ppReport5"));
    ppRLayout_F = CriaRecibo(Layout::F, QStringLiteral("ppRLayout_F"));

    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    // The handler already in place is kept and called first, so that setting OnCreate here adds
    // FormCreate to it instead of replacing it.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        if (criacao)
            criacao(s);
        FormCreate(s);
    };
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento()
{
    if (F_Titulo_Pagar_DataPagamento == this)
        F_Titulo_Pagar_DataPagamento = nullptr;
    // The reports read the queries while they exist: they go first.
    m_relatorios.clear();
    // The queries have no owner and are deleted by hand, so a query added to CriaConsultas has to
    // be added to this list too.
    for (TQuery *q : {Q_Empresa_Report, Q_Firma, Q_Recibo, Q_Pagamento, Q_FormaPagamento, Q_HistoricoPagamento,
                      Q_Recibo_layoutA})
        delete q;
}

// Creates the queries without opening any. Q_Recibo and Q_FormaPagamento bind their parameters in
// BeforeOpen hooks; Q_Pagamento and Q_HistoricoPagamento are bound by AbrePagamento and
// PreparaRecibo just before they open them.
void TF_Titulo_Pagar_DataPagamento::CriaConsultas()
{
    // The two company queries differ only in the formatted columns. The heading reads
    // Q_Empresa_Report, while the declaration takes the company's name from Q_Firma, so each can
    // stand on its own company.
    Q_Empresa_Report = Consulta("Q_Empresa_Report", SqlEmpresa(true));
    Q_Firma = Consulta("Q_Firma", SqlEmpresa(false));
    Q_Recibo = Consulta("Q_Recibo", SqlRecibo());
    Q_Recibo->BeforeOpen = [this](TDataSet *d) { Q_ReciboBeforeOpen(d); };
    // Q_Pagamento and Q_FormaPagamento share FontesPagamento, which keeps the listed payments
    // adding up to the printed total. Any change to the sources has to stay common to both. The
    // COALESCE gives 0 rather than null when the payee has no payment.
    Q_Pagamento = Consulta("Q_Pagamento", QStringLiteral("/*PRG #4044*/ ") + FontesPagamento() +
                                              QStringLiteral("SELECT COALESCE(SUM(FONTES.VALOR), 0) AS VALOR_PAGO FROM FONTES"));
    // RPAD both pads and cuts, so a type takes exactly 30 characters and a document 35. The ORDER
    // BY names FONTES.DATA in full because the output column DATA is text: sorting "Data:
    // 05/03/2024" would order by day before month and year.
    Q_FormaPagamento = Consulta(
        "Q_FormaPagamento",
        QStringLiteral("/*PRG #4044*/ ") + FontesPagamento() +
            QStringLiteral("SELECT 'Tipo: ' || RPAD(COALESCE(FONTES.TIPO, ''), 30) AS TIPO,\n"
                           "       'Documento: ' || RPAD(COALESCE(FONTES.DOCUMENTO, ''), 35) AS DOCUMENTO,\n"
                           "       'Data: ' || COALESCE(TO_CHAR(FONTES.DATA, 'DD/MM/YYYY'), '') AS DATA,\n"
                           "       'Valor : ' || %1 AS VALOR\n"
                           "  FROM FONTES\n"
                           " ORDER BY FONTES.DATA, FONTES.FONTE, FONTES.ORDEM")
                .arg(ValorTexto(QStringLiteral("FONTES.VALOR"))));
    Q_FormaPagamento->BeforeOpen = [this](TDataSet *d) { Q_FormaPagamentoBeforeOpen(d); };
    Q_HistoricoPagamento = Consulta("Q_HistoricoPagamento", SqlHistoricoPagamento());
    Q_Recibo_layoutA = Consulta("Q_Recibo_layoutA", SqlReciboLayoutA());
}

void TF_Titulo_Pagar_DataPagamento::FormCreate(TObject *)
{
    // "N" makes FontesPagamento read the registered payments. A caller that wants the transactions
    // listed under keys 99 and 12 sets another value after the form is created and before the
    // payment queries open.
    v_lista_valor_liquidado = QStringLiteral("N");
}

// ---------------------------------------------------------------- the dialog

void TF_Titulo_Pagar_DataPagamento::B_OKClick(TObject *)
{
    // Returning without a modal result keeps the dialog open, with the focus back on the date.
    if (data_pagamento->IsEmpty()) {
        MessageDlg(QStringLiteral("Informe uma data válida !"), mtError, mbOK);
        data_pagamento->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

// Cancelling skips the date check, so the dialog can be left with the field empty.
void TF_Titulo_Pagar_DataPagamento::B_CancelaClick(TObject *) { SetModalResult(mrCancel); }

// Runs at each opening of Q_Recibo, so the statement takes the date as it stands in the field at
// that moment. PreparaRecibo later reads the parameter bound here and not the field.
void TF_Titulo_Pagar_DataPagamento::Q_ReciboBeforeOpen(TDataSet *)
{
    // A date outside 1970 .. today + ten years is taken for no date.
    const TDateTime d = data_pagamento->IsEmpty() ? TDateTime() : data_pagamento->Date().DateOnly();
    TParam &data = Q_Recibo->ParamByName("data");
    // The upper limit is 3650 days from today. The time of day has already been cut off, so both
    // ends of the range compare whole days.
    if (!data_pagamento->IsEmpty() && double(d) >= double(EncodeDate(1970, 1, 1)) &&
        double(d) <= double(Date()) + 3650)
        data.SetAsDateTime(d);
    else {
        // A date value is assigned before Clear, so the parameter ends as a null date. The receipt
        // then shows today's date, and the payment history of layouts C and D finds no row.
        data.SetAsDateTime(TDateTime());
        data.Clear();
    }
}

void TF_Titulo_Pagar_DataPagamento::Q_FormaPagamentoBeforeOpen(TDataSet *)
{
    // The payee is that of the current row of Q_Recibo, which must therefore be open and on the
    // right row. The code travels as text and the statement casts it to NUMERIC.
    Q_FormaPagamento->ParamByName("codigo_fornecedor").SetAsUntypedText(Texto(Q_Recibo, "CODIGO_FORNECEDOR"));
    Q_FormaPagamento->ParamByName("lista_valor_liquidado").SetAsString(v_lista_valor_liquidado);
}

// Binds the same two values as Q_FormaPagamentoBeforeOpen. The query is closed first because it
// has to run again for each payee; left open, it would keep the previous payee's total.
void TF_Titulo_Pagar_DataPagamento::AbrePagamento()
{
    Q_Pagamento->Close();
    Q_Pagamento->ParamByName("codigo_fornecedor").SetAsUntypedText(Texto(Q_Recibo, "CODIGO_FORNECEDOR"));
    Q_Pagamento->ParamByName("lista_valor_liquidado").SetAsString(v_lista_valor_liquidado);
    Q_Pagamento->Open();
}

// ---------------------------------------------------------------- layouts

bool TF_Titulo_Pagar_DataPagamento::PedeData(const QString &Layout)
{
    // These are the two layouts that PreparaRecibo fills from the settlements of a single day;
    // without a date their history is empty and the amount zero.
    return Layout == QStringLiteral("LAYOUT_C") || Layout == QStringLiteral("LAYOUT_D");
}

// Layout names are compared exactly, including case.
TppReport *TF_Titulo_Pagar_DataPagamento::RelatorioDoLayout(const QString &Layout) const
{
    if (Layout == QStringLiteral("LAYOUT_B"))
        return ppReport1;
    if (Layout == QStringLiteral("LAYOUT_C"))
        return ppReport2;
    if (Layout == QStringLiteral("LAYOUT_D"))
        return ppReport3;
    if (Layout == QStringLiteral("LAYOUT_E"))
        return ppReport5;
    if (Layout == QStringLiteral("LAYOUT_F"))
        return ppRLayout_F;
    // Any other name, an empty one included, gets layout A.
    return ppReport4;
}

// Chooses the phrase from the title's number of paying settlements and from whether the title's
// settlement date differs from the payment date. Count 1 on the same day gives "total", count 3 on
// the same day gives "final", and differing dates give "parcial" whatever the count.
QString TF_Titulo_Pagar_DataPagamento::TextoReferente(int QtdBaixas, bool DatasDiferem)
{
    // Empty text tells PreparaRecibo to keep its neutral phrase.
    if (QtdBaixas <= 0)
        return QString();
    // Tested before the count: a title with a single payment that did not settle it is a partial
    // payment, not a total one.
    if (DatasDiferem)
        return QStringLiteral("referente ao pagamento parcial do(s):");
    return QtdBaixas == 1 ? QStringLiteral("referente ao pagamento total do(s):")
                          : QStringLiteral("referente ao pagamento final do(s):");
}

// Extenso1 is shared by all layouts, so the value is set and the text read in the same call;
// nothing may rely on what it held before.
QString TF_Titulo_Pagar_DataPagamento::Extenso(Currency Valor)
{
    Extenso1->SetValor(Valor);
    return QStringLiteral("(") + Extenso1->Texto() + QStringLiteral(")");
}

void TF_Titulo_Pagar_DataPagamento::LogotipoAntesDeImprimir(TppReport *Report)
{
    // An image with Tag 0 has not had its logo yet, and 1 marks it as done. The images stay owned
    // by their bands; this list only borrows them.
    std::vector<TppImage *> pendentes;
    for (const auto &band : Report->Bands())
        for (const auto &p : band->Printables())
            if (auto *img = dynamic_cast<TppImage *>(p.get()); img && img->Enabled && img->Tag == 0)
                pendentes.push_back(img);
    // Leaves before the logo is read, so printing the same report again costs no further read.
    if (pendentes.empty())
        return;
    // One read for every logo of the report; a logo that cannot be read is
    // left blank.
    const QImage logo = LogotipoEmpresa();
    for (TppImage *img : pendentes) {
        img->Picture = logo;
        // Set even when the picture came back empty, so a logo that could not be read is not tried
        // again for this report.
        img->Tag = 1;
    }
}

// Fills the fields that the receipt's labels read as they print, so it must run before each
// receipt. CriaRecibo hooks it to BeforePrint of the payee group in layout D and of the detail
// band in the others.
void TF_Titulo_Pagar_DataPagamento::PreparaRecibo(Layout Tipo)
{
    // The reset comes first because the fields are shared by all reports of the form: without it,
    // the payment lines of one payee would be appended to those of the payee before.
    m_referente = QStringLiteral("referente ao pagamento do(s):");
    m_formas.clear();
    m_observacoes.clear();
    m_titulosObservacoes.clear();
    // Layouts C and D describe the settlements of the chosen day and take their amount from them.
    // The other layouts use the total of FontesPagamento further down.
    if (Tipo == Layout::C || Tipo == Layout::D) {
        v_valor_titulo = Currency();
        TQuery *H = Q_HistoricoPagamento;
        H->Close();
        H->ParamByName("CODIGO_FORNECEDOR").SetAsUntypedText(Texto(Q_Recibo, "CODIGO_FORNECEDOR"));
        // The date is copied from the parameter Q_Recibo was opened with, so a date that
        // Q_ReciboBeforeOpen turned into null is null here as well.
        const TParam &data = Q_Recibo->ParamByName("data");
        H->ParamByName("Data").SetAsDateTime(TDateTime());
        if (data.IsNull())
            H->ParamByName("Data").Clear();
        else
            H->ParamByName("Data").SetAsDateTime(data.AsDateTime());
        H->Open();
        // Without settlements on that day the amount stays zero, the lists stay empty and the
        // neutral phrase remains.
        if (!H->IsEmpty()) {
            H->First();
            // An open title has a null DATA_BAIXA and so counts as differing, which makes its
            // payment partial. Only the days are compared, so a payment at 10:00 and a settlement
            // at 15:00 of one day are equal. The phrase is judged on the first row alone.
            const bool diferem =
                H->FieldByName("DATA_BAIXA")->IsNull() ||
                H->FieldByName("DATA_BAIXA")->AsDateTime().DateOnly() != H->FieldByName("DATA_PAGAMENTO")->AsDateTime().DateOnly();
            const QString texto = TextoReferente(H->FieldByName("QTD_BAIXAS")->AsInteger(), diferem);
            if (!texto.isEmpty())
                m_referente = texto;
            // The window sum repeats on every row, so the first one is enough; adding it up in the
            // loop below would count the total once per settlement.
            v_valor_titulo = H->FieldByName("TOTAL_VALOR_LIQUIDO")->AsCurrency();
            int observacoes = 0;
            QString tituloAnterior;
            for (; !H->Eof(); H->Next()) {
                // Layout C lists at most four payments, layout D all of them. The amount is not
                // affected, since it comes from the total of the day.
                if (Tipo == Layout::D || m_formas.size() < 4)
                    m_formas << H->FieldByName("DESCRICAO")->AsString();
                const QString obs = H->FieldByName("OBSERVACAO")->AsString();
                // Blank observations are skipped and do not use up one of the four places.
                if (Tipo == Layout::C && !obs.trimmed().isEmpty() && observacoes < 4) {
                    ++observacoes;
                    const QString titulo = H->FieldByName("NUMERO_TITULO")->AsString();
                    // Both lists get one entry per observation, because they print side by side
                    // and must keep the same number of entries. A title that repeats gets an empty
                    // heading: observations of titles 10, 10 and 11 print the headings for 10,
                    // nothing and 11.
                    m_titulosObservacoes << (titulo == tituloAnterior ? QString() : titulo);
                    m_observacoes << obs;
                    tituloAnterior = titulo;
                }
            }
        }
        // Copied to m_valorRecibo, which the labels read in layouts B to F, so they need not know
        // which query the amount came from.
        m_valorRecibo = v_valor_titulo;
        return;
    }
    AbrePagamento();
    m_valorRecibo = Dinheiro(Q_Pagamento, "VALOR_PAGO");
    if (Tipo == Layout::F) {
        // BAIXA_LIQUIDADA is part of the grouping in SqlRecibo, so one value holds for all titles
        // of the row. Only a row of settled titles gets the wording of full quittance; at "0" the
        // text merely acknowledges the receipt.
        m_fechamento = Texto(Q_Recibo, "BAIXA_LIQUIDADA") != QStringLiteral("0")
                           ? QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                            "quitação, nada mais tendo a receber. ")
                           : QStringLiteral("Por ser verdade, firmo o presente recibo. ");
        // Closing and opening again fires the BeforeOpen hook, which binds the payee of the
        // current row.
        Q_FormaPagamento->Close();
        Q_FormaPagamento->Open();
        // The columns already carry their captions and padding from the statement, so each payment
        // becomes one line simply by joining the four with two spaces.
        for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next())
            m_formas << QStringList{Texto(Q_FormaPagamento, "TIPO"), Texto(Q_FormaPagamento, "DOCUMENTO"),
                                    Texto(Q_FormaPagamento, "DATA"), Texto(Q_FormaPagamento, "VALOR")}
                            .join(QStringLiteral("  "));
    }
}

// One copy of the standard receipt (layouts B to F) on the band, from Topo.
void TF_Titulo_Pagar_DataPagamento::CopiaRecibo(TppReport *Report, TppBand *Band, Layout Tipo, double Topo,
                                                const QString &Via)
{
    // Everything below is laid out once, when the report is built; y is the running vertical
    // position on the band and already includes Topo.
    TReportPipeline *recibo = Report->PipelineFor(Q_Recibo);
    const double largura = Report->BandWidth();
    // Takes top relative to the copy and adds Topo itself, while Rotulo and Calculado take the
    // position on the band. That is why the calls below pass y - Topo; passing y would shift the
    // second copy's fields down twice.
    auto dado = [&](double left, double top, double width, const char *campo) {
        auto *t = Band->Create<TppDBText>();
        t->DataSet = recibo;
        t->DataField = QString::fromLatin1(campo);
        t->SetBounds(left, Topo + top, width, 14);
        t->Font = ReportFontPt(QStringLiteral("Arial"), 8);
        return t;
    };
    // Returns a closure that keeps only the pointer to the column name, which is a string literal
    // and so outlives this method.
    auto empresa = [this](const char *campo) { return [this, campo] { return Texto(Q_Empresa_Report, campo); }; };
    // Reads m_valorRecibo when the label prints and not now, when no receipt has been prepared
    // yet.
    auto valor = [this] { return FormatCurr(MascaraValor, m_valorRecibo); };

    // The name takes the first character of Via, "1" or "2", which keeps the two copies' images
    // apart. The picture is loaded later by LogotipoAntesDeImprimir, which finds images by type.
    auto *logo = Band->Create<TppImage>(QStringLiteral("ppImageLogo") + Via.left(1));
    logo->SetBounds(0, Topo, 130, 45);
    logo->Stretch = true;
    Rotulo(Band, 260, Topo + 8, 200, QStringLiteral("  Recibo"), 16, true);
    auto *caixa = Band->Create<TppShape>();
    caixa->SetBounds(largura - 200, Topo, 200, 45);
    Rotulo(Band, largura - 195, Topo + 3, 190, QStringLiteral("Valor Recebido"), 8, true);
    Rotulo(Band, largura - 195, Topo + 22, 25, QStringLiteral("R$"), 10, true);
    Calculado(Band, largura - 165, Topo + 22, 160, valor)->Font = ReportFontPt(QStringLiteral("Arial"), 10, true);

    // The paying company.
    double y = Topo + 55;
    struct Linha {
        const char *Rotulo;
        const char *Campo;
    };
    // The formatted column names exist only in the statement built by SqlEmpresa(true). The line
    // without a label continues the address under "Filial".
    const Linha empresaLinhas[] = {{"Empresa", "RAZAO_SOCIAL"}, {"Filial", "FILIAL"}, {"", "ENDERECO"},
                                   {"Fone/Fax", "FAX"},         {"Inscr. Est.", Tipo == Layout::F ? "INSCRICAO_ESTADUAL_FORMATADO" : "INSCRICAO_ESTADUAL"},
                                   {"CNPJ", Tipo == Layout::F ? "CGC_FORMATADO" : "CGC"}};
    for (const Linha &l : empresaLinhas) {
        if (*l.Rotulo)
            Rotulo(Band, 0, y, 70, QString::fromUtf8(l.Rotulo), 8, true);
        // Only the column pointer goes into the closure; l and the array are gone by the time the
        // label prints.
        Calculado(Band, 75, y, 400, empresa(l.Campo));
        y += 14;
    }

    // The declaration, its amount in words and what it refers to.
    y += 8;
    const QString empresaOuFirma = Tipo == Layout::F ? QStringLiteral("ter recebido da empresa ")
                                                     : QStringLiteral("ter recebido da firma ");
    Calculado(
        Band, 0, y, largura,
        [this, empresaOuFirma] {
            // Q_Firma must be open while the report prints; if it is closed, Texto leaves the
            // company's name out of the sentence.
            return QStringLiteral("DECLARO, para os devidos fins de direito, ") + empresaOuFirma +
                   Texto(Q_Firma, "RAZAO_SOCIAL") + QStringLiteral(" a importância líquida de R$ ") +
                   FormatCurr(MascaraValor, m_valorRecibo);
        },
        true);
    // The step of 30 leaves room for two lines of 14, as the declaration may wrap. The amount in
    // words gets the same room.
    y += 30;
    Calculado(Band, 0, y, largura, [this] { return Extenso(m_valorRecibo); }, true)->Name = QStringLiteral("Extenso");
    y += 30;
    Calculado(Band, 0, y, largura, [this] { return m_referente; });
    y += 16;
    Rotulo(Band, 0, y, 80, QStringLiteral("Título(s):"), 8, true);
    dado(85, y - Topo, largura - 85, "NUMERO_TITULO")->WordWrap = true;
    y += 14;
    Rotulo(Band, 0, y, 80, QStringLiteral("Emissão(ões):"), 8, true);
    dado(85, y - Topo, largura - 85, "EMISSAO");
    y += 14;
    if (Tipo == Layout::E) {
        Rotulo(Band, 0, y, 80, QStringLiteral("Vencimento(s):"), 8, true);
        dado(85, y - Topo, largura - 85, "VENCIMENTO");
        y += 14;
    }
    // Layout F alone shows the issue date, the titles' observations and the payments gathered by
    // Q_FormaPagamento.
    if (Tipo == Layout::F) {
        Rotulo(Band, 0, y, 80, QStringLiteral("Data de Emissão:"), 8, true);
        dado(85, y - Topo, 300, "ATUAL_EMISSAO");
        y += 14;
        Rotulo(Band, 0, y, 80, QStringLiteral("Observação:"), 8, true);
        dado(85, y - Topo, largura - 85, "OBSERVACAO")->WordWrap = true;
        y += 16;
        Rotulo(Band, 0, y, 250, QStringLiteral("Através das formas de Pagamento:"), 8, true);
        y += 14;
        auto *m = Memo(Band, 10, y, largura - 10);
        // The payments are joined at print time, from the list that PreparaRecibo has just filled
        // for this payee.
        m->OnPrint = [this](TQRCustomLabel *, QString &t) { t = m_formas.join(QLatin1Char('\n')); };
        y += 16;
    }
    if (Tipo == Layout::C || Tipo == Layout::D) {
        Rotulo(Band, 0, y, 250, QStringLiteral("Através das formas de pagamento:"), 8, true);
        y += 14;
        auto *m = Memo(Band, 10, y, largura - 10);
        m->OnPrint = [this](TQRCustomLabel *, QString &t) { t = m_formas.join(QLatin1Char('\n')); };
        y += 16;
        if (Tipo == Layout::C) {
            Rotulo(Band, 0, y, 250, QStringLiteral("Observações:"), 8, true);
            y += 14;
            // Two memos share the same top, with headings on the left and observations on the
            // right; they line up because PreparaRecibo adds to both lists together.
            auto *titulos = Memo(Band, 10, y, 150);
            titulos->OnPrint = [this](TQRCustomLabel *, QString &t) { t = m_titulosObservacoes.join(QLatin1Char('\n')); };
            auto *obs = Memo(Band, 165, y, largura - 165);
            obs->OnPrint = [this](TQRCustomLabel *, QString &t) { t = m_observacoes.join(QLatin1Char('\n')); };
            y += 16;
        }
    }
    y += 6;
    // Layout F chooses its closing text per row in PreparaRecibo; the other layouts always print
    // the full quittance.
    if (Tipo == Layout::F)
        Calculado(Band, 0, y, largura, [this] { return m_fechamento; }, true);
    else
        Rotulo(Band, 0, y, largura,
               QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                              "nada mais tendo a receber. "))
            ->WordWrap = true;
    y += 30;
    // Layout F takes the city from the receipt's own row, so it follows the company of the titles.
    // The other layouts take it from Q_Empresa_Report.
    if (Tipo == Layout::F)
        Calculado(Band, 0, y, largura, [this] {
            return Texto(Q_Recibo, "CIDADE_EMPRESA") + QStringLiteral(" - ") + Texto(Q_Empresa_Report, "UF") +
                   QStringLiteral(", ") + Texto(Q_Recibo, "ATUAL_EMISSAO");
        });
    else
        Calculado(Band, 0, y, largura, [this] {
            return Texto(Q_Empresa_Report, "CIDADE") + QStringLiteral(",") + Texto(Q_Recibo, "ATUAL_EMISSAO");
        });
    y += 34;
    auto *linha = Band->Create<TppShape>();
    linha->Shape = qrsHorLine;
    linha->SetBounds(largura - 300, y, 300, 2);
    Rotulo(Band, largura - 300, y + 3, 300, QStringLiteral("Assinatura"))->Alignment = taCenter;
    y += 20;

    // The payee.
    const Linha favorecido[] = {{"Nome", "RAZAO_SOCIAL"}, {"Endereço", "ENDERECO"}, {"Cidade", "CIDADE"},
                                {"CPF/CNPJ:", "CGC"}};
    // These come from Q_Recibo, where CGC has already been formatted as CPF or CNPJ by the payee's
    // type of person.
    for (const Linha &l : favorecido) {
        Rotulo(Band, 0, y, 70, QString::fromUtf8(l.Rotulo), 8, true);
        dado(75, y - Topo, 400, l.Campo);
        y += 14;
    }
    // y has already moved past the last payee line, so stepping back 14 puts the copy's label on
    // that line, at the right edge.
    Rotulo(Band, largura - 60, y - 14, 60, Via, 8, true);
}

// Builds layouts B to F, which share CopiaRecibo and differ in where the copies go: layout D
// prints one per payee, B, C and E put two on one band, and F puts the second on a band of its
// own.
TppReport *TF_Titulo_Pagar_DataPagamento::CriaRecibo(Layout Tipo, const QString &Nome)
{
    TppReport *r = NovoRelatorio(Nome);
    // Handed over at once, so the report already has its owner while the rest is being built.
    m_relatorios.emplace_back(r);
    r->SetDataPipeline(r->PipelineFor(Q_Recibo));
    // The cast holds because the handler is attached only to a TppReport. The flag is left
    // untouched, so the handler never stops the print.
    r->BeforePrint = [this](TCustomReport *s, bool &) { LogotipoAntesDeImprimir(static_cast<TppReport *>(s)); };
    constexpr double alturaCopia = 520;
    // Q_Recibo may bring several rows for one payee, by company and by settled state. Grouping on
    // the payee prints and prepares the receipt once for them all, which fits the history query,
    // as that is read by payee alone.
    if (Tipo == Layout::D) {
        // One copy per payee.
        TppGroup *g = r->AddGroup(QStringLiteral("CODIGO_FORNECEDOR"), false, alturaCopia);
        CopiaRecibo(r, g, Tipo, 0, QStringLiteral("1ª Via"));
        g->BeforePrint = [this](TQRCustomBand *, bool &) { PreparaRecibo(Layout::D); };
        return r;
    }
    // Layout F needs the height of one copy here, 520; the others need 1040, with the second copy
    // starting at 520.
    TppBand *detalhe = r->DetailBand(Tipo == Layout::F ? alturaCopia : 2 * alturaCopia);
    CopiaRecibo(r, detalhe, Tipo, 0, QStringLiteral("1ª Via"));
    if (Tipo == Layout::F) {
        // The second copy has no preparation of its own: it prints the fields that PreparaRecibo
        // filled for the detail band, which keeps both copies the same.
        TppSubReport *segunda = r->AddSubReport(nullptr, alturaCopia);
        CopiaRecibo(r, segunda, Tipo, 0, QStringLiteral("2ª Via"));
    } else {
        CopiaRecibo(r, detalhe, Tipo, alturaCopia, QStringLiteral("2ª Via"));
    }
    // Tipo is captured by value, since the handler runs long after this method has returned.
    detalhe->BeforePrint = [this, Tipo](TQRCustomBand *, bool &) { PreparaRecibo(Tipo); };
    return r;
}

// Each title gets its own receipt, and the labels read the current row of Q_Recibo_layoutA
// directly. Nothing here depends on PreparaRecibo, on the chosen date or on Q_Recibo.
TppReport *TF_Titulo_Pagar_DataPagamento::CriaLayoutA()
{
    TppReport *r = NovoRelatorio(QStringLiteral("ppReport4"));
    m_relatorios.emplace_back(r);
    TReportPipeline *dados = r->PipelineFor(Q_Recibo_layoutA);
    r->SetDataPipeline(dados);
    r->BeforePrint = [this](TCustomReport *s, bool &) { LogotipoAntesDeImprimir(static_cast<TppReport *>(s)); };
    const double largura = r->BandWidth();
    // A new group starts whenever the title's key changes, so the query's order by that key gives
    // one receipt per title.
    TppGroup *g = r->AddGroup(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), false, 360);
    auto dado = [&](double left, double top, double width, const char *campo) {
        auto *t = g->Create<TppDBText>();
        t->DataSet = dados;
        t->DataField = QString::fromLatin1(campo);
        t->SetBounds(left, top, width, 14);
        t->Font = ReportFontPt(QStringLiteral("Arial"), 8);
        return t;
    };
    // Called with a column name, it returns the closure that formats that column when the label
    // prints.
    auto valor = [this](const char *campo) {
        return [this, campo] { return FormatCurr(MascaraValor, Dinheiro(Q_Recibo_layoutA, campo)); };
    };
    auto *logo = g->Create<TppImage>(QStringLiteral("ppImageLogoA"));
    logo->SetBounds(0, 0, 130, 45);
    logo->Stretch = true;
    Rotulo(g, 250, 8, 250, QStringLiteral("R E C I B O"), 16, true);
    struct Valor {
        const char *Rotulo;
        const char *Campo;
    };
    const Valor valores[] = {{"VALOR .....................", "VALOR"},
                             {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                             {"DESCONTOS...........", "DESCONTOS"},
                             {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
    double y = 10;
    for (const Valor &v : valores) {
        Rotulo(g, largura - 230, y, 110, QString::fromUtf8(v.Rotulo), 8, true);
        Rotulo(g, largura - 120, y, 20, QStringLiteral("R$"));
        // Right alignment lines up the decimal places of the four amounts, which all end at the
        // band's right edge.
        Calculado(g, largura - 100, y, 100, valor(v.Campo))->Alignment = taRightJustify;
        y += 14;
    }
    // Restarts from a fixed height, below both the logo, which ends at 45, and the four amount
    // lines, the last of which starts at 52.
    y = 80;
    dado(0, y, largura, "RECEBEMOS_DE");
    y += 18;
    Rotulo(g, 0, y, 100, QStringLiteral("A Importância de :"), 8, true);
    // The words are worked out from the row being printed, through the same Extenso1 as the other
    // layouts.
    Calculado(g, 105, y, largura - 105, [this] { return Extenso(Dinheiro(Q_Recibo_layoutA, "VALOR")); }, true)->Name =
        QStringLiteral("Extenso");
    y += 32;
    Rotulo(g, 0, y, 100, QStringLiteral("Referente a:"), 8, true);
    dado(105, y, 300, "NUMERO_TITULO");
    y += 24;
    dado(largura - 350, y, 350, "DATA_VENCIMENTO_DESC")->Alignment = taRightJustify;
    y += 30;
    // Valor is reused here as a pair of heading and column. For a customer's title the three
    // columns are null, so the headings print with nothing beneath them.
    const Valor banco[] = {{"BANCO", "BANCO"}, {"AGENCIA", "AGENCIA"}, {"C/ CORRENTE", "CONTA"}};
    double x = 0;
    for (const Valor &b : banco) {
        Rotulo(g, x, y, 80, QString::fromUtf8(b.Rotulo), 8, true);
        dado(x, y + 14, 120, b.Campo);
        // Columns start 140 apart and are 120 wide, which leaves a gap of 20 between them.
        x += 140;
    }
    y += 40;
    auto *linha = g->Create<TppShape>();
    linha->Shape = qrsHorLine;
    linha->SetBounds(largura - 300, y, 300, 2);
    // The payee signs, so its name stands right under the line, followed by its address and
    // document.
    dado(largura - 300, y + 3, 300, "RAZAO_SOCIAL");
    y += 20;
    dado(largura - 300, y, 300, "ENDERECO");
    y += 14;
    dado(largura - 300, y, 200, "CIDADE");
    dado(largura - 95, y, 30, "UF");
    y += 14;
    Rotulo(g, largura - 300, y, 60, QStringLiteral("CNPJ/CPF:"), 8, true);
    dado(largura - 235, y, 150, "CGC");
    y += 14;
    Rotulo(g, largura - 300, y, 60, QStringLiteral("FONE:"), 8, true);
    dado(largura - 235, y, 150, "TELEFONE");
    return r;
}
