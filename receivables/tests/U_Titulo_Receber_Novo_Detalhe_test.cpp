// The receivable-title detail form on stored titles, opened as the list and
// the drill-down callers open it: origin options, enabling profiles, the
// consultation, the return mode, the installments check and the row
// refresh that keeps what the user typed.

#include "frame/tests/FrameTestSupport.h"
#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Controles.h"
#include "platform/db/Database.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include <QDir>
#include <QFile>

using korvatest::FormDriver;
using receivertest::Linhas;

// Runs the receivable-title detail form against a real database, always reached through the list
// form that holds it. The fixture seeds one title and builds the list; a typical test loads that
// title into the list's query, registers a callback for the modal form and then calls
// AlteraRegistro, NovoRegistro or ConsultaRegistro. The checks on the open form run inside that
// callback, so it has to be registered before the call that shows the form. What remains
// afterwards is checked on the query, on the forms and, through Linhas, on the stored rows. The
// query is shared by list and detail, so typed values stay visible to the test after the form
// closes.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Titles 47601..47699 of companies 471 (visible); instruction kinds "T"
// (47601) and "L" (47602); customer 47601 with a CNPJ.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 47601 AND 47699;
DELETE FROM korva_fin.adiantamento_resarcimento WHERE sequencial_titulo_receber BETWEEN 47601 AND 47699;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 47601 AND 47699;
DELETE FROM korva_fin.instrucao_cobranca WHERE codigo_instrucao_cobranca IN (47601, 47602);
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (471, 'Frigorífico Detalhe') ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 471;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 471);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (47601, 'Vendas') ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (47601, 'Receitas', 'R') ON CONFLICT DO NOTHING;
UPDATE korva_ger.empenho SET id_grupo_empenho = 47601 WHERE codigo_empenho = 47601;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (47601, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (47601, 'Açougue Detalhe', 1)
  ON CONFLICT (id_entidade) DO UPDATE SET ativa = excluded.ativa;
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, id_entidade)
  VALUES (47601, 'Açougue Detalhe Ltda', '12.345.678/0001-90', 47601)
  ON CONFLICT (codigo_cliente) DO UPDATE SET cgc = excluded.cgc, id_entidade = excluded.id_entidade;
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao) VALUES
  (47601, 'Conceder desconto', 'T'), (47602, 'Trocar empresa local', 'L');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, desconto, data_desconto, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente,
  codigo_empenho, sequencial_especie_titulo, origem, manual, situacao_aprovacao, sequencial_romaneio,
  usuario_criacao) VALUES
  (47601, 471, 471, 'D-1', 100.00, 0, localtimestamp(0), date_trunc('day', localtimestamp),
   date_trunc('day', localtimestamp) + interval '10 days', date_trunc('day', localtimestamp) + interval '10 days',
   47601, 47601, 47601, 'D', 0, NULL, 0, 'KORVA_APP');
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 47601;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
  VALUES (47601, 'Operador', 'KORVA_APP', 1, '0')
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_receber = 1, alterar_titulo = '0';
INSERT INTO korva.config_korva (moeda_nacional) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);
UPDATE korva.config_korva SET utiliza_academico = 0, utiliza_replicacao_dados = 0, controla_lucro_perda = 0;
)SQL");

// The user drops what the form holds and leaves.
void Fecha(TF_Titulo_Receber_Novo_Detalhe *d)
{
    // The cancel comes first so that no typed value is pending when the exit button is pressed.
    // Leaving with a pending value is a case of its own, tried in the return-mode test.
    d->MainTable->Cancel();
    FormDriver::Click(d->B_Sair);
}

