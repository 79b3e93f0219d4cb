// One title or cheque paid by several credits: the form opened from the
// credit list, its title and cheque searches and the values they load, the
// credits it offers and the choice of credits, against the real database.

#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "credit-identification/ValorRecebimentoTitulo.h"
#include "credit-identification/tests/CreditoTeste.h"
#include "credit-identification/tests/FixtureCredito.h"
#include "credit-identification/tests/ListaCreditoTeste.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/db/Database.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

using creditotest::Linhas;
using creditotest::Um;

// Credits of December on company 1's accounts "1001" (7601) and "4004"
// (7604) and on company 2's "6006" (7606), which this login may not see:
// 801 700,00 free; 802 1.000,00 with a receipt of 300,00 and a return of
// 200,00; 803 reversed; 804 identified; 805 of company 2; 806 250,00 on
// "4004".
const QString PorTitulo = QStringLiteral(R"SQL(
DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-10', 7611, 'CRI', 'D-801', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (801, 7621, 700.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-11', 7611, 'CRI', 'D-802', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (802, 7621, 1000.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-11', 7611, 'CRI', 'D-803', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (803, 7621, 90.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-11', 7611, 'CRI', 'D-804', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (804, 7621, 80.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7606, '2026-12-11', 7611, 'CRI', 'D-805', 2);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (805, 7621, 70.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7604, '2026-12-12', 7611, 'CRI', 'D-806', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (806, 7621, 250.00, 'M', 'I', 'I');
UPDATE korva_fin.credito_indefinido SET usuario_estorno = 'KORVA_APP', data_estorno = '2026-12-12'
 WHERE id_credito_indefinido = 803;
UPDATE korva_fin.credito_indefinido SET data_identificacao = '2026-12-12' WHERE id_credito_indefinido = 804;
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,
  sequencial_movimento_bancario, data, valor, valor_liquido)
  SELECT 8801, 7651, sequencial_movimento_bancario, '2026-12-11', 300.00, 300.00
    FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 802;
INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido, id_recebimento_titulo)
  VALUES (8801, 802, 8801);
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_historico_bancario, codigo_especie_movimento, codigo_empenho, documento, data, valor, origem, nominal)
  VALUES (8802, 7601, 7612, 'DBI', 7671, 'DEV-802', '2026-12-12', 200.00, 'R', 'PAGADOR');
INSERT INTO korva_fin.credito_identificado_devolucao (id_credito_identificado_dev, id_credito_indefinido,
  sequencial_movimento_bancario, nominal) VALUES (8802, 802, 8802, 'PAGADOR');
)SQL");

