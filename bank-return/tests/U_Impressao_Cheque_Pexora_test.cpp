// The cheque printing form driven as a user against the real database: the
// account edits and their messages, the buttons that follow the list, the
// print flow's questions and what it writes, the dialogs, the issued-cheques
// list and the receipts.
#include "bank-return/ImpressaoCheque.h"
#include "bank-return/U_Impressao_Cheque_Adiciona_Pexora.h"
#include "bank-return/U_Impressao_Cheque_Modifica_Pexora.h"
#include "bank-return/U_Impressao_Cheque_Pexora.h"
#include "bank-return/U_Impressao_Cheque_Pexora_Numero.h"
#include "bank-return/U_Relatorio_Recibo.h"
#include "bank-return/tests/DadosCheque.h"
#include "bank-return/tests/PaginasCheque.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/report/QuickRep.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TestDriver.h"

#include <QProcess>
#include <QTableView>
#include <map>
#include <gtest/gtest.h>

using korvatest::FormDriver;
using namespace matrizteste;

namespace {

// What a column of the movements 34101..34104 holds, "key:value;...".
QString Movimentos(const char *coluna = "documento")
{
    // The column name is pasted into the SQL as it stands, so it has to be a column of
    // movimento_bancario. The aggregate returns one row, read by value(0). A movement whose column
    // is null drops out of the text, because the concatenation becomes null and string_agg skips
    // it.
    return formsbasetest::LinhasDe(QStringLiteral("SELECT string_agg(sequencial_movimento_bancario || ':' || %1, ';'"
                                                  " ORDER BY sequencial_movimento_bancario) L"
                                                  " FROM korva_fin.movimento_bancario"
                                                  " WHERE sequencial_movimento_bancario BETWEEN 34101 AND 34104")
                                       .arg(QLatin1String(coluna)))
        .value(0);
}
// The documento column of the four movements before any number is written; "-" means no number
// yet. Tests compare the whole text, so a write to a single movement shows up.
const QString kIntocados = QStringLiteral("34101:-;34102:-;34103:-;34104:-");

// No to the face print and to each print after it, in the order asked.
void NaoAsQuatroPerguntas(FormDriver &driver)
{
    // The expectations are queued in the order the form asks, and four of them serve one click on
    // B_Print. They go through fromUtf8 because the table holds plain char literals with accents.
    for (const char *pergunta : {"Deseja imprimir o(s) cheque(s) ?", "Deseja imprimir o(s) verso(s) do(s) cheque(s) ?",
                                 "Deseja imprimir a(s) cópia(s) de cheque(s) ?",
                                 "Deseja imprimir a relação de cheques emitidos ?"})
        driver.ExpectMessage(QString::fromUtf8(pergunta), mrNo);
}

// Every test starts with fresh cheque data, company 341 current and the form already shown. No
// account is chosen yet, so the list stays empty and its buttons off until EscolheConta or the
// same steps are run.
class ImpressaoChequeForm : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Data and company are in place before the form is created, so whatever it reads while
        // opening already sees them.
        chequeteste::PreparaDados();
        SelecionaEmpresa(341);
        form = CreateForm<TF_Impressao_Cheque_Pexora>(Application, F_Impressao_Cheque_Pexora);
        form->Show();
        // Lets the events queued by Show run before the test body starts to type and click.
        FormDriver::FlushEvents();
    }
    void TearDown() override
    {
        // Removes a preview handler a test may have left behind, before the form and the session
        // go.
        SetReportPreviewHandler({});
        // The global is tested and not `form`: a test may free the form itself, which leaves
        // `form` dangling while the global reads as null.
        if (F_Impressao_Cheque_Pexora)
            TComponent::Free(F_Impressao_Cheque_Pexora.data());
        ModuleTest::TearDown();
    }

    // Types into an edit and leaves it, as the user's Tab does.
    void Digita(TWinControl *campo, const QString &texto)
    {
        // The edits do their lookup when the focus leaves them, so typing alone fills nothing. The
        // focus goes to b_executa without clicking it, which runs the edit's step but does not
        // open the list.
        FormDriver::Type(campo, texto);
        FormDriver::Focus(form->b_executa);
    }
    // Bank 901 typed: its default account (agency 0341, account 1234) follows.
    void EscolheConta()
    {
        // Leaving the bank edit also fills agency, account and first number, so one typed value is
        // enough before the click that builds the list.
        Digita(form->AdrockSpinEdit1, QStringLiteral("901"));
        FormDriver::Click(form->b_executa);
    }
    // Each row reads as number, space, payee: "- ANA" while it has no number, "11 ANA" once it has
    // one. It walks the form's own data set, the one the grid and the buttons work on, so the call
    // moves the current row.
    QStringList Lista()
    {
        QStringList linhas;
        TQuery &q = *form->TB_Work_Cheque;
        for (q.First(); !q.Eof(); q.Next())
            linhas << q.FieldByName(u"DOCUMENTO")->AsString() + u' ' + q.FieldByName(u"NOMINAL")->AsString();
        // Back to the first row, so that a delete or change click made after this call acts on the
        // top of the list and not on wherever the loop ended.
        q.First();
        return linhas;
    }
    // True only when every list button is in the asked state. With some on and some off it is
    // false for both arguments, so "all off" has to be asked as BotoesHabilitados(false) and not
    // as the negation of BotoesHabilitados(true).
    bool BotoesHabilitados(bool esperado)
    {
        for (TSpeedButton *b : form->BotoesLista())
            if (b->Enabled() != esperado)
                return false;
        return true;
    }

    // The same object the global points to, kept for short access. It must not be used after the
    // form is freed through the global.
    TF_Impressao_Cheque_Pexora *form = nullptr;
};

