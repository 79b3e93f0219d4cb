// The payable-title list and its record rules against the real database,
// driven as its users and the screens that open it do: the state boxes, the
// search and its conversions, colours, the caller's key, the insert
// defaults, the save and delete checks and the audit rows.

#include "frame/KorvaFin.h"
#include "frame/U_KORVA.h"
#include "frame/RelogioServidor.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/TestDriver.h"
#include "payables/tests/PagarTestSupport.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <optional>

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Titles: 8701 open not yet due, 8702 overdue, 8703 settled, 8704 created
// by another login, 8705 open and waiting for the bank's return, 8706 of a
// species not granted, 8707 approved, 8708 of a contract.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva.log_korva WHERE form = 'TF_Titulo_Pagar';
DELETE FROM korva_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento = 8701;
DELETE FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento = 8701;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, codigo_empresa, codigo_banco)
  VALUES (8701, 871, 237) ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 8701 AND 8799
   OR sequencial_titulo_pagar >= 870000;
DELETE FROM korva_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar BETWEEN 8701 AND 8799;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 8701 AND 8799
   OR codigo_empresa IN (871, 872);
DELETE FROM korva_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso';
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento) VALUES (1, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES
  (871, 'Frigorífico Pagador', 1), (872, 'Outra Empresa', 1) ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa IN (871, 872);
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (871, 0), (872, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa IN (871, 872);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 871);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (8701, 'D87', 'Duplicata de teste'), (8702, 'N87', 'Não concedida'), (8703, 'TIT', 'Título'),
  (8704, 'DUP', 'Duplicata') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE usuario = 'KORVA_APP';
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (8701, 'KORVA_APP');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (8701, 'O''BRIEN CARNES LTDA', 'O''BRIEN'), (8702, 'Fazenda Boa Vista', 'Boa Vista'),
  (8703, 'Fornecedor Inativo', NULL) ON CONFLICT (codigo_fornecedor) DO UPDATE SET razao_social = excluded.razao_social;
UPDATE korva_mat.fornecedor SET situacao = 'I' WHERE codigo_fornecedor = 8703;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento, data_baixa, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice, situacao_aprovacao, codigo_favorecido) VALUES
  (8701, 871, 871, 8701, 'AB-1', 1500.00, current_date - 3, current_date + 10, NULL, 8701, 'D', 'KORVA_APP', 1, 'N', 8702),
  (8702, 871, 871, 8702, 'ab-2', 1000.00, current_date - 30, current_date - 1, NULL, 8701, 'D', 'KORVA_APP', 1, 'N', NULL),
  (8703, 871, 871, 8702, 'C-3', 999.99, current_date - 40, current_date - 20, current_date - 5, 8701, 'D', 'KORVA_APP', 1, 'N', NULL),
  (8704, 871, 871, 8702, 'D-4', 10.00, current_date, current_date + 1, NULL, 8701, 'D', 'OUTRO', 1, 'N', NULL),
  (8705, 871, 871, 8702, 'E-5', 20.00, current_date, current_date + 5, NULL, 8701, 'D', 'KORVA_APP', 1, 'N', NULL),
  (8706, 871, 871, 8702, 'F-6', 30.00, current_date, current_date + 5, NULL, 8702, 'D', 'KORVA_APP', 1, 'N', NULL),
  (8707, 871, 871, 8701, 'G-7', 40.00, current_date, current_date + 5, NULL, 8701, 'D', 'KORVA_APP', 1, 'A', 8702),
  (8708, 871, 871, 8702, 'H-8', 50.00, current_date, current_date + 5, NULL, 8701, 'T', 'KORVA_APP', 1, 'N', NULL);
UPDATE korva_fin.titulo_pagar SET tipo_desconto = 'P' WHERE sequencial_titulo_pagar BETWEEN 8701 AND 8799;
INSERT INTO korva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
  VALUES (8701, 8707, 'A', 'CHEFE', localtimestamp(0));
INSERT INTO korva_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
  numero_pagamento, data_pagamento) VALUES (8701, 871, 8701, 8701, current_date);
INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar,
  valor_bruto) VALUES (8701, 8701, 8705, 20.00);
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 8701;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (8701, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
)SQL");

// Collects the keys of the listed titles as a set, so comparisons ignore the order of the rows.
// Keys outside 8701 to 8799 are dropped, which keeps titles from other data out of the expected
// results. The price is that an unexpected row outside that range goes unnoticed here, so tests
// that need an exact count also check RecordCount.
QSet<int> Chaves(TDataSet *d)
{
    QSet<int> s;
    for (int r = 0; r < d->RecordCount(); ++r) {
        // The field reads below refer to row r while linha lives; its scope ends with each turn of
        // the loop.
        TDataSet::TRowScope linha(d, r);
        const int k = d->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger();
        if (k >= 8701 && k <= 8799)
            s.insert(k);
    }
    return s;
}

// A clock (the workstation's unless told) fixed at a known moment while it lives.
struct RelogioFixo {
    using Definidor = void (*)(std::function<TDateTime()>);
    // Workstation form: builds the TFixedClock in place and leaves define null, so the destructor
    // body has nothing to undo and the end of estacao releases the clock.
    explicit RelogioFixo(TDateTime agora) : estacao(std::in_place, agora.ToDateTime()) {}
    // Provider form: estacao stays empty and the fixed time is handed to the given setter instead.
    // The setter is kept so that the destructor can call it again.
    RelogioFixo(TDateTime agora, Definidor define) : define(define)
    {
        // The moment is captured by value because the provider is called long after this
        // constructor's parameter is gone.
        define([agora] { return agora; });
    }
    // With a setter, installs an empty provider to end the fixed time. Without one, the estacao
    // member does the work when it is destroyed.
    ~RelogioFixo()
    {
        if (define)
            define({});
    }
    Definidor define = nullptr;
    std::optional<TFixedClock> estacao;
    // A copy would run the destructor too and clear the provider while the first object still
    // counts on it. The optional members of the fixture therefore build theirs with emplace.
    RelogioFixo(const RelogioFixo &) = delete;
    RelogioFixo &operator=(const RelogioFixo &) = delete;
};

