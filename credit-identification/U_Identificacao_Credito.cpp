/*
 * Runs the list of undefined credits: a filter panel feeds one query, the grid shows its rows and
 * a detail dialog edits the current one. Opening the query passes through BeforeOpen, which looks
 * up the typed account, switches on one status section and binds the parameters. The account found
 * there is shared state: it gates new and edit and fills inserted rows. A post runs the checks,
 * may create the bank movement of a return and then hands the movement's columns to a database
 * package. Reversal and its undo skip the dialog and update the credit in a unit of work of their
 * own.
 */
#include "credit-identification/U_Identificacao_Credito.h"

#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "credit-identification/U_Rel_Identificacao_credito.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Controles.h"
#include "credit-identification/CreditoControles.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

TF_Identificacao_Credito *F_Identificacao_Credito = nullptr;

namespace credito {
const QString MsgContaInvalida = QStringLiteral("Número de Conta Corrente Inválido !");
const QString MsgContaInvalidaOuEstornado = QStringLiteral("Número de Conta Corrente Inválido ou Crédito Estornado !");
const QString MsgHistoricoDebito =
    QStringLiteral("ATENÇÃO: Não é pemitido lançar crédito indefinido com Histórico Bancário do tipo \"DÉBITO\" ");
const QString MsgHistoricoGeraCredito = QStringLiteral(
    "ATENÇÃO: O histórico bancário informado está configurado para gerar crédito indefinido \r"
    "e só poderá ser usado a partir do extrato bancário. \rPor favor, informe um outro histórico.");
const QString MsgHistoricoTransferencia = QStringLiteral(
    "ATENÇÃO: O histórico bancário informado está configurado para transferencia \rPor favor, informe um outro histórico.");
const QString MsgEspecieDebito =
    QStringLiteral("ATENÇÃO: Não é pemitido lançar crédito indefinido com espécie do tipo \"DÉBITO\" ");
const QString MsgDataAlteracaoTipo =
    QStringLiteral("Houve alteração no tipo de identificação Crédito, é necessário informar a data de alteração!");
const QString MsgMovimentoDevolucao = QStringLiteral(
    "Não foi possível gerar o movimento bancário da devolução, verifique se todos os campos estão preenchidos!");
const QString MsgEstornoRecusado = QStringLiteral(
    "O crédito mudou desde que foi lido (identificado, estornado ou vinculado a título ou cheque por outro usuário): "
    "nada foi alterado. Execute a consulta novamente.");

// Refuses a bank history that cannot be used for a credit entered by hand. Programa is the SQL
// comment that tags the statement, and Tipo is the kind of movement wanted ("C" in this unit). The
// tests go from general to specific, so a history that both generates credits and makes transfers
// reports the first of the two.
void VerificaHistorico(const QString &Programa, const QVariant &Codigo, const QString &Tipo,
                       const QString &MsgOutroTipo)
{
    TQuery h(QStringLiteral("Q_Historico"), QStringLiteral("Data_Base"));
    h.SQL().SetText(Programa + QStringLiteral(
        " SELECT H.GERA_CREDITO_INDEFINIDO, H.TRANSFERENCIA_AUTOMATICA, H.TRANSFERENCIA\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        "  JOIN KORVA_FIN.ESPECIE_MOVIMENTO M ON M.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE M.TIPO = :TIPO AND H.CODIGO_HISTORICO_BANCARIO = CAST(:CODIGO_HISTORICO AS NUMERIC)"));
    h.ParamByName("TIPO").SetAsString(Tipo);
    h.ParamByName("CODIGO_HISTORICO").SetValue(Codigo);
    h.Open();
    // The type is part of the WHERE, so a null code, an unknown code and a history of another type
    // all end here with the caller's text.
    if (h.IsEmpty())
        throw Exception(MsgOutroTipo);
    if (h.FieldByName("GERA_CREDITO_INDEFINIDO")->AsInteger() == 1)
        throw Exception(MsgHistoricoGeraCredito);
    if (h.FieldByName("TRANSFERENCIA")->AsInteger() == 1 || h.FieldByName("TRANSFERENCIA_AUTOMATICA")->AsInteger() == 1)
        throw Exception(MsgHistoricoTransferencia);
}
} // namespace credito

namespace {

using credito::Controle;
using credito::Nulo;

// The status sections of the list's statement, each adding one condition.
const QStringList SecoesSituacao = {QStringLiteral("PENDENTE"),   QStringLiteral("IDENTIFICADO"),
                                    QStringLiteral("ESTORNADO"),  QStringLiteral("PEND_IDENT"),
                                    QStringLiteral("PEND_ESTOR"), QStringLiteral("IDENT_ESTOR")};

// The text colour of reversed credits (the VCL's cl3DDkShadow).
constexpr TColor CorEstornado = TColor(0xFF000015);

// The list's statement. Status is derived, not stored: a reversal user means reversed, otherwise
// an identification date means identified, otherwise the credit is pending. An account parameter
// of 0 means all accounts and a CHAVE of 0 means no single credit. As returned here all six status
// sections are active and contradict each other, so the caller must switch them with
// HabilitaTrechoSQL before opening.
QStringList InstrucaoCreditos()
{
    auto secao = [](const char *nome, const char *condicao) {
        return QStringLiteral("   /*%1(I)*/ AND %2 /*%1(F)*/").arg(QString::fromLatin1(nome), QString::fromLatin1(condicao));
    };
    // VL_PENDENTE is the credit less its cheques, title receipts and returns: 1000.00 with 200.00
    // in cheques, 300.00 in receipts and no return leaves 500.00. The COALESCE calls matter
    // because SUM over no rows is null and would make the whole difference null. Receipts count
    // only when linked through CREDITO_IDENTIFICADO.
    return {
        QStringLiteral("/*PRG # 6358*/ SELECT X.*,"),
        QStringLiteral("       ROUND(X.VALOR - (COALESCE(X.VL_TOTAL_CHEQUE, 0) + COALESCE(X.VL_TOTAL_REC_TITULO, 0) +"),
        QStringLiteral("                        COALESCE(X.VL_TOTAL_DEVOLUCAO, 0)), 2) AS VL_PENDENTE"),
        QStringLiteral("  FROM (SELECT CI.ID_CREDITO_INDEFINIDO, M.SEQUENCIAL_CONTA_CORRENTE, M.DATA,"),
        QStringLiteral("               M.CODIGO_HISTORICO_BANCARIO AS CODIGO_HISTORICO, M.CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("               M.DOCUMENTO, M.ID_ORDEM_PAGAMENTO_ITEM, H.DESCRICAO AS DESCRICAO_HISTORICO,"),
        QStringLiteral("               C.NOME AS NOME_CONTA, C.NUMERO_CONTA, C.CODIGO_INDICE, C.SEQUENCIAL_AGENCIA,"),
        QStringLiteral("               I.DESCRICAO AS DESCRICAO_INDICE, A.CODIGO_AGENCIA, A.NOME AS NOME_AGENCIA,"),
        QStringLiteral("               B.CODIGO_BANCO, B.NOME AS NOME_BANCO, TB.DESCRICAO AS DESCRICAO_TIPO_BAIXA,"),
        QStringLiteral("               CI.SEQUENCIAL_MOVIMENTO_BANCARIO, CI.CODIGO_TIPO_BAIXA, ROUND(CI.VALOR, 2) AS VALOR,"),
        QStringLiteral("               CI.ORIGEM, CASE CI.ORIGEM WHEN 'M' THEN 'Manual' ELSE 'Recebimento' END AS DESCRICAO_ORIGEM,"),
        QStringLiteral("               CI.DATA_IDENTIFICACAO, CI.USUARIO_ESTORNO, CI.TIPO, CI.TIPO_CRIACAO, CI.CODIGO_CLIENTE,"),
        QStringLiteral("               CI.HISTORICO_BANCARIO_DEVOLUCAO, CI.ESPECIE_MOVIMENTO_DEVOLUCAO, CI.DOCUMENTO_DEVOLUCAO,"),
        QStringLiteral("               CI.DATA_DEVOLUCAO, CI.SEQUENCIAL_MOVIMENTO_DEVOLUCAO, CI.DATA_ALTERACAO_TIPO,"),
        QStringLiteral("               COALESCE(CI.CLIENTE_PRIMEIRA_IDENTIFICACAO, 0) AS CLIENTE_PRIMEIRA_IDENTIFICACAO,"),
        QStringLiteral("               CL.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("               CASE WHEN CI.USUARIO_ESTORNO IS NOT NULL THEN 'ESTORNADO'"),
        QStringLiteral("                    WHEN CI.DATA_IDENTIFICACAO IS NULL THEN 'PENDENTE'"),
        QStringLiteral("                    ELSE 'IDENTIFICADO' END AS SITUACAO,"),
        QStringLiteral("               (SELECT SUM(R.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_TITULO R"),
        QStringLiteral("                 WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("                   AND EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO CID"),
        QStringLiteral("                                WHERE CID.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO))"),
        QStringLiteral("                 AS VL_TOTAL_REC_TITULO,"),
        QStringLiteral("               (SELECT SUM(MC.VALOR_LIQUIDO) FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE MC"),
        QStringLiteral("                 WHERE MC.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO)"),
        QStringLiteral("                 AS VL_TOTAL_CHEQUE,"),
        QStringLiteral("               (SELECT SUM(MD.VALOR) FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO D"),
        QStringLiteral("                  JOIN KORVA_FIN.MOVIMENTO_BANCARIO MD"),
        QStringLiteral("                    ON MD.SEQUENCIAL_MOVIMENTO_BANCARIO = D.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("                 WHERE D.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO) AS VL_TOTAL_DEVOLUCAO"),
        QStringLiteral("          FROM KORVA_FIN.CREDITO_INDEFINIDO CI"),
        QStringLiteral("          JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("          JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("          JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("          JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral("          JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral("          JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = CI.CODIGO_TIPO_BAIXA"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = CI.CODIGO_CLIENTE"),
        QStringLiteral("         WHERE (CAST(:SEQUENCIAL_CONTA_CORRENTE AS NUMERIC) = 0"),
        QStringLiteral("                OR M.SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQUENCIAL_CONTA_CORRENTE AS NUMERIC))"),
        QStringLiteral("           AND M.DATA BETWEEN CAST(:DATA_INICIAL AS TIMESTAMP) AND CAST(:DATA_FINAL AS TIMESTAMP)"),
        QStringLiteral("           AND C.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS NUMERIC)"),
        QStringLiteral("           AND (CAST(:CHAVE AS NUMERIC) = 0 OR CI.ID_CREDITO_INDEFINIDO = CAST(:CHAVE AS NUMERIC))"),
        secao("PENDENTE", "CI.DATA_IDENTIFICACAO IS NULL AND CI.USUARIO_ESTORNO IS NULL"),
        secao("IDENTIFICADO", "CI.DATA_IDENTIFICACAO IS NOT NULL AND CI.USUARIO_ESTORNO IS NULL"),
        secao("ESTORNADO", "CI.USUARIO_ESTORNO IS NOT NULL"),
        secao("PEND_IDENT", "CI.USUARIO_ESTORNO IS NULL"),
        secao("PEND_ESTOR", "(CI.USUARIO_ESTORNO IS NOT NULL OR CI.DATA_IDENTIFICACAO IS NULL)"),
        secao("IDENT_ESTOR", "(CI.USUARIO_ESTORNO IS NOT NULL OR CI.DATA_IDENTIFICACAO IS NOT NULL)"),
        QStringLiteral("       ) X"),
        QStringLiteral(" ORDER BY X.DATA, X.ID_CREDITO_INDEFINIDO"),
    };
}

// The credit's own columns; the movement's are written by the database.
const QString InstrucaoInsere = QStringLiteral(
    "/*PRG # 6358*/ INSERT INTO KORVA_FIN.CREDITO_INDEFINIDO (ID_CREDITO_INDEFINIDO, CODIGO_TIPO_BAIXA, VALOR, ORIGEM,"
    " TIPO, CODIGO_CLIENTE, HISTORICO_BANCARIO_DEVOLUCAO, ESPECIE_MOVIMENTO_DEVOLUCAO, DOCUMENTO_DEVOLUCAO,"
    " DATA_DEVOLUCAO, SEQUENCIAL_MOVIMENTO_DEVOLUCAO, DATA_ALTERACAO_TIPO, CLIENTE_PRIMEIRA_IDENTIFICACAO)"
    " VALUES (:ID_CREDITO_INDEFINIDO, :CODIGO_TIPO_BAIXA, :VALOR, :ORIGEM, :TIPO, :CODIGO_CLIENTE,"
    " :HISTORICO_BANCARIO_DEVOLUCAO, :ESPECIE_MOVIMENTO_DEVOLUCAO, :DOCUMENTO_DEVOLUCAO, :DATA_DEVOLUCAO,"
    " :SEQUENCIAL_MOVIMENTO_DEVOLUCAO, :DATA_ALTERACAO_TIPO,"
    " NULLIF(CAST(:CLIENTE_PRIMEIRA_IDENTIFICACAO AS NUMERIC), 0))");
// The row is found by the key it had when read (the OLD_ value), since the key itself is among the
// columns set. NULLIF undoes the list's COALESCE: a first customer shown as 0 goes back to the
// table as null and not as a customer 0.
const QString InstrucaoAltera = QStringLiteral(
    "/*PRG # 6358*/ UPDATE KORVA_FIN.CREDITO_INDEFINIDO SET ID_CREDITO_INDEFINIDO = :ID_CREDITO_INDEFINIDO,"
    " CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA, VALOR = :VALOR, ORIGEM = :ORIGEM, TIPO = :TIPO,"
    " CODIGO_CLIENTE = :CODIGO_CLIENTE, HISTORICO_BANCARIO_DEVOLUCAO = :HISTORICO_BANCARIO_DEVOLUCAO,"
    " ESPECIE_MOVIMENTO_DEVOLUCAO = :ESPECIE_MOVIMENTO_DEVOLUCAO, DOCUMENTO_DEVOLUCAO = :DOCUMENTO_DEVOLUCAO,"
    " DATA_DEVOLUCAO = :DATA_DEVOLUCAO, SEQUENCIAL_MOVIMENTO_DEVOLUCAO = :SEQUENCIAL_MOVIMENTO_DEVOLUCAO,"
    " DATA_ALTERACAO_TIPO = :DATA_ALTERACAO_TIPO,"
    " CLIENTE_PRIMEIRA_IDENTIFICACAO = NULLIF(CAST(:CLIENTE_PRIMEIRA_IDENTIFICACAO AS NUMERIC), 0)"
    " WHERE ID_CREDITO_INDEFINIDO = :OLD_ID_CREDITO_INDEFINIDO");
const QString InstrucaoExclui = QStringLiteral(
    "/*PRG # 6358*/ DELETE FROM KORVA_FIN.CREDITO_INDEFINIDO WHERE ID_CREDITO_INDEFINIDO = :OLD_ID_CREDITO_INDEFINIDO");

// The query has no owner to free it, so each one made here needs its own delete in the destructor.
TQuery *NovaConsulta(const char *nome)
{
    return new TQuery(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
}


// Runs a statement with bound values on the module's connection.
void Executa(const QString &sql, const QList<QPair<const char *, QVariant>> &valores)
{
    // With an empty list the statement runs as it stands, which is how the parameterless package
    // call is made.
    TQuery q(QStringLiteral("Q_Executa"), QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    for (const auto &v : valores)
        q.ParamByName(QString::fromLatin1(v.first)).SetValue(v.second);
    q.ExecSQL();
}


} // namespace

// ---------------------------------------------------------------- creation

TF_Identificacao_Credito::TF_Identificacao_Credito(TComponent *AOwner) : TF_EntryGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito"));
    SetCaption(QStringLiteral("Identificação de Créditos"));
    SetBounds(0, 0, 1000, 600);

    btnPorTitulo = BotaoFerramenta(this, ToolBar1, "btnPorTitulo", "Por &Título / Cheque", nullptr, 110);
    bEstornar = BotaoFerramenta(this, ToolBar1, "bEstornar", "Esto&rnar", "Estornar Lançamento", 72);
    ToolBar1->Arrange();

    // The queries come first because the panel binds its company list to DS_Empresa and the grid
    // binds to DataSource1, both created there.
    CriaConsultas();
    CriaPainelFiltro();
    CriaGrade();
    CriaRelatorios();

    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    bEstornar->OnClick = [this](TObject *s) { bEstornarClick(s); };
    btnPorTitulo->OnClick = [this](TObject *s) { btnPorTituloClick(s); };
    B_Print->OnClick = [this](TObject *s) { B_PrintClick(s); };
    B_Print->SetEnabled(true);
    // The handler the frame installed is kept and run before this form's own; a plain assignment
    // would drop the frame's work. Showing and destroying are chained in the same way.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        if (criacao)
            criacao(s);
        FormCreate(s);
    };
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        // The frame keeps the statement as it is now as its initial text.
        HabilitaTrechoSQL(Q_Identificao_Credito, SecoesSituacao, false);
        if (exibicao)
            exibicao(s);
        FormShow(s);
    };
    auto destruicao = OnDestroy;
    OnDestroy = [this, destruicao](TObject *s) {
        if (destruicao)
            destruicao(s);
        FormDestroy(s);
    };
}

// The objects created without an owner are released by hand, users before what they use: reports
// before their queries, data sources before the queries behind them, and the list query before its
// update object.
TF_Identificacao_Credito::~TF_Identificacao_Credito()
{
    if (F_Identificacao_Credito == this)
        F_Identificacao_Credito = nullptr;
    // FormDestroy may have freed the dialog already. Both places set the pointer to null, so
    // whichever runs second finds nothing to free.
    if (F_Identificacao_Credito_Detalhe) {
        TComponent::Free(F_Identificacao_Credito_Detalhe);
        F_Identificacao_Credito_Detalhe = nullptr;
    }
    // The grid and the combo outlive this body, since they are owned by the form, so they are
    // detached before their data sources are deleted.
    DBGrid1->SetDataSource(nullptr);
    DBLookupComboBox1->SetListSource(nullptr);
    delete ppReport1;
    delete ppReport2;
    delete Q_Rel_Titulo;
    delete Q_Rel_Cheque;
    delete Q_Rel_Devolucao;
    delete DataSource1;
    delete DS_Empresa;
    delete q_VerificaCredito;
    delete Q_GeraMovimento;
    delete Q_Empresa;
    delete Q_Identificao_Credito;
    delete UpdateSQL1;
}

void TF_Identificacao_Credito::CriaConsultas()
{
    Q_Identificao_Credito = NovaConsulta("Q_Identificao_Credito");
    Q_Identificao_Credito->SQL().SetLines(InstrucaoCreditos());
    // With cached updates a Post only changes the local row; the three statements of UpdateSQL1
    // run later, when the updates are applied. That is why AfterPost can still pass values to the
    // database ahead of the INSERT or UPDATE.
    Q_Identificao_Credito->SetCachedUpdates(true);
    UpdateSQL1 = new TUpdateSQL(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->InsertSQL().SetText(InstrucaoInsere);
    UpdateSQL1->ModifySQL().SetText(InstrucaoAltera);
    UpdateSQL1->DeleteSQL().SetText(InstrucaoExclui);
    Q_Identificao_Credito->SetUpdateObject(UpdateSQL1);
    Q_Identificao_Credito->BeforeOpen = [this](TDataSet *d) { Q_Identificao_CreditoBeforeOpen(d); };
    Q_Identificao_Credito->AfterOpen = [this](TDataSet *d) { Q_Identificao_CreditoAfterOpen(d); };
    Q_Identificao_Credito->AfterInsert = [this](TDataSet *d) { Q_Identificao_CreditoAfterInsert(d); };
    Q_Identificao_Credito->BeforePost = [this](TDataSet *d) { Q_Identificao_CreditoBeforePost(d); };
    Q_Identificao_Credito->AfterPost = [this](TDataSet *d) { Q_Identificao_CreditoAfterPost(d); };
    Q_Identificao_Credito->AfterScroll = [this](TDataSet *d) { Q_Identificao_CreditoAfterScroll(d); };
    DataSource1 = new TDataSource(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Q_Identificao_Credito);

    Q_Empresa = NovaConsulta("Q_Empresa");
    // Offers just the companies the database permits to the current user. The two-digit code opens
    // the displayed text, so ordering by the second column sorts by code and then by name.
    Q_Empresa->SQL().SetText(QStringLiteral(
        "/*PRG # 6358*/ SELECT CODIGO_EMPRESA,\n"
        "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL AS RAZAO_SOCIAL\n"
        "  FROM KORVA_FIS.EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
        " ORDER BY 2"));
    DS_Empresa = new TDataSource(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    q_VerificaCredito = NovaConsulta("q_VerificaCredito");
    // Returns the credit's key only while no title and no cheque is linked to it; an empty result
    // therefore means the credit cannot be reversed. The UPDATE in bEstornarClick repeats these
    // two conditions, so a change to one belongs in the other too.
    q_VerificaCredito->SQL().SetText(QStringLiteral(
        "/*PRG # 6358*/ SELECT CI.ID_CREDITO_INDEFINIDO FROM KORVA_FIN.CREDITO_INDEFINIDO CI\n"
        " WHERE CI.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO X\n"
        "                    WHERE X.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO)\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO_CHEQUE Y\n"
        "                    WHERE Y.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO)"));

    Q_GeraMovimento = NovaConsulta("Q_GeraMovimento");
    // The bank movement that gives a credit back to the payer, run by BeforePost for credits of
    // type "V". TRUNC drops the time of day, which DATA_DEVOLUCAO carries because AfterInsert
    // fills it with the server's full timestamp.
    Q_GeraMovimento->SQL().SetText(QStringLiteral(
        "/*PRG # 6358*/ INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO,\n"
        "  SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR,\n"
        "  ORIGEM, CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, COMPLEMENTO)\n"
        "VALUES (:SEQ_MOVIMENTO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, TRUNC(CAST(:DATA AS TIMESTAMP)),\n"
        "  :CODIGO_HISTORICO_BANCARIO, :CODIGO_ESPECIE_MOVIMENTO, :DOCUMENTO, :VALOR, 'B', :CODIGO_EMPRESA,\n"
        "  :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, 'Crédito Indevido')"));
}

void TF_Identificacao_Credito::CriaPainelFiltro()
{
    Panel1 = Controle<TPanel>(this, this, "Panel1", 0, 0, 1000, 100);
    Panel1->SetAlign(alTop);
    Panel1->SetBevelOuter(bvNone);

    Controle<TLabel>(this, Panel1, "LabelEmpresa", 8, 4, 80, 16, "Empresa");
    DBLookupComboBox1 = Controle<TDBLookupComboBox>(this, Panel1, "DBLookupComboBox1", 8, 20, 300, 22);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));

    Controle<TLabel>(this, Panel1, "LabelConta", 8, 48, 80, 16, "Conta");
    Edit2 = Controle<TEdit>(this, Panel1, "Edit2", 8, 64, 90, 22);
    Edit2->OnExit = [this](TObject *s) { Edit2Exit(s); };
    Edit2->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        // Clearing the key marks it as used, so that nothing after this handler acts on F3 again.
        if (k == VK_F3) {
            k = 0;
            b_Conta->Click();
        }
    };
    b_Conta = Controle<TSpeedButton>(this, Panel1, "b_Conta", 100, 64, 22, 22, "...");
    b_Conta->OnClick = [this](TObject *s) { b_ContaClick(s); };
    Label14 = Controle<TLabel>(this, Panel1, "Label14", 128, 68, 180, 16, "< Todas >");
    Label3 = Controle<TLabel>(this, Panel1, "Label3", 320, 48, 40, 16, "-");
    Label11 = Controle<TLabel>(this, Panel1, "Label11", 364, 48, 180, 16, "-");
    Label4 = Controle<TLabel>(this, Panel1, "Label4", 320, 68, 40, 16, "-");
    Label12 = Controle<TLabel>(this, Panel1, "Label12", 364, 68, 180, 16, "-");

    Controle<TLabel>(this, Panel1, "LabelPeriodo", 560, 4, 80, 16, "Período");
    AdrockDateTimeEdit1 = Controle<TDateEdit>(this, Panel1, "AdrockDateTimeEdit1", 560, 20, 100, 22);
    AdrockDateTimeEdit2 = Controle<TDateEdit>(this, Panel1, "AdrockDateTimeEdit2", 670, 20, 100, 22);

    // The captions carry the colours CorDaSituacao gives the rows, so the boxes double as the
    // grid's legend; change both together.
    auto caixa = [this](const char *nome, const char *texto, int top, TColor cor) {
        auto *c = Controle<TCheckBox>(this, Panel1, nome, 790, top, 110, 20, texto);
        c->SetFontColor(cor);
        c->OnClick = [this](TObject *s) { CliqueCheck(s); };
        return c;
    };
    CheckBox1 = caixa("CheckBox1", "Pendentes", 4, clRed);
    CheckBox2 = caixa("CheckBox2", "Identificados", 28, clBlue);
    CheckBox3 = caixa("CheckBox3", "Estornados", 52, CorEstornado);
    CheckBox1->SetChecked(true);

    b_executa = Controle<TButton>(this, Panel1, "b_executa", 910, 20, 80, 26, "Executar");
    b_executa->SetHint(QStringLiteral("Executa a consulta"));
    b_executa->OnClick = [this](TObject *s) { b_executaClick(s); };
    // F9 is caught at form level and goes through the button, so the key follows the same path as
    // a click.
    OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F9) {
            k = 0;
            b_executa->Click();
        }
    };
}

void TF_Identificacao_Credito::CriaGrade()
{
    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DataSource1);
    // Rows are changed in the dialog only, which a double click opens through B_Altera; typing in
    // the grid would sidestep the checks made there.
    DBGrid1->SetReadOnly(true);
    struct Coluna {
        const char *Campo, *Titulo;
        int Largura;
    };
    const Coluna colunas[] = {
        {"ORIGEM", "Origem", 45},        {"NUMERO_CONTA", "Conta", 70},
        {"DATA", "Data", 75},            {"DESCRICAO_HISTORICO", "Histórico", 160},
        {"DOCUMENTO", "Documento", 90},  {"CODIGO_CLIENTE", "Cliente", 60},
        {"RAZAO_SOCIAL_CLIENTE", "Razão Social", 180}, {"VALOR", "Valor", 90},
        {"DATA_IDENTIFICACAO", "Data Identificação", 100}, {"VL_TOTAL_REC_TITULO", "Valor Identificado", 100},
        {"VL_PENDENTE", "Valor Pendente", 100},
    };
    // Titles hold accents and are decoded as UTF-8; field names are plain ASCII, for which Latin-1
    // is enough.
    for (const Coluna &c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titulo), c.Largura);
    Grid = DBGrid1;
    DBGrid1->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { DBGrid1DrawColumnCell(s, c); };
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { OnCliqueTitulo(c); };
    DBGrid1->OnDblClick = [this](TObject *) { B_Altera->Click(); };
}

// Prepares what has to exist before the first showing. Q_Empresa is opened before the combo gets
// its key, so that the key has a list to be found in. The dialog is created here and not on
// demand, because BeforePost and the commands use it for as long as the form lives.
void TF_Identificacao_Credito::FormCreate(TObject *)
{
    Q_Empresa->Open();
    DBLookupComboBox1->SetKeyValue(EmpresaAtual());
    MainTable = Q_Identificao_Credito;
    CreateForm<TF_Identificacao_Credito_Detalhe>(this, F_Identificacao_Credito_Detalhe);
    chamadaDoAcertoPasta = false;
}

// Starts each showing with today's period and runs the query at once. The dates must be set before
// the click, since BeforeOpen binds them from the edits.
void TF_Identificacao_Credito::FormShow(TObject *)
{
    // Placeholder for no valid account; the click below replaces it through Edit2Exit, with 0 when
    // the account edit is blank.
    sequencial_conta_corrente = -1;
    const TDateTime hoje = DataHoraServidor().DateOnly();
    AdrockDateTimeEdit1->SetDate(hoje);
    AdrockDateTimeEdit2->SetDate(hoje);
    b_executa->Click();
    // When chamadaDoAcertoPasta is set, the focus stays where the caller left it.
    if (!chamadaDoAcertoPasta && Edit2->CanFocus())
        Edit2->SetFocus();
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
}

// Pairs with the destructor, which tests the same pointer; setting it to null prevents a second
// release.
void TF_Identificacao_Credito::FormDestroy(TObject *)
{
    if (F_Identificacao_Credito_Detalhe) {
        TComponent::Free(F_Identificacao_Credito_Detalhe);
        F_Identificacao_Credito_Detalhe = nullptr;
    }
}

// ---------------------------------------------------------------- filter

void TF_Identificacao_Credito::LimpaRotulos(const QString &Texto)
{
    Label14->SetCaption(Texto);
    for (TLabel *l : {Label3, Label11, Label4, Label12})
        l->SetCaption(QStringLiteral("-"));
}

// Turns the typed number into the account's key, agency, currency and labels. It runs on leaving
// the edit and is also called before the query opens and after an insert, so the shared fields
// match the text even when the focus never left it. The key ends as 0 for all accounts, -1 for a
// number not found, or the key found.
void TF_Identificacao_Credito::Edit2Exit(TObject *)
{
    const QString texto = Edit2->Text();
    // On the first call there is no earlier text to compare with, so the present text becomes the
    // reference and the comparison below sees no change.
    if (!new_value_definido) {
        new_value = texto;
        new_value_definido = true;
    }
    // v_sequencialConta pins the account picked in the lookup. Once the user types another number
    // that choice no longer applies and the search goes by number alone.
    if (texto != new_value)
        v_sequencialConta = QVariant();

    if (texto.isEmpty()) {
        LimpaRotulos(QStringLiteral("< Todas >"));
        // 0 makes the list's statement skip the account condition, yet it also fails the "greater
        // than 0" test of new and edit, which need one definite account.
        sequencial_conta_corrente = 0;
        sequencial_agencia = 0;
    } else {
        TQuery q(QStringLiteral("Q_Conta"), QStringLiteral("Data_Base"));
        ProcuraConta(q, texto, v_sequencialConta);
        if (q.IsEmpty()) {
            // The shared fields and labels are reset before raising, so nothing is left of the
            // previous account. Because the exception also leaves BeforeOpen, a query with an
            // unknown account is not opened.
            sequencial_conta_corrente = -1;
            sequencial_agencia = 0;
            LimpaRotulos(QStringLiteral("-"));
            if (Edit2->CanFocus())
                Edit2->SetFocus();
            throw Exception(credito::MsgContaInvalida);
        }
        sequencial_conta_corrente = q.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
        sequencial_agencia = q.FieldByName("SEQUENCIAL_AGENCIA")->AsFloat();
        indice_conta = q.FieldByName("CODIGO_INDICE")->AsInteger();
        indice_descr = q.FieldByName("DESCRICAO_INDICE")->AsString();
        Label14->SetCaption(q.FieldByName("NOME_CONTA")->AsString());
        Label3->SetCaption(q.FieldByName("CODIGO_BANCO")->AsString());
        Label4->SetCaption(q.FieldByName("CODIGO_AGENCIA")->AsString());
        Label11->SetCaption(q.FieldByName("NOME_BANCO")->AsString());
        Label12->SetCaption(q.FieldByName("NOME_AGENCIA")->AsString());
    }
    new_value = texto;
}

// Lets the user pick an active account of the chosen company. The lookup returns its fourth
// column, the account's key, and the number is then read back for the edit, since the key is what
// identifies the account when two agencies use the same number.
void TF_Identificacao_Credito::b_ContaClick(TObject *)
{
    if (Edit2->CanFocus())
        Edit2->SetFocus();
    const QVariant chave = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG #6358*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\","),
         QStringLiteral("       C.SEQUENCIAL_CONTA_CORRENTE \"ID\""),
         QStringLiteral("  FROM KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A"),
         QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
         QStringLiteral("   AND C.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC) AND C.ATIVA = 'S'"),
         QStringLiteral("   AND C.NOME LIKE :WordSearch")},
        4, true, {{QStringLiteral("EMPRESA"), DBLookupComboBox1->KeyValue()}});
    if (chave.isNull())
        return;
    TQuery q(QStringLiteral("Q_NumeroConta"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("/*PRG # 6358*/ SELECT NUMERO_CONTA FROM KORVA_FIN.CONTA_CORRENTE"
                                   " WHERE SEQUENCIAL_CONTA_CORRENTE = CAST(:CHAVE AS NUMERIC)"));
    q.ParamByName("CHAVE").SetValue(chave);
    q.Open();
    Edit2->SetText(q.IsEmpty() ? QString() : q.FieldByName("NUMERO_CONTA")->AsString());
    v_sequencialConta = chave;
    // The reference text is moved along with the edit before Edit2Exit runs; otherwise that method
    // would take the new number for typing and discard the key just chosen.
    new_value = Edit2->Text();
    new_value_definido = true;
    Edit2Exit(Edit2);
}

