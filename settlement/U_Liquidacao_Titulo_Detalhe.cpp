/*
 * Runs the settlement detail form, which balances the titles being settled against the settlement
 * types that pay for them. Opening it generates a draft transaction from the opener's selection,
 * takes up an existing one, or shows a settled one read-only. The form then works on that
 * transaction's header, title and type rows, all tied together by v_id_transacao_liquidacao.
 * Totals are reread from the database after changes, and OK is enabled only while both agree. A
 * non-zero id at closing means a draft still to be discarded, so code that finishes with the
 * transaction sets it to zero.
 */
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/TitulosTransacao.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Controles.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/LinhaAutenticacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Adiantamento.h"
#include "settlement/U_Liquidacao_Titulo_Modifica.h"

QPointer<TF_Liquidacao_Titulo_Detalhe> F_Liquidacao_Titulo_Detalhe;
// Currency code of the header as loaded; validarTitulos sets it each time it opens the
// transaction.
int MoedaAnterior = 0;

namespace {

const QString kBase = QStringLiteral("Data_Base");
const QString kValor = QStringLiteral("##,###,##0.00");
// Line of business with its own rules here: the header panel is not editable for it, and
// authentication also depends on the opener's printer model.
const QString kEsco = QStringLiteral("ESCO");

using liquidacao::Consulta;

std::unique_ptr<TDataSource> Fonte(const char *Nome, TDataSet *DataSet)
{
    auto d = std::make_unique<TDataSource>(QString::fromLatin1(Nome));
    d->SetDataSet(DataSet);
    return d;
}

template <class T> T *Controle(TForm *Form, TWinControl *Pai, const char *Nome, int Left, int Top, int Width,
                               int Height)
{
    // The form is passed as owner and Pai as parent, so a control can sit inside a panel or group
    // box while belonging to the form.
    auto *c = new T(Form, Pai);
    c->SetName(QString::fromLatin1(Nome));
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

// Creates a data-aware control of the fixed height 21 and binds it to one field of the source.
template <class T> T *Ligado(TForm *Form, TWinControl *Pai, const char *Nome, TDataSource *Fonte, const char *Campo,
                             int Left, int Top, int Width)
{
    auto *c = Controle<T>(Form, Pai, Nome, Left, Top, Width, 21);
    c->SetDataSource(Fonte);
    c->SetDataField(QString::fromLatin1(Campo));
    return c;
}

TLabel *Rotulo(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
               int Width = 90)
{
    return liquidacao::Rotulo(Form, Pai, Nome, Caption, Left, Top, Width);
}

TButton *Botao(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Top)
{
    // The title buttons share one column at 620 with size 90 by 25, so callers choose nothing but
    // the height at which each sits.
    return liquidacao::Botao(Form, Pai, Nome, Caption, 620, Top, 90, 25);
}

// The hidden panel of one kind of document (cheques, new titles) with its
// read-only grid: the document, its due date and value.
void PainelDocumentos(TForm *Form, const char *Nome, const QString &Caption, const char *NomeGrade, TDataSource *Fonte,
                      const char *Documento, const QString &Titulo, TPanel *&Painel, TDBGrid *&Grade)
{
    // Both document panels are given the same rectangle, so at most one should be visible at a
    // time. Each starts hidden, and Painel and Grade hand the new controls back to the form's
    // members.
    Painel = Controle<TPanel>(Form, Form, Nome, 384, 344, 376, 240);
    Painel->SetCaption(Caption);
    Grade = Controle<TDBGrid>(Form, Painel, NomeGrade, 4, 20, 368, 210);
    Grade->SetReadOnly(true);
    Grade->SetDataSource(Fonte);
    Grade->AddColumn(QString::fromLatin1(Documento), Titulo, 85);
    Grade->AddColumn(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 80);
    Grade->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    Grade->ColumnsChanged();
    Painel->SetVisible(false);
}

// The editable or read-only look of a panel of data-aware edits.
void AparenciaPainel(TWinControl *Painel, bool Editavel)
{
    ModoEdicaoControles(Painel, Editavel);
    // The search covers nested widgets at every depth, so edits inside inner containers are
    // switched too. Plain edits and date edits are separate types and need a cast each; other
    // widgets are passed over.
    for (QWidget *c : Painel->Widget()->findChildren<QWidget *>()) {
        if (auto *e = dynamic_cast<TDBEdit *>(c))
            e->SetReadOnly(!Editavel);
        else if (auto *d = dynamic_cast<TDBDateEdit *>(c))
            d->SetReadOnly(!Editavel);
    }
}

// The receiving settlement types a transaction may use, the value each has
// in it. Both branches share the conditions: receiving, no commission
// reversal, the kinds the settlement's currency allows (on an alias of its
// own, as the filter is written), granted to the user or the company's
// compensation type, and not forbidden for the collection species of any
// title of the settlement shown (list 5).
const char *kCondicoesTipoBaixa =
    "   AND TB.RECEBER = 1\n"
    "   AND NVL(TB.GERAR_ESTORNO_COMISSAO, 0) < 2\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_FIN.TIPO_BAIXA t\n"
    "                WHERE t.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA /*FILTRO*/)\n"
    "   AND (KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(TB.CODIGO_TIPO_BAIXA) = 1\n"
    "        OR TB.CODIGO_TIPO_BAIXA IN (SELECT P.TIPO_BAIXA_COMPEN_DEV_RECEBER\n"
    "                                      FROM KORVA_VEN.PARAMETROS P\n"
    "                                      JOIN KORVA_FIN.TIPO_BAIXA C\n"
    "                                        ON C.CODIGO_TIPO_BAIXA = P.TIPO_BAIXA_COMPEN_DEV_RECEBER\n"
    "                                       AND C.RECEBER = 1 AND C.TIPO = 'CD'\n"
    "                                     WHERE P.CODIGO_EMPRESA = :codigo_empresa))\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA E\n"
    "                     JOIN KORVA_FIN.TITULO_RECEBER T ON T.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA\n"
    "                     JOIN KORVA.CLAUSULA_IN CI ON CI.CHAVE = 5 AND CI.NUMERO = T.SEQUENCIAL_TITULO_RECEBER\n"
    "                    WHERE E.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA)\n";

// The left join keeps types the transaction has not used, which show with value 0 and can be
// filled in. The transaction test belongs in the ON clause: in the WHERE it would drop those
// unused types from the list.
const char *kSelecaoTipoBaixa =
    "SELECT /*PRG #6025*/ TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, TB.TIPO, NVL(TTB.VALOR, 0) VALOR,\n"
    "       TTB.ID_TRANSACAO_TIPO_BAIXA, NVL(TTB.VALOR_TROCO_CHEQUE, 0) VALOR_TROCO_CHEQUE,\n"
    "       TB.RECEBIMENTO_GRAOS, TTB.ID_ARMAZEM, TB.EXIBIR_ALERTA_ADIANTAMENTO,\n"
    "       TTB.NUMERO_COMPROVANTE_RETENCAO, TTB.DATA_PAGAMENTO, TTB.NUMERO_FATURA\n"
    "  FROM KORVA_FIN.TIPO_BAIXA TB\n"
    "  LEFT JOIN KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA\n"
    "   AND TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n";

QString SqlTipoBaixa()
{
    const QString selecao = QString::fromLatin1(kSelecaoTipoBaixa);
    const QString condicoes = QString::fromLatin1(kCondicoesTipoBaixa);
    return selecao + QStringLiteral(" WHERE :consultando = 0\n") + condicoes + QStringLiteral("UNION ALL\n") +
           selecao + QStringLiteral(" WHERE :consultando = 1\n   AND NVL(TTB.VALOR, 0) > 0\n") + condicoes +
           QStringLiteral(" ORDER BY 1");
}

} // namespace

// Builds one select column: a package function's amount for the title, converted to the
// settlement's currency. Without a first foreign currency configured the factor is 1. Otherwise
// the source currency is the title's own if it is one of the two foreign ones, and the national
// currency if not. The text ends with a comma and relies on the aliases TR, TL and CFG, so it fits
// only in the middle of a select list of a query that defines them.
QString ValorConvertido(const char *Funcao, const char *Nome)
{
    return QStringLiteral(
               "       KORVA_FIN.PKG_TITULO_RECEBER.%1(TR.SEQUENCIAL_TITULO_RECEBER) *\n"
               "       CASE WHEN CFG.MOEDA_ESTRANGEIRA1 IS NULL THEN 1\n"
               "            ELSE KORVA_FIN.CONVERSAO_MOEDAS(CASE WHEN TR.CODIGO_INDICE IN (CFG.MOEDA_ESTRANGEIRA1,\n"
               "                                                                          CFG.MOEDA_ESTRANGEIRA2)\n"
               "                                                 THEN TR.CODIGO_INDICE\n"
               "                                                 ELSE CFG.MOEDA_NACIONAL END,\n"
               "                                            TL.CODIGO_INDICE, SYSDATE(), 'R') END %2,\n")
        .arg(QString::fromLatin1(Funcao), QString::fromLatin1(Nome));
}

namespace {

// Reads the titles of one transaction with their surcharges, discounts, accounts, currency and
// converted amounts. The left joins keep a title whose species, client or accounts are not filled
// in. CFG is reduced by MAX to a single row and joined on 1 = 1, so it neither drops nor repeats
// titles. CIFRAS_SELECIONADAS counts distinct currency symbols over the transaction: two titles in
// one currency and one in another give 2 on all three rows.
QString SqlTitulos()
{
    return QStringLiteral(
               "SELECT /*PRG #6025*/ X.*\n"
               "  FROM (SELECT TTR.ID_TRANSACAO_TITULO_RECEBER, TTR.ID_TRANSACAO_LIQUIDACAO,\n"
               "               TTR.SEQUENCIAL_TITULO_RECEBER, TTR.VALOR_TITULO, TTR.VALOR_BRUTO, TTR.VALOR_LIQUIDO,\n"
               "               TTR.ACRESCIMO1, TTR.ACRESCIMO2, TTR.DESCONTO1, TTR.DESCONTO2,\n"
               "               TTR.CONTA_ACRESCIMO1, TTR.CONTA_ACRESCIMO2, TTR.CONTA_DESCONTO1, TTR.CONTA_DESCONTO2,\n"
               "               TTR.ACRESCIMO1_DADO, TTR.ACRESCIMO2_DADO, TTR.DESCONTO1_DADO,\n"
               "               TTR.DESCONTO2_DADO,\n"
               "               TR.NUMERO_TITULO, TR.DATA_VENCIMENTO, TR.VALOR, TR.CODIGO_EMPRESA, TR.CODIGO_INDICE,\n"
               "               TR.CODIGO_CLIENTE, TR.CODIGO_EMPENHO, TR.CODIGO_REPRESENTANTE, TR.ID_ESPECIE_COBRANCA,\n"
               "               ET.CODIGO_ESPECIE,\n"
               "               CA1.CONTA CONTA_CA1, CA1.DESCRICAO DESCRICAO_CONTA_CA1,\n"
               "               CA2.CONTA CONTA_CA2, CA2.DESCRICAO DESCRICAO_CONTA_CA2,\n"
               "               CD1.CONTA CONTA_CD1, CD1.DESCRICAO DESCRICAO_CONTA_CD1,\n"
               "               CD2.CONTA CONTA_CD2, CD2.DESCRICAO DESCRICAO_CONTA_CD2,\n"
               "               NVL(TTR.ACRESCIMO1, 0) + NVL(TTR.ACRESCIMO2, 0) ACRESCIMOS,\n"
               "               NVL(TTR.DESCONTO1, 0) + NVL(TTR.DESCONTO2, 0) DESCONTOS,\n"
               "%1%2%3"
               "               I.MASCARA, I.CIFRA,\n"
               "               (SELECT COUNT(DISTINCT I2.CIFRA)\n"
               "                  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER T2\n"
               "                  JOIN KORVA_FIN.TITULO_RECEBER R2 ON R2.SEQUENCIAL_TITULO_RECEBER = T2.SEQUENCIAL_TITULO_RECEBER\n"
               "                  JOIN KORVA_FIN.INDICE I2 ON I2.CODIGO_INDICE = R2.CODIGO_INDICE\n"
               "                 WHERE T2.ID_TRANSACAO_LIQUIDACAO = TTR.ID_TRANSACAO_LIQUIDACAO) CIFRAS_SELECIONADAS,\n"
               "               NVL(PF.UTILIZA_COMPENSACAO_FINANCEIRA, 0) UTILIZA_COMPENSACAO_FINANCEIRA,\n"
               "               SUBSTR(CASE WHEN TR.CODIGO_CLIENTE IS NOT NULL THEN CL.RAZAO_SOCIAL\n"
               "                           ELSE EMP.DESCRICAO END, 1, 40) DESCRICAO_TITULO,\n"
               "               PV.TIPO_BAIXA_COMPEN_DEV_RECEBER\n"
               "          FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
               "          JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_LIQUIDACAO = TTR.ID_TRANSACAO_LIQUIDACAO\n"
               "          JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
               "          LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TR.SEQUENCIAL_ESPECIE_TITULO\n"
               "          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = TTR.CONTA_ACRESCIMO1\n"
               "          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = TTR.CONTA_ACRESCIMO2\n"
               "          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = TTR.CONTA_DESCONTO1\n"
               "          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = TTR.CONTA_DESCONTO2\n"
               "          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = TR.CODIGO_INDICE\n"
               "          LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
               "          LEFT JOIN KORVA_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = TR.CODIGO_EMPENHO\n"
               "          LEFT JOIN KORVA_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
               "          LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
               "          LEFT JOIN (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL, MAX(MOEDA_ESTRANGEIRA1) MOEDA_ESTRANGEIRA1,\n"
               "                            MAX(MOEDA_ESTRANGEIRA2) MOEDA_ESTRANGEIRA2\n"
               "                       FROM KORVA.CONFIG_KORVA) CFG ON 1 = 1\n"
               "         WHERE TTR.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao) X\n"
               " ORDER BY X.ID_TRANSACAO_TITULO_RECEBER")
        .arg(ValorConvertido("VALOR_ABERTO", "VALOR_ABERTO"), ValorConvertido("VALOR_ATUALIZADO", "VALOR_ATUALIZADO"),
             ValorConvertido("VALOR_RECEBIDO_NOMINAL", "VALOR_LIQUIDADO"));
}

// The documents of the current type row, of one kind of panel.
QString SqlRecebimentos()
{
    return QStringLiteral(
        "SELECT /*PRG #6025*/ R.*\n"
        "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO R\n"
        " WHERE R.ID_TRANSACAO_TIPO_BAIXA = :id_transacao_tipo_baixa\n"
        " ORDER BY R.ID_TRANSACAO_RECEBIMENTO");
}

// The first name must be the table's key, because Atualizacao takes it for the WHERE clause.
// Columns that the query joins in from other tables are left out, as these statements write to one
// table.
const char *kCamposCabecalho[] = {"ID_TRANSACAO_LIQUIDACAO", "USUARIO", "DATA", "SEQUENCIAL_CONTA_CORRENTE",
                                  "DATA_BAIXA", "CODIGO_INDICE", "TC_VALOR"};
const char *kCamposTitulo[] = {"ID_TRANSACAO_TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", "VALOR_BRUTO",
                               "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2",
                               "CONTA_ACRESCIMO1", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2",
                               "ID_TRANSACAO_LIQUIDACAO"};

// Insert, update and delete of one table by its key, over the columns given.
template <size_t N> std::unique_ptr<TUpdateSQL> Atualizacao(const char *Nome, const char *Tabela,
                                                            const char *(&Campos)[N])
{
    // Three lists are built in step from the column names, so names and parameters keep the same
    // order. For a first column ID and a second VALOR, the insert lists ID, VALOR with :ID,
    // :VALOR, and the update sets ID = :ID, VALOR = :VALOR where ID = :OLD_ID. The OLD_ prefix
    // stands for the value before the edit, so the row is still found if its key was changed.
    QStringList colunas, valores, atribuicoes;
    for (const char *c : Campos) {
        const QString campo = QString::fromLatin1(c);
        colunas << campo;
        valores << QLatin1Char(':') + campo;
        atribuicoes << campo + QStringLiteral(" = :") + campo;
    }
    const QString tabela = QString::fromLatin1(Tabela);
    const QString chave = colunas.first();
    auto u = std::make_unique<TUpdateSQL>(QString::fromLatin1(Nome));
    u->InsertSQL().SetText(QStringLiteral("INSERT /*PRG #6025*/ INTO %1 (%2)\nVALUES (%3)")
                               .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    u->ModifySQL().SetText(QStringLiteral("UPDATE /*PRG #6025*/ %1 SET %2\n WHERE %3 = :OLD_%3")
                               .arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave));
    u->DeleteSQL().SetText(QStringLiteral("DELETE /*PRG #6025*/ FROM %1\n WHERE %2 = :OLD_%2").arg(tabela, chave));
    return u;
}

} // namespace

// Builds the whole form in code: queries first, then the data sources over them, then the controls
// bound to those sources, and the event handlers last. That order matters, since each step takes
// pointers created by the one before.
TF_Liquidacao_Titulo_Detalhe::TF_Liquidacao_Titulo_Detalhe(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Detalhe"));
    SetCaption(QStringLiteral("Liquidação de Títulos"));
    SetBounds(0, 0, 760, 640);
    SetPosition(poScreenCenter);

    B_Sair = BotaoDialogo(this, ToolBar1, "B_Sair", "&Sair");
    // Disabled until validarTitulos finds a consultation, where this button replaces OK and
    // Cancel.
    B_Sair->SetEnabled(false);
    ToolBar1->Arrange();

    // The account, agency, bank and currency are left joins, so the header row still opens when
    // the transaction has no account or currency yet.
    Q_Transacao_Liquidacao = Consulta("Q_Transacao_Liquidacao", QStringLiteral(
        "SELECT /*PRG #6025*/ TL.*,\n"
        "       CC.NUMERO_CONTA, CC.NOME NOME_CONTA, CC.CODIGO_INDICE INDICE_CONTA,\n"
        "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA,\n"
        "       B.CODIGO_BANCO || ' - ' || B.NOME BANCO,\n"
        "       I.DESCRICAO DESCRICAO_INDICE, I.MASCARA, I.CIFRA,\n"
        "       (SELECT MAX(C.MOEDA_ESTRANGEIRA1) FROM KORVA.CONFIG_KORVA C) MOEDA_ESTRANGEIRA1\n"
        "  FROM KORVA_FIN.TRANSACAO_LIQUIDACAO TL\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = TL.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = CC.CODIGO_BANCO AND A.CODIGO_AGENCIA = CC.CODIGO_AGENCIA\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = TL.CODIGO_INDICE\n"
        " WHERE TL.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao"));
    U_Transacao_Liquidacao =
        Atualizacao("U_Transacao_Liquidacao", "KORVA_FIN.TRANSACAO_LIQUIDACAO", kCamposCabecalho);
    // Edits to the header stay in the cache and reach the table through U_Transacao_Liquidacao
    // when the updates are applied. The titles below work the same way.
    Q_Transacao_Liquidacao->SetCachedUpdates(true);
    Q_Transacao_Liquidacao->SetUpdateObject(U_Transacao_Liquidacao.get());

    Q_Transacao_Titulo_Receber = Consulta("Q_Transacao_Titulo_Receber", SqlTitulos());
    U_Transacao_Titulo_Receber =
        Atualizacao("U_Transacao_Titulo_Receber", "KORVA_FIN.TRANSACAO_TITULO_RECEBER", kCamposTitulo);
    Q_Transacao_Titulo_Receber->SetCachedUpdates(true);
    Q_Transacao_Titulo_Receber->SetUpdateObject(U_Transacao_Titulo_Receber.get());

    // Cached without statements: a type row is stored by the server call
    // when it is posted.
    Q_Transacao_Tipo_Baixa = Consulta("Q_Transacao_Tipo_Baixa", SqlTipoBaixa());
    Q_Transacao_Tipo_Baixa->SetCachedUpdates(true);

    // The two totals are summed in the database and not from the grids, so they count stored rows
    // and miss an edit that has not been written yet.
    Q_Total_Transacao_Titulo_Receber = Consulta("Q_Total_Transacao_Titulo_Receber", QStringLiteral(
        "SELECT /*PRG #6025*/ NVL(SUM(VALOR_LIQUIDO), 0) TOTAL\n"
        "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER\n"
        " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao"));
    Q_Total_Transacao_Tipo_Baixa = Consulta("Q_Total_Transacao_Tipo_Baixa", QStringLiteral(
        "SELECT /*PRG #6025*/ NVL(SUM(VALOR), 0) TOTAL\n"
        "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA\n"
        " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao"));
    Q_Transacao_Recebimento_Cheque = Consulta("Q_Transacao_Recebimento_Cheque", SqlRecebimentos());
    Q_Transacao_Recebimento_Conversao = Consulta("Q_Transacao_Recebimento_Conversao", SqlRecebimentos());
    // No type row chosen yet: no documents.
    for (TQuery *q : {Q_Transacao_Recebimento_Cheque.get(), Q_Transacao_Recebimento_Conversao.get()})
        q->ParamByName("id_transacao_tipo_baixa").SetAsFloat(0);
    Q_Moeda = Consulta("Q_Moeda", QStringLiteral(
        "SELECT /*PRG #6025*/ C.MOEDA_NACIONAL, N.CIFRA CIFRA_NACIONAL,\n"
        "       C.MOEDA_ESTRANGEIRA1, E1.CIFRA CIFRA_ESTRANGEIRA1, E2.CIFRA CIFRA_ESTRANGEIRA2\n"
        "  FROM KORVA.CONFIG_KORVA C\n"
        "  LEFT JOIN KORVA_FIN.INDICE N ON N.CODIGO_INDICE = C.MOEDA_NACIONAL\n"
        "  LEFT JOIN KORVA_FIN.INDICE E1 ON E1.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1\n"
        "  LEFT JOIN KORVA_FIN.INDICE E2 ON E2.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2"));

    DS_Transacao_Liquidacao = Fonte("DS_Transacao_Liquidacao", Q_Transacao_Liquidacao.get());
    DS_Transacao_Titulo_Receber = Fonte("DS_Transacao_Titulo_Receber", Q_Transacao_Titulo_Receber.get());
    DS_Transacao_Tipo_Baixa = Fonte("DS_Transacao_Tipo_Baixa", Q_Transacao_Tipo_Baixa.get());
    DS_Total_Transacao_Titulo_Receber =
        Fonte("DS_Total_Transacao_Titulo_Receber", Q_Total_Transacao_Titulo_Receber.get());
    DS_Total_Transacao_Tipo_Baixa = Fonte("DS_Total_Transacao_Tipo_Baixa", Q_Total_Transacao_Tipo_Baixa.get());
    DS_Transacao_Recebimento_Cheque = Fonte("DS_Transacao_Recebimento_Cheque", Q_Transacao_Recebimento_Cheque.get());
    DS_Transacao_Recebimento_Conversao =
        Fonte("DS_Transacao_Recebimento_Conversao", Q_Transacao_Recebimento_Conversao.get());

    // The header: cashier account, settlement date, currency, exchange rate.
    TDataSource *cabecalho = DS_Transacao_Liquidacao.get();
    Panel1 = Controle<TPanel>(this, this, "Panel1", 0, 40, 760, 96);
    Rotulo(this, Panel1, "Label_Caixa", QStringLiteral("Caixa &Recebedor"), 8, 8);
    DBEdit1 = Ligado<TDBEdit>(this, Panel1, "DBEdit1", cabecalho, "NUMERO_CONTA", 100, 4, 90);
    DBText_NomeConta = Ligado<TDBText>(this, Panel1, "DBText_NomeConta", cabecalho, "NOME_CONTA", 200, 8, 200);
    DBText_Banco = Ligado<TDBText>(this, Panel1, "DBText_Banco", cabecalho, "BANCO", 410, 8, 160);
    DBText_Agencia = Ligado<TDBText>(this, Panel1, "DBText_Agencia", cabecalho, "AGENCIA", 580, 8, 160);
    Rotulo(this, Panel1, "Label_DataBaixa", QStringLiteral("Data Baixa"), 8, 36);
    AdrockDBDateTimeEdit3 =
        Ligado<TDBDateEdit>(this, Panel1, "AdrockDBDateTimeEdit3", cabecalho, "DATA_BAIXA", 100, 32, 100);
    Label_Moeda = Rotulo(this, Panel1, "Label_Moeda", QStringLiteral("Moeda Recebimento"), 8, 64);
    DBEdit8 = Ligado<TDBEdit>(this, Panel1, "DBEdit8", cabecalho, "CODIGO_INDICE", 100, 60, 60);
    DBText_DescricaoIndice =
        Ligado<TDBText>(this, Panel1, "DBText_DescricaoIndice", cabecalho, "DESCRICAO_INDICE", 170, 64, 200);
    Label_Cambio = Rotulo(this, Panel1, "Label_Cambio", QStringLiteral("Valor Câmbio"), 400, 64);
    DBEdit9 = Ligado<TDBEdit>(this, Panel1, "DBEdit9", cabecalho, "TC_VALOR", 500, 60, 100);

    // The titles.
    GroupBox1 = Controle<TGroupBox>(this, this, "GroupBox1", 0, 140, 760, 200);
    GroupBox1->SetCaption(QStringLiteral("Títulos Selecionados"));
    DBGrid1 = Controle<TDBGrid>(this, GroupBox1, "DBGrid1", 8, 20, 600, 150);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_Transacao_Titulo_Receber.get());
    DBGrid1->AddColumn(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Espécie"), 50);
    DBGrid1->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 110);
    DBGrid1->AddColumn(QStringLiteral("VALOR_BRUTO"), QStringLiteral("Valor Bruto"), 100);
    DBGrid1->AddColumn(QStringLiteral("ACRESCIMOS"), QStringLiteral("Acréscimos"), 90);
    DBGrid1->AddColumn(QStringLiteral("DESCONTOS"), QStringLiteral("Descontos"), 90);
    DBGrid1->AddColumn(QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("Valor Líquido"), 100);
    DBGrid1->ColumnsChanged();
    b_adiciona = Botao(this, GroupBox1, "b_adiciona", QStringLiteral("Adiciona"), 20);
    b_modifica = Botao(this, GroupBox1, "b_modifica", QStringLiteral("Modifica"), 50);
    b_exclui = Botao(this, GroupBox1, "b_exclui", QStringLiteral("Exclui"), 80);
    b_detalhes = Botao(this, GroupBox1, "b_detalhes", QStringLiteral("Detalhes"), 110);
    // Shown in a consultation only, where validarTitulos moves it to the place of the hidden
    // b_exclui.
    b_detalhes->SetVisible(false);
    Label_TotalTitulos = Rotulo(this, GroupBox1, "Label_TotalTitulos", QStringLiteral("Total"), 400, 176, 60);
    DBText_TotalTitulos = Ligado<TDBText>(this, GroupBox1, "DBText_TotalTitulos",
                                          DS_Total_Transacao_Titulo_Receber.get(), "TOTAL", 470, 176, 120);
    PopupMenu_Titulos = new TPopupMenu(this);
    PopupMenu_Titulos->SetName(QStringLiteral("PopupMenu_Titulos"));
    Modifica1 = PopupMenu_Titulos->Add(QStringLiteral("Modifica1"), QStringLiteral("Modifica"), QStringLiteral("Enter"),
                                       [this](TObject *s) { b_modificaClick(s); });
    Exclui1 = PopupMenu_Titulos->Add(QStringLiteral("Exclui1"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                                     [this](TObject *s) {
                                         // The menu item and its shortcut can fire while the
                                         // button is disabled, so the button's state is checked
                                         // here before anything is deleted.
                                         if (b_exclui->Enabled())
                                             b_excluiClick(s);
                                     });
    DBGrid1->SetPopupMenu(PopupMenu_Titulos);

    // The settlement types.
    GroupBox2 = Controle<TGroupBox>(this, this, "GroupBox2", 0, 344, 380, 240);
    GroupBox2->SetCaption(QStringLiteral(" Tipos de &Baixa "));
    DBGrid2 = Controle<TDBGrid>(this, GroupBox2, "DBGrid2", 8, 20, 364, 190);
    DBGrid2->SetDataSource(DS_Transacao_Tipo_Baixa.get());
    // Code and description are fixed, which leaves VALOR, column 2, as the one the user fills in.
    // FormShow selects it by that index, so a change in column order has to be made there too.
    DBGrid2->AddColumn(QStringLiteral("CODIGO_TIPO_BAIXA"), QStringLiteral("Cód."), 40)->ReadOnly = true;
    DBGrid2->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200)->ReadOnly = true;
    DBGrid2->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    DBGrid2->ColumnsChanged();
    Label_TotalTipos = Rotulo(this, GroupBox2, "Label_TotalTipos", QStringLiteral("Total"), 180, 216, 60);
    DBText_TotalTipos = Ligado<TDBText>(this, GroupBox2, "DBText_TotalTipos", DS_Total_Transacao_Tipo_Baixa.get(),
                                        "TOTAL", 250, 216, 120);

