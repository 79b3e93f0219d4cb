// The record-detail form driven as a user would, over a sample detail form
// of a small table: inserting, changing and deleting rows, the connected
// user's prohibitions, the read-only view, the close question and the
// transaction rules of the save and the delete.

#include "forms-base/C_DetailGrid2.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/db/Database.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/TestDriver.h"

using korvatest::FormDriver;

namespace {

// Creates the two sample tables once per test process. They outlive the single test, which is why
// SetUp empties them instead of creating them again.
void CriaTabelaDemo()
{
    static bool feita = false;
    if (feita)
        return;
    // Raised before the script runs, so a failed creation is not tried again by the next test.
    feita = true;
    // The tables are created under korva_owner and so belong to that role; RESET ROLE gives the
    // session its own role back for later statements.
    korvatest::AdminExec(QStringLiteral(
        "SET ROLE korva_owner;"
        "CREATE TABLE korva_fin.demo_motivo ("
        "  codigo    numeric(5) PRIMARY KEY,"
        "  descricao varchar(40) NOT NULL,"
        "  valor     numeric(17,2));"
        "CREATE TABLE korva_fin.demo_chamador (id numeric(5) PRIMARY KEY);"
        "RESET ROLE;"));
}

// Replaces the restrictions with a single row for KORVA_APP. The arguments are pasted in as SQL
// text, so "NULL" becomes a real null. A 1 prohibits, while 0 and null allow: Restricao("0", "1",
// "0") forbids changing a record but leaves inserting and deleting open.
void Restricao(const QString &insere, const QString &altera, const QString &exclui)
{
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao;"
                                        "INSERT INTO korva.usuario_restricao VALUES ('KORVA_APP', %1, %2, %3)")
                             .arg(insere, altera, exclui));
}

// The sample descendant: a detail form of the return reasons, as a list form
// of the module would open it.
class TF_Demo_Motivo : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Demo_Motivo, TF_DetailGrid2)
public:
    TF_Demo_Motivo(TComponent *owner, TDataSource *source) : TF_DetailGrid2(owner)
    {
        SetName(QStringLiteral("F_Demo_Motivo"));
        SetCaption(QStringLiteral("Motivo"));
        SetBounds(0, 0, 500, 300);
        E_Codigo = Campo(source, "E_Codigo", "CODIGO", 50);
        E_Descricao = Campo(source, "E_Descricao", "DESCRICAO", 80);
        E_Valor = Campo(source, "E_Valor", "VALOR", 110);
        Grade = new TDBGrid(this, this);
        Grade->SetName(QStringLiteral("Grade"));
        Grade->SetBounds(10, 140, 400, 100);
        Grade->SetDataSource(source);
        // Disabled from the start, so the tests can tell a form that restores the earlier state of
        // its controls from one that simply enables them.
        B_Historico = new TSpeedButton(this, ToolBar1);
        B_Historico->SetName(QStringLiteral("B_Historico"));
        B_Historico->SetEnabled(false);
        FirstTabField = E_Codigo;
        // The inherited handler is copied before OnShow is overwritten, and the lambda holds that
        // copy. Calling OnShow from inside the lambda instead would make it call itself.
        auto herdado = OnShow;
        OnShow = [this, herdado](TObject *s) {
            ++mostrado;
            herdado(s);
        };
    }
    // Makes an edit bound to one column of the source; the edits differ in name, column and top
    // position.
    TDBEdit *Campo(TDataSource *source, const char *name, const char *field, int top)
    {
        auto *e = new TDBEdit(this, this);
        e->SetName(QString::fromLatin1(name));
        e->SetBounds(10, top, 200, 22);
        e->SetDataSource(source);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    }
    TDBEdit *E_Codigo, *E_Descricao, *E_Valor;
    TDBGrid *Grade;
    TSpeedButton *B_Historico;
    // Counts the runs of OnShow, which the tests use to see when the form prepares itself again.
    int mostrado = 0;
    // The argument of each OnCommit call in order: false for a save, true for a delete.
    QList<bool> commits;
};

