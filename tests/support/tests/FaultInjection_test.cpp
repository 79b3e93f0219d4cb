// The all-or-nothing fixture proves itself on a small settlement written for
// the test: two receipts, the two titles they pay and the account they credit.
// Written with a commit between its steps it is caught; written as one unit
// of work it passes for every failing write and every ended connection.

#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// TableSnapshot reports differences in this order, titles before receipts, as the expected text of
// the last test shows.
const QStringList Tabelas = {QStringLiteral("korva_fin.prova_titulo"), QStringLiteral("korva_fin.prova_recebimento"),
                             QStringLiteral("korva_fin.prova_conta")};

void CriaTabelas()
{
    // The CREATE TABLE statements have no IF NOT EXISTS, so a second run in the same database
    // would fail. The flag limits them to one run per process, while Fixture calls this function
    // every time.
    static bool feitas = false;
    if (feitas) return;
    feitas = true;
    // SET ROLE makes korva_owner the owner of the new tables; RESET ROLE then gives the session
    // back its administrator role.
    korvatest::AdminExec(QStringLiteral(
        "SET ROLE korva_owner;"
        "CREATE TABLE korva_fin.prova_titulo (id numeric(10) PRIMARY KEY, valor numeric(17,2) NOT NULL,"
        "  valor_recebido numeric(17,2) NOT NULL);"
        "CREATE TABLE korva_fin.prova_recebimento (id numeric(10) PRIMARY KEY, titulo numeric(10) NOT NULL,"
        "  valor numeric(17,2) NOT NULL);"
        "CREATE TABLE korva_fin.prova_conta (conta numeric(5) PRIMARY KEY, saldo numeric(17,2) NOT NULL);"
        "RESET ROLE;"));
}

void Fixture()
{
    // Every run starts from the same rows: title 1 with 0 received, title 2 with 10.00 received,
    // and account 7 at 1000.00.
    CriaTabelas();
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.prova_recebimento; DELETE FROM korva_fin.prova_titulo; DELETE FROM korva_fin.prova_conta;"
        "INSERT INTO korva_fin.prova_titulo VALUES (1, 100.00, 0), (2, 50.00, 10.00);"
        "INSERT INTO korva_fin.prova_conta VALUES (7, 1000.00);"));
}

// Returns a new TDatabase on each call, owned by the caller. The cases call it inside the
// operation, so no run depends on a connection that an earlier run had ended.
std::unique_ptr<TDatabase> Conecta()
{
    auto db = std::make_unique<TDatabase>(QStringLiteral("Prova"));
    db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
    return db;
}

void Executa(TDatabase &db, const QString &sql)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().SetText(sql);
    q.ExecSQL();
}

// The settlement's steps; Passo runs each one in whatever transaction the
// version wants.
void Liquida(TDatabase &db, const std::function<void(const std::function<void()> &)> &Passo)
{
    // The receipts go in first because the next step sums them. Without them the sum would be NULL
    // and the NOT NULL column valor_recebido would refuse the update. These two rows are writes 1
    // and 2.
    Passo([&] {
        Executa(db, QStringLiteral("INSERT INTO korva_fin.prova_recebimento VALUES (1, 1, 30.00), (2, 2, 40.00)"));
    });
    // Writes 3 and 4: title 1 goes from 0 to 30.00, and title 2 from 10.00 to 50.00.
    Passo([&] {
        Executa(db, QStringLiteral("UPDATE korva_fin.prova_titulo T SET valor_recebido = valor_recebido + "
                                   "(SELECT sum(R.valor) FROM korva_fin.prova_recebimento R WHERE R.titulo = T.id) "
                                   "WHERE id IN (1, 2)"));
    });
    // Write 5. The 70.00 is the sum of the two receipts, 30.00 + 40.00, so it has to change with
    // them.
    Passo([&] { Executa(db, QStringLiteral("UPDATE korva_fin.prova_conta SET saldo = saldo + 70.00 WHERE conta = 7")); });
}

// What a careless form would do: commit after every step.
void LiquidaCommitandoPassos()
{
    auto db = Conecta();
    // The rollback undoes just the step that failed; earlier steps are already committed. The
    // rethrow stops the remaining steps and lets the caller see the failure.
    Liquida(*db, [&](const std::function<void()> &passo) {
        db->StartTransaction();
        try {
            passo();
            db->Commit();
        } catch (...) {
            db->Rollback();
            throw;
        }
    });
}

void LiquidaEmUnidade(TDatabase &db)
{
    TUnitOfWork unidade(db);
    // The steps run directly, with no transaction of their own. An exception from any of them
    // leaves the function before unidade.Commit() is reached.
    Liquida(db, [](const std::function<void()> &passo) { passo(); });
    unidade.Commit();
}

korvatest::AllOrNothing Caso(std::function<void()> operacao)
{
    return korvatest::AllOrNothing{Tabelas, Fixture, std::move(operacao)};
}

} // namespace

