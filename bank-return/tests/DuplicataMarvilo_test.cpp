// The Marvilo duplicata print: the 36 lines of a duplicata, the file as the
// printer receives it, the agreement statement for one call only and the
// titles marked only once the printer took the file.
#include "bank-return/ArquivoImpressao.h"
#include "bank-return/DuplicataMarvilo.h"
#include "bank-return/tests/SituacaoDuplicata.h"

#include "platform/components/Extenso.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace duplicata;

namespace {

// Runs of spaces stand for the gaps in the expected lines: S(90) before a text puts that text at
// column 91.
QString S(int n) { return QString(n, QLatin1Char(' ')); }


// One title with every printed field filled, so that each expected line below has a value to show.
// The tests with the database take their titles from rows instead.
TDuplicataMarvilo Exemplo()
{
    TDuplicataMarvilo d;
    d.Titulo = 1;
    d.DataEmissao = QStringLiteral("17/12/2026");
    d.NotaSaida = 4711;
    // Large enough that its words need more than 90 characters; a small value would leave the
    // second slice untested.
    d.Valor = Currency::FromString(QStringLiteral("987654321.99"));
    d.NumeroTitulo = QStringLiteral("4711-1");
    d.DataVencimento = QStringLiteral("16/01/2027");
    d.RazaoSocial = QStringLiteral("FRIGORIFICO VALE");
    d.Endereco = QStringLiteral("RUA DR. MARURI 880");
    // The spaces around the city are deliberate. The line with the state alone prints it trimmed,
    // while the next line joins it untrimmed to " - SC", which gives " CONCORDIA  - SC" with two
    // spaces before the dash.
    d.Descricao = QStringLiteral(" CONCORDIA ");
    d.Uf = QStringLiteral("SC");
    d.Cep = QStringLiteral("89700-000");
    d.Cgc = QStringLiteral("45.723.174/0001-10");
    d.InscricaoEstadual = QStringLiteral("250.123.456");
    return d;
}

} // namespace

// Compares all 36 lines as one text, so blank lines and trailing spaces count too. Index n of the
// expected list is line n + 1 of the form: index 5 is the sixth line.
TEST(DuplicataMarvilo, ThirtySixLinesWithTheWordsIn90CharacterSlices)
{
    const TDuplicataMarvilo d = Exemplo();
    // The expected words come from the same functions of the platform, so this test proves how
    // they are cut and placed, not how they are spelled.
    const QString extenso = MaiusculasAZ(ValorPorExtenso(d.Valor));
    ASSERT_GT(extenso.size(), 90);   // the words run into the second slice
    QStringList esperado(36, QString());
    esperado[0] = QStringLiteral("\x1b\x0f");
    esperado[5] = S(90) + QStringLiteral("17/12/2026");
    // The gaps between these fields are fixed, not their columns: the title follows the value
    // after 17 spaces whatever the value's length. The invoice number is filled with zeros to six
    // digits, 4711 giving 004711.
    esperado[9] = S(38) + QStringLiteral("004711") + S(17) + QStringLiteral("987.654.321,99") + S(17) +
                  QStringLiteral("4711-1") + S(9) + QStringLiteral("16/01/2027");
    esperado[16] = S(47) + QStringLiteral("FRIGORIFICO VALE");
    esperado[17] = S(47) + QStringLiteral("RUA DR. MARURI 880");
    esperado[18] = S(47) + QStringLiteral("CONCORDIA") + S(54) + QStringLiteral("SC");
    esperado[19] = S(47) + QStringLiteral(" CONCORDIA  - SC") + S(43) + QStringLiteral("89700-000");
    esperado[20] = S(47) + QStringLiteral("RUA DR. MARURI 880");
    esperado[21] = S(47) + QStringLiteral("45.723.174/0001-10") + S(43) + QStringLiteral("250.123.456");
    // Slices are cut by character count, even inside a word. One that starts past the end of the
    // words is empty, and its line keeps just the 47 spaces.
    esperado[24] = S(47) + extenso.left(90);
    esperado[25] = S(47) + extenso.mid(90, 90);
    esperado[26] = S(47) + extenso.mid(180, 90);
    EXPECT_EQ(LinhasDuplicataMarvilo(d).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());

    // The file: each line with CR LF, condensed print switched off at the end.
    const QByteArray arquivo = BytesArquivoTexto(ArquivoDuplicataMarvilo({d}));
    // Five line ends come before the date: one after the control line and four for the blank lines
    // at index 1 to 4.
    EXPECT_TRUE(arquivo.startsWith("\x1b\x0f\r\n\r\n\r\n\r\n\r\n" + QByteArray(90, ' ') + "17/12/2026\r\n"));
    EXPECT_TRUE(arquivo.endsWith("\r\n\r\n\x1b\x12\r\n"));
    // 36 lines of the title and one closing line.
    EXPECT_EQ(arquivo.count("\r\n"), 37);
    // The closing line belongs to the file and not to a title, so an empty list still produces it.
    EXPECT_EQ(BytesArquivoTexto(ArquivoDuplicataMarvilo({})), QByteArray("\x1b\x12\r\n"));
}

