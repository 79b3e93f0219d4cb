// Editing, events, cached updates, navigation extras, stored procedures,
// tables, data sources and work tables of the dataset layer, against the
// test program's own PostgreSQL database.

#include "platform/db/tests/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

using namespace dbtest;

namespace {

// Rows 1000..1003 of the test table with a joined group description, in a
// cached query whose update object writes back the table's own columns.
struct CachedList {
    // q finds this connection by its name, Data_Base, not through a pointer. Members are built in
    // order and destroyed in reverse, so declaring db first has the connection in place before q
    // exists and keeps it alive until q is gone.
    std::unique_ptr<TDatabase> db = OwnDatabase();
    TQuery q{QStringLiteral("Q_Lista"), QStringLiteral("Data_Base")};
    TUpdateSQL upd{QStringLiteral("Upd_Lista")};

    // Rebuilds the same four rows for each test and leaves q open on the first one, row 1000, so a
    // test can call Edit() at once and knows it is changing Alfa.
    CachedList()
    {
        // Clears the whole range and not just the four fixture rows, because tests also write IDs
        // such as 1009, 1020 and 1199. A leftover would turn up in q and in Names(), or collide
        // with a later insert.
        Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 1000 AND 1999"));
        Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_grupo WHERE grupo = 1"));
        Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_grupo VALUES (1, 'Grupo um')"));
        // quantidade doubles as the join key: the 1 in each row matches grupo 1 inserted above. A
        // row with another quantidade and no matching group would drop out of q, though Names()
        // would still list it.
        Exec(*db, QStringLiteral(
            "INSERT INTO korva_fin.teste_valor (id, nome, valor, quantidade) VALUES "
            "(1000, 'Alfa', 10, 1), (1001, 'Beta', 20, 1), (1002, 'Gama', 30, 1), (1003, 'Delta', 40, 1)"));
        q.SQL().Add(QStringLiteral("SELECT V.ID, V.NOME, V.VALOR, V.QUANTIDADE, G.DESCRICAO"));
        q.SQL().Add(QStringLiteral("  FROM korva_fin.teste_valor V JOIN korva_fin.teste_grupo G ON G.GRUPO = V.QUANTIDADE"));
        q.SQL().Add(QStringLiteral(" WHERE V.ID BETWEEN 1000 AND 1999 ORDER BY V.ID"));
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        upd.InsertSQL().Add(QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome, valor, quantidade)"));
        // UPPER makes the stored text differ from the posted text, so a test can tell what the
        // table holds from what the dataset shows. NVL puts a row posted without QUANTIDADE into
        // group 1, where the join finds it. PostgreSQL has no NVL of its own, so the statement
        // depends on the layer or the database providing it.
        upd.InsertSQL().Add(QStringLiteral("VALUES (:ID, UPPER(:NOME), :VALOR, NVL(:QUANTIDADE, 1))"));
        upd.ModifySQL().Add(QStringLiteral("UPDATE korva_fin.teste_valor SET id = :ID, nome = :NOME, valor = :VALOR"));
        // The row is found by the key it had before the edit, while SET writes the new one. That
        // is what lets an edit change the ID itself, for example from 1001 to 1005.
        upd.ModifySQL().Add(QStringLiteral(" WHERE id = :OLD_ID"));
        upd.DeleteSQL().Add(QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = :OLD_ID"));
        q.Open();
    }

    // Reads the table through a second query on the same connection, bypassing q's cache, so it
    // shows what was really written, including uncommitted changes of an open transaction. Amounts
    // are rounded to one decimal: 10.505 gives 10.5 and 7.25 gives 7.3. A row whose nome or valor
    // is NULL is left out, since the concatenation becomes NULL and string_agg skips it.
    QString Names(const QString &where = QStringLiteral("id BETWEEN 1000 AND 1999"))
    {
        TQuery r;
        r.SetDatabase(db.get());
        r.SQL().Add(QStringLiteral("SELECT string_agg(nome || '=' || valor::numeric(10,1), ',' ORDER BY id) S FROM korva_fin.teste_valor WHERE ") + where);
        r.Open();
        return r.FieldByName("S")->AsString();
    }
};

} // namespace

// Takes one edit, one delete and one insert through the full cycle: post into the cache, send with
// ApplyUpdates, make permanent with Commit, then clear the pending marks with CommitUpdates. The
// table is compared before and after to show that posting alone changes nothing in it.
TEST(CachedUpdates, EditsInsertsAndDeletesReachTheTableOnCommit)
{
    CachedList l;
    ASSERT_EQ(l.q.RecordCount(), 4);
    l.q.Edit();
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("Alfa2"));
    // Raw amounts count ten-thousandths, so 105050 is 10.505, which Names() later shows as 10.5.
    l.q.FieldByName("VALOR")->SetAsCurrency(Currency::FromRaw(105050));
    // ModifySQL has no :DESCRICAO, so the assigned text stays in the dataset and does not reach
    // the group table.
    l.q.FieldByName("DESCRICAO")->SetAsString(QStringLiteral("ignorada"));   // a joined column
    EXPECT_EQ(l.q.FieldByName("NOME")->OldValue().toString(), QStringLiteral("Alfa"));
    l.q.Post();
    l.q.Next();
    l.q.Delete();                                       // Beta
    l.q.Append();
    l.q.FieldByName("ID")->SetAsInteger(1009);
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("novo"));
    l.q.FieldByName("VALOR")->SetAsFloat(7.25);
    l.q.Post();
    EXPECT_TRUE(l.q.UpdatesPending());
    EXPECT_EQ(l.Names(), QStringLiteral("Alfa=10.0,Beta=20.0,Gama=30.0,Delta=40.0"));   // nothing sent yet

    l.db->StartTransaction();
    // ApplyUpdates only sends the statements. The changes count as pending until CommitUpdates,
    // which is called after Commit so that a failed commit would still leave them available for
    // another attempt.
    l.q.ApplyUpdates();
    l.db->Commit();
    l.q.CommitUpdates();
    EXPECT_FALSE(l.q.UpdatesPending());
    EXPECT_EQ(l.Names(), QStringLiteral("Alfa2=10.5,Gama=30.0,Delta=40.0,NOVO=7.3"));
    // Four rows less the deleted Beta plus the appended one.
    EXPECT_EQ(l.q.RecordCount(), 4);
    EXPECT_EQ(l.q.FieldByName("NOME")->AsString(), QStringLiteral("novo"));   // the dataset shows what was posted
}