// Searches from the first row and, on success, leaves the dataset standing on the title. Callers
// rely on that position, because Edit and the change and delete buttons work on the current row.
// When the key is missing it returns false with the dataset at its end, so tests assert the result
// before going on.
bool VaiPara(TDataSet *d, int chave)
{
    d->First();
    while (!d->Eof()) {
        if (d->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger() == chave)
            return true;
        d->Next();
    }
    return false;
}

// Gives each test freshly written fixture rows and a new list form that has not been shown. A test
// chooses for itself between form->Show(), as a user would, and AbreComoChamador, as another
// screen would, because the list behaves differently in the two cases.
class TituloPagar : public frametest::ModuleTest {
protected:
    // The order matters: the base set-up comes first, then the rows, and the form last, so that
    // anything it reads while being created already finds the fixture.
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvatest::AdminExec(Fixture);
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        form = F_Titulo_Pagar;
        Q = form->Q_TituloPagar;
        // The last argument, false, makes PostgreSQL keep the setting for the whole session and
        // not just for the current transaction. Company 871 is the one granted to the test user
        // and the owner of the fixture titles.
        TQuery s(QStringLiteral("Q_S"), QStringLiteral("Data_Base"));
        s.SQL().SetText(QStringLiteral("SELECT set_config('korva.empresa', '871', false)"));
        s.Open();
    }
    // Undoes what a test may have left behind: the fixed clocks, the incoming-note provider and
    // the form. The form goes before the base tear-down, and the pointer is tested because the
    // demo tests free the form themselves.
    void TearDown() override
    {
        hojeServidor.reset();
        hojeEstacao.reset();
        DefineProvedorNotaEntrada({});
        if (F_Titulo_Pagar)
            TComponent::Free(F_Titulo_Pagar);
        ModuleTest::TearDown();
    }
    // Today is Friday 14/06/2024 on the server and the workstation, and the
    // three state titles get dates around it: 8701 open and due on the 24th,
    // 8702 overdue since the 13th, 8703 settled on the 9th.
    void FixaHoje()
    {
        // The time of day is deliberate: a date taken from this clock must have its 09:30 removed
        // before it equals 14/06/2024, which the test of the HOJE parameter checks.
        const TDateTime agora = EncodeDate(2024, 6, 14) + EncodeTime(9, 30, 0);
        // Server and workstation are fixed at the same moment, so a result cannot depend on which
        // of the two clocks the code reads.
        hojeServidor.emplace(agora, DefineRelogioServidor);
        hojeEstacao.emplace(agora);
        // The other fixture titles keep dates counted from the database's real current_date.
        // Against a fixed day in 2024 their state is not controlled, so the state comparisons are
        // limited to these three keys.
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.titulo_pagar SET data_emissao = DATE '2024-06-11', data_vencimento = DATE '2024-06-24' "
            "WHERE sequencial_titulo_pagar = 8701; "
            "UPDATE korva_fin.titulo_pagar SET data_emissao = DATE '2024-05-15', data_vencimento = DATE '2024-06-13' "
            "WHERE sequencial_titulo_pagar = 8702; "
            "UPDATE korva_fin.titulo_pagar SET data_emissao = DATE '2024-05-05', data_vencimento = DATE '2024-05-25', "
            "data_baixa = DATE '2024-06-09' WHERE sequencial_titulo_pagar = 8703"));
    }
    // As a caller that did not show the list opens it.
    void AbreComoChamador(int empresa, double chave) { pagartest::AbreComoChamador(form, empresa, chave); }
    // Sets the open, settled and overdue boxes, in that order. CheckBox4 is cleared first because
    // the boxes act on one another: ticking it changes the other three, and ticking CheckBox2
    // clears it. The list is not refreshed here; the caller still has to press the search button.
    void Caixas(bool a, bool l, bool v)
    {
        form->CheckBox4->SetChecked(false);
        form->CheckBox1->SetChecked(a);
        form->CheckBox2->SetChecked(l);
        form->CheckBox3->SetChecked(v);
    }
    // Runs one search the way a user does: field, operator, text, button. The three state boxes
    // are ticked so that the state of a title does not hide a match. In these tests field 0
    // searches the title number, 4 the supplier, 6 a date and 9 the value.
    void Pesquisa(int campo, const QString &operador, const QString &texto)
    {
        form->ComboBox1->SetItemIndex(campo);
        // The change handler has to run before the operator is looked up, because it fills
        // ComboBox2 for the chosen field. An operator missing from that list gives indexOf -1, and
        // so no selection.
        form->ComboBox1Change(form->ComboBox1);
        form->ComboBox2->SetItemIndex(form->ComboBox2->Items().indexOf(operador));
        form->Word_Search->SetText(texto);
        Caixas(true, true, true);
        FormDriver::Click(form->B_Pesquisa);
    }
    // Puts the row into edit, lets Muda change it and saves it as the
    // detail form does.
    void Grava(int chave, const std::function<void()> &Muda)
    {
        // A failed ASSERT leaves just this helper, not the test that called it. The calling test
        // continues with the row unchanged.
        ASSERT_TRUE(VaiPara(Q, chave));
        Q->Edit();
        Muda();
        // The detail form is not opened here, so its table is set by hand before Grava. An EAbort
        // from Grava passes through to the caller with the row still in edit, so a test that
        // expects a refusal has to cancel the edit itself before moving on.
        form->F_Titulo_Pagar_Detalhe->MainTable = Q;
        form->F_Titulo_Pagar_Detalhe->Grava();
    }

    // form and Q are shortcuts into the form held by F_Titulo_Pagar. A test that frees and
    // recreates that form must set both again, or they point to destroyed objects.
    TF_Titulo_Pagar *form = nullptr;
    TQuery *Q = nullptr;
    // Empty unless a test calls FixaHoje. TearDown resets them, so a fixed day does not reach the
    // next test.
    std::optional<RelogioFixo> hojeServidor, hojeEstacao;
};

