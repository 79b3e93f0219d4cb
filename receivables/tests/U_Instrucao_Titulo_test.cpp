// One collection instruction given to many open titles: the title search,
// the pending list and the confirmation, driven against the real database.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"
#include "receivables/tests/DetalheTestSupport.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/FaultInjection.h"

#include <QDate>
#include <algorithm>
#include <QDir>

using korvatest::FormDriver;
using receivertest::Linhas;

// Checks a collection-instruction form by working its controls and then comparing datasets,
// captions and database rows. Most tests seed fixed keys, open the form modally, act on it from
// the modal callback and read the tables back afterwards. A second fixture builds on the first and
// puts the same form into return mode, feeding it a context object and a title list limited to one
// order. Each expected dialog or message has to be registered before the click or key that raises
// it, because the modal call blocks until it is answered. Two tests call static functions and need
// neither form nor rows.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Company 5901; titles 590101..590199; instructions 590101 protest (no
// complement), 590102 free text, 590103 changes the collection species;
// species 590101 "CO" of bank 591, 590102 "CO" of bank 592, 590103 not "CO";
// bank 591 with agency and account 590101 of company 5901.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 590101 AND 590199;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 590101 AND 590199;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (5901, 'Frigorífico Lote'), (5902, 'Outra Empresa')
  ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 5902;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 5901;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 5901);
INSERT INTO korva_fin.parametros (codigo_empresa) VALUES (5901) ON CONFLICT DO NOTHING;
UPDATE korva_fin.parametros SET codigo_instrucao_cobranca = NULL WHERE codigo_empresa = 5901;
INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (5901) ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (590101, 'Receitas', 'R') ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho) VALUES (590101, 'Vendas', 590101)
  ON CONFLICT (codigo_empenho) DO NOTHING;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (590101, 'DL', 'Duplicata') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (590101, 'Real', 'R$') ON CONFLICT (codigo_indice) DO NOTHING;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (590101, 'Mercado Lote', 1) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, id_entidade)
  VALUES (590101, 'Mercado Lote Ltda', '59.010.100/0001-59', 590101) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (591, 'Banco Lote'), (592, 'Banco Outro') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, nome, sequencial_agencia)
  VALUES (591, '5901', 'Centro', 590101) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome) VALUES (590101, 590101, 591, '5901', 5901, '77', 'Cobrança Lote')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, percentual_mora_diaria, multa)
  VALUES (590101, 'Cobrança banco 591', 'CO', 591, 0.3300, 2.0000),
         (590102, 'Cobrança banco 592', 'CO', 592, 0.3300, 2.0000),
         (590103, 'Carteira', 'CA', NULL, 0, 0)
  ON CONFLICT (id_especie_cobranca) DO UPDATE SET tipo = excluded.tipo, codigo_banco = excluded.codigo_banco,
    percentual_mora_diaria = excluded.percentual_mora_diaria, multa = excluded.multa;
DELETE FROM korva_fin.instrucao_cobranca_usuario WHERE codigo_instrucao_cobranca BETWEEN 590101 AND 590103;
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, tipo_complemento,
  complemento, gera_remessa, visivel_titulo_receber) VALUES
  (590101, 'Protestar', NULL, NULL, 0, 0, 1),
  (590102, 'Observação ao banco', NULL, 'C', 1, 0, 1),
  (590103, 'Trocar espécie', 'I', NULL, 0, 0, 1)
  ON CONFLICT (codigo_instrucao_cobranca) DO UPDATE SET descricao = excluded.descricao,
    campo_modificacao = excluded.campo_modificacao, tipo_complemento = excluded.tipo_complemento,
    complemento = excluded.complemento;
UPDATE korva_fin.parametros SET codigo_instrucao_parcial = 590111, codigo_instrucao_integral = 590112,
  instrucao_parcial_deposito = 590113, instrucao_integral_deposito = 590114, classificacao_sem_envio = 590115,
  classificacao_com_envio = 590116, devolucao_outra_venda_c_envio = 590117, devolucao_outra_venda_s_envio = 590118
  WHERE codigo_empresa = 5901;
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, tipo_complemento, complemento,
  gera_remessa, visivel_titulo_receber)
  SELECT c, 'Devolução ' || c, 'N', 1, 0, 1 FROM generate_series(590111, 590118) c
  ON CONFLICT (codigo_instrucao_cobranca) DO NOTHING;
UPDATE korva_fin.especie_cobranca SET cobranca_eletronica = 1 WHERE id_especie_cobranca = 590101;
UPDATE korva_fin.especie_cobranca SET cobranca_eletronica = 0 WHERE id_especie_cobranca = 590102;
DELETE FROM korva_ven.devolucao_pedido WHERE id_devolucao_pedido = 590101;
INSERT INTO korva_ven.devolucao_pedido (id_devolucao_pedido, sequencial_pedido, tipo_devolucao)
  VALUES (590101, 590101, 'D');
UPDATE korva.config_korva SET calculo_mora = 'METODO_C', calculo_multa = 'METODO_X';
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente = 590102;
UPDATE korva_fin.especie_titulo SET remessa_bancaria = 1 WHERE sequencial_especie_titulo = 590101;
)SQL");

// A manual title of company 5901 at bank 591 with fine 1 and daily interest 0,1.
void Titulo(int chave, const char *numero, const char *valor = "100.00")
{
    // Each title is issued today and due in 10 days, and the period test counts on those offsets.
    // Company and local company are both 5901, since the list compares the local one. No
    // collection species is set, so a test that needs one updates the row. The number and the
    // value are pasted into the statement as text, so they must be plain literals.
    korvatest::AdminExec(
        QStringLiteral(
            "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
            " numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente,"
            " codigo_empenho, sequencial_especie_titulo, origem, manual, situacao_aprovacao, codigo_indice,"
            " usuario_criacao, codigo_banco, multa, mora_diaria) VALUES"
            " (%1, 5901, 5901, '%2', %3, date_trunc('day', localtimestamp),"
            " date_trunc('day', localtimestamp) + interval '10 days', date_trunc('day', localtimestamp) + interval '10 days',"
            " 590101, 590101, 590101, 'D', 0, 'P', 590101, 'KORVA_APP', 591, 1, 0.1)")
            .arg(chave)
            .arg(QString::fromLatin1(numero), QString::fromLatin1(valor)));
}

