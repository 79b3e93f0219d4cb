// The filter and sort dialog driven as a user would: the statement OK builds
// around the list's initial statement, the trial run on the side connection,
// the operator buttons and typed values as safe literals, the sort list, and
// criteria the server refuses or that try to write.

#include "forms-base/C_FiltroGlobal.h"
#include "forms-base/tests/ListaTestSupport.h"
#include "platform/ui/TestDriver.h"

using korvatest::FormDriver;
using listatest::InstrucaoLista;
using listatest::Linhas;

namespace {

// The dialog wraps the list's statement as a subquery with alias X, so a criterion works on the
// columns the list returns and not on the tables inside it. The tests compare whole strings, so a
// changed space here breaks them.
const QString Base = QStringLiteral("SELECT * FROM ( ") + InstrucaoLista + QStringLiteral(") X");

// Fixture shared by the tests: an open list query and a dialog already pointed at its statement. A
// test fills the dialog's controls, calls Filtro with the query and checks the returned text, the
// statement log and the rows.
class FiltroGlobal : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        query = listatest::ListaDemo();
        query->Open();
        dialogo = CreateForm<TF_FiltroGlobal>(Application);
        // Has to be set before Filtro runs, because this text is what ends up between the
        // parentheses of Base.
        dialogo->SQL_MAINTABLE = query->SQL().Text();
        // Opening the list was logged too, so the log is emptied last and starts with what the
        // dialog itself sends.
        StatementLog::Clear();
    }
    void TearDown() override
    {
        // The QPointer turns null if the form was already destroyed during the test, so the form
        // is not freed twice. The dialog goes before the query it was given, and the base class
        // cleans up last.
        if (dialogo)
            TComponent::Free(dialogo);
        query.reset();
        ModuleTest::TearDown();
    }
    // The statements of the trial runs, in order.
    static QStringList Testes()
    {
        // Trial runs are recognised by the always false condition 1 = 0, which makes the server
        // check the statement without returning rows. A criterion used with this helper must
        // therefore not contain that text itself. One trailing newline is cut so that the result
        // compares with plain strings.
        QStringList l;
        for (const TStatementLogEntry &e : StatementLog::Entries())
            if (e.Sql.contains(QLatin1String("1 = 0")))
                l << (e.Sql.endsWith(QLatin1Char('\n')) ? e.Sql.chopped(1) : e.Sql);
        return l;
    }
    // Opens the built statement as the list form would, with the list's
    // parameter, and returns the names it lists.
    QStringList Nomes(const QString &instrucao)
    {
        // Runs on Data_Base, the list's connection, unlike the trial. The statement must still
        // hold the list's inner text, since MINIMO is bound by name; both the wrapped and the
        // unwrapped form do.
        TQuery q(QStringLiteral("Q_Resultado"), QStringLiteral("Data_Base"));
        q.SQL().Add(instrucao);
        q.ParamByName("MINIMO").SetAsInteger(1);
        q.Open();
        return listatest::Coluna(&q, "NOME");
    }
    // Selects by text, so the tests don't depend on positions that shift as fields move between
    // lists. ASSERT_GE needs a function returning void and leaves just this helper: the failure is
    // recorded and the calling test goes on.
    void Seleciona(TListBox *lista, const QString &item)
    {
        const int i = lista->Items().indexOf(item);
        ASSERT_GE(i, 0) << item.toStdString();
        lista->SetItemIndex(i);
    }

    static void DuploClique(TListBox *lista, const QString &item)
    {
        const int i = lista->Items().indexOf(item);
        ASSERT_GE(i, 0) << item.toStdString();
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the list box. The item has to be on the visible tab.
        FormDriver::ClickAt(lista->viewport(), lista->visualItemRect(lista->item(i)).center(), Qt::NoModifier, true);
    }

    std::unique_ptr<TQuery> query;
    QPointer<TF_FiltroGlobal> dialogo;
};

} // namespace