TEST_F(TituloPagar, TheStateBoxesThePagForBoxAndTheCallersKeySelectTheirTitles)
{
    FormDriver driver;
    // The clocks are fixed before Show because showing the list already runs its query with
    // today's date bound to it.
    FixaHoje();
    form->Show();
    driver.ExpectNoErrors();
    EXPECT_EQ(form->Caption(), QStringLiteral("Título a Pagar"));
    // The clocks stand at 09:30, yet the parameter equals midnight, so the query compares whole
    // days.
    EXPECT_EQ(Q->ParamByName("HOJE").AsDateTime(), EncodeDate(2024, 6, 14));
    // Default after showing: "Abertos" alone, every permitted company.
    EXPECT_EQ(Chaves(Q) & QSet<int>({8701, 8702, 8703}), QSet<int>{8701});

    // The three flags follow the argument order of Caixas. titulos holds the expected part of the
    // three state titles, not the whole list.
    struct Caso {
        bool a, l, v;
        QSet<int> titulos;
    };
    const QSet<int> tres = {8701, 8702, 8703};
    // Two cases are easy to miss. "Abertos" alone leaves out the overdue 8702, which needs its own
    // box, and no box ticked gives the same three titles as ticking them all.
    const Caso casos[] = {
        {true, false, false, {8701}},        {true, true, false, {8701, 8703}}, {true, false, true, {8701, 8702}},
        {false, true, false, {8703}},        {false, true, true, {8702, 8703}}, {false, false, true, {8702}},
        {true, true, true, tres},            {false, false, false, tres},
    };
    for (const Caso &c : casos) {
        Caixas(c.a, c.l, c.v);
        FormDriver::Click(form->B_Pesquisa);
        // The intersection removes the other fixture titles, which may also be listed. The flags
        // are printed to tell which combination failed.
        EXPECT_EQ(Chaves(Q) & tres, c.titulos) << c.a << c.l << c.v;
    }
    // Species not granted (8706) never shows.
    EXPECT_FALSE(Chaves(Q).contains(8706));

    // "PagFor": the boxes follow, and only titles waiting for a return show.
    form->CheckBox2->SetChecked(true);
    // CheckBox2 was ticked just before, so the checks below show that this click clears it while
    // ticking the open and overdue boxes. Further down, ticking CheckBox2 again clears this one.
    form->CheckBox4->SetChecked(true);
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_TRUE(form->CheckBox3->Checked());
    EXPECT_FALSE(form->CheckBox2->Checked());
    EXPECT_TRUE(form->CheckBox4->Checked());
    FormDriver::Click(form->B_Pesquisa);
    // No intersection here: 8705 is the one fixture title with an electronic payment item, so any
    // other fixture key in the list is an error.
    EXPECT_EQ(Chaves(Q), QSet<int>{8705});
    form->CheckBox2->SetChecked(true);
    EXPECT_FALSE(form->CheckBox4->Checked());

    // A caller's key on a list it created without showing: exactly that
    // title, whatever the boxes say.
    TComponent::Free(F_Titulo_Pagar);
    // A new form is needed because the old one has been shown, and the caller's behaviour is for a
    // list that was not. form and Q are renewed with it.
    CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
    form = F_Titulo_Pagar;
    Q = form->Q_TituloPagar;
    form->CheckBox1->SetChecked(true);
    form->CheckBox3->SetChecked(true);
    // 8703 is settled while the open and overdue boxes are ticked, so the boxes alone would leave
    // it out. Finding it shows that the key overrides them.
    AbreComoChamador(0, 8703);
    EXPECT_EQ(Chaves(Q), QSet<int>{8703});
    // Chaves hides keys outside the fixture range, so the plain count is what proves that no other
    // row came along.
    EXPECT_EQ(Q->RecordCount(), 1);

    // A user who may not see every title sees only own ones.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_rh.funcionario SET visualizar_titulo_pagar = 0 WHERE username = 'KORVA_APP'"));
    Caixas(true, true, true);
    // After the search button the list holds 8701 again, so the key 8703 from the earlier opening
    // no longer limits it. 8704 is missing because its creator is OUTRO.
    FormDriver::Click(form->B_Pesquisa);
    EXPECT_FALSE(Chaves(Q).contains(8704));
    EXPECT_TRUE(Chaves(Q).contains(8701));
    // The restriction also applies to a caller's key: asking for 8704 directly gives an empty
    // list, not the title of another login.
    AbreComoChamador(0, 8704);
    EXPECT_EQ(Q->RecordCount(), 0);
}