TEST_F(ImpressaoChequeForm, ABankWithItsDefaultAccountFillsAgencyAccountAndTheNextNumber)
{
    EXPECT_TRUE(BotoesHabilitados(false));
    FormDriver driver;
    Digita(form->AdrockSpinEdit1, QStringLiteral("901"));
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("BANCO DO CHEQUE"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("0341"));
    EXPECT_EQ(form->Edit3->Text(), QStringLiteral("AGENCIA CENTRO"));
    EXPECT_EQ(form->AdrockSpinEdit2->Value(), 1234);
    EXPECT_EQ(form->Edit4->Text(), QStringLiteral("CONTA CHEQUES"));
    // The account's key, not the number 1234 the user sees; numbering and the query for the
    // cheques to print take this key.
    EXPECT_EQ(form->seq_conta, 34001);
    // After "9" and "10", 11 (not "9" + 1 as text would give).
    EXPECT_EQ(form->AdrockSpinEdit3->Value(), 11);
    // The end number starts this high, so the range limits nothing until a test lowers it.
    EXPECT_EQ(form->AdrockSpinEdit4->Value(), 999999);

    // The list appears with the button, and the eight buttons with it.
    FormDriver::Click(form->b_executa);
    EXPECT_EQ(Lista(), QStringList({"- ANA", "- BRUNO", "- CARLA", "- DIEGO"}));
    EXPECT_TRUE(BotoesHabilitados(true));
    // The total of the list: 1,00 for ANA, 2,00 for BRUNO, 3,00 for CARLA and 10,00 for DIEGO.
    EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("16,00"));

    // A bank whose default account does not exist leaves both empty.
    Digita(form->AdrockSpinEdit1, QStringLiteral("902"));
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("BANCO SEM CONTA"));
    EXPECT_EQ(form->Edit1->Text(), QString());
    // An empty numeric edit reads as 0. The values of bank 901 were there a moment ago, so this
    // also shows that they are cleared and not left beside the new bank.
    EXPECT_EQ(form->AdrockSpinEdit2->Value(), 0);
    driver.ExpectNoErrors();
}

// One wrong value and the message it must bring. The table is built before any form exists, so it
// can name the edit but not point to it.
struct CasoCampo {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *nome;
    const char *banco;     // typed first (empty: none)
    const char *campo;     // the edit typed into
    const char *texto;
    const char *mensagem;
};

class ImpressaoChequeCampos : public ImpressaoChequeForm, public ::testing::WithParamInterface<CasoCampo> {};

TEST_P(ImpressaoChequeCampos, AWrongValueIsToldAndTheFocusGoesBack)
{
    const CasoCampo &c = GetParam();
    FormDriver driver;
    // The agency and account cases need a valid bank first, or there would be nothing to look them
    // up under. An empty text has the terminator as its first character and skips the step.
    if (*c.banco)
        Digita(form->AdrockSpinEdit1, QString::fromLatin1(c.banco));
    // Turns the names of the table into the edits of this test's own form.
    const std::map<std::string, TWinControl *> campos = {
        {"AdrockSpinEdit1", form->AdrockSpinEdit1}, {"Edit1", form->Edit1}, {"AdrockSpinEdit2", form->AdrockSpinEdit2}};
    // at() throws on a name missing from the map, so a mistyped case fails at once and does not go
    // on with a null control.
    TWinControl *campo = campos.at(c.campo);
    // Queued before typing, because the message comes up inside Digita, while the focus is leaving
    // the edit.
    driver.ExpectMessage(QString::fromUtf8(c.mensagem));
    Digita(campo, QString::fromLatin1(c.texto));
    EXPECT_TRUE(driver.Done());
    // Digita had moved the focus to b_executa, so finding it on the edit proves that the form took
    // it back.
    EXPECT_EQ(form->ActiveControl(), campo);
    EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
}

INSTANTIATE_TEST_SUITE_P(
    Mensagens, ImpressaoChequeCampos,
    ::testing::Values(CasoCampo{"bank", "", "AdrockSpinEdit1", "903", "Banco Inexistente !"},
                      CasoCampo{"agency", "901", "Edit1", "9999", "Agência Inexistente !"},
                      CasoCampo{"account", "901", "AdrockSpinEdit2", "4321", "Conta Inexistente !"},
                      // The account of company 342 is not offered to 341: typing it is refused too.
                      CasoCampo{"another_company", "901", "AdrockSpinEdit2", "5678", "Conta Inexistente !"}),
    [](const ::testing::TestParamInfo<CasoCampo> &info) { return std::string(info.param.nome); });

