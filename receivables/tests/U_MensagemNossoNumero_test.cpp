// The nosso-número range check against the real database: which counter it
// reads, when it warns, the exact text of the warning and its answer.

#include "frame/tests/FrameTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_MensagemNossoNumero.h"

#include <QDir>

using korvatest::FormDriver;

// GoogleTest finds this overload by argument-dependent lookup, so it has to be declared in the
// global namespace beside QString and not inside the unnamed one. With it a failed comparison
// prints the message text.
void PrintTo(const QString &s, std::ostream *os);

namespace {

const QString kCaption = QStringLiteral("Limite da Faixa de Nosso Número atingido ...");

// Seeds one bank, one agency and one account anew for each test. The inserts leave kind, counters,
// range end, margin and flag unset, so a test calls Faixa before it asks for a check.
class MensagemNossoNumero : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // The deletes run from account to bank and the inserts from bank to account, so a child
        // row never stands without its parent. Deleting first also clears rows left by an earlier
        // test, since this class has no TearDown of its own.
        korvatest::AdminExec(QStringLiteral(R"SQL(
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente = 95201;
DELETE FROM korva_fin.agencia WHERE codigo_banco = 952;
DELETE FROM korva_fin.banco WHERE codigo_banco = 952;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (952, 'Banco Faixa');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia) VALUES (952, '0952', 95201);
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco,
  numero_conta, digito, nome) VALUES (95201, 95201, 952, '12345', '6', 'Cobrança Simples');
)SQL"));
    }

    // Sets the bank's kind and counter and the account's counter, range end,
    // margin and flag ("NULL" where a value is absent).
    void Faixa(const char *tipo, const char *numeroBanco, const char *numeroConta, const char *fim,
               const char *margem, const char *flag)
    {
        // The arguments go into the statement as raw SQL, so a text value must bring its own
        // quotes: "'B'" sets the kind to B, while "NULL" sets a real null. Both updates write all
        // their columns on every call, so nothing carries over from the previous case.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET tipo_numeracao_boleto = %1, numero_boleto = %2 "
                                            "WHERE codigo_banco = 952")
                                 .arg(QString::fromLatin1(tipo), QString::fromLatin1(numeroBanco)));
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.conta_corrente SET numero_boleto = %1, nosso_numero_fim = %2, "
                                            "quantidade_resta_msg = %3, flag_mensagem = %4 "
                                            "WHERE sequencial_conta_corrente = 95201")
                                 .arg(QString::fromLatin1(numeroConta), QString::fromLatin1(fim),
                                      QString::fromLatin1(margem), QString::fromLatin1(flag)));
    }
};

// Builds the whole expected text. Lines are separated by a bare carriage return, and the padding
// in the Atual and Limite lines counts too, because the caption is compared character by
// character. The doubled word in "Banco Banco Faixa" is the fixed word followed by the seeded bank
// name.
QString Mensagem(const QString &primeira, const char *atual, const char *limite)
{
    return primeira + u'\r' + QStringLiteral("Nosso-Número: ") + u'\r' + QStringLiteral(" Atual  -> ") +
           QString::fromLatin1(atual) + u'\r' + QStringLiteral(" Limite -> ") + QString::fromLatin1(limite) + u'\r' +
           u'\r' +
           QStringLiteral("Entre em contato com o Banco Banco Faixa, para obter uma nova faixa.");
}

