// The "Devoluções Créditos" tab of the credit's dialog: the amounts returned
// to the payer, each a debit movement of a bank account of the company
// linked to the credit, entered in the return editor and written, movement
// and link, in the editor's save.

#include "credit-identification/U_Identificacao_Credito_Detalhe.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe_Devolucao.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

namespace credito {
// These texts are raised by Q_DevolucaoCreditoBeforePost, which stops at the first failed check,
// so a user with several mistakes sees one message per attempt.
const QString MsgDevolucaoConta = QStringLiteral(" ATENÇÃO: A conta corrente deve ser informada!");
const QString MsgDevolucaoHistoricoCredito = QStringLiteral(
    "ATENÇÃO: Não é pemitido lançar uma Devolução de Crédito com Histórico Bancário do tipo \"CRÉDITO\" ");
const QString MsgEspecieInvalida = QStringLiteral("Espécie inválida !");
const QString MsgDevolucaoEspecieCredito =
    QStringLiteral("ATENÇÃO: Não é pemitido lançar crédito indefinido com espécie do tipo \"CRÉDITO\" !");
// The commitment texts come in pairs: the accounting-account wording is used when
// plano_contas_unificado is 1, the commitment wording otherwise. The check behind them reads the
// same field, CODIGO_EMPENHO.
const QString MsgInformeEmpenho = QStringLiteral("É necessário informar o empenho !");
const QString MsgInformeContaContabil = QStringLiteral("É necessário informar a conta contábil !");
const QString MsgEmpenhoInvalido =
    QStringLiteral("Empenho inválido, não está ativo ou não visível no módulo Financeiro!  ");
const QString MsgContaContabilInvalida = QStringLiteral(
    "Conta Contábil inválida, não pertencente a empresa, não está ativa ou não visível no módulo Financeiro! "
    "É necessário configurá-la no cadastro de Plano de Contas! ");
const QString MsgDevolucaoData = QStringLiteral("É necessário informar a data da devolução !");
const QString MsgDevolucaoValor = QStringLiteral("O valor da devolução deve ser maior que zero !");
} // namespace credito

namespace {

using credito::Controle;
using credito::Nulo;

// The credit's returns with their movements, account, history and
// commitment. The movement's history is its CODIGO_HISTORICO_BANCARIO,
// carried here as CODIGO_HISTORICO.
const QString InstrucaoDevolucoes = QStringLiteral(R"SQL(/*PRG # 6359*/ SELECT C.ID_CREDITO_IDENTIFICADO_DEV, C.ID_CREDITO_INDEFINIDO,
       C.SEQUENCIAL_MOVIMENTO_BANCARIO, C.NOMINAL, M.SEQUENCIAL_CONTA_CORRENTE,
       M.CODIGO_HISTORICO_BANCARIO AS CODIGO_HISTORICO, M.CODIGO_ESPECIE_MOVIMENTO, M.CODIGO_EMPENHO, M.DOCUMENTO,
       M.DATA, M.VALOR, M.ORIGEM, M.SITUACAO, M.USUARIO, M.CODIGO_OBJETO_CUSTO, M.COMPLEMENTO, M.CODIGO_EMPRESA,
       B.CODIGO_BANCO, B.NOME AS NOME_BANCO, A.CODIGO_AGENCIA, A.NOME AS NOME_AGENCIA, CC.NUMERO_CONTA,
       CC.NOME AS NOME_CONTA, CC.SEQUENCIAL_AGENCIA, H.DESCRICAO AS DESCRICAO_HISTORICO,
       E.DESCRICAO AS DESCRICAO_EMPENHO
  FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO C
  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = C.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO_BANCARIO
  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = M.CODIGO_EMPENHO
 WHERE C.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)
 ORDER BY M.DATA, M.CODIGO_ESPECIE_MOVIMENTO)SQL");

