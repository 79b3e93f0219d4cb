// Connection, statements, parameters, fields and transactions of the dataset
// layer, against the test program's own PostgreSQL database.

#include "platform/db/tests/DbTestSupport.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QThread>
#include <libpq-fe.h>

using namespace dbtest;

// ---------------------------------------------------------------- SQL text

TEST(SqlText, ParametersInOrderIgnoringCastsQuotesAndComments)
{
    // Puts a colon where it must not count: after another colon (a cast), in a quoted string, in a
    // quoted identifier and in both comment forms. What remains is Empresa, 1, EMPRESA and
    // data_base; EMPRESA differs from Empresa by case alone, so three names are expected, in order
    // of first use and with the first spelling kept.
    const QString sql = QStringLiteral(
        "SELECT x::numeric, ':nao' AS a, \":tampouco\" FROM t -- :comentario\n"
        "/* :bloco */ WHERE a = :Empresa AND b = :1 AND c = :EMPRESA AND d = ::FORNECEDOR AND e = :data_base");
    EXPECT_EQ(korvadb::ParseParamNames(sql), (QStringList{QStringLiteral("Empresa"), QStringLiteral("1"), QStringLiteral("data_base")}));
}

TEST(SqlText, TranslationRules)
{
    struct Case { const char *in; const char *out; };
    // Each pair holds one rule. A routine in a PKG_ package becomes schema.package__routine in
    // lower case and gains "()" if it had no argument list; a three-part name without such a
    // package stays a column reference. A repeated :t gives $1 twice. Quoted names wholly in upper
    // case are lowered, mixed case is kept, and a created WORK_ table becomes temporary. Text
    // inside quotes or $$ is left alone.
    const Case cases[] = {
        {"SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL", "SELECT korva.pkg_korva__get_empresa() EMPRESA FROM DUAL"},
        {"CALL KORVA.PKG_KORVA.SET_EMPRESA(:empresa)", "CALL korva.pkg_korva__set_empresa($1)"},
        {"SELECT korva_fin.pkg_titulo_receber.valor_aberto (:t, :t) v", "SELECT korva_fin.pkg_titulo_receber__valor_aberto ($1, $1) v"},
        {"SELECT SQ_X.NEXTVAL SEQUENCIAL FROM DUAL", "SELECT nextval('sq_x') SEQUENCIAL FROM DUAL"},
        {"SELECT KORVA_FIN.SQ_CAIXA.CURRVAL", "SELECT currval('korva_fin.sq_caixa')"},
        {"SELECT X.\"NOME\", \"Misto\" FROM T", "SELECT X.\"nome\", \"Misto\" FROM T"},
        {"SELECT KORVA_FIN.TITULO_RECEBER.VALOR FROM KORVA_FIN.TITULO_RECEBER", "SELECT KORVA_FIN.TITULO_RECEBER.VALOR FROM KORVA_FIN.TITULO_RECEBER"},
        {"CREATE TABLE WORK_CHEQUE (A NUMERIC)", "CREATE TEMPORARY TABLE WORK_CHEQUE (A NUMERIC)"},
        {"create table korva_fin.nao_temporaria (a numeric)", "create table korva_fin.nao_temporaria (a numeric)"},
        {"SELECT 'KORVA.PKG_KORVA.GET_EMPRESA :x \"NOME\"' FROM DUAL", "SELECT 'KORVA.PKG_KORVA.GET_EMPRESA :x \"NOME\"' FROM DUAL"},
        {"DO $$ BEGIN PERFORM A.PKG_B.C; END $$", "DO $$ BEGIN PERFORM A.PKG_B.C; END $$"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(korvadb::TranslateSql(QString::fromUtf8(c.in)).text), QString::fromUtf8(c.out)) << c.in;
}

// ---------------------------------------------------------------- connection and session

TEST(Database, SessionSettingsAtConnect)
{
    // Nothing opens `db` by hand: the query finds it by name and its Open brings up the
    // connection. The object must therefore stay alive as long as the query is in use.
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("data_base"));   // the name is looked up case-insensitively
    q.SQL().Add(QStringLiteral("SELECT current_setting('search_path') SP, current_setting('TimeZone') TZ,"));
    q.SQL().Add(QStringLiteral("       current_setting('DateStyle') DS, current_setting('korva.sessao') SESSAO,"));
    q.SQL().Add(QStringLiteral("       pg_backend_pid() PID, current_setting('orafce.timezone') OTZ"));
    q.Open();
    EXPECT_EQ(q.FieldByName("SP")->AsString(), QStringLiteral("oracle, pg_catalog, \"$user\", public"));
    EXPECT_EQ(q.FieldByName("TZ")->AsString(), QStringLiteral("America/Sao_Paulo"));
    EXPECT_EQ(q.FieldByName("OTZ")->AsString(), QStringLiteral("America/Sao_Paulo"));
    EXPECT_EQ(q.FieldByName("DS")->AsString(), QStringLiteral("ISO, DMY"));
    // The session key is a random 128-bit token, not the guessable pid.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(q.FieldByName("SESSAO")->AsString()).hasMatch())
        << q.FieldByName("SESSAO")->AsString().toStdString();
    EXPECT_NE(q.FieldByName("SESSAO")->AsString(), q.FieldByName("PID")->AsString());
    // The client's copy of the key must equal the server's setting, because other tests use
    // Sessao() to find this session's rows in the registry.
    EXPECT_EQ(db->Sessao(), q.FieldByName("SESSAO")->AsString());
}

TEST(Database, AfterConnectRunsOnlyForItsOwnConnection)
{
    auto db = OwnDatabase();
    int fired = 0;
    // The hook has to be in place before Open, since connecting is what fires it.
    db->AfterConnect = [&](TDatabase *) { ++fired; };
    db->Open();
    EXPECT_EQ(fired, 1);
    db->Close();

    HostSession host(korvatest::ConnInfo());
    // From here the module works over a connection the host has already opened. The query runs on
    // it, but no connect of the module's own takes place, so the count stays at 1.
    db->SetHandle(&host);
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT 1 UM"));
    q.Open();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(q.FieldByName("UM")->AsInteger(), 1);
}