    // The documents of a cheque or conversion type.
    PainelDocumentos(this, "Panel_Recebimento_Cheque", QStringLiteral(" C&heques "), "DBGrid3",
                     DS_Transacao_Recebimento_Cheque.get(), "NUMERO_CHEQUE", QStringLiteral("Cheque"),
                     Panel_Recebimento_Cheque, DBGrid3);
    PainelDocumentos(this, "Panel_Recebimento_Conversao", QStringLiteral(" &Títulos "), "DBGrid4",
                     DS_Transacao_Recebimento_Conversao.get(), "NUMERO_TITULO", QStringLiteral("Título"),
                     Panel_Recebimento_Conversao, DBGrid4);

    // These three panels span 0 to 758 on the strip that GroupAdiantamento also covers, so the two
    // layouts are alternatives and GroupAdiantamento starts hidden.
    PanelSaldo = Controle<TPanel>(this, this, "PanelSaldo", 0, 588, 250, 30);
    PanelCaixa = Controle<TPanel>(this, this, "PanelCaixa", 254, 588, 250, 30);
    PanelTroco = Controle<TPanel>(this, this, "PanelTroco", 508, 588, 250, 30);
    GroupAdiantamento = Controle<TPanel>(this, this, "GroupAdiantamento", 0, 588, 760, 30);
    GroupAdiantamento->SetVisible(false);

    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) {
        // ShowModal prepared this showing already; a plain Show prepares here.
        if (!m_preparado)
            FormShow(s);
        // The flag holds for one showing. Clearing it makes a later plain Show load the
        // transaction again.
        m_preparado = false;
    };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    b_adiciona->OnClick = [this](TObject *s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](TObject *s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](TObject *s) { b_excluiClick(s); };
    b_detalhes->OnClick = [this](TObject *s) { b_detalhesClick(s); };
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) { DBGrid1DblClick(s); };
    for (TDBGrid *grade : {DBGrid1, DBGrid2, DBGrid3, DBGrid4})
        grade->OnTitleClick = [this, grade](TObject *, TColumn *c) { GridTitleClick(grade, c); };

    // Formats are set after each opening, when the fields can be reached by name. VALOR is in the
    // title's own currency and takes its mask row by row through ValorGetText, while the other
    // amounts share one fixed mask. The total is reread here too, so reopening the titles also
    // updates the state of OK.
    Q_Transacao_Titulo_Receber->AfterOpen = [this](TDataSet *d) {
        d->FieldByName("VALOR")->OnGetText = [this](TField *f, QString &t, bool display) {
            ValorGetText(f, t, display);
        };
        for (const char *campo : {"VALOR_BRUTO", "VALOR_LIQUIDO", "VALOR_ABERTO", "ACRESCIMO1", "DESCONTO1",
                                  "ACRESCIMO2", "DESCONTO2", "ACRESCIMOS", "DESCONTOS"})
            d->FieldByName(campo)->DisplayFormat = kValor;
        AtualizaTotalTitulos();
    };
    Q_Total_Transacao_Titulo_Receber->AfterOpen = [](TDataSet *d) { d->FieldByName("TOTAL")->DisplayFormat = kValor; };
    Q_Total_Transacao_Tipo_Baixa->AfterOpen = [](TDataSet *d) { d->FieldByName("TOTAL")->DisplayFormat = kValor; };
    Q_Transacao_Tipo_Baixa->AfterOpen = [this](TDataSet *d) {
        d->FieldByName("VALOR")->DisplayFormat = kValor;
        AtualizaTotalTiposBaixa();
    };
    // The types are the transaction's fixed list: no row is ever added.
    Q_Transacao_Tipo_Baixa->BeforeInsert = [](TDataSet *) { Abort(); };
    LigaTiposBaixa();
    LigaCabecalho();
    LigaConfirmacao();
    LigaRecebimento();
    LigaCompensacao();
    LigaDocumentos();
}

