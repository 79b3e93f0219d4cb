// Saving a receivable title as the user does, through the list and its
// detail: the row written, the defaults of a new title, the refusals that
// roll the save back, the issue-date window, the supplier-advance ceiling,
// the prorogued due date, the invoice links, and the installments made from
// a saved title.

#include "frame/U_KORVA_SQL.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/StatementLog.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_GerarParcelasContasReceber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/FaultInjection.h"

using korvatest::FormDriver;
using receivertest::Linhas;

// GoogleTest looks up PrintTo through the argument's own namespace, and QString lives in the
// global one. That is why the declaration stands here and not in the unnamed namespace below,
// where a failed comparison of two QStrings would not find it through that lookup.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Company 496 (granted, currency index 49601 "R$"); account groups 49601
// 'R' and 49602 'D'; empenhos 49601 (revenue) and 49602 (expenses);
// species 49601; customers 49601 (active) and 49602 (inactive); titles
// 49601..49699 and every title of company 496.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.relacionamento_titulo_receber
 WHERE sequencial_titulo_receber IN (SELECT sequencial_titulo_receber FROM korva_fin.titulo_receber WHERE codigo_empresa = 496)
    OR sequencial_nota_saida BETWEEN 4960000 AND 4969999;
DELETE FROM korva_fin.adiantamento_resarcimento WHERE id_adiantamento_fornecedor = 49601;
DELETE FROM korva_fin.adiantamento_fornecedor WHERE id_adiantamento_fornecedor = 49601;
DELETE FROM korva_mat.vencimentos_nota WHERE sequencial_titulo_pagar = 49601;
DELETE FROM korva_fin.titulo_receber WHERE codigo_empresa = 496 OR sequencial_titulo_receber BETWEEN 49601 AND 49699;
DELETE FROM korva_fin.feriado WHERE id_feriado BETWEEN 49601 AND 49699;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 496;
DELETE FROM korva_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso';
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (49601, 'Real Gravação', 'R$')
  ON CONFLICT (codigo_indice) DO UPDATE SET cifra = excluded.cifra;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (496, 'Frigorífico Gravação') ON CONFLICT DO NOTHING;
UPDATE korva_fis.empresa SET codigo_indice = 49601 WHERE codigo_empresa = 496;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 496;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 496);
INSERT INTO korva_fin.parametros (codigo_empresa, separador_sufixo_parcela) VALUES (496, '-');
DELETE FROM korva_ger.grupo_empenho WHERE id_grupo_empenho IN (49601, 49602);
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (49601, 'Receitas', 'R'), (49602, 'Despesas', 'D');
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho) VALUES
  (49601, 'Vendas Gravação', 49601), (49602, 'Compras Gravação', 49602)
  ON CONFLICT (codigo_empenho) DO UPDATE SET id_grupo_empenho = excluded.id_grupo_empenho;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (49601, 'DG', 'Duplicata Gravação') ON CONFLICT DO NOTHING;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (49601, 'Ativa', 1), (49602, 'Inativa', 0)
  ON CONFLICT (id_entidade) DO UPDATE SET ativa = excluded.ativa;
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social) VALUES
  (49601, 49601, 'Açougue Gravação'), (49602, 49602, 'Açougue Inativo Gravação')
  ON CONFLICT (codigo_cliente) DO UPDATE SET id_entidade = excluded.id_entidade, razao_social = excluded.razao_social;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, abatimento, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente, codigo_empenho,
  sequencial_especie_titulo, origem, manual, sequencial_romaneio) VALUES
  (49601, 496, 496, '1234-1', 250.00, 0, '2024-01-02', '2024-01-10', '2024-01-10', 49601, 49601, 49601, 'D', 1, 0),
  (49602, 496, 496, 'F-1', 150.00, 0, '2024-01-02', '2024-01-10', '2024-01-10', 49601, 49602, 49601, 'F', 0, 0);
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 49601;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
  VALUES (49601, 'Operador', 'KORVA_APP', 1, '1')
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_receber = 1, alterar_titulo = '1';
INSERT INTO korva.config_korva (moeda_nacional) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);
UPDATE korva.config_korva SET utiliza_academico = 0, utiliza_replicacao_dados = 0, controla_lucro_perda = 0,
  plano_contas_unificado = 0, utiliza_empresa_local = 0, moeda_nacional = 49601;
)SQL");

// A weekday far ahead that no rule moves, and a Saturday.
const QDate DiaUtil(2030, 1, 16);
const QDate Sabado(2030, 1, 19);

// Builds the value from a bare date, with no time of day, so adding 0.5 to it, as the first save
// test does, means noon of the same day.
TDateTime Dia(const QDate &d)
{
    return TDateTime::FromDate(d);
}

