/*
 * Runs the dialog that splits an undefined credit over titles, cheques and returns. It edits the
 * current row of the list that owns it, so header fields, totals and checks all read and write
 * that shared row. The header has to be saved before lines are added, because the lines carry the
 * bank movement the database gives the credit at that save. The totals are summed again from the
 * database whenever lines or tabs change, and decide both the pending amount and the
 * identification date. Saving requires that the titles' customers belong to one network and that
 * the lines do not exceed the credit; closing repeats the amount check while the row is being
 * edited.
 */
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"

#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe_Devolucao.h"
#include "credit-identification/U_Identificacao_Credito_Titulo.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "credit-identification/CreditoControles.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

TF_Identificacao_Credito_Detalhe *F_Identificacao_Credito_Detalhe = nullptr;

namespace credito {
const QString MsgLimite = QStringLiteral(
    "ATENÇÃO: O Total líquido dos (Títulos, Cheques e Devoluções Créditos) ultrapassam o valor do crédito!");
// Shown when the check made on saving or leaving fails. The similar text below it belongs to the
// check of one given customer against the titles already listed.
const QString MsgRedeCorrecao = QStringLiteral(
    "Atenção! Operação não permitida! Os Títulos vinculados pertencem a Clientes ou Cedentes diferentes do Cliente ou "
    "Rede do Cliente da Identificação de Crédito! Por favor, efetue a correção para prosseguir!");
const QString MsgRedeVerifique = QStringLiteral(
    "Atenção! Operação não permitida! Os Títulos vinculados pertencem a Clientes ou Cedentes diferentes do Cliente ou "
    "Rede do Cliente da Identificação de Crédito! Por favor, verifique.");
const QString MsgErroBaixa = QStringLiteral("Erro! Não foi possível efetuar a baixa!");
} // namespace credito

namespace {

using credito::Controle;
using credito::Nulo;

// The query is created without an owner, so whoever calls this must delete it; the destructor does
// so for the dialog's queries.
TQuery *NovaConsulta(const char *nome, const QString &sql)
{
    auto *q = new TQuery(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(sql);
    return q;
}



// Text made of blanks counts as empty, but a zero does not: a code of 0 passes as a value and
// needs its own test where it means none.
bool Vazio(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// The receipts of the credit's movement, with their title, customer, the
// accounts' visible numbers and the title's sales order.
const QString InstrucaoTitulo = QStringLiteral(R"SQL(/*PRG # 6359*/ SELECT X.*,
       RF.NUMERO_REFERENCIA_FRIGORIFICO, RF.NUMERO_REFERENCIA_CLIENTE
  FROM (SELECT R.ID_RECEBIMENTO_TITULO, R.SEQUENCIAL_TITULO_RECEBER, R.SEQUENCIAL_MOVIMENTO_BANCARIO,
               R.CODIGO_TIPO_BAIXA, R.DATA, R.VALOR AS VALOR_BRUTO, R.VALOR_LIQUIDO, R.ACRESCIMO1, R.ACRESCIMO2,
               R.DESCONTO1, R.DESCONTO2, R.CONTA_ACRESCIMO1, R.CONTA_ACRESCIMO2, R.CONTA_DESCONTO1, R.CONTA_DESCONTO2,
               R.USUARIO, R.MOEDA_RECEBIMENTO, R.VALOR_COTACAO, R.VALOR_BRUTO2, R.TC_VALOR, R.DATA_CRIACAO,
               CI.ID_CREDITO_IDENTIFICADO, T.NUMERO_TITULO, T.VALOR, T.VALOR AS VALOR_TITULO, T.DATA_VENCIMENTO,
               R.CODIGO_INDICE, T.CODIGO_INDICE AS CODIGO_INDICE_TITULO, T.CODIGO_BANCO,
               SUBSTR(KORVA_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) AS FAVORECIDO,
               T.CODIGO_CLIENTE || ' - ' || CLI.RAZAO_SOCIAL AS CLIENTE, T.CODIGO_CLIENTE, T.CODIGO_CEDENTE,
               CLI.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, CLI.NOME_FANTAZIA AS NOME_FANTASIA_CLIENTE,
               CED.NOME_FANTAZIA AS NOME_FANTASIA_CEDENTE, CAST(0 AS NUMERIC) AS VALOR_ABERTO,
               CAST(NULL AS TIMESTAMP) AS DATA_DIA, CAST(NULL AS TIMESTAMP) AS DATA_BASE,
               CAST(0 AS NUMERIC) AS VALOR_ABERTO_DIA, E.CODIGO_ESPECIE,
               CA1.CONTA AS CONTA_CA1, CA2.CONTA AS CONTA_CA2, CD1.CONTA AS CONTA_CD1, CD2.CONTA AS CONTA_CD2,
               CA1.DESCRICAO AS DESCRICAO_CONTA_CA1, CA2.DESCRICAO AS DESCRICAO_CONTA_CA2,
               CD1.DESCRICAO AS DESCRICAO_CONTA_CD1, CD2.DESCRICAO AS DESCRICAO_CONTA_CD2,
               COALESCE(R.DESCONTO1, 0) + COALESCE(R.DESCONTO2, 0) AS DESCONTOS,
               COALESCE(R.ACRESCIMO1, 0) + COALESCE(R.ACRESCIMO2, 0) AS ACRESCIMOS,
               (SELECT MAX(INV.ID_ORDEM_VENDA)
                  FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT
                  JOIN KORVA_VEN.CONTAINER_PRODUTO CP ON CP.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO
                  JOIN KORVA_VEN.CONTAINER CO ON CO.ID_CONTAINER = CP.ID_CONTAINER
                  JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = CO.ID_INVOICE
                 WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) AS ORDEM_VENDA
          FROM KORVA_FIN.RECEBIMENTO_TITULO R
          JOIN KORVA_FIN.CREDITO_IDENTIFICADO CI ON CI.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO
          JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
                                         AND COALESCE(T.SITUACAO_APROVACAO, 'A') = 'A'
          JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
          LEFT JOIN KORVA_FIN.CLIENTE CED ON CED.CODIGO_CLIENTE = T.CODIGO_CEDENTE
          LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = R.CONTA_ACRESCIMO1
          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = R.CONTA_ACRESCIMO2
          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = R.CONTA_DESCONTO1
          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = R.CONTA_DESCONTO2
         WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:SEQUENCIAL_MOVIMENTO_BANCARIO AS NUMERIC)) X
  LEFT JOIN LATERAL (SELECT MAX(O.NUMERO_REFERENCIA_FRIGORIFICO) AS NUMERO_REFERENCIA_FRIGORIFICO,
                            MAX(O.NUMERO_REFERENCIA_CLIENTE) AS NUMERO_REFERENCIA_CLIENTE
                       FROM KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = X.ORDEM_VENDA) RF ON TRUE
 ORDER BY X.ID_RECEBIMENTO_TITULO)SQL");

} // namespace

// Queries are built before controls because the title grid is bound to DS_Titulo while it is
// created. The line editors are left to FormCreate, when the dialog's own data sources are in
// place.
TF_Identificacao_Credito_Detalhe::TF_Identificacao_Credito_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Detalhe"));
    SetCaption(QStringLiteral("Identificação de Créditos"));
    SetBounds(0, 0, 900, 600);
    // A credit is entered from the list only.
    B_Novo->SetVisible(false);
    // Both the button and the menu item are hidden and disabled, so neither route starts an insert
    // here.
    B_Novo->SetEnabled(false);
    Novo1->SetVisible(false);
    Novo1->SetEnabled(false);
    CriaConsultas();
    CriaControles();
    CriaAbaDevolucoes();
    CriaAbaCheques();
    CriaAbaTitulos();

    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    // Keeps whatever creation handler the base class installed and runs it first, so the dialog
    // adds its step instead of replacing the base one.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        if (criacao)
            criacao(s);
        FormCreate(s);
    };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
}