TEST(Database, HostSessionStaysOpenWhenTheModuleLetsGo)
{
    CreateTablesOnce();
    // Declared outside the inner block so that the host outlives the module object, whose
    // destruction is the last of the three ways of letting go tried here.
    HostSession host(korvatest::ConnInfo());
    {
        TDatabase module(QStringLiteral("Data_Base"));
        module.SetHandle(&host);
        TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("SELECT current_setting('korva.sessao') S"));
        q.Open();
        EXPECT_EQ(q.FieldByName("S")->AsString(), host.Connection()->Sessao());
        // Unbinding takes the connection away from the open query as well, so the query must be
        // closed by this call and not be left active without a session.
        module.SetHandle(nullptr);   // unbind
        EXPECT_FALSE(q.Active());
        module.SetHandle(&host);     // bind again
        module.Close();              // close the module's side
        EXPECT_TRUE(host.Connected());
    }                                // and free it
    ASSERT_TRUE(host.Connected());
    // Asks the server directly through libpq. Connected() could still report true on a connection
    // that had been finished; a real answer of 42 shows that it works.
    PGresult *r = PQexec(host.Handle(), "SELECT 42");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "42");
    PQclear(r);
}

TEST(Database, ForgedAndDeletedSessionsAreRefused)
{
    CreateTablesOnce();
    TDatabase module(QStringLiteral("Data_Base"));
    // The first value points to readable memory that is no session, the second to an address that
    // cannot be read. A check that looked through the pointer would crash on the second, so both
    // have to be refused without relying on what is stored there.
    int notASession = 7;
    EXPECT_THROW(module.SetHandle(&notASession), EDatabaseError);
    EXPECT_THROW(module.SetHandle(reinterpret_cast<void *>(std::uintptr_t(0x10))), EDatabaseError);

    auto *host = new HostSession(korvatest::ConnInfo());
    // Kept as a plain number, as a host's stale handle would be: never used
    // as a pointer to a live object again.
    volatile std::uintptr_t staleAddress = reinterpret_cast<std::uintptr_t>(host);
    void *stale = reinterpret_cast<void *>(staleAddress);
    // The binding is made while the host is alive, so the delete below happens under a module that
    // still refers to it.
    module.SetHandle(stale);
    EXPECT_TRUE(module.Connected());
    delete host;
    stale = reinterpret_cast<void *>(staleAddress);
    EXPECT_FALSE(HostSession::IsLive(stale));
    EXPECT_THROW(module.SetHandle(stale), EDatabaseError);
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT 1"));
    // Neither the binding made before the delete nor the refused attempt after it may leave a
    // usable connection. The query must end in an exception instead of reaching into the freed
    // session.
    EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST(Database, SideConnectionSeesTheSessionPrivateRows)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77"));
    // No transaction is open, so this insert commits by itself. Without that commit the second
    // backend could not see the row, whatever key it shares.
    Exec(*db, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, 1)"));
    TDatabase *side = db->SideDatabase();
    EXPECT_EQ(side->Sessao(), db->Sessao());
    // The keys are equal but the backend processes differ, which shows that the side database is a
    // second connection and not the first one under another name.
    EXPECT_NE(PQbackendPID(side->Conn()->Handle()), PQbackendPID(db->Conn()->Handle()));
    TQuery onSide;
    onSide.SetDatabase(side);
    onSide.SQL().Add(QStringLiteral("SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77"));
    onSide.Open();
    EXPECT_EQ(onSide.FieldByName("N")->AsInteger(), 1);

    // Another module session does not see them.
    auto other = OwnDatabase(QStringLiteral("Outra_Base"));
    TQuery elsewhere(QStringLiteral("Q"), QStringLiteral("Outra_Base"));
    elsewhere.SQL().Add(QStringLiteral("SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE CHAVE = 77"));
    elsewhere.Open();
    EXPECT_EQ(elsewhere.FieldByName("N")->AsInteger(), 0);
}

namespace {

// A plain connection of the application role that is no module session.
class Intruso {
public:
    Intruso() : m_conn(PQconnectdb(korvatest::ConnInfo().toUtf8().constData()))
    {
        // EXPECT is used because the ASSERT macros return from the function on failure, which a
        // constructor does not allow. A failed connection is reported here and the test goes on.
        EXPECT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
    }
    ~Intruso() { PQfinish(m_conn); }
    // The first value of the statement, or "erro: <message>".
    QString Valor(const QString &sql)
    {
        // A query gives its first cell; no rows and a NULL both come out as empty text. A command
        // without rows gives its affected-row count as text, so a DELETE that matched nothing
        // returns "0". Errors come back as text too, which makes a comparison with a count fail
        // with the server's message in view.
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            v = PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        else if (PQresultStatus(r) == PGRES_COMMAND_OK)
            v = QString::fromLatin1(PQcmdTuples(r));
        else
            v = QStringLiteral("erro: ") + QString::fromUtf8(PQresultErrorMessage(r));
        // The value has already been copied into a QString; the pointer from PQgetvalue belongs to
        // the result and dies with it.
        PQclear(r);
        return v;
    }
private:
    PGconn *m_conn;
};

// Reads the first column by position, so the statement needs no alias. It must return a number in
// that column, as COUNT and SUM do here.
int Conta(TDatabase &db, const QString &sql)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsInteger();
}

// Runs one query on a short-lived administrator connection, apart from any module session, so that
// a test can look at rows of several sessions together. A failed query and an empty result both
// give empty text, which no caller here expects as its answer.
QString AdminValor(const QString &sql)
{
    PGconn *c = PQconnectdb(korvatest::AdminConnInfo().toUtf8().constData());
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                                                           : QString();
    PQclear(r);
    PQfinish(c);
    return v;
}

} // namespace

