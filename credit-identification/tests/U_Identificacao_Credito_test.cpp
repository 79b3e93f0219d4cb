// The undefined-credit list and the credit's dialog against the real
// database, driven as their users and openers do: the filter and its
// account, new credits and the refused ones, deletion, the whole-credit
// return movement, the reversal and its undo, the dialog's editability,
// totals and identification date, the network rules and the drill-down.

#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/tests/CreditoTeste.h"
#include "credit-identification/tests/FixtureCredito.h"
#include "forms-base/C_DetailGrid2.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <QTemporaryDir>
#include <libpq-fe.h>

using korvatest::FormDriver;

// GoogleTest finds a PrintTo overload by argument-dependent lookup when it prints a value from a
// failed assertion. QString lives in the global namespace, so this declaration has to stay outside
// the anonymous namespace below; moved inside, the lookup would not reach it.
void PrintTo(const QString &texto, std::ostream *os);

namespace {

using creditotest::Linhas;
using creditotest::Um;

// Credits of this test, each with its movement made by the database from
// the announcement, on 2026-12-10 unless said: 101 pending on "1001", 102
// identified, 103 reversed, 104 and 105 pending on the two "4004" accounts,
// 106 of type 'V' with its return columns, 107 received (ORIGEM 'R').
const QString Creditos = QStringLiteral(R"SQL(
DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-10', 7611, 'CRI', 'P-101', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (101, 7621, 100.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-11', 7611, 'CRI', 'I-102', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, data_identificacao)
  VALUES (102, 7621, 200.00, 'M', 'I', '2026-12-11');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-12', 7611, 'CRI', 'E-103', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, usuario_estorno,
  data_estorno) VALUES (103, 7621, 300.00, 'M', 'I', 'OUTRO', '2026-12-12 10:00:00');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7604, '2026-12-10', 7611, 'CRI', 'C-104', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo)
  VALUES (104, 7621, 400.00, 'M', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7605, '2026-12-10', 7611, 'CRI', 'X-105', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo)
  VALUES (105, 7621, 500.00, 'M', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-13', 7611, 'CRI', 'V-106', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao,
  historico_bancario_devolucao, especie_movimento_devolucao, documento_devolucao, data_devolucao)
  VALUES (106, 7621, 600.00, 'M', 'V', 'V', 7612, 'DBI', 'DEV-106', '2026-12-15 14:30:00');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-14', 7611, 'CRI', 'R-107', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo)
  VALUES (107, 7621, 700.00, 'R', 'I');
SELECT setval('korva_fin.sq_credito_indefinido', 1000);
)SQL");

// The INSERTs of Creditos never name sequencial_movimento_bancario, so the key read here is the
// one the database put in the row. It comes back as text, ready to be placed in another statement.
QString MovimentoDe(int credito)
{
    return Um(QStringLiteral("SELECT sequencial_movimento_bancario FROM korva_fin.credito_indefinido"
                             " WHERE id_credito_indefinido = %1").arg(credito));
}

// A receipt of title 7651 of `valor` identified against the credit.
void Identifica(int credito, int chave, const char *valor)
{
    // `chave` becomes the id of both the receipt and the row that links it to the credit, so it
    // must be unused in both tables. The receipt is inserted first because the link refers to it.
    // The amount goes into valor and valor_liquido alike. The credit's own data_identificacao is
    // not touched, so a credit covered in full this way still lacks its date until something else
    // sets it.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
        " sequencial_movimento_bancario, data, valor, valor_liquido) VALUES (%1, 7651, %2, '2026-12-10', %3, %3);"
        "INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido,"
        " id_recebimento_titulo) VALUES (%1, %4, %1);")
                             .arg(chave)
                             .arg(MovimentoDe(credito))
                             .arg(QString::fromLatin1(valor))
                             .arg(credito));
}

// Each test gets freshly loaded rows and a newly built list form. Q is the list's own query and
// also the dataset the dialog edits, so a test can look at the row state through Q while the
// dialog is open and read the refreshed row after it closes.
class IdentificacaoCredito : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Creditos uses accounts, histories and a settlement type that it does not insert, so it
        // has to follow the shared fixture text. It ends by setting the id sequence to 1000, which
        // keeps generated ids clear of the fixed 101 to 107. SavingACreditIsAllOrNothing runs the
        // same script again, so it must stay repeatable.
        korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + Creditos);
        CreateForm<TF_Identificacao_Credito>(Application, F_Identificacao_Credito);
        // These shortcuts are read after CreateForm because it is the call that sets the global
        // form pointer.
        form = F_Identificacao_Credito;
        Q = form->Q_Identificao_Credito;
        detalhe = form->F_Identificacao_Credito_Detalhe;
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, so there may be no form to free.
        if (F_Identificacao_Credito)
            TComponent::Free(F_Identificacao_Credito);
        // A test that stops between adding the update prohibition and removing it would otherwise
        // leave the row in the database for the tests that follow.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP'"));
        ModuleTest::TearDown();
    }
    // Shown, then searched over December on the account typed (empty: all).
    void Abre(const QString &conta = {}, bool p = true, bool i = true, bool e = true)
    {
        if (!form->isVisible())
            form->Show();
        form->Edit2->SetText(conta);
        // Checked first: clearing the last box would check another.
        TCheckBox *caixas[] = {form->CheckBox1, form->CheckBox2, form->CheckBox3};
        const bool marcas[] = {p, i, e};
        for (int k = 0; k < 3; ++k)
            if (marcas[k])
                caixas[k]->SetChecked(true);
        for (int k = 0; k < 3; ++k)
            if (!marcas[k])
                caixas[k]->SetChecked(false);
        // The movements of Creditos are dated from 2026-12-10 to 2026-12-14, so this range leaves
        // none of them out and the account and the boxes alone decide what is listed.
        form->AdrockDateTimeEdit1->SetDate(EncodeDate(2026, 12, 1));
        form->AdrockDateTimeEdit2->SetDate(EncodeDate(2026, 12, 31));
        // Calling the handler directly lets its exception reach the test, which
        // AnInvalidAccountStopsTheOpeningWithItsMessage depends on. Errors raised through
        // FormDriver::Click are read from driver.Errors() instead.
        form->b_executaClick(form->b_executa);
    }
    QSet<int> Ids()
    {
        // A set makes the comparison independent of the order in which the query returns its rows.
        QSet<int> s;
        for (int r = 0; r < Q->RecordCount(); ++r) {
            // The scope object places the dataset on row r while it lives, so FieldByName below
            // reads that row. It must be declared inside the loop, to be released before the next
            // row is taken.
            TDataSet::TRowScope linha(Q, r);
            s.insert(Q->FieldByName("ID_CREDITO_INDEFINIDO")->AsInteger());
        }
        return s;
    }
    void Vai(int id)
    {
        // Moving to the row is also what brings the buttons up to date, so tests call this before
        // looking at Enabled or Caption. A missing id records a fatal failure, but ASSERT leaves
        // this helper alone and the calling test goes on.
        ASSERT_TRUE(Q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), id)) << id;
    }
    // Reads from whichever row Q is on at the time of the call, so after a refresh or a new search
    // a test has to go back to its credit with Vai first.
    TField *F(const char *nome) { return Q->FieldByName(QString::fromLatin1(nome)); }

    TF_Identificacao_Credito *form = nullptr;
    // The list form holds one dialog and reuses it for every opening, which is why the modal
    // callbacks can ignore their TForm argument and work through this pointer.
    TF_Identificacao_Credito_Detalhe *detalhe = nullptr;
    TQuery *Q = nullptr;
};

