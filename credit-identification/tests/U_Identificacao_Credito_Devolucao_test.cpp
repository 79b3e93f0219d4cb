// Returns of an undefined credit and the list's report dialog, driven
// against the real database: a return written with its movement and link,
// the editor's checks and lookups, removal with its movement, and the
// analytic and synthetic reports previewed or printed.

#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe_Devolucao.h"
#include "credit-identification/U_Rel_Identificacao_credito.h"
#include "credit-identification/tests/CreditoTeste.h"
#include "credit-identification/tests/FixtureCredito.h"
#include "credit-identification/tests/ListaCreditoTeste.h"
#include "forms-base/C_DetailGrid2.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/U_Preview.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/report/ReportPage.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <QPrinter>
#include <QTemporaryDir>

using korvatest::FormDriver;

namespace {

using creditotest::Linhas;
using creditotest::Um;

// Credit 108 of 1.000,00 on account "1001" (7601), pending; debit histories
// 7616 (makes undefined credits), 7617 (transfer) and 7618 (automatic
// transfer); company 3 a branch of company 1. Ledger accounts: 7634 "41" a
// leaf of company 3, 7635 "51" a leaf of company 2. Commitments named by
// ledger account numbers: 31 (leaf of company 1), 3 (its parent), 41, 51.
const QString Devolucoes = QStringLiteral(R"SQL(
DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP';
DELETE FROM korva_fis.filial;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Frigorífico Korva Filial Xaxim');
INSERT INTO korva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (3, 1);
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  transferencia, transferencia_automatica, gera_credito_indefinido) VALUES
  (7616, 'Débito do extrato', 'DBI', 0, 0, 1), (7617, 'Transferência de saída', 'DBI', 1, 0, 0),
  (7618, 'Transferência automática de saída', 'DBI', 0, 1, 0);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
  codigo_conta_contabil_pai, ativo) VALUES
  (7634, 3, '41', 'Devoluções da filial', NULL, 1), (7635, 2, '51', 'Devoluções Serra Azul', NULL, 1);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro) VALUES
  (31, 'Juros recebidos', 1, 1), (3, 'Receitas', 1, 1), (41, 'Devoluções da filial', 1, 1),
  (51, 'Devoluções Serra Azul', 1, 1);
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(7601, '2026-12-10', 7611, 'CRI', 'D-108', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
  VALUES (108, 7621, 1000.00, 'M', 'I', 'I');
SELECT setval('korva_fin.sq_credito_indefinido', 1000);
SELECT setval('korva_fin.sq_movimento_bancario', 5000);
SELECT setval('korva_fin.sq_credito_identificado_dev', 600);
)SQL");

// A return of credit 108 written straight into the database.
void DevolucaoDireta(int chave, int movimento, const char *data, int historico, const char *valor, const char *documento)
{
    // QString::arg fills the lowest-numbered marker left, so the calls below must stay in the
    // order of the numbers, not in the order the markers appear in the SQL. %2 stands three lines
    // apart in both inserts: the movement's key is also what the link refers to. The credit's
    // identification date is not touched here; tests that need it set it themselves.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,"
        " codigo_historico_bancario, codigo_especie_movimento, codigo_empenho, documento, data, valor, origem, nominal)"
        " VALUES (%2, 7601, %4, 'DBI', 7671, '%6', '%3', %5, 'R', 'PAGADOR');"
        "INSERT INTO korva_fin.credito_identificado_devolucao (id_credito_identificado_dev, id_credito_indefinido,"
        " sequencial_movimento_bancario, nominal) VALUES (%1, 108, %2, 'PAGADOR');")
                             .arg(chave)
                             .arg(movimento)
                             .arg(QString::fromLatin1(data))
                             .arg(historico)
                             .arg(QString::fromLatin1(valor))
                             .arg(QString::fromLatin1(documento)));
}

// Gives one text row per movement of origin 'R', the origin that DevolucaoDireta also writes. The
// left join keeps a movement whose link is absent and shows '<sem ligação>' in the last place, so
// a half-written return can't drop out of the result. The coalesces matter because in SQL a null
// joined with || would turn the whole row null.
const QString Movimentos = QStringLiteral(
    "SELECT m.origem || '|' || m.sequencial_conta_corrente || '|' || m.codigo_historico_bancario || '|' ||"
    " m.codigo_especie_movimento || '|' || coalesce(m.codigo_empenho::text, '') || '|' || coalesce(m.documento, '') ||"
    " '|' || to_char(m.data, 'YYYY-MM-DD HH24:MI') || '|' || m.valor || '|' || coalesce(m.nominal, '') || '|' ||"
    " coalesce(d.nominal, '<sem ligação>')"
    "  FROM korva_fin.movimento_bancario m"
    "  LEFT JOIN korva_fin.credito_identificado_devolucao d ON d.sequencial_movimento_bancario = m.sequencial_movimento_bancario"
    " WHERE m.origem = 'R' ORDER BY m.sequencial_movimento_bancario");

