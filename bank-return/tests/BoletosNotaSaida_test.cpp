// The boleto prints of an outgoing invoice against the real database: each
// form as whole pages, the edge cases that matter, and the print as one unit of
// work that writes the bank numbers only for a confirmed set-up and a job
// the printer took, without touching what the host has not committed.
#include "bank-return/BoletosNotaSaida.h"
#include "bank-return/tests/PaginaEsperada.h"

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TableSnapshot.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

using korvatest::FormDriver;
using matrizteste::Pagina;

namespace {

// One row of the host's dataset; every column the five forms read.
struct Titulo {
    // The one member without a default, so a test can write {1} for a title that differs from the
    // others only by its key. The remaining texts go into the statement and are cast there.
    int Sequencial;
    QString Valor = QStringLiteral("1234.56");
    QString Numero = QStringLiteral("4711-1");
    // Zero keeps the default title from falling below the minimum, so the extra fee tested with
    // Bradesco stays out of the other pages.
    QString ValorMinimo = QStringLiteral("0");
    // A daily rate, not an amount. The dataset also has a ready amount, MORA_DIARIA, fixed at
    // 1.23, and the two are told apart in the Bravenor test.
    QString Mora = QStringLiteral("0.001");
};

// Quotes inside the text are not doubled, so it may only be given texts that contain none.
QString Literal(const QString &texto) { return QLatin1Char('\'') + texto + QLatin1Char('\''); }

// The titles as a dataset of fixed rows, the first bank number in every row.
QStringList SqlTitulos(const std::vector<Titulo> &titulos, int primeiro)
{
    QStringList linhas{QStringLiteral("SELECT * FROM (VALUES")};
    // VALUES needs at least one row. For an empty list a dummy title with key 0 supplies it, and
    // WHERE FALSE at the end removes it again, which leaves an empty dataset with all its columns.
    const std::vector<Titulo> lista = titulos.empty() ? std::vector<Titulo>{Titulo{0}} : titulos;
    for (size_t i = 0; i < lista.size(); ++i) {
        const Titulo &t = lista[i];
        // The single arg calls fill %1 and %2; the last call fills %3 to %7 together, so a percent
        // sign in one text is not taken for a placeholder of the next. The final one is the comma
        // that each row but the last needs.
        linhas << QStringLiteral("(%1::numeric, %2::numeric, '10/01/2027', '10/12/2026', %3, %4::numeric, 'CONCORDIA',"
                                 " 'RUA DR. MARURI, 880', 'CENTRO', '89700-000', 'FRIGORIFICO VALE LTDA - 45.723.174/0001-10',"
                                 " 'FRIGORIFICO VALE LTDA', '45.723.174/0001-10', 'SC', '12.345.678/0001-95',"
                                 " 1.23::numeric, %5::numeric, 10.00::numeric, '05/01/2027', %6::numeric, 3.50::numeric,"
                                 " 'NAO RECEBER APOS 30 DIAS', '3301', '3302', '3301/3302')%7")
                      .arg(primeiro)
                      .arg(t.Sequencial)
                      .arg(Literal(t.Numero), t.Valor, t.Mora, t.ValorMinimo,
                           i + 1 < lista.size() ? QStringLiteral(",") : QString());
    }
    // The names are matched to the values above by position, so a column added here needs its
    // value at the same place in the row.
    linhas << QStringLiteral(") AS V(numero_primeiro_boleto, SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO, DATA_EMISSAO,"
                             " NUMERO_TITULO, VALOR, CIDADE, ENDERECO, BAIRRO, CEP, NOME_CGC_CLIENTE, RAZAO_SOCIAL,"
                             " CNPJ_CLIENTE, UF, CNPJ, MORA_DIARIA, MORA, VALOR_DESCONTO, DATA_DESCONTO,"
                             " VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, observacao_especie, CODIGO_CLIENTE,"
                             " CODIGO_REPRESENTANTE, CODIGO_CLIENTE_REPRESENTANTE)");
    if (titulos.empty()) linhas << QStringLiteral("WHERE FALSE");
    return linhas;
}

using Rotina = void (*)(TQuery **, TRDprint **);

// Plays the host program: it owns the session, the database object, the dataset and the printer
// that the print routines are handed. The tests then read the composed pages from the printer and
// the stored marks over a separate connection.
class BoletosNotaSaida : public ::testing::Test {
protected:
    // Leaves titles 1 to 5 without a bank number or status, no invoice remarks and cooperative 0.
    // It is static so that the all-or-nothing test can also use it as its reset step.
    static void Reinicia()
    {
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.titulo_receber_observacao;"
            "DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 1 AND 99;"
            "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor)"
            "  SELECT n, 1, '4711-' || n, 100 FROM generate_series(1, 5) n;"
            "DELETE FROM korva.config_korva; INSERT INTO korva.config_korva (codigo_cooperativa) VALUES ('0');"));
    }
    // The rows are reset before the session opens. The database object carries the name Data_Base,
    // through which the queries find it.
    void SetUp() override
    {
        Reinicia();
        m_host = std::make_unique<HostSession>(korvatest::ConnInfo());
        m_database = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        m_database->SetHandle(m_host.get());
        m_printer = std::make_unique<TRDprint>(nullptr);
    }
    // Goes from user to provider: the query before the database it works on, and the database
    // before the session whose pointer it holds. Some tests call this and SetUp by hand between
    // cases, so it must leave everything ready to be built again.
    void TearDown() override
    {
        m_query.reset();
        m_printer.reset();
        m_database.reset();
        m_host.reset();
    }

    // The query is returned unopened, and a further call replaces it, which ends the life of the
    // one returned before.
    TQuery &Titulos(const std::vector<Titulo> &titulos, int primeiro = 1500)
    {
        m_query = std::make_unique<TQuery>(QStringLiteral("Q_Titulos"), QStringLiteral("Data_Base"));
        m_query->SQL().SetLines(SqlTitulos(titulos, primeiro));
        return *m_query;
    }

    // Prints with the set-up confirmed and a printer that takes the job.
    void Imprime(Rotina rotina, const std::vector<Titulo> &titulos, int primeiro = 1500)
    {
        Titulos(titulos, primeiro);
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        // The launcher stands in for the print command while this object lives and reports a
        // started process with exit code 0, so no real printer is needed.
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) { return TResultadoProcesso{true, 0, {}}; });
        // The routines take the address of a pointer, hence the local copies; the fixture keeps
        // the ownership.
        TQuery *q = m_query.get();
        TRDprint *rd = m_printer.get();
        rotina(&q, &rd);
    }

    QStringList PaginaImpressa(int pagina) const { return m_printer->Trabalho()->TextoPagina(pagina); }

    // Reads over its own administrator session, so it sees only what has been committed, not the
    // pending work of the fixture's session. Fields are joined with a bar and rows with a
    // semicolon.
    static QString Consulta(const QString &sql)
    {
        HostSession admin(korvatest::AdminConnInfo());
        TDatabase banco(QStringLiteral("Consulta_Teste"));
        banco.SetHandle(&admin);
        TQuery q(QString(), QStringLiteral("Consulta_Teste"));
        q.SQL().Add(sql);
        q.Open();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList campos;
            for (int i = 0; i < q.FieldCount(); ++i) campos << q.Fields(i)->AsString();
            linhas << campos.join(QLatin1Char('|'));
        }
        // The query is closed and the session detached before the locals are destroyed, because
        // the database object only borrows the session.
        q.Close();
        banco.SetHandle(nullptr);
        return linhas.join(QLatin1Char(';'));
    }
    // A title marked by a print reads as 1|1500|I, an untouched one as 1||, since both null fields
    // come out empty. The sort keeps the text comparable.
    static QString Marcas()
    {
        return Consulta(QStringLiteral("SELECT sequencial_titulo_receber, numero_titulo_banco, situacao FROM korva_fin.titulo_receber"
                                       " WHERE sequencial_titulo_receber BETWEEN 1 AND 5 ORDER BY 1"));
    }
    static QString SemMarcas() { return QStringLiteral("1||;2||;3||;4||;5||"); }

    std::unique_ptr<HostSession> m_host;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TQuery> m_query;
    std::unique_ptr<TRDprint> m_printer;
};

} // namespace

