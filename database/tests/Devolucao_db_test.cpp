// The merchandise returns' tables and server routines on the real PostgreSQL
// of the test cluster, called as the module writes them (package naming rule),
// and the link MASTER to the program's own master database: its writes join
// the local transaction, savepoints included.

#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

namespace {

// One connection as the application role; every call fails loudly.
class Sessao {
public:
    // Connects as the application role unless another conninfo is passed; MasterAdmin() and
    // ConexaoDe() supply the administrator's ones for other databases. The UTF-8 temporary lives
    // until PQconnectdb returns, which is as long as libpq needs it.
    explicit Sessao(const QString &conninfo = korvatest::ConnInfo()) : c_(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
        // Without a processor of its own libpq prints each NOTICE to stderr; the empty one keeps
        // the test output to the results.
        PQsetNoticeProcessor(c_, [](void *, const char *) {}, nullptr);
    }
    // Closing the connection makes the server roll back a transaction still open, so a case that
    // throws between BEGIN and COMMIT leaves none of that transaction's writes behind.
    ~Sessao() { PQfinish(c_); }
    // The class owns c_; a copy would have two destructors finish the same connection.
    Sessao(const Sessao &) = delete;
    Sessao &operator=(const Sessao &) = delete;

    // Runs a statement; throws with the server's message when it fails.
    void Exec(const std::string &sql)
    {
        // The text may hold several statements separated by semicolons, as PreparaMaster and
        // Aplica send. PQexec stops at the first error and hands back just the last result, so one
        // status check covers the whole text.
        PGresult *r = PQexec(c_, sql.c_str());
        const auto st = PQresultStatus(r);
        // Copied before PQclear, which frees the memory the message lives in.
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        // Both outcomes count as success: a plain INSERT or CALL returns no rows, while a text
        // ending in SELECT, such as the setval in PreparaMaster, returns some.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(sql + ": " + msg);
    }
    // The first value of the first row ("" when NULL, "<none>" without rows).
    std::string Valor(const std::string &sql)
    {
        // Also reads the output of a CALL whose procedure has output parameters, since the server
        // returns them as one row. A statement that returns no row set at all throws here, even
        // when it succeeded.
        PGresult *r = PQexec(c_, sql.c_str());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(sql + ": " + msg);
        }
        // The row count is tested first because row 0 may not exist, then NULL, because PQgetvalue
        // gives an empty string for it. A NULL and an empty text therefore look the same to the
        // caller.
        std::string v = PQntuples(r) == 0 ? "<none>" : PQgetisnull(r, 0, 0) ? "" : PQgetvalue(r, 0, 0);
        PQclear(r);
        return v;
    }
    // A statement expected to fail: its message.
    std::string Falha(const std::string &sql)
    {
        PGresult *r = PQexec(c_, sql.c_str());
        const auto st = PQresultStatus(r);
        // The primary message leaves out severity, detail and context, so a search in it matches
        // what the server says itself. The field is null when the statement succeeded, hence the
        // fallback to an empty text.
        std::string msg = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : "";
        PQclear(r);
        // An unexpected success throws, which fails the case. After an expected failure inside
        // BEGIN the transaction is aborted, and the caller must roll back to a savepoint before
        // its next statement.
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) throw std::runtime_error(sql + ": did not fail");
        return msg;
    }
    // Hands over the raw result unchecked: the caller tests the status and releases it with
    // PQclear.
    PGresult *Linhas(const std::string &sql) { return PQexec(c_, sql.c_str()); }

private:
    PGconn *c_;
};

// Rows the cases read; keys lie in the 104000s.
void Prepara()
{
    // The keys are fixed, so the rows go in once per process, whichever case runs first. The flag
    // is set before the insert, so a failed insert is not tried again by later cases.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // The values are picked so that wrong answers show. Order 104001 has two boxes and the others
    // none; orders 104002 and 104003 are the open ones of company 1; note 5502 has a lower key
    // than 5501, so sorting by key and by number differ.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_unidade_medida) VALUES
  (104001, '104001', 'Costela bovina', 'P'), (104002, '104002', 'Picanha', 'P');
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao) VALUES
  (104001, 104001, 1, 104001, 'F'), (104002, 104002, 1, 104001, 'A'), (104003, 104003, 1, 104001, 'A'),
  (104004, 104004, 1, 104001, 'C'), (104005, 104005, 2, 104001, 'A');
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, valor_total) VALUES
  (104001, 104001, 104001, 500.00), (104002, 104002, 104001, 120.10), (104003, 104003, 104002, 80.25),
  (104004, 104004, 104001, 999.00), (104005, 104005, 104001, 777.00);
INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, peso, sequencial_produto) VALUES
  (104001, 104001, 'CX104001', 10.5, 104001), (104002, 104001, 'CX104002', 12.0, 104001);
INSERT INTO korva_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao_tabela_preco, codigo_empresa, tabela_preco_base) VALUES
  (104001, 10, 'Base', 1, NULL), (104002, 20, 'Varejo', 1, 104001);
INSERT INTO korva_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco_tabela, preco_minimo, preco_base,
  preco_liberado, preco_promocao, peso_minimo_negociado) VALUES
  (104001, 104001, 30.00, 28.00, NULL, NULL, NULL, NULL),
  (104002, 104001, 35.50, 31.00, NULL, 33.00, 29.90, 100.000);
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido) VALUES
  (104001, 1, 5502, 104001), (104002, 1, 5501, 104001);
)SQL"));
}

TEST(DevolucaoBanco, IncluiDevolucaoGuardaAbatimentoNuloEChaveNova)
{
    Prepara();
    Sessao s;
    const std::string a = s.Valor("CALL korva_ven.pkg_devolucao_pedido__inclui_devolucao(104001, 104001, NULL, 'D', NULL, NULL)");
    const std::string b = s.Valor("CALL korva_ven.pkg_devolucao_pedido__inclui_devolucao(104001, 104001, NULL, 'R', 104002, NULL)");
    // Fatal, because the key is pasted into the queries below and an empty one would leave them
    // malformed.
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // PostgreSQL writes a boolean as "t" or "f" in text results.
    EXPECT_EQ(s.Valor("SELECT sequencial_pedido_abatimento IS NULL FROM korva_ven.devolucao_pedido WHERE id_devolucao_pedido = " + a), "t");
    EXPECT_EQ(s.Valor("SELECT sequencial_pedido_abatimento FROM korva_ven.devolucao_pedido WHERE id_devolucao_pedido = " + b), "104002");
    // A letter outside D, R, B, O, Q is refused.
    EXPECT_FALSE(s.Falha("CALL korva_ven.pkg_devolucao_pedido__inclui_devolucao(104001, 104001, NULL, 'X', NULL, NULL)").empty());
}

TEST(DevolucaoBanco, AtualizaPedidoDeProdutoForaDoPedidoFalhaSoEla)
{
    Prepara();
    Sessao s;
    const std::string id = s.Valor("CALL korva_ven.pkg_devolucao_pedido__inclui_devolucao(104001, 104001, NULL, 'D', NULL, NULL)");
    s.Exec("BEGIN");
    // Run before the savepoint, so this update must outlive the failure that follows: its 12.34
    // and 2 are what the case reads after COMMIT.
    s.Exec("CALL korva_ven.pkg_devolucao_pedido__atualiza_pedido(" + id + ", 104001, NULL, 104001, 'D', 12.34, 2, NULL)");
    // An error aborts the whole transaction in PostgreSQL. Rolling back to this savepoint makes
    // the transaction usable again and keeps the update before it; without it COMMIT would end as
    // a rollback.
    s.Exec("SAVEPOINT passo");
    // Order 104001 has a single item, of product 104001, so product 104002 is not on it. The
    // message has to name the refused product.
    EXPECT_NE(s.Falha("CALL korva_ven.pkg_devolucao_pedido__atualiza_pedido(" + id + ", 104001, NULL, 104002, 'D', 1, 1, NULL)")
                  .find("104002"), std::string::npos);
    s.Exec("ROLLBACK TO SAVEPOINT passo");
    s.Exec("COMMIT");
    // The scale of the numeric columns shows in the text, so 2 reads back as "2.000". Had either
    // column stayed NULL, the concatenation would be NULL and Valor would give an empty string.
    EXPECT_EQ(s.Valor("SELECT valor_devolucao || '/' || quantidade_devolvida FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 104001"),
              "12.34/2.000");
    s.Exec("CALL korva_ven.pkg_devolucao_pedido__relaciona_instrucao(" + id + ", 104077)");
    EXPECT_EQ(s.Valor("SELECT sequencial_instrucao_receber FROM korva_ven.devolucao_pedido WHERE id_devolucao_pedido = " + id), "104077");
    // No return has the key -1; the routine must raise an error instead of updating nothing in
    // silence.
    EXPECT_FALSE(s.Falha("CALL korva_ven.pkg_devolucao_pedido__relaciona_instrucao(-1, 1)").empty());
}

