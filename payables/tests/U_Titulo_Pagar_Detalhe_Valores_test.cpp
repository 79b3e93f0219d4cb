// The payable detail's money against the real database, with the
// workstation's and the server's clocks fixed: the value exits and the net
// value, the currency with its rates and exchange closing, the payment
// history with its totals and captions, the compensation of an advance, the
// history pages, the conversion page and the history print.

#include "forms-base/U_Preview.h"
#include "frame/KorvaFin.h"
#include "frame/RelogioServidor.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/StatementLog.h"
#include "platform/report/PageReport.h"
#include "platform/report/ReportPage.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Company 920. Titles: 9201 national, 9202 in dollars, 9203 to 9209
// advances (one per compensation kind), 9211 and 9212 converted into 9213,
// 9214 of the same conversion. The dollar is worth 5.10 on 10/12/2026 and
// 5.25 from 14/12/2026, the euro 6.00, the franc 1.20.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.item_conversao_pagar WHERE id_item_conversao_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.conversao_titulo_pagar WHERE sequencial_conversao BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.estorno_pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.estorno_pagamento WHERE id_estorno_pagamento BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_mat.nota_devolucao_abatimento WHERE id_pagamento_fatura BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.pagamento_fatura WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_ger.pagamento_fatura_wf WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.pagamento_tit_com_adiantamento WHERE id_pagamento_tit_com_adiantamento BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.historico_cancelamento_pagfor WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.historico_cancelamento_liquida WHERE id_historico_cancelamento BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.adiantamento_resarcimento WHERE id_adiantamento_resarcimento BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.adiantamento_fornecedor WHERE id_adiantamento_fornecedor BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 9201 AND 9299;
DELETE FROM korva_mat.vencimentos_nota WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 9201 AND 9299 OR codigo_empresa = 920;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, moeda_estrangeira1, conta_moeda_internacional, ativa_log_auditoria,
  aprovacao_pagamento) VALUES (1, 2, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (3, 'Euro', '€') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (4, 'Franco', 'CHF') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.valor_indice WHERE codigo_indice IN (2, 3, 4);
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (2, '2026-12-10', 5.10), (2, '2026-12-14', 5.25),
  (3, '2026-12-01', 6.00), (4, '2026-12-01', 1.20);
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (920, 'Frigorífico Valores', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 920;
INSERT INTO korva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao) VALUES (9201, 'Compensação do adiantamento')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar, qtde_aprovacao_financeira, ocorrencia_adiantamento)
  VALUES (920, 0, 2, 9201);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 920;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 920);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (9201, 'V90', 'Duplicata dos valores') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 9201;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (9201, 'KORVA_APP');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (9201, 'Curtume Valores Ltda', 'Curtume') ON CONFLICT (codigo_fornecedor) DO NOTHING;
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (9201, 'Adiantamentos') ON CONFLICT DO NOTHING;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_distrib_fin,
  alterar_distribuicao) VALUES (9201, 'Operador', 'KORVA_APP', 1, 1, 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  usuario_criacao, data_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
SELECT k, 920, 920, 9201, 'VAL-' || k, v, '2026-12-01', '2026-12-19', '2026-12-19', 9201, o, 'CRIADOR',
  '2026-12-01 08:00', i, 'N', 'P'
FROM (VALUES (9201, 'D', 1, 1000), (9202, 'D', 2, 1000), (9203, 'A', 1, 900), (9204, 'A', 1, 900), (9205, 'A', 1, 900),
             (9206, 'A', 1, 900), (9207, 'A', 1, 900), (9208, 'A', 1, 900), (9209, 'D', 1, 300), (9211, 'D', 1, 100),
             (9212, 'D', 1, 200), (9213, 'O', 1, 150), (9214, 'O', 1, 150)) AS x (k, o, i, v);
INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, valor)
SELECT k, k, 9201, 900 FROM generate_series(9203, 9208) k;
)SQL");

// Each test gets its data from the base's Prepara and opens a title through Mostra, so its checks
// run while the detail is on screen. Poe and PoeData write straight to the dataset, without going
// through a control. The exit handlers are therefore mostly called by hand afterwards, and the
// results are read back with Valor.
class DetalheValores : public pagartest::ListaPagarTeste {
protected:
    // The script begins by deleting the 9201 to 9299 rows and company 920's settings and titles,
    // then inserts them again. A row left by an earlier run therefore does not collide with the
    // inserts. New test data should keep to that key range, or the deletes will miss it.
    void SetUp() override { Prepara(Fixture); }
    void TearDown() override
    {
        // An empty function takes the place of the one set by Servidor. The override is set
        // through a free function and not held by this object, so without this line a fixed day
        // could reach the next test.
        DefineRelogioServidor({});
        ListaPagarTeste::TearDown();
    }
    // The server's day, and the workstation's, fixed.
    void Servidor(const QDate &dia)
    {
        // Only the server's clock is set here, at 10:00 of the day. The lambda keeps its own copy
        // of the date, because it is called long after this method has returned. The workstation's
        // day is fixed separately, with a TFixedClock, where a test needs the two to differ.
        DefineRelogioServidor([dia] { return TDateTime::FromDateTime(dia, QTime(10, 0)); });
    }
    // Opens title `chave` (0: a new one) in the detail as the list's caller
    // does, lets Olha work while it is shown, then closes it dropping what
    // changed.
    void Mostra(FormDriver &driver, double chave, const std::function<void()> &Olha)
    {
        pagartest::AbreComoChamador(lista, 0, chave);
        det->AtivaOuDesativa = true;
        // The expectation is registered before the detail is opened, because NovoRegistro and
        // AlteraRegistro below show the form modally and come back only once it has been closed.
        // Everything in this callback, Olha included, runs inside that call.
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            Olha();
            // Cancelling comes before closing, so that the values typed by Olha are dropped and
            // the stored title stays as it was. The state is tested first because Olha may already
            // have left edit or insert mode.
            if (Q->State() == dsEdit || Q->State() == dsInsert)
                Q->Cancel();
            det->AtivaOuDesativa = false;
            det->Close();
        });
        // Key 0 takes the insert path and another key the edit path, so Q is in dsInsert or dsEdit
        // by the time Olha runs. The tests on values assert that state before they write to a
        // field.
        if (chave == 0)
            det->NovoRegistro(Q);
        else
            det->AlteraRegistro(Q);
        // The checks of a test live inside the modal callback. If the detail never opened they
        // would not run at all, and without this line the test would pass having checked nothing.
        EXPECT_TRUE(driver.Done());
    }
    // Looks the field up again on each call, so it follows whatever dataset Q points to at that
    // moment and keeps no pointer between one opening of the detail and the next.
    TField *F(const char *campo) { return Q->FieldByName(QString::fromLatin1(campo)); }
    void Poe(const char *campo, const char *valor)
    {
        // An empty text clears the field to null, while "0" stores a zero; the tests rely on the
        // difference. Poe("VALOR_CAMBIO", "") means that the title has no rate yet. The first
        // character is read directly, so the pointer itself must not be null.
        if (*valor)
            F(campo)->SetAsString(QString::fromUtf8(valor));
        else
            F(campo)->Clear();
    }
    void PoeData(const char *campo, const QDate &dia)
    {
        // A default-constructed QDate is invalid and clears the field, which is how the case
        // tables write "no discount date" and "not settled".
        if (dia.isValid())
            F(campo)->SetAsDateTime(TDateTime::FromDate(dia));
        else
            F(campo)->Clear();
    }
    // Null comes back as the word "null" and not as a zero amount, so a check against
    // Dinheiro("0") also proves that the field was given a value.
    QString Valor(const char *campo) { return F(campo)->IsNull() ? QStringLiteral("null") : F(campo)->AsCurrency().ToString(); }
    // The expected amount goes through Currency just as the field's value does in Valor, so "20"
    // and a stored 20.00 compare equal whatever text form Currency uses.
    static QString Dinheiro(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)).ToString(); }

};

