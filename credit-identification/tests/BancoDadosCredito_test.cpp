// The credit identification's database as the module reaches it through the
// dataset layer: a credit and its bank movement, deleting a credit, undoing a
// title identification, the withdrawal instruction of a title at the bank,
// cheques following their movements and the settlement currency row.

#include "credit-identification/tests/FixtureCredito.h"
#include "tests/support/ConsultaTeste.h"
#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "tests/support/TableSnapshot.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Lets googletest print a QString as readable text when a comparison fails. It stands outside the
// unnamed namespace because googletest finds it by the namespace of the argument's type.
void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

using Arg = korvatest::Parametro;

// Amounts are written as text so that they reach Currency without passing through a double.
Currency R(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// One connection of the module, as a form holds it.
class Sessao : public korvatest::ConsultaTeste {
public:
    // The query helper and the database get the same name; a test that opens two sessions gives
    // each its own.
    explicit Sessao(const QString &nome) : ConsultaTeste(nome), db_(std::make_unique<TDatabase>(nome))
    {
        db_->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        db_->Open();
    }
    TDatabase &Db() { return *db_; }

    // What the credit list does around the write of a credit row.
    void Anuncia(int conta, const char *documento, int historico = 7611, const char *especie = "CRI")
    {
        // Clearing first makes each announcement start from nothing, so values left by an earlier
        // one cannot mix with the new ones. The amount is not announced: it comes from the credit
        // row itself.
        Executa(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_INDEFINIDO.CLEAR_MOVIMENTO_BANCARIO"));
        Executa(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_INDEFINIDO.SET_MOVIMENTO_BANCARIO(:SEQUENCIAL_CONTA_CORRENTE,"
                               " :DATA, :CODIGO_HISTORICO, :CODIGO_ESPECIE_MOVIMENTO, :DOCUMENTO, :CODIGO_EMPRESA)"),
                {{"SEQUENCIAL_CONTA_CORRENTE", conta}, {"DATA", EncodeDate(2026, 12, 10)},
                 {"CODIGO_HISTORICO", historico}, {"CODIGO_ESPECIE_MOVIMENTO", QString::fromLatin1(especie)},
                 {"DOCUMENTO", QString::fromLatin1(documento)}, {"CODIGO_EMPRESA", 1}});
    }
    // Returns the error text, empty when the row was accepted, so a test can expect either outcome
    // without catching exceptions.
    QString InsereCredito(int id, Currency valor)
    {
        return Falha(QStringLiteral("INSERT INTO KORVA_FIN.CREDITO_INDEFINIDO (ID_CREDITO_INDEFINIDO, CODIGO_TIPO_BAIXA,"
                                    " VALOR, ORIGEM, TIPO) VALUES (:ID, 7621, :VALOR, 'M', 'I')"),
                     {{"ID", id}, {"VALOR", valor}});
    }
    QString MovimentoDoCredito(int id)
    {
        return Texto(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO FROM KORVA_FIN.CREDITO_INDEFINIDO"
                                    " WHERE ID_CREDITO_INDEFINIDO = :ID"),
                     {{"ID", id}});
    }

private:
    std::unique_ptr<TDatabase> db_;
};

// The tables a refused operation is compared over, before and after. A write to a table outside
// this list goes unnoticed by Foto, so a rule that touches another table needs it added here.
const QStringList kTabelasCredito = {
    QStringLiteral("korva_fin.credito_indefinido"), QStringLiteral("korva_fin.movimento_bancario"),
    QStringLiteral("korva_fin.credito_identificado"), QStringLiteral("korva_fin.credito_identificado_cheque"),
    QStringLiteral("korva_fin.credito_identificado_devolucao"), QStringLiteral("korva_fin.recebimento_titulo"),
    QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.instrucao_titulo"),
    QStringLiteral("korva_fin.cheque_pre"), QStringLiteral("korva_fin.movimento_cheque_pre"),
};

class BancoDadosCreditoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture script runs through the administrative connection before the session opens.
        // One test calls SetUp again within a loop, so the script has to bear being run repeatedly
        // and must remove the credits left by the previous round.
        korvatest::AdminExec(QString::fromUtf8(kFixtureCredito));
        s = std::make_unique<Sessao>(QStringLiteral("Credito_Base"));
    }
    void TearDown() override { s.reset(); }

    static korvatest::TableSnapshot Foto() { return korvatest::TableSnapshot::Take(kTabelasCredito); }

    // Credit 1 of 1.000,00 on account 7601, its movement announced as "DEP-1".
    void CreditoDeMil()
    {
        // The announcement has to come before the insert, which is refused without one. A failed
        // ASSERT here leaves just this helper and not the calling test, so the lines after the
        // call still run.
        s->Anuncia(7601, "DEP-1");
        ASSERT_EQ(s->InsereCredito(1, R("1000.00")), QString());
    }
    // A receipt of 1.000,00 of title 7651 on credit 1's movement, linked to it.
    void TituloIdentificado()
    {
        // The movement number is selected from credit 1, so CreditoDeMil must run first: without
        // that credit the SELECT yields no row and no receipt is written. The link comes second
        // because it names receipt 71.
        s->Executa(QStringLiteral(
            "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
            " SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, DATA, VALOR, VALOR_LIQUIDO)"
            " SELECT 71, 7651, SEQUENCIAL_MOVIMENTO_BANCARIO, 7621, DATE '2026-12-10', 1000, 1000"
            " FROM KORVA_FIN.CREDITO_INDEFINIDO WHERE ID_CREDITO_INDEFINIDO = 1"));
        s->Executa(QStringLiteral("INSERT INTO KORVA_FIN.CREDITO_IDENTIFICADO (ID_CREDITO_IDENTIFICADO,"
                                  " ID_CREDITO_INDEFINIDO, ID_RECEBIMENTO_TITULO) VALUES (81, 1, 71)"));
    }

    std::unique_ptr<Sessao> s;
};

