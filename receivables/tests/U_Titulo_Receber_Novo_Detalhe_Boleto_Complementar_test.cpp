// The complementary or substitute boleto on stored titles: the proposed
// number and due date, the bank and account checks, the conversion made and
// undone by the server (all or nothing), the print roads and the read-only
// view of the generated title.

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_PlugBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "receivables/tests/ServidorLoopback.h"
#include "tests/support/FaultInjection.h"

#include <QDir>
#include <QFile>

using korvatest::FormDriver;
using receivertest::Linhas;
using receivertest::R;

// Google Test finds this overload through the argument's namespace. QString is global, so the
// declaration has to stay outside the anonymous namespace and ahead of the assertions, or a failed
// comparison prints the string as a sequence of characters.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Company 5702 splits installments with "-"; titles 57121 ("5700-2", due
// five days ago) and 57122 ("5700-3") of customer 5721. Bank 107: account
// 57121 "11111", the number "22222" twice (57122, 57123), account 57124
// registered with the service ("PM").
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.item_conversao_receber WHERE sequencial_conversao IN (SELECT sequencial_conversao
  FROM korva_fin.item_conversao_receber WHERE sequencial_titulo_receber BETWEEN 57121 AND 57140);
DELETE FROM korva_fin.conversao_titulo_receber c WHERE NOT EXISTS (SELECT 1 FROM korva_fin.item_conversao_receber i
  WHERE i.sequencial_conversao = c.sequencial_conversao);
DELETE FROM korva_fin.titulo_receber WHERE codigo_empresa = 5702;
DELETE FROM korva_fin.homologacao_boleto WHERE sequencial_conta_corrente BETWEEN 57121 AND 57124;
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 57121 AND 57124;
DELETE FROM korva_fin.agencia WHERE sequencial_agencia = 57121;
DELETE FROM korva_fin.especie_cobranca WHERE id_especie_cobranca = 5720;
DELETE FROM korva_fin.carteira WHERE codigo_carteira = 5720;
DELETE FROM korva_fin.cliente WHERE codigo_cliente = 5721;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 5702;
DELETE FROM korva_fin.cep WHERE cep = '88000-572';
DELETE FROM korva_fin.cidade WHERE codigo_cidade = 5720;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (5702, 'Frigorífico Complementar') ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 5702;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 5702);
INSERT INTO korva_fin.parametros (codigo_empresa, separador_sufixo_parcela, enviar_email_boleto) VALUES (5702, '-', 0);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (57201, 'Vendas') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (57201, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (107, 'Banco que emite como o Bradesco') ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE korva_fin.banco SET tipo_numeracao_boleto = 'C', numero_documento_boleto = NULL, local_pagamento = NULL,
  sequencial_conta_corrente = NULL, observacao_boleto = NULL WHERE codigo_banco = 107;
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (5720, 'Chapecó', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade) VALUES ('88000-572', 5720, 5720);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, tipo_pessoa, endereco, numero, bairro, cep)
  VALUES (5721, 'Açougue Complementar Ltda', '98.765.432/0001-10', 'J', 'Rua A', '1', 'Centro', '88000-572');
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao) VALUES (5720, 'Simples', '09');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira)
  VALUES (5720, 'Bradesco', 'CO', 107, 5720);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, digito_agencia, nome)
  VALUES (107, '5721', 57121, '0', 'Centro') ON CONFLICT (codigo_banco, codigo_agencia) DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_empresa,
  numero_conta, digito, nome, codigo_cedente, digito_cedente, numero_boleto, utiliza_cobrebemx, tipo_remessa) VALUES
  (57121, 57121, 107, 5702, '11111', '6', 'Cobrança', '1234567', '8', 0, 0, NULL),
  (57122, 57121, 107, 5702, '22222', '1', 'Repetida A', '1234567', '8', 0, 0, NULL),
  (57123, 57121, 107, 5702, '22222', '2', 'Repetida B', '1234567', '8', 0, 0, NULL),
  (57124, 57121, 107, 5702, '33333', '3', 'Registrada', '1234567', '8', 900, 0, 'PM');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente, codigo_empenho,
  sequencial_especie_titulo, id_especie_cobranca, codigo_banco, sequencial_conta_corrente, origem, manual,
  situacao_aprovacao, sequencial_romaneio) VALUES
  (57121, 5702, 5702, '5700-2', 100.00, %1 - 30, %1 - 5, %1 - 5, 5721, 57201, 57201, 5720, 107, 57121, 'D', 0, 'A', 0),
  (57122, 5702, 5702, '5700-3', 100.00, %1 - 30, %1 + 5, %1 + 5, 5721, 57201, 57201, 5720, 107, 57121, 'D', 0, 'A', 0);
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM korva.config_korva) THEN INSERT INTO korva.config_korva DEFAULT VALUES; END IF;
END $$;
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 57201;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
  VALUES (57201, 'Operador', 'KORVA_APP', 1, '0')
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_receber = 1, alterar_titulo = '0';
)SQL");

