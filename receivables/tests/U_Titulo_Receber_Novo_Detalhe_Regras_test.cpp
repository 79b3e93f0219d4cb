// The receivable-title detail's field rules driven as a user drives them:
// lookups and F3, the exit rules with their refusals, the collection species
// with its interest and fine, the current account typed, proposed, looked
// up and validated at save.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "frame/tests/FrameTestSupport.h"
#include "platform/db/StatementLog.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"

#include <QDate>
#include <QRadioButton>
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/tests/ReceberTestSupport.h"

using korvatest::FormDriver;

// Runs the detail form of a receivable title inside its real modal show, against rows written to
// the database, and checks what lands in the dataset, the controls and the dialogs. A test sets
// the settings it needs, queues its answers in the driver, and then causes the action that opens
// the dialog. The fixture's dataset pointer and the form work on the same record, so values can be
// written through one and read through the other. Edits are cancelled before the form closes, so
// the stored title stays as the setup wrote it. One test needs no form and checks the interest and
// fine arithmetic directly.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Companies 481 (visible) and 482 (not granted); banks 481, 482 and the
// correspondent 483; accounts 48101..48108; customers, agents, empenhos,
// accounts of the chart and cost objects 481xx; title 48101.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 48101 AND 48199;
DELETE FROM korva_fin.especie_cobranca WHERE id_especie_cobranca BETWEEN 48101 AND 48199;
UPDATE korva_fin.banco SET sequencial_conta_corrente = NULL WHERE codigo_banco IN (481, 482, 483);
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 48101 AND 48199;
DELETE FROM korva_fin.agencia WHERE codigo_banco IN (481, 482, 483);
DELETE FROM korva_fin.banco WHERE codigo_banco IN (481, 482, 483);
DELETE FROM korva_fin.parametros WHERE codigo_empresa IN (481, 482);
DELETE FROM korva_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil BETWEEN 48101 AND 48199;
DELETE FROM korva_fis.conta_contabil WHERE codigo_conta_contabil BETWEEN 48101 AND 48199;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (481, 'Frigorífico Regras'), (482, 'Empresa Alheia')
  ON CONFLICT DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa IN (481, 482);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 481);
INSERT INTO korva_fin.banco (codigo_banco, nome, banco_correspondente) VALUES
  (481, 'Banco Um', 0), (482, 'Banco Dois', 0), (483, 'Banco Correspondente', 1);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES
  (481, '1', 48101, 'Agência Um'), (482, '2', 48102, 'Agência Dois'), (483, '3', 48103, 'Agência Três');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa, seq_conta_correspondente) VALUES
  (48101, 48102, 482, '2', 481, '777', 'Dois 777', 'S', NULL),
  (48102, 48101, 481, '1', 481, '777', 'Um 777', 'S', NULL),
  (48103, 48101, 481, '1', 481, '555', 'Um 555 A', 'S', NULL),
  (48104, 48101, 481, '1', 481, '555', 'Um 555 B', 'S', NULL),
  (48105, 48101, 481, '1', 481, '100', 'Um padrão', 'S', NULL),
  (48106, 48101, 481, '1', 482, '200', 'Um de outra empresa', 'S', NULL),
  (48107, 48103, 483, '3', 481, '300', 'Correspondente digitada', 'S', 48102),
  (48108, 48101, 481, '1', 481, '400', 'Um inativa', 'N', NULL);
UPDATE korva_fin.banco SET sequencial_conta_corrente = 48105 WHERE codigo_banco = 481;
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, percentual_mora_diaria,
  multa) VALUES (48101, 'Cobrança Banco Um', 'CO', 481, 2, 2), (48102, 'Carteira', 'CA', NULL, 5, 5);
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (48101, 'Ativa', 1), (48102, 'Inativa', 0)
  ON CONFLICT (id_entidade) DO UPDATE SET ativa = excluded.ativa;
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc) VALUES
  (48101, 48101, 'Açougue Ativo', '11.111.111/0001-11'), (48102, 48102, 'Açougue Inativo', '22.222.222/0001-22'),
  (48103, 48101, 'Açougue Sem Cedente', '33.333.333/0001-33')
  ON CONFLICT (codigo_cliente) DO UPDATE SET id_entidade = excluded.id_entidade, cgc = excluded.cgc;
INSERT INTO korva_fin.representante (codigo_representante, id_entidade, razao_social) VALUES
  (48101, 48101, 'Agente Ativo'), (48102, 48102, 'Agente Inativo'), (48103, 48101, 'Agente Alheio')
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.cliente_representante WHERE codigo_cliente = 48101;
INSERT INTO korva_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (48101, 48101);
DELETE FROM korva_ger.grupo_empenho WHERE id_grupo_empenho IN (48101, 48102);
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (48101, 'Receitas', 'R'), (48102, 'Despesas', 'D');
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro) VALUES
  (48101, 'Vendas', 1, 1), (48102, 'Desativado', 0, 0), (48103, 'Sem financeiro', 1, 0), (48104, 'Sintética', 0, 0)
  ON CONFLICT (codigo_empenho) DO UPDATE SET ativo = excluded.ativo,
    tipo_empenho_financeiro = excluded.tipo_empenho_financeiro;
UPDATE korva_ger.empenho SET id_grupo_empenho = 48101 WHERE codigo_empenho IN (48101, 48104);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho) VALUES (48105, 'Compras', 48102),
  (48106, 'Com objetos', 48101) ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (48101, 'Abate', 1), (48102, 'Desossa parada', 0), (48103, 'Embalagem', 1), (48104, 'Expedição', 1) ON CONFLICT (codigo_objeto_custo) DO UPDATE SET ativo = excluded.ativo;
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo,
  codigo_conta_contabil_pai) VALUES
  (48101, 481, 48101, 'Vendas', 1, NULL), (48102, 481, 48102, 'Desativada', 0, NULL),
  (48103, 481, 48103, 'Sem financeiro', 0, NULL), (48104, 481, 48104, 'Sintética', 0, NULL),
  (48105, 481, 48199, 'Filha', 0, 48104);
