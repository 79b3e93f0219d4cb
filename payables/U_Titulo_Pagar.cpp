/*
 * Lists payables and starts their creation, change, deletion and logging. One large statement
 * holds optional sections between comment markers; before each opening, Q_TituloPagarBeforeOpen
 * switches on those that match the check boxes, the company and the typed search. The same dataset
 * is shared with the detail form, which edits the record, so the record rules live here as dataset
 * events: AfterInsert fills defaults, BeforePost checks and completes, AfterPost has the detail
 * generate the cost. A refused rule ends in Recusa, whose Abort stops the operation. FormCreate
 * must run before the first search, since it saves the statement each search starts from.
 */
#include "payables/U_Titulo_Pagar.h"

#include "forms-base/ControleNomeado.h"
#include "forms-base/OperadorCriterio.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <QPainter>
#include <array>

TF_Titulo_Pagar *F_Titulo_Pagar = nullptr;

namespace {

// Optional source of incoming notes for a new title, shared by the whole program.
// DefineProvedorNotaEntrada sets it and Q_TituloPagarAfterInsert calls it; while it is empty, a
// new title keeps its plain defaults.
TProvedorNotaEntrada g_provedorNota;

const QString Prg = QStringLiteral("/*PRG #4043*/");

// The 23 optional sections of the list's statement.
const QStringList TodasSecoes = [] {
    // Builds CRITERIO-00 to CRITERIO-13, padded to two digits, and then the nine lettered names.
    // The names must match the markers written by InstrucaoTitulos. A section missing here would
    // not be switched off before an opening and could stay active from an earlier search.
    QStringList s;
    for (int i = 0; i <= 13; ++i)
        s << QStringLiteral("CRITERIO-%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const char *n : {"A", "B", "C", "D", "E", "U", "U2", "R", "F"})
        s << QStringLiteral("CRITERIO-") + QLatin1String(n);
    return s;
}();

// Says how the typed search word becomes a parameter value in Q_TituloPagarBeforeOpen: as text, as
// a float, as exact money or as a date.
enum TConversao { cvTexto, cvNumero, cvValor, cvData };

// Item is the text shown in the combo and Parametro the parameter of the matching section. An
// entry is tied to its section by position alone, and ComboBox1Change tests positions 1 and 6 to 9
// by number, so reordering the table means changing both places.
struct TCampoPesquisa {
    const char *Item;
    const char *Parametro;
    TConversao Conversao;
};

// The items of the field combo, by index: section "CRITERIO-<index>".
const std::array<TCampoPesquisa, 14> CamposPesquisa = {{
    {"Numero_Titulo", "NUMERO_TITULO", cvTexto},
    {"Sequencial_Titulo_Pagar", "CHAVE", cvNumero},
    {"Codigo_Especie", "CODIGO_ESPECIE", cvTexto},
    {"Numero_Titulo_Banco", "NUMERO_TITULO_BANCO", cvTexto},
    {"Favorecido", "FAVORECIDO", cvTexto},
    {"Nome_Fantasia_Fornecedor", "NOME_FANTASIA", cvTexto},
    {"Data_Emissao", "DATA_EMISSAO", cvData},
    {"Data_Vencimento", "DATA_VENCIMENTO", cvData},
    {"Data_Baixa", "DATA_BAIXA", cvData},
    {"Valor", "VALOR", cvValor},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", cvTexto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", cvTexto},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", cvTexto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", cvTexto},
}};

// The first three operators are pattern searches: Q_TituloPagarBeforeOpen compares these exact
// words to decide where "%" goes around the typed text. Renaming one here also means renaming it
// there.
const QStringList OperadoresTexto = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                     QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                     QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
// Used for the key, the dates and the amount, where a text pattern makes no sense. "=" comes first
// and is therefore the default.
const QStringList OperadoresNumero = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                      QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};

QString Secao(const char *nome, const QString &condicao)
{
    return QStringLiteral("   /*%1(I)*/ AND %2 /*%1(F)*/").arg(QString::fromLatin1(nome), condicao);
}

// The favoured party's account record (of the title supplier's entity for
// the favoured entity), column by column as leaving the favoured field fills
// it; each a value of its own so that the titles' joins stay as they are.
QStringList ContaFavorecido()
{
    // The nine values are separate subqueries with the same filter, order and LIMIT 1, so they
    // come from one account: the one with the lowest key. With no account all nine are null.
    // Changing the order in one place would mix data of different accounts. Each entry ends with a
    // comma and so needs another column after it.
    const std::pair<const char *, const char *> colunas[] = {
        {"CCE.CODIGO_BANCO || '-' || COALESCE(B2.NOME, '')", "BANCO_FAV"},
        {"CCE.AGENCIA || '-' || COALESCE(CCE.DIGITO_AGENCIA, '')", "CODIGO_AGENCIA_FAV"},
        {"CCE.CONTA || '-' || COALESCE(CCE.DIGITO_CONTA, '')", "CONTA_CORRENTE_FAV"},
        {"CCE.CODIGO_BANCO", "CODIGO_BANCO_FAVORECIDO_CCE"},
        {"CCE.TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO_CCE"},
        {"CCE.CONTA", "CONTA_FAVORECIDO_CCE"},
        {"CCE.DIGITO_CONTA", "DIGITO_CONTA_FAVORECIDO_CCE"},
        {"CCE.AGENCIA", "AGENCIA_FAVORECIDO_CCE"},
        {"CCE.DIGITO_AGENCIA", "DIGITO_AGENCIA_CCE"},
    };
    QStringList l;
    for (const auto &[valor, nome] : colunas)
        l << QStringLiteral("       (SELECT %1 FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"
                            " JOIN KORVA_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE"
                            " JOIN KORVA_FIN.BANCO B2 ON B2.CODIGO_BANCO = CCE.CODIGO_BANCO"
                            " WHERE F2.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR AND CCE.ID_ENTIDADE_FAVORECIDO = FAV.ID_ENTIDADE"
                            " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1) AS %2,")
                 .arg(QLatin1String(valor), QLatin1String(nome));
    return l;
}

