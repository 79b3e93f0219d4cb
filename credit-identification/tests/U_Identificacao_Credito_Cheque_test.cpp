// Identification of an undefined credit against post-dated cheques, driven
// against the real database: the cheque search, the quick settlement and
// the one with details through the cheque editor, the movement-date
// question, the editor's checks, the change of accounts and the removal,
// and the parameter switches of both line editors.

#include "credit-identification/ContasIdentificacao.h"
#include "credit-identification/U_DataMovimentoCheque.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Titulo.h"
#include "credit-identification/tests/CreditoTeste.h"
#include "credit-identification/tests/FixtureCredito.h"
#include "credit-identification/tests/ListaCreditoTeste.h"
#include "forms-base/C_DetailGrid2.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

using korvatest::FormDriver;

namespace {

using creditotest::Linhas;
using creditotest::Um;

// Credit 781 of 500,00 on account "1001" (7601), dated 2026-12-10, settled
// as type 7621 (no interest). Cheques of company 1 unless said: 7801 of
// company 2, 7802 settled, 7803 overdue since 2026-11-10 (300,00: 9,00 of
// interest at the credit's date), 7804 of 400,00 already moved on
// 2026-12-20 by 100,00 of another credit. 7661 has a bar code. Ledger
// account 7836 "33" a leaf of company 1 for accrual 2.
const QString Cheques = QStringLiteral(R"SQL(
DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
  codigo_conta_contabil_pai, ativo) VALUES (7836, 1, '33', 'Juros de cheques', 7631, 1);
UPDATE korva_fin.parametros SET rec_acrescimo2 = 7836 WHERE codigo_empresa = 1;
UPDATE korva_fin.cheque_pre SET codigo_barra = '23790229001000000001100' WHERE sequencial_cheque_pre = 7661;
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_empresa_local, codigo_cliente,
  codigo_banco, codigo_agencia, numero_conta, numero_cheque, codigo_indice, data, vencimento, valor, data_baixa) VALUES
  (7801, 2, 2, 7641, 237, '2290', '11-1', '200', 1, '2026-12-01', '2026-12-20', 150.00, NULL),
  (7802, 1, 1, 7641, 237, '2290', '11-1', '201', 1, '2026-12-01', '2026-12-20', 150.00, '2026-12-05'),
  (7803, 1, 1, 7643, 237, '2290', '11-1', '202', 1, '2026-11-01', '2026-11-10', 300.00, NULL),
  (7804, 1, 1, 7643, 237, '2290', '11-1', '203', 1, '2026-11-01', '2026-12-20', 400.00, NULL);
INSERT INTO korva_fin.movimento_cheque_pre (id_movimento_cheque_pre, sequencial_cheque_pre, data, valor, valor_liquido)
  VALUES (7801, 7804, '2026-12-20', 100.00, 100.00);
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-10', 7611, 'CRI', 'D-781', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (781, 7621, 500.00, 'M', 'I', 'I');
SELECT setval('korva_fin.sq_credito_indefinido', 1000);
SELECT setval('korva_fin.sq_movimento_cheque_pre', 7900);
)SQL");

// The credit's cheque movements: cheque, type, date, gross, net, the four
// amounts and their account keys.
const QString Movimentos = QStringLiteral(
    "SELECT m.sequencial_cheque_pre || '|' || coalesce(m.tipo::text, '') || '|' || to_char(m.data, 'YYYY-MM-DD') || '|' ||"
    " m.valor || '|' || coalesce(m.valor_liquido::text, '') || '|' || coalesce(m.acrescimo1::text, '') || '|' ||"
    " coalesce(m.acrescimo2::text, '') || '|' || coalesce(m.desconto1::text, '') || '|' ||"
    " coalesce(m.desconto2::text, '') || '|' || coalesce(m.conta_acrescimo1::text, '-') || '|' ||"
    " coalesce(m.conta_acrescimo2::text, '-') || '|' || coalesce(m.conta_desconto1::text, '-') || '|' ||"
    " coalesce(m.conta_desconto2::text, '-')"
    "  FROM korva_fin.movimento_cheque_pre m JOIN korva_fin.credito_indefinido c"
    "    ON c.sequencial_movimento_bancario = m.sequencial_movimento_bancario"
    " WHERE c.id_credito_indefinido = 781 ORDER BY m.id_movimento_cheque_pre");
// The credit's links: credit, cheque, whether the movement is the credit's.
const QString Ligacoes = QStringLiteral(
    "SELECT l.id_credito_indefinido || '|' || l.sequencial_cheque_pre || '|' ||"
    " (l.sequencial_movimento_bancario = c.sequencial_movimento_bancario)"
    "  FROM korva_fin.credito_identificado_cheque l JOIN korva_fin.credito_indefinido c"
    "    ON c.id_credito_indefinido = l.id_credito_indefinido ORDER BY l.id_credito_identificado_cheque");
// Prints movements/links/year of identification for a before-and-after comparison. Both counts
// cover the whole table, so the prepared movement 7801 is included and an untouched database reads
// "1/0/-".
const QString Contagens = QStringLiteral(
    "SELECT (SELECT count(*) FROM korva_fin.movimento_cheque_pre) || '/' ||"
    " (SELECT count(*) FROM korva_fin.credito_identificado_cheque) || '/' ||"
    " coalesce((SELECT to_char(data_identificacao, 'YYYY') FROM korva_fin.credito_indefinido"
    " WHERE id_credito_indefinido = 781), '-')");