// The set-up dialog is still expected to appear, but the launcher fails the test if it is reached.
// The dataset must also stay open, as it belongs to the host.
TEST_F(BoletosNotaSaida, EmptyDatasetGivesAnEmptyJobAndChangesNothing)
{
    Titulos({});
    FormDriver driver;
    driver.ExpectPrintDialog(true);
    TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
        ADD_FAILURE() << "an empty job reaches no printer";
        return TResultadoProcesso{true, 0, {}};
    });
    TQuery *q = m_query.get();
    TRDprint *rd = m_printer.get();
    korvaboleto::ImprimeBoletosNotaSaidaBancoDoBrasil(&q, &rd);
    EXPECT_EQ(m_printer->Trabalho()->Paginas(), 0);
    EXPECT_TRUE(m_query->Active());
    EXPECT_EQ(Marcas(), SemMarcas());
}

TEST_F(BoletosNotaSaida, ThreeTitlesTakeThreePagesAndTheNextBankNumbers)
{
    // The three titles differ in value and number, but the bank numbers come from the dataset's
    // first number, 1500, plus the position of the row. Titles 4 and 5 are not in the dataset and
    // must stay unmarked.
    Imprime(korvaboleto::ImprimeBoletosNotaSaidaBancoDoBrasil, {{1}, {2, "99.90", "4711-2"}, {3, "5.00", "4711-3"}});
    ASSERT_EQ(m_printer->Trabalho()->Paginas(), 3);
    EXPECT_EQ(PaginaImpressa(1).at(7), QStringLiteral(" 1.500"));
    EXPECT_EQ(PaginaImpressa(2).at(7), QStringLiteral(" 1.501"));
    EXPECT_EQ(PaginaImpressa(3).at(7), QStringLiteral(" 1.502"));
    EXPECT_EQ(Marcas(), QStringLiteral("1|1500|I;2|1501|I;3|1502|I;4||;5||"));
    EXPECT_TRUE(m_query->Eof()) << "the host's dataset is left after its last row";
}

