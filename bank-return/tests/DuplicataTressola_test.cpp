// The Tressola duplicata page: its layout as a whole page, the special
// conditions, producer values, the CNPJ and CPF forms and the observations.
#include "bank-return/DuplicataTressola.h"
#include "bank-return/tests/PaginaEsperada.h"
#include "bank-return/tests/PaginasDuplicataDemo.h"
#include "bank-return/tests/SituacaoDuplicata.h"

#include "frame/placeholders/ServicosVizinhos.h"
#include "host/forms/U_Nota_Saida.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace duplicata;
using namespace matrizteste;
using namespace duplicatateste;

namespace {

// Joins a page into one string, so a mismatch shows both pages as text in the test's message.
std::string J(const QStringList &linhas) { return linhas.join(QLatin1Char('\n')).toStdString(); }

// A title of a company with a discount and no producer values. Tests change single fields of this
// copy to reach the other cases.
TDuplicataTressola Exemplo()
{
    TDuplicataTressola d;
    d.NumeroTitulo = QStringLiteral("4711-1");
    d.DataEmissao = QDate(2026, 12, 17);
    d.DataVencimento = QDate(2027, 1, 16);
    d.Valor = Currency::FromString(QStringLiteral("1234.56"));
    d.Desconto = Currency::FromInt(10);
    d.DataDesconto = QDate(2027, 1, 6);
    d.DescricaoEspecieCobranca = QStringLiteral("CARTEIRA");
    d.RazaoSocial = QStringLiteral("FRIGORIFICO VALE");
    d.Endereco = QStringLiteral("RUA DR. MARURI 880");
    d.Cep = QStringLiteral("89700-000");
    // One digit short on purpose: the page must show it with the leading zero, as
    // 05.723.174/0001-10.
    d.Cgc = QStringLiteral("5.723.174/0001-10");   // 13 digits
    d.TipoPessoa = QStringLiteral("J");
    d.InscricaoEstadual = QStringLiteral("250123456");
    d.PracaPagamento = QStringLiteral("RUA A 1 - CEP.89700-000 - CONCORDIA-SC");
    d.BairroCobranca = QStringLiteral("CENTRO");
    d.Descricao = QStringLiteral("CONCORDIA");
    d.Uf = QStringLiteral("SC");
    // Longer than its place on the page: of these 50 characters the first 36 are printed, ending
    // in "REPRESENTAC".
    d.Representante = QStringLiteral("7 - AGENCIA ALTO URUGUAI REPRESENTACOES COMERCIAIS");
    d.NotaDiaSaida = QStringLiteral("17");
    return d;
}

// Prints one title on a page of 36 lines by 140 columns and reads the text back from the job
// itself, without a file. In the returned list line n is at index n - 1.
QStringList Imprime(const TDuplicataTressola &d, const QString &condicoes)
{
    TRDprint rd(nullptr);
    rd.TamanhoQteLinhas = 36;
    rd.TamanhoQteColunas = 140;
    rd.Abrir();
    ImprimeDuplicataTressola(rd, d, condicoes);
    return rd.Trabalho()->TextoPagina(1);
}

} // namespace

// Punctuation is dropped and the digits are filled with zeros on the left, to 14 for a CNPJ and 11
// for a CPF. Thus 1234567890 becomes 012.345.678-90, while 00012345678901 loses its extra zeros
// first and becomes 123.456.789-01.
TEST(DuplicataTressola, CnpjAndCpfForms)
{
    struct Caso {
        const char *cgc;
        const char *esperado;
        // Selects the function to call; the number of digits does not decide the form.
        bool cnpj;
    } casos[] = {
        {"45.723.174/0001-10", "45.723.174/0001-10", true},
        {"5.723.174/0001-10", "05.723.174/0001-10", true},   // 13 digits: a leading zero
        {"123.456.789-01", "123.456.789-01", false},
        {"1234567890", "012.345.678-90", false},
        {"000.123.456.789-01", "123.456.789-01", false},       // read as a number
        {"sem", "", true},                                     // no digit: nothing printed
        {"sem", "", false},
    };
    for (const Caso &c : casos) {
        const QString cgc = QString::fromUtf8(c.cgc);
        // The input is added to the message because the cases share one check, which would not
        // tell them apart.
        EXPECT_EQ(c.cnpj ? FormataCNPJ(cgc) : FormataCPF(cgc), QString::fromUtf8(c.esperado)) << c.cgc;
    }
}