TEST(CachedUpdates, PostedRowsTakeTheirPlacesAmongTheVisibleRows)
{
    CachedList l;
    // The visible rows' IDs, leaving the current row where it was.
    auto ids = [&] {
        // The walk below moves the cursor, so the record number is saved and put back. Without
        // that, the RecNo and current-row checks that follow a call would look at the wrong row.
        const int recNo = l.q.RecNo();
        QStringList r;
        for (l.q.First(); !l.q.Eof(); l.q.Next()) r << l.q.FieldByName("ID")->AsString();
        l.q.SetRecNo(recNo);
        return r.join(QLatin1Char(' '));
    };
    // Leaving valor out keeps VALOR NULL, which matters later: those rows fail the VALOR >= 20
    // filter.
    auto post = [&](bool append, int id, std::optional<double> valor) {
        append ? l.q.Append() : l.q.Insert();
        l.q.FieldByName("ID")->SetAsInteger(id);
        if (valor) l.q.FieldByName("VALOR")->SetAsFloat(*valor);
        l.q.Post();
    };
    post(true, 1010, std::nullopt);
    EXPECT_EQ(l.q.RecNo(), 5);
    post(true, 1011, std::nullopt);
    EXPECT_EQ(l.q.RecNo(), 6);
    l.q.SetRecNo(2);
    // Insert() places the new row before the current one: 1005 takes record 2 and pushes 1001 to
    // 3. It stays where it was put, with no re-sorting by the query's ORDER BY.
    post(false, 1005, std::nullopt);
    EXPECT_EQ(l.q.RecNo(), 2);
    EXPECT_EQ(l.q.FieldByName("ID")->AsInteger(), 1005);
    EXPECT_EQ(ids(), QStringLiteral("1000 1005 1001 1002 1003 1010 1011"));

    // Under a filter a posted row shows only when it passes, and an edit can
    // take a row out of view.
    l.q.SetFilter(QStringLiteral("VALOR >= 20"));
    l.q.SetFiltered(true);
    // Row 1000 fails with 10, and 1005, 1010 and 1011 fail because their VALOR is NULL.
    EXPECT_EQ(ids(), QStringLiteral("1001 1002 1003"));
    l.q.Last();
    // The value 5 fails the filter, so the posted row is kept but hidden. The count stays at 3 and
    // the cursor ends on the last visible row, record 3.
    post(true, 1012, 5);
    EXPECT_EQ(l.q.RecordCount(), 3);
    EXPECT_EQ(l.q.RecNo(), 3);
    post(true, 1013, 50);
    EXPECT_EQ(l.q.RecNo(), 4);
    EXPECT_EQ(l.q.FieldByName("ID")->AsInteger(), 1013);
    l.q.First();
    l.q.Edit();
    // Row 1001 goes from 20 to 1 and leaves the view as soon as it is posted.
    l.q.FieldByName("VALOR")->SetAsFloat(1);
    l.q.Post();
    EXPECT_EQ(ids(), QStringLiteral("1002 1003 1013"));
    l.q.SetFiltered(false);
    // Removing the filter brings back the hidden rows in their original places, including 1012,
    // which was never visible when posted and still stands before 1013.
    EXPECT_EQ(ids(), QStringLiteral("1000 1005 1001 1002 1003 1010 1011 1012 1013"));
}

// Makes one change of each kind and drops them all. The row count is 4 both before and after the
// cancel (one deleted, one added), so only the list of names proves that Gama is back in its place
// and the added row is gone.
TEST(CachedUpdates, CancelUpdatesBringsDeletedRowsBack)
{
    CachedList l;
    l.q.Locate(QStringLiteral("ID"), 1002);
    l.q.Delete();
    l.q.First();
    l.q.Edit();
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("mudado"));
    l.q.Post();
    l.q.Append();
    l.q.FieldByName("ID")->SetAsInteger(1010);
    l.q.Post();
    EXPECT_EQ(l.q.RecordCount(), 4);
    l.q.CancelUpdates();
    EXPECT_FALSE(l.q.UpdatesPending());
    EXPECT_EQ(l.q.RecordCount(), 4);
    QStringList names;
    for (l.q.First(); !l.q.Eof(); l.q.Next()) names << l.q.FieldByName("NOME")->AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama"), QStringLiteral("Delta")}));
}

// Shows why ApplyUpdates and CommitUpdates are separate calls. The rollback undoes the statements
// in the table, but the dataset still holds the edit and the delete as pending, so a second
// ApplyUpdates can send them again.
TEST(CachedUpdates, RollbackLeavesUpdatesPendingForAnotherTry)
{
    CachedList l;
    l.q.Edit();
    l.q.FieldByName("VALOR")->SetAsInteger(11);
    l.q.Post();
    l.q.Last();
    l.q.Delete();
    l.db->StartTransaction();
    l.q.ApplyUpdates();
    l.db->Rollback();
    EXPECT_TRUE(l.q.UpdatesPending());
    EXPECT_EQ(l.Names(), QStringLiteral("Alfa=10.0,Beta=20.0,Gama=30.0,Delta=40.0"));

    l.db->StartTransaction();
    l.q.ApplyUpdates();
    l.db->Commit();
    l.q.CommitUpdates();
    EXPECT_EQ(l.Names(), QStringLiteral("Alfa=11.0,Beta=20.0,Gama=30.0"));
}

