// Unibanco's payment file against the real database: the demo batch of the
// account at bank 409, sent by the host in batch mode.

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "remittance/tests/DemoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemUnibanco.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// Loads the demo and runs the host in batch mode on batch 9.
std::pair<int, QString> EnviaDemo(const QString &pasta, const QString &ajuste = {})
{
    CarregaDemoRemessa({"200_pagamento_eletronico.sql", "260_pagamento_unibanco.sql"});
    if (!ajuste.isEmpty()) korvatest::AdminExec(ajuste);
    return EnviaPeloHost("ex_gera_pagamento_eletronico_unibanco", 9, pasta);
}

TEST(RemessaUnibanco, TheHostSendsTheDemoBatchInBatchMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto [codigo, saida] = EnviaDemo(dir.path());
    EXPECT_EQ(codigo, 0) << saida.toStdString();

    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&host);

    const QString nome = QStringLiteral("PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00");
    const QString caminho = dir.filePath(nome + QStringLiteral(".REM"));
    QByteArray bytes = LeArquivo(caminho);
    const QByteArray esperado = LeArquivo(Golden("unibanco_demo.rem"));
    ASSERT_EQ(bytes.size(), 6 * 322) << caminho.toStdString();
    // The day it was written, in the header (85-90) and in each type "2"
    // record (83-88), is the golden file's "######".
    const QByteArray hoje = QDate::currentDate().toString(QStringLiteral("ddMMyy")).toLatin1();
    for (int linha = 0; linha < 6; ++linha) {
        const int base = linha * 322;
        const int inicio = linha == 0 ? 84 : (bytes.at(base) == '2' ? 82 : -1);
        if (inicio < 0) continue;
        EXPECT_EQ(bytes.mid(base + inicio, 6), hoje) << "line " << linha + 1;
        bytes.replace(base + inicio, 6, QByteArray(6, '#'));
    }
    EXPECT_EQ(bytes, esperado) << "golden file differs from " << caminho.toStdString();
    if (bytes != esperado) dir.setAutoRemove(false);
    const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList diferencas = RecontaTrailerUnibanco(linhas);
    EXPECT_TRUE(diferencas.isEmpty()) << diferencas.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(ValorSql(QStringLiteral("SELECT situacao || ' ' || nome_arquivo FROM korva_fin.pagamento_eletronico "
                                           "WHERE sequencial_pagamento = 9")),
              QStringLiteral("E ") + nome);
    // Only the paying account's counter moves.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT string_agg(sequencial_paga_eletronico::text, ',' ORDER BY sequencial_conta_corrente) "
                                           "FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("0,0,1"));
}

// An item of a modality the layout has no record for stops the run before a
// file is begun: nothing on disk, the batch as it was.
TEST(RemessaUnibanco, AnItemWithoutARecordStopsTheRunBeforeAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto [codigo, saida] = EnviaDemo(
        dir.path(), QStringLiteral("INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento, "
                                   "sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento) "
                                   "VALUES (905, 9, 'D', 9801, 10.00, '08')"));
    EXPECT_EQ(codigo, 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("A modalidade de pagamento 08 não existe"))) << saida.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&host);
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT situacao || ' ' || coalesce(nome_arquivo, '-') FROM "
                                           "korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 9")),
              QStringLiteral("P -"));
}

} // namespace
