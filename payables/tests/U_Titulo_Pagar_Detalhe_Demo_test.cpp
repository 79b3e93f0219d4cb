// The payable detail on the demo database, as an installation gets it with
// every demo file applied: the feed purchase split into its remaining
// installments, and the pig-lot invoice's payment records in the tab
// "Modalidade Pagamento".

#include "frame/tests/FrameTestSupport.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QDate>
#include <QDir>

using korvatest::FormDriver;

namespace {

class PagarDemo : public frametest::ModuleTest {
protected:
    void TearDown() override
    {
        if (F_Titulo_Pagar)
            TComponent::Free(F_Titulo_Pagar);
        if (demo) {
            korvafin::DBSync(nullptr, host.get(), nullptr);
            demo.reset();
        }
        banco.reset();
        ModuleTest::TearDown();
    }
    // The module bound to a database of its own built from every demo file,
    // the list shown with every title in view, on the title.
    void AbreDemo(const char *sufixo, int chave)
    {
        banco = std::make_unique<receivertest::TBancoDemo>(QString::fromLatin1(sufixo));
        TComponent::Free(F_Titulo_Pagar);
        demo = std::make_unique<HostSession>(banco->ConnInfo());
        korvafin::DBSync(nullptr, demo.get(), nullptr);
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        lista = F_Titulo_Pagar;
        Q = lista->Q_TituloPagar;
        det = lista->F_Titulo_Pagar_Detalhe;
        lista->Show();
        lista->CheckBox4->SetChecked(false);
        for (TCheckBox *c : {lista->CheckBox1, lista->CheckBox2, lista->CheckBox3})
            c->SetChecked(true);
        FormDriver::Click(lista->B_Pesquisa);
        ASSERT_TRUE(Q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave)) << chave;
    }
    // The title changed from the list; Olha runs while the detail shows,
    // then the detail is closed throwing away what is left unsaved.
    void Mostra(FormDriver &driver, const std::function<void()> &Olha)
    {
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            Olha();
            if (det->isVisible()) {
                if (Q->State() == dsEdit || Q->State() == dsInsert)
                    Q->Cancel();
                det->AtivaOuDesativa = false;
                det->Close();
            }
        });
        lista->B_AlteraClick(lista->B_Altera);
    }
    // What another connection reads: only what was committed.
    std::string Valor(const char *sql) const { return banco->Valor(sql).toStdString(); }
    static void Retrato(TForm *f, const char *arquivo)
    {
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(f, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QString::fromLatin1(arquivo)));
    }

    std::unique_ptr<receivertest::TBancoDemo> banco;
    std::unique_ptr<HostSession> demo;
    TF_Titulo_Pagar *lista = nullptr;
    TF_Titulo_Pagar_Detalhe *det = nullptr;
    TQuery *Q = nullptr;
};

