// The cheque printing's work with the database: the session's own list, the
// account checks, numbering a batch, and the face print as one unit of work
// that writes numbers and payees only for a confirmed set-up and a job the
// printer took.
#include "bank-return/ImpressaoCheque.h"
#include "bank-return/NumeracaoCheque.h"
#include "bank-return/tests/DadosCheque.h"
#include "bank-return/tests/PaginasCheque.h"

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

using korvatest::FormDriver;
using namespace matrizteste;

namespace {

// Exercises cheque printing against the database, from the lookups through the working list to the
// printed faces. A Sessao ties one database object to its own host session: host is declared
// first, so it exists before db is attached and outlives it. CriaLista must run before a list is
// read or numbered; NumeraLote then puts numbers in that list only, and MarcaLoteFeito takes the
// batch out of it. ImprimeCheques is the step that carries numbers into the bank movements, which
// the tests read back through a separate session to see what was really committed.
struct Sessao {
    HostSession host{korvatest::ConnInfo()};
    TDatabase db{QStringLiteral("Data_Base")};
    Sessao() { db.SetHandle(&host); }
    ~Sessao() { db.SetHandle(nullptr); }
};

class ImpressaoCheque : public ::testing::Test {
protected:
    // Runs before each test, so the expected keys, numbers and totals do not depend on what an
    // earlier test wrote.
    void SetUp() override
    {
        chequeteste::PreparaDados();
    }

    // "key:document:payee" of the account's movements, in key order.
    static QString Movimentos()
    {
        // A session of its own sees only committed rows. Numbers still pending in the tested
        // session's transaction therefore do not show up here.
        Sessao s;
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SetDatabase(&s.db);
        q.SQL().Add(QStringLiteral("SELECT string_agg(sequencial_movimento_bancario || ':' || documento, ';'"
                                   " ORDER BY sequencial_movimento_bancario) m FROM korva_fin.movimento_bancario"
                                   " WHERE sequencial_movimento_bancario BETWEEN 34101 AND 34104"));
        q.Open();
        return q.FieldByName(u"m")->AsString();
    }
    // Key and document of the four cheques before any print; '-' stands for a cheque without a
    // number.
    static QString Intocados() { return QStringLiteral("34101:-;34102:-;34103:-;34104:-"); }

    // Joins document and payee in the order the list came, so one comparison covers numbering,
    // membership and sorting.
    static QStringList Nominais(const std::vector<cheque::TChequeLista> &lista)
    {
        QStringList n;
        for (const auto &c : lista) n << c.Documento + QLatin1Char(' ') + c.Nominal;
        return n;
    }
};

} // namespace

TEST_F(ImpressaoCheque, AccountChecksAsTheLookupsOfferThem)
{
    Sessao s;
    // An unknown bank comes back as an empty result, not as an exception.
    EXPECT_FALSE(cheque::Banco(&s.db, 903));
    const auto banco = cheque::Banco(&s.db, 901);
    ASSERT_TRUE(banco);
    EXPECT_EQ(banco->Nome, QStringLiteral("BANCO DO CHEQUE"));
    const auto padrao = cheque::ContaPadrao(&s.db, banco->ContaPadrao);
    ASSERT_TRUE(padrao);
    EXPECT_EQ(padrao->CodigoAgencia, QStringLiteral("0341"));
    EXPECT_EQ(padrao->NumeroConta, QStringLiteral("1234"));
    // A bank whose default account does not exist leaves agency and account empty.
    EXPECT_FALSE(cheque::ContaPadrao(&s.db, cheque::Banco(&s.db, 902)->ContaPadrao));

    // Agency 0341 exists, but under bank 901: the code is looked up within its bank.
    EXPECT_FALSE(cheque::Agencia(&s.db, 902, QStringLiteral("0341")));
    const auto agencia = cheque::Agencia(&s.db, 901, QStringLiteral("0341"));
    ASSERT_TRUE(agencia);
    EXPECT_EQ(agencia->Sequencial, 34001);

    // The agency is passed by its key 34001, not by its code 0341, and the 341 after it is the
    // company.
    const auto conta = cheque::Conta(&s.db, 34001, 341, QStringLiteral("1234"));
    ASSERT_TRUE(conta);
    EXPECT_EQ(conta->Sequencial, 34001);
    EXPECT_EQ(conta->Nome, QStringLiteral("CONTA CHEQUES"));
    // Another company's account is "Conta Inexistente !", as in the lookup.
    EXPECT_FALSE(cheque::Conta(&s.db, 34001, 341, QStringLiteral("5678")));
    // The same agency and number are found once the company is 342, so the company alone made the
    // previous lookup fail.
    EXPECT_TRUE(cheque::Conta(&s.db, 34001, 342, QStringLiteral("5678")));
    // The greatest number on this account is the 10 of FABIO, so 11 is proposed.
    EXPECT_EQ(ProximoNumeroCheque(&s.db, 34001), 11);
}