// Choosing from a lookup must have the same effect as typing the code and leaving the edit. The
// dialog is driven from the callback, which runs while the click that opened it is still waiting.
TEST_F(ImpressaoChequeForm, TheLookupsFillTheirEditAndRunItsStep)
{
    FormDriver driver;
    // Typed text narrows the banks by name; the code chosen runs the bank's step.
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [](TForm *f) {
        auto *pesquisa = static_cast<TF_PesquisaGlobal *>(f);
        FormDriver::Type(pesquisa->Word_Search, QStringLiteral("cheque"));
        FormDriver::Click(pesquisa->B_Pesquisa);
        // The search text is in lower case and the name found is BANCO DO CHEQUE, so the search
        // ignores case. One match also means that OK can only pick that bank.
        ASSERT_EQ(pesquisa->Query->RecordCount(), 1);
        FormDriver::Click(pesquisa->B_OK);
    });
    FormDriver::Click(form->b_conta);
    EXPECT_EQ(form->AdrockSpinEdit1->Value(), 901);
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("BANCO DO CHEQUE"));
    // No focus was moved by the test here: the choice itself ran the bank's step and brought in
    // the default account.
    EXPECT_EQ(form->seq_conta, 34001);

    // The account lookup offers only the current company's accounts.
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [](TForm *f) {
        auto *pesquisa = static_cast<TF_PesquisaGlobal *>(f);
        // Company 342's account 5678 must not appear; with it the count would be two.
        EXPECT_EQ(pesquisa->Query->RecordCount(), 1);
        EXPECT_EQ(pesquisa->Query->Fields(0)->AsString(), QStringLiteral("1234"));
        FormDriver::Click(pesquisa->B_Cancela);
    });
    FormDriver::Click(form->SpeedButton4);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(form->AdrockSpinEdit2->Value(), 1234) << "a cancelled lookup changes nothing";
}

TEST_F(ImpressaoChequeForm, TheNumbersAreCheckedBeforeAnyQuestion)
{
    EscolheConta();
    struct Caso {
        int inicial, final;
        const char *mensagem;
    };
    // Zero is refused at either end, then an inverted range. The third case has both numbers above
    // zero, so only the order check can answer it.
    for (const Caso &c : {Caso{0, 20, "Número inicial e/ou final não pode ser ZERO !"},
                          Caso{11, 0, "Número inicial e/ou final não pode ser ZERO !"},
                          Caso{21, 20, "Número inicial não pode ser maior que o final !"}}) {
        // A new driver for each case, so that Done speaks only of the message of this one.
        FormDriver driver;
        form->AdrockSpinEdit3->SetValue(c.inicial);
        form->AdrockSpinEdit4->SetValue(c.final);
        driver.ExpectMessage(QString::fromUtf8(c.mensagem));
        FormDriver::Click(form->B_Print);
        EXPECT_TRUE(driver.Done());
        // The focus goes to the first number even when the last one is at fault, as in the second
        // case.
        EXPECT_EQ(form->ActiveControl(), form->AdrockSpinEdit3);
    }
    EXPECT_EQ(Movimentos(), kIntocados);
}

TEST_F(ImpressaoChequeForm, NoToPrintingNumbersOnlyThatManyInTheListAndTheyLeaveIt)
{
    EscolheConta();
    // The range 11 to 12 holds two numbers, so the batch is ANA and BRUNO, and the other two
    // cheques wait for the next one.
    form->AdrockSpinEdit4->SetValue(12);   // two forms for four cheques
    FormDriver driver;
    NaoAsQuatroPerguntas(driver);
    // While `lp` lives, print jobs go to this function and not to the system's printer command.
    // With every answer No it must not be called; the success it returns only gives the function a
    // value.
    TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
        ADD_FAILURE() << "nothing reaches the printer";
        return TResultadoProcesso{true, 0, {}};
    });
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Without a printed face the numbers stay in the working list, and the movements keep their
    // "-".
    EXPECT_EQ(Movimentos(), kIntocados);
    // The keys of the last batch, separated by commas as an SQL IN list takes them.
    EXPECT_EQ(form->clausula_in_movimento, QStringLiteral("34101,34102"));
    EXPECT_EQ(Lista(), QStringList({"- CARLA", "- DIEGO"}));
    // CARLA's 3,00 and DIEGO's 10,00; the total follows the rows that are left.
    EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("13,00"));

    // Printed to the end, the list is empty and the buttons go off.
    form->AdrockSpinEdit3->SetValue(13);
    form->AdrockSpinEdit4->SetValue(14);
    // The first four answers have been used up, so the second batch needs its own four.
    NaoAsQuatroPerguntas(driver);
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(Lista().isEmpty());
    EXPECT_TRUE(BotoesHabilitados(false));
}

