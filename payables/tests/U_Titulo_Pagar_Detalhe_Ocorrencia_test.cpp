// The payable detail's occurrences and attachments against the real
// database, driven as the user drives them: the occurrence form and its
// rules, the undo order of title-updating occurrences, the audit row, the
// attachments and the files they open, and the entry note's files and due
// dates.

#include "frame/KorvaFin.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/StatementLog.h"
#include "platform/office/Shell.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using korvatest::FormDriver;
using pagartest::Um;

namespace {

// Company 1020; titles 10201 (pending, "OC-1"), 10202 (of entry note 1021,
// also listed in its due dates), 10203 and 10204 (entry note 1021 by number
// only / paid by a livestock settlement of the note), 10205 (another note,
// no files). Occurrence types 10201-10208, all but 10208 granted.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.ocorrencia_logistica WHERE id_ocorrencia_logistica = 7;
DELETE FROM korva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar BETWEEN 10201 AND 10299;
DELETE FROM korva_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar BETWEEN 10201 AND 10299;
DELETE FROM korva_mat.nota_entrada_anexos WHERE sequencial_nota_entrada BETWEEN 1021 AND 1022;
DELETE FROM korva_mat.vencimentos_nota WHERE sequencial_nota_entrada BETWEEN 1021 AND 1022;
DELETE FROM korva_pec.acerto_forma_pagamento WHERE id_acerto = 1021;
DELETE FROM korva_pec.acerto_nota_fiscal WHERE id_acerto = 1021;
DELETE FROM korva_pec.acerto WHERE id_acerto = 1021;
DELETE FROM korva_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 10201 AND 10299;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 10201 AND 10299 OR codigo_empresa = 1020;
DELETE FROM korva.log_korva WHERE form = 'TF_Titulo_Pagar';
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento) VALUES (1, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1020, 'Frigorífico Ocorrência', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 1020;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (1020, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 1020;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1020);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (10201, 'O102', 'Duplicata de ocorrência') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 10201;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (10201, 'KORVA_APP');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (10201, 'Curtume Ocorrência Ltda', 'Curtume') ON CONFLICT (codigo_fornecedor) DO NOTHING;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, valor, data_emissao, data_vencimento_original, data_vencimento,
  sequencial_especie_titulo, origem, usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto,
  sequencial_nota_entrada)
SELECT k, 1020, 1020, 10201, n, 'BCO-' || k, v, DATE '2026-12-01' + (k - 10201), DATE '2026-12-20',
  DATE '2026-12-20', 10201, o, 'KORVA_APP', 1, 'N', 'P', nota
FROM (VALUES (10201, 'OC-1', 1234.56, 'D', NULL), (10202, 'NF-1', 300.00, 'M', 1021),
             (10203, 'NF-2', 200.00, 'M', 1021), (10204, 'NF-3', 100.00, 'M', 1021),
             (10205, 'NF-9', 50.00, 'M', 1022)) AS t (k, n, v, o, nota);
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto, valor_liquido)
  VALUES (10201, 10202, DATE '2026-12-10', 120.00, 120.00);
INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor)
  VALUES (1021, 10202, DATE '2026-12-20', 300.00);
DELETE FROM korva_fin.ocorrencia_pagar_usuario WHERE id_ocorrencia_pagar BETWEEN 10201 AND 10299;
DELETE FROM korva_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar BETWEEN 10201 AND 10299;
INSERT INTO korva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento,
  campo_modificacao, atualiza_titulo) VALUES
  (10201, 'Aviso ao fornecedor', 0, NULL, NULL, 0),
  (10202, 'Prorrogação', 1, 'D', NULL, 0),
  (10203, 'Troca do número', 1, 'C', 'U', 1),
  (10204, 'Troca do número no banco', 1, 'C', 'R', 1),
  (10205, 'Cobrança genérica', 1, 'C', 'G', 0),
  (10206, 'Texto livre', 1, 'C', 'X', 0),
  (10207, 'Valor combinado', 1, 'V', NULL, 0),
  (10208, 'Baixa pela diretoria', 0, NULL, NULL, 0);
INSERT INTO korva_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario)
  SELECT id, 'KORVA_APP' FROM generate_series(10201, 10207) AS id;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_ocorrencia)
  VALUES (10201, 'Operador', 'KORVA_APP', 1, 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1, permite_excluir_ocorrencia = 1;
-- The server's side of a title-updating occurrence: a new title number.
CREATE OR REPLACE FUNCTION korva_fin.teste_ocorrencia_atualiza() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.id_ocorrencia_pagar = 10203 THEN
    UPDATE korva_fin.titulo_pagar SET numero_titulo = NEW.complemento
     WHERE sequencial_titulo_pagar = NEW.sequencial_titulo_pagar;
  END IF;
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS teste_ocorrencia_atualiza ON korva_fin.historico_ocorrencia;
CREATE TRIGGER teste_ocorrencia_atualiza AFTER INSERT ON korva_fin.historico_ocorrencia
  FOR EACH ROW EXECUTE FUNCTION korva_fin.teste_ocorrencia_atualiza();
)SQL");

// A history row of title 10201: key, type, created minutes ago, extras.
QString Historico(int id, int tipo, int minutos, const QString &extra = QString(), const QString &valores = QString())
{
    // QString::arg fills the lowest remaining marker, so the calls below must follow the marker
    // order; %2 appears twice and one call fills both, the key and the text "Obs %2". The column
    // names in extra and the values in valores must match in number, and each must begin with a
    // comma, because they are pasted straight after the fixed ones; left empty, they keep the
    // statement valid. No semicolon ends the statement, so a caller that joins several adds its
    // own.
    return QStringLiteral("INSERT INTO korva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, "
                          "sequencial_titulo_pagar, data, usuario, complemento, observacao, data_criacao%1) VALUES "
                          "(%2, %3, 10201, current_date, 'KORVA_APP', '.', 'Obs %2', "
                          "localtimestamp(0) - interval '%4 minutes'%5)")
        .arg(extra)
        .arg(id)
        .arg(tipo)
        .arg(minutos)
        .arg(valores);
}

// The result is text, which is why callers compare it with strings such as "0". The condition is
// pasted into the statement as it stands. Um does not see work that the application has not
// committed, as the return wizard test below shows, so a count taken here is of rows that are
// really stored.
QString Contagem(const QString &tabela, const QString &condicao)
{
    return Um(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tabela, condicao));
}

