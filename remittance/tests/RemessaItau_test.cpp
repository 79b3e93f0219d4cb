// Itaú's payment file against the real database: the demo batch of the
// account that names the bank's layout, sent by the host in batch mode.

#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemItau.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Demo(const char *arquivo)
{
    QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/") + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

QString Valor(const QString &sql)
{
    TQuery q(QString(), QStringLiteral("Data_Base"));
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

TEST(RemessaItau, TheHostSendsTheDemoBatchInBatchMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.item_pagamento_eletronico; DELETE FROM korva_fin.pagamento_eletronico;"
        "DELETE FROM korva_fin.parametro_pagamento_eletronico; DELETE FROM korva_fin.titulo_pagar;"
        "DELETE FROM korva_mat.fornecedor; DELETE FROM korva_fin.banco; DELETE FROM korva.config_korva;"));
    korvatest::AdminExec(Demo("200_pagamento_eletronico.sql"));
    korvatest::AdminExec(Demo("230_pagamento_itau.sql"));

    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&host);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KORVA_HOST_PROGRAM),
            {QStringLiteral("--batch"), QStringLiteral("ex_gera_pagamento_eletronico_itau"), QStringLiteral("--pagamento"),
             QStringLiteral("5"), QStringLiteral("--dir"), dir.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAll());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << saida.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();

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

    EXPECT_EQ(Valor(QStringLiteral("SELECT situacao || ' ' || nome_arquivo FROM korva_fin.pagamento_eletronico "
                                   "WHERE sequencial_pagamento = 5")),
              QStringLiteral("E ") + nome);
    // The generic layout's batch of the other Itaú account is left as it was.
    EXPECT_EQ(Valor(QStringLiteral("SELECT situacao FROM korva_fin.pagamento_eletronico "
                                   "WHERE sequencial_pagamento = 1")),
              QStringLiteral("P"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(sequencial_paga_eletronico::text, ',' ORDER BY sequencial_conta_corrente) "
                                   "FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("0,0,1"));
}

} // namespace