// Gives each test the same start: two committed rows, no restrictions, an open query with cached
// updates and a new form bound to it. The helpers read the table from two sides, Linhas and
// ChamadorLinhas with the caller's uncommitted work included, Commitadas from a separate
// connection.
class DetailGrid2 : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        CriaTabelaDemo();
        // Rows committed by an earlier test would still be here, so the data is cleared before the
        // two known rows go in. The value 20 reads back as 20.00 because the column has two
        // decimals.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva.usuario_restricao; DELETE FROM korva_fin.demo_chamador;"
            "DELETE FROM korva_fin.demo_motivo;"
            "INSERT INTO korva_fin.demo_motivo VALUES (1, 'Título pago', 10.50), (2, 'Título baixado', 20)"));
        query = std::make_unique<TQuery>(QStringLiteral("Q_Motivo"), QStringLiteral("Data_Base"));
        query->SQL().SetText(QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM korva_fin.demo_motivo ORDER BY CODIGO"));
        update.InsertSQL().SetText(QStringLiteral(
            "INSERT INTO korva_fin.demo_motivo (codigo, descricao, valor) VALUES (:CODIGO, :DESCRICAO, :VALOR)"));
        // OLD_CODIGO is the key as it was before the change, CODIGO the new one. A record
        // renumbered from 2 to 5 is therefore still found by codigo = 2.
        update.ModifySQL().SetText(QStringLiteral(
            "UPDATE korva_fin.demo_motivo SET codigo = :CODIGO, descricao = :DESCRICAO, valor = :VALOR "
            "WHERE codigo = :OLD_CODIGO"));
        update.DeleteSQL().SetText(QStringLiteral("DELETE FROM korva_fin.demo_motivo WHERE codigo = :OLD_CODIGO"));
        // With cached updates a posted record stays in the query until it is applied, and the
        // update object supplies the statements for that. This lets a test look at a save that
        // failed halfway through UpdatesPending.
        query->SetCachedUpdates(true);
        query->SetUpdateObject(&update);
        query->Open();
        source.SetDataSet(query.get());
        CreateForm<TF_Demo_Motivo>(Application, form, &source);
        // The hook a descendant sets once created (the base's creation
        // handler empties it).
        form->OnCommit = [this](bool exclusao) { form->commits << exclusao; };
    }
    // The form goes first because its controls point at the source, then the source lets go of the
    // query. The query is destroyed here by hand while its update object still lives; left to
    // member order, update would go before query.
    void TearDown() override
    {
        TComponent::Free(form);
        source.SetDataSet(nullptr);
        query.reset();
        ModuleTest::TearDown();
    }
    // Returns one text per row, "code description value". The coalesce is needed because joining a
    // null makes the whole text null; a row without a value reads "4 Devolvido -".
    QStringList Linhas()
    {
        return formsbasetest::LinhasDe(QStringLiteral(
            "SELECT codigo || ' ' || descricao || ' ' || coalesce(valor::text, '-') L "
            "FROM korva_fin.demo_motivo ORDER BY codigo"));
    }
    // The database the form's query works on, so a transaction started through it encloses what
    // the form saves.
    TDatabase *Banco() { return TDatabase::FindDatabase(QStringLiteral("Data_Base")); }
    // The rows as any other session sees them: only what was committed.
    QStringList Commitadas()
    {
        // Declared before the query that uses it, so the query is destroyed first on return.
        TDatabase outra(QStringLiteral("Outra_Sessao"));
        outra.Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        TQuery q;
        q.SetDatabase(&outra);
        q.SQL().Add(QStringLiteral("SELECT codigo || ' ' || descricao || ' ' || coalesce(valor::text, '-') L "
                                   "FROM korva_fin.demo_motivo ORDER BY codigo"));
        q.Open();
        QStringList l;
        for (; !q.Eof(); q.Next())
            l << q.FieldByName("L")->AsString();
        return l;
    }
    // Counts through Data_Base, so it sees the caller's row before it is committed.
    int ChamadorLinhas()
    {
        TQuery conta(QStringLiteral("Q_Conta"), QStringLiteral("Data_Base"));
        conta.SQL().Add(QStringLiteral("SELECT count(*) N FROM korva_fin.demo_chamador"));
        conta.Open();
        return conta.FieldByName("N")->AsInteger();
    }

    std::unique_ptr<TQuery> query;
    TUpdateSQL update;
    TDataSource source;
    // Set by CreateForm and released in TearDown, before the source and the query it is bound to.
    TF_Demo_Motivo *form = nullptr;
};

} // namespace