TEST_F(ImpressaoChequeForm, APrintedBatchCarriesItsNumbersAndTheChangedPayeeToTheMovements)
{
    EscolheConta();
    FormDriver driver;
    // The payee of the first row changed through the change dialog.
    driver.ExpectModal(QStringLiteral("Modificar Cheque"), [](TForm *f) {
        // Only the payee may be changed here, so the other two edits are off and the dialog opens
        // with the focus on the one that is on.
        auto *dialogo = static_cast<TF_Impressao_Cheque_Modifica_Pexora *>(f);
        EXPECT_FALSE(dialogo->DBEdit1->Enabled());
        EXPECT_FALSE(dialogo->DBEdit3->Enabled());
        EXPECT_EQ(f->ActiveControl(), dialogo->DBEdit2);
        FormDriver::Type(dialogo->DBEdit2, QStringLiteral("ANA MARIA"));
        FormDriver::Click(dialogo->B_OK);
    });
    FormDriver::Click(form->b_modifica);
    EXPECT_EQ(Lista().value(0), QStringLiteral("- ANA MARIA"));

    // Ten numbers for four cheques: the batch ends with the list, at 14, and 15 to 20 stay unused.
    form->AdrockSpinEdit4->SetValue(20);
    QString enviado;
    // Keeps what would have gone to the printer command; a text that is not empty later proves
    // that the job was sent.
    TLancadorImpressoraEscopo lp([&](const QString &, const QStringList &args) {
        enviado = args.join(u' ');
        return TResultadoProcesso{true, 0, {}};
    });
    driver.ExpectMessage(QStringLiteral("Deseja imprimir o(s) cheque(s) ?"), mrYes);
    // The printer set-up comes right after the Yes to the faces and before the question about the
    // backs.
    driver.ExpectPrintDialog(true);
    driver.ExpectMessage(QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?"), mrNo);
    driver.ExpectMessage(QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?"), mrNo);
    driver.ExpectMessage(QStringLiteral("Deseja imprimir a relação de cheques emitidos ?"), mrNo);
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_FALSE(enviado.isEmpty());
    // Four cheques fill more than one page; the fourth is the one compared on page 2.
    ASSERT_EQ(form->RDprint1->Trabalho()->Paginas(), 2);
    EXPECT_EQ(form->RDprint1->Trabalho()->TextoPagina(2), PaginaQuartoCheque());
    // A printed face is what sends the numbers to the movements: 11 to 14 in list order. After a
    // No, the same column still reads "-".
    EXPECT_EQ(Movimentos(), QStringLiteral("34101:11;34102:12;34103:13;34104:14"));
    // The edit made in the list reaches the movement with the batch, and the payees nobody changed
    // keep their names.
    EXPECT_EQ(Movimentos("nominal"), QStringLiteral("34101:ANA MARIA;34102:BRUNO;34103:CARLA;34104:DIEGO"));
    EXPECT_TRUE(Lista().isEmpty());
}



TEST_F(ImpressaoChequeForm, DeletingARowAsksAndTheButtonsFollowTheList)
{
    EscolheConta();
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Deseja excluir o registro ?"), mrNo);
    FormDriver::Click(form->b_exclui);
    EXPECT_EQ(Lista().size(), 4);
    // Each Yes removes the current row and the next one takes its place, so four clicks empty the
    // list without selecting anything in between.
    for (int i = 0; i < 4; ++i) {
        driver.ExpectMessage(QStringLiteral("Deseja excluir o registro ?"), mrYes);
        FormDriver::Click(form->b_exclui);
    }
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(Lista().isEmpty());
    EXPECT_TRUE(BotoesHabilitados(false));
    // With no rows there is no total, and the edit is blank where a zero might be expected.
    EXPECT_EQ(form->DBEdit1->Text(), QString());
    // The movements themselves are untouched.
    EXPECT_EQ(Movimentos(), kIntocados);
}

TEST_F(ImpressaoChequeForm, TheAddDialogAddsOnlyOnceAListIsShownAndADoneRowKeepsItsNumber)
{
    EscolheConta();
    FormDriver driver;
    // Numbered without printing and out of the list: 34101 as 11, 34102 as 12.
    form->AdrockSpinEdit4->SetValue(12);
    // Leaves two rows in the list and two cheques that are out of it but still unnumbered in the
    // movements, which is what the dialog has to offer below.
    NaoAsQuatroPerguntas(driver);
    FormDriver::Click(form->B_Print);

    driver.ExpectModal(QStringLiteral("Adicionar Cheques"), [&driver](TForm *f) {
        auto *d = static_cast<TF_Impressao_Cheque_Adiciona_Pexora *>(f);
        EXPECT_EQ(d->B_Sair->Caption(), QStringLiteral("&OK"));
        EXPECT_FALSE(d->B_Sair->Enabled()) << "nothing to add before a list is shown";
        EXPECT_FALSE(d->AdrockDateTimeEdit1->Enabled());
        // Esc clicks the same button: still nothing happens.
        d->B_Sair->Click();
        // Still CARLA and DIEGO: a click on the disabled button adds nothing.
        EXPECT_EQ(F_Impressao_Cheque_Pexora->TB_Work_Cheque->RecordCount(), 2);

        // The period of the numbered ones, both messages.
        d->AdrockRadioGroup1->SetItemIndex(1);
        // The group's click step is called directly after the index is set, so that the date edits
        // follow the new choice.
        d->AdrockRadioGroup1Click(d->AdrockRadioGroup1);
        EXPECT_TRUE(d->AdrockDateTimeEdit1->Enabled());
        driver.ExpectMessage(QStringLiteral("Período inicial e/ou final não pode ficar em branco !"));
        FormDriver::Click(d->b_executa);
        d->AdrockDateTimeEdit1->SetText(QStringLiteral("02/12/2026"));
        d->AdrockDateTimeEdit2->SetText(QStringLiteral("01/12/2026"));
        driver.ExpectMessage(QStringLiteral("Período inicial não pode ser maior que o final !"));
        FormDriver::Click(d->b_executa);
        EXPECT_FALSE(d->B_Sair->Enabled());
        d->AdrockDateTimeEdit1->SetText(QStringLiteral("01/12/2026"));
        FormDriver::Click(d->b_executa);
        // The period is the single day 01/12/2026, so finding both cheques shows that its first
        // and last day are included.
        EXPECT_EQ(d->Q_Impresso->RecordCount(), 2);   // "9" and "10"

        // The unnumbered ones not in the list: the two done in this batch.
        d->AdrockRadioGroup1->SetItemIndex(0);
        d->AdrockRadioGroup1Click(d->AdrockRadioGroup1);
        FormDriver::Click(d->b_executa);
        ASSERT_TRUE(d->B_Sair->Enabled());
        // Both still have "-" in the movements, since their faces were not printed, and the batch
        // took them out of the list. CARLA and DIEGO are unnumbered too, but they are in the list
        // and so are not offered.
        ASSERT_EQ(d->Q_Nao_Impresso->RecordCount(), 2);
        EXPECT_EQ(d->Q_Nao_Impresso->FieldByName(u"NOMINAL")->AsString(), QStringLiteral("ANA"));
        // A double click on the row adds it, as "&OK" does.
        QTableView *tabela = d->DBGrid1->Engine().Table();
        // The click needs a point of the table's viewport, taken here from the middle of the first
        // row's second cell; the last argument makes it a double click.
        FormDriver::ClickAt(tabela->viewport(), tabela->visualRect(tabela->model()->index(0, 1)).center(),
                            Qt::NoModifier, true);
        // It left the dialog's list and the dialog stays open.
        EXPECT_EQ(d->Q_Nao_Impresso->RecordCount(), 1);
        EXPECT_TRUE(d->isVisible());
        FormDriver::Click(d->b_cancela);
    });
    FormDriver::Click(form->b_adiciona);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Back in the list with the number it was given.
    QStringList lista = Lista();
    // Sorted so that the place where the added row lands does not matter. "-" sorts before digits,
    // which puts "11 ANA" last.
    lista.sort();
    // ANA comes back as 11 although her movement has no number: the number of the earlier batch
    // was kept with her row.
    EXPECT_EQ(lista, QStringList({"- CARLA", "- DIEGO", "11 ANA"}));
    EXPECT_FALSE(F_Impressao_Cheque_Adiciona_Pexora) << "released after the dialog";
}

TEST_F(ImpressaoChequeForm, AMovementAlreadyInTheListIsToldAndNothingChanges)
{
    EscolheConta();
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Deseja excluir o registro ?"), mrYes);
    FormDriver::Click(form->b_exclui);   // ANA leaves the list
    driver.ExpectModal(QStringLiteral("Adicionar Cheques"), [&driver](TForm *f) {
        auto *d = static_cast<TF_Impressao_Cheque_Adiciona_Pexora *>(f);
        FormDriver::Click(d->b_executa);
        ASSERT_EQ(d->Q_Nao_Impresso->RecordCount(), 1);
        // Meanwhile the same cheque went back into the list.
        cheque::AdicionaCheque(BaseCheque(), 34101);
        driver.ExpectMessage(QStringLiteral("Este registro já existe !"));
        FormDriver::Click(d->B_Sair);
        EXPECT_EQ(f->ActiveControl(), d->DBGrid1);
        FormDriver::Click(d->b_cancela);
    });
    FormDriver::Click(form->b_adiciona);
    EXPECT_TRUE(driver.Done());
    // The three rows left after the delete plus the one put back; the refused add made no second
    // row for ANA.
    EXPECT_EQ(Lista().size(), 4);
}

TEST_F(ImpressaoChequeForm, TheCopyNumberDialogTellsOkFromCancel)
{
    for (const auto &[botao, resultado] : {std::pair{"B_OK", mrOk}, std::pair{"B_Cancela", mrCancel}}) {
        FormDriver driver;
        auto *d = CreateForm<TF_Impressao_Cheque_Pexora_Numero>(form);
        // `b = botao` makes a copy under a new name, because C++17 does not let a lambda capture a
        // structured binding directly.
        driver.ExpectModal(QStringLiteral("Informe o número da cópia cheque..."), [b = botao](TForm *f) {
            auto *dialogo = static_cast<TF_Impressao_Cheque_Pexora_Numero *>(f);
            FormDriver::Type(dialogo->AdrockSpinEdit1, QStringLiteral("7"));
            FormDriver::Click(QString::fromLatin1(b) == u"B_OK" ? dialogo->B_OK : dialogo->B_Cancela);
        });
        EXPECT_EQ(d->ShowModal(), resultado);
        // The typed value stays in the edit after either button, so the caller must go by the
        // modal result and not by the value.
        EXPECT_EQ(d->AdrockSpinEdit1->Value(), 7);
        // The test frees the dialog itself at each turn, after its last read of the edit.
        TComponent::Free(d);
    }
}

TEST_F(ImpressaoChequeForm, TwoSessionsWithTheFormOpenKeepSeparateLists)
{
    EscolheConta();
    // Another workstation opens the same form: its list is built on its own
    // connection, and what it does there never reaches this one.
    HostSession outraEstacao(korvatest::ConnInfo());
    TDatabase outra(QStringLiteral("Outra_Estacao"));
    outra.SetHandle(&outraEstacao);
    cheque::CriaLista(&outra);
    // Numbers 1 to 3 go to the first three cheques of the other list, and marking them done leaves
    // one to print there.
    cheque::MarcaLoteFeito(&outra, cheque::NumeraLote(&outra, 34001, 1, 3));
    // Reads the list again, so that the check sees the table as it is now and not the rows loaded
    // before.
    form->AbreLista();
    EXPECT_EQ(Lista(), QStringList({"- ANA", "- BRUNO", "- CARLA", "- DIEGO"}));

    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Deseja excluir o registro ?"), mrYes);
    FormDriver::Click(form->b_exclui);
    // Four less the three done. The delete just made in this form has not touched the other list
    // either.
    EXPECT_EQ(cheque::ChequesParaImprimir(&outra, 34001).size(), 1u);
    // The drop needs the other connection, so it comes before the handle is cleared.
    cheque::DescartaLista(&outra);
    outra.SetHandle(nullptr);
    form->AbreLista();
    EXPECT_EQ(Lista().size(), 3);
}

TEST_F(ImpressaoChequeForm, TheExportOpensTheFormThroughTheGateAndItsListGoesWithIt)
{
    // The fixture's form goes first, so that the one seen below can only be the one the export
    // creates. From here on `form` dangles, and Digita and EscolheConta, which use it, cannot be
    // called.
    TComponent::Free(F_Impressao_Cheque_Pexora.data());
    RegistraFormulariosCheque();
    // Both clocks return the same fixed time, so the outcome does not vary with the day of the
    // run.
    DefineRelogios([] { return TDateTime(100.0); }, [] { return TDateTime(100.0); });
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Impressão dos Cheques"), [](TForm *f) {
        // The export creates the form, not the test, so its type is checked before its members are
        // used.
        auto *cheques = dynamic_cast<TF_Impressao_Cheque_Pexora *>(f);
        ASSERT_NE(cheques, nullptr);
        EXPECT_EQ(F_Impressao_Cheque_Pexora.data(), cheques);
        FormDriver::Type(cheques->AdrockSpinEdit1, QStringLiteral("901"));
        FormDriver::Focus(cheques->b_executa);
        FormDriver::Click(cheques->b_executa);
        EXPECT_EQ(cheques->TB_Work_Cheque->RecordCount(), 4);
        FormDriver::Click(cheques->B_Sair);
    });
    korvafin::ex_impressao_cheque_pexora(nullptr, 1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_FALSE(F_Impressao_Cheque_Pexora) << "the gate frees a modal form";
    // Its list was dropped with it.
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT CASE WHEN to_regclass('pg_temp.work_cheque') IS NULL THEN 1 ELSE 0 END L"));
    q.Open();
    EXPECT_EQ(q.FieldByName(u"L")->AsInteger(), 1);
}

} // namespace

