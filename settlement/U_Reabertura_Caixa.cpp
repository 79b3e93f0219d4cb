/*
 * Asks for the user's password and a settlement transaction, then has the server reopen the closed
 * cashier behind that transaction. One click handler does it all in a fixed order: password,
 * transaction number, status of the cashier, reopening. Each step returns with a message when it
 * fails, so the procedure call is reached only after the checks before it have passed. The form
 * keeps no state between clicks beyond what its two edits hold.
 */
#include "settlement/U_Reabertura_Caixa.h"

#include "forms-base/NumEdit.h"
#include "frame/ConfiguracaoInstalacao.h"
#include "platform/db/Db.h"
#include "platform/db/PasswordCheck.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Reabertura_Caixa> F_Reabertura_Caixa;

TF_Reabertura_Caixa::TF_Reabertura_Caixa(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Reabertura_Caixa"));
    SetCaption(QStringLiteral("Reabertura de Caixa"));
    SetBounds(0, 0, 300, 150);

    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Senha do usuário"));
    Label1->SetBounds(16, 48, 130, 16);
    Senha = new TEdit(this, this);
    Senha->SetName(QStringLiteral("Senha"));
    Senha->SetPasswordChar(QLatin1Char('*'));
    Senha->SetBounds(150, 44, 120, 21);

    Label2 = new TLabel(this, this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("Referente à Transação"));
    Label2->SetBounds(16, 80, 130, 16);
    edTransacao = new TNumEdit(this, this);
    edTransacao->SetName(QStringLiteral("edTransacao"));
    edTransacao->SetDecimals(0);
    edTransacao->SetBounds(150, 76, 120, 21);

    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
}

void TF_Reabertura_Caixa::B_OKClick(TObject *Sender)
{
    TFilter::B_OKClick(Sender);

    // Taken out of the edit at once: the typed password stays nowhere.
    QString senha = Senha->Text();
    Senha->SetText(QString());
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Tested before the transaction is looked up, so a refused password says nothing about whether
    // the transaction exists. Without a registered Data_Base the test gives false and ends in the
    // same message.
    const bool aceita = db && korvadb::PasswordAccepted(*db->Conn(), senha, LeConfiguracaoInstalacao().BancoConferenciaSenha);
    // Overwritten before the result is examined, so the refusal and the success path both pass
    // through it.
    senha.fill(QLatin1Char('\0'));
    if (!aceita) {
        MessageDlg(QStringLiteral("Senha inválida !"), mtError, mbOK);
        return;
    }

    const QString transacao = edTransacao->Text().trimmed();
    TQuery situacao(QStringLiteral("Q_Situacao"), QStringLiteral("Data_Base"));
    // The status belongs to the cash account of the settlement. A null company passes each
    // permission test, and the outer join keeps a settlement whose account has no row.
    situacao.SQL().SetText(QStringLiteral(
        "SELECT /*PRG U_Reabertura_Caixa */\n"
        "       KORVA_FIN.PKG_CAIXA_FINANCEIRA.SITUACAO(TL.SEQUENCIAL_CONTA_CORRENTE) SITUACAO\n"
        "  FROM KORVA_FIN.TRANSACAO_LIQUIDACAO TL\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = TL.SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE TL.ID_TRANSACAO_LIQUIDACAO = :ID_TRANSACAO_LIQUIDACAO\n"
        "   AND (TL.CODIGO_EMPRESA_LOCAL IS NULL OR KORVA.PERMISSAO_EMPRESA(TL.CODIGO_EMPRESA_LOCAL) = 1)\n"
        "   AND (CC.CODIGO_EMPRESA IS NULL OR KORVA.PERMISSAO_EMPRESA(CC.CODIGO_EMPRESA) = 1)"));
    std::int64_t chave = 0;
    if (transacao.isEmpty() || !TryStrToInt(transacao, chave)) {
        MessageDlg(QStringLiteral("Transação não encontrada!"), mtError, mbOK);
        return;
    }
    situacao.ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsLargeInt(chave);
    situacao.Open();
    if (situacao.IsEmpty()) {
        MessageDlg(QStringLiteral("Transação não encontrada!"), mtError, mbOK);
        return;
    }
    // Only F goes on; an empty status is treated as a cashier still open.
    if (situacao.FieldByName("SITUACAO")->AsString() != QLatin1String("F")) {
        MessageDlg(QStringLiteral("Caixa referente a esta transação ainda não foi fechado!"), mtError, mbOK);
        return;
    }
    situacao.Close();

    // The reopening is one unit of work of its own, or a part of the work
    // already open on the connection: never a commit of somebody else's.
    TUnitOfWork unidade(db);
    TQuery reabre(QStringLiteral("Q_Reabertura"), QStringLiteral("Data_Base"));
    reabre.SQL().SetText(QStringLiteral(
        "CALL /*PRG U_Reabertura_Caixa */ KORVA_FIN.PKG_CAIXA_FINANCEIRA.REABERTURA_CAIXA(:ID_TRANSACAO_LIQUIDACAO)"));
    reabre.ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsLargeInt(chave);
    reabre.ExecSQL();
    // Reached only when the call did not throw, so the success message cannot follow a failed
    // reopening.
    unidade.Commit();

    MessageDlg(QStringLiteral("Caixa reaberto com sucesso!"), mtInformation, mbOK);
}