TEST_F(TituloPagar, SearchValuesAreBoundAndTheOperatorComesFromItsTable)
{
    FormDriver driver;
    form->Show();
    // The fixture values sit on the boundary: 1500.00 and 1000.00 match, while 999.99 of title
    // 8703 misses by one cent.
    Pesquisa(9, QStringLiteral(">="), QStringLiteral("1000"));
    driver.ExpectNoErrors();
    EXPECT_EQ(Chaves(Q), (QSet<int>{8701, 8702}));
    EXPECT_TRUE(Q->SQL().Text().contains(QStringLiteral("T.VALOR >= :VALOR")));
    EXPECT_EQ(Q->ParamByName("VALOR").AsCurrency(), Currency::FromInt(1000));

    // Without RadioIdentico the typed text is put in upper case, so "ab" becomes "AB%" and finds
    // 'AB-1' but not 'ab-2'. With RadioIdentico, below, it stays "ab%" and finds just the other
    // title.
    Pesquisa(0, QStringLiteral("Iniciado"), QStringLiteral("ab"));
    EXPECT_TRUE(Q->SQL().Text().contains(QStringLiteral("T.NUMERO_TITULO LIKE :NUMERO_TITULO")));
    EXPECT_EQ(Q->ParamByName("NUMERO_TITULO").AsString(), QStringLiteral("AB%"));
    EXPECT_EQ(Chaves(Q), QSet<int>{8701});
    form->RadioIdentico->SetChecked(true);
    Pesquisa(0, QStringLiteral("Iniciado"), QStringLiteral("ab"));
    EXPECT_EQ(Q->ParamByName("NUMERO_TITULO").AsString(), QStringLiteral("ab%"));
    EXPECT_EQ(Chaves(Q), QSet<int>{8702});
    // Back to upper case, which the next search needs: "o'brien" has to match a supplier stored in
    // capitals.
    form->RadioMaiuscula->SetChecked(true);

    // A supplier with an apostrophe is found; nothing typed enters the text.
    Pesquisa(4, QStringLiteral("Contendo"), QStringLiteral("o'brien"));
    EXPECT_TRUE(Chaves(Q).contains(8701));
    // The text is looked for in capitals because that is the form the search gives it. Its absence
    // shows that the value travels as a parameter and not as part of the statement.
    EXPECT_FALSE(Q->SQL().Text().contains(QStringLiteral("BRIEN")));
    // A text that is not in the operator table gives an empty result and is not passed on, so the
    // combo's text cannot become SQL by itself.
    EXPECT_EQ(OperadorPesquisaPagar(QStringLiteral("= 1 OR 1 =")), QString());
    EXPECT_EQ(OperadorPesquisaPagar(QStringLiteral("Finalizado")), QStringLiteral("LIKE"));

    // A date that does not exist: the conversion error, cursor restored.
    form->ComboBox1->SetItemIndex(6);
    form->ComboBox1Change(form->ComboBox1);
    EXPECT_EQ(form->ComboBox2->Items().first(), QStringLiteral("="));
    form->Word_Search->SetText(QStringLiteral("31/02/2024"));
    // The handler is called directly, so that the conversion error reaches EXPECT_THROW.
    EXPECT_THROW(form->B_PesquisaClick(form->B_Pesquisa), EConvertError);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // The failed search leaves the query closed, so rows of the previous search do not stay on
    // screen as if they answered this one.
    EXPECT_FALSE(Q->Active());

    // A company change keeps the search operator and its sort.
    form->Word_Search->SetText(QString());
    Pesquisa(9, QStringLiteral(">="), QStringLiteral("1000"));
    form->Word_Search->SetText(QStringLiteral("1000"));
    const QString antes = Q->SQL().Text();
    form->Combo_Empresa->SetKeyValue(871);
    // The test sets the key in code and then calls the close-up handler itself, as happens when a
    // user picks a company and the list closes.
    form->Combo_EmpresaCloseUp(form->Combo_Empresa);
    EXPECT_TRUE(Q->SQL().Text().contains(QStringLiteral("T.VALOR >= :VALOR")));
    EXPECT_EQ(Chaves(Q), (QSet<int>{8701, 8702}));
    Q_UNUSED(antes);

    // A sort chosen by a column title stays across a company change.
    TColumn *valor = nullptr;
    // The column is found by field name, so the test does not depend on the column order of the
    // grid.
    for (int i = 0; i < form->DBGrid1->ColumnCount(); ++i)
        if (form->DBGrid1->Columns(i)->FieldName == QLatin1String("VALOR"))
            valor = form->DBGrid1->Columns(i);
    ASSERT_NE(valor, nullptr);
    form->DBGrid1->OnTitleClick(form->DBGrid1, valor);
    const QString ordem = form->ULTIMO_ORDER_BY_Filtro;
    EXPECT_TRUE(ordem.contains(QStringLiteral("VALOR"))) << ordem.toStdString();
    EXPECT_TRUE(Q->SQL().Text().contains(ordem));
    // Returns the fixture keys in the order shown, unlike Chaves, which loses it. The integer
    // division keeps 8700 to 8799: 8702 / 100 is 87, while 870000 / 100 is 8700 and is left out.
    auto valores = [this] {
        QList<int> chaves;
        for (Q->First(); !Q->Eof(); Q->Next())
            if (Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger() / 100 == 87)
                chaves << Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger();
        return chaves;
    };
    const QList<int> antesDaTroca = valores();
    // The compared titles belong to company 871, so going from 871 to 0 must leave the same keys.
    // A difference between the two lists would therefore come from a lost sort.
    form->Combo_Empresa->SetKeyValue(0);
    form->Combo_EmpresaCloseUp(form->Combo_Empresa);
    EXPECT_TRUE(Q->SQL().Text().contains(ordem));
    EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, ordem);
    EXPECT_EQ(valores(), antesDaTroca);
}

TEST_F(TituloPagar, RowsAreColouredByStateAndThePagForCellShowsItsIcon)
{
    FormDriver driver;
    FixaHoje();
    form->Show();
    Caixas(true, true, true);
    FormDriver::Click(form->B_Pesquisa);
    // Gives the font colour of a title's first cell, finding its row by key. When the title is not
    // listed it returns -1, which matches none of the expected colours, so a missing row fails the
    // check.
    auto corDe = [this](int chave) {
        for (int r = 0; r < Q->RecordCount(); ++r) {
            TCellDrawInfo c;
            {
                // The row scope is closed by the inner braces before the grid is asked for the
                // cell, so the grid works out the row without help from the position set here.
                TDataSet::TRowScope linha(Q, r);
                if (Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger() != chave)
                    continue;
            }
            c = form->DBGrid1->Engine().CellInfo(r, 0);
            return c.FontColor;
        }
        return TColor(-1);
    };
    // With today at 14/06/2024, 8702 was due on the 13th and is red, and 8701 is due on the 24th
    // and is blue. 8703 was due on 25/05 but is settled, so it keeps the normal colour: settlement
    // wins over the due date.
    EXPECT_EQ(corDe(8702), clRed);
    EXPECT_EQ(corDe(8701), clBlue);
    EXPECT_EQ(corDe(8703), clWindowText);
    int pagFor = -1;
    for (int i = 0; i < form->DBGrid1->ColumnCount(); ++i)
        if (form->DBGrid1->Columns(i)->FieldName == QLatin1String("RETORNO"))
            pagFor = i;
    ASSERT_GE(pagFor, 0);
    int comIcone = 0;
    for (int r = 0; r < Q->RecordCount(); ++r) {
        int k = 0;
        {
            TDataSet::TRowScope linha(Q, r);
            k = Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger();
            // 8705 has a payment item and is waiting for the bank's return, so it gets Image2.
            // 8701 has no such item and gets Image1. The icon is asked for while the row scope is
            // still open.
            if (k == 8705) {
                EXPECT_EQ(form->IconePagFor(r), form->Image2);
            } else if (k == 8701) {
                EXPECT_EQ(form->IconePagFor(r), form->Image1);
            }
        }
        if (k != 8705 && k != 8701)
            continue;
        // The cell paints the chosen icon, in place of any text.
        const TCellDrawInfo celula = form->DBGrid1->Engine().CellInfo(r, pagFor);
        const TImage *icone = k == 8705 ? form->Image2 : form->Image1;
        EXPECT_TRUE(celula.Text.isEmpty());
        // QImage compares size and pixels, so this checks the picture that would be painted and
        // not merely which image object was chosen.
        EXPECT_EQ(celula.Picture.toImage(), icone->Picture().toImage()) << k;
        ++comIcone;
    }
    // Without this count the loop would pass even if neither title were listed.
    EXPECT_EQ(comIcone, 2);
    // The picture of the form is saved just when the environment names a folder for it; the checks
    // above do not depend on it.
    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
        FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Titulo_Pagar.png")));
}