// Holds the list form and two pointers reached through it, the query and the detail form.
// CriaLista sets all three together, so a pointer copied before it is called again must not be
// used afterwards.
class TituloReceberDetalhe : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The rows and settings go in before CriaLista, because settings can shape the forms while
        // they are built: the origin options test has to rebuild the list after changing one.
        korvatest::AdminExec(Fixture);
        // A new title takes the session's company (the list shows
        // "<Todas>"): the one this user works in.
        DataModule_Library->SetEmpresa(471);
        CriaLista();
    }
    void TearDown() override
    {
        // The demo test frees the list by itself, so this relies on the global being null once the
        // form is gone. The list goes before the base class tears down what it runs on.
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        // the login's one employee row is for each test to make
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP'"));
        ModuleTest::TearDown();
    }
    void CriaLista()
    {
        // An earlier list is freed first, so there is one list at a time and the global names the
        // live one.
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        lista = F_Titulo_Receber_Novo;
        Q = lista->Q_Titulo_Receber;
        det = lista->F_Titulo_Receber_Novo_Detalhe;
    }
    void Abre(double chave)
    {
        // Replaces whatever the query held with the one title of this key. The helper returns void
        // because ASSERT_EQ needs that, and a failed assertion leaves this helper, not the calling
        // test.
        receivertest::AbreTitulo(Q, chave);
        ASSERT_EQ(Q->RecordCount(), 1);
    }
    // The list's update object as the entry rules will give it: the title's
    // value and due date by its key.
    void InstalaAtualizacao()
    {
        // OLD_CHAVE takes the key as it was read, the other two parameters take the current values
        // of the row. Other columns are not written, so a changed title number in the table cannot
        // come from this statement.
        upd.ModifySQL().SetText(QStringLiteral(
            "UPDATE korva_fin.titulo_receber SET valor = :VALOR, data_vencimento = :DATA_VENCIMENTO "
            "WHERE sequencial_titulo_receber = :OLD_CHAVE"));
        // The query keeps a pointer to a member of the fixture. The tests that call this set it
        // back to nullptr at their end.
        Q->SetUpdateObject(&upd);
    }
    // Shows the title for change and runs Verifica inside the modal show.
    void Altera(double chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe *)> &Verifica)
    {
        Abre(chave);
        FormDriver driver;
        // Without this flag the checks in Verifica would be skipped silently if AlteraRegistro
        // returned without showing the form.
        bool visto = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
            // Verifica only looks at the form or changes it; closing is done right after it, so it
            // must not close the form itself.
            Verifica(d);
            Fecha(d);
        });
        det->AlteraRegistro(Q);
        EXPECT_TRUE(visto);
    }

    TF_Titulo_Receber_Novo *lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe *det = nullptr;
    TQuery *Q = nullptr;
    // A member rather than a local of InstalaAtualizacao, since the query goes on using it after
    // that method has returned.
    TUpdateSQL upd;
};

// Items and Values run in parallel: the caption at an index is shown for the origin code at the
// same index. With the academic setting on, "Mensalidades" and "M" enter at index 5 and push
// "Conversão" and "O" from 5 to 6. Both lists must change together, or a caption would stand for
// the wrong code.
TEST_F(TituloReceberDetalhe, TheOriginOptionsFollowTheAcademicSetting)
{
    EXPECT_EQ(det->AdrockDBRadioGroup1->Items(),
              QStringList({"Diversos", "Previsões", "Faturamento", "Contrato", "Adiantamento", "Conversão"}));
    EXPECT_EQ(det->AdrockDBRadioGroup1->Values, QStringList({"D", "P", "F", "T", "A", "O"}));
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_academico = 1"));
    // The form built under the old setting is replaced here, and det now points to the new one.
    CriaLista();
    EXPECT_EQ(det->AdrockDBRadioGroup1->Items(), QStringList({"Diversos", "Previsões", "Faturamento", "Contrato",
                                                              "Adiantamento", "Mensalidades", "Conversão"}));
    EXPECT_EQ(det->AdrockDBRadioGroup1->Values, QStringList({"D", "P", "F", "T", "A", "M", "O"}));
    EXPECT_EQ(det->Caption(), QStringLiteral("Detalhes do Título a Receber"));
    // Building the list also has to leave the return wizard in existence, hidden and with its
    // return flag off. The assertion stops the test before a null pointer would be used.
    ASSERT_NE(F_DevolucaoMercadoriaAssistente, nullptr);
    EXPECT_FALSE(F_DevolucaoMercadoriaAssistente->Visible());
    EXPECT_FALSE(F_DevolucaoMercadoriaAssistente->titulo_devolucao);
    EXPECT_EQ(F_DevolucaoMercadoriaAssistente->Caption(), QStringLiteral("Assistente - Devolução Mercadoria"));
}

