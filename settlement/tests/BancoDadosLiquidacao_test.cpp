// The settlement's database as the module sees it: building a settlement
// transaction, its types and documents, checking, settling and cancelling
// it, the titles following their receipts, the cashier, closed periods and
// type grants, all through the dataset layer on the test database.

#include "platform/db/Db.h"
#include "tests/support/ConsultaTeste.h"
#include "tests/support/FaultInjection.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "tests/support/TestDatabase.h"
#include "settlement/tests/OperadorCaixa.h"

#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <ostream>
#include <variant>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to stay at global
// scope beside the types they print. Inside the unnamed namespace below they would not be found,
// and a failed comparison would not show the amounts.
void PrintTo(const Currency &valor, std::ostream *os) { *os << valor.ToString().toStdString(); }
// The quotes keep an empty text visible in a failure message, which matters because an empty text
// is how the call helpers below report success.
void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// Two companies, the real and the dollar, a customer, a cashier and a bank
// account, one settlement type of each kind, and titles: T1 100,00 and T2
// 50,00 and T3 80,00 open in company 1, T4 of local company 2, T5 of
// company 2, T6 already settled and a dollar title of 100,01; an open title
// has received 0, as a new title is entered. The connected login may cancel
// settlements.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.transacao_baixas_efetuadas, korva_fin.transacao_receber_pagar,
         korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.recebimento_titulo_cheque, korva_fin.cheque_pre, korva_fin.movimento_cheque_pre,
         korva_fin.link_recebimento_cheque, korva_fin.movimento_bancario, korva_fin.credito_identificado,
         korva_fin.extrato_bancario, korva_fin.extrato_bancario_item, korva_fin.caixa_financeira,
         korva_fin.caixa_fechamento, korva_fis.periodo_fechado, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.tipo_baixa_conta_corrente, korva_fin.conta_corrente, korva_fin.cliente, korva_fin.valor_indice,
         korva_fin.indice, korva_fis.empresa, korva.config_korva, korva.empresa_usuario, korva_rh.funcionario CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Korva Ltda'), (2, 'Laticínios Serra Azul S.A.');
INSERT INTO korva.config_korva (moeda_nacional, moeda_estrangeira1) VALUES (1, 2);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (2, '2026-12-10', 5.1234);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (700, 'Açougue Central Ltda');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, numero_conta, nome) VALUES
  (10, 1, '1001', 'Caixa Matriz'), (20, 1, '2002', 'Banco Matriz');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES
  (1, 'A Vista', 'D', 1), (2, 'Banco', 'B', 1), (3, 'Cheque Pré-Datado', 'C', 1), (4, 'Conversão', 'V', 1),
  (5, 'Nota Promissória', 'P', 1), (6, 'Compensação', 'CD', 1);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, data_baixa) VALUES
  (1, 1, 1, 'T1', '2026-11-01', '2026-12-01', 100.00, 700, 1, 0, NULL),
  (2, 1, 1, 'T2', '2026-11-01', '2026-12-01', 50.00, 700, 1, 0, NULL),
  (3, 1, 1, 'T3', '2026-11-01', '2026-12-01', 80.00, 700, 1, 0, NULL),
  (4, 1, 2, 'T4', '2026-11-01', '2026-12-01', 30.00, 700, 1, 0, NULL),
  (5, 2, 1, 'T5', '2026-11-01', '2026-12-01', 20.00, 700, 1, 0, NULL),
  (6, 1, 1, 'T6', '2026-11-01', '2026-12-01', 10.00, 700, 1, 10.00, '2026-12-02'),
  (7, 1, 1, 'USD', '2026-11-01', '2026-12-01', 100.01, 700, 2, 0, NULL);
SELECT setval('korva_fin.sq_titulo_receber', 1000);
)SQL";

// Every table a settlement or its cancellation writes, and the titles.
const QStringList kTabelas = {
    QStringLiteral("korva_fin.transacao_liquidacao"), QStringLiteral("korva_fin.transacao_titulo_receber"),
    QStringLiteral("korva_fin.transacao_tipo_baixa"), QStringLiteral("korva_fin.transacao_recebimento"),
    QStringLiteral("korva_fin.transacao_baixas_efetuadas"), QStringLiteral("korva_fin.transacao_receber_pagar"),
    QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.recebimento_titulo"),
    QStringLiteral("korva_fin.recebimento_fatura"), QStringLiteral("korva_fin.recebimento_titulo_cheque"),
    QStringLiteral("korva_fin.cheque_pre"), QStringLiteral("korva_fin.link_recebimento_cheque"),
    QStringLiteral("korva_fin.movimento_bancario"),
};

// The sequences that number what a settlement and its documents write, back
// at their start, so that every fresh fixture holds the very same rows.
const char *kSequenciasDoInicio = R"SQL(
SELECT setval(s::regclass, 1, false) FROM unnest(ARRAY[
  'korva_fin.sq_transacao_liquidacao', 'korva_fin.sq_transacao_titulo_receber', 'korva_fin.sq_transacao_tipo_baixa',
  'korva_fin.sq_transacao_recebimento', 'korva_fin.sq_transacao_baixas_efetuadas', 'korva_fin.sq_movimento_bancario',
  'korva_fin.sq_recebimento_titulo', 'korva_fin.sq_recebimento_fatura', 'korva_fin.sq_recebimento_titulo_cheque',
  'korva_fin.sq_cheque_pre']) AS s;
)SQL";

using Valor = korvatest::ValorParametro;
using Arg = korvatest::Parametro;

// Bound by name to the connection that SetUp opens. The two names must stay equal, and the helpers
// that go through this object need that connection open.
const korvatest::ConsultaTeste kBase(QStringLiteral("Liquidacao_Base"));

Currency R(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }
// The base date of the drafts, the payment date of their type rows and the date of the
// conversions. Other data leans on it: the only dollar rate is dated 10/12/2026, five days
// earlier, and the closed period and cashier closing that block a cancellation are chosen to cover
// this day.
const TDateTime kDia = EncodeDate(2026, 12, 15);

