// The list form driven as a user would, over a sample list of a small table
// with its detail form: new, change, delete, filter, title sort and print end
// to end; the user's prohibitions on the commands; the filter kept or left
// alone; the refresh of one row after an edit; a list shown again.

#include "forms-base/C_DetailGrid2.h"
#include "forms-base/C_EntryGrid2.h"
#include "forms-base/C_FiltroGlobal.h"
#include "forms-base/U_Listagem.h"
#include "forms-base/U_Listagem5.h"
#include "forms-base/tests/ListaTestSupport.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/TestDriver.h"

#include <QHeaderView>
#include <QTableView>

using korvatest::FormDriver;
using listatest::Coluna;
using listatest::InstrucaoLista;
using listatest::Linhas;

namespace {

// Drives a list form and the detail form it opens over a table of five rows. A button, short cut
// or title click on the list reaches the base form, which changes the query's statement or hands
// the query to the detail form, whose posts are written through the fixture's update object. The
// fixture owns query, update object and source and frees the form before them. Tests queue each
// dialog's answer before the action that opens it, then compare what the query shows, what the
// table holds, the statement text and the log of statements run.
const QString CaptionDetalhe = QStringLiteral("Motivo da lista");

// The sample detail form the list opens.
class TF_Demo_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Demo_Detalhe, TF_DetailGrid2)
public:
    TF_Demo_Detalhe(TComponent *owner, TDataSource *source) : TF_DetailGrid2(owner)
    {
        SetName(QStringLiteral("F_Demo_Detalhe"));
        SetCaption(CaptionDetalhe);
        SetBounds(0, 0, 400, 200);
        E_Codigo = Campo(source, "E_Codigo", "CODIGO", 50);
        E_Nome = Campo(source, "E_Nome", "NOME", 80);
        E_Valor = Campo(source, "E_Valor", "VALOR", 110);
        FirstTabField = E_Codigo;
    }
    // Makes one edit that the form owns and shows, bound to a field of the given source. The
    // callers space them 30 apart for a height of 22, so they do not overlap.
    TDBEdit *Campo(TDataSource *source, const char *name, const char *field, int top)
    {
        auto *e = new TDBEdit(this, this);
        e->SetName(QString::fromLatin1(name));
        e->SetBounds(10, top, 200, 22);
        e->SetDataSource(source);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    }
    TDBEdit *E_Codigo, *E_Nome, *E_Valor;
};

// The sample list form, built as a descendant of the module builds one.
class TF_Demo_Lista : public TF_EntryGrid2 {
    KORVA_CLASS(TF_Demo_Lista, TF_EntryGrid2)
public:
    // Query and source are borrowed and must outlive the form. The detail form is not made here
    // but in OnCreate, so Detalhe stays null until that handler has run.
    TF_Demo_Lista(TComponent *owner, TQuery *lista, TDataSource *source)
        : TF_EntryGrid2(owner), Q_Lista(lista), DS_Lista(source)
    {
        SetName(QStringLiteral("F_Demo_Lista"));
        SetCaption(QStringLiteral("Motivos"));
        SetBounds(0, 0, 600, 400);
        DBGrid1 = new TDBGrid(this, this);
        DBGrid1->SetName(QStringLiteral("DBGrid1"));
        DBGrid1->SetBounds(0, 40, 600, 300);
        DBGrid1->SetDataSource(source);
        // The grid takes no typing, so rows change through the detail form.
        DBGrid1->SetReadOnly(true);
        DBGrid1->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
        DBGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
        DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
        E_Busca = new TEdit(this, this);
        E_Busca->SetName(QStringLiteral("E_Busca"));
        E_Busca->SetBounds(0, 345, 200, 22);
        DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { OnCliqueTitulo(c); };
        B_Print->SetEnabled(true);
        // Reads Detalhe when clicked, not when bound, since it is still null while the constructor
        // runs.
        B_Novo->OnClick = [this](TObject *) { Detalhe->NovoRegistro(Q_Lista); };
        B_Print->OnClick = [this](TObject *s) {
            // The base prints the grid that Grid points to, so it has to be set first. Calling
            // B_PrintClick directly, with neither Grid nor a view set, prints nothing.
            Grid = DBGrid1;
            B_PrintClick(s);
        };
        // The base's handler is copied before it is replaced and then runs first; without the copy
        // its work at creation would be lost.
        auto criacao = OnCreate;
        OnCreate = [this, criacao](TObject *s) {
            criacao(s);
            // Tells the base which query is the list's own. Sorting a grid over another query
            // leaves the remembered order alone.
            MainTable = Q_Lista;
            // The list owns the detail form, so freeing the list frees it too.
            CreateForm<TF_Demo_Detalhe>(this, Detalhe, DS_Lista);
        };
    }
    void B_AlteraClick(TObject *s) override
    {
        TF_EntryGrid2::B_AlteraClick(s);
        Detalhe->AlteraRegistro(Q_Lista);
        // Runs once the detail form has closed and reads the current row again by its key, so that
        // the grid shows what the database stored.
        AtualizaValueFields(QStringLiteral("CODIGO"));
    }
    void B_ExcluiClick(TObject *s) override
    {
        TF_EntryGrid2::B_ExcluiClick(s);
        // No row refresh follows, as the current row may be gone.
        Detalhe->ExcluiRegistro(Q_Lista);
    }