// ------------------------------------------------------- values and net value

TEST_F(DetalheValores, TheChargeExitsAndTheNetValueFollowTheDayTheTitleIsLookedAt)
{
    FormDriver driver;
    // The server stays on 14 December for the whole test, while the workstation's day changes from
    // case to case further down. That keeps apart what is computed on one clock and what is
    // computed on the other.
    Servidor(QDate(2026, 12, 14));
    Mostra(driver, 9201, [&] {
        // A failed ASSERT inside this lambda leaves only the lambda. Mostra still cancels the edit
        // and closes the form, so the test cannot hang on an open dialog.
        ASSERT_EQ(Q->State(), dsEdit);
        // A fine of 2 % of 1,000.00; a fine percentage of 0 leaves a typed fine.
        Poe("VALOR", "1000");
        Poe("JUROS_MULTA", "2");
        det->dbMultaPercExit(det->dbMultaPerc);
        EXPECT_EQ(Valor("MULTA"), Dinheiro("20"));
        // Typed and left as the user does: the same rule runs on leaving the field.
        Poe("JUROS_MULTA", "0");
        // The percentage and the fine go back to zero before the typing, so the 30.00 checked
        // below can come only from the 3 typed here: 3 % of 1,000.00.
        Poe("MULTA", "0");
        FormDriver::Type(det->dbMultaPerc, QStringLiteral("3"));
        // Moving the focus to another control is what fires the exit event of dbMultaPerc. This is
        // the one place in the test that proves the handler is wired to the field; elsewhere it is
        // called directly.
        FormDriver::Focus(det->DBEdit9);
        EXPECT_EQ(Valor("MULTA"), Dinheiro("30"));
        Poe("JUROS_MULTA", "0");
        Poe("MULTA", "7.5");
        // With the percentage at 0 the handler must not recompute the fine, otherwise the typed
        // 7.50 would turn into 0 % of 1,000.00, which is nothing.
        det->dbMultaPercExit(det->dbMultaPerc);
        EXPECT_EQ(Valor("MULTA"), Dinheiro("7.5"));

        // A fixed interest clears the daily one, and the reverse.
        Poe("MORA_DIARIA", "3");
        // Both forms of daily interest, the amount and the percentage, are filled before the fixed
        // interest of 5.00, so the zeros checked next show that leaving the fixed field clears the
        // two of them.
        Poe("JUROS_MORA", "0.3");
        Poe("VALOR_JUROS", "5");
        det->DBEdit12Exit(det->DBEdit12);
        EXPECT_EQ(Valor("MORA_DIARIA"), Dinheiro("0"));
        EXPECT_EQ(F("JUROS_MORA")->AsCurrency(), Currency());
        // 0.5 % of 1,000.00 is 5.00 a day. The fixed interest still holds the 5.00 set above, so
        // its zero afterwards is the handler's doing and not a leftover.
        Poe("JUROS_MORA", "0.5");
        det->dbMoraPercExit(det->dbMoraPerc);
        EXPECT_EQ(Valor("MORA_DIARIA"), Dinheiro("5"));
        EXPECT_EQ(Valor("VALOR_JUROS"), Dinheiro("0"));

        // The net value on the workstation's day, case by case.
        struct Caso {
            // One row of the net value table. Multa, Mora, DescontoDiario and Abatimento are
            // amounts, and Desconto is an amount or a percentage according to Tipo. Vencimento
            // goes into DATA_VENCIMENTO_ORIGINAL, and Baixado makes Hoje the settlement date.
            const char *Nome;
            QDate Hoje;
            QDate Vencimento;   // original due date
            const char *Multa, *Mora, *Desconto, *Tipo;
            QDate DataDesconto;
            const char *DescontoDiario, *Abatimento;
            bool Baixado;
            const char *Liquido;
        };
        const QDate sabado(2026, 12, 12);
        const QDate segunda(2026, 12, 14), terca(2026, 12, 15);
        // All cases start from 1,000.00. A Saturday due date may be paid on Monday without
        // charges, but on Tuesday the days count from Saturday: 1000 + 20 + 3 x 1 = 1023. The
        // discount's limit day is included. With an abatement the daily discount is ignored: 1000
        // - 10 - 50 = 940. Without one it counts the 5 days from the 14th to the 19th: 1000 - 10 -
        // 5 x 2 = 980. A settled title has a net value of zero whatever else is filled in.
        const Caso casos[] = {
            {"saturday due date seen on monday: not late", segunda, sabado, "20", "1", "0", "$", {}, "0", "0", false, "1000"},
            {"saturday due date seen on tuesday: 3 days late", terca, sabado, "20", "1", "0", "$", {}, "0", "0", false,
             "1023"},
            {"10 % discount up to today", segunda, segunda, "0", "0", "10", "%", segunda, "0", "0", false, "900"},
            {"10 % discount up to yesterday", segunda, segunda, "0", "0", "10", "%", QDate(2026, 12, 13), "0", "0", false,
             "1000"},
            {"abatement: only the discount", segunda, QDate(2026, 12, 19), "0", "0", "10", "$", segunda, "2", "50", false,
             "940"},
            {"no abatement: discount and daily discount", segunda, QDate(2026, 12, 19), "0", "0", "10", "$", segunda, "2",
             "0", false, "980"},
            {"settled title", terca, sabado, "20", "1", "10", "$", terca, "2", "0", true, "0"},
        };
        // The fixed interest and the slip fee are set to zero once for all the cases, so the
        // expected net values depend on the columns of the table alone.
        Poe("VALOR_JUROS", "0");
        Poe("TAXA_BOLETO", "0");
        for (const Caso &c : casos) {
            // The workstation's day is fixed for as long as this object lives, which is one pass
            // of the loop. The server's clock keeps the 14th throughout, even in the cases seen on
            // Tuesday the 15th.
            TFixedClock relogio(c.Hoje);
            Poe("MULTA", c.Multa);
            Poe("MORA_DIARIA", c.Mora);
            Poe("DESCONTO", c.Desconto);
            Poe("DESC_TIPO_DESCONTO", c.Tipo);
            PoeData("DATA_DESCONTO", c.DataDesconto);
            Poe("DESCONTO_DIARIO", c.DescontoDiario);
            Poe("ABATIMENTO", c.Abatimento);
            // DATA_VENCIMENTO keeps the fixture's 19 December here, so the three late days of the
            // Tuesday case can be counted only from the original due date written by this line.
            PoeData("DATA_VENCIMENTO_ORIGINAL", c.Vencimento);
            // An unsettled case clears the settlement date instead of leaving it alone, so the
            // cases can be reordered without one settled row bringing the next one to zero.
            PoeData("DATA_BAIXA", c.Baixado ? c.Hoje : QDate());
            // The exit is called once, after every field of the case is in place. An earlier call
            // would compute from a mixture of this case and the one before it.
            det->DBEdit9Exit(det->DBEdit9);
            EXPECT_EQ(Valor("VALOR_LIQUIDO"), Dinheiro(c.Liquido)) << c.Nome;
        }
        // The updated value is the server's for the server's day.
        EXPECT_EQ(Valor("VALOR_ATUALIZADO"),
                  Dinheiro(Um(QStringLiteral("SELECT korva_fin.pkg_titulo_pagar__valor_atualizado(9201, '2026-12-14')"))
                               .toLatin1()
                               .constData()));
        // A discount date after the due date is refused and cleared.
        PoeData("DATA_VENCIMENTO", QDate(2026, 12, 19));
        // The discount date is set one day past the due date of the 19th, the smallest step that
        // breaks the rule.
        PoeData("DATA_DESCONTO", QDate(2026, 12, 20));
        // The answer to the message is registered before the handler that raises it, because the
        // handler waits for the box to be closed.
        driver.ExpectMessage(
            QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"),
            mrOk);
        det->DBEdit8Exit(det->DBDateEdit4);
        EXPECT_TRUE(F("DATA_DESCONTO")->IsNull());
        // A discount of 0 clears its date and the kind; a discount clears the daily one.
        Poe("DESCONTO", "0");
        PoeData("DATA_DESCONTO", QDate(2026, 12, 15));
        // With a discount of 0 the handler empties the date set just above and disables the combo
        // box. With the 5 entered next it enables the combo box again and sets the daily discount
        // to zero.
        det->AdrockDBCalcEdit4Exit(det->AdrockDBCalcEdit4);
        EXPECT_TRUE(F("DATA_DESCONTO")->IsNull());
        EXPECT_FALSE(det->DBComboBox1->Enabled());
        Poe("DESCONTO", "5");
        Poe("DESCONTO_DIARIO", "2");
        det->AdrockDBCalcEdit4Exit(det->AdrockDBCalcEdit4);
        EXPECT_EQ(Valor("DESCONTO_DIARIO"), Dinheiro("0"));
        EXPECT_TRUE(det->DBComboBox1->Enabled());
        // The discount still holds 5 from the step before, so the zero checked below shows that
        // the exclusion works in this direction too: leaving the daily discount clears the other
        // one.
        Poe("DESCONTO_DIARIO", "2");
        det->DBEdit16Exit(det->DBEdit16);
        EXPECT_EQ(Valor("DESCONTO"), Dinheiro("0"));
    });
    // An exception from a handler started by the interface is collected by the driver instead of
    // reaching the test, as the last step of the print test shows. Without this line such an error
    // would go unnoticed.
    driver.ExpectNoErrors();
    // Nothing here saves the title.
    EXPECT_EQ(Um(QStringLiteral("SELECT multa IS NULL AND juros_multa IS NULL FROM korva_fin.titulo_pagar"
                                " WHERE sequencial_titulo_pagar = 9201")),
              QStringLiteral("t"));
}