// The first update succeeds and the second breaks the primary key. PostgreSQL refuses further work
// in a transaction after an error unless it goes back to a savepoint, so the later commit with
// both rows changed shows that the failure was confined to the one statement.
TEST(CachedUpdates, FailedApplyInsideTransactionKeepsTheEarlierStatements)
{
    CachedList l;
    l.q.Edit();
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("primeiro"));
    l.q.Post();
    l.q.Next();
    l.q.Edit();
    l.q.FieldByName("ID")->SetAsInteger(1002);   // collides with Gama's key
    l.q.Post();
    l.db->StartTransaction();
    EXPECT_THROW(l.q.ApplyUpdates(), EDatabaseError);
    EXPECT_TRUE(l.db->InTransaction());
    // The cursor is still on Beta after the failure, so the edit corrects the refused key in the
    // cache and the next ApplyUpdates can go through in the same transaction.
    l.q.Edit();
    l.q.FieldByName("ID")->SetAsInteger(1005);
    l.q.Post();
    l.q.ApplyUpdates();
    l.db->Commit();
    l.q.CommitUpdates();
    // Beta comes last because Names() sorts by id and its key is now 1005.
    EXPECT_EQ(l.Names(), QStringLiteral("primeiro=10.0,Gama=30.0,Delta=40.0,Beta=20.0"));
}

// ApplyUpdates re-enters itself here: the outer call posts the open edit, the post fires
// AfterPost, and the handler calls ApplyUpdates again. The inner call sends the change, and the
// outer one must then find it already sent.
TEST(CachedUpdates, ApplyUpdatesFromAfterPostSendsEachChangeOnce)
{
    CachedList l;
    l.q.AfterPost = [](TDataSet *ds) { ds->ApplyUpdates(); };
    // The log is shared by all the tests, so it is emptied before counting or earlier updates of
    // the same table would be included.
    StatementLog::Clear();
    l.q.Edit();
    l.q.FieldByName("VALOR")->SetAsInteger(12);
    l.q.ApplyUpdates();   // posts the edit first; AfterPost applies it
    EXPECT_EQ(StatementLog::Count(QStringLiteral("UPDATE korva_fin.teste_valor")), 1);
    l.q.CommitUpdates();
    EXPECT_EQ(l.Names(QStringLiteral("id = 1000")), QStringLiteral("Alfa=12.0"));
}

// An update object with empty statements accepts changes and discards them on apply, so the
// dataset and the table drift apart on purpose. This differs from having no update object, where
// the dataset generates its own statements.
TEST(CachedUpdates, UpdateObjectWithoutStatementsNeverWrites)
{
    CachedList l;
    TUpdateSQL empty(QStringLiteral("UPD_Query"));
    l.q.SetUpdateObject(&empty);
    StatementLog::Clear();
    l.q.Edit();
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("marcado"));
    l.q.Post();
    l.q.Next();
    l.q.Delete();
    l.db->StartTransaction();
    l.q.ApplyUpdates();
    l.db->Commit();
    l.q.CommitUpdates();
    // StartTransaction and Commit both ran after the log was cleared, so an empty log also shows
    // that they leave no entries in it.
    EXPECT_TRUE(StatementLog::Entries().isEmpty());
    EXPECT_EQ(l.Names(), QStringLiteral("Alfa=10.0,Beta=20.0,Gama=30.0,Delta=40.0"));
    l.q.First();
    EXPECT_EQ(l.q.FieldByName("NOME")->AsString(), QStringLiteral("marcado"));   // kept in the cache
    EXPECT_EQ(l.q.RecordCount(), 3);
}

// With no update object the dataset writes its own INSERT and UPDATE from the query. Only columns
// of teste_valor may go into them; the changed DESCRICAO belongs to the joined table and must be
// left out.
TEST(CachedUpdates, GeneratedStatementsIgnoreJoinedColumns)
{
    CachedList l;
    l.q.SetUpdateObject(nullptr);
    l.q.Edit();
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("gerado"));
    l.q.FieldByName("DESCRICAO")->SetAsString(QStringLiteral("nao vai"));
    l.q.Post();
    l.q.Append();
    l.q.FieldByName("ID")->SetAsInteger(1020);
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("inserido"));
    // Text is read with a decimal comma, so "1,5" becomes 1.5.
    l.q.FieldByName("VALOR")->SetAsString(QStringLiteral("1,5"));
    l.q.Post();
    // The database-level call takes a list of datasets and needs no StartTransaction or
    // CommitUpdates around it here. The new name arrives in lower case because the fixture's
    // InsertSQL with its UPPER is not in use.
    l.db->ApplyUpdates({&l.q});
    EXPECT_EQ(l.Names(), QStringLiteral("gerado=10.0,Beta=20.0,Gama=30.0,Delta=40.0,inserido=1.5"));
    TQuery g;
    g.SetDatabase(l.db.get());
    g.SQL().Add(QStringLiteral("SELECT descricao FROM korva_fin.teste_grupo WHERE grupo = 1"));
    g.Open();
    EXPECT_EQ(g.FieldByName("DESCRICAO")->AsString(), QStringLiteral("Grupo um"));
}

// ---------------------------------------------------------------- editing and events

TEST(Editing, BeforePostAbortLeavesTheRowInEditAndWritesNothing)
{
    CachedList l;
    l.q.SetCachedUpdates(false);   // posts go straight through the update object
    int afterPost = 0;
    // Abort() raises EAbort, which stops Post before anything is sent and before AfterPost runs.
    // The dataset stays in dsEdit with the refused value still in the field, so the caller can
    // correct it and post again, as the second half of the test does.
    l.q.BeforePost = [](TDataSet *ds) {
        if (ds->FieldByName("VALOR")->AsCurrency() < Currency()) Abort();
    };
    l.q.AfterPost = [&](TDataSet *) { ++afterPost; };
    StatementLog::Clear();
    l.q.Edit();
    l.q.FieldByName("VALOR")->SetAsInteger(-1);
    EXPECT_THROW(l.q.Post(), EAbort);
    EXPECT_EQ(l.q.State(), dsEdit);
    EXPECT_EQ(l.q.FieldByName("VALOR")->AsInteger(), -1);
    EXPECT_EQ(afterPost, 0);
    EXPECT_TRUE(StatementLog::Entries().isEmpty());

    l.q.FieldByName("VALOR")->SetAsInteger(13);
    l.q.Post();
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(l.q.State(), dsBrowse);
    EXPECT_EQ(l.Names(QStringLiteral("id = 1000")), QStringLiteral("Alfa=13.0"));
}

