// The settlement detail on the demo database, as an installation gets it
// with every demo file applied: the demo's open titles settled through the
// bank receipt, grain and compensation panels, and the demo's confirmed
// settlements looked at in consultation.

#include "settlement/U_AdicionarTituloPagar.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/tests/ContextoLiquidacaoTeste.h"
#include "settlement/tests/RespostasLiquidacao.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/NumEdit.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using liquidacaoteste::Junta;
using liquidacaoteste::Linhas;
using liquidacaoteste::Respostas;
using Detalhe = TF_Liquidacao_Titulo_Detalhe;

// The receivable list's choice as the demo's user makes it: company 1, the
// day the demo is looked at.
class ContextoDemo : public liquidacaoteste::ContextoTeste {
public:
    TDateTime DataBase() const override { return TDateTime::FromDateTime(QDate::currentDate(), QTime(0, 0)); }
};

class LiquidacaoDemo : public formsbasetest::ModuleTest {
protected:
    void TearDown() override
    {
        Libera();
        if (demo) {
            korvafin::DBSync(nullptr, host.get(), nullptr);
            demo.reset();
        }
        banco.reset();
        ModuleTest::TearDown();
    }
    // The module bound to a database of its own built from every demo file.
    void AbreDemo(const char *sufixo)
    {
        banco = std::make_unique<receivertest::TBancoDemo>(QString::fromLatin1(sufixo));
        demo = std::make_unique<HostSession>(banco->ConnInfo());
        formsbasetest::HostExec(*demo, QStringLiteral("SELECT set_config('korva.empresa', '1', false)"));
        korvafin::DBSync(nullptr, demo.get(), nullptr);
    }
    // A new settlement of the titles, the cashier account typed in reais as
    // the user types it.
    void Nova(QList<double> titulos, const QString &caixa)
    {
        Libera();
        contexto.titulos = std::move(titulos);
        d = new Detalhe(Application);
        d->SetContexto(&contexto);
        d->Show();
        FormDriver::FlushEvents();
        TQuery *h = d->Q_Transacao_Liquidacao.get();
        h->FieldByName("NUMERO_CONTA")->SetAsString(caixa);
        d->DBEdit1Exit(d->DBEdit1);
        h->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
        d->DBEdit8Exit(d->DBEdit8);
    }
    // A confirmed settlement opened for consultation.
    void Consulta(double id)
    {
        Libera();
        d = new Detalhe(Application);
        d->SetContexto(&contexto);
        d->v_consultando = true;
        d->v_id_transacao_liquidacao = id;
        d->Show();
        FormDriver::FlushEvents();
    }
    void Libera()
    {
        if (d) {
            if (!d->v_consultando)
                d->v_id_transacao_liquidacao = 0;
            TComponent::Free(d.data());
        }
    }
    void Vai(int tipo) { ASSERT_TRUE(d->Q_Transacao_Tipo_Baixa->Locate(QStringLiteral("CODIGO_TIPO_BAIXA"), tipo)); }
    // Types the value into the type's row and posts it, as the grid would.
    void Lanca(int tipo, const char *valor)
    {
        Vai(tipo);
        liquidacaoteste::PostaValorTipo(d, Currency::FromString(QString::fromLatin1(valor)));
    }
    TField *Banco(const char *campo) { return d->Q_Transacao_Recebimento_Titulo->FieldByName(campo); }
    // What another connection reads: only what was committed.
    std::string Valor(const char *sql) const { return banco->Valor(sql).toStdString(); }
    // OK clicked; every question answered Yes; nothing but the listed texts
    // shown and no error.
    void Confirma(const QStringList &textos = {})
    {
        Respostas respostas;
        FormDriver::Click(d->B_OK);
        EXPECT_EQ(respostas.Textos, textos);
        EXPECT_TRUE(respostas.Erros.isEmpty()) << respostas.Erros.join(QLatin1Char('|')).toStdString();
    }
    static void Retrato(TForm *f, const char *arquivo)
    {
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(f, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QString::fromLatin1(arquivo)));
    }

    std::unique_ptr<receivertest::TBancoDemo> banco;
    std::unique_ptr<HostSession> demo;
    ContextoDemo contexto;
    QPointer<Detalhe> d;
};