TEST_F(FiltroGlobal, OkWrapsTheInitialStatementWithCriterionExtraConditionAndSort)
{
    // Inputs are the criterion, the extra condition and the sort items; resultado is the statement
    // handed back and teste the one sent as a trial.
    struct Caso {
        const char *criterio;
        const char *extra;
        QStringList ordem;
        QString resultado;
        QString teste;
    };
    // A sort item with a direction is split: VALOR desc becomes "VALOR" desc, with the quotes
    // around the name alone. A plain item such as NOME is passed on unquoted.
    const QString marca = QStringLiteral("/* Clausula ORDER BY */ order by NOME,\"VALOR\" desc");
    // Criterion and extra condition get their own parentheses, so an OR inside one can't take in
    // the other. The trial adds its condition with "and", or with "where" if there is no other
    // condition, and in both cases ahead of the ORDER BY part. A criterion of blanks counts as
    // empty: the fifth case yields no where in the result.
    const Caso casos[] = {
        {"", "", {}, Base, Base + " where 1 = 0"},
        {"", "CODIGO > 1", {}, Base + " where (CODIGO > 1)", Base + " where (CODIGO > 1) and 1 = 0"},
        {" \"NOME\" = 'Ana'", "", {}, Base + " where ( \"NOME\" = 'Ana')",
         Base + " where ( \"NOME\" = 'Ana') and 1 = 0"},
        {"CODIGO < 4", "CODIGO > 1", {}, Base + " where (CODIGO < 4) AND (CODIGO > 1)",
         Base + " where (CODIGO < 4) AND (CODIGO > 1) and 1 = 0"},
        {"   ", "", {"NOME", "VALOR desc"}, Base + marca, Base + " where 1 = 0" + marca},
        {"CODIGO > 1", "", {"VALOR desc"}, Base + " where (CODIGO > 1)/* Clausula ORDER BY */ order by \"VALOR\" desc",
         Base + " where (CODIGO > 1) and 1 = 0/* Clausula ORDER BY */ order by \"VALOR\" desc"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resultado.toStdString());
        // Restarting the log per case leaves one trial for the comparison below; a second one
        // would show up after the separator.
        StatementLog::Clear();
        dialogo->MemoWhere->SetText(QString::fromUtf8(c.criterio));
        dialogo->CONDICAO_EXTRA = QString::fromUtf8(c.extra);
        dialogo->ListFieldOrderSelect->SetItems(c.ordem);
        // With true the dialog is not shown and the statement is built from what the controls hold
        // now, which is why no modal window is expected in this test.
        EXPECT_EQ(dialogo->Filtro(query.get(), true), c.resultado);
        EXPECT_EQ(dialogo->ResultCommand, c.resultado);
        EXPECT_EQ(Testes().join(QStringLiteral(" | ")).toStdString(), c.teste.toStdString());
    }
    // The trial ran on the side connection, never on the list's own.
    for (const TStatementLogEntry &e : StatementLog::Entries())
        EXPECT_NE(e.Database, QStringLiteral("Data_Base")) << e.Sql.toStdString();
    // The list's parameter went along, and the sorted statement runs.
    EXPECT_EQ(dialogo->ParametersCount, 1);
    EXPECT_EQ(dialogo->ParametersValues.at(0).Name(), QStringLiteral("MINIMO"));
    EXPECT_EQ(dialogo->ParametersValues.at(0).AsInteger(), 1);
    // CODIGO > 1 leaves out Ana, and the other four come in falling order of VALOR.
    EXPECT_EQ(Nomes(Base + " where (CODIGO > 1)/* Clausula ORDER BY */ order by \"VALOR\" desc"),
              (QStringList{"Carla_X", "Bruno", "O'Brien", "100% garantido"}));
    // Nomes has just opened its query, so the newest log entry must carry the list's connection,
    // in contrast to the trial entries checked above.
    EXPECT_EQ(StatementLog::Entries().last().Database, QStringLiteral("Data_Base"));
}

