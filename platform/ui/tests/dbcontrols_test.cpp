// Data-aware controls and grids over real queries on the test database.

#include "platform/db/Db.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using korvatest::FormDriver;

namespace {

// Checks data-aware controls and grids against real queries: what they show, when a typed value
// reaches the field, and when it reaches the table. A Fixture refills the tables, opens an
// updatable query behind a TDataSource and creates a form; the controls are then linked to that
// source and to a field or columns. In the edits a value moves in stages: typed text stays in the
// control, leaving the control writes it to the field, and Post sends it to the table. Stored
// reads the table through a separate query, so a test can tell a pending value from a posted one.
void CreateTableOnce()
{
    // CREATE TABLE fails when the table already exists, so this flag limits it to one run per
    // process, however many fixtures ask for it.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The tables are created under the owning role, so they belong to it; RESET ROLE then gives
    // the session its own role back.
    korvatest::AdminExec(QStringLiteral(
        "SET ROLE korva_owner;"
        "CREATE TABLE korva_fin.teste_grade ("
        "  id        numeric(10) PRIMARY KEY,"
        "  nome      varchar(60),"
        "  valor     numeric(17,4),"
        "  seleciona varchar(1),"
        "  tipo      varchar(1),"
        "  data      timestamp(0),"
        "  grupo     numeric(5));"
        "CREATE TABLE korva_fin.teste_grade_grupo (grupo numeric(5) PRIMARY KEY, descricao varchar(40));"
        "RESET ROLE;"));
}

// Each test starts from the same rows.
void ResetRows()
{
    // The tables have to exist before the deletes below can run.
    CreateTableOnce();
    // Later expectations depend on these rows: the amounts add up to 6000.00, row 2 alone is above
    // 2000, row 2 alone is selected, and row 3 has no date. Changing a value here means changing
    // the tests that use it.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.teste_grade; DELETE FROM korva_fin.teste_grade_grupo;"
        "INSERT INTO korva_fin.teste_grade VALUES"
        " (1, 'Alfa Alimentos', 1500.25, '0', 'F', '2025-02-21', 10),"
        " (2, 'Beta Frigorífico', 2499.75, '1', 'J', '2025-02-22', 20),"
        " (3, 'Gama Carnes', 2000, '0', 'J', NULL, 10);"
        "INSERT INTO korva_fin.teste_grade_grupo VALUES (10, 'Varejo'), (20, 'Atacado');"));
}

// Members are destroyed in reverse order of declaration: source, update and query go before db,
// which the query uses. Keep db first.
struct Fixture {
    Fixture()
    {
        ResetRows();
        db = std::make_unique<TDatabase>(QStringLiteral("Data_Base_UI"));
        db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        query.SetDatabase(db.get());
        query.SQL().SetText(QStringLiteral("SELECT ID, NOME, VALOR, SELECIONA, TIPO, DATA, GRUPO "
                                           "FROM korva_fin.teste_grade ORDER BY ID"));
        // The plain parameters carry the edited values, while OLD_ID carries the key as it was
        // before the edit, so the row is still found if ID itself was changed.
        update.ModifySQL().SetText(QStringLiteral(
            "UPDATE korva_fin.teste_grade SET nome = :NOME, valor = :VALOR, seleciona = :SELECIONA, "
            "tipo = :TIPO, data = :DATA, grupo = :GRUPO WHERE id = :OLD_ID"));
        // This is what makes the query editable; the read-only test takes it away again to get a
        // dataset that refuses typing.
        query.SetUpdateObject(&update);
        source.SetDataSet(&query);
        // Comes after the database, the SQL and the update object are in place, and before any
        // control is linked, so the controls find an open dataset on row 1.
        query.Open();
        form = CreateForm<TForm>(Application);
        form->SetCaption(QStringLiteral("Títulos"));
        form->SetBounds(0, 0, 640, 360);
    }
    ~Fixture()
    {
        // The form goes first because its controls still refer to source, a member that is
        // destroyed only after this body has run.
        TComponent::Free(form);
        source.SetDataSet(nullptr);
    }
    QString Stored(int id, const QString &column)
    {
        TQuery q;
        q.SetDatabase(db.get());
        // The column text becomes part of the statement, so callers can pass an expression such as
        // to_char(...) as well as a name; the id is bound as a parameter.
        q.SQL().SetText(QStringLiteral("SELECT %1 AS V FROM korva_fin.teste_grade WHERE id = :ID").arg(column));
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        return q.FieldByName("V")->AsString();
    }
    std::unique_ptr<TDatabase> db;
    TQuery query;
    TUpdateSQL update;
    TDataSource source;
    TForm *form = nullptr;
};

} // namespace