// ---------------------------------------------------------------- filter

TEST_F(IdentificacaoCredito, TheSevenStatusCombinationsSelectTheirCredits)
{
    struct Caso {
        bool p, i, e;
        QSet<int> ids;
    };
    // A credit counts as pending when it has neither an identification date nor a reversal. Origin
    // and type play no part, so the received 107 and the type 'V' credit 106 belong here too.
    const QSet<int> pendentes = {101, 104, 105, 106, 107};
    const Caso casos[] = {
        {true, false, false, pendentes},
        {false, true, false, {102}},
        {false, false, true, {103}},
        {true, true, false, pendentes | QSet<int>{102}},
        {true, false, true, pendentes | QSet<int>{103}},
        {false, true, true, {102, 103}},
        {true, true, true, pendentes | QSet<int>{102, 103}},
    };
    FormDriver driver;
    for (const Caso &c : casos) {
        Abre({}, c.p, c.i, c.e);
        EXPECT_EQ(Ids(), c.ids) << c.p << c.i << c.e;
    }
    driver.ExpectNoErrors();
    // The query text must keep this marker at its very start, also after the status conditions
    // have been put into it.
    EXPECT_TRUE(Q->SQL().Text().startsWith(QStringLiteral("/*PRG # 6358*/")));
    // The eighth combination, with no box checked, cannot be reached through the form because
    // clearing the last box checks another. The function is therefore asked directly, and it
    // answers with no section at all.
    EXPECT_EQ(TF_Identificacao_Credito::SecoesDaSituacao(false, false, false), QStringList());
}

TEST_F(IdentificacaoCredito, ClearingTheLastBoxChecksAnother)
{
    // Only "Pendentes" is checked when the form is built.
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_FALSE(form->CheckBox2->Checked() || form->CheckBox3->Checked());
    // The replacement depends on which box was the last one: clearing the first checks the second,
    // while clearing the second or the third checks the first. With another box still checked, as
    // when the first is cleared beside the third below, nothing is replaced.
    form->CheckBox1->SetChecked(false);
    EXPECT_TRUE(form->CheckBox2->Checked());
    EXPECT_FALSE(form->CheckBox1->Checked());
    form->CheckBox2->SetChecked(false);
    EXPECT_TRUE(form->CheckBox1->Checked());
    form->CheckBox3->SetChecked(true);
    form->CheckBox1->SetChecked(false);
    EXPECT_FALSE(form->CheckBox1->Checked());
    form->CheckBox3->SetChecked(false);
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_FALSE(form->CheckBox2->Checked());
}

TEST_F(IdentificacaoCredito, AnEmptyAccountListsEveryAccountAndRefusesNewAndChange)
{
    FormDriver driver;
    Abre();
    EXPECT_EQ(form->Label14->Caption(), QStringLiteral("< Todas >"));
    for (TLabel *l : {form->Label3, form->Label11, form->Label4, form->Label12})
        EXPECT_EQ(l->Caption(), QStringLiteral("-"));
    // Zero means that no single account is selected and all are listed. A refused number gives -1
    // and a valid one gives the account's key, so the three outcomes can be told apart.
    EXPECT_EQ(form->sequencial_conta_corrente, 0);
    EXPECT_TRUE(Ids().contains(104) && Ids().contains(105) && Ids().contains(101));
    driver.ExpectNoErrors();

    // A new credit needs one account to put its movement on, so the button is refused while the
    // list covers all of them.
    FormDriver::Click(form->B_Novo);
    // The size is asserted before at(0) because reading the first element of an empty list would
    // abort the run instead of failing this test.
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_EQ(driver.Errors().at(0), credito::MsgContaInvalida);
    // Recorded errors add up in the driver, so they are cleared before the next click, which again
    // expects exactly one.
    driver.ClearErrors();
    Vai(101);
    FormDriver::Click(form->B_Altera);
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_EQ(driver.Errors().at(0), credito::MsgContaInvalidaOuEstornado);
    driver.ClearErrors();
    // A reversed credit is not opened for change either, whatever the account.
    Abre(QStringLiteral("1001"));
    Vai(103);
    FormDriver::Click(form->B_Altera);
    ASSERT_EQ(driver.Errors().size(), 1);
    EXPECT_EQ(driver.Errors().at(0), credito::MsgContaInvalidaOuEstornado);
}

TEST_F(IdentificacaoCredito, TheAccountLookupKeepsThePickedOneAndRetypingForgetsIt)
{
    FormDriver driver;
    Abre(QStringLiteral("4004"));
    // Typed: the first account with that number.
    EXPECT_EQ(form->sequencial_conta_corrente, 7604);
    EXPECT_EQ(Ids(), QSet<int>({104}));
    EXPECT_EQ(form->Label12->Caption(), QStringLiteral("Chapecó Centro"));

    // Picked in the lookup: the lookup's key and the account's number.
    driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal"), [&](TForm *) {
        F_PesquisaGlobal->Query->Locate(QStringLiteral("ID"), 7605);
        FormDriver::Click(F_PesquisaGlobal->B_OK);
    });
    form->b_ContaClick(form->b_Conta);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(form->Edit2->Text(), QStringLiteral("4004"));
    // The number alone cannot tell 7604 from 7605, as both are "4004". The key picked in the
    // lookup is therefore kept beside the text, and the search below must use it: it lists credit
    // 105, not 104.
    EXPECT_EQ(form->v_sequencialConta.toInt(), 7605);
    EXPECT_EQ(form->sequencial_conta_corrente, 7605);
    form->b_executaClick(form->b_executa);
    EXPECT_EQ(Ids(), QSet<int>({105}));
    EXPECT_EQ(form->Label12->Caption(), QStringLiteral("Xanxerê"));

    // Another number typed forgets the pick; typing "4004" again finds the first.
    form->Edit2->SetText(QStringLiteral("1001"));
    form->Edit2Exit(form->Edit2);
    // Either an invalid or a null QVariant counts as forgotten; what must not remain is a usable
    // key.
    EXPECT_FALSE(form->v_sequencialConta.isValid() && !form->v_sequencialConta.isNull());
    form->Edit2->SetText(QStringLiteral("4004"));
    form->Edit2Exit(form->Edit2);
    EXPECT_EQ(form->sequencial_conta_corrente, 7604);
    driver.ExpectNoErrors();
}