// Drives the real list and detail forms against a prepared company. SetUp loads the rows and shows
// the list; a test then goes through Novo or Altera, which click the list's button and run the
// test's lambda while the detail is showing. The lambda types into the list's query Q, reached by
// F(), and clicks save. Afterwards Titulo reads the table itself, so what is compared is what was
// written and not what Q still holds.
class TituloReceberGravacao : public frametest::ModuleTest {
protected:
    // The order matters: the configuration is copied aside before Fixture overwrites it, and the
    // list is made last, once the rows it searches are there.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Fixture updates config_korva without a WHERE, so its rows are kept in a side table for
        // TearDown to put back. The DROP IF EXISTS clears a copy left by a run that ended before
        // its TearDown.
        korvatest::AdminExec(QStringLiteral("DROP TABLE IF EXISTS korva.config_korva_gravacao;"
                                            "CREATE TABLE korva.config_korva_gravacao AS SELECT * FROM korva.config_korva"));
        // The script begins with deletes and uses ON CONFLICT for shared rows, so it can run again
        // over what an earlier test left. TearDown does not remove the titles, customers or
        // accounts and counts on this.
        korvatest::AdminExec(Fixture);
        CriaLista();
    }
    // The list goes first, while its tables are still as the test left them, and the base class
    // last. The null check matters for a test that frees the list itself, as the invoice-link test
    // does to run FormDestroy.
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        // Puts the saved configuration back row for row. Both tables have the same columns in the
        // same order because the copy was made with SELECT *, which is what lets the plain INSERT
        // ... SELECT * work.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva;"
                                            "INSERT INTO korva.config_korva SELECT * FROM korva.config_korva_gravacao;"
                                            "DROP TABLE korva.config_korva_gravacao;"
                                            "DELETE FROM korva_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso';"
                                            // the login's one employee row is for each test to make
                                            "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP'"));
        ModuleTest::TearDown();
    }
    // Makes a new list and points lista, Q and det at it. Tests with several cases call it again
    // for each one, so that flags set on the old forms, such as Contextos.Faturamento or
    // plano_contas_unificado, do not reach the next case. Pointers taken from the previous list
    // must not be used afterwards.
    void CriaLista()
    {
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        lista = F_Titulo_Receber_Novo;
        Q = lista->Q_Titulo_Receber;
        det = lista->F_Titulo_Receber_Novo_Detalhe;
        // Chosen before the form is shown, because the first showing already searches by company.
        lista->DBLookupComboBox1->SetKeyValue(496);
        // The user sees the list before clicking anything on it: its first
        // showing searches the company's titles, and it happens here, not
        // inside the first click, where it would replace the title a test
        // opened with whichever the search put first.
        FormDriver::Activate(lista->Widget());
        FormDriver::FlushEvents();
    }
    // Opens the list on one title by its key. A failed ASSERT leaves only this function, so the
    // calling test still runs on and may report further failures caused by the same missing row.
    void Abre(double chave)
    {
        receivertest::AbreTitulo(Q, chave);
        ASSERT_EQ(Q->RecordCount(), 1);
    }
    // Looks the field up in the current Q at each call. Lambdas can therefore use it after
    // CriaLista has replaced the query, which a stored TField pointer would not allow.
    TField *F(const char *nome) const { return Q->FieldByName(QString::fromLatin1(nome)); }
    // What a user types into a new title that every rule accepts.
    void Preenche(const QString &numero, const QDate &vencimento)
    {
        F("NUMERO_TITULO")->SetAsString(numero);
        F("CODIGO_CLIENTE")->SetAsInteger(49601);
        // The customer's name is not decoration: the save accepts an inactive customer when the
        // name is empty, as the refusal cases show, so a normal title needs both code and name.
        F("RAZAO_SOCIAL_CLIENTE")->SetAsString(QStringLiteral("Açougue Gravação"));
        F("CODIGO_EMPENHO")->SetAsInteger(49601);
        F("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("1520.10")));
        // Both dates start equal. When the save moves a due date off a holiday or weekend,
        // DATA_VENCIMENTO changes and this original one keeps what was typed.
        F("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(Dia(vencimento));
        F("DATA_VENCIMENTO")->SetAsDateTime(Dia(vencimento));
    }
    // The new-title button of the list; Faz runs inside the detail's show.
    void Novo(const std::function<void(TF_Titulo_Receber_Novo_Detalhe *)> &Faz)
    {
        // Reopens the list on title 49601 alone, so the new title starts from a known record
        // whatever the test had open before.
        Q->Close();
        receivertest::AbreTitulo(Q, 49601);
        bool visto = false;
        // The expectation has to be in place before the click, since the lambda runs while the
        // click is still showing the modal detail. The lambdas given to Novo and Altera end by
        // clicking B_Grava or by calling Desiste, so that the detail is left.
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            Faz(dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f));
        });
        FormDriver::Click(lista->B_Novo);
        // Without this flag a click that opened nothing would skip the checks inside Faz and the
        // test could pass having tested none of them.
        EXPECT_TRUE(visto);
    }
    // The same route as Novo for a title that exists: Abre puts it alone in the list, then the
    // change button opens the detail on it.
    void Altera(double chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe *)> &Faz)
    {
        Abre(chave);
        bool visto = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            Faz(dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f));
        });
        FormDriver::Click(lista->B_Altera);
        EXPECT_TRUE(visto);
    }
    // The user gives up on a refused title and leaves.
    static void Desiste(TF_Titulo_Receber_Novo_Detalhe *d)
    {
        // A refused save leaves the title in dsInsert or dsEdit, so the pending record is dropped
        // before the exit button is clicked.
        d->MainTable->Cancel();
        FormDriver::Click(d->B_Sair);
    }
    // Asks the application's own connection. It must be false after an accepted save and after a
    // refused one alike; true would mean a save that neither committed nor rolled back.
    bool EmTransacao() const { return TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction(); }
    // Gives one string per row, with columns joined by '|' and nulls shown as <null>; an empty
    // list means the title does not exist. The column text goes into the SELECT as it is, so
    // callers may pass expressions, '1' or '*'. The key is cast to qint64 because arg() on a
    // double would write a large key in exponent form, rounded to six digits.
    QStringList Titulo(double chave, const char *colunas)
    {
        return Linhas(QStringLiteral("SELECT %1 FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = %2")
                          .arg(QString::fromLatin1(colunas))
                          .arg(qint64(chave)));
    }

    FormDriver driver;
    // These three belong to the forms CriaLista made last and are replaced together by its next
    // call.
    TF_Titulo_Receber_Novo *lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe *det = nullptr;
    TQuery *Q = nullptr;
};

// Checks round-half-to-even at the given number of places, for both signs. The expected text has
// four decimals because that is how Currency prints itself, whatever the places asked for.
TEST(TituloReceberArredonda, HalvesGoToTheEvenNeighbour)
{
    struct Caso {
        int casas;
        const char *valor, *esperado;
    };
    // 1.005 lies midway between 1.00 and 1.01 and goes to the even 1.00; 1.015 goes to 1.02, and
    // 1.025 also to 1.02. 1.0251 is past the middle, so it goes up to 1.03. The 1.015 case also
    // guards against working in double, where that number is stored slightly below the tie and
    // would come out as 1.01. At four places nothing is left to round.
    for (const Caso &c : {Caso{2, "1.005", "1.0000"}, Caso{2, "1.015", "1.0200"}, Caso{2, "1.025", "1.0200"},
                          Caso{2, "1.0251", "1.0300"}, Caso{2, "-1.005", "-1.0000"}, Caso{2, "-1.015", "-1.0200"},
                          Caso{2, "300.00", "300.0000"}, Caso{2, "0.0049", "0.0000"}, Caso{4, "1.0055", "1.0055"}}) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(ArredondaValor(c.casas, Currency::FromString(QString::fromLatin1(c.valor))).ToString(),
                  QString::fromLatin1(c.esperado));
    }
}

// Pins how a title number is taken apart into prefix, installment and suffix, which the
// installment series below uses to number the titles it creates.
TEST(TituloReceberParcelas, TheNumberSplitsAtTheCompanysSeparator)
{
    struct Caso {
        const char *numero, *separador, *prefixo, *parcela, *sufixo;
    };
    // A '/' splits even when the company's separator is another character, and blanks around the
    // installment are trimmed. A number ending in the separator counts as installment 1. With no
    // split at all the whole text becomes the installment and the prefix is empty; with an empty
    // separator '1234-1' is not split and also loses its dash, giving '12341'.
    for (const Caso &c : {Caso{"1234-1", "-", "1234", "1", ""}, Caso{"1234/7", "-", "1234", "7", ""},
                          Caso{"1234-2-A", "-", "1234", "2", "A"}, Caso{"1234/ 3 /B", ".", "1234", "3", "B"},
                          Caso{"1234-", "-", "1234", "1", ""}, Caso{"ABC", "-", "", "ABC", ""},
                          Caso{"1234-1", "", "", "12341", ""}}) {
        SCOPED_TRACE(c.numero);
        const TNumeroParcela r = DivideNumeroTitulo(QString::fromLatin1(c.numero), QString::fromLatin1(c.separador));
        EXPECT_EQ(r.Prefixo, QString::fromLatin1(c.prefixo));
        EXPECT_EQ(r.Parcela, QString::fromLatin1(c.parcela));
        EXPECT_EQ(r.Sufixo, QString::fromLatin1(c.sufixo));
    }
}