INSERT INTO korva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (48101, 48101),
  (48106, 48103), (48106, 48104);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo)
  VALUES (48106, 481, 48106, 'Com objetos', 1);
DELETE FROM korva_fin.valor_indice WHERE codigo_indice = 48101;
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (48101, 'Dólar Regras', 'US$')
  ON CONFLICT (codigo_indice) DO UPDATE SET cifra = excluded.cifra;
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (48101, date_trunc('day', localtimestamp), 5.1234);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (48101, 'DR', 'Duplicata Regras') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, data_emissao, data_vencimento, data_vencimento_original, codigo_cliente, codigo_cedente, codigo_empenho,
  sequencial_especie_titulo, origem, manual, sequencial_romaneio, codigo_banco) VALUES
  (48101, 481, 481, 'R-1', 100.00, date_trunc('day', localtimestamp), date_trunc('day', localtimestamp) + interval '5 days',
   date_trunc('day', localtimestamp) + interval '5 days', 48101, 48101, 48101, 48101, 'D', 0, 0, 481);
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 48101;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
  VALUES (48101, 'Operador', 'KORVA_APP', 1, '1')
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_receber = 1, alterar_titulo = '1';
INSERT INTO korva.config_korva (moeda_nacional) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);
UPDATE korva.config_korva SET utiliza_academico = 0, utiliza_replicacao_dados = 0, controla_lucro_perda = 0,
  plano_contas_unificado = 0, conta_corrente_titulo_receber = 1, utiliza_empresa_local = 0,
  calculo_mora = NULL, calculo_multa = NULL, moeda_nacional = 1, filtra_agente_titulo_receber = 0, utiliza_emitente_titulo = 1;
)SQL");

// Gives a test a freshly created list form, its dataset and its detail form, over the rows of
// Fixture. Title 48101 starts with bank 481, origin 'D', customer and cedente 48101 and no current
// account; many expectations below depend on that start.
class TituloReceberRegras : public frametest::ModuleTest {
protected:
    // The order matters: the settings row is copied before Fixture runs, because Fixture ends by
    // updating that same row, and a later copy would keep the test values as if they were the
    // original ones.
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so its own setup surrounds
        // everything this class adds.
        ModuleTest::SetUp();
        // The settings row is shared with the program's other tests: kept
        // aside here and put back as it was.
        korvatest::AdminExec(QStringLiteral("DROP TABLE IF EXISTS korva.config_korva_guardada;"
                                            "CREATE TABLE korva.config_korva_guardada AS SELECT * FROM korva.config_korva"));
        // Can run again over its own leftovers: it deletes its key ranges or falls back on ON
        // CONFLICT. Changes a test makes to the settings are therefore reset for the next test,
        // while a test that changes them halfway must allow for that itself.
        korvatest::AdminExec(Fixture);
        // A new title takes the session's company (the list shows
        // "<Todas>"): the one this user works in.
        DataModule_Library->SetEmpresa(481);
        // Fills the global form pointer; Q and det below are borrowed from that form and are valid
        // until TearDown frees it.
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        Q = F_Titulo_Receber_Novo->Q_Titulo_Receber;
        det = F_Titulo_Receber_Novo->F_Titulo_Receber_Novo_Detalhe;
    }
    // Google Test calls this even after a fatal failure in SetUp, hence the check that the form
    // exists before it is freed.
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        // The row is put back with SELECT * in both directions, which relies on the copy having
        // the same columns in the same order. The employee is deleted by user name and not by id
        // 48101, because Fixture's insert may have updated a row that already held that name under
        // another id.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.config_korva;"
                                            "INSERT INTO korva.config_korva SELECT * FROM korva.config_korva_guardada;"
                                            "DROP TABLE korva.config_korva_guardada;"
                                            // the login's one employee row is for each test to make
                                            "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP'"));
        ModuleTest::TearDown();
    }
    // Loads one title by its key into the shared dataset and requires exactly one row, since the
    // form then works on the current record.
    void Abre(double chave)
    {
        receivertest::AbreTitulo(Q, chave);
        ASSERT_EQ(Q->RecordCount(), 1);
    }
    // Shows title 48101 for change and runs Faz inside the modal show; the
    // user then drops what the form holds and leaves.
    void Altera(const std::function<void(TF_Titulo_Receber_Novo_Detalhe *)> &Faz)
    {
        // Reloads the title for each call, so a test that calls this in a loop starts every round
        // from the stored values and not from what the previous round typed.
        Abre(48101);
        bool visto = false;
        // Must be queued before AlteraRegistro, which does not return while the modal form is
        // open; the handler runs inside that call and has to close the form itself.
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
            visto = true;
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
            // A failed ASSERT inside Faz returns from Faz alone, so the cancel and the exit click
            // below still run and the modal show still ends.
            Faz(d);
            // Comes before the exit click so that the form leaves with no pending edit and the
            // typed values are not posted.
            d->MainTable->Cancel();
            FormDriver::Click(d->B_Sair);
        });
        det->AlteraRegistro(Q);
        // Without this, a form that never opened would skip every check in Faz and the test would
        // still pass.
        EXPECT_TRUE(visto);
    }
    // Reads the current record of the shared dataset as text. Where a test must tell an absent
    // value from a text, it asks the field for IsNull instead.
    QString Valor(const char *coluna) const { return Q->FieldByName(QString::fromLatin1(coluna))->AsString(); }
    // Types into an edit and leaves it for another, as the user does.
    static void Digita(TDBEdit *edit, const QString &texto, TWinControl *proximo)
    {
        FormDriver::Type(edit, texto);
        FormDriver::Focus(proximo);
    }
    // Answers the lookup dialog: the row whose column `coluna` (from 0)
    // shows `linha`, or a cancel when it is empty; the first column of the
    // rows offered is kept.
    void Escolhe(const QString &linha, QStringList *oferecidas = nullptr, int coluna = 0)
    {
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal"), [linha, oferecidas, coluna](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            // Collects column 0 even when coluna selects another one. The walk leaves the cursor
            // at the end, which does no harm because Locate below positions it again.
            if (oferecidas)
                for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                    *oferecidas << p->Query->Fields(0)->AsString();
            if (linha.isEmpty()) {
                FormDriver::Click(p->B_Cancela);
                return;
            }
            // Finds the row by the name of the column at that position, so the caller gives a
            // position and needs no knowledge of the query's field names.
            ASSERT_TRUE(p->Query->Locate(p->Query->Fields(coluna)->FieldName(), linha));
            FormDriver::Click(p->B_OK);
        });
    }

    // Holds the queued answers and the messages seen for the whole test, so the last message is
    // the one that belongs to the step just taken.
    FormDriver driver;
    // The list form's dataset, shared with the detail form and not owned here.
    TQuery *Q = nullptr;
    // The detail form that belongs to the list form; it is shown through AlteraRegistro or
    // NovoRegistro and not freed here.
    TF_Titulo_Receber_Novo_Detalhe *det = nullptr;
};

