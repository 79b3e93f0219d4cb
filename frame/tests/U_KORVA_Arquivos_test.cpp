// The global routines that reach outside the database: the user's temporary
// folder, the PDF merge of a boleto run, the desktop's open and print caught
// at the launcher, the shell folders, and what has no counterpart here.

#include "frame/U_KORVA.h"
#include "platform/office/PdfMerge.h"
#include "platform/office/Shell.h"
#include "platform/office/tests/OfficeTestTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korvatest::FormDriver;
using namespace officetest;

namespace {

// Each test gets a cache folder of its own, so the user's temporary folder
// is made fresh and no real home is touched.
class Arquivos : public ::testing::Test {
protected:
    // Keeps the old cache variable and points it at this test's folder before any routine asks for
    // the temporary folder. The two inputs differ in length, one page against two, so a merged
    // result shows both the order and the completeness of its pages.
    void SetUp() override
    {
        m_cacheAnterior = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        a = m_entrada.filePath(QStringLiteral("Tit0001.pdf"));
        b = m_entrada.filePath(QStringLiteral("Tit0002.pdf"));
        PdfDePaginas(a, {QStringLiteral("Boleto 0001")});
        PdfDePaginas(b, {QStringLiteral("Boleto 0002 via 1"), QStringLiteral("Boleto 0002 via 2")});
    }
    void TearDown() override
    {
        // A null value means the variable did not exist, which differs from existing but empty.
        // Setting it to an empty string would leave the process with a variable it did not have
        // before.
        if (m_cacheAnterior.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_cacheAnterior);
    }
    QString Cache() const { return m_cache.path(); }

    QString a, b;
    QTemporaryDir m_entrada;

private:
    QTemporaryDir m_cache;
    QByteArray m_cacheAnterior;
};

} // namespace

TEST_F(Arquivos, TheUsersTemporaryFolderIsPrivateAndEndsInASeparator)
{
    const QString pasta = PastaTemporariaUsuario();
    EXPECT_EQ(pasta, Cache() + QStringLiteral("/korva/temp/"));
    // The mask keeps only the read and execute bits of group and others, and none of them may be
    // set. The owner's bits are not compared.
    EXPECT_EQ(QFileInfo(pasta).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions{});
    // A second call finds the folder already there and must return the same path without failing.
    EXPECT_EQ(PastaTemporariaUsuario(), pasta);
}