// Every test starts from rebuilt rows and a new title form. The tests that need the dialog enter
// it through Abre, those that need a generated title go on through Gera, and driver answers the
// messages and modal forms raised on the way.
class BoletoComplementar : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first and its tear-down last, so the form made here lives entirely
        // inside the module's environment.
        ModuleTest::SetUp();
        // Dates are counted from the server's day, not the workstation's, because the expected due
        // dates are compared with what the form and the server's routine produce.
        hoje = DataHoraServidor().DateOnly();
        // Each %1 in the script becomes the same date literal, so with a server date of 2024-05-10
        // title 57121 falls due on 2024-05-05 and 57122 on 2024-05-15. The script deletes before
        // it inserts, conversion items ahead of conversions and titles, so rows left by an earlier
        // test or an interrupted run do no harm. Generated titles go with the delete by company
        // 5702, whatever their key.
        korvatest::AdminExec(Fixture.arg(QStringLiteral("DATE '%1'").arg(hoje.ToDate().toString(Qt::ISODate))));
        // Abre reads Q_Titulo_Receber from this form, so it has to exist before a test opens the
        // dialog.
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
    }
    void TearDown() override
    {
        // Tear-down also runs when set-up stopped on a fatal failure, and the form may not have
        // been created by then.
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        ModuleTest::TearDown();
    }
    // The form over the title as the title's detail opens it; Age runs
    // inside the modal show.
    void Abre(double titulo, const std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *)> &Age)
    {
        receivertest::AbreTitulo(F_Titulo_Receber_Novo->Q_Titulo_Receber, titulo);
        // A failed ASSERT returns from Abre alone: the dialog is not shown and Age does not run,
        // but the calling test carries on after the call.
        ASSERT_EQ(F_Titulo_Receber_Novo->Q_Titulo_Receber->RecordCount(), 1);
        CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(Application,
                                                                       F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar);
        auto *f = F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
        // Set before the form is shown. The generation test later expects the same letter C as the
        // origem of both conversion items.
        f->v_origem_processo = QStringLiteral("C");
        bool visto = false;
        // The handler is registered ahead of ShowModal because that call blocks until the form
        // closes. The click on B_Sair after Age ends the loop, and it is reached even when an
        // ASSERT inside Age fails, since that leaves just the inner lambda.
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"), [&](TForm *) {
            visto = true;
            Age(f);
            FormDriver::Click(f->B_Sair);
        });
        f->ShowModal();
        // The checks live inside Age, so without this flag a form that returned before the handler
        // ran would let the test pass having checked nothing.
        EXPECT_TRUE(visto);
        // Freed on each call, so a test that calls Abre twice gets a new dialog with no state from
        // the first title.
        TComponent::Free(f);
    }
    // Generates and checks the message; the new title's key.
    QString Gera(TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f)
    {
        // The key is not known before the click, so just the fixed start of the message is
        // announced here; the whole text is compared below once the key has been read.
        driver.ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
        FormDriver::Click(f->B_Gravar);
        // Both sides of a conversion share sequencial_conversao: the O item holds the origin title
        // and the D item the generated one. The origin is fixed at 57121, so Gera serves only a
        // dialog opened on that title.
        const QStringList gerado = Linhas(QStringLiteral(
            "SELECT d.sequencial_titulo_receber FROM korva_fin.item_conversao_receber o JOIN korva_fin.item_conversao_receber d "
            "ON d.sequencial_conversao = o.sequencial_conversao AND d.tipo = 'D' WHERE o.tipo = 'O' AND o.sequencial_titulo_receber = 57121"));
        // This check does not stop the method on failure, which is why value(0) is used below: it
        // gives an empty string when the list is empty, where an index would go out of range.
        EXPECT_EQ(gerado.size(), 1);
        EXPECT_EQ(driver.MessageTexts().last(),
                  QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") + gerado.value(0));
        return gerado.value(0);
    }

    // Shared by Abre, Gera and the test bodies. Expectations are placed before the action that
    // raises the message or modal form, because that action does not return until it has been
    // answered.
    FormDriver driver;
    // The server's date taken in SetUp, the same one the fixture rows were built from.
    TDateTime hoje;
};