TEST_F(FiltroGlobal, ShownDialogListsTheFieldsAndCancelReturnsTheCurrentStatement)
{
    FormDriver driver;
    // Sets up a sort chosen earlier. The inner quotes keep "VALOR desc" together as one item
    // despite its space.
    dialogo->ListFieldOrderSelect->SetCommaText(QStringLiteral("NOME,\"VALOR desc\""));
    dialogo->MemoWhere->SetText(QStringLiteral("CODIGO > 1"));
    // The lambda is only registered here and runs inside the later Filtro call, while the dialog
    // is open. It ends by closing the dialog so that Filtro can return.
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
        // The fields are listed alphabetically, not in the column order of the list.
        EXPECT_EQ(dialogo->ListFieldWhere->Items(), (QStringList{"CODIGO", "DATA", "NOME", "VALOR"}));
        // Fields already in the sort list are not offered again. VALOR is matched even though its
        // item carries the direction.
        EXPECT_EQ(dialogo->ListFieldOrder->Items(), (QStringList{"CODIGO", "DATA"}));
        // Limpar empties the criterion, Restaurar brings back what it was.
        FormDriver::Click(dialogo->SpeedButton1);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QString());
        FormDriver::Type(dialogo->MemoWhere, QStringLiteral("xyz"));
        // Restoring goes back to the text the dialog was opened with, so the typed xyz is lost.
        FormDriver::Click(dialogo->SpeedButton2);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral("CODIGO > 1"));
        FormDriver::Click(dialogo->B_Cancela);
    });
    // Cancelling returns the list's own text without the wrapper, although a criterion and a sort
    // are set, and sends no trial.
    EXPECT_EQ(dialogo->Filtro(query.get(), false), query->SQL().Text());
    EXPECT_TRUE(Testes().isEmpty());
    driver.ExpectNoErrors();
}

TEST_F(FiltroGlobal, TypedValuesBecomeSafeLiteralsThatFindTheirRows)
{
    struct Caso {
        const char *campo;
        // A pointer to member lets the table name the button before a dialog instance is involved;
        // it is resolved with ->* at the click.
        TSpeedButton *TF_FiltroGlobal::*botao;
        QStringList respostas;
        QString fragmento;
        QStringList nomes;
    };
    // The field type decides the literal. Text is quoted with inner quotes doubled, so O'Brien
    // becomes 'O''Brien'. In numbers 1.000,00 is read with a decimal comma and becomes 1000.00,
    // while 10.5 keeps its point. Dates go through TO_DATE. Patterns escape % and _ with a
    // backslash, trim the blanks of " _ ", and cast VALOR to text first. BETWEEN takes two
    // answers.
    const Caso casos[] = {
        {"NOME", &TF_FiltroGlobal::SpeedButton3, {"O'Brien"}, " \"NOME\" = 'O''Brien'", {"O'Brien"}},
        {"NOME", &TF_FiltroGlobal::SpeedButton6, {"Ana"}, " \"NOME\" <> 'Ana'",
         {"O'Brien", "Bruno", "100% garantido", "Carla_X"}},
        {"VALOR", &TF_FiltroGlobal::SpeedButton16, {"1.000,00"}, " \"VALOR\" > 1000.00", {"Carla_X"}},
        {"VALOR", &TF_FiltroGlobal::SpeedButton13, {"10.5"}, " \"VALOR\" <= 10.5", {"Ana", "100% garantido"}},
        {"VALOR", &TF_FiltroGlobal::SpeedButton3, {"1 or 1=1"}, " \"VALOR\" = '1 or 1=1'", {}},
        {"DATA", &TF_FiltroGlobal::SpeedButton15, {"01/03/2020"},
         " \"DATA\" >= TO_DATE('01/03/2020', 'DD-MM-YYYY')", {"Bruno", "Carla_X"}},
        // Wildcards typed by the user are matched as themselves.
        {"NOME", &TF_FiltroGlobal::SpeedButton11, {"%"}, " \"NOME\" like '%\\%%'", {"100% garantido"}},
        {"NOME", &TF_FiltroGlobal::SpeedButton11, {" _ "}, " \"NOME\" like '%\\_%'", {"Carla_X"}},
        {"NOME", &TF_FiltroGlobal::SpeedButton7, {"O'B"}, " \"NOME\" like 'O''B%'", {"O'Brien"}},
        {"NOME", &TF_FiltroGlobal::SpeedButton10, {"a_X"}, " \"NOME\" like '%a\\_X'", {"Carla_X"}},
        {"VALOR", &TF_FiltroGlobal::SpeedButton7, {"10"}, " CAST(\"VALOR\" AS VARCHAR) like '10%'", {"Ana"}},
        {"NOME", &TF_FiltroGlobal::SpeedButton12, {"A", "Bz"}, " \"NOME\" BETWEEN 'A' AND 'Bz'", {"Ana", "Bruno"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fragmento.toStdString());
        // Marks the one case whose answer is not a number; it takes the path where OK fails.
        const bool recusado = c.fragmento.contains(QLatin1String("1=1"));
        FormDriver driver;
        // The buttons append to the criterion, so text left from the previous case would end up in
        // this fragment.
        dialogo->MemoWhere->SetText(QString());
        driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
            Seleciona(dialogo->ListFieldWhere, QString::fromLatin1(c.campo));
            // Answers are queued before the click because the input boxes open while the click is
            // being handled. The BETWEEN case queues two, used in this order.
            for (const QString &r : c.respostas)
                driver.ExpectInput(QString(), r);
            FormDriver::Click(dialogo->*c.botao);
            EXPECT_EQ(dialogo->MemoWhere->Text(), c.fragmento);
            if (recusado) {
                // A text that is not a number stays a literal: the server
                // refuses it instead of running it.
                driver.ExpectMessageContaining(QStringLiteral("Erro no filtro!"));
                FormDriver::Click(dialogo->B_OK);
                EXPECT_TRUE(dialogo->isVisible());
                // After the refusal the dialog is still open, so it has to be cancelled before
                // Filtro can return.
                FormDriver::Click(dialogo->B_Cancela);
            } else {
                FormDriver::Click(dialogo->B_OK);
            }
        });
        const QString r = dialogo->Filtro(query.get(), false);
        // The refused case was cancelled and falls back to the list's statement, so it must show
        // the unfiltered names.
        EXPECT_EQ(Nomes(r), recusado ? Nomes(query->SQL().Text()) : c.nomes);
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Linhas().size(), 5);
}