// Records the exact event order for insert, edit and a refused delete, then checks field rules.
// Abort() in BeforeDelete is not swallowed by the dataset: Delete() lets EAbort out to its caller,
// with the row kept and nothing pending.
TEST(Editing, EventsOrderStatesAndSilentAbortInBeforeEvents)
{
    CachedList l;
    QStringList seen;
    // The returned handler copies the name pointer but holds seen by reference, so the handlers
    // share one list and their order is preserved.
    auto log = [&](const char *name) { return [&seen, name](TDataSet *) { seen << QString::fromLatin1(name); }; };
    l.q.BeforeInsert = log("BeforeInsert");
    // A default set here does not count as a change by the user: Modified() is still false after
    // Insert(), although QUANTIDADE already reads 1.
    l.q.OnNewRecord = [&](TDataSet *ds) { seen << QStringLiteral("OnNewRecord"); ds->FieldByName("QUANTIDADE")->SetAsInteger(1); };
    l.q.AfterInsert = log("AfterInsert");
    l.q.BeforeEdit = log("BeforeEdit");
    l.q.AfterEdit = log("AfterEdit");
    l.q.BeforeScroll = log("BeforeScroll");
    l.q.AfterScroll = log("AfterScroll");
    l.q.BeforeDelete = [&](TDataSet *) { seen << QStringLiteral("BeforeDelete"); Abort(); };
    l.q.Insert();
    EXPECT_EQ(l.q.State(), dsInsert);
    EXPECT_FALSE(l.q.Modified());
    EXPECT_EQ(l.q.FieldByName("QUANTIDADE")->AsInteger(), 1);
    l.q.Cancel();
    EXPECT_EQ(l.q.RecordCount(), 4);
    l.q.Edit();
    l.q.Cancel();
    EXPECT_THROW(l.q.Delete(), EAbort);
    EXPECT_EQ(l.q.RecordCount(), 4);
    EXPECT_FALSE(l.q.UpdatesPending());
    // Insert moves to a new row, so the scroll events wrap around OnNewRecord and AfterInsert. The
    // two Cancel() calls add nothing to the list: BeforeEdit follows AfterScroll directly, and
    // BeforeDelete follows AfterEdit.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("BeforeInsert"), QStringLiteral("BeforeScroll"), QStringLiteral("OnNewRecord"),
                                 QStringLiteral("AfterInsert"), QStringLiteral("AfterScroll"), QStringLiteral("BeforeEdit"),
                                 QStringLiteral("AfterEdit"), QStringLiteral("BeforeDelete")}));

    // Required and read-only fields.
    l.q.BeforeDelete = nullptr;
    // A required field is checked at Post, not when the row is appended. The refused row remains
    // in insert state, hence the Cancel() before going on.
    l.q.FieldByName("ID")->Required = true;
    l.q.Append();
    EXPECT_THROW(l.q.Post(), EDatabaseError);
    l.q.Cancel();
    l.q.FieldByName("DESCRICAO")->ReadOnly = true;
    l.q.Edit();
    // A read-only field refuses the assignment itself, without waiting for Post.
    EXPECT_THROW(l.q.FieldByName("DESCRICAO")->SetAsString(QStringLiteral("x")), EDatabaseError);
    l.q.Cancel();
    // A query without cache or update object is read-only.
    TQuery ro(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    ro.SQL().Add(QStringLiteral("SELECT 1 A"));
    ro.Open();
    // The refusal comes from Edit(), so the caller learns of it before any value is typed.
    EXPECT_THROW(ro.Edit(), EDatabaseError);
}

// Follows a calculated field through reading, another row, an open edit and a cancel. DOBRO has no
// column behind it; OnCalcFields derives it from VALOR, so it must be worked out again whenever
// the row or VALOR changes.
TEST(Editing, CalculatedFieldsAndModifiedBlob)
{
    CachedList l;
    // The field is added while the query is closed and becomes part of the row layout at the next
    // Open().
    l.q.Close();
    TField *dobro = l.q.AddCalculatedField(QStringLiteral("DOBRO"), ftFloat);
    l.q.OnCalcFields = [](TDataSet *ds) {
        ds->FieldByName("DOBRO")->SetAsCurrency(ds->FieldByName("VALOR")->AsCurrency() * 2);
    };
    l.q.Open();
    EXPECT_STREQ(dobro->ClassName(), "TFloatField");
    EXPECT_TRUE(dobro->Calculated());
    EXPECT_EQ(dobro->AsString(), QStringLiteral("20"));
    {
        // The row index counts from 0, unlike RecNo(), so 2 is Gama: 30 doubled gives 60. When the
        // scope ends the dataset is back on its own row, which is why the edit below changes Alfa.
        TDataSet::TRowScope row(&l.q, 2);   // a grid reading another row
        EXPECT_EQ(l.q.FieldByName("DOBRO")->AsString(), QStringLiteral("60"));
    }
    l.q.Edit();
    l.q.FieldByName("VALOR")->SetAsString(QStringLiteral("2,5"));
    // The field follows the unposted value: 2.5 doubled is 5, before any Post.
    EXPECT_EQ(dobro->AsString(), QStringLiteral("5"));
    // Only the calculation handler may assign this field; writing to it from elsewhere raises an
    // error even during an edit.
    EXPECT_THROW(dobro->SetAsInteger(1), EDatabaseError);
    l.q.Cancel();
    EXPECT_EQ(dobro->AsString(), QStringLiteral("20"));
}

