// Identification of an undefined credit against receivable titles: the
// receipt's value rule, the bank number cut from a bar code, and the titles
// tab driven against the real database (quick settlement, settlement with
// details, refusals, lookup cases, change of accounts and removal).

#include "boleto/kzCobranca.h"
#include "credit-identification/CodigoBarrasTitulo.h"
#include "credit-identification/PesquisaTitulosCredito.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Titulo.h"
#include "credit-identification/ValorRecebimentoTitulo.h"
#include "credit-identification/tests/CreditoTeste.h"
#include "credit-identification/tests/FixtureCredito.h"
#include "credit-identification/tests/ListaCreditoTeste.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

using creditotest::Linhas;
using creditotest::Um;

// Amounts are parsed from decimal text, so a value such as 512.34 is stated to the cent and does
// not pass through a binary floating point literal.
Currency R(const char *texto)
{
    return Currency::FromString(QString::fromLatin1(texto));
}

// ---------------------------------------------------------------- value rule

TEST(ValorRecebimentoTitulo, NetIsTheUpdatedValueAndTheRestGoesToAddition1OrDiscount1)
{
    // A title of 1.000,00 with a fine of 20,00, interest of 5,00, an
    // abatement of 10,00 and 2 % (20,00) off until its discount date; the
    // credit came in on 10/12. Each flag alone, overdue or not, the discount
    // date before, on and after the credit's, the updated value above and
    // below what the parameters give.
    struct Parte {
        // Used only to label the trace. The flag really switched on is found by the row's
        // position, see the flags array in the loop.
        const char *flag;
        int linha;          // 0 addition 1, 1 addition 2, 2 discount 1, 3 discount 2
        const char *valor;  // what the flag brings when it applies
        bool soAtrasado;    // only for an overdue title
        bool soComDesconto; // only while the discount date is not before the credit's
    };
    // The order of these rows must match the order of the flags array in the loop. The 20 of the
    // discount rows is 2 % of the open 1.000,00, so it has to change together with Aberto or
    // PercentualDesconto.
    const Parte partes[] = {
        {"MULTA1", 0, "20", true, false},       {"MORA1", 0, "5", true, false},
        {"MULTA2", 1, "20", true, false},       {"MORA2", 1, "5", true, false},
        {"DESCONTO_ATE1", 2, "20", false, true}, {"ABATIMENTO1", 2, "10", false, false},
        {"DESCONTO_ATE2", 3, "20", false, true}, {"ABATIMENTO2", 3, "10", false, false},
    };
    // The days 9, 10 and 11 in the loop put the discount date before, on and after this one.
    const TDateTime credito = EncodeDate(2026, 12, 10);
    for (const Parte &p : partes)
        for (bool atrasado : {false, true})
            for (int dia : {9, 10, 11})
                for (bool acima : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("%1 atrasado=%2 desconto até %3/12 %4")
                                     .arg(QString::fromLatin1(p.flag)).arg(atrasado).arg(dia)
                                     .arg(acima ? QStringLiteral("acima") : QStringLiteral("abaixo"))
                                     .toStdString());
                    // Built anew in each round, so the flag switched on below is the only one this
                    // test sets.
                    credito::TRegrasRecebimento r;
                    // The index comes from the distance between p and the start of partes. That
                    // works because p is a reference into the array; a copy would make the
                    // subtraction meaningless. A row moved in one list without the other would
                    // switch on the wrong flag.
                    bool *flags[] = {&r.Multa1, &r.Mora1, &r.Multa2, &r.Mora2,
                                     &r.DescontoAte1, &r.Abatimento1, &r.DescontoAte2, &r.Abatimento2};
                    *flags[&p - partes] = true;
                    credito::TTituloRecebimento t;
                    t.Aberto = R("1000");
                    t.Multa = R("20");
                    t.Mora = R("5");
                    t.Abatimento = R("10");
                    t.PercentualDesconto = R("2");
                    t.DataDesconto = EncodeDate(2026, 12, dia);
                    t.DiasAtraso = atrasado ? 5 : 0;
                    // Works out by hand whether the flag counts. DESCONTO_ATE1 with day 9 brings
                    // nothing, with day 10 it still brings 20,00, because the credit's own day is
                    // included. MULTA1 brings 20,00 only with 5 days overdue, and the abatement
                    // applies in each combination.
                    const bool aplica = (!p.soAtrasado || atrasado) && (!p.soComDesconto || dia >= 10);
                    Currency linhas[4];
                    if (aplica)
                        linhas[p.linha] = R(p.valor);
                    // What the open value becomes with the parameters alone. An overdue MULTA1
                    // gives 1.020,00 and an abatement gives 990,00.
                    const Currency parametros = t.Aberto + linhas[0] + linhas[1] - linhas[2] - linhas[3];
                    // The updated value is moved off the parameters' result on purpose, so that a
                    // difference is left to place. For an overdue MULTA1 it is 1.027,77 above or
                    // 1.016,67 below.
                    t.Atualizado = acima ? parametros + R("7.77") : parametros - R("3.33");
                    if (acima)
                        linhas[0] += R("7.77");
                    else
                        linhas[2] += R("3.33");

                    const credito::TValoresRecebimento v = credito::ValoresRecebimentoTitulo(t, r, credito);
                    EXPECT_EQ(v.Bruto, t.Aberto);
                    // The net follows the updated value even where the parameters give something
                    // else; the four lines are what has to adjust.
                    EXPECT_EQ(v.Liquido, t.Atualizado);
                    EXPECT_EQ(v.Acrescimo1, linhas[0]);
                    EXPECT_EQ(v.Acrescimo2, linhas[1]);
                    EXPECT_EQ(v.Desconto1, linhas[2]);
                    EXPECT_EQ(v.Desconto2, linhas[3]);
                    // The balance a receipt has to keep: 1.000,00 + 27,77 = 1.027,77 for an
                    // overdue MULTA1 above. It is checked apart from the single lines, so a
                    // mistake in the expected lines themselves would show here.
                    EXPECT_EQ(v.Bruto + v.Acrescimo1 + v.Acrescimo2 - v.Desconto1 - v.Desconto2, v.Liquido);
                }
    // No discount date at all: no percentage discount.
    credito::TRegrasRecebimento r;
    r.DescontoAte1 = true;
    credito::TTituloRecebimento t;
    // Open and updated are equal, so there is no difference to push into discount 1. If the 2 %
    // were granted without a date, 6,00 would appear there.
    t.Aberto = t.Atualizado = R("300");
    t.PercentualDesconto = R("2");
    EXPECT_EQ(credito::ValoresRecebimentoTitulo(t, r, credito).Desconto1, Currency());
    // The percentage is taken to the cent, half away from zero.
    EXPECT_EQ(credito::PercentualEmCentavos(R("333.33"), R("1.5")), R("5"));
    // One per cent of 0,50 is 0,005, exactly half a cent, and goes up to 0,01. The next line has
    // 0,0049, which falls to zero, and 1,5 % of 333,33 above is 4,99995, which becomes 5,00.
    EXPECT_EQ(credito::PercentualEmCentavos(R("0.50"), R("1")), R("0.01"));
    EXPECT_EQ(credito::PercentualEmCentavos(R("0.49"), R("1")), R("0"));
}