// Fixture that seeds the December credits, opens the credit list on 801 and puts the form under
// test beside it. The helpers work the form through its own controls and handlers, then read both
// grids back as strings, so a test compares keys, amounts and order in one expectation. The two
// grids mirror each other: Adiciona moves credits from qryCreditoIndefinido to qryCredito, and
// Remove takes them out again. A test calls Abre before any other helper, except the one that
// opens the form through the list's button.
class PorTituloCredito : public creditotest::ListaCreditoTeste {
protected:
    void SetUp() override
    {
        // The grandparent's SetUp is called directly because the credits must be in place before
        // the list is created and opened. The order inside the script matters too: PorTitulo
        // refers to accounts, a history, a write-off type and title 7651 that it does not insert
        // itself, so kFixtureCredito has to run ahead of it.
        ModuleTest::SetUp();
        korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + PorTitulo);
        CriaLista();
        AbreLista(801);
    }
    void TearDown() override
    {
        // The global is null when the form was opened modally and closed, so the free depends on
        // it. The form goes before the list, because Prepara was handed the list's form.
        if (F_Identificacao_Credito_Por_Titulo)
            TComponent::Free(F_Identificacao_Credito_Por_Titulo);
        ListaCreditoTeste::TearDown();
    }
    // The form as the list's button prepares it, shown without its modal run.
    void Abre()
    {
        // CreateForm fills the global variable, which f then copies for the helpers. Show returns
        // at once where a modal run would block, so the test keeps control. Prepara takes the
        // list's form, and the account, company and date it starts with come from the place where
        // that list stands.
        CreateForm<TF_Identificacao_Credito_Por_Titulo>(Application, F_Identificacao_Credito_Por_Titulo);
        f = F_Identificacao_Credito_Por_Titulo;
        f->Show();
        f->Prepara(form);
    }
    // The keys and values of a credit grid, in its order.
    static QStringList Creditos(TQuery *q, const char *valor)
    {
        QStringList l;
        // A closed query gives an empty list instead of an error. An empty result therefore does
        // not tell a closed query from an open one without rows; a test that cares checks Active()
        // itself.
        if (!q->Active())
            return l;
        for (int i = 0; i < q->RecordCount(); ++i) {
            TDataSet::TRowScope linha(q, i);
            // Working in whole cents keeps the text exact and independent of the locale: 700,00
            // becomes 70000 and prints as "700.00". The second part is padded to two digits, so 5
            // cents print as "05".
            const std::int64_t c = q->FieldByName(QString::fromLatin1(valor))->AsCurrency().CentsHalfAwayFromZero();
            l << QStringLiteral("%1|%2.%3")
                     .arg(q->FieldByName("ID_CREDITO_INDEFINIDO")->AsString())
                     .arg(c / 100)
                     .arg(c % 100, 2, 10, QLatin1Char('0'));
        }
        return l;
    }
    // The two grids keep the amount in different columns. VALOR in the available grid is already
    // the free value, not the credit's stored one, and VALOR_ABERTO in the chosen grid is the
    // amount that can be edited.
    QStringList Disponiveis() { return Creditos(f->qryCreditoIndefinido, "VALOR"); }
    QStringList Escolhidos() { return Creditos(f->qryCredito, "VALOR_ABERTO"); }
    void Adiciona(std::initializer_list<int> chaves)
    {
        TQuery *q = f->qryCreditoIndefinido;
        // Marks left from an earlier call would be added along with the new ones. A single key is
        // deliberately left unmarked, so both ways of choosing are exercised: marked rows for
        // several keys, the current row for one.
        f->DBGrid1->SelectedRows().Clear();
        for (int c : chaves) {
            // A failed ASSERT leaves only this helper, not the calling test: the button is not
            // clicked and the test goes on to its own expectations.
            ASSERT_TRUE(q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), c));
            if (chaves.size() > 1)
                f->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
        f->btnAdiciona->Click();
    }
    void Remove(int chave)
    {
        ASSERT_TRUE(f->qryCredito->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), chave));
        f->btnRemove->Click();
    }
    // Runs a title search by calling the edit's exit handler directly. Criterion 0 takes the
    // title's key, 1 its number and 2 its bank number. The result is empty on success,
    // "<abortado>" when the handler aborts after its message, and otherwise the error's text.
    QString Titulo(int criterio, const QString &texto)
    {
        f->ComboBox1->SetItemIndex(criterio);
        f->edPesquisa->SetText(texto);
        return Roda([&] { f->edPesquisaExit(f->edPesquisa); });
    }
    QStringList RotulosTitulo() const
    {
        QStringList l;
        // Tests address these captions by position, so the order is fixed: 0 number, 1 due date, 2
        // open value, 3 gross, 4 addition, 5 discount, 6 net. mid(3) thus gives the four amounts
        // from gross to net.
        for (TLabel *r : {f->lblTitulo, f->lblVencimento, f->lblValorAberto, f->lblValorBruto, f->lblAcrescimo,
                          f->lblDesconto, f->lblValorLiquido})
            l << r->Caption();
        return l;
    }

    // Null until Abre runs. It does not own the form; TearDown frees that through the global
    // variable.
    TF_Identificacao_Credito_Por_Titulo *f = nullptr;
};

