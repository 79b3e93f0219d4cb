// The remittance frame against the real database: the host's payment form
// and confirmation form, the CNAB 240 and PAG-FOR exports run end to end,
// the rejection log per session and its report.

#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/report/QuickRep.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "remittance/U_Remessa.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <memory>

namespace {

using korvatest::FormDriver;

// The exports name their files by day and month, so expected names are built from the current date
// at each call: "ddMM" on 20 December gives "2012".
QString Hoje(const char *formato) { return QDate::currentDate().toString(QString::fromLatin1(formato)); }

// Two paying accounts (generic CNAB 240 at bank 341, PAG-FOR at bank 237),
// two suppliers and titles, and batches the tests fill with items.
const char *kCadastro = R"SQL(
DELETE FROM korva_fin.item_pagamento_eletronico;
DELETE FROM korva_fin.pagamento_eletronico;
DELETE FROM korva_fin.parametro_pagamento_eletronico;
DELETE FROM korva_fin.titulo_pagar;
DELETE FROM korva_mat.fornecedor;
DELETE FROM korva_fin.banco;
DELETE FROM korva_fis.empresa;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj)
  VALUES (1, 'Frigorífico Korva Ltda', '11.222.333/0001-81');
INSERT INTO korva_fin.banco VALUES
  (341, 'Banco Itaú', 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240', '040', '01600'),
  (237, 'Banco Bradesco', 'ex_gera_pagamento_eletronico_bradesco', 'CNAB 500', NULL, NULL);
INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico)
VALUES
  (10, 1, 341, '1234', '5', '98765', '4', 'CONV123', 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', NULL, NULL, '%1', 7),
  (20, 1, 237, '4321', '0', '12345', '6', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', '00012345', '0000000', '%1', NULL);
INSERT INTO korva_mat.fornecedor VALUES
  (501, 'Granja São João Ltda', 'J', '11.444.777/0001-61', 'Estrada Geral, km 5', 'Interior', 'Seara', '89770-000', 'SC'),
  (502, 'José da Silva', 'F', '529.982.247-25', 'Rua A, 1', 'Centro', 'Xaxim', '89825000', 'SC');
INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, origem)
VALUES
  (9001, 1, 501, '1500-1', '01', '2026-11-20', '2026-12-20', 1500.00, 'L'),
  (9002, 1, 502, '2300/2', '01', '2026-11-21', '2026-12-20', 250.00, NULL),
  (9003, 1, 501, '1600-1', '01', '2026-11-22', '2026-12-20', 99.90, NULL);
)SQL";