// Each test gets the fixture data, runs its steps while the detail form is shown, and compares the
// result with what the database holds. The work is nested: NoDetalhe shows the detail and runs a
// function inside it, and that function queues the next dialog before clicking the button that
// opens it. H, Oc, Tipo and NaLinha assume that the detail is open, because they act on its
// current history row or on the occurrence form fed by it.
class TituloPagarOcorrencia : public pagartest::ListaPagarTeste {
protected:
    // The script deletes its rows before inserting them, or skips and updates those already there,
    // so it can be applied again ahead of each test whatever the previous one left behind.
    void SetUp() override { Prepara(Fixture); }
    void TearDown() override
    {
        LiberaLista();
        // The trigger belongs to the table and not to this session, so it would outlive the test
        // and rewrite title numbers for later inserts of type 10203. The function it called stays
        // behind harmlessly, since the fixture creates it with CREATE OR REPLACE.
        korvatest::AdminExec(QStringLiteral(
            "DROP TRIGGER IF EXISTS teste_ocorrencia_atualiza ON korva_fin.historico_ocorrencia"));
        ModuleTest::TearDown();
    }
    // Opens the detail on the title as the list's "Change" does, runs Olha
    // while it is shown, then closes it throwing away what changed.
    void NoDetalhe(FormDriver &driver, double chave, const std::function<void()> &Olha)
    {
        // The list is placed on the wanted title first, because the detail works on the list's
        // current record through Q.
        pagartest::AbreComoChamador(lista, 0, chave);
        // The expectation has to be queued before AlteraRegistro, which shows the detail modally
        // and comes back once it is closed. Everything in Olha therefore runs inside that call,
        // and code after NoDetalhe sees the database as the closed form left it.
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            Olha();
            if (Q->State() == dsEdit || Q->State() == dsInsert)
                Q->Cancel();
            // The pending edit is cancelled above before the form is told to close, so closing
            // finds no open edit on the title. The flag set to true ahead of AlteraRegistro is put
            // back here, leaving the shared form ready for the next call in the same test.
            det->AtivaOuDesativa = false;
            det->Close();
        });
        det->AtivaOuDesativa = true;
        det->AlteraRegistro(Q);
    }
    TQuery *H() const { return det->Q_HistoricoOcorrencia; }
    TF_Titulo_Pagar_Detalhe_Ocorrencia *Oc() const { return F_Titulo_Pagar_Detalhe_Ocorrencia; }
    // Chooses the type as typing its code and leaving the edit would.
    void Tipo(int codigo)
    {
        // Writing the field moves no focus, so the edit's exit handler has to be called by hand
        // for the type's rules to reach the complement. Where the handler is expected to throw, as
        // for type 10208, a test does the two steps itself to catch the exception.
        H()->FieldByName("ID_OCORRENCIA_PAGAR")->SetAsInteger(codigo);
        Oc()->DBEdit1Exit(Oc()->DBEdit1);
    }
    // The history row of that key made current.
    void NaLinha(int id) { ASSERT_TRUE(H()->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), id)); }

};

// ------------------------------------------------------------- occurrences

TEST_F(TituloPagarOcorrencia, ATypeWithoutComplementStoresADotAndADateTypeNeedsItsDate)
{
    // The driver answers dialogs from expectations queued beforehand, so each message or form is
    // announced before the click that raises it. It is declared outside NoDetalhe because the
    // final check for errors runs after the detail has closed.
    FormDriver driver;
    NoDetalhe(driver, 10201, [&] {
        driver.ExpectModal(QStringLiteral("Detalhes Ocorrências"), [&](TForm *) {
            EXPECT_FALSE(Oc()->DBDateEdit1->Enabled());
            EXPECT_EQ(Oc()->AdrockMaskEdit1->Text(), QString());
            Tipo(10201);
            EXPECT_FALSE(Oc()->AdrockMaskEdit1->Enabled());
            EXPECT_EQ(Oc()->AdrockMaskEdit1->Text(), QString());
            // The edit and the field differ on purpose: the user sees an empty, disabled edit,
            // while the row carries a single dot as its complement.
            EXPECT_EQ(H()->FieldByName("COMPLEMENTO")->AsString(), QStringLiteral("."));
            EXPECT_EQ(H()->FieldByName("DESCRICAO_OCORRENCIA")->AsString(), QStringLiteral("Aviso ao fornecedor"));
            Oc()->DBMemo1->SetText(QStringLiteral("Fornecedor avisado por telefone"));
            // "Novo" saves this one and starts the next: a date type left
            // empty is refused.
            FormDriver::Click(Oc()->B_Novo);
            // After "Novo" the current history row is the new one, so this type goes to the second
            // occurrence and leaves the saved one alone.
            Tipo(10202);
            // In this mask format the middle part, 0, means that the slashes are shown but not
            // stored. Typing 31122026 thus appears as a date, while the row receives the eight
            // digits alone, which is the value checked at the end.
            EXPECT_EQ(Oc()->AdrockMaskEdit1->EditMask(), QStringLiteral("!99/99/0000;0;"));
            EXPECT_TRUE(Oc()->AdrockMaskEdit1->Enabled());
            // Focus leaves the empty complement before the save, and no message is expected for
            // that; the refusal has to come from the save button.
            Oc()->DBMemo1->SetFocus();
            driver.ExpectMessage(QStringLiteral("Por Favor informe o Complemento!"));
            FormDriver::Click(Oc()->B_Grava);
            // The refused save must leave the form open with the row still being edited, or there
            // would be nothing to correct in the next step.
            EXPECT_TRUE(Oc()->Visible());
            FormDriver::Type(Oc()->AdrockMaskEdit1, QStringLiteral("31122026"));
            FormDriver::Click(Oc()->B_Grava);
        });
        FormDriver::Click(det->b_add_ocorrencia);
        // One row came from "Novo" and the other from the accepted save; the refused attempt in
        // between added none.
        EXPECT_EQ(H()->RecordCount(), 2);
    });
    driver.ExpectNoErrors();
    // Joining the columns with bars compares whole rows at once. The second row got no remark, so
    // coalesce turns its null into empty text; without it the whole joined string would be null.
    // The dates are compared inside the server, so its clock is the one that counts.
    EXPECT_EQ(receivertest::Linhas(QStringLiteral(
                  "SELECT id_ocorrencia_pagar || '|' || complemento || '|' || coalesce(observacao, '') || '|' || usuario "
                  "|| '|' || (data = current_date) || '|' || (data_criacao IS NOT NULL) FROM korva_fin.historico_ocorrencia "
                  "WHERE sequencial_titulo_pagar = 10201 ORDER BY id_historico_ocorrencia")),
              QStringList({QStringLiteral("10201|.|Fornecedor avisado por telefone|%1|true|true").arg(UsuarioBanco()),
                           QStringLiteral("10202|31122026||%1|true|true").arg(UsuarioBanco())}));
}

