// The payables' database as the module sees it: the amounts the server
// routines give, the dictionary, the per-user answers and the bank
// register's links, all through the dataset layer on the test database.

#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// What each test starts from: two companies, the national currency and the
// dollar with two daily values, two suppliers (one blocked), a species and
// the two logins the per-user answers distinguish.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.titulo_pagar, korva_fin.pagamento_titulo, korva_fin.pagamento_fatura,
         korva_fin.estorno_pagamento, korva_fin.estorno_pagamento_titulo, korva_fin.titulo_pagar_modalidade,
         korva_fin.tipo_codbar, korva_fin.config_boleto, korva_fin.historico_conciliacao_extrato,
         korva_fin.banco_produto_financeiro, korva_fin.produto_financeiro, korva_fin.historico_bancario,
         korva_fin.especie_movimento, korva_fin.banco, korva_fin.valor_indice, korva_fin.indice,
         korva_mat.fornecedor, korva_fis.empresa, korva.config_korva, korva.empresa_usuario,
         korva_fin.ocorrencia_pagar, korva_fin.ocorrencia_pagar_usuario, korva_fin.especie_titulo CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES
  (1, 'Frigorífico Korva Ltda', '11.222.333/0001-81'), (2, 'Laticínios Serra Azul S.A.', '22.333.444/0001-05');
INSERT INTO korva.config_korva (moeda_nacional, moeda_estrangeira1) VALUES (1, 2);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES
  (2, '2026-12-10', 5.1234), (2, '2026-12-14', 5.5);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, bloqueado) VALUES
  (501, 'Granja São João Ltda', 'J', '11.444.777/0001-61', 0),
  (502, 'Embalagens Oeste S.A.', 'J', '04.252.011/0001-10', 1);
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
  sequencial_especie_titulo, codigo_indice, valor, data_emissao, data_vencimento, data_vencimento_original) VALUES
  (1, 1, 501, '1000-1', 1, 1, 1000.00, '2026-12-01', '2026-12-31', '2026-12-31'),
  (2, 1, 501, 'USD-1', 1, 2, 1000.00, '2026-12-01', '2026-12-31', '2026-12-31');
)SQL";

// Each test writes its own rows on top of kCadastro, mostly through AdminExec, and then reads them
// through the module's connection. Rights, session data and parameter handling are therefore
// exercised as the module meets them, not as the administrator does.
class BancoDadosPagarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed runs before the module connects and leaves the same starting rows for every
        // test. CASCADE also empties the tables that point to the listed ones by foreign key, so a
        // new table with such a link is cleared without being named.
        korvatest::AdminExec(QString::fromUtf8(kCadastro));
        // The queries below find the connection by this name, not through the pointer, so the text
        // here and in each TQuery must stay the same.
        db = std::make_unique<TDatabase>(QStringLiteral("Pagar_Base"));
        db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        db->Open();
    }
    // The connection is dropped after each test, and SetUp makes a new one under the same name for
    // the next.
    void TearDown() override { db.reset(); }

    // One value of a one-row statement run by the module's connection.
    QString Valor(const QString &sql, const QList<std::pair<QString, QString>> &texto = {},
                  const QList<std::pair<QString, TDateTime>> &datas = {})
    {
        // Only the first column of the first row is returned, so a test that needs two columns has
        // to join them in its SQL.
        TQuery q(QStringLiteral("Q"), QStringLiteral("Pagar_Base"));
        q.SQL().Add(sql);
        // Numeric keys travel this way too: ValorAberto sends its CHAVE as text. Dates have a list
        // of their own because they need a typed setter.
        for (const auto &[nome, valor] : texto) q.ParamByName(nome).SetAsUntypedText(valor);
        for (const auto &[nome, valor] : datas) q.ParamByName(nome).SetAsDateTime(valor);
        q.Open();
        // The two markers keep "no row" and "a row holding null" apart, which a plain empty text
        // would blur. Several tests expect the null marker by its exact spelling.
        if (q.Eof()) return QStringLiteral("<sem linha>");
        return q.Fields(0)->IsNull() ? QStringLiteral("<nulo>") : q.Fields(0)->AsString();
    }
    void Executa(const QString &sql)
    {
        // Runs on the module's connection, unlike AdminExec. A refusal by the server leaves here
        // as an exception, which the bank register test relies on.
        TQuery q(QStringLiteral("Q"), QStringLiteral("Pagar_Base"));
        q.SQL().Add(sql);
        q.ExecSQL();
    }
    QString ValorAberto(int chave, TDateTime dia)
    {
        // The day is a parameter and not the server's clock, so the tests can ask for the balance
        // on past and future dates.
        return Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(:CHAVE, :HOJE) VALOR_ABERTO FROM DUAL"),
                     {{QStringLiteral("CHAVE"), QString::number(chave)}}, {{QStringLiteral("HOJE"), dia}});
    }

    // Amounts compare exactly, whatever number of decimals the text carries.
    static Currency Dinheiro(const QString &texto) { return Currency::FromString(texto); }
    static Currency Reais(int valor) { return Currency::FromInt(valor); }

    // Queries reach this object by name, so it has to stay alive and open for as long as they run.
    std::unique_ptr<TDatabase> db;
};

