// Boleto generation: the filling of the engine's boleto as a table of cases,
// and whole calls against the real database, the engine rendering real PDFs
// and the desktop intercepted.

#include "boleto/FatorVencimento.h"
#include "boleto/kzCobranca.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_MensagemNossoNumero.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QProcess>
#include <memory>
#include <vector>
#include <QRegularExpression>

using korvatest::FormDriver;
using receivertest::Linhas;

// Lets GoogleTest print a QString as text when a comparison fails. It is declared outside the
// unnamed namespace because the lookup goes by the argument's own namespace, which for QString is
// the global one.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// ---------------------------------------------------------------------------
// Filling

TColunasBoleto Colunas(const QVariantMap &linha)
{
    // The row is captured by value, so the returned function stays usable after the caller's map
    // is gone. A column that is not in the row gives an invalid QVariant rather than an error.
    return [linha](const QString &coluna) { return linha.value(coluna); };
}

// The row each filling test starts from: bank 237, a company as customer, a value of 1234.56 with
// daily interest of 0.33 and a discount of 12.35 until 5 January 2027. The expected values in the
// tables below are worked out from these figures, so a change here moves them too.
QVariantMap TituloBase()
{
    return {{QStringLiteral("CODIGO_BANCO"), QStringLiteral("237")},
            {QStringLiteral("CODIGO_CEDENTE"), QStringLiteral("12345")},
            {QStringLiteral("DIGITO_CEDENTE"), QStringLiteral("7")},
            {QStringLiteral("CODIGO_EMPRESA_BANCO"), QStringLiteral("1234567")},
            {QStringLiteral("CARTEIRA_IMPRESSAO"), QStringLiteral("09")},
            {QStringLiteral("CARTEIRA"), QStringLiteral("5")},
            {QStringLiteral("COBRANCA_REGISTRADA"), QStringLiteral("1")},
            {QStringLiteral("TIPO_COBRANCA_CARTEIRA"), QStringLiteral("0")},
            {QStringLiteral("VALOR"), QStringLiteral("1234.56")},
            {QStringLiteral("MORA_DIARIA"), QStringLiteral("0.3300")},
            {QStringLiteral("VALOR_DESCONTO"), QStringLiteral("12.35")},
            {QStringLiteral("DATA_DESCONTO"), QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
            {QStringLiteral("DATA_VENCIMENTO"), QDateTime(QDate(2027, 1, 10), QTime(0, 0))},
            {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Açougue Sul Ltda")},
            {QStringLiteral("TIPO_INSCRICAO"), QStringLiteral("J")},
            {QStringLiteral("CNPJ_CLIENTE"), QStringLiteral("98765432000110")}};
}

// Fills a boleto from the base row with the given columns laid over it: a column already there is
// replaced and a new one is added. To test an absent value the caller must pass a null, since
// leaving the column out keeps the base value.
std::unique_ptr<TkzTitulo> Preenchido(const QVariantMap &mudancas, TContextoBoleto contexto = {})
{
    QVariantMap linha = TituloBase();
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        linha[it.key()] = it.value();
    auto boleto = std::make_unique<TkzTitulo>();
    PreencheBoleto(*boleto, Colunas(linha), {}, {}, {}, {}, contexto);
    return boleto;
}

// Banks 741 and 453 have a fixed wallet. Bank 399 gives CNR when the charging is not registered
// and CSB when it is registered with charging type 0; registered with type 1 it prints
// CARTEIRA_IMPRESSAO, 09. Bank 422 gives 02 under METODO_H, but under METODO_C, with no printing
// wallet in the row, it falls back to CARTEIRA, which is 5. Bank 237 prints the 09 of its row.
TEST(PreenchimentoBoleto, WalletsByBankAndCharging)
{
    struct Caso {
        const char *banco;
        QVariant impressao;
        const char *registrada, *tipoCobranca, *metodo, *esperado;
    };
    // Overrides the 09 of the base row, so the case shows what happens when the wallet has no
    // printing code.
    const QVariant nulo;
    const QVariant c09(QStringLiteral("09"));
    const Caso casos[] = {
        {"741", c09, "1", "0", "", "19"},          {"741", nulo, "1", "0", "", "19"},
        {"399", c09, "1", "0", "", "CSB"},         {"399", c09, "0", "0", "", "CNR"},
        {"399", c09, "1", "1", "", "09"},          {"399", nulo, "0", "1", "", "CNR"},
        {"453", nulo, "1", "0", "", "CS-46"},      {"422", nulo, "1", "0", "METODO_H", "02"},
        {"422", nulo, "1", "0", "METODO_C", "5"},  {"237", c09, "1", "0", "", "09"},
    };
    for (const Caso &c : casos) {
        TContextoBoleto ctx;
        ctx.MetodoFaturamento = QString::fromLatin1(c.metodo);
        const auto b = Preenchido({{QStringLiteral("CODIGO_BANCO"), QString::fromLatin1(c.banco)},
                                         {QStringLiteral("CARTEIRA_IMPRESSAO"), c.impressao},
                                         {QStringLiteral("COBRANCA_REGISTRADA"), QString::fromLatin1(c.registrada)},
                                         {QStringLiteral("TIPO_COBRANCA_CARTEIRA"), QString::fromLatin1(c.tipoCobranca)}},
                                        ctx);
        EXPECT_EQ(b->Carteira, QString::fromLatin1(c.esperado)) << c.banco << ' ' << c.metodo;
    }
}

// Codes are padded with zeros on the left, mostly to nine digits: 12345 becomes 000012345. For
// bank 33 a code of six digits is padded to seven and one of eight to nine. The last column is the
// bank the engine works as: 1 and 33 gain leading zeros, while 107 and 741 are both handled as
// 237.
TEST(PreenchimentoBoleto, CedenteCodesAndTheBankTheEngineWorksAs)
{
    struct Caso {
        const char *banco, *cedente, *codigo, *digito, *convenio, *motor;
    };
    const Caso casos[] = {
        {"707", "12345", "000098765", "3", "OP77", "707"},   // the Daycoval code
        {"33", "123456", "0123456", "7", "1234567", "033"},
        {"33", "12345678", "012345678", "7", "1234567", "033"},
        {"1", "12345", "000012345", "7", "1234567", "001"},   // bank 001: the bank's company code
        {"104", "12345", "000012345", "7", "1234567", "104"},
        {"107", "12345", "000012345", "7", "1234567", "237"},
        {"741", "12345", "000012345", "7", "1234567", "237"},
    };
    for (const Caso &c : casos) {
        // The columns for bank 707 are filled in each case, so the other rows also prove that
        // these values are ignored for other banks.
        const auto b = Preenchido({{QStringLiteral("CODIGO_BANCO"), QString::fromLatin1(c.banco)},
                                         {QStringLiteral("CODIGO_CEDENTE"), QString::fromLatin1(c.cedente)},
                                         {QStringLiteral("CODIGO_CEDENTE_DAYCOVAL"), QStringLiteral("98765")},
                                         {QStringLiteral("DIGITO_CEDENTE_DAYCOVAL"), QStringLiteral("3")},
                                         {QStringLiteral("OPERACAO_DAYCOVAL"), QStringLiteral("OP77")}});
        // The four texts are compared as one list, so a failure shows the whole combination for
        // the bank at once.
        EXPECT_EQ(QStringList({b->Cedente.CodigoCedente, b->Cedente.DigitoCodigoCedente, b->Cedente.CodigoConvenio,
                               b->Cedente.ContaBancaria.Banco.Codigo.Valor()}),
                  QStringList({QString::fromLatin1(c.codigo), QString::fromLatin1(c.digito),
                               QString::fromLatin1(c.convenio), QString::fromLatin1(c.motor)}))
            << c.banco;
    }
}

// In the first row the interest is 0.33 percent of 1234.56, which is 4.074048 and is kept as
// 4.0740; in the next two the 0.33 is taken as an amount. The 12.35 of the base row becomes a
// discount under METODO_A but an abatement under METODO_C and METODO_E. A company's document is
// padded to 15 digits, while a person's stays as it came.
TEST(PreenchimentoBoleto, ValuesByOptionMethodAndSacado)
{
    struct Caso {
        int opcao;
        const char *metodo, *mora, *tipo;
        const char *juros, *desconto, *abatimento, *documento;
        bool dataDesconto;
    };
    const Caso casos[] = {
        // METODO_C: the daily interest is a percentage of the value.
        {0, "METODO_C", "METODO_C", "J", "4.0740", "0.0000", "12.3500", "098765432000110", false},
        {0, "METODO_A", "METODO_A", "J", "0.3300", "12.3500", "0.0000", "098765432000110", true},
        {0, "METODO_E", "", "F", "0.3300", "0.0000", "12.3500", "98765432000110", false},
        // Value option 2: neither discount, abatement nor interest.
        {2, "METODO_A", "METODO_C", "F", "0.0000", "0.0000", "0.0000", "98765432000110", false},
    };
    for (const Caso &c : casos) {
        TContextoBoleto ctx;
        ctx.OpcaoValor = c.opcao;
        ctx.MetodoFaturamento = QString::fromLatin1(c.metodo);
        ctx.CalculoMora = QString::fromLatin1(c.mora);
        const auto b = Preenchido({{QStringLiteral("TIPO_INSCRICAO"), QString::fromLatin1(c.tipo)}}, ctx);
        EXPECT_EQ(QStringList({b->ValorMoraJuros.ToString(), b->ValorDesconto.ToString(), b->ValorAbatimento.ToString(),
                               b->Sacado.NumeroCPFCGC}),
                  QStringList({QString::fromLatin1(c.juros), QString::fromLatin1(c.desconto),
                               QString::fromLatin1(c.abatimento), QString::fromLatin1(c.documento)}))
            << c.opcao << ' ' << c.metodo;
        // The discount date is expected only where there is a discount. In the other rows this
        // passes for an unset date and for any date other than 5 January 2027.
        EXPECT_EQ(b->DataDesconto.ToDate().isValid() && b->DataDesconto.ToDate() == QDate(2027, 1, 5), c.dataDesconto);
        EXPECT_EQ(b->Sacado.TipoInscricao, *c.tipo == 'F' ? tiPessoaFisica : tiPessoaJuridica);
    }
    // Raw() counts ten-thousandths: 0.05 percent of 1 is 0.0005, so 5. The negative case must give
    // the mirrored result, which would catch a rounding step that leans to one side.
    EXPECT_EQ(PercentualDe(Currency::FromString(QStringLiteral("0.05")), Currency::FromString(QStringLiteral("1"))).Raw(), 5);
    EXPECT_EQ(PercentualDe(Currency::FromString(QStringLiteral("-0.05")), Currency::FromString(QStringLiteral("1"))).Raw(), -5);
}

// ---------------------------------------------------------------------------
// Against the real database

using receivertest::Desktop;

// Runs a program and returns what it wrote to standard output, waiting at most 30 seconds. Neither
// a failed start nor the exit code is reported; with no output the result is empty, and the caller
// notices because the text it looks for is missing.
QString Saida(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The 44-digit bar code a typed line stands for, back in its own order.
QString CodigoDeBarras(const QString &linha)
{
    // Dots and spaces are dropped first, so the positions below count digits only.
    QString d = linha;
    d.remove(QRegularExpression(QStringLiteral("\\D")));
    // Any other length gives an empty text, which the callers' checks on the code then reject.
    if (d.size() != 47)
        return {};
    // The typed line holds bank and currency in digits 0 to 3, then 25 free digits cut into pieces
    // of 5, 10 and 10, each piece followed by a check digit at 9, 20 and 31. Digits 32 to 46 are
    // the general check digit, the due-date factor and the value. The check digits of the three
    // fields are left out and the 15-digit block moves to the front: 4 + 15 + 5 + 10 + 10 = 44.
    return d.left(4) + d.mid(32, 15) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

// Gives each test the same rows and a fresh form. A test first puts its titles in the selection
// list with Titulos, then calls Gera or GerarBoleto, and reads the outcome from the database, from
// the recorded desktop calls or from the rendered file.
class GeracaoBoleto : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the next call uses the host it provides.
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // Old rows are removed before the inserts, so a test does not depend on what an earlier
        // one left. Titles go before their accounts, and accounts before their agency. Company,
        // bank and agency may already exist and are kept, so bank 107 has its numbering columns
        // reset by an update. Titles 95101 and 95103 share account 95301, whose counter is 0;
        // 95102 uses 95302, whose counter is 500. Title 95104 has approval status P, and 95106 has
        // no bank.
        korvatest::AdminExec(QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 95101 AND 95120;
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente IN (95301, 95302);
DELETE FROM korva_fin.agencia WHERE sequencial_agencia = 95301;
DELETE FROM korva_fin.especie_cobranca WHERE id_especie_cobranca = 9530;
DELETE FROM korva_fin.carteira WHERE codigo_carteira = 9530;
DELETE FROM korva_fin.cliente WHERE codigo_cliente IN (9531, 9532);
DELETE FROM korva_ven.entidade_email WHERE id_entidade = 9531;
DELETE FROM korva_ven.entidade WHERE id_entidade = 9531;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 98;
DELETE FROM korva.auto_texto WHERE id_auto_texto = 98;
DELETE FROM korva.processo_notificacao WHERE id_processo_notificacao = 98;
DELETE FROM korva.notificacao_anexo; DELETE FROM korva.notificacao;
DELETE FROM korva_fin.cep WHERE cep = '88000-531';
DELETE FROM korva_fin.cidade WHERE codigo_cidade = 9530;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES (98, 'Frigorífico Geração', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (107, 'Banco que emite como o Bradesco') ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE korva_fin.banco SET tipo_numeracao_boleto = 'C', numero_documento_boleto = NULL, local_pagamento = NULL,
  sequencial_conta_corrente = NULL WHERE codigo_banco = 107;
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (9530, 'Chapecó', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade) VALUES ('88000-531', 9530, 9530);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, tipo_pessoa, endereco, numero, bairro, cep)
  VALUES (9531, 'Açougue Geração Ltda', '98.765.432/0001-10', 'J', 'Rua A', '1', 'Centro', '88000-531'),
         (9532, 'Mercado sem e-mail Ltda', '11.111.111/0001-91', 'J', 'Rua B', '2', 'Centro', '88000-531');
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao) VALUES (9530, 'Simples', '09');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira)
  VALUES (9530, 'Bradesco', 'CO', 107, 9530);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, digito_agencia)
  VALUES (107, '9531', 95301, '0') ON CONFLICT (codigo_banco, codigo_agencia) DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_empresa,
  numero_conta, digito, codigo_cedente, digito_cedente, numero_boleto, utiliza_cobrebemx) VALUES
  (95301, 95301, 107, 98, '12345', '6', '1234567', '8', 0, 0),
  (95302, 95301, 107, 98, '54321', '0', '7654321', '2', 500, 1);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, codigo_cliente,
  data_emissao, data_vencimento, id_especie_cobranca, codigo_banco, sequencial_conta_corrente, situacao_aprovacao,
  supplier_codigo_autorizacao) VALUES
  (95101, 98, 'G-1', 100.00, 9531, '2026-12-01', '2027-01-10', 9530, 107, 95301, NULL, NULL),
  (95102, 98, 'G-2', 200.50, 9531, '2026-12-01', '2027-02-10', 9530, 107, 95302, 'A', NULL),
  (95103, 98, 'G-3', 300.75, 9531, '2026-12-01', '2027-03-10', 9530, 107, 95301, NULL, NULL),
  (95104, 98, 'G-4', 10.00, 9531, '2026-12-01', '2027-03-10', 9530, 107, 95301, 'P', NULL),
  (95106, 98, 'G-6', 10.00, 9531, '2026-12-01', '2027-03-10', 9530, NULL, NULL, NULL, NULL);
)SQL"));
        form = new TF_eVixImpressaoBoleto(nullptr);
        form->Imprimir = 0;
    }
    void TearDown() override
    {
        // The form is freed before the base class takes down the environment it was created in.
        TComponent::Free(form);
        ModuleTest::TearDown();
    }
    // List 10 is the selection GerarBoleto reads. It is emptied first, so titles of an earlier
    // call don't stay in it; an empty vector leaves nothing selected, which is the first refusal
    // case below.
    void Titulos(const std::vector<double> &titulos)
    {
        LimpaClausulaIn(10);
        for (double t : titulos)
            AdicionaClausulaIn(10, t);
    }
    // Calls the generation with value option 0 and a fixed base date, so results don't depend on
    // the day the tests run. Origin M and the justification come back in the stored rows. The flag
    // after regerar asks for the email and is off here; the email test calls GerarBoleto directly
    // to turn it on.
    bool Gera(bool regerar, const QString &operacao = QStringLiteral("I"))
    {
        return form->GerarBoleto(QStringLiteral("M"), operacao, 0, TDateTime::FromDate(QDate(2026, 12, 17)),
                                 QStringLiteral("Emissão"), regerar, false, false);
    }

    TF_eVixImpressaoBoleto *form = nullptr;
};