TEST(DevolucaoBanco, ItemSomaPesoEQuantidadeDasCaixas)
{
    Prepara();
    Sessao s;
    s.Exec("CALL korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(104001)");
    // Item 104001 holds boxes of 10.5 and 12.0, so the weight is 22.500 and the count 2.000.
    EXPECT_EQ(s.Valor("SELECT quantidade_peso || '/' || quantidade_caixas FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 104001"),
              "22.500/2.000");
    // An item without boxes drops to zero rather than keeping stale figures.
    s.Exec("CALL korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(104002)");
    // The zeros must be real values: a NULL in either column would turn the whole text into an
    // empty string.
    EXPECT_EQ(s.Valor("SELECT quantidade_peso || '/' || quantidade_caixas FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 104002"),
              "0.000/0.000");
}

TEST(DevolucaoBanco, ConsistenciaSegueOPedidoDaCaixa)
{
    Prepara();
    // The box lies on item 104003, which belongs to order 104003, while the consistency row still
    // names order 104001. The mismatch is what the routine has to correct.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, peso) "
        "VALUES (104010, 104003, 'CX104010', 5); "
        "INSERT INTO korva_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_caixa, sequencial_pedido, id_item_pedido_lote) "
        "VALUES (104010, 'CX104010', 104001, 104010);"));
    Sessao s;
    s.Exec("CALL korva_ven.pkg_item_pedido_lote__atualiza_consist_item_recepcao(104010)");
    // The order is found by way of the box and its item: 104010 to item 104003 to order 104003,
    // replacing 104001.
    EXPECT_EQ(s.Valor("SELECT sequencial_pedido FROM korva_ven.consistencia_item_recepcao WHERE id_consistencia_item_recepcao = 104010"), "104003");
    EXPECT_FALSE(s.Falha("CALL korva_ven.pkg_item_pedido_lote__atualiza_consist_item_recepcao(-5)").empty());
}

TEST(DevolucaoBanco, PrecosDaTabela)
{
    Prepara();
    Sessao s;
    PGresult *r = s.Linhas("SELECT * FROM korva_ven.pkg_tabela_preco__ppl_tabela_preco(104002, 104001, 1, 104001, NULL, "
                           "'2026-12-01', NULL, NULL, NULL, NULL, NULL, 10)");
    // These three are fatal since the loop below reads row 0 and columns 0 to 8 without further
    // checks.
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    ASSERT_EQ(PQntuples(r), 1);
    ASSERT_EQ(PQnfields(r), 9);
    // Names and positions are both compared, so renaming or reordering the function's columns
    // fails the case. The two arrays run in parallel and must keep the same order.
    const char *nomes[] = {"preco_minimo", "tabela_preco_base", "preco_tabela", "sequencial_produto_base", "numero_tabela_base",
                           "preco_base", "preco_liberado", "preco_promocao", "peso_minimo_negociado"};
    // Most figures come from the item's row in table 104002. Its preco_base is NULL there, and the
    // 30.0000 expected equals the preco_tabela of the same product in base table 104001, whose
    // number is 10.
    const char *valores[] = {"31.0000", "104001", "35.5000", "104001", "10", "30.0000", "33.0000", "29.9000", "100.000"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(PQfname(r, i), nomes[i]);
        EXPECT_STREQ(PQgetvalue(r, 0, i), valores[i]) << nomes[i];
    }
    PQclear(r);
    EXPECT_EQ(s.Valor("SELECT korva_ven.pkg_tabela_preco__valor_unitario_tabela(104002, 104001, NULL, NULL, NULL, NULL)"), "35.5000");
    EXPECT_EQ(s.Valor("SELECT korva_ven.pkg_tabela_preco__valor_unitario_tabela(104002, 104002, NULL, NULL, NULL, NULL)"), "");
}

TEST(DevolucaoBanco, PedidosPendentesDeixamDeForaOPedidoDigitado)
{
    Prepara();
    Sessao s;
    // Open orders 104002 and 104003 of company 1; invoiced, cancelled and the
    // other company's orders never count.
    EXPECT_EQ(s.Valor("SELECT korva_fin.pkg_cliente__pedidos_pendentes(104001, 1, NULL)"), "200.35");
    // The last argument names the order being typed, which is left out: without the 120.10 of
    // order 104002, 80.25 remains.
    EXPECT_EQ(s.Valor("SELECT korva_fin.pkg_cliente__pedidos_pendentes(104001, 1, 104002)"), "80.25");
}