// The table shows the order of the decisions. Origins F and M give Faturado and P gives Previsao,
// here with the right granted. Origin D depends on the manual flag: a title that is not manual
// follows the user's right, while a manual one follows it only in situation P and is Faturado for
// N, A, R and NULL. So D, manual 1, situation P, right 0 ends as Restrito with value and customer
// locked, and the same row with right 1 ends as Autorizado with both open.
TEST_F(TituloReceberDetalhe, TheProfileFollowsOriginApprovalAndRight)
{
    struct Caso {
        const char *origem;
        const char *manual;
        const char *situacao;   // nullptr: NULL
        const char *alterar;
        TPerfilTitulo perfil;
        // Expected state of DBEdit4; the next field covers DBEdit2 together with its search button
        // b_cliente.
        bool valorEditavel;
        bool clienteEditavel;
    };
    const Caso casos[] = {
        {"F", "0", nullptr, "1", TPerfilTitulo::Faturado, false, false},
        {"M", "0", nullptr, "1", TPerfilTitulo::Faturado, false, false},
        {"P", "0", nullptr, "1", TPerfilTitulo::Previsao, true, false},
        {"D", "0", nullptr, "1", TPerfilTitulo::Autorizado, true, true},
        {"D", "0", nullptr, "0", TPerfilTitulo::Restrito, false, false},
        {"D", "1", "N", "1", TPerfilTitulo::Faturado, false, false},
        {"D", "1", "A", "1", TPerfilTitulo::Faturado, false, false},
        {"D", "1", "R", "1", TPerfilTitulo::Faturado, false, false},
        {"D", "1", nullptr, "1", TPerfilTitulo::Faturado, false, false},
        {"D", "1", "P", "1", TPerfilTitulo::Autorizado, true, true},
        {"D", "1", "P", "0", TPerfilTitulo::Restrito, false, false},
    };
    // Each case rewrites the same title and the same employee row, setting all four inputs, so
    // nothing carries over from the case before and the order of the table is free.
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.origem) + " manual " + c.manual + " situacao " + (c.situacao ? c.situacao : "null") +
                     " alterar " + c.alterar);
        // The third marker receives a finished SQL literal: situation P arrives already in quotes,
        // a null pointer arrives as the bare word NULL. The origin and the right are quoted by the
        // statement itself, so they cannot express NULL.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET origem = '%1', manual = %2, "
                                            "situacao_aprovacao = %3 WHERE sequencial_titulo_receber = 47601; "
                                            "UPDATE korva_rh.funcionario SET alterar_titulo = '%4' WHERE username = 'KORVA_APP'")
                                 .arg(QString::fromLatin1(c.origem), QString::fromLatin1(c.manual),
                                      c.situacao ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.situacao))
                                                 : QStringLiteral("NULL"),
                                      QString::fromLatin1(c.alterar)));
        // Altera loads the title again, which is how the form gets to see the row just written.
        Altera(47601, [&](TF_Titulo_Receber_Novo_Detalhe *d) {
            EXPECT_EQ(d->PerfilAplicado, c.perfil);
            EXPECT_EQ(d->DBEdit4->ReadOnly(), !c.valorEditavel);
            EXPECT_EQ(d->DBEdit2->ReadOnly(), !c.clienteEditavel);
            EXPECT_EQ(d->b_cliente->Enabled(), c.clienteEditavel);
            // an existing title's origin cannot be changed
            for (int i = 0; i < d->AdrockDBRadioGroup1->Items().size(); ++i)
                EXPECT_FALSE(d->AdrockDBRadioGroup1->ItemEnabled(i));
            EXPECT_EQ(d->Label32->Caption(), QStringLiteral("12.345.678/0001-90"));
        });
    }
}

