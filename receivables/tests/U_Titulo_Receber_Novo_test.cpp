// The receivable-title list against the real database, driven as its users
// and the screens that open it do: the status table, the search and its
// conversions, sorting, colours, the drill-down, the row marks, the
// inconsistency window and the approval report.

#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/UnitOfWork.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Inconsistencias.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using korvatest::FormDriver;

// Declared in the global namespace, next to QString itself, because GoogleTest finds a printer by
// argument-dependent lookup; inside the unnamed namespace below it would not be found when a
// failed comparison prints its strings.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Returns the first column of each row as text, over a connection opened and closed within the
// call. That separate session is what the transaction tests rely on: it sees committed rows only,
// never what the form's own connection has still pending.
QStringList ColunaAdmin(const QString &sql)
{
    QStringList valores;
    PGconn *c = PQconnectdb(korvatest::AdminConnInfo().toUtf8().constData());
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. After
    // a failed query the loop below finds no rows, so the caller gets an empty list along with the
    // recorded failure.
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    for (int i = 0; i < PQntuples(r); ++i)
        valores << (PQgetisnull(r, i, 0) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, i, 0)));
    // The values were copied into QStrings above, since the pointers from PQgetvalue die with the
    // result.
    PQclear(r);
    PQfinish(c);
    return valores;
}

// Titles of this test: 46601 open not yet due, 46602 overdue (yesterday),
// 46603 settled, 46604 due today, 46605 of a company the login may not see,
// 46606 created by another login, 46607 with two invoice links.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_receber_anexo WHERE sequencial_titulo_receber BETWEEN 46601 AND 46699;
DELETE FROM korva_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 46601 AND 46699;
DELETE FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 46601 AND 46699;
DELETE FROM korva_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber BETWEEN 46601 AND 46699;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 46601 AND 46699;
DELETE FROM korva_mat.nota_saida WHERE sequencial_nota_saida IN (46601, 46602);
DELETE FROM korva_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso';
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (461, 'Frigorífico Teste'), (462, 'Outra Empresa')
  ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa IN (461, 462);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 461);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (46601, 'Vendas de carne') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (46601, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, nome_fantazia)
  VALUES (46601, 'Açougue Central Ltda', 'Açougue Central'), (46602, 'MERCADO BOA COMPRA', NULL)
  ON CONFLICT (codigo_cliente) DO UPDATE SET razao_social = excluded.razao_social;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, data_emissao, data_vencimento, data_baixa, codigo_cliente, codigo_empenho, sequencial_especie_titulo,
  origem, usuario_criacao, data_criacao, observacao, sequencial_bordero) VALUES
  (46601, 461, 461, 'A-1', 100.00, date_trunc('day', localtimestamp) - interval '3 days',
   date_trunc('day', localtimestamp) + interval '10 days', NULL, 46601, 46601, 46601, 'D', 'KORVA_APP',
   localtimestamp(0), 'Título lançado à mão', NULL),
  (46602, 461, 461, 'B-2', 250.50, date_trunc('day', localtimestamp) - interval '30 days',
   date_trunc('day', localtimestamp) - interval '1 day', NULL, 46602, 46601, 46601, 'F', 'KORVA_APP',
   localtimestamp(0), NULL, NULL),
  (46603, 461, 461, 'C-3', 75.25, date_trunc('day', localtimestamp) - interval '40 days',
   date_trunc('day', localtimestamp) - interval '20 days', date_trunc('day', localtimestamp) - interval '25 days',
   46601, 46601, 46601, 'F', 'KORVA_APP', localtimestamp(0), NULL, NULL),
  (46604, 461, 461, 'D-4', 10.00, date_trunc('day', localtimestamp), date_trunc('day', localtimestamp), NULL,
   NULL, 46601, 46601, 'D', 'KORVA_APP', localtimestamp(0), NULL, NULL),
  (46605, 462, 462, 'E-5', 20.00, date_trunc('day', localtimestamp), date_trunc('day', localtimestamp), NULL,
   46601, 46601, 46601, 'D', 'KORVA_APP', localtimestamp(0), NULL, NULL),
  (46606, 461, 461, 'F-6', 30.00, date_trunc('day', localtimestamp), date_trunc('day', localtimestamp), NULL,
   46601, 46601, 46601, 'D', 'OUTRO', localtimestamp(0), NULL, NULL),
  (46607, 461, 461, 'G-7', 40.00, date_trunc('day', localtimestamp), date_trunc('day', localtimestamp), NULL,
   46601, 46601, 46601, 'F', 'KORVA_APP', localtimestamp(0), NULL, NULL);
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie) VALUES
  (46601, 461, 9001, 'NF', '1'), (46602, 461, 9002, 'NF', '1');
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_nota_saida) VALUES (46601, 46607, 46601), (46602, 46607, 46602);
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 46601;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber)
  VALUES (46601, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_receber = 1;
)SQL");

