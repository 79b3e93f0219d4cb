// The installments of a payable against the real database, driven from the
// detail's "Gerar Parcelas": numbers, due dates of the three modes, values
// with the entry note's and the contract's rest, forecasts, the copied
// columns and cost rows, the stops, and what is kept when a run fails.

#include "frame/RelogioServidor.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "payables/core/Parcelas.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/Database.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <functional>

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Company 1010 (local companies 1010 and 1011), supplier 10101, species P10
// (no mandatory distribution) and R10 (mandatory). Titles, all of supplier
// 10101 and species P10 unless said:
// 10101 "500-1", 100,00 due 10/01/2025, issued 05/01/2025, other expense,
//       with cost rows 60 + 40 and the payment data the copy keeps;
// 10102 "NF-1", 300,00 of entry note 10101 (1.000,00);
// 10103 "CT-1", 100,00 forecast of a contract (cost rows 60 + 40);
// 10104 "RAT-1", 100,00 of species R10 whose rows add up to 90 only.
const QString Fixture = QStringLiteral(R"SQL(
ALTER TABLE korva_fin.titulo_pagar DROP CONSTRAINT IF EXISTS parcela_recusada;
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar IN
  (SELECT sequencial_titulo_pagar FROM korva_fin.titulo_pagar WHERE codigo_empresa = 1010);
DELETE FROM korva_fin.titulo_pagar WHERE codigo_empresa = 1010;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento) VALUES (1, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES
  (1010, 'Frigorífico Parcelas', 1), (1011, 'Filial Parcelas', 1) ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa IN (1010, 1011);
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (1010, 0), (1011, 0);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa IN (1010, 1011);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1010), ('KORVA_APP', 1011);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (10101, 'P10', 'Parcelas'), (10102, 'R10', 'Parcelas com rateio') ON CONFLICT DO NOTHING;
UPDATE korva_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 0 WHERE sequencial_especie_titulo = 10101;
UPDATE korva_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 1 WHERE sequencial_especie_titulo = 10102;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo IN (10101, 10102);
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (10101, 'KORVA_APP'),
  (10102, 'KORVA_APP');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (10101, 'Granja Parcelas Ltda', 'Granja') ON CONFLICT (codigo_fornecedor) DO NOTHING;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_distrib_fin,
  alterar_distribuicao) VALUES (10101, 'Operador', 'KORVA_APP', 1, 1, 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1, permite_excluir_distrib_fin = 1,
  alterar_distribuicao = 1;
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (10101, 'Despesas', 'D')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho, ativo, tipo_empenho_financeiro) VALUES
  (10101, 'Ração', 10101, 1, 1) ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (10101, 'Abate', 1),
  (10102, 'Desossa', 1) ON CONFLICT DO NOTHING;
INSERT INTO korva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, valor_total, origem)
  VALUES (10101, 1010, 1000, 'M')
  ON CONFLICT (sequencial_nota_entrada) DO UPDATE SET valor_total = 1000, codigo_empresa = 1010;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
SELECT k, 1010, 1010, 10101, n, v, DATE '2025-01-05', DATE '2025-01-10', DATE '2025-01-10', e, o, 'OUTRO', 1, 'N', 'P'
FROM (VALUES (10101, '500-1', 100, 10101, 'D'), (10102, 'NF-1', 300, 10101, 'M'), (10103, 'CT-1', 100, 10101, 'P'),
             (10104, 'RAT-1', 100, 10102, 'D')) AS t (k, n, v, e, o);
UPDATE korva_fin.titulo_pagar SET sequencial_nota_entrada = 10101 WHERE sequencial_titulo_pagar = 10102;
UPDATE korva_fin.titulo_pagar SET multa = 2.5, mora_diaria = 0.33, desconto = 1.5, data_desconto = DATE '2025-01-08',
  codigo_banco = 237, modalidade_pagamento = '31', campo_livre = 'LIVRE101', codigo_agencia_fornecedor = '1234',
  conta_corrente_fornecedor = '98765', tipo_documento = 'DP', nosso_numero = '000101', observacao = 'Ração de janeiro',
  codigo_empenho = 10101, numero_titulo_banco = 'BCO-101', juros_mora = 1.25, id_contrato = 77
 WHERE sequencial_titulo_pagar = 10101;
INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
  codigo_empenho, valor, origem, id_historico) VALUES
  (101011, 10101, 10101, 10101, 60, 'M', 5), (101012, 10101, 10102, 10101, 40, NULL, NULL),
  (101031, 10103, 10101, 10101, 60, NULL, NULL), (101032, 10103, 10102, 10101, 40, NULL, NULL),
  (101041, 10104, 10101, 10101, 90, NULL, NULL);
)SQL");

// Both questions and outcomes are matched by text, so these strings must stay equal to what the
// dialog shows. Confirma is also what the last test's message handler compares with to decide
// between Yes and OK.
const QString Confirma = QStringLiteral("Confirma a criação das parcelas?");
const QString Sucesso = QStringLiteral("Parcelas geradas com sucesso !");
// Shown when number, supplier, species and company all coincide with an existing title, which is
// why the tests that repeat a run on title 10101 replant the Fixture first.
const QString Duplicado = QStringLiteral(
    "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!");