// Gives the settlement date, or "aberto" while there is none. A cheque that does not exist gives
// "<sem linha>" from Um, so a wrong key cannot pass for an open cheque.
QString Baixa(int cheque)
{
    return Um(QStringLiteral("SELECT coalesce(to_char(data_baixa, 'YYYY-MM-DD'), 'aberto') FROM korva_fin.cheque_pre"
                             " WHERE sequencial_cheque_pre = %1")
                  .arg(cheque));
}

// Each test starts from restored rows and a newly made list. Tests that need several starting
// points call Restaura and Cria again themselves, in that order.
class ChequeCredito : public creditotest::ListaCreditoTeste {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        Restaura();
        Cria();
    }
    // The common rows come first because the cheque rows build on them: they update cheque 7661
    // and the parameters of company 1. The TRUNCATE that opens the common rows is what lets this
    // run many times within one test.
    static void Restaura() { korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + Cheques); }
    // CriaLista frees the previous list, so both pointers have to be taken again after it; a test
    // that called CriaLista directly would go on using the old dialog's objects.
    void Cria()
    {
        CriaLista();
        editor = detalhe->F_Identificacao_Credito_Cheque;
        C = detalhe->Q_Cheque;
    }
    // The list at credit 781 and the dialog's cheques tab prepared as
    // showing it does, identifying on 2026-12-15.
    void Abre()
    {
        AbreLista(781);
        // Shown without a modal run, so the driver's clicks reach it as it is.
        if (!detalhe->isVisible())
            detalhe->Show();
        detalhe->PageControl1->SetActivePage(detalhe->TS_Cheques);
        detalhe->PreparaAbaCheques();
        // Five days after the credit's own date, 2026-12-10, so the results show which of the two
        // dates a value was taken from.
        detalhe->cxDateEdit2->SetDate(EncodeDate(2026, 12, 15));
    }
    // Puts a search in the tab: criterion, text and, for a cheque number,
    // bank, agency and account.
    void Pesquisa(int criterio, const QString &texto, const QString &banco = {}, const QString &agencia = {},
                  const QString &conta = {})
    {
        detalhe->ComboBox2->SetItemIndex(criterio);
        // The change handler empties the search boxes, so it has to run before the texts are put
        // in.
        detalhe->ComboBox2Change(detalhe->ComboBox2);
        detalhe->ePesqCheque->SetText(texto);
        detalhe->edBanco->SetText(banco);
        detalhe->edAgencia->SetText(agencia);
        detalhe->edConta->SetText(conta);
    }

    // Both are borrowed from the current dialog and hold only until the next Cria; nothing here
    // deletes them.
    TF_Identificacao_Credito_Cheque *editor = nullptr;
    TQuery *C = nullptr;
};

// ---------------------------------------------------------------- search

TEST_F(ChequeCredito, TheSearchFindsOnlyOpenChequesOfTheCompanyInTheCreditsCurrency)
{
    FormDriver driver;
    Abre();
    const QString antes = Um(Contagens);
    // A row can carry both a key and a refusal: the cheque was found, or an earlier key is still
    // held, and the search was refused all the same.
    struct Caso {
        const char *rotulo;
        int criterio;
        QString texto, banco, agencia, conta;
        double chave;      // the cheque found, 0 for none
        QString mensagem;  // the refusal, empty when found
    };
    const QString numeroInvalido = QStringLiteral("\"%1\" não é um número de %2 válido.");
    // The order of the rows matters. The dollar cheque 7663 is found and its key kept before the
    // currency refuses it, and "76a1" is refused before the key is touched, so 7663 is still there
    // in that row. Number 100 exists on two accounts, so bank, agency and account decide between
    // 7661 and 7662; an empty account box matches no cheque instead of matching both.
    const Caso casos[] = {
        {"by key", 0, QStringLiteral("7661"), {}, {}, {}, 7661, {}},
        {"key of another company", 0, QStringLiteral("7801"), {}, {}, {}, 0, credito::MsgChequeInexistente},
        {"settled key", 0, QStringLiteral("7802"), {}, {}, {}, 0, credito::MsgChequeInexistente},
        {"unknown key", 0, QStringLiteral("999"), {}, {}, {}, 0, credito::MsgChequeInexistente},
        {"key in dollars", 0, QStringLiteral("7663"), {}, {}, {}, 7663, credito::MsgMoedaCheque},
        {"key not a number", 0, QStringLiteral("76a1"), {}, {}, {}, 7663, numeroInvalido.arg(QStringLiteral("76a1"), QStringLiteral("chave"))},
        {"number on account 11-1", 1, QStringLiteral("100"), QStringLiteral("237"), QStringLiteral("2290"),
         QStringLiteral("11-1"), 7661, {}},
        {"number on account 22-2", 1, QStringLiteral("100"), QStringLiteral("237"), QStringLiteral("0512"),
         QStringLiteral("22-2"), 7662, {}},
        {"number with an empty account box", 1, QStringLiteral("100"), QStringLiteral("237"), QStringLiteral("2290"), {},
         0, credito::MsgChequeInexistente},
        {"number not a number", 1, QStringLiteral("1o0"), QStringLiteral("237"), QStringLiteral("2290"),
         QStringLiteral("11-1"), 0, numeroInvalido.arg(QStringLiteral("1o0"), QStringLiteral("cheque"))},
        {"bar code", 2, QStringLiteral("23790229001000000001100"), {}, {}, {}, 7661, {}},
        {"unknown bar code", 2, QStringLiteral("2379"), {}, {}, {}, 0, credito::MsgChequeInexistente},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        Pesquisa(c.criterio, c.texto, c.banco, c.agencia, c.conta);
        // Has to be announced before the search, because the box opens and is answered inside
        // LocalizaCheque.
        if (!c.mensagem.isEmpty())
            driver.ExpectMessage(c.mensagem);
        const bool achou = detalhe->LocalizaCheque();
        EXPECT_EQ(achou, c.mensagem.isEmpty());
        // The key is left unchecked only for rows that give 0 together with a refusal.
        if (c.chave != 0 || c.mensagem.isEmpty())
            EXPECT_EQ(detalhe->vChaveCheque, c.chave);
        // A refused search clears the search edit.
        EXPECT_EQ(detalhe->ePesqCheque->Text().isEmpty(), !achou);
        // Fails when an announced message never came, so a search that is refused silently is
        // noticed too.
        EXPECT_TRUE(driver.Done());
    }
    // An empty search does nothing, and the settlement buttons are off.
    Pesquisa(0, QString());
    // Unlike the refusals above, an empty search returns false without a message.
    EXPECT_FALSE(detalhe->LocalizaCheque());
    EXPECT_FALSE(detalhe->b_baixarCh->Enabled());
    EXPECT_FALSE(detalhe->b_baixardetalheCh->Enabled());
    Pesquisa(0, QStringLiteral("7661"));
    // Any text turns the buttons on; whether it names a cheque is found out only on the click, as
    // "abc" shows below.
    EXPECT_TRUE(detalhe->b_baixarCh->Enabled());
    EXPECT_TRUE(detalhe->b_baixardetalheCh->Enabled());
    // A refused key settles nothing.
    Pesquisa(0, QStringLiteral("abc"));
    driver.ExpectMessage(numeroInvalido.arg(QStringLiteral("abc"), QStringLiteral("chave")));
    // The click searches first and goes no further after the refusal, which leaves the counts as
    // they were at the start.
    FormDriver::Click(detalhe->b_baixarCh);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Um(Contagens), antes);
}

