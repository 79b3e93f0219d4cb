// Bradesco's CNAB 240 payment file against the real database: the demo's
// second Bradesco account (CNAB 240 beside the PAG-FOR one) sent by the host
// in batch mode, and the PAG-FOR batch of the first still sent.

#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "remittance/tests/DemoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemCnab240.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using remessatest::ValorSql;

class RemessaBradescoCnab240Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        remessatest::CarregaDemoRemessa({"200_pagamento_eletronico.sql", "220_pagamento_bradesco_cnab240.sql"});
        host = std::make_unique<HostSession>(korvatest::ConnInfo());
        banco = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        banco->SetHandle(host.get());
    }
    void TearDown() override
    {
        banco.reset();
        host.reset();
    }

    static QString Situacao(int pagamento)
    {
        return ValorSql(QStringLiteral("SELECT situacao || ' ' || coalesce(nome_arquivo, '') FROM "
                                                    "korva_fin.pagamento_eletronico WHERE sequencial_pagamento = %1")
                                         .arg(pagamento));
    }

    QTemporaryDir dir;
    std::unique_ptr<HostSession> host;
    std::unique_ptr<TDatabase> banco;
};

TEST_F(RemessaBradescoCnab240Test, TheHostSendsTheDemoBatchInBatchMode)
{
    const auto [codigo, saida] = remessatest::EnviaPeloHost("ex_gera_pagamento_eletronico_bradescocnab240", 4, dir.path());
    EXPECT_EQ(codigo, 0) << saida.toStdString();

    const QString nome = QStringLiteral("PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00");
    const QString caminho = dir.filePath(nome + QStringLiteral(".REM"));
    QByteArray bytes = remessatest::LeArquivo(caminho);
    QByteArray esperado = remessatest::LeArquivo(remessatest::Golden("bradesco_demo.rem"));
    ASSERT_EQ(bytes.size(), 14 * 242) << caminho.toStdString();
    // All but the moment it was written (file header, 144-157).
    bytes.replace(143, 14, QByteArray(14, '#'));
    if (esperado.size() > 157) esperado.replace(143, 14, QByteArray(14, '#'));
    EXPECT_EQ(bytes, esperado) << "golden file differs from " << caminho.toStdString();
    if (bytes != esperado) dir.setAutoRemove(false);
    const remessatest::Recontagem r = remessatest::RecontaTrailersCnab240(remessatest::LinhasArquivoRemessa(bytes));
    EXPECT_TRUE(r.Diferencas.isEmpty()) << r.Diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Lotes, 3);

    EXPECT_EQ(Situacao(4), QStringLiteral("E ") + nome);
    EXPECT_EQ(ValorSql(QStringLiteral(
                  "SELECT string_agg(sequencial_paga_eletronico::text, ',' ORDER BY sequencial_conta_corrente) "
                  "FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("0,0,1"));

    // The PAG-FOR account of the same bank still sends its batch (its own
    // folder: both files of a day take the same name).
    QTemporaryDir pagFor;
    const auto [codigoPagFor, saidaPagFor] = remessatest::EnviaPeloHost("ex_gera_pagamento_eletronico_bradesco", 2, pagFor.path());
    EXPECT_EQ(codigoPagFor, 0) << saidaPagFor.toStdString();
    EXPECT_TRUE(Situacao(2).startsWith(QStringLiteral("E "))) << Situacao(2).toStdString();
}

} // namespace
