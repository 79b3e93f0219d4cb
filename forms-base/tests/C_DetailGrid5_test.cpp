// The later detail form, the bare detail layout, the OK/Cancel dialog bases
// and the consultation bases, driven as a user would over a small table.

#include "forms-base/C_Consult_Form.h"
#include "forms-base/C_Consult_Form5.h"
#include "forms-base/C_DetailGrid5.h"
#include "forms-base/C_DetailGrid7.h"
#include "forms-base/C_Detail_Grid.h"
#include "forms-base/C_Filter.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/db/Database.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/TestDriver.h"

using korvatest::FormDriver;

namespace {

// Checks the detail form, the layouts and dialogs under it and the consultation forms over a
// three-row table. A fixture refills that table before each test and lends the forms a query, its
// update statements and a data source. A test queues the answer to a dialog before the call that
// opens it, because that call does not return until the dialog is closed. Results are read back
// from the forms, the shared query or a separate count or select, the last showing what really
// reached the table.
class TF_Demo_Motivo5 : public TF_DetailGrid5 {
    KORVA_CLASS(TF_Demo_Motivo5, TF_DetailGrid5)
public:
    // The source is borrowed from the fixture, so the form must be freed before the query and
    // source go. The edit and the grid share it, so the edit shows the grid's current row.
    TF_Demo_Motivo5(TComponent *owner, TDataSource *source) : TF_DetailGrid5(owner)
    {
        SetName(QStringLiteral("F_Demo_Motivo5"));
        SetCaption(QStringLiteral("Motivo5"));
        SetBounds(0, 0, 500, 300);
        E_Descricao = new TDBEdit(this, this);
        E_Descricao->SetBounds(10, 60, 200, 22);
        E_Descricao->SetDataSource(source);
        E_Descricao->SetDataField(QStringLiteral("DESCRICAO"));
        Grade = new TDBGrid(this, this);
        Grade->SetBounds(10, 100, 400, 120);
        Grade->SetDataSource(source);
        Grade->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
        Grade->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200);
        Grade->OnTitleClick = [this](TObject *, TColumn *c) { CliqueTitulo(c); };
    }
    TDBEdit *E_Descricao;
    TDBGrid *Grade;
};

class Variantes : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The table outlives a test, so IF NOT EXISTS skips its creation and the DELETE and INSERT
        // bring back the same three rows. Clearing usuario_restricao keeps prohibitions left by
        // another test from changing the commands. The descriptions are not in code order:
        // 'Aberto' has code 3, so sorting by either column puts a different row first.
        korvatest::AdminExec(QStringLiteral(
            "SET ROLE korva_owner;"
            "CREATE TABLE IF NOT EXISTS korva_fin.demo_motivo5 (codigo numeric(5) PRIMARY KEY, descricao varchar(40));"
            "RESET ROLE;"
            "DELETE FROM korva.usuario_restricao; DELETE FROM korva_fin.demo_motivo5;"
            "INSERT INTO korva_fin.demo_motivo5 VALUES (1, 'Pago'), (2, 'Baixado'), (3, 'Aberto')"));
        query = std::make_unique<TQuery>(QStringLiteral("Q_Motivo5"), QStringLiteral("Data_Base"));
        query->SQL().SetText(QStringLiteral("SELECT CODIGO, DESCRICAO FROM korva_fin.demo_motivo5"));
        update.InsertSQL().SetText(
            QStringLiteral("INSERT INTO korva_fin.demo_motivo5 (codigo, descricao) VALUES (:CODIGO, :DESCRICAO)"));
        // OLD_CODIGO is the key as it was loaded, so the row is still found if the code was edited
        // in the meantime.
        update.ModifySQL().SetText(
            QStringLiteral("UPDATE korva_fin.demo_motivo5 SET descricao = :DESCRICAO WHERE codigo = :OLD_CODIGO"));
        update.DeleteSQL().SetText(QStringLiteral("DELETE FROM korva_fin.demo_motivo5 WHERE codigo = :OLD_CODIGO"));
        // With cached updates a posted change stays in the dataset until it is applied through the
        // three statements above. A count on the table therefore shows whether the form applied
        // it.
        query->SetCachedUpdates(true);
        query->SetUpdateObject(&update);
        query->Open();
        source.SetDataSet(query.get());
    }
    void TearDown() override
    {
        // Some tests switch to language 3. Going back to 1 lets the next test find the Portuguese
        // questions it expects.
        if (DataModule_Library)
            DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
        // The source lets go of the dataset before the query is destroyed, and the query goes
        // while the update object it points to still exists.
        source.SetDataSet(nullptr);
        query.reset();
        ModuleTest::TearDown();
    }
    // Puts no line feed after the last line, so an expected statement can be written without a
    // closing one.
    static QString Linhas(const TSQLStrings &sql)
    {
        QStringList l;
        for (int i = 0; i < sql.Count(); ++i)
            l << sql.Strings(i);
        return l.join(QLatin1Char('\n'));
    }
    // Counts through a query of its own, so a deletion still waiting in the fixture's cache would
    // not lower the number.
    int Linhas()
    {
        TQuery q(QStringLiteral("Q_Conta"), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("SELECT count(*) N FROM korva_fin.demo_motivo5"));
        q.Open();
        return q.FieldByName("N")->AsInteger();
    }
    std::unique_ptr<TQuery> query;
    TUpdateSQL update;
    TDataSource source;
};

} // namespace

