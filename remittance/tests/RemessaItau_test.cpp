// Itaú's payment file against the real database: the demo batch of the
// account that names the bank's layout, sent by the host in batch mode.

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "remittance/tests/DemoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemItau.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using remessatest::ValorSql;

TEST(RemessaItau, TheHostSendsTheDemoBatchInBatchMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    remessatest::CarregaDemoRemessa({"200_pagamento_eletronico.sql", "230_pagamento_itau.sql"});

    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&host);

    const auto [codigo, saida] = remessatest::EnviaPeloHost("ex_gera_pagamento_eletronico_itau", 5, dir.path());
    EXPECT_EQ(codigo, 0) << saida.toStdString();

    const QString nome = QStringLiteral("PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00");
    const QString caminho = dir.filePath(nome + QStringLiteral(".REM"));
    QByteArray bytes = remessatest::LeArquivo(caminho);
    QByteArray esperado = remessatest::LeArquivo(remessatest::Golden("itau_demo.rem"));
    ASSERT_EQ(bytes.size(), 13 * 242) << caminho.toStdString();
    // All but the moment it was written (file header, 144-157).
    bytes.replace(143, 14, QByteArray(14, '#'));
    if (esperado.size() > 157) esperado.replace(143, 14, QByteArray(14, '#'));
    EXPECT_EQ(bytes, esperado) << "golden file differs from " << caminho.toStdString();
    if (bytes != esperado) dir.setAutoRemove(false);
    const remessatest::Recontagem r = remessatest::RecontaTrailersCnab240(
        remessatest::LinhasArquivoRemessa(bytes), remessatest::ValoresItau(), remessatest::TotalItau);
    EXPECT_TRUE(r.Diferencas.isEmpty()) << r.Diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Lotes, 2);

    EXPECT_EQ(ValorSql(QStringLiteral("SELECT situacao || ' ' || nome_arquivo FROM korva_fin.pagamento_eletronico "
                                   "WHERE sequencial_pagamento = 5")),
              QStringLiteral("E ") + nome);
    // The generic layout's batch of the other Itaú account is left as it was.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT situacao FROM korva_fin.pagamento_eletronico "
                                   "WHERE sequencial_pagamento = 1")),
              QStringLiteral("P"));
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT string_agg(sequencial_paga_eletronico::text, ',' ORDER BY sequencial_conta_corrente) "
                                   "FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("0,0,1"));
}

} // namespace