// Fixture for the tests below. It adds the returns data to the base list's fixture and reaches the
// same dataset by two routes: through the dialogs, as a user would, or by filling D and calling
// the editor's methods directly. The second route leaves out what showing the editor does, so the
// tests that use it prepare that part by hand.
class DevolucaoCredito : public creditotest::ListaCreditoTeste {
protected:
    // Calls ModuleTest's setup directly rather than ListaCreditoTeste's, then loads the data
    // before creating the forms. Each test therefore starts from freshly restored rows.
    void SetUp() override
    {
        ModuleTest::SetUp();
        Restaura();
        Cria();
    }
    // Runs after a failed assertion too, so what a test changed outside its own objects is put
    // back here and not at the end of the test.
    void TearDown() override
    {
        // The printing test's handler captures its local folder and counter by reference. Left
        // installed, it would point at variables that no longer exist.
        SetReportPrintDialogHandler(nullptr);
        // The unified chart test turns this setting on in the database; it has to be off again for
        // tests that expect commitments and not ledger accounts.
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = 0"));
        ListaCreditoTeste::TearDown();
    }
    // Runs both scripts as one, the base fixture first, because Devolucoes refers to rows it
    // doesn't create itself, such as account 7601 and history 7611. The all-or-nothing tests call
    // it again before their runs, so it must work on a database that an earlier run has already
    // changed.
    static void Restaura() { korvatest::AdminExec(QString::fromUtf8(kFixtureCredito) + Devolucoes); }
    void Cria()
    {
        // The two pointers below are taken from the detail form that CriaLista makes, so this call
        // comes first. Creating the list anew means running Cria again, or both would be stale.
        CriaLista();
        editor = detalhe->F_Identificacao_Credito_Detalhe_Devolucao;
        D = detalhe->Q_DevolucaoCredito;
    }
    // The list at credit 108.
    void Abre() { AbreLista(108); }
    // The returns of credit 108 opened as its tab does, and a new return
    // filled as a valid one of `valor`.
    void NovaDevolucao(const char *valor)
    {
        // The dataset has to be open before Insert. The account is not among the fields filled
        // below: the insert itself proposes the credit's account, and without that proposal Grava
        // would refuse the return for a missing account.
        detalhe->AbreDevolucoes();
        // Set by hand because the editor is not opened through its dialog on this route, yet its
        // save needs to know the dataset it works on.
        editor->MainTable = D;
        D->Insert();
        D->FieldByName("CODIGO_HISTORICO")->SetAsInteger(7612);
        D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(QStringLiteral("DBI"));
        D->FieldByName("CODIGO_EMPENHO")->SetAsInteger(7671);
        D->FieldByName("DOCUMENTO")->SetAsString(QStringLiteral("DEV-T"));
        D->FieldByName("NOMINAL")->SetAsString(QStringLiteral("PAGADOR"));
        D->FieldByName("DATA")->SetAsDateTime(EncodeDate(2026, 12, 15));
        // Parsed as typed text, with a decimal comma: "1000,00" here, against the "1000.00" that
        // DevolucaoDireta puts into SQL.
        D->FieldByName("VALOR")->SetAsString(QString::fromLatin1(valor));
    }
    // The editor's save; the error's text, "" when it saved.
    QString Grava()
    {
        // EAbort is caught ahead of the general handler so that a silent abort is told apart from
        // an error with a text. In the limit check the user has already been shown a message, and
        // the abort merely stops the save.
        try {
            editor->Grava();
        } catch (const EAbort &) {
            return QStringLiteral("<abortado>");
        } catch (const Exception &e) {
            return e.Message();
        }
        // A null string, not just an empty one: SavingAReturnIsAllOrNothing tells success from
        // failure with isNull.
        return QString();
    }
    void Descarta()
    {
        // A refused or failed save leaves the row in insert state, so a repeated run has to clear
        // it before opening the list again. Cancel ends the edit first, then CancelUpdates drops
        // the changes still held back. The Active test covers the first run, when the dataset has
        // not been opened yet.
        if (D->Active()) {
            if (D->State() != dsBrowse)
                D->Cancel();
            D->CancelUpdates();
        }
    }
    QString Contagens()
    {
        // A snapshot in one string: movements, links, and the year of credit 108's identification
        // date. With 5 movements, 2 links and a date in 2026 it reads "5/2/2026"; without a date
        // it ends in "-". Comparing it before and after shows whether a refused action added or
        // removed rows. A date moved within the same year would not show.
        return Um(QStringLiteral("SELECT (SELECT count(*) FROM korva_fin.movimento_bancario) || '/' ||"
                                 " (SELECT count(*) FROM korva_fin.credito_identificado_devolucao) || '/' ||"
                                 " coalesce((SELECT to_char(data_identificacao, 'YYYY') FROM korva_fin.credito_indefinido"
                                 " WHERE id_credito_indefinido = 108), '-')"));
    }

    // Neither pointer is owned: both refer to members of the detail form and are set by Cria.
    TF_Identificacao_Credito_Detalhe_Devolucao *editor = nullptr;
    TQuery *D = nullptr;
};

// ---------------------------------------------------------------- adding