TEST_F(BancoDadosCreditoTest, CreditWrittenAfterTheAnnouncementGetsExactlyOneMovement)
{
    CreditoDeMil();
    // COUNT and the MAX values share one string, so a single comparison covers the number of
    // movements and their content. MAX alone would hide a second movement; the leading 1 rules
    // that out.
    EXPECT_EQ(s->Texto(QStringLiteral(
                  "SELECT COUNT(*) || ' ' || MAX(SEQUENCIAL_CONTA_CORRENTE) || ' ' || TO_CHAR(MAX(DATA), 'DD/MM/YYYY')"
                  " || ' ' || MAX(CODIGO_HISTORICO_BANCARIO) || ' ' || MAX(CODIGO_ESPECIE_MOVIMENTO) || ' '"
                  " || MAX(DOCUMENTO) || ' ' || MAX(CODIGO_EMPRESA) || ' ' || MAX(VALOR)"
                  " FROM KORVA_FIN.MOVIMENTO_BANCARIO")),
              QStringLiteral("1 7601 10/12/2026 7611 CRI DEP-1 1 1000.00"));
    // The credit must point at the movement just checked, which is the single row of the table at
    // this stage.
    EXPECT_EQ(s->MovimentoDoCredito(1),
              s->Texto(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO FROM KORVA_FIN.MOVIMENTO_BANCARIO")));

    // The announcement is used up: a second credit needs its own.
    EXPECT_NE(s->InsereCredito(2, R("5.00")), QString());

    // Unlike an insert, this update is expected to pass without a new announcement: the existing
    // movement takes the new amount, 1000.00 becoming 900.00, and no second one appears.
    s->Executa(QStringLiteral("UPDATE KORVA_FIN.CREDITO_INDEFINIDO SET VALOR = 900 WHERE ID_CREDITO_INDEFINIDO = 1"));
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT COUNT(*) || ' ' || MAX(VALOR) FROM KORVA_FIN.MOVIMENTO_BANCARIO")),
              QStringLiteral("1 900.00"));

    // A change announced again moves the movement to the announced values.
    s->Anuncia(7604, "DEP-1B");
    // The update changes TIPO alone, yet the movement must take the announced account and
    // document. Its amount stays at 900.00, since the announcement carries none.
    s->Executa(QStringLiteral("UPDATE KORVA_FIN.CREDITO_INDEFINIDO SET TIPO = 'A' WHERE ID_CREDITO_INDEFINIDO = 1"));
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT COUNT(*) || ' ' || MAX(SEQUENCIAL_CONTA_CORRENTE) || ' ' || MAX(DOCUMENTO)"
                                      " || ' ' || MAX(VALOR) FROM KORVA_FIN.MOVIMENTO_BANCARIO")),
              QStringLiteral("1 7604 DEP-1B 900.00"));
}