namespace {

// Cheque 34101 (1,00) paid a title of each of two suppliers (only the first
// title has a bank); cheque 34102 paid no title.
void PreparaPagamentos(int obrigatorioBanco)
{
    // Rows go from payments up to the accounts they depend on and come back in the opposite order,
    // so no row is left pointing at a missing one. The payments of 0,60 (0,50 plus 0,10 of
    // interest) and 0,40 make up the 1,00 of cheque 34101. The configuration is emptied first, so
    // that its single row carries the flag passed in.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.pagamento_titulo WHERE id_pagamento_titulo BETWEEN 34201 AND 34299;"
        "DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 34201 AND 34299;"
        "DELETE FROM korva_mat.fornecedor WHERE codigo_fornecedor BETWEEN 34201 AND 34299;"
        "DELETE FROM korva_fin.especie_titulo WHERE sequencial_especie_titulo = 34201;"
        "DELETE FROM korva_fis.conta_contabil WHERE codigo_conta_contabil BETWEEN 34201 AND 34299;"
        "INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, descricao) VALUES (34203, 'JUROS PAGOS');"
        "INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)"
        "  VALUES (34201, 'DUP', 'DUPLICATA');"
        "INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, cgc_fornecedor, endereco, numero, cidade, uf,"
        "  codigo_conta_contabil) VALUES"
        "  (34201, 'FORNECEDOR ALFA', '11.111.111/0001-11', 'RUA DAS AVES', '10', 'CHAPECO', 'SC', 34201),"
        "  (34202, 'FORNECEDOR BETA', '22.222.222/0001-22', 'RUA DOS PEIXES', '20', 'XAXIM', 'SC', 34202);"
        "INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,"
        "  numero_titulo_banco, data_vencimento, valor, origem, sequencial_especie_titulo, codigo_banco) VALUES"
        "  (34201, 341, 34201, 'NF-100', 'B-100', '2026-12-20', 0.60, 'M', 34201, 901),"
        "  (34202, 341, 34202, 'NF-200', NULL, '2026-12-21', 0.40, 'M', 34201, NULL);"
        "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar,"
        "  sequencial_movimento_bancario, data, valor_bruto, acrescimo1, conta_acrescimo1, valor_liquido) VALUES"
        "  (34201, 34201, 34101, '2026-12-17', 0.50, 0.10, 34203, 0.60),"
        "  (34202, 34202, 34101, '2026-12-17', 0.40, 0, NULL, 0.40);"
        "DELETE FROM korva.config_korva;"
        "INSERT INTO korva.config_korva (obrigatorio_banco_pagar) VALUES (%1);")
                             .arg(obrigatorioBanco));
}