// Two dates compete here: the title is issued on the 10th, when the dollar is worth 5.10, and the
// server is on the 14th, when it is worth 5.25. The two rates differ so that each field shows
// which day it was computed from. All the cases reuse a single open insert.
TEST_F(DetalheValores, ANewTitlesValuesComeFromTheRateOfTheServersDay)
{
    FormDriver driver;
    Servidor(QDate(2026, 12, 14));
    Mostra(driver, 0, [&] {
        ASSERT_EQ(Q->State(), dsInsert);
        struct Caso {
            const char *Nome;
            const char *Origem;
            int Indice;
            const char *Cambio;   // VALOR_CAMBIO before the exit, "" for none
            const char *Total, *Titulo, *Atualizado, *CambioDepois, *CotacaoHoje;
        };
        // For 100 dollars the value in national currency uses the server's day: 100 x 5.25 = 525,
        // where the issue date would give 510. VALOR_CAMBIO and COTACAO_HOJE take the rate of the
        // issue date, 5.1. With origin T the rate already present, 4.75, is kept, yet the title's
        // value is still 525 and not 475.
        const Caso casos[] = {
            {"national at rate 1", "D", 1, "", "100", "100", "100", "1", "1"},
            {"dollar at 5.25, issued on the 10th at 5.10", "D", 2, "", "100", "525", "525", "5.1", "5.1"},
            {"a contract keeps its own rate", "T", 2, "4.75", "100", "525", "525", "4.75", "5.1"},
        };
        for (const Caso &c : casos) {
            Poe("ORIGEM", c.Origem);
            // The case is meaningful only if the radio group shows the origin just written to the
            // field. A mismatch stops the test here, before it can look like a wrong rate further
            // down.
            ASSERT_EQ(det->RG_Origem->Value(), QString::fromLatin1(c.Origem)) << c.Nome;
            F("CODIGO_INDICE")->SetAsInteger(c.Indice);
            PoeData("DATA_EMISSAO", QDate(2026, 12, 10));
            // The previous case leaves its result in this field. Without the clearing, the dollar
            // case would begin with the rate of 1 computed for the national one and not with an
            // empty rate.
            Poe("VALOR_CAMBIO", c.Cambio);
            Poe("VALOR", "100");
            det->DBEdit7Exit(det->DBEdit7);
            // VALOR_TOTAL and VALOR_ABERTO stay in the title's own currency, 100 in each case.
            // VALOR_TITULO and VALOR_ATUALIZADO are the ones converted into national currency.
            EXPECT_EQ(Valor("VALOR_TOTAL"), Dinheiro(c.Total)) << c.Nome;
            EXPECT_EQ(Valor("VALOR_TITULO"), Dinheiro(c.Titulo)) << c.Nome;
            EXPECT_EQ(Valor("VALOR_ATUALIZADO"), Dinheiro(c.Atualizado)) << c.Nome;
            EXPECT_EQ(Valor("VALOR_ABERTO"), Dinheiro("100")) << c.Nome;
            EXPECT_EQ(Valor("VALOR_CAMBIO"), Dinheiro(c.CambioDepois)) << c.Nome;
            EXPECT_EQ(Valor("COTACAO_HOJE"), Dinheiro(c.CotacaoHoje)) << c.Nome;
        }
    });
    driver.ExpectNoErrors();
}