// Each case gets a new instance with its own temporary folder and session, and SetUp wipes and
// refills the shared tables. Cases therefore may reuse batch and item numbers, but cannot run side
// by side on one database.
class RemessaTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the seed, which stores its path in both
    // paying accounts, and the session must exist before the database object can take it as its
    // handle.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The seed deletes items before batches, accounts, titles, suppliers, banks and companies,
        // so that referring rows go before the rows they point to. One arg() call fills both "%1"
        // markers, since QString::arg replaces every occurrence of the lowest-numbered marker;
        // both accounts thus write to the same folder.
        korvatest::AdminExec(QString::fromUtf8(kCadastro).arg(Diretorio()));
        host = std::make_unique<HostSession>(korvatest::ConnInfo());
        banco = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        banco->SetHandle(host.get());
        // Instead of opening a preview, a report is exported to log.pdf in the case's folder,
        // where its text can be read back. The old file is removed first, so a failed export
        // cannot pass off an earlier report as its own.
        SetReportPreviewHandler([this](TCustomReport &r) {
            pdf = dir.filePath(QStringLiteral("log.pdf"));
            QFile::remove(pdf);
            r.ExportToPdf(pdf);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is cleared while the fixture still exists. The
        // database object goes next, because it holds a plain pointer to the session that is
        // destroyed last.
        SetReportPreviewHandler({});
        banco.reset();
        host.reset();
    }

    // QTemporaryDir::path() has no trailing separator. The slash is added here because the stored
    // folder and the expected messages are joined directly to the file name.
    QString Diretorio() const { return dir.path() + QLatin1Char('/'); }

    // The account must be one the seed creates, 10 for CNAB 240 or 20 for PAG-FOR, and the company
    // is fixed at 1. The status is left to the column's default, which later checks read as 'P'
    // until the batch is sent.
    static void Lote(int sequencial, int conta, int numero, const char *data)
    {
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.pagamento_eletronico "
                                            "(sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
                                            "numero_pagamento, data_pagamento) VALUES (%1, 1, %2, %3, '%4')")
                                 .arg(sequencial).arg(conta).arg(numero).arg(QLatin1String(data)));
    }
    // An item paying a title by credit in account (modality 01) or the like.
    static void Item(int item, int pagamento, int titulo, const char *valor, const char *modalidade = "01",
                     const char *extra = "")
    {
        // The modality brings its own quotes, so that a null pointer becomes SQL NULL and not the
        // text 'NULL'. The extra text is placed after the insert's semicolon and runs in the same
        // call, which lets a case spoil related rows along with the item.
        korvatest::AdminExec(QStringLiteral(
            "INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
            "tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento, comp_tipo_servico, "
            "codigo_compensacao, codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, "
            "conta_corrente, digito_conta_corrente, tipo_conta) "
            "VALUES (%1, %2, 'D', %3, %4, %5, '01', '000', '341', '0501', '3', '45678', '9', '1'); %6")
                                 .arg(item).arg(pagamento).arg(titulo).arg(QLatin1String(valor))
                                 .arg(modalidade ? QStringLiteral("'%1'").arg(QLatin1String(modalidade)) : QStringLiteral("NULL"))
                                 .arg(QLatin1String(extra)));
    }

    // Returns the first column of the first row as text. It reads through Data_Base, the session
    // the exports use, so it also sees work that an open transaction on that session has not
    // committed yet.
    QString Valor(const QString &sql)
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0)->AsString();
    }

    // Runs an export as the host does: its payment form on the batch, a new
    // confirmation form; returns whether it ended by a silent abort.
    bool Gera(void (*gerador)(TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *), int pagamento)
    {
        // Both forms are members and not locals because the cases read the totals left in the
        // confirmation form after the export returns. Each call replaces the previous pair, so no
        // totals carry over between runs.
        tela = std::make_unique<TF_Enviar_Pagamento_Banco>(nullptr);
        senha = std::make_unique<TF_Enviar_Pagamento_Banco_Senha>(nullptr);
        tela->SelecionaPagamento(pagamento);
        TF_Enviar_Pagamento_Banco *variavel = tela.get();
        try {
            // Only EAbort becomes a return value. Other exceptions, such as the refusal of a
            // locked batch, pass through to the case, which must catch or expect them.
            gerador(&variavel, senha.get());
        } catch (const EAbort &) {
            return true;
        }
        return false;
    }

    // The pattern needs the name to end in .REM, and hidden files are left out, so a temporary
    // file with something after .REM is not counted as a finished export. The list is sorted by
    // name, which allows direct comparison.
    QStringList Arquivos() const { return QDir(dir.path()).entryList({QStringLiteral("*.REM")}, QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    std::unique_ptr<HostSession> host;
    std::unique_ptr<TDatabase> banco;
    std::unique_ptr<TF_Enviar_Pagamento_Banco> tela;
    std::unique_ptr<TF_Enviar_Pagamento_Banco_Senha> senha;
    // Set only by the preview handler, so it stays empty in a case where no report was shown.
    QString pdf;
};

TEST_F(RemessaTest, ACleanCnab240BatchIsWrittenCheckedAndMarkedSent)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    Item(102, 1, 9002, "250.00");
    // For a first file on 20 December this gives PG201200: the prefix, day and month, then a
    // two-digit number starting at 00. The name is kept without extension because the batch row
    // stores it that way.
    const QString nome = QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("00");
    const QString caminho = Diretorio() + nome + QStringLiteral(".REM");
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Arquivo ") + caminho + QStringLiteral(" gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    const QStringList linhas = ReadBankFile(caminho);
    // Each item gives two detail records, so two items make 2 headers + 2 x 2 details + 2 trailers
    // = 8 lines. ASSERT stops here because the later checks index into the list.
    ASSERT_EQ(linhas.size(), 8);
    for (const QString &l : linhas) EXPECT_EQ(l.size(), 240) << l.toStdString();
    QStringList tipos;
    // In CNAB 240 the eighth character is the record type. Detail records, type 3, carry their
    // segment letter in the fourteenth, so a detail becomes "3A" or "3B" while headers and
    // trailers stay a single digit.
    for (const QString &l : linhas) tipos << l.mid(7, 1) + (l.mid(7, 1) == QLatin1String("3") ? l.mid(13, 1) : QString());
    EXPECT_EQ(tipos, (QStringList{"0", "1", "3A", "3B", "3A", "3B", "5", "9"}));
    // The batch trailer counts its own records: batch header, four details and the trailer itself
    // make 6. The file header and file trailer are not included.
    EXPECT_EQ(linhas.at(6).mid(17, 6), QStringLiteral("000006"));
    // The file trailer holds two six-digit numbers side by side: 000001 batch, then 000008
    // records, this time counting every line of the file.
    EXPECT_EQ(linhas.at(7).mid(17, 12), QStringLiteral("000001000008"));
    // Bytes: Windows-1252 with CR LF after every line, nothing else.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each record takes 240 bytes plus CR LF, so the file has 8 x 242 = 1936 bytes. A multi-byte
    // encoding of the accented names or a missing last line end would change the size.
    EXPECT_EQ(f.size(), 8 * 242);
    // In this layout the counter follows detail records and not payments, so two items give 4. The
    // PAG-FOR export, with one record per item, gives 3 for three items.
    EXPECT_EQ(Contador_Registros, 4);
    EXPECT_EQ(senha->Qtde_Registros_Controle, 4);
    EXPECT_EQ(senha->Qtde_Registros_Arquivo, 8);
    EXPECT_EQ(Erro_Remessa, 0);

    // The status moves to 'E' and the stored name has no folder or extension.
    EXPECT_EQ(Valor("SELECT situacao || ' ' || nome_arquivo FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"),
              QStringLiteral("E ") + nome);
    // Only the paying account's counter goes up.
    EXPECT_EQ(Valor("SELECT string_agg(coalesce(sequencial_paga_eletronico, 0)::text, ',' ORDER BY sequencial_conta_corrente) "
                    "FROM korva_fin.parametro_pagamento_eletronico"),
              QStringLiteral("8,0"));

    // A second file of the same payment date takes the next number.
    Lote(2, 10, 78, "2026-12-20");
    Item(103, 2, 9003, "99.90");
    const QString segundo = Diretorio() + QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("01.REM");
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Arquivo ") + segundo + QStringLiteral(" gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 2));
    }
    // One item gives six records: two headers, segments A and B, and two trailers.
    EXPECT_EQ(ReadBankFile(segundo).size(), 6);
}