TEST_F(GeracaoBoleto, ThreeTitlesAreNumberedStoredAndOpenedAsOneFile)
{
    Titulos({95101, 95102, 95103});
    // Must exist before the generation runs, since it takes the place of opening the file and
    // records the command in chamadas.
    Desktop desktop;
    // Bank 107 issues through Bradesco's rules. 95102's account was once printed by an outside component: it is
    // generated like the others.
    EXPECT_TRUE(Gera(true));
    const QString merge = PastaTemporariaUsuario() + QStringLiteral("Merge.pdf");
    EXPECT_EQ(desktop.chamadas, QStringList{QStringLiteral("xdg-open ") + merge});
    EXPECT_EQ(Saida(QStringLiteral("pdfinfo"), {merge}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), true);

    // Numbers follow each account's counter, not the order of the batch: 95101 and 95103 take 1
    // and 2 from the account that stood at 0, while 95102 takes 501 from the one at 500. The last
    // column checks that a file with content was stored.
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT b.sequencial_titulo_receber, b.origem, b.valor_boleto, b.justificativa, t.numero_titulo_banco, "
                  "length(b.boleto_impresso) > 0 FROM korva_fin.titulo_receber_boleto b "
                  "JOIN korva_fin.titulo_receber t USING (sequencial_titulo_receber) "
                  "WHERE b.sequencial_titulo_receber BETWEEN 95101 AND 95103 ORDER BY 1")),
              QStringList({QStringLiteral("95101|M|100.00|Emissão|1|t"), QStringLiteral("95102|M|200.50|Emissão|501|t"),
                           QStringLiteral("95103|M|300.75|Emissão|2|t")}));
    const QString texto = Saida(QStringLiteral("pdftotext"), {merge, QStringLiteral("-")});
    for (const QString &linha : Linhas(QStringLiteral(
             "SELECT linha_digitavel_boleto FROM korva_fin.titulo_receber "
             "WHERE sequencial_titulo_receber BETWEEN 95101 AND 95103 ORDER BY 1"))) {
        // The stored line is turned into its bar code and then back into a typed line. Getting the
        // same text proves the check digits of the three fields, which the bar code does not
        // carry, and the grouping of the digits.
        TkzCobCodBar codigo;
        codigo.Codigo = CodigoDeBarras(linha);
        EXPECT_EQ(codigo.Codigo.size(), 44) << linha.toStdString();
        EXPECT_EQ(codigo.LinhaDigitavel(), linha);
        // The titles belong to bank 107, yet the code starts with 237, the bank the engine works
        // as, followed by currency digit 9.
        EXPECT_TRUE(codigo.Codigo.startsWith(QStringLiteral("2379")));
        // The line in the database must also be the one printed in the merged file, so the two
        // can't drift apart.
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString();
    }

    // Without regenerating: the stored boletos are printed again, nothing stored.
    EXPECT_TRUE(Gera(false));
    // The recorder is still the first one, so the count is the running total: one opening from the
    // first call and one from the reprint.
    EXPECT_EQ(desktop.chamadas.size(), 2);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto "
                                    "WHERE sequencial_titulo_receber BETWEEN 95101 AND 95103")),
              QStringList{QStringLiteral("3")});

    // Only new boletos make the batch print: every title is stored already.
    form->SetEnviaBoletoApenasSeNaoExistir(1);
    EXPECT_TRUE(Gera(false));
    // The call succeeds with nothing to print, and the total stays at 2 because no file was
    // opened.
    EXPECT_EQ(desktop.chamadas.size(), 2);
}

