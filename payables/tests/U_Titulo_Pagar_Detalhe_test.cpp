// The payable-title detail form against the real database, opened as the
// list and the return wizard open it: what each kind of title lets the user
// change, the origin choices, the save and close rules, the cost-allocation
// rights and the reload after an occurrence.

#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/StatementLog.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"
#include "payables/tests/PagarTestSupport.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QMap>

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Titles of company 881, issued today and due in five days: 8801 pending,
// 8802 visaed, 8803 visaed forecast, 8804 approved, 8805 payroll, 8806
// advance, 8807 from an entry note's tax, 8808 with a payment, 8809 with
// entry notes, 8810 with a cheque request, 8811 destination of a
// conversion, 8812 from a conversion, 8813 of a contract.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.item_conversao_pagar WHERE id_item_conversao_pagar = 8801;
DELETE FROM korva_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 8801 AND 8899;
DELETE FROM korva_mat.vencimentos_nota WHERE sequencial_titulo_pagar BETWEEN 8801 AND 8899;
DELETE FROM korva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar BETWEEN 8801 AND 8899;
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 8801 AND 8899;
DELETE FROM korva_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar BETWEEN 8801 AND 8899;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 8801 AND 8899 OR codigo_empresa = 881
   OR numero_titulo IN ('NOVO-88', 'DEV-88');
DELETE FROM korva.clausula_in;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento) VALUES (1, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (881, 'Frigorífico Detalhe', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 881;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (881, 0);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 881;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 881);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (8801, 'D88', 'Duplicata do detalhe') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 8801;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (8801, 'KORVA_APP');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (8801, 'Charqueada Detalhe Ltda', 'Charqueada') ON CONFLICT (codigo_fornecedor) DO NOTHING;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
SELECT k, 881, 881, 8801, 'DET-' || k, 100 + k - 8800, current_date, current_date + 5, current_date + 5, 8801, o,
  'KORVA_APP', 1, s, 'P'
FROM (VALUES (8801, 'D', 'N'), (8802, 'D', 'V'), (8803, 'P', 'V'), (8804, 'D', 'A'), (8805, 'L', 'N'),
             (8806, 'A', 'N'), (8807, 'D', 'N'), (8808, 'D', 'N'), (8809, 'M', 'N'), (8810, 'D', 'N'),
             (8811, 'D', 'N'), (8812, 'O', 'N'), (8813, 'T', 'N')) AS v (k, o, s);
UPDATE korva_fin.titulo_pagar SET sequencial_tributacao_entrada = 1 WHERE sequencial_titulo_pagar = 8807;
UPDATE korva_fin.titulo_pagar SET pedido_cheque = 1 WHERE sequencial_titulo_pagar = 8810;
UPDATE korva_fin.titulo_pagar SET sequencial_nota_entrada = 88 WHERE sequencial_titulo_pagar = 8809;
INSERT INTO korva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
  VALUES (8801, 8804, 'A', 'CHEFE', localtimestamp(0)), (8802, 8802, 'V', 'CHEFE', localtimestamp(0)),
         (8803, 8803, 'V', 'CHEFE', localtimestamp(0));
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data, valor_bruto, valor_liquido)
  VALUES (8801, 8808, current_date, 10, 10);
INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor)
  VALUES (88, 8809, current_date + 5, 109), (89, 8809, current_date + 5, 0);
INSERT INTO korva_fin.item_conversao_pagar (id_item_conversao_pagar, sequencial_conversao, sequencial_titulo_origem,
  sequencial_titulo_destino, valor) VALUES (8801, 8801, 8812, 8811, 111);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_distrib_fin,
  alterar_distribuicao) VALUES (8801, 'Operador', 'KORVA_APP', 1, 1, 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1, permite_excluir_distrib_fin = 1,
  alterar_distribuicao = 1;
)SQL");

// The state of a control as a short text: "E" enabled or "D" disabled, "R"
// when read-only, "H" when hidden.
QString Estado(TF_Titulo_Pagar_Detalhe *f, const QString &nome)
{
    // B_Novo is read through the form's own member, ahead of the lookup by object name. Only
    // Enabled and Visible go into its text, so a B_Novo entry in a table never carries the "R".
    if (nome == QLatin1String("B_Novo"))
        return QString(f->B_Novo->Enabled() ? u'E' : u'D') + (f->B_Novo->Visible() ? QString() : QStringLiteral("H"));
    auto *w = f->findChild<QWidget *>(nome);
    TControl *c = w ? TControl::ControlOf(w) : nullptr;
    // A name that finds no widget, or a widget with no control behind it, gives "?". No expected
    // text has that value, so a misspelt name in a table fails its case instead of passing
    // unnoticed.
    if (!c)
        return QStringLiteral("?");
    QString s = c->Enabled() ? QStringLiteral("E") : QStringLiteral("D");
    // Read-only is asked of three separate control families, so a button or a tab sheet never gets
    // the "R" and its text is at most "E" or "D" with an "H".
    bool ro = false;
    if (auto *e = dynamic_cast<TCustomEdit *>(c))
        ro = e->ReadOnly();
    else if (auto *r = dynamic_cast<TCustomRadioGroup *>(c))
        ro = r->ReadOnly();
    else if (auto *d = dynamic_cast<TDBDateEditBase *>(c))
        ro = d->ReadOnly();
    if (ro)
        s += u'R';
    // The "H" is added last, so the order is state, "R", "H". The comparison is on the whole text:
    // a tab sheet that is enabled but hidden reads "EH", and "HE" would never match.
    if (!c->Visible())
        s += u'H';
    return s;
}

// One row of an expectation table: the object name handed to Estado and the exact text it must
// return. Both are plain pointers, meant for string literals that outlive the table.
struct Esperado {
    const char *Controle;
    const char *Estado;
};