// Needs no fixture, since both functions take the amount, the rate and the method as arguments.
// For 1000 at a rate of 2, METODO_C gives 2.0000 of daily interest and a fine of 20.0000; METODO_A
// and an empty method give the two figures the other way round.
TEST(TituloReceberEncargos, InterestAndFineFollowTheirSettingsInOppositeSenses)
{
    const Currency mil = Currency::FromInt(1000);
    const Currency dois = Currency::FromInt(2);
    // The same method goes to both functions in each case, so one row shows the contrast between
    // interest and fine.
    struct Caso {
        const char *metodo;
        const char *mora;
        const char *multa;
    };
    // The lower-case entry has the same results as METODO_C, so the method is compared without
    // regard to case. The empty entry shows what applies when no method is set: the same as
    // METODO_A.
    for (const Caso &c : {Caso{"METODO_C", "2.0000", "20.0000"}, Caso{"metodo_c", "2.0000", "20.0000"},
                          Caso{"METODO_A", "20.0000", "2.0000"}, Caso{"", "20.0000", "2.0000"}}) {
        SCOPED_TRACE(c.metodo);
        EXPECT_EQ(encargos::MoraDiaria(mil, dois, QString::fromLatin1(c.metodo)).ToString(), QString::fromLatin1(c.mora));
        EXPECT_EQ(encargos::Multa(mil, dois, QString::fromLatin1(c.metodo)).ToString(), QString::fromLatin1(c.multa));
    }
    // A daily percentage of four decimals on cents, rounded once to the
    // column's four decimals, half away from zero.
    EXPECT_EQ(encargos::MoraDiaria(Currency::FromString(QStringLiteral("1234.57")),
                                   Currency::FromString(QStringLiteral("0.0333")), QString())
                  .ToString(),
              QStringLiteral("0.4111"));
}

// Leaves the species edit first and the value edit second, because the two exit rules share the
// work: the species brings the bank and locks it, and leaving the value calculates interest and
// fine from the species' rates. Species 48101 is of type CO, with bank 481 and both rates at 2.
TEST_F(TituloReceberRegras, ACollectionSpeciesOfTheBankLocksItAndSetsInterestAndFine)
{
    struct Caso {
        const char *metodo;
        bool ilegivel;   // the settings cannot be read when the value is left
        const char *mora;
        const char *multa;
    };
    // Renames both method columns in either direction: an empty first argument and "_x" hide them,
    // and the swapped arguments bring them back. The two-argument arg() replaces both markers in
    // one pass, so an empty string is a valid suffix.
    const QString renomeia = QStringLiteral("ALTER TABLE korva.config_korva RENAME COLUMN calculo_mora%1 TO calculo_mora%2;"
                                            "ALTER TABLE korva.config_korva RENAME COLUMN calculo_multa%1 TO calculo_multa%2");
    // The third case has METODO_C stored but unreadable, and expects 20.0000 and 2.0000, the
    // figures of a title without a method. A failed read therefore falls back to the default and
    // does not stop the user.
    for (const Caso &c : {Caso{"METODO_C", false, "2.0000", "20.0000"}, Caso{"METODO_B", false, "20.0000", "2.0000"},
                          Caso{"METODO_C", true, "20.0000", "2.0000"}}) {
        SCOPED_TRACE(std::string(c.metodo) + (c.ilegivel ? " unreadable" : ""));
        // Written before the form opens, so the whole round works with one method for both
        // interest and fine.
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET calculo_mora = '%1', calculo_multa = '%1'")
                                 .arg(QString::fromLatin1(c.metodo)));
        Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
            // The steps below assume this origin, which the fixture's title has; with another one
            // the edits could be in a different state from the start.
            ASSERT_EQ(d->AdrockDBRadioGroup1->ItemIndex(), 0);   // "Diversos"
            // Gives the title an account, so that the later null check shows that the species
            // cleared it and not that it was empty all along.
            Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(48103);
            Digita(d->DBEdit8, QStringLiteral("48101"), d->DBEdit4);
            EXPECT_EQ(Valor("CODIGO_BANCO"), QStringLiteral("481"));
            EXPECT_EQ(Valor("NOME_BANCO"), QStringLiteral("Banco Um"));
            EXPECT_EQ(Valor("DESCRICAO_ESPECIE_COBRANCA"), QStringLiteral("Cobrança Banco Um"));
            // Edit and lookup button are checked separately, because the bank could otherwise
            // still be changed through the button.
            EXPECT_FALSE(d->DBEdit27->Enabled());
            EXPECT_FALSE(d->b_banco->Enabled());
            // the species cleared the account; the unchanged bank proposes none
            EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
            // The columns are hidden after the species has been accepted and before the value is
            // left, so the failing read falls exactly on the calculation.
            if (c.ilegivel)
                korvatest::AdminExec(renomeia.arg(QString(), QStringLiteral("_x")));
            Digita(d->DBEdit4, QStringLiteral("1000"), d->DBEdit9);
            // Has to be undone here: TearDown restores the row's contents but not the column
            // names, and later tests would meet a table without these columns.
            if (c.ilegivel)
                korvatest::AdminExec(renomeia.arg(QStringLiteral("_x"), QString()));
            // 1000 at the species' rate of 2 gives 2.0000 or 20.0000 depending on the method; the
            // fine below must give the other figure.
            EXPECT_EQ(Q->FieldByName("MORA_DIARIA")->AsCurrency().ToString(), QString::fromLatin1(c.mora));
            EXPECT_EQ(Q->FieldByName("MULTA")->AsCurrency().ToString(), QString::fromLatin1(c.multa));
            // With a collection species of the bank the calculated interest and fine cannot be
            // overtyped.
            EXPECT_FALSE(d->DBEdit6->Enabled());
            EXPECT_FALSE(d->DBEdit5->Enabled());
            // a species of another kind gives the bank and both edits back
            Digita(d->DBEdit8, QStringLiteral("48102"), d->DBEdit4);
            // Species 48102 is of type CA and names no bank, so nothing ties the title to bank 481
            // any longer.
            EXPECT_TRUE(d->DBEdit27->Enabled());
            EXPECT_TRUE(d->b_banco->Enabled());
            // The value is left once more before the interest and fine edits are checked, because
            // it was leaving the value that had gone with their locking above.
            Digita(d->DBEdit4, QStringLiteral("500"), d->DBEdit9);
            EXPECT_TRUE(d->DBEdit6->Enabled());
            EXPECT_TRUE(d->DBEdit5->Enabled());
        });
        driver.ExpectNoErrors();
    }
}