TF_Identificacao_Credito_Detalhe::~TF_Identificacao_Credito_Detalhe()
{
    // Clears the global only if it points to this instance, so destroying one dialog does not cut
    // off another that has taken its place.
    if (F_Identificacao_Credito_Detalhe == this)
        F_Identificacao_Credito_Detalhe = nullptr;
    // The editor's controls point at the returns' data source.
    if (F_Identificacao_Credito_Detalhe_Devolucao)
        TComponent::Free(F_Identificacao_Credito_Detalhe_Devolucao);
    if (F_Identificacao_Credito_Titulo)
        TComponent::Free(F_Identificacao_Credito_Titulo);
    if (F_Identificacao_Credito_Cheque)
        TComponent::Free(F_Identificacao_Credito_Cheque);
    // Controls are detached before their data sources are deleted, and the data sources go before
    // the queries and update objects behind them. Changing this order would leave a control or
    // source pointing at a freed object.
    gCheque->SetDataSource(nullptr);
    DBTextTotalCheque->SetDataSource(nullptr);
    delete DS_Cheque;
    delete Q_Cheque;
    delete Upd_Cheque_Aberto;
    delete Q_Cheque_Selecionado;
    delete DS_Total_Cheque;
    DBGrid1->SetDataSource(nullptr);
    DBTextTotal->SetDataSource(nullptr);
    delete DS_Total;
    delete Q_Titulo_Selecionado;
    delete Q_Parametros;
    DBGrid2->SetDataSource(nullptr);
    DBTextTotalDevolucao->SetDataSource(nullptr);
    delete DS_DevolucaoCredito;
    delete Q_DevolucaoCredito;
    delete Upd_DevolucaoCredito;
    delete DS_Total_Devolucao;
    delete DS_Titulo;
    delete Q_Titulo;
    delete Upd_Titulo_Aberto;
    delete Q_Total;
    delete Q_Total_Cheque;
    delete Q_Total_Devolucao;
}