// Shared ground of the tests below. Q is the list's title query and det the detail form that
// belongs to the list, so both must be taken anew whenever the list is built again. The helpers
// open the list with or without showing it, run the modal detail under a handler, and compare
// control states.
class TituloPagarDetalhe : public pagartest::ListaPagarTeste {
protected:
    // The script first deletes its own key ranges and then inserts, so it can be run again at any
    // time, and some tests do so for each case. Amounts follow from the key as 100 + k - 8800:
    // title 8801 is worth 101, 8809 is worth 109 like its entry-note due date, and 8811 is worth
    // 111 like its conversion item.
    void SetUp() override { Prepara(Fixture); }
    // The list as a caller that never shows it opens it on one title.
    void AbreOculta(double chave) { pagartest::AbreComoChamador(lista, 0, chave); }
    // The list shown, every title in view, on title `chave`.
    void AbreMostrada(int chave)
    {
        // The check boxes are set before the search button is clicked, because it is the search
        // that has to bring every title into Q for the Locate that follows.
        lista->Show();
        lista->CheckBox4->SetChecked(false);
        for (TCheckBox *c : {lista->CheckBox1, lista->CheckBox2, lista->CheckBox3})
            c->SetChecked(true);
        FormDriver::Click(lista->B_Pesquisa);
        // Leaves Q standing on the wanted title, which is the one the Change button will open. A
        // failed ASSERT returns from this helper only, so a missing title is reported here, where
        // the cause is plain.
        ASSERT_TRUE(Q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
    }
    // Runs Abrir (which shows the detail modally), lets Olha look at the
    // form while it is shown, then closes it throwing away what changed.
    void Mostra(FormDriver &driver, const std::function<void()> &Abrir, const std::function<void()> &Olha)
    {
        // The handler has to be registered before Abrir runs, since Abrir does not return until
        // the modal form is closed. That also makes the captures by reference valid: Olha and
        // Abrir are still alive while the handler runs.
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            Olha();
            // Cancel is called only in edit or insert, because some titles open for viewing only
            // and leave nothing to cancel. Without it, a changed record would make the close ask
            // whether to save, a message no test using this helper expects.
            if (Q->State() == dsEdit || Q->State() == dsInsert)
                Q->Cancel();
            // The flag is lowered before the close. The tests that call AlteraRegistro from the
            // hidden list raise it again just before each opening.
            det->AtivaOuDesativa = false;
            det->Close();
        });
        Abrir();
    }
    void Confere(const QList<Esperado> &esperados, const char *caso)
    {
        // EXPECT rather than ASSERT, so one run reports every control of a case that differs, and
        // the modal handler still goes on to close the form.
        for (const Esperado &e : esperados)
            EXPECT_EQ(Estado(det, QString::fromLatin1(e.Controle)).toStdString(), std::string(e.Estado))
                << caso << ": " << e.Controle;
    }
    // Takes one or more assignments separated by commas. There is no WHERE because the script
    // leaves exactly one row in config_korva. A setting that is read while the forms are built
    // must be written before NovaLista.
    void Config(const QString &atribuicao)
    {
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET ") + atribuicao);
    }

};

// One table drives the test: every case prepares the database, builds new forms, opens a title by
// one of three routes and compares the listed controls while the form is on screen.
TEST_F(TituloPagarDetalhe, EachKindOfTitleOpensWithItsOwnScreenState)
{
    FormDriver driver;
    // A case joins the settings, the way of opening and the expected states. Controls that are not
    // listed are not checked, so each list holds only what sets that kind of title apart.
    struct Caso {
        const char *Nome;
        const char *Configuracao;   // assignments of config_korva, or ""
        int Chave;                  // 0: a new title from the shown list
        bool Mostrada;              // opened from the shown list's Change
        // Runs after NovaLista and before the opening, which is the only moment when a flag is on
        // the new forms and can still affect how the title opens. The forms come in as arguments
        // because the table is filled before they exist.
        std::function<void(TF_Titulo_Pagar *, TF_Titulo_Pagar_Detalhe *)> Prepara;
        QList<Esperado> Esperados;
    };
    // Stands in for cases without a flag, so that the loop can call Prepara without testing for an
    // empty function.
    const auto nada = [](TF_Titulo_Pagar *, TF_Titulo_Pagar_Detalhe *) {};
    // Title 8801 appears several times on purpose. Changed from the shown list its DBEdit7 is "D",
    // opened from the hidden list with approval on it is "E", and with the capital-loan or
    // closed-note flag it is "ER". The result depends on the route, the settings and the flags as
    // much as on the title.
    const QList<Caso> casos = {
        {"new title", "", 0, true, nada,
         {{"RG_Origem", "E"}, {"DBEdit20", "E"}, {"DBEdit15", "E"}, {"DBEdit1", "E"}, {"DBEdit7", "E"},
          {"DBEdit4", "E"}, {"DBDateEdit2", "E"}, {"TabSheet6", "EH"}, {"B_Novo", "E"}, {"b_parcela", "E"}}},
        {"changed from the shown list: identity, value and dates locked", "", 8801, true, nada,
         {{"RG_Origem", "D"}, {"DBEdit20", "D"}, {"DBEdit15", "D"}, {"DBEdit1", "D"}, {"DBEdit2", "D"},
          {"DBDateEdit2", "D"}, {"DBDateEdit3", "D"}, {"DBEdit4", "D"}, {"DBEdit7", "D"}, {"DBEdit11", "D"},
          {"AdrockDBCalcEdit4", "D"}, {"DBDateEdit4", "D"}, {"DBEdit8", "E"}, {"edmObservacao", "E"}}},
        {"pending, approval on, origin D", "aprovacao_pagamento = 1", 8801, false, nada,
         {{"RG_Origem", "E"}, {"DBEdit15", "E"}, {"DBEdit1", "E"}, {"DBEdit7", "E"}, {"DBEdit20", "E"},
          {"AdrockDBCalcEdit4", "E"}, {"TabSheet6", "EH"}}},
        {"visaed, approval on, origin D", "aprovacao_pagamento = 1", 8802, false, nada,
         {{"RG_Origem", "D"}, {"DBEdit13", "E"}, {"DBEdit15", "D"}, {"DBEdit1", "E"}, {"DBEdit7", "D"},
          {"DBDateEdit2", "D"}, {"DBEdit2", "D"}, {"AdrockDBCalcEdit4", "D"}, {"TabSheet6", "E"},
          {"edmObservacao", "E"}}},
        {"visaed forecast, approval on", "aprovacao_pagamento = 1", 8803, false, nada,
         {{"RG_Origem", "E"}, {"DBEdit15", "E"}, {"DBEdit1", "E"}, {"DBEdit7", "E"}, {"DBDateEdit2", "E"},
          {"DBDateEdit3", "E"}, {"TabSheet6", "EH"}}},
        {"approved, company forbids changes (view only)", "", 8804, true, nada,
         {{"RG_Origem", "ER"}, {"DBEdit13", "D"}, {"DBEdit7", "D"}, {"DBEdit1", "D"}, {"DBEdit4", "D"},
          {"DBDateEdit1", "D"}, {"edmObservacao", "ER"}, {"edmObservacaoPagEletronico", "ER"}, {"B_Novo", "D"}}},
        {"payroll", "", 8805, false, nada,
         {{"RG_Origem", "D"}, {"DBEdit1", "D"}, {"DBEdit2", "D"}, {"DBEdit7", "D"}, {"DBDateEdit3", "D"},
          {"DBEdit8", "D"}, {"edmObservacao", "D"}, {"edmObservacaoPagEletronico", "E"}}},
        {"advance: compensation, no supplier, no installments", "", 8806, false, nada,
         {{"RG_Origem", "D"}, {"DBEdit2", "D"}, {"b_parcela", "D"}, {"TabSheet6", "E"}, {"p_Total", "E"}}},
        {"capital loan", "", 8801, false,
         [](TF_Titulo_Pagar *l, TF_Titulo_Pagar_Detalhe *) { l->vCapitalGiro = true; },
         {{"DBDateEdit3", "E"}, {"DBDateEdit2", "ER"}, {"DBEdit7", "ER"}, {"DBEdit1", "ER"}, {"DBEdit20", "ER"}}},
        {"closed entry note", "", 8801, false,
         [](TF_Titulo_Pagar *, TF_Titulo_Pagar_Detalhe *d) { d->v_nota_entrada_fechado = true; },
         {{"DBEdit7", "ER"}, {"DBEdit1", "ER"}, {"b_modifica", "E"}, {"b_adiciona", "D"}, {"SpeedButton2", "E"},
          {"SpeedButton3", "D"}, {"AdrockDBCalcEdit4", "DR"}}},
        {"from an entry note's tax", "", 8807, false, nada,
         {{"DBEdit7", "ER"}, {"b_adiciona", "D"}, {"b_parcela", "D"}, {"SpeedButton3", "E"},
          {"b_add_ocorrencia", "E"}, {"edmObservacao", "E"}}},
        {"replication on: company locked", "aprovacao_pagamento = 1, utiliza_replicacao_dados = 1", 8801, false, nada,
         {{"DBEdit20", "DR"}, {"b_Empresa", "D"}}},
        {"contract: no New", "", 8813, false, nada, {{"B_Novo", "DH"}, {"TabSheet6", "E"}}},
    };
    // The order of the steps matters: the script resets the data and the single configuration row,
    // then the case's settings are written, then the forms are built, then the flags are set.
    // Running the script each time keeps approval switched on by one case from reaching the next.
    for (const Caso &c : casos) {
        korvatest::AdminExec(Fixture);
        // An empty text means the script's defaults stay. It must be skipped, since an UPDATE with
        // nothing after SET is a syntax error.
        if (*c.Configuracao)
            Config(QString::fromLatin1(c.Configuracao));
        NovaLista();
        c.Prepara(lista, det);
        Mostra(
            driver,
            [&] {
                // Key 0 goes through the list's New button. The script has no title 0, so
                // AbreMostrada could not find one to stand on.
                if (c.Chave == 0) {
                    lista->Show();
                    lista->B_NovoClick(lista->B_Novo);
                } else if (c.Mostrada) {
                    // The Change route depends on the current record, so the list is first shown,
                    // searched and placed on the title.
                    AbreMostrada(c.Chave);
                    lista->B_AlteraClick(lista->B_Altera);
                } else {
                    // The route of a caller that never shows the list: place the query on the
                    // title, raise the flag, then open the detail directly with that query.
                    AbreOculta(c.Chave);
                    det->AtivaOuDesativa = true;
                    det->AlteraRegistro(Q);
                }
            },
            [&] { Confere(c.Esperados, c.Nome); });
    }
    // Checked after all the cases rather than inside the handlers, when the last modal form has
    // already closed.
    driver.ExpectNoErrors();
}

