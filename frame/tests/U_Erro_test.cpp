// The error form as the user meets it: an error raised in a form's handler
// ends in F_Erro with the server's sentence, the technical text can be
// copied, and an error of the on-line accounting lists the session's
// inconsistencies instead.

#include "frame/tests/FrameTestSupport.h"

#include "frame/U_Erro.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"

#include <functional>
#include <libpq-fe.h>

using korvatest::FormDriver;

namespace {

// A value read as administrator, past the session policies.
QString AdminValue(const QString &sql)
{
    // Uses a connection of its own, so it sees only what other sessions have committed. A failed
    // connection or statement comes back as "?", which equals none of the counts the tests compare
    // with, so the trouble shows up as a failed expectation.
    PGconn *c = PQconnectdb(korvatest::AdminConnInfo().toUtf8().constData());
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QStringLiteral("?");
    PQclear(r);
    PQfinish(c);
    return v;
}

// A form whose button raises what the test gives it, as any form's handler may.
struct FormComErro {
    explicit FormComErro(std::function<void()> acao)
    {
        form = new TForm(Application);
        form->SetCaption(QStringLiteral("Cadastro"));
        botao = new TButton(form, form);
        botao->SetName(QStringLiteral("B_Grava"));
        // The action is captured by copy, because the constructor's parameter is gone by the time
        // a test clicks the button.
        botao->OnClick = [acao](TObject *) { acao(); };
    }
    ~FormComErro() { TComponent::Free(form); }
    TForm *form;
    TButton *botao;
};

// Fixture that gives each test the same known translations, empty accounting tables and an empty
// clipboard. Cleaning happens before a test and not after it, so rows left by a test that stopped
// halfway cannot upset the next one.
class ErroTest : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The raw error texts of the tests contain these patterns: "ORA-20042: KFIN-0042
        // bloqueio..." holds the first, the server's duplicate key error names the second, which
        // is the table's own primary key constraint, and the accounting error holds CTB_ONLINE.
        // The chr(10) in the first sentence is what later gives two lines in the memo.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.mensagem_erro"));
        korvatest::AdminExec(QStringLiteral(
            "INSERT INTO korva.mensagem_erro (padrao, mensagem) VALUES "
            "('KFIN-0042', 'O título está bloqueado para alteração.' || chr(10) || 'Procure o setor financeiro.'), "
            "('mensagem_erro_pkey', 'Esta mensagem já está cadastrada.'), "
            "('CTB_ONLINE', 'A contabilização on-line falhou.')"));
        // Emptied as administrator, because a session's own DELETE would be held to its policies
        // and could leave other sessions' rows behind. The exact totals of the accounting tests
        // depend on both tables starting empty.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fis.inconsistencia_contabilizacao"));
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fis.falha_contabilizacao_online"));
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // Without this, text copied by an earlier test could satisfy the clipboard check.
        Clipboard()->Clear();
    }

    // The error form's handler, installed after the driver (which installs
    // its own collector).
    static void InstalaTranslate()
    {
        // Assigning OnException replaces the handler set before it. Called ahead of the driver's
        // construction, this one would be replaced in turn and F_Erro would never open. F_Erro is
        // looked up when the error arrives, not captured here.
        Application->OnException = [](TObject *s, const Exception &e) { F_Erro->Translate(s, e); };
    }

    // Counts through the application's own connection, so it sees that connection's uncommitted
    // rows but only what the session policies let through. AdminValue gives the opposite view, and
    // the tests compare the two.
    static int Conta(const QString &sql)
    {
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0)->AsInteger();
    }
};

TEST_F(ErroTest, AnErrorOfAHandlerShowsTheServersSentenceAndCopiesBothTexts)
{
    const QString bruta = QStringLiteral("ORA-20042: KFIN-0042 bloqueio do titulo 1234");
    FormComErro tela([&] { throw Exception(bruta); });
    FormDriver driver;
    InstalaTranslate();
    QStringList linhas;
    // The expectation has to stand before the click, since the modal form opens and closes inside
    // that click. The memo is copied out while the form is up. A failed ASSERT in here leaves only
    // the callback, not the test.
    driver.ExpectModal(QStringLiteral("Mensagem"), [&](TForm *form) {
        auto *erro = dynamic_cast<TF_Erro *>(form);
        ASSERT_NE(erro, nullptr);
        linhas = erro->Memo1->Lines();
        FormDriver::Click(erro->Copiarinformaestcnicas1);
        FormDriver::Click(erro->SpeedButton1);
    });
    FormDriver::Click(tela.botao);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("O título está bloqueado para alteração."),
                                   QStringLiteral("Procure o setor financeiro.")}));
    // The technical text is the whole raw message, ORA prefix included, and can still be read
    // after the form has closed.
    EXPECT_EQ(F_Erro->MensagemTecnica(), bruta);
    // Each line ends in a newline, and two empty lines part the shown sentence from the technical
    // heading.
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("****** Mensagem Exibida ******\n"
                                                    "O título está bloqueado para alteração.\n"
                                                    "Procure o setor financeiro.\n"
                                                    "\n"
                                                    "\n"
                                                    "****** Mensagem Técnica ******\n"
                                                    "ORA-20042: KFIN-0042 bloqueio do titulo 1234\n"));
}

