// The cashier settlement driven as a cashier would, on the test database:
// the six criteria, the settlement type, the refusals of "&Baixar", the work
// lines it stages, the cash receipt written whole or not at all, the bank
// and conversion roads, the session-private work table, and return mode as
// the merchandise-return wizard opens it.

#include "settlement/U_Recebimento_Titulo.h"

#include "forms-base/NumEdit.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "settlement/U_Recebimento_Titulo_Banco.h"
#include "settlement/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "settlement/U_Recebimento_Titulo_Cheque.h"
#include "settlement/tests/OperadorCaixa.h"
#include "tests/support/FaultInjection.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

using korvatest::FormDriver;
using Form = TF_Recebimento_Titulo;

// Companies 1 (the session's) and 2, both seen by the login. Title 7201 of
// customer 700 is 1 010,00 with a rebate of 10,00 (open 1 000,00), due five
// days ago with a fine of 2 % (20,00) and 2,40 a day (12,00), and 2 % off up
// to today; 7202 and 7203 are due in March of two years, 7203 with bank
// number 00012345; 7204 is settled; 7205 belongs to customer 701; "12" and
// "15" are of collection species 2, which bars the type "Banco"; 7208 is
// company 2's. Company 1 routes fine and interest to addition 1 (account
// 3101) and the rebate to discount 1 (account 3201).
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.recebimento_titulo_cheque, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.tipo_baixa_especie_cobranca, korva_fin.cliente, korva_fin.parametros, korva_fis.conta_contabil,
         korva_fis.filial, korva_fin.indice, korva_fis.empresa, korva.config_korva, korva.empresa_usuario,
         korva_rh.funcionario, korva.clausula_in, korva_fin.movimento_bancario, korva_fin.cheque_pre,
         korva_fin.conta_corrente, korva_fin.agencia, korva_fin.banco, korva_fin.especie_titulo CASCADE;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 72, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, numero_conta, nome, ativa)
  VALUES (7210, 1, '1001', 'Caixa Matriz', 'S');
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (7220, 'CH', 'Cheque');
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_historico_recebimento, codigo_indice) VALUES
  (1, 'Frigorífico Korva Ltda', 7, 1), (2, 'Laticínios Serra Azul', NULL, NULL);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2);
INSERT INTO korva.config_korva (moeda_nacional) VALUES (1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES
  (700, 'Açougue Central Ltda'), (701, 'Mercado do Porto');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES
  (1, 'A Vista', 'D', 1), (2, 'Banco', 'B', 1), (3, 'Cheque Pré-Datado', 'C', 1), (4, 'Conversão', 'V', 1),
  (5, 'Desconto Folha', 'F', 1), (6, 'Cancelamento', 'N', 1), (7, 'Compensação', 'CD', 1),
  (8, 'Banco da Matriz', 'B', 1), (9, 'Pagamento', 'D', 0);
INSERT INTO korva_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario) VALUES (8, 'OUTRO_CAIXA');
INSERT INTO korva_fin.tipo_baixa_especie_cobranca (id_especie_cobranca, codigo_tipo_baixa) VALUES (2, 2);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
  (901, 1, 3101, 'Juros recebidos'), (902, 1, 3201, 'Descontos concedidos'), (903, 2, 3101, 'Juros da outra');
INSERT INTO korva_fin.parametros (codigo_empresa, rec_acrescimo1, rec_acrescimo2, rec_desconto1, rec_desconto2,
  rec_acrescimo1_multa, rec_acrescimo1_mora, rec_desconto1_abatimento, sequencial_especie_cheque)
  VALUES (1, 901, NULL, 902, NULL, 1, 1, 1, 7220);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  numero_titulo_banco, data_emissao, data_vencimento, valor, abatimento, multa, mora_diaria, desconto, data_desconto,
  codigo_cliente, codigo_indice, valor_recebido, data_baixa, id_especie_cobranca) VALUES
  (7201, 1, 1, 'T-7201', NULL, CURRENT_DATE - 40, CURRENT_DATE - 5, 1010.00, 10.00, 2, 2.40, 2, CURRENT_DATE,
   700, 1, 0, NULL, 1),
  (7202, 1, 1, 'T-7202', NULL, '2026-12-01', '2027-03-10', 500.00, NULL, NULL, NULL, NULL, NULL, 700, 1, 0, NULL, 1),
  (7203, 1, 1, 'T-7203', '00012345', '2025-12-01', '2026-03-15', 300.00, NULL, NULL, NULL, NULL, NULL, 700, 1, 0,
   NULL, 1),
  (7204, 1, 1, 'T-7204', NULL, '2026-11-01', '2027-05-01', 100.00, NULL, NULL, NULL, NULL, NULL, 700, 1, 100, '2026-12-01', 1),
  (7205, 1, 1, 'T-7205', NULL, '2026-11-01', '2027-01-10', 200.00, NULL, NULL, NULL, NULL, NULL, 701, 1, 0, NULL, 1),
  (7206, 1, 1, '12', NULL, '2026-11-01', '2027-06-10', 120.00, NULL, NULL, NULL, NULL, NULL, 700, 1, 0, NULL, 2),
  (7207, 1, 1, '15', NULL, '2026-11-01', '2027-06-15', 150.00, NULL, NULL, NULL, NULL, NULL, 700, 1, 0, NULL, 2),
  (7208, 2, 2, 'T-7208', NULL, '2026-11-01', '2027-07-01', 80.00, NULL, NULL, NULL, NULL, NULL, 700, 1, 0, NULL, 1);
)SQL";

// The queries in this file join their columns into one text column named L, so a whole row
// compares as a single string.
QStringList Linhas(const QString &sql) { return formsbasetest::LinhasDe(sql); }

