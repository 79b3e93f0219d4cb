// The bank register driven as a user would, on the real database: a new
// bank and its defaults, the export names it may carry, the identification
// lock, the code and ISPB edits, the bar-code types with their field maps
// and the copy of a type between banks.

#include "forms-base/tests/FormsBaseTestSupport.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Config_Boleto.h"
#include "payables/U_Copia_Config_Boleto.h"
#include "payables/U_TipoCodBar.h"
#include "platform/db/Database.h"
#include "platform/ui/TestDriver.h"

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
         korva_fin.homologacao_boleto, korva_fin.banco CASCADE;
DELETE FROM korva.usuario_restricao;
INSERT INTO korva_fin.banco (codigo_banco, nome, home_page) VALUES
  (1, 'Banco do Brasil', 'www.bb.com.br'), (33, 'Santander', 'www.santander.com.br'),
  (104, 'Caixa', NULL), (237, 'Bradesco', 'www.bradesco.com.br'), (341, 'Itaú', 'www.itau.com.br');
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

const QString Detalhe = QStringLiteral("Detalhes do Banco");
const QString TipoForm = QStringLiteral("Tipo de CodBar");
const QString LinhaForm = QStringLiteral("Detalhes Pagamento Eletrônico");
const QString CopiaForm = QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro");

class BancoRegistro : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvatest::AdminExec(Fixture);
        CreateForm<TF_Banco>(Application, F_Banco);
    }
    void TearDown() override
    {
        if (F_Banco)
            TComponent::Free(F_Banco);
        ModuleTest::TearDown();
    }
    TQuery *Q() { return F_Banco->Q_Banco; }
    TF_Banco_Detalhe *D() { return F_Banco_Detalhe; }
    void Vai(int codigo) { ASSERT_TRUE(Q()->Locate(QStringLiteral("CODIGO_BANCO"), codigo)); }
    static QStringList Tipos()
    {
        return LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || descricao || ' ' || coalesce(codigo_barra_padrao::text, '-') L "
                                       "FROM korva_fin.tipo_codbar ORDER BY id_tipo_codbar"));
    }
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
        Q()->Cancel();
        Q()->CancelUpdates();
        FormDriver::Click(D()->B_Sair);
    }
};
} // namespace


TEST_F(BancoRegistro, ANewBankGetsTheRegistersDefaultsAndNeverAFirstRemittanceBelowOne)
{
    for (const QString &numero : {QStringLiteral("0"), QString()}) {
        SCOPED_TRACE(numero.toStdString());
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.banco WHERE codigo_banco = 905"));
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            EXPECT_FALSE(D()->DBEdit1->ReadOnly());
            EXPECT_EQ(D()->PageControl1->ActivePage(), D()->TS_Extrato);
            FormDriver::Type(D()->DBEdit1, QStringLiteral("905"));
            FormDriver::Type(D()->DBEdit2, QStringLiteral("Banco Novo"));
            if (numero.isEmpty())
                Q()->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"))->Clear();
            else
                FormDriver::Type(D()->DBEdit_NumeroInicial, numero);
            FormDriver::Click(D()->B_Grava);
        });
        FormDriver::Click(F_Banco->B_Novo);
        driver.ExpectNoErrors();
        EXPECT_EQ(LinhasDe(QStringLiteral(
                      "SELECT nome || '|' || numero_inicial_remessa_pagfor || '|' || descricao_vencimento || '|' || "
                      "leiaute_pagfor || '|' || ano_quantidade_casas || '|' || tipo_numeracao_boleto || '|' || "
                      "numero_documento_boleto || '|' || banco_correspondente || '|' || linha_valor || '|' || "
                      "coluna_ano_cheque3 || '|' || impressao_oitavos || '|' || coalesce(linha_vencimento::text, '-') L "
                      "FROM korva_fin.banco WHERE codigo_banco = 905")),
                  QStringList{QStringLiteral("Banco Novo|1|BOM PARA |CNAB 240|4|B|T|0|0|0|0|-")});
    }
}

