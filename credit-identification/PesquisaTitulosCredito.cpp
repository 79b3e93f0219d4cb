/*
 * Builds the titles lookup as a UNION of branches over open, approved titles, wrapped in a select
 * that adds currency, sales order and reference numbers. Regra reduces the credit's case to one of
 * three rules, and both the statement and its bind values are derived from that rule, so they have
 * to change together. A parameter added to a branch needs its value in ValoresPesquisaTitulos
 * under the same rule.
 */
#include "credit-identification/PesquisaTitulosCredito.h"

namespace credito {

namespace {

enum class TRegra { Todos, Adiantamento, Primeiro };

// Treats null, blank text and "0" alike as no customer, since the first identified customer
// arrives as 0 when there is none.
bool Informado(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty() && v.toString().trimmed() != QLatin1String("0");
}

// The advance test comes first and settles the matter: an advance without a customer offers all
// open titles even if Primeiro is filled in.
TRegra Regra(const TCasoPesquisaTitulos &c)
{
    if (c.Adiantamento)
        return Informado(c.Cliente) ? TRegra::Adiantamento : TRegra::Todos;
    return Informado(c.Primeiro) && c.Primeiro.toDouble() > 0 ? TRegra::Primeiro : TRegra::Todos;
}

// One branch of the UNION. A missing approval status counts as approved. Condicao is joined with a
// bare AND, so a condition with a top-level OR must bring its own parentheses, as the advance rule
// does.
QString Ramo(const QString &Condicao)
{
    return QStringLiteral(
               "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.NUMERO_TITULO_BANCO, T.CODIGO_INDICE, T.VALOR,"
               " T.VALOR_RECEBIDO, T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.DATA_EMISSAO, T.DATA_VENCIMENTO,"
               " T.DATA_VENCIMENTO_ORIGINAL"
               "  FROM KORVA_FIN.TITULO_RECEBER T JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
               " WHERE T.DATA_BAIXA IS NULL AND COALESCE(T.SITUACAO_APROVACAO, 'A') = 'A'") +
           (Condicao.isEmpty() ? QString() : QStringLiteral(" AND ") + Condicao);
}

// The network of the reference customer: customers of its head office.
const QString Rede = QStringLiteral(
    "C.CGC_MATRIZ = (SELECT RC.CGC_MATRIZ FROM KORVA_FIN.CLIENTE RC"
    " WHERE RC.CODIGO_CLIENTE = CAST(:REFERENCIA AS NUMERIC))");

// Titles assigned by a customer who has titles of its own and is of the
// reference's network, or whose titles the reference assigned.
const QStringList Cedidos = {
    QStringLiteral("T.CODIGO_CEDENTE IN (SELECT CA.CODIGO_CLIENTE FROM KORVA_FIN.CLIENTE CA"
                   " WHERE CA.CGC_MATRIZ = (SELECT RC.CGC_MATRIZ FROM KORVA_FIN.CLIENTE RC"
                   " WHERE RC.CODIGO_CLIENTE = CAST(:REFERENCIA AS NUMERIC))"
                   " AND EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER A WHERE A.CODIGO_CLIENTE = CA.CODIGO_CLIENTE))"),
    QStringLiteral("T.CODIGO_CEDENTE IN (SELECT A.CODIGO_CLIENTE FROM KORVA_FIN.TITULO_RECEBER A"
                   " JOIN KORVA_FIN.CLIENTE CA ON CA.CODIGO_CLIENTE = A.CODIGO_CLIENTE"
                   " WHERE A.CODIGO_CEDENTE = CAST(:REFERENCIA AS NUMERIC) AND CA.CGC_MATRIZ IS NOT NULL)")};

} // namespace

QStringList InstrucaoPesquisaTitulos(const TCasoPesquisaTitulos &Caso)
{
    QStringList ramos;
    switch (Regra(Caso)) {
    case TRegra::Todos:
        ramos << Ramo(QString());
        break;
    // The customer or its network must hold the title, and the title must also belong to, or be
    // assigned by, the reference or the first identified customer. The wider network branches
    // added below widen this again.
    case TRegra::Adiantamento:
        ramos << Ramo(QStringLiteral("(T.CODIGO_CLIENTE = CAST(:REFERENCIA AS NUMERIC) OR ") + Rede +
                      QStringLiteral(") AND (T.CODIGO_CLIENTE IN (CAST(:REFERENCIA AS NUMERIC), CAST(:PRIMEIRO AS NUMERIC))"
                                     " OR T.CODIGO_CEDENTE IN (CAST(:PRIMEIRO AS NUMERIC), CAST(:REFERENCIA AS NUMERIC)))"));
        break;
    case TRegra::Primeiro:
        ramos << Ramo(QStringLiteral("T.CODIGO_CLIENTE = CAST(:REFERENCIA AS NUMERIC)"))
              << Ramo(QStringLiteral("T.CODIGO_CEDENTE = CAST(:REFERENCIA AS NUMERIC)"));
        break;
    }
    // Both customer rules share these network and assignor branches. UNION drops repeated rows, so
    // a title found by its customer and again by the network is listed once.
    if (Regra(Caso) != TRegra::Todos) {
        ramos << Ramo(Rede);
        for (const QString &c : Cedidos)
            ramos << Ramo(c);
    }
    // The two lateral joins use MAX so that a title linked to several orders still gives one row:
    // with orders 10 and 12 it shows 12, and the references are then read from order 12.
    QStringList sql{
        QStringLiteral("SELECT P.* FROM (SELECT /*PRG # 6359*/ B.SEQUENCIAL_TITULO_RECEBER AS \"Chave\","),
        QStringLiteral("       SUBSTR(B.NUMERO_TITULO, 1, 20) AS \"Número Título\", OV.ID_ORDEM_VENDA AS \"Ordem Venda\","),
        QStringLiteral("       RF.FRIGORIFICO AS \"No. Referência Frigorifico\", RF.CLIENTE AS \"No. Referência Cliente\","),
        QStringLiteral("       B.NUMERO_TITULO_BANCO AS \"Número Título Banco\", I.CIFRA AS \"Moeda\", B.VALOR AS \"Valor\","),
        QStringLiteral("       B.VALOR_RECEBIDO AS \"Valor Recebido\", B.CODIGO_CLIENTE AS \"Cliente\","),
        QStringLiteral("       B.RAZAO_SOCIAL AS \"Razão Social\", B.DATA_EMISSAO AS \"Data Emissão\","),
        QStringLiteral("       B.DATA_VENCIMENTO AS \"Data Vencimento\", B.DATA_VENCIMENTO_ORIGINAL AS \"Vencimento Original\""),
        QStringLiteral("  FROM (") + ramos.join(QStringLiteral("\n UNION ")) + QStringLiteral(") B"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = B.CODIGO_INDICE"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT MAX(INV.ID_ORDEM_VENDA) AS ID_ORDEM_VENDA"),
        QStringLiteral("                       FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT"),
        QStringLiteral("                       JOIN KORVA_VEN.CONTAINER_PRODUTO CP ON CP.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                       JOIN KORVA_VEN.CONTAINER CO ON CO.ID_CONTAINER = CP.ID_CONTAINER"),
        QStringLiteral("                       JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = CO.ID_INVOICE"),
        QStringLiteral("                      WHERE RT.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER) OV ON TRUE"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT MAX(O.NUMERO_REFERENCIA_FRIGORIFICO) AS FRIGORIFICO,"),
        QStringLiteral("                            MAX(O.NUMERO_REFERENCIA_CLIENTE) AS CLIENTE"),
        QStringLiteral("                       FROM KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA) RF ON TRUE) P")};
    return sql;
}

// Returns just the parameters the chosen branches contain; the rule for all titles has none, hence
// the empty list.
QList<QPair<QString, QVariant>> ValoresPesquisaTitulos(const TCasoPesquisaTitulos &Caso)
{
    switch (Regra(Caso)) {
    case TRegra::Adiantamento:
        // PRIMEIRO appears in the advance statement in any case, so it is bound to 0 when no
        // customer was identified yet.
        return {{QStringLiteral("REFERENCIA"), Caso.Cliente},
                {QStringLiteral("PRIMEIRO"), Informado(Caso.Primeiro) ? Caso.Primeiro : QVariant(0)}};
    case TRegra::Primeiro:
        return {{QStringLiteral("REFERENCIA"), Caso.Primeiro}};
    // Here the first identified customer takes the place of the reference, and the typed customer
    // plays no part.
    case TRegra::Todos:
        break;
    }
    return {};
}

} // namespace credito