TEST_F(BoletosNotaSaida, BancoDoBrasilPageWhole)
{
    // The larger value gives an amount of nine characters, which checks that the field holds it
    // without shifting or cutting.
    Imprime(korvaboleto::ImprimeBoletosNotaSaidaBancoDoBrasil, {{1, "12345.67"}});
    EXPECT_EQ(m_printer->TamanhoQteLinhas, 24);
    EXPECT_EQ(m_printer->TamanhoQteColunas, 82);
    EXPECT_EQ(PaginaImpressa(1),
              Pagina(24, {{2, 67, "10/01/2027"},
                          {5, 2, "10/12/2026"}, {5, 14, "4711-1"}, {5, 38, "DM"}, {5, 47, "N"}, {5, 51, "10/12/2026"},
                          {6, 72, "12.345,67"},
                          {8, 2, "1.500"},
                          {9, 2, "Permanencia por dia: R$ 1,23"},
                          {10, 2, "Apos o vencimento pagar somente no Banco do Brasil."},
                          {11, 2, "CNPJ cedente : 12.345.678/0001-95"},
                          {12, 2, "PROTESTAR 05 DIAS APÓS O VENCIMENTO"},
                          {15, 6, "FRIGORIFICO VALE LTDA - 45.723.174/0001-10"},
                          {16, 6, "RUA DR. MARURI, 880 - CENTRO"},
                          {17, 6, "89700-000 - CONCORDIA"}, {17, 72, "3301/3302"}}));
    // The amount of nine characters fills columns 72 to 80, in the job's 12 cpi.
    EXPECT_EQ(PaginaImpressa(1).at(5).mid(71), QStringLiteral("12.345,67"));
    const auto &vencimento = m_printer->Trabalho()->Celula(1, 2, 67);
    EXPECT_TRUE(vencimento.Negrito);
    EXPECT_EQ(vencimento.Passo, S12cpp);
}