TEST_F(BancoDadosCreditoTest, CreditWithoutAnnouncementIsRefusedAndWritesNothing)
{
    // Taken before the first attempt and used for both refusals, so anything the first one left
    // behind would also fail the second comparison.
    const korvatest::TableSnapshot antes = Foto();
    const QString erro = s->InsereCredito(1, R("1000.00"));
    EXPECT_TRUE(erro.contains(QStringLiteral("movimento do crédito não foi informado"))) << erro.toStdString();
    EXPECT_TRUE(korvatest::SameTables(antes, Foto()));

    // Cleared after announcing: the same refusal.
    s->Anuncia(7601, "DEP-1");
    s->Executa(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_INDEFINIDO.CLEAR_MOVIMENTO_BANCARIO"));
    EXPECT_NE(s->InsereCredito(1, R("1000.00")), QString());
    EXPECT_TRUE(korvatest::SameTables(antes, Foto()));
}

TEST_F(BancoDadosCreditoTest, AnotherSessionsAnnouncementNeverReachesThisOne)
{
    // The other session announces first and this one has nothing pending, so the insert below must
    // fail even though an announcement exists elsewhere on the server.
    Sessao outra(QStringLiteral("Credito_Outra"));
    outra.Anuncia(7602, "DEP-OUTRA");
    EXPECT_NE(s->InsereCredito(1, R("10.00")), QString());

    s->Anuncia(7601, "DEP-MINHA");
    ASSERT_EQ(s->InsereCredito(1, R("10.00")), QString());
    // This runs after the first session has cleared, announced and inserted. It succeeds only if
    // none of those steps consumed or replaced the other session's pending values, and the joined
    // rows then show each credit with its own document and account.
    ASSERT_EQ(outra.InsereCredito(2, R("20.00")), QString());
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT STRING_AGG(C.ID_CREDITO_INDEFINIDO || '=' || M.DOCUMENTO || '/'"
                                      " || M.SEQUENCIAL_CONTA_CORRENTE, ' ' ORDER BY C.ID_CREDITO_INDEFINIDO)"
                                      " FROM KORVA_FIN.CREDITO_INDEFINIDO C JOIN KORVA_FIN.MOVIMENTO_BANCARIO M"
                                      " ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = C.SEQUENCIAL_MOVIMENTO_BANCARIO")),
              QStringLiteral("1=DEP-MINHA/7601 2=DEP-OUTRA/7602"));
}

TEST_F(BancoDadosCreditoTest, AnnouncementIsUndoneWithTheTransactionThatMadeIt)
{
    // The announcement is made inside the transaction, so the rollback has to take it away too. If
    // it survived, a cancelled save would leave its values ready for the next unrelated credit.
    s->Db().StartTransaction();
    s->Anuncia(7601, "DEP-1");
    s->Db().Rollback();
    EXPECT_NE(s->InsereCredito(1, R("10.00")), QString());
}

