// The receivable-title detail form's approval request and its history tabs
// (receipts with the currency summary, negotiation, conversions,
// commissions, boleto buttons), driven on stored titles against the real
// database.

#include "frame/tests/FrameTestSupport.h"
#include "frame/KorvaFin.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/DetalheTestSupport.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"
#include "tests/support/FaultInjection.h"

#include <QDir>
#include <QScopeGuard>

using korvatest::FormDriver;
using receivertest::Linhas;

// Seeds receivable titles by SQL, opens the detail form on them and checks both what the widgets
// show and what the database holds. A usual run goes from Titulo, which inserts a row, through
// Mostra, whose callback receives the open form and a driver, to Situacao, Anexos and Linhas,
// which read the stored result back. Dialog answers are queued on the driver before the click that
// raises them. Company and system settings live in shared tables, so a case writes its settings
// before opening the form. Both suites are aliases of one fixture class, whose SQL clears and
// refills the key range 55101 to 55199.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Company 551 (visible, demands approval of manual titles); titles
// 55101..55199; indexes 55101 national "R$", 55102 "US$", 55103 "€",
// 55104 "£"; write-off types 55101 "D", 55102 "X", 55103 "F".
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_receber_anexo WHERE sequencial_titulo_receber BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.movimento_contrato_cambio WHERE id_movimento_contrato_cambio BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.recebimento_titulo WHERE sequencial_titulo_receber BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.recebimento_fatura WHERE sequencial_titulo_receber BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.link_recebimento_cheque WHERE id_recebimento_titulo_cheque BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.recebimento_titulo_cheque WHERE sequencial_titulo_receber BETWEEN 55101 AND 55199;
DELETE FROM korva_ger.recebimento_fatura_wf WHERE sequencial_titulo_receber BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.item_conversao_receber WHERE sequencial_conversao BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.conversao_titulo_receber WHERE sequencial_conversao BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.bordero WHERE sequencial_bordero BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 55101 AND 55199;
DELETE FROM korva_fin.cheque_pre WHERE sequencial_cheque_pre BETWEEN 55101 AND 55199;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (551, 'Frigorífico Aprovação') ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 551;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 551);
INSERT INTO korva_fin.parametros (codigo_empresa) VALUES (551) ON CONFLICT DO NOTHING;
UPDATE korva_fin.parametros SET obrig_aprov_receber_manuais = 1, codigo_especie_cobranca = 1 WHERE codigo_empresa = 551;
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (55101, 'Vendas') ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (55101, 'Receitas', 'R') ON CONFLICT DO NOTHING;
UPDATE korva_ger.empenho SET id_grupo_empenho = 55101 WHERE codigo_empenho = 55101;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (55101, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (55101, 'Açougue Aprovação', 1) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, id_entidade)
  VALUES (55101, 'Açougue Aprovação Ltda', '55.101.000/0001-55', 55101) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES
  (55101, 'Real', 'R$'), (55102, 'Dólar', 'US$'), (55103, 'Euro', '€'), (55104, 'Libra', '£')
  ON CONFLICT (codigo_indice) DO UPDATE SET cifra = excluded.cifra, descricao = excluded.descricao;
DELETE FROM korva_fin.valor_indice WHERE codigo_indice BETWEEN 55101 AND 55104;
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor)
  SELECT i, d, 5 FROM generate_series(55101, 55104) i,
       generate_series(date_trunc('day', localtimestamp) - interval '40 days', date_trunc('day', localtimestamp), '1 day') d;
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES
  (55101, 'Dinheiro', 'D'), (55102, 'Variação cambial de contrato de exportação', 'X'), (55103, 'Fatura', 'F')
  ON CONFLICT (codigo_tipo_baixa) DO UPDATE SET descricao = excluded.descricao, tipo = excluded.tipo;
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES
  (55101, 'Carteira', 'CA'), (55102, 'Cobrança', 'CO')
  ON CONFLICT (id_especie_cobranca) DO UPDATE SET tipo = excluded.tipo;
INSERT INTO korva.config_korva (moeda_nacional) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);
UPDATE korva.config_korva SET moeda_nacional = 55101, moeda_estrangeira1 = NULL, moeda_estrangeira2 = NULL,
  conta_moeda_internacional = 0, controla_lucro_perda = 0, utiliza_academico = 0, utiliza_replicacao_dados = 0,
  calculo_faturamento = 'METODO_C';
DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP';
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
  VALUES (55101, 'Operador', 'KORVA_APP', 1, '1');
)SQL");

// A manual title of origin "D" in approval "P", with a last decision on
// record; Extra (SQL assignments) changes it.
void Titulo(int chave, const QString &extra = {})
{
    // The key replaces both %1 markers, so 55101 also gives the number I55-55101. The UPDATE runs
    // in the same call after the INSERT and so overrides its defaults. Extra is substituted before
    // the key, so it must hold no % marker of its own. Nothing is deleted first: the key has to be
    // free.
    korvatest::AdminExec(
        QStringLiteral(
            "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
            " numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente,"
            " codigo_empenho, sequencial_especie_titulo, origem, manual, situacao_aprovacao, data_aprovacao,"
            " usuario_aprovacao, sequencial_romaneio, codigo_indice, usuario_criacao) VALUES"
            " (%1, 551, 551, 'I55-%1', 100.00, date_trunc('day', localtimestamp),"
            " date_trunc('day', localtimestamp) + interval '10 days', date_trunc('day', localtimestamp) + interval '10 days',"
            " 55101, 55101, 55101, 'D', 1, 'P', localtimestamp(0), 'CHEFE', 0, 55101, 'KORVA_APP');")
            .arg(chave) +
        (extra.isEmpty() ? QString()
                         : QStringLiteral("UPDATE korva_fin.titulo_receber SET %1 WHERE sequencial_titulo_receber = %2;")
                               .arg(extra)
                               .arg(chave)));
}

// Packs state, year of decision and deciding user into one text, such as P|<null>|<null> after a
// return to editing. The coalesce calls are needed because in PostgreSQL one NULL operand would
// turn the whole concatenation into NULL. A key without a row gives an empty string.
QString Situacao(int chave)
{
    return Linhas(QStringLiteral("SELECT coalesce(situacao_aprovacao, '<null>') || '|' || "
                                 "coalesce(to_char(data_aprovacao, 'YYYY'), '<null>') || '|' || "
                                 "coalesce(usuario_aprovacao, '<null>') FROM korva_fin.titulo_receber "
                                 "WHERE sequencial_titulo_receber = %1")
                      .arg(chave))
        .value(0);
}

// Counts stored reports for the title. The count query yields one row even when there are none, so
// 0 is a real answer here.
int Anexos(int chave)
{
    return Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_anexo WHERE sequencial_titulo_receber = %1")
                      .arg(chave))
        .value(0)
        .toInt();
}