// Tests choose their own transaction ids, and the composed transactions number their type rows as
// id * 10 + n, so transaction 400 owns rows 4001 and 4002. The wrappers around the procedures
// return the error text, empty on success, so a test can assert either outcome; setup that the
// settlement itself would not do goes through AdminExec instead.
class BancoDadosLiquidacaoTest : public ::testing::Test {
protected:
    // The tables are emptied and filled before the connection opens, so rows of an earlier test do
    // not reach this one. kOperadorCaixa has to follow kCadastro, whose TRUNCATE would otherwise
    // wipe whatever it had put into those tables.
    void SetUp() override
    {
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa));
        // Assigning over a live db would construct the second database before destroying the
        // first, both under one name. Whoever calls SetUp again must therefore call TearDown
        // first, as the cancellation test does for its cases.
        db = std::make_unique<TDatabase>(QStringLiteral("Liquidacao_Base"));
        db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        db->Open();
    }
    void TearDown() override { db.reset(); }

    static void Executa(const QString &sql, std::initializer_list<Arg> args = {}) { kBase.Executa(sql, args); }
    // A null field comes back as the text <nulo> and an empty result as <sem linha>, so callers
    // can tell the two apart from real values.
    static QString Texto(const QString &sql, std::initializer_list<Arg> args = {}) { return kBase.Texto(sql, args); }
    // Compares as an amount and not as text, so the number of decimals the database prints does
    // not matter. Use it where the field has a value; Recebido deals with nulls on its own.
    Currency Dinheiro(const QString &sql) { return Currency::FromString(Texto(sql)); }
    // Meant for COUNT(*), which always yields a number: toInt turns text that is not a number,
    // such as <nulo>, into 0.
    int Conta(const QString &sql) { return Texto(sql).toInt(); }
    // Turns a refused statement into its message, and a successful one into an empty text. That is
    // why success is asserted as equality with QString() and a refusal by a fragment of the
    // message.
    static QString Falha(const QString &sql, std::initializer_list<Arg> args = {}) { return kBase.Falha(sql, args); }

    // Every committed row of the written tables.
    static korvatest::TableSnapshot Foto() { return korvatest::TableSnapshot::Take(kTabelas); }
    // Takes a second snapshot at the moment of the call and compares it with the first. Numbers
    // drawn from sequences do not show up as a difference, because just the rows of kTabelas are
    // compared. Returning an AssertionResult lets the comparison explain itself in the failure
    // message.
    static ::testing::AssertionResult Igual(const korvatest::TableSnapshot &antes)
    {
        return korvatest::SameTables(antes, Foto());
    }

    // Hands the chosen titles to the next Gera through the rows of key 2, so it has to run before
    // it. An empty vector is valid and leaves the list empty, which produces a transaction without
    // titles.
    void Lista2(const std::vector<int> &titulos)
    {
        // Without this the titles of an earlier list would join the new one, since several tests
        // draft more than one transaction on the same connection.
        Executa(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2"));
        for (int t : titulos)
            Executa(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, :NUMERO)"), {{"NUMERO", t}});
    }
    // Drafts a transaction for the titles left by Lista2. Company 0 accepts titles of differing
    // companies, while another number refuses a title that belongs elsewhere; the local company is
    // checked as well.
    QString Gera(int id, int empresa, int local)
    {
        return Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.GERA_TRANSACAO_LIQUIDACAO("
                                    ":ID_TRANSACAO_LIQUIDACAO, :CODIGO_EMPRESA, :CODIGO_EMPRESA_LOCAL, :DATA_BASE)"),
                     {{"ID_TRANSACAO_LIQUIDACAO", id}, {"CODIGO_EMPRESA", empresa},
                      {"CODIGO_EMPRESA_LOCAL", local}, {"DATA_BASE", kDia}});
    }
    // One call covers the whole life of a type row: a new id inserts it, a known id updates it and
    // a zero value deletes it with its documents. For cheques, valor is what the titles receive
    // and troco the change given back, so the cheques themselves must add up to valor plus troco.
    QString TipoBaixa(int id, int transacao, int tipo, Currency valor, Currency troco = Currency())
    {
        return Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.GERA_TRANSACAO_TIPO_BAIXA("
                                    ":ID_TRANSACAO_TIPO_BAIXA, :ID_TRANSACAO_LIQUIDACAO, :CODIGO_TIPO_BAIXA, :VALOR,"
                                    " :VALOR_TROCO_CHEQUE, :NUMERO_COMPROVANTE_RETENCAO, :DATA_PAGAMENTO, :NUMERO_FATURA)"),
                     {{"ID_TRANSACAO_TIPO_BAIXA", id}, {"ID_TRANSACAO_LIQUIDACAO", transacao},
                      {"CODIGO_TIPO_BAIXA", tipo}, {"VALOR", valor}, {"VALOR_TROCO_CHEQUE", troco},
                      {"NUMERO_COMPROVANTE_RETENCAO", QString()}, {"DATA_PAGAMENTO", kDia},
                      {"NUMERO_FATURA", QString()}});
    }
    // A document of a type row: the bank receipt (with its account), a
    // cheque, or a title a conversion will create.
    void Documento(int tipo, Currency valor, int conta = 0, const char *numero = "")
    {
        // Written straight to the table, so nothing compares the value with its type row until
        // Valida or Liquida runs. The same number fills the document, cheque and title columns,
        // which lets one helper serve the three kinds; conta 0 sends no account.
        Executa(QStringLiteral(
                    "INSERT INTO KORVA_FIN.TRANSACAO_RECEBIMENTO (ID_TRANSACAO_RECEBIMENTO, ID_TRANSACAO_TIPO_BAIXA,"
                    " SEQUENCIAL_CONTA_CORRENTE, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR, NUMERO_CHEQUE,"
                    " NUMERO_TITULO, DATA_VENCIMENTO, CODIGO_BANCO)"
                    " VALUES (KORVA_FIN.SQ_TRANSACAO_RECEBIMENTO.NEXTVAL, :TIPO, :CONTA, 15, :NUMERO, :VALOR, :NUMERO,"
                    " :NUMERO, :VENCIMENTO, 237)"),
                {{"TIPO", tipo}, {"CONTA", conta ? Valor(conta) : Valor(QString())},
                 {"NUMERO", QString::fromLatin1(numero)}, {"VALOR", valor}, {"VENCIMENTO", EncodeDate(2027, 1, 15)}});
    }
    // Runs the check by itself and leaves the transaction a draft. Liquida refuses for the same
    // reasons without needing this call first.
    QString Valida(int id)
    {
        return Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.VALIDA_TRANSACAO_LIQUIDACAO(:ID)"), {{"ID", id}});
    }
    // Settles the draft for company 1. The origin LTR is not just a label: it ends up in
    // ORIGEM_LANCAMENTO of the invoice receipt, where a test reads it back.
    QString Liquida(int id)
    {
        return Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.LIQUIDACAO_TITULOS(:ID, :EMPRESA, 1, :ORIGEM)"),
                     {{"ID", id}, {"EMPRESA", 1}, {"ORIGEM", QStringLiteral("LTR")}});
    }
    // Serves drafts and settled transactions alike. A draft is simply discarded, while a settled
    // one must first pass the checks on permission, closed periods and later use of its documents.
    QString Cancela(int id)
    {
        return Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(:ID, :ORIGEM)"),
                     {{"ID", id}, {"ORIGEM", QStringLiteral("LTR")}});
    }
    // Null and 0 both read as nothing received, so a test need not care which of them an open
    // title holds.
    Currency Recebido(int titulo)
    {
        const QString v = Texto(QStringLiteral("SELECT VALOR_RECEBIDO FROM KORVA_FIN.TITULO_RECEBER"
                                               " WHERE SEQUENCIAL_TITULO_RECEBER = :T"), {{"T", titulo}});
        return v == QLatin1String("<nulo>") ? Currency() : Currency::FromString(v);
    }
    // The settlement date decides, not the amount received. The title must exist, because the text
    // for a missing row differs from <nulo> too.
    bool Liquidado(int titulo)
    {
        return Texto(QStringLiteral("SELECT DATA_BAIXA FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                     {{"T", titulo}}) != QLatin1String("<nulo>");
    }

    // T1 100,00 and T2 50,00 against 'D' 100,00 and 'B' 50,00 on account 20.
    void TransacaoAVistaEBanco(int id)
    {
        // The values pair up one to one, 100,00 in cash with T1 and 50,00 by bank with T2, so a
        // test can foresee which receipt goes to which title.
        Lista2({1, 2});
        // The ASSERT macros force this helper to return void, and a failure here leaves just the
        // helper; the test that called it carries on to its own assertions.
        ASSERT_EQ(Gera(id, 1, 1), QString());
        ASSERT_EQ(TipoBaixa(id * 10 + 1, id, 1, R("100.00")), QString());
        ASSERT_EQ(TipoBaixa(id * 10 + 2, id, 2, R("50.00")), QString());
        Documento(id * 10 + 2, R("50.00"), 20, "DEP-1");
    }
    // T1, T2 and T3 (230,00) against every kind that writes rows of its own:
    // cash 80,00, bank 50,00, one cheque of 60,00 and a conversion into a
    // title of 40,00.
    void TransacaoCompleta(int id)
    {
        // The four type rows add up to the titles: 80,00 + 50,00 + 60,00 + 40,00 = 230,00 = 100,00
        // + 50,00 + 80,00. Change one amount and another has to follow, or the settlement refuses
        // the totals.
        Lista2({1, 2, 3});
        ASSERT_EQ(Gera(id, 1, 1), QString());
        ASSERT_EQ(TipoBaixa(id * 10 + 1, id, 1, R("80.00")), QString());
        ASSERT_EQ(TipoBaixa(id * 10 + 2, id, 2, R("50.00")), QString());
        // Account 20, the value 50,00 and the number DEP-2 are repeated in the reconciled bank
        // statement of the cancellation cases; change them in both places.
        Documento(id * 10 + 2, R("50.00"), 20, "DEP-2");
        ASSERT_EQ(TipoBaixa(id * 10 + 3, id, 3, R("60.00")), QString());
        Documento(id * 10 + 3, R("60.00"), 0, "000123");
        ASSERT_EQ(TipoBaixa(id * 10 + 4, id, 4, R("40.00")), QString());
        // The cancellation cases look up the title born from this document by its number CONV-1.
        Documento(id * 10 + 4, R("40.00"), 0, "CONV-1");
    }

    // Holds the connection open for the static helpers, which reach it by name and not through
    // this pointer.
    std::unique_ptr<TDatabase> db;
};

// Covers the three ways a draft gets its titles: from the session's list, from the list minus
// those of a model transaction, and from several companies at once.
TEST_F(BancoDadosLiquidacaoTest, NewTransactionTakesTheSessionsTitlesOrThoseItsModelLacks)
{
    Lista2({1, 2});
    ASSERT_EQ(Gera(100, 1, 1), QString());
    // The call passes no user, so the name has to come from the connected login.
    EXPECT_EQ(Texto(QStringLiteral("SELECT USUARIO FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = 100")),
              QStringLiteral("KORVA_APP"));
    EXPECT_EQ(Texto(QStringLiteral("SELECT TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY HH24:MI') FROM KORVA_FIN.TRANSACAO_LIQUIDACAO"
                                   " WHERE ID_TRANSACAO_LIQUIDACAO = 100")),
              QStringLiteral("15/12/2026 00:00"));
    // The net value starts as what the title still owes, here the full 100,00 and 50,00 because
    // nothing has been received.
    EXPECT_EQ(Texto(QStringLiteral("SELECT STRING_AGG(SEQUENCIAL_TITULO_RECEBER || '=' || VALOR_LIQUIDO, ' '"
                                   " ORDER BY SEQUENCIAL_TITULO_RECEBER) FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER"
                                   " WHERE ID_TRANSACAO_LIQUIDACAO = 100")),
              QStringLiteral("1=100.00 2=50.00"));

    // A mirror of transaction 100 (model 500 here): only T3, which the model
    // lacks, gets a row; the caller copies the model's own.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, situacao) VALUES (500, 'L');"
        "INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,"
        " sequencial_titulo_receber) VALUES (9001, 500, 1), (9002, 500, 2)"));
    // T1 and T2 are listed again on purpose: the model already has them, so from {1, 2, 3} just T3
    // is left to insert.
    Lista2({1, 2, 3});
    ASSERT_EQ(Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.GERA_TRANSACAO_LIQUIDACAO(:ID, 1, 1, :DATA, :MODELO)"),
                    {{"ID", 101}, {"DATA", kDia}, {"MODELO", 500}}),
              QString());
    EXPECT_EQ(Texto(QStringLiteral("SELECT STRING_AGG(SEQUENCIAL_TITULO_RECEBER::text, ' ') FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER"
                                   " WHERE ID_TRANSACAO_LIQUIDACAO = 101")),
              QStringLiteral("3"));

    // Company 0 takes each title with its own company.
    Lista2({1, 5});
    // T1 belongs to company 1 and T5 to company 2. The same pair is refused in the next test when
    // company 1 is asked for.
    EXPECT_EQ(Gera(102, 0, 1), QString());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = 102")), 2);
}