// Each test starts from the Fixture rows. Keys 10101 to 10199 belong to titles planted by the
// tests; the queries below take any other title of company 1010 as made by the run, so a new
// planted title needs a key inside that range.
class GerarParcelasPagar : public pagartest::ListaPagarTeste {
protected:
    void SetUp() override { Prepara(Fixture); }
    void TearDown() override
    {
        // The constraint belongs to the table and not to the rows, so it would outlive the test
        // and go on refusing number 500-4. The Fixture drops it as well, which covers a run that
        // ended before reaching this line.
        korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.titulo_pagar DROP CONSTRAINT IF EXISTS parcela_recusada"));
        // Takes back the clock that the projected-days test sets; otherwise later tests would go
        // on with 02/01/2025 as the server's today.
        DefineRelogioServidor({});
        ListaPagarTeste::TearDown();
    }

    // Title `chave` opened in the detail as a change (edit, every command
    // enabled) and "Gerar Parcelas" clicked; Faz runs in the dialog, which
    // is then left with Sair; Depois looks at the detail after the dialog,
    // before the detail is closed.
    void Gera(FormDriver &driver, double chave, const std::function<void(TF_GerarParcelasContasPagar *)> &Faz,
              const std::function<void()> &Depois = {})
    {
        // The expectations are nested in the order the windows open, and each is queued before the
        // call that opens its window. AlteraRegistro at the end shows the detail, the detail's
        // button shows the dialog, and Faz and Depois run inside those two handlers.
        pagartest::AbreComoChamador(lista, 0, chave);
        det->AtivaOuDesativa = true;
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            driver.ExpectModal(QStringLiteral("F_GerarParcelasContasPagar"), [&](TForm *f) {
                auto *p = dynamic_cast<TF_GerarParcelasContasPagar *>(f);
                // An ASSERT inside a lambda leaves only that lambda. The rest of Gera and the test
                // itself still go on after it fails.
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->Caption(), QStringLiteral("Gerar Parcelas Contas Pagar"));
                // The dialog starts with no key from an earlier run, so a value other than zero
                // seen by Faz after the run comes from that run.
                EXPECT_EQ(p->v_new_sequencial, 0);
                Faz(p);
                // Faz may already have closed the dialog, in which case there is no button left to
                // press.
                if (p->isVisible())
                    FormDriver::Click(p->B_Sair);
            });
            ASSERT_TRUE(det->b_parcela->Enabled());
            FormDriver::Click(det->b_parcela);
            if (Depois)
                Depois();
            // With a contract the detail closes itself once the dialog is gone, so it is left by
            // hand only when it is still open.
            if (det->isVisible()) {
                // After a successful run the detail stands on the last installment in edit.
                // Cancelling first means the close does not begin with a pending edit.
                if (Q->State() == dsEdit || Q->State() == dsInsert)
                    Q->Cancel();
                det->Close();
            }
        });
        det->AlteraRegistro(Q);
    }
    // Count typed, OK, Yes to the question, and the success message.
    static void ConfirmaParcelas(FormDriver &driver, TF_GerarParcelasContasPagar *p, const QString &quantidade)
    {
        // The two messages are queued in the order they appear, question first, and before the
        // click because B_OK runs the whole generation. The dialog stays open after success, and
        // Gera then leaves it with Sair.
        p->Edit1->SetText(quantidade);
        driver.ExpectMessage(Confirma, mrYes);
        driver.ExpectMessage(Sucesso);
        FormDriver::Click(p->B_OK);
        EXPECT_TRUE(p->isVisible());
    }
    // The company's titles made by the run: number, due date (original and
    // current), value, origin.
    QStringList Novas()
    {
        // One text per title, its columns joined by a bar, as in
        // "500-2|09/02/2025|09/02/2025|100.00|D". Ordering by key gives the order of creation. The
        // read does not go through Database1's transaction, so work not yet committed there is not
        // listed; the caller's transaction test depends on this.
        return receivertest::Linhas(QStringLiteral(
            "SELECT numero_titulo, to_char(data_vencimento_original, 'DD/MM/YYYY'), to_char(data_vencimento, 'DD/MM/YYYY'),"
            " valor, origem FROM korva_fin.titulo_pagar WHERE codigo_empresa = 1010"
            " AND sequencial_titulo_pagar NOT BETWEEN 10101 AND 10199 ORDER BY sequencial_titulo_pagar"));
    }
    QStringList ChavesNovas()
    {
        // Same filter and same order as Novas, so the key at index i belongs to the line at index
        // i there.
        return receivertest::Linhas(QStringLiteral(
            "SELECT sequencial_titulo_pagar FROM korva_fin.titulo_pagar WHERE codigo_empresa = 1010"
            " AND sequencial_titulo_pagar NOT BETWEEN 10101 AND 10199 ORDER BY 1"));
    }
    // The dialog as the user sees it, when KORVA_SHOT_DIR names a folder.
    static void Retrato(TF_GerarParcelasContasPagar *p, const char *arquivo)
    {
        if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
            FormDriver::Grab(p, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QString::fromLatin1(arquivo)));
    }
    QString Custos(const QString &chave)
    {
        // Gives the cost rows in key order as "10101:60.00 10102:40.00". The order matters because
        // the last row is the one that absorbs a difference in value.
        return receivertest::Linhas(QStringLiteral("SELECT codigo_objeto_custo || ':' || valor FROM korva_fin.custo_titulo_pagar"
                                                   " WHERE sequencial_titulo_pagar = %1 ORDER BY id_custo_titulo_pagar")
                                        .arg(chave))
            .join(u' ');
    }
};