TEST(DataAware, EditWritesItsFieldOnlyOnExitAndTypingStartsTheEdit)
{
    Fixture f;
    FormDriver driver;
    auto *nome = new TDBEdit(f.form, f.form);
    nome->SetDataSource(&f.source);
    nome->SetDataField(QStringLiteral("NOME"));
    auto *other = new TEdit(f.form, f.form);
    other->SetTop(40);
    f.form->Show();
    EXPECT_EQ(nome->Text(), QStringLiteral("Alfa Alimentos"));

    FormDriver::Type(nome, QStringLiteral("Delta"));
    // Typing has put the dataset into edit state by itself, without a call to Edit, but the field
    // keeps its old value until the focus leaves.
    EXPECT_EQ(f.query.State(), dsEdit);
    EXPECT_EQ(f.query.FieldByName("NOME")->AsString(), QStringLiteral("Alfa Alimentos"));
    FormDriver::Focus(other);   // leaving the edit writes it
    EXPECT_EQ(f.query.FieldByName("NOME")->AsString(), QStringLiteral("Delta"));

    FormDriver::Type(nome, QStringLiteral("Epsilon"));
    EXPECT_EQ(f.query.FieldByName("NOME")->AsString(), QStringLiteral("Delta"));
    // Clearing the active control counts as leaving it, so the pending text is written even though
    // no other control takes the focus.
    f.form->SetActiveControl(nullptr);   // what ExecutaOnExit relies on
    EXPECT_EQ(f.query.FieldByName("NOME")->AsString(), QStringLiteral("Epsilon"));
    // Up to here the changes were in the dataset only; Post runs the update statement, and Stored
    // then finds the new name in the table.
    f.query.Post();
    EXPECT_EQ(f.Stored(1, QStringLiteral("nome")), QStringLiteral("Epsilon"));

    // Typed and cancelled: the field never saw it and the edit shows it again.
    FormDriver::Type(nome, QStringLiteral("Zeta"));
    f.query.Cancel();
    // Cancel goes back to the last posted value, Epsilon, not to the name the row started with.
    EXPECT_EQ(nome->Text(), QStringLiteral("Epsilon"));
    // Moving to another record shows that record.
    f.query.Next();
    EXPECT_EQ(nome->Text(), QStringLiteral("Beta Frigorífico"));
    driver.ExpectNoErrors();
}

TEST(DataAware, AReadOnlyDatasetRefusesTyping)
{
    Fixture f;
    FormDriver driver;
    f.query.Close();
    // The query is closed, loses its update object and is opened again. With no statement to write
    // changes, typing is refused outright: the text does not change and the dataset stays in
    // browse state.
    f.query.SetUpdateObject(nullptr);
    f.query.Open();
    auto *nome = new TDBEdit(f.form, f.form);
    nome->SetDataSource(&f.source);
    nome->SetDataField(QStringLiteral("NOME"));
    f.form->Show();
    FormDriver::Type(nome, QStringLiteral("X"));
    EXPECT_EQ(nome->Text(), QStringLiteral("Alfa Alimentos"));
    EXPECT_EQ(f.query.State(), dsBrowse);
}