// Answers every question Yes and records every text; for runs whose outcome
// (success or the error box) is not known beforehand.
class RespondeSim : public DialogHooks {
public:
    // The initializer reads the current hooks before the body replaces them; the other way round
    // the object would restore itself. Instances must therefore end in the reverse order of their
    // creation.
    RespondeSim() : m_anterior(CurrentDialogHooks()) { InstallDialogHooks(this); }
    // Restoring in the destructor also covers a block left by an exception, which is how a failed
    // Operation in the unit-of-work test ends.
    ~RespondeSim() override { InstallDialogHooks(m_anterior); }
    // Returns Yes for the error box as well as for questions, so the answer says nothing about
    // success. The caller has to look through Textos for that.
    int Message(const TMessageRequest &r) override
    {
        Textos << r.text;
        return mrYes;
    }
    // Input, file and print dialogs are all declined, as if the user had cancelled them.
    bool Input(const QString &, const QString &, QString &) override { return false; }
    // Cancels a modal form as soon as it is shown, so that an unattended run does not wait for a
    // user.
    void ModalShown(TForm *form) override { form->SetModalResult(mrCancel); }
    void ModalUnanswered(TForm *form) override { form->SetModalResult(mrCancel); }
    bool FileDialog(TOpenDialog &) override { return false; }
    bool PrintDialog(TPrintDialog &) override { return false; }
    // Texts in the order they were shown, error boxes included. They go away with the object, so
    // read them while it is still in scope.
    QStringList Textos;

private:
    // Borrowed pointer to the hooks found at construction; it is put back, not deleted.
    DialogHooks *m_anterior;
};

// Supplies the two things these tests need from DetalheTeste: the seed SQL and company 551. Both
// suite names below are aliases of this type, so a change here affects the approval and the
// history tests alike.
class TituloReceberAbas : public receivertest::DetalheTeste {
protected:
    QString Preparo() const override { return Fixture; }
    int Empresa() const override { return 551; }
};

// Caption while the title is pending and can be sent. The unit-of-work test also writes it onto
// the button itself.
const QString kEnviar = QStringLiteral("Enviar Aprovação");
// Caption in the other situations tested: waiting, approved, rejected and no situation at all.
const QString kRetornar = QStringLiteral("Retornar Edição");
// Question asked for situation A and equally for NULL. A rejected title gets a different question,
// spelled out in its own case.
const QString kJaAprovado = QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?");
const QString kPerguntaEnviar = QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?");
// Stops just before the cause, because the exception text follows it. Tests match it as a prefix
// and then look for the cause in the remainder.
const QString kFalha = QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ");

using TituloReceberAprovacao = TituloReceberAbas;

// ---------------------------------------------------------------- approval

TEST_F(TituloReceberAprovacao, TheButtonAndPanelShowOnlyForManualMiscellaneousTitlesOfACompanyThatDemandsApproval)
{
    // The field mostra is the expectation for button and panel together. The fields botao and dica
    // are compared only when mostra is true, so the hidden cases leave them blank.
    struct Caso {
        const char *nome;
        int parametro;
        const char *extra;
        bool mostra;
        const char *botao;
        const char *dica;
    };
    // The first row meets all three conditions: company switch 1, manual 1 and origin D. The last
    // three rows break one condition at a time, so a failure points at the condition that was
    // lost. The rows between vary the situation and show that NULL is offered the same way back to
    // editing as A and R.
    const Caso casos[] = {
        {"pendente", 1, "", true, "Enviar Aprovação", "Enviar Título para Aprovação"},
        {"aprovado", 1, "situacao_aprovacao = 'A'", true, "Retornar Edição", "Retornar Enviar Título Edição"},
        {"aprovado sem situação", 1, "situacao_aprovacao = NULL", true, "Retornar Edição",
         "Retornar Enviar Título Edição"},
        {"reprovado", 1, "situacao_aprovacao = 'R'", true, "Retornar Edição", "Retornar Enviar Título Edição"},
        {"empresa sem obrigação", 0, "", false, "", ""},
        {"automático", 1, "manual = 0", false, "", ""},
        {"previsão", 1, "origem = 'P'", false, "", ""},
    };
    // Titulo only inserts, so every case takes a fresh key. Seven cases use 55101 to 55107, inside
    // the range that the fixture SQL clears.
    int chave = 55101;
    for (const Caso &c : casos) {
        // Adds the case name to failures raised below, including those inside the callback, where
        // the line number alone would not tell the cases apart.
        SCOPED_TRACE(c.nome);
        // Written for each case, not once, because the fifth case turns the switch off and the two
        // after it need it on again to prove their own condition.
        korvatest::AdminExec(
            QStringLiteral("UPDATE korva_fin.parametros SET obrig_aprov_receber_manuais = %1 WHERE codigo_empresa = 551")
                .arg(c.parametro));
        // The extra SQL is plain ASCII, so Latin-1 decoding is enough. Captions and hints carry
        // accents and go through fromUtf8 instead.
        Titulo(chave, QString::fromLatin1(c.extra));
        Mostra(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
            // Button and panel share one expectation: neither may appear without the other.
            EXPECT_EQ(d->B_EnviarAprovacao->Visible(), c.mostra);
            EXPECT_EQ(d->pnlSituacaoAprovacao->Visible(), c.mostra);
            if (c.mostra) {
                EXPECT_EQ(d->B_EnviarAprovacao->Caption(), QString::fromUtf8(c.botao));
                EXPECT_EQ(d->B_EnviarAprovacao->Hint(), QString::fromUtf8(c.dica));
            }
        });
        ++chave;
    }
}

TEST_F(TituloReceberAprovacao, ThePanelIsPaintedBySituation)
{
    // The field situacao holds an SQL literal with its quotes, which lets the unquoted NULL pass
    // through the same template as the letters.
    struct Caso {
        const char *situacao;
        TColor fundo;
        TColor texto;
        const char *rotulo;
        const char *descricao;
    };
    // NULL is the mixed case: it takes the colours of P but the description of A. Only R changes
    // the label, to Reprovação. The company switch stays at 1 from the fixture, so the panel is
    // shown for all five rows.
    const Caso casos[] = {
        {"'N'", clYellow, clBlack, "Aprovação", "Aguardando Aprovação"},
        {"'A'", 1023488, clWhite, "Aprovação", "Aprovado"},
        {"'R'", clRed, clWhite, "Reprovação", "Reprovado"},
        {"'P'", 14972971, clWhite, "Aprovação", "Pendente"},
        {"NULL", 14972971, clWhite, "Aprovação", "Aprovado"},
    };
    int chave = 55101;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao);
        // Gives for example situacao_aprovacao = 'N' or situacao_aprovacao = NULL, applied over
        // the default P.
        Titulo(chave, QStringLiteral("situacao_aprovacao = %1").arg(QString::fromLatin1(c.situacao)));
        Mostra(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
            // Background belongs to the panel, while text colour is read from the description
            // control; the two are set on different widgets and checked apart.
            EXPECT_EQ(d->pnlSituacaoAprovacao->Color(), c.fundo);
            EXPECT_EQ(d->DBText_DESCRICAO_SITUACAO->FontColor(), c.texto);
            EXPECT_EQ(d->Label36->Caption(), QString::fromUtf8(c.rotulo));
            EXPECT_EQ(d->DBText_DESCRICAO_SITUACAO->Caption(), QString::fromUtf8(c.descricao));
        });
        ++chave;
    }
}