// With this calculation method, DBEdit13 is locked for an approved title that is close to its
// original due date and has no record number. The cases move one condition at a time away from
// that state.
TEST_F(TituloPagarDetalhe, MetodoCLabelsTheMovementAndOpensTheLocalCompanyByDaysAndSituation)
{
    FormDriver driver;
    Config(QStringLiteral("calculo_faturamento = 'METODO_C'"));
    struct Caso {
        const char *Atualizacao;
        const char *Local;
    };
    // The first row is the locked one: approved, no record number, one day ahead. The second moves
    // only the date to two days, which puts the limit between 1 and 2. The third is pending and
    // the fourth has record number 7. Both are due today, well inside the limit, so the date
    // cannot be what opens them.
    const Caso casos[] = {
        {"numero_recno_dataflex = NULL, situacao_aprovacao = 'A', data_vencimento_original = current_date + 1", "D"},
        {"numero_recno_dataflex = NULL, situacao_aprovacao = 'A', data_vencimento_original = current_date + 2", "E"},
        {"numero_recno_dataflex = NULL, situacao_aprovacao = 'N', data_vencimento_original = current_date", "E"},
        {"situacao_aprovacao = 'A', data_vencimento_original = current_date, numero_recno_dataflex = 7", "E"},
    };
    for (const Caso &c : casos) {
        // The script is not run again between cases, so the updates pile up on the same title.
        // This works because every row sets all three columns the result depends on. A new row has
        // to do the same, or it inherits values from the one before it.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET %1 "
                                            "WHERE sequencial_titulo_pagar = 8801")
                                 .arg(QLatin1String(c.Atualizacao)));
        NovaLista();
        Mostra(
            driver,
            [&] {
                AbreOculta(8801);
                det->AtivaOuDesativa = true;
                det->AlteraRegistro(Q);
            },
            [&] {
                // The caption is checked in all four cases, since it follows the configured method
                // and not the state of the title.
                EXPECT_EQ(det->Label6->Caption(), QStringLiteral("Movimento"));
                EXPECT_EQ(Estado(det, QStringLiteral("DBEdit13")), QString::fromLatin1(c.Local)) << c.Atualizacao;
            });
    }
    driver.ExpectNoErrors();
}