TEST(Session, AnotherConnectionWithTheSessionsPidAsKeyReadsAndDeletesNothing)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 78"));
    // The numbers 1 and 2 are chosen for the check after the loop: two rows with the sum 3.
    Exec(*db, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (78, 1), (78, 2)"));
    Exec(*db, QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE) VALUES ('TESTE_CHAVE', 'ana')"));
    const QString pid = QString::number(PQbackendPID(db->Conn()->Handle()));
    // Asking for the side database here also makes sure that the second backend exists, so both
    // process ids of the session can be tried as keys.
    const QString lado = QString::number(PQbackendPID(db->SideDatabase()->Conn()->Handle()));

    for (const QString &chave : {pid, lado}) {
        SCOPED_TRACE(chave.toStdString());
        // A new connection for each key, so that nothing set or added under the first carries over
        // in the connection to the second.
        Intruso intruso;
        // The last argument, false, makes the setting last for the connection instead of the
        // current transaction. Each statement here is a transaction of its own, so with true the
        // key would be gone before the next line.
        EXPECT_EQ(intruso.Valor(QStringLiteral("SELECT set_config('korva.sessao', '%1', false)").arg(chave)), chave);
        // The expected answer is a count of 0 and not an error: the statement is allowed, but the
        // session's rows are not visible to it.
        EXPECT_EQ(intruso.Valor(QStringLiteral("SELECT count(*) FROM korva.clausula_in")), QStringLiteral("0"));
        EXPECT_EQ(intruso.Valor(QStringLiteral("SELECT count(*) FROM korva.korva_session")), QStringLiteral("0"));
        // With no WHERE, the delete would take whatever this connection can reach, so "0" rows
        // affected says that none of the session's rows are within its reach.
        EXPECT_EQ(intruso.Valor(QStringLiteral("DELETE FROM korva.clausula_in")), QStringLiteral("0"));
        EXPECT_EQ(intruso.Valor(QStringLiteral("DELETE FROM korva.korva_session")), QStringLiteral("0"));
        // What it adds under that key never reaches the session's IN-list.
        EXPECT_EQ(intruso.Valor(QStringLiteral("INSERT INTO korva.clausula_in (chave, numero) VALUES (78, 99)")),
                  QStringLiteral("1"));
        // Nor can it read the live sessions' keys from their registry.
        EXPECT_EQ(intruso.Valor(QStringLiteral("SELECT count(*) FROM korva.sessao_ativa")), QStringLiteral("0"));
    }
    EXPECT_EQ(Conta(*db, QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 78")), 2);
    // Checks the values as well as the count. If one row with 99 had reached this session, the sum
    // would be 1 + 2 + 99 = 102 instead of 3.
    EXPECT_EQ(Conta(*db, QStringLiteral("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 78")), 3);
    EXPECT_EQ(Conta(*db, QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION WHERE NAME = 'TESTE_CHAVE'")), 1);
    Exec(*db, QStringLiteral("DELETE FROM KORVA.KORVA_SESSION WHERE NAME = 'TESTE_CHAVE'"));
}

TEST(Session, KeysAreRandomSharedWithTheSideConnectionAndNeverInTheStatementLog)
{
    // Cleared before either connection opens, so the entries searched at the end also cover
    // whatever was logged while connecting.
    StatementLog::Clear();
    auto a = OwnDatabase(QStringLiteral("Sessao_A"));
    auto b = OwnDatabase(QStringLiteral("Sessao_B"));
    a->Open();
    b->Open();
    // This must come before the registry is read: the query below expects two process ids under
    // the key, and the second belongs to the connection obtained here.
    TDatabase *lado = a->SideDatabase();
    EXPECT_EQ(lado->Sessao(), a->Sessao());
    EXPECT_NE(a->Sessao(), b->Sessao());
    // Both backends of the module session are registered under its key.
    EXPECT_EQ(AdminValor(QStringLiteral("SELECT string_agg(pid::text, ',' ORDER BY pid) FROM korva.sessao_ativa "
                                        "WHERE chave = '%1'").arg(a->Sessao())),
              QStringLiteral("%1,%2").arg(std::min(PQbackendPID(a->Conn()->Handle()), PQbackendPID(lado->Conn()->Handle())))
                  .arg(std::max(PQbackendPID(a->Conn()->Handle()), PQbackendPID(lado->Conn()->Handle()))));
    // Both texts of an entry are searched, so a key that was missing from Sql but present in Sent
    // would still be found.
    for (const TStatementLogEntry &e : StatementLog::Entries()) {
        EXPECT_FALSE(e.Sql.contains(a->Sessao())) << e.Sql.toStdString();
        EXPECT_FALSE(e.Sent.contains(a->Sessao())) << e.Sent.toStdString();
    }
}

TEST(Session, RowsOfSessionsThatEndedArePurgedAtConnectAndLiveOnesStay)
{
    auto viva = OwnDatabase(QStringLiteral("Sessao_Viva"));
    auto encerrada = OwnDatabase(QStringLiteral("Sessao_Encerrada"));
    // The three rows with CHAVE 79 differ by number: 1 belongs to the session that stays, 2 to the
    // one that ends, and 3 to a key without a registered session. The result at the end can then
    // name the survivor.
    Exec(*viva, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (79, 1)"));
    Exec(*encerrada, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (79, 2)"));
    Exec(*encerrada, QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE) VALUES ('TESTE_PURGA', 'x')"));
    // The key and both process ids are taken while the session is open, since after Close there is
    // no connection left to ask for them.
    const QString chave = encerrada->Sessao();
    const int pids[] = {PQbackendPID(encerrada->Conn()->Handle()),
                        PQbackendPID(encerrada->SideDatabase()->Conn()->Handle())};
    // Rows left by a connection that set a key of its own without being a
    // registered module session are not a live session's either.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.clausula_in (chave, numero, sessao) VALUES (79, 3, '4242')"));
    // After this the loop polls until both process ids have left pg_stat_activity, for at most 200
    // * 25 ms = 5 seconds. Connecting earlier could find the old backends still listed and make
    // the outcome depend on timing.
    encerrada->Close();
    // The server ends a closed connection's backend on its own time.
    for (int i = 0; i < 200 && AdminValor(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid IN (%1, %2)")
                                              .arg(pids[0]).arg(pids[1])) != QStringLiteral("0"); ++i)
        QThread::msleep(25);
    // Still there until someone connects.
    EXPECT_EQ(AdminValor(QStringLiteral("SELECT count(*) FROM korva.clausula_in WHERE chave = 79")), QStringLiteral("3"));

    auto nova = OwnDatabase(QStringLiteral("Sessao_Nova"));
    // OwnDatabase only prepares the object; this Open makes the connection, and the connecting is
    // what triggers the purge.
    nova->Open();
    // Listing the numbers shows which row is left: "1" means that rows 2 and 3 are gone and the
    // live session's row was kept. A plain count of one would not tell them apart.
    EXPECT_EQ(AdminValor(QStringLiteral("SELECT string_agg(numero::text, ',') FROM korva.clausula_in WHERE chave = 79")),
              QStringLiteral("1"));
    EXPECT_EQ(AdminValor(QStringLiteral("SELECT count(*) FROM korva.korva_session WHERE name = 'TESTE_PURGA'")),
              QStringLiteral("0"));
    // The ended session's entries in the registry must go together with its rows, for the main and
    // the side backend alike.
    EXPECT_EQ(AdminValor(QStringLiteral("SELECT count(*) FROM korva.sessao_ativa WHERE chave = '%1'").arg(chave)),
              QStringLiteral("0"));
    EXPECT_EQ(Conta(*viva, QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 79")), 1);
    Exec(*viva, QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 79"));
}

TEST(Database, PackagedRoutinesAndSequencesReachTheirCounterparts)
{
    auto db = OwnDatabase();
    TQuery set(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    set.SQL().Add(QStringLiteral("CALL KORVA.PKG_KORVA.SET_EMPRESA(:empresa)"));
    set.ParamByName("empresa").SetAsFloat(3);
    set.ExecSQL();

    // A separate query object bound to the same database name, so it runs in the server session
    // where the value was set. The mixed-case call without parentheses must reach the same package
    // as the CALL above.
    TQuery get(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    get.SQL().Add(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    get.Open();
    EXPECT_EQ(get.FieldByName("EMPRESA")->AsInteger(), 3);

    TQuery seq(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    seq.SQL().Add(QStringLiteral("SELECT SQ_X.NEXTVAL SEQUENCIAL FROM DUAL"));
    seq.Open();
    // The start value is read, not assumed. Closing and opening again runs the statement a second
    // time, so the sequence moves on by exactly one.
    const double first = seq.FieldByName("SEQUENCIAL")->AsFloat();
    seq.Close();
    seq.Open();
    EXPECT_EQ(seq.FieldByName("SEQUENCIAL")->AsFloat(), first + 1);
    seq.SQL().Clear();
    // CURRVAL has a value only after NEXTVAL has run in the same server session, so this relies on
    // the two runs above. It does not advance the sequence, hence first + 1 again.
    seq.SQL().Add(QStringLiteral("SELECT SQ_X.CURRVAL ATUAL FROM DUAL"));
    seq.Open();
    EXPECT_EQ(seq.FieldByName("ATUAL")->AsFloat(), first + 1);
}

TEST(Database, ServerErrorsKeepTheirTextAndStatementsUndoOnlyThemselves)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 100 AND 199"));
    db->StartTransaction();
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome) VALUES (100, 'primeiro')"));
    try {
        // The accented letter and the exact comparison below show that the message arrives in the
        // right encoding and with nothing added around it. P0001 is the code PostgreSQL gives to a
        // plain RAISE EXCEPTION.
        Exec(*db, QStringLiteral("SELECT korva_fin.falha_controlada('Mensagem do servidor: título 7 bloqueado')"));
        FAIL() << "no error";
    } catch (const EDBEngineError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Mensagem do servidor: título 7 bloqueado"));
        EXPECT_EQ(e.SqlState(), QStringLiteral("P0001"));
    }
    // Breaks the primary key with a second row 100. PostgreSQL normally refuses all further
    // statements in a transaction after an error, so the insert of 101 below works only if each
    // failure is undone on its own.
    EXPECT_THROW(Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id) VALUES (100)")), EDatabaseError);
    EXPECT_TRUE(db->InTransaction());
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome) VALUES (101, 'segundo')"));
    db->Commit();
    // Rows 100 and 101 are there: the work before and after the two failures was committed
    // together.
    EXPECT_EQ(CountRows(*db, QStringLiteral("id BETWEEN 100 AND 199")), 2);

    // A rollback undoes the whole transaction; outside one each statement commits.
    db->StartTransaction();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = 100"));
    db->Rollback();
    EXPECT_EQ(CountRows(*db, QStringLiteral("id = 100")), 1);
    // The rollback has already ended the transaction, and a Commit with none open is an error
    // instead of doing nothing.
    EXPECT_THROW(db->Commit(), EDatabaseError);
}

TEST(Database, FlatTransactionAndServerCommit)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 200 AND 299"));
    db->StartTransaction();
    // The refused second start must leave the first transaction open, because the insert and the
    // server commit that follow belong to it.
    EXPECT_THROW(db->StartTransaction(), EDatabaseError);   // one transaction per connection
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id) VALUES (200)"));
    // Makes row 200 permanent while the module still counts as being in a transaction. Row 201
    // then falls into the continued transaction and goes with the rollback, which leaves one row.
    db->CommitServerWork();                                  // a server block that ended with COMMIT
    EXPECT_TRUE(db->InTransaction());
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id) VALUES (201)"));
    db->Rollback();
    EXPECT_EQ(CountRows(*db, QStringLiteral("id BETWEEN 200 AND 299")), 1);
}

// ---------------------------------------------------------------- parameters

TEST(Query, RepeatedNameTakesOneValueAndTypesFollowTheValue)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    // The statement uses :a three times in two spellings, and :d and :t twice each, so there are
    // three parameters. pg_typeof returns the type the server saw for each, which shows what was
    // sent with the value.
    q.SQL().Add(QStringLiteral("SELECT :a + 1 AS MAIS, :A * 2 AS VEZES, pg_typeof(:a)::text TIPO,"));
    q.SQL().Add(QStringLiteral("       pg_typeof(:d)::text TD, :d + interval '1 day' AMANHA, :t || 'x' TEXTO, pg_typeof(:t)::text TT"));
    ASSERT_EQ(q.ParamCount(), 3);
    EXPECT_EQ(q.Params()[0].Name(), QStringLiteral("a"));
    q.ParamByName("A").SetAsInteger(20);
    q.ParamByName("d").SetAsDateTime(EncodeDate(2024, 2, 28));
    q.ParamByName("T").SetAsString(QStringLiteral("ç"));
    q.Open();
    EXPECT_EQ(q.FieldByName("MAIS")->AsInteger(), 21);
    EXPECT_EQ(q.FieldByName("VEZES")->AsInteger(), 40);
    EXPECT_EQ(q.FieldByName("tipo")->AsString(), QStringLiteral("integer"));
    EXPECT_EQ(q.FieldByName("TD")->AsString(), QStringLiteral("timestamp without time zone"));
    // 2024 is a leap year, so one day after 28 February is the 29th. The sum also needs the
    // parameter to arrive as a timestamp, since the server has to resolve the "+" with an
    // interval.
    EXPECT_EQ(q.FieldByName("AMANHA")->AsDateTime().Value(), EncodeDate(2024, 2, 29).Value());
    EXPECT_EQ(q.FieldByName("TEXTO")->AsString(), QStringLiteral("çx"));
    EXPECT_EQ(q.FieldByName("TT")->AsString(), QStringLiteral("text"));

    q.Close();
    // The same parameter changes from integer to numeric with its new value. If the old type were
    // kept, 1.5 could not go through whole and the sum 2.5 would not come out.
    q.ParamByName("a").SetAsFloat(1.5);
    q.Open();
    EXPECT_EQ(q.FieldByName("TIPO")->AsString(), QStringLiteral("numeric"));
    EXPECT_EQ(q.FieldByName("MAIS")->AsString(), QStringLiteral("2.5"));
}

TEST(Query, UntypedTextIsConvertedByTheServer)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = 300"));
    TQuery ins(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    ins.SQL().Add(QStringLiteral("INSERT INTO korva_fin.teste_valor (id, valor, data) VALUES (:id, :valor, :data)"));
    // All three values go as text without a type, and the server converts them to the type of the
    // target column. In the date, 31 can only be the day, so a month-first reading would be
    // refused.
    ins.ParamByName("id").SetAsUntypedText(QStringLiteral("300"));
    ins.ParamByName("valor").SetAsUntypedText(QStringLiteral("12.5"));
    ins.ParamByName("data").SetAsUntypedText(QStringLiteral("31/01/2024"));   // DateStyle DMY
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT VALOR, DATA FROM korva_fin.teste_valor WHERE ID = :1"));
    q.ParamByName("1").SetAsUntypedText(QStringLiteral("300"));
    q.Open();
    // Currency holds the value times 10,000 as an integer, so 12.5 is 125000.
    EXPECT_EQ(q.FieldByName("VALOR")->AsCurrency(), Currency::FromRaw(125000));
    EXPECT_EQ(q.FieldByName("DATA")->AsDateTime().Value(), EncodeDate(2024, 1, 31).Value());
}

TEST(Query, StatementEditedByLinesKeepsWorking)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT :a::integer AS V"));
    q.SQL().Add(QStringLiteral("WHERE 1 = 1"));
    q.ParamByName("a").SetAsInteger(5);
    q.Open();
    EXPECT_EQ(q.FieldByName("V")->AsInteger(), 5);

    // Goes in between the two lines, which moves the WHERE line from index 1 to index 2. The later
    // SetStrings and Delete count on that.
    q.SQL().Insert(1, QStringLiteral(", :b::integer AS W"));   // changing the text closes the query
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SQL().Count(), 3);
    EXPECT_EQ(q.SQL().Strings(1), QStringLiteral(", :b::integer AS W"));
    ASSERT_EQ(q.ParamCount(), 2);
    q.ParamByName("b").SetAsInteger(6);
    q.SQL().SetStrings(2, QStringLiteral("WHERE :a > 0"));
    // Removes the WHERE line that was just replaced, so the final statement has two lines. :a
    // still stands in the first one and must not lose its value with the edit.
    q.SQL().Delete(2);
    q.Open();
    EXPECT_EQ(q.FieldByName("V")->AsInteger(), 5);   // the kept name keeps its value
    EXPECT_EQ(q.FieldByName("W")->AsInteger(), 6);
    // Text() ends each line with a line feed, the last one too.
    EXPECT_EQ(q.SQL().Text(), QStringLiteral("SELECT :a::integer AS V\n, :b::integer AS W\n"));

    // A copy, not a reference: setting "a" to 9 afterwards must not reach it, and AssignValues
    // then brings the 5 back.
    TParams saved = q.Params();
    q.ParamByName("a").SetAsInteger(9);
    q.Params().AssignValues(saved);
    EXPECT_EQ(q.ParamByName("a").AsInteger(), 5);

    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("SELECT :nunca AS X"));
    // A parameter that was never given a value stops the statement; it is not quietly sent as
    // NULL.
    EXPECT_THROW(q.Open(), EDatabaseError);   // no value for a parameter
}

TEST(Query, EmptyTextIsStoredAsNull)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = 400"));
    TQuery ins(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    ins.SQL().Add(QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome, observacao) VALUES (400, :nome, :obs)"));
    // Two kinds of empty text are tried: a null QString through the typed setter, and an empty but
    // non-null one through the untyped setter. Both must end up as NULL in the table.
    ins.ParamByName("nome").SetAsString(QString());
    ins.ParamByName("obs").SetAsUntypedText(QStringLiteral(""));
    ins.ExecSQL();
    EXPECT_EQ(CountRows(*db, QStringLiteral("id = 400 AND nome IS NULL AND observacao IS NULL")), 1);
}

// ---------------------------------------------------------------- fields

TEST(Fields, NumericKeepsItsExactDecimalText)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT CAST(10.005 AS NUMERIC(17,4)) VALOR, CAST(NULL AS NUMERIC) NADA,"));
    q.SQL().Add(QStringLiteral("       CAST(-0.5 AS NUMERIC(17,4)) NEGATIVO FROM DUAL"));
    q.Open();
    TField *valor = q.FieldByName("valor");
    EXPECT_STREQ(valor->ClassName(), "TFloatField");
    EXPECT_EQ(valor->DataType(), ftFloat);
    // With four decimals, 10.005 is 10.0050, so the raw integer is 100050. Comparing the integer
    // shows that no rounding happened on the way.
    EXPECT_EQ(valor->AsCurrency().Raw(), 100050);
    EXPECT_EQ(valor->AsString(), QStringLiteral("10.005"));
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 10.005);
    // DisplayText follows the user's form with a decimal comma, while AsString above keeps the
    // point.
    EXPECT_EQ(valor->DisplayText(), QStringLiteral("10,005"));
    valor->DisplayFormat = QStringLiteral("##,###,##0.00");
    EXPECT_EQ(valor->DisplayText(), QStringLiteral("10,01"));   // from the exact value, half away from zero
    EXPECT_EQ(q.FieldByName("NEGATIVO")->AsString(), QStringLiteral("-0.5"));
    EXPECT_TRUE(q.FieldByName("NADA")->IsNull());
    // A NULL reads as zero through AsCurrency, so code that must tell the two apart has to ask
    // IsNull or look for an invalid variant in Value().
    EXPECT_EQ(q.FieldByName("NADA")->AsCurrency().Raw(), 0);
    EXPECT_FALSE(q.FieldByName("NADA")->Value().isValid());
}

TEST(Fields, QuotedUpperCaseAliasFindsTheColumn)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    // The unquoted alias NOME is folded to lower case by PostgreSQL, so X."NOME" finds it only
    // after the layer has lowered the quoted name. "QTDE" is quoted in both places and is lowered
    // in both, so the two still match.
    q.SQL().Add(QStringLiteral("SELECT X.\"NOME\", \"QTDE\" FROM (SELECT 'Ana' NOME, 2 AS \"QTDE\" FROM DUAL) X"));
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), QStringLiteral("Ana"));
    EXPECT_EQ(q.FieldByName("Qtde")->AsInteger(), 2);
    EXPECT_EQ(q.Fields(0)->FieldName(), QStringLiteral("NOME"));
    EXPECT_THROW(q.FieldByName("NAO_EXISTE"), EDatabaseError);
    // The two look-ups differ on a missing name: FieldByName throws and FindField returns null.
    EXPECT_EQ(q.FindField("NAO_EXISTE"), nullptr);
}

