// The receivable-title detail form's instructions, observation lines and
// follow-up comments, with the instruction dialogs and the follow-up entry,
// driven on stored titles against the real database.

#include "frame/tests/FrameTestSupport.h"
#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Acompanhamento_Titulo_Receber.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"
#include "receivables/tests/DetalheTestSupport.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"
#include "tests/support/FaultInjection.h"

#include <QDir>

using korvatest::FormDriver;
using receivertest::Linhas;

// Runs GoogleTest cases that seed rows for one test company with administrator SQL, open the
// detail form or a dialog through a FormDriver, act on it as a user would, and then compare the
// form's datasets, the messages shown and the stored rows. Modal dialogs block the call that opens
// them, so the expected dialogs and messages are queued on the driver before the click or call
// that raises them, and the checks inside a dialog run in its handler. The title helpers rely on
// the catalogue, client and company rows of the fixture SQL, so they must run after it. The last
// fixture reuses that setup but drives a different dialog, bound to a pending query held in
// memory.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Company 561; titles 56101..56199; the instruction catalogue 56101..56110:
// 56101 abatement (changes the title, number), 56102 extension (changes the
// title, date), 56103 protest (no complement), 56104 needs approval,
// 56105 changes the collection species, 56106 not for receivable titles,
// 56107 only for another login, 56108 free text, 56109 abates the whole
// value on the server (a test trigger).
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.comentario_titulo_receber WHERE sequencial_titulo_receber BETWEEN 56101 AND 56199;
DELETE FROM korva_fin.titulo_receber_observacao WHERE sequencial_titulo_receber IN
  (SELECT sequencial_titulo_receber FROM korva_fin.titulo_receber WHERE codigo_empresa = 561);
DELETE FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 56101 AND 56199;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 56101 AND 56199 OR codigo_empresa = 561;
INSERT INTO korva_fin.remessa (sequencial_remessa, numero_remessa, data) VALUES (56101, 77, localtimestamp(0))
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.retorno (sequencial_retorno, data) VALUES (56101, localtimestamp(0)) ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (561, 'Frigorífico Instruções') ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 561;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 561);
INSERT INTO korva_fin.parametros (codigo_empresa) VALUES (561) ON CONFLICT DO NOTHING;
UPDATE korva_fin.parametros SET obrig_aprov_receber_manuais = 0, codigo_especie_cobranca = 1 WHERE codigo_empresa = 561;
INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (561) ON CONFLICT DO NOTHING;
DELETE FROM korva_ven.parametros_usuario_cobranca WHERE codigo_empresa = 561;
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (56101, 'Receitas', 'R') ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho) VALUES (56101, 'Vendas', 56101)
  ON CONFLICT (codigo_empenho) DO UPDATE SET id_grupo_empenho = excluded.id_grupo_empenho;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (56101, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (56101, 'Açougue Instruções', 1) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, id_entidade)
  VALUES (56101, 'Açougue Instruções Ltda', '56.101.000/0001-56', 56101) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (56101, 'Real', 'R$')
  ON CONFLICT (codigo_indice) DO NOTHING;
UPDATE korva_fis.empresa SET codigo_indice = 56101 WHERE codigo_empresa = 561;
DELETE FROM korva_fin.instrucao_cobranca_usuario WHERE codigo_instrucao_cobranca BETWEEN 56101 AND 56110;
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, necessita_aprovacao, campo_modificacao,
  tipo_complemento, complemento, atualiza_titulo, visivel_titulo_receber) VALUES
  (56101, 'Conceder abatimento', 0, NULL, 'N', 1, 1, 1),
  (56102, 'Prorrogar vencimento', 0, NULL, 'D', 1, 1, 1),
  (56103, 'Protestar', 0, NULL, NULL, 0, 0, 1),
  (56104, 'Baixa com aprovação', 1, NULL, NULL, 0, 0, 1),
  (56105, 'Trocar espécie', 0, 'I', NULL, 0, 0, 1),
  (56106, 'Só remessa', 0, NULL, NULL, 0, 0, 0),
  (56107, 'Instrução da gerência', 0, NULL, NULL, 0, 0, 1),
  (56108, 'Observação ao banco', 0, NULL, 'C', 1, 0, 1),
  (56109, 'Abatimento integral', 0, NULL, 'V', 1, 1, 1)
  ON CONFLICT (codigo_instrucao_cobranca) DO UPDATE SET descricao = excluded.descricao,
    necessita_aprovacao = excluded.necessita_aprovacao, campo_modificacao = excluded.campo_modificacao,
    tipo_complemento = excluded.tipo_complemento, complemento = excluded.complemento,
    atualiza_titulo = excluded.atualiza_titulo, visivel_titulo_receber = excluded.visivel_titulo_receber;
INSERT INTO korva_fin.instrucao_cobranca_usuario (codigo_instrucao_cobranca, usuario) VALUES (56107, 'GERENTE');
INSERT INTO korva.config_korva (moeda_nacional) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);
UPDATE korva.config_korva SET moeda_nacional = 56101, moeda_estrangeira1 = NULL, moeda_estrangeira2 = NULL,
  conta_moeda_internacional = 0, controla_lucro_perda = 0, utiliza_academico = 0, utiliza_replicacao_dados = 0,
  calculo_faturamento = 'METODO_C', aprovacao_pagamento = 0, codigo_cooperativa = '1';
DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP';
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo,
  permite_excluir_instrucoes) VALUES (56101, 'Operador', 'KORVA_APP', 1, '1', 1);
CREATE OR REPLACE FUNCTION korva_fin.abatimento_integral_teste() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  UPDATE korva_fin.titulo_receber SET abatimento = valor WHERE sequencial_titulo_receber = NEW.sequencial_titulo_receber;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS abatimento_integral_teste ON korva_fin.instrucao_titulo;
CREATE TRIGGER abatimento_integral_teste AFTER INSERT ON korva_fin.instrucao_titulo FOR EACH ROW
  WHEN (NEW.codigo_instrucao_cobranca = 56109) EXECUTE FUNCTION korva_fin.abatimento_integral_teste();
)SQL");

// Stores a title worth 100.00, due ten days from today, under the given key and with the number
// "I56-" followed by that key. The client, category, species and currency rows it points at come
// from the fixture SQL. Tests use separate keys between 56101 and 56199, the range which that SQL
// clears.
void Titulo(int chave)
{
    // QString::arg replaces every occurrence of the lowest marker, so the single argument fills
    // both the key and the number: 56101 gives the key 56101 and the number I56-56101.
    korvatest::AdminExec(
        QStringLiteral(
            "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
            " numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente,"
            " codigo_empenho, sequencial_especie_titulo, origem, manual, situacao_aprovacao, sequencial_romaneio,"
            " codigo_indice, usuario_criacao) VALUES"
            " (%1, 561, 561, 'I56-%1', 100.00, date_trunc('day', localtimestamp),"
            " date_trunc('day', localtimestamp) + interval '10 days', date_trunc('day', localtimestamp) + interval '10 days',"
            " 56101, 56101, 56101, 'D', 0, 'P', 0, 56101, 'KORVA_APP')")
            .arg(chave));
}

