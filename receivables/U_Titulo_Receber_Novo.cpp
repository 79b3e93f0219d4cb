/*
 * Drives the list of receivable titles: it builds the form in code, composes the search statement,
 * handles the row marks and issues the approval report. The statement is a template with optional
 * sections; FormCreate keeps a copy of it, B_PesquisaClick puts that copy back, and
 * Q_Titulo_ReceberBeforeOpen switches sections on from the screen's controls, so opening the query
 * is what applies the filter. A change of company or sort order closes and opens the same query
 * and so passes through the same step. Marks are posted to the cached dataset but kept apart from
 * real title changes by m_marcaPendente and m_pendenteAntesDaMarca.
 */
#include "receivables/U_Titulo_Receber_Novo.h"

#include "forms-base/ControleNomeado.h"
#include "forms-base/OperadorCriterio.h"
#include "forms-base/U_Preview.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Titulo_Receber_Inconsistencias.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QDir>
#include <QFile>
#include <array>

TF_Titulo_Receber_Novo *F_Titulo_Receber_Novo = nullptr;

namespace {

// Stands as the last line of the template. As an SQL comment it leaves the statement valid and
// unsorted until BeforeOpen replaces that whole line with an ORDER BY.
const QString MarcaOrdenacao = QStringLiteral("/*ORDENACAO*/");

// The thirty optional sections of the list's statement.
const QStringList TodasSecoes = [] {
    QStringList s;
    // Indexes are padded to two digits, so 0 gives CRITERIO-00 and 21 gives CRITERIO-21, the same
    // spelling BeforeOpen builds from the combo index. These 22 names and the seven lettered ones
    // are switched off together before each open, so a new section has to be added here too or it
    // would stay as the previous open left it.
    for (int i = 0; i <= 21; ++i)
        s << QStringLiteral("CRITERIO-%1").arg(i, 2, 10, QLatin1Char('0'));
    s << QStringLiteral("CRITERIO-A") << QStringLiteral("CRITERIO-B") << QStringLiteral("CRITERIO-C")
      << QStringLiteral("CRITERIO-D") << QStringLiteral("CRITERIO-U") << QStringLiteral("CRITERIO-E")
      << QStringLiteral("CRITERIO-F");
    return s;
}();

// How the search value of a field is converted before it is bound.
enum TConversao { cvTexto, cvNumero, cvNumeroOuZero, cvData, cvValor, cvGerado, cvPeriodo };

// One searchable field. Its position in CamposPesquisa is its identity: it is the index in
// ComboBox1 and also the number of its section in the statement. Inserting a row in the middle
// would shift the later ones away from their sections, and away from the literal indexes 20 and 21
// used in Word_SearchExit and BeforeOpen.
struct TCampoPesquisa {
    const char *Item;        // the item of ComboBox1
    const char *Parametro;   // the parameter the value is bound to
    TConversao Conversao;
};

// The items of the field combo, by index: the section "CRITERIO-<index>"
// compares the column with the parameter.
const std::array<TCampoPesquisa, 22> CamposPesquisa = {{
    {"Numero Titulo", "NUMERO_TITULO", cvTexto},
    {"Chave", "CHAVE", cvNumero},
    {"Codigo Especie", "CODIGO_ESPECIE", cvTexto},
    {"Numero Titulo Banco", "NUMERO_TITULO_BANCO", cvTexto},
    {"Favorecido", "FAVORECIDO", cvTexto},
    {"Nome Fantasia Cliente", "NOME_FANTAZIA", cvTexto},
    {"Nota Saida", "nota_saida", cvNumero},
    {"Data Emissao", "DATA_EMISSAO", cvData},
    {"Data Vencimento", "DATA_VENCIMENTO", cvData},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", cvData},
    {"Data Baixa", "DATA_BAIXA", cvData},
    {"Valor", "VALOR", cvValor},
    {"Agente", "AGENTE", cvTexto},
    {"Conta Contabil - Empenho", "EMPENHO", cvTexto},
    {"Borderô", "BORDERO", cvNumeroOuZero},
    {"Código Cliente", "CODIGO_CLIENTE", cvTexto},
    {"Invoice", "NUMERO_INVOICE", cvTexto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", cvNumeroOuZero},
    {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO", cvTexto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", cvTexto},
    {"Boleto Gerado", "GERADO", cvGerado},
    {"Data Vencimento (Período)", "", cvPeriodo},
}};

// The order counts: index 0 is the default after a field is chosen, and index 3, the equals sign,
// is picked by number in BeforeOpen when a single title is asked for.
const QStringList OperadoresTexto = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                     QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                     QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
// Leaves out the three pattern operators, so no percent sign is ever added to a value that must be
// converted to a number or a date.
const QStringList OperadoresNumero = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                      QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
// A period has one fixed comparison; its section is written with BETWEEN and has no operator to
// replace.
const QStringList OperadoresPeriodo = {QStringLiteral("Entre")};

// The list's statement as designed: an outer select over the inner one,
// which carries the computed columns, the joins and the optional sections.
QStringList InstrucaoTitulos()
{
    // Wraps a condition in a pair of named markers and puts it on a single line. Both matter: the
    // sections are switched by name, and AplicaOperadorCriterio swaps the operator in the lines
    // that contain that name. The double equals sign in a condition is no SQL operator here but
    // the place where the chosen one goes.
    auto secao = [](const char *nome, const QString &condicao) {
        return QStringLiteral("   /*%1(I)*/ AND %2 /*%1(F)*/").arg(QString::fromLatin1(nome), condicao);
    };
    // The value functions of the statement run once per row, in the
    // lateral X: the title's currency on the two days, its open and its
    // updated value.
    QStringList l;
    // The outer select makes computed columns sortable by their plain names. For a currency
    // outside the three configured ones (OUTRA_MOEDA), the open value comes from the title's own
    // amount: 1000 with 400 settled and an index of 5 gives 600 in that currency and 3000
    // converted. For the others the package returns the open value and it is divided by the index
    // instead: 3000 / 5 = 600. NULLIF turns an index of 0 into null, so the division gives null
    // and not an error.
    l << QStringLiteral("/*PRG #4049*/ SELECT TITULO_RECEBER.* FROM (")
      << QStringLiteral("SELECT TITULO_RECEBER.*,")
      << QStringLiteral("       0 AS \"CHECK\",")
      << QStringLiteral("       TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER AS CHAVE,")
      << QStringLiteral("       EMITENTE.RAZAO_SOCIAL AS EMITENTE,")
      << QStringLiteral("       ESPECIE_TITULO.CODIGO_ESPECIE, ESPECIE_TITULO.DESCRICAO AS DESCRICAO_ESPECIE_TITULO,")
      << QStringLiteral("       SUBSTR(COALESCE(CLIENTE.RAZAO_SOCIAL, EMPENHO.DESCRICAO), 1, 40) AS DESCRICAO_TITULO,")
      << QStringLiteral("       SUBSTR(COALESCE(CLIENTE.RAZAO_SOCIAL, EMPENHO.DESCRICAO), 1, 40) AS FAVORECIDO,")
      << QStringLiteral("       CLIENTE.NOME_FANTAZIA AS NOME_FANTASIA_CLIENTE, CLIENTE.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,")
      << QStringLiteral("       CLIENTE.ID_ENTIDADE, CLIENTE.CGC AS CLIENTE_CNPJ,")
      << QStringLiteral("       CEDENTE.NOME_FANTAZIA AS NOME_FANTASIA_CEDENTE, CEDENTE.RAZAO_SOCIAL AS RAZAO_SOCIAL_CEDENTE,")
      << QStringLiteral("       CIDADE.DESCRICAO AS CIDADE_CLIENTE,")
      << QStringLiteral("       REPRESENTANTE.RAZAO_SOCIAL AS RAZAO_SOCIAL_REPRESENTANTE,")
      << QStringLiteral("       EMPENHO.DESCRICAO AS DESCRICAO_EMPENHO, OBJETO_CUSTO.DESCRICAO AS DESCRICAO_OBJETO_CUSTO,")
      << QStringLiteral("       EMPRESA.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA, EMPRESA_ORIGEM.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA_ORIGEM,")
      << QStringLiteral("       EMPRESA.CGC AS EMPRESA_CNPJ, EMPRESA.RAZAO_SOCIAL AS EMPRESA_RAZAO_SOCIAL, EMPRESA.ENDERECO AS EMPRESA_ENDERECO,")
      << QStringLiteral("       EMPRESA.CEP AS EMPRESA_CEP, EMPRESA.UF AS EMPRESA_UF, EMPRESA.CIDADE AS EMPRESA_CIDADE,")
      << QStringLiteral("       COALESCE(TITULO_RECEBER.VALOR, 0) - COALESCE(TITULO_RECEBER.VALOR_RECEBIDO, 0) AS VALOR_LIQUIDO,")
      << QStringLiteral("       ESPECIE_COBRANCA.TIPO AS TIPO_COBRANCA, ESPECIE_COBRANCA.DESCRICAO AS DESCRICAO_ESPECIE_COBRANCA,")
      << QStringLiteral("       INDICE.DESCRICAO AS DESCRICAO_INDICE, INDICE.MASCARA, INDICE.CIFRA,")
      << QStringLiteral("       INDICE_NACIONAL.CIFRA AS CIFRA_MOEDA_NACIONAL,")
      << QStringLiteral("       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(X.INDICE_HOJE, 'FM9990D00000') AS COTACAO_DIA,")
      << QStringLiteral("       TO_CHAR(TITULO_RECEBER.DATA_EMISSAO, 'DD/MM/YYYY') || ' - ' || TO_CHAR(X.INDICE_EMISSAO, 'FM9990D00000') AS COTACAO_EMISSAO,")
      << QStringLiteral("       CASE WHEN COALESCE(X.INDICE_HOJE, 0) = 0")
      << QStringLiteral("            THEN KORVA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, CAST(CURRENT_DATE - 1 AS TIMESTAMP))")
      << QStringLiteral("            ELSE X.INDICE_HOJE END AS COTACAO_HOJE,")
      << QStringLiteral("       X.VALOR_CAMBIO,")
      << QStringLiteral("       CASE WHEN COALESCE(TITULO_RECEBER.VALOR_LUCRO_PERDA, 0) <> 0")
      << QStringLiteral("             AND TITULO_RECEBER.CODIGO_INDICE_LUCRO_PERDA <> TITULO_RECEBER.CODIGO_INDICE")
      << QStringLiteral("            THEN KORVA_FIN.VALOR_TITULO_LUCRO_PERDA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, X.DIA_VALOR)")
      << QStringLiteral("            WHEN TITULO_RECEBER.CODIGO_INDICE <> CONFIG.MOEDA_NACIONAL")
      << QStringLiteral("            THEN TITULO_RECEBER.VALOR * X.VALOR_CAMBIO")
      << QStringLiteral("            ELSE TITULO_RECEBER.VALOR END AS VALOR_CONVERTIDO,")
      << QStringLiteral("       CASE WHEN COALESCE(TITULO_RECEBER.VALOR_LUCRO_PERDA, 0) <> 0")
      << QStringLiteral("             AND TITULO_RECEBER.CODIGO_INDICE_LUCRO_PERDA <> TITULO_RECEBER.CODIGO_INDICE")
      << QStringLiteral("            THEN KORVA_FIN.VALOR_TITULO_LUCRO_PERDA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, X.DIA_VALOR)")
      << QStringLiteral("            ELSE TITULO_RECEBER.VALOR END AS VALOR_TOTAL_CONVERTIDO,")
      << QStringLiteral("       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) AS VALOR_CANCELADO,")
      << QStringLiteral("       CASE WHEN X.OUTRA_MOEDA")
      << QStringLiteral("            THEN ROUND(TITULO_RECEBER.VALOR - X.LIQUIDADO_HOJE, 2) * X.INDICE_HOJE")
      << QStringLiteral("            ELSE X.ATUALIZADO END AS VALOR_ATUALIZADO,")
      << QStringLiteral("       CASE WHEN X.OUTRA_MOEDA")
      << QStringLiteral("            THEN TITULO_RECEBER.VALOR - ROUND(X.LIQUIDADO_HOJE, 2)")
      << QStringLiteral("            ELSE X.ATUALIZADO / NULLIF(X.INDICE_EMISSAO_OU_HOJE, 0) END AS VALOR_ATUALIZADO_DOLAR,")
      << QStringLiteral("       CASE WHEN X.OUTRA_MOEDA")
      << QStringLiteral("            THEN ROUND(TITULO_RECEBER.VALOR - X.LIQUIDADO_HOJE, 2) * X.INDICE_HOJE")
      << QStringLiteral("            ELSE X.ABERTO END AS VALOR_ABERTO,")
      << QStringLiteral("       CASE WHEN X.OUTRA_MOEDA")
      << QStringLiteral("            THEN TITULO_RECEBER.VALOR - ROUND(X.LIQUIDADO_HOJE, 2)")
      << QStringLiteral("            ELSE X.ABERTO / NULLIF(X.INDICE_EMISSAO_OU_HOJE, 0) END AS VALOR_ABERTO_DOLAR,")
      << QStringLiteral("       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, LOCALTIMESTAMP(0),")
      << QStringLiteral("                                                   TITULO_RECEBER.CODIGO_INDICE) AS VALOR_RECEBIDO_GRID,")
      << QStringLiteral("       CONTA_CORRENTE.NUMERO_CONTA, CONTA_CORRENTE.NOME AS NOME_CONTA_CORRENTE,")
      << QStringLiteral("       CONTA_CORRES.NUMERO_CONTA AS NUMERO_CONTA_CORRES, CONTA_CORRES.NOME AS NOME_CONTA_CORRES,")
      << QStringLiteral("       BANCO.NOME AS NOME_BANCO, BANCO_CORRES.NOME AS NOME_BANCO_CORRESPONDENTE,")
      << QStringLiteral("       NS.NOTA_SAIDA, NS.ESPECIE AS ESPECIE_NOTA, NS.SERIE AS SERIE_NOTA,")
      << QStringLiteral("       RT.NUMERO_INVOICE, RT.NUMERO_ORDEM_VENDA, RT.NUMERO_REFERENCIA_FRIGORIFICO, RT.NUMERO_REFERENCIA_CLIENTE,")
      << QStringLiteral("       CASE TITULO_RECEBER.SITUACAO_APROVACAO WHEN 'P' THEN 'Pendente' WHEN 'N' THEN 'Aguardando Aprovação'")
      << QStringLiteral("            WHEN 'R' THEN 'Reprovado' ELSE 'Aprovado' END AS DESCRICAO_SITUACAO_APROVACAO,")
      << QStringLiteral("       COALESCE(TITULO_RECEBER.SITUACAO_APROVACAO, 'A') AS SITUACAO_APROVA,")
      << QStringLiteral("       CASE WHEN TITULO_RECEBER.SITUACAO_APROVACAO IS NULL THEN TITULO_RECEBER.DATA_CRIACAO")
      << QStringLiteral("            WHEN TITULO_RECEBER.SITUACAO_APROVACAO = 'P' THEN NULL")
      << QStringLiteral("            ELSE TITULO_RECEBER.DATA_APROVACAO END AS DATA_APROVA,")
      << QStringLiteral("       CASE WHEN TITULO_RECEBER.SITUACAO_APROVACAO IS NULL THEN TITULO_RECEBER.USUARIO_CRIACAO")
      << QStringLiteral("            WHEN TITULO_RECEBER.SITUACAO_APROVACAO = 'P' THEN NULL")
      << QStringLiteral("            ELSE TITULO_RECEBER.USUARIO_APROVACAO END AS USUARIO_APROVA,")
      << QStringLiteral("       COALESCE(TITULO_RECEBER.RETORNADO_CARTEIRA_COBRANCA, 0) AS RETORNADO_CARTEIRA_COBRANC,")
      << QStringLiteral("       BOLETO.GERADO, BOLETO.QTDE_INCONSISTENCIAS, BOLETO.QTDE_BOLETOS,")
      << QStringLiteral("       CAST(:ABERTO AS VARCHAR) AS P_ABERTO, CAST(:VENCIDO AS VARCHAR) AS P_VENCIDO,")
      << QStringLiteral("       CAST(:LIQUIDADO AS VARCHAR) AS P_LIQUIDADO, CAST(:CHAVE AS NUMERIC) AS P_CHAVE, CAST(:EMPRESA AS NUMERIC) AS P_EMPRESA,")
      << QStringLiteral("       CAST(:USUARIO AS VARCHAR) AS P_USUARIO, CAST(:NUMERO_TITULO AS VARCHAR) AS P_NUMERO_TITULO,")
      << QStringLiteral("       CAST(:CODIGO_ESPECIE AS VARCHAR) AS P_CODIGO_ESPECIE, CAST(:NUMERO_TITULO_BANCO AS VARCHAR) AS P_NUMERO_TITULO_BANCO,")
      << QStringLiteral("       CAST(:FAVORECIDO AS VARCHAR) AS P_FAVORECIDO, CAST(:NOME_FANTAZIA AS VARCHAR) AS P_NOME_FANTAZIA,")
      << QStringLiteral("       CAST(:nota_saida AS NUMERIC) AS P_NOTA_SAIDA, CAST(:DATA_EMISSAO AS TIMESTAMP) AS P_DATA_EMISSAO,")
      << QStringLiteral("       CAST(:DATA_VENCIMENTO AS TIMESTAMP) AS P_DATA_VENCIMENTO,")
      << QStringLiteral("       CAST(:DATA_VENCIMENTO_ORIGINAL AS TIMESTAMP) AS P_DATA_VENCIMENTO_ORIGINAL,")
      << QStringLiteral("       CAST(:DATA_BAIXA AS TIMESTAMP) AS P_DATA_BAIXA, CAST(:VALOR AS NUMERIC) AS P_VALOR,")
      << QStringLiteral("       CAST(:AGENTE AS VARCHAR) AS P_AGENTE, CAST(:EMPENHO AS VARCHAR) AS P_EMPENHO,")
      << QStringLiteral("       CAST(:NUMERO_INVOICE AS VARCHAR) AS P_NUMERO_INVOICE, CAST(:NUMERO_ORDEM_VENDA AS NUMERIC) AS P_NUMERO_ORDEM_VENDA,")
      << QStringLiteral("       CAST(:NUMERO_REFERENCIA_FRIGORIFICO AS VARCHAR) AS P_NUMERO_REF_FRIGORIFICO,")
      << QStringLiteral("       CAST(:NUMERO_REFERENCIA_CLIENTE AS VARCHAR) AS P_NUMERO_REFERENCIA_CLIENTE")
      << QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER TITULO_RECEBER")
      << QStringLiteral(" INNER JOIN KORVA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA")
      << QStringLiteral(" INNER JOIN KORVA.EMPRESAS_PERMITIDAS PERMITIDA ON PERMITIDA.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA")
      << QStringLiteral(" INNER JOIN KORVA_FIS.EMPRESA EMPRESA_ORIGEM ON EMPRESA_ORIGEM.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA_LOCAL")
      << QStringLiteral(" INNER JOIN KORVA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = TITULO_RECEBER.CODIGO_EMPENHO")
      << QStringLiteral(" INNER JOIN KORVA_FIN.ESPECIE_TITULO ESPECIE_TITULO ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_RECEBER.SEQUENCIAL_ESPECIE_TITULO")
      << QStringLiteral("  LEFT JOIN KORVA.CONFIG_KORVA CONFIG ON 1 = 1")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.INDICE INDICE_NACIONAL ON INDICE_NACIONAL.CODIGO_INDICE = CONFIG.MOEDA_NACIONAL")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE EMITENTE ON EMITENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE_EMITENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE CEDENTE ON CEDENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CEDENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = CLIENTE.CEP")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CIDADE CIDADE ON CIDADE.CODIGO_CIDADE = CEP.CODIGO_CIDADE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = TITULO_RECEBER.CODIGO_REPRESENTANTE")
      << QStringLiteral("  LEFT JOIN KORVA_GER.OBJETO_CUSTO OBJETO_CUSTO ON OBJETO_CUSTO.CODIGO_OBJETO_CUSTO = TITULO_RECEBER.CODIGO_OBJETO_CUSTO")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = TITULO_RECEBER.ID_ESPECIE_COBRANCA")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.INDICE INDICE ON INDICE.CODIGO_INDICE = TITULO_RECEBER.CODIGO_INDICE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CONTA_CORRENTE ON CONTA_CORRENTE.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQUENCIAL_CONTA_CORRENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CONTA_CORRES ON CONTA_CORRES.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = TITULO_RECEBER.CODIGO_BANCO")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.BANCO BANCO_CORRES ON BANCO_CORRES.CODIGO_BANCO = TITULO_RECEBER.BANCO_CORRESPONDENTE")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.BORDERO BO ON BO.SEQUENCIAL_BORDERO = TITULO_RECEBER.SEQUENCIAL_BORDERO")
      << QStringLiteral("  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, R.SEQUENCIAL_NOTA_SAIDA, INV.NUMERO_INVOICE,")
      << QStringLiteral("                    INV.ID_ORDEM_VENDA AS NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO,")
      << QStringLiteral("                    OV.NUMERO_REFERENCIA_CLIENTE")
      << QStringLiteral("               FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R")
      << QStringLiteral("               LEFT JOIN KORVA_VEN.CONTAINER C ON C.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO")
      << QStringLiteral("               LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = C.ID_INVOICE")
      << QStringLiteral("               LEFT JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA")
      << QStringLiteral("              WHERE R.SEQUENCIAL_NOTA_SAIDA IS NOT NULL) RT")
      << QStringLiteral("         ON RT.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER")
      << QStringLiteral("  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA")
      << QStringLiteral(" CROSS JOIN LATERAL (SELECT I.*, COALESCE(DATE_TRUNC('day', TITULO_RECEBER.DATA_BAIXA), :HOJE) AS DIA_VALOR,")
      << QStringLiteral("                            CASE WHEN TITULO_RECEBER.ORIGEM = 'F'")
      << QStringLiteral("                                 THEN COALESCE(TITULO_RECEBER.VALOR_CAMBIO_FATURAMENTO, I.INDICE_EMISSAO)")
      << QStringLiteral("                                 ELSE I.INDICE_EMISSAO END AS VALOR_CAMBIO,")
      << QStringLiteral("                            CASE WHEN I.OUTRA_MOEDA")
      << QStringLiteral("                                 THEN KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER,")
      << QStringLiteral("                                          :HOJE, TITULO_RECEBER.CODIGO_INDICE) END AS LIQUIDADO_HOJE,")
      << QStringLiteral("                            CASE WHEN NOT I.OUTRA_MOEDA")
      << QStringLiteral("                                 THEN KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("                                 END AS ATUALIZADO,")
      << QStringLiteral("                            CASE WHEN NOT I.OUTRA_MOEDA")
      << QStringLiteral("                                 THEN KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("                                 END AS ABERTO")
      << QStringLiteral("                       FROM (SELECT KORVA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, :HOJE) AS INDICE_HOJE,")
      << QStringLiteral("                                    KORVA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, TITULO_RECEBER.DATA_EMISSAO) AS INDICE_EMISSAO,")
      << QStringLiteral("                                    KORVA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE,")
      << QStringLiteral("                                         COALESCE(TITULO_RECEBER.DATA_EMISSAO, :HOJE)) AS INDICE_EMISSAO_OU_HOJE,")
      << QStringLiteral("                                    COALESCE(TITULO_RECEBER.CODIGO_INDICE NOT IN (COALESCE(CONFIG.MOEDA_NACIONAL, -1),")
      << QStringLiteral("                                         COALESCE(CONFIG.MOEDA_ESTRANGEIRA1, -1), COALESCE(CONFIG.MOEDA_ESTRANGEIRA2, -1)),")
      << QStringLiteral("                                         FALSE) AS OUTRA_MOEDA) I) X")
      << QStringLiteral(" CROSS JOIN LATERAL (SELECT CASE WHEN Q.QTDE_INCONSISTENCIAS = 0 AND Q.QTDE_BOLETOS > 0")
      << QStringLiteral("                                 THEN 'Sim' ELSE 'Não' END AS GERADO, Q.*")
      << QStringLiteral("                       FROM (SELECT (SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEB_INCONSISTENCIA TI")
      << QStringLiteral("                                      WHERE TI.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("                                    AS QTDE_INCONSISTENCIAS,")
      << QStringLiteral("                                    (SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO TB")
      << QStringLiteral("                                      WHERE TB.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("                                    AS QTDE_BOLETOS) Q) BOLETO")
      << QStringLiteral(" WHERE 1 = 1")
      << secao("CRITERIO-00", QStringLiteral("TITULO_RECEBER.NUMERO_TITULO == :NUMERO_TITULO"))
      << secao("CRITERIO-01", QStringLiteral("TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER == :CHAVE"))
      << secao("CRITERIO-02", QStringLiteral("ESPECIE_TITULO.CODIGO_ESPECIE == :CODIGO_ESPECIE"))
      << secao("CRITERIO-03", QStringLiteral("TITULO_RECEBER.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO"))
      << secao("CRITERIO-04", QStringLiteral("CLIENTE.RAZAO_SOCIAL == :FAVORECIDO"))
      << secao("CRITERIO-05", QStringLiteral("CLIENTE.NOME_FANTAZIA == :NOME_FANTAZIA"))
      << secao("CRITERIO-06", QStringLiteral("NS.NOTA_SAIDA == :nota_saida"))
      << secao("CRITERIO-07", QStringLiteral("TITULO_RECEBER.DATA_EMISSAO == :DATA_EMISSAO"))
      << secao("CRITERIO-08", QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO == :DATA_VENCIMENTO"))
      << secao("CRITERIO-09", QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO_ORIGINAL == :DATA_VENCIMENTO_ORIGINAL"))
      << secao("CRITERIO-10", QStringLiteral("TITULO_RECEBER.DATA_BAIXA == :DATA_BAIXA"))
      << secao("CRITERIO-11", QStringLiteral("TITULO_RECEBER.VALOR == :VALOR"))
      << secao("CRITERIO-12", QStringLiteral("REPRESENTANTE.RAZAO_SOCIAL == :AGENTE"))
      << secao("CRITERIO-13", QStringLiteral("EMPENHO.DESCRICAO == :EMPENHO"))
      << secao("CRITERIO-14", QStringLiteral("BO.SEQUENCIAL_BORDERO == :BORDERO"))
      // The customer code is a number; typed text is compared as its text.
      << secao("CRITERIO-15", QStringLiteral("CAST(TITULO_RECEBER.CODIGO_CLIENTE AS VARCHAR) == :CODIGO_CLIENTE"))
      << secao("CRITERIO-16", QStringLiteral("RT.NUMERO_INVOICE == :NUMERO_INVOICE"))
      << secao("CRITERIO-17", QStringLiteral("RT.NUMERO_ORDEM_VENDA == :NUMERO_ORDEM_VENDA"))
      << secao("CRITERIO-18", QStringLiteral("RT.NUMERO_REFERENCIA_FRIGORIFICO == :NUMERO_REFERENCIA_FRIGORIFICO"))
      << secao("CRITERIO-19", QStringLiteral("RT.NUMERO_REFERENCIA_CLIENTE == :NUMERO_REFERENCIA_CLIENTE"))
      << secao("CRITERIO-20", QStringLiteral("BOLETO.GERADO == :GERADO"))
      << secao("CRITERIO-21", QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL"))
      << secao("CRITERIO-A", QStringLiteral("TITULO_RECEBER.DATA_BAIXA IS NULL"))
      << secao("CRITERIO-B", QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO >= :HOJE"))
      << secao("CRITERIO-C", QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO < :HOJE"))
      << secao("CRITERIO-D", QStringLiteral("TITULO_RECEBER.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')"))
      << secao("CRITERIO-U", QStringLiteral("TITULO_RECEBER.USUARIO_CRIACAO = :USUARIO"))
      << secao("CRITERIO-E", QStringLiteral("TITULO_RECEBER.CODIGO_EMPRESA = :EMPRESA"))
      << secao("CRITERIO-F", QStringLiteral("(TITULO_RECEBER.DATA_VENCIMENTO >= :HOJE OR "
                                            "TITULO_RECEBER.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY'))"))
      << QStringLiteral(") TITULO_RECEBER")
      << MarcaOrdenacao;
    // The search parameters also appear in the select list as P_ columns, so they take part in the
    // statement even while their sections are off; that is why BeforeOpen gives a null to those
    // never bound. GERADO is 'Sim' only with at least one boleto and no inconsistency: 1 boleto
    // and 2 inconsistencies still give 'Não'.
    return l;
}

// The approval report's statement: one manual title with its names.
const QString InstrucaoRelatorio = QStringLiteral(R"SQL(/*PRG #4049*/ SELECT T.*,
       '(' || TO_CHAR(T.CODIGO_EMPRESA, 'fm00') || ') ' || EMPRESA.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA,
       '(' || TO_CHAR(T.CODIGO_EMPRESA_LOCAL, 'fm00') || ') ' || EMPRESA_ORIGEM.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA_ORIGEM,
       ESPECIE_TITULO.CODIGO_ESPECIE || ' - ' || ESPECIE_TITULO.DESCRICAO AS ESPECIE,
       T.CODIGO_CLIENTE || ' - ' || CLIENTE.RAZAO_SOCIAL AS CLIENTE,
       T.CODIGO_CLIENTE_EMITENTE || ' - ' || EMITENTE.RAZAO_SOCIAL AS EMITENTE,
       T.CODIGO_REPRESENTANTE || ' - ' || REPRESENTANTE.RAZAO_SOCIAL AS AGENTE,
       T.CODIGO_EMPENHO || ' - ' || EMPENHO.DESCRICAO AS CONTA,
       T.CODIGO_BANCO || ' - ' || BANCO.NOME AS BANCO,
       T.SEQUENCIAL_CONTA_CORRENTE || ' - ' || CONTA_CORRENTE.NOME AS CONTA_CORRENTE,
       INDICE.CIFRA,
       CASE WHEN T.CODIGO_INDICE <> CONFIG.MOEDA_NACIONAL
            THEN ROUND(T.VALOR - KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE,
                                                                             T.CODIGO_INDICE), 2)
                 * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)
            ELSE KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) END AS VALOR_ATUALIZADO,
       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') AS CRIACAO,
       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(LOCALTIMESTAMP, 'ddmmyyyy_hh24miss') AS ARQUIVO
  FROM KORVA_FIN.TITULO_RECEBER T
  LEFT JOIN KORVA.CONFIG_KORVA CONFIG ON 1 = 1
  LEFT JOIN KORVA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN KORVA_FIS.EMPRESA EMPRESA_ORIGEM ON EMPRESA_ORIGEM.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ESPECIE_TITULO ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN KORVA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN KORVA_FIN.CLIENTE EMITENTE ON EMITENTE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE
  LEFT JOIN KORVA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN KORVA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN KORVA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CONTA_CORRENTE ON CONTA_CORRENTE.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.INDICE INDICE ON INDICE.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)SQL");

// Puts the report file's bytes on the title's approval attachment: the row
// is updated, or made when the title has none.
const QString InstrucaoAnexo = QStringLiteral(R"SQL(/*PRG #4049*/ WITH ALTERADO AS (
  UPDATE KORVA_FIN.TITULO_RECEBER_ANEXO
     SET NOME_RELATORIO = :NOME, RELATORIO_APROVACAO = :ARQUIVO
   WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE
  RETURNING 1)
INSERT INTO KORVA_FIN.TITULO_RECEBER_ANEXO (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO,
                                            RELATORIO_APROVACAO)
SELECT KORVA_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :CHAVE, :NOME, :ARQUIVO
 WHERE NOT EXISTS (SELECT 1 FROM ALTERADO))SQL");

// The query has no owner, so whoever calls this must delete it; the form does so in its
// destructor.
TQuery *NovaConsulta(const char *nome)
{
    return new TQuery(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
}

// Labels get a fixed height of 16; the caller gives the position and, when 80 is too narrow, the
// width.
TLabel *Rotulo(TComponent *owner, TWinControl *parent, const QString &texto, int left, int top, int width = 80)
{
    auto *l = new TLabel(owner, parent);
    l->SetCaption(texto);
    l->SetBounds(left, top, width, 16);
    return l;
}

using formularios::Controle;

// A borderless panel docked on the form.
TPanel *Painel(TForm *form, TWinControl *parent, const char *nome, TAlign alinhamento, int altura)
{
    auto *p = new TPanel(form, parent);
    p->SetName(QString::fromLatin1(nome));
    p->SetAlign(alinhamento);
    p->SetHeight(altura);
    p->SetBevelOuter(bvNone);
    return p;
}

} // namespace

QString OperadorDoCriterio(const QString &Item)
{
    // Gives the SQL operator for an item of ComboBox2. AplicaOperadorCriterio relies on an empty
    // result for an item that has none and refuses the search then.
    return formularios::OperadorDoCriterio(Item);
}

// ---------------------------------------------------------------- creation

TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(TComponent *AOwner) : TF_EntryGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo"));
    SetCaption(QStringLiteral("Títulos a Receber"));
    SetBounds(0, 0, 1100, 640);

    b_reabertura = BotaoFerramenta(this, ToolBar1, "b_reabertura", "&Reabertura", nullptr, 67);
    // Starts hidden and disabled; both have to be changed before the button can be used.
    b_reabertura->SetVisible(false);
    b_reabertura->SetEnabled(false);
    b_exportar = BotaoFerramenta(this, ToolBar1, "b_exportar", "E&xportar", nullptr, 67);
    b_Boleto = BotaoFerramenta(this, ToolBar1, "b_Boleto", "&Boleto", nullptr, 67);
    // Called after the last button is added, so that the new ones are laid out too.
    ToolBar1->Arrange();
    Filtro1->SetCaption(QStringLiteral("Exportar"));

    // The order matters: the filter panel uses DS_Empresa, the grid uses DS_Titulo_Receber and the
    // report takes its pipeline from Q_RelatorioTituloReceber, all three of which are made in
    // CriaConsulta.
    CriaConsulta();
    CriaPainelFiltro();
    CriaGrade();
    CriaRelatorio();
    LigaAcoesBoleto();

    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    // The base class has already set these events. Each one is saved and called from the new
    // handler, with the base's part before this form's own, so assigning the event does not lose
    // the base behaviour.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        criacao(s);
        FormCreate(s);
    };
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        // Each show starts afresh: no sort, first search field, period set to today and the filter
        // switch off. All this has to precede the search, because BeforeOpen reads the sort clause
        // and the combo when the query opens.
        vSelecao = false;
        OrdenacaoCxGrid.clear();
        m_colunasOrdenadas.clear();
        ComboBox1->SetItemIndex(0);
        const TDateTime hoje = DataHoraServidor().DateOnly();
        edtDataInicial->SetDate(hoje);
        edtDataFinal->SetDate(hoje);
        ToggleSwitchFiltros->SetState(tssOff);
        // The list is already filled when the base handler and FormShow run. FormShow resets the
        // operator combo, so it comes after the search that reads it.
        B_PesquisaClick(s);
        exibicao(s);
        FormShow(s);
    };
    auto destruicao = OnDestroy;
    OnDestroy = [this, destruicao](TObject *s) {
        destruicao(s);
        FormDestroy(s);
    };
    OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo()
{
    // The global may by now belong to another instance, so it is cleared only when it still points
    // here.
    if (F_Titulo_Receber_Novo == this)
        F_Titulo_Receber_Novo = nullptr;
    // Reports and data sources go before the queries they read from.
    delete ppReport_Ocorrencia;
    delete ppRelatorio;
    delete DS_Titulo_Receber;
    delete DS_Empresa;
    delete Q_RelatorioTituloReceber;
    delete Q_Empresa;
    delete Q_Titulo_Receber;
    delete Upd_Titulo_Receber;
}

