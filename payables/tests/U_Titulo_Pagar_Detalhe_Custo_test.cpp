// The cost allocation of a payable against the real database: the rows'
// save and delete rules, the totals, the commands of the tab, the check that
// the rows add up to the title's value, the cost form, and the regeneration
// of an entry-note title's rows with the title's save.

#include "forms-base/C_PesquisaGlobal2.h"
#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Company 931, supplier 9301, titles of 1.000,00 issued today and due in 40
// days: 9301 of species R93 (its distribution must add up), 9302 of species
// S93 (no such rule), 9303 from entry note 9301 issued on the cut-over date.
// Empenhos: 9301 and 9304 expenses, 9302 of a revenue group, 9305 without a
// link to the company, 9306 and 9307 ledger accounts of the unified chart.
// Cost objects: 9301 the user's, 9302 not the user's, 9303 the user's but
// inactive.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 9301 AND 9399;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 9301 AND 9399 OR codigo_empresa = 931;
DELETE FROM korva_fin.liberacao_vencimento_pagar WHERE codigo_empresa = 931;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, plano_contas_unificado,
  calculo_faturamento, data_sistema_custo_ne) VALUES (1, 0, 0, 0, 'METODO_E', current_date);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (931, 'Frigorífico Rateio', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 931;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (931, 0);
DELETE FROM korva_fin.parametros_empenho WHERE codigo_empresa = 931;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 931;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 931);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (9301, 'R93', 'Rateio obrigatório'), (9302, 'S93', 'Sem rateio obrigatório') ON CONFLICT DO NOTHING;
UPDATE korva_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 1 WHERE sequencial_especie_titulo = 9301;
UPDATE korva_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 0 WHERE sequencial_especie_titulo = 9302;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo IN (9301, 9302);
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (9301, 'KORVA_APP'), (9302, 'KORVA_APP');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (9301, 'Frigorífico Rateio Fornecedor Ltda', 'Rateio') ON CONFLICT (codigo_fornecedor) DO NOTHING;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_distrib_fin,
  alterar_distribuicao) VALUES (9301, 'Operador', 'KORVA_APP', 1, 1, 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1, permite_excluir_distrib_fin = 1,
  alterar_distribuicao = 1;
DELETE FROM korva_ger.grupo_empenho WHERE id_grupo_empenho BETWEEN 9301 AND 9309;
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (9301, 'Despesas', 'D'),
  (9302, 'Receitas', 'R');
DELETE FROM korva_ger.empenho WHERE codigo_empenho BETWEEN 9301 AND 9309;
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho, ativo, tipo_empenho_financeiro) VALUES
  (9301, 'Insumos', 9301, 1, 1), (9302, 'Vendas', 9302, 1, 1), (9304, 'Fretes', 9301, 1, 1),
  (9305, 'Sem vínculo', 9301, 1, 1), (9306, 'Energia', 9301, 1, 1), (9307, 'Embalagens', 9301, 1, 1);
DELETE FROM korva_ger.objeto_custo WHERE codigo_objeto_custo BETWEEN 9301 AND 9309;
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (9301, 'Abate', 1),
  (9302, 'Diretoria', 1), (9303, 'Desativado', 0), (9304, 'Desossa', 1);
DELETE FROM korva_ger.objeto_custo_funcionario WHERE codigo_objeto_custo BETWEEN 9301 AND 9309;
INSERT INTO korva_ger.objeto_custo_funcionario (codigo_objeto_custo, username) VALUES (9301, 'KORVA_APP'),
  (9303, 'KORVA_APP'), (9304, 'KORVA_APP');
DELETE FROM korva_ger.empenho_conta WHERE codigo_empenho BETWEEN 9301 AND 9309;
INSERT INTO korva_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo, codigo_conta_contabil) VALUES
  (9301, 931, 9301, 93011), (9301, 931, 9302, 93011), (9302, 931, 9301, NULL), (9304, 931, 9301, NULL);
DELETE FROM korva_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil BETWEEN 93000 AND 93999;
DELETE FROM korva_fis.conta_contabil WHERE codigo_conta_contabil BETWEEN 93000 AND 93999;
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo,
  codigo_conta_contabil_pai) VALUES
  (93011, 931, 9301, 'Insumos de produção', 1, NULL), (93014, 931, 9304, 'Fretes sobre compras', 0, NULL),
  (93016, 931, 9306, 'Energia elétrica', 1, NULL), (93017, 931, 9307, 'Embalagens', 2, NULL),
  (93018, 931, 93061, 'Energia da desossa', 0, 93016);
INSERT INTO korva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (93011, 9301), (93016, 9301), (93016, 9303), (93017, 9304);
DELETE FROM korva_fis.historico WHERE id_historico BETWEEN 93001 AND 93009;
INSERT INTO korva_fis.historico (id_historico, codigo_historico, descricao) VALUES (93001, 931, 'Compra de insumos');
DELETE FROM korva_mat.custo_nota_entrada WHERE sequencial_nota_entrada = 9301;
INSERT INTO korva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, origem, data_entrada)
  VALUES (9301, 931, 'M', current_date)
  ON CONFLICT (sequencial_nota_entrada) DO UPDATE SET origem = 'M', data_entrada = current_date;