TEST_F(ImpressaoCheque, NumberingChecks)
{
    // The pair 5 and 0 is also in the wrong order, yet gets the ZERO message: the zero check comes
    // before the order check. Equal numbers are valid and mean a batch of one.
    struct Caso {
        qint64 primeiro, ultimo;
        const char *erro;
    } casos[] = {
        {0, 10, "Número inicial e/ou final não pode ser ZERO !"},
        {5, 0, "Número inicial e/ou final não pode ser ZERO !"},
        {11, 10, "Número inicial não pode ser maior que o final !"},
        {10, 10, ""},
        {1, 999999, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(cheque::ErroNumeracao(c.primeiro, c.ultimo), QString::fromUtf8(c.erro)) << c.primeiro << " " << c.ultimo;
}

TEST_F(ImpressaoCheque, BatchNumberedAndTakenOutOfTheListWithoutPrinting)
{
    Sessao s;
    cheque::CriaLista(&s.db);
    EXPECT_EQ(Nominais(cheque::ChequesParaImprimir(&s.db, 34001)),
              QStringList({"- ANA", "- BRUNO", "- CARLA", "- DIEGO"}));
    // The total is 1 + 2 + 3 + 10; once the first three are done, only DIEGO's 10 is left.
    EXPECT_EQ(cheque::TotalLista(&s.db, 34001).ToString(), Currency::FromInt(16).ToString());

    // Four cheques, numbers 20 to 22: only three are taken.
    const std::vector<qint64> lote = cheque::NumeraLote(&s.db, 34001, 20, 22);
    EXPECT_EQ(cheque::ListaIn(lote), QStringLiteral("34101,34102,34103"));
    // Numbering alone removes nothing. The three cheques stay listed with their new numbers, and
    // '-' sorts ahead of the digits.
    EXPECT_EQ(Nominais(cheque::ChequesParaImprimir(&s.db, 34001)),
              QStringList({"- DIEGO", "20 ANA", "21 BRUNO", "22 CARLA"}));
    cheque::MarcaLoteFeito(&s.db, lote);
    EXPECT_EQ(Nominais(cheque::ChequesParaImprimir(&s.db, 34001)), QStringList({"- DIEGO"}));
    EXPECT_EQ(cheque::TotalLista(&s.db, 34001).ToString(), Currency::FromInt(10).ToString());
    // Declining the print writes nothing to the bank movements.
    EXPECT_EQ(Movimentos(), Intocados());

    // A list left over is dropped and built again.
    cheque::CriaLista(&s.db);
    // The rebuilt list has all four cheques again, because the numbers 20 to 22 were never written
    // to the movements.
    EXPECT_EQ(cheque::ChequesParaImprimir(&s.db, 34001).size(), 4u);
    cheque::DescartaLista(&s.db);
    // Discarding a list that is already gone must not raise an error.
    cheque::DescartaLista(&s.db);
}

TEST_F(ImpressaoCheque, AddingChequesToTheList)
{
    Sessao s;
    cheque::CriaLista(&s.db);
    const QDate dia1(2026, 12, 1), dia17(2026, 12, 17);
    struct Caso {
        QDate inicial, final;
        const char *erro;
    } periodos[] = {
        {QDate(), dia17, "Período inicial e/ou final não pode ficar em branco !"},
        {dia1, QDate(), "Período inicial e/ou final não pode ficar em branco !"},
        {dia17, dia1, "Período inicial não pode ser maior que o final !"},
        {dia1, dia1, ""},
    };
    // A blank date at either end is reported as blank; a period of a single day is accepted.
    for (const Caso &c : periodos) EXPECT_EQ(cheque::ErroPeriodo(c.inicial, c.final), QString::fromUtf8(c.erro));

    // Every unnumbered cheque is listed already; the numbered ones of the period are offered.
    EXPECT_TRUE(cheque::ChequesParaAdicionar(&s.db, 34001, false, {}, {}).empty());
    // 10 comes before 9 because documents are sorted as text.
    EXPECT_EQ(Nominais(cheque::ChequesParaAdicionar(&s.db, 34001, true, dia1, dia1)),
              QStringList({"10 FABIO", "9 EVA"}));
    EXPECT_TRUE(cheque::ChequesParaAdicionar(&s.db, 34001, true, dia17, dia17).empty());

    // An empty answer means the cheque was added; a text is the reason for refusing it.
    EXPECT_EQ(cheque::AdicionaCheque(&s.db, 34101), QStringLiteral("Este registro já existe !"));
    EXPECT_EQ(cheque::AdicionaCheque(&s.db, 34105), QString());
    EXPECT_EQ(Nominais(cheque::ChequesParaAdicionar(&s.db, 34001, true, dia1, dia1)), QStringList({"10 FABIO"}));

    // A row done while the form is open comes back with its number.
    cheque::MarcaLoteFeito(&s.db, cheque::NumeraLote(&s.db, 34001, 30, 30));
    // The batch of one number took ANA, the first in list order. She is offered with '-' because
    // the offer shows the bank movement, where 30 was never written.
    EXPECT_EQ(Nominais(cheque::ChequesParaAdicionar(&s.db, 34001, false, {}, {})), QStringList({"- ANA"}));
    // Key 34101 was refused above while it was still waiting to be printed; now that it is marked
    // done, the same call succeeds and the list keeps its number 30.
    EXPECT_EQ(cheque::AdicionaCheque(&s.db, 34101), QString());
    EXPECT_EQ(Nominais(cheque::ChequesParaImprimir(&s.db, 34001)),
              QStringList({"- BRUNO", "- CARLA", "- DIEGO", "30 ANA", "9 EVA"}));
    cheque::DescartaLista(&s.db);
}

TEST_F(ImpressaoCheque, TwoSessionsKeepSeparateLists)
{
    Sessao a, b;
    cheque::CriaLista(&a.db);
    cheque::CriaLista(&b.db);
    // Numbers 1 and 2 take two cheques out of a's list, while b must still see all four without
    // numbers.
    cheque::MarcaLoteFeito(&a.db, cheque::NumeraLote(&a.db, 34001, 1, 2));
    EXPECT_EQ(cheque::ChequesParaImprimir(&a.db, 34001).size(), 2u);
    EXPECT_EQ(Nominais(cheque::ChequesParaImprimir(&b.db, 34001)),
              QStringList({"- ANA", "- BRUNO", "- CARLA", "- DIEGO"}));
    cheque::DescartaLista(&a.db);
    // Discarding a's list must leave b's in place.
    EXPECT_EQ(cheque::ChequesParaImprimir(&b.db, 34001).size(), 4u);
}

TEST_F(ImpressaoCheque, FacesPrintedThreeARowAndNumbersWrittenAfterTheJobWasTaken)
{
    Sessao s;
    cheque::CriaLista(&s.db);
    FormDriver driver;
    // The answer to the print dialog is set before ImprimeCheques runs, since the dialog comes up
    // during that call.
    driver.ExpectPrintDialog(true);
    int enviados = 0;
    // While lp is in scope it stands in for the real print command, so nothing reaches a printer.
    // Exit code 0 counts as a job taken.
    TLancadorImpressoraEscopo lp([&](const QString &, const QStringList &) {
        ++enviados;
        return TResultadoProcesso{true, 0, {}};
    });
    TRDprint rd(nullptr);
    cheque::ImprimeCheques(&s.db, rd, 901, QStringLiteral("CHAPECO"), 34001, 11, 20);
    // Both pages go out as a single job.
    EXPECT_EQ(enviados, 1);
    EXPECT_EQ(rd.TamanhoQteLPP, Oito);
    ASSERT_EQ(rd.Trabalho()->Paginas(), 2);
    // Company 342 (CARLA) repeats the value; the others have no parameters.
    EXPECT_EQ(rd.Trabalho()->TextoPagina(1), PaginaTresCheques());
    EXPECT_EQ(rd.Trabalho()->TextoPagina(2), PaginaQuartoCheque());
    // The range 11 to 20 is wider than needed: four cheques use 11 to 14. Another session can read
    // them, so the print has committed its own transaction.
    EXPECT_EQ(Movimentos(), QStringLiteral("34101:11;34102:12;34103:13;34104:14"));
    EXPECT_FALSE(s.db.InTransaction());
    cheque::DescartaLista(&s.db);
}

TEST_F(ImpressaoCheque, CancelledSetupOrRefusedJobPrintsNothingAndWritesNothing)
{
    Sessao s;
    cheque::CriaLista(&s.db);
    {
        FormDriver driver;
        driver.ExpectPrintDialog(false);
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
            ADD_FAILURE() << "a cancelled set-up prints nothing";
            return TResultadoProcesso{true, 0, {}};
        });
        TRDprint rd(nullptr);
        // A cancelled dialog ends in EAbort before rd is opened, so there is no job to clean up.
        EXPECT_THROW(cheque::ImprimeCheques(&s.db, rd, 901, QStringLiteral("CHAPECO"), 34001, 11, 20), EAbort);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(Movimentos(), Intocados());
    }
    {
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
            // The command did start, but exit code 1 means the job was refused; that must surface
            // as EInOutError and leave no transaction open.
            return TResultadoProcesso{true, 1, QStringLiteral("lp: Error - The printer or class does not exist.")};
        });
        TRDprint rd(nullptr);
        EXPECT_THROW(cheque::ImprimeCheques(&s.db, rd, 901, QStringLiteral("CHAPECO"), 34001, 11, 20), EInOutError);
        EXPECT_EQ(Movimentos(), Intocados());
        EXPECT_FALSE(s.db.InTransaction());
    }
    {
        // Inside the host's open transaction the numbers join it: nothing is
        // committed behind the host's back.
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) { return TResultadoProcesso{true, 0, {}}; });
        TRDprint rd(nullptr);
        // With a transaction already open, ImprimeCheques must neither commit nor end it.
        s.db.StartTransaction();
        cheque::ImprimeCheques(&s.db, rd, 901, QStringLiteral("CHAPECO"), 34001, 11, 11);
        EXPECT_TRUE(s.db.InTransaction());
        // Had the print committed, this would read 34101:11. The number is still pending, and the
        // rollback below discards it.
        EXPECT_EQ(Movimentos(), Intocados());
        s.db.Rollback();
        EXPECT_EQ(Movimentos(), Intocados());
    }
}