// Each row of the table is one wrong entry in one edit, run in a form show of its own. A refusal
// is complete when the message, its kind, the focus and the typed text all agree; the kind
// separates the errors about inactive entities and companies from the warnings about accounts and
// cost objects.
TEST_F(TituloReceberRegras, EveryRefusalShowsItsTextAndKindAndKeepsTheFocus)
{
    struct Caso {
        const char *config;
        // A pointer to member, so that the table can name an edit before there is an open form to
        // take it from; it is applied to the form inside the modal show.
        TDBEdit *TF_Titulo_Receber_Novo_Detalhe::*edit;
        const char *digitado;
        const char *mensagem;
        TMsgDlgType tipo;
    };
    const char *plano0 = "UPDATE korva.config_korva SET plano_contas_unificado = 0";
    const char *plano1 = "UPDATE korva.config_korva SET plano_contas_unificado = 1";
    // The account checks run in a fixed order: last level, then active, then financial. Code 48104
    // has a child account and is inactive too, and gets the last-level text; 48102 is inactive and
    // not financial, and gets the inactive one; 48103 is active and reaches the financial check.
    // Code 48155 has no row in Fixture and is answered as inactive.
    const Caso casos[] = {
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit2, "48102",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::edtCedente, "48102",
         "Atenção! Esse Cedente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit14, "48102",
         "Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit16, "48102",
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError},
        {plano1, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48104",
         "Não pode haver lançamentos para conta 48104 porque ela não é do Ultimo Nível", mtWarning},
        {plano1, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48102", "Conta Contábil Desativada!!", mtWarning},
        {plano1, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48103", "Conta Contábil não ativada para Financeiro!!",
         mtWarning},
        // a code failing several checks gets the first one's message
        {plano1, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48155", "Conta Contábil Desativada!!", mtWarning},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48102", "Empenho Desativado!!", mtWarning},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48103", "Empenho não ativado para Financeiro!!", mtWarning},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit3, "48155", "Empenho Desativado!!", mtWarning},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit15, "48102", "Objeto de Custo Desativado!!", mtWarning},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit30, "482", "Empresa não permitida para este usuário!", mtError},
        {plano0, &TF_Titulo_Receber_Novo_Detalhe::DBEdit11, "482", "Empresa não permitida para este usuário!", mtError},
    };
    // Makes the cost object mandatory for company 481, without which its edit is hidden and the
    // visibility check in the loop would fail for that row.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.parametros (codigo_empresa, obrigatorio_objeto_custo) "
                                        "VALUES (481, 1)"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Every row sets the chart mode itself, so no row depends on what the one before it left.
        // The same code 48102 is refused with one text as an accounting account and with another
        // as an empenho.
        korvatest::AdminExec(QString::fromLatin1(c.config));
        Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
            TDBEdit *edit = d->*c.edit;
            ASSERT_TRUE(edit->Visible());
            // Queued before the typing, because the message opens while the focus is being moved.
            // The text is read as UTF-8 for its accents; the typed codes are plain digits.
            driver.ExpectMessage(QString::fromUtf8(c.mensagem));
            Digita(edit, QString::fromLatin1(c.digitado), d->DBEdit9);
            // Fatal, because the next line takes the last element, and back() on an empty list is
            // undefined.
            ASSERT_FALSE(driver.MessagesSeen().empty());
            EXPECT_EQ(driver.MessagesSeen().back().request.type, c.tipo);
            // The focus had been sent to DBEdit9, so finding it on the edit shows that the exit
            // rule brought it back.
            EXPECT_EQ(d->ActiveControl(), edit);
            // the field keeps what was typed
            EXPECT_EQ(edit->Field()->AsString(), QString::fromLatin1(c.digitado));
        });
        // Checked in every round, so a message that did not come is reported under its own case.
        EXPECT_TRUE(driver.Done());
    }
    driver.ExpectNoErrors();
}