TEST_F(BancoDadosCreditoTest, DeletingACreditDeletesItsMovementInTheSameTransaction)
{
    CreditoDeMil();
    const korvatest::TableSnapshot comCredito = Foto();

    // Inside the transaction the movement is already gone, without a separate delete. Rolling back
    // must restore credit and movement together, and the snapshot compares both tables. The delete
    // is then repeated without a transaction to check the lasting result.
    s->Db().StartTransaction();
    s->Executa(QStringLiteral("DELETE FROM KORVA_FIN.CREDITO_INDEFINIDO WHERE ID_CREDITO_INDEFINIDO = 1"));
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.MOVIMENTO_BANCARIO")), QStringLiteral("0"));
    s->Db().Rollback();
    EXPECT_TRUE(korvatest::SameTables(comCredito, Foto()));

    s->Executa(QStringLiteral("DELETE FROM KORVA_FIN.CREDITO_INDEFINIDO WHERE ID_CREDITO_INDEFINIDO = 1"));
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.MOVIMENTO_BANCARIO")), QStringLiteral("0"));
}

TEST_F(BancoDadosCreditoTest, CreditWithLinksOrAReconciledMovementIsNotDeleted)
{
    struct Caso {
        const char *nome;
        const char *sql; // run after credit 1 of 1.000,00 exists
        const char *erro;
    };
    // Each case adds one obstacle to the same credit and names a piece of the message expected for
    // it. The updates without WHERE rely on credit 1 and its movement being the rows present when
    // they run. The last case adds no link: it changes the amount to 700 and the document to
    // DEP-CONC, and expects the refusal about the reconciled statement.
    const Caso casos[] = {
        {"título identificado",
         "INSERT INTO KORVA_FIN.CREDITO_IDENTIFICADO (ID_CREDITO_IDENTIFICADO, ID_CREDITO_INDEFINIDO,"
         " ID_RECEBIMENTO_TITULO) VALUES (81, 1, 71)",
         "já foi identificado"},
        {"cheque identificado",
         "INSERT INTO KORVA_FIN.CREDITO_IDENTIFICADO_CHEQUE (ID_CREDITO_IDENTIFICADO_CHEQUE, ID_CREDITO_INDEFINIDO,"
         " SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE) VALUES (82, 1, 1, 7661)",
         "já foi identificado"},
        {"devolução",
         "INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA,"
         " VALOR, ORIGEM) VALUES (90, 7601, DATE '2026-12-11', 100, 'R');"
         "INSERT INTO KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO (ID_CREDITO_IDENTIFICADO_DEV, ID_CREDITO_INDEFINIDO,"
         " SEQUENCIAL_MOVIMENTO_BANCARIO, NOMINAL) VALUES (83, 1, 90, 'DEPOSITANTE')",
         "tem devoluções"},
        {"devolução do crédito inteiro",
         "INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA,"
         " VALOR, ORIGEM) VALUES (91, 7601, DATE '2026-12-11', 1000, 'B');"
         "UPDATE KORVA_FIN.CREDITO_INDEFINIDO SET TIPO = 'V', SEQUENCIAL_MOVIMENTO_DEVOLUCAO = 91",
         "tem devoluções"},
        {"extrato conciliado",
         "UPDATE KORVA_FIN.CREDITO_INDEFINIDO SET VALOR = 700;"
         "UPDATE KORVA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = 'DEP-CONC'",
         "Extrato Bancário conciliado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // googletest calls SetUp once per test, so the loop rebuilds the data and the session by
        // hand. Otherwise credit 1 and the previous case's obstacle would still be there and could
        // cause the refusal being checked.
        TearDown();
        SetUp();
        CreditoDeMil();
        korvatest::AdminExec(QString::fromUtf8(c.sql));
        // Taken after the obstacle is in place, so the comparison shows the effect of the refused
        // DELETE alone.
        const korvatest::TableSnapshot antes = Foto();
        const QString erro =
            s->Falha(QStringLiteral("DELETE FROM KORVA_FIN.CREDITO_INDEFINIDO WHERE ID_CREDITO_INDEFINIDO = 1"));
        // Checking the message, and not just that an error came, catches a refusal given for some
        // other reason.
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
        EXPECT_TRUE(korvatest::SameTables(antes, Foto()));
    }
}

TEST_F(BancoDadosCreditoTest, UndoingATitleIdentificationRemovesReceiptAndLinkAndReopensTheTitle)
{
    CreditoDeMil();
    TituloIdentificado();
    // Confirms that the receipt settled the title; without this, finding it open at the end would
    // prove nothing about the undo.
    ASSERT_NE(s->Texto(QStringLiteral("SELECT DATA_BAIXA FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7651")),
              QStringLiteral("<nulo>"));

    // A link that is not the receipt's own: refused, nothing deleted.
    s->Executa(QStringLiteral(
        "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " DATA, VALOR, VALOR_LIQUIDO) VALUES (72, 7652, 7623, DATE '2026-12-10', 100, 100)"));
    // Link 81 belongs to receipt 71, so asking to undo receipt 72 with it is a mismatched pair.
    // Both rows exist, which means the refusal must come from comparing them and not from a
    // missing row.
    const korvatest::TableSnapshot antes = Foto();
    const QString erro = s->Falha(
        QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_IDENTIFICADO.EXCLUI_IDENTIFICACAO(:ID_RECEBIMENTO_TITULO,"
                       " :ID_CREDITO_IDENTIFICADO)"),
        {{"ID_RECEBIMENTO_TITULO", 72}, {"ID_CREDITO_IDENTIFICADO", 81}});
    EXPECT_TRUE(erro.contains(QStringLiteral("não é do recebimento 72"))) << erro.toStdString();
    EXPECT_TRUE(korvatest::SameTables(antes, Foto()));

    EXPECT_EQ(s->Falha(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_IDENTIFICADO.EXCLUI_IDENTIFICACAO(:ID_RECEBIMENTO_TITULO,"
                                      " :ID_CREDITO_IDENTIFICADO)"),
                       {{"ID_RECEBIMENTO_TITULO", 71}, {"ID_CREDITO_IDENTIFICADO", 81}}),
              QString());
    // The four parts are the links left, the receipts numbered 71, the settlement date and the
    // amount received. Receipts are counted by number because receipt 72, added above for the
    // mismatch, is still in the table.
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT (SELECT COUNT(*) FROM KORVA_FIN.CREDITO_IDENTIFICADO) || ' '"
                                      " || (SELECT COUNT(*) FROM KORVA_FIN.RECEBIMENTO_TITULO WHERE ID_RECEBIMENTO_TITULO = 71)"
                                      " || ' ' || COALESCE(TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY'), 'aberto') || ' ' || VALOR_RECEBIDO"
                                      " FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7651")),
              QStringLiteral("0 0 aberto 0.00"));
}