// Creates the three queries of the form and ties the list's dataset events to their handlers. The
// other Cria methods take their data sources from here, and the destructor deletes what is made
// here.
void TF_Titulo_Receber_Novo::CriaConsulta()
{
    Q_Titulo_Receber = NovaConsulta("Q_Titulo_Receber");
    Q_Titulo_Receber->SQL().SetLines(InstrucaoTitulos());
    // With cached updates a post stays in memory until it is applied. The marks depend on this:
    // they are posted like any edit, and CommitUpdates then drops them from the pending changes so
    // they are never sent.
    Q_Titulo_Receber->SetCachedUpdates(true);
    Q_Titulo_Receber->BeforeOpen = [this](TDataSet *d) { Q_Titulo_ReceberBeforeOpen(d); };
    Q_Titulo_Receber->AfterOpen = [this](TDataSet *d) { Q_Titulo_ReceberAfterOpen(d); };
    // A mark is the grid's, not the title's: its post leaves nothing to send
    // and runs none of the title's entry rules.
    Q_Titulo_Receber->BeforeEdit = [this](TDataSet *d) { m_pendenteAntesDaMarca = d->UpdatesPending(); };
    Q_Titulo_Receber->AfterInsert = [this](TDataSet *d) { Q_Titulo_ReceberAfterInsert(d); };
    Q_Titulo_Receber->AfterEdit = [this](TDataSet *d) { Q_Titulo_ReceberAfterEdit(d); };
    Q_Titulo_Receber->BeforePost = [this](TDataSet *d) { Q_Titulo_ReceberBeforePost(d); };
    Q_Titulo_Receber->AfterPost = [this](TDataSet *d) {
        // The flag is raised by the change event of the CHECK field, set in AfterOpen. A post that
        // carries a mark ends in AposMarca and skips the title's own after-post step.
        if (m_marcaPendente) {
            AposMarca();
            return;
        }
        Q_Titulo_ReceberAfterPost(d);
    };
    CriaAtualizacao();
    DS_Titulo_Receber = new TDataSource(QStringLiteral("DS_Titulo_Receber"));
    DS_Titulo_Receber->SetDataSet(Q_Titulo_Receber);

    Q_Empresa = NovaConsulta("Q_Empresa");
    // The added row with code 0 stands for all companies: BeforeOpen leaves the company section
    // off when EMPRESA is 0. The other rows are limited to companies the user has permission for.
    Q_Empresa->SQL().SetText(QStringLiteral(
        "/*PRG #4049*/ SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM (\n"
        "SELECT EMPRESA.CODIGO_EMPRESA,\n"
        "       '(' || TO_CHAR(EMPRESA.CODIGO_EMPRESA, '09') || ') ' || EMPRESA.RAZAO_SOCIAL AS RAZAO_SOCIAL\n"
        "  FROM KORVA_FIS.EMPRESA EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1\n"
        "UNION ALL\n"
        "SELECT 0, '<Todas>') E\n"
        " ORDER BY RAZAO_SOCIAL"));
    DS_Empresa = new TDataSource(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    Q_RelatorioTituloReceber = NovaConsulta("Q_RelatorioTituloReceber");
    Q_RelatorioTituloReceber->SQL().SetText(InstrucaoRelatorio);
}

// Builds the search controls. Nothing here runs a search on its own: the values are read by
// B_PesquisaClick and by BeforeOpen, so a control's state takes effect at the next open.
void TF_Titulo_Receber_Novo::CriaPainelFiltro()
{
    Panel1 = Painel(this, this, "Panel1", alTop, 96);

    // The box is checked before its handler is attached, so building the panel does not run
    // CliqueCheck while the other boxes are still missing.
    auto caixa = [this](const char *nome, const char *texto, int top) {
        auto *c = Controle<TCheckBox>(this, Panel1, nome, 8, top, 100, 20, texto);
        c->SetChecked(true);
        c->OnClick = [this](TObject *s) { CliqueCheck(s); };
        return c;
    };
    CheckBox1 = caixa("CheckBox1", "Abertos", 6);
    CheckBox2 = caixa("CheckBox2", "Liquidados", 30);
    CheckBox3 = caixa("CheckBox3", "Vencidos", 54);
    // Cleared only once all three boxes exist, because CliqueCheck reads each of them. The
    // starting state, open and overdue without settled, makes BeforeOpen use CRITERIO-A, that is,
    // titles with no settlement date.
    CheckBox2->SetChecked(false);

    LabelEmpresa = Rotulo(this, Panel1, QStringLiteral("Empresa"), 120, 6);
    DBLookupComboBox1 = Controle<TDBLookupComboBox>(this, Panel1, "DBLookupComboBox1", 120, 24, 260, 22);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    // Tied to the closing of the list, so moving through the companies in the open list does not
    // reopen the query at each step.
    DBLookupComboBox1->OnCloseUp = [this](TObject *s) { DBLookupComboBox1Click(s); };

    GroupBoxPesquisa = Controle<TGroupBox>(this, Panel1, "GroupBoxPesquisa", 392, 0, 700, 92, "Pesquisa");

    ComboBox1 = new TComboBox(this, GroupBoxPesquisa);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetBounds(8, 18, 190, 22);
    // The items are added in table order, which keeps the combo index equal to the index in
    // CamposPesquisa.
    QStringList campos;
    for (const auto &c : CamposPesquisa)
        campos << QString::fromUtf8(c.Item);
    ComboBox1->SetItems(campos);
    ComboBox1->SetItemIndex(0);
    ComboBox1->OnChange = [this](TObject *s) { ComboBox1Change(s); };

    ComboBox2 = new TComboBox(this, GroupBoxPesquisa);
    ComboBox2->SetName(QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetBounds(204, 18, 100, 22);
    ComboBox2->SetItems(OperadoresTexto);
    ComboBox2->SetItemIndex(0);

    Word_Search = Controle<TEdit>(this, GroupBoxPesquisa, "Word_Search", 310, 18, 250, 22);
    Word_Search->OnExit = [this](TObject *s) { Word_SearchExit(s); };

    // Takes the same place as Word_Search, at 310 with a width of 250. ComboBox1Change shows one
    // and hides the other, so the two are not meant to be visible together.
    pnlPeriodo = Controle<TPanel>(this, GroupBoxPesquisa, "pnlPeriodo", 310, 16, 250, 26);
    pnlPeriodo->SetBevelOuter(bvNone);
    pnlPeriodo->SetVisible(false);
    edtDataInicial = Controle<TDateEdit>(this, pnlPeriodo, "edtDataInicial", 0, 2, 110, 22);
    // Shares the handler of the search text, which returns at once unless the boleto field is the
    // one selected, so leaving a date changes nothing.
    edtDataInicial->OnExit = [this](TObject *s) { Word_SearchExit(s); };
    edtDataFinal = Controle<TDateEdit>(this, pnlPeriodo, "edtDataFinal", 120, 2, 110, 22);
    edtDataFinal->OnExit = [this](TObject *s) { Word_SearchExit(s); };

    B_Pesquisa = Controle<TButton>(this, GroupBoxPesquisa, "B_Pesquisa", 570, 16, 110, 26, "&Pesquisar");
    B_Pesquisa->OnClick = [this](TObject *s) { B_PesquisaClick(s); };

    RadioMaiuscula = Controle<TRadioButton>(this, GroupBoxPesquisa, "RadioMaiuscula", 8, 52, 100, 20, "&Maiúsculas");
    // Upper case is the default, so typed text is converted to capitals before it is compared; the
    // third option leaves it as typed.
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = Controle<TRadioButton>(this, GroupBoxPesquisa, "RadioMinuscula", 112, 52, 100, 20, "Minúsc&ulas");
    RadioIdentico = Controle<TRadioButton>(this, GroupBoxPesquisa, "RadioIdentico", 216, 52, 100, 20, "I&dêntico");

    LabelFiltros = Rotulo(this, GroupBoxPesquisa, QStringLiteral("Opções de filtragem"), 330, 54, 130);
    ToggleSwitchFiltros = Controle<TToggleSwitch>(this, GroupBoxPesquisa, "ToggleSwitchFiltros", 462, 50, 80, 22);
    ToggleSwitchFiltros->OnClick = [this](TObject *s) { ToggleSwitchFiltrosClick(s); };
}

// Builds the mark buttons and the banded grid. The grid is display only except for the CHECK
// column, and its headers, double click and cell click lead to the sort, the change button and the
// list of inconsistencies.
void TF_Titulo_Receber_Novo::CriaGrade()
{
    pnlBottom = Painel(this, this, "pnlBottom", alBottom, 36);
    auto botao = [this](const char *nome, const char *texto, int left) {
        return Controle<TButton>(this, pnlBottom, nome, left, 5, 130, 26, texto);
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos", 8);
    b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos", 144);
    b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção", 280);
    b_SelecionarTodos->OnClick = [this](TObject *s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](TObject *s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](TObject *s) { b_InverterSelecaoClick(s); };

    grd_TituloReceber = new TcxGrid(this, this);
    grd_TituloReceber->SetName(QStringLiteral("grd_TituloReceber"));
    grd_TituloReceber->SetAlign(alClient);
    grd_TituloReceber->SetFontName(QStringLiteral("Tahoma"));
    view_TituloReceber = new TcxGridDBBandedTableView(this, grd_TituloReceber);
    view_TituloReceber->SetName(QStringLiteral("view_TituloReceber"));
    view_TituloReceber->SetDataSource(DS_Titulo_Receber);
    view_TituloReceber->SetMultiSelect(true);
    view_TituloReceber->SetFooter(true);

    // AddBand returns the band's index, and the column table below uses these values. The two
    // bands without a caption hold the general columns on either side of the boleto group.
    const int primeira = view_TituloReceber->AddBand(QString());
    const int boleto = view_TituloReceber->AddBand(QStringLiteral("Boleto"));
    const int terceira = view_TituloReceber->AddBand(QString());
    const int ordem = view_TituloReceber->AddBand(QStringLiteral("Ordem Venda"));
    struct Coluna {
        const char *Campo;
        const char *Titulo;
        int Largura;
        int Banda;
        bool Visivel;
    };
    // The campo names are fields of the list's statement and also end up in its ORDER BY when a
    // header is clicked, so a name the outer select does not return would break sorting as well as
    // display. DATA_BAIXA is there twice, once hidden and once shown as the settlement date.
    const Coluna colunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 50, primeira, true}, {"CHAVE", "Chave", 60, primeira, true},
        {"CODIGO_ESPECIE", "Esp.", 40, primeira, true}, {"NUMERO_TITULO", "Número", 80, primeira, true},
        {"CODIGO_CLIENTE", "Cliente", 60, primeira, true}, {"DESCRICAO_TITULO", "Favorecido", 200, primeira, true},
        {"CIDADE_CLIENTE", "Cidade", 110, primeira, true}, {"DATA_VENCIMENTO", "Vencimento", 80, primeira, true},
        {"CIFRA", "Moeda", 40, primeira, true}, {"VALOR", "Valor", 90, primeira, true},
        {"DATA_BAIXA", "DATA_BAIXA", 80, primeira, false}, {"TIPO_COBRANCA", "TIPO_COBRANCA", 40, primeira, false},
        {"QTDE_INCONSISTENCIAS", "QTDE_INCONSISTENCIAS", 40, primeira, false},
        {"QTDE_BOLETOS", "QTDE_BOLETOS", 40, primeira, false},
        {"CHECK", "Gerar", 40, boleto, true}, {"GERADO", "Gerado", 55, boleto, true},
        {"DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 120, boleto, true},
        {"VALOR_CANCELADO", "Valor Cancelado", 90, terceira, true},
        {"VALOR_RECEBIDO_GRID", "Valor Recebido", 90, terceira, true},
        {"VALOR_ATUALIZADO", "Valor Atualizado", 90, terceira, true}, {"DATA_EMISSAO", "Emissão", 80, terceira, true},
        {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 60, terceira, true}, {"CODIGO_EMPENHO", "Empenho", 70, terceira, true},
        {"DATA_BAIXA", "Liquidacao", 80, terceira, true}, {"SEQUENCIAL_BORDERO", "Borderô", 60, terceira, true},
        {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 90, ordem, true},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 140, ordem, true},
        {"NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente", 130, ordem, true},
    };
    for (const Coluna &c : colunas) {
        TColumn *col = view_TituloReceber->CreateColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titulo),
                                                        c.Largura);
        col->BandIndex = c.Banda;
        col->Visible = c.Visivel;
        // The whole grid is locked first and CHECK alone is opened again below. New columns are
        // therefore read-only unless they are freed in the same way.
        col->ReadOnly = true;
    }
    TColumn *marca = view_TituloReceber->GetColumnByFieldName(QStringLiteral("CHECK"));
    marca->CheckBox = true;
    marca->ReadOnly = false;
    // Needed after the column properties are set directly, so that the view takes up the bands,
    // visibility and check box. FormShow does the same after it changes a caption.
    view_TituloReceber->ColumnsChanged();
    cxGridBandTV = view_TituloReceber;

    view_TituloReceber->OnCustomDrawCell = [this](TObject *s, TCellDrawInfo &c) { view_TituloReceberCustomDrawCell(s, c); };
    view_TituloReceber->OnCellDblClick = [this](TObject *s) { B_Altera->Click(); (void)s; };
    view_TituloReceber->OnColumnHeaderClick = [this](TObject *, TColumn *c) {
        // The grid's own sort: a click sorts by that column alone, and a
        // second click on it turns the direction round.
        if (!c || c->FieldName.isEmpty() || c->CheckBox)
            return;
        QList<TColunaOrdenada> colunas;
        // Compared with the previous sort, not with the grid's state: the first click on VALOR
        // sorts ascending, the second descending and the third ascending again. After a click on
        // another column the count starts over with ascending.
        const bool mesma = m_colunasOrdenadas.size() == 1 && m_colunasOrdenadas.first().Campo == c->FieldName;
        colunas.append({c->FieldName, mesma && !m_colunasOrdenadas.first().Descendente});
        view_TituloReceberDataControllerSortingChanged(colunas);
    };
    grd_TituloReceber->Engine().OnCellClick = [this](TObject *s, TColumn *c) {
        // A click opens the reasons only where there are some to show; on other cells of the
        // column it does nothing.
        if (c && c->FieldName == QLatin1String("GERADO") && view_TituloReceberGeradoGetProperties())
            GeradoButtonClick(s);
    };
}

