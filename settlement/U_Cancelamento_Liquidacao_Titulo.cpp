/*
 * Finds settlement transactions, or receipts that came from bank return files, and cancels them
 * whole or in part. ExecutaPesquisa binds the filters to one query and notes the mode it ran in;
 * RegraBotoes then decides which buttons the current row allows. A full cancellation runs
 * CancelaTransacao or CancelaRetorno inside one unit of work, with the checks ahead of the writes.
 * A partial one copies the transaction with CriarEspelhoTransacao and opens the settlement detail
 * on the copy. The user's right is read when the form shows, for the buttons, and again from the
 * database before anything is cancelled.
 */
#include "settlement/U_Cancelamento_Liquidacao_Titulo.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/NumEdit.h"
#include "frame/Rotinas.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/report/Printers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/LinhaAutenticacao.h"
#include "settlement/TitulosTransacao.h"
#include "settlement/U_Liquidacao_Titulo_Recibo.h"
#include "settlement/U_Cancelamento_DetalhesLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Autenticacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_Reabertura_Caixa.h"

#include <cmath>

// Filled by the routine registered at the end of the unit. As a QPointer it turns null by itself
// when the form is destroyed.
QPointer<TF_Cancelamento_Liquidacao_Titulo> F_Cancelamento_Liquidacao_Titulo;

namespace {

const QString kBase = QStringLiteral("Data_Base");
const QString kValor = QStringLiteral("##,###,##0.00");
// Heads the error messages of both cancellation paths; the cause follows on the next line of the
// message box.
const QString kProblemas = QStringLiteral("Problemas ao cancelar a liquidação.");
const QString kSemPermissao = QStringLiteral("Usuário sem permissão para cancelar liquidação.");
const QString kCaixaFechado =
    QStringLiteral("O caixa desta transação está fechado: reabra o caixa para cancelar a liquidação.");

using liquidacao::Consulta;

// The account condition both cashier lookups share: active, usable by some
// receiving settlement type the user and the account are granted, and, with
// the local-company rule on, of the local company or one of its branches.
const char *kCondicaoConta =
    "   AND CC.ATIVA = 'S'\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_FIN.TIPO_BAIXA TB\n"
    "                WHERE TB.RECEBER = 1\n"
    "                  AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(TB.CODIGO_TIPO_BAIXA) = 1\n"
    "                  AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(TB.CODIGO_TIPO_BAIXA,\n"
    "                                                       CC.SEQUENCIAL_CONTA_CORRENTE) = 1)\n"
    "   AND (:utiliza_empresa_local <> 1 OR CC.CODIGO_EMPRESA = :codigo_empresa\n"
    "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F\n"
    "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))\n";

// The movements a transaction's settlement types produced that lie in a
// reconciled bank statement, or the one movement given.
QString SqlConciliacao(const char *Origem)
{
    // Origem is placed right after FROM, must expose the movement as MB and must bring its own
    // parameter inside a join, since this text has no WHERE clause. A movement is matched to a
    // statement item by date, history code, amount and document together; a null in one of them
    // gives no match. Only statements in situation 'C' count. The order by date matters to
    // MostraConciliado, which reports the first row.
    return QStringLiteral(
               "SELECT /*PRG #7101*/ X.DATA_MOVIMENTO, CC.NUMERO_CONTA\n"
               "  FROM %1\n"
               "  JOIN KORVA_FIN.EXTRATO_BANCARIO X ON X.SITUACAO = 'C' AND X.DATA_MOVIMENTO = MB.DATA\n"
               "  JOIN KORVA_FIN.EXTRATO_BANCARIO_ITEM I ON I.ID_EXTRATO_BANCARIO = X.ID_EXTRATO_BANCARIO\n"
               "   AND I.CODIGO_HISTORICO_BANCARIO = MB.CODIGO_HISTORICO_BANCARIO\n"
               "   AND I.VALOR = MB.VALOR AND I.DOCUMENTO = MB.DOCUMENTO\n"
               "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = X.SEQUENCIAL_CONTA_CORRENTE\n"
               " ORDER BY X.DATA_MOVIMENTO")
        .arg(QString::fromLatin1(Origem));
}

TLabel *Rotulo(TForm *Form, const char *Nome, const QString &Caption, int Left, int Top, int Width = 120)
{
    return liquidacao::Rotulo(Form, Form, Nome, Caption, Left, Top, Width);
}

TButton *Botao(TForm *Form, const char *Nome, const QString &Caption, int Left, int Top, int Width, int Height)
{
    return liquidacao::Botao(Form, Form, Nome, Caption, Left, Top, Width, Height);
}

using liquidacao::Lista;

// The totals are window sums repeated on each row of the list, so the text shows the same figure
// whichever row is current. The three texts share one line and differ in field and left edge.
TDBText *Total(TForm *Form, const char *Nome, TDataSource *Fonte, const char *Campo, int Left)
{
    auto *d = new TDBText(Form, Form);
    d->SetName(QString::fromLatin1(Nome));
    d->SetDataSource(Fonte);
    d->SetDataField(QString::fromLatin1(Campo));
    d->SetBounds(Left, 452, 100, 16);
    return d;
}

// What the settlement detail reads from this form while it works on a
// mirror: the local company and the company filter chosen here. The base
// date, the list's rate, the printer model, the currency recording and the
// list refresh belong to the host's settlement list and are not used in
// cancellation mode.
class TContextoCancelamento : public IContextoLiquidacao {
public:
    // Keeps a plain pointer to the form, so the context must not outlive it. It is created as a
    // local variable around the modal detail form.
    explicit TContextoCancelamento(TF_Cancelamento_Liquidacao_Titulo *Form) : m_form(Form) {}
    // Read from the combo box at each call instead of being copied, so the answer is the company
    // selected at that moment.
    int EmpresaLocal() const override { return m_form->DBLookupComboBox1->KeyValue().toInt(); }
    int Empresa() const override { return m_form->DBLookupComboBox3->KeyValue().toInt(); }
    TDateTime DataBase() const override { return DataHoraServidor(); }
    QString TaxaCambioLista() const override { return {}; }
    QString ModeloImpressora() const override { return {}; }
    QList<double> TitulosSelecionados() const override { return {}; }
    void AtualizaMoedaLiquidacao(double, int) override {}
    void AtualizaLista() override {}
    double CriarEspelhoTransacao(double TransacaoModelo) override
    {
        // The detail form can ask for a further copy and gets it from the same routine the partial
        // cancellation uses.
        return m_form->CriarEspelhoTransacao(TransacaoModelo);
    }

private:
    TF_Cancelamento_Liquidacao_Titulo *m_form;
};

} // namespace