// ---------------------------------------------------------------- bar code

void PreencheTitulo(TkzTitulo &t, const QString &banco, const QString &numero)
{
    // A reference, so the account is filled inside the title that was passed in. Only the bank and
    // the number vary between callers; the rest is fixed, so two codes built for the same bank
    // differ by their number alone.
    TkzContaBancaria &c = t.Cedente.ContaBancaria;
    c.Banco.Codigo = banco;
    c.CodigoAgencia = QStringLiteral("2290");
    c.DigitoAgencia = QStringLiteral("3");
    c.PostoAgencia = QStringLiteral("07");
    c.NumeroConta = QStringLiteral("11223");
    c.DigitoConta = QStringLiteral("4");
    t.Cedente.CodigoCedente = QStringLiteral("7654321");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("2");
    t.Cedente.CodigoConvenio = QStringLiteral("7654321");
    t.Cedente.CodigoEmpresaBanco = QStringLiteral("87654321");
    t.Carteira = QStringLiteral("17");
    t.Parcela = QStringLiteral("002");
    t.DataVencimento = EncodeDate(2027, 1, 10);
    t.DataJuliana = QStringLiteral("0107");
    t.ValorDocumento = R("1234.56");
    t.NossoNumero = numero;
}

// The banks come from the engine's own registry, so one added there is tested here without
// touching this file.
TEST(CodigoBarrasTitulo, EveryBankOfTheEngineGivesBackTheTitlesBankNumber)
{
    const QStringList classes = ClassesBancoRegistradas();
    // With an empty registry the loop would not run and the final comparison would be 0 with 0, a
    // pass that tests nothing.
    ASSERT_FALSE(classes.isEmpty());
    int bancos = 0;
    for (const QString &classe : classes) {
        // The last three characters of the registered class name serve as the bank code, so a
        // class has to be named with that ending.
        const QString banco = classe.right(3);
        SCOPED_TRACE(banco.toStdString());
        TkzTitulo t;
        // Given with leading zeros and expected back as 4321: the extraction drops the zero
        // filling, whatever width the bank gives the number in its code.
        PreencheTitulo(t, banco, QStringLiteral("0004321"));
        TkzCobCodBar codigo;
        try {
            codigo = t.CodigoBarra();
        } catch (const Exception &e) {
            // Recorded as a failure without leaving the test, so one bank that cannot build a code
            // does not hide the results of the others.
            ADD_FAILURE() << "the engine builds no bar code: " << e.Message().toStdString();
            continue;
        }
        ++bancos;
        EXPECT_EQ(credito::ExtraiNumeroTituloCodigoBarras(codigo.Codigo), QStringLiteral("4321"));
        // The typed line holds the same data in another order with check digits added, and has to
        // give the same number as the bar code.
        EXPECT_EQ(credito::ExtraiNumeroTituloCodigoBarras(codigo.LinhaDigitavel()), QStringLiteral("4321"));
        // Blanks around the code, as left by pasting or by a reader, must not spoil its
        // recognition.
        EXPECT_EQ(credito::ExtraiNumeroTituloCodigoBarras(QStringLiteral("  ") + codigo.Codigo + QStringLiteral(" ")),
                  QStringLiteral("4321"));
    }
    // Reached by each bank only after its code was built, so the count proves that none was
    // skipped.
    EXPECT_EQ(bancos, classes.size());
}

// An empty result tells the caller that the text is no code and has to be used as typed. The
// extraction must therefore give back nothing, and raise nothing, for whatever a user may put in
// the search edit.
TEST(CodigoBarrasTitulo, WhatIsNoValidCodeIsSearchedWhole)
{
    TkzTitulo t;
    PreencheTitulo(t, QStringLiteral("237"), QStringLiteral("4321"));
    const QString codigo = t.CodigoBarra().Codigo;
    const QString linha = TkzCobCodBar{codigo}.LinhaDigitavel();
    QString digitoErrado = codigo;
    // Changes the fifth digit, the general check digit of the bar code, and leaves the rest alone.
    // A 9 turns into 1 and not 0, because the boleto standard does not use 0 there; the wrong
    // digit is thus still a possible one.
    digitoErrado[4] = QLatin1Char(codigo[4] == QLatin1Char('9') ? '1' : char(codigo[4].toLatin1() + 1));
    QString campoErrado = linha;
    // One digit of the typed line is altered while its check digits stay as they were, so the line
    // no longer agrees with itself.
    campoErrado[10] = QLatin1Char(linha[10] == QLatin1Char('9') ? '0' : char(linha[10].toLatin1() + 1));
    QString semClasse = codigo;
    // Swaps the three bank digits for a code the engine has no rule for, keeping the length and
    // the remaining digits.
    semClasse.replace(0, 3, QStringLiteral("999"));
    // The inputs stand around the two accepted lengths, 44 digits for a bar code and 47 for a
    // typed line: one short, one over, cut off, of the right length but wrong inside, with a
    // letter in the middle, with characters outside ASCII, and far too long.
    const QString entradas[] = {
        {}, QStringLiteral("   "), QStringLiteral("CI-7651"), codigo.left(43), codigo + QStringLiteral("0"),
        linha.left(20), digitoErrado, campoErrado, semClasse, codigo.left(20) + QStringLiteral("x") + codigo.mid(21),
        QString(44, QLatin1Char('0')), QString(47, QLatin1Char('9')), QStringLiteral("23790.0000"),
        QString::fromUtf8("2379ção"), QString(5000, QLatin1Char('1'))};
    for (const QString &e : entradas) {
        // Cut to 60 characters so that the entry of 5.000 digits does not flood the failure
        // output.
        SCOPED_TRACE(e.left(60).toStdString());
        QString numero;
        EXPECT_NO_THROW(numero = credito::ExtraiNumeroTituloCodigoBarras(e));
        EXPECT_TRUE(numero.isEmpty()) << numero.toStdString();
    }
}

