// The receivables database against the real PostgreSQL of the test cluster:
// the server value functions called as the module writes them (through the
// dataset layer's package naming rule), the nosso-número counter under two
// sessions, company visibility, and the demo data both demo companies open
// their forms on.

#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Failures show the text, not its UTF-16 units.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Rows the cases read; every key lies in the 45000s.
void PreparaUmaVez()
{
    // Seeds once per process, because the inserts use fixed keys and a second run would collide
    // with the first. The flag is set before the statement runs, so a seeding that fails is not
    // tried again by the next test.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // One settings row, whichever test made one before: the list joins it.
    korvatest::AdminExec(QStringLiteral(R"SQL(
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, calculo_mora, calculo_multa) VALUES (1, 'METODO_C', 'METODO_P');
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa Um'), (2, 'Empresa Dois');
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'), (3, 'Euro', '€');
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (2, '2026-03-10', 5.10);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES (1, 'Banco', 'B'), (2, 'Cancelamento', 'N');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, abatimento,
  data_vencimento, mora_diaria, multa, codigo_indice) VALUES
  (45001, 1, '45001-1', 1000.00, 50.00, '2026-03-01', 0.5, 2, 1),
  (45002, 1, '45002-12', 1000.00, NULL, '2026-03-01', 0.5, 2, 1),
  (45003, 1, '45003', 101.00, NULL, '2026-03-01', 0.5, 0.5, 1),
  (45004, 1, '45004/7', 100.00, NULL, '2026-03-01', 0.125, 20, 1),
  (45005, 1, '45005-1', 1000.00, NULL, '2026-03-01', 0, 0, NULL);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, abatimento,
  data_vencimento, mora_diaria, multa, codigo_indice)
  VALUES (45006, 1, '45006-1', 500.00, 20.00, date_trunc('day', localtimestamp) - interval '5 days', 0.5, 2, 1);
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, codigo_tipo_baixa, data,
  valor, valor_liquido) VALUES
  (45001, 45001, 1, '2026-03-05 14:30', 200.00, 200.00),
  (45002, 45002, 1, '2026-03-02', 600.00, 600.00),
  (45005, 45005, 1, '2026-03-03', 300.00, 310.00),
  (45006, 45006, 1, date_trunc('day', localtimestamp) - interval '2 days', 100.00, 100.00);
INSERT INTO korva_fin.recebimento_titulo_cheque (id_recebimento_titulo_cheque, sequencial_titulo_receber,
  codigo_tipo_baixa, data, valor, valor_liquido) VALUES
  (45002, 45002, 1, '2026-03-03', 500.00, 500.00),
  (45005, 45005, 1, '2026-03-04', 100.00, 95.00);
INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,
  codigo_tipo_baixa, data, valor, valor_liquido) VALUES (45005, 45005, 2, '2026-03-06', 50.00, 50.00);
INSERT INTO korva_fin.parametros (codigo_empresa, juros_mora) VALUES (1, 3);
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, vencimento, valor)
  VALUES (45001, 1, '2026-03-01', 500.00);
INSERT INTO korva_fin.movimento_cheque_pre (id_movimento_cheque_pre, sequencial_cheque_pre, data, valor)
  VALUES (45001, 45001, '2026-03-02', 100.00);
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (45001, 'Fornecedor');
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor,
  abatimento, data_vencimento) VALUES (45001, 1, 45001, 'P-1', 800.00, 30.00, '2026-03-10');
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto)
  VALUES (45001, 45001, '2026-03-05', 300.00);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, codigo_conta_contabil_pai)
  VALUES (45001, 1, 3, 'Receitas', NULL), (45002, 1, 31, 'Vendas', 45001);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (31, 'Vendas no mercado interno');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (45001, 'Supermercado Boa Compra Ltda');
UPDATE korva_fin.titulo_receber SET codigo_cliente = 45001 WHERE sequencial_titulo_receber = 45001;
UPDATE korva_fin.titulo_receber SET codigo_empenho = 31 WHERE sequencial_titulo_receber IN (45001, 45002);
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao) VALUES
  (1, 'Entrada de Título'), (4, 'Concessão de Abatimento'), (5, 'Cancelamento de Abatimento');
INSERT INTO korva_fin.instrucao_cobranca_usuario (codigo_instrucao_cobranca, usuario) VALUES
  (4, 'KORVA_APP'), (5, 'GERENTE');
)SQL"));
}

// Hands each test its own TDatabase, pointed at the test database through the SERVER NAME
// parameter. The caller owns it and must keep it alive longer than the queries that are set on it.
std::unique_ptr<TDatabase> Banco()
{
    // Seeding comes first so that a test run alone, through a filter, still finds its rows.
    PreparaUmaVez();
    auto db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
    db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
    return db;
}

// The first row's V as an exact amount ("null" for no value), read through
// Currency so that no double stands between the server and the comparison.
QString Valor(TDatabase &db, const QString &sql, const std::function<void(TQuery &)> &liga = {})
{
    // The statement must name its result column V. A missing row and a null V come back as
    // different texts, so an expectation of "null" also proves that the server did return a row.
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().SetText(sql);
    // Parameters are bound between SetText and Open: they belong to the statement just set, and
    // Open sends their values.
    if (liga) liga(q);
    q.Open();
    if (q.Eof()) return QStringLiteral("no row");
    return q.FieldByName("V")->IsNull() ? QStringLiteral("null") : q.FieldByName("V")->AsCurrency().ToString();
}