// The fixture holds 5700-2 and 5700-3, so both titles lead to 5700-4: from 57121 the suffix 3 is
// already taken and is skipped, from 57122 it is simply the next one.
TEST_F(BoletoComplementar, ProposesTheNextFreeInstallmentAndTheServersDateForAPastDueDate)
{
    Abre(57121, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f) {
        EXPECT_EQ(f->edtTitulo->Text(), QStringLiteral("5700-4"));
        // The title fell due five days ago, so the proposal is moved up to today.
        EXPECT_EQ(f->edtDataVencimento->Date(), hoje);
        EXPECT_EQ(f->edtBanco->Text(), QStringLiteral("107"));
        EXPECT_EQ(f->txtCliente->Caption(), QStringLiteral("5721 - Açougue Complementar Ltda"));
        // The caption tells the two states apart: &Gravar means nothing has been generated yet,
        // and printing and detail stay disabled because there is no new title to act on.
        EXPECT_EQ(f->B_Gravar->Caption(), QStringLiteral("&Gravar"));
        EXPECT_FALSE(f->b_imprime->Enabled());
        EXPECT_FALSE(f->b_detalhe->Enabled());
        // Screenshots are taken just when the variable names a folder; an ordinary run skips them.
        if (!qEnvironmentVariableIsEmpty("KORVA_SHOT_DIR"))
            FormDriver::Grab(f, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                    .filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.png")));
    });
    // a due date still ahead stays
    Abre(57122, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f) {
        EXPECT_EQ(f->edtTitulo->Text(), QStringLiteral("5700-4"));
        EXPECT_EQ(f->edtDataVencimento->Date(), IncDay(hoje, 5));
    });
}