// An instruction of the title; Extra holds more column = value pairs.
void Instrucao(int chave, int titulo, int codigo, const QString &criacao, const QString &extra = {})
{
    // The creation moment is pasted in as an SQL expression, not as a quoted value, so callers can
    // write "localtimestamp(0) - interval '2 hours'" to put instructions in a known order. The
    // last two markers are filled by one call, so text in one is not taken for a marker of the
    // other. With no extra pairs the UPDATE is left out. The complement is stored as '1', which is
    // why rows later read back as, for example, "56111|56101|1".
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber,"
                                        " sequencial_titulo_receber, codigo_instrucao_cobranca, data, data_criacao,"
                                        " usuario_criacao, complemento) VALUES (%1, %2, %3, localtimestamp(0), %4,"
                                        " 'KORVA_APP', '1');%5")
                             .arg(chave)
                             .arg(titulo)
                             .arg(codigo)
                             .arg(criacao,
                                  extra.isEmpty() ? QString()
                                                  : QStringLiteral("UPDATE korva_fin.instrucao_titulo SET %1 WHERE "
                                                                   "sequencial_instrucao_receber = %2")
                                                        .arg(extra)
                                                        .arg(chave)));
}

// Reads the title's stored instructions as "key|code|complement" lines, with a null complement
// shown as <null>, because joining a null would make the whole line null. Reading the table rather
// than the grid shows what was really written.
QStringList Instrucoes(int titulo)
{
    // The sort is on the joined text, not on the number. That gives key order as long as the keys
    // of one title have the same number of digits, as they do here.
    return Linhas(QStringLiteral("SELECT sequencial_instrucao_receber || '|' || codigo_instrucao_cobranca || '|' ||"
                                 " coalesce(complemento, '<null>') FROM korva_fin.instrucao_titulo"
                                 " WHERE sequencial_titulo_receber = %1 ORDER BY 1")
                      .arg(titulo));
}

// Cancels what the dialog holds and leaves it.
void Abandona(TF_DetailGrid2 *f)
{
    // The row still being edited is given up first, and only if there is one. The posted but
    // unsaved changes are dropped next, so the exit button is pressed with nothing pending.
    if (detalhe::EmEdicao(f->MainTable))
        f->MainTable->Cancel();
    f->MainTable->CancelUpdates();
    FormDriver::Click(f->B_Sair);
}

// Binds the shared detail-form setup to this catalogue and company 561, and adds two small helpers
// for choosing an instruction row and filling in the instruction dialog.
class TituloReceberInstrucoes : public receivertest::DetalheTeste {
protected:
    QString Preparo() const override { return Fixture; }
    int Empresa() const override { return 561; }
    QString Limpeza() const override
    {
        // The trigger sits on the real instruction table and would go on abating titles in full
        // for instruction 56109 after these tests, so it is removed. The trigger function stays,
        // and the fixture SQL replaces it on the next run.
        return QStringLiteral("DROP TRIGGER IF EXISTS abatimento_integral_teste ON korva_fin.instrucao_titulo");
    }
    // The instruction of that key becomes the grid's current row.
    static void Linha(TF_Titulo_Receber_Novo_Detalhe *d, int chave)
    {
        // A fatal assertion in a helper returns from the helper only. A missing key is reported as
        // a failure, but the calling test goes on to its next line.
        ASSERT_TRUE(d->Q_Instrucao->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), chave));
    }
    // The user types the code and leaves the edit, then the complement.
    static void Preenche(TF_Titulo_Receber_Novo_Detalhe_Instrucao *i, const QString &codigo, const QString &complemento)
    {
        // Moving the focus to the memo makes the code edit lose it, and that runs the edit's exit
        // rule. The rule looks the code up and sets how the complement edit behaves, so the
        // enabled and read-only states may be tested only after this step.
        FormDriver::Type(i->DBEdit1, codigo);
        FormDriver::Focus(i->DBMemo1);
        // A null string means "leave the complement alone", as opposed to an empty one, which
        // would be typed. A disabled or read-only complement is skipped as well, since the user
        // could not type there either.
        if (!complemento.isNull() && i->DBEdit2->Enabled() && !i->DBEdit2->ReadOnly()) {
            FormDriver::Type(i->DBEdit2, complemento);
            FormDriver::Focus(i->DBMemo1);
        }
    }
};

// The name under which the driver recognises the title's instruction dialog. It must match what
// the form reports, or the queued handler is not the one that runs.
const QString kDialogo = QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Instrucao");
// The same question is asked before deleting an instruction and before deleting a comment, so both
// groups of tests share this text.
const QString kExcluir = QStringLiteral("Deseja excluir registro?");

// ---------------------------------------------------------------- instructions

TEST_F(TituloReceberInstrucoes, AnInstructionSentOrAnsweredCannotBeDeleted)
{
    // Three instructions with the same code differ only in their links: the first belongs to a
    // remittance, the second to a return, the third to neither. Code 56103 does not update the
    // title, so the newest-first rule for deletions plays no part here.
    Titulo(56101);
    Instrucao(56101, 56101, 56103, QStringLiteral("localtimestamp(0) - interval '3 hours'"), QStringLiteral("sequencial_remessa = 56101"));
    Instrucao(56102, 56101, 56103, QStringLiteral("localtimestamp(0) - interval '2 hours'"), QStringLiteral("sequencial_retorno = 56101"));
    Instrucao(56103, 56101, 56103, QStringLiteral("localtimestamp(0) - interval '1 hours'"));
    Mostra(56101, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
        Aba(d, d->TS_Instrucoes);
        ASSERT_EQ(d->Q_Instrucao->RecordCount(), 3);
        // Just the unlinked instruction may be deleted, and the button and the pop-up item must
        // agree on that. Changing stays possible for all three rows, the linked ones included.
        for (const auto &[chave, liga] : {std::pair{56101, false}, std::pair{56102, false}, std::pair{56103, true}}) {
            SCOPED_TRACE(chave);
            // The command states depend on the current row, so the cursor has to move before they
            // are read.
            Linha(d, chave);
            EXPECT_EQ(d->b_del_instrucao->Enabled(), liga);
            EXPECT_EQ(d->ExcluiInstrucao1->Enabled(), liga);
            EXPECT_TRUE(d->b_mod_Instrucao->Enabled());
        }
        // the pop-up item does nothing while the button is off
        Linha(d, 56101);
        // No confirmation is queued for this click, because none should be asked. The loop ended
        // on the deletable row, hence the move back to a linked one first.
        FormDriver::Click(d->ExcluiInstrucao1);
        EXPECT_EQ(d->Q_Instrucao->RecordCount(), 3);
    });
    // Counts the rows in the table once the form is closed, so a deletion that did not show in the
    // grid would still be found.
    EXPECT_EQ(Instrucoes(56101).size(), 3);
}