TEST_F(PorTituloCredito, TheListsButtonOpensItWhereTheListStands)
{
    FormDriver driver;
    // The handler has to be registered before the click, since the click returns only once the
    // modal form has closed. Inside the lambda, form is the dialog and hides the fixture's member
    // of that name, which is the list's form.
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Por_Titulo"), [&](TForm *form) {
        auto *p = dynamic_cast<TF_Identificacao_Credito_Por_Titulo *>(form);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Caption(), QStringLiteral("Identificação de Crédito por Título / Cheque"));
        EXPECT_EQ(p->Edit1->Text(), QStringLiteral("1001"));
        EXPECT_EQ(p->Label21->Caption(), QStringLiteral("Movimento Matriz"));
        EXPECT_EQ(p->Data_Base(), EncodeDate(2026, 12, 10));
        EXPECT_EQ(p->DBLookupComboBox2->KeyValue().toInt(), 1);
        // Only account "1001" is loaded here, so 806 on "4004" is absent. 802 shows 1.000,00 less
        // the receipt of 300,00 and the return of 200,00, that is 500,00.
        EXPECT_EQ(Creditos(p->qryCreditoIndefinido, "VALOR"),
                  (QStringList{QStringLiteral("801|700.00"), QStringLiteral("802|500.00")}));
        EXPECT_FALSE(p->SpeedButton3->Enabled());
        EXPECT_EQ(p->lblTotalCreditos->Caption(), QStringLiteral("0,00"));
        // Closing the form ends its modal run; without this the click on the list's button would
        // not return.
        FormDriver::Click(p->B_Sair);
    });
    form->btnPorTitulo->Click();
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The form must be gone and the variable reset when the button's click returns. TearDown
    // relies on this null to avoid a second free.
    EXPECT_EQ(F_Identificacao_Credito_Por_Titulo, nullptr);
}

TEST_F(PorTituloCredito, OnlyVisibleUnreversedPendingCreditsAtTheirFreeValue)
{
    FormDriver driver;
    Abre();
    // Every account: "4004"'s credit too, never company 2's, the reversed or
    // the identified one.
    f->Edit1->Clear();
    f->b_executa->Click();
    EXPECT_EQ(Disponiveis(), (QStringList{QStringLiteral("801|700.00"), QStringLiteral("802|500.00"),
                                          QStringLiteral("806|250.00")}));
    EXPECT_EQ(f->Label21->Caption(), QStringLiteral("< Todas >"));
    for (TLabel *l : {f->lblCodigoBanco, f->lblNomeBanco, f->lblCodigoAgencia, f->lblNomeAgencia})
        EXPECT_EQ(l->Caption(), QStringLiteral("-"));
    // 0 stands for all accounts, which is why a failed lookup below has to leave -1 instead: with
    // 0 it would read as a request for every account.
    EXPECT_EQ(f->sequencial_conta_corrente, 0);

    // An account company 1 does not have, even one company 2 has.
    for (const char *conta : {"9999", "6006"}) {
        SCOPED_TRACE(conta);
        f->Edit1->SetText(QString::fromLatin1(conta));
        driver.ExpectMessage(credito::MsgContaInvalida);
        EXPECT_EQ(Roda([&] { f->Edit1Exit(f->Edit1); }), QStringLiteral("<abortado>"));
        EXPECT_EQ(f->sequencial_conta_corrente, -1);
        EXPECT_EQ(f->Label21->Caption(), QStringLiteral("-"));
    }
    EXPECT_TRUE(driver.Done());
}