// Sending saves what the user typed, stores "N" with the decision cleared
// and the report with the title, locks the fields and turns the button.
TEST_F(TituloReceberAprovacao, SendingSavesTypedChangesStoresTheReportAndLocksTheTitle)
{
    // The default row starts as P with the current year and CHEFE, so clearing the decision makes
    // a visible difference later.
    Titulo(55101);
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        // Baseline for the lock: without it, a field that was read only from the start would pass
        // the check after sending.
        EXPECT_FALSE(d->DBEdit4->ReadOnly());
        // The test sets the field but does not post it, so finding this text in the table later
        // shows that the click saved it.
        d->MainTable->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("enviado para aprovação"));
        // Queued before the click because the question is raised while the click handler is still
        // running.
        driver.ExpectMessage(kPerguntaEnviar, mrYes);
        FormDriver::Click(d->B_EnviarAprovacao);
        EXPECT_EQ(Linhas(QStringLiteral("SELECT observacao FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 55101")),
                  QStringList{QStringLiteral("enviado para aprovação")});
        // The row was P|year|CHEFE before the click. Year and user must both become NULL, not keep
        // the old decision beside the new state.
        EXPECT_EQ(Situacao(55101), QStringLiteral("N|<null>|<null>"));
        EXPECT_EQ(Anexos(55101), 1);
        EXPECT_EQ(d->B_EnviarAprovacao->Caption(), kRetornar);
        EXPECT_EQ(d->B_EnviarAprovacao->Hint(), QStringLiteral("Retornar Enviar Título Edição"));
        // From here on the form's own row is read, not the table: it must show the new state
        // without being reopened.
        EXPECT_EQ(d->MainTable->FieldByName("SITUACAO_APROVACAO")->AsString(), QStringLiteral("N"));
        EXPECT_EQ(d->MainTable->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->AsString(),
                  QStringLiteral("Aguardando Aprovação"));
        // This is a different field from SITUACAO_APROVACAO above. Both have to agree after
        // sending, so refreshing just one of them would fail here.
        EXPECT_EQ(d->MainTable->FieldByName("SITUACAO_APROVA")->AsString(), QStringLiteral("N"));
        EXPECT_TRUE(d->MainTable->FieldByName("USUARIO_APROVA")->IsNull());
        EXPECT_EQ(d->pnlSituacaoAprovacao->Color(), clYellow);
        EXPECT_TRUE(d->DBEdit4->ReadOnly());
        EXPECT_TRUE(d->DBEdit1->ReadOnly());
        // The fields are read only by now, yet the dataset is still expected to be in edit state
        // after the save.
        EXPECT_TRUE(detalhe::EmEdicao(d->MainTable));
        // Now pending: a second click is refused.
        driver.ExpectMessage(QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar "
                                            "pelo processo de Aprovação para Reabrir e realizar novas alterações!."));
        // The caption now reads Retornar Edição, so this click goes the way back and meets the
        // refusal for a waiting title.
        FormDriver::Click(d->B_EnviarAprovacao);
    });
}

// Covers the way back to editing. A title with no situation must behave as an approved one: same
// question, same stored result and same unlocking.
TEST_F(TituloReceberAprovacao, AnApprovedTitleIsTakenBackToEditingAndItsFieldsOpen)
{
    int chave = 55101;
    // The strings are SQL literals, quotes included, so that NULL can stand beside 'A'.
    for (const char *situacao : {"'A'", "NULL"}) {
        SCOPED_TRACE(situacao);
        Titulo(chave, QStringLiteral("situacao_aprovacao = %1").arg(QString::fromLatin1(situacao)));
        Mostra(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
            EXPECT_EQ(d->B_EnviarAprovacao->Caption(), kRetornar);
            // Read only before the click and open after it: the pair shows that the click itself
            // releases the field.
            EXPECT_TRUE(d->DBEdit4->ReadOnly());
            driver.ExpectMessage(kJaAprovado, mrYes);
            FormDriver::Click(d->B_EnviarAprovacao);
            // From A or NULL with a year and CHEFE to P with neither. Leaving the old decision in
            // place would show as P|year|CHEFE.
            EXPECT_EQ(Situacao(chave), QStringLiteral("P|<null>|<null>"));
            // Taking a title back stores no report; that belongs to sending.
            EXPECT_EQ(Anexos(chave), 0);
            EXPECT_EQ(d->B_EnviarAprovacao->Caption(), kEnviar);
            EXPECT_EQ(d->MainTable->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->AsString(), QStringLiteral("Pendente"));
            EXPECT_EQ(d->pnlSituacaoAprovacao->Color(), TColor(14972971));
            EXPECT_FALSE(d->DBEdit4->ReadOnly());
        });
        ++chave;
    }
}

// Refusals and a No change nothing, stored or shown.
TEST_F(TituloReceberAprovacao, RefusalsAndNoChangeNothing)
{
    // The field resposta is the button pressed on the box: mrOk for a plain refusal, mrNo for a
    // question.
    struct Caso {
        const char *nome;
        const char *extra;
        const char *mensagem;
        int resposta;
    };
    // The first two rows are refusals by the form, the last two are questions the user declines.
    // The settled row keeps situation P, so its refusal comes from the settlement data and not
    // from the approval state.
    const Caso casos[] = {
        {"pendente", "situacao_aprovacao = 'N'",
         "Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo de Aprovação para "
         "Reabrir e realizar novas alterações!.",
         mrOk},
        {"baixado", "data_baixa = localtimestamp(0), valor_recebido = 100", "Operação não permitida! O Título já foi baixado.",
         mrOk},
        {"não", "", "Deseja Enviar para Aprovação o Título à Receber?", mrNo},
        {"reprovado, não", "situacao_aprovacao = 'R'", "Deseja Retornar para Edição o Título à Receber?", mrNo},
    };
    int chave = 55101;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Titulo(chave, QString::fromLatin1(c.extra));
        // Snapshot of all three stored parts. For the waiting case it is N|year|CHEFE, so a
        // handler that wrongly cleared the decision would be caught even though the letter stays
        // N.
        const QString antes = Situacao(chave);
        Mostra(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
            // Taken before the click, since the starting caption differs by case: Enviar Aprovação
            // for P, Retornar Edição for N and R.
            const QString botao = d->B_EnviarAprovacao->Caption();
            const QString linha = d->MainTable->FieldByName("SITUACAO_APROVACAO")->AsString();
            driver.ExpectMessage(QString::fromUtf8(c.mensagem), c.resposta);
            FormDriver::Click(d->B_EnviarAprovacao);
            EXPECT_EQ(d->B_EnviarAprovacao->Caption(), botao);
            EXPECT_EQ(d->MainTable->FieldByName("SITUACAO_APROVACAO")->AsString(), linha);
        });
        // Checked after Mostra has returned, so a change written while the form closes would be
        // caught too.
        EXPECT_EQ(Situacao(chave), antes);
        EXPECT_EQ(Anexos(chave), 0);
        ++chave;
    }
}

