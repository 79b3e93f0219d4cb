// The lookup dialogs driven as a user would, over a table of the test
// database: searches, sorts, confirmation, multi-selection and errors.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/C_PesquisaGlobal5Report.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/ui/TestDriver.h"

using korvatest::FormDriver;

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Creates the table on the first call in the process and returns at once on later ones. The table
// holds no rows yet; the fixture fills it before each test.
void CriaTabelaUmaVez()
{
    static bool feito = false;
    if (feito)
        return;
    // Set before the statement runs, so the creation is attempted a single time even if it fails.
    feito = true;
    // PostgreSQL makes the current role the owner of a new table, hence the switch to korva_owner
    // around the CREATE. RESET ROLE gives the session its own role back afterwards.
    korvatest::AdminExec(QStringLiteral(
        "SET ROLE korva_owner;"
        "CREATE TABLE korva_fin.teste_pesquisa ("
        "  codigo numeric(10) PRIMARY KEY, nome varchar(60), cidade varchar(30), ativo numeric(1));"
        "RESET ROLE;"));
}

// Puts the same five rows in place before each test, so the tests can name rows by their codes, 1
// to 5, whatever ran before them.
class Pesquisa : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        CriaTabelaUmaVez();
        // The rows are picked for the searches: 1 and 5 differ in the case of "alfa", 2 and 4
        // carry accents, 4 also has an apostrophe (doubled here as SQL requires), 3 has no city,
        // and 3 and 5 are inactive. Changing a row shifts expected results in several tests.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.teste_pesquisa;"
            "INSERT INTO korva_fin.teste_pesquisa VALUES"
            " (1, 'Alfa Alimentos', 'Recife', 1),"
            " (2, 'Beta Frigorífico', 'Olinda', 1),"
            " (3, 'Gama Carnes', NULL, 0),"
            " (4, 'D''Ávila Laticínios', 'Recife', 1),"
            " (5, 'alfa minúsculo', 'Natal', 0);"));
        ModuleTest::SetUp();
    }
};

// The codes of the rows the query holds, in its order.
QList<int> Codigos(TDataSet &ds, const char *campo = "CODIGO")
{
    QList<int> codigos;
    // Moves the query's own cursor, so whatever row the caller was on is lost.
    for (ds.First(); !ds.Eof(); ds.Next())
        codigos << ds.FieldByName(campo)->AsInteger();
    // Ends on the first row. A test that presses B_OK after this call therefore confirms the first
    // row of the list.
    ds.First();
    return codigos;
}

const QString kTabela = QStringLiteral("korva_fin.teste_pesquisa");

// ------------------------------------------------------------ TF_PesquisaGlobal