    TQuery *Q_Lista;
    TDataSource *DS_Lista;
    TDBGrid *DBGrid1;
    TEdit *E_Busca;
    TF_Demo_Detalhe *Detalhe = nullptr;
};

class EntryGrid2 : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        query = listatest::ListaDemo();
        update.InsertSQL().SetText(QStringLiteral(
            "INSERT INTO korva_fin.demo_lista (codigo, nome, valor) VALUES (:CODIGO, :NOME, :VALOR)"));
        // Kept as a constant so that tests can check that the row refresh, which works through a
        // different modify statement, puts this one back.
        update.ModifySQL().SetText(ModifyLista);
        update.DeleteSQL().SetText(QStringLiteral("DELETE FROM korva_fin.demo_lista WHERE codigo = :OLD_CODIGO"));
        query->SetCachedUpdates(true);
        query->SetUpdateObject(&update);
        source.SetDataSet(query.get());
        // Comes last because the form is handed the query and source prepared above.
        CreateForm<TF_Demo_Lista>(Application, form, query.get(), &source);
    }
    void TearDown() override
    {
        // The handlers capture local variables of the test by reference, so none may stay
        // registered after the test ends.
        SetReportPreviewHandler(nullptr);
        // The QPointer turns null if the form has already been destroyed, so it is not freed
        // twice.
        if (form)
            TComponent::Free(form);
        source.SetDataSet(nullptr);
        query.reset();
        ModuleTest::TearDown();
    }
    void Mostra()
    {
        form->Show();
        // Lets the events queued by showing the form run before the test looks at it.
        FormDriver::FlushEvents();
    }
    // Sends a real click to the middle of the title: a section that starts at 60 and is 200 wide
    // is clicked at x = 160. The index counts columns in the order they were added, so 1 is NOME
    // and 2 is VALOR.
    void ClicaTitulo(int coluna)
    {
        QTableView *tabela = form->DBGrid1->Engine().Table();
        QHeaderView *titulo = tabela->horizontalHeader();
        FormDriver::ClickAt(titulo->viewport(),
                            QPoint(titulo->sectionViewportPosition(coluna) + titulo->sectionSize(coluna) / 2,
                                   titulo->height() / 2));
    }
    // A filter through the dialog: the criterion typed in the memo.
    void Filtra(FormDriver &driver, const QString &criterio)
    {
        // The dialog opens and closes inside the click below, so the references captured here are
        // still alive when the lambda runs.
        driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *f) {
            auto *dialogo = dynamic_cast<TF_FiltroGlobal *>(f);
            dialogo->MemoWhere->SetText(criterio);
            FormDriver::Click(dialogo->B_OK);
        });
        FormDriver::Click(form->B_Filtro);
    }
    static int Ocorrencias(const QString &texto, const QString &parte) { return int(texto.count(parte)); }

    // The key itself can be changed, hence the search by OLD_CODIGO. The closing line feed matches
    // what Text() returns, so the two can be compared directly.
    const QString ModifyLista = QStringLiteral(
        "UPDATE korva_fin.demo_lista SET codigo = :CODIGO, nome = :NOME, valor = :VALOR WHERE codigo = :OLD_CODIGO\n");
    std::unique_ptr<TQuery> query;
    TUpdateSQL update;
    TDataSource source;
    QPointer<TF_Demo_Lista> form;
};

} // namespace