// In the return wizard the request joins the wizard's transaction: nothing
// is committed until the wizard commits, and the typed changes are not saved
// by the request.
TEST_F(TituloReceberAprovacao, InReturnModeTheRequestJoinsTheWizardsTransaction)
{
    // A known stored text, so that the typed one can be told apart from it at the end.
    Titulo(55101, QStringLiteral("observacao = 'antes'"));
    // The handle of the connection named Data_Base. The test needs it to play the wizard's part:
    // opening the transaction and committing it.
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        // Switches the request to return mode and therefore has to be set before the click.
        F_DevolucaoMercadoriaAssistente->titulo_devolucao = true;
        // Opened before the click, because the request has to find a transaction already running
        // in order to join it.
        db->StartTransaction();
        d->MainTable->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("digitado"));
        driver.ExpectMessage(kPerguntaEnviar, mrYes);
        FormDriver::Click(d->B_EnviarAprovacao);
        // The request may neither commit nor roll back a transaction it did not start.
        EXPECT_TRUE(db->InTransaction());
        // The reading helpers must see committed data from outside this transaction, so the old
        // row P|year|CHEFE is still expected. A new state here would mean the request had
        // committed by itself.
        EXPECT_EQ(Situacao(55101), QStringLiteral("P|") + QDate::currentDate().toString(QStringLiteral("yyyy")) +
                                       QStringLiteral("|CHEFE"));
        EXPECT_EQ(Anexos(55101), 0);
        // The form already shows the requested state although nothing is committed yet.
        EXPECT_EQ(d->B_EnviarAprovacao->Caption(), kRetornar);
        db->Commit();
        // The commit brings out situation and report together, which shows that both were waiting
        // in the same transaction.
        EXPECT_EQ(Situacao(55101), QStringLiteral("N|<null>|<null>"));
        EXPECT_EQ(Anexos(55101), 1);
        // The typed text digitado was in the row during the request and the commit, yet antes
        // remains: in this mode the request writes the approval data alone.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT observacao FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 55101")),
                  QStringList{QStringLiteral("antes")});
    });
}

// A failure after the situation was written (here: the report cannot be
// stored) shows the error and leaves the row showing what is stored.
TEST_F(TituloReceberAprovacao, AFailedSendShowsTheErrorAndTheStoredSituation)
{
    Titulo(55101);
    // Makes the database refuse any report row, so sending fails at that step. The message anexo
    // recusado is a marker that can be recognised later in the error box.
    korvatest::AdminExec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION korva_fin.recusa_anexo_i55() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'anexo recusado'; END $$;"
        "CREATE TRIGGER recusa_anexo_i55 BEFORE INSERT OR UPDATE ON korva_fin.titulo_receber_anexo "
        "FOR EACH ROW EXECUTE FUNCTION korva_fin.recusa_anexo_i55();"));
    // Runs on every way out of the test, early returns included, because a trigger left behind
    // would break the other sending tests. The trigger goes first: PostgreSQL refuses to drop a
    // function that a trigger still uses.
    const auto limpa = qScopeGuard([] {
        korvatest::AdminExec(QStringLiteral("DROP TRIGGER IF EXISTS recusa_anexo_i55 ON korva_fin.titulo_receber_anexo;"
                                            "DROP FUNCTION IF EXISTS korva_fin.recusa_anexo_i55();"));
    });
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        // Two boxes are expected in this order: the question, then the error. The second is
        // matched in part, since the database text follows the prefix.
        driver.ExpectMessage(kPerguntaEnviar, mrYes);
        driver.ExpectMessageContaining(kFalha);
        FormDriver::Click(d->B_EnviarAprovacao);
        // Must be a fatal assertion, because last() on an empty list is not allowed. It leaves the
        // callback only; the test goes on after Mostra.
        ASSERT_FALSE(driver.MessageTexts().isEmpty());
        EXPECT_TRUE(driver.MessageTexts().last().startsWith(kFalha));
        // The user must see the cause reported by the database, not just the general sentence.
        EXPECT_TRUE(driver.MessageTexts().last().contains(QStringLiteral("anexo recusado")));
        EXPECT_EQ(Situacao(55101).left(1), QStringLiteral("P"));
        // The form must not keep N from the failed attempt. Its row, caption and field lock all
        // have to match the stored P again.
        EXPECT_EQ(d->MainTable->FieldByName("SITUACAO_APROVACAO")->AsString(), QStringLiteral("P"));
        EXPECT_EQ(d->MainTable->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->AsString(), QStringLiteral("Pendente"));
        EXPECT_EQ(d->B_EnviarAprovacao->Caption(), kEnviar);
        EXPECT_FALSE(d->DBEdit4->ReadOnly());
    });
    EXPECT_EQ(Anexos(55101), 0);
}

