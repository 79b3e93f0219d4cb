// The return-reason register driven as a user would, on the real database:
// a new reason's defaults, the weight-loss lock, the active and inactive
// lists and the listing.

#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/report/QuickRep.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/ui/TestDriver.h"
#include "returns/U_MotivoDevolucao.h"
#include "returns/U_MotivoDevolucaoDetalhe.h"

using formsbasetest::LinhasDe;

// Readable values in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
using korvatest::FormDriver;

namespace {

// Reasons 1 and 2 are active and 3 is not, and only reason 2 starts as a weight loss; the tests'
// expected lists rest on this mix. The sequence is set to 40, so its next value is 41, the code
// the first new reason must get.
const QString Fixture = QStringLiteral(R"SQL(
TRUNCATE korva_ven.motivo_devolucao_venda, korva_ven.setor_ocorrencia_devolucao;
DELETE FROM korva.usuario_restricao;
INSERT INTO korva_ven.setor_ocorrencia_devolucao (id_setor_ocorrencia_devolucao, descricao) VALUES
  (1, 'Expedição'), (2, 'Comercial');
INSERT INTO korva_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, quebra_peso, confirmar_motivo,
  id_setor_ocorrencia_devolucao, ativo) VALUES
  (1, 'Avaria', 0, 0, 1, 1), (2, 'Quebra no transporte', 1, 1, 1, 1), (3, 'Desistência', 0, 1, 2, 0);
SELECT setval('korva_ven.sq_motivo_devolucao_venda', 40);
)SQL");

// Handed to ExpectModal in the tests that open the detail form.
const QString Detalhe = QStringLiteral("Motivo Devolução Detalhe");

class MotivoDevolucao : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        // The fixture must be in the database before the form is created and shown, so that the
        // list it opens holds these rows and not those of an earlier test.
        ModuleTest::SetUp();
        korvatest::AdminExec(Fixture);
        CreateForm<TF_MotivoDevolucao>(Application, F_MotivoDevolucao);
        F_MotivoDevolucao->Show();
    }
    void TearDown() override
    {
        // The form goes before the base tears down; a form that was never created is skipped.
        if (F_MotivoDevolucao)
            TComponent::Free(F_MotivoDevolucao);
        ModuleTest::TearDown();
    }
    TQuery *Q() { return F_MotivoDevolucao->Q_MotivoDevolucao; }
    // Read again at each call, so a handler reaches the detail form of the modal then open.
    TF_MotivoDevolucaoDetalhe *D() { return F_MotivoDevolucaoDetalhe; }
    // The list as shown: code, description and the two display columns.
    QStringList Lista()
    {
        // Walks the form's own query, so the cursor moves and ends on the last row. A test that
        // acts on a given row afterwards has to Locate it first.
        QStringList l;
        for (Q()->First(); !Q()->Eof(); Q()->Next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(Q()->FieldByName("CODIGO_MOTIVO_DEVOLUCAO_VENDA")->AsString(),
                          Q()->FieldByName("DESCRICAO")->AsString(),
                          Q()->FieldByName("DESCRICAO_QUEBRA_PESO")->AsString(),
                          Q()->FieldByName("DESCRICAO_CONFIRMAR")->AsString());
        return l;
    }
    static QStringList Tabela()
    {
        // Reads the table past the form. The three digits are weight loss, confirmation and
        // active, so "101" is an active weight loss that needs no confirmation. A reason without a
        // sector shows "-", since a null would blank the whole line. The order is that of the
        // composed text, not of the number: a code 10 would come before 2.
        return LinhasDe(QStringLiteral(
            "SELECT codigo_motivo_devolucao_venda || ' ' || descricao || ' ' || quebra_peso || confirmar_motivo || "
            "ativo || ' ' || coalesce(id_setor_ocorrencia_devolucao::text, '-') L "
            "FROM korva_ven.motivo_devolucao_venda ORDER BY 1"));
    }
};

} // namespace

TEST_F(MotivoDevolucao, ANewReasonIsActiveNotAWeightLossAndToBeConfirmed)
{
    EXPECT_EQ(F_MotivoDevolucao->Caption(), QStringLiteral("Motivo Devolução"));
    // Reason 3 is missing because the form opens on the active list.
    EXPECT_EQ(Lista(), (QStringList{"1 Avaria Não Não", "2 Quebra no transporte Sim Sim"}));
    QStringList titulos;
    for (int i = 0; i < F_MotivoDevolucao->DBGrid1->ColumnCount(); ++i)
        titulos << F_MotivoDevolucao->DBGrid1->Columns(i)->Caption;
    EXPECT_EQ(titulos, (QStringList{"Código", "Descrição", "Quebra de Peso", "Confirmar Motivo"}));

    // The first new reason keeps the defaults, the second is made a weight
    // loss that needs no confirmation.
    for (bool quebra : {false, true}) {
        SCOPED_TRACE(quebra);
        FormDriver driver;
        // The expectation is set before the click on B_Novo, because the modal form runs inside
        // that click and the handler has to fill, save and close it.
        driver.ExpectModal(Detalhe, [&](TForm *) {
            EXPECT_FALSE(D()->ckbQuebraPeso->Checked());
            EXPECT_FALSE(D()->ckbQuebraPeso->ReadOnly());
            EXPECT_TRUE(D()->ckbConfirmar->Checked());
            EXPECT_TRUE(D()->ckbAtivo->Checked());
            // The code is already shown before anything is saved: 41 on the first pass, 42 on the
            // second.
            EXPECT_EQ(D()->DBText1->Caption(), quebra ? QStringLiteral("42") : QStringLiteral("41"));
            FormDriver::Type(D()->DBEdit1, quebra ? QStringLiteral("Peso menor") : QStringLiteral("Atraso"));
            // Comercial has id 2, the last figure expected for rows 41 and 42.
            D()->cmbSetorOcorrenciaDevolucao->SelectByUser(0);   // "Comercial", ordered by description
            if (quebra) {
                // Each click flips a default: weight loss goes from off to on and confirmation
                // from on to off, which gives "101" for code 42 against "011" for the untouched
                // 41.
                FormDriver::Click(D()->ckbQuebraPeso);
                FormDriver::Click(D()->ckbConfirmar);
            }
            FormDriver::Click(D()->B_Grava);
            FormDriver::Click(D()->B_Sair);
        });
        FormDriver::Click(F_MotivoDevolucao->B_Novo);
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Tabela(), (QStringList{"1 Avaria 001 1", "2 Quebra no transporte 111 1", "3 Desistência 010 2",
                                     "41 Atraso 011 2", "42 Peso menor 101 2"}));
    // The form's list has to show both new rows without the test reopening it.
    EXPECT_EQ(Lista(), (QStringList{"1 Avaria Não Não", "2 Quebra no transporte Sim Sim", "41 Atraso Não Sim",
                                    "42 Peso menor Sim Não"}));
}