// Stresses how field values are stored while a row is being edited: repeated writes of longer and
// shorter values, writes built from the field's own content, and NULL against empty text. The
// results are checked in the open edit, in the table, and again in the dataset after the commit.
TEST(Editing, ValuesWrittenAgainAndAgainKeepTheirLastTextThroughPostAndCommit)
{
    // A TDateTime counts days, so the date's whole days and the time's fraction of a day are
    // simply added.
    const auto Momento = [](int msec) { return TDateTime(EncodeDate(2026, 12, 18).Value() + EncodeTime(10, 20, 30, msec).Value()); };
    CachedList l;
    l.q.Close();
    l.q.SQL().Clear();
    l.q.SQL().Add(QStringLiteral("SELECT ID, NOME, VALOR, DATA, QUANTIDADE, OBSERVACAO FROM korva_fin.teste_valor"));
    l.q.SQL().Add(QStringLiteral(" WHERE ID BETWEEN 1000 AND 1999 ORDER BY ID"));
    // The fixture's insert would upper-case the name and has no DATA or OBSERVACAO, so it is
    // replaced. The update and delete statements can stay because this test only appends rows
    // before applying.
    l.upd.InsertSQL().Clear();
    l.upd.InsertSQL().Add(QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome, valor, data, quantidade, observacao)"));
    l.upd.InsertSQL().Add(QStringLiteral("VALUES (:ID, :NOME, :VALOR, :DATA, :QUANTIDADE, :OBSERVACAO)"));
    l.q.Open();
    // The fields are fetched once after Open() and used to the end of the test, through appends,
    // posts and Locate calls; each always reads the current row.
    TField *id = l.q.FieldByName("ID");
    TField *nome = l.q.FieldByName("NOME");
    TField *valor = l.q.FieldByName("VALOR");
    TField *data = l.q.FieldByName("DATA");
    TField *quantidade = l.q.FieldByName("QUANTIDADE");
    TField *observacao = l.q.FieldByName("OBSERVACAO");

    // Amounts as the server gets them: exact, no trailing zeros.
    const struct {
        // Raw values count ten-thousandths: 5000 is 0.5, 100050 is 10.005 and 1 is 0.0001, the
        // smallest step.
        Currency Value;
        const char *Text;
    } amounts[] = {
        {Currency::FromRaw(0), "0"},           {Currency::FromRaw(5000), "0.5"},
        {Currency::FromRaw(-5000), "-0.5"},    {Currency::FromRaw(100050), "10.005"},
        {Currency::FromRaw(-30000), "-3"},     {Currency::FromRaw(12345678901234), "1234567890.1234"},
        {Currency::FromRaw(1), "0.0001"},      {Currency::FromRaw(-1), "-0.0001"},
    };
    const QString texts[] = {QStringLiteral("curto"), QStringLiteral("um texto bem mais comprido que o primeiro"),
                             QStringLiteral("açougue"), QStringLiteral("x")};
    int n = 0;
    for (const auto &a : amounts) {
        l.q.Append();
        id->SetAsInteger(1100 + n);
        // Each field written several times, others in between, and a value
        // built from the field's own current text.
        for (const QString &t : texts) {
            nome->SetAsString(t);
            valor->SetAsCurrency(a.Value);
            // The new value is made from the text just stored in the same field. After the last
            // pass, which starts from "x", the field must hold "x!" with nothing left over from
            // the longer texts before it.
            nome->SetAsString(nome->AsString() + QLatin1Char('!'));
        }
        // A negative value is followed by a different one in the same field; only the second, n,
        // may reach the table.
        quantidade->SetAsLargeInt(-7 - n);
        quantidade->SetAsInteger(n);
        data->SetAsDateTime(Momento(n * 50));
        observacao->SetValue(QVariant(QString()));   // empty text is NULL
        EXPECT_EQ(valor->AsString(), QString::fromLatin1(a.Text));
        EXPECT_EQ(nome->AsString(), QStringLiteral("x!"));
        l.q.Post();
        ++n;
    }
    // A field read while writing the same field: the edit keeps the new text.
    l.q.Append();
    id->SetAsInteger(1199);
    nome->SetAsString(QStringLiteral("abc"));
    // The source pointer lies inside the cell being written: skipping one byte of "abc" and taking
    // two gives "bc". WriteCell therefore has to cope with input that overlaps its own storage.
    l.q.WriteCell(nome, l.q.ReadCell(nome).Data + 1, 2, false);
    EXPECT_EQ(nome->AsString(), QStringLiteral("bc"));
    l.q.WriteCell(nome, QByteArray(""));   // an empty text written as such stays empty, not NULL
    EXPECT_FALSE(nome->IsNull());
    l.q.Post();

    l.q.ApplyUpdates();
    l.q.CommitUpdates();
    TQuery r;
    r.SetDatabase(l.db.get());
    r.SQL().Add(QStringLiteral("SELECT id, nome, valor::text v, to_char(data, 'YYYY-MM-DD HH24:MI:SS') d, quantidade,"));
    r.SQL().Add(QStringLiteral(" observacao IS NULL o FROM korva_fin.teste_valor WHERE id BETWEEN 1100 AND 1199 ORDER BY id"));
    r.Open();
    // Eight amounts plus the extra row 1199.
    ASSERT_EQ(r.RecordCount(), n + 1);
    // The loop steps r once per amount and so leaves it on row 1199, which the two checks after
    // the loop rely on.
    for (int i = 0; i < n; ++i, r.Next()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.FieldByName("NOME")->AsString(), QStringLiteral("x!"));
        // Compared as amounts and not as text, so the number of decimals the server prints does
        // not matter.
        EXPECT_EQ(Currency::FromString(r.FieldByName("V")->AsString()), amounts[i].Value);
        EXPECT_EQ(r.FieldByName("D")->AsString(), QStringLiteral("2026-12-18 10:20:30"));
        EXPECT_EQ(r.FieldByName("QUANTIDADE")->AsInteger(), i);
        EXPECT_TRUE(r.FieldByName("O")->AsBoolean());
    }
    EXPECT_FALSE(r.FieldByName("NOME")->IsNull());
    EXPECT_EQ(r.FieldByName("NOME")->AsString(), QString());

    // The posted rows read back from the dataset as they were written.
    ASSERT_TRUE(l.q.Locate(QStringLiteral("ID"), 1103));
    EXPECT_EQ(valor->AsString(), QStringLiteral("10.005"));
    // Row 1103 was written with n = 3, so its time carries 150 ms. Both sides are turned into
    // whole milliseconds of 86400000 a day, because a fraction of a day is not exact in a double.
    EXPECT_EQ(std::llround(data->AsDateTime().Value() * 86400000.0), std::llround(Momento(150).Value() * 86400000.0));
    EXPECT_TRUE(observacao->IsNull());
    ASSERT_TRUE(l.q.Locate(QStringLiteral("ID"), 1199));
    EXPECT_FALSE(nome->IsNull());
    EXPECT_TRUE(valor->IsNull());

    // A validation that refuses puts the earlier value back; the edit of a
    // posted row starts from its posted values.
    l.q.Edit();
    // The handler already sees the new text through the field itself. When it throws, the
    // assignment is undone, so the field returns to "aceito", the last accepted value of this
    // edit, and not to the posted one.
    nome->OnValidate = [](TField *f) {
        if (f->AsString() == QStringLiteral("recusado")) throw EDatabaseError(QStringLiteral("recusado"));
    };
    nome->SetAsString(QStringLiteral("aceito"));
    EXPECT_THROW(nome->SetAsString(QStringLiteral("recusado")), EDatabaseError);
    EXPECT_EQ(nome->AsString(), QStringLiteral("aceito"));
    EXPECT_EQ(id->AsInteger(), 1199);
    l.q.Cancel();
    // Cancel() goes further back than a refused validation: to the empty text posted for row 1199.
    EXPECT_EQ(nome->AsString(), QString());
    nome->OnValidate = nullptr;
}