// ------------------------------------------------------------ the three modes

TEST_F(GerarParcelasPagar, ProjectedDaysFollowEachOtherAndTheListShowsTheLastInstallment)
{
    // The list's "open" titles are those due from the server's today on.
    DefineRelogioServidor([] { return TDateTime::FromDate(QDate(2025, 1, 2)); });
    FormDriver driver;
    // These two are filled while the detail is still open. Its close searches the list again, and
    // from then on the dataset no longer tells what the detail was showing.
    double reaberta = 0;
    bool emEdicao = false;
    det->numero = QStringLiteral("500-4");
    Gera(
        driver, 10101,
        [&](TF_GerarParcelasContasPagar *p) {
            EXPECT_EQ(p->Edit1->Text(), QStringLiteral("1"));
            // Index 2 is the projected-days mode: the interval field Edit2 is shown, with 30 days
            // proposed, and the fixed-day field is hidden.
            EXPECT_EQ(p->AdrockRadioGroup1->ItemIndex(), 2);
            EXPECT_TRUE(p->Edit2->Visible());
            EXPECT_FALSE(p->edtDiaFixo->Visible());
            EXPECT_EQ(p->Edit2->Text(), QStringLiteral("30"));
            EXPECT_EQ(p->Label7->Caption(), QStringLiteral("100,00"));
            EXPECT_EQ(DateToStr(p->cxDateEdit1->Date()), QStringLiteral("10/01/2025"));
            EXPECT_FALSE(p->Label6->Visible());
            EXPECT_EQ(p->cxRadioGroup1->ItemIndex(), 0);
            EXPECT_FALSE(p->Panel2->Visible());
            ConfirmaParcelas(driver, p, QStringLiteral("3"));
            // After a complete run the dialog keeps the number and the key of the last
            // installment. With 500-1 as the source and a count of 3, the numbers are 500-2, 500-3
            // and 500-4.
            EXPECT_EQ(p->v_numero_titulo, QStringLiteral("500-4"));
            EXPECT_NE(p->v_new_sequencial, 0);
        },
        [&] {
            reaberta = Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
            emEdicao = Q->State() == dsEdit;
            EXPECT_EQ(det->gerou_parcela, 1);
            EXPECT_EQ(det->PageControl1->ActivePage(), det->TabSheet1);
        });
    driver.ExpectNoErrors();
    // Each date is 30 days after the one before, starting from the title's own 10/01/2025: 09/02,
    // then 11/03 because February 2025 has 28 days, then 10/04. Original and current due date are
    // written alike.
    EXPECT_EQ(Novas(), QStringList({"500-2|09/02/2025|09/02/2025|100.00|D", "500-3|11/03/2025|11/03/2025|100.00|D",
                                    "500-4|10/04/2025|10/04/2025|100.00|D"}));
    const QStringList chaves = ChavesNovas();
    ASSERT_EQ(chaves.size(), 3);
    // The detail showed the last installment in edit; its close searched the
    // list again with the number it was given.
    EXPECT_EQ(QString::number(qint64(reaberta)), chaves.last());
    EXPECT_TRUE(emEdicao);
    // The search word is the last installment's number, so the list is narrowed to that single
    // title rather than showing the three new ones.
    EXPECT_EQ(lista->Word_Search->Text(), QStringLiteral("500-4"));
    EXPECT_EQ(Q->RecordCount(), 1);
    EXPECT_EQ(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString(), chaves.last());
}