// Builds the queries, the controls and the event hooks, but opens no query; FormShow does that.
// The hooks come last, so values given to controls during construction do not run the handlers.
TF_Cancelamento_Liquidacao_Titulo::TF_Cancelamento_Liquidacao_Titulo(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Cancelamento_Liquidacao_Titulo"));
    SetCaption(QStringLiteral("Cancelamento de Liquidação de Título"));
    SetBounds(0, 0, 780, 540);

    // Shared by both company lists, and left without ORDER BY because the second list still
    // appends a UNION ALL. TO_CHAR with '09' gives two digits after a blank kept for the sign,
    // which TRIM removes: company 3 reads "(03) " and its name.
    const QString empresas = QStringLiteral(
        "SELECT /*PRG #6029*/ CODIGO_EMPRESA,\n"
        "       '('||TRIM(TO_CHAR(CODIGO_EMPRESA,'09'))||') '||RAZAO_SOCIAL RAZAO_SOCIAL\n"
        "  FROM KORVA_FIS.EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n");
    Q_Local = Consulta("Q_Local", empresas + QStringLiteral(" ORDER BY 2"));
    // The added row has code 0, the value for which the transaction query drops its company
    // condition.
    Q_Empresa = Consulta("Q_Empresa", empresas + QStringLiteral(
        "UNION ALL\n"
        "SELECT 0, '(0) '||'<Todas> ' FROM DUAL\n"
        " ORDER BY 2"));

    // One statement: the cashier's transactions, those without a cashier or
    // of every cashier, and the receipts of bank return files; each branch
    // runs only in its mode. Grouped, then totalled over the whole list.
    Q_Transacao = Consulta("Q_Transacao", QStringLiteral(
        "SELECT /*PRG #6029*/ X.*,\n"
        "       SUM(X.QUANTIDADE_TITULO) OVER () TOTAL_QUANTIDADE_TITULO,\n"
        "       SUM(X.TOTAL_LIQUIDO) OVER () TOTAL_LIQUIDO_TOTAL,\n"
        "       SUM(X.TOTAL_BRUTO) OVER () TOTAL_BRUTO_TOTAL\n"
        "  FROM (SELECT U.SEQUENCIAL_CONTA_CORRENTE, U.ID_TRANSACAO_LIQUIDACAO, U.MOVIMENTO_BANCARIO,\n"
        "               U.SEQUENCIAL_TITULO_RECEBER, U.USUARIO, U.DATA, U.DATA_BAIXA, U.ID_CAIXA_FECHAMENTO,\n"
        "               U.TIPOBAIXA, SUM(U.QUANTIDADE_TITULO) QUANTIDADE_TITULO,\n"
        "               SUM(U.TOTAL_LIQUIDO) TOTAL_LIQUIDO, SUM(U.TOTAL_BRUTO) TOTAL_BRUTO\n"
        "          FROM (SELECT TL.SEQUENCIAL_CONTA_CORRENTE,\n"
        "                       CAST(TL.ID_TRANSACAO_LIQUIDACAO AS VARCHAR(40)) ID_TRANSACAO_LIQUIDACAO,\n"
        "                       0 MOVIMENTO_BANCARIO, 0 SEQUENCIAL_TITULO_RECEBER, TL.USUARIO, TL.DATA,\n"
        "                       TL.DATA_BAIXA, TL.ID_CAIXA_FECHAMENTO, 'O' TIPOBAIXA,\n"
        "                       COUNT(1) QUANTIDADE_TITULO, NVL(TT.VALOR_LIQUIDO, 0) TOTAL_LIQUIDO,\n"
        "                       NVL(TT.VALOR_BRUTO, 0) TOTAL_BRUTO\n"
        "                  FROM KORVA_FIN.TRANSACAO_LIQUIDACAO TL\n"
        "                  JOIN KORVA_FIN.TRANSACAO_TITULO_RECEBER TT\n"
        "                    ON TT.ID_TRANSACAO_LIQUIDACAO = TL.ID_TRANSACAO_LIQUIDACAO\n"
        "                  JOIN KORVA_FIN.TITULO_RECEBER TIT ON TIT.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER\n"
        "                  LEFT JOIN KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP\n"
        "                    ON TRP.ID_TRANSACAO_LIQUIDACAO = TL.ID_TRANSACAO_LIQUIDACAO\n"
        "                  LEFT JOIN KORVA_FIN.RECEBIMENTO_FATURA RF\n"
        "                    ON RF.SEQUENCIAL_RECEBIMENTO_FATURA = TRP.SEQUENCIAL_RECEBIMENTO_FATURA\n"
        "                 WHERE :retorno = 0 AND :caixa = 1\n"
        "                   AND NVL(RF.ORIGEM_LANCAMENTO, 'X') <> 'LTP'\n"
        "                   AND TL.SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente\n"
        "                   /*COMUNS*/\n"
        "                 GROUP BY TL.SEQUENCIAL_CONTA_CORRENTE, TL.ID_TRANSACAO_LIQUIDACAO, TL.USUARIO, TL.DATA,\n"
        "                          TL.DATA_BAIXA, TL.ID_CAIXA_FECHAMENTO, TT.SEQUENCIAL_TITULO_RECEBER,\n"
        "                          TT.VALOR_LIQUIDO, TT.VALOR_BRUTO\n"
        "                UNION ALL\n"
        "                SELECT DISTINCT TL.SEQUENCIAL_CONTA_CORRENTE,\n"
        "                       CAST(TL.ID_TRANSACAO_LIQUIDACAO AS VARCHAR(40)) ID_TRANSACAO_LIQUIDACAO,\n"
        "                       0 MOVIMENTO_BANCARIO, 0 SEQUENCIAL_TITULO_RECEBER, TL.USUARIO, TL.DATA,\n"
        "                       TL.DATA_BAIXA, TL.ID_CAIXA_FECHAMENTO, 'O' TIPOBAIXA,\n"
        "                       COUNT(*) OVER (PARTITION BY TT.SEQUENCIAL_TITULO_RECEBER) QUANTIDADE_TITULO,\n"
        "                       TT.VALOR_LIQUIDO TOTAL_LIQUIDO, TT.VALOR_BRUTO TOTAL_BRUTO\n"
        "                  FROM KORVA_FIN.TRANSACAO_LIQUIDACAO TL\n"
        "                  JOIN KORVA_FIN.TRANSACAO_TITULO_RECEBER TT\n"
        "                    ON TT.ID_TRANSACAO_LIQUIDACAO = TL.ID_TRANSACAO_LIQUIDACAO\n"
        "                  JOIN KORVA_FIN.TITULO_RECEBER TIT ON TIT.SEQUENCIAL_TITULO_RECEBER = TT.SEQUENCIAL_TITULO_RECEBER\n"
        "                  LEFT JOIN KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP\n"
        "                    ON TRP.ID_TRANSACAO_LIQUIDACAO = TT.ID_TRANSACAO_LIQUIDACAO\n"
        "                  LEFT JOIN KORVA_FIN.RECEBIMENTO_FATURA RF\n"
        "                    ON RF.SEQUENCIAL_RECEBIMENTO_FATURA = TRP.SEQUENCIAL_RECEBIMENTO_FATURA\n"
        "                 WHERE :retorno = 0\n"
        "                   AND NVL(RF.ORIGEM_LANCAMENTO, 'X') <> 'LTP'\n"
        "                   AND ((TL.SEQUENCIAL_CONTA_CORRENTE IS NULL AND :sequencial_conta_corrente = 0\n"
        "                         AND :caixa = 1) OR :caixa = 0)\n"
        "                   /*COMUNS*/\n"
        "                 GROUP BY TL.SEQUENCIAL_CONTA_CORRENTE, TL.ID_TRANSACAO_LIQUIDACAO, TL.USUARIO, TL.DATA,\n"
        "                          TL.DATA_BAIXA, TL.ID_CAIXA_FECHAMENTO, TT.SEQUENCIAL_TITULO_RECEBER,\n"
        "                          TT.VALOR_LIQUIDO, TT.VALOR_BRUTO\n"
        "                UNION ALL\n"
        "                SELECT MB.SEQUENCIAL_CONTA_CORRENTE, TIT.NUMERO_TITULO ID_TRANSACAO_LIQUIDACAO,\n"
        "                       MB.SEQUENCIAL_MOVIMENTO_BANCARIO MOVIMENTO_BANCARIO, TIT.SEQUENCIAL_TITULO_RECEBER,\n"
        "                       RT.USUARIO, RT.DATA, RT.DATA DATA_BAIXA, 0 ID_CAIXA_FECHAMENTO, 'R' TIPOBAIXA,\n"
        "                       1 QUANTIDADE_TITULO, RT.VALOR_LIQUIDO TOTAL_LIQUIDO, RT.VALOR TOTAL_BRUTO\n"
        "                  FROM KORVA_FIN.RECEBIMENTO_TITULO RT\n"
        "                  JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB\n"
        "                    ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = RT.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "                  JOIN KORVA_FIN.TITULO_RECEBER TIT ON TIT.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER\n"
        "                  JOIN KORVA_FIN.HISTORICO_BANCARIO HB\n"
        "                    ON HB.CODIGO_HISTORICO_BANCARIO = MB.CODIGO_HISTORICO_BANCARIO\n"
        "                 WHERE :retorno = 1\n"
        "                   AND TIT.VALOR_RECEBIDO IS NOT NULL\n"
        "                   AND (TIT.CODIGO_EMPRESA = :empresa OR :empresa = 0)\n"
        "                   AND TIT.CODIGO_EMPRESA_LOCAL = :local\n"
        "                   AND NVL(TIT.CODIGO_TIPO_BAIXA, RT.CODIGO_TIPO_BAIXA) IS NOT NULL\n"
        "                   AND TIT.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)\n"
        "                   AND RT.DATA BETWEEN :data_inicial AND :data_final\n"
        "                   AND MB.ORIGEM = 'R'\n"
        "                   AND (MB.SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente\n"
        "                        OR :sequencial_conta_corrente = 0)\n"
        "                   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS E\n"
        "                                    WHERE E.SEQUENCIAL_MOVIMENTO_BANCARIO = MB.SEQUENCIAL_MOVIMENTO_BANCARIO)\n"
        "               ) U\n"
        "         GROUP BY U.SEQUENCIAL_CONTA_CORRENTE, U.ID_TRANSACAO_LIQUIDACAO, U.MOVIMENTO_BANCARIO,\n"
        "                  U.SEQUENCIAL_TITULO_RECEBER, U.USUARIO, U.DATA, U.DATA_BAIXA, U.ID_CAIXA_FECHAMENTO,\n"
        "                  U.TIPOBAIXA) X\n"
        " ORDER BY X.DATA, X.ID_TRANSACAO_LIQUIDACAO")
        .replace(QStringLiteral("/*COMUNS*/"), QStringLiteral(
        "AND TIT.CODIGO_EMPRESA_LOCAL = :local\n"
        "                   AND (TIT.CODIGO_EMPRESA = :empresa OR :empresa = 0)\n"
        "                   AND TIT.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)\n"
        "                   AND TL.DATA_BAIXA BETWEEN :data_inicial AND :data_final\n"
        "                   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TRANSACAO_RECEBER_PAGAR D\n"
        "                     JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA\n"
        "                      AND NE.REGRA_FINANCEIRA_DEVOLUCAO = 'C'\n"
        "                     JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO\n"
        "                       ON BO.ID_BOLETIM_OCORRENCIA_DEV = NE.ID_BOLETIM_OCORRENCIA_DEV\n"
        "                     JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = BO.SEQUENCIAL_PEDIDO\n"
        "                     JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR\n"
        "                       ON RTR.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
        "                      AND RTR.SEQUENCIAL_TITULO_RECEBER = TIT.SEQUENCIAL_TITULO_RECEBER\n"
        "                    WHERE D.ID_TRANSACAO_LIQUIDACAO = TL.ID_TRANSACAO_LIQUIDACAO)")));

    Q_Titulos = Consulta("Q_Titulos", SqlTitulosTransacao(QStringLiteral("/*PRG #6029*/")));
    // Run by CancelaRetorno after the title's receipts are deleted, so it describes what is left
    // on the movement. With nothing left the count is 0 and the sum is null.
    Q_Soma_Liquido = Consulta("Q_Soma_Liquido", QStringLiteral(
        "SELECT /*PRG #6029*/ COUNT(*) CONTADOR, SUM(VALOR_LIQUIDO) VALOR\n"
        "  FROM KORVA_FIN.RECEBIMENTO_TITULO\n"
        " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario"));
    // Reaches the bank movements of a transaction through its settlement types and the settlements
    // recorded for them. The transaction id is tested in the last join condition, because
    // SqlConciliacao offers no WHERE.
    Q_Conciliacao = Consulta("Q_Conciliacao", SqlConciliacao(
        "KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
        "  JOIN KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS E ON E.ID_TRANSACAO_TIPO_BAIXA = TTB.ID_TRANSACAO_TIPO_BAIXA\n"
        "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = E.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "   AND TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao"));
    // One title may have several receipts on one movement, so the abatement links are looked up
    // receipt by receipt, with the next query.
    q_recebimento_titulo = Consulta("q_recebimento_titulo", QStringLiteral(
        "SELECT /*PRG #6029*/ ID_RECEBIMENTO_TITULO\n"
        "  FROM KORVA_FIN.RECEBIMENTO_TITULO\n"
        " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial_movimento_bancario\n"
        "   AND SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
        " ORDER BY ID_RECEBIMENTO_TITULO"));
    q_relac_abatimento_cobranca = Consulta("q_relac_abatimento_cobranca", QStringLiteral(
        "SELECT /*PRG #6029*/ ID_RELAC_ABATIMENTO_COBRANCA, SEQUENCIAL_INSTRUCAO_RECEBER, ID_RECEBIMENTO_TITULO\n"
        "  FROM KORVA_FIN.RELAC_ABATIMENTO_COBRANCA\n"
        " WHERE ID_RECEBIMENTO_TITULO = :id_recebimento_titulo\n"
        " ORDER BY ID_RELAC_ABATIMENTO_COBRANCA"));

    DS_Local = std::make_unique<TDataSource>(QStringLiteral("DS_Local"));
    DS_Local->SetDataSet(Q_Local.get());
    DS_Empresa = std::make_unique<TDataSource>(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa.get());
    DS_Transacao = std::make_unique<TDataSource>(QStringLiteral("DS_Transacao"));
    DS_Transacao->SetDataSet(Q_Transacao.get());

    Label_Local = Rotulo(this, "Label_Local", QStringLiteral("Local"), 8, 52, 60);
    DBLookupComboBox1 = Lista(this, "DBLookupComboBox1", DS_Local.get(), 80, 48);
    Label_Empresa = Rotulo(this, "Label_Empresa", QStringLiteral("Empresa"), 8, 80, 60);
    DBLookupComboBox3 = Lista(this, "DBLookupComboBox3", DS_Empresa.get(), 80, 76);

    CheckBox1 = new TCheckBox(this, this);
    CheckBox1->SetName(QStringLiteral("CheckBox1"));
    CheckBox1->SetCaption(QStringLiteral("Caixa Recebedor"));
    CheckBox1->SetBounds(400, 48, 130, 20);
    // The form starts in cashier mode. CheckBox1Click is not attached yet, so nothing else runs
    // here.
    CheckBox1->SetChecked(true);
    CheckBox2 = new TCheckBox(this, this);
    CheckBox2->SetName(QStringLiteral("CheckBox2"));
    CheckBox2->SetCaption(QStringLiteral("Retorno Bancário"));
    CheckBox2->SetBounds(540, 48, 130, 20);

    E_Caixa = new TNumEdit(this, this);
    E_Caixa->SetName(QStringLiteral("E_Caixa"));
    // The text of this edit is an account number, so it takes neither decimals nor a thousands
    // separator.
    E_Caixa->SetDecimals(0);
    E_Caixa->SetShowSeparator(false);
    E_Caixa->SetBounds(80, 108, 90, 21);
    b_caixa = Botao(this, "b_caixa", QStringLiteral("..."), 172, 108, 24, 21);
    L_Caixa = Rotulo(this, "L_Caixa", QStringLiteral("Nenhum"), 200, 110, 220);
    L_Banco = Rotulo(this, "L_Banco", QStringLiteral("-"), 200, 128, 220);
    L_Agencia = Rotulo(this, "L_Agencia", QStringLiteral("-"), 200, 146, 220);

    Label_Periodo = Rotulo(this, "Label_Periodo", QStringLiteral("Período"), 8, 172, 60);
    AdrockDateTimeEdit1 = new TDateEdit(this, this);
    AdrockDateTimeEdit1->SetName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit1->SetBounds(80, 168, 100, 21);
    AdrockDateTimeEdit2 = new TDateEdit(this, this);
    AdrockDateTimeEdit2->SetName(QStringLiteral("AdrockDateTimeEdit2"));
    AdrockDateTimeEdit2->SetBounds(190, 168, 100, 21);
    b_executa = Botao(this, "b_executa", QStringLiteral("Pesquisar"), 300, 166, 90, 25);

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(8, 200, 650, 240);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_Transacao.get());
    // The order of the columns matters: ExecutaPesquisa renames columns 1 and 2, counted from 0,
    // when the mode changes.
    DBGrid1->AddColumn(QStringLiteral("DATA_BAIXA"), QStringLiteral("Data"), 75);
    DBGrid1->AddColumn(QStringLiteral("ID_TRANSACAO_LIQUIDACAO"), QStringLiteral("Código Transação"), 110);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data Transação"), 120);
    DBGrid1->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
    DBGrid1->AddColumn(QStringLiteral("TOTAL_LIQUIDO"), QStringLiteral("Total Líquido"), 90);
    DBGrid1->AddColumn(QStringLiteral("TOTAL_BRUTO"), QStringLiteral("Total Bruto"), 90);
    DBGrid1->AddColumn(QStringLiteral("QUANTIDADE_TITULO"), QStringLiteral("Quantidade"), 70);
    DBGrid1->ColumnsChanged();

    Label_Totais = Rotulo(this, "Label_Totais", QStringLiteral("Totais"), 200, 452, 60);
    DBText3 = Total(this, "DBText3", DS_Transacao.get(), "TOTAL_LIQUIDO_TOTAL", 330);
    DBText4 = Total(this, "DBText4", DS_Transacao.get(), "TOTAL_BRUTO_TOTAL", 430);
    DBText1 = Total(this, "DBText1", DS_Transacao.get(), "TOTAL_QUANTIDADE_TITULO", 530);
    Label_Obs = Rotulo(this, "Label_Obs", QStringLiteral("* Obs: O Cancelamento é por Transação e NÃO por Título"), 8,
                       476, 400);
    Label_Obs->SetFontColor(clRed);

    b_CancelamentoParcial = Botao(this, "b_CancelamentoParcial", QString(), 668, 200, 100, 48);
    b_CancelamentoIntegral = Botao(this, "b_CancelamentoIntegral", QString(), 668, 256, 100, 48);
    b_DetalhesLiquidacao = Botao(this, "b_DetalhesLiquidacao", QStringLiteral("&Detalhe"), 668, 312, 100, 30);
    b_DetalhesLiquidacao->SetHint(
        QStringLiteral("Exibir Detalhes da Liquidação por Compensação Financeira (Encontro de Contas)"));
    b_DetalhesLiquidacao->SetShowHint(true);
    // Hidden until RegraBotoes finds a transaction settled by compensation under the cursor.
    b_DetalhesLiquidacao->SetVisible(false);
    b_reabertura_caixa = BotaoFerramenta(this, ToolBar1, "b_reabertura_caixa", "Reabertura de Caixa", nullptr, 120);

    OnShow = [this](TObject *s) { FormShow(s); };
    E_Caixa->OnExit = [this](TObject *s) { E_CaixaExit(s); };
    E_Caixa->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { E_CaixaKeyDown(s, k, sh); };
    b_caixa->OnClick = [this](TObject *s) { b_caixaClick(s); };
    b_executa->OnClick = [this](TObject *s) { b_executaClick(s); };
    AdrockDateTimeEdit2->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { AdrockDateTimeEdit2KeyDown(s, k, sh); };
    CheckBox1->OnClick = [this](TObject *s) { CheckBox1Click(s); };
    CheckBox2->OnClick = [this](TObject *s) { CheckBox2Click(s); };
    b_CancelamentoParcial->OnClick = [this](TObject *s) { b_CancelamentoParcialClick(s); };
    b_CancelamentoIntegral->OnClick = [this](TObject *s) { b_CancelamentoIntegralClick(s); };
    b_DetalhesLiquidacao->OnClick = [this](TObject *s) { b_DetalhesLiquidacaoClick(s); };
    b_reabertura_caixa->OnClick = [this](TObject *s) { b_reabertura_caixaClick(s); };
    DBGrid1->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { DBGrid1DrawColumnCell(s, c); };
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { DBGrid1TitleClick(c); };
    // A change of local company proposes that company's cashier. Closing the drop-down covers a
    // choice from the list.
    DBLookupComboBox1->OnCloseUp = [this](TObject *) { CaixaPadraoUsuario(); };
    // The arrow keys can change the company without opening the drop-down, so they need a hook of
    // their own.
    DBLookupComboBox1->OnKeyUp = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_UP || k == VK_DOWN)
            CaixaPadraoUsuario();
    };
    // An empty list disables both cancel buttons; RegraBotoes runs last and has the final word,
    // because it also weighs the user's right and the state of the row.
    Q_Transacao->AfterOpen = [this](TDataSet *) {
        const bool vazia = Q_Transacao->IsEmpty();
        b_CancelamentoIntegral->SetEnabled(!vazia);
        b_CancelamentoParcial->SetEnabled(!vazia);
        RegraBotoes();
    };
    // The rule depends on the current row, so it is worked out again on each move. Outside return
    // mode that costs one query per row visited.
    Q_Transacao->AfterScroll = [this](TDataSet *) { RegraBotoes(); };
    Q_Transacao->AfterClose = [this](TDataSet *) { b_DetalhesLiquidacao->SetVisible(false); };
}