TEST_F(TituloPagar, AnApprovedTitleOpensViewOnlyUnlessTheCompanyAllowsChanges)
{
    FormDriver driver;
    form->Show();
    Caixas(true, true, true);
    FormDriver::Click(form->B_Pesquisa);
    ASSERT_TRUE(VaiPara(Q, 8707));
    bool consulta = false;
    // The reaction to the modal form is registered before the button is pressed, because the call
    // to the button does not return until that form closes. The view state is copied out to be
    // checked afterwards.
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *f) {
        consulta = dynamic_cast<TF_Titulo_Pagar_Detalhe *>(f)->EmConsulta();
        f->Close();
    });
    form->B_AlteraClick(form->B_Altera);
    EXPECT_TRUE(consulta);
    EXPECT_FALSE(form->F_Titulo_Pagar_Detalhe->AtivaOuDesativa);

    // The fixture sets this parameter to 0 for company 871. Raising it is the one change between
    // the two openings, so the different outcome comes from it.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET altera_titulo_pagar = 1 WHERE codigo_empresa = 871"));
    ASSERT_TRUE(VaiPara(Q, 8707));
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *f) {
        consulta = dynamic_cast<TF_Titulo_Pagar_Detalhe *>(f)->EmConsulta();
        // The row must already be in edit while the detail form is open, since that form writes
        // straight into this dataset.
        EXPECT_EQ(Q->State(), dsEdit);
        f->Close();
    });
    form->B_AlteraClick(form->B_Altera);
    EXPECT_FALSE(consulta);
    EXPECT_TRUE(form->F_Titulo_Pagar_Detalhe->AtivaOuDesativa);
    // Opening a title for change already prepares the audit text in Log_Korva, before anything is
    // saved. The audit test relies on this when it goes through the change button.
    EXPECT_TRUE(form->Log_Korva.startsWith(QStringLiteral("Chave: 8707; Emissao: ")));
}

TEST_F(TituloPagar, ANewTitleTakesItsDefaults)
{
    FormDriver driver;
    // A leap day with a time of day: the issue date expected below is 29/02/2024 without the
    // 15:30. The clock is released when the test ends.
    const RelogioFixo hoje(EncodeDate(2024, 2, 29) + EncodeTime(15, 30, 0));
    AbreComoChamador(0, 0);
    // The fixture grants species D87 alone. The grant of TIT is added after the list was opened,
    // so the default has to come from grants read later than that.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) "
                                        "VALUES (8703, 'KORVA_APP')"));
    Q->Insert();
    // The key is given out at Insert, before any save, so the new row can be referred to while it
    // is still being edited.
    EXPECT_GT(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat(), 0);
    EXPECT_EQ(Q->FieldByName("CODIGO_EMPRESA")->AsInteger(), 871);
    EXPECT_EQ(Q->FieldByName("CODIGO_EMPRESA_LOCAL")->AsInteger(), 871);
    EXPECT_EQ(Q->FieldByName("ORIGEM")->AsString(), QStringLiteral("D"));
    EXPECT_EQ(Q->FieldByName("MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("00"));
    EXPECT_EQ(Q->FieldByName("TIPO_DESCONTO")->AsString(), QStringLiteral("P"));
    EXPECT_EQ(Q->FieldByName("DATA_EMISSAO")->AsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(Q->FieldByName("VALOR")->AsCurrency(), Currency());
    // "TIT" granted without "DUP": "TIT" is the default species.
    EXPECT_EQ(Q->FieldByName("CODIGO_ESPECIE")->AsString(), QStringLiteral("TIT"));
    // The row was never saved, so cancelling it leaves nothing to remove from the table.
    Q->Cancel();
}

TEST_F(TituloPagar, TheSaveChecksRefuseWithoutWritingAndKeepTheRowInEdit)
{
    FormDriver driver;
    form->Show();
    Caixas(true, true, true);
    FormDriver::Click(form->B_Pesquisa);
    // The whole row is taken as one text, so that a single comparison after the refusals detects a
    // change in any column.
    const QString antes = Um(QStringLiteral("SELECT t::text FROM korva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 8701"));

    // No supplier name.
    driver.ExpectMessage(QStringLiteral("Fornecedor inexistente ou inativo!"));
    // The supplier code is left alone and just the name is cleared, which is enough for the save
    // to be refused.
    EXPECT_THROW(Grava(8701, [this] { Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->Clear(); }), EAbort);
    EXPECT_EQ(Q->State(), dsEdit);
    Q->Cancel();

    // Discount without its date; the focus goes to the discount date.
    driver.ExpectMessageContaining(QStringLiteral("não foi informado a Data Limite do Desconto"));
    // Discount 5 is typed on a title whose discount limit date is empty, and the pair is refused
    // as incomplete.
    EXPECT_THROW(Grava(8701, [this] { Q->FieldByName("DESCONTO")->SetAsCurrency(Currency::FromInt(5)); }), EAbort);
    EXPECT_EQ(Q->State(), dsEdit);
    Q->CancelUpdates();

    // The favoured party of an approved title cannot change.
    driver.ExpectMessageContaining(QStringLiteral("O Favorecido não pode ser alterado com o Título Aprovado"));
    // Title 8707 has favoured party 8702 in the fixture. Clearing the field counts as a change as
    // much as choosing someone else.
    EXPECT_THROW(Grava(8707, [this] { Q->FieldByName("CODIGO_FAVORECIDO")->Clear(); }), EAbort);
    Q->CancelUpdates();

    // An academic title whose enrolment belongs to another company's course.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_acad.matricula WHERE id_matricula = 8701; DELETE FROM korva_acad.serie WHERE id_serie = 8701; "
        "DELETE FROM korva_acad.curso WHERE id_curso = 8701; "
        "INSERT INTO korva_acad.curso (id_curso, codigo_empresa, descricao) VALUES (8701, 872, 'Curso'); "
        "INSERT INTO korva_acad.serie (id_serie, id_curso, descricao) VALUES (8701, 8701, 'Série'); "
        "INSERT INTO korva_acad.matricula (id_matricula, id_serie, nome_aluno) VALUES (8701, 8701, 'Aluno')"));
    driver.ExpectMessage(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"));
    // With origin C the DOCUMENTO field holds the enrolment number. Enrolment 8701 leads through
    // its series to a course of company 872, while the title belongs to 871, hence the refusal.
    EXPECT_THROW(Grava(8701, [this] {
                     Q->FieldByName("ORIGEM")->SetAsString(QStringLiteral("C"));
                     Q->FieldByName("DOCUMENTO")->SetAsString(QStringLiteral("8701"));
                 }),
                 EAbort);
    Q->CancelUpdates();

    // The horizon counts only with cost rows.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET dias_vencimento_futuro_pagar = 30 WHERE codigo_empresa = 871"));
    // Both dates are set so that the distance is known: from 1 March to 15 April 2024 is 45 days,
    // above the limit of 30. The same change is used twice, first with a cost row and then
    // without.
    auto longe = [this] {
        Q->FieldByName("DATA_EMISSAO")->SetAsDateTime(EncodeDate(2024, 3, 1));
        Q->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(EncodeDate(2024, 4, 15));
    };
    // The cost rows are listed with their empenho, so the row names one that exists.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (1, 'Empenho') "
                                        "ON CONFLICT DO NOTHING; "
                                        "INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, "
                                        "codigo_empenho) VALUES (8701, 8701, 1)"));
    driver.ExpectMessage(QStringLiteral("Data vencimento maior que 30 dias!"));
    EXPECT_THROW(Grava(8701, longe), EAbort);
    Q->CancelUpdates();
    // After five refused saves the stored row is still the same text as at the start.
    EXPECT_EQ(Um(QStringLiteral("SELECT t::text FROM korva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 8701")), antes);
    // Removing the cost row is the one thing that differs between the refused save above and the
    // accepted one below.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 8701"));

    // Without cost rows it saves; a typed abatement without occurrences goes back to 0.
    Grava(8701, [&] {
        longe();
        // The 7 is not refused. The save replaces it with 0.00, as the stored value read back
        // below shows.
        Q->FieldByName("ABATIMENTO")->SetAsCurrency(Currency::FromInt(7));
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Um(QStringLiteral("SELECT to_char(data_vencimento, 'YYYY-MM-DD') || '|' || abatimento || '|' || tipo_desconto "
                                "FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8701")),
              QStringLiteral("2024-04-15|0.00|P"));
}