TEST_F(GerarParcelasPagar, EachModeGivesItsDueDates)
{
    // Each case makes two installments, so Datas holds two dates; the source title's own due date
    // is not among them.
    struct Caso {
        const char *Nome;
        int Modo;
        const char *Base;     // typed "Prazo"; nullptr keeps what the mode set
        const char *Dia;      // "Dia Fixo" day
        QStringList Datas;
    };
    // In day-of-month mode the day comes from the typed day or, when that is empty, from the base
    // date, and is cut to the month's length each time anew. From 31/01/2025 it gives 28/02 and
    // then 31/03, not 28/03, so a short month does not shorten the following ones. Day 30 likewise
    // gives 28/02 and 30/03.
    const Caso casos[] = {
        {"day of month from the end of January", 1, "31/01/2025", "", {"28/02/2025", "31/03/2025"}},
        {"the same in a leap year", 1, "31/01/2024", "", {"29/02/2024", "31/03/2024"}},
        {"a typed day sets the day of month", 1, "31/01/2025", "10", {"10/02/2025", "10/03/2025"}},
        {"a typed day past the month's end is its last day", 1, "15/01/2025", "30", {"28/02/2025", "30/03/2025"}},
        {"a fixed date repeats the title's due date", 0, nullptr, "", {"10/01/2025", "10/01/2025"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        // The previous case left 500-2 and 500-3 behind. Without replanting, the duplicate check
        // would stop this case at its first installment.
        korvatest::AdminExec(Fixture);
        NovaLista();
        FormDriver driver;
        Gera(driver, 10101, [&](TF_GerarParcelasContasPagar *p) {
            // The mode goes first because choosing it sets the base date itself, to the title's
            // 10/01/2025 as checked below. A base date or day typed by the case has to come after
            // that.
            p->AdrockRadioGroup1->SetItemIndex(c.Modo);
            EXPECT_EQ(p->edtDiaFixo->Visible(), c.Modo == 1);
            EXPECT_EQ(p->Edit2->Visible(), false);
            EXPECT_EQ(DateToStr(p->cxDateEdit1->Date()), QStringLiteral("10/01/2025"));
            if (c.Base)
                p->cxDateEdit1->SetText(QString::fromLatin1(c.Base));
            p->edtDiaFixo->SetText(QString::fromLatin1(c.Dia));
            ConfirmaParcelas(driver, p, QStringLiteral("2"));
        });
        driver.ExpectNoErrors();
        QStringList esperado;
        // The source title counts as number 1, so the first new one ends in 2. The date appears
        // twice because original and current due date are equal.
        for (int i = 0; i < c.Datas.size(); ++i)
            esperado << QStringLiteral("500-%1|%2|%2|100.00|D").arg(i + 2).arg(c.Datas[i]);
        EXPECT_EQ(Novas(), esperado);
    }
}

// ------------------------------------------------------------------ values

TEST_F(GerarParcelasPagar, TheLastInstallmentTakesTheEntryNotesRest)
{
    // The note is worth 1.000,00 and the title 300,00. Three more installments are made besides
    // the title: two repeat 300,00, and the last gets 1.000 - 3 x 300 = 100,00, so that the four
    // titles add up to the note.
    FormDriver driver;
    Gera(driver, 10102, [&](TF_GerarParcelasContasPagar *p) {
        ConfirmaParcelas(driver, p, QStringLiteral("3"));
        // The title itself is worth 300,00, so 100,00 here is the value of the last installment,
        // put on the label by the run.
        EXPECT_EQ(p->Label7->Caption(), QStringLiteral("100,00"));
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Novas(), QStringList({"NF-2|09/02/2025|09/02/2025|300.00|M", "NF-3|11/03/2025|11/03/2025|300.00|M",
                                    "NF-4|10/04/2025|10/04/2025|100.00|M"}));
    // The source title and its three copies, which shows that the link to the entry note is copied
    // and not left empty.
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar WHERE sequencial_nota_entrada = 10101")),
              QStringLiteral("4"));
}

TEST_F(GerarParcelasPagar, AContractIsSplitWithItsRestOnTheLastAndTheCostRowsFollow)
{
    // For a contract the count includes the title itself, unlike in the other runs: 3 makes only
    // CT-2 and CT-3. The last one gets the contract's total less the title and the installments
    // before it.
    struct Caso {
        const char *Contrato;
        const char *Valor;   // the title's
        const char *Mostrado;
        QStringList Valores;
        QStringList Custos;   // of each new title, empty: not looked at
    };
    // First case: 1.000 - 300 - 300 = 400 for the last installment. Second case: 320 - 100 - 100 =
    // 120, which is more than the copied cost rows add up to.
    const Caso casos[] = {
        {"1000.00", "300", "1.000,00", {"300.00", "400.00"}, {}},
        // 60 + 40 copied onto 120: the last row takes up the difference.
        {"320.00", "100", "320,00", {"100.00", "120.00"}, {"10101:60.00 10102:40.00", "10101:60.00 10102:60.00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Contrato);
        korvatest::AdminExec(Fixture);
        // Done after the Fixture, which writes 100 again, and before the list is opened. In the
        // first case the title becomes 300 while its cost rows still add up to 100; species P10
        // does not demand a distribution, so the run goes on.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_pagar SET valor = %1 WHERE sequencial_titulo_pagar = 10103")
                                 .arg(QLatin1String(c.Valor)));
        NovaLista();
        FormDriver driver;
        // The contract's mark and its total, given as text, are read from the list form, so they
        // are set on the one NovaLista has just made and before the detail opens.
        lista->v_CadastroContrato = true;
        lista->v_ValorContrato = QString::fromLatin1(c.Contrato);
        Gera(driver, 10103, [&](TF_GerarParcelasContasPagar *p) {
            // Three installments proposed, the title being the first.
            EXPECT_EQ(p->Edit1->Text(), QStringLiteral("3"));
            // A contract starts in fixed-date mode, hence both installments below fall due on
            // 10/01/2025, the title's own date.
            EXPECT_EQ(p->AdrockRadioGroup1->ItemIndex(), 0);
            EXPECT_TRUE(p->Label6->Visible());
            EXPECT_TRUE(p->Label8->Visible());
            EXPECT_EQ(p->DBText1->Caption(), QString::fromLatin1(c.Mostrado));
            FormDriver::Focus(p->Edit1);
            FormDriver::Focus(p->cxDateEdit1);   // leaving the count shows the total
            EXPECT_EQ(p->Label8->Caption(), QString::fromLatin1(c.Mostrado));
            Retrato(p, "TF_GerarParcelasContasPagar_contrato.png");
            ConfirmaParcelas(driver, p, QStringLiteral("3"));
        });
        driver.ExpectNoErrors();
        // The detail closed itself after the dialog.
        EXPECT_FALSE(det->isVisible());
        EXPECT_EQ(Novas(), QStringList({"CT-2|10/01/2025|10/01/2025|" + c.Valores[0] + "|P",
                                        "CT-3|10/01/2025|10/01/2025|" + c.Valores[1] + "|P"}));
        const QStringList chaves = ChavesNovas();
        ASSERT_EQ(chaves.size(), 2);
        // Runs over the expected cost rows and not over the new titles, so the first case, which
        // lists none, compares nothing here.
        for (int i = 0; i < c.Custos.size(); ++i)
            EXPECT_EQ(Custos(chaves[i]), c.Custos[i]);
    }
    // The same split asked of the calculation alone, without the database: 60 + 40 falls 20 short
    // of 120, and the last row goes from 40 to 60. It ties the rows read above to
    // CopiaRateioParcela.
    const QList<Currency> oraculo =
        CopiaRateioParcela({Currency::FromInt(60), Currency::FromInt(40)}, Currency::FromInt(120));
    EXPECT_EQ(oraculo, QList<Currency>({Currency::FromInt(60), Currency::FromInt(60)}));
}

// ---------------------------------------------------- what the copy keeps

TEST_F(GerarParcelasPagar, EachNewTitleCopiesTheTitlesColumnsWithAFreshKeyAndTheSessionsUser)
{
    FormDriver driver;
    Gera(driver, 10101, [&](TF_GerarParcelasContasPagar *p) { ConfirmaParcelas(driver, p, QStringLiteral("1")); });
    driver.ExpectNoErrors();
    const QStringList chaves = ChavesNovas();
    ASSERT_EQ(chaves.size(), 1);
    // Only columns that must come over unchanged. Number, value, due dates, origin, key and
    // creator are left out because the run sets them or other checks cover them. The issue date
    // belongs here because this run is not a forecast.
    const QString copiadas = QStringLiteral(
        "codigo_fornecedor, multa, mora_diaria, desconto, tipo_desconto, data_desconto, sequencial_especie_titulo,"
        " codigo_empresa, codigo_empresa_local, codigo_indice, numero_titulo_banco, codigo_banco, codigo_empenho,"
        " juros_mora, id_contrato, observacao, modalidade_pagamento, campo_livre, codigo_agencia_fornecedor,"
        " conta_corrente_fornecedor, tipo_documento, nosso_numero, data_emissao");
    // Both rows are compared as the text of a ROW, so a column that is null in both counts as
    // equal; an SQL comparison column by column would yield null for it.
    EXPECT_EQ(Um(QStringLiteral("SELECT ROW(%1)::text FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %2")
                     .arg(copiadas, chaves[0])),
              Um(QStringLiteral("SELECT ROW(%1)::text FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 10101")
                     .arg(copiadas)));
    // The creator is the module's session, not the title's.
    EXPECT_EQ(Um(QStringLiteral("SELECT codigo_usuario || '|' || usuario_criacao || '|' || situacao_aprovacao"
                                " FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(chaves[0])),
              QStringLiteral("%1|%2|N").arg(CodigoUsuarioBanco()).arg(UsuarioBanco()));
    // The Fixture's title was created by 'OUTRO'. If the session's user had that same name, the
    // check above could not tell a copied creator from a fresh one.
    EXPECT_NE(UsuarioBanco(), QStringLiteral("OUTRO"));
    EXPECT_EQ(Custos(chaves[0]), QStringLiteral("10101:60.00 10102:40.00"));
    // The first cost row by key is the copy of 101011, the Fixture row that carries origin 'M' and
    // history 5; the source's second row has neither.
    EXPECT_EQ(Um(QStringLiteral("SELECT origem || '/' || coalesce(id_historico::text, '-') FROM korva_fin.custo_titulo_pagar"
                                " WHERE sequencial_titulo_pagar = %1 ORDER BY id_custo_titulo_pagar").arg(chaves[0])),
              QStringLiteral("M/5"));
}

TEST_F(GerarParcelasPagar, AForecastTakesTheDialogsLocalCompanyAndIssueDateOrIsRefused)
{
    struct Caso {
        const char *Local;
        const char *Emissao;
        const char *Mensagem;   // nullptr: made
    };
    // Each refusal lacks exactly one of the two fields, so the message shows which check answered.
    // The two blanks that end each message are part of the expected text.
    const Caso casos[] = {
        {"", "15/01/2025", "É necessário informar a Empresa Local!  "},
        {"1011", "", "É necessário informar data de Emissão!  "},
        {"1011", "15/01/2025", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Local + std::string("/") + c.Emissao);
        korvatest::AdminExec(Fixture);
        NovaLista();
        FormDriver driver;
        Gera(driver, 10101, [&](TF_GerarParcelasContasPagar *p) {
            // Choosing the second option makes the run a forecast and shows Panel2, where local
            // company and issue date are proposed from the title: 1010 and 05/01/2025.
            p->cxRadioGroup1->Buttons(1)->click();
            ASSERT_TRUE(p->Panel2->Visible());
            EXPECT_EQ(p->EditEmpresaLocal->Text(), QStringLiteral("1010"));
            EXPECT_EQ(p->Label10->Caption(), QStringLiteral("Frigorífico Parcelas"));
            EXPECT_EQ(DateToStr(p->cxDateEdit2->Date()), QStringLiteral("05/01/2025"));
            p->EditEmpresaLocal->SetText(QString::fromLatin1(c.Local));
            // SetText alone does not leave the field, so its exit handler is called by hand; that
            // is what brings the company's name into Label10.
            p->EditEmpresaLocalExit(p->EditEmpresaLocal);
            if (*c.Local) {
                EXPECT_EQ(p->Label10->Caption(), QStringLiteral("Filial Parcelas"));
            }
            p->cxDateEdit2->SetText(QString::fromLatin1(c.Emissao));
            p->Edit1->SetText(QStringLiteral("2"));
            if (!c.Mensagem)
                Retrato(p, "TF_GerarParcelasContasPagar.png");
            // The question comes first even when a field is missing; the refusal takes the place
            // of the success message. Two messages are therefore queued in either case.
            driver.ExpectMessage(Confirma, mrYes);
            driver.ExpectMessage(c.Mensagem ? QString::fromUtf8(c.Mensagem) : Sucesso);
            FormDriver::Click(p->B_OK);
        });
        driver.ExpectNoErrors();
        if (c.Mensagem) {
            // The fields are checked before the first insert, so a refused run leaves no title
            // behind.
            EXPECT_EQ(Novas(), QStringList());
            continue;
        }
        // The titles carry origin P although the source has D. The due dates still count 30 days
        // from the title's 10/01/2025; the typed issue date of 15/01/2025 does not move them.
        EXPECT_EQ(Novas(), QStringList({"500-2|09/02/2025|09/02/2025|100.00|P", "500-3|11/03/2025|11/03/2025|100.00|P"}));
        // Local company and issue date come from the dialog and differ from the title's 1010 and
        // 05/01/2025, so a plain copy of the columns would be noticed.
        EXPECT_EQ(receivertest::Linhas(QStringLiteral(
                      "SELECT codigo_empresa_local || '|' || to_char(data_emissao, 'DD/MM/YYYY') FROM korva_fin.titulo_pagar"
                      " WHERE codigo_empresa = 1010 AND sequencial_titulo_pagar NOT BETWEEN 10101 AND 10199 ORDER BY 1")),
                  QStringList({"1011|15/01/2025", "1011|15/01/2025"}));
    }
}

// ------------------------------------------------------------------- stops

TEST_F(GerarParcelasPagar, AnExistingNumberStopsTheRunAndKeepsWhatWasMade)
{
    // Takes the number of the second installment, with the same supplier, species and company. Key
    // 10110 lies in the planted range, so Novas does not count this title as one made by the run.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,"
        " valor, sequencial_especie_titulo, origem) VALUES (10110, 1010, 10101, '500-3', 5, 10101, 'D')"));
    FormDriver driver;
    double reaberta = 0;
    Gera(
        driver, 10101,
        [&](TF_GerarParcelasContasPagar *p) {
            p->Edit1->SetText(QStringLiteral("3"));
            driver.ExpectMessage(Confirma, mrYes);
            driver.ExpectMessage(Duplicado);
            FormDriver::Click(p->B_OK);
            // The key stays zero although 500-2 was made, since only a run that reaches its end
            // reports one. The number field, in contrast, holds the one that was refused.
            EXPECT_EQ(p->v_new_sequencial, 0);
            EXPECT_EQ(p->v_numero_titulo, QStringLiteral("500-3"));
        },
        [&] { reaberta = Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat(); });
    driver.ExpectNoErrors();
    // What was made before the stop remains, and the run ends there: 500-4 is free but is not
    // tried.
    EXPECT_EQ(Novas(), QStringList({"500-2|09/02/2025|09/02/2025|100.00|D"}));
    // Nothing to show of the run: the detail stays on the title itself.
    EXPECT_EQ(reaberta, 10101);
}

TEST_F(GerarParcelasPagar, AFailureInTheThirdInstallmentKeepsTheFirstTwo)
{
    // Makes the database itself refuse the third installment in the middle of the run. NOT VALID
    // skips the check of rows already in the table, while new inserts are still held to it.
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.titulo_pagar ADD CONSTRAINT parcela_recusada"
                                        " CHECK (numero_titulo <> '500-4') NOT VALID"));
    FormDriver driver;
    Gera(driver, 10101, [&](TF_GerarParcelasContasPagar *p) {
        p->Edit1->SetText(QStringLiteral("3"));
        driver.ExpectMessage(Confirma, mrYes);
        // No message is queued after the question: the failure arrives as an error in the driver's
        // list and not as one of the dialog's messages.
        FormDriver::Click(p->B_OK);
        EXPECT_EQ(p->v_new_sequencial, 0);
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("parcela_recusada")))
            << driver.Errors().first().toStdString();
        // The expected error has to be taken off the list, or the ExpectNoErrors after Gera would
        // report it.
        driver.ClearErrors();
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Novas(), QStringList({"500-2|09/02/2025|09/02/2025|100.00|D", "500-3|11/03/2025|11/03/2025|100.00|D"}));
    // Two kept installments with two cost rows each make 4, so each kept title has its
    // distribution and the refused one left no rows of its own.
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.custo_titulo_pagar c JOIN korva_fin.titulo_pagar t"
                                " ON t.sequencial_titulo_pagar = c.sequencial_titulo_pagar"
                                " WHERE t.codigo_empresa = 1010 AND t.sequencial_titulo_pagar NOT BETWEEN 10101 AND 10199")),
              QStringLiteral("4"));
}

