// The boleto generation form's storage, printing and e-mail against the real
// database: the stored versions and what reloads, the files handed to the
// desktop (intercepted), the merged batch counted by pdfinfo, and the e-mail
// rows read back from the queue.

#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/office/Shell.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/FaultInjection.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using korvatest::FormDriver;

// Declared at global scope, next to QString, so that the test framework finds it by
// argument-dependent lookup and prints strings readably when a comparison fails.
void PrintTo(const QString &s, std::ostream *os);

namespace {

using receivertest::Linhas;

// Builds the PDF in memory. Each page carries the text plus its number, "dois1" and "dois2" for
// two pages, so files made from different texts differ in their bytes.
QByteArray Pdf(int paginas, const QString &texto)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and the writer after it. The closing part of a
        // PDF is written only then, so reading the buffer inside the block would give an
        // unfinished file.
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        for (int i = 0; i < paginas; ++i) {
            // The painter already starts on a first page. A new page is asked for from the second
            // round on, so two pages asked for give two and not three.
            if (i > 0)
                writer.newPage();
            p.drawText(200, 200, texto + QString::number(i + 1));
        }
    }
    return buffer.data();
}

// Counts pages with an outside program, independent of the code under test. The result is -1 when
// the program does not start, or prints no page count within 30 seconds.
int PaginasPdfinfo(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A file that cannot be opened gives the same empty array as an empty file, so the other side of a
// comparison must be known to hold bytes, as pdf1 and pdf2 do.
QByteArray Conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lowercase hexadecimal, the form the database's own md5() returns, so a stored PDF can be
// compared without fetching its bytes.
QString Md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The form with the operations generation calls itself within reach.
class Form : public TF_eVixImpressaoBoleto {
public:
    using TF_eVixImpressaoBoleto::TF_eVixImpressaoBoleto;
    using TF_eVixImpressaoBoleto::ExisteBoletoGerado;
    using TF_eVixImpressaoBoleto::GravaBoletoGerado;
    using TF_eVixImpressaoBoleto::Calculo_Mora;
    using TF_eVixImpressaoBoleto::Calculo_Multa;
    using TF_eVixImpressaoBoleto::Metodo_Faturamento;
};

// Eight instruction lines with a gap from the third to the seventh. The gap shows that an empty
// line is stored as null and that the eighth keeps its place instead of moving up.
const std::array<QString, 8> kLinhas{QStringLiteral("Linha 1"), QStringLiteral("Linha 2"), QString(), QString(),
                                     QString(), QString(), QString(), QStringLiteral("Linha 8")};

// Seeds three companies that differ in their e-mail set-up: 95 mails with a text, 96 does not
// mail, 97 mails but has no text. Title 95001 is the ordinary case, 95005 belongs to a customer
// without a financial address, and 95006 and 95007 have a numbering bank while 95008 has none.
class ImpressaoBoleto : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // The old rows go before the new ones come in, so a run that broke off halfway does not
        // disturb the next. Dependent rows are deleted ahead of the rows they point to. The
        // companies are not deleted, hence their ON CONFLICT clause.
        korvatest::AdminExec(QStringLiteral(R"SQL(
DELETE FROM korva.notificacao_anexo; DELETE FROM korva.notificacao;
DELETE FROM korva_fin.serasa_pefin_item WHERE id_serasa_pefin_item = 95001;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 95001 AND 95009;
DELETE FROM korva_mat.nota_saida WHERE sequencial_nota_saida BETWEEN 95001 AND 95009;
DELETE FROM korva_fin.cliente WHERE codigo_cliente IN (9501, 9502);
DELETE FROM korva_ven.entidade_email WHERE id_entidade IN (9501, 9502);
DELETE FROM korva_ven.entidade WHERE id_entidade IN (9501, 9502);
DELETE FROM korva_fin.parametros WHERE codigo_empresa IN (95, 96, 97);
DELETE FROM korva.auto_texto WHERE id_auto_texto = 95;
DELETE FROM korva.processo_notificacao WHERE id_processo_notificacao = 95;
DELETE FROM korva_fin.banco WHERE codigo_banco = 953;
INSERT INTO korva_fin.banco (codigo_banco, nome, tipo_numeracao_boleto, numero_boleto) VALUES (953, 'Banco Numera', 'B', 41);
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 95;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj, endereco, cep, uf, cidade) VALUES
  (95, 'Frigorífico Norte', '12.345.678/0001-90', 'Rua do Gado, 10', '88000-000', 'SC', 'Chapecó'),
  (96, 'Empresa sem e-mail', NULL, NULL, NULL, NULL, NULL),
  (97, 'Empresa sem texto', NULL, NULL, NULL, NULL, NULL)
  ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
  VALUES (95, 'Boletos', 'boletos@frigonorte.com.br');
INSERT INTO korva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES (95, 95,
  'Boleto <EMPRESA_RAZAO_SOCIAL> NF <TITULO_NUMERO_NOTA>',
  '<CLIENTE_RAZAO_SOCIAL> (<CLIENTE_CNPJ>): vence <TITULO_DATA_VENCIMENTO>. <EMPRESA_CNPJ> <EMPRESA_ENDERECO> '
  '<EMPRESA_CEP> <EMPRESA_CIDADE>/<EMPRESA_UF> [<CLIENTE_TOTAL_ABERTOS>] Anexo: <LISTA_ANEXO>');
INSERT INTO korva_fin.parametros (codigo_empresa, enviar_email_boleto, id_auto_texto) VALUES
  (95, 1, 95), (96, 0, 95), (97, 1, NULL);
INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (9501, 'Açougue Sul'), (9502, 'Mercado sem e-mail');
INSERT INTO korva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES
  (95001, 9501, 'FI', 'contas@acouguesul.com.br'), (95002, 9501, 'FA', 'notas@acouguesul.com.br'),
  (95003, 9501, 'FI', 'cobranca@acouguesul.com.br'), (95004, 9502, 'FA', 'notas@mercado.com.br');
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc) VALUES
  (9501, 9501, 'Açougue Sul Ltda', '98.765.432/0001-10'), (9502, 9502, 'Mercado Ltda', NULL);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor,
  codigo_cliente, data_vencimento, linha_digitavel_boleto) VALUES
  (95001, 95, 'T1', 123.45, 9501, '2026-12-31', NULL),
  (95002, 95, 'T2', 10, 9501, '2027-01-15', NULL),
  (95003, 96, 'T3', 10, 9501, '2027-01-15', 'LINHA ANTERIOR'),
  (95004, 97, 'T4', 10, 9501, '2027-01-15', NULL),
  (95005, 95, 'T5', 10, 9502, '2027-01-15', NULL),
  (95006, 95, 'T6', 10, 9501, '2027-01-15', NULL), (95007, 95, 'T7', 10, 9501, '2027-01-15', NULL),
  (95008, 95, 'T8', 10, 9501, '2027-01-15', NULL);