// Fixture for the ordinary mode: three titles of 100.00 each, two numbered L- and one X-, so that
// a prefix search can tell them apart. The titles refer to the company, customer and species rows
// of Fixture, so they go in after the base SetUp, and the form is created last, when its data
// already exists.
class InstrucaoTitulo : public receivertest::DetalheTeste {
protected:
    QString Preparo() const override { return Fixture; }
    int Empresa() const override { return 5901; }
    void SetUp() override
    {
        receivertest::DetalheTeste::SetUp();
        for (const auto &[chave, numero] : {std::pair{590101, "L-1"}, std::pair{590102, "L-2"}, std::pair{590103, "X-3"}})
            Titulo(chave, numero);
        CreateForm<TF_Instrucao_Titulo>(Application, form);
    }
    void TearDown() override
    {
        // The form goes before the base class tears down what it works on. The demo data test
        // frees the form itself and leaves the pointer null, so this line also runs with a null
        // pointer.
        TComponent::Free(form);
        receivertest::DetalheTeste::TearDown();
    }
    // Shows the form; Faz runs with it on screen, then it is closed.
    void Mostra(const std::function<void(FormDriver &)> &Faz)
    {
        FormDriver driver;
        // The callback is registered before ShowModal, which returns only once the form has been
        // closed. Everything a test does on screen therefore happens inside this lambda.
        driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo"), [&](TForm *) {
            // only this test's company
            form->DBLookupComboBox1->setCurrentIndex(form->DBLookupComboBox1->findData(5901));
            // A failed ASSERT inside Faz returns from Faz only. Control comes back here and B_Sair
            // is still clicked, so a failing test closes the form instead of leaving ShowModal
            // waiting.
            Faz(driver);
            FormDriver::Click(form->B_Sair);
        });
        form->ShowModal();
        driver.ExpectNoErrors();
    }
    // Searches the column for the value with the operator.
    void Pesquisa(const char *coluna, const char *operador, const char *valor)
    {
        // indexOf gives -1 for a text the combo does not hold, and -1 is the index the search test
        // sets by hand to provoke a refusal. The column and operator names passed in must
        // therefore match the combo items exactly.
        form->ComboBox1->SetItemIndex(form->ComboBox1->Items().indexOf(QString::fromUtf8(coluna)));
        form->ComboBox2->SetItemIndex(form->ComboBox2->Items().indexOf(QString::fromUtf8(operador)));
        form->Word_Search->SetText(QString::fromUtf8(valor));
        FormDriver::Click(form->B_Pesquisa);
    }
    // Reads the list in the order the grid has it and leaves the cursor at the end. A test that
    // wants to act on one title has to locate it again afterwards.
    QStringList Chaves()
    {
        QStringList c;
        for (form->Q_Titulo->First(); !form->Q_Titulo->Eof(); form->Q_Titulo->Next())
            c << form->Q_Titulo->FieldByName("Chave")->AsString();
        return c;
    }
    // The keys listed, in key order: the search itself orders nothing.
    QStringList Listados()
    {
        QStringList c = Chaves();
        // This sorts text, not numbers. It gives key order because the keys compared have the same
        // number of digits.
        std::sort(c.begin(), c.end());
        return c;
    }
    void Instrucao(const char *codigo)
    {
        // The exit handler is called outright because it is what looks the code up, fills the
        // caption and enables or disables the species edit. Typing the text is not relied on to
        // move the focus away.
        FormDriver::Type(form->Edit_Instrucao, QString::fromLatin1(codigo));
        form->Edit_InstrucaoExit(form->Edit_Instrucao);
    }
    void Especie(const char *codigo)
    {
        // An instruction that changes the species has to be entered first: with 590103 this edit
        // is enabled, with 590101 it is not. The exit handler then fills the species caption and
        // decides whether the account panel shows.
        FormDriver::Type(form->Edit_Especie, QString::fromLatin1(codigo));
        form->Edit_EspecieExit(form->Edit_Especie);
    }
    // Adds the title of that key, answering the detail dialog with OK.
    void Adiciona(FormDriver &driver, int chave, bool dialogo)
    {
        // Adding works on the current row, so the title is located first. A failed ASSERT leaves
        // this helper but not the calling test.
        ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), chave));
        // The caller must know whether the instruction opens the dialog. In these tests 590101
        // opens it, while 590103, which changes the species, adds its row without one.
        if (dialogo)
            driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"), [&](TForm *) {
                FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK);
            });
        FormDriver::Click(form->b_adiciona);
    }
    // SetUp creates the form and TearDown frees it. A test that frees it earlier must set the
    // pointer to null, or TearDown would free the same object again.
    TF_Instrucao_Titulo *form = nullptr;
};

// The column `coluna` (from 0) of every row a lookup dialog offers.
QStringList Oferecidas(TQuery *q, int coluna)
{
    QStringList r;
    // The query is left at its end, so whoever wants to choose a row afterwards has to locate it.
    for (q->First(); !q->Eof(); q->Next())
        r << q->Fields(coluna)->AsString();
    return r;
}

// Answers the next word-search lookup with the row whose column `coluna`
// shows `valor` (a cancel when it is empty), keeping what it offered.
void Escolhe2(FormDriver &driver, int coluna, const QString &valor, QStringList *oferecidas = nullptr)
{
    // The lambda captures by value because Escolhe2 has returned by the time the dialog opens, and
    // references to its parameters would be dangling. Only the pointer oferecidas is copied, so
    // the list it points to must live until the dialog has been answered.
    driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [=](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
        // The rows are collected before either button closes the dialog, so a cancelled lookup
        // still reports what it offered.
        if (oferecidas)
            *oferecidas = Oferecidas(p->Query.get(), coluna);
        if (valor.isEmpty()) {
            FormDriver::Click(p->B_Cancela);
            return;
        }
        // The field name is taken from the column position, so callers give only the number of the
        // column they match on.
        ASSERT_TRUE(p->Query->Locate(p->Query->Fields(coluna)->FieldName(), valor));
        FormDriver::Click(p->B_OK);
    });
}

// The instructions of the returned order's titles the wizard's connection sees.
void Q_Conta(TDatabase *, int esperado)
{
    // The query names Data_Base, the same database the return tests start their transaction on, so
    // rows not yet committed are counted too.
    TQuery q(QString(), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("SELECT COUNT(*) n FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber"
                                   " BETWEEN 590101 AND 590199"));
    q.Open();
    EXPECT_EQ(q.FieldByName("n")->AsInteger(), esperado);
}

QStringList Gravadas()
{
    // Joining text with NULL gives NULL in SQL, so each nullable column is replaced by a marker,
    // or the whole line would be lost. A line reads title, instruction, complement, account key:
    // 590101|590101|.|<null> is instruction 590101 on title 590101 with complement "." and no
    // account.
    return Linhas(QStringLiteral("SELECT sequencial_titulo_receber || '|' || codigo_instrucao_cobranca || '|' ||"
                                 " coalesce(complemento, '<null>') || '|' || coalesce(seq_conta_corrente::text, '<null>')"
                                 " FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 590101 AND"
                                 " 590199 ORDER BY 1"));
}

// The SQL text holds only the operator and a parameter name, while the wildcards go into the bound
// value. For " ab " the spaces are trimmed first, so "Contendo" binds %ab%, "Iniciado" binds ab%
// and the plain comparisons bind ab.
TEST(InstrucaoTituloPredicado, TheComparisonTakesTheValueAsAParameter)
{
    const struct {
        const char *operador, *texto, *ligado;
    } casos[] = {
        {"Contendo", "LIKE :valor_filtro", "%ab%"}, {"Iniciado", "LIKE :valor_filtro", "ab%"},
        {"Finalizado", "LIKE :valor_filtro", "%ab"}, {"=", "= :valor_filtro", "ab"},
        {"<", "< :valor_filtro", "ab"},              {"<=", "<= :valor_filtro", "ab"},
        {">", "> :valor_filtro", "ab"},              {">=", ">= :valor_filtro", "ab"},
        {"<>", "<> :valor_filtro", "ab"},
    };
    for (const auto &c : casos) {
        QString ligado;
        EXPECT_EQ(TF_Instrucao_Titulo::Predicado(QString::fromLatin1(c.operador), QStringLiteral(" ab "), ligado),
                  QString::fromLatin1(c.texto));
        EXPECT_EQ(ligado, QString::fromLatin1(c.ligado));
    }
    QString ligado;
    // The operator does become part of the SQL text, so one that is not among the known ones
    // throws and is not passed through.
    EXPECT_THROW(TF_Instrucao_Titulo::Predicado(QStringLiteral("= 1 OR 1"), QStringLiteral("x"), ligado), Exception);
}