// One title is taken through four states of its currency field: the configured foreign currency,
// another foreign one, the national one and none. Each step starts from what the previous one left
// on the form, so their order matters.
TEST_F(DetalheValores, TheCurrencyExitShowsTheRateOfTheDayAndTheExchangeClosingOfForeignTitlesOnly)
{
    FormDriver driver;
    Servidor(QDate(2026, 12, 14));
    // The fixture gives this title no exchange closing. A date and a value are stored before the
    // detail is opened, because finding them empty later proves a clearing only if they were
    // filled to begin with.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET data_fechamento_cambio = '2026-12-05',"
                                        " valor_fechamento_cambio = 5.3 WHERE sequencial_titulo_pagar = 9202"));
    Mostra(driver, 9202, [&] {
        // A dollar title: closing and foreign panels; the dollar is the
        // first foreign currency, so no rate of the day.
        EXPECT_TRUE(det->pnlFechamentoCambio->Visible());
        EXPECT_TRUE(det->pMoedaEstrangeira->Visible());
        EXPECT_FALSE(det->Label45->Visible());
        // A franc: its rate of the server's day.
        F("CODIGO_INDICE")->SetAsInteger(4);
        // The currency was changed in the dataset, which does not update the panels in this test.
        // The exit handler is what looks up the description, the symbol and the rate for the new
        // code.
        det->DBEdit4Exit(det->DBEdit4);
        EXPECT_EQ(F("DESCRICAO_INDICE")->AsString(), QStringLiteral("Franco"));
        EXPECT_TRUE(det->Label45->Visible());
        EXPECT_TRUE(det->DBTextCotacaoDia->Visible());
        // The franc's only rate is dated 1 December, yet the text carries the 14th: the latest
        // rate known on the server's day is used and shown under that day. Only the beginning is
        // compared, which leaves the number of decimals open.
        EXPECT_TRUE(F("COTACAO_DIA")->AsString().startsWith(QStringLiteral("14/12/2026 - 1"))) << F("COTACAO_DIA")->AsString().toStdString();
        EXPECT_EQ(det->lbMoedaEstrangeira->Caption(), QStringLiteral("CHF"));
        EXPECT_TRUE(det->pnlFechamentoCambio->Visible());
        // Going from one foreign currency to another keeps the closing; the date stored above is
        // still there. Only the change to the national currency, tested next, removes it.
        EXPECT_FALSE(F("DATA_FECHAMENTO_CAMBIO")->IsNull());
        // The national currency: no closing, its date and value cleared.
        F("CODIGO_INDICE")->SetAsInteger(1);
        det->DBEdit4Exit(det->DBEdit4);
        EXPECT_FALSE(det->pnlFechamentoCambio->Visible());
        EXPECT_TRUE(F("DATA_FECHAMENTO_CAMBIO")->IsNull());
        // The closing's value becomes zero while its date becomes null. Valor would return "null"
        // for an empty field, so the check holds the code to that difference.
        EXPECT_EQ(Valor("VALOR_FECHAMENTO_CAMBIO"), Dinheiro("0"));
        EXPECT_FALSE(det->Label45->Visible());
        EXPECT_FALSE(det->pCotacao->Visible());
        EXPECT_FALSE(det->pMoedaEstrangeira->Visible());
        // With the rate and foreign panels hidden, the national panel is widened to 608. A foreign
        // title, where all the panels share the row, leaves it 409.
        EXPECT_EQ(det->pMoedaNacional->Width(), 608);
        // No currency: the warning, and the focus stays on the field.
        F("CODIGO_INDICE")->Clear();
        // The focus is first moved to another field, so finding it on DBEdit4 afterwards means
        // that the handler put it back there.
        FormDriver::Focus(det->DBEdit7);
        driver.ExpectMessage(QStringLiteral("Moeda Inválida"), mrOk);
        det->DBEdit4Exit(det->DBEdit4);
        EXPECT_EQ(det->ActiveControl(), det->DBEdit4);
    });
    // An error reading the national currency hides the exchange closing.
    Mostra(driver, 9202, [&] {
        // The panel is visible again because Mostra cancelled the first visit's edits, so the
        // title is still stored in dollars with its closing. If it were hidden already, the check
        // after the error would prove nothing.
        ASSERT_TRUE(det->pnlFechamentoCambio->Visible());
        // Taking away the right to read the configuration is how the read error is produced. The
        // right is given back straight after the call, before the form is cancelled and closed, so
        // that only AjustaFechamentoCambio runs without it.
        korvatest::AdminExec(QStringLiteral("REVOKE SELECT ON korva.config_korva FROM korva_user, korva_app"));
        // The read error must stay inside this method: the call is expected to return normally and
        // to treat the title as one without an exchange closing.
        det->AjustaFechamentoCambio();
        korvatest::AdminExec(QStringLiteral("GRANT SELECT ON korva.config_korva TO korva_user, korva_app"));
        EXPECT_FALSE(det->pnlFechamentoCambio->Visible());
        EXPECT_TRUE(F("DATA_FECHAMENTO_CAMBIO")->IsNull());
    });
    driver.ExpectNoErrors();
}

// The previous test shows the closing rule writing a zero and a null when the currency becomes
// national. On a title that was national from the start, the same rule must write nothing, or
// merely looking at it would mark the record as changed.
TEST_F(DetalheValores, ANationalTitleShownAsItIsIsNotChangedByTheExchangeClosingRule)
{
    FormDriver driver;
    Mostra(driver, 9201, [&] {
        EXPECT_FALSE(det->pnlFechamentoCambio->Visible());
        EXPECT_FALSE(RegistroAlterado(Q));
        // Null, and not the zero that the currency exit writes: the field has not been touched
        // since the title was loaded.
        EXPECT_TRUE(F("VALOR_FECHAMENTO_CAMBIO")->IsNull());
        EXPECT_TRUE(F("DATA_FECHAMENTO_CAMBIO")->IsNull());
    });
    driver.ExpectNoErrors();
}

// ----------------------------------------------------------- payment history

const QString Historico = QStringLiteral(R"SQL(
DELETE FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 9201 AND 9299;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_banco, codigo_agencia, numero_conta)
  VALUES (9201, 341, '1234', '56789') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_especie_movimento, documento, data, valor, situacao) VALUES
  (9201, 9201, 'DEB', 'DOC-1', '2026-12-02', 100, 'C'), (9202, 9201, 'DEB', 'DOC-3', '2026-12-03', 30, 'N'),
  (9203, 9201, 'EST', 'DOC-3E', '2026-12-05', 30, 'N');
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, sequencial_movimento_bancario,
  id_titulo_pagar_modalidade, codigo_tipo_baixa, data, valor_bruto, valor_liquido, moeda_pagamento, usuario,
  data_criacao) VALUES
  (9201, 9201, 9201, NULL, 1, '2026-12-02', 100, 100, 1, 'CAIXA', '2026-12-02 09:00'),
  (9202, 9201, NULL, 9299, 1, '2026-12-04', 40, 40, 1, 'PAGFOR', '2026-12-04 09:00'),
  (9203, 9201, 9202, NULL, 1, '2026-12-03', 30, 30, 1, 'CAIXA', '2026-12-03 09:00');
INSERT INTO korva_fin.estorno_pagamento (id_estorno_pagamento, id_movimento_estornado, id_movimento_gerado, data,
  usuario_criacao, data_criacao) VALUES (9201, 9202, 9203, '2026-12-05', 'ESTORNADOR', '2026-12-05 10:00');
INSERT INTO korva_fin.estorno_pagamento_titulo (id_estorno_pagamento, sequencial_titulo_pagar, id_pagamento_titulo,
  valor_bruto, valor_liquido) VALUES (9201, 9201, 9203, 30, 30);
INSERT INTO korva_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data,
  valor_bruto, valor_liquido, usuario, data_criacao) VALUES (9201, 9201, 2, '2026-12-06', 20, 20, 'FATURA', '2026-12-06 09:00');
INSERT INTO korva_mat.nota_devolucao (sequencial_nota_devolucao, numero_nota) VALUES (9201, '555') ON CONFLICT DO NOTHING;
INSERT INTO korva_mat.nota_devolucao_abatimento (sequencial_nota_devolucao, id_pagamento_fatura) VALUES (9201, 9201);
INSERT INTO korva_ger.pagamento_fatura_wf (id_pagamento_fatura_wf, sequencial_titulo_pagar, situacao, data, valor_bruto,
  valor_liquido, usuario, data_criacao) VALUES (9201, 9201, 'P', '2026-12-07', 10, 10, 'WF', '2026-12-07 09:00'),
  (9202, 9201, 'A', '2026-12-07', 99, 99, 'WF', '2026-12-07 09:00');
)SQL");