UPDATE korva_fin.titulo_receber SET codigo_banco = 953 WHERE sequencial_titulo_receber IN (95006, 95007);
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida) VALUES
  (95001, 95, 777), (95002, 95, 888);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_nota_saida) VALUES (95010, 95002, 95002), (95011, 95002, 95001), (95012, 95001, 95001);
INSERT INTO korva_fin.serasa_pefin_item (id_serasa_pefin_item, codigo_empresa) VALUES (95001, 96);
)SQL"));
        // The form has no owner, so TearDown has to free it.
        form = new Form(nullptr);
        // One page here and two in the next file: the merged batch must then count three, and the
        // contents tell which of the two was stored or reloaded.
        pdf1 = Arquivo(QStringLiteral("boleto1.pdf"), Pdf(1, QStringLiteral("um")));
        pdf2 = Arquivo(QStringLiteral("boleto2.pdf"), Pdf(2, QStringLiteral("dois")));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the form goes before the base fixture it was built on.
        TComponent::Free(form);
        ModuleTest::TearDown();
    }

    QString Arquivo(const QString &nome, const QByteArray &conteudo)
    {
        return receivertest::GravaArquivo(QDir(pasta.path()), nome, conteudo);
    }
    // Stores a boleto with fixed value, justification and texts, so that tests vary just the file,
    // the title and the digitable line. The two instructions at the end come back joined by CR LF
    // in mensagem_completa.
    void Grava(const QString &caminho, double titulo, const char *linha)
    {
        form->GravaBoletoGerado(caminho, QStringLiteral("M"), titulo, Currency::FromString(QStringLiteral("123.45")),
                                QStringLiteral("Reemissão"), QString::fromLatin1(linha), kLinhas,
                                QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"),
                                {QStringLiteral("Instrução 1"), QStringLiteral("Instrução 2")});
    }
    // Sets the print mode of the current database login. The mode goes into the SQL as written, so
    // a caller passes the quotes too ("'V'") or the word NULL. A null pointer leaves the login
    // without an employee row.
    void Funcionario(const char *modo)
    {
        // The login's own rows only: one row decides.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_rh.funcionario WHERE id_funcionario = 95 "
                                            "OR trim(username) = '%1'").arg(UsuarioBanco()));
        // The username is stored with a blank on either side. The 'V' case of the batch test can
        // only come out as opening if the form still matches that name, since a login without a
        // row prints.
        if (modo)
            korvatest::AdminExec(QStringLiteral("INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, "
                                                "modo_emissao_documento_evix) VALUES (95, 'Eu', ' %1 ', %2)")
                                     .arg(UsuarioBanco(), QString::fromLatin1(modo)));
    }

    // Removed with its files when the fixture is destroyed; pdf1 and pdf2 live in it.
    QTemporaryDir pasta;
    Form *form = nullptr;
    QString pdf1, pdf2;
};

// ---------------------------------------------------------------------------
// Stored boletos