TEST(DataAware, ChecksRadiosDatesAmountsAndLookupsWriteTheirFields)
{
    Fixture f;
    FormDriver driver;
    auto *check = new TDBCheckBox(f.form, f.form);
    // These two strings translate between the field's text and the box: '0' in row 1 shows as
    // unchecked, and a click writes '1'.
    check->ValueChecked = QStringLiteral("1");
    check->ValueUnchecked = QStringLiteral("0");
    check->SetDataSource(&f.source);
    check->SetDataField(QStringLiteral("SELECIONA"));
    auto *tipo = new TcxDBRadioGroup(f.form, f.form);
    tipo->SetBounds(10, 30, 200, 70);
    tipo->SetItems({QStringLiteral("Física "), QStringLiteral("Jurídica")});
    // Runs parallel to the items: the button at index 1 shows "Jurídica" and stores "J". Both
    // lists must keep the same order.
    tipo->Values = {QStringLiteral("F"), QStringLiteral("J")};
    tipo->SetDataSource(&f.source);
    tipo->SetDataField(QStringLiteral("TIPO"));
    auto *data = new TcxDBDateEdit(f.form, f.form);
    data->SetTop(110);
    data->SetDataSource(&f.source);
    data->SetDataField(QStringLiteral("DATA"));
    auto *valor = new TcxDBCalcEdit(f.form, f.form);
    valor->SetTop(140);
    valor->SetDataSource(&f.source);
    valor->SetDataField(QStringLiteral("VALOR"));
    TQuery grupos;
    grupos.SetDatabase(f.db.get());
    grupos.SQL().SetText(QStringLiteral("SELECT GRUPO, DESCRICAO FROM korva_fin.teste_grade_grupo ORDER BY DESCRICAO"));
    grupos.Open();
    TDataSource gruposSource;
    gruposSource.SetDataSet(&grupos);
    auto *grupo = new TDBLookupComboBox(f.form, f.form);
    grupo->SetTop(170);
    // The lookup has two links. The list source supplies pairs of key and description to choose
    // from; the data source holds the key of the current row. Key 10 in row 1 is therefore shown
    // as "Varejo".
    grupo->SetListSource(&gruposSource);
    grupo->SetKeyField(QStringLiteral("GRUPO"));
    grupo->SetListField(QStringLiteral("DESCRICAO"));
    grupo->SetDataSource(&f.source);
    grupo->SetDataField(QStringLiteral("GRUPO"));
    int closeUps = 0;
    grupo->OnCloseUp = [&](TObject *) { ++closeUps; };
    auto *other = new TEdit(f.form, f.form);
    other->SetTop(200);
    f.form->Show();

    // All five controls must show row 1 before anything is changed, each in its own form: the
    // amount with separators, the date with slashes, the group by its description.
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(tipo->ItemIndex(), 0);
    EXPECT_EQ(data->Text(), QStringLiteral("21/02/2025"));
    EXPECT_EQ(valor->text(), QStringLiteral("1.500,25"));
    EXPECT_EQ(grupo->Text(), QStringLiteral("Varejo"));

    FormDriver::Click(check);
    EXPECT_EQ(f.query.State(), dsEdit);
    tipo->Buttons(1)->click();
    FormDriver::Type(data, QStringLiteral("05032025"));
    FormDriver::Type(valor, QStringLiteral("10,5"));
    // The amount is written when the focus leaves it, just as the date was when typing moved on to
    // the amount.
    FormDriver::Focus(other);
    // The list is ordered by description, so index 0 is "Atacado" with key 20, although it was
    // inserted second. The key is what ends up in the row.
    grupo->SelectByUser(0);   // "Atacado"
    EXPECT_EQ(closeUps, 1);
    f.query.Post();
    EXPECT_EQ(f.Stored(1, QStringLiteral("seleciona")), QStringLiteral("1"));
    EXPECT_EQ(f.Stored(1, QStringLiteral("tipo")), QStringLiteral("J"));
    // The database does the formatting, so the comparison does not depend on how the client turns
    // dates or decimals into text.
    EXPECT_EQ(f.Stored(1, QStringLiteral("to_char(data, 'DD/MM/YYYY')")), QStringLiteral("05/03/2025"));
    EXPECT_EQ(f.Stored(1, QStringLiteral("to_char(valor, 'FM9990.0000')")), QStringLiteral("10.5000"));
    EXPECT_EQ(f.Stored(1, QStringLiteral("grupo")), QStringLiteral("20"));
    driver.ExpectNoErrors();
    // The list query and its source are locals declared after the fixture, so they are destroyed
    // before the form is. The lookup has to let go of them first.
    grupo->SetListSource(nullptr);
}

TEST(DataAware, DataLabelShowsTheDisplayText)
{
    Fixture f;
    auto *label = new TDBText(f.form, f.form);
    // Set before the label is linked, so its first caption already uses the format: 1500.25
    // becomes "1.500,25".
    f.query.FieldByName("VALOR")->DisplayFormat = QStringLiteral("##,###,##0.00");
    label->SetDataSource(&f.source);
    label->SetDataField(QStringLiteral("VALOR"));
    EXPECT_EQ(label->Caption(), QStringLiteral("1.500,25"));
    // Moving the dataset is enough to refresh the caption; the form is never shown in this test.
    f.query.Last();
    EXPECT_EQ(label->Caption(), QStringLiteral("2.000,00"));
}