TEST_F(TituloReceberGravacao, ANewTitleTakesItsDefaultsAndTheListInsertsChangesAndDeletesIt)
{
    // A new title proposes the highest species code in the whole table. Rows other than the
    // fixture's may be there, so the expected value is read and not written down.
    const QString especie = Linhas(QStringLiteral("SELECT max(codigo_especie) FROM korva_fin.especie_titulo")).value(0);
    double chave = 0;
    Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        EXPECT_EQ(Q->State(), dsInsert);
        // The key is given when the insert begins, before anything is saved. It is kept outside
        // the lambda so that the row can be looked up once the detail is closed.
        chave = F("CHAVE")->AsFloat();
        EXPECT_GT(chave, 0);
        EXPECT_EQ(F("CODIGO_EMPRESA")->AsString(), QStringLiteral("496"));
        EXPECT_EQ(F("CODIGO_EMPRESA_LOCAL")->AsString(), QStringLiteral("496"));
        EXPECT_EQ(F("ORIGEM")->AsString(), QStringLiteral("D"));
        EXPECT_EQ(F("MANUAL")->AsInteger(), 1);
        EXPECT_EQ(F("SITUACAO_APROVACAO")->AsString(), QStringLiteral("P"));
        EXPECT_EQ(F("DESCRICAO_SITUACAO_APROVACAO")->AsString(), QStringLiteral("Pendente"));
        // The index comes from company 496 and the currency sign below from the national currency
        // in the configuration; the fixture points both at index 49601.
        EXPECT_EQ(F("CODIGO_INDICE")->AsString(), QStringLiteral("49601"));
        EXPECT_EQ(F("CIFRA_MOEDA_NACIONAL")->AsString(), QStringLiteral("R$"));
        EXPECT_EQ(F("DATA_EMISSAO")->AsDateTime(), Date());
        EXPECT_EQ(F("CODIGO_ESPECIE")->AsString(), especie);
        EXPECT_EQ(F("NUMERO_TITULO_BANCO")->AsString(), QStringLiteral("."));
        EXPECT_EQ(F("VALOR_FECHAMENTO_CAMBIO")->AsInteger(), 0);
        Preenche(QStringLiteral("NOVO-1"), DiaUtil);
        // Replaces the proposed species with the fixture's own, so that the stored
        // sequencial_especie_titulo is known to be 49601.
        F("CODIGO_ESPECIE")->SetAsString(QStringLiteral("DG"));
        F("DATA_VENCIMENTO")->SetAsDateTime(Dia(DiaUtil).operator double() + 0.5);   // a time of day is dropped
        // An empty fine is stored as zero, which the 0.0000 in the expected row shows.
        F("MULTA")->Clear();
        // A value no title should carry: the save decides MANUAL by itself, so the row holds 1. A
        // new title of origin F gets 0, as the refusal cases check.
        F("MANUAL")->SetAsInteger(7);
        FormDriver::Click(d->B_Grava);
    });
    driver.ExpectNoErrors();
    EXPECT_FALSE(EmTransacao());
    // The issue date is compared with current_date inside the database, so no date has to be
    // written here. The approval status ends as <null> although the form proposed 'P': that
    // default is for the screen and the insert does not write it.
    EXPECT_EQ(Titulo(chave, "numero_titulo, codigo_empresa, origem, manual, valor, multa, abatimento, data_emissao::date = "
                            "current_date, data_vencimento, sequencial_especie_titulo, codigo_indice, situacao_aprovacao"),
              QStringList({"NOVO-1|496|D|1|1520.10|0.0000|0.00|t|2030-01-16 00:00:00|49601|49601|<null>"}));

    // A change writes what may change; the cut, the contract and MANUAL stay.
    Altera(chave, [&](TF_Titulo_Receber_Novo_Detalhe *d) {
        F("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("99.99")));
        // Typed on purpose to be ignored: the stored abatimento stays 0.00 while the value and the
        // origin change.
        F("ABATIMENTO")->SetAsCurrency(Currency::FromString(QStringLiteral("5")));
        F("ORIGEM")->SetAsString(QStringLiteral("P"));
        FormDriver::Click(d->B_Grava);
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Titulo(chave, "valor, abatimento, origem, manual"), QStringList({"99.99|0.00|P|1"}));

    Abre(chave);
    // The confirmation's answer is queued before the click that asks for it. Only after the yes is
    // the row gone, and selecting '1' then gives an empty list.
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    FormDriver::Click(lista->B_Exclui);
    driver.ExpectNoErrors();
    EXPECT_TRUE(Titulo(chave, "1").isEmpty());
}

// Each case fills in a title that would be accepted, changes one thing, and saves. A refusal must
// leave no row, no open transaction, and the detail still showing the unsaved insert; a case with
// an empty message must leave one row.
TEST_F(TituloReceberGravacao, EveryRefusalRollsTheSaveBackAndLeavesTheDetailEditing)
{
    struct Caso {
        const char *rotulo;
        // Runs after Preenche and inside the detail, so it spoils one part of a title that is
        // otherwise good.
        std::function<void()> prepara;
        QString mensagem;   // empty: the save goes through
    };
    const QString faturamento = QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!");
    const QString empenho =
        QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !");
    const QString conta =
        QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !");
    const QString inativo =
        QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    // The lambdas capture this and not the forms, so they reach whichever lista and det exist when
    // they run. The vector is built before the loop's CriaLista, and pointers copied here would be
    // stale by then.
    const std::vector<Caso> casos = {
        {"origin F", [this] { F("ORIGEM")->SetAsString(QStringLiteral("F")); }, faturamento},
        {"origin F from the invoicing screen",
         [this] {
             // The same origin that is refused above is let through when the list was opened from
             // invoicing.
             lista->Contextos.Faturamento = true;
             F("ORIGEM")->SetAsString(QStringLiteral("F"));
         },
         QString()},
        {"expense account", [this] { F("CODIGO_EMPENHO")->SetAsInteger(49602); }, empenho},
        {"expense account of the chart",
         [this] {
             // Set straight on the detail, since the fixture's configuration has it at 0. The rule
             // is the same as in the case before; only the wording changes, from empenho to conta
             // contábil.
             det->plano_contas_unificado = 1;
             F("CODIGO_EMPENHO")->SetAsInteger(49602);
         },
         conta},
        {"inactive customer",
         [this] {
             F("CODIGO_CLIENTE")->SetAsInteger(49602);
             F("RAZAO_SOCIAL_CLIENTE")->SetAsString(QStringLiteral("Açougue Inativo Gravação"));
         },
         inativo},
        {"inactive customer without its name",
         [this] {
             F("CODIGO_CLIENTE")->SetAsInteger(49602);
             // With the name empty the inactive customer is not refused, so this title is written.
             F("RAZAO_SOCIAL_CLIENTE")->Clear();
         },
         QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // Some cases set flags on the forms, and the next case must start without them.
        CriaLista();
        double chave = 0;
        Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
            chave = F("CHAVE")->AsFloat();
            // The key in the number keeps titles written by earlier cases from clashing with this
            // one.
            Preenche(QStringLiteral("REC-%1").arg(qint64(chave)), DiaUtil);
            c.prepara();
            if (c.mensagem.isEmpty()) {
                FormDriver::Click(d->B_Grava);
                return;
            }
            driver.ExpectMessage(c.mensagem);
            FormDriver::Click(d->B_Grava);
            EXPECT_TRUE(d->Visible());
            EXPECT_EQ(Q->State(), dsInsert);
            EXPECT_FALSE(EmTransacao());
            Desiste(d);
        });
        driver.ExpectNoErrors();
        // One row if the case was to be accepted and none if refused. The key is the one the form
        // gave, so a row left by a refused save would be found.
        EXPECT_EQ(Titulo(chave, "origem, manual").size(), c.mensagem.isEmpty() ? 1 : 0);
        // Picks out the accepted origin F case, to check that a title from invoicing is stored as
        // not manual. The other accepted case keeps origin D and is left out.
        if (c.mensagem.isEmpty() && QString::fromLatin1(c.rotulo).startsWith(QLatin1String("origin"))) {
            EXPECT_EQ(Titulo(chave, "origem, manual"), QStringList({"F|0"}));
        }
    }
}