// Opens the same title twice under opposite conditions. It has origin D, is not manual and the
// user lacks the right, so by the profile table both openings are Restrito, and the differences
// come from the settings, the shipment, the discount and the instructions. The seeded row carries
// a discount date beside its zero discount, so finding that date null in the first opening shows
// that the form cleared it.
TEST_F(TituloReceberDetalhe, ReplicationInstructionsShipmentDiscountAndFocus)
{
    // Replication locks the company in every profile but open.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_replicacao_dados = 1, controla_lucro_perda = 1"));
    Altera(47601, [](TF_Titulo_Receber_Novo_Detalhe *d) {
        EXPECT_TRUE(d->DBEdit30->ReadOnly());
        EXPECT_FALSE(d->b_empresa->Enabled());
        EXPECT_TRUE(d->TS_LucrosPerdas->TabVisible());
        // zero discount: its date cleared and locked
        EXPECT_TRUE(d->MainTable->FieldByName("DATA_DESCONTO")->IsNull());
        EXPECT_TRUE(d->DBDateEdit4->ReadOnly());
        EXPECT_TRUE(d->DBEdit7->Enabled());
        EXPECT_TRUE(d->DBEdit11->Enabled());
        // the local company is the first field that takes the focus
        EXPECT_EQ(d->ActiveControl(), d->DBEdit11);
    });
    // Shipment, discount and both instructions are stored in one go, so the second opening shows
    // their combined effect. Turning the two settings off again also lets it prove that the profit
    // and loss tab disappears.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva.config_korva SET utiliza_replicacao_dados = 0, controla_lucro_perda = 0;"
        "UPDATE korva_fin.titulo_receber SET sequencial_romaneio = 5, desconto = 3 WHERE sequencial_titulo_receber = 47601;"
        "INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber, "
        "codigo_instrucao_cobranca) VALUES (47601, 47601, 47601), (47602, 47601, 47602)"));
    Altera(47601, [](TF_Titulo_Receber_Novo_Detalhe *d) {
        EXPECT_FALSE(d->TS_LucrosPerdas->TabVisible());
        EXPECT_FALSE(d->DBEdit7->Enabled());
        EXPECT_FALSE(d->DBDateEdit4->Enabled());
        EXPECT_FALSE(d->DBEdit11->Enabled());
        EXPECT_FALSE(d->b_Local->Enabled());
        EXPECT_FALSE(d->DBEdit2->Enabled());
        EXPECT_FALSE(d->DBEdit30->Enabled());
        EXPECT_FALSE(d->b_empresa->Enabled());
        // The counterpart of the first opening: with a discount of 3 the stored date is kept,
        // although its editor is disabled.
        EXPECT_FALSE(d->MainTable->FieldByName("DATA_DESCONTO")->IsNull());
        // the first editable field after the locked ones
        EXPECT_EQ(d->ActiveControl(), d->DBEdit12);
    });
    // Runs after the form has closed, on the instructions of the title just shown. The lower-case
    // "t" has to match the stored "T", and a text holding quotes has to be taken as a plain value
    // that no instruction kind equals.
    EXPECT_TRUE(det->PossuiInstrucaoCampo(QStringLiteral("t")));
    EXPECT_FALSE(det->PossuiInstrucaoCampo(QStringLiteral("' OR '1'='1")));
}

// The employee still lacks the right to change titles, yet a new row gets the open profile with
// value and customer editable. The title is loaded first only so that the query is open when
// NovoRegistro adds its row.
TEST_F(TituloReceberDetalhe, ANewRowOffersOnlyMiscellaneousAndForecastAndTheOpenProfile)
{
    Abre(47601);
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        EXPECT_EQ(d->PerfilAplicado, TPerfilTitulo::Aberto);
        EXPECT_FALSE(d->DBEdit4->ReadOnly());
        EXPECT_FALSE(d->DBEdit2->ReadOnly());
        // Indexes 0 and 1 are "Diversos" and "Previsões", so the comparison with 1 expects those
        // two enabled and the rest disabled.
        for (int i = 0; i < d->AdrockDBRadioGroup1->Items().size(); ++i)
            EXPECT_EQ(d->AdrockDBRadioGroup1->ItemEnabled(i), i <= 1) << i;
        // A new row has no customer yet, so the document label must not keep the one of the title
        // loaded before.
        EXPECT_EQ(d->Label32->Caption(), QString());
        Fecha(d);
    });
    det->NovoRegistro(Q);
}