TEST_F(Pesquisa, GlobalReturnsTheChosenColumnAndCancelKeepsTheLastResults)
{
    FormDriver driver;
    TF_PesquisaGlobal *f = F_PesquisaGlobal;
    // Sets the statement and both options afresh before each Open, as the dialog is one shared
    // instance that other tests also change. ResultField counts from 1, so 2 stands for NOME.
    auto prepara = [&] {
        f->Query->SQL().Clear();
        f->Query->SQL().Add(QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela);
        f->Query->SQL().Add(QStringLiteral("ORDER BY CODIGO"));
        f->ResultField = 2;
        f->WordSearch = false;
    };
    prepara();
    // The callback is registered before Open is called, because Open returns only when the dialog
    // has closed; the clicks have to happen inside it.
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) {
        EXPECT_FALSE(f->Panel1->Visible());
        // The dialog opens on row 1; one step leads to row 2, Beta Frigorífico.
        f->Query->Next();
        FormDriver::Click(f->B_OK);
    });
    EXPECT_EQ(f->Open().toString(), QStringLiteral("Beta Frigorífico"));
    EXPECT_FALSE(f->Query->Active());
    // The query is closed by now, so the values come from a copy of the confirmed row. Both
    // columns can be read, not just the one chosen by ResultField.
    EXPECT_EQ(f->GetResults(1).toInt(), 2);
    EXPECT_EQ(f->GetResults(2).toString(), QStringLiteral("Beta Frigorífico"));

    // Cancel, Esc in the grid, closing the window: Null, the last row kept.
    const std::vector<std::function<void()>> cancelamentos = {
        [&] { FormDriver::Click(f->B_Cancela); },
        [&] { FormDriver::PressKey(f->DBGrid1, Qt::Key_Escape); },
        [&] { f->Close(); },
    };
    for (const auto &cancela : cancelamentos) {
        prepara();
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) { cancela(); });
        const QVariant v = f->Open();
        EXPECT_TRUE(v.isNull());
        // The cancelled dialog stood on row 1, so a 1 here would mean that cancelling had
        // overwritten the results. The 2 comes from the confirmed run above.
        EXPECT_EQ(f->GetResults(1).toInt(), 2);
        EXPECT_FALSE(f->Query->Active());
    }
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// Checks both the bound parameter and the rows found. The three buttons place the percent signs:
// RadioButton1 on both sides, RadioButton2 after the text, RadioButton3 before it.
TEST_F(Pesquisa, GlobalWordSearchBindsTheModeAndTheTrimmedUpperCaseText)
{
    FormDriver driver;
    TF_PesquisaGlobal *f = F_PesquisaGlobal;
    struct Caso {
        TRadioButton *modo;
        QString digitado;
        QString parametro;
        QList<int> codigos;
    };
    // Rows 1 and 4 are in Recife, 2 in Olinda and 5 in Natal. So "  rec " becomes %REC% and finds
    // 1 and 4, "ol" becomes OL% and finds 2, and "al" becomes %AL and finds 5.
    const std::vector<Caso> casos = {
        {f->RadioButton1, QString(), QStringLiteral("%%"), {1, 2, 4, 5}},   // null city left out
        {f->RadioButton1, QStringLiteral("  rec "), QStringLiteral("%REC%"), {1, 4}},
        {f->RadioButton2, QStringLiteral("ol"), QStringLiteral("OL%"), {2}},
        {f->RadioButton2, QString(), QStringLiteral("%"), {1, 2, 4, 5}},
        {f->RadioButton3, QStringLiteral("al"), QStringLiteral("%AL"), {5}},
        {f->RadioButton1, QStringLiteral("r_c"), QStringLiteral("%R_C%"), {1, 4}},   // "_" is a wildcard
    };
    f->Query->SQL().Clear();
    f->Query->SQL().Add(QStringLiteral("SELECT CODIGO, CIDADE FROM ") + kTabela);
    // The dialog upper-cases the typed text, so the statement has to upper-case the column as
    // well. The parameter must be called WordSearch, as that is the name the dialog binds.
    f->Query->SQL().Add(QStringLiteral("WHERE UPPER(CIDADE) LIKE :WordSearch ORDER BY CODIGO"));
    f->ResultField = 1;
    f->WordSearch = true;
    // The instance remembers the last mode, so the first check would otherwise depend on the tests
    // that ran earlier.
    f->RadioButton1->SetChecked(true);
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) {
        EXPECT_TRUE(f->Panel1->Visible());
        EXPECT_TRUE(f->Pesquisar1->Enabled());
        EXPECT_TRUE(f->Word_Search->Text().isEmpty());
        // The query has already run once when the dialog appears, with a pattern that lets through
        // each row that has a city.
        EXPECT_EQ(f->Query->ParamByName(u"WordSearch").AsString(), QStringLiteral("%%"));
        EXPECT_EQ(Codigos(*f->Query), QList<int>({1, 2, 4, 5}));
        for (const Caso &c : casos) {
            FormDriver::Click(c.modo);
            if (c.digitado.isEmpty())
                f->Word_Search->Clear();
            else
                FormDriver::Type(f->Word_Search, c.digitado);
            FormDriver::Click(f->B_Pesquisa);
            EXPECT_EQ(f->Query->ParamByName(u"WordSearch").AsString(), c.parametro) << c.digitado.toStdString();
            EXPECT_EQ(Codigos(*f->Query), c.codigos) << c.parametro.toStdString();
        }
        // Codigos left the cursor on the first row of the last case, {1, 4}, which is why Open
        // returns 1.
        FormDriver::Click(f->B_OK);
    });
    EXPECT_EQ(f->Open().toInt(), 1);
    // The instance keeps the last mode the user picked.
    EXPECT_TRUE(f->RadioButton1->Checked());
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, GlobalTitleClickAlternatesTheOrderAndKeepsTheParameters)
{
    FormDriver driver;
    TF_PesquisaGlobal *f = F_PesquisaGlobal;
    // A single line with a parameter and no ordering: the title click has to add the ordering and
    // carry the value 2 over to the new text.
    const QString base = QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela + QStringLiteral(" WHERE CODIGO >= :MINIMO");
    f->Query->SQL().Clear();
    f->Query->SQL().Add(base);
    f->Query->ParamByName(u"MINIMO").SetAsInteger(2);
    f->ResultField = 1;
    f->WordSearch = false;
    // The common start of the expected statements. The click rewrites "WHERE" in lower case with
    // an extra blank before it, and the trailing comment in the statement records the direction.
    const QString cabeca = QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela +
                           QStringLiteral("  where CODIGO >= :MINIMO order by \"CODIGO\"");
    struct Clique {
        QString campo;
        QString sql;
        QList<int> codigos;
    };
    // Clicks on one title go ascending, descending, ascending. A click on another title starts
    // again with ascending. The NOME case lists no codes because the order of mixed-case and
    // accented names depends on the database's collation.
    const std::vector<Clique> cliques = {
        {QStringLiteral("CODIGO"), cabeca + QStringLiteral(" ASC /* ORDER ASC */"), {2, 3, 4, 5}},
        {QStringLiteral("CODIGO"), cabeca + QStringLiteral(" DESC /* ORDER DESC */"), {5, 4, 3, 2}},
        {QStringLiteral("CODIGO"), cabeca + QStringLiteral(" ASC /* ORDER ASC */"), {2, 3, 4, 5}},
        {QStringLiteral("NOME"),
         QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela +
             QStringLiteral("  where CODIGO >= :MINIMO order by \"NOME\" ASC /* ORDER ASC */"),
         {}},
    };
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) {
        for (const Clique &c : cliques) {
            TGridEngine &grade = f->DBGrid1->Engine();
            // The index is looked up by field name at each click, since the click before it has
            // rewritten the statement behind the grid.
            grade.ClickTitle(grade.ColumnByFieldName(c.campo)->Index());
            // The rewritten statement is held in one line, and the checks below read index 0.
            ASSERT_EQ(f->Query->SQL().Count(), 1);
            // The head keeps the blank before "where" on every rewrite.
            EXPECT_EQ(f->Query->SQL()[0].simplified().toStdString(), c.sql.simplified().toStdString());
            // The comparison above ignores differences in white space; this one takes the text
            // from " where " onwards exactly as it stands, trailing comment included.
            EXPECT_TRUE(f->Query->SQL()[0].endsWith(c.sql.mid(c.sql.indexOf(QLatin1String(" where ")))));
            // Replacing the statement text must not lose the bound value; without it the query
            // could not run again.
            EXPECT_EQ(f->Query->ParamByName(u"MINIMO").AsInteger(), 2);
            if (!c.codigos.isEmpty()) {
                EXPECT_EQ(Codigos(*f->Query), c.codigos);
            }
        }
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_TRUE(f->Open().isNull());
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, GlobalTitleClickThatBreaksTheStatementGoesBack)
{
    FormDriver driver;
    TF_PesquisaGlobal *f = F_PesquisaGlobal;
    // The first "order by" lies inside the sub-select: the cut leaves a
    // parenthesis open.
    const QStringList sql = {QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela,
                             QStringLiteral("WHERE NOME IN (SELECT NOME FROM ") + kTabela +
                                 QStringLiteral(" ORDER BY 1)")};
    f->Query->SQL().SetLines(sql);
    f->ResultField = 1;
    f->WordSearch = false;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) {
        // The message has to be announced before the click that raises it, as it appears while
        // ClickTitle is still running.
        driver.ExpectMessage(QStringLiteral("Erro no filtro!"));
        TGridEngine &grade = f->DBGrid1->Engine();
        grade.ClickTitle(grade.ColumnByFieldName(QStringLiteral("CODIGO"))->Index());
        // Both original lines are back, not a joined version of them, and the query is open again
        // with its five rows.
        EXPECT_EQ(f->Query->SQL().Lines(), sql);
        EXPECT_TRUE(f->Query->Active());
        EXPECT_EQ(f->Query->RecordCount(), 5);
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_TRUE(f->Open().isNull());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, GlobalBadStatementLeavesOpenWithTheErrorAndShowsNothing)
{
    FormDriver driver;
    TF_PesquisaGlobal *f = F_PesquisaGlobal;
    f->Query->SQL().SetLines({QStringLiteral("SELECT NAO_EXISTE FROM ") + kTabela});
    f->WordSearch = false;
    // No dialog is announced to the driver: the statement fails before anything is shown, and the
    // exception reaches the caller.
    EXPECT_THROW(f->Open(), EDatabaseError);
    EXPECT_FALSE(f->isVisible());
}