// Creates the title query and the three sums. Their parameters are bound later, at each opening,
// since the credit's movement may not exist yet.
void TF_Identificacao_Credito_Detalhe::CriaConsultas()
{
    Q_Titulo = NovaConsulta("Q_Titulo", InstrucaoTitulo);
    // Changes to the rows stay in memory until they are applied, so the sums below, which read the
    // database, do not see a title line that is still pending.
    Q_Titulo->SetCachedUpdates(true);
    DS_Titulo = new TDataSource(QStringLiteral("DS_Titulo"));
    DS_Titulo->SetDataSet(Q_Titulo);
    // The link is tested with EXISTS rather than joined, so a receipt with more than one link row
    // is still summed once. COALESCE makes a credit without receipts total 0 instead of null.
    Q_Total = NovaConsulta("Q_Total", QStringLiteral(
        "/*PRG # 6359*/ SELECT COALESCE(SUM(R.VALOR_LIQUIDO), 0) AS VALOR_TOTAL FROM KORVA_FIN.RECEBIMENTO_TITULO R\n"
        " WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:SEQUENCIAL_MOVIMENTO_BANCARIO AS NUMERIC)\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO CI\n"
        "                WHERE CI.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO)"));
    Q_Total_Cheque = NovaConsulta("Q_Total_Cheque", QStringLiteral(
        "/*PRG # 6359*/ SELECT COALESCE(SUM(M.VALOR_LIQUIDO), 0) AS VALOR_TOTAL FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE M\n"
        " WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:SEQUENCIAL_MOVIMENTO_BANCARIO AS NUMERIC)"));
    // Returns are found by the credit's key, not by its movement, because each one has a bank
    // movement of its own and that is where its value is kept.
    Q_Total_Devolucao = NovaConsulta("Q_Total_Devolucao", QStringLiteral(
        "/*PRG # 6359*/ SELECT COALESCE(SUM(M.VALOR), 0) AS VALOR_TOTAL FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO D\n"
        "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = D.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        " WHERE D.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)"));
    // The format is set after each opening because it belongs to the field object, which is looked
    // up in the opened result.
    for (TQuery *q : {Q_Total, Q_Total_Cheque})
        q->AfterOpen = [](TDataSet *d) { d->FieldByName("VALOR_TOTAL")->DisplayFormat = QStringLiteral("##,###,##0.00"); };
    Q_Total_Devolucao->AfterOpen = [](TDataSet *d) {
        d->FieldByName("VALOR_TOTAL")->DisplayFormat = QStringLiteral(",0.00");
    };
}

void TF_Identificacao_Credito_Detalhe::CriaControles()
{
    // The header is bound to the list's own data source, so what is typed here changes the list's
    // current row directly. Without an owning list the source is null and the controls stay
    // unbound.
    TDataSource *ds = Lista() ? Lista()->DataSource1 : nullptr;

    PanelTipo = Controle<TPanel>(this, this, "PanelTipo", 8, 44, 420, 50);
    PanelTipo->SetBevelOuter(bvNone);
    AdrockDBRadioGroup1 = Controle<TDBRadioGroup>(this, PanelTipo, "AdrockDBRadioGroup1", 0, 0, 260, 46, "Tipo");
    AdrockDBRadioGroup1->SetItems({QStringLiteral("Indefinido"), QStringLiteral("Adiantamento")});
    // These are the codes stored in TIPO, in the same order as the captions above; the two lists
    // must be kept aligned.
    AdrockDBRadioGroup1->Values = {QStringLiteral("I"), QStringLiteral("A")};
    AdrockDBRadioGroup1->SetColumns(3);
    AdrockDBRadioGroup1->SetTabStop(false);
    AdrockDBRadioGroup1->SetDataSource(ds);
    AdrockDBRadioGroup1->SetDataField(QStringLiteral("TIPO"));
    AdrockDBRadioGroup1->OnClick = [this](TObject *s) { AdrockDBRadioGroup1Click(s); };
    // Starts hidden and is shown by the type handler when the type differs from the one the credit
    // was created with.
    PnlDataAlteracao = Controle<TPanel>(this, PanelTipo, "PnlDataAlteracao", 266, 0, 150, 46);
    PnlDataAlteracao->SetBevelOuter(bvNone);
    PnlDataAlteracao->SetVisible(false);
    Controle<TLabel>(this, PnlDataAlteracao, "LabelDataAlteracao", 0, 0, 140, 16, "Data Alteração");
    edtDataAlteracaoTipo = Controle<TDBDateEdit>(this, PnlDataAlteracao, "edtDataAlteracaoTipo", 0, 18, 140, 22);
    edtDataAlteracaoTipo->SetDataSource(ds);
    edtDataAlteracaoTipo->SetDataField(QStringLiteral("DATA_ALTERACAO_TIPO"));

    pnlCliente = Controle<TPanel>(this, this, "pnlCliente", 440, 44, 450, 50);
    pnlCliente->SetBevelOuter(bvNone);
    Controle<TLabel>(this, pnlCliente, "LabelCliente", 0, 0, 80, 16, "Cliente");
    DbCliente = Controle<TDBEdit>(this, pnlCliente, "DbCliente", 0, 18, 80, 22);
    DbCliente->SetDataSource(ds);
    DbCliente->SetDataField(QStringLiteral("CODIGO_CLIENTE"));
    DbCliente->OnExit = [this](TObject *s) { DbClienteExit(s); };
    b_PesquisaCliente = Controle<TSpeedButton>(this, pnlCliente, "b_PesquisaCliente", 82, 18, 22, 22, "...");
    b_PesquisaCliente->OnClick = [this](TObject *s) { b_PesquisaClienteClick(s); };
    DBTextCliente = Controle<TDBText>(this, pnlCliente, "DBTextCliente", 110, 22, 330, 16);
    DBTextCliente->SetDataSource(ds);
    DBTextCliente->SetDataField(QStringLiteral("RAZAO_SOCIAL_CLIENTE"));

    // The header: controls placed on the dialog itself.
    auto rotulo = [this](const char *nome, const char *texto, int left, int top) {
        Controle<TLabel>(this, this, nome, left, top, 90, 16, texto);
    };
    // Besides binding the edit, adds it to m_cabecalho, the list that HabilitaCabecalho opens or
    // locks as a whole. A header edit created some other way must be added by hand.
    auto edit = [this, ds](const char *nome, const char *coluna, int left, int top, int width) {
        auto *e = Controle<TDBEdit>(this, this, nome, left, top, width, 22);
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(coluna));
        m_cabecalho << e;
        return e;
    };
    // Lookup buttons join the same list, so a locked field cannot be changed through its search
    // either.
    auto botao = [this](const char *nome, int left, int top) {
        auto *b = Controle<TSpeedButton>(this, this, nome, left, top, 22, 22, "...");
        m_cabecalho << b;
        return b;
    };
    // Texts are not added to the list, as they take no input and have nothing to lock.
    auto texto = [this, ds](const char *nome, const char *coluna, int left, int top, int width) {
        auto *t = Controle<TDBText>(this, this, nome, left, top, width, 16);
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(coluna));
        return t;
    };
    rotulo("LabelData", "Data", 8, 100);
    AdrockDBDateTimeEdit3 = Controle<TDBDateEdit>(this, this, "AdrockDBDateTimeEdit3", 8, 116, 110, 22);
    AdrockDBDateTimeEdit3->SetDataSource(ds);
    AdrockDBDateTimeEdit3->SetDataField(QStringLiteral("DATA"));
    // Created without the helper because it is a date edit, so it is registered explicitly to be
    // locked with the other header fields.
    m_cabecalho << AdrockDBDateTimeEdit3;
    rotulo("LabelHistorico", "Histórico", 130, 100);
    DBEdit4 = edit("DBEdit4", "CODIGO_HISTORICO", 130, 116, 70);
    DBEdit4->OnExit = [this](TObject *s) { DBEdit4Exit(s); };
    b_Historico = botao("b_Historico", 202, 116);
    b_Historico->OnClick = [this](TObject *s) { b_HistoricoClick(s); };
    DBTextHistorico = texto("DBTextHistorico", "DESCRICAO_HISTORICO", 228, 120, 200);
    rotulo("LabelEspecie", "Espécie", 440, 100);
    DBEdit1 = edit("DBEdit1", "CODIGO_ESPECIE_MOVIMENTO", 440, 116, 60);
    DBEdit1->SetCharCase(ecUpperCase);
    b_Especie = botao("b_Especie", 502, 116);
    b_Especie->OnClick = [this](TObject *s) { b_EspecieClick(s); };
    rotulo("LabelDocumento", "Documento", 540, 100);
    DBEdit2 = edit("DBEdit2", "DOCUMENTO", 540, 116, 120);
    rotulo("LabelValor", "Valor", 670, 100);
    DBEdit8 = edit("DBEdit8", "VALOR", 670, 116, 100);
    rotulo("LabelTipoBaixa", "Tipo Baixa", 8, 144);
    DBEdit3 = edit("DBEdit3", "CODIGO_TIPO_BAIXA", 8, 160, 70);
    DBEdit3->OnExit = [this](TObject *s) { DBEdit3Exit(s); };
    b_tipo_baixa = botao("b_tipo_baixa", 80, 160);
    b_tipo_baixa->OnClick = [this](TObject *s) { b_tipo_baixaClick(s); };
    DBTextTipoBaixa = texto("DBTextTipoBaixa", "DESCRICAO_TIPO_BAIXA", 106, 164, 220);
    rotulo("LabelConta", "Conta", 340, 144);
    texto("DBTextConta", "NUMERO_CONTA", 340, 160, 70);
    texto("DBTextNomeConta", "NOME_CONTA", 414, 160, 160);
    rotulo("LabelBanco", "Banco", 580, 144);
    texto("DBTextBanco", "CODIGO_BANCO", 580, 160, 40);
    texto("DBTextNomeBanco", "NOME_BANCO", 624, 160, 160);
    rotulo("LabelAgencia", "Agência", 340, 184);
    texto("DBTextAgencia", "CODIGO_AGENCIA", 340, 200, 60);
    texto("DBTextNomeAgencia", "NOME_AGENCIA", 404, 200, 160);
    rotulo("LabelIndice", "Índice", 580, 184);
    texto("DBTextIndice", "CODIGO_INDICE", 580, 200, 30);
    texto("DBTextDescricaoIndice", "DESCRICAO_INDICE", 614, 200, 160);
    rotulo("LabelPendente", "Valor Pendente", 8, 188);
    lValorPendente = Controle<TLabel>(this, this, "lValorPendente", 100, 188, 140, 16, "0,00");
    // F3 in a code field acts as a click on the search button beside it. The edit is captured by
    // value, so each handler keeps its own.
    for (TWinControl *c : {static_cast<TWinControl *>(DBEdit4), static_cast<TWinControl *>(DBEdit1),
                           static_cast<TWinControl *>(DBEdit3), static_cast<TWinControl *>(DbCliente)})
        c->OnKeyDown = [this, c](TObject *, TKey &k, TShiftState) {
            if (k != VK_F3)
                return;
            TSpeedButton *b = c == DBEdit4 ? b_Historico : c == DBEdit1 ? b_Especie
                              : c == DBEdit3 ? b_tipo_baixa : b_PesquisaCliente;
            // With the button disabled the key is left alone, so F3 cannot open a search for a
            // locked header field. Zeroing the key marks it as handled.
            if (b->Enabled()) {
                k = 0;
                b->Click();
            }
        };

    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 220, 900, 380);
    auto aba = [this](TTabSheet *&t, const char *nome, const char *titulo) {
        t = new TTabSheet(this, PageControl1);
        t->SetName(QString::fromLatin1(nome));
        t->SetCaption(QString::fromUtf8(titulo));
    };
    aba(TS_Titulos, "TS_Titulos", "Títulos");
    aba(TS_Cheques, "TS_Cheques", "Cheques");
    aba(TS_Devolucoes, "TS_Devolucoes", "Devoluções Créditos");
    Controle<TLabel>(this, TS_Titulos, "LabelDataIdentTitulo", 8, 4, 120, 16, "&Data Identificação");
    cxDateEdit1 = Controle<TDateEdit>(this, TS_Titulos, "cxDateEdit1", 8, 20, 110, 22);
    Controle<TLabel>(this, TS_Cheques, "LabelDataIdentCheque", 8, 4, 120, 16, "&Data Identificação");
    cxDateEdit2 = Controle<TDateEdit>(this, TS_Cheques, "cxDateEdit2", 8, 20, 110, 22);
    DBGrid1 = new TDBGrid(this, TS_Titulos);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(8, 50, 880, 290);
    // The grid only displays the receipts; nothing is typed in its cells.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_Titulo);
    for (const auto &c : {std::pair{"SEQUENCIAL_TITULO_RECEBER", "Chave"}, std::pair{"NUMERO_TITULO", "Título"},
                          std::pair{"CODIGO_ESPECIE", "Espécie"}, std::pair{"FAVORECIDO", "Cliente"},
                          std::pair{"NOME_FANTASIA_CEDENTE", "Cedente"}, std::pair{"VALOR_BRUTO", "Bruto"},
                          std::pair{"ACRESCIMOS", "Acréscimos"}, std::pair{"DESCONTOS", "Descontos"},
                          std::pair{"VALOR_LIQUIDO", "Líquido"}, std::pair{"ORDEM_VENDA", "Ordem Venda"}})
        DBGrid1->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 90);
    PageControl1->OnChange = [this](TObject *s) { PageControl1Change(s); };
}