TEST_F(GerarParcelasPagar, InsideACallersTransactionTheDialogCommitsNothing)
{
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.titulo_pagar ADD CONSTRAINT parcela_recusada"
                                        " CHECK (numero_titulo <> '500-4') NOT VALID"));
    FormDriver driver;
    // Opened before the dialog runs, so the generation finds a transaction it did not start and
    // must not end.
    Database1()->StartTransaction();
    pagartest::AbreComoChamador(lista, 0, 10101);
    driver.ExpectModal(QStringLiteral("F_GerarParcelasContasPagar"), [&](TForm *f) {
        auto *p = dynamic_cast<TF_GerarParcelasContasPagar *>(f);
        p->Edit1->SetText(QStringLiteral("3"));
        driver.ExpectMessage(Confirma, mrYes);
        FormDriver::Click(p->B_OK);
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("parcela_recusada")));
        driver.ClearErrors();
        FormDriver::Click(p->B_Sair);
    });
    // The dialog is opened here without the detail, so the test hands over the value and the base
    // date itself, before ShowModal. The due dates 09/02 and 11/03 below are counted from that
    // date.
    F_GerarParcelasContasPagar->ModoNormal(Currency::FromInt(100), Q->FieldByName("DATA_VENCIMENTO_ORIGINAL")->AsDateTime());
    F_GerarParcelasContasPagar->ShowModal();
    driver.ExpectNoErrors();
    // The failed installment undid only itself; the caller's work is still
    // open and others see nothing of it until the caller decides.
    ASSERT_TRUE(Database1()->InTransaction());
    EXPECT_EQ(Novas(), QStringList());
    // In PostgreSQL an error makes the whole transaction unusable until it is rolled back, at
    // least to a savepoint. That 500-2 and 500-3 appear after this Commit shows that only the work
    // of the failed installment was undone.
    Database1()->Commit();
    EXPECT_EQ(Novas(), QStringList({"500-2|09/02/2025|09/02/2025|100.00|D", "500-3|11/03/2025|11/03/2025|100.00|D"}));
}