int TF_Cancelamento_Liquidacao_Titulo::EmpresaLocal() const { return DBLookupComboBox1->KeyValue().toInt(); }
// 0 stands for all companies, both in the list query and when this value goes to the procedure
// that creates the copy.
int TF_Cancelamento_Liquidacao_Titulo::EmpresaFiltro() const { return DBLookupComboBox3->KeyValue().toInt(); }

// The order matters. The company lists are opened before their keys are set, and the configuration
// is read before CaixaPadraoUsuario, whose account lookup binds utiliza_empresa_local. The user's
// right is read before the first search, because opening the list runs RegraBotoes, which needs
// it.
void TF_Cancelamento_Liquidacao_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    // The carriage return splits the caption over two lines, for which the buttons are 48 high.
    b_CancelamentoParcial->SetCaption(QStringLiteral("Cancelar\r&Parcial"));
    b_CancelamentoIntegral->SetCaption(QStringLiteral("Cancelar\r&Integral"));
    Q_Empresa->Open();
    Q_Local->Open();
    DBLookupComboBox1->SetKeyValue(EmpresaAtual());
    DBLookupComboBox3->SetKeyValue(0);

    utiliza_empresa_local = LeConfiguracao(QStringLiteral("utiliza_empresa_local")).toInt();
    autentica_documento_liquidacao = LeConfiguracao(QStringLiteral("autentica_documento_liquidacao")).toInt() == 1;
    utiliza_caixa_financeira = LeConfiguracao(QStringLiteral("utiliza_caixa_financeira")).toInt();

    const QString impressora = DefaultPrinterName();
    v_impressora_padrao = impressora.isEmpty() ? QString() : AlinhaDireitaCorta(impressora, 8);
    v_ramo_atividade = RamoAtividadeEmpresa(EmpresaLocal());
    // The configured value is only the starting point: it is replaced by what
    // AutenticaNaImpressora answers for it, the line of business and the default printer.
    // CancelaTransacao later reads the result to choose between printing the lines and only
    // recording them.
    autentica_documento_liquidacao = AutenticaNaImpressora(autentica_documento_liquidacao, v_ramo_atividade, impressora);

    CaixaPadraoUsuario();

    TQuery direito(QStringLiteral("Q_Direito"), kBase);
    direito.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ CANCELAR_LIQUIDACAO FROM KORVA_RH.FUNCIONARIO\n"
        " WHERE USERNAME = TRIM(UPPER(SESSION_USER))"));
    direito.Open();
    // A user without a row in FUNCIONARIO has no right to cancel, just like one whose flag is not
    // 1.
    cancelar_liquidacao = !direito.IsEmpty() && direito.FieldByName("CANCELAR_LIQUIDACAO")->AsInteger() == 1;

    b_reabertura_caixa->SetEnabled(cancelar_liquidacao);
    b_reabertura_caixa->SetVisible(utiliza_caixa_financeira == 1);
    b_executa->Click();
}