// The body runs before the member data sources and queries are destroyed, so the grids let go of
// them while both sides still exist.
TF_Liquidacao_Titulo_Detalhe::~TF_Liquidacao_Titulo_Detalhe()
{
    // The grids and edits go with the form; the datasets after them.
    for (TDBGrid *grade : {DBGrid1, DBGrid2, DBGrid3, DBGrid4, CXGRID_TituloPagar})
        grade->SetDataSource(nullptr);
}

// Default for openers that do not offer this operation: it fails with a message instead of
// returning a number that could be taken for a transaction id.
double IContextoLiquidacao::CriarEspelhoTransacao(double)
{
    throw Exception(QStringLiteral("Rotina não disponível neste módulo: CriarEspelhoTransacao."));
}

// Gives access to the screen that opened the form, which supplies the companies, base date and
// selected titles. Opening without it ends in a clear error here rather than a null dereference
// further on.
IContextoLiquidacao &TF_Liquidacao_Titulo_Detalhe::Contexto() const
{
    if (!m_contexto)
        throw Exception(QStringLiteral("Liquidação de Títulos aberta sem a tela que a chamou."));
    return *m_contexto;
}

void TF_Liquidacao_Titulo_Detalhe::FormCreate(TObject *)
{
    // The mode starts as a new settlement. An opener that wants another mode has to change these
    // fields after creation and before showing the form.
    v_consultando = false;
    vCancelamento = false;
    v_id_transacao_liquidacao = 0;
    CreateForm<TF_Liquidacao_Titulo_Detalhe_Adiantamento>(this, F_Liquidacao_Titulo_Detalhe_Adiantamento);
}