TEST_F(ChequeCredito, TheCriterionShowsTheAccountBoxesOnlyForTheChequeNumber)
{
    Abre();
    // Criterion 1 comes first and last, so the boxes are seen shown, hidden, still hidden and
    // shown again after hiding.
    for (int criterio : {1, 0, 2, 1}) {
        SCOPED_TRACE(criterio);
        // Filled beforehand, as clearing an edit that was already empty would prove nothing.
        detalhe->ePesqCheque->SetText(QStringLiteral("x"));
        detalhe->edConta->SetText(QStringLiteral("y"));
        detalhe->ComboBox2->SetItemIndex(criterio);
        detalhe->ComboBox2Change(detalhe->ComboBox2);
        EXPECT_TRUE(detalhe->ePesqCheque->Text().isEmpty());
        // Asked relative to the tab sheet, so the answer depends on the box's own state and not on
        // whether the windows around it are showing.
        EXPECT_EQ(detalhe->edBanco->isVisibleTo(detalhe->TS_Cheques), criterio == 1);
        EXPECT_EQ(detalhe->lbConta->isVisibleTo(detalhe->TS_Cheques), criterio == 1);
        // The search edit takes the whole row, 345, unless the three account boxes need the room,
        // which leaves it 75.
        EXPECT_EQ(detalhe->ePesqCheque->Width(), criterio == 1 ? 75 : 345);
        if (criterio == 1)
            EXPECT_TRUE(detalhe->edConta->Text().isEmpty());
    }
}

// ---------------------------------------------------------------- quick settlement

TEST_F(ChequeCredito, QuickSettlementWritesTheMovementAndOneLinkAndSettlesTheCheque)
{
    struct Caso {
        const char *rotulo;
        int tipoBaixa;
        // Goes to rec_acrescimo1_mora: 1 sends the interest to accrual 1, 0 to accrual 2.
        int acrescimo1Mora;
        int cheque;
        QString movimento;
    };
    // Cheque 7803 fell due on 2026-11-10, 30 days before the credit's date: 3 % of 300,00 is 9,00.
    // Counting to the identification date would make it 35 days and 10,50, so these rows also fix
    // which date ends the interest. The interest raises the net to 309,00 and leaves the gross at
    // 300,00. Only an amount other than zero carries an account key, 7632 for accrual 1 or 7836
    // for accrual 2.
    const Caso casos[] = {
        {"without interest: the open value", 7621, 1, 7803,
         QStringLiteral("7803|1|2026-12-15|300.00|300.00|0.00|0.00|0.00|0.00|-|-|-|-")},
        {"interest to accrual 1", 7622, 1, 7803,
         QStringLiteral("7803|1|2026-12-15|300.00|309.00|9.00|0.00|0.00|0.00|7632|-|-|-")},
        {"interest to accrual 2", 7622, 0, 7803,
         QStringLiteral("7803|1|2026-12-15|300.00|309.00|0.00|9.00|0.00|0.00|-|7836|-|-")},
        {"a cheque not yet due", 7622, 1, 7661,
         QStringLiteral("7661|1|2026-12-15|500.00|500.00|0.00|0.00|0.00|0.00|-|-|-|-")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        Restaura();
        // Written after the restore, which would undo it, and before the new form is made, so
        // nothing read under the previous row's settings is reused.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET codigo_tipo_baixa = %1;"
                                            "UPDATE korva_fin.parametros SET rec_acrescimo1_mora = %2")
                                 .arg(c.tipoBaixa)
                                 .arg(c.acrescimo1Mora));
        Cria();
        FormDriver driver;
        Abre();
        Pesquisa(0, QString::number(c.cheque));
        FormDriver::Click(detalhe->b_baixarCh);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // Comparing with a list of one row also proves that no second movement was written. The
        // links on the next line are checked in the same way.
        EXPECT_EQ(Linhas(Movimentos), QStringList{c.movimento});
        EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("781|%1|true").arg(c.cheque)});
        // The cheque is settled on the identification date, not on the credit's date.
        EXPECT_EQ(Baixa(c.cheque), QStringLiteral("2026-12-15"));
        // The grid and the totals show it; the search is ready for the next.
        EXPECT_EQ(C->RecordCount(), 1);
        EXPECT_TRUE(detalhe->ePesqCheque->Text().isEmpty());
        // Read from the grid rather than from the case, then used for both the total and the
        // identification. Nets of 300,00 and 309,00 leave the credit of 500,00 unidentified; only
        // cheque 7661 reaches it.
        const Currency liquido = C->FieldByName("VALOR_LIQUIDO")->AsCurrency();
        EXPECT_EQ(detalhe->ValorTotal, liquido);
        // Exactly the credit's value identifies it.
        EXPECT_EQ(Um(QStringLiteral("SELECT data_identificacao IS NOT NULL FROM korva_fin.credito_indefinido"
                                    " WHERE id_credito_indefinido = 781")),
                  liquido == Currency::FromInt(500) ? QStringLiteral("t") : QStringLiteral("f"));
    }
}

