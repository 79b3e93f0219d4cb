// The single-record base forms driven as a user would: the Enter rule in
// grids, memos and edits, Esc through B_Sair, closing, the active-form record
// and the provider flags.

#include "forms-base/C_Form.h"
#include "forms-base/C_Form5.h"
#include "forms-base/C_Global_Form7.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/TestDriver.h"

using korvatest::FormDriver;

namespace {

// The controls a test form carries, in tab order: a grid, a memo, an edit.
struct Campos {
    TDBGrid *grid = nullptr;
    TMemo *memo = nullptr;
    TEdit *edit = nullptr;
    // Counts the Enters that get through to the grid's own handler, so a test can tell a key the
    // form consumed from one the grid also saw.
    int gridKeys = 0;
};

// Builds the same three controls on whichever form is passed. The grid's key handler captures c by
// reference, so c must stay at one address for as long as the grid can receive keys; the test
// forms pass their own campos member for that reason.
void PoeCampos(TForm *form, TDataSource *source, Campos &c)
{
    form->SetBounds(0, 0, 600, 400);
    c.grid = new TDBGrid(form, form);
    c.grid->SetName(QStringLiteral("cxGrid1"));
    c.grid->SetBounds(10, 50, 400, 150);
    // The tab orders 0, 1 and 2 are the path the Enter tests expect: grid, memo, edit, then round
    // to the grid again.
    c.grid->SetTabOrder(0);
    c.grid->SetDataSource(source);
    // Three columns give the indexes 0 to 2. The Enter test has this count built into its expected
    // sequence, so adding a column here changes it.
    c.grid->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
    c.grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 150);
    c.grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80);
    c.grid->OnKeyPress = [&c](TObject *, QChar &key) {
        // 13 is the carriage return, the character an Enter press carries; other keys are not
        // counted.
        if (key.unicode() == 13)
            ++c.gridKeys;
    };
    c.memo = new TMemo(form, form);
    c.memo->SetBounds(10, 210, 200, 60);
    c.memo->SetTabOrder(1);
    c.edit = new TEdit(form, form);
    c.edit->SetBounds(10, 280, 200, 22);
    c.edit->SetTabOrder(2);
}

class TF_Teste_Single : public TF_Single_Form {
    KORVA_CLASS(TF_Teste_Single, TF_Single_Form)
public:
    TF_Teste_Single(TComponent *owner, TDataSource *source) : TF_Single_Form(owner)
    {
        // The active-form test expects to read this very name in FormAtivo once the form has been
        // shown.
        SetName(QStringLiteral("F_Teste_Single"));
        PoeCampos(this, source, campos);
    }
    Campos campos;
};

class TF_Teste_Single5 : public TF_Single_Form5 {
    KORVA_CLASS(TF_Teste_Single5, TF_Single_Form5)
public:
    TF_Teste_Single5(TComponent *owner, TDataSource *source) : TF_Single_Form5(owner)
    {
        SetName(QStringLiteral("F_Teste_Single5"));
        PoeCampos(this, source, campos);
    }
    Campos campos;
};

class TF_Teste_Form7 : public TCF_Global_Form7 {
    KORVA_CLASS(TF_Teste_Form7, TCF_Global_Form7)
public:
    TF_Teste_Form7(TComponent *owner, TDataSource *source) : TCF_Global_Form7(owner)
    {
        SetName(QStringLiteral("F_Teste_Form7"));
        PoeCampos(this, source, campos);
    }
    Campos campos;
};

// A list form's plain rule, on a bare form.
class TF_Teste_Simples : public TForm {
    KORVA_CLASS(TF_Teste_Simples, TForm)
public:
    TF_Teste_Simples(TComponent *owner, TDataSource *source) : TForm(owner)
    {
        SetName(QStringLiteral("F_Teste_Simples"));
        // With key preview on, the form's OnKeyPress sees a key before the focused control does.
        // Without it the Enter rule would not get a key pressed in the grid or the memo.
        SetKeyPreview(true);
        // The key arrives by reference, so the rule is able to change it before the grid sees it.
        // The test expects gridKeys to stay 0 on this form.
        OnKeyPress = [this](TObject *, QChar &k) { AplicaRegraEnter(this, k, reSimples); };
        PoeCampos(this, source, campos);
    }
    Campos campos;
};