// The steps build on one another: the row inserted first, the changed name, the filter and the
// sort are all still in force in the checks at the end.
TEST_F(EntryGrid2, NewChangeFilterSortPrintAndDeleteEndToEnd)
{
    FormDriver driver;
    Mostra();
    EXPECT_EQ(form->SQL_INICIAL_Filtro, InstrucaoLista);
    EXPECT_EQ(Coluna(query.get(), "NOME"),
              (QStringList{"Ana", "O'Brien", "Bruno", "100% garantido", "Carla_X"}));

    // New, from the menu's short cut.
    driver.ExpectModal(CaptionDetalhe, [&](TForm *) {
        FormDriver::Type(form->Detalhe->E_Codigo, QStringLiteral("6"));
        FormDriver::Type(form->Detalhe->E_Nome, QStringLiteral("Zeca"));
        FormDriver::Type(form->Detalhe->E_Valor, QStringLiteral("3,5"));
        FormDriver::Click(form->Detalhe->B_Grava);
    });
    FormDriver::PressKey(form->DBGrid1, Qt::Key_Insert);
    // The value typed as 3,5 is stored as 3.50. Linhas() reads the table, while RecordCount below
    // looks at the list.
    EXPECT_EQ(Linhas().last(), QStringLiteral("6 Zeca 3.50"));
    EXPECT_EQ(query->RecordCount(), 6);

    // Change: the row shows what was saved, through the harmless statement.
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 2));
    // Cleared here so that the count below covers this change alone.
    StatementLog::Clear();
    driver.ExpectModal(CaptionDetalhe, [&](TForm *) {
        FormDriver::Type(form->Detalhe->E_Nome, QStringLiteral("O'Brien Jr"));
        FormDriver::Click(form->Detalhe->B_Grava);
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_EQ(Linhas().at(1), QStringLiteral("2 O'Brien Jr 20.00"));
    EXPECT_EQ(query->FieldByName("NOME")->AsString(), QStringLiteral("O'Brien Jr"));
    // The refreshed values are applied through a statement that changes nothing, so the cache ends
    // with nothing pending and the row is not written a second time. The next check shows that the
    // real modify statement is back.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("UPDATE KORVA.DUAL SET DUMMY = DUMMY")), 1);
    EXPECT_EQ(update.ModifySQL().Text(), ModifyLista);
    EXPECT_FALSE(query->UpdatesPending());

    // Filter: the names that contain an "r".
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *f) {
        auto *dialogo = dynamic_cast<TF_FiltroGlobal *>(f);
        // Looked up by name, so the test does not depend on the order in which the dialog lists
        // the fields.
        const int nome = dialogo->ListFieldWhere->Items().indexOf(QStringLiteral("NOME"));
        dialogo->ListFieldWhere->SetItemIndex(nome);
        driver.ExpectInput(QString(), QStringLiteral("r"));
        FormDriver::Click(dialogo->SpeedButton11);
        FormDriver::Click(dialogo->B_OK);
    });
    FormDriver::PressKey(form->DBGrid1, Qt::Key_F, Qt::ControlModifier);
    // The typed r becomes the pattern %r%. Ana and Zeca have no r, so four of the six names
    // remain.
    EXPECT_EQ(form->ULTIMO_CRITERIO_Filtro, QStringLiteral(" \"NOME\" like '%r%'"));
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"O'Brien Jr", "Bruno", "100% garantido", "Carla_X"}));

    // Sort by the name's title, then the other way.
    ClicaTitulo(1);
    // The filter stays in force under the sort: the same four names, now in ascending order.
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"100% garantido", "Bruno", "Carla_X", "O'Brien Jr"}));
    ClicaTitulo(1);
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"O'Brien Jr", "Carla_X", "Bruno", "100% garantido"}));

    // Print: the listing of what the grid shows.
    reporttest::OutputDir saida;
    const QString pdf = saida.File(QStringLiteral("lista.pdf"));
    int previas = 0;
    // Takes the place of the preview: it counts the call and writes the report to a PDF whose text
    // can be searched.
    SetReportPreviewHandler([&](TCustomReport &relatorio) {
        ++previas;
        relatorio.ExportToPdf(pdf);
    });
    FormDriver::Click(form->B_Print);
    EXPECT_EQ(previas, 1);
    const QString texto = reporttest::PdfText(pdf);
    for (const char *esperado : {"Listagem Motivos", "Código", "Nome", "Valor", "Bruno", "Carla_X", "100% garantido"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // Zeca is in the table but filtered out, so its absence shows that the listing prints the
    // grid's rows and not the whole table.
    EXPECT_FALSE(texto.contains(QStringLiteral("Zeca")));
    // The listing form is gone and its global pointer cleared once the preview has returned.
    EXPECT_EQ(F_Listagem, nullptr);

    // Delete the current row after the question.
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 3));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(form->B_Exclui);
    // The table loses only code 3; Zeca, hidden by the filter, is still there.
    EXPECT_EQ(Linhas(), (QStringList{"1 Ana 10.50", "2 O'Brien Jr 20.00", "4 100% garantido 5.00",
                                     "5 Carla_X 1234.50", "6 Zeca 3.50"}));
    // The list keeps both its filter and its descending order after the deletion.
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"O'Brien Jr", "Carla_X", "100% garantido"}));
    driver.ExpectNoErrors();
}

