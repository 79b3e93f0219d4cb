// Safra's and Citibank's payment files against the real database: the demo
// batches sent by the host in batch mode, and the runs that must leave a
// batch as it was (a failed file check, an empty batch, a rejected item).

#include "frame/placeholders/ServicosVizinhos.h"
#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/report/QuickRep.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/GoldenRemessa.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using korvatest::FormDriver;

// A fatal assertion can't be used in a function that returns a value, so a file that won't open is
// recorded as a failure and an empty script is returned.
QString Demo(const char *arquivo)
{
    QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/") + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// Day and month as the file names carry them: 5 March gives 0503.
QString Hoje() { return QDate::currentDate().toString(QStringLiteral("ddMM")); }

// Exports run in two ways here: Host starts the real program and yields its exit code, while Gera
// calls the export function in this process, where messages and reports can be intercepted. Both
// write to the same folder, and Situacoes, Contadores and Arquivos then tell what a run changed.
class RemessaSafraCitibank : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Items go before their batches, and the rows that refer to accounts, titles, suppliers
        // and banks before those rows. Banks go near the end for that reason.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.item_pagamento_eletronico; DELETE FROM korva_fin.pagamento_eletronico;"
            "DELETE FROM korva_fin.parametro_pagamento_eletronico; DELETE FROM korva_fin.titulo_pagar;"
            "DELETE FROM korva_mat.fornecedor; DELETE FROM korva_fin.banco; DELETE FROM korva.config_korva;"));
        korvatest::AdminExec(Demo("200_pagamento_eletronico.sql"));
        korvatest::AdminExec(Demo("270_pagamento_safra_citibank.sql"));
        // Must follow both scripts, as it changes the accounts they insert. Gera passes no folder,
        // so its exports depend on this setting; the closing slash lets a file name be joined
        // directly.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '%1'")
                                 .arg(dir.path() + QLatin1Char('/')));
        host = std::make_unique<HostSession>(korvatest::ConnInfo());
        banco = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        banco->SetHandle(host.get());
    }
    void TearDown() override
    {
        // A test may have installed a handler that refers to its own local counter. That counter
        // is gone by now, so the handler is removed before another report can call it.
        SetReportPreviewHandler({});
        banco.reset();
        host.reset();
    }

    // Gives the first column of the first row as text. Queries built on string_agg suit it, as
    // they return a single row however many rows they gather.
    QString Valor(const QString &sql)
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0)->AsString();
    }
    // Batch number and status letter run together, in numeric order: "1P,2P,10E,11P" says that
    // only batch 10 was sent.
    QString Situacoes() { return Valor(QStringLiteral("SELECT string_agg(sequencial_pagamento || situacao, ',' ORDER BY sequencial_pagamento) FROM korva_fin.pagamento_eletronico")); }
    // Without the coalesce, an account with a NULL counter would give a NULL text, which
    // string_agg skips, and the account would vanish from the list instead of showing 0.
    QString Contadores()
    {
        return Valor(QStringLiteral("SELECT string_agg(sequencial_conta_corrente || '=' || coalesce(sequencial_paga_eletronico, 0), ',' "
                                    "ORDER BY sequencial_conta_corrente) FROM korva_fin.parametro_pagamento_eletronico"));
    }
    // Lists whatever is on disk, whether or not the database knows of it, which is how a refused
    // file or a missing one is noticed.
    QStringList Arquivos() const { return QDir(dir.path()).entryList({QStringLiteral("*.REM")}, QDir::Files, QDir::Name); }

    // The export run in batch mode by the host program, into the folder.
    int Host(const char *exportacao, int pagamento, QString *saida)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process inherits the environment, with the connection replaced so that it
        // works on the test database.
        env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
        p.setProcessEnvironment(env);
        // Error output is joined to normal output, so the text handed back for failure messages
        // holds both.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KORVA_HOST_PROGRAM), {QStringLiteral("--batch"), QString::fromLatin1(exportacao),
                                                     QStringLiteral("--pagamento"), QString::number(pagamento),
                                                     QStringLiteral("--dir"), dir.path()});
        EXPECT_TRUE(p.waitForFinished(60000));
        *saida = QString::fromUtf8(p.readAll());
        // A crash has no meaningful exit code, so it becomes -1 and can't be taken for success.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The export run in this process as the host's desktop does; true when it
    // ended by a silent abort.
    bool Gera(void (*gerador)(TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *), int pagamento)
    {
        // Both forms are kept in the fixture, so they outlive the call; a second call in the same
        // test replaces them with new ones.
        tela = std::make_unique<TF_Enviar_Pagamento_Banco>(nullptr);
        senha = std::make_unique<TF_Enviar_Pagamento_Banco_Senha>(nullptr);
        tela->SelecionaPagamento(pagamento);
        // The export takes the address of a form pointer. It gets that of a local copy, so a
        // change made through it can't disturb the owner in the fixture.
        TF_Enviar_Pagamento_Banco *variavel = tela.get();
        try {
            gerador(&variavel, senha.get());
        } catch (const EAbort &) {
            // Only the silent abort is turned into a result; any other exception goes on and fails
            // the test.
            return true;
        }
        return false;
    }

    QTemporaryDir dir;
    std::unique_ptr<HostSession> host;
    std::unique_ptr<TDatabase> banco;
    std::unique_ptr<TF_Enviar_Pagamento_Banco> tela;
    std::unique_ptr<TF_Enviar_Pagamento_Banco_Senha> senha;
};

