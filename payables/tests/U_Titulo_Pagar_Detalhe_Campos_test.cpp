// The payable detail's field entry rules against the real database, driven
// as the user types and leaves fields: the lookups and F3, the company and
// local company, species and number, supplier, contract, carrier bank, due
// dates, the favoured party and its document check, the distribution by
// apportionment table and the entry notes behind a title.

#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

// gtest finds this overload through the namespace of its argument type, so it has to sit in the
// global namespace beside QString and not in the anonymous one below. With it, a failed comparison
// prints the readable text in quotes.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

using korvatest::FormDriver;
using pagartest::Um;

namespace {

// Company 891 (granted, local collection company 893 for this login), 892
// (not granted), 893 (granted). Titles: 8901 expense of supplier 8901,
// 8902 contract title, 8903 named on entry note 8901, 8904 listed in the
// due dates of note 8902, 8905 paid by livestock settlement 8901 (note
// 8903), 8906 an advance also listed in note 8902's due dates.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 8901 AND 8999;
DELETE FROM korva_mat.vencimentos_nota WHERE sequencial_titulo_pagar BETWEEN 8901 AND 8999
   OR sequencial_nota_entrada BETWEEN 8901 AND 8999;
DELETE FROM korva_pec.acerto_forma_pagamento WHERE id_acerto = 8901;
DELETE FROM korva_pec.acerto_nota_fiscal WHERE id_acerto = 8901;
DELETE FROM korva_pec.acerto WHERE id_acerto = 8901;
DELETE FROM korva_mat.nota_entrada_pedido_compra WHERE sequencial_nota_entrada BETWEEN 8901 AND 8999;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 8901 AND 8999
   OR codigo_empresa IN (891, 892, 893);
DELETE FROM korva_mat.nota_entrada WHERE sequencial_nota_entrada BETWEEN 8901 AND 8999;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, validar_cnpj_cpf,
  mascara_cnpj, mascara_cpf) VALUES (1, 0, 0, 1, '99.999.999/9999-99;0;_', '999.999.999-99;0;_');
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES
  (891, 'Frigorífico Campos', 1), (892, 'Empresa Alheia', 1), (893, 'Filial Cobrança', 1) ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa IN (891, 893);
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (891, 1), (893, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa IN (891, 892, 893);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 891), ('KORVA_APP', 893);
DELETE FROM korva_fin.parametro_local_cobranca WHERE codigo_empresa IN (891, 893);
INSERT INTO korva_fin.parametro_local_cobranca (codigo_empresa, codigo_empresa_local, usuario)
  VALUES (891, 893, 'korva_app');
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (8901, 'D89', 'Duplicata Campos'), (8902, 'N89', 'Nota Campos'), (8903, 'E89', 'Espécie Extra')
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo IN (8901, 8902, 8903);
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (8901, 'KORVA_APP'), (8903, 'KORVA_APP');
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES
  (8901, 'Charqueada', 1), (8902, 'Inativa', 0), (8903, 'Favorecido J', 1), (8904, 'Favorecido F', 1),
  (8905, 'Bloqueada', 1), (8906, 'Inativa Bloqueada', 0)
  ON CONFLICT (id_entidade) DO UPDATE SET ativa = EXCLUDED.ativa;
DELETE FROM korva_fin.conta_corrente_entidade WHERE id_conta_corrente_entidade BETWEEN 8901 AND 8999;
DELETE FROM korva_fin.contrato WHERE id_contrato BETWEEN 8901 AND 8999;
DELETE FROM korva_mat.fornecedor WHERE codigo_fornecedor BETWEEN 8901 AND 8999;
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, id_entidade,
  situacao, bloqueado, nome_fantasia) VALUES
  (8901, 'Charqueada Campos Ltda', 'J', '11222333000181', 8901, 'A', 0, 'Charqueada'),
  (8902, 'Entidade Inativa Ltda', 'F', '12345678909', 8902, 'A', 0, NULL),
  (8903, 'Fornecedor Bloqueado', 'J', '11444777000161', 8905, 'A', 1, NULL),
  (8904, 'Inativo e Bloqueado', 'J', '11444777000161', 8906, 'A', 1, NULL),
  (8905, 'Fornecedor Desativado', 'J', '11444777000161', 8901, 'I', 0, NULL),
  (8906, 'Favorecido Jurídico', 'J', '11444777000161', 8903, 'A', 0, NULL),
  (8907, 'Favorecido Físico', 'F', '12345678909', 8904, 'A', 0, NULL);
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (891, 'Banco Campos') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,
  codigo_banco, agencia, digito_agencia, conta, digito_conta, tipo_pessoa_favorecido) VALUES
  (8901, 8901, 8903, 891, '1234', '5', '12345', '6', 'J'),
  (8902, 8901, 8904, 891, '4321', '0', '12345', NULL, 'F');
INSERT INTO korva_fin.tipo_contrato (id_tipo_contrato, descricao, tipo) VALUES (8901, 'Fornecimento', 'FO')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.contrato (id_contrato, codigo_empresa, id_tipo_contrato, codigo_fornecedor, valor) VALUES
  (8901, 891, 8901, 8901, 1000), (8902, 891, 8901, 8906, 2000), (8903, 891, 8901, NULL, 3000);
INSERT INTO korva_acad.pessoa (id_pessoa, nome) VALUES (8901, 'Aluna Campos') ON CONFLICT DO NOTHING;
INSERT INTO korva_acad.curso (id_curso, codigo_empresa, descricao) VALUES (8901, 893, 'Curso') ON CONFLICT DO NOTHING;
INSERT INTO korva_acad.serie (id_serie, id_curso, descricao) VALUES (8901, 8901, 'Série') ON CONFLICT DO NOTHING;
INSERT INTO korva_acad.matricula (id_matricula, id_serie, nome_aluno, id_pessoa, ano, situacao)
  VALUES (8901, 8901, 'Aluna Campos', 8901, 2026, 'Ativa') ON CONFLICT DO NOTHING;