INSERT INTO korva_mat.custo_nota_entrada (id_custo_nota_entrada, sequencial_nota_entrada, codigo_objeto_custo,
  codigo_empenho, valor) VALUES (93001, 9301, 9301, 9301, 100), (93002, 9301, 9301, 9301, 100),
  (93003, 9301, 9301, 9301, 100)
  ON CONFLICT (id_custo_nota_entrada) DO UPDATE SET valor = 100;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
SELECT k, 931, 931, 9301, 'RAT-' || k, 1000, current_date, current_date + 40, current_date + 40, e, o,
  'KORVA_APP', 1, 'N', 'P'
FROM (VALUES (9301, 9301, 'D'), (9302, 9302, 'D'), (9303, 9302, 'M')) AS v (k, e, o);
UPDATE korva_fin.titulo_pagar SET sequencial_nota_entrada = 9301 WHERE sequencial_titulo_pagar = 9303;
INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
  codigo_empenho, valor) VALUES (93031, 9303, 9301, 9301, 333.33), (93032, 9303, 9301, 9301, 333.33),
  (93033, 9303, 9301, 9301, 333.34);
)SQL");

// Expected whenever a title that came from an entry note has a row added, has its empenho changed
// or has a row deleted. Inserting, editing and deleting are checked against this one text, so a
// change of wording shows up in all three.
const QString MsgNota = QStringLiteral(
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
    "necessário ajustar a Distribuição Financeira da Nota!");

// Every test works on the fixture's titles through three datasets or forms: Q is the title, C its
// cost rows, custo the form that edits one of those rows. A test that changes the data behind the
// forms calls NovaLista and then opens the title again, so that nothing read earlier is left in
// them.
class TituloPagarCusto : public pagartest::ListaPagarTeste {
protected:
    void SetUp() override { Prepara(Fixture); }
    void AposNovaLista() override
    {
        // Both pointers are taken from the current forms after each new list, not once in SetUp,
        // because tests call NovaLista halfway through and would otherwise go on using the earlier
        // detail's objects.
        custo = F_Titulo_Pagar_Detalhe_Custo;
        C = det->Q_Custo_Titulo_Pagar;
    }
    // The title open in the detail, in edit, as the detail's show leaves it,
    // with its rows; the cost form works on those rows.
    void Abre(double chave, int unificado = 0)
    {
        pagartest::AbreComoChamador(lista, 0, chave);
        det->MainTable = Q;
        det->AtivaOuDesativa = true;
        // The flag is set by hand on both forms and is separate from the column in config_korva. A
        // test of the unified chart has to set both, the column through Admin and the flag through
        // this argument, or forms and SQL would follow different charts.
        det->plano_contas_unificado = unificado;
        custo->plano_contas_unificado = unificado;
        custo->MainTable = C;
        // The rows are opened only after both forms know their table and chart, and the title goes
        // into edit last. Tests rely on that state: they write to fields of Q without calling Edit
        // themselves.
        det->AbreCusto(chave);
        Q->Edit();
    }
    // Changes made here bypass the forms' datasets, which is how tests play another user's work or
    // alter parameters. Rows already loaded in Q or C do not change with them.
    void Admin(const QString &sql) { korvatest::AdminExec(sql); }
    QString Linhas(int chave)
    {
        // Gives each stored row as value:object:empenho, joined by spaces, for example
        // "1000.00:-:9304" for a row without an object. The coalesce is needed because in SQL a
        // null in a concatenation makes the whole text null. The order is by value and then key,
        // so the position in the text does not tell which row was written first. A title without
        // rows gives an empty string.
        return receivertest::Linhas(QStringLiteral("SELECT valor || ':' || coalesce(codigo_objeto_custo::text, '-') || ':' ||"
                                                   " codigo_empenho FROM korva_fin.custo_titulo_pagar"
                                                   " WHERE sequencial_titulo_pagar = %1 ORDER BY valor, id_custo_titulo_pagar")
                                        .arg(chave))
            .join(u' ');
    }
    QString ValorGravado(int chave)
    {
        // Returned as the database prints it, with a point and two decimals, so comparisons are
        // with "1000.00" and not with the "1.000,00" of the captions.
        return Um(QStringLiteral("SELECT valor FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(chave));
    }

    // Both are borrowed from the open forms and are null until the first list has been made; the
    // test class never deletes them.
    TF_Titulo_Pagar_Detalhe_Custo *custo = nullptr;
    TQuery *C = nullptr;
};

// The regeneration saves the title and replaces its rows in one go. The test goes through a
// refusal, a success and then a failure at each write, and each time the value and the rows must
// have changed together or not at all.
TEST_F(TituloPagarCusto, TheEntryNoteRowsAreRegeneratedWithTheTitlesSaveOrNotAtAll)
{
    FormDriver driver;
    // The note has three equal rows of 100, so 1000.00 is split in thirds: 333.33 twice, and
    // 333.34 for the rest.
    const QString antes = QStringLiteral("333.33:9301:9301 333.33:9301:9301 333.34:9301:9301");
    ASSERT_EQ(Linhas(9303), antes);

    // The list's rules refuse the save: neither the new value nor new rows.
    Abre(9303);
    // With 1200.00 the thirds would be 400.00 each, so any row written in spite of the refusal
    // would show in the comparison below.
    Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("1200.00")));
    Q->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(939999);
    Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(QString());
    // The answer is queued before the call, because the message comes up inside it and the call
    // does not return until it is answered. The same order holds for all expected messages and
    // modal forms here.
    driver.ExpectMessage(QStringLiteral("Fornecedor inexistente ou inativo!"));
    EXPECT_THROW(det->GeraCustoTituloPagar(), EAbort);
    EXPECT_EQ(ValorGravado(9303), QStringLiteral("1000.00"));
    EXPECT_EQ(Linhas(9303), antes);
    // The title must still be in edit after the refusal, with what was typed. The second attempt
    // below corrects the fields directly and would fail on a dataset back in browse.
    EXPECT_EQ(Q->State(), dsEdit);