TEST_F(GerarParcelasPagar, TheCostCheckStopsTheRunBeforeAnyInstallment)
{
    FormDriver driver;
    Gera(driver, 10104, [&](TF_GerarParcelasContasPagar *p) {
        // A key planted as if left by an earlier run. Finding zero afterwards shows that the run
        // clears it even when it stops before the first installment.
        p->v_new_sequencial = 5;
        p->Edit1->SetText(QStringLiteral("2"));
        driver.ExpectMessage(Confirma, mrYes);
        // Species R10 requires a distribution, and the single cost row of 90 does not match the
        // title's 100. The check comes after the Yes and before any insert.
        driver.ExpectMessage(QStringLiteral("O total do rateio custo ( 90,00 ) não confere com o \r\nvalor do título ( 100,00 ) !"));
        FormDriver::Click(p->B_OK);
        EXPECT_EQ(p->v_new_sequencial, 0);
    }, [&] {
        EXPECT_EQ(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 10104);
        // Left without the detail's own check of the distribution.
        det->AtivaOuDesativa = false;
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Novas(), QStringList());
}

// ---------------------------------------------------- the dialog's refusals

TEST_F(GerarParcelasPagar, TheDialogRefusesWhatItCannotUseAndNoCreatesNothing)
{
    FormDriver driver;
    // No value typed on the detail: the dialog does not open.
    pagartest::AbreComoChamador(lista, 0, 10101);
    det->AtivaOuDesativa = false;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
        // The value is cleared only in the open edit and the Cancel below drops it, so title 10101
        // still has its 100,00 when Gera opens it again.
        Q->Edit();
        Q->FieldByName("VALOR")->Clear();
        driver.ExpectMessage(QStringLiteral("Valor deve ser digitado !"));
        FormDriver::Click(det->b_parcela);
        Q->Cancel();
        det->Close();
    });
    det->ShowModal();
    EXPECT_TRUE(driver.Done());

    Gera(driver, 10101, [&](TF_GerarParcelasContasPagar *p) {
        // An empty count on leaving it.
        FormDriver::Focus(p->Edit2);
        // The text is emptied while the focus is elsewhere; entering Edit1 and leaving it then
        // fires the check made on exit. The dialog answers by putting the focus back on Edit1.
        p->Edit1->SetText(QString());
        FormDriver::Focus(p->Edit1);
        driver.ExpectMessage(QStringLiteral("Digite a quantidade de parcelas !"));
        FormDriver::Focus(p->Edit2);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(p->ActiveControl(), p->Edit1);
        // Not a whole number: the conversion error comes before the question.
        p->Edit1->SetText(QStringLiteral("x"));
        // No question is queued for this click, because the count is converted before the dialog
        // asks anything.
        FormDriver::Click(p->B_OK);
        ASSERT_EQ(driver.Errors().size(), 1);
        EXPECT_TRUE(driver.Errors().first().contains(QStringLiteral("'x'"))) << driver.Errors().first().toStdString();
        driver.ClearErrors();
        // No to the question.
        p->Edit1->SetText(QStringLiteral("2"));
        // Answering No ends the run without another message and leaves the dialog open, so the
        // next step goes on with the same count of 2.
        driver.ExpectMessage(Confirma, mrNo);
        FormDriver::Click(p->B_OK);
        EXPECT_TRUE(p->isVisible());
        // No base date: no due date can be made from it.
        p->cxDateEdit1->SetText(QString());
        // A missing base date is noticed only after the question is answered with Yes, unlike a
        // count that cannot be converted.
        driver.ExpectMessage(Confirma, mrYes);
        driver.ExpectMessage(QStringLiteral("Informe a data do Prazo !"));
        FormDriver::Click(p->B_OK);
    });
    driver.ExpectNoErrors();
    EXPECT_EQ(Novas(), QStringList());
}