// Collects the distinct CHAVE values of the open dataset. With soDoTeste only keys 46601 to 46699
// count, so titles left by others in the database do not disturb a comparison. A set hides
// repeated rows and their order: 46607 has two rows and appears once, so tests that care about
// either check RecordCount or walk the rows.
QSet<int> Chaves(TDataSet *d, bool soDoTeste = true)
{
    QSet<int> s;
    for (int r = 0; r < d->RecordCount(); ++r) {
        // Needs a name: the dataset stands on row r only while this object lives, and FieldByName
        // below reads that row.
        TDataSet::TRowScope linha(d, r);
        const int k = d->FieldByName("CHAVE")->AsInteger();
        if (!soDoTeste || (k >= 46601 && k <= 46699))
            s.insert(k);
    }
    return s;
}

// Gives each test freshly written fixture rows and a new list form. The tests then drive the form
// in one of two ways: AbreComParametros opens the query directly, Pesquisa goes through the search
// controls.
class TituloReceberNovo : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Runs before each test because tests commit changes to these rows, such as the received
        // value of 46602 or visualizar_titulo_receber set to 0. The script deletes before it
        // inserts, so it can be repeated and brings those values back.
        korvatest::AdminExec(Fixture);
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        form = F_Titulo_Receber_Novo;
        Q = form->Q_Titulo_Receber;
    }
    void TearDown() override
    {
        // The demo test frees the form itself, so there may be none left here. The form goes
        // before the base class takes down what it was built on.
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        ModuleTest::TearDown();
    }
    // As a drill-down opener does.
    void AbreComParametros(int empresa, double chave, const char *a, const char *l, const char *v)
    {
        // The query is closed first, so that Open runs it again with the new values. A 0 for
        // EMPRESA or CHAVE leaves that criterion out: (0, 0) lists titles of different keys, while
        // (0, 46607) lists only that title.
        Q->Close();
        Q->ParamByName("EMPRESA").SetAsInteger(empresa);
        Q->ParamByName("CHAVE").SetAsFloat(chave);
        Q->ParamByName("ABERTO").SetAsString(QString::fromLatin1(a));
        Q->ParamByName("LIQUIDADO").SetAsString(QString::fromLatin1(l));
        Q->ParamByName("VENCIDO").SetAsString(QString::fromLatin1(v));
        Q->Open();
    }
    // A search as the user runs it: field, operator, text, then the button.
    void Pesquisa(int campo, const QString &operador, const QString &texto)
    {
        form->ComboBox1->SetItemIndex(campo);
        // The handler is called by hand and has to run before the operator is chosen, because it
        // refills ComboBox2 to suit the field; item 21, for example, leaves only "Entre". An
        // operator that the field does not offer makes indexOf return -1, which selects nothing.
        form->ComboBox1Change(form->ComboBox1);
        form->ComboBox2->SetItemIndex(form->ComboBox2->Items().indexOf(operador));
        form->Word_Search->SetText(texto);
        // All three status boxes are switched on so that the criterion alone decides which titles
        // come back. They stay on after the search.
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(true);
        form->CheckBox3->SetChecked(true);
        FormDriver::Click(form->B_Pesquisa);
    }

    // Both pointers are borrowed: form repeats the global and Q belongs to the form. Once the form
    // is freed they dangle, so a test that creates another form must set both again, as the demo
    // test does.
    TF_Titulo_Receber_Novo *form = nullptr;
    TQuery *Q = nullptr;
};

// The flags add up, each "S" bringing in its own group: "S", "N", "S" gives the open 46601 and the
// overdue 46602. With three times "N" nothing is filtered, so the result is the same as with three
// times "S".
TEST_F(TituloReceberNovo, TheEightStatusCombinationsSelectTheirTitles)
{
    struct Caso {
        const char *a, *l, *v;
        QSet<int> titulos;
    };
    // Among an open not-yet-due (46601), an overdue (46602) and a settled one (46603).
    const Caso casos[] = {
        {"S", "N", "N", {46601}},        {"S", "S", "N", {46601, 46603}}, {"S", "N", "S", {46601, 46602}},
        {"N", "S", "N", {46603}},        {"N", "S", "S", {46602, 46603}}, {"N", "N", "S", {46602}},
        {"S", "S", "S", {46601, 46602, 46603}}, {"N", "N", "N", {46601, 46602, 46603}},
    };
    const QSet<int> tres = {46601, 46602, 46603};
    for (const Caso &c : casos) {
        AbreComParametros(0, 0, c.a, c.l, c.v);
        // The intersection drops the other fixture titles, such as 46604 due today, about which
        // the table of cases says nothing.
        EXPECT_EQ(Chaves(Q) & tres, c.titulos) << c.a << c.l << c.v;
    }
    // Every statement the list sends carries its program tag.
    EXPECT_TRUE(Q->SQL().Text().startsWith(QStringLiteral("/*PRG #4049*/")));
}