TEST_F(EntryGrid2, ProhibitionsSetTheCommandsWhenTheFormShows)
{
    struct Caso {
        // Written into the restriction row as SQL text, which is how a case can store NULL.
        const char *insere, *altera, *exclui;
        bool novo;
        const char *captionAltera;
        // The state expected of the delete command; exclui without the underscore is the stored
        // prohibition.
        bool exclui_;
    };
    // A 1 prohibits, while 0 and NULL both allow. Prohibiting changes does not disable the
    // command: its caption becomes &Visualiza and it stays enabled, as the second case shows.
    const Caso casos[] = {
        {"0", "0", "0", true, "&Altera", true},
        {"0", "1", "0", true, "&Visualiza", true},
        {"1", "0", "1", false, "&Altera", false},
        {"NULL", "NULL", "NULL", true, "&Altera", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.insere) + c.altera + c.exclui);
        listatest::Restricao(QString::fromLatin1(c.insere), QString::fromLatin1(c.altera),
                             QString::fromLatin1(c.exclui));
        // The prohibitions are applied when the form is shown, so it is hidden and shown again
        // after each new row.
        form->Hide();
        Mostra();
        EXPECT_EQ(form->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(form->Novo1->Enabled(), c.novo);
        EXPECT_EQ(form->B_Altera->Caption(), QString::fromLatin1(c.captionAltera));
        EXPECT_TRUE(form->B_Altera->Enabled());
        EXPECT_TRUE(form->Altera1->Enabled());
        EXPECT_EQ(form->B_Exclui->Enabled(), c.exclui_);
        EXPECT_EQ(form->Exclui1->Enabled(), c.exclui_);
    }
    // A disabled new command does not open the detail form from its button
    // or its short cut.
    listatest::Restricao(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    form->Hide();
    Mostra();
    FormDriver driver;
    // No dialog is expected here, so a detail form that opened would have no prepared answer.
    FormDriver::Click(form->B_Novo);
    FormDriver::PressKey(form->DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(Linhas().size(), 5);
    driver.ExpectNoErrors();
}

TEST_F(EntryGrid2, CancellingTheFilterChangesNothing)
{
    FormDriver driver;
    Mostra();
    Filtra(driver, QStringLiteral("CODIGO > 1"));
    const QString filtrada = query->SQL().Text();
    EXPECT_EQ(Coluna(query.get(), "CODIGO"), (QStringList{"2", "3", "4", "5"}));

    StatementLog::Clear();
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *f) {
        auto *dialogo = dynamic_cast<TF_FiltroGlobal *>(f);
        // The dialog opens with the criterion last applied, which the test then overwrites to show
        // that Cancela drops the new text.
        EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral("CODIGO > 1"));
        dialogo->MemoWhere->SetText(QStringLiteral("CODIGO = 1"));
        FormDriver::Click(dialogo->B_Cancela);
    });
    FormDriver::Click(form->B_Filtro);
    EXPECT_EQ(query->SQL().Text(), filtrada);
    EXPECT_EQ(form->ULTIMO_CRITERIO_Filtro, QStringLiteral("CODIGO > 1"));
    // Cancelling runs no statement at all, not even a trial of the criterion.
    EXPECT_TRUE(StatementLog::Entries().isEmpty());
    EXPECT_EQ(query->RecordCount(), 4);
    driver.ExpectNoErrors();
}