TEST_F(IdentificacaoCredito, AnInvalidAccountStopsTheOpeningWithItsMessage)
{
    // Both numbers must end in the same refusal, with the same message and the same cleared
    // header.
    for (const char *conta : {"3003", "6006"}) {
        // Starting from a valid account each time proves that the key -1 and the dashes come from
        // the refusal, not from a form that never had an account.
        Abre(QStringLiteral("1001"));
        form->Edit2->SetText(QString::fromLatin1(conta));
        try {
            form->b_executaClick(form->b_executa);
            // Reached when the handler returns normally, which would mean the refused number was
            // accepted.
            ADD_FAILURE() << conta;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), credito::MsgContaInvalida) << conta;
        }
        EXPECT_EQ(form->sequencial_conta_corrente, -1) << conta;
        EXPECT_EQ(form->Label14->Caption(), QStringLiteral("-")) << conta;
        EXPECT_EQ(form->Label11->Caption(), QStringLiteral("-")) << conta;
    }
}

TEST_F(IdentificacaoCredito, RowsAreColouredByStatus)
{
    Abre();
    struct Caso {
        int id;
        TColor cor;
    };
    for (const Caso &c : {Caso{101, clRed}, Caso{102, clBlue}, Caso{103, TColor(0xFF000015)}}) {
        // The draw handler takes the status from the dataset's current row and not from the cell,
        // so the row has to be reached first.
        Vai(c.id);
        TCellDrawInfo cell;
        form->DBGrid1DrawColumnCell(form->DBGrid1, cell);
        EXPECT_EQ(cell.FontColor, c.cor) << c.id;
        // A selected and focused cell is drawn in white whatever the status, so that the text
        // stays readable on the highlight.
        cell.Selected = cell.Focused = true;
        form->DBGrid1DrawColumnCell(form->DBGrid1, cell);
        EXPECT_EQ(cell.FontColor, clWhite) << c.id;
    }
    // The boxes serve as the legend of the list, so their colours must match the ones the rows are
    // drawn in.
    EXPECT_EQ(form->CheckBox1->FontColor(), clRed);
    EXPECT_EQ(form->CheckBox2->FontColor(), clBlue);
}

// ---------------------------------------------------------------- new

// The header of a new credit as the user types it.
void Preenche(TQuery *Q, int historico, const char *especie, const char *documento, const char *valor)
{
    // The dataset must already be inserting or editing when this is called. The account is not
    // filled in here, because the new credit takes it from the list's search.
    Q->FieldByName("CODIGO_HISTORICO")->SetAsInteger(historico);
    Q->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(QString::fromLatin1(especie));
    Q->FieldByName("DOCUMENTO")->SetAsString(QString::fromLatin1(documento));
    // The amount is converted from its text, with a point as decimal mark, so no binary
    // floating-point value comes in between.
    Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QString::fromLatin1(valor)));
    Q->FieldByName("CODIGO_TIPO_BAIXA")->SetAsInteger(7621);
}

TEST_F(IdentificacaoCredito, ANewCreditGetsItsMovementFromTheDatabase)
{
    // The flag decides the type of the new credit: without it the row is stored as 'I', with it as
    // 'A', and then the dialog also shows the customer panel.
    for (bool acerto : {false, true}) {
        FormDriver driver;
        Abre(QStringLiteral("1001"));
        // It must be set before B_Novo is clicked, because the new row and the dialog's panels are
        // prepared during that click.
        form->chamadaDoAcertoPasta = acerto;
        const char *doc = acerto ? "NOVO-A" : "NOVO-I";
        // The callback runs while the click on B_Novo is still waiting for the dialog. The checks
        // after the click therefore see the row as the closed dialog left it.
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
            EXPECT_EQ(Q->State(), dsInsert);
            EXPECT_EQ(detalhe->pnlCliente->Visible(), acerto);
            // On a row being inserted this field is open for typing;
            // TheHeaderIsEditableByTheRowsState shows it disabled on a stored credit.
            EXPECT_TRUE(detalhe->DBEdit4->Enabled());
            Preenche(Q, 7611, "CRI", doc, "1000.00");
            FormDriver::Click(detalhe->B_Grava);
        });
        FormDriver::Click(form->B_Novo);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        const QString id = F("ID_CREDITO_INDEFINIDO")->AsString();
        // The join succeeds only if the credit points at its movement, so the one line checks the
        // link as well as both sides. For the first pass it reads
        // M|I|1000.00|1000.00|7601|7611|NOVO-I|1: the amount typed once appears in both tables,
        // and the account is the one searched for.
        EXPECT_EQ(Um(QStringLiteral("SELECT c.origem || '|' || c.tipo || '|' || c.valor || '|' || m.valor || '|' ||"
                                    " m.sequencial_conta_corrente || '|' || m.codigo_historico_bancario || '|' ||"
                                    " m.documento || '|' || m.codigo_empresa"
                                    " FROM korva_fin.credito_indefinido c JOIN korva_fin.movimento_bancario m"
                                    " ON m.sequencial_movimento_bancario = c.sequencial_movimento_bancario"
                                    " WHERE c.id_credito_indefinido = %1").arg(id)),
                  QStringLiteral("M|%1|1000.00|1000.00|7601|7611|%2|1").arg(acerto ? "A" : "I", doc));
        // The row refreshed with what the database filled in.
        EXPECT_EQ(Q->State(), dsBrowse);
        EXPECT_EQ(F("SITUACAO")->AsString(), QStringLiteral("PENDENTE"));
        EXPECT_FALSE(F("SEQUENCIAL_MOVIMENTO_BANCARIO")->IsNull());
        // A credit without lines is pending in full, so the amount left equals the 1000.00 typed.
        EXPECT_EQ(F("VL_PENDENTE")->AsCurrency(), Currency::FromInt(1000));
        EXPECT_EQ(F("VL_PENDENTE")->DisplayText(), QStringLiteral("1.000,00"));
        // The query holds its changes until they are applied, so none may be left over once the
        // save is done.
        EXPECT_FALSE(Q->UpdatesPending());
    }
}