// Proposes the cashier of the user's latest transaction in the chosen local company, taking the
// highest transaction id as the latest. The user comes from the database session, so no name is
// passed in. Without such a transaction the edit gets 0.
void TF_Cancelamento_Liquidacao_Titulo::CaixaPadraoUsuario()
{
    TQuery caixa(QStringLiteral("Q_CaixaPadrao"), kBase);
    caixa.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ CC.NUMERO_CONTA\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO TL ON TL.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE TL.ID_TRANSACAO_LIQUIDACAO =\n"
        "       (SELECT MAX(T.ID_TRANSACAO_LIQUIDACAO)\n"
        "          FROM KORVA_FIN.TRANSACAO_LIQUIDACAO T\n"
        "          JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE\n"
        "         WHERE T.USUARIO = TRIM(UPPER(SESSION_USER))\n"
        "           AND C.CODIGO_EMPRESA = :codigo_empresa)"));
    caixa.ParamByName("codigo_empresa").SetAsInteger(EmpresaLocal());
    caixa.Open();
    // An account number is digits; anything else proposes no cashier.
    const QString numero = caixa.IsEmpty() ? QString() : caixa.FieldByName("NUMERO_CONTA")->AsString().trimmed();
    std::int64_t conta = 0;
    // "12345" is taken as 12345; "12-3" or an empty text is no integer and becomes 0.
    E_Caixa->SetText(TryStrToInt(numero, conta) ? QString::number(conta) : QStringLiteral("0"));
    // Setting the text from code does not leave the control, so the exit handler is called by hand
    // to look the account up and refresh the labels.
    E_CaixaExit(E_Caixa);
}

// Turns the number in the edit into the account key that the search uses,
// v_sequencial_conta_corrente, and shows the account's name, bank and branch. An account must also
// meet kCondicaoConta, so a number that exists but is not granted to the user is treated as not
// found. When several accounts share the number, the one with the lowest key is taken.
void TF_Cancelamento_Liquidacao_Titulo::E_CaixaExit(TObject *)
{
    TQuery conta(QStringLiteral("Q_Conta"), kBase);
    conta.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.NOME NOME_CONTA,\n"
        "       B.CODIGO_BANCO || ' - ' || B.NOME BANCO, A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        " WHERE CC.NUMERO_CONTA = :conta\n") + QString::fromLatin1(kCondicaoConta) +
        QStringLiteral(" ORDER BY CC.SEQUENCIAL_CONTA_CORRENTE"));
    // The edit holds a number; the column is text.
    conta.ParamByName("conta").SetAsString(QString::number(qint64(E_Caixa->Value())));
    // Any value other than 1 turns the company condition off and accounts of all companies are
    // accepted.
    conta.ParamByName("utiliza_empresa_local").SetAsInteger(utiliza_empresa_local);
    conta.ParamByName("codigo_empresa").SetAsInteger(EmpresaLocal());
    conta.Open();
    if (conta.IsEmpty()) {
        // Key 0 has a meaning in the search: in cashier mode it lists the transactions that have
        // no cashier, and in return mode it lists the movements of any account.
        v_sequencial_conta_corrente = 0;
        L_Caixa->SetCaption(QStringLiteral("Nenhum"));
        L_Banco->SetCaption(QStringLiteral("-"));
        L_Agencia->SetCaption(QStringLiteral("-"));
        return;
    }
    v_sequencial_conta_corrente = conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    L_Caixa->SetCaption(conta.FieldByName("NOME_CONTA")->AsString());
    L_Banco->SetCaption(conta.FieldByName("BANCO")->AsString());
    L_Agencia->SetCaption(conta.FieldByName("AGENCIA")->AsString());
}

void TF_Cancelamento_Liquidacao_Titulo::E_CaixaKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3 && b_caixa->Enabled())
        b_caixa->Click();
}

// Lends the shared search form a query of its own. The account number is the first column selected
// and is the value that goes into the edit. The condition is the one E_CaixaExit uses, so an
// account picked here is also accepted there.
void TF_Cancelamento_Liquidacao_Titulo::b_caixaClick(TObject *)
{
    E_Caixa->SetFocus();
    TF_PesquisaGlobal *pesquisa = F_PesquisaGlobal;
    pesquisa->Query->Close();
    pesquisa->Query->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\", A.NOME \"Agência\", B.NOME \"Banco\"\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        " WHERE UPPER(CC.NOME) LIKE :WordSearch\n") + QString::fromLatin1(kCondicaoConta) +
        QStringLiteral(" ORDER BY CC.NOME"));
    pesquisa->Query->ParamByName("utiliza_empresa_local").SetAsInteger(utiliza_empresa_local);
    pesquisa->Query->ParamByName("codigo_empresa").SetAsInteger(EmpresaLocal());
    pesquisa->WordSearch = true;
    pesquisa->ResultField = 1;
    const QVariant escolhida = pesquisa->Open();
    // Nothing was chosen, so the present cashier stays as it is.
    if (escolhida.isNull())
        return;
    E_Caixa->SetText(escolhida.toString().trimmed());
    E_CaixaExit(E_Caixa);
}

void TF_Cancelamento_Liquidacao_Titulo::b_executaClick(TObject *) { ExecutaPesquisa(); }

// Runs the one list statement for the chosen mode. With retorno 1 only the bank return branch
// yields rows. With retorno 0, caixa 1 lists the chosen cashier's transactions, and caixa 0 lists
// those of all cashiers, whatever account is in the edit. A transaction of two titles with net
// values 100 and 50 comes out of the inner query as two rows and is grouped into one of 150.
void TF_Cancelamento_Liquidacao_Titulo::ExecutaPesquisa()
{
    Q_Transacao->Close();
    Q_Transacao->ParamByName("sequencial_conta_corrente").SetAsFloat(v_sequencial_conta_corrente);
    Q_Transacao->ParamByName("data_inicial").SetAsDateTime(AdrockDateTimeEdit1->Date());
    Q_Transacao->ParamByName("data_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
    Q_Transacao->ParamByName("empresa").SetAsInteger(EmpresaFiltro());
    Q_Transacao->ParamByName("local").SetAsInteger(EmpresaLocal());
    Q_Transacao->ParamByName("caixa").SetAsInteger(CheckBox1->Checked() ? 1 : 0);
    Q_Transacao->ParamByName("retorno").SetAsInteger(CheckBox2->Checked() ? 1 : 0);
    // The mode is kept as it was when the list was read. The user may change the check boxes
    // afterwards, and the buttons and the cancellation must follow the rows on screen. It has to
    // be set before Open, because AfterOpen calls RegraBotoes, which reads it.
    v_modo_retorno = CheckBox2->Checked();
    // The return branch puts the title number in the transaction id column and the receipt date in
    // DATA, so these two headings change with the mode. That is also why the id column is text.
    DBGrid1->Columns(1)->Caption = v_modo_retorno ? QStringLiteral("Número do Título") : QStringLiteral("Código Transação");
    DBGrid1->Columns(2)->Caption = v_modo_retorno ? QStringLiteral("Data Baixa") : QStringLiteral("Data Transação");
    DBGrid1->ColumnsChanged();
    Q_Transacao->Open();
    // The fields can be formatted only after the query is open, so this is done after each search.
    for (const char *campo : {"TOTAL_LIQUIDO", "TOTAL_BRUTO", "TOTAL_LIQUIDO_TOTAL", "TOTAL_BRUTO_TOTAL"})
        Q_Transacao->FieldByName(QString::fromLatin1(campo))->DisplayFormat = kValor;
}

void TF_Cancelamento_Liquidacao_Titulo::AdrockDateTimeEdit2KeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F9)
        b_executa->Click();
}