// The same refusal takes two forms, chosen by ImpressaoBoletoPelaTelaTituloReceber. When it is
// true the text travels in an exception the caller can record; when it is false the user sees the
// message and an EAbort follows. Each case is run both ways.
TEST_F(GeracaoBoleto, RefusalsAreRaisedForTheTitleScreenOrShownThenSilent)
{
    struct Caso {
        std::vector<double> titulos;
        const char *texto;
    };
    const Caso casos[] = {
        {{}, "Não há boletos a serem impressos!"},
        {{95104}, "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não "
                  "autorizada!"},
        // The bank check runs for every title, not the first only.
        {{95101, 95106}, "O título referente a nota  não esta relacionado a nenhum banco!"},
    };
    for (const Caso &c : casos) {
        Titulos(c.titulos);
        const QString texto = QString::fromUtf8(c.texto);
        Desktop desktop;
        form->ImpressaoBoletoPelaTelaTituloReceber = true;
        // The silent abort has a handler of its own ahead of the general one, so it can't be taken
        // for the refusal that carries the text.
        try {
            Gera(true);
            ADD_FAILURE() << c.texto;
        } catch (const EAbort &) {
            ADD_FAILURE() << "silent abort " << c.texto;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), texto);
        }
        form->ImpressaoBoletoPelaTelaTituloReceber = false;
        {
            // The expected message is registered before the call that shows it, and the block ends
            // the driver's life before the next case starts.
            FormDriver driver;
            driver.ExpectMessage(texto);
            EXPECT_THROW(Gera(true), EAbort);
        }
        // Holds for the third case too: 95101 is generated there, but the refusal of 95106 comes
        // before any file is opened.
        EXPECT_TRUE(desktop.chamadas.isEmpty());
    }
    // Nothing written for a refused first title; the title before a refused
    // one keeps its boleto.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT sequencial_titulo_receber FROM korva_fin.titulo_receber_boleto "
                                    "WHERE sequencial_titulo_receber BETWEEN 95101 AND 95106 ORDER BY 1")),
              QStringList({QStringLiteral("95101"), QStringLiteral("95101")}));
}