// A return is never changed: there is no update statement.
const QString InstrucaoInsereMovimento = QStringLiteral(
    "INSERT INTO /*PRG # 6359*/ KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,"
    " CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, DOCUMENTO, DATA, VALOR, ORIGEM, NOMINAL)"
    " VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, :CODIGO_HISTORICO, :CODIGO_ESPECIE_MOVIMENTO,"
    " :CODIGO_EMPENHO, :DOCUMENTO, :DATA, :VALOR, 'R', :NOMINAL)");
// Deletes by the key as it was read from the database: the OLD_ prefix makes TUpdateSQL bind the
// field's value before any change.
const QString InstrucaoExcluiLigacao = QStringLiteral(
    "DELETE /*PRG # 6359*/ FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO"
    " WHERE ID_CREDITO_IDENTIFICADO_DEV = :OLD_ID_CREDITO_IDENTIFICADO_DEV");

} // namespace

// Builds a piece of SQL that accepts Coluna when it is an account of the company bound to
// :EMPRESA, or of a company that has it in FILIAL, and that has no child accounts. With
// "E.CODIGO_EMPENHO" it yields "AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA ...".
QString TF_Identificacao_Credito_Detalhe::CondicaoContaContabil(const QString &Coluna)
{
    // The text starts with AND, so it must follow an existing WHERE. Whoever appends it must also
    // bind EMPRESA, a parameter the statement does not have otherwise.
    return QStringLiteral(
               "   AND %1 IN (SELECT CC.CONTA FROM KORVA_FIS.CONTA_CONTABIL CC"
               " WHERE (CC.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC) OR CC.CODIGO_EMPRESA IN"
               " (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = CAST(:EMPRESA AS NUMERIC)))"
               " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)")
        .arg(Coluna);
}