// Opens q on the active account of the selected company with this number. When Sequencial is given
// it must match too, which separates accounts that share a number; without it the caller reads the
// first row, the one with the lowest key. An empty q means not found, and raising is left to the
// caller.
void TF_Identificacao_Credito::ProcuraConta(TQuery &q, const QString &Numero, const QVariant &Sequencial)
{
    QStringList sql = {
        QStringLiteral("/*PRG # 6358*/ SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME AS NOME_CONTA,"),
        QStringLiteral("       C.CODIGO_INDICE, I.DESCRICAO AS DESCRICAO_INDICE, B.CODIGO_BANCO, B.NOME AS NOME_BANCO,"),
        QStringLiteral("       A.CODIGO_AGENCIA, A.SEQUENCIAL_AGENCIA, A.NOME AS NOME_AGENCIA"),
        QStringLiteral("  FROM KORVA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral("  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE"),
        QStringLiteral(" WHERE C.NUMERO_CONTA = :CONTA AND C.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC)"),
        QStringLiteral("   AND C.ATIVA = 'S'")};
    const bool porSequencial = Sequencial.isValid() && !Sequencial.isNull();
    // The condition has to go in before the ORDER BY, and its parameter is bound below only when
    // the text contains it.
    if (porSequencial)
        sql << QStringLiteral("   AND C.SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQUENCIAL AS NUMERIC)");
    sql << QStringLiteral(" ORDER BY C.SEQUENCIAL_CONTA_CORRENTE");
    q.SQL().SetLines(sql);
    q.ParamByName("CONTA").SetAsString(Numero);
    q.ParamByName("EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
    if (porSequencial)
        q.ParamByName("SEQUENCIAL").SetValue(Sequencial);
    q.Open();
}

// Maps the three boxes to the one section that expresses them together, because the sections are
// joined by AND and two single ones would exclude each other. Pending and reversed, for example,
// give PEND_ESTOR. All three, or none, give an empty list and so no status condition.
QStringList TF_Identificacao_Credito::SecoesDaSituacao(bool P, bool I, bool E)
{
    if (P && !I && !E)
        return {QStringLiteral("PENDENTE")};
    if (!P && I && !E)
        return {QStringLiteral("IDENTIFICADO")};
    if (!P && !I && E)
        return {QStringLiteral("ESTORNADO")};
    if (P && I && !E)
        return {QStringLiteral("PEND_IDENT")};
    if (P && !I && E)
        return {QStringLiteral("PEND_ESTOR")};
    if (!P && I && E)
        return {QStringLiteral("IDENT_ESTOR")};
    return {};
}

void TF_Identificacao_Credito::b_executaClick(TObject *)
{
    // Closing first forces a real reopening, so BeforeOpen runs again with the present filter
    // values.
    Q_Identificao_Credito->Close();
    Q_Identificao_Credito->Open();
}

// Puts the filter into the statement just before it runs, so any way of opening the query uses the
// values on screen. With chamadaConsulta set, the caller has already chosen the sections and bound
// account, period and key, and only the company is added here.
void TF_Identificacao_Credito::Q_Identificao_CreditoBeforeOpen(TDataSet *)
{
    TQuery *Q = Q_Identificao_Credito;
    if (!chamadaConsulta) {
        Edit2Exit(Edit2);
        // The previous run may have left another section on, so all are turned off before the
        // wanted one is turned on; two active at once could ask for a credit both pending and
        // reversed.
        HabilitaTrechoSQL(Q, SecoesSituacao, false);
        const QStringList ligar = SecoesDaSituacao(CheckBox1->Checked(), CheckBox2->Checked(), CheckBox3->Checked());
        if (!ligar.isEmpty())
            HabilitaTrechoSQL(Q, ligar, true);
        Q->ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(sequencial_conta_corrente);
        Q->ParamByName("DATA_INICIAL").SetAsDateTime(AdrockDateTimeEdit1->Date().DateOnly());
        Q->ParamByName("DATA_FINAL").SetAsDateTime(AdrockDateTimeEdit2->Date().DateOnly());
        // 0 disables the single-credit condition; ConsultaCredito binds a real key instead.
        Q->ParamByName("CHAVE").SetAsFloat(0);
    }
    Q->ParamByName("CODIGO_EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
}

void TF_Identificacao_Credito::Q_Identificao_CreditoAfterOpen(TDataSet *DataSet)
{
    // FindField gives null for an absent column, so the loop passes over it. The format shows
    // thousands separators and two decimals.
    for (const char *c : {"VALOR", "VL_PENDENTE"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.00");
}

// Keeps at least one status chosen. Clearing the last box turns on another: clearing CheckBox1
// turns on CheckBox2, and clearing either of the others turns on CheckBox1. The box just cleared
// is therefore not simply checked again under the user's hand.
void TF_Identificacao_Credito::CliqueCheck(TObject *Sender)
{
    if (CheckBox1->Checked() || CheckBox2->Checked() || CheckBox3->Checked())
        return;
    if (Sender == CheckBox1)
        CheckBox2->SetChecked(true);
    else
        CheckBox1->SetChecked(true);
}

// Reversal is tested first, as in the statement's SITUACAO, so a credit both identified and
// reversed takes the colour of a reversed one.
TColor TF_Identificacao_Credito::CorDaSituacao(bool Estornado, bool Identificado)
{
    if (Estornado)
        return CorEstornado;
    return Identificado ? clBlue : clRed;
}

void TF_Identificacao_Credito::DBGrid1DrawColumnCell(TObject *, TCellDrawInfo &Cell)
{
    // White keeps the text legible on the selection bar, where the status colour is given up.
    if (Cell.Selected && Cell.Focused) {
        Cell.FontColor = clWhite;
        return;
    }
    TDataSet *d = Q_Identificao_Credito;
    // Reads the dataset's current row, so it counts on the grid having placed the dataset on the
    // row being drawn.
    Cell.FontColor = CorDaSituacao(!d->FieldByName("USUARIO_ESTORNO")->IsNull(),
                                   !d->FieldByName("DATA_IDENTIFICACAO")->IsNull());
}

// ---------------------------------------------------------------- the row

void TF_Identificacao_Credito::Q_Identificao_CreditoAfterInsert(TDataSet *D)
{
    // Refreshes the account fields from the edit first, since the lines below copy them and the
    // labels into the new row. An unknown number raises here, before any column is filled.
    Edit2Exit(Edit2);
    D->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsFloat(sequencial_conta_corrente);
    D->FieldByName("DATA")->SetAsDateTime(DataHoraServidor().DateOnly());
    D->FieldByName("NUMERO_CONTA")->SetAsString(Edit2->Text());
    D->FieldByName("NOME_CONTA")->SetAsString(Label14->Caption());
    D->FieldByName("CODIGO_BANCO")->SetAsString(Label3->Caption());
    D->FieldByName("NOME_BANCO")->SetAsString(Label11->Caption());
    D->FieldByName("CODIGO_AGENCIA")->SetAsString(Label4->Caption());
    D->FieldByName("NOME_AGENCIA")->SetAsString(Label12->Caption());
    D->FieldByName("CODIGO_INDICE")->SetAsInteger(indice_conta);
    D->FieldByName("DESCRICAO_INDICE")->SetAsString(indice_descr);
    D->FieldByName("SEQUENCIAL_AGENCIA")->SetAsFloat(sequencial_agencia);
    // The key is taken from the sequence at once, not at saving, so the row can be referred to
    // while it is still in the dialog. An abandoned insert leaves a gap in the numbers.
    D->FieldByName("ID_CREDITO_INDEFINIDO")->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_credito_indefinido")));
    D->FieldByName("VALOR")->SetAsCurrency(Currency());
    D->FieldByName("ORIGEM")->SetAsString(QStringLiteral("M"));
    // The initial type depends on how the list was called: "A" when chamadaDoAcertoPasta is set,
    // "I" otherwise.
    D->FieldByName("TIPO")->SetAsString(chamadaDoAcertoPasta ? QStringLiteral("A") : QStringLiteral("I"));
    D->FieldByName("DATA_DEVOLUCAO")->SetAsDateTime(DataHoraServidor());
    // A customer preset on the form is carried into the new credit; without one the column stays
    // null.
    if (codigoCliente.isValid() && !codigoCliente.isNull())
        D->FieldByName("CODIGO_CLIENTE")->SetValue(codigoCliente);
}

// Checks a row before it is posted and, for a return, creates its bank movement. Anything raised
// here stops the post, so the row stays in the dialog for correction.
void TF_Identificacao_Credito::Q_Identificao_CreditoBeforePost(TDataSet *D)
{
    // Set by AtualizaLinha while it refreshes the row from the database; that is no save by the
    // user and must not check anything or create movements.
    if (m_atualizandoLinha)
        return;
    // Empties what the package holds from an earlier save, so that values of another credit cannot
    // be picked up if this post fails before AfterPost fills them again.
    Executa(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_INDEFINIDO.CLEAR_MOVIMENTO_BANCARIO()"), {});

    // The checks come first, so that the return movement is made only for a
    // save that can go through.
    const QString tipoCriacao = D->FieldByName("TIPO_CRIACAO")->AsString();
    // A credit whose type differs from the one it was created with needs the date of the change:
    // created as "I" and now "A" with DATA_ALTERACAO_TIPO blank is refused. Rows without a
    // creation type, such as new ones, pass.
    if (!D->FieldByName("TIPO_CRIACAO")->IsNull() && D->FieldByName("TIPO")->AsString() != tipoCriacao &&
        D->FieldByName("DATA_ALTERACAO_TIPO")->IsNull())
        throw Exception(credito::MsgDataAlteracaoTipo);

    // History and kind of movement are checked for new credits only; an edited credit keeps what
    // it was created with, even if the history's settings have changed since.
    if (D->State() == dsInsert) {
        credito::VerificaHistorico(QStringLiteral("/*PRG # 6358*/"), Nulo(D->FieldByName("CODIGO_HISTORICO")),
                                   QStringLiteral("C"), credito::MsgHistoricoDebito);
        TQuery e(QStringLiteral("Q_Especie"), QStringLiteral("Data_Base"));
        e.SQL().SetText(QStringLiteral("/*PRG # 6358*/ SELECT TIPO FROM KORVA_FIN.ESPECIE_MOVIMENTO"
                                       " WHERE CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO"));
        e.ParamByName("CODIGO_ESPECIE_MOVIMENTO").SetValue(Nulo(D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")));
        e.Open();
        // Refuses a kind of movement that exists and is not of type "C". A code without a row is
        // let through by this test.
        if (!e.IsEmpty() && e.FieldByName("TIPO")->AsString() != QLatin1String("C"))
            throw Exception(credito::MsgEspecieDebito);
    }

    // The empty movement key is what makes this happen once: after the first save the key is
    // filled, and later saves of the same credit create no second movement.
    if (D->FieldByName("TIPO")->AsString() == QLatin1String("V") &&
        D->FieldByName("SEQUENCIAL_MOVIMENTO_DEVOLUCAO")->IsNull()) {
        // The number is drawn before the INSERT because the same value is needed twice, as the
        // movement's key and as the link stored in the credit.
        TQuery s(QStringLiteral("Q_Sequencia"), QStringLiteral("Data_Base"));
        s.SQL().SetText(QStringLiteral("SELECT KORVA_FIN.SQ_MOVIMENTO_BANCARIO.NEXTVAL AS SEQ FROM DUAL"));
        s.Open();
        const QString seq = s.FieldByName("SEQ")->AsString();
        TQuery h(QStringLiteral("Q_HistoricoDevolucao"), QStringLiteral("Data_Base"));
        h.SQL().SetText(QStringLiteral("/*PRG # 6358*/ SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO"
                                       " FROM KORVA_FIN.HISTORICO_BANCARIO"
                                       " WHERE CODIGO_HISTORICO_BANCARIO = CAST(:CODIGO AS NUMERIC)"));
        h.ParamByName("CODIGO").SetValue(Nulo(D->FieldByName("HISTORICO_BANCARIO_DEVOLUCAO")));
        h.Open();
        TQuery *g = Q_GeraMovimento;
        g->ParamByName("SEQ_MOVIMENTO_BANCARIO").SetAsUntypedText(seq);
        g->ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(Nulo(D->FieldByName("SEQUENCIAL_CONTA_CORRENTE")));
        g->ParamByName("DATA").SetValue(Nulo(D->FieldByName("DATA_DEVOLUCAO")));
        g->ParamByName("CODIGO_HISTORICO_BANCARIO").SetValue(Nulo(D->FieldByName("HISTORICO_BANCARIO_DEVOLUCAO")));
        g->ParamByName("CODIGO_ESPECIE_MOVIMENTO").SetValue(Nulo(D->FieldByName("ESPECIE_MOVIMENTO_DEVOLUCAO")));
        g->ParamByName("DOCUMENTO").SetValue(Nulo(D->FieldByName("DOCUMENTO_DEVOLUCAO")));
        // The movement takes the credit's full VALOR, not the part still pending.
        g->ParamByName("VALOR").SetAsCurrency(D->FieldByName("VALOR")->AsCurrency());
        g->ParamByName("CODIGO_EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
        // A history without a row leaves both null.
        g->ParamByName("CODIGO_EMPENHO").SetValue(h.IsEmpty() ? QVariant() : Nulo(h.FieldByName("CODIGO_EMPENHO")));
        g->ParamByName("CODIGO_OBJETO_CUSTO")
            .SetValue(h.IsEmpty() ? QVariant() : Nulo(h.FieldByName("CODIGO_OBJETO_CUSTO")));
        // The database's own error is replaced by a text that points the user to the return
        // fields, the likely reason for a refusal. The credit's column is set only after the
        // INSERT went through.
        try {
            g->ExecSQL();
        } catch (const Exception &) {
            throw Exception(credito::MsgMovimentoDevolucao);
        }
        D->FieldByName("SEQUENCIAL_MOVIMENTO_DEVOLUCAO")->SetAsString(seq);
        // Remembers that the key in the row comes from this save, so DesfazDevolucaoGerada can
        // take it out again.
        m_devolucaoGerada = true;
    }

    // Left to the end so the identification date is worked out only for a row that passed the
    // checks above.
    if (F_Identificacao_Credito_Detalhe)
        F_Identificacao_Credito_Detalhe->AtualizaDataIdentificacao();
}

// Passes account, date, history, kind, document and company to the package. These columns are
// shown in the list but are missing from InstrucaoInsere and InstrucaoAltera, so this call is
// their way to the database, and it has to come before the cached update is applied.
void TF_Identificacao_Credito::Q_Identificao_CreditoAfterPost(TDataSet *D)
{
    if (m_atualizandoLinha)
        return;
    Executa(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_INDEFINIDO.SET_MOVIMENTO_BANCARIO(:SEQUENCIAL_CONTA_CORRENTE,"
                           " CAST(:DATA AS TIMESTAMP), :CODIGO_HISTORICO, :CODIGO_ESPECIE_MOVIMENTO, :DOCUMENTO,"
                           " :CODIGO_EMPRESA)"),
            {{"SEQUENCIAL_CONTA_CORRENTE", Nulo(D->FieldByName("SEQUENCIAL_CONTA_CORRENTE"))},
             {"DATA", Nulo(D->FieldByName("DATA"))},
             {"CODIGO_HISTORICO", Nulo(D->FieldByName("CODIGO_HISTORICO"))},
             {"CODIGO_ESPECIE_MOVIMENTO", Nulo(D->FieldByName("CODIGO_ESPECIE_MOVIMENTO"))},
             {"DOCUMENTO", Nulo(D->FieldByName("DOCUMENTO"))},
             {"CODIGO_EMPRESA", Q_Empresa->Active() ? Nulo(Q_Empresa->FieldByName("CODIGO_EMPRESA")) : QVariant()}});
}

// For a save that was undone after BeforePost had created a return movement. The row would
// otherwise keep the key of a movement that is gone, and the next attempt, finding the key filled,
// would not create a new one. The flag is lowered first, so a second call does nothing.
void TF_Identificacao_Credito::DesfazDevolucaoGerada()
{
    if (!m_devolucaoGerada)
        return;
    m_devolucaoGerada = false;
    TDataSet *D = Q_Identificao_Credito;
    // A field can be written only while the row is being edited or inserted; in any other state
    // the row is left as it is.
    if (D->State() == dsEdit || D->State() == dsInsert)
        D->FieldByName("SEQUENCIAL_MOVIMENTO_DEVOLUCAO")->Clear();
}

// Sets delete and reverse for the current row and chooses what the reverse button will do.
// pEstornar carries that choice to bEstornarClick: true reverses, false undoes a reversal. For an
// identified credit the button is disabled.
void TF_Identificacao_Credito::Q_Identificao_CreditoAfterScroll(TDataSet *D)
{
    if (D->IsEmpty()) {
        B_Exclui->SetEnabled(false);
        Exclui1->SetEnabled(false);
        bEstornar->SetEnabled(false);
        return;
    }
    // Only credits entered by hand (origin "M") can be deleted, and only if the user's rights
    // allow it; the menu item follows the button.
    const bool manual = D->FieldByName("ORIGEM")->AsString() == QLatin1String("M");
    B_Exclui->SetEnabled(manual && !NO_Delete);
    Exclui1->SetEnabled(B_Exclui->Enabled());
    if (D->FieldByName("USUARIO_ESTORNO")->IsNull()) {
        bEstornar->SetCaption(QStringLiteral("Estornar"));
        bEstornar->SetWidth(72);
        if (D->FieldByName("DATA_IDENTIFICACAO")->IsNull()) {
            pEstornar = true;
            // Closed before the new key is bound and again after reading, so each scroll asks
            // about its own credit. A row back means nothing is linked yet and the reversal is
            // offered. This costs one query for each pending row scrolled to.
            q_VerificaCredito->Close();
            q_VerificaCredito->ParamByName("ID_CREDITO_INDEFINIDO").SetValue(D->FieldByName("ID_CREDITO_INDEFINIDO")->Value());
            q_VerificaCredito->Open();
            bEstornar->SetEnabled(!q_VerificaCredito->IsEmpty());
            q_VerificaCredito->Close();
        } else {
            bEstornar->SetEnabled(false);
        }
    } else {
        bEstornar->SetCaption(QStringLiteral("Desfazer Estorno"));
        bEstornar->SetWidth(120);
        bEstornar->SetEnabled(true);
        pEstornar = false;
    }
}

// ---------------------------------------------------------------- commands

void TF_Identificacao_Credito::AtualizaLinha()
{
    // Reads the row again after the dialog, to show what the database filled in. The flag makes
    // BeforePost and AfterPost return at once meanwhile, and the small guard lowers it even when
    // the refresh raises; left up, it would switch off the checks of later saves.
    m_atualizandoLinha = true;
    struct Fim {
        bool &f;
        ~Fim() { f = false; }
    } fim{m_atualizandoLinha};
    AtualizaValueFields(QStringLiteral("ID_CREDITO_INDEFINIDO"));
}

// A new credit needs one definite account. Both 0 (all accounts) and -1 (unknown number) are
// refused, and writing the test as "not greater than 0" covers the two together.
void TF_Identificacao_Credito::B_NovoClick(TObject *)
{
    if (!(sequencial_conta_corrente > 0))
        throw Exception(credito::MsgContaInvalida);
    F_Identificacao_Credito_Detalhe->NovoRegistro(Q_Identificao_Credito);
    AtualizaLinha();
}

void TF_Identificacao_Credito::B_AlteraClick(TObject *Sender)
{
    // The frame's part runs first. After it the same account rule as for a new credit applies, and
    // a reversed credit is refused until its reversal is undone.
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (!(sequencial_conta_corrente > 0) || Q_Identificao_Credito->IsEmpty() ||
        !Q_Identificao_Credito->FieldByName("USUARIO_ESTORNO")->IsNull())
        throw Exception(credito::MsgContaInvalidaOuEstornado);
    F_Identificacao_Credito_Detalhe->AlteraRegistro(Q_Identificao_Credito);
    AtualizaLinha();
}

// Deletion goes through the dialog as well, but no row is left to refresh afterwards, so
// AtualizaLinha is not called.
void TF_Identificacao_Credito::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Identificacao_Credito_Detalhe->ExcluiRegistro(Q_Identificao_Credito);
}

// Reverses the current credit or undoes its reversal, as pEstornar was set by the last scroll. The
// update right is read again at the click, because this command does not pass through the dialog.
void TF_Identificacao_Credito::bEstornarClick(TObject *)
{
    TDataSet *D = Q_Identificao_Credito;
    if (!D->Active() || D->IsEmpty())
        return;
    if (LeProibicoes().NO_Update)
        throw Exception(MsgAlteracaoProibida);
    // The state is checked again by the statement itself: a credit another
    // session identified, linked or reversed since the scroll is left alone.
    TQuery q(QStringLiteral("Q_Estorno"), QStringLiteral("Data_Base"));
    // Both statements stamp DATA_ESTORNO, so that date alone does not tell a reversed credit;
    // USUARIO_ESTORNO does, filled by the first and emptied by the second. Each WHERE accepts only
    // the state its action starts from.
    if (pEstornar)
        q.SQL().SetText(QStringLiteral(
            "/*PRG # 6358*/ UPDATE KORVA_FIN.CREDITO_INDEFINIDO CI SET DATA_ESTORNO = LOCALTIMESTAMP(0), USUARIO_ESTORNO = :USUARIO\n"
            " WHERE CI.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)\n"
            "   AND CI.USUARIO_ESTORNO IS NULL AND CI.DATA_IDENTIFICACAO IS NULL\n"
            "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO X\n"
            "                    WHERE X.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO)\n"
            "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO_CHEQUE Y\n"
            "                    WHERE Y.ID_CREDITO_INDEFINIDO = CI.ID_CREDITO_INDEFINIDO)"));
    else
        q.SQL().SetText(QStringLiteral(
            "/*PRG # 6358*/ UPDATE KORVA_FIN.CREDITO_INDEFINIDO CI SET DATA_ESTORNO = LOCALTIMESTAMP(0), USUARIO_ESTORNO = NULL\n"
            " WHERE CI.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)\n"
            "   AND CI.USUARIO_ESTORNO IS NOT NULL"));
    // The undo statement has no such parameter, so it is bound for the reversal only.
    if (pEstornar)
        q.ParamByName("USUARIO").SetAsString(UsuarioBanco());
    q.ParamByName("ID_CREDITO_INDEFINIDO").SetValue(D->FieldByName("ID_CREDITO_INDEFINIDO")->Value());
    {
        TUnitOfWork unidade(Q_Identificao_Credito->Database());
        q.ExecSQL();
        // The WHERE selects by key, so one row means success and zero means the credit's state has
        // changed. Raising leaves the block before Commit.
        if (q.RowsAffected() != 1)
            throw Exception(credito::MsgEstornoRecusado);
        unidade.Commit();
    }
    // Runs the whole query again, since after the change the credit may no longer belong to the
    // statuses being shown.
    b_executa->Click();
}

void TF_Identificacao_Credito::B_PrintClick(TObject *)
{
    // This list prints its own two reports, never the frame's listing of
    // the grid.
    TF_Rel_Identificacao_credito *dialogo = nullptr;
    CreateForm<TF_Rel_Identificacao_credito>(this, dialogo);
    // Frees the dialog on every way out, including an exception raised while it is open.
    struct Libera {
        TF_Rel_Identificacao_credito *d;
        ~Libera() { TComponent::Free(d); }
    } libera{dialogo};
    dialogo->ShowModal();
}

void TF_Identificacao_Credito::btnPorTituloClick(TObject *)
{
    // One title or cheque against several credits: the form starts where
    // the list stands (account, period, company, the current credit's date).
    TF_Identificacao_Credito_Por_Titulo *f = nullptr;
    // The guard holds a reference to the pointer, not its value, so it sees the form assigned
    // after it. If creation raises, the pointer is still null and nothing is freed.
    struct Libera {
        TF_Identificacao_Credito_Por_Titulo *&f;
        ~Libera()
        {
            if (f)
                TComponent::Free(f);
        }
    } libera{f};
    f = CreateForm<TF_Identificacao_Credito_Por_Titulo>(Application, F_Identificacao_Credito_Por_Titulo);
    // Prepara comes before ShowModal, so the form already has the list's values when it appears.
    f->Prepara(this);
    f->ShowModal();
}

// ---------------------------------------------------------------- drill-down

void TF_Identificacao_Credito::ConsultaCredito(TComponent *Owner, double IdCredito)
{
    // Opens one credit read-only without showing the list. A private list form is created just for
    // its query and dialog, and the guard frees it on return, the dialog with it through the
    // list's destructor. An unknown key raises before any window appears.
    TF_Identificacao_Credito *lista = nullptr;
    struct Libera {
        TF_Identificacao_Credito *&l;
        ~Libera()
        {
            if (l)
                TComponent::Free(l);
        }
    } libera{lista};
    CreateForm<TF_Identificacao_Credito>(Owner, lista);

    // The credit's account and date, as the caller knows them.
    TQuery c(QStringLiteral("Q_CreditoConsulta"), QStringLiteral("Data_Base"));
    c.SQL().SetText(QStringLiteral(
        "/*PRG # 6358*/ SELECT M.SEQUENCIAL_CONTA_CORRENTE, M.DATA FROM KORVA_FIN.CREDITO_INDEFINIDO CI\n"
        "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        " WHERE CI.ID_CREDITO_INDEFINIDO = CAST(:ID AS NUMERIC)"));
    c.ParamByName("ID").SetAsFloat(IdCredito);
    c.Open();
    if (c.IsEmpty())
        throw Exception(QStringLiteral("Crédito indefinido %1 não encontrado.").arg(IdCredito, 0, 'f', 0));

    TQuery *Q = lista->Q_Identificao_Credito;
    // The sections are switched in the statement's text, so the query is closed while that is
    // done.
    Q->Close();
    HabilitaTrechoSQL(Q, {QStringLiteral("PENDENTE")}, true);
    // mid(1) is each section but PENDENTE. Left on beside it they would contradict it,
    // USUARIO_ESTORNO being asked to be null and not null at once, and no row could come back.
    HabilitaTrechoSQL(Q, SecoesSituacao.mid(1), false);
    Q->ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(c.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat());
    // Both ends of the period are the movement's own date, so the date condition holds for this
    // credit whatever the period on screen.
    Q->ParamByName("DATA_INICIAL").SetAsDateTime(c.FieldByName("DATA")->AsDateTime());
    Q->ParamByName("DATA_FINAL").SetAsDateTime(c.FieldByName("DATA")->AsDateTime());
    Q->ParamByName("CHAVE").SetAsFloat(IdCredito);
    // Must be set before Open: BeforeOpen would otherwise bind the account, the dates and a CHAVE
    // of 0 from the list's untouched controls.
    lista->chamadaConsulta = true;
    Q->Open();

    TF_Identificacao_Credito_Detalhe *d = lista->F_Identificacao_Credito_Detalhe;
    // Disables the whole dialog and then enables the exit button again, in that order, so the user
    // can still close it. The new and save commands are hidden as well.
    HabilitaControles(d, false);
    d->B_Sair->SetEnabled(true);
    d->Novo1->SetVisible(false);
    d->Grava1->SetVisible(false);
    d->Grava1->SetEnabled(false);
    d->AdrockDBRadioGroup1->SetReadOnly(true);
    // The dialog works on the query opened above, so it shows the row just found.
    d->MainTable = Q;
    d->ShowModal();
}