// Despite its name the function rounds, looking at the third decimal and no further. 10.005 goes
// up to 10.01 and 10.0099 does too, but 10.0049 stays at 10.00 because its thousandth is 4. The
// carry can run through the whole number, as 99.995 becoming 100 shows. The result still prints
// with four decimals because it is a Currency.
TEST(InstrucaoTituloTruncar, TheThousandthsDecideTheCent)
{
    const std::pair<const char *, const char *> casos[] = {
        {"10.005", "10.0100"}, {"10.004", "10.0000"}, {"10.0049", "10.0000"}, {"10.0099", "10.0100"},
        {"0", "0.0000"},       {"99.995", "100.0000"}, {"7.1", "7.1000"}};
    for (const auto &[valor, esperado] : casos)
        EXPECT_EQ(TF_Instrucao_Titulo::Truncar(Currency::FromString(QString::fromLatin1(valor))).ToString(),
                  QString::fromLatin1(esperado))
            << valor;
}

TEST_F(InstrucaoTitulo, TheSearchBindsItsValueAndAddingMovesTheTitle)
{
    Mostra([&](FormDriver &driver) {
        // an empty "Contendo" keeps every row whose column is not null
        Pesquisa("NUMERO", "Contendo", "");
        EXPECT_EQ(Listados(), (QStringList{"590101", "590102", "590103"}));
        // a quote in the value is only a value
        Pesquisa("NUMERO", "Contendo", "L-' OR '1'='1");
        // Pasted into the statement, this value would end in a condition true for every row and
        // list all three titles. As a bound value it is just a number that no title has.
        EXPECT_TRUE(Chaves().isEmpty());
        Pesquisa("NUMERO", "Iniciado", "L-");
        EXPECT_EQ(Listados(), (QStringList{"590101", "590102"}));
        // a column that is not the list's is refused
        form->ComboBox1->SetText(QStringLiteral("1) x; --"));
        // With the index at -1 the combo holds a text that is none of its items, which is what the
        // search has to refuse.
        form->ComboBox1->SetItemIndex(-1);
        // The handler is called directly, so the exception reaches EXPECT_THROW instead of passing
        // through the click first.
        EXPECT_THROW(form->B_PesquisaClick(form->B_Pesquisa), Exception);

        Pesquisa("NUMERO", "Contendo", "");
        Instrucao("590101");
        EXPECT_EQ(form->Lb_Instrucao->Caption(), QStringLiteral("Protestar"));
        // Instruction 590101 has no campo_modificacao, so there is no species to enter. 590103 has
        // one and opens this edit in other tests.
        EXPECT_FALSE(form->Edit_Especie->Enabled());
        Adiciona(driver, 590102, true);
        // A title is in one list or the other: once pending it leaves the search result, so it
        // cannot be added a second time.
        EXPECT_EQ(Listados(), (QStringList{"590101", "590103"}));
        // Label6 holds the sum of the pending titles, here one of 100.00, written with a decimal
        // comma.
        EXPECT_EQ(form->Label6->Caption(), QStringLiteral("100,00"));
        EXPECT_TRUE(form->b_confirmar->Enabled());
        // A picture is saved only when the variable names a directory, so a normal run writes no
        // file.
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Instrucao_Titulo.png")));
        // removing brings it back
        FormDriver::Click(form->b_remove);
        EXPECT_EQ(Listados(), (QStringList{"590101", "590102", "590103"}));
        EXPECT_EQ(form->Label6->Caption(), QStringLiteral("0,00"));
        EXPECT_FALSE(form->b_confirmar->Enabled());
        // sorting keeps the rows, in the column's order
        form->DBGrid1TitleClick(form->DBGrid1->Columns(3));
        form->DBGrid1TitleClick(form->DBGrid1->Columns(3));
        // After two clicks on the column title the marked clause still occurs once, so the second
        // click replaced the first ordering. A clause appended on each click would give a
        // statement with two ORDER BY parts.
        EXPECT_EQ(form->Q_Titulo->SQL().Text().count(QStringLiteral("/* Clausula ORDER BY T */")), 1);
        // Chaves is used here instead of Listados, because sorting in the test would hide a wrong
        // order coming from the grid.
        EXPECT_EQ(Chaves(), (QStringList{"590101", "590102", "590103"}));
    });
}

TEST_F(InstrucaoTitulo, TheScreenShowsAmountsAndTheCaseRuleAsGiven)
{
    Mostra([&](FormDriver &driver) {
        // the case rule and the period's date kind are two separate choices
        EXPECT_TRUE(form->RadioNormal->Checked());
        EXPECT_FALSE(form->RadioMaiuscula->Checked());
        EXPECT_FALSE(form->RadioMinuscula->Checked());
        EXPECT_TRUE(form->RadioButton1->Checked());
        // each choice keeps its own: picking one does not clear the other group
        FormDriver::Click(form->RadioMaiuscula);
        EXPECT_TRUE(form->RadioMaiuscula->Checked());
        EXPECT_FALSE(form->RadioNormal->Checked());
        EXPECT_TRUE(form->RadioButton1->Checked());
        FormDriver::Click(form->RadioNormal);
        Pesquisa("NUMERO", "Contendo", "");
        ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), 590101));
        EXPECT_EQ(form->Q_Titulo->FieldByName("Valor")->DisplayText(), QStringLiteral("100,00"));
        Instrucao("590101");
        Adiciona(driver, 590101, true);
        EXPECT_EQ(form->Q_Instrucao->FieldByName("VALOR")->DisplayText(), QStringLiteral("100,00"));
        // the pending grid's menu removes, the titles grid's adds
        FormDriver::Click(form->Remove1);
        // With the only pending row removed the list is empty, so the count of 1 further down can
        // only come from the second menu item.
        EXPECT_TRUE(form->Q_Instrucao->IsEmpty());
        ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), 590103));
        // The Adiciona helper clicks the button, so it does not serve here. The menu item has to
        // lead to the same dialog, which is registered by hand.
        driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"),
                           [&](TForm *) { FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK); });
        FormDriver::Click(form->Adiciona1);
        EXPECT_EQ(form->Q_Instrucao->RecordCount(), 1);
    });
}

// F3 in the instruction edit: the company's ceiling decides what is offered.
TEST_F(InstrucaoTitulo, TheInstructionLookupFollowsTheCompanysCeiling)
{
    Mostra([&](FormDriver &driver) {
        // The ceiling is inclusive: 590102 offers 590101 and 590102 but not 590103. NULL means no
        // ceiling, whereas 0 is a real one that lies below every code. The flag oferece101 stands
        // for 590102 as well, since each of the three ceilings treats the two alike.
        const struct {
            const char *teto;
            bool oferece101, oferece103;
        } casos[] = {{"0", false, false}, {"590102", true, false}, {"NULL", true, true}};
        for (const auto &c : casos) {
            SCOPED_TRACE(c.teto);
            korvatest::AdminExec(
                QStringLiteral("UPDATE korva_fin.parametros SET codigo_instrucao_cobranca = %1 WHERE codigo_empresa = 5901")
                    .arg(QString::fromLatin1(c.teto)));
            // The open dataset still holds the parameter row as it was read earlier. It has to be
            // closed and opened again before the form can see the new ceiling.
            form->Q_Parametro->Close();
            form->Q_Parametro->Open();
            QStringList codigos;
            // The empty value makes Escolhe2 cancel, which is why the edit is expected to be still
            // empty after each case.
            Escolhe2(driver, 1, QString(), &codigos);
            FormDriver::PressKey(form->Edit_Instrucao, Qt::Key_F3);
            EXPECT_TRUE(driver.Done());
            if (QString::fromLatin1(c.teto) == u"0") {
                // Only the ceiling of 0 allows a check on the whole list. The other cases look for
                // the fixture's own codes, so further instructions in the table do not disturb
                // them.
                EXPECT_TRUE(codigos.isEmpty());
            }
            EXPECT_EQ(codigos.contains(QStringLiteral("590101")), c.oferece101);
            EXPECT_EQ(codigos.contains(QStringLiteral("590102")), c.oferece101);
            EXPECT_EQ(codigos.contains(QStringLiteral("590103")), c.oferece103);
            EXPECT_EQ(form->Edit_Instrucao->Text(), QString());
        }
        // the code chosen goes into the edit and is checked as typed
        Escolhe2(driver, 1, QStringLiteral("590101"));
        FormDriver::PressKey(form->Edit_Instrucao, Qt::Key_F3);
        EXPECT_EQ(form->Edit_Instrucao->Text(), QStringLiteral("590101"));
        EXPECT_EQ(form->Lb_Instrucao->Caption(), QStringLiteral("Protestar"));
        // the species lookup is closed to an instruction that keeps the species
        EXPECT_FALSE(form->b_especie->Enabled());
    });
}