// In each case one acceptable title, T1, travels with one that is not. The whole list must be
// refused, so T1 may not be left behind in a half-made draft.
TEST_F(BancoDadosLiquidacaoTest, NewTransactionRefusesTitlesItMayNotSettleAndWritesNothing)
{
    struct Caso { std::vector<int> titulos; int empresa; const char *texto; };
    const Caso casos[] = {
        {{1, 6}, 1, "já está liquidado"},
        {{4, 1}, 1, "outra empresa local"},
        {{1, 5}, 1, "pertence a outra empresa"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        Lista2(c.titulos);
        // Taken anew for each case, so a difference points to the case that caused it. The
        // session's list is not among the compared tables and may change freely.
        const auto antes = Foto();
        // Id 200 can serve the three cases because a refused call leaves no transaction behind to
        // collide with the next one.
        EXPECT_TRUE(Gera(200, c.empresa, 1).contains(QString::fromUtf8(c.texto)));
        EXPECT_TRUE(Igual(antes));
    }
}

// Follows one row through insert, update and delete by calling the same procedure with the same
// id, then checks that settling the transaction freezes its types.
TEST_F(BancoDadosLiquidacaoTest, TypeRowIsInsertedUpdatedOrDeletedWithItsDocuments)
{
    Lista2({1});
    ASSERT_EQ(Gera(300, 1, 1), QString());
    const QString linha = QStringLiteral("SELECT CODIGO_TIPO_BAIXA || '/' || VALOR FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA"
                                         " WHERE ID_TRANSACAO_TIPO_BAIXA = 3001");
    ASSERT_EQ(TipoBaixa(3001, 300, 2, R("60.00")), QString());
    EXPECT_EQ(Texto(linha), QStringLiteral("2/60.00"));
    // The id already exists, so the call replaces the value: one row of 70,00 remains, not a
    // second one beside 60,00.
    ASSERT_EQ(TipoBaixa(3001, 300, 2, R("70.00")), QString());
    EXPECT_EQ(Texto(linha), QStringLiteral("2/70.00"));
    Documento(3001, R("70.00"), 20, "DEP-3");

    // A zero value removes the row and the bank document just attached to it. It also clears the
    // way for the settlement below: with 70,00 still there, the 100,00 in cash would exceed the
    // 100,00 that T1 owes.
    ASSERT_EQ(TipoBaixa(3001, 300, 2, Currency()), QString());
    EXPECT_EQ(Texto(linha), QStringLiteral("<sem linha>"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_RECEBIMENTO WHERE ID_TRANSACAO_TIPO_BAIXA = 3001")), 0);

    // Id 0 with a zero value asks for nothing: there is no row to delete and none may be inserted,
    // yet the call must succeed.
    const auto antes = Foto();
    EXPECT_EQ(TipoBaixa(0, 300, 2, Currency()), QString());
    EXPECT_TRUE(Igual(antes));

    // Once the transaction is settled its types no longer change.
    ASSERT_EQ(TipoBaixa(3002, 300, 1, R("100.00")), QString());
    ASSERT_EQ(Liquida(300), QString());
    // Both paths are closed after settling: changing the existing row 3002 and adding the new row
    // 3003.
    EXPECT_TRUE(TipoBaixa(3002, 300, 1, R("90.00")).contains(QStringLiteral("confirmada")));
    EXPECT_TRUE(TipoBaixa(3003, 300, 1, R("10.00")).contains(QStringLiteral("confirmada")));
}

// Traces cash and bank money to their separate tables: cash becomes an invoice receipt, and the
// bank deposit becomes an account movement with a title receipt pointing to it.
TEST_F(BancoDadosLiquidacaoTest, SettlingWritesTheReceiptsOfEachKindAndSettlesTheTitles)
{
    TransacaoAVistaEBanco(400);
    ASSERT_EQ(Liquida(400), QString());

    EXPECT_TRUE(Liquidado(1));
    EXPECT_TRUE(Liquidado(2));
    EXPECT_EQ(Recebido(1), R("100.00"));
    EXPECT_EQ(Recebido(2), R("50.00"));
    // T1 was paid by the cash row alone, so it carries type 1, and the login that settled it is
    // recorded as the user.
    EXPECT_EQ(Texto(QStringLiteral("SELECT CODIGO_TIPO_BAIXA || '/' || USUARIO_BAIXA FROM KORVA_FIN.TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("1/KORVA_APP"));
    // No WHERE is needed: the tables start empty, and a settlement of this shape puts just the
    // cash receipt here. The 50,00 of T2 must not appear.
    EXPECT_EQ(Texto(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER || '/' || VALOR || '/' || ORIGEM_LANCAMENTO"
                                   " FROM KORVA_FIN.RECEBIMENTO_FATURA")),
              QStringLiteral("1/100.00/LTR"));
    // Account and document number come from the row that Documento wrote, not from the type row,
    // which has neither.
    EXPECT_EQ(Texto(QStringLiteral("SELECT ORIGEM || '/' || VALOR || '/' || SEQUENCIAL_CONTA_CORRENTE || '/' || DOCUMENTO"
                                   " FROM KORVA_FIN.MOVIMENTO_BANCARIO")),
              QStringLiteral("R/50.00/20/DEP-1"));
    // The join succeeds only if the receipt carries the number of the movement, which ties the
    // 50,00 of T2 to the deposit.
    EXPECT_EQ(Texto(QStringLiteral("SELECT R.SEQUENCIAL_TITULO_RECEBER || '/' || R.VALOR_LIQUIDO FROM KORVA_FIN.RECEBIMENTO_TITULO R"
                                   " JOIN KORVA_FIN.MOVIMENTO_BANCARIO M USING (SEQUENCIAL_MOVIMENTO_BANCARIO)")),
              QStringLiteral("2/50.00"));
    // Each written row is recorded: the movement, the two receipts.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS WHERE ID_TRANSACAO_LIQUIDACAO = 400")), 3);
    EXPECT_EQ(Texto(QStringLiteral("SELECT SITUACAO FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = 400")),
              QStringLiteral("L"));
}

// The three type rows match the titles one to one, 100,00, 50,00 and 80,00, so each kind settles a
// single title and its documents can be checked apart from the others.
TEST_F(BancoDadosLiquidacaoTest, ChequesAndConversionsWriteTheirOwnDocuments)
{
    // T1 100,00 by two cheques of 60,00 and 50,00 less 10,00 change; T2
    // 50,00 converted into two new titles of 25,00; T3 80,00 by a
    // promissory note.
    Lista2({1, 2, 3});
    ASSERT_EQ(Gera(450, 1, 1), QString());
    // The titles receive 100,00 and 10,00 goes back as change, so the cheques must total 110,00:
    // 60,00 + 50,00 - 10,00 = 100,00.
    ASSERT_EQ(TipoBaixa(4501, 450, 3, R("100.00"), R("10.00")), QString());
    Documento(4501, R("60.00"), 0, "000001");
    Documento(4501, R("50.00"), 0, "000002");
    ASSERT_EQ(TipoBaixa(4502, 450, 4, R("50.00")), QString());
    Documento(4502, R("25.00"), 0, "NOVO-1");
    Documento(4502, R("25.00"), 0, "NOVO-2");
    ASSERT_EQ(TipoBaixa(4503, 450, 5, R("80.00")), QString());
    Documento(4503, R("80.00"), 0, "NOVO-3");
    ASSERT_EQ(Liquida(450), QString());

    EXPECT_EQ(Texto(QStringLiteral("SELECT STRING_AGG(NUMERO_CHEQUE || '=' || VALOR, ' ' ORDER BY NUMERO_CHEQUE) FROM KORVA_FIN.CHEQUE_PRE")),
              QStringLiteral("000001=60.00 000002=50.00"));
    // Two cheques make a single receipt for T1, and its value is the 100,00 owed, net of the
    // change, not the 110,00 handed over.
    EXPECT_EQ(Texto(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER || '/' || VALOR FROM KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE")),
              QStringLiteral("1/100.00"));
    // One link for each cheque joins it to the shared receipt. Links are not counted among the
    // recorded rows checked at the end of this test.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.LINK_RECEBIMENTO_CHEQUE")), 2);
    // The document gives no customer, so the new titles have to inherit 700 from the titles they
    // replace.
    EXPECT_EQ(Texto(QStringLiteral("SELECT STRING_AGG(NUMERO_TITULO || '=' || VALOR || '/' || CODIGO_CLIENTE, ' ' ORDER BY NUMERO_TITULO)"
                                   " FROM KORVA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE 'NOVO-%'")),
              QStringLiteral("NOVO-1=25.00/700 NOVO-2=25.00/700 NOVO-3=80.00/700"));
    // An old title that was turned into new ones is closed by an ordinary invoice receipt: 50,00
    // for T2 despite its two replacements, and 80,00 for T3.
    EXPECT_EQ(Texto(QStringLiteral("SELECT STRING_AGG(SEQUENCIAL_TITULO_RECEBER || '/' || VALOR, ' '"
                                   " ORDER BY SEQUENCIAL_TITULO_RECEBER) FROM KORVA_FIN.RECEBIMENTO_FATURA")),
              QStringLiteral("2/50.00 3/80.00"));
    EXPECT_TRUE(Liquidado(1) && Liquidado(2) && Liquidado(3));
    // Two cheques, a cheque receipt, three new titles and two invoice receipts.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS")), 8);
}

// A draft remembers what each title owed when it was made. Settling compares that with what the
// title owes now and refuses a difference in either direction, with a message of its own for each.
TEST_F(BancoDadosLiquidacaoTest, TitleWhoseReceiptsChangedSinceItsDraftIsRefused)
{
    // Drafted while T2 owes 50,00. The receipt of 30,00 inserted next leaves it owing 20,00, so
    // the draft would collect too much.
    TransacaoAVistaEBanco(470);
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,"
        " codigo_tipo_baixa, data, valor) VALUES (90002, 2, 1, '2026-12-14', 30.00)"));
    const auto antes = Foto();
    EXPECT_TRUE(Liquida(470).contains(QStringLiteral("recebeu outra baixa")));
    EXPECT_TRUE(Igual(antes));
    // The 30,00 comes from the inserted receipt alone; the refused settlement added nothing.
    EXPECT_EQ(Recebido(2), R("30.00"));

    // T2 entered a draft open for 20,00; the 30,00 was then cancelled: the
    // draft no longer says what the title owes.
    Lista2({2});
    // Draft 470 still holds T2, and a second draft is accepted all the same: the conflict is
    // caught when settling, not when drafting. This one records 20,00 as owed.
    ASSERT_EQ(Gera(471, 1, 1), QString());
    ASSERT_EQ(TipoBaixa(4711, 471, 1, R("20.00")), QString());
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.recebimento_fatura WHERE sequencial_recebimento_fatura = 90002"));
    // With the 30,00 gone T2 owes 50,00 again. The draft's own totals still agree at 20,00, so it
    // is the changed title that causes the refusal.
    EXPECT_TRUE(Liquida(471).contains(QStringLiteral("baixa cancelada")));
    EXPECT_EQ(Recebido(2), Currency());
}

TEST_F(BancoDadosLiquidacaoTest, CopiedTitleRowsTakeTheTitlesOpenValueWhenSettled)
{
    // A mirror's title rows are copied by the caller without the open value.
    Lista2({});
    // An empty list is not an error: it yields a transaction with no title rows, which the caller
    // then fills.
    ASSERT_EQ(Gera(480, 1, 1), QString());
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,"
        " sequencial_titulo_receber, valor_bruto, valor_liquido) VALUES (9480, 480, 3, 80.00, 80.00)"));
    ASSERT_EQ(TipoBaixa(4801, 480, 1, R("80.00")), QString());
    // The copied row names no open value, and that must not be taken for a title that changed
    // since its draft; the 80,00 that T3 owes now is used.
    ASSERT_EQ(Liquida(480), QString());
    EXPECT_EQ(Recebido(3), R("80.00"));
    EXPECT_TRUE(Liquidado(3));
}

// Each case spoils one rule on the same pair of titles, T1 and T2, which together owe 150,00.
TEST_F(BancoDadosLiquidacaoTest, CheckRefusesUnequalTotalsChequesAndBankTypesWithoutReceipt)
{
    // monta receives the transaction id and adds the type rows and documents that break the rule;
    // texto is a fragment of the expected refusal.
    struct Caso { const char *nome; std::function<void(int)> monta; const char *texto; };
    const Caso casos[] = {
        {"totais 0,01 distantes", [this](int id) {
             // 149,99 against 150,00: a single cent is enough, so there is no rounding tolerance
             // between types and titles.
             ASSERT_EQ(TipoBaixa(id * 10 + 1, id, 1, R("149.99")), QString());
         }, "difere do total"},
        {"cheques menos troco", [this](int id) {
             // The type row matches the titles, so the totals pass. The cheques do not: 150,00
             // less 5,00 change leaves 145,00 where 150,00 is needed.
             ASSERT_EQ(TipoBaixa(id * 10 + 1, id, 3, R("150.00"), R("5.00")), QString());
             Documento(id * 10 + 1, R("150.00"), 0, "000009");
         }, "menos o troco"},
        {"banco sem recebimento", [this](int id) {
             // The totals agree here too; what is missing is the document that names the account
             // and the deposit.
             ASSERT_EQ(TipoBaixa(id * 10 + 1, id, 2, R("150.00")), QString());
         }, "recebimento bancário"},
    };
    int id = 500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Lista2({1, 2});
        // Refused drafts stay in the database, so each case takes a fresh id, 501 to 503.
        ASSERT_EQ(Gera(++id, 1, 1), QString());
        c.monta(id);
        EXPECT_TRUE(Valida(id).contains(QString::fromUtf8(c.texto)));
        // Settling is tried although the check has just failed: it must repeat the check itself
        // and not rely on the caller having made it.
        EXPECT_TRUE(Liquida(id).contains(QString::fromUtf8(c.texto)));
        EXPECT_FALSE(Liquidado(1));
    }
    // The same cheque with its change right passes.
    Lista2({1, 2});
    ASSERT_EQ(Gera(600, 1, 1), QString());
    ASSERT_EQ(TipoBaixa(6001, 600, 3, R("150.00"), R("5.00")), QString());
    // 155,00 less the 5,00 change is the 150,00 of the type row.
    Documento(6001, R("155.00"), 0, "000010");
    EXPECT_EQ(Valida(600), QString());
}

TEST_F(BancoDadosLiquidacaoTest, CancellingADraftRemovesAllItsRows)
{
    const auto antes = Foto();
    TransacaoAVistaEBanco(700);
    // Proves that the snapshot sees the draft. Without this step the equality after cancelling
    // could hold merely because nothing had been written.
    ASSERT_FALSE(Igual(antes));
    // A draft is discarded even by a login that may not cancel settlements.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_rh.funcionario SET cancelar_liquidacao = 0"));
    ASSERT_EQ(Cancela(700), QString());
    EXPECT_TRUE(Igual(antes));
    // Nothing remains of the transaction, so a second cancellation finds no id 700 and says so
    // instead of passing quietly.
    EXPECT_TRUE(Cancela(700).contains(QStringLiteral("não encontrada")));
}

TEST_F(BancoDadosLiquidacaoTest, CancellingASettlementRemovesExactlyWhatItRecorded)
{
    // A receipt of T5 that has nothing to do with the settlement stays.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,"
        " codigo_tipo_baixa, data, valor, valor_liquido) VALUES (90000, 5, 1, '2026-12-01', 15.00, 15.00)"));
    // Taken after the unrelated receipt is inserted, so the receipt and the 15,00 it put on T5 are
    // part of what must survive.
    const auto antes = Foto();
    TransacaoCompleta(800);
    ASSERT_EQ(Liquida(800), QString());
    EXPECT_TRUE(Liquidado(1) && Liquidado(2) && Liquidado(3));
    ASSERT_EQ(Cancela(800), QString());
    // Covers the titles as well: CONV-1 must be gone, and T1 to T3 must be back at the 0 they were
    // seeded with. A null in its place would count as a difference.
    EXPECT_TRUE(Igual(antes));
    EXPECT_EQ(Recebido(5), R("15.00"));
    EXPECT_FALSE(Liquidado(1) || Liquidado(2) || Liquidado(3));
}