// Consultation has two layers, and both are tried: the controls refuse input, and the save and
// new-row handlers refuse to work even when called directly.
TEST_F(TituloReceberDetalhe, ADrillDownIsAConsultationThatSavesNothing)
{
    Abre(47601);
    // Disabling the form's controls beforehand is how a caller asks for consultation. The exit
    // button is enabled again at once, otherwise the form could not be left by it.
    HabilitaControles(det, false);
    det->B_Sair->SetEnabled(true);
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        EXPECT_TRUE(d->EmConsulta());
        // Being read-only or being disabled is enough to stop typing, so either one is accepted
        // for the editors. The buttons further down have no read-only state and must be disabled.
        for (TDBEdit *e : {d->DBEdit4, d->DBEdit2, d->DBEdit30, d->DBEdit11, d->DBEdit7, d->DBEdit13, d->DBEdit1})
            EXPECT_TRUE(e->ReadOnly() || !e->Enabled()) << e->Name().toStdString();
        for (TDBDateEdit *e : {d->AdrockDBDateTimeEdit1, d->AdrockDBDateTimeEdit2, d->AdrockDBDateTimeEdit3})
            EXPECT_TRUE(e->ReadOnly() || !e->Enabled()) << e->Name().toStdString();
        for (TSpeedButton *b : {d->b_cliente, d->b_empresa, d->b_banco, d->b_indice, d->B_Grava, d->B_Novo,
                                d->b_parcela})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        // An option can be chosen only when both the item and the whole group are enabled, so one
        // of the two being off is enough.
        for (int i = 0; i < d->AdrockDBRadioGroup1->Items().size(); ++i)
            EXPECT_FALSE(d->AdrockDBRadioGroup1->ItemEnabled(i) && d->AdrockDBRadioGroup1->Enabled());
        EXPECT_TRUE(d->B_Sair->Enabled());
        // The handler is called directly because a click on a disabled button would not reach it.
        // Coming past the call without an exception is the failure.
        try {
            d->B_GravaClick(d->B_Grava);
            ADD_FAILURE() << "saved in consultation";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), MsgConsultaNaoGrava);
        }
        try {
            d->B_NovoClick(d->B_Novo);
            ADD_FAILURE() << "new row in consultation";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), MsgConsultaNaoGrava);
        }
        // The picture is taken only when the variable names a folder, so an ordinary run writes no
        // file.
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(d, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                    .filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe.png")));
        FormDriver::Click(d->B_Sair);
    });
    det->ConsultaRegistro(Q);
    driver.ExpectNoErrors();
    // The query must come back neither in edit nor in insert, as a row left open could still be
    // saved later by the list.
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT valor FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 47601")),
              QStringList({"100.00"}));
}

// In return mode the caller owns the transaction: it starts one before showing the form and
// commits afterwards, while the form only writes into it. The value 80.10 is therefore stored but
// invisible to other connections until the commit here.
TEST_F(TituloReceberDetalhe, ReturnModeSavesIntoTheWizardsTransaction)
{
    InstalaAtualizacao();
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    F_DevolucaoMercadoriaAssistente->titulo_devolucao = true;
    Abre(47601);
    db->StartTransaction();
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        d->MainTable->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("80.10")));
        // No exit click follows: in this mode the save is the last thing done on the form.
        d->B_GravaClick(d->B_Grava);
    });
    det->AlteraRegistro(Q);
    driver.ExpectNoErrors();
    // A form that committed by itself would have ended the transaction, and the wizard could no
    // longer undo the title together with its other steps.
    EXPECT_TRUE(db->InTransaction());
    // the caller has not committed: nobody else sees it yet
    const QString sql = QStringLiteral("SELECT valor FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 47601");
    EXPECT_EQ(Linhas(sql), QStringList({"100.00"}));
    db->Commit();
    EXPECT_EQ(Linhas(sql), QStringList({"80.10"}));

    // Leaving asks nothing, whatever was typed.
    Abre(47601);
    // Unlike Fecha, this presses exit with 1.00 still typed and no cancel before it. A question
    // would show up as an unexpected dialog, and a silent save would replace the 80.10 read below.
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        d->MainTable->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("1.00")));
        FormDriver::Click(d->B_Sair);
    });
    det->AlteraRegistro(Q);
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(sql), QStringList({"80.10"}));
    // The flag sits on a global form, so it is put back for whatever runs next.
    F_DevolucaoMercadoriaAssistente->titulo_devolucao = false;
    Q->SetUpdateObject(nullptr);
}