TEST_F(BancoRegistro, OnlyTheModulesOwnExportsMayBeNamedForRemittanceAndReturn)
{
    struct Caso {
        const char *remessa;
        const char *retorno;
        const QString *mensagem;
    };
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
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'antes', "
                                            "retorno_pagamento_eletronico = 'antes' WHERE codigo_banco = 341"));
        Q()->Close();
        Q()->Open();
        Vai(341);
        FormDriver driver;
        driver.ExpectModal(Detalhe, [&](TForm *) {
            FormDriver::Type(D()->DBEdit_Remessa, QString::fromLatin1(c.remessa));
            FormDriver::Type(D()->DBEdit_Retorno, QString::fromLatin1(c.retorno));
            if (!*c.remessa)
                Q()->FieldByName(QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"))->Clear();
            if (!*c.retorno)
                Q()->FieldByName(QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"))->Clear();
            if (c.mensagem) {
                driver.ExpectMessage(*c.mensagem);
                FormDriver::Click(D()->B_Grava);
                EXPECT_TRUE(D()->Visible());
                Sai();
            } else {
                FormDriver::Click(D()->B_Grava);
            }
        });
        FormDriver::Click(F_Banco->B_Altera);
        const QString esperado = c.mensagem ? QStringLiteral("antes|antes")
                                            : QString::fromLatin1(c.remessa) + QLatin1Char('|') + QString::fromLatin1(c.retorno);
        EXPECT_EQ(LinhasDe(QStringLiteral("SELECT coalesce(remessa_pagamento_eletronico, '') || '|' || "
                                          "coalesce(retorno_pagamento_eletronico, '') L FROM korva_fin.banco "
                                          "WHERE codigo_banco = 341")),
                  QStringList{esperado});
    }
}

TEST_F(BancoRegistro, AHomologatedBankKeepsItsIdentificationOthersMayChangeTheirCode)
{
    struct Caso {
        int banco;
        bool travado;
    };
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
    Vai(341);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        FormDriver::Type(D()->DBEdit1, QStringLiteral("342"));
        FormDriver::Type(D()->DBEdit2, QStringLiteral("Itaú Unibanco"));
        FormDriver::Click(D()->B_Grava);
    });
    FormDriver::Click(F_Banco->B_Altera);
    driver.ExpectNoErrors();
    EXPECT_EQ(LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || nome L FROM korva_fin.banco "
                                      "WHERE codigo_banco IN (341, 342)")),
              QStringList{QStringLiteral("342 Itaú Unibanco")});

    // A code its types point to is refused by the server; nothing changes.
    Vai(33);
    driver.ExpectModal(Detalhe, [&](TForm *) {
        FormDriver::Type(D()->DBEdit1, QStringLiteral("34"));
        FormDriver::Type(D()->DBEdit2, QStringLiteral("Outro"));
        FormDriver::Click(D()->B_Grava);
        EXPECT_TRUE(D()->Visible());
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    EXPECT_FALSE(driver.Errors().isEmpty());
    EXPECT_EQ(LinhasDe(QStringLiteral("SELECT codigo_banco || ' ' || nome L FROM korva_fin.banco "
                                      "WHERE codigo_banco IN (33, 34)")),
              QStringList{QStringLiteral("33 Santander")});
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
}

TEST_F(BancoRegistro, TheCodeCopiesARegisteredBanksNameAndTheIspbTakesEightDigits)
{
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        FormDriver::Type(D()->DBEdit1, QStringLiteral("237"));
        FormDriver::Focus(D()->DBEdit3);
        EXPECT_EQ(D()->DBEdit2->Text(), QStringLiteral("Bradesco"));
        EXPECT_EQ(Q()->FieldByName(QStringLiteral("HOME_PAGE"))->AsString(), QStringLiteral("www.bradesco.com.br"));
        FormDriver::Type(D()->DBEdit1, QStringLiteral("777"));
        FormDriver::Focus(D()->DBEdit3);
        EXPECT_TRUE(Q()->FieldByName(QStringLiteral("NOME"))->IsNull());
        EXPECT_TRUE(Q()->FieldByName(QStringLiteral("HOME_PAGE"))->IsNull());
        D()->PageControl1->SetActivePage(D()->TS_PagamentoEletronico);
        FormDriver::Type(D()->DBEdit_ISPB, QStringLiteral("12ab3-45678901"));
        EXPECT_EQ(D()->DBEdit_ISPB->Text(), QStringLiteral("12345678"));
        Sai();
    });
    FormDriver::Click(F_Banco->B_Novo);
}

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
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
}

