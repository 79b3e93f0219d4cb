// The identification by title carried through: the value details of the
// title and the cheque, and "&Grava", which settles the title or cheque
// with the chosen credits in one transaction, against the real database.

#include "credit-identification/RateioCreditos.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Cheque_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo_Detalhe.h"
#include "credit-identification/tests/CreditoTeste.h"
#include "credit-identification/tests/FixtureCredito.h"
#include "credit-identification/tests/ListaCreditoTeste.h"
#include "frame/KorvaFin.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

using korvatest::FormDriver;

namespace {

using creditotest::Linhas;
using creditotest::Um;

// Credits of December on account "1001" (7601, R$): 811 30,00 on the 10th,
// 812 500,00, 813 800,00, 815 150,00 of which 50,00 went back to its payer;
// 814 100,00 on the dollar account "2002" (7602).
const QString Creditos81 = QStringLiteral(R"SQL(
DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-10', 7611, 'CRI', 'D-811', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (811, 7621, 30.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-11', 7611, 'CRI', 'D-812', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (812, 7621, 500.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-12', 7611, 'CRI', 'D-813', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (813, 7621, 800.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7602, '2026-12-12', 7611, 'CRI', 'D-814', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (814, 7621, 100.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-13', 7611, 'CRI', 'D-815', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (815, 7621, 150.00, 'M', 'I', 'I');
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_historico_bancario, codigo_especie_movimento, codigo_empenho, documento, data, valor, origem, nominal)
  VALUES (8815, 7601, 7612, 'DBI', 7671, 'DEV-815', '2026-12-14', 50.00, 'R', 'PAGADOR');
INSERT INTO korva_fin.credito_identificado_devolucao (id_credito_identificado_dev, id_credito_indefinido,
  sequencial_movimento_bancario, nominal) VALUES (8815, 815, 8815, 'PAGADOR');
)SQL");

// The order counts: the currency test takes the first four with mid(0, 4) as the tables that must
// still be empty after a refusal. The others are compared as a whole by the all-or-nothing test.
const QStringList TabelasDaConfirmacao = {
    QStringLiteral("korva_fin.recebimento_titulo"),    QStringLiteral("korva_fin.credito_identificado"),
    QStringLiteral("korva_fin.movimento_cheque_pre"),  QStringLiteral("korva_fin.credito_identificado_cheque"),
    QStringLiteral("korva_fin.credito_indefinido"),    QStringLiteral("korva_fin.titulo_receber"),
    QStringLiteral("korva_fin.cheque_pre"),            QStringLiteral("korva_fin.instrucao_titulo")};

// Receipts of a title: credit|gross|addition 1|addition 2|discount 1|discount 2|net|date|account of addition 1.
QStringList Recebimentos(int titulo)
{
    // The join to the credit also compares the bank movement, so a receipt booked on another
    // movement than that of its credit drops out and the expected list comes up one row short.
    // Rows come in the order of the receipt key.
    return Linhas(QStringLiteral(
        "SELECT l.id_credito_indefinido, r.valor, r.acrescimo1, r.acrescimo2, r.desconto1, r.desconto2,"
        "       r.valor_liquido, to_char(r.data, 'YYYY-MM-DD'), coalesce(r.conta_acrescimo1::text, '-')"
        "  FROM korva_fin.recebimento_titulo r"
        "  JOIN korva_fin.credito_identificado l ON l.id_recebimento_titulo = r.id_recebimento_titulo"
        "  JOIN korva_fin.credito_indefinido c ON c.id_credito_indefinido = l.id_credito_indefinido"
        "                                     AND c.sequencial_movimento_bancario = r.sequencial_movimento_bancario"
        " WHERE r.sequencial_titulo_receber = %1 ORDER BY r.id_recebimento_titulo").arg(titulo));
}

// Credit|identification date (today or none).
QString Identificacao(int credito)
{
    // 'hoje' needs the stored value to equal the start of the server's current day. A value with a
    // time of day, or of another day, comes back as its own text and so shows up in the failed
    // comparison.
    return Um(QStringLiteral("SELECT CASE WHEN data_identificacao IS NULL THEN 'pendente'"
                             " WHEN data_identificacao = date_trunc('day', localtimestamp) THEN 'hoje'"
                             " ELSE data_identificacao::text END FROM korva_fin.credito_indefinido"
                             " WHERE id_credito_indefinido = %1").arg(credito));
}

int Contagem(const QString &tabela)
{
    return Um(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt();
}

// Each test starts from a restored database with the credit list open at 811 and the by-title form
// shown. The helpers work through "f", so a test that opens the form another way has to set "f"
// before calling them.
class PorTituloGrava : public creditotest::ListaCreditoTeste {
protected:
    void SetUp() override
    {
        // Goes straight to ModuleTest::SetUp; the data and the list come from the two calls below.
        // Restaura has to run first, because Prepara looks for credit 811 in the list.
        ModuleTest::SetUp();
        Restaura();
        Prepara();
    }
    void TearDown() override
    {
        // The by-title form was prepared with the list form, so it goes before the base class
        // takes the list down.
        Fecha();
        ListaCreditoTeste::TearDown();
    }
    // One script, the base fixture first: Creditos81 uses accounts 7601 and 7602 without creating
    // them. It is static so that the lambda without captures in the all-or-nothing test can call
    // it.
    static void Restaura() { korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + Creditos81); }
    void Fecha()
    {
        if (F_Identificacao_Credito_Por_Titulo)
            TComponent::Free(F_Identificacao_Credito_Por_Titulo);
        f = nullptr;
    }
    // The list at credit 811, the by-title form as its button prepares it.
    void Prepara()
    {
        // Closing first lets a test call Prepara again on a fresh database, as the all-or-nothing
        // test does for each run. The list must stand on its credit before the by-title form is
        // prepared from it.
        Fecha();
        CriaLista();
        AbreLista(811);
        CreateForm<TF_Identificacao_Credito_Por_Titulo>(Application, F_Identificacao_Credito_Por_Titulo);
        f = F_Identificacao_Credito_Por_Titulo;
        f->Show();
        f->Prepara(form);
    }
    void Titulo(const char *chave)
    {
        // The key is the title's sequential number, not the number shown: "7651" appears as
        // "CI-7651". The exit handler is called directly because setting the text moves no focus.
        // Roda gives back the error text, empty when the search raised nothing.
        f->PageControl1->SetActivePage(f->TS_Titulo);
        f->ComboBox1->SetItemIndex(0);
        f->edPesquisa->SetText(QString::fromLatin1(chave));
        EXPECT_EQ(Roda([&] { f->edPesquisaExit(f->edPesquisa); }), QString());
    }
    void Cheque(const char *chave)
    {
        // The page's change handler is called by hand before the search, so the form goes through
        // the same step as when the user turns to the cheques.
        f->PageControl1->SetActivePage(f->TS_Cheque);
        f->PageControl1Change(f->PageControl1);
        f->ePesqCheque->SetText(QString::fromLatin1(chave));
        EXPECT_EQ(Roda([&] { f->ePesqChequeExit(f->ePesqCheque); }), QString());
    }
    // Chooses the credits not chosen yet, then sets the amount taken from
    // each where one is given (none: its whole open value).
    void Escolhe(std::initializer_list<std::pair<int, const char *>> creditos)
    {
        // A credit already chosen is skipped here, so a second call with the same credit only
        // changes its amount: {{813, "589.99"}} after {{813, "590"}} adds no row. With no amount
        // given, such a credit keeps the one it had.
        for (const auto &c : creditos) {
            if (f->qryCredito->Active() && f->qryCredito->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), c.first))
                continue;
            // The add button works on the row the offered list stands on, so the credit has to be
            // located first. A failed ASSERT leaves only this helper, and the test goes on with
            // fewer credits than it asked for.
            ASSERT_TRUE(f->qryCreditoIndefinido->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), c.first));
            f->btnAdiciona->Click();
        }
        for (const auto &c : creditos) {
            // Amounts are set in a second pass, once the credits are in the chosen list. The
            // amount taken is typed over VALOR_ABERTO itself, which holds the whole open value
            // when the credit is added.
            if (!c.second)
                continue;
            ASSERT_TRUE(f->qryCredito->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), c.first));
            f->qryCredito->Edit();
            f->qryCredito->FieldByName("VALOR_ABERTO")->SetAsCurrency(Currency::FromString(QString::fromLatin1(c.second)));
            f->qryCredito->Post();
        }
    }
    QStringList Escolhidos() const
    {
        QStringList l;
        // A closed dataset gives an empty list just like one without rows, so a test can ask
        // whether the form was emptied without knowing which of the two happened. Amounts carry
        // four decimals, as in "811|30.0000".
        for (int i = 0; f->qryCredito->Active() && i < f->qryCredito->RecordCount(); ++i) {
            TDataSet::TRowScope linha(f->qryCredito, i);
            l << f->qryCredito->FieldByName("ID_CREDITO_INDEFINIDO")->AsString() + QLatin1Char('|') +
                     f->qryCredito->FieldByName("VALOR_ABERTO")->AsCurrency().ToString();
        }
        return l;
    }
    QString Grava()
    {
        // An empty result does not prove that something was saved: a refusal by message, such as
        // the one for a wrong sum, also ends with no text. An abort gives "<abortado>" and an
        // error gives its message, so tests check the tables as well.
        return Roda([&] { f->SpeedButton3Click(f->SpeedButton3); });
    }
    // The title's value detail, run by "Baixar(&Detalhes)".
    void DetalheTitulo(const std::function<void(TF_Identificacao_Credito_Por_Titulo_Detalhe *)> &Acao)
    {
        FormDriver driver;
        // The expectation must be set before the click, because the click returns only when the
        // detail has closed. Acao therefore has to end by closing it, with a save that is accepted
        // or with "&Sair".
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Por_Titulo_Detalhe"), [&](TForm *form) {
            auto *d = dynamic_cast<TF_Identificacao_Credito_Por_Titulo_Detalhe *>(form);
            ASSERT_NE(d, nullptr);
            Acao(d);
        });
        f->b_baixardetalhe->Click();
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    static void Valor(TDataSet *Linha, const char *Campo, const char *Quantia)
    {
        // Writes to the field without calling Edit, unlike Escolhe, so the dataset must already be
        // in edit state, as it is while the detail is open. The amount is written with a point,
        // "12.5", whatever the form displays.
        Linha->FieldByName(QString::fromLatin1(Campo))->SetAsCurrency(Currency::FromString(QString::fromLatin1(Quantia)));
    }

    TF_Identificacao_Credito_Por_Titulo *f = nullptr;
};