void TF_Liquidacao_Titulo_Detalhe::FormDestroy(TObject *)
{
    // Matches the creation in FormCreate; the global pointer is cleared so that it does not
    // outlast the form.
    TComponent::Free(F_Liquidacao_Titulo_Detalhe_Adiantamento.data());
    F_Liquidacao_Titulo_Detalhe_Adiantamento = nullptr;
}

// Takes up a transaction that already exists. Despite its name, vCancelamento also tells
// validarTitulos not to generate a new one, and makes B_CancelaClick discard this one itself.
void TF_Liquidacao_Titulo_Detalhe::Set_ID_TRANSACAO_LIQUIDACAO(double valor)
{
    v_id_transacao_liquidacao = valor;
    vCancelamento = true;
}

// Loads the transaction before the window appears, so that an error or an Abort during loading
// reaches the caller as an exception and no half-filled form is shown.
TModalResult TF_Liquidacao_Titulo_Detalhe::ShowModal()
{
    try {
        FormShow(this);
    } catch (...) {
        // An abandoned opening leaves no draft behind: the transaction this
        // showing works on is discarded, keeping the first error.
        if (!v_consultando && v_id_transacao_liquidacao != 0) {
            try {
                // A failure while discarding is swallowed so that the bare throw below still
                // passes on the error that stopped the opening.
                CancelaTransacao();
            } catch (const Exception &) {
            }
        }
        // Cleared even if the discard failed, so a later close does not try it again.
        v_id_transacao_liquidacao = 0;
        try {
            LimpaClausulaIn(99);
        } catch (const Exception &) {
        }
        throw;
    }
    // Tells the OnShow handler that FormShow has already run; otherwise it would generate a second
    // draft.
    m_preparado = true;
    return TFilter::ShowModal();
}

