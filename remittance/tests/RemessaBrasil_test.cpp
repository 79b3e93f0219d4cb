// Banco do Brasil's payment file against the real database: every column the
// bank layouts read, through the host's queries, and the demo batch sent by
// the host in batch mode.

#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/rtl/BankFile.h"
#include "remittance/U_Remessa.h"
#include "remittance/tests/DemoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemCnab240.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using remessatest::ValorSql;

// The demo's accounts and batches, Banco do Brasil's among them (batch 3).
class RemessaBrasilTest : public ::testing::Test {
protected:
    // The demo rows are loaded before the session opens, and the session exists before the
    // database object that uses it. A failed ASSERT here leaves this method at once and the test
    // body is skipped, but TearDown still runs, with both pointers empty, where reset does
    // nothing.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        remessatest::CarregaDemoRemessa({"200_pagamento_eletronico.sql", "210_pagamento_brasil.sql"});
        host = std::make_unique<HostSession>(korvatest::ConnInfo());
        banco = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        // The database object gets a bare pointer and no share in the session, so the session has
        // to stay alive as long as it is attached here.
        banco->SetHandle(host.get());
    }
    // The reverse of SetUp: the database goes first because it holds the pointer to the session.
    void TearDown() override
    {
        banco.reset();
        host.reset();
    }

    // Each test gets a fixture, and so a folder, of its own. The folder and its files are deleted
    // with the fixture unless a test turns autoRemove off.
    QTemporaryDir dir;
    std::unique_ptr<HostSession> host;
    std::unique_ptr<TDatabase> banco;
};