TEST_F(DevolucaoCredito, AReturnWritesItsMovementAndLinkAndTheCreditFollows)
{
    FormDriver driver;
    Abre();
    // Opens the credit's dialog on the returns tab and adds one return of
    // `valor`; `confere` runs in the dialog afterwards.
    auto adiciona = [&](const QString &valor, const QString &documento, const std::function<void()> &confere) {
        // ExpectModal queues what to do when a dialog opens, so it must come before the click that
        // opens it. The body below runs during the B_Altera click further down, and the editor's
        // own body is queued inside it, before b_addDevolucao is clicked.
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
            detalhe->PageControl1->SetActivePage(detalhe->TS_Devolucoes);
            // The change handler is called explicitly, so that loading the returns does not depend
            // on whether setting the page from code fires it.
            detalhe->PageControl1Change(detalhe->PageControl1);
            driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe_Devolucao"), [&](TForm *) {
                // The credit's own account is proposed.
                EXPECT_EQ(editor->DBEdit3->Text(), QStringLiteral("1001"));
                EXPECT_EQ(editor->DBTextNomeConta->Caption(), QStringLiteral("Movimento Matriz"));
                EXPECT_EQ(editor->DBTextNomeBanco->Caption(), QStringLiteral("Banco Bradesco S.A."));
                EXPECT_EQ(editor->lbEmpenho->Caption(), QStringLiteral("Empenho"));
                // A field's lookup runs when it is left, so the species and description that the
                // history brings are checked after typing into the next field. The commitment's
                // name is likewise checked after the date has been typed.
                FormDriver::Type(editor->DBEdit5, QStringLiteral("7612"));
                FormDriver::Type(editor->DBEdit7, documento);
                EXPECT_EQ(editor->DBEdit6->Text(), QStringLiteral("DBI"));
                EXPECT_EQ(editor->DBTextHistorico->Caption(), QStringLiteral("Devolução ao depositante"));
                // Typed in lower case with an accent on purpose: the stored name is expected as
                // "JOÃO PAGADOR", in the movement and in the link.
                FormDriver::Type(editor->DBEdit2, QStringLiteral("joão pagador"));
                FormDriver::Type(editor->DBEdtEmpenho, QStringLiteral("7671"));
                FormDriver::Type(editor->cxDBDateEdit1, QStringLiteral("15/12/2026"));
                EXPECT_EQ(editor->DBTextEmpenho->Caption(), QStringLiteral("Devoluções a clientes"));
                FormDriver::Type(editor->DBEdit1, valor);
                FormDriver::Click(editor->B_Grava);
            });
            FormDriver::Click(detalhe->b_addDevolucao);
            confere();
            // The credit row took its identification date: leaving saves it.
            if (!Q->FieldByName("DATA_IDENTIFICACAO")->IsNull())
                driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
            FormDriver::Click(detalhe->B_Sair);
        });
        FormDriver::Click(form->B_Altera);
        // Done() checks that each queued dialog and message really appeared; without it, a dialog
        // that never opened would skip its checks silently.
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    };

    // A partial return: 1.000,00 less 400,00 leaves 600,00 pending, and the credit stays PENDENTE
    // in the list.
    adiciona(QStringLiteral("400,00"), QStringLiteral("DEV-1"), [&] {
        EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("600,00"));
        EXPECT_EQ(detalhe->DBTextTotalDevolucao->Caption(), QStringLiteral("400,00"));
        EXPECT_EQ(D->RecordCount(), 1);
    });
    // The last two places are the movement's name and the link's name. The date carries no time of
    // day.
    EXPECT_EQ(Linhas(Movimentos),
              QStringList{QStringLiteral("R|7601|7612|DBI|7671|DEV-1|2026-12-15 00:00|400.00|JOÃO PAGADOR|JOÃO PAGADOR")});
    // The list's cursor is placed again before reading, since the fields of Q show whichever row
    // is current.
    ASSERT_TRUE(Q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 108));
    EXPECT_EQ(Q->FieldByName("VL_PENDENTE")->DisplayText(), QStringLiteral("600,00"));
    EXPECT_EQ(Q->FieldByName("SITUACAO")->AsString(), QStringLiteral("PENDENTE"));

    // Completes the credit: 400,00 + 600,00 uses up the 1.000,00, so nothing is pending and the
    // situation becomes IDENTIFICADO.
    adiciona(QStringLiteral("600,00"), QStringLiteral("DEV-2"), [&] {
        EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("0,00"));
        EXPECT_EQ(detalhe->DBTextTotalDevolucao->Caption(), QStringLiteral("1.000,00"));
    });
    EXPECT_EQ(Linhas(Movimentos).size(), 2);
    // Runs the list's own execute handler before reading the situation, which the check after the
    // partial return does without.
    form->b_executaClick(form->b_executa);
    ASSERT_TRUE(Q->Locate(QStringLiteral("ID_CREDITO_INDEFINIDO"), 108));
    EXPECT_EQ(Q->FieldByName("SITUACAO")->AsString(), QStringLiteral("IDENTIFICADO"));
    EXPECT_EQ(Q->FieldByName("VL_PENDENTE")->DisplayText(), QStringLiteral("0,00"));

    // One cent more passes the credit: the limit text, nothing written, the
    // editor open until left without saving.
    const QString antes = Contagens();
    // With 400,00 and 600,00 already returned, 0,01 would bring the sum to 1.000,01. The fields
    // are set on the dataset directly here, because the typing route has been covered above; the
    // account stays as the insert proposed it.
    driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe"), [&](TForm *) {
        driver.ExpectModal(QStringLiteral("TF_Identificacao_Credito_Detalhe_Devolucao"), [&](TForm *) {
            D->FieldByName("CODIGO_HISTORICO")->SetAsInteger(7612);
            D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(QStringLiteral("DBI"));
            D->FieldByName("CODIGO_EMPENHO")->SetAsInteger(7671);
            D->FieldByName("DATA")->SetAsDateTime(EncodeDate(2026, 12, 16));
            D->FieldByName("VALOR")->SetAsString(QStringLiteral("0,01"));
            // Queued before the click, as the message box opens during the save and has to be
            // answered for the click to return.
            driver.ExpectMessage(credito::MsgLimite);
            FormDriver::Click(editor->B_Grava);
            EXPECT_TRUE(editor->isVisible());
            // The refused return is still an unsaved edit, so leaving asks about it. Answering
            // "No" discards the row, which is why the count below is still two.
            driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
            FormDriver::Click(editor->B_Sair);
        });
        FormDriver::Click(detalhe->b_addDevolucao);
        EXPECT_EQ(D->RecordCount(), 2);
        FormDriver::Click(detalhe->B_Sair);
    });
    FormDriver::Click(form->B_Altera);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Contagens(), antes);
}

TEST_F(DevolucaoCredito, SavingAReturnIsAllOrNothing)
{
    // The whole pending value: movement, link and identification date.
    korvatest::AllOrNothing c;
    // The tables a save writes to. Leaving one out would let a partial write in that table go
    // unnoticed.
    c.Tables = {QStringLiteral("korva_fin.movimento_bancario"), QStringLiteral("korva_fin.credito_identificado_devolucao"),
                QStringLiteral("korva_fin.credito_indefinido")};
    c.Fresh = [&] { Restaura(); };
    c.Operation = [&] {
        // The run before may have failed in the middle of a save and left its row in insert state;
        // it is dropped before the list is opened again.
        Descarta();
        Abre();
        NovaDevolucao("1000,00");
        // Grava turns exceptions into text, so the text is thrown again below. Otherwise a save
        // broken by an injected fault would look like a success.
        const QString erro = Grava();
        if (!erro.isNull())
            throw Exception(erro);
    };
    // One insert for the movement, one for the link, one update for the credit's date. The third
    // write depends on returning the full 1.000,00; a smaller value would leave the date's write
    // untested.
    EXPECT_EQ(korvatest::CountWrites(c), 3);
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    Descarta();
}