// Title 9201 gets settlements of several origins: two through bank movements, one through a
// modality record, a reversal of the second movement, an invoice payment tied to a return note,
// and a request still waiting for approval. The request with situation A and value 99 must not
// appear in the list.
TEST_F(DetalheValores, ThePaymentHistoryListsItsFiveSourcesAndSumsWhatWasSettledWithoutAModality)
{
    // These rows are added on top of the fixture, for this test alone. The script deletes its own
    // bank movements first, because the fixture's deletes do not cover that table.
    korvatest::AdminExec(Historico);
    FormDriver driver;
    Mostra(driver, 9201, [&] {
        TQuery *B = det->Q_Baixa;
        auto linhas = [B] {
            QStringList l;
            for (int i = 0; i < B->RecordCount(); ++i) {
                // The scope object makes row i the current one while it lives, so the FieldByName
                // calls below read that row. It has to be created inside the loop, once for each
                // row.
                TDataSet::TRowScope r(B, i);
                l << QStringList{B->FieldByName("ESTORNO")->AsString(), B->FieldByName("SITUACAO")->AsString(),
                                 B->FieldByName("DOCUMENTO")->AsString(), B->FieldByName("VALOR_BRUTO")->DisplayText(),
                                 B->FieldByName("USUARIO")->AsString(), B->FieldByName("CONCILIADO")->AsString()}
                         .join(QLatin1Char('|'));
            }
            return l;
        };
        // The rows follow the settlement dates, 2 to 7 December, and not the keys: payment 9203 of
        // the 3rd stands before 9202 of the 4th. The asterisk marks the movement whose situation
        // is C. The payment made through a modality has no bank movement and shows 0 as its
        // document.
        const QStringList esperadas = {
            QStringLiteral("0|Aprovado|(DEB) DOC-1|100,00|CAIXA|*"),
            QStringLiteral("0|Aprovado|(DEB) DOC-3|30,00|CAIXA|"),
            QStringLiteral("0|Aprovado|0|40,00|PAGFOR|"),
            QStringLiteral("1|Aprovado|(EST) DOC-3E|30,00|ESTORNADOR|"),
            QStringLiteral("0|Aprovado|(DEV-NF: 555)|20,00|FATURA|"),
            QStringLiteral("0|Aguardando Aprovação|(V90) VAL-9201|10,00|WF|"),
        };
        EXPECT_EQ(linhas(), esperadas);
        // Printing is offered because the history has rows. The title without settlements further
        // down expects the same button disabled.
        EXPECT_TRUE(det->b_imprimir->Enabled());
        // The reversal is drawn red, the rest black.
        for (int i = 0; i < B->RecordCount(); ++i)
            EXPECT_EQ(det->DBGrid1->Engine().CellInfo(i, 1).FontColor, i == 3 ? clRed : clBlack) << i;
        // "Em Aberto" is the history's open value.
        const QString aberto = Um(QStringLiteral("SELECT to_char(korva_fin.pkg_titulo_pagar__valor_aberto(9201), 'FM999G990D00')"));
        // The replacement turns the decimal point into the comma used on screen. It would spoil an
        // amount with a thousands separator, so the settlements in the script have to keep the
        // open value below 1,000.00.
        EXPECT_EQ(det->LinhaEmAberto.Nacional->Caption(), QString(aberto).replace(QLatin1Char('.'), QLatin1Char(',')));

        // The settle-and-reverse pair comes to nothing; the settlement made
        // through a modality record is left out, though listed above.
        EXPECT_EQ(det->Calcula_Valor_Baixado(), Currency::FromInt(130));
        // The calculation leaves the query without the modality row, five rows instead of six.
        // ReabreBaixa has to run before the history is shown or listed again, and the comparison
        // after it checks that all six are back.
        EXPECT_EQ(B->RecordCount(), 5);
        det->ReabreBaixa();
        EXPECT_EQ(linhas(), esperadas);
        // Ties go to the even digit: 10.125 becomes 10.12 and 10.375 becomes 10.38. Rounding
        // halves up would give 10.13 in the first case, which is why both are tested.
        EXPECT_EQ(det->Arredonda_Valor(2, Currency::FromString(QStringLiteral("10.125"))),
                  Currency::FromString(QStringLiteral("10.12")));
        EXPECT_EQ(det->Arredonda_Valor(2, Currency::FromString(QStringLiteral("10.375"))),
                  Currency::FromString(QStringLiteral("10.38")));
    });
    // Without a settlement: nothing settled, "Em Aberto" is the updated value.
    Mostra(driver, 9209, [&] {
        EXPECT_TRUE(det->Q_Baixa->IsEmpty());
        EXPECT_FALSE(det->b_imprimir->Enabled());
        EXPECT_EQ(det->LinhaEmAberto.Nacional->Caption(), FormatCurr(QStringLiteral("##,###,##0.00"), F("VALOR_ATUALIZADO")->AsCurrency()));
        // The comparison above takes both sides from the running form. This line makes sure that
        // they did not agree merely by being empty.
        EXPECT_FALSE(det->LinhaEmAberto.Nacional->Caption().isEmpty());
        EXPECT_EQ(det->Calcula_Valor_Baixado(), Currency());
    });
    driver.ExpectNoErrors();
}

// The same panel is checked under three set-ups: a configured foreign currency with no payments,
// payments in several currencies, and no foreign currency at all. What changes is which total rows
// are visible, what their labels say, and how far up the "Em Aberto" row moves.
TEST_F(DetalheValores, TheTotalsCaptionsAndPanelsFollowTheConfiguredAndThePaidCurrencies)
{
    FormDriver driver;
    // Packs the visibility of a row's four parts into one text, in the order label, national,
    // rate, foreign. "1111" is a row fully shown, and something like "1011" in a failure tells at
    // once which part is wrong.
    auto visivel = [](const TF_Titulo_Pagar_Detalhe::TLinhaTotais &l) {
        return QStringLiteral("%1%2%3%4").arg(l.Rotulo->Visible()).arg(l.Nacional->Visible()).arg(l.Cotacao->Visible())
            .arg(l.Estrangeira->Visible());
    };
    // A first foreign currency configured, no payment in another currency:
    // one foreign row with the configured symbol.
    Mostra(driver, 9201, [&] {
        EXPECT_EQ(det->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional (R$) "));
        EXPECT_EQ(det->LbEstrangeira1->Caption(), QStringLiteral("Liquidado (US$) "));
        EXPECT_EQ(visivel(det->LinhaEstrangeira1), QStringLiteral("1111"));
        EXPECT_EQ(visivel(det->LinhaEstrangeira2), QStringLiteral("0000"));
        // Rows are 18 apart, and "Em Aberto" goes directly below the last visible one. Here the
        // second foreign row is hidden, so it follows the first and leaves no gap.
        EXPECT_EQ(det->LinhaEmAberto.Rotulo->Top(), det->LinhaEstrangeira1.Rotulo->Top() + 18);
        // A national title: national panel alone, 608 wide.
        EXPECT_FALSE(det->pCotacao->Visible());
        EXPECT_FALSE(det->pMoedaEstrangeira->Visible());
        EXPECT_EQ(det->pMoedaNacional->Width(), 608);
    });
    // Two payments in other currencies: two rows with the payments' symbols.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, sequencial_movimento_bancario,"
        " data, valor_bruto, valor_liquido, moeda_pagamento, valor_cotacao) VALUES"
        " (9211, 9202, 2, '2026-12-08', 100, 100, 3, 0.9), (9212, 9202, 1, '2026-12-09', 200, 200, 2, 1),"
        " (9213, 9202, 3, '2026-12-09', 50, 50, 1, 5.2)"));
    // Title 9202 now has payments of 100 in euros, 200 in dollars and 50 in national currency. The
    // euro payment has the lower key and the earlier date, yet the dollar is expected in the first
    // foreign row and the euro in the second.
    Mostra(driver, 9202, [&] {
        EXPECT_EQ(det->LbEstrangeira1->Caption(), QStringLiteral("Liquidado (US$) "));
        EXPECT_EQ(det->LbEstrangeira2->Caption(), QStringLiteral("Liquidado (€) "));
        EXPECT_EQ(det->lbMoedaEstrangeira->Caption(), QStringLiteral("US$ (US$) "));
        EXPECT_EQ(visivel(det->LinhaEstrangeira1), QStringLiteral("1111"));
        EXPECT_EQ(visivel(det->LinhaEstrangeira2), QStringLiteral("1111"));
        EXPECT_EQ(det->LinhaEmAberto.Rotulo->Top(), det->LinhaEstrangeira2.Rotulo->Top() + 18);
        // Each row shows the amount as it was paid in its own currency, without applying the rate:
        // the 100 paid in euros at 0.9 stays 100,00.
        EXPECT_EQ(det->LinhaNacional.Nacional->Caption(), QStringLiteral("50,00"));
        EXPECT_EQ(det->LinhaEstrangeira1.Nacional->Caption(), QStringLiteral("200,00"));
        EXPECT_EQ(det->LinhaEstrangeira2.Nacional->Caption(), QStringLiteral("100,00"));
        // A foreign title: the four panels left to right.
        const QList<QPair<int, int>> lugares = {{det->pLegenda->Left(), 0},
                                                {det->pMoedaNacional->Left(), 185},
                                                {det->pMoedaNacional->Width(), 409},
                                                {det->pCotacao->Left(), 602},
                                                {det->pMoedaEstrangeira->Left(), 680}};
        // The legend starts at 0 and the national panel at 185. With a width of 409 that panel
        // ends at 594, 8 before the rate panel at 602, and the foreign panel follows at 680.
        // Changing one of these means moving its neighbours as well.
        for (const auto &l : lugares)
            EXPECT_EQ(l.first, l.second);
        EXPECT_TRUE(det->pCotacao->Visible());
    });
    // No foreign currency configured, none counted, none paid: no foreign row.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = NULL"));
    // The configuration row is shared by the whole database, but the fixture deletes it and
    // inserts it again, so the missing foreign currency does not carry over into the next test.
    Mostra(driver, 9201, [&] {
        EXPECT_EQ(visivel(det->LinhaEstrangeira1), QStringLiteral("0000"));
        EXPECT_EQ(visivel(det->LinhaEstrangeira2), QStringLiteral("0000"));
        EXPECT_EQ(det->LinhaEmAberto.Rotulo->Top(), det->LinhaNacional.Rotulo->Top() + 18);
        // With no foreign row to tell it apart from, the settled label drops the currency symbol.
        EXPECT_EQ(det->LbNacional->Caption(), QStringLiteral("Liquidado"));
    });
    driver.ExpectNoErrors();
}