// Distinctive values are put in the tables, read back through the form's queries as text, then
// through the model as typed values, and last from the views after the account's own settings are
// taken away.
TEST_F(RemessaBrasilTest, EveryColumnTheLayoutsReadComesThroughTheHostsQueries)
{
    // The two-character digits show how the HSBC columns split them: with '7X' the 7 closes the
    // account number, giving 123457, and X stands apart; with '5Y' they are 556675 and Y. The CPF
    // 529.982.247-25 comes back in 15 characters as 529982247, 0000 and 25.
    korvatest::AdminExec(QStringLiteral(R"SQL(
UPDATE korva_fin.banco SET codigo_ispb = '60701190' WHERE codigo_banco = 341;
UPDATE korva_mat.fornecedor SET telefone = '(49) 3322-1100', email = 'financeiro@granja.com.br' WHERE codigo_fornecedor = 501;
UPDATE korva_fin.titulo_pagar SET numero_titulo_banco = 'OC-4471', observacao_pagfor = 'Pagamento da OC 4471'
 WHERE sequencial_titulo_pagar = 9101;
UPDATE korva_fin.parametro_pagamento_eletronico SET digito_conta = '7X', identificacao_empresa = '4455',
       remessa_pagamento_conta = 'ex_gera_pagamento_eletronico_cnab240', leiaute_pagfor_conta = 'CNAB 240 BB'
 WHERE sequencial_conta_corrente = 30;
UPDATE korva_fin.item_pagamento_eletronico SET
  codigo_banco_fornecedor = '341', digito_conta_corrente = '5Y', tipo_conta = '1', cnpj_favorecido = '529.982.247-25',
  codigo_parametro_pag_inss = '2100', inscricao_estadual_tributo = '110.042.490.114', codigo_divida_ativa = 'DA-77',
  numero_parcela_notificacao = '12/2026', renavam = '00123456789', novo_renavam = '12345678901',
  unidade_federativa = 'SP', codigo_municipio = '7107', placa = 'ABC1D23', valor_honorario = 12.34,
  linha_digitavel_boleto = '34191090081234567890123456789012345678901234567',
  tipo_chave = '03', chave_pix = '52998224725', pix_qrcode = '00020126580014br.gov.bcb.pix',
  descricao_modalidade = 'Crédito em Conta Corrente', codigo_filial = '12', indicativo_forma_pagamento = '01'
 WHERE sequencial_item_pagamento = 301;
)SQL"));
    // The form owns the queries compared below, so it must outlive the table of cases that points
    // to them.
    TF_Enviar_Pagamento_Banco tela(nullptr);
    tela.SelecionaPagamento(3);
    const TRemessa remessa = LeRemessa(&tela, true);
    // Fatal, because front() is taken from this list further down and is undefined on an empty
    // one. The same three items are what QTD_PAGAMENTOS reports.
    ASSERT_EQ(remessa.Itens.size(), 3u);

    // The expected text is UTF-8, since some of it is accented, while the column names are plain
    // Latin-1; the loop decodes each accordingly. INFORMACAO_PIX is a composed value: the CPF
    // digits filled with zeros to 14 (00052998224725), the ISPB 60701190 and a closing 1.
    struct Caso { TQuery *query; const char *coluna; const char *valor; };
    const Caso casos[] = {
        // The account's own export and layout, over its bank's.
        {tela.Q_Pagamento, "LEIAUTE_PAGFOR", "CNAB 240 BB"},
        {tela.Q_Pagamento, "REMESSA_PAGAMENTO_ELETRONICO", "ex_gera_pagamento_eletronico_cnab240"},
        {tela.Q_Parametro, "LEIAUTE_PAGFOR", "CNAB 240 BB"},
        {tela.Q_Parametro, "REMESSA_PAGAMENTO_ELETRONICO", "ex_gera_pagamento_eletronico_cnab240"},
        {tela.Q_Parametro, "NUMERO_CONTA_HSBC", "123457"},
        {tela.Q_Parametro, "DIGITO_CONTA_HSBC", "X"},
        {tela.Q_Parametro, "CODIGO_CONVENIO_SANTANDER", "0013456000000004455"},
        {tela.Q_Arquivo, "CPF_FORNECEDOR", "114447770001061"},
        {tela.Q_Arquivo, "CPF_FAVORECIDO", "529982247000025"},
        {tela.Q_Arquivo, "CNPJ_CPF_FAVORECIDO", "529.982.247-25"},
        {tela.Q_Arquivo, "DATA_VENCIMENTO", "20270115"},
        {tela.Q_Arquivo, "DATA_PAGAMENTO_SEM_FORMATO", "15/01/2027"},
        {tela.Q_Arquivo, "EMAIL_FORNECEDOR", "financeiro@granja.com.br"},
        {tela.Q_Arquivo, "FONE_FORNECEDOR", "(49) 3322-1100"},
        {tela.Q_Arquivo, "CODIGO_ISPB", "60701190"},
        {tela.Q_Arquivo, "NOME_BANCO_FORNECEDOR", "Banco Itaú S.A."},
        {tela.Q_Arquivo, "CONTA_CORRENTE_HSBC", "556675"},
        {tela.Q_Arquivo, "DIGITO_CONTA_CORRENTE_HSBC", "Y"},
        {tela.Q_Arquivo, "TIPO_CHAVE", "03"},
        {tela.Q_Arquivo, "CHAVE_PIX", "52998224725"},
        {tela.Q_Arquivo, "PIX_QRCODE", "00020126580014br.gov.bcb.pix"},
        {tela.Q_Arquivo, "INFORMACAO_PIX", "00052998224725607011901"},
        {tela.Q_Arquivo, "LINHA_DIGITAVEL_BOLETO", "34191090081234567890123456789012345678901234567"},
        {tela.Q_Arquivo, "CODIGO_PARAMETRO_PAG_INSS", "2100"},
        {tela.Q_Arquivo, "INSCRICAO_ESTADUAL_TRIBUTO", "110.042.490.114"},
        {tela.Q_Arquivo, "CODIGO_DIVIDA_ATIVA", "DA-77"},
        {tela.Q_Arquivo, "NUMERO_PARCELA_NOTIFICACAO", "12/2026"},
        {tela.Q_Arquivo, "RENAVAM", "00123456789"},
        {tela.Q_Arquivo, "NOVO_RENAVAM", "12345678901"},
        {tela.Q_Arquivo, "UNIDADE_FEDERATIVA", "SP"},
        {tela.Q_Arquivo, "CODIGO_MUNICIPIO", "7107"},
        {tela.Q_Arquivo, "PLACA", "ABC1D23"},
        {tela.Q_Arquivo, "VALOR_HONORARIO", "12.34"},   // the exact decimal text of the server
        {tela.Q_Arquivo, "DESCRICAO_MODALIDADE", "Crédito em Conta Corrente"},
        {tela.Q_Arquivo, "CODIGO_FILIAL", "12"},
        {tela.Q_Arquivo, "INDICATIVO_FORMA_PAGAMENTO", "01"},
        {tela.Q_Arquivo, "NUMERO_TITULO_BANCO", "OC-4471"},
        {tela.Q_Arquivo, "OBSERVACAO_PAGFOR", "Pagamento da OC 4471"},
        {tela.Q_Arquivo, "QTD_PAGAMENTOS", "3"},
    };
    // A field gives the value of the current row, so the cursor is put on the first item, the one
    // that received the values above.
    tela.Q_Arquivo->First();
    for (const Caso &c : casos) {
        // A missing column ends the test before the null pointer is used; a wrong value is only
        // recorded, so one run reports every column that differs.
        const TField *f = c.query->FindField(QString::fromLatin1(c.coluna));
        ASSERT_NE(f, nullptr) << c.coluna;
        EXPECT_EQ(f->AsString(), QString::fromUtf8(c.valor)) << c.coluna;
    }
    // The model takes them column by column.
    const TItemRemessa &i = remessa.Itens.front();
    EXPECT_EQ(i.CODIGO_ISPB, QStringLiteral("60701190"));
    // The server's text "12.34" has to arrive as exactly 1234 cents; the date two lines down
    // likewise turns from the text 15/01/2027 into a date value.
    EXPECT_EQ(i.VALOR_HONORARIO, Currency::FromCents(1234));
    EXPECT_EQ(i.QTD_PAGAMENTOS, 3);
    EXPECT_EQ(i.DATA_PAGAMENTO_SEM_FORMATO, TDataOpcional(EncodeDate(2027, 1, 15)));
    EXPECT_EQ(i.CPF_FORNECEDOR, QStringLiteral("114447770001061"));
    EXPECT_EQ(remessa.Parametro.CODIGO_CONVENIO_SANTANDER, QStringLiteral("0013456000000004455"));
    EXPECT_EQ(remessa.Parametro.LEIAUTE_PAGFOR, QStringLiteral("CNAB 240 BB"));
    EXPECT_EQ(remessa.Pagamento.REMESSA_PAGAMENTO_ELETRONICO, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"));

    // Without its own, the account's bank's apply; HSBC reads the due date as DDMMYYYY.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.parametro_pagamento_eletronico SET remessa_pagamento_conta = NULL, leiaute_pagfor_conta = NULL;"
        "INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (399, 'HSBC');"
        "UPDATE korva_fin.parametro_pagamento_eletronico SET codigo_banco = 399 WHERE sequencial_conta_corrente = 20;"));
    // Read straight from the view, because the form opened its queries before this update. The
    // update has no WHERE, so no account keeps an export or layout of its own.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT leiaute_pagfor || ' ' || remessa_pagamento_eletronico "
                                   "FROM korva_fin.v_pagamento_eletronico WHERE sequencial_pagamento = 3")),
              QStringLiteral("CNAB 240 ex_gera_pagamento_eletronico_brasil"));
    // Item 201 belongs to the account just moved to bank 399 and item 301 to one that was not, so
    // a single query shows both date orders: day first for the former, 20270115 for the latter.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT string_agg(data_vencimento, ',' ORDER BY sequencial_pagamento) "
                                   "FROM korva_fin.v_item_pagamento_eletronico WHERE sequencial_item_pagamento IN (201, 301)")),
              QDate::currentDate().addDays(3).toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(",20270115"));
    // A supplier without a document has none, not a number of zeros.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_mat.fornecedor SET cgc_fornecedor = NULL WHERE codigo_fornecedor = 501"));
    // The coalesce makes NULL visible as a word; an empty text or a row of zeros would come back
    // as itself and fail.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT coalesce(cpf_fornecedor, 'nulo') FROM korva_fin.v_item_pagamento_eletronico "
                                   "WHERE sequencial_item_pagamento = 301")),
              QStringLiteral("nulo"));
}

