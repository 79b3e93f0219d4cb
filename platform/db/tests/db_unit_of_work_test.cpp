// Units of work against the real server: their own transaction when none is
// open, a savepoint inside the host's or an outer unit's, and only their own
// work undone when they are left without Commit.

#include "platform/db/UnitOfWork.h"
#include "platform/db/tests/DbTestSupport.h"

#include <libpq-fe.h>

using namespace dbtest;

namespace {

// The rows this file writes: ids 3000..3999 of the test table.
QList<int> Ids(TDatabase &db)
{
    // The connection passed in decides what is seen: the unit's own one also returns its
    // uncommitted rows, another one only what has been committed.
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().Add(QStringLiteral("SELECT id FROM korva_fin.teste_valor WHERE id BETWEEN 3000 AND 3999 ORDER BY id"));
    q.Open();
    QList<int> ids;
    for (; !q.Eof(); q.Next()) ids << q.FieldByName("ID")->AsInteger();
    return ids;
}

void Insere(TDatabase &db, int id)
{
    Exec(db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome) VALUES (%1, 'unidade')").arg(id));
}

// The module bound to the host's session, as the module runs; the host may
// have its own transaction open with a row of its own pending.
struct Sessao {
    // Nenhuma leaves the session idle, PeloHost begins through the host's connection object, and
    // PorForaDaCamada sends BEGIN straight to libpq so that no object of the layer takes part.
    enum Abertura { Nenhuma, PeloHost, PorForaDaCamada };

    // A connection of its own, so what it reads is committed work and its deletes commit
    // independently of the host's transaction.
    std::unique_ptr<TDatabase> observador = OwnDatabase(QStringLiteral("Observador"));
    HostSession host{korvatest::ConnInfo()};
    TDatabase db{QStringLiteral("Unidade")};