// With regeneration asked for, a title that has a boleto normally gets another stored row, as the
// refusal test shows for 95101. Here a supplier title comes first, and both titles must stay at
// one row each, printed from what is stored.
TEST_F(GeracaoBoleto, ASupplierTitleIsExemptAndStopsRegenerationForTheRest)
{
    // Generated to get a real file, which the insert below copies to 95101 so that title has a
    // stored boleto without being generated.
    Titulos({95103});
    {
        Desktop desktop;
        EXPECT_TRUE(Gera(true));
    }
    // The first title has a supplier authorization code, a stored boleto and
    // no bank at all; the one after it has a stored boleto too.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber SET codigo_banco = NULL, sequencial_conta_corrente = NULL, "
        "supplier_codigo_autorizacao = 'SUP-1' WHERE sequencial_titulo_receber = 95101; "
        "INSERT INTO korva_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo, "
        "boleto_impresso, origem, data_criacao) SELECT 9510100, 95101, nome_arquivo, boleto_impresso, origem, data_criacao "
        "FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 95103"));
    Titulos({95101, 95103});
    // A new recorder, so the single call counted below belongs to this batch and not to the
    // preparation.
    Desktop desktop;
    EXPECT_TRUE(Gera(true));
    EXPECT_EQ(desktop.chamadas.size(), 1);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT sequencial_titulo_receber, count(*) FROM korva_fin.titulo_receber_boleto "
                                    "WHERE sequencial_titulo_receber IN (95101, 95103) GROUP BY 1 ORDER BY 1")),
              QStringList({QStringLiteral("95101|1"), QStringLiteral("95103|1")}));
}