// Covers the exit rules of the bank and account fields. They run when focus leaves the field, so
// each step types a value and then moves focus on.
TEST_F(BoletoComplementar, BankZeroAndADoubledAccountNumber)
{
    Abre(57121, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f) {
        FormDriver::Focus(f->edtBanco);
        FormDriver::Type(f->edtBanco, QStringLiteral("0"));
        FormDriver::Focus(f->edtContaCorrente);
        // Bank 0 is refused by holding the focus: the move to the account field was asked for, yet
        // the bank is still the active control, with its description blank and its code 0.
        EXPECT_EQ(f->ActiveControl(), f->edtBanco);
        EXPECT_TRUE(f->txtDescricaoBanco->Caption().isEmpty());
        EXPECT_EQ(f->NewCodBanco, 0);

        FormDriver::Type(f->edtBanco, QStringLiteral("107"));
        FormDriver::Focus(f->edtContaCorrente);
        EXPECT_EQ(f->ActiveControl(), f->edtContaCorrente);
        FormDriver::Type(f->edtContaCorrente, QStringLiteral("22222"));
        // The message and then the look-up are both raised while focus leaves the account field,
        // so both are announced before the Focus call further down.
        driver.ExpectMessage(QStringLiteral("Existem várias contas correntes com o número informado..\r\n"
                                            " Informe a conta corrente desejada na pesquisa a seguir!"));
        QStringList oferecidas;
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *p) {
            auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
            // Walks the whole result and keeps the first column, the account number, so the
            // offered rows can be checked after the look-up has closed.
            for (pesquisa->Query->First(); !pesquisa->Query->Eof(); pesquisa->Query->Next())
                oferecidas << pesquisa->Query->Fields(0)->AsString();
            // Cancelling is the case under test: with no account picked, the typed 22222 must not
            // survive as if it identified one.
            FormDriver::Click(pesquisa->B_Cancela);
        });
        FormDriver::Focus(f->edtDataVencimento);
        // the bank's accounts, both of that number among them
        EXPECT_EQ(oferecidas.count(QStringLiteral("22222")), 2);
        EXPECT_TRUE(oferecidas.contains(QStringLiteral("11111")));
        // After the cancel the text, the internal key and the description are all reset together,
        // so no half-chosen account is left behind.
        EXPECT_EQ(f->edtContaCorrente->Text(), QStringLiteral("0"));
        EXPECT_EQ(f->v_sequencial_conta_corrente, 0);
        EXPECT_TRUE(f->txtDescricaoContaCorrente->Caption().isEmpty());

        // F3 in the bank opens its look-up; the chosen bank runs the exit rule
        FormDriver::Type(f->edtBanco, QStringLiteral("0"));
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *p) {
            auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
            // The column name is read from the query's second field, so the search does not depend
            // on how the look-up names it. Locate also places the cursor on bank 107, the row that
            // B_OK then takes.
            ASSERT_TRUE(pesquisa->Query->Locate(pesquisa->Query->Fields(1)->FieldName(), 107));
            FormDriver::Click(pesquisa->B_OK);
        });
        FormDriver::PressKey(f->edtBanco, Qt::Key_F3);
        // The description is filled without any further focus change, which shows that the choice
        // itself ran the bank's exit rule.
        EXPECT_EQ(f->edtBanco->Text(), QStringLiteral("107"));
        EXPECT_EQ(f->txtDescricaoBanco->Caption(), QStringLiteral("Banco que emite como o Bradesco"));
    });
    // Checks that no announced message or modal form was left waiting; an expectation that never
    // came up would otherwise go unnoticed.
    EXPECT_TRUE(driver.Done());
}