// The situation and the report are written whole or not at all.
TEST_F(TituloReceberAprovacao, TheSituationAndTheReportAreOneUnitOfWork)
{
    // Gives the helper a way to rebuild the start state, an operation to run and the tables
    // concerned. Operation must report failure by throwing.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.titulo_receber_anexo")};
    // Deletes before inserting so that it can be run again and again on the same key; Titulo alone
    // would hit the existing row.
    c.Fresh = [&] {
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.titulo_receber_anexo WHERE sequencial_titulo_receber = 55101;"
            "DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 55101;"));
        Titulo(55101);
    };
    // Drives the detail form without showing it, so the steps Mostra would otherwise take are done
    // by hand: open the title, hand its query over as MainTable and set the caption.
    c.Operation = [&] {
        receivertest::AbreTitulo(Q, 55101);
        det->MainTable = Q;
        det->B_EnviarAprovacao->SetCaption(kEnviar);
        // Whether the error box appears depends on the run, so no fixed list of expected messages
        // would fit. This object answers whatever comes.
        RespondeSim respostas;
        det->B_EnviarAprovacaoClick(det->B_EnviarAprovacao);
        // The handler turns a failure into a message box and returns normally. Without turning
        // that box back into an exception, a failed run would look like a success to the helper.
        for (const QString &t : respostas.Textos)
            if (t.startsWith(kFalha))
                throw Exception(t);
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ---------------------------------------------------------------- history tabs

using TituloReceberHistorico = TituloReceberAbas;

// Every row of the receipt history: species, document, situation, net and
// the title's total received.
QStringList Historico(TF_Titulo_Receber_Novo_Detalhe *d)
{
    QStringList linhas;
    // Borrowed from the form's smart pointer; do not delete it.
    TQuery *b = d->Q_Baixa.get();
    // Walks the form's own dataset and leaves it at the end, so anything that reads the current
    // row afterwards has to reposition it. A finished line looks like
    // BAI|I55-55101|Aprovação|80,00|0,00.
    for (b->First(); !b->Eof(); b->Next())
        linhas << QStringList{b->FieldByName("ESPECIE")->AsString(), b->FieldByName("DOCUMENTO")->AsString(),
                              b->FieldByName("SITUACAO")->AsString(), b->FieldByName("VALOR_LIQUIDO")->DisplayText(),
                              b->FieldByName("VALOR_RECEBIDO")->DisplayText()}
                      .join(u'|');
    return linhas;
}

// Compares whole lines in order, so it pins the sources, their sequence and the total at once. The
// total is repeated on every line of a title.
TEST_F(TituloReceberHistorico, TheReceiptHistoryShowsEverySourceAndTheTotalReceived)
{
    // The flag is kept as text because it goes straight into an SQL statement.
    struct Caso {
        const char *nome;
        const char *controlaLucroPerda;
        const char *sql;
        QStringList linhas;
    };
    // A title settled without receipts gives one BAI line of 80,00 and total 0,00. Of two workflow
    // rows, only the one in P is listed, and it adds nothing. With the flag at 0, an F of 10, an X
    // of 5 and a D of 20 are all listed, but the total is 10 + 20 = 30. With the flag at 1, X
    // counts as well: 10 + 5 = 15.
    const Caso casos[] = {
        {"baixado sem recebimento", "0",
         "UPDATE korva_fin.titulo_receber SET data_baixa = localtimestamp(0), valor_recebido = 80, codigo_tipo_baixa = 55101 "
         "WHERE sequencial_titulo_receber = 55101;",
         {"BAI|I55-55101|Aprovação|80,00|0,00"}},
        {"fatura no fluxo de aprovação", "0",
         "INSERT INTO korva_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber, data,"
         " codigo_tipo_baixa, valor, valor_liquido, situacao) VALUES"
         " (55101, 55101, localtimestamp(0), 55103, 30, 30, 'P'), (55102, 55101, localtimestamp(0), 55103, 40, 40, 'A');",
         {"FAT|I55-55101|Aguardando Aprovação|30,00|0,00"}},
        {"sem lucro e perda, só D e F somam", "0",
         "INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,"
         " codigo_tipo_baixa, data, valor, valor_liquido) VALUES"
         " (55101, 55101, 55103, localtimestamp(0) - interval '2 days', 10, 10),"
         " (55102, 55101, 55102, localtimestamp(0) - interval '1 day', 5, 5);"
         "INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, documento, codigo_especie_movimento, data)"
         " VALUES (55101, 'DEP-1', 'DEP', localtimestamp(0));"
         "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
         " sequencial_movimento_bancario, codigo_tipo_baixa, data, valor, valor_liquido, codigo_indice) VALUES"
         " (55101, 55101, 55101, 55101, localtimestamp(0), 20, 20, 55101);",
         {"FAT|I55-55101|Aprovação|10,00|30,00", "FAT|I55-55101|Aprovação|5,00|30,00",
          "DEP|DEP-1|Aprovação|20,00|30,00"}},
        {"com lucro e perda, tudo soma", "1",
         "INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,"
         " codigo_tipo_baixa, data, valor, valor_liquido) VALUES"
         " (55101, 55101, 55103, localtimestamp(0) - interval '2 days', 10, 10),"
         " (55102, 55101, 55102, localtimestamp(0) - interval '1 day', 5, 5);",
         {"FAT|I55-55101|Aprovação|10,00|15,00", "FAT|I55-55101|Aprovação|5,00|15,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Rerun for each case: it removes the previous receipts, frees key 55101 and sets the
        // profit and loss flag back to 0. It must precede the update of that flag or it would undo
        // it.
        korvatest::AdminExec(Fixture);
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET controla_lucro_perda = %1")
                                 .arg(QString::fromLatin1(c.controlaLucroPerda)));
        Titulo(55101);
        // Has to follow Titulo, because the first case updates the title row and would otherwise
        // match nothing.
        korvatest::AdminExec(QString::fromUtf8(c.sql));
        Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) { EXPECT_EQ(Historico(d), c.linhas); });
    }
}

// Pins what a change to the query or the grid could alter unnoticed: text width, number format and
// the columns with their order.
TEST_F(TituloReceberHistorico, TheHistoryKeepsItsFieldSizesAndCaptions)
{
    // Settled without a receipt row, which yields exactly one history line, and with the write-off
    // type that has the longest description.
    Titulo(55101, QStringLiteral("data_baixa = localtimestamp(0), valor_recebido = 100, codigo_tipo_baixa = 55102"));
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        ASSERT_EQ(d->Q_Baixa->RecordCount(), 1);
        // The stored description goes on with "e exportação"; the field keeps its first 30
        // characters.
        EXPECT_EQ(d->Q_Baixa->FieldByName("DESCRICAO_BAIXA")->AsString(),
                  QStringLiteral("Variação cambial de contrato d"));
        EXPECT_EQ(d->Q_Baixa->FieldByName("VALOR")->DisplayText(), QStringLiteral("100,00"));
        // Collected by position, so a moved column fails just as a renamed one does.
        QStringList titulos;
        for (int i = 0; i < d->DBGrid1->ColumnCount(); ++i)
            titulos << d->DBGrid1->Columns(i)->Caption;
        EXPECT_EQ(titulos, QStringList({"Recebimento", "Crédito Conta", "Tipo Baixa", "Descrição", "Espécie",
                                        "Documento", "Banco", "Agência", "Conta", "Situação", "Código Transação",
                                        "Moeda", "Valor", "Acréscimos", "Descontos", "Valor Líquido", "Cotação",
                                        "Usuário", "Data Criação", "Comprov. Retenção", "Data Pagto", "Fatura",
                                        "Observação"}));
        // A title with receipts keeps its index.
        EXPECT_FALSE(d->b_indice->Enabled());
    });
}