// Sets the three row-dependent buttons. An open compensation transaction can be cancelled whole
// but not in part, and shows the detail button. Once its cashier period is closed neither
// cancellation is offered, but the detail stays visible.
void TF_Cancelamento_Liquidacao_Titulo::RegraBotoes()
{
    // The method may be called with the query closed, so that is tested before a field is read.
    const bool vazia = !Q_Transacao->Active() || Q_Transacao->IsEmpty();
    // A bank return receipt is cancelled whole, if at all. Leaving here also keeps the title
    // number, which this mode holds in the id column, from being used as a transaction id.
    if (v_modo_retorno) {
        b_CancelamentoParcial->SetEnabled(false);
        b_CancelamentoIntegral->SetEnabled(cancelar_liquidacao && !vazia);
        b_DetalhesLiquidacao->SetVisible(false);
        return;
    }
    // A null closing id means that the transaction is not yet part of a cashier closing.
    const bool aberto = !vazia && Q_Transacao->FieldByName("ID_CAIXA_FECHAMENTO")->IsNull();
    // The test for an empty list comes first, so no query runs when there is no row.
    const bool compensacao =
        !vazia && VerificaCompensacao(Q_Transacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsString().toDouble());
    b_CancelamentoIntegral->SetEnabled(cancelar_liquidacao && aberto);
    b_CancelamentoParcial->SetEnabled(cancelar_liquidacao && aberto && !compensacao);
    b_DetalhesLiquidacao->SetVisible(compensacao);
}

// One settlement type of kind 'CD' is enough, even when the transaction was also settled in other
// ways.
bool TF_Cancelamento_Liquidacao_Titulo::VerificaCompensacao(double IdTransacao)
{
    TQuery q(QStringLiteral("Q_Compensacao"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ 1\n"
        "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
        "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
        " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
        "   AND TB.TIPO = 'CD'"));
    q.ParamByName("id_transacao_liquidacao").SetAsFloat(IdTransacao);
    q.Open();
    return !q.IsEmpty();
}

void TF_Cancelamento_Liquidacao_Titulo::CheckBox1Click(TObject *)
{
    // The two boxes exclude each other, but both may be off; the search then covers all cashiers.
    if (CheckBox1->Checked())
        CheckBox2->SetChecked(false);
    // With neither box ticked the search ignores the account, so the cashier controls are hidden.
    const bool algum = CheckBox1->Checked() || CheckBox2->Checked();
    for (TControl *c : std::initializer_list<TControl *>{E_Caixa, b_caixa, L_Caixa})
        c->SetVisible(algum);
    // CanFocus is tested because the focus must not go to a control that cannot take it, such as
    // one on a form that is not shown yet.
    if (CheckBox1->Checked() && E_Caixa->CanFocus())
        E_Caixa->SetFocus();
}

void TF_Cancelamento_Liquidacao_Titulo::CheckBox2Click(TObject *)
{
    if (CheckBox2->Checked()) {
        CheckBox1->SetChecked(false);
        // Takes effect at once, before the next search; the other buttons wait for RegraBotoes.
        b_CancelamentoParcial->SetEnabled(false);
    }
    const bool algum = CheckBox1->Checked() || CheckBox2->Checked();
    for (TControl *c : std::initializer_list<TControl *>{E_Caixa, b_caixa, L_Caixa})
        c->SetVisible(algum);
    if (CheckBox2->Checked() && E_Caixa->CanFocus())
        E_Caixa->SetFocus();
}

// Blue marks transactions not yet in a cashier closing, black the closed ones, and the focused
// cell is white to stay readable on the selection. Bank return rows carry 0 and not null as
// closing id, so they are drawn in black.
void TF_Cancelamento_Liquidacao_Titulo::DBGrid1DrawColumnCell(TObject *, TCellDrawInfo &Cell)
{
    if (Cell.Selected && Cell.Focused)
        Cell.FontColor = clWhite;
    else if (Cell.Field && Q_Transacao->FieldByName("ID_CAIXA_FECHAMENTO")->IsNull())
        Cell.FontColor = clBlue;
    else
        Cell.FontColor = clBlack;
}

void TF_Cancelamento_Liquidacao_Titulo::DBGrid1TitleClick(TColumn *Column) { OrdenaColunaAlternada(DBGrid1, Column); }

// The caller binds the parameters first; this opens the query, reports and closes it again. True
// means that the user has been told and the cancellation must stop. Of several reconciled
// statements the message names the earliest, since the query is ordered by date.
bool TF_Cancelamento_Liquidacao_Titulo::MostraConciliado(TQuery &Conciliacao)
{
    Conciliacao.Open();
    const bool existe = !Conciliacao.IsEmpty();
    if (existe)
        Application->MessageBox(QStringLiteral("Existem Documento(s) lançado(s) em Extrato Bancário conciliado(s) na data ") +
                   FormatDateTime(QStringLiteral("dd/mm/yyyy"), Conciliacao.FieldByName("DATA_MOVIMENTO")->AsDateTime()) +
                   QStringLiteral(" para a conta ") + Conciliacao.FieldByName("NUMERO_CONTA")->AsString() +
                   QStringLiteral(".\rDesfaça a Conciliação do Extrato Bancário para continuar."),
               QStringLiteral(".:: Extrato Bancário Conciliado ::."), MB_OK | MB_ICONERROR);
    Conciliacao.Close();
    return existe;
}

bool TF_Cancelamento_Liquidacao_Titulo::ExisteExtratoConciliado(double IdTransacao)
{
    Q_Conciliacao->Close();
    Q_Conciliacao->ParamByName("id_transacao_liquidacao").SetAsFloat(IdTransacao);
    return MostraConciliado(*Q_Conciliacao);
}

// The same test for a single movement, used for bank returns. The parameter comes in through a
// one-row subquery, as SqlConciliacao leaves room only for joins.
bool TF_Cancelamento_Liquidacao_Titulo::MovimentoConciliado(double Movimento)
{
    TQuery q(QStringLiteral("Q_Conciliacao_Movimento"), kBase);
    q.SQL().SetText(SqlConciliacao(
        "KORVA_FIN.MOVIMENTO_BANCARIO MB\n"
        "  JOIN (SELECT :movimento_bancario M FROM DUAL) P ON P.M = MB.SEQUENCIAL_MOVIMENTO_BANCARIO"));
    q.ParamByName("movimento_bancario").SetAsFloat(Movimento);
    return MostraConciliado(q);
}