TEST(DevolucaoBanco, NotasDoPedidoEComposicaoVirtual)
{
    Prepara();
    // Product 104020 gets one component and 104021 none, which gives one case for each answer of
    // composicao_virtual. Both carry a codigo_material equal to their key, so the case does not
    // tell which of the two the function looks up.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, codigo_material) VALUES (104020, '104020', 104020), "
        "(104021, '104021', 104021); "
        "INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade) VALUES (104020, 104001, 1);"));
    Sessao s;
    // Note 5501 was stored under the higher key, so this result shows ordering by number and not
    // by key.
    EXPECT_EQ(s.Valor("SELECT korva_ven.notas_pedido(104001)"), "5501, 5502");
    EXPECT_EQ(s.Valor("SELECT korva_ven.notas_pedido(104002)"), "");
    EXPECT_EQ(s.Valor("SELECT korva_mat.composicao_virtual(104020)"), "1");
    EXPECT_EQ(s.Valor("SELECT korva_mat.composicao_virtual(104021)"), "0");
}

TEST(DevolucaoBanco, ModoDeReplicacaoDaSessao)
{
    Sessao s;
    s.Exec("BEGIN");
    s.Exec("CALL korva.pkg_rpl__enable_replication_mode()");
    EXPECT_EQ(s.Valor("SELECT korva.pkg_rpl__replication_mode()"), "1");
    s.Exec("CALL korva.pkg_rpl__disable_replication_mode()");
    EXPECT_EQ(s.Valor("SELECT korva.pkg_rpl__replication_mode()"), "0");
    s.Exec("CALL korva.pkg_rpl__enable_replication_mode()");
    // The mode was switched on again just before, so the "0" read next shows that the flag goes
    // back with the transaction and does not linger in the session.
    s.Exec("ROLLBACK");
    EXPECT_EQ(s.Valor("SELECT korva.pkg_rpl__replication_mode()"), "0");
}

TEST(DevolucaoBanco, ConfiguracaoEmTexto)
{
    Sessao s;
    // Reads the catalogue, not the data. Sorting by name makes the text stable; a column that is
    // missing, or that the role has no access to, drops out of it, and a changed type shows as a
    // difference.
    EXPECT_EQ(s.Valor("SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY column_name) FROM information_schema.columns "
                      "WHERE table_schema = 'korva' AND table_name = 'config_korva' AND column_name IN "
                      "('calculo_faturamento', 'valor_unitario_tabela_preco', 'controla_numeracao_pedido', 'condicao_pagamento_vista')"),
              "calculo_faturamento:character varying,condicao_pagamento_vista:numeric,"
              "controla_numeracao_pedido:numeric,valor_unitario_tabela_preco:character varying");
}

// The program's master, as the cluster's administrator: where the tests
// look at what the link left there.
QString MasterAdmin()
{
    const QString db = korvatest::DatabaseName();
    QString c = korvatest::AdminConnInfo();
    // Relies on the conninfo writing the database name in single quotes. If that form changed, the
    // replacement would match nothing and the connection would silently go to the local database.
    c.replace(QStringLiteral("dbname='%1'").arg(db), QStringLiteral("dbname='%1_master'").arg(db));
    return c;
}

// A box of a local order and an order that lives only on the master;
// keys lie in the 104100s (local) and 104200s (master).
void PreparaMaster()
{
    // Callers run Prepara first: the items and boxes inserted here refer to product 104001, which
    // it creates.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // Lot 104101 has SIF code 1234 and lot 104102 has 4321. The second lot is the one of the
    // master's box CX104201, whose code is kept on the local side alone.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES (104101, 104101, 1, 'F');
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES (104101, 104101, 104001);
INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, numero_caixa, peso, quantidade,
  sequencial_produto, sequencial_conta_corrente, distribuido, liberado) VALUES
  (104101, 104101, 104101, 'CX104101', 10.5, 1, 104001, 77, 1, 0),
  (104102, 104101, 104101, 'CX104102', 12.0, 1, 104001, 77, 1, 0);
