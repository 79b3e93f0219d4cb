/*
 * Compares an account's last used nosso-número with the end of its range and warns the user when
 * few or none are left. VerificaFaixaNossoNumero reads counter, limit and margin in one query,
 * picks the wording and hands the finished text to MostraMensagemNossoNumero, which blocks until
 * the form is closed. Only after that does the caller get the answer, true meaning that no number
 * is left to use.
 */
#include "receivables/U_MensagemNossoNumero.h"

#include "platform/db/Query.h"
#include "platform/ui/Forms.h"

namespace {

// A key as the server converts it: "501", never "501.0".
QString TextoChave(const QVariant &v)
{
    // A whole number loses its decimal part: 501.0 becomes "501". A fraction such as 501.5, or
    // text that is no number, keeps its own text.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && d == double(qint64(d)))
        return QString::number(qint64(d));
    return v.toString();
}

} // namespace

TF_MensagemNossoNumero::TF_MensagemNossoNumero(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_MensagemNossoNumero"));
    SetCaption(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 470, 300);
    B_Sair->SetCaption(QStringLiteral("&Ok"));
    B_Sair->SetHint(QString());

    lblMensagem = new TLabel(this, this);
    lblMensagem->SetName(QStringLiteral("lblMensagem"));
    lblMensagem->SetAutoSize(false);
    lblMensagem->SetAlignment(taCenter);
    lblMensagem->SetWordWrap(true);
    lblMensagem->SetFontBold(true);
    lblMensagem->SetBounds(12, 52, 446, 150);

    lblObservacao = new TLabel(this, this);
    lblObservacao->SetName(QStringLiteral("lblObservacao"));
    lblObservacao->SetAutoSize(false);
    lblObservacao->SetFontColor(clNavy);
    lblObservacao->SetBounds(12, 210, 446, 60);
    lblObservacao->SetCaption(
        QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
                       "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
                       "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
}

void IifVariant(const QVariant &A, const QVariant &B, const QVariant &SeIgual, QVariant &Resultado,
                const QVariant &SeDiferente)
{
    Resultado = A == B ? SeIgual : SeDiferente;
}

void MostraMensagemNossoNumero(const QString &Texto, const QVariant &SeqNumeroConta)
{
    auto *form = new TF_MensagemNossoNumero(Application);
    // Frees the form on every way out, also when ShowModal or one of the settings before it
    // raises.
    struct Liberacao {
        TForm *form;
        ~Liberacao() { TComponent::Free(form); }
    } liberacao{form};
    form->lblMensagem->SetCaption(Texto);
    // The message's lines end in a carriage return alone, which the
    // original desktop's labels break on and Qt's do not.
    form->lblMensagem->setText(QString(Texto).replace(u'\r', u'\n'));
    form->SeqNumeroConta = SeqNumeroConta;
    form->ShowModal();
}

bool VerificaFaixaNossoNumero(const QVariant &CodigoBanco, const QVariant &SeqNumeroConta)
{
    TQuery q(QStringLiteral("Q_FaixaNossoNumero"), QStringLiteral("Data_Base"));
    // TIPO_NUMERACAO_BOLETO decides whose counter applies: B, also used for null, takes the bank's
    // and C the account's own. The CASE has no ELSE, so another type gives a null number, which
    // counts as 0 below. The joins through AGENCIA return a row only when the account belongs to
    // the given bank.
    q.SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 4405*/ COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO,"),
        QStringLiteral("       CASE COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B')"),
        QStringLiteral("         WHEN 'B' THEN COALESCE(B.NUMERO_BOLETO, 0)"),
        QStringLiteral("         WHEN 'C' THEN COALESCE(CC.NUMERO_BOLETO, 0)"),
        QStringLiteral("       END NUMERO_BOLETO,"),
        QStringLiteral("       B.NOME NOME_BANCO,"),
        QStringLiteral("       COALESCE(CC.NUMERO_CONTA, '') || '-' || COALESCE(CC.DIGITO, '') || '(' || COALESCE(CC.NOME, '') || ')' NOME_CONTA,"),
        QStringLiteral("       CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, CC.FLAG_MENSAGEM, CC.QUANTIDADE_RESTA_MSG"),
        QStringLiteral("  FROM KORVA_FIN.BANCO B"),
        QStringLiteral("  JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO"),
        QStringLiteral("  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
        QStringLiteral(" WHERE B.CODIGO_BANCO = :CODIGO_BANCO"),
        QStringLiteral("   AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA"),
    });
    q.ParamByName(u"CODIGO_BANCO").SetAsUntypedText(TextoChave(CodigoBanco));
    q.ParamByName(u"SEQ_NUMERO_CONTA").SetAsUntypedText(TextoChave(SeqNumeroConta));
    q.Open();
    // No such account in that bank, or a range without an end, means there is nothing to run out
    // of: no warning, and the answer is false.
    if (q.IsEmpty() || q.FieldByName(u"NOSSO_NUMERO_FIM")->IsNull())
        return false;

    // Counters and range ends are whole numbers; they are counted exactly.
    const qint64 ultimo = q.FieldByName(u"NUMERO_BOLETO")->IsNull() ? 0 : q.FieldByName(u"NUMERO_BOLETO")->AsLargeInt();
    const qint64 fim = q.FieldByName(u"NOSSO_NUMERO_FIM")->AsLargeInt();
    const qint64 margem = q.FieldByName(u"QUANTIDADE_RESTA_MSG")->IsNull()
                              ? 0 : q.FieldByName(u"QUANTIDADE_RESTA_MSG")->AsLargeInt();
    const bool avisa = !q.FieldByName(u"FLAG_MENSAGEM")->IsNull() && q.FieldByName(u"FLAG_MENSAGEM")->AsInteger() == 1;
    const QString tipo = q.FieldByName(u"TIPO_NUMERACAO_BOLETO")->AsString();
    const QString conta = QStringLiteral("da conta corrente ") + q.FieldByName(u"NOME_CONTA")->AsString();
    const qint64 proximo = ultimo + 1;

    QVariant primeira;
    bool acabou = false;
    // With fim 1000 and margem 50, a last number of 949 is silent (949 + 50 is below 1000), and
    // 950 to 998 give the early warning if the account asks for it. At 999 the next number is
    // 1000, the last of the range: the user is warned but acabou stays false, because that number
    // can still be used. At 1000 the next would be 1001, so acabou becomes true.
    if (proximo >= fim) {
        acabou = proximo > fim;
        // With type B the counter belongs to the bank, so the sentence names no account; with
        // other types conta is put before the verb. The opening words are added afterwards, which
        // is why both variants start in mid-sentence.
        IifVariant(tipo, QStringLiteral("B"), QStringLiteral("acabou!"), primeira, conta + QStringLiteral(" acabou!"));
        primeira = QStringLiteral("A faixa de nosso-número ") + primeira.toString();
    } else if (ultimo + margem >= fim && avisa) {
        IifVariant(tipo, QStringLiteral("B"), QStringLiteral("está acabando!!"), primeira,
                   conta + QStringLiteral(" está acabando!!"));
        primeira = QStringLiteral("A faixa de nosso-número atual ") + primeira.toString();
    } else {
        return false;
    }
    const QStringList linhas{
        primeira.toString(),
        QStringLiteral("Nosso-Número: "),
        QStringLiteral(" Atual  -> ") + QString::number(proximo),
        QStringLiteral(" Limite -> ") + q.FieldByName(u"NOSSO_NUMERO_FIM")->AsString(),
        QString(),
        QStringLiteral("Entre em contato com o Banco ") + q.FieldByName(u"NOME_BANCO")->AsString() +
            QStringLiteral(", para obter uma nova faixa."),
    };
    // The lines are joined with a carriage return because MostraMensagemNossoNumero turns that
    // character into the line feed the label needs.
    MostraMensagemNossoNumero(linhas.join(QChar(u'\r')), SeqNumeroConta);
    return acabou;
}