// The summary panel's height follows the lines shown, and the panels their
// places.
TEST_F(TituloReceberHistorico, TheSummaryFollowsTheConfigurationAndTheReceiptCurrencies)
{
    // The legends are compared only for lines expected to be visible; for hidden lines the values
    // are not read.
    struct Caso {
        const char *nome;
        const char *config;
        const char *recebimentos;
        int altura;
        bool linha1, linha2;
        const char *legenda1;
        const char *legenda2;
    };
    // Gross values are all 10, but the two pound receipts have net values 12 and 7. Their sum is
    // 19 by net and 20 by gross, so the sums checked at the end show which column is added.
    const char *dois = "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
                       " sequencial_movimento_bancario, codigo_tipo_baixa, data, valor, valor_liquido, codigo_indice)"
                       " VALUES (55101, 55101, 55102, 55101, localtimestamp(0), 10, 10, 55103),"
                       " (55102, 55101, 55101, 55101, localtimestamp(0), 10, 12, 55104),"
                       " (55103, 55101, 55103, 55101, localtimestamp(0), 10, 7, 55104);";
    // With the international account off, the foreign lines come from the configured currencies,
    // even without receipts. With it on, they come from the receipts: none gives height 80, one
    // gives 87, two give 104. In the two-currency case the pound takes the first line although the
    // euro has the lower index code and the lower receipt key.
    const Caso casos[] = {
        {"nada estrangeiro", "moeda_estrangeira1 = NULL, conta_moeda_internacional = 0", "", 74, false, false, "", ""},
        {"moedas da configuração", "moeda_estrangeira1 = 55102, moeda_estrangeira2 = 55103, conta_moeda_internacional = 0",
         "", 93, true, true, "Liquidado (US$) ", "Liquidado (€) "},
        {"duas moedas recebidas", "conta_moeda_internacional = 1", dois, 104, true, true, "Liquidado (£) ",
         "Liquidado (€) "},
        {"uma moeda recebida", "conta_moeda_internacional = 1",
         "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
         " codigo_tipo_baixa, data, valor, valor_liquido, codigo_indice)"
         " VALUES (55101, 55101, 55101, localtimestamp(0), 10, 10, 55103);",
         87, true, false, "Liquidado (€) ", "Liquidado"},
        {"conta internacional sem recebimento", "conta_moeda_internacional = 1", "", 80, false, false, "Liquidado",
         "Liquidado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Also resets the currency settings. The cases that set just conta_moeda_internacional
        // rely on this to have no configured foreign currency.
        korvatest::AdminExec(Fixture);
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET %1").arg(QString::fromLatin1(c.config)));
        Titulo(55101);
        if (*c.recebimentos)
            korvatest::AdminExec(QString::fromLatin1(c.recebimentos));
        Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
            EXPECT_EQ(d->pnlResumo->Height(), c.altura);
            EXPECT_EQ(d->LbEstrangeira1->Visible(), c.linha1);
            EXPECT_EQ(d->LbEstrangeira2->Visible(), c.linha2);
            if (c.linha1)
                EXPECT_EQ(d->LbEstrangeira1->Caption(), QString::fromUtf8(c.legenda1));
            if (c.linha2)
                EXPECT_EQ(d->LbEstrangeira2->Caption(), QString::fromUtf8(c.legenda2));
            // The symbol is the one stored for index 55101, which the fixture makes the national
            // currency.
            EXPECT_EQ(d->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional (R$) "));
            // A national title: only the national panel, wide.
            EXPECT_TRUE(d->pMoedaNacional->Visible());
            EXPECT_FALSE(d->pCotacao->Visible());
            // The width the panel takes when it stands alone; beside the foreign panels it is 409.
            EXPECT_EQ(d->pMoedaNacional->Width(), 608);
        });
    }
    // Two receipt currencies: the sums by currency.
    korvatest::AdminExec(Fixture);
    // The loop left other settings and rows behind, so the fixture is run again before this; the
    // flag then selects the sums by receipt currency.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET conta_moeda_internacional = 1"));
    Titulo(55101);
    korvatest::AdminExec(QString::fromLatin1(dois));
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        // The pound line adds the net values 12 + 7 = 19, the euro line has 10, and the national
        // sum is 0,00 because no receipt is in index 55101.
        EXPECT_EQ(d->Q_Resumo->FieldByName("VALOR_LIQUIDO_E1")->DisplayText(), QStringLiteral("19,00"));
        EXPECT_EQ(d->Q_Resumo->FieldByName("VALOR_LIQUIDO_E2")->DisplayText(), QStringLiteral("10,00"));
        EXPECT_EQ(d->Q_Resumo->FieldByName("VALOR_LIQUIDO_N")->DisplayText(), QStringLiteral("0,00"));
    });
}

// A foreign-currency title settled whole with receipts: the three panels
// side by side, and the quotation goes to 0 on the next tab change.
TEST_F(TituloReceberHistorico, AForeignTitleShowsThreePanelsAndSettledWholeLosesItsQuotation)
{
    // Configures the dollar as foreign currency, the same index the title gets next.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET moeda_estrangeira1 = 55102"));
    Titulo(55101, QStringLiteral("codigo_indice = 55102"));
    // Receives 100 on a title of 100, both in the title's own currency, so nothing stays open.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, codigo_tipo_baixa,"
        " data, valor, valor_liquido, codigo_indice) VALUES (55101, 55101, 55101, localtimestamp(0), 100, 100, 55102);"));
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        EXPECT_TRUE(d->pCotacao->Visible());
        EXPECT_TRUE(d->pMoedaEstrangeira->Visible());
        // The national panel ends at 185 + 409 = 594, 8 before the quotation panel at 602.
        // Changing one of these positions means moving its neighbours too.
        EXPECT_EQ(d->pMoedaNacional->Left(), 185);
        EXPECT_EQ(d->pMoedaNacional->Width(), 409);
        EXPECT_EQ(d->pCotacao->Left(), 602);
        EXPECT_EQ(d->pMoedaEstrangeira->Left(), 680);
        EXPECT_EQ(d->lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
        EXPECT_EQ(d->MainTable->FieldByName("VALOR_ABERTO")->AsCurrency(), Currency());
        // Opening the form must still show a quotation; the fixture stores 5 for each day up to
        // today. This makes the zero after the tab change meaningful.
        EXPECT_NE(d->MainTable->FieldByName("COTACAO_HOJE")->AsCurrency(), Currency());
        TituloReceberAbas::Aba(d, d->TS_Historico);
        EXPECT_EQ(d->MainTable->FieldByName("COTACAO_HOJE")->AsCurrency(), Currency());
    });
    // Leaving the collection species runs the same tab rules.
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        // The quotation is back in a newly opened form, so the zero set earlier did not carry
        // over.
        EXPECT_NE(d->MainTable->FieldByName("COTACAO_HOJE")->AsCurrency(), Currency());
        // Calls the exit handler directly, so no tab changes and no focus move are involved.
        d->DBEdit8Exit(d->DBEdit8);
        EXPECT_EQ(d->MainTable->FieldByName("COTACAO_HOJE")->AsCurrency(), Currency());
    });
}

// Checks whether the tab is visible, which partner kind is marked and how a missing net value is
// shown.
TEST_F(TituloReceberHistorico, TheNegotiationTabFollowsTheBordero)
{
    // The first bordero has both an affiliated company and a bank, to show which one wins. The
    // third has a factoring company and a NULL net value.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.factoring (codigo_factoring, razao_social) VALUES (55101, 'Fomento Sul')"
        " ON CONFLICT DO NOTHING;"
        "INSERT INTO korva_fin.bordero (sequencial_bordero, codigo_empresa, codigo_empresa_coligada, codigo_banco,"
        " codigo_factoring, taxa, valor_bruto, valor_liquido) VALUES"
        " (55101, 551, 552, 237, NULL, 1.5, 1000, 985),"
        " (55102, 551, NULL, 237, NULL, 1.5, 1000, 985),"
        " (55103, 551, NULL, NULL, 55101, 2, 500, NULL);"));
    // The fields banco and factoring are the expected states of the two radio buttons; both false
    // is a valid result.
    struct Caso {
        const char *nome;
        const char *bordero;
        bool visivel, banco, factoring;
        const char *liquido;
    };
    // The affiliated company takes precedence: its row has bank 237 too, yet the bank button stays
    // unmarked. A NULL net value is displayed as 0,00. Without a bordero the tab is hidden and
    // neither button is marked.
    const Caso casos[] = {
        {"sem borderô", "NULL", false, false, false, ""},
        {"coligada", "55101", true, false, false, "985,00"},
        {"banco", "55102", true, true, false, "985,00"},
        {"factoring", "55103", true, false, true, "0,00"},
    };
    int chave = 55101;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The bordero is inserted unquoted, so NULL works as well as a key. The returned flag is 1
        // in all cases, so the checkbox can be checked wherever the tab is visible.
        Titulo(chave, QStringLiteral("sequencial_bordero = %1, retornado_carteira_cobranca = 1")
                          .arg(QString::fromLatin1(c.bordero)));
        Mostra(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
            EXPECT_EQ(d->TS_Negociacao->TabVisible(), c.visivel);
            EXPECT_EQ(d->RB_Banco->Checked(), c.banco);
            EXPECT_EQ(d->RB_Factoring->Checked(), c.factoring);
            // Leaves just the callback, so that the bordero row and the hidden tab are not
            // touched; the loop goes on.
            if (!c.visivel)
                return;
            EXPECT_EQ(d->Q_Bordero->FieldByName("VALOR_LIQUIDO")->DisplayText(), QString::fromLatin1(c.liquido));
            TituloReceberAbas::Aba(d, d->TS_Negociacao);
            EXPECT_TRUE(d->CB_RetornadoCarteira->Checked());
        });
        ++chave;
    }
}