TEST_F(FiltroGlobal, ConnectorButtonsAppendTheirText)
{
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
        // Each connector brings a blank on both sides, which is why the joined text has double
        // blanks. The result is no valid condition, so the test leaves with Cancel.
        for (TSpeedButton *b : {dialogo->SpeedButton4, dialogo->SpeedButton9, dialogo->SpeedButton8,
                                dialogo->SpeedButton5})
            FormDriver::Click(b);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral(" (  AND  OR  ) "));
        FormDriver::Click(dialogo->B_Cancela);
    });
    dialogo->Filtro(query.get(), false);
}

TEST_F(FiltroGlobal, WithoutAFieldComparisonsAskThenRefuseAndPatternsRefuseAtOnce)
{
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
        dialogo->ListFieldWhere->SetItemIndex(-1);
        // Comparison buttons ask for the value before they look at the field selection, so an
        // answer must be waiting even though it is then discarded.
        driver.ExpectInput(QString(), QStringLiteral("Ana"));
        driver.ExpectMessage(QStringLiteral("Selecione um campo disponível!"));
        FormDriver::Click(dialogo->SpeedButton3);
        // Checks that the input and the message were both used up, so that neither can be taken by
        // the next click.
        EXPECT_TRUE(driver.Done());
        // The pattern button asks nothing: an input box now would fail.
        FormDriver::Click(dialogo->SpeedButton11);
        // The pattern button's refusal arrives as an error in the driver, not as a message box. It
        // is cleared after the check, or ExpectNoErrors at the end would fail on it.
        EXPECT_EQ(driver.Errors(), QStringList{QStringLiteral("Nenhum campo foi selecionado !")});
        driver.ClearErrors();
        // The period button also refuses before asking: a message is expected here but no input.
        driver.ExpectMessage(QStringLiteral("Selecione um campo disponível!"));
        FormDriver::Click(dialogo->SpeedButton12);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QString());
        // An empty answer adds nothing either.
        Seleciona(dialogo->ListFieldWhere, QStringLiteral("NOME"));
        driver.ExpectInput(QString(), QString(), false);
        FormDriver::Click(dialogo->SpeedButton14);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QString());
        FormDriver::Click(dialogo->B_Cancela);
    });
    dialogo->Filtro(query.get(), false);
    driver.ExpectNoErrors();
}