void TF_Identificacao_Credito_Detalhe::FormCreate(TObject *)
{
    // Creates the editors after the dialog's constructor has finished, since they bind to its data
    // sources. They live as long as the dialog and are freed in its destructor.
    CreateForm<TF_Identificacao_Credito_Titulo>(this, F_Identificacao_Credito_Titulo);
    CreateForm<TF_Identificacao_Credito_Cheque>(this, F_Identificacao_Credito_Cheque);
    // The cheque editor's commit step runs also where the dialog saves or
    // removes through it without showing it.
    F_Identificacao_Credito_Cheque->OnCommit = [this](bool exclusao) {
        F_Identificacao_Credito_Cheque->IncluiCreditoIdentificadoCheque(exclusao);
    };
    CreateForm<TF_Identificacao_Credito_Detalhe_Devolucao>(this, F_Identificacao_Credito_Detalhe_Devolucao);
    // A saved or removed return has no link step here, so its commit goes straight to the dialog's
    // handling of a written line.
    F_Identificacao_Credito_Detalhe_Devolucao->OnCommit = [this](bool exclusao) { LinhaGravada(exclusao); };
}

// Gives null when the dialog is owned by something other than the list. The control setup allows
// for that, while the methods that work on the credit need the list to be there.
TF_Identificacao_Credito *TF_Identificacao_Credito_Detalhe::Lista() const
{
    return dynamic_cast<TF_Identificacao_Credito *>(Owner());
}

// There is no copy of the credit in the dialog: this is the list's query, positioned on the row
// being edited.
TQuery *TF_Identificacao_Credito_Detalhe::Credito() const
{
    return Lista()->Q_Identificao_Credito;
}

// Tells whether the credit's row accepts writes. Handlers test it before touching a field, so the
// read-only view leaves the row as it is.
bool TF_Identificacao_Credito_Detalhe::EmEdicaoOuInsercao() const
{
    const TDataSetState s = Credito()->State();
    return s == dsInsert || s == dsEdit;
}

// ---------------------------------------------------------------- showing

void TF_Identificacao_Credito_Detalhe::FormShow(TObject *Sender)
{
    // Set before the base showing code runs, so the first field is already known when that code
    // needs it.
    FirstTabField = AdrockDBRadioGroup1;
    TF_DetailGrid2::FormShow(Sender);
    baixa_detalhes = 0;
    PreparaAbaTitulos();
    AbreTitulos();
    // Opens the three sums and fills the pending amount for this credit; the values left from the
    // previous showing belong to another row.
    AtualizaTotais(Currency());
    // Called by hand because showing a row is not a click: the customer panel and the change date
    // must still match the row's type.
    AdrockDBRadioGroup1Click(AdrockDBRadioGroup1);
    TQuery *c = Credito();
    vMostraOrdemVenda = ControleFinanceiroOrdemVenda(c->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->AsFloat(),
                                                     Lista()->DBLookupComboBox1->KeyValue().toInt());
    if (EmEdicaoOuInsercao())
        HabilitaCabecalho();

    TQuery p(QStringLiteral("Q_Parametros"), QStringLiteral("Data_Base"));
    p.SQL().SetText(QStringLiteral("/*PRG # 6359*/ SELECT DATA_IDENTIFICACAO_CI FROM KORVA_FIN.PARAMETROS"
                                   " WHERE CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC)"));
    p.ParamByName("EMPRESA").SetValue(Lista()->DBLookupComboBox1->KeyValue());
    p.Open();
    // With "E" the identification date is the credit's own date and both edits are locked. With
    // another value, or no parameter row, it is the server's current day and can be changed. For a
    // credit of 05/03 identified on 20/03, that gives 05/03 in the first case and 20/03 in the
    // second.
    const bool naEntrada = !p.IsEmpty() && p.FieldByName("DATA_IDENTIFICACAO_CI")->AsString() == QLatin1String("E");
    const TDateTime data = naEntrada ? c->FieldByName("DATA")->AsDateTime().DateOnly() : DataHoraServidor().DateOnly();
    // Both tabs get the same date and the same lock, so titles and cheques start from one
    // identification date.
    for (TDateEdit *e : {cxDateEdit1, cxDateEdit2}) {
        e->SetEnabled(!naEntrada);
        e->SetDate(data);
    }
    PageControl1->SetActivePage(TS_Titulos);
}

// Opens the header while the credit is being inserted and locks it for a saved one, whose bank
// movement already exists. When the list was called with chamadaDoAcertoPasta, the controls are
// left as they are.
void TF_Identificacao_Credito_Detalhe::HabilitaCabecalho()
{
    if (Lista()->chamadaDoAcertoPasta)
        return;
    const bool inserindo = Credito()->State() == dsInsert;
    for (TControl *c : m_cabecalho) {
        c->SetEnabled(inserindo);
        if (auto *e = dynamic_cast<TDBEdit *>(c))
            e->SetColor(inserindo ? clWindow : clMenu);
    }
}