// ----------------------------------------------------------- TF_PesquisaGlobal2

TEST_F(Pesquisa, Global2SearchesRewriteOneWhereLineWithTheValueBound)
{
    FormDriver driver;
    TF_PesquisaGlobal2 *f = F_PesquisaGlobal2;
    const QString sql = QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM ") + kTabela;
    // regra picks how upper and lower case are treated, operador how the text is matched, and
    // linhaWhere is the exact line the search must write.
    struct Caso {
        TRadioButton *regra;
        QString operador;
        QString texto;
        QString linhaWhere;
        QList<int> codigos;
    };
    // With RadioMaiuscula "alfa" finds rows 1 and 5, with RadioIdentico just 5, as written. Quotes
    // in the text stay part of the value, so D'Á finds row 4 and the text with OR finds nothing. A
    // percent sign still acts as a wildcard: "a%i" leaves out row 3 alone, whose name has no i.
    const std::vector<Caso> casos = {
        {f->RadioMaiuscula, QStringLiteral("Contendo"), QStringLiteral("alfa"),
         QStringLiteral("WHERE Upper(CAST(\"NOME\" AS VARCHAR)) LIKE :VALOR_PESQUISA"), {1, 5}},
        {f->RadioIdentico, QStringLiteral("Contendo"), QStringLiteral("alfa"),
         QStringLiteral("WHERE CAST(\"NOME\" AS VARCHAR) LIKE :VALOR_PESQUISA"), {5}},
        {f->RadioMinuscula, QStringLiteral("Iniciado"), QStringLiteral("ALFA"),
         QStringLiteral("WHERE Lower(CAST(\"NOME\" AS VARCHAR)) LIKE :VALOR_PESQUISA"), {1, 5}},
        {f->RadioIdentico, QStringLiteral("Contendo"), QStringLiteral("D'Á"),
         QStringLiteral("WHERE CAST(\"NOME\" AS VARCHAR) LIKE :VALOR_PESQUISA"), {4}},
        {f->RadioIdentico, QStringLiteral("Contendo"), QStringLiteral("' OR ''='"),
         QStringLiteral("WHERE CAST(\"NOME\" AS VARCHAR) LIKE :VALOR_PESQUISA"), {}},
        {f->RadioMaiuscula, QStringLiteral("Finalizado"), QStringLiteral("s"),
         QStringLiteral("WHERE Upper(CAST(\"NOME\" AS VARCHAR)) LIKE :VALOR_PESQUISA"), {1, 3, 4}},
        {f->RadioMaiuscula, QStringLiteral("Contendo"), QStringLiteral("a%i"),
         QStringLiteral("WHERE Upper(CAST(\"NOME\" AS VARCHAR)) LIKE :VALOR_PESQUISA"), {1, 2, 4, 5}},
        {f->RadioMaiuscula, QStringLiteral("Contendo"), QString(),
         QStringLiteral("WHERE Upper(CAST(\"NOME\" AS VARCHAR)) LIKE :VALOR_PESQUISA"), {1, 2, 3, 4, 5}},
        {f->RadioMaiuscula, QStringLiteral("="), QString(),
         QStringLiteral("WHERE Upper(CAST(\"NOME\" AS VARCHAR)) = :VALOR_PESQUISA"), {}},
    };
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal2"), [&](TForm *) {
        // The caller's statement becomes a sub-select named T, so a condition can be added without
        // parsing it. The two marker lines show where the WHERE and ORDER BY lines go.
        EXPECT_EQ(f->Query->SQL().Lines(),
                  QStringList({QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") T"),
                               QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")}));
        // These defaults come from the arguments of the Open call below: field 2 of the statement
        // and operator 1.
        EXPECT_EQ(f->ComboBox1->Text(), QStringLiteral("NOME"));
        EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("Contendo"));
        for (const Caso &c : casos) {
            FormDriver::Click(c.regra);
            f->ComboBox2->SetItemIndex(f->ComboBox2->findText(c.operador));
            if (c.texto.isEmpty())
                f->Word_Search->Clear();
            else
                FormDriver::Type(f->Word_Search, c.texto);
            FormDriver::Click(f->B_Pesquisa);
            // Each search leaves exactly one WHERE line between the markers.
            const QStringList linhas = f->Query->SQL().Lines();
            // The five opening lines plus one WHERE line. A search that added its line without
            // removing the previous one would give 7 on the second pass.
            ASSERT_EQ(linhas.size(), 6);
            EXPECT_EQ(linhas[3], QStringLiteral("/* Clausula WHERE */"));
            EXPECT_EQ(linhas[4], c.linhaWhere);
            EXPECT_EQ(linhas[5], QStringLiteral("/* Clausula ORDER BY */"));
            QList<int> codigos = Codigos(*f->Query);
            // The statement has no ORDER BY here, so the database may return the rows in any
            // order; sorting makes the comparison stable.
            std::sort(codigos.begin(), codigos.end());
            EXPECT_EQ(codigos, c.codigos) << c.texto.toStdString() << " " << c.operador.toStdString();
        }
        FormDriver::Click(f->RadioMaiuscula);
        FormDriver::Type(f->Word_Search, QStringLiteral("gama"));
        // The last case left "=" selected, under which "gama" would not match the full name. Item
        // 0 is "Contendo", which finds row 3 alone and so gives Open its result.
        f->ComboBox2->SetItemIndex(0);
        FormDriver::Click(f->B_Pesquisa);
        FormDriver::Click(f->B_OK);
    });
    // After the statement come the result column, the default field and the default operator, the
    // columns being counted from 1.
    EXPECT_EQ(f->Open(sql, 1, 2, 1, pgWordSearch).toInt(), 3);
    EXPECT_FALSE(f->Query->Active());
    driver.ExpectNoErrors();
}