// ---------------------------------------------------------------- the tab

// Credit 791 of 1.000,00 on account "1001" (7601), dated 2026-12-10,
// settled as type 7621; settlement currency recorded (international
// accounts on). Title 7791 of 1.000,00 of customer 7643 (outside the
// network) with bank number "0004321".
const QString Titulos = QStringLiteral(R"SQL(
DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';
UPDATE korva.config_korva SET conta_moeda_internacional = 1;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor, desconto,
  data_desconto, abatimento, situacao_aprovacao, valor_recebido, data_baixa, numero_titulo_banco) VALUES
  (7791, 1, 1, 'CI-7791', 7643, 1, '2026-12-01', '2027-01-10', '2027-01-10', 1000.00, 0, NULL, 0, 'A', 0, NULL,
   '0004321');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-10', 7611, 'CRI', 'D-791', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (791, 7621, 1000.00, 'M', 'I', 'I');
SELECT setval('korva_fin.sq_credito_indefinido', 1000);
SELECT setval('korva_fin.sq_recebimento_titulo', 7900);
)SQL");

// The credit's receipts: title, date, gross, net, the four amounts, their
// account keys, the currency and quotation.
const QString Recebimentos = QStringLiteral(
    "SELECT r.sequencial_titulo_receber || '|' || to_char(r.data, 'YYYY-MM-DD') || '|' || r.valor || '|' ||"
    " r.valor_liquido || '|' || r.acrescimo1 || '|' || r.acrescimo2 || '|' || r.desconto1 || '|' || r.desconto2 || '|' ||"
    " coalesce(r.conta_acrescimo1::text, '-') || '|' || coalesce(r.conta_acrescimo2::text, '-') || '|' ||"
    " coalesce(r.conta_desconto1::text, '-') || '|' || coalesce(r.conta_desconto2::text, '-') || '|' ||"
    " coalesce(r.moeda_recebimento::text, '-')"
    "  FROM korva_fin.recebimento_titulo r JOIN korva_fin.credito_indefinido c"
    "    ON c.sequencial_movimento_bancario = r.sequencial_movimento_bancario"
    " WHERE c.id_credito_indefinido = 791 ORDER BY r.id_recebimento_titulo");
// Goes through the receipt to show the title's key, because the receipt's own key comes from a
// sequence and would tie the expected text to it. A link whose receipt is gone would not appear
// here; Contagens counts the links directly.
const QString Ligacoes = QStringLiteral(
    "SELECT l.id_credito_indefinido || '|' || r.sequencial_titulo_receber FROM korva_fin.credito_identificado l"
    "  JOIN korva_fin.recebimento_titulo r ON r.id_recebimento_titulo = l.id_recebimento_titulo"
    " ORDER BY l.id_credito_identificado");
// First customer and whether the credit is identified.
const QString Credito = QStringLiteral(
    "SELECT coalesce(cliente_primeira_identificacao::text, '-') || '|' ||"
    " CASE WHEN data_identificacao IS NULL THEN 'PENDENTE' ELSE 'IDENTIFICADO' END"
    "  FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 791");
// In PostgreSQL joining text with a null gives null, so a missing shipment is turned into a dash;
// otherwise the whole line would be lost.
const QString Instrucoes = QStringLiteral(
    "SELECT sequencial_titulo_receber || '|' || codigo_instrucao_cobranca || '|' ||"
    " coalesce(sequencial_remessa::text, '-') FROM korva_fin.instrucao_titulo ORDER BY sequencial_instrucao_receber");
// One text that stands for the state before and after a step that must write nothing. Counts alone
// would miss an update, so each title's company and settlement date are listed too, along with the
// credit's first customer and identification year. The ordered list keeps the text equal between
// two readings.
const QString Contagens = QStringLiteral(
    "SELECT (SELECT count(*) FROM korva_fin.recebimento_titulo) || '/' ||"
    " (SELECT count(*) FROM korva_fin.credito_identificado) || '/' ||"
    " (SELECT count(*) FROM korva_fin.instrucao_titulo) || '/' ||"
    " (SELECT count(*) FROM korva_fin.temp_moeda_liquidacao) || '/' ||"
    " (SELECT string_agg(sequencial_titulo_receber || ':' || codigo_empresa_local || ':' ||"
    "   coalesce(to_char(data_baixa, 'YYYYMMDD'), 'a'), ',' ORDER BY sequencial_titulo_receber)"
    "    FROM korva_fin.titulo_receber) || '/' ||"
    " (SELECT coalesce(cliente_primeira_identificacao::text, '-') || coalesce(to_char(data_identificacao, 'YYYY'), '-')"
    "    FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 791)");
// Every table a settlement writes.
const QStringList TabelasDaBaixa = {
    QStringLiteral("korva_fin.recebimento_titulo"), QStringLiteral("korva_fin.titulo_receber"),
    QStringLiteral("korva_fin.credito_identificado"), QStringLiteral("korva_fin.credito_indefinido"),
    QStringLiteral("korva_fin.instrucao_titulo"), QStringLiteral("korva_fin.temp_moeda_liquidacao")};