// Gives the tests an open query of two rows and a data source bound to it. Forms are created in
// the tests themselves and must be freed there, before TearDown unbinds the source.
class BaseForms : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        query = std::make_unique<TQuery>(QStringLiteral("Q_Teste"), QStringLiteral("Data_Base"));
        // The rows are written into the statement, so no table is needed. The casts in the first
        // row fix the column types, and the second row follows them.
        query->SQL().Add(QStringLiteral("SELECT v.* FROM (VALUES (1::integer, 'Um'::varchar(20), 1.5::numeric), "
                                        "(2, 'Dois', 2.5)) v(codigo, nome, valor) ORDER BY 1"));
        query->Open();
        source.SetDataSet(query.get());
    }
    void TearDown() override
    {
        // The source is a member and outlives this call, so it lets go of the query before the
        // query is destroyed.
        source.SetDataSet(nullptr);
        query.reset();
        ModuleTest::TearDown();
    }
    std::unique_ptr<TQuery> query;
    TDataSource source;
};

// Runs one key sequence over a form class F, which must have a campos member and a constructor
// taking an owner and a source. The two flags say what is expected of the form; they do not
// configure it.
template <class F> struct Enter {
    static void Run(TDataSource *source, bool memoKeepsEnter, bool gridKeepsEnter)
    {
        F *form = nullptr;
        CreateForm<F>(Application, form, source);
        Campos &c = form->campos;
        form->Show();

        if (gridKeepsEnter) {
            // Column by column, wrapping from the last to the first; the grid
            // still receives every Enter.
            FormDriver::Focus(c.grid);
            c.grid->SetSelectedIndex(0);
            // From column 0 of three, four Enters lead to 1, 2, back to 0, and 1 again, so the
            // wrap is crossed and the walk is seen to go on after it.
            for (int expected : {1, 2, 0, 1}) {
                // The count is taken before the press because it accumulates over the whole run;
                // only the increase tells that this Enter arrived.
                const int received = c.gridKeys;
                FormDriver::PressKey(c.grid, Qt::Key_Return);
                EXPECT_EQ(c.grid->SelectedIndex(), expected);
                EXPECT_EQ(form->ActiveControl(), c.grid);
                EXPECT_GT(c.gridKeys, received);
            }
            // Presses typed ahead arrive in one turn of the event loop: each
            // still moves one column.
            c.grid->SetSelectedIndex(0);
            // The events below bypass the driver, so they must be aimed at the widget that really
            // holds the keyboard focus.
            QWidget *alvo = QApplication::focusWidget();
            ASSERT_NE(alvo, nullptr);
            for (int i = 0; i < 2; ++i) {
                // sendEvent delivers at once, without going back to the event loop. If a press
                // merely scheduled a move to "current column plus one" worked out from column 0,
                // both presses would end on 1 instead of 2.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                QApplication::sendEvent(alvo, &enter);
            }
            EXPECT_EQ(c.grid->SelectedIndex(), 2);
        } else {
            FormDriver::Focus(c.grid);
            FormDriver::PressKey(c.grid, Qt::Key_Return);
            EXPECT_EQ(form->ActiveControl(), c.memo);
            // The focus moved on and the grid's handler saw nothing, so the form consumed the key
            // before the grid could.
            EXPECT_EQ(c.gridKeys, 0);
        }

        FormDriver::Type(c.memo, QStringLiteral("linha"));
        FormDriver::PressKey(c.memo, Qt::Key_Return);
        if (memoKeepsEnter) {
            EXPECT_EQ(form->ActiveControl(), c.memo);
            // The Enter became a line break: the typed line is followed by a second, empty one.
            EXPECT_EQ(c.memo->Lines(), (QStringList{QStringLiteral("linha"), QString()}));
        } else {
            EXPECT_EQ(form->ActiveControl(), c.edit);
            // The text is unchanged, so the Enter moved the focus without also leaving a line
            // break behind.
            EXPECT_EQ(c.memo->Text(), QStringLiteral("linha"));
        }

        // Enter in an edit moves on (and wraps round to the grid).
        FormDriver::PressKey(c.edit, Qt::Key_Return);
        EXPECT_EQ(form->ActiveControl(), c.grid);
        TComponent::Free(form);
    }
};

} // namespace