TEST_F(BancoDadosCreditoTest, UndoingAnIdentificationHonoursTheDeleteProhibition)
{
    CreditoDeMil();
    TituloIdentificado();
    // Any earlier row for the user is removed before the insert, so an interrupted run cannot make
    // this one collide with its own leftovers.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';"
                                        "INSERT INTO korva.usuario_restricao (usuario, no_delete) VALUES ('KORVA_APP', 1)"));
    const korvatest::TableSnapshot antes = Foto();
    EXPECT_NE(s->Falha(QStringLiteral("CALL KORVA_FIN.PKG_CREDITO_IDENTIFICADO.EXCLUI_IDENTIFICACAO(71, 81)")), QString());
    EXPECT_TRUE(korvatest::SameTables(antes, Foto()));
    // The expectations above do not stop the test when they fail, so this line is still reached
    // and the prohibition does not stay behind for later tests.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP'"));
}

TEST_F(BancoDadosCreditoTest, TitleAtTheBankGetsOneWithdrawalInstruction)
{
    const QString chama = QStringLiteral("CALL KORVA_FIN.PKG_INSTRUCAO_TITULO.GERAR_INSTRUCAO_RETIRADA_AUTO(:T)");
    const QString instrucoes = QStringLiteral(
        "SELECT STRING_AGG(CODIGO_INSTRUCAO_COBRANCA || ':' || COALESCE(SEQUENCIAL_REMESSA::text, 'a enviar'), ' '"
        " ORDER BY SEQUENCIAL_INSTRUCAO_RECEBER) FROM KORVA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    // Each instruction is listed as its code and its remittance. The call must add code 9, not yet
    // in a remittance, after the existing code 1 of remittance 1. Calling again must leave the
    // list as it is, so a repeated settlement does not ask for a second withdrawal.
    EXPECT_EQ(s->Falha(chama, {{"T", 7657}}), QString());
    EXPECT_EQ(s->Texto(instrucoes, {{"T", 7657}}), QStringLiteral("1:1 9:a enviar"));
    EXPECT_EQ(s->Falha(chama, {{"T", 7657}}), QString());
    EXPECT_EQ(s->Texto(instrucoes, {{"T", 7657}}), QStringLiteral("1:1 9:a enviar"));

    // A title the bank does not hold gets nothing.
    EXPECT_EQ(s->Falha(chama, {{"T", 7651}}), QString());
    // STRING_AGG over no rows gives null, which the helper shows as <nulo>; this is how the test
    // sees that no instruction was written.
    EXPECT_EQ(s->Texto(instrucoes, {{"T", 7651}}), QStringLiteral("<nulo>"));

    // A company without its cancellation instruction: a clear refusal.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,"
        " codigo_instrucao_cobranca, data, sequencial_remessa) VALUES (7652, 7656, 1, '2026-12-02', 2)"));
    const QString erro = s->Falha(chama, {{"T", 7656}});
    EXPECT_TRUE(erro.contains(QStringLiteral("não tem a instrução de cancelamento"))) << erro.toStdString();
    // The list still holds just the instruction inserted above, so the refusal left no half-made
    // withdrawal.
    EXPECT_EQ(s->Texto(instrucoes, {{"T", 7656}}), QStringLiteral("1:2"));
}