// Goes search, sort, search in that order, so that each operation has to preserve a line written
// by the other.
TEST_F(Pesquisa, Global2SearchAndSortKeepEachOther)
{
    FormDriver driver;
    TF_PesquisaGlobal2 *f = F_PesquisaGlobal2;
    const QString sql = QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM ") + kTabela;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal2"), [&](TForm *) {
        // DefaultOperator 3 is "Finalizado" in this dialog.
        EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("Finalizado"));
        EXPECT_EQ(f->ComboBox1->Text(), QStringLiteral("CIDADE"));
        f->ComboBox2->SetItemIndex(0);
        FormDriver::Click(f->RadioMaiuscula);
        FormDriver::Type(f->Word_Search, QStringLiteral("e"));
        FormDriver::Click(f->B_Pesquisa);
        TGridEngine &grade = f->DBGrid1->Engine();
        grade.ClickTitle(grade.ColumnByFieldName(QStringLiteral("CODIGO"))->Index());
        QStringList linhas = f->Query->SQL().Lines();
        // Five opening lines, the WHERE line at index 4 and the ORDER BY line at index 6, each
        // straight after its marker.
        ASSERT_EQ(linhas.size(), 7);
        EXPECT_TRUE(linhas[4].startsWith(QStringLiteral("WHERE ")));
        EXPECT_EQ(linhas[6], QStringLiteral("ORDER BY \"CODIGO\""));
        EXPECT_EQ(Codigos(*f->Query), QList<int>({1, 4}));
        // Each title click sorts ascending.
        grade.ClickTitle(grade.ColumnByFieldName(QStringLiteral("CODIGO"))->Index());
        // The order stays 1, 4 after a second click on the same title, where TF_PesquisaGlobal
        // would have turned it round.
        EXPECT_EQ(Codigos(*f->Query), QList<int>({1, 4}));
        FormDriver::Type(f->Word_Search, QStringLiteral("n"));
        FormDriver::PressKey(f->Word_Search, Qt::Key_Return);   // one Enter, one search
        linhas = f->Query->SQL().Lines();
        ASSERT_EQ(linhas.size(), 7);
        EXPECT_EQ(linhas[6], QStringLiteral("ORDER BY \"CODIGO\""));
        // Only Olinda and Natal contain an n. They come out as 2, 5 without sorting in the test,
        // because the earlier ordering is still in force.
        EXPECT_EQ(Codigos(*f->Query), QList<int>({2, 5}));
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_TRUE(f->Open(sql, 1, 3, 3, pgWordSearch).isNull());
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, Global2SingleStyleShowsOnlyTheGrid)
{
    FormDriver driver;
    TF_PesquisaGlobal2 *f = F_PesquisaGlobal2;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal2"), [&](TForm *) {
        EXPECT_FALSE(f->Panel1->Visible());
        EXPECT_FALSE(f->Pesquisar1->Enabled());
        // The statement is wrapped in this style too, although there is no search panel to use the
        // markers.
        EXPECT_EQ(f->Query->SQL()[0], QStringLiteral("SELECT * FROM ("));
        EXPECT_EQ(f->Query->RecordCount(), 5);
        FormDriver::Click(f->B_OK);
    });
    // Column 2 of this statement is CODIGO, and the inner ordering puts code 1 on the first row,
    // so confirming at once returns 1.
    EXPECT_EQ(f->Open(QStringLiteral("SELECT NOME, CODIGO FROM ") + kTabela + QStringLiteral(" ORDER BY CODIGO"), 2,
                      1, 1, pgSingle)
                  .toInt(),
              1);
    // As in TF_PesquisaGlobal, a statement that cannot run leaves Open as an exception and no
    // dialog is expected.
    EXPECT_THROW(f->Open(QStringLiteral("SELECT FROM NADA"), 1, 1, 1, pgSingle), EDatabaseError);
}