void TF_Liquidacao_Titulo_Detalhe::FormShow(TObject *)
{
    // With Tag 1 the line of business already in v_ramo_atividade is kept; otherwise it is looked
    // up from the opener's local company.
    if (Tag() != 1)
        v_ramo_atividade = RamoAtividadeEmpresa(Contexto().EmpresaLocal());

    TQuery config(QStringLiteral("Q_Config_Liquidacao"), kBase);
    config.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ UTILIZA_EMPRESA_LOCAL, GERA_DOC_SEQUENCIAL_BANCARIO, UTILIZA_CAIXA_FINANCEIRA,\n"
        "       AUTENTICA_DOCUMENTO_LIQUIDACAO\n"
        "  FROM KORVA.CONFIG_KORVA"));
    config.Open();
    utiliza_empresa_local = config.FieldByName("UTILIZA_EMPRESA_LOCAL")->AsInteger();
    gera_doc_sequencial_bancario = config.FieldByName("GERA_DOC_SEQUENCIAL_BANCARIO")->AsInteger();
    utiliza_caixa_financeira = config.FieldByName("UTILIZA_CAIXA_FINANCEIRA")->AsInteger();
    autentica_documento_liquidacao = config.FieldByName("AUTENTICA_DOCUMENTO_LIQUIDACAO")->AsInteger() == 1;
    config.Close();

    // The same rule as the cancellation form's, on the opener's printer model.
    if (autentica_documento_liquidacao && v_ramo_atividade == kEsco)
        autentica_documento_liquidacao = AutenticaNaImpressora(true, v_ramo_atividade, Contexto().ModeloImpressora());

    // Has to come before the compensation offer, because it generates or opens the transaction
    // that the rest of the form works on.
    validarTitulos();
    // A consultation shows a settled transaction: nothing is offered that
    // would rewrite its types.
    if (!v_consultando && !OfereceCompensacao())
        Abort();

    // Puts the user straight into the VALOR column of the types, the place where amounts are
    // entered.
    DBGrid2->SetSelectedIndex(2);
    SetActiveControl(DBGrid2);
}