TEST_F(ImpressaoBoleto, EachGenerationStoresANewVersionAndTheNewestReloads)
{
    // Two storings for one title add two rows; the second does not overwrite the first.
    Grava(pdf1, 95001, "23790.00000 1");
    Grava(pdf2, 95001, "23790.00000 2");
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT nome_arquivo, usuario_criacao, origem, valor_boleto, linha_instrucao_1, linha_instrucao_2, "
                  "linha_instrucao_3, linha_instrucao_8, mensagem_completa, justificativa, "
                  "data_criacao > now() - interval '1 minute' FROM korva_fin.titulo_receber_boleto "
                  "WHERE sequencial_titulo_receber = 95001 ORDER BY id_titulo_receber_boleto")),
              QStringList({QStringLiteral("boleto1.pdf|%1|M|123.45|Linha 1|Linha 2|<null>|Linha 8|"
                                          "Instrução 1\r\nInstrução 2|Reemissão|t").arg(UsuarioBanco()),
                           QStringLiteral("boleto2.pdf|%1|M|123.45|Linha 1|Linha 2|<null>|Linha 8|"
                                          "Instrução 1\r\nInstrução 2|Reemissão|t").arg(UsuarioBanco())}));
    // The title itself has room for one digitable line, and the latest storing replaces it.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT linha_digitavel_boleto FROM korva_fin.titulo_receber "
                                    "WHERE sequencial_titulo_receber = 95001")),
              QStringList{QStringLiteral("23790.00000 2")});
    EXPECT_TRUE(form->ExisteBoletoGerado(95001));
    EXPECT_FALSE(form->ExisteBoletoGerado(95002));

    // Both were stored within the same second: the later one is the newer.
    QString caminho = form->carregarBoleto(95001);
    // The returned path is the user's temporary folder followed directly by the stored name, so
    // the folder string already ends in a separator.
    EXPECT_EQ(caminho, PastaTemporariaUsuario() + QStringLiteral("boleto2.pdf"));
    EXPECT_EQ(Conteudo(caminho), Conteudo(pdf2));

    // A version dated later wins over one stored after it.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber_boleto SET data_criacao = data_criacao + interval '1 hour' "
        "WHERE sequencial_titulo_receber = 95001 AND nome_arquivo = 'boleto1.pdf'"));
    // boleto1 was stored first but is now dated an hour ahead of boleto2. The creation date
    // therefore ranks above the order of storing, which decides only between equal dates.
    caminho = form->carregarBoleto(95001);
    EXPECT_EQ(caminho, PastaTemporariaUsuario() + QStringLiteral("boleto1.pdf"));
    EXPECT_EQ(Conteudo(caminho), Conteudo(pdf1));

    // A title without a stored version is no exception: the path comes back empty and the reason
    // is left in MotivoFalha.
    EXPECT_EQ(form->carregarBoleto(95002), QString());
    EXPECT_FALSE(form->MotivoFalha.isEmpty());
}

TEST_F(ImpressaoBoleto, AStoredNameBecomesAPlainPdfNameOfThePrivateFolder)
{
    // One stored row is enough, because the loop rewrites its file name for each case.
    Grava(pdf1, 95001, "L");
    const QString pasta = PastaTemporariaUsuario();
    // The rules behind the pairs: what stands before the last slash or backslash is dropped, a
    // leading dash goes, characters unfit for a file name do not survive, and .pdf is added unless
    // the name already ends so in upper or lower case. "x.sh" thus becomes "x.sh.pdf" while
    // "evil.PDF" stays. A name with nothing left over falls back to the default.
    const struct {
        const char *guardado;
        const char *escrito;   // null: the default name
    } casos[] = {
        {"../../x.sh", "x.sh.pdf"},
        {"..\\..\\Windows\\evil.PDF", "evil.PDF"},
        {"/tmp/boleto.pdf", "boleto.pdf"},
        {"-rf", "rf.pdf"},
        {"a|b:c\x01.pdf", "a-b-c.pdf"},
        {"..", nullptr},
        {"   ", nullptr},
        {"", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.guardado);
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber_boleto SET nome_arquivo = '%1' "
                                            "WHERE sequencial_titulo_receber = 95001")
                                 .arg(QString::fromLatin1(c.guardado)));
        // The default name contains the time of the call with its non-digits removed: 31/12/2026
        // 23:59:59 turns into 31122026235959. The clock is read before and after, because the
        // second may change during the call.
        const QString antes = DateTimeToStr(Now()).remove(QRegularExpression(QStringLiteral("\\D")));
        const QString caminho = form->carregarBoleto(95001);
        const QString depois = DateTimeToStr(Now()).remove(QRegularExpression(QStringLiteral("\\D")));
        // Stops the test here on failure, since the checks below take the path apart.
        ASSERT_FALSE(caminho.isEmpty()) << form->MotivoFalha.toStdString();
        EXPECT_TRUE(caminho.startsWith(pasta));
        const QString nome = caminho.mid(pasta.size());
        if (c.escrito) {
            EXPECT_EQ(nome, QString::fromLatin1(c.escrito));
        } else {
            // Either reading is accepted, so a call that crosses from one second to the next does
            // not fail the test.
            EXPECT_TRUE(nome == QStringLiteral("Tit95001") + antes + QStringLiteral(".pdf") || nome == QStringLiteral("Tit95001") + depois + QStringLiteral(".pdf")) << nome.toStdString();
        }
        EXPECT_EQ(Conteudo(caminho), Conteudo(pdf1));
        // Default names made within the same second are equal. Removing the file makes the next
        // case prove its own writing and not find this one.
        QFile::remove(caminho);
    }
    // The first case's name, taken literally, would have landed two levels above the folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("../../x.sh"))));
}