// Follows one title through the whole cycle: generated, viewed, refused an undo while a boleto row
// exists, then undone once that row is gone.
TEST_F(BoletoComplementar, GenerateThenUndoUnlessTheBoletoIsStored)
{
    Abre(57121, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f) {
        const QString chave = Gera(f);
        EXPECT_EQ(f->B_Gravar->Caption(), QStringLiteral("&Desfazer"));
        EXPECT_TRUE(f->b_imprime->Enabled());
        EXPECT_TRUE(f->b_detalhe->Enabled());
        // Value, bank and account match the origin title, while the number is the proposed 5700-4
        // and the due date is today in place of the one five days past.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT numero_titulo || '|' || valor || '|' || codigo_banco || '|' || sequencial_conta_corrente "
                                        "|| '|' || to_char(data_vencimento, 'yyyy-mm-dd') FROM korva_fin.titulo_receber "
                                        "WHERE sequencial_titulo_receber = ") + chave),
                  QStringList{QStringLiteral("5700-4|100.00|107|57121|") + hoje.ToDate().toString(Qt::ISODate)});
        // Descending order puts the origin item O ahead of the generated item D, so the two rows
        // can be compared as a fixed list.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT c.origem || '|' || i.tipo || '|' || i.origem FROM korva_fin.conversao_titulo_receber c "
                                        "JOIN korva_fin.item_conversao_receber i ON i.sequencial_conversao = c.sequencial_conversao "
                                        "WHERE i.sequencial_titulo_receber IN (57121, %1) ORDER BY i.tipo DESC").arg(chave)),
                  (QStringList{QStringLiteral("B|O|C"), QStringLiteral("B|D|C")}));
        // the read-only view of the generated title
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"), [&](TForm *v) {
            EXPECT_EQ(v->Caption(), QStringLiteral("Detalhes Título Receber"));
            // The view arrives as a plain TForm, so its controls are looked up by object name. The
            // ASSERT on each pointer keeps a renamed control from being dereferenced as null.
            auto *numero = v->findChild<TDBText *>(QStringLiteral("DBText_NUMERO_TITULO"));
            ASSERT_NE(numero, nullptr);
            EXPECT_EQ(numero->Caption(), QStringLiteral("5700-4"));
            auto *valor = v->findChild<TDBText *>(QStringLiteral("DBText_VALOR"));
            ASSERT_NE(valor, nullptr);
            // The stored 100.00 is shown with a decimal comma.
            EXPECT_EQ(valor->Caption(), QStringLiteral("100,00"));
            if (!qEnvironmentVariableIsEmpty("KORVA_SHOT_DIR"))
                FormDriver::Grab(v, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                        .filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.png")));
            // Setting the modal result closes the view, letting the click on b_detalhe return.
            v->SetModalResult(mrCancel);
        });
        FormDriver::Click(f->b_detalhe);

        // This row alone makes the title count as printed for the undo; no boleto is really
        // produced in this test.
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.titulo_receber_boleto (id_titulo_receber_boleto, "
                                            "sequencial_titulo_receber, nome_arquivo) VALUES (57121, %1, 'b.pdf')").arg(chave));
        // The order matters: the question is answered with yes first and the refusal comes after
        // it, so the stored boleto is checked once the user has confirmed.
        driver.ExpectMessage(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), mrYes);
        driver.ExpectMessage(QStringLiteral("Operação não permitida o boleto já foi impresso!"));
        FormDriver::Click(f->B_Gravar);
        EXPECT_EQ(Linhas(QStringLiteral("SELECT 1 FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = ") + chave).size(), 1);
        // The refused undo leaves the dialog in its generated state, which is what allows the same
        // button to be tried again below.
        EXPECT_EQ(f->B_Gravar->Caption(), QStringLiteral("&Desfazer"));

        // With the row removed, the same click and the same answer now succeed.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.titulo_receber_boleto WHERE id_titulo_receber_boleto = 57121"));
        driver.ExpectMessage(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), mrYes);
        driver.ExpectMessage(QStringLiteral("Conversão desfeita com sucesso!"));
        FormDriver::Click(f->B_Gravar);
        // The generated title and the conversion item of the origin both disappear, which leaves
        // 57121 free to be converted again, and the dialog returns to &Gravar.
        EXPECT_TRUE(Linhas(QStringLiteral("SELECT 1 FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = ") + chave).isEmpty());
        EXPECT_TRUE(Linhas(QStringLiteral("SELECT 1 FROM korva_fin.item_conversao_receber WHERE sequencial_titulo_receber = 57121")).isEmpty());
        EXPECT_EQ(f->B_Gravar->Caption(), QStringLiteral("&Gravar"));
        EXPECT_FALSE(f->b_imprime->Enabled());
    });
    EXPECT_TRUE(driver.Done());
}