// Plays the wizard's part: it leaves its data on the list, starts a transaction, inserts a record
// and shows the detail. The save has to work inside that transaction without ending it.
TEST_F(TituloPagarDetalhe, TheReturnWizardFillsTheTitleAndItsSaveLeavesTheCallersWorkOpen)
{
    FormDriver driver;
    // Key 0 matches no title, so the query is open but empty and the only record will be the
    // inserted one.
    AbreOculta(0);
    // These members carry the wizard's data to the detail: the company goes to CODIGO_EMPRESA, the
    // customer code to CODIGO_FORNECEDOR and the text "77.35" to VALOR. They must be set before
    // the form is shown, because the fields are checked first thing on opening.
    lista->utiliza_devolucao = 1;
    lista->v_EmpresaDevolucao = 881;
    lista->v_ClienteDevolucao = 8801;
    lista->v_ValorDevolucao = QStringLiteral("77.35");
    det->AtivaOuDesativa = true;
    det->b_parcela->SetEnabled(false);
    // Started before the insert, so everything the form sends belongs to the caller. If the save
    // committed, the InTransaction check after the form closes would fail.
    Database1()->StartTransaction();
    Q->Insert();
    // Filled inside the handler and used after ShowModal returns, to look for exactly the title
    // that was saved.
    int chave = 0;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        EXPECT_EQ(Q->FieldByName("CODIGO_EMPRESA")->AsInteger(), 881);
        EXPECT_EQ(Q->FieldByName("CODIGO_FORNECEDOR")->AsInteger(), 8801);
        // The wizard gave only the code 8801. The name comes from the supplier row of the script,
        // so this shows that the opening also looks the supplier up.
        EXPECT_EQ(Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->AsString(), QStringLiteral("Charqueada Detalhe Ltda"));
        EXPECT_EQ(Q->FieldByName("VALOR")->AsCurrency(), Currency::FromString(QStringLiteral("77.35")));
        EXPECT_FALSE(Q->FieldByName("DATA_EMISSAO")->IsNull());
        EXPECT_FALSE(det->B_Novo->Enabled());
        EXPECT_EQ(det->ActiveControl(), det->DBEdit1);
        // What the wizard does not supply is filled in here, as the user would. Kind D88 is the
        // one the script grants to KORVA_APP, and the due date lies 20 days ahead.
        Q->FieldByName("CODIGO_EMPRESA_LOCAL")->SetAsInteger(881);
        Q->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("DEV-88"));
        Q->FieldByName("CODIGO_ESPECIE")->SetAsString(QStringLiteral("D88"));
        Q->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(TDateTime(Date().Value() + 20));
        // The key is already present while the record is still being inserted, so it can be kept
        // before the save closes the form.
        chave = Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger();
        // Editing again after the save refreshes the approval state from
        // the table, which the close asks about; the wizard's answer keeps
        // the saved title as it is.
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(det->B_Grava);
    });
    det->ShowModal();
    driver.ExpectNoErrors();
    // The save sent the title inside the caller's work, which is still open:
    // the caller decides.
    ASSERT_TRUE(Database1()->InTransaction());
    // Zero rows while the transaction is still open: PostgreSQL shows uncommitted rows only to the
    // transaction that wrote them, so a count of 1 would mean the save had committed the title on
    // its own.
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(chave)),
              QStringLiteral("0"));
    // The caller gives up its work. The search by number afterwards confirms that no part of the
    // save outlived the rollback.
    Database1()->Rollback();
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar WHERE numero_titulo = 'DEV-88'")),
              QStringLiteral("0"));
}

// Goes from the bare list of items to the choices that stay open for a new title, a pending one, a
// forecast and a manual title changed from the shown list.
TEST_F(TituloPagarDetalhe, TheOriginChoicesFollowTheTitle)
{
    FormDriver driver;
    // The radio group: eight items with the academic setting, seven without.
    EXPECT_EQ(det->RG_Origem->Items().size(), 7);
    // ItemOrigem turns an origin letter into the index of its item. Of seven items, 0 to 6, "L" is
    // the last.
    EXPECT_EQ(det->ItemOrigem(u'L'), 6);
    // The setting stays on for the rest of this test, so the later parts work with eight items.
    // The extra one sits at index 5, so the items at 0, 1 and 3 used below keep their places.
    Config(QStringLiteral("utiliza_academico = 1"));
    // The items are built with the form, so the new setting shows only on a new list and detail.
    NovaLista();
    EXPECT_EQ(det->RG_Origem->Items().size(), 8);
    EXPECT_EQ(det->RG_Origem->Items().at(5), QStringLiteral("Acadêmico"));
    EXPECT_FALSE(det->RG_Origem->ItemEnabled(det->ItemOrigem(u'A')));

    // A new title opened without an origin gets "M"; neither "Conversão"
    // nor "Folha Pagamento" can be chosen in edit or insert.
    AbreOculta(0);
    // The origin is cleared after the insert so that the "M" found below can only come from the
    // opening, whatever a new record starts with.
    Q->Insert();
    Q->FieldByName("ORIGEM")->Clear();
    Mostra(
        driver, [&] { det->ShowModal(); },
        [&] {
            EXPECT_EQ(Q->FieldByName("ORIGEM")->AsString(), QStringLiteral("M"));
            EXPECT_EQ(det->RG_Origem->Value(), QStringLiteral("M"));
            EXPECT_FALSE(det->RG_Origem->ItemEnabled(det->ItemOrigem(u'O')));
            EXPECT_FALSE(det->RG_Origem->ItemEnabled(det->ItemOrigem(u'L')));
        });
    // One manual title and one forecast, because the two leave different items open but must agree
    // on closing these two.
    for (int chave : {8801, 8803}) {
        NovaLista();
        Mostra(
            driver,
            [&] {
                AbreOculta(chave);
                det->AtivaOuDesativa = true;
                det->AlteraRegistro(Q);
            },
            [&] {
                EXPECT_FALSE(det->RG_Origem->ItemEnabled(det->ItemOrigem(u'O'))) << chave;
                EXPECT_FALSE(det->RG_Origem->ItemEnabled(det->ItemOrigem(u'L'))) << chave;
            });
    }

    // A pending or visaed forecast may become an expense; from contract
    // registration also an entry-note or contract title, with the contract
    // group shown and no New.
    for (bool contrato : {false, true}) {
        NovaLista();
        // Set on the new list before the title is opened, since it decides both the choices and
        // the visible controls.
        lista->v_CadastroContrato = contrato;
        Mostra(
            driver,
            [&] {
                AbreOculta(8803);
                det->AtivaOuDesativa = true;
                det->AlteraRegistro(Q);
            },
            [&] {
                // Item 3 is expected open both times, items 0 and 1 only from contract
                // registration: {3} without the flag, {0, 1, 3} with it. Looping over every item
                // also proves that the others are closed.
                for (int i = 0; i < det->RG_Origem->Items().size(); ++i)
                    EXPECT_EQ(det->RG_Origem->ItemEnabled(i), i == 3 || (contrato && i <= 1)) << contrato << " " << i;
                EXPECT_EQ(det->Label40->Visible(), contrato);
                EXPECT_EQ(det->DBEdit18->Visible(), contrato);
                // The opposite of the contract group: New is hidden exactly when that group is
                // shown.
                EXPECT_EQ(det->B_Novo->Visible(), !contrato);
            });
    }

    // A manual title changed from the shown list can only stay "Outras
    // Despesas"; after a save the list keeps the same choices.
    NovaLista();
    Mostra(
        driver,
        [&] {
            AbreMostrada(8801);
            lista->B_AlteraClick(lista->B_Altera);
        },
        [&] {
            for (int i = 0; i < det->RG_Origem->Items().size(); ++i)
                EXPECT_EQ(det->RG_Origem->ItemEnabled(i), i == 3) << i;
            // A real change, so that Grava has something to save. The same loop runs before and
            // after it, because saving sets the record up again and must not reopen the other
            // items.
            Q->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("revisto"));
            det->Grava();
            for (int i = 0; i < det->RG_Origem->Items().size(); ++i)
                EXPECT_EQ(det->RG_Origem->ItemEnabled(i), i == 3) << "after the save " << i;
        });
    driver.ExpectNoErrors();
}