TEST_F(IdentificacaoCredito, RefusedHistoriesSpeciesAndTypeChangeLeaveNothing)
{
    struct Caso {
        int historico;
        const char *especie;
        // A reference is enough because the messages it is bound to are constants that outlive the
        // table.
        const QString &mensagem;
    };
    // In the last case the history 7611 is acceptable, as the test above saves it with "CRI", so
    // the refusal comes from the species alone. In the first case history and species are both of
    // debit and the history's message wins, which shows the order of the checks.
    const Caso casos[] = {
        {7612, "DBI", credito::MsgHistoricoDebito},
        {9999, "CRI", credito::MsgHistoricoDebito},
        {7615, "CRI", credito::MsgHistoricoGeraCredito},
        {7613, "CRI", credito::MsgHistoricoTransferencia},
        {7614, "CRI", credito::MsgHistoricoTransferencia},
        {7611, "DBI", credito::MsgEspecieDebito},
    };
    // The texts as the users know them, blanks, quotes and line breaks included.
    EXPECT_TRUE(credito::MsgHistoricoDebito.endsWith(QStringLiteral("do tipo \"DÉBITO\" ")));
    EXPECT_EQ(credito::MsgHistoricoGeraCredito.count(u'\r'), 2);
    EXPECT_TRUE(credito::MsgHistoricoTransferencia.contains(QStringLiteral("transferencia \rPor favor")));
    // Credits and movements are counted together, so a refusal that removed the credit but left
    // its movement behind would show as well.
    const QString antes = Um(QStringLiteral("SELECT count(*) || '|' || (SELECT count(*) FROM korva_fin.movimento_bancario)"
                                            " FROM korva_fin.credito_indefinido"));
    for (const Caso &c : casos) {
        FormDriver driver;
        Abre(QStringLiteral("1001"));
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
            Preenche(Q, c.historico, c.especie, "RECUSA", "10.00");
            FormDriver::Click(detalhe->B_Grava);
            // Comparing the whole list demands exactly one message. The row stays in dsInsert
            // afterwards, so what was typed is kept and can be corrected.
            EXPECT_EQ(driver.Errors(), QStringList({c.mensagem})) << c.historico << c.especie;
            driver.ClearErrors();
            EXPECT_EQ(Q->State(), dsInsert);
            // Leaving with unsaved changes asks first. Answering No discards the new row and lets
            // the dialog close; the answer must be registered before the click that raises the
            // question.
            driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
            FormDriver::Click(detalhe->B_Sair);
        });
        FormDriver::Click(form->B_Novo);
        EXPECT_TRUE(driver.Done()) << c.historico;
        EXPECT_EQ(Um(QStringLiteral("SELECT count(*) || '|' || (SELECT count(*) FROM korva_fin.movimento_bancario)"
                                    " FROM korva_fin.credito_indefinido")),
                  antes)
            << c.historico;
    }

    // A changed type without its date of change.
    FormDriver driver;
    Abre(QStringLiteral("1001"));
    Vai(101);
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
        // Credit 101 was created as 'I', so 'A' is a real change of type. Setting the field does
        // not run the radio group's click handler, which is what proposes a date, and the Clear
        // below makes sure that the date is empty when the save checks it.
        F("TIPO")->SetAsString(QStringLiteral("A"));
        F("DATA_ALTERACAO_TIPO")->Clear();
        FormDriver::Click(detalhe->B_Grava);
        EXPECT_EQ(driver.Errors(), QStringList({credito::MsgDataAlteracaoTipo}));
        driver.ClearErrors();
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(detalhe->B_Sair);
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Um(QStringLiteral("SELECT tipo FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 101")),
              QStringLiteral("I"));
}

TEST_F(IdentificacaoCredito, SavingACreditIsAllOrNothing)
{
    // A new credit (its row and its movement) and a whole-credit return (the
    // return movement, the credit's update and its identification date).
    struct Caso {
        const char *nome;
        // Each preparation leaves Q inserting or editing, which is the state Grava needs to find.
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"novo", [&] {
             Q->Insert();
             Preenche(Q, 7611, "CRI", "FALHA", "250.00");
         }},
        {"devolucao", [&] {
             Vai(106);
             Q->Edit();
         }},
    };
    for (const Caso &caso : casos) {
        korvatest::AllOrNothing c;
        c.Tables = {QStringLiteral("korva_fin.credito_indefinido"), QStringLiteral("korva_fin.movimento_bancario")};
        // Reloading with the script of SetUp gives each attempt the same starting rows, without
        // which the tables could not be compared from one attempt to the next.
        c.Fresh = [&] { korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + Creditos); };
        c.Operation = [&] {
            // An attempt that failed leaves the row in edit and its changes unsent, and both have
            // to be dropped before the list can be searched again. On the first attempt the query
            // has not been opened yet, so there is nothing to drop.
            if (Q->Active()) {
                if (Q->State() != dsBrowse)
                    Q->Cancel();
                Q->CancelUpdates();
            }
            Abre(QStringLiteral("1001"));
            caso.prepara();
            // The dialog is not opened here, so the dataset it saves has to be handed to it by
            // hand.
            detalhe->MainTable = Q;
            try {
                detalhe->Grava();
            } catch (...) {
                // When the save fails, the return movement generated for it must also be forgotten
                // by the form, or the row would keep the key of a movement that was rolled back.
                // The exception is thrown on so that the harness learns of the failure.
                form->DesfazDevolucaoGerada();
                throw;
            }
        };
        EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c)) << caso.nome;
        // The last attempt may end with the row still in edit, which must not be carried into the
        // next case or into the freeing of the form.
        if (Q->State() != dsBrowse)
            Q->Cancel();
        Q->CancelUpdates();
    }
}

// ---------------------------------------------------------------- delete

TEST_F(IdentificacaoCredito, DeleteTakesTheMovementAlongAndRefusesACreditWithLines)
{
    FormDriver driver;
    Abre(QStringLiteral("1001"));
    // A received credit cannot be deleted here.
    Vai(107);
    EXPECT_FALSE(form->B_Exclui->Enabled());
    Vai(101);
    EXPECT_TRUE(form->B_Exclui->Enabled());
    // The key is read before the deletion because the credit's row is the place it is taken from.
    const QString movimento = MovimentoDe(101);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(form->B_Exclui);
    driver.ExpectNoErrors();
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 101")),
              QStringLiteral("0"));
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1")
                     .arg(movimento)),
              QStringLiteral("0"));

    // With a title line: refused, nothing changed.
    Identifica(104, 9104, "50.00");
    Abre(QStringLiteral("4004"));
    Vai(104);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(form->B_Exclui);
    EXPECT_EQ(driver.Errors().size(), 1);
    // The count is 1 only if the credit and its movement both survived, so a half-done deletion
    // would show here.
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.credito_indefinido c JOIN korva_fin.movimento_bancario m"
                                " ON m.sequencial_movimento_bancario = c.sequencial_movimento_bancario"
                                " WHERE c.id_credito_indefinido = 104")),
              QStringLiteral("1"));
    // The refused deletion must also be taken back in the list itself, not just in the database.
    EXPECT_TRUE(Ids().contains(104));
}