// Each advance from 9203 to 9207 is given one way of being used up, and 9208 none. Across all six,
// the balance is the advance less what was compensated and less what was reimbursed.
TEST_F(DetalheValores, TheCompensationOfAnAdvanceCountsEachOfItsSixKinds)
{
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento)
  VALUES (9203, 9203, 800);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, valor, abatimento, data_vencimento)
  VALUES (9203, 920, 300, 100, '2026-12-30');
INSERT INTO korva_fin.adiantamento_resarcimento (id_adiantamento_resarcimento, id_adiantamento_fornecedor,
  sequencial_titulo_receber, valor) VALUES (9203, 9203, 9203, 300);
INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor, valor_pago)
  VALUES (9204, 9204, '2026-12-10', 150, 150), (9214, 9204, '2026-12-11', 100, 100),
         (9205, 9205, '2026-12-10', 200, 200);
INSERT INTO korva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, data,
  complemento) VALUES (9205, 9201, 9205, '2026-12-10', 'Compensado');
INSERT INTO korva_mat.nota_entrada (sequencial_nota_entrada, valor_total) VALUES (9206, 1200) ON CONFLICT DO NOTHING;
UPDATE korva_fin.titulo_pagar SET sequencial_nota_entrada = 9206 WHERE sequencial_titulo_pagar = 9206;
INSERT INTO korva_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento, sequencial_titulo_adiantamento,
  sequencial_titulo_pagar, valor_pago, data) VALUES (9207, 9207, 9209, 350, '2026-12-10');
)SQL"));
    FormDriver driver;
    struct Caso {
        const char *Nome;
        int Chave;
        const char *Adiantamento, *Compensado, *Resarcido, *Saldo;
    };
    // 9203 takes its 800 from the supplier advance and not the title's 900, and the 100 reimbursed
    // matches the receivable's abatement and not its value of 300. 9204 adds two due dates, 150 +
    // 100 = 250. 9205 has a due date of only 200, but the configured advance occurrence makes the
    // whole 900 compensated. 9206 belongs to a note of 1,200, held down to the title's 900. 9207
    // is left with 900 - 350 = 550.
    const Caso casos[] = {
        {"reimbursed through a receivable", 9203, "800,00", "0,00", "100,00", "700,00"},
        {"entry-note due dates (and the neutral row)", 9204, "900,00", "250,00", "0,00", "650,00"},
        {"an advance occurrence with due dates", 9205, "900,00", "900,00", "0,00", "0,00"},
        {"one note, at most the title's value", 9206, "900,00", "900,00", "0,00", "0,00"},
        {"paid titles (and the neutral row)", 9207, "900,00", "350,00", "0,00", "550,00"},
        {"untouched: its full balance", 9208, "900,00", "0,00", "0,00", "900,00"},
    };
    for (const Caso &c : casos) {
        NovaLista();
        Mostra(driver, c.Chave, [&] {
            EXPECT_EQ(det->TabSheet6->Caption(), QStringLiteral("Compensação")) << c.Nome;
            EXPECT_EQ(det->LbValorAdiantamento->Caption(), QString::fromLatin1(c.Adiantamento)) << c.Nome;
            EXPECT_EQ(det->LbCompensado->Caption(), QString::fromLatin1(c.Compensado)) << c.Nome;
            EXPECT_EQ(det->LbResarcido->Caption(), QString::fromLatin1(c.Resarcido)) << c.Nome;
            EXPECT_EQ(det->LbSaldo->Caption(), QString::fromLatin1(c.Saldo)) << c.Nome;
            if (c.Chave == 9207) {
                // The count is asserted first because the two reads below need a current row. The
                // 350,00 is the amount paid with the advance, although title 9209 itself is worth
                // only 300.
                ASSERT_EQ(det->Q_TipoBaixa->RecordCount(), 1);
                EXPECT_EQ(det->Q_TipoBaixa->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("VAL-9209"));
                EXPECT_EQ(det->Q_TipoBaixa->FieldByName("VALOR_PAGO")->DisplayText(), QStringLiteral("350,00"));
            }
        });
    }
    driver.ExpectNoErrors();
}

// ------------------------------------------------------------- history pages

TEST_F(DetalheValores, TheHistoryPagesShowCancellationsApprovalsAndAdvanceTitles)
{
    FormDriver driver;
    // Collects one column over all rows as the grid would display it, so translated codes, number
    // formats and row order are all checked by a single list comparison.
    auto coluna = [](TDataSet *d, const char *campo) {
        QStringList l;
        for (int i = 0; i < d->RecordCount(); ++i) {
            TDataSet::TRowScope r(d, i);
            l << d->FieldByName(QString::fromLatin1(campo))->DisplayText();
        }
        return l;
    };
    // The title is seen first with no history rows. The pages for cancellations and advance titles
    // are hidden, but the approval page still has one row, the title's creation, although the
    // approval table holds nothing for it.
    Mostra(driver, 9201, [&] {
        EXPECT_FALSE(det->TabSheet7->TabVisible());
        EXPECT_FALSE(det->tabTitulosAdiantamento->TabVisible());
        EXPECT_TRUE(det->tbsHistoricoAprovacao->TabVisible());
        EXPECT_EQ(coluna(det->Q_HistoricoAprovacao, "TIPO"), QStringList{QStringLiteral("Criação")});
    });
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fin.historico_cancelamento_pagfor (id_historico_cancelamento_pagfor, sequencial_titulo_pagar, retorno,
  usuario_cancelamento, data_cancelamento) VALUES (9201, 9201, 'E', 'ANA', '2026-12-02 10:00'),
  (9202, 9201, 'O', 'BIA', '2026-12-03 10:00'), (9203, 9201, 'R', 'CAIO', '2026-12-04 10:00'),
  (9204, 9201, 'F', 'DUDA', '2026-12-05 10:00');
INSERT INTO korva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
  VALUES (9201, 9201, 'V', 'VISTO', '2026-12-02 11:00'), (9202, 9201, 'A', 'CHEFE', '2026-12-03 11:00'),
         (9203, 9201, 'N', 'DIRETOR', '2026-12-04 11:00');
INSERT INTO korva_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento, sequencial_titulo_adiantamento,
  sequencial_titulo_pagar, valor_pago, data) VALUES (9211, 9203, 9201, 100, '2026-12-08'),
  (9212, 9204, 9201, 50.5, '2026-12-09');