TEST_F(BancoDadosPagarTest, SettlementLowersTheOpenAmountAndItsReversalRestoresIt)
{
    // This day comes after both the settlement of the 5th and the reversal of the 8th, so it sees
    // the effect of each as soon as it is written.
    const TDateTime dia = EncodeDate(2026, 12, 15);
    EXPECT_EQ(Dinheiro(ValorAberto(1, dia)), Reais(1000));

    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto,"
        " valor_liquido) VALUES (10, 1, '2026-12-05', 400.00, 400.00)"));
    // 1000 - 400 settled on the 5th.
    EXPECT_EQ(Dinheiro(ValorAberto(1, dia)), Reais(600));
    // A settlement counts from its own day on.
    EXPECT_EQ(Dinheiro(ValorAberto(1, EncodeDate(2026, 12, 4))), Reais(1000));
    // VALOR_PAGO takes no day: it gives 400 now and 0 once the reversal exists, whatever the
    // dates.
    EXPECT_EQ(Dinheiro(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1) PAGO FROM DUAL"))),
              Reais(400));
    // Before the due date and without charges the updated amount is the open one.
    EXPECT_EQ(Dinheiro(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, :HOJE) V FROM DUAL"), {},
                    {{QStringLiteral("HOJE"), dia}})),
              Reais(600));

    // The reversal is a header with its own date plus a line naming settlement 10. The settlement
    // row itself stays in place.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.estorno_pagamento (id_estorno_pagamento, data) VALUES (20, '2026-12-08');"
        "INSERT INTO korva_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_titulo_pagar,"
        " id_pagamento_titulo, valor_bruto, valor_liquido) VALUES (20, 1, 10, 400.00, 400.00)"));
    EXPECT_EQ(Dinheiro(ValorAberto(1, dia)), Reais(1000));
    // A reversal also counts only from its own day: on the 7th the 400 is still settled, and from
    // the 8th the title is open in full again.
    EXPECT_EQ(Dinheiro(ValorAberto(1, EncodeDate(2026, 12, 7))), Reais(600));
    EXPECT_EQ(Dinheiro(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1) PAGO FROM DUAL"))),
              Reais(0));
    // The one-argument and three-argument forms other areas call agree.
    EXPECT_EQ(Dinheiro(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1, :HOJE, 1) V FROM DUAL"), {},
                    {{QStringLiteral("HOJE"), dia}})),
              Reais(1000));
}