TEST_F(ChequeCredito, QuickSettlementIsAllOrNothing)
{
    // Cheque 7661 pays the whole credit: movement, the cheque settled,
    // the credit's identification date and the link.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.movimento_cheque_pre"), QStringLiteral("korva_fin.cheque_pre"),
                QStringLiteral("korva_fin.credito_indefinido"), QStringLiteral("korva_fin.credito_identificado_cheque")};
    c.Fresh = [&] { Restaura(); };
    // Builds its own form on every run, so an edit left half done by a failed run cannot reach the
    // next one.
    c.Operation = [&] {
        Cria();
        Abre();
        Pesquisa(0, QStringLiteral("7661"));
        const QString erro = Roda([&] { detalhe->b_baixarChClick(detalhe->b_baixarCh); });
        // Roda turns an exception into text, so the failure has to be thrown again for the harness
        // to see that the operation did not go through.
        if (!erro.isEmpty())
            throw Exception(erro);
    };
    FormDriver driver;
    // One write for each of the four tables. A settlement that gains or loses a write changes this
    // number, and the list of tables may then need the same change.
    EXPECT_EQ(korvatest::CountWrites(c), 4);
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ---------------------------------------------------------------- movement date

TEST_F(ChequeCredito, ALaterMovementOfTheChequeAsksForAValidDate)
{
    // Compared as a whole, including the \r line breaks and the day/month/year dates. The second
    // date is the one being proposed for the movement, here the identification date.
    const QString pergunta = QStringLiteral("A última data de movimentação deste cheque (20/12/2026)\ré maior do que a"
                                            " data do crédito (15/12/2026)\rDeseja informar uma data válida ?");
    {
        // No: refused, nothing saved, on the quick road.
        FormDriver driver;
        Abre();
        const QString antes = Um(Contagens);
        Pesquisa(0, QStringLiteral("7804"));
        // The two boxes are answered in this order: the question with No, then the refusal that
        // follows from it.
        driver.ExpectMessage(pergunta, mrNo);
        driver.ExpectMessage(credito::MsgDataMovimentoInvalida);
        // Called through Roda instead of a click so that the silent stop can be told from a
        // settlement that went through.
        EXPECT_EQ(Roda([&] { detalhe->b_baixarChClick(detalhe->b_baixarCh); }), QStringLiteral("<abortado>"));
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Um(Contagens), antes);
        // The line begun for the cheque must be gone from the grid as well, not only absent from
        // the database.
        EXPECT_EQ(C->RecordCount(), 0);
    }
    {
        // Yes, first a date still too early (asked again), then a valid one.
        FormDriver driver;
        // Uses the dialog as the refused attempt left it, without opening it again, so this also
        // shows that a refusal does not block the next settlement.
        Pesquisa(0, QStringLiteral("7804"));
        auto informa = [&](TDateTime data) {
            // The date is captured by value because this runs only when the dialog opens, after
            // informa has returned and its parameter is gone.
            driver.ExpectModal(QStringLiteral("TF_DataMovimentoCheque"), [&, data](TForm *f) {
                auto *dialogo = dynamic_cast<TF_DataMovimentoCheque *>(f);
                ASSERT_NE(dialogo, nullptr);
                EXPECT_EQ(dialogo->Caption(), QStringLiteral("Detalhes Identificação Crédito Cheques"));
                dialogo->DATA->SetDate(data);
                FormDriver::Click(dialogo->B_OK);
            });
        };
        // The last movement is of 20/12. The 19th is still earlier, so the question returns, now
        // naming the 19th as the date it compares; the 21st is later and ends the loop.
        driver.ExpectMessage(pergunta, mrYes);
        informa(EncodeDate(2026, 12, 19));
        driver.ExpectMessage(QStringLiteral("A última data de movimentação deste cheque (20/12/2026)\ré maior do que a"
                                            " data do crédito (19/12/2026)\rDeseja informar uma data válida ?"),
                             mrYes);
        informa(EncodeDate(2026, 12, 21));
        EXPECT_EQ(Roda([&] { detalhe->b_baixarChClick(detalhe->b_baixarCh); }), QString());
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // The movement carries the date typed in the dialog instead of the identification date.
        // The earlier movement 7801 is not listed because it was given no bank movement to join
        // the credit by.
        EXPECT_EQ(Linhas(Movimentos),
                  QStringList{QStringLiteral("7804|1|2026-12-21|400.00|400.00|0.00|0.00|0.00|0.00|-|-|-|-")});
        EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("781|7804|true")});
    }
}

