// The bank receipt of the cashier settlement and its line editor, driven as a
// cashier would on the test database: the movement, the stamped lines and
// the receipts written together or not at all, the checks that refuse before
// anything is written, the document number, and the editor's switches, save,
// leave and return mode.

#include "settlement/U_Recebimento_Titulo.h"

#include "forms-base/NumEdit.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "settlement/U_Recebimento_Titulo_Banco.h"
#include "settlement/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "settlement/tests/OperadorCaixa.h"
#include "settlement/tests/PesquisaTeste.h"
#include "tests/support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

using korvatest::FormDriver;
using Banco = TF_Recebimento_Titulo_Banco;
using Detalhe = TF_Recebimento_Titulo_Banco_Detalhe;

// Company 1 and its titles T1 (7301, 100,00) and T2 (7302, 50,00) of
// customer 700, due next year. Account 7310 of company 1 is the type's
// default; 7311 is inactive, 7312 is company 2's, 7313 is company 1's but
// not allowed for type 2 once the type lists its accounts. History 73 moves
// species "DEP", 74 has none. Type 2 ("Banco") gives account 7310 and
// history 73; the company's own receipt history is 7.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.titulo_receber, korva_fin.recebimento_titulo, korva_fin.recebimento_fatura,
         korva_fin.recebimento_titulo_cheque, korva_fin.tipo_baixa, korva_fin.tipo_baixa_usuario,
         korva_fin.tipo_baixa_especie_cobranca, korva_fin.tipo_baixa_conta_corrente, korva_fin.cliente,
         korva_fin.parametros, korva_fis.conta_contabil, korva_fis.filial, korva_fin.indice, korva_fis.empresa,
         korva.config_korva, korva.empresa_usuario, korva_rh.funcionario, korva.clausula_in,
         korva_fin.movimento_bancario, korva_fin.cheque_pre, korva_fin.conta_corrente, korva_fin.agencia,
         korva_fin.banco, korva_fin.especie_titulo, korva_fin.historico_bancario, korva_fin.especie_movimento CASCADE;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú');
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES (341, '0123', 73, 'Centro');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, numero_conta, nome, ativa,
  sequencial_agencia) VALUES
  (7310, 1, '7310-1', 'Conta Movimento', 'S', 73), (7311, 1, '7311-1', 'Conta Encerrada', 'N', 73),
  (7312, 2, '7312-1', 'Conta da Outra', 'S', 73), (7313, 1, '7313-1', 'Conta Aplicação', 'S', 73);
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_historico_recebimento, codigo_indice) VALUES
  (1, 'Frigorífico Korva Ltda', 7, 1), (2, 'Laticínios Serra Azul', NULL, NULL);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2);
INSERT INTO korva.config_korva (moeda_nacional, gera_doc_sequencial_bancario, utiliza_empresa_local)
  VALUES (1, 0, 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (700, 'Açougue Central Ltda');
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('DEP', 'Depósito', 'C');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (73, 'Recebimento de títulos', 'DEP'), (74, 'Sem espécie', NULL);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, sequencial_conta_corrente,
  permite_alterar_conta, codigo_historico_bancario, permite_alterar_historico) VALUES
  (2, 'Banco', 'B', 1, 7310, 1, 73, 1), (3, 'Banco Fixo', 'B', 1, 7310, 0, 73, 0);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
  (901, 1, 3101, 'Juros recebidos');
INSERT INTO korva_fin.parametros (codigo_empresa) VALUES (1);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, valor_recebido, id_especie_cobranca) VALUES
  (7301, 1, 1, 'T1', CURRENT_DATE - 10, CURRENT_DATE + 365, 100.00, 700, 1, 0, 1),
  (7302, 1, 1, 'T2', CURRENT_DATE - 10, CURRENT_DATE + 366, 50.00, 700, 1, 0, 1);
)SQL";

// Every query passed to this builds its row into one text column aliased L, so a whole result set
// can be compared with a literal list in a single EXPECT_EQ.
QStringList Linhas(const QString &sql) { return formsbasetest::LinhasDe(sql); }

// One text per bank movement in key order, such as "7310 150.00 R DIVERSOS DEP hist 73 empresa 1
// hoje". In SQL a null operand makes the whole || chain null, so a movement that lacks one of
// these columns loses its entire text; for such rows only the number of lines is worth comparing.
QStringList Movimentos()
{
    // The current date is folded into "hoje" so the expected texts hold on whatever day the tests
    // run; another date would show up as itself and break the comparison.
    return Linhas(QStringLiteral(
        "SELECT SEQUENCIAL_CONTA_CORRENTE || ' ' || VALOR || ' ' || ORIGEM || ' ' || DOCUMENTO || ' ' ||"
        "       CODIGO_ESPECIE_MOVIMENTO || ' hist ' || CODIGO_HISTORICO_BANCARIO || ' empresa ' || CODIGO_EMPRESA ||"
        "       CASE WHEN DATA = CURRENT_DATE THEN ' hoje' ELSE ' ' || DATA END L"
        "  FROM KORVA_FIN.MOVIMENTO_BANCARIO ORDER BY SEQUENCIAL_MOVIMENTO_BANCARIO"));
}