TEST_F(BancoDadosPagarTest, ForeignCurrencyTitleIsItsOpenPartTimesTheDaysRate)
{
    // The settlement is in the title's own currency, and its day comes before the first rate of
    // the seed, 10 December. The 400 is taken off the 1000 without needing a rate for that day.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto,"
        " valor_liquido, moeda_pagamento) VALUES (11, 2, '2026-12-05', 400.00, 400.00, 2)"));
    // The list's updated amount of a foreign title, as its statement reads it.
    const QString sql = QStringLiteral(
        "SELECT (T.VALOR - ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,"
        " T.CODIGO_INDICE), 2)) * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) VALOR_ATUALIZADO"
        "  FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = 2");
    // No value exists for the 15th, so the rate of the 14th applies. Only the settled part is
    // rounded inside the statement; the product is not.
    const Currency atualizado = Currency::FromString(Valor(sql, {}, {{QStringLiteral("HOJE"), EncodeDate(2026, 12, 15)}}));
    EXPECT_EQ(atualizado, Currency::FromInt(3300));   // 600 x 5.5
    // The same 600 open, but on the 12th the latest rate is still that of the 10th.
    const Currency antes = Currency::FromString(Valor(sql, {}, {{QStringLiteral("HOJE"), EncodeDate(2026, 12, 12)}}));
    EXPECT_EQ(antes, Currency::FromString(QStringLiteral("3074.04")));   // 600 x 5.1234
}

TEST_F(BancoDadosPagarTest, IndexValueOfADayWithoutOneIsTheLatestEarlier)
{
    // The expected value is compared as text, so the server has to give 5.5 and not 5.5000.
    struct Caso { int indice; TDateTime dia; const char *valor; };
    const Caso casos[] = {
        {2, EncodeDate(2026, 12, 10), "5.1234"},
        {2, EncodeDate(2026, 12, 13), "5.1234"},
        {2, EncodeDate(2026, 12, 14) + 0.75, "5.5"},
        {2, EncodeDate(2027, 1, 20), "5.5"},
        {2, EncodeDate(2026, 12, 9), "<nulo>"},
        {1, EncodeDate(2026, 12, 13), "1"},
    };
    // The edges are a time of day on the 14th, which still finds that day's value, and the 9th,
    // before the first value, which gives null rather than zero. Index 1 is the national currency
    // and gives 1 although the seed holds no value for it.
    for (const Caso &c : casos)
        EXPECT_EQ(Valor(QStringLiteral("SELECT KORVA_FIN.VALOR_INDICE(:INDICE, :DATA) VALOR FROM DUAL"),
                        {{QStringLiteral("INDICE"), QString::number(c.indice)}}, {{QStringLiteral("DATA"), c.dia}}),
                  QLatin1String(c.valor))
            << "index " << c.indice << " day " << c.dia;
}

TEST_F(BancoDadosPagarTest, EmptyTextIsStoredAsNull)
{
    // The query is written out instead of going through Executa because the typed setters are what
    // is being tested.
    TQuery q(QStringLiteral("Q"), QStringLiteral("Pagar_Base"));
    q.SQL().Add(QStringLiteral(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR,"
        " CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, CHAVE_PIX, RAZAO_SOCIAL_FAVORECIDO)"
        " VALUES (KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL, 1, :VALOR, 341, :MODALIDADE, :CHAVE_PIX, :FAVORECIDO)"));
    q.ParamByName("VALOR").SetAsCurrency(Currency::FromInt(1000));
    q.ParamByName("MODALIDADE").SetAsString(QStringLiteral("45"));
    // A default-built QString has to arrive as NULL, the way Oracle treats empty text, so that IS
    // NULL conditions find the row.
    q.ParamByName("CHAVE_PIX").SetAsString(QString());
    q.ParamByName("FAVORECIDO").SetAsString(QStringLiteral(""));
    q.ExecSQL();
    // Matching VALOR as well shows that the amount sent through SetAsCurrency arrived whole, in
    // the same row as the two nulls.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
                                   " WHERE CHAVE_PIX IS NULL AND RAZAO_SOCIAL_FAVORECIDO IS NULL AND VALOR = 1000")),
              QStringLiteral("1"));
}