// Runs one search after another on the same form, so settings carry over between steps: the errors
// are cleared before each group that counts them, and the radio button is put back after its own
// check.
TEST_F(TituloReceberNovo, SearchTextsAreConvertedBoundAndNormalised)
{
    FormDriver driver;
    form->Show();
    // Blank text: "Contendo" matches every non-null value, "=" none.
    Pesquisa(5, QStringLiteral("Contendo"), QStringLiteral("   "));
    EXPECT_TRUE(Chaves(Q).contains(46601));
    EXPECT_FALSE(Chaves(Q).contains(46602));   // no trade name
    Pesquisa(5, QStringLiteral("="), QStringLiteral("   "));
    EXPECT_TRUE(Chaves(Q).isEmpty());

    // Text that the field cannot convert: the error, the grid closed, the
    // cursor restored.
    struct Ruim {
        int campo;
        const char *texto;
    };
    // One bad text for each kind of field: letters for a numeric key, a day that February does not
    // have, and an amount written in words.
    for (const Ruim &r : {Ruim{1, "abc"}, Ruim{7, "31/02/2024"}, Ruim{11, "dez reais"}}) {
        // Cleared in each round, so that the single error asserted below belongs to this text and
        // not to the previous one.
        driver.ClearErrors();
        Pesquisa(r.campo, QStringLiteral("="), QString::fromLatin1(r.texto));
        ASSERT_EQ(driver.Errors().size(), 1) << r.texto;
        EXPECT_FALSE(Q->Active()) << r.texto;
        EXPECT_EQ(Screen->Cursor(), crDefault) << r.texto;
    }
    // "Borderô" and "No. Ordem Venda" take 0 instead.
    driver.ClearErrors();
    // The difference from the cases above is that the query stays open. The text turns into 0,
    // which no title carries in this field, so the list is active but empty.
    Pesquisa(14, QStringLiteral("="), QStringLiteral("x"));
    driver.ExpectNoErrors();
    EXPECT_TRUE(Q->Active());
    EXPECT_EQ(Q->RecordCount(), 0);

    // The exact value of an amount, and a typed key.
    Pesquisa(11, QStringLiteral("="), QStringLiteral("250,50"));
    EXPECT_EQ(Chaves(Q), QSet<int>({46602}));
    // The operator has no upper limit, so higher keys in the database match as well; Chaves cuts
    // them off at 46699.
    Pesquisa(1, QStringLiteral(">="), QStringLiteral("46606"));
    EXPECT_EQ(Chaves(Q), QSet<int>({46606, 46607}));
    // Upper case by default; "Iniciado" appends the wildcard.
    Pesquisa(4, QStringLiteral("Iniciado"), QStringLiteral("mercado"));
    EXPECT_EQ(Chaves(Q), QSet<int>({46602}));
    form->RadioIdentico->SetChecked(true);
    Pesquisa(4, QStringLiteral("Iniciado"), QStringLiteral("mercado"));
    EXPECT_TRUE(Chaves(Q).isEmpty());
    form->RadioMaiuscula->SetChecked(true);

    // "NÃO" becomes "Não" and finds the titles without boletos.
    Pesquisa(20, QStringLiteral("="), QStringLiteral("NÃO"));
    EXPECT_EQ(form->Word_Search->Text(), QStringLiteral("Não"));
    EXPECT_TRUE(Chaves(Q).contains(46601));
    Pesquisa(20, QStringLiteral("="), QStringLiteral("sIm"));
    EXPECT_EQ(form->Word_Search->Text(), QStringLiteral("Sim"));
    EXPECT_TRUE(Chaves(Q).isEmpty());
    driver.ExpectNoErrors();
}

// OperadorDoCriterio answers with an SQL operator for the captions it knows and with an empty
// string for anything else. "Entre" is among the unknown ones although the period item offers it,
// so the period condition does not come from this table.
TEST_F(TituloReceberNovo, TheOperatorComesFromTheFixedTableNotFromTheText)
{
    EXPECT_EQ(OperadorDoCriterio(QStringLiteral("Contendo")), QStringLiteral("LIKE"));
    EXPECT_EQ(OperadorDoCriterio(QStringLiteral("<>")), QStringLiteral("<>"));
    EXPECT_EQ(OperadorDoCriterio(QStringLiteral("= 1 OR 1 =")), QString());
    EXPECT_EQ(OperadorDoCriterio(QStringLiteral("Entre")), QString());
    // Typed text never reaches the statement: the value is a parameter.
    FormDriver driver;
    // Pasted into the statement, this text would make the condition true for every row. Bound as a
    // value it is merely a title number that nobody has, hence the empty result.
    Pesquisa(0, QStringLiteral("="), QStringLiteral("A-1' OR '1'='1"));
    driver.ExpectNoErrors();
    EXPECT_TRUE(Chaves(Q).isEmpty());
    EXPECT_FALSE(Q->SQL().Text().contains(QStringLiteral("OR '1'")));
}

// Item 21 is set up by hand instead of through Pesquisa, because it takes two dates and no text.
// The status boxes therefore keep the state in which the form opens.
TEST_F(TituloReceberNovo, ThePeriodItemHidesTheTextAndFiltersByThePeriod)
{
    FormDriver driver;
    form->Show();
    form->ComboBox1->SetItemIndex(21);
    form->ComboBox1Change(form->ComboBox1);
    EXPECT_FALSE(form->Word_Search->Visible());
    EXPECT_TRUE(form->pnlPeriodo->Visible());
    EXPECT_EQ(form->ComboBox2->Items(), QStringList{QStringLiteral("Entre")});
    // The same day at both ends shows that both limits are included. 46602 is the only fixture
    // title due yesterday, so the period is measured on the due date here. The fixture takes its
    // dates from the server's clock and this line from the client's, so the two must agree on the
    // day.
    const TDateTime ontem = IncDay(Date(), -1);
    form->edtDataInicial->SetDate(ontem);
    form->edtDataFinal->SetDate(ontem);
    FormDriver::Click(form->B_Pesquisa);
    driver.ExpectNoErrors();
    EXPECT_EQ(Chaves(Q), QSet<int>({46602}));
}