TEST_F(ImpressaoBoleto, ACreditBureauBoletoIsStoredOnItsItemOnly)
{
    // A value other than zero turns the storing away from the title and onto this credit bureau
    // item.
    form->ID_SERASA_PEFIN_ITEM = 95001;
    // 86 characters long, while the item is expected to keep the first 70, which end with "SOMENTE
    // " and its blank.
    const QString local = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO. APÓS O VENCIMENTO SOMENTE NO "
                                         "BANCO EMISSOR");
    form->GravaBoletoGerado(pdf2, QStringLiteral("M"), 95003, Currency::FromString(QStringLiteral("10")), QString(),
                            QStringLiteral("23790.11111"), kLinhas, local, {});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT nome_arquivo, linha_digitavel, linha_instrucao_1, linha_instrucao_8, "
                                    "local_pagamento FROM korva_fin.serasa_pefin_item WHERE id_serasa_pefin_item = 95001")),
              QStringList{QStringLiteral("boleto2.pdf|23790.11111|Linha 1|Linha 8|") + local.left(70)});
    // Compared by hash, so the stored bytes are checked and not just the name beside them.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT md5(boleto_impresso) FROM korva_fin.serasa_pefin_item "
                                    "WHERE id_serasa_pefin_item = 95001")),
              QStringList{Md5(Conteudo(pdf2))});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto "
                                    "WHERE sequencial_titulo_receber = 95003")),
              QStringList{QStringLiteral("0")});
    // The title had a line before the storing and must still have it: the new line belongs to the
    // item.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT linha_digitavel_boleto FROM korva_fin.titulo_receber "
                                    "WHERE sequencial_titulo_receber = 95003")),
              QStringList{QStringLiteral("LINHA ANTERIOR")});
    // Loading looks at the title's own versions even while an item is set, so the PDF just stored
    // on the item is not found through the title.
    EXPECT_EQ(form->carregarBoleto(95003), QString());
    EXPECT_FALSE(form->ExisteBoletoGerado(95003));

    // An item that is not there stores nothing and says so.
    form->ID_SERASA_PEFIN_ITEM = 95999;
    EXPECT_THROW(form->GravaBoletoGerado(pdf1, QStringLiteral("M"), 95003, Currency(), QString(), QString(), kLinhas,
                                         QString(), {}),
                 EDatabaseError);
    // A missing PDF stops the storing with the error.
    form->ID_SERASA_PEFIN_ITEM = 0;
    // With the item back at zero the storing is for the title again, and the file is what fails.
    // The check after it shows that no version without a PDF was left behind.
    EXPECT_THROW(Grava(pasta.filePath(QStringLiteral("nenhum.pdf")), 95001, "L"), EInOutError);
    EXPECT_FALSE(form->ExisteBoletoGerado(95001));
}

TEST_F(ImpressaoBoleto, StoringIsAllOrNothingAloneOrInTheCallersTransaction)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // The same failures are tried twice, as the storing either opens its own transaction or runs
    // inside one that is already open.
    for (const bool naTransacaoDeQuemChama : {false, true}) {
        SCOPED_TRACE(naTransacaoDeQuemChama ? "in the caller's transaction" : "alone");
        korvatest::AllOrNothing c;
        // A storing for a title writes both tables. A version without its digitable line on the
        // title, or the reverse, would be a half-finished storing.
        c.Tables = {QStringLiteral("korva_fin.titulo_receber_boleto"), QStringLiteral("korva_fin.titulo_receber")};
        // The starting state: title 95001 with no version and no digitable line, so anything left
        // by a failed attempt stands out.
        c.Fresh = [] {
            korvatest::AdminExec(QStringLiteral(
                "DELETE FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 95001; "
                "UPDATE korva_fin.titulo_receber SET linha_digitavel_boleto = NULL WHERE sequencial_titulo_receber = 95001"));
        };
        // Captures by reference, which holds because the operation is used within this round of
        // the loop.
        c.Operation = [&] {
            if (!naTransacaoDeQuemChama) {
                Grava(pdf1, 95001, "NOVA");
                return;
            }
            db->StartTransaction();
            try {
                Grava(pdf1, 95001, "NOVA");
            } catch (...) {
                // Only the storing's own work is undone: the caller keeps
                // its transaction and ends it.
                const std::exception_ptr falha = std::current_exception();
                EXPECT_TRUE(db->InTransaction());
                // A commit and not a rollback, on purpose: a rollback would hide leftovers of a
                // half-finished storing, whereas a commit makes them show in the tables.
                db->Commit();
                std::rethrow_exception(falha);
            }
            // Success leaves the transaction open as well. The storing does not commit work the
            // caller has not finished.
            EXPECT_TRUE(db->InTransaction());
            db->Commit();
        };
        EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    }
}