// The work lines of this session, whole.
QStringList LinhasTrabalho()
{
    // Joining with || gives NULL as soon as one part is NULL, which is why the four accounts,
    // empty on many lines, are turned into '-'. The amounts and keys are left bare, so they must
    // be filled. Today's date becomes "hoje" so that the expected text does not change with the
    // day of the run, and ordering by title makes the order in which the lines were staged
    // irrelevant.
    return Linhas(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER || ' ' || SEQUENCIAL_MOVIMENTO_BANCARIO || '/' || SEQUENCIAL_CHEQUE_PRE"
        "       || ' tipo ' || CODIGO_TIPO_BAIXA || ' bruto ' || VALOR_BRUTO || ' acr ' || ACRESCIMO1 || '/' || ACRESCIMO2"
        "       || ' desc ' || DESCONTO1 || '/' || DESCONTO2 || ' liq ' || VALOR_LIQUIDO || ' contas '"
        "       || COALESCE(CONTA_ACRESCIMO1::text, '-') || '/' || COALESCE(CONTA_ACRESCIMO2::text, '-') || '/'"
        "       || COALESCE(CONTA_DESCONTO1::text, '-') || '/' || COALESCE(CONTA_DESCONTO2::text, '-')"
        "       || CASE WHEN DATA = CURRENT_DATE THEN ' hoje' ELSE ' ' || DATA END L"
        "  FROM WORK_RECEBIMENTO ORDER BY SEQUENCIAL_TITULO_RECEBER"));
}

// Reads the receipts in the same layout as the work lines, without the bank and cheque keys and
// the date, so a receipt can be compared by eye with the line it came from. They come in the order
// of their own key.
QStringList Recibos()
{
    return Linhas(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER || ' tipo ' || CODIGO_TIPO_BAIXA || ' valor ' || VALOR || ' acr ' || ACRESCIMO1"
        "       || '/' || ACRESCIMO2 || ' desc ' || DESCONTO1 || '/' || DESCONTO2 || ' liq ' || VALOR_LIQUIDO"
        "       || ' contas ' || COALESCE(CONTA_ACRESCIMO1::text, '-') || '/' || COALESCE(CONTA_ACRESCIMO2::text, '-')"
        "       || '/' || COALESCE(CONTA_DESCONTO1::text, '-') || '/' || COALESCE(CONTA_DESCONTO2::text, '-') L"
        "  FROM KORVA_FIN.RECEBIMENTO_FATURA ORDER BY SEQUENCIAL_RECEBIMENTO_FATURA"));
}

// Gives each test a freshly filled database and helpers that act on the form through its controls
// and handlers. The helpers work on f, so Abre must run first; a test whose form is opened by
// other code has to drive that form directly.
class RecebimentoTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        Cadastro();
    }
    void TearDown() override
    {
        // The form goes before the base class takes its surroundings down. A test may already have
        // deleted it, or never opened it; f is then null and the delete does nothing.
        delete f.data();
        ModuleTest::TearDown();
    }
    // The script starts with a TRUNCATE, so it can run any number of times, even within one test.
    // kOperadorCaixa has to come second, because that TRUNCATE would wipe rows put earlier into
    // the tables it lists. The function is static so that a lambda without captures can call it.
    static void Cadastro() { korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa)); }
    static void Admin(const char *sql) { korvatest::AdminExec(QString::fromUtf8(sql)); }

    // Shows the form without a modal loop, so the test goes on running beside it. The pending
    // events are flushed first, so the test starts from a form that has finished showing itself.
    void Abre()
    {
        f = new Form(Application);
        f->Show();
        FormDriver::FlushEvents();
    }
    // Calls the change handler itself, so switching does not depend on the combo raising the event
    // when its index is set from code. The indices used are 1 for the title number, 2 for the
    // customer, 3 for the period and 4 for the bar code; the form opens on "Chave".
    void Criterio(int indice)
    {
        f->ComboBox1->SetItemIndex(indice);
        f->ComboBox1Change(f->ComboBox1);
    }
    // This criterion has no search button: leaving the field is what looks the key up, so the exit
    // handler is called right after the text is set.
    void Chave(const char *chave)
    {
        f->Edit1->SetText(QString::fromLatin1(chave));
        f->Edit1Exit(f->Edit1);
    }
    // Edit4 serves both the title number and the bar code, so the criterion chosen beforehand
    // decides how the text is searched.
    void Texto(const QString &texto)
    {
        f->Edit4->SetText(texto);
        f->Edit4Exit(f->Edit4);
    }
    // The criterion comes first, because switching it drops the earlier result. Leaving the code
    // field brings the customer's name, and only the click on the button runs the search. A month
    // of 0 means no month filter.
    void Cliente(int codigo, int mes = 0)
    {
        Criterio(2);
        f->Edit2->SetText(QString::number(codigo));
        f->Edit2Exit(f->Edit2);
        f->Edit_Mes->SetText(QString::number(mes));
        FormDriver::Click(f->b_executa);
    }
    // Leaving the field looks the type up and sets the label, the grid's selection mode and the
    // state of "&Baixar", so a test picks the type before it marks rows or clicks.
    void Tipo(int codigo)
    {
        f->Edit3->SetText(QString::number(codigo));
        f->Edit3Exit(f->Edit3);
    }
    // The form settles the row its dataset stands on, so moving the cursor is the same as choosing
    // a title. The key must be in the open list; a failed ASSERT leaves only this helper, and the
    // test itself goes on.
    void Seleciona(int chave)
    {
        ASSERT_TRUE(f->Q_Titulo_Aberto->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave)) << chave;
    }
    // The grid marks the row the cursor is on, hence the move first. The cursor stays there, so
    // the last title marked is also the current one.
    void Marca(int chave)
    {
        Seleciona(chave);
        f->DBGrid3->SelectedRows().SetCurrentRowSelected(true);
    }
    // Tells a closed dataset, returned as the one entry "closed", from an open one without rows,
    // returned as an empty list. The keys are sorted as text, which equals their numeric order
    // because they all have four digits. The cursor ends on the first row, so a test must select
    // its title again afterwards.
    QStringList Lista() const
    {
        QStringList l;
        if (!f->Q_Titulo_Aberto->Active())
            return {QStringLiteral("closed")};
        for (f->Q_Titulo_Aberto->First(); !f->Q_Titulo_Aberto->Eof(); f->Q_Titulo_Aberto->Next())
            l << f->Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsString();
        f->Q_Titulo_Aberto->First();
        l.sort();
        return l;
    }
    // The line editor answered: confirmed (Tag 1) or left.
    static void Editor(FormDriver &driver, bool confirma)
    {
        // Only queues the answer: the click that follows opens the window and waits for it to
        // close, so this must be called before the click. The flag is captured by value because
        // the callback runs after this function has returned.
        driver.ExpectModal(QStringLiteral("Detalhes Recebimento Título"), [confirma](TForm *form) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe *>(form);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->AdrockDBDateTimeEdit1->Enabled());
            e->SetTag(confirma ? 1 : 0);
            form->SetModalResult(confirma ? mrOk : mrCancel);
        });
    }

    // The pointer clears itself when the form is destroyed, whoever deletes it, so it never
    // dangles between tests and TearDown.
    QPointer<Form> f;
};