// Seven things can happen after a settlement that forbid undoing it. Each is set up on its own
// settled transaction, and the refusal has to leave every compared table as it was.
TEST_F(BancoDadosLiquidacaoTest, CancellationIsRefusedWhenItsWorkWentFurtherAndChangesNothing)
{
    // sql creates the obstacle after the settlement and may hold several statements; texto is a
    // fragment of the refusal it should bring.
    struct Caso { const char *nome; const char *sql; const char *texto; };
    // The cases depend on TransacaoCompleta: the statement repeats the deposit DEP-2 of 50,00 on
    // account 20, and the new title is found as CONV-1. Receipts and cheques are picked with MIN
    // because their numbers come from sequences that SetUp does not reset.
    const Caso casos[] = {
        {"período fechado",
         "INSERT INTO korva_fis.periodo_fechado VALUES (1, '2026-12-01', '2026-12-31')", "Período fechado"},
        {"caixa fechado",
         "UPDATE korva_fin.transacao_liquidacao SET sequencial_conta_corrente = 10;"
         "INSERT INTO korva_fin.caixa_fechamento (id_caixa_fechamento, sequencial_conta_corrente, data)"
         " VALUES (1, 10, '2026-12-15')", "caixa desta transação está fechado"},
        {"sem direito", "UPDATE korva_rh.funcionario SET cancelar_liquidacao = 0", "sem permissão"},
        {"extrato conciliado",
         "INSERT INTO korva_fin.extrato_bancario VALUES (1, 20, '2026-12-15', 'C');"
         "INSERT INTO korva_fin.extrato_bancario_item VALUES (1, 1, 15, 50.00, 'DEP-2')", "Extrato Bancário conciliado"},
        {"crédito identificado",
         "INSERT INTO korva_fin.credito_identificado SELECT 1, 1, MIN(id_recebimento_titulo) FROM korva_fin.recebimento_titulo",
         "identificado em crédito"},
        {"cheque movimentado",
         "INSERT INTO korva_fin.movimento_cheque_pre (id_movimento_cheque_pre, sequencial_cheque_pre, data, valor)"
         " SELECT 1, MIN(sequencial_cheque_pre), '2026-12-16', 60.00 FROM korva_fin.cheque_pre", "cheque desta liquidação"},
        {"título novo recebido",
         "INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber, data, valor)"
         " SELECT 90001, sequencial_titulo_receber, '2026-12-16', 10.00 FROM korva_fin.titulo_receber"
         " WHERE numero_titulo = 'CONV-1'", "título gerado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Obstacles would pile up otherwise, and an earlier one, such as the closed period, could
        // answer in place of the one being tested. The old connection has to go before SetUp
        // builds its successor.
        TearDown();
        SetUp();
        TransacaoCompleta(900);
        ASSERT_EQ(Liquida(900), QString());
        korvatest::AdminExec(QString::fromUtf8(c.sql));
        // Taken after the obstacle, since some cases write to the compared tables themselves, such
        // as the cashier account on the transaction or the receipt of the new title.
        const auto depois = Foto();
        EXPECT_TRUE(Cancela(900).contains(QString::fromUtf8(c.texto)));
        EXPECT_TRUE(Igual(depois));
    }
}

// Receipts are written directly, without the settlement procedures, so the title must be brought
// up to date by the database whenever a receipt comes or goes.
TEST_F(BancoDadosLiquidacaoTest, TitleFollowsItsReceipts)
{
    // Reads as received/date/type/user, with a dash for a null, so one comparison covers the four
    // fields together.
    const QString campos = QStringLiteral(
        "SELECT VALOR_RECEBIDO || '/' || COALESCE(TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY'), '-') || '/' ||"
        " COALESCE(CODIGO_TIPO_BAIXA::text, '-') || '/' || COALESCE(USUARIO_BAIXA, '-')"
        " FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1");
    Executa(QStringLiteral("INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_TIPO_BAIXA, DATA, VALOR, USUARIO) VALUES (1, 1, 1, :DATA, 40.00, 'ANA')"),
            {{"DATA", EncodeDate(2026, 12, 10)}});
    // 40,00 of 100,00 is a part payment: the amount counts, but date, type and user stay empty
    // until the title is paid in full.
    EXPECT_EQ(Texto(campos), QStringLiteral("40.00/-/-/-"));
    Executa(QStringLiteral("INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_TIPO_BAIXA, DATA, VALOR, USUARIO) VALUES (1, 1, 3, :DATA, 60.00, 'BETO')"),
            {{"DATA", EncodeDate(2026, 12, 12)}});
    // 40,00 + 60,00 reaches the 100,00 owed. The title takes date, type and user from the cheque
    // receipt that completed it, not from the earlier one.
    EXPECT_EQ(Texto(campos), QStringLiteral("100.00/12/12/2026/3/BETO"));
    Executa(QStringLiteral("DELETE FROM KORVA_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_RECEBIMENTO_FATURA = 1"));
    // Removing the 40,00 reopens the title. The settlement fields must be cleared too, although
    // the cheque receipt they were copied from still exists.
    EXPECT_EQ(Texto(campos), QStringLiteral("60.00/-/-/-"));
    // A bank receipt counts the same way.
    Executa(QStringLiteral("INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_TIPO_BAIXA, DATA, VALOR, USUARIO) VALUES (1, 1, 2, :DATA, 40.00, 'CAIO')"),
            {{"DATA", EncodeDate(2026, 12, 14)}});
    EXPECT_EQ(Texto(campos), QStringLiteral("100.00/14/12/2026/2/CAIO"));
}

// Walks a cashier from empty, through movements and a closing, to its reopening. Account 10 is the
// one observed; account 20 gets a row to show that accounts do not mix.
TEST_F(BancoDadosLiquidacaoTest, CashierSequenceSituationAndReopening)
{
    const QString ultimo = QStringLiteral("SELECT KORVA_FIN.PKG_CAIXA_FINANCEIRA.ULTIMO_SEQUENCIAL(10) FROM DUAL");
    // An account without movements answers 0 and not null.
    EXPECT_EQ(Texto(ultimo), QStringLiteral("0"));
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.caixa_financeira (id_caixa_financeira, sequencial_conta_corrente, valor, tipo, sequencial)"
        " VALUES (1, 10, 100.00, '+', 7), (2, 10, 30.00, '-', 8), (3, 10, 100.00, '*', 9), (4, 20, 5.00, '+', 40)"));
    // 9 is the highest sequence of account 10; the 40 belongs to account 20 and is ignored.
    EXPECT_EQ(Texto(ultimo), QStringLiteral("9"));
    // 100,00 in less 30,00 out gives 70,00. The row of type * holds 100,00 as well but does not
    // enter the balance.
    EXPECT_EQ(Dinheiro(QStringLiteral("SELECT KORVA_FIN.PKG_CAIXA_FINANCEIRA.SALDO(10) FROM DUAL")), R("70.00"));

    const QString situacao = QStringLiteral("SELECT KORVA_FIN.PKG_CAIXA_FINANCEIRA.SITUACAO(10) FROM DUAL");
    EXPECT_EQ(Texto(situacao), QStringLiteral("A"));
    // Reopening is asked for by transaction, so one has to exist before the closing is tied to it.
    TransacaoAVistaEBanco(1000);
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.caixa_fechamento (id_caixa_fechamento, sequencial_conta_corrente, data) VALUES (5, 10, '2026-12-15');"
        "UPDATE korva_fin.transacao_liquidacao SET sequencial_conta_corrente = 10, id_caixa_fechamento = 5;"
        "UPDATE korva_fin.caixa_financeira SET id_caixa_fechamento = 5 WHERE sequencial_conta_corrente = 10"));
    // The closing now marks the account, the transaction and the cash movements, the three places
    // that reopening must undo.
    EXPECT_EQ(Texto(situacao), QStringLiteral("F"));

    // The argument is the transaction's id, 1000, and not the closing's id, 5; the closing is
    // found through the transaction.
    ASSERT_EQ(Falha(QStringLiteral("CALL KORVA_FIN.PKG_CAIXA_FINANCEIRA.REABERTURA_CAIXA(:ID)"), {{"ID", 1000}}), QString());
    EXPECT_EQ(Texto(situacao), QStringLiteral("A"));
    EXPECT_EQ(Texto(QStringLiteral("SELECT COALESCE(ID_CAIXA_FECHAMENTO::text, '-') FROM KORVA_FIN.TRANSACAO_LIQUIDACAO")),
              QStringLiteral("-"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CAIXA_FINANCEIRA WHERE ID_CAIXA_FECHAMENTO IS NOT NULL")), 0);
    // The first call took the closing off the transaction, so a repeated call has nothing to
    // reopen and must say so.
    EXPECT_TRUE(Falha(QStringLiteral("CALL KORVA_FIN.PKG_CAIXA_FINANCEIRA.REABERTURA_CAIXA(:ID)"), {{"ID", 1000}})
                    .contains(QStringLiteral("ainda não foi fechado")));
}

// Tests both edges of the interval, the day after it, and the same month for a company that has no
// closed period.
TEST_F(BancoDadosLiquidacaoTest, ClosedPeriodRefusesItsDaysOnly)
{
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fis.periodo_fechado VALUES (1, '2026-11-01', '2026-11-30')"));
    const QString sql = QStringLiteral("CALL KORVA_FIS.PKG_FECHAMENTO.FECHADO(:EMPRESA, :DATA, 'TRANSACAO_LIQUIDACAO', 1, 'F')");
    // TDateTime counts in days, so 0.75 means 18:00. The last day is closed to its end: comparing
    // the time of day with the bare date 30/11 would let this through.
    EXPECT_TRUE(Falha(sql, {{"EMPRESA", 1}, {"DATA", EncodeDate(2026, 11, 30) + 0.75}}).contains(QStringLiteral("Período fechado")));
    EXPECT_TRUE(Falha(sql, {{"EMPRESA", 1}, {"DATA", EncodeDate(2026, 11, 1)}}).contains(QStringLiteral("Período fechado")));
    EXPECT_EQ(Falha(sql, {{"EMPRESA", 1}, {"DATA", EncodeDate(2026, 12, 1)}}), QString());
    // The middle of the closed month, but for company 2: a closing binds just the company it was
    // entered for.
    EXPECT_EQ(Falha(sql, {{"EMPRESA", 2}, {"DATA", EncodeDate(2026, 11, 15)}}), QString());
}

// A type without grants is open to everybody and on any account; the first grant turns it into a
// closed list.
TEST_F(BancoDadosLiquidacaoTest, GrantsRuleWhoMayUseATypeAndOnWhichAccount)
{
    // Type 2 is granted to the connected login, type 3 solely to another user, and type 1 to
    // nobody, which leaves it unrestricted. On accounts, type 2 is tied to 20 and type 1 to none.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.tipo_baixa_usuario VALUES (2, 'KORVA_APP'), (3, 'OUTRO');"
        "INSERT INTO korva_fin.tipo_baixa_conta_corrente VALUES (2, 20)"));
    struct Caso { const char *sql; const char *esperado; };
    const Caso casos[] = {
        {"SELECT KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(1) FROM DUAL", "1"},   // no grants: open
        {"SELECT KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(2) FROM DUAL", "1"},
        {"SELECT KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(3) FROM DUAL", "0"},
        {"SELECT KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(2, 20) FROM DUAL", "1"},
        {"SELECT KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(2, 10) FROM DUAL", "0"},
        {"SELECT KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(1, 10) FROM DUAL", "1"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Texto(QString::fromLatin1(c.sql)), QString::fromLatin1(c.esperado)) << c.sql;
}