// The first row's V as text, "null" for no value.
QString Texto(TDatabase &db, const QString &sql)
{
    // Unlike Valor, this has no answer for an empty result, so the statement must yield a row. The
    // selects from DUAL and the lookups of seeded titles do.
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().SetText(sql);
    q.Open();
    return q.FieldByName("V")->IsNull() ? QStringLiteral("null") : q.FieldByName("V")->AsString();
}

// An expected amount written as decimal text, in the form Valor gives.
QString Esperado(const char *texto)
{
    // The two marker texts pass unchanged. Anything else goes through Currency just as Valor's
    // result does, so the scale it is written with does not matter: "0" and "0.00" end up as the
    // same text.
    const QString t = QString::fromLatin1(texto);
    if (t == QLatin1String("null") || t == QLatin1String("no row")) return t;
    return Currency::FromString(t).ToString();
}

// A server expression and what it must give.
struct CasoSql { const char *sql, *esperado; };

// Selects each expression alone: amounts are compared exactly, texts as text.
void Confere(TDatabase &db, std::initializer_list<CasoSql> casos, bool comoTexto = false)
{
    // Each expression gets its own SELECT, so a mismatch is reported with the expression that
    // caused it and the remaining ones are still checked. An expression that raises a database
    // error ends the whole call.
    for (const CasoSql &c : casos) {
        const QString sql = QStringLiteral("SELECT %1 V FROM DUAL").arg(QString::fromLatin1(c.sql));
        // Text mode is for results whose exact characters matter. Through Currency an instalment
        // such as "012" would lose its leading zero, and a name could not be read at all.
        if (comoTexto)
            EXPECT_EQ(Texto(db, sql), QString::fromLatin1(c.esperado)) << c.sql;
        else
            EXPECT_EQ(Valor(db, sql), Esperado(c.esperado)) << c.sql;
    }
}

// Expects yyyy-MM-dd and gives that day without a time of day, which is what the day parameters
// are bound with.
TDateTime Dia(const char *iso)
{
    const QDate d = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return EncodeDate(d.year(), d.month(), d.day());
}

// Sets how interest and fine are calculated. The UPDATE has no WHERE and changes the settings row
// all tests share, so a test that needs particular methods must set them itself, and one that
// changes them puts METODO_C and METODO_P back at the end.
void Configura(const char *mora, const char *multa)
{
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET calculo_mora = '%1', calculo_multa = '%2'")
                             .arg(QString::fromLatin1(mora), QString::fromLatin1(multa)));
}

// ------------------------------------------------------- receivable values

TEST(ValoresTituloReceber, OpenInterestFineAndUpdatedValueAtADay)
{
    auto db = Banco();
    struct Caso { const char *mora, *multa; int titulo; const char *funcao, *dia, *esperado; };
    // Title 45001 on 11/03 is ten days late with 750,00 open: interest 750,00 x 0,5% x 10 = 37,50,
    // fine 2% = 15,00, together 802,50. Its receipt carries the time 14:30 and still counts for
    // the whole of 05/03. Title 45003 shows that interest and fine are rounded separately before
    // adding: 101,00 + 0,51 + 0,51 = 102,02, where rounding only the sum would give 102,01. Title
    // 45004 is three days late: 3 x 0,125 = 0,375, rounded to 0,38.
    const Caso casos[] = {
        // 1.000,00 less 50,00 of abatement; 200,00 received on 05/03.
        {"METODO_C", "METODO_P", 45001, "VALOR_ABERTO", "2026-03-04", "950.00"},
        {"METODO_C", "METODO_P", 45001, "VALOR_ABERTO", "2026-03-05", "750.00"},
        {"METODO_C", "METODO_P", 45001, "VALOR_MORA", "2026-03-11", "37.50"},
        {"METODO_C", "METODO_P", 45001, "VALOR_MULTA", "2026-03-11", "15.00"},
        {"METODO_C", "METODO_P", 45001, "VALOR_ATUALIZADO", "2026-03-11", "802.50"},
        // On or before the due date nothing is added.
        {"METODO_C", "METODO_P", 45001, "VALOR_ATUALIZADO", "2026-03-01", "950.00"},
        {"METODO_C", "METODO_P", 45001, "VALOR_ATUALIZADO", "2026-02-20", "950.00"},
        {"METODO_C", "METODO_P", 45001, "VALOR_MORA", "2026-03-01", "0.00"},
        {"METODO_C", "METODO_P", 45001, "VALOR_MULTA", "2026-03-01", "0.00"},
        // Receiving more than is open leaves 0, and 0 takes no interest.
        {"METODO_C", "METODO_P", 45002, "VALOR_ABERTO", "2026-03-02", "400.00"},
        {"METODO_C", "METODO_P", 45002, "VALOR_ABERTO", "2026-03-03", "0.00"},
        {"OUTRO", "METODO_C", 45002, "VALOR_ATUALIZADO", "2026-03-20", "0.00"},
        // Half a cent rounds away from zero: 101,00 x 0,5% = 0,505.
        {"METODO_C", "METODO_P", 45003, "VALOR_MORA", "2026-03-02", "0.51"},
        {"METODO_C", "METODO_P", 45003, "VALOR_MULTA", "2026-03-02", "0.51"},
        {"METODO_C", "METODO_P", 45003, "VALOR_ATUALIZADO", "2026-03-02", "102.02"},
        // Other methods: MORA_DIARIA is the amount per day, MULTA the amount.
        {"OUTRO", "METODO_C", 45004, "VALOR_MORA", "2026-03-04", "0.38"},
        {"OUTRO", "METODO_C", 45004, "VALOR_MULTA", "2026-03-04", "20.00"},
        {"OUTRO", "METODO_C", 45004, "VALOR_ATUALIZADO", "2026-03-04", "120.38"},
        // A key without a title has no value.
        {"METODO_C", "METODO_P", 45999, "VALOR_ABERTO", "2026-03-04", "null"},
    };
    for (const Caso &c : casos) {
        // The methods come from the settings row and not from the call, so they have to be in
        // place before this case's function is evaluated.
        Configura(c.mora, c.multa);
        // A function name cannot be a bound parameter, so it is put into the text, while the title
        // and the day are bound as the application would bind them.
        const QString sql = QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_RECEBER.%1(:titulo, :dia) V FROM DUAL")
                                .arg(QString::fromLatin1(c.funcao));
        EXPECT_EQ(Valor(*db, sql, [&](TQuery &q) {
                      q.ParamByName("titulo").SetAsInteger(c.titulo);
                      q.ParamByName("dia").SetAsDate(Dia(c.dia));
                  }),
                  Esperado(c.esperado))
            << c.funcao << " of " << c.titulo << " on " << c.dia << " (" << c.mora << ", " << c.multa << ")";
    }
    // The settings row outlives this test, and the last cases left it on other methods or on
    // values a new case may change, so the usual pair is restored.
    Configura("METODO_C", "METODO_P");
}