TEST(Fields, TypesClassNamesAndTexts)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    // The join on false matches no row of the table but keeps the one row of X, so the query
    // returns a single record whatever other tests have stored. Column M is text from a subquery
    // and not from a table, which matters for its expected class.
    q.SQL().Add(QStringLiteral(
        "SELECT CAST('abc' AS VARCHAR(30)) S, 7 I, CAST(7 AS BIGINT) L, CAST('2024-03-05 14:30:00' AS TIMESTAMP(0)) D,"
        " CAST('2024-03-05' AS pg_catalog.date) DT, CAST('\\x4142' AS BYTEA) B, true BO, X.observacao M"
        " FROM (SELECT CAST('longo' AS TEXT) observacao) X LEFT JOIN korva_fin.teste_valor T ON false"));
    q.Open();
    struct Case { const char *field; TFieldType type; const char *cls; const char *text; const char *display; };
    // Text and display differ for the bytea value alone: its bytes 0x41 0x42 read as "AB", but a
    // grid shows "(BLOB)". The text column M counts as a string here, unlike the table's own text
    // column further down.
    const Case cases[] = {
        {"S", ftString, "TStringField", "abc", "abc"},
        {"I", ftInteger, "TIntegerField", "7", "7"},
        {"L", ftLargeint, "TLargeintField", "7", "7"},
        {"D", ftDateTime, "TDateTimeField", "05/03/2024 14:30:00", "05/03/2024 14:30:00"},
        {"DT", ftDate, "TDateField", "05/03/2024", "05/03/2024"},
        {"B", ftBlob, "TBlobField", "AB", "(BLOB)"},
        {"BO", ftBoolean, "TBooleanField", "True", "True"},
        {"M", ftString, "TStringField", "longo", "longo"},
    };
    for (const Case &c : cases) {
        TField *f = q.FieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(f->DataType(), c.type) << c.field;
        EXPECT_STREQ(f->ClassName(), c.cls) << c.field;
        EXPECT_EQ(f->AsString(), QString::fromUtf8(c.text)) << c.field;
        EXPECT_EQ(f->DisplayText(), QString::fromUtf8(c.display)) << c.field;
    }
    // The size comes from the declared VARCHAR(30), not from the three characters in the row.
    EXPECT_EQ(q.FieldByName("S")->Size(), 30);
    EXPECT_EQ(q.FieldByName("B")->AsBytes(), QByteArray("AB"));
    // A TDateTime has the day in its whole part and the time in its fraction, so 14:30 adds 14.5 /
    // 24 to the date.
    EXPECT_EQ(q.FieldByName("D")->AsDateTime().Value(), EncodeDate(2024, 3, 5).Value() + EncodeTime(14, 30, 0).Value());
    q.FieldByName("D")->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(q.FieldByName("D")->DisplayText(), QStringLiteral("05/03/2024"));
    // The handler decides the displayed text. It builds on AsInteger, the stored value, and so the
    // result is "n.7" instead of "7".
    q.FieldByName("I")->OnGetText = [](TField *f, QString &text, bool) { text = QStringLiteral("n.%1").arg(f->AsInteger()); };
    EXPECT_EQ(q.FieldByName("I")->DisplayText(), QStringLiteral("n.7"));
    q.FieldByName("I")->SetDisplayLabel(QStringLiteral("Número"));
    EXPECT_EQ(q.FieldByName("I")->DisplayName(), QStringLiteral("Número"));

    TTable t(QStringLiteral("T"), QStringLiteral("Data_Base"));
    t.SetTableName(QStringLiteral("korva_fin.teste_valor"));
    t.Open();
    // The same kind of column that came out as TStringField in the query above is a TMemoField
    // when read from the table through TTable.
    EXPECT_STREQ(t.FieldByName("OBSERVACAO")->ClassName(), "TMemoField");
    EXPECT_STREQ(t.FieldByName("ARQUIVO")->ClassName(), "TBlobField");
    EXPECT_STREQ(t.FieldByName("DATA")->ClassName(), "TDateTimeField");
}