TEST_F(RemessaTest, RejectedItemsAreLoggedReportedAndNothingReachesTheDisk)
{
    Lote(1, 10, 77, "2026-12-20");
    // One item is given two faults at once: no modality, and a title already settled by the extra
    // statement. This is why two log rows are expected for a single item further down.
    Item(101, 1, 9001, "1500.00", nullptr,
         "UPDATE korva_fin.titulo_pagar SET data_baixa = '2026-12-01' WHERE sequencial_titulo_pagar = 9001;");
    {
        FormDriver driver;
        // The cancellation message is the only one expected; the rejections themselves reach the
        // user through the report, which the preview handler turns into a PDF.
        driver.ExpectMessage(QStringLiteral("Envio do arquivo cancelado !"));
        EXPECT_TRUE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    EXPECT_EQ(Erro_Remessa, 1);
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_EQ(QuantidadeLogRemessa(), 2);
    EXPECT_EQ(Valor("SELECT situacao FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"),
              QStringLiteral("P"));

    // The PDF was written during the export by the preview handler, so its text shows what the
    // user would have seen, including both reasons and the supplier and title they belong to.
    const QString texto = reporttest::PdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Inconsistências Arquivo Remessa Pag-For"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Número Pagamento: 1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa: Frigorífico Korva Ltda")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Título já está liquidado!")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Granja São João Ltda")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1500-1")));

    // The next run of the session starts from its own empty log.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_pagar SET data_baixa = NULL; "
        "UPDATE korva_fin.item_pagamento_eletronico SET modalidade_pagamento = '01'"));
    FormDriver driver;
    driver.ExpectMessageContaining(QStringLiteral(" gerado !"));
    // Rows left from the rejected run would cancel this one too, so success depends on the log
    // being emptied as well as on the two repairs above.
    EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    EXPECT_EQ(Arquivos().size(), 1);
}

TEST_F(RemessaTest, AMissingLayoutVersionLogsOneRowPerItem)
{
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET versao_leiaute_arquivo_pagfor = NULL WHERE codigo_banco = 341"));
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    Item(102, 1, 9002, "250.00");
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Envio do arquivo cancelado !"));
    EXPECT_TRUE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    // The fault lies in the bank's row, which both items share, yet it is logged for each item:
    // two items, two rows. A single check for the whole batch would give 1.
    EXPECT_EQ(QuantidadeLogRemessa(), 2);
    EXPECT_TRUE(Arquivos().isEmpty());
}