// ----------------------------------------------------------- TF_PesquisaGlobal5

TEST_F(Pesquisa, Global5OneRowConfirmsOnItsOwnAndTwoRowsStayOnTheFirst)
{
    FormDriver driver;
    TF_PesquisaGlobal5 *f = F_PesquisaGlobal5;
    // ctid is PostgreSQL's physical position of a row; cast to text and named ROWID it gives the
    // dialog a technical column that must be kept out of the user's sight.
    const QString sql = QStringLiteral("SELECT CAST(ctid AS VARCHAR) AS ROWID, CODIGO, NOME FROM ") + kTabela;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5"), [&](TForm *) {
        // DefaultField 3 counts the ROWID column, which leaves the list.
        EXPECT_EQ(f->ComboBox1->Items(), QStringList({QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
        EXPECT_EQ(f->ComboBox1->Text(), QStringLiteral("NOME"));
        // Operator 3 is "Contendo" in this dialog, whereas the same number selects "Finalizado" in
        // TF_PesquisaGlobal2.
        EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("Contendo"));
        // Tag is 1 in the word-search style and 0 in the single style, as the next test shows.
        EXPECT_EQ(f->Tag(), 1);
        EXPECT_FALSE(f->Query->FieldByName(u"ROWID")->Visible);
        for (int i = 0; i < f->DBGrid1->ColumnCount(); ++i)
            EXPECT_EQ(f->DBGrid1->Columns(i)->Visible, f->DBGrid1->Columns(i)->FieldName != QStringLiteral("ROWID"));
        // The usual five lines and an ordering taken from the last argument of Open. That argument
        // is passed as " CODIGO " and arrives trimmed and quoted.
        EXPECT_EQ(f->Query->SQL().Count(), 6);
        EXPECT_EQ(f->Query->SQL()[5], QStringLiteral("ORDER BY \"CODIGO\""));
        EXPECT_EQ(Codigos(*f->Query), QList<int>({1, 2, 3, 4, 5}));

        f->Word_Search->Clear();
        // The search button follows the text box: disabled while it is empty, enabled once
        // something has been typed.
        EXPECT_FALSE(f->B_Localiza->Enabled());
        FormDriver::Type(f->Word_Search, QStringLiteral("alfa"));
        EXPECT_TRUE(f->B_Localiza->Enabled());
        // Moves to the last row first, so that record number 1 after the search shows a real
        // return to the top.
        f->Query->Last();
        FormDriver::Click(f->B_Localiza);
        EXPECT_EQ(f->Query->RecordCount(), 2);
        EXPECT_EQ(f->Query->RecNo(), 1);
        // "alfa" matches rows 1 and 5, and with two candidates the dialog must wait for the user
        // to choose.
        EXPECT_EQ(f->ModalResult(), mrNone);

        FormDriver::Type(f->Word_Search, QStringLiteral("gama"));
        // Row 3 is the single match, so this search closes the dialog itself; that is why no click
        // on B_OK follows.
        FormDriver::PressKey(f->Word_Search, Qt::Key_Return);
    });
    // The result column counts ROWID as well: 1 is ROWID, 2 is CODIGO.
    EXPECT_EQ(f->Open(sql, 2, 3, 3, pgWordSearch, QStringLiteral(" CODIGO ")).toInt(), 3);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, Global5EmptyResultStaysOpenAndSingleStyleFocusesTheGrid)
{
    FormDriver driver;
    TF_PesquisaGlobal5 *f = F_PesquisaGlobal5;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5"), [&](TForm *) {
        FormDriver::Type(f->Word_Search, QStringLiteral("zzz"));
        FormDriver::Click(f->B_Localiza);
        EXPECT_TRUE(f->Query->IsEmpty());
        // Finding nothing does not count as an answer: the dialog stays open and has to be
        // cancelled.
        EXPECT_EQ(f->ModalResult(), mrNone);
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_TRUE(f->Open(QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela, 1, 2, 1, pgWordSearch).isNull());
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5"), [&](TForm *) {
        EXPECT_EQ(f->Tag(), 0);
        EXPECT_FALSE(f->Panel1->Visible());
        // No ordering was passed to Open, so the sixth line seen in the previous test is absent.
        EXPECT_EQ(f->Query->SQL().Count(), 5);
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_TRUE(f->Open(QStringLiteral("SELECT CODIGO FROM ") + kTabela, 1, 1, 1, pgSingle).isNull());
    driver.ExpectNoErrors();
}