DELETE FROM korva_ger.tabela_rateio_item WHERE id_tabela_rateio BETWEEN 8901 AND 8999;
DELETE FROM korva_ger.tabela_rateio WHERE id_tabela_rateio BETWEEN 8901 AND 8999;
-- The cost rows are listed with their empenho: the table's empenhos exist.
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (891, 'Campo 1'), (892, 'Campo 2'), (893, 'Campo 3')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (8901, 'Rateio Campos');
INSERT INTO korva_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, percentual)
  VALUES (8901, 8901, 891, 33.3333), (8902, 8901, 892, 33.3333), (8903, 8901, 893, 33.3334);
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto, sequencial_nota_entrada)
SELECT k, 891, 891, 8901, 'CMP-' || k, v, current_date, current_date + 5, current_date + 5, 8901, o,
  'KORVA_APP', 1, 'N', 'P', n
FROM (VALUES (8901, 'D', 100.00, NULL), (8902, 'T', 200.00, NULL), (8903, 'M', 500.00, 8901),
             (8904, 'M', 40.00, NULL), (8905, 'M', 70.00, NULL), (8906, 'A', 15.00, NULL)) AS t (k, o, v, n);
INSERT INTO korva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (8901, 'Gado')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada,
  valor_total, sequencial_categoria_entrada, especie, serie, data_entrada, data_emissao) VALUES
  (8901, 891, 8901, '1001', 500.00, 8901, 'NFE', '1', current_date, current_date),
  (8902, 891, 8901, '1002', 55.00, 8901, 'NFE', '2', current_date, current_date),
  (8903, 891, 8901, '1003', 70.00, 8901, 'NFE', '3', current_date, current_date);
INSERT INTO korva_mat.nota_entrada_pedido_compra (sequencial_nota_entrada, numero_pedido) VALUES
  (8901, 71), (8901, 72);
INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor,
  valor_pago) VALUES (8902, 8904, current_date + 5, 40.00, 40.00), (8902, 8906, current_date, 15.00, 15.00);
INSERT INTO korva_pec.acerto (id_acerto, data, valor_adiantamento, numero_pedido_compra, data_pedido_compra)
  VALUES (8901, current_date, 7.00, 555, DATE '2026-12-01');
INSERT INTO korva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada) VALUES (8901, 8903);
INSERT INTO korva_pec.acerto_forma_pagamento (id_acerto, sequencial_titulo_pagar) VALUES (8901, 8905);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_distrib_fin,
  alterar_distribuicao) VALUES (8901, 'Operador', 'KORVA_APP', 1, 1, 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1, permite_excluir_distrib_fin = 1,
  alterar_distribuicao = 1;
)SQL");

// Form names as ExpectModal matches them. The two lookup forms are separate classes with their own
// Query, B_OK and B_Cancela, which is why Escolhe has to find out which of them it was given.
const QString P5 = QStringLiteral("F_PesquisaGlobal5");
const QString P1 = QStringLiteral("F_PesquisaGlobal");

// Holds the steps the tests share: opening the detail, typing with a change of focus, and
// answering a lookup. The list, the detail and its dataset (lista, det, Q) are inherited. Most
// tests work inside the function they hand to NoDetalhe, while the last ones call the form's
// handlers or open its queries directly.
class TituloPagarCampos : public pagartest::ListaPagarTeste {
protected:
    // Loads the script before each test, so what one test changes does not decide the next. The
    // script can run over its own leftovers: it deletes rows before inserting them, children
    // before the rows they refer to, or inserts with ON CONFLICT. A new row that refers to these
    // keys needs its own DELETE ahead of its parent's.
    void SetUp() override { Prepara(Fixture); }
    // The detail shown in change on title `chave` (0: a new title), as a
    // caller that never shows the list opens it; Faz drives it, then the
    // form closes throwing away what was not saved.
    void NoDetalhe(double chave, const std::function<void()> &Faz, const std::function<void()> &Prepara = {})
    {
        pagartest::AbreComoChamador(lista, 0, chave);
        // Set by the dialog handler and checked at the end. If the form never opened, Faz would
        // not run and its checks would be skipped without a failure; this flag turns that case
        // into one.
        bool visto = false;
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](TForm *) {
            visto = true;
            Faz();
            // Drops an edit or insert still pending before the form closes. A value that a test
            // later finds in the database was therefore saved by the action under test and not by
            // closing the form.
            if (Q->State() == dsEdit || Q->State() == dsInsert)
                Q->Cancel();
            det->AtivaOuDesativa = false;
            det->Close();
        });
        det->AtivaOuDesativa = true;
        // A new title is put in insert state before Prepara runs, so Prepara can set fields on the
        // new row. For an existing title Prepara runs before AlteraRegistro. In both cases the
        // values are in place when the form shows, and Faz runs while ShowModal or AlteraRegistro
        // has not yet returned.
        if (chave == 0) {
            Q->Insert();
            if (Prepara)
                Prepara();
            det->ShowModal();
        } else {
            if (Prepara)
                Prepara();
            det->AlteraRegistro(Q);
        }
        EXPECT_TRUE(visto);
    }
    QString Valor(const char *coluna) const { return Q->FieldByName(QString::fromLatin1(coluna))->AsString(); }
    // Types into a control and leaves it for another, as the user does.
    static void Digita(TWinControl *edit, const QString &texto, TWinControl *proximo)
    {
        FormDriver::Type(edit, texto);
        FormDriver::Focus(proximo);
    }
    // Answers the next lookup dialog: the row whose column `coluna` shows
    // `linha`, or a cancel when `linha` is empty.
    void Escolhe(const QString &dialogo, const QString &coluna, const QString &linha)
    {
        // The handler runs later, when the dialog opens and Escolhe has already returned. The
        // strings are captured by value for that reason; references to the parameters would dangle
        // by then.
        driver.ExpectModal(dialogo, [=](TForm *f) {
            TQuery *q = nullptr;
            TSpeedButton *ok = nullptr, *cancela = nullptr;
            if (auto *p5 = dynamic_cast<TF_PesquisaGlobal5 *>(f)) {
                q = p5->Query.get();
                ok = p5->B_OK;
                cancela = p5->B_Cancela;
            } else if (auto *p = dynamic_cast<TF_PesquisaGlobal *>(f)) {
                q = p->Query.get();
                ok = p->B_OK;
                cancela = p->B_Cancela;
            }
            // Stays null when the dialog is neither of the two lookup classes. The ASSERT leaves
            // this handler only, not the test that queued it.
            ASSERT_NE(q, nullptr);
            if (linha.isEmpty()) {
                FormDriver::Click(cancela);
                return;
            }
            // The row is found by the column title the dialog shows, such as "Código Empresa", so
            // a renamed column or a row missing from the lookup fails here. The message then gives
            // the column, the value and the number of rows loaded.
            ASSERT_TRUE(q->Locate(coluna, linha))
                << coluna.toStdString() << " " << linha.toStdString() << " among " << q->RecordCount();
            FormDriver::Click(ok);
        });
    }

    // Holds the expected dialogs and the messages and errors seen so far. gtest builds a new
    // fixture object for each test, so nothing recorded here carries over to another test.
    FormDriver driver;
};