// The two batches run one after the other on purpose: the second shows how the file number
// advances and that the first batch and its counter stay as they were left.
TEST_F(RemessaSafraCitibank, TheHostSendsBothDemoBatchesInBatchMode)
{
    QString saida;
    ASSERT_EQ(Host("ex_gera_pagamento_eletronico_safra", 10, &saida), 0) << saida.toStdString();
    const QString safra = QStringLiteral("PG") + Hoje() + QStringLiteral("00");
    QByteArray bytes = remessatest::LeArquivo(dir.filePath(safra + QStringLiteral(".REM")));
    QByteArray esperado = remessatest::LeArquivo(remessatest::Golden("safra_demo.rem"));
    // Five lines of 400 columns plus two bytes of line end, 2010 bytes. With both sizes fixed, the
    // masked columns are sure to exist.
    ASSERT_EQ(bytes.size(), 5 * 402);
    ASSERT_EQ(esperado.size(), 5 * 402);
    // All but the day it was written (header, 95-100).
    bytes.replace(94, 6, QByteArray(6, '#'));
    // Only the written file is masked, so the golden copy itself has to hold six # signs in
    // columns 95-100.
    EXPECT_EQ(bytes, esperado);
    const QStringList linhasSafra = ReadBankFile(dir.filePath(safra + QStringLiteral(".REM")));
    // The masked columns are checked separately here, from the file as read again from disk.
    EXPECT_EQ(linhasSafra.first().mid(94, 6), QDate::currentDate().toString(QStringLiteral("ddMMyy")));
    EXPECT_TRUE(remessatest::RecontaSafra(linhasSafra).isEmpty()) << remessatest::RecontaSafra(linhasSafra).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Situacoes(), QStringLiteral("1P,2P,10E,11P"));
    // Only the batch's account counts a file.
    EXPECT_EQ(Contadores(), QStringLiteral("10=0,20=0,46=1,47=0"));

    // Same payment date: the Citibank file takes the next number.
    ASSERT_EQ(Host("ex_gera_pagamento_eletronico_citibank", 11, &saida), 0) << saida.toStdString();
    // The number isn't the account's own counter: account 47 still stands at 0 when its file is
    // numbered 01.
    const QString citibank = QStringLiteral("PG") + Hoje() + QStringLiteral("01");
    // Compared whole, with nothing masked, so this golden copy serves only as long as no column
    // depends on the day of the run.
    EXPECT_EQ(remessatest::LeArquivo(dir.filePath(citibank + QStringLiteral(".REM"))),
              remessatest::LeArquivo(remessatest::Golden("citibank_demo.rem")));
    const QStringList linhasCitibank = ReadBankFile(dir.filePath(citibank + QStringLiteral(".REM")));
    EXPECT_TRUE(remessatest::RecontaCitibank(linhasCitibank).isEmpty());
    // Also proves that each batch keeps its own name, since the first one's must survive the
    // second run.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(nome_arquivo, ',' ORDER BY sequencial_pagamento) FROM korva_fin.pagamento_eletronico "
                                   "WHERE situacao = 'E'")),
              safra + QLatin1Char(',') + citibank);
    EXPECT_EQ(Situacoes(), QStringLiteral("1P,2P,10E,11E"));
    EXPECT_EQ(Contadores(), QStringLiteral("10=0,20=0,46=1,47=1"));
}