// Prepares the buttons and loads the data for one of three modes: a read-only consultation, a
// transaction handed in by Set_ID_TRANSACAO_LIQUIDACAO, or a new one generated here from the
// opener's titles. The queries are then opened in an order in which later steps use what earlier
// ones loaded.
void TF_Liquidacao_Titulo_Detalhe::validarTitulos()
{
    if (v_consultando) {
        AparenciaPainel(Panel1, false);
        B_Sair->SetEnabled(true);
        B_Sair->SetVisible(true);
        // With OK and Cancel hidden, the exit button moves to the left end of the bar.
        B_Sair->SetLeft(0);
        for (TControl *c : std::initializer_list<TControl *>{b_exclui, B_OK, B_Cancela}) {
            c->SetEnabled(false);
            c->SetVisible(false);
        }
        DBGrid2->SetReadOnly(true);
        b_detalhes->SetTop(b_exclui->Top());
        b_detalhes->SetVisible(true);
    } else {
        if (!vCancelamento) {
            IContextoLiquidacao &contexto = Contexto();
            v_id_transacao_liquidacao = ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_liquidacao"));
            try {
                TDatabase *db = TDatabase::FindDatabase(kBase);
                // Filling list 2 and generating the transaction form one unit of work. The call
                // takes no titles as parameters, so list 2 is emptied first to keep an earlier
                // selection from being mixed in.
                TUnitOfWork unidade(db);
                LimpaClausulaIn(2);
                for (double titulo : contexto.TitulosSelecionados())
                    AdicionaClausulaIn(2, titulo);
                TQuery gera(QStringLiteral("Q_Gera_Transacao_Liquidacao"), kBase);
                gera.SQL().SetText(QStringLiteral(
                    "CALL /*PRG #6025*/ KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.GERA_TRANSACAO_LIQUIDACAO(\n"
                    "  :id_transacao_liquidacao, :codigo_empresa, :codigo_empresa_local, :data_base)"));
                gera.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
                gera.ParamByName("codigo_empresa").SetAsInteger(contexto.Empresa());
                gera.ParamByName("codigo_empresa_local").SetAsInteger(contexto.EmpresaLocal());
                gera.ParamByName("data_base").SetAsDateTime(contexto.DataBase().DateOnly());
                gera.ExecSQL();
                unidade.Commit();
            } catch (...) {
                // No transaction was generated, so the number drawn above is dropped. Otherwise
                // the handler in ShowModal would try to cancel a transaction that does not exist.
                v_id_transacao_liquidacao = 0;
                throw;
            }
        }
        B_Sair->SetEnabled(false);
        B_Sair->SetVisible(false);
        for (TControl *c : std::initializer_list<TControl *>{B_OK, B_Cancela}) {
            c->SetEnabled(true);
            c->SetVisible(true);
        }
        b_detalhes->SetVisible(false);
        DBGrid2->SetReadOnly(false);
        AparenciaPainel(Panel1, v_ramo_atividade != kEsco);
    }

    // The query is closed before its parameter changes, since a new value takes effect at the next
    // opening. The same pattern is used for the other queries of the form.
    Q_Transacao_Liquidacao->Close();
    Q_Transacao_Liquidacao->ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    Q_Transacao_Liquidacao->Open();
    Q_Transacao_Liquidacao->Edit();

    Q_Transacao_Titulo_Receber->Close();
    Q_Transacao_Titulo_Receber->ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    Q_Transacao_Titulo_Receber->Open();
    // List 5 holds the titles shown and must be complete before AbreTiposBaixa runs, because the
    // type query uses it to rule out types forbidden for their collection species. Emptying it
    // first removes the titles of an earlier showing.
    LimpaClausulaIn(5);
    for (Q_Transacao_Titulo_Receber->First(); !Q_Transacao_Titulo_Receber->Eof(); Q_Transacao_Titulo_Receber->Next())
        AdicionaClausulaIn(5, Q_Transacao_Titulo_Receber->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());

    // The settlement date can be changed only when the setting reads 1; a missing or non-numeric
    // text converts to 0 and leaves the edit disabled.
    AdrockDBDateTimeEdit3->SetEnabled(LeConfiguracao(QStringLiteral("Permite_alterar_data_baixa")).toInt() == 1);

    Q_Moeda->Close();
    Q_Moeda->Open();
    MoedaAnterior = Q_Transacao_Liquidacao->FieldByName("CODIGO_INDICE")->AsInteger();

    // The currency conditions on the types are settled before the list is opened, so that it opens
    // with them in force.
    AplicaMoedaTiposBaixa();
    AbreTiposBaixa();

    // The balance, cash and change panels appear only in installations configured to use the
    // financial cashier.
    const bool caixa = utiliza_caixa_financeira == 1;
    PanelSaldo->SetVisible(caixa);
    PanelCaixa->SetVisible(caixa);
    PanelTroco->SetVisible(caixa);
    AtualizaSaldo();

    // The panel of the first type shows.
    Q_Transacao_Tipo_BaixaBeforeScroll(Q_Transacao_Tipo_Baixa.get());
    Q_Transacao_Tipo_BaixaAfterScroll(Q_Transacao_Tipo_Baixa.get());

    AplicaControlesMoeda();
    AbreTitulosPagar();
}