// Each case writes its numbers, arms the driver only if a message is due, runs the check and
// compares text and answer separately. They can differ: with counter 999 and end 1000 the next
// number is 1000, so the range is reported as ended, yet the answer is false because 1000 itself
// can still be used. Counter 1000 gives 1001 and the answer true.
TEST_F(MensagemNossoNumero, WarnsWhenTheRangeEndsAndAnswersWhetherItHasEnded)
{
    const QString acabou = QStringLiteral("A faixa de nosso-número acabou!");
    const QString acabando = QStringLiteral("A faixa de nosso-número atual está acabando!!");
    // The per-account wording names the account as number, dash, digit and name in brackets, all
    // taken from the row seeded in SetUp.
    const QString contaAcabou =
        QStringLiteral("A faixa de nosso-número da conta corrente 12345-6(Cobrança Simples) acabou!");
    const QString contaAcabando =
        QStringLiteral("A faixa de nosso-número atual da conta corrente 12345-6(Cobrança Simples) está acabando!!");
    // With end 1000 and margin 50, counter 950 leaves 50 numbers and warns, while 949 leaves 51
    // and stays silent. The flag silences only this early warning: the ended message also appears
    // with flag 0. The counter not in use gets a value that would change the outcome if it were
    // read, as in the case with no kind and no bank counter, where the account stands at 999. A
    // missing account counter counts as zero, so the next number is 1.
    const struct {
        const char *caso;
        const char *tipo, *numeroBanco, *numeroConta, *fim, *margem, *flag;
        QString mensagem;   // empty: nothing shown
        bool acabou;
    } casos[] = {
        {"next is the last number", "'B'", "999", "5", "1000", "NULL", "0", Mensagem(acabou, "1000", "1000"), false},
        {"next is beyond the end", "'B'", "1000", "5", "1000", "NULL", "0", Mensagem(acabou, "1001", "1000"), true},
        {"within the margin, warned", "'B'", "950", "5", "1000", "50", "1", Mensagem(acabando, "951", "1000"), false},
        {"within the margin, not warned", "'B'", "950", "5", "1000", "50", "0", QString(), false},
        {"before the margin", "'B'", "949", "5", "1000", "50", "1", QString(), false},
        {"no kind counts per bank", "NULL", "1000", "5", "1000", "NULL", "1", Mensagem(acabou, "1001", "1000"), true},
        {"no kind, no bank counter", "NULL", "NULL", "999", "1000", "0", "1", QString(), false},
        {"per account, ended", "'C'", "5", "1000", "1000", "NULL", "0", Mensagem(contaAcabou, "1001", "1000"), true},
        {"per account, ending", "'C'", "5", "990", "1000", "10", "1", Mensagem(contaAcabando, "991", "1000"), false},
        {"per account, no counter", "'C'", "5000", "NULL", "1", "NULL", "0", Mensagem(contaAcabou, "1", "1"), false},
        {"account without range end", "'B'", "5000", "5000", "NULL", "10", "1", QString(), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Faixa(c.tipo, c.numeroBanco, c.numeroConta, c.fim, c.margem, c.flag);
        FormDriver driver;
        QString visto;
        QVariant conta;
        // The handler must be registered before the check runs, because the modal form blocks the
        // call until the handler clicks its button. In a silent case nothing is registered, and a
        // form that showed up anyway would have to appear among the unexpected dialogs.
        if (!c.mensagem.isEmpty())
            driver.ExpectModal(kCaption, [&](TForm *f) {
                auto *m = dynamic_cast<TF_MensagemNossoNumero *>(f);
                // A failed ASSERT leaves only this lambda, not the test. The text then stays empty
                // and the comparison after the call fails as well.
                ASSERT_NE(m, nullptr);
                visto = m->lblMensagem->Caption();
                conta = m->SeqNumeroConta;
                FormDriver::Click(m->B_Sair);
            });
        EXPECT_EQ(VerificaFaixaNossoNumero(952.0, 95201.0), c.acabou);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(visto, c.mensagem);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(conta.toDouble(), 95201.0);
        }
        EXPECT_TRUE(driver.UnexpectedDialogs().isEmpty()) << driver.UnexpectedDialogs().join(u'|').toStdString();
    }
    // An account that is not of the bank is never warned about.
    Faixa("'B'", "1000", "5", "1000", "NULL", "1");
    FormDriver driver;
    // The counter has reached the end, which for bank 952 gives the answer true, as in the second
    // case of the table. Only the other bank number makes it false here.
    EXPECT_FALSE(VerificaFaixaNossoNumero(953.0, 95201.0));
}

TEST_F(MensagemNossoNumero, ADatabaseErrorReachesTheCaller)
{
    Faixa("'B'", "1000", "5", "1000", "NULL", "1");
    FormDriver driver;
    // Text where the bank number belongs makes the statement itself fail, with the tables intact.
    EXPECT_THROW(VerificaFaixaNossoNumero(QStringLiteral("banco"), 95201.0), EDatabaseError);
    // Hiding the column makes the query fail on the server. The check in between uses EXPECT and
    // not ASSERT, so the test always goes on to the rename back, which later tests need because
    // Faixa writes this column.
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.conta_corrente RENAME COLUMN nosso_numero_fim TO fim_x"));
    EXPECT_THROW(VerificaFaixaNossoNumero(952.0, 95201.0), EDatabaseError);
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.conta_corrente RENAME COLUMN fim_x TO nosso_numero_fim"));
    EXPECT_TRUE(driver.UnexpectedDialogs().isEmpty());
}

TEST_F(MensagemNossoNumero, TheFormShowsTheMessageAndTheNoteAndIsFreedAfterwards)
{
    const QString texto = Mensagem(QStringLiteral("A faixa de nosso-número acabou!"), "1001", "1000");
    FormDriver driver;
    bool visto = false;
    driver.ExpectModal(kCaption, [&](TForm *f) {
        auto *m = dynamic_cast<TF_MensagemNossoNumero *>(f);
        ASSERT_NE(m, nullptr);
        visto = true;
        EXPECT_EQ(m->Owner(), Application);
        EXPECT_EQ(m->B_Sair->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(m->lblMensagem->Caption(), texto);
        EXPECT_EQ(m->lblMensagem->Alignment(), taCenter);
        EXPECT_EQ(m->lblObservacao->Caption(),
                  QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
                                 "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
                                 "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(m, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                    .filePath(QStringLiteral("TF_MensagemNossoNumero.png")));
        FormDriver::Click(m->B_Sair);
    });
    // The form count is taken before and after the call. Equal counts show that the form, though
    // owned by Application, does not outlive its closing.
    const int antes = Screen->FormCount();
    MostraMensagemNossoNumero(texto, 95201.0);
    EXPECT_TRUE(visto);
    EXPECT_EQ(Screen->FormCount(), antes);

    QVariant r;
    // The result comes back through the fourth argument: the third if the first two are equal,
    // otherwise the fifth.
    IifVariant(1, 1, QStringLiteral("igual"), r, QStringLiteral("diferente"));
    EXPECT_EQ(r, QVariant(QStringLiteral("igual")));
    IifVariant(QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("igual"), r, QStringLiteral("diferente"));
    EXPECT_EQ(r, QVariant(QStringLiteral("diferente")));
}

} // namespace