TEST_F(TituloReceberInstrucoes, TitleChangingInstructionsAreDeletedNewestFirst)
{
    // Both codes are marked in the catalogue as updating the title. 56111 is two hours old and
    // 56112 one hour old, so 56112 is the newest and has to go first.
    Titulo(56102);
    Instrucao(56111, 56102, 56101, QStringLiteral("localtimestamp(0) - interval '2 hours'"));
    Instrucao(56112, 56102, 56102, QStringLiteral("localtimestamp(0) - interval '1 hours'"));
    Mostra(56102, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        Aba(d, d->TS_Instrucoes);
        Linha(d, 56111);
        // Two messages are queued in the order they must come: the user confirms first, and the
        // order of creation is checked only after that. The refusal is therefore the last message
        // seen when its type is compared.
        driver.ExpectMessage(kExcluir, mrYes);
        driver.ExpectMessageContaining(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas "
                                                      "para atualizar dados do titulo devem ser excluídas de acordo "
                                                      "com a ordem de criação das mesmas, a última criada deverá ser "
                                                      "a primeira a ser excluída."));
        FormDriver::Click(d->b_del_instrucao);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
        EXPECT_EQ(d->Q_Instrucao->RecordCount(), 2);
        EXPECT_EQ(Instrucoes(56102).size(), 2);
        // With the newest row selected, the same click asks the question and then deletes at once,
        // leaving one row both in the grid and in the table.
        Linha(d, 56112);
        driver.ExpectMessage(kExcluir, mrYes);
        FormDriver::Click(d->b_del_instrucao);
        EXPECT_EQ(d->Q_Instrucao->RecordCount(), 1);
        EXPECT_EQ(Instrucoes(56102), QStringList{QStringLiteral("56111|56101|1")});
        // now the older one is the newest left
        Linha(d, 56111);
        driver.ExpectMessage(kExcluir, mrYes);
        FormDriver::Click(d->b_del_instrucao);
        EXPECT_TRUE(Instrucoes(56102).isEmpty());
        // With the grid empty there is no current instruction, so deleting and changing must both
        // switch off.
        EXPECT_FALSE(d->b_del_instrucao->Enabled());
        EXPECT_FALSE(d->b_mod_Instrucao->Enabled());
    });
}

TEST_F(TituloReceberInstrucoes, AnApprovedInstructionChangesOnlyWithoutPaymentApproval)
{
    // The instruction carries approval state 'A'. Whether it may still be changed then depends on
    // the company-wide setting: 0 allows it, while 1 and 2 do not.
    Titulo(56103);
    Instrucao(56121, 56103, 56104, QStringLiteral("localtimestamp(0)"), QStringLiteral("situacao_aprovacao = 'A'"));
    for (const auto &[aprovacao, muda] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}}) {
        SCOPED_TRACE(aprovacao);
        // The setting is changed before the form is opened, and the form is opened anew in each
        // round, so the button state shown belongs to the value just written.
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET aprovacao_pagamento = %1").arg(aprovacao));
        Mostra(56103, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &) {
            EXPECT_EQ(d->b_mod_Instrucao->Enabled(), muda);
        });
    }
}

// Each refusal of the failure table shows its text and kind, and the grid
// and the table keep their rows.
TEST_F(TituloReceberInstrucoes, EachRefusalShowsItsTextAndChangesNothing)
{
    // The texts are compared whole, so their spacing and punctuation matter. This one, for adding,
    // names the instruction and ends without a mark. The one for deleting, in the table below,
    // leaves the name out and ends with an exclamation mark.
    const QString naoPermitidaPost = QStringLiteral(
        "Operação não permitida! Usuário: \"KORVA_APP\", não tem permissão na instrução de cobrança: "
        "\"Instrução da gerência\".  Por favor, verifique");
    // Expected both when deleting and when changing an instruction that came from a financial
    // return. The loop also compares against this text to know whether a confirmation comes before
    // the refusal.
    const QString devolucao = QStringLiteral(
        "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) "
        "para efetuar a manutenção da instrução.");
    // One refusal: what is stored, what is run beforehand, what the user tries, and the message
    // text and kind that must follow.
    struct Caso {
        const char *nome;
        const char *acao;         // "exclui", "adiciona", "modifica"
        // Zero is used for adding without a code. The dialog's field is then left as it opened.
        int codigo;               // the stored instruction's, or the one typed
        const char *extra;        // on the stored instruction
        const char *preparo;      // SQL run before
        QString texto;
        TMsgDlgType tipo;
    };
    // The first two cases expect the same answer from different data: an employee row with the
    // right switched off, and no employee row at all. A missing row therefore counts as having no
    // right.
    const Caso casos[] = {
        {"sem direito de excluir", "exclui", 56103, "", "UPDATE korva_rh.funcionario SET permite_excluir_instrucoes = 0 WHERE username = 'KORVA_APP'",
         QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), mtInformation},
        {"sem cadastro de funcionário", "exclui", 56103, "", "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP'",
         QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), mtInformation},
        {"exclusão sem permissão na instrução", "exclui", 56107, "", "",
         QStringLiteral("Operação não permitida! Usuário: \"KORVA_APP\", não tem permissão na instrução de cobrança.  "
                        "Por favor, verifique!"),
         mtInformation},
        {"exclusão de devolução financeira", "exclui", 56103, "id_boletim_ocorrencia_dev = 9", "", devolucao, mtError},
        {"sem código", "adiciona", 0, "", "", QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."), mtError},
        {"sem permissão na instrução", "adiciona", 56107, "", "", naoPermitidaPost, mtInformation},
        {"troca a espécie", "adiciona", 56105, "", "",
         QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir do "
                        "programa específico para inclusão de instruções -> \"Cadastro de Instruções\""),
         mtInformation},
        {"complemento vazio", "adiciona", 56108, "", "",
         QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! ."), mtError},
        {"alteração de devolução financeira", "modifica", 56103, "id_boletim_ocorrencia_dev = 9", "", devolucao, mtError},
    };
    // The key is raised before use, so the nine cases run on titles 56111 to 56119 and none sees
    // the rows of another.
    int titulo = 56110;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ++titulo;
        Titulo(titulo);
        // For an addition the stored row is a plain 56103 that merely gives the grid one line to
        // keep. For the other actions it is the instruction being tried. Its key is the title's
        // times ten, so title 56111 has instruction 561110. Cleaning up goes by title key, so
        // these larger keys are cleared as well.
        Instrucao(titulo * 10, titulo, c.acao == std::string("adiciona") ? 56103 : c.codigo,
                  QStringLiteral("localtimestamp(0)"), QString::fromLatin1(c.extra));
        if (*c.preparo)
            korvatest::AdminExec(QString::fromUtf8(c.preparo));
        // Taken after the preparation and before the form opens, so that the comparison at the end
        // covers just what the user's action did.
        const QStringList antes = Instrucoes(titulo);
        Mostra(titulo, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
            Aba(d, d->TS_Instrucoes);
            const std::string acao = c.acao;
            if (acao == "exclui") {
                // The financial-return refusal comes after the user has confirmed the deletion.
                // The missing right and the missing permission are refused before the question, so
                // no confirmation is queued for them.
                if (c.texto == devolucao)
                    driver.ExpectMessage(kExcluir, mrYes);
                driver.ExpectMessage(c.texto);
                FormDriver::Click(d->b_del_instrucao);
            } else {
                // The handler runs while the dialog is open, inside the click further down. The
                // refusal is queued in here because it is raised by the dialog's own save button.
                driver.ExpectModal(kDialogo, [&](TForm *f) {
                    auto *i = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
                    // the code as the lookup writes it; the save runs the
                    // edit's exit rule when the edit still holds the focus
                    if (acao == "adiciona" && c.codigo)
                        i->MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->SetAsInteger(c.codigo);
                    // Changing the observation gives the save a real difference to write. Without
                    // it, an unchanged row could not show that the refusal held anything back.
                    if (acao == "modifica") {
                        FormDriver::Type(i->DBMemo1, QStringLiteral("outra observação"));
                        FormDriver::Focus(i->DBMemo1);
                    }
                    driver.ExpectMessage(c.texto);
                    // Pressing save raises the queued refusal. The row must remain in edit mode
                    // afterwards, which shows that nothing was posted and the user can correct the
                    // entry.
                    FormDriver::Click(i->B_Grava);
                    // the dialog stays open with what was typed
                    EXPECT_TRUE(detalhe::EmEdicao(i->MainTable));
                    // A refused save does not close the dialog, so the handler has to leave it
                    // itself. Otherwise the click that opened it would not return.
                    Abandona(i);
                });
                FormDriver::Click(acao == "adiciona" ? d->b_add_instrucao : d->b_mod_Instrucao);
            }
            // The fatal check comes first because reading the last message of an empty list would
            // be undefined.
            ASSERT_FALSE(driver.MessagesSeen().empty());
            EXPECT_EQ(driver.MessagesSeen().back().request.text, c.texto);
            EXPECT_EQ(driver.MessagesSeen().back().request.type, c.tipo);
            EXPECT_EQ(d->Q_Instrucao->RecordCount(), 1);
        });
        EXPECT_EQ(Instrucoes(titulo), antes);
        // Puts the operator's row back for the next case. Deleting before inserting covers both
        // ways a case may have changed it: the right switched off, or the row gone.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP';"
            "INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo,"
            " permite_excluir_instrucoes) VALUES (56101, 'Operador', 'KORVA_APP', 1, '1', 1)"));
    }
}

