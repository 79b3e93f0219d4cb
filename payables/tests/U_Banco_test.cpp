// The bank register driven as a user would, on the real database: a new
// bank and its defaults, the export names it may carry, the identification
// lock, the code and ISPB edits, the bar-code types with their field maps
// and the copy of a type between banks.

#include "forms-base/tests/FormsBaseTestSupport.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "payables/U_Config_Boleto.h"
#include "payables/U_Copia_Config_Boleto.h"
#include "payables/U_Detalhe_Banco_Cheque.h"
#include "payables/U_TipoCodBar.h"
#include "platform/db/Database.h"
#include "platform/ui/TestDriver.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QDir>

using formsbasetest::LinhasDe;
using korvatest::FormDriver;


// Readable values in failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Bank 1 has a homologated account; 237's account is the correspondent of
// a homologated account of 104; 341 has none; 33 has a default type with a
// field map and a second, plain type.
const QString Fixture = QStringLiteral(R"SQL(
TRUNCATE korva_fin.config_boleto, korva_fin.tipo_codbar, korva_fin.historico_conciliacao_extrato,
         korva_fin.banco_produto_financeiro, korva_fin.agencia, korva_fin.conta_corrente,
         korva_fin.homologacao_boleto, korva_fin.banco, korva_fin.historico_bancario, korva_fin.especie_movimento,
         korva_fin.produto_financeiro CASCADE;
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('CR', 'Crédito', 'C'), ('DB', 'Débito', 'D');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (501, 'Depósito', 'CR'), (502, 'Tarifa', 'DB');
INSERT INTO korva_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES
  (1, 'Conta garantida'), (2, 'Cobrança'), (3, 'Folha de pagamento');
DELETE FROM korva.usuario_restricao;
INSERT INTO korva_fin.banco (codigo_banco, nome, home_page) VALUES
  (1, 'Banco do Brasil', 'www.bb.com.br'), (33, 'Santander', 'www.santander.com.br'),
  (104, 'Caixa', NULL), (237, 'Bradesco', 'www.bradesco.com.br'), (341, 'Itaú', 'www.itau.com.br'),
  (748, 'Sicredi', NULL);
INSERT INTO korva_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco)
  VALUES (9001, 1, 341), (9002, 2, 33);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia) VALUES
  (1, '0001', 9101), (237, '0002', 9102), (104, '0003', 9103);
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, seq_conta_correspondente) VALUES
  (9101, 9101, NULL), (9102, 9102, NULL), (9103, 9103, 9102);
INSERT INTO korva_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente) VALUES (1, 9101), (1, 9103);
INSERT INTO korva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES
  (9001, 33, 'Boleto Santander', 1), (9002, 33, 'Concessionária', 0);
INSERT INTO korva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, descricao,
  nome_campo, posicao, tamanho, tipo) VALUES
  (9001, 9001, NULL, 1, 'Nosso número', 'NOSSO_NUMERO', 20, 13, 0),
  (9002, 9001, NULL, 1, 'Valor', 'VALOR_DOCUMENTO', 38, 10, 1);
SELECT setval('korva_fin.sq_tipo_codbar', 9100), setval('korva_fin.sq_config_boleto', 9100);
)SQL");

// These captions are what the tests hand to ExpectModal to say which dialog a click should open.
// If a form's title changes, the constant here has to change with it.
const QString Detalhe = QStringLiteral("Detalhes do Banco");
const QString TipoForm = QStringLiteral("Tipo de CodBar");
const QString LinhaForm = QStringLiteral("Detalhes Pagamento Eletrônico");
const QString CopiaForm = QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro");

// Puts the same rows in place before a test and opens the bank list on them. The tests reach the
// forms through the globals F_Banco and F_Banco_Detalhe, as the application does, and read results
// back with SQL rather than from the form, so that what was stored is what counts.
class BancoRegistro : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The rows go in before the form is made, so whatever the list reads when it is created is
        // already this fixture and not the leftovers of the previous test. The TRUNCATE at its
        // head is what makes the tests independent of their order.
        korvatest::AdminExec(Fixture);
        CreateForm<TF_Banco>(Application, F_Banco);
    }
    void TearDown() override
    {
        // The demo test frees the form itself, so teardown must cope with F_Banco being null
        // already. The form goes before the session it works on is torn down.
        if (F_Banco)
            TComponent::Free(F_Banco);
        ModuleTest::TearDown();
    }
    // Looks the query up through F_Banco at each call instead of keeping a pointer. The demo test
    // frees the list and creates another, and Q() then follows the new form without any change.
    TQuery *Q() { return F_Banco->Q_Banco; }
    TF_Banco_Detalhe *D() { return F_Banco_Detalhe; }
    // ASSERT_TRUE returns from this helper only, not from the test that called it. A bank that is
    // not found is recorded as a failure, and the test goes on with the cursor wherever it was.
    void Vai(int codigo) { ASSERT_TRUE(Q()->Locate(QStringLiteral("CODIGO_BANCO"), codigo)); }
    // A null default flag is shown as "-", which keeps it apart from a stored 0. Ordering by id
    // puts types made during a test after the fixture's 9001 and 9002, because the fixture sets
    // the sequence to 9100.
    static QStringList Tipos()
    {
        return LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || descricao || ' ' || coalesce(codigo_barra_padrao::text, '-') L "
                                       "FROM korva_fin.tipo_codbar ORDER BY id_tipo_codbar"));
    }
    // Gives one line per field row, such as "0 1 NOSSO_NUMERO Nosso número -": kind, order, column
    // name, description, bank. The last two may be null and need coalesce, since one null operand
    // makes the whole || expression null. The id is put into the statement unquoted, so it must be
    // a plain number.
    static QStringList Campos(const QString &tipo)
    {
        return LinhasDe(QStringLiteral("SELECT tipo || ' ' || ordem || ' ' || nome_campo || ' ' || coalesce(descricao, '-') "
                                       "|| ' ' || coalesce(codigo_banco::text, '-') L "
                                       "FROM korva_fin.config_boleto WHERE id_tipo_codbar = %1 ORDER BY tipo, ordem, "
                                       "sequencial_config_boleto").arg(tipo));
    }
    // Leaves the detail dropping whatever is still open.
    void Sai()
    {
        // Cancel gives up the row still in edit and CancelUpdates the changes already posted to
        // the cache. Both come before the click so that the detail has nothing pending when it is
        // told to leave. Only the bank's own query is covered; a test that leaves a type in edit
        // has to cancel Q_TipoCodBar itself.
        Q()->Cancel();
        Q()->CancelUpdates();
        FormDriver::Click(D()->B_Sair);
    }
};
} // namespace