// Switching off the last checked box switches another one on: clearing CheckBox1 checks CheckBox2,
// and clearing CheckBox2 or CheckBox3 checks CheckBox1. The order of the calls matters, since each
// step has to start with exactly one box left.
TEST_F(TituloReceberNovo, TheStatusBoxesAreNeverAllOff)
{
    form->CheckBox2->SetChecked(false);
    form->CheckBox3->SetChecked(false);
    form->CheckBox1->SetChecked(false);
    EXPECT_TRUE(form->CheckBox2->Checked());
    form->CheckBox2->SetChecked(false);
    EXPECT_TRUE(form->CheckBox1->Checked());
    // CheckBox3 goes on first so that CheckBox1 can be cleared without being the last one; then
    // CheckBox3 is the last, and clearing it must bring CheckBox1 back.
    form->CheckBox3->SetChecked(true);
    form->CheckBox1->SetChecked(false);
    form->CheckBox3->SetChecked(false);
    EXPECT_TRUE(form->CheckBox1->Checked());
}

// The handler receives pairs of field name and descending flag, builds the ORDER BY text from them
// and reopens the list with it. The text is remembered in OrdenacaoCxGrid.
TEST_F(TituloReceberNovo, TheServerSortIsMadeOfTheGridsOwnFieldsAndKeptWhenCleared)
{
    AbreComParametros(0, 0, "S", "S", "S");
    form->view_TituloReceberDataControllerSortingChanged(
        {{QStringLiteral("VALOR"), true}, {QStringLiteral("CHAVE"), false}});
    EXPECT_EQ(form->OrdenacaoCxGrid, QStringLiteral("VALOR DESC ,CHAVE ASC"));
    EXPECT_TRUE(Q->SQL().Text().contains(QStringLiteral(" ORDER BY VALOR DESC ,CHAVE ASC")));
    QList<int> valores;
    for (Q->First(); !Q->Eof(); Q->Next())
        valores << int(Q->FieldByName("VALOR")->AsCurrency().Raw() / 100);
    // Read from the back the values must not fall, which means they descend from the first row to
    // the last; equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(valores.rbegin(), valores.rend()));

    // An empty list means that the user removed the sorting in the grid. The last order stays both
    // in the field and in the statement.
    form->view_TituloReceberDataControllerSortingChanged({});
    EXPECT_EQ(form->OrdenacaoCxGrid, QStringLiteral("VALOR DESC ,CHAVE ASC"));
    EXPECT_TRUE(Q->SQL().Text().contains(QStringLiteral(" ORDER BY VALOR DESC ,CHAVE ASC")));
    // A name that is no column of the grid never reaches the statement.
    form->view_TituloReceberDataControllerSortingChanged({{QStringLiteral("1; DROP TABLE X"), false}});
    EXPECT_FALSE(Q->SQL().Text().contains(QStringLiteral("DROP")));
}

// The rows come from the join with the invoice links, so CHAVE does not identify a row of this
// list. Code that counts rows or looks one up by key must expect repeats.
TEST_F(TituloReceberNovo, TwoInvoiceLinksGiveTwoRowsWithOneKey)
{
    AbreComParametros(0, 46607, "S", "S", "S");
    ASSERT_EQ(Q->RecordCount(), 2);
    QStringList notas;
    for (Q->First(); !Q->Eof(); Q->Next()) {
        EXPECT_EQ(Q->FieldByName("CHAVE")->AsInteger(), 46607);
        notas << Q->FieldByName("NOTA_SAIDA")->AsString();
    }
    // Sorted here because both rows have the same key and nothing in this test fixes which comes
    // first.
    notas.sort();
    EXPECT_EQ(notas, (QStringList{QStringLiteral("9001"), QStringLiteral("9002")}));
}

TEST_F(TituloReceberNovo, RowsAreBlueWhenDueRedWhenLateBlackWhenSettled)
{
    AbreComParametros(461, 0, "S", "S", "S");
    TGridEngine &grade = form->grd_TituloReceber->Engine();
    const int coluna = form->view_TituloReceber->GetColumnByFieldName(QStringLiteral("NUMERO_TITULO"))->Index();
    struct Caso {
        int chave;
        TColor cor;
    };
    // The boundary case is 46604: due today still counts as on time, and red begins the day after,
    // as for 46602. 46603 was also due in the past, but its settlement date makes it black.
    for (const Caso &c : {Caso{46604, clBlue}, Caso{46601, clBlue}, Caso{46602, clRed}, Caso{46603, clBlack}}) {
        int linha = -1;
        for (int r = 0; r < Q->RecordCount(); ++r) {
            TDataSet::TRowScope s(Q, r);
            if (Q->FieldByName("CHAVE")->AsInteger() == c.chave)
                linha = r;
        }
        ASSERT_GE(linha, 0) << c.chave;
        TCellDrawInfo info = grade.CellInfo(linha, coluna);
        // Cleared so that the expected colour does not depend on which row the grid happens to
        // have selected.
        info.Selected = false;
        {
            // The draw handler is called directly, so the dataset has to be placed on the row
            // being drawn for as long as the call lasts.
            TDataSet::TRowScope s(Q, linha);
            form->view_TituloReceberCustomDrawCell(form, info);
        }
        EXPECT_EQ(info.FontColor, c.cor) << c.chave;
    }
}

