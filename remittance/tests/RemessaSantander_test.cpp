// Santander's payment file against the real database: the demo batch of the
// account at bank 33, sent by the host in batch mode.

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "remittance/ValidaArquivoRemessa.h"
#include "remittance/tests/DemoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemSantander.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using remessatest::ValorSql;

// Takes 1-based positions with both ends included, as bank layouts number them: Pos(linha, 9, 16)
// is mid(8, 8), eight characters.
QString Pos(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

TEST(RemessaSantander, TheHostSendsTheDemoBatchInBatchMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    remessatest::CarregaDemoRemessa({"200_pagamento_eletronico.sql", "240_pagamento_santander.sql"});

    // banco keeps a pointer to host. Being declared after it, banco is destroyed first, so keep
    // this order.
    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&host);

    const auto [codigo, saida] = remessatest::EnviaPeloHost("ex_gera_pagamento_eletronico_santander", 6, dir.path());
    EXPECT_EQ(codigo, 0) << saida.toStdString();

    // The name is built from the current day: a run on 18 December looks for PG181200. The same
    // stem, without extension, is compared with nome_arquivo further down.
    const QString nome = QStringLiteral("PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00");
    const QString caminho = dir.filePath(nome + QStringLiteral(".TXT"));
    EXPECT_TRUE(saida.contains(QStringLiteral("Arquivo ") + caminho + QStringLiteral(" gerado!"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("marcado como enviado: ") + caminho)) << saida.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(nome + QStringLiteral(".REM"))));

    const QByteArray bytes = remessatest::LeArquivo(caminho);
    // Each line is 240 characters plus CR LF. The 13 lines are the file header, three lotes of 4,
    // 4 and 3 records, and the file trailer. The check is an ASSERT because linhas is indexed up
    // to 12 below.
    ASSERT_EQ(bytes.size(), 13 * 242) << caminho.toStdString();
    const QStringList linhas = remessatest::LinhasArquivoRemessa(bytes);
    const remessatest::Recontagem r = remessatest::RecontaTrailersCnab240(linhas, remessatest::ValoresSantander());
    EXPECT_TRUE(r.Diferencas.isEmpty()) << r.Diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Lotes, 3);
    EXPECT_EQ(r.RegistrosPorLote, (std::vector<int>{4, 4, 3}));
    // Totals are in cents: 100.00, 300.00 and 520.00. The first and third reappear as the amounts
    // read from linhas[2] and linhas[10].
    EXPECT_EQ(r.CentavosPorLote, (std::vector<qint64>{10000, 30000, 52000}));

    // The account's agreement code as Q_Parametro forms it, the lotes'
    // versions, the late title's V and T, the order of credit's T.
    EXPECT_EQ(Pos(linhas[0], 1, 72), QStringLiteral("03300000         21122233300018100333344000000456789033441000013000123" "4 "));
    EXPECT_EQ(Pos(linhas[1], 9, 16), QStringLiteral("C2001031"));
    EXPECT_EQ(Pos(linhas[2], 18, 43), QStringLiteral("70023702290 0000007788990 "));
    EXPECT_EQ(Pos(linhas[2], 120, 134), QStringLiteral("000000000010000"));
    EXPECT_EQ(Pos(linhas[3], 136, 150), QStringLiteral("000000000009770"));
    EXPECT_EQ(Pos(linhas[5], 9, 16), QStringLiteral("C2217010"));
    EXPECT_EQ(Pos(linhas[6], 14, 14) + Pos(linhas[6], 133, 134), QStringLiteral("N17"));
    EXPECT_EQ(Pos(linhas[9], 9, 16), QStringLiteral("C2035030"));
    EXPECT_EQ(Pos(linhas[10], 14, 14) + Pos(linhas[10], 113, 127), QStringLiteral("I000000000052000"));
    // The trailer's two counts of six digits: 3 lotes, then 13 records, both file header and file
    // trailer included.
    EXPECT_EQ(Pos(linhas[12], 18, 29), QStringLiteral("000003000013"));

    // The file check of bank 33 on the file as written.
    TContadoresRemessa k;
    // The host's run hands back just its exit code and output, so the totals the check needs are
    // filled in by hand.
    k.Valor_Total_Gerado = remessatest::Valor("900.00");
    k.Valor_Total_Pagar = remessatest::Valor("900.00");
    QStringList mensagens;
    EXPECT_EQ(ValidaArquivoRemessa(caminho, 33, QStringLiteral("CNAB 240"), k, [&](const QString &m) { mensagens << m; }), 0)
        << mensagens.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(ValorSql(QStringLiteral("SELECT situacao || ' ' || nome_arquivo FROM korva_fin.pagamento_eletronico "
                                   "WHERE sequencial_pagamento = 6")),
              QStringLiteral("E ") + nome);
    // Lists each account with its counter. Account 42 has moved to 1, while 10 and 20 stay at 0.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT string_agg(sequencial_conta_corrente || '=' || sequencial_paga_eletronico, ',' "
                                   "ORDER BY sequencial_conta_corrente) FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("10=0,20=0,42=1"));
}

} // namespace