// ---------------------------------------------------------------- checks

TEST_F(DevolucaoCredito, TheChecksRefuseInTheirOrderAndWriteNothing)
{
    FormDriver driver;
    Abre();
    // Starts from a valid return, which the first case then empties field by field.
    NovaDevolucao("100,00");
    // Each step mends what the step before refused; every check after it is
    // still failing, so each text shows the checks' order.
    using Passo = std::function<void()>;
    // Short access to a field of the return being edited, so each case can be written in one line.
    auto campo = [&](const char *nome) { return D->FieldByName(QString::fromLatin1(nome)); };
    struct Caso {
        Passo muda;
        QString texto;
    };
    // The order of the cases is the test. An account of 0 counts as missing, and a missing history
    // gets the same text as credit history 7611. Histories 7616 to 7618 are refused by their
    // flags. Commitments 7672, 7673 and 9999 share one text here, though the field's exit tells
    // the first two apart. Inserting or moving a case changes what the later ones still lack.
    const Caso casos[] = {
        {[&] {
             // All six are emptied at once, so every later check still has something to refuse.
             // Fields set from code don't run the exit handlers: when history 7612 is set later,
             // the species stays empty and its own check is the next to fail.
             campo("SEQUENCIAL_CONTA_CORRENTE")->Clear();
             campo("CODIGO_HISTORICO")->Clear();
             campo("CODIGO_ESPECIE_MOVIMENTO")->Clear();
             campo("CODIGO_EMPENHO")->Clear();
             campo("DATA")->Clear();
             campo("VALOR")->Clear();
         },
         QStringLiteral(" ATENÇÃO: A conta corrente deve ser informada!")},
        {[&] { campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(0); },
         QStringLiteral(" ATENÇÃO: A conta corrente deve ser informada!")},
        {[&] { campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(7601); },
         QStringLiteral("ATENÇÃO: Não é pemitido lançar uma Devolução de Crédito com Histórico Bancário do tipo \"CRÉDITO\" ")},
        {[&] { campo("CODIGO_HISTORICO")->SetAsInteger(7611); },
         QStringLiteral("ATENÇÃO: Não é pemitido lançar uma Devolução de Crédito com Histórico Bancário do tipo \"CRÉDITO\" ")},
        {[&] { campo("CODIGO_HISTORICO")->SetAsInteger(7616); },
         QStringLiteral("ATENÇÃO: O histórico bancário informado está configurado para gerar crédito indefinido \re só "
                        "poderá ser usado a partir do extrato bancário. \rPor favor, informe um outro histórico.")},
        {[&] { campo("CODIGO_HISTORICO")->SetAsInteger(7617); },
         QStringLiteral("ATENÇÃO: O histórico bancário informado está configurado para transferencia \rPor favor, "
                        "informe um outro histórico.")},
        {[&] { campo("CODIGO_HISTORICO")->SetAsInteger(7618); },
         QStringLiteral("ATENÇÃO: O histórico bancário informado está configurado para transferencia \rPor favor, "
                        "informe um outro histórico.")},
        {[&] { campo("CODIGO_HISTORICO")->SetAsInteger(7612); }, QStringLiteral("Espécie inválida !")},
        {[&] { campo("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(QStringLiteral("XYZ")); }, QStringLiteral("Espécie inválida !")},
        {[&] { campo("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(QStringLiteral("CRI")); },
         QStringLiteral("ATENÇÃO: Não é pemitido lançar crédito indefinido com espécie do tipo \"CRÉDITO\" !")},
        {[&] { campo("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(QStringLiteral("DBI")); },
         QStringLiteral("É necessário informar o empenho !")},
        {[&] { campo("CODIGO_EMPENHO")->SetAsInteger(7672); },
         QStringLiteral("Empenho inválido, não está ativo ou não visível no módulo Financeiro!  ")},
        {[&] { campo("CODIGO_EMPENHO")->SetAsInteger(7673); },
         QStringLiteral("Empenho inválido, não está ativo ou não visível no módulo Financeiro!  ")},
        {[&] { campo("CODIGO_EMPENHO")->SetAsInteger(9999); },
         QStringLiteral("Empenho inválido, não está ativo ou não visível no módulo Financeiro!  ")},
        {[&] { campo("CODIGO_EMPENHO")->SetAsInteger(7671); }, QStringLiteral("É necessário informar a data da devolução !")},
        {[&] { campo("DATA")->SetAsDateTime(EncodeDate(2026, 12, 15)); },
         QStringLiteral("O valor da devolução deve ser maior que zero !")},
        {[&] { campo("VALOR")->SetAsString(QStringLiteral("0")); }, QStringLiteral("O valor da devolução deve ser maior que zero !")},
        {[&] { campo("VALOR")->SetAsString(QStringLiteral("-5,00")); },
         QStringLiteral("O valor da devolução deve ser maior que zero !")},
        {[&] { campo("VALOR")->SetAsString(QStringLiteral("1000,01")); }, QStringLiteral("<abortado>")},
    };
    const QString antes = Contagens();
    int n = 0;
    for (const Caso &c : casos) {
        // Numbers the cases from 1 in a failure's output, since several share the same text.
        SCOPED_TRACE(++n);
        c.muda();
        // The limit is the one refusal that shows a message box and then aborts; the others throw
        // their text. The box has to be queued before the save.
        if (c.texto == QLatin1String("<abortado>"))
            driver.ExpectMessage(credito::MsgLimite);
        EXPECT_EQ(Grava(), c.texto);
        // The next case mends this same row, so a refusal must leave it in edit state with its
        // values kept.
        EXPECT_TRUE(detalhe::EmEdicao(D));
        EXPECT_EQ(Contagens(), antes);
    }
    // The whole pending value is accepted.
    campo("VALOR")->SetAsString(QStringLiteral("1000,00"));
    // The limit is inclusive: 1.000,01 was refused a moment ago, and exactly 1.000,00 passes.
    EXPECT_EQ(Grava(), QString());
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Linhas(Movimentos),
              QStringList{QStringLiteral("R|7601|7612|DBI|7671|DEV-T|2026-12-15 00:00|1000.00|PAGADOR|PAGADOR")});
    // With nothing left pending, the save also dates the credit. A null date would come back as an
    // empty string.
    EXPECT_NE(Um(QStringLiteral("SELECT data_identificacao FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 108")),
              QString());
}

TEST_F(DevolucaoCredito, AUnifiedChartTakesOnlyALeafLedgerAccountOfTheCompanyOrABranch)
{
    // Changed before the list is opened, because the form takes the setting over when it opens;
    // the assertion below makes sure it did.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = 1"));
    FormDriver driver;
    Abre();
    ASSERT_EQ(form->plano_contas_unificado, 1);
    // The editor is never shown in this test, so its show handler is called by hand to set the
    // label.
    editor->FormShow(editor);
    EXPECT_EQ(editor->lbEmpenho->Caption(), QStringLiteral("Conta Contábil"));
    NovaDevolucao("10,00");
    const QString invalida = QStringLiteral(
        "Conta Contábil inválida, não pertencente a empresa, não está ativa ou não visível no módulo Financeiro! "
        "É necessário configurá-la no cadastro de Plano de Contas! ");
    struct Caso {
        int empenho;
        QString texto;
    };
    // The refused cases come first and are tried on one and the same row, which stays in edit. 41
    // and 51 are both leaves and differ in their company: 41 belongs to company 3, a branch of
    // company 1, while 51 belongs to company 2. Account 3 fails because it has children.
    const Caso casos[] = {
        {0, QStringLiteral("É necessário informar a conta contábil !")},
        {7671, invalida},  // a commitment that is no ledger account
        {3, invalida},     // a ledger account with children
        {51, invalida},    // of another company
        {41, QString()},   // a leaf of a branch
        {31, QString()},   // a leaf of the company
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.empenho);
        // An accepted save puts the dataset back to browsing, so the next case needs a new return.
        // That happens after 41; two returns of 10,00 stay well within the credit.
        if (D->State() == dsBrowse)
            NovaDevolucao("10,00");
        // 0 in the table means no commitment at all, so the field is set to null and not to the
        // number zero.
        if (c.empenho)
            D->FieldByName("CODIGO_EMPENHO")->SetAsInteger(c.empenho);
        else
            D->FieldByName("CODIGO_EMPENHO")->Clear();
        EXPECT_EQ(Grava(), c.texto);
    }
    // Sorted by number, so 31 comes before 41 although it was saved second. A refused commitment
    // that had been written would show up here too.
    EXPECT_EQ(Um(QStringLiteral("SELECT string_agg(codigo_empenho::text, ',' ORDER BY codigo_empenho)"
                                " FROM korva_fin.movimento_bancario WHERE origem = 'R'")),
              QStringLiteral("31,41"));
    driver.ExpectNoErrors();
}

TEST_F(DevolucaoCredito, TheCommitmentAndAccountExitsSpeakOfWhatTheyFound)
{
    FormDriver driver;
    Abre();
    NovaDevolucao("10,00");
    // Calls one of the editor's exit handlers through a member pointer and returns the text it
    // threw, or a null string when it had nothing to say.
    auto sai = [&](void (TF_Identificacao_Credito_Detalhe_Devolucao::*saida)(TObject *)) {
        try {
            (editor->*saida)(nullptr);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    };
    using Ed = TF_Identificacao_Credito_Detalhe_Devolucao;
    struct Caso {
        int unificado, empenho;
        QString texto, descricao;
    };
    // The exits are more precise than the save: 7672 is reported as deactivated and 7673 as not
    // enabled for finance. The description is filled even when the text is thrown, so the user
    // sees what was found. The unknown 9999 leaves it empty without a word, and the refusal is
    // left to Grava. With a unified chart just the wording changes.
    const Caso casos[] = {
        {0, 7671, QString(), QStringLiteral("Devoluções a clientes")},
        {0, 7672, QStringLiteral("Empenho desativado !!"), QStringLiteral("Empenho encerrado")},
        {0, 7673, QStringLiteral("Empenho não ativado para Financeiro !!"), QStringLiteral("Empenho de compras")},
        {0, 9999, QString(), QString()},
        {1, 7672, QStringLiteral("Conta contábil desativada !!"), QStringLiteral("Empenho encerrado")},
        {1, 7673, QStringLiteral("Conta contábil não ativada para Financeiro !!"), QStringLiteral("Empenho de compras")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.empenho);
        // Set directly on the form, which the handlers consult, so the configuration in the
        // database stays as it is and the list need not be opened again.
        form->plano_contas_unificado = c.unificado;
        D->FieldByName("CODIGO_EMPENHO")->SetAsInteger(c.empenho);
        EXPECT_EQ(sai(&Ed::DBEdtEmpenhoExit), c.texto);
        EXPECT_EQ(D->FieldByName("DESCRICAO_EMPENHO")->AsString(), c.descricao);
    }
    form->plano_contas_unificado = 0;

    // Another active account of the company replaces bank, agency and names.
    D->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("4004"));
    EXPECT_EQ(sai(&Ed::DBEdit3Exit), QString());
    EXPECT_EQ(D->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 7604);
    EXPECT_EQ(D->FieldByName("NOME_CONTA")->AsString(), QStringLiteral("Cobrança Chapecó"));
    D->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("2002"));
    EXPECT_EQ(sai(&Ed::DBEdit3Exit), QString());
    // In the same order as the column names in the helper below; the two lists must be changed
    // together.
    const QStringList esperado = {QStringLiteral("7602"), QStringLiteral("237"), QStringLiteral("Banco Bradesco S.A."),
                                  QStringLiteral("2290"), QStringLiteral("Chapecó Centro"), QStringLiteral("2002"),
                                  QStringLiteral("Exportação")};
    auto conta = [&] {
        QStringList v;
        for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "CODIGO_BANCO", "NOME_BANCO", "CODIGO_AGENCIA", "NOME_AGENCIA",
                              "NUMERO_CONTA", "NOME_CONTA"})
            v << D->FieldByName(QString::fromLatin1(c))->AsString();
        return v;
    };
    EXPECT_EQ(conta(), esperado);
    // Inactive, of another company or unknown: refused and cleared.
    for (const char *numero : {"3003", "6006", "9999"}) {
        SCOPED_TRACE(numero);
        D->FieldByName("NUMERO_CONTA")->SetAsString(QString::fromLatin1(numero));
        EXPECT_EQ(sai(&Ed::DBEdit3Exit), QStringLiteral("Número de Conta Corrente Inválido !"));
        EXPECT_EQ(conta(), (QStringList{QString(), QString(), QString(), QString(), QString(),
                                        QString::fromLatin1(numero), QString()}));
    }
    // An empty number is no error: the exit clears the rest of the account and says nothing.
    D->FieldByName("NUMERO_CONTA")->Clear();
    EXPECT_EQ(sai(&Ed::DBEdit3Exit), QString());
    EXPECT_EQ(conta(), QStringList(7, QString()));

    // The history brings its description and species.
    D->FieldByName("CODIGO_HISTORICO")->SetAsInteger(7612);
    EXPECT_EQ(sai(&Ed::DBEdit5Exit), QString());
    EXPECT_EQ(D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->AsString(), QStringLiteral("DBI"));
    EXPECT_EQ(D->FieldByName("DESCRICAO_HISTORICO")->AsString(), QStringLiteral("Devolução ao depositante"));
    // An unknown history is not refused on leaving the field, but it takes the species away, so
    // the one from 7612 can't remain beside a wrong code.
    D->FieldByName("CODIGO_HISTORICO")->SetAsInteger(9999);
    EXPECT_EQ(sai(&Ed::DBEdit5Exit), QString());
    EXPECT_TRUE(D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->IsNull());
    Descarta();
    driver.ExpectNoErrors();
}

TEST_F(DevolucaoCredito, TheLookupsOfferOnlyWhatAReturnMayTake)
{
    FormDriver driver;
    using Ed = TF_Identificacao_Credito_Detalhe_Devolucao;
    // One lookup button: the flag it runs under, its click handler, the keys it must offer, the
    // one picked, and the column that shows the choice arrived in the return.
    struct Caso {
        int unificado;
        void (Ed::*clique)(TObject *);
        QStringList oferecidos;
        QString escolhido, coluna, resultado;
    };
    // What is missing matters as much as what is offered. Of the histories, 7611 and 7616 to 7618
    // are left out, the ones the save refuses. The inactive account 3003 and 6006 of another
    // company are absent. With a unified chart the commitments shrink from five to 31 and 41: 3
    // has children, 51 is another company's and 7671 is no ledger account.
    const Caso casos[] = {
        {0, &Ed::b_ContaClick, {"1001", "2002", "4004", "4004"}, "2002", "NOME_CONTA", "Exportação"},
        {0, &Ed::b_historicoClick, {"7612"}, "7612", "CODIGO_ESPECIE_MOVIMENTO", "DBI"},
        {0, &Ed::b_especieClick, {"DBI"}, "DBI", "CODIGO_ESPECIE_MOVIMENTO", "DBI"},
        {0, &Ed::b_empenhoClick, {"3", "31", "41", "51", "7671"}, "7671", "DESCRICAO_EMPENHO", "Devoluções a clientes"},
        {1, &Ed::b_empenhoClick, {"31", "41"}, "41", "DESCRICAO_EMPENHO", "Devoluções da filial"},
    };
    Abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resultado.toStdString());
        form->plano_contas_unificado = c.unificado;
        NovaDevolucao("10,00");
        // NovaDevolucao has already filled in "DBI". Left there, the history and species cases
        // would find the value they expect even if the lookup had brought nothing.
        D->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->Clear();
        QStringList oferecidos;
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal"), [&](TForm *) {
            TQuery *q = F_PesquisaGlobal->Query.get();
            // ResultField counts from 1 and Fields from 0, hence the subtraction.
            TField *resultado = q->Fields(F_PesquisaGlobal->ResultField - 1);
            for (int r = 0; r < q->RecordCount(); ++r) {
                // Makes the field read from row r for this one pass, so the rows can be collected
                // without moving the cursor that the choice below depends on.
                TDataSet::TRowScope linha(q, r);
                oferecidos << resultado->AsString();
            }
            // OK takes the current row, so the cursor is moved to the chosen key first.
            q->Locate(resultado->FieldName(), c.escolhido);
            FormDriver::Click(F_PesquisaGlobal->B_OK);
        });
        (editor->*c.clique)(nullptr);
        EXPECT_TRUE(driver.Done());
        // Sorted as text, which is the order the table uses: "51" comes before "7671" by its first
        // digit. Duplicates are kept, so 4004 has to appear twice.
        oferecidos.sort();
        EXPECT_EQ(oferecidos, c.oferecidos);
        EXPECT_EQ(D->FieldByName(c.coluna)->AsString(), c.resultado);
        // Drops the unsaved return, so the next lookup starts from a new row and not from the
        // values just picked.
        Descarta();
    }
    form->plano_contas_unificado = 0;
    driver.ExpectNoErrors();
}