// The detail edits the row of Q_Titulo directly, while the amounts used for settling are the
// fields of "f". The test tells the two apart: after each refused save the row holds the typed
// values and the fields of "f" still have the old ones.
TEST_F(PorTituloGrava, TheTitleDetailHandsBackOnlyWhatItPosted)
{
    Titulo("7651");
    ASSERT_EQ(f->valor_liquido_titulo, Currency::FromInt(1000));
    DetalheTitulo([&](TF_Identificacao_Credito_Por_Titulo_Detalhe *d) {
        EXPECT_EQ(d->Caption(), QStringLiteral("Detalhes Título"));
        EXPECT_EQ(d->MainTable, f->Q_Titulo);
        // Gross typed, the net computed; no new record; nothing recomputed
        // at the showing.
        EXPECT_TRUE(d->Edit1->Enabled());
        EXPECT_FALSE(d->Edit2->Enabled());
        EXPECT_EQ(d->Edit2->Color(), clBtnFace);
        EXPECT_FALSE(d->B_Novo->Enabled());
        EXPECT_FALSE(d->Novo1->Enabled());
        // These are account numbers as typed, 31 and none. What goes back to the form is the
        // ledger key, 7632 for account 31. Addition 1 thus has an account from the start, while
        // addition 2 has none and can be refused for lack of one.
        EXPECT_EQ(d->v_conta_acrescimo1, 31);
        EXPECT_EQ(d->v_conta_acrescimo2, 0);

        // Addition 2 without an account: refused, the detail stays open.
        Valor(f->Q_Titulo, "ACRESCIMO2", "5");
        FormDriver inner;
        inner.ExpectMessage(QStringLiteral("Falta Conta Acréscimo 2 !"));
        FormDriver::Click(d->B_Grava);
        EXPECT_TRUE(inner.Done());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(f->acrescimo2, Currency());

        // An account that is not of the last level: refused by the post.
        Valor(f->Q_Titulo, "ACRESCIMO2", "0");
        // Addition 2 is back at zero and so needs no account any more, which leaves addition 1 as
        // the only reason for the next refusal.
        Valor(f->Q_Titulo, "ACRESCIMO1", "12.5");
        f->Q_Titulo->FieldByName("CONTA_CA1")->SetAsString(QStringLiteral("3"));
        FormDriver::Click(d->B_Grava);
        // This refusal arrives as an error and not as an expected message, so it is read from the
        // driver and cleared. Left there, it would make ExpectNoErrors fail at the end of the
        // block.
        EXPECT_EQ(inner.Errors(), QStringList{QStringLiteral("A conta acréscimo 1 não é do último nível !")});
        inner.ClearErrors();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(f->acrescimo1, Currency());
        EXPECT_EQ(f->valor_liquido_titulo, Currency::FromInt(1000));

        // A typed leaf account goes back as its ledger key.
        f->Q_Titulo->FieldByName("CONTA_CA1")->SetAsString(QStringLiteral("31"));
        // The fields were set in code, so the net is recomputed explicitly: 1.000,00 gross plus
        // 12,50 of addition gives 1.012,50.
        d->Editor->Atualiza_Valor();
        FormDriver::Click(d->B_Grava);
        inner.ExpectNoErrors();
    });
    EXPECT_EQ(f->acrescimo1, Currency::FromString(QStringLiteral("12.5")));
    // The addition leaves the gross alone and only moves the net, and the general net follows the
    // net of the title.
    EXPECT_EQ(f->valor_bruto, Currency::FromInt(1000));
    EXPECT_EQ(f->valor_liquido_titulo, Currency::FromString(QStringLiteral("1012.5")));
    EXPECT_EQ(f->valor_liquido, f->valor_liquido_titulo);
    EXPECT_EQ(f->conta_acrescimo1, 7632);
    EXPECT_EQ(f->conta_acrescimo2, 0);
    EXPECT_EQ(f->lblAcrescimo->Caption(), QStringLiteral("12,50"));
    EXPECT_EQ(f->lblValorLiquido->Caption(), QStringLiteral("1.012,50"));

    // "&Sair" after changing a value hands nothing back and asks nothing;
    // the working row keeps what was saved.
    DetalheTitulo([&](TF_Identificacao_Credito_Por_Titulo_Detalhe *d) {
        EXPECT_EQ(f->Q_Titulo->FieldByName("ACRESCIMO1")->AsCurrency(), Currency::FromString(QStringLiteral("12.5")));
        Valor(f->Q_Titulo, "DESCONTO1", "40");
        FormDriver::Click(d->B_Sair);
    });
    // The discount of 40 reached neither the fields of the form nor the working row, which reads
    // zero again once the detail is closed.
    EXPECT_EQ(f->desconto1, Currency());
    EXPECT_EQ(f->valor_liquido_titulo, Currency::FromString(QStringLiteral("1012.5")));
    EXPECT_EQ(f->Q_Titulo->FieldByName("DESCONTO1")->AsCurrency(), Currency());
}