// ---------------------------------------------------------------- return movement

TEST_F(IdentificacaoCredito, AWholeCreditReturnIsMadeOnceAndNotByAFailedSave)
{
    // Origin 'B' singles out the return movements from those that brought the credits in. The
    // coalesce is needed because joining a null with || would turn the whole line into null.
    const QString movimentos = QStringLiteral(
        "SELECT m.origem || '|' || m.complemento || '|' || m.valor || '|' || m.data || '|' ||"
        " m.sequencial_conta_corrente || '|' || m.codigo_historico_bancario || '|' || m.documento || '|' ||"
        " coalesce(m.codigo_empenho::text, 'null')"
        " FROM korva_fin.movimento_bancario m WHERE m.origem = 'B'");
    // A save that fails after the movement was made.
    korvatest::AdminExec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION korva_fin.teste_falha_credito() RETURNS trigger LANGUAGE plpgsql AS $$"
        " BEGIN IF NEW.sequencial_movimento_devolucao IS NOT NULL THEN RAISE EXCEPTION 'falha simulada'; END IF;"
        " RETURN NEW; END $$;"
        "CREATE TRIGGER teste_falha_credito BEFORE UPDATE ON korva_fin.credito_indefinido"
        " FOR EACH ROW EXECUTE FUNCTION korva_fin.teste_falha_credito();"));
    // The destructor drops the trigger and its function however the test ends, also when an ASSERT
    // leaves early. IF EXISTS is needed because the test drops the trigger itself halfway through.
    struct Remove {
        ~Remove()
        {
            korvatest::AdminExec(QStringLiteral("DROP TRIGGER IF EXISTS teste_falha_credito ON korva_fin.credito_indefinido;"
                                                "DROP FUNCTION IF EXISTS korva_fin.teste_falha_credito();"));
        }
    } remove;
    FormDriver driver;
    Abre(QStringLiteral("1001"));
    Vai(106);
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
        FormDriver::Click(detalhe->B_Grava);
        EXPECT_EQ(driver.Errors().size(), 1);
        driver.ClearErrors();
        // The key must be empty again after the failure. If it stayed in the row, the second click
        // would take the movement for already made and the credit would point at one that does not
        // exist.
        EXPECT_TRUE(F("SEQUENCIAL_MOVIMENTO_DEVOLUCAO")->IsNull());
        EXPECT_TRUE(Linhas(movimentos).isEmpty());
        korvatest::AdminExec(QStringLiteral("DROP TRIGGER teste_falha_credito ON korva_fin.credito_indefinido"));
        FormDriver::Click(detalhe->B_Grava);
        driver.ExpectNoErrors();
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_TRUE(driver.Done());
    // The values come from the return columns of credit 106, with its full 600.00 and its own
    // account 7601. The return was entered for 14:30 on 2026-12-15, and the movement keeps the day
    // without the time.
    EXPECT_EQ(Linhas(movimentos),
              QStringList({QStringLiteral("B|Crédito Indevido|600.00|2026-12-15 00:00:00|7601|7612|DEV-106|null")}));
    EXPECT_EQ(Um(QStringLiteral("SELECT c.sequencial_movimento_devolucao = m.sequencial_movimento_bancario"
                                " FROM korva_fin.credito_indefinido c, korva_fin.movimento_bancario m"
                                " WHERE c.id_credito_indefinido = 106 AND m.origem = 'B'")),
              QStringLiteral("t"));
    // A whole-credit return counts as identified.
    EXPECT_NE(Um(QStringLiteral("SELECT data_identificacao FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 106")),
              QStringLiteral("<null>"));
    // The next save makes none.
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"),
                       [&](TForm *) { FormDriver::Click(detalhe->B_Grava); });
    FormDriver::Click(form->B_Altera);
    // The credit now holds the key of its return movement, which is what stops the second save
    // from making another one.
    EXPECT_EQ(Linhas(movimentos).size(), 1);
}

// ---------------------------------------------------------------- reversal

TEST_F(IdentificacaoCredito, ReversalStoresTheLoginAndItsUndoKeepsTheTime)
{
    FormDriver driver;
    Abre(QStringLiteral("1001"));
    Vai(101);
    EXPECT_TRUE(form->bEstornar->Enabled());
    EXPECT_EQ(form->bEstornar->Caption(), QStringLiteral("Estornar"));
    // A role enabled on the connection does not change the name recorded.
    TQuery papel(QStringLiteral("Q_Papel"), QStringLiteral("Data_Base"));
    papel.SQL().SetText(QStringLiteral("SET ROLE korva_user"));
    papel.ExecSQL();
    FormDriver::Click(form->bEstornar);
    papel.SQL().SetText(QStringLiteral("RESET ROLE"));
    papel.ExecSQL();
    driver.ExpectNoErrors();
    // A boolean joined to text with || gives "true", whereas selected on its own it arrives as
    // "t". That is why the expected texts in these tests differ.
    EXPECT_EQ(Um(QStringLiteral("SELECT usuario_estorno || '|' || (data_estorno IS NOT NULL)"
                                " FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 101")),
              UsuarioBanco() + QStringLiteral("|true"));
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("KORVA_APP"));
    Vai(101);
    EXPECT_EQ(F("SITUACAO")->AsString(), QStringLiteral("ESTORNADO"));
    EXPECT_EQ(form->bEstornar->Caption(), QStringLiteral("Desfazer Estorno"));
    // The longer caption needs a wider button; after the undo the width goes back to 72 together
    // with the short caption.
    EXPECT_EQ(form->bEstornar->Width(), 120);
    EXPECT_TRUE(form->bEstornar->Enabled());

    // The time is moved back so that the undo can be recognised. Afterwards the user is null while
    // data_estorno is later than 2026-01-01, so the undo clears the name but sets the time anew.
    // Had the time been cleared, the whole joined text would be null and the comparison would
    // fail.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET data_estorno = '2026-01-01'"
                                        " WHERE id_credito_indefinido = 101"));
    FormDriver::Click(form->bEstornar);
    driver.ExpectNoErrors();
    EXPECT_EQ(Um(QStringLiteral("SELECT coalesce(usuario_estorno, '<null>') || '|' || (data_estorno > '2026-01-01')"
                                " FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 101")),
              QStringLiteral("<null>|true"));
    Vai(101);
    EXPECT_EQ(F("SITUACAO")->AsString(), QStringLiteral("PENDENTE"));
    EXPECT_EQ(form->bEstornar->Width(), 72);
    // An identified credit cannot be reversed.
    Vai(102);
    EXPECT_FALSE(form->bEstornar->Enabled());
}