    explicit Sessao(Abertura abertura)
    {
        Exec(*observador, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 3000 AND 3999"));
        db.SetHandle(&host);
        if (abertura == PeloHost)
            host.Connection()->Begin();
        else if (abertura == PorForaDaCamada)   // a host that speaks to libpq itself
            PQclear(PQexec(host.Handle(), "BEGIN"));
        // Row 3000 stands for the host's pending work. Wherever a case opens a transaction it must
        // still be in vistas and never in commitadas.
        if (abertura != Nenhuma)
            Insere(db, 3000);
    }
    ~Sessao()
    {
        db.SetHandle(nullptr);
        Exec(*observador, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 3000 AND 3999"));
    }
    QList<int> Commitadas() { return Ids(*observador); }
    // libpq's own view of the connection, so a BEGIN sent outside the layer counts too, and so
    // does a transaction in its failed state.
    bool HostEmTransacao() { return PQtransactionStatus(host.Handle()) != PQTRANS_IDLE; }
};

// A case runs trabalho on a new session and then compares the two lists: a row in vistas but not
// in commitadas is kept yet still waiting for the opener's commit.
struct Caso {
    const char *nome;
    Sessao::Abertura abertura;
    std::function<void(TDatabase &)> trabalho;
    QList<int> vistas;        // on the unit's connection afterwards
    QList<int> commitadas;    // by any other connection
};

} // namespace

TEST(UnitOfWork, CommitsOnlyWhatItBeganAndUndoesOnlyItsOwnWork)
{
    const std::vector<Caso> casos = {
        {"no transaction: commits", Sessao::Nenhuma,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             EXPECT_TRUE(u.OwnsTransaction());
             Insere(db, 3001);
             u.Commit();
         },
         {3001}, {3001}},
        {"no transaction: left without Commit", Sessao::Nenhuma,
         [](TDatabase &db) {
             // The unit is destroyed when the lambda returns, before the loop reads the table, so
             // 3001 must already be undone by then.
             TUnitOfWork u(db);
             Insere(db, 3001);
         },
         {}, {}},
        {"no transaction: Rollback", Sessao::Nenhuma,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             Insere(db, 3001);
             u.Rollback();
             EXPECT_TRUE(u.Finished());
         },
         {}, {}},
        {"host's transaction: committed unit stays uncommitted", Sessao::PeloHost,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             EXPECT_FALSE(u.OwnsTransaction());
             Insere(db, 3001);
             // With a savepoint underneath, Commit keeps 3001 in the host's transaction and no
             // more: the observer sees nothing until the host commits.
             u.Commit();
         },
         {3000, 3001}, {}},
        {"host's transaction: left unit keeps the host's row", Sessao::PeloHost,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             Insere(db, 3001);
         },
         {3000}, {}},
        {"transaction begun through libpq: joined, not committed", Sessao::PorForaDaCamada,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             EXPECT_FALSE(u.OwnsTransaction());
             Insere(db, 3001);
             u.Commit();
         },
         {3000, 3001}, {}},
        {"nested: the inner left, the outer committed", Sessao::Nenhuma,
         [](TDatabase &db) {
             TUnitOfWork outer(db);
             Insere(db, 3001);
             {
                 // The inner savepoint comes after 3001, so leaving it removes 3002 alone and the
                 // outer unit can go on to 3003.
                 TUnitOfWork inner(db);
                 EXPECT_FALSE(inner.OwnsTransaction());
                 Insere(db, 3002);
             }
             Insere(db, 3003);
             outer.Commit();
         },
         {3001, 3003}, {3001, 3003}},
        {"nested: the inner committed, the outer left", Sessao::Nenhuma,
         [](TDatabase &db) {
             TUnitOfWork outer(db);
             {
                 TUnitOfWork inner(db);
                 Insere(db, 3002);
                 // Committing the inner unit only hands 3002 to the outer one, whose rollback then
                 // takes 3002 and 3003 together.
                 inner.Commit();
             }
             Insere(db, 3003);
         },
         {}, {}},
        {"nested three deep inside the host's transaction", Sessao::PeloHost,
         [](TDatabase &db) {
             TUnitOfWork a(db);
             Insere(db, 3001);
             {
                 TUnitOfWork b(db);
                 Insere(db, 3002);
                 {
                     TUnitOfWork c(db);
                     Insere(db, 3003);
                     // 3003 passes to the middle unit, which is left without Commit, so 3002 and
                     // 3003 both go while 3001 and 3004 stay.
                     c.Commit();
                 }
             }
             Insere(db, 3004);
             a.Commit();
         },
         {3000, 3001, 3004}, {}},
        {"an error leaves the unit: the host's work and the connection are intact", Sessao::PeloHost,
         [](TDatabase &db) {
             try {
                 // Declared inside the try so that unwinding destroys it before the handler runs.
                 // PostgreSQL refuses further statements after an error until a rollback; undoing
                 // to the savepoint is what lets 3005 be inserted below.
                 TUnitOfWork u(db);
                 Insere(db, 3001);
                 Insere(db, 3000);   // the host's key: the server refuses
                 u.Commit();
                 ADD_FAILURE() << "no error";
             } catch (const EDBEngineError &e) {
                 EXPECT_EQ(e.SqlState(), QStringLiteral("23505"));
             }
             Insere(db, 3005);
         },
         {3000, 3005}, {}},
        {"an error handled inside the unit undoes only its statement", Sessao::Nenhuma,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             Insere(db, 3001);
             // An error would normally block the rest of the transaction; that 3002 goes in and
             // the commit succeeds shows the failed statement was undone by itself.
             EXPECT_THROW(Exec(db, QStringLiteral("SELECT korva_fin.falha_controlada('recusado')")), EDBEngineError);
             Insere(db, 3002);
             u.Commit();
         },
         {3001, 3002}, {3001, 3002}},
        {"an exception of the caller's leaves the unit", Sessao::Nenhuma,
         [](TDatabase &db) {
             try {
                 TUnitOfWork u(db);
                 Insere(db, 3001);
                 throw std::runtime_error("caller");
             } catch (const std::runtime_error &) {
             }
             Insere(db, 3006);   // outside any transaction: commits at once
         },
         {3006}, {3006}},
        {"a server COMMIT inside a unit joins it", Sessao::Nenhuma,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             Insere(db, 3001);
             // Were this a real COMMIT, 3001 would survive; both lists are empty, so it left the
             // unit's transaction open.
             db.CommitServerWork();
             Insere(db, 3002);
         },
         {}, {}},
        {"the side connection is no part of a unit", Sessao::PeloHost,
         [](TDatabase &db) {
             TUnitOfWork u(db);
             Insere(db, 3001);
             // 3007 goes through another connection and commits at once, so it outlives the unit
             // and even the observer sees it, while 3001 is undone.
             Insere(*db.SideDatabase(), 3007);
         },
         {3000, 3007}, {3007}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Sessao s(c.abertura);
        c.trabalho(s.db);
        EXPECT_EQ(Ids(s.db), c.vistas);
        EXPECT_EQ(s.Commitadas(), c.commitadas);
        // The opener's transaction is still open exactly when there was one.
        EXPECT_EQ(s.HostEmTransacao(), c.abertura != Sessao::Nenhuma);
    }
}