// The species, local company and account chosen through their lookups.
TEST_F(InstrucaoTitulo, TheLookupsFillTheSpeciesTheCompanyAndTheAccount)
{
    // a second account of the same number and bank, at another agency
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, nome, sequencial_agencia)"
        " VALUES (591, '5902', 'Norte', 590102) ON CONFLICT DO NOTHING;"
        "INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco,"
        " codigo_agencia, codigo_empresa, numero_conta, nome) VALUES (590102, 590102, 591, '5902', 5901, '77',"
        " 'Cobrança Norte')"));
    Mostra([&](FormDriver &driver) {
        // the title species lookup of the closed folders opens only with its box checked
        FormDriver::Click(form->CheckBox2);
        EXPECT_TRUE(form->SpeedButton1->Visible());
        // Checking the closed folders box only brings the button into view. It is the species box
        // beside it that enables the button.
        EXPECT_FALSE(form->SpeedButton1->Enabled());
        FormDriver::Click(form->cbEspecie);
        ASSERT_TRUE(form->SpeedButton1->Enabled());
        // Escolhe2 cannot be used for this lookup, because it waits for the other dialog class.
        // Here the row is chosen by the short code in column 1, and that code is what lands in the
        // edit.
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            ASSERT_TRUE(p->Query->Locate(p->Query->Fields(1)->FieldName(), QStringLiteral("DL")));
            FormDriver::Click(p->B_OK);
        });
        FormDriver::PressKey(form->edEspecie, Qt::Key_F3);
        EXPECT_EQ(form->edEspecie->Text(), QStringLiteral("DL"));
        EXPECT_EQ(form->lbEspecie->Caption(), QStringLiteral("Duplicata"));
        FormDriver::Click(form->cbEspecie);
        EXPECT_FALSE(form->edEspecie->Enabled());
        EXPECT_FALSE(form->SpeedButton1->Enabled());

        Instrucao("590103");
        ASSERT_TRUE(form->b_especie->Enabled());
        QStringList especies;
        Escolhe2(driver, 0, QStringLiteral("590101"), &especies);
        FormDriver::PressKey(form->Edit_Especie, Qt::Key_F3);
        // 590103 is not a "CO" species and is offered all the same, so the lookup is not narrowed
        // to the species that need an account.
        EXPECT_TRUE(especies.contains(QStringLiteral("590103")));
        EXPECT_EQ(form->Edit_Especie->Text(), QStringLiteral("590101"));
        EXPECT_EQ(form->Lb_Especie->Caption(), QStringLiteral("Cobrança banco 591"));
        // The panel shows because species 590101 is of type "CO". For 590103 it stays hidden, as
        // the confirmation test checks.
        ASSERT_TRUE(form->pnlContaCorrente->Visible());

        // only the companies the user may see are offered
        QStringList empresas;
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
            empresas = Oferecidas(p->Query.get(), 0);
            ASSERT_TRUE(p->Query->Locate(p->Query->Fields(0)->FieldName(), 5901));
            FormDriver::Click(p->B_OK);
        });
        FormDriver::PressKey(form->EdtEmpresaLocal, Qt::Key_F3);
        EXPECT_TRUE(empresas.contains(QStringLiteral("5901")));
        // Company 5902 exists, but Fixture removes its row in empresa_usuario and gives the user
        // only 5901. Its absence therefore comes from the user's rights and not from a missing
        // company.
        EXPECT_FALSE(empresas.contains(QStringLiteral("5902")));
        EXPECT_EQ(form->EdtEmpresaLocal->Text(), QStringLiteral("5901"));
        EXPECT_EQ(form->lblDescricaoEmpresaLocal->Caption(), QStringLiteral("Frigorífico Lote"));

        // the account lookup offers the bank's accounts of the company and gives the key
        QStringList chaves;
        // Both accounts have the number 77, so the number cannot tell them apart. The row is
        // chosen by column 6, which holds the account key.
        Escolhe2(driver, 6, QStringLiteral("590101"), &chaves);
        FormDriver::PressKey(form->EdtContaCorrente, Qt::Key_F3);
        EXPECT_EQ(chaves, (QStringList{"590101", "590102"}));
        EXPECT_EQ(form->EdtContaCorrente->Text(), QStringLiteral("77"));
        EXPECT_EQ(form->lblDescricaoAgencia->Caption(), QStringLiteral("5901 - Centro"));
        // The edit shows only the number, so the form keeps the chosen account separately, and its
        // key is what identifies it.
        EXPECT_EQ(form->contaCorrenteSelecionada->getSequencialContaCorrente(), 590101);
        // a cancelled lookup chooses nothing
        Escolhe2(driver, 6, QString());
        // Called with true, the function opens the lookup at once. Cancelling gives false even
        // though an account had been chosen before.
        EXPECT_FALSE(form->ConfirmaContaCorrente(true));
        // a typed number two accounts share: the lookup decides
        Escolhe2(driver, 6, QStringLiteral("590102"));
        // Called with false, it goes by the number typed. As 77 fits two accounts here, the lookup
        // opens to settle it; with a single match, as in the account panel test, no dialog
        // appears.
        EXPECT_TRUE(form->ConfirmaContaCorrente(false));
        EXPECT_EQ(form->lblDescricaoAgencia->Caption(), QStringLiteral("5902 - Norte"));
        EXPECT_TRUE(driver.Done());

        // leaving the account edit would check it again
        form->EdtContaCorrente->Clear();
    });
    // While this second account exists, 77 is ambiguous and other tests would meet a lookup they
    // do not expect. Fixture deletes the row as well, so a run that stops before this line does
    // not spoil the next one.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente = 590102"));
}

// A date as the period edits take it, days from today.
QString Dia(int dias)
{
    // The titles are dated by the database server and these texts by the test process, so the two
    // must agree on what day it is.
    return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
}

TEST_F(InstrucaoTitulo, ThePeriodSearchesByDueOrIssueDate)
{
    // This title is then moved to be due in 40 days and issued 5 days ago. Both its dates differ
    // from those of the other three, so each period can single it out.
    Titulo(590104, "P-4");
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber SET data_vencimento = date_trunc('day', localtimestamp) + interval '40 days',"
        " data_emissao = date_trunc('day', localtimestamp) - interval '5 days' WHERE sequencial_titulo_receber = 590104"));
    Mostra([&](FormDriver &) {
        FormDriver::Click(form->CheckBox1);
        ASSERT_TRUE(form->AdrockDateTimeEdit1->Visible());
        EXPECT_EQ(form->AdrockDateTimeEdit1->Text(), Dia(0));
        EXPECT_EQ(form->AdrockDateTimeEdit2->Text(), Dia(0));
        // Both ends of the period count: from day 10 to day 10 finds the three titles due on
        // exactly that day. RadioButton1 searches the due date and RadioButton2 the issue date.
        // The last case shows that only one of them is compared: 590104 is due within days 1 to
        // 50, but nothing was issued then.
        const struct {
            TRadioButton *tipo;
            int de, ate;
            QStringList chaves;
        } casos[] = {
            {form->RadioButton1, 30, 50, {"590104"}},
            {form->RadioButton1, 10, 10, {"590101", "590102", "590103"}},
            {form->RadioButton2, -6, -4, {"590104"}},
            {form->RadioButton2, 0, 0, {"590101", "590102", "590103"}},
            {form->RadioButton2, 1, 50, {}},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.de);
            FormDriver::Click(c.tipo);
            form->AdrockDateTimeEdit1->SetText(Dia(c.de));
            form->AdrockDateTimeEdit2->SetText(Dia(c.ate));
            Pesquisa("NUMERO", "Contendo", "");
            EXPECT_EQ(Listados(), c.chaves);
        }
        // the closed folders' box takes the period's place
        FormDriver::Click(form->CheckBox2);
        // The two boxes exclude each other: checking the second unchecks the first, and the period
        // edits disappear with it.
        EXPECT_FALSE(form->CheckBox1->Checked());
        EXPECT_FALSE(form->AdrockDateTimeEdit1->Visible());
    });
}