// The customer's exit rule fills the cedente when the title has none and keeps one that is already
// there. Both halves run in one show, because the second needs the cedente that the first has
// filled in.
TEST_F(TituloReceberRegras, LeavingTheCustomerFillsTheCedenteAndTheCnpj)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // Zero counts as no cedente here, so the rule fills the field just as it would for an
        // empty one.
        Q->FieldByName("CODIGO_CEDENTE")->SetAsInteger(0);
        // Customer 48103 belongs to the active entity 48101, so the exit passes without the
        // inactive-customer refusal.
        Digita(d->DBEdit2, QStringLiteral("48103"), d->DBEdit9);
        EXPECT_EQ(Valor("CODIGO_CEDENTE"), QStringLiteral("48103"));
        EXPECT_EQ(Valor("RAZAO_SOCIAL_CEDENTE"), QStringLiteral("Açougue Sem Cedente"));
        EXPECT_EQ(Valor("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("Açougue Sem Cedente"));
        EXPECT_EQ(d->Label32->Caption(), QStringLiteral("33.333.333/0001-33"));
        // a cedente of its own stays
        Digita(d->DBEdit2, QStringLiteral("48101"), d->DBEdit9);
        EXPECT_EQ(Valor("CODIGO_CEDENTE"), QStringLiteral("48103"));
    });
    driver.ExpectNoErrors();
}

// Goes through cancel, choice, filtered list and disabled button on one open form. F3 acts through
// the button beside the edit, so the button's state decides whether a lookup may open.
TEST_F(TituloReceberRegras, F3OpensTheLookupOnlyWhenItsButtonIsEnabledAndACancelChangesNothing)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        QStringList oferecidas;
        Escolhe(QString(), &oferecidas);
        FormDriver::PressKey(d->DBEdit2, Qt::Key_F3);
        // Confirms that the lookup really opened; an unchanged customer alone would also be the
        // result of an F3 that did nothing.
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(oferecidas.contains(QStringLiteral("Açougue Ativo")));
        EXPECT_EQ(Valor("CODIGO_CLIENTE"), QStringLiteral("48101"));
        // a chosen row is written and its exit rule runs
        Escolhe(QStringLiteral("Banco Dois"));
        // The bank's name is filled although the focus is never moved by the test, so the lookup
        // runs the same rule as leaving the edit.
        FormDriver::PressKey(d->DBEdit27, Qt::Key_F3);
        EXPECT_EQ(Valor("CODIGO_BANCO"), QStringLiteral("482"));
        EXPECT_EQ(Valor("NOME_BANCO"), QStringLiteral("Banco Dois"));
        // only the visible companies are offered
        oferecidas.clear();
        Escolhe(QString(), &oferecidas);
        // Company 482 exists in the table but is not granted to the login, so its absence shows
        // the filter at work and not missing data.
        FormDriver::PressKey(d->DBEdit30, Qt::Key_F3);
        EXPECT_TRUE(oferecidas.contains(QStringLiteral("Frigorífico Regras")));
        EXPECT_FALSE(oferecidas.contains(QStringLiteral("Empresa Alheia")));
        // the cedente's own lookup (the title has an agent: no tag)
        Q->FieldByName("CODIGO_REPRESENTANTE")->SetAsInteger(48101);
        // Cleared just before the lookup, so that the count below covers this one choice: the
        // chosen name is read once and not again by a second rule.
        StatementLog::Clear();
        Escolhe(QStringLiteral("Açougue Sem Cedente"));
        FormDriver::PressKey(d->edtCedente, Qt::Key_F3);
        EXPECT_EQ(Valor("CODIGO_CEDENTE"), QStringLiteral("48103"));
        EXPECT_EQ(Valor("RAZAO_SOCIAL_CEDENTE"), QStringLiteral("Açougue Sem Cedente"));
        EXPECT_EQ(StatementLog::Count(QStringLiteral("SELECT C.RAZAO_SOCIAL")), 1);
        // a disabled button: F3 opens nothing
        d->b_cliente->SetEnabled(false);
        // No answer is queued for this key, so a lookup that opened would be listed among the
        // unexpected dialogs.
        FormDriver::PressKey(d->DBEdit2, Qt::Key_F3);
        EXPECT_TRUE(driver.UnexpectedDialogs().isEmpty());
    });
    driver.ExpectNoErrors();
}

// Covers what a typed number can find in the title's bank 481: one account, none, or several. One
// is taken silently, none empties the account, and several lead to a warning followed by the
// lookup, where a cancel clears the number too.
TEST_F(TituloReceberRegras, ATypedAccountNumberIsSoughtInTheTitlesBankOnly)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // account 48101 of bank 482 shares the number and has the lower key
        Digita(d->DBEdit17, QStringLiteral("777"), d->DBEdit9);
        EXPECT_EQ(Valor("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("48102"));
        EXPECT_EQ(Valor("NOME_CONTA_CORRENTE"), QStringLiteral("Um 777"));
        // a number the bank does not have leaves no account behind
        Digita(d->DBEdit17, QStringLiteral("300"), d->DBEdit9);
        EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
        EXPECT_TRUE(Q->FieldByName("NOME_CONTA_CORRENTE")->IsNull());
        // two accounts of the number: the warning, then the lookup
        driver.ExpectMessage(QStringLiteral("Existem várias contas correntes com o número informado..\r"
                                            " Informe a conta corrente desejada na pesquisa a seguir!"));
        QStringList oferecidas;
        // Chosen by the second column, the name, because both accounts show 555 in the first one.
        // The warning and the lookup are both queued beforehand, as they open one after the other
        // during the same exit.
        Escolhe(QStringLiteral("Um 555 A"), &oferecidas, 1);
        Digita(d->DBEdit17, QStringLiteral("555"), d->DBEdit9);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtWarning);
        EXPECT_EQ(Valor("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("48103"));
        // The lookup lists the bank's other accounts as well, not just the two that share the
        // typed number.
        EXPECT_TRUE(oferecidas.contains(QStringLiteral("777")));
        EXPECT_FALSE(oferecidas.contains(QStringLiteral("300")));   // bank 483's
        // cancelled: number and name cleared
        driver.ExpectMessageContaining(QStringLiteral("Existem várias contas correntes"));
        Escolhe(QString());
        Digita(d->DBEdit17, QStringLiteral("555"), d->DBEdit9);
        EXPECT_TRUE(Q->FieldByName("NUMERO_CONTA")->IsNull());
        EXPECT_TRUE(Q->FieldByName("NOME_CONTA_CORRENTE")->IsNull());
        EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    });
    driver.ExpectNoErrors();
}

