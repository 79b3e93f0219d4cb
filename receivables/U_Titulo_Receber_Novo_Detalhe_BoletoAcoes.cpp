// Unit U_Titulo_Receber_Novo_Detalhe (boleto area): the boleto actions of a
// receivable title. View, refresh, mail, complement or substitute the
// title's boleto, the credit-bureau item's boleto, and the new-boleto batch
// the list runs through this form over its marked rows.
//
// In the batch a title's refusal is recorded as that title's inconsistency
// and the batch goes on; only a title with receipts or a changed value ends
// it. Every check of a row reads the row's own title.

#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Boleto.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_Notify.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The queries built here and the TUnitOfWork of the credit-bureau action name the same database
// through this constant. They must keep agreeing, or the statements of that action would not
// belong to the transaction it commits.
const QString kBanco = QStringLiteral("Data_Base");

// Shared by the view and the send action: answering yes goes straight to btnNovoBoletoClick, any
// other answer ends the action.
const QString MsgNaoExisteBoleto = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");
// One text with two uses: a single title shows it in a dialog, while the batch throws it as an
// exception. The substitute action shows it too, because a title with receipts can only be
// complemented.
const QString MsgPossuiRecebimento = QStringLiteral(
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!");
const QString MsgValorModificado = QStringLiteral("Operação não permitida porque o valor original do título já foi "
                                                  "modificado. Por favor utilize a opção Substituir ou Complementar!");
const QString MsgSemComplemento =
    QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");

// Builds a query with its SQL set but does not open it. The caller owns the result, so the local
// queries of this unit go away at the end of their scope even when an exception passes through.
std::unique_ptr<TQuery> Consulta(const QString &nome, const QStringList &sql)
{
    auto q = std::make_unique<TQuery>(nome, kBanco);
    q->SQL().SetLines(sql);
    return q;
}

// A title key as text the server converts.
void VinculaChave(TQuery *q, const char *parametro, double chave)
{
    // Format 'f' with no decimals keeps every digit of the key. The default form of
    // QString::number has six significant digits, so 12345678 would become 1.23457e+07; here it
    // stays 12345678. A fraction would be rounded away, so this suits whole-number keys only.
    q->ParamByName(QString::fromLatin1(parametro)).SetAsUntypedText(QString::number(chave, 'f', 0));
}

// Closes first, so that the new key takes effect and the open reads the server again instead of
// keeping the rows of the previous title. The checks below rely on this when they run for one
// title after another.
void Reabre(TQuery *q, const char *parametro, double chave)
{
    q->Close();
    VinculaChave(q, parametro, chave);
    q->Open();
}

// Sets only how the value is shown, with digit grouping and two decimals; the stored value is
// untouched. FindField gives null for a column the query does not have, and then nothing is done.
void FormatoValor(TDataSet *d, const char *coluna)
{
    if (TField *f = d->FindField(QString::fromLatin1(coluna)))
        f->DisplayFormat = QStringLiteral(",0.00");
}

} // namespace

// ---------------------------------------------------------------- creation