void TF_Identificacao_Credito_Detalhe::AdrockDBRadioGroup1Click(TObject *)
{
    // Brings panels and dependent fields in line with TIPO. It runs on a click and at each
    // showing, so the writes are limited to a row in edit or insert state.
    TQuery *c = Credito();
    const bool escreve = EmEdicaoOuInsercao();
    const QString tipo = c->FieldByName("TIPO")->AsString();
    // A credit of type "I" has no customer, so its code and name are cleared together with hiding
    // the panel; keeping them would store a customer nobody can see.
    if (tipo == QLatin1String("I")) {
        pnlCliente->SetVisible(false);
        if (escreve) {
            c->FieldByName("CODIGO_CLIENTE")->Clear();
            c->FieldByName("RAZAO_SOCIAL_CLIENTE")->Clear();
        }
    } else {
        pnlCliente->SetVisible(true);
    }
    TS_Titulos->SetTabVisible(true);
    TS_Cheques->SetTabVisible(true);
    TField *criacao = c->FieldByName("TIPO_CRIACAO");
    // Compares with the type the credit was created with. Created as "I" and now "A", it shows the
    // change date and fills it with the server's time if empty; going back to "I" hides and clears
    // it. A null TIPO_CRIACAO, as on a credit with no recorded type, counts as unchanged.
    if (!criacao->IsNull() && tipo != criacao->AsString()) {
        PnlDataAlteracao->SetVisible(true);
        if (escreve && c->FieldByName("DATA_ALTERACAO_TIPO")->IsNull())
            c->FieldByName("DATA_ALTERACAO_TIPO")->SetAsDateTime(DataHoraServidor());
    } else {
        PnlDataAlteracao->SetVisible(false);
        if (escreve)
            c->FieldByName("DATA_ALTERACAO_TIPO")->Clear();
    }
}

// ---------------------------------------------------------------- totals