// Creates bank 905 twice, once with "0" typed as the first remittance number and once with the
// field null. Both must be stored as 1, next to the defaults the user never touched.
TEST_F(BancoRegistro, ANewBankGetsTheRegistersDefaultsAndNeverAFirstRemittanceBelowOne)
{
    for (const QString &numero : {QStringLiteral("0"), QString()}) {
        SCOPED_TRACE(numero.toStdString());
        // The second pass inserts the same code again, so the bank left by the first pass has to
        // go.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.banco WHERE codigo_banco = 905"));
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            EXPECT_FALSE(D()->DBEdit1->ReadOnly());
            EXPECT_EQ(D()->PageControl1->ActivePage(), D()->TS_Extrato);
            FormDriver::Type(D()->DBEdit1, QStringLiteral("905"));
            FormDriver::Type(D()->DBEdit2, QStringLiteral("Banco Novo"));
            // The null is set on the dataset field, so this pass tests a missing number and not
            // some text typed into the edit.
            if (numero.isEmpty())
                Q()->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"))->Clear();
            else
                FormDriver::Type(D()->DBEdit_NumeroInicial, numero);
            FormDriver::Click(D()->B_Grava);
        });
        // The click opens the modal form and comes back once it is closed, so the script for the
        // dialog has to be registered before it. What follows the click sees the finished result.
        // The other tests are built in the same order.
        FormDriver::Click(F_Banco->B_Novo);
        driver.ExpectNoErrors();
        // The columns are joined with ||, so a null in any of them other than linha_vencimento
        // would turn the whole line into null and fail the comparison. The match therefore also
        // proves that those defaults were really written. The blank after "BOM PARA" belongs to
        // the default text.
        EXPECT_EQ(LinhasDe(QStringLiteral(
                      "SELECT nome || '|' || numero_inicial_remessa_pagfor || '|' || descricao_vencimento || '|' || "
                      "leiaute_pagfor || '|' || ano_quantidade_casas || '|' || tipo_numeracao_boleto || '|' || "
                      "numero_documento_boleto || '|' || banco_correspondente || '|' || linha_valor || '|' || "
                      "coluna_ano_cheque3 || '|' || impressao_oitavos || '|' || coalesce(linha_vencimento::text, '-') L "
                      "FROM korva_fin.banco WHERE codigo_banco = 905")),
                  QStringList{QStringLiteral("Banco Novo|1|BOM PARA |CNAB 240|4|B|T|0|0|0|0|-")});
    }
}

// The two fields accept different sets of names. A return routine is refused as remittance, a
// remittance routine is refused as return, and a name outside the module is refused in either
// place. Leaving both empty is allowed.
TEST_F(BancoRegistro, OnlyTheModulesOwnExportsMayBeNamedForRemittanceAndReturn)
{
    struct Caso {
        const char *remessa;
        const char *retorno;
        // Null means the save must go through; otherwise it points to the message that must refuse
        // it.
        const QString *mensagem;
    };
    // The last two refusals have an empty or valid remittance name on purpose, so that the save
    // gets past that check and it is the return name that stops it.
    const Caso casos[] = {
        {"ex_gera_pagamento_eletronico_cnab240", "ex_processar_retorno_cnab240", nullptr},
        {"", "", nullptr},
        {"ex_processar_retorno_brasil", "", &MsgRotinaRemessaInexistente},
        {"korva_fin.apaga_tudo", "", &MsgRotinaRemessaInexistente},
        {"", "ex_gera_pagamento_eletronico_itau", &MsgRotinaRetornoInexistente},
        {"ex_gera_pagamento_eletronico_itau", "../../bin/sh", &MsgRotinaRetornoInexistente},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.remessa) + " / " + c.retorno);
        // Both columns start each pass as 'antes'. A refused save must leave "antes|antes", while
        // an accepted empty pair reads back as "|", so the two outcomes cannot be confused.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'antes', "
                                            "retorno_pagamento_eletronico = 'antes' WHERE codigo_banco = 341"));
        // The rows were changed by a statement outside the form, and the open query still holds
        // the values it fetched earlier. Reopening loads the new ones and loses the position,
        // which is why the bank is located again.
        Q()->Close();
        Q()->Open();
        Vai(341);
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            FormDriver::Type(D()->DBEdit_Remessa, QString::fromLatin1(c.remessa));
            FormDriver::Type(D()->DBEdit_Retorno, QString::fromLatin1(c.retorno));
            // An empty name is meant as null here, so the field is cleared on the dataset after
            // the edit was emptied.
            if (!*c.remessa)
                Q()->FieldByName(QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"))->Clear();
            if (!*c.retorno)
                Q()->FieldByName(QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"))->Clear();
            if (c.mensagem) {
                driver.ExpectMessage(*c.mensagem);
                FormDriver::Click(D()->B_Grava);
                // A refused save must keep the dialog open with the user's input. This branch then
                // has to leave by Sai, which drops the rejected names.
                EXPECT_TRUE(D()->Visible());
                Sai();
            } else {
                FormDriver::Click(D()->B_Grava);
            }
        });
        FormDriver::Click(F_Banco->B_Altera);
        // Either the untouched pair or exactly the two names that were typed, for example
        // "ex_gera_pagamento_eletronico_cnab240|ex_processar_retorno_cnab240".
        const QString esperado = c.mensagem ? QStringLiteral("antes|antes")
                                            : QString::fromLatin1(c.remessa) + QLatin1Char('|') + QString::fromLatin1(c.retorno);
        EXPECT_EQ(LinhasDe(QStringLiteral("SELECT coalesce(remessa_pagamento_eletronico, '') || '|' || "
                                          "coalesce(retorno_pagamento_eletronico, '') L FROM korva_fin.banco "
                                          "WHERE codigo_banco = 341")),
                  QStringList{esperado});
    }
}