TEST(Query, NavigationOverRows)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT g N FROM generate_series(1, 3) g ORDER BY g"));
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 3);
    QList<int> seen;
    // The Next after row 3 sets Eof but leaves the cursor on row 3. That is why RecNo is 3
    // afterwards and Prior goes to row 2.
    while (!q.Eof()) {
        seen << q.FieldByName("N")->AsInteger();
        q.Next();
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    EXPECT_EQ(q.RecNo(), 3);
    q.Prior();
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 2);
    q.First();
    EXPECT_TRUE(q.Bof());
    q.Last();
    // Last sets Eof at once, though the cursor stands on a readable row. A loop on !Eof() started
    // after Last would therefore not run.
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 3);

    q.Close();
    q.SQL().SetText(QStringLiteral("SELECT 1 N WHERE false"));
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    // With no rows, both ends are true together, the field still exists and reads as null, and
    // RecNo is 0 because there is no current row.
    EXPECT_TRUE(q.Eof() && q.Bof());
    EXPECT_TRUE(q.FieldByName("N")->IsNull());
    EXPECT_EQ(q.RecNo(), 0);
}

TEST(Fields, NamesAreFoundIgnoringCaseWhateverTheirTextKind)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT 1 CODIGO, 2 \"AÇÃO\", 3 codigo, 4 VALOR_LIQUIDO FROM DUAL"));
    q.Open();
    // Taken by position, so the expected pointers do not depend on the name search under test.
    TField *codigo = q.Fields(0);
    TField *acao = q.Fields(1);
    TField *valor = q.Fields(3);
    // A repeated column name gets a suffix; the name itself finds the first.
    EXPECT_EQ(q.Fields(2)->FieldName(), QStringLiteral("CODIGO_1"));
    const QString codigoMinusculo = QStringLiteral("codigo");
    // The names come as UTF-8, UTF-16, Latin-1 and QString. Two misses check the length: the first
    // three letters of "codigo" as a view, with the rest following in memory, and VALOR_LIQUID,
    // one letter short. Neither may match the longer name.
    const struct {
        TField *found;
        TField *expected;
    } cases[] = {
        {q.FindField("CODIGO"), codigo},
        {q.FindField("Codigo"), codigo},
        {q.FindField(u"codigo"), codigo},
        {q.FindField(QLatin1String("cOdIgO")), codigo},
        {q.FindField(codigoMinusculo), codigo},
        {q.FindField(QStringView(codigoMinusculo).left(3)), nullptr},
        {q.FindField("codigo_1"), q.Fields(2)},
        {q.FindField(u"ação"), acao},
        {q.FindField("a\xc3\xa7\xc3\xa3o"), acao},   // UTF-8 bytes
        {q.FindField(QLatin1String("A\xc7\xc3O")), acao},   // Latin-1 bytes
        {q.FindField(u"valor_liquido"), valor},
        {q.FindField("VALOR_LIQUID"), nullptr},
        {q.FindField(""), nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].found, cases[i].expected) << "case " << i;

    // A calculated field added later is found; reopening on another statement
    // forgets the old names.
    TField *calc = q.AddCalculatedField(QStringLiteral("Total_Calculado"), ftFloat);
    EXPECT_EQ(q.FindField("TOTAL_CALCULADO"), calc);
    EXPECT_EQ(q.FindField("codigo"), codigo);
    q.Close();
    q.SQL().SetText(QStringLiteral("SELECT 5 OUTRO FROM DUAL"));
    q.Open();
    EXPECT_EQ(q.FindField("CODIGO"), nullptr);
    EXPECT_EQ(q.FieldByName("outro")->AsInteger(), 5);
    // The calculated field is the same object after the statement changed, while the fields of the
    // old columns are no longer found.
    EXPECT_EQ(q.FieldByName("total_calculado"), calc);
}