TEST_F(IdentificacaoCredito, ReversalIsRefusedWithLinksProhibitionOrAStaleRow)
{
    FormDriver driver;
    // One line for each credit with its reversal user, or '-' for none. Read before the first
    // attempt and again at the end, it shows a reversal that slipped through on any credit, not
    // just on 101 or 104.
    const QString estado = QStringLiteral("SELECT id_credito_indefinido || '|' || coalesce(usuario_estorno, '-')"
                                          " FROM korva_fin.credito_indefinido ORDER BY 1");
    const QStringList antes = Linhas(estado);

    // With a title link the button is off, and a stale click changes nothing.
    Identifica(104, 9104, "10.00");
    Abre(QStringLiteral("4004"));
    Vai(104);
    EXPECT_FALSE(form->bEstornar->Enabled());
    // Setting the flag by hand imitates a click that arrives with an outdated permission. The
    // handler must find the link for itself and must not rely on what was worked out when the row
    // was reached.
    form->pEstornar = true;
    EXPECT_THROW(form->bEstornarClick(form->bEstornar), Exception);

    // Under the update prohibition.
    Abre(QStringLiteral("1001"));
    Vai(101);
    // The prohibition is added after the row was reached, so it has to be looked up at the moment
    // of the click.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.usuario_restricao (usuario, no_update) VALUES ('KORVA_APP', 1)"));
    try {
        form->bEstornarClick(form->bEstornar);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), MsgAlteracaoProibida);
    }
    // It has to go before the next part, which would otherwise be refused with the prohibition's
    // message and not with the one expected there.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP'"));

    // Identified by another session after the scroll.
    EXPECT_TRUE(form->bEstornar->Enabled());
    // The change is made behind the list, which still shows 101 as pending with the button
    // enabled. The reversal must therefore check the stored row and refuse when it no longer
    // qualifies.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET data_identificacao = '2026-12-16'"
                                        " WHERE id_credito_indefinido = 101"));
    try {
        form->bEstornarClick(form->bEstornar);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), credito::MsgEstornoRecusado);
    }
    EXPECT_EQ(Linhas(estado), antes);
}

// ---------------------------------------------------------------- the dialog

TEST_F(IdentificacaoCredito, TheHeaderIsEditableByTheRowsState)
{
    FormDriver driver;
    Abre(QStringLiteral("1001"));
    Vai(101);
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
        // The casts give the list a single element type, without which the loop could not run over
        // controls of different classes.
        for (TControl *c : {static_cast<TControl *>(detalhe->DBEdit4), static_cast<TControl *>(detalhe->DBEdit8),
                            static_cast<TControl *>(detalhe->DBEdit1), static_cast<TControl *>(detalhe->DBEdit2),
                            static_cast<TControl *>(detalhe->DBEdit3), static_cast<TControl *>(detalhe->b_Historico),
                            static_cast<TControl *>(detalhe->AdrockDBDateTimeEdit3)})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(detalhe->DBEdit4->Color(), clMenu);
        EXPECT_TRUE(detalhe->AdrockDBRadioGroup1->Enabled());
        EXPECT_TRUE(detalhe->DbCliente->Enabled());
        EXPECT_TRUE(detalhe->edtDataAlteracaoTipo->Enabled());

        // A change of type proposes the server's time; back to the type of
        // creation clears it.
        F("TIPO")->SetAsString(QStringLiteral("A"));
        // Setting the field in code does not raise the click, so the handler is called as the
        // radio group would call it.
        detalhe->AdrockDBRadioGroup1Click(detalhe->AdrockDBRadioGroup1);
        EXPECT_TRUE(detalhe->PnlDataAlteracao->Visible());
        EXPECT_TRUE(detalhe->pnlCliente->Visible());
        EXPECT_FALSE(F("DATA_ALTERACAO_TIPO")->IsNull());
        // TDateTime counts in days, so 1.0 / 24 allows a difference of one hour between the
        // proposed time and the server's.
        EXPECT_LE(std::abs(double(F("DATA_ALTERACAO_TIPO")->AsDateTime()) - double(DataHoraServidor())), 1.0 / 24);
        F("TIPO")->SetAsString(QStringLiteral("I"));
        detalhe->AdrockDBRadioGroup1Click(detalhe->AdrockDBRadioGroup1);
        EXPECT_FALSE(detalhe->PnlDataAlteracao->Visible());
        EXPECT_FALSE(detalhe->pnlCliente->Visible());
        EXPECT_TRUE(F("DATA_ALTERACAO_TIPO")->IsNull());
        FormDriver::Click(detalhe->B_Sair);
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(IdentificacaoCredito, TheIdentificationDateParameterFixesBothDates)
{
    // With "E" both dates are fixed to the day of the credit's movement, 2026-12-10 for credit
    // 101, and cannot be changed. With "D" they start at the server's current day and stay open to
    // the user.
    for (const char *parametro : {"E", "D"}) {
        // The parameter is stored before the dialog opens, because that is when its two dates are
        // set up.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET data_identificacao_ci = '%1'"
                                            " WHERE codigo_empresa = 1").arg(QString::fromLatin1(parametro)));
        FormDriver driver;
        Abre(QStringLiteral("1001"));
        Vai(101);
        // The QByteArray makes this a comparison of the text; two char pointers would be compared
        // by address.
        const bool e = QByteArray(parametro) == "E";
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
            for (TDateEdit *d : {detalhe->cxDateEdit1, detalhe->cxDateEdit2}) {
                EXPECT_EQ(d->Enabled(), !e) << parametro;
                EXPECT_EQ(d->Date().DateOnly(), e ? EncodeDate(2026, 12, 10) : DataHoraServidor().DateOnly()) << parametro;
            }
            FormDriver::Click(detalhe->B_Sair);
        });
        FormDriver::Click(form->B_Altera);
        EXPECT_TRUE(driver.Done());
    }
}