TEST_F(TituloPagar, TheIssueDateWindowHoldsForNewOtherExpenseTitlesOnly)
{
    FormDriver driver;
    const RelogioFixo hoje(EncodeDate(2024, 3, 2) + EncodeTime(8, 0, 0));
    AbreComoChamador(0, 0);
    // The window is 3 days back from 02/03/2024. As 2024 is a leap year this gives 28/02/2024: 1
    // March, 29 February, 28 February. The fixture deletes this parameter, so the other tests run
    // without a window.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 3)"));
    Q->Insert();
    EXPECT_TRUE(form->habilitarDataEmissao(Q));
    Q->FieldByName("DATA_EMISSAO")->SetAsDateTime(EncodeDate(2024, 2, 28));
    // The lower limit itself is allowed, while 27/02, one day earlier, is refused below.
    EXPECT_TRUE(form->ValidaDataEmissao(Q));
    EXPECT_FALSE(form->F_Titulo_Pagar_Detalhe->DBDateEdit1->Enabled());
    Q->FieldByName("DATA_EMISSAO")->SetAsDateTime(EncodeDate(2024, 2, 27));
    driver.ExpectMessage(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre 28/02/2024 e 02/03/2024"));
    // The check reports through a message and a false result; it does not raise an exception.
    EXPECT_FALSE(form->ValidaDataEmissao(Q));
    // The date stays at 27/02, which was just refused for origin D. With origin M the same date
    // passes, so the origin alone lifts the window.
    Q->FieldByName("ORIGEM")->SetAsString(QStringLiteral("M"));
    EXPECT_FALSE(form->habilitarDataEmissao(Q));
    EXPECT_TRUE(form->ValidaDataEmissao(Q));
    Q->Cancel();
}

TEST_F(TituloPagar, DeletionsAreCheckedByOriginAndApproval)
{
    FormDriver driver;
    form->Show();
    Caixas(true, true, true);
    FormDriver::Click(form->B_Pesquisa);
    // A contract title from the shown list is refused.
    ASSERT_TRUE(VaiPara(Q, 8708));
    // The dialogs are listed in the order they appear: the question comes first and is answered
    // with yes, and the refusal follows. The origin is thus checked after the user has confirmed.
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    driver.ExpectMessageContaining(QStringLiteral("Só é permitido excluir Títulos de Origem"));
    EXPECT_THROW(form->B_ExcluiClick(form->B_Exclui), EAbort);
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8708")), QStringLiteral("1"));

    // Approved, visaed, rejected with the approval in use.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET aprovacao_pagamento = 1"));
    struct Caso { const char *tipo; const char *texto; };
    // The letter is the type of the approval record, and the text is the part of the message that
    // tells the cases apart.
    const Caso casos[] = {{"A", "já aprovado!"}, {"V", "já vistado!"}, {"R", "reprovado!"}};
    for (const Caso &c : casos) {
        // The earlier record is deleted first, so each round has exactly one approval record, of
        // the type under test. The last round leaves an R record, which the successful deletion
        // further down has to remove with the title.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = 8702; "
                                            "INSERT INTO korva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, "
                                            "sequencial_titulo_pagar, tipo) VALUES (8702, 8702, '%1')").arg(QLatin1String(c.tipo)));
        ASSERT_TRUE(VaiPara(Q, 8702));
        driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
        driver.ExpectMessageContaining(QString::fromUtf8(c.texto));
        EXPECT_THROW(form->B_ExcluiClick(form->B_Exclui), EAbort) << c.tipo;
    }
    // With the approval off the checks let it through and the title goes
    // with its approval history.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET aprovacao_pagamento = 0"));
    ASSERT_TRUE(VaiPara(Q, 8702));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    form->B_ExcluiClick(form->B_Exclui);
    // Both counts are read at once: the title is gone and so is the approval record left by the
    // loop.
    EXPECT_EQ(Um(QStringLiteral("SELECT (SELECT count(*) FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8702) || '|' || "
                                "(SELECT count(*) FROM korva_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = 8702)")),
              QStringLiteral("0|0"));
    // The deleted title must also be missing from the open dataset, not just from the table.
    EXPECT_FALSE(VaiPara(Q, 8702));

    // A caller that never showed the list may delete a contract title.
    TComponent::Free(F_Titulo_Pagar);
    CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
    form = F_Titulo_Pagar;
    Q = form->Q_TituloPagar;
    // This is the same contract title that was refused above. The form was recreated and not
    // shown, which is the difference that lets the deletion through.
    AbreComoChamador(0, 8708);
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    form->B_ExcluiClick(form->B_Exclui);
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8708")), QStringLiteral("0"));
    driver.ExpectNoErrors();
}