// Every report the preview would show goes to a PDF instead; the texts of
// all of them, in order.
class Visualizacoes {
public:
    // The handler keeps a pointer to this object, so it must stay where it was made while reports
    // are shown.
    Visualizacoes()
    {
        SetReportPreviewHandler([this](TCustomReport &relatorio) {
            // Numbered from the texts already read, so the first file is relatorio-1.pdf, the
            // second relatorio-2.pdf, and none overwrites another.
            const QString pdf = m_saida.File(QStringLiteral("relatorio-%1.pdf").arg(textos.size() + 1));
            relatorio.ExportToPdf(pdf);
            textos << reporttest::PdfText(pdf);
        });
    }
    // The handler is removed before the members it uses are destroyed.
    ~Visualizacoes() { SetReportPreviewHandler({}); }
    QStringList textos;

private:
    reporttest::OutputDir m_saida;
};

} // namespace

TEST_F(ImpressaoChequeForm, TheIssuedChequesListGroupsTheBatchBySupplierWithItsSums)
{
    PreparaPagamentos(0);
    EscolheConta();
    form->AdrockSpinEdit4->SetValue(20);
    Visualizacoes visualizacoes;
    FormDriver driver;
    // The list comes from its own button here, with no print flow, no question and no number given
    // beforehand.
    FormDriver::Click(form->b_relacao);
    driver.ExpectNoErrors();
    ASSERT_EQ(visualizacoes.textos.size(), 1);
    const QString texto = visualizacoes.textos[0];
    for (const char *esperado : {"Relação Cheques Emitidos", "Banco: BANCO DO CHEQUE", "Cta. Contabil", "No. Tit. Banco",
                                 "Favorecido", "Fornecedor", "FORNECEDOR ALFA", "FORNECEDOR BETA", "NF-100", "B-100",
                                 "17/12/2026"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The cheques that paid no title (2,00 + 3,00 + 10,00), each supplier's
    // title, and the whole batch.
    const QStringList linhas = texto.split(u'\n');
    // First line that holds the text, with runs of spaces reduced to one, since the PDF text pads
    // its columns. If nothing matches it is empty, and the endsWith check then fails.
    auto linhaCom = [&linhas](const QString &parte) {
        for (const QString &l : linhas)
            if (l.contains(parte))
                return l.simplified();
        return QString();
    };
    EXPECT_TRUE(linhaCom(QStringLiteral("NF-100")).endsWith(QStringLiteral("0,60"))) << linhaCom(QStringLiteral("NF-100")).toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("15,00")));
    // The 15,00 of the cheques without titles plus 0,60 and 0,40. ANA's cheque counts through its
    // titles, not a second time as 1,00.
    EXPECT_TRUE(texto.contains(QStringLiteral("16,00")));
    EXPECT_FALSE(texto.contains(QStringLiteral("KORVA - Sistemas Corporativos"))) << "no page footer";
}