// Builds the approval report for one title, laid out entirely in the header band with no detail
// band. GeraRelatorio reuses this one object for the preview and for the PDF.
void TF_Titulo_Receber_Novo::CriaRelatorio()
{
    ppReport_Ocorrencia = new TppReport;
    ppReport_Ocorrencia->Name = QStringLiteral("ppReport_Ocorrencia");
    ppReport_Ocorrencia->Page.PaperSize = Letter;
    TReportPipeline *dados = ppReport_Ocorrencia->PipelineFor(Q_RelatorioTituloReceber);
    ppReport_Ocorrencia->SetDataPipeline(dados);
    // GeraRelatorio returns before printing when the query is empty; this setting covers the
    // report itself in the same way.
    ppReport_Ocorrencia->PrintIfEmpty = false;

    TppBand *cabecalho = ppReport_Ocorrencia->HeaderBand(330);
    auto *titulo = cabecalho->Create<TppLabel>(QStringLiteral("ppLabelTitulo"));
    titulo->Caption = QStringLiteral("Título a Receber Manual");
    titulo->Font.setPointSize(14);
    titulo->Font.setBold(true);
    titulo->SetBounds(180, 8, 400, 26);
    auto *logo = cabecalho->Create<TppImage>(QStringLiteral("ppImageLogo"));
    logo->SetBounds(0, 0, 150, 40);
    logo->Stretch = true;

    struct Campo {
        const char *Rotulo;
        const char *Campo;
        const char *Mascara;
    };
    // An empty mask leaves the value as the field gives it. In the amount masks the part after the
    // semicolon is the one for negative values. The field names must match the columns and aliases
    // of InstrucaoRelatorio.
    const Campo campos[] = {
        {"Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", ""}, {"Chave", "SEQUENCIAL_TITULO_RECEBER", ""},
        {"Número", "NUMERO_TITULO", ""}, {"Empresa", "RAZAO_SOCIAL_EMPRESA", ""}, {"Espécie", "ESPECIE", ""},
        {"Cliente", "CLIENTE", ""}, {"Emitente", "EMITENTE", ""}, {"Agente", "AGENTE", ""},
        {"Conta Contábil", "CONTA", ""}, {"Banco", "BANCO", ""}, {"Conta Corrente", "CONTA_CORRENTE", ""},
        {"Movimento", "DATA_EMISSAO", "dd/mm/yyyy"}, {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", "dd/mm/yyyy"},
        {"Vencimento", "DATA_VENCIMENTO", "dd/mm/yyyy"}, {"Moeda", "CIFRA", ""},
        {"Valor", "VALOR", "#,0.00;-#,0.00"}, {"Multa", "MULTA", "#,0.00;-#,0.00"},
        {"Mora Diária", "MORA_DIARIA", "#,0.00;-#,0.00"}, {"Desconto", "DESCONTO", "#,0.00;-#,0.00"},
        {"Abatimento", "ABATIMENTO", "#,0.00;-#,0.00"}, {"Valor Atualizado", "VALOR_ATUALIZADO", "#,0.00;-#,0.00"},
        {"Criação", "CRIACAO", ""},
    };
    // With 22 fields at 12 units each, the position goes from 48 to 312. The note starts there,
    // and the band height becomes 360, replacing the 330 passed at creation, so an added row needs
    // no other change.
    int top = 48;
    for (const Campo &c : campos) {
        auto *l = cabecalho->Create<TppLabel>();
        l->Caption = QString::fromUtf8(c.Rotulo);
        l->SetBounds(0, top, 130, 17);
        auto *t = cabecalho->Create<TppDBText>(QString::fromLatin1(c.Campo));
        t->DataSet = dados;
        t->DataField = QString::fromLatin1(c.Campo);
        t->Mask = QString::fromLatin1(c.Mascara);
        t->SetBounds(136, top, 420, 17);
        // The discount shares its line with its limit date. The value is narrowed to 110 and so
        // ends at 246, the percent label runs from 260 to 340 and the date starts at 344.
        // QByteArray compares the characters; comparing the two pointers would not.
        if (QByteArray(c.Campo) == "DESCONTO") {
            auto *ate = cabecalho->Create<TppLabel>();
            ate->Caption = QStringLiteral("%        Até");
            ate->SetBounds(260, top, 80, 17);
            t->SetBounds(136, top, 110, 17);
            auto *data = cabecalho->Create<TppDBText>(QStringLiteral("DATA_DESCONTO"));
            data->DataSet = dados;
            data->DataField = QStringLiteral("DATA_DESCONTO");
            data->Mask = QStringLiteral("dd/mm/yyyy");
            data->SetBounds(344, top, 100, 17);
        }
        top += 12;
    }
    auto *obsRotulo = cabecalho->Create<TppLabel>();
    obsRotulo->Caption = QStringLiteral("Observação");
    obsRotulo->SetBounds(0, top, 130, 17);
    auto *obs = cabecalho->Create<TppDBMemo>(QStringLiteral("OBSERVACAO"));
    obs->DataSet = dados;
    obs->DataField = QStringLiteral("OBSERVACAO");
    obs->SetBounds(136, top, 560, 40);
    // A note longer than the 40 units set above wraps and stretches downwards instead of being
    // cut.
    obs->AutoStretch = true;
    obs->WordWrap = true;
    cabecalho->Height = top + 48;

    TppBand *rodape = ppReport_Ocorrencia->FooterBand(30);
    auto *software = rodape->Create<TppLabel>();
    software->Caption = QStringLiteral("TAVOLERE Software");
    software->SetBounds(0, 8, 150, 17);
    auto *emissao = rodape->Create<TppSystemVariable>();
    emissao->Data = qrsDateTime;
    emissao->Text = QStringLiteral("Emissão: ");
    emissao->SetBounds(170, 8, 200, 17);
    // Replaces the text when the band is printed, so the stamp shows the time of printing and not
    // that of creating the form.
    emissao->OnPrint = [](TQRCustomLabel *, QString &v) {
        v = QStringLiteral("Emissão: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Now());
    };
    auto *pagina = rodape->Create<TppSystemVariable>();
    pagina->Data = qrsPageNumber;
    pagina->Text = QStringLiteral("Página: ");
    pagina->SetBounds(380, 8, 100, 17);
    auto *usuario = rodape->Create<TppLabel>(QStringLiteral("ppLabelUsuario"));
    usuario->SetBounds(490, 8, 220, 17);
    // The user is read at print time, as the layout is built once and kept for the life of the
    // form.
    usuario->OnPrint = [](TQRCustomLabel *, QString &v) { v = QStringLiteral("Usuário: ") + UsuarioBanco(); };

    // The logo is loaded once per list; a company without one prints without it.
    ppReport_Ocorrencia->BeforePrint = [logo, carregado = false](TCustomReport *, bool &) mutable {
        if (!carregado) {
            // Raised before the attempt, so a logo that cannot be loaded is not tried again at
            // each print. The lambda is mutable because the flag lives in its own capture.
            carregado = true;
            try {
                logo->Picture = LogotipoEmpresa();
            } catch (const Exception &) {
            }
        }
    };
}

// Sets the starting state and creates the helper windows before the first search, which comes
// later, from the show event.
void TF_Titulo_Receber_Novo::FormCreate(TObject *)
{
    cte = false;
    id_cte = 0;
    telaAdiantamentoFornecedor = 0;
    id_adiantamento_fornecedor = 0;
    vSeqPedido = 0;
    vSeqNotaSaida = 0;
    ConsultaParametrosCobranca = false;
    // The entry form has to exist before the list first opens, because AfterOpen calls it and the
    // new, change and delete buttons use it without a test.
    CreateForm<TF_Titulo_Receber_Novo_Detalhe>(this, F_Titulo_Receber_Novo_Detalhe);
    CreateForm<TF_Titulo_Receber_Inconsistencias>(this, F_Titulo_Receber_Inconsistencias);
    MainTable = Q_Titulo_Receber;
    // Keeps the template before the first open alters it: the sections, the operator places and
    // the sort marker are still in their original form here. B_PesquisaClick goes back to this
    // text, so anything that changes the template for good must do it before this line.
    sql_anterior = Q_Titulo_Receber->SQL().Text();
    // The companies have to be loaded before key 0 can select the row for all of them.
    Q_Empresa->Open();
    DBLookupComboBox1->SetKeyValue(0);
    LimpaClausulaIn(33);
}

// Runs after the first search of each show and adjusts only the display; the query is not touched
// here.
void TF_Titulo_Receber_Novo::FormShow(TObject *)
{
    ComboBox2->SetItemIndex(0);
    consulta = false;
    // The same column is titled by the chart of accounts setting: any value other than 0 gives
    // 'Conta Contábil', and 0 gives 'Empenho'.
    if (TColumn *c = view_TituloReceber->GetColumnByFieldName(QStringLiteral("CODIGO_EMPENHO")))
        c->Caption = plano_contas_unificado != 0 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    view_TituloReceber->ColumnsChanged();
    showMaximized();
}

void TF_Titulo_Receber_Novo::FormDestroy(TObject *)
{
    // Uses the number that FormCreate gave to LimpaClausulaIn, so the two calls have to be changed
    // together.
    RelacionaTitulosNota(vSeqNotaSaida, vSeqPedido, 33);
    if (F_Titulo_Receber_Novo_Detalhe) {
        TComponent::Free(F_Titulo_Receber_Novo_Detalhe);
        // Set to null after the release because AfterOpen tests this pointer before it calls the
        // entry form.
        F_Titulo_Receber_Novo_Detalhe = nullptr;
    }
}

// F9 starts the search from anywhere on the form that passes its keys here. The key is set to 0
// first so that it counts as handled and goes no further.
void TF_Titulo_Receber_Novo::FormKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F9) {
        Key = 0;
        B_PesquisaClick(this);
    }
}