// Opens the type list for the current transaction and mode. The flag passed as 1 or 0 selects one
// branch of the union in SqlTipoBaixa, and the company determines which compensation type is
// admitted without a user grant.
void TF_Liquidacao_Titulo_Detalhe::AbreTiposBaixa()
{
    Q_Transacao_Tipo_Baixa->Close();
    Q_Transacao_Tipo_Baixa->ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    Q_Transacao_Tipo_Baixa->ParamByName("consultando").SetAsInteger(v_consultando ? 1 : 0);
    Q_Transacao_Tipo_Baixa->ParamByName("codigo_empresa").SetAsInteger(Contexto().Empresa());
    Q_Transacao_Tipo_Baixa->Open();
}

void TF_Liquidacao_Titulo_Detalhe::ValorGetText(TField *Sender, QString &Text, bool)
{
    if (Sender->IsNull()) {
        Text.clear();
        return;
    }
    // The mask comes from the row the titles query stands on, so each title shows in its own
    // currency's format. A currency without a mask falls back to kValor, and a null amount shows
    // as empty text.
    const QString mascara = Q_Transacao_Titulo_Receber->FieldByName("MASCARA")->AsString();
    Text = FormatCurr(mascara.isEmpty() ? kValor : mascara, Sender->AsCurrency());
}

void TF_Liquidacao_Titulo_Detalhe::AtualizaTotalTitulos()
{
    ReabreTotal(Q_Total_Transacao_Titulo_Receber.get());
}

void TF_Liquidacao_Titulo_Detalhe::AtualizaTotalTiposBaixa()
{
    ReabreTotal(Q_Total_Transacao_Tipo_Baixa.get());
}

// Rereads one total for the current transaction and then checks OK again. Both total refreshes go
// through here, so the button follows changes on either side.
void TF_Liquidacao_Titulo_Detalhe::ReabreTotal(TQuery *Total)
{
    Total->Close();
    Total->ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    Total->Open();
    HabilitaConfirmacao();
}

// Compares the two totals exactly: titles of 100.00 against types of 99.99 keep OK disabled. While
// either total is closed, as when the first one opens during loading, the button is left as it
// was.
void TF_Liquidacao_Titulo_Detalhe::HabilitaConfirmacao()
{
    // A consultation confirms nothing, whatever its totals say.
    if (Q_Total_Transacao_Titulo_Receber->Active() && Q_Total_Transacao_Tipo_Baixa->Active())
        B_OK->SetEnabled(!v_consultando &&
                         Q_Total_Transacao_Titulo_Receber->FieldByName("TOTAL")->AsCurrency() ==
                             Q_Total_Transacao_Tipo_Baixa->FieldByName("TOTAL")->AsCurrency());
}