// A title that is a destination of a conversion shows every origin item of
// its conversions and the destinations of the last one, with their sums,
// and the conversions are the session's scratch list 50.
TEST_F(TituloReceberHistorico, AConversionDestinationShowsTheWholeConversion)
{
    // Titles 55101 to 55105 are worth 101 to 105, so a wrong row in a list would change the sum as
    // well.
    for (int c : {55101, 55102, 55103, 55104, 55105})
        Titulo(c, QStringLiteral("valor = %1").arg(c - 55000));
    // Two linked conversions: titles 55102 and 55103 become 55101, and then 55101 becomes 55104
    // and 55105. The middle title is thus a destination of the first and an origin of the second.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.conversao_titulo_receber (sequencial_conversao, codigo_empresa) VALUES (55101, 551), (55102, 551);"
        "INSERT INTO korva_fin.item_conversao_receber (id_item_conversao_receber, sequencial_conversao,"
        " sequencial_titulo_receber, tipo) VALUES"
        " (55101, 55101, 55102, 'O'), (55102, 55101, 55103, 'O'), (55103, 55101, 55101, 'D'),"
        " (55104, 55102, 55101, 'O'), (55105, 55102, 55104, 'D'), (55106, 55102, 55105, 'D');"));
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        // The tab is opened before its two queries and sum labels are read.
        TituloReceberAbas::Aba(d, d->TS_Conversao);
        QStringList origens, destinos;
        for (d->Q_Origem->First(); !d->Q_Origem->Eof(); d->Q_Origem->Next())
            origens << d->Q_Origem->FieldByName("CHAVE")->AsString();
        for (d->Q_Destino->First(); !d->Q_Destino->Eof(); d->Q_Destino->Next())
            destinos << d->Q_Destino->FieldByName("CHAVE")->AsString();
        // Title 55101 is listed last, as the origin of the second conversion. The sequence follows
        // the item keys 55101, 55102 and 55104, not the title keys.
        EXPECT_EQ(origens, QStringList({"55102", "55103", "55101"}));
        // Title 55101 is a destination too, but of the first conversion, so it must be absent
        // here.
        EXPECT_EQ(destinos, QStringList({"55104", "55105"}));
        // 102 + 103 + 101 = 306 for the origins; the destinations give 104 + 105 = 209.
        EXPECT_EQ(d->Lbl_SomaOrigem->Caption(), QStringLiteral("306,00"));
        EXPECT_EQ(d->Lbl_SomaDestino->Caption(), QStringLiteral("209,00"));
        // Queries through Data_Base and not through Linhas, because the scratch list belongs to
        // the form's session.
        TQuery q(QStringLiteral("Q_Lista"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT numero FROM korva.clausula_in WHERE chave = 50 ORDER BY numero"));
        q.Open();
        QStringList chaves;
        for (; !q.Eof(); q.Next())
            chaves << q.FieldByName("NUMERO")->AsString();
        EXPECT_EQ(chaves, QStringList({"55101", "55102"}));
    });
}

// Follows the transfer panel through its three states: collapsed at first, filling the tab while
// it is active, collapsed again on leaving.
TEST_F(TituloReceberHistorico, TheCommissionTabListsTheTransferTitlesOnePerLine)
{
    // The fixture does not delete write-off types, so the row may already exist; the conflict
    // clause makes sure the reversal setting is 2 either way.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, gerar_estorno_comissao)"
        " VALUES (55104, 'Conversão', 'V', 2) ON CONFLICT (codigo_tipo_baixa) DO UPDATE SET gerar_estorno_comissao = 2;"));
    for (int c : {55101, 55102, 55103})
        Titulo(c);
    // Only the origin item carries the write-off type with the commission setting; the two
    // destinations have none.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.conversao_titulo_receber (sequencial_conversao, codigo_empresa) VALUES (55101, 551);"
        "INSERT INTO korva_fin.item_conversao_receber (id_item_conversao_receber, sequencial_conversao,"
        " sequencial_titulo_receber, tipo, codigo_tipo_baixa) VALUES"
        " (55101, 55101, 55101, 'O', 55104), (55102, 55101, 55102, 'D', NULL), (55103, 55101, 55103, 'D', NULL);"));
    Mostra(55101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        EXPECT_EQ(d->Pnl_ComissaoConversao->Height(), 0);
        TituloReceberAbas::Aba(d, d->TS_Comissao);
        // Every entry ends in a carriage return, the last one included. Number and key both
        // appear, for example I55-55102 with key 55102.
        EXPECT_EQ(d->Lbl_TituloConversao->Caption(), QStringLiteral("I55-55102, chave 55102\rI55-55103, chave 55103\r"));
        EXPECT_EQ(d->Pnl_ComissaoConversao->Align(), alClient);
        TituloReceberAbas::Aba(d, d->TS_Historico);
        // Both alignment and height have to be reset: a panel still aligned to the client area
        // would go on filling its parent.
        EXPECT_EQ(d->Pnl_ComissaoConversao->Align(), alNone);
        EXPECT_EQ(d->Pnl_ComissaoConversao->Height(), 0);
    });
    // A destination title transferred nothing.
    Mostra(55102, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        TituloReceberAbas::Aba(d, d->TS_Comissao);
        // Opened from the other end of the same conversion, the panel stays out of the layout.
        EXPECT_EQ(d->Pnl_ComissaoConversao->Align(), alNone);
    });
}