// ---------------------------------------------------------------- removing

TEST_F(DevolucaoCredito, RemovingAReturnTakesItsMovementUnlessReconciled)
{
    // Together the two direct returns make 1.005,00 on a credit of 1.000,00. The editor would
    // refuse that, but these rows don't pass through it, and the totals below rely on it.
    DevolucaoDireta(701, 8801, "2026-12-15", 7612, "1000.00", "DEV-A");
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET data_identificacao = '2026-12-15'"
                                        " WHERE id_credito_indefinido = 108"));
    // A return whose movement is the reconciled statement's item.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario,"
        " codigo_historico_bancario, valor, documento) VALUES (7682, 7681, 7612, 5.00, 'DEV-C')"));
    // The return agrees with the statement item above in history 7612, value 5,00 and document
    // DEV-C. No key joining the two is written here.
    DevolucaoDireta(702, 8802, "2026-12-10", 7612, "5.00", "DEV-C");
    FormDriver driver;
    Abre();
    detalhe->AbreDevolucoes();
    ASSERT_EQ(D->RecordCount(), 2);

    // The reconciled one: the settlement's text, nothing changed.
    const QString antes = Contagens();
    // Removal acts on the current row, so the cursor chooses which of the two returns is tried.
    ASSERT_TRUE(D->Locate(QStringLiteral("ID_CREDITO_IDENTIFICADO_DEV"), 702));
    // Messages are answered in the order they are queued: the question comes first, and the
    // reconciliation is reported after the "Yes".
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    driver.ExpectMessage(QStringLiteral("Existem Documento(s) lançado(s) em Extrato Bancário conciliado(s) na data "
                                        "10/12/2026 para a conta 1001.\rDesfaça a Conciliação do Extrato Bancário para continuar."));
    FormDriver::Click(detalhe->b_delDevolucao);
    EXPECT_EQ(Contagens(), antes);
    EXPECT_EQ(D->RecordCount(), 2);

    // Under the delete prohibition: the base's text.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.usuario_restricao (usuario, no_delete) VALUES ('KORVA_APP', 1)"));
    ASSERT_TRUE(D->Locate(QStringLiteral("ID_CREDITO_IDENTIFICADO_DEV"), 701));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(detalhe->b_delDevolucao);
    // This refusal arrives as an error raised during the click, not as a message box. It is
    // cleared afterwards so that the final check for no errors covers the remaining steps alone.
    EXPECT_EQ(driver.Errors(), QStringList{MsgExclusaoProibida});
    driver.ClearErrors();
    EXPECT_EQ(Contagens(), antes);
    // Lifted so the removals below can succeed. Devolucoes begins with the same delete, so a test
    // that stops before this line doesn't leave the prohibition to the next one.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao WHERE usuario = 'KORVA_APP'"));

    // "No" keeps it; "Yes" takes link and movement, lowers the totals and the
    // credit is no longer identified.
    detalhe->AtualizaTotais(Currency());
    EXPECT_EQ(detalhe->DBTextTotalDevolucao->Caption(), QStringLiteral("1.005,00"));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrNo);
    FormDriver::Click(detalhe->b_delDevolucao);
    EXPECT_EQ(Contagens(), antes);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    // Goes through the menu item this time, the second way to the same removal; the cursor is
    // still on return 701.
    FormDriver::Click(detalhe->ExcluiDevolucao1);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario = 8801")),
              QStringLiteral("0"));
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.credito_identificado_devolucao WHERE id_credito_identificado_dev = 701")),
              QStringLiteral("0"));
    EXPECT_EQ(D->RecordCount(), 1);
    // 1.005,00 less the removed 1.000,00 leaves 5,00 returned, and 1.000,00 less 5,00 leaves
    // 995,00 pending. That is why the credit loses its identification date.
    EXPECT_EQ(detalhe->DBTextTotalDevolucao->Caption(), QStringLiteral("5,00"));
    EXPECT_EQ(detalhe->lValorPendente->Caption(), QStringLiteral("995,00"));
    EXPECT_EQ(Um(QStringLiteral("SELECT coalesce(data_identificacao::text, '-') FROM korva_fin.credito_indefinido"
                                " WHERE id_credito_indefinido = 108")),
              QStringLiteral("-"));
}