// A loop asks with the same name storage row after row; the same storage
// holding other text, or the same text after the fields changed, still finds
// what the name means now.
TEST(Fields, ANameFoundBeforeIsFoundAgainByItsTextNotItsPlace)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT 1 AB, 2 CD FROM DUAL"));
    q.Open();
    char16_t nome[] = u"AB";
    char latin1[] = "cd";
    // The view keeps the address and length of `nome`, and the loop changes the text underneath
    // it. A result remembered by address and length alone would still give AB after CD had been
    // written there.
    const QStringView utf16(nome);
    const struct {
        const char16_t *text;   // written into `nome` before the look-up
        const char *expected;   // the field's name; nullptr: none
    } cases[] = {{u"AB", "AB"}, {u"AB", "AB"}, {u"CD", "CD"}, {u"XY", nullptr}, {u"ab", "AB"}, {u"XY", nullptr},
                 {u"cd", "CD"}, {u"AB", "AB"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Copies two characters and leaves the terminator alone, so the texts in the table must
        // all be two characters long.
        std::copy_n(cases[i].text, 2, nome);
        // Asks twice because the second look-up may be answered from what the first one left
        // behind. This covers names that do not exist as well as those that do.
        for (int vez = 0; vez < 2; ++vez) {
            TField *f = q.FindField(utf16);
            EXPECT_EQ(f ? f->FieldName().toStdString() : std::string("none"),
                      cases[i].expected ? cases[i].expected : "none")
                << "case " << i;
        }
    }
    // The same bytes seen as Latin-1 and as UTF-8.
    EXPECT_EQ(q.FindField(QLatin1StringView(latin1, 2)), q.Fields(1));
    EXPECT_EQ(q.FindField(QUtf8StringView(latin1, 2)), q.Fields(1));
    // Changes the bytes in place from "cd" to "ab", so the two look-ups below must move from the
    // second field to the first.
    latin1[0] = 'a';
    latin1[1] = 'b';
    EXPECT_EQ(q.FindField(QUtf8StringView(latin1, 2)), q.Fields(0));
    EXPECT_EQ(q.FindField(QLatin1StringView(latin1, 2)), q.Fields(0));

    // A name with no field is found once the field exists, and a name finds
    // its field's new place after the statement changed.
    std::copy_n(u"EF", 2, nome);
    // The miss must not stick: two lines later the same storage with the same text has to find the
    // new field.
    EXPECT_EQ(q.FindField(utf16), nullptr);
    TField *ef = q.AddCalculatedField(QStringLiteral("EF"), ftInteger);
    EXPECT_EQ(q.FindField(utf16), ef);
    std::copy_n(u"AB", 2, nome);
    EXPECT_EQ(q.FieldByName(utf16)->AsInteger(), 1);
    q.Close();
    // The columns swap places. AB was the first column with the value 1 and is now the second with
    // the value 4, so a remembered position would return the 3 of CD.
    q.SQL().SetText(QStringLiteral("SELECT 3 CD, 4 AB FROM DUAL"));
    q.Open();
    EXPECT_EQ(q.FieldByName(utf16)->AsInteger(), 4);
    EXPECT_EQ(q.FieldByName(utf16), q.Fields(1));

    // Names longer than what is kept of them are found all the same.
    const QString longo = QStringLiteral("SELECT 7 ") + QString(40, QLatin1Char('N')) + QStringLiteral("_UM, 8 ") +
                          QString(40, QLatin1Char('N')) + QStringLiteral("_DOIS FROM DUAL");
    q.Close();
    q.SQL().SetText(longo);
    q.Open();
    const QString um = QString(40, QLatin1Char('n')) + QStringLiteral("_um");
    for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(q.FieldByName(um)->AsInteger(), 7);
}