// The list's statement as designed. A search section compares with "==",
// the place its operator goes.
QStringList InstrucaoTitulos()
{
    // The lateral block X works out today's rate and the foreign-currency flag once per title, and
    // the columns above reuse them. A foreign title of 100 at a rate of 5 shows 520 as
    // VALOR_TITULO if the rate is 5.20; with 40 settled and a rate of 5.30 today, the updated
    // value is 60 × 5.30 = 318. A title of origin T with an exchange contract uses the contract's
    // rate instead. Blocks AP, PG and OV aggregate without grouping and so give exactly one row,
    // which keeps a title from appearing twice.
    QStringList l;
    l << Prg + QStringLiteral(" SELECT T.*,")
      << QStringLiteral("       CASE WHEN T.CODIGO_INDICE <> CONFIG.MOEDA_NACIONAL THEN T.VALOR * X.VALOR_CAMBIO ELSE T.VALOR END AS VALOR_TITULO,")
      << QStringLiteral("       X.VALOR_CAMBIO, X.INDICE_HOJE AS COTACAO_HOJE,")
      << QStringLiteral("       TO_CHAR(CAST(:HOJE AS TIMESTAMP), 'DD/MM/YYYY') || ' - ' || TO_CHAR(X.INDICE_HOJE, 'FM9990D000') AS COTACAO_DIA,")
      << QStringLiteral("       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS TIMESTAMP)) AS VALOR_LIQUIDO,")
      << QStringLiteral("       CASE WHEN X.ESTRANGEIRA THEN (T.VALOR - ROUND(X.LIQUIDADO, 2)) * X.INDICE_HOJE")
      << QStringLiteral("            ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS TIMESTAMP)) END AS VALOR_ATUALIZADO,")
      << QStringLiteral("       CASE WHEN X.ESTRANGEIRA THEN T.VALOR - ROUND(X.LIQUIDADO, 2)")
      << QStringLiteral("            ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS TIMESTAMP))")
      << QStringLiteral("                 / NULLIF(X.INDICE_HOJE, 0) END AS VALOR_ATUALIZADO_DOLAR,")
      << QStringLiteral("       ROUND(X.LIQUIDADO, 2) AS VALOR_LIQUIDO_DOLAR,")
      << QStringLiteral("       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS TIMESTAMP)) AS VALOR_ABERTO,")
      << QStringLiteral("       T.VALOR AS VALOR_TOTAL,")
      << QStringLiteral("       E.CODIGO_ESPECIE, E.DESCRICAO AS DESCRICAO_ESPECIE_TITULO,")
      << QStringLiteral("       F.RAZAO_SOCIAL AS FAVORECIDO, F.NOME_FANTASIA AS NOME_FANTASIA_FORNECEDOR,")
      << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CLI.CGC ELSE F.CGC END AS CGC_FORNECEDOR,")
      << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CLI.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END AS RAZAO_SOCIAL_FORNECEDOR,")
      << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CLI.TIPO_PESSOA ELSE F.TIPO_PESSOA END AS TIPO_PESSOA_FORNECEDOR,")
      << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN T.CODIGO_CLIENTE ELSE T.CODIGO_FORNECEDOR END AS CODIGO_CLIENTE_FORNECEDOR,")
      << QStringLiteral("       F.CODIGO_BANCO AS CODIGO_BANCO_F, F.CODIGO_AGENCIA AS CODIGO_AGENCIA_F, F.DIGITO_AGENCIA AS DIGITO_AGENCIA_F,")
      << QStringLiteral("       F.CONTA_CORRENTE_FORNECEDOR AS CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE AS DIGITO_CONTA_CORRENTE_F,")
      << QStringLiteral("       FAV.RAZAO_SOCIAL AS RAZAO_FAVORECIDO, FAV.CGC AS CGC_FAVORECIDO,")
      << ContaFavorecido()
      << QStringLiteral("       EMP.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA, LOC.RAZAO_SOCIAL AS RAZAO_SOCIAL_LOCAL, B.NOME AS NOME_BANCO,")
      << QStringLiteral("       I.MASCARA, I.CIFRA, I.DESCRICAO AS DESCRICAO_INDICE,")
      << QStringLiteral("       CASE T.SITUACAO_APROVACAO WHEN 'V' THEN 'Vistado' WHEN 'A' THEN 'Aprovado' WHEN 'R' THEN 'Não Aprovado'")
      << QStringLiteral("            ELSE 'Pendente' END AS SITUACAO,")
      << QStringLiteral("       AP.USUARIO_VISTO, AP.DATA_VISTO, AP.USUARIO_APROVACAO, AP.DATA_APROVACAO,")
      << QStringLiteral("       AP.EXISTE_APROVACAO, AP.EXISTE_VISTO,")
      << QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE")
      << QStringLiteral("             WHERE IPE.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IPE.RETORNO IS NULL)")
      << QStringLiteral("            THEN 1 ELSE 0 END AS RETORNO,")
      << QStringLiteral("       CASE T.TIPO_DESCONTO WHEN 'P' THEN '%' WHEN 'V' THEN '$' END AS DESC_TIPO_DESCONTO,")
      << QStringLiteral("       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') AS DATA_HORA_REDIRECIONAMENTO,")
      << QStringLiteral("       (SELECT CASE WHEN COUNT(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS' ELSE MAX(M.DESCRICAO_MODALIDADE) END")
      << QStringLiteral("          FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M")
      << QStringLiteral("         WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) AS DESCRICAO_MODALIDADE_PAGAMENTO,")
      << QStringLiteral("       PG.CODIGO_BANCO_PAGAMENTO, PG.CODIGO_AGENCIA_PAGAMENTO, PG.NUMERO_CONTA_PAGAMENTO, PG.DOCUMENTO_PAGAMENTO,")
      << QStringLiteral("       (SELECT COUNT(*) FROM KORVA_FIN.CONTRATO_CAMBIO CC")
      << QStringLiteral("         WHERE CC.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) AS CONTRATO_CAMBIO,")
      << QStringLiteral("       OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,")
      << QStringLiteral("       CAST(:ABERTO AS VARCHAR) AS P_ABERTO, CAST(:VENCIDO AS VARCHAR) AS P_VENCIDO,")
      << QStringLiteral("       CAST(:LIQUIDADO AS VARCHAR) AS P_LIQUIDADO, CAST(:CHAVE AS NUMERIC) AS P_CHAVE,")
      << QStringLiteral("       CAST(:HOJE AS TIMESTAMP) AS P_HOJE, CAST(:USUARIO AS VARCHAR) AS USUARIO, CAST(:EMPRESA AS NUMERIC) AS P_EMPRESA,")
      << QStringLiteral("       CAST(:NUMERO_TITULO AS VARCHAR) AS P_NUMERO_TITULO, CAST(:CODIGO_ESPECIE AS VARCHAR) AS P_CODIGO_ESPECIE,")
      << QStringLiteral("       CAST(:NUMERO_TITULO_BANCO AS VARCHAR) AS P_NUMERO_TITULO_BANCO, CAST(:FAVORECIDO AS VARCHAR) AS P_FAVORECIDO,")
      << QStringLiteral("       CAST(:NOME_FANTASIA AS VARCHAR) AS P_NOME_FANTASIA, CAST(:DATA_EMISSAO AS TIMESTAMP) AS P_DATA_EMISSAO,")
      << QStringLiteral("       CAST(:DATA_VENCIMENTO AS TIMESTAMP) AS P_DATA_VENCIMENTO, CAST(:DATA_BAIXA AS TIMESTAMP) AS P_DATA_BAIXA,")
      << QStringLiteral("       CAST(:VALOR AS NUMERIC) AS P_VALOR, CAST(:RETORNO_PAGFOR AS NUMERIC) AS P_RETORNO_PAGFOR,")
      << QStringLiteral("       CAST(:CODIGO_FORNECEDOR AS VARCHAR) AS P_CODIGO_FORNECEDOR,")
      << QStringLiteral("       CAST(:NUMERO_ORDEM_VENDA AS VARCHAR) AS P_NUMERO_ORDEM_VENDA,")
      << QStringLiteral("       CAST(:NUMERO_REFERENCIA_FRIGORIFICO AS VARCHAR) AS P_NUMERO_REF_FRIGORIFICO,")
      << QStringLiteral("       CAST(:NUMERO_REFERENCIA_CLIENTE AS VARCHAR) AS P_NUMERO_REFERENCIA_CLIENTE")
      << QStringLiteral("  FROM KORVA_FIN.TITULO_PAGAR T")
      << QStringLiteral(" INNER JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE")
      << QStringLiteral(" INNER JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO")
      << QStringLiteral(" INNER JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA")
      << QStringLiteral(" INNER JOIN KORVA_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL")
      << QStringLiteral("  LEFT JOIN KORVA.CONFIG_KORVA CONFIG ON 1 = 1")
      << QStringLiteral("  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO")
      << QStringLiteral("  LEFT JOIN KORVA_MAT.FORNECEDOR FAV ON FAV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CONTRATO_CAMBIO CCT ON CCT.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO")
      << QStringLiteral(" CROSS JOIN LATERAL (SELECT Y.*, CASE WHEN T.ORIGEM = 'T' AND CCT.VALOR_CAMBIO IS NOT NULL THEN CCT.VALOR_CAMBIO")
      << QStringLiteral("                                      ELSE Y.INDICE_HOJE END AS VALOR_CAMBIO,")
      << QStringLiteral("                            CASE WHEN Y.ESTRANGEIRA THEN KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(")
      << QStringLiteral("                                 T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS TIMESTAMP), T.CODIGO_INDICE) END AS LIQUIDADO")
      << QStringLiteral("                       FROM (SELECT KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, CAST(:HOJE AS TIMESTAMP)) AS INDICE_HOJE,")
      << QStringLiteral("                                    COALESCE(T.CODIGO_INDICE <> CONFIG.MOEDA_NACIONAL, FALSE) AS ESTRANGEIRA) Y) X")
      << QStringLiteral(" CROSS JOIN LATERAL (SELECT MAX(CASE WHEN A.TIPO = 'V' AND A.ULTIMO = 1 THEN A.USUARIO END) AS USUARIO_VISTO,")
      << QStringLiteral("                            MAX(CASE WHEN A.TIPO = 'V' AND A.ULTIMO = 1 THEN TO_CHAR(A.DATA, 'DD/MM/YYYY HH24:MI:SS') END) AS DATA_VISTO,")
      << QStringLiteral("                            MAX(CASE WHEN A.TIPO = 'A' AND A.ULTIMO = 1 THEN A.USUARIO END) AS USUARIO_APROVACAO,")
      << QStringLiteral("                            MAX(CASE WHEN A.TIPO = 'A' AND A.ULTIMO = 1 THEN TO_CHAR(A.DATA, 'DD/MM/YYYY HH24:MI:SS') END) AS DATA_APROVACAO,")
      << QStringLiteral("                            COUNT(CASE WHEN A.TIPO = 'A' THEN 1 END) AS EXISTE_APROVACAO,")
      << QStringLiteral("                            COUNT(CASE WHEN A.TIPO = 'V' THEN 1 END) AS EXISTE_VISTO")
      << QStringLiteral("                       FROM (SELECT TPA.*, ROW_NUMBER() OVER (PARTITION BY TPA.TIPO ORDER BY TPA.DATA DESC,")
      << QStringLiteral("                                    TPA.ID_TITULO_PAGAR_APROVACAO DESC) AS ULTIMO")
      << QStringLiteral("                               FROM KORVA_FIN.TITULO_PAGAR_APROVACAO TPA")
      << QStringLiteral("                              WHERE TPA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) A) AP")
      << QStringLiteral(" CROSS JOIN LATERAL (SELECT CASE WHEN COUNT(DISTINCT CC.CODIGO_BANCO) > 1 THEN 'DIVERSOS'")
      << QStringLiteral("                                 ELSE CAST(COALESCE(MAX(CC.CODIGO_BANCO), 0) AS VARCHAR) END AS CODIGO_BANCO_PAGAMENTO,")
      << QStringLiteral("                            CASE WHEN COUNT(DISTINCT CC.CODIGO_AGENCIA) > 1 THEN 'DIVERSAS'")
      << QStringLiteral("                                 ELSE COALESCE(MAX(CC.CODIGO_AGENCIA), '0') END AS CODIGO_AGENCIA_PAGAMENTO,")
      << QStringLiteral("                            CASE WHEN COUNT(DISTINCT CC.NUMERO_CONTA) > 1 THEN 'DIVERSAS'")
      << QStringLiteral("                                 ELSE COALESCE(MAX(CC.NUMERO_CONTA), '0') END AS NUMERO_CONTA_PAGAMENTO,")
      << QStringLiteral("                            CASE WHEN COUNT(DISTINCT MB.SEQUENCIAL_MOVIMENTO_BANCARIO) > 1 THEN 'DIVERSOS'")
      << QStringLiteral("                                 ELSE MAX('(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO) END AS DOCUMENTO_PAGAMENTO")
      << QStringLiteral("                       FROM KORVA_FIN.PAGAMENTO_TITULO PT")
      << QStringLiteral("                       LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO")
      << QStringLiteral("                       LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE")
      << QStringLiteral("                      WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) PG")
      << QStringLiteral(" CROSS JOIN LATERAL (SELECT SUBSTR(STRING_AGG(DISTINCT CAST(O.NUMERO_ORDEM_VENDA AS VARCHAR), ', '), 1, 100) AS NUMERO_ORDEM_VENDA,")
      << QStringLiteral("                            SUBSTR(STRING_AGG(DISTINCT O.NUMERO_REFERENCIA_FRIGORIFICO, ', '), 1, 100) AS NUMERO_REFERENCIA_FRIGORIFICO,")
      << QStringLiteral("                            SUBSTR(STRING_AGG(DISTINCT O.NUMERO_REFERENCIA_CLIENTE, ', '), 1, 100) AS NUMERO_REFERENCIA_CLIENTE")
      << QStringLiteral("                       FROM KORVA_MAT.NOTA_ENTRADA_INVOICE NEI")
      << QStringLiteral("                       JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = NEI.ID_INVOICE")
      << QStringLiteral("                       JOIN KORVA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA")
      << QStringLiteral("                      WHERE NEI.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA) OV")
      << QStringLiteral(" WHERE T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)")
      << QStringLiteral("   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)")
      << Secao("CRITERIO-00", QStringLiteral("T.NUMERO_TITULO == :NUMERO_TITULO"))
      << Secao("CRITERIO-01", QStringLiteral("T.SEQUENCIAL_TITULO_PAGAR == :CHAVE"))
      << Secao("CRITERIO-02", QStringLiteral("E.CODIGO_ESPECIE == :CODIGO_ESPECIE"))
      << Secao("CRITERIO-03", QStringLiteral("T.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO"))
      << Secao("CRITERIO-04", QStringLiteral("F.RAZAO_SOCIAL == :FAVORECIDO"))
      << Secao("CRITERIO-05", QStringLiteral("F.NOME_FANTASIA == :NOME_FANTASIA"))
      << Secao("CRITERIO-06", QStringLiteral("T.DATA_EMISSAO == :DATA_EMISSAO"))
      << Secao("CRITERIO-07", QStringLiteral("T.DATA_VENCIMENTO == :DATA_VENCIMENTO"))
      << Secao("CRITERIO-08", QStringLiteral("T.DATA_BAIXA == :DATA_BAIXA"))
      << Secao("CRITERIO-09", QStringLiteral("T.VALOR == :VALOR"))
      // The supplier code is a number searched as text.
      << Secao("CRITERIO-10", QStringLiteral("CAST(T.CODIGO_FORNECEDOR AS VARCHAR) == :CODIGO_FORNECEDOR"))
      << Secao("CRITERIO-11", QStringLiteral("OV.NUMERO_ORDEM_VENDA == :NUMERO_ORDEM_VENDA"))
      << Secao("CRITERIO-12", QStringLiteral("OV.NUMERO_REFERENCIA_FRIGORIFICO == :NUMERO_REFERENCIA_FRIGORIFICO"))
      << Secao("CRITERIO-13", QStringLiteral("OV.NUMERO_REFERENCIA_CLIENTE == :NUMERO_REFERENCIA_CLIENTE"))
      << Secao("CRITERIO-A", QStringLiteral("T.DATA_BAIXA IS NULL"))
      << Secao("CRITERIO-B", QStringLiteral("T.DATA_VENCIMENTO >= CAST(:HOJE AS TIMESTAMP)"))
      << Secao("CRITERIO-C", QStringLiteral("T.DATA_VENCIMENTO < CAST(:HOJE AS TIMESTAMP)"))
      << Secao("CRITERIO-D", QStringLiteral("T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')"))
      << Secao("CRITERIO-E", QStringLiteral("T.CODIGO_EMPRESA = :EMPRESA"))
      << Secao("CRITERIO-U", QStringLiteral("T.USUARIO_CRIACAO = :USUARIO"))
      << Secao("CRITERIO-U2", QStringLiteral("EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO ETU "
                                             "WHERE ETU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                                             "AND UPPER(ETU.USUARIO) = UPPER(:USUARIO))"))
      << Secao("CRITERIO-R", QStringLiteral("T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE "
                                            "WHERE IPE.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IPE.RETORNO IS NULL)"))
      << Secao("CRITERIO-F", QStringLiteral("(T.DATA_VENCIMENTO >= CAST(:HOJE AS TIMESTAMP) OR "
                                            "T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY'))"));
    // The two EMPRESAS_PERMITIDAS conditions are outside any section, so switching sections cannot
    // show titles of other companies. The sections come after them because each one starts with
    // AND. CRITERIO-D compares with the year 1500 to mean "has a settlement date", since a null
    // date fails the comparison.
    return l;
}

// Columns the list writes: (column, how the value is written). Insert
// writes all of them, update those that are not insert-only.
struct TColunaGravada {
    // Nome serves as column name and, when Expressao is empty, as parameter name too. An
    // expression must therefore use a parameter named like its column, or the dataset's field
    // would not reach it.
    const char *Nome;
    const char *Expressao;   // empty: the bound value as it is
    // True for values fixed when the title is created, such as its key, its source note and the
    // user who created it; InstrucaoAltera skips them.
    bool SoInsere;
};

// The expressions normalise what is stored: dates lose their time of day, several amounts turn
// null into 0, and a blank NUMERO_TITULO_BANCO becomes ".". A new column of the table is saved
// only once it is listed here, since both statements are built from this list.
const TColunaGravada ColunasGravadas[] = {
    {"SEQUENCIAL_TITULO_PAGAR", "", true},
    {"CODIGO_EMPRESA", "", false},
    {"CODIGO_EMPRESA_LOCAL", "", false},
    {"CODIGO_FORNECEDOR", "", false},
    {"CODIGO_FAVORECIDO", "", false},
    {"ID_CONTA_CORRENTE_ENTIDADE", "", false},
    {"RAZAO_SOCIAL_FAVORECIDO", "", false},
    {"TIPO_PESSOA_FAVORECIDO", "", false},
    {"CNPJ_CPF_FAVORECIDO", "", false},
    {"CODIGO_BANCO_FORNECEDOR", "", false},
    {"CODIGO_AGENCIA_FORNECEDOR", "", false},
    {"DIGITO_AGENCIA_FORNECEDOR", "", false},
    {"CONTA_CORRENTE_FORNECEDOR", "", false},
    {"DIGITO_CONTA_FORNECEDOR", "", false},
    {"TIPO_CONTA", "", false},
    {"NUMERO_TITULO", "", false},
    {"NUMERO_TITULO_BANCO", "COALESCE(NULLIF(:NUMERO_TITULO_BANCO, ''), '.')", false},
    {"SEQUENCIAL_ESPECIE_TITULO", "", false},
    {"ORIGEM", "", false},
    {"DATA_EMISSAO", "DATE_TRUNC('day', CAST(:DATA_EMISSAO AS TIMESTAMP))", false},
    {"DATA_VENCIMENTO_ORIGINAL", "DATE_TRUNC('day', CAST(:DATA_VENCIMENTO_ORIGINAL AS TIMESTAMP))", false},
    {"DATA_VENCIMENTO", "DATE_TRUNC('day', CAST(:DATA_VENCIMENTO AS TIMESTAMP))", false},
    {"VALOR", "", false},
    {"CODIGO_INDICE", "", false},
    {"MULTA", "COALESCE(:MULTA, 0)", false},
    {"MORA_DIARIA", "COALESCE(:MORA_DIARIA, 0)", false},
    {"JUROS_MULTA", "COALESCE(:JUROS_MULTA, 0)", false},
    {"JUROS_MORA", "COALESCE(:JUROS_MORA, 0)", false},
    {"VALOR_JUROS", "COALESCE(:VALOR_JUROS, 0)", false},
    {"DESCONTO", "", false},
    {"TIPO_DESCONTO", "", false},
    {"DATA_DESCONTO", "DATE_TRUNC('day', CAST(:DATA_DESCONTO AS TIMESTAMP))", false},
    {"DESCONTO_DIARIO", "COALESCE(:DESCONTO_DIARIO, 0)", false},
    {"ABATIMENTO", "COALESCE(:ABATIMENTO, 0)", false},
    {"DESPESAS", "COALESCE(:DESPESAS, 0)", false},
    {"CODIGO_OBJETO_CUSTO", "", false},
    {"CODIGO_EMPENHO", "", false},
    {"CODIGO_BANCO", "", false},
    {"MODALIDADE_PAGAMENTO", "", false},
    {"CAMPO_LIVRE", "", false},
    {"DIGITO_CODIGO_BARRA", "", false},
    {"FATOR_VENCIMENTO", "", false},
    {"VALOR_DOCUMENTO", "", false},
    {"CARTEIRA", "", false},
    {"NOSSO_NUMERO", "", false},
    {"TIPO_DOCUMENTO", "", false},
    {"FINALIDADE_DOC", "", false},
    {"INSTRUCAO", "", false},
    {"VALOR_CARTEIRA", "", false},
    {"TAXA_BOLETO", "", false},
    {"OBSERVACAO", "", false},
    {"OBSERVACAO_PAGFOR", "", false},
    {"DOCUMENTO", "", false},
    {"ID_CONTRATO", "", false},
    {"ID_CONTRATO_CAMBIO", "", false},
    {"DATA_FECHAMENTO_CAMBIO", "", false},
    {"VALOR_FECHAMENTO_CAMBIO", "", false},
    {"SEQUENCIAL_NOTA_ENTRADA", "", true},
    {"ID_ADIANTAMENTO_FORNECEDOR", "", true},
    {"SEQUENCIAL_ROMANEIO", "", true},
    {"SEQUENCIAL_TRIBUTACAO_ENTRADA", "", false},
    {"ID_BOLETIM_OCORRENCIA_DEV", "", false},
    {"ID_BOLETIM_OCORRENCIA_GNRE", "", false},
    {"ID_CTE_VIAGEM", "", false},
    {"COMPRA_GADO_APROVADA", "", false},
    {"CODIGO_USUARIO", "", true},
    {"USUARIO_CRIACAO", "", true},
};

// Builds the column list and the value list in the same pass, so the two stay in step. VALOR has
// no expression and gives ":VALOR"; MULTA gives "COALESCE(:MULTA, 0)".
QString InstrucaoInsere()
{
    QStringList colunas, valores;
    for (const auto &c : ColunasGravadas) {
        colunas << QString::fromLatin1(c.Nome);
        QString v = QString::fromLatin1(c.Expressao);
        if (v.isEmpty())
            v = QLatin1Char(':') + QString::fromLatin1(c.Nome);
        // The document value is kept as 0 when a new title has none.
        if (qstrcmp(c.Nome, "VALOR_DOCUMENTO") == 0)
            v = QStringLiteral("COALESCE(:VALOR_DOCUMENTO, 0)");
        valores << v;
    }
    return QStringLiteral("INSERT %1 INTO KORVA_FIN.TITULO_PAGAR (%2)\nVALUES (%3)")
        .arg(Prg, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// Builds "column = value" pairs from the same table as the insert, without the insert-only
// columns. The row is found by the OLD_ key, the value it had when read.
QString InstrucaoAltera()
{
    QStringList atribuicoes;
    for (const auto &c : ColunasGravadas) {
        if (c.SoInsere)
            continue;
        QString v = QString::fromLatin1(c.Expressao);
        if (v.isEmpty())
            v = QLatin1Char(':') + QString::fromLatin1(c.Nome);
        // The exchange closing rate is kept as 0 when a change leaves none.
        if (qstrcmp(c.Nome, "VALOR_FECHAMENTO_CAMBIO") == 0)
            v = QStringLiteral("COALESCE(:VALOR_FECHAMENTO_CAMBIO, 0)");
        atribuicoes << QString::fromLatin1(c.Nome) + QStringLiteral(" = ") + v;
    }
    return QStringLiteral("UPDATE %1 KORVA_FIN.TITULO_PAGAR SET %2\n WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")
        .arg(Prg, atribuicoes.join(QStringLiteral(",\n       ")));
}

// The caller owns the query returned; the ones made here are deleted in the form's destructor.
TQuery *NovaConsulta(const char *nome)
{
    return new TQuery(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
}

// One value of a statement with bound parameters; Null when no row.
QVariant Valor(const QString &sql, const QList<QPair<const char *, QVariant>> &parametros)
{
    // The query lives only for this call and the value is returned by copy. A missing row and a
    // null column look the same to the caller. Queries on COUNT always give a row, which is why
    // callers can use toInt on them directly.
    TQuery q(QStringLiteral("Q_Valor"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QLatin1Char(' ') + sql);
    for (const auto &p : parametros)
        q.ParamByName(QString::fromLatin1(p.first)).SetValue(p.second);
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.Fields(0)->Value();
}

// A typed amount in the session's number format ("1.234,56" or "1000"),
// read exactly; raises the conversion error when it is no number.
Currency ValorDigitado(QString texto)
{
    // TryStrToFloat serves as the check, and StrToFloat is called on bad text just for its
    // exception. The double is then thrown away, because an amount taken from it could carry a
    // binary rounding error.
    double conferido = 0;
    if (!TryStrToFloat(texto, conferido))
        StrToFloat(texto);   // raises the conversion error
    // Dots are thousands separators here and are dropped before the comma becomes the decimal
    // point: "1.234,56" turns into "1.234,56" without its dot and then "1234.56". In the opposite
    // order the decimal point would be removed as well.
    texto.remove(QLatin1Char('.'));
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::FromString(texto);
}

// The letters of three boxes are later joined into a key such as "SNN" in Q_TituloPagarBeforeOpen,
// so they must stay S and N.
QString SimNao(TCheckBox *c)
{
    return c->Checked() ? QStringLiteral("S") : QStringLiteral("N");
}

using formularios::Controle;

QPixmap Icone(const QColor &cor)
{
    // A new pixmap has undefined content, so it is made transparent before drawing. The 12-pixel
    // circle placed at 2,2 leaves a margin of 2 pixels on each side of the 16.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawEllipse(2, 2, 12, 12);
    return p;
}

} // namespace

// Replaces the earlier provider. Passing an empty one makes new titles start without a note again.
void DefineProvedorNotaEntrada(TProvedorNotaEntrada Provedor)
{
    g_provedorNota = std::move(Provedor);
}

// Translates an operator shown in the combo into its SQL form. AplicaOperadorPesquisa takes an
// empty answer as an invalid operator.
QString OperadorPesquisaPagar(const QString &Item)
{
    return formularios::OperadorDoCriterio(Item);
}

// ---------------------------------------------------------------- creation

TF_Titulo_Pagar::TF_Titulo_Pagar(TComponent *AOwner) : TF_EntryGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar"));
    SetCaption(QStringLiteral("Título a Pagar"));
    SetBounds(0, 0, 1100, 640);

    B_Recibo = BotaoFerramenta(this, ToolBar1, "B_Recibo", "&Recibo", nullptr, 67);
    b_solicitacao = BotaoFerramenta(this, ToolBar1, "b_solicitacao", "Solicitação de C&heque", nullptr, 130);
    ToolBar1->Arrange();
    B_Print->SetEnabled(true);
    N3->SetVisible(false);
    N3->SetEnabled(false);
    Permisses1->SetVisible(false);
    Permisses1->SetEnabled(false);

    // The query comes first because CriaTela connects the combo and the grid to the data sources
    // created there.
    CriaConsulta();
    CriaTela();
    CriaRelatorio();
    B_Recibo->SetHint(QStringLiteral("Imprime o recibo de pagamento"));
    B_Recibo->OnClick = [this](TObject *s) { B_ReciboClick(s); };
    B_Print->OnClick = [this](TObject *s) { B_PrintClick(s); };
    Imprime1->OnClick = [this](TObject *s) { B_PrintClick(s); };
    b_solicitacao->SetVisible(false);
    b_solicitacao->OnClick = [this](TObject *s) { b_solicitacaoClick(s); };

    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    // The inherited handlers are copied before being replaced and called from the new ones. The
    // order differs on purpose of use: on creation the base runs first, on showing FormShow runs
    // first so the list is already loaded, and on destruction the base runs before the detail
    // forms are freed.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        criacao(s);
        FormCreate(s);
    };
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        FormShow(s);
        exibicao(s);
    };
    auto destruicao = OnDestroy;
    OnDestroy = [this, destruicao](TObject *s) {
        destruicao(s);
        FormDestroy(s);
    };
    OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

// Data sources are deleted before the queries they show, and Q_TituloPagar before the update
// object it refers to. The two detail forms are not handled here; FormDestroy frees them.
TF_Titulo_Pagar::~TF_Titulo_Pagar()
{
    if (F_Titulo_Pagar == this)
        F_Titulo_Pagar = nullptr;
    delete DS_TituloPagar;
    delete DS_Empresa;
    delete Q_BloqueiaAlteracaoTitulo;
    delete Q_Empresa;
    delete Q_TituloPagar;
    delete UpdateSQL1;
    delete ppRelatorio;
}

// Creates the queries and their data sources and hooks the dataset events that hold the record
// rules. Nothing is opened here.
void TF_Titulo_Pagar::CriaConsulta()
{
    Q_TituloPagar = NovaConsulta("Q_TituloPagar");
    Q_TituloPagar->SQL().SetLines(InstrucaoTitulos());
    UpdateSQL1 = new TUpdateSQL(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->InsertSQL().SetText(InstrucaoInsere());
    UpdateSQL1->ModifySQL().SetText(InstrucaoAltera());
    UpdateSQL1->DeleteSQL().SetText(
        QStringLiteral("DELETE %1 FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR").arg(Prg));
    // Posting leaves the change in memory; the insert, update and delete statements run when the
    // updates are applied. This is why B_ExcluiClick looks at UpdatesPending before it logs a
    // deletion.
    Q_TituloPagar->SetCachedUpdates(true);
    Q_TituloPagar->SetUpdateObject(UpdateSQL1);
    Q_TituloPagar->BeforeOpen = [this](TDataSet *d) { Q_TituloPagarBeforeOpen(d); };
    Q_TituloPagar->AfterOpen = [this](TDataSet *d) { Q_TituloPagarAfterOpen(d); };
    Q_TituloPagar->AfterInsert = [this](TDataSet *d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar->BeforePost = [this](TDataSet *d) { Q_TituloPagarBeforePost(d); };
    Q_TituloPagar->AfterPost = [this](TDataSet *d) { Q_TituloPagarAfterPost(d); };
    Q_TituloPagar->AfterEdit = [this](TDataSet *d) { Q_TituloPagarAfterEdit(d); };
    Q_TituloPagar->BeforeDelete = [this](TDataSet *d) { Q_TituloPagarBeforeDelete(d); };
    DS_TituloPagar = new TDataSource(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar);

    Q_Empresa = NovaConsulta("Q_Empresa");
    // Adds a "<Todas>" row with key 0, and ORDEM keeps it ahead of the companies. Key 0 later
    // means "no company filter" in Q_TituloPagarBeforeOpen. The other rows show the code in two
    // digits, as in "(03) ".
    Q_Empresa->SQL().SetText(Prg + QStringLiteral(
        " SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM (\n"
        "SELECT 0 AS CODIGO_EMPRESA, '<Todas>' AS RAZAO_SOCIAL, 0 AS ORDEM\n"
        "UNION ALL\n"
        "SELECT EMPRESA.CODIGO_EMPRESA,\n"
        "       '(' || TO_CHAR(EMPRESA.CODIGO_EMPRESA, 'FM09') || ') ' || EMPRESA.RAZAO_SOCIAL, 1\n"
        "  FROM KORVA_FIS.EMPRESA EMPRESA\n"
        " WHERE EMPRESA.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)) E\n"
        " ORDER BY ORDEM, CODIGO_EMPRESA"));
    DS_Empresa = new TDataSource(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    Q_BloqueiaAlteracaoTitulo = NovaConsulta("Q_BloqueiaAlteracaoTitulo");
    Q_BloqueiaAlteracaoTitulo->SQL().SetText(Prg + QStringLiteral(
        " SELECT ALTERA_TITULO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
}

void TF_Titulo_Pagar::CriaTela()
{
    Panel1 = Controle<TPanel>(this, this, "Panel1", 0, 0, 1100, 96);
    Panel1->SetAlign(alTop);
    Panel1->SetBevelOuter(bvNone);

    LabelEmpresa = Controle<TLabel>(this, Panel1, "LabelEmpresa", 8, 6, 80, 16, "Empresa");
    Combo_Empresa = Controle<TDBLookupComboBox>(this, Panel1, "Combo_Empresa", 8, 24, 280, 22);
    Combo_Empresa->SetListSource(DS_Empresa);
    Combo_Empresa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    Combo_Empresa->OnCloseUp = [this](TObject *s) { Combo_EmpresaCloseUp(s); };

    CheckBox1 = Controle<TCheckBox>(this, Panel1, "CheckBox1", 8, 54, 80, 20, "Abertos");
    CheckBox1->SetChecked(true);
    CheckBox1->SetFontColor(clNavy);
    CheckBox2 = Controle<TCheckBox>(this, Panel1, "CheckBox2", 92, 54, 90, 20, "Liquidados");
    CheckBox2->OnClick = [this](TObject *s) { CheckBox2Click(s); };
    CheckBox3 = Controle<TCheckBox>(this, Panel1, "CheckBox3", 186, 54, 80, 20, "Vencidos");
    CheckBox3->SetFontColor(clRed);
    CheckBox4 = Controle<TCheckBox>(this, Panel1, "CheckBox4", 270, 54, 80, 20, "PagFor");
    CheckBox4->OnClick = [this](TObject *s) { CheckBox4Click(s); };

    GroupBox2 = Controle<TGroupBox>(this, Panel1, "GroupBox2", 370, 0, 720, 92, "Pesquisa");
    ComboBox1 = Controle<TComboBox>(this, GroupBox2, "ComboBox1", 8, 18, 200, 22);
    ComboBox1->SetStyle(csDropDownList);
    QStringList campos;
    for (const auto &c : CamposPesquisa)
        campos << QString::fromUtf8(c.Item);
    // The items are added in table order, so the combo's index is also the index into
    // CamposPesquisa and the section number.
    ComboBox1->SetItems(campos);
    ComboBox1->SetItemIndex(0);
    ComboBox1->OnChange = [this](TObject *s) { ComboBox1Change(s); };
    ComboBox2 = Controle<TComboBox>(this, GroupBox2, "ComboBox2", 214, 18, 100, 22);
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetItems(OperadoresTexto);
    ComboBox2->SetItemIndex(0);
    Word_Search = Controle<TEdit>(this, GroupBox2, "Word_Search", 320, 18, 260, 22);
    B_Pesquisa = Controle<TButton>(this, GroupBox2, "B_Pesquisa", 590, 16, 110, 26, "&Pesquisar");
    B_Pesquisa->OnClick = [this](TObject *s) { B_PesquisaClick(s); };
    RadioMaiuscula = Controle<TRadioButton>(this, GroupBox2, "RadioMaiuscula", 8, 54, 100, 20, "&Maiúsculas");
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = Controle<TRadioButton>(this, GroupBox2, "RadioMinuscula", 112, 54, 100, 20, "Mi&núsculas");
    RadioIdentico = Controle<TRadioButton>(this, GroupBox2, "RadioIdentico", 216, 54, 100, 20, "&Idêntico");

    // Image1 (green) and Image2 (orange) are never shown themselves; they hold the pictures that
    // IconePagFor picks for the RETORNO column.
    Image1 = new TImage(this, this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetBounds(0, 0, 16, 16);
    Image1->SetPicture(Icone(QColor(0, 160, 0)));
    Image1->SetVisible(false);
    Image2 = new TImage(this, this);
    Image2->SetName(QStringLiteral("Image2"));
    Image2->SetBounds(0, 0, 16, 16);
    Image2->SetPicture(Icone(QColor(230, 150, 0)));
    Image2->SetVisible(false);

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_TituloPagar);
    DBGrid1->SetReadOnly(true);
    // Adds selection of several rows and lines between rows, and removes in-place editing, so
    // changes go through the detail form and its rules.
    DBGrid1->SetOptions((DBGrid1->Options() | dgMultiSelect | dgRowLines) & ~unsigned(dgEditing));
    struct Coluna {
        const char *Campo;
        const char *Titulo;
        int Largura;
    };
    const Coluna colunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 50}, {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60}, {"CODIGO_ESPECIE", "Espécie", 50},
        {"NUMERO_TITULO", "Número", 80}, {"CODIGO_FORNECEDOR", "Fornecedor", 70},
        {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 220}, {"DATA_VENCIMENTO", "Vencimento", 80}, {"CIFRA", "Moeda", 45},
        {"VALOR", "Valor", 90}, {"SITUACAO", "Situação", 80}, {"RETORNO", "PagFor", 40},
        {"VALOR_ATUALIZADO", "Valor Atualizado", 100}, {"VALOR_PAGO", "Valor Pago", 90},
        {"NUMERO_TITULO_BANCO", "Nº Título Banco", 100}, {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 90},
        {"DATA_BAIXA", "Liquidação", 80}, {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 60},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 130}, {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 90},
        {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 90}, {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 120},
        {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 120}, {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 100},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 130},
        {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 130},
    };
    for (const auto &c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titulo), c.Largura);
    // Index 10 is RETORNO, the eleventh entry of the list above. DBGrid1MouseUp uses the same
    // fixed index, so a column added before it shifts both.
    DBGrid1->Columns(10)->SetAlignment(taCenter);
    Grid = DBGrid1;
    DBGrid1->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { DBGrid1DrawColumnCell(s, c); };
    // After the inherited title handling, DBGrid1MouseUp puts the icon column back to its fixed
    // width.
    DBGrid1->OnTitleClick = [this](TObject *s, TColumn *c) {
        OnCliqueTitulo(c);
        DBGrid1MouseUp(s);
    };
    DBGrid1->OnCellClick = [this](TObject *s, TColumn *) { DBGrid1MouseUp(s); };
    DBGrid1->OnDblClick = [this](TObject *s) { B_AlteraClick(s); };
}

// Creates the two helper forms and connects them to the list's dataset. Both the member and the
// global pointer of each form are set, since the members are used here and the globals are visible
// to other units.
void TF_Titulo_Pagar::FormCreate(TObject *)
{
    CreateForm<TF_Titulo_Pagar_Detalhe>(this, F_Titulo_Pagar_Detalhe);
    CreateForm<TF_Titulo_Pagar_DataPagamento>(this, F_Titulo_Pagar_DataPagamento);
    ::F_Titulo_Pagar_DataPagamento = F_Titulo_Pagar_DataPagamento;
    ::F_Titulo_Pagar_Detalhe = F_Titulo_Pagar_Detalhe;
    MainTable = Q_TituloPagar;
    F_Titulo_Pagar_Detalhe->MainTable = Q_TituloPagar;
    // Called by the detail after a save. Log_Korva holds the text that B_AlteraClick took before
    // the change, so an empty text means there is nothing to record.
    F_Titulo_Pagar_Detalhe->AposGravar = [this] {
        if (!Log_Korva.isEmpty())
            Registra_Log_Korva(Log_Korva, QStringLiteral("Alteração"), QStringLiteral("TF_Titulo_Pagar"));
    };
    // While v_origem is "O", Q_TituloPagarBeforeDelete does not refuse titles by origin. FormShow
    // changes it to "T", which makes that check active for the visible list.
    v_origem = QStringLiteral("O");
    vCapitalGiro = false;
    // Keeps the statement with its "==" marks still in place. It must be taken before the first
    // search, because a search replaces those marks with the chosen operator.
    sql_titulo_pagar = Q_TituloPagar->SQL().Text();
    Q_BloqueiaAlteracaoTitulo->Close();
    Q_BloqueiaAlteracaoTitulo->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo->Open();
}

// Resets the filters and runs the first search. The company, the search field and its operators
// are set before B_PesquisaClick because the search reads them.
void TF_Titulo_Pagar::FormShow(TObject *Sender)
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    Combo_Empresa->SetKeyValue(0);
    ComboBox1->SetItemIndex(0);
    ComboBox1Change(ComboBox1);
    B_PesquisaClick(Sender);
    // The receipt button appears only when the setting is exactly 1; a missing setting that reads
    // as 0 hides it.
    B_Recibo->SetVisible(LeConfiguracao(QStringLiteral("RECIBO_TITULO_PAGAR")).toInt() == 1);
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = false;
    v_origem = QStringLiteral("T");
}

// Frees both helper forms. A global pointer is cleared only if it still refers to this list's own
// form, and each member is set to null so that it cannot be used or freed again.
void TF_Titulo_Pagar::FormDestroy(TObject *)
{
    if (F_Titulo_Pagar_DataPagamento) {
        if (::F_Titulo_Pagar_DataPagamento == F_Titulo_Pagar_DataPagamento)
            ::F_Titulo_Pagar_DataPagamento = nullptr;
        TComponent::Free(F_Titulo_Pagar_DataPagamento);
        F_Titulo_Pagar_DataPagamento = nullptr;
    }
    if (F_Titulo_Pagar_Detalhe) {
        if (::F_Titulo_Pagar_Detalhe == F_Titulo_Pagar_Detalhe)
            ::F_Titulo_Pagar_Detalhe = nullptr;
        TComponent::Free(F_Titulo_Pagar_Detalhe);
        F_Titulo_Pagar_Detalhe = nullptr;
    }
}

// F9 runs the search and Enter moves the focus on. Setting Key to 0 marks the key as handled, so
// the control with the focus does not act on it too.
void TF_Titulo_Pagar::FormKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F9) {
        Key = 0;
        B_PesquisaClick(this);
    } else if (Key == VK_RETURN) {
        Key = 0;
        if (DBGrid1->Focused()) {
            const int n = DBGrid1->ColumnCount();
            // Enter in the grid goes to the next column and wraps at the end: with 25 columns,
            // index 24 gives 25 % 25 = 0. The test for n avoids a division by zero in a grid
            // without columns.
            DBGrid1->SetSelectedIndex(n > 0 ? (DBGrid1->SelectedIndex() + 1) % n : 0);
        } else {
            SelectNext(ActiveControl(), true, true);
        }
    }
}