// Checks the lock on code and name for four banks, then the change of a code on two banks that are
// not locked: one that no row refers to and one that is still referenced.
TEST_F(BancoRegistro, AHomologatedBankKeepsItsIdentificationOthersMayChangeTheirCode)
{
    struct Caso {
        int banco;
        bool travado;
    };
    // Bank 237 has no homologation row of its own. It is locked through account 9103 of bank 104,
    // which is homologated and names 237's account 9102 as its correspondent. A lock that looked
    // just at the bank's own accounts would miss it.
    for (const Caso c : {Caso{1, true}, Caso{237, true}, Caso{104, true}, Caso{341, false}}) {
        SCOPED_TRACE(c.banco);
        Vai(c.banco);
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            EXPECT_EQ(D()->DBEdit1->ReadOnly(), c.travado);
            EXPECT_EQ(D()->DBEdit2->ReadOnly(), c.travado);
            EXPECT_EQ(D()->DBCheckBox1->Enabled(), !c.travado);
            Sai();
        });
        FormDriver::Click(F_Banco->B_Altera);
    }

    // A code nothing points to is written over the old key.
    Vai(748);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        FormDriver::Type(D()->DBEdit1, QStringLiteral("749"));
        FormDriver::Type(D()->DBEdit2, QStringLiteral("Sicredi Sul"));
        FormDriver::Click(D()->B_Grava);
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    // Asking for both codes shows that the row was renamed: a single line with 749 means that 748
    // is gone and no second bank was inserted.
    EXPECT_EQ(LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || nome L FROM korva_fin.banco "
                                      "WHERE codigo_banco IN (748, 749)")),
              QStringList{QStringLiteral("749 Sicredi Sul")});

    // A code its types point to is refused by the server; nothing changes.
    Vai(33);
    driver.ExpectModal(Detalhe, [&](TForm *) {
        FormDriver::Type(D()->DBEdit1, QStringLiteral("34"));
        FormDriver::Type(D()->DBEdit2, QStringLiteral("Outro"));
        FormDriver::Click(D()->B_Grava);
        // The refusal comes from the database while saving, and the dialog must stay open
        // afterwards. Sai then discards the code 34, which is still in the edit buffer.
        EXPECT_TRUE(D()->Visible());
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    // This time an error must have been reported. The same driver was checked with ExpectNoErrors
    // after the first change, so what it holds now comes from the attempt on bank 33.
    EXPECT_FALSE(driver.Errors().isEmpty());
    EXPECT_EQ(LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || nome L FROM korva_fin.banco "
                                      "WHERE codigo_banco IN (33, 34)")),
              QStringList{QStringLiteral("33 Santander")});
    // A refused save must also end its transaction. Left open, it would carry over into whatever
    // the user does next on this connection.
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
}

// Works on a new bank that is dropped at the end, so nothing is stored. It looks at what the
// detail does to its own fields while the user types.
TEST_F(BancoRegistro, TheCodeCopiesARegisteredBanksNameAndTheIspbTakesEightDigits)
{
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        FormDriver::Type(D()->DBEdit1, QStringLiteral("237"));
        // Moving the focus to another control is what makes the form react to the code just typed;
        // typing alone does not count as leaving the field.
        FormDriver::Focus(D()->DBEdit3);
        EXPECT_EQ(D()->DBEdit2->Text(), QStringLiteral("Bradesco"));
        EXPECT_EQ(Q()->FieldByName(QStringLiteral("HOME_PAGE"))->AsString(), QStringLiteral("www.bradesco.com.br"));
        // No bank 777 is registered, so the name and home page copied from 237 must be emptied
        // again. Otherwise the new bank would keep Bradesco's data under another code.
        FormDriver::Type(D()->DBEdit1, QStringLiteral("777"));
        FormDriver::Focus(D()->DBEdit3);
        EXPECT_TRUE(Q()->FieldByName(QStringLiteral("NOME"))->IsNull());
        EXPECT_TRUE(Q()->FieldByName(QStringLiteral("HOME_PAGE"))->IsNull());
        D()->PageControl1->SetActivePage(D()->TS_PagamentoEletronico);
        // The letters and the hyphen are dropped, which leaves the digits 12345678901. The first
        // eight of them are kept and the remaining three are cut off.
        FormDriver::Type(D()->DBEdit_ISPB, QStringLiteral("12ab3-45678901"));
        EXPECT_EQ(D()->DBEdit_ISPB->Text(), QStringLiteral("12345678"));
        Sai();
    });
    FormDriver::Click(F_Banco->B_Novo);
}