// Follows the dollar title from its own currency through two conversions into reais and back to
// dollars when it is settled.
TEST_F(BancoDadosLiquidacaoTest, ForeignTitleConvertsToTheSettlementCurrencyHalfAwayFromZero)
{
    Lista2({7});
    ASSERT_EQ(Gera(1100, 1, 1), QString());
    const QString bruto = QStringLiteral("SELECT VALOR_BRUTO FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = 1100");
    // Drafting does not convert: the value stays in dollars until a conversion is asked for.
    EXPECT_EQ(Dinheiro(bruto), R("100.01"));
    // In reais at the day's rate: 100,01 x 5,1234 = 512,391234.
    ASSERT_EQ(Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.ATUALIZA_CONVERSAO_VALORES(:ID, :INDICE, :DATA, :LOCAL)"),
                    {{"ID", 1100}, {"INDICE", 1}, {"DATA", kDia}, {"LOCAL", 1}}),
              QString());
    // 512,391234 rounds down to 512,39. The rate is the one of 10/12, the latest entered before
    // the date asked for.
    EXPECT_EQ(Dinheiro(bruto), R("512.39"));
    EXPECT_EQ(Dinheiro(QStringLiteral("SELECT TC_VALOR FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = 1100")),
              R("5.1234"));
    // At a typed rate; 100,01 x 5,12345 = 512,3962... and the net follows.
    ASSERT_EQ(Falha(QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.ATUALIZA_CONVERSAO(:ID, :TAXA, :DATA, :LOCAL)"),
                    {{"ID", 1100}, {"TAXA", QStringLiteral("5.12345")}, {"DATA", kDia}, {"LOCAL", 1}}),
              QString());
    // The product is taken from the dollar value again, not from the 512,39 of the first
    // conversion. The fifth decimal of the rate matters: cut to 5,1234 it would give 512,39, while
    // 5,12345 gives 512,3962345 and so 512,40.
    EXPECT_EQ(Dinheiro(bruto), R("512.40"));
    EXPECT_EQ(Dinheiro(QStringLiteral("SELECT VALOR_LIQUIDO FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = 1100")),
              R("512.40"));
    // Settled in reais, the title loses its whole dollar value.
    ASSERT_EQ(TipoBaixa(11001, 1100, 1, R("512.40")), QString());
    ASSERT_EQ(Liquida(1100), QString());
    // 512,40 reais were paid, yet the title records 100,01, since a title counts what it has
    // received in its own currency.
    EXPECT_EQ(Recebido(7), R("100.01"));
    EXPECT_TRUE(Liquidado(7));
}