TEST_F(TituloPagarOcorrencia, TheComplementIsSetUpByTheType)
{
    FormDriver driver;
    // Texto and Complemento are kept apart because the edit can look empty while the row holds a
    // dot.
    struct Caso {
        int Tipo;
        bool Habilitado;
        const char *Texto;        // what the edit shows
        const char *Complemento;  // what the row will store
        const char *Mascara;
    };
    // The prefilled values come from the fixture: type 10203 has modification field U and shows
    // the title number OC-1, and type 10204 has R and shows the bank number, built as 'BCO-' plus
    // the key, so BCO-10201. G gives a disabled edit with a visible dot, X leaves an empty edit to
    // fill in. Type 10207 asks for a complement of kind V, yet is expected to look like 10201,
    // which asks for none.
    const Caso casos[] = {
        {10202, true, "", "", "!99/99/0000;0;"},
        {10203, true, "OC-1", "OC-1", ""},
        {10204, true, "BCO-10201", "BCO-10201", ""},
        {10205, false, ".", ".", ""},
        {10206, true, "", "", ""},
        {10207, false, "", ".", ""},
        {10201, false, "", ".", ""},
    };
    NoDetalhe(driver, 10201, [&] {
        driver.ExpectModal(QStringLiteral("Detalhes Ocorrências"), [&](TForm *) {
            // All cases run on one unsaved row, so the order matters. The date mask of the first
            // case must be gone in the second, and the dot that 10205 leaves must not remain when
            // 10206 expects an empty complement.
            for (const Caso &c : casos) {
                Tipo(c.Tipo);
                // The type is streamed into each check so that a failure names the case, since the
                // loop shares the same source lines.
                EXPECT_EQ(Oc()->AdrockMaskEdit1->Enabled(), c.Habilitado) << c.Tipo;
                EXPECT_EQ(Oc()->AdrockMaskEdit1->Text(), QString::fromUtf8(c.Texto)) << c.Tipo;
                EXPECT_EQ(H()->FieldByName("COMPLEMENTO")->AsString(), QString::fromUtf8(c.Complemento)) << c.Tipo;
                EXPECT_EQ(Oc()->AdrockMaskEdit1->EditMask(), QString::fromLatin1(c.Mascara)) << c.Tipo;
            }
            // This looks at the state after the last case, 10201, whose disabled edit takes the
            // menu colour.
            EXPECT_EQ(Oc()->AdrockMaskEdit1->Color(), clMenu);
            // The row is dropped before the form closes, so the zero count at the end shows that
            // trying types stores nothing.
            H()->Cancel();
            Oc()->Close();
        });
        FormDriver::Click(det->b_add_ocorrencia);
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Contagem(QStringLiteral("korva_fin.historico_ocorrencia"), QStringLiteral("sequencial_titulo_pagar = 10201")),
              QStringLiteral("0"));
}

TEST_F(TituloPagarOcorrencia, ATypeTheUserMayNotUseIsNotOfferedAndIsRefusedOnExitAndOnSave)
{
    FormDriver driver;
    // The message is compared whole, so its exact spelling and spacing are part of the
    // expectation. The user name is filled in from the connected user and not written out.
    const QString m1 = QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia a pagar: "
                                      "\"Baixa pela diretoria\".  Por favor, verifique!")
                           .arg(UsuarioBanco());
    EXPECT_EQ(MensagemSemPermissaoOcorrencia(QStringLiteral("Baixa pela diretoria")), m1);
    NoDetalhe(driver, 10201, [&] {
        driver.ExpectModal(QStringLiteral("Detalhes Ocorrências"), [&](TForm *) {
            QStringList oferecidos;
            // The search dialog is opened from inside the occurrence form, so this expectation is
            // nested one level deeper. It must be queued before the click on the search button,
            // and cancelling it leaves the row without a type.
            driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal"), [&](TForm *f) {
                auto *p = dynamic_cast<TF_PesquisaGlobal *>(f);
                // The dialog's own query is walked instead of its grid. The second column holds
                // the type's key, which is why the checks below compare it with the number as
                // text.
                for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                    oferecidos << p->Query->Fields(1)->AsString();
                FormDriver::Click(p->B_Cancela);
            });
            FormDriver::Click(Oc()->b_ocorrencia);
            // These seven are the types the fixture grants to the user through generate_series;
            // 10208 exists in the same table but has no grant.
            for (int tipo = 10201; tipo <= 10207; ++tipo)
                EXPECT_TRUE(oferecidos.contains(QString::number(tipo))) << tipo;
            EXPECT_FALSE(oferecidos.contains(QStringLiteral("10208")));

            H()->FieldByName("ID_OCORRENCIA_PAGAR")->SetAsInteger(10208);
            driver.ExpectMessage(m1);
            // The handler is called directly so that the abort can be caught here. EAbort carries
            // no text of its own to show, so what the user reads is the message queued just
            // before.
            EXPECT_THROW(Oc()->DBEdit1Exit(Oc()->DBEdit1), EAbort);
            // However the code got there, the save refuses it again.
            driver.ExpectMessage(m1);
            // Posting on the dataset passes by the form's controls and buttons, which shows that
            // the rule also sits on the row itself. The message is queued a second time because
            // the first one was used up by the exit handler.
            EXPECT_THROW(H()->Post(), EAbort);
            H()->Cancel();
            Oc()->Close();
        });
        FormDriver::Click(det->b_add_ocorrencia);
    });
    EXPECT_EQ(Contagem(QStringLiteral("korva_fin.historico_ocorrencia"), QStringLiteral("sequencial_titulo_pagar = 10201")),
              QStringLiteral("0"));
}