INSERT INTO korva_fin.historico_cancelamento_liquida (id_historico_cancelamento, tipo, id_documento, data, usuario, valor,
  data_criacao) VALUES (9201, 'P', 9201, '2026-12-01', 'ANA', 10, '2026-12-02 08:00'),
  (9202, 'P', 9201, '2026-12-03', 'BIA', 1234.5, '2026-12-05 08:00'), (9203, 'R', 9201, '2026-12-03', 'X', 1, '2026-12-06');
)SQL"));
    Mostra(driver, 9201, [&] {
        EXPECT_TRUE(det->TabSheet7->TabVisible());
        // The stored codes E, O, R and F are dated from the 2nd to the 5th and are expected newest
        // first. The approvals checked next run the other way, beginning with the creation.
        EXPECT_EQ(coluna(det->Q_HistoricoCancelamentoPagFor, "RETORNO"),
                  (QStringList{QStringLiteral("Finalizado"), QStringLiteral("Rejeitado"), QStringLiteral("OK"),
                               QStringLiteral("Enviado")}));
        EXPECT_EQ(coluna(det->Q_HistoricoAprovacao, "TIPO"),
                  (QStringList{QStringLiteral("Criação"), QStringLiteral("Visto"), QStringLiteral("Aprovação"),
                               QStringLiteral("Não Aprovado")}));
        // The creation row carries the user who created the title, taken from the title itself,
        // since none of the approvals inserted above has that name.
        EXPECT_EQ(coluna(det->Q_HistoricoAprovacao, "USUARIO").first(), QStringLiteral("CRIADOR"));
        EXPECT_TRUE(det->tabTitulosAdiantamento->TabVisible());
        EXPECT_EQ(coluna(det->Q_TitulosAdiantamento, "NUMERO_TITULO"),
                  (QStringList{QStringLiteral("VAL-9203"), QStringLiteral("VAL-9204")}));
        // Every row repeats the total over all the advances, 100 + 50.50 = 150,50, and not the
        // amount paid with that particular advance.
        EXPECT_EQ(coluna(det->Q_TitulosAdiantamento, "TOTAL_PAGO"),
                  (QStringList{QStringLiteral("150,50"), QStringLiteral("150,50")}));
        // The third row inserted has the same document number but type R, and must stay out: the
        // number alone does not identify a title here. The remaining two come newest first.
        EXPECT_EQ(coluna(det->Q_HistoricoCancelamento, "USUARIO"), (QStringList{QStringLiteral("BIA"), QStringLiteral("ANA")}));
        EXPECT_EQ(coluna(det->Q_HistoricoCancelamento, "VALOR").first(), QStringLiteral("1.234,50"));
    });
    driver.ExpectNoErrors();
}

// One conversion turns 9211 and 9212 into 9213 and 9214 through three items. The destinations are
// listed once each, while the origins have one row for each item, so 9212 appears twice.
TEST_F(DetalheValores, TheConversionPageListsEachTitleOnceWithTheShownOneInBoldNavy)
{
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fin.conversao_titulo_pagar (sequencial_conversao, codigo_empresa, data, usuario)
  VALUES (9201, 920, '2026-12-08', 'CONVERSOR');
INSERT INTO korva_fin.item_conversao_pagar (id_item_conversao_pagar, sequencial_conversao, sequencial_titulo_origem,
  sequencial_titulo_destino, valor) VALUES (9201, 9201, 9211, 9213, 60), (9202, 9201, 9212, 9213, 90),
  (9203, 9201, 9212, 9214, 110);
)SQL"));
    FormDriver driver;
    // Adds an asterisk to the first column's text only when the cell is both bold and navy, so one
    // list checks the order of the rows and which of them is highlighted.
    auto negritos = [](TDBGrid *g) {
        QStringList l;
        TDataSet *d = g->DataSource()->DataSet();
        for (int i = 0; i < d->RecordCount(); ++i) {
            const TCellDrawInfo c = g->Engine().CellInfo(i, 0);
            l << QStringLiteral("%1%2").arg(c.Text, c.Bold && c.FontColor == clNavy ? QStringLiteral("*") : QString());
        }
        return l;
    };
    // Opened from 9213, the page shows the whole conversion. That includes title 9214 and the item
    // from 9212 to 9214, neither of which touches the title on screen.
    Mostra(driver, 9213, [&] {
        EXPECT_TRUE(det->tbs_Conversao->TabVisible());
        EXPECT_EQ(negritos(det->dbg_Destino()), (QStringList{QStringLiteral("9213*"), QStringLiteral("9214")}));
        EXPECT_EQ(negritos(det->dbg_Origem()),
                  (QStringList{QStringLiteral("9211"), QStringLiteral("9212"), QStringLiteral("9212")}));
        TDataSet *destino = det->Q_ConversaoDestino;
        // 150,00 is both the title's own value and the sum of the two items that lead to it, 60
        // and 90.
        EXPECT_EQ(destino->FieldByName("VALOR")->DisplayText(), QStringLiteral("150,00"));
    });
    // Seen from an origin title the highlight changes sides: both rows of 9212 are marked and no
    // destination is.
    Mostra(driver, 9212, [&] {
        EXPECT_EQ(negritos(det->dbg_Origem()),
                  (QStringList{QStringLiteral("9211"), QStringLiteral("9212*"), QStringLiteral("9212*")}));
        EXPECT_EQ(negritos(det->dbg_Destino()), (QStringList{QStringLiteral("9213"), QStringLiteral("9214")}));
    });
    Mostra(driver, 9201, [&] { EXPECT_FALSE(det->tbs_Conversao->TabVisible()); });
    driver.ExpectNoErrors();
}

// ----------------------------------------------------------------- the print