// Pairs each form with its expected rule. The arguments after the source are memoKeepsEnter and
// gridKeepsEnter, and the trace in each block names the failing form, since the checks themselves
// sit in a shared function.
TEST_F(BaseForms, EnterFollowsEachFormsRule)
{
    FormDriver driver;
    {
        SCOPED_TRACE("TF_Single_Form: grid variant");
        Enter<TF_Teste_Single>::Run(&source, false, true);
    }
    {
        SCOPED_TRACE("TF_Single_Form5: grid-and-memo variant");
        Enter<TF_Teste_Single5>::Run(&source, true, true);
    }
    {
        SCOPED_TRACE("TCF_Global_Form7: grid variant");
        Enter<TF_Teste_Form7>::Run(&source, false, true);
    }
    {
        SCOPED_TRACE("plain variant");
        Enter<TF_Teste_Simples>::Run(&source, false, false);
    }
    driver.ExpectNoErrors();
}

TEST_F(BaseForms, ToolBarAndEscItemOfEachSingleForm)
{
    // Holds the controls as plain pointers, because B_Sair and Sair1 are reached through the two
    // concrete classes while the loop knows only TForm.
    struct Case {
        TForm *form;
        TSpeedButton *sair;
        TMenuItem *item;
        int width;
        const char *hint;
        const char *itemCaption;
    };
    TF_Teste_Single *single = nullptr;
    CreateForm<TF_Teste_Single>(Application, single, &source);
    TF_Teste_Single5 *single5 = nullptr;
    CreateForm<TF_Teste_Single5>(Application, single5, &source);
    // The forms differ in button width, 80 against 65, and in the language of the hint and the
    // menu item. The button caption is the same on both and is therefore checked as a constant in
    // the loop.
    const Case cases[] = {
        {single, single->B_Sair, single->Sair1, 80, "Cerra la pantalla", "&Salir"},
        {single5, single5->B_Sair, single5->Sair1, 65, "Fechar a tela", "&Sair"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form->ClassName().toStdString());
        EXPECT_EQ(c.form->Caption(), QStringLiteral("<Inserir um Título>"));
        EXPECT_TRUE(c.form->KeyPreview());
        EXPECT_EQ(c.sair->Caption(), QStringLiteral("&Sair"));
        EXPECT_EQ(c.sair->Hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(c.sair->Width(), c.width);
        EXPECT_TRUE(c.sair->FontBold());
        EXPECT_EQ(c.sair->FontColor(), clNavy);
        EXPECT_EQ(c.item->Caption(), QString::fromUtf8(c.itemCaption));
        // Esc is bound as the shortcut of the menu item; the next test shows that pressing it ends
        // up in the handler of B_Sair.
        EXPECT_EQ(c.item->ShortCut(), TextToShortCut(QStringLiteral("Esc")));
        auto *panel = c.form->findChild<TPanel *>(QStringLiteral("Panel_ToolBar"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Height(), 37);
        EXPECT_EQ(panel->Color(), clWhite);
    }
    EXPECT_EQ(single5->FontColor(), clBlack);
    EXPECT_NE(single5->Panel_Separator_1, nullptr);
    TComponent::Free(single);
    TComponent::Free(single5);
}

TEST_F(BaseForms, EscRunsWhateverHandlerBSairHasAndClosingRunsOnCloseOnce)
{
    FormDriver driver;
    TF_Teste_Single *single = nullptr;
    CreateForm<TF_Teste_Single>(Application, single, &source);
    TF_Teste_Single5 *single5 = nullptr;
    CreateForm<TF_Teste_Single5>(Application, single5, &source);
    for (TForm *form : {static_cast<TForm *>(single), static_cast<TForm *>(single5)}) {
        SCOPED_TRACE(form->ClassName().toStdString());
        TSpeedButton *sair = form == single ? single->B_Sair : single5->B_Sair;
        TEdit *edit = form == single ? single->campos.edit : single5->campos.edit;
        // Starts at zero for each form and then runs on through the three ways of leaving, so the
        // later expectations are totals.
        int closes = 0;
        form->OnClose = [&](TObject *, TCloseAction &) { ++closes; };

        // A descendant re-binds B_Sair: Esc runs its handler, not a close.
        const TNotifyEvent inherited = sair->OnClick;
        int own = 0;
        sair->OnClick = [&](TObject *) { ++own; };
        form->Show();
        FormDriver::PressKey(edit, Qt::Key_Escape);
        EXPECT_EQ(own, 1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(closes, 0);

        // The inherited handler closes a modeless form once.
        sair->OnClick = inherited;
        FormDriver::Click(sair);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(closes, 1);

        // Shown modally, Esc ends the run with cancel, OnClose once more.
        driver.ExpectModal(form->Caption(), [&](TForm *) { FormDriver::PressKey(edit, Qt::Key_Escape); });
        EXPECT_EQ(form->ShowModal(), mrCancel);
        // One close from the click and one from the modal run make 2; a handler that ran twice for
        // Esc would give 3.
        EXPECT_EQ(closes, 2);
    }
    TComponent::Free(single);
    TComponent::Free(single5);
    driver.ExpectNoErrors();
}

TEST_F(BaseForms, ActiveFormFollowsTheLastShownAndEmptiesOnAnyDestroy)
{
    // The record is global and may still hold a name from earlier forms, so the test starts from
    // an empty one.
    FormAtivo.clear();
    TF_Teste_Single *a = nullptr;
    CreateForm<TF_Teste_Single>(Application, a, &source);
    EXPECT_TRUE(FormCriado);
    TF_Teste_Single5 *b = nullptr;
    CreateForm<TF_Teste_Single5>(Application, b, &source);
    a->Show();
    EXPECT_EQ(FormAtivo, QStringLiteral("F_Teste_Single"));
    b->Show();
    EXPECT_EQ(FormAtivo, QStringLiteral("F_Teste_Single5"));
    TComponent::Free(b);
    EXPECT_TRUE(a->isVisible());
    // Freeing b empties the record although a is still on screen: it does not fall back to the
    // form shown before.
    EXPECT_EQ(FormAtivo, QString());
    TComponent::Free(a);
    EXPECT_EQ(FormAtivo, QString());
    // Unlike the name, this flag stays set after both forms are gone.
    EXPECT_TRUE(FormCriado);
}

TEST_F(BaseForms, ProviderFlagsOfKeysAndNamedFields)
{
    TF_Teste_Form7 *form = nullptr;
    CreateForm<TF_Teste_Form7>(Application, form, &source);
    TField *codigo = query->FieldByName(u"CODIGO");
    TField *nome = query->FieldByName(u"NOME");
    TField *valor = query->FieldByName(u"VALOR");
    // The extra pfHidden shows that SetFlagKey takes away pfInWhere alone from a field that is not
    // a key and leaves its other flags as they were.
    valor->ProviderFlags = pfInUpdate | pfInWhere | pfHidden;

    form->SetFlagKey(query.get(), {QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    EXPECT_EQ(codigo->ProviderFlags, TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
    EXPECT_EQ(nome->ProviderFlags, TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
    EXPECT_EQ(valor->ProviderFlags, TProviderFlags(pfInUpdate | pfHidden));
    // The key names are compared exactly.
    form->SetFlagKey(query.get(), {QStringLiteral("codigo")});
    EXPECT_EQ(codigo->ProviderFlags, TProviderFlags(pfInUpdate | pfInKey));

    nome->Required = true;
    valor->Required = true;
    // The given flags replace the whole set rather than joining it: NOME held pfInUpdate and
    // pfInKey before and ends with pfHidden alone. Required is cleared along with that.
    form->SetFlagField(query.get(), {QStringLiteral("NOME")}, pfHidden);
    EXPECT_EQ(nome->ProviderFlags, TProviderFlags(pfHidden));
    EXPECT_FALSE(nome->Required);
    // A missing name stops the walk where it stands.
    EXPECT_THROW(form->SetFlagField(query.get(), {QStringLiteral("CODIGO"), QStringLiteral("NAO_EXISTE"),
                                                  QStringLiteral("VALOR")},
                                    pfInWhere),
                 EDatabaseError);
    // CODIGO comes before the missing name and has already been changed; the exception does not
    // undo it. VALOR comes after it and keeps both its flags and Required.
    EXPECT_EQ(codigo->ProviderFlags, TProviderFlags(pfInWhere));
    EXPECT_TRUE(valor->Required);
    EXPECT_EQ(valor->ProviderFlags, TProviderFlags(pfInUpdate | pfHidden));
    TComponent::Free(form);
}