TEST_F(TituloReceberNovo, TheComputedColumnsOfATitle)
{
    // Gives 46602 a partial payment, daily interest and a fine, so that its amounts differ from
    // one another and a mix-up of columns would show. 250.50 less the 50.25 received gives the
    // 200.25 expected in VALOR_LIQUIDO.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber SET valor_recebido = 50.25, situacao_aprovacao = 'N', "
        "data_aprovacao = TIMESTAMP '2026-01-02', usuario_aprovacao = 'CHEFE', mora_diaria = 0.5, multa = 2 "
        "WHERE sequencial_titulo_receber = 46602"));
    AbreComParametros(0, 46602, "S", "S", "S");
    ASSERT_EQ(Q->RecordCount(), 1);
    // The first three amounts are compared with the same server functions called directly, so this
    // checks that each column shows the right function, not the arithmetic inside it. The column o
    // is there because UNION ALL alone promises no order.
    const QStringList servidor = ColunaAdmin(QStringLiteral(
        "SELECT v FROM (SELECT 1 o, korva_fin.pkg_titulo_receber__valor_atualizado(46602)::text v UNION ALL "
        "SELECT 2, korva_fin.pkg_titulo_receber__valor_aberto(46602)::text UNION ALL "
        "SELECT 3, korva_fin.pkg_titulo_receber__valor_cancelado(46602)::text) x ORDER BY o"));
    ASSERT_EQ(servidor.size(), 3);
    struct Caso {
        const char *campo;
        QString esperado;
    };
    const Caso valores[] = {
        {"VALOR_ATUALIZADO", servidor.at(0)}, {"VALOR_ABERTO", servidor.at(1)},
        {"VALOR_CANCELADO", servidor.at(2)},  {"VALOR_LIQUIDO", QStringLiteral("200.25")},
        {"VALOR_TOTAL_CONVERTIDO", QStringLiteral("250.50")}, {"VALOR_CONVERTIDO", QStringLiteral("250.50")},
    };
    for (const Caso &c : valores)
        EXPECT_EQ(Q->FieldByName(c.campo)->AsCurrency(), Currency::FromString(c.esperado)) << c.campo;
    // The updated value of a late title carries its interest and fine.
    EXPECT_GT(Q->FieldByName("VALOR_ATUALIZADO")->AsCurrency(), Q->FieldByName("VALOR_ABERTO")->AsCurrency());
    struct Texto {
        const char *campo;
        const char *esperado;
    };
    // P_ABERTO and P_CHAVE return the parameters the query was opened with, here "S" and 46602.
    const Texto textos[] = {
        {"DESCRICAO_SITUACAO_APROVACAO", "Aguardando Aprovação"}, {"SITUACAO_APROVA", "N"},
        {"USUARIO_APROVA", "CHEFE"}, {"GERADO", "Não"}, {"QTDE_BOLETOS", "0"}, {"FAVORECIDO", "MERCADO BOA COMPRA"},
        {"CODIGO_ESPECIE", "DM"}, {"RAZAO_SOCIAL_EMPRESA", "Frigorífico Teste"}, {"P_ABERTO", "S"},
        {"P_CHAVE", "46602"}, {"RETORNADO_CARTEIRA_COBRANC", "0"}, {"CHECK", "0"},
    };
    for (const Texto &t : textos)
        EXPECT_EQ(Q->FieldByName(t.campo)->AsString(), QString::fromUtf8(t.esperado)) << t.campo;
    // A title without a customer is named by its account.
    AbreComParametros(0, 46604, "S", "S", "S");
    EXPECT_EQ(Q->FieldByName("DESCRICAO_TITULO")->AsString(), QStringLiteral("Vendas de carne"));
    // The fixture sets no approval columns for this title, and it is still shown as approved, with
    // KORVA_APP, the login stored as its creator, in the approver column.
    EXPECT_EQ(Q->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->AsString(), QStringLiteral("Aprovado"));
    EXPECT_EQ(Q->FieldByName("SITUACAO_APROVA")->AsString(), QStringLiteral("A"));
    EXPECT_EQ(Q->FieldByName("USUARIO_APROVA")->AsString(), QStringLiteral("KORVA_APP"));
}