TEST_F(IdentificacaoCredito, TotalsSetTheIdentificationDateAndOneCentMoreIsTheLimit)
{
    FormDriver driver;
    // The two receipts of 60.00 and 40.00 add up to exactly the 100.00 of credit 101, so nothing
    // is pending even though the identification date is still empty.
    Identifica(101, 9101, "60.00");
    Identifica(101, 9102, "40.00");
    Abre(QStringLiteral("1001"));
    Vai(101);
    EXPECT_EQ(F("VL_PENDENTE")->AsCurrency(), Currency());
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
        EXPECT_EQ(detalhe->ValorTotal, Currency::FromInt(100));
        EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("0,00"));
        // The argument is an amount to be added to the lines already there. With nothing added the
        // total equals the credit, and an equal total is still within the limit.
        EXPECT_FALSE(detalhe->TotalUltrapassaCredito(Currency()));
        FormDriver::Click(detalhe->B_Grava);
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The date stored is the server's day without a time, so it is compared with localtimestamp
    // cut to the day.
    EXPECT_EQ(Um(QStringLiteral("SELECT data_identificacao = date_trunc('day', localtimestamp)"
                                " FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 101")),
              QStringLiteral("t"));
    Vai(101);
    EXPECT_EQ(F("SITUACAO")->AsString(), QStringLiteral("IDENTIFICADO"));

    // One cent more: the limit's text, and the dialog stays open while editing.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.recebimento_titulo SET valor_liquido = 40.01"
                                        " WHERE id_recebimento_titulo = 9102"));
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
        driver.ExpectMessage(credito::MsgLimite, mrOk);
        EXPECT_TRUE(detalhe->TotalUltrapassaCredito(Currency()));
        EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("-0,01"));
        driver.ExpectMessage(credito::MsgLimite, mrOk);
        // The action starts as caHide so that finding caNone afterwards proves the handler changed
        // it. caNone keeps the dialog open.
        TCloseAction acao = caHide;
        detalhe->FormClose(detalhe, acao);
        EXPECT_EQ(acao, caNone);
        // The line is corrected; now the dialog closes.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.recebimento_titulo SET valor_liquido = 40.00"
                                            " WHERE id_recebimento_titulo = 9102"));
        FormDriver::Click(detalhe->B_Sair);
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_TRUE(driver.Done());

    // A line removed: pending again at the next save.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.credito_identificado WHERE id_credito_identificado = 9102;"
                                        "DELETE FROM korva_fin.recebimento_titulo WHERE id_recebimento_titulo = 9102;"));
    Abre(QStringLiteral("1001"));
    Vai(101);
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"),
                       [&](TForm *) { FormDriver::Click(detalhe->B_Grava); });
    FormDriver::Click(form->B_Altera);
    EXPECT_EQ(Um(QStringLiteral("SELECT coalesce(data_identificacao::text, '<null>') FROM korva_fin.credito_indefinido"
                                " WHERE id_credito_indefinido = 101")),
              QStringLiteral("<null>"));
}

TEST_F(IdentificacaoCredito, ClienteForaDaRedeByCustomerPairs)
{
    // 7641 and 7642 share a head office; 7643 has none; 7644 is an
    // unrelated customer whose assignor is 7643 on a title settled today.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc_matriz) VALUES"
        " (7644, 'Mercado Sem Rede', NULL), (7645, 'Outro Sem Rede', NULL);"
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
        " numero_titulo, codigo_cliente, codigo_cedente, codigo_indice, data_emissao, data_vencimento, valor,"
        " situacao_aprovacao, valor_recebido, data_baixa) VALUES (7670, 1, 1, 'CI-7670', 7644, 7645, 1,"
        " '2026-12-01', '2027-01-10', 10, 'A', 10, date_trunc('day', localtimestamp));"));
    Abre(QStringLiteral("1001"));
    Vai(101);
    struct Caso {
        const char *tipo;
        int referencia, titulo, cedente;
        bool fora;
    };
    // Sharing a head office puts two customers in one network, but two customers that both lack
    // one are not joined by that: 7643 and 7645 count as strangers. For type 'I' a title settled
    // today also clears the pair, either through the assignor 7645 or through the reference 7644.
    const Caso casos[] = {
        {"A", 7641, 7641, 0, false},   // same customer
        {"A", 7643, 7643, 0, false},   // same customer without head office
        {"A", 7641, 7642, 0, false},   // same network
        {"A", 7641, 7643, 0, true},    // unrelated
        {"A", 7643, 7645, 0, true},    // both without head office
        {"I", 7641, 7641, 0, false},
        {"I", 7641, 7642, 0, false},
        {"I", 7641, 7643, 0, true},
        {"I", 7641, 7643, 7645, false},   // the assignor on a title settled today
        {"I", 7644, 7643, 0, false},      // the reference on a title settled today
    };
    // TIPO can be set only on a row being edited. The Cancel at the end drops the change, so
    // nothing reaches the database.
    Q->Edit();
    for (const Caso &c : casos) {
        F("TIPO")->SetAsString(QString::fromLatin1(c.tipo));
        EXPECT_EQ(detalhe->ClienteForaDaRede(c.referencia, c.titulo, c.cedente), c.fora)
            << c.tipo << ' ' << c.referencia << ' ' << c.titulo << ' ' << c.cedente;
    }
    Q->Cancel();
}

TEST_F(IdentificacaoCredito, ValidaClienteRedeByTitlesInTheKeyList)
{
    Abre(QStringLiteral("1001"));
    Vai(101);
    struct Caso {
        QVariant referencia;
        QList<int> titulos;
        bool valido;
    };
    // 7651 of 7641 (open), 7654 of 7641 (settled), 7659 of 7642 (network).
    const Caso casos[] = {
        {QVariant(), {7651}, false},
        {7641, {7651, 7654}, true},
        {7641, {7659}, true},
        {7643, {7651}, false},   // an open title counts too
        {7643, {7654}, false},
        {7642, {7651, 7659}, true},
    };
    Q->Edit();
    for (const Caso &c : casos) {
        F("CODIGO_CLIENTE")->SetValue(c.referencia);
        // The titles are handed over through key list 2, which keeps its contents between calls.
        // Without clearing it, the titles of the earlier cases would be checked again with the
        // next ones.
        LimpaClausulaIn(2);
        for (int t : c.titulos)
            AdicionaClausulaIn(2, double(t));
        EXPECT_EQ(detalhe->ValidaClienteRede(0), c.valido) << c.referencia.toString().toStdString();
    }
    Q->Cancel();
}