// Settlement date and local company in one text, such as 2026-12-15|1 for a settled title or
// aberto|2 for an open one of company 2.
QString Situacao(int titulo)
{
    return Um(QStringLiteral("SELECT coalesce(to_char(data_baixa, 'YYYY-MM-DD'), 'aberto') || '|' || codigo_empresa_local"
                             " FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = %1")
                  .arg(titulo));
}

// Each test starts from a restored database with the forms built on it. A test first adds its own
// rows, then calls Abre, Pesquisa and a settlement step in that order, since the list and the
// dialog have to open on the changed data. Tests with several cases call Restaura and Cria again
// between them.
class TituloCredito : public creditotest::ListaCreditoTeste {
protected:
    void SetUp() override
    {
        // The database is restored before the forms are created, so they do not start on rows left
        // by the previous test.
        ModuleTest::SetUp();
        Restaura();
        Cria();
    }
    // The common fixture comes first and the title rows after it in one script, as the latter
    // refer to customers, accounts and movements the former sets up.
    static void Restaura() { korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + Titulos); }
    void Cria()
    {
        CriaLista();
        // Both pointers belong to the dialog, so they are read again after each CriaLista. Kept
        // from an earlier one, they could point into a dialog no longer in use.
        editor = detalhe->F_Identificacao_Credito_Titulo;
        T = detalhe->Q_Titulo;
    }
    // The list at credit 791 and the dialog's titles tab, identifying on
    // 2026-12-15.
    void Abre()
    {
        AbreLista(791);
        // Shown only when it is not on screen yet, so Abre can be called again within one test.
        if (!detalhe->isVisible())
            detalhe->Show();
        detalhe->PageControl1->SetActivePage(detalhe->TS_Titulos);
        // Five days after the credit's own date, which is why the receipts below carry 2026-12-15
        // and why a title due on 01/12 counts as overdue.
        detalhe->cxDateEdit1->SetDate(EncodeDate(2026, 12, 15));
    }
    // The positions used in these tests: 0 searches by the title's key, 1 by its number such as
    // CI-7657, and 2 by bar code, typed line or bank number.
    void Pesquisa(int criterio, const QString &texto)
    {
        detalhe->ComboBox1->SetItemIndex(criterio);
        detalhe->edPesquisa->SetText(texto);
    }
    void Baixa()
    {
        // Roda hands an error back as text, empty when the step went through. It is raised again
        // here, so that a test expecting success stops with the real message and the
        // all-or-nothing runs see the operation fail.
        const QString erro = Roda([&] { detalhe->b_baixarClick(detalhe->b_baixar); });
        if (!erro.isEmpty())
            throw Exception(erro);
    }

    // Owned by the dialog, as is T; neither is released here.
    TF_Identificacao_Credito_Titulo *editor = nullptr;
    TQuery *T = nullptr;
};

TEST_F(TituloCredito, QuickSettlementWritesOneReceiptOneLinkAndIdentifiesTheCredit)
{
    FormDriver driver;
    Abre();
    Pesquisa(0, QStringLiteral("7651"));
    // Checked after the search text is in, the state in which the user reaches for the button.
    EXPECT_TRUE(detalhe->b_baixar->Enabled());
    Baixa();
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Paid at face value, so gross and net are both 1.000,00, the four lines are zero and none of
    // them carries an account. The last field is the recorded settlement currency.
    EXPECT_EQ(Linhas(Recebimentos),
              QStringList{QStringLiteral("7651|2026-12-15|1000.00|1000.00|0.00|0.00|0.00|0.00|-|-|-|-|1")});
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("791|7651")});
    // The title uses up the whole 1.000,00 of the credit. That full use is what records the first
    // customer and the identification; a credit of 1.500,00 stays pending, as the details test
    // shows.
    EXPECT_EQ(Um(Credito), QStringLiteral("7641|IDENTIFICADO"));
    EXPECT_EQ(Situacao(7651), QStringLiteral("2026-12-15|1"));
    EXPECT_EQ(Um(QStringLiteral("SELECT chave || '|' || moeda FROM korva_fin.temp_moeda_liquidacao")),
              QStringLiteral("7651|1"));
    EXPECT_EQ(T->RecordCount(), 1);
    EXPECT_EQ(detalhe->ValorTotal, Currency::FromInt(1000));
    EXPECT_TRUE(detalhe->edPesquisa->Text().isEmpty());
    // The only row is the one the fixture brings for title 7657, so settling 7651 has asked the
    // bank for nothing.
    EXPECT_EQ(Linhas(Instrucoes), QStringList{QStringLiteral("7657|1|1")});
}

TEST_F(TituloCredito, TheBarCodeSearchFindsTheTitleByItsBankNumber)
{
    // 7791's bank number is "0004321": a boleto of bank 237 for number 4321
    // finds it by the cut number, its typed line too, the number typed as
    // it is stored finds it whole; a code whose number no title has, and a
    // code of a bank the engine has no rule for, find nothing.
    TkzTitulo boleto;
    PreencheTitulo(boleto, QStringLiteral("237"), QStringLiteral("4321"));
    const TkzCobCodBar codigo = boleto.CodigoBarra();
    TkzTitulo outro;
    // Differs from the first boleto in the last digit of its number. It is a valid code, so
    // finding nothing is due to the number and not to the format.
    PreencheTitulo(outro, QStringLiteral("237"), QStringLiteral("4322"));
    QString semClasse = codigo.Codigo;
    semClasse.replace(0, 3, QStringLiteral("999"));
    const struct {
        const char *rotulo;
        QString texto;
        bool acha;
    } casos[] = {
        {"bar code", codigo.Codigo, true},
        {"typed line", codigo.LinhaDigitavel(), true},
        {"the number as stored", QStringLiteral(" 0004321 "), true},
        {"another number", outro.CodigoBarra().Codigo, false},
        {"a bank without rules", semClasse, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // A case that finds the title settles it, and a settled title is no longer found. Without
        // a fresh start the second case would fail.
        Restaura();
        Cria();
        FormDriver driver;
        Abre();
        Pesquisa(2, c.texto);
        // Expected before the click, because the message comes up while the click is still
        // running.
        if (!c.acha)
            driver.ExpectMessage(credito::MsgTituloInexistente);
        // A search without result shows its message and then aborts, which Roda reports as this
        // marker and not as an error text.
        EXPECT_EQ(Roda([&] { detalhe->b_baixarClick(detalhe->b_baixar); }),
                  c.acha ? QString() : QStringLiteral("<abortado>"));
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Linhas(Ligacoes), c.acha ? QStringList{QStringLiteral("791|7791")} : QStringList{});
    }
}