// A fault in each write of the settlement and of its cancellation, in turn,
// and the server ending the connection while it writes: each time the written
// tables hold exactly what they held before the call. The call runs on a
// connection of its own, either alone (so a routine that committed part of
// its work would leave that part behind) or inside the caller's transaction,
// which carries on and commits after the failure (so nothing of the failed
// call may be left in it).
TEST_F(BancoDadosLiquidacaoTest, SettlementAndCancellationAreAllOrNothing)
{
    // Runs before each trial, so each must start from identical rows. Resetting the sequences
    // comes before TransacaoCompleta, whose documents already draw numbers from them.
    const auto doInicio = [this] {
        korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa) +
                              QString::fromLatin1(kSequenciasDoInicio));
        TransacaoCompleta(1200);
    };
    // fresh prepares the state the call starts from, chamada is the bare statement with its
    // arguments written in, and liquidados says whether T1 to T3 should be settled once it
    // succeeds.
    struct Operacao { const char *nome; std::function<void()> fresh; QString chamada; bool liquidados; };
    const Operacao operacoes[] = {
        {"liquidação de todo tipo", doInicio,
         QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.LIQUIDACAO_TITULOS(1200, 1, 1, 'LTR')"), true},
        {"cancelamento da confirmada", [&] { doInicio(); ASSERT_EQ(Liquida(1200), QString()); },
         QStringLiteral("CALL KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(1200, 'LTR')"), false},
    };
    for (const Operacao &o : operacoes) {
        // The two modes catch different leftovers, so both operations go through both.
        for (const bool naTransacaoDeQuemChama : {false, true}) {
            SCOPED_TRACE(std::string(o.nome) + (naTransacaoDeQuemChama ? ", na transação de quem chama" : ", sozinha"));
            korvatest::AllOrNothing c;
            c.Tables = kTabelas;
            c.Fresh = o.fresh;
            // Captures by reference the operation and the mode of the current turn, so it may not
            // be kept beyond this pass of the loop.
            c.Operation = [&] {
                // A separate name keeps this connection apart from the fixture's: when the server
                // ends it, the helpers can still read the tables. It is opened on each run,
                // because an earlier run may have lost its own.
                TDatabase base(QStringLiteral("Liquidacao_Chamada"));
                base.Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
                base.Open();
                TQuery q(QStringLiteral("Q"), QStringLiteral("Liquidacao_Chamada"));
                q.SQL().Add(o.chamada);
                if (!naTransacaoDeQuemChama) {
                    // With no transaction opened by the caller, whatever the routine managed to
                    // commit before failing stays visible to the comparison.
                    q.ExecSQL();
                    return;
                }
                base.StartTransaction();
                try {
                    q.ExecSQL();
                } catch (...) {
                    // Held so that the failure of the call is the one that leaves this block,
                    // whatever the commit does.
                    const std::exception_ptr falha = std::current_exception();
                    try {
                        // Committing after a failure is deliberate. A rollback here would erase
                        // the very leftovers that the comparison is looking for.
                        base.Commit();
                    } catch (...) {
                        // An ended connection commits nothing; the call's own failure is what counts.
                    }
                    std::rethrow_exception(falha);
                }
                base.Commit();
            };
            // Runs the call without a fault and learns how many writes there are to break. The
            // titles are read right after it, so they show the result of a successful call.
            const int escritas = korvatest::CountWrites(c);
            EXPECT_GT(escritas, 10);   // every kind wrote several rows
            for (int titulo : {1, 2, 3}) EXPECT_EQ(Liquidado(titulo), o.liquidados) << "T" << titulo;
            EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
            EXPECT_TRUE(korvatest::FailsWholeWhenConnectionEndsAt(c, 1));
            // EXPECT_GT does not stop the test, so this avoids repeating the first write, or
            // asking for write 0, when the count comes out too low.
            if (escritas > 1) {
                // Losing the connection at the last write is the hardest moment: nearly all the
                // work is done, and none of it may remain.
                EXPECT_TRUE(korvatest::FailsWholeWhenConnectionEndsAt(c, escritas));
            }
        }
    }
}

} // namespace