// ---------------------------------------------------------------- navigation extras

TEST(Navigation, LocatePartialAndCaseInsensitive)
{
    CachedList l;
    // For a case with found set to false, id is not used; the miss is checked against the starting
    // row instead.
    struct Case { const char *fields; QVariant values; TLocateOptions options; bool found; int id; };
    // The cases show that partial matching stays case-sensitive unless both options are given,
    // that several fields take a list of values in the same order, and that a value may be of
    // another type than the field, such as the text "1003" for a numeric ID.
    const Case cases[] = {
        {"NOME", QStringLiteral("gama"), loCaseInsensitive, true, 1002},
        {"NOME", QStringLiteral("gama"), 0, false, 1002},
        {"NOME", QStringLiteral("Del"), loPartialKey, true, 1003},
        {"NOME", QStringLiteral("be"), loPartialKey | loCaseInsensitive, true, 1001},
        {"NOME", QStringLiteral("be"), loPartialKey, false, 1001},
        {"ID;NOME", QVariantList{1000, QStringLiteral("ALFA")}, loCaseInsensitive, true, 1000},
        {"VALOR", 30.0, 0, true, 1002},
        {"ID", QStringLiteral("1003"), 0, true, 1003},
    };
    for (const Case &c : cases) {
        // Starting on 1001 makes a move visible. It also shows that the search covers the whole
        // dataset: row 1000 lies before the start, and the "be" case must find the starting row
        // itself.
        l.q.Locate(QStringLiteral("ID"), 1001);   // start elsewhere
        EXPECT_EQ(l.q.Locate(QString::fromLatin1(c.fields), c.values, c.options), c.found) << c.fields << " " << c.values.toString().toStdString();
        if (c.found) EXPECT_EQ(l.q.FieldByName("ID")->AsInteger(), c.id);
        else EXPECT_EQ(l.q.FieldByName("ID")->AsInteger(), 1001);   // a miss does not move
    }
}