// Titles of closed folders: related to an order of a closed load list, of a
// title species sent to the bank, of a "CO" collection species, and with no
// instruction that goes in a remittance.
TEST_F(InstrucaoTitulo, TheClosedFoldersSearchKeepsTheTitlesNotYetSent)
{
    // All three titles belong to the order of a closed load list, and each of two misses one
    // condition. 590102 already has an instruction that goes in a remittance, and 590103 has the
    // species 590103, which is not "CO". That leaves 590101.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_ven.item_romaneio WHERE sequencial_romaneio = 590101;"
        "DELETE FROM korva_ven.romaneio WHERE sequencial_romaneio = 590101;"
        "INSERT INTO korva_ven.romaneio (sequencial_romaneio, data_baixa) VALUES (590101, localtimestamp(0));"
        "INSERT INTO korva_ven.item_romaneio (sequencial_romaneio, sequencial_pedido) VALUES (590101, 590101);"
        "INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb,"
        " sequencial_titulo_receber, sequencial_pedido) VALUES (590111, 590101, 590101), (590112, 590102, 590101),"
        " (590113, 590103, 590101);"
        "UPDATE korva_fin.titulo_receber SET id_especie_cobranca = 590101 WHERE sequencial_titulo_receber IN (590101, 590102);"
        "UPDATE korva_fin.titulo_receber SET id_especie_cobranca = 590103 WHERE sequencial_titulo_receber = 590103;"
        "INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, complemento, gera_remessa,"
        " visivel_titulo_receber) VALUES (590104, 'Remessa', 0, 1, 1) ON CONFLICT DO NOTHING;"
        "INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,"
        " codigo_instrucao_cobranca, data, complemento) VALUES (590104, 590102, 590104, localtimestamp(0), '.')"));
    Mostra([&](FormDriver &) {
        FormDriver::Click(form->CheckBox2);
        Pesquisa("NUMERO", "Contendo", "");
        EXPECT_EQ(Chaves(), QStringList{"590101"});
        FormDriver::Click(form->cbEspecie);
        // The typed species narrows the result further. "XX" is the code of no title here, so
        // nothing is left, while "DL" is the species of every fixture title and leaves 590101 in
        // place.
        for (const auto &[especie, chaves] : {std::pair{"XX", QStringList{}}, std::pair{"DL", QStringList{"590101"}}}) {
            form->edEspecie->SetText(QString::fromLatin1(especie));
            Pesquisa("NUMERO", "Contendo", "");
            EXPECT_EQ(Chaves(), chaves) << especie;
        }
    });
    // Fixture does not clear the load lists, so the closed one for order 590101 is removed here.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_ven.item_romaneio WHERE sequencial_romaneio = 590101;"
                                        "DELETE FROM korva_ven.romaneio WHERE sequencial_romaneio = 590101;"));
}

// Several titles selected: one dialog, one pending row each.
TEST_F(InstrucaoTitulo, SeveralSelectedTitlesShareOneInstruction)
{
    Mostra([&](FormDriver &driver) {
        Pesquisa("NUMERO", "Contendo", "");
        Instrucao("590102");
        for (int chave : {590101, 590103}) {
            ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), chave));
            // The mark applies to the row under the cursor, so each title is located and then
            // marked, and the first mark stays when the cursor moves on.
            form->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
        // The modal is registered once for two titles. What is entered in the dialog goes into the
        // pending dataset's current row, and the stored rows at the end show the same complement
        // and observation on both titles.
        driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"), [&](TForm *) {
            form->Q_Instrucao->FieldByName("COMPLEMENTO")->SetAsString(QStringLiteral("ligar antes"));
            form->Q_Instrucao->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("dois de uma vez"));
            FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK);
        });
        FormDriver::Click(form->b_adiciona);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(form->Q_Instrucao->RecordCount(), 2);
        EXPECT_EQ(Chaves(), QStringList{"590102"});
        // Two titles of 100.00 are pending, and the label gives their sum.
        EXPECT_EQ(form->Label6->Caption(), QStringLiteral("200,00"));
        driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
        FormDriver::Click(form->b_confirmar);
    });
    EXPECT_EQ(Gravadas(), (QStringList{"590101|590102|ligar antes|<null>", "590103|590102|ligar antes|<null>"}));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT DISTINCT observacao FROM korva_fin.instrucao_titulo WHERE"
                                    " sequencial_titulo_receber BETWEEN 590101 AND 590199")),
              QStringList{"dois de uma vez"});
}

TEST_F(InstrucaoTitulo, SearchAndIncludeKeepsOnlyTheMatchesAndAddsTheFirst)
{
    Mostra([&](FormDriver &driver) {
        Instrucao("590101");
        // The search is set up by hand because the Pesquisa helper would click the ordinary search
        // button. SpeedButton2 has to do both the search and the adding in a single click.
        form->ComboBox1->SetItemIndex(form->ComboBox1->Items().indexOf(QStringLiteral("NUMERO")));
        form->ComboBox2->SetItemIndex(form->ComboBox2->Items().indexOf(QStringLiteral("Iniciado")));
        form->Word_Search->SetText(QStringLiteral("L-"));
        driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"),
                           [&](TForm *) { FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK); });
        FormDriver::Click(form->SpeedButton2);
        ASSERT_EQ(form->Q_Instrucao->RecordCount(), 1);
        const QString incluido = form->Q_Instrucao->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsString();
        // The search has no fixed order, so either L- title may come first. The test accepts both
        // and then expects the other one to be the only title left, X-3 having dropped out as no
        // match.
        EXPECT_TRUE(incluido == QLatin1String("590101") || incluido == QLatin1String("590102"));
        EXPECT_EQ(Chaves(), QStringList{incluido == QLatin1String("590101") ? QStringLiteral("590102")
                                                                             : QStringLiteral("590101")});
    });
}

TEST_F(InstrucaoTitulo, ConfirmingWritesEachRowAndTheChargesOfAnotherBank)
{
    Mostra([&](FormDriver &driver) {
        Pesquisa("NUMERO", "Contendo", "");
        // a plain instruction: no species, no account
        Instrucao("590101");
        Adiciona(driver, 590101, true);
        // species change to a non-"CO" species: no account panel
        Instrucao("590103");
        EXPECT_TRUE(form->Edit_Especie->Enabled());
        Especie("590103");
        EXPECT_FALSE(form->pnlContaCorrente->Visible());
        Adiciona(driver, 590102, false);
        // species change to "CO" of another bank, with the account panel
        Instrucao("590103");
        Especie("590102");
        EXPECT_TRUE(form->pnlContaCorrente->Visible());
        // The "CO" species opened the panel but no local company was given. The click must end in
        // this message and leave the two earlier rows as they were.
        driver.ExpectMessage(QStringLiteral("Informe a Empresa Local!"));
        FormDriver::Click(form->b_adiciona);
        EXPECT_EQ(form->Q_Instrucao->RecordCount(), 2);
        driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
        FormDriver::Click(form->b_confirmar);
        EXPECT_EQ(form->Label6->Caption(), QStringLiteral("0,00"));
        EXPECT_TRUE(form->Q_Instrucao->IsEmpty());
    });
    // Only the two accepted rows are stored. A plain instruction without a complement is written
    // with ".", while a species change writes the new species' key, 590103, as its complement.
    EXPECT_EQ(Gravadas(), (QStringList{"590101|590101|.|<null>", "590102|590103|590103|<null>"}));
}