TEST_F(TituloPagar, CommittedChangesAndDeletionsLeaveOneAuditRow)
{
    FormDriver driver;
    form->Show();
    Caixas(true, true, true);
    FormDriver::Click(form->B_Pesquisa);
    const QString contagem = QStringLiteral("SELECT count(*) FROM korva.log_korva WHERE form = 'TF_Titulo_Pagar'");

    // Audit off: nothing.
    ASSERT_TRUE(VaiPara(Q, 8701));
    // Grava in this fixture skips the change button, which normally fills Log_Korva, so the text
    // is set by hand. With a text present, the absence of a row can be put down to the audit
    // switch.
    form->Log_Korva = QStringLiteral("Chave: 8701");
    // AB-1X is committed here and serves again below as the number that must come back after the
    // rollback.
    Grava(8701, [this] { Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("AB-1X")); });
    EXPECT_EQ(Um(contagem), QStringLiteral("0"));

    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET ativa_log_auditoria = 1"));
    // A refused save writes no row.
    ASSERT_TRUE(VaiPara(Q, 8701));
    form->Log_Korva = QStringLiteral("Chave: 8701");
    driver.ExpectMessage(QStringLiteral("Fornecedor inexistente ou inativo!"));
    EXPECT_THROW(Grava(8701, [this] { Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->Clear(); }), EAbort);
    Q->CancelUpdates();
    EXPECT_EQ(Um(contagem), QStringLiteral("0"));

    // A committed change inside the host's open work: the row stays when
    // the host rolls its work back.
    ASSERT_TRUE(VaiPara(Q, 8701));
    // Emptied on purpose, so that the text in the audit row can come from nowhere but the change
    // button.
    form->Log_Korva.clear();
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("AB-1Y"));
        form->F_Titulo_Pagar_Detalhe->Grava();
        form->F_Titulo_Pagar_Detalhe->Close();
    });
    // The host's transaction surrounds the save and is then rolled back. The title number returns
    // to AB-1X while the audit row stays, so the row has to be written outside the host's
    // transaction.
    Database1()->StartTransaction();
    form->B_AlteraClick(form->B_Altera);
    Database1()->Rollback();
    EXPECT_EQ(Um(contagem), QStringLiteral("1"));
    EXPECT_EQ(Um(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8701")),
              QStringLiteral("AB-1X"));
    const QString obs = Um(QStringLiteral("SELECT action || '|' || observacao FROM korva.log_korva WHERE form = 'TF_Titulo_Pagar'"));
    EXPECT_TRUE(obs.startsWith(QStringLiteral("Alteração|Chave: 8701; Emissao: "))) << obs.toStdString();
    // The text uses Brazilian number format. Baixa is blank because the title is open, and the
    // amount paid reads 0,00.
    EXPECT_TRUE(obs.contains(QStringLiteral("; Valor: 1.500,00; Baixa: ; Valor Pago: 0,00; Local de cobrança: 871"))) << obs.toStdString();
    // The text is used up once written, so a later save cannot record it a second time.
    EXPECT_TRUE(form->Log_Korva.isEmpty());

    // A deletion.
    ASSERT_TRUE(VaiPara(Q, 8704));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    form->B_ExcluiClick(form->B_Exclui);
    // One row from the change and one from the deletion. The text of a deletion starts with the
    // title number, where that of a change starts with the key.
    EXPECT_EQ(Um(contagem), QStringLiteral("2"));
    EXPECT_TRUE(Um(QStringLiteral("SELECT observacao FROM korva.log_korva WHERE action = 'Exclusão'"))
                    .startsWith(QStringLiteral("Número: D-4; Emissao: ")));

    // A failing audit insert spares the save.
    korvatest::AdminExec(QStringLiteral("REVOKE INSERT ON korva.log_korva FROM korva_user, korva_app"));
    // 8705 is used because this test has not touched it yet, so its new number can come from this
    // save alone.
    ASSERT_TRUE(VaiPara(Q, 8705));
    form->Log_Korva = QStringLiteral("Chave: 8705");
    Grava(8705, [this] { Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("E-5X")); });
    // The right is given back before the checks, because privileges belong to the database and
    // would otherwise stay revoked for the tests that follow.
    korvatest::AdminExec(QStringLiteral("GRANT INSERT ON korva.log_korva TO korva_user, korva_app"));
    EXPECT_EQ(Um(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8705")),
              QStringLiteral("E-5X"));
    driver.ExpectNoErrors();
}

TEST_F(TituloPagar, TheMerchandiseReturnCreatesATitleThroughTheHiddenList)
{
    FormDriver driver;
    AbreComoChamador(0, 0);
    // These fields are what the returning screen fills in on the list before it opens the detail
    // form. The amount is passed as text with a decimal point and converted later.
    form->utiliza_devolucao = 1;
    form->v_EmpresaDevolucao = 871;
    form->v_ClienteDevolucao = 0;
    form->v_ValorDevolucao = QStringLiteral("123.45");
    // The detail form is opened without the change button here, so its editing state has to be set
    // by the caller.
    form->F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    form->F_Titulo_Pagar_Detalhe->b_parcela->SetEnabled(false);
    // The insert comes before the detail form opens, so the defaults are already in the row and
    // the handler below fills in just the rest.
    form->MainTable->Insert();
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *f) {
        Q->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(8701);
        Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(QStringLiteral("O'Brien Carnes Ltda"));
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("DEV-1"));
        Q->FieldByName("CODIGO_ESPECIE")->SetAsString(QStringLiteral("D87"));
        Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(form->v_ValorDevolucao));
        Q->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(Date());
        form->F_Titulo_Pagar_Detalhe->Grava();
        f->Close();
    });
    form->F_Titulo_Pagar_Detalhe->ShowModal();
    driver.ExpectNoErrors();
    // The key was assigned by the insert and is not known beforehand, so it is read from the row
    // and used to find the stored title.
    const int chave = Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger();
    // Origin D, modality 00 and the bank number "." were not typed by the handler, so they show
    // what the defaults and the save add.
    EXPECT_EQ(Um(QStringLiteral("SELECT numero_titulo || '|' || valor || '|' || origem || '|' || modalidade_pagamento "
                                "|| '|' || numero_titulo_banco FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                     .arg(chave)),
              QStringLiteral("DEV-1|123.45|D|00|."));
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(chave));
}