TEST_F(PorTituloCredito, AddingAndRemovingMovesCreditsThroughTheKeyLists)
{
    FormDriver driver;
    Abre();
    f->Edit1->Clear();
    f->b_executa->Click();

    // Two at once by marking them, then one by the current row.
    Adiciona({801, 806});
    // The chosen grid does not keep the order of addition: 801 was marked first but stands last,
    // and 802, added later, lands between the two.
    EXPECT_EQ(Escolhidos(), (QStringList{QStringLiteral("806|250.00"), QStringLiteral("801|700.00")}));
    EXPECT_EQ(Disponiveis(), QStringList{QStringLiteral("802|500.00")});
    EXPECT_TRUE(f->SpeedButton3->Enabled());
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("950,00"));
    // Once something is chosen, the available query's text carries the filter that leaves out the
    // chosen credits. While it still has its first text, it holds MarcadorFiltro, as checked after
    // the removal below.
    EXPECT_TRUE(f->qryCreditoIndefinido->SQL().Text().contains(credito::FiltroEscolhidos));
    Adiciona({802});
    EXPECT_EQ(Escolhidos(), (QStringList{QStringLiteral("806|250.00"), QStringLiteral("802|500.00"),
                                         QStringLiteral("801|700.00")}));
    EXPECT_TRUE(Disponiveis().isEmpty());
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("1.450,00"));
    // The count and the total come as columns of the rows themselves, so they can be read from
    // whichever row is current: three credits, and 250,00 + 500,00 + 700,00 = 1.450,00.
    EXPECT_EQ(f->qryCredito->FieldByName("QTDE_REG")->AsInteger(), 3);
    EXPECT_EQ(f->qryCredito->FieldByName("TOTAL_VALOR_ABERTO")->AsCurrency(), Currency::FromInt(1450));

    // A removal while nothing is available gives the statement back its
    // first text: every pending credit shows, the chosen ones included,
    // until the next addition excludes them again.
    Remove(806);
    EXPECT_EQ(Escolhidos(), (QStringList{QStringLiteral("802|500.00"), QStringLiteral("801|700.00")}));
    EXPECT_EQ(Disponiveis(), (QStringList{QStringLiteral("801|700.00"), QStringLiteral("802|500.00"),
                                          QStringLiteral("806|250.00")}));
    EXPECT_TRUE(f->qryCreditoIndefinido->SQL().Text().contains(credito::MarcadorFiltro));
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("1.200,00"));
    // 801 and 802 are on offer at this point although they are already chosen. Adding 806 alone
    // must put the filter back for all three, leaving nothing available and no credit chosen
    // twice.
    Adiciona({806});
    EXPECT_TRUE(Disponiveis().isEmpty());
    EXPECT_EQ(Escolhidos().size(), 3);

    // A double click on the chosen grid removes; removing the last
    // disables "&Grava".
    ASSERT_TRUE(f->qryCredito->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 801));
    // The handler is called with the grid as its sender and acts on the current row, hence the
    // Locate just before it.
    f->DBGrid2->OnDblClick(f->DBGrid2);
    Remove(802);
    Remove(806);
    EXPECT_TRUE(Escolhidos().isEmpty());
    EXPECT_FALSE(f->SpeedButton3->Enabled());
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("0,00"));
    // A double click on the available grid adds.
    ASSERT_TRUE(f->qryCreditoIndefinido->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 802));
    f->DBGrid1->OnDblClick(f->DBGrid1);
    EXPECT_EQ(Escolhidos(), QStringList{QStringLiteral("802|500.00")});
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(PorTituloCredito, ChosenAmountsStayWithinTheOpenValueAndLiveInMemoryOnly)
{
    FormDriver driver;
    Abre();
    Adiciona({801, 802});
    TQuery *q = f->qryCredito;
    ASSERT_TRUE(q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 802));
    // The limit is the free value of 500,00, not the stored 1.000,00, so a single cent above it is
    // refused. Zero and negative amounts share one message.
    const struct {
        const char *valor;
        QString mensagem;
    } recusas[] = {{"500.01", credito::MsgValorCreditoMaior},
                   {"0", credito::MsgValorCreditoZero},
                   {"-1", credito::MsgValorCreditoZero}};
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.valor);
        q->Edit();
        q->FieldByName("VALOR_ABERTO")->SetAsCurrency(Currency::FromString(QString::fromLatin1(r.valor)));
        driver.ExpectMessage(r.mensagem);
        EXPECT_EQ(Roda([&] { q->Post(); }), QStringLiteral("<abortado>"));
        // The refusal aborts the post, so the row is still being edited. Cancel then drops the
        // refused amount, and the next round starts again from 500,00.
        EXPECT_EQ(q->State(), dsEdit);
        q->Cancel();
    }
    q->Edit();
    q->FieldByName("VALOR_ABERTO")->SetAsCurrency(Currency::FromString(QStringLiteral("123.45")));
    q->Post();
    // The total follows the edited amount: 700,00 + 123,45 = 823,45.
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("823,45"));
    // Nothing reaches the database.
    EXPECT_EQ(Um(QStringLiteral("SELECT valor FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 802")),
              QStringLiteral("1000.00"));
    // The grid's own delete is refused; the credit stays chosen.
    EXPECT_EQ(Roda([&] { q->Delete(); }), QStringLiteral("<abortado>"));
    EXPECT_EQ(Escolhidos().size(), 2);
    // A sort by a column title reads the open values again.
    TColumn *coluna = f->DBGrid2->Columns(1);
    ASSERT_EQ(coluna->FieldName, QStringLiteral("ID_CREDITO_INDEFINIDO"));
    // Sorting runs the query again, so the typed 123,45 is lost and 802 is back at 500,00, giving
    // a total of 1.200,00. The order also turns to ascending keys.
    f->DBGrid2->OnTitleClick(f->DBGrid2, coluna);
    EXPECT_EQ(Escolhidos(), (QStringList{QStringLiteral("801|700.00"), QStringLiteral("802|500.00")}));
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("1.200,00"));
    EXPECT_TRUE(driver.Done());
}