TEST_F(InstrucaoTitulo, TheAccountPanelChecksTheSpeciesAndTheAccount)
{
    Mostra([&](FormDriver &driver) {
        Pesquisa("NUMERO", "Contendo", "");
        Instrucao("590103");
        form->Edit_Especie->Clear();
        driver.ExpectMessage(QStringLiteral("Informe a Epécie de Cobrança!"));
        // With the species empty the function stops at that message before it looks at the
        // account, since the account is checked against the species' bank.
        EXPECT_FALSE(form->ConfirmaContaCorrente(false));
        Especie("590101");
        // a company the user may not see is not a local company
        form->EdtEmpresaLocal->SetText(QStringLiteral("5902"));
        // Company 5902 exists, yet the message is the one for an unknown company, because the user
        // has no row for it.
        driver.ExpectMessage(QStringLiteral("Empresa Local não cadastrada!"));
        form->ConfirmaEmpresaLocal(false);
        form->EdtEmpresaLocal->SetText(QStringLiteral("5901"));
        form->ConfirmaEmpresaLocal(false);
        EXPECT_EQ(form->lblDescricaoEmpresaLocal->Caption(), QStringLiteral("Frigorífico Lote"));
        form->EdtContaCorrente->SetText(QStringLiteral("88"));
        driver.ExpectMessage(QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"));
        EXPECT_FALSE(form->ConfirmaContaCorrente(false));
        form->EdtContaCorrente->SetText(QStringLiteral("77"));
        // In this test only one account has the number 77, so it is accepted without a lookup. The
        // bank caption is then filled from it.
        EXPECT_TRUE(form->ConfirmaContaCorrente(false));
        EXPECT_EQ(form->lblDescricaoBanco->Caption(), QStringLiteral("591 - Banco Lote"));
        Adiciona(driver, 590101, false);
        driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
        FormDriver::Click(form->b_confirmar);
    });
    // same bank as the title: fine and interest stay
    EXPECT_EQ(Gravadas(), QStringList{"590101|590103|590101|590101"});
    // The species carries fine 2 and daily interest 0.33, the title 1 and 0.1. Both are of bank
    // 591, so the title keeps its own values. Had the charges been recomputed, 2.0000|0.3300 would
    // be read here.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT multa || '|' || mora_diaria FROM korva_fin.titulo_receber WHERE "
                                    "sequencial_titulo_receber = 590101")),
              QStringList{"1.0000|0.1000"});
}

// The screen on the demo data, as the user meets it: every open title of
// the visible companies (the list compares the local company, so a title
// without one is not listed), the closed folder's title, one instruction given.
TEST_F(InstrucaoTitulo, OnTheDemoDataTheTitlesAreFoundAndInstructed)
{
    const receivertest::TBancoDemo banco(QStringLiteral("_instrucao_demo"));
    // The expected number is counted in the demo database itself, so it follows the data: open
    // titles of the companies the user may see, with a local company filled in.
    const int abertos = banco.Valor("SELECT count(*) FROM korva_fin.titulo_receber t JOIN korva.empresa_usuario u"
                                    " ON u.codigo_empresa = t.codigo_empresa AND u.usuario = 'KORVA_APP'"
                                    " WHERE t.data_baixa IS NULL AND t.codigo_empresa_local IS NOT NULL")
                            .toInt();
    // The form made by SetUp belongs to the ordinary session. It is freed before the switch, and a
    // new one is created once DBSync has put the demo session in place.
    TComponent::Free(form);
    form = nullptr;
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        CreateForm<TF_Instrucao_Titulo>(Application, form);
        FormDriver driver;
        // Mostra is not used because it would select company 5901. This test wants the form as it
        // opens, with all companies chosen.
        driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo"), [&](TForm *) {
            EXPECT_EQ(form->DBLookupComboBox1->Text(), QStringLiteral("<Todas>"));
            const QStringList todos = Chaves();
            EXPECT_EQ(todos.size(), abertos);
            for (const char *chave : {"5901", "5902", "5903"})
                EXPECT_TRUE(todos.contains(QString::fromLatin1(chave))) << chave;
            FormDriver::Click(form->CheckBox2);
            Pesquisa("NUMERO", "Contendo", "");
            EXPECT_EQ(Chaves(), QStringList{"5901"});
            // The box is unchecked again before the next search, since it would keep the list down
            // to the closed folder's title and 5902 could not be located.
            FormDriver::Click(form->CheckBox2);
            Pesquisa("FAVORECIDO", "Contendo", "");
            Instrucao("9");
            EXPECT_EQ(form->Lb_Instrucao->Caption(), QStringLiteral("Protestar"));
            Adiciona(driver, 5902, true);
            EXPECT_EQ(form->Label6->Caption(), QStringLiteral("1875,00"));
            EXPECT_FALSE(Chaves().contains(QStringLiteral("5902")));
            if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
                FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                           .filePath(QStringLiteral("TF_Instrucao_Titulo_demo.png")));
            driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
            FormDriver::Click(form->b_confirmar);
            FormDriver::Click(form->B_Sair);
        });
        form->ShowModal();
        driver.ExpectNoErrors();
        // The form is freed before the sessions are switched back, as it was created under the
        // demo one. The null pointer keeps TearDown from freeing it again.
        TComponent::Free(form);
        form = nullptr;
    }
    // The ordinary session is put back before the demo one is destroyed, so the program is not
    // left pointing at a session that no longer exists.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
    EXPECT_EQ(banco.Valor("SELECT count(*) || '|' || min(complemento) FROM korva_fin.instrucao_titulo"
                          " WHERE sequencial_titulo_receber = 5902 AND codigo_instrucao_cobranca = 9"),
              QStringLiteral("1|."));
}