// The proposal depends on the bank having changed: title 48101 starts on 481, so typing 481
// proposes nothing, while going to 482 and back brings the default account 48105, number 100.
TEST_F(TituloReceberRegras, ANewBankProposesItsDefaultAccountAndAnUnchangedOneNothing)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        Digita(d->DBEdit27, QStringLiteral("481"), d->DBEdit9);   // unchanged
        EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
        Digita(d->DBEdit27, QStringLiteral("482"), d->DBEdit9);   // no default account
        EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
        Digita(d->DBEdit27, QStringLiteral("481"), d->DBEdit9);
        EXPECT_EQ(Valor("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("48105"));
        EXPECT_EQ(Valor("NUMERO_CONTA"), QStringLiteral("100"));
    });
    // Written between two shows, so the second form opens with the proposal turned off.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET conta_corrente_titulo_receber = 0"));
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // Goes through 482 first, since retyping the unchanged 481 proposes nothing in either
        // setting and would prove nothing.
        Digita(d->DBEdit27, QStringLiteral("482"), d->DBEdit9);
        Digita(d->DBEdit27, QStringLiteral("481"), d->DBEdit9);
        EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    });
    driver.ExpectNoErrors();
}

// Calls the validation directly, with fields set through the dataset, so the exit rules of the
// edits do not correct the combinations first. The steps build on each other: a successful move, a
// repeated call, two refusals with a number and two cases without one.
TEST_F(TituloReceberRegras, TheAccountValidationMovesToTheCorrespondentAndRefusesForeignAccounts)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // a typed account of the correspondent bank naming its correspondent
        Q->FieldByName("CODIGO_BANCO")->SetAsInteger(483);
        Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(48107);
        Q->FieldByName("NUMERO_CONTA")->SetAsString(QStringLiteral("300"));
        // Account 48107 of bank 483 names 48102 as its counterpart. The title therefore moves to
        // 48102 of bank 481, number 777, and what it had before (48107, 483, 300) goes into the
        // correspondent columns.
        d->ValidaContaCorrente();
        const QStringList esperado{"48102", "481", "777", "Um 777", "48107", "483", "300",
                                   "Banco Correspondente", "Correspondente digitada"};
        // Compared as one list in the same order as the expected one, so a failure shows the whole
        // set of fields and a mix-up between the two accounts is easy to see.
        const QStringList lido{Valor("SEQUENCIAL_CONTA_CORRENTE"), Valor("CODIGO_BANCO"), Valor("NUMERO_CONTA"),
                               Valor("NOME_CONTA_CORRENTE"), Valor("SEQ_CONTA_CORRESPONDENTE"),
                               Valor("BANCO_CORRESPONDENTE"), Valor("NUMERO_CONTA_CORRES"),
                               Valor("NOME_BANCO_CORRESPONDENTE"), Valor("NOME_CONTA_CORRES")};
        EXPECT_EQ(lido, esperado);
        // a second save without a change of bank or account reads nothing
        StatementLog::Clear();
        // Depends on the first call having remembered the new bank and account; if it kept the old
        // ones, each save would query again.
        d->ValidaContaCorrente();
        EXPECT_EQ(StatementLog::Count(QStringLiteral("/*PRG #4049*/")), 0);

        // an account of another bank, one of another company
        struct Caso {
            int banco, conta;
            const char *numero;
            const char *local;
            const char *mensagem;
        };
        // The first case types 777, a number that bank 481 does have as account 48102, but the key
        // 48101 belongs to bank 482, so the key decides. The second account is of bank 481 but of
        // company 482, and is tested with utiliza_empresa_local at 1.
        const Caso casos[] = {
            {481, 48101, "777", "0", "Conta corrente inválida ou não pertence ao banco informado!"},
            {481, 48106, "200", "1", "A Conta Corrente informada pertence a outra empresa. Por favor verifique!"},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.mensagem);
            korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_empresa_local = %1")
                                     .arg(QString::fromLatin1(c.local)));
            Q->FieldByName("CODIGO_BANCO")->SetAsInteger(c.banco);
            Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(c.conta);
            Q->FieldByName("NUMERO_CONTA")->SetAsString(QString::fromLatin1(c.numero));
            // Puts an old name in place, so that the null check after the refusal shows it was
            // cleared together with the account.
            Q->FieldByName("NOME_CONTA_CORRENTE")->SetAsString(QStringLiteral("antigo"));
            driver.ExpectMessage(QString::fromUtf8(c.mensagem));
            // EAbort breaks off the caller without a second message, so the refusal text is the
            // only one the user sees.
            EXPECT_THROW(d->ValidaContaCorrente(), EAbort);
            EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
            EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
            EXPECT_TRUE(Q->FieldByName("NOME_CONTA_CORRENTE")->IsNull());
            // After a refusal the form is left ready for another account: the flag is set and the
            // focus is on the account number.
            EXPECT_TRUE(d->PesquisarConta);
            EXPECT_EQ(d->ActiveControl(), d->DBEdit17);
        }

        // without a number: an inactive account of a correspondent title is refused
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_empresa_local = 0"));
        // The number stays empty from here to the end of the show, so both remaining calls take
        // the path without a typed number.
        Q->FieldByName("NUMERO_CONTA")->Clear();
        Q->FieldByName("BANCO_CORRESPONDENTE")->SetAsInteger(483);
        Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(48108);
        driver.ExpectMessage(QStringLiteral("Número da conta inválido! Verifique!"));
        EXPECT_THROW(d->ValidaContaCorrente(), EAbort);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtWarning);
        EXPECT_TRUE(Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
        // and with no number the account's traces go
        Q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(48105);
        // Set to the same key as the field, so the account does not look changed. The validation
        // still clears it and both correspondent columns, since an account without a number may
        // not stay on the title.
        d->old_conta = 48105;
        d->ValidaContaCorrente();
        for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "BANCO_CORRESPONDENTE", "SEQ_CONTA_CORRESPONDENTE"})
            EXPECT_TRUE(Q->FieldByName(QString::fromLatin1(c))->IsNull()) << c;
    });
    driver.ExpectNoErrors();
}