TEST_F(FiltroGlobal, InvalidDateIsRefusedAndLeavesTheCriterion)
{
    FormDriver driver;
    // Starting from a filled criterion shows that a refused date neither appends to the text nor
    // empties it.
    dialogo->MemoWhere->SetText(QStringLiteral("CODIGO > 0"));
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
        Seleciona(dialogo->ListFieldWhere, QStringLiteral("DATA"));
        // The text has the right shape but February has no 31st, so the check must go by the
        // calendar. Further down, 01/13/2020 fails because the month comes second.
        driver.ExpectInput(QString(), QStringLiteral("31/02/2020"));
        driver.ExpectMessage(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
        FormDriver::Click(dialogo->SpeedButton3);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral("CODIGO > 0"));
        // In a period the first value is checked before the second is asked.
        driver.ExpectInput(QString(), QStringLiteral("01/13/2020"));
        driver.ExpectMessage(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
        FormDriver::Click(dialogo->SpeedButton12);
        EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral("CODIGO > 0"));
        FormDriver::Click(dialogo->B_Cancela);
    });
    dialogo->Filtro(query.get(), false);
    driver.ExpectNoErrors();
}

TEST_F(FiltroGlobal, CriteriaTheServerRefusesOrThatWouldWriteKeepTheDialogOpenAndChangeNoRow)
{
    // The second criterion closes the parenthesis the dialog puts around it and opens another at
    // the end, so the wrapped text stays balanced. The third writes through a function call with
    // no DELETE in sight. The last two are ordinary mistakes: an undoubled quote and an unknown
    // column.
    const QStringList criterios = {
        QStringLiteral("1=1; delete from korva_fin.demo_lista"),
        QStringLiteral("1=1) ; delete from korva_fin.demo_lista where (1=1"),
        QStringLiteral("korva_fin.demo_lista_apaga()"),
        QStringLiteral("\"NOME\" = 'O'Brien'"),
        QStringLiteral("NAO_EXISTE = 1"),
    };
    for (const QString &criterio : criterios) {
        SCOPED_TRACE(criterio.toStdString());
        FormDriver driver;
        dialogo->MemoWhere->SetText(QString());
        driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
            FormDriver::Type(dialogo->MemoWhere, criterio);
            // Just the fixed start of the message is matched, as the rest depends on the
            // criterion.
            driver.ExpectMessageContaining(
                QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"));
            FormDriver::Click(dialogo->B_OK);
            EXPECT_TRUE(dialogo->isVisible());
            // A modal result other than mrNone would end the modal loop, so a refused OK must
            // leave it unset.
            EXPECT_EQ(dialogo->ModalResult(), mrNone);
            FormDriver::Click(dialogo->B_Cancela);
        });
        EXPECT_EQ(dialogo->Filtro(query.get(), false), query->SQL().Text());
        driver.ExpectNoErrors();
        EXPECT_EQ(Linhas().size(), 5);
    }
    // The side connection is back to its ordinary mode: an autonomous write
    // on it still works.
    TDatabase *lado = TDatabase::FindDatabase(QStringLiteral("Data_Base"))->SideDatabase();
    EXPECT_FALSE(lado->InTransaction());
    TQuery escrita(QStringLiteral("Q_Escrita"));
    escrita.SetDatabase(lado);
    // Setting valor to itself leaves the data as it was but is still a write, which a read-only
    // transaction would reject.
    escrita.SQL().Add(QStringLiteral("UPDATE korva_fin.demo_lista SET valor = valor WHERE codigo = 1"));
    escrita.ExecSQL();
    EXPECT_EQ(escrita.RowsAffected(), 1);

    // A hidden run that fails reaches the caller as a silent abort.
    FormDriver driver;
    dialogo->MemoWhere->SetText(QStringLiteral("NAO_EXISTE = 1"));
    driver.ExpectMessageContaining(QStringLiteral("Erro no filtro!"));
    EXPECT_THROW(dialogo->Filtro(query.get(), true), EAbort);
}