// The instruction and the title row re-read after it are written in one
// unit of work; an add that leaves nothing to receive makes the list search
// again when the detail closes.
TEST_F(TituloReceberInstrucoes, AnAddedInstructionAndTheRefreshedTitleAreOneUnitOfWork)
{
    // Uses code 56109, for which the trigger sets the abatement to the title's full 100.00 on the
    // server. The form can learn of it only by reading the title again after the instruction is
    // saved.
    Titulo(56104);
    Mostra(56104, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        Aba(d, d->TS_Instrucoes);
        driver.ExpectModal(kDialogo, [&](TForm *f) {
            auto *i = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
            EXPECT_TRUE(i->DBEdit1->Enabled());
            EXPECT_FALSE(i->AdrockDBDateTimeEdit1->Enabled());
            // Leaving the code edit must already fill in the description and put "." in the
            // complement, with the complement edit read-only. The server works out the amount, so
            // the user has nothing to type.
            Preenche(i, QStringLiteral("56109"), QString());
            EXPECT_EQ(i->MainTable->FieldByName("COMPLEMENTO")->AsString(), QStringLiteral("."));
            EXPECT_TRUE(i->DBEdit2->ReadOnly());
            EXPECT_EQ(i->MainTable->FieldByName("DESCRICAO")->AsString(), QStringLiteral("Abatimento integral"));
            FormDriver::Click(i->B_Grava);
        });
        FormDriver::Click(d->b_add_instrucao);
        EXPECT_EQ(d->Q_Instrucao->RecordCount(), 1);
        // The title is worth 100.00 and the trigger abated 100.00, so the refreshed row must show
        // zero to receive. The flag checked next records that the instruction used up the whole
        // value, and the title must still be in edit mode, as the user has not left it.
        EXPECT_EQ(d->MainTable->FieldByName("VALOR_ATUALIZADO")->AsCurrency(), Currency());
        EXPECT_EQ(d->gerou_abatimento_integral, 1);
        EXPECT_EQ(d->MainTable->State(), dsEdit);
    });
    // Read after the form has closed: the instruction and the abatement made by the trigger must
    // both have stayed in the database.
    EXPECT_EQ(Instrucoes(56104).size(), 1);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT abatimento FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 56104")),
              QStringList{QStringLiteral("100.00")});
    // the list searched again on closing
    EXPECT_EQ(Q->ParamByName("CHAVE").AsFloat(), 0.0);

    // The second half repeats the same addition under injected write failures. The listed tables
    // are the ones to compare, Fresh rebuilds the starting rows and Operation does the work. After
    // a failure none of the tables may hold a part of it.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.instrucao_titulo"), QStringLiteral("korva_fin.titulo_receber"),
                QStringLiteral("korva.clausula_in")};
    // The instructions are deleted before the title because they refer to it. Title 56105 is used
    // so that the rows already checked for 56104 are not touched.
    c.Fresh = [&] {
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber = 56105;"
            "DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 56105;"));
        Titulo(56105);
    };
    c.Operation = [&] {
        receivertest::AbreTitulo(Q, 56105);
        // The form is not shown here. Giving it the title's query and opening its instruction and
        // observation lists by hand prepares enough for the button handler to work.
        det->MainTable = Q;
        det->AbreInstrucoesObservacoes();
        FormDriver driver;
        driver.ExpectModal(kDialogo, [&](TForm *f) {
            auto *i = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
            Preenche(i, QStringLiteral("56109"), QString());
            FormDriver::Click(i->B_Grava);
            // When the save fails, the dialog stays open with an edited row or unsaved changes,
            // and must be abandoned so that the handler call below can return. After a successful
            // save there is nothing left to abandon.
            if (detalhe::EmEdicao(i->MainTable) || i->MainTable->UpdatesPending())
                Abandona(i);
        });
        det->b_add_instrucaoClick(det->b_add_instrucao);
        // A failed write reaches the test as an error collected by the driver, not as an
        // exception. It is copied, cleared from the driver and thrown again, so that the caller
        // sees the operation fail.
        const QStringList erros = driver.Errors();
        driver.ClearErrors();
        if (!erros.isEmpty())
            throw Exception(erros.join(u'|'));
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ---------------------------------------------------------------- observations

TEST_F(TituloReceberInstrucoes, ObservationLinesAreSavedWithTheTitleAndADeletedLineAtOnce)
{
    // The stored columns have other names in the form's dataset: observacao1 is DIA, observacao2
    // is N_NOTA and observacao4 is VALOR. Values are kept as text, decimal comma included.
    Titulo(56131);
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_receber_observacao (id_titulo_receber_observacao, sequencial_titulo_receber,"
        " observacao1, observacao2, observacao3, observacao4) VALUES (56131, 56131, '05', '1001', '1', '10,00')"));
    // The middle columns may be null and are turned into empty text, since one null would make the
    // whole joined line null. A line without a third value therefore reads "20|1003||30,00".
    const QString linhas = QStringLiteral(
        "SELECT observacao1 || '|' || coalesce(observacao2, '') || '|' || coalesce(observacao3, '') || '|' ||"
        " observacao4 FROM korva_fin.titulo_receber_observacao WHERE sequencial_titulo_receber = 56131 ORDER BY 1");
    receivertest::AbreTitulo(Q, 56131);
    FormDriver driver;
    // The handler is queued here and runs when the form is opened for changing near the end of the
    // test. This test ends by pressing the form's save button, so it drives the whole dialog
    // itself.
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        EXPECT_TRUE(d->TS_Observacoes->TabVisible());
        Aba(d, d->TS_Observacoes);
        // Fatal, because the deletion that follows needs the stored line as its current row.
        ASSERT_EQ(d->Q_Observacao->RecordCount(), 1);
        // the stored line, deleted, goes at once
        FormDriver::Click(d->b_exclui_pagar);
        // The title has not been saved yet, so an empty table here proves that the deletion did
        // not wait for it.
        EXPECT_TRUE(Linhas(linhas).isEmpty());
        EXPECT_EQ(d->Q_Observacao->RecordCount(), 0);
        // without a value the line disappears
        FormDriver::Click(d->b_add_pagar);
        // A note number does not make up for the missing value. The post must drop the line
        // without a message, and no message is queued.
        d->Q_Observacao->FieldByName("DIA")->SetAsString(QStringLiteral("12"));
        d->Q_Observacao->FieldByName("N_NOTA")->SetAsString(QStringLiteral("1002"));
        d->Q_Observacao->Post();
        EXPECT_EQ(d->Q_Observacao->RecordCount(), 0);
        // without a day too
        FormDriver::Click(d->b_add_pagar);
        d->Q_Observacao->FieldByName("VALOR")->SetAsString(QStringLiteral("5,00"));
        d->Q_Observacao->Post();
        EXPECT_EQ(d->Q_Observacao->RecordCount(), 0);
        // a whole line waits for the title
        FormDriver::Click(d->b_add_pagar);
        // Day and value are both given, so this line survives the post. It is then in the grid but
        // not in the table, which the next two checks tell apart.
        d->Q_Observacao->FieldByName("DIA")->SetAsString(QStringLiteral("20"));
        d->Q_Observacao->FieldByName("N_NOTA")->SetAsString(QStringLiteral("1003"));
        d->Q_Observacao->FieldByName("VALOR")->SetAsString(QStringLiteral("30,00"));
        d->Q_Observacao->Post();
        EXPECT_EQ(d->Q_Observacao->RecordCount(), 1);
        EXPECT_TRUE(Linhas(linhas).isEmpty());
        // the title's save writes the waiting line
        FormDriver::Click(d->B_Grava);
    });
    // Opens the detail form for changing and returns when it closes, so the handler above has run
    // completely by the next line.
    det->AlteraRegistro(Q);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The old line is gone and the new one is stored, so the deletion and the delayed insert both
    // held.
    EXPECT_EQ(Linhas(linhas), QStringList{QStringLiteral("20|1003||30,00")});
}