// All lookups run in one open form, so each pick stays in the title for the rows after it. The
// form is opened on 8902, a contract title, because its contract edit is visible without help.
TEST_F(TituloPagarCampos, EachLookupOpensWithF3WritesItsPickAndACancelChangesNothing)
{
    NoDetalhe(8902, [&] {
        // One lookup per row. Saida is a function and not a value because it is read at three
        // moments: before the cancel, after it and after the pick.
        struct Caso {
            const char *Nome;
            TWinControl *Edit;
            TSpeedButton *Botao;
            QString Dialogo;
            const char *ColunaDialogo;
            const char *Escolha;
            const char *Coluna;   // written column; empty: the edit's text
            const char *Esperado;
            std::function<QString()> Saida;   // what the exit filled; empty when none runs
        };
        // The order of the rows matters. The favoured party 8906 must be picked while the supplier
        // is still 8901, because the account record that accepts it belongs to that supplier's
        // entity. Two rows later the supplier is 8907, so the contract row picks 8903, which has
        // no supplier and passes for whichever one the title has.
        const QList<Caso> casos = {
            {"company", det->DBEdit20, det->b_Empresa, P5, "Código Empresa", "893", "CODIGO_EMPRESA", "893",
             [&] { return Valor("RAZAO_SOCIAL_EMPRESA"); }},
            {"local company", det->DBEdit13, det->B_Local, P5, "Código Empresa", "891", "CODIGO_EMPRESA_LOCAL", "891",
             [&] { return Valor("RAZAO_SOCIAL_LOCAL"); }},
            {"species", det->DBEdit15, det->B_Especie, P1, "Código", "E89", "CODIGO_ESPECIE", "E89",
             [&] { return Valor("DESCRICAO_ESPECIE_TITULO"); }},
            {"favoured party", det->edtFavorecido, det->btnFavorecido, P5, "Código", "8906", "CODIGO_FAVORECIDO", "8906",
             [&] { return Valor("RAZAO_FAVORECIDO"); }},
            {"supplier", det->DBEdit2, det->b_Fornecedor, P5, "Código", "8907", "CODIGO_FORNECEDOR", "8907",
             [&] { return Valor("RAZAO_SOCIAL_FORNECEDOR"); }},
            {"contract", det->DBEdit18, det->B_Contrato, P5, "Contrato", "8903", "ID_CONTRATO", "8903", {}},
            {"enrolment", det->dbdtDocumento, det->b_Matricula, P5, "Matricula", "8901", "DOCUMENTO", "8901", {}},
            {"carrier bank", det->DBEdit10, det->b_Banco, P1, "Código", "891", "CODIGO_BANCO", "891",
             [&] { return Valor("NOME_BANCO"); }},
            {"currency", det->DBEdit4, det->b_indice, P1, "Código", "1", "CODIGO_INDICE", "1", {}},
            {"apportionment table", det->Edit2, det->SpeedButton4, P5, "Tabela", "8901", "", "8901",
             [&] { return det->Label44->Caption(); }},
        };
        // What the exit rule must have filled in after the pick, keyed by Nome. Each case with a
        // Saida needs an entry here: a key that is missing or misspelt gives an empty string, and
        // the comparison then fails against the real name.
        const QMap<QString, QString> saidas = {
            {"company", "Filial Cobrança"},        {"local company", "Frigorífico Campos"},
            {"species", "Espécie Extra"},          {"favoured party", "Favorecido Jurídico"},
            {"supplier", "Favorecido Físico"},     {"carrier bank", "Banco Campos"},
            {"apportionment table", "Rateio Campos"},
        };
        // The enrolment's edit is shown for academic titles only.
        for (TControl *c : std::initializer_list<TControl *>{det->dbdtDocumento, det->b_Matricula}) {
            c->SetVisible(true);
            c->SetEnabled(true);
        }
        for (const Caso &c : casos) {
            const std::string nome = c.Nome;
            TTabSheet *pagina = nullptr;
            // Climbs the Qt parents of the edit until one belongs to a tab sheet, and brings that
            // page to the front, since an edit on a hidden page cannot take the focus or the key.
            // An edit outside the tabs reaches the top with pagina still null and needs no page
            // change.
            for (QWidget *w = c.Edit->Widget()->parentWidget(); w && !pagina; w = w->parentWidget())
                pagina = dynamic_cast<TTabSheet *>(TControl::ControlOf(w));
            if (pagina)
                det->PageControl1->SetActivePage(pagina);
            c.Botao->SetEnabled(true);
            // The apportionment edit is not read through a column of the title, so its row has an
            // empty Coluna and the text of the edit is read instead. The cast to TEdit is reached
            // by that row alone.
            auto lido = [&] { return *c.Coluna ? Valor(c.Coluna) : static_cast<TEdit *>(c.Edit)->Text(); };
            // Cancel: nothing changes, no exit rule runs.
            const QString antes = lido();
            const QString saidaAntes = c.Saida ? c.Saida() : QString();
            // An empty linha makes Escolhe press the cancel button, so the column name is not used
            // and can be empty too.
            Escolhe(c.Dialogo, QString(), QString());
            FormDriver::PressKey(c.Edit, Qt::Key_F3);
            // The queued dialog must have been used up. Without this check, an F3 that opened
            // nothing would look the same as a cancel that changed nothing.
            EXPECT_TRUE(driver.Done()) << nome;
            EXPECT_EQ(lido(), antes) << nome;
            if (c.Saida)
                EXPECT_EQ(c.Saida(), saidaAntes) << nome;
            // A pick is written and, where the table says so, the exit runs.
            Escolhe(c.Dialogo, QString::fromUtf8(c.ColunaDialogo), QString::fromLatin1(c.Escolha));
            FormDriver::PressKey(c.Edit, Qt::Key_F3);
            EXPECT_TRUE(driver.Done()) << nome;
            EXPECT_EQ(lido(), QString::fromLatin1(c.Esperado)) << nome;
            if (c.Saida)
                EXPECT_EQ(c.Saida(), saidas.value(QString::fromLatin1(c.Nome))) << nome;
        }
        // The enrolment and favoured lookups open with F3 only while their
        // buttons are enabled.
        for (auto [edit, botao] : {std::pair<TWinControl *, TSpeedButton *>{det->dbdtDocumento, det->b_Matricula},
                                   std::pair<TWinControl *, TSpeedButton *>{det->edtFavorecido, det->btnFavorecido}}) {
            botao->SetEnabled(false);
            // The page of the edit is still brought to the front, so that the disabled button is
            // the one reason left for F3 to open nothing.
            if (edit == det->edtFavorecido)
                det->PageControl1->SetActivePage(det->tbFavorecido);
            else
                det->PageControl1->SetActivePage(det->TabSheet1);
            FormDriver::PressKey(edit, Qt::Key_F3);
        }
        // No dialog was queued for the two key presses above, so a lookup that opened in spite of
        // its disabled button would be listed here.
        EXPECT_TRUE(driver.UnexpectedDialogs().isEmpty());
        // Without a supplier the favoured lookup refuses before opening.
        det->btnFavorecido->SetEnabled(true);
        // The supplier is cleared in the dataset and not by typing, so the supplier's own exit
        // rule does not run and its messages cannot mix with the one expected next.
        Q->FieldByName("CODIGO_FORNECEDOR")->Clear();
        driver.ExpectMessage(QStringLiteral("Informe o Fornecedor!"));
        FormDriver::Click(det->btnFavorecido);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
    });
    // Checked after NoDetalhe has returned, so errors raised while the form was closing count as
    // well.
    driver.ExpectNoErrors();
}

