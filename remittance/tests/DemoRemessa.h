#pragma once
// The demo batches of the payment files against the real database: the demo
// files loaded over emptied tables, and the host run in batch mode on one
// batch. Needs KORVA_HOST_PROGRAM (the test program's compile definition).

#include "platform/db/Fields.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace remessatest {

inline QString Demo(const char *arquivo)
{
    QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/") + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// The payment tables emptied, then the demo files in order.
inline void CarregaDemos(std::initializer_list<const char *> arquivos)
{
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.item_pagamento_eletronico; DELETE FROM korva_fin.pagamento_eletronico;"
        "DELETE FROM korva_fin.parametro_pagamento_eletronico; DELETE FROM korva_fin.titulo_pagar;"
        "DELETE FROM korva_mat.fornecedor; DELETE FROM korva_fin.banco; DELETE FROM korva.config_korva;"));
    for (const char *a : arquivos) korvatest::AdminExec(Demo(a));
}

// The first column of the first row, read through the module's "Data_Base".
inline QString ValorConsulta(const QString &sql)
{
    TQuery q(QString(), QStringLiteral("Data_Base"));
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

// korva-host --batch <exportacao> --pagamento N --dir <pasta>: its exit code
// and what it printed.
inline std::pair<int, QString> EnviaLote(const char *exportacao, int pagamento, const QString &pasta)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KORVA_HOST_PROGRAM), {QStringLiteral("--batch"), QLatin1String(exportacao),
                                                 QStringLiteral("--pagamento"), QString::number(pagamento),
                                                 QStringLiteral("--dir"), pasta});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace remessatest