    // Accepted: the value and the rows in the note's proportion, the last
    // row taking the rest.
    Q->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(9301);
    Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(QStringLiteral("Frigorífico Rateio Fornecedor Ltda"));
    // One third of 1000.01 is 333.3367, rounded to 333.34. Two such rows make 666.68 and leave
    // 333.33 for the last one. Linhas sorts by value, so that last row comes first in the expected
    // text.
    Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("1000.01")));
    det->GeraCustoTituloPagar();
    EXPECT_EQ(ValorGravado(9303), QStringLiteral("1000.01"));
    EXPECT_EQ(Linhas(9303), QStringLiteral("333.33:9301:9301 333.34:9301:9301 333.34:9301:9301"));
    // The count matters as much as the sum: it shows that the former three rows were replaced and
    // that no new ones were added beside them.
    EXPECT_EQ(Um(QStringLiteral("SELECT sum(valor) || '/' || count(*) FROM korva_fin.custo_titulo_pagar"
                                " WHERE sequencial_titulo_pagar = 9303")),
              QStringLiteral("1000.01/3"));
    // The open dataset must show the regenerated rows as well, since the user goes on working in
    // the same detail with the title still in edit.
    EXPECT_EQ(C->RecordCount(), 3);
    EXPECT_EQ(Q->State(), dsEdit);
    driver.ExpectNoErrors();

    // Whole or nothing at every write of the title and its rows.
    korvatest::AllOrNothing c;
    // Both tables are watched, because a failure between the title's update and the writing of its
    // rows would leave a value that the rows do not match.
    c.Tables = {QStringLiteral("korva_fin.titulo_pagar"), QStringLiteral("korva_fin.custo_titulo_pagar")};
    c.Fresh = [&] { Admin(Fixture); };
    // Each run builds its own list and detail, as a failed run leaves datasets with pending
    // changes. At 1500.00 the title and all its rows must change (500.00 each), so no write is
    // skipped for lack of a difference.
    c.Operation = [&] {
        NovaLista();
        Abre(9303);
        Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("1500.00")));
        det->GeraCustoTituloPagar();
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// Both titles get the same rows, one cent short of the value. Only their species differs: the one
// of 9301 demands a full distribution and holds the form open, the one of 9302 lets it close.
TEST_F(TituloPagarCusto, TheTitleCannotBeLeftUntilItsMandatoryDistributionAddsUp)
{
    FormDriver driver;
    for (int chave : {9301, 9302}) {
        // 600 and 399.99 make 999.99 against 1000.00, the smallest difference there can be, so a
        // check with any tolerance would fail here. The keys are derived from the title: 93011 and
        // 93012 for 9301, 93021 and 93022 for 9302.
        Admin(QStringLiteral("INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                             " codigo_objeto_custo, codigo_empenho, valor) VALUES (%1, %2, 9301, 9301, 600), (%3, %2, 9301,"
                             " 9301, 399.99)")
                  .arg(chave * 10 + 1)
                  .arg(chave)
                  .arg(chave * 10 + 2));
        NovaLista();
        // Abre is not used here, because the detail is to be opened by its own AlteraRegistro
        // further down, which shows the form and returns only when it is closed.
        pagartest::AbreComoChamador(lista, 0, chave);
        det->AtivaOuDesativa = true;
        // Set inside the callback while the form is open and checked after it has closed. For 9302
        // the branch is not entered and it stays false.
        bool ficou = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            if (chave == 9301) {
                driver.ExpectMessage(QStringLiteral("O total do rateio custo ( 999,99 ) não confere com o \r\n"
                                                    "valor do título ( 1.000,00 ) !"));
                FormDriver::Click(det->B_Sair);
                ficou = det->Visible();
                // The missing cent is added in the database and not through the form, so the
                // second click passes only if the check reads the stored rows again. The update
                // names no title, which does no harm: the rows of 9302 are inserted in the next
                // pass of the loop.
                Admin(QStringLiteral("UPDATE korva_fin.custo_titulo_pagar SET valor = 400 WHERE valor = 399.99"));
            }
            // For 9301 this is the second attempt, now with 600 + 400. For 9302 it is the first,
            // and it must close without a message although the rows still make 999.99.
            FormDriver::Click(det->B_Sair);
        });
        det->AlteraRegistro(Q);
        EXPECT_EQ(ficou, chave == 9301) << chave;
        EXPECT_FALSE(det->Visible()) << chave;
    }
    driver.ExpectNoErrors();
}