// Follows one form object through two inserts in a single modal run, a change and a delete, and
// checks after the steps that the rows are in the table and no transaction is left open. The
// script given to ExpectModal runs while the window is shown, so it must be registered before the
// call that opens the window.
TEST_F(DetailGrid2, InsertsChangesAndDeletesRowsEndToEnd)
{
    FormDriver driver;
    // A new record, then B_Novo saves it and starts the next one in the same
    // run; the form prepares itself again through its OnShow.
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        EXPECT_EQ(form->mostrado, 1);
        // The focus starts on the field the constructor named in FirstTabField.
        EXPECT_EQ(form->ActiveControl(), form->E_Codigo);
        FormDriver::Type(form->E_Codigo, QStringLiteral("3"));
        FormDriver::Type(form->E_Descricao, QStringLiteral("Protesto"));
        // Typed with a decimal comma; the table shows 7.25.
        FormDriver::Type(form->E_Valor, QStringLiteral("7,25"));
        FormDriver::Click(form->B_Novo);
        EXPECT_EQ(form->mostrado, 2);
        EXPECT_EQ(query->State(), dsInsert);
        FormDriver::Type(form->E_Codigo, QStringLiteral("4"));
        FormDriver::Type(form->E_Descricao, QStringLiteral("Devolvido"));
        // The value is left empty for this record, so it is stored as null and listed as "-". The
        // save also closes the window, which lets NovoRegistro return.
        FormDriver::PressKey(form, Qt::Key_S, Qt::ControlModifier);   // Grava1
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(Linhas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00", "3 Protesto 7.25",
                                     "4 Devolvido -"}));
    // One call for each of the two saves, although both happened in the same modal run.
    EXPECT_EQ(form->commits, (QList<bool>{false, false}));
    EXPECT_FALSE(Banco()->InTransaction());

    // A change of the current record.
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 2));
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        EXPECT_EQ(query->State(), dsEdit);
        FormDriver::Type(form->E_Descricao, QStringLiteral("Baixa por acordo"));
        FormDriver::Click(form->B_Grava);
    });
    form->AlteraRegistro(query.get());
    // Back to browsing with nothing pending: the change was applied and the cache emptied, so a
    // later save will not send it again.
    EXPECT_EQ(query->State(), dsBrowse);
    EXPECT_FALSE(query->UpdatesPending());

    // A delete after the question.
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    form->ExcluiRegistro(query.get());
    EXPECT_EQ(Linhas(), (QStringList{"2 Baixa por acordo 20.00", "3 Protesto 7.25", "4 Devolvido -"}));
    // The third false is the change of record 2 and the true is the delete of record 1.
    EXPECT_EQ(form->commits, (QList<bool>{false, false, false, true}));
    EXPECT_FALSE(Banco()->InTransaction());
    driver.ExpectNoErrors();
}