TEST_F(FiltroGlobal, SortListMovesFieldsBothWaysWithTheirDirection)
{
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
        // The sort lists are on the second tab, index 1.
        dialogo->PageControl1->SelectPageByUser(1);
        Seleciona(dialogo->ListFieldOrder, QStringLiteral("NOME"));
        FormDriver::Click(dialogo->B_adiciona);
        // The direction is read when a field is added: NOME went in before this click and stays
        // plain, VALOR follows it and gets desc.
        FormDriver::Click(dialogo->ckDesc);
        Seleciona(dialogo->ListFieldOrder, QStringLiteral("VALOR"));
        FormDriver::Click(dialogo->B_adiciona);
        EXPECT_EQ(dialogo->ListFieldOrderSelect->Items(), (QStringList{"NOME", "VALOR desc"}));
        EXPECT_EQ(dialogo->ListFieldOrder->Items(), (QStringList{"CODIGO", "DATA"}));
        // Nothing selected: nothing moves.
        dialogo->ListFieldOrder->SetItemIndex(-1);
        FormDriver::Click(dialogo->B_adiciona);
        EXPECT_EQ(dialogo->ListFieldOrderSelect->Count(), 2);
        Seleciona(dialogo->ListFieldOrderSelect, QStringLiteral("VALOR desc"));
        FormDriver::Click(dialogo->B_Remove);
        // Removing cuts the direction off again, so the field returns under its bare name and can
        // be selected as VALOR.
        EXPECT_EQ(dialogo->ListFieldOrder->Items(), (QStringList{"CODIGO", "DATA", "VALOR"}));
        EXPECT_EQ(dialogo->ListFieldOrderSelect->Items(), QStringList{"NOME"});
        // Unticks the box, so VALOR now goes in without desc.
        FormDriver::Click(dialogo->ckDesc);
        Seleciona(dialogo->ListFieldOrder, QStringLiteral("VALOR"));
        FormDriver::Click(dialogo->B_adiciona);
        // A double click moves a field either way too.
        DuploClique(dialogo->ListFieldOrder, QStringLiteral("DATA"));
        EXPECT_EQ(dialogo->ListFieldOrderSelect->Items(), (QStringList{"NOME", "VALOR", "DATA"}));
        DuploClique(dialogo->ListFieldOrderSelect, QStringLiteral("DATA"));
        EXPECT_EQ(dialogo->ListFieldOrder->Items(), (QStringList{"CODIGO", "DATA"}));
        FormDriver::Click(dialogo->B_OK);
    });
    const QString r = dialogo->Filtro(query.get(), false);
    EXPECT_EQ(r, Base + QStringLiteral("/* Clausula ORDER BY */ order by NOME,VALOR"));
    // The chosen sort stays in the control after OK, ready for the next run.
    EXPECT_EQ(dialogo->ListFieldOrderSelect->CommaText(), QStringLiteral("NOME,VALOR"));
    // In ascending order by NOME the name starting with a digit comes before those starting with
    // letters.
    EXPECT_EQ(Nomes(r).first(), QStringLiteral("100% garantido"));
    driver.ExpectNoErrors();
}