// The detail's own new button saves the current title and starts another without leaving the form.
// It is clicked first on a title the rules refuse, then on the same title corrected, and the
// second title is saved in the ordinary way.
TEST_F(TituloReceberGravacao, SaveAndNewWritesTheTitleAndStartsTheNextWithItsDefaults)
{
    double primeira = 0, segunda = 0;
    Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        primeira = F("CHAVE")->AsFloat();
        Preenche(QStringLiteral("SN-1"), DiaUtil);
        // a refused title stays as it was typed, nothing written
        F("CODIGO_EMPENHO")->SetAsInteger(49602);
        driver.ExpectMessage(
            QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"));
        // This is the B_Novo of the detail, not the list's button of the same name. After the
        // refusal the key and number must be the same ones, or the user would lose what was typed.
        FormDriver::Click(d->B_Novo);
        EXPECT_EQ(Q->State(), dsInsert);
        EXPECT_EQ(F("CHAVE")->AsFloat(), primeira);
        EXPECT_EQ(F("NUMERO_TITULO")->AsString(), QStringLiteral("SN-1"));
        EXPECT_FALSE(EmTransacao());
        EXPECT_TRUE(Titulo(primeira, "1").isEmpty());

        // Correcting the account is enough: the refused title is still being inserted under its
        // first key, so the next click saves that one.
        F("CODIGO_EMPENHO")->SetAsInteger(49601);
        FormDriver::Click(d->B_Novo);
        // written, and the next title begun in the same form
        EXPECT_EQ(Titulo(primeira, "numero_titulo, valor"), QStringList({"SN-1|1520.10"}));
        EXPECT_TRUE(d->Visible());
        EXPECT_EQ(Q->State(), dsInsert);
        segunda = F("CHAVE")->AsFloat();
        EXPECT_GT(segunda, primeira);
        // The next title has the defaults of any new title and nothing carried over from the one
        // just saved.
        EXPECT_TRUE(F("NUMERO_TITULO")->IsNull());
        EXPECT_EQ(F("ORIGEM")->AsString(), QStringLiteral("D"));
        EXPECT_EQ(F("CODIGO_EMPRESA")->AsString(), QStringLiteral("496"));
        EXPECT_TRUE(d->b_parcela->Enabled());
        Preenche(QStringLiteral("SN-2"), DiaUtil);
        FormDriver::Click(d->B_Grava);
    });
    driver.ExpectNoErrors();
    EXPECT_FALSE(EmTransacao());
    EXPECT_EQ(Titulo(primeira, "numero_titulo"), QStringList({"SN-1"}));
    EXPECT_EQ(Titulo(segunda, "numero_titulo, manual"), QStringList({"SN-2|1"}));
}

TEST_F(TituloReceberGravacao, ANewTitleInACompanyTheUserMayNotUseIsDroppedAtOnce)
{
    // On "<Todas>" a new title takes the session's company: here one this
    // user was never granted.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 49699"));
    // The company of the session, which a new title takes when the list's filter is on 0, the
    // entry for all companies.
    DataModule_Library->SetEmpresa(49699);
    lista->DBLookupComboBox1->SetKeyValue(0);
    Abre(49601);
    driver.ExpectMessage(QStringLiteral("Empresa não permitida para este usuário!"));
    FormDriver::Click(lista->B_Novo);
    // the detail never opened (the driver fails on any modal form it was
    // not told of), and no half-made title is left in the list
    driver.ExpectNoErrors();
    // The insert had already begun when the company was refused, so it has to be undone: the list
    // is back on title 49601, with no extra record and nothing waiting to be written.
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(Q->RecordCount(), 1);
    EXPECT_EQ(F("CHAVE")->AsInteger(), 49601);
    EXPECT_FALSE(Q->UpdatesPending());

    // with the user's own company the title starts as ever
    DataModule_Library->SetEmpresa(496);
    Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        EXPECT_EQ(F("CODIGO_EMPRESA")->AsString(), QStringLiteral("496"));
        EXPECT_EQ(F("RAZAO_SOCIAL_EMPRESA_ORIGEM")->AsString(), QStringLiteral("Frigorífico Gravação"));
        Desiste(d);
    });
    driver.ExpectNoErrors();
}