// ---------------------------------------------------------------- search

void TF_Titulo_Pagar::ParametrosEstado()
{
    // Copies the screen's filters into parameters, where Q_TituloPagarBeforeOpen reads them to
    // choose the sections. CHAVE is 0 here, meaning a list search; a value other than 0 asks for
    // one title and leaves the status boxes out.
    TQuery *Q = Q_TituloPagar;
    Q->ParamByName("EMPRESA").SetAsInteger(Combo_Empresa->KeyValue().toInt());
    Q->ParamByName("USUARIO").SetAsString(UsuarioBanco());
    Q->ParamByName("CHAVE").SetAsFloat(0);
    Q->ParamByName("ABERTO").SetAsString(SimNao(CheckBox1));
    Q->ParamByName("LIQUIDADO").SetAsString(SimNao(CheckBox2));
    Q->ParamByName("VENCIDO").SetAsString(SimNao(CheckBox3));
}

// Runs a search from the screen's filters. The parameters are filled before Open, because
// BeforeOpen decides on the sections from their values.
void TF_Titulo_Pagar::B_PesquisaClick(TObject *)
{
    TCursorGuard ampulheta(crHourGlass);
    Q_TituloPagar->Close();
    // The original text is put back because the last search may have replaced a section's "=="
    // with its operator. Without this, the next operator would find no mark to replace.
    Q_TituloPagar->SQL().SetText(sql_titulo_pagar);
    ParametrosEstado();
    Q_TituloPagar->ParamByName("RETORNO_PAGFOR").SetAsInteger(CheckBox4->Checked() ? 1 : 0);
    Q_TituloPagar->Open();
}