TEST_F(TituloCredito, TheQuickRoadNeverChecksTheGross)
{
    FormDriver driver;
    Abre();
    // What a previous settlement with details left in the editor.
    editor->Old_ValorBruto = Currency();
    // An old gross of zero and a new one of 5.000,00 are values a gross check would refuse. The
    // quick settlement has to pass all the same, which shows that it does not look at them.
    editor->New_ValorBruto = R("5000");
    Pesquisa(0, QStringLiteral("7651"));
    Baixa();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("791|7651")});
}

TEST_F(TituloCredito, ATitleAtTheBankGetsItsWithdrawalInstruction)
{
    // Lowered to the title's 400,00, so this one title completes the credit and the identification
    // can be checked too.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET valor = 400 WHERE id_credito_indefinido = 791"));
    FormDriver driver;
    Abre();
    Pesquisa(1, QStringLiteral("CI-7657"));
    Baixa();
    EXPECT_TRUE(driver.Done());
    // The first row comes from the fixture; the second is the one the settlement adds, with a dash
    // because it is not in a shipment yet.
    EXPECT_EQ(Linhas(Instrucoes), (QStringList{QStringLiteral("7657|1|1"), QStringLiteral("7657|9|-")}));
    EXPECT_EQ(Situacao(7657), QStringLiteral("2026-12-15|1"));
    EXPECT_EQ(Um(Credito), QStringLiteral("7641|IDENTIFICADO"));
}

TEST_F(TituloCredito, QuickSettlementIsAllOrNothing)
{
    // Title 7657 at the bank pays 400,00 of a 400,00 credit: the currency
    // row, the receipt, the title settled, the link, the identification
    // date, the withdrawal instruction and the first customer.
    korvatest::AllOrNothing c;
    c.Tables = TabelasDaBaixa;
    // Run before each attempt, so an attempt does not start from what the previous one left.
    c.Fresh = [&] {
        Restaura();
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET valor = 400 WHERE id_credito_indefinido = 791"));
    };
    // The forms are created inside the operation because Fresh replaces the rows beneath them.
    // Baixa raises on failure, and so lets the error reach the helper.
    c.Operation = [&] {
        Cria();
        Abre();
        Pesquisa(0, QStringLiteral("7657"));
        Baixa();
    };
    FormDriver driver;
    // The seven writes are those named above. A change that adds or drops a write alters this
    // number, and then the list of tables needs a look as well.
    EXPECT_EQ(korvatest::CountWrites(c), 7);
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

TEST_F(TituloCredito, TheLocalCompanyChangeIsPartOfTheSettlement)
{
    // Without the currency row: the company question comes before any write.
    korvatest::AllOrNothing c;
    c.Tables = TabelasDaBaixa;
    c.Fresh = [&] {
        Restaura();
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva.config_korva SET conta_moeda_internacional = 0;"
            "UPDATE korva_fin.titulo_receber SET codigo_empresa_local = 2 WHERE sequencial_titulo_receber = 7791"));
    };
    // The driver lives inside the operation because the question comes up again in each run and
    // has to be expected anew.
    c.Operation = [&] {
        FormDriver driver;
        driver.ExpectMessage(credito::MsgEmpresaLocal.arg(QStringLiteral("2"), QStringLiteral("1")), mrYes);
        Cria();
        Abre();
        Pesquisa(0, QStringLiteral("7791"));
        Baixa();
    };
    // Compared with the seven of the quick settlement, the currency row and the withdrawal
    // instruction are gone and the change of local company is added, which leaves six.
    EXPECT_EQ(korvatest::CountWrites(c), 6);
    // Company 2 has become 1, the credit's, in the same step that set the settlement date.
    EXPECT_EQ(Situacao(7791), QStringLiteral("2026-12-15|1"));
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

TEST_F(TituloCredito, AForeignTitleIsConvertedAndShowsTheQuotation)
{
    // US$ 100,00 at 5,1234 on the R$ account: 512,34; the editor shows the
    // quotation of the day.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET valor = 600 WHERE id_credito_indefinido = 791"));
    FormDriver driver;
    Abre();
    Pesquisa(0, QStringLiteral("7658"));
    // Registered before the settlement starts, as the editor is modal and holds the call until it
    // is closed. The handler runs while it is open and has to end by closing it, here with the
    // save button.
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Titulo"), [&](TForm *) {
        EXPECT_TRUE(editor->Label45->isVisibleTo(editor));
        EXPECT_TRUE(editor->DBText13->isVisibleTo(editor));
        EXPECT_EQ(T->FieldByName("VALOR_COTACAO")->AsCurrency(), R("5.1234"));
        EXPECT_EQ(T->FieldByName("VALOR_BRUTO")->AsCurrency(), R("512.34"));
        FormDriver::Click(editor->B_Grava);
    });
    // Ctrl+Enter in the search edit: the settlement with details.
    EXPECT_EQ(Roda([&] { detalhe->BaixarDetalhes1->OnClick(detalhe->BaixarDetalhes1); }), QString());
    EXPECT_TRUE(driver.Done());
    // The converted 512,34 is gross and net alike: the quotation is part of the gross and is not
    // booked as an addition. The credit of 600,00 leaves room for it, so the limit does not
    // interfere.
    EXPECT_EQ(Linhas(Recebimentos),
              QStringList{QStringLiteral("7658|2026-12-15|512.34|512.34|0.00|0.00|0.00|0.00|-|-|-|-|1")});
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("791|7658")});
}