// The by-title form is already prepared when the switches are changed, so the test also shows that
// they are read later than that, by the time a detail is on screen.
TEST_F(PorTituloGrava, EachSwitchOfTheCompanyEnablesItsEditInBothDetails)
{
    // A switch of 1 enables its edit (and lookup); 0, 2 or none disable it.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.parametros SET rec_acrescimo1_permite_valor = 0, rec_acrescimo2_permite_conta = 2,"
        " rec_desconto1_permite_valor = NULL, rec_desconto2_permite_conta = 0 WHERE codigo_empresa = 1"));
    // Linha 0 to 3 are addition 1, addition 2, discount 1 and discount 2, each with a value edit
    // and an account edit. The four switches set above to 0, 2 or NULL are the four cases expected
    // disabled; the other four keep the value of the fixture.
    const struct {
        int Linha;
        bool Conta;
        bool Habilitado;
    } casos[] = {{0, false, false}, {0, true, true},  {1, false, true}, {1, true, false},
                 {2, false, false}, {2, true, true},  {3, false, true}, {3, true, false}};
    // Both details can be passed as TControlesLinha, so one check serves the title and the cheque
    // and the two cannot drift apart unnoticed.
    auto verifica = [&](credito::TControlesLinha &l) {
        for (const auto &c : casos) {
            SCOPED_TRACE(QStringLiteral("linha %1 %2").arg(c.Linha).arg(c.Conta ? "conta" : "valor").toStdString());
            TDBEdit *e = c.Conta ? l.Editor->Conta[c.Linha] : l.Editor->Valor[c.Linha];
            EXPECT_EQ(e->Enabled(), c.Habilitado);
            EXPECT_EQ(e->Color(), c.Habilitado ? clWindow : clBtnFace);
            if (c.Conta) {
                // The lookup follows the account switch alone; a value edit has no lookup to
                // compare.
                EXPECT_EQ(l.Editor->Pesquisa[c.Linha]->Enabled(), c.Habilitado);
            }
        }
    };
    Titulo("7651");
    DetalheTitulo([&](TF_Identificacao_Credito_Por_Titulo_Detalhe *d) {
        verifica(*d);
        FormDriver::Click(d->B_Sair);
    });
    Cheque("7661");
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Por_Cheque_Detalhe"), [&](TForm *form) {
        auto *d = dynamic_cast<TF_Identificacao_Credito_Por_Cheque_Detalhe *>(form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), QStringLiteral("Detalhes Identificação Crédito Cheques"));
        verifica(*d);
        FormDriver::Click(d->B_Sair);
    });
    f->b_baixardetalheCh->Click();
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(PorTituloGrava, TheChequeDetailRefusesAnAmountWithoutAccountAndHandsBackTheRest)
{
    Cheque("7661");
    ASSERT_EQ(f->valor_liquido_cheque, Currency::FromInt(500));
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Por_Cheque_Detalhe"), [&](TForm *form) {
        auto *d = dynamic_cast<TF_Identificacao_Credito_Por_Cheque_Detalhe *>(form);
        ASSERT_NE(d, nullptr);
        TQuery *c = f->Q_Cheque_Selecionado;
        // Discount 1 has an account from the start and discount 2 has none. Of the two amounts
        // only the second can cause the refusal.
        Valor(c, "DESCONTO1", "20");
        Valor(c, "DESCONTO2", "1");
        d->Editor->Atualiza_Valor();
        FormDriver inner;
        inner.ExpectMessage(QStringLiteral("Falta Conta Desconto 2 !"));
        FormDriver::Click(d->B_Grava);
        EXPECT_TRUE(inner.Done());
        // The refusal holds back the whole row: discount 1 was complete, yet it has not been
        // handed to the form either.
        EXPECT_EQ(f->desconto1, Currency());
        Valor(c, "DESCONTO2", "0");
        d->Editor->Atualiza_Valor();
        FormDriver::Click(d->B_Grava);
        inner.ExpectNoErrors();
    });
    f->b_baixardetalheCh->Click();
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(f->desconto1, Currency::FromInt(20));
    EXPECT_EQ(f->desconto2, Currency());
    EXPECT_EQ(f->conta_desconto1, 7632);
    // The cheque's 500,00 less the discount of 20,00. The discount of 1 was set back to zero
    // before the accepted save and does not count.
    EXPECT_EQ(f->valor_liquido_cheque, Currency::FromInt(480));
    EXPECT_EQ(f->lblVrDescontoCh->Caption(), QStringLiteral("20,00"));
}