// Searches again as soon as another company is chosen. ParametrosEstado passes the new company,
// and BeforeOpen switches the company section on for a real company or leaves it off for key 0.
void TF_Titulo_Pagar::Combo_EmpresaCloseUp(TObject *)
{
    TCursorGuard ampulheta(crHourGlass);
    Q_TituloPagar->Close();
    ParametrosEstado();
    Q_TituloPagar->Open();
}

// Offers the operators that fit the chosen field. Positions 1 (key) and 6 to 9 (three dates and
// the amount) get the comparison operators. The supplier code at position 10 stays with the text
// ones because the statement compares it as text. The first operator is selected again, since an
// old index could mean something else in the other list.
void TF_Titulo_Pagar::ComboBox1Change(TObject *)
{
    const int i = ComboBox1->ItemIndex();
    const bool numero = i == 1 || (i >= 6 && i <= 9);
    ComboBox2->SetItems(numero ? OperadoresNumero : OperadoresTexto);
    ComboBox2->SetItemIndex(0);
}

// Choosing settled titles turns PagFor off, because PagFor covers titles that are still open. The
// flag keeps this from happening while CheckBox4Click sets the boxes itself.
void TF_Titulo_Pagar::CheckBox2Click(TObject *)
{
    if (m_usuarioClicou && CheckBox2->Checked())
        CheckBox4->SetChecked(false);
}