// A Safra account whose layout is not "CNAB 400": the written file fails its
// check, which tells the first line, and nothing is marked or counted.
TEST_F(RemessaSafraCitibank, AFailedFileCheckLeavesTheBatchAndTheCounterAsTheyWere)
{
    // Only account 46, which pays batch 10, gets the other layout.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametro_pagamento_eletronico SET leiaute_pagfor_conta = 'CNAB 500' "
                                        "WHERE sequencial_conta_corrente = 46"));
    {
        FormDriver driver;
        // The expectation is set before the export runs, because the message appears during the
        // call.
        driver.ExpectMessage(QStringLiteral("Arquivo com erro na linha 1 (Tamanho inválido).\nTente gerá-lo novamente!"));
        // False, because a failed check ends in a message and a normal return, not in an abort.
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoSafra, 10));
        EXPECT_TRUE(driver.Done());
    }
    // The refused file stays on disk under its usual name; only the database is left untouched.
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("PG") + Hoje() + QStringLiteral("00.REM")});
    EXPECT_EQ(Situacoes(), QStringLiteral("1P,2P,10P,11P"));
    EXPECT_EQ(Contadores(), QStringLiteral("10=0,20=0,46=0,47=0"));
    // The dash stands for NULL, which as plain text would look the same as an empty name.
    EXPECT_EQ(Valor(QStringLiteral("SELECT coalesce(nome_arquivo, '-') FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 10")),
              QStringLiteral("-"));
}

// Both exports return normally with no message expected by the driver, and no file, status or
// counter changes.
TEST_F(RemessaSafraCitibank, AnEmptyBatchWritesAndShowsNothing)
{
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.item_pagamento_eletronico"));
    FormDriver driver;
    EXPECT_FALSE(Gera(GeraPagamentoEletronicoSafra, 10));
    EXPECT_FALSE(Gera(GeraPagamentoEletronicoCitibank, 11));
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_EQ(Situacoes(), QStringLiteral("1P,2P,10P,11P"));
    EXPECT_EQ(Contadores(), QStringLiteral("10=0,20=0,46=0,47=0"));
}

// An administrative cheque without its branch stops the Citibank run with
// the rejection report; nothing reaches the disk.
TEST_F(RemessaSafraCitibank, AnAdministrativeChequeWithoutBranchStopsTheRun)
{
    // Puts one item of batch 11 in the modality that requires a branch, leaving the branch out.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.item_pagamento_eletronico SET modalidade_pagamento = '073' "
                                        "WHERE sequencial_item_pagamento = 1102"));
    int relatorios = 0;
    // Takes the place of the report preview and merely counts the calls; the counter is captured
    // by reference, so it can be read after the run.
    SetReportPreviewHandler([&](TCustomReport &) { ++relatorios; });
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Envio do arquivo cancelado !"));
        // True here: this run, unlike the failed file check, ends by the abort.
        EXPECT_TRUE(Gera(GeraPagamentoEletronicoCitibank, 11));
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_EQ(relatorios, 1);
    // Any further rejection would follow after a '|', so the comparison also proves that title
    // 9905 of supplier 661 is the only one logged.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(sequencial_titulo_pagar || ' ' || codigo_fornecedor || ' ' || observacao, '|') "
                                   "FROM korva_fin.log_remessa_pagfor")),
              QStringLiteral("9905 661 Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_EQ(Situacoes(), QStringLiteral("1P,2P,10P,11P"));

    // With the branch the same batch is sent, 012 in its record.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.item_pagamento_eletronico SET codigo_filial = '12' "
                                        "WHERE sequencial_item_pagamento = 1102"));
    // The number is 00 again, as the cancelled run neither wrote a file nor marked a batch.
    const QString nome = dir.path() + QStringLiteral("/PG") + Hoje() + QStringLiteral("00.REM");
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Arquivo ") + nome + QStringLiteral(" gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCitibank, 11));
        EXPECT_TRUE(driver.Done());
    }
    const QStringList linhas = ReadBankFile(nome);
    // Header, one item and trailer. Fatal, because the item's line is taken by its index next.
    ASSERT_EQ(linhas.size(), 3);
    // Columns 446-448 counted from one: the branch '12' is filled with a zero on the left to three
    // digits.
    EXPECT_EQ(linhas.at(1).mid(445, 3), QStringLiteral("012"));
    EXPECT_EQ(Situacoes(), QStringLiteral("1P,2P,10P,11E"));
    EXPECT_EQ(Contadores(), QStringLiteral("10=0,20=0,46=0,47=1"));
}

// The item view keeps the payee's 15-character CPF/CNPJ form that PAG-FOR
// reads whole; the Safra file takes the whole number instead.
TEST_F(RemessaSafraCitibank, TheItemViewKeepsTheFifteenCharacterForm)
{
    // In both values a zero stands before the last two digits, which makes 15 characters of a
    // 14-digit number: 114447770001, 0 and 61; 042520110001, 0 and 10.
    EXPECT_EQ(Valor(QStringLiteral("SELECT cpf_fornecedor || ' ' || cpf_favorecido FROM korva_fin.v_item_pagamento_eletronico "
                                   "WHERE sequencial_item_pagamento = 1002")),
              QStringLiteral("114447770001061 042520110001010"));
}

} // namespace