TEST_F(FiltroGlobal, FreeCriterionIsAcceptedOnlyAsAConditionOverTheListsColumns)
{
    // The names a criterion may use as columns. Unquoted ones match in any case: nome is accepted
    // below for NOME.
    const QStringList colunas = {"CODIGO", "NOME", "VALOR", "DATA"};
    // Accepted: each also runs on the server as the list's filter.
    const char *aceitos[] = {
        "CODIGO > 1",
        " \"NOME\" = 'O''Brien'",
        "\"VALOR\" > 1000.00 OR \"VALOR\" <= 10.5",
        " CAST(\"VALOR\" AS VARCHAR) like '10%'",
        " \"DATA\" >= TO_DATE('01/03/2020', 'DD-MM-YYYY')",
        " \"NOME\" like '%\\%%'",
        " \"NOME\" BETWEEN 'A' AND 'Bz'",
        "( CODIGO IN (1, 2, 3) OR NOME NOT LIKE 'A%' ) AND VALOR IS NOT NULL",
        "upper(trim(nome)) = 'ANA' and not (valor between 10 and 20)",
        "NVL(VALOR, 0) * 2 + ABS(-3) >= ROUND(10.5, 0)",
        "SUBSTR(NOME, 1, 3) || 'x' <> 'Anax'",
        "TRUNC(DATA) = TO_DATE('31/01/2020', 'DD/MM/YYYY')",
        "TO_CHAR(DATA, 'yyyy') = '2020' AND COALESCE(VALOR, 0) != 0",
        "CODIGO NOT IN (4) AND DATA IS NULL OR NOME NOT BETWEEN 'B' AND 'C'",
        "-VALOR<-10.5 AND VALOR/2>.5 AND CODIGO=-1+2",
        "LOWER (nome) = 'ana' OR codigo = 1e1",
        "NOME = 'Não é ''texto'' -- nem /* comentário */; DELETE'",
    };
    for (const char *c : aceitos) {
        SCOPED_TRACE(c);
        EXPECT_NO_THROW(filtroglobal::ValidaCriterio(QString::fromUtf8(c), colunas));
        FormDriver driver;
        dialogo->MemoWhere->SetText(QString::fromUtf8(c));
        // Passing the validator is not enough: the trial and the real opening must also succeed on
        // the server.
        EXPECT_NO_THROW(Nomes(dialogo->Filtro(query.get(), true)));
        driver.ExpectNoErrors();
    }
    // Refused, naming the token that does not fit.
    struct Recusado {
        const char *criterio;
        const char *token;
    };
    // The token named is where reading stops making sense. In the first case 1=1 is fine and the
    // semicolon is not. An unclosed parenthesis is reported by its opening one, and a missing
    // operand by the last token, OR. Words that are neither a known column nor an allowed function
    // or keyword are refused, as is the alias X. CAST to VARCHAR passes above, to INTEGER not
    // here. A vertical tab doesn't count as a blank.
    const Recusado recusados[] = {
        {"1=1; delete from korva_fin.demo_lista", ";"},
        {"CODIGO = 1 -- e o resto", "--"},
        {"CODIGO = 1 /* e o resto */", "/*"},
        {"CODIGO =-- e o resto", "--"},
        {"CASE WHEN CODIGO = 1 THEN 1 END = 1", "CASE"},
        {"korva_fin.demo_lista_apaga()", "korva_fin"},
        {"set_config('korva.sessao', '1', false) = '1'", "set_config"},
        {"pg_sleep(10) IS NULL", "pg_sleep"},
        {"\"upper\"(NOME) = 'A'", "\"upper\""},
        {"NAO_EXISTE = 1", "NAO_EXISTE"},
        {"\"NOME\" = 'a' AND \"nao existe\" = 1", "\"nao existe\""},
        {"X.NOME = 'a'", "X"},
        {"current_user = 'korva_app'", "current_user"},
        {"CODIGO IN (SELECT codigo FROM korva_fin.demo_lista)", "SELECT"},
        {"CODIGO = :MINIMO", ":"},
        {"CODIGO::text = '1'", ":"},
        {"NOME = $$a$$", "$"},
        {"NOME = E'\\'' OR 1=1", "E'"},
        {"NOME = 'a\\' OR 1=1 --'", "'a\\'"},
        {"NOME = 'sem fim", "'sem fim"},
        {"NOME ~ 'a'", "~"},
        {"CODIGO = 1abc", "1abc"},
        {"CODIGO = 1.2.3", "1.2.3"},
        {"CODIGO = 1 OR", "OR"},
        {"(CODIGO = 1", "("},
        {"UPPER(NOME = 'A'", "("},
        {"CODIGO = 1)", ")"},
        {"NOME = 'a' 'b'", "'b'"},
        {"NOME NOT = 'a'", "="},
        {"CAST(NOME AS INTEGER) = 1", "INTEGER"},
        {"NOME IS 'a'", "'a'"},
        {"NOME = chr(39)", "chr"},
        {"VALOR > 0 and korva.sessao_atual() is not null", "korva"},
        {"CODIGO = 1\vOR 1=1", "\v"},
        {"NOME = U&'\\0041'", "U"},
    };
    for (const Recusado &r : recusados) {
        SCOPED_TRACE(r.criterio);
        // Caught by hand because the message is compared as well; ADD_FAILURE is reached just when
        // nothing was thrown.
        try {
            filtroglobal::ValidaCriterio(QString::fromUtf8(r.criterio), colunas);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Critério inválido: ") + QString::fromUtf8(r.token));
        }
    }
    EXPECT_EQ(Linhas().size(), 5);
}