TEST_F(BancoDadosPagarTest, EachSequenceServesItsTable)
{
    // Sequence names do not always follow from the table: the one for
    // historico_conciliacao_extrato is shortened, and config_boleto has a key with another prefix.
    // Each trio is therefore written out.
    struct Caso { const char *sequencia, *tabela, *chave; };
    const Caso casos[] = {
        {"korva_fin.sq_titulo_pagar", "korva_fin.titulo_pagar", "sequencial_titulo_pagar"},
        {"korva_fin.sq_titulo_pagar_modalidade", "korva_fin.titulo_pagar_modalidade", "id_titulo_pagar_modalidade"},
        {"korva_fin.sq_custo_titulo_pagar", "korva_fin.custo_titulo_pagar", "id_custo_titulo_pagar"},
        {"korva_fin.sq_historico_ocorrencia", "korva_fin.historico_ocorrencia", "id_historico_ocorrencia"},
        {"korva_fin.sq_titulo_pagar_anexos", "korva_fin.titulo_pagar_anexos", "id_titulo_pagar_anexos"},
        {"korva_fin.sq_tipo_codbar", "korva_fin.tipo_codbar", "id_tipo_codbar"},
        {"korva_fin.sq_config_boleto", "korva_fin.config_boleto", "sequencial_config_boleto"},
        {"korva_fin.sq_histor_conciliacao_extrato", "korva_fin.historico_conciliacao_extrato",
         "id_histor_conciliacao_extrato"},
        {"korva_fin.sq_banco_produto_financeiro", "korva_fin.banco_produto_financeiro", "id_banco_produto_financeiro"},
    };
    for (const Caso &c : casos) {
        // PostgreSQL answers with the sequence owned by that column, or null if there is none. A
        // sequence that merely exists under the right name, without belonging to the key, fails
        // here.
        EXPECT_EQ(Valor(QStringLiteral("SELECT pg_get_serial_sequence('%1', '%2') S FROM DUAL")
                            .arg(QLatin1String(c.tabela), QLatin1String(c.chave))),
                  QLatin1String(c.sequencia));
        // The module reads a key as Oracle writes it; two reads never repeat.
        const QString nextval = QStringLiteral("SELECT %1.NEXTVAL SEQUENCIAL FROM DUAL").arg(QLatin1String(c.sequencia).toString().toUpper());
        // Each call takes a new number. If the statement gave no row or a null, both sides would
        // hold the same marker and the check would fail as well.
        EXPECT_NE(Valor(nextval), Valor(nextval)) << c.sequencia;
    }
}

TEST_F(BancoDadosPagarTest, DictionaryNamesColumnsInUpperCase)
{
    // The comparison is case-sensitive, so code that looks up a column must send its name in
    // capitals. The same name in small letters finds nothing.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :OWNER AND TABLE_NAME = :TABELA AND COLUMN_NAME = :CAMPO");
    const QString owner = QStringLiteral("KORVA_FIN"), tabela = QStringLiteral("TITULO_PAGAR_MODALIDADE");
    EXPECT_EQ(Valor(sql, {{QStringLiteral("OWNER"), owner}, {QStringLiteral("TABELA"), tabela},
                          {QStringLiteral("CAMPO"), QStringLiteral("VALOR_DOCUMENTO")}}),
              QStringLiteral("1"));
    EXPECT_EQ(Valor(sql, {{QStringLiteral("OWNER"), owner}, {QStringLiteral("TABELA"), tabela},
                          {QStringLiteral("CAMPO"), QStringLiteral("valor_documento")}}),
              QStringLiteral("0"));
    // An exact count for this one table: adding or removing a column there means changing this
    // number too.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIN'"
                                   " AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'")),
              QStringLiteral("73"));
}

