// The raw printer port: where a port name leads, bytes reaching the file at
// each write, and every failure raised.

#include "platform/matrix/PortaImpressora.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The marker for a file that cannot be opened keeps a missing file from comparing equal to an
// empty one.
QByteArray Conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class PortaImpressoraTest : public ::testing::Test {
protected:
    // The failure settings are static, so one left on would reach the ports of the next test.
    void TearDown() override { TPortaImpressora::RestauraFalhas(); }
    QTemporaryDir pasta;
};

TEST_F(PortaImpressoraTest, PortNamesLeadToTheirMappingOrTheParallelDevice)
{
    // Only LPT1 is mapped, so LPT2 and LPT3 show the numbered device.
    const TMapaPortas mapa{{QStringLiteral("LPT1"), QStringLiteral("/tmp/caixa.prn")}};
    const struct {
        const char *porta;
        const char *caminho;
    } casos[] = {
        {"\\LPT1", "/tmp/caixa.prn"}, {"LPT1", "/tmp/caixa.prn"}, {"lpt1:", "/tmp/caixa.prn"},
        {"\\LPT2", "/dev/lp1"},       {"LPT3", "/dev/lp2"},      {"/dev/usb/lp0", "/dev/usb/lp0"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CaminhoPortaImpressora(QString::fromLatin1(c.porta), mapa), QString::fromLatin1(c.caminho)) << c.porta;
    EXPECT_EQ(CaminhoPortaImpressora(QStringLiteral("\\LPT1"), {}), QStringLiteral("/dev/lp0"));
    // COM1 and PRN lack the LPT form, LPT0 has a first digit the pattern refuses, and "..\LPT1"
    // has no "/" to make it a path and no leading backslash to strip.
    for (const char *ruim : {"COM1", "LPT0", "PRN", "", "..\\LPT1"})
        EXPECT_THROW(CaminhoPortaImpressora(QString::fromLatin1(ruim), mapa), EInOutError) << ruim;
}

TEST_F(PortaImpressoraTest, EachWriteReachesTheFileAtOnceAndOpensAppend)
{
    const QString arquivo = pasta.filePath(QStringLiteral("lpt1.prn"));
    const TMapaPortas mapa{{QStringLiteral("LPT1"), arquivo}};
    {
        TPortaImpressora porta(QStringLiteral("\\LPT1"), mapa);
        porta.Escreve(QByteArray("\x1B" "y0", 3));
        // Read while porta is still open, so bytes kept in a buffer until closing would be missing
        // here.
        EXPECT_EQ(Conteudo(arquivo), QByteArray("\x1B" "y0"));   // nothing held back
        porta.Escreve(QByteArray("\x03", 1));
        EXPECT_EQ(Conteudo(arquivo), QByteArray("\x1B" "y0\x03"));
    }
    // The first port was closed by its scope; this one must add to the same file rather than
    // truncate it.
    TPortaImpressora outra(QStringLiteral("LPT1"), mapa);
    outra.Escreve("linha\n");
    outra.Fecha();
    EXPECT_EQ(Conteudo(arquivo), QByteArray("\x1B" "y0\x03linha\n"));
    EXPECT_THROW(outra.Escreve("x"), EInOutError);
}

TEST_F(PortaImpressoraTest, FailuresToOpenOrWriteRaise)
{
    // O_CREAT makes the file but not its folders, so this open fails.
    const TMapaPortas semPasta{{QStringLiteral("LPT1"), pasta.filePath(QStringLiteral("nao/existe/lpt1.prn"))}};
    try {
        TPortaImpressora porta(QStringLiteral("\\LPT1"), semPasta);
        FAIL() << "opened a file in a missing folder";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\\LPT1"))) << e.Message().toStdString();
    }

    // /dev/full opens normally and refuses writes with ENOSPC, so the error has to come from
    // Escreve.
    TPortaImpressora cheia(QStringLiteral("LPT1"), {{QStringLiteral("LPT1"), QStringLiteral("/dev/full")}});
    try {
        cheia.Escreve("linha\n");
        FAIL() << "a write to a full device succeeded";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << e.Message().toStdString();
    }
}

TEST_F(PortaImpressoraTest, TestsCanFailTheKthOpenOrWrite)
{
    const QString arquivo = pasta.filePath(QStringLiteral("lpt1.prn"));
    const TMapaPortas mapa{{QStringLiteral("LPT1"), arquivo}};
    // The count runs over all ports: primeira is open 1, the temporary is 2 and fails, terceira is
    // 3 and opens.
    TPortaImpressora::FalhaNaAbertura(2);
    { TPortaImpressora primeira(QStringLiteral("LPT1"), mapa); }
    EXPECT_THROW(TPortaImpressora(QStringLiteral("LPT1"), mapa), EInOutError);
    { TPortaImpressora terceira(QStringLiteral("LPT1"), mapa); }

    TPortaImpressora::FalhaNaEscrita(3);
    TPortaImpressora porta(QStringLiteral("LPT1"), mapa);
    porta.Escreve("a");
    porta.Escreve("b");
    EXPECT_THROW(porta.Escreve("c"), EInOutError);
    // The refused "c" never reached ::write, and the count has passed 3, so "d" follows "b" in the
    // file.
    porta.Escreve("d");
    EXPECT_EQ(Conteudo(arquivo), QByteArray("abd"));
}

} // namespace