// The proposal is the title's value less what is already stored, and the captions of both forms
// are kept to the same figure.
TEST_F(TituloPagarCusto, ANewRowProposesWhatIsLeftAndTheTotalsFollow)
{
    // The first row proposes the whole value.
    Abre(9301);
    C->Insert();
    EXPECT_EQ(C->FieldByName("VALOR")->AsCurrency(), Currency::FromString(QStringLiteral("1000")));
    EXPECT_EQ(C->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 9301);
    // The key is given on insert and not on save, so the row can be identified before it is
    // posted.
    EXPECT_FALSE(C->FieldByName("ID_CUSTO_TITULO_PAGAR")->IsNull());
    // The row being typed does not count as distributed. Its proposed 1000 is still shown as left
    // to distribute until it is saved.
    EXPECT_EQ(det->lbADistribuir->Caption(), QStringLiteral("1.000,00"));
    EXPECT_EQ(custo->lbADistribuir->Caption(), QStringLiteral("1.000,00"));
    C->Cancel();

    // After 600,00 the rest.
    Admin(QStringLiteral("INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                         " codigo_objeto_custo, codigo_empenho, valor) VALUES (93011, 9301, 9301, 9301, 600)"));
    NovaLista();
    Abre(9301);
    EXPECT_EQ(det->lbDistribuido->Caption(), QStringLiteral("600,00"));
    // 1000.00 less the stored 600.00. The new row below must propose the same 400.00.
    EXPECT_EQ(det->lbADistribuir->Caption(), QStringLiteral("400,00"));
    EXPECT_EQ(det->lbValorTitulo->Caption(), QStringLiteral("1.000,00"));
    EXPECT_EQ(C->FieldByName("DESCRICAO_OBJETO_CUSTO")->AsString(), QStringLiteral("(9301) Abate"));
    EXPECT_EQ(C->FieldByName("DESCRICAO_EMPENHO")->AsString(), QStringLiteral("(9301) Insumos"));
    C->Insert();
    EXPECT_EQ(C->FieldByName("VALOR")->AsCurrency(), Currency::FromString(QStringLiteral("400")));
    C->Cancel();

    // A scroll reads the totals again.
    Admin(QStringLiteral("INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                         " codigo_objeto_custo, codigo_empenho, valor) VALUES (93012, 9301, 9301, 9301, 100)"));
    // C was opened before row 93012 existed, so 700,00 cannot come from the rows it loaded: the
    // scroll makes the totals come from the database, 600 + 100, leaving 300.
    C->Last();
    EXPECT_EQ(det->lbDistribuido->Caption(), QStringLiteral("700,00"));
    EXPECT_EQ(det->lbADistribuir->Caption(), QStringLiteral("300,00"));
    EXPECT_EQ(custo->lbADistribuir->Caption(), QStringLiteral("300,00"));
}

// A deletion goes straight to the database and is followed by a warning of what is missing. The
// second half takes the user's right away and expects both buttons to stop before they touch the
// rows.
TEST_F(TituloPagarCusto, DeletingTheLastRowWarnsOfTheWholeValueAndRightsAreChecked)
{
    FormDriver driver;
    Admin(QStringLiteral("INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                         " codigo_objeto_custo, codigo_empenho, valor) VALUES (93021, 9302, 9301, 9301, 1000)"));
    Abre(9302);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    // It comes after the deletion, since it gives what is left without the row. The amount stands
    // there as a plain 1000, unlike the formatted 1.000,00 of the caption.
    driver.ExpectMessage(QStringLiteral("Atenção! Faltam 1000 a serem distribuídos na apuração dos custos!!!"));
    det->b_excluiClick(det->b_exclui);
    // Nothing is applied by the test after the click, so the button itself must have written the
    // deletion.
    EXPECT_EQ(Linhas(9302), QString());
    EXPECT_EQ(det->lbADistribuir->Caption(), QStringLiteral("1.000,00"));

    // Without the right nothing is added or deleted.
    Admin(QStringLiteral("INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                         " codigo_objeto_custo, codigo_empenho, valor) VALUES (93022, 9302, 9301, 9301, 1000);"
                         "UPDATE korva_rh.funcionario SET permite_excluir_distrib_fin = 0 WHERE username = 'KORVA_APP'"));
    NovaLista();
    Abre(9302);
    driver.ExpectMessage(QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira !"));
    // No confirmation is queued here, so the right has to be checked before the user is asked
    // whether to delete.
    EXPECT_THROW(det->b_excluiClick(det->b_exclui), EAbort);
    // Adding depends on the same right as deleting: the fixture leaves alterar_distribuicao at 1
    // and only permite_excluir_distrib_fin was set to 0.
    driver.ExpectMessage(QStringLiteral("Usuário não possui permissão para adicionar a Distribuição Financeira !"));
    EXPECT_THROW(det->b_adicionaClick(det->b_adiciona), EAbort);
    EXPECT_EQ(Linhas(9302), QStringLiteral("1000.00:9301:9301"));
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarCusto, EachRowRuleRefusesWithItsOwnMessage)
{
    FormDriver driver;
    // One refused row per rule. Regra is only a label for failures; Preparo runs on top of a fresh
    // fixture; Unificado chooses the chart for both the configuration and the forms, and with 1
    // the empenho code stands for a ledger account.
    struct Caso {
        const char *Regra;
        const char *Preparo;   // SQL run before, or ""
        int Unificado;
        int Empenho;
        int Objeto;            // 0: none
        const char *Mensagem;
    };
    // Each pair breaks the rule under test. In a, empenho 9305 has no link to the company; with
    // METODO_C that check is passed over and the same row is stopped by the next one. In b, object
    // 9302 is not the user's; in c there is no object. In e, empenho 9302 is in a revenue group.
    // In f, the title is due in 40 days and 45 are required.
    const Caso casos[] = {
        {"a", "", 0, 9305, 9301, "Empenho Inexistente ou não permitido para o usuário!"},
        {"a skipped by METODO_C", "UPDATE korva.config_korva SET calculo_faturamento = 'METODO_C'", 0, 9305, 9301,
         "Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {"b", "", 0, 9301, 9302, "Objeto Custo Inexistente ou não permitido para o usuário!"},
        {"c", "", 0, 9301, 0, "Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {"d", "UPDATE korva.config_korva SET calculo_faturamento = 'METODO_C'", 0, 9301, 9302,
         "Objeto Custo não cadastrado ou não permitido para o usuário!"},
        {"e", "", 0, 9302, 9301,
         "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
        {"f", "UPDATE korva_fin.parametros SET dias_minimo_vencimento = 45 WHERE codigo_empresa = 931", 0, 9301, 9301,
         "O prazo de vencimento deve ser maior que 45 dias!"},
        {"g object", "", 1, 9307, 9301,
         "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "},
        {"g account", "INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
                      " codigo_conta_contabil_pai) VALUES (93019, 931, 93071, 'Filha', 93017)",
         1, 9307, 9304,
         "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de "
         "Contas! "},
        {"b unified", "", 1, 9306, 9304,
         "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no Plano "
         "de Contas Unificado, aba Objeto Custo!"},
        {"c unified", "UPDATE korva.config_korva SET calculo_faturamento = 'METODO_C'", 1, 9306, 9304,
         "Conta Contábil não cadastrada ou não permitida para o objeto de custo!"},
        {"d unified", "UPDATE korva.config_korva SET calculo_faturamento = 'METODO_C'", 1, 9306, 9303,
         "Objeto Custo não cadastrado ou não permitido para o usuário!"},
        {"a unified", "DELETE FROM korva_ger.objeto_custo_funcionario WHERE codigo_objeto_custo BETWEEN 9301 AND 9309",
         1, 9306, 9301, "Conta Contábil Inexistente ou não permitida para o usuário!"},
    };
    // In the unified cases the account's object list decides. Account 9307 takes only object 9304,
    // so 9301 is refused; given a child account, it is refused itself. Account 9306 takes 9301 and
    // 9303: object 9304 is the user's but not listed, 9303 is listed but inactive. With all the
    // user's objects removed, the account itself is no longer allowed.
    for (const Caso &c : casos) {
        // The whole fixture is loaded again for each case, because a Preparo may change the
        // calculation method, add an account or remove the user's objects, and the next case would
        // then meet the wrong rule.
        Admin(Fixture);
        if (*c.Preparo)
            Admin(QString::fromUtf8(c.Preparo));
        Admin(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = %1").arg(c.Unificado));
        NovaLista();
        Abre(9301, c.Unificado);
        C->Insert();
        C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(c.Empenho);
        if (c.Objeto)
            C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(c.Objeto);
        // Setting a field in code does not run the edit control's exit, so the account's check is
        // called directly. It may change the object as it does for a user leaving the field, and
        // so the object is set once more after it.
        if (c.Unificado)
            custo->verifica_conta_contabil(c.Empenho);
        if (c.Objeto)
            C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(c.Objeto);
        driver.ExpectMessage(QString::fromUtf8(c.Mensagem));
        // The message has been shown by then; the EAbort only stops the post. The row is still in
        // insert, which is why it is cancelled before the next case.
        EXPECT_THROW(C->Post(), EAbort) << c.Regra;
        C->Cancel();
        EXPECT_EQ(Linhas(9301), QString()) << c.Regra;
    }
    driver.ExpectNoErrors();

    // A row that passes every rule is saved; its history follows the code.
    Admin(Fixture);
    NovaLista();
    Abre(9301);
    C->Insert();
    C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9301);
    C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(9301);
    // Only the code 931 is given. The stored row must carry the key 93001, which the save has to
    // find for itself.
    C->FieldByName("CODIGO_HISTORICO")->SetAsInteger(931);
    C->Post();
    // Post checks the row but keeps it in the dataset's cache. ApplyUpdates writes it and
    // CommitUpdates empties the cache, so the query below can find it.
    C->ApplyUpdates();
    C->CommitUpdates();
    EXPECT_EQ(Um(QStringLiteral("SELECT valor || '/' || id_historico FROM korva_fin.custo_titulo_pagar"
                                " WHERE sequencial_titulo_pagar = 9301")),
              QStringLiteral("1000.00/93001"));
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarCusto, TheMinimumTermUnlessReleasedOrSettled)
{
    FormDriver driver;
    // Fixed dates make the term 19 days whatever the day of the run, which is below both the
    // company's 30 and the 25 used for the empenho.
    Admin(QStringLiteral("UPDATE korva_fin.parametros SET dias_minimo_vencimento = 30 WHERE codigo_empresa = 931;"
                         "UPDATE korva_fin.titulo_pagar SET data_emissao = '2027-03-01', data_vencimento = '2027-03-20',"
                         " data_vencimento_original = '2027-03-20' WHERE sequencial_titulo_pagar = 9301"));
    struct Caso {
        const char *Nome;
        const char *Preparo;
        const char *Mensagem;   // nullptr: saved
    };
    // A release counts for the company, supplier, title number, user and due date it was given
    // for. A settled title is spared the company's 30 days but not a minimum set for the empenho:
    // with 25 days on empenho 9301 the 19 days are refused, and the message names 25 and not 30.
    const Caso casos[] = {
        {"no release", "", "O prazo de vencimento deve ser maior que 30 dias!"},
        {"released for the user",
         "INSERT INTO korva_fin.liberacao_vencimento_pagar VALUES (931, 9301, 'RAT-9301', 'KORVA_APP', '2027-03-20')",
         nullptr},
        {"settled", "UPDATE korva_fin.titulo_pagar SET data_baixa = '2027-03-20' WHERE sequencial_titulo_pagar = 9301",
         nullptr},
        {"settled with an empenho minimum",
         "UPDATE korva_fin.titulo_pagar SET data_baixa = '2027-03-20' WHERE sequencial_titulo_pagar = 9301;"
         "INSERT INTO korva_fin.parametros_empenho VALUES (931, 9301, 25)",
         "O prazo de vencimento deve ser maior que 25 dias!"},
    };
    for (const Caso &c : casos) {
        // Only what the cases change is cleared. Loading the fixture again would also put back the
        // dates and the company's minimum set above, and no case would be refused any more.
        Admin(QStringLiteral("DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 9301;"
                             "DELETE FROM korva_fin.liberacao_vencimento_pagar WHERE codigo_empresa = 931;"
                             "DELETE FROM korva_fin.parametros_empenho WHERE codigo_empresa = 931;"
                             "UPDATE korva_fin.titulo_pagar SET data_baixa = NULL WHERE sequencial_titulo_pagar = 9301"));
        if (*c.Preparo)
            Admin(QString::fromUtf8(c.Preparo));
        NovaLista();
        Abre(9301);
        C->Insert();
        C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9301);
        C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(9301);
        if (c.Mensagem) {
            driver.ExpectMessage(QString::fromUtf8(c.Mensagem));
            EXPECT_THROW(C->Post(), EAbort) << c.Nome;
            C->Cancel();
        } else {
            EXPECT_NO_THROW(C->Post()) << c.Nome;
            // The post was all that had to pass. The cached row is dropped, so nothing reaches the
            // database.
            C->CancelUpdates();
        }
    }
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarCusto, TheNoteOwnsTheDestinationOfItsTitlesRowsButNotTheirValue)
{
    FormDriver driver;
    Abre(9303);
    // Empenho and object are a pair that passes the ordinary rules, so only the title's origin can
    // refuse the row.
    C->Insert();
    C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9301);
    C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(9301);
    driver.ExpectMessage(MsgNota);
    EXPECT_THROW(C->Post(), EAbort);
    C->Cancel();

    C->First();
    C->Edit();
    // 9304 is an expense linked to the company and to the same object, a valid choice on any other
    // title. All three rows have the same empenho, so it does not matter which one comes first.
    C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9304);
    driver.ExpectMessage(MsgNota);
    EXPECT_THROW(C->Post(), EAbort);
    C->Cancel();

    C->Edit();
    // Value and remark stay open to the user. The rows no longer add up to 1.000,00 afterwards,
    // which saving a single row does not check.
    C->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("333.00")));
    C->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("ajuste"));
    EXPECT_NO_THROW(C->Post());
    C->ApplyUpdates();
    C->CommitUpdates();
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.custo_titulo_pagar WHERE observacao = 'ajuste'"
                                " AND valor = 333")),
              QStringLiteral("1"));

    // Deleting is refused too.
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    // Here the question comes first and the refusal only after the yes, unlike the missing right,
    // which stops the button before it asks.
    driver.ExpectMessage(MsgNota);
    EXPECT_THROW(det->b_excluiClick(det->b_exclui), EAbort);
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 9303")),
              QStringLiteral("3"));
    driver.ExpectNoErrors();
}