// ---------------------------------------------------------------- search

void TF_Titulo_Receber_Novo::B_PesquisaClick(TObject *Sender)
{
    // With F9 the focus never leaves the search box and its exit handler has not run. Calling it
    // here makes sure that 'sim' or 'nao' is brought to the spelling of the GERADO column before
    // the value is bound.
    if (!Word_Search->Text().trimmed().isEmpty())
        Word_SearchExit(Sender);
    vSelecao = false;
    TCursorGuard ampulheta(crHourGlass);
    // Starts from the untouched template, because the last search has replaced the operator places
    // and perhaps the sort marker. Without this, a newly chosen operator would find no double
    // equals sign left to replace.
    Q_Titulo_Receber->SQL().SetText(sql_anterior);
    Q_Titulo_Receber->ParamByName("EMPRESA").SetAsInteger(DBLookupComboBox1->KeyValue().toInt());
    // 0 means that no single title is asked for, so BeforeOpen takes the path that reads the check
    // boxes and the search field.
    Q_Titulo_Receber->ParamByName("CHAVE").SetAsFloat(0);
    // The boxes travel as 'S' or 'N' parameters and not as direct reads, since the statement also
    // returns them in its P_ columns.
    auto sn = [](TCheckBox *c) { return c->Checked() ? QStringLiteral("S") : QStringLiteral("N"); };
    Q_Titulo_Receber->ParamByName("ABERTO").SetAsString(sn(CheckBox1));
    Q_Titulo_Receber->ParamByName("LIQUIDADO").SetAsString(sn(CheckBox2));
    Q_Titulo_Receber->ParamByName("VENCIDO").SetAsString(sn(CheckBox3));
    AjustaModoGrade();
    // Opening is the last step, as BeforeOpen reads the parameters set above to choose the
    // sections.
    Q_Titulo_Receber->Open();
}

