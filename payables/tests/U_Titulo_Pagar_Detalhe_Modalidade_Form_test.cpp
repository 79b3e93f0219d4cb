// The payment-modality form's screen against the real database: the bank tab
// the paying bank chooses, what a showing defaults, clears and locks, the
// paying-bank edit, and the bar-code field list.

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/DataSource.h"
#include "platform/db/StatementLog.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Company 939, titles of 1.000,00: 93901 of supplier 93901 (bank data in its
// register), 93902 of supplier 93902 (bank data only in its entity's active
// account). Banks set up for payment files, 104 not.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento BETWEEN 93901 AND 93999;
DELETE FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 93901 AND 93999;
DELETE FROM korva_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 93901 AND 93999;
DELETE FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 93901 AND 93999;
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 93901 AND 93999;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 93901 AND 93999 OR codigo_empresa = 939;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, validar_cnpj_cpf)
  VALUES (1, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (939, 'Frigorífico Tela Modalidade', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 939;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (939, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 939;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 939);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (93901, 'M92', 'Modalidade') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 93901;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (93901, 'KORVA_APP');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (399, 'HSBC'),
  (33, 'Santander'), (756, 'Sicoob'), (104, 'Caixa'), (1, 'Banco do Brasil') ON CONFLICT DO NOTHING;
UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'ex_gera_pagamento_eletronico_cnab240', leiaute_pagfor = 'CNAB 240'
  WHERE codigo_banco IN (237, 341, 399, 33, 756, 1);
UPDATE korva_fin.banco SET remessa_pagamento_eletronico = NULL, leiaute_pagfor = NULL WHERE codigo_banco = 104;
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (93901, 'Granja Poupança Ltda', 'Poupança'), (93902, 'Sítio Entidade Ltda', 'Entidade')
  ON CONFLICT (codigo_fornecedor) DO NOTHING;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'J', tipo_conta = '2', codigo_banco = 341,
  codigo_agencia = '1234', digito_agencia = '5', conta_corrente_fornecedor = '98765', digito_conta_corrente = '0',
  id_entidade = 93901, tipo_chave = NULL, chave_pix = NULL WHERE codigo_fornecedor = 93901;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'F', tipo_conta = NULL, codigo_banco = NULL,
  codigo_agencia = NULL, digito_agencia = NULL, conta_corrente_fornecedor = NULL, digito_conta_corrente = NULL,
  id_entidade = 93902, tipo_chave = '02', chave_pix = 'sitio@example.com' WHERE codigo_fornecedor = 93902;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (93901, 'Granja Poupança', 1),
  (93902, 'Sítio Entidade', 1) ON CONFLICT (id_entidade) DO UPDATE SET ativa = 1;
DELETE FROM korva_fin.conta_corrente_entidade WHERE id_conta_corrente_entidade BETWEEN 93901 AND 93999;
INSERT INTO korva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,
  digito_agencia, conta, digito_conta, ativa) VALUES
  (93901, 93902, 399, '1111', '1', '11111', '1', 0), (93902, 93902, 237, '4321', '7', '88888', '8', 1),
  (93903, 93902, 33, '2222', '2', '22222', '2', 1);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (93901, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, data_baixa, sequencial_especie_titulo,
  origem, usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
SELECT k, 939, 939, f, 'MOD-' || k, 1000, current_date, current_date + 40, current_date + 40, b, 93901, 'D',
  'KORVA_APP', 1, 'N', 'P'
FROM (VALUES (93901, 93901, NULL::timestamp), (93902, 93902, NULL), (93903, 93901, current_date - 1)) AS v (k, f, b);
INSERT INTO korva_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, codigo_empresa, codigo_banco)
  VALUES (93901, 939, 237) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
  numero_pagamento, data_pagamento) VALUES (93901, 939, 93901, 93901, current_date);
)SQL");

// Names are looked up as component names, so the mixed prefixes must stay as they are. The order
// here is also the order in which Abas() joins the visible tabs.
const char *const AbasBanco[] = {"TabBrasil", "TabSantander", "tabBanrisul", "TabBradesco", "TabBradescoCNAB240",
                                 "TabItau", "TabReal", "TabHSBC", "TabUnibanco", "TabCitibank", "tabSofisa",
                                 "TbSSicoob", "tabSafra"};