// What happens to the object depends on the account's possui_centro_custo and on its list of
// objects. Account 9301 has the value 1 and a single object, account 9304 has 0.
TEST_F(TituloPagarCusto, TheUnifiedChartFillsLocksOrClearsTheObject)
{
    FormDriver driver;
    Admin(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = 1"));
    Abre(9301, 1);
    // An account with a cost centre and one object fills and locks it.
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](TForm *) {
        EXPECT_EQ(custo->Label_Empenho->Caption(), QStringLiteral("Conta Contábil"));
        EXPECT_FALSE(custo->L_Conta_Contabil->Visible());
        C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9301);
        // Leaving the field is what looks up the account. With object 9301 as the only one listed
        // there is nothing to choose, so it is filled in and both the edit and its lookup button
        // are locked.
        custo->DBEdit3Exit(custo->DBEdit3);
        EXPECT_EQ(C->FieldByName("CODIGO_OBJETO_CUSTO")->AsInteger(), 9301);
        EXPECT_EQ(C->FieldByName("DESCRICAO_OBJETO_CUSTO")->AsString(), QStringLiteral("Abate"));
        EXPECT_FALSE(custo->DBEdit2->Enabled());
        EXPECT_FALSE(custo->b_objeto->Enabled());
        // One without a cost centre: an object typed earlier goes on save.
        C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9304);
        // The object is written to the row directly, past the controls, to stand for one left over
        // from an earlier account. The save has to clear it, and the stored row shows "-" in its
        // place.
        C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(9301);
        C->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("1000")));
        FormDriver::Click(custo->B_Grava);
    });
    // The button shows the cost form and returns only once that is closed, so all the checks of
    // the open form are in the callback queued before it.
    det->b_adicionaClick(det->b_adiciona);
    driver.ExpectNoErrors();
    EXPECT_EQ(Linhas(9301), QStringLiteral("1000.00:-:9304"));
}