TEST_F(GerarParcelasPagar, F3OnTheLocalCompanyOffersThePermittedCompanies)
{
    // Company 1012 exists but gets no row in empresa_usuario, while the Fixture permits 1010 and
    // 1011 to the user. Its absence from the search therefore comes from the permission and not
    // from a missing company.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1012, 'Filial Vedada', 1)"
        " ON CONFLICT DO NOTHING"));
    FormDriver driver;
    Gera(driver, 10101, [&](TF_GerarParcelasContasPagar *p) {
        // The local company field sits on Panel2, which is shown only for a forecast.
        p->cxRadioGroup1->Buttons(1)->click();
        driver.ExpectModal(QStringLiteral("F_PesquisaGlobal2"), [&](TForm *) {
            TQuery *q = F_PesquisaGlobal2->Query.get();
            // The search is started by hand only if the window did not already open with its query
            // active.
            if (!q->Active())
                FormDriver::Click(F_PesquisaGlobal2->B_Pesquisa);
            QStringList codigos;
            for (q->First(); !q->Eof(); q->Next())
                codigos << q->Fields(0)->AsString();
            EXPECT_TRUE(codigos.contains(QStringLiteral("1011")));
            EXPECT_FALSE(codigos.contains(QStringLiteral("1012")));
            // OK takes the row the cursor stands on, and the loop above has left it at the end, so
            // it is moved to 1011 first.
            ASSERT_TRUE(q->Locate(q->Fields(0)->FieldName(), 1011));
            FormDriver::Click(F_PesquisaGlobal2->B_OK);
        });
        FormDriver::PressKey(p->EditEmpresaLocal, Qt::Key_F3);
        EXPECT_EQ(p->EditEmpresaLocal->Text(), QStringLiteral("1011"));
        EXPECT_EQ(p->Label10->Caption(), QStringLiteral("Filial Parcelas"));
    });
    driver.ExpectNoErrors();
}