TEST_F(BancoRegistro, ATypeWithFieldMapsGoesWithThemAfterOneQuestion)
{
    const QString pergunta = QStringLiteral("Existem registros de campos para esse tipo de CodBar.\r"
                                            "Deseja excluir eles para poder continuar?");
    Vai(33);
    FormDriver driver;
    driver.ExpectModal(Detalhe, [&](TForm *) {
        ASSERT_TRUE(D()->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 9001));
        driver.ExpectMessage(pergunta, mrNo);
        FormDriver::Click(D()->b_excluiTpCodBar);
        EXPECT_EQ(Campos(QStringLiteral("9001")).size(), 2);
        EXPECT_EQ(Tipos().size(), 2);
        driver.ExpectMessage(pergunta, mrYes);
        FormDriver::Click(D()->b_excluiTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    EXPECT_EQ(Tipos(), QStringList{QStringLiteral("33 Concessionária 0")});
    EXPECT_TRUE(Campos(QStringLiteral("9001")).isEmpty());
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
    // Only one question was asked for the delete that went through.
    EXPECT_EQ(driver.MessagesSeen().size(), 2u);
}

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
    const QStringList tipo = LinhasDe(QStringLiteral("SELECT id_tipo_codbar L FROM korva_fin.tipo_codbar "
                                                     "WHERE codigo_banco = 341"));
    ASSERT_EQ(tipo.size(), 1);
    EXPECT_EQ(Campos(tipo[0]), (QStringList{"0 1 NOSSO_NUMERO NOSSO_NUMERO -", "0 2 CAMPO_LIVRE CAMPO_LIVRE -",
                                            "0 3 FATOR_VENCIMENTO FATOR_VENCIMENTO -"}));
}

TEST_F(BancoRegistro, TheNextRowFollowsTheLargestBarCodeOrderAndBadNamesAreRefused)
{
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
                F_Config_Boleto->DBRadioGroup1->Buttons(1)->click();
                FormDriver::Focus(F_Config_Boleto->DBEdit3);
                EXPECT_EQ(linha->FieldByName(QStringLiteral("ORDEM"))->AsString(), QStringLiteral("6"));
                // Names the dictionary does not hold, or the record's keys.
                for (const char *nome : {"valor_documento", "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR",
                                         "VALOR_INEXISTENTE"}) {
                    SCOPED_TRACE(nome);
                    driver.ExpectMessage(MsgNomeCampoInvalido);
                    FormDriver::Type(F_Config_Boleto->DBEdit2, QString::fromLatin1(nome));
                    FormDriver::Focus(F_Config_Boleto->DBEdit3);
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
    EXPECT_EQ(Campos(QStringLiteral("9002")),
              (QStringList{"0 1 CAMPO_LIVRE Código -", "0 2 VALOR_DOCUMENTO Valor -", "0 5 NOSSO_NUMERO - -",
                           "1 6 NOSSO_NUMERO NOSSO_NUMERO -", "1 9 CAMPO_LIVRE Linha -"}));
}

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
            EXPECT_EQ(D()->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsInteger(), c.tipo);
            Sai();
        });
        FormDriver::Click(F_Banco->B_Altera);
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Tipos(), (QStringList{"33 Boleto Santander 1", "33 Concessionária 0", "237 Boleto Santander -",
                                    "33 Concessionária -"}));
    const QString copia = LinhasDe(QStringLiteral("SELECT id_tipo_codbar L FROM korva_fin.tipo_codbar "
                                                  "WHERE codigo_banco = 237"))
                              .value(0);
    EXPECT_EQ(Campos(copia), (QStringList{"0 1 NOSSO_NUMERO Nosso número 237", "1 1 VALOR_DOCUMENTO Valor 237"}));
}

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
            EXPECT_TRUE(copia->Visible());
            EXPECT_EQ(copia->ActiveControl(), copia->edtBanco);
            FormDriver::Type(copia->edtBanco, QStringLiteral("237"));
            copia->edtBancoExit(copia->edtBanco);
            EXPECT_EQ(copia->Label36->Caption(), QStringLiteral("Bradesco"));
            driver.ExpectMessageContaining(MsgFalhaCopiaTipo + QStringLiteral("falha injetada"));
            FormDriver::Click(copia->B_OK);
        });
        FormDriver::Click(D()->b_copiaTpCodBar);
        Sai();
    });
    FormDriver::Click(F_Banco->B_Altera);
    korvatest::AdminExec(QStringLiteral("DROP TRIGGER falha_copia ON korva_fin.config_boleto"));
    EXPECT_EQ(Tipos(), antes);
    EXPECT_TRUE(LinhasDe(QStringLiteral("SELECT 1 L FROM korva_fin.config_boleto WHERE codigo_banco = 237")).isEmpty());
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
}