TEST_F(PorTituloGrava, CreditsSettleTheTitleWithTheAdditionSharedAndTheFormEmptied)
{
    FormDriver driver;
    Titulo("7651");
    // Net 1.000,00 plus an addition of 120,00 on account "31".
    DetalheTitulo([&](TF_Identificacao_Credito_Por_Titulo_Detalhe *d) {
        Valor(f->Q_Titulo, "ACRESCIMO1", "120");
        d->Editor->Atualiza_Valor();
        FormDriver::Click(d->B_Grava);
    });
    ASSERT_EQ(f->valor_liquido_titulo, Currency::FromInt(1120));
    f->Edit1->Clear();
    f->b_executa->Click();
    // The amounts add up to the net of the title exactly: 30,00 + 500,00 + 590,00 = 1.120,00.
    // Credit 811 is smaller than an equal share of the addition, 120,00 / 3 = 40,00, and so forces
    // the remainder onto the others.
    Escolhe({{811, nullptr}, {812, nullptr}, {813, "590"}});
    ASSERT_EQ(Escolhidos(), (QStringList{QStringLiteral("811|30.0000"), QStringLiteral("812|500.0000"),
                                         QStringLiteral("813|590.0000")}));

    // One cent off either way: nothing is written, the form stays.
    for (const char *valor : {"589.99", "590.01"}) {
        SCOPED_TRACE(valor);
        // Only credit 813 changes, giving sums of 1.119,99 and 1.120,01 against 1.120,00. This
        // shows that the comparison is exact in both directions.
        Escolhe({{813, valor}});
        driver.ExpectMessage(credito::MsgSomaCreditosTitulo);
        EXPECT_EQ(Grava(), QString());
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Contagem(QStringLiteral("korva_fin.recebimento_titulo")), 0);
        EXPECT_EQ(f->lblTitulo->Caption(), QStringLiteral("CI-7651"));
    }
    // Back to the matching sum. The same form and chosen credits are used, so the save below also
    // shows that a refusal leaves them fit for another try.
    Escolhe({{813, "590"}});

    EXPECT_EQ(Grava(), QString());
    driver.ExpectNoErrors();
    // The small credit covers only 30,00 of its 40,00 share; the other two
    // take the 10,00 left between them. Each net is the amount taken.
    EXPECT_EQ(Recebimentos(7651),
              (QStringList{QStringLiteral("811|0.00|30.00|0.00|0.00|0.00|30.00|2026-12-10|7632"),
                           QStringLiteral("812|455.00|45.00|0.00|0.00|0.00|500.00|2026-12-11|7632"),
                           QStringLiteral("813|545.00|45.00|0.00|0.00|0.00|590.00|2026-12-12|7632")}));
    EXPECT_NE(Um(QStringLiteral("SELECT data_baixa FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 7651")),
              QStringLiteral("<null>"));
    // A credit is marked identified only when used up. 813 had 800,00 and gave 590,00, so it stays
    // pending with 210,00 open, the value looked for further down.
    EXPECT_EQ(Identificacao(811), QStringLiteral("hoje"));
    EXPECT_EQ(Identificacao(812), QStringLiteral("hoje"));
    EXPECT_EQ(Identificacao(813), QStringLiteral("pendente"));
    // Emptied, and the credit used in part still offered with what is left.
    EXPECT_EQ(f->lblTitulo->Caption(), QString());
    EXPECT_TRUE(Escolhidos().isEmpty());
    EXPECT_FALSE(f->SpeedButton3->Enabled());
    EXPECT_TRUE(f->qryCreditoIndefinido->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 813));
    EXPECT_EQ(f->qryCreditoIndefinido->FieldByName("VALOR")->AsCurrency(), Currency::FromInt(210));
    EXPECT_FALSE(f->qryCreditoIndefinido->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 812));
    // The list was searched again: it shows 811 identified.
    ASSERT_TRUE(Q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 811));
    EXPECT_FALSE(Q->FieldByName("DATA_IDENTIFICACAO")->IsNull());
}