TEST_F(EntryGrid2, TitleSortTogglesWrapsOnceAndIsOfferedToTheFilter)
{
    FormDriver driver;
    Mostra();
    ClicaTitulo(2);
    // The order is numeric: sorted as text, 10.5 would come before 5.
    EXPECT_EQ(Coluna(query.get(), "VALOR"), (QStringList{"5", "10.5", "20", "30.25", "1234.5"}));
    // The direction is written after the clause as a comment of its own, so the statement itself
    // records which way it is sorted.
    EXPECT_TRUE(query->SQL().Text().endsWith(
        QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"VALOR\" ASC /* ORDER ASC */\n")));
    ClicaTitulo(2);
    EXPECT_EQ(Coluna(query.get(), "VALOR"), (QStringList{"1234.5", "30.25", "20", "10.5", "5"}));
    EXPECT_TRUE(query->SQL().Text().endsWith(QStringLiteral("ORDER BY \"VALOR\" DESC /* ORDER DESC */\n")));
    ClicaTitulo(1);
    // A different column starts ascending, although the previous one was left descending.
    EXPECT_TRUE(query->SQL().Text().endsWith(QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */\n")));
    // The list statement has its own markers: the sort replaced its own ORDER
    // BY section, without wrapping.
    EXPECT_EQ(Ocorrencias(query->SQL().Text(), QStringLiteral("SELECT")), 1);
    EXPECT_EQ(Ocorrencias(query->SQL().Text(), QStringLiteral("ORDER BY")), 2);   // marker and clause
    // Holds the quoted column without its direction.
    EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));

    // The filter dialog lists the column as chosen; its filter wraps the
    // initial statement once, and a sort after it does not wrap again.
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *f) {
        auto *dialogo = dynamic_cast<TF_FiltroGlobal *>(f);
        EXPECT_EQ(dialogo->ListFieldOrderSelect->Items(), QStringList{"NOME"});
        EXPECT_FALSE(dialogo->ListFieldOrder->Items().contains(QStringLiteral("NOME")));
        dialogo->MemoWhere->SetText(QStringLiteral("CODIGO <> 3"));
        FormDriver::Click(dialogo->B_OK);
    });
    FormDriver::Click(form->B_Filtro);
    // The filter applies the order offered in the dialog as ascending, here without Bruno, whose
    // code is 3.
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"100% garantido", "Ana", "Carla_X", "O'Brien"}));
    // The first click after the filter gives ascending and the second descending, so the toggle
    // does not carry on from the sort made before the filter.
    ClicaTitulo(1);
    ClicaTitulo(1);
    const QString t = query->SQL().Text();
    EXPECT_EQ(Ocorrencias(t, QStringLiteral("SELECT * FROM (")), 1);
    EXPECT_TRUE(t.endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"NOME\" DESC /* ORDER DESC */\n")));
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"O'Brien", "Carla_X", "Ana", "100% garantido"}));

    // A statement without markers is wrapped by its first sort, once.
    TQuery semMarca(QStringLiteral("Q_SemMarca"), QStringLiteral("Data_Base"));
    semMarca.SQL().Add(QStringLiteral("SELECT CODIGO, NOME FROM korva_fin.demo_lista"));
    semMarca.Open();
    TDataSource fonte;
    fonte.SetDataSet(&semMarca);
    auto *grade = new TDBGrid(form, form);
    grade->SetDataSource(&fonte);
    TColumn *codigo = grade->AddColumn(QStringLiteral("CODIGO"));
    form->OnCliqueTitulo(codigo);
    form->OnCliqueTitulo(codigo);
    OrdenaColuna(grade, codigo);
    // Three sorts leave one wrapper and one clause. OrdenaColuna, the last of them, writes the
    // column without a direction and replaces the clause that OnCliqueTitulo had left.
    EXPECT_EQ(semMarca.SQL().Lines(), (QStringList{"SELECT * FROM (SELECT CODIGO, NOME FROM korva_fin.demo_lista",
                                                  ") X", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(Coluna(&semMarca, "CODIGO"), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));   // another query: not the list's
    // The form owns this grid, which would otherwise outlive the local source and query it is
    // bound to.
    TComponent::Free(grade);
    driver.ExpectNoErrors();
}

TEST_F(EntryGrid2, RowRefreshShowsTheStoredValuesAndLeavesADeletedRowAlone)
{
    Mostra();
    ClicaTitulo(1);
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 3));
    // In ascending order by name code 3 is the third row, so a refresh that reopened the query and
    // went back to the first row would show up here.
    const int linha = query->RecNo();
    // Changes the row behind the list's back, so the new values can reach the query only through
    // the refresh.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.demo_lista SET nome = 'Bruna', valor = 31.10 WHERE codigo = 3"));
    StatementLog::Clear();
    form->AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(query->FieldByName("NOME")->AsString(), QStringLiteral("Bruna"));
    EXPECT_EQ(query->FieldByName("VALOR")->AsCurrency(), Currency::FromString(QStringLiteral("31,10")));
    EXPECT_EQ(query->RecNo(), linha);
    // The other rows, their order and the table stay as they were.
    EXPECT_EQ(Coluna(query.get(), "NOME"), (QStringList{"100% garantido", "Ana", "Bruna", "Carla_X", "O'Brien"}));
    // The log was cleared after the change made above, so this covers the refresh alone: it writes
    // nothing to the list's table.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("demo_lista SET")), 0);
    EXPECT_EQ(update.ModifySQL().Text(), ModifyLista);
    EXPECT_FALSE(query->UpdatesPending());

    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.demo_lista WHERE codigo = 3"));
    StatementLog::Clear();
    form->AtualizaValueFields(QStringLiteral("CODIGO"));
    // With no stored row to read, the list keeps the values it last had and still counts five
    // rows.
    EXPECT_EQ(query->FieldByName("NOME")->AsString(), QStringLiteral("Bruna"));
    EXPECT_EQ(query->RecordCount(), 5);
    EXPECT_EQ(update.ModifySQL().Text(), ModifyLista);
    // Not even the statement that changes nothing is run when the row is not found.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("UPDATE")), 0);

    // A refresh that fails gives the modify statement back and passes the
    // error on.
    ASSERT_TRUE(query->Locate(QStringLiteral("CODIGO"), 1));
    EXPECT_THROW(form->AtualizaValueFields(QStringLiteral("NAO_EXISTE")), Exception);
    EXPECT_EQ(update.ModifySQL().Text(), ModifyLista);
    // The failed refresh does not leave the row in edit state.
    EXPECT_EQ(query->State(), dsBrowse);
}