// The mode is the reverse of the switch: filter options off means grid mode on. It is called
// before each search and on a click of the switch, so the field follows the control.
void TF_Titulo_Receber_Novo::AjustaModoGrade()
{
    m_gridMode = !ToggleSwitchFiltros->IsOn();
}

void TF_Titulo_Receber_Novo::ToggleSwitchFiltrosClick(TObject *)
{
    AjustaModoGrade();
}

// Puts the chosen comparison into one section of the statement. The section must still hold its
// double equals sign, so this works once per copy of the template; a later call on the same text
// finds nothing to replace and leaves the line unchanged.
void TF_Titulo_Receber_Novo::AplicaOperadorCriterio(const QString &Secao)
{
    // The operator comes from the fixed table, keyed by the item chosen:
    // nothing typed into the combo reaches the statement.
    const int i = ComboBox2->ItemIndex();
    const QStringList itens = ComboBox2->Items();
    // An index outside the list, such as -1 when nothing is selected, gives an empty operator and
    // stops the search below with a message, before any invalid SQL is sent.
    const QString operador = i >= 0 && i < itens.size() ? OperadorDoCriterio(itens.at(i)) : QString();
    if (operador.isEmpty())
        throw Exception(QStringLiteral("Operador de pesquisa inválido."));
    TSQLStrings &sql = Q_Titulo_Receber->SQL();
    QStringList linhas = sql.Lines();
    // Only lines with the section's name are changed, so the operator places of the sections that
    // are off stay as they are. With the operator >=, the line for VALOR goes from 'VALOR ==
    // :VALOR' to 'VALOR >= :VALOR'.
    for (QString &linha : linhas)
        if (linha.contains(Secao))
            linha.replace(QStringLiteral("=="), operador);
    sql.SetLines(linhas);
}