TEST_F(PorTituloGrava, CreditsSettleTheChequeAndAReturnCountsTowardsTheCredit)
{
    FormDriver driver;
    f->Edit1->Clear();
    f->b_executa->Click();
    Cheque("7661");
    // 815 has 100,00 free after its return of 50,00.
    Escolhe({{815, nullptr}, {813, "401"}});
    driver.ExpectMessage(credito::MsgSomaCreditosCheque);
    EXPECT_EQ(Grava(), QString());
    EXPECT_EQ(Contagem(QStringLiteral("korva_fin.movimento_cheque_pre")), 0);
    Escolhe({{813, "400"}});
    EXPECT_EQ(Grava(), QString());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // One movement per credit, each with the amount taken and the bank date of its own credit, not
    // the day of the identification. The join needs both the bank movement and the cheque to agree
    // with the link.
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT l.id_credito_indefinido, m.tipo, m.valor, m.valor_liquido, to_char(m.data, 'YYYY-MM-DD')"
                  "  FROM korva_fin.movimento_cheque_pre m JOIN korva_fin.credito_identificado_cheque l"
                  "    ON l.sequencial_movimento_bancario = m.sequencial_movimento_bancario"
                  "   AND l.sequencial_cheque_pre = m.sequencial_cheque_pre"
                  " WHERE m.sequencial_cheque_pre = 7661 ORDER BY l.id_credito_indefinido")),
              (QStringList{QStringLiteral("813|1|400.00|400.00|2026-12-12"),
                           QStringLiteral("815|1|100.00|100.00|2026-12-13")}));
    EXPECT_NE(Um(QStringLiteral("SELECT data_baixa FROM korva_fin.cheque_pre WHERE sequencial_cheque_pre = 7661")),
              QStringLiteral("<null>"));
    EXPECT_EQ(Identificacao(815), QStringLiteral("hoje"));
    // 813 gave 400,00 of its 800,00 and stays open, while 815 is used up by 100,00 because its
    // return of 50,00 counts as spent.
    EXPECT_EQ(Identificacao(813), QStringLiteral("pendente"));
    EXPECT_EQ(f->lblNumeroCheque->Caption(), QString());
}