// Covers two rules on the company fields: the permission check, done on an existing title, and the
// automatic local company, which needs a new title that came from an entry note. The form is
// therefore opened twice.
TEST_F(TituloPagarCampos, CompaniesMustBePermittedAndEntryNoteTitlesTakeTheUsersLocalCompany)
{
    // A company the login may not use: the error, the focus kept.
    NoDetalhe(8901, [&] {
        for (TDBEdit *e : {det->DBEdit20, det->DBEdit13}) {
            e->SetEnabled(true);
            e->SetReadOnly(false);
            // The comparison below is with the whole list of errors, so each pass has to start
            // from an empty one. Otherwise the error of DBEdit20 would still be there when
            // DBEdit13 is checked.
            driver.ClearErrors();
            Digita(e, QStringLiteral("892"), det->DBEdit1);
            EXPECT_EQ(driver.Errors(), QStringList{QStringLiteral("Empresa não permitida!")}) << e->Name().toStdString();
            EXPECT_EQ(det->ActiveControl(), e) << e->Name().toStdString();
            // Puts a permitted company back while the edit still has the focus. If 892 stayed, the
            // next change of focus would run the exit rule again and raise the same error a second
            // time.
            FormDriver::Type(e, QStringLiteral("891"));
        }
        // The last pass leaves its expected error in the list. It is dropped here so that
        // ExpectNoErrors at the end reports only errors nobody asked for.
        driver.ClearErrors();
    });
    // A new entry-note title of company 891: the login's local collection
    // company is taken and locked.
    NoDetalhe(
        0,
        [&] {
            det->DBEdit20->SetEnabled(true);
            det->DBEdit20->SetReadOnly(false);
            // Leaving the company edit runs the whole rule. For company 891 the fixture's
            // parametro_local_cobranca row names 893, so the local code and its name are filled
            // in, and both the edit and its lookup button are locked.
            Digita(det->DBEdit20, QStringLiteral("891"), det->DBEdit1);
            EXPECT_EQ(Valor("RAZAO_SOCIAL_EMPRESA"), QStringLiteral("Frigorífico Campos"));
            EXPECT_EQ(Valor("CODIGO_EMPRESA_LOCAL"), QStringLiteral("893"));
            EXPECT_EQ(Valor("RAZAO_SOCIAL_LOCAL"), QStringLiteral("Filial Cobrança"));
            EXPECT_FALSE(det->DBEdit13->Enabled());
            EXPECT_FALSE(det->B_Local->Enabled());
            // Company 893 has no row for the login: the field is free.
            Digita(det->DBEdit20, QStringLiteral("893"), det->DBEdit1);
            // The lock must be undone and not just left unset: the edit was disabled a moment ago
            // by company 891, and the same exit rule now has to enable it, give it back the normal
            // window colour and enable the button.
            EXPECT_TRUE(det->DBEdit13->Enabled());
            EXPECT_TRUE(det->B_Local->Enabled());
            EXPECT_EQ(det->DBEdit13->Color(), clWindow);
        },
        [&] {
            // Runs after Insert and before the form shows. Origin "M" makes this an entry-note
            // title, and clearing the local company ensures that the 893 found later was written
            // by the exit of the company edit.
            Q->FieldByName("ORIGEM")->SetAsString(QStringLiteral("M"));
            Q->FieldByName("CODIGO_EMPRESA_LOCAL")->Clear();
        });
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarCampos, SpeciesMustBeGrantedAndTheNumberIsCleaned)
{
    NoDetalhe(8901, [&] {
        det->DBEdit15->SetEnabled(true);
        det->DBEdit1->SetEnabled(true);
        // N89 is a registered species, but the fixture grants the login only 8901 and 8903. The
        // refusal is therefore about permission and not about an unknown code.
        driver.ExpectMessage(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        Digita(det->DBEdit15, QStringLiteral("N89"), det->DBEdit1);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtInformation);
        // A refused species leaves nothing behind: the code, its description and the text of the
        // edit are all emptied, and the focus returns so that another code can be typed.
        EXPECT_TRUE(Q->FieldByName("CODIGO_ESPECIE")->IsNull());
        EXPECT_TRUE(Q->FieldByName("DESCRICAO_ESPECIE_TITULO")->IsNull());
        EXPECT_TRUE(det->DBEdit15->Text().isEmpty());
        EXPECT_EQ(det->ActiveControl(), det->DBEdit15);
        Digita(det->DBEdit15, QStringLiteral("E89"), det->DBEdit1);
        EXPECT_EQ(Valor("DESCRICAO_ESPECIE_TITULO"), QStringLiteral("Espécie Extra"));
        // Each character is replaced one for one, so the length stays at ten. The "ã" becomes "a",
        // while "~", "$" and "º" each become a dot; "ç", the hyphen and the digit stay as typed.
        Digita(det->DBEdit1, QStringLiteral("Ação~ç$º-1"), det->DBEdit15);
        EXPECT_EQ(Valor("NUMERO_TITULO"), QStringLiteral("Açao.ç..-1"));
    });
    driver.ExpectNoErrors();
}