// Supermercado Bom Preço's title 6703-01 (2.300,00) received by TED: the
// bank type proposes the Bradesco collection account and the demo's
// receipt history, the receipt is kept at once, and the confirmation books
// the movement and settles the title.
TEST_F(LiquidacaoDemo, ADemoTitleReceivedByTEDGoesToTheDefaultAccountWithItsHistory)
{
    AbreDemo("_liquidacao_banco_demo");
    Nova({6703}, QStringLiteral("778899"));
    {
        Respostas respostas;
        Lanca(501, "2300.00");
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(d->Panel_Recebimento_Banco->Visible());
    EXPECT_EQ(Banco("NUMERO_CONTA")->AsString(), QStringLiteral("778899"));
    EXPECT_EQ(Banco("NOME_CONTA")->AsString(), QStringLiteral("Bradesco Cobrança Modelo"));
    EXPECT_EQ(Banco("DESCRICAO_HISTORICO_BANCARIO")->AsString(), QStringLiteral("Recebimento de títulos em conta"));
    EXPECT_EQ(Banco("CODIGO_ESPECIE_MOVIMENTO")->AsString(), QStringLiteral("CRE"));
    EXPECT_EQ(Valor("SELECT string_agg(sequencial_conta_corrente || ' ' || codigo_historico_bancario || ' ' || valor, ',')"
                    "  FROM korva_fin.transacao_recebimento WHERE id_transacao_recebimento > 6799"),
              "501 6701 2300.00")
        << "the receipt is committed as soon as the type is posted";
    Retrato(d, "TF_Liquidacao_Titulo_Detalhe_banco_demo.png");

    Banco("DOCUMENTO")->SetAsString(QStringLiteral("TED-6703"));
    Confirma();
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(Valor("SELECT sequencial_conta_corrente || ' ' || codigo_historico_bancario || ' ' ||"
                    " codigo_especie_movimento || ' ' || valor FROM korva_fin.movimento_bancario"
                    " WHERE documento = 'TED-6703'"),
              "501 6701 CRE 2300.00");
    EXPECT_EQ(Valor("SELECT valor_recebido || ' ' || codigo_tipo_baixa || ' ' || (data_baixa IS NOT NULL)"
                    "  FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 6703"),
              "2300.00 501 true");
    EXPECT_EQ(Valor("SELECT string_agg(r.valor || ' ' || m.documento, ',') FROM korva_fin.recebimento_titulo r"
                    "  JOIN korva_fin.movimento_bancario m USING (sequencial_movimento_bancario)"
                    " WHERE r.sequencial_titulo_receber = 6703"),
              "2300.00 TED-6703");
}

// The demo pig farm pays title 6704-01 (9.800,00) in soy delivered to the
// grain merchant's silo: the warehouse is written on the type row and the
// title is settled by the grain type.
TEST_F(LiquidacaoDemo, ADemoTitlePaidInSoyRecordsTheSiloItWasDeliveredTo)
{
    AbreDemo("_liquidacao_graos_demo");
    Nova({6704}, QStringLiteral("778899"));
    Lanca(6701, "9800.00");
    ASSERT_TRUE(d->Panel_Recebimento_Graos->Visible());
    EXPECT_FALSE(d->Panel_Recebimento_Banco->Visible());
    {
        Respostas respostas;
        d->e_Fornecedor->SetText(QStringLiteral("6701"));
        d->e_FornecedorExit(d->e_Fornecedor);
        EXPECT_EQ(d->Label25->Caption(), QStringLiteral("Cerealista Oeste Catarinense Ltda"));
        d->Edit1->SetText(QStringLiteral("6701"));
        d->Edit1Exit(d->Edit1);
        EXPECT_TRUE(respostas.Textos.isEmpty()) << respostas.Textos.join(QLatin1Char('|')).toStdString();
    }
    Retrato(d, "TF_Liquidacao_Titulo_Detalhe_graos_demo.png");
    Confirma();
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(Valor("SELECT t.id_armazem || ' ' || t.valor FROM korva_fin.transacao_tipo_baixa t"
                    "  JOIN korva_fin.transacao_titulo_receber x USING (id_transacao_liquidacao)"
                    " WHERE x.sequencial_titulo_receber = 6704 AND t.codigo_tipo_baixa = 6701"),
              "6701 9800.00");
    EXPECT_EQ(Valor("SELECT codigo_tipo_baixa || ' ' || valor FROM korva_fin.recebimento_fatura"
                    " WHERE sequencial_titulo_receber = 6704"),
              "6701 9800.00");
    EXPECT_EQ(Valor("SELECT (data_baixa IS NOT NULL)::text FROM korva_fin.titulo_receber"
                    " WHERE sequencial_titulo_receber = 6704"),
              "true");
}

// The demo's confirmed settlements as the user looks at them: the TED's
// receipt, the soy's silo, the withheld tax's voucher and the remarks of
// the price difference, nothing editable.
TEST_F(LiquidacaoDemo, TheDemosConfirmedSettlementsShowTheirReceiptsInConsultation)
{
    AbreDemo("_liquidacao_consulta_demo");
    Consulta(6701);
    Vai(501);
    EXPECT_TRUE(d->Panel_Recebimento_Banco->Visible());
    EXPECT_EQ(Banco("DOCUMENTO")->AsString(), QStringLiteral("TED-6701"));
    EXPECT_EQ(Banco("NOME_CONTA")->AsString(), QStringLiteral("Bradesco Cobrança Modelo"));
    EXPECT_TRUE(d->DBEdit5->ReadOnly());

    Consulta(6702);
    Vai(6701);
    EXPECT_TRUE(d->Panel_Recebimento_Graos->Visible());
    EXPECT_EQ(d->e_Fornecedor->Text(), QStringLiteral("6701"));
    EXPECT_EQ(d->Label25->Caption(), QStringLiteral("Cerealista Oeste Catarinense Ltda"));
    EXPECT_EQ(d->Edit1->Text(), QStringLiteral("6701"));
    Vai(6702);
    EXPECT_TRUE(d->Panel_Recebimento_Retencao->Visible());
    EXPECT_EQ(d->DBEdit10->Text(), QStringLiteral("CR-2026/0457"));
    EXPECT_EQ(d->DBEdit11->Text(), QStringLiteral("FAT-88120"));
    Vai(505);
    EXPECT_TRUE(d->Panel_Recebimento_Cancelamento->Visible());
    EXPECT_EQ(d->mmObservacao->Text(), QStringLiteral("Diferença de preço da ração acordada com o cliente"));
    EXPECT_TRUE(d->mmObservacao->ReadOnly());
    Retrato(d, "TF_Liquidacao_Titulo_Detalhe_consulta_demo.png");
}

// The demo cooperative's title 6802-01 (3.000,00) met against its open
// payables: the offer is accepted, the picker lists the feed invoice and
// what is left of the piglet invoice, the compensation takes the titles'
// 3.000,00 and the confirmation settles the title with it.
TEST_F(LiquidacaoDemo, ADemoCooperativesTitleIsCompensatedAgainstItsOpenPayables)
{
    AbreDemo("_liquidacao_compensacao_demo");
    QStringList oferecidos;
    QString total;
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Identificamos que o Cliente 6801 - Cooperativa Agropecuária Alfa possui "
                                            "Títulos a Pagar abertos. Deseja compensá-los?"),
                             mrYes);
        driver.ExpectModal(QStringLiteral("Adicionar Títulos a Pagar"), [&](TForm *f) {
            auto *p = static_cast<TF_AdicionarTituloPagar *>(f);
            for (p->Q_TitulosPagar->First(); !p->Q_TitulosPagar->Eof(); p->Q_TitulosPagar->Next())
                oferecidos << p->Q_TitulosPagar->FieldByName("NUMERO_TITULO")->AsString() + u' ' +
                                  p->Q_TitulosPagar->FieldByName("VALOR")->AsCurrency().ToString();
            total = p->Q_TitulosPagar->FieldByName("TOTAL_TIT_PAGAR")->AsCurrency().ToString();
            Retrato(p, "TF_AdicionarTituloPagar_demo.png");
            FormDriver::Click(p->B_SelecionarTodos);
            FormDriver::Click(p->B_OK);
        });
        Nova({6802}, QStringLiteral("778899"));
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(oferecidos, QStringList({"NF-32990 1500.0000", "NF-33012 1800.0000"}));
    EXPECT_EQ(total, QStringLiteral("3300.0000"));
    EXPECT_EQ(d->Q_TitulosPagar_Selecionados->RecordCount(), 2);
    EXPECT_TRUE(d->B_ExcluiTitulo->Enabled());
    EXPECT_EQ(Valor("SELECT t.valor::text FROM korva_fin.transacao_tipo_baixa t"
                    "  JOIN korva_fin.transacao_titulo_receber x USING (id_transacao_liquidacao)"
                    " WHERE x.sequencial_titulo_receber = 6802 AND t.codigo_tipo_baixa = 6801"),
              "3000.00");
    Retrato(d, "TF_Liquidacao_Titulo_Detalhe_compensacao_demo.png");

    Confirma();
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(Valor("SELECT codigo_tipo_baixa || ' ' || valor FROM korva_fin.recebimento_fatura"
                    " WHERE sequencial_titulo_receber = 6802"),
              "6801 3000.00");
    EXPECT_EQ(Valor("SELECT (data_baixa IS NOT NULL)::text FROM korva_fin.titulo_receber"
                    " WHERE sequencial_titulo_receber = 6802"),
              "true");
    EXPECT_EQ(Junta(Linhas(QStringLiteral("SELECT COUNT(*) L FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99"))), "0")
        << "the choice is emptied when the detail closes";
}

} // namespace