TEST_F(TituloCredito, AnOverdueTitleCarriesItsAccrualsWithTheirAccounts)
{
    // 7652 of 500,00 due 01/12, identified on 15/12, with a fine of 10 %:
    // accrual 1 takes the fine and its account; the zero lines carry none.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET multa = 10 WHERE sequencial_titulo_receber = 7652;"
                                        "UPDATE korva_fin.credito_indefinido SET valor = 550 WHERE id_credito_indefinido = 791"));
    FormDriver driver;
    Abre();
    Pesquisa(0, QStringLiteral("7652"));
    Baixa();
    EXPECT_TRUE(driver.Done());
    // Ten per cent of 500,00 is 50,00, so the net of 550,00 equals the credit. Account 7632 goes
    // with addition 1 alone.
    EXPECT_EQ(Linhas(Recebimentos),
              QStringList{QStringLiteral("7652|2026-12-15|500.00|550.00|50.00|0.00|0.00|0.00|7632|-|-|-|1")});
}

TEST_F(TituloCredito, TheRefusalsWriteNothing)
{
    // One refusal: the rows changed for it, the search, the road taken, the messages expected and
    // how the step ends.
    struct Caso {
        const char *rotulo;
        QString sql;      // set up before the step
        int criterio;
        QString texto;
        bool detalhes;
        QStringList mensagens;
        // Three ways to end: empty when the message is shown and the step simply returns, the
        // abort marker when it stops after the message, or the text of an exception raised without
        // a message box.
        QString resultado; // what the step raises, "" when it only shows its message
    };
    // Conditions that both roads check appear twice, since each has its own message. The limit
    // case is 999,99 against a title of 1.000,00, one cent short, and so marks the exact border.
    const Caso casos[] = {
        {"no title", {}, 0, QStringLiteral("9999"), false, {credito::MsgTituloInexistente}, QStringLiteral("<abortado>")},
        {"settled title", {}, 1, QStringLiteral("CI-7654"), false, {credito::MsgTituloInexistente}, QStringLiteral("<abortado>")},
        {"not approved, quick", {}, 0, QStringLiteral("7655"), false, {credito::MsgAprovacaoBaixa}, {}},
        {"not approved, details", {}, 0, QStringLiteral("7655"), true, {credito::MsgAprovacaoDetalhes}, {}},
        {"not approved in a second company, quick", {}, 0, QStringLiteral("7792"), false,
         {credito::MsgAprovacaoBaixa}, QStringLiteral("<abortado>")},
        {"not approved in a second company, details", {}, 0, QStringLiteral("7792"), true,
         {credito::MsgAprovacaoDetalhes}, QStringLiteral("<abortado>")},
        {"another network, quick", QStringLiteral("UPDATE korva_fin.credito_indefinido SET codigo_cliente = 7641"), 0,
         QStringLiteral("7791"), false, {credito::MsgRedeBaixa}, {}},
        {"another network, details", QStringLiteral("UPDATE korva_fin.credito_indefinido SET codigo_cliente = 7641"), 0,
         QStringLiteral("7791"), true, {credito::MsgRedeDetalhes}, {}},
        {"no parameters", QStringLiteral("DELETE FROM korva_fin.parametros"), 0, QStringLiteral("7651"), false,
         {credito::MsgParametrosTitulo}, QStringLiteral("<abortado>")},
        {"identification before the credit", {}, 0, QStringLiteral("7651"), false, {credito::MsgDataIdentificacao},
         QStringLiteral("<abortado>")},
        {"parent account", QStringLiteral("UPDATE korva_fin.parametros SET rec_desconto1 = 7631"), 0,
         QStringLiteral("7653"), false, {}, QStringLiteral("A conta desconto 1 não é do último nível !")},
        {"inactive account", QStringLiteral("UPDATE korva_fin.parametros SET rec_desconto1 = 7633"), 0,
         QStringLiteral("7653"), false, {}, QStringLiteral("A conta desconto 1 não está ativa !")},
        {"limit", QStringLiteral("UPDATE korva_fin.credito_indefinido SET valor = 999.99"), 0, QStringLiteral("7651"),
         false, {credito::MsgLimite}, QStringLiteral("<abortado>")},
        {"company question answered No", QStringLiteral(
             "UPDATE korva_fin.titulo_receber SET codigo_empresa_local = 2 WHERE sequencial_titulo_receber = 7651"), 0,
         QStringLiteral("7651"), false, {credito::MsgEmpresaLocal.arg(QStringLiteral("2"), QStringLiteral("1"))},
         QStringLiteral("<abortado>")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        Restaura();
        // Rows shared by the cases. Company 2 is opened to the user, so title 7792 is refused for
        // its approval and not for being out of reach. Account 7793 below 7631 makes 7631 a parent
        // account. The abatement of 5,00 on 7653 gives discount 1 an amount, without which its
        // account would not matter.
        korvatest::AdminExec(QStringLiteral(
            "INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 2);"
            "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
            "  numero_titulo, codigo_cliente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento,"
            "  valor, situacao_aprovacao) VALUES (7792, 2, 2, 'CI-7792', 7641, 1, '2026-12-01', '2027-01-10',"
            "  '2027-01-10', 90, 'N');"
            "INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
            "  codigo_conta_contabil_pai, ativo) VALUES (7793, 1, '39', 'Abatimentos', 7631, 1);"
            "UPDATE korva_fin.titulo_receber SET abatimento = 5 WHERE sequencial_titulo_receber = 7653"));
        if (!c.sql.isEmpty())
            korvatest::AdminExec(c.sql);
        // Taken after the case's own changes, so only what the refused step writes could make a
        // difference.
        const QString antes = Um(Contagens);
        Cria();
        FormDriver driver;
        Abre();
        // This case is recognised by its label, so the text here has to change along with the one
        // in the table. Its date, 09/12, is one day before the credit's.
        if (QString::fromLatin1(c.rotulo) == QLatin1String("identification before the credit"))
            detalhe->cxDateEdit1->SetDate(EncodeDate(2026, 12, 9));
        Pesquisa(c.criterio, c.texto);
        // A text that starts with "O Título" is answered No and the others OK. The company
        // question relies on that beginning to be refused.
        for (const QString &m : c.mensagens)
            driver.ExpectMessage(m, m.startsWith(QStringLiteral("O Título")) ? mrNo : mrOk);
        EXPECT_EQ(Roda([&] {
                      if (c.detalhes)
                          detalhe->b_baixardetalheClick(detalhe->b_baixardetalhe);
                      else
                          detalhe->b_baixarClick(detalhe->b_baixar);
                  }),
                  c.resultado);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Um(Contagens), antes);
        // The screen must agree with the database: a refused title leaves no line in the tab's
        // query either.
        EXPECT_EQ(T->RecordCount(), 0);
    }
}