TEST_F(PorTituloCredito, TheTitleSearchLoadsTheTitlesTabValues)
{
    // 7652: 500,00 due 01/12 with a fine of 10 %, at 10/12 overdue: the
    // fine goes to addition 1 with the parameters' account "31" (7632).
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET multa = 10 WHERE sequencial_titulo_receber = 7652"));
    FormDriver driver;
    Abre();
    EXPECT_EQ(Titulo(0, QStringLiteral("7652")), QString());
    // The expected addition is taken from the database's own function, less the face value of 500.
    // The next check pins it to 10 % of 500,00, so a fixture change cannot make both sides agree
    // on a wrong figure.
    const QString atualizado = Um(QStringLiteral(
        "SELECT korva_fin.pkg_titulo_receber__valor_atualizado(7652, '2026-12-10') - 500"));
    const Currency acrescimo = Currency::FromString(atualizado);
    EXPECT_EQ(acrescimo, Currency::FromInt(50));
    EXPECT_EQ(f->valor_bruto, Currency::FromInt(500));
    EXPECT_EQ(f->acrescimo1, acrescimo);
    EXPECT_EQ(f->desconto1, Currency());
    EXPECT_EQ(f->valor_liquido, Currency::FromInt(500) + acrescimo);
    EXPECT_EQ(f->valor_liquido_titulo, f->valor_liquido);
    // An account is proposed only where there is an amount: addition 1 has one and gets key 7632,
    // discount 1 is zero and stays at 0. The working row holds the same account by its code, "31".
    EXPECT_EQ(f->conta_acrescimo1, 7632);
    EXPECT_EQ(f->conta_desconto1, 0);
    EXPECT_EQ(f->Q_Titulo->FieldByName("CONTA_CA1")->AsString(), QStringLiteral("31"));
    EXPECT_TRUE(f->Q_Titulo->FieldByName("CONTA_CD1")->AsString().isEmpty());
    EXPECT_EQ(f->Q_Titulo->FieldByName("ACRESCIMOS")->AsCurrency(), acrescimo);
    EXPECT_EQ(RotulosTitulo()[0], QStringLiteral("CI-7652"));
    EXPECT_EQ(RotulosTitulo()[1], QStringLiteral("01/12/2026"));
    EXPECT_EQ(RotulosTitulo()[3], QStringLiteral("500,00"));

    // 7653 by its number: 300,00 less its 10,00 abatement is open for
    // 290,00; 2 % of that until 05/01 plus the abatement go to discount 1.
    // The updated value stays 290,00, so the net is that and the rest is
    // addition 1, exactly as the credit's own titles tab proposes.
    EXPECT_EQ(Titulo(1, QStringLiteral("CI-7653")), QString());
    // 2 % of 290,00 is 5,80, and the abatement of 10,00 brings it to 15,80.
    EXPECT_EQ(f->desconto1, Currency::FromCents(1580));
    // The gross of 290,00 less 15,80 would leave 274,20, so 15,80 of addition is needed to reach
    // the updated value of 290,00.
    EXPECT_EQ(f->acrescimo1, Currency::FromCents(1580));
    EXPECT_EQ(f->valor_liquido, Currency::FromInt(290));
    EXPECT_EQ(RotulosTitulo().mid(3), (QStringList{QStringLiteral("290,00"), QStringLiteral("15,80"),
                                                   QStringLiteral("15,80"), QStringLiteral("290,00")}));
    // The same title is given straight to the shared calculation. Its discount date, 5 January
    // 2027, lies after the base date of 10 December 2026, so the discount still applies.
    const credito::TValoresRecebimento proposto = [] {
        credito::TTituloRecebimento t;
        t.Aberto = Currency::FromInt(290);
        t.Atualizado = Currency::FromInt(290);
        t.Abatimento = Currency::FromInt(10);
        t.PercentualDesconto = Currency::FromInt(2);
        t.DataDesconto = EncodeDate(2027, 1, 5);
        credito::TRegrasRecebimento r;
        r.Multa1 = r.Mora1 = r.DescontoAte1 = r.Abatimento1 = true;
        return credito::ValoresRecebimentoTitulo(t, r, EncodeDate(2026, 12, 10));
    }();
    EXPECT_EQ(proposto.Liquido, f->valor_liquido);
    EXPECT_EQ(proposto.Desconto1, f->desconto1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(PorTituloCredito, TitlesAreFoundOnlyOpenApprovedAndVisible)
{
    FormDriver driver;
    Abre();
    // A valid title is loaded first so that each refused search has something to damage: its
    // captions and its gross of 1.000,00 must survive every case below.
    ASSERT_EQ(Titulo(0, QStringLiteral("7651")), QString());
    const QStringList antes = RotulosTitulo();
    const struct {
        int criterio;
        const char *texto;
        QString mensagem;
        QString erro;
    } casos[] = {
        {0, "7654", credito::MsgTituloNaoEncontrado, QStringLiteral("<abortado>")},   // settled
        {0, "7656", credito::MsgTituloNaoEncontrado, QStringLiteral("<abortado>")},   // company 2
        {1, "CI-9999", credito::MsgTituloNaoEncontrado, QStringLiteral("<abortado>")}, // unknown
        {2, "000", credito::MsgTituloNaoEncontrado, QStringLiteral("<abortado>")},     // no bank number
        {0, "7655", credito::MsgAprovacaoBaixa, QStringLiteral("<abortado>")},        // not approved
        {0, "abc", QStringLiteral("\"abc\" não é um número de chave válido."), QStringLiteral("<abortado>")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        driver.ExpectMessage(c.mensagem);
        EXPECT_EQ(Titulo(c.criterio, QString::fromLatin1(c.texto)), c.erro);
        EXPECT_EQ(RotulosTitulo(), antes);
        EXPECT_EQ(f->valor_bruto, Currency::FromInt(1000));
    }
    EXPECT_TRUE(driver.Done());
}

TEST_F(PorTituloCredito, WorkingRowsRefuseAccountsTheTitlesTabRefuses)
{
    FormDriver driver;
    Abre();
    ASSERT_EQ(Titulo(0, QStringLiteral("7651")), QString());
    TQuery *t = f->Q_Titulo;
    // No amount, no account: shown empty, not 0.
    EXPECT_TRUE(t->FieldByName("CONTA_CA1")->AsString().isEmpty());
    EXPECT_TRUE(t->FieldByName("CONTA_ACRESCIMO1")->IsNull());
    const struct {
        const char *conta;
        QString erro;
    } casos[] = {{"3", QStringLiteral("A conta acréscimo 1 não é do último nível !")},
                 {"32", QStringLiteral("A conta acréscimo 1 não está ativa !")},
                 {"99", QStringLiteral("A conta acréscimo 1 não está ativa !")}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.conta);
        t->Edit();
        t->FieldByName("CONTA_CA1")->SetAsString(QString::fromLatin1(c.conta));
        // These refusals arrive as an error's text and not as a message followed by an abort, so
        // no dialog is announced to the driver.
        const QString erro = Roda([&] { t->Post(); });
        EXPECT_EQ(erro, c.erro);
        t->Cancel();
    }
    t->Edit();
    t->FieldByName("CONTA_CA1")->SetAsString(QStringLiteral("31"));
    t->Post();
    // The user types the account's code; posting the row resolves "31" to its key, 7632, which is
    // the value kept in CONTA_ACRESCIMO1.
    EXPECT_EQ(t->FieldByName("CONTA_ACRESCIMO1")->AsInteger(), 7632);
    EXPECT_TRUE(driver.Done());
}

TEST_F(PorTituloCredito, TheChequeSearchLoadsItsOpenValue)
{
    FormDriver driver;
    Abre();
    f->PageControl1->SetActivePage(f->TS_Cheque);
    f->PageControl1Change(f->PageControl1);
    auto cheque = [&](int criterio, const QString &texto) {
        f->ComboBox2->SetItemIndex(criterio);
        // The change handler runs before the text is set because the criterion decides which boxes
        // are shown, such as the bank's for a search by cheque number.
        f->ComboBox2Change(f->ComboBox2);
        f->ePesqCheque->SetText(texto);
        return Roda([&] { f->ePesqChequeExit(f->ePesqCheque); });
    };
    EXPECT_EQ(cheque(0, QStringLiteral("7661")), QString());
    EXPECT_EQ(f->valor_bruto, Currency::FromInt(500));
    EXPECT_EQ(f->valor_liquido_cheque, Currency::FromInt(500));
    EXPECT_EQ(f->lblNumeroCheque->Caption(), QStringLiteral("100"));
    EXPECT_EQ(f->lblVrLiquidoCh->Caption(), QStringLiteral("500,00"));
    // "Numero Cheque" with an empty account box finds none.
    f->ComboBox2->SetItemIndex(1);
    f->ComboBox2Change(f->ComboBox2);
    // isVisibleTo asks whether the box would show if the tab page did, so the check does not
    // depend on the form being visible on screen.
    EXPECT_TRUE(f->edBanco->isVisibleTo(f->TS_Cheque));
    f->edBanco->SetText(QStringLiteral("237"));
    f->edAgencia->SetText(QStringLiteral("2290"));
    f->ePesqCheque->SetText(QStringLiteral("100"));
    driver.ExpectMessage(credito::MsgChequeInexistente);
    EXPECT_EQ(Roda([&] { f->ePesqChequeExit(f->ePesqCheque); }), QStringLiteral("<abortado>"));
    EXPECT_TRUE(f->ePesqCheque->Text().isEmpty());
    driver.ExpectMessage(QStringLiteral("\"x1\" não é um número de cheque válido."));
    f->ePesqCheque->SetText(QStringLiteral("x1"));
    EXPECT_EQ(Roda([&] { f->ePesqChequeExit(f->ePesqCheque); }), QStringLiteral("<abortado>"));
    // Neither failed search may disturb the cheque loaded before: its number is still 100,
    // although the search box was emptied.
    EXPECT_EQ(f->lblNumeroCheque->Caption(), QStringLiteral("100"));
    EXPECT_TRUE(driver.Done());
}

TEST_F(PorTituloCredito, LimpaCamposForgetsEverythingAndASecondSearchReadsAgain)
{
    FormDriver driver;
    Abre();
    ASSERT_EQ(Titulo(0, QStringLiteral("7651")), QString());
    Adiciona({801});
    f->LimpaCampos();
    EXPECT_TRUE(f->edPesquisa->Text().isEmpty());
    for (const QString &r : RotulosTitulo())
        EXPECT_TRUE(r.isEmpty());
    // Active is checked on its own because Escolhidos() would be empty for an open query without
    // rows as well.
    EXPECT_FALSE(f->qryCredito->Active());
    EXPECT_FALSE(f->SpeedButton3->Enabled());
    EXPECT_EQ(f->lblTotalCreditos->Caption(), QStringLiteral("0,00"));
    // 801 is on offer again, and 806 is still missing, so clearing the fields leaves the account
    // filter in place.
    EXPECT_EQ(Disponiveis(), (QStringList{QStringLiteral("801|700.00"), QStringLiteral("802|500.00")}));
    // The same title again is read from the database again.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET valor = 900 WHERE sequencial_titulo_receber = 7651"));
    ASSERT_EQ(Titulo(0, QStringLiteral("7651")), QString());
    // Searching the same key must not be skipped as unchanged: a kept result would still show
    // 1.000,00 here.
    EXPECT_EQ(f->valor_bruto, Currency::FromInt(900));
    EXPECT_TRUE(driver.Done());
}

TEST_F(PorTituloCredito, TwoSessionsNeverSeeEachOthersChosenCredits)
{
    FormDriver driver;
    Abre();
    Adiciona({801});
    // Another session fills its own list 1 with another credit.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.clausula_in (chave, numero, sessao) VALUES (1, 802, 'outra')"));
    // Reopening runs the statement again after the other session's row was stored. Without it the
    // grid would only repeat the rows read before, and the check would prove nothing.
    f->qryCredito->Close();
    f->qryCredito->Open();
    EXPECT_EQ(Escolhidos(), QStringList{QStringLiteral("801|700.00")});
    EXPECT_EQ(Disponiveis(), QStringList{QStringLiteral("802|500.00")});
    EXPECT_TRUE(driver.Done());
}

} // namespace