TEST(Grid, DBGridFollowsTheQueryTitleClickMultiSelectAndColours)
{
    Fixture f;
    FormDriver driver;
    auto *grid = new TDBGrid(f.form, f.form);
    grid->SetBounds(0, 0, 600, 300);
    grid->SetDataSource(&f.source);
    grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 60);
    grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    TColumn *valor = grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    TColumn *hidden = grid->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40);
    hidden->Visible = false;
    // Comes after the change to the column's Visible member, so that the grid takes it into
    // account.
    grid->ColumnsChanged();
    // Adds the flag to the options already set; assigning dgMultiSelect alone would switch the
    // others off.
    grid->SetOptions(grid->Options() | dgMultiSelect);
    QStringList titles;
    grid->OnTitleClick = [&](TObject *, TColumn *c) { titles << c->Caption; };
    QPixmap marca(8, 8);
    marca.fill(Qt::red);
    // The handler paints nothing; it changes the cell description it is given, and the grid uses
    // the result.
    grid->OnDrawColumnCell = [&marca](TObject *, TCellDrawInfo &cell) {
        if (cell.Column->FieldName == QLatin1String("VALOR") && cell.Field->AsCurrency() > Currency::FromInt(2000))
            cell.FontColor = clBlue;
        if (cell.Column->FieldName == QLatin1String("NOME") && cell.Row == 0)
            cell.Picture = marca;
    };
    f.form->Show();

    QTableView *table = grid->Engine().Table();
    EXPECT_EQ(table->model()->rowCount(), 3);
    // The hidden column is left out of FieldCount but keeps its place in the table, where it can
    // still be asked for as column 3.
    EXPECT_EQ(grid->FieldCount(), 3);
    EXPECT_TRUE(table->isColumnHidden(3));
    // This field has no display format, so the amount has a decimal comma but no thousands
    // separator.
    EXPECT_EQ(table->model()->index(1, 2).data().toString(), QStringLiteral("2499,75"));
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Alfa Alimentos"));
    EXPECT_EQ(grid->Engine().CellInfo(1, 2).FontColor, clBlue);
    // Row 2 holds exactly 2000, and the handler asks for more than 2000, so the default colour
    // stays.
    EXPECT_EQ(grid->Engine().CellInfo(2, 2).FontColor, clWindowText);
    // A picture the handler gives is the cell's decoration; other cells have none.
    const QVariant figura = table->model()->index(0, 1).data(Qt::DecorationRole);
    ASSERT_TRUE(figura.canConvert<QPixmap>());
    EXPECT_EQ(figura.value<QPixmap>().toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_FALSE(table->model()->index(1, 1).data(Qt::DecorationRole).isValid());

    // The grid follows the dataset and the dataset follows the grid.
    f.query.Last();
    EXPECT_EQ(table->currentIndex().row(), 2);
    // Table rows count from 0 and RecNo from 1, so moving to row 1 puts the dataset on record 2.
    // The column moves too, which makes NOME the selected field.
    table->setCurrentIndex(table->model()->index(1, 1));
    EXPECT_EQ(f.query.RecNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(grid->SelectedField()->FieldName(), QStringLiteral("NOME"));
    // Selecting by index changes the column alone; NOME gives way to VALOR.
    grid->SetSelectedIndex(2);
    EXPECT_EQ(grid->SelectedField()->FieldName(), QStringLiteral("VALOR"));

    QHeaderView *header = table->horizontalHeader();
    // Gives the middle of a column title in viewport coordinates. The middle keeps clear of the
    // section edges, where a press would start a resize instead of a title click.
    auto titleCenter = [&](int column) {
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    };
    FormDriver::ClickAt(header->viewport(), titleCenter(2));
    FormDriver::ClickAt(header->viewport(), titleCenter(1));
    EXPECT_EQ(titles, (QStringList{"Valor", "Nome"}));

    // The user clicks the first row, then Ctrl+clicks the third.
    int doubleClicks = 0;
    grid->OnDblClick = [&](TObject *) { ++doubleClicks; };
    FormDriver::ClickAt(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
    // Ctrl adds the third row to the first and leaves the one between unselected. The row clicked
    // last also becomes the current record, hence RecNo 3.
    FormDriver::ClickAt(table->viewport(), table->visualRect(table->model()->index(2, 1)).center(), Qt::ControlModifier);
    EXPECT_EQ(grid->SelectedRows().Count(), 2);
    EXPECT_TRUE(grid->SelectedRows().IsRowSelected(0));
    EXPECT_FALSE(grid->SelectedRows().IsRowSelected(1));
    EXPECT_TRUE(grid->Engine().CellInfo(2, 0).Selected);
    EXPECT_EQ(f.query.RecNo(), 3);
    // The last argument makes this a double click. It moves the dataset to the clicked row as well
    // as firing OnDblClick.
    FormDriver::ClickAt(table->viewport(), table->visualRect(table->model()->index(1, 1)).center(), Qt::NoModifier, true);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(f.query.RecNo(), 2);
    grid->Engine().SetRowSelected(2, true);
    EXPECT_EQ(grid->SelectedRows().Count(), 2);
    (void)valor;
    driver.ExpectNoErrors();
}

TEST(Grid, CheckBoxColumnPostsAtOnceAndFooterSums)
{
    Fixture f;
    FormDriver driver;
    auto *grid = new TcxGrid(f.form, f.form);
    grid->SetBounds(0, 0, 600, 300);
    auto *view = new TcxGridDBTableView(f.form, grid);
    view->SetDataSource(&f.source);
    TColumn *sel = view->CreateColumn(QStringLiteral("SELECIONA"), QString(), 30);
    // Shows the '0' or '1' of the field as a check box, which the model then reports through Qt's
    // CheckStateRole.
    sel->CheckBox = true;
    view->CreateColumn(QStringLiteral("NOME"), QStringLiteral("Favorecido"), 200);
    TColumn *valor = view->CreateColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Aberto"), 120);
    valor->Summary = skSum;
    // The part after the semicolon formats negative sums; the last check in this test needs it.
    valor->SummaryFormat = QStringLiteral("#,0.00;-#,0.00");
    TColumn *id = view->CreateColumn(QStringLiteral("ID"), QStringLiteral("Chave"), 60);
    id->Summary = skCount;
    view->ColumnsChanged();
    view->SetFooter(true);
    f.form->Show();

    // 1500.25 + 2499.75 + 2000 = 6000.00. The ID column counts rows instead, so its footer is 3.
    EXPECT_EQ(view->FooterText(valor), QStringLiteral("6.000,00"));
    EXPECT_EQ(view->FooterText(id), QStringLiteral("3"));
    QTableView *table = grid->Engine().Table();
    EXPECT_EQ(table->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The user clicks the check box of the first row.
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    // Aims 10 pixels in from the left edge and at half height, to hit the box itself.
    FormDriver::ClickAt(table->viewport(), QPoint(cell.left() + 10, cell.center().y()));
    // The click edits and posts in one go: the dataset is back in browse state and the table
    // already holds the new value, with no Post in the test.
    EXPECT_EQ(f.query.State(), dsBrowse);
    EXPECT_EQ(f.Stored(1, QStringLiteral("seleciona")), QStringLiteral("1"));
    EXPECT_EQ(table->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Setting the check state through the model goes the same way as a click, here for row 2,
    // which started out checked.
    table->model()->setData(table->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(f.Stored(2, QStringLiteral("seleciona")), QStringLiteral("0"));

    // A changed amount changes the footer.
    f.query.First();
    f.query.Edit();
    f.query.FieldByName("VALOR")->SetAsCurrency(Currency::FromInt(-10000));
    f.query.Post();
    // -10000 + 2499.75 + 2000 = -5500.25: the footer is computed again after the post and uses the
    // negative format.
    EXPECT_EQ(view->FooterText(valor), QStringLiteral("-5.500,25"));
    driver.ExpectNoErrors();
}

TEST(Grid, TypedCellIsWrittenOnCloseAndPostedWhenTheRowChanges)
{
    Fixture f;
    FormDriver driver;
    auto *grid = new TDBGrid(f.form, f.form);
    grid->SetBounds(0, 0, 600, 300);
    grid->SetDataSource(&f.source);
    // A read-only column takes away the editable flag of its cells, so no editor can be opened
    // there.
    grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 60)->ReadOnly = true;
    grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    grid->ColumnsChanged();
    f.form->Show();
    QTableView *table = grid->Engine().Table();
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable);
    FormDriver::Focus(grid);
    table->setCurrentIndex(table->model()->index(1, 1));
    FormDriver::PressKey(grid, Qt::Key_F2);
    // F2 opens the cell's editor and gives it the focus, which is how the test gets hold of it.
    // The ASSERT stops the test before a null editor is used.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Beta Frigorífico"));
    editor->setText(QStringLiteral("Beta Carnes"));
    FormDriver::PressKey(grid, Qt::Key_Return);
    // Return closes the editor and writes the field, but the row is still being edited: the table
    // keeps the old name until another row is chosen.
    EXPECT_EQ(f.query.State(), dsEdit);
    EXPECT_EQ(f.query.FieldByName("NOME")->AsString(), QStringLiteral("Beta Carnes"));
    EXPECT_EQ(f.Stored(2, QStringLiteral("nome")), QStringLiteral("Beta Frigorífico"));
    table->setCurrentIndex(table->model()->index(2, 1));   // another row: posted
    EXPECT_EQ(f.query.State(), dsBrowse);
    EXPECT_EQ(f.Stored(2, QStringLiteral("nome")), QStringLiteral("Beta Carnes"));
    // Without dgEditing the cells stay read-only.
    grid->SetOptions(grid->Options() & ~dgEditing);
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsEditable);
    driver.ExpectNoErrors();
}

TEST(Grid, EmptyGridShowsItsTextAndDrawingErrorsAreQueued)
{
    Fixture f;
    FormDriver driver;
    f.query.Close();
    // No id is below zero, so the query opens properly but without rows.
    f.query.SQL().SetText(QStringLiteral("SELECT ID, NOME FROM korva_fin.teste_grade WHERE id < 0"));
    f.query.Open();
    auto *grid = new TcxGrid(f.form, f.form);
    grid->SetBounds(0, 0, 400, 200);
    auto *view = new TcxGridDBBandedTableView(f.form, grid);
    view->AddBand(QStringLiteral("Título"));
    view->SetDataSource(&f.source);
    EXPECT_EQ(grid->Engine().EmptyText, QStringLiteral("<Sem dados para Exibição>"));
    EXPECT_EQ(grid->Engine().Table()->model()->rowCount(), 0);
    f.form->Show();

    // The view stays linked while the query is closed and given another statement, and has rows to
    // draw once it is open again.
    f.query.Close();
    f.query.SQL().SetText(QStringLiteral("SELECT ID, NOME FROM korva_fin.teste_grade ORDER BY ID"));
    f.query.Open();
    view->OnCustomDrawCell = [](TObject *, TCellDrawInfo &) { throw Exception(QStringLiteral("erro ao pintar")); };
    // The handler throws, yet nothing escapes from CellInfo and nothing is reported at once. The
    // error waits in the queue until events are processed, so it is not reported in the middle of
    // drawing.
    grid->Engine().CellInfo(0, 0);
    EXPECT_TRUE(driver.Errors().isEmpty());
    FormDriver::FlushEvents();
    EXPECT_FALSE(driver.Errors().isEmpty());
    // Only the first message is compared, as drawing further cells can add the same error again.
    EXPECT_EQ(driver.Errors().first(), QStringLiteral("erro ao pintar"));
    // Takes the throwing handler away so that later painting of the grid raises no more errors.
    view->OnCustomDrawCell = nullptr;
}

TEST(Grid, ScreenshotOfASampleFormShowsTheRows)
{
    Fixture f;
    FormDriver driver;
    auto *top = new TPanel(f.form, f.form);
    top->SetHeight(37);
    top->SetAlign(alTop);
    top->SetColor(clWhite);
    top->SetBevelOuter(bvNone);
    auto *sair = new TSpeedButton(f.form, top);
    sair->SetCaption(QStringLiteral("&Sair"));
    sair->SetBounds(4, 5, 80, 26);
    auto *grid = new TDBGrid(f.form, f.form);
    grid->SetAlign(alClient);
    grid->SetDataSource(&f.source);
    grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 60);
    grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 220);
    f.query.FieldByName("VALOR")->DisplayFormat = QStringLiteral("##,###,##0.00");
    grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 120);
    grid->OnDrawColumnCell = [](TObject *, TCellDrawInfo &cell) {
        // The dataset stands on the first row, so row 1 is not selected and gets the blue font
        // that the picture is searched for.
        if (cell.Row == 1 && !cell.Selected)
            cell.FontColor = clBlue;
    };
    f.form->Show();
    // KORVA_UI_SHOTS keeps the picture to be looked at; else a folder of the test's own.
    QTemporaryDir own;
    const QString dir = qEnvironmentVariableIsSet("KORVA_UI_SHOTS") ? qEnvironmentVariable("KORVA_UI_SHOTS") : own.path();
    QDir().mkpath(dir);
    const QString png = dir + QStringLiteral("/grid_form.png");
    ASSERT_TRUE(FormDriver::Grab(f.form, png));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), f.form->size());
    // The white tool-bar strip and some blue text of the second row.
    EXPECT_EQ(image.pixelColor(200, 10), QColor(Qt::white));
    bool blue = false;
    // Starts below the strip and stops at the first match.
    for (int y = 37; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed text blends blue with the background, so a range is accepted instead of
            // pure blue.
            blue = c.blue() > 150 && c.red() < 80 && c.green() < 80;
        }
    EXPECT_TRUE(blue);
}