TEST_F(TituloReceberGravacao, TheIssueDateOfANewManualTitleKeepsToItsWindow)
{
    // The workstation's today is the 10th.
    const TFixedClock relogio(QDate(2024, 1, 10));
    const QString texto =
        QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre 05/01/2024 e 10/01/2024");
    struct Caso {
        // How many days back from today an issue date may lie.
        int dias;       // the parameter; 0 for none
        QDate emissao;
        bool aceito;
    };
    // With 5 days and today the 10th, the window runs from the 5th to the 10th, both included: the
    // 4th and the 11th are refused. With no parameter there is no window in either direction, so
    // 30 days back and 3 days ahead both pass.
    for (const Caso &c : {Caso{5, QDate(2024, 1, 5), true}, Caso{5, QDate(2024, 1, 10), true},
                          Caso{5, QDate(2024, 1, 4), false}, Caso{5, QDate(2024, 1, 11), false},
                          Caso{0, QDate(2023, 12, 11), true}, Caso{0, QDate(2024, 1, 13), true}}) {
        SCOPED_TRACE(QStringLiteral("%1 days, issued %2").arg(c.dias).arg(c.emissao.toString(Qt::ISODate)).toStdString());
        // Removed before it is inserted, so the value of the case before does not remain and a
        // case with 0 really runs without the row.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso'"));
        if (c.dias)
            korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fis.parametro_contabil (nome, valor_n) "
                                                "VALUES ('p$dias_emissao_titulo_avulso', %1)").arg(c.dias));
        // Made after the parameter is in place, so the forms cannot hold the value of the case
        // before.
        CriaLista();
        double chave = 0;
        Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
            chave = F("CHAVE")->AsFloat();
            // a new title is issued today
            EXPECT_EQ(DateToStr(F("DATA_EMISSAO")->AsDateTime()), QStringLiteral("10/01/2024"));
            Preenche(QStringLiteral("EMI-%1").arg(qint64(chave)), DiaUtil);
            F("DATA_EMISSAO")->SetAsDateTime(Dia(c.emissao));
            if (c.aceito) {
                FormDriver::Click(d->B_Grava);
                return;
            }
            driver.ExpectMessage(texto);
            FormDriver::Click(d->B_Grava);
            EXPECT_EQ(Q->State(), dsInsert);
            Desiste(d);
        });
        driver.ExpectNoErrors();
        EXPECT_EQ(Titulo(chave, "to_char(data_emissao, 'DD/MM/YYYY')"),
                  c.aceito ? QStringList({c.emissao.toString(QStringLiteral("dd/MM/yyyy"))}) : QStringList());
    }
    // The last message seen is the refusal of the 11th, since the cases after it are accepted. Its
    // title and kind are checked here because ExpectMessage was given the text alone.
    const auto vistas = driver.MessagesSeen();
    ASSERT_FALSE(vistas.empty());
    EXPECT_EQ(vistas.back().request.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(vistas.back().request.type, mtWarning);
}

// What was paid through the advance, plus the titles that reimburse it, may equal the advance but
// not exceed it. Titles 49601 and 49602 are both tied to the advance of 300.00, and 49601 is the
// one edited.
TEST_F(TituloReceberGravacao, ReimbursementsMayReachTheAdvanceButNotPassIt)
{
    // The two invoices paid 60.00 and 40.00, so 100.00 is used up; their full values of 100.00 and
    // 50.00 do not count. The reimbursement rows have a NULL value, and the totals expected below
    // come from the values of the titles.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento, data_criacao)
  VALUES (49601, 49601, 300.00, '2024-01-05');
INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, valor, valor_pago)
  VALUES (49601, 49601, 100.00, 60.00), (49602, 49601, 50.00, 40.00);
INSERT INTO korva_fin.adiantamento_resarcimento (id_adiantamento_resarcimento, id_adiantamento_fornecedor, sequencial_titulo_receber, valor)
  VALUES (49601, 49601, 49601, NULL), (49602, 49601, 49602, NULL);
UPDATE korva_fin.titulo_receber SET codigo_empenho = 49601 WHERE sequencial_titulo_receber = 49602;
)SQL"));
    // paid 100.00 + the other title's 150.00: this one may hold 50.00
    const QString demais = QStringLiteral(
        "A somatória dos ressarcimentos: 200,01 com valor compensado :100,00, ultrapassa o valor do adiantamento:300,00. "
        "Por Favor, verifique!");
    struct Caso {
        const char *valor;
        double tela;
        QString mensagem;
    };
    // 100.00 + 150.00 + 50.00 makes exactly 300.00 and is saved. With 50.01 the reimbursements are
    // 200.01 and the total 300.01, one cent over. The accepted case must stay first: title 49601
    // begins at 250.00, and the check after each case expects the 50.00 saved here.
    for (const Caso &c : {Caso{"50.00", 0, QString()},
                          Caso{"50.01", 0, QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia "
                                                          "05/01/2024.") + demais},
                          Caso{"50.01", 1, demais}}) {
        SCOPED_TRACE(c.valor);
        // With 1 the message leaves out its opening sentence about the advance and its date; the
        // rule itself does not change.
        lista->telaAdiantamentoFornecedor = c.tela;
        Altera(49601, [&](TF_Titulo_Receber_Novo_Detalhe *d) {
            F("VALOR")->SetAsCurrency(Currency::FromString(QString::fromLatin1(c.valor)));
            if (c.mensagem.isEmpty()) {
                FormDriver::Click(d->B_Grava);
                return;
            }
            driver.ExpectMessage(c.mensagem);
            FormDriver::Click(d->B_Grava);
            // The title existed before, so a refusal leaves it in edit and not in insert.
            EXPECT_EQ(Q->State(), dsEdit);
            Desiste(d);
        });
        driver.ExpectNoErrors();
        EXPECT_EQ(Titulo(49601, "valor"), QStringList({"50.00"}));
    }
}