// The title's changes and its waiting lines are written whole or not at all.
TEST_F(TituloReceberInstrucoes, TheTitleAndItsObservationLinesAreOneUnitOfWork)
{
    // Same kind of check as for an added instruction, this time for the title's own save. The
    // title row and its observation lines are compared together after a failure.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.titulo_receber_observacao")};
    c.Fresh = [&] {
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.titulo_receber_observacao WHERE sequencial_titulo_receber = 56132;"
            "DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 56132;"));
        Titulo(56132);
    };
    c.Operation = [&] {
        receivertest::AbreTitulo(Q, 56132);
        det->MainTable = Q;
        det->AbreInstrucoesObservacoes();
        // The title itself is changed too. The save then has to write the title row as well as the
        // lines.
        Q->Edit();
        Q->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("Entregar boleto na portaria"));
        // Two lines are used so that a failure can also fall between them, where a save that was
        // not one unit would leave the first line behind.
        for (const char *dia : {"10", "20"}) {
            det->Q_Observacao->Insert();
            det->Q_Observacao->FieldByName("DIA")->SetAsString(QString::fromLatin1(dia));
            det->Q_Observacao->FieldByName("VALOR")->SetAsString(QStringLiteral("50,00"));
            det->Q_Observacao->Post();
        }
        det->Grava();
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    // The check above is about failures. This plain run on a rebuilt title shows that the same
    // operation, undisturbed, stores both lines.
    c.Fresh();
    c.Operation();
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_observacao WHERE "
                                    "sequencial_titulo_receber = 56132")),
              QStringList{QStringLiteral("2")});
}

// A line needs its title's key: on a title not saved yet the title is saved
// first and stays in edit; the line is written with the title's next save.
TEST_F(TituloReceberInstrucoes, AnObservationLineOnANewTitleSavesTheTitleFirst)
{
    // Company 561 is chosen in the list, because the new title is started from there, and pending
    // events are handled before the list is used.
    lista->DBLookupComboBox1->SetKeyValue(561);
    FormDriver::Activate(lista->Widget());
    FormDriver::FlushEvents();
    Titulo(56180);
    receivertest::AbreTitulo(Q, 56180);
    FormDriver driver;
    // Filled in inside the handler and used after the form has closed, because the key does not
    // exist until the title is first saved.
    double chave = 0;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        // If the form did not open on a new row, the lines below would overwrite a stored title,
        // so the test stops here.
        ASSERT_EQ(d->MainTable->State(), dsInsert);
        TDataSet *t = d->MainTable;
        // The fields are set straight on the dataset with what this title needs to be saved. The
        // due dates are fixed, so the result does not depend on the day of the run.
        t->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("I56-NOVO"));
        t->FieldByName("CODIGO_CLIENTE")->SetAsInteger(56101);
        t->FieldByName("RAZAO_SOCIAL_CLIENTE")->SetAsString(QStringLiteral("Açougue Instruções Ltda"));
        t->FieldByName("CODIGO_EMPENHO")->SetAsInteger(56101);
        t->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("80.00")));
        t->FieldByName("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(TDateTime::FromDate(QDate(2030, 1, 16)));
        t->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(TDateTime::FromDate(QDate(2030, 1, 16)));
        Aba(d, d->TS_Observacoes);
        // Asking for a new line is what forces the title to be saved. The user has not pressed
        // save yet, but the title must now have a key, be found in the table and be back in edit
        // mode.
        FormDriver::Click(d->b_add_pagar);
        chave = t->FieldByName("CHAVE")->AsFloat();
        EXPECT_EQ(t->State(), dsEdit);
        // The key is a floating-point field. Casting it to an integer keeps a decimal point or an
        // exponent out of the SQL text.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = %1")
                             .arg(qint64(chave))),
                  QStringList{QStringLiteral("I56-NOVO")});
        ASSERT_EQ(d->Q_Observacao->State(), dsInsert);
        // The new line must already carry the key just given to the title, or it would be stored
        // without its owner.
        EXPECT_EQ(d->Q_Observacao->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat(), chave);
        d->Q_Observacao->FieldByName("DIA")->SetAsString(QStringLiteral("16"));
        d->Q_Observacao->FieldByName("VALOR")->SetAsString(QStringLiteral("80,00"));
        d->Q_Observacao->Post();
        // The second save of the same title, and the one that writes the waiting line.
        FormDriver::Click(d->B_Grava);
    });
    // Opens the detail form on a new title. The handler queued above does its work before this
    // call returns.
    FormDriver::Click(lista->B_Novo);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(QStringLiteral("SELECT observacao1 || '|' || observacao4 FROM korva_fin.titulo_receber_observacao"
                                    " WHERE sequencial_titulo_receber = %1")
                         .arg(qint64(chave))),
              QStringList{QStringLiteral("16|80,00")});
}

// ---------------------------------------------------------------- comments