// Changes the table behind the dataset's back and refreshes. Bookmarks and the current row follow
// the record and not its position: with 1000 gone and 1004 added, row 1002 moves from record 3 to
// record 2 and its bookmark still finds it, with the new name.
TEST(Navigation, BookmarkReturnsToItsRowAfterRefresh)
{
    CachedList l;
    l.q.Locate(QStringLiteral("ID"), 1002);
    const TBookmark mark = l.q.GetBookmark();
    Exec(*l.db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = 1000"));
    // quantidade must be 1, or the join would leave the new row out and the refreshed count would
    // be 3.
    Exec(*l.db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, nome, quantidade) VALUES (1004, 'Epsilon', 1)"));
    Exec(*l.db, QStringLiteral("UPDATE korva_fin.teste_valor SET nome = 'Gama!' WHERE id = 1002"));
    l.q.Last();
    l.q.Refresh();
    EXPECT_EQ(l.q.RecordCount(), 4);
    EXPECT_EQ(l.q.FieldByName("ID")->AsInteger(), 1003);   // the current row stays current
    l.q.GotoBookmark(mark);
    EXPECT_EQ(l.q.FieldByName("NOME")->AsString(), QStringLiteral("Gama!"));
    EXPECT_EQ(l.q.RecNo(), 2);

    Exec(*l.db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = 1002"));
    l.q.Refresh();
    // Once its row is gone a bookmark is reported as invalid, and going to it raises an error
    // instead of landing on a neighbour.
    EXPECT_FALSE(l.q.BookmarkValid(mark));
    EXPECT_THROW(l.q.GotoBookmark(mark), EDatabaseError);

    TBookmarkList selected(&l.q);
    // Row indexes count from 0. Three rows remain (1001, 1003 and 1004), so Last() is index 2 and
    // selecting it brings the count to 3.
    selected.SelectRow(0, true);
    selected.SelectRow(1, true);
    EXPECT_EQ(selected.Count(), 2);
    EXPECT_TRUE(selected.IsRowSelected(1));
    l.q.Last();
    selected.SetCurrentRowSelected(true);
    EXPECT_EQ(selected.Count(), 3);
    selected.SelectRow(0, false);
    EXPECT_FALSE(selected.IsRowSelected(0));
}

TEST(Navigation, FilterWithSimpleExpressions)
{
    CachedList l;
    struct Case { const char *filter; TFilterOptions options; int count; };
    // A trailing * matches any ending, so 'Be*' finds Beta; with foNoPartialCompare it finds
    // nothing. The OR case gives 3 + 1 = 4 rows, since Alfa, excluded by the NOT, comes back by
    // name. DESCRICAO is not NULL in any row because the inner join supplies it.
    const Case cases[] = {
        {"VALOR > 15 AND VALOR <= 30", 0, 2},
        {"NOME = 'Be*'", 0, 1},
        {"NOME = 'be*'", foCaseInsensitive, 1},
        {"NOME = 'Be*'", foNoPartialCompare, 0},
        {"NOT (ID = 1000) OR NOME = 'Alfa'", 0, 4},
        {"DESCRICAO IS NULL", 0, 0},
        {"NOME <> 'Alfa'", 0, 3},
    };
    for (const Case &c : cases) {
        // From the second pass on the dataset is already filtered while the options and the text
        // change, so each count also shows that nothing of the previous filter remains.
        l.q.SetFilterOptions(c.options);
        l.q.SetFilter(QString::fromLatin1(c.filter));
        l.q.SetFiltered(true);
        EXPECT_EQ(l.q.RecordCount(), c.count) << c.filter;
    }
    l.q.SetFiltered(false);
    EXPECT_EQ(l.q.RecordCount(), 4);
    // The handler accepts odd IDs, 1001 and 1003. The filter text is emptied below so that the
    // handler alone decides.
    l.q.OnFilterRecord = [](TDataSet *ds, bool &accept) { accept = ds->FieldByName("ID")->AsInteger() % 2 == 1; };
    l.q.SetFilter(QString());
    l.q.SetFiltered(true);
    EXPECT_EQ(l.q.RecordCount(), 2);
}

// ---------------------------------------------------------------- blobs, procedures, tables

TEST(Blobs, RoundTripThroughAFile)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id = 2000"));
    QTemporaryDir dir;
    QByteArray content;
    // 3000 bytes that run through all 256 values, including zero, so any handling as text or as a
    // zero-terminated string would alter or shorten the content.
    for (int i = 0; i < 3000; ++i) content.append(char(i % 256));
    const QString in = dir.filePath(QStringLiteral("entrada.bin"));
    {
        // The inner scope closes the file, and so flushes it, before LoadFromFile reads it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    TQuery ins(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    ins.SQL().Add(QStringLiteral("INSERT INTO korva_fin.teste_valor (id, arquivo) VALUES (2000, :arquivo)"));
    ins.ParamByName("arquivo").LoadFromFile(in, ftBlob);
    ins.ExecSQL();

    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    // length() is counted by the server, so the stored size is checked apart from the way the
    // client reads the blob.
    q.SQL().Add(QStringLiteral("SELECT ARQUIVO, length(arquivo) TAMANHO FROM korva_fin.teste_valor WHERE id = 2000"));
    q.Open();
    EXPECT_EQ(q.FieldByName("TAMANHO")->AsInteger(), 3000);
    const QString out = dir.filePath(QStringLiteral("saida.bin"));
    q.FieldByName("ARQUIVO")->SaveToFile(out);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
    // The folder "nao" does not exist; SaveToFile does not create it and reports the failure with
    // an exception.
    EXPECT_THROW(q.FieldByName("ARQUIVO")->SaveToFile(dir.filePath(QStringLiteral("nao/existe.bin"))), EInOutError);
}

// Covers both ways of getting parameters: the procedure's list is filled in by Prepare(), the
// function's is built by hand and used without it. P_TEXTO serves as input and output, so after
// ExecProc the same parameter holds the upper-cased text.
TEST(StoredProc, OutParametersAndFunctionResult)
{
    auto db = OwnDatabase();
    TStoredProc sp(QStringLiteral("StoredProc1"), QStringLiteral("Data_Base"));
    sp.SetStoredProcName(QStringLiteral("KORVA_FIN.PKG_TESTE.DOBRA"));
    sp.Prepare();
    ASSERT_EQ(sp.ParamCount(), 3);
    EXPECT_EQ(sp.Params()[1].ParamType(), ptOutput);
    sp.ParamByName("P_VALOR").SetAsFloat(21.5);
    sp.ParamByName("P_TEXTO").SetAsString(QStringLiteral("abc"));
    sp.ExecProc();
    EXPECT_EQ(sp.ParamByName("P_DOBRO").AsCurrency(), Currency::FromInt(43));
    EXPECT_EQ(sp.ParamByName("P_TEXTO").AsString(), QStringLiteral("ABC"));

    TStoredProc fn(QStringLiteral("Soma"), QStringLiteral("Data_Base"));
    fn.SetStoredProcName(QStringLiteral("KORVA_FIN.PKG_TESTE.SOMA"));
    fn.Params().CreateParam(ftFloat, QStringLiteral("P_A"), ptInput).SetAsInteger(2);
    // Raw 5 is 0.0005, so the sum is 2.0005. A result passed through with fewer than four decimals
    // would fail the check.
    fn.Params().CreateParam(ftFloat, QStringLiteral("P_B"), ptInput).SetAsCurrency(Currency::FromRaw(5));
    // A function's return value comes back through a parameter of type ptResult, read afterwards
    // by its name like the others.
    fn.Params().CreateParam(ftFloat, QStringLiteral("RESULT"), ptResult);
    fn.ExecProc();
    EXPECT_EQ(fn.ParamByName("RESULT").AsString(), QStringLiteral("2.0005"));
}

// A table opened by name needs neither an update object nor cached updates: each Post or Delete
// writes straight away. The separate query q confirms it by reading the table on its own.
TEST(Table, OpensAllRowsAndWritesEditsAtOnce)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_grupo WHERE grupo BETWEEN 50 AND 59"));
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_grupo VALUES (50, 'cinquenta')"));
    TTable t(QStringLiteral("TB_Grupo"), QStringLiteral("Data_Base"));
    t.SetTableName(QStringLiteral("KORVA_FIN.TESTE_GRUPO"));
    t.Open();
    ASSERT_TRUE(t.Locate(QStringLiteral("GRUPO"), 50));
    t.Edit();
    t.FieldByName("DESCRICAO")->SetAsString(QStringLiteral("alterado"));
    t.Post();
    t.Append();
    t.FieldByName("GRUPO")->SetAsInteger(51);
    t.FieldByName("DESCRICAO")->SetAsString(QStringLiteral("novo"));
    t.Post();
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT string_agg(grupo || ':' || descricao, ',' ORDER BY grupo) S FROM korva_fin.teste_grupo WHERE grupo BETWEEN 50 AND 59"));
    q.Open();
    EXPECT_EQ(q.FieldByName("S")->AsString(), QStringLiteral("50:alterado,51:novo"));
    ASSERT_TRUE(t.Locate(QStringLiteral("GRUPO"), 50));
    t.Delete();
    // An open query keeps the rows it fetched, so it has to be closed and opened again to see the
    // delete.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("S")->AsString(), QStringLiteral("51:novo"));
}

// ---------------------------------------------------------------- data sources

namespace {
// Keeps each notification as a short word in the order received, so a test can compare a whole
// sequence at once. RecordChanged gets a field when one value changed and null when the whole
// record did, and the two are recorded differently.
struct RecordingLink : TDataLink {
    QStringList events;
    void ActiveChanged() override { events << QStringLiteral("active"); }
    void DataSetChanged() override { events << QStringLiteral("changed"); }
    void DataSetScrolled(int) override { events << QStringLiteral("scrolled"); }
    void RecordChanged(TField *f) override { events << (f ? QStringLiteral("field:") + f->FieldName() : QStringLiteral("record")); }
    void EditingChanged() override { events << QStringLiteral("editing"); }
};
} // namespace

// The detail query takes its parameter from the master's current row through the data source, so
// it runs again whenever the master moves. Group 60 has two rows and group 61 has one, which makes
// each step visible in the detail's count.
TEST(DataSource, MasterDetailFollowsTheMastersScroll)
{
    auto db = OwnDatabase();
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_valor WHERE id BETWEEN 3000 AND 3999"));
    Exec(*db, QStringLiteral("DELETE FROM korva_fin.teste_grupo WHERE grupo BETWEEN 60 AND 69"));
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_grupo VALUES (60, 'sessenta'), (61, 'sessenta e um')"));
    Exec(*db, QStringLiteral("INSERT INTO korva_fin.teste_valor (id, quantidade) VALUES (3000, 60), (3001, 60), (3002, 61)"));
    TQuery master(QStringLiteral("Q_Grupo"), QStringLiteral("Data_Base"));
    // GRUPO is renamed to QUANTIDADE because the link works by name: the detail's :QUANTIDADE is
    // filled from the master's field of the same name.
    master.SQL().Add(QStringLiteral("SELECT GRUPO QUANTIDADE, DESCRICAO FROM korva_fin.teste_grupo WHERE grupo BETWEEN 60 AND 69 ORDER BY 1"));
    TDataSource ds(QStringLiteral("DS_Grupo"));
    ds.SetDataSet(&master);
    TQuery detail(QStringLiteral("Q_Valor"), QStringLiteral("Data_Base"));
    detail.SQL().Add(QStringLiteral("SELECT ID FROM korva_fin.teste_valor WHERE quantidade = :QUANTIDADE ORDER BY id"));
    detail.SetDataSource(&ds);
    master.Open();
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 2);
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("ID")->AsInteger(), 3002);
    master.First();
    EXPECT_EQ(detail.RecordCount(), 2);
    // Without a master row there is no value for the parameter, so the detail closes along with
    // the master.
    master.Close();
    EXPECT_FALSE(detail.Active());
}