// A title that is not found gives an empty text, which the caller treats like any type other than
// 'PA'.
QString TF_Cancelamento_Liquidacao_Titulo::TipoRemessaTitulo(double Titulo)
{
    TQuery q(QStringLiteral("Q_TipoRemessa"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ TIPO_REMESSA FROM KORVA_FIN.TITULO_RECEBER\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"));
    q.ParamByName("sequencial_titulo_receber").SetAsFloat(Titulo);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("TIPO_REMESSA")->AsString();
}

// Looks for an identified credit among the title's receipts on this one movement; receipts of the
// same title on other movements do not matter here.
bool TF_Cancelamento_Liquidacao_Titulo::LiquidadoIdentificacaoCredito(double Titulo, double Movimento)
{
    // A failing check is an error of the cancellation, never a "no".
    TQuery q(QStringLiteral("Q_Credito_Identificado"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ 1\n"
        "  FROM KORVA_FIN.RECEBIMENTO_TITULO RT\n"
        "  JOIN KORVA_FIN.CREDITO_IDENTIFICADO CI ON CI.ID_RECEBIMENTO_TITULO = RT.ID_RECEBIMENTO_TITULO\n"
        " WHERE RT.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
        "   AND RT.SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial_movimento_bancario"));
    q.ParamByName("sequencial_titulo_receber").SetAsFloat(Titulo);
    q.ParamByName("sequencial_movimento_bancario").SetAsFloat(Movimento);
    q.Open();
    return !q.IsEmpty();
}

// Finds the links through the title's receipts, so it must run before those receipts are deleted.
// It opens no unit of work and relies on the caller's, so a failure halfway is not committed.
void TF_Cancelamento_Liquidacao_Titulo::ExcluiAbatimentosCobranca(double Movimento, double Titulo)
{
    // Every abatement link of the receipts being cancelled goes, each with
    // the approvals and the instruction it stood for; receipts of other
    // titles on the same movement stay, and so do their links.
    q_recebimento_titulo->Close();
    q_recebimento_titulo->ParamByName("sequencial_movimento_bancario").SetAsFloat(Movimento);
    q_recebimento_titulo->ParamByName("sequencial_titulo_receber").SetAsFloat(Titulo);
    q_recebimento_titulo->Open();
    // One query object carries all the delete and update statements; its text and parameter are
    // set anew before each run.
    TQuery apaga(QStringLiteral("Q_Apaga_Abatimento"), kBase);
    for (; !q_recebimento_titulo->Eof(); q_recebimento_titulo->Next()) {
        q_relac_abatimento_cobranca->Close();
        q_relac_abatimento_cobranca->ParamByName("id_recebimento_titulo")
            .SetAsFloat(q_recebimento_titulo->FieldByName("ID_RECEBIMENTO_TITULO")->AsFloat());
        q_relac_abatimento_cobranca->Open();
        for (; !q_relac_abatimento_cobranca->Eof(); q_relac_abatimento_cobranca->Next()) {
            const double relacao = q_relac_abatimento_cobranca->FieldByName("ID_RELAC_ABATIMENTO_COBRANCA")->AsFloat();
            const TField *instrucao = q_relac_abatimento_cobranca->FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER");
            apaga.SQL().SetText(QStringLiteral(
                "DELETE /*PRG #6029*/ FROM KORVA_FIN.RELAC_ABATIMENTO_COBRANCA\n"
                " WHERE ID_RELAC_ABATIMENTO_COBRANCA = :id_relac_abatimento_cobranca"));
            apaga.ParamByName("id_relac_abatimento_cobranca").SetAsFloat(relacao);
            apaga.ExecSQL();
            // A link without an instruction has nothing more to remove, so the loop goes on to the
            // next link.
            if (instrucao->IsNull())
                continue;
            const double sequencial = instrucao->AsFloat();
            // The order is deliberate: the link is already gone, then the approvals go, then the
            // instruction's reference to its return is cleared, and the instruction itself comes
            // last, when these rows no longer refer to it.
            for (const char *sql : {"DELETE /*PRG #6029*/ FROM KORVA_FIN.TITULO_PAGAR_APROVACAO\n"
                                    " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :sequencial_instrucao_receber",
                                    "UPDATE /*PRG #6029*/ KORVA_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_RETORNO = NULL\n"
                                    " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :sequencial_instrucao_receber",
                                    "DELETE /*PRG #6029*/ FROM KORVA_FIN.INSTRUCAO_TITULO\n"
                                    " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :sequencial_instrucao_receber"}) {
                apaga.SQL().SetText(QString::fromLatin1(sql));
                apaga.ParamByName("sequencial_instrucao_receber").SetAsFloat(sequencial);
                apaga.ExecSQL();
            }
        }
    }
    q_relac_abatimento_cobranca->Close();
    q_recebimento_titulo->Close();
}

// Reads the right and the cashier's state again, because both may have changed since the form was
// shown and the list was read. It reports by throwing, so a caller that carries on knows both
// checks passed. A transaction counts as closed when it has a closing id, or when its account is
// in situation 'F' at this moment.
void TF_Cancelamento_Liquidacao_Titulo::ConfirmaDireitoDeCancelar(double IdTransacao, bool Retorno)
{
    TQuery q(QStringLiteral("Q_Pode_Cancelar"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/\n"
        "       (SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO F\n"
        "         WHERE F.USERNAME = TRIM(UPPER(SESSION_USER)) AND F.CANCELAR_LIQUIDACAO = 1) DIREITO,\n"
        "       (SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_LIQUIDACAO TL\n"
        "         WHERE TL.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
        "           AND (TL.ID_CAIXA_FECHAMENTO IS NOT NULL\n"
        "                OR (TL.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL\n"
        "                    AND KORVA_FIN.PKG_CAIXA_FINANCEIRA.SITUACAO(TL.SEQUENCIAL_CONTA_CORRENTE) = 'F'))) FECHADO\n"
        "  FROM DUAL"));
    // A bank return has no transaction, so 0 is bound and the closing count is not looked at
    // below.
    q.ParamByName("id_transacao_liquidacao").SetAsFloat(Retorno ? 0 : IdTransacao);
    q.Open();
    // The right is tested first: a user who lacks it gets that message even when the cashier is
    // closed too.
    if (q.FieldByName("DIREITO")->AsInteger() == 0)
        throw Exception(kSemPermissao);
    if (!Retorno && q.FieldByName("FECHADO")->AsInteger() > 0)
        throw Exception(kCaixaFechado);
}

// Hands the date, the table name and the key to the closing procedure, with the local company
// chosen on the form. No result is read, so only an exception from the call can stop the
// cancellation.
void TF_Cancelamento_Liquidacao_Titulo::Fechado(const QString &Tabela, double Chave, TDateTime Data)
{
    TQuery q(QStringLiteral("Q_Fechado"), kBase);
    q.SQL().SetText(QStringLiteral(
        "CALL /*PRG #6029*/ KORVA_FIS.PKG_FECHAMENTO.FECHADO(:codigo_empresa, :data, :tabela, :chave, 'F')"));
    q.ParamByName("codigo_empresa").SetAsInteger(EmpresaLocal());
    q.ParamByName("data").SetAsDateTime(Data);
    q.ParamByName("tabela").SetAsString(Tabela);
    q.ParamByName("chave").SetAsFloat(Chave);
    q.ExecSQL();
}

// Cancels one title's receipts on one bank movement and adjusts the movement to what is left. It
// must run inside the caller's unit of work: the deletes and the change of the movement belong
// together, or the movement would no longer equal the sum of its receipts.
void TF_Cancelamento_Liquidacao_Titulo::CancelaRetorno(double Movimento, double Titulo, TDateTime DataBaixa)
{
    ConfirmaDireitoDeCancelar(0, true);
    // The user has already been told why, so the work is abandoned without a second message;
    // nothing has been written at this point.
    if (MovimentoConciliado(Movimento))
        Abort();
    if (LiquidadoIdentificacaoCredito(Titulo, Movimento)) {
        MessageDlg(kProblemas + QStringLiteral("\rEsse Titulo foi Liquidado pela Tela de Identificação de Crédito!\r"
                                               "Por favor efetuar o cancelamento da liquidação na tela que originou a "
                                               "Baixa(Identificação de Crédito)."),
                   mtWarning, mbOK);
        Abort();
    }
    Fechado(QStringLiteral("RECEBIMENTO_TITULO"), Movimento, DataBaixa);
    // Has to come before the delete below, since the links are found through the receipts that it
    // removes.
    ExcluiAbatimentosCobranca(Movimento, Titulo);

    // The title follows its receipts: deleting them recomputes what it has
    // received and whether it is still settled.
    TQuery q(QStringLiteral("Q_Cancela_Retorno"), kBase);
    q.SQL().SetText(QStringLiteral(
        "DELETE /*PRG #6029*/ FROM KORVA_FIN.RECEBIMENTO_TITULO\n"
        " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial_movimento_bancario\n"
        "   AND SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"));
    q.ParamByName("sequencial_movimento_bancario").SetAsFloat(Movimento);
    q.ParamByName("sequencial_titulo_receber").SetAsFloat(Titulo);
    q.ExecSQL();

    // Read after the delete, so that it counts only the receipts of other titles on the same
    // movement.
    Q_Soma_Liquido->Close();
    Q_Soma_Liquido->ParamByName("movimento_bancario").SetAsFloat(Movimento);
    Q_Soma_Liquido->Open();
    // The count decides, not the sum: remaining receipts could add up to zero, and the movement
    // would still be needed.
    const bool sobrou = Q_Soma_Liquido->FieldByName("CONTADOR")->AsInteger() > 0;
    const Currency restante = Q_Soma_Liquido->FieldByName("VALOR")->AsCurrency();
    Q_Soma_Liquido->Close();
    // Take a movement of 300 made of receipts of 100 and 200. Cancelling the one of 100 leaves a
    // movement of 200; cancelling the other one as well removes the movement.
    if (sobrou) {
        q.SQL().SetText(QStringLiteral(
            "UPDATE /*PRG #6029*/ KORVA_FIN.MOVIMENTO_BANCARIO SET VALOR = :valor\n"
            " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial_movimento_bancario"));
        q.ParamByName("valor").SetAsCurrency(restante);
    } else {
        q.SQL().SetText(QStringLiteral(
            "DELETE /*PRG #6029*/ FROM KORVA_FIN.MOVIMENTO_BANCARIO\n"
            " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial_movimento_bancario"));
    }
    // Both statements name the movement alike, so one binding after the branch serves either of
    // them.
    q.ParamByName("sequencial_movimento_bancario").SetAsFloat(Movimento);
    q.ExecSQL();
}

// Records in the cashier's journal the lines that a cancellation would otherwise print, one '-'
// line per title. It runs before the cancelling procedure, while the transaction's titles can
// still be read as they were settled.
void TF_Cancelamento_Liquidacao_Titulo::RegistraLinhasCancelamento(double IdTransacao)
{
    Q_Titulos->Close();
    Q_Titulos->ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsFloat(IdTransacao);
    Q_Titulos->Open();
    TQuery insere(QStringLiteral("Q_Caixa_Financeira"), kBase);
    insere.SQL().SetText(QStringLiteral(
        "INSERT /*PRG #6029*/ INTO KORVA_FIN.CAIXA_FINANCEIRA\n"
        "  (ID_CAIXA_FINANCEIRA, SEQUENCIAL_CONTA_CORRENTE, VALOR, TIPO, LINHA_IMPRESSA, SEQUENCIAL)\n"
        "VALUES (korva_fin.sq_caixa_financeira.NEXTVAL, :SEQUENCIAL_CONTA_CORRENTE, :VALOR, '-',\n"
        "        :LINHA_IMPRESSA, 0)"));
    // One line per title, numbered on from the cashier's last sequence.
    qint64 sequencial = Q_Titulos->IsEmpty() ? 0 : Q_Titulos->FieldByName("SEQUENCIAL")->AsLargeInt();
    for (Q_Titulos->First(); !Q_Titulos->Eof(); Q_Titulos->Next()) {
        TDadosAutenticacao dados;
        const TField *local = Q_Titulos->FieldByName("CODIGO_EMPRESA_LOCAL");
        // A title without a local company takes the one chosen on the form.
        dados.CodigoEmpresa = local->IsNull() ? EmpresaLocal() : local->AsInteger();
        dados.IdTransacaoLiquidacao = qint64(IdTransacao);
        dados.Sequencial = ++sequencial;
        dados.Data = Q_Titulos->FieldByName("DATA")->AsDateTime();
        dados.Usuario = Q_Titulos->FieldByName("USUARIO")->AsString();
        dados.CodigoCliente = Q_Titulos->FieldByName("CODIGO_CLIENTE")->AsLargeInt();
        dados.SequencialTituloReceber = Q_Titulos->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsLargeInt();
        dados.ValorLiquidado = Q_Titulos->FieldByName("VALOR_LIQUIDADO")->AsCurrency();
        dados.Sinal = QLatin1Char('-');
        const TField *conta = Q_Titulos->FieldByName("SEQUENCIAL_CONTA_CORRENTE");
        // The insert query is reused for all titles, so a missing account must be cleared
        // explicitly; otherwise the previous row's account would still be bound.
        if (conta->IsNull())
            insere.ParamByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
        else
            insere.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(conta->AsFloat());
        insere.ParamByName("VALOR").SetAsCurrency(dados.ValorLiquidado);
        insere.ParamByName("LINHA_IMPRESSA").SetAsString(LinhaAutenticacao(dados));
        insere.ExecSQL();
    }
    Q_Titulos->Close();
}

// Runs the checks, then writes the journal lines, then calls the cancelling procedure, all within
// the caller's unit of work. An exception at any step leaves the later ones undone and the unit
// uncommitted.
void TF_Cancelamento_Liquidacao_Titulo::CancelaTransacao(double IdTransacao, TDateTime DataBaixa)
{
    ConfirmaDireitoDeCancelar(IdTransacao, false);
    if (ExisteExtratoConciliado(IdTransacao))
        Abort();
    Fechado(QStringLiteral("TRANSACAO_LIQUIDACAO"), IdTransacao, DataBaixa);
    // Either branch deals with the journal lines before the transaction is cancelled: the print
    // form when authentication is on, the direct insert when it is off.
    if (autentica_documento_liquidacao) {
        // Abandoning the print (Esc, the close box) raises the silent abort,
        // and the cancellation goes with it.
        QPointer<TF_Liquidacao_Titulo_Autenticacao> autenticacao;
        CreateForm<TF_Liquidacao_Titulo_Autenticacao>(this, autenticacao);
        // Frees the print form on each way out, including the exception raised when the print is
        // abandoned.
        struct Libera {
            QPointer<TF_Liquidacao_Titulo_Autenticacao> &f;
            ~Libera() { TComponent::Free(f.data()); }
        } libera{autenticacao};
        autenticacao->Set_ID_TRANSACAO_LIQUIDACAO(IdTransacao);
        autenticacao->ShowModal();
    } else {
        RegistraLinhasCancelamento(IdTransacao);
    }
    TQuery cancela(QStringLiteral("Q_Cancela"), kBase);
    cancela.SQL().SetText(QStringLiteral(
        "CALL /*PRG #6029*/ KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(:id_transacao_liquidacao,\n"
        "                                                                   :origem_lancamento)"));
    cancela.ParamByName("id_transacao_liquidacao").SetAsFloat(IdTransacao);
    cancela.ParamByName("origem_lancamento").SetAsString(QStringLiteral("LTR"));
    cancela.ExecSQL();
}

// Cancels the current row as a whole after asking the user. The checks and the writes share one
// unit of work, and the list is read again whether the cancellation went through or failed with a
// reported error.
void TF_Cancelamento_Liquidacao_Titulo::b_CancelamentoIntegralClick(TObject *)
{
    if (!Q_Transacao->Active() || Q_Transacao->IsEmpty())
        return;
    // The mode and the row's keys are copied before the questions are asked, so the cancellation
    // works on the row that was current at the click.
    const bool retorno = v_modo_retorno;
    const double titulo = Q_Transacao->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    const double movimento = Q_Transacao->FieldByName("MOVIMENTO_BANCARIO")->AsFloat();
    // In return mode this column holds a title number, which must not be turned into a transaction
    // id.
    const double transacao = retorno ? 0 : Q_Transacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsString().toDouble();
    const TDateTime dataBaixa = Q_Transacao->FieldByName("DATA_BAIXA")->AsDateTime();

    // Transaction rows carry 0 as title key, so this warning is meant for bank return rows, which
    // name their title. A 'PA' title gets the longer question instead of the plain confirmation,
    // never both.
    if (TipoRemessaTitulo(titulo) == QLatin1String("PA")) {
        if (MessageDlg(QStringLiteral("Atenção! Essa Liquidação foi realizada automaticamente pelo PlugBoleto. Se ela for "
                                      "cancelada, somente será possível refazê-la manualmente, pois o processo de "
                                      "Liquidação Automática ocorre uma única vez! Deseja continuar?"),
                       mtWarning, mbYesNo) != mrYes)
            return;
    } else if (MessageDlg(QStringLiteral("Confirma o cancelamento?"), mtConfirmation, mbYesNo) != mrYes) {
        return;
    }

    TDatabase *db = TDatabase::FindDatabase(kBase);
    try {
        // Declared inside the try block, so the unit has ended before the handler opens its
        // message box; no work stays pending while the user reads it.
        TUnitOfWork unidade(db);
        if (retorno)
            CancelaRetorno(movimento, titulo, dataBaixa);
        else
            CancelaTransacao(transacao, dataBaixa);
        unidade.Commit();
    } catch (const std::exception &e) {
        // The platform's own exceptions carry a QString message; for others the plain text is read
        // as UTF-8.
        const Exception *erro = dynamic_cast<const Exception *>(&e);
        MessageDlg(kProblemas + QStringLiteral("\r") + (erro ? erro->Message() : QString::fromUtf8(e.what())), mtError,
                   mbOK);
    }
    ExecutaPesquisa();
}

// Copies a settlement transaction under a new id and returns that id: first the header, then the
// titles, then each settlement type with its documents. The model itself is only read. The mirror
// takes its companies from the form, and the header fields the update names from the model.
double TF_Cancelamento_Liquidacao_Titulo::CriarEspelhoTransacao(double TransacaoModelo)
{
    // The mirror is written whole or not at all: one unit of work, which
    // joins the work already open on the connection instead of committing it.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    // The key is drawn before anything is written, because the header and the rows below all need
    // it.
    const double novo = ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_liquidacao"));

    TQuery q(QStringLiteral("Q_Espelho"), kBase);
    q.SQL().SetText(QStringLiteral(
        "CALL /*PRG #6029*/ KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.GERA_TRANSACAO_LIQUIDACAO(:id_transacao_liquidacao,\n"
        "       :codigo_empresa, :codigo_empresa_local, :data_base, :transacao_modelo)"));
    q.ParamByName("id_transacao_liquidacao").SetAsFloat(novo);
    q.ParamByName("codigo_empresa").SetAsInteger(EmpresaFiltro());
    q.ParamByName("codigo_empresa_local").SetAsInteger(EmpresaLocal());
    // Whole days are the integer part of a date value, so floor drops the time: 45000.75 becomes
    // 45000, midnight of the same day.
    q.ParamByName("data_base").SetAsDateTime(TDateTime(std::floor(DataHoraServidor().Value())));
    q.ParamByName("transacao_modelo").SetAsFloat(TransacaoModelo);
    q.ExecSQL();

    // Carries over four header columns that the procedure was not given. The EXISTS condition
    // matters: without it, a model that is not found would set all four to null, since an empty
    // subquery assigns nulls.
    q.SQL().SetText(QStringLiteral(
        "UPDATE /*PRG #6029*/ KORVA_FIN.TRANSACAO_LIQUIDACAO N\n"
        "   SET (DATA_BAIXA, SEQUENCIAL_CONTA_CORRENTE, CODIGO_INDICE, TC_VALOR) =\n"
        "       (SELECT M.DATA_BAIXA, M.SEQUENCIAL_CONTA_CORRENTE, M.CODIGO_INDICE, M.TC_VALOR\n"
        "          FROM KORVA_FIN.TRANSACAO_LIQUIDACAO M WHERE M.ID_TRANSACAO_LIQUIDACAO = :modelo)\n"
        " WHERE N.ID_TRANSACAO_LIQUIDACAO = :novo\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.TRANSACAO_LIQUIDACAO M WHERE M.ID_TRANSACAO_LIQUIDACAO = :modelo)"));
    q.ParamByName("modelo").SetAsFloat(TransacaoModelo);
    q.ParamByName("novo").SetAsFloat(novo);
    q.ExecSQL();

    // Title rows: the model's values, nothing given yet.
    q.SQL().SetText(QStringLiteral(
        "INSERT /*PRG #6029*/ INTO KORVA_FIN.TRANSACAO_TITULO_RECEBER\n"
        "  (ID_TRANSACAO_TITULO_RECEBER, ID_TRANSACAO_LIQUIDACAO, SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, VALOR_LIQUIDO,\n"
        "   ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1,\n"
        "   CONTA_DESCONTO2, VALOR_LIQUIDADO, ACRESCIMO1_DADO, ACRESCIMO2_DADO, DESCONTO1_DADO, DESCONTO2_DADO)\n"
        "SELECT korva_fin.sq_transacao_titulo_receber.NEXTVAL, :novo, SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO,\n"
        "       VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2,\n"
        "       CONTA_DESCONTO1, CONTA_DESCONTO2, 0, 0, 0, 0, 0\n"
        "  FROM (SELECT * FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = :modelo\n"
        "         ORDER BY ID_TRANSACAO_TITULO_RECEBER) M"));
    // The five zeros in the statement fill VALOR_LIQUIDADO and the four columns ending in _DADO.
    // The nested query is ordered by the model's keys so that the new keys are drawn in the same
    // order.
    q.ParamByName("modelo").SetAsFloat(TransacaoModelo);
    q.ParamByName("novo").SetAsFloat(novo);
    q.ExecSQL();

    // Settlement-type rows, each with its documents under the new type key.
    TQuery tipos(QStringLiteral("Q_Espelho_Tipos"), kBase);
    tipos.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ ID_TRANSACAO_TIPO_BAIXA FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA\n"
        " WHERE ID_TRANSACAO_LIQUIDACAO = :modelo ORDER BY ID_TRANSACAO_TIPO_BAIXA"));
    tipos.ParamByName("modelo").SetAsFloat(TransacaoModelo);
    tipos.Open();
    // The types are copied one at a time because the documents of each must hang under its new
    // key, and a single INSERT for all types would not tell which new key belongs to which old
    // one.
    for (; !tipos.Eof(); tipos.Next()) {
        const double tipoModelo = tipos.FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat();
        const double tipoNovo = ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_tipo_baixa"));
        q.SQL().SetText(QStringLiteral(
            "INSERT /*PRG #6029*/ INTO KORVA_FIN.TRANSACAO_TIPO_BAIXA\n"
            "  (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO, CODIGO_TIPO_BAIXA, VALOR, VALOR_TROCO_CHEQUE,\n"
            "   ID_ARMAZEM, OBSERVACAO)\n"
            "SELECT :tipo_novo, :novo, CODIGO_TIPO_BAIXA, VALOR, VALOR_TROCO_CHEQUE, ID_ARMAZEM, OBSERVACAO\n"
            "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA WHERE ID_TRANSACAO_TIPO_BAIXA = :tipo_modelo"));
        q.ParamByName("tipo_novo").SetAsFloat(tipoNovo);
        q.ParamByName("novo").SetAsFloat(novo);
        q.ParamByName("tipo_modelo").SetAsFloat(tipoModelo);
        q.ExecSQL();
        // Comes after the type row is inserted, so the documents have their parent in place.
        CopiaTransacaoRecebimento(tipoModelo, tipoNovo);
    }
    // Reached only when all the copies succeeded; an exception before this line leaves the unit
    // uncommitted.
    unidade.Commit();
    return novo;
}