// ---------------------------------------------------------------------------
// Printing

using receivertest::Desktop;

TEST_F(ImpressaoBoleto, OneStoredBoletoIsOpenedOrPrinted)
{
    Grava(pdf1, 95001, "L");
    Desktop desktop;
    FormDriver driver;
    const QString caminho = PastaTemporariaUsuario() + QStringLiteral("boleto1.pdf");
    // The second argument chooses between opening in the viewer (true) and sending to the printer
    // (false).
    EXPECT_TRUE(form->ImprimeBoletoGerado(95001, true));
    EXPECT_TRUE(form->ImprimeBoletoGerado(95001, false));
    // One list checks the programs, the file handed over and the order of the two calls.
    EXPECT_EQ(desktop.chamadas, QStringList({QStringLiteral("xdg-open ") + caminho, QStringLiteral("lp ") + caminho}));
    EXPECT_TRUE(form->MotivoFalha.isEmpty());

    // Emptied so that the check below speaks for the failing call alone.
    desktop.chamadas.clear();
    // With nothing stored, the call returns false and leaves its reason in MotivoFalha. Telling
    // the user is left to the caller, so no message box appears.
    EXPECT_FALSE(form->ImprimeBoletoGerado(95002, true));
    EXPECT_FALSE(form->MotivoFalha.isEmpty());
    EXPECT_TRUE(desktop.chamadas.isEmpty());
    EXPECT_TRUE(driver.MessagesSeen().empty());
}

TEST_F(ImpressaoBoleto, TheBatchIsMergedAndOpenedOrPrintedByTheUsersModeAndImprimir)
{
    // The merged file has a fixed name in the user's folder, so each case writes the same path
    // again.
    const QString merge = PastaTemporariaUsuario() + QStringLiteral("Merge.pdf");
    // Imprimir 0 opens whatever the mode says. Imprimir 1 prints unless the mode is 'V'; a null
    // mode and a missing employee row count like 'I'.
    const struct {
        const char *modo;   // null: no employee row
        int imprimir;
        const char *programa;
    } casos[] = {
        {"'V'", 1, "xdg-open"}, {"'I'", 1, "lp"}, {"'V'", 0, "xdg-open"}, {"'I'", 0, "xdg-open"},
        {"NULL", 1, "lp"},      {nullptr, 1, "lp"}, {nullptr, 0, "xdg-open"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.modo ? c.modo : "no employee row") + ", Imprimir " + std::to_string(c.imprimir));
        // Set anew for each case on the same form, so the mode has to be read when printing and
        // not when the form is created.
        Funcionario(c.modo);
        form->Imprimir = c.imprimir;
        Desktop desktop;
        FormDriver driver;
        EXPECT_TRUE(form->ImprimeBoletosGerados({pdf1, pdf2}));
        // A single call for the whole batch: the two files reach the desktop merged, not one by
        // one.
        EXPECT_EQ(desktop.chamadas, QStringList{QString::fromLatin1(c.programa) + u' ' + merge});
        // One page from pdf1 and two from pdf2.
        EXPECT_EQ(PaginasPdfinfo(merge), 3);
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
}

TEST_F(ImpressaoBoleto, AnEmptyOrBrokenBatchIsNoSuccessInTheBatchAndKeepsItsReason)
{
    Desktop desktop;
    {
        // Outside the title screen's batch an empty list is told to the user and counts as
        // handled, so the result is true.
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Nenhum Boleto a Ser Impresso!"));
        EXPECT_TRUE(form->ImprimeBoletosGerados({}));
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtInformation);
    }
    // In the batch the same text goes to MotivoFalha with a false result, and no box interrupts
    // the run.
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    {
        FormDriver driver;
        EXPECT_FALSE(form->ImprimeBoletosGerados({}));
        EXPECT_EQ(form->MotivoFalha, QStringLiteral("Nenhum Boleto a Ser Impresso!"));
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
    // A file that cannot be read is a failure in both settings, unlike the empty list. The reason
    // names the file, and no message is shown.
    for (const bool lote : {true, false}) {
        form->ImpressaoBoletoPelaTelaTituloReceber = lote;
        FormDriver driver;
        EXPECT_FALSE(form->ImprimeBoletosGerados({pdf1, pasta.filePath(QStringLiteral("sumiu.pdf"))}));
        EXPECT_TRUE(form->MotivoFalha.contains(QStringLiteral("sumiu.pdf"))) << form->MotivoFalha.toStdString();
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
    // This covers the calls above together. Even the batch whose first file was good sent nothing
    // to the desktop, so no partial merge goes out.
    EXPECT_TRUE(desktop.chamadas.isEmpty());
}

// ---------------------------------------------------------------------------
// Boleto e-mail

QStringList Notificacoes()
{
    // Ordered by id, so the rows stand in the order they were queued.
    return Linhas(QStringLiteral("SELECT id_processo_notificacao, tipo, remetente, destinatario, assunto, mensagem, "
                                 "enviado, tabela, chave, codigo_empresa FROM korva.notificacao ORDER BY id_notificacao"));
}

QStringList Anexos()
{
    return Linhas(QStringLiteral("SELECT nome_arquivo, md5(anexo) FROM korva.notificacao_anexo "
                                 "ORDER BY id_notificacao_anexo"));
}

TEST_F(ImpressaoBoleto, NothingIsReadOrQueuedWhenNoEMailIsWanted)
{
    FormDriver driver;
    // Drops the statements of the set-up, so the counts below belong to the calls under test.
    StatementLog::Clear();
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(95001, pdf1, false));
    EXPECT_TRUE(StatementLog::Entries().isEmpty());
    // The company does not mail boletos: only that is asked.
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(95003, pdf1, true));
    // The call for title 95001 added nothing and the one for 95003 a single statement, which finds
    // that company 96 has mailing switched off.
    EXPECT_EQ(StatementLog::Entries().size(), 1);
    // The subject column would appear in the log if the mail text had been read.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("ASSUNTO")), 0);
    EXPECT_TRUE(Notificacoes().isEmpty());
    EXPECT_TRUE(driver.MessagesSeen().empty());
}