INSERT INTO korva_pcp.item_tabela_pcp (id_lote, sequencial_produto, codigo_sif, data_producao) VALUES
  (104101, 104001, '1234', '2026-12-01'), (104102, 104001, '4321', '2026-12-02');
)SQL"));
    Sessao m(MasterAdmin());
    // Written straight to the master, not through the link. setval makes the sequence go on at
    // 104301, above the keys given by hand, so a box copied later cannot collide with them and is
    // recognisable by its key.
    m.Exec("INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES (104201, 104201, 1, 'A');"
           "INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES "
           "(104201, 104201, 104001), (104202, 104201, 104002);"
           "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, numero_caixa, peso, sequencial_produto) "
           "VALUES (104201, 104201, 104102, 'CX104201', 9.75, 104001), (104203, 104202, 104103, 'CX104203', 9.75, 104002);"
           "SELECT setval('korva_ven.sq_item_pedido_lote', 104300);");
}

// The move of a local box to the master order, as the box transfer writes it.
const std::string kCopiaParaMaster =
    "INSERT INTO master_korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, "
    "  data_producao, sequencial_produto, sequencial_conta_corrente, quantidade, data_movimentacao, peso_embalagem, data_devolucao, "
    "  id_item_recepcao_produto, distribuido, id_item_saida_produto, conta_corrente_cancelada, liberado, id_lote_validade, "
    "  usuario_criacao, id_item_prateleira, codigo_almoxarifado) "
    "SELECT (SELECT nextval FROM master_korva_ven.sq_item_pedido_lote), 104201, id_lote, peso, numero_caixa, data_producao, "
    "  sequencial_produto, NULL, quantidade, data_movimentacao, peso_embalagem, NULL, NULL, distribuido, NULL, NULL, 1, "
    "  id_lote_validade, upper(user), id_item_prateleira, codigo_almoxarifado "
    "FROM korva_ven.item_pedido_lote WHERE id_item_pedido_lote = ";

// Opens a fresh connection straight to the master for each query, so it sees what was committed
// there and nothing that a link transaction still holds open.
std::string NoMaster(const std::string &sql) { return Sessao(MasterAdmin()).Valor(sql); }

TEST(LinkMaster, CaixaMovidaFicaEmNenhumLadoNoRollbackESoNoMasterNoCommit)
{
    Prepara();
    PreparaMaster();
    Sessao s;
    // Leaves the transaction open on purpose: the same steps are run twice, and the caller ends
    // them once with ROLLBACK and once with COMMIT.
    const auto mover = [&s] {
        s.Exec("BEGIN");
        // The mode is a separate flag on each side, so it is switched on, and later off, both
        // locally and through the link.
        s.Exec("CALL korva.pkg_rpl__enable_replication_mode()");
        s.Exec("CALL master_korva.pkg_rpl__enable_replication_mode()");
        // The copy must come before the DELETE, because it selects from the local row. It also
        // changes values on the way: the local box has liberado 0 and account 77, the copy gets 1
        // and NULL.
        s.Exec(kCopiaParaMaster + "104101");
        s.Exec("DELETE FROM korva_ven.item_pedido_lote WHERE id_item_pedido_lote = 104101");
        s.Exec("CALL korva.pkg_rpl__disable_replication_mode()");
        s.Exec("CALL master_korva.pkg_rpl__disable_replication_mode()");
    };
    mover();
    s.Exec("ROLLBACK");
    // No row on the master and the local one still in place: the rollback reached both databases.
    EXPECT_EQ(NoMaster("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE numero_caixa = 'CX104101'"), "0");
    EXPECT_EQ(s.Valor("SELECT sequencial_item_pedido FROM korva_ven.item_pedido_lote WHERE id_item_pedido_lote = 104101"), "104101");

    // Possible a second time because the rollback restored the local box.
    mover();
    s.Exec("COMMIT");
    EXPECT_EQ(NoMaster("SELECT id_item_pedido_lote > 104300 AND sequencial_item_pedido = 104201 AND liberado = 1 "
                       "AND sequencial_conta_corrente IS NULL AND peso = 10.5 FROM korva_ven.item_pedido_lote "
                       "WHERE numero_caixa = 'CX104101'"),
              "t");
    EXPECT_EQ(s.Valor("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE id_item_pedido_lote = 104101"), "0");
}