// ---------------------------------------------------------------- the editor's checks

TEST_F(ChequeCredito, TheChequeEditorRefusesWhatItMayNotSaveAndWritesNothing)
{
    FormDriver driver;
    // No default accounts: an amount keeps an account of 0.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET rec_acrescimo1 = NULL, rec_acrescimo2 = NULL,"
                                        " rec_desconto1 = NULL, rec_desconto2 = NULL"));
    Abre();
    const QString antes = Um(Contagens);
    // Looks the field up at every call, so each step acts on the line being edited at that moment.
    auto campo = [&](const char *nome) { return C->FieldByName(QString::fromLatin1(nome)); };
    // A box is the editor's own refusal; the others are the post's errors,
    // shown by the global handler.
    struct Passo {
        std::function<void()> muda;
        QString texto;
        bool caixa;
    };
    // The steps build on each other and cannot be reordered. The first enters four amounts without
    // accounts, and each account filled in then uncovers the next one missing. Account "3" has
    // accounts under it, "32" is inactive, and "99" does not exist but gets the same text as an
    // inactive one. When accrual 1 is set to "3", discount 2 still holds "99", so that step also
    // shows that the accruals are checked before the discounts.
    const Passo passos[] = {
        {[&] {
             for (const char *v : {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"})
                 campo(v)->SetAsString(QStringLiteral("1,00"));
         },
         QStringLiteral("Falta Conta Acréscimo 1 !"), true},
        {[&] { campo("CONTA_CA1")->SetAsString(QStringLiteral("31")); }, QStringLiteral("Falta Conta Acréscimo 2 !"), true},
        {[&] { campo("CONTA_CA2")->SetAsString(QStringLiteral("31")); }, QStringLiteral("Falta Conta Desconto 1 !"), true},
        {[&] { campo("CONTA_CD1")->SetAsString(QStringLiteral("31")); }, QStringLiteral("Falta Conta Desconto 2 !"), true},
        {[&] { campo("CONTA_CD2")->SetAsString(QStringLiteral("3")); },
         QStringLiteral("A conta desconto 2 não é do último nível !"), false},
        {[&] { campo("CONTA_CD2")->SetAsString(QStringLiteral("32")); },
         QStringLiteral("A conta desconto 2 não está ativa !"), false},
        {[&] { campo("CONTA_CD2")->SetAsString(QStringLiteral("99")); },
         QStringLiteral("A conta desconto 2 não está ativa !"), false},
        {[&] { campo("CONTA_CA1")->SetAsString(QStringLiteral("3")); },
         QStringLiteral("A conta acréscimo 1 não é do último nível !"), false},
        {[&] {
             // Gives both accounts valid values again so that only the limit can refuse. The four
             // amounts of 1,00 cancel out, so the net is 500,01, one cent above the credit.
             campo("CONTA_CA1")->SetAsString(QStringLiteral("31"));
             campo("CONTA_CD2")->SetAsString(QStringLiteral("33"));
             campo("VALOR_BRUTO")->SetAsString(QStringLiteral("500,01"));
         },
         credito::MsgLimite, true},
    };
    Pesquisa(0, QStringLiteral("7661"));
    // The block runs while the editor is open, inside the click further down; that click returns
    // only once the editor has closed.
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Cheque"), [&](TForm *) {
        // Tag 0 is a new line; "Modifica" opens the same editor with Tag 1.
        EXPECT_EQ(editor->Tag(), 0);
        EXPECT_EQ(editor->DBTextCheque->Caption(), QStringLiteral("100"));
        EXPECT_EQ(C->FieldByName("VALOR_BRUTO")->AsCurrency(), Currency::FromInt(500));
        for (const Passo &p : passos) {
            SCOPED_TRACE(p.texto.toStdString());
            p.muda();
            // Only the editor's own refusals open a box. For a post error nothing is announced,
            // and the text is looked for in the driver's error list after the click.
            if (p.caixa)
                driver.ExpectMessage(p.texto);
            FormDriver::Click(editor->B_Grava);
            EXPECT_TRUE(driver.Done());
            if (!p.caixa) {
                EXPECT_EQ(driver.Errors(), QStringList{p.texto});
                // Emptied so that the next step's list holds its own error alone.
                driver.ClearErrors();
            }
            // A refusal keeps the editor open with the typed values, which the following steps
            // rely on.
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(Um(Contagens), antes);
        }
        // The close question's save runs the same checks.
        campo("CONTA_CA2")->Clear();
        // Brings the net back under the limit, so the missing account of accrual 2, whose amount
        // is still 1,00, is the only reason left to refuse.
        campo("VALOR_BRUTO")->SetAsString(QStringLiteral("400,00"));
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
        driver.ExpectMessage(QStringLiteral("Falta Conta Acréscimo 2 !"));
        FormDriver::Click(editor->B_Sair);
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Um(Contagens), antes);
        // Answering No drops the line and lets the editor close, which ends the modal run.
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(editor->B_Sair);
    });
    FormDriver::Click(detalhe->b_baixardetalheCh);
    EXPECT_TRUE(driver.Done());
    driver.ClearErrors();
    EXPECT_EQ(Um(Contagens), antes);
    EXPECT_EQ(C->RecordCount(), 0);

    // An identification date before the credit's, and a company without
    // financial parameters, stop before the editor opens.
    detalhe->cxDateEdit2->SetDate(EncodeDate(2026, 12, 9));
    // The search is filled in again before every attempt, so that the refusal comes from the
    // condition being tested and not from an empty search.
    Pesquisa(0, QStringLiteral("7661"));
    // The date refusal arrives as an exception with its text, while missing parameters show a box
    // and then stop silently; hence the different expectations below.
    EXPECT_EQ(Roda([&] { detalhe->b_baixardetalheChClick(detalhe->b_baixardetalheCh); }), credito::MsgDataIdentificacao);
    Pesquisa(0, QStringLiteral("7661"));
    EXPECT_EQ(Roda([&] { detalhe->b_baixarChClick(detalhe->b_baixarCh); }), credito::MsgDataIdentificacao);
    // A valid date again, as the date refusal would otherwise hide the one for the missing
    // parameters.
    detalhe->cxDateEdit2->SetDate(EncodeDate(2026, 12, 15));
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.parametros"));
    Pesquisa(0, QStringLiteral("7661"));
    driver.ExpectMessage(credito::MsgParametrosFinanceiros);
    EXPECT_EQ(Roda([&] { detalhe->b_baixardetalheChClick(detalhe->b_baixardetalheCh); }), QStringLiteral("<abortado>"));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Um(Contagens), antes);
    EXPECT_EQ(C->RecordCount(), 0);
}

