// The boleto homologation check against the real database.

#include "frame/tests/FrameTestSupport.h"

#include "frame/U_KORVA_Boleto.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"

using korvatest::FormDriver;

namespace {

// Takes UTF-16 literals up to their terminating zero, so the accented texts need no 8-bit
// decoding.
QString Q(const char16_t *texto) { return QString::fromUtf16(texto); }

// Builds the expected warning. The species must be given as it is displayed, already padded with
// zeros, and the two spaces after it belong to the compared text.
QString Aviso(const QString &conta, const QString &especie)
{
    return Q(u"ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + conta +
           Q(u", espécie de cobrança ") + especie +
           Q(u"  e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
}

// Fixture with one row for each state of the flag: 1, 0 and null. Account 8 supplies the missing
// row.
class BoletoHomologadoTest : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.homologacao_boleto"));
        // Account 7: species 12 homologated, 13 still in homologation (0),
        // 14 with the flag never set; account 8 has no row at all.
        korvatest::AdminExec(QStringLiteral(
            "INSERT INTO korva_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, versao_patch, "
            "homologado, chave_boleto) VALUES (12, 7, '5.2.1', 1, 'A1B2'), (13, 7, '5.2.1', 0, 'C3D4'), "
            "(14, 7, NULL, NULL, NULL)"));
        // Cleared last, so that the log holds only what the tested routine runs and not the
        // statements of the set-up.
        StatementLog::Clear();
    }
};

TEST_F(BoletoHomologadoTest, OnlyAHomologatedPairPassesAndTheOthersAreWarnedAbout)
{
    struct Caso {
        double conta, especie;
        bool mostra;
        bool esperado;
        QString aviso;   // empty: no message box
    };
    // A flag of 0, a null flag and a missing row all give false. The mostra argument decides only
    // whether the box appears, never the result. In the warning the species is padded to five
    // digits, 12 becoming "00012", while 123456 is longer and stays whole.
    const Caso casos[] = {
        {7, 12, true, true, {}},
        {7, 12, false, true, {}},
        {8, 12, true, false, Aviso("0001-2 / 12345-6", "00012")},
        {8, 12, false, false, {}},
        {7, 13, true, false, Aviso("0001-2 / 12345-6", "00013")},
        {7, 13, false, false, {}},
        {7, 14, true, false, Aviso("0001-2 / 12345-6", "00014")},
        {7, 123456, true, false, Aviso("0001-2 / 12345-6", "123456")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("conta %1 especie %2 mostra %3").arg(c.conta).arg(c.especie).arg(c.mostra).toStdString());
        FormDriver driver;
        if (!c.aviso.isEmpty())
            driver.ExpectMessage(c.aviso);
        EXPECT_EQ(BoletoHomologado(QStringLiteral("0001-2 / 12345-6"), c.mostra, c.conta, c.especie), c.esperado);
        // Checked in the silent cases too, so an unexpected box fails them. It also stops the test
        // before front() is called on an empty list.
        ASSERT_EQ(driver.MessagesSeen().size(), c.aviso.isEmpty() ? 0u : 1u);
        if (!c.aviso.isEmpty()) {
            const TMessageRequest &caixa = driver.MessagesSeen().front().request;
            EXPECT_EQ(caixa.kind, TMessageRequest::MessageBox);
            EXPECT_EQ(caixa.caption, Q(u".:: Advertência ::."));
            EXPECT_EQ(caixa.type, mtWarning);
            EXPECT_EQ(caixa.buttons, std::vector<int>{IDOK});
        }
    }
}

TEST_F(BoletoHomologadoTest, ReadsThePairWithOneStatementOfSixLines)
{
    FormDriver driver;
    EXPECT_TRUE(BoletoHomologado(QStringLiteral("1"), true, 7, 12));
    // A single entry means that the pair is read once, with no second lookup. The nvl in the text
    // gives a null flag the value 0, which is why species 13 and 14 behave alike. Account and
    // species appear as parameters, so the text does not change with the pair.
    ASSERT_EQ(StatementLog::Entries().size(), 1);
    EXPECT_EQ(StatementLog::Entries().constFirst().Sql,
              QStringLiteral("select hb.versao_patch,\n"
                             "       nvl(hb.homologado,0)homologado,\n"
                             "       hb.chave_boleto\n"
                             "  from korva_fin.homologacao_boleto hb\n"
                             " where hb.id_especie_cobranca = :id_especie_cobranca\n"
                             "   and hb.sequencial_conta_corrente = :sequencial_conta_corrente\n"));
}

TEST_F(BoletoHomologadoTest, OnlyAPairStillInHomologationIsInHomologation)
{
    struct Caso {
        double conta, especie;
        bool esperado;
    };
    // 12 homologated, 13 with 0, 14 never set, account 8 without a row.
    const Caso casos[] = {{7, 12, false}, {7, 13, true}, {7, 14, true}, {8, 12, false}, {8, 13, false}};
    for (const Caso &c : casos) {
        FormDriver driver;   // never shows anything
        EXPECT_EQ(BoletoEmHomologacao(c.conta, c.especie), c.esperado) << c.conta << ' ' << c.especie;
    }
}

TEST_F(BoletoHomologadoTest, AServerErrorPropagates)
{
    // With the table renamed, both queries fail on the server. The error must reach the caller,
    // since a plain false would read as "not homologated".
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.homologacao_boleto RENAME TO homologacao_boleto_fora"));
    FormDriver driver;
    EXPECT_THROW(BoletoHomologado(QStringLiteral("1"), true, 7, 12), EDatabaseError);
    EXPECT_THROW(BoletoEmHomologacao(7, 13), EDatabaseError);
    // The name has to be restored before the next test, whose SetUp deletes from and fills the
    // table under its usual name.
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.homologacao_boleto_fora RENAME TO homologacao_boleto"));
}

} // namespace