TEST(FaultInjection, CountsTheRowsAGoodRunWrites)
{
    // Two receipts, two titles, one account.
    EXPECT_EQ(korvatest::CountWrites(Caso([] {
                  auto db = Conecta();
                  LiquidaEmUnidade(*db);
              })),
              5);
}

TEST(FaultInjection, CatchesAnOperationThatCommitsBetweenItsSteps)
{
    const ::testing::AssertionResult r = korvatest::FailsWholeAtEveryWrite(Caso(LiquidaCommitandoPassos));
    ASSERT_FALSE(r);
    const std::string msg = r.message();
    // Writes 1 and 2 belong to one statement, so a failure there keeps nothing. At write 3 the
    // receipts are already committed, and both show up as added rows.
    EXPECT_NE(msg.find("write 3 of 5 failed and the tables changed:\n"
                       "  korva_fin.prova_recebimento: row added: id='1', titulo='1', valor='30.00'\n"
                       "  korva_fin.prova_recebimento: row added: id='2', titulo='2', valor='40.00'"),
              std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("write 1 of 5"), std::string::npos) << msg;   // nothing was kept yet
    // By write 5 the receipts and the titles are committed, so ending the connection there can't
    // undo them.
    EXPECT_FALSE(korvatest::FailsWholeWhenConnectionEndsAt(Caso(LiquidaCommitandoPassos), 5));
}

TEST(FaultInjection, CatchesAnOperationThatSwallowsTheFailure)
{
    // The unit of work still undoes its rows here. What gives the operation away is that it
    // returns normally after a failed write.
    const ::testing::AssertionResult r = korvatest::FailsWholeAtEveryWrite(Caso([] {
        auto db = Conecta();
        try {
            LiquidaEmUnidade(*db);
        } catch (const EDatabaseError &) {
        }
    }));
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("write 4 of 5 failed, but the operation reported success"), std::string::npos)
        << r.message();
}

TEST(FaultInjection, OneUnitOfWorkPassesForEveryWriteAndEveryEndedConnection)
{
    // The connection is made inside the operation because the same caso runs again for each write
    // and each ended connection.
    const auto caso = Caso([] {
        auto db = Conecta();
        LiquidaEmUnidade(*db);
    });
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(caso));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(korvatest::FailsWholeWhenConnectionEndsAt(caso, k));
    }
    // After the helpers the tables carry no trigger: a plain run writes freely.
    Fixture();
    auto db = Conecta();
    // No expectation is needed: an exception escaping from here fails the test.
    LiquidaEmUnidade(*db);
}

TEST(FaultInjection, OneUnitOfWorkInsideAnOpenersTransactionPassesToo)
{
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(Caso([] {
        auto db = Conecta();
        db->StartTransaction();
        try {
            LiquidaEmUnidade(*db);
            // The unit committed nothing: the opener still decides.
            EXPECT_TRUE(db->InTransaction());
            db->Commit();
        } catch (...) {
            // The rethrow matters as much as the rollback: without it the failed write would be
            // reported as a success.
            db->Rollback();
            throw;
        }
    })));
}

TEST(TableSnapshot, ShowsRowsChangedMissingAndAddedInKeyOrder)
{
    Fixture();
    const auto antes = korvatest::TableSnapshot::Take(Tabelas);
    EXPECT_TRUE(korvatest::SameTables(antes, korvatest::TableSnapshot::Take(Tabelas)));
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.prova_titulo SET valor_recebido = 12.50 WHERE id = 2;"
        "DELETE FROM korva_fin.prova_titulo WHERE id = 1;"
        "INSERT INTO korva_fin.prova_titulo VALUES (10, 5.00, 0), (3, 1.00, 0);"
        "INSERT INTO korva_fin.prova_recebimento VALUES (9, 3, 1.00);"));
    // Rows follow the numeric key, so 3 comes before 10 although 10 was inserted first and would
    // sort first as text. A changed row lists just the columns that differ, and the untouched
    // account gives no line.
    EXPECT_EQ(korvatest::TableSnapshot::Take(Tabelas).DifferenceFrom(antes).toStdString(),
              std::string("korva_fin.prova_titulo: row missing: id='1', valor='100.00', valor_recebido='0.00'\n"
                             "korva_fin.prova_titulo: row changed (id='2'): valor_recebido '10.00' -> '12.50'\n"
                             "korva_fin.prova_titulo: row added: id='3', valor='1.00', valor_recebido='0.00'\n"
                             "korva_fin.prova_titulo: row added: id='10', valor='5.00', valor_recebido='0.00'\n"
                             "korva_fin.prova_recebimento: row added: id='9', titulo='3', valor='1.00'"));
    // A table that doesn't exist must raise an error; an empty snapshot would compare equal to
    // another empty one and hide a misspelt name.
    EXPECT_THROW(korvatest::TableSnapshot::Take({QStringLiteral("korva_fin.nao_existe")}), std::runtime_error);
}