TEST_F(ImpressaoBoleto, TheBoletoIsMailedToTheFinancialAddressesWithItsPdf)
{
    // Stores the two-page file, so the stored boleto and the one passed by path below can be told
    // apart.
    Grava(pdf2, 95001, "L");
    FormDriver driver;
    // The stored boleto, then the file the caller names.
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(95001, true));
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(95001, pdf1, true));
    // The customer's two "FI" addresses are joined by a semicolon in the order of their ids, and
    // the "FA" one is left out. The open total has no value here and leaves empty brackets. %1
    // takes the attachment's name, and the 0 after it is the sent flag of a row still waiting.
    const QString comum = QStringLiteral("95|E|boletos@frigonorte.com.br|contas@acouguesul.com.br;cobranca@acouguesul.com.br|"
                                         "Boleto Frigorífico Norte NF 777|Açougue Sul Ltda (98.765.432/0001-10): vence "
                                         "31/12/2026. 12.345.678/0001-90 Rua do Gado, 10 88000-000 Chapecó/SC [] Anexo: %1|"
                                         "0|KORVA_FIN.TITULO_RECEBER|95001|95");
    EXPECT_EQ(Notificacoes(), QStringList({comum.arg(QStringLiteral("boleto2.pdf")), comum.arg(QStringLiteral("boleto1.pdf"))}));
    EXPECT_EQ(Anexos(), QStringList({QStringLiteral("boleto2.pdf|") + Md5(Conteudo(pdf2)),
                                     QStringLiteral("boleto1.pdf|") + Md5(Conteudo(pdf1))}));
    EXPECT_TRUE(driver.MessagesSeen().empty());
}

TEST_F(ImpressaoBoleto, WithoutABoletoTheMailGoesWithoutAttachmentAndTheFirstInvoiceNamesIt)
{
    FormDriver driver;
    // A title without a stored boleto is still mailed and counts as success; it just has no
    // attachment.
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(95002, true));
    const QStringList linhas = Notificacoes();
    // Stops here if the count is wrong, because the checks below index the first row.
    ASSERT_EQ(linhas.size(), 1);
    // Title 95002 is linked to two invoices. Link 95010 leads to note 888 and link 95011 to note
    // 777, whose own sequence is the lower one. The lowest link decides, so 888 is named.
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("|Boleto Frigorífico Norte NF 888|"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("vence 15/01/2027.")));
    // With no file to list, the placeholder stays in the text as it is.
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("Anexo: <LISTA_ANEXO>|"))) << linhas[0].toStdString();
    EXPECT_TRUE(Anexos().isEmpty());
}

TEST_F(ImpressaoBoleto, NothingToWriteToOrFromIsNoSuccess)
{
    FormDriver driver;
    EXPECT_FALSE(form->GerarNotificacaoEnvioBoleto(95005, pdf1, true));   // the customer has no "FI" address
    // A sender of one blank counts as none. Title 95001 is mailed in the tests above, so the
    // sender is the only thing that can fail here.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.processo_notificacao SET remetente_default = ' ' "
                                        "WHERE id_processo_notificacao = 95"));
    EXPECT_FALSE(form->GerarNotificacaoEnvioBoleto(95001, pdf1, true));
    EXPECT_TRUE(Notificacoes().isEmpty());
    EXPECT_TRUE(driver.MessagesSeen().empty());
}

TEST_F(ImpressaoBoleto, ACompanyWithoutNotificationParametersIsToldOrRaisedInTheBatch)
{
    const QString texto = QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
    {
        FormDriver driver;
        // Company 97 wants mail but has no text assigned. Outside the batch the user gets a
        // warning, and the result is still true although nothing is queued.
        driver.ExpectMessage(texto);
        EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(95004, pdf1, true));
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtWarning);
    }
    // In the batch the same text is raised as an exception, which the caller can record against
    // the title.
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    FormDriver driver;
    try {
        form->GerarNotificacaoEnvioBoleto(95004, pdf1, true);
        // Reached only if the call returned normally. The try block is used because the message is
        // compared as well as the type.
        ADD_FAILURE() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), texto);
    }
    EXPECT_TRUE(driver.MessagesSeen().empty());
    EXPECT_TRUE(Notificacoes().isEmpty());
}