TEST_F(TituloReceberNovo, ADrillDownFindsExactlyItsTitleUnlessHiddenFromTheUser)
{
    for (int chave : {46601, 46602, 46603}) {
        AbreComParametros(0, chave, "S", "S", "S");
        // Called without the key range so that any foreign title would show up. The row count is
        // checked as well, because the set would hide a repeated row.
        EXPECT_EQ(Chaves(Q, false), QSet<int>({chave}));
        EXPECT_EQ(Q->RecordCount(), 1);
    }
    // A company the session may not see.
    AbreComParametros(0, 46605, "S", "S", "S");
    // 46605 belongs to company 462, and the fixture gives the login a row in empresa_usuario for
    // 461 only. Asking for the exact key does not get round that.
    EXPECT_EQ(Q->RecordCount(), 0);
    // Another login's title, for a user restricted to own titles.
    AbreComParametros(0, 46606, "S", "S", "S");
    // The control for what follows: the same title is visible while the flag is 1, so its
    // disappearance below comes from the flag alone. Reopening the query is enough for the change
    // to count, without a new login.
    EXPECT_EQ(Q->RecordCount(), 1);
    korvatest::AdminExec(QStringLiteral("UPDATE korva_rh.funcionario SET visualizar_titulo_receber = 0 "
                                        "WHERE username = 'KORVA_APP'"));
    AbreComParametros(0, 46606, "S", "S", "S");
    EXPECT_EQ(Q->RecordCount(), 0);
    AbreComParametros(0, 46601, "S", "S", "S");
    EXPECT_EQ(Q->RecordCount(), 1);

    // The opener's steps: the detail read-only with its exit enabled.
    FormDriver driver;
    // The expectation must stand before ConsultaRegistro is called, because a modal window does
    // not return until it is closed; the click on B_Sair in the callback is what lets the test go
    // on.
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->EmConsulta());
        FormDriver::Click(d->B_Sair);
    });
    form->F_Titulo_Receber_Novo_Detalhe->B_Sair->SetEnabled(true);
    // Q still stands on 46601, the last title opened above, and that is the record handed to the
    // detail.
    form->F_Titulo_Receber_Novo_Detalhe->ConsultaRegistro(Q);
}

TEST_F(TituloReceberNovo, AMarkIsNoEditOfTheTitle)
{
    FormDriver driver;
    // A snapshot of the whole table, each title as one text, so that a change in any column of any
    // title shows in the comparison at the end.
    const QStringList antes =
        ColunaAdmin(QStringLiteral("SELECT t::text FROM korva_fin.titulo_receber t ORDER BY 1"));
    form->Show();
    AbreComParametros(461, 0, "S", "S", "S");
    const int n = Q->RecordCount();
    // The tests below mark rows 0 and 2 and count the rest; company 461 alone has seven rows in
    // the fixture, as 46607 gives two.
    ASSERT_GE(n, 5);
    form->MarcaLinha(0);
    form->MarcaLinha(2);
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_EQ(form->QuantidadeSelecionados(), 2);
    EXPECT_EQ(form->QuantidadeSelecionadosSemBoleto(), 2);
    FormDriver::Click(form->b_InverterSelecao);
    // The counts are of rows and not of titles. With the seven fixture rows alone, inverting two
    // marks leaves five, and marking all gives seven, including both rows of 46607.
    EXPECT_EQ(form->QuantidadeSelecionados(), n - 2);
    FormDriver::Click(form->b_SelecionarTodos);
    EXPECT_EQ(form->QuantidadeSelecionados(), n);
    EXPECT_FALSE(Q->UpdatesPending());
    FormDriver::Click(form->b_DesmarcarTodos);
    // Marking the same row twice takes the mark off again.
    form->MarcaLinha(1);
    form->MarcaLinha(1);
    EXPECT_EQ(form->QuantidadeSelecionados(), 0);
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_FALSE(form->vSelecao);
    driver.ExpectNoErrors();
    EXPECT_EQ(ColunaAdmin(QStringLiteral("SELECT t::text FROM korva_fin.titulo_receber t ORDER BY 1")), antes);
}

// InsereInconsistencia writes within the transaction its caller has opened and leaves the commit
// to it. The list is opened only after that commit and must then offer the button that leads to
// the window.
TEST_F(TituloReceberNovo, TheGeradoButtonListsTheInconsistenciesInOrderAndRecordingCommitsNothing)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    {
        // The unit of work has its own block so that the transaction is over before the list reads
        // the rows.
        TUnitOfWork unidade(db);
        form->InsereInconsistencia(46602, QStringLiteral("Conta corrente não informada"));
        form->InsereInconsistencia(46602, QStringLiteral("Espécie de cobrança diferente de CO"));
        // Nothing is visible to another session before the opener commits.
        EXPECT_EQ(ColunaAdmin(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receb_inconsistencia "
                                             "WHERE sequencial_titulo_receber = 46602")),
                  QStringList{QStringLiteral("0")});
        unidade.Commit();
    }
    AbreComParametros(0, 46602, "S", "S", "S");
    EXPECT_EQ(Q->FieldByName("GERADO")->AsString(), QStringLiteral("Não"));
    EXPECT_EQ(Q->FieldByName("QTDE_INCONSISTENCIAS")->AsInteger(), 2);
    // The button depends on there being inconsistencies: this title has two and gets it, while
    // 46601, with none, is refused at the end of the test.
    ASSERT_TRUE(form->view_TituloReceberGeradoGetProperties());
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes Inconsistência"), [](TForm *f) {
        auto *j = dynamic_cast<TF_Titulo_Receber_Inconsistencias *>(f);
        ASSERT_NE(j, nullptr);
        QStringList msgs;
        for (j->Q_Inconsistencia->First(); !j->Q_Inconsistencia->Eof(); j->Q_Inconsistencia->Next())
            msgs << j->Q_Inconsistencia->FieldByName("MENSAGEM")->AsString();
        EXPECT_EQ(msgs, (QStringList{QStringLiteral("Conta corrente não informada"),
                                     QStringLiteral("Espécie de cobrança diferente de CO")}));
        // The window only shows what was recorded, so the buttons for a new record and for saving
        // are hidden.
        EXPECT_FALSE(j->B_Novo->Visible());
        EXPECT_FALSE(j->B_Grava->Visible());
        FormDriver::Click(j->B_Sair);
    });
    form->GeradoButtonClick(form);
    driver.ExpectNoErrors();
    // A title without inconsistencies shows no button.
    AbreComParametros(0, 46601, "S", "S", "S");
    EXPECT_FALSE(form->view_TituloReceberGeradoGetProperties());
}