TEST_F(TituloPagarOcorrencia, AfterAnOccurrenceTheTitleShowsTheStoredRowAndOneAuditRowIsWritten)
{
    FormDriver driver;
    // The fixture turns the audit off, so the other tests write no audit row; this test switches
    // it on before the detail is opened.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET ativa_log_auditoria = 1"));
    QString antes;
    NoDetalhe(driver, 10201, [&] {
        driver.ExpectModal(QStringLiteral("Detalhes Ocorrências"), [&](TForm *) {
            Tipo(10203);
            EXPECT_EQ(Oc()->AdrockMaskEdit1->Text(), QStringLiteral("OC-1"));
            Oc()->AdrockMaskEdit1->SetFocus();
            Oc()->AdrockMaskEdit1->SetText(QStringLiteral("OC-1-NOVO"));
            // The log is emptied right before the save, so the statements of opening the form and
            // choosing the type are not counted with those of the save and the re-read.
            StatementLog::Clear();
            FormDriver::Click(Oc()->B_Grava);
        });
        FormDriver::Click(det->b_add_ocorrencia);
        // Both values must be equal: the form stored the complement, and the fixture's trigger
        // copied it into the title within the same insert.
        EXPECT_EQ(Um(QStringLiteral("SELECT h.complemento || '|' || t.numero_titulo FROM korva_fin.historico_ocorrencia h "
                                    "JOIN korva_fin.titulo_pagar t USING (sequencial_titulo_pagar) "
                                    "WHERE t.sequencial_titulo_pagar = 10201")),
                  QStringLiteral("OC-1-NOVO|OC-1-NOVO"));
        // The server changed the title's number; the form shows it, and the
        // re-read itself wrote nothing.
        EXPECT_EQ(Q->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("OC-1-NOVO"));
        // The title must be back in edit state, so that the user can go on working, but with
        // nothing pending. A pending change here would send the re-read values to the server at
        // the next save.
        EXPECT_EQ(Q->State(), dsEdit);
        EXPECT_FALSE(Q->UpdatesPending());
        // The statements sent by the application are filtered down to writes, leaving out the
        // audit log's. The trigger's update of the title runs inside the server and is not a
        // statement sent from here, so one write is expected. Sixty characters are enough to tell
        // the table: "INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA" takes 42.
        QStringList escritas;
        for (const TStatementLogEntry &e : StatementLog::Entries()) {
            const QString s = e.Sent.trimmed().toUpper();
            if ((s.contains(QLatin1String("INSERT ")) || s.contains(QLatin1String("UPDATE ")) ||
                 s.contains(QLatin1String("DELETE "))) &&
                !s.contains(QLatin1String("LOG_KORVA")))
                escritas << s.left(60);
        }
        // This has to stop the function when it fails, because the next line takes the first
        // element of the list. The statements found are printed to show which extra write came in.
        ASSERT_EQ(escritas.size(), 1) << escritas.join(u'\n').toStdString();
        EXPECT_TRUE(escritas.first().contains(QLatin1String("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA")));
        EXPECT_EQ(H()->RecordCount(), 1);
        // Casting the row to text captures all its columns. It is taken while the form is still
        // open and compared after it closes, so it would expose a write made by closing.
        antes = Um(QStringLiteral("SELECT t::text FROM korva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 10201"));
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Um(QStringLiteral("SELECT t::text FROM korva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 10201")),
              antes);
    // The text follows from the fixture for title 10201: the issue date is 1 December plus (10201
    // - 10201) days, the value 1234.56 is shown as 1.234,56, and no payment row exists, so the
    // settlement date is empty and the paid value is 0,00.
    const QString retrato = QStringLiteral("Chave: 10201; Emissao: 01/12/2026; Vencimento: 20/12/2026; Valor: "
                                           "1.234,56; Baixa: ; Valor Pago: 0,00; Local de cobrança: 1020");
    // The fixture removed earlier audit rows of this form, so the list must have exactly one
    // element; a second row for the re-read would fail here.
    EXPECT_EQ(receivertest::Linhas(QStringLiteral(
                  "SELECT usuario || '|' || form || '|' || action || '|' || observacao FROM korva.log_korva "
                  "WHERE form = 'TF_Titulo_Pagar'")),
              QStringList({UsuarioBanco() + QStringLiteral("|TF_Titulo_Pagar|Ocorrência|") + retrato}));
    EXPECT_EQ(lista->Log_Korva, retrato);
}

TEST_F(TituloPagarOcorrencia, DeletionRulesRefuseWithTheirMessagesAndKeepTheRow)
{
    FormDriver driver;
    // The first number is the row's key and the second its type, and the two ranges overlap: the
    // first call is row 10201 of type 10203. Rows 10201 and 10202 update the title, the latter
    // being newer at 10 minutes against 30. Row 10203 belongs to a logistics occurrence, 10204 and
    // 10205 share a remark but only 10204 has a note, and 10206 has a type without a grant.
    // Inserting row 10201 also fires the trigger, which sets the title number to a dot.
    korvatest::AdminExec(
        Historico(10201, 10203, 30) + QStringLiteral(";") + Historico(10202, 10204, 10) + QStringLiteral(";") +
        Historico(10203, 10201, 20) + QStringLiteral(";") +
        QStringLiteral("INSERT INTO korva_fin.ocorrencia_logistica (id_ocorrencia_logistica, id_historico_ocorrencia) "
                       "VALUES (7, 10203);") +
        Historico(10204, 10201, 25, QStringLiteral(", sequencial_nota_entrada, origem"), QStringLiteral(", 1021, 'A'")) +
        QStringLiteral("; UPDATE korva_fin.historico_ocorrencia SET observacao = '(CVF) vencimento em dia fixo' "
                       "WHERE id_historico_ocorrencia = 10204;") +
        Historico(10205, 10201, 26) +
        QStringLiteral("; UPDATE korva_fin.historico_ocorrencia SET observacao = '(CVF) vencimento em dia fixo' "
                       "WHERE id_historico_ocorrencia = 10205;") +
        Historico(10206, 10208, 27));
    const QString ordem = QStringLiteral(
        "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas "
        "de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.");
    const QString pergunta = QStringLiteral("Deseja excluir registro?");
    // The check asks the database and not the grid, so a row that merely vanished from the screen
    // does not count as deleted.
    auto existe = [](int id) {
        return Contagem(QStringLiteral("korva_fin.historico_ocorrencia"),
                        QStringLiteral("id_historico_ocorrencia = %1").arg(id)) == QLatin1String("1");
    };
    NoDetalhe(driver, 10201, [&] {
        // Title-updating occurrences go last in, first out.
        NaLinha(10201);
        // Two messages are queued in the order they must come: the question answered with yes,
        // then the refusal. Row 10201 is 30 minutes old and row 10202, also of a title-updating
        // type, is 10 minutes old, so 10201 is not yet the last one.
        driver.ExpectMessage(pergunta, mrYes);
        driver.ExpectMessage(ordem);
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_TRUE(existe(10201));
        // The title as the server left it is shown after a deletion.
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.titulo_pagar SET numero_titulo = 'OC-1-B' WHERE sequencial_titulo_pagar = 10201"));
        // This is the newest title-updating row, so it may go. The title number was changed from
        // outside just before, and finding OC-1-B in the form proves that the deletion read the
        // title again.
        NaLinha(10202);
        driver.ExpectMessage(pergunta, mrYes);
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_FALSE(existe(10202));
        EXPECT_EQ(Q->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("OC-1-B"));
        EXPECT_FALSE(Q->UpdatesPending());
        // The same row that was refused above is now accepted, since deleting 10202 made it the
        // last of its kind. The plain rows that remain, although newer, do not take part in the
        // order.
        NaLinha(10201);
        driver.ExpectMessage(pergunta, mrYes);
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_FALSE(existe(10201));

        NaLinha(10203);
        // No question is queued here: a row owned by a logistics occurrence is refused before the
        // user is asked to confirm. The 7 in the text is the key of that occurrence from the setup
        // above.
        driver.ExpectMessage(QStringLiteral(
            "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (7). Por favor, efetue a exclusão "
            "pela tela de Ocorrência de Logística."));
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_TRUE(existe(10203));

        // Generated from an entry note by the fixed-day rule: kept; the same
        // text on a row of no note goes.
        NaLinha(10204);
        // Here the question does come first and the refusal follows the yes, unlike the logistics
        // rule.
        driver.ExpectMessage(pergunta, mrYes);
        driver.ExpectMessage(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme "
                                            "Regra de Vencimento em dias Fixo. Por favor verifique."));
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_TRUE(existe(10204));
        NaLinha(10205);
        // The remark is the same as in row 10204, but this row has neither note nor origin, so the
        // text alone must not be enough to keep it.
        driver.ExpectMessage(pergunta, mrYes);
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_FALSE(existe(10205));

        // A type the user may not use.
        NaLinha(10206);
        // The row was inserted straight into the database, as the form would not have accepted its
        // type. This refusal also comes without a question.
        driver.ExpectMessage(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na Ocorrência à "
                                            "pagar.  Por favor, verifique!")
                                 .arg(UsuarioBanco()));
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_TRUE(existe(10206));

        // Without the right, or without an employee row, nothing is deleted.
        NaLinha(10204);
        // The second pass deletes the employee row altogether, so a missing record must count as
        // no permission. Row 10204 would also fail its own note rule, but a single message is
        // expected, with no question, so the permission is checked ahead of both.
        for (const char *sql : {"UPDATE korva_rh.funcionario SET permite_excluir_ocorrencia = 0 WHERE username = 'KORVA_APP'",
                                "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP'"}) {
            korvatest::AdminExec(QString::fromLatin1(sql));
            driver.ExpectMessage(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
            FormDriver::Click(det->b_del_ocorrencia);
        }
        EXPECT_TRUE(existe(10204));
        // After all the refusals the title must still be open for editing and show the number read
        // last, so a refused deletion leaves the form's state alone.
        EXPECT_EQ(Q->State(), dsEdit);
        EXPECT_EQ(Q->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("OC-1-B"));
    });
    driver.ExpectNoErrors();
}