// Two things are checked in one opening: the installments button refuses an empty value and sends
// the focus to the value field, and closing puts the form's captions and the list's advance number
// back to their resting state.
TEST_F(TituloReceberDetalhe, InstallmentsNeedAValueAndClosingResetsTheSummary)
{
    Abre(47601);
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        d->MainTable->FieldByName("VALOR")->Clear();
        // The message is announced before the click, since the handler shows it while it is still
        // running.
        driver.ExpectMessage(QStringLiteral("Valor deve ser digitado !"));
        d->b_parcelaClick(d->b_parcela);
        EXPECT_EQ(d->ActiveControl(), d->DBEdit4);
        // These texts only have to differ from the resting captions; otherwise the checks after
        // closing would pass without any reset.
        d->LbNacional->SetCaption(QStringLiteral("US$"));
        d->lbMoedaNacional->SetCaption(QStringLiteral("Real"));
        Fecha(d);
    });
    // Any nonzero number would do. It must be 0 once NovoRegistro has returned, so that an advance
    // does not stick to the next title.
    lista->id_adiantamento_fornecedor = 7;
    det->NovoRegistro(Q);
    driver.ExpectNoErrors();
    EXPECT_EQ(det->LbNacional->Caption(), QStringLiteral("Liquidado"));
    EXPECT_EQ(det->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional"));
    EXPECT_EQ(lista->id_adiantamento_fornecedor, 0);
}