TEST_F(ImpressaoBoleto, TheNotificationLogColoursItsLinesAndPopsThemUpInCountry5860)
{
    // Owned by the form, so it is freed with it. Both rounds write to the same memo, and the
    // second must add its line after the first.
    auto *log = new TMemo(form, form);
    for (const bool pais5860 : {false, true}) {
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva; "
                                            "INSERT INTO korva.config_korva (codigo_pais_empresa) VALUES (%1)")
                                 .arg(pais5860 ? 5860 : 1058));
        FormDriver driver;
        // The round's 0 or 1 ends the text, so the second check cannot be met by the line of the
        // first.
        const QString texto = QStringLiteral("Falta o remetente ") + QString::number(pais5860);
        if (pais5860)
            driver.ExpectMessage(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o "
                                                "erro retornado.\r") + texto);
        AdicionaLogNotificacao(log, texto, clRed);
        // An empty text adds no line and shows no message. The log must therefore still end with
        // the line before it.
        AdicionaLogNotificacao(log, QString(), clRed);
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(log->toPlainText().endsWith(texto + u'\n'));
    }
}

// ---------------------------------------------------------------------------
// Creation, numbering and the cedente's codes

TEST_F(ImpressaoBoleto, CreationReadsTheBillingMethodAndTheInterestAndFineReadings)
{
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva"));
    {
        // The settings are read at construction, so a form of its own is needed after the table
        // was emptied; the fixture's form was created earlier.
        Form vazio(nullptr);
        EXPECT_EQ(QStringList({vazio.Metodo_Faturamento, vazio.Calculo_Mora, vazio.Calculo_Multa}),
                  QStringList({QString(), QString(), QString()}));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between the macro's arguments.
        EXPECT_EQ((std::tuple{vazio.Imprimir, vazio.Faturamento, vazio.Empresa, vazio.ID_SERASA_PEFIN_ITEM}),
                  (std::tuple{1, 0, 0.0, 0.0}));
        EXPECT_EQ(vazio.Caption(), QStringLiteral("Detalhe Nota Faturada"));
    }
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.config_korva (calculo_faturamento, calculo_mora, calculo_multa) "
                                        "VALUES ('METODO_H', 'METODO_C', NULL)"));
    // The null fine setting must read as an empty string, just as a missing row does.
    Form lido(nullptr);
    EXPECT_EQ(QStringList({lido.Metodo_Faturamento, lido.Calculo_Mora, lido.Calculo_Multa}),
              QStringList({QStringLiteral("METODO_H"), QStringLiteral("METODO_C"), QString()}));
}

TEST_F(ImpressaoBoleto, TheNossoNumeroIsCommittedOnlyWhenNoTransactionWasOpen)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Puts the bank's counter and the two titles' numbers in one string: "42:42,-" means counter
    // 42, title 95006 numbered 42 and title 95007 without a number.
    const auto numeros = [] {
        return Linhas(QStringLiteral("SELECT (SELECT numero_boleto FROM korva_fin.banco WHERE codigo_banco = 953) || ':' || "
                                     "string_agg(coalesce(numero_titulo_banco, '-'), ',' ORDER BY sequencial_titulo_receber) "
                                     "FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber IN (95006, 95007)"));
    };
    // The bank's counter was seeded at 41, so the first number handed out is 42. No transaction
    // was open, so the call commits the counter and the title together.
    EXPECT_EQ(form->ObtemNossoNumero(95006), QStringLiteral("42"));
    EXPECT_EQ(numeros(), QStringList{QStringLiteral("42:42,-")});
    EXPECT_EQ(form->ObtemNossoNumero(95006), QStringLiteral("42"));   // a numbered title keeps its number

    db->StartTransaction();
    // 43 and not 44: asking again for 95006 did not move the counter.
    EXPECT_EQ(form->ObtemNossoNumero(95007), QStringLiteral("43"));
    EXPECT_TRUE(db->InTransaction());
    // The reading runs outside the open transaction and sees committed data alone. The 43 just
    // handed out must not show yet.
    EXPECT_EQ(numeros(), QStringList{QStringLiteral("42:42,-")});   // nothing committed behind the opener's back
    // A title that cannot be numbered raises; the opener's transaction goes on.
    EXPECT_THROW(form->ObtemNossoNumero(95008), EDatabaseError);
    EXPECT_TRUE(db->InTransaction());
    // Takes back both the counter and the number of 95007, so 43 is free again.
    db->Rollback();
    EXPECT_EQ(numeros(), QStringList{QStringLiteral("42:42,-")});
}