TEST_F(BancoDadosPagarTest, PermittedCompaniesAndOccurrenceRightsFollowTheConnectedLogin)
{
    // Each table gets one row for the module's login and one for another user, so an answer that
    // ignored the login would show up as an extra company or an extra right.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('AUDITOR', 2);"
        "INSERT INTO korva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao) VALUES (1, 'Abatimento'), (2, 'Prorrogação');"
        "INSERT INTO korva_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario) VALUES (1, 'KORVA_APP'), (2, 'AUDITOR')"));
    // The cast is written with two colons, and the query layer must not take it for a parameter,
    // since parameters also start with a colon.
    EXPECT_EQ(Valor(QStringLiteral("SELECT STRING_AGG(CODIGO_EMPRESA::text, ',') FROM KORVA.EMPRESAS_PERMITIDAS")),
              QStringLiteral("1"));
    // The routine receives only the occurrence and takes the user from the connection: 1 is
    // granted to KORVA_APP, while 2 belongs to AUDITOR and gives 0.
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(1) P FROM DUAL")),
              QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(2) P FROM DUAL")),
              QStringLiteral("0"));
}

TEST_F(BancoDadosPagarTest, BlockedSupplierIsReportedAsB)
{
    // The answer is a letter, not the stored flag: bloqueado 1 gives B and 0 gives L.
    const QString sql = QStringLiteral("SELECT KORVA_MAT.SITUACAO_FORNECEDOR(:F) S FROM DUAL");
    EXPECT_EQ(Valor(sql, {{QStringLiteral("F"), QStringLiteral("502")}}), QStringLiteral("B"));
    EXPECT_EQ(Valor(sql, {{QStringLiteral("F"), QStringLiteral("501")}}), QStringLiteral("L"));
}

TEST_F(BancoDadosPagarTest, BankCodeItsSatellitesPointToCannotChangeOrGo)
{
    // Three banks get one satellite each: 237 a bar-code type, 341 a statement history and 1 a
    // financial product, while 33 gets none. The movement species and bank history come first
    // because the statement history refers to them. The type of 237 is already marked as default,
    // which the last check needs.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (1, 'Brasil'), (33, 'Santander');"
        "INSERT INTO korva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES (1, 237, 'Padrão', 1);"
        "INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CR', 'Crédito', 'C');"
        "INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES (5, 'TED', 'CR');"
        "INSERT INTO korva_fin.historico_conciliacao_extrato (id_histor_conciliacao_extrato, codigo_banco,"
        " historico_correspondente, codigo_historico_bancario) VALUES (1, 341, 'TED RECEBIDA', 5);"
        "INSERT INTO korva_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES (1, 'CDB');"
        "INSERT INTO korva_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco)"
        " VALUES (1, 1, 1)"));
    // One bank for each link, so a missing protection on any of the three tables fails on its own
    // and the message shows which.
    for (int banco : {237, 341, 1}) {
        // No bank has the code 999, so the refusal cannot come from a duplicate key, only from the
        // rows that point to the old code.
        EXPECT_THROW(Executa(QStringLiteral("UPDATE KORVA_FIN.BANCO SET CODIGO_BANCO = 999 WHERE CODIGO_BANCO = %1").arg(banco)),
                     std::exception) << banco;
        EXPECT_THROW(Executa(QStringLiteral("DELETE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = %1").arg(banco)),
                     std::exception) << banco;
    }
    // After six refused statements the three banks are still there, and the connection can still
    // be used.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO IN (237, 341, 1)")),
              QStringLiteral("3"));
    // A bank nothing points to keeps its register free.
    Executa(QStringLiteral("UPDATE KORVA_FIN.BANCO SET CODIGO_BANCO = 353 WHERE CODIGO_BANCO = 33"));
    // The row was renumbered just above, so it has to be deleted under 353; a delete by 33 would
    // find nothing and raise no error.
    Executa(QStringLiteral("DELETE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 353"));
    // One default bar-code type per bank.
    EXPECT_THROW(Executa(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO,"
                                        " CODIGO_BARRA_PADRAO) VALUES (2, 237, 'Outro', 1)")),
                 std::exception);
}