TEST(LinkMaster, ComandoQueFalhaDepoisDeEscreverNoMasterDesfazSoASiMesmo)
{
    Prepara();
    PreparaMaster();
    Sessao s;
    s.Exec("BEGIN");
    s.Exec("SAVEPOINT c1");
    s.Exec("INSERT INTO master_korva_ven.controle_etiqueta (id_controle_etiqueta, numero_caixa, sequencial_pedido_origem, "
           "sequencial_pedido_destino) VALUES (104201, 'CX104201', 104201, 104101)");
    // Releasing keeps the row as part of the outer transaction. It is this row, key 104201, that
    // the next statement runs into.
    s.Exec("RELEASE SAVEPOINT c1");
    s.Exec("SAVEPOINT c2");
    // One statement: a local write, then two master rows, the second of
    // which the master refuses (its key is taken).
    EXPECT_FALSE(s.Falha("WITH l AS (UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 104101 RETURNING 1) "
                         "INSERT INTO master_korva_ven.controle_etiqueta (id_controle_etiqueta, numero_caixa, sequencial_pedido_origem, "
                         "sequencial_pedido_destino) SELECT v, 'CX1042' || v, 1, 2 FROM l, (VALUES (104202), (104201)) AS t(v)")
                     .empty());
    s.Exec("ROLLBACK TO SAVEPOINT c2");
    s.Exec("COMMIT");
    // 104201 survives from the released savepoint; 104202, new in the failed statement, must not
    // be there.
    EXPECT_EQ(NoMaster("SELECT string_agg(id_controle_etiqueta::text, ',' ORDER BY 1) FROM korva_ven.controle_etiqueta "
                       "WHERE id_controle_etiqueta BETWEEN 104200 AND 104299"),
              "104201");
    // The local UPDATE belonged to the same failed statement, so it is undone with the master's
    // rows. The coalesce covers an expedido that was never set.
    EXPECT_EQ(s.Valor("SELECT coalesce(expedido, 0) FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 104101"), "0");
}

TEST(LinkMaster, RollbackAteOSavepointDesfazOQueOMasterEscreveuDepoisDele)
{
    Prepara();
    PreparaMaster();
    Sessao s;
    s.Exec("BEGIN");
    // Computes the totals once before the savepoint, from the single box of 9.75, so that there is
    // a known figure to come back to.
    s.Exec("CALL master_korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(104202)");
    s.Exec("SAVEPOINT antes");
    // The key 104299 lies below the start of the master's sequence, so it cannot clash with a key
    // drawn from it.
    s.Exec("INSERT INTO master_korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, peso) "
           "VALUES (104299, 104202, 'CX104299', 5.25)");
    s.Exec("CALL master_korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(104202)");
    // 9.75 + 5.25 = 15.000, read through the link before any commit: the query has to share the
    // remote transaction that made the change.
    EXPECT_EQ(s.Valor("SELECT quantidade_peso FROM master_korva_ven.item_pedido WHERE sequencial_item_pedido = 104202"), "15.000");
    s.Exec("ROLLBACK TO SAVEPOINT antes");
    // Both the new box and the recalculated total are gone, which leaves the 9.750 computed before
    // the savepoint.
    EXPECT_EQ(s.Valor("SELECT quantidade_peso FROM master_korva_ven.item_pedido WHERE sequencial_item_pedido = 104202"), "9.750");
    s.Exec("COMMIT");
    EXPECT_EQ(NoMaster("SELECT quantidade_peso || '/' || quantidade_caixas FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 104202"),
              "9.750/1.000");
    EXPECT_EQ(NoMaster("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE id_item_pedido_lote = 104299"), "0");
}

TEST(LinkMaster, ModoDeReplicacaoPeloLinkLidoNoMasterNaMesmaTransacao)
{
    Sessao s;
    s.Exec("BEGIN");
    s.Exec("CALL master_korva.pkg_rpl__enable_replication_mode()");
    // The view reports the mode of the master session that the link uses, so the CALL and this
    // read must travel over the same remote connection.
    EXPECT_EQ(s.Valor("SELECT modo FROM master_korva.v_replicacao"), "1");
    // The local session's own mode is another flag.
    EXPECT_EQ(s.Valor("SELECT korva.pkg_rpl__replication_mode()"), "0");
    s.Exec("CALL master_korva.pkg_rpl__disable_replication_mode()");
    EXPECT_EQ(s.Valor("SELECT modo FROM master_korva.v_replicacao"), "0");
    s.Exec("COMMIT");
}

TEST(LinkMaster, SoRotinasDaListaCorremNoMaster)
{
    Sessao s;
    // Inserting a routine's name into this foreign table is a request to run it on the master; a
    // name outside the accepted list is refused with this message.
    EXPECT_NE(s.Falha("INSERT INTO master_korva.chamada_remota (rotina) VALUES ('KORVA.PKG_OUTRA.QUALQUER')").find("não pode ser chamada"),
              std::string::npos);
    // A failure of a listed routine on the master surfaces here.
    EXPECT_FALSE(s.Falha("CALL master_korva_ven.pkg_item_pedido_lote__atualiza_consist_item_recepcao(-1)").empty());
    // Requests are not kept as rows on the master. The count also covers the calls that earlier
    // cases committed, when they ran before this one.
    EXPECT_EQ(NoMaster("SELECT count(*) FROM korva.chamada_remota"), "0");
}