// Turns the state of the screen into the final statement just before the dataset opens. It runs on
// each open, also for a sort or a change of company, so it has to cope with a text that an earlier
// open has already altered.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforeOpen(TDataSet *)
{
    TQuery *Q = Q_Titulo_Receber;
    // Sections switched on by the previous open may still be on in this text; all are switched off
    // first so that old criteria do not add up with the new ones.
    HabilitaTrechoSQL(Q, TodasSecoes, false);
    // The time is cut off so that a title due today counts as not yet overdue in comparisons with
    // its due date.
    Q->ParamByName("HOJE").SetAsDateTime(DataHoraServidor().DateOnly());
    Q->ParamByName("USUARIO").SetAsString(UsuarioBanco().trimmed());
    // This limit and the company's below stand outside the choice that follows, so they also hold
    // when a single title is asked for by its key.
    if (RestringeTitulosUsuario())
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-U")}, true);
    if (Q->ParamByName("EMPRESA").AsInteger() != 0)
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-E")}, true);

    if (Q->ParamByName("CHAVE").AsFloat() != 0) {
        // A single title by key: the check boxes, the search text and the period are left out, so
        // the title is found whatever its state.
        HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-01")}, true);
        // The combo may hold the number operators at this point, where index 3 is the greater-than
        // sign. Loading the text operators first makes index 3 the equals sign.
        ComboBox2->SetItems(OperadoresTexto);
        ComboBox2->SetItemIndex(3);
        AplicaOperadorCriterio(QStringLiteral("CRITERIO-01"));
    } else {
        const bool a = Q->ParamByName("ABERTO").AsString() == QLatin1String("S");
        const bool l = Q->ParamByName("LIQUIDADO").AsString() == QLatin1String("S");
        const bool v = Q->ParamByName("VENCIDO").AsString() == QLatin1String("S");
        // Open alone means unsettled and due today or later; with overdue it is any unsettled
        // title; overdue alone is unsettled and due before today. Settled alone asks for a
        // settlement date after the year 1500, which a null date fails. Settled with open adds
        // titles due today or later, and settled with overdue takes everything due before today.
        QStringList secoes;
        if (a && !l && !v)
            secoes = {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B")};
        else if (a && l && !v)
            secoes = {QStringLiteral("CRITERIO-F")};
        else if (a && !l && v)
            secoes = {QStringLiteral("CRITERIO-A")};
        else if (!a && l && !v)
            secoes = {QStringLiteral("CRITERIO-D")};
        else if (!a && l && v)
            secoes = {QStringLiteral("CRITERIO-C")};
        else if (!a && !l && v)
            secoes = {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-C")};
        // With all three boxes checked, or none, no section is chosen and titles of any state are
        // listed.
        if (!secoes.isEmpty())
            HabilitaTrechoSQL(Q, secoes, true);

        const int i = ComboBox1->ItemIndex();
        // The period field is left out here because it has no parameter name and no typed text; it
        // has its own step further down.
        if (!Word_Search->Text().isEmpty() && i >= 0 && i < int(CamposPesquisa.size()) &&
            CamposPesquisa[size_t(i)].Conversao != cvPeriodo) {
            const TCampoPesquisa &campo = CamposPesquisa[size_t(i)];
            // Ties the combo to the statement: index 6, the outgoing invoice, gives CRITERIO-06.
            const QString secao = QStringLiteral("CRITERIO-%1").arg(i, 2, 10, QLatin1Char('0'));
            HabilitaTrechoSQL(Q, {secao}, true);
            AplicaOperadorCriterio(secao);
            QString valor = Word_Search->Text().trimmed();
            // The GERADO column holds 'Sim' or 'Não' exactly so; changing the case would make the
            // comparison miss both.
            if (campo.Conversao != cvGerado) {
                if (RadioMaiuscula->Checked())
                    valor = valor.toUpper();
                else if (RadioMinuscula->Checked())
                    valor = valor.toLower();
            }
            // The percent signs belong to the value, not to the statement: for ABC, 'Contendo'
            // binds %ABC%, 'Iniciado' binds ABC% and 'Finalizado' binds %ABC. The other operators
            // bind the text as it is. This comes after the change of case and before the
            // conversion, which is why the number and date fields offer none of the three.
            const QString item = ComboBox2->Text();
            if (item == QLatin1String("Contendo"))
                valor = QLatin1Char('%') + valor + QLatin1Char('%');
            else if (item == QLatin1String("Iniciado"))
                valor += QLatin1Char('%');
            else if (item == QLatin1String("Finalizado"))
                valor.prepend(QLatin1Char('%'));
            TParam &p = Q->ParamByName(QString::fromLatin1(campo.Parametro));
            switch (campo.Conversao) {
            case cvNumero:
                p.SetAsFloat(StrToFloat(valor));
                break;
            case cvNumeroOuZero: {
                // Text that is not a number searches for 0 here, whereas the plain number fields
                // above have no such fallback.
                double n = 0;
                p.SetAsFloat(TryStrToFloat(valor, n) ? n : 0);
                break;
            }
            case cvData:
                p.SetAsDateTime(StrToDate(valor));
                break;
            case cvValor:
                // Amounts are bound as currency and not as a float, so the typed decimals are
                // compared without binary rounding.
                p.SetAsCurrency(Currency::FromString(valor));
                break;
            // Plain text and the boleto answer both end here and are bound as strings.
            default:
                p.SetAsString(valor);
                break;
            }
        }
        // 21 is the index of the period field in CamposPesquisa. It is handled apart from the text
        // search because its two dates come from their own controls. BETWEEN includes both ends,
        // so equal dates search a single day.
        if (i == 21) {
            HabilitaTrechoSQL(Q, {QStringLiteral("CRITERIO-21")}, true);
            Q->ParamByName("DATA_INICIAL").SetAsDateTime(edtDataInicial->Date().DateOnly());
            Q->ParamByName("DATA_FINAL").SetAsDateTime(edtDataFinal->Date().DateOnly());
        }
    }

    QStringList linhas = Q->SQL().Lines();
    // A missing marker means that an earlier open has put an ORDER BY in its place. The text is
    // then cut at its first ORDER BY and the marker is added again, so a new sort replaces the old
    // one. The cut takes the first match, so no part of the template itself may contain an ORDER
    // BY, not even a subquery.
    if (!linhas.contains(MarcaOrdenacao)) {
        const QString texto = Q->SQL().Text();
        const int orderBy = texto.indexOf(QStringLiteral("ORDER BY"));
        QStringList novas = (orderBy >= 0 ? texto.left(orderBy) : texto).split(QLatin1Char('\n'));
        if (!novas.isEmpty() && novas.last().isEmpty())
            novas.removeLast();
        if (orderBy >= 0)
            novas << QString();
        novas << MarcaOrdenacao;
        linhas = novas;
    }
    // Without a sort the marker simply stays, and as a comment it has no effect. With the clause
    // 'VALOR ASC' the line becomes ' ORDER BY VALOR ASC'.
    if (!OrdenacaoCxGrid.isEmpty())
        for (QString &linha : linhas)
            if (linha == MarcaOrdenacao)
                linha = QStringLiteral(" ORDER BY ") + OrdenacaoCxGrid;
    // The text is set again only if something has changed, so an open with no change of sort
    // leaves the SQL alone.
    if (linhas != Q->SQL().Lines())
        Q->SQL().SetLines(linhas);
    // Criteria never searched yet are echoed as null.
    for (int i = 0; i < Q->ParamCount(); ++i)
        if (!Q->Params().Items(i).Bound())
            Q->Params().Items(i).Clear();
}

// Prepares the fields of the fresh result: display formats, the event that recognises a mark, and
// the entry form's own lists. Fields are looked up by name and skipped when absent, so removing a
// column from the statement does not stop the open.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterOpen(TDataSet *DataSet)
{
    // This general format comes first; the last of the three loops replaces it for the four
    // amounts it names, so the order of the loops decides what those columns show.
    const char *valores[] = {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA",
                             "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO", "VALOR_ABERTO",
                             "VALOR_RECEBIDO_GRID", "VALOR_TOTAL_CONVERTIDO", "VALOR_ATUALIZADO_DOLAR",
                             "VALOR_ABERTO_DOLAR"};
    for (const char *c : valores)
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.00");
    // Rates and the daily interest need four decimals; with two, a rate of 5.4321 would read 5.43.
    const char *taxas[] = {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};
    for (const char *c : taxas)
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.0000");
    // The grid shows the three amounts with the currency sign on negatives.
    for (const char *c : {"VALOR", "VALOR_CANCELADO", "VALOR_RECEBIDO_GRID", "VALOR_ATUALIZADO"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.00;-R$ ,0.00");
    if (TField *marca = DataSet->FindField(QStringLiteral("CHECK")))
        marca->OnChange = [this](TField *) {
            // Tells the coming post that it carries a mark. AfterPost tests m_marcaPendente, and
            // both flags go down again in AposMarca, or at the end of MarcaTodas when many rows
            // are marked.
            vSelecao = true;
            m_marcaPendente = true;
        };
    // The pointer is null once FormDestroy has released the entry form.
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->AbreComissaoCancelamentos();
}

// Fits the operator list and the input control to the type of the chosen field. The typed text is
// cleared, as a value for one field could not be converted for another, for instance a name after
// a change to a date.
void TF_Titulo_Receber_Novo::ComboBox1Change(TObject *)
{
    Word_Search->SetText(QString());
    Word_Search->SetVisible(true);
    pnlPeriodo->SetVisible(false);
    const int i = ComboBox1->ItemIndex();
    // With nothing selected the field counts as text, so the index is never used outside the
    // table.
    const TConversao c = i >= 0 && i < int(CamposPesquisa.size()) ? CamposPesquisa[size_t(i)].Conversao : cvTexto;
    if (c == cvPeriodo) {
        ComboBox2->SetItems(OperadoresPeriodo);
        // The period starts as today to today each time the field is chosen, so an earlier range
        // does not carry over.
        const TDateTime hoje = DataHoraServidor().DateOnly();
        edtDataInicial->SetDate(hoje);
        edtDataFinal->SetDate(hoje);
        Word_Search->SetVisible(false);
        pnlPeriodo->SetVisible(true);
    } else if (c == cvNumero || c == cvNumeroOuZero || c == cvData || c == cvValor) {
        ComboBox2->SetItems(OperadoresNumero);
    } else {
        ComboBox2->SetItems(OperadoresTexto);
    }
    // Selects the first operator of the new list: 'Contendo' for text, the equals sign for numbers
    // and dates, 'Entre' for the period.
    ComboBox2->SetItemIndex(0);
}

// Brings an answer for the field at index 20 to the spelling the statement produces, as the bound
// value is compared with exactly 'Sim' or 'Não'. SIM becomes Sim, and NAO or não becomes Não;
// other text is left as typed.
void TF_Titulo_Receber_Novo::Word_SearchExit(TObject *)
{
    if (ComboBox1->ItemIndex() != 20)
        return;
    const QString texto = Word_Search->Text();
    const QString t = texto.toLower();
    if (t == QLatin1String("sim"))
        Word_Search->SetText(QStringLiteral("Sim"));
    else if (t == QStringLiteral("não") || t == QLatin1String("nao"))
        Word_Search->SetText(QStringLiteral("Não"));
}

// Keeps at least one state box checked. Clearing the last one turns on another: settled when open
// was cleared, otherwise open. Clearing settled while it stands alone therefore switches to open.
// If checking the box calls this handler again, the first test ends that call.
void TF_Titulo_Receber_Novo::CliqueCheck(TObject *Sender)
{
    if (CheckBox1->Checked() || CheckBox2->Checked() || CheckBox3->Checked())
        return;
    if (Sender == CheckBox1)
        CheckBox2->SetChecked(true);
    else
        CheckBox1->SetChecked(true);
}

// Changes the company without going through a full search: the statement keeps its operators, and
// BeforeOpen sets the sections again, with code 0 lifting the company limit.
void TF_Titulo_Receber_Novo::DBLookupComboBox1Click(TObject *)
{
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->ParamByName("EMPRESA").SetAsInteger(DBLookupComboBox1->KeyValue().toInt());
    Q_Titulo_Receber->Open();
}

// Turns the wanted sort into a clause and reopens the list, because the rows are sorted by the
// database and not in the grid. The mark column is refused; its values live only in the dataset.
void TF_Titulo_Receber_Novo::view_TituloReceberDataControllerSortingChanged(const QList<TColunaOrdenada> &Colunas)
{
    // Only columns of the grid itself may sort, so the clause is made of
    // the list's own field names and the two fixed directions.
    QList<TColunaOrdenada> validas;
    for (const TColunaOrdenada &c : Colunas) {
        TColumn *col = view_TituloReceber->GetColumnByFieldName(c.Campo);
        if (col && !col->CheckBox)
            validas.append({col->FieldName, c.Descendente});
    }
    m_colunasOrdenadas = validas;
    if (!validas.isEmpty()) {
        // Two columns, VALOR descending and CHAVE ascending, give 'VALOR DESC ,CHAVE ASC'.
        // BeforeOpen puts the words ORDER BY in front.
        QStringList partes;
        for (const TColunaOrdenada &c : validas)
            partes << c.Campo + (c.Descendente ? QStringLiteral(" DESC ") : QStringLiteral(" ASC"));
        OrdenacaoCxGrid = partes.join(QLatin1Char(','));
    }
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->Open();
}

// Colours one cell by the state of its title. The dates are read from the dataset's current record
// and not from the cell, so the dataset has to stand on the row being drawn.
void TF_Titulo_Receber_Novo::view_TituloReceberCustomDrawCell(TObject *, TCellDrawInfo &Cell)
{
    TDataSet *d = Q_Titulo_Receber;
    TField *baixa = d->FindField(QStringLiteral("DATA_BAIXA"));
    TField *vencimento = d->FindField(QStringLiteral("DATA_VENCIMENTO"));
    if (!baixa || !vencimento)
        return;
    if (Cell.Row % 2 == 0)
        Cell.Color = 0xEDF0F1;   // odd rows (the first is row 0): blue ED, green F0, red F1
    else
        Cell.Color = clWhite;
    // Settled titles are black whatever their due date, overdue ones red and the rest blue. A
    // title due today is still blue, as the test asks for a date later than the due date, and so
    // is one with no due date.
    if (!baixa->IsNull())
        Cell.FontColor = clBlack;
    else if (!vencimento->IsNull() && Date() > vencimento->AsDateTime())
        Cell.FontColor = clRed;
    else
        Cell.FontColor = clBlue;
    // Comes last so that the selection overrides both the stripe and the state colour.
    if (Cell.Selected) {
        Cell.Color = clNavy;
        Cell.FontColor = clWhite;
    }
}

// Tells whether the current title has reasons to show. A 'Não' without inconsistencies is a title
// for which no boleto exists yet, so there is nothing to open; 'Não' with 2 recorded reasons gives
// true.
bool TF_Titulo_Receber_Novo::view_TituloReceberGeradoGetProperties()
{
    TDataSet *d = Q_Titulo_Receber;
    if (!d->Active() || d->IsEmpty())
        return false;
    return d->FieldByName("GERADO")->AsString() == QStringLiteral("Não") &&
           d->FieldByName("QTDE_INCONSISTENCIAS")->AsInteger() > 0;
}

// Opens a new window for each click. It takes no argument: on show it finds the title through the
// global F_Titulo_Receber_Novo and its current row, so the row must not move before ShowModal.
void TF_Titulo_Receber_Novo::GeradoButtonClick(TObject *)
{
    TF_Titulo_Receber_Inconsistencias *janela = nullptr;
    CreateForm<TF_Titulo_Receber_Inconsistencias>(this, janela);
    // Frees the window when the method is left, also if ShowModal throws.
    struct Libera {
        TF_Titulo_Receber_Inconsistencias *j;
        ~Libera() { TComponent::Free(j); }
    } libera{janela};
    janela->ShowModal();
}

// ---------------------------------------------------------------- marks

void TF_Titulo_Receber_Novo::AposMarca()
{
    // A mark posted while nothing of the title was waiting to be saved is
    // taken as it stands: no update of the title is left pending for it.
    // Once posted, the entry rules apply again to whatever comes next.
    if (!m_marcaPendente)
        return;
    m_marcaPendente = false;
    // CommitUpdates empties the whole cache, not just the mark. If title changes were waiting
    // before the edit, it is skipped and the mark stays in the cache along with them.
    if (!m_pendenteAntesDaMarca)
        Q_Titulo_Receber->CommitUpdates();
    vSelecao = false;
}

// Switches the mark of one row through the grid's engine, the same way as for a mark made in the
// grid. The flag goes up before the call because the edit takes place inside it.
void TF_Titulo_Receber_Novo::MarcaLinha(int Linha)
{
    TColumn *marca = view_TituloReceber->GetColumnByFieldName(QStringLiteral("CHECK"));
    vSelecao = true;
    view_TituloReceber->Engine().ToggleCheck(Linha, marca->Index());
}

// Applies a rule to the mark of each row in the open list; Regra gets the present value and
// returns the new one. The cursor ends on the first row, not where it was before.
void TF_Titulo_Receber_Novo::MarcaTodas(const std::function<int(int)> &Regra)
{
    TDataSet *d = Q_Titulo_Receber;
    if (!d->Active())
        return;
    vSelecao = true;
    // Read once before the loop. BeforeEdit overwrites m_pendenteAntesDaMarca at each row, and
    // from the second mark on it would count the marks already posted as waiting changes.
    const bool pendente = d->UpdatesPending();
    // One pass over the rows; the marks are taken at the end, not per row.
    auto aposPost = d->AfterPost;
    d->AfterPost = nullptr;
    // Puts the handler back even if a post throws; otherwise later saves would run without their
    // after-post step.
    struct Devolve {
        TDataSet *d;
        TDataSetNotifyEvent e;
        ~Devolve() { d->AfterPost = e; }
    } devolve{d, aposPost};
    d->DisableControls();
    // Declared after the guard above, so it ends first: the controls are switched on again before
    // the handler returns.
    struct Reabilita {
        TDataSet *d;
        ~Reabilita() { d->EnableControls(); }
    } reabilita{d};
    const int linhas = d->RecordCount();
    // SetRecNo counts from 1, so the last row is equal to the count.
    for (int r = 1; r <= linhas; ++r) {
        d->SetRecNo(r);
        TField *f = d->FieldByName("CHECK");
        const int atual = f->AsInteger();
        const int nova = Regra(atual);
        // Rows that already have the wanted value are not edited. A null reads as 0, so the second
        // test is what makes unmarking write a real 0 in it.
        if (nova != atual || f->IsNull()) {
            d->Edit();
            f->SetAsInteger(nova);
            d->Post();
        }
    }
    // If title changes were already waiting, the marks stay in the cache with them, because
    // dropping one would drop both.
    if (!pendente)
        d->CommitUpdates();
    // Each post above raised this flag through the field's change event, and with the handler
    // detached nothing lowered it. Left up, it would make the next real save pass for a mark.
    m_marcaPendente = false;
    vSelecao = false;
    d->First();
}

void TF_Titulo_Receber_Novo::b_SelecionarTodosClick(TObject *)
{
    MarcaTodas([](int) { return 1; });
}

void TF_Titulo_Receber_Novo::b_DesmarcarTodosClick(TObject *)
{
    MarcaTodas([](int) { return 0; });
}

void TF_Titulo_Receber_Novo::b_InverterSelecaoClick(TObject *)
{
    // Any value other than 0 counts as marked, so the result is strictly 0 or 1, the value the
    // counting methods look for.
    MarcaTodas([](int m) { return m != 0 ? 0 : 1; });
}

// Counts the marked rows without changing the selection. The row scope counts from 0, unlike
// SetRecNo in MarcaTodas, and a closed list gives 0. The mark is compared as text, so a null does
// not count.
int TF_Titulo_Receber_Novo::QuantidadeSelecionados()
{
    TDataSet *d = Q_Titulo_Receber;
    if (!d->Active())
        return 0;
    int n = 0;
    for (int r = 0; r < d->RecordCount(); ++r) {
        TDataSet::TRowScope linha(d, r);
        if (d->FieldByName("CHECK")->AsString() == QLatin1String("1"))
            ++n;
    }
    return n;
}

// Counts the marked titles that have no boleto at all, going by QTDE_BOLETOS and not by GERADO. A
// title with one boleto and an inconsistency shows 'Não' but is not counted here.
int TF_Titulo_Receber_Novo::QuantidadeSelecionadosSemBoleto()
{
    TDataSet *d = Q_Titulo_Receber;
    if (!d->Active())
        return 0;
    int n = 0;
    for (int r = 0; r < d->RecordCount(); ++r) {
        TDataSet::TRowScope linha(d, r);
        if (d->FieldByName("CHECK")->AsString() == QLatin1String("1") &&
            d->FieldByName("QTDE_BOLETOS")->AsString() == QLatin1String("0"))
            ++n;
    }
    return n;
}

// ---------------------------------------------------------------- buttons

void TF_Titulo_Receber_Novo::B_NovoClick(TObject *)
{
    // The instalment button is available for a new title only; B_AlteraClick switches it off. Both
    // set it each time because they share one entry form.
    F_Titulo_Receber_Novo_Detalhe->b_parcela->SetEnabled(true);
    F_Titulo_Receber_Novo_Detalhe->NovoRegistro(Q_Titulo_Receber);
}

// The base step runs first, then the entry form takes over the list's own query and so works on
// its current row.
void TF_Titulo_Receber_Novo::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_Titulo_Receber_Novo_Detalhe->b_parcela->SetEnabled(false);
    F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(Q_Titulo_Receber);
}

// The removal itself is left to the entry form, which gets the list's query standing on the row to
// delete, after the base step has run.
void TF_Titulo_Receber_Novo::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Titulo_Receber_Novo_Detalhe->ExcluiRegistro(Q_Titulo_Receber);
}

// ---------------------------------------------------------------- services

int TF_Titulo_Receber_Novo::DiasEmissaoTituloAvulso()
{
    TQuery q(QStringLiteral("Q_DiasEmissao"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("/*PRG #4049*/ SELECT VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = :NOME"));
    q.ParamByName("NOME").SetAsString(QStringLiteral("p$dias_emissao_titulo_avulso"));
    q.Open();
    // A missing parameter and a null one both give 0, which habilitarDataEmissao takes as not
    // allowed.
    if (q.IsEmpty() || q.FieldByName("VALOR_N")->IsNull())
        return 0;
    // The value is read as a 16-bit number, so the parameter has to lie between -32768 and 32767.
    return int(qint16(q.FieldByName("VALOR_N")->AsLargeInt()));
}

// Tells whether the user sees only the titles they created. The answer is yes unless the employee
// row says otherwise: a user without a row, a null and a 0 are all restricted. BeforeOpen asks on
// each open, so a changed permission takes effect at the next search.
bool TF_Titulo_Receber_Novo::RestringeTitulosUsuario()
{
    TQuery q(QStringLiteral("Q_Restringe"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "/*PRG #4049*/ SELECT VISUALIZAR_TITULO_RECEBER FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"));
    q.ParamByName("USUARIO").SetAsString(UsuarioBanco().trimmed());
    q.Open();
    return q.IsEmpty() || q.FieldByName("VISUALIZAR_TITULO_RECEBER")->AsInteger() == 0;
}

// The issue date may be edited only on a new title whose origin starts with D and while the
// parameter is above 0. The parameter comes last in the test, so its query does not run for titles
// that fail the first two.
bool TF_Titulo_Receber_Novo::habilitarDataEmissao(TDataSet *dataSet)
{
    return dataSet->State() == dsInsert && dataSet->FieldByName("ORIGEM")->AsString().startsWith(QLatin1Char('D')) &&
           DiasEmissaoTituloAvulso() > 0;
}

// Adds one message to a title and leaves the earlier ones in place. The key comes from a sequence,
// and the inconsistency window sorts by it. Any row stored here makes GERADO 'Não', even for a
// title that has a boleto.
void TF_Titulo_Receber_Novo::InsereInconsistencia(double sequencial_titulo_receber, const QString &msg)
{
    TQuery q(QStringLiteral("Q_Inconsistencia"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "/*PRG #4049*/ INSERT INTO KORVA_FIN.TITULO_RECEB_INCONSISTENCIA\n"
        "  (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)\n"
        "VALUES (KORVA_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :MENSAGEM)"));
    q.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(sequencial_titulo_receber);
    q.ParamByName("MENSAGEM").SetAsString(msg);
    q.ExecSQL();
}

// Issues the approval report of one title. GeraArquivo 1 stores a PDF with the title, and other
// values open the preview. Data is the day on which a foreign currency title is valued.
void TF_Titulo_Receber_Novo::GeraRelatorio(double Chave, TDateTime Data, int GeraArquivo)
{
    TQuery *Q = Q_RelatorioTituloReceber;
    // The query may still be open from an earlier call; closing it makes the new key take effect.
    Q->Close();
    Q->ParamByName("CHAVE").SetAsFloat(Chave);
    Q->ParamByName("HOJE").SetAsDateTime(Data);
    Q->Open();
    if (Q->IsEmpty()) {
        Q->Close();
        // Only mode 0 tells the user that there is nothing to print; the others return silently,
        // so a caller working through several titles is not stopped by a message.
        if (GeraArquivo == 0)
            MessageDlg(QStringLiteral("Não Existe dados para ser impresso."), mtInformation, mbOK);
        return;
    }
    if (GeraArquivo != 1) {
        TF_Preview *preview = nullptr;
        CreateForm<TF_Preview>(Application, preview);
        struct Libera {
            TF_Preview *p;
            TQuery *q;
            // The preview goes first, as it shows a report fed by this query, and the query is
            // closed after it. Both happen also when the preview throws.
            ~Libera()
            {
                TComponent::Free(p);
                q->Close();
            }
        } libera{preview, Q};
        ppReport_Ocorrencia->Prepare();
        preview->Execute(ppReport_Ocorrencia);
        return;
    }

    // The file is written in the user's own folder and removed whatever
    // happens after it was made.
    const QString nome = Q->FieldByName("ARQUIVO")->AsString() + QStringLiteral(".PDF");
    const QString caminho = PastaTemporariaUsuario() + nome;
    // Created before printing, so a failure in any later step also removes the file.
    struct Remove {
        QString c;
        ~Remove() { QFile::remove(c); }
    } remove{caminho};
    ppReport_Ocorrencia->DeviceType = dtPDF;
    ppReport_Ocorrencia->TextFileName = caminho;
    ppReport_Ocorrencia->ShowPrintDialog = false;
    ppReport_Ocorrencia->Print();
    // The same report object serves the preview, so it is set back to the screen once the file is
    // written.
    ppReport_Ocorrencia->DeviceType = dtScreen;

    // Declared after the remover, so it is destroyed before it; an open file could not be deleted
    // on Windows.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Não foi possível ler o relatório gerado: %1").arg(caminho));
    const QByteArray bytes = arquivo.readAll();
    arquivo.close();

    // Its own transaction when none is open; inside a caller's it joins it
    // and commits nothing of the caller's.
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    TUnitOfWork unidade(db);
    // The statement uses the three parameters in both its update and its insert, and each is set
    // once, by name.
    TQuery grava(QStringLiteral("Q_GravaAnexo"), QStringLiteral("Data_Base"));
    grava.SQL().SetText(InstrucaoAnexo);
    grava.ParamByName("NOME").SetAsString(nome);
    grava.ParamByName("ARQUIVO").SetAsBlob(bytes);
    grava.ParamByName("CHAVE").SetAsFloat(Chave);
    grava.ExecSQL();
    // Reached only after the statement has run without an error, so an exception on the way
    // commits nothing here.
    unidade.Commit();
}