TEST_F(BancoDadosCreditoTest, ChequeFollowsItsMovements)
{
    // Reads the settlement date, the amount settled and the amount still open. The open amount is
    // asked for at 31/12/2026, later than both movements below, so each of them falls within the
    // date.
    const QString situacao = QStringLiteral(
        "SELECT COALESCE(TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY'), 'aberto') || ' ' || VALOR_BAIXADO || ' '"
        " || KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(SEQUENCIAL_CHEQUE_PRE, DATE '2026-12-31')"
        " FROM KORVA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 7661");
    const QString movimento = QStringLiteral(
        "INSERT INTO KORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_MOVIMENTO_BANCARIO,"
        " CODIGO_TIPO_BAIXA, TIPO, DATA, VALOR, VALOR_LIQUIDO) VALUES (7661, NULL, 7621, 1, :DATA, :VALOR, :VALOR)");
    // The cheque is worth 500.00. The first 200.00 leaves 300.00 open and no settlement date; the
    // next 300.00 brings it to zero, and the cheque closes with the date of that second movement.
    s->Executa(movimento, {{"DATA", EncodeDate(2026, 12, 11)}, {"VALOR", R("200.00")}});
    EXPECT_EQ(s->Texto(situacao), QStringLiteral("aberto 200.00 300.00"));
    s->Executa(movimento, {{"DATA", EncodeDate(2026, 12, 12)}, {"VALOR", R("300.00")}});
    EXPECT_EQ(s->Texto(situacao), QStringLiteral("12/12/2026 500.00 0.00"));

    // Removing the earlier movement must reopen the cheque although the one that closed it
    // remains: 300.00 is still settled and 200.00 is open again. The state therefore has to follow
    // the remaining movements.
    s->Executa(QStringLiteral("DELETE FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE WHERE VALOR = 200"));
    EXPECT_EQ(s->Texto(situacao), QStringLiteral("aberto 300.00 200.00"));
}