// Builds the dataset, its events, the grid and the buttons. TS_Devolucoes and Q_Total_Devolucao
// are used here as they stand, so they must have been created before this call.
void TF_Identificacao_Credito_Detalhe::CriaAbaDevolucoes()
{
    Q_DevolucaoCredito = new TQuery(QStringLiteral("Q_DevolucaoCredito"), QStringLiteral("Data_Base"));
    Q_DevolucaoCredito->SQL().SetText(InstrucaoDevolucoes);
    // With cached updates a Post stays in memory until ApplyUpdates, which
    // Q_DevolucaoCreditoAfterPost calls. Without this setting the update object's statements would
    // not be the ones that write the row.
    Q_DevolucaoCredito->SetCachedUpdates(true);
    Upd_DevolucaoCredito = new TUpdateSQL(QStringLiteral("Upd_DevolucaoCredito"));
    // The two statements work on different tables: an insert writes the bank movement, a delete
    // removes the link. The link's own insert is run by hand in Q_DevolucaoCreditoAfterPost,
    // because the update object holds one insert statement.
    Upd_DevolucaoCredito->InsertSQL().SetText(InstrucaoInsereMovimento);
    Upd_DevolucaoCredito->DeleteSQL().SetText(InstrucaoExcluiLigacao);
    Q_DevolucaoCredito->SetUpdateObject(Upd_DevolucaoCredito);
    // The format is set after each opening because the field is looked up in the open dataset. It
    // groups thousands and keeps two decimals, so 0.5 shows a leading zero and two decimal places.
    Q_DevolucaoCredito->AfterOpen = [](TDataSet *d) {
        d->FieldByName("VALOR")->DisplayFormat = QStringLiteral(",0.00");
    };
    // AfterInsert fills the defaults, BeforePost refuses a bad row, AfterPost writes movement and
    // link, and BeforeDelete can veto a removal. An exception in one of the Before events keeps
    // the row from being posted or deleted.
    Q_DevolucaoCredito->AfterInsert = [this](TDataSet *d) { Q_DevolucaoCreditoAfterInsert(d); };
    Q_DevolucaoCredito->BeforePost = [this](TDataSet *d) { Q_DevolucaoCreditoBeforePost(d); };
    Q_DevolucaoCredito->AfterPost = [this](TDataSet *d) { Q_DevolucaoCreditoAfterPost(d); };
    Q_DevolucaoCredito->BeforeDelete = [this](TDataSet *d) { Q_DevolucaoCreditoBeforeDelete(d); };
    Q_DevolucaoCredito->AfterDelete = [this](TDataSet *d) { Q_DevolucaoCreditoAfterDelete(d); };
    DS_DevolucaoCredito = new TDataSource(QStringLiteral("DS_DevolucaoCredito"));
    DS_DevolucaoCredito->SetDataSet(Q_DevolucaoCredito);
    DS_Total_Devolucao = new TDataSource(QStringLiteral("DS_Total_Devolucao"));
    DS_Total_Devolucao->SetDataSet(Q_Total_Devolucao);

    DBGrid2 = new TDBGrid(this, TS_Devolucoes);
    DBGrid2->SetName(QStringLiteral("DBGrid2"));
    DBGrid2->SetBounds(8, 8, 780, 300);
    // Rows cannot be typed into the grid. They enter through the editor, which b_addDevolucaoClick
    // hands the dataset to.
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetDataSource(DS_DevolucaoCredito);
    // Field names are plain ASCII and read as Latin-1, while the titles hold accents and must be
    // read as UTF-8, or "Espécie" would show wrong characters.
    for (const auto &c : {std::pair{"DATA", "Data"}, std::pair{"NUMERO_CONTA", "Conta"},
                          std::pair{"CODIGO_ESPECIE_MOVIMENTO", "Espécie"}, std::pair{"DOCUMENTO", "Documento"},
                          std::pair{"DESCRICAO_HISTORICO", "Histórico"}, std::pair{"VALOR", "Valor"}})
        DBGrid2->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 110);
    b_addDevolucao = Controle<TButton>(this, TS_Devolucoes, "b_addDevolucao", 796, 8, 84, 26, "Adiciona");
    b_delDevolucao = Controle<TButton>(this, TS_Devolucoes, "b_delDevolucao", 796, 40, 84, 26, "Exclui");
    Controle<TLabel>(this, TS_Devolucoes, "LabelTotalDevolucao", 560, 316, 60, 16, "Total");
    DBTextTotalDevolucao = Controle<TDBText>(this, TS_Devolucoes, "DBTextTotalDevolucao", 630, 316, 120, 16);
    DBTextTotalDevolucao->SetDataSource(DS_Total_Devolucao);
    DBTextTotalDevolucao->SetDataField(QStringLiteral("VALOR_TOTAL"));
    b_addDevolucao->OnClick = [this](TObject *s) { b_addDevolucaoClick(s); };
    b_delDevolucao->OnClick = [this](TObject *s) { b_delDevolucaoClick(s); };

    // The grid's menu clicks the side buttons, while they are enabled.
    PopupMenuDevolucao = new TPopupMenu(this);
    PopupMenuDevolucao->SetName(QStringLiteral("PopupMenuDevolucao"));
    AdicionaDevolucao1 = PopupMenuDevolucao->Add(QStringLiteral("AdicionaDevolucao1"), QStringLiteral("Adiciona"),
                                                 QStringLiteral("Ins"));
    ExcluiDevolucao1 = PopupMenuDevolucao->Add(QStringLiteral("ExcluiDevolucao1"), QStringLiteral("Exclui"),
                                               QStringLiteral("Ctrl+Del"));
    AdicionaDevolucao1->OnClick = [this](TObject *) {
        if (b_addDevolucao->Enabled())
            b_addDevolucao->Click();
    };
    ExcluiDevolucao1->OnClick = [this](TObject *) {
        if (b_delDevolucao->Enabled())
            b_delDevolucao->Click();
    };
    DBGrid2->SetPopupMenu(PopupMenuDevolucao);
}