TEST(LinkMaster, CaixasDoMasterComOSifLocalNumSoComando)
{
    Prepara();
    PreparaMaster();
    Sessao s;
    // Boxes come from the master and SIF codes from the local table, joined on lot and product.
    // Box CX104201 has lot 104102 and product 104001, which gives 4321; 1234 would mean the wrong
    // lot was matched.
    EXPECT_EQ(s.Valor("SELECT string_agg(l.numero_caixa || ':' || p.codigo_sif, ',') FROM master_korva_ven.item_pedido_lote l "
                      "JOIN korva_pcp.item_tabela_pcp p ON p.id_lote = l.id_lote AND p.sequencial_produto = l.sequencial_produto "
                      "WHERE l.numero_caixa = 'CX104201'"),
              "CX104201:4321");
}

// ------------------------------------------------------------------- demo

// A demo pair of the program's own, built as scripts/pg.sh builds the demo:
// a master from the master template with database/demo_master, the module's
// database from the template, linked to it, with database/demo.
class DemoDevolucao : public ::testing::Test {
protected:
    static QString Ambiente(const char *nome, const char *padrao)
    {
        const QString v = QString::fromLocal8Bit(qgetenv(nome));
        // An empty variable counts as unset and yields the default.
        return v.isEmpty() ? QString::fromLatin1(padrao) : v;
    }
    static QString ConexaoDe(const QString &db)
    {
        return korvatest::AdminConnInfo().replace(QStringLiteral("dbname='%1'").arg(korvatest::DatabaseName()),
                                                   QStringLiteral("dbname='%1'").arg(db));
    }
    static void Aplica(Sessao &s, const QString &pasta, const QByteArray &dono)
    {
        // KORVA_SOURCE_DIR has no default here. Without it the path starts at /database/, and the
        // check for an empty list reports the folder that was looked in.
        const QDir dir(QString::fromLocal8Bit(qgetenv("KORVA_SOURCE_DIR")) + QStringLiteral("/database/") + pasta);
        // Sorted by name, which is therefore the order in which the scripts run.
        const QStringList arquivos = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        ASSERT_FALSE(arquivos.isEmpty()) << dir.path().toStdString();
        for (const QString &arquivo : arquivos) {
            QFile f(dir.filePath(arquivo));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
            // The file runs under the owner's role, so what it creates belongs to that role and
            // not to the administrator. The line break before RESET ROLE keeps a script that ends
            // in a "--" comment from swallowing it.
            s.Exec(("SET ROLE " + dono + ";\n" + f.readAll() + "\nRESET ROLE;").toStdString());
        }
    }
    // Runs once before the first case of the suite. An exception or failed step here means the
    // cases lack their data, so the order matters: databases first, then the master's rows, the
    // link, and the local rows.
    static void SetUpTestSuite()
    {
        const QByteArray dono = Ambiente("KORVA_PG_OWNER", "korva_owner").toUtf8();
        demo = korvatest::DatabaseName() + QStringLiteral("_demo");
        master = demo + QStringLiteral("_master");
        // Clears what an interrupted run may have left; FORCE ends sessions still connected, which
        // would otherwise block the drop.
        for (const QString &db : {demo, master})
            korvatest::AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
        korvatest::AdminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                                 .arg(master, Ambiente("KORVA_PG_MASTER_TEMPLATE", "korva_master_template"), QString::fromUtf8(dono)));
        korvatest::AdminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                                 .arg(demo, Ambiente("KORVA_PG_TEMPLATE", "korva_template"), QString::fromUtf8(dono)));
        Sessao m(ConexaoDe(master));
        Aplica(m, QStringLiteral("demo_master"), dono);
        Sessao d(ConexaoDe(demo));
        // The server definition is copied from the template, so it is pointed at this pair's
        // master before the demo scripts run; whatever they do over the link then lands there. SET
        // requires that the option already exists.
        d.Exec("ALTER SERVER master OPTIONS (SET dbname '" + master.toStdString() + "')");
        Aplica(d, QStringLiteral("demo"), dono);
    }
    static void TearDownTestSuite()
    {
        // FORCE also ends connections that a link session may still hold on the master.
        for (const QString &db : {demo, master})
            korvatest::AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    }
    // Static because the suite's set-up and tear-down are static; inline lets the definitions
    // stand inside the class.
    static inline QString demo, master;
};

