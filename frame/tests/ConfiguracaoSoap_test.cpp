// The SOAP settings of the module's settings file: limits with their
// defaults, endpoints and namespaces by key.

#include "frame/ConfiguracaoInstalacao.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Le stores the given bytes as a settings file and points KORVAFIN_CONFIG at it just for this one
// read. The variable is process-wide, so it is unset before returning. The folder goes when pasta
// is destroyed, so the result must already hold its values.
TConfiguracaoSoap Le(const QByteArray &ini)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("korvafin.ini"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(ini);
    // Closing flushes QFile's buffer; the reader opens the file by path and could otherwise find
    // it empty.
    f.close();
    qputenv("KORVAFIN_CONFIG", arquivo.toLocal8Bit());
    TConfiguracaoSoap c = LeConfiguracaoSoap();
    qunsetenv("KORVAFIN_CONFIG");
    return c;
}

TEST(ConfiguracaoSoap, LimitsEndpointsAndNamespacesComeFromTheFile)
{
    const TConfiguracaoSoap c = Le("[SOAP]\nTempoLimiteMs=1500\nTamanhoMaximoResposta=1048576\n"
                                   "[SOAPEnderecos]\nICargas=https://tms.example.com/Cargas.svc\n"
                                   "[SOAPNamespaces]\nns1=http://tms.example.com/\n");
    EXPECT_EQ(c.Limites.TempoLimiteMs, 1500);
    EXPECT_EQ(c.Limites.TamanhoMaximoResposta, 1048576);
    // The file has no ProfundidadeMaxima line, so the value of a fresh TSoapLimites must remain.
    EXPECT_EQ(c.Limites.ProfundidadeMaxima, TSoapLimites{}.ProfundidadeMaxima);
    EXPECT_EQ(c.Enderecos.value(QStringLiteral("ICargas")), QStringLiteral("https://tms.example.com/Cargas.svc"));
    EXPECT_EQ(c.Namespaces.value(QStringLiteral("ns1")), QStringLiteral("http://tms.example.com/"));
}

TEST(ConfiguracaoSoap, UnreadableLimitsKeepTheirDefaults)
{
    // Three kinds of bad value: text, a negative number, and one above the 32-bit maximum of
    // 2147483647.
    const TConfiguracaoSoap c = Le("[SOAP]\nTempoLimiteMs=abc\nTamanhoMaximoResposta=-5\nProfundidadeMaxima=99999999999\n");
    const TSoapLimites padrao;
    EXPECT_EQ(c.Limites.TempoLimiteMs, padrao.TempoLimiteMs);
    EXPECT_EQ(c.Limites.TamanhoMaximoResposta, padrao.TamanhoMaximoResposta);
    EXPECT_EQ(c.Limites.ProfundidadeMaxima, padrao.ProfundidadeMaxima);
    EXPECT_TRUE(c.Enderecos.isEmpty());
}

} // namespace