// Reads the returns of the current credit again from the database. It also serves as the way back
// after an abandoned entry, since b_addDevolucaoClick passes it to DescartaPendentes.
void TF_Identificacao_Credito_Detalhe::AbreDevolucoes()
{
    // The dataset is closed first so that the new credit id takes effect: a parameter changed on
    // an open query does not change the rows already fetched. A null id matches no row and gives
    // an empty list.
    Q_DevolucaoCredito->Close();
    Q_DevolucaoCredito->ParamByName("ID_CREDITO_INDEFINIDO").SetValue(Nulo(Credito()->FieldByName("ID_CREDITO_INDEFINIDO")));
    Q_DevolucaoCredito->Open();
}

void TF_Identificacao_Credito_Detalhe::b_addDevolucaoClick(TObject *)
{
    // A return is written on a saved credit: its header goes first.
    if (EmEdicaoOuInsercao())
        GravaCabecalho(false);
    // Reopened after the header's save, so the list is read with the id the credit has now and the
    // new row is added to fresh data.
    AbreDevolucoes();
    // The destructor runs on each way out, an exception from the editor included, so a row that
    // was begun and not saved does not linger in the cached dataset. It fires after AtualizaTotais
    // on the normal path, being the last thing done here.
    struct Descarta {
        TF_Identificacao_Credito_Detalhe *d;
        ~Descarta() { d->DescartaPendentes(d->Q_DevolucaoCredito, [this] { d->AbreDevolucoes(); }); }
    } descarta{this};
    F_Identificacao_Credito_Detalhe_Devolucao->NovoRegistro(Q_DevolucaoCredito);
    // Zero means that no amount still being entered is to be counted on top of what is stored.
    AtualizaTotais(Currency());
}

void TF_Identificacao_Credito_Detalhe::b_delDevolucaoClick(TObject *)
{
    // With the query closed or no row under the cursor there is nothing to delete, and the click
    // is ignored without a message.
    if (!Q_DevolucaoCredito->Active() || Q_DevolucaoCredito->IsEmpty())
        return;
    // The deletion passes through Q_DevolucaoCreditoBeforeDelete, which may refuse it. The totals
    // are recalculated afterwards because they come from another query.
    F_Identificacao_Credito_Detalhe_Devolucao->ExcluiRegistro(Q_DevolucaoCredito);
    AtualizaTotais(Currency());
}

// Gives a new row its keys and its default account before the user types anything. The credit's
// dataset must stand on the credit being edited, as the values are copied from its current row.
void TF_Identificacao_Credito_Detalhe::Q_DevolucaoCreditoAfterInsert(TDataSet *D)
{
    TQuery *c = Credito();
    // Both keys are taken now, not at save time, since the movement insert and the link insert
    // must carry the same numbers. A double holds whole numbers exactly up to 2^53.
    D->FieldByName("ID_CREDITO_IDENTIFICADO_DEV")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_credito_identificado_dev")));
    D->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_movimento_bancario")));
    // The return leaves by default from the account the credit came into.
    for (const char *coluna : {"ID_CREDITO_INDEFINIDO", "SEQUENCIAL_CONTA_CORRENTE", "SEQUENCIAL_AGENCIA", "CODIGO_BANCO",
                               "NOME_BANCO", "CODIGO_AGENCIA", "NOME_AGENCIA", "NUMERO_CONTA", "NOME_CONTA"}) {
        // The copy relies on each column having the same name in the credit and in the return. Of
        // the account columns only SEQUENCIAL_CONTA_CORRENTE is written with the movement; the
        // bank, agency and account names are there for display.
        const QString campo = QString::fromLatin1(coluna);
        D->FieldByName(campo)->SetValue(Nulo(c->FieldByName(campo)));
    }
}