// Runs the export in the host program, then checks the file against the golden copy, its trailers
// by recounting, and the state left in the database.
TEST_F(RemessaBrasilTest, TheHostSendsTheDemoBatchInBatchMode)
{
    const auto [codigo, saida] = remessatest::EnviaPeloHost("ex_gera_pagamento_eletronico_brasil", 3, dir.path());
    EXPECT_EQ(codigo, 0) << saida.toStdString();

    // Day and month of the run, then the number 00 as no file was sent before: on 15 January the
    // name is PG150100.
    const QString nome = QStringLiteral("PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00");
    const QString caminho = dir.filePath(nome + QStringLiteral(".REM"));
    QByteArray bytes = remessatest::LeArquivo(caminho);
    QByteArray esperado = remessatest::LeArquivo(remessatest::Golden("brasil_demo.rem"));
    // Twelve lines of 240 columns plus two bytes of line end, 2904 bytes. Fatal, because the
    // masking below needs the header's columns to exist.
    ASSERT_EQ(bytes.size(), 12 * 242) << caminho.toStdString();
    // All but the moment it was written (file header, 144-157).
    bytes.replace(143, 14, QByteArray(14, '#'));
    // A golden file that is missing or cut short is left unmasked, and the comparison then reports
    // the difference.
    if (esperado.size() > 157) esperado.replace(143, 14, QByteArray(14, '#'));
    EXPECT_EQ(bytes, esperado) << "golden file differs from " << caminho.toStdString();
    // Keeps the folder after a mismatch, so the path named in the failure message can still be
    // opened.
    if (bytes != esperado) dir.setAutoRemove(false);
    // The recount works from the lines written, not from the golden copy, so a wrong total present
    // in both would still show up.
    const remessatest::Recontagem r = remessatest::RecontaTrailersCnab240(remessatest::LinhasArquivoRemessa(bytes));
    EXPECT_TRUE(r.Diferencas.isEmpty()) << r.Diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Lotes, 2);

    // In SQL, joining text with NULL gives NULL, so a batch marked as sent but left without a file
    // name fails here too. The name is stored without its extension.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT situacao || ' ' || nome_arquivo FROM korva_fin.pagamento_eletronico "
                                   "WHERE sequencial_pagamento = 3")),
              QStringLiteral("E ") + nome);
    // Ordered by account, so the 1 belongs to the last one, account 30, which paid this batch; the
    // other two counters must not move.
    EXPECT_EQ(ValorSql(QStringLiteral("SELECT string_agg(sequencial_paga_eletronico::text, ',' ORDER BY sequencial_conta_corrente) "
                                   "FROM korva_fin.parametro_pagamento_eletronico")),
              QStringLiteral("0,0,1"));
}

} // namespace