// -------------------------------------------------------------- attachments

class ArquivoTeste {
public:
    // The file lives in a temporary directory owned by this object and disappears with it, so the
    // object must be kept until the path has been read for the last time. The local QFile closes
    // when the constructor ends, which puts the bytes on disk before anyone uses the path. The
    // default name contains a space on purpose of the path handling.
    explicit ArquivoTeste(const QByteArray &bytes, const QString &nome = QStringLiteral("nota fiscal.pdf"))
    {
        m_caminho = m_dir.filePath(nome);
        QFile f(m_caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    const QString &Caminho() const { return m_caminho; }

private:
    QTemporaryDir m_dir;
    QString m_caminho;
};

TEST_F(TituloPagarOcorrencia, OpeningAnAttachmentWritesAPrivateFileByItsLastNameAndHandsItToTheDesktop)
{
    QStringList abertos;
    // While this object lives, a launch calls the function instead of starting a program: the
    // arguments are recorded and success is reported. The list is declared first so that it
    // outlives the function that refers to it.
    TShellLauncherScope lancador([&](const QString &, const QStringList &args) {
        abertos << args;
        return true;
    });
    const QString pasta = PastaTemporariaUsuario();
    struct Caso {
        const char *Nome;
        const char *Arquivo;   // the file written in the private folder
        const char *Bytes;     // nullptr: a row without bytes
    };
    // Both kinds of slash count as separators, whatever the platform, and what follows the last
    // one is the name. "C:\\Notas\\NF 123.pdf" gives "NF 123.pdf", and the mixed path with its
    // parent steps gives "evil.sh". The last case has no bytes at all and must still produce an
    // empty file.
    const Caso casos[] = {
        {"..\\..\\x/../evil.sh", "evil.sh", "#!/bin/sh\necho pwned\n"},
        {"/etc/passwd", "passwd", "root:x:0:0"},
        {"C:\\Notas\\NF 123.pdf", "NF 123.pdf", "%PDF-1.4 \x01\x02"},
        {"vazio.txt", "vazio.txt", nullptr},
    };
    // The key is raised before use, so the rows become 10211 to 10214 in the order of the table.
    // The blocks further down rely on it: 10211 is evil.sh, 10212 is passwd and 10213 is NF
    // 123.pdf.
    int id = 10210;
    for (const Caso &c : casos) {
        ++id;
        // Dollar quoting takes the name literally, backslashes included, and the bytes travel as
        // hex so that control characters such as 0x01 survive inside a text statement.
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, "
                                            "sequencial_titulo_pagar, descricao, nome_arquivo, arquivo) VALUES "
                                            "(%1, 10201, 'Anexo', $n$%2$n$, %3)")
                                 .arg(id)
                                 .arg(QString::fromUtf8(c.Nome))
                                 .arg(c.Bytes ? QStringLiteral("decode('%1', 'hex')")
                                                    .arg(QString::fromLatin1(QByteArray(c.Bytes).toHex()))
                                              : QStringLiteral("NULL")));
        // The folder and the name are joined with nothing in between, so the folder is expected to
        // end in a separator.
        const QString esperado = pasta + QString::fromUtf8(c.Arquivo);
        // A file left by an earlier run would satisfy the checks without anything being written,
        // so it is removed first.
        QFile::remove(esperado);
        abertos.clear();
        EXPECT_EQ(AbreAnexo(QStringLiteral("T"), id), esperado) << c.Nome;
        EXPECT_EQ(abertos, QStringList({esperado})) << c.Nome;
        QFile f(esperado);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.Nome;
        EXPECT_EQ(f.readAll(), c.Bytes ? QByteArray(c.Bytes) : QByteArray()) << c.Nome;
        // Qt reports the current user's rights in separate bits besides the owner's; those are
        // masked out so that just owner, group and others are compared. What remains must be owner
        // read and write, and a single group or other bit fails the check.
        EXPECT_EQ(QFileInfo(esperado).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner)
            << c.Nome;
    }