TEST_F(FiltroGlobal, CriteriaThatWriteOrSwitchTheSessionWhenNotReadOnlyAreRefusedBeforeAnyStatement)
{
    TDatabase *principal = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Kept to compare with the connection's setting after each attempt.
    const QString chave = principal->Sessao();
    struct Hostil {
        QString criterio;
        QString token;
    };
    const Hostil hostis[] = {
        // Would switch the list connection's row-security identity.
        {QStringLiteral("set_config('korva.sessao', '1', false) = '1'"), QStringLiteral("set_config")},
        // Harmless in the read-only trial, a delete when the list opens it.
        {QStringLiteral("CASE WHEN current_setting('transaction_read_only') = 'on' THEN true "
                        "ELSE korva_fin.demo_lista_apaga() END"),
         QStringLiteral("CASE")},
    };
    for (const Hostil &h : hostis) {
        SCOPED_TRACE(h.criterio.toStdString());
        // The refusal comes from the validator, so its whole text is known and can be compared in
        // full.
        const QString mensagem = QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"
                                                "Critério inválido: ") + h.token;
        // Shown: the message, the dialog stays open, nothing is sent.
        {
            FormDriver driver;
            StatementLog::Clear();
            dialogo->MemoWhere->SetText(QString());
            driver.ExpectModal(QStringLiteral("Filtro"), [&](TForm *) {
                FormDriver::Type(dialogo->MemoWhere, h.criterio);
                driver.ExpectMessage(mensagem);
                FormDriver::Click(dialogo->B_OK);
                EXPECT_TRUE(dialogo->isVisible());
                // Counted while the dialog is open, right after OK: not even the trial may have
                // been sent.
                EXPECT_EQ(StatementLog::Entries().size(), 0);
                FormDriver::Click(dialogo->B_Cancela);
            });
            EXPECT_EQ(dialogo->Filtro(query.get(), false), query->SQL().Text());
            driver.ExpectNoErrors();
        }
        // Hidden, as a list applies a kept criterion: the caller gets a
        // silent abort and has nothing to open.
        {
            FormDriver driver;
            StatementLog::Clear();
            dialogo->MemoWhere->SetText(h.criterio);
            driver.ExpectMessage(mensagem);
            QString instrucao;
            // The assignment doesn't happen when Filtro throws, so instrucao stays empty.
            EXPECT_THROW(instrucao = dialogo->Filtro(query.get(), true), EAbort);
            EXPECT_EQ(StatementLog::Entries().size(), 0);
            // If a statement did come back, opening it lets the row count and session checks below
            // show its effect.
            if (!instrucao.isEmpty())
                Nomes(instrucao);   // what the list would do with a statement
            driver.ExpectNoErrors();
        }
        EXPECT_EQ(Linhas().size(), 5);
        // Uses the list's connection, as that is the one whose session setting must not have
        // changed.
        TQuery q(QStringLiteral("Q_Sessao"), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("SELECT current_setting('korva.sessao') S"));
        q.Open();
        EXPECT_EQ(q.FieldByName("S")->AsString(), chave);
    }
}