TEST_F(TituloReceberNovo, TheApprovalReportIsStoredThenReplacedAndItsFileRemoved)
{
    // Checks that the title has n attachment rows and returns the text of the first PDF. The bytes
    // travel as hex because ColunaAdmin reads text, then go through a temporary file to pdftotext,
    // where "-" sends the result to standard output.
    const auto pdfTexto = [](int n) {
        const QStringList hex = ColunaAdmin(QStringLiteral(
            "SELECT encode(relatorio_aprovacao, 'hex') FROM korva_fin.titulo_receber_anexo "
            "WHERE sequencial_titulo_receber = 46601"));
        EXPECT_EQ(hex.size(), n);
        // An empty list has no first element; the failure has already been recorded above.
        if (hex.isEmpty())
            return QString();
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromHex(hex.first().toLatin1()));
        // Closed before the other program starts, so that everything written is in the file when
        // it reads it.
        f.close();
        return reporttest::Run(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")});
    };
    // Taken before the first report and compared after the second, so a PDF left behind in the
    // user's folder would show as an extra name.
    const QStringList antes = QDir(PastaTemporariaUsuario()).entryList({QStringLiteral("TR46601_*")});
    form->GeraRelatorio(46601, DataHoraServidor(), 1);
    QString texto = pdfTexto(1);
    EXPECT_TRUE(texto.contains(QStringLiteral("Título a Receber Manual"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("46601")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Título lançado à mão")));
    const QStringList nome1 = ColunaAdmin(QStringLiteral(
        "SELECT nome_relatorio FROM korva_fin.titulo_receber_anexo WHERE sequencial_titulo_receber = 46601"));
    ASSERT_EQ(nome1.size(), 1);
    EXPECT_TRUE(nome1.first().startsWith(QStringLiteral("TR46601_")) && nome1.first().endsWith(QStringLiteral(".PDF")));

    // Inside a caller's transaction it joins it: nothing is committed of it.
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Committed from the admin's session before the transaction starts, so "velho" is what other
    // sessions see until the report is committed. Updating the row after the report had written it
    // would wait for that transaction's lock.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber_anexo SET nome_relatorio = 'velho' "
                                        "WHERE sequencial_titulo_receber = 46601"));
    db->StartTransaction();
    form->GeraRelatorio(46601, DataHoraServidor(), 1);
    EXPECT_EQ(ColunaAdmin(QStringLiteral("SELECT nome_relatorio FROM korva_fin.titulo_receber_anexo "
                                         "WHERE sequencial_titulo_receber = 46601")),
              QStringList{QStringLiteral("velho")});
    // The report must not end a transaction it did not start; the caller still decides between
    // commit and rollback.
    EXPECT_TRUE(db->InTransaction());
    db->Commit();
    // Still exactly one row: the second report replaced the first instead of being added to it.
    texto = pdfTexto(1);
    EXPECT_TRUE(texto.contains(QStringLiteral("Título a Receber Manual")));
    EXPECT_NE(ColunaAdmin(QStringLiteral("SELECT nome_relatorio FROM korva_fin.titulo_receber_anexo "
                                         "WHERE sequencial_titulo_receber = 46601")),
              QStringList{QStringLiteral("velho")});
    EXPECT_EQ(QDir(PastaTemporariaUsuario()).entryList({QStringLiteral("TR46601_*")}), antes);

    // No row: 0 tells the user, 1 does nothing.
    FormDriver driver;
    // Only one message is expected for the two calls below. The last argument decides: with 0 a
    // title without data is reported to the user, with 1 the call returns silently. 46699 lies in
    // the fixture's range but is never inserted.
    driver.ExpectMessage(QStringLiteral("Não Existe dados para ser impresso."));
    form->GeraRelatorio(46699, DataHoraServidor(), 0);
    form->GeraRelatorio(46699, DataHoraServidor(), 1);
    EXPECT_TRUE(driver.Done());
}

// Three conditions have to hold together: the record is being inserted, ORIGEM is "D" and the
// parameter exists with a value above 0. Of the eight cases only (true, "D", "5") meets them all;
// the others each fail at least one.
TEST_F(TituloReceberNovo, TheIssueDateIsTypedOnlyForANewManualTitleWithDaysBack)
{
    struct Caso {
        bool inserindo;
        const char *origem;
        const char *parametro;   // nullptr: no row
        bool esperado;
    };
    const Caso casos[] = {
        {true, "D", nullptr, false}, {true, "D", "0", false}, {true, "D", "5", true},
        {true, "F", "5", false},     {false, "D", "5", false}, {false, "F", "5", false},
        {true, "F", nullptr, false}, {false, "D", "0", false},
    };
    AbreComParametros(0, 46601, "S", "S", "S");
    for (const Caso &c : casos) {
        // Removed in every round, so that a case with nullptr really runs without the row and the
        // insert below does not meet the one from the round before.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fis.parametro_contabil "
                                            "WHERE nome = 'p$dias_emissao_titulo_avulso'"));
        if (c.parametro)
            korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fis.parametro_contabil (nome, valor_n) "
                                                "VALUES ('p$dias_emissao_titulo_avulso', %1)")
                                     .arg(QString::fromLatin1(c.parametro)));
        // The method looks at the dataset's state, so each case puts it into insert or edit mode
        // first. ORIGEM is then set in the record buffer only.
        if (c.inserindo)
            Q->Insert();
        else
            Q->Edit();
        Q->FieldByName("ORIGEM")->SetAsString(QString::fromLatin1(c.origem));
        EXPECT_EQ(form->habilitarDataEmissao(Q), c.esperado)
            << c.inserindo << c.origem << (c.parametro ? c.parametro : "none");
        // Drops the record, so the next case starts from browsing and nothing is pending after the
        // loop.
        Q->Cancel();
    }
    EXPECT_FALSE(Q->UpdatesPending());
}