// The cost object depends on two things: the company's parameter decides whether its controls
// show, and the accounting account decides whether it can be typed. Account 48101 has a single
// cost object, which is filled in and locked; 48103 has no cost centre, so the field is emptied
// and locked.
TEST_F(TituloReceberRegras, TheCostObjectFollowsTheCompanyAndTheAccountOfTheChart)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // Fixture removes the parameter row of company 481, so the controls start hidden.
        EXPECT_FALSE(d->DBEdit15->Visible());
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.parametros (codigo_empresa, obrigatorio_objeto_custo) "
                                            "VALUES (481, 1)"));
        // The company typed is the one already there, so its exit rule reads the parameter even
        // without a change.
        Digita(d->DBEdit30, QStringLiteral("481"), d->DBEdit9);
        EXPECT_TRUE(d->DBEdit15->Visible());
        EXPECT_TRUE(d->b_objeto_custo->Visible());
        EXPECT_TRUE(d->lbObjetoCusto->Visible());
        EXPECT_TRUE(d->DBText_ObjetoCusto->Visible());
        // for the rest of the form's life
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET obrigatorio_objeto_custo = 0 "
                                            "WHERE codigo_empresa = 481"));
        // The parameter is now 0 and the same exit runs again, yet the edit stays: once shown, it
        // is not hidden again.
        Digita(d->DBEdit30, QStringLiteral("481"), d->DBEdit9);
        EXPECT_TRUE(d->DBEdit15->Visible());

        // the chart's account with one cost object fills and locks it
        d->verifica_conta_contabil(48101);
        EXPECT_EQ(Valor("CODIGO_OBJETO_CUSTO"), QStringLiteral("48101"));
        EXPECT_EQ(Valor("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Abate"));
        EXPECT_TRUE(d->DBEdit15->ReadOnly());
        EXPECT_FALSE(d->b_objeto_custo->Enabled());
        // an account without cost centre clears and locks it
        d->verifica_conta_contabil(48103);
        EXPECT_TRUE(Q->FieldByName("CODIGO_OBJETO_CUSTO")->IsNull());
        EXPECT_FALSE(d->b_objeto_custo->Enabled());
        // index value of a day without one: 1
        EXPECT_EQ(d->ValorIndiceHoje(QVariant(QStringLiteral("48199"))), QStringLiteral("1"));
        EXPECT_EQ(d->ValorIndiceHoje(QVariant()), QStringLiteral("1"));
    });
    driver.ExpectNoErrors();
}

// Compares whole lists and not single entries, so a row too many fails as well as one missing.
// Lists with several rows are sorted first, because the order in which a lookup offers them is not
// what is checked.
TEST_F(TituloReceberRegras, TheLookupsOfferWhatTheirFiltersAllow)
{
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET filtra_agente_titulo_receber = 1, "
                                        "plano_contas_unificado = 1, utiliza_empresa_local = 1"));
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // agents of the title's customer only
        QStringList oferecidas;
        Escolhe(QString(), &oferecidas);
        FormDriver::Click(d->b_representante);
        // "Agente Alheio" is active too but not linked to customer 48101, so the link alone keeps
        // it out.
        EXPECT_EQ(oferecidas, QStringList{QStringLiteral("Agente Ativo")});
        // revenue empenhos that are last-level accounts of the company
        oferecidas.clear();
        Escolhe(QString(), &oferecidas);
        FormDriver::Click(d->b_empenho);
        oferecidas.sort();
        // "Sintética" is in the revenue group but has a child account, and "Compras" belongs to
        // the expense group; each falls to a different filter.
        EXPECT_EQ(oferecidas, QStringList({"Com objetos", "Vendas"}));
        // accounts of the bank and of the local company
        oferecidas.clear();
        Escolhe(QString(), &oferecidas);
        // A cancelled lookup returns a null value, which a caller can tell from a chosen account.
        EXPECT_TRUE(d->pesquisaContaCorrente(5).isNull());
        oferecidas.sort();
        // Account 200 is missing because it belongs to company 482. The inactive 400 is offered
        // all the same, and 555 appears twice for its two accounts.
        EXPECT_EQ(oferecidas, QStringList({"100", "400", "555", "555", "777"}));
        // the accounting account with several cost objects offers only its own
        Q->FieldByName("CODIGO_EMPENHO")->SetAsInteger(48106);
        QStringList objetos;
        // Answered by hand because the choice among an account's own cost objects opens another
        // dialog than the one Escolhe handles. Queued before both calls below that could open it.
        driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal5"), [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                objetos << p->Query->FieldByName(QStringLiteral("Descrição"))->AsString();
            ASSERT_TRUE(p->Query->Locate(QStringLiteral("Descrição"), QStringLiteral("Expedição")));
            FormDriver::Click(p->B_OK);
        });
        d->verifica_conta_contabil(48106);
        // Account 48106 has two cost objects, so there is a choice to make and the button stays
        // usable, unlike with the single object of account 48101.
        EXPECT_TRUE(d->b_objeto_custo->Enabled());
        FormDriver::Click(d->b_objeto_custo);
        objetos.sort();
        EXPECT_EQ(objetos, QStringList({"Embalagem", "Expedição"}));
        EXPECT_EQ(Valor("CODIGO_OBJETO_CUSTO"), QStringLiteral("48104"));
        EXPECT_EQ(Valor("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Expedição"));
    });
    driver.ExpectNoErrors();
}