TEST_F(BancoDadosPagarTest, RemittanceViewReadsTheRecordsValueAndDiscountDate)
{
    // The rows go in from parent to child: bank, account settings, payment, then the item that
    // ties title 1 to payment 1. The discount date is set on the title, not on the item, so the
    // view has to fetch it from there.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');"
        "INSERT INTO korva_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, codigo_empresa, codigo_banco)"
        " VALUES (10, 1, 341);"
        "INSERT INTO korva_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,"
        " numero_pagamento, data_pagamento) VALUES (1, 1, 10, 1, '2026-12-20');"
        "UPDATE korva_fin.titulo_pagar SET data_desconto = '2026-12-18', tipo_desconto = 'P', desconto = 10"
        " WHERE sequencial_titulo_pagar = 1;"
        "INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento,"
        " sequencial_titulo_pagar, valor_bruto) VALUES (1, 1, 1, 1000.00)"));
    // The view shows the same day twice, as a date in DATA_DESCONTO1 and as eight digits in
    // DATA_DESCONTO. They are joined into one text because Valor reads a single column.
    EXPECT_EQ(Valor(QStringLiteral("SELECT TO_CHAR(DATA_DESCONTO1, 'YYYY-MM-DD') || ' ' || DATA_DESCONTO"
                                   "  FROM KORVA_FIN.V_ITEM_PAGAMENTO_ELETRONICO")),
              QStringLiteral("2026-12-18 20261218"));
    // The face value has one name only: no writer can leave an amount under the old one.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns"
                                   " WHERE table_schema = 'korva_fin' AND table_name = 'titulo_pagar'"
                                   "   AND column_name IN ('valor_titulo', 'data_desconto1')")),
              QStringLiteral("0"));
}

TEST_F(BancoDadosPagarTest, UpdatedAmountAddsChargesWhenLateAndTakesDiscountsWhenEarly)
{
    // In the database the percentage type is 'P', where TValoresTitulo uses "%". All the terms are
    // filled at once, so each day below shows which of them apply.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_pagar SET multa = 20, mora_diaria = 0.5, tipo_desconto = 'P', desconto = 10,"
        " data_desconto = '2026-12-10', desconto_diario = 1 WHERE sequencial_titulo_pagar = 1"));
    struct Caso { TDateTime dia; const char *valor; };
    // Worked out: on the 5th, 1000 - 100 - 26 x 1; on the 20th the discount date has passed, so
    // 1000 - 11 x 1; in January, 1000 + 20 + 5 x 0.5. The due date, 31 December 2026, is a
    // Thursday, so no weekend is involved.
    const Caso casos[] = {
        {EncodeDate(2026, 12, 5), "874.00"},    // 10% discount and 26 days early
        {EncodeDate(2026, 12, 20), "989.00"},   // 11 days early only
        {EncodeDate(2026, 12, 31), "1000.00"},  // on the due date
        {EncodeDate(2027, 1, 5), "1022.50"},    // fine and 5 days of late charge
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Dinheiro(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, :HOJE) V FROM DUAL"),
                                 {}, {{QStringLiteral("HOJE"), c.dia}})),
                  Currency::FromString(QLatin1String(c.valor)))
            << "day " << c.dia;
    // A settled title is worth nothing more.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET data_baixa = '2026-12-20' WHERE sequencial_titulo_pagar = 1"));
    // The same day gave 1022.50 in the table above; with a settlement date the charges no longer
    // count.
    EXPECT_EQ(Dinheiro(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, :HOJE) V FROM DUAL"), {},
                             {{QStringLiteral("HOJE"), EncodeDate(2027, 1, 5)}})),
              Reais(0));
}