TEST_F(RemessaTest, AnExistingFileAsksForAnotherNameUntilAFreeOneOrCancel)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    const QString ocupado = Diretorio() + QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("00.REM");
    const QString outroOcupado = Diretorio() + QStringLiteral("OUTRO.REM");
    // The files are created empty, since their existence alone must be enough to make the export
    // ask for another name.
    for (const QString &c : {ocupado, outroOcupado}) {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("O arquivo ") + ocupado + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"));
        // The name is typed in lower case while the next message shows OUTRO.REM. The export
        // raises the chosen name to upper case before looking for it, so the clash is found even
        // where file names are case-sensitive.
        driver.ExpectFileDialog(Diretorio() + QStringLiteral("outro.rem"));
        driver.ExpectMessage(QStringLiteral("O arquivo ") + outroOcupado + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"));
        driver.ExpectFileDialog(QString());   // cancelled
        EXPECT_TRUE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    // Cancelling the dialog ends the run by abort, and the batch stays at 'P', ready for the next
    // attempt.
    EXPECT_EQ(Valor("SELECT situacao FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"), QStringLiteral("P"));
    {
        FormDriver driver;
        driver.ExpectMessageContaining(QStringLiteral(" já existe no diretório!"));
        driver.ExpectFileDialog(Diretorio() + QStringLiteral("livre.rem"));
        driver.ExpectMessage(QStringLiteral("Arquivo ") + Diretorio() + QStringLiteral("LIVRE.REM gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    // A name chosen by the user is stored like a generated one: in upper case and without .REM, so
    // livre.rem becomes LIVRE.
    EXPECT_EQ(Valor("SELECT nome_arquivo FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"),
              QStringLiteral("LIVRE"));
    EXPECT_EQ(ReadBankFile(Diretorio() + QStringLiteral("LIVRE.REM")).size(), 6);
}

TEST_F(RemessaTest, WithoutAFolderTheRunStopsWithItsMessage)
{
    // The folder is set to two spaces and not to an empty text, so a value of blanks alone must
    // also count as not configured. The batch is otherwise valid, which leaves the folder as the
    // only reason to stop.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '  '"));
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"));
    EXPECT_TRUE(Gera(GeraPagamentoEletronicoCNAB240, 1));
}

TEST_F(RemessaTest, PagForBatchOfThreeItemsPassesItsCheck)
{
    Lote(5, 20, 12, "2026-12-20");
    Item(101, 5, 9001, "1500.00");
    Item(102, 5, 9002, "250.00");
    Item(103, 5, 9003, "99.90");
    const QString caminho = Diretorio() + QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("00.REM");
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Arquivo ") + caminho + QStringLiteral(" gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoBradesco, 5));
    }
    const QStringList linhas = ReadBankFile(caminho);
    // PAG-FOR writes one record per item between one header and one trailer, so three items give 5
    // lines.
    ASSERT_EQ(linhas.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(linhas.at(i).size(), 500);
        // The last six characters hold the record's sequence number, counted from 1 at the header
        // and padded with zeros: index 2 must end in 000003.
        EXPECT_EQ(linhas.at(i).right(6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    }
    // The count in the trailer includes the header and the trailer itself, hence 5 for three
    // payments.
    EXPECT_EQ(linhas.at(4).mid(1, 6), QStringLiteral("000005"));
    // The total is written in cents without a separator: 1500.00 + 250.00 + 99.90 = 1849.90, which
    // becomes 184990 padded to 17 digits. The confirmation form must hold the same sum.
    EXPECT_EQ(linhas.at(4).mid(7, 17), QStringLiteral("00000000000184990"));
    EXPECT_EQ(senha->Valor_Total_Pagar, Currency::FromCents(184990));
    EXPECT_EQ(Contador_Registros, 3);
    EXPECT_EQ(Valor("SELECT situacao FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 5"), QStringLiteral("E"));
    // Account 20 starts with a NULL counter, which the export treats as zero and raises to 1,
    // while account 10 keeps its 7.
    EXPECT_EQ(Valor("SELECT string_agg(coalesce(sequencial_paga_eletronico, 0)::text, ',' ORDER BY sequencial_conta_corrente) "
                    "FROM korva_fin.parametro_pagamento_eletronico"),
              QStringLiteral("7,1"));
}

TEST_F(RemessaTest, PagForChecksTheSuppliersCpfAndCnpjWhenConfigured)
{
    // The document check runs only when the configuration row asks for it. Changing the CPF's last
    // digit from 5 to 4 breaks its check digit, while the other supplier's CNPJ stays valid, so
    // exactly one rejection is expected.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.config_korva (validar_cnpj_cpf) VALUES (1); "
                                        "UPDATE korva_mat.fornecedor SET cgc_fornecedor = '529.982.247-24' WHERE codigo_fornecedor = 502"));
    Lote(5, 20, 12, "2026-12-20");
    Item(101, 5, 9001, "1500.00");
    Item(102, 5, 9002, "250.00");
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Envio do arquivo cancelado !"));
    EXPECT_TRUE(Gera(GeraPagamentoEletronicoBradesco, 5));
    // The seed does not clear this table, so the row is deleted here; otherwise the check would
    // stay switched on for the cases that follow.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva"));
    EXPECT_EQ(Valor("SELECT string_agg(observacao, '|') FROM korva_fin.log_remessa_pagfor"),
              QStringLiteral("CPF 529.982.247-24 está inválido!"));
}

TEST_F(RemessaTest, AnEmptyBatchWritesNoFileAndShowsNoMessage)
{
    Lote(5, 20, 12, "2026-12-20");
    Lote(1, 10, 77, "2026-12-20");
    FormDriver driver;
    // A batch without items is not an error: both exports return normally and not by abort. No
    // message has been announced to the driver, and neither batch changes its status.
    EXPECT_FALSE(Gera(GeraPagamentoEletronicoBradesco, 5));
    EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_EQ(Valor("SELECT string_agg(situacao, '') FROM korva_fin.pagamento_eletronico"), QStringLiteral("PP"));
}

TEST_F(RemessaTest, ABatchAlreadySentIsWrittenAgainOnlyWhenTheUserSaysSo)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    const QString primeiro = QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("00");
    const QString segundo = QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("01");
    // The question quotes the file name stored in the batch row by the first run, so it also shows
    // that the name was saved.
    const QString pergunta =
        QStringLiteral("Este lote já foi enviado no arquivo ") + primeiro + QStringLiteral(". Gerar novamente?");
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Arquivo ") + Diretorio() + primeiro + QStringLiteral(".REM gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    {
        FormDriver driver;
        // Answering No ends the run as a silent abort.
        driver.ExpectMessage(pergunta, mrNo);
        EXPECT_TRUE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    EXPECT_EQ(Arquivos(), QStringList{primeiro + QStringLiteral(".REM")});
    // The counter still stands at 8, one above the seeded 7, so the refused repeat used up no
    // number. The stored name is still that of the first file.
    EXPECT_EQ(Valor("SELECT nome_arquivo || ' ' || sequencial_paga_eletronico FROM korva_fin.pagamento_eletronico p "
                    "JOIN korva_fin.parametro_pagamento_eletronico c USING (sequencial_conta_corrente) "
                    "WHERE p.sequencial_pagamento = 1"),
              primeiro + QStringLiteral(" 8"));
    {
        FormDriver driver;
        driver.ExpectMessage(pergunta, mrYes);
        driver.ExpectMessage(QStringLiteral("Arquivo ") + Diretorio() + segundo + QStringLiteral(".REM gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    // A repeat takes the next free name, 01, and leaves the first file in place instead of
    // overwriting it.
    EXPECT_EQ(Arquivos(), (QStringList{primeiro + QStringLiteral(".REM"), segundo + QStringLiteral(".REM")}));
    EXPECT_FALSE(banco->InTransaction());
}

// Another workstation's run in progress: its session holds the batch's row
// until Solta or the end of the scope.
struct LoteTravado {
    // The second database object has a name of its own, so that queries can be directed to this
    // session while those naming Data_Base keep using the host's.
    explicit LoteTravado(int pagamento) : outra(korvatest::ConnInfo()), banco(QStringLiteral("Outra_Base"))
    {
        banco.SetHandle(&outra);
        // The transaction must be open before the SELECT ... FOR UPDATE. The row lock lasts until
        // its transaction ends, so without this line it would be released as soon as the statement
        // finished, and nothing would be held.
        banco.StartTransaction();
        TQuery q(QString(), QStringLiteral("Outra_Base"));
        q.SQL().Add(QStringLiteral("SELECT 1 FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = %1 FOR UPDATE")
                        .arg(pagamento));
        q.Open();
    }
    ~LoteTravado()
    {
        // The rollback still needs the session, so it comes before the handle is taken away.
        Solta();
        banco.SetHandle(nullptr);
    }
    void Solta()
    {
        // The check allows repeated calls: after a case has released the batch itself, the
        // destructor's call finds no transaction and does nothing.
        if (banco.InTransaction()) banco.Rollback();
    }
    // Declared before the database object so that it is built first and destroyed last; the handle
    // then never outlives its session.
    HostSession outra;
    TDatabase banco;
};

TEST_F(RemessaTest, ABatchHeldByAnotherRunIsRefusedAtOnceNamingIt)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    LoteTravado outra(1);
    QString mensagem;
    {
        FormDriver driver;
        try {
            // The refusal is an exception with a message and not an abort, so Gera lets it
            // through. If the run ended in another way, the text would stay empty and the
            // comparison below would fail.
            Gera(GeraPagamentoEletronicoCNAB240, 1);
        } catch (const Exception &e) {
            mensagem = e.Message();
        }
    }
    EXPECT_EQ(mensagem, QStringLiteral("O lote 1 já está sendo enviado em outra sessão!"));
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_FALSE(banco->InTransaction());   // the run ended the unit of work it opened

    // Once the other run ends, the batch goes out.
    outra.Solta();
    {
        FormDriver driver;
        driver.ExpectMessageContaining(QStringLiteral(" gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    EXPECT_EQ(Arquivos().size(), 1);
}

TEST_F(RemessaTest, ACallerTransactionIsLeftOpenForItsOwner)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    banco->StartTransaction();
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("UPDATE korva_mat.fornecedor SET razao_social = 'Pendente' WHERE codigo_fornecedor = 501"));
        q.ExecSQL();
    }
    // A run refused inside the caller's transaction leaves it usable and
    // its work in place.
    LoteTravado outra(1);
    {
        FormDriver driver;
        EXPECT_THROW(Gera(GeraPagamentoEletronicoCNAB240, 1), Exception);
    }
    outra.Solta();
    EXPECT_TRUE(banco->InTransaction());
    // PostgreSQL rejects further statements in a transaction once one has failed, until a
    // rollback. That this query works at all shows that the refusal left the transaction usable,
    // and its result shows that the pending change is still there.
    EXPECT_EQ(Valor("SELECT razao_social FROM korva_mat.fornecedor WHERE codigo_fornecedor = 501"), QStringLiteral("Pendente"));
    {
        FormDriver driver;
        driver.ExpectMessageContaining(QStringLiteral(" gerado !"));
        EXPECT_FALSE(Gera(GeraPagamentoEletronicoCNAB240, 1));
    }
    EXPECT_TRUE(banco->InTransaction());
    // The export marked the batch as sent inside the caller's transaction, so the caller's
    // rollback also undoes that mark and the status returns to 'P'.
    banco->Rollback();
    EXPECT_EQ(Valor("SELECT situacao FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"),
              QStringLiteral("P"));
}

// Host processes in batch mode, as two workstations would start them.
class RemessaProcessoTest : public RemessaTest {
protected:
    // limiteBytes > 0: the process dies by SIGXFSZ when a file it writes
    // would pass that size, i.e. at a chosen record of the bank file.
    static void Inicia(QProcess &p, int pagamento, const QStringList &extra = {}, rlim_t limiteBytes = 0)
    {
        // The modifier runs in the child between fork and exec, and the limit is inherited by the
        // host program. Soft and hard limits are equal, so an unprivileged program cannot raise
        // it. Restoring the default action for SIGXFSZ matters because an ignored signal would
        // also be inherited, and the write would then fail with an error instead of ending the
        // process.
        if (limiteBytes > 0)
            p.setChildProcessModifier([limiteBytes]() {
                struct rlimit limite {limiteBytes, limiteBytes};
                ::setrlimit(RLIMIT_FSIZE, &limite);
                ::signal(SIGXFSZ, SIG_DFL);
            });
        // The new process starts from the full current environment with just the database setting
        // replaced, so that it works on the same database as the case.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_DB_NAME"), korvatest::ConnInfo());
        p.setProcessEnvironment(env);
        // Error output is joined to standard output, so that a single read returns every message,
        // whichever stream it was written to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KORVA_HOST_PROGRAM),
                QStringList{QStringLiteral("--batch"), QStringLiteral("ex_gera_pagamento_eletronico_cnab240"),
                            QStringLiteral("--pagamento"), QString::number(pagamento)}
                    + extra);
    }
    // Waits up to a minute and returns the exit code, or -1 when the process did not end normally.
    // The -1 keeps a crash apart from an ordinary refusal, which has a positive code.
    static int Termina(QProcess &p, QString *saida = nullptr)
    {
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString texto = QString::fromUtf8(p.readAll());
        if (saida) *saida = texto;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(RemessaProcessoTest, TwoRunsOfOneBatchAtOnceWriteOneFile)
{
    for (int rodada = 1; rodada <= 3; ++rodada) {
        Lote(rodada, 10, 76 + rodada, "2026-12-20");
        Item(100 + rodada, rodada, 9001, "1500.00");
        QProcess a, b;
        Inicia(a, rodada);
        Inicia(b, rodada);
        QString saidaA, saidaB;
        // Both processes are already running when the first wait begins, so waiting for them in
        // turn does not prevent the overlap.
        const int codigoA = Termina(a, &saidaA), codigoB = Termina(b, &saidaB);
        // Exactly one run may succeed. The smaller code must be 0 and the larger must not be, so
        // two successes fail the second check; two refusals, or a crash reported as -1, fail the
        // first.
        EXPECT_EQ(std::min(codigoA, codigoB), 0) << saidaA.toStdString() << saidaB.toStdString();
        EXPECT_NE(std::max(codigoA, codigoB), 0) << saidaA.toStdString() << saidaB.toStdString();
        // The loser was refused at once or, coming later, found the batch sent.
        const QString perdedor = codigoA == 0 ? saidaB : saidaA;
        EXPECT_TRUE(perdedor.contains(QStringLiteral("O lote %1 já está sendo enviado em outra sessão!").arg(rodada))
                    || perdedor.contains(QStringLiteral("Este lote já foi enviado no arquivo")))
            << perdedor.toStdString();
        // Each round uses a new batch in the same folder, so the files add up: one after the first
        // round, three after the last.
        EXPECT_EQ(Arquivos().size(), rodada);
    }
}

TEST_F(RemessaProcessoTest, TwoBatchesOfOneAccountAtOnceTakeTwoNumbers)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    Lote(2, 10, 78, "2026-12-20");
    Item(102, 2, 9002, "250.00");
    QProcess a, b;
    Inicia(a, 1);
    Inicia(b, 2);
    QString saidaA, saidaB;
    EXPECT_EQ(Termina(a, &saidaA), 0) << saidaA.toStdString();
    EXPECT_EQ(Termina(b, &saidaB), 0) << saidaB.toStdString();
    const QString dia = QStringLiteral("PG") + Hoje("ddMM");
    EXPECT_EQ(Arquivos(), (QStringList{dia + QStringLiteral("00.REM"), dia + QStringLiteral("01.REM")}));
    // Which batch takes 00 and which takes 01 depends on timing, so the names are sorted and not
    // tied to a batch number.
    EXPECT_EQ(Valor("SELECT string_agg(nome_arquivo, ',' ORDER BY nome_arquivo) FROM korva_fin.pagamento_eletronico"),
              dia + QStringLiteral("00,") + dia + QStringLiteral("01"));
    // Two successful files raise the seeded 7 to 9. A lost update, with both runs reading 7, would
    // leave 8.
    EXPECT_EQ(Valor("SELECT sequencial_paga_eletronico FROM korva_fin.parametro_pagamento_eletronico "
                    "WHERE sequencial_conta_corrente = 10"),
              QStringLiteral("9"));
}

TEST_F(RemessaProcessoTest, ARunKilledHalfWayLeavesNoFileAndTheBatchUnsent)
{
    Lote(1, 10, 77, "2026-12-20");
    // The 40 items share the three seeded titles in turn, 9001, 9002, 9003, 9001 and so on. The
    // whole file would have 84 records, or 20328 bytes, far beyond the 4840 allowed below, so the
    // process dies while writing.
    for (int i = 0; i < 40; ++i) Item(101 + i, 1, 9001 + i % 3, "10.00");
    QProcess morto;
    Inicia(morto, 1, {}, rlim_t(20 * 242));   // killed at the 20th record
    EXPECT_TRUE(morto.waitForFinished(60000));
    EXPECT_EQ(morto.exitStatus(), QProcess::CrashExit) << morto.readAll().toStdString();
    EXPECT_TRUE(Arquivos().isEmpty());
    // The dead run's temporary file is all it left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".REM.")).size(), 1);
    EXPECT_EQ(Valor("SELECT situacao || coalesce(nome_arquivo, '-') FROM korva_fin.pagamento_eletronico"),
              QStringLiteral("P-"));
    // The counter keeps its seeded 7, so the dead run consumed no number and the next one can use
    // 00.
    EXPECT_EQ(Valor("SELECT sequencial_paga_eletronico FROM korva_fin.parametro_pagamento_eletronico "
                    "WHERE sequencial_conta_corrente = 10"),
              QStringLiteral("7"));

    // The server ends the dead session's unit of work once it sees the
    // connection gone; the next run then sends the batch whole.
    for (int i = 0; i < 100 && Valor("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                     "WHERE c.relname = 'pagamento_eletronico' AND l.pid <> pg_backend_pid()")
                                  != QLatin1String("0");
         ++i)
        QThread::msleep(50);
    QProcess seguinte;
    Inicia(seguinte, 1);
    QString saida;
    EXPECT_EQ(Termina(seguinte, &saida), 0) << saida.toStdString();
    const QString nome = QStringLiteral("PG") + Hoje("ddMM") + QStringLiteral("00.REM");
    // This filter has no trailing dot and hidden files are listed, so it would also match the dead
    // run's temporary file. Finding a single name shows that the leftover is gone too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".REM")), QStringList{nome});
    // Two headers, two trailers and two segments for each of the 40 items give 4 + 80 = 84
    // records.
    EXPECT_EQ(ReadBankFile(dir.filePath(nome)).size(), 4 + 2 * 40);
}

TEST_F(RemessaProcessoTest, TheBatchModeSendsABatchAgainOnlyWithReenviar)
{
    Lote(1, 10, 77, "2026-12-20");
    Item(101, 1, 9001, "1500.00");
    QProcess primeiro, sem, com;
    Inicia(primeiro, 1);
    EXPECT_EQ(Termina(primeiro), 0);
    Inicia(sem, 1);
    QString saida;
    // With nobody to answer the question, batch mode prints it and ends with code 1, leaving the
    // single file as it was.
    EXPECT_EQ(Termina(sem, &saida), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("Este lote já foi enviado no arquivo PG") + Hoje("ddMM")
                               + QStringLiteral("00. Gerar novamente?")))
        << saida.toStdString();
    EXPECT_EQ(Arquivos().size(), 1);
    // The option stands for the answer Yes, so a second file is written next to the first.
    Inicia(com, 1, {QStringLiteral("--reenviar")});
    EXPECT_EQ(Termina(com, &saida), 0) << saida.toStdString();
    EXPECT_EQ(Arquivos().size(), 2);
}

TEST_F(RemessaTest, TheLogIsPrivateToItsSessionAndNeverCommitsTheHostsWork)
{
    // The host has work pending on the shared connection when a rejection
    // is logged: the log row stays, and the host's rollback still undoes its
    // own work.
    banco->StartTransaction();
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("UPDATE korva_mat.fornecedor SET razao_social = 'Pendente' WHERE codigo_fornecedor = 501"));
        q.ExecSQL();
    }
    // The checks after the rollback must hold together. Committing on the shared connection to
    // keep the log row would also save 'Pendente', while a log row that belonged to the host's
    // transaction would vanish with it.
    GravaLogRemessa(QStringLiteral("Rejeição desta sessão"), 9001, 501);
    banco->Rollback();
    EXPECT_EQ(Valor("SELECT razao_social FROM korva_mat.fornecedor WHERE codigo_fornecedor = 501"),
              QStringLiteral("Granja São João Ltda"));
    EXPECT_EQ(QuantidadeLogRemessa(), 1);

    // Another workstation's session: it neither sees nor deletes this one's rows.
    HostSession outra(korvatest::ConnInfo());
    TDatabase outroBanco(QStringLiteral("Outra_Base"));
    outroBanco.SetHandle(&outra);
    // Counts the log rows as the other session sees them, by asking through its own database
    // object.
    const auto conta = [&]() {
        TQuery q(QString(), QStringLiteral("Outra_Base"));
        q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM korva_fin.log_remessa_pagfor"));
        q.Open();
        return q.Fields(0)->AsInteger();
    };
    EXPECT_EQ(conta(), 0);
    {
        TQuery q(QString(), QStringLiteral("Outra_Base"));
        q.SQL().Add(QStringLiteral("INSERT INTO korva_fin.log_remessa_pagfor (sequencial_titulo_pagar, codigo_fornecedor, observacao) "
                                   "VALUES (1, 2, 'Rejeição da outra sessão')"));
        q.ExecSQL();
        q.SQL().Clear();
        // The DELETE has no condition, so it reaches every row this session can see. The insert is
        // then repeated to leave one row here for the opposite check.
        q.SQL().Add(QStringLiteral("DELETE FROM korva_fin.log_remessa_pagfor"));
        q.ExecSQL();
        q.SQL().Clear();
        q.SQL().Add(QStringLiteral("INSERT INTO korva_fin.log_remessa_pagfor (sequencial_titulo_pagar, codigo_fornecedor, observacao) "
                                   "VALUES (1, 2, 'Rejeição da outra sessão')"));
        q.ExecSQL();
    }
    EXPECT_EQ(QuantidadeLogRemessa(), 1);
    // Now the other direction: the host clears its own log, and the other session must still count
    // its one row.
    LimpaLogRemessa();
    EXPECT_EQ(QuantidadeLogRemessa(), 0);
    EXPECT_EQ(conta(), 1);
    outroBanco.SetHandle(nullptr);
}

} // namespace