// ------------------------------------------------------------ criteria

TEST_F(RecebimentoTest, TheSixCriteriaFillTheListWithBoundValuesOnly)
{
    // Expected messages are queued just before the step that raises them, and in that order.
    FormDriver driver;
    Abre();
    EXPECT_EQ(f->Caption(), QStringLiteral("Liquidação de Títulos"));
    EXPECT_EQ(f->DBLookupComboBox1->Text(), QStringLiteral("(01) Frigorífico Korva Ltda"));
    EXPECT_EQ(f->DBLookupComboBox3->Text(), QStringLiteral("(0) <Todas> "));
    EXPECT_EQ(f->ComboBox1->Text(), QStringLiteral("Chave"));
    EXPECT_TRUE(f->Edit1->Visible());
    // With "Chave" the search runs on leaving the field, so there is nothing for the button to do;
    // "Período" shows it further down.
    EXPECT_FALSE(f->b_executa->Visible());
    // No settlement type has been entered yet, and only a valid one enables the button.
    EXPECT_FALSE(f->b_baixar->Enabled());
    EXPECT_FALSE(f->b_imprime->Visible());
    // This right depends on the operator's employee row: the return mode test deletes those rows
    // and finds 0.
    EXPECT_EQ(f->permite_cancelar, 1);

    // "Chave": an open title is added; a settled one is refused; a key
    // entered twice is kept twice and listed once.
    Chave("7201");
    EXPECT_EQ(Lista(), QStringList({"7201"}));
    EXPECT_TRUE(f->b_detalhes->Enabled());
    driver.ExpectMessage(QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !"));
    Chave("7204");
    Chave("7201");
    EXPECT_EQ(Lista(), QStringList({"7201"}));
    // A refused key is not added: 7204 was typed between the two 7201 and left no trace.
    EXPECT_EQ(f->clausula_in_titulo, QStringLiteral("7201,7201"));
    driver.ExpectMessage(QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !"));
    Chave("7208");   // another local company's
    EXPECT_TRUE(driver.Done());

    // "Número Título": the same text without the blank; an injection text
    // is a title number like any other and finds nothing.
    Criterio(1);
    // Switching the criterion empties the collected keys and closes the list, so titles found one
    // way cannot mix with those found another way.
    EXPECT_TRUE(f->clausula_in_titulo.isEmpty());
    EXPECT_FALSE(f->Q_Titulo_Aberto->Active());
    Texto(QStringLiteral("T-7202"));
    EXPECT_EQ(Lista(), QStringList({"7202"}));
    driver.ExpectMessage(QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!"));
    Texto(QStringLiteral("T-7204"));
    driver.ExpectMessage(QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!"));
    Texto(QStringLiteral("1) OR (1=1"));
    EXPECT_EQ(Lista(), QStringList({"7202"}));
    // A refused text leaves the last good result alone: both the key and the open list still hold
    // 7202 after two refusals.
    EXPECT_EQ(f->clausula_in_titulo, QStringLiteral("7202"));

    // "Código Barras" by the bank's number.
    Criterio(4);
    Texto(QStringLiteral("00012345"));
    EXPECT_EQ(Lista(), QStringList({"7203"}));
    // The bar code road has its own wording, which does not speak of settled titles.
    driver.ExpectMessage(QStringLiteral("Título receber inexistente nesta empresa!"));
    Texto(QStringLiteral("1) OR (1=1"));
    EXPECT_EQ(Lista(), QStringList({"7203"}));

    // "Período": a reversed period is refused and empties the first date.
    Criterio(3);
    EXPECT_TRUE(f->b_executa->Visible());
    f->DateEdit1->SetDate(EncodeDate(2027, 3, 31));
    f->DateEdit2->SetDate(EncodeDate(2027, 3, 1));
    driver.ExpectMessage(QStringLiteral("Data Inicial não pode ser maior que Data Final !"));
    FormDriver::Click(f->b_executa);
    // The first date has to be entered again before the next search, because the refusal emptied
    // it.
    EXPECT_TRUE(f->DateEdit1->IsEmpty());
    EXPECT_EQ(Lista(), QStringList({"closed"}));
    f->DateEdit1->SetDate(EncodeDate(2027, 1, 1));
    f->DateEdit2->SetDate(EncodeDate(2027, 3, 31));
    FormDriver::Click(f->b_executa);
    // 7202 is due on 10 March and 7205 on 10 January, so both fall within the quarter; 7206 and
    // 7207, due in June, do not. 7205 is customer 701's, which shows that a period search is not
    // tied to one customer.
    EXPECT_EQ(Lista(), QStringList({"7202", "7205"}));

    // "Cliente": the month is a number, March of any year; 0 every month;
    // a code of 0 leaves the list closed.
    Cliente(700, 3);
    EXPECT_EQ(f->Label2->Caption(), QStringLiteral("Açougue Central Ltda"));
    EXPECT_EQ(Lista(), QStringList({"7202", "7203"}));
    Cliente(700, 0);
    // Of the eight titles, 7204 is out because it is settled, 7205 because it is customer 701's
    // and 7208 because it is company 2's.
    EXPECT_EQ(Lista(), QStringList({"7201", "7202", "7203", "7206", "7207"}));
    // The company filter and the local company are applied together. With the filter on 2 and the
    // local company still 1, customer 700 has no title that meets both, so the list is open but
    // empty, not closed.
    f->DBLookupComboBox3->SetKeyValue(2);
    Cliente(700, 0);
    EXPECT_EQ(Lista(), QStringList()) << "company 2's title is not of local company 1";
    f->DBLookupComboBox3->SetKeyValue(0);
    Cliente(0, 0);
    EXPECT_EQ(Lista(), QStringList({"closed"}));
    EXPECT_EQ(f->Label2->Caption(), QString());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoTest, TheLocalTheBaseDateAndF9MoveTheSearchAsTheUserExpects)
{
    FormDriver driver;
    Abre();
    // Leaving "&Local" towards a date keeps the company filter; elsewhere it
    // follows the local company.
    FormDriver::Focus(f->DBLookupComboBox1);
    // The value is set while the control has the focus, because it is leaving the control, and
    // where the focus goes, that decides whether the company filter follows.
    f->DBLookupComboBox1->SetKeyValue(2);
    FormDriver::Focus(f->DataBase);
    EXPECT_EQ(f->DBLookupComboBox3->KeyValue().toInt(), 0);
    FormDriver::Focus(f->DBLookupComboBox1);
    FormDriver::Focus(f->ComboBox1);
    EXPECT_EQ(f->DBLookupComboBox3->KeyValue().toInt(), 2);
    // Back to local company 1 and all companies; with both left on 2, the search below would look
    // for company 2's titles.
    f->DBLookupComboBox1->SetKeyValue(1);
    f->DBLookupComboBox3->SetKeyValue(0);

    // F9 searches when the search button shows.
    Criterio(2);
    f->Edit2->SetText(QStringLiteral("700"));
    f->Edit_Mes->SetText(QStringLiteral("0"));
    // Nothing clicks the button here, so the list can only have come from the key.
    FormDriver::PressKey(f->Edit2, Qt::Key_F9);
    EXPECT_EQ(Lista(), QStringList({"7201", "7202", "7203", "7206", "7207"}));

    // A new base date values the list again: five days on, 7201 owes ten
    // days of interest.
    Seleciona(7201);
    // Five days late at 2,40 a day make 12,00.
    EXPECT_EQ(f->Q_Titulo_Aberto->FieldByName("VALOR_MORA")->DisplayText(), QStringLiteral("12"));
    FormDriver::Focus(f->DataBase);
    f->DataBase->SetDate(IncDay(Date(), 5));
    // Moving the focus away from the base date is what revalues the list; setting the date alone
    // is not taken as enough. The title is then located again, so the check does not depend on
    // where the cursor was left.
    FormDriver::Focus(f->ComboBox1);
    Seleciona(7201);
    // The due date is five days back and the base date five days ahead: 10 days at 2,40 make
    // 24,00.
    EXPECT_EQ(f->Q_Titulo_Aberto->FieldByName("VALOR_MORA")->AsCurrency(), Currency::FromInt(24));
    driver.ExpectNoErrors();
}

// ------------------------------------------------------ settlement type

TEST_F(RecebimentoTest, TheTypeDecidesTheSelectionAndTheButton)
{
    FormDriver driver;
    Abre();
    Cliente(700);
    struct Caso {
        int codigo;
        bool habilita, multi;
    };
    // Kinds D, F and N settle one title at a time, while B, C and V take several marked rows. Code
    // 4 must stay last, since the label and kind checked after the loop are those of the last type
    // entered.
    for (const Caso &c : {Caso{1, true, false}, Caso{5, true, false}, Caso{6, true, false}, Caso{2, true, true},
                          Caso{3, true, true}, Caso{4, true, true}}) {
        Tipo(c.codigo);
        EXPECT_EQ(f->b_baixar->Enabled(), c.habilita) << c.codigo;
        EXPECT_EQ(bool(f->DBGrid3->Options() & dgMultiSelect), c.multi) << c.codigo;
    }
    EXPECT_EQ(f->Label4->Caption(), QStringLiteral("Conversão"));
    EXPECT_EQ(f->v_tipo_baixa, QStringLiteral("V"));
    // Silently: 0, a type barred for the user, one not for receiving.
    for (int codigo : {0, 8, 9, 99}) {
        // A valid type first switches the button on, so the check proves that the bad code
        // switched it off. Code 8 is reserved for another user, 9 has receber = 0 and 99 is not
        // registered.
        Tipo(2);
        Tipo(codigo);
        EXPECT_FALSE(f->b_baixar->Enabled()) << codigo;
    }
    // Type 7 passes the checks on user and receiving, but its kind "CD" is none of the six the
    // form handles. That is why it gets a message where the codes above were dropped silently.
    driver.ExpectMessage(QStringLiteral("Tipo de baixa inválida !\rSó serão permitidas os tipos de baixa 'Cheque "
                                        "Pré-Datado', 'Banco', 'Cancelamento', 'Desconto Folha', 'Conversão' e 'A "
                                        "Vista'."));
    Tipo(7);
    EXPECT_FALSE(f->b_baixar->Enabled());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoTest, BaixarRefusesWithoutTypeParametersOrWithABarredSpecies)
{
    FormDriver driver;
    Abre();
    Cliente(700);
    Seleciona(7201);
    driver.ExpectMessage(QStringLiteral("Tipo de baixa inválida !"));
    // With no type entered the button is off, so it is forced on to reach the check inside the
    // click itself. The refusal switches it off again.
    f->b_baixar->SetEnabled(true);
    FormDriver::Click(f->b_baixar);
    EXPECT_FALSE(f->b_baixar->Enabled());

    // The species check covers the marked rows and the current one.
    Tipo(2);
    // 7206 and 7207 carry the numbers "12" and "15" and are of species 2, which is barred for type
    // 2. One is marked and the other merely current, and the message names both, by title number
    // and not by key.
    Marca(7206);
    Seleciona(7207);
    driver.ExpectMessage(QStringLiteral(
        "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): 12, 15!"));
    FormDriver::Click(f->b_baixar);
    // Without marks only the current row counts, so "12" disappears from the message.
    f->DBGrid3->SelectedRows().Clear();
    Seleciona(7207);
    driver.ExpectMessage(QStringLiteral(
        "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): 15!"));
    FormDriver::Click(f->b_baixar);

    // The row goes after the form was opened and is still noticed, so the parameters are looked up
    // at the click. 7201 is of species 1, which passes the species check and lets this later
    // refusal be reached.
    Admin("DELETE FROM korva_fin.parametros");
    Seleciona(7201);
    driver.ExpectMessage(QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"));
    FormDriver::Click(f->b_baixar);
    // None of the refusals above got as far as staging a line.
    EXPECT_TRUE(LinhasTrabalho().isEmpty());
    EXPECT_TRUE(Recibos().isEmpty());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// ------------------------------------------------------------ the lines

TEST_F(RecebimentoTest, ACashLineSplitsWhatTheTitleOwesAndIsWrittenOnlyWhenConfirmed)
{
    FormDriver driver;
    Abre();
    Cliente(700);
    Tipo(1);
    Seleciona(7201);
    // The list values the title as the server functions do.
    EXPECT_EQ(f->Q_Titulo_Aberto->FieldByName("VALOR_ABERTO")->DisplayText(), QStringLiteral("1.000,00"));
    // Open 1.000,00 plus the fine of 20,00 and the interest of 12,00 make 1.032,00. The 2 %
    // discount is not taken off this figure.
    EXPECT_EQ(f->Q_Titulo_Aberto->FieldByName("VALOR_ATUALIZADO")->DisplayText(), QStringLiteral("1.032,00"));
    {
        // The same amounts are asked of the server's functions for the same title and day, so the
        // list and the database cannot drift apart unnoticed.
        TQuery servidor(QStringLiteral("Q_Servidor"), QStringLiteral("Data_Base"));
        servidor.SQL().SetText(QStringLiteral(
            "SELECT KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(7201, CURRENT_DATE) VALOR_ATUALIZADO,"
            "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(7201, CURRENT_DATE) VALOR_MULTA,"
            "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(7201, CURRENT_DATE) VALOR_MORA FROM DUAL"));
        servidor.Open();
        for (const char *campo : {"VALOR_ATUALIZADO", "VALOR_MULTA", "VALOR_MORA"})
            EXPECT_EQ(f->Q_Titulo_Aberto->FieldByName(campo)->AsCurrency(), servidor.FieldByName(campo)->AsCurrency())
                << campo;
    }
    Editor(driver, false);
    FormDriver::Click(f->b_baixar);
    // Addition 1 takes fine and interest, 20.00 + 12.00 = 32.00, because both switches are on, and
    // discount 1 takes the rebate of 10.00. The net is 1000.00 + 32.00 - 10.00 = 1022.00. The line
    // is staged before the editor opens, so it is there even though the editor was left without
    // confirming.
    EXPECT_EQ(LinhasTrabalho(),
              QStringList({"7201 1/1 tipo 1 bruto 1000.00 acr 32.00/0.00 desc 10.00/0.00 liq 1022.00 "
                           "contas 901/-/902/- hoje"}));
    EXPECT_TRUE(Recibos().isEmpty()) << "not confirmed: nothing";

    // The percentage up to the discount date, the base date on it.
    Admin("UPDATE korva_fin.parametros SET rec_desconto1_desconto_ate = 1");
    Seleciona(7201);
    Editor(driver, true);
    FormDriver::Click(f->b_baixar);
    // Discount 1 is now the rebate of 10.00 plus 2 % of 1000.00, that is 30.00, and the net is
    // 1000.00 + 32.00 - 30.00 = 1002.00. The discount still holds on its last day. There is one
    // line and not two, so staging starts from an emptied work table.
    EXPECT_EQ(LinhasTrabalho(),
              QStringList({"7201 1/1 tipo 1 bruto 1000.00 acr 32.00/0.00 desc 30.00/0.00 liq 1002.00 "
                           "contas 901/-/902/- hoje"}));
    EXPECT_EQ(Recibos(), QStringList({"7201 tipo 1 valor 1000.00 acr 32.00/0.00 desc 30.00/0.00 liq 1002.00 "
                                      "contas 901/-/902/-"}));
    // The title is credited with the gross 1000.00, not with the net 1002.00 that the customer
    // paid.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT VALOR_RECEBIDO::text L FROM KORVA_FIN.TITULO_RECEBER "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = 7201")),
              QStringList({"1000.00"}))
        << "the title follows its receipt";

    // On time: no addition, whatever the switches.
    Seleciona(7202);
    Editor(driver, false);
    FormDriver::Click(f->b_baixar);
    // 7202 has no fine, interest, rebate or discount; these NULLs come out as 0.00, not as NULL
    // amounts. An account is not written beside a zero amount, so 901 and 902 are absent although
    // the parameters name them.
    EXPECT_EQ(LinhasTrabalho(),
              QStringList({"7202 1/1 tipo 1 bruto 500.00 acr 0.00/0.00 desc 0.00/0.00 liq 500.00 contas -/-/-/- hoje"}));
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoTest, ACashReceiptIsAllOrNothing)
{
    // The operation is run against faults in its writes, and the two tables named here are the
    // ones that must change together: the receipt and the title it credits.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.recebimento_fatura"), QStringLiteral("korva_fin.titulo_receber")};
    c.Fresh = [] { Cadastro(); };
    // Must be repeatable from a fresh database, so it makes its own driver and form and leaves
    // neither behind.
    c.Operation = [this] {
        FormDriver driver;
        Abre();
        Cliente(700);
        Tipo(1);
        Seleciona(7201);
        Editor(driver, true);
        FormDriver::Click(f->b_baixar);
        // Deleted before the errors are looked at, so that no form survives when the exception
        // below leaves the lambda.
        delete f.data();
        // Errors raised inside the form are collected by the driver and do not reach the caller,
        // so they are thrown again here. Otherwise a failed settlement would look like a
        // successful one.
        if (!driver.Errors().isEmpty())
            throw Exception(driver.Errors().join(QStringLiteral(" | ")));
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ------------------------------------------- bank, conversion, sessions

TEST_F(RecebimentoTest, BankStagesTheMarkedLinesAndConversionWantsOneCustomer)
{
    FormDriver driver;
    Abre();
    // The customer criterion lists one customer only; a wide period puts titles of 700 and 701
    // side by side, which the refusal needs.
    Criterio(3);
    f->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
    f->DateEdit2->SetDate(EncodeDate(2027, 12, 31));
    FormDriver::Click(f->b_executa);
    Tipo(4);
    Marca(7202);
    Marca(7205);
    driver.ExpectMessage(QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"));
    FormDriver::Click(f->b_baixar);
    // The next marks therefore start from none, and 7205 does not slip into the bank settlement.
    EXPECT_EQ(f->DBGrid3->SelectedRows().Count(), 0) << "the marks are cleared";

    Tipo(2);
    Marca(7202);
    Marca(7203);
    // The total is 500,00 + 300,00 = 800,00. With several titles the document reads "DIVERSOS";
    // the history code 7 comes from company 1's record and "Real" from its index.
    driver.ExpectModal(QStringLiteral("Recebimento Título"), [](TForm *form) {
        auto *b = dynamic_cast<TF_Recebimento_Titulo_Banco *>(form);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->DateEdit1->Date(), Date());
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("800,00"));
        EXPECT_EQ(b->Edit7->Text(), QStringLiteral("DIVERSOS"));
        EXPECT_EQ(b->Edit5->Text(), QStringLiteral("7"));
        EXPECT_EQ(b->Label14->Caption(), QStringLiteral("Real"));
        EXPECT_EQ(b->operacao, QStringLiteral("N"));
        form->SetModalResult(mrCancel);
    });
    FormDriver::Click(f->b_baixar);
    // Cancelling the bank window does not remove the lines staged before it opened.
    EXPECT_EQ(LinhasTrabalho(),
              QStringList({"7202 1/1 tipo 2 bruto 500.00 acr 0.00/0.00 desc 0.00/0.00 liq 500.00 contas -/-/-/- hoje",
                           "7203 1/1 tipo 2 bruto 300.00 acr 0.00/0.00 desc 0.00/0.00 liq 300.00 contas -/-/-/- hoje"}));

    // One title: its number is the document.
    Seleciona(7205);
    driver.ExpectModal(QStringLiteral("Recebimento Título"), [](TForm *form) {
        auto *b = static_cast<TF_Recebimento_Titulo_Banco *>(form);
        EXPECT_EQ(b->Edit7->Text(), QStringLiteral("T-7205"));
        // Only 7205 is counted, so the marks on 7202 and 7203 did not outlast the previous
        // settlement.
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("200,00"));
        form->SetModalResult(mrCancel);
    });
    FormDriver::Click(f->b_baixar);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoTest, TheChequeListTakesItsDefaultsAndRefusesAnUnknownAccount)
{
    FormDriver driver;
    Abre();
    Cliente(700);
    Tipo(3);
    Seleciona(7202);
    // The callback runs inside the click below, while this function is still active, so it can
    // capture the driver and the fixture by reference.
    driver.ExpectModal(QStringLiteral("F_Recebimento_Titulo_Cheque"), [&](TForm *form) {
        auto *cheque = dynamic_cast<TF_Recebimento_Titulo_Cheque *>(form);
        ASSERT_NE(cheque, nullptr);
        EXPECT_EQ(cheque->operacao_cheque, QStringLiteral("N"));
        // The cheques live in a query of the settlement form, not of the cheque window, so the
        // test edits them through f.
        TQuery &q = *f->Q_Cheque_Pre;
        ASSERT_TRUE(q.Active());
        EXPECT_TRUE(q.IsEmpty()) << "only the cheques entered from now on";
        // The account must be typed before the insert, because starting a new cheque is what
        // resolves the number: 1001 becomes key 7210 among the defaults checked below.
        cheque->Edit3->SetText(QStringLiteral("1001"));
        q.Insert();
        EXPECT_EQ(f->v_total_cheques_inserido, 0);
        EXPECT_EQ(q.FieldByName("TIPO_PESSOA")->AsString(), QStringLiteral("F"));
        EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA")->AsInteger(), 1);
        EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA_LOCAL")->AsInteger(), 1);
        EXPECT_EQ(q.FieldByName("NUMERO_COBRANCA")->AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("DATA")->AsDateTime(), Date());
        EXPECT_GT(q.FieldByName("SEQUENCIAL_CHEQUE_PRE")->AsFloat(), 0);
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 7210);
        // The default species comes from the parameters row, whose key 7220 is "CH", "Cheque".
        EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE")->AsString(), QStringLiteral("CH"));
        EXPECT_EQ(q.FieldByName("DESCRICAO_ESPECIE")->AsString(), QStringLiteral("Cheque"));
        // The cashier gives the bank and agency codes; the keys behind them are filled in by the
        // form.
        q.FieldByName("CODIGO_BANCO")->SetAsInteger(341);
        q.FieldByName("CODIGO_AGENCIA")->SetAsString(QStringLiteral("0123"));
        q.FieldByName("NUMERO_CHEQUE")->SetAsString(QStringLiteral("000101"));
        q.FieldByName("CODIGO_CLIENTE")->SetAsInteger(700);
        q.FieldByName("VALOR")->SetAsCurrency(Currency::FromInt(500));
        q.FieldByName("VENCIMENTO")->SetAsDateTime(IncDay(Date(), 10));
        q.Post();
        // Bank 341 with agency "0123" was resolved to key 72 by the time the row is posted.
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_AGENCIA")->AsInteger(), 72);
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_ESPECIE_TITULO")->AsInteger(), 7220);
        // Posting only puts the row in the query's update cache. ApplyUpdates writes it to the
        // database and CommitUpdates then clears the cache, so that nothing is pending when the
        // next insert is refused.
        q.ApplyUpdates();
        q.CommitUpdates();

        cheque->Edit3->SetText(QStringLiteral("9999"));
        driver.ExpectMessage(QStringLiteral("Número de Conta Corrente Inválido !"));
        // The message tells the user and the EAbort then stops the insert without a second error.
        // The query is left with the one posted cheque and no half-begun row.
        EXPECT_THROW(q.Insert(), EAbort);
        EXPECT_EQ(f->v_total_cheques_inserido, 1);
        EXPECT_FALSE(q.UpdatesPending());
        EXPECT_EQ(q.RecordCount(), 1);
        form->SetModalResult(mrCancel);
    });
    FormDriver::Click(f->b_baixar);
    // The cheque stays although its window was cancelled, because it had already been applied.
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT NUMERO_CHEQUE || ' ' || VALOR || ' ' || TIPO_PESSOA || ' ' || NUMERO_COBRANCA || ' '"
                  "       || SEQUENCIAL_AGENCIA || ' ' || SEQUENCIAL_CONTA_CORRENTE || ' ' || CODIGO_EMPRESA_LOCAL L"
                  "  FROM KORVA_FIN.CHEQUE_PRE")),
              QStringList({"000101 500.00 F 0 72 7210 1"}));
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoTest, EachSessionStagesItsOwnLinesAndTheOpenersTransactionGoesOn)
{
    FormDriver driver;
    // Made inside the opener's transaction: it is neither committed nor ended.
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Opened before the form exists, so that both opening and settling take place inside a
    // transaction the form did not start.
    db->StartTransaction();
    TQuery marca(QStringLiteral("Q_Marca"), QStringLiteral("Data_Base"));
    // An uncommitted change that acts as a tracer. InTransaction alone would not reveal a commit
    // followed by a new start; the tracer would, by showing up in the other session or surviving
    // the rollback.
    marca.SQL().SetText(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET NOME_FANTAZIA = 'marca' WHERE CODIGO_CLIENTE = 700"));
    marca.ExecSQL();
    Abre();
    EXPECT_TRUE(db->InTransaction());
    Cliente(700);
    Tipo(2);
    Seleciona(7202);
    driver.ExpectModal(QStringLiteral("Recebimento Título"), [](TForm *form) { form->SetModalResult(mrCancel); });
    FormDriver::Click(f->b_baixar);
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(LinhasTrabalho().size(), 1);

    // Another session of the same login stages its own line meanwhile.
    PGconn *outra = PQconnectdb(korvatest::ConnInfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
    // Returns the first column of the first row, or an empty string for a command, no rows or a
    // NULL. The value is copied before the result is cleared.
    auto executa = [&](const char *sql) {
        PGresult *r = PQexec(outra, sql);
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                                                              : QString();
        EXPECT_TRUE(PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK)
            << PQresultErrorMessage(r);
        PQclear(r);
        return v;
    };
    // A temporary table belongs to the session that creates it, so the same name can exist in both
    // without a clash. Only the columns this check needs are declared.
    executa("CREATE TEMPORARY TABLE work_recebimento (sequencial_movimento_bancario numeric, "
            "sequencial_cheque_pre numeric, sequencial_titulo_receber numeric)");
    executa("INSERT INTO work_recebimento VALUES (1, 1, 7205), (1, 1, 7203)");
    EXPECT_EQ(executa("SELECT string_agg(sequencial_titulo_receber::text, ',' ORDER BY sequencial_titulo_receber) FROM work_recebimento"),
              QStringLiteral("7203,7205"));
    EXPECT_EQ(executa("SELECT nome_fantazia FROM korva_fin.cliente WHERE codigo_cliente = 700"), QString())
        << "the opener's work is not committed";
    PQfinish(outra);
    // The two lines staged by the other session neither joined this one's nor replaced it.
    EXPECT_EQ(LinhasTrabalho().size(), 1);
    EXPECT_TRUE(LinhasTrabalho().value(0).startsWith(QStringLiteral("7202 ")));
    db->Rollback();
    // The tracer vanishes with the rollback, which proves that no commit was made on the opener's
    // behalf.
    EXPECT_TRUE(Linhas(QStringLiteral("SELECT NOME_FANTAZIA L FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 700 "
                                      "AND NOME_FANTAZIA IS NOT NULL")).isEmpty());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoTest, DetalhesShowsTheTitlesDetailReadOnly)
{
    // The right to see receivables is granted before the form opens.
    Admin("UPDATE korva_rh.funcionario SET visualizar_titulo_receber = 1");
    FormDriver driver;
    Abre();
    Cliente(700);
    Seleciona(7202);
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [](TForm *d) {
        auto *detalhe = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(d);
        ASSERT_NE(detalhe, nullptr);
        EXPECT_TRUE(detalhe->EmConsulta());
        EXPECT_TRUE(detalhe->B_Sair->Enabled());
        // Left through its own button and not by setting the result, which also shows that a
        // read-only detail can be closed.
        FormDriver::Click(detalhe->B_Sair);
    });
    FormDriver::Click(f->b_detalhes);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// ----------------------------------------------------------- return mode

TEST_F(RecebimentoTest, ReturnModeListsTheCustomersTitlesWithTheFiltersLocked)
{
    Admin("DELETE FROM korva_rh.funcionario");
    FormDriver driver;
    // The checks sit inside the callback, so this flag makes sure that it ran.
    bool mostrado = false;
    driver.ExpectModal(QStringLiteral("F_Recebimento_Titulo"), [&](TForm *form) {
        mostrado = true;
        // The opener creates the form itself and f stays null, so Seleciona, Tipo and Lista cannot
        // be used here and their steps are spelled out on r.
        auto *r = static_cast<Form *>(form);
        EXPECT_TRUE(r->devolucao);
        EXPECT_EQ(r->ComboBox1->ItemIndex(), 2);
        EXPECT_EQ(r->Edit2->Text(), QStringLiteral("700"));
        EXPECT_EQ(r->Label2->Caption(), QStringLiteral("Açougue Central Ltda"));
        EXPECT_EQ(r->DataBase->Date(), Date());
        for (TControl *c : std::initializer_list<TControl *>{r->DBLookupComboBox1, r->DBLookupComboBox3, r->DataBase,
                                                             r->ComboBox1, r->Edit2, r->Edit_Mes, r->b_cliente})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(r->permite_cancelar, 0) << "no employee row";
        // Every local company: company 2's title too.
        QStringList chaves;
        // 7208 is refused or left out in the ordinary mode, but appears here beside company 1's
        // open titles of customer 700.
        for (r->Q_Titulo_Aberto->First(); !r->Q_Titulo_Aberto->Eof(); r->Q_Titulo_Aberto->Next())
            chaves << r->Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsString();
        chaves.sort();
        EXPECT_EQ(chaves, QStringList({"7201", "7202", "7203", "7206", "7207", "7208"}));

        // An integral return zeroes a cash line.
        ASSERT_TRUE(r->Q_Titulo_Aberto->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7201));
        r->Edit3->SetText(QStringLiteral("1"));
        r->Edit3Exit(r->Edit3);
        Editor(driver, false);
        FormDriver::Click(r->b_baixar);
        // Gross, additions and discounts all become zero, and the accounts go with them; in the
        // ordinary mode the same title gave a net of 1022.00.
        EXPECT_EQ(LinhasTrabalho(),
                  QStringList({"7201 1/1 tipo 1 bruto 0.00 acr 0.00/0.00 desc 0.00/0.00 liq 0.00 contas -/-/-/- hoje"}));
        // ... but not a bank line.
        ASSERT_TRUE(r->Q_Titulo_Aberto->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7201));
        r->Edit3->SetText(QStringLiteral("2"));
        r->Edit3Exit(r->Edit3);
        driver.ExpectModal(QStringLiteral("Recebimento Título"), [](TForm *b) { b->SetModalResult(mrCancel); });
        FormDriver::Click(r->b_baixar);
        // Type 2 on the same title keeps its full amounts, 1000.00 + 32.00 - 10.00 = 1022.00, and
        // the earlier zeroed line has been replaced.
        EXPECT_EQ(LinhasTrabalho(),
                  QStringList({"7201 1/1 tipo 2 bruto 1000.00 acr 32.00/0.00 desc 10.00/0.00 liq 1022.00 "
                               "contas 901/-/902/- hoje"}));

        form->SetModalResult(mrCancel);
    });
    // Returns only after the window is closed, so the checks above have already run. The last
    // argument marks the return as integral.
    AbreRecebimentoDevolucao(Application, 700, true);
    EXPECT_TRUE(mostrado);
    EXPECT_FALSE(F_Recebimento_Titulo) << "released";
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

} // namespace