// Type 9001 is bank 33's default and 9002 is not. Marking 9002 must be refused, while saving 9001
// again must not, so the check for an existing default has to leave out the row being saved.
TEST_F(BancoRegistro, OneDefaultTypePerBankAndTheEmptyListWarnings)
{
    Vai(33);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 9002));
        // The second type marked as default is refused...
        driver.ExpectModal(TipoForm, [&](TForm *) {
            FormDriver::Click(F_TipoCodBar->Chk_Padrao);
            driver.ExpectMessage(QStringLiteral(
                "Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."));
            FormDriver::Click(F_TipoCodBar->B_Grava);
            EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral(".:: Informação ::."));
            // The refused mark is still in the type's own query, which Sai does not touch. It is
            // dropped here so that the type form can close and 9001 can be edited next.
            D()->Q_TipoCodBar->Cancel();
            D()->Q_TipoCodBar->CancelUpdates();
            FormDriver::Click(F_TipoCodBar->B_Sair);
        });
        FormDriver::Click(D()->b_modificaTpCodBar);
        // ... the default itself saves again.
        ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 9001));
        driver.ExpectModal(TipoForm, [&](TForm *) {
            FormDriver::Type(F_TipoCodBar->dbDescricaoTipo, QStringLiteral("Boleto Santander 2"));
            FormDriver::Click(F_TipoCodBar->B_Grava);
        });
        FormDriver::Click(D()->b_modificaTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    // The new description is in the table although the detail was left by Sai. Saving in the type
    // form stores the type by itself, without waiting for the bank to be saved, and 9002 still has
    // its flag at 0.
    EXPECT_EQ(Tipos(), (QStringList{"33 Boleto Santander 2 1", "33 Concessionária 0"}));

    // A bank without types: nothing to delete or copy.
    Vai(341);
    driver.ExpectModal(Detalhe, [&](TForm *) {
        driver.ExpectMessage(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
        FormDriver::Click(D()->b_excluiTpCodBar);
        EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral(".:: Advertência ::."));
        driver.ExpectMessage(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
        FormDriver::Click(D()->b_copiaTpCodBar);
        EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral(".:: Advertência ::."));
        // The grid's pop-up menu answers Ctrl+Del with the same button.
        D()->PageControl1->SetActivePage(D()->TS_TipoCodBar);
        driver.ExpectMessage(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
        FormDriver::PressKey(D()->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral(".:: Advertência ::."));
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
}

// Type 9001 has two field rows. Answering no must leave the type and both rows; answering yes must
// remove all three without a second confirmation.
TEST_F(BancoRegistro, ATypeWithFieldMapsGoesWithThemAfterOneQuestion)
{
    const QString pergunta = QStringLiteral("Existem registros de campos para esse tipo de CodBar.\r"
                                            "Deseja excluir eles para poder continuar?");
    Vai(33);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 9001));
        // The answer is registered together with the expected text, before the click, because the
        // question is asked and answered while the click is still running.
        driver.ExpectMessage(pergunta, mrNo);
        FormDriver::Click(D()->b_excluiTpCodBar);
        EXPECT_EQ(Campos(QStringLiteral("9001")).size(), 2);
        EXPECT_EQ(Tipos().size(), 2);
        driver.ExpectMessage(pergunta, mrYes);
        FormDriver::Click(D()->b_excluiTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    // The detail was left by Sai after the deletion and the type is still gone, so cancelling the
    // bank's edit does not bring it back.
    EXPECT_EQ(Tipos(), QStringList{QStringLiteral("33 Concessionária 0")});
    EXPECT_TRUE(Campos(QStringLiteral("9001")).isEmpty());
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
    // Only one question was asked for the delete that went through.
    EXPECT_EQ(driver.MessagesSeen().size(), 2u);
}

// Starts from a bank without types and adds three field rows in one go. The type form is then left
// without pressing its own save button, so the type exists only because adding the first row
// stored it.
TEST_F(BancoRegistro, FieldMapRowsTakeTheirOrderAndOnlyRealColumnsOfTheModality)
{
    Vai(341);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        // "Adiciona" on a type never saved stores it first.
        driver.ExpectModal(TipoForm, [&](TForm *) {
            FormDriver::Type(F_TipoCodBar->dbDescricaoTipo, QStringLiteral("Boleto Itaú"));
            for (const char *nome : {"NOSSO_NUMERO", "CAMPO_LIVRE", "FATOR_VENCIMENTO"}) {
                driver.ExpectModal(LinhaForm, [&](TForm *) {
                    // A new row starts with kind "0" selected, and the test leaves it so. That is
                    // why the three rows read back at the end begin with 0.
                    EXPECT_EQ(F_Config_Boleto->DBRadioGroup1->Value(), QStringLiteral("0"));
                    FormDriver::Type(F_Config_Boleto->DBEdit2, QString::fromLatin1(nome));
                    FormDriver::Type(F_Config_Boleto->DBEdit4, QStringLiteral("20"));
                    FormDriver::Type(F_Config_Boleto->DBEdit5, QStringLiteral("5"));
                    FormDriver::Click(F_Config_Boleto->B_Grava);
                });
                FormDriver::Click(F_TipoCodBar->bt_Adiciona);
            }
            FormDriver::Click(F_TipoCodBar->B_Sair);
        });
        FormDriver::Click(D()->b_adicionaTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    // The id of the new type is not known beforehand, so it is looked up by bank. Exactly one row
    // must come back: the first of the three additions stores the type and the other two must
    // reuse it.
    const QStringList tipo = LinhasDe(QStringLiteral("SELECT id_tipo_codbar L FROM korva_fin.tipo_codbar "
                                                     "WHERE codigo_banco = 341"));
    ASSERT_EQ(tipo.size(), 1);
    // The orders run 1, 2, 3 as the rows were added. No description was typed, so the column name
    // stands in for it and appears twice in each line.
    EXPECT_EQ(Campos(tipo[0]), (QStringList{"0 1 NOSSO_NUMERO NOSSO_NUMERO -", "0 2 CAMPO_LIVRE CAMPO_LIVRE -",
                                            "0 3 FATOR_VENCIMENTO FATOR_VENCIMENTO -"}));
}

// Covers two things on type 9002: how the order of a new row is worked out, and how a bad column
// name is refused both on leaving the field and on saving.
TEST_F(BancoRegistro, TheNextRowFollowsTheLargestBarCodeOrderAndBadNamesAreRefused)
{
    // The orders are out of sequence on purpose. Kind 0 has 2, 5 and 1, and kind 1 has 9, so the
    // next order must be 6. Counting the rows of kind 0 would give 4, and taking the largest of
    // both kinds would give 10.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, ordem, descricao, nome_campo, "
        "posicao, tamanho, tipo) VALUES (9003, 9002, 2, 'Valor', 'VALOR_DOCUMENTO', 5, 11, 0), "
        "(9004, 9002, 5, NULL, 'NOSSO_NUMERO', 16, 4, 0), (9005, 9002, 1, 'Código', 'CAMPO_LIVRE', 1, 4, 0), "
        "(9006, 9002, 9, 'Linha', 'CAMPO_LIVRE', 1, 4, 1)"));
    Vai(33);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 9002));
        driver.ExpectModal(TipoForm, [&](TForm *) {
            driver.ExpectModal(LinhaForm, [&](TForm *) {
                TDataSet *linha = F_TipoCodBar->Q_Config_Boleto;
                EXPECT_EQ(linha->FieldByName(QStringLiteral("ORDEM"))->AsString(), QStringLiteral("6"));
                EXPECT_EQ(linha->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("0"));
                // Switching the new row to kind 1 must keep the order 6 it was given on creation.
                // It is not worked out again from the 9 already used by that kind.
                F_Config_Boleto->DBRadioGroup1->Buttons(1)->click();
                FormDriver::Focus(F_Config_Boleto->DBEdit3);
                EXPECT_EQ(linha->FieldByName(QStringLiteral("ORDEM"))->AsString(), QStringLiteral("6"));
                // Names the dictionary does not hold, or the record's keys.
                for (const char *nome : {"valor_documento", "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR",
                                         "VALOR_INEXISTENTE"}) {
                    SCOPED_TRACE(nome);
                    // Each name is refused twice, so the message is registered twice: here for
                    // leaving the field and below for the save. The lower-case "valor_documento"
                    // is among them, although VALOR_DOCUMENTO is a valid name, so the comparison
                    // depends on case.
                    driver.ExpectMessage(MsgNomeCampoInvalido);
                    FormDriver::Type(F_Config_Boleto->DBEdit2, QString::fromLatin1(nome));
                    FormDriver::Focus(F_Config_Boleto->DBEdit3);
                    // A refused name must not slip into the description, which a valid name would
                    // fill on a new row.
                    EXPECT_TRUE(linha->FieldByName(QStringLiteral("DESCRICAO"))->IsNull());
                    driver.ExpectMessage(MsgNomeCampoInvalido);
                    FormDriver::Click(F_Config_Boleto->B_Grava);
                    EXPECT_TRUE(F_Config_Boleto->Visible());
                }
                // A valid name on a new row with no description names it.
                FormDriver::Type(F_Config_Boleto->DBEdit2, QStringLiteral("NOSSO_NUMERO"));
                FormDriver::Focus(F_Config_Boleto->DBEdit3);
                EXPECT_EQ(linha->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("NOSSO_NUMERO"));
                FormDriver::Click(F_Config_Boleto->B_Grava);
            });
            FormDriver::Click(F_TipoCodBar->bt_Adiciona);
            // On a stored row the description stays as it was.
            ASSERT_TRUE(F_TipoCodBar->Q_Config_Boleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), 9004));
            driver.ExpectModal(LinhaForm, [&](TForm *) {
                // Row 9004 was seeded without a description. Entering its name again must not fill
                // it, because that is done for new rows alone; the "-" in the line "0 5
                // NOSSO_NUMERO - -" below confirms it after the save.
                FormDriver::Type(F_Config_Boleto->DBEdit2, QStringLiteral("NOSSO_NUMERO"));
                FormDriver::Focus(F_Config_Boleto->DBEdit3);
                EXPECT_TRUE(F_TipoCodBar->Q_Config_Boleto->FieldByName(QStringLiteral("DESCRICAO"))->IsNull());
                FormDriver::Click(F_Config_Boleto->B_Grava);
            });
            FormDriver::Click(F_TipoCodBar->bt_Modifica);
            FormDriver::Click(F_TipoCodBar->B_Sair);
        });
        FormDriver::Click(D()->b_modificaTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    // Rows are sorted by kind before order, so the new one appears as "1 6" ahead of the seeded "1
    // 9". None of the refused names left a row behind.
    EXPECT_EQ(Campos(QStringLiteral("9002")),
              (QStringList{"0 1 CAMPO_LIVRE Código -", "0 2 VALOR_DOCUMENTO Valor -", "0 5 NOSSO_NUMERO - -",
                           "1 6 NOSSO_NUMERO NOSSO_NUMERO -", "1 9 CAMPO_LIVRE Linha -"}));
}