TEST(ValoresTituloReceber, WithoutADayTheServerDateCounts)
{
    auto db = Banco();
    // The 397,10 expected below depends on both methods, so they are set here and not taken from
    // whatever ran before.
    Configura("METODO_C", "METODO_P");
    // Due five days ago, 100,00 received two days ago: late and partly open.
    // The server's day reads the same as a local timestamp, the server's
    // clock or the current date.
    for (const char *funcao : {"VALOR_ABERTO", "VALOR_ATUALIZADO"}) {
        const QString f = QString::fromLatin1(funcao);
        // The form with one argument is the reference, and every spelling of today must give the
        // same amount.
        const QString semDia = Valor(*db, QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_RECEBER.%1(:t) V FROM DUAL").arg(f),
                                     [](TQuery &q) { q.ParamByName("t").SetAsInteger(45006); });
        // These expressions differ in type: a local timestamp, a timestamp with time zone and a
        // date. The loop therefore also proves that the function can be called with each of them,
        // and that a time of day in the argument does not change the result.
        for (const char *hoje : {"LOCALTIMESTAMP(0)", "CURRENT_TIMESTAMP", "CURRENT_DATE", "TRUNC(SYSDATE())"}) {
            const QString sql = QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_RECEBER.%1(:t, %2) V FROM DUAL")
                                    .arg(f, QString::fromLatin1(hoje));
            EXPECT_EQ(semDia, Valor(*db, sql, [](TQuery &q) { q.ParamByName("t").SetAsInteger(45006); }))
                << funcao << " at " << hoje;
        }
    }
    // 500,00 less 20,00 of abatement and 100,00 received leaves 380,00. The title's dates were
    // seeded relative to the server's day, which is why fixed amounts can be expected here
    // whatever the date of the run.
    EXPECT_EQ(Valor(*db, QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(45006) V FROM DUAL")),
              Esperado("380.00"));
    // 380,00 x 0,5% x 5 days + 2% of 380,00.
    EXPECT_EQ(Valor(*db, QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(45006) V FROM DUAL")),
              Esperado("397.10"));
}

TEST(ValoresTituloReceber, SettledReceivedAndCancelledValues)
{
    auto db = Banco();
    // Received counts net amounts, 310,00 + 95,00 = 405,00, and the nominal variant gross ones,
    // 300,00 + 100,00. Settled adds the cancellation: 300,00 + 100,00 + 50,00 = 450,00 by 10/03.
    // In currency 2 the 200,00 of title 45001 become 200,00 / 5,10 = 39,22. The cheque's 3% a
    // month is charged by the day: 400,00 x 3% / 30 x 10 days = 4,00. An index value is the latest
    // quotation up to the day, null before the first one, and 1 for the national currency. Where
    // nothing was settled or cancelled the answer is 0, not null.
    Confere(*db, {
        // Bank 300,00 (net 310,00), cheque 100,00 (net 95,00), cancelled 50,00.
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(45005)", "405.00"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_NOMINAL(45005)", "400.00"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(45005)", "50.00"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(45001)", "0"},
        // Settled up to a day, in the title's currency or converted.
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(45005, TIMESTAMP '2026-03-03', 1)", "300.00"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(45005, TIMESTAMP '2026-03-10', 1)", "450.00"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(45001, TIMESTAMP '2026-03-10', 2)", "39.22"},
        {"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(45001, TIMESTAMP '2026-03-04', 2)", "0"},
        // Post-dated cheque of 500,00, 100,00 settled on 02/03, 3% a month.
        {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(45001, TIMESTAMP '2026-03-01')", "500.00"},
        {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(45001, TIMESTAMP '2026-03-02')", "400.00"},
        {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(45001, TIMESTAMP '2026-03-01')", "500.00"},
        {"KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(45001, TIMESTAMP '2026-03-11')", "404.00"},
        // Payable of 800,00 less 30,00, 300,00 paid on 05/03.
        {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(45001, TIMESTAMP '2026-03-04', 1)", "770.00"},
        {"KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(45001, TIMESTAMP '2026-03-05', 1)", "470.00"},
        // Index values and the profit-or-loss value of the list.
        {"KORVA_FIN.VALOR_INDICE(2, TIMESTAMP '2026-03-10')", "5.10"},
        {"KORVA_FIN.VALOR_INDICE(2, TIMESTAMP '2026-03-12')", "5.10"},
        {"KORVA_FIN.VALOR_INDICE(2, TIMESTAMP '2026-03-09')", "null"},
        {"KORVA_FIN.VALOR_INDICE(1, TIMESTAMP '2026-03-09')", "1"},
        {"KORVA_FIN.VALOR_TITULO_LUCRO_PERDA(45001, TIMESTAMP '2026-03-10')", "1000.00"},
    });
}

TEST(ValoresServidor, CurrencyConversionCompaniesAndLedgerAccounts)
{
    auto db = Banco();
    // A conversion uses the latest quotation up to the day, so 12/03 still gets the 5,10 of 10/03.
    // The inverse factor 1 / 5,10 has no finite decimal form, hence it is multiplied back and
    // rounded to six places before comparing. Account 45001 has children because 45002 names it as
    // parent. Instruction 1 has no grants and is open to all, 4 is granted to this login, 5 only
    // to another one, and 6 is not in the catalogue and is refused.
    Confere(*db, {
        {"KORVA_FIN.CONVERSAO_MOEDAS(2, 1, TIMESTAMP '2026-03-10', 'R')", "5.1000000000000000"},
        {"KORVA_FIN.CONVERSAO_MOEDAS(2, 1, TIMESTAMP '2026-03-12', 'R')", "5.1000000000000000"},
        {"KORVA_FIN.CONVERSAO_MOEDAS(2, 2, TIMESTAMP '2026-03-10', 'R')", "1"},
        {"KORVA_FIN.CONVERSAO_MOEDAS(1, 1, TIMESTAMP '2026-03-10', 'R')", "1"},
        {"round(KORVA_FIN.CONVERSAO_MOEDAS(1, 2, TIMESTAMP '2026-03-10', 'R') * 5.10, 6)", "1.000000"},
        {"KORVA.PERMISSAO_EMPRESA(1)", "1"},
        {"KORVA.PERMISSAO_EMPRESA(2)", "0"},
        {"KORVA.PERMISSAO_EMPRESA(3)", "0"},
        // Other tests grant this login their own companies: only these three are asked.
        {"(SELECT string_agg(codigo_empresa::text, ',') FROM KORVA.EMPRESAS_PERMITIDAS WHERE codigo_empresa IN (1, 2, 3))", "1"},
        {"KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(45001)", "1"},
        {"KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(45002)", "0"},
        // Instructions: open to all, granted to this login, granted to another.
        {"KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(1)", "1"},
        {"KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(4)", "1"},
        {"KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(5)", "0"},
        {"KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(6)", "0"},
    });
    // Before the first quotation, or of a currency never quoted, there is no
    // factor: an error, never a factor of 0 that would wipe the amount out.
    EXPECT_THROW(Valor(*db, QStringLiteral("SELECT KORVA_FIN.CONVERSAO_MOEDAS(2, 1, TIMESTAMP '2026-03-09', 'R') V FROM DUAL")),
                 EDatabaseError);
    // Currency 3 exists in the index table but was seeded without a single quotation, so this
    // covers the missing rate itself and not an unknown currency.
    EXPECT_THROW(Valor(*db, QStringLiteral("SELECT KORVA_FIN.CONVERSAO_MOEDAS(1, 3, TIMESTAMP '2026-03-10', 'R') V FROM DUAL")),
                 EDatabaseError);
}

TEST(ValoresServidor, TextHelpersOfTheListAndBoletoStatements)
{
    auto db = Banco();
    // The instalment is what follows the "-" or "/" of the title number, padded to three digits,
    // and 001 when there is no separator. In the assignor code the blank before the last digit
    // becomes a dash, and a code of one digit stays as it is. Title 45001 has both a customer and
    // an empenho, and the customer's name wins; 45002 has no customer and falls back to the
    // empenho's description.
    Confere(*db, {
        {"KORVA_FIN.PARCELA(45002)", "012"},
        {"KORVA_FIN.PARCELA(45003)", "001"},
        {"KORVA_FIN.PARCELA(45004)", "007"},
        {"KORVA.SO_NUMERO('04.252.011/0001-10')", "04252011000110"},
        {"KORVA.RETIRA_ESPACOS(' 1 234,5 ')", "1234,5"},
        {"KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '0778899 0')", "0778899-0"},
        {"KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '7')", "7"},
        {"KORVA_FIN.DESCRICAO_TITULO_RECEBER(45001)", "Supermercado Boa Compra Ltda"},
        {"KORVA_FIN.DESCRICAO_TITULO_RECEBER(45002)", "Vendas no mercado interno"},
    }, true);
}

// ------------------------------------------------------------ nosso número

// A connection of its own as the application role, outside the dataset
// layer, so two sessions can be interleaved at will.
struct Sessao {
    // Owned by the struct: opened by the constructor and closed by the destructor. Closing with a
    // transaction still open makes the server roll it back.
    PGconn *c = nullptr;
    Sessao() { c = PQconnectdb(korvatest::ConnInfo().toUtf8().constData()); }
    ~Sessao() { PQfinish(c); }
    // PQconnectdb hands back an object even when the connection fails, so the status has to be
    // asked for and a non-null pointer proves nothing.
    bool Ok() const { return PQstatus(c) == CONNECTION_OK; }
    // Gives the first column of the first row, an empty text for a command or an empty result, and
    // "ERRO: " with the server's message on failure. A NULL value also reads as empty, so callers
    // that need a value must check for one.
    QString Exec(const QString &sql)
    {
        // With several statements in one text PQexec returns only the last result. The server
        // stops at the first error, which then is that last result, so a failure in the middle is
        // still reported.
        PGresult *r = PQexec(c, sql.toUtf8().constData());
        QString out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            out = QStringLiteral("ERRO: ") + QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return out;
    }
};

void PreparaNumeracao()
{
    // Same once-per-process rule as PreparaUmaVez, which has to run first because the accounts and
    // titles here belong to the company it inserts.
    static bool feito = false;
    if (feito) return;
    feito = true;
    PreparaUmaVez();
    // Bank 341 is of kind C and counts on an account, with 45002 as the bank's own account for
    // titles that name none. The generated titles are 45201 to 45302: the first two serve the test
    // with two sessions, the other hundred the test with four threads. None of them may be shared,
    // because a title that already has a number keeps it and would not draw a new one.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fin.banco (codigo_banco, nome, tipo_numeracao_boleto, numero_boleto) VALUES
  (237, 'Bradesco', 'B', 700), (341, 'Itaú', 'C', 999), (1, 'Brasil', NULL, 41);
INSERT INTO korva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (45001, 341, '1234');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, numero_boleto)
  VALUES (45001, 45001, 1, '5555', 80), (45002, 45001, 1, '6666', 15);
UPDATE korva_fin.banco SET sequencial_conta_corrente = 45002 WHERE codigo_banco = 341;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, valor, codigo_banco,
  sequencial_conta_corrente, numero_titulo_banco) VALUES
  (45101, 1, 10, 237, NULL, NULL), (45102, 1, 10, 237, NULL, '.'), (45103, 1, 10, 341, 45001, NULL),
  (45104, 1, 10, 341, NULL, ''), (45105, 1, 10, 1, NULL, NULL), (45106, 1, 10, 237, NULL, '000123'),
  (45107, 1, 10, NULL, NULL, NULL);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, valor, codigo_banco)
  SELECT 45200 + g, 1, 10, 237 FROM generate_series(1, 102) g;
)SQL"));
}

// The bank number of a title as stored, "null" for none.
QString Numero(TDatabase &db, int titulo)
{
    return Texto(db, QStringLiteral("SELECT NUMERO_TITULO_BANCO V FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo));
}

// Runs the procedure under its package name through the dataset layer, and an error of the server
// comes out as EDatabaseError.
void GeraNossoNumero(TDatabase &db, int titulo)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().SetText(QStringLiteral("CALL KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber)"));
    q.ParamByName("p_sequencial_titulo_receber").SetAsInteger(titulo);
    q.ExecSQL();
}

TEST(NossoNumero, NumbersFromTheBankOrTheAccountCounterAndKeepsASetNumber)
{
    PreparaNumeracao();
    auto db = Banco();
    // Bank 237's counter is shared with the concurrency tests of this file,
    // which may run first: its numbers are read from where it stands.
    const QString contador237 = QStringLiteral("SELECT NUMERO_BOLETO V FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237");
    const qint64 base237 = Texto(*db, contador237).toLongLong();
    // These byte arrays are named variables because the case table keeps only their pointers;
    // temporaries would be gone before the loop reads the numbers.
    const QByteArray primeiro = QByteArray::number(base237 + 1), segundo = QByteArray::number(base237 + 2);
    struct Caso { int titulo; const char *numero; const char *contador; };
    // The order matters for 45101 and 45102, which draw consecutive numbers from bank 237. Title
    // 45103 counts on its own account, 80 to 81, while 45104 has none and uses the bank's account
    // 45002, 15 to 16. Title 45105 moves its bank's counter from 41 to 42.
    const Caso casos[] = {
        {45101, primeiro.constData(), "SELECT NUMERO_BOLETO V FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237"},          // kind B
        {45102, segundo.constData(), "SELECT NUMERO_BOLETO V FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237"},           // "." is no number
        {45103, "81", "SELECT NUMERO_BOLETO V FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 45001"},
        {45104, "16", "SELECT NUMERO_BOLETO V FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 45002"},
        {45105, "42", "SELECT NUMERO_BOLETO V FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"},            // no kind: B
        {45106, "000123", "SELECT NUMERO_BOLETO V FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237"},      // kept
    };
    for (const Caso &c : casos) {
        GeraNossoNumero(*db, c.titulo);
        EXPECT_EQ(Numero(*db, c.titulo), QString::fromLatin1(c.numero)) << c.titulo;
        // The kept number 000123 did not come from the counter, so it cannot be compared with it.
        // For the other titles the counter must stand exactly at the number just given, which is
        // why it is read before the next title is numbered.
        if (c.titulo != 45106) {
            EXPECT_EQ(Valor(*db, QString::fromLatin1(c.contador)), Esperado(c.numero)) << c.titulo;
        }
    }
    // Two titles drew from bank 237, so its counter stands two above the start. This also shows
    // that the title which kept its number used none up.
    EXPECT_EQ(Valor(*db, contador237), Esperado(segundo.constData()));
    // Numbering again changes nothing.
    GeraNossoNumero(*db, 45101);
    EXPECT_EQ(Numero(*db, 45101), QString::fromLatin1(primeiro));
    // A title without bank cannot be numbered: an error, nothing written.
    EXPECT_THROW(GeraNossoNumero(*db, 45107), EDatabaseError);
    EXPECT_EQ(Numero(*db, 45107), QStringLiteral("null"));
}

TEST(NossoNumero, ASecondSessionWaitsAndTakesTheNextNumber)
{
    PreparaNumeracao();
    Sessao a, b;
    ASSERT_TRUE(a.Ok() && b.Ok());
    // The open transaction keeps A's new counter value uncommitted until the COMMIT further down,
    // which is the situation B has to cope with.
    ASSERT_EQ(a.Exec(QStringLiteral("BEGIN")), QString());
    ASSERT_EQ(a.Exec(QStringLiteral("CALL korva_fin.pkg_titulo_receber__geranossonumero(45201)")), QString());
    // B numbers another title of the same bank while A has not committed.
    ASSERT_EQ(PQsendQuery(b.c, "CALL korva_fin.pkg_titulo_receber__geranossonumero(45202)"), 1);
    // B's call was only sent, not waited for. A blocking PQexec for B would hang the test, since
    // this same thread has to commit A before B can go on. Whether B reaches the counter before or
    // after this commit, it must take the number after A's.
    ASSERT_EQ(a.Exec(QStringLiteral("COMMIT")), QString());
    // PQgetResult waits for B and has to be called until it returns null before the connection is
    // free again. Once it does, B's call, which is a transaction of its own, has ended and A can
    // read its number.
    while (PGresult *r = PQgetResult(b.c)) {
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    const QString na = a.Exec(QStringLiteral("SELECT numero_titulo_banco FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 45201"));
    const QString nb = a.Exec(QStringLiteral("SELECT numero_titulo_banco FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 45202"));
    // An empty text converts to 0, so without this check a missing number for A and a 1 for B
    // would pass as consecutive.
    EXPECT_FALSE(na.isEmpty());
    EXPECT_EQ(nb.toLongLong(), na.toLongLong() + 1);
}

TEST(NossoNumero, SessionsNumberingAtOnceNeverShareANumber)
{
    PreparaNumeracao();
    constexpr int kSessoes = 4, kPorSessao = 25;
    Sessao leitura;
    // Both the gap check and the final counter check start from this value, so nothing else may
    // draw from bank 237 while the threads run.
    const long long antes = leitura.Exec(QStringLiteral("SELECT numero_boleto FROM korva_fin.banco WHERE codigo_banco = 237")).toLongLong();
    std::vector<std::thread> sessoes;
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // to its own element. No lock is needed.
    std::vector<QString> erros(kSessoes);
    for (int s = 0; s < kSessoes; ++s) {
        // The session index is captured by value because the loop changes it while threads are
        // starting. The error list is captured by reference and outlives them, since they are
        // joined in this function.
        sessoes.emplace_back([s, &erros] {
            // Each thread opens its own connection: a libpq connection must not be used by two
            // threads at once, and only separate sessions compete for the counter.
            Sessao x;
            for (int i = 0; i < kPorSessao; ++i) {
                // Gives every thread its own block of 25 titles: session 0 takes 45203 to 45227,
                // and session 3 ends at 45203 + 75 + 24 = 45302.
                const int titulo = 45203 + s * kPorSessao + i;
                // One transaction per title, so the sessions take turns at the counter throughout
                // and do not run one after the other. Success returns an empty text; a failure is
                // stored for the main thread to report, the latest one replacing those before it.
                const QString r = x.Exec(QStringLiteral("BEGIN; CALL korva_fin.pkg_titulo_receber__geranossonumero(%1); COMMIT").arg(titulo));
                if (!r.isEmpty()) erros[s] = r;
            }
        });
    }
    // Joining comes before the error list and the numbers are read: until then the threads may
    // still be writing, and destroying a running std::thread would end the program.
    for (auto &t : sessoes) t.join();
    for (const QString &e : erros) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    PGresult *r = PQexec(leitura.c, "SELECT numero_titulo_banco FROM korva_fin.titulo_receber "
                                    "WHERE sequencial_titulo_receber BETWEEN 45203 AND 45302");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    // A set drops duplicates, so a number given twice would leave fewer than a hundred entries
    // although a hundred rows were read.
    QSet<long long> numeros;
    for (int i = 0; i < PQntuples(r); ++i) numeros.insert(QByteArray(PQgetvalue(r, i, 0)).toLongLong());
    EXPECT_EQ(PQntuples(r), kSessoes * kPorSessao);
    PQclear(r);
    EXPECT_EQ(numeros.size(), kSessoes * kPorSessao);
    // Together with the size check this proves that the numbers are exactly the hundred after the
    // starting value, without gaps.
    for (long long n = antes + 1; n <= antes + kSessoes * kPorSessao; ++n) EXPECT_TRUE(numeros.contains(n)) << n;
    EXPECT_EQ(leitura.Exec(QStringLiteral("SELECT numero_boleto FROM korva_fin.banco WHERE codigo_banco = 237")).toLongLong(),
              antes + kSessoes * kPorSessao);
}

// ------------------------------------------------------------------- demo

// A database of its own, made from the template like the demo database,
// with every demo file applied as scripts/pg.sh applies them.
class DemoReceber : public ::testing::Test {
protected:
    // Builds the database once for all tests of the fixture, because copying the template and
    // running every script is too much to repeat per test. Tests should therefore only read from
    // it.
    static void SetUpTestSuite()
    {
        const auto ambiente = [](const char *nomeVariavel, const char *padrao) {
            const QString v = QString::fromLocal8Bit(qgetenv(nomeVariavel));
            return v.isEmpty() ? QString::fromLatin1(padrao) : v;
        };
        const QString modelo = ambiente("KORVA_PG_TEMPLATE", "korva_template");
        const QByteArray dono = ambiente("KORVA_PG_OWNER", "korva_owner").toUtf8();
        nome = korvatest::DatabaseName() + QStringLiteral("_demo");
        // A run that was interrupted may have left its database behind. FORCE ends sessions still
        // connected to it, which would otherwise make the drop fail.
        korvatest::AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
        korvatest::AdminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3").arg(nome, modelo, QString::fromUtf8(dono)));
        // Only the quoted database name is exchanged, so host, port and login stay those of the
        // administrator. The replacement relies on the connection text containing dbname in
        // exactly this form; otherwise it would still lead to the main test database.
        conexao = korvatest::AdminConnInfo().replace(QStringLiteral("dbname='%1'").arg(korvatest::DatabaseName()),
                                                      QStringLiteral("dbname='%1'").arg(nome));
        c = PQconnectdb(conexao.toUtf8().constData());
        ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        // Silences the notices the scripts raise, which libpq would otherwise print to the error
        // output. Errors are not affected, since they arrive in the result.
        PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
        const QDir pasta(QString::fromLocal8Bit(qgetenv("KORVA_SOURCE_DIR")) + QStringLiteral("/database/demo"));
        // Sorted by name, so the numeric prefix of the files decides the order in which they are
        // applied.
        const QStringList arquivos = pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        // Without this check a wrong or unset source folder would give an empty list, and the loop
        // below would succeed without loading anything.
        ASSERT_TRUE(arquivos.contains(QStringLiteral("500_receber.sql"))) << pasta.path().toStdString();
        for (const QString &arquivo : arquivos) {
            QFile f(pasta.filePath(arquivo));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
            // The script runs as the owner role, so what it creates belongs to that role and not
            // to the administrator. RESET ROLE gives the connection back its own role for the next
            // file and for the counts.
            const QByteArray sql = "SET ROLE " + dono + ";\n" + f.readAll() + "\nRESET ROLE;";
            PGresult *r = PQexec(c, sql.constData());
            ASSERT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
                << arquivo.toStdString() << ": " << PQresultErrorMessage(r);
            PQclear(r);
        }
    }
    static void TearDownTestSuite()
    {
        // The fixture's own connection is closed before the database it is connected to is
        // dropped.
        PQfinish(c);
        c = nullptr;
        korvatest::AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
    }
    // Runs a statement that must return exactly one row and gives its first column as a number. On
    // failure it records a test failure and returns -1, a value that satisfies neither the "more
    // than 0" nor the "equals 0" expectations of the callers.
    static long long Conta(const QString &sql)
    {
        PGresult *r = PQexec(c, sql.toUtf8().constData());
        long long n = -1;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) n = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        else ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(r);
        PQclear(r);
        return n;
    }
    // Static because the suite set-up, the tests and the tear-down work on different fixture
    // objects, or on none, and must share one database and connection.
    static inline QString nome, conexao;
    static inline PGconn *c = nullptr;
};

TEST_F(DemoReceber, BothCompaniesHaveWhatTheFormsOpenOn)
{
    struct Caso { const char *o_que, *sql; };
    // Every statement holds one %1 for the company and counts rows that a form needs there. The
    // overdue case also asks for an updated value above the open one, so a late title without
    // interest or fine does not count.
    const Caso porEmpresa[] = {
        {"titles of customers whose entity has a financial e-mail",
         "SELECT count(*) FROM korva_fin.titulo_receber t JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente "
         "JOIN korva_ven.v_entidade e ON e.id_entidade = c.id_entidade "
         "WHERE t.codigo_empresa = %1 AND EXISTS (SELECT 1 FROM korva_ven.entidade_email m "
         "WHERE m.id_entidade = e.id_entidade AND m.tipo_mail = 'FI')"},
        {"titles with an agent", "SELECT count(*) FROM korva_fin.titulo_receber t JOIN korva_fin.representante r "
                                 "ON r.codigo_representante = t.codigo_representante WHERE t.codigo_empresa = %1"},
        {"accounts with a nosso-número range",
         "SELECT count(*) FROM korva_fin.conta_corrente WHERE codigo_empresa = %1 AND nosso_numero_fim > nosso_numero_ini"},
        {"financial parameters", "SELECT count(*) FROM korva_fin.parametros WHERE codigo_empresa = %1"},
        {"sales parameters", "SELECT count(*) FROM korva_ven.parametros WHERE codigo_empresa = %1"},
        {"open titles not yet due",
         "SELECT count(*) FROM korva_fin.titulo_receber WHERE codigo_empresa = %1 AND data_baixa IS NULL "
         "AND data_vencimento >= date_trunc('day', localtimestamp)"},
        {"overdue titles",
         "SELECT count(*) FROM korva_fin.titulo_receber WHERE codigo_empresa = %1 AND data_baixa IS NULL "
         "AND data_vencimento < date_trunc('day', localtimestamp) "
         "AND korva_fin.pkg_titulo_receber__valor_atualizado(sequencial_titulo_receber) "
         "    > korva_fin.pkg_titulo_receber__valor_aberto(sequencial_titulo_receber)"},
        {"granted to the demo login",
         "SELECT count(*) FROM korva.empresa_usuario WHERE usuario = 'KORVA_APP' AND codigo_empresa = %1"},
    };
    for (int empresa : {1, 2})
        for (const Caso &c : porEmpresa)
            EXPECT_GT(Conta(QString::fromLatin1(c.sql).arg(empresa)), 0) << c.o_que << " of company " << empresa;

    // These hold for the whole database and take no company. A pair whose homologado is null
    // counts as still in homologation, the same as 0.
    const Caso geral[] = {
        {"species", "SELECT count(*) FROM korva_fin.especie_titulo"},
        {"a bank-collection species on Bradesco",
         "SELECT count(*) FROM korva_fin.especie_cobranca WHERE tipo = 'CO' AND codigo_banco = 237"},
        {"a homologated pair", "SELECT count(*) FROM korva_fin.homologacao_boleto h JOIN korva_fin.especie_cobranca e "
                               "ON e.id_especie_cobranca = h.id_especie_cobranca WHERE e.tipo = 'CO' AND h.homologado = 1"},
        {"a pair in homologation",
         "SELECT count(*) FROM korva_fin.homologacao_boleto h JOIN korva_fin.especie_cobranca e "
         "ON e.id_especie_cobranca = h.id_especie_cobranca WHERE e.tipo = 'CO' AND coalesce(h.homologado, 0) = 0"},
        {"the instruction catalogue", "SELECT count(*) FROM korva_fin.instrucao_cobranca"},
        {"a settled title",
         "SELECT count(*) FROM korva_fin.titulo_receber WHERE data_baixa IS NOT NULL "
         "AND korva_fin.pkg_titulo_receber__valor_aberto(sequencial_titulo_receber) = 0 "
         "AND korva_fin.pkg_titulo_receber__valor_recebido(sequencial_titulo_receber) = valor"},
        {"a title with two invoice links",
         "SELECT count(*) FROM (SELECT sequencial_titulo_receber FROM korva_fin.v_relacionamento_titulo_receb "
         "WHERE nota_saida IS NOT NULL GROUP BY sequencial_titulo_receber HAVING count(*) = 2) x"},
    };
    for (const Caso &c : geral) EXPECT_GT(Conta(QString::fromLatin1(c.sql)), 0) << c.o_que;
    // Every demo title values without error, and the counters sit above the
    // numbers the demo titles already carry.
    EXPECT_EQ(Conta(QStringLiteral("SELECT count(korva_fin.pkg_titulo_receber__valor_atualizado(sequencial_titulo_receber)) "
                                   "- count(*) FROM korva_fin.titulo_receber")),
              0);
    // The pattern leaves out bank numbers that are not purely digits, since they cannot be
    // compared as amounts, and the join leaves out titles without an account. Any row counted here
    // would be a number the account's counter has yet to reach and could give out a second time.
    EXPECT_EQ(Conta(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber t JOIN korva_fin.conta_corrente c "
                                   "ON c.sequencial_conta_corrente = t.sequencial_conta_corrente "
                                   "WHERE t.numero_titulo_banco ~ '^[0-9]+$' AND t.numero_titulo_banco::numeric > c.numero_boleto")),
              0);
}

} // namespace