TEST_F(BoletosNotaSaida, BradescoPageWholeAndTheExtraFeeBelowTheMinimum)
{
    // A value of 40.00 under a minimum of 50.00 brings in the fee line, so the whole-page check
    // covers it.
    Imprime(korvaboleto::ImprimeBoletosNotaSaidaBradesco, {{1, "40.00", "4711-1", "50.00"}});
    EXPECT_EQ(PaginaImpressa(1),
              Pagina(24, {{1, 68, "10/01/2027"},
                          {2, 1, "CONCORDIA"},
                          {5, 1, "10/12/2026"}, {5, 13, "4711-1"}, {5, 43, "10/12/2026"},
                          {6, 73, "40,00"},
                          {8, 1, "R$ 10,00"}, {8, 23, "05/01/2027"}, {8, 35, "R$ 1,23"},
                          {10, 1, "1.500"},
                          {11, 1, "CNPJ cedente: 12.345.678/0001-95"},
                          {12, 1, "PROTESTAR 05 DIAS APÓS O VENCIMENTO"},
                          {13, 1, "Taxa Adicional: 3,50"},
                          {14, 1, "NAO RECEBER APOS 30 DIAS"},
                          {15, 5, "FRIGORIFICO VALE LTDA - 45.723.174/0001-10"},
                          {16, 5, "RUA DR. MARURI, 880 - CENTRO"},
                          {17, 5, "89700-000 - CONCORDIA - SC"}, {17, 69, "3301/3302"}}));

    struct Caso {
        const char *valor;
        const char *linha13;
    };
    // Covers the limit itself: the fee is printed at 40.00, but not at 50.00, which equals the
    // minimum, nor at 50.01.
    for (const Caso &c : {Caso{"40.00", "Taxa Adicional: 3,50"}, Caso{"50.00", ""}, Caso{"50.01", ""}}) {
        // Resetting the fixture by hand gives each case unmarked titles and a new printer; the
        // framework does it only between tests.
        TearDown();
        SetUp();
        Imprime(korvaboleto::ImprimeBoletosNotaSaidaBradesco, {{1, c.valor, "4711-1", "50.00"}});
        EXPECT_EQ(PaginaImpressa(1).at(12), QString::fromUtf8(c.linha13)) << c.valor;
    }
}

TEST_F(BoletosNotaSaida, CredinospPageWholeWithAndWithoutTheInvoiceRemark)
{
    // Two remark rows for one title, to show that their numbers are joined with a slash into one
    // line.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_receber_observacao (sequencial_titulo_receber, observacao2)"
        "  VALUES (1, '123'), (1, '456');"));
    struct Caso {
        const char *cooperativa;   // null: no value
        const char *remark;
    };
    // The remark is expected for cooperative 7 but not for 0 or a missing value. The case with the
    // remark has to stay last, because the whole-page check after the loop reads the page it
    // leaves behind.
    for (const Caso &c : {Caso{"0", ""}, Caso{nullptr, ""}, Caso{"7", "Nota Fiscal: 123/456"}}) {
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET codigo_cooperativa = %1")
                                 .arg(c.cooperativa ? Literal(QLatin1String(c.cooperativa)) : QStringLiteral("NULL")));
        Imprime(korvaboleto::ImprimeBoletosNotaSaidaCredinosp, {{1}});
        EXPECT_EQ(PaginaImpressa(1).at(14), QString::fromUtf8(c.remark)) << (c.cooperativa ? c.cooperativa : "null");
        EXPECT_EQ(PaginaImpressa(1).at(15), QString());
    }
    EXPECT_EQ(m_printer->TamanhoQteLPP, Oito);
    EXPECT_EQ(PaginaImpressa(1),
              Pagina(32, {{3, 62, "10/01/2027"},
                          {7, 1, "10/12/2026"}, {7, 13, "4711-1"}, {7, 44, "10/12/2026"},
                          {9, 62, "1.234,56"},
                          {12, 1, "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"},
                          {13, 1, "DE 5% AO MES"},
                          {15, 1, "Nota Fiscal: 123/456"},
                          {21, 3, "FRIGORIFICO VALE LTDA - 45.723.174/0001-10"},
                          {22, 3, "RUA DR. MARURI, 880 - CENTRO"},
                          {23, 3, "89700-000 - CONCORDIA - SC"}}));
    // The remark and the date are set in different pitches, 20 and 17 characters per inch, which
    // the text comparison cannot show.
    EXPECT_EQ(m_printer->Trabalho()->Celula(1, 15, 1).Passo, S20cpp);
    EXPECT_EQ(m_printer->Trabalho()->Celula(1, 7, 44).Passo, S17cpp);
}