// The supplier exit has three outcomes: it clears the name in silence, it fills the data and also
// warns, or it just fills the data. The cases run one after another on the same title, so what one
// leaves in the fields is the starting point of the next.
TEST_F(TituloPagarCampos, TheSupplierExitFillsAndWarnsByState)
{
    NoDetalhe(8901, [&] {
        det->DBEdit2->SetEnabled(true);
        struct Caso {
            const char *Codigo;
            const char *Mensagem;   // "" none
            const char *Legenda;
            TMsgDlgType Tipo;
            const char *Razao;
            const char *Cgc;
            const char *Pessoa;
        };
        const QString inativo = QStringLiteral(
            "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        const QString bloqueado = QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado");
        const Caso casos[] = {
            // not registered or inactive: only the name goes, silently
            {"8999", "", "", mtInformation, "", "11222333000181", "J"},
            {"8905", "", "", mtInformation, "", "11222333000181", "J"},
            {"8902", "I", "", mtError, "Entidade Inativa Ltda", "12345678909", "F"},
            {"8903", "B", "Fornecedor bloqueado", mtWarning, "Fornecedor Bloqueado", "11444777000161", "J"},
            {"8904", "I", "", mtError, "Inativo e Bloqueado", "11444777000161", "J"},
            {"8901", "", "", mtInformation, "Charqueada Campos Ltda", "11222333000181", "J"},
        };
        for (const Caso &c : casos) {
            // The count before the exit lets the check below ask for exactly one new message, or
            // none for the silent cases. Looking at the last message alone would miss a second
            // one.
            const size_t vistas = driver.MessagesSeen().size();
            if (*c.Mensagem)
                driver.ExpectMessage(*c.Mensagem == 'I' ? inativo : bloqueado);
            Digita(det->DBEdit2, QString::fromLatin1(c.Codigo), det->DBEdit1);
            EXPECT_TRUE(driver.Done()) << c.Codigo;
            EXPECT_EQ(driver.MessagesSeen().size(), vistas + (*c.Mensagem ? 1 : 0)) << c.Codigo;
            if (*c.Mensagem) {
                const TMessageRequest &r = driver.MessagesSeen().back().request;
                EXPECT_EQ(r.type, c.Tipo) << c.Codigo;
                if (*c.Legenda)
                    EXPECT_EQ(r.caption, QString::fromUtf8(c.Legenda));
                // A warning keeps the user in the field although the data was filled in, so the
                // next case types into an edit that already has the focus.
                EXPECT_EQ(det->ActiveControl(), det->DBEdit2) << c.Codigo;
            }
            EXPECT_EQ(Valor("RAZAO_SOCIAL_FORNECEDOR"), QString::fromUtf8(c.Razao)) << c.Codigo;
            EXPECT_EQ(Valor("CGC_FORNECEDOR"), QString::fromLatin1(c.Cgc)) << c.Codigo;
            EXPECT_EQ(Valor("TIPO_PESSOA_FORNECEDOR"), QString::fromLatin1(c.Pessoa)) << c.Codigo;
        }
    });
    driver.ExpectNoErrors();
}

// The ownership rule depends on the origin of the title, so the contract edit is tried on an
// expense title and again on a contract title. The carrier bank is checked along the way on the
// first of them.
TEST_F(TituloPagarCampos, ContractsBelongToTheSupplierOnContractTitlesAndAnUnknownBankHasNoName)
{
    const QString alheio = QStringLiteral("Este contrato não pertence a este fornecedor !");
    // origin "D": any contract passes
    NoDetalhe(8901, [&] {
        det->DBEdit18->SetVisible(true);
        det->DBEdit18->SetEnabled(true);
        // The fixture registers no contract 77777. The focus moves on even so, which shows that
        // the ownership check is not applied to a title of origin "D".
        Digita(det->DBEdit18, QStringLiteral("77777"), det->DBEdit1);
        EXPECT_EQ(det->ActiveControl(), det->DBEdit1);
        // carrier bank not registered: empty name, no message
        det->DBEdit10->SetEnabled(true);
        Digita(det->DBEdit10, QStringLiteral("891"), det->DBEdit7);
        EXPECT_EQ(Valor("NOME_BANCO"), QStringLiteral("Banco Campos"));
        // The name was filled by bank 891 just before, so an empty name here means that the exit
        // cleared it and not that it had never been set.
        Digita(det->DBEdit10, QStringLiteral("899"), det->DBEdit7);
        EXPECT_EQ(Valor("NOME_BANCO"), QString());
        // the bank lookup finds a name by a word typed in any case
        det->b_Banco->SetEnabled(true);
        // Escolhe picks a row from what the dialog has loaded; this case has to use the search
        // itself and so needs its own handler. The word is typed in lower case while the bank is
        // stored as "Banco Campos", and the single match is the row that B_OK takes.
        driver.ExpectModal(P1, [&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            p->RadioButton1->SetChecked(true);
            FormDriver::Type(p->Word_Search, QStringLiteral("campos"));
            FormDriver::Click(p->B_Pesquisa);
            EXPECT_EQ(p->Query->RecordCount(), 1);
            FormDriver::Click(p->B_OK);
        });
        FormDriver::PressKey(det->DBEdit10, Qt::Key_F3);
        EXPECT_EQ(Valor("NOME_BANCO"), QStringLiteral("Banco Campos"));
    });
    // origin "T": another supplier's contract is refused, one without a
    // supplier or of the title's supplier passes
    NoDetalhe(8902, [&] {
        // On a contract title the form must show this edit by itself; on the expense title above
        // the test had to make it visible.
        ASSERT_TRUE(det->DBEdit18->Visible());
        det->DBEdit18->SetEnabled(true);
        driver.ExpectMessage(alheio);
        // Contract 8902 belongs to supplier 8906 while the title is of supplier 8901, so it is
        // refused and the focus stays. Of the two codes tried next, 8903 has no supplier and 8901
        // has the supplier of the title.
        Digita(det->DBEdit18, QStringLiteral("8902"), det->DBEdit1);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtWarning);
        EXPECT_EQ(det->ActiveControl(), det->DBEdit18);
        for (const char *ok : {"8903", "8901"}) {
            Digita(det->DBEdit18, QString::fromLatin1(ok), det->DBEdit1);
            EXPECT_EQ(det->ActiveControl(), det->DBEdit1) << ok;
        }
    });
    driver.ExpectNoErrors();
}