TEST_F(ErroTest, AFailedStatementIsTranslatedWithoutTouchingTheOpenTransaction)
{
    TDatabase *db = Database1();
    // The first insert succeeds and stays pending. The second repeats the KFIN-0042 key that SetUp
    // stored, so it fails on mensagem_erro_pkey and its exception leaves the handler with the
    // transaction still open.
    FormComErro tela([&] {
        db->StartTransaction();
        TQuery pendente(QString(), QStringLiteral("Data_Base"));
        pendente.SQL().Add(QStringLiteral("INSERT INTO korva.clausula_in (chave, numero) VALUES (77, 1)"));
        pendente.ExecSQL();
        TQuery repetida(QString(), QStringLiteral("Data_Base"));
        repetida.SQL().Add(QStringLiteral("INSERT INTO korva.mensagem_erro (padrao, mensagem) VALUES ('KFIN-0042', 'x')"));
        repetida.ExecSQL();
    });
    FormDriver driver;
    InstalaTranslate();
    QString mostrada;
    driver.ExpectModal(QStringLiteral("Mensagem"), [&](TForm *form) {
        mostrada = dynamic_cast<TF_Erro *>(form)->Memo1->Text();
        // Closes the form from the keyboard, with Return in the memo, where the other tests click
        // SpeedButton1.
        FormDriver::PressKey(dynamic_cast<TF_Erro *>(form)->Memo1, Qt::Key_Return);
    });
    FormDriver::Click(tela.botao);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(mostrada, QStringLiteral("Esta mensagem já está cadastrada."));
    EXPECT_TRUE(F_Erro->MensagemTecnica().contains(QStringLiteral("mensagem_erro_pkey")));
    // The form's transaction goes on with its pending row, uncommitted.
    ASSERT_TRUE(db->InTransaction());
    // PostgreSQL normally refuses every further statement in a transaction after one has failed.
    // This count must still work on the same connection, so it proves that neither the failed
    // insert nor the translation's own query spoiled the transaction. The session sees 1 row while
    // the administrator's connection sees 0: the row exists but is not committed.
    EXPECT_EQ(Conta(QStringLiteral("SELECT count(*) FROM korva.clausula_in WHERE chave = 77")), 1);
    EXPECT_EQ(AdminValue(QStringLiteral("SELECT count(*) FROM korva.clausula_in WHERE chave = 77")), QStringLiteral("0"));
    // Ends the transaction the handler opened, so that row 77 and its locks do not reach the next
    // test.
    db->Rollback();
}

TEST_F(ErroTest, WhenTheServerCannotTranslateTheRawTextIsShown)
{
    // With the function renamed, the server's translation call fails although the matching pattern
    // is still in the table.
    korvatest::AdminExec(QStringLiteral("ALTER FUNCTION korva.pkg_erro__mensagem_erro(text) RENAME TO mensagem_erro_fora"));
    // Puts the name back in a destructor, so it happens even when an assertion or exception ends
    // the test early. Otherwise the later tests would find no translation. Being declared before
    // the form and the driver, it is destroyed after them.
    struct Volta {
        ~Volta()
        {
            korvatest::AdminExec(
                QStringLiteral("ALTER FUNCTION korva.mensagem_erro_fora(text) RENAME TO pkg_erro__mensagem_erro"));
        }
    } volta;
    const QString bruta = QStringLiteral("ORA-20042: KFIN-0042 bloqueio do titulo 1234");
    FormComErro tela([&] { throw Exception(bruta); });
    FormDriver driver;
    InstalaTranslate();
    QString mostrada;
    driver.ExpectModal(QStringLiteral("Mensagem"), [&](TForm *form) {
        mostrada = dynamic_cast<TF_Erro *>(form)->Memo1->Text();
        FormDriver::Click(dynamic_cast<TF_Erro *>(form)->SpeedButton1);
    });
    FormDriver::Click(tela.botao);
    EXPECT_TRUE(driver.Done());
    // Shown and technical text are the same here, so the failure of the lookup neither hides the
    // first error nor takes its place.
    EXPECT_EQ(mostrada, bruta);
    EXPECT_EQ(F_Erro->MensagemTecnica(), bruta);
}