// ------------------------------------------------------------ all or nothing

TEST_F(GerarParcelasPagar, EachInstallmentIsWrittenWholeOrNotAtAll)
{
    // Every message answered as the user who goes on would.
    class Segue : public FormDriver {
    public:
        // Answers by text instead of from a queue, because the messages shown depend on which
        // write fails. Only the question gets Yes; whatever else appears is acknowledged.
        int Message(const TMessageRequest &r) override { return r.text == Confirma ? mrYes : mrOk; }
    };
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_pagar"), QStringLiteral("korva_fin.custo_titulo_pagar")};
    // Puts the rows back so that number 500-2 is free again; a leftover from an earlier pass would
    // end the run at the duplicate check before it wrote anything.
    c.Fresh = [&] { korvatest::AdminExec(Fixture); };
    c.Operation = [&] {
        Segue driver;
        NovaLista();
        pagartest::AbreComoChamador(lista, 0, 10101);
        TF_GerarParcelasContasPagar *p = F_GerarParcelasContasPagar;
        p->ModoNormal(Currency::FromInt(100), Q->FieldByName("DATA_VENCIMENTO_ORIGINAL")->AsDateTime());
        // One installment only: a longer run keeps the installments made before a failure, so
        // across several of them the outcome would be neither whole nor nothing. The unit under
        // test is one title with its cost rows.
        p->Edit1->SetText(QStringLiteral("1"));
        // The button's handler is called directly, without showing the dialog, so no modal window
        // has to be expected or closed when a write fails.
        p->B_OKClick(p->B_OK);
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

} // namespace