// Walks one title through the date rules in order. The dates are set on the fields and the rules
// are triggered by moving the focus, so before each step the focus has to be on the edit whose
// exit is meant.
TEST_F(TituloPagarCampos, DueDatesAreRequiredAndKeepTheDiscountDateBeforeThem)
{
    NoDetalhe(8901, [&] {
        for (TWinControl *c : std::initializer_list<TWinControl *>{det->DBDateEdit2, det->DBDateEdit3, det->DBDateEdit4})
            c->SetEnabled(true);
        TField *vencimento = Q->FieldByName("DATA_VENCIMENTO");
        TField *original = Q->FieldByName("DATA_VENCIMENTO_ORIGINAL");
        TField *desconto = Q->FieldByName("DATA_DESCONTO");
        // an empty due date
        driver.ExpectMessage(QStringLiteral("Atenção! Informe a data de vencimento! "));
        FormDriver::Focus(det->DBDateEdit3);
        // Cleared only once the focus is already on the due date. Clearing it earlier would let
        // another edit's exit meet the empty date first, and the one for the original date would
        // fill it in.
        vencimento->Clear();
        FormDriver::Focus(det->DBDateEdit4);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtInformation);
        EXPECT_EQ(det->ActiveControl(), det->DBDateEdit3);
        // TDateTime counts in days, so this is three days after the original date. A valid due
        // date is needed before the focus can leave the edit, which the empty one had just held
        // back.
        vencimento->SetAsDateTime(TDateTime(original->AsDateTime().Value() + 3));
        // leaving the original due date copies it into an empty due date
        FormDriver::Focus(det->DBDateEdit2);
        vencimento->Clear();
        FormDriver::Focus(det->DBEdit7);
        EXPECT_EQ(vencimento->AsDateTime().Value(), original->AsDateTime().Value());
        // ... and changes nothing once one is set
        vencimento->SetAsDateTime(TDateTime(original->AsDateTime().Value() + 3));
        FormDriver::Focus(det->DBDateEdit2);
        FormDriver::Focus(det->DBEdit7);
        EXPECT_EQ(vencimento->AsDateTime().Value(), original->AsDateTime().Value() + 3);
        // a due date before the discount date clears the discount date
        desconto->SetAsDateTime(TDateTime(vencimento->AsDateTime().Value() + 1));
        driver.ExpectMessage(QStringLiteral(
            "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"));
        FormDriver::Focus(det->DBDateEdit3);
        FormDriver::Focus(det->DBEdit7);
        EXPECT_TRUE(desconto->IsNull());
        EXPECT_EQ(det->ActiveControl(), det->DBDateEdit4);
    });
    driver.ExpectNoErrors();
}