// Changing is forbidden but inserting is not, so AlteraRegistro opens the form as a view. The
// second half reopens the same form object without restrictions, to check that what the view
// switched off comes back.
TEST_F(DetailGrid2, ReadOnlyViewUnderNoUpdateAndItsUndoing)
{
    Restricao(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    FormDriver driver;
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        for (TSpeedButton *b : {form->B_Novo, form->B_Grava, form->B_Historico})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        EXPECT_TRUE(form->B_Sair->Enabled());
        for (TMenuItem *m : {form->Novo1, form->Grava1, form->N1, form->Adiciona1, form->Modifica1, form->Exclui1})
            EXPECT_FALSE(m->Enabled()) << m->Name().toStdString();
        EXPECT_TRUE(form->Sair1->Enabled());
        EXPECT_TRUE(form->Grade->ReadOnly());
        // The handler is gone by the time the script runs, but it had already run once for this
        // window.
        EXPECT_FALSE(form->OnShow);
        // A save forced through code is refused with the disabled action's
        // message, and nothing is written.
        FormDriver::Type(form->E_Descricao, QStringLiteral("Mudado"));
        // Leaving the edit is what passes typed text on to the record, so the save below is tried
        // after that step.
        FormDriver::Focus(form->E_Valor);
        try {
            form->Grava();
            // ADD_FAILURE notes the failure without leaving the script, so the key press below
            // still gets to close the window.
            ADD_FAILURE() << "save under NO_Update was accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), MsgAlteracaoProibida);
        }
        FormDriver::PressKey(form, Qt::Key_Escape);   // no question under NO_Update
    });
    form->AlteraRegistro(query.get());
    // Only the prohibition that was set shows up, and it stays readable after the window closes.
    EXPECT_TRUE(form->NO_Update);
    EXPECT_FALSE(form->NO_Insert);
    EXPECT_EQ(query->State(), dsBrowse);
    EXPECT_EQ(Linhas().first(), QStringLiteral("1 Título pago 10.50"));

    // A null from the server allows; NovoRegistro gives every control back
    // the state it had, the descendant's disabled button included.
    Restricao(QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"));
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        EXPECT_TRUE(form->B_Novo->Enabled());
        EXPECT_TRUE(form->B_Grava->Enabled());
        EXPECT_FALSE(form->B_Historico->Enabled());
        EXPECT_TRUE(form->Grava1->Enabled());
        EXPECT_TRUE(form->Exclui1->Enabled());
        EXPECT_FALSE(form->Grade->ReadOnly());
        // One run in the read-only window before the handler was taken away, plus one in this
        // window, makes 2.
        EXPECT_EQ(form->mostrado, 2);   // OnShow given back: it ran again
        // Nothing was typed into the new record, so the form closes without asking; no answer is
        // prepared for a question.
        FormDriver::Click(form->B_Sair);
    });
    form->NovoRegistro(query.get());
    EXPECT_FALSE(form->NO_Update);
    EXPECT_FALSE(form->NO_Insert);
    EXPECT_FALSE(form->NO_Delete);
    EXPECT_EQ(form->SavedCount(), 0);
    driver.ExpectNoErrors();
}

// With inserting and deleting forbidden and changing allowed, the form still opens on a new record
// and the delete question is still asked. The refusal comes at the save and after the Yes, not
// earlier.
TEST_F(DetailGrid2, InsertAndDeleteProhibitionsHoldWhereTheyHappen)
{
    Restricao(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        FormDriver::Type(form->E_Codigo, QStringLiteral("9"));
        FormDriver::Type(form->E_Descricao, QStringLiteral("Proibido"));
        // The refusal is raised inside a click handler, so it reaches the user as an error message
        // that the driver collects, not as an exception in this script.
        FormDriver::Click(form->B_Grava);
        EXPECT_EQ(driver.Errors(), QStringList{MsgInclusaoProibida});
        EXPECT_TRUE(form->isVisible());
        // The expected error is removed so that ExpectNoErrors at the end covers just the rest of
        // the test.
        driver.ClearErrors();
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(form->B_Sair);
    });
    form->NovoRegistro(query.get());

    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    // ExcluiRegistro is called directly here, with no click handler between, so the refusal
    // arrives as an exception.
    try {
        form->ExcluiRegistro(query.get());
        ADD_FAILURE() << "delete under NO_Delete was accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), MsgExclusaoProibida);
    }
    EXPECT_EQ(Linhas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00"}));
    // The refused insert and the refused delete have both left the cache, so a later save cannot
    // carry them along.
    EXPECT_FALSE(query->UpdatesPending());
    driver.ExpectNoErrors();
}