// Checks that the listed buttons switch together, for combinations of billing method, outgoing
// invoice and collection species.
TEST_F(TituloReceberHistorico, TheBoletoTabEnablesItsButtonsByMethodInvoiceAndSpecies)
{
    struct Caso {
        const char *nome;
        const char *metodo;
        const char *extra;
        bool liga;
    };
    // Species 55101 has type CA and 55102 has type CO. A CO title has the buttons under METODO_C
    // too. A CA title has them under METODO_A, provided no outgoing invoice is linked. Without a
    // species they stay off even under METODO_A.
    const Caso casos[] = {
        {"carteira, METODO_C", "METODO_C", "id_especie_cobranca = 55101", false},
        {"carteira, METODO_A sem nota", "METODO_A", "id_especie_cobranca = 55101", true},
        {"carteira, METODO_A com nota", "METODO_A", "id_especie_cobranca = 55101, sequencial_nota_saida = 55101", false},
        {"cobrança", "METODO_C", "id_especie_cobranca = 55102", true},
        {"sem espécie", "METODO_A", "id_especie_cobranca = NULL", false},
    };
    int chave = 55101;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Written before the form opens and for each case, since the setting is shared and would
        // otherwise carry over from the previous row.
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET calculo_faturamento = '%1'")
                                 .arg(QString::fromLatin1(c.metodo)));
        Titulo(chave, QString::fromLatin1(c.extra));
        Mostra(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
            TituloReceberAbas::Aba(d, d->TS_Boleto);
            // The button name is added to the failure text, because the case name alone would not
            // say which button differs.
            for (TButton *b : {d->btnVisualizaBoleto, d->btnEnvia, d->btnNovoBoleto, d->btnSubstituirBoleto,
                               d->btnComplementar})
                EXPECT_EQ(b->Enabled(), c.liga) << b->Name().toStdString();
        });
        ++chave;
    }
}

// The detail form is not shown here: opening the title in the list must be enough to open its
// dependent queries.
TEST_F(TituloReceberHistorico, TheListOpensTheCommissionsAndCancelledSettlementsOfItsRow)
{
    Titulo(55101);
    // The fixture SQL does not clear these two tables, so the test removes its own rows first; a
    // second run would otherwise meet the old keys.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.conta_corrente_agente WHERE id_conta_corrente_agente = 55101;"
        "DELETE FROM korva_fin.historico_cancelamento_baixa WHERE id_historico_cancelamento = 55101;"
        "INSERT INTO korva_fin.conta_corrente_agente (id_conta_corrente_agente, codigo_empresa,"
        " sequencial_titulo_receber, valor_base, valor) VALUES (55101, 551, 55101, 1000, 25.5);"
        "INSERT INTO korva_fin.historico_cancelamento_baixa (id_historico_cancelamento, sequencial_titulo_receber,"
        " data_cancelamento, usuario, valor) VALUES (55101, 55101, localtimestamp(0), 'CAIXA', 40);"));
    receivertest::AbreTitulo(Q, 55101);
    // Fatal, because the field reads below need an open query.
    ASSERT_TRUE(det->Q_Comissao->Active());
    ASSERT_EQ(det->Q_Comissao->RecordCount(), 1);
    // Fields are addressed by their column captions, accents and spaces included. The formats add
    // two decimals and a thousands point: 25.5 becomes 25,50 and 1000 becomes 1.000,00.
    EXPECT_EQ(det->Q_Comissao->FieldByName("Comissão")->DisplayText(), QStringLiteral("25,50"));
    EXPECT_EQ(det->Q_Comissao->FieldByName("Valor Base")->DisplayText(), QStringLiteral("1.000,00"));
    ASSERT_TRUE(det->Q_HistCancelamentoBaixa->Active());
    ASSERT_EQ(det->Q_HistCancelamentoBaixa->RecordCount(), 1);
    EXPECT_EQ(det->Q_HistCancelamentoBaixa->FieldByName("Usuário")->AsString(), QStringLiteral("CAIXA"));
    EXPECT_EQ(det->Q_HistCancelamentoBaixa->FieldByName("Valor")->DisplayText(), QStringLiteral("40,00"));
    // The title column exists in the query but is kept out of sight.
    EXPECT_FALSE(det->Q_HistCancelamentoBaixa->FieldByName("Título")->Visible);
}

// The demo title received in reais, dollars and euros, shown as a
// drill-down shows it; grabbed with KORVA_SHOT_DIR set.
TEST_F(TituloReceberHistorico, ADemoTitleReceivedInThreeCurrenciesShowsItsHistory)
{
    // Declared before the session that uses it, so that on any exit the session is destroyed first
    // and the database object after it.
    const receivertest::TBancoDemo banco(QStringLiteral("_historico_demo"));
    // The existing list form goes before the switch, so that it does not live on while the
    // application works on another session.
    TComponent::Free(F_Titulo_Receber_Novo);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    // Points the application at the demo session. Forms created before this call would not start
    // out on it.
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        // The inner block bounds the driver's life: it ends before the application is pointed back
        // to the host session.
        FormDriver driver;
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        // The fixture's Q belonged to the form freed above, so it has to be pointed at the new
        // form's query before use.
        Q = F_Titulo_Receber_Novo->Q_Titulo_Receber;
        receivertest::AbreTitulo(Q, 5501);
        ASSERT_EQ(Q->RecordCount(), 1);
        // The checks sit in a callback. This flag proves that it ran, so that a form that did not
        // open cannot pass unnoticed.
        bool visto = false;
        // Registered ahead of time; the callback runs while ConsultaRegistro further down is
        // holding the form open.
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
            TituloReceberAbas::Aba(d, d->TS_Historico);
            // The total 1.250,00 on each line is 1.000 + 150 + 100.
            EXPECT_EQ(Historico(d), QStringList({"CRE|DEP5501|Aprovação|1.000,00|1.250,00",
                                                 "CAM|CAMBIO-77|Aprovação|150,00|1.250,00",
                                                 "CAM|CAMBIO-78|Aprovação|100,00|1.250,00"}));
            // The same height as in the case with two receipt currencies, since two foreign lines
            // are visible here as well.
            EXPECT_EQ(d->pnlResumo->Height(), 104);
            EXPECT_EQ(d->LbEstrangeira1->Caption(), QStringLiteral("Liquidado (US$) "));
            EXPECT_EQ(d->LbEstrangeira2->Caption(), QStringLiteral("Liquidado (€) "));
            EXPECT_EQ(d->Q_Resumo->FieldByName("VALOR_LIQUIDO_N")->DisplayText(), QStringLiteral("1.000,00"));
            EXPECT_EQ(d->Q_Resumo->FieldByName("VALOR_LIQUIDO_E1")->DisplayText(), QStringLiteral("150,00"));
            EXPECT_EQ(d->Q_Resumo->FieldByName("VALOR_LIQUIDO_E2")->DisplayText(), QStringLiteral("100,00"));
            // Taken before the exit button is clicked, while the form is still on screen with the
            // history tab active.
            if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
                FormDriver::Grab(d, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                        .filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_historico.png")));
            // Closes the form and lets ConsultaRegistro return; without it the callback would end
            // with the form still open.
            FormDriver::Click(d->B_Sair);
        });
        F_Titulo_Receber_Novo->F_Titulo_Receber_Novo_Detalhe->ConsultaRegistro(Q);
        driver.ExpectNoErrors();
        EXPECT_TRUE(visto);
        // Frees the list form while the demo session it was created on still exists.
        TComponent::Free(F_Titulo_Receber_Novo);
    }
    // The application goes back to the fixture's session before the demo one is destroyed; in the
    // reverse order it would be left pointing at a dead session.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