// The LEFT JOIN keeps a receipt whose movement key matches no movement: it prints "mov ?" instead
// of dropping out of the list, so a missing or dangling link fails the comparison visibly. "mov
// ok" therefore proves that the movement row exists.
QStringList Recibos()
{
    return Linhas(QStringLiteral(
        "SELECT R.SEQUENCIAL_TITULO_RECEBER || ' mov ' ||"
        "       CASE WHEN R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO THEN 'ok' ELSE '?' END ||"
        "       ' tipo ' || R.CODIGO_TIPO_BAIXA || ' valor ' || R.VALOR || ' liq ' || R.VALOR_LIQUIDO L"
        "  FROM KORVA_FIN.RECEBIMENTO_TITULO R"
        "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO"
        " ORDER BY R.SEQUENCIAL_TITULO_RECEBER"));
}

class RecebimentoBancoTest : public formsbasetest::ModuleTest {
protected:
    // The base fixture is set up first, then the company is chosen, then the tables are seeded. No
    // form is opened here, so a test can still change the seed with Admin before it calls Prepara.
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        Cadastro();
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down. When a test has already deleted it,
        // or never made one, the QPointer is null and the delete does nothing.
        delete f.data();
        ModuleTest::TearDown();
    }
    // The script starts by truncating its tables, so it can be run again in the middle of a test
    // to return to the seed. It resets the database only: a form opened earlier stays alive and
    // has to be deleted separately. Being static, it can be called from a lambda that captures
    // nothing.
    static void Cadastro() { korvatest::AdminExec(QString::fromUtf8(kCadastro) + QString::fromUtf8(kOperadorCaixa)); }
    static void Admin(const char *sql) { korvatest::AdminExec(QString::fromUtf8(sql)); }

    // The settlement form with T1 and T2 marked under the type; the titles
    // of the company filter given (-1: as the form set it).
    void Prepara(int tipo = 2, int empresa = -1)
    {
        // The pointer is overwritten without deleting what it held, so a test that calls Prepara a
        // second time must delete f.data() first or the earlier form stays open beside the new
        // one.
        f = new TF_Recebimento_Titulo(Application);
        f->Show();
        FormDriver::FlushEvents();
        // Zero counts as a filter to set; only a negative value leaves the form's own choice. The
        // company test passes 0 to have the titles of both companies listed together.
        if (empresa >= 0)
            f->DBLookupComboBox3->SetKeyValue(empresa);
        // Values are put into the controls from code, with no user changing or leaving them, so
        // each change or exit handler is called by hand right after its value. The 700 typed below
        // is the seeded customer's code.
        f->ComboBox1->SetItemIndex(2);
        f->ComboBox1Change(f->ComboBox1);
        f->Edit2->SetText(QStringLiteral("700"));
        f->Edit2Exit(f->Edit2);
        FormDriver::Click(f->b_executa);
        f->Edit3->SetText(QString::number(tipo));
        f->Edit3Exit(f->Edit3);
        for (int chave : {7301, 7302}) {
            // Marking works on the grid's current row, so the query must first stand on the title.
            // A failed ASSERT leaves only Prepara, not the calling test, which then goes on with
            // fewer titles marked than it expects.
            ASSERT_TRUE(f->Q_Titulo_Aberto->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave)) << chave;
            f->DBGrid3->SelectedRows().SetCurrentRowSelected(true);
        }
    }
    // Runs the bank receipt with Handler inside its modal run.
    void Recebe(FormDriver &driver, const std::function<void(Banco *)> &Handler)
    {
        // The expectation is registered before the click because the click does not return until
        // the modal form has closed; Handler runs while the form is open. Whatever a handler
        // captures by reference must therefore live until Recebe returns.
        driver.ExpectModal(QStringLiteral("Recebimento Título"), [Handler](TForm *form) {
            auto *b = dynamic_cast<Banco *>(form);
            ASSERT_NE(b, nullptr);
            Handler(b);
            // A handler that leaves the form open, as after a refused OK, gets Cancel pressed for
            // it; otherwise the modal run would not end. An ASSERT that fails inside Handler also
            // comes back to this point, so the form is still closed.
            if (b->ModalResult() == mrNone)
                FormDriver::Click(b->B_Cancela);
        });
        FormDriver::Click(f->b_baixar);
    }
    // The work lines of this session: title, movement key ("1" until the
    // receipt stamps them, "mov" once stamped with the movement), and date.
    QStringList LinhasTrabalho()
    {
        // An unstamped line carries key 1, which finds no movement in the join and is printed as
        // it stands. This relies on the tests having no movement whose key is 1: with one, an
        // unstamped line would read "mov" as well.
        return Linhas(QStringLiteral(
            "SELECT W.SEQUENCIAL_TITULO_RECEBER || ' ' ||"
            "       CASE WHEN M.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN 'mov' "
            "            ELSE W.SEQUENCIAL_MOVIMENTO_BANCARIO::text END ||"
            "       CASE WHEN W.DATA = CURRENT_DATE THEN ' hoje' ELSE ' ' || W.DATA END L"
            "  FROM WORK_RECEBIMENTO W"
            "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = W.SEQUENCIAL_MOVIMENTO_BANCARIO"
            " ORDER BY W.SEQUENCIAL_TITULO_RECEBER"));
    }

    // Does not own the form, but turns null when the form is destroyed. That is what lets tests
    // delete it midway and TearDown delete it again.
    QPointer<TF_Recebimento_Titulo> f;
};