TEST_F(TituloCredito, DetailsWriteOnceAndOnlyTheDetailsRoadChecksTheGross)
{
    // A credit above the title, so that only the gross check can refuse.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET valor = 1500 WHERE id_credito_indefinido = 791"));
    FormDriver driver;
    Abre();
    // A gross above the title's is refused on this road; then saved as it was.
    Pesquisa(0, QStringLiteral("7651"));
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Titulo"), [&](TForm *) {
        EXPECT_TRUE(editor->DBEdit1->Enabled());
        // One cent above the title's 1.000,00. The credit of 1.500,00 would still cover it, so the
        // limit cannot be what refuses it.
        T->FieldByName("VALOR_BRUTO")->SetAsCurrency(R("1000.01"));
        // Expected inside the handler, right before the click that causes it, since the message
        // opens on top of the modal editor. The editor stays open after the refusal, and so the
        // same handler can correct the value and save.
        driver.ExpectMessage(credito::MsgBrutoMaior);
        FormDriver::Click(editor->B_Grava);
        T->FieldByName("VALOR_BRUTO")->SetAsCurrency(R("1000"));
        // The gross was set straight on the field and not typed into the edit, so the editor's
        // update is called by hand before saving again.
        editor->Atualiza_Valor();
        FormDriver::Click(editor->B_Grava);
    });
    EXPECT_EQ(Roda([&] { detalhe->b_baixardetalheClick(detalhe->b_baixardetalhe); }), QString());
    EXPECT_TRUE(driver.Done());
    // Save was clicked twice, but the refused attempt must leave no receipt behind.
    EXPECT_EQ(Linhas(Recebimentos).size(), 1);
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("791|7651")});
    // 1.000,00 of 1.500,00 leaves 500,00 open, so the credit stays pending and without a first
    // customer.
    EXPECT_EQ(Um(Credito), QStringLiteral("-|PENDENTE"));
    // The mark of the details road must be back at 0 when it ends, or the next step would start
    // with it still set.
    EXPECT_EQ(detalhe->baixa_detalhes, 0);
}

TEST_F(TituloCredito, TheCompanyQuestionYesThenLeavingKeepsTheTitlesCompany)
{
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber SET codigo_empresa_local = 2 WHERE sequencial_titulo_receber = 7651"));
    // Taken after company 2 is set on the title, as that is the state to be kept.
    const QString antes = Um(Contagens);
    FormDriver driver;
    Abre();
    Pesquisa(0, QStringLiteral("7651"));
    driver.ExpectMessage(credito::MsgEmpresaLocal.arg(QStringLiteral("2"), QStringLiteral("1")), mrYes);
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Titulo"), [&](TForm *) {
        // Leaving asks whether to save, and the answer is No. The Yes given to the company
        // question has by then been accepted but must not have reached the database.
        driver.ExpectMessageContaining(QStringLiteral("Deseja gravar o registro?"), mrNo);
        FormDriver::Click(editor->B_Sair);
    });
    Roda([&] { detalhe->b_baixardetalheClick(detalhe->b_baixardetalhe); });
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Um(Contagens), antes);
    // Still open and still of company 2: the company changes with the settlement or not at all.
    EXPECT_EQ(Situacao(7651), QStringLiteral("aberto|2"));
    EXPECT_EQ(T->RecordCount(), 0);
}

TEST_F(TituloCredito, ModificaChangesOnlyAccountsAndRemovingTheLastLineBringsTheCreditBack)
{
    // Adds a second account with number 39 and key 7793 to switch to, and makes 7652 a title whose
    // addition 1 has an amount, 10 % of 500,00, and so an account that can be changed.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
        "  codigo_conta_contabil_pai, ativo) VALUES (7793, 1, '39', 'Multas recebidas', 7631, 1);"
        "UPDATE korva_fin.titulo_receber SET multa = 10 WHERE sequencial_titulo_receber = 7652;"
        "UPDATE korva_fin.credito_indefinido SET valor = 550 WHERE id_credito_indefinido = 791"));
    FormDriver driver;
    Abre();
    Pesquisa(0, QStringLiteral("7652"));
    Baixa();
    // The rest works on this line, so the test stops here if it is missing.
    ASSERT_EQ(T->RecordCount(), 1);
    // Modifica: the value edits grey and read only; only the accounts change.
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Titulo"), [&](TForm *) {
        EXPECT_TRUE(editor->DBEdit1->ReadOnly());
        // Set on the field directly, past the read only edit. The receipt must still show 550,00
        // afterwards, which proves that the save itself leaves the values out.
        T->FieldByName("VALOR_LIQUIDO")->SetAsCurrency(R("1"));
        // The user enters the account number 39; the receipt below stores its key, 7793.
        T->FieldByName("CONTA_CA1")->SetAsString(QStringLiteral("39"));
        FormDriver::Click(editor->B_Grava);
    });
    FormDriver::Click(detalhe->b_modifica);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(Recebimentos),
              QStringList{QStringLiteral("7652|2026-12-15|500.00|550.00|50.00|0.00|0.00|0.00|7793|-|-|-|1")});

    // Under the delete prohibition nothing goes.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.usuario_restricao (usuario, no_delete) VALUES ('KORVA_APP', 1)"));
    driver.ExpectMessage(QStringLiteral("Deseja realmente excluir este registro?"), mrYes);
    // The confirmation is answered Yes, so the refusal comes from the prohibition and not from the
    // question. Any error text will do; what counts is that link and identification are still
    // there.
    EXPECT_NE(Roda([&] { detalhe->b_excluiClick(detalhe->b_exclui); }), QString());
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Linhas(Ligacoes), QStringList{QStringLiteral("791|7652")});
    EXPECT_EQ(Um(Credito), QStringLiteral("7641|IDENTIFICADO"));

    // Allowed: the receipt, its link, the date and the first customer go together.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP'"));
    // The forms are built again after the refused removal, so the second attempt starts from the
    // rows in the database.
    Cria();
    Abre();
    driver.ExpectMessage(QStringLiteral("Deseja realmente excluir este registro?"), mrYes);
    EXPECT_EQ(Roda([&] { detalhe->b_excluiClick(detalhe->b_exclui); }), QString());
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(Linhas(Recebimentos).isEmpty());
    EXPECT_TRUE(Linhas(Ligacoes).isEmpty());
    EXPECT_EQ(Um(Credito), QStringLiteral("-|PENDENTE"));
    // The title is open again and keeps local company 1.
    EXPECT_EQ(Situacao(7652), QStringLiteral("aberto|1"));
    EXPECT_EQ(T->RecordCount(), 0);
}