// A walk asks the same names in the same order row after row; any other
// order, a name's storage taking other text between two look-ups, and more
// names than are remembered find the same fields, and every row reads its
// own cells wherever the walk goes and whatever was done to the rows.
TEST(Fields, AWalkFindsItsFieldsAndCellsInAnyOrderRowAndState)
{
    auto db = OwnDatabase();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    // Each cell is worked out from g, so a value tells which row it came from: row 3 holds 3, 30,
    // 300 and "x3". A cell taken from another row would show at once.
    q.SQL().Add(QStringLiteral("SELECT g AS A, g * 10 AS B, g * 100 AS C, 'x' || g AS D FROM generate_series(1, 4) g"));
    q.Open();
    const std::vector<QString> names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("D")};
    char16_t shared[] = u"A";   // one storage, each column's name in turn
    // Checks the current row, which must be the one made from `g`. The names are asked in column
    // order, backwards, and in a mixed order with a repeat, so a guess about which name comes next
    // is both met and missed.
    const auto expect = [&](int g, const char *when) {
        const qint64 values[] = {g, g * 10, g * 100};
        for (const std::vector<size_t> &order : {std::vector<size_t>{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 3, 0, 2}})
            for (const size_t i : order) {
                if (i < 3) EXPECT_EQ(q.FieldByName(names[i])->AsLargeInt(), values[i]) << when << ' ' << i;
                else EXPECT_EQ(q.FieldByName(names[i])->AsString(), QStringLiteral("x%1").arg(g)) << when;
            }
        for (int i = 0; i < 3; ++i) {
            // Writes A, B and C in turn into the same storage; the address and length stay equal
            // while the meaning changes.
            shared[0] = char16_t(u'A' + i);
            EXPECT_EQ(q.FieldByName(QStringView(shared, 1))->AsLargeInt(), values[i]) << when << " shared " << i;
        }
        EXPECT_EQ(q.FindField(u"E"), nullptr);
    };
    for (int g = 1; g <= 4; ++g, q.Next()) expect(g, "walk");
    // Far more names than a dataset remembers, then the walk again backwards.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(q.FindField(QStringLiteral("SEM_%1").arg(i)), nullptr);
    // Starts at 4 without moving, because the last Next of the first walk left the cursor on row
    // 4. The Prior after row 1 likewise leaves it on the first row.
    for (int g = 4; g >= 1; --g, q.Prior()) expect(g, "back");
    q.Last();
    expect(4, "last");
    q.First();
    expect(1, "first");

    // A row changed in the cache reads its new value; the others their own.
    q.SetCachedUpdates(true);
    q.Next();
    q.Edit();
    q.FieldByName(u"D")->SetAsString(QStringLiteral("novo"));
    q.Post();
    EXPECT_EQ(q.FieldByName(u"D")->AsString(), QStringLiteral("novo"));
    // Row 3 lies right after the changed row and must still read its own cells; going back must
    // then give the new D and the untouched B of row 2, which is 20.
    q.Next();
    expect(3, "after the changed row");
    q.Prior();
    EXPECT_EQ(q.FieldByName(u"D")->AsString(), QStringLiteral("novo"));
    EXPECT_EQ(q.FieldByName(u"B")->AsLargeInt(), 20);
    // Cancelling comes before cached mode is switched off, while the change is still pending. Row
    // 2 must then read "x2" again.
    q.CancelUpdates();
    q.SetCachedUpdates(false);
    q.First();
    q.Next();
    expect(2, "after the change was cancelled");

    // The same columns from another statement, and the statement again.
    q.Close();
    // The same columns in the same order, but the first row is now g = 3. Cells kept from the
    // earlier result would show the values of row 1 here.
    q.SQL().SetText(QStringLiteral("SELECT g AS A, g * 10 AS B, g * 100 AS C, 'x' || g AS D FROM generate_series(3, 4) g"));
    q.Open();
    expect(3, "reopened");
    q.Refresh();
    q.Next();
    expect(4, "refreshed");
}