// Title 95101 is due on 10 January 2027 and the call passes 5 May 2027 with value option 2, so a
// code built from the title's own date would give a different factor.
TEST_F(GeracaoBoleto, TheUpdatedValueOptionIsDueOnTheBaseDate)
{
    Titulos({95101});
    Desktop desktop;
    EXPECT_TRUE(form->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 2, TDateTime::FromDate(QDate(2027, 5, 5)),
                                  QString(), true, false, false));
    const QStringList linha = Linhas(QStringLiteral(
        "SELECT linha_digitavel_boleto FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 95101"));
    // Stops the test when there is no row, since the next check reads the first element.
    ASSERT_EQ(linha.size(), 1);
    // The due-date factor of the typed line is the base date's.
    EXPECT_EQ(CodigoDeBarras(linha[0]).mid(5, 4), FatorVencimento(QDate(2027, 5, 5)));
}

// Invoice 4321 is tied to title 95101 through the relationship table, and the invoice goes into
// list 9, not into the title list 10. Both statements must find that one title from it.
TEST_F(GeracaoBoleto, BothStatementsSelectAnInvoicesTitles)
{
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_mat.nota_saida WHERE sequencial_nota_saida = 95101; "
        "INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida) VALUES (95101, 98, 4321); "
        "INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber, "
        "sequencial_nota_saida) VALUES (95101, 95101, 95101)"));
    LimpaClausulaIn(9);
    AdicionaClausulaIn(9, 95101.0);
    // The standalone-invoice statement keeps the customer's document as typed.
    const std::pair<QString, QString> casos[] = {
        {form->sql_boleto_laser, QStringLiteral("95101|4321|98765432000110|100")},
        {form->sql_boleto_avulso, QStringLiteral("95101|4321|98.765.432/0001-10|100")},
    };
    for (const auto &[sql, esperado] : casos) {
        TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
        // The order counts: the text has to be in place before its CRITERIO-01 section is enabled,
        // and both parameters are set before the query is opened.
        q.SQL().SetText(sql);
        TQuery *p = &q;
        HabilitaTrechoSQL(p, {QStringLiteral("CRITERIO-01")}, true);
        q.ParamByName(u"DATA_BASE").SetAsDateTime(TDateTime::FromDate(QDate(2026, 12, 17)));
        q.ParamByName(u"OPCAO_VALOR").SetAsInteger(0);
        q.Open();
        // Each row found is collected, so a title returned twice or one that does not belong to
        // the invoice fails the comparison as well.
        QStringList linhas;
        for (; !q.Eof(); q.Next())
            linhas << QStringList{q.FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsString(),
                                  q.FieldByName(u"NOTA_SAIDA")->AsString(), q.FieldByName(u"CNPJ_CLIENTE")->AsString(),
                                  q.FieldByName(u"VALOR")->AsString()}
                          .join(u'|');
        EXPECT_EQ(linhas, QStringList{esperado});
    }
}