TEST_F(DemoDevolucao, AmbasAsEmpresasTemOQueADevolucaoLe)
{
    Sessao s(ConexaoDe(demo));
    // o_que is the label shown when the check fails. In porEmpresa the query holds a %1 for the
    // company; those in gerais are sent as they stand.
    struct Caso { const char *o_que, *sql; };
    const Caso porEmpresa[] = {
        {"invoiced orders with returned items and boxes on them",
         "SELECT count(DISTINCT p.sequencial_pedido) FROM korva_ven.pedido p JOIN korva_ven.item_pedido i USING (sequencial_pedido) "
         "JOIN korva_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido "
         "JOIN korva_ven.devolucao_pedido d ON d.sequencial_pedido = p.sequencial_pedido "
         "WHERE p.codigo_empresa = %1 AND p.situacao = 'F' AND i.quantidade_devolvida > 0"},
        {"open titles of a returned order",
         "SELECT count(*) FROM korva_fin.titulo_receber t JOIN korva_fin.relacionamento_titulo_receber r USING (sequencial_titulo_receber) "
         "JOIN korva_ven.devolucao_pedido d ON d.sequencial_pedido = r.sequencial_pedido "
         "WHERE t.codigo_empresa = %1 AND t.data_baixa IS NULL"},
        {"another open order of the same customer",
         "SELECT count(*) FROM korva_ven.pedido f JOIN korva_ven.pedido a ON a.codigo_cliente = f.codigo_cliente "
         "AND a.codigo_empresa = f.codigo_empresa AND a.situacao = 'A' WHERE f.codigo_empresa = %1 AND f.situacao = 'F'"},
        {"price tables with base, released and promotional prices",
         "SELECT count(*) FROM korva_ven.tabela_preco t JOIN korva_ven.item_preco i USING (sequencial_tabela_preco) "
         "WHERE t.codigo_empresa = %1 AND t.tabela_preco_base IS NOT NULL AND i.preco_liberado IS NOT NULL "
         "AND i.preco_promocao IS NOT NULL"},
        {"categories", "SELECT count(*) FROM korva_ven.categoria_pedido_empresa WHERE codigo_empresa = %1"},
        {"similar-product groups",
         "SELECT count(*) FROM korva_ven.grupo_produto g JOIN korva_ven.item_preco i ON i.sequencial_produto = g.sequencial_produto "
         "JOIN korva_ven.tabela_preco t USING (sequencial_tabela_preco) WHERE t.codigo_empresa = %1"},
    };
    // Each query is a count, so it returns exactly one row, and "0" is the one failing answer:
    // presence is checked, not amounts.
    for (int empresa : {1, 2})
        for (const Caso &c : porEmpresa)
            EXPECT_NE(s.Valor(QString::fromLatin1(c.sql).arg(empresa).toStdString()), "0") << c.o_que << ", company " << empresa;

    const Caso gerais[] = {
        {"an order with boxes only on the master",
         "SELECT count(*) FROM master_korva_ven.pedido m JOIN master_korva_ven.item_pedido i USING (sequencial_pedido) "
         "JOIN master_korva_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido "
         "WHERE NOT EXISTS (SELECT 1 FROM korva_ven.pedido p WHERE p.sequencial_pedido = m.sequencial_pedido)"},
        {"two-level compositions",
         "SELECT count(*) FROM korva_ven.composicao a JOIN korva_ven.composicao b ON b.sequencial_produto = a.sequencial_produto_filho"},
        {"reasons with their sector",
         "SELECT count(*) FROM korva_ven.motivo_devolucao_venda m JOIN korva_ven.setor_ocorrencia_devolucao s USING (id_setor_ocorrencia_devolucao)"},
        {"a sales team with the demo login",
         "SELECT count(*) FROM korva_ven.equipe_venda_usuario WHERE usuario = 'KORVA_APP'"},
    };
    for (const Caso &c : gerais) EXPECT_NE(s.Valor(c.sql), "0") << c.o_que;
    // The master's box sequence sits above the demo's master boxes.
    EXPECT_GT(std::stoll(s.Valor("SELECT nextval FROM master_korva_ven.sq_item_pedido_lote")), 10418);
}

} // namespace