TEST(Query, PreparedStatementRunsAgainWithNewValues)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 700 AND 799"));
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome) VALUES (700, 'setecentos'), (701, 'setecentos e um')"));
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT NOME FROM korva_fin.teste_valor WHERE id = :ID"));
    q.Prepare();
    EXPECT_TRUE(q.Prepared());
    // Cleared after Prepare and before the loop, so the count further down covers the runs alone.
    StatementLog::Clear();
    const struct {
        QVariant id;
        const char *nome;   // nullptr: no row
    } cases[] = {{700, "setecentos"}, {701, "setecentos e um"}, {702, nullptr}, {QStringLiteral("700"), "setecentos"},
                 {700.0, "setecentos"}};
    // The same prepared statement receives its id as integer, as untyped text and as a
    // floating-point number. A change of type between runs must not break it or find another row,
    // and 702 checks that an empty result does not show the previous one.
    for (const auto &c : cases) {
        TParam &p = q.ParamByName(u"ID");
        if (c.id.typeId() == QMetaType::QString) p.SetAsUntypedText(c.id.toString());
        else if (c.id.typeId() == QMetaType::Double) p.SetAsFloat(c.id.toDouble());
        else p.SetAsInteger(c.id.toInt());
        q.Open();
        if (c.nome) EXPECT_EQ(q.FieldByName("NOME")->AsString(), QString::fromUtf8(c.nome)) << c.id.toString().toStdString();
        else EXPECT_TRUE(q.IsEmpty());
        q.Close();
    }
    // Every run is its own statement in the log, as before.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("WHERE id = :ID")), int(std::size(cases)));

    // A changed statement is prepared anew.
    q.SQL().SetText(QStringLiteral("SELECT UPPER(NOME) NOME FROM korva_fin.teste_valor WHERE id = :ID"));
    // Changing the text drops the prepared state, so the UPPER version has to be prepared again
    // and cannot run as the old statement.
    EXPECT_FALSE(q.Prepared());
    q.Prepare();
    q.ParamByName(u"ID").SetAsInteger(701);
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), QStringLiteral("SETECENTOS E UM"));
}

TEST(Query, APreparedStatementThatFailsUndoesOnlyItselfInsideATransaction)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 710 AND 719"));
    db->StartTransaction();
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome) VALUES (710, 'antes')"));
    // Refused when the server prepares it, and when it runs.
    TQuery naoExiste(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    naoExiste.SQL().Add(QStringLiteral("SELECT X FROM korva_fin.tabela_que_nao_existe WHERE id = :ID"));
    // Prepare itstands outside the expected failures: the missing table is reported by Open. The
    // second Open must fail in the same way and not act on a statement that was never prepared.
    naoExiste.Prepare();
    naoExiste.ParamByName(u"ID").SetAsInteger(1);
    EXPECT_THROW(naoExiste.Open(), EDatabaseError);
    EXPECT_THROW(naoExiste.Open(), EDatabaseError);
    TQuery falha(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    falha.SQL().Add(QStringLiteral("SELECT korva_fin.falha_controlada(:TEXTO) FROM DUAL"));
    // This one can be prepared, since the function exists; the error arises only when it runs. It
    // covers the second way of failing.
    falha.Prepare();
    falha.ParamByName(u"TEXTO").SetAsString(QStringLiteral("recusado na execução"));
    try {
        falha.Open();
        ADD_FAILURE() << "no error";
    } catch (const EDBEngineError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("recusado na execução"));
    }
    EXPECT_TRUE(db->InTransaction());
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome) VALUES (711, 'depois')"));
    db->Commit();
    // Rows 710 and 711 were both committed, so neither kind of failure had spoiled the transaction
    // around it.
    EXPECT_EQ(CountRows(*db, QStringLiteral("id BETWEEN 710 AND 719")), 2);
}