    // An older file of that name is replaced by a new one.
    {
        QFile velho(pasta + QStringLiteral("passwd"));
        velho.remove();
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        // The old text is longer than the ten bytes of the new one, so overwriting without
        // truncating would leave a tail. The extra execute and read-by-others rights set next
        // would likewise remain if the same file were reused.
        velho.write("conteúdo antigo, bem mais longo que o novo");
        velho.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther);
        velho.close();
        AbreAnexo(QStringLiteral("T"), 10212);
        QFile f(pasta + QStringLiteral("passwd"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("root:x:0:0"));
        EXPECT_EQ(QFileInfo(f).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A link planted under the name is never followed.
    {
        QTemporaryDir fora;
        const QString alvo = fora.filePath(QStringLiteral("alvo.txt"));
        QFile a(alvo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("intocado");
        a.close();
        const QString link = pasta + QStringLiteral("evil.sh");
        // The loop left a regular file under this name, and QFile::link does not replace an
        // existing one, so it has to go first.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(alvo, link));
        abertos.clear();
        // The call must fail before the launcher is reached, hence the check that nothing was
        // opened. The target's content and the link itself are then examined to show that neither
        // was touched.
        EXPECT_THROW(AbreAnexo(QStringLiteral("T"), 10211), EInOutError);
        EXPECT_TRUE(abertos.isEmpty());
        QFile b(alvo);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll(), QByteArray("intocado"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The link is removed because the folder is not a temporary one of this test, and a later
        // opening of the same name would fail on it.
        QFile::remove(link);
    }

    // From the detail's grid: the row's own file.
    FormDriver driver;
    NoDetalhe(driver, 10201, [&] {
        ASSERT_TRUE(det->Q_TituloPagarAnexos->Locate(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"), 10213));
        abertos.clear();
        TColumn *arquivo = nullptr;
        // The column is looked up by its field name, so the test does not depend on the order of
        // the grid's columns.
        for (int i = 0; i < det->cxGridAnexos->ColumnCount(); ++i)
            if (det->cxGridAnexos->Columns(i)->FieldName == QLatin1String("NOME_ARQUIVO"))
                arquivo = det->cxGridAnexos->Columns(i);
        ASSERT_NE(arquivo, nullptr);
        // The grid's click event is called directly with the column, and the row is the one
        // located above; 10213 must therefore open NF 123.pdf and not the first file listed.
        det->cxGridAnexos->OnCellClick(det->cxGridAnexos, arquivo);
        EXPECT_EQ(abertos, QStringList({pasta + QStringLiteral("NF 123.pdf")}));
    });
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarOcorrencia, AnAttachmentNeedsAFileAndADescriptionAndKeepsItsBytesWhenOnlyTheTextChanges)
{
    FormDriver driver;
    // The length is given because the data has a zero byte: without it the array would end after
    // "PDF". The count is 3 letters, 2 control bytes and 5 characters of " nota", 10 in all.
    const ArquivoTeste arquivo(QByteArray("PDF\x00\x01 nota", 10));
    TF_Titulo_Pagar_Detalhe_Anexos *F = F_Titulo_Pagar_Detalhe_Anexos;
    NoDetalhe(driver, 10201, [&] {
        // Calling the page's show handler sets the buttons as visiting it would. The title has no
        // attachment yet, so adding is the one action offered.
        det->tabAnexosShow(det->tabAnexos);
        EXPECT_TRUE(det->B_AdicionaAnexos->Enabled());
        EXPECT_FALSE(det->B_ModificaAnexos->Enabled());
        EXPECT_FALSE(det->B_ExcluiAnexos->Enabled());

        driver.ExpectModal(QStringLiteral("Título Pagar Detalhe Anexos"), [&](TForm *) {
            EXPECT_TRUE(F->arquivoAnexado.isEmpty());
            F->DBMemo1->SetText(QStringLiteral("Nota fiscal do fornecedor"));
            // The description is filled in and the file is missing, so this message can come just
            // from the file rule. The memo is then emptied and a file chosen, which isolates the
            // description rule in the same way.
            driver.ExpectMessage(
                QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
            FormDriver::Click(F->B_Grava);
            F->DBMemo1->SetText(QString());
            driver.ExpectFileDialog(arquivo.Caminho());
            TKey f3 = VK_F3;
            // F3 in the file edit must open the same dialog that the button opens later in this
            // test. The form remembers the full path for reading the bytes, while the row gets the
            // bare file name.
            F->edtArquivoKeyDown(F->edtArquivo, f3, {});
            EXPECT_EQ(F->arquivoAnexado, arquivo.Caminho());
            EXPECT_EQ(det->Q_TituloPagarAnexos->FieldByName("NOME_ARQUIVO")->AsString(), QStringLiteral("nota fiscal.pdf"));
            driver.ExpectMessage(QStringLiteral(
                "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."));
            FormDriver::Click(F->B_Grava);
            F->DBMemo1->SetText(QStringLiteral("Nota fiscal do fornecedor"));
            FormDriver::Click(F->B_Grava);
        });
        FormDriver::Click(det->B_AdicionaAnexos);
        EXPECT_TRUE(det->B_ModificaAnexos->Enabled());
        EXPECT_TRUE(det->B_ExcluiAnexos->Enabled());
        EXPECT_EQ(Q->State(), dsEdit);

        driver.ExpectModal(QStringLiteral("Título Pagar Detalhe Anexos"), [&](TForm *) {
            // Each opening must start without a file path. If the path of the previous save
            // remained, this edit would read that file again and the test could not tell whether
            // the stored bytes were kept.
            EXPECT_TRUE(F->arquivoAnexado.isEmpty());
            F->DBMemo1->SetText(QStringLiteral("Nota fiscal corrigida"));
            FormDriver::Click(F->B_Grava);
        });
        // The double click on the grid opens the current attachment for changing, the same form
        // that the add button used.
        det->cxGridAnexosDBTVDblClick(det->cxGridAnexos);
    });
    driver.ExpectNoErrors();
    // Both halves matter: the new description proves that the second save went through, and the
    // hex proves that saving without a file left the bytes alone, including those after the zero
    // byte.
    EXPECT_EQ(Um(QStringLiteral("SELECT descricao || '|' || nome_arquivo || '|' || encode(arquivo, 'hex') FROM "
                                "korva_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 10201")),
              QStringLiteral("Nota fiscal corrigida|nota fiscal.pdf|") +
                  QString::fromLatin1(QByteArray("PDF\x00\x01 nota", 10).toHex()));

    // An unreadable file leaves no row without its bytes.
    NoDetalhe(driver, 10201, [&] {
        // The dialog accepts the path without reading it, so the failure appears at the save. It
        // arrives as one error and not as a message, and it is cleared afterwards so that the
        // check at the end of the test reports just unexpected ones.
        driver.ExpectModal(QStringLiteral("Título Pagar Detalhe Anexos"), [&](TForm *) {
            driver.ExpectFileDialog(QStringLiteral("/nao/existe/recibo.pdf"));
            FormDriver::Click(F->B_Anexo);
            F->DBMemo1->SetText(QStringLiteral("Recibo"));
            FormDriver::Click(F->B_Grava);
            EXPECT_EQ(driver.Errors().size(), 1);
            driver.ClearErrors();
            // The failed row is still cached in the dataset, so it is dropped before the form
            // closes. The count of 1 that follows is the attachment from the first part.
            det->Q_TituloPagarAnexos->CancelUpdates();
            F->Close();
        });
        FormDriver::Click(det->B_AdicionaAnexos);
    });
    EXPECT_EQ(Contagem(QStringLiteral("korva_fin.titulo_pagar_anexos"), QStringLiteral("sequencial_titulo_pagar = 10201")),
              QStringLiteral("1"));

    // Deleting asks, then the listing is empty again.
    NoDetalhe(driver, 10201, [&] {
        driver.ExpectMessageContaining(QStringLiteral("excluir"), mrYes);
        FormDriver::Click(det->B_ExcluiAnexos);
        EXPECT_FALSE(det->B_ModificaAnexos->Enabled());
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Contagem(QStringLiteral("korva_fin.titulo_pagar_anexos"), QStringLiteral("sequencial_titulo_pagar = 10201")),
              QStringLiteral("0"));
}

TEST_F(TituloPagarOcorrencia, InTheReturnWizardAttachmentsAndOccurrencesStayInsideTheCallersWork)
{
    FormDriver driver;
    const ArquivoTeste arquivo(QByteArray("recibo"), QStringLiteral("recibo.txt"));
    TF_Titulo_Pagar_Detalhe_Anexos *F = F_Titulo_Pagar_Detalhe_Anexos;
    pagartest::AbreComoChamador(lista, 0, 0);
    // These fields stand for what the wizard hands to the list before it opens the detail: the
    // company, the client and the value as text.
    lista->utiliza_devolucao = 1;
    lista->v_EmpresaDevolucao = 1020;
    lista->v_ClienteDevolucao = 10201;
    lista->v_ValorDevolucao = QStringLiteral("77.35");
    det->AtivaOuDesativa = true;
    det->b_parcela->SetEnabled(false);
    // The test plays the caller and opens the transaction itself, before the insert, so that all
    // the detail writes can still be undone at the end.
    Database1()->StartTransaction();
    Q->Insert();
    int chave = 0;
    // This query runs on the application's own connection and so sees rows that are not committed,
    // unlike Um. The key is captured by reference because it is still 0 here and becomes known
    // once the form is open. One assignment serves both uses of :T.
    auto contagens = [&chave] {
        TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT (SELECT count(*) FROM korva_fin.titulo_pagar_anexos WHERE "
                                       "sequencial_titulo_pagar = :T) || '|' || (SELECT count(*) FROM "
                                       "korva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = :T)"));
        q.ParamByName("T").SetAsInteger(chave);
        q.Open();
        return q.Fields(0)->AsString();
    };
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        Q->FieldByName("CODIGO_EMPRESA_LOCAL")->SetAsInteger(1020);
        Q->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("DEV-102"));
        Q->FieldByName("CODIGO_ESPECIE")->SetAsString(QStringLiteral("O102"));
        Q->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(TDateTime(Date().Value() + 20));
        // The key is read before anything is posted, so the new title must have received it on
        // insert. The counts depend on it from here on.
        chave = Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger();
        // Adding saves the new title first, inside the caller's work.
        driver.ExpectModal(QStringLiteral("Título Pagar Detalhe Anexos"), [&](TForm *) {
            driver.ExpectFileDialog(arquivo.Caminho());
            FormDriver::Click(F->B_Anexo);
            F->DBMemo1->SetText(QStringLiteral("Recibo da devolução"));
            FormDriver::Click(F->B_Grava);
        });
        FormDriver::Click(det->B_AdicionaAnexos);
        EXPECT_EQ(det->Q_TituloPagarAnexos->RecordCount(), 1);
        // Changing the attachment while it is uncommitted must find the row just added, which
        // exists nowhere outside this transaction.
        driver.ExpectModal(QStringLiteral("Título Pagar Detalhe Anexos"), [&](TForm *) {
            F->DBMemo1->SetText(QStringLiteral("Recibo da devolução, 2ª via"));
            FormDriver::Click(F->B_Grava);
        });
        FormDriver::Click(det->B_ModificaAnexos);
        driver.ExpectModal(QStringLiteral("Detalhes Ocorrências"), [&](TForm *) {
            Tipo(10201);
            FormDriver::Click(Oc()->B_Grava);
        });
        FormDriver::Click(det->b_add_ocorrencia);
        // Three saves have passed by now, and none of them may have committed or rolled back the
        // caller's transaction. The next two counts show both sides: 1|1 from inside it, and 0
        // from outside.
        EXPECT_TRUE(Database1()->InTransaction());
        EXPECT_EQ(contagens(), QStringLiteral("1|1"));
        EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar_anexos WHERE descricao LIKE 'Recibo da "
                                    "devolução%'")),
                  QStringLiteral("0"));   // not committed: the caller decides
        // Deleting acts on the cached rows without a question.
        FormDriver::Click(det->B_ExcluiAnexos);
        EXPECT_EQ(det->Q_TituloPagarAnexos->RecordCount(), 0);
        // The count is asserted first because deleting needs a current row.
        ASSERT_EQ(det->Q_HistoricoOcorrencia->RecordCount(), 1);
        FormDriver::Click(det->b_del_ocorrencia);
        EXPECT_EQ(det->Q_HistoricoOcorrencia->RecordCount(), 0);
        // The deletions must have reached the database within the transaction, and not just the
        // cached rows.
        EXPECT_EQ(contagens(), QStringLiteral("0|0"));
        EXPECT_TRUE(Database1()->InTransaction());
        if (Q->State() == dsEdit || Q->State() == dsInsert)
            Q->Cancel();
        det->AtivaOuDesativa = false;
        det->Close();
    });
    // The detail is shown directly, because this is a new title already being inserted and not the
    // change of an existing one. That is also why NoDetalhe cannot be used here.
    det->ShowModal();
    driver.ExpectNoErrors();
    // Closing the detail must leave the transaction open. If it had ended, there would be nothing
    // to roll back, so the test stops here instead.
    ASSERT_TRUE(Database1()->InTransaction());
    // The title itself was saved on the same connection, so the caller's rollback must remove it
    // along with its attachments and occurrences.
    Database1()->Rollback();
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar WHERE numero_titulo = 'DEV-102'")),
              QStringLiteral("0"));
}