TEST_F(DevolucaoCredito, RemovingAReturnIsAllOrNothing)
{
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.movimento_bancario"), QStringLiteral("korva_fin.credito_identificado_devolucao"),
                QStringLiteral("korva_fin.credito_indefinido")};
    c.Fresh = [&] {
        // Each run needs a return to remove and a date to clear, and Restaura provides neither.
        // The return covers the full value, matching the date set below.
        Restaura();
        DevolucaoDireta(701, 8801, "2026-12-15", 7612, "1000.00", "DEV-A");
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.credito_indefinido SET data_identificacao = '2026-12-15'"
                                            " WHERE id_credito_indefinido = 108"));
    };
    c.Operation = [&] {
        Descarta();
        Abre();
        detalhe->AbreDevolucoes();
        // Created anew for each run, so an answer left over from a run that failed early can't be
        // taken by the next one.
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
        // Called directly and not through the button: an exception raised during a click ends up
        // in the driver's errors, as the prohibition test shows, while here it has to reach the
        // harness.
        editor->ExcluiRegistro(D);
    };
    // The link, the movement and the credit's date, one write each.
    EXPECT_EQ(korvatest::CountWrites(c), 3);
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    Descarta();
}

// ---------------------------------------------------------------- report dialog

TEST_F(DevolucaoCredito, VisualizaAtOncePreviewsTheSyntheticReportAndReleasesThePreview)
{
    FormDriver driver;
    Abre();
    TCustomReport *mostrado = nullptr;
    int paginas = 0;
    driver.ExpectModal(QStringLiteral("Relatório Identificação de Crédito"), [&](TForm *f) {
        // The dialog is expected by its title, so the cast relies on no other form carrying that
        // title.
        auto *d = static_cast<TF_Rel_Identificacao_credito *>(f);
        EXPECT_TRUE(d->RbSintetico->Checked());
        EXPECT_FALSE(d->RbAnalitico->Checked());
        driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *) {
            // Noted while the preview is open, because the viewer is gone once it closes. The
            // pointer is just compared later, with the form's report.
            mostrado = F_Preview->ppViewer1->Report();
            paginas = F_Preview->ppViewer1->PageCount();
            // Escape closes the preview; without it the click on B_Visualiza would not return.
            FormDriver::PressKey(F_Preview->NumEdit1, Qt::Key_Escape);
        });
        FormDriver::Click(d->B_Visualiza);
        EXPECT_EQ(F_Preview.data(), nullptr);

        // A preview that fails is released as well, and says why.
        auto anterior = form->ppReport2->BeforePrint;
        form->ppReport2->BeforePrint = [](TCustomReport *, bool &) { throw Exception(QStringLiteral("Falha de teste")); };
        // No preview dialog is queued for this click: the failure comes before there is anything
        // to show.
        FormDriver::Click(d->B_Visualiza);
        form->ppReport2->BeforePrint = anterior;
        EXPECT_EQ(F_Preview.data(), nullptr);
        EXPECT_EQ(driver.Errors(), QStringList{QStringLiteral("Falha de teste")});
        driver.ClearErrors();
        FormDriver::Click(d->B_Sair);
    });
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_EQ(mostrado, form->ppReport2);
    EXPECT_GE(paginas, 1);
    // The global pointer to the report dialog must be empty once the dialog has closed.
    EXPECT_EQ(F_Rel_Identificacao_credito, nullptr);
}