TEST_F(BancoDadosPagarTest, ReceiptRoutinesJoinTheSessionsSelectedTitlesOfOnePayee)
{
    // Only title 2 gets a note and a settlement, so the checks below can tell it from title 1. The
    // settlement has a time of day on purpose, for the search by date.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_pagar SET observacao = 'Frete incluso' WHERE sequencial_titulo_pagar = 2;"
        "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto,"
        " valor_liquido) VALUES (12, 2, '2026-12-05 14:30', 10, 10)"));
    // The titles chosen in this session's list; another session's choice is not seen.
    Executa(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)"));
    // NUMERO holds the key of a chosen title, one row for each. The rows are written through
    // Executa because the choice belongs to the module's session; written by AdminExec they would
    // not be seen.
    Executa(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2)"));
    // The first argument is the supplier and the second a settlement day; NULL there takes all the
    // chosen titles, settled or not.
    const QString todos = QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.%1(501, NULL) V FROM DUAL");
    EXPECT_EQ(Valor(todos.arg(QStringLiteral("CONCATENA_NUMERO_TITULO"))), QStringLiteral("1000-1, USD-1"));
    EXPECT_EQ(Valor(todos.arg(QStringLiteral("CONCATENA_DATA_EMISSAO"))), QStringLiteral("01/12/2026, 01/12/2026"));
    EXPECT_EQ(Valor(todos.arg(QStringLiteral("CONCATENA_DATA_VENCIMENTO"))), QStringLiteral("31/12/2026, 31/12/2026"));
    // A title without a note is left out altogether, with no number and no stray separator.
    EXPECT_EQ(Valor(todos.arg(QStringLiteral("CONCATENA_OBS_TITULO_RECIBO"))), QStringLiteral("USD-1: Frete incluso"));
    // The parameter is midnight and the settlement is at 14:30, so the match is by day. Title 1
    // has no settlement and drops out.
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(501, :DATA) V FROM DUAL"), {},
                    {{QStringLiteral("DATA"), EncodeDate(2026, 12, 5)}}),
              QStringLiteral("USD-1"));
    // Both chosen titles belong to supplier 501, so for 502 there is nothing to join and the
    // answer is null, not an empty text.
    EXPECT_EQ(Valor(todos.arg(QStringLiteral("CONCATENA_NUMERO_TITULO")).replace(QStringLiteral("501"), QStringLiteral("502"))),
              QStringLiteral("<nulo>"));
    // Despite its name, the routine gives the name of the title's supplier, not the number or
    // species of the title.
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORVA_FIN.DESCRICAO_TITULO(1) D FROM DUAL")), QStringLiteral("Granja São João Ltda"));
}

TEST_F(BancoDadosPagarTest, DocumentsAreFormattedWithTheirMasks)
{
    struct Caso { const char *funcao, *entrada, *saida; };
    // Text that already has its mask comes back the same, so formatting twice does no harm. A CNPJ
    // of 13 digits, as a numeric column would leave it, gets its leading zero back. The third
    // routine groups digits by three and returns a word such as ISENTO as it is.
    const Caso casos[] = {
        {"FORMATA_CNPJ", "11222333000181", "11.222.333/0001-81"},
        {"FORMATA_CNPJ", "11.222.333/0001-81", "11.222.333/0001-81"},
        {"FORMATA_CNPJ", "1222333000181", "01.222.333/0001-81"},
        {"FORMATA_CPF", "52998224725", "529.982.247-25"},
        {"FORMATA_CPF", "529.982.247-25", "529.982.247-25"},
        {"FORMATA_RG_INSCRICAO", "254123987", "254.123.987"},
        {"FORMATA_RG_INSCRICAO", "ISENTO", "ISENTO"},
    };
    // The function name is put into the text because a name cannot be a bound parameter; the
    // document itself is bound.
    for (const Caso &c : casos)
        EXPECT_EQ(Valor(QStringLiteral("SELECT KORVA.%1(:D) F FROM DUAL").arg(QLatin1String(c.funcao)),
                        {{QStringLiteral("D"), QString::fromUtf8(c.entrada)}}),
                  QString::fromUtf8(c.saida))
            << c.funcao << " " << c.entrada;
}

} // namespace