// ---------------------------------------------------------------- details, change, removal

TEST_F(ChequeCredito, DetailsWriteOneLinkModificaOnlyAccountsAndExcluiRemovesBoth)
{
    FormDriver driver;
    Abre();
    // With details: a discount of 20,00 on account 31 settles the cheque
    // for a net of 480,00; the editor's commit step writes the one link.
    Pesquisa(0, QStringLiteral("7661"));
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Cheque"), [&](TForm *) {
        EXPECT_FALSE(editor->DBEdit1->ReadOnly());
        EXPECT_EQ(editor->DBEdit7->Color(), clWindow);
        FormDriver::Type(editor->DBEdit9, QStringLiteral("20,00"));
        // Leaving the discount edit is what takes over the typed value; the default account and
        // the new net are read only after that.
        FormDriver::Focus(editor->DBEdit1);
        // The default account of discount 1 came in.
        EXPECT_EQ(C->FieldByName("CONTA_CD1")->AsString(), QStringLiteral("31"));
        // 500,00 gross less the discount of 20,00.
        EXPECT_EQ(C->FieldByName("VALOR_LIQUIDO")->AsCurrency(), Currency::FromInt(480));
        FormDriver::Click(editor->B_Grava);
    });
    FormDriver::Click(detalhe->b_baixardetalheCh);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The movement stores the account's key, 7632, where the editor shows its number, "31". The
    // gross remains the cheque's full 500,00.
    EXPECT_EQ(Linhas(Movimentos),
              QStringList{QStringLiteral("7661|1|2026-12-15|500.00|480.00|0.00|0.00|20.00|0.00|-|-|7632|-")});
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("781|7661|true")});
    EXPECT_EQ(Baixa(7661), QStringLiteral("2026-12-15"));
    // What is left to identify falls by the net and not by the gross: 500,00 - 480,00.
    EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("20,00"));

    // A second cheque of 20,00 net identifies the credit fully.
    Pesquisa(0, QStringLiteral("7662"));
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Cheque"), [&](TForm *) {
        // Only 20,00 of the cheque's 320,00 is used. That completes the credit, 480,00 + 20,00,
        // while the cheque itself stays open.
        FormDriver::Type(editor->DBEdit1, QStringLiteral("20,00"));
        FormDriver::Focus(editor->DBEdit9);
        FormDriver::Click(editor->B_Grava);
    });
    FormDriver::Click(detalhe->b_baixardetalheCh);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(Ligacoes), (QStringList{QStringLiteral("781|7661|true"), QStringLiteral("781|7662|true")}));
    // Three movements are the prepared 7801 and the two just written; the year shows that the
    // credit is now identified.
    EXPECT_EQ(Um(Contagens), QStringLiteral("3/2/2026"));
    EXPECT_EQ(Baixa(7662), QStringLiteral("aberto"));

    // "Modifica" on the fully identified credit: values read-only, only the
    // accounts reach the database, no link, the limit passes.
    ASSERT_TRUE(C->Locate(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), 7661));
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Cheque"), [&](TForm *) {
        EXPECT_EQ(editor->Tag(), 1);
        // With Tag 1 the amounts are locked, since changing them would alter a settlement already
        // counted in the credit's total.
        for (TDBEdit *e : {editor->DBEdit1, editor->DBEdit6, editor->DBEdit7, editor->DBEdit8, editor->DBEdit9,
                           editor->DBEdit10}) {
            EXPECT_TRUE(e->ReadOnly());
            // The computed net stays the gross/net choice's grey.
            EXPECT_EQ(e->Color(), e == editor->DBEdit6 ? clMenu : clBtnFace);
        }
        // What the values would be if typed is not what is written.
        C->FieldByName("VALOR_LIQUIDO")->SetAsString(QStringLiteral("1,00"));
        // Number "33" is the key 7836, expected below in the place of 7632 with the amounts
        // unchanged.
        C->FieldByName("CONTA_CD1")->SetAsString(QStringLiteral("33"));
        FormDriver::Click(editor->B_Grava);
    });
    FormDriver::Click(detalhe->ModificaCh1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(Movimentos).first(),
              QStringLiteral("7661|1|2026-12-15|500.00|480.00|0.00|0.00|20.00|0.00|-|-|7836|-"));
    // Still two links: saving an existing line must not add a third.
    EXPECT_EQ(Linhas(Ligacoes).size(), 2);
    EXPECT_EQ(Um(Contagens), QStringLiteral("3/2/2026"));

    // "Exclui": link and movement go together, the cheque is open again and
    // the credit no longer identified.
    ASSERT_TRUE(C->Locate(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), 7661));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(detalhe->ExcluiCh1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("781|7662|true")});
    // One movement and one link fewer, and no identification date, because the 20,00 of the other
    // cheque no longer covers the credit. The pending value rises to 500,00 - 20,00.
    EXPECT_EQ(Um(Contagens), QStringLiteral("2/1/-"));
    EXPECT_EQ(Baixa(7661), QStringLiteral("aberto"));
    EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("480,00"));
}