// PagFor implies open and overdue titles but not settled ones, so turning it on sets the other
// boxes to match. The resulting key is "SNS", which selects open titles whatever their due date.
// Turning it off leaves the boxes as they are.
void TF_Titulo_Pagar::CheckBox4Click(TObject *)
{
    if (!CheckBox4->Checked())
        return;
    // With the flag down, changes made by the code to CheckBox2 are not taken for a user's click,
    // which would turn PagFor off again.
    m_usuarioClicou = false;
    CheckBox1->SetChecked(true);
    CheckBox3->SetChecked(true);
    CheckBox2->SetChecked(false);
    m_usuarioClicou = true;
    CheckBox4->SetChecked(true);
}

// Puts the chosen operator into one search section. Called after the section is switched on and
// before the query opens.
void TF_Titulo_Pagar::AplicaOperadorPesquisa(const QString &Secao)
{
    // The operator comes from the fixed table, keyed by the item chosen:
    // nothing typed reaches the statement.
    const int i = ComboBox2->ItemIndex();
    // The index is checked against the list, so no selection gives an empty operator and ends in
    // the exception below instead of an invalid statement.
    const QStringList itens = ComboBox2->Items();
    const QString operador = i >= 0 && i < itens.size() ? OperadorPesquisaPagar(itens.at(i)) : QString();
    if (operador.isEmpty())
        throw Exception(QStringLiteral("Operador de pesquisa inválido."));
    // Only the line with this section's opening marker changes: with ">=", "T.VALOR == :VALOR"
    // becomes "T.VALOR >= :VALOR". The "(" in the search text makes the name match in full, so
    // CRITERIO-U would not also hit CRITERIO-U2.
    QStringList linhas = Q_TituloPagar->SQL().Lines();
    for (QString &linha : linhas)
        if (linha.contains(QStringLiteral("/*") + Secao + QStringLiteral("(")))
            linha.replace(QStringLiteral("=="), operador);
    Q_TituloPagar->SQL().SetLines(linhas);
}

// Tells whether the user may see only titles of their own creation. The answer is yes when the
// user has no employee row or the flag is null or 0, so access to the others must be granted
// explicitly.
bool TF_Titulo_Pagar::RestringeTitulosUsuario()
{
    const QVariant v = Valor(QStringLiteral("SELECT VISUALIZAR_TITULO_PAGAR FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"),
                             {{"USUARIO", UsuarioBanco().trimmed().toUpper()}});
    return v.isNull() || v.toInt() == 0;
}