// Title 8809 starts with origin "M", two due-date rows and entry note 88. The answer to the
// question decides whether the links go, and they go at once, without waiting for the title to be
// saved.
TEST_F(TituloPagarDetalhe, LeavingTheEntryNoteOriginAsksBeforeRemovingTheNotes)
{
    FormDriver driver;
    // Packs both links into one text, the number of due-date rows and the note on the title:
    // "2|88" before, "0|null" after. The coalesce is needed because joining a NULL with || would
    // make the whole text NULL.
    const QString notas = QStringLiteral(
        "SELECT (SELECT count(*) FROM korva_mat.vencimentos_nota WHERE sequencial_titulo_pagar = 8809) || '|' || "
        "coalesce((SELECT sequencial_nota_entrada FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8809)::text, "
        "'null')");
    Mostra(
        driver,
        [&] {
            AbreOculta(8809);
            det->AtivaOuDesativa = true;
            det->AlteraRegistro(Q);
        },
        [&] {
            TcxDBRadioGroup *rg = det->RG_Origem;
            ASSERT_EQ(rg->Value(), QStringLiteral("M"));
            EXPECT_EQ(Estado(det, QStringLiteral("TabSheet6")), QStringLiteral("E"));
            // The text has to match the form's message exactly, including the carriage return
            // between the two sentences.
            const QString pergunta = QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");
            // No: the item comes back and nothing is deleted.
            det->RG_OrigemEnter(rg);
            // The answer is queued before the click, because the question comes up while click()
            // is still running. The enter handler is called by hand just before, since Qt's
            // click() does not move the focus into the group.
            driver.ExpectMessage(pergunta, mrNo);
            rg->Buttons(3)->click();
            // Item 0 is the entry-note origin, so the refused choice of item 3 has been undone on
            // screen as well as in the data.
            EXPECT_EQ(rg->ItemIndex(), 0);
            EXPECT_EQ(Um(notas), QStringLiteral("2|88"));
            // Yes: the links go at once.
            det->RG_OrigemEnter(rg);
            driver.ExpectMessage(pergunta, mrYes);
            rg->Buttons(3)->click();
            EXPECT_EQ(rg->Value(), QStringLiteral("D"));
            // Read from the database while the form is still open and the title unsaved, which
            // shows that the removal did not wait for the save.
            EXPECT_EQ(Um(notas), QStringLiteral("0|null"));
            // The form follows the deletion too: its own query of notes is empty and, without
            // notes or the "M" origin, the tab is hidden.
            EXPECT_TRUE(det->Q_NotaEntrada->IsEmpty());
            EXPECT_EQ(Estado(det, QStringLiteral("TabSheet6")), QStringLiteral("EH"));
        });
    // The removal stays although the title was not saved.
    EXPECT_EQ(Um(notas), QStringLiteral("0|null"));
    driver.ExpectNoErrors();
}

// Titles with a payment, a cheque request, an approval or a conversion each show it in their own
// way, and a company with one approval only has no approval history to show.
TEST_F(TituloPagarDetalhe, PaymentsChequeRequestsAndApprovalsShowOnTheForm)
{
    FormDriver driver;
    struct Caso {
        int Chave;
        const char *Mensagem;
        // Looks at the form while it is open. The functions use det only when they run, after
        // NovaLista, and so see the form of their own case.
        std::function<void()> Olha;
    };
    // Two approvals make the history tab appear for title 8804. The last part of the test sets the
    // number to 1 and expects the same tab hidden.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET qtde_aprovacao_financeira = 2 WHERE codigo_empresa = 881"));
    const Caso casos[] = {
        {8808, nullptr, [&] {
             // The payment of 10 on title 8808 closes DBEdit4, which also takes the button-face
             // colour, and opens the print button. The cheque request on 8810 gives the reverse
             // for both.
             EXPECT_EQ(Estado(det, QStringLiteral("DBEdit4")), QStringLiteral("D"));
             EXPECT_EQ(det->DBEdit4->Color(), clBtnFace);
             EXPECT_TRUE(det->b_imprimir->Enabled());
         }},
        {8810, "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !", [&] {
             EXPECT_EQ(Estado(det, QStringLiteral("DBEdit4")), QStringLiteral("E"));
             EXPECT_FALSE(det->b_imprimir->Enabled());
         }},
        {8804, nullptr, [&] {
             // The script stores a single approval row for this title, so two records here mean
             // that the creation entry is drawn from the title itself.
             EXPECT_EQ(Estado(det, QStringLiteral("tbsHistoricoAprovacao")), QStringLiteral("E"));
             // The history opens with the title's creation, then its approval.
             ASSERT_EQ(det->Q_HistoricoAprovacao->RecordCount(), 2);
             EXPECT_EQ(det->Q_HistoricoAprovacao->FieldByName("TIPO")->AsString(), QStringLiteral("Criação"));
             det->Q_HistoricoAprovacao->Last();
             EXPECT_EQ(det->Q_HistoricoAprovacao->FieldByName("TIPO")->AsString(), QStringLiteral("Aprovação"));
         }},
        {8811, nullptr, [&] { EXPECT_EQ(Estado(det, QStringLiteral("tbs_Conversao")), QStringLiteral("E")); }},
        {8812, nullptr, [&] {
             // 8812 is the source and 8811 the destination of the same conversion item. Both show
             // the conversion tab, and the source, with origin "O", also has its origin locked.
             EXPECT_EQ(Estado(det, QStringLiteral("RG_Origem")), QStringLiteral("D"));
             EXPECT_EQ(Estado(det, QStringLiteral("tbs_Conversao")), QStringLiteral("E"));
         }},
    };
    for (const Caso &c : casos) {
        // The data is not reset between cases, since they only look and Mostra cancels any edit.
        // New forms are enough to separate them.
        NovaLista();
        // The notice comes up during the opening, before Olha can run, so it has to be expected
        // ahead of Mostra.
        if (c.Mensagem)
            driver.ExpectMessage(QString::fromUtf8(c.Mensagem));
        Mostra(
            driver,
            [&] {
                AbreOculta(c.Chave);
                det->AtivaOuDesativa = true;
                det->AlteraRegistro(Q);
            },
            c.Olha);
    }
    // One approval only: no approval tab.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET qtde_aprovacao_financeira = 1 WHERE codigo_empresa = 881"));
    NovaLista();
    Mostra(
        driver,
        [&] {
            AbreOculta(8804);
            det->AtivaOuDesativa = true;
            det->AlteraRegistro(Q);
        },
        [&] { EXPECT_EQ(Estado(det, QStringLiteral("tbsHistoricoAprovacao")), QStringLiteral("EH")); });
    driver.ExpectNoErrors();
}