TEST_F(PorTituloGrava, ACreditInAnotherCurrencyIsRefusedAndNothingIsWritten)
{
    FormDriver driver;
    f->Edit1->Clear();
    f->b_executa->Click();
    Titulo("7652");
    const Currency liquido = f->valor_liquido_titulo;
    Escolhe({{814, "100"}, {813, nullptr}});
    // Credit 813 takes the net less the 100,00 of 814, so the sum is right and only the currency
    // is left to refuse. The text behind constData() lives until the end of the whole statement,
    // which covers the call.
    Escolhe({{813, (liquido - Currency::FromInt(100)).ToString().toLatin1().constData()}});
    driver.ExpectMessage(credito::MsgMoedaTitulo);
    // Unlike the wrong sum, which ends quietly after its message, a wrong currency ends the save
    // with an abort.
    EXPECT_EQ(Grava(), QStringLiteral("<abortado>"));
    Cheque("7662");
    // The chosen credits outlive the change from title to cheque: 814 still takes 100,00, so
    // lowering 813 to 220,00 makes a sum of 320,00.
    Escolhe({{813, "220"}});
    driver.ExpectMessage(credito::MsgMoedaCheque);
    EXPECT_EQ(Grava(), QStringLiteral("<abortado>"));
    EXPECT_TRUE(driver.Done());
    // Covers both attempts at once: the receipts, the cheque movements and their links must still
    // be without rows.
    for (const QString &t : TabelasDaConfirmacao.mid(0, 4))
        EXPECT_EQ(Contagem(t), 0) << t.toStdString();
    EXPECT_EQ(Escolhidos().size(), 2);
}