TEST_F(Arquivos, JuntaPDFJoinsThePagesInListOrderUnderTheGivenName)
{
    struct Caso {
        const char *name;
        QStringList arquivos;
        QStringList paginas;
    };
    // The first case lists b before a, against their name order, so a merge that sorted its inputs
    // would put "Boleto 0001" first and fail. Both cases write the same Merge.pdf: the first
    // leaves three pages and the second must leave one, which shows that the file is replaced and
    // not appended to.
    const Caso casos[] = {
        {"two boletos", {b, a}, {"Boleto 0002 via 1", "Boleto 0002 via 2", "Boleto 0001"}},
        {"one boleto", {a}, {"Boleto 0001"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        const QString alvo = JuntaPDF(c.arquivos, QStringLiteral("Merge.pdf"));
        // The name is joined straight to the folder, which works because the folder ends in a
        // separator.
        EXPECT_EQ(alvo, PastaTemporariaUsuario() + QStringLiteral("Merge.pdf"));
        EXPECT_EQ(Paginas(alvo), c.paginas);
    }
    // The inputs are only read.
    EXPECT_EQ(Paginas(b), (QStringList{"Boleto 0002 via 1", "Boleto 0002 via 2"}));
}

TEST_F(Arquivos, JuntaPDFOfAMissingInputFailsAndLeavesNoEarlierResult)
{
    // A good merge comes first, so that there is an earlier result to be removed.
    const QString alvo = JuntaPDF({a, b}, QStringLiteral("Merge.pdf"));
    ASSERT_TRUE(QFileInfo::exists(alvo));
    const QString sumiu = m_entrada.filePath(QStringLiteral("Tit0003.pdf"));
    try {
        // The missing file stands second, after a valid one, so the failure must also hold when
        // part of the list could be read. The message has to end in the path that was not found.
        JuntaPDF({a, sumiu}, QStringLiteral("Merge.pdf"));
        ADD_FAILURE() << "merged";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo PDF não encontrado: ") + sumiu);
    }
    // The earlier run's file must not pass for this one's.
    EXPECT_FALSE(QFileInfo::exists(alvo));
    // An empty list is an error too and creates no empty document.
    EXPECT_THROW(JuntaPDF({}, QStringLiteral("Merge.pdf")), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(alvo));
}

TEST_F(Arquivos, OpenAndPrintHandAnExistingFileToTheDesktopOnly)
{
    QStringList chamadas;
    // While this object lives, launches come here and no program starts. Each call is recorded as
    // the program and its arguments joined by spaces, for example "lp " and the path.
    TShellLauncherScope escopo([&](const QString &programa, const QStringList &argumentos) {
        chamadas << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
        return false;   // the desktop's own result is not followed
    });
    const QString sumiu = m_entrada.filePath(QStringLiteral("nada.pdf"));
    struct Caso {
        const char *name;
        std::function<bool(const QString &)> rotina;
        QString arquivo;
        bool resultado;
        QString chamada;
    };
    // The launcher answers false each time, yet the first two cases expect true: the result tells
    // that the file existed and was handed over, not how the program fared. For the missing file
    // the call text is empty, meaning that no launch may happen.
    const Caso casos[] = {
        {"open", [](const QString &f) { return AbreArquivo(f); }, a, true, "xdg-open " + a},
        {"print", [](const QString &f) { return ImprimeArquivo(f); }, b, true, "lp " + b},
        {"open of a missing file", [](const QString &f) { return AbreArquivo(f); }, sumiu, false, {}},
        {"print of a missing file", [](const QString &f) { return ImprimeArquivo(f); }, sumiu, false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a call recorded by the previous one cannot count for this one.
        chamadas.clear();
        FormDriver driver;   // nothing may be shown
        EXPECT_EQ(c.rotina(c.arquivo), c.resultado);
        EXPECT_EQ(chamadas, c.chamada.isEmpty() ? QStringList{} : QStringList{c.chamada});
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
}

TEST_F(Arquivos, ShellFoldersMapToTheDesktopsOwn)
{
    // With the variable set, the local data folder must follow it exactly. After it is unset the
    // paths depend on the machine, so the checks below ask only that they are not empty or that
    // two routines agree.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Cache() + QStringLiteral("/dados")));
    EXPECT_EQ(PastaEspecial(CSIDL_LOCAL_APPDATA), Cache() + QStringLiteral("/dados"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(PastaEspecial(CSIDL_PERSONAL).isEmpty());
    EXPECT_FALSE(PastaEspecial(CSIDL_APPDATA).isEmpty());
    EXPECT_EQ(PastaEspecial(CSIDL_SYSTEM), DiretorioSistema());
    EXPECT_TRUE(QFileInfo(DiretorioSistema()).isDir());
    EXPECT_EQ(PastaDadosComuns(), PastaEspecial(CSIDL_COMMON_APPDATA));
    EXPECT_FALSE(PastaDadosComuns().isEmpty());
    // An identifier without a folder gives an empty string and no exception, so a caller has to
    // test for it.
    EXPECT_EQ(PastaEspecial(0x7777), QString());
}

TEST_F(Arquivos, WhatHasNoCounterpartSaysSo)
{
    // The C library can be loaded on a glibc Linux system and shows the true answer; the Windows
    // library shows the false one.
    EXPECT_TRUE(DllDisponivel(QStringLiteral("libc.so.6")));
    EXPECT_FALSE(DllDisponivel(QStringLiteral("PDFSplitMerge.DLL")));
    // These two raise the error to the caller, whereas RegistraDll below turns it into an error
    // box and returns normally.
    EXPECT_THROW(ExecutaElevadoEspera(QStringLiteral("regsvr32"), QStringLiteral("/s x.dll")), ENotSupported);
    EXPECT_THROW(InstalaComponentePDF(false), ENotSupported);

    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Atenção não foi possível registrar a DLL PDFSplitMerge.DLL\r\n"
                                        "Registrar bibliotecas não é suportado nesta plataforma."));
    EXPECT_NO_THROW(RegistraDll(QStringLiteral("PDFSplitMerge.DLL"), true, false));
    EXPECT_TRUE(driver.Done());
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(driver.MessagesSeen().size(), 1u);
    EXPECT_EQ(driver.MessagesSeen().front().request.type, mtError);
}