TEST_F(IdentificacaoCredito, TheHeaderIsSavedBeforeALineAndReadsBackItsMovement)
{
    FormDriver driver;
    Abre(QStringLiteral("1001"));
    Q->Insert();
    Preenche(Q, 7611, "CRI", "ANTES-LINHA", "80.00");
    // Nothing opens the dialog in this test, so the dataset it would get from its opener is set
    // here.
    detalhe->MainTable = Q;
    ASSERT_TRUE(detalhe->GravaCabecalho(true));
    const QString id = F("ID_CREDITO_INDEFINIDO")->AsString();
    // The movement's key is made in the database, so finding it in the field shows that the row
    // was read again after the save.
    EXPECT_EQ(F("SEQUENCIAL_MOVIMENTO_BANCARIO")->AsString(),
              Um(QStringLiteral("SELECT sequencial_movimento_bancario FROM korva_fin.credito_indefinido"
                                " WHERE id_credito_indefinido = %1").arg(id)));
    // The row goes straight back to editing after the header is saved, so that a line can be added
    // to a credit that now has its id. The Cancel below ends that editing; the saved header
    // remains.
    EXPECT_EQ(Q->State(), dsEdit);
    Q->Cancel();
    // A header the database refuses: the message, nothing saved.
    Q->Insert();
    // The same history and species are stopped by Grava with a message of its own. GravaCabecalho
    // is called directly here, so the refusal comes from the database and is shown as
    // MsgErroBaixa.
    Preenche(Q, 7612, "DBI", "RECUSADO", "80.00");
    driver.ExpectMessage(credito::MsgErroBaixa, mrOk);
    EXPECT_FALSE(detalhe->GravaCabecalho(true));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.movimento_bancario WHERE documento = 'RECUSADO'")),
              QStringLiteral("0"));
    Q->Cancel();
    Q->CancelUpdates();
}

// ---------------------------------------------------------------- reports

TEST_F(IdentificacaoCredito, BothReportsPrintTheListWithTotalsAndLinesOnlyWhereThereAreSome)
{
    Identifica(101, 9101, "60.00");
    // A negative amount is needed to see that the reports print it in parentheses and subtract it
    // from the totals.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET valor = -5 WHERE id_credito_indefinido = 107"));
    FormDriver driver;
    // Credit 101 has a line of 60.00 but no identification date, so it is still listed as pending
    // and gives the analytical report something to print.
    Abre(QStringLiteral("1001"), true, false, false);
    QTemporaryDir pasta;
    // Prints to a PDF in the temporary folder and returns its text. The -layout option keeps the
    // columns in place and the final "-" sends the text to standard output, from where Run returns
    // it.
    auto texto = [&](TppReport *r, const char *nome) {
        const QString arquivo = pasta.filePath(QString::fromLatin1(nome));
        r->DeviceType = dtPDF;
        r->TextFileName = arquivo;
        r->Print();
        return reporttest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    };
    for (TppReport *r : {form->ppReport2, form->ppReport1}) {
        // ppReport1 is the one that prints the lines of each credit; ppReport2 prints the credits
        // alone.
        const bool analitico = r == form->ppReport1;
        const QString t = texto(r, analitico ? "a.pdf" : "s.pdf");
        EXPECT_TRUE(t.contains(analitico ? QStringLiteral("Identificação de Créditos - Analítico")
                                         : QStringLiteral("Identificação de Créditos - Sintético")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Frigorífico Korva Ltda")));
        EXPECT_TRUE(t.contains(QStringLiteral("1001 - Movimento Matriz")));
        EXPECT_TRUE(t.contains(QStringLiteral("237 - Banco Bradesco S.A.")));
        EXPECT_TRUE(t.contains(QStringLiteral("2290 - Chapecó Centro")));
        EXPECT_TRUE(t.contains(QStringLiteral("01/12/2026 à 31/12/2026")));
        EXPECT_TRUE(t.contains(QStringLiteral("Usuário: KORVA_APP")));
        // Pending credits 101 (100,00, 40,00 pending), 106 (600,00) and 107 (-5,00).
        EXPECT_TRUE(t.contains(QStringLiteral("(5,00)"))) << t.toStdString();
        // The credits add up to 100.00 + 600.00 - 5.00 = 695.00. What is pending adds up to 40.00
        // + 600.00 - 5.00 = 635.00, since 60.00 of credit 101 is covered by its line.
        EXPECT_TRUE(t.contains(QStringLiteral("695,00"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("635,00"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("PENDENTE")));
        // Only credit 101 has title lines; no credit has cheques or returns.
        EXPECT_EQ(t.contains(QStringLiteral("CI-7651")), analitico);
        EXPECT_EQ(t.contains(QStringLiteral("Títulos")), analitico);
        EXPECT_FALSE(t.contains(QStringLiteral("Cheques")));
        EXPECT_FALSE(t.contains(QStringLiteral("Devoluções Créditos")));
    }
    driver.ExpectNoErrors();
}

// ---------------------------------------------------------------- drill-down

TEST_F(IdentificacaoCredito, TheDrillDownShowsTheCallersCreditReadOnly)
{
    // Each row is turned into text as a whole, so a change in any column of any credit would show
    // in the comparison at the end.
    const QString tudo = QStringLiteral("SELECT c::text FROM korva_fin.credito_indefinido c ORDER BY 1");
    const QStringList antes = Linhas(tudo);
    FormDriver driver;
    bool visto = false;
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *f) {
        // The dialog is taken from the callback's argument and not from the fixture's pointer,
        // because ConsultaCredito is a static function that takes the application and an id, not
        // this fixture's form.
        auto *d = static_cast<TF_Identificacao_Credito_Detalhe *>(f);
        TQuery *q = d->MainTable;
        visto = true;
        // The dataset holds the requested credit alone, found by its id without any search having
        // been run on the list.
        EXPECT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->FieldByName("ID_CREDITO_INDEFINIDO")->AsInteger(), 104);
        EXPECT_EQ(q->State(), dsBrowse);
        EXPECT_FALSE(d->Grava1->Visible());
        EXPECT_FALSE(d->Grava1->Enabled());
        EXPECT_TRUE(d->B_Sair->Enabled());
        EXPECT_TRUE(d->DBEdit8->ReadOnly() || !d->DBEdit8->Enabled());
        // No return can be added or removed from the read-only view.
        EXPECT_FALSE(d->b_addDevolucao->Enabled());
        EXPECT_FALSE(d->b_delDevolucao->Enabled());
        // Handlers that write act only on a row being edited.
        d->AdrockDBRadioGroup1Click(d->AdrockDBRadioGroup1);
        d->DbClienteExit(d->DbCliente);
        EXPECT_EQ(q->State(), dsBrowse);
        FormDriver::Click(d->B_Sair);
    });
    // The call returns after the dialog has closed, so the stored rows can be compared right away.
    TF_Identificacao_Credito::ConsultaCredito(Application, 104);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(tudo), antes);
}

} // namespace