void TF_Cancelamento_Liquidacao_Titulo::CopiaTransacaoRecebimento(double TipoModelo, double TipoNovo)
{
    // The same list serves as target and as source columns: arg replaces both places of %1, so the
    // two sides cannot get out of step. A new column to be copied is added here once. The two key
    // columns are left out because the copy gets its own.
    static const char *kColunas =
        "SEQUENCIAL_CONTA_CORRENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO,\n"
        "   SEQUENCIAL_MOVIMENTO_BANCARIO, DOCUMENTO, VALOR, CODIGO_BANCO, CODIGO_AGENCIA, SEQUENCIAL_AGENCIA,\n"
        "   NUMERO_CONTA, SEQUENCIAL_ESPECIE_TITULO, NUMERO_CHEQUE, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,\n"
        "   PORTADOR, CODIGO_BARRA, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_ORIGEM,\n"
        "   SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_REPRESENTANTE, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA,\n"
        "   DATA_EMISSAO, CODIGO_INDICE, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, NUMERO_TITULO_BANCO,\n"
        "   DESPESAS, OBSERVACAO, ORIGEM, CODIGO_CLIENTE_EMITENTE, VALOR_CREDITO_INDEFINIDO";
    TQuery q(QStringLiteral("Q_Espelho_Recebimento"), kBase);
    q.SQL().SetText(QStringLiteral(
        "INSERT /*PRG #6029*/ INTO KORVA_FIN.TRANSACAO_RECEBIMENTO\n"
        "  (ID_TRANSACAO_RECEBIMENTO, ID_TRANSACAO_TIPO_BAIXA, %1)\n"
        "SELECT korva_fin.sq_transacao_recebimento.NEXTVAL, :tipo_novo, %1\n"
        "  FROM (SELECT * FROM KORVA_FIN.TRANSACAO_RECEBIMENTO WHERE ID_TRANSACAO_TIPO_BAIXA = :tipo_modelo\n"
        "         ORDER BY ID_TRANSACAO_RECEBIMENTO) M")
                        .arg(QString::fromLatin1(kColunas)));
    // A settlement type without documents selects nothing and the insert adds no rows, which is
    // not an error.
    q.ParamByName("tipo_novo").SetAsFloat(TipoNovo);
    q.ParamByName("tipo_modelo").SetAsFloat(TipoModelo);
    q.ExecSQL();
}