// Follows the close question through its three answers, then the minimum term, which can stop a
// close even when the answer was No.
TEST_F(TituloPagarDetalhe, SaveAndCloseAskCheckAndKeepTheMinimumTerm)
{
    FormDriver driver;
    // Reads the table rather than the form, so the checks tell a change that was saved from one
    // that was only typed.
    const QString numeroGravado =
        QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8801");
    AbreOculta(8801);
    det->AtivaOuDesativa = true;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        // An empty number is refused and the form stays.
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QString());
        driver.ExpectMessage(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"));
        // The click handler is called directly so that its EAbort reaches EXPECT_THROW. The abort
        // is what keeps the form open for the next steps.
        EXPECT_THROW(det->B_GravaClick(det->B_Grava), EAbort);
        EXPECT_TRUE(det->Visible());
        // Cancel keeps the form; No throws the change away.
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("DET-X"));
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrCancel);
        FormDriver::Click(det->B_Sair);
        EXPECT_TRUE(det->Visible());
        // Cancel left the change in place, so a second close asks the same question again. This
        // time the answer lets the form go.
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(det->B_Sair);
    });
    det->AlteraRegistro(Q);
    // The flag tells the caller how the form ended: true after No, false after Yes further down.
    // The stored number is still DET-8801, so neither the empty text nor DET-X reached the table.
    EXPECT_TRUE(det->nao_gravou);
    EXPECT_EQ(Um(numeroGravado), QStringLiteral("DET-8801"));

    // Yes saves.
    NovaLista();
    AbreOculta(8801);
    det->AtivaOuDesativa = true;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("DET-Y"));
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
        FormDriver::Click(det->B_Sair);
    });
    det->AlteraRegistro(Q);
    EXPECT_FALSE(det->nao_gravou);
    EXPECT_EQ(Um(numeroGravado), QStringLiteral("DET-Y"));

    // The company's minimum term of 10 days against 5: pending changes with
    // the Modified flag off abort the close, focus on the original due date.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET dias_minimo_vencimento = 10 WHERE codigo_empresa = 881"));
    // Both titles are due in 5 days, under the minimum of 10. 8801 is held back, while 8811, the
    // destination of a conversion, is exempt. The pair shows that the exemption and not the date
    // makes the difference.
    for (int chave : {8801, 8811}) {
        NovaLista();
        AbreOculta(chave);
        det->AtivaOuDesativa = true;
        bool abortou = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            Q->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("pendente"));
            Q->Post();   // cached, not yet applied: pending, Modified off
            ASSERT_TRUE(Q->UpdatesPending());
            ASSERT_FALSE(Q->Modified());
            driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
            // Expected for 8801 only. For 8811 the term message would come unannounced, which is
            // how the exemption is checked.
            if (chave == 8801)
                driver.ExpectMessage(QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!"));
            FormDriver::Click(det->B_Sair);
            abortou = chave == 8801;
            if (abortou) {
                // After the refusal the form shows the page with the date and puts the focus
                // there, even if the user was on another tab.
                EXPECT_EQ(det->PageControl1->ActivePage(), det->TabSheet1);
                EXPECT_EQ(det->ActiveControl(), det->DBDateEdit2);
                // The term is lifted so that the second close can succeed. With 10 still in force
                // the title would be refused again and the modal form would never end.
                korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET dias_minimo_vencimento = NULL "
                                                    "WHERE codigo_empresa = 881"));
                FormDriver::Click(det->B_Sair);
                // Put back for the next turn of the loop: without the term of 10, title 8811 would
                // close for lack of a rule and prove nothing.
                korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET dias_minimo_vencimento = 10 "
                                                    "WHERE codigo_empresa = 881"));
            }
        });
        // A conversion's destination closes at once: no term message.
        det->AlteraRegistro(Q);
        EXPECT_FALSE(det->Visible()) << chave;
    }
    driver.ExpectNoErrors();
}

// New has to do two things in one click: save the record on screen and leave a fresh insert with
// the company controls open.
TEST_F(TituloPagarDetalhe, NewSavesTheTitleAndStartsTheNextOneWithTheCompanyOpen)
{
    FormDriver driver;
    AbreOculta(0);
    det->AtivaOuDesativa = true;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        // Everything the save needs is filled in by hand, since the query opened on key 0 has no
        // title to copy from.
        Q->FieldByName("CODIGO_EMPRESA")->SetAsInteger(881);
        Q->FieldByName("CODIGO_EMPRESA_LOCAL")->SetAsInteger(881);
        Q->FieldByName("CODIGO_INDICE")->SetAsInteger(1);
        Q->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(8801);
        Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(QStringLiteral("Charqueada Detalhe Ltda"));
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("NOVO-88"));
        Q->FieldByName("CODIGO_ESPECIE")->SetAsString(QStringLiteral("D88"));
        Q->FieldByName("VALOR")->SetAsCurrency(Currency::FromString(QStringLiteral("10.01")));
        Q->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(TDateTime(Date().Value() + 20));
        // Both controls are closed on purpose, so the checks after the click can pass only if New
        // itself opens them again.
        det->DBEdit20->SetEnabled(false);
        det->b_parcela->SetEnabled(false);
        FormDriver::Click(det->B_Novo);
        // The dataset is inserting again after the save, so the record now on screen is the second
        // one. It is cancelled below and only the first reaches the table.
        EXPECT_EQ(Q->State(), dsInsert);
        EXPECT_EQ(Estado(det, QStringLiteral("DBEdit20")), QStringLiteral("E"));
        EXPECT_EQ(det->DBEdit20->Color(), clWindow);
        EXPECT_TRUE(det->b_parcela->Enabled());
        EXPECT_TRUE(det->b_Empresa->Enabled());
        Q->Cancel();
        det->AtivaOuDesativa = false;
        det->Close();
    });
    det->NovoRegistro(Q);
    // The value and company come from the table after the form has closed, so the first title was
    // really stored, cents included: 10.01.
    EXPECT_EQ(Um(QStringLiteral("SELECT valor || '|' || codigo_empresa FROM korva_fin.titulo_pagar WHERE numero_titulo = 'NOVO-88'")),
              QStringLiteral("10.01|881"));
    driver.ExpectNoErrors();
}