// Turns the parameters and the search box into active sections of the statement. It runs on any
// opening of the query, so callers only set parameters. An error raised here, such as an
// unreadable date, keeps the query from opening.
void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen(TDataSet *)
{
    TQuery *Q = Q_TituloPagar;
    // Everything is switched off first, so that sections left on by the previous opening do not
    // narrow this one.
    HabilitaTrechoSQL(Q, TodasSecoes, false);
    // The server's date without its time is used, so a title due today is at or after HOJE and
    // does not count as overdue.
    Q->ParamByName("HOJE").SetAsDateTime(DataHoraServidor().DateOnly());
    Q->ParamByName("USUARIO").SetAsString(UsuarioBanco().trimmed());
    if (RestringeTitulosUsuario())
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-U")}, true);
    // On for every search: the list holds only species granted to the user, even for users who may
    // see the titles of others.
    HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-U2")}, true);
    if (Q->ParamByName("EMPRESA").AsInteger() != 0)
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-E")}, true);
    if (Q->ParamByName("RETORNO_PAGFOR").AsInteger() == 1)
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-R")}, true);

    // A key picks one title, so the section for the key is used and the status boxes are ignored.
    // Otherwise a settled title could not be reloaded by key while only open ones are selected.
    if (Q->ParamByName("CHAVE").AsFloat() != 0) {
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-01")}, true);
        QStringList linhas = Q->SQL().Lines();
        // The key search has no operator from the screen, so its "==" is replaced by a plain "="
        // here.
        for (QString &linha : linhas)
            if (linha.contains(QStringLiteral("/*CRITERIO-01(")))
                linha.replace(QStringLiteral("=="), QStringLiteral("="));
        Q->SQL().SetLines(linhas);
    } else {
        const QString a = Q->ParamByName("ABERTO").AsString();
        const QString l = Q->ParamByName("LIQUIDADO").AsString();
        const QString v = Q->ParamByName("VENCIDO").AsString();
        // The letters stand for open, settled and overdue, in that order. "SNN" gives open titles
        // not yet overdue, "SSN" those due from today on plus the settled ones, "SNS" all open
        // titles, and "NNS" open and overdue ones. "SSS" and "NNN" are not listed, so all boxes on
        // and all boxes off both leave the status unfiltered.
        const QString chave = a + l + v;
        QStringList secoes;
        if (chave == QLatin1String("SNN"))
            secoes = {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B")};
        else if (chave == QLatin1String("SSN"))
            secoes = {QStringLiteral("CRITERIO-F")};
        else if (chave == QLatin1String("SNS"))
            secoes = {QStringLiteral("CRITERIO-A")};
        else if (chave == QLatin1String("NSN"))
            secoes = {QStringLiteral("CRITERIO-D")};
        else if (chave == QLatin1String("NSS"))
            secoes = {QStringLiteral("CRITERIO-C")};
        else if (chave == QLatin1String("NNS"))
            secoes = {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-C")};
        if (!secoes.isEmpty())
            HabilitaTrechoSQL(Q, secoes, true);
    }

    // The typed search is added to the filters above. It is skipped when the box is empty or no
    // field is selected.
    const int i = ComboBox1->ItemIndex();
    if (!Word_Search->Text().isEmpty() && i >= 0 && i < int(CamposPesquisa.size())) {
        const TCampoPesquisa &campo = CamposPesquisa[size_t(i)];
        // Padded to two digits like the markers: field 7 gives CRITERIO-07.
        const QString secao = QStringLiteral("CRITERIO-%1").arg(i, 2, 10, QLatin1Char('0'));
        HabilitaTrechoSQL(Q, {secao}, true);
        AplicaOperadorPesquisa(secao);
        // The case is applied to the typed text only, not to the column, so it must fit the way
        // the data is stored. With the third button the text stays as typed.
        QString valor = Word_Search->Text().trimmed();
        if (RadioMaiuscula->Checked())
            valor = valor.toUpper();
        else if (RadioMinuscula->Checked())
            valor = valor.toLower();
        // Adds the wildcards for the three pattern searches. With upper case on, "frio" becomes
        // "%FRIO%" for Contendo, "FRIO%" for Iniciado and "%FRIO" for Finalizado. The other
        // operators take the text as it is.
        const QString item = ComboBox2->Text();
        if (item == QLatin1String("Contendo"))
            valor = QLatin1Char('%') + valor + QLatin1Char('%');
        else if (item == QLatin1String("Iniciado"))
            valor += QLatin1Char('%');
        else if (item == QLatin1String("Finalizado"))
            valor.prepend(QLatin1Char('%'));
        TParam &p = Q->ParamByName(QString::fromLatin1(campo.Parametro));
        // The value is bound with the type of its column, so the comparison is made on numbers or
        // dates and not on text. Text that cannot be converted raises an error here, before the
        // query opens.
        switch (campo.Conversao) {
        case cvNumero:
            p.SetAsFloat(StrToFloat(valor));
            break;
        case cvValor:
            // Money is compared exactly; the session's number format.
            p.SetAsCurrency(ValorDigitado(valor));
            break;
        case cvData:
            p.SetAsDateTime(StrToDate(valor));
            break;
        default:
            p.SetAsString(valor);
            break;
        }
    }
    // Parameters the caller left unset are echoed as null.
    for (int k = 0; k < Q->ParamCount(); ++k)
        if (!Q->Params().Items(k).Bound())
            Q->Params().Items(k).Clear();
}

// Sets the display formats once the fields exist: two decimals for amounts and four for rates.
// FindField gives null for a name the dataset lacks, and such a name is skipped.
void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(TDataSet *DataSet)
{
    for (const char *c : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO",
                          "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                          "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR",
                          "VALOR_LIQUIDO_DOLAR", "VALOR_TOTAL"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.00");
    for (const char *c : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.0000");
}

// ---------------------------------------------------------------- grid

void TF_Titulo_Pagar::DBGrid1DrawColumnCell(TObject *, TCellDrawInfo &Cell)
{
    // The focused selected cell comes first and is white, to stay readable on the highlight. An
    // unsettled title is red if due before today and blue otherwise, also when it has no due date.
    // A settled title keeps the colour the grid gave it.
    TDataSet *d = Q_TituloPagar;
    if (Cell.Selected && Cell.Focused) {
        Cell.FontColor = clWhite;
    } else if (d->FieldByName("DATA_BAIXA")->IsNull()) {
        const TField *venc = d->FieldByName("DATA_VENCIMENTO");
        Cell.FontColor = !venc->IsNull() && venc->AsDateTime().DateOnly() < Date() ? clRed : clBlue;
    }
    if (Cell.Column && Cell.Column->FieldName == QLatin1String("RETORNO")) {
        Cell.Text.clear();   // the cell shows its icon
        Cell.Picture = IconePagFor(Cell.Row)->Picture();
    }
}

// Chooses the icon for a given grid row: orange when an unsettled title still waits for the return
// of an electronic payment, green otherwise.
TImage *TF_Titulo_Pagar::IconePagFor(int Linha)
{
    // The scope object makes field reads refer to the given row until it is destroyed at the end
    // of the method. It must be a named variable, or the scope would end on this same line.
    TDataSet::TRowScope linha(Q_TituloPagar, Linha);
    return Q_TituloPagar->FieldByName("RETORNO")->AsInteger() != 0 ? Image2 : Image1;
}

// Puts the icon column back to 40 pixels after a click in the grid or on a title, which undoes any
// resizing by the user.
void TF_Titulo_Pagar::DBGrid1MouseUp(TObject *)
{
    if (TColumn *c = DBGrid1->Columns(10)) {
        c->Width = 40;
        DBGrid1->ColumnsChanged();
    }
}

// ---------------------------------------------------------------- commands

void TF_Titulo_Pagar::B_NovoClick(TObject *)
{
    // The detail's mode and its installment button are set before the record is opened.
    // Installments can be made for a new title, while B_AlteraClick disables the button for an
    // existing one.
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    F_Titulo_Pagar_Detalhe->b_parcela->SetEnabled(true);
    F_Titulo_Pagar_Detalhe->NovoRegistro(MainTable);
}

// Describes a title in one line for the audit log. A deletion starts with the title's number and a
// change with its key and also names the collection company. The text shows the values at the time
// of the call, so callers build it before they change or delete the record.
QString TF_Titulo_Pagar::TextoLog(TDataSet *d, bool Exclusao)
{
    auto texto = [d](const char *c) { return d->FieldByName(QString::fromLatin1(c))->DisplayText(); };
    // A null amount is written as 0,00 or 0.00, depending on the session's format, so the log line
    // always has a figure.
    auto valor = [d](const char *c) {
        TField *f = d->FieldByName(QString::fromLatin1(c));
        return FormatCurr(QStringLiteral("###,###,##0.00"), f->IsNull() ? Currency() : f->AsCurrency());
    };
    QString s = Exclusao ? QStringLiteral("Número: ") + d->FieldByName("NUMERO_TITULO")->AsString()
                         : QStringLiteral("Chave: ") + d->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString();
    s += QStringLiteral("; Emissao: ") + texto("DATA_EMISSAO") + QStringLiteral("; Vencimento: ") + texto("DATA_VENCIMENTO") +
         QStringLiteral("; Valor: ") + valor("VALOR") + QStringLiteral("; Baixa: ") + texto("DATA_BAIXA") +
         QStringLiteral("; Valor Pago: ") + valor("VALOR_PAGO");
    if (!Exclusao)
        s += QStringLiteral("; Local de cobrança: ") + d->FieldByName("CODIGO_EMPRESA_LOCAL")->AsString();
    return s;
}

// Opens the current title for change or, when it is locked, for viewing only. The inherited step
// runs first, and nothing more happens without a current record.
void TF_Titulo_Pagar::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    TDataSet *d = Q_TituloPagar;
    if (!d->Active() || d->IsEmpty())
        return;
    // A title with no approval and no visa can be changed. Once it has either, the parameter of
    // the title's own company decides, and a missing or null parameter means viewing only.
    bool editavel = d->FieldByName("EXISTE_APROVACAO")->AsInteger() <= 0 && d->FieldByName("EXISTE_VISTO")->AsInteger() <= 0;
    if (!editavel) {
        const QVariant altera = Valor(QStringLiteral("SELECT ALTERA_TITULO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                      {{"E", d->FieldByName("CODIGO_EMPRESA")->Value()}});
        editavel = !altera.isNull() && altera.toInt() != 0;
    }
    const double chave = d->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
    if (editavel) {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
        // Taken before the detail opens, so the log keeps the values from before the change.
        // AposGravar writes it after a save.
        Log_Korva = TextoLog(Q_TituloPagar, false);
        F_Titulo_Pagar_Detalhe->b_parcela->SetEnabled(false);
        F_Titulo_Pagar_Detalhe->AlteraRegistro(MainTable);
    } else {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = false;
        F_Titulo_Pagar_Detalhe->ConsultaRegistro(MainTable);
    }
    // Loads the cost allocation in both modes, with the key read before the detail took over the
    // dataset.
    F_Titulo_Pagar_Detalhe->AbreCusto(chave);
}

// Deletes the current title through the detail and records it once it is really gone.
void TF_Titulo_Pagar::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    TDataSet *d = Q_TituloPagar;
    if (!d->Active() || d->IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // The text is built first, because after the deletion the dataset stands on another record or
    // on none.
    Log_Korva = TextoLog(Q_TituloPagar, true);
    const int antes = d->RecordCount();
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(MainTable);
    // A cancelled or refused deletion leaves the count as it was, and pending updates mean the row
    // has not been deleted in the database. In both cases nothing is logged.
    if (d->RecordCount() < antes && !d->UpdatesPending())
        Registra_Log_Korva(Log_Korva, QStringLiteral("Exclusão"), QStringLiteral("TF_Titulo_Pagar"));
}

void TF_Titulo_Pagar::Registra_Log_Korva(QString &Log, const QString &Acao, const QString &Form)
{
    // The audit is on when the setting is 1. It goes through the side
    // connection, so it stands whatever becomes of the host's open work,
    // and a failure of it never disturbs the save it records.
    try {
        if (LeConfiguracao(QStringLiteral("ATIVA_LOG_AUDITORIA")).toInt() == 1) {
            TDatabase *principal = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
            if (principal) {
                TQuery q;
                q.SetDatabase(principal->SideDatabase());
                q.SQL().SetText(Prg + QStringLiteral(
                    " INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"
                    " VALUES (:USUARIO, LOCALTIMESTAMP(0), :FORM, :ACTION, :OBSERVACAO)"));
                q.ParamByName("USUARIO").SetAsString(UsuarioBanco());
                q.ParamByName("FORM").SetAsString(Form);
                q.ParamByName("ACTION").SetAsString(Acao);
                q.ParamByName("OBSERVACAO").SetAsString(Log);
                q.ExecSQL();
            }
        }
    } catch (...) {
    }
    // Log is the caller's own variable. It is emptied on every path, also when the audit is off or
    // fails, so the same text is not written again by a later save.
    Log.clear();
}

// ---------------------------------------------------------------- record rules

bool TF_Titulo_Pagar::habilitarDataEmissao(TDataSet *dataSet)
{
    // The issue date is open to editing only for a new title whose origin starts with D, the
    // default given on insert, and only if a positive number of days is set. The state is tested
    // first, so existing titles do not cost a query.
    return dataSet->State() == dsInsert && dataSet->FieldByName("ORIGEM")->AsString().startsWith(QLatin1Char('D')) &&
           DiasEmissaoTituloAvulso() > 0;
}

// How many days back the issue date may go. A missing parameter gives 0, which keeps the date
// closed.
int TF_Titulo_Pagar::DiasEmissaoTituloAvulso()
{
    const QVariant v = Valor(QStringLiteral("SELECT VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = :NOME"),
                             {{"NOME", QStringLiteral("p$dias_emissao_titulo_avulso")}});
    return v.isNull() ? 0 : v.toInt();
}

// Checks the issue date when it was open to editing and returns true without a check otherwise. It
// returns false after its message, and the caller must then stop the post.
bool TF_Titulo_Pagar::ValidaDataEmissao(TDataSet *dataSet)
{
    if (!habilitarDataEmissao(dataSet))
        return true;
    const int dias = DiasEmissaoTituloAvulso();
    const TDateTime hoje = Date();
    // Both ends are allowed: with 5 days and today the 10th, dates from the 5th to the 10th pass.
    // A missing date is refused like one outside the range.
    const TDateTime inicio = TDateTime(hoje.Value() - dias);
    const TField *f = dataSet->FieldByName("DATA_EMISSAO");
    const TDateTime emissao = f->IsNull() ? TDateTime() : f->AsDateTime().DateOnly();
    if (!f->IsNull() && emissao >= inicio && emissao <= hoje) {
        // An accepted date is locked in the detail, so it cannot be changed after the check.
        F_Titulo_Pagar_Detalhe->DBDateEdit1->SetEnabled(false);
        F_Titulo_Pagar_Detalhe->DBDateEdit1->SetColor(clBtnFace);
        return true;
    }
    Application->MessageBox(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") + DateToStr(inicio) +
                                QStringLiteral(" e ") + DateToStr(hoje),
                            QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
    return false;
}

// The screen edits the symbol while the table stores the letter, so the symbol is translated back
// before the save. "%" gives P, and anything else, including an empty symbol, gives V.
void TF_Titulo_Pagar::AjustaTipoDesconto()
{
    TDataSet *d = Q_TituloPagar;
    d->FieldByName("TIPO_DESCONTO")->SetAsString(d->FieldByName("DESC_TIPO_DESCONTO")->AsString() == QLatin1String("%")
                                                     ? QStringLiteral("P")
                                                     : QStringLiteral("V"));
}

// Shows the message, moves the focus to the field at fault if it can take it, and raises the
// silent exception through Abort. It does not return to its caller, and the checks in BeforePost
// rely on this: the lines after a refusal can assume that the rule holds.
void TF_Titulo_Pagar::Recusa(const QString &Mensagem, int Tipo, TWinControl *Foco)
{
    MessageDlg(Mensagem, TMsgDlgType(Tipo), mbOK);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    Abort();
}

// Fills a new title with its key, companies, user, zero amounts, species and currency, and then
// with the data of an incoming note if a provider is set. Later steps overwrite earlier ones, so
// their order matters.
void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(TDataSet *DataSet)
{
    // Sets a field only if the dataset has it, so a column missing from the statement is skipped
    // without an error.
    auto poe = [DataSet](const char *c, const QVariant &v) {
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->SetValue(v);
    };
    poe("SEQUENCIAL_TITULO_PAGAR",
        Valor(QStringLiteral("SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL SEQUENCIAL FROM DUAL"), {}));

    // The company selected in the filter is used. With "<Todas>" (key 0), or with the list closed
    // or empty, the session's company takes its place, since 0 is not a real company.
    QVariant empresa;
    if (Q_Empresa->Active() && !Q_Empresa->IsEmpty())
        empresa = Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
    if (empresa.isNull() || empresa.toInt() == 0)
        empresa = EmpresaAtual();
    poe("CODIGO_EMPRESA", empresa);
    poe("RAZAO_SOCIAL_EMPRESA", BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                           QStringLiteral("CODIGO_EMPRESA"), {}, empresa));
    // The default collection company is read from the parameters of the session's company, not
    // from those of the one chosen above. Without such a parameter it is the session's company
    // itself.
    QVariant local = Valor(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                           {{"E", EmpresaAtual()}});
    if (local.isNull())
        local = EmpresaAtual();
    poe("CODIGO_EMPRESA_LOCAL", local);
    poe("RAZAO_SOCIAL_LOCAL", BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("CODIGO_EMPRESA"), {}, local));
    poe("CODIGO_USUARIO", CodigoUsuarioBanco());
    poe("ORIGEM", QStringLiteral("D"));
    poe("USUARIO_CRIACAO", UsuarioBanco());
    poe("MODALIDADE_PAGAMENTO", QStringLiteral("00"));
    for (const char *c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
                          "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->SetAsCurrency(Currency());
    poe("TIPO_DESCONTO", QStringLiteral("P"));
    poe("DESC_TIPO_DESCONTO", QStringLiteral("%"));

    // Default species: "DUP", then "TIT", then any other granted one.
    {
        TQuery q(QStringLiteral("Q_Especie"), QStringLiteral("Data_Base"));
        q.SQL().SetText(Prg + QStringLiteral(
            " SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO"
            "   FROM KORVA_FIN.ESPECIE_TITULO E"
            "   JOIN KORVA_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"
            "  WHERE UPPER(U.USUARIO) = :USUARIO"
            "  ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END LIMIT 1"));
        q.ParamByName("USUARIO").SetAsString(UsuarioBanco().trimmed().toUpper());
        q.Open();
        // A user without any granted species starts with key 0 and an empty code. BeforePost looks
        // the key up again by code and refuses a species that is not granted, so one must be
        // chosen before saving.
        if (q.IsEmpty()) {
            poe("SEQUENCIAL_ESPECIE_TITULO", 0);
            poe("CODIGO_ESPECIE", QString());
        } else {
            poe("SEQUENCIAL_ESPECIE_TITULO", q.Fields(0)->Value());
            poe("CODIGO_ESPECIE", q.Fields(1)->Value());
            poe("DESCRICAO_ESPECIE_TITULO", q.Fields(2)->Value());
        }
    }
    // The currency comes from the title's company. If that company has none, the currency fields
    // are left alone.
    const QVariant indice = BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                       QStringLiteral("CODIGO_EMPRESA"), {}, empresa);
    if (!indice.isNull()) {
        poe("CODIGO_INDICE", indice);
        poe("DESCRICAO_INDICE", BuscaValor(QStringLiteral("KORVA_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                           QStringLiteral("CODIGO_INDICE"), {}, indice));
    }
    const QString formatoValor = DataSet->FieldByName("VALOR")->DisplayFormat;
    for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = formatoValor;

    // Values from the note replace the defaults set above, so this block has to come after them.
    // Origin M marks the title as coming from a note, and Q_TituloPagarBeforeDelete tests for it.
    if (g_provedorNota) {
        for (const TNotaEntradaAberta &n : g_provedorNota()) {
            poe("SEQUENCIAL_NOTA_ENTRADA", n.SEQUENCIAL_NOTA_ENTRADA);
            poe("CODIGO_EMPRESA", n.CODIGO_EMPRESA);
            // A supplier code of 0 means that the note belongs to a client, so the client's code
            // is stored instead.
            if (n.CODIGO_FORNECEDOR == 0)
                poe("CODIGO_CLIENTE", n.CODIGO_CLIENTE);
            else
                poe("CODIGO_FORNECEDOR", n.CODIGO_FORNECEDOR);
            poe("ORIGEM", QStringLiteral("M"));
            // The total arrives as text and goes straight to Currency, without passing through a
            // double that could change the cents.
            DataSet->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(n.VALOR_TOTAL));
            poe("NUMERO_TITULO", QString::number(qint64(n.NOTA_ENTRADA)));
            poe("NUMERO_TITULO_BANCO", QString::number(qint64(n.NOTA_ENTRADA)));
            // The species comes from the note's category first and from the company's default
            // second, in the order given by ORDEM. The join drops a null or unknown key, so the
            // default takes over by itself. If both fail, the species code of the note is looked
            // up.
            TQuery q(QStringLiteral("Q_EspecieNota"), QStringLiteral("Data_Base"));
            q.SQL().SetText(Prg + QStringLiteral(
                " SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM ("
                " SELECT C.SEQUENCIAL_ESPECIE_TITULO AS ID, 0 AS ORDEM FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"
                "  WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"
                " UNION ALL SELECT P.SEQUENCIAL_ESPECIE_DEFAULT, 1 FROM KORVA_MAT.PARAMETRO_MATERIAIS P"
                "  WHERE P.CODIGO_EMPRESA = :EMPRESA) X"
                " JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = X.ID ORDER BY X.ORDEM LIMIT 1"));
            q.ParamByName("CATEGORIA").SetAsFloat(n.SEQUENCIAL_CATEGORIA_ENTRADA);
            q.ParamByName("EMPRESA").SetAsFloat(n.CODIGO_EMPRESA);
            q.Open();
            if (!q.IsEmpty()) {
                poe("SEQUENCIAL_ESPECIE_TITULO", q.Fields(0)->Value());
                poe("CODIGO_ESPECIE", q.Fields(1)->Value());
                poe("DESCRICAO_ESPECIE_TITULO", q.Fields(2)->Value());
            } else {
                poe("SEQUENCIAL_ESPECIE_TITULO",
                    BuscaValor(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                               QStringLiteral("CODIGO_ESPECIE"), {}, n.ESPECIE));
            }
            poe("RAZAO_SOCIAL_FORNECEDOR", BuscaValor(QStringLiteral("KORVA_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                                                      QStringLiteral("CODIGO_FORNECEDOR"), {}, n.CODIGO_FORNECEDOR));
        }
    }
    DataSet->FieldByName("DATA_EMISSAO")->SetAsDateTime(Date().DateOnly());
}

// Checks and completes the title before it is posted. The checks run in sequence and the first
// failure ends the method through Recusa. Several fields are derived again here (species key,
// rebate, favoured account, discount type), so what gets stored does not depend on what the screen
// last showed.
void TF_Titulo_Pagar::Q_TituloPagarBeforePost(TDataSet *DataSet)
{
    TDataSet *d = DataSet;
    auto campo = [d](const char *c) { return d->FieldByName(QString::fromLatin1(c)); };
    if (campo("MODALIDADE_PAGAMENTO")->IsNull() || campo("MODALIDADE_PAGAMENTO")->AsString().isEmpty())
        campo("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("00"));
    if (campo("RAZAO_SOCIAL_FORNECEDOR")->IsNull() || campo("RAZAO_SOCIAL_FORNECEDOR")->AsString().isEmpty())
        Recusa(QStringLiteral("Fornecedor inexistente ou inativo!"), mtError);
    // The user edits the code, while the table stores the key. The key is looked up from the code
    // here, before the check on granted species uses it.
    campo("SEQUENCIAL_ESPECIE_TITULO")->SetValue(BuscaValor(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"),
                                                            QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                                            QStringLiteral("CODIGO_ESPECIE"), {},
                                                            campo("CODIGO_ESPECIE")->AsString()));
    // The key also serves the queries below on approvals and occurrences.
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    const QVariant descricao = Valor(QStringLiteral("SELECT SUBSTR(KORVA_FIN.DESCRICAO_TITULO(:CHAVE), 1, 40) FROM DUAL"),
                                     {{"CHAVE", chave}});
    if (!descricao.isNull())
        campo("FAVORECIDO")->SetValue(descricao);

    const QString origem = campo("ORIGEM")->AsString();
    // For origin C, DOCUMENTO must hold an enrolment number. Text that is not a whole number
    // raises a conversion error, and an enrolment under another company is refused.
    if (origem == QLatin1String("C")) {
        bool ok = false;
        const qlonglong matricula = campo("DOCUMENTO")->AsString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(campo("DOCUMENTO")->AsString()));
        const QVariant n = Valor(QStringLiteral(
            "SELECT COUNT(*) FROM KORVA_ACAD.MATRICULA M JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE"
            "  JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO"
            " WHERE M.ID_MATRICULA = :M AND C.CODIGO_EMPRESA = :E"),
            {{"M", matricula}, {"E", campo("CODIGO_EMPRESA")->Value()}});
        if (n.toInt() == 0)
            Recusa(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), mtError);
    }

    // The cost rows are loaded first because the limit on the due date applies only to a title
    // that already has some.
    F_Titulo_Pagar_Detalhe->AbreCusto(campo("SEQUENCIAL_TITULO_PAGAR")->AsFloat());
    if (!F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar->IsEmpty()) {
        const QVariant horizonte = Valor(QStringLiteral("SELECT DIAS_VENCIMENTO_FUTURO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                         {{"E", campo("CODIGO_EMPRESA_LOCAL")->Value()}});
        // The limit comes from the collection company, and 0 or no parameter means no limit. Days
        // count from the issue date: with a limit of 90, a title due 90 days later passes and one
        // due 91 days later is refused.
        const int dias = horizonte.isNull() ? 0 : horizonte.toInt();
        if (dias > 0 && !campo("DATA_VENCIMENTO")->IsNull() && !campo("DATA_EMISSAO")->IsNull()) {
            const int diferenca = int(campo("DATA_VENCIMENTO")->AsDateTime().DateOnly().Value() -
                                      campo("DATA_EMISSAO")->AsDateTime().DateOnly().Value());
            if (diferenca > dias)
                Recusa(QStringLiteral("Data vencimento maior que ") + QString::number(dias) + QStringLiteral(" dias!"),
                       mtInformation);
        }
    }

    {
        // A title for a client has no supplier, finds no row here and passes. Otherwise both the
        // supplier and the entity behind it must be active, and an entity is checked only when the
        // supplier has one.
        TQuery q(QStringLiteral("Q_Fornecedor"), QStringLiteral("Data_Base"));
        q.SQL().SetText(Prg + QStringLiteral(" SELECT SITUACAO, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"));
        q.ParamByName("F").SetValue(campo("CODIGO_FORNECEDOR")->Value());
        q.Open();
        if (!q.IsEmpty()) {
            if (q.FieldByName("SITUACAO")->AsString() == QLatin1String("I"))
                Recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), mtError);
            if (!q.FieldByName("ID_ENTIDADE")->IsNull() && EntidadeAtiva(q.FieldByName("ID_ENTIDADE")->AsFloat()) == 0)
                Recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                       mtError);
        }
    }

    // A contract is required for origin T, unless the title is tied to an exchange contract in
    // either direction: one that points to it or one that it points to.
    if (origem == QLatin1String("T") && campo("CONTRATO_CAMBIO")->AsInteger() == 0 &&
        campo("ID_CONTRATO_CAMBIO")->AsFloat() == 0) {
        if (campo("ID_CONTRATO")->AsFloat() == 0)
            Recusa(QStringLiteral("É necessário informar o contrato !"), mtWarning);
        // The contract must be of one of the three accepted types and belong to the same supplier;
        // a contract without a supplier fits any of them.
        const QVariant n = Valor(QStringLiteral(
            "SELECT COUNT(*) FROM KORVA_FIN.CONTRATO C JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO"
            " WHERE C.ID_CONTRATO = :C AND TC.TIPO IN ('FO', 'DP', 'CG')"
            "   AND (C.CODIGO_FORNECEDOR = :F OR C.CODIGO_FORNECEDOR IS NULL)"),
            {{"C", campo("ID_CONTRATO")->Value()}, {"F", campo("CODIGO_FORNECEDOR")->Value()}});
        if (n.toInt() == 0)
            Recusa(QStringLiteral("Este contrato não pertence a este fornecedor !"), mtWarning);
    }

    {
        // The rebate is the sum of the title's occurrences that modify it, so a value typed by
        // hand is replaced. Occurrences of 10.50 and 4.50 give 15.00, and none gives 0.
        const QVariant abatimento = Valor(QStringLiteral(
            "SELECT COALESCE(SUM(CAST(H.COMPLEMENTO AS NUMERIC)), 0) FROM KORVA_FIN.HISTORICO_OCORRENCIA H"
            "  JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
            " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A'"
            "   AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1"),
            {{"CHAVE", chave}});
        const Currency soma = Currency::FromString(abatimento.toString());
        TField *f = campo("ABATIMENTO");
        // Written only when it differs, so that an unchanged rebate is not assigned again.
        if (f->IsNull() || f->AsCurrency() != soma)
            f->SetAsCurrency(soma);
    }

    // The same table limits what the list shows. Both companies are checked, so a user cannot save
    // a title that would then vanish from the list.
    auto permitida = [](const QVariant &empresa) {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E"),
                     {{"E", empresa}}).toInt() > 0;
    };
    if (!permitida(campo("CODIGO_EMPRESA")->Value()))
        Recusa(QStringLiteral("Empresa não permitida para este usuário! "), mtError);
    if (!permitida(campo("CODIGO_EMPRESA_LOCAL")->Value()))
        Recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "), mtError);

    // A discount other than 0 needs its deadline. A null or zero discount passes without a date.
    if (!campo("DESCONTO")->IsNull() && campo("DESCONTO")->AsCurrency() != Currency() && campo("DATA_DESCONTO")->IsNull())
        Recusa(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                              "Por favor, verifique!"),
               mtError, F_Titulo_Pagar_Detalhe->DBDateEdit4);

    // The user's name is compared in upper case on both sides, as in the list's own filter by
    // species.
    if (Valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :E AND UPPER(USUARIO) = :U"),
              {{"E", campo("SEQUENCIAL_ESPECIE_TITULO")->Value()}, {"U", UsuarioBanco().trimmed().toUpper()}})
            .toInt() == 0)
        Recusa(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), mtError,
               F_Titulo_Pagar_Detalhe->DBEdit15);

    AjustaTipoDesconto();
    if (!ValidaDataEmissao(d))
        Abort();

    // The account is chosen again from the supplier and the favoured party on each save: the one
    // with the lowest key, the same one ContaFavorecido shows in the list. Without a favoured
    // party it is cleared, and when the pair has no account it becomes null.
    if (campo("CODIGO_FAVORECIDO")->IsNull() || campo("CODIGO_FAVORECIDO")->AsFloat() <= 0) {
        campo("ID_CONTA_CORRENTE_ENTIDADE")->Clear();
    } else {
        campo("ID_CONTA_CORRENTE_ENTIDADE")->SetValue(Valor(QStringLiteral(
            "SELECT CCE.ID_CONTA_CORRENTE_ENTIDADE FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"
            "  JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE"
            "  JOIN KORVA_MAT.FORNECEDOR FAV ON FAV.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO"
            " WHERE F.CODIGO_FORNECEDOR = :F AND FAV.CODIGO_FORNECEDOR = :FAV"
            " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1"),
            {{"F", campo("CODIGO_FORNECEDOR")->Value()}, {"FAV", campo("CODIGO_FAVORECIDO")->Value()}}));
    }

    // On a change of an existing title, the old and new favoured party are compared. Going from
    // null to a value or back counts as a change, and two values are compared as numbers.
    if (d->State() == dsEdit) {
        const QVariant antigo = campo("CODIGO_FAVORECIDO")->OldValue();
        const QVariant novo = campo("CODIGO_FAVORECIDO")->Value();
        const bool mudou = antigo.isNull() != novo.isNull() || (!novo.isNull() && antigo.toDouble() != novo.toDouble());
        // The approval status is read from the table and not from the dataset, so an approval
        // given after the list was loaded still blocks the change.
        if (mudou &&
            Valor(QStringLiteral("SELECT SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                  {{"CHAVE", chave}}).toString() == QLatin1String("A"))
            Recusa(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça "
                                  "o processo de aprovação!"),
                   mtError);
    }
}

// Runs once the title has been posted, when its value and key are settled, and has the detail
// generate the cost allocation from them.
void TF_Titulo_Pagar::Q_TituloPagarAfterPost(TDataSet *DataSet)
{
    F_Titulo_Pagar_Detalhe->GeraCustoTituloPagar();
    // With data replication in use, the company can no longer be changed after the title has been
    // posted: its field becomes read-only and its search button is disabled.
    if (LeConfiguracao(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1 &&
        !DataSet->FieldByName("CODIGO_EMPRESA")->IsNull()) {
        F_Titulo_Pagar_Detalhe->DBEdit20->SetReadOnly(true);
        F_Titulo_Pagar_Detalhe->DBEdit20->SetColor(clBtnFace);
        F_Titulo_Pagar_Detalhe->b_Empresa->SetEnabled(false);
    }
    F_Titulo_Pagar_Detalhe->OpcoesOrigem();
}

// Refreshes the approval status and the due date from the table when a change begins, since the
// list may have been loaded some time ago and other users can approve or move the title meanwhile.
void TF_Titulo_Pagar::Q_TituloPagarAfterEdit(TDataSet *DataSet)
{
    if (TField *f = DataSet->FindField(QStringLiteral("VALOR_LIQUIDO")))
        f->DisplayFormat = QStringLiteral("##,###,##0.00");
    F_Titulo_Pagar_Detalhe->OpcoesOrigem();
    TQuery q(QStringLiteral("Q_Situacao"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT SITUACAO_APROVACAO, CASE SITUACAO_APROVACAO WHEN 'V' THEN 'Vistado' WHEN 'A' THEN 'Aprovado'"
        " WHEN 'R' THEN 'Não Aprovado' ELSE 'Pendente' END AS SITUACAO, DATA_VENCIMENTO"
        " FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    q.ParamByName("CHAVE").SetValue(DataSet->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    q.Open();
    // If the title has been deleted in the meantime there is nothing to copy, and the loaded
    // values stay.
    if (q.IsEmpty())
        return;
    DataSet->FieldByName("SITUACAO_APROVACAO")->SetValue(q.FieldByName("SITUACAO_APROVACAO")->Value());
    DataSet->FieldByName("SITUACAO")->SetValue(q.FieldByName("SITUACAO")->Value());
    TField *venc = DataSet->FieldByName("DATA_VENCIMENTO");
    // The due date is assigned only when it differs, so an unchanged one is not marked as
    // modified.
    if (venc->Value() != q.FieldByName("DATA_VENCIMENTO")->Value())
        venc->SetValue(q.FieldByName("DATA_VENCIMENTO")->Value());
}

// Refuses deletions that belong to another screen or that the approval history forbids. Recusa
// aborts, so the record stays.
void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete(TDataSet *DataSet)
{
    const QString origem = DataSet->FieldByName("ORIGEM")->AsString();
    // Titles of origin M, T, A and O come from notes, contracts, advances and conversions and are
    // deleted there. The test is skipped while v_origem is "O", the value set in FormCreate before
    // the list is shown.
    if (v_origem != QLatin1String("O") &&
        (origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A") ||
         origem == QLatin1String("O")))
        Recusa(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos "
                              "e Conversão por suas respectivas Telas!"),
               mtInformation);
    // When approval is in use, any approval, visa or rejection on record blocks the deletion, even
    // one that was followed by another decision. The counts are read now rather than taken from
    // the list, so recent decisions are included.
    if (LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1) {
        TQuery q(QStringLiteral("Q_Aprovacao"), QStringLiteral("Data_Base"));
        q.SQL().SetText(Prg + QStringLiteral(
            " SELECT COUNT(CASE WHEN TIPO = 'A' THEN 1 END), COUNT(CASE WHEN TIPO = 'V' THEN 1 END),"
            " COUNT(CASE WHEN TIPO = 'R' THEN 1 END) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
        q.ParamByName("CHAVE").SetValue(DataSet->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        q.Open();
        // The three counts come in the order of the SELECT, and the approval is tested first, so a
        // title with both an approval and a visa gets the message about the approval.
        if (q.Fields(0)->AsInteger() > 0)
            Recusa(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"), mtInformation);
        if (q.Fields(1)->AsInteger() > 0)
            Recusa(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"), mtInformation);
        if (q.Fields(2)->AsInteger() > 0)
            Recusa(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"), mtInformation);
    }
}