TEST_F(ImpressaoChequeForm, ReceiptsForTheMarkedChequesOneARowPerPayee)
{
    PreparaPagamentos(0);
    EscolheConta();
    Visualizacoes visualizacoes;
    FormDriver driver;
    // Nothing marked: told, and no dialog.
    driver.ExpectMessage(QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"));
    FormDriver::Click(form->SpeedButton2);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(driver.MessagesSeen().back().request.type, mtInformation);

    // The receipts follow the rows marked in the grid, not the current row.
    form->DBGrid1->SelectedRows().SelectRow(0, true);   // ANA: two suppliers' titles
    form->DBGrid1->SelectedRows().SelectRow(1, true);   // BRUNO: no title
    driver.ExpectModal(QStringLiteral("Impressão de Recibos"), [](TForm *f) {
        auto *d = static_cast<TF_Relatorio_Recibo *>(f);
        EXPECT_TRUE(d->B_Visualiza->Enabled());
        EXPECT_TRUE(d->B_Imprime->Enabled());
        FormDriver::Click(d->B_Visualiza);
        FormDriver::Click(d->B_Sair);
    });
    FormDriver::Click(form->SpeedButton2);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_FALSE(F_Relatorio_Recibo) << "released after the dialog";
    ASSERT_EQ(visualizacoes.textos.size(), 1);
    const QString texto = visualizacoes.textos[0];
    // The spaced title reads back as one word.
    EXPECT_EQ(texto.count(QStringLiteral("RECIBO")), 3) << texto.toStdString();
    // The amounts in words are those of the whole cheques, 1,00 and 2,00, while 0,10 and 0,60
    // belong to the title NF-100.
    for (const char *esperado : {"NUMERO DO CHEQUE:", "901 - BANCO DO CHEQUE", "Recebemos de FRIGORIFICO OESTE",
                                 "UM REAL", "DOIS REAIS", "CHAPECO, 17 de DEZEMBRO de 2026", "FORNECEDOR ALFA",
                                 "FORNECEDOR BETA", "RUA DAS AVES 10", "11.111.111/0001-11", "NF-100, NF-200",
                                 "0,10", "0,60", "BRUNO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(ImpressaoChequeForm, ABankRequiredForPayablesDropsTitlesWithoutOneFromTheReceipts)
{
    // The same data with the flag on; the title NF-200 of FORNECEDOR BETA is the one without a
    // bank.
    PreparaPagamentos(1);
    EscolheConta();
    Visualizacoes visualizacoes;
    form->DBGrid1->SelectedRows().SelectRow(0, true);
    // The dialog is created but not shown, and its button's step is called directly, so the same
    // instance can be run twice with different marks.
    auto *dialogo = CreateForm<TF_Relatorio_Recibo>(form, F_Relatorio_Recibo);
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    ASSERT_EQ(visualizacoes.textos.size(), 1);
    // ANA's cheque alone gives two receipts with the flag off; one is left when the title without
    // a bank is dropped.
    EXPECT_EQ(visualizacoes.textos[0].count(QStringLiteral("RECIBO")), 1);
    EXPECT_TRUE(visualizacoes.textos[0].contains(QStringLiteral("FORNECEDOR ALFA")));
    EXPECT_FALSE(visualizacoes.textos[0].contains(QStringLiteral("FORNECEDOR BETA")));

    // With nothing marked the report is made and freed without any output.
    form->DBGrid1->SelectedRows().Clear();
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    // Still the one text of the first call: an empty report never reaches the preview handler.
    EXPECT_EQ(visualizacoes.textos.size(), 1);
    TComponent::Free(dialogo);
}

TEST_F(ImpressaoChequeForm, ACancelledSetUpOrARefusedJobEndsThePrintWithNothingNumberedOrWritten)
{
    EscolheConta();
    {
        // No answer is queued after the cancelled set-up, because the flow ends there and the
        // other three questions are not asked.
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Deseja imprimir o(s) cheque(s) ?"), mrYes);
        driver.ExpectPrintDialog(false);
        FormDriver::Click(form->B_Print);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();   // a cancel is no error
    }
    {
        FormDriver driver;
        // The job is sent but answered with code 1 and the command's own error text, where the
        // successful jobs of the other tests answer 0.
        TLancadorImpressoraEscopo lp([](const QString &, const QStringList &) {
            return TResultadoProcesso{true, 1, QStringLiteral("lp: Error - The printer or class does not exist.")};
        });
        driver.ExpectMessage(QStringLiteral("Deseja imprimir o(s) cheque(s) ?"), mrYes);
        driver.ExpectPrintDialog(true);
        FormDriver::Click(form->B_Print);
        EXPECT_TRUE(driver.Done());
        // The refusal reaches the user as one error that carries the command's text, and the flow
        // stops without the remaining questions.
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors()[0].contains(QStringLiteral("The printer or class does not exist")));
    }
    EXPECT_EQ(Movimentos(), kIntocados);
    // All four are back to "-" in the list too, so the user can print the same batch again with
    // the same numbers.
    EXPECT_EQ(Lista(), QStringList({"- ANA", "- BRUNO", "- CARLA", "- DIEGO"}));
}

TEST_F(ImpressaoChequeForm, YesToTheListInThePrintFlowShowsTheBatchNumbered)
{
    PreparaPagamentos(0);
    EscolheConta();
    // 11 and 12 only, so the report has to keep to ANA and BRUNO although four cheques are in the
    // list.
    form->AdrockSpinEdit4->SetValue(12);
    Visualizacoes visualizacoes;
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Deseja imprimir o(s) cheque(s) ?"), mrNo);
    driver.ExpectMessage(QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?"), mrNo);
    driver.ExpectMessage(QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?"), mrNo);
    // Each question stands on its own: the list of issued cheques can be asked for after a No to
    // the faces.
    driver.ExpectMessage(QStringLiteral("Deseja imprimir a relação de cheques emitidos ?"), mrYes);
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    ASSERT_EQ(visualizacoes.textos.size(), 1);
    // ANA's two titles and BRUNO's cheque: the first two of the list, not CARLA's or DIEGO's.
    const QString texto = visualizacoes.textos[0];
    EXPECT_TRUE(texto.contains(QStringLiteral("NF-100")));
    EXPECT_TRUE(texto.contains(QStringLiteral("BRUNO")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CARLA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("3,00"))) << "2,00 + 0,60 + 0,40";
    // The batch leaves the list at the end of the flow even so, although the report has just shown
    // it.
    EXPECT_EQ(Lista(), QStringList({"- CARLA", "- DIEGO"}));
}