TEST_F(TituloReceberGravacao, AProroguedDueDateIsWrittenInTheSameSave)
{
    // Makes the day that other tests use as an ordinary weekday a holiday for this one.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.feriado (id_feriado, data, descricao) "
                                        "VALUES (49601, '2030-01-16', 'Feriado Gravação')"));
    struct Caso {
        QDate vencimento;
        const char *gravado;
    };
    // The 16th is a Wednesday and now a holiday, so it moves to Thursday the 17th. Saturday the
    // 19th moves over the weekend to Monday the 21st. The 17th is a working day and stays.
    for (const Caso &c : {Caso{DiaUtil, "2030-01-17 00:00:00"}, Caso{Sabado, "2030-01-21 00:00:00"},
                          Caso{QDate(2030, 1, 17), "2030-01-17 00:00:00"}}) {
        SCOPED_TRACE(c.vencimento.toString(Qt::ISODate).toStdString());
        CriaLista();
        // Cleared after the list is made and before the title is begun, so the statements of the
        // list's first search are not counted.
        StatementLog::Clear();
        double chave = 0;
        Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
            chave = F("CHAVE")->AsFloat();
            Preenche(QStringLiteral("PRO-%1").arg(qint64(chave)), c.vencimento);
            FormDriver::Click(d->B_Grava);
        });
        driver.ExpectNoErrors();
        // The moved date goes to data_vencimento alone; data_vencimento_original must still be the
        // day that was typed.
        EXPECT_EQ(Titulo(chave, "data_vencimento, data_vencimento_original"),
                  QStringList({QString::fromLatin1(c.gravado) + QStringLiteral("|") +
                               c.vencimento.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")}));
        // a moved date is asked once more, and found unchanged
        const bool movida = QString::fromLatin1(c.gravado).left(10) != c.vencimento.toString(Qt::ISODate);
        // A date that stays needs one question to the database. One that moves needs two, the
        // second about the new date, and there the asking ends.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("VENCIMENTO_PRORROGADO")), movida ? 2 : 1);
        // A single insert, so moving the date did not save the title twice.
        EXPECT_EQ(StatementLog::Count(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER")), 1);
        EXPECT_FALSE(Q->UpdatesPending());
    }
}

// Marking a row goes through Q as an edit and a post, and must not set off the checks or the
// writing of a real save. Title 49602 is used because the rules would refuse it, so a check that
// ran by mistake would show a message.
TEST_F(TituloReceberGravacao, AGridMarkPostsWithoutAnyRuleAndWritesNothing)
{
    // Title 49602 would fail the rules (an expense account, origin F).
    const QStringList antes = Titulo(49602, "*");
    Abre(49602);
    // Opening the title reads the table, so the log is emptied after it; from here on a single
    // statement on the title table fails the test.
    StatementLog::Clear();
    lista->MarcaLinha(0);
    driver.ExpectNoErrors();
    EXPECT_TRUE(driver.MessagesSeen().empty());
    EXPECT_EQ(F("CHECK")->AsInteger(), 1);
    // The mark stays in the record on screen and does not become a change waiting to be written.
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_EQ(StatementLog::Count(QStringLiteral("KORVA_FIN.TITULO_RECEBER")), 0);
    EXPECT_EQ(Titulo(49602, "*"), antes);
}

// A title of origin F was made by invoicing, and its origin may not be changed by hand. It is
// checked in the detail as the user sees it, and then on an edit begun from the list.
TEST_F(TituloReceberGravacao, AnEditedInvoicedTitleOffersNoOrigin)
{
    Altera(49602, [&](TF_Titulo_Receber_Novo_Detalhe *d) {
        for (int i = 0; i < d->AdrockDBRadioGroup1->Items().size(); ++i)
            EXPECT_FALSE(d->AdrockDBRadioGroup1->ItemEnabled(i)) << i;
        Desiste(d);
    });
    // the after-edit rule itself, with the detail showing or not
    Abre(49602);
    // Starting the edit on Q is enough to close the options in the detail, which is not open at
    // this point.
    Q->Edit();
    for (int i : {2, 3, 4, 5})
        EXPECT_FALSE(det->AdrockDBRadioGroup1->ItemEnabled(i)) << i;
    Q->Cancel();
}

// Two ways to link titles to an outgoing invoice: the save links the title it writes to the
// invoice the list was opened for, and RelacionaTitulosNota links a whole list of titles already
// written.
TEST_F(TituloReceberGravacao, TheOpenersInvoiceIsLinkedInTheSameSaveAndTheListLinksItsInstallments)
{
    // The holiday makes the save move the due date too, so the link is checked together with the
    // longer path.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.feriado (id_feriado, data) VALUES (49602, '2030-01-16')"));
    // Order first, then invoice, as the linked row read below shows.
    lista->Contextos.NotaSaida = TContextoNotaSaida{49601, 4960001};
    double chave = 0;
    Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        chave = F("CHAVE")->AsFloat();
        Preenche(QStringLiteral("NS-%1").arg(qint64(chave)), DiaUtil);
        FormDriver::Click(d->B_Grava);
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Titulo(chave, "data_vencimento"), QStringList({"2030-01-17 00:00:00"}));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT sequencial_pedido, sequencial_nota_saida FROM "
                                    "korva_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber = %1")
                         .arg(qint64(chave))),
              QStringList({"49601|4960001"}));

    // RelacionaTitulosNota: nothing without an invoice; with one, each title
    // of list 33 that exists gets its one link (updated or inserted).
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.relacionamento_titulo_receber VALUES (4960001, 49601, 1, 4960002)"));
    // Fills list 33 with two titles that exist and one that does not; the last must be passed over
    // without an error or a link.
    AdicionaClausulaIn(33, 49601);
    AdicionaClausulaIn(33, 49602);
    AdicionaClausulaIn(33, 49699);   // no such title
    // The invoice is 0, so nothing may change: the only link is still the one inserted above, with
    // order 1.
    lista->RelacionaTitulosNota(0, 49602, 33);
    const QString links = QStringLiteral("SELECT sequencial_titulo_receber, coalesce(sequencial_pedido::text, '-') "
                                         "FROM korva_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida = "
                                         "4960002 ORDER BY 1");
    EXPECT_EQ(Linhas(links), QStringList({"49601|1"}));
    // With an invoice set, the link of 49601 is updated and one for 49602 is inserted. The order
    // is 0 and is stored as null, which the query shows as '-'; that is how the change from 1 can
    // be seen.
    lista->vSeqNotaSaida = 4960002;
    lista->vSeqPedido = 0;
    TComponent::Free(F_Titulo_Receber_Novo);   // its FormDestroy links the list
    EXPECT_EQ(Linhas(links), QStringList({"49601|-", "49602|-"}));
}