// Checks the row in the order account, history, species, commitment, date, amount, credit total.
// Any exception leaves the row unposted, so AfterPost does not run and nothing reaches the
// database.
void TF_Identificacao_Credito_Detalhe::Q_DevolucaoCreditoBeforePost(TDataSet *D)
{
    const bool unificado = Lista()->plano_contas_unificado == 1;
    const QVariant empresa = Lista()->DBLookupComboBox1->KeyValue();

    TField *conta = D->FieldByName("SEQUENCIAL_CONTA_CORRENTE");
    // A null account and a zero account are treated alike, as both mean that none was chosen.
    if (conta->IsNull() || conta->AsCurrency() == Currency())
        throw Exception(credito::MsgDevolucaoConta);

    // "D" is the movement type asked of the history, the same letter the species must have below.
    // The text passed last is the one for a history of the credit type.
    credito::VerificaHistorico(QStringLiteral("/*PRG #6359*/"), Nulo(D->FieldByName("CODIGO_HISTORICO")),
                               QStringLiteral("D"), credito::MsgDevolucaoHistoricoCredito);

    TQuery e(QStringLiteral("Q_EspecieDevolucao"), QStringLiteral("Data_Base"));
    e.SQL().SetText(QStringLiteral("SELECT /*PRG #6359*/ TIPO FROM KORVA_FIN.ESPECIE_MOVIMENTO"
                                   " WHERE CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO"));
    e.ParamByName("CODIGO_ESPECIE_MOVIMENTO").SetValue(Nulo(D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")));
    e.Open();
    // A species left blank ends here as well, because a comparison with NULL finds no row. It
    // needs no check of its own.
    if (e.IsEmpty())
        throw Exception(credito::MsgEspecieInvalida);
    // Anything but exactly "D" is refused, an empty TIPO included.
    if (e.FieldByName("TIPO")->AsString() != QLatin1String("D"))
        throw Exception(credito::MsgDevolucaoEspecieCredito);

    // Tested before the lookup so that a missing commitment gets the "inform it" text and not the
    // "invalid" one.
    if (D->FieldByName("CODIGO_EMPENHO")->IsNull())
        throw Exception(unificado ? credito::MsgInformeContaContabil : credito::MsgInformeEmpenho);
    TQuery m(QStringLiteral("Q_EmpenhoValido"), QStringLiteral("Data_Base"));
    QStringList sql = {QStringLiteral("SELECT /*PRG #6359*/ E.CODIGO_EMPENHO FROM KORVA_GER.EMPENHO E"),
                       QStringLiteral(" WHERE E.CODIGO_EMPENHO = CAST(:CODIGO_EMPENHO AS NUMERIC)"),
                       QStringLiteral("   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1")};
    // Under the unified chart of accounts the commitment must also be an accounting account of the
    // company. The parameter EMPRESA exists just in this case, which is why it is bound under the
    // same condition further down.
    if (unificado)
        sql << CondicaoContaContabil(QStringLiteral("E.CODIGO_EMPENHO"));
    m.SQL().SetLines(sql);
    m.ParamByName("CODIGO_EMPENHO").SetValue(Nulo(D->FieldByName("CODIGO_EMPENHO")));
    if (unificado)
        m.ParamByName("EMPRESA").SetValue(empresa);
    m.Open();
    if (m.IsEmpty())
        throw Exception(unificado ? credito::MsgContaContabilInvalida : credito::MsgEmpenhoInvalido);

    // A return without a date or amount would write a movement no statement
    // can ever match.
    if (D->FieldByName("DATA")->IsNull())
        throw Exception(credito::MsgDevolucaoData);
    const Currency valor = D->FieldByName("VALOR")->AsCurrency();
    // Zero and negative amounts are refused along with null: 0.00 and -5.00 fail, 0.01 passes.
    if (D->FieldByName("VALOR")->IsNull() || valor <= Currency())
        throw Exception(credito::MsgDevolucaoValor);

    // The whole amount is passed because a return is posted once, as a new row, and is not yet in
    // the stored total. The titles tab must distinguish the two cases.
    if (TotalUltrapassaCredito(valor)) {
        // The totals are set back to what is stored before Abort, which cancels the post by an
        // exception that shows no message of its own.
        AtualizaTotais(Currency());
        Abort();
    }
}

void TF_Identificacao_Credito_Detalhe::Q_DevolucaoCreditoAfterPost(TDataSet *D)
{
    // Inside the editor's save: the movement first, then its link; the save
    // commits both or neither.
    D->ApplyUpdates();
    TQuery l(QStringLiteral("Q_InsereDevolucao"), QStringLiteral("Data_Base"));
    l.SQL().SetText(QStringLiteral(
        "INSERT INTO /*PRG # 6359*/ KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO (ID_CREDITO_IDENTIFICADO_DEV,"
        " ID_CREDITO_INDEFINIDO, SEQUENCIAL_MOVIMENTO_BANCARIO, NOMINAL)"
        " VALUES (:ID_CREDITO_IDENTIFICADO_DEV, :ID_CREDITO_INDEFINIDO, :SEQUENCIAL_MOVIMENTO_BANCARIO, :NOMINAL)"));
    // The link takes its ids from the row just posted, so it points to the movement written a
    // moment before. It must come second for that reason.
    for (const char *coluna : {"ID_CREDITO_IDENTIFICADO_DEV", "ID_CREDITO_INDEFINIDO", "SEQUENCIAL_MOVIMENTO_BANCARIO",
                               "NOMINAL"}) {
        const QString campo = QString::fromLatin1(coluna);
        l.ParamByName(campo).SetValue(Nulo(D->FieldByName(campo)));
    }
    l.ExecSQL();
    // Reached only when both inserts went through, as a failure in either throws before this line.
    HabilitaCabecalho();
}

void TF_Identificacao_Credito_Detalhe::Q_DevolucaoCreditoBeforeDelete(TDataSet *D)
{
    // A movement already in a reconciled statement stays, and so does its
    // return: the statement would no longer match the account.
    TQuery q(QStringLiteral("Q_DevolucaoConciliada"), QStringLiteral("Data_Base"));
    // The reconciliation function sits in the WHERE, so a row comes back only for a reconciled
    // movement, and an empty result allows the deletion. The account is outer joined: a movement
    // without one still blocks.
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG # 6359*/ M.DATA AS DATA_MOVIMENTO, CC.NUMERO_CONTA FROM KORVA_FIN.MOVIMENTO_BANCARIO M\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:MOVIMENTO AS NUMERIC)\n"
        "   AND KORVA_FIN.MOVIMENTO_CONCILIADO(M.SEQUENCIAL_MOVIMENTO_BANCARIO)"));
    q.ParamByName("MOVIMENTO").SetValue(Nulo(D->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    q.Open();
    if (q.IsEmpty())
        return;
    Application->MessageBox(QStringLiteral("Existem Documento(s) lançado(s) em Extrato Bancário conciliado(s) na data ") +
                                FormatDateTime(QStringLiteral("dd/mm/yyyy"), q.FieldByName("DATA_MOVIMENTO")->AsDateTime()) +
                                QStringLiteral(" para a conta ") + q.FieldByName("NUMERO_CONTA")->AsString() +
                                QStringLiteral(".\rDesfaça a Conciliação do Extrato Bancário para continuar."),
                            QStringLiteral(".:: Extrato Bancário Conciliado ::."), MB_OK | MB_ICONERROR);
    // The user has already been told why, so the silent exception just cancels the deletion.
    Abort();
}

// The counterpart of the call in AfterPost: the header's controls are set again once a return has
// gone.
void TF_Identificacao_Credito_Detalhe::Q_DevolucaoCreditoAfterDelete(TDataSet *)
{
    HabilitaCabecalho();
}

// Follow-up to a saved line, with the totals first and the identification date second. The flag it
// receives is ignored. IncluiIdentificacaoTitulo calls it inside the settlement's transaction, so
// the date is undone if that fails.
void TF_Identificacao_Credito_Detalhe::LinhaGravada(bool)
{
    AtualizaTotais(Currency());
    AtualizaDataIdentificacao();
}