TEST_F(EntryGrid2, HiddenFilterAndExactComparisonAndAListShownAgainStartsOver)
{
    FormDriver driver;
    Mostra();
    // Sets a condition without the dialog. It is remembered apart from the user's own criterion,
    // and GetSQLPrincipal below still returns the statement without it.
    form->AplicaFiltro(QStringLiteral("NOME = 'Ana'"));
    EXPECT_EQ(form->ULTIMA_CONDICAO_EXTRA, QStringLiteral("NOME = 'Ana'"));
    EXPECT_EQ(Coluna(query.get(), "NOME"), QStringList{"Ana"});
    // A statement that differs only in letter case is a different filter.
    form->AplicaFiltro(QStringLiteral("NOME = 'ANA'"));
    EXPECT_EQ(form->ULTIMA_CONDICAO_EXTRA, QStringLiteral("NOME = 'ANA'"));
    // The comparison with the previous filter is exact, so 'ANA' is run as a new filter and finds
    // no row, since the stored name is Ana.
    EXPECT_TRUE(query->IsEmpty());
    // The same filter again runs nothing.
    StatementLog::Clear();
    form->AplicaFiltro(QStringLiteral("NOME = 'ANA'"));
    for (const TStatementLogEntry &e : StatementLog::Entries())
        EXPECT_NE(e.Database, QStringLiteral("Data_Base")) << e.Sql.toStdString();   // the trials only
    EXPECT_EQ(form->GetSQLPrincipal(), InstrucaoLista);

    // Shown again, the list starts from its first statement, which the next
    // filter wraps once.
    form->Hide();
    Mostra();
    // Showing the form again drops the filter from the statement, so all five rows are back, but
    // ULTIMA_CONDICAO_EXTRA is kept.
    EXPECT_EQ(query->SQL().Text(), InstrucaoLista);
    EXPECT_EQ(form->SQL_INICIAL_Filtro, InstrucaoLista);
    EXPECT_EQ(query->RecordCount(), 5);
    Filtra(driver, QStringLiteral("CODIGO < 3"));
    // The remembered condition joins the user's new criterion with AND, each in its own
    // parentheses.
    EXPECT_EQ(query->SQL().Text(), QStringLiteral("SELECT * FROM ( ") + InstrucaoLista +
                                        QStringLiteral(") X where (CODIGO < 3) AND (NOME = 'ANA')\n"));
    // Gives back the user's part alone, without the hidden condition.
    EXPECT_EQ(form->GetCriterioFiltro(), QStringLiteral("CODIGO < 3"));
    // Removes the hidden condition and keeps the user's criterion, so CODIGO < 3 leaves codes 1
    // and 2.
    form->AplicaFiltro(QString());
    EXPECT_EQ(Coluna(query.get(), "CODIGO"), (QStringList{"1", "2"}));
    // A hidden filter the server refuses is told and ends silently; the list
    // and what it remembers stay as they were.
    const QString antes = query->SQL().Text();
    driver.ExpectMessageContaining(QStringLiteral("Erro no filtro!"));
    // The message has already told the user, so EAbort only stops the caller without a second
    // report.
    EXPECT_THROW(form->AplicaFiltro(QStringLiteral("NAO_EXISTE = 1")), EAbort);
    EXPECT_EQ(query->SQL().Text(), antes);
    EXPECT_EQ(form->ULTIMA_CONDICAO_EXTRA, QString());
    EXPECT_TRUE(query->Active());

    // A descendant that sets a statement of its own before showing keeps it.
    form->Hide();
    // Set while the form is hidden. On showing, the form takes this text as its initial statement
    // instead of going back to the earlier one.
    query->SQL().SetText(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA FROM korva_fin.demo_lista WHERE CODIGO >= :MINIMO"));
    // Has to follow SetText, because the parameter comes from the new statement. With 4 as the
    // minimum, codes 4 and 5 remain.
    query->ParamByName("MINIMO").SetAsInteger(4);
    Mostra();
    EXPECT_EQ(form->SQL_INICIAL_Filtro,
              QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA FROM korva_fin.demo_lista WHERE CODIGO >= :MINIMO\n"));
    EXPECT_EQ(query->RecordCount(), 2);
    driver.ExpectNoErrors();
}

TEST_F(EntryGrid2, EnterInTheGridMovesOnAndPrintFollowsTheViewThatIsSet)
{
    FormDriver driver;
    Mostra();
    FormDriver::PressKey(form->DBGrid1, Qt::Key_Return);
    // E_Busca is the control created after the grid, so Enter has moved on to the next one.
    EXPECT_EQ(form->ActiveControl(), form->E_Busca);

    QStringList titulos;
    SetReportPreviewHandler([&](TCustomReport &relatorio) {
        // The cast to a reference throws if another kind of listing arrives. The page count is
        // added to the title, so one page gives "Listagem Motivos 1".
        titulos << dynamic_cast<TF_Relatorio_Default5 &>(relatorio).QRLabel1->Caption +
                       QStringLiteral(" %1").arg(relatorio.PageCount());
    });
    // Called directly, past the button's own handler, so Grid is not set and there is nothing to
    // print.
    form->B_PrintClick(form->B_Print);
    EXPECT_TRUE(titulos.isEmpty());

    // A DevExpress table view or banded view prints through the later
    // listing, titled the same way and freed after the preview.
    auto *cxGrid = new TcxGrid(form, form);
    auto *tabela = new TcxGridDBTableView(form, cxGrid);
    tabela->SetDataSource(&source);
    tabela->CreateColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    auto *bandas = new TcxGridDBBandedTableView(form, cxGrid);
    bandas->SetDataSource(&source);
    bandas->CreateColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
    form->cxGridTV = tabela;
    form->B_PrintClick(form->B_Print);
    // Cleared so that only the banded view is set for the second print.
    form->cxGridTV = nullptr;
    form->cxGridBandTV = bandas;
    form->B_PrintClick(form->B_Print);
    EXPECT_EQ(titulos, (QStringList{"Listagem Motivos 1", "Listagem Motivos 1"}));
    EXPECT_EQ(F_Listagem5, nullptr);
    driver.ExpectNoErrors();
}