TEST_F(BoletosNotaSaida, RealPageWholeWithALongRemarkOnTwoLines)
{
    // Numbers of ten digits make the remark longer than one line. It breaks after 55 characters,
    // inside the fourth number, and the other 34 go on the next line.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva.config_korva SET codigo_cooperativa = '1';"
        "INSERT INTO korva_fin.titulo_receber_observacao (sequencial_titulo_receber, observacao2)"
        "  SELECT 2, lpad(n::text, 10, '0') FROM generate_series(1, 7) n;"));
    Imprime(korvaboleto::ImprimeBoletosNotaSaidaReal, {{2, "1234.56", "4711-2"}});
    // "Nota Fiscal: " and seven numbers of ten digits: 89 characters.
    EXPECT_EQ(PaginaImpressa(1),
              Pagina(24, {{2, 1, "CONCORDIA"}, {2, 68, "10/01/2027"},
                          {6, 1, "10/12/2026"}, {6, 13, "4711-2"}, {6, 47, "10/12/2026"},
                          {7, 70, "1.234,56"},
                          {9, 1, "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"},
                          {10, 1, "AO MES"},
                          {12, 1, "Nota Fiscal: 0000000001/0000000002/0000000003/000000000"},
                          {13, 1, "4/0000000005/0000000006/0000000007"},
                          {15, 5, "FRIGORIFICO VALE LTDA - 45.723.174/0001-10"},
                          {16, 5, "RUA DR. MARURI, 880 - CENTRO"},
                          {17, 5, "89700-000 - CONCORDIA - SC"}}));
    // Title 2 gets 1500 although its key is not the first: numbering follows the rows of the
    // dataset, while the mark goes to the row's key.
    EXPECT_EQ(Marcas(), QStringLiteral("1||;2|1500|I;3||;4||;5||"));
}

TEST_F(BoletosNotaSaida, BravenorKeepsTheHostsPageSettings)
{
    // Values unlike the 24 lines and 82 columns of the Banco do Brasil print, so a routine that
    // set its own page size would be noticed.
    m_printer->TamanhoQteLinhas = 20;
    m_printer->TamanhoQteColunas = 80;
    m_printer->TamanhoQteLPP = Seis;
    m_printer->FonteTamanhoPadrao = S10cpp;
    // 1.234,56 × 0,00125 = 1,5432: rounded once, to cents.
    Imprime(korvaboleto::ImpressaoBoletoBravenor, {{1, "1234.56", "4711-1", "0", "0.00125"}});
    EXPECT_EQ(m_printer->TamanhoQteLinhas, 20);
    EXPECT_EQ(m_printer->Trabalho()->PassoPadrao(), S10cpp);
    // The interest of 1,54 must come from the rate times the value; printing the ready amount in
    // the dataset would show 1,23 instead.
    EXPECT_EQ(PaginaImpressa(1),
              Pagina(20, {{2, 2, "CONCORDIA"}, {2, 62, "10/01/2027"},
                          {6, 2, "10/12/2026"}, {6, 14, "4711-1"}, {6, 30, "DUPL."}, {6, 39, "N"},
                          {7, 64, "1.234,56"},
                          {9, 36, "R$ 1,54"},
                          {11, 2, "PROTESTAR APOS 03 DIAS DO VENCIMENTO"},
                          {12, 2, "NAO EFETUAR DEPOSITOS"},
                          {16, 9, "FRIGORIFICO VALE LTDA - 45.723.174/0001-10"},
                          {17, 9, "RUA DR. MARURI, 880 - CENTRO"},
                          {18, 9, "89700-000 - CONCORDIA"}}));
    EXPECT_EQ(Marcas(), QStringLiteral("1|1500|I;2||;3||;4||;5||"));
}