// Plain functions without form or database, hence no fixture.
TEST(CodigosBoleto, CedenteCodesWalletsAndTheFourteenDigitDocument)
{
    // Non-digits are dropped and the rest is filled with zeros on the left to 14: eleven digits
    // get three zeros. Eighteen digits are kept whole. A text without any digit gives fifteen
    // zeros, one more than the text "0" does.
    const struct {
        const char *texto, *esperado;
    } documentos[] = {
        {"12.345.678/0001-90", "12345678000190"}, {"123.456.789-01", "00012345678901"},
        {"", "000000000000000"},                  {"sem número", "000000000000000"},
        {"0", "00000000000000"},                  {"123456789012345678", "123456789012345678"},
    };
    for (const auto &d : documentos)
        EXPECT_EQ(FormataCNPJ14(QString::fromUtf8(d.texto)), QString::fromLatin1(d.esperado)) << d.texto;

    TDadosCedenteBoleto base;
    // The blanks around the code have to be trimmed before it is padded.
    base.CodigoCedente = QStringLiteral(" 123456 ");
    base.DigitoCedente = QStringLiteral("7");
    base.CodigoCedenteDaycoval = QStringLiteral("98765");
    base.DigitoCedenteDaycoval = QStringLiteral("4");
    base.OperacaoDaycoval = QStringLiteral("OP1");
    base.CodigoEmpresaBanco = QStringLiteral("CONV01");
    // Bank 707 takes the second set of code, digit and operation; 224 takes the operation but
    // keeps the ordinary code. The code is padded to nine digits, except that bank 33 pads six
    // digits to seven and eight to nine. For 237, twelve digits with leading zeros shrink to nine,
    // so the width is applied to the number and not to the text.
    const struct {
        int banco;
        const char *codigo;   // null: the base code
        const char *cedente, *digito, *convenio;
    } cedentes[] = {
        {707, nullptr, "000098765", "4", "OP1"},   {224, nullptr, "000123456", "7", "OP1"},
        {33, nullptr, "0123456", "7", "CONV01"},   {33, "12345678", "012345678", "7", "CONV01"},
        {1, nullptr, "000123456", "7", "CONV01"},  {237, "000000000123", "000000123", "7", "CONV01"},
    };
    for (const auto &c : cedentes) {
        // A fresh copy for each case, so a code set for one bank does not carry over to the next.
        TDadosCedenteBoleto d = base;
        d.Banco = c.banco;
        if (c.codigo)
            d.CodigoCedente = QString::fromLatin1(c.codigo);
        const TCodigoCedenteBoleto r = CodigoCedenteBoleto(d);
        EXPECT_EQ(QStringList({r.CodigoCedente, r.DigitoCodigoCedente, r.CodigoConvenio}),
                  QStringList({QString::fromLatin1(c.cedente), QString::fromLatin1(c.digito), QString::fromLatin1(c.convenio)}))
            << c.banco;
    }
    base.Banco = 237;
    base.CodigoCedente = QStringLiteral("12A45");
    // A letter inside the code raises the conversion error; it is neither dropped nor padded over.
    EXPECT_THROW(CodigoCedenteBoleto(base), EConvertError);

    // Bank 741 gives 19 with or without a wallet of the account's own. For 399 the own wallet
    // counts only with type 1; otherwise registration decides between CSB and CNR. Without an own
    // wallet, 453 has a fixed one, 422 goes by the billing method, and 237 falls back to the
    // general wallet.
    const struct {
        int banco;
        const char *impressao;   // null: no wallet of the account's own
        int registrada, tipo;
        const char *metodo, *esperada;
    } carteiras[] = {
        {741, "09", 1, 0, "", "19"},      {399, "09", 1, 0, "", "CSB"},    {399, "09", 0, 0, "", "CNR"},
        {399, "09", 1, 1, "", "09"},      {237, "09", 1, 0, "", "09"},     {453, nullptr, 1, 0, "", "CS-46"},
        {422, nullptr, 1, 0, "METODO_H", "02"}, {422, nullptr, 1, 0, "METODO_C", "17"},
        {399, nullptr, 1, 1, "", "CSB"},  {399, nullptr, 0, 1, "", "CNR"}, {741, nullptr, 0, 0, "", "19"},
        {237, nullptr, 0, 0, "", "17"},
    };
    for (const auto &c : carteiras) {
        TDadosCarteiraBoleto d;
        d.Banco = c.banco;
        // An invalid QVariant stands for the database null, which is not the same as an empty
        // wallet text.
        d.CarteiraImpressao = c.impressao ? QVariant(QString::fromLatin1(c.impressao)) : QVariant();
        d.CobrancaRegistrada = c.registrada;
        d.TipoCobrancaCarteira = c.tipo;
        d.MetodoFaturamento = QString::fromLatin1(c.metodo);
        // The same in all cases, and different from the account's own "09", so the result shows
        // which of the two was used.
        d.Carteira = QStringLiteral("17");
        EXPECT_EQ(CarteiraBoleto(d), QString::fromLatin1(c.esperada)) << c.banco << " " << (c.impressao ? c.impressao : "null");
    }
}

} // namespace