TEST_F(DevolucaoCredito, ImprimePrintsTheChosenReportWithItsSubReports)
{
    // Credit 108 with a title (60,00), a cheque (150,00) and a return (40,00).
    const QString movimento = Um(QStringLiteral(
        "SELECT sequencial_movimento_bancario FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 108"));
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,"
        " sequencial_movimento_bancario, data, valor, valor_liquido) VALUES (9108, 7651, %1, '2026-12-10', 60.00, 60.00);"
        "INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido,"
        " id_recebimento_titulo) VALUES (9108, 108, 9108);"
        "INSERT INTO korva_fin.movimento_cheque_pre (id_movimento_cheque_pre, sequencial_cheque_pre,"
        " sequencial_movimento_bancario, data, valor, valor_liquido, tipo) VALUES (9108, 7661, %1, '2026-12-10', 150.00, 150.00, 1);"
        "INSERT INTO korva_fin.credito_identificado_cheque (id_credito_identificado_cheque, id_credito_indefinido,"
        " id_movimento_cheque_pre, sequencial_movimento_bancario, sequencial_cheque_pre) VALUES (9108, 108, 9108, %1, 7661);")
                             .arg(movimento));
    // 60,00 + 150,00 + 40,00 makes 250,00, so both reports must show 750,00 pending.
    DevolucaoDireta(703, 8803, "2026-12-16", 7612, "40.00", "DEV-REL");
    FormDriver driver;
    Abre();
    QTemporaryDir pasta;
    int impressos = 0;
    // Takes the place of the printer dialog: it sends the job to a numbered PDF in the temporary
    // folder and returns true to go on printing. The number rises with each job, so the analytic
    // report is file 1 and the synthetic one file 2.
    SetReportPrintDialogHandler([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pasta.filePath(QStringLiteral("impresso%1.pdf").arg(++impressos)));
        return true;
    });
    driver.ExpectModal(QStringLiteral("Relatório Identificação de Crédito"), [&](TForm *f) {
        auto *d = static_cast<TF_Rel_Identificacao_credito *>(f);
        d->RbAnalitico->SetChecked(true);
        FormDriver::Click(d->B_Imprime);
        d->RbSintetico->SetChecked(true);
        FormDriver::Click(d->B_Imprime);
        FormDriver::Click(d->B_Sair);
    });
    FormDriver::Click(form->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // An assertion that stops the test, since the files read below exist only if both jobs reached
    // the handler.
    ASSERT_EQ(impressos, 2);
    const QString analitico = reporttest::PdfText(pasta.filePath(QStringLiteral("impresso1.pdf")));
    const QString sintetico = reporttest::PdfText(pasta.filePath(QStringLiteral("impresso2.pdf")));
    EXPECT_TRUE(analitico.contains(QStringLiteral("Identificação de Créditos - Analítico"))) << analitico.toStdString();
    // One sign from each sub-report: its heading, a document or number, and its value. The
    // return's history description is included, and 750,00 comes from the credit itself.
    for (const char *t : {"Títulos", "CI-7651", "60,00", "Cheques", "150,00", "Devoluções Créditos", "DEV-REL", "40,00",
                          "Devolução ao depositante", "750,00"})
        EXPECT_TRUE(analitico.contains(QString::fromUtf8(t))) << t << "\n" << analitico.toStdString();
    // Each sub-report closes with its own total line.
    EXPECT_EQ(analitico.count(QStringLiteral("Total:")), 3) << analitico.toStdString();
    EXPECT_TRUE(sintetico.contains(QStringLiteral("Identificação de Créditos - Sintético"))) << sintetico.toStdString();
    EXPECT_TRUE(sintetico.contains(QStringLiteral("750,00")));
    // The synthetic report shows the credit without its parts, so neither a section heading nor a
    // document number from the sub-reports may appear.
    for (const char *t : {"CI-7651", "Cheques", "DEV-REL"})
        EXPECT_FALSE(sintetico.contains(QString::fromUtf8(t))) << t;
}

} // namespace