void TF_Titulo_Receber_Novo_Detalhe::CriaAreaBoleto()
{
    using formularios::Controle;
    // Controls are created before the queries, and the queries before the events are tied, because
    // the later steps use the pointers set by the earlier ones. No query is opened in this method.
    TS_Boleto = new TTabSheet(this, PageControl1);
    TS_Boleto->SetName(QStringLiteral("TS_Boleto"));
    TS_Boleto->SetCaption(QStringLiteral("Boleto"));
    pnlBoletoBotao = Controle<TPanel>(this, TS_Boleto, "pnlBoletoBotao", 850, 0, 110, 200);
    pnlBoletoBotao->SetAlign(alRight);
    pnlBoletoBotao->SetBevelOuter(bvNone);
    // Holds a reference to the form's pointer member, not a copy of it, so that the loop below can
    // store each new button in its own member.
    struct Botao {
        TButton *&b;
        const char *nome;
        const char *texto;
    };
    const Botao botoes[] = {{btnVisualizaBoleto, "btnVisualizaBoleto", "Visualiza"},
                            {btnEnvia, "btnEnvia", "Envia"},
                            {btnNovoBoleto, "btnNovoBoleto", "Atualizar"},
                            {btnComplementar, "btnComplementar", "Complementar"},
                            {btnSubstituirBoleto, "btnSubstituirBoleto", "Substituir"}};
    // Buttons stand 30 apart with a height of 25, which leaves a gap of 5. The five tops are 4,
    // 34, 64, 94 and 124, so a sixth entry in the table would start at 154.
    int top = 4;
    for (const Botao &b : botoes) {
        b.b = Controle<TButton>(this, pnlBoletoBotao, b.nome, 6, top, 98, 25, b.texto);
        top += 30;
    }
    grdTituloReceberBoleto = new TDBGrid(this, TS_Boleto);
    grdTituloReceberBoleto->SetName(QStringLiteral("grdTituloReceberBoleto"));
    grdTituloReceberBoleto->SetAlign(alClient);
    grdTituloReceberBoleto->SetReadOnly(true);

    TS_Serasa = new TTabSheet(this, PageControl1);
    TS_Serasa->SetName(QStringLiteral("TS_Serasa"));
    TS_Serasa->SetCaption(QStringLiteral("Serasa/PEFIN"));
    btnVisualizaBoletoSerasa = Controle<TButton>(this, TS_Serasa, "btnVisualizaBoletoSerasa", 8, 8, 98, 25, "Visualiza");

    // Newest boleto first, with the higher id winning when two share a creation date. Origin 'A'
    // reads as Faturamento; any other value, null included, falls into the ELSE and reads as
    // Manual.
    qryTituloReceberBoleto = Consulta(
        QStringLiteral("qryTituloReceberBoleto"),
        {QStringLiteral("SELECT /*PRG# 4050*/ B.ID_TITULO_RECEBER_BOLETO, B.SEQUENCIAL_TITULO_RECEBER, B.BOLETO_IMPRESSO,"),
         QStringLiteral("       B.NOME_ARQUIVO, B.USUARIO_CRIACAO, B.DATA_CRIACAO, B.ORIGEM, B.VALOR_BOLETO, B.JUSTIFICATIVA,"),
         QStringLiteral("       CASE WHEN B.ORIGEM = 'A' THEN 'Faturamento' ELSE 'Manual' END DESCRICAO_ORIGEM"),
         QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER_BOLETO B"),
         QStringLiteral(" WHERE B.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral(" ORDER BY B.DATA_CRIACAO DESC, B.ID_TITULO_RECEBER_BOLETO DESC")});
    // The key is bound in BeforeOpen, so whoever opens this query gets the boletos of the current
    // title without passing a parameter. Opening it any other way than through the event would
    // leave the previous key in place.
    qryTituloReceberBoleto->BeforeOpen = [this](TDataSet *d) { qryTituloReceberBoletoBeforeOpen(d); };
    qryTituloReceberBoleto->AfterOpen = [this](TDataSet *d) { qryTituloReceberBoletoAfterOpen(d); };
    dsTituloReceberBoleto = std::make_unique<TDataSource>(QStringLiteral("dsTituloReceberBoleto"));
    dsTituloReceberBoleto->SetDataSet(qryTituloReceberBoleto.get());
    grdTituloReceberBoleto->SetDataSource(dsTituloReceberBoleto.get());
    grdTituloReceberBoleto->AddColumn(QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data"), 120);
    grdTituloReceberBoleto->AddColumn(QStringLiteral("VALOR_BOLETO"), QStringLiteral("Valor"), 90);
    grdTituloReceberBoleto->AddColumn(QStringLiteral("DESCRICAO_ORIGEM"), QStringLiteral("Origem"), 90);
    grdTituloReceberBoleto->AddColumn(QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("Usuário"), 100);
    grdTituloReceberBoleto->AddColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 220);
    grdTituloReceberBoleto->AddColumn(QStringLiteral("JUSTIFICATIVA"), QStringLiteral("Justificativa"), 200);

    // Instructions that changed the value of a title that has a boleto.
    Q_InstrucaoValor = Consulta(
        QStringLiteral("Q_InstrucaoValor"),
        {QStringLiteral("SELECT /*PRG #4050*/ I.SEQUENCIAL_INSTRUCAO_RECEBER, I.CODIGO_INSTRUCAO_COBRANCA"),
         QStringLiteral("  FROM KORVA_FIN.INSTRUCAO_TITULO I"),
         QStringLiteral("  JOIN KORVA_FIN.INSTRUCAO_COBRANCA C ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA"),
         QStringLiteral(" WHERE I.SEQUENCIAL_TITULO_RECEBER = :chave"),
         QStringLiteral("   AND C.CAMPO_MODIFICACAO = 'V' AND C.TIPO_COMPLEMENTO = 'N' AND C.ATUALIZA_TITULO = 1"),
         QStringLiteral("   AND EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO B"),
         QStringLiteral("                WHERE B.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER)")});
    // A row here means the title was itself produced by a conversion of origin 'B', as an item of
    // type 'D'. OrigemBoletoComplementar only asks whether such a row exists.
    Q_VerficaConversao = Consulta(QStringLiteral("Q_VerficaConversao"),
                                  {QStringLiteral("SELECT /*PRG #4050*/ I.ID_ITEM_CONVERSAO_RECEBER"),
                                   QStringLiteral("  FROM KORVA_FIN.ITEM_CONVERSAO_RECEBER I"),
                                   QStringLiteral("  JOIN KORVA_FIN.CONVERSAO_TITULO_RECEBER C ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO"),
                                   QStringLiteral(" WHERE I.SEQUENCIAL_TITULO_RECEBER = :chave AND I.TIPO = 'D' AND C.ORIGEM = 'B'")});
    // A function call selected from DUAL gives one row, which is why the callers read its field
    // without testing for an empty result.
    Q_RetiradaBanco = Consulta(QStringLiteral("Q_RetiradaBanco"),
                               {QStringLiteral("SELECT /*PRG #4050*/ KORVA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(:chave) possui_retirada_banco"),
                                QStringLiteral("  FROM DUAL")});
    // Serves two needs by company: whether the document-value option is offered for a new boleto,
    // and which cancellation instruction the refusal texts name.
    Q_ParametrosVenda = Consulta(QStringLiteral("Q_ParametrosVenda"),
                                 {QStringLiteral("SELECT /*PRG #4050*/ P.DESCONTO_ABATIMENTO_BOLETO, P.codigo_instrucao_cancelamento"),
                                  QStringLiteral("  FROM KORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :empresa")});
    // Found through the item's documents, since one item can cover several titles. The descending
    // id puts the latest item first, and the view action works on that first row alone.
    Q_BoletoSerasa = Consulta(
        QStringLiteral("Q_BoletoSerasa"),
        {QStringLiteral("SELECT /*PRG #4050*/ S.ID_SERASA_PEFIN_ITEM, S.SEQUENCIAL_TITULO_GERADO, S.DATA_BASE, S.DATA_FECHAMENTO,"),
         QStringLiteral("       S.USUARIO_FECHAMENTO, S.NUMERO_REMESSA, S.VALOR_BOLETO, S.DATA_VENCIMENTO, S.NOME_ARQUIVO"),
         QStringLiteral("  FROM KORVA_FIN.SERASA_PEFIN_ITEM S"),
         QStringLiteral("  JOIN KORVA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D ON D.ID_SERASA_PEFIN_ITEM = S.ID_SERASA_PEFIN_ITEM"),
         QStringLiteral(" WHERE D.SEQUENCIAL_TITULO_RECEBER = :chave"),
         QStringLiteral(" ORDER BY S.ID_SERASA_PEFIN_ITEM DESC")});
    Q_BoletoSerasa->AfterOpen = [this](TDataSet *d) { Q_BoletoSerasaAfterOpen(d); };

    btnVisualizaBoleto->OnClick = [this](TObject *s) { btnVisualizaBoletoClick(s); };
    btnEnvia->OnClick = [this](TObject *s) { btnEnviaClick(s); };
    btnNovoBoleto->OnClick = [this](TObject *s) { btnNovoBoletoClick(s); };
    btnComplementar->OnClick = [this](TObject *s) { btnComplementarClick(s); };
    btnSubstituirBoleto->OnClick = [this](TObject *s) { btnSubstituirBoletoClick(s); };
    btnVisualizaBoletoSerasa->OnClick = [this](TObject *s) { btnVisualizaBoletoSerasaClick(s); };
}

// ---------------------------------------------------------------- query events

void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoBeforeOpen(TDataSet *)
{
    // Without a table or a key the parameter is set to null. A comparison with null matches no row
    // in SQL, so the grid comes up empty rather than showing the boletos of the title before.
    TField *chave = MainTable ? MainTable->FindField(u"CHAVE") : nullptr;
    TParam &p = qryTituloReceberBoleto->ParamByName(u"SEQUENCIAL_TITULO_RECEBER");
    if (!chave || chave->IsNull())
        p.Clear();
    else
        p.SetAsUntypedText(chave->AsString());
}

void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoAfterOpen(TDataSet *DataSet)
{
    FormatoValor(DataSet, "VALOR_BOLETO");
}

void TF_Titulo_Receber_Novo_Detalhe::Q_OrigemAfterOpen(TDataSet *DataSet)
{
    FormatoValor(DataSet, "VALOR");
}

void TF_Titulo_Receber_Novo_Detalhe::Q_DestinoAfterOpen(TDataSet *DataSet)
{
    FormatoValor(DataSet, "VALOR");
}

void TF_Titulo_Receber_Novo_Detalhe::Q_OrigemSerasaAfterOpen(TDataSet *DataSet)
{
    FormatoValor(DataSet, "VALOR");
}

void TF_Titulo_Receber_Novo_Detalhe::Q_BoletoSerasaAfterOpen(TDataSet *DataSet)
{
    FormatoValor(DataSet, "VALOR_BOLETO");
}

// ---------------------------------------------------------------- shared checks

void TF_Titulo_Receber_Novo_Detalhe::AbreBoletosTitulo()
{
    // The form may be used by the list before it has a table of its own; then it takes the list's
    // query. An already assigned table is kept.
    if (!MainTable)
        MainTable = Lista()->Q_Titulo_Receber;
    // Reopening fires BeforeOpen, which binds the current key again. Calling Open alone on an open
    // query would leave the old rows in the grid and in the answer of PossuiBoleto.
    qryTituloReceberBoleto->Close();
    qryTituloReceberBoleto->Open();
}

// Has a side effect besides its answer: it refreshes the boleto grid and makes sure MainTable is
// set. The actions that start with this call depend on both.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiBoleto()
{
    AbreBoletosTitulo();
    return !qryTituloReceberBoleto->IsEmpty();
}

// Takes the key as an argument instead of reading the current title, so that the batch can ask
// about the row it stands on. A single receipt is enough for true.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiRecebimento(double Chave)
{
    Reabre(Q_Baixa.get(), "sequencial", Chave);
    return !Q_Baixa->IsEmpty();
}

// The query also demands a stored boleto, so a title that never had one gives false even when an
// instruction changed its value. Such a title can still get its first boleto.
bool TF_Titulo_Receber_Novo_Detalhe::ValorModificado(double Chave)
{
    Reabre(Q_InstrucaoValor.get(), "chave", Chave);
    return !Q_InstrucaoValor->IsEmpty();
}

// Returns normally when the title may go on and leaves by exception when it may not, so callers
// need no result. A title with no linked invoice passes. With several invoices the first relation
// by id decides, since only the first row is read.
void TF_Titulo_Receber_Novo_Detalhe::VerificaSituacaoNota(double SequencialTitulo)
{
    auto q = Consulta(QStringLiteral("Q_SituacaoNota"),
                      {QStringLiteral("SELECT /*PRG #4050*/ NF.SITUACAO, NF.NUMERO_DOCUMENTO"),
                       QStringLiteral("  FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
                       QStringLiteral("  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"),
                       QStringLiteral("  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"),
                       QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :titulo"),
                       QStringLiteral(" ORDER BY R.ID_RELACIONAMENTO_TITULO_RECEB")});
    VinculaChave(q.get(), "titulo", SequencialTitulo);
    q->Open();
    if (q->IsEmpty() || q->FieldByName(u"SITUACAO")->AsString() == QLatin1String("A"))
        return;
    const QString texto = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal ") +
                          q->FieldByName(u"NUMERO_DOCUMENTO")->AsString() + QStringLiteral(" estiver Autorizada!");
    // This flag chooses how a refusal travels. In the batch it must be an ordinary exception,
    // whose text is then recorded for the title. For a single title the user sees the message at
    // once and Abort ends the action silently.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Exception(texto);
    MessageDlg(texto + QStringLiteral(" Por favor, verifique!"), mtError, mbOK);
    Abort();
}

// Looks at the current title of the form, unlike the checks that are given a key, so it fits the
// single-title actions and not a walk over the list.
bool TF_Titulo_Receber_Novo_Detalhe::OrigemBoletoComplementar()
{
    Reabre(Q_VerficaConversao.get(), "chave", Campo("CHAVE")->AsFloat());
    return !Q_VerficaConversao->IsEmpty();
}

// ---------------------------------------------------------------- view

void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick(TObject *Sender)
{
    // Viewing is a single-title action. Clearing the flag makes VerificaSituacaoNota answer with a
    // dialog, and if the user agrees to generate, btnNovoBoletoClick takes the single path and
    // does not start the batch.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (!btnVisualizaBoleto->Enabled())
        return;
    if (!PossuiBoleto()) {
        if (MessageDlg(MsgNaoExisteBoleto, mtWarning, mbYes | mbNo) == mrYes)
            btnNovoBoletoClick(Sender);
        // Generating does not continue into viewing: the user asks for the view again once the
        // boleto exists.
        return;
    }
    const double chave = Campo("CHAVE")->AsFloat();
    VerificaSituacaoNota(chave);
    TF_eVixImpressaoBoleto *geracao = nullptr;
    CreateForm<TF_eVixImpressaoBoleto>(this, geracao);
    // The guard holds the pointer by reference and frees the form on every way out, also when
    // printing throws.
    const auto libera = qScopeGuard([&geracao] { TComponent::Free(geracao); });
    geracao->ImpressaoBoletoPelaTelaTituloReceber = false;
    geracao->Empresa = Campo("CODIGO_EMPRESA")->AsFloat();
    // A failure is reported only when the form left a reason for it; with an empty reason the
    // action ends without a message.
    if (!geracao->ImprimeBoletoGerado(chave, true) && !geracao->MotivoFalha.isEmpty())
        MessageDlg(geracao->MotivoFalha, mtError, mbOK);
}

// ---------------------------------------------------------------- new boleto

void TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick(TObject *)
{
    if (!MainTable)
        MainTable = Lista()->Q_Titulo_Receber;
    // 1
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) {
        // The checks below query the server, so pending edits are stored first and the checks
        // judge the values the user sees. The table then goes back to edit, because the user was
        // editing when the button was pressed.
        Grava();
        MainTable->Edit();
    }
    // 2
    if (!btnNovoBoleto->Enabled())
        return;
    // The same button serves both ways. With the flag set, the marked rows of the list are
    // processed and nothing of the single-title path below is run.
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        NovoBoletoLote();
        return;
    }
    // 3-5
    const double chave = Campo("CHAVE")->AsFloat();
    // The checks go from the invoice to receipts to changed value, and the first refusal ends the
    // action. A title with both receipts and a changed value therefore shows only the receipts
    // message, which points to Complementar.
    VerificaSituacaoNota(chave);
    if (PossuiRecebimento(chave)) {
        MessageDlg(MsgPossuiRecebimento, mtInformation, mbOK);
        return;
    }
    if (ValorModificado(chave)) {
        MessageDlg(MsgValorModificado, mtInformation, mbOK);
        return;
    }
    // 6: a pair still in homologation issues its boleto one title at a time
    // as a homologation boleto; any other pair must be homologated.
    const double conta = Campo("SEQ_CONTA_CORRESPONDENTE")->IsNull() ? Campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat()
                                                                      : Campo("SEQ_CONTA_CORRESPONDENTE")->AsFloat();
    // The account paired with this kind is the correspondent one when the title has it, otherwise
    // the title's own. With own account 10 and correspondent 25, the homologation is checked for
    // 25.
    const double especie = Campo("ID_ESPECIE_COBRANCA")->AsFloat();
    if (!BoletoEmHomologacao(conta, especie) &&
        !BoletoHomologado(Campo("NUMERO_CONTA")->AsString(), true, conta, especie))
        return;
    // 7
    Q_ParametrosVenda->Close();
    VinculaChave(Q_ParametrosVenda.get(), "empresa", Campo("CODIGO_EMPRESA")->AsFloat());
    Q_ParametrosVenda->Open();
    TF_Titulo_Receber_Novo_Detalhe_Boleto *dialogo = nullptr;
    CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this, dialogo);
    bool gerado = false;
    {
        // The block ends the dialog's life before the grid is read again, so its answer is copied
        // to gerado while the dialog still exists.
        const auto libera = qScopeGuard([&dialogo] { TComponent::Free(dialogo); });
        dialogo->setSequencialTitulo(chave);
        // The emptiness test comes first, so a company without a parameter row simply has the
        // option switched off and the field is never read.
        dialogo->habilitaOpcaoValorDocumento(!Q_ParametrosVenda->IsEmpty() &&
                                             Q_ParametrosVenda->FieldByName(u"DESCONTO_ABATIMENTO_BOLETO")->AsInteger() == 1);
        dialogo->ShowModal();
        gerado = dialogo->getNovoBoletoGerado();
    }
    // 8
    if (gerado)
        AbreBoletosTitulo();
}

// The list's batch over its marked rows without boleto. The print dialog
// is shown for the first title the batch produces; the others take its
// choices unseen.
void TF_Titulo_Receber_Novo_Detalhe::NovoBoletoLote()
{
    // Walks the list's own query, so the row the user stood on is not kept. Controls are disabled
    // to stop the grid from following each step, and the guard below enables them again on every
    // exit.
    TF_Titulo_Receber_Novo *lista = Lista();
    TQuery *Q = lista->Q_Titulo_Receber;
    Q->DisableControls();
    TF_Titulo_Receber_Novo_Detalhe_Boleto *dialogo = nullptr;
    // Collects homologation errors over the whole run, because the member can be reset by a later
    // title. If the first title is not homologated and the second has no account, the member ends
    // up false while this stays true, and the guard joins the two at the end.
    bool erroHomologacao = false;
    const auto fim = qScopeGuard([&] {
        // Runs also when the batch is ended by an exception, so the dialog is freed and the errors
        // seen up to that title still reach the list.
        TComponent::Free(dialogo);
        Q->EnableControls();
        vErroHomologacao = vErroHomologacao || erroHomologacao;
    });
    // A dialog made again after a failed title must not forget that the
    // batch's choices were already made.
    const auto criaDialogo = [&] {
        const bool mostrou = vMostrouTelaImpressaoBoleto;
        CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this, dialogo);
        vMostrouTelaImpressaoBoleto = mostrou;
    };
    criaDialogo();

    // A row takes part when it is marked and has no boleto yet. A marked row that already has two
    // boletos is passed over without an inconsistency, which also lets an interrupted batch be
    // started again without producing the finished titles twice.
    for (Q->First(); !Q->Eof(); Q->Next()) {
        if (Q->FieldByName(u"CHECK")->AsString() != QLatin1String("1") ||
            Q->FieldByName(u"QTDE_BOLETOS")->AsString() != QLatin1String("0"))
            continue;
        const double chave = Q->FieldByName(u"CHAVE")->AsFloat();
        const auto registra = [&](const QString &texto) { lista->InsereInconsistencia(chave, texto); };
        // 1-3
        {
            // Old refusals of this title are removed before its checks, so what remains after the
            // run comes from this run. Rows that take no part keep the inconsistencies they had.
            auto limpa = Consulta({}, {QStringLiteral("DELETE /*PRG #4050*/ FROM KORVA_FIN.TITULO_RECEB_INCONSISTENCIA"),
                                       QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :chave")});
            VinculaChave(limpa.get(), "chave", chave);
            limpa->ExecSQL();
        }
        if (Q->FieldByName(u"TIPO_COBRANCA")->AsString() != QLatin1String("CO")) {
            registra(QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"));
            continue;
        }
        if (!Q->FieldByName(u"DATA_BAIXA")->IsNull()) {
            registra(QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
            continue;
        }
        // From here refusals are gathered instead of ending the title at once. A title with an
        // unauthorised invoice and no account gets both inconsistencies recorded in one run, and
        // is left out afterwards.
        bool falhou = false;
        // 4
        try {
            VerificaSituacaoNota(chave);
        } catch (const EAbort &) {
            // An abort is also an Exception in this library, so it must be caught first. Otherwise
            // it would be recorded as a refusal instead of ending the batch.
            throw;
        } catch (const Exception &e) {
            registra(e.Message());
            falhou = true;
        }
        // 5: the row's own title, which ends the batch
        if (PossuiRecebimento(chave))
            throw Exception(MsgPossuiRecebimento);
        // Thrown outside any handler of the loop, so it leaves the method. Titles already produced
        // stay produced, and the rows after this one are not looked at.
        if (ValorModificado(chave))
            throw Exception(MsgValorModificado);
        // 6
        const double contaTitulo = Q->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
        // The correspondent account has priority for the homologation check, as for a single
        // title. The title's own account is kept apart because the next test asks for that one:
        // own account empty and correspondent 25 is still refused.
        const double conta = Q->FieldByName(u"SEQ_CONTA_CORRESPONDENTE")->IsNull()
                                 ? contaTitulo
                                 : Q->FieldByName(u"SEQ_CONTA_CORRESPONDENTE")->AsFloat();
        const double especie = Q->FieldByName(u"ID_ESPECIE_COBRANCA")->AsFloat();
        if (!(contaTitulo > 0)) {
            registra(QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
            vErroHomologacao = false;
            falhou = true;
        } else if (!BoletoHomologado(Q->FieldByName(u"NUMERO_CONTA")->AsString(), false, conta, especie)) {
            // The local flag is raised here and handed to the member by the guard. The text is
            // recorded per title, so the rest of the batch can go on.
            erroHomologacao = true;
            falhou = true;
            registra(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta \" ") +
                     Q->FieldByName(u"NUMERO_CONTA")->AsString() + QStringLiteral(" \", espécie de cobrança ") +
                     FormatFloat(QStringLiteral("00000"), especie) +
                     QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"));
        }
        // Both groups of checks have had their say by now; production starts only for a title with
        // no refusal.
        if (falhou)
            continue;
        // 7
        try {
            // Empty only after an earlier title failed in the dialog. Making the dialog here and
            // not in the handler means that a failure of the last title does not build one nobody
            // uses.
            if (!dialogo)
                criaDialogo();
            dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
            // The key must be set before either way of producing, since the same dialog is used
            // again and would otherwise still carry the title before.
            dialogo->setSequencialTitulo(chave);
            if (vMostrouTelaImpressaoBoleto) {
                // The choices kept by the list are put into the dialog that stays hidden, and its
                // button handlers are then called as if the user had pressed them. 'V' views; any
                // other value prints.
                dialogo->DefineEscolhas(lista->ImpressaoBoletoDataBase, lista->ImpressaoBoletoJustificativa,
                                        lista->ImpressaoBoletoValorDocumento);
                if (lista->ImprimeVisualiza == QLatin1String("V"))
                    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
                else
                    dialogo->B_ImprimeClick(dialogo->B_Imprime);
                // The exit handler is called directly because the dialog was never shown; the test
                // skips it when no handler is tied.
                if (dialogo->B_Sair->OnClick)
                    dialogo->B_Sair->OnClick(dialogo->B_Sair);
            } else {
                // Set before the dialog opens, so an exception from it still counts as shown. The
                // titles after it then take the choices held by the list instead of asking again.
                vMostrouTelaImpressaoBoleto = true;
                dialogo->HabilitaDesabilitaComponentes(lista->BoletosNovos > 0);
                dialogo->ShowModal();
            }
            // The dialog reports a divergence of the pair it produced for.
            erroHomologacao = erroHomologacao || vErroHomologacao;
        } catch (const EAbort &) {
            // After a failure the dialog may be left half way through a title, so it is thrown
            // away and not used again. An abort records nothing for the title, and the batch goes
            // on with the next row.
            TComponent::Free(dialogo);
            dialogo = nullptr;
        } catch (const Exception &e) {
            // The reason is recorded first, then the dialog is dropped as above. The pointer is
            // set to null so that the next title makes a new one and the guard does not free this
            // one twice.
            registra(e.Message());
            TComponent::Free(dialogo);
            dialogo = nullptr;
        }
    }
}

// ---------------------------------------------------------------- send

void TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick(TObject *Sender)
{
    if (!btnEnvia->Enabled())
        return;
    if (!PossuiBoleto()) {
        if (MessageDlg(MsgNaoExisteBoleto, mtWarning, mbYes | mbNo) == mrYes)
            btnNovoBoletoClick(Sender);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), mtConfirmation, mbYes | mbNo) !=
        mrYes)
        return;

    // The newest boleto as a file of the user's private folder, under the
    // plain form of its stored name.
    const double chave = Campo("CHAVE")->AsFloat();
    // Declared outside the block because the path is needed after the form that produced it has
    // been freed: for the tags, the attachment and its size.
    QString caminho;
    {
        TF_eVixImpressaoBoleto *geracao = nullptr;
        CreateForm<TF_eVixImpressaoBoleto>(this, geracao);
        const auto libera = qScopeGuard([&geracao] { TComponent::Free(geracao); });
        caminho = geracao->carregarBoleto(chave);
        // An empty path means that no file could be produced. Throwing here stops the sending, so
        // no notification window opens without its attachment.
        if (caminho.isEmpty())
            throw Exception(geracao->MotivoFalha.isEmpty() ? QStringLiteral("Boleto não encontrado.") : geracao->MotivoFalha);
    }
    const QString nome = QFileInfo(caminho).fileName();

    TF_Titulo_Receber_Novo *lista = Lista();
    TDataSet *L = lista->Q_Titulo_Receber;
    // Texts for the message come from the current row of the list, while key and company come from
    // the title's own form. The two must stand on the same title.
    const auto valor = [L](const char *coluna) { return L->FieldByName(QString::fromLatin1(coluna))->AsString(); };
    TF_Notify *notify = nullptr;
    CreateForm<TF_Notify>(this, notify);
    const auto libera = qScopeGuard([&notify] { TComponent::Free(notify); });
    TEntidade entidade;
    entidade.idEntidade = L->FieldByName(u"ID_ENTIDADE")->AsFloat();
    struct Tag {
        const char *tag;
        const char *coluna;
    };
    // The second entry has three meanings: a column name takes that column of the list row, null
    // takes the file name of the boleto, and an empty text gives an empty value. A new tag needs
    // only a line here.
    const Tag tags[] = {{"<EMPRESA_CNPJ>", "EMPRESA_CNPJ"},
                        {"<EMPRESA_RAZAO_SOCIAL>", "EMPRESA_RAZAO_SOCIAL"},
                        {"<EMPRESA_ENDERECO>", "EMPRESA_ENDERECO"},
                        {"<EMPRESA_CEP>", "EMPRESA_CEP"},
                        {"<EMPRESA_UF>", "EMPRESA_UF"},
                        {"<EMPRESA_CIDADE>", "EMPRESA_CIDADE"},
                        {"<LISTA_ANEXO>", nullptr},
                        {"<CLIENTE_CNPJ>", "CLIENTE_CNPJ"},
                        {"<CLIENTE_RAZAO_SOCIAL>", "RAZAO_SOCIAL_CLIENTE"},
                        {"<RAZAO_SOCIAL_REPRESENTANTE>", "RAZAO_SOCIAL_REPRESENTANTE"},
                        {"<TITULO_NUMERO_NOTA>", "NOTA_SAIDA"},
                        {"<TITULO_DATA_VENCIMENTO>", "DATA_VENCIMENTO"},
                        {"<CLIENTE_LISTA_ATRASADOS>", ""},
                        {"<CLIENTE_TOTAL_ATRASADOS>", ""},
                        {"<CLIENTE_LISTA_VENCER>", ""},
                        {"<CLIENTE_TOTAL_VENCER>", ""},
                        {"<CLIENTE_LISTA_ABERTOS>", ""},
                        {"<CLIENTE_TOTAL_ABERTOS>", ""},
                        {"<CLIENTE_LIMITE_CREDITO>", ""},
                        {"<CLIENTE_SALDO_LIMITE_CREDITO>", ""},
                        {"<DATA_REMESSA>", ""},
                        {"<CONTA_REMESSA>", ""},
                        {"<AGENCIA_REMESSA>", ""},
                        {"<CLIENTE_TITULOS_VENCIMENTO_DIA>", ""}};
    for (const Tag &t : tags) {
        // Null must be tested before the first character is read. For example <TITULO_NUMERO_NOTA>
        // gets the NOTA_SAIDA column, <LISTA_ANEXO> gets the file name, and <DATA_REMESSA> gets an
        // empty text, as it has no meaning for one title.
        const QString v = !t.coluna ? nome : (*t.coluna ? valor(t.coluna) : QString());
        entidade.adicionarTag(QString::fromLatin1(t.tag), v);
    }
    // Stores the address of entidade, not a copy, so entidade must be complete and stay in scope
    // while this list is in use.
    const TListaEntidades destinatarios{{entidade.idEntidade.toString(), &entidade}};
    notify->gerenciarNotificacoes(1, QStringLiteral("KORVA_VEN.ENTIDADE"), destinatarios,
                                  Campo("CODIGO_EMPRESA")->AsFloat(), true);
    TAnexo anexo;
    anexo.caminhoArquivo = caminho;
    anexo.nomeArquivo = nome;
    anexo.tamanhoArquivo = notify->getTamanhoArquivoFormatado(caminho);
    notify->adicionarAnexo(anexo, 0);
    // The attachment is registered just above; this line only adds it to the visible list, with
    // the size already formatted. Both are needed for the window to show what it will send.
    notify->lvAnexos->AddLine(nome, anexo.tamanhoArquivo.toString());

    auto parametro = Consulta(QStringLiteral("Q_Parametro"),
                              {QStringLiteral("SELECT /*PRG #4050*/ ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO"),
                               QStringLiteral("  FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa")});
    VinculaChave(parametro.get(), "empresa", Campo("CODIGO_EMPRESA")->AsFloat());
    parametro->Open();
    // Subject and body are replaced by the company's automatic text only when the option is 1.
    // With no parameter row, or another value, the window keeps what it already has.
    if (!parametro->IsEmpty() && parametro->FieldByName(u"ENVIAR_EMAIL_BOLETO")->AsInteger() == 1) {
        const QVariant id = parametro->FieldByName(u"ID_AUTO_TEXTO")->AsString();
        const QString condicao = QStringLiteral("id_processo_notificacao = 1");
        notify->edtAssunto->SetText(
            BuscaValor(QStringLiteral("korva.auto_texto"), QStringLiteral("assunto"), QStringLiteral("id_auto_texto"), condicao, id)
                .toString());
        notify->meMensagens->SetText(
            BuscaValor(QStringLiteral("korva.auto_texto"), QStringLiteral("mensagem"), QStringLiteral("id_auto_texto"), condicao, id)
                .toString());
    }
    notify->ShowModal();
}

// ---------------------------------------------------------------- complement and substitute

void TF_Titulo_Receber_Novo_Detalhe::MostraComplementar(const QString &Origem)
{
    // Shared by both actions; the letter decides. "S" changes the caption, while "C" keeps the
    // form's own. The letter is handed over before the form is shown, so that it is there when the
    // form starts to work.
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *form = nullptr;
    CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this, form);
    const auto libera = qScopeGuard([&form] { TComponent::Free(form); });
    if (Origem == QLatin1String("S"))
        form->SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
    form->v_origem_processo = Origem;
    form->ShowModal();
}

void TF_Titulo_Receber_Novo_Detalhe::AtualizaValorAberto()
{
    // A field can be written only in edit or insert state. Both callers come through
    // InicioComplementar, which has already made sure that MainTable is set.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    // The open value is computed by the server after the complementary form has closed, so it
    // reflects what that form stored. If the title is no longer found, the field keeps its value.
    auto q = Consulta({}, {QStringLiteral("SELECT /*PRG #4050*/ KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO"),
                           QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T WHERE T.Sequencial_Titulo_Receber = :chave")});
    VinculaChave(q.get(), "chave", Campo("CHAVE")->AsFloat());
    q->Open();
    if (!q->IsEmpty())
        Campo("VALOR_ABERTO")->SetAsCurrency(q->FieldByName(u"VALOR_ABERTO")->AsCurrency());
    // Calls the form's show handler directly, to bring the screen in line with the title as it now
    // is.
    FormShow(this);
}

// What the complementary and the substitute boleto check first: a stored
// boleto, the invoice, and a title that did not come from such a boleto
// itself. The title's key, or 0 when the action ends here.
double TF_Titulo_Receber_Novo_Detalhe::InicioComplementar(const QString &Tipo)
{
    // Comes first because it also sets MainTable, and because without a boleto there is nothing to
    // complement or substitute. This refusal returns 0; the later ones leave by Abort, so the
    // caller sees 0 for this case alone.
    if (!PossuiBoleto()) {
        MessageDlg(MsgSemComplemento, mtInformation, mbOK);
        return 0;
    }
    const double chave = Campo("CHAVE")->AsFloat();
    VerificaSituacaoNota(chave);
    if (OrigemBoletoComplementar()) {
        MessageDlg(QStringLiteral("Não é permitido gerar um Boleto ") + Tipo +
                       QStringLiteral(" de um Título que foi originado de um Boleto Substituto ou Complementar! "),
                   mtError, mbOK);
        Abort();
    }
    // Left open on purpose: both callers read possui_retirada_banco from it right after this
    // method returns.
    Reabre(Q_RetiradaBanco.get(), "chave", chave);
    return chave;
}

QString TF_Titulo_Receber_Novo_Detalhe::InstrucaoCancelamento()
{
    Q_ParametrosVenda->Close();
    VinculaChave(Q_ParametrosVenda.get(), "empresa", Campo("CODIGO_EMPRESA")->AsFloat());
    Q_ParametrosVenda->Open();
    // Used only inside messages. A company without parameters gives an empty text, so the message
    // shows empty parentheses instead of failing.
    return Q_ParametrosVenda->IsEmpty() ? QString()
                                        : Q_ParametrosVenda->FieldByName(u"codigo_instrucao_cancelamento")->AsString();
}

void TF_Titulo_Receber_Novo_Detalhe::btnComplementarClick(TObject *)
{
    const double chave = InicioComplementar(QStringLiteral("Complementar"));
    if (chave == 0)
        return;
    // The mirror of the substitute action: a complement needs at least one receipt, a substitute
    // allows none. Each refusal therefore names the other option, and a title fits only one of the
    // two.
    if (!PossuiRecebimento(chave)) {
        MessageDlg(QStringLiteral("Operação não permitida porque o título não possui histórico de recebimento! Por favor "
                                  "utilize a opção Substituir!"),
                   mtInformation, mbOK);
        return;
    }
    // The updated value is read from the list's row; zero stands for a title with nothing left to
    // charge.
    const Currency atualizado = Lista()->Q_Titulo_Receber->FieldByName(u"VALOR_ATUALIZADO")->AsCurrency();
    // Both conditions are needed: the title withdrawn from the bank and a value above zero. The
    // message below covers the failure of either, so its text names both causes.
    if (Q_RetiradaBanco->FieldByName(u"possui_retirada_banco")->AsInteger() == 1 && atualizado > Currency()) {
        MostraComplementar(QStringLiteral("C"));
        AtualizaValorAberto();
        return;
    }
    MessageDlg(QStringLiteral("Operação não permitida! O título não possui a instrução (") + InstrucaoCancelamento() +
                   QStringLiteral(") de retirada do banco, ou já está baixado. Por favor verifique!"),
               mtInformation, mbOK);
}

void TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoletoClick(TObject *)
{
    const double chave = InicioComplementar(QStringLiteral("Substituto"));
    if (chave == 0)
        return;
    if (PossuiRecebimento(chave)) {
        MessageDlg(MsgPossuiRecebimento, mtInformation, mbOK);
        return;
    }
    // Kept in variables because they are used twice: to allow the action, and then to choose which
    // refusal to show.
    const int retirada = Q_RetiradaBanco->FieldByName(u"possui_retirada_banco")->AsInteger();
    const Currency atualizado = Lista()->Q_Titulo_Receber->FieldByName(u"VALOR_ATUALIZADO")->AsCurrency();
    if (retirada == 1 && atualizado > Currency()) {
        // The title is read again also when the form ended with an error.
        const auto atualiza = qScopeGuard([this] { AtualizaValorAberto(); });
        MostraComplementar(QStringLiteral("S"));
        return;
    }
    const QString instrucao = InstrucaoCancelamento();
    // The withdrawal is looked at before the value. Withdrawn with value zero gives the settled
    // message; not withdrawn gives the missing instruction, even when the value is zero too.
    if (retirada != 0 && atualizado == Currency())
        MessageDlg(QStringLiteral("Operação não permitida porque o título já foi baixado. Por favor verifique!"),
                   mtInformation, mbOK);
    else if (retirada == 0)
        MessageDlg(QStringLiteral("Operação não permitida! O título não possui a instrução (") + instrucao +
                       QStringLiteral(") de retirada do banco. Por favor verifique!"),
                   mtInformation, mbOK);
}

// ---------------------------------------------------------------- credit-bureau boleto

// The item's boleto is made from a temporary title that exists only inside
// this unit of work: generated, stored on the item, and removed again
// before the commit. A failure anywhere leaves neither the title nor the
// item's link.
void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoSerasaClick(TObject *)
{
    if (!btnVisualizaBoletoSerasa->Enabled())
        return;
    // A title that belongs to no credit-bureau item leaves the query empty and the click has no
    // effect.
    Reabre(Q_BoletoSerasa.get(), "chave", Campo("CHAVE")->AsFloat());
    if (Q_BoletoSerasa->IsEmpty())
        return;
    // Refused only when both signs of closing are missing. A date without a user, or a user
    // without a date, counts as closed.
    if (Q_BoletoSerasa->FieldByName(u"DATA_FECHAMENTO")->IsNull() &&
        Q_BoletoSerasa->FieldByName(u"USUARIO_FECHAMENTO")->AsString().isEmpty()) {
        MessageDlg(QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa ") +
                       Q_BoletoSerasa->FieldByName(u"NUMERO_REMESSA")->AsString() +
                       QStringLiteral(" ainda não foi fechada. Por favor, verifique!"),
                   mtError, mbOK);
        Abort();
    }
    // Copied before the work starts, because the query is closed and opened again further down and
    // these values are still needed for the boleto and for the final update.
    const double item = Q_BoletoSerasa->FieldByName(u"ID_SERASA_PEFIN_ITEM")->AsFloat();
    const TDateTime dataBase = Q_BoletoSerasa->FieldByName(u"DATA_BASE")->AsDateTime();

    TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
    auto gera = Consulta({}, {QStringLiteral("SELECT /*PRG #4050*/ korva_fin.pkg_serasa_pefin_item.gera_boleto_pefin(:p_id_serasa_pefin_item) sequencial_titulo_gerado"),
                              QStringLiteral("  FROM DUAL")});
    VinculaChave(gera.get(), "p_id_serasa_pefin_item", item);
    // Opening the query is what runs the function on the server. Its result, the key of the
    // temporary title, is read before the close and is needed later to remove that title.
    gera->Open();
    const double gerado = gera->FieldByName(u"sequencial_titulo_gerado")->AsFloat();
    gera->Close();

    Reabre(Q_BoletoSerasa.get(), "chave", Campo("CHAVE")->AsFloat());
    // Cleared before the key is added, so that list 10 holds this title alone. Keys left from an
    // earlier use would otherwise take part in the generation.
    LimpaClausulaIn(10);
    AdicionaClausulaIn(10, gerado);
    {
        TF_eVixImpressaoBoleto *geracao = nullptr;
        CreateForm<TF_eVixImpressaoBoleto>(this, geracao);
        const auto libera = qScopeGuard([&geracao] { TComponent::Free(geracao); });
        geracao->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
        geracao->ID_SERASA_PEFIN_ITEM = item;
        geracao->Imprimir = 0;
        geracao->Empresa = Campo("CODIGO_EMPRESA")->AsFloat();
        // The item, company and mode are set on the form before this call, which works with them.
        // The base date is the one stored on the item, not today's.
        geracao->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0, dataBase, QString(), true, true, false);
    }
    auto remove = Consulta({}, {QStringLiteral("DELETE /*PRG #4050*/ FROM KORVA_FIN.TITULO_RECEBER"),
                                QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_gerado")});
    // Bound to the key returned by the generation, so the delete can touch only the temporary
    // title and never the title on screen.
    VinculaChave(remove.get(), "sequencial_titulo_gerado", gerado);
    remove->ExecSQL();
    auto desliga = Consulta({}, {QStringLiteral("UPDATE /*PRG #4050*/ KORVA_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = NULL"),
                                 QStringLiteral(" WHERE ID_SERASA_PEFIN_ITEM = :item")});
    VinculaChave(desliga.get(), "item", item);
    desliga->ExecSQL();
    // Reached only when generation, delete and update have all gone through; an exception in any
    // of them skips this line.
    unidade.Commit();
    // Read once more after the commit, so the form shows the item as stored, with its link to the
    // temporary title gone.
    Reabre(Q_BoletoSerasa.get(), "chave", Campo("CHAVE")->AsFloat());
}