TEST_F(ChequeCredito, RemovingAChequeLineIsAllOrNothing)
{
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.movimento_cheque_pre"), QStringLiteral("korva_fin.cheque_pre"),
                QStringLiteral("korva_fin.credito_indefinido"), QStringLiteral("korva_fin.credito_identificado_cheque")};
    // Settles the cheque beforehand, so the operation below contains the removal alone and its
    // writes are counted without those of the settlement.
    c.Fresh = [&] {
        Restaura();
        Cria();
        FormDriver driver;
        Abre();
        Pesquisa(0, QStringLiteral("7661"));
        detalhe->b_baixarChClick(detalhe->b_baixarCh);
    };
    c.Operation = [&] {
        // A new form reads the saved line back from the database. It is the credit's only line, so
        // it is already the current one and needs no Locate.
        Cria();
        Abre();
        // Made inside the operation so that each run has its own answer waiting for the
        // confirmation.
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
        const QString erro = Roda([&] { detalhe->b_excluiChClick(detalhe->b_ExcluiCh); });
        if (!erro.isEmpty())
            throw Exception(erro);
    };
    // The removal touches the same four tables as the settlement, once each: the movement, the
    // cheque opened again, the credit and the link.
    EXPECT_EQ(korvatest::CountWrites(c), 4);
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

TEST_F(ChequeCredito, CtrlEnterInTheSearchSettlesWithDetails)
{
    FormDriver driver;
    Abre();
    Pesquisa(0, QStringLiteral("7661"));
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Cheque"), [&](TForm *) {
        EXPECT_EQ(editor->Tag(), 0);
        // The question comes although nothing was typed: the values put into the new line already
        // count as a change.
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(editor->B_Sair);
    });
    // The key goes to the search edit itself; no button is clicked, so the modal above can only
    // have been opened by the shortcut.
    FormDriver::PressKey(detalhe->ePesqCheque, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Only the prepared movement 7801 is left, so answering No wrote neither a movement nor a
    // link.
    EXPECT_EQ(Um(Contagens), QStringLiteral("1/0/-"));
    EXPECT_EQ(C->RecordCount(), 0);
}

// ---------------------------------------------------------------- the switches of both editors

TEST_F(ChequeCredito, EachSwitchSetsItsEditInBothEditorsAndModes)
{
    Abre();
    // A saved cheque line and the titles' grid, for the editors to show.
    {
        FormDriver driver;
        Pesquisa(0, QStringLiteral("7803"));
        detalhe->b_baixarChClick(detalhe->b_baixarCh);
    }
    detalhe->AbreTitulos();
    TF_Identificacao_Credito_Titulo *titulo = detalhe->F_Identificacao_Credito_Titulo;
    // The row is the position in the editor's arrays: 0 and 1 are the accruals, 2 and 3 the
    // discounts. The flag chooses between the account edit and the value edit of that row.
    struct Chave {
        const char *coluna;
        int linha;
        bool conta;
    };
    const Chave chaves[] = {
        {"REC_ACRESCIMO1_PERMITE_CONTA", 0, true}, {"REC_ACRESCIMO2_PERMITE_CONTA", 1, true},
        {"REC_ACRESCIMO1_PERMITE_VALOR", 0, false}, {"REC_ACRESCIMO2_PERMITE_VALOR", 1, false},
        {"REC_DESCONTO1_PERMITE_CONTA", 2, true},  {"REC_DESCONTO2_PERMITE_CONTA", 3, true},
        {"REC_DESCONTO1_PERMITE_VALOR", 2, false},  {"REC_DESCONTO2_PERMITE_VALOR", 3, false},
    };
    // Eight columns by two values, two modes and two editors make 64 passes, each changing a
    // single column while the others stay at 1.
    for (const Chave &k : chaves)
        for (int valor : {1, 0})
            for (int tag : {0, 1})
                for (TF_DetailGrid2 *f : {static_cast<TF_DetailGrid2 *>(editor), static_cast<TF_DetailGrid2 *>(titulo)}) {
                    SCOPED_TRACE(QStringLiteral("%1=%2 Tag %3 %4")
                                     .arg(QString::fromLatin1(k.coluna))
                                     .arg(valor)
                                     .arg(tag)
                                     .arg(f->Name())
                                     .toStdString());
                    // Has to be written before OnShow, which sets the edits according to the
                    // parameters.
                    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET %1 = %2")
                                             .arg(QString::fromLatin1(k.coluna))
                                             .arg(valor));
                    // Both editors use the same block of edits, which is why one table of
                    // expectations serves for both.
                    TEditorValorRecebimento *bloco =
                        f == editor ? editor->Editor.get() : titulo->Editor.get();
                    // OnShow is called directly here, without the button that opens the editor, so
                    // the table it works on has to be set by hand.
                    f->MainTable = f == editor ? C : detalhe->Q_Titulo;
                    TDBEdit *edit = k.conta ? bloco->Conta[k.linha] : bloco->Valor[k.linha];
                    TButton *botao = bloco->Pesquisa[k.linha];
                    // What the opener left: disabled, in an odd colour.
                    edit->SetEnabled(false);
                    // Red is a colour neither outcome sets, so finding it afterwards proves that
                    // OnShow left the edit alone.
                    edit->SetColor(clRed);
                    botao->SetEnabled(false);
                    f->SetTag(tag);
                    f->OnShow(f);
                    // Three outcomes: with the switch on, a new line enables the edit and makes it
                    // white, while an existing line leaves it as the opener had it; with the
                    // switch off it is greyed in both modes.
                    const bool habilita = valor == 1 && tag == 0;
                    const bool mantem = valor == 1 && tag == 1;
                    EXPECT_EQ(edit->Enabled(), habilita);
                    EXPECT_EQ(edit->Color(), habilita ? clWindow : mantem ? clRed : clBtnFace);
                    // The search button looks up accounts, so it is checked only together with the
                    // account edit.
                    if (k.conta)
                        EXPECT_EQ(botao->Enabled(), habilita);
                    // Set back to 1 so that the next column is tested with all the other switches
                    // on.
                    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET %1 = 1")
                                             .arg(QString::fromLatin1(k.coluna)));
                }
}

