// libkorvafin.so as the host sees it: exactly the 32 entry points, loaded with
// dlopen, bound to a host session, every export called once, released and
// unloaded, and the process then ending cleanly.
//
// The load-to-unload story runs in a child process (this program again, with
// only that test), so that its exit, after the unloading, is observed whole.

#include "frame/korvafin_exports.h"
#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "host/forms/U_Processar_Retorno.h"

#include "platform/db/Db.h"
#include "platform/soap/SoapRegistro.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

const char *const kChildVariable = "KORVAFIN_DLOPEN_CHILD";

TEST(KorvaFinLibrary, ExportsExactlyTheModuleEntryPoints)
{
    // nm -D --defined-only lists the dynamic symbols that the library itself provides. Comparing
    // whole sets makes a stray extra export fail as well as a missing one.
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(KORVAFIN_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QSet<QString> defined;
    for (const QString &line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line reads address, type, name; the name is the last field.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        defined.insert(parts.last());
    }
    QSet<QString> expected;
    for (const char *name : KorvaFinExportNames)
        expected.insert(QString::fromLatin1(name));
    // A name repeated in the table would shrink the set below 32.
    EXPECT_EQ(expected.size(), 32);
    EXPECT_EQ(defined, expected);
}

TEST(KorvaFinLibrary, LoadsBindsCallsEveryExportUnloadsAndTheProcessEndsCleanly)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    // A private runtime directory keeps the child apart from the user's own; it is deleted with
    // this object.
    QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(env);
    // The filter picks the child suite only, and the variable set above lifts its skip. The
    // explicit gtest_brief flag wins over a value inherited from the environment.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KorvaFinLibraryChild.*"), QStringLiteral("--gtest_brief=0")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    // A crash in a static destructor or exit handler, after the test itself has passed, shows only
    // in the exit status and code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
    // A skipped test, or a filter that matches nothing, also exits with 0; the count of one passed
    // test proves that the story ran.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    // The child prints this only when the library was no longer mapped after dlclose.
    EXPECT_TRUE(out.contains(QStringLiteral("libkorvafin.so unloaded"))) << out.toStdString();
    // No warning of any kind (Qt, sanitizer, allocator); the server's notices
    // of the test database's own set-up are not the module's.
    QStringList warnings = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Whatever is left on the error stream fails the test, so a new diagnostic print there breaks
    // it too.
    warnings.removeIf([](const QString &line) { return line.startsWith(QLatin1String("NOTICE:")); });
    EXPECT_TRUE(warnings.isEmpty()) << err.toStdString();
}