// The party is accepted through an account record that links its entity to the entity of the
// title's supplier. Supplier 8901 has two such records, one for a company and one for a person,
// which gives both kinds of document.
TEST_F(TituloPagarCampos, TheFavouredPartyShowsItsAccountAndDocumentKind)
{
    NoDetalhe(8901, [&] {
        det->PageControl1->SetActivePage(det->tbFavorecido);
        det->edtFavorecido->SetEnabled(true);
        struct Caso {
            const char *Codigo;
            const char *Rotulo;
            const char *Mascara;
            const char *Banco, *Agencia, *Conta;
        };
        // The bank, branch and account texts are joined from the account record with a hyphen
        // before the digit: 1234 and 5 give "1234-5". The second account has no digit and keeps
        // the hyphen, giving "12345-". The label and mask follow the person type, and the masks
        // are the ones the fixture stores in config_korva.
        const Caso casos[] = {
            {"8906", "CNPJ", "99.999.999/9999-99;0;_", "891-Banco Campos", "1234-5", "12345-6"},
            {"8907", "CPF", "999.999.999-99;0;_", "891-Banco Campos", "4321-0", "12345-"},
        };
        for (const Caso &c : casos) {
            Digita(det->edtFavorecido, QString::fromLatin1(c.Codigo), det->DBEditCNPJ);
            EXPECT_EQ(det->lblCNPJ->Caption(), QString::fromLatin1(c.Rotulo)) << c.Codigo;
            EXPECT_EQ(det->MascaraCGCFavorecido, QString::fromLatin1(c.Mascara)) << c.Codigo;
            EXPECT_EQ(Valor("BANCO_FAV"), QString::fromLatin1(c.Banco)) << c.Codigo;
            EXPECT_EQ(Valor("CODIGO_AGENCIA_FAV"), QString::fromLatin1(c.Agencia)) << c.Codigo;
            EXPECT_EQ(Valor("CONTA_CORRENTE_FAV"), QString::fromLatin1(c.Conta)) << c.Codigo;
            EXPECT_EQ(det->DBEditContaFav->Text(), QString::fromLatin1(c.Conta)) << c.Codigo;
        }
        // Both values belong to the last case of the loop, 8907: the account number without the
        // digit part, and the type of the account holder.
        EXPECT_EQ(Valor("CONTA_FAVORECIDO_CCE"), QStringLiteral("12345"));
        EXPECT_EQ(Valor("TIPO_PESSOA_FAVORECIDO_CCE"), QStringLiteral("F"));
        // no account record of the title's supplier for that party
        driver.ExpectMessage(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        Digita(det->edtFavorecido, QStringLiteral("8903"), det->DBEditCNPJ);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtWarning);
        EXPECT_EQ(det->ActiveControl(), det->edtFavorecido);
        for (const char *c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            EXPECT_TRUE(Q->FieldByName(QString::fromLatin1(c))->IsNull()) << c;
    });
    driver.ExpectNoErrors();
}

TEST_F(TituloPagarCampos, TheFavouredDocumentOfAModalityIsCheckedWhenTheConfigurationAsks)
{
    det->MainTable = Q;
    struct Caso {
        const char *Validar;
        const char *Razao, *Tipo, *Documento;
        const char *Mensagem;   // "" passes
    };
    // Without a favoured name the document is not checked at all, while with a name an empty
    // document is refused. 12345678909 has the right CPF check digits and 12345678900 does not.
    // The last row repeats the data of the second with the configuration switched off, so the same
    // input now passes.
    const Caso casos[] = {
        {"1", "", "J", "", ""},
        {"1", "Favorecido", "J", "", "CNPJ do Favorecido inválido !"},
        {"1", "Favorecido", "J", "11444777000161", ""},
        {"1", "Favorecido", "F", "12345678900", "CPF do Favorecido inválido !"},
        {"1", "Favorecido", "F", "12345678909", ""},
        {"0", "Favorecido", "J", "", ""},
    };
    for (const Caso &c : casos) {
        // The UPDATE needs no WHERE because the fixture leaves a single row in config_korva. The
        // value changes between calls on the same form, so the check has to see the new setting
        // and not one kept from an earlier call.
        korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET validar_cnpj_cpf = %1").arg(QLatin1String(c.Validar)));
        TQuery m(QStringLiteral("Q_Modalidade"), QStringLiteral("Data_Base"));
        // Builds a one-row dataset with just the three columns the check is given, from parameters
        // alone, so no payment modality has to be stored. The casts give the columns a text type
        // that bare parameters would not have.
        m.SQL().SetText(QStringLiteral("SELECT CAST(:R AS VARCHAR) AS RAZAO_SOCIAL_FAVORECIDO, CAST(:T AS VARCHAR) AS "
                                       "TIPO_PESSOA_FAVORECIDO, CAST(:D AS VARCHAR) AS CNPJ_CPF_FAVORECIDO"));
        m.ParamByName("R").SetAsString(QString::fromUtf8(c.Razao));
        m.ParamByName("T").SetAsString(QString::fromLatin1(c.Tipo));
        m.ParamByName("D").SetAsString(QString::fromLatin1(c.Documento));
        m.Open();
        if (*c.Mensagem) {
            driver.ExpectMessage(QString::fromUtf8(c.Mensagem));
            // The message is shown first and EAbort then stops the caller. By convention EAbort is
            // a silent exception, so the user is not shown a second error.
            EXPECT_THROW(det->ValidaDocumentoFavorecido(&m), EAbort) << c.Documento;
            EXPECT_EQ(driver.MessagesSeen().back().request.type, mtError);
        } else {
            EXPECT_NO_THROW(det->ValidaDocumentoFavorecido(&m)) << c.Razao << c.Documento;
        }
    }
}

TEST_F(TituloPagarCampos, TheApportionmentTableWritesTheCostRowsAfterSavingTheTitle)
{
    // Reduces the cost rows to one line in a fixed order, such as "891:33.33 892:33.33".
    // string_agg gives NULL when there are no rows, and coalesce turns that into "none", so an
    // empty result is compared like the others.
    const QString custos = QStringLiteral(
        "SELECT coalesce(string_agg(codigo_empenho || ':' || valor, ' ' ORDER BY codigo_empenho), 'none') "
        "FROM korva_fin.custo_titulo_pagar "
        "WHERE sequencial_titulo_pagar = 8901");
    const QString pergunta = QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Rateio Campos?");
    // No: the title is saved, nothing else is written.
    NoDetalhe(8901, [&] {
        // An unsaved change made on purpose. NoDetalhe cancels pending edits before closing, so
        // finding this text in the database afterwards shows that the button saved the title, even
        // though the answer was No.
        Q->FieldByName("OBSERVACAO")->SetAsString(QStringLiteral("antes da tabela"));
        Digita(det->Edit2, QStringLiteral("8901"), det->DBEdit7);
        EXPECT_EQ(det->Label44->Caption(), QStringLiteral("Rateio Campos"));
        driver.ExpectMessage(pergunta, mrNo);
        FormDriver::Click(det->SpeedButton5);
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtConfirmation);
        // The title goes back to edit after it was saved, so the user can go on typing in the same
        // form.
        EXPECT_TRUE(Q->State() == dsEdit);
    });
    EXPECT_EQ(Um(QStringLiteral("SELECT observacao FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8901")),
              QStringLiteral("antes da tabela"));
    EXPECT_EQ(Um(custos), QStringLiteral("none"));
    // Yes: the rows add up to the value exactly, the last taking the rest.
    NovaLista();
    NoDetalhe(8901, [&] {
        Digita(det->Edit2, QStringLiteral("8901"), det->DBEdit7);
        driver.ExpectMessage(pergunta, mrYes);
        FormDriver::Click(det->SpeedButton5);
        EXPECT_EQ(det->Q_Custo_Titulo_Pagar->RecordCount(), 3);
    });
    // 33.3333% of 100.00 rounds to 33.33, twice, which leaves 33.34 for the last row. Rounding the
    // last row by itself would also give 33.33, and the total would be 99.99.
    EXPECT_EQ(Um(custos), QStringLiteral("891:33.33 892:33.33 893:33.34"));
    driver.ExpectNoErrors();

    // Inside a caller's transaction the rows join it: the caller decides.
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 8901"));
    NovaLista();
    pagartest::AbreComoChamador(lista, 0, 8901);
    det->MainTable = Q;
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    db->StartTransaction();
    det->Edit2->SetText(QStringLiteral("8901"));
    // The form is not shown here and the text is set directly, so no focus change happens. The
    // exit handler has to be called by hand to load the table name that the question contains.
    det->Edit2Exit(det->Edit2);
    driver.ExpectMessage(pergunta, mrYes);
    det->SpeedButton5Click(det->SpeedButton5);
    // The button must neither commit nor roll back a transaction it did not start. The check is an
    // ASSERT because the lines that follow, including the Rollback, make no sense without an open
    // transaction.
    ASSERT_TRUE(db->InTransaction());
    EXPECT_EQ(det->Q_Custo_Titulo_Pagar->RecordCount(), 3);
    // The form's own query sees three rows while this reading sees none: it does not share the
    // caller's transaction, so it shows that nothing has been committed yet.
    EXPECT_EQ(Um(custos), QStringLiteral("none"));
    db->Rollback();
    EXPECT_EQ(Um(custos), QStringLiteral("none"));
}