// --------------------------------------------------------------- entry note

TEST_F(TituloPagarOcorrencia, TheEntryNoteListsItsFilesWithTheirOriginsAndItsTitlesOnce)
{
    FormDriver driver;
    // Note 1022 gets a due date but no file, for the refusal. Note 1021 gets a file of its own and
    // one on each of its three titles, and the settlement 1021 links title 10204 to it. The
    // settlement and the note share the number 1021 but are different records.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor)
  VALUES (1022, 10205, DATE '2026-12-20', 50.00);
INSERT INTO korva_mat.nota_entrada_anexos (id_nota_entrada_anexos, sequencial_nota_entrada, descricao, nome_arquivo,
  arquivo) VALUES (10201, 1021, 'XML da nota', 'nfe.xml', 'nota'::bytea);
INSERT INTO korva_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo)
  VALUES (10221, 10202, 'Boleto', 'boleto.pdf'), (10222, 10203, 'Recibo', 'recibo.pdf'),
         (10223, 10204, 'Acerto', 'acerto.pdf');
INSERT INTO korva_pec.acerto (id_acerto, data) VALUES (1021, DATE '2026-12-05');
INSERT INTO korva_pec.acerto_forma_pagamento (id_acerto, sequencial_titulo_pagar) VALUES (1021, 10204);
INSERT INTO korva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada) VALUES (1021, 1021);
)SQL"));
    // Title 10205 of note 1022: no file anywhere.
    NoDetalhe(driver, 10205, [&] {
        // The note must have been found, or the message below could not be told from that of a
        // title without a note.
        ASSERT_FALSE(det->Q_NotaEntrada->IsEmpty());
        driver.ExpectMessage(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."));
        FormDriver::Click(det->B_AnexosNotaEntrada);
    });
    driver.ExpectNoErrors();

    QStringList listados;
    QStringList titulos;
    NoDetalhe(driver, 10202, [&] {
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"), [&](TForm *f) {
            auto *n = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada *>(f);
            TQuery *a = n->Q_NotaEntradaAnexos.get();
            // The rows are collected in the order of the query and compared as a list, so the
            // note's own files must come ahead of those of the titles.
            for (a->First(); !a->Eof(); a->Next())
                listados << a->FieldByName("TIPO")->AsString() + u'|' + a->FieldByName("ORIGEM")->AsString() + u'|' +
                                a->FieldByName("DESCRICAO")->AsString();
            f->Close();
        });
        FormDriver::Click(det->B_AnexosNotaEntrada);

        driver.ExpectModal(QStringLiteral("Vencimentos da Nota de Entrada"), [&](TForm *f) {
            auto *v = dynamic_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada *>(f);
            TQuery *q = v->Q_VencimentosNotaEntrada.get();
            for (q->First(); !q->Eof(); q->Next())
                titulos << QStringList({q->FieldByName("ORIGEM")->AsString(), q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString(),
                                        q->FieldByName("CODIGO_ESPECIE")->AsString(),
                                        q->FieldByName("VALOR")->DisplayText(),
                                        q->FieldByName("VALOR_ABERTO")->DisplayText(),
                                        q->FieldByName("VALOR_LIQUIDADO")->DisplayText()})
                               .join(u'|');
            f->Close();
        });
        FormDriver::Click(det->SpeedButton6);
    });
    driver.ExpectNoErrors();
    // The note's titles carry its number but the note has due dates: only
    // the due dates' titles and the settlement's count.
    EXPECT_EQ(listados, QStringList({QStringLiteral("N|Nota Entrada|XML da nota"), QStringLiteral("T|Título - NF-1|Boleto"),
                                     QStringLiteral("T|Título - NF-3|Acerto")}));
    // The open value is the value less what was paid: title 10202 has 300,00 with a payment of
    // 120,00, leaving 180,00. Title 10202 is tied to the note both by its due date and by its
    // number, yet it must appear once. Unlike the files, this listing includes 10203.
    EXPECT_EQ(titulos, QStringList({QStringLiteral("Notas de Entradas|10202|O102|300,00|180,00|120,00"),
                                    QStringLiteral("Notas de Entradas|10203|O102|200,00|200,00|0,00"),
                                    QStringLiteral("Notas de Entradas|10204|O102|100,00|100,00|0,00")}));

    // Opening a note's own file reads it from the note's table.
    QStringList abertos;
    TShellLauncherScope lancador([&](const QString &, const QStringList &args) {
        abertos << args;
        return true;
    });
    // The form is created here and loaded by AbreNota without being shown, so its query can be
    // read and its handlers called with no dialog to answer.
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada nota(Application);
    ASSERT_TRUE(nota.AbreNota(1021));
    // The handler works on the current row, which after loading is the note's own file, first in
    // the order checked above.
    nota.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(&nota);
    EXPECT_EQ(abertos, QStringList({PastaTemporariaUsuario() + QStringLiteral("nfe.xml")}));

    // A note without due dates: the titles carrying its number count, but
    // not one a livestock settlement paid.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_mat.vencimentos_nota WHERE sequencial_nota_entrada = 1021;"
        "UPDATE korva_pec.acerto_nota_fiscal SET sequencial_nota_entrada = 1022 WHERE id_acerto = 1021"));
    // Loading again must replace the earlier result. Titles 10202 and 10203 now count by number,
    // so NF-2 appears for the first time. Title 10204 carries the number as well, but it is paid
    // by a settlement, and that settlement now points to note 1022, so neither way brings it in.
    ASSERT_TRUE(nota.AbreNota(1021));
    QStringList semVencimentos;
    TQuery *a = nota.Q_NotaEntradaAnexos.get();
    for (a->First(); !a->Eof(); a->Next())
        semVencimentos << a->FieldByName("ORIGEM")->AsString() + u'|' + a->FieldByName("DESCRICAO")->AsString();
    EXPECT_EQ(semVencimentos, QStringList({QStringLiteral("Nota Entrada|XML da nota"), QStringLiteral("Título - NF-1|Boleto"),
                                           QStringLiteral("Título - NF-2|Recibo")}));
}

} // namespace