// Copies two types of bank 33, one of them back to bank 33 itself. The copy takes the description
// and the field rows, but its default flag stays null whether the source had 1 or 0.
TEST_F(BancoRegistro, ATypeIsCopiedWholeToAnyRegisteredBankAndNeverAsItsDefault)
{
    struct Caso {
        int tipo;
        const char *destino;
    };
    // The default type with its rows to another bank, a type without rows to
    // the same bank.
    for (const Caso c : {Caso{9001, "237"}, Caso{9002, "33"}}) {
        SCOPED_TRACE(c.destino);
        Vai(33);
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), c.tipo));
            driver.ExpectModal(CopiaForm, [&](TForm *f) {
                auto *copia = static_cast<TF_Copia_Config_Boleto *>(f);
                EXPECT_EQ(copia->L_BancoOrigem->Caption(), QStringLiteral("33 - Santander"));
                FormDriver::Type(copia->edtBanco, QString::fromLatin1(c.destino));
                FormDriver::Click(copia->B_OK);
            });
            FormDriver::Click(D()->b_copiaTpCodBar);
            // After the copy the detail must still stand on the source type and not on the new row
            // or the first one, so the user's next click acts on the type they had chosen.
            EXPECT_EQ(D()->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsInteger(), c.tipo);
            Sai();
        });
        FormDriver::Click(F_Banco->B_Altera);
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Tipos(), (QStringList{"33 Boleto Santander 1", "33 Concessionária 0", "237 Boleto Santander -",
                                    "33 Concessionária -"}));
    // The fixture gives bank 237 no types, so the one found under it is the copy.
    const QString copia = LinhasDe(QStringLiteral("SELECT id_tipo_codbar L FROM korva_fin.tipo_codbar "
                                                  "WHERE codigo_banco = 237"))
                              .value(0);
    // Both kinds of row came along with their order and description. The source rows have no bank
    // of their own, while the copied ones carry the destination's 237.
    EXPECT_EQ(Campos(copia), (QStringList{"0 1 NOSSO_NUMERO Nosso número 237", "1 1 VALOR_DOCUMENTO Valor 237"}));
}