namespace {

// Each item of a batch keeps its own row's texts, whether the row before gave
// the same text, another, an empty one or none: a repeated text is read once
// and shared, never carried to a row that differs.
TEST_F(RemessaTest, EachItemReadsItsOwnRowsTextsWhetherRepeatedEmptyOrNull)
{
    Lote(1, 10, 1, "2026-12-20");
    // Neighbouring entries cover the changes that matter: same text, text to empty, empty to
    // empty, empty to NULL, NULL to NULL, NULL to text, and empty to another text. Their order is
    // what makes the case useful, so new values should keep these pairs.
    const char *contas[] = {"45678", "45678", "", "", nullptr, nullptr, "45678", "", "11111"};
    for (int i = 0; i < int(std::size(contas)); ++i) {
        Item(i + 1, 1, 9001 + i % 3, "10.00");
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.item_pagamento_eletronico SET conta_corrente = %1 "
                                            "WHERE sequencial_item_pagamento = %2")
                                 .arg(contas[i] ? QStringLiteral("'%1'").arg(QLatin1String(contas[i]))
                                                : QStringLiteral("NULL"))
                                 .arg(i + 1));
    }
    TF_Enviar_Pagamento_Banco form(nullptr);
    form.SelecionaPagamento(1);
    const TRemessa remessa = LeRemessa(&form, true);
    ASSERT_EQ(remessa.Itens.size(), std::size(contas));
    for (const TItemRemessa &item : remessa.Itens) {
        // The expected text is found through the item's own number, which starts at 1, and not
        // through its place in the list, so the comparison holds in whatever order the items are
        // read.
        const char *esperado = contas[item.SEQUENCIAL_ITEM_PAGAMENTO - 1];
        SCOPED_TRACE(item.SEQUENCIAL_ITEM_PAGAMENTO);
        // QString treats null and empty as equal in ==, so the comparison below cannot tell them
        // apart. This separate check fails if an empty account turns into NULL or the reverse.
        EXPECT_EQ(item.CONTA_CORRENTE.isNull(), esperado == nullptr);
        if (esperado) EXPECT_EQ(item.CONTA_CORRENTE, QString::fromLatin1(esperado));
        EXPECT_EQ(item.TIPO, QStringLiteral("D"));
        // The title follows from the item number as in the loop that filled the batch: item 5
        // gives 9001 + 4 % 3 = 9002.
        EXPECT_EQ(item.SEQUENCIAL_TITULO_PAGAR, 9001 + (item.SEQUENCIAL_ITEM_PAGAMENTO - 1) % 3);
    }
}

} // namespace