// ----------------------------------------------------------- the receipt

TEST_F(RecebimentoBancoTest, OkWritesTheMovementTheStampedLinesAndOneReceiptPerLine)
{
    FormDriver driver;
    Prepara();
    Recebe(driver, [](Banco *b) {
        EXPECT_EQ(b->BorderIcons(), 0) << "no title-bar buttons: only its own buttons end it";
        EXPECT_EQ(b->Edit3->Text(), QStringLiteral("7310-1")) << "the type's account";
        // Company 1 is seeded with receipt history 7, for which kCadastro inserts no history row,
        // so the 73 and the description checked next come from the type. The species DEP in turn
        // is the one seeded on history 73.
        EXPECT_EQ(b->Edit5->Text(), QStringLiteral("73")) << "the type's history replaces the company's";
        EXPECT_EQ(b->Label13->Caption(), QStringLiteral("Recebimento de títulos"));
        EXPECT_EQ(b->Edit6->Text(), QStringLiteral("DEP"));
        // The proposed document while gera_doc_sequencial_bancario is 0, as seeded. With the
        // option at 1, the next test finds the movement's key here instead.
        EXPECT_EQ(b->Edit7->Text(), QStringLiteral("DIVERSOS"));
        // 100,00 of T1 plus 50,00 of T2. Captions use the decimal comma, while the texts read back
        // from the database use a point.
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("150,00"));
        EXPECT_TRUE(b->b_conta->Enabled());
        EXPECT_FALSE(b->Edit3->ReadOnly());
        FormDriver::Click(b->B_OK);
        // The handler is still inside the modal run, so the form object and its labels can be read
        // after OK has set the result. With a result set, Recebe does not press Cancel.
        EXPECT_NE(b->ModalResult(), mrNone) << "closed";
        EXPECT_EQ(b->Label12->Caption(), QStringLiteral("Conta Movimento"));
        EXPECT_EQ(b->Label22->Caption(), QStringLiteral("Itaú"));
        EXPECT_EQ(b->Label11->Caption(), QStringLiteral("Centro"));
    });
    // Two titles give one movement with their sum, while the receipts below stay one per title and
    // both point to that movement.
    EXPECT_EQ(Movimentos(), QStringList({"7310 150.00 R DIVERSOS DEP hist 73 empresa 1 hoje"}));
    EXPECT_EQ(Recibos(), QStringList({"7301 mov ok tipo 2 valor 100.00 liq 100.00",
                                      "7302 mov ok tipo 2 valor 50.00 liq 50.00"}));
    EXPECT_EQ(LinhasTrabalho(), QStringList({"7301 mov hoje", "7302 mov hoje"}));
    // Both titles are seeded with 0 received, so these amounts come from the receipt alone. The
    // sort is on the joined text, which follows the key because both keys have four digits.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER || ' ' || VALOR_RECEBIDO L"
                                    "  FROM KORVA_FIN.TITULO_RECEBER ORDER BY 1")),
              QStringList({"7301 100.00", "7302 50.00"}))
        << "both titles settled";
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction()) << "committed";
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoBancoTest, TheDocumentIsTheMovementKeyOrMustBeNewForTheAccountAndSpecies)
{
    FormDriver driver;
    // Switched on before Prepara so that the form already opens with the option set; the seed has
    // it at 0.
    Admin("UPDATE korva.config_korva SET gera_doc_sequencial_bancario = 1");
    Prepara();
    QString documento;
    Recebe(driver, [&](Banco *b) {
        documento = b->Edit7->Text();
        // The key is known, and shown as the document, before OK is pressed. The query after the
        // run checks that the stored movement really took this same number, both as its key and as
        // its document.
        EXPECT_EQ(documento, QString::number(qint64(b->seq_movimento_bancario)));
        FormDriver::Click(b->B_OK);
    });
    EXPECT_EQ(Linhas(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO || ' ' || DOCUMENTO L "
                                    "FROM KORVA_FIN.MOVIMENTO_BANCARIO")),
              QStringList({documento + QLatin1Char(' ') + documento}));

    // Typed documents must be new for the account and species.
    Cadastro();
    // Reseeding has put the document option back to 0, so the form will propose DIVERSOS again.
    // This row already uses that document for account 7310 and species DEP, the very pair the type
    // gives, so OK collides without anything being typed.
    Admin("INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, "
          "documento, codigo_especie_movimento, valor, origem) VALUES (7399, 7310, 'DIVERSOS', 'DEP', 1.00, 'R')");
    delete f.data();
    Prepara();
    Recebe(driver, [&](Banco *b) {
        driver.ExpectMessage(
            QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"));
        FormDriver::Click(b->B_OK);
        EXPECT_EQ(b->ModalResult(), mrNone);
    });
    // The one movement is the row 7399 inserted above; the refused OK added none.
    EXPECT_EQ(Movimentos().size(), 1);
    EXPECT_TRUE(Recibos().isEmpty());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoBancoTest, TheChecksRefuseBeforeAnythingIsWritten)
{
    FormDriver driver;
    // Once the type lists its accounts, only those listed are allowed. 7311 and 7312 are listed on
    // purpose, so that they can only be refused for being inactive and for belonging to another
    // company; 7313 is left out, so the list itself refuses it. 7310 is listed to let the history
    // cases get past the account check.
    Admin("INSERT INTO korva_fin.tipo_baixa_conta_corrente (codigo_tipo_baixa, sequencial_conta_corrente) "
          "VALUES (2, 7310), (2, 7311), (2, 7312)");
    Prepara();
    Recebe(driver, [&](Banco *b) {
        const struct {
            const char *conta, *historico, *mensagem;
        } casos[] = {
            {"7311-1", "73", "Número de Conta Corrente Inválido !"}, // inactive
            {"7312-1", "73", "Número de Conta Corrente Inválido !"}, // another company
            {"7313-1", "73", "Número de Conta Corrente Inválido !"}, // not allowed for the type
            {"7310-1", "74", "Falta Dados !"},                       // history without species
            {"7310-1", "12a", "Histórico Inexistente !"},
        };
        for (const auto &c : casos) {
            b->Edit3->SetText(QString::fromLatin1(c.conta));
            b->Edit5->SetText(QString::fromLatin1(c.historico));
            // The exit refreshes the species for each history: 74 has none, which leads to "Falta
            // Dados !" on OK. It runs with a null sender and before a message is expected, so
            // "12a" must stay silent here and be reported only by the click. With Edit5 as the
            // sender, further down, the exit itself gives the message.
            b->Edit5Exit(nullptr);
            driver.ExpectMessage(QString::fromUtf8(c.mensagem));
            FormDriver::Click(b->B_OK);
            EXPECT_EQ(b->ModalResult(), mrNone) << c.conta << " " << c.historico;
        }
        // Any empty field.
        b->Edit3->SetText(QStringLiteral("7310-1"));
        // The last case left "12a" in the history. Putting back 73 and running its exit restores
        // the species, so that the species blanked next is the only thing missing.
        b->Edit5->SetText(QStringLiteral("73"));
        b->Edit5Exit(nullptr);
        b->Edit6->SetText(QString());
        driver.ExpectMessage(QStringLiteral("Falta Dados !"));
        FormDriver::Click(b->B_OK);
        // An empty history on exit.
        b->Edit5->SetText(QString());
        driver.ExpectMessage(QStringLiteral("Histórico Inexistente !"));
        b->Edit5Exit(b->Edit5);
        EXPECT_EQ(b->Label13->Caption(), QStringLiteral("-"));
    });
    EXPECT_TRUE(Movimentos().isEmpty());
    EXPECT_TRUE(Recibos().isEmpty());
    // Still key 1 on both lines: none of the refusals stamped them.
    EXPECT_EQ(LinhasTrabalho(), QStringList({"7301 1 hoje", "7302 1 hoje"}));
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoBancoTest, AFixedTypeLocksTheAccountAndHistoryAndClosingWritesNothing)
{
    FormDriver driver;
    // Type 3 has the same account 7310 and history 73 as type 2 but forbids changing either, so
    // the differences seen here come from those two flags.
    Prepara(3);
    Recebe(driver, [](Banco *b) {
        EXPECT_TRUE(b->Edit3->ReadOnly());
        EXPECT_EQ(b->Edit3->Color(), clBtnFace);
        EXPECT_FALSE(b->b_conta->Enabled());
        EXPECT_TRUE(b->Edit5->ReadOnly());
        EXPECT_FALSE(b->b_historico->Enabled());
        EXPECT_EQ(b->Edit5->Text(), QStringLiteral("73"));
        // The window's close writes nothing.
        b->Close();
    });
    EXPECT_TRUE(Movimentos().isEmpty());
    EXPECT_TRUE(Recibos().isEmpty());
    EXPECT_EQ(LinhasTrabalho(), QStringList({"7301 1 hoje", "7302 1 hoje"}));
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoBancoTest, ModificaAndExcluiGoThroughTheLineEditor)
{
    FormDriver driver;
    Prepara();
    Recebe(driver, [&](Banco *b) {
        // T1 received by a typed net of 90,00: the gross follows it, and so
        // does the total, at once.
        ASSERT_TRUE(f->Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7301));
        // A second modal opens on top of the receipt, so its expectation is registered from inside
        // the first handler, before b_modifica is clicked. The editor works on the query's current
        // line, hence the Locate just above.
        driver.ExpectModal(QStringLiteral("Detalhes Recebimento Título"), [](TForm *form) {
            auto *e = dynamic_cast<Detalhe *>(form);
            ASSERT_NE(e, nullptr);
            FormDriver::Click(e->Editor->Radio_Liquido);
            // The value goes straight into the field behind the edit. With the net radio chosen
            // first, the gross is worked out from it: T1's net of 90,00 brings its gross from
            // 100,00 to 90,00, as the stored receipt shows.
            e->DBEdit6->Field()->SetAsCurrency(Currency::FromString(QStringLiteral("90.00")));
            FormDriver::Click(e->B_Grava);
            // Tag tells how the editor ended: 1 after a confirmed save, 0 when it was left by
            // B_Sair, even if leaving saved the data.
            EXPECT_EQ(e->Tag(), 1);
        });
        FormDriver::Click(b->b_modifica);
        // 90,00 of T1 plus the untouched 50,00 of T2.
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("140,00"));
        FormDriver::Click(b->B_OK);
    });
    EXPECT_EQ(Movimentos(), QStringList({"7310 140.00 R DIVERSOS DEP hist 73 empresa 1 hoje"}));
    EXPECT_EQ(Recibos(), QStringList({"7301 mov ok tipo 2 valor 90.00 liq 90.00",
                                      "7302 mov ok tipo 2 valor 50.00 liq 50.00"}));

    // Every line dropped: nothing to receive.
    Cadastro();
    delete f.data();
    Prepara();
    Recebe(driver, [&](Banco *b) {
        // Each click removes the current line after a Yes, so two rounds empty the list without
        // locating a title.
        for (int i = 0; i < 2; ++i) {
            driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
            FormDriver::Click(b->b_exclui);
        }
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("0,00"));
        // With no lines left the total is zero, and OK refuses with the same text it uses for an
        // empty field.
        driver.ExpectMessage(QStringLiteral("Falta Dados !"));
        FormDriver::Click(b->B_OK);
        EXPECT_EQ(b->ModalResult(), mrNone);
    });
    EXPECT_TRUE(Movimentos().isEmpty());
    EXPECT_TRUE(Recibos().isEmpty());
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