// The failure comes first and the success last, so a result that kept just the last title's
// outcome would wrongly be true.
TEST_F(GeracaoBoleto, AnyFailedEmailMakesTheCallFail)
{
    // The first title's customer has nobody to write to; the last one's has.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
  VALUES (98, 'Boletos', 'boletos@korva.com.br');
INSERT INTO korva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
  VALUES (98, 98, 'Boleto <TITULO_NUMERO_NOTA>', 'Segue o boleto.');
INSERT INTO korva_fin.parametros (codigo_empresa, enviar_email_boleto, id_auto_texto) VALUES (98, 1, 98);
INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (9531, 'Açougue Geração');
INSERT INTO korva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
  VALUES (95310, 9531, 'FI', 'contas@acouguegeracao.com.br');
UPDATE korva_fin.cliente SET id_entidade = 9531 WHERE codigo_cliente = 9531;
UPDATE korva_fin.titulo_receber SET codigo_cliente = 9532 WHERE sequencial_titulo_receber = 95101;
)SQL"));
    // Title 95101 now belongs to customer 9532, which is linked to no entity, while 95103 stays
    // with 9531, whose entity has an address.
    Titulos({95101, 95103});
    Desktop desktop;
    EXPECT_FALSE(form->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, TDateTime::FromDate(QDate(2026, 12, 17)),
                                   QString(), true, true, false));
    // A failed email does not undo the rest: the file is opened once, both boletos are stored, and
    // one notification is written, for the customer that has an address.
    EXPECT_EQ(desktop.chamadas.size(), 1);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto "
                                    "WHERE sequencial_titulo_receber IN (95101, 95103)")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT destinatario FROM korva.notificacao")),
              QStringList{QStringLiteral("contas@acouguegeracao.com.br")});
}