// A line in the module's korva.pendente category would be a call taken
// without its work being done: it must stay empty.
QStringList g_calls;
QtMessageHandler g_previousHandler = nullptr;
void Capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category may be null. Messages of other categories go on to the handler that was
    // installed before, so they are not swallowed.
    if (context.category && QByteArray(context.category) == "korva.pendente") {
        g_calls << message;
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

template <class F>
F Resolve(void *library, const char *name)
{
    // F must be the export's real type, since the cast checks nothing. An unknown name gives null,
    // which the story rules out for the whole table before its first call.
    return reinterpret_cast<F>(dlsym(library, name));
}

// The order matters: load, bind a session with DBSync, call the exports, LibExit, then dlclose.
// The session and the forms declared here live in inner blocks, so they are destroyed before the
// library goes.
TEST(KorvaFinLibraryChild, Story)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs in the child process of the test above";

    // RTLD_NOW makes an unresolved function fail at the load instead of at a later call.
    // RTLD_LOCAL keeps the module's names out of the global scope, so they are looked up through
    // this handle.
    void *library = dlopen(KORVAFIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : KorvaFinExportNames)
        ASSERT_NE(dlsym(library, name), nullptr) << name;
    // Loading registered the SOAP contracts, with the namespaces' defaults.
    EXPECT_NE(TSoapRegistroTipos::Instancia().Enumeracao(
                  QStringLiteral("http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Radiziroda.Enumeradores"),
                  QStringLiteral("TipoContaBanco")),
              nullptr);

    {
        HostSession host(korvatest::ConnInfo());
        // A session row gives DBSync something to clear: the count after the call must be 0.
        PGresult *r = PQexec(host.Handle(), "INSERT INTO korva.korva_session (name, n_value, c_value) "
                                            "VALUES ('*BDE*LANGUAGE', 1, '3')");
        ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);

        // decltype takes only the declared type from the header, so this use does not make the
        // test program link the function itself.
        Resolve<decltype(&DBSync)>(library, "DBSync")(nullptr, &host, nullptr);
        r = PQexec(host.Handle(), "SELECT count(*) FROM korva.korva_session");
        EXPECT_EQ(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("0"));
        PQclear(r);

        {
            korvatest::FormDriver driver;
            // The expectation must stand before the call, because a modal form returns only once
            // it has been answered.
            driver.ExpectModal(QStringLiteral("TF_Cancelamento_Liquidacao_Titulo"),
                               [](TForm *form) { form->SetModalResult(mrOk); });
            Resolve<decltype(&Ex_F_Cancelamento_Liquidacao_Titulo)>(library, "Ex_F_Cancelamento_Liquidacao_Titulo")(nullptr, 1);
            // Modeless: lives on until the library is unloaded.
            Resolve<decltype(&ex_impressao_cheque_pexora)>(library, "ex_impressao_cheque_pexora")(nullptr, 0);
            EXPECT_TRUE(driver.Done());
            driver.ExpectNoErrors();
        }

        // The routines the subsystems have built take the host's real objects;
        // every other export says plainly that its routine is not in this
        // module, and nothing is reported as done.
        const QSet<QString> proprias = {
            QStringLiteral("ex_gera_pagamento_eletronico_cnab240"),
            QStringLiteral("ex_gera_pagamento_eletronico_bradesco"),
            QStringLiteral("ex_gera_pagamento_eletronico_brasil"),
            QStringLiteral("ex_gera_pagamento_eletronico_bradescocnab240"),
            QStringLiteral("ex_gera_pagamento_eletronico_itau"),
            QStringLiteral("ex_gera_pagamento_eletronico_santander"),
            QStringLiteral("ex_gera_pagamento_eletronico_real"),
            QStringLiteral("ex_gera_pagamento_eletronico_hsbc"),
            QStringLiteral("ex_gera_pagamento_eletronico_safra"),
            QStringLiteral("ex_gera_pagamento_eletronico_citibank"),
            QStringLiteral("ex_gera_pagamento_eletronico_unibanco"),
            QStringLiteral("ex_processar_retorno_cnab240"),
            QStringLiteral("ex_processar_retorno_brasil"),
            QStringLiteral("ex_processar_retorno_bradescocnab240"),
            QStringLiteral("ex_processar_retorno_hsbc"),
            QStringLiteral("ex_processar_retorno_itau"),
            QStringLiteral("ex_processar_retorno_real"),
            QStringLiteral("ex_processar_retorno_santander"),
            QStringLiteral("ex_processar_retorno_bradesco"),
            QStringLiteral("ex_processar_retorno_unibanco"),
            QStringLiteral("ex_processar_retorno_safra"),
            QStringLiteral("ex_impressao_boleto_bravenor"),
            QStringLiteral("ex_imprime_boletos_nota_saida_banco_do_brasil"),
            QStringLiteral("ex_imprime_boletos_nota_saida_bradesco"),
            QStringLiteral("ex_imprime_boletos_nota_saida_credinosp"),
            QStringLiteral("ex_imprime_boletos_nota_saida_real"),
            QStringLiteral("ex_impressao_duplicata_marvilo"),
            QStringLiteral("ex_impressao_duplicata_tressola"),
        };
        g_calls.clear();
        g_previousHandler = qInstallMessageHandler(Capture);
        // Distinct addresses that an unavailable routine never dereferences.
        char area[64];
        int recusadas = 0;
        int slot = 0;
        auto address = [&](int i) { return static_cast<void *>(area + i); };
        // slot moves on by 2 even for a skipped name, so an index has its own pair of bytes: i = 4
        // uses 0 and 1, i = 31 uses 54 and 55, within the 64 of area.
        for (size_t i = 4; i < std::size(KorvaFinExportNames); ++i, slot += 2) {
            const QString nome = QLatin1String(KorvaFinExportNames[i]);
            if (proprias.contains(nome)) continue;
            using Export = void (*)(void *, void *);
            QString erro;
            try {
                Resolve<Export>(library, KorvaFinExportNames[i])(address(slot % 64), address((slot + 1) % 64));
            } catch (const Exception &e) {
                erro = e.Message();
            }
            // An export that returns without raising leaves erro empty and fails here.
            EXPECT_EQ(erro, QStringLiteral("Rotina não disponível neste módulo: %1.").arg(nome)) << nome.toStdString();
            ++recusadas;
        }
        // Put back before the checks, so that Capture covers the loop and nothing after it.
        qInstallMessageHandler(g_previousHandler);
        // Indexes 4 to 31 are 28 exports and the set holds 28 names, so 28 - 28 = 0 refusals are
        // expected; a name taken out of the set raises that by one.
        EXPECT_EQ(recusadas, 28 - proprias.size());
        EXPECT_TRUE(g_calls.isEmpty()) << g_calls.join(QLatin1Char('\n')).toStdString();

        // A batch that does not exist: the generator reached the host's form
        // and refuses with its message.
        {
            TF_Enviar_Pagamento_Banco tela(nullptr);
            TF_Enviar_Pagamento_Banco_Senha senha(nullptr);
            // This number must stay absent from the test database, or the generators would find a
            // batch to work on.
            tela.Pagamento = 999999;
            // The exports receive the address of the host's form variable, not the form itself,
            // hence the extra level of pointer; senha is passed directly.
            TF_Enviar_Pagamento_Banco *variavel = &tela;
            for (const char *nome : {"ex_gera_pagamento_eletronico_cnab240", "ex_gera_pagamento_eletronico_bradesco",
                                     "ex_gera_pagamento_eletronico_brasil",
                                     "ex_gera_pagamento_eletronico_bradescocnab240",
                                     "ex_gera_pagamento_eletronico_itau",
                                     "ex_gera_pagamento_eletronico_santander",
                                     "ex_gera_pagamento_eletronico_real",
                                     "ex_gera_pagamento_eletronico_hsbc",
                                     "ex_gera_pagamento_eletronico_safra",
                                     "ex_gera_pagamento_eletronico_citibank",
                                     "ex_gera_pagamento_eletronico_unibanco"}) {
                QString erro;
                try {
                    // The type of one generator serves all eleven names, so their signatures must
                    // stay alike. A change to a single one would go unnoticed by the compiler
                    // here.
                    Resolve<decltype(&ex_gera_pagamento_eletronico_cnab240)>(library, nome)(&variavel, &senha);
                } catch (const Exception &e) {
                    erro = e.Message();
                }
                EXPECT_TRUE(erro.contains(QStringLiteral("pagamento eletrônico"), Qt::CaseInsensitive))
                    << nome << ": " << erro.toStdString();
            }
        }
        // A return file that is not there: the processor reached the form's
        // file name and says which file it could not read.
        {
            TF_Processar_Retorno tela(nullptr);
            const QString arquivo = QStringLiteral("/nonexistent/korva-retorno.ret");
            tela.NomeArquivo = arquivo;
            TF_Processar_Retorno *variavel = &tela;
            for (const QString &nome : proprias) {
                if (!nome.startsWith(QLatin1String("ex_processar_retorno_"))) continue;
                QString erro;
                try {
                    // The Latin-1 bytes are a temporary that lives to the end of the full
                    // expression, long enough for the lookup and the call.
                    Resolve<decltype(&ex_processar_retorno_cnab240)>(library, nome.toLatin1().constData())(&variavel, nullptr);
                } catch (const Exception &e) {
                    erro = e.Message();
                }
                EXPECT_TRUE(erro.contains(arquivo)) << nome.toStdString() << ": " << erro.toStdString();
            }
        }

        Resolve<decltype(&LibExit)>(library, "LibExit")();
        EXPECT_EQ(Application->ComponentCount(), 2) << "the multi-selection lookup and the modeless form remain";
    }

    ASSERT_EQ(dlclose(library), 0) << dlerror();
    // The components left after LibExit must go during dlclose, while the module's code is still
    // mapped; destroying them later would run code that is no longer in memory.
    EXPECT_EQ(Application->ComponentCount(), 0) << "unloading freed what the module still owned";
    // RTLD_NOLOAD loads nothing: it returns a handle only if the library is still mapped. Such a
    // handle adds a reference, which is why it is closed again.
    void *again = dlopen(KORVAFIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(again, nullptr) << "libkorvafin.so is still mapped after dlclose";
    if (again)
        dlclose(again);
    else
        std::printf("libkorvafin.so unloaded\n");
}

} // namespace