TEST_F(TituloReceberGravacao, ASaveWithItsLinkIsWholeOrNothing)
{
    korvatest::AllOrNothing c;
    // Both tables are named because the title and its link belong to one save: either one written
    // without the other is a failure.
    c.Tables = {QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.relacionamento_titulo_receber")};
    // Brings the data back to the same start for another run. The link goes before the title it
    // refers to, and the invoice context is set again because CriaLista has just made a list
    // without it.
    c.Fresh = [&] {
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida = 4960003;"
            "DELETE FROM korva_fin.titulo_receber WHERE numero_titulo = 'INTEIRO-1'"));
        CriaLista();
        lista->Contextos.NotaSaida = TContextoNotaSaida{49601, 4960003};
    };
    // Calls the detail's Grava directly, with no modal form, so MainTable is set by hand here. The
    // Saturday due date makes the save also go through the moving of the date.
    c.Operation = [&] {
        receivertest::AbreTitulo(Q, 49601);
        det->MainTable = Q;
        Q->Insert();
        Preenche(QStringLiteral("INTEIRO-1"), Sabado);
        det->Grava();
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// ---------------------------------------------------------------- installments

class TituloReceberParcelasGeradas : public TituloReceberGravacao {
protected:
    // A new title numbered `numero`, of 250,00 first due on 10/01/2024, and
    // "G&erar Parcelas" on it, with Faz run inside the installments form;
    // the detail is then left.
    void Gera(const QString &numero, const std::function<void(TF_GerarParcelasContasReceber *)> &Faz)
    {
        Novo([&](TF_Titulo_Receber_Novo_Detalhe *d) {
            // The first due date is in the past and fixed, so the dates of the series can be
            // written down in the tests.
            Preenche(numero, QDate(2024, 1, 10));
            F("CODIGO_ESPECIE")->SetAsString(QStringLiteral("DG"));
            F("VALOR")->SetAsCurrency(Currency::FromInt(250));
            // The text of the edit is set along with the field; the installments form is later
            // expected to show this same 250,00.
            d->DBEdit4->SetText(QStringLiteral("250,00"));
            modelo = F("CHAVE")->AsFloat();
            // Queued inside the detail's lambda, because the installments form opens on top of the
            // detail while that one is still showing.
            driver.ExpectModal(QStringLiteral("F_GerarParcelasContasReceber"), [&](TForm *f) {
                auto *p = dynamic_cast<TF_GerarParcelasContasReceber *>(f);
                EXPECT_EQ(p->Caption(), QStringLiteral("Gerar Parcelas Contas Receber"));
                EXPECT_EQ(p->v_new_sequencial, 0);
                Faz(p);
                FormDriver::Click(p->B_Sair);
            });
            FormDriver::Click(d->b_parcela);
            // Read after the click has returned, when the installments form is closed and the list
            // has been reopened, but before Desiste leaves the detail. 0 means the list was not on
            // exactly one title.
            reaberta = Q->RecordCount() == 1 ? Q->FieldByName("CHAVE")->AsFloat() : 0;
            emEdicao = Q->State() == dsEdit;
            // Adds to the list without clearing it, so a test that calls Gera twice would have the
            // options of both calls in it.
            for (int i = 0; i < d->AdrockDBRadioGroup1->Items().size(); ++i)
                origens << d->AdrockDBRadioGroup1->ItemEnabled(i);
            Desiste(d);
        });
    }
    // Lists the titles of a series in the order their keys were given. The fixture's range of keys
    // is left out, so title 49601, which is numbered '1234-1' as well, does not appear among the
    // created ones.
    QStringList Parcelas(const QString &prefixo)
    {
        return Linhas(QStringLiteral("SELECT numero_titulo, to_char(data_vencimento, 'DD/MM/YYYY'), "
                                     "to_char(data_vencimento_original, 'DD/MM/YYYY'), valor, codigo_cliente, origem "
                                     "FROM korva_fin.titulo_receber WHERE codigo_empresa = 496 AND numero_titulo LIKE '%1%' "
                                     "AND sequencial_titulo_receber NOT BETWEEN 49601 AND 49699 ORDER BY sequencial_titulo_receber")
                          .arg(prefixo));
    }
    // The keys held in list 33, where the generator leaves the titles it created.
    QStringList Lista33()
    {
        TQuery q(QStringLiteral("Q_33"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT numero FROM korva.clausula_in WHERE chave = 33 ORDER BY numero"));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.FieldByName("numero")->AsString();
        return r;
    }
    // The titles of the company made by the test itself, oldest first; the fixture's range is not
    // included.
    QStringList ChavesNovas()
    {
        return Linhas(QStringLiteral("SELECT sequencial_titulo_receber FROM korva_fin.titulo_receber WHERE codigo_empresa = 496 "
                                     "AND sequencial_titulo_receber NOT BETWEEN 49601 AND 49699 ORDER BY 1"));
    }
    // The key of the title the installments were made from.
    double modelo = 0;
    // Starts at -1 so that a test where Gera never got that far differs from one where the list
    // came back with no single title, which gives 0.
    double reaberta = -1;
    bool emEdicao = false;
    QList<bool> origens;   // which origins the detail offered after the reopen
};

// The quantity is the number of titles added after the model, so 3 gives four in all.
TEST_F(TituloReceberParcelasGeradas, ProjectedDaysAddEachInstallmentAfterTheModel)
{
    // A server reading day and month the other way round changes nothing:
    // the due date travels as a date.
    TQuery estilo(QStringLiteral("Q_Estilo"), QStringLiteral("Data_Base"));
    // Set on Data_Base, the connection the application uses. Sent as text under this setting,
    // 10/01/2024 would be read as the 1st of October.
    estilo.SQL().SetText(QStringLiteral("SET DateStyle = 'ISO, MDY'"));
    estilo.ExecSQL();
    Gera(QStringLiteral("1234-1"), [&](TF_GerarParcelasContasReceber *p) {
        EXPECT_EQ(p->Edit1->Text(), QStringLiteral("1"));
        // Index 1 is the mode that projects each due date by a number of days; index 0 repeats the
        // same date.
        EXPECT_EQ(p->AdrockRadioGroup1->ItemIndex(), 1);
        EXPECT_EQ(p->Label7->Caption(), QStringLiteral("250,00"));
        EXPECT_EQ(p->Label3->Caption(), QStringLiteral("10/01/2024"));
        EXPECT_FALSE(p->Label6->isVisibleTo(p));
        p->Edit1->SetText(QStringLiteral("3"));
        driver.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), mrYes);
        driver.ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"));
        FormDriver::Click(p->B_OK);
    });
    driver.ExpectNoErrors();
    // Each date is 30 days after the one before: 10 January, 9 February, then 10 March because
    // February 2024 has 29 days, then 9 April. The numbers go on from the model's 1.
    EXPECT_EQ(Parcelas(QStringLiteral("1234-")),
              QStringList({"1234-1|10/01/2024|10/01/2024|250.00|49601|D",
                           "1234-2|09/02/2024|09/02/2024|250.00|49601|D", "1234-3|10/03/2024|10/03/2024|250.00|49601|D",
                           "1234-4|09/04/2024|09/04/2024|250.00|49601|D"}));
    QStringList novas = ChavesNovas();
    ASSERT_EQ(novas.size(), 4);
    // The first key is the model's and is taken off, because list 33 must hold the three created
    // titles and not the one they came from.
    EXPECT_EQ(novas.takeFirst(), QString::number(qint64(modelo)));
    EXPECT_EQ(Lista33(), novas);
    // the detail reopened the list on the last installment, in edit
    EXPECT_EQ(QString::number(qint64(reaberta)), novas.value(2));
    EXPECT_TRUE(emEdicao);
    // put in edit while the detail shows it, a title of origin 'D' keeps
    // "Diversos" and "Previsões"; the other origins are closed
    EXPECT_EQ(origens, QList<bool>({true, true, false, false, false, false}));
    // and closing it showed the open titles with the filters reset
    EXPECT_TRUE(Q->Active());
    EXPECT_TRUE(lista->CheckBox1->Checked());
    EXPECT_FALSE(lista->CheckBox2->Checked());
    EXPECT_FALSE(lista->CheckBox3->Checked());
    // 0 is the entry for all companies, and CHAVE at 0 below means the search is no longer tied to
    // the single title reopened before.
    EXPECT_EQ(lista->DBLookupComboBox1->KeyValue().toInt(), 0);
    EXPECT_EQ(Q->ParamByName("CHAVE").AsFloat(), 0);
}

// Two separate series: one from a number whose installment part is a letter, with a fixed date,
// and one that runs into a title already there.
TEST_F(TituloReceberParcelasGeradas, FixedDatesANonNumericPartAndADuplicateThatStopsTheSeries)
{
    Gera(QStringLiteral("777/A"), [&](TF_GerarParcelasContasReceber *p) {
        p->AdrockRadioGroup1->SetItemIndex(0);
        EXPECT_FALSE(p->Edit2->isVisibleTo(p));
        p->Edit1->SetText(QStringLiteral("3"));
        driver.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), mrYes);
        driver.ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"));
        FormDriver::Click(p->B_OK);
    });
    driver.ExpectNoErrors();
    // 'A' cannot be counted on from, so the series starts at 1 and gives 777-1 to 777-3, where
    // 1234-1 went on with 2. The new numbers use the company's '-' in place of the '/' that was
    // typed. With fixed dates they all fall on the 10th.
    EXPECT_EQ(Parcelas(QStringLiteral("777-")),
              QStringList({"777-1|10/01/2024|10/01/2024|250.00|49601|D", "777-2|10/01/2024|10/01/2024|250.00|49601|D",
                           "777-3|10/01/2024|10/01/2024|250.00|49601|D"}));

    // a title numbered as the third installment stops the series there
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, data_emissao,"
        " codigo_cliente, sequencial_especie_titulo, codigo_empenho, codigo_empresa_local)"
        " VALUES (49603, 496, '888-4', 1, current_date, 49601, 49601, 49601, 496)"));
    CriaLista();
    // The blocking title matches on everything the message names: number 888-4, customer 49601,
    // today's issue date, species 49601, which is 'DG', and company 496. A difference in one of
    // them would let the series finish.
    Gera(QStringLiteral("888-1"), [&](TF_GerarParcelasContasReceber *p) {
        p->Edit1->SetText(QStringLiteral("3"));
        driver.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), mrYes);
        driver.ExpectMessage(QStringLiteral("Operação não permitida! Já existe um título a receber com este mesmo número, "
                                            "cliente, data emissão, espécie e empresa!"));
        FormDriver::Click(p->B_OK);
    });
    driver.ExpectNoErrors();
    // The installments before the clash stay, since each is saved on its own, and the success
    // message is not shown. The 888-4 inserted by hand is missing here because its key lies in the
    // fixture's range.
    EXPECT_EQ(Parcelas(QStringLiteral("888-")),
              QStringList({"888-1|10/01/2024|10/01/2024|250.00|49601|D", "888-2|09/02/2024|09/02/2024|250.00|49601|D", "888-3|10/03/2024|10/03/2024|250.00|49601|D"}));
}