TEST_F(Variantes, DeleteTakesTheGivenAnswerWhenItDoesNotAsk)
{
    FormDriver driver;
    TF_Demo_Motivo5 *form = nullptr;
    CreateForm<TF_Demo_Motivo5>(Application, form, &source);
    struct Case {
        bool pergunta;
        // Stands in for the user's answer when pergunta is false; when the question is asked,
        // resposta decides and this value has no effect.
        int retorno;
        int resposta;   // the user's answer when asked
        int linhas;
    };
    // The cases share one table, so linhas runs on from case to case: 3 rows stay 3 on a given
    // mrNo, fall to 2 on a given mrYes, stay 2 when the user says no against mrYes, and fall to 1
    // when the user says yes against mrNo.
    const Case cases[] = {
        {false, mrNo, 0, 3},
        {false, mrYes, 0, 2},
        {true, mrYes, mrNo, 2},
        {true, mrNo, mrYes, 1},
    };
    for (const Case &c : cases) {
        if (c.pergunta)
            driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), c.resposta);
        query->First();
        form->ExcluiRegistro(query.get(), c.pergunta, c.retorno);
        EXPECT_EQ(Linhas(), c.linhas) << c.pergunta << " " << c.retorno;
    }
    // The question in English.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    driver.ExpectMessage(QStringLiteral("Do you delete record?"), mrNo);
    // The user's mrNo wins over the mrYes passed in, so the last row stays.
    form->ExcluiRegistro(query.get(), true, mrYes);
    EXPECT_EQ(Linhas(), 1);
    TComponent::Free(form);
    driver.ExpectNoErrors();
}

TEST_F(Variantes, ConsultationGivesEachCommandItsOwnState)
{
    FormDriver driver;
    TF_Demo_Motivo5 *form = nullptr;
    CreateForm<TF_Demo_Motivo5>(Application, form, &source);
    // The button starts disabled while its menu item stays enabled. Enabling everything after the
    // consultation, or copying the button's state to the item, would fail the checks that follow.
    form->B_Grava->SetEnabled(false);
    driver.ExpectModal(QStringLiteral("Motivo5"), [&](TForm *) {
        EXPECT_FALSE(form->B_Novo->Enabled());
        EXPECT_FALSE(form->Grava1->Enabled());
        FormDriver::Click(form->B_Sair);
    });
    // Blocks until B_Sair closes the form, so the lines after it see the commands as they were put
    // back.
    form->ConsultaRegistro(query.get());
    EXPECT_FALSE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->Grava1->Enabled());
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_TRUE(form->Novo1->Enabled());
    TComponent::Free(form);
    driver.ExpectNoErrors();
}