TEST_F(TituloPagarCusto, TheCostFormLocksRowsOfOriginAAndWantsAnEmpenho)
{
    FormDriver driver;
    Admin(QStringLiteral("INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                         " codigo_objeto_custo, codigo_empenho, valor, origem) VALUES (93021, 9302, 9301, 9301, 1000, 'A')"));
    Abre(9302);
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](TForm *) {
        // A row with origem 'A' keeps its destination: object and empenho are locked together with
        // their lookup buttons, while the value can still be changed.
        for (TControl *c : std::initializer_list<TControl *>{custo->DBEdit2, custo->b_objeto, custo->DBEdit3,
                                                              custo->b_empenho})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        EXPECT_TRUE(custo->DBEdit1->Enabled());
        EXPECT_EQ(custo->Label_Empenho->Caption(), QStringLiteral("Empenho"));
        // Made from the account linked to the row's empenho and object. The first part is the
        // account's number, 9301, and not its key, 93011.
        EXPECT_EQ(custo->L_Conta_Contabil->Caption(), QStringLiteral("9301 - Insumos de produção"));
        EXPECT_EQ(custo->lbADistribuir->Caption(), QStringLiteral("0,00"));
        FormDriver::Click(custo->B_Sair);
    });
    det->b_modificaClick(det->b_modifica);

    // A closed entry note leaves the row to be looked at only, that once.
    det->v_nota_entrada_fechado = true;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](TForm *) {
        for (TControl *c : std::initializer_list<TControl *>{custo->DBEdit1, custo->B_Novo, custo->B_Grava})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        FormDriver::Click(custo->B_Sair);
    });
    det->b_modificaClick(det->b_modifica);
    det->v_nota_entrada_fechado = false;

    // A new row: a save without an empenho is refused and the form stays.
    NovaLista();
    Abre(9301);
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](TForm *) {
        // The value and the save were locked on the visit before, the empenho on the first one.
        // None of these locks may reach a new row.
        for (TControl *c : std::initializer_list<TControl *>{custo->DBEdit1, custo->DBEdit3, custo->B_Grava})
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(custo->L_Conta_Contabil->Caption(), QString());
        driver.ExpectMessage(QStringLiteral("Cadastre um empenho válido!"));
        FormDriver::Click(custo->B_Grava);
        EXPECT_TRUE(custo->Visible());
        // The row is cancelled first, so that the form closes without an unsaved insert to deal
        // with.
        C->Cancel();
        FormDriver::Click(custo->B_Sair);
    });
    det->b_adicionaClick(det->b_adiciona);
    EXPECT_EQ(Linhas(9301), QString());
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarCusto, F3OpensALookupOnlyWhileItsButtonIsEnabledAndACancelChangesNothing)
{
    FormDriver driver;
    Abre(9301);
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](TForm *) {
        TKey f3 = VK_F3;
        // A locked object: F3 opens nothing (an unanswered lookup would fail).
        custo->b_objeto->SetEnabled(false);
        custo->DBEdit2KeyDown(custo->DBEdit2, f3, 0);
        // A cancelled lookup leaves the row as it was.
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
            FormDriver::Click(static_cast<TF_PesquisaGlobal2 *>(f)->B_Cancela);
        });
        custo->DBEdit3KeyDown(custo->DBEdit3, f3, 0);
        EXPECT_TRUE(C->FieldByName("CODIGO_EMPENHO")->IsNull());
        // Chosen: the value, then the exit's description.
        QStringList listados;
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
            // The offered empenhos are collected before one is chosen, and compared only after the
            // save.
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                listados << p->Query->Fields(1)->AsString();
            ASSERT_TRUE(p->Query->Locate(QStringLiteral("Código Empenho"), 9301));
            FormDriver::Click(p->B_OK);
        });
        custo->DBEdit3KeyDown(custo->DBEdit3, f3, 0);
        EXPECT_EQ(C->FieldByName("CODIGO_EMPENHO")->AsInteger(), 9301);
        EXPECT_EQ(C->FieldByName("DESCRICAO_EMPENHO")->AsString(), QStringLiteral("(9301) Insumos"));
        // The history lookup writes the code and its key.
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
            // The lookup is searched by its displayed code, 931, while the row must receive the
            // key 93001 together with the description.
            ASSERT_TRUE(p->Query->Locate(QStringLiteral("Código"), 931));
            FormDriver::Click(p->B_OK);
        });
        custo->DBEdit4KeyDown(custo->DBEdit4, f3, 0);
        EXPECT_EQ(C->FieldByName("ID_HISTORICO")->AsInteger(), 93001);
        EXPECT_EQ(C->FieldByName("DESCRICAO_HISTORICO")->AsString(), QStringLiteral("Compra de insumos"));
        C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(9301);
        FormDriver::Click(custo->B_Grava);
        // Only the user's empenhos linked to the company are offered.
        listados.sort();
        // 9305, 9306 and 9307 have no link to the company and are left out. 9302 is offered
        // although its revenue group is refused on save, so the lookup does not replace the check
        // made by the post.
        EXPECT_EQ(listados, (QStringList{QStringLiteral("9301"), QStringLiteral("9302"), QStringLiteral("9304")}));
    });
    det->b_adicionaClick(det->b_adiciona);
    EXPECT_EQ(Linhas(9301), QStringLiteral("1000.00:9301:9301"));
    EXPECT_EQ(det->lbADistribuir->Caption(), QStringLiteral("0,00"));
    driver.ExpectNoErrors();
}