// Tries an unknown destination first and then a copy that breaks halfway. The trigger lets a row
// of kind 0 pass for bank 237 and raises on kind 1, so a copy that was not undone as a whole could
// leave the type and part of its map behind.
TEST_F(BancoRegistro, AnUnknownDestinationOrAFailureCopiesNothing)
{
    // Any row of the map failing on the way in fails the whole copy.
    korvatest::AdminExec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION korva_fin.falha_copia() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN IF NEW.codigo_banco = 237 AND NEW.tipo = 1 THEN RAISE EXCEPTION 'falha injetada'; END IF; "
        "RETURN NEW; END $$; "
        "DROP TRIGGER IF EXISTS falha_copia ON korva_fin.config_boleto; "
        "CREATE TRIGGER falha_copia BEFORE INSERT ON korva_fin.config_boleto "
        "FOR EACH ROW EXECUTE FUNCTION korva_fin.falha_copia()"));
    const QStringList antes = Tipos();
    Vai(33);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 9001));
        driver.ExpectModal(CopiaForm, [&](TForm *f) {
            auto *copia = static_cast<TF_Copia_Config_Boleto *>(f);
            FormDriver::Type(copia->edtBanco, QStringLiteral("999"));
            driver.ExpectMessage(QStringLiteral("Banco Destino informado (999) não encontrado !\r"
                                                "Informe um Banco válido!"));
            FormDriver::Click(copia->B_OK);
            // An unknown bank must not close the dialog. The focus goes back to the code, so the
            // user can correct it straight away.
            EXPECT_TRUE(copia->Visible());
            EXPECT_EQ(copia->ActiveControl(), copia->edtBanco);
            FormDriver::Type(copia->edtBanco, QStringLiteral("237"));
            // Calls the exit handler directly instead of moving the focus. It looks up the name
            // for 237 and shows it beside the code, before the copy itself is tried.
            copia->edtBancoExit(copia->edtBanco);
            EXPECT_EQ(copia->Label36->Caption(), QStringLiteral("Bradesco"));
            // The form's own text must be followed directly by the reason the server gave, so the
            // user sees why the copy failed.
            driver.ExpectMessageContaining(MsgFalhaCopiaTipo + QStringLiteral("falha injetada"));
            FormDriver::Click(copia->B_OK);
        });
        FormDriver::Click(D()->b_copiaTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    // The trigger sits on a table the other tests share, and TRUNCATE does not remove it. Left in
    // place, it would make the next copy to bank 237 fail. A failed ASSERT inside the dialogs
    // leaves just their lambda, so this line is still reached.
    korvatest::AdminExec(QStringLiteral("DROP TRIGGER falha_copia ON korva_fin.config_boleto"));
    EXPECT_EQ(Tipos(), antes);
    // The types alone would not show field rows left behind, so the map is checked separately
    // under the destination bank.
    EXPECT_TRUE(LinhasDe(QStringLiteral("SELECT 1 L FROM korva_fin.config_boleto WHERE codigo_banco = 237")).isEmpty());
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
}