// The one test that opens the form for a new title, so it queues its own handler and does not use
// Altera. With utiliza_emitente_titulo at 0, the issuer can be typed for the second origin but not
// for the first.
TEST_F(TituloReceberRegras, TheOriginChosenForANewTitleSetsWhatMayBeTyped)
{
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_emitente_titulo = 0"));
    // Opens the dataset for NovoRegistro to work on; the loaded title itself is not changed.
    Abre(48101);
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        // Takes the real Qt buttons inside the group, so that the click follows the user's path
        // and not that of a changed field.
        const auto opcoes = d->AdrockDBRadioGroup1->Widget()->findChildren<QRadioButton *>();
        ASSERT_GE(opcoes.size(), 2);
        // Gives the new record a customer, so that the null check after the click shows that the
        // origin cleared it.
        Q->FieldByName("CODIGO_CLIENTE")->SetAsInteger(48101);
        opcoes.at(1)->click();   // "Previsões", as the user's click
        // Lets events queued by the click run before the controls are checked.
        FormDriver::FlushEvents();
        EXPECT_TRUE(Q->FieldByName("CODIGO_CLIENTE")->IsNull());
        EXPECT_TRUE(d->DBEdit14->Enabled());
        EXPECT_TRUE(d->b_emitente->Enabled());
        opcoes.at(0)->click();   // "Diversos"
        FormDriver::FlushEvents();
        EXPECT_FALSE(d->DBEdit14->Enabled());
        EXPECT_FALSE(d->b_emitente->Enabled());
        EXPECT_TRUE(d->DBEdit2->Enabled());
        // Compares the states with each other and not with a fixed value: the account edit follows
        // the bank edit, and the account button follows the account edit.
        EXPECT_EQ(d->DBEdit17->Enabled(), d->DBEdit27->Enabled());
        EXPECT_EQ(d->b_conta_corrente->Enabled(), d->DBEdit17->Enabled());
        // Drops the new record before leaving, so no title is stored by this test.
        d->MainTable->Cancel();
        FormDriver::Click(d->B_Sair);
    });
    det->NovoRegistro(Q);
    driver.ExpectNoErrors();
}

// Goes from a foreign index to the national currency, index 1 in the settings, in one show, so the
// quotation controls are seen both to appear and to go away again.
TEST_F(TituloReceberRegras, AForeignIndexShowsTodaysQuotationAndItsSign)
{
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        Digita(d->DBEdit13, QStringLiteral("48101"), d->DBEdit4);
        EXPECT_EQ(Valor("DESCRICAO_INDICE"), QStringLiteral("Dólar Regras"));
        // The stored 5.1234 is shown with five decimals, as 5.12340, after the day it is valid
        // for.
        EXPECT_EQ(Valor("COTACAO_DIA"),
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - R$ 5.12340"));
        EXPECT_TRUE(d->Label45->Visible());
        EXPECT_TRUE(d->DBTextMoeda1->Visible());
        Digita(d->DBEdit4, QStringLiteral("10"), d->DBEdit9);
        // The sign is checked after the value has been left, and comes from the index's cifra
        // column.
        EXPECT_EQ(d->lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
        // back to the national currency
        Digita(d->DBEdit13, QStringLiteral("1"), d->DBEdit4);
        EXPECT_FALSE(d->Label45->Visible());
        EXPECT_FALSE(d->DBTextMoeda1->Visible());
    });
    driver.ExpectNoErrors();
}

// The index has one stored value, that of today, while the title falls due five days later. The
// expected amount therefore shows that an earlier quotation serves for a due date without one of
// its own.
TEST_F(TituloReceberRegras, TheProfitAndLossIndexValuesTheOpenTitleAtItsDueDate)
{
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET controla_lucro_perda = 1"));
    Altera([&](TF_Titulo_Receber_Novo_Detalhe *d) {
        // The tab depends on the setting written just before; if it were hidden, the index could
        // not be chosen at all.
        ASSERT_TRUE(d->TS_LucrosPerdas->TabVisible());
        const int i = d->DBLookupComboBox3->findText(QStringLiteral("Dólar Regras"));
        // findText gives -1 for a missing text, and selecting that would leave the title without
        // an index.
        ASSERT_GE(i, 0);
        // Selects as a user would, so the rule behind the choice runs; the flush below lets it
        // finish before the fields are read.
        d->DBLookupComboBox3->SelectByUser(i);
        FormDriver::FlushEvents();
        EXPECT_EQ(Valor("CODIGO_INDICE_LUCRO_PERDA"), QStringLiteral("48101"));
        // open 100.00 at 5.1234
        EXPECT_EQ(Q->FieldByName("VALOR_LUCRO_PERDA")->AsCurrency().ToString(), QStringLiteral("512.3400"));
    });
    driver.ExpectNoErrors();
}

} // namespace