TEST_F(TituloReceberInstrucoes, CommentsAreDeletedUnderTheSalesParameters)
{
    // One combination of author, two sales parameters and the list of collection users, with the
    // outcome expected when KORVA_APP tries to delete the comment.
    struct Caso {
        const char *nome;
        const char *autor;
        int proprio;
        int outros;
        bool listado;
        bool exclui;
    };
    // Deletion is allowed in two ways: the comment is the user's own and "proprio" is 1, or
    // "outros" is 1 and the user is on the collection list, whoever wrote it. For example,
    // FULANO's comment with 1, 1 and no listing is refused, because the first way needs the author
    // and the second needs the list.
    const Caso casos[] = {
        {"o próprio com a regra do usuário", "KORVA_APP", 1, 0, false, true},
        {"o próprio sem regra", "KORVA_APP", 0, 0, false, false},
        {"o próprio pela cobrança", "KORVA_APP", 0, 1, true, true},
        {"o próprio, cobrança sem a lista", "KORVA_APP", 0, 1, false, false},
        {"de outro pela cobrança", "FULANO", 0, 1, true, true},
        {"de outro sem estar na lista", "FULANO", 1, 1, false, false},
        {"de outro sem a regra da cobrança", "FULANO", 1, 0, true, false},
    };
    int titulo = 56140;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ++titulo;
        Titulo(titulo);
        // "proprio" goes to bo_permite_usuario_excluir and "outros" to bo_permite_outros_excluir.
        // The collection list is emptied before the optional insert, so a listing from the case
        // before does not carry over.
        korvatest::AdminExec(
            QStringLiteral("INSERT INTO korva_fin.comentario_titulo_receber (id_comentario_titulo_receber,"
                           " sequencial_titulo_receber, data_ocorrencia, comentario, usuario) VALUES (%1, %1,"
                           " localtimestamp(0), 'Cliente prometeu pagar', '%2');"
                           "UPDATE korva_ven.parametros SET bo_permite_usuario_excluir = %3, bo_permite_outros_excluir = %4"
                           " WHERE codigo_empresa = 561;"
                           "DELETE FROM korva_ven.parametros_usuario_cobranca WHERE codigo_empresa = 561;%5")
                .arg(titulo)
                .arg(QString::fromLatin1(c.autor))
                .arg(c.proprio)
                .arg(c.outros)
                .arg(c.listado ? QStringLiteral("INSERT INTO korva_ven.parametros_usuario_cobranca (codigo_empresa,"
                                                " usuario) VALUES (561, 'KORVA_APP')")
                               : QString()));
        Mostra(titulo, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
            Aba(d, d->TS_Comentarios);
            ASSERT_EQ(d->Q_Comentario->RecordCount(), 1);
            // An allowed deletion asks for confirmation. A refused one goes straight to the
            // explanation, without asking anything first.
            if (c.exclui)
                driver.ExpectMessage(kExcluir, mrYes);
            else
                driver.ExpectMessage(QStringLiteral("Não foi possível excluir o comentário. Por favor, verifique os "
                                                    "parametros de \"Crédito e Cobrança\" nos Parâmetros de Vendas!"));
            FormDriver::Click(d->b_Del_comentario);
            EXPECT_EQ(d->Q_Comentario->RecordCount(), c.exclui ? 0 : 1);
            if (!c.exclui) {
                EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral("Mensagem do Sistema"));
                EXPECT_EQ(driver.MessagesSeen().back().request.type, mtInformation);
            }
        });
        // The grid was checked while the form was open. This checks that the table agrees after it
        // has closed.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.comentario_titulo_receber WHERE "
                                        "sequencial_titulo_receber = %1")
                             .arg(titulo)),
                  QStringList{c.exclui ? QStringLiteral("0") : QStringLiteral("1")});
    }
}

// Only the creator changes a comment; the follow-up entry keeps the next
// date when its box is unchecked, and a long comment is kept whole.
TEST_F(TituloReceberInstrucoes, OnlyTheCreatorChangesACommentAndTheNextDateIsKept)
{
    // Two comments are stored: an older one by FULANO without a next date, and a newer one by
    // KORVA_APP, 300 characters long and with a next date. The first serves for the refusal, the
    // second for the change.
    Titulo(56150);
    const QString longo = QString(300, u'x');
    korvatest::AdminExec(
        QStringLiteral("INSERT INTO korva_fin.comentario_titulo_receber (id_comentario_titulo_receber,"
                       " sequencial_titulo_receber, data_ocorrencia, data_prox_ocorrencia, comentario, usuario) VALUES"
                       " (56150, 56150, localtimestamp(0) - interval '1 day', NULL, 'Ligar amanhã', 'FULANO'),"
                       " (56151, 56150, localtimestamp(0), timestamp '2031-05-20 00:00:00', '%1', 'KORVA_APP')")
            .arg(longo));
    Mostra(56150, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        Aba(d, d->TS_Comentarios);
        ASSERT_EQ(d->Q_Comentario->RecordCount(), 2);
        // The row must be FULANO's when the button is pressed, since the refusal depends on the
        // author of the current comment.
        ASSERT_TRUE(d->Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 56150));
        driver.ExpectMessage(QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de criação poderá "
                                            "altera-lo!"));
        FormDriver::Click(d->b_Mod_Comentario);
        EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral("Mensagem do Sistema"));
        // a comment without next date
        driver.ExpectModal(QStringLiteral("F_Acompanhamento_Titulo_Receber"), [&](TForm *f) {
            auto *a = dynamic_cast<TF_Acompanhamento_Titulo_Receber *>(f);
            EXPECT_FALSE(a->cbProxAcompanhamento->Checked());
            EXPECT_FALSE(a->DBEDATA_PROX_OCORRENCIA->Enabled());
            EXPECT_EQ(a->DBEDATA_PROX_OCORRENCIA->Color(), clBtnFace);
            FormDriver::Type(a->DBRichEdit1, QStringLiteral("Cliente pediu boleto novo"));
            // Leaves the text editor before saving, as a user going on to the next control would.
            FormDriver::Focus(a->cbProxAcompanhamento);
            FormDriver::Click(a->B_Grava);
        });
        FormDriver::Click(d->b_add_adiciona);
        EXPECT_EQ(d->Q_Comentario->RecordCount(), 3);
        // one with a date: unchecking greys the editor and keeps the date
        ASSERT_TRUE(d->Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 56151));
        driver.ExpectModal(QStringLiteral("F_Acompanhamento_Titulo_Receber"), [&](TForm *f) {
            auto *a = dynamic_cast<TF_Acompanhamento_Titulo_Receber *>(f);
            EXPECT_TRUE(a->cbProxAcompanhamento->Checked());
            EXPECT_TRUE(a->DBEDATA_PROX_OCORRENCIA->Enabled());
            EXPECT_EQ(a->DBEDATA_PROX_OCORRENCIA->Color(), clWindow);
            // Unchecking acts on the editor's state and colour alone. The field keeps its date,
            // and the save that follows must write it back.
            FormDriver::Click(a->cbProxAcompanhamento);
            EXPECT_FALSE(a->cbProxAcompanhamento->Checked());
            EXPECT_FALSE(a->DBEDATA_PROX_OCORRENCIA->Enabled());
            EXPECT_EQ(a->DBEDATA_PROX_OCORRENCIA->Color(), clBtnFace);
            EXPECT_FALSE(a->MainTable->FieldByName("DATA_PROX_OCORRENCIA")->IsNull());
            FormDriver::Click(a->B_Grava);
        });
        FormDriver::Click(d->b_Mod_Comentario);
    });
    // The new comment's key is not known in advance, so it is found by leaving out the two stored
    // ones. It must name the current user as author and have no next date.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT usuario || '|' || comentario || '|' || coalesce(to_char(data_prox_ocorrencia,"
                                    " 'DD/MM/YYYY'), '<null>') FROM korva_fin.comentario_titulo_receber WHERE"
                                    " sequencial_titulo_receber = 56150 AND id_comentario_titulo_receber NOT IN (56150, 56151)")),
              QStringList{QStringLiteral("KORVA_APP|Cliente pediu boleto novo|<null>")});
    // The length shows that opening and saving the entry did not cut the text, and the date shows
    // that the unchecked box did not erase it.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT length(comentario) || '|' || to_char(data_prox_ocorrencia, 'DD/MM/YYYY')"
                                    " FROM korva_fin.comentario_titulo_receber WHERE id_comentario_titulo_receber = 56151")),
              QStringList{QStringLiteral("300|20/05/2031")});
}