// When the detail reports that installments were generated, the list's Change command goes on
// after the close and searches for the number kept in the detail.
TEST_F(TituloPagarDetalhe, AfterInstallmentsTheListIsSearchedForTheNumber)
{
    FormDriver driver;
    AbreMostrada(8801);
    // A number other than that of the title being changed, so finding 8803 in the end can only be
    // the result of the search and not of the list staying on 8801.
    det->numero = QStringLiteral("DET-8803");
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        // Set while the form is open, as generating installments would do. The list looks at it
        // only after the modal call returns.
        det->gerou_parcela = 1;
        Q->Cancel();
        det->Close();
    });
    lista->B_AlteraClick(lista->B_Altera);
    // AbreMostrada had checked all three boxes, so the cleared CheckBox2 shows that the search set
    // its own filter before looking for the number.
    EXPECT_TRUE(lista->CheckBox1->Checked());
    EXPECT_FALSE(lista->CheckBox2->Checked());
    EXPECT_EQ(lista->Word_Search->Text(), QStringLiteral("DET-8803"));
    EXPECT_EQ(Q->RecordCount(), 1);
    EXPECT_EQ(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 8803);
    driver.ExpectNoErrors();
}

// Two rights are at work. Without permite_excluir_distrib_fin, or without an employee row, the
// action is refused whatever the approval setting. Without alterar_distribuicao only an approved
// or visaed title is refused, and only with approval on.
TEST_F(TituloPagarDetalhe, TheCostAllocationNeedsTheUsersRights)
{
    FormDriver driver;
    AbreOculta(8802);
    // The detail is never opened in this test, so the table it works on is handed over by hand
    // before the permission check is called.
    det->MainTable = Q;
    struct Caso {
        const char *Funcionario;   // SQL after SET, or "" to remove the row
        const char *Aprovacao;     // config aprovacao_pagamento
        int Chave;
        // 0 adds, 1 changes and 2 removes, as the wording of the refusals shows.
        int Acao;
        const char *Mensagem;      // nullptr: allowed
    };
    // The last three rows are the ways round the second right: a visaed forecast (8803), approval
    // switched off (8802), and an approved title whose user does have the right (8804).
    const Caso casos[] = {
        {"", "1", 8801, 0, "Usuário não possui permissão para adicionar a Distribuição Financeira !"},
        {"permite_excluir_distrib_fin = 0", "1", 8801, 1,
         "Usuário não possui permissão para alterar a Distribuição Financeira !"},
        {"permite_excluir_distrib_fin = 0", "0", 8801, 2,
         "Usuário não possui permissão para excluir a Distribuição Financeira !"},
        {"alterar_distribuicao = 0", "1", 8802, 1,
         "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !"},
        {"alterar_distribuicao = 0", "1", 8803, 2, nullptr},
        {"alterar_distribuicao = 0", "0", 8802, 0, nullptr},
        {"alterar_distribuicao = 1", "1", 8804, 0, nullptr},
    };
    for (const Caso &c : casos) {
        // Also gives the user all the rights back: the script inserts the employee row again if a
        // case deleted it and otherwise sets the three rights to 1.
        korvatest::AdminExec(Fixture);
        Config(QStringLiteral("aprovacao_pagamento = ") + QLatin1String(c.Aprovacao));
        if (*c.Funcionario)
            korvatest::AdminExec(QStringLiteral("UPDATE korva_rh.funcionario SET %1 WHERE username = 'KORVA_APP'")
                                     .arg(QLatin1String(c.Funcionario)));
        else
            korvatest::AdminExec(QStringLiteral("DELETE FROM korva_rh.funcionario WHERE username = 'KORVA_APP'"));
        AbreOculta(c.Chave);
        if (c.Mensagem) {
            driver.ExpectMessage(QString::fromUtf8(c.Mensagem));
            // A refusal is both a message and an abort. The message alone would let the caller go
            // on with the change.
            EXPECT_THROW(det->VerificaPermissaoDistribuicao(c.Acao), EAbort) << c.Chave;
        } else {
            EXPECT_NO_THROW(det->VerificaPermissaoDistribuicao(c.Acao)) << c.Chave;
        }
    }
    driver.ExpectNoErrors();
}

// The reload brings in what was changed in the table behind the form's back. It must not look like
// an edit, must write nothing, and must leave the controls locked.
TEST_F(TituloPagarDetalhe, TheReloadShowsTheStoredTitleAndWritesNothing)
{
    FormDriver driver;
    AbreOculta(8801);
    det->MainTable = Q;
    // The query is put in edit first, so the reload is tried on a record the user may be in the
    // middle of changing.
    Q->Edit();
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET valor = 555.55, observacao = 'ocorrência' "
                                        "WHERE sequencial_titulo_pagar = 8801"));
    // The whole row as one text, taken after the outside change, so that a write to any column
    // would show in the comparison at the end.
    const QString antes = Um(QStringLiteral("SELECT t::text FROM korva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 8801"));
    // Kept for comparison, because the reload must hand the list's update statement back word for
    // word. Later saves of the list depend on it.
    const QString modifica = lista->UpdateSQL1->ModifySQL().Text();
    // Emptied right before the reload, so that the entries looked at below are those of the reload
    // and not of the opening.
    StatementLog::Clear();
    det->RecarregaTitulo();
    EXPECT_EQ(Q->FieldByName("VALOR")->AsCurrency(), Currency::FromString(QStringLiteral("555.55")));
    EXPECT_EQ(Q->FieldByName("OBSERVACAO")->AsString(), QStringLiteral("ocorrência"));
    // The new values must count as the stored ones. If they were left as pending changes, closing
    // the form would ask to save something the user never typed.
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_EQ(Q->UpdateStatus(), usUnmodified);
    EXPECT_EQ(lista->UpdateSQL1->ModifySQL().Text(), modifica);
    for (const TStatementLogEntry &e : StatementLog::Entries()) {
        const QString s = e.Sent.trimmed().toUpper();
        EXPECT_FALSE(s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("UPDATE")) ||
                     s.startsWith(QLatin1String("DELETE")))
            << e.Sent.toStdString();
    }
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva.clausula_in")), QStringLiteral("0"));
    EXPECT_EQ(Um(QStringLiteral("SELECT t::text FROM korva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 8801")), antes);
    for (const char *nome : {"RG_Origem", "DBEdit20", "DBEdit15", "DBEdit1", "DBDateEdit2", "DBEdit7", "DBEdit2"})
        EXPECT_EQ(Estado(det, QString::fromLatin1(nome)), QStringLiteral("D")) << nome;

    // A failing read still leaves the update statement and the controls as
    // they must be, and the error goes on.
    korvatest::AdminExec(QStringLiteral("REVOKE SELECT ON korva_fin.especie_titulo FROM korva_user, korva_app"));
    // Opened by hand so that finding it "D" afterwards proves that the failed reload also locked
    // the controls, and that it is not just left over from the successful one.
    det->DBEdit7->SetEnabled(true);
    EXPECT_THROW(det->RecarregaTitulo(), Exception);
    // Given back right after the failing call and before any further check, because the privilege
    // lives in the database and would otherwise be missing for the tests that follow.
    korvatest::AdminExec(QStringLiteral("GRANT SELECT ON korva_fin.especie_titulo TO korva_user, korva_app"));
    EXPECT_EQ(lista->UpdateSQL1->ModifySQL().Text(), modifica);
    EXPECT_EQ(Estado(det, QStringLiteral("DBEdit7")), QStringLiteral("D"));
}