// Opens the same record twice. The close question depends on whether the typed text has reached
// the record, which happens when the focus leaves the edit.
TEST_F(DetailGrid2, CloseQuestionFollowsWhatReachedTheRecord)
{
    FormDriver driver;
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 2));
    // Typed text still only in the edit goes with the cancelled edit state.
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        FormDriver::Type(form->E_Descricao, QStringLiteral("Só digitado"));
        FormDriver::PressKey(form, Qt::Key_Escape);
    });
    form->AlteraRegistro(query.get());
    // No question was shown, although text had been typed.
    EXPECT_EQ(driver.MessageTexts(), QStringList{});

    // After leaving the edit the close asks; Cancel keeps the form open with
    // the typed data, No throws the change away.
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        FormDriver::Type(form->E_Descricao, QStringLiteral("Escrito"));
        FormDriver::Focus(form->E_Valor);
        // The answer is registered before the click, since the question appears during the click
        // and needs its reply there.
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrCancel);
        FormDriver::Click(form->B_Sair);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->E_Descricao->Text(), QStringLiteral("Escrito"));
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::PressKey(form, Qt::Key_Escape);
    });
    form->AlteraRegistro(query.get());
    // The answer No restores the record in the query as well as leaving the table alone.
    EXPECT_EQ(query->FieldByName("DESCRICAO")->AsString(), QStringLiteral("Título baixado"));
    EXPECT_EQ(Linhas().at(1), QStringLiteral("2 Título baixado 20.00"));
    driver.ExpectNoErrors();
}

// The caller has a transaction open with a row of its own when a save in the form fails on a
// duplicate key. The test checks that the failure costs the caller nothing, that the user can
// correct the record and save again, and that the commit is left to the caller.
TEST_F(DetailGrid2, SaveErrorInsideTheCallersTransactionUndoesOnlyTheSave)
{
    FormDriver driver;
    Banco()->StartTransaction();
    TQuery chamador(QStringLiteral("Q_Chamador"), QStringLiteral("Data_Base"));
    chamador.SQL().Add(QStringLiteral("INSERT INTO korva_fin.demo_chamador VALUES (1)"));
    chamador.ExecSQL();

    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        FormDriver::Type(form->E_Codigo, QStringLiteral("1"));   // already exists
        FormDriver::Type(form->E_Descricao, QStringLiteral("Duplicado"));
        FormDriver::Click(form->B_Grava);
        // A failed ASSERT here leaves the script, not the whole test.
        ASSERT_EQ(driver.Errors().size(), 1);
        driver.ClearErrors();
        EXPECT_TRUE(form->isVisible());
        // The failed insert stays in the cache and its record is open for editing again, so the
        // user can correct it without retyping.
        EXPECT_EQ(query->State(), dsEdit);
        EXPECT_TRUE(query->UpdatesPending());
        // The caller's transaction and its row are untouched.
        EXPECT_TRUE(Banco()->InTransaction());
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, in full or to a savepoint. That this count works and gives 1 shows the failed save
        // was undone on its own.
        EXPECT_EQ(ChamadorLinhas(), 1);
        // Corrected, the same record saves.
        FormDriver::Type(form->E_Codigo, QStringLiteral("5"));
        // Just the code was retyped, from 1 to 5, so the saved row keeps the description
        // "Duplicado".
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    // Saved inside the caller's transaction: seen there, committed nowhere.
    EXPECT_TRUE(Banco()->InTransaction());
    EXPECT_EQ(Linhas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00", "5 Duplicado -"}));
    // The other connection still sees the two original rows; the third shows up there after the
    // caller's commit below.
    EXPECT_EQ(Commitadas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00"}));
    Banco()->Commit();   // the caller's to decide
    EXPECT_EQ(ChamadorLinhas(), 1);
    EXPECT_EQ(Commitadas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00", "5 Duplicado -"}));
    driver.ExpectNoErrors();
}

// The successful counterpart: a change and a delete both run inside the caller's transaction,
// which must still be open afterwards and able to undo both.
TEST_F(DetailGrid2, SavesAndDeletesInsideTheCallersTransactionCommittingNothing)
{
    FormDriver driver;
    Banco()->StartTransaction();
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 2));
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        FormDriver::Type(form->E_Descricao, QStringLiteral("Baixa por acordo"));
        FormDriver::Click(form->B_Grava);
    });
    form->AlteraRegistro(query.get());
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    form->ExcluiRegistro(query.get());
    // OnCommit is called for the save and for the delete even though the database has committed
    // neither. A handler must not take the call as proof that other sessions can see the data.
    EXPECT_EQ(form->commits, (QList<bool>{false, true}));
    EXPECT_FALSE(query->UpdatesPending());

    EXPECT_TRUE(Banco()->InTransaction());
    EXPECT_EQ(Linhas(), QStringList{"2 Baixa por acordo 20.00"});
    // The other connection sees neither the new description nor the delete.
    EXPECT_EQ(Commitadas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00"}));
    Banco()->Rollback();   // the caller gives up: nothing of the form's is left
    EXPECT_EQ(Linhas(), (QStringList{"1 Título pago 10.50", "2 Título baixado 20.00"}));
    driver.ExpectNoErrors();
}