TEST_F(RecebimentoBancoTest, TheReceiptIsAllOrNothing)
{
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.movimento_bancario"), QStringLiteral("korva_fin.recebimento_titulo"),
                QStringLiteral("korva_fin.titulo_receber")};
    c.Fresh = [] { Cadastro(); };
    // The operation can be run more than once, so each run deletes the former form, opens a new
    // one and uses its own driver; errors recorded in one run do not carry over to the next.
    c.Operation = [this] {
        FormDriver driver;
        delete f.data();
        Prepara();
        Recebe(driver, [](Banco *b) { FormDriver::Click(b->B_OK); });
        // The form reports a failed write as an error dialog, which the driver records, and
        // nothing is thrown out of the click. The error is raised again as an exception so that
        // the harness learns that the operation failed.
        if (!driver.Errors().isEmpty()) {
            EXPECT_EQ(LinhasTrabalho(), QStringList({"7301 1 hoje", "7302 1 hoje"})) << "the lines stay unstamped";
            throw Exception(driver.Errors().join(QStringLiteral(" | ")));
        }
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

TEST_F(RecebimentoBancoTest, InsideTheOpenersTransactionOnlyTheReceiptsWorkIsItsOwn)
{
    FormDriver driver;
    Prepara();
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Opened after the form is ready and before OK, so the receipt finds a transaction already
    // running. The customer update that follows stands for the opener's own unfinished work.
    db->StartTransaction();
    TQuery pendente(QStringLiteral("Q_Pendente"), QStringLiteral("Data_Base"));
    pendente.SQL().SetText(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET NOME_FANTAZIA = 'PENDENTE' WHERE CODIGO_CLIENTE = 700"));
    pendente.ExecSQL();
    Recebe(driver, [](Banco *b) { FormDriver::Click(b->B_OK); });
    EXPECT_TRUE(db->InTransaction()) << "the opener's transaction goes on";
    EXPECT_EQ(Movimentos().size(), 1);
    // The update is not committed, so it can be read back only from within the same transaction.
    // Finding it here shows that the receipt did not roll it back.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT NOME_FANTAZIA L FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 700")),
              QStringList({"PENDENTE"}));
    // The rollback takes the movement away too, which proves that the receipt had not committed on
    // its own. In the first test, with no transaction open beforehand, the receipt does commit.
    db->Rollback();
    EXPECT_TRUE(Movimentos().isEmpty()) << "left to the opener";
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// ------------------------------------------------------------ the editor

TEST_F(RecebimentoBancoTest, TheEditorsSwitchesSaveAndLeave)
{
    FormDriver driver;
    Prepara();
    // The first four edits belong to the account switches and the last four to the amount
    // switches, each set covering two additions and two discounts. One loop can then check all
    // eight against a single flag.
    const auto todas = [](Detalhe *e) {
        return std::vector<TWinControl *>{e->DBEdit11, e->DBEdit12, e->DBEdit13, e->DBEdit14,
                                          e->DBEdit7,  e->DBEdit8,  e->DBEdit9,  e->DBEdit10};
    };
    Recebe(driver, [&](Banco *b) {
        // No parameter row: every switch off. Then every switch on.
        for (const char *sql : {"DELETE FROM korva_fin.parametros", "INSERT INTO korva_fin.parametros "
                                "(codigo_empresa, rec_acrescimo1_permite_conta, rec_acrescimo2_permite_conta, "
                                "rec_desconto1_permite_conta, rec_desconto2_permite_conta, rec_acrescimo1_permite_valor, "
                                "rec_acrescimo2_permite_valor, rec_desconto1_permite_valor, rec_desconto2_permite_valor) "
                                "VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1)"}) {
            // The parameters change while the receipt stays open, and each opening of the editor
            // must show the new state. The row inserted in the second round remains, so the editor
            // sessions further down run with every switch on.
            Admin(sql);
            const bool permite = QString::fromLatin1(sql).startsWith(QLatin1String("INSERT"));
            driver.ExpectModal(QStringLiteral("Detalhes Recebimento Título"), [&](TForm *form) {
                auto *e = static_cast<Detalhe *>(form);
                for (TWinControl *c : todas(e)) {
                    EXPECT_EQ(c->Enabled(), permite) << c->Name().toStdString();
                    EXPECT_EQ(c->Color(), permite ? clWhite : clBtnFace) << c->Name().toStdString();
                }
                EXPECT_EQ(e->Editor->Pesquisa[0]->Enabled(), permite);
                // Expected in both rounds: this button does not depend on the switches.
                EXPECT_FALSE(e->B_Novo->Enabled());
                FormDriver::Click(e->B_Sair);
                EXPECT_EQ(e->Tag(), 0);
            });
            FormDriver::Click(b->b_modifica);
        }

        // An amount without its account keeps the editor open; zero or
        // negative amounts need none.
        driver.ExpectModal(QStringLiteral("Detalhes Recebimento Título"), [&](TForm *form) {
            auto *e = static_cast<Detalhe *>(form);
            const char *textos[] = {"Falta Conta Acréscimo 1 !", "Falta Conta Acréscimo 2 !",
                                    "Falta Conta Desconto 1 !", "Falta Conta Desconto 2 !"};
            for (int i = 0; i < 4; ++i) {
                // Valor follows the order of the messages: addition 1, addition 2, discount 1,
                // discount 2. Each amount is set to 5.00 with no account, refused, and then turned
                // to -5.00, so that the next round has a single amount lacking its account. All
                // four stand at -5.00 when the loop ends.
                e->Editor->Valor[i]->Field()->SetAsCurrency(Currency::FromString(QStringLiteral("5.00")));
                driver.ExpectMessage(QString::fromUtf8(textos[i]));
                FormDriver::Click(e->B_Grava);
                EXPECT_EQ(e->ModalResult(), mrNone);
                e->Editor->Valor[i]->Field()->SetAsCurrency(Currency::FromString(QStringLiteral("-5.00")));
            }
            // Addition 1 with its account code: posted with the account's key.
            e->Editor->Valor[0]->Field()->SetAsCurrency(Currency::FromString(QStringLiteral("5.00")));
            // The code typed is 3101, but the line stores the account's key 901, as the query on
            // the work lines shows.
            e->DBEdit11->Field()->SetAsString(QStringLiteral("3101"));
            FormDriver::Click(e->B_Grava);
            EXPECT_NE(e->ModalResult(), mrNone) << "closed";
            EXPECT_EQ(e->Tag(), 1);
        });
        ASSERT_TRUE(f->Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7302));
        FormDriver::Click(b->b_modifica);
        // T2: 50 + 5 − 5 + 5 + 5 (addition 1 at 5, the
        // others at −5), committed with the account's key.
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("160,00"));
        // Only T2 was given an account, so the filter leaves its line alone. Its net of 60.00 and
        // T1's 100.00 make up the 160,00 in the caption.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER || ' ' || CONTA_ACRESCIMO1 || ' ' ||"
                                        "       VALOR_LIQUIDO L FROM WORK_RECEBIMENTO WHERE CONTA_ACRESCIMO1 IS NOT NULL")),
                  QStringList({"7302 901 60.00"}));

        // "&Sair" with Yes to the question saves but does not confirm.
        driver.ExpectModal(QStringLiteral("Detalhes Recebimento Título"), [&](TForm *form) {
            auto *e = static_cast<Detalhe *>(form);
            // DBEdit7 holds the amount of addition 1, which drops from 5 to -1. T2's net becomes
            // 50 - 1 - 5 + 5 + 5 = 54, and with T1's 100 the caption shows 154,00. Being negative,
            // the amount would need no account.
            e->DBEdit7->Field()->SetAsCurrency(Currency::FromString(QStringLiteral("-1.00")));
            driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
            FormDriver::Click(e->B_Sair);
            EXPECT_EQ(e->Tag(), 0);
        });
        ASSERT_TRUE(f->Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7302));
        FormDriver::Click(b->b_modifica);
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("154,00"));

        // Return mode: the values cannot be typed into and nothing is asked.
        f->devolucao = true;
        // The flag lives on the settlement form and is set before the editor opens. The amounts
        // left by the previous step must come through a confirmed save unchanged, so the total
        // stays at 154,00.
        driver.ExpectModal(QStringLiteral("Detalhes Recebimento Título"), [&](TForm *form) {
            auto *e = static_cast<Detalhe *>(form);
            for (TDBEdit *c : {e->DBEdit1, e->DBEdit6, e->DBEdit7, e->DBEdit8, e->DBEdit9, e->DBEdit10})
                EXPECT_TRUE(c->ReadOnly()) << c->Name().toStdString();
            FormDriver::Click(e->B_Grava);
            EXPECT_EQ(e->Tag(), 1);
        });
        ASSERT_TRUE(f->Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 7302));
        FormDriver::Click(b->b_modifica);
        EXPECT_EQ(b->Label9->Caption(), QStringLiteral("154,00"));
        f->devolucao = false;
    });
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

} // namespace