namespace {

// Runs the print against real rows. Each test chooses invoices with Escolhe, calls
// ImprimeDuplicataMarvilo, then reads the file from the temporary folder and the titles'
// situations from the database.
class DuplicataMarviloBanco : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows left by an earlier run are removed first, titles before the invoices and the client
        // they refer to. Invoice 4711 gets one title in 'G' and one in 'I', invoice 4712 one in
        // 'G', so the situations start as "GIG".
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 34201 AND 34209;"
            "DELETE FROM korva_mat.nota_saida WHERE sequencial_nota_saida BETWEEN 34201 AND 34209;"
            "DELETE FROM korva_fin.cliente WHERE codigo_cliente = 34201;"
            "INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, inscricao_estadual, endereco)"
            "  VALUES (34201, 'FRIGORIFICO VALE', '45.723.174/0001-10', '250.123.456', 'RUA DR. MARURI 880');"
            "INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida) VALUES"
            "  (34201, 1, 4711), (34202, 1, 4712);"
            "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo,"
            "  data_emissao, data_vencimento, valor, codigo_cliente, sequencial_nota_saida, situacao_duplicata) VALUES"
            "  (34201, 1, '4711-1', '2026-12-17', '2027-01-16', 100.00, 34201, 34201, 'G'),"
            "  (34202, 1, '4711-2', '2026-12-17', '2027-02-15', 200.00, 34201, 34201, 'I'),"
            "  (34203, 1, '4712-1', '2026-12-17', '2027-01-16', 300.00, 34201, 34202, 'G');"));
        m_host = std::make_unique<HostSession>(korvatest::ConnInfo());
        // Queries find their database by this name, so the name here and in the TQuery
        // constructors must stay equal.
        m_database = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        m_database->SetHandle(m_host.get());
        m_duplicata = std::make_unique<TQuery>(QStringLiteral("Q_Impressao_Duplicata"), QStringLiteral("Data_Base"));
        m_marchant = std::make_unique<TQuery>(QStringLiteral("Q_VerificaMarchant"), QStringLiteral("Data_Base"));
        // The agreement check of the test: the load has agreement orders
        // when the load number is 1.
        m_marchant->SQL().Add(QStringLiteral("SELECT CASE WHEN :SEQUENCIAL_ROMANEIO = 1 THEN 1 ELSE 0 END QUANTIDADE"));
        // This condition accepts every title. What limits a print to the chosen invoices is
        // therefore added by the routine under test, not by this text.
        m_texto = Texto(QStringLiteral("1 = 1"));
        // The routine gets the address of m_texto, so a test can change the base text after SetUp
        // and the next call sees it. The last text is the agreement statement, limited to invoice
        // 4712.
        m_membros = {m_duplicata.get(), &m_texto, 0, m_marchant.get(), Texto(QStringLiteral("nf.nota_saida = 4712"))};
        m_impressora.Pasta = m_pasta.path();
    }
    void TearDown() override
    {
        // Torn down from user to provider: the queries work through the database, and the database
        // holds a plain pointer to the session.
        m_duplicata.reset();
        m_marchant.reset();
        m_database.reset();
        m_host.reset();
    }
    // Builds the statement with the columns a duplicata needs; city, state and postal code are
    // constants. WHERE and its condition stay last.
    static QStringList Texto(const QString &condicao)
    {
        return {QStringLiteral("SELECT tr.sequencial_titulo_receber, tr.data_emissao, nf.nota_saida, tr.valor,"),
                QStringLiteral("       tr.numero_titulo, tr.data_vencimento, c.razao_social, c.endereco,"),
                QStringLiteral("       'CONCORDIA' descricao, 'SC' uf, '89700-000' cep, c.cgc, c.inscricao_estadual"),
                QStringLiteral("  FROM korva_fin.titulo_receber tr"),
                QStringLiteral("  JOIN korva_mat.nota_saida nf ON nf.sequencial_nota_saida = tr.sequencial_nota_saida"),
                QStringLiteral("  JOIN korva_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente"),
                QStringLiteral(" WHERE ") + condicao};
    }
    // Replaces the choice stored under key 0, and an empty list leaves nothing chosen. The numbers
    // are keys of the invoice rows: 34201 stands for invoice 4711.
    void Escolhe(std::initializer_list<int> notas)
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("DELETE FROM korva.clausula_in WHERE chave = 0"));
        q.ExecSQL();
        for (int n : notas) {
            // SetLines replaces the text; adding a line would leave the INSERT behind the DELETE
            // still held by the query.
            q.SQL().SetLines({QStringLiteral("INSERT INTO korva.clausula_in (chave, numero) VALUES (0, :n)")});
            q.ParamByName(u"n").SetAsInteger(n);
            q.ExecSQL();
        }
    }
    static QString Situacoes() { return duplicatateste::Situacoes(34201, 34203); }
    // A file that cannot be opened reads as empty. That cannot pass for a print without titles,
    // which still holds the closing line.
    QByteArray Arquivo() const
    {
        QFile f(QDir(m_pasta.path()).filePath(QStringLiteral("Dup.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<HostSession> m_host;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TQuery> m_duplicata, m_marchant;
    QStringList m_texto;
    TMembrosMarvilo m_membros;
    QTemporaryDir m_pasta;
    TRDprint m_impressora{nullptr};
};

} // namespace

TEST_F(DuplicataMarviloBanco, NoInvoiceAndNoAgreementGivesTheClosingLineOnly)
{
    Escolhe({});
    ImprimeDuplicataMarvilo(m_membros, m_impressora);
    EXPECT_EQ(Arquivo(), QByteArray("\x1b\x12\r\n"));
    EXPECT_EQ(Situacoes(), QStringLiteral("GIG"));
}

TEST_F(DuplicataMarviloBanco, ChosenInvoiceTitlesPrintedAndMarkedAPrintedOneUnchanged)
{
    Escolhe({34201});
    ImprimeDuplicataMarvilo(m_membros, m_impressora);
    const QByteArray a = Arquivo();
    // Both titles of invoice 4711 are printed, the one already in 'I' included: 2 * 36 + 1 = 73
    // line ends.
    EXPECT_EQ(a.count("\r\n"), 2 * 36 + 1);
    // With 100,00 in place of 987.654.321,99 the value is eight characters shorter, so the title
    // number starts eight columns further left than in the layout test.
    EXPECT_TRUE(a.contains(S(38).toLatin1() + "004711" + S(17).toLatin1() + "100,00" + S(17).toLatin1() + "4711-1" +
                           S(9).toLatin1() + "16/01/2027\r\n"));
    EXPECT_TRUE(a.contains("004711" + S(17).toLatin1() + "200,00"));
    EXPECT_EQ(Situacoes(), QStringLiteral("IIG"));
}

TEST_F(DuplicataMarviloBanco, TheAgreementStatementServesThatCallOnly)
{
    // Both invoices are chosen, so it is the agreement's own condition that keeps 4711 out of the
    // print.
    Escolhe({34202, 34201});
    m_texto = Texto(QStringLiteral("1 = 0"));   // the base text finds nothing
    const QStringList base = m_texto;
    m_membros.Romaneio = 1;
    ImprimeDuplicataMarvilo(m_membros, m_impressora);
    EXPECT_EQ(Arquivo().count("\r\n"), 36 + 1);
    EXPECT_TRUE(Arquivo().contains("004712"));
    // The agreement text must not stay behind in the caller's lines, or later calls would print
    // from it.
    EXPECT_EQ(m_texto, base);
    EXPECT_EQ(Situacoes(), QStringLiteral("GII"));

    // Without agreement orders the same call prints nothing.
    m_membros.Romaneio = 2;
    // Puts the title just marked back to 'G', so that a wrong second marking would show in the
    // last check.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET situacao_duplicata = 'G'"
                                        " WHERE sequencial_titulo_receber = 34203"));
    ImprimeDuplicataMarvilo(m_membros, m_impressora);
    // The closing line alone also shows that the file is written anew and not appended to the
    // previous print.
    EXPECT_EQ(Arquivo(), QByteArray("\x1b\x12\r\n"));
    EXPECT_EQ(Situacoes(), QStringLiteral("GIG"));
}

TEST_F(DuplicataMarviloBanco, ARefusedFileLeavesTheTitlesGenerated)
{
    Escolhe({34201});
    // With no folder set the file goes to the printer launcher, which the test replaces for the
    // length of a scope.
    m_impressora.Pasta.clear();
    TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
        return TResultadoProcesso{true, 1, QStringLiteral("lp: sem impressora")};
    });
    // The error reaches the caller before any title is marked, so the titles can be printed again.
    EXPECT_THROW(ImprimeDuplicataMarvilo(m_membros, m_impressora), EInOutError);
    EXPECT_EQ(Situacoes(), QStringLiteral("GIG"));

    // Accepted, the same titles are marked.
    TLancadorImpressoraEscopo aceita([](const QString &, const QStringList &) { return TResultadoProcesso{true, 0, {}}; });
    // The launcher set last is the one in force, although the refusing one is still in scope.
    ImprimeDuplicataMarvilo(m_membros, m_impressora);
    EXPECT_EQ(Situacoes(), QStringLiteral("IIG"));
}
