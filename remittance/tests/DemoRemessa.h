#pragma once
// The demo's electronic-payment rows in the test database and the host's
// batch run of a remittance export over them, for the tests of every bank's
// file against the real database (test_remittance, which names the host
// program in KORVA_HOST_PROGRAM).

#include "platform/db/Fields.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace remessatest {

inline QString DemoSql(const char *arquivo)
{
    QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/") + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// Only the demo files given: the payment tables emptied first.
inline void CarregaDemoRemessa(std::initializer_list<const char *> arquivos)
{
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.item_pagamento_eletronico; DELETE FROM korva_fin.pagamento_eletronico;"
        "DELETE FROM korva_fin.parametro_pagamento_eletronico; DELETE FROM korva_fin.titulo_pagar;"
        "DELETE FROM korva_mat.fornecedor; DELETE FROM korva_fin.banco; DELETE FROM korva.config_korva;"));
    for (const char *arquivo : arquivos) korvatest::AdminExec(DemoSql(arquivo));
}

// The first column of the first row, through the module's "Data_Base".
inline QString ValorSql(const QString &sql)
{
    TQuery q(QString(), QStringLiteral("Data_Base"));
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

// Runs the host in batch mode; its exit code and what it printed.
inline std::pair<int, QString> EnviaPeloHost(const char *exportacao, int pagamento, const QString &pasta)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KORVA_HOST_PROGRAM),
            {QStringLiteral("--batch"), QLatin1String(exportacao), QStringLiteral("--pagamento"),
             QString::number(pagamento), QStringLiteral("--dir"), pasta});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace remessatest