// One physical key press is one delivery: the form's preview handler first,
// then the focused control's, once each, even when the focused widget ignores
// the key (Enter in an edit or a grid) and Qt passes it on to the containers.
TEST(Keys, EachPressReachesTheHandlersOnceInPreviewOrder)
{
    Fixture f;
    FormDriver driver;
    // The panel sits between the controls and the form, so a key that a control ignores has
    // containers to pass through, where a second delivery would show.
    auto *panel = new TPanel(f.form, f.form);
    panel->SetBounds(0, 0, 640, 360);
    auto *edit = new TEdit(f.form, panel);
    edit->SetBounds(10, 10, 120, 22);
    auto *memo = new TMemo(f.form, panel);
    memo->SetBounds(10, 40, 200, 60);
    auto *grid = new TDBGrid(f.form, panel);
    grid->SetBounds(10, 110, 600, 200);
    grid->SetDataSource(&f.source);
    grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 60);
    grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    grid->ColumnsChanged();
    auto *menu = new TPopupMenu(f.form);
    int shortCuts = 0;
    menu->Add(QStringLiteral("Pesquisa1"), QStringLiteral("&Pesquisa"), QStringLiteral("F3"),
              [&](TObject *) { ++shortCuts; });
    f.form->SetPopupMenu(menu);

    QStringList calls;
    // The name is copied into each handler because the parameter is gone when the handler runs;
    // calls is captured by reference, so all handlers fill one list in order.
    auto record = [&](TWinControl *c, const QString &who) {
        c->OnKeyDown = [&calls, who](TObject *, TKey &key, TShiftState) {
            calls << who + QStringLiteral(" down %1").arg(key);
        };
        c->OnKeyPress = [&calls, who](TObject *, QChar &key) {
            calls << who + QStringLiteral(" press %1").arg(key.unicode());
        };
        c->OnKeyUp = [&calls, who](TObject *, TKey &key, TShiftState) {
            calls << who + QStringLiteral(" up %1").arg(key);
        };
    };
    record(f.form, QStringLiteral("form"));
    // The three controls share one label, so the same expected lists serve for each of them.
    record(edit, QStringLiteral("control"));
    record(memo, QStringLiteral("control"));
    record(grid, QStringLiteral("control"));
    f.form->Show();

    // 13 is both the key code of Enter and the carriage return character, so it appears for down,
    // press and up alike. Within each stage the form comes before the control.
    const QStringList withPreview{"form down 13", "control down 13", "form press 13", "control press 13",
                                  "form up 13", "control up 13"};
    const QStringList withoutPreview{"control down 13", "control press 13", "control up 13"};
    struct Case {
        const char *name;
        TWinControl *control;
    };
    for (const Case &c : {Case{"edit", edit}, Case{"grid", grid}, Case{"memo", memo}}) {
        for (const bool preview : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (preview ? " with preview" : " without preview"));
            // With preview off the form's handlers stay attached but must not be called, which
            // leaves the control's three entries.
            f.form->SetKeyPreview(preview);
            calls.clear();
            FormDriver::PressKey(c.control, Qt::Key_Return);
            EXPECT_EQ(calls, preview ? withPreview : withoutPreview);
            // A short cut runs its menu item once.
            shortCuts = 0;
            // F3 adds entries to calls as well; they are not compared, and the list is cleared
            // before the next Return.
            FormDriver::PressKey(c.control, Qt::Key_F3);
            EXPECT_EQ(shortCuts, 1);
        }
    }
    driver.ExpectNoErrors();
}