// Merges two sources: the value 123.45 typed by the user stays, while the number NOVO and the due
// date of 20 May 2031, stored meanwhile by another connection, are taken in. The row stays in
// edit, the caller's transaction stays open and the typed value is not written. The second half
// makes the refresh fail and expects the same state to survive.
TEST_F(TituloReceberDetalhe, TheRowRefreshKeepsTypedValuesAndWritesNoTitle)
{
    InstalaAtualizacao();
    // A copy of the lines, not a reference, so that a statement left altered by the refresh would
    // be noticed in the comparisons below.
    const QStringList modifica = upd.ModifySQL().Lines();
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    Abre(47601);
    Q->Edit();
    Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("123.45")));
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET data_vencimento = DATE '2031-05-20', "
                                        "numero_titulo = 'NOVO' WHERE sequencial_titulo_receber = 47601"));
    db->StartTransaction();
    det->AtualizaTituloReceber();
    EXPECT_TRUE(db->InTransaction());
    // Rolling back does not touch what the query holds in memory, so the fields can still be
    // checked afterwards.
    db->Rollback();
    EXPECT_TRUE(detalhe::EmEdicao(Q));
    EXPECT_EQ(Q->FieldByName("VALOR")->AsString(), QStringLiteral("123.45"));
    EXPECT_EQ(Q->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("NOVO"));
    // The text of a date field may come day first or in ISO order, so both forms of the same day
    // are accepted.
    EXPECT_TRUE(Q->FieldByName("DATA_VENCIMENTO")->AsString().startsWith(QStringLiteral("20/05/2031")) ||
                Q->FieldByName("DATA_VENCIMENTO")->AsString().startsWith(QStringLiteral("2031-05-20")))
        << Q->FieldByName("DATA_VENCIMENTO")->AsString().toStdString();
    EXPECT_EQ(upd.ModifySQL().Lines(), modifica);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT valor, numero_titulo FROM korva_fin.titulo_receber "
                                    "WHERE sequencial_titulo_receber = 47601")),
              QStringList({"100.00|NOVO"}));
    // The typed value is still a change to save.
    Q->Post();
    // With cached updates the post keeps the change in memory. It must still be pending, which
    // shows that the refresh did not take the typed value for an already stored one.
    EXPECT_TRUE(Q->UpdatesPending());
    Q->CancelUpdates();

    // A select that fails (a table held by another session past the lock
    // timeout) leaves the modify statement as it was and the row in edit.
    Q->Edit();
    // A separate raw connection is needed because a session does not block itself. An ACCESS
    // EXCLUSIVE lock also blocks plain selects and lasts until that connection ends its
    // transaction.
    PGconn *outra = PQconnectdb(korvatest::AdminConnInfo().toUtf8().constData());
    PQclear(PQexec(outra, "BEGIN; LOCK TABLE korva_fin.especie_cobranca IN ACCESS EXCLUSIVE MODE"));
    TQuery espera(QStringLiteral("Q_Espera"), QStringLiteral("Data_Base"));
    // The lock is held by this same thread, which cannot release it while the refresh waits, so
    // without a timeout the test would hang. It is set before the transaction starts because a SET
    // made inside one is undone by the rollback.
    espera.SQL().SetText(QStringLiteral("SET lock_timeout = '300ms'"));
    espera.ExecSQL();
    db->StartTransaction();
    EXPECT_ANY_THROW(det->AtualizaTituloReceber());
    EXPECT_EQ(upd.ModifySQL().Lines(), modifica);
    EXPECT_TRUE(detalhe::EmEdicao(Q));
    // The failed select must not end the caller's transaction. PostgreSQL then refuses further
    // statements in it, so the rollback has to come before the timeout can be reset.
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    PQclear(PQexec(outra, "ROLLBACK"));
    PQfinish(outra);
    // Zero means waiting without limit. The setting belongs to the session and outlives the
    // rollback, hence the reset by hand.
    espera.SQL().SetText(QStringLiteral("SET lock_timeout = 0"));
    espera.ExecSQL();
    // The edit is dropped before the update object is detached, so nothing is left that would need
    // it.
    Q->Cancel();
    Q->SetUpdateObject(nullptr);
}

// The number is changed in the table behind the open form, so the query shows ABATIDO only if it
// was read again. With gerou_abatimento_integral at 1 the closing repeats the search: the key
// parameter is 0, more than one row comes back and the number is ABATIDO. With 0 the query keeps
// its single row, the key 47601 and the old number D-1.
TEST_F(TituloReceberDetalhe, AWholeAbatementSearchesTheListAgainOnClosing)
{
    lista->CheckBox1->SetChecked(true);
    lista->CheckBox2->SetChecked(true);
    lista->CheckBox3->SetChecked(true);
    struct Caso {
        int abatimento;
        bool pesquisaDeNovo;
    };
    // a second title the search finds besides the one opened by its key
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
        "numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente, codigo_empenho, "
        "sequencial_especie_titulo, origem, manual, sequencial_romaneio) SELECT 47602, 471, 471, 'D-2', 50.00, "
        "data_emissao, data_vencimento, data_vencimento_original, codigo_cliente, codigo_empenho, "
        "sequencial_especie_titulo, 'D', 0, 0 FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 47601"));
    for (const Caso c : {Caso{1, true}, Caso{0, false}}) {
        SCOPED_TRACE(c.abatimento);
        // The round before left ABATIDO in the table; without this reset the second case would
        // load that number from the start.
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.titulo_receber SET numero_titulo = 'D-1' WHERE sequencial_titulo_receber = 47601"));
        Abre(47601);
        FormDriver driver;
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
            // the abatement settles the title while the form is open
            d->gerou_abatimento_integral = c.abatimento;
            korvatest::AdminExec(QStringLiteral(
                "UPDATE korva_fin.titulo_receber SET numero_titulo = 'ABATIDO' WHERE sequencial_titulo_receber = 47601"));
            Fecha(d);
        });
        det->AlteraRegistro(Q);
        driver.ExpectNoErrors();
        ASSERT_TRUE(Q->Active());
        // the search asks for every title, not the one key opened before
        EXPECT_EQ(Q->ParamByName("CHAVE").AsFloat(), c.pesquisaDeNovo ? 0.0 : 47601.0);
        // Compares two truths: there is exactly one row when no new search is expected, and
        // another count when it is. The second title makes the two outcomes differ.
        EXPECT_EQ(Q->RecordCount() == 1, !c.pesquisaDeNovo);
        // After a repeated search the current row may be another title, so the query is moved to
        // 47601 before its number is read.
        ASSERT_TRUE(Q->Locate(QStringLiteral("CHAVE"), 47601));
        EXPECT_EQ(Q->FieldByName("NUMERO_TITULO")->AsString(),
                  c.pesquisaDeNovo ? QStringLiteral("ABATIDO") : QStringLiteral("D-1"));
    }
}