TEST_F(TituloReceberNovo, ShownTheListRunsItsFirstSearch)
{
    FormDriver driver;
    form->Show();
    // Lets the events queued by Show run before the list is examined.
    FormDriver::FlushEvents();
    driver.ExpectNoErrors();
    EXPECT_TRUE(Q->Active());
    EXPECT_EQ(form->ComboBox1->Text(), QStringLiteral("Numero Titulo"));
    EXPECT_TRUE(form->GridMode());
    // "Abertos" and "Vencidos" checked when the list opens: the open titles.
    EXPECT_EQ(Chaves(Q) & QSet<int>({46601, 46602, 46603}), QSet<int>({46601, 46602}));
    form->ToggleSwitchFiltros->SetState(tssOn);
    // The handler is called by hand after the state is set. Turning the filters on takes the grid
    // out of grid mode.
    form->ToggleSwitchFiltrosClick(form->ToggleSwitchFiltros);
    EXPECT_FALSE(form->GridMode());
    // The picture is taken only on request and after the last check, so the changed status boxes
    // and the new search cannot influence an expectation.
    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR")) {
        form->CheckBox2->SetChecked(true);
        form->CheckBox3->SetChecked(true);
        FormDriver::Click(form->B_Pesquisa);
        FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                   .filePath(QStringLiteral("TF_Titulo_Receber_Novo.png")));
    }
}

// The list over the demo companies, as the host's user sees it: a database
// of its own made from the template with every demo file applied, the
// module bound to it for the test.
TEST_F(TituloReceberNovo, OnTheDemoDataTheListShowsEveryVisibleTitle)
{
    // Declared first so that it is destroyed last: the form and the session that use this database
    // must be gone before it.
    const receivertest::TBancoDemo banco(QStringLiteral("_lista_demo"));
    // The demo titles the list must show: a visible company, an account, a
    // species and a local company.
    const int esperados = banco.Valor("SELECT count(*) FROM korva_fin.titulo_receber t "
                                      "JOIN korva_fis.empresa l ON l.codigo_empresa = t.codigo_empresa_local "
                                      "JOIN korva_ger.empenho e ON e.codigo_empenho = t.codigo_empenho "
                                      "JOIN korva_fin.especie_titulo s ON s.sequencial_especie_titulo = t.sequencial_especie_titulo "
                                      "JOIN korva.empresa_usuario u ON u.codigo_empresa = t.codigo_empresa "
                                      " AND u.usuario = 'KORVA_APP'")
                              .toInt();

    // The form from SetUp was created on the host's session, so it is freed before the module is
    // pointed at another one. The new form is created only after DBSync.
    TComponent::Free(F_Titulo_Receber_Novo);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        FormDriver driver;
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        form = F_Titulo_Receber_Novo;
        Q = form->Q_Titulo_Receber;
        form->Show();
        // Adds the settled titles to the open and overdue ones already checked when the form
        // opens, so that no title is left out by its status.
        form->CheckBox2->SetChecked(true);
        FormDriver::Click(form->B_Pesquisa);
        driver.ExpectNoErrors();
        // Without this the comparison below would also pass on an empty demo database. The checks
        // in this test are EXPECTs, so a failure still reaches the lines that bind the module back
        // to the host.
        EXPECT_GT(esperados, 0);
        // Distinct keys are counted because a title with several invoice links fills several rows,
        // and without the key range because these are not the fixture's titles.
        EXPECT_EQ(QSet<int>(Chaves(Q, false)).size(), esperados);
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                       .filePath(QStringLiteral("TF_Titulo_Receber_Novo_demo.png")));
        TComponent::Free(F_Titulo_Receber_Novo);
    }
    // The order is needed: the form is already freed, the module goes back to the host's session
    // for TearDown, and only then is the demo session closed.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