TEST_F(ErroTest, AccountingErrorListsTheSessionsInconsistenciesPrintsThemAndClearsThem)
{
    // An upsert, because the company may already exist from an earlier run. The name is stored in
    // mixed case, while the report is expected to print it in capitals.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (7, 'Frigorifico Modelo Ltda') "
        "ON CONFLICT (codigo_empresa) DO UPDATE SET razao_social = excluded.razao_social"));
    // Another workstation's list is none of this session's business. That
    // workstation is connected (a live session), so its rows must outlast
    // every connect this test makes.
    HostSession outra(korvatest::ConnInfo());
    frametest::HostExec(outra, QStringLiteral(
        "INSERT INTO korva_fis.inconsistencia_contabilizacao (codigo_empresa, documento, descricao_erro) "
        "VALUES (7, 'OUTRA', 'de outra sessao')"));
    DataModule_Library->SetEmpresa(7);
    {
        // Written through the session's own connection, so that the rows count as this session's.
        // The row inserted second has the earlier date, 1 March against 2 March, and is expected
        // first in the list; plain insertion order would fail the check.
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral(
            "INSERT INTO korva_fis.falha_contabilizacao_online "
            "(codigo_empresa, data, chave, especie, documento, descricao_erro) VALUES "
            "(7, timestamp '2026-03-02 00:00:00', 501, 'NF', '000123', 'Conta contábil do cliente não informada'), "
            "(7, timestamp '2026-03-01 00:00:00', 502, 'DUP', '000124', 'Centro de custo inativo para o lançamento')"));
        q.ExecSQL();
    }
    reporttest::OutputDir saida;
    const QString pdf = saida.File(QStringLiteral("inconsistencias.pdf"));
    // CTB_ONLINE has a translation too, yet with failures recorded the list form must open in
    // place of the message form.
    FormComErro tela([] { throw Exception(QStringLiteral("ORA-20100: CTB_ONLINE lançamento rejeitado")); });
    FormDriver driver;
    InstalaTranslate();
    // Starts at -1 so that a callback that never ran cannot be taken for an empty list.
    int linhas = -1;
    QString rodape;
    QStringList documentos;
    driver.ExpectModal(QStringLiteral("Inconsistências Contábeis"), [&](TForm *form) {
        auto *lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia *>(form);
        ASSERT_NE(lista, nullptr);
        linhas = lista->Q_Inconsistencia->RecordCount();
        for (lista->Q_Inconsistencia->First(); !lista->Q_Inconsistencia->Eof(); lista->Q_Inconsistencia->Next())
            documentos << lista->Q_Inconsistencia->FieldByName(u"DOCUMENTO")->AsString();
        auto *view = lista->cxGrid1DBTableView1;
        rodape = view->FooterText(view->GetColumnByFieldName(QStringLiteral("CODIGO_EMPRESA")));
        // The output file is set before the print click, so the report lands in the test's own
        // folder, where its text is read afterwards.
        lista->Relatorio->OutputFile = pdf;
        FormDriver::Click(lista->B_Imprime);
        FormDriver::Click(lista->B_Sair);
    });
    FormDriver::Click(tela.botao);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(documentos, (QStringList{QStringLiteral("000124"), QStringLiteral("000123")}));
    EXPECT_EQ(rodape, QStringLiteral("Total:2"));

    const QString texto = reporttest::PdfText(pdf);
    // The report's period is the server's current day at both ends, not the March dates of the
    // rows, so the expected text is built from the server's clock.
    const QString hoje = DateToStr(DataHoraServidor());
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("FRIGORIFICO MODELO LTDA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(hoje + QStringLiteral(" a ") + hoje)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Centro de custo inativo para o lançamento"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("01/03/2026"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("de outra sessao"))) << texto.toStdString();

    // The session's rows are gone; the other workstation's list stays.
    EXPECT_EQ(Conta(QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT count(*) FROM korva_fis.falha_contabilizacao_online")), 0);
    // The session cannot see the other workstation's row, so its own count of 0 says nothing about
    // it. The administrator sees all rows: exactly 1 means OUTRA survived and nothing of this
    // session was left behind.
    EXPECT_EQ(AdminValue(QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao")),
              QStringLiteral("1"));
    // The list form was released.
    FormDriver::FlushEvents();
    // Checked only after pending events have run, since a form closed from its own button may be
    // released later by the event loop.
    EXPECT_FALSE(F_ProcessarContabilizacaoInconsistencia);
}

// Raises the same error as the previous test, but SetUp left the failure table empty. With nothing
// to list, the handler must fall back to the ordinary message form and not open an empty list.
TEST_F(ErroTest, AccountingErrorWithNothingRecordedStillShowsTheTranslatedMessage)
{
    const QString bruta = QStringLiteral("ORA-20100: CTB_ONLINE lançamento rejeitado");
    FormComErro tela([&] { throw Exception(bruta); });
    FormDriver driver;
    InstalaTranslate();
    QString mostrada;
    driver.ExpectModal(QStringLiteral("Mensagem"), [&](TForm *form) {
        mostrada = dynamic_cast<TF_Erro *>(form)->Memo1->Text();
        FormDriver::Click(dynamic_cast<TF_Erro *>(form)->SpeedButton1);
    });
    FormDriver::Click(tela.botao);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(mostrada, QStringLiteral("A contabilização on-line falhou."));
    EXPECT_EQ(F_Erro->MensagemTecnica(), bruta);
    EXPECT_EQ(Conta(QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao")), 0);
}

} // namespace