// Generating and undoing run the server's routine in one unit of work: a
// failure at any write leaves the titles and the conversion as they were.
TEST_F(BoletoComplementar, GenerationAndUndoAreAllOrNothing)
{
    const QString hojeSql = QStringLiteral("DATE '%1'").arg(hoje.ToDate().toString(Qt::ISODate));
    // Runs one statement on a connection of its own, inside a unit of work. An exception from
    // ExecSQL skips the Commit, so a failed call is never committed.
    auto executa = [](const QString &bloco) {
        TDatabase db(QStringLiteral("Complementar_Falha"));
        db.Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        db.Open();
        TUnitOfWork unidade(&db);
        TQuery q;
        q.SetDatabase(&db);
        q.SQL().SetText(bloco);
        q.ExecSQL();
        unidade.Commit();
    };
    korvatest::AllOrNothing gera;
    // The tables the routine touches: the new title, the conversion and its items. A partial write
    // would show in one of them.
    gera.Tables = {QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.conversao_titulo_receber"),
                   QStringLiteral("korva_fin.item_conversao_receber")};
    // Rebuilds the starting rows, so each injected failure meets the same state and not what an
    // earlier attempt left.
    gera.Fresh = [&] { korvatest::AdminExec(Fixture.arg(hojeSql)); };
    gera.Operation = [&] {
        executa(QStringLiteral("CALL KORVA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(57121, '5700-4', 57201, 5720, 107, "
                               "57121, LOCALTIMESTAMP(0), 'S', 'VA')"));
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(gera));

    // Copied from the generation case to keep its table list; just the starting state and the
    // operation are replaced.
    korvatest::AllOrNothing desfaz = gera;
    desfaz.Fresh = [&] {
        korvatest::AdminExec(Fixture.arg(hojeSql));
        // Undo needs a finished conversion to work on, so the start state generates one directly
        // as administrator, outside the operation in which the failures are injected.
        korvatest::AdminExec(QStringLiteral("CALL korva_fin.pkg_titulo_receber__gera_titulo_complementar("
                                            "57121, '5700-4', 57201, 5720, 107, 57121, localtimestamp(0), 'S', 'VA')"));
    };
    // The routine is given the origin title 57121, not the generated key, so the operation needs
    // no look-up of the new title.
    desfaz.Operation = [&] { executa(QStringLiteral("CALL KORVA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(57121)")); };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(desfaz));
}

// Prints through the boleto service with a loopback server in its place. The configuration file
// and the waiting function are changed for the test and put back at its end.
TEST_F(BoletoComplementar, PrintingARegisteredAccountsTitleRegistersItAndPrintsThePdf)
{
    receivertest::Servidor servidor;
    QFile ini(QString::fromLocal8Bit(qgetenv("KORVAFIN_CONFIG")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The whole content is kept in memory because the file is rewritten below and restored byte
    // for byte at the end.
    const QByteArray original = ini.readAll();
    ini.close();
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The section is appended to the existing settings, with both base addresses pointing at the
    // loopback server, so submission and printing reach the same scripted replies.
    ini.write(original + "\n[PlugBoleto]\nUrlBasePlugBoleto=" + servidor.Base().toUtf8() + "\nUrlBaseImpressaoPlugBoleto=" +
              servidor.Base().toUtf8() + "\nCnpjIntegradorPlugBoleto=1\nTokenPlugBoleto=t\nCnpjCedentePlugBoleto=2\nTimeoutPlugBoleto=2000\n");
    ini.close();
    // The wait between service calls is replaced with one that returns at once, so the test does
    // not sleep; the previous function is kept for restoring.
    const TEsperaPlugBoleto espera = SetEsperaPlugBoleto([](int) {});
    receivertest::Desktop desktop;
    // Four replies are queued in the order the print road consumes them: the batch accepted with
    // id-pm, its state as REGISTRADO, the print protocol P9, and the PDF bytes. They must be in
    // place before the print click.
    servidor.Responde({receivertest::Resposta::Responde, 200,
                       "{\"_status\":\"sucesso\",\"_dados\":{\"_sucesso\":[{\"idintegracao\":\"id-pm\",\"situacao\":\"SALVO\"}],\"_falha\":[]}}"});
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"REGISTRADO\",\"idintegracao\":\"id-pm\"}]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"protocolo\":\"P9\"}}"));
    servidor.Responde(R(200, "%PDF-PM"));
    Abre(57121, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f) {
        FormDriver::Focus(f->edtContaCorrente);
        FormDriver::Type(f->edtContaCorrente, QStringLiteral("33333"));
        FormDriver::Focus(f->edtDataVencimento);
        // 33333 belongs to a single account, so leaving the field resolves it to key 57124 with no
        // message or look-up.
        EXPECT_EQ(f->v_sequencial_conta_corrente, 57124);
        const QString chave = Gera(f);
        // The bank number is set before printing so that it can be recognised in the request body.
        // The script holds two statements, and arg puts the new key into both.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET numero_titulo_banco = '901' WHERE sequencial_titulo_receber = %1;"
                                            "INSERT INTO korva_fin.titulo_receber_boleto (id_titulo_receber_boleto, "
                                            "sequencial_titulo_receber, nome_arquivo) VALUES (57122, %1, 'b.pdf')").arg(chave));
        FormDriver::Click(f->b_imprime);
        // The identifier returned by the service is stored on the generated title, not on the
        // origin.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT id_integracao_plugboleto FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = ") + chave),
                  QStringList{QStringLiteral("id-pm")});
    });
    // Stops the test before the indexed reads below if fewer requests arrived; four requests match
    // the four queued replies.
    ASSERT_EQ(servidor.pedidos.size(), 4u);
    EXPECT_EQ(servidor.pedidos[0].caminho, QStringLiteral("/api/v1/boletos/lote"));
    EXPECT_TRUE(servidor.pedidos[0].corpo.contains("\"TituloNossoNumero\":\"901\""));
    // The PDF is handed to the desktop exactly once.
    ASSERT_EQ(desktop.chamadas.size(), 1);
    EXPECT_TRUE(desktop.chamadas.first().contains(QStringLiteral(".pdf")));
    EXPECT_TRUE(servidor.Esgotado());
    // Put back so that later tests in the same process get the previous waiting function.
    SetEsperaPlugBoleto(espera);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(original);
}

