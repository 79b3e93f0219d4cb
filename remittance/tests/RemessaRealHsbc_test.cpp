// Banco Real's and HSBC's payment files against the real database: the demo
// batches of the accounts that name the banks' layouts, sent by the host in
// batch mode.

#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemHsbc.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Demo(const char *arquivo)
{
    QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/") + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

QString Valor(const QString &sql, const QString &base = QStringLiteral("Data_Base"))
{
    TQuery q(QString(), base);
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

// Runs the host's batch mode; its exit code and what it printed.
std::pair<int, QString> EnviaPeloHost(const char *exportacao, int pagamento, const QString &dir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KORVA_HOST_PROGRAM),
            {QStringLiteral("--batch"), QString::fromLatin1(exportacao), QStringLiteral("--pagamento"),
             QString::number(pagamento), QStringLiteral("--dir"), dir});
    if (!p.waitForFinished(60000)) return {-1, QStringLiteral("timeout")};
    const QString saida = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit) return {-1, saida};
    return {p.exitCode(), saida};
}

TEST(RemessaRealHsbc, TheHostSendsBothDemoBatchesInBatchMode)
{
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.item_pagamento_eletronico; DELETE FROM korva_fin.pagamento_eletronico;"
        "DELETE FROM korva_fin.parametro_pagamento_eletronico; DELETE FROM korva_fin.titulo_pagar;"
        "DELETE FROM korva_mat.fornecedor; DELETE FROM korva_fin.banco; DELETE FROM korva.config_korva;"
        "DELETE FROM korva_fin.log_remessa_pagfor;"));
    korvatest::AdminExec(Demo("200_pagamento_eletronico.sql"));
    korvatest::AdminExec(Demo("250_pagamento_real_hsbc.sql"));

    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&host);
    // A rejection another workstation's session is holding: it neither stops
    // these runs nor is deleted by them.
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("INSERT INTO korva_fin.log_remessa_pagfor (sequencial_titulo_pagar, codigo_fornecedor, "
                                   "observacao) VALUES (1, 2, 'Rejeição da outra sessão')"));
        q.ExecSQL();
    }

    struct Caso {
        const char *exportacao;
        int pagamento;
        std::vector<remessatest::ValorDetalhe> valores;
        remessatest::TotalTrailer total;
        const char *banco;
    };
    const std::vector<Caso> casos = {
        {"ex_gera_pagamento_eletronico_real", 7, remessatest::ValoresCnab240(), {}, "356"},
        {"ex_gera_pagamento_eletronico_hsbc", 8, remessatest::ValoresHsbc(), remessatest::TotalHsbc, "399"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.exportacao);
        // Each bank's file in a folder of its own.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto [codigo, saida] = EnviaPeloHost(caso.exportacao, caso.pagamento, dir.path());
        EXPECT_EQ(codigo, 0) << saida.toStdString();

        // The batch is marked with its file's name; the day's number counts
        // the files already sent that day.
        const QString nome = Valor(QStringLiteral("SELECT nome_arquivo FROM korva_fin.pagamento_eletronico "
                                                  "WHERE sequencial_pagamento = %1").arg(caso.pagamento));
        EXPECT_TRUE(nome.startsWith(QStringLiteral("PG") + QDate::currentDate().toString(QStringLiteral("ddMM"))))
            << nome.toStdString();
        const QByteArray bytes = remessatest::LeArquivo(dir.filePath(nome + QStringLiteral(".REM")));
        const QStringList linhas = remessatest::LinhasArquivoRemessa(bytes);
        // Header, two lotes of header, items and trailer, file trailer.
        ASSERT_EQ(linhas.size(), 9) << saida.toStdString();
        for (const QString &l : linhas) EXPECT_TRUE(l.startsWith(QLatin1String(caso.banco))) << l.toStdString();
        const remessatest::Recontagem r = remessatest::RecontaTrailersCnab240(linhas, caso.valores, caso.total);
        EXPECT_TRUE(r.Diferencas.isEmpty()) << r.Diferencas.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.Lotes, 2);
        EXPECT_EQ(Valor(QStringLiteral("SELECT situacao FROM korva_fin.pagamento_eletronico "
                                       "WHERE sequencial_pagamento = %1").arg(caso.pagamento)),
                  QStringLiteral("E"));
    }
    // Only the paying accounts of the two batches took a file number.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(sequencial_conta_corrente || ':' || sequencial_paga_eletronico, ',' "
                                   "ORDER BY sequencial_conta_corrente) FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("10:0,20:0,43:1,44:1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT observacao FROM korva_fin.log_remessa_pagfor")),
              QStringLiteral("Rejeição da outra sessão"));
    banco.SetHandle(nullptr);
}

} // namespace