// The wizard has its own transaction open around the cost form. Saving must take part in that
// transaction and leave the decision to commit with the caller.
TEST_F(TituloPagarCusto, InTheReturnWizardTheCloseAsksAndTheCallersWorkStaysOpen)
{
    FormDriver driver;
    // Set before the title is opened, as both the locked B_Novo and the question on closing depend
    // on this mode. It is set back to 0 at the end.
    lista->utiliza_devolucao = 1;
    Database1()->StartTransaction();
    Abre(9302);
    C->Insert();
    C->FieldByName("CODIGO_EMPENHO")->SetAsInteger(9301);
    C->FieldByName("CODIGO_OBJETO_CUSTO")->SetAsInteger(9301);
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](TForm *) {
        EXPECT_FALSE(custo->B_Novo->Enabled());
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
        FormDriver::Click(custo->B_Sair);
    });
    // The form is shown directly with a row already in insert, so that B_Sair meets unsaved data.
    // The yes to its question makes the save, without a click on B_Grava.
    custo->ShowModal();
    driver.ExpectNoErrors();
    // An assertion and not an expectation: if the save had ended the transaction, the checks and
    // the commit that follow would mean nothing.
    ASSERT_TRUE(Database1()->InTransaction());
    // Linhas does not see uncommitted work, so no rows here means that the save was written but
    // not committed.
    EXPECT_EQ(Linhas(9302), QString());
    // The detail reads inside the open transaction and already counts the new 1000, leaving
    // nothing to distribute, while outside it the row does not exist yet.
    EXPECT_EQ(det->lbADistribuir->Caption(), QStringLiteral("0,00"));
    Database1()->Commit();
    EXPECT_EQ(Linhas(9302), QStringLiteral("1000.00:9301:9301"));
    lista->utiliza_devolucao = 0;
}

} // namespace