TEST_F(Variantes, CloseTakesTheTypedTextToTheFieldAndAsksInTheLanguage)
{
    FormDriver driver;
    TF_Demo_Motivo5 *form = nullptr;
    CreateForm<TF_Demo_Motivo5>(Application, form, &source);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    query->First();
    driver.ExpectModal(QStringLiteral("Motivo5"), [&](TForm *) {
        // The test does not leave the edit before clicking B_Sair, so closing has to carry the
        // text to the field before it decides whether there is something to save.
        FormDriver::Type(form->E_Descricao, QStringLiteral("Liquidado"));
        driver.ExpectMessage(QStringLiteral("Do you save record?"), mrYes);
        FormDriver::Click(form->B_Sair);
    });
    form->AlteraRegistro(query.get());
    // A separate query reads the stored row, which shows that the answer mrYes applied the change
    // instead of leaving it in the cache.
    TQuery q(QStringLiteral("Q_Desc"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT descricao D FROM korva_fin.demo_motivo5 WHERE codigo = 1"));
    q.Open();
    EXPECT_EQ(q.FieldByName("D")->AsString(), QStringLiteral("Liquidado"));
    TComponent::Free(form);
    driver.ExpectNoErrors();
}

TEST_F(Variantes, TitleClickSortsByTheMarkers)
{
    FormDriver driver;
    TF_Demo_Motivo5 *form = nullptr;
    CreateForm<TF_Demo_Motivo5>(Application, form, &source);
    query->SetCachedUpdates(false);
    form->CliqueTitulo(form->Grade->Columns(1));
    // The statement had no markers, so the first sort appends both and then the clause. It is not
    // wrapped in an outer SELECT.
    EXPECT_EQ(Linhas(query->SQL()),
              QStringLiteral("SELECT CODIGO, DESCRICAO FROM korva_fin.demo_motivo5\n/* Clausula WHERE */\n"
                             "/* Clausula ORDER BY */\nORDER BY \"DESCRICAO\""));
    EXPECT_EQ(query->FieldByName("DESCRICAO")->AsString(), QStringLiteral("Aberto"));
    form->CliqueTitulo(form->Grade->Columns(0));
    // The second sort replaces what follows the ORDER BY marker, so a single clause is left.
    EXPECT_EQ(Linhas(query->SQL()),
              QStringLiteral("SELECT CODIGO, DESCRICAO FROM korva_fin.demo_motivo5\n/* Clausula WHERE */\n"
                             "/* Clausula ORDER BY */\nORDER BY \"CODIGO\""));
    EXPECT_EQ(query->FieldByName("CODIGO")->AsInteger(), 1);
    TComponent::Free(form);
    driver.ExpectNoErrors();
}

TEST_F(Variantes, CtrlSOnTheBareLayoutRunsWhatTheDescendantBound)
{
    FormDriver driver;
    auto *form = CreateForm<TCF_DetailGrid7>(Application);
    form->Show();
    FormDriver::PressKey(form, Qt::Key_S, Qt::ControlModifier);   // nothing bound: nothing happens
    int gravou = 0;
    // Bound after the form is shown, so the short cut has to look up the button's handler when the
    // key is pressed.
    form->B_Grava->OnClick = [&](TObject *) { ++gravou; };
    FormDriver::PressKey(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(gravou, 1);
    int mostrou = 0;
    // Set after Show, so the count starts at zero. Insert then runs this handler although the form
    // is already visible.
    form->OnShow = [&](TObject *) { ++mostrou; };
    FormDriver::PressKey(form, Qt::Key_Insert);
    EXPECT_EQ(mostrou, 1);
    TComponent::Free(form);
    driver.ExpectNoErrors();
}

TEST_F(Variantes, FilterEndsWithCancelEvenAfterOk)
{
    FormDriver driver;
    auto *form = CreateForm<TFilter>(Application);
    for (TSpeedButton *b : {form->B_OK, form->B_Cancela}) {
        driver.ExpectModal(QStringLiteral("Filter"), [b](TForm *) { FormDriver::Click(b); });
        // Both buttons give mrCancel, so a caller cannot tell OK from Cancela by the result.
        EXPECT_EQ(form->ShowModal(), mrCancel) << b->Name().toStdString();
    }
    TComponent::Free(form);
    driver.ExpectNoErrors();
}

TEST_F(Variantes, DetailDialogInsertsASeriesAndShowsAConsultationDisabled)
{
    FormDriver driver;
    // A table without cached updates: a post goes straight to the database, where Linhas() can
    // count it.
    TTable tabela(QStringLiteral("T_Motivo"), QStringLiteral("Data_Base"));
    tabela.SetTableName(QStringLiteral("korva_fin.demo_motivo5"));
    tabela.Open();
    TDataSource fonte;
    fonte.SetDataSet(&tabela);
    auto *form = CreateForm<TF_Detail_Grid>(Application);
    form->SetBounds(0, 0, 400, 200);
    auto *codigo = new TDBEdit(form, form);
    codigo->SetBounds(10, 50, 100, 22);
    codigo->SetDataSource(&fonte);
    codigo->SetDataField(QStringLiteral("CODIGO"));
    auto *descricao = new TDBEdit(form, form);
    descricao->SetBounds(10, 80, 200, 22);
    descricao->SetDataSource(&fonte);
    descricao->SetDataField(QStringLiteral("DESCRICAO"));
    form->FirstTabField = codigo;

    // "N": each OK posts and starts another record; Cancela drops the last.
    driver.ExpectModal(QStringLiteral("Inserir o nome"), [&](TForm *) {
        for (const char *c : {"7", "8"}) {
            // True again on the second pass because OK has posted code 7 and opened a new record.
            EXPECT_EQ(tabela.State(), dsInsert);
            FormDriver::Type(codigo, QString::fromLatin1(c));
            FormDriver::Type(descricao, QStringLiteral("Série"));
            FormDriver::Click(form->B_OK);
        }
        EXPECT_EQ(tabela.State(), dsInsert);
        FormDriver::Click(form->B_Cancela);
    });
    form->NovoRegistro(&tabela);
    EXPECT_EQ(tabela.State(), dsBrowse);
    // Three rows from the fixture plus codes 7 and 8; the third insertion was cancelled.
    EXPECT_EQ(Linhas(), 5);

    // "C": every input of the tab order disabled; OK closes without posting.
    driver.ExpectModal(QStringLiteral("Inserir o nome"), [&](TForm *) {
        EXPECT_FALSE(codigo->Enabled());
        EXPECT_FALSE(descricao->Enabled());
        EXPECT_TRUE(form->B_OK->Enabled());
        FormDriver::Click(form->B_OK);
    });
    form->ConsultaRegistro(&tabela);
    // The operation letter is still there after the dialog has closed.
    EXPECT_EQ(form->operation, QLatin1Char('C'));
    EXPECT_EQ(tabela.State(), dsBrowse);

    // No dataset handed over: an error, never the end of the host.
    driver.ExpectModal(QStringLiteral("Inserir o nome"), [](TForm *) {});
    form->AlteraRegistro(nullptr);
    // Comparing the whole list also shows that the insertions and the consultation above raised no
    // error.
    EXPECT_EQ(driver.Errors(), QStringList{QStringLiteral("Procedimento inválido de ativação do formulário.")});
    TComponent::Free(form);
}

TEST_F(Variantes, ConsultationBases)
{
    FormDriver driver;
    auto *consulta = CreateForm<TF_Consult_Form>(Application);
    EXPECT_FALSE(consulta->b_grafico->Visible());
    EXPECT_FALSE(consulta->b_legenda->Visible());
    EXPECT_TRUE(consulta->b_detalhe->Visible());
    EXPECT_TRUE(consulta->b_imprime->Visible());

    auto *consulta5 = CreateForm<TF_Consult_Form5>(Application);
    EXPECT_FALSE(consulta5->b_grafico->Visible());
    auto *edit = new TDBEdit(consulta5, consulta5);
    edit->SetBounds(10, 60, 200, 22);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("DESCRICAO"));
    query->First();
    // The dataset must be in edit state for the typed text to be taken into the field.
    query->Edit();
    bool semFoco = false;
    // The base handler is kept and run first, and the focus is read straight after it, before
    // anything else can move it.
    auto herdado = consulta5->B_Localiza->OnClick;
    consulta5->B_Localiza->OnClick = [&](TObject *s) {
        herdado(s);
        semFoco = consulta5->ActiveControl() == nullptr;
    };
    consulta5->Show();
    FormDriver::Type(edit, QStringLiteral("Procurado"));
    FormDriver::Click(consulta5->B_Localiza);
    EXPECT_TRUE(semFoco);
    // Dropping the focus hands the edit's text to the field. The record is still being edited, so
    // this is the field's value and not the table's.
    EXPECT_EQ(query->FieldByName("DESCRICAO")->AsString(), QStringLiteral("Procurado"));
    query->Cancel();
    TComponent::Free(consulta5);
    TComponent::Free(consulta);
    driver.ExpectNoErrors();
}