// For a single installment, the title and its key in list 33 must be written together or not at
// all, whichever write fails.
TEST_F(TituloReceberParcelasGeradas, EachInstallmentIsWrittenWholeWithItsKeyInTheList)
{
    int execucao = 0;   // the helper's first run is the good one
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva.clausula_in")};
    c.Fresh = [&] {
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.titulo_receber WHERE codigo_empresa = 496 "
                                            "AND sequencial_titulo_receber NOT BETWEEN 49601 AND 49699"));
        CriaLista();
        Abre(49601);
    };
    c.Operation = [&] {
        // Each run has its own driver, so answers that a failed run never used do not carry over
        // to the next.
        FormDriver respostas;
        respostas.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), mrYes);
        // The success message is expected in the first run alone; the later ones are made to fail
        // before it.
        if (++execucao == 1)
            respostas.ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"));
        // Taken from the global in each run and not kept outside, since Fresh builds the list
        // again in between.
        TF_GerarParcelasContasReceber *p = F_GerarParcelasContasReceber;
        p->ModoSimples();
        // One installment keeps the run down to one title and its key.
        p->Edit1->SetText(QStringLiteral("1"));
        p->B_OKClick(p->B_OK);
        EXPECT_FALSE(EmTransacao());
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    // After the last failed run no created title is left. The model itself, 49601, is not counted
    // because of its key.
    EXPECT_EQ(Parcelas(QStringLiteral("1234-")).size(), 0);
}

// An empty quantity gets a message and a declined confirmation simply ends it. Text that is no
// whole number raises the conversion error before the user is asked anything, and '2,5' counts as
// such.
TEST_F(TituloReceberParcelasGeradas, NoQuantityAndNoConfirmationCreateNothing)
{
    struct Caso {
        const char *quantidade;
        int resposta;          // to the confirmation; 0 when not asked
        const char *mensagem;  // besides the confirmation
        bool conversao;        // the platform's conversion error
    };
    for (const Caso &c : {Caso{"", 0, "Digite a quantidade de parcelas !", false}, Caso{"2", mrNo, nullptr, false},
                          Caso{"dois", 0, nullptr, true}, Caso{"2,5", 0, nullptr, true}}) {
        SCOPED_TRACE(c.quantidade);
        CriaLista();
        Abre(49601);
        TF_GerarParcelasContasReceber *p = F_GerarParcelasContasReceber;
        p->ModoSimples();
        p->Edit1->SetText(QString::fromLatin1(c.quantidade));
        if (c.resposta)
            driver.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), c.resposta);
        if (c.mensagem)
            driver.ExpectMessage(QString::fromUtf8(c.mensagem));
        if (c.conversao)
            EXPECT_THROW(p->B_OKClick(p->B_OK), EConvertError);
        else
            p->B_OKClick(p->B_OK);
        // No expected message is left over, so those the case listed did appear.
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(ChavesNovas().isEmpty());
    }
}

// With a contract the quantity counts the model too, unlike the simple mode, and quantity times
// the model's value must equal the contract's value.
TEST_F(TituloReceberParcelasGeradas, AContractOfOneInstallmentIsTheModelAlone)
{
    TQuery contrato(QStringLiteral("Q_Contrato"), QStringLiteral("Data_Base"));
    // A query of one row gives the form a dataset with a VALOR field to read. The cast gives the
    // field a money type with two decimals.
    contrato.SQL().SetText(QStringLiteral("SELECT CAST(:VALOR AS NUMERIC(15,2)) AS VALOR"));
    TDataSource ds(QStringLiteral("DS_Contrato"));
    ds.SetDataSet(&contrato);
    struct Caso {
        const char *valor, *quantidade;
        bool sucesso;
        int criados;
    };
    // The model is worth 250.00. One installment of 250.00 is the model itself, so nothing is
    // created; two make 500.00 and one is added; two against 600.00 do not match and nothing is
    // written.
    for (const Caso &c : {Caso{"250.00", "1", true, 0}, Caso{"500.00", "2", true, 1}, Caso{"600.00", "2", false, 0}}) {
        SCOPED_TRACE(c.valor);
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.titulo_receber WHERE codigo_empresa = 496 "
                                            "AND sequencial_titulo_receber NOT BETWEEN 49601 AND 49699"));
        CriaLista();
        Abre(49601);
        // Closed and opened again so that the query runs with this case's value.
        contrato.Close();
        contrato.ParamByName("VALOR").SetAsCurrency(Currency::FromString(QString::fromLatin1(c.valor)));
        contrato.Open();
        TF_GerarParcelasContasReceber *p = F_GerarParcelasContasReceber;
        p->ModoContrato(&ds);
        // The contract mode selects fixed dates by itself, where the simple series above opened on
        // projected days.
        EXPECT_EQ(p->AdrockRadioGroup1->ItemIndex(), 0);
        p->Edit1->SetText(QString::fromLatin1(c.quantidade));
        // The question comes before the total is compared, so it is expected in the refused case
        // as well.
        driver.ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), mrYes);
        driver.ExpectMessage(c.sucesso ? QStringLiteral("Parcelas geradas com sucesso !")
                                       : QStringLiteral("Valor total parcelas diferente do valor do contrato !"));
        p->B_OKClick(p->B_OK);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(ChavesNovas().size(), c.criados);
    }
}

} // namespace