// A drill-down shows the three tabs but nothing in them can be written.
TEST_F(TituloReceberInstrucoes, InConsultationNoTabCommandIsEnabled)
{
    // An instruction is stored on purpose. An empty grid switches off changing and deleting by
    // itself, so the buttons would prove nothing about consultation.
    Titulo(56190);
    Instrucao(56191, 56190, 56103, QStringLiteral("localtimestamp(0)"));
    receivertest::AbreTitulo(Q, 56190);
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        EXPECT_EQ(d->Q_Instrucao->RecordCount(), 1);
        // Covers adding, changing and deleting in the instruction, observation and comment tabs.
        // The trace carries the button's name, so a failure says which one was left on.
        for (TSpeedButton *b : {d->b_add_instrucao, d->b_mod_Instrucao, d->b_del_instrucao, d->b_add_pagar,
                                d->b_modifica_pagar, d->b_exclui_pagar, d->b_add_adiciona, d->b_Mod_Comentario,
                                d->b_Del_comentario}) {
            SCOPED_TRACE(b->Name().toStdString());
            EXPECT_FALSE(b->Enabled());
        }
        FormDriver::Click(d->B_Sair);
    });
    // Opens the same detail form, but for consultation. This call alone makes the commands stay
    // off.
    det->ConsultaRegistro(Q);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// ---------------------------------------------------------------- dialogs

TEST_F(TituloReceberInstrucoes, TheTitlesInstructionDialogChecksTheCode)
{
    // Goes through several codes in one open dialog. Each step starts from the state the one
    // before it left, so the order of the steps matters.
    Titulo(56160);
    Mostra(56160, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        Aba(d, d->TS_Instrucoes);
        driver.ExpectModal(kDialogo, [&](TForm *f) {
            auto *i = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
            TDataSet *row = i->MainTable;
            // a date instruction takes the date mask
            Preenche(i, QStringLiteral("56102"), QString());
            EXPECT_EQ(i->MascaraComplemento, QStringLiteral("99/99/0000"));
            EXPECT_TRUE(i->DBEdit2->Enabled());
            // a mask left blank is no complement
            row->FieldByName("COMPLEMENTO")->SetAsString(QStringLiteral("  /  /    "));
            driver.ExpectMessage(QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor "
                                                "verifique! ."));
            FormDriver::Click(i->B_Grava);
            EXPECT_TRUE(Instrucoes(56160).isEmpty());
            // A real date is put in so that the next step can show it being cleared together with
            // the code.
            row->FieldByName("COMPLEMENTO")->SetAsString(QStringLiteral("10/01/2030"));
            // clearing the code clears the complement
            FormDriver::Focus(i->DBEdit1);
            FormDriver::Type(i->DBEdit1, QString());
            FormDriver::PressKey(i->DBEdit1, Qt::Key_Backspace);
            // The code edit's exit rule runs here. With no code left, both the code and the
            // complement must become null, so a complement does not outlive its instruction.
            FormDriver::Focus(i->DBMemo1);
            EXPECT_TRUE(row->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->IsNull());
            EXPECT_TRUE(row->FieldByName("COMPLEMENTO")->IsNull());
            // not visible for receivable titles
            driver.ExpectMessage(QStringLiteral("A instrução de cobrança informada não é válida."));
            // Code 56106 exists in the catalogue but is not visible for receivable titles, so it
            // is answered like an unknown one. The code stays in the field, and the focus returns
            // to the edit for correction.
            Preenche(i, QStringLiteral("56106"), QString());
            EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
            EXPECT_EQ(row->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->AsInteger(), 56106);
            EXPECT_EQ(i->ActiveControl(), i->DBEdit1);
            // saving runs the rule again and writes nothing
            driver.ExpectMessage(QStringLiteral("A instrução de cobrança informada não é válida."));
            // The focus is still in the code edit, so saving runs its exit rule once more. The row
            // must stay in insert mode and the table empty.
            FormDriver::Click(i->B_Grava);
            EXPECT_EQ(row->State(), dsInsert);
            EXPECT_TRUE(Instrucoes(56160).isEmpty());
            // no permission: the composed text
            driver.ExpectMessage(QStringLiteral("Operação não permitida! Usuário: \"KORVA_APP\", não tem permissão na "
                                                "instrução de cobrança: \"Instrução da gerência\".  Por favor, verifique"));
            FormDriver::Focus(i->DBEdit1);
            FormDriver::Type(i->DBEdit1, QStringLiteral("56107"));
            FormDriver::Focus(i->DBMemo1);
            EXPECT_EQ(driver.MessagesSeen().back().request.type, mtInformation);
            // a free-text one: no mask; a protest: no complement
            Preenche(i, QStringLiteral("56108"), QString());
            EXPECT_TRUE(i->MascaraComplemento.isEmpty());
            // Code 56103 has no complement kind. The edit is disabled and "." is stored in its
            // place, unlike 56109, where the edit is read-only.
            Preenche(i, QStringLiteral("56103"), QString());
            EXPECT_FALSE(i->DBEdit2->Enabled());
            EXPECT_EQ(row->FieldByName("COMPLEMENTO")->AsString(), QStringLiteral("."));
            // Takes a picture of the dialog when KORVA_SHOT_DIR names a folder. The observation is
            // set just for the picture and is given up with the rest of the row.
            if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR")) {
                row->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("Protestar após o quinto dia útil."));
                FormDriver::Grab(i, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                        .filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Instrucao.png")));
            }
            Abandona(i);
        });
        FormDriver::Click(d->b_add_instrucao);
        // None of the codes tried above was saved, so the grid is still empty, and the last check
        // says the same of the table.
        EXPECT_EQ(d->Q_Instrucao->RecordCount(), 0);
    });
    EXPECT_TRUE(Instrucoes(56160).isEmpty());
}