// Title 95102 starts without a number and with a marker as its typed line, so any write to it can
// be seen. With the counter and the range end both at 500, the next number would be 501, which is
// outside the range.
TEST_F(GeracaoBoleto, ATitleBeyondTheEndOfItsRangeIsRefusedBeforeBeingNumbered)
{
    // 95101's account has no range end; 95102's account gave out 500 and ends there.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.conta_corrente SET nosso_numero_fim = 500, flag_mensagem = 0 "
                                        "WHERE sequencial_conta_corrente = 95302; "
                                        "UPDATE korva_fin.titulo_receber SET numero_titulo_banco = NULL, "
                                        "linha_digitavel_boleto = 'LINHA ANTERIOR' WHERE sequencial_titulo_receber = 95102"));
    const QString recusa =
        QStringLiteral("A faixa de Nosso Número do banco 107 acabou: o boleto do título G-2 não foi gerado.");
    const QString aviso = QStringLiteral("Limite da Faixa de Nosso Número atingido ...");
    // One row per title: its number or a dash, whether the typed line is still the marker, how
    // many boletos are stored, and the counter of its account. Comparing these together shows a
    // partial write in any of the places.
    const QString estado = QStringLiteral(
        "SELECT t.sequencial_titulo_receber, coalesce(t.numero_titulo_banco, '-'), "
        "coalesce(t.linha_digitavel_boleto, '-') = 'LINHA ANTERIOR', "
        "(SELECT count(*) FROM korva_fin.titulo_receber_boleto b "
        "  WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber), "
        "(SELECT c.numero_boleto FROM korva_fin.conta_corrente c "
        "  WHERE c.sequencial_conta_corrente = t.sequencial_conta_corrente) "
        "FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber IN (95101, 95102) ORDER BY 1");
    // The range warning is answered by closing it, as a user would.
    const auto fechaAviso = [](TForm *f) {
        // The assertion ends only this lambda, so a dialog of another type is reported without its
        // missing button being touched.
        auto *m = dynamic_cast<TF_MensagemNossoNumero *>(f);
        ASSERT_NE(m, nullptr);
        FormDriver::Click(m->B_Sair);
    };
    Titulos({95101, 95102});
    Desktop desktop;
    // From the title screen the refusal is raised, so the screen's batch records it as the title's inconsistency.
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    {
        FormDriver driver;
        // The warning is a dialog apart from the refusal. It must be expected even here, where the
        // refusal itself comes as an exception.
        driver.ExpectModal(aviso, fechaAviso);
        try {
            Gera(true);
            ADD_FAILURE() << "not refused";
        } catch (const EAbort &) {
            ADD_FAILURE() << "silent abort";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), recusa);
        }
        // Confirms that the warning did appear, since an expectation left unmet would otherwise go
        // unnoticed.
        EXPECT_TRUE(driver.Done());
    }
    // The refusal ends the call: the title before it keeps its boleto; the refused one was neither numbered nor
    // stored, its typed line untouched, its account's counter not raised.
    EXPECT_EQ(Linhas(estado), QStringList({QStringLiteral("95101|1|f|1|1"), QStringLiteral("95102|-|t|0|500")}));

    // Elsewhere the refusal is shown, then the call ends silently; still nothing written for the refused title.
    form->ImpressaoBoletoPelaTelaTituloReceber = false;
    {
        FormDriver driver;
        // Here two windows follow each other, first the range warning and then the refusal, so
        // both are registered before the call.
        driver.ExpectModal(aviso, fechaAviso);
        driver.ExpectMessage(recusa);
        EXPECT_THROW(Gera(true), EAbort);
        EXPECT_TRUE(driver.Done());
    }
    // Title 95101 was generated again and has two stored boletos, but its number and its account's
    // counter are both still 1: regenerating uses up no new number. The refused title's row is the
    // same as before.
    EXPECT_EQ(Linhas(estado), QStringList({QStringLiteral("95101|1|f|2|1"), QStringLiteral("95102|-|t|0|500")}));
    // Neither of the two calls opened a file, although 95101 was generated in both.
    EXPECT_TRUE(desktop.chamadas.isEmpty());

    // The last number of the range is still given, and a title numbered before the range ended keeps its number.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.conta_corrente SET nosso_numero_fim = 501 "
                                        "WHERE sequencial_conta_corrente = 95302"));
    Titulos({95102});
    // The first pass gives number 501, equal to the new range end. In the second the counter is
    // already at the end, but the title has its number and is generated again. The warning appears
    // in both passes.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        FormDriver driver;
        driver.ExpectModal(aviso, fechaAviso);
        EXPECT_TRUE(Gera(true));
        EXPECT_TRUE(driver.Done());
    }
    // Both passes stored a boleto for 95102, so it has two, while number and counter stand at 501
    // and the marker is gone. A second number taken in the last pass would show as 502.
    EXPECT_EQ(Linhas(estado), QStringList({QStringLiteral("95101|1|f|2|1"), QStringLiteral("95102|501|f|2|501")}));
}

} // namespace