TEST_F(TituloPagarCampos, TheApportionmentTableWritesAllItsRowsOrNone)
{
    // Describes the operation to the fault helper: the table to watch, how to return to a title
    // without cost rows, and the action itself. A table that the button also had to write in full
    // or not at all would have to be added to Tables.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.custo_titulo_pagar")};
    c.Fresh = [] {
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 8901"));
    };
    // Written so that it can be run again and again: each run opens the title anew, leaves the
    // table edit so its name is loaded, and queues its own answer, since an expected message
    // serves one question.
    c.Operation = [&] {
        NovaLista();
        pagartest::AbreComoChamador(lista, 0, 8901);
        det->MainTable = Q;
        det->Edit2->SetText(QStringLiteral("8901"));
        det->Edit2Exit(det->Edit2);
        driver.ExpectMessage(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Rateio Campos?"),
                             mrYes);
        det->SpeedButton5Click(det->SpeedButton5);
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// A title reaches its entry note by one of three routes: the note number on the title itself, the
// due dates of the note, or a livestock settlement. The cases take each route in turn and end with
// a title that has no note.
TEST_F(TituloPagarCampos, EachSourceListsItsEntryNoteOnceWithPaidValueAndAdvances)
{
    det->MainTable = Q;
    struct Caso {
        double Titulo;
        const char *Linha;   // "" no note
    };
    // Note 8901 has two purchase orders but must stay one row, with the orders joined as "71, 72".
    // Note 8902 totals 55.00: 40.00 from title 8904 and 15.00 from the advance 8906, so both
    // titles show 15,00 as advance but their own paid value. For 8905 the 7,00 and the order 555
    // with its date come from the settlement.
    const Caso casos[] = {
        {8903, "8901|1001|NFE|1|8901 - Gado|500,00|500,00|0,00|71, 72"},
        {8904, "8902|1002|NFE|2|8901 - Gado|55,00|40,00|15,00|"},
        {8905, "8903|1003|NFE|3|8901 - Gado|70,00|70,00|7,00|555 - 01/12/2026"},
        {8906, "8902|1002|NFE|2|8901 - Gado|55,00|15,00|15,00|"},
        {8901, ""},
    };
    for (const Caso &c : casos) {
        pagartest::AbreComoChamador(lista, 0, c.Titulo);
        TQuery *n = det->Q_NotaEntrada;
        n->Close();
        // The parameter is read when the query opens, so the query is closed first and given the
        // title's key before Open.
        n->ParamByName("CHAVE").SetAsFloat(c.Titulo);
        n->Open();
        QStringList linhas;
        // Every row is collected, so a note listed twice gives a second line and fails the
        // comparison. DisplayText is used because the expected values, such as "500,00", are
        // written as the user sees them.
        for (n->First(); !n->Eof(); n->Next()) {
            QStringList l;
            for (const char *f : {"SEQUENCIAL_NOTA_ENTRADA", "NOTA_ENTRADA", "ESPECIE", "SERIE", "CATEGORIA", "VALOR_TOTAL",
                                  "VALOR_PAGO", "ADIANTAMENTO", "ORDEM_COMPRA"})
                l << n->FieldByName(QString::fromLatin1(f))->DisplayText();
            linhas << l.join(u'|');
        }
        EXPECT_EQ(linhas.join(u'\n').toStdString(), std::string(c.Linha)) << c.Titulo;
        // The attachments button follows the same query: enabled when the title has a note and
        // disabled when the list is empty.
        EXPECT_EQ(det->B_AnexosNotaEntrada->Enabled(), *c.Linha != 0) << c.Titulo;
    }
}

} // namespace

namespace {

TEST_F(TituloPagarCampos, TheApprovalsCountIsReadForTheTitlesCompanyOrEveryCompany)
{
    // Gives the two companies different counts, 2 for 891 and 3 for 893, so the number read back
    // tells which company was used.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.parametros SET qtde_aprovacao_financeira = CASE codigo_empresa WHEN 891 THEN 2 ELSE 3 END "
        "WHERE codigo_empresa IN (891, 893)"));
    det->MainTable = Q;
    pagartest::AbreComoChamador(lista, 0, 8901);
    TQuery *p = det->Q_Parametros;
    p->Close();
    // The parameter is deliberately given the other company. Taken as it stands the query would
    // answer 3; the expected 2 shows that opening it puts in the company of title 8901, which is
    // 891.
    p->ParamByName("EMPRESA").SetAsFloat(893);   // the title's company wins when it opens
    p->Open();
    EXPECT_EQ(p->FieldByName("QTDE_APROVACAO_FINANCEIRA")->AsInteger(), 2);
    // a new title without a company: the largest of all companies
    Q->Insert();
    // Cleared after the insert, so that a company filled in by default on the new row does not
    // hide the case being tested.
    Q->FieldByName("CODIGO_EMPRESA")->Clear();
    p->Close();
    p->Open();
    // At least 3 and not exactly 3, because the database may hold parameters of companies outside
    // this fixture with a larger count.
    EXPECT_GE(p->FieldByName("QTDE_APROVACAO_FINANCEIRA")->AsInteger(), 3);
    Q->Cancel();
}

} // namespace