// The seven cheque forms share a base class with a line and a column edit, so one table of
// buttons, titles and column names drives them. The values are first checked in the bank's record
// and then in the table after a single save.
TEST_F(BancoRegistro, EachChequeFormEditsTheCurrentBankAndKeepsAValueStillBeingTyped)
{
    struct Caso {
        // A pointer to member, not to a button: the table is built before the detail is opened,
        // and each button is looked up in the live form with D()->*c.botao.
        TSpeedButton *TF_Banco_Detalhe::*botao;
        const char *titulo;
        const char *linha;
        const char *coluna;
        // False for the due-date form, whose initial focus is left unchecked here.
        bool focaLinha;
    };
    const Caso casos[] = {
        {&TF_Banco_Detalhe::b_valor, "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR", true},
        {&TF_Banco_Detalhe::b_extenso1, "Detalhes do Extenso 1...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1", true},
        {&TF_Banco_Detalhe::b_extenso2, "Detalhes do Extenso 2...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2", true},
        {&TF_Banco_Detalhe::b_nominal, "Detalhes do Nominal...", "LINHA_NOMINAL", "COLUNA_NOMINAL", true},
        {&TF_Banco_Detalhe::b_cidade, "Detalhes da Cidade e Data...", "LINHA_DATA", "COLUNA_DATA", true},
        {&TF_Banco_Detalhe::b_ano, "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO", true},
        {&TF_Banco_Detalhe::btVencimento, "Detalhes Vencimento", "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO", false},
    };
    Vai(341);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        int n = 0;
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.titulo);
            // Gives each form its own pair of values, line n and column 40 + n: 1 and 41 for the
            // first form, 7 and 47 for the last. A form that wrote into another one's columns
            // would show up at once.
            ++n;
            driver.ExpectModal(QString::fromUtf8(c.titulo), [&](TForm *f) {
                auto *cheque = static_cast<TF_Detalhe_Banco_Cheque_Base *>(f);
                if (c.focaLinha)
                    EXPECT_EQ(f->ActiveControl(), cheque->Linha());
                // Only the year form has the list of digits. Picking its second entry, "2 - AA",
                // must store 2 in place of the default 4.
                if (auto *ano = dynamic_cast<TF_Detalhe_Banco_Cheque_Ano *>(f)) {
                    ASSERT_EQ(ano->DBLookupComboBox1->count(), 2);
                    EXPECT_EQ(ano->DBLookupComboBox1->itemText(0), QStringLiteral("4 - AAAA"));
                    EXPECT_EQ(ano->DBLookupComboBox1->itemText(1), QStringLiteral("2 - AA"));
                    ano->DBLookupComboBox1->SelectByUser(1);
                }
                // The line is typed last and the form is left directly afterwards, with no move to
                // another field. Its value is therefore still being typed when B_Sair is clicked
                // and must reach the record all the same.
                FormDriver::Type(cheque->Coluna(), QString::number(40 + n));
                FormDriver::Type(cheque->Linha(), QString::number(n));
                FormDriver::Click(cheque->B_Sair);
            });
            FormDriver::Click(D()->*c.botao);
            EXPECT_EQ(Q()->FieldByName(QString::fromLatin1(c.linha))->AsInteger(), n);
            EXPECT_EQ(Q()->FieldByName(QString::fromLatin1(c.coluna))->AsInteger(), 40 + n);
        }
        FormDriver::Click(D()->B_Grava);
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    EXPECT_EQ(LinhasDe(QStringLiteral(
                  "SELECT linha_valor || ' ' || coluna_valor || ' ' || linha_extenso1 || ' ' || linha_extenso2 || ' ' || "
                  "linha_nominal || ' ' || linha_data || ' ' || linha_ano || ' ' || ano_quantidade_casas || ' ' || "
                  "linha_vencimento || ' ' || coluna_vencimento L FROM korva_fin.banco WHERE codigo_banco = 341")),
              QStringList{QStringLiteral("1 41 2 3 4 5 6 2 7 47")});
}

// Adds one statement text to bank 341. It goes through the refusals first and ends with a row that
// can be saved, so the same form has to recover from each message.
TEST_F(BancoRegistro, AStatementTextNeedsItsDescriptionAndHistoriesOfTheRightKind)
{
    Vai(341);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        driver.ExpectModal(QStringLiteral("Banco Extrato Bancário"), [&](TForm *) {
            auto *f = F_Banco_Detalhe_Extrato_Bancario.data();
            EXPECT_EQ(f->ActiveControl(), f->DBEdit1);
            driver.ExpectMessage(MsgDescricaoExtratoVazia);
            FormDriver::Click(f->B_Grava);
            EXPECT_TRUE(f->Visible());
            FormDriver::Type(f->DBEdit1, QStringLiteral("ted recebida"));
            struct Caso {
                TDBEdit *edit;
                const char *codigo;
                const char *mensagem;
            };
            // History 501 belongs to a kind marked 'C' and 502 to one marked 'D'. DBEdit2 takes
            // credits and DBEdit3 debits, so each code is right in one field and wrong in the
            // other. Each field ends on a valid code, which the save below relies on.
            const Caso casos[] = {
                {f->DBEdit2, "502", "Histórico Bancário não é do tipo 'Crédito'."},
                {f->DBEdit2, "999", "Histórico Bancário Inexistente."},
                {f->DBEdit2, "501", nullptr},
                {f->DBEdit3, "501", "Histórico Bancário não é do tipo 'Débito'."},
                {f->DBEdit3, "502", nullptr},
            };
            for (const Caso &c : casos) {
                SCOPED_TRACE(c.codigo);
                if (c.mensagem)
                    driver.ExpectMessage(QString::fromUtf8(c.mensagem));
                FormDriver::Type(c.edit, QString::fromLatin1(c.codigo));
                // The code is checked when its field is left, so the message has to be registered
                // before this line.
                FormDriver::Focus(f->DBEdit1);
            }
            EXPECT_EQ(f->DBText1->Caption(), QStringLiteral("Depósito"));
            EXPECT_EQ(f->DBText2->Caption(), QStringLiteral("Tarifa"));
            FormDriver::Click(f->B_Grava);
        });
        FormDriver::Click(D()->b_adicionaExtrato);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    // The description was typed in lower case and is stored in capitals. The bank code and the
    // last two values, 1 and 0, were not typed at all: the form has to supply them.
    EXPECT_EQ(LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || historico_correspondente || ' ' || "
                                      "codigo_historico_bancario || ' ' || codigo_historico_bancario_deb || ' ' || "
                                      "atualiza_extrato || ' ' || forma_busca_hist_bancario L "
                                      "FROM korva_fin.historico_conciliacao_extrato")),
              QStringList{QStringLiteral("341 TED RECEBIDA 501 502 1 0")});
}