// Each test picks a title with Abre, puts M into insert or edit, calls a handler of the form
// directly, and reads the outcome back from M's fields and the form's controls. Records are left
// with Cancel and not posted, so when a test needs a stored record it inserts the row by SQL first
// and then calls Abre again to read it.
class TelaModalidade : public pagartest::ListaPagarTeste {
protected:
    // The script can be run over its own leftovers: it deletes the 939xx payment and modality rows
    // before the titles, then inserts afresh. Rows that may exist already, such as banks and
    // suppliers, are inserted with ON CONFLICT and then updated where the tests depend on their
    // values. Modality rows added by a test belong to title 93901, so the next run removes them
    // too.
    void SetUp() override { Prepara(Fixture); }
    void AposNovaLista() override
    {
        // Both are plain pointers to objects held elsewhere. det is dereferenced here, so it has
        // to be set before this runs.
        form = F_Titulo_Pagar_Detalhe_Modalidade;
        M = det->Q_Titulo_Modalidade;
    }
    // Brings the screen to the title with key `chave`: the title is opened in Q, both forms are
    // given their main tables, and M is reopened on that title's modality records. M is left
    // browsing, so the caller must still call Insert, Edit or Novo before writing a field.
    void Abre(double chave)
    {
        pagartest::AbreComoChamador(lista, 0, chave);
        // Stops before the key is read from an empty Q. ASSERT returns from this function alone,
        // which is why Abre has to return void.
        ASSERT_FALSE(Q->IsEmpty()) << chave;
        det->MainTable = Q;
        form->MainTable = M;
        // Closed first so that the Open below runs the query again with the new CHAVE; this is
        // also how a second Abre in one test picks up a row inserted by SQL in between.
        M->Close();
        M->ParamByName("CHAVE").SetValue(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        M->Open();
        det->AbreTotalModalidade();
    }
    // The bank tabs shown, joined.
    QString Abas()
    {
        // Because the result holds each visible bank tab, comparing it with a single name such as
        // "TabItau" also proves that the other listed tabs are hidden. With no tab shown the
        // result is empty.
        QStringList v;
        for (const char *a : AbasBanco)
            if (form->Componente<TTabSheet>(a)->TabVisible())
                v << QString::fromLatin1(a);
        return v.join(u' ');
    }
    // Gives the field's text. Where a test has to prove that a field was cleared to null, it asks
    // IsNull on the field instead of comparing this text.
    QString Col(const char *c) { return M->FieldByName(QString::fromLatin1(c))->AsString(); }
    void Poe(const char *c, const QString &v) { M->FieldByName(QString::fromLatin1(c))->SetAsString(v); }
    // Finds a control by name, as a plain TControl unless the test needs members of a narrower
    // type. A missing control is reported with its name, but null is still returned, since gtest's
    // ASSERT cannot be used in a function that returns a value.
    template <class T = TControl> T *C(const char *nome)
    {
        T *c = form->Componente<T>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    void Admin(const QString &sql) { korvatest::AdminExec(sql); }
    // A new record of the current title on paying bank `banco` with `modalidade`.
    void Novo(int banco, const char *modalidade)
    {
        // Leaves M in insert state with the bank set before the modality. The caller must end with
        // M->Cancel() before starting the next record.
        M->Insert();
        M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        Poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(modalidade));
    }

    // Neither pointer is owned by the fixture; AposNovaLista fills them in.
    TF_Titulo_Pagar_Detalhe_Modalidade *form = nullptr;
    TQuery *M = nullptr;
};

TEST_F(TelaModalidade, TheBankTabFollowsThePayingBankAndItsLayout)
{
    Abre(93901);
    // The loop below writes the paying bank into this one unposted record again and again, so each
    // case also starts from the tab left by the case before it.
    M->Insert();
    struct Caso {
        int banco;
        const char *leiaute;
        const char *abas;
    } casos[] = {
        {237, "CNAB 240", "TabBradescoCNAB240"}, {237, "CNAB 400", "TabBradesco"}, {237, "", "TabBradesco"},
        {341, "", "TabItau"}, {399, "", "TabHSBC"}, {1, "", "TabBrasil"}, {104, "", ""},
    };
    for (const Caso &c : casos) {
        M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(c.banco);
        // Set by hand because MostraTabBanco is called directly here. In the paying-bank exit test
        // the same member is filled by DBEdit2Exit from the bank's row.
        form->leiaute_pagfor = QString::fromLatin1(c.leiaute);
        // The Pix tab and the note panel are switched on before each call, so finding them hidden
        // afterwards proves that MostraTabBanco hid them and that they were not simply hidden
        // already.
        C<TTabSheet>("TabPix")->SetTabVisible(true);
        C<TPanel>("pnlObservacao")->SetVisible(true);
        // Name and document as they stood before the call. They are compared for bank 104 alone:
        // choosing a bank without a tab must leave the favoured party's data untouched.
        const QString antes = Col("RAZAO_SOCIAL_FAVORECIDO") + Col("CNPJ_CPF_FAVORECIDO");
        form->MostraTabBanco();
        EXPECT_EQ(Abas(), QString::fromLatin1(c.abas)) << c.banco << c.leiaute;
        EXPECT_FALSE(C<TTabSheet>("TabPix")->TabVisible());
        EXPECT_FALSE(C<TPanel>("pnlObservacao")->Visible());
        if (c.banco == 104)
            EXPECT_EQ(Col("RAZAO_SOCIAL_FAVORECIDO") + Col("CNPJ_CPF_FAVORECIDO"), antes);
    }
    M->Cancel();
    // Each bank tab holds its own page of payment kinds.
    EXPECT_EQ(C<TPageControl>("PageControl2")->PageCount(), 5);
    EXPECT_EQ(C<TPageControl>("pgFormaLancBradesco")->PageCount(), 6);
    EXPECT_EQ(C<TTabSheet>("TabPix")->PageControl(), C<TPageControl>("pgFormaLancBradesco"));
    // Thirteen pages match the thirteen names in AbasBanco. A bank tab added to the form needs its
    // name there as well, or Abas() will not notice it.
    EXPECT_EQ(C<TPageControl>("PageControl1")->PageCount(), 13);
}

TEST_F(TelaModalidade, TheCitiBankBranchListHasItsElevenRows)
{
    // The method returns SQL text, not rows. Its text is wrapped below as a derived table, so it
    // must remain a single SELECT without a closing semicolon.
    const QString sql = form->ListaFiliaisCitiBank();
    EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT /*PRG #6018 */ '001'"))) << sql.toStdString();
    TQuery q(QStringLiteral("Q_Filial"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("select * from (") + sql + QStringLiteral(") x where \"Código\" = :codigo_filial"));
    // Branch codes are text with leading zeros, so the value is bound as a string: "010" finds
    // CURITUBA, where the number 10 would be a different value.
    q.ParamByName("codigo_filial").SetAsString(QStringLiteral("010"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Filial"))->AsString(), QStringLiteral("CURITUBA"));
    // The same query object is used again, so it is closed before its SQL is replaced by the
    // count.
    q.Close();
    q.SQL().SetText(QStringLiteral("select count(*) n from (") + sql + QStringLiteral(") x"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("n"))->AsInteger(), 11);
}

TEST_F(TelaModalidade, TheBarCodeListTakesNoNewRowAndWritesTypedValuesOnRowChange)
{
    Abre(93901);
    // The bar-code list writes into the current modality record, so M has to be in insert or edit
    // state before a value is typed in the grid.
    M->Insert();
    TQuery *G = form->Q_Grid.get();
    // Two constant rows stand in the grid. NOME_CAMPO names the field of M that receives the row's
    // VALOR_CAMPO, so the first row feeds NOSSO_NUMERO and the second CARTEIRA.
    G->SQL().SetText(QStringLiteral("SELECT * FROM (VALUES ('Nosso número', '123', 'NOSSO_NUMERO'),"
                                    " ('Carteira', '09', 'CARTEIRA')) AS v (DESCRICAO_CAMPO, VALOR_CAMPO, NOME_CAMPO)"));
    G->Open();
    // A refused Append raises EAbort, and the row count must still be 2 afterwards, so no blank
    // row is left behind.
    EXPECT_THROW(G->Append(), EAbort);
    EXPECT_EQ(G->RecordCount(), 2);
    G->Edit();
    G->FieldByName("VALOR_CAMPO")->SetAsString(QStringLiteral("4567"));
    // Leaving the row is what stores the typed value: "4567" replaces "123" and reaches
    // NOSSO_NUMERO without an explicit Post.
    G->Next();
    EXPECT_EQ(Col("NOSSO_NUMERO"), QStringLiteral("4567"));
    // The second row was never edited, yet its "09" must be in M as well, so the transfer is not
    // limited to the row that was typed in.
    EXPECT_EQ(Col("CARTEIRA"), QStringLiteral("09"));
    G->Close();
    M->Cancel();
}

TEST_F(TelaModalidade, ThePayingBankExitDefaultsThePayeeBankAndRefusesAnUnsetBank)
{
    FormDriver driver;
    // Supplier 93902 has no bank: its entity's active account gives 237.
    Abre(93902);
    M->Insert();
    // The payee bank is emptied first, so the 237 checked below can only come from the exit's own
    // default.
    M->FieldByName("CODIGO_BANCO_FORNECEDOR")->Clear();
    M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(341);
    form->DBEdit2Exit(nullptr);
    // The entity's accounts are 399 (inactive), 237 (active) and 33 (active too). The result 237
    // shows that the inactive one was passed over and that, of the two active ones, the one with
    // the lower id was taken.
    EXPECT_EQ(Col("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237"));
    EXPECT_EQ(Col("BANCO_CREDITO"), QStringLiteral("Bradesco"));
    EXPECT_EQ(Col("BANCO_MODALIDADE"), QStringLiteral("Itaú"));
    // The exit also loads the paying bank's layout, "CNAB 240" for 341 in the fixture, and
    // switches the tab, so one call updates names, layout and screen together.
    EXPECT_EQ(form->leiaute_pagfor, QStringLiteral("CNAB 240"));
    EXPECT_EQ(Abas(), QStringLiteral("TabItau"));

    // The message appears while the exit is running, so the expectation must be registered before
    // the call.
    driver.ExpectMessage(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
    // Bank 104 does exist in the table, but its payment-file columns are null in the fixture. That
    // is enough for the exit to report it as not found and abort.
    M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(104);
    EXPECT_THROW(form->DBEdit2Exit(nullptr), EAbort);
    // The tab of the previous bank, TabItau, must not stay visible after the refusal.
    EXPECT_EQ(Abas(), QString());
    M->Cancel();

    // A stored record gets its stored payee bank back.
    Admin(QStringLiteral("INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade,"
                         " sequencial_titulo_pagar, valor, modalidade_pagamento, codigo_banco_modalidade,"
                         " codigo_banco_fornecedor, descricao_modalidade) VALUES (93911, 93901, 100, '01', 341, 33,"
                         " 'Crédito Conta Corrente');"));
    // Opened again so that M holds the row just inserted; Edit then works on a stored record and
    // not on a new one.
    Abre(93901);
    M->Edit();
    // An unsaved 399 is put over the stored 33. The exit must bring back 33, and not 341, which is
    // the bank in supplier 93901's register: for a stored record the stored value goes first.
    M->FieldByName("CODIGO_BANCO_FORNECEDOR")->SetAsInteger(399);
    form->DBEdit2Exit(nullptr);
    EXPECT_EQ(Col("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("33"));
    EXPECT_EQ(Col("BANCO_CREDITO"), QStringLiteral("Santander"));
    M->Cancel();
    driver.ExpectNoErrors();
}


TEST_F(TelaModalidade, ShowingClearsThePayeeAccountForPixAsTheModalityAsks)
{
    Abre(93901);
    // "45" on a new record: the supplier's account is defaulted, then cleared.
    Novo(341, "45");
    // Given a value beforehand, so that the null check below proves the clearing.
    Poe("PIX_QRCODE", QStringLiteral("000201QR"));
    // The handler is called directly, with no sender, so the defaults and locks of a showing are
    // tested without opening the window.
    form->FormShow(nullptr);
    for (const char *c : {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "PIX_QRCODE", "BANCO_CREDITO"})
        EXPECT_TRUE(M->FieldByName(QString::fromLatin1(c))->IsNull()) << c;
    M->Cancel();
    // "47" on a new record keeps the key and takes the supplier's account.
    Novo(341, "47");
    Poe("TIPO_CHAVE", QStringLiteral("02"));
    Poe("CHAVE_PIX", QStringLiteral("granja@example.com"));
    form->FormShow(nullptr);
    EXPECT_EQ(Col("CHAVE_PIX"), QStringLiteral("granja@example.com"));
    // The values 341 and 98765 are those of supplier 93901's register in the fixture. The typed
    // key stays, since on a new record "47" clears neither the key nor the account.
    EXPECT_EQ(Col("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
    EXPECT_EQ(Col("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("98765"));
    EXPECT_EQ(form->NovoCodBanco, 341.0);
    M->Cancel();
    // "47" on a stored record clears the account and the key.
    Admin(QStringLiteral("INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade,"
                         " sequencial_titulo_pagar, valor, modalidade_pagamento, codigo_banco_modalidade,"
                         " codigo_banco_fornecedor, tipo_chave, chave_pix, descricao_modalidade) VALUES"
                         " (93912, 93901, 100, '47', 341, 33, '02', 'k@example.com', 'Pix');"));
    Abre(93901);
    // The modality is the same "47" as above, but the record is now in edit state and not insert.
    // That difference alone turns the outcome round: account and key, filled in by the INSERT,
    // must both end up null.
    M->Edit();
    form->FormShow(nullptr);
    for (const char *c : {"CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "TIPO_CHAVE", "CHAVE_PIX"})
        EXPECT_TRUE(M->FieldByName(QString::fromLatin1(c))->IsNull()) << c;
    M->Cancel();
}

TEST_F(TelaModalidade, ATitlesFavouredPartyLocksThePayeeEditsForThatTitleOnly)
{
    // Title 93902 belongs to supplier 93902, so a favoured party of 93901 is someone other than
    // the supplier. The update comes before Abre because Q has to read it.
    Admin(QStringLiteral("UPDATE korva_fin.titulo_pagar SET codigo_favorecido = 93901"
                         " WHERE sequencial_titulo_pagar = 93902;"));
    Abre(93902);
    Novo(237, "01");
    form->leiaute_pagfor = QStringLiteral("CNAB 400");
    form->FormShow(nullptr);
    // Expected values are taken from the title's own favoured-party columns in Q, which shows that
    // these and not the supplier's data fill the record.
    EXPECT_EQ(Col("RAZAO_SOCIAL_FAVORECIDO"), Q->FieldByName("RAZAO_FAVORECIDO")->AsString());
    EXPECT_EQ(Col("CODIGO_BANCO_FORNECEDOR"), Q->FieldByName("CODIGO_BANCO_FAVORECIDO_CCE")->AsString());
    // The pointer is kept for the second half of the test, where the same control of the same form
    // must be found unlocked.
    auto *payee = C<TDBEdit>("DBEdit19");
    EXPECT_TRUE(payee->ReadOnly());
    EXPECT_EQ(payee->Color(), clBtnFace);
    EXPECT_TRUE(C<TDBEdit>("dbeCnpjCpfFavorecidoBB")->ReadOnly());
    EXPECT_TRUE(C<TDBRadioGroup>("rgTipoPessoaBB")->ReadOnly());
    // The lock follows the title and not the visible tab: the paying bank is 237, yet the buttons
    // and edits named for BB are locked as well.
    for (const char *b : {"SpeedButton2", "SpeedButton8", "psqBancoBB1", "psqBancoBradesco", "SpeedButton29"})
        EXPECT_FALSE(C(b)->Enabled()) << b;
    EXPECT_FALSE(form->B_AtualizaCadForn->Enabled());
    M->Cancel();

    // The next title, without a favoured party, finds them open and white.
    Abre(93901);
    // The form is the same object as before, so its locks are still in place here. FormShow must
    // open the controls again, not merely refrain from locking them.
    Novo(237, "01");
    form->FormShow(nullptr);
    EXPECT_FALSE(payee->ReadOnly());
    EXPECT_EQ(payee->Color(), clWindow);
    EXPECT_FALSE(C<TDBRadioGroup>("rgTipoPessoaBB")->ReadOnly());
    EXPECT_TRUE(C("SpeedButton2")->Enabled());
    EXPECT_TRUE(form->B_AtualizaCadForn->Enabled());
    M->Cancel();
}

TEST_F(TelaModalidade, TheBradescoAndHsbcSubTabsFollowTheModality)
{
    Abre(93901);
    // Each case says which edits the modality leaves open: `agencia` stands for DBEdit7 and
    // DBEdit9, `conta` for DBEdit8 and DBEdit10. For example "02" opens the first pair and locks
    // the second, "05" does the reverse, "01" opens both and "07" neither.
    struct Conta {
        const char *modalidade;
        bool agencia, conta;
    } contas[] = {{"02", true, false}, {"05", false, true}, {"01", true, true}, {"07", false, false}};
    for (const Conta &c : contas) {
        Novo(399, "");
        Poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(c.modalidade));
        form->FormShow(nullptr);
        for (const auto &e : {std::make_pair("DBEdit7", c.agencia), std::make_pair("DBEdit9", c.agencia),
                              std::make_pair("DBEdit8", c.conta), std::make_pair("DBEdit10", c.conta)}) {
            // The flag means open, so ReadOnly must be its opposite. The colour has to change
            // along with it: window colour when open, menu colour when locked.
            EXPECT_EQ(C<TDBEdit>(e.first)->ReadOnly(), !e.second) << c.modalidade << e.first;
            EXPECT_EQ(C<TDBEdit>(e.first)->Color(), e.second ? clWindow : clMenu) << c.modalidade << e.first;
        }
        EXPECT_FALSE(C("DBEdit11")->Visible());
        M->Cancel();
    }
    // Modality "34" on the same bank shows DBEdit11, which the four cases above keep hidden, and
    // gives TabSheet1 the caption for taxes.
    Novo(399, "34");
    form->FormShow(nullptr);
    EXPECT_TRUE(C("DBEdit11")->Visible());
    EXPECT_TRUE(C("SpeedButton9")->Visible());
    EXPECT_EQ(C<TTabSheet>("TabSheet1")->Caption(), QStringLiteral("Arrecadação de Tributos Federeais"));
    EXPECT_TRUE(C<TDBRadioGroup>("AdrockDBRadioGroup12")->ReadOnly());
    M->Cancel();

    form->leiaute_pagfor = QStringLiteral("CNAB 400");
    Novo(237, "01");
    form->FormShow(nullptr);
    // The document type was not set by the test; the showing supplies "05" for modality "01" and
    // opens the matching page.
    EXPECT_EQ(Col("TIPO_DOCUMENTO"), QStringLiteral("05"));
    EXPECT_EQ(C<TPageControl>("PageControl2")->ActivePage(), C<TTabSheet>("TabSheet_cc"));
    EXPECT_FALSE(C<TTabSheet>("TabSheet_doc")->TabVisible());
    EXPECT_FALSE(C<TDBEdit>("DBEdit1")->ReadOnly());
    M->Cancel();
    // The counterpart to the check above: DBEdit1 is open for "01" and must be read-only for these
    // two modalities.
    for (const char *m : {"07", "31"}) {
        Novo(237, "");
        Poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(m));
        form->FormShow(nullptr);
        EXPECT_TRUE(C<TDBEdit>("DBEdit1")->ReadOnly()) << m;
        M->Cancel();
    }
    // The DOC purpose edits the record being paid, not the title.
    auto *finalidade = C<TDBRadioGroup>("AdrockRadioGroup4");
    EXPECT_EQ(finalidade->DataSource(), det->DS_Titulo_Modalidade);
    EXPECT_EQ(finalidade->DataField(), QStringLiteral("FINALIDADE_DOC"));
}

TEST_F(TelaModalidade, ACommonTailFillsTheFavouredPartyAndTheItauPayer)
{
    Abre(93901);
    Novo(1, "01");
    // Name and document are blanked first, so that the values checked below have to be filled in
    // by FormShow from the title's supplier.
    Poe("RAZAO_SOCIAL_FAVORECIDO", QString());
    Poe("CNPJ_CPF_FAVORECIDO", QString());
    form->FormShow(nullptr);
    EXPECT_EQ(Col("RAZAO_SOCIAL_FAVORECIDO"), Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->AsString());
    EXPECT_EQ(Col("TIPO_PESSOA_FAVORECIDO"), Q->FieldByName("TIPO_PESSOA_FORNECEDOR")->AsString());
    M->Cancel();
    // Banco do Brasil's name panel hidden (its tax kinds show no favoured
    // panel): the name is dropped.
    Novo(1, "16");
    form->FormShow(nullptr);
    EXPECT_FALSE(C("pnlFavorecidoBB")->Visible());
    EXPECT_EQ(Col("RAZAO_SOCIAL_FAVORECIDO"), QString());
    M->Cancel();

    // For bank 341 the showing also fills the payer with the name of company 939, and the
    // RAZAO_SOCIAL_SACADOR field with the favoured party's name.
    Novo(341, "01");
    form->FormShow(nullptr);
    EXPECT_EQ(Col("RAZAO_SOCIAL_PAGADOR"), QStringLiteral("Frigorífico Tela Modalidade"));
    EXPECT_EQ(Col("RAZAO_SOCIAL_SACADOR"), Col("RAZAO_SOCIAL_FAVORECIDO"));
    M->Cancel();
}

TEST_F(TelaModalidade, AClosedEntryNoteOrTheReturnWizardLockTheScreenForThatShowingOnly)
{
    Abre(93901);
    // The flag is set on the detail form before the showing, because FormShow is what turns it
    // into locks.
    det->v_nota_entrada_fechado = true;
    Novo(237, "01");
    form->leiaute_pagfor = QStringLiteral("CNAB 400");
    form->FormShow(nullptr);
    EXPECT_TRUE(C<TDBEdit>("DBEdit19")->ReadOnly());
    EXPECT_TRUE(C<TDBEdit>("DBEdit1")->ReadOnly());
    EXPECT_FALSE(C("SpeedButton2")->Enabled());
    // The list type is spelled out because the members are pointers to different control classes,
    // from which a bare braced list could not deduce one common type.
    for (TControl *c : std::initializer_list<TControl *>{form->B_Novo, form->B_Grava, form->B_Leitor,
                                                          form->B_AtualizaCadForn, form->DBEdit2})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    M->Cancel();
    // With the flag cleared, the next showing must open again what the last one locked. Testing
    // both in a row on one form catches a lock that is never lifted.
    det->v_nota_entrada_fechado = false;
    Novo(237, "01");
    form->FormShow(nullptr);
    EXPECT_TRUE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_FALSE(C<TDBEdit>("DBEdit19")->ReadOnly());
    M->Cancel();

    // The second reason for a lock is read from the list form. The check here covers B_Novo, which
    // was enabled in the showing just before.
    lista->utiliza_devolucao = 1;
    Novo(237, "01");
    form->FormShow(nullptr);
    EXPECT_FALSE(form->B_Novo->Enabled());
    M->Cancel();
    // Put back to 0 so that the setting does not outlive this test on the list form.
    lista->utiliza_devolucao = 0;
}

TEST_F(TelaModalidade, F3SearchesOnlyBanksSetUpForPaymentFilesAndRunsTheExit)
{
    FormDriver driver;
    Abre(93901);
    M->Insert();
    QStringList oferecidos;
    // Registered before the key is sent, because the search window opens inside the key handler.
    // The lambda runs during that call, so capturing `oferecidos` by reference is valid.
    driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *) {
        // This local `lista` is the search window's query and hides the fixture's list form inside
        // the lambda.
        TQuery *lista = F_PesquisaGlobal->Query.get();
        for (lista->First(); !lista->Eof(); lista->Next())
            oferecidos << lista->Fields(1)->AsString();
        // The walk above leaves the query at its end, so the cursor is moved back to bank 341
        // before OK is clicked; the current row is the one chosen.
        ASSERT_TRUE(lista->Locate(lista->Fields(1)->FieldName(), 341));
        FormDriver::Click(F_PesquisaGlobal->B_OK);
    });
    TKey f3 = VK_F3;
    form->DBEdit2->OnKeyDown(form->DBEdit2, f3, 0);
    driver.ExpectNoErrors();
    EXPECT_TRUE(oferecidos.contains(QStringLiteral("341")));
    // Bank 104 exists but has no payment-file setup in the fixture, so its absence shows that the
    // search filters on that setup.
    EXPECT_FALSE(oferecidos.contains(QStringLiteral("104")));
    EXPECT_EQ(Col("CODIGO_BANCO_MODALIDADE"), QStringLiteral("341"));
    // The test never calls DBEdit2Exit itself. The bank's name and the visible TabItau are
    // therefore the proof that choosing a bank with F3 runs the exit too.
    EXPECT_EQ(Col("BANCO_MODALIDADE"), QStringLiteral("Itaú"));
    EXPECT_EQ(Abas(), QStringLiteral("TabItau"));
    M->Cancel();
}

} // namespace