// Discards the draft on the server in its own unit of work. Calling it again is harmless, as the
// id is zero after a success and the method returns at once. If the call fails, the id keeps its
// value and the draft can still be discarded later.
void TF_Liquidacao_Titulo_Detalhe::CancelaTransacao()
{
    if (v_id_transacao_liquidacao == 0)
        return;
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    TQuery cancela(QStringLiteral("Q_Cancela_Transacao"), kBase);
    cancela.SQL().SetText(QStringLiteral(
        "CALL /*PRG #6025*/ KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(:id_transacao_liquidacao)"));
    cancela.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    cancela.ExecSQL();
    unidade.Commit();
    // Nothing is left to discard.
    v_id_transacao_liquidacao = 0;
}

// A transaction handed in from outside is discarded here, before the base class handles the
// cancel. For a draft generated by this form, the discard is left to FormClose.
void TF_Liquidacao_Titulo_Detalhe::B_CancelaClick(TObject *Sender)
{
    if (vCancelamento)
        CancelaTransacao();
    TFilter::B_CancelaClick(Sender);
}

void TF_Liquidacao_Titulo_Detalhe::B_SairClick(TObject *)
{
    // Dropping the id first means closing has no transaction to discard, so leaving a consultation
    // cannot touch the settled data.
    v_id_transacao_liquidacao = 0;
    Close();
}

void TF_Liquidacao_Titulo_Detalhe::FormClose(TObject *, TCloseAction &)
{
    // The cleanup sits in a destructor so that list 99 is emptied even when CancelaTransacao
    // throws. Errors are caught inside, because an exception leaving a destructor would end the
    // program.
    struct LimpaSelecaoPagar {
        ~LimpaSelecaoPagar()
        {
            try {
                LimpaClausulaIn(99);
            } catch (const Exception &) {
            }
        }
    } limpa;
    // Whatever id is still set when a working form closes counts as an abandoned draft. Code that
    // completes a settlement therefore has to zero v_id_transacao_liquidacao before closing.
    if (!v_consultando)
        CancelaTransacao();
}

// Single entry for adding, changing and deleting a title: it creates the editing form, passes on
// the mode and the opener's company, and runs the matching operation on the titles query.
void TF_Liquidacao_Titulo_Detalhe::AbreModifica(TAcaoTitulo Acao)
{
    QPointer<TF_Liquidacao_Titulo_Modifica> &modifica = F_Liquidacao_Titulo_Modifica;
    CreateForm<TF_Liquidacao_Titulo_Modifica>(this, modifica);
    // Frees the editing form and clears its global pointer on every way out, including the early
    // returns and exceptions.
    struct Libera {
        QPointer<TF_Liquidacao_Titulo_Modifica> &f;
        ~Libera() { TComponent::Free(f.data()); f = nullptr; }
    } libera{modifica};
    TQuery *titulos = Q_Transacao_Titulo_Receber.get();
    if (Acao == TAcaoTitulo::Exclui) {
        // Deletion needs none of the mode settings below, so it is done before they are made.
        modifica->ExcluiRegistro(titulos);
        return;
    }
    // Despite its name, vAlterar is true when a title is being added and false when one is
    // changed.
    modifica->vAlterar = Acao == TAcaoTitulo::Adiciona;
    if (vCancelamento)
        modifica->vCancelamento = true;
    modifica->set_codigo_empresa_local(Contexto().EmpresaLocal());
    if (Acao == TAcaoTitulo::Adiciona) {
        modifica->NovoRegistro(titulos);
        return;
    }
    // In a consultation the same form opens on the title with its value and account edits locked,
    // so it serves as a viewer.
    if (v_consultando) {
        for (TDBEdit *e : {modifica->DBEdit1, modifica->DBEdit6, modifica->DBEdit7, modifica->DBEdit8,
                           modifica->DBEdit9, modifica->DBEdit10})
            e->SetReadOnly(true);
        for (TDBEdit *e : modifica->Editor->Conta)
            e->SetReadOnly(true);
    }
    modifica->AlteraRegistro(titulos);
}

void TF_Liquidacao_Titulo_Detalhe::b_adicionaClick(TObject *)
{
    AbreModifica(TAcaoTitulo::Adiciona);
    // The total is reread once the editing form is done, which also updates OK through
    // HabilitaConfirmacao. The change and delete handlers follow the same steps.
    AtualizaTotalTitulos();
}

void TF_Liquidacao_Titulo_Detalhe::b_modificaClick(TObject *)
{
    AbreModifica(TAcaoTitulo::Modifica);
    AtualizaTotalTitulos();
}

void TF_Liquidacao_Titulo_Detalhe::DBGrid1DblClick(TObject *Sender)
{
    // A double click on the grid bypasses the button, so its enabled state is checked here.
    if (b_modifica->Enabled())
        b_modificaClick(Sender);
}

void TF_Liquidacao_Titulo_Detalhe::b_excluiClick(TObject *)
{
    AbreModifica(TAcaoTitulo::Exclui);
    AtualizaTotalTitulos();
}

// Opens the full title form on the current title for viewing. It reuses the receivables list form,
// narrowed to one title, because the detail form belongs to it and works on its query.
void TF_Liquidacao_Titulo_Detalhe::b_detalhesClick(TObject *)
{
    if (!Q_Transacao_Titulo_Receber->Active() || Q_Transacao_Titulo_Receber->IsEmpty())
        return;
    const double chave = Q_Transacao_Titulo_Receber->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
    // Frees the list form when the method ends, even after an exception, and clears the global
    // pointer so that nothing refers to the freed form.
    struct Libera {
        ~Libera()
        {
            TComponent::Free(F_Titulo_Receber_Novo);
            F_Titulo_Receber_Novo = nullptr;
        }
    } libera;
    TQuery *q = F_Titulo_Receber_Novo->Q_Titulo_Receber;
    q->Close();
    // The company and the three status parameters get fixed values; CHAVE is the one that picks
    // the title.
    q->ParamByName("EMPRESA").SetAsInteger(0);
    q->ParamByName("CHAVE").SetAsFloat(chave);
    q->ParamByName("ABERTO").SetAsString(QStringLiteral("S"));
    q->ParamByName("LIQUIDADO").SetAsString(QStringLiteral("S"));
    q->ParamByName("VENCIDO").SetAsString(QStringLiteral("S"));
    q->Open();
    TF_Titulo_Receber_Novo_Detalhe *detalhe = F_Titulo_Receber_Novo->F_Titulo_Receber_Novo_Detalhe;
    // Everything is disabled first and the exit button enabled again afterwards. In the other
    // order the user would have no working button to leave with.
    HabilitaControles(detalhe, false);
    detalhe->B_Sair->SetEnabled(true);
    // Nothing of the title can be saved from here.
    detalhe->ConsultaRegistro(q);
}

void TF_Liquidacao_Titulo_Detalhe::GridTitleClick(TDBGrid *Grid, TColumn *Column)
{
    // Shared by the four grids of the form; each passes itself in, so the sorting applies to the
    // grid whose title was clicked.
    OrdenaColunaAlternada(Grid, Column);
}