TEST(UnitOfWork, WorkItsTransactionLostInsideItIsNeverReportedAsKept)
{
    {
        // A routine inside the unit commits the transaction the unit began.
        Sessao s(Sessao::Nenhuma);
        TUnitOfWork u(s.db);
        Insere(s.db, 3001);
        s.db.Commit();
        // The transaction the unit began is gone, so Commit raises instead of claiming success,
        // and the unit counts as finished afterwards.
        EXPECT_THROW(u.Commit(), EDatabaseError);
        EXPECT_TRUE(u.Finished());
        EXPECT_FALSE(s.db.InTransaction());
    }
    {
        // A routine inside the unit rolls back the opener's transaction.
        Sessao s(Sessao::PeloHost);
        TUnitOfWork u(s.db);
        Insere(s.db, 3001);
        // Takes 3000, 3001 and the unit's savepoint with it, leaving only the later 3002 in the
        // table.
        s.db.Rollback();
        Insere(s.db, 3002);   // commits at once: no transaction any more
        EXPECT_THROW(u.Commit(), EDatabaseError);
        EXPECT_EQ(s.Commitadas(), QList<int>{3002});
    }
}

TEST(UnitOfWork, CachedUpdatesUndoneWithTheUnitArePendingAgain)
{
    Sessao s(Sessao::PeloHost);
    TQuery q(QStringLiteral("Q_Unidade"), QStringLiteral("Unidade"));
    q.SetDatabase(&s.db);
    q.SQL().Add(QStringLiteral("SELECT ID, NOME FROM korva_fin.teste_valor WHERE id BETWEEN 3000 AND 3999 ORDER BY id"));
    q.SetCachedUpdates(true);
    q.Open();
    q.Append();
    q.FieldByName("ID")->SetAsInteger(3010);
    q.Post();
    {
        TUnitOfWork u(s.db);
        // Sends the insert of 3010, but CommitUpdates is not called, and the rollback at the end
        // of the block makes the row pending again.
        q.ApplyUpdates();
        EXPECT_EQ(Ids(s.db), (QList<int>{3000, 3010}));
    }
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(Ids(s.db), QList<int>{3000});
    // Sent again, not skipped as if it had been kept.
    TUnitOfWork u(s.db);
    q.ApplyUpdates();
    u.Commit();
    // Called after the unit's Commit: the pending state is dropped only once the insert can no
    // longer be undone with the unit.
    q.CommitUpdates();
    EXPECT_EQ(Ids(s.db), (QList<int>{3000, 3010}));
    s.db.Rollback();
    EXPECT_EQ(Ids(s.db), QList<int>{});
}

TEST(UnitOfWork, ApplyingSeveralDatasetsInsideAnOpenerIsAllOrNothing)
{
    Sessao s(Sessao::PeloHost);
    auto abre = [&](TQuery &q) {
        q.SetDatabase(&s.db);
        q.SQL().Add(QStringLiteral("SELECT ID, NOME FROM korva_fin.teste_valor WHERE id BETWEEN 3000 AND 3999 ORDER BY id"));
        q.SetCachedUpdates(true);
        q.Open();
        q.Append();
    };
    TQuery a, b;
    abre(a);
    a.FieldByName("ID")->SetAsInteger(3011);
    a.Post();
    abre(b);
    b.FieldByName("ID")->SetAsInteger(3000);   // the host's key: refused
    b.Post();
    // 3011 alone would be accepted. The refusal of 3000 must take it out too, leave its update
    // pending and not touch the host's transaction.
    EXPECT_THROW(s.db.ApplyUpdates({&a, &b}), EDatabaseError);
    EXPECT_EQ(Ids(s.db), QList<int>{3000});
    EXPECT_TRUE(a.UpdatesPending());
    EXPECT_TRUE(s.db.InTransaction());
}