TEST(DataSource, NotificationsForControlsAndGrids)
{
    CachedList l;
    // The dataset is closed first so that the link is attached before Open() and sees its
    // notifications too.
    l.q.Close();
    TDataSource ds(QStringLiteral("DS_Lista"));
    RecordingLink link;
    link.SetDataSource(&ds);
    int dataChanges = 0;
    ds.OnDataChange = [&](TDataSource *, TField *) { ++dataChanges; };
    ds.SetDataSet(&l.q);
    // Discards whatever attaching the dataset reported, so the list compared below starts with
    // Open().
    link.events.clear();
    l.q.Open();
    l.q.Next();
    EXPECT_TRUE(link.Edit());                            // AutoEdit
    l.q.FieldByName("NOME")->SetAsString(QStringLiteral("x"));
    l.q.Post();
    // Opening gives "active" and "changed", Next() "scrolled", Edit() "editing" and the assignment
    // "field:NOME". Post() ends the edit, hence the second "editing", and then reports the whole
    // record.
    EXPECT_EQ(link.events, (QStringList{QStringLiteral("active"), QStringLiteral("changed"), QStringLiteral("scrolled"),
                                        QStringLiteral("editing"), QStringLiteral("field:NOME"), QStringLiteral("editing"),
                                        QStringLiteral("record")}));
    EXPECT_GE(dataChanges, 4);
    link.events.clear();
    // While controls are disabled a full pass over the rows notifies nobody. EnableControls() then
    // sends a single "changed" in place of all the scrolls, enough for a control to redraw itself
    // once.
    l.q.DisableControls();
    for (l.q.First(); !l.q.Eof(); l.q.Next()) {}
    EXPECT_TRUE(link.events.isEmpty());
    l.q.EnableControls();
    EXPECT_EQ(link.events, (QStringList{QStringLiteral("changed")}));
}

// ---------------------------------------------------------------- work tables and the statement log

TEST(WorkTables, UnqualifiedTablesAreSessionTemporaries)
{
    auto db = OwnDatabase();
    // The name has no schema, and that alone makes the table a temporary one of this session; the
    // statement does not say TEMPORARY. The second connection below cannot see it, so sessions can
    // use the same work table name without meeting.
    Exec(*db, QStringLiteral("CREATE TABLE WORK_CHEQUE (DOCUMENTO VARCHAR(20), IMPRIME NUMERIC)"));
    Exec(*db, QStringLiteral("INSERT INTO WORK_CHEQUE VALUES ('-', 1)"));
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) N, MAX(pg_my_temp_schema()::regnamespace::text) S FROM WORK_CHEQUE"));
    q.Open();
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 1);
    auto other = OwnDatabase(QStringLiteral("Outra_Base"));
    EXPECT_THROW(Exec(*other, QStringLiteral("SELECT * FROM WORK_CHEQUE")), EDatabaseError);
    q.Close();
    Exec(*db, QStringLiteral("DROP TABLE WORK_CHEQUE"));
    // The statement is found in the log under the text the caller wrote, even though the table was
    // created as a temporary one.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("CREATE TABLE WORK_CHEQUE")), 1);
    EXPECT_TRUE(StatementLog::Entries().last().Sql.startsWith(QStringLiteral("DROP TABLE WORK_CHEQUE")));
}