TEST_F(ChequeCredito, TheTitleEditorShowsTheQuotationOnlyForAnotherCurrencyAndLinksOnlyANewLine)
{
    // Receipts on the credit's movement: 7851 of title 7651 (R$), 7852 of
    // title 7658 (US$), 7853 of title 7658 received in R$.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
        " sequencial_movimento_bancario, data, valor, valor_liquido, codigo_indice)"
        " SELECT r.id, r.titulo, c.sequencial_movimento_bancario, '2026-12-10', 10.00, 10.00, r.indice"
        "   FROM korva_fin.credito_indefinido c,"
        "        (VALUES (7851, 7651, NULL::numeric), (7852, 7658, NULL), (7853, 7658, 1)) AS r(id, titulo, indice)"
        "  WHERE c.id_credito_indefinido = 781;"
        "INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido,"
        " id_recebimento_titulo) VALUES (7851, 781, 7851), (7852, 781, 7852), (7853, 781, 7853);"
        "SELECT setval('korva_fin.sq_credito_identificado', 7900);"));
    Abre();
    detalhe->AbreTitulos();
    TF_Identificacao_Credito_Titulo *titulo = detalhe->F_Identificacao_Credito_Titulo;
    titulo->MainTable = detalhe->Q_Titulo;
    // The credit's account is in R$. Title 7658 is in US$, yet receipt 7853 shows no quotation
    // because it was itself received in R$: a currency on the receipt counts before the title's,
    // and the title's applies only when the receipt has none.
    const struct {
        int recebimento;
        bool cotacao;
    } casos[] = {{7851, false}, {7852, true}, {7853, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.recebimento);
        ASSERT_TRUE(detalhe->Q_Titulo->Locate(QStringLiteral("ID_RECEBIMENTO_TITULO"), c.recebimento));
        titulo->SetTag(1);
        titulo->OnShow(titulo);
        EXPECT_EQ(titulo->Label45->isVisibleTo(titulo), c.cotacao);
        EXPECT_EQ(titulo->DBText13->isVisibleTo(titulo), c.cotacao);
        // Both start from the saved gross of 10,00, so a line that was only opened shows no
        // difference between them.
        EXPECT_EQ(titulo->Old_ValorBruto, Currency::FromInt(10));
        EXPECT_EQ(titulo->New_ValorBruto, Currency::FromInt(10));
    }

    // The commit step links the current receipt only for a new line.
    const QString links = QStringLiteral("SELECT count(*) FROM korva_fin.credito_identificado");
    // Only the last row may add a link: an existing line already has one, and a deletion must not
    // create one even with Tag 0.
    const struct {
        int tag;
        bool exclusao;
        int novas;
    } passos[] = {{1, false, 0}, {0, true, 0}, {0, false, 1}};
    for (const auto &p : passos) {
        SCOPED_TRACE(QStringLiteral("Tag %1, deleting %2").arg(p.tag).arg(p.exclusao).toStdString());
        // Counted again for every step, so each is judged by its own change and not by what the
        // steps before it did.
        const int antes = Um(links).toInt();
        titulo->SetTag(p.tag);
        // Runs the commit step alone, with no save around it. The current receipt is still 7853,
        // where the loop above stopped.
        titulo->OnCommit(p.exclusao);
        EXPECT_EQ(Um(links).toInt(), antes + p.novas);
    }
    // The sequence was moved to 7900, above the prepared keys 7851 to 7853, so the highest key is
    // certain to be the link just made.
    EXPECT_EQ(Um(QStringLiteral("SELECT id_credito_indefinido || '|' || id_recebimento_titulo FROM"
                                " korva_fin.credito_identificado ORDER BY id_credito_identificado DESC LIMIT 1")),
              QStringLiteral("781|7853"));
}

} // namespace