TEST_F(TituloCredito, RemovingATitleLineIsAllOrNothing)
{
    korvatest::AllOrNothing c;
    // A narrower list than for the settlement: removal is checked on the receipt, the title, the
    // link and the credit.
    c.Tables = {QStringLiteral("korva_fin.recebimento_titulo"), QStringLiteral("korva_fin.titulo_receber"),
                QStringLiteral("korva_fin.credito_identificado"), QStringLiteral("korva_fin.credito_indefinido")};
    // The settled line is written by SQL, so this test does not depend on the settlement working.
    // The movement key is read from the credit because the database procedure assigned it, and the
    // same 7795 serves as key of both receipt and link.
    c.Fresh = [&] {
        Restaura();
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.credito_indefinido SET cliente_primeira_identificacao = 7641,"
            " data_identificacao = '2026-12-15' WHERE id_credito_indefinido = 791;"
            "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
            " sequencial_movimento_bancario, codigo_tipo_baixa, data, valor, valor_liquido)"
            " SELECT 7795, 7651, sequencial_movimento_bancario, 7621, '2026-12-15', 1000, 1000"
            "   FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 791;"
            "INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido,"
            " id_recebimento_titulo) VALUES (7795, 791, 7795)"));
    };
    c.Operation = [&] {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Deseja realmente excluir este registro?"), mrYes);
        Cria();
        Abre();
        // Called without Roda, which would turn an error into text; here it has to reach the
        // helper as an exception.
        detalhe->b_excluiClick(detalhe->b_exclui);
    };
    // The five are the receipt, its link, the title opened again, the identification date and the
    // first customer.
    EXPECT_EQ(korvatest::CountWrites(c), 5);
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ---------------------------------------------------------------- lookup

TEST_F(TituloCredito, TheLookupOffersTheTitlesOfEachCustomerCase)
{
    // 7793 of customer 7643 assigned by 7642 (of 7641's network, which has
    // titles); 7794 of 7643 assigned by 7643 itself.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
        "  numero_titulo, codigo_cliente, codigo_cedente, codigo_indice, data_emissao, data_vencimento_original,"
        "  data_vencimento, valor, situacao_aprovacao) VALUES"
        "  (7793, 1, 1, 'CI-7793', 7643, 7642, 1, '2026-12-01', '2027-01-10', '2027-01-10', 80, 'A'),"
        "  (7794, 1, 1, 'CI-7794', 7643, 7643, 1, '2026-12-01', '2027-01-10', '2027-01-10', 70, 'A')"));
    // The titles that can be settled, whoever the customer is. 7654 is settled and 7655 is not
    // approved, so both are missing here and in the narrower lists.
    const QString todos = QStringLiteral("7651,7652,7653,7656,7657,7658,7659,7791,7793,7794");
    // A zero in primeiro means that no first customer is recorded yet; an empty cliente means that
    // the credit has none.
    struct Caso {
        const char *rotulo;
        bool adiantamento;
        QVariant cliente, primeiro;
        QString chaves;
    };
    // An advance is narrowed by its customer, another credit by its first customer: with cliente
    // 7641 and primeiro 7643 the result is that of 7643. Title 7793 is in both narrow lists,
    // through its assignor 7642 in the network and through its customer 7643 outside it, while
    // 7794 is only in the second.
    const Caso casos[] = {
        {"advance with a customer of the network", true, 7641, 0, QStringLiteral("7651,7652,7653,7656,7657,7658,7659,7793")},
        {"advance with a customer outside any network", true, 7643, 0, QStringLiteral("7791,7793,7794")},
        {"advance without a customer", true, {}, 0, todos},
        {"identified credit around its first customer", false, {}, 7641,
         QStringLiteral("7651,7652,7653,7656,7657,7658,7659,7793")},
        {"identified credit, first customer outside any network", false, 7641, 7643, QStringLiteral("7791,7793,7794")},
        {"credit not identified yet", false, 7641, 0, todos},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        credito::TCasoPesquisaTitulos caso{c.adiantamento, c.cliente, c.primeiro};
        // The lookup's statement is run in a query of its own, without the form, so the test
        // covers the text and its parameters as the database sees them.
        TQuery q(QStringLiteral("Q_PesquisaTitulos"), QStringLiteral("Data_Base"));
        QStringList sql = credito::InstrucaoPesquisaTitulos(caso);
        // Without an order the database may return the rows in any sequence, and the comparison
        // below is made on one joined text.
        sql << QStringLiteral(" ORDER BY 1");
        q.SQL().SetLines(sql);
        // The statement and its values are built from the same caso, so each parameter bound here
        // has to exist in the text produced for that case.
        for (const auto &v : credito::ValoresPesquisaTitulos(caso))
            q.ParamByName(v.first).SetValue(v.second);
        q.Open();
        QStringList chaves;
        for (int i = 0; i < q.RecordCount(); ++i) {
            // Places the query on row i for reading, so it has to stay in scope until the key has
            // been taken.
            TDataSet::TRowScope linha(&q, i);
            chaves << q.FieldByName(QStringLiteral("Chave"))->AsString();
        }
        EXPECT_EQ(chaves.join(QLatin1Char(',')), c.chaves);
    }
}

} // namespace