// A pair still in homologation prints from here one title at a time, as a
// homologation boleto; a pair without homologation is refused with the
// warning and no dialog.
TEST_F(BoletoComplementar, APairInHomologationPrintsAsAHomologationBoleto)
{
    receivertest::Desktop desktop;
    Abre(57121, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *f) {
        const QString chave = Gera(f);
        // The pair is charge type 5720 with account 57121, shown in the warning by its number
        // 11111. The fixture leaves it without a homologation row, so the first click is refused.
        driver.ExpectMessageContaining(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 11111"));
        FormDriver::Click(f->b_imprime);
        // The refusal comes before anything is written: no boleto row exists for the new title.
        EXPECT_TRUE(Linhas(QStringLiteral("SELECT 1 FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = ") + chave).isEmpty());

        // A row with homologado 0 marks the pair as still in homologation, and that alone turns
        // the refusal into the dialog on the next click.
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, "
                                            "homologado) VALUES (5720, 57121, 0)"));
        bool mostrado = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"), [&](TForm *d) {
            mostrado = true;
            auto *dialogo = static_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto *>(d);
            // The dialog must work on the generated title, not on the origin 57121. The key is
            // text here and a double in the form, hence the conversion.
            EXPECT_EQ(dialogo->SequencialTitulo, chave.toDouble());
            // The justification is filled in before the boleto is produced with B_Visualiza, and
            // B_Sair then closes the dialog so that the print click can return.
            dialogo->mmJustificativa->SetText(QStringLiteral("Boleto complementar do cliente"));
            FormDriver::Click(dialogo->B_Visualiza);
            FormDriver::Click(dialogo->B_Sair);
        });
        driver.ExpectMessageContaining(QStringLiteral("Homologação"));
        FormDriver::Click(f->b_imprime);
        EXPECT_TRUE(mostrado);
        EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = ") + chave),
                  QStringList{QStringLiteral("1")});
        // The server gives a boolean as t, so this confirms that the homologation row received its
        // boleto key.
        EXPECT_EQ(Linhas(QStringLiteral("SELECT chave_boleto IS NOT NULL FROM korva_fin.homologacao_boleto WHERE sequencial_conta_corrente = 57121")),
                  QStringList{QStringLiteral("t")});
    });
    // Counted over both clicks: the refused one opened nothing and the homologation boleto was
    // opened once.
    EXPECT_EQ(desktop.chamadas.size(), 1);
}

} // namespace