// Several titles, one unit of work: the instruction rows and the recomputed
// charges of every title are written whole or not at all, and a failed
// confirmation keeps the pending list.
TEST_F(InstrucaoTitulo, TheConfirmationIsOneUnitOfWork)
{
    Mostra([&](FormDriver &driver) {
        Pesquisa("NUMERO", "Iniciado", "L-");
        Instrucao("590103");
        Especie("590103");
        Adiciona(driver, 590101, false);
        Adiciona(driver, 590102, false);
        // the second row moves to another bank's "CO" species
        form->Q_Instrucao->Last();
        // The row is changed directly in the pending dataset, past the screen and its checks.
        // Through the screen, a "CO" species would also ask for a local company and an account.
        form->Q_Instrucao->Edit();
        form->Q_Instrucao->FieldByName("ID_ESPECIE_COBRANCA")->SetAsFloat(590102);
        form->Q_Instrucao->Post();

        korvatest::AllOrNothing c;
        c.Tables = {QStringLiteral("korva_fin.instrucao_titulo"), QStringLiteral("korva_fin.titulo_receber")};
        // Puts both tables back as they were before a confirmation, so that each attempt starts
        // from the same rows. The charges are reset too, because a confirmation may change them as
        // well as add instructions.
        c.Fresh = [&] {
            korvatest::AdminExec(QStringLiteral(
                "DELETE FROM korva_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 590101 AND 590199;"
                "UPDATE korva_fin.titulo_receber SET multa = 1, mora_diaria = 0.1 WHERE sequencial_titulo_receber "
                "BETWEEN 590101 AND 590199;"));
        };
        // Collects the result over all failed attempts: once a failure has lost a pending row, the
        // flag stays false.
        bool manteve = true;
        c.Operation = [&] {
            try {
                // Confirma is called directly so that the exception arrives here. It is thrown on
                // after the count, because whoever runs the operation must still see that it
                // failed.
                form->Confirma();
            } catch (...) {
                manteve = manteve && form->Q_Instrucao->RecordCount() == 2;
                throw;
            }
        };
        EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
        EXPECT_TRUE(manteve);
        // After the forced failures the same pending list is confirmed once without one. This
        // shows that a user can simply try again, and it writes the rows checked below.
        c.Fresh();
        c.Operation();
    });
    // another bank recomputes (METODO_C: the daily interest is the species'
    // percentage; otherwise the fine is the species' own); a species that is
    // not "CO" changes nothing
    EXPECT_EQ(Linhas(QStringLiteral("SELECT sequencial_titulo_receber || '|' || multa || '|' || mora_diaria FROM "
                                    "korva_fin.titulo_receber WHERE sequencial_titulo_receber IN (590101, 590102) "
                                    "ORDER BY 1")),
              (QStringList{"590101|1.0000|0.1000", "590102|2.0000|0.3300"}));
    // The edit changed only ID_ESPECIE_COBRANCA, so the second row still carries the complement it
    // was given when added, 590103. The charges of that title followed the edited field, the
    // complement did not.
    EXPECT_EQ(Gravadas(), (QStringList{"590101|590103|590103|<null>", "590102|590103|590103|<null>"}));
}

// The return mode as the wizard drives it: the return screen's state in a
// ContextoDevolucao, the title list on the returned order's titles.
class InstrucaoTituloDevolucao : public InstrucaoTitulo {
protected:
    // The base SetUp runs first because the form and the titles must exist. After it come the rows
    // linking titles to the order, then the context, and last the form's return state, which
    // points into that context.
    void SetUp() override
    {
        InstrucaoTitulo::SetUp();
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.titulo_receber SET abatimento = 20 WHERE sequencial_titulo_receber = 590101;"
            "INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb,"
            " sequencial_titulo_receber, sequencial_pedido) VALUES (590101, 590101, 590101), (590102, 590102, 590101)"
            " ON CONFLICT DO NOTHING"));
        // A single row of constants stands for the totals of a return. The amounts differ from one
        // another, so an expected result shows which total was used.
        itens = Consulta("SELECT CAST(90 AS NUMERIC(15,2)) TOTAL_DESCONTO, CAST(60 AS NUMERIC(15,2)) TOTAL_DESCONTO_2,"
                         " CAST(5 AS NUMERIC(15,2)) TOTAL_VALOR_ICMS_ST, CAST(70 AS NUMERIC(15,2)) TOTAL_GERAL,"
                         " CAST(10.005 AS NUMERIC(15,4)) DESCONTO_SOBREPRECO FROM DUAL");
        parametros = Consulta("SELECT codigo_instrucao_integral FROM korva_fin.parametros WHERE codigo_empresa = 5901");
        composicao = Consulta("SELECT 'C' COMPOSICAO FROM DUAL");
        // The context holds plain pointers, while the fixture owns the queries. TearDown frees the
        // form before these members are destroyed, so the form does not outlive what it reads.
        contexto.itens = itens.get();
        contexto.parametros = parametros.get();
        contexto.composicao = composicao.get();
        contexto.sequencial_pedido = 590101;
        contexto.id_devolucao_pedido = 590101;
        contexto.tipo_operacao = 0;
        contexto.abrangencia = 1;
        // what the wizard does before showing the form
        form->devolucao = true;
        // The form keeps the address of the fixture's context. A test can therefore change a field
        // of contexto and the next call on the form already uses it.
        form->contexto = &contexto;
        form->Q_Titulo->Close();
        form->Q_Titulo->SQL().SetText(form->sql_anterior_titulo +
                                      QStringLiteral("AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER"
                                                     " FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                                                     " WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n"));
        // The statement was replaced, so its parameters are set anew before opening. With 0 as
        // local company the titles of local company 5901 are still listed, so 0 does not restrict
        // the list.
        form->Q_Titulo->ParamByName("empresa").SetAsFloat(5901);
        form->Q_Titulo->ParamByName("codigo_empresa_local").SetAsFloat(0);
        form->Q_Titulo->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(590101);
        form->Q_Titulo->Open();
        // The text is set without the exit handler, so no lookup runs and the caption has to be
        // set by hand as well. 590112 is the company's codigo_instrucao_integral in Fixture.
        form->Edit_Instrucao->SetText(QStringLiteral("590112"));
        form->Lb_Instrucao->SetCaption(QStringLiteral("Devolução 590112"));
        // The list type is written out because the controls are of different classes, and a bare
        // brace list could not settle on one type. They are disabled as the list is now tied to
        // one order.
        for (TControl *c : std::initializer_list<TControl *>{form->ComboBox1, form->ComboBox2, form->CheckBox1,
                                                                   form->DBLookupComboBox1, form->B_Pesquisa,
                                                                   form->b_seleciona})
            c->SetEnabled(false);
    }
    // The query is returned open, so its fields can be read at once. The caller owns it and must
    // keep it alive for as long as a context points to it.
    static std::unique_ptr<TQuery> Consulta(const char *sql)
    {
        auto q = std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
        q->SQL().SetText(QString::fromUtf8(sql));
        q->Open();
        return q;
    }
    std::unique_ptr<TQuery> itens, parametros, composicao;
    ContextoDevolucao contexto;
};

TEST_F(InstrucaoTituloDevolucao, TheInstructionFollowsTheKindAndTheSpecies)
{
    // Species 590101 is electronic and 590102 is not. Kind 8 gives 590117 or 590118 accordingly.
    // Kind 0 with full coverage gives 590112 when electronic; without it, partial coverage gives
    // the deposit code 590113, and kind 1 with full coverage gives 590114. The weight loss flag
    // overrides kind 0 with 590116, and kind 6 gives 590115. Kinds 2, 3, 4, 5 and 7 keep the code
    // already there.
    const struct {
        int tipo, abrangencia;
        bool quebra;
        double especie;
        const char *codigo;
    } casos[] = {
        {8, 1, false, 590101, "590117"}, {8, 0, false, 590102, "590118"}, {0, 1, false, 590101, "590112"},
        {0, 0, false, 590102, "590113"}, {1, 1, false, 590102, "590114"}, {0, 1, true, 590101, "590116"},
        {6, 0, false, 590102, "590115"}, {2, 1, false, 590101, "590101"}, {3, 1, false, 590101, "590101"},
        {4, 1, false, 590101, "590101"}, {5, 1, false, 590101, "590101"}, {7, 1, false, 590101, "590101"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        contexto.tipo_operacao = c.tipo;
        contexto.abrangencia = c.abrangencia;
        contexto.quebra_peso = c.quebra;
        // The edit is reset for every case. Otherwise a kind that changes nothing would show the
        // code left by the case before it.
        form->Edit_Instrucao->SetText(QStringLiteral("590101"));
        form->EscolheInstrucaoDevolucao(c.especie);
        EXPECT_EQ(form->Edit_Instrucao->Text(), QString::fromLatin1(c.codigo));
    }
}

TEST_F(InstrucaoTituloDevolucao, TheComplementComesFromTheReturnsTotals)
{
    // The result depends on the current title. This one has value 100 and abatement 20, so 80 is
    // open; the first case is 60 + 5 = 65 and stays below that.
    ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), 590101));
    // coverage 1: total discount 2 + ICMS ST, at most the open value
    EXPECT_EQ(form->ValorInstrucaoDevolucao().ToString(), QStringLiteral("65.0000"));
    contexto.abrangencia = 0;
    // With coverage 0 the amount is TOTAL_GERAL, 70, which is also below the open 80. The context
    // changes add up from here on, since the test does not reset them.
    EXPECT_EQ(form->ValorInstrucaoDevolucao().ToString(), QStringLiteral("70.0000"));
    // grouped order: value 100, abatement 20, discount 90 gives 80
    contexto.pedido_agrupado = 1;
    EXPECT_EQ(form->ValorInstrucaoDevolucao().ToString(), QStringLiteral("80.0000"));
    // commission composition "O": the over-price discount, two decimals
    auto o = Consulta("SELECT 'O' COMPOSICAO FROM DUAL");
    contexto.composicao = o.get();
    // 10.005 becomes 10.01, the same rounding as in Truncar. Composition "O" takes precedence, as
    // coverage 0 and the grouped order are still set at this point.
    EXPECT_EQ(form->ValorInstrucaoDevolucao().ToString(), QStringLiteral("10.0100"));
    // The query o ends with this test body, but the form is freed only in TearDown. The context is
    // pointed back at the fixture's own query so that it does not refer to a destroyed one.
    contexto.composicao = composicao.get();
}