// Answering No must end the delete before anything is sent to the database.
TEST_F(DetailGrid2, NoToTheDeleteQuestionTouchesNothing)
{
    FormDriver driver;
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    // Cleared after SetUp and Locate, so the log holds just what ExcluiRegistro sends.
    StatementLog::Clear();
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrNo);
    form->ExcluiRegistro(query.get());
    EXPECT_TRUE(StatementLog::Entries().isEmpty());
    EXPECT_FALSE(Banco()->InTransaction());
    EXPECT_FALSE(query->UpdatesPending());
    // This reads the table and comes after the log check, so its own statement cannot disturb it.
    EXPECT_EQ(Linhas().size(), 2);
}

// A record opened for consultation cannot be saved, neither through the disabled controls nor by
// calling the menu handler directly. The buttons must work again once the window has closed.
TEST_F(DetailGrid2, ConsultationCannotSave)
{
    FormDriver driver;
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    // The caller puts the query in edit state itself, so the text below can change the record and
    // it is the form that has to refuse the save.
    query->Edit();
    driver.ExpectModal(QStringLiteral("Motivo"), [&](TForm *) {
        for (TSpeedButton *b : {form->B_Novo, form->B_Grava})
            EXPECT_FALSE(b->Enabled());
        EXPECT_FALSE(form->Grava1->Enabled());
        EXPECT_FALSE(form->Novo1->Enabled());
        FormDriver::Type(form->E_Descricao, QStringLiteral("Consulta"));
        FormDriver::Focus(form->E_Valor);
        // The menu item's handler clicks the button even when it is disabled:
        // the save itself refuses.
        try {
            form->Grava1Click(form->Grava1);
            ADD_FAILURE() << "save in consultation was accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), MsgConsultaNaoGrava);
        }
        EXPECT_TRUE(form->isVisible());
        // The window closes without the question about changed data, even though text was typed
        // and the edit was left.
        FormDriver::Click(form->B_Sair);
    });
    form->ConsultaRegistro(query.get());
    // ConsultaRegistro leaves the edit state the caller opened, so the caller cancels it and drops
    // the typed text.
    query->Cancel();
    // Checked after the window closes: the controls switched off for the consultation are enabled
    // again for the next use of the same form.
    EXPECT_TRUE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->Novo1->Enabled());
    EXPECT_EQ(Linhas().first(), QStringLiteral("1 Título pago 10.50"));
    driver.ExpectNoErrors();
}