TEST(DuplicataTressola, SpecialConditions)
{
    // Spaces around the answer are removed before it enters the sentence.
    EXPECT_EQ(CondicoesEspeciais(QStringLiteral(" 5,00% ")),
              QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"));
    // An answer of spaces gives an empty text, not the sentence with a hole in it.
    EXPECT_EQ(CondicoesEspeciais(QStringLiteral("   ")), QString());
}

// Checks the page as a whole, so a text that lands anywhere else fails as well as a missing one.
TEST(DuplicataTressola, WholePageWithDiscountConditionsAndObservations)
{
    TDuplicataTressola d = Exemplo();
    // The second observation has just its first field: its empty texts print nothing, but its zero
    // value still appears as 0,00.
    d.Observacoes = {{QStringLiteral("A"), QStringLiteral("OBS2"), QStringLiteral("X"), Currency::FromInt(3)},
                     {QStringLiteral("B"), QString(), QString(), Currency()}};
    const std::vector<QString> w = ExtensoTressola(d.Valor);
    EXPECT_EQ(w[0].size(), 43);
    EXPECT_TRUE(w[2].endsWith(u'*'));
    const QString condicoes = CondicoesEspeciais(QStringLiteral("5,00%"));
    EXPECT_EQ(J(Imprime(d, condicoes)),
              J(Pagina(36, {{7, 56, "17 DE DEZEMBRO DE 2026"},
                            {9, 7, "DEZEMBRO"},
                            {9, 22, "2026"},
                            {11, 29, "4711-1"},
                            {11, 38, "R$"},
                            {11, 41, "  1.234,56"},
                            {11, 53, "4711-1"},
                            {11, 62, "16/01/2027"},
                            {13, 38, "10,00"},
                            {13, 60, "06/01/2027"},
                            {14, 38, condicoes},
                            {15, 39, "FRIGORIFICO VALE"},
                            {16, 39, "RUA DR. MARURI 880"},
                            {17, 39, "CONCORDIA"},
                            {17, 66, "89700-000"},
                            {17, 77, "SC"},
                            {18, 39, "RUA A 1 - CEP.89700-000 - CONCORDIA-SC"},
                            {19, 39, "CENTRO"},
                            {20, 39, "05.723.174/0001-10"},
                            {20, 66, "250123456"},
                            {22, 38, w[0]},
                            {23, 38, w[1]},
                            {24, 38, w[2]},
                            {31, 29, "17"},
                            {32, 29, "CARTEIRA"},
                            {33, 29, "REPRESENTANTE.: 7 - AGENCIA ALTO URUGUAI REPRESENTAC"},
                            {13, 2, "A"},
                            {13, 5, "OBS2"},
                            {13, 13, "X"},
                            {13, 17, "      3,00"},
                            {14, 2, "B"},
                            {14, 17, "      0,00"}})));
}

// Takes the other branch of several choices at once: due on the day of issue, a person instead of
// a company, a rural producer, no discount and blank texts.
TEST(DuplicataTressola, ProducerValuesCpfPresentationDueDateAndNoConditions)
{
    TDuplicataTressola d = Exemplo();
    // A due date equal to the issue date prints "C/Apresen." in place of the date.
    d.DataVencimento = d.DataEmissao;
    d.TipoPessoa = QStringLiteral("F");
    d.Cgc = QStringLiteral("1234567890");
    // When filled, the producer values take the place of the client's address, city, postal code,
    // state and registration.
    d.ProdutorEndereco = QStringLiteral("LINHA SAO JOSE");
    d.ProdutorCidade = QStringLiteral("IPIRA");
    d.ProdutorCep = QStringLiteral("89669-000");
    d.ProdutorUf = QStringLiteral("SC");
    d.ProdutorInscricao = QStringLiteral("PR-998877");
    d.Desconto = Currency();
    d.NotaDiaSaida = QStringLiteral("  ");
    const QStringList p = Imprime(d, QString());
    EXPECT_EQ(p[10].mid(61).trimmed(), QStringLiteral("C/Apresen."));
    EXPECT_EQ(p[12], QString());   // no discount, no rebate
    EXPECT_EQ(p[13], QString());   // a blank answer prints nothing on line 14
    EXPECT_EQ(p[15].mid(38), QStringLiteral("LINHA SAO JOSE"));
    // IPIRA and 22 spaces make 27 characters from column 39, so the postal code keeps its column
    // 66 and the state its column 77.
    EXPECT_EQ(p[16].mid(38), QStringLiteral("IPIRA") + QString(22, u' ') + QStringLiteral("89669-000  SC"));
    // The CPF has 14 characters and 13 spaces follow, which again brings the registration to
    // column 66.
    EXPECT_EQ(p[19].mid(38), QStringLiteral("012.345.678-90             PR-998877"));
    EXPECT_EQ(p[30], QString());
}

// The routine through its export, on the host's invoice screen, against the
// demo's invoice 4203: title 4203 with a discount and two observations, 4204
// due on presentation with a rebate under an agreement, sold to a rural
// property.
namespace {

// Drives the exported routine as the host does, with a real invoice screen and session. A
// FormDriver in each test answers the boxes, in the order in which they were announced.
class DuplicataTressolaBanco : public ::testing::Test {
protected:
    // The demo rows are loaded once for all the tests here. Without KORVA_SOURCE_DIR the path does
    // not lead to the source tree, and the assertion reports the file name it tried.
    static void SetUpTestSuite()
    {
        QFile demo(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/database/demo/343_duplicata.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << demo.fileName().toStdString();
        korvatest::AdminExec(QString::fromUtf8(demo.readAll()));
    }
    void SetUp() override
    {
        // Earlier tests leave titles marked 'I', and the demo is not loaded again between tests,
        // so each one starts by putting them back to 'G'.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET situacao_duplicata = 'G'"
                                            " WHERE sequencial_titulo_receber BETWEEN 4201 AND 4204"));
        m_host = std::make_unique<HostSession>(korvatest::ConnInfo());
        m_database = std::make_unique<TDatabase>(QStringLiteral("Host_Nota_Saida"));
        m_database->SetHandle(m_host.get());
        m_tela = std::make_unique<TF_Nota_Saida>(nullptr);
        m_tela->SetDatabase(m_database.get());
        m_tela->RDprint->Pasta = m_pasta.path();
        m_tela->EscolheNota(4203);
    }
    void TearDown() override
    {
        // The screen goes first because it uses the database; the database then lets go of the
        // session before either is destroyed.
        m_tela.reset();
        m_database->SetHandle(nullptr);
        m_database.reset();
        m_host.reset();
    }
    void Imprime()
    {
        // The export takes the address of a TForm pointer. The address of a TF_Nota_Saida pointer
        // does not convert to that, hence this variable of the base type.
        TForm *variavel = m_tela.get();
        ImpressaoDuplicataTressola(&variavel, nullptr);
    }
    static QString Situacoes() { return duplicatateste::Situacoes(4203, 4204); }
    // The page text of the n-th job written into the folder; empty when none.
    QStringList Job(int n) const
    {
        // The number is filled with zeros to three digits: job 1 is Duplicata-001-p1.txt.
        QFile f(QDir(m_pasta.path()).filePath(QStringLiteral("Duplicata-%1-p1.txt").arg(n, 3, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString texto = QString::fromUtf8(f.readAll());
        // Removes the line break at the end of the file; otherwise split would return one empty
        // line more than the expected page has.
        texto.chop(1);
        return texto.split(u'\n');
    }

    std::unique_ptr<HostSession> m_host;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TF_Nota_Saida> m_tela;
    QTemporaryDir m_pasta;
};

} // namespace

TEST_F(DuplicataTressolaBanco, OneJobPerTitleTheConditionsAskedOnTheFormsFirstCallOnly)
{
    korvatest::FormDriver driver;
    // Answers are queued before the call, since the boxes open while the routine runs: one for the
    // conditions, then one print dialog for each title.
    driver.ExpectInput(QString(), QStringLiteral("5,00%"));
    driver.ExpectPrintDialog(true);
    driver.ExpectPrintDialog(true);
    Imprime();
    // Done confirms that every announced box really appeared.
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(J(Job(1)), J(PaginaTitulo4203(kCondicoes)));
    EXPECT_EQ(J(Job(2)), J(PaginaTitulo4204(kCondicoes)));
    EXPECT_EQ(Situacoes(), QStringLiteral("II"));
    // The form itself remembers that the question was asked, which is why the second call below
    // goes straight to the print dialogs.
    EXPECT_TRUE(m_tela->CondicoesPerguntadas);

    // The same form again: no box, the same text; a title already printed
    // prints again and stays 'I'.
    driver.ExpectPrintDialog(true);
    driver.ExpectPrintDialog(true);
    Imprime();
    EXPECT_TRUE(driver.Done());
    // Job numbers continue on the same form: the first call wrote jobs 1 and 2, so title 4203 is
    // now job 3.
    EXPECT_EQ(J(Job(3)), J(PaginaTitulo4203(kCondicoes)));
    EXPECT_EQ(Situacoes(), QStringLiteral("II"));
}

TEST_F(DuplicataTressolaBanco, ACancelledSetUpPrintsNothingOfThatTitleAndTheNextIsStillOffered)
{
    korvatest::FormDriver driver;
    driver.ExpectInput(QString(), QStringLiteral("   "));   // blank: nothing on line 14
    driver.ExpectPrintDialog(false);
    driver.ExpectPrintDialog(true);
    Imprime();
    EXPECT_TRUE(driver.Done());
    // A cancelled title uses up no job number, so title 4204 becomes job 1 and there is no job 2.
    EXPECT_EQ(J(Job(1)), J(PaginaTitulo4204(QString())));
    EXPECT_TRUE(Job(2).isEmpty());
    // Just the printed title is marked; 4203 stays in 'G'.
    EXPECT_EQ(Situacoes(), QStringLiteral("GI"));
}

TEST_F(DuplicataTressolaBanco, TheBoxClosedWithCancelGivesTheDefault)
{
    korvatest::FormDriver driver;
    // The false closes the box with cancel, so the typed 1,00% must be ignored. The default is the
    // same text that the answer 5,00% gives in the first test.
    driver.ExpectInput(QString(), QStringLiteral("1,00%"), false);
    driver.ExpectPrintDialog(true);
    driver.ExpectPrintDialog(false);
    Imprime();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(m_tela->CondicoesEspeciais, kCondicoes);
    EXPECT_EQ(Situacoes(), QStringLiteral("IG"));
}

TEST_F(DuplicataTressolaBanco, ARefusedJobLeavesItsTitleGenerated)
{
    m_tela->RDprint->Pasta.clear();
    // Marks the question as already asked, so no input box opens and none is announced to the
    // driver.
    m_tela->CondicoesPerguntadas = true;
    korvatest::FormDriver driver;
    // One dialog is enough for two titles: the error on the first leaves the routine before the
    // second is offered.
    driver.ExpectPrintDialog(true);
    TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
        return TResultadoProcesso{true, 1, QStringLiteral("lp: sem impressora")};
    });
    EXPECT_THROW(Imprime(), EInOutError);
    EXPECT_TRUE(driver.Done());
    // Neither title is marked, the first because its job was refused and the second because it was
    // not reached.
    EXPECT_EQ(Situacoes(), QStringLiteral("GG"));
}