// The demo database as an installation gets it, one of its titles consulted
// from the list.
TEST_F(TituloReceberDetalhe, ADemoTitleOpensInConsultation)
{
    // Declared first so that the demo database outlives the session opened on it.
    const receivertest::TBancoDemo banco(QStringLiteral("_detalhe_demo"));
    // A demo title the list shows, with its customer.
    const int chave = banco.Valor("SELECT min(t.sequencial_titulo_receber) FROM korva_fin.titulo_receber t "
                                  "JOIN korva_fis.empresa l ON l.codigo_empresa = t.codigo_empresa_local "
                                  "JOIN korva_ger.empenho e ON e.codigo_empenho = t.codigo_empenho "
                                  "JOIN korva_fin.especie_titulo s ON s.sequencial_especie_titulo = t.sequencial_especie_titulo "
                                  "JOIN korva.empresa_usuario u ON u.codigo_empresa = t.codigo_empresa "
                                  " AND u.usuario = 'KORVA_APP' WHERE t.codigo_cliente IS NOT NULL")
                          .toInt();
    // The minimum over no rows is NULL, which converts to 0, so a demo without a matching title
    // stops here, before any session is switched.
    ASSERT_GT(chave, 0);

    // The list built in SetUp works on the host session and has to go before the module is
    // switched to the demo one.
    TComponent::Free(F_Titulo_Receber_Novo);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        // The inner block ends the driver, and the list is freed inside it, before the sessions
        // are switched back.
        FormDriver driver;
        CriaLista();
        lista->Show();
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(true);
        lista->CheckBox3->SetChecked(true);
        FormDriver::Click(lista->B_Pesquisa);
        driver.ExpectNoErrors();
        // Besides finding the title, this makes it the current row, which is the one
        // ConsultaRegistro shows.
        ASSERT_TRUE(Q->Locate(QStringLiteral("CHAVE"), chave));
        const QString numero = Q->FieldByName("NUMERO_TITULO")->AsString();
        HabilitaControles(det, false);
        det->B_Sair->SetEnabled(true);
        bool visto = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
            EXPECT_TRUE(d->EmConsulta());
            EXPECT_EQ(d->MainTable->FieldByName("CHAVE")->AsInteger(), chave);
            EXPECT_EQ(d->MainTable->FieldByName("NUMERO_TITULO")->AsString(), numero);
            EXPECT_FALSE(d->B_Grava->Enabled());
            if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
                FormDriver::Grab(d, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                        .filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_demo.png")));
            FormDriver::Click(d->B_Sair);
        });
        det->ConsultaRegistro(Q);
        driver.ExpectNoErrors();
        EXPECT_TRUE(visto);
        // Nothing built on the demo session may remain when the session is replaced. TearDown then
        // finds no list to free.
        TComponent::Free(F_Titulo_Receber_Novo);
    }
    // The host session is restored before the demo one is destroyed, so the module does not keep a
    // pointer to a dead session and TearDown runs on the usual one.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