// The list over the demo data, as the host's user sees it, every box
// ticked: a database of its own made from the template with every demo file
// applied, the module bound to it for the test; grabbed when asked.
TEST_F(TituloPagar, OnTheDemoDataTheListShowsTheVisibleTitles)
{
    const receivertest::TBancoDemo banco(QStringLiteral("_pagar_demo"));
    // RETURNING 1 makes the update produce a row, giving Valor something to read.
    banco.Valor("UPDATE korva_rh.funcionario SET visualizar_titulo_pagar = 1 WHERE username = 'KORVA_APP' RETURNING 1");
    // Works out the expected count independently of the list. The inner joins leave out titles
    // without an index, a granted species or a local company, and both company columns must be
    // among those granted to the user.
    const int esperados = banco.Valor("SELECT count(*) FROM korva_fin.titulo_pagar t "
                                      "JOIN korva_fin.indice i ON i.codigo_indice = t.codigo_indice "
                                      "JOIN korva_fin.especie_titulo s ON s.sequencial_especie_titulo = t.sequencial_especie_titulo "
                                      "JOIN korva_fin.especie_titulo_usuario g ON g.id_especie_titulo = s.sequencial_especie_titulo "
                                      " AND upper(g.usuario) = 'KORVA_APP' "
                                      "JOIN korva_fis.empresa l ON l.codigo_empresa = t.codigo_empresa_local "
                                      "WHERE t.codigo_empresa IN (SELECT codigo_empresa FROM korva.empresa_usuario WHERE usuario = 'KORVA_APP') "
                                      "  AND t.codigo_empresa_local IN (SELECT codigo_empresa FROM korva.empresa_usuario "
                                      "                                  WHERE usuario = 'KORVA_APP')")
                              .toInt();
    // The form made in SetUp belongs to the test database, so it goes before the module is bound
    // to another session.
    TComponent::Free(F_Titulo_Pagar);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        // The inner block ends the form and the driver before the module is bound back, so neither
        // outlives the session it worked with.
        FormDriver driver;
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        form = F_Titulo_Pagar;
        Q = form->Q_TituloPagar;
        form->Show();
        Caixas(true, true, true);
        FormDriver::Click(form->B_Pesquisa);
        driver.ExpectNoErrors();
        // Guards against an empty demo, where 0 expected and 0 shown would pass without testing
        // anything.
        EXPECT_GT(esperados, 0);
        EXPECT_EQ(Q->RecordCount(), esperados);
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Titulo_Pagar_demo.png")));
        TComponent::Free(F_Titulo_Pagar);
    }
    // The module receives a plain pointer to the session, so it is bound back to the fixture's own
    // session before the demo session is destroyed.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

// The demo's auditor may not see every payable: the list shows the
// titles the auditor created, of the species granted to the auditor, and
// none of the operator's.
TEST_F(TituloPagar, TheRestrictedDemoUserSeesOwnTitlesOfGrantedSpecies)
{
    const receivertest::TBancoDemo banco(QStringLiteral("_pagar_auditor"));
    // PostgreSQL roles belong to the whole server and not to one database, so the role outlives
    // the demo database and may exist from an earlier run. CREATE ROLE has no IF NOT EXISTS, hence
    // the block.
    korvatest::AdminExec(QStringLiteral(
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'auditor') THEN "
        "CREATE ROLE auditor LOGIN; END IF; END $$; GRANT korva_app TO auditor"));
    const QString esperados = banco.Valor(
        "SELECT string_agg(sequencial_titulo_pagar::text, ',' ORDER BY sequencial_titulo_pagar) "
        "FROM korva_fin.titulo_pagar WHERE usuario_criacao = 'AUDITOR' AND sequencial_especie_titulo IN "
        "(SELECT id_especie_titulo FROM korva_fin.especie_titulo_usuario WHERE usuario = 'AUDITOR')");
    // Without expected titles the comparison would prove nothing, so the test stops here.
    ASSERT_FALSE(esperados.isEmpty());
    EXPECT_EQ(banco.Valor("SELECT count(*) FROM korva_fin.titulo_pagar WHERE usuario_criacao = 'AUDITOR' "
                          "AND sequencial_especie_titulo = 3"),
              QStringLiteral("1"));
    TComponent::Free(F_Titulo_Pagar);
    QString conexao = banco.ConnInfo();
    // Replaces just the user, up to the next blank, and keeps the rest of the connection text. If
    // there were no user entry nothing would be replaced, which the check of UsuarioBanco below
    // would reveal.
    conexao.replace(QRegularExpression(QStringLiteral("user=\\S+")), QStringLiteral("user=auditor"));
    auto auditor = std::make_unique<HostSession>(conexao);
    korvafin::DBSync(nullptr, auditor.get(), nullptr);
    {
        FormDriver driver;
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        form = F_Titulo_Pagar;
        Q = form->Q_TituloPagar;
        EXPECT_EQ(UsuarioBanco(), QStringLiteral("AUDITOR"));
        form->Show();
        Caixas(true, true, true);
        FormDriver::Click(form->B_Pesquisa);
        driver.ExpectNoErrors();
        QStringList vistos;
        // Reads the keys directly, because Chaves would drop demo keys outside 8701 to 8799.
        for (Q->First(); !Q->Eof(); Q->Next())
            vistos << Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString();
        vistos.sort();
        QStringList ordenados = esperados.split(u',');
        // The query orders the keys as numbers, but QStringList sorts them as text, where "10"
        // comes before "9". Both lists are sorted the same way so that the order does not affect
        // the comparison.
        ordenados.sort();
        EXPECT_EQ(vistos, ordenados);
        TComponent::Free(F_Titulo_Pagar);
    }
    // As in the other demo test, the module leaves the auditor's session before that session is
    // destroyed.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    auditor.reset();
}

} // namespace