TEST_F(InstrucaoTituloDevolucao, InstructionsThatAddUpCloseSilently)
{
    // 40,50 + 49,50 against the return's 90,00; another instruction code does not count
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,"
        " codigo_instrucao_cobranca, data, complemento) VALUES (590101, 590101, 590112, localtimestamp(0), '40,50'),"
        " (590102, 590102, 590112, localtimestamp(0), '49,50'), (590103, 590102, 590111, localtimestamp(0), '7,00')"));
    // 40.50 and 49.50 make exactly 90.00, so no question is asked. Had the 7.00 under code 590111
    // been counted, the sum would be 97.00 and the form would ask.
    FormDriver driver;
    EXPECT_TRUE(form->VerificaFechamento());
    EXPECT_TRUE(driver.MessagesSeen().empty());
    driver.ExpectNoErrors();
    // The check only reads: all three instructions are still there, including the one that did not
    // count.
    EXPECT_EQ(Gravadas().size(), 3);
}

// The links of return 590101, each as "title|instruction code".
const QString LigacoesSql = QStringLiteral(
    "SELECT i.sequencial_titulo_receber || '|' || i.codigo_instrucao_cobranca AS l FROM"
    " korva_ven.devolucao_pedido_instrucao d JOIN korva_fin.instrucao_titulo i"
    " ON i.sequencial_instrucao_receber = d.sequencial_instrucao_receber WHERE d.id_devolucao_pedido = 590101"
    " ORDER BY 1");

TEST_F(InstrucaoTituloDevolucao, EveryInstructionOfSeveralTitlesIsLinkedToTheReturn)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // The test plays the wizard's part and starts the transaction before the form is shown. What
    // the form writes has to stay inside it, so that the caller can still undo it.
    db->StartTransaction();
    FormDriver driver;
    QStringList ligadas;
    driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo"), [&](TForm *) {
        for (int chave : {590101, 590102}) {
            ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), chave));
            driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"),
                               [&](TForm *) { FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK); });
            FormDriver::Click(form->b_adiciona);
        }
        driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
        FormDriver::Click(form->b_confirmar);
        // seen through the wizard's own connection, inside its transaction
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().SetText(LigacoesSql);
        q.Open();
        for (; !q.Eof(); q.Next())
            ligadas << q.FieldByName("l")->AsString();
        // 65,00 twice against 90,00: No takes the instructions and their links away
        driver.ExpectMessageContaining(QStringLiteral("Valor da Instrução (R$ 130,00)"), mrNo);
        // Answering No leaves the form open, so a second click on B_Sair is needed further down.
        FormDriver::Click(form->B_Sair);
        // An open query keeps the rows it has read. Only closing and opening it runs the statement
        // again and shows that the links are gone.
        q.Close();
        q.Open();
        EXPECT_TRUE(q.IsEmpty());
        // The sum is now 0 against 90, so the question comes up again. This time Yes accepts the
        // difference and lets the form close.
        driver.ExpectMessageContaining(QStringLiteral("Valor da Instrução (R$ 0,00)"), mrYes);
        FormDriver::Click(form->B_Sair);
    });
    form->ShowModal();
    driver.ExpectNoErrors();
    EXPECT_EQ(ligadas, (QStringList{"590101|590112", "590102|590112"}));
    // Whoever started the transaction ends it; here it is rolled back so that nothing of the
    // return remains in the database.
    db->Rollback();
    EXPECT_TRUE(Linhas(LigacoesSql).isEmpty());
}

TEST_F(InstrucaoTituloDevolucao, ConfirmingLinksEveryInstructionInsideTheWizardsTransaction)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    db->StartTransaction();
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo"), [&](TForm *) {
        EXPECT_EQ(form->Lb_Instrucao->Caption(), QStringLiteral("Devolução 590112"));
        for (int chave : {590101, 590102}) {
            ASSERT_TRUE(form->Q_Titulo->Locate(QStringLiteral("Chave"), chave));
            driver.ExpectModal(QStringLiteral("F_Instrucao_Titulo_Detalhe"),
                               [&](TForm *) { FormDriver::Click(form->F_Instrucao_Titulo_Detalhe->B_OK); });
            FormDriver::Click(form->b_adiciona);
        }
        // "&Remove" takes only the selected row
        form->Q_Instrucao->First();
        FormDriver::Click(form->b_remove);
        ASSERT_EQ(form->Q_Instrucao->RecordCount(), 1);
        EXPECT_EQ(form->Q_Instrucao->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsInteger(), 590102);
        // The amount was filled in from the return's totals: 60 + 5 = 65, below this title's open
        // 100.
        EXPECT_EQ(form->Q_Instrucao->FieldByName("COMPLEMENTO")->AsString(), QStringLiteral("65,00"));
        driver.ExpectMessage(QStringLiteral("Operação confirmada !"));
        FormDriver::Click(form->b_confirmar);
        EXPECT_EQ(form->Edit_Instrucao->Text(), QStringLiteral("590112"));
        // the instructed title left the list
        EXPECT_FALSE(form->Q_Titulo->Locate(QStringLiteral("Chave"), 590102));
        // In return mode a confirmation writes its rows but does not commit them. A commit here
        // would take away the wizard's chance to undo the whole return.
        EXPECT_TRUE(db->InTransaction());
        // 65,00 against the return's 90,00: No removes this showing's row and keeps the form open
        driver.ExpectMessage(QStringLiteral("Valor da Instrução (R$ 65,00) não confere com o Valor Total da Devolução "
                                            "(R$ 90,00). Deseja Continuar!"),
                             mrNo);
        FormDriver::Click(form->B_Sair);
        EXPECT_TRUE(form->Visible());
        // The count goes through the connection that holds the transaction. It shows that the row
        // just confirmed was deleted, not merely hidden from the form.
        Q_Conta(db, 0);
        // nothing to check any more: the sum is 0 against 90, Yes closes
        driver.ExpectMessageContaining(QStringLiteral("Valor da Instrução (R$ 0,00)"), mrYes);
        FormDriver::Click(form->B_Sair);
    });
    form->ShowModal();
    driver.ExpectNoErrors();
    // Closing the form has not ended the transaction either, so the rollback below still has
    // something to act on.
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
}

} // namespace