// The cooperative's feed invoice 45120-1 (1.200,00, the first of three):
// "Gerar Parcelas" with two more installments every 30 days makes 45120-2
// and 45120-3 of the same value, each with the title's two cost rows, and
// the detail then shows the last one.
TEST_F(PagarDemo, TheDemoFeedPurchaseIsSplitIntoItsRemainingInstallments)
{
    AbreDemo("_pagar_parcelas_demo", 10101);
    FormDriver driver;
    QString mostrado;
    Mostra(driver, [&] {
        driver.ExpectModal(QStringLiteral("F_GerarParcelasContasPagar"), [&](TForm *f) {
            auto *p = dynamic_cast<TF_GerarParcelasContasPagar *>(f);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Label7->Caption(), QStringLiteral("1.200,00"));
            EXPECT_EQ(p->AdrockRadioGroup1->ItemIndex(), 2);
            EXPECT_EQ(p->Edit2->Text(), QStringLiteral("30"));
            EXPECT_EQ(DateToStr(p->cxDateEdit1->Date()), DateToStr(Q->FieldByName("DATA_VENCIMENTO")->AsDateTime()));
            p->Edit1->SetText(QStringLiteral("2"));
            Retrato(p, "TF_GerarParcelasContasPagar_demo.png");
            driver.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), mrYes);
            driver.ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"));
            FormDriver::Click(p->B_OK);
            EXPECT_NE(p->v_new_sequencial, 0);
            FormDriver::Click(p->B_Sair);
        });
        ASSERT_TRUE(det->b_parcela->Enabled());
        FormDriver::Click(det->b_parcela);
        mostrado = Q->FieldByName("NUMERO_TITULO")->AsString();
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(mostrado.toStdString(), "45120-3");
    // Number, value, days after the first installment's due date, supplier,
    // origin, and the cost rows.
    EXPECT_EQ(Valor("SELECT string_agg(t.numero_titulo || ' ' || t.valor || ' ' ||"
                    " (t.data_vencimento::date - o.data_vencimento::date) || ' ' || t.codigo_fornecedor || ' ' ||"
                    " t.origem, ',' ORDER BY t.numero_titulo)"
                    "  FROM korva_fin.titulo_pagar t, korva_fin.titulo_pagar o"
                    " WHERE o.sequencial_titulo_pagar = 10101 AND t.numero_titulo LIKE '45120-%'"
                    "   AND t.sequencial_titulo_pagar <> 10101"),
              "45120-2 1200.00 30 505 D,45120-3 1200.00 60 505 D");
    EXPECT_EQ(Valor("SELECT string_agg(t.numero_titulo || ':' || c.codigo_objeto_custo || ':' || c.valor, ' '"
                    "                  ORDER BY t.numero_titulo, c.id_custo_titulo_pagar)"
                    "  FROM korva_fin.titulo_pagar t JOIN korva_fin.custo_titulo_pagar c USING (sequencial_titulo_pagar)"
                    " WHERE t.numero_titulo IN ('45120-2', '45120-3')"),
              "45120-2:10101:1000.00 45120-2:20:200.00 45120-3:10101:1000.00 45120-3:20:200.00");
}

// The pig-lot invoice NF-61877 (4.750,00) paid by a credit in account and a
// PIX: the tab lists both records and the 750,00 left in the wallet; the
// PIX removed, the wallet value follows at once.
TEST_F(PagarDemo, TheDemoPigLotInvoiceShowsItsPaymentRecordsAndFollowsARemovedOne)
{
    AbreDemo("_pagar_modalidade_demo", 92501);
    FormDriver driver;
    QStringList registros;
    QString carteira, depois;
    int restantes = -1;
    Mostra(driver, [&] {
        det->PageControl1->SetActivePage(det->TabSheet4);
        TQuery *M = det->Q_Titulo_Modalidade;
        for (M->First(); !M->Eof(); M->Next())
            registros << M->FieldByName("MODALIDADE_PAGAMENTO")->AsString() + u' ' +
                             M->FieldByName("VALOR")->AsCurrency().ToString() + u' ' +
                             M->FieldByName("CODIGO_BANCO_FORNECEDOR")->AsString();
        carteira = det->DBText_Valor_Carteira->Caption();
        Retrato(det, "TF_Titulo_Pagar_Detalhe_modalidade_demo.png");
        ASSERT_TRUE(M->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 92502));
        driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
        FormDriver::Click(det->SpeedButton3);
        restantes = M->RecordCount();
        depois = det->DBText_Valor_Carteira->Caption();
    });
    driver.ExpectNoErrors();
    // The credit's bank is the record's own; the PIX shows the supplier's.
    EXPECT_EQ(registros, QStringList({"01 3000.0000 341", "45 1000.0000 341"}));
    EXPECT_EQ(carteira.toStdString(), "750,00");
    EXPECT_EQ(restantes, 1);
    EXPECT_EQ(depois.toStdString(), "1.750,00");
    EXPECT_EQ(Valor("SELECT string_agg(modalidade_pagamento || ' ' || valor, ',') FROM korva_fin.titulo_pagar_modalidade"
                    " WHERE sequencial_titulo_pagar = 92501"),
              "01 3000.00");
    EXPECT_EQ(Valor("SELECT valor_carteira::text FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 92501"),
              "1750.00");
}

} // namespace