TEST_F(DetalheValores, TheHistoryPrintMovesItsLinesByTheCurrenciesShownAndReleasesThePreview)
{
    QTemporaryDir pasta;
    FormDriver driver;
    // Finds a label of the report's summary band by name. The cast is not checked, so the name has
    // to belong to a TQRLabel that exists in that band.
    auto resumo = [this](const char *nome) {
        return static_cast<TQRLabel *>(det->RB_Relatorio->Band(rbSummary)->FindPrintable(QString::fromLatin1(nome)));
    };
    // Positions are converted to millimetres and rounded to two decimals, so that they can be
    // compared exactly with figures such as 21.96.
    auto topoMm = [](TQRLabel *l) { return qRound(UnitsToMm(l->Top) * 100) / 100.0; };
    // No settlement: nothing to print.
    Mostra(driver, 9209, [&] {
        driver.ExpectMessage(QStringLiteral("Não há Dados para Imprimir! "), mrOk);
        // The handler is called directly because it ends the operation with EAbort, which the test
        // can catch only this way; after a real click the exception would not reach this line.
        EXPECT_THROW(det->b_imprimirClick(det->b_imprimir), EAbort);
    });
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto,"
        " valor_liquido, moeda_pagamento, usuario, data_criacao) VALUES"
        " (9221, 9201, '2026-12-02', 123.45, 123.45, 1, 'CAIXA', '2026-12-02 09:00')"));
    // Only national settlements and no foreign currency: the foreign line
    // goes and "Em Aberto" moves up into its place.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = NULL"));
    // The log is emptied here so that the count of logo reads further down covers the two prints
    // of the next visit and nothing from before.
    StatementLog::Clear();
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("historico.pdf"));
    Mostra(driver, 9201, [&] {
        // The callback runs while the preview is open: the global pointer must name that very
        // form, and the report is exported before the cancel result closes it.
        driver.ExpectModal(QStringLiteral("TF_Preview"), [&](TForm *f) {
            EXPECT_EQ(::F_Preview, f);
            det->RB_Relatorio->ExportToPdf(pdf);
            f->SetModalResult(mrCancel);
        });
        FormDriver::Click(det->b_imprimir);
        // Once the click has returned, the preview must be gone and the global pointer empty. The
        // next print creates a new one.
        EXPECT_EQ(::F_Preview, nullptr);
        EXPECT_FALSE(resumo("LiquidadoE")->Enabled);
        EXPECT_FALSE(resumo("Valor_LiquidadoE")->Enabled);
        EXPECT_TRUE(resumo("LiquidadoN")->Enabled);
        // The lines of the summary are 4.23 mm apart. With the foreign line disabled, "Em Aberto"
        // goes to 21.96, right after the national line at 17.73, and its value has to move along
        // with its label.
        EXPECT_DOUBLE_EQ(topoMm(resumo("EmAberto")), 21.96);
        EXPECT_DOUBLE_EQ(topoMm(resumo("Valor_EmAberto")), 21.96);
        EXPECT_DOUBLE_EQ(topoMm(resumo("LiquidadoN")), 17.73);
        const QString texto = reporttest::PdfText(pdf);
        // The texts are looked for in the exported PDF itself. 876,55 is the open value: 1,000.00
        // less the single settlement of 123.45.
        for (const char *s : {"Histórico Pagamento", "VAL-9201", "Curtume Valores Ltda", "1.000,00", "123,45",
                              "Liquidado", "Em Aberto", "876,55", "CAIXA"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
        // A second print: the logo was read once.
        driver.ExpectModal(QStringLiteral("TF_Preview"), [&](TForm *f) { f->SetModalResult(mrCancel); });
        FormDriver::Click(det->b_imprimir);
        // Both prints belong to the same opening of the detail, so the single read shows that the
        // logo is kept from one click to the next.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("SELECT LOGOTIPO")), 1);
    });
    // Only foreign ones: the national line goes and the foreign line takes
    // its place.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = 2"));
    Mostra(driver, 9201, [&] {
        // The title's only settlement is national, so the case of foreign ones alone is produced
        // by hiding the two national labels by hand. The print chooses its lines from what the
        // form is showing.
        for (TControl *c : {static_cast<TControl *>(det->LbNacional), static_cast<TControl *>(det->LinhaNacional.Nacional)})
            c->SetVisible(false);
        driver.ExpectModal(QStringLiteral("TF_Preview"), [&](TForm *f) { f->SetModalResult(mrCancel); });
        FormDriver::Click(det->b_imprimir);
        EXPECT_FALSE(resumo("LiquidadoN")->Enabled);
        EXPECT_TRUE(resumo("LiquidadoE")->Enabled);
        // The foreign line now stands at 17.73, where the national one stood in the previous
        // visit, and "Em Aberto" is again one line below it.
        EXPECT_DOUBLE_EQ(topoMm(resumo("LiquidadoE")), 17.73);
        EXPECT_DOUBLE_EQ(topoMm(resumo("EmAberto")), 21.96);
        EXPECT_EQ(resumo("LiquidadoE")->Caption, QStringLiteral("Liquidado (US$) "));
        // An error while the report is laid out reaches the user and the
        // preview is released all the same.
        det->RB_Relatorio->Band(rbSummary)->Create<TQRLabel>(QStringLiteral("Falha"))->OnPrint =
            [](TQRCustomLabel *, QString &) { throw Exception(QStringLiteral("falha ao montar o histórico")); };
        // No modal is announced before this click, unlike the earlier ones: the error is expected
        // to stop the print before the preview is shown. Because the error is wanted, the test
        // checks the driver's list and does not end with ExpectNoErrors.
        FormDriver::Click(det->b_imprimir);
        EXPECT_TRUE(::F_Preview.isNull());
        // Exactly one error must have been recorded, and the assertion stops here otherwise, since
        // the next line reads the first entry.
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("falha ao montar o histórico")));
    });
}

// ----------------------------------------------------------------- the demo

TEST_F(DetalheValores, OnTheDollarDemoTitleTheMoneyPagesShowItsPayments)
{
    // The demo database is declared before the session that connects to it, so it is destroyed
    // after that session has gone.
    const receivertest::TBancoDemo banco(QStringLiteral("_pagar_valores_demo"));
    // The key is looked up by the title's number, so the test does not depend on the sequence
    // given to it in the demo data.
    const int chave = banco.Valor("SELECT sequencial_titulo_pagar FROM korva_fin.titulo_pagar WHERE numero_titulo = 'INV-2026-07'")
                          .toInt();
    // The list opened on the fixture's session is freed before the sessions are exchanged, so none
    // of its queries is left working on the other database.
    TComponent::Free(F_Titulo_Pagar);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        // The inner block ends the driver's life while the demo session is still the current one.
        // The session is changed back only after the block has been left.
        FormDriver driver;
        NovaLista();
        Mostra(driver, chave, [&] {
            EXPECT_TRUE(det->pMoedaEstrangeira->Visible());
            EXPECT_FALSE(det->Q_Baixa->IsEmpty());
            EXPECT_TRUE(det->TabSheet7->TabVisible());
            // The checks end here in an ordinary run. The screenshots are taken only when this
            // variable names a directory, and they do not affect the result.
            const QString pasta = qEnvironmentVariable("KORVA_SHOT_DIR");
            if (pasta.isEmpty())
                return;
            const struct {
                TTabSheet *Pagina;
                const char *Arquivo;
            } paginas[] = {{det->TabSheet1, "TF_Titulo_Pagar_Detalhe_dolar_documento.png"},
                           {det->TabSheet3, "TF_Titulo_Pagar_Detalhe_dolar_historico.png"},
                           {det->TabSheet7, "TF_Titulo_Pagar_Detalhe_dolar_pagfor.png"}};
            for (const auto &p : paginas) {
                det->PageControl1->SetActivePage(p.Pagina);
                // The page is changed from code, so the change handler is called explicitly before
                // the picture is taken.
                det->PageControl1Change(det->PageControl1);
                FormDriver::Grab(det, QDir(pasta).filePath(QString::fromLatin1(p.Arquivo)));
            }
        });
        driver.ExpectNoErrors();
        // The form goes while its session is still connected. The global pointer is then emptied,
        // so that what runs later does not find a freed list.
        TComponent::Free(F_Titulo_Pagar);
        F_Titulo_Pagar = nullptr;
    }
    // The program is given back the test's own session before the demo one is destroyed. In the
    // opposite order it would for a moment point to a session that no longer exists.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