TEST_F(MotivoDevolucao, ASavedWeightLossCannotBeChangedBack)
{
    for (int codigo : {1, 2}) {
        SCOPED_TRACE(codigo);
        // B_Altera edits the row under the cursor, so the reason is located first.
        ASSERT_TRUE(Q()->Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), codigo));
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            // The lock follows the saved value: reason 1 can still become a weight loss, reason 2
            // can no longer stop being one.
            EXPECT_EQ(D()->ckbQuebraPeso->ReadOnly(), codigo == 2);
            EXPECT_EQ(D()->ckbQuebraPeso->Checked(), codigo == 2);
            // A read-only box takes no click (the driver's click would
            // bypass that): only the other one is ticked.
            if (!D()->ckbQuebraPeso->ReadOnly())
                FormDriver::Click(D()->ckbQuebraPeso);
            FormDriver::Click(D()->ckbConfirmar);
            FormDriver::Click(D()->B_Grava);
            FormDriver::Click(D()->B_Sair);
        });
        FormDriver::Click(F_MotivoDevolucao->B_Altera);
        driver.ExpectNoErrors();
    }
    // The first became a weight loss; the second stayed one.
    EXPECT_EQ(Tabela().mid(0, 2), (QStringList{"1 Avaria 111 1", "2 Quebra no transporte 101 1"}));
}

TEST_F(MotivoDevolucao, InactiveListsInactiveReasonsAndAReasonSavedActiveLeavesIt)
{
    FormDriver driver;
    // Index 1 of the group is the inactive list, index 0 the active one.
    F_MotivoDevolucao->rdgAtivos->SetItemIndex(1);
    EXPECT_EQ(Lista(), (QStringList{"3 Desistência Não Sim"}));
    // Changing the list hands the focus to the grid.
    EXPECT_EQ(F_MotivoDevolucao->ActiveControl(), F_MotivoDevolucao->DBGrid1);

    driver.ExpectModal(Detalhe, [&](TForm *) {
        EXPECT_FALSE(D()->ckbAtivo->Checked());
        FormDriver::Click(D()->ckbAtivo);
        FormDriver::Click(D()->B_Grava);
        FormDriver::Click(D()->B_Sair);
    });
    // No Locate is needed: the list holds one row, and Lista left the cursor on it.
    FormDriver::Click(F_MotivoDevolucao->B_Altera);
    driver.ExpectNoErrors();
    // The list is still the inactive one, and its only reason has just been saved as active.
    EXPECT_TRUE(Lista().isEmpty());
    F_MotivoDevolucao->rdgAtivos->SetItemIndex(0);
    EXPECT_EQ(Lista().size(), 3);

    // A reason is deleted after the question.
    ASSERT_TRUE(Q()->Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), 1));
    // The question is answered from inside the click on B_Exclui, so the answer is lined up
    // beforehand.
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(F_MotivoDevolucao->B_Exclui);
    driver.ExpectNoErrors();
    // Reason 1 is gone from the table, not just from the list, and reason 3 keeps the active flag
    // saved above.
    EXPECT_EQ(Tabela(), (QStringList{"2 Quebra no transporte 111 1", "3 Desistência 011 2"}));
}

TEST_F(MotivoDevolucao, TheListingIsTitledAfterTheRegister)
{
    reporttest::OutputDir saida;
    const QString pdf = saida.File(QStringLiteral("motivos.pdf"));
    // Stands in for the preview window and writes the report to a file whose text can be read
    // back.
    SetReportPreviewHandler([&](TCustomReport &relatorio) { relatorio.ExportToPdf(pdf); });
    FormDriver driver;
    FormDriver::Click(F_MotivoDevolucao->B_Print);
    // The handler refers to this test's local path, so it is taken off before the test ends.
    SetReportPreviewHandler(nullptr);
    driver.ExpectNoErrors();
    const QString texto = reporttest::PdfText(pdf);
    for (const char *esperado : {"Listagem Motivo Devolução", "Quebra de Peso", "Confirmar Motivo", "Avaria"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // Reason 3 is inactive, and the listing is printed while the active list is showing.
    EXPECT_FALSE(texto.contains(QStringLiteral("Desistência")));
}