// Starts a partial cancellation: checks the transaction, lists its titles under key 2 of the
// clause table, makes a copy and opens the settlement detail on it. The statements here do not
// cancel the original; its id is only passed to the detail form.
void TF_Cancelamento_Liquidacao_Titulo::b_CancelamentoParcialClick(TObject *)
{
    // The button is disabled in return mode, but the mode is tested here too, because the id
    // column then holds a title number.
    if (!Q_Transacao->Active() || Q_Transacao->IsEmpty() || v_modo_retorno)
        return;
    const double transacao = Q_Transacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsString().toDouble();
    if (MessageDlg(QStringLiteral("Deseja iniciar o processo de cancelamento?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The message has been shown by the check itself, so the handler just leaves.
    if (ExisteExtratoConciliado(transacao))
        return;
    // The right and the cashier's state are checked before the copy is made, so a refusal leaves
    // no mirror behind. The list is read again because a refusal here means that the buttons were
    // based on older data.
    try {
        ConfirmaDireitoDeCancelar(transacao, false);
    } catch (const Exception &e) {
        MessageDlg(kProblemas + QStringLiteral("\r") + e.Message(), mtError, mbOK);
        ExecutaPesquisa();
        return;
    }

    // Keys left from an earlier use must go first, or they would mix with this transaction's
    // titles. DISTINCT then adds each title once.
    LimpaClausulaIn(2);
    TQuery titulos(QStringLiteral("Q_Titulos_Clausula"), kBase);
    titulos.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6029*/ DISTINCT SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER\n"
        " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao ORDER BY 1"));
    titulos.ParamByName("id_transacao_liquidacao").SetAsFloat(transacao);
    titulos.Open();
    for (; !titulos.Eof(); titulos.Next())
        AdicionaClausulaIn(2, titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
    titulos.Close();

    // The copy is complete when this returns, before the detail form is created to read it.
    const double espelho = CriarEspelhoTransacao(transacao);
    if (espelho != 0) {
        QPointer<TF_Liquidacao_Titulo_Detalhe> &detalhe = F_Liquidacao_Titulo_Detalhe;
        CreateForm<TF_Liquidacao_Titulo_Detalhe>(Application, detalhe);
        // Frees the form and clears the global pointer however the block is left, so the next
        // cancellation starts with a new form.
        struct Libera {
            QPointer<TF_Liquidacao_Titulo_Detalhe> &f;
            ~Libera() { TComponent::Free(f.data()); f = nullptr; }
        } libera{detalhe};
        TContextoCancelamento contexto(this);
        // The context, both ids and the tag are all set before ShowModal, so the form has them
        // when it comes up. It works on the mirror and gets the original's id separately.
        detalhe->SetContexto(&contexto);
        detalhe->v_id_transacao_liquidacao_cancela = transacao;
        detalhe->Set_ID_TRANSACAO_LIQUIDACAO(espelho);
        detalhe->SetTag(1);
        detalhe->ShowModal();
    }
    ExecutaPesquisa();
}

void TF_Cancelamento_Liquidacao_Titulo::b_DetalhesLiquidacaoClick(TObject *)
{
    if (!Q_Transacao->Active() || Q_Transacao->IsEmpty())
        return;
    // Owned by the unique_ptr, so the form is destroyed when the handler ends, even after an
    // exception.
    std::unique_ptr<TF_Cancelamento_DetalhesLiquidacao> detalhes(new TF_Cancelamento_DetalhesLiquidacao(this));
    // Must be set before ShowModal, as the detail form binds the id to its queries while showing.
    detalhes->SetidTransacaoLiquidacao(Q_Transacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsString().toDouble());
    detalhes->ShowModal();
}

void TF_Cancelamento_Liquidacao_Titulo::b_reabertura_caixaClick(TObject *)
{
    QPointer<TF_Reabertura_Caixa> &reabertura = F_Reabertura_Caixa;
    CreateForm<TF_Reabertura_Caixa>(this, reabertura);
    // Same release guard as for the settlement detail: the form is freed and its global pointer
    // cleared on each way out.
    struct Libera {
        QPointer<TF_Reabertura_Caixa> &f;
        ~Libera() { TComponent::Free(f.data()); f = nullptr; }
    } libera{reabertura};
    reabertura->ShowModal();
}

// Makes the forms reachable by routine name. It has to be called before a routine is asked for by
// that name.
void RegistraFormulariosLiquidacao()
{
    RegistraDocumentosLiquidacao();
    // The plus sign turns the lambda, which captures nothing, into a plain function pointer. The
    // form is created on demand for the given owner, and its address goes into the global pointer
    // at the top of the unit.
    RegistraRotina("Ex_F_Cancelamento_Liquidacao_Titulo", +[](TComponent *AOwner) -> TForm * {
        return CreateForm<TF_Cancelamento_Liquidacao_Titulo>(AOwner, F_Cancelamento_Liquidacao_Titulo);
    });
}