// ----------------------------------------------------- TF_PesquisaGlobal5Report

TEST_F(Pesquisa, ReportMultiSelectionReturnsTheTickedKeys)
{
    FormDriver driver;
    TF_PesquisaGlobal5Report *f = F_PesquisaGlobal5Report;
    // SEL is the tick column that multiple selection works on. It starts at 0, unticked, and does
    // not appear among the searchable fields.
    const QString sql = QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME FROM ") + kTabela +
                        QStringLiteral(" WHERE CODIGO IN (1, 2, 4) ORDER BY CODIGO");
    struct Caso {
        std::function<void()> acao;
        QStringList esperado;
    };
    // The rows 0, 1 and 2 of the grid hold the codes 1, 2 and 4, so ToggleCheck(2, 0) ticks code
    // 4. Ticking code 1 and then inverting leaves 2 and 4.
    const std::vector<Caso> casos = {
        {[] {}, {}},
        {[&] {
             f->cxGrid1->Engine().ToggleCheck(0, 0);
             f->cxGrid1->Engine().ToggleCheck(2, 0);
         },
         {QStringLiteral("1"), QStringLiteral("4")}},
        {[&] {
             f->cxGrid1->Engine().ToggleCheck(0, 0);
             FormDriver::Click(f->b_InverterSelecao);
         },
         {QStringLiteral("2"), QStringLiteral("4")}},
        {[&] { FormDriver::Click(f->b_SelecionarTodos); },
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}},
        {[&] {
             FormDriver::Click(f->b_SelecionarTodos);
             FormDriver::Click(f->b_DesmarcarTodos);
         },
         {}},
    };
    for (const Caso &c : casos) {
        // The parameters are filled in again on each pass because Open empties them when it ends.
        f->parametrosPesquisa.Sql = sql;
        f->parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Column 1 yields CODIGO here even though SEL stands before it in the statement.
        f->parametrosPesquisa.ResultField = 1;
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5Report"), [&](TForm *) {
            EXPECT_TRUE(f->pnlMultiplasSelecao->Visible());
            EXPECT_FALSE(f->pnlAtivo->Visible());
            EXPECT_EQ(f->ComboBox1->Items(), QStringList({QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
            EXPECT_EQ(f->ComboBox1->Text(), QStringLiteral("NOME"));
            EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("Contendo"));
            EXPECT_EQ(f->Query->RecordCount(), 3);
            EXPECT_TRUE(f->grdColunSelecionado->Visible);
            c.acao();
            FormDriver::Click(f->B_OK);
        });
        std::unique_ptr<QStringList> lista = f->Open();
        // Confirming with nothing ticked gives an empty list, not a null pointer; null is what a
        // cancelled dialog returns.
        ASSERT_TRUE(lista);
        EXPECT_EQ(*lista, c.esperado);
        EXPECT_TRUE(f->parametrosPesquisa.Sql.isEmpty());
    }
    // Nothing reached the database.
    HostSession &h = *host;
    PGresult *r = PQexec(h.Handle(), "SELECT count(*) FROM korva_fin.teste_pesquisa");
    // The text belongs to the result r, so it is compared before PQclear releases it.
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "5");
    PQclear(r);
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, ReportOneRowReturnsItUntickedAndCancelResets)
{
    FormDriver driver;
    TF_PesquisaGlobal5Report *f = F_PesquisaGlobal5Report;
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME FROM ") + kTabela +
                                QStringLiteral(" WHERE CODIGO = 2");
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // The callback does nothing: with a single row the dialog confirms itself. Without that the
    // modal run would have nobody to end it.
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5Report"), [&](TForm *) {});
    std::unique_ptr<QStringList> lista = f->Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, QStringList({QStringLiteral("2")}));

    // ResultField and DefaultOperator are set away from their defaults, so the checks after the
    // cancel can tell a reset from values that were never touched.
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela;
    f->parametrosPesquisa.ResultField = 2;
    f->parametrosPesquisa.DefaultOperator = 1;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5Report"), [&](TForm *) {
        EXPECT_FALSE(f->pnlMultiplasSelecao->Visible());
        // In this dialog operator 1 is "Iniciado" and the default, 3, is "Contendo";
        // TF_PesquisaGlobal2 numbers them differently.
        EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("Iniciado"));
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_FALSE(f->Open());
    // Refers to the dialog's own record, so the values read below are those the next caller would
    // start from.
    const TParametrosPesquisa &p = f->parametrosPesquisa;
    EXPECT_TRUE(p.Sql.isEmpty());
    EXPECT_EQ(p.ResultField.toInt(), 1);
    EXPECT_EQ(p.DefaultField.toInt(), 2);
    EXPECT_EQ(p.DefaultOperator.toInt(), 3);
    EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
    EXPECT_EQ(p.Style, pgWordSearch);
    EXPECT_FALSE(p.utilizaMultiplasSelecao);

    // Single mode: the current row's ResultField, counted from 1.
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME FROM ") + kTabela + QStringLiteral(" ORDER BY CODIGO");
    f->parametrosPesquisa.ResultField = 2;
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5Report"), [&](TForm *) {
        // One step leads to code 2, and column 2 of that row is the name that the list must
        // contain.
        f->Query->Next();
        FormDriver::Click(f->B_OK);
    });
    lista = f->Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, QStringList({QStringLiteral("Beta Frigorífico")}));
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, ReportActiveFlagFiltersAndColoursInactiveRows)
{
    FormDriver driver;
    TF_PesquisaGlobal5Report *f = F_PesquisaGlobal5Report;
    // "ATIVO" anywhere in the statement turns the filter on.
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME, ATIVO FROM ") + kTabela;
    f->parametrosPesquisa.DefaultField = 1;
    // ultimaLinha is the last line of the statement as the dialog leaves it, which is where the
    // filter on ATIVO is written.
    struct Caso {
        bool ativos, inativos;
        QString ultimaLinha;
        QList<int> codigos;
    };
    // The order matters: going from active through both to inactive keeps one box ticked
    // throughout. A direct change from the first state to the last could untick both on the way
    // and bring up the message tested further down.
    const std::vector<Caso> casos = {
        {true, false, QStringLiteral(" AND ATIVO = 1 "), {1, 2, 4}},
        {true, true, QString(), {1, 2, 3, 4, 5}},
        {false, true, QStringLiteral(" AND ATIVO = 0 "), {3, 5}},
    };
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal5Report"), [&](TForm *) {
        EXPECT_TRUE(f->pnlAtivo->Visible());
        EXPECT_EQ(f->grdAtivo->FieldName, QStringLiteral("ATIVO"));
        // The column stays in the grid, hidden, and is missing from the searchable fields.
        EXPECT_FALSE(f->grdAtivo->Visible);
        EXPECT_EQ(f->ComboBox1->Items(), QStringList({QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
        EXPECT_TRUE(f->chkAtivos->Checked());
        EXPECT_FALSE(f->chkInativos->Checked());
        for (const Caso &c : casos) {
            // A click toggles the box, so it is made only when the state differs. chkInativos
            // comes first, so the second box is already ticked before the first is cleared.
            if (f->chkInativos->Checked() != c.inativos)
                FormDriver::Click(f->chkInativos);
            if (f->chkAtivos->Checked() != c.ativos)
                FormDriver::Click(f->chkAtivos);
            // With both boxes ticked the line is still there but blank, so the filter has a fixed
            // place to be written to.
            EXPECT_EQ(f->Query->SQL().Lines().last(), c.ultimaLinha);
            QList<int> codigos = Codigos(*f->Query);
            std::sort(codigos.begin(), codigos.end());
            EXPECT_EQ(codigos, c.codigos);
        }
        // Inactive rows are drawn red, the selected one white on dark blue.
        TGridEngine &grade = f->cxGrid1->Engine();
        // The last case left the inactive rows 3 and 5 in the grid, so both lines must be
        // coloured. Their order is not fixed, hence the test asks which one is selected.
        for (int linha = 0; linha < 2; ++linha) {
            const TCellDrawInfo cel = grade.CellInfo(linha, 1);
            if (cel.Selected) {
                EXPECT_EQ(cel.FontColor, clWhite);
                // TColor holds blue, green and red from the high byte down: 6A blue, 24 green and
                // 0A red, a dark blue.
                EXPECT_EQ(cel.Color, TColor(0x6A240A));
            } else {
                EXPECT_EQ(cel.FontColor, clRed);
            }
        }
        driver.ExpectMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        // chkInativos is the one box still ticked, so this click would leave neither and calls up
        // the announced message.
        FormDriver::Click(f->chkInativos);
        FormDriver::Click(f->B_Cancela);
    });
    EXPECT_FALSE(f->Open());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(Pesquisa, ReportDatabaseErrorIsShownNotAnEmptySelection)
{
    FormDriver driver;
    TF_PesquisaGlobal5Report *f = F_PesquisaGlobal5Report;
    f->parametrosPesquisa.Sql = QStringLiteral("SELECT 0 AS SEL, NAO_EXISTE FROM ") + kTabela;
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Here the failure does not leave Open as an exception, as it does in TF_PesquisaGlobal. The
    // caller gets a null pointer, and the error is recorded by the driver.
    EXPECT_FALSE(f->Open());
    ASSERT_EQ(driver.Errors().size(), 1);
    // PostgreSQL folds unquoted names to lower case, so its message spells the column differently
    // from the statement.
    EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("nao_existe"), Qt::CaseInsensitive))
        << driver.Errors().first().toStdString();
    // The parameters are cleared after a failure too, so the broken statement is not left for the
    // next caller.
    EXPECT_TRUE(f->parametrosPesquisa.Sql.isEmpty());
}

} // namespace