TEST_F(TituloReceberInstrucoes, TheObservationViewerScrollsOnlyPast500Characters)
{
    // The first two observations are 500 and 501 characters long, one on each side of the limit.
    // The third instruction has no observation.
    Titulo(56170);
    Instrucao(56171, 56170, 56103, QStringLiteral("localtimestamp(0) - interval '1 hour'"),
              QStringLiteral("observacao = rpad('a', 500, 'a')"));
    Instrucao(56172, 56170, 56103, QStringLiteral("localtimestamp(0)"), QStringLiteral("observacao = rpad('b', 501, 'b')"));
    Instrucao(56173, 56170, 56103, QStringLiteral("localtimestamp(0)"));
    Mostra(56170, [&](TF_Titulo_Receber_Novo_Detalhe *d, FormDriver &driver) {
        Aba(d, d->TS_Instrucoes);
        // The pairs state the limit exactly: with 500 characters the bar stays off, with 501 it is
        // shown.
        for (const auto &[chave, politica] :
             {std::pair{56171, Qt::ScrollBarAlwaysOff}, std::pair{56172, Qt::ScrollBarAlwaysOn}}) {
            SCOPED_TRACE(chave);
            Linha(d, chave);
            // The driver is given the text "Observação Instrução" for this viewer, not a form name
            // starting with "F_" as for the other dialogs.
            driver.ExpectModal(QStringLiteral("Observação Instrução"), [&](TForm *f) {
                auto *v = dynamic_cast<TF_Titulo_Receber_Novo_Observacao_Instrucao *>(f);
                EXPECT_EQ(v->DBMemo1->verticalScrollBarPolicy(), politica);
                EXPECT_TRUE(v->DBMemo1->ReadOnly());
                EXPECT_FALSE(v->B_Cancela->Visible());
                EXPECT_EQ(v->B_OK->Caption(), QStringLiteral("&Sair"));
                EXPECT_EQ(v->DBMemo1->Text(), d->Q_Instrucao->FieldByName("OBSERVACAO")->AsString());
                FormDriver::Click(v->B_OK);
            });
            // Calls the grid's double-click handler directly. It acts on the current row, so the
            // row has to be chosen first.
            d->DBGrid2->OnDblClick(d->DBGrid2);
            // Checked in each round, so a viewer that did not open is reported for its own row.
            EXPECT_TRUE(driver.Done());
        }
        // no observation, no viewer
        Linha(d, 56173);
        // No dialog is queued on the driver for this double click, because the handler must do
        // nothing when the observation is empty.
        d->DBGrid2->OnDblClick(d->DBGrid2);
    });
}

// The collection-instruction form's dialog, bound to a pending list as that
// form binds it.
class InstrucaoTituloDetalhe : public TituloReceberInstrucoes {
protected:
    // Builds by hand what the calling form would give the dialog: a dataset for the pending
    // instructions, a data source, an edit with the code and a count of the selected titles. The
    // inherited setup runs first because the codes come from its catalogue.
    void SetUp() override
    {
        TituloReceberInstrucoes::SetUp();
        pendente = std::make_unique<TQuery>(QStringLiteral("Q_Instrucao"), QStringLiteral("Data_Base"));
        // The condition is never true, so the query brings the columns and no rows. With updates
        // cached, rows appended later stay in memory and do not reach the table.
        pendente->SQL().SetText(QStringLiteral("SELECT DATA, COMPLEMENTO, OBSERVACAO FROM KORVA_FIN.INSTRUCAO_TITULO "
                                               "WHERE 1 = 0"));
        pendente->SetCachedUpdates(true);
        pendente->Open();
        fonte = std::make_unique<TDataSource>(QStringLiteral("DS_Instrucao"));
        fonte->SetDataSet(pendente.get());
        CreateForm<TF_Instrucao_Titulo_Detalhe>(Application, dialogo);
        dialogo->LigaFonte(fonte.get());
        // The dialog is both owner and parent of this edit, so it is not deleted separately. It is
        // hidden because it only carries the code.
        codigo = new TEdit(dialogo, dialogo);
        codigo->SetVisible(false);
        dialogo->Edit_Instrucao = codigo;
        // Reads the member each time it is called, so a test can change the number of selected
        // titles without binding the dialog again.
        dialogo->TitulosSelecionados = [this] { return selecionados; };
    }
    void TearDown() override
    {
        // Freed in the reverse order of building: the dialog uses the data source, and the data
        // source points at the query. The inherited cleanup comes last.
        TComponent::Free(dialogo);
        fonte.reset();
        pendente.reset();
        TituloReceberInstrucoes::TearDown();
    }
    std::unique_ptr<TQuery> pendente;
    std::unique_ptr<TDataSource> fonte;
    TF_Instrucao_Titulo_Detalhe *dialogo = nullptr;
    TEdit *codigo = nullptr;
    int selecionados = 1;
};

TEST_F(InstrucaoTituloDetalhe, TheComplementIsCheckedByItsKind)
{
    // One complement typed for an instruction code, the number of titles selected and the refusal
    // expected.
    struct Caso {
        const char *codigo;
        const char *complemento;
        int titulos;
        const char *recusa;   // empty: accepted
    };
    // Dates are checked against the calendar: 31/02/2024 does not exist, while 29/02/2024 does, as
    // 2024 is a leap year. For numbers, "-1" is refused, but 0 and a decimal comma are accepted.
    // The same "-1" passes for 56108, whose complement is free text.
    const Caso casos[] = {
        {"56102", "31/02/2024", 1, "Data inválida. Por favor, verifique!"},
        {"56102", "29/02/2024", 1, ""},
        {"56101", "-1", 1, "Não são permitidos valores negativos!"},
        {"56101", "0", 1, ""},
        {"56101", "1234,56", 1, ""},
        {"56108", "-1", 1, ""},
        {"56108", "Protestar em 5 dias", 2, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.complemento);
        // The code and the title count are set before the dialog is shown, because they stand for
        // what the calling form already holds.
        codigo->SetText(QString::fromLatin1(c.codigo));
        selecionados = c.titulos;
        pendente->Append();
        FormDriver driver;
        // Read inside the handler after the button is pressed, and compared once the dialog has
        // returned.
        TModalResult resultado = mrNone;
        driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"), [&](TForm *f) {
            EXPECT_FALSE(dialogo->AdrockDBDateTimeEdit1->Enabled());
            // The date must come from the server, without its time, and the user cannot change it.
            EXPECT_EQ(pendente->FieldByName("DATA")->AsDateTime(), DataHoraServidor().DateOnly());
            FormDriver::Type(dialogo->DBEdit1, QString::fromUtf8(c.complemento));
            // one title: the complement is left before OK; several: it is not
            if (c.titulos == 1)
                FormDriver::Focus(dialogo->DBMemo1);
            if (*c.recusa) {
                // Queued after the complement has been typed and, for one title, left. The refusal
                // is therefore expected from the OK button, not from leaving the edit.
                driver.ExpectMessage(QString::fromUtf8(c.recusa));
                FormDriver::Click(dialogo->B_OK);
                EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
                // still open, nothing decided
                EXPECT_EQ(f->ModalResult(), mrNone);
                FormDriver::Click(dialogo->B_Cancela);
            } else {
                FormDriver::Click(dialogo->B_OK);
            }
            resultado = f->ModalResult();
        });
        dialogo->ShowModal();
        EXPECT_EQ(resultado, *c.recusa ? mrCancel : mrOk);
        // An accepted complement must reach the pending row exactly as typed, so "1234,56" keeps
        // its comma.
        if (!*c.recusa) {
            EXPECT_EQ(pendente->FieldByName("COMPLEMENTO")->AsString(), QString::fromUtf8(c.complemento));
        }
        driver.ExpectNoErrors();
        // Drops the appended row, so the next case starts again from an empty pending list.
        pendente->Cancel();
    }
}

} // namespace