// Unlike the bank's own fields, product links do not wait for the detail to be saved. The table is
// read while the dialog is still open, and again after it was left by Sai.
TEST_F(BancoRegistro, AProductLinkIsAddedOrRemovedInTheDatabaseAtOnce)
{
    const auto produtos = [] {
        return LinhasDe(QStringLiteral("SELECT id_produto_financeiro L FROM korva_fin.banco_produto_financeiro "
                                       "WHERE codigo_banco = 341 ORDER BY 1"));
    };
    Vai(341);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) {
            TQuery *lista = F_PesquisaGlobal->Query.get();
            QStringList oferecidos;
            for (lista->First(); !lista->Eof(); lista->Next())
                oferecidos << lista->Fields(0)->AsString();
            // Product 1 is already linked to bank 341 by the fixture, so the search must leave it
            // out and offer the other two.
            EXPECT_EQ(oferecidos, (QStringList{"2", "3"}));
            ASSERT_TRUE(lista->Locate(lista->Fields(0)->FieldName(), 3));
            FormDriver::Click(F_PesquisaGlobal->B_OK);
        });
        FormDriver::Click(D()->SpeedButton2);
        EXPECT_EQ(produtos(), (QStringList{"1", "3"}));
        // The new link must be committed by the time the click returns, with no transaction kept
        // open while the user goes on in the detail.
        EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
        ASSERT_TRUE(D()->Q_BancoProduto->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 1));
        driver.ExpectMessage(QStringLiteral("Deseja excluir o registro ?"), mrYes);
        FormDriver::Click(D()->SpeedButton4);
        EXPECT_EQ(produtos(), QStringList{QStringLiteral("3")});
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    EXPECT_EQ(produtos(), QStringList{QStringLiteral("3")});
}

// The demo database as an installation gets it: a bank with its types, and
// one type with its field map, grabbed when KORVA_SHOT_DIR names a folder.
TEST_F(BancoRegistro, ADemoBankOpensWithItsTypesAndFieldMap)
{
    const receivertest::TBancoDemo banco(QStringLiteral("_banco_demo"));
    // Picks the lowest bank code that has a type with a field map, so the test does not depend on
    // which banks the demo data holds. With no such bank, min() gives null, the value becomes 0
    // and the assertion below stops the test before any session is switched.
    const int codigo = banco.Valor("SELECT min(t.codigo_banco) FROM korva_fin.tipo_codbar t "
                                   "WHERE EXISTS (SELECT 1 FROM korva_fin.config_boleto c "
                                   "WHERE c.id_tipo_codbar = t.id_tipo_codbar)")
                           .toInt();
    ASSERT_GT(codigo, 0);
    // The list made by SetUp works on the test session. It is freed before DBSync moves the module
    // to the demo session, and a new one is created there.
    TComponent::Free(F_Banco);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    const auto grava = [](TForm *f, const char *arquivo) {
        // Without the variable nothing is written, and the test still opens the same pages and
        // forms.
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(f, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QString::fromLatin1(arquivo)));
    };
    {
        FormDriver driver;
        CreateForm<TF_Banco>(Application, F_Banco);
        Vai(codigo);
        // Filled inside the inner dialog and checked after everything has closed. It stays 0 if
        // the type form did not open, so that case fails as well as an empty map.
        int linhas = 0;
        driver.ExpectModal(Detalhe, [&](TForm *f) {
            EXPECT_FALSE(D()->Q_TipoCodBar->IsEmpty());
            D()->PageControl1->SetActivePage(D()->TS_TipoCodBar);
            grava(f, "TF_Banco_Detalhe_demo.png");
            D()->PageControl1->SetActivePage(D()->TS_PagamentoEletronico);
            grava(f, "TF_Banco_Detalhe_pagamento_demo.png");
            D()->PageControl1->SetActivePage(D()->TS_Cheque);
            grava(f, "TF_Banco_Detalhe_cheque_demo.png");
            // Moves to a type of this bank that certainly has a field map; the first one in the
            // list may have none.
            ASSERT_TRUE(D()->Q_TipoCodBar->Locate(
                QStringLiteral("ID_TIPO_CODBAR"),
                banco.Valor(QStringLiteral("SELECT min(id_tipo_codbar) FROM korva_fin.config_boleto WHERE id_tipo_codbar "
                                           "IN (SELECT id_tipo_codbar FROM korva_fin.tipo_codbar WHERE codigo_banco = %1)")
                                .arg(codigo)
                                .toUtf8()
                                .constData())
                    .toInt()));
            driver.ExpectModal(TipoForm, [&](TForm *t) {
                linhas = F_TipoCodBar->Q_Config_Boleto->RecordCount();
                grava(t, "TF_TipoCodBar_demo.png");
                FormDriver::Click(F_TipoCodBar->B_Sair);
            });
            FormDriver::Click(D()->b_modificaTpCodBar);
            Sai();
        });
        FormDriver::Click(F_Banco->B_Altera);
        driver.ExpectNoErrors();
        EXPECT_GT(linhas, 0);
        // The order from here matters: the form goes first, then the module is pointed back to the
        // test session, and the demo session is ended last. That way neither the form nor the
        // module is left on a closed session, and TearDown finds the usual one.
        TComponent::Free(F_Banco);
    }
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

TEST_F(BancoRegistro, ABankGoesOnlyWhenNothingPointsToIt)
{
    const auto bancos = [] {
        return LinhasDe(QStringLiteral("SELECT codigo_banco L FROM korva_fin.banco WHERE codigo_banco IN (33, 748) "
                                       "ORDER BY 1"));
    };
    FormDriver driver;
    // Its types point to 33: the server refuses, the bank stays.
    Vai(33);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    // The server's refusal may come out of the click as an exception. It is swallowed because the
    // test is about what remains afterwards: the bank still there and no transaction open.
    try {
        FormDriver::Click(F_Banco->B_Exclui);
    } catch (const Exception &) {
    }
    EXPECT_EQ(bancos(), (QStringList{"33", "748"}));
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
    // The refusal just seen was expected. Clearing it lets ExpectNoErrors below judge the second
    // deletion alone.
    driver.ClearErrors();
    // Nothing points to 748.
    Vai(748);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(F_Banco->B_Exclui);
    driver.ExpectNoErrors();
    EXPECT_EQ(bancos(), QStringList{QStringLiteral("33")});
}