// ------------------------------------------------- company and lookups

TEST_F(RecebimentoBancoTest, TheMovementTakesTheCompanyOfTheLastLine)
{
    FormDriver driver;
    // T2 is company 2's, settled at company 1's cashier.
    Admin("UPDATE korva_fin.titulo_receber SET codigo_empresa = 2 WHERE sequencial_titulo_receber = 7302");
    // Company filter 0 is needed because T2 now belongs to company 2 and both titles have to be
    // marked.
    Prepara(2, 0);
    QString primeira, ultima;
    Recebe(driver, [&](Banco *b) {
        TQuery *linhas = f->Q_Recebimento_Titulo.get();
        ASSERT_EQ(linhas->RecordCount(), 2);
        // The two ends are read from the query itself, so the test does not presume which title is
        // listed last.
        linhas->First();
        primeira = linhas->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString();
        linhas->Last();
        ultima = linhas->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString();
        FormDriver::Click(b->B_OK);
        EXPECT_NE(b->ModalResult(), mrNone) << "closed";
    });
    // Guards the next check: if both lines had the same company, the movement's company would not
    // show which line it came from.
    EXPECT_NE(primeira, ultima) << "the lines tell the first from the last";
    // A single movement carries the sum of both titles although they belong to different
    // companies.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT CODIGO_EMPRESA || ' ' || VALOR L FROM KORVA_FIN.MOVIMENTO_BANCARIO")),
              QStringList({ultima + QStringLiteral(" 150.00")}));
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// F3 in the edit given opens its lookup.
static QStringList Oferecidas(TControl *Edit, int Coluna, const QString &Escolha)
{
    // Gives back the texts of column Coluna that the lookup offered and picks the row showing
    // Escolha. The column shown need not be what the edit receives: histories are picked by
    // description, yet Edit5 ends up with the code 74.
    return liquidacaoteste::Oferecidas([Edit] { FormDriver::PressKey(Edit, Qt::Key_F3); }, Coluna, Escolha);
}