TEST_F(PorTituloGrava, AThreeCreditRunIsAllOrNothingWithTheWithdrawalInstruction)
{
    // Title 7657 (400,00) is at the bank: the run issues its withdrawal
    // instruction with the receipts.
    korvatest::AllOrNothing c;
    c.Tables = TabelasDaConfirmacao;
    c.Fresh = [] { Restaura(); };
    c.Operation = [&] {
        FormDriver driver;
        // Each run starts on a restored database, so the forms are built anew; those of the run
        // before would still show the old rows.
        Prepara();
        f->Edit1->Clear();
        f->b_executa->Click();
        Titulo("7657");
        // 30,00 + 170,00 + 200,00 = 400,00, the value of the title, with one credit used whole and
        // two in part.
        Escolhe({{811, nullptr}, {812, "170"}, {813, "200"}});
        const QStringList escolhidos = Escolhidos();
        const QString erro = Grava();
        // Roda turns an exception into text. The harness needs to see the failure, so after
        // checking the form the text is thrown again as an exception; without that a failed run
        // would look like a good one.
        if (erro.isEmpty())
            return;
        // The form keeps its title and chosen credits for a second try.
        EXPECT_EQ(f->lblTitulo->Caption(), QStringLiteral("CI-7657"));
        EXPECT_EQ(Escolhidos(), escolhidos);
        throw Exception(erro);
    };
    // Counting the writes carries the operation out, and the checks below read what that run left.
    // They have to stand before FailsWholeAtEveryWrite, which restores the data and runs it again.
    const int escritas = korvatest::CountWrites(c);
    EXPECT_GE(escritas, 10);
    EXPECT_EQ(Recebimentos(7657).size(), 3);
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber = 7657"
                                " AND codigo_instrucao_cobranca = 9")),
              QStringLiteral("1"));
    EXPECT_EQ(Identificacao(811), QStringLiteral("hoje"));
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// On the demo data, as the user goes: the list on the collection account,
// the title found, its detail saved, three credits chosen with the last one
// lowered, "&Grava".
TEST_F(PorTituloGrava, OnTheDemoDataThreeDepositsIdentifyTheTitle)
{
    const receivertest::TBancoDemo banco(QStringLiteral("_por_titulo_demo"));
    // The forms made by SetUp belong to the session of the ordinary test database, so they go
    // before the program is pointed at the demo one.
    Fecha();
    TComponent::Free(F_Identificacao_Credito);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        FormDriver driver;
        CriaLista();
        form->Show();
        form->DBLookupComboBox1->SetKeyValue(1);
        form->Edit2->SetText(QStringLiteral("778899"));
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(false);
        form->CheckBox3->SetChecked(false);
        const TDateTime hoje = Now().DateOnly();
        // The range is counted back from the current day, not from the fixed December dates of the
        // other tests.
        form->AdrockDateTimeEdit1->SetDate(hoje - 10);
        form->AdrockDateTimeEdit2->SetDate(hoje);
        form->b_executaClick(form->b_executa);
        ASSERT_TRUE(Q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 8101));

        // Set before the click on btnPorTitulo further down, which does not return until the form
        // closes. The whole dialogue of the user therefore runs inside this block.
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Por_Titulo"), [&](TForm *) {
            // The list form opened this one itself, without Prepara, so "f" is set here for the
            // helpers used below.
            f = F_Identificacao_Credito_Por_Titulo;
            EXPECT_EQ(f->Label21->Caption(), QStringLiteral("Bradesco Cobrança Modelo"));
            Titulo("8101");
            EXPECT_EQ(f->lblTitulo->Caption(), QStringLiteral("8101-01"));
            EXPECT_EQ(f->lblValorLiquido->Caption(), QStringLiteral("1.000,00"));
            // Saved without a change, so the net must come back as the same 1.000,00.
            DetalheTitulo([&](TF_Identificacao_Credito_Por_Titulo_Detalhe *d) { FormDriver::Click(d->B_Grava); });
            EXPECT_EQ(f->valor_liquido_titulo, Currency::FromInt(1000));
            // 600,00 + 300,00 + 100,00 = 1.000,00. The last deposit has 250,00, which leaves the
            // 150,00 checked after the save.
            Escolhe({{8101, nullptr}, {8102, nullptr}, {8103, "100"}});
            EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("1.000,00"));
            EXPECT_TRUE(f->SpeedButton3->Enabled());
            // A real click on the button, where Grava calls its handler directly, so here the
            // button also has to be enabled.
            FormDriver::Click(f->SpeedButton3);
            // What the user sees afterwards: the form emptied, the deposit
            // used in part still offered with what is left of it.
            EXPECT_EQ(f->lblTitulo->Caption(), QString());
            EXPECT_TRUE(Escolhidos().isEmpty());
            EXPECT_TRUE(f->qryCreditoIndefinido->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 8103));
            EXPECT_EQ(f->qryCreditoIndefinido->FieldByName("VALOR")->AsCurrency(), Currency::FromInt(150));
            EXPECT_FALSE(f->qryCreditoIndefinido->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 8101));
            if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
                FormDriver::Grab(f, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                        .filePath(QStringLiteral("TF_Identificacao_Credito_Por_Titulo_demo.png")));
            FormDriver::Click(f->B_Sair);
        });
        form->btnPorTitulo->Click();
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // The form has been left by now; clearing the pointer keeps later helpers from using it.
        f = nullptr;
        // What was written: one receipt and link per deposit, the title
        // settled, the two deposits used whole identified today.
        EXPECT_EQ(banco.Valor("SELECT string_agg(l.id_credito_indefinido || ':' || r.valor || ':' || r.valor_liquido, ' '"
                              " ORDER BY l.id_credito_indefinido) FROM korva_fin.recebimento_titulo r"
                              " JOIN korva_fin.credito_identificado l ON l.id_recebimento_titulo = r.id_recebimento_titulo"
                              " WHERE r.sequencial_titulo_receber = 8101"),
                  QStringLiteral("8101:600.00:600.00 8102:300.00:300.00 8103:100.00:100.00"));
        EXPECT_EQ(banco.Valor("SELECT (data_baixa IS NOT NULL)::text FROM korva_fin.titulo_receber"
                              " WHERE sequencial_titulo_receber = 8101"),
                  QStringLiteral("true"));
        // 8103 is missing from the result on purpose: its date is null, which makes its whole text
        // null, and string_agg leaves nulls out. The expected text thus also shows that the
        // deposit used in part is not identified.
        EXPECT_EQ(banco.Valor("SELECT string_agg(id_credito_indefinido || ':' ||"
                              " (data_identificacao = date_trunc('day', localtimestamp))::text, ' '"
                              " ORDER BY id_credito_indefinido) FROM korva_fin.credito_indefinido"
                              " WHERE id_credito_indefinido BETWEEN 8101 AND 8103"),
                  QStringLiteral("8101:true 8102:true"));
        // The list form goes while its demo session still exists and before the program is
        // switched back.
        TComponent::Free(F_Identificacao_Credito);
    }
    // The usual session is put back before the demo one is released, so the program does not keep
    // pointing at a session that is gone when TearDown runs.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