TEST_F(BoletosNotaSaida, CancelledSetupOrRefusedJobPrintsNothingAndMarksNothing)
{
    {
        // Each block has its own dialog answer and launcher, which end with the block and so do
        // not reach into the next one.
        Titulos({{1}, {2}});
        FormDriver driver;
        driver.ExpectPrintDialog(false);
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
            ADD_FAILURE() << "a cancelled set-up prints nothing";
            return TResultadoProcesso{true, 0, {}};
        });
        TQuery *q = m_query.get();
        TRDprint *rd = m_printer.get();
        // Cancelling surfaces as EAbort. The job must be closed by then, or the host's printer
        // object would be left with a half-finished one.
        EXPECT_THROW(korvaboleto::ImprimeBoletosNotaSaidaBradesco(&q, &rd), EAbort);
        EXPECT_FALSE(m_printer->Aberto());
        EXPECT_EQ(Marcas(), SemMarcas());
    }
    {
        Titulos({{1}, {2}});
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
            // The process did start, hence true, but ended with exit code 1. This is a refusal by
            // the print command, not a failure to launch it.
            return TResultadoProcesso{true, 1, QStringLiteral("lp: Error - The printer or class does not exist.")};
        });
        TQuery *q = m_query.get();
        TRDprint *rd = m_printer.get();
        // The refusal comes after the pages are composed, so this shows that no bank number is
        // kept for a job that was not taken and that no transaction is left open.
        EXPECT_THROW(korvaboleto::ImprimeBoletosNotaSaidaBradesco(&q, &rd), EInOutError);
        EXPECT_EQ(Marcas(), SemMarcas());
        EXPECT_FALSE(m_database->InTransaction());
    }
}

TEST_F(BoletosNotaSaida, TheHostsPendingWorkIsNeitherCommittedNorLost)
{
    // Both endings are tried, since the marks have to follow whatever the host decides about its
    // own transaction.
    for (const bool hostCommits : {false, true}) {
        TearDown();
        SetUp();
        m_database->StartTransaction();
        TQuery pendente(QString(), QStringLiteral("Data_Base"));
        // Title 5 is not among those printed, so its changed number can only come from the host's
        // own work.
        pendente.SQL().Add(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'HOST' WHERE SEQUENCIAL_TITULO_RECEBER = 5"));
        pendente.ExecSQL();

        Imprime(korvaboleto::ImprimeBoletosNotaSaidaBancoDoBrasil, {{1}, {2}});
        ASSERT_TRUE(m_database->InTransaction()) << "the host's transaction stays open";
        // Consulta reads through another session. Seeing no marks here, and the old number of
        // title 5 below, proves that the print did not commit the open transaction.
        EXPECT_EQ(Marcas(), SemMarcas()) << "nothing is committed behind the host's back";
        EXPECT_EQ(Consulta(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 5")),
                  QStringLiteral("4711-5"));

        if (hostCommits) {
            m_database->Commit();
            // The host's commit makes the marks and its own change visible together; the rollback
            // branch expects the marks to vanish with it.
            EXPECT_EQ(Marcas(), QStringLiteral("1|1500|I;2|1501|I;3||;4||;5||"));
            EXPECT_EQ(Consulta(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 5")),
                      QStringLiteral("HOST"));
        } else {
            m_database->Rollback();
            EXPECT_EQ(Marcas(), SemMarcas());
        }
    }
}

TEST_F(BoletosNotaSaida, MarkingIsAllOrNothing)
{
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_receber")};
    c.Fresh = [] { Reinicia(); };
    // Each run builds its own session, dataset and printer instead of using the fixture's, so a
    // run that is broken off leaves nothing for the next one to inherit.
    c.Operation = [] {
        HostSession host(korvatest::ConnInfo());
        TDatabase banco(QStringLiteral("Data_Base"));
        banco.SetHandle(&host);
        TQuery titulos(QStringLiteral("Q_Titulos"), QStringLiteral("Data_Base"));
        // Three titles mean more than one row to mark, so a failure part of the way through would
        // show as some titles marked and others not.
        titulos.SQL().SetLines(SqlTitulos({{1}, {2}, {3}}, 1500));
        TRDprint impressora(nullptr);
        FormDriver driver;
        driver.ExpectPrintDialog(true);
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) { return TResultadoProcesso{true, 0, {}}; });
        TQuery *q = &titulos;
        TRDprint *rd = &impressora;
        korvaboleto::ImprimeBoletosNotaSaidaBancoDoBrasil(&q, &rd);
        // The dataset is closed and the session detached while both still exist; the session was
        // declared first and is destroyed last.
        titulos.Close();
        banco.SetHandle(nullptr);
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    EXPECT_TRUE(korvatest::FailsWholeWhenConnectionEndsAt(c, 2));
}