TEST_F(BancoDadosCreditoTest, SettlementCurrencyRowIsRolledBackWithItsTransaction)
{
    // The row is visible to its own session before the rollback and gone after it. A row that
    // survived would give a later settlement a currency it did not ask for.
    s->Db().StartTransaction();
    s->Executa(QStringLiteral("INSERT INTO KORVA_FIN.TEMP_MOEDA_LIQUIDACAO (CHAVE, MOEDA) VALUES (7658, 1)"));
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TEMP_MOEDA_LIQUIDACAO")), QStringLiteral("1"));
    s->Db().Rollback();
    EXPECT_EQ(s->Texto(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TEMP_MOEDA_LIQUIDACAO")), QStringLiteral("0"));
}

// The fixture holds what the identification's rules tell apart.
TEST_F(BancoDadosCreditoTest, FixtureHoldsTheCasesTheRulesTellApart)
{
    struct Caso {
        const char *nome;
        const char *sql;
        const char *esperado;
    };
    // These guard the other tests: if the fixture loses one of its distinctions, a rule could pass
    // without being exercised. Account 4004 is counted by distinct agency and cheque 100 by rows,
    // each expecting 2, so neither number is enough to identify its row. In the last case a null
    // approval counts as 'A', and the order is fixed so that the joined text can be compared.
    const Caso casos[] = {
        {"empresas visíveis", "SELECT STRING_AGG(CODIGO_EMPRESA::text, ' ') FROM KORVA.EMPRESAS_PERMITIDAS", "1"},
        {"contas 4004", "SELECT COUNT(DISTINCT SEQUENCIAL_AGENCIA) FROM KORVA_FIN.CONTA_CORRENTE WHERE NUMERO_CONTA = '4004'",
         "2"},
        {"conta inativa", "SELECT ATIVA FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 7603", "N"},
        {"rede", "SELECT COUNT(*) FROM KORVA_FIN.CLIENTE WHERE CGC_MATRIZ = '04.252.011/0001-10'", "2"},
        {"folha e pai",
         "SELECT (KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(7632) = 0 AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(7631) > 0)::text",
         "true"},
        {"histórico gera crédito",
         "SELECT GERA_CREDITO_INDEFINIDO FROM KORVA_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = 7615", "1"},
        {"juros", "SELECT STRING_AGG(CALCULAR_JURO::text, ' ' ORDER BY CALCULAR_JURO) FROM KORVA_FIN.TIPO_BAIXA WHERE TIPO = 'B'", "0 1"},
        {"cheque 100", "SELECT COUNT(*) FROM KORVA_FIN.CHEQUE_PRE WHERE NUMERO_CHEQUE = '100'", "2"},
        {"títulos abertos e aprovados da empresa 1",
         "SELECT STRING_AGG(SEQUENCIAL_TITULO_RECEBER::text, ' ' ORDER BY SEQUENCIAL_TITULO_RECEBER) FROM KORVA_FIN.TITULO_RECEBER"
         " WHERE DATA_BAIXA IS NULL AND NVL(SITUACAO_APROVACAO, 'A') = 'A' AND CODIGO_EMPRESA = 1",
         "7651 7652 7653 7657 7658 7659"},
    };
    // Results are compared as text, which is why the queries cast booleans and codes. A failed
    // case is reported under its name and the loop goes on to the rest.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(s->Texto(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado));
    }
}

} // namespace