TEST_F(RecebimentoBancoTest, TheLookupsOfferWhatTheChecksAcceptAndABranchsAccountQualifies)
{
    FormDriver driver;
    // Type 2 may use 7310 and company 2's 7312. History 73 lets the species
    // change; species "SAQ" is a debit.
    Admin("INSERT INTO korva_fin.tipo_baixa_conta_corrente (codigo_tipo_baixa, sequencial_conta_corrente)"
          "  VALUES (2, 7310), (2, 7312);"
          "UPDATE korva_fin.historico_bancario SET permite_alterar_especie = 1 WHERE codigo_historico_bancario = 73;"
          "INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES"
          "  ('CRE', 'Crédito', 'C'), ('SAQ', 'Saque', 'D')");
    Prepara();
    Recebe(driver, [&](Banco *b) {
        // Company 2 not a branch of company 1: its account is neither offered nor accepted.
        EXPECT_EQ(Oferecidas(b->Edit3, 0, QString()), QStringList({"7310-1"}));
        b->Edit3->SetText(QStringLiteral("7312-1"));
        driver.ExpectMessage(QStringLiteral("Número de Conta Corrente Inválido !"));
        FormDriver::Click(b->B_OK);
        EXPECT_EQ(b->ModalResult(), mrNone);
        // A branch: offered and, chosen, checked and shown.
        Admin("INSERT INTO korva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (2, 1)");
        // The branch row was added with the receipt still open, so the lookup has to read the
        // relation when it is opened. Type 2 already lists 7312, which leaves the branch relation
        // as the only thing that was missing.
        EXPECT_EQ(Oferecidas(b->Edit3, 0, QStringLiteral("7312-1")), QStringList({"7310-1", "7312-1"}));
        EXPECT_EQ(b->Edit3->Text(), QStringLiteral("7312-1"));
        EXPECT_EQ(b->seq_conta, 7312) << "the exit ran";
        EXPECT_EQ(b->Label12->Caption(), QStringLiteral("Conta da Outra"));
        // History: every history, the code chosen and its exit run.
        EXPECT_EQ(Oferecidas(b->Edit5, 0, QStringLiteral("Sem espécie")),
                  QStringList({"Recebimento de títulos", "Sem espécie"}));
        EXPECT_EQ(b->Edit5->Text(), QStringLiteral("74"));
        EXPECT_EQ(b->Label13->Caption(), QStringLiteral("Sem espécie"));
        // Only history 73 was given permite_alterar_especie, so under 74 the species stays locked.
        EXPECT_FALSE(b->b_especie->Enabled());
        // A driver of its own for the key press, with no dialog expected: F3 on a locked species
        // must do nothing.
        FormDriver nada;
        FormDriver::PressKey(b->Edit6, Qt::Key_F3);
        nada.ExpectNoErrors();
        b->Edit5->SetText(QStringLiteral("73"));
        b->Edit5Exit(b->Edit5);
        // Species: the credit species only, once the history allows a change.
        ASSERT_TRUE(b->b_especie->Enabled());
        // SAQ is missing because it is a debit (tipo 'D'); CRE and DEP are both credits.
        EXPECT_EQ(Oferecidas(b->Edit6, 0, QStringLiteral("CRE")), QStringList({"CRE", "DEP"}));
        EXPECT_EQ(b->Edit6->Text(), QStringLiteral("CRE"));
        FormDriver::Click(b->B_OK);
        EXPECT_NE(b->ModalResult(), mrNone) << "closed";
    });
    // Account 7312 belongs to company 2, yet the movement is company 1's: the company comes from
    // the title lines, not from the account. The species is the chosen CRE, not the DEP that
    // history 73 proposes.
    EXPECT_EQ(Movimentos(), QStringList({"7312 150.00 R DIVERSOS CRE hist 73 empresa 1 hoje"}));
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}