// Clicking a cell opens the full text of an occurrence, but only from the observation column.
TEST_F(TituloPagarDetalhe, TheObservationOpensFromItsColumn)
{
    FormDriver driver;
    // The occurrence must exist before the title is opened, so that the grid has a row to click.
    // The script deletes the history of these titles, so the fixed key 8801 is free on every run.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao) VALUES (8801, 'Cobrança') "
        "ON CONFLICT DO NOTHING; "
        "INSERT INTO korva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, "
        "data, usuario, complemento, observacao) VALUES (8801, 8801, 8801, current_date, 'KORVA_APP', 'Ligação', "
        "'Fornecedor pediu prorrogação')"));
    Mostra(
        driver,
        [&] {
            AbreOculta(8801);
            det->AtivaOuDesativa = true;
            det->AlteraRegistro(Q);
        },
        [&] {
            QString visto;
            // A second modal form opened on top of the detail. It is expected once, although two
            // cells are clicked below.
            driver.ExpectModal(QStringLiteral("Observação"), [&](TForm *f) {
                // The text is copied before the close, so the comparison does not depend on the
                // form still existing.
                visto = dynamic_cast<TF_Titulo_Pagar_Ocorrencia *>(f)->mObservacao->Text();
                f->Close();
            });
            // Looked up by caption, so the test does not depend on where the observation column
            // stands in the grid.
            TColumn *observacao = nullptr;
            for (int i = 0; i < det->DBGrid4->ColumnCount(); ++i)
                if (det->DBGrid4->Columns(i)->Caption == QStringLiteral("Observação"))
                    observacao = det->DBGrid4->Columns(i);
            ASSERT_NE(observacao, nullptr);
            det->DBGrid4CellClick(det->DBGrid4, det->DBGrid4->Columns(3));   // "Descrição": nothing opens
            det->DBGrid4CellClick(det->DBGrid4, observacao);
            EXPECT_EQ(visto, QStringLiteral("Fornecedor pediu prorrogação"));
        });
    driver.ExpectNoErrors();
}

// The menu items and double clicks are other ways to reach a button's command, and they have to
// respect the button's enabled state.
TEST_F(TituloPagarDetalhe, MenuItemsAndDoubleClicksRunTheirCommandOnlyWhenEnabled)
{
    struct Caso {
        TSpeedButton *Comando;
        std::function<void()> Aciona;
    };
    const Caso casos[] = {
        {det->SpeedButton2, [this] { det->DBGrid3DblClick(det->DBGrid3); }},
        {det->b_imprimir, [this] { det->MenuItem6Click(det->MenuItem6); }},
        {det->SpeedButton6, [this] { det->Vencimentos1Click(det->Vencimentos1); }},
        {det->b_add_ocorrencia, [this] { det->Adiciona2Click(det->Adiciona2); }},
        {det->b_del_ocorrencia, [this] { det->Exclui2Click(det->Exclui2); }},
    };
    for (const Caso &c : casos) {
        int cliques = 0;
        // The real command is replaced by a counter, so nothing is opened or deleted and only the
        // call itself is measured.
        c.Comando->OnClick = [&cliques](TObject *) { ++cliques; };
        // First tried disabled, then enabled, for a total of 1. A path that ignored the state
        // would count 2, and one that never reached the button 0.
        c.Comando->SetEnabled(false);
        c.Aciona();
        c.Comando->SetEnabled(true);
        c.Aciona();
        EXPECT_EQ(cliques, 1) << c.Comando->Name().toStdString();
        // The handler holds a reference to the local counter, so it is removed before the counter
        // goes out of scope.
        c.Comando->OnClick = nullptr;
    }
}

// The form on a demo title, as the user sees it; grabbed when asked.
TEST_F(TituloPagarDetalhe, OnADemoTitleTheFormShowsItsData)
{
    const receivertest::TBancoDemo banco(QStringLiteral("_pagar_detalhe_demo"));
    // The lowest key among the titles not yet settled, so no fixed key of the demo data is written
    // into the test.
    const int chave = banco.Valor("SELECT min(sequencial_titulo_pagar) FROM korva_fin.titulo_pagar WHERE data_baixa IS NULL")
                          .toInt();
    // The list works on the current session, so it is freed before the program is switched to the
    // demo one.
    TComponent::Free(F_Titulo_Pagar);
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        // The inner block ends the driver's life before the session is changed back and the demo
        // session is destroyed.
        FormDriver driver;
        CreateForm<TF_Titulo_Pagar>(Application, F_Titulo_Pagar);
        // The three pointers still refer to the forms freed above, and the helpers use them, so
        // they are set anew before anything is opened.
        lista = F_Titulo_Pagar;
        Q = lista->Q_TituloPagar;
        det = lista->F_Titulo_Pagar_Detalhe;
        AbreOculta(chave);
        ASSERT_EQ(Q->RecordCount(), 1);
        Mostra(
            driver,
            [&] {
                det->AtivaOuDesativa = true;
                det->AlteraRegistro(Q);
            },
            [&] {
                EXPECT_EQ(det->Caption(), QStringLiteral("Título Pagar Detalhe"));
                EXPECT_EQ(det->DBEdit1->Text(), Q->FieldByName("NUMERO_TITULO")->AsString());
                // The picture is taken only when the variable names a folder, so an ordinary run
                // writes no file.
                if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
                    FormDriver::Grab(det, QDir(qEnvironmentVariable("KORVA_SHOT_DIR"))
                                              .filePath(QStringLiteral("TF_Titulo_Pagar_Detalhe_demo.png")));
            });
        driver.ExpectNoErrors();
        // Freed while its session still exists, because its queries belong to that session.
        TComponent::Free(F_Titulo_Pagar);
    }
    // The program goes back to the host session first, and only then is the demo session
    // destroyed, so that it never points at a session that is gone.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

} // namespace