void TF_Identificacao_Credito_Detalhe::AbreTitulos()
{
    // The query is closed first so that it runs again with the new movement. A credit that has no
    // movement yet finds no titles, since nothing equals null in SQL.
    Q_Titulo->Close();
    Q_Titulo->ParamByName("SEQUENCIAL_MOVIMENTO_BANCARIO")
        .SetValue(Nulo(Credito()->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    Q_Titulo->Open();
}

// Sums the stored lines plus Acrescimo, an amount about to be added that the database does not
// have yet. With a credit of 1,000.00, titles 600.00, cheques 150.00, returns 50.00 and Acrescimo
// 100.00, it returns 900.00 and shows 100.00 pending. ValorTotal and the label both keep the
// addition until the next call.
Currency TF_Identificacao_Credito_Detalhe::AtualizaTotais(Currency Acrescimo)
{
    ValorTotal = Currency();
    TQuery *c = Credito();
    for (TQuery *q : {Q_Total, Q_Total_Cheque}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_MOVIMENTO_BANCARIO").SetValue(Nulo(c->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
        q->Open();
    }
    Q_Total_Devolucao->Close();
    Q_Total_Devolucao->ParamByName("ID_CREDITO_INDEFINIDO").SetValue(Nulo(c->FieldByName("ID_CREDITO_INDEFINIDO")));
    Q_Total_Devolucao->Open();
    ValorTotal = Acrescimo + Q_Total->FieldByName("VALOR_TOTAL")->AsCurrency() +
                 Q_Total_Cheque->FieldByName("VALOR_TOTAL")->AsCurrency() +
                 Q_Total_Devolucao->FieldByName("VALOR_TOTAL")->AsCurrency();
    lValorPendente->SetCaption(
        FormatCurr(QStringLiteral("###,###,###,##0.00"), c->FieldByName("VALOR")->AsCurrency() - ValorTotal));
    return ValorTotal;
}

// Refuses a total above the credit, with a message. The label is left showing the total that was
// tried, so a caller that gives up the change calls AtualizaTotais with zero to restore it.
bool TF_Identificacao_Credito_Detalhe::TotalUltrapassaCredito(Currency Acrescimo)
{
    // Exact amounts: a total equal to the credit to the cent never passes it.
    const Currency total = AtualizaTotais(Acrescimo);
    if (total > Credito()->FieldByName("VALOR")->AsCurrency()) {
        MessageDlg(credito::MsgLimite, mtError, mbOK);
        return true;
    }
    return false;
}

void TF_Identificacao_Credito_Detalhe::AtualizaDataIdentificacao()
{
    // Sets or clears the identification date from the sums already open. It requeries only if one
    // of them is closed, so after a line has been written the totals must be refreshed before this
    // is called.
    TQuery *c = Credito();
    if (!Q_Total->Active() || !Q_Total_Cheque->Active() || !Q_Total_Devolucao->Active())
        AtualizaTotais(Currency());
    const Currency total = Q_Total->FieldByName("VALOR_TOTAL")->AsCurrency() +
                           Q_Total_Cheque->FieldByName("VALOR_TOTAL")->AsCurrency() +
                           Q_Total_Devolucao->FieldByName("VALOR_TOTAL")->AsCurrency();
    // The credit is identified when the lines match its value to the cent, or when it was sent
    // back by a return movement. For a credit of 1,000.00, lines of 999.99 leave it unidentified.
    const bool identificado = total == c->FieldByName("VALOR")->AsCurrency() ||
                              !c->FieldByName("SEQUENCIAL_MOVIMENTO_DEVOLUCAO")->IsNull();
    // The stored date follows the totals whatever the row shows: a save that
    // failed earlier may have left the row's date without the stored one.
    TQuery u(QStringLiteral("Q_DataIdentificacao"), QStringLiteral("Data_Base"));
    // The condition on the current date makes a repeated call harmless: a credit already
    // identified keeps its first date, and one without a date is not updated.
    u.SQL().SetText(identificado
                        ? QStringLiteral("UPDATE /*PRG # 6359*/ KORVA_FIN.CREDITO_INDEFINIDO"
                                         " SET DATA_IDENTIFICACAO = DATE_TRUNC('day', LOCALTIMESTAMP(0))"
                                         " WHERE ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)"
                                         " AND DATA_IDENTIFICACAO IS NULL")
                        : QStringLiteral("UPDATE /*PRG # 6359*/ KORVA_FIN.CREDITO_INDEFINIDO SET DATA_IDENTIFICACAO = NULL"
                                         " WHERE ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)"
                                         " AND DATA_IDENTIFICACAO IS NOT NULL"));
    u.ParamByName("ID_CREDITO_INDEFINIDO").SetValue(Nulo(c->FieldByName("ID_CREDITO_INDEFINIDO")));
    u.ExecSQL();
    // The statement above has taken care of the stored date. The row on screen follows only when
    // it can be written to.
    if (!EmEdicaoOuInsercao())
        return;
    TField *data = c->FieldByName("DATA_IDENTIFICACAO");
    if (!identificado && !data->IsNull())
        data->Clear();
    else if (identificado && data->IsNull())
        data->SetAsDateTime(DataHoraServidor().DateOnly());
}

bool TF_Identificacao_Credito_Detalhe::ControleFinanceiroOrdemVenda(double IdOrdemPagamentoItem, int Empresa)
{
    // Both keys are needed for the control to apply. A null payment order item reads as 0 and so
    // gives false without a query.
    if (!(IdOrdemPagamentoItem > 0) || Empresa <= 0)
        return false;
    TQuery q(QStringLiteral("Q_ParametroExportacao"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("/*PRG # 6359*/ SELECT COALESCE(ATIVA_CONTROLE_FINANCEIRO_OP, 0) AS ATIVA"
                                   " FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC)"));
    q.ParamByName("EMPRESA").SetAsInteger(Empresa);
    q.Open();
    // A company with no row in the export parameters is treated as having the control switched
    // off.
    return !q.IsEmpty() && q.FieldByName("ATIVA")->AsInteger() == 1;
}

// ---------------------------------------------------------------- header save

void TF_Identificacao_Credito_Detalhe::AtualizaMovimentoCredito()
{
    TQuery *c = Credito();
    // A known movement is not read again, so calling this before each line costs nothing after the
    // first time.
    if (!c->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")->IsNull())
        return;
    // Every line written next carries the movement the database gave the
    // credit at its save.
    TQuery q(QStringLiteral("Q_MovimentoCredito"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("/*PRG # 6359*/ SELECT SEQUENCIAL_MOVIMENTO_BANCARIO FROM KORVA_FIN.CREDITO_INDEFINIDO"
                                   " WHERE ID_CREDITO_INDEFINIDO = CAST(:ID AS NUMERIC)"));
    // The key is copied now because the fallback below closes the query, after which the row can
    // no longer supply it.
    const QVariant id = c->FieldByName("ID_CREDITO_INDEFINIDO")->Value();
    q.ParamByName("ID").SetValue(id);
    q.Open();
    // The save has left the row in browse state, and the movement's key can be put into the field
    // only in edit state.
    if (c->State() == dsBrowse)
        c->Edit();
    if (!q.IsEmpty())
        c->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")->SetValue(Nulo(q.FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    // If the database returned no movement, the edit is dropped and the list is read again, then
    // placed back on the same credit by its key. Without the Locate the dialog would go on with
    // whichever row comes first.
    if (c->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")->IsNull()) {
        c->Cancel();
        c->Close();
        c->Open();
        c->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), id, 0);
    }
}

bool TF_Identificacao_Credito_Detalhe::GravaCabecalho(bool ComMensagem)
{
    // With nothing being edited there is nothing to save, and the caller may go on to its lines.
    if (!EmEdicaoOuInsercao())
        return true;
    try {
        // Saves first, because the movement exists in the database only after the save, then
        // fetches its key. The row is finally put back in edit state, so the dialog goes on as an
        // open edit while lines are added.
        Grava();
        AtualizaMovimentoCredito();
        if (Credito()->State() == dsBrowse)
            Credito()->Edit();
    } catch (const Exception &) {
        // The failed save also rolled back a return movement it had made, so the row must forget
        // that key before the error is reported. ComMensagem decides how: a message and false, or
        // the exception passed on to the caller.
        Lista()->DesfazDevolucaoGerada();
        if (!ComMensagem)
            throw;
        MessageDlg(credito::MsgErroBaixa, mtError, mbOK);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- network

bool TF_Identificacao_Credito_Detalhe::ClienteForaDaRede(const QVariant &ClienteReferencia,
                                                        const QVariant &ClienteTitulo, const QVariant &Cedente)
{
    // A customer is always of its own network.
    if (!Vazio(ClienteReferencia) && !Vazio(ClienteTitulo) &&
        ClienteReferencia.toString().trimmed() == ClienteTitulo.toString().trimmed())
        return false;
    // For a credit of type "I", one title settled today is enough to accept the pair: its customer
    // or its assignor has to be the reference customer or the given Cedente. The network
    // comparison below is then skipped.
    if (Credito()->FieldByName("TIPO")->AsString() == QLatin1String("I")) {
        TQuery hoje(QStringLiteral("Q_BaixadoHoje"), QStringLiteral("Data_Base"));
        hoje.SQL().SetText(QStringLiteral(
            "/*PRG # 6359*/ SELECT 1 FROM KORVA_FIN.TITULO_RECEBER T\n"
            " WHERE T.DATA_BAIXA = DATE_TRUNC('day', LOCALTIMESTAMP(0))\n"
            "   AND (T.CODIGO_CLIENTE IN (CAST(:CEDENTE AS NUMERIC), CAST(:REFERENCIA AS NUMERIC))\n"
            "        OR T.CODIGO_CEDENTE IN (CAST(:CEDENTE AS NUMERIC), CAST(:REFERENCIA AS NUMERIC)))\n"
            " LIMIT 1"));
        // A blank is bound as null, which matches nothing inside the IN lists, so a missing value
        // does not widen the search.
        hoje.ParamByName("CEDENTE").SetValue(Vazio(Cedente) ? QVariant() : Cedente);
        hoje.ParamByName("REFERENCIA").SetValue(Vazio(ClienteReferencia) ? QVariant() : ClienteReferencia);
        hoje.Open();
        if (!hoje.IsEmpty())
            return false;
    }
    // Two customers share a network when their CGC_MATRIZ is equal and filled in. If customers 10
    // and 20 have the same one, a row comes back and the answer is false, not outside. An unknown
    // or missing customer finds no row and counts as outside.
    TQuery rede(QStringLiteral("Q_MesmaRede"), QStringLiteral("Data_Base"));
    rede.SQL().SetText(QStringLiteral(
        "/*PRG # 6359*/ SELECT 1 FROM KORVA_FIN.CLIENTE C2, KORVA_FIN.CLIENTE C1\n"
        " WHERE C2.CGC_MATRIZ = C1.CGC_MATRIZ AND C1.CGC_MATRIZ IS NOT NULL\n"
        "   AND C2.CODIGO_CLIENTE = CAST(:REFERENCIA AS NUMERIC) AND C1.CODIGO_CLIENTE = CAST(:TITULO AS NUMERIC)"));
    rede.ParamByName("REFERENCIA").SetValue(Vazio(ClienteReferencia) ? QVariant() : ClienteReferencia);
    rede.ParamByName("TITULO").SetValue(Vazio(ClienteTitulo) ? QVariant() : ClienteTitulo);
    rede.Open();
    return rede.IsEmpty();
}

bool TF_Identificacao_Credito_Detalhe::ValidaClienteRede(int Criterio)
{
    // Returns true when none of the titles listed under key 2 of CLAUSULA_IN is foreign to the
    // credit's customer. The caller fills that list beforehand; an empty list passes. A credit
    // without a customer gives false, so callers test for one first.
    const QVariant r = Nulo(Credito()->FieldByName("CODIGO_CLIENTE"));
    if (Vazio(r))
        return false;
    QString chave;
    // Criterio says what the list holds: 0 for title keys, 1 for title numbers, and anything else
    // for the bank's title numbers. Keys are compared with NUMERO and the other two with the text
    // column CARACTER.
    switch (Criterio) {
    case 0:
        chave = QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 2)");
        break;
    case 1:
        chave = QStringLiteral("T.NUMERO_TITULO IN (SELECT K.CARACTER FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 2)");
        break;
    default:
        chave = QStringLiteral("T.NUMERO_TITULO_BANCO IN (SELECT K.CARACTER FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 2)");
        break;
    }
    // Open titles count as well as settled ones: the check runs before the
    // title about to be settled is.
    TQuery q(QStringLiteral("Q_ValidaRede"), QStringLiteral("Data_Base"));
    // Searches for an offender, so each condition removes a title that is acceptable: its customer
    // or assignor is the credit's customer, its customer has the same CGC_MATRIZ, or its assignor
    // is tied to the credit's customer by network or by another title. A null assignor is compared
    // as -1, because a comparison with null would drop the title from the search and let it pass.
    q.SQL().SetLines({
        QStringLiteral("/*PRG # 6359*/ SELECT 1 FROM KORVA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral(" WHERE T.CODIGO_CLIENTE <> CAST(:R AS NUMERIC)"),
        QStringLiteral("   AND COALESCE(T.CODIGO_CEDENTE, -1) <> CAST(:R AS NUMERIC)"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE RC"),
        QStringLiteral("                    WHERE RC.CODIGO_CLIENTE = CAST(:R AS NUMERIC)"),
        QStringLiteral("                      AND RC.CGC_MATRIZ IS NOT NULL AND RC.CGC_MATRIZ = C.CGC_MATRIZ)"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER A"),
        QStringLiteral("                     JOIN KORVA_FIN.CLIENTE CA ON CA.CODIGO_CLIENTE = T.CODIGO_CEDENTE"),
        QStringLiteral("                     JOIN KORVA_FIN.CLIENTE C1 ON C1.CGC_MATRIZ = CA.CGC_MATRIZ"),
        QStringLiteral("                    WHERE A.CODIGO_CLIENTE = T.CODIGO_CEDENTE AND CA.CGC_MATRIZ IS NOT NULL"),
        QStringLiteral("                      AND (C1.CODIGO_CLIENTE = CAST(:R AS NUMERIC)"),
        QStringLiteral("                           OR A.CODIGO_CEDENTE = CAST(:R AS NUMERIC)))"),
        QStringLiteral("   AND ") + chave,
        QStringLiteral(" LIMIT 1")});
    q.ParamByName("R").SetValue(r);
    q.Open();
    return q.IsEmpty();
}

// Compares a given customer, and an assignor if there is one, with the customer of each title in
// the grid. It stops at the first title outside the network and shows one message. With no titles
// it returns true.
bool TF_Identificacao_Credito_Detalhe::ValidaRedeTitulo(const QVariant &Cliente, const QVariant &Cedente)
{
    bool ok = true;
    // The grid is bound to this query, so it is kept from redrawing while the rows are visited.
    // The local struct switches it on again even if a check raises an exception.
    Q_Titulo->DisableControls();
    struct Religa {
        TDataSet *d;
        ~Religa() { d->EnableControls(); }
    } religa{Q_Titulo};
    // An assignor of 0 means none, just as a blank does.
    const bool semCedente = Vazio(Cedente) || Cedente.toDouble() == 0;
    for (int i = 0; i < Q_Titulo->RecordCount() && ok; ++i) {
        TDataSet::TRowScope linha(Q_Titulo, i);
        const QVariant cliente = Q_Titulo->FieldByName("CODIGO_CLIENTE")->Value();
        // With an assignor each title goes through the full check. Without one, a title of the
        // same customer is skipped, which saves its queries.
        if (!semCedente)
            ok = !ClienteForaDaRede(Cliente, cliente, Cedente);
        else if (cliente.toString() != Cliente.toString())
            ok = !ClienteForaDaRede(Cliente, cliente, 0);
    }
    if (!ok)
        MessageDlg(credito::MsgRedeVerifique, mtError, mbOK);
    return ok;
}

bool TF_Identificacao_Credito_Detalhe::ValidaRedeTitulos()
{
    // A closed or empty title list has nothing to contradict, so it is accepted.
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return true;
    QVariant primeiro;
    {
        // The first title's customer is the reference for the others. With customers 10, 10 and
        // 25, the second row is skipped as equal and the third is checked against 10.
        TDataSet::TRowScope linha(Q_Titulo, 0);
        primeiro = Q_Titulo->FieldByName("CODIGO_CLIENTE")->Value();
    }
    for (int i = 1; i < Q_Titulo->RecordCount(); ++i) {
        QVariant cliente;
        {
            // The scope ends before the network check, so the query is back on its own row when a
            // message is shown or the credit is changed.
            TDataSet::TRowScope linha(Q_Titulo, i);
            cliente = Q_Titulo->FieldByName("CODIGO_CLIENTE")->Value();
        }
        if (cliente.toString() != primeiro.toString() && ClienteForaDaRede(primeiro, cliente, 0)) {
            MessageDlg(credito::MsgRedeCorrecao, mtError, mbOK);
            // The customer is cleared along with its name so that the user has to choose again. In
            // the read-only view the row is left alone and just the refusal is returned.
            if (EmEdicaoOuInsercao()) {
                Credito()->FieldByName("CODIGO_CLIENTE")->Clear();
                Credito()->FieldByName("RAZAO_SOCIAL_CLIENTE")->Clear();
            }
            return false;
        }
    }
    return true;
}

bool TF_Identificacao_Credito_Detalhe::VerificaRedeAoSair()
{
    // The comparison with the credit's customer needs both a customer and at least one title. The
    // comparison of the titles among themselves, at the end, runs without a customer too.
    if (!Vazio(Nulo(Credito()->FieldByName("CODIGO_CLIENTE"))) && Q_Titulo->Active() && !Q_Titulo->IsEmpty()) {
        // The list is emptied before it is filled, because keys left from an earlier use would be
        // checked as if they were titles of this credit.
        LimpaClausulaIn(2);
        for (int i = 0; i < Q_Titulo->RecordCount(); ++i) {
            TDataSet::TRowScope linha(Q_Titulo, i);
            AdicionaClausulaIn(2, Q_Titulo->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
        }
        if (!ValidaClienteRede(0)) {
            MessageDlg(credito::MsgRedeCorrecao, mtError, mbOK);
            return false;
        }
    }
    return ValidaRedeTitulos();
}

// ---------------------------------------------------------------- lookups

void TF_Identificacao_Credito_Detalhe::DBEdit4Exit(TObject *)
{
    TQuery *c = Credito();
    // An empty code returns without touching the description or the species.
    if (!EmEdicaoOuInsercao() || c->FieldByName("CODIGO_HISTORICO")->IsNull())
        return;
    const QString codigo = c->FieldByName("CODIGO_HISTORICO")->AsString();
    // A history marked as a transfer is filtered out, so its code finds nothing. The description
    // and species are then set to empty text, which shows the user that the code was not accepted.
    const QVariant descricao = BuscaValor(QStringLiteral("KORVA_FIN.HISTORICO_BANCARIO"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("CODIGO_HISTORICO_BANCARIO"),
                                          QStringLiteral("(transferencia = 0)"), codigo);
    const QVariant especie =
        BuscaValor(QStringLiteral("KORVA_FIN.HISTORICO_BANCARIO"), QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"),
                   QStringLiteral("CODIGO_HISTORICO_BANCARIO"), QStringLiteral("(transferencia = 0)"), codigo);
    c->FieldByName("DESCRICAO_HISTORICO")->SetAsString(descricao.isNull() ? QString() : descricao.toString());
    c->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(especie.isNull() ? QString() : especie.toString());
}

void TF_Identificacao_Credito_Detalhe::DBEdit3Exit(TObject *)
{
    TQuery *c = Credito();
    if (!EmEdicaoOuInsercao() || c->FieldByName("CODIGO_TIPO_BAIXA")->IsNull())
        return;
    // Uses the same conditions as the search button, TIPO "B" and RECEBER 1, so a typed code and a
    // picked one are held to the same rule. A code that fails them gets an empty description.
    const QVariant d = BuscaValor(QStringLiteral("KORVA_FIN.TIPO_BAIXA"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("CODIGO_TIPO_BAIXA"), QStringLiteral("(tipo = 'B' and receber = 1)"),
                                  c->FieldByName("CODIGO_TIPO_BAIXA")->AsString());
    c->FieldByName("DESCRICAO_TIPO_BAIXA")->SetAsString(d.isNull() ? QString() : d.toString());
}

void TF_Identificacao_Credito_Detalhe::DbClienteExit(TObject *)
{
    TQuery *c = Credito();
    if (!EmEdicaoOuInsercao())
        return;
    // An emptied code takes the customer's name with it, so the header does not show a name that
    // the row no longer refers to.
    if (c->FieldByName("CODIGO_CLIENTE")->IsNull()) {
        c->FieldByName("RAZAO_SOCIAL_CLIENTE")->Clear();
        return;
    }
    const QVariant r = BuscaValor(QStringLiteral("KORVA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                  QStringLiteral("CODIGO_CLIENTE"), QString(), c->FieldByName("CODIGO_CLIENTE")->AsString());
    if (r.isNull())
        c->FieldByName("RAZAO_SOCIAL_CLIENTE")->Clear();
    else
        c->FieldByName("RAZAO_SOCIAL_CLIENTE")->SetAsString(r.toString());
}

void TF_Identificacao_Credito_Detalhe::b_HistoricoClick(TObject *)
{
    // The search is narrower than the lookup made on leaving the field: it also leaves out
    // histories that generate undefined credits, automatic transfers and species other than
    // credit.
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6359*/ H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\","),
         QStringLiteral("       M.DESCRICAO \"Espécie Movimento\""),
         QStringLiteral("  FROM KORVA_FIN.HISTORICO_BANCARIO H, KORVA_FIN.ESPECIE_MOVIMENTO M"),
         QStringLiteral(" WHERE M.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO AND H.TRANSFERENCIA = 0"),
         QStringLiteral("   AND H.GERA_CREDITO_INDEFINIDO = 0 AND H.TRANSFERENCIA_AUTOMATICA = 0 AND M.TIPO = 'C'"),
         QStringLiteral("   AND H.DESCRICAO LIKE :WordSearch")},
        2, true);
    // A pick does not pass through the edit's exit event, so the handler is called here to fill
    // the description and the species.
    if (credito::Escolhe(v, Credito()->FieldByName("CODIGO_HISTORICO")))
        DBEdit4Exit(DBEdit4);
}

void TF_Identificacao_Credito_Detalhe::b_EspecieClick(TObject *)
{
    // Offers credit species only. No exit handler follows because the species has no description
    // in the header to fill.
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6359*/ CODIGO_ESPECIE_MOVIMENTO \"Espécie\", TIPO \"Tipo\""
                        " FROM KORVA_FIN.ESPECIE_MOVIMENTO WHERE TIPO = 'C'")},
        1, false);
    credito::Escolhe(v, Credito()->FieldByName("CODIGO_ESPECIE_MOVIMENTO"));
}

void TF_Identificacao_Credito_Detalhe::b_tipo_baixaClick(TObject *)
{
    const QVariant v = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6359*/ DESCRICAO \"Descrição\", CODIGO_TIPO_BAIXA \"Código\""),
         QStringLiteral("  FROM KORVA_FIN.TIPO_BAIXA WHERE TIPO = 'B' AND RECEBER = 1"),
         QStringLiteral("   AND DESCRICAO LIKE :WordSearch")},
        2, true);
    // Runs the same step as leaving the field, so the description matches the picked code.
    if (credito::Escolhe(v, Credito()->FieldByName("CODIGO_TIPO_BAIXA")))
        DBEdit3Exit(DBEdit3);
}

void TF_Identificacao_Credito_Detalhe::b_PesquisaClienteClick(TObject *)
{
    QStringList sql = {QStringLiteral("SELECT /*PRG # 6359*/ C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\""),
                       QStringLiteral("  FROM KORVA_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL LIKE :WordSearch")};
    // In this mode the choice is limited to the customers listed under key 6 of CLAUSULA_IN, which
    // whoever opened the list must have filled; with that list empty the search finds nobody.
    if (Lista()->chamadaDoAcertoPasta)
        sql << QStringLiteral("   AND C.CODIGO_CLIENTE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 6)");
    if (credito::Escolhe(credito::Pesquisa(sql, 2, true), Credito()->FieldByName("CODIGO_CLIENTE")))
        DbClienteExit(DbCliente);
}

// ---------------------------------------------------------------- save and exit

void TF_Identificacao_Credito_Detalhe::B_GravaClick(TObject *Sender)
{
    // The network is checked before the amount, and both before the base save, so a refused credit
    // is not written at all.
    if (!VerificaRedeAoSair())
        return;
    if (TotalUltrapassaCredito(Currency())) {
        AtualizaTotais(Currency());
        return;
    }
    // Catches every kind of exception, since a save can also end in an abort. The row forgets the
    // return movement that was rolled back, and the exception goes on so that the caller still
    // sees the failure.
    try {
        TF_DetailGrid2::B_GravaClick(Sender);
    } catch (...) {
        Lista()->DesfazDevolucaoGerada();
        throw;
    }
}

void TF_Identificacao_Credito_Detalhe::B_SairClick(TObject *Sender)
{
    // Just the network is checked here; the amount is checked in FormClose, which also covers
    // closing the window by other means.
    if (!VerificaRedeAoSair())
        return;
    TF_DetailGrid2::B_SairClick(Sender);
}

void TF_Identificacao_Credito_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    // Only a credit being entered or changed can be brought back under its
    // value; the read-only view always closes.
    if (EmEdicaoOuInsercao() && TotalUltrapassaCredito(Currency())) {
        // The message has been shown, so the pending amount is refreshed and caNone keeps the
        // dialog open for the user to remove or reduce a line.
        AtualizaTotais(Currency());
        Action = caNone;
        return;
    }
    // The base close can save the row when the user agrees to it, so it needs the same cleanup as
    // the save button.
    try {
        TF_DetailGrid2::FormClose(Sender, Action);
    } catch (...) {
        Lista()->DesfazDevolucaoGerada();
        throw;
    }
}

void TF_Identificacao_Credito_Detalhe::PageControl1Change(TObject *)
{
    // Cheques and returns are loaded when their tab is opened. The titles need nothing here
    // because FormShow has already opened them.
    TTabSheet *aba = PageControl1->ActivePage();
    if (aba == TS_Cheques)
        PreparaAbaCheques();
    if (aba == TS_Devolucoes)
        AbreDevolucoes();
    // Summed after the tab is loaded, so the pending amount shown beside the lines is current.
    if (aba == TS_Cheques || aba == TS_Devolucoes)
        AtualizaTotais(Currency());
}
