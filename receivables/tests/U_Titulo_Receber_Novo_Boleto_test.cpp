// The boleto actions of a receivable title and the list's tool-bar actions
// against the real database, driven as the user does: the invoice test,
// view, refresh, complement, substitute, send, the credit-bureau boleto,
// the boleto batch over the marked titles, the export and the listing.

#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/report/PageReport.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Notify.h"
#include "receivables/U_Rel_DivergenciaHomologacao.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "tests/support/FaultInjection.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using korvatest::FormDriver;
using receivertest::Linhas;

// Drives the receivable title list and its boleto tab through real button clicks, then checks the
// dialogs that appeared and the rows left in the database. Before each test one fixture class
// reloads a fixed set of titles dated from the server's own day, creates the list form and keeps
// pointers to its detail form and its query. Tests put the query on one title, or open it for the
// company and mark rows, and then click. A FormDriver has to know the expected messages and modals
// before the click, because the click returns only after they have been answered. Results are read
// back with plain SQL, so a form that merely shows the right thing does not pass.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Company 5801 (mails boletos, withdrawal instruction 5801) and bank 107
// issuing by Bradesco's rules. Account 58101 with collection species 5810
// ("CO") is the pair the boletos are made for; species 5811 is of another
// collection type. Titles 58101..58199; customer 5811 with entity 5811.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.serasa_pefin_item_documento WHERE id_serasa_pefin_item BETWEEN 58101 AND 58199;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber IN
  (SELECT sequencial_titulo_gerado FROM korva_fin.serasa_pefin_item WHERE id_serasa_pefin_item BETWEEN 58101 AND 58199);
DELETE FROM korva_fin.serasa_pefin_item WHERE id_serasa_pefin_item BETWEEN 58101 AND 58199;
DELETE FROM korva_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 58101 AND 58199;
DELETE FROM korva_fin.recebimento_titulo WHERE sequencial_titulo_receber BETWEEN 58101 AND 58199;
DELETE FROM korva_fin.item_conversao_receber WHERE sequencial_titulo_receber BETWEEN 58101 AND 58199;
DELETE FROM korva_fin.titulo_receber WHERE codigo_empresa = 5801;
DELETE FROM korva_mat.nota_saida WHERE sequencial_nota_saida BETWEEN 58101 AND 58199;
DELETE FROM korva_nfe.nota_fiscal WHERE id_nota_fiscal BETWEEN 58101 AND 58199;
DELETE FROM korva_fin.instrucao_cobranca WHERE codigo_instrucao_cobranca IN (5801, 5802);
DELETE FROM korva_fin.historico_homologacao WHERE sequencial_conta_corrente BETWEEN 58101 AND 58103;
DELETE FROM korva_fin.homologacao_boleto WHERE sequencial_conta_corrente BETWEEN 58101 AND 58103;
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 58101 AND 58103;
DELETE FROM korva_fin.agencia WHERE sequencial_agencia = 58101;
DELETE FROM korva_fin.especie_cobranca WHERE id_especie_cobranca IN (5810, 5811);
DELETE FROM korva_fin.carteira WHERE codigo_carteira = 5810;
DELETE FROM korva_fin.cliente WHERE codigo_cliente = 5811;
DELETE FROM korva_ven.entidade_email WHERE id_entidade = 5811;
DELETE FROM korva_ven.entidade WHERE id_entidade = 5811;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 5801;
DELETE FROM korva_ven.parametros WHERE codigo_empresa = 5801;
DELETE FROM korva.auto_texto WHERE id_auto_texto = 5801;
DELETE FROM korva.notificacao_anexo; DELETE FROM korva.notificacao;
DELETE FROM korva_fin.cep WHERE cep = '88000-581';
DELETE FROM korva_fin.cidade WHERE codigo_cidade = 5810;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES (5801, 'Frigorífico Lote', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 5801;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 5801);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber)
  VALUES (58001, 'Operador', 'KORVA_APP', 1) ON CONFLICT (username) DO UPDATE SET visualizar_titulo_receber = 1;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (107, 'Banco que emite como o Bradesco') ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE korva_fin.banco SET tipo_numeracao_boleto = 'C', numero_documento_boleto = NULL, local_pagamento = NULL,
  sequencial_conta_corrente = NULL, observacao_boleto = NULL WHERE codigo_banco = 107;
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (5810, 'Chapecó', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade) VALUES ('88000-581', 5810, 5810);
INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (5811, 'Açougue Lote');
INSERT INTO korva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
  VALUES (58110, 5811, 'FI', 'contas@acougue-lote.com.br');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, tipo_pessoa, endereco, numero, bairro, cep, id_entidade)
  VALUES (5811, 'Açougue "Lote", Ltda', '98.765.432/0001-10', 'J', 'Rua A', '1', 'Centro', '88000-581', 5811);
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao) VALUES (5810, 'Simples', '09');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira) VALUES
  (5810, 'Cobrança Lote', 'CO', 107, 5810), (5811, 'Carteira Lote', 'CA', 107, 5810);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, digito_agencia, nome)
  VALUES (107, '5811', 58101, '0', 'Centro') ON CONFLICT (codigo_banco, codigo_agencia) DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_empresa,
  numero_conta, digito, nome, codigo_cedente, digito_cedente, numero_boleto, utiliza_cobrebemx, tipo_remessa) VALUES
  (58101, 58101, 107, 5801, '58101', '6', 'Cobrança Lote', '1234567', '8', 0, 0, NULL),
  (58102, 58101, 107, 5801, '58102', '1', 'Sem homologação', '1234567', '8', 0, 0, NULL),
  (58103, 58101, 107, 5801, '58103', '2', 'Homologada', '1234567', '8', 0, 0, NULL);
INSERT INTO korva_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, homologado)
  VALUES (5810, 58101, 0), (5810, 58103, 1);
INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
  VALUES (1, 'Boletos', 'boletos@korva.com.br') ON CONFLICT DO NOTHING;
INSERT INTO korva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
  VALUES (5801, 1, 'Seu boleto', 'Segue o boleto do título.');
INSERT INTO korva_fin.parametros (codigo_empresa, enviar_email_boleto, id_auto_texto) VALUES (5801, 1, 5801);
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, tipo_complemento,
  atualiza_titulo) VALUES (5801, 'Pedido de baixa', NULL, NULL, 0), (5802, 'Abatimento', 'V', 'N', 1);
INSERT INTO korva_ven.parametros (codigo_empresa, desconto_abatimento_boleto, codigo_instrucao_cancelamento)
  VALUES (5801, 0, 5801);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  valor, mora_diaria, codigo_cliente, data_emissao, data_vencimento, data_vencimento_original, id_especie_cobranca,
  codigo_banco, sequencial_conta_corrente, situacao_aprovacao, data_baixa, origem) VALUES
  (58101, 5801, 5801, 'L-1', 1234.50, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58102, 5801, 5801, 'L-2', 200.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58103, 5801, 5801, 'L-3', 300.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58104, 5801, 5801, 'L-4', 400.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58105, 5801, 5801, 'L-5', 10.00, -100, 5811, %1 - 30, %1 - 10, %1 - 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58106, 5801, 5801, 'L-6', 60.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'F'),
  (58107, 5801, 5801, 'L-7', 70.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'F'),
  (58121, 5801, 5801, 'R-1', 11.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, NULL, 'A', NULL, 'D'),
  (58122, 5801, 5801, 'R-2', 12.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58102, 'A', NULL, 'D'),
  (58123, 5801, 5801, 'R-3', 13.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58103, 'A', NULL, 'F'),
  (58124, 5801, 5801, 'R-4', 14.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', %1 - 1, 'D'),
  (58125, 5801, 5801, 'R-5', 15.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5811, 107, 58101, 'A', NULL, 'D'),
  (58126, 5801, 5801, 'R-6', 16.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58102, 'A', NULL, 'D'),
  (58131, 5801, 5801, 'G-1', 31.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58132, 5801, 5801, 'G-2', 32.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58133, 5801, 5801, 'G-3', 33.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', NULL, 'D'),
  (58141, 5801, 5801, 'B-1', 41.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5811, 107, 58101, 'A', NULL, 'D'),
  (58142, 5801, 5801, 'B-2', 42.00, 0, 5811, %1 - 3, %1 + 10, %1 + 10, 5810, 107, 58101, 'A', %1 - 1, 'D');
INSERT INTO korva_ger.empenho (codigo_empenho, descricao) VALUES (58101, 'Vendas de carne') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
  VALUES (58101, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
UPDATE korva_fin.titulo_receber SET codigo_empenho = 58101, sequencial_especie_titulo = 58101 WHERE codigo_empresa = 5801;
INSERT INTO korva_nfe.nota_fiscal (id_nota_fiscal, numero_documento, serie, situacao) VALUES (58106, 9876, '1', 'P');
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, id_nota_fiscal)
  VALUES (58106, 5801, 9876, 'NF', '1', 58106), (58107, 5801, 9877, 'NF', '1', NULL);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_nota_saida) VALUES (58106, 58106, 58106), (58107, 58107, 58107), (58123, 58123, 58106);
INSERT INTO korva_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo,
  boleto_impresso, usuario_criacao, data_criacao, origem, valor_boleto) VALUES
  (58102, 58102, 'b58102.pdf', convert_to('%PDF-1.4 58102', 'UTF8'), 'KORVA_APP', localtimestamp(0), 'M', 200.00),
  (58103, 58103, 'b58103.pdf', convert_to('%PDF-1.4 58103', 'UTF8'), 'KORVA_APP', localtimestamp(0), 'M', 300.00),
  (58104, 58104, '../../Boleto 58104.pdf', convert_to('%PDF-1.4 58104', 'UTF8'), 'KORVA_APP', localtimestamp(0), 'M', 400.00),
  (58105, 58105, 'b58105.pdf', convert_to('%PDF-1.4 58105', 'UTF8'), 'KORVA_APP', localtimestamp(0), 'M', 10.00),
  (58141, 58141, 'b58141.pdf', convert_to('%PDF-1.4 58141', 'UTF8'), 'KORVA_APP', localtimestamp(0), 'M', 41.00),
  (58142, 58142, 'b58142.pdf', convert_to('%PDF-1.4 58142', 'UTF8'), 'KORVA_APP', localtimestamp(0), 'M', 42.00);
INSERT INTO korva_fin.titulo_receb_inconsistencia (id_titulo_receb_inconsistencia, sequencial_titulo_receber, mensagem)
  VALUES (nextval('korva_fin.sq_titulo_receb_inconsistencia'), 58141, 'Uma inconsistência antiga');
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, data, valor)
  VALUES (58102, 58102, %1 - 1, 50.00);
INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber, codigo_instrucao_cobranca)
  VALUES (58103, 58103, 5802), (58105, 58105, 5801);
)SQL");

// Asked when a title has no stored boleto; the tests answer it with No.
const QString kNaoExiste = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");
// Shown in a dialog after a click, but in the batch it arrives as an error that ends the run, so
// both paths are compared with this one text.
const QString kRecebimento = QStringLiteral(
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!");
// Title 58103 triggers this through its instruction 5802, which the fixture defines with
// atualiza_titulo = 1.
const QString kModificado = QStringLiteral("Operação não permitida porque o valor original do título já foi "
                                           "modificado. Por favor utilize a opção Substituir ou Complementar!");
// The mirror image of the receipts refusal: complementing needs a receipt, while refreshing and
// substituting need none.
const QString kSemRecebimento = QStringLiteral(
    "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção Substituir!");
// The text without its closing advice. A click shows it with " Por favor, verifique!" added, while
// the batch raises and records it exactly as written here. 9876 is the number of the fixture's
// invoice 58106, whose situation is 'P'.
const QString kNota = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 9876 estiver Autorizada!");
// Comes up for account 58101 with species 5810 while their homologacao_boleto row has homologado =
// 0.
const QString kEmHomologacao = QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!");
// Typed into the dialog for one title and later looked for on two, which shows that the second
// title took it over.
const QString kJustificativa = QStringLiteral("Boletos do lote de dezembro");

// Each test gets newly loaded rows and a new form, so a test may change titles, homologation or
// parameters without putting them back. Files in the user's temporary folder are not covered by
// this and have to be removed by the test that leaves them.
class TituloReceberBoleto : public frametest::ModuleTest {
protected:
    // The rows must exist before the form is created and shown, since showing it runs a search.
    // The pointers are set in between, once the form exists.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // A ready SQL date literal, such as DATE '2024-05-10'. It takes the server's day, not the
        // test machine's, so that due dates and overdue days agree with what the server computes.
        hoje = QStringLiteral("DATE '%1'").arg(DataHoraServidor().ToDate().toString(Qt::ISODate));
        // Only %1 is filled in. The '%PDF-1.4' texts in the fixture stay as they are, because
        // arg() replaces a percent sign only when a place number follows it. With the literal
        // above, "%1 + 10" becomes a due date ten days ahead.
        korvatest::AdminExec(Fixture.arg(hoje));
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
        lista = F_Titulo_Receber_Novo;
        detalhe = lista->F_Titulo_Receber_Novo_Detalhe;
        Q = lista->Q_Titulo_Receber;
        // Shown once, as the user has it: its own first search runs now,
        // not when a click first activates it.
        lista->show();
        FormDriver::FlushEvents();
    }
    // The form goes before the base class tears down what it was built on. The test for null
    // covers a SetUp that stopped before the form was created.
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        ModuleTest::TearDown();
    }
    // The detail over one title of the list, as its boleto tab sees it.
    void Abre(double chave)
    {
        receivertest::AbreTitulo(Q, chave);
        // A fatal assertion leaves only this helper, not the test that called it. The failure is
        // recorded, MainTable keeps its former value and the test runs on.
        ASSERT_FALSE(Q->IsEmpty());
        // The detail works on the list's own query rather than on a copy, so moving the list to
        // another row also moves the title that the detail's buttons act on.
        detalhe->MainTable = Q;
    }
    // Every title of the company in the list, in key order.
    void AbreEmpresa()
    {
        // Closed first so that the new parameters take effect with the Open below, also when a
        // test calls this a second time to read changed rows.
        Q->Close();
        Q->ParamByName("EMPRESA").SetAsInteger(5801);
        // The zero key asks for no particular title, so the company number decides which rows come
        // back.
        Q->ParamByName("CHAVE").SetAsFloat(0);
        Q->ParamByName("ABERTO").SetAsString(QStringLiteral("S"));
        // Settled titles have to be in the list too: 58124 and 58142 carry a settlement date and
        // are marked by the batch test.
        Q->ParamByName("LIQUIDADO").SetAsString(QStringLiteral("S"));
        Q->ParamByName("VENCIDO").SetAsString(QStringLiteral("S"));
        Q->Open();
    }
    // Marks the rows of these keys as the check column does.
    void Marca(const QList<int> &chaves)
    {
        // Used only to collect errors raised while marking; no dialog is expected here.
        FormDriver driver;
        // Declared after the driver and therefore destroyed before it, so the error check still
        // finds a living driver whichever way the helper ends.
        const auto fim = qScopeGuard([&] { driver.ExpectNoErrors(); });
        // Marks add up over several calls. After 58101 has been marked, a call with 58104 starts
        // from 1 and must end at 2.
        const int antes = lista->QuantidadeSelecionados();
        for (int r = 0; r < Q->RecordCount(); ++r) {
            int chave = 0;
            {
                // The row scope is closed before MarcaLinha is called, so the key is read from row
                // r without holding the query there while the mark is being set.
                TDataSet::TRowScope linha(Q, r);
                chave = Q->FieldByName("CHAVE")->AsInteger();
            }
            if (chaves.contains(chave))
                lista->MarcaLinha(r);
        }
        // The count also catches a key that is not in the list: it would be skipped silently in
        // the loop and leave the total one short.
        EXPECT_EQ(lista->QuantidadeSelecionados(), antes + chaves.size()) << driver.Errors().join(u'|').toStdString();
    }
    // The CHECK value of each row in list order, where 1 is a marked row. The tests ask only
    // whether a 1 is left after the batch.
    QList<int> Marcas()
    {
        QList<int> m;
        for (int r = 0; r < Q->RecordCount(); ++r) {
            TDataSet::TRowScope linha(Q, r);
            m << Q->FieldByName("CHECK")->AsInteger();
        }
        return m;
    }
    // Messages recorded for one title, oldest id first, or an empty list when there are none.
    // Comparing the whole list therefore also proves that no second message was added.
    static QStringList Inconsistencias(int titulo)
    {
        return Linhas(QStringLiteral("SELECT mensagem FROM korva_fin.titulo_receb_inconsistencia "
                                     "WHERE sequencial_titulo_receber = %1 ORDER BY id_titulo_receb_inconsistencia")
                          .arg(titulo));
    }
    // The number of boletos stored for the title. If the query gave no row, value(0) would be an
    // empty string and the result 0.
    static int Boletos(int titulo)
    {
        return Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = %1")
                          .arg(titulo))
            .value(0)
            .toInt();
    }

    // Kept as a member because later statements and the reloads inside the unit-of-work test need
    // the same date literal as SetUp.
    QString hoje;
    TF_Titulo_Receber_Novo *lista = nullptr;
    // This pointer and Q are borrowed from the list form; they are dead once TearDown has freed
    // it, and nothing here frees them separately.
    TF_Titulo_Receber_Novo_Detalhe *detalhe = nullptr;
    TQuery *Q = nullptr;
};

} // namespace

// One check ends in three ways depending on who calls: it returns quietly, it shows a message and
// raises EAbort, or, with the batch flag set, it raises an exception that carries the text.
TEST_F(TituloReceberBoleto, TheInvoiceMustBeAuthorisedOnAClickAndInTheBatch)
{
    // No electronic invoice behind the title, or none linked: it passes.
    for (double titulo : {58107.0, 58101.0}) {
        // 58107 is linked to an outgoing note whose id_nota_fiscal is null, and 58101 has no link
        // at all. Neither leads to an electronic invoice whose situation could be checked.
        FormDriver driver;
        EXPECT_NO_THROW(detalhe->VerificaSituacaoNota(titulo));
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
    // A click: the message with its advice, then a silent end.
    {
        FormDriver driver;
        driver.ExpectMessage(kNota + QStringLiteral(" Por favor, verifique!"));
        // EAbort stops the caller's work after the user has already been told, so no second error
        // dialog follows the message.
        EXPECT_THROW(detalhe->VerificaSituacaoNota(58106), EAbort);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtError);
    }
    // The batch: raised, nothing shown.
    detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
    FormDriver driver;
    // EAbort is caught ahead of the general handler, so that a silent end is reported as a failure
    // of its own. In the batch it would lose the text that has to be recorded for the title.
    try {
        detalhe->VerificaSituacaoNota(58106);
        ADD_FAILURE() << "no refusal";
    } catch (const EAbort &) {
        ADD_FAILURE() << "silent abort";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), kNota);
    }
    detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
    EXPECT_TRUE(driver.MessagesSeen().empty());
}

// A table of clicks that must change nothing. Each title carries exactly the condition its case is
// about, and the stored boletos are counted at the end.
TEST_F(TituloReceberBoleto, TheBoletoButtonsRefuseWhatTheTitleDoesNotAllow)
{
    struct Caso {
        const char *nome;
        double titulo;
        // A pointer to member, because the table is built apart from any one form instance;
        // detalhe->*c.botao below turns it into the actual button.
        TButton *TF_Titulo_Receber_Novo_Detalhe::*botao;
        QString mensagem;   // empty: nothing is said or shown
    };
    // 58102 has a receipt of 50.00, 58103 has an instruction that updates the title, and 58104 has
    // neither. 58105 has the withdrawal instruction and is ten days overdue on 10.00 with a daily
    // interest of -100, which takes its updated value below zero.
    const Caso casos[] = {
        {"refresh with receipts", 58102, &TF_Titulo_Receber_Novo_Detalhe::btnNovoBoleto, kRecebimento},
        {"substitute with receipts", 58102, &TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoleto, kRecebimento},
        {"refresh after a value change", 58103, &TF_Titulo_Receber_Novo_Detalhe::btnNovoBoleto, kModificado},
        {"complement without receipts", 58104, &TF_Titulo_Receber_Novo_Detalhe::btnComplementar, kSemRecebimento},
        {"substitute withdrawn with a negative updated value", 58105,
         &TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoleto, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Abre(c.titulo);
        FormDriver driver;
        if (!c.mensagem.isEmpty())
            driver.ExpectMessage(c.mensagem);
        FormDriver::Click(detalhe->*c.botao);
        EXPECT_TRUE(driver.Done());
        // Exactly one message, so the first refusal also ends the click. For 58105 the number must
        // be 0: the button neither asks nor explains.
        EXPECT_EQ(driver.MessagesSeen().size(), c.mensagem.isEmpty() ? 0u : 1u);
        driver.ExpectNoErrors();
    }
    // The withdrawal instruction is what the server finds, and the updated
    // value really is below zero.
    Abre(58105);
    // A default Currency is zero, so this reads "less than zero". Without it the silent case above
    // could pass for some other reason.
    EXPECT_LT(Q->FieldByName("VALOR_ATUALIZADO")->AsCurrency(), Currency());
    // Linhas joins the columns of a row with a bar. "1|0" means that 58105, which has the
    // company's cancellation instruction 5801, counts as withdrawn, and 58104, with no
    // instruction, does not.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT korva_fin.pkg_titulo_receber__possui_retirada_banco(58105), "
                                    "korva_fin.pkg_titulo_receber__possui_retirada_banco(58104)")),
              QStringList{QStringLiteral("1|0")});
    // The fixture gives each of the four titles one stored boleto, so 1 + 1 + 1 + 1 = 4 says that
    // the clicks have not changed the total.
    EXPECT_EQ(Boletos(58102) + Boletos(58103) + Boletos(58104) + Boletos(58105), 4);
}

// Covers both sides of the view button: a title without a boleto leads to a question, and one with
// a boleto leads straight to opening the stored file.
TEST_F(TituloReceberBoleto, ViewWithoutABoletoAsksAndNoDoesNothing)
{
    Abre(58101);
    FormDriver driver;
    driver.ExpectMessage(kNaoExiste, mrNo);
    FormDriver::Click(detalhe->btnVisualizaBoleto);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(driver.MessagesSeen().front().request.type, mtWarning);
    driver.ExpectNoErrors();
    EXPECT_EQ(Boletos(58101), 0);
    // Read here because the click has already made the detail open this query; the amount column
    // must show grouped thousands and two decimals.
    EXPECT_EQ(detalhe->qryTituloReceberBoleto->FieldByName("VALOR_BOLETO")->DisplayFormat, QStringLiteral(",0.00"));

    // With a stored boleto the newest one is opened through the desktop.
    receivertest::Desktop desktop;
    // The stored name is '../../Boleto 58104.pdf'. The check below expects the bare file name
    // inside the user's temporary folder, so the path parts of the stored name must not decide
    // where the copy is written.
    Abre(58104);
    FormDriver::Click(detalhe->btnVisualizaBoleto);
    driver.ExpectNoErrors();
    // Fatal, because first() on an empty list further down would be invalid.
    ASSERT_EQ(desktop.chamadas.size(), 1);
    // Only the end of the recorded call is compared, since whatever comes before the path depends
    // on how the desktop is asked to open a file.
    EXPECT_TRUE(desktop.chamadas.first().endsWith(PastaTemporariaUsuario() + QStringLiteral("Boleto 58104.pdf")))
        << desktop.chamadas.first().toStdString();
    // Viewing reads the stored boleto and must not add another one.
    EXPECT_EQ(detalhe->qryTituloReceberBoleto->RecordCount(), 1);
}

// Checks what the notification dialog has been given at the moment it opens: subject, text,
// recipient, tags and attachment. It is then cancelled, so the test ends before the sending step.
TEST_F(TituloReceberBoleto, SendFillsTheTagsAndTheAutomaticTextAndAttachesAPlainFile)
{
    Abre(58104);
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), mrYes);
    // The assertions inside the handler leave only the handler. This flag shows that the dialog
    // was reached at all.
    bool visto = false;
    driver.ExpectModal(QStringLiteral("TF_Notify"), [&](TForm *f) {
        visto = true;
        auto *n = dynamic_cast<TF_Notify *>(f);
        ASSERT_NE(n, nullptr);
        // Subject and text come from automatic text 5801, which the company's parameters name in
        // id_auto_texto.
        EXPECT_EQ(n->edtAssunto->Text(), QStringLiteral("Seu boleto"));
        EXPECT_TRUE(n->meMensagens->Text().contains(QStringLiteral("Segue o boleto do título.")));
        EXPECT_EQ(n->idProcesso, 1);
        EXPECT_EQ(n->vTabela, QStringLiteral("KORVA_VEN.ENTIDADE"));
        EXPECT_EQ(n->codigoEmpresa, 5801);
        ASSERT_NE(n->ListaEntidades, nullptr);
        // One title has one customer, so there is one recipient. Its number is that of entity
        // 5811, where the e-mail address is kept, which in this fixture equals the customer's
        // code.
        ASSERT_EQ(n->ListaEntidades->size(), 1);
        const TEntidade *e = n->ListaEntidades->first().second;
        EXPECT_EQ(e->idEntidade.toInt(), 5811);
        // Flattened to "name=value" strings so that one exact comparison covers both the tag and
        // its content.
        QStringList tags;
        for (const auto &t : e->ListaTags)
            tags << t.first + u'=' + t.second->valor.toString();
        EXPECT_EQ(tags.size(), 24);
        // The tag lists the bare file name; the '../../' of the stored name must not reach the
        // text of the message.
        EXPECT_TRUE(tags.contains(QStringLiteral("<LISTA_ANEXO>=Boleto 58104.pdf"))) << tags.join(u'\n').toStdString();
        EXPECT_TRUE(tags.contains(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>=Açougue \"Lote\", Ltda")));
        EXPECT_TRUE(tags.contains(QStringLiteral("<EMPRESA_RAZAO_SOCIAL>=Frigorífico Lote")));
        // contains() compares whole strings, so this passes only if the tag is present and its
        // value is empty.
        EXPECT_TRUE(tags.contains(QStringLiteral("<CLIENTE_TOTAL_ABERTOS>=")));
        ASSERT_EQ(n->listaAnexos.size(), 1);
        const QString caminho = n->listaAnexos.first().second->caminhoArquivo.toString();
        // absolutePath() has no slash at the end while the temporary folder's name has one, hence
        // the added character. Equality, not a prefix, shows that the file lies directly in that
        // folder.
        EXPECT_EQ(QFileInfo(caminho).absolutePath() + u'/', PastaTemporariaUsuario());
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // The bytes stored in the fixture, read back from disk, so the attachment exists with its
        // full content before the user could press send.
        EXPECT_EQ(arquivo.readAll(), QByteArray("%PDF-1.4 58104"));
        EXPECT_EQ(n->listaAnexos.first().second->idEntidade.toInt(), 0);
        // Closes the modal dialog so that the click on btnEnvia can return.
        f->SetModalResult(mrCancel);
    });
    FormDriver::Click(detalhe->btnEnvia);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// The same button with zero, one and two marks. Answering No keeps the marks, which is what lets
// the last step build on the one before.
TEST_F(TituloReceberBoleto, NoMarkWarnsAndOneOrTwoTitlesAskInSingularOrPlural)
{
    AbreEmpresa();
    {
        // Each step has its own driver, so a message left over from one step cannot satisfy the
        // next.
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Nenhum título foi selecionado."));
        FormDriver::Click(lista->b_Boleto);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtWarning);
    }
    Marca({58101});
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Confirma a geração do boleto do Título selecionado?"), mrNo);
        FormDriver::Click(lista->b_Boleto);
        EXPECT_TRUE(driver.Done());
    }
    // 58101 is still marked from the step above, so this makes two marks and the plural wording.
    Marca({58104});
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"), mrNo);
        FormDriver::Click(lista->b_Boleto);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Boletos(58101), 0);
}

// Marked titles without boleto that the batch refuses, marked titles with a
// boleto of another collection type or settled, and an unmarked one: one
// inconsistency per refused title, old ones replaced, nothing generated, no
// dialog; a pair without homologation brings up the divergence report.
TEST_F(TituloReceberBoleto, TheBatchRecordsOneInconsistencyPerRefusedTitle)
{
    AbreEmpresa();
    // The reasons differ by title: 58121 has no account, 58122's account has no homologation row,
    // 58123's invoice is not authorised, 58124 is settled, 58125 has a species of type 'CA' and
    // 58131's pair is still in homologation. 58141 and 58142 already have a boleto but fail on
    // species and settlement. 58126 stays unmarked.
    Marca({58121, 58122, 58123, 58124, 58125, 58131, 58141, 58142});
    receivertest::Desktop desktop;
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"), mrYes);
    bool relatorio = false;
    driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *f) {
        // Looked at while the preview is open, because it is the divergence report's form that has
        // to exist at that moment.
        relatorio = F_Rel_DivergenciaHomologacao != nullptr;
        f->SetModalResult(mrCancel);
    });
    FormDriver::Click(lista->b_Boleto);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_TRUE(relatorio);
    // Stored boletos of refused titles are not opened either: 58141 and 58142 have one, yet
    // nothing reaches the desktop.
    EXPECT_TRUE(desktop.chamadas.isEmpty());

    // The wording is fixed down to the spacing: the account number has a blank on each side within
    // the quotes and the species is padded to five digits, so 5810 appears as 05810.
    const QString homologacao = QStringLiteral(
        "ATENÇÃO: Não está homologada a impressão de boleto para a conta \" 58102 \", espécie de cobrança 05810 e não será "
        "possível a emissão do boleto, por favor, contacte o administrador do sistema!");
    const QString tipo = QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");
    const QString liquidado = QStringLiteral("Não é permitido gerar boleto de títulos liquidados!");
    struct Caso {
        int titulo;
        QStringList mensagens;
    };
    // The expected lists are complete. 58141 starts with an old message, so a list holding only
    // the species message proves that the old one went. 58126 shares its account and species with
    // 58122 but has no message, because only marked titles are examined.
    const Caso casos[] = {
        {58121, {QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!")}},
        {58122, {homologacao}},
        {58123, {kNota}},
        {58124, {liquidado}},
        {58125, {tipo}},
        {58126, {}},
        // a pair still in homologation: only one title at a time, from its own tab
        {58131, {QString(homologacao).replace(QStringLiteral("58102"), QStringLiteral("58101"))}},
        {58141, {tipo}},
        {58142, {liquidado}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Inconsistencias(c.titulo), c.mensagens) << c.titulo;
    // 58141 and 58142 are left out because the fixture already gives them a boleto.
    for (int t : {58121, 58122, 58123, 58124, 58125, 58126, 58131})
        EXPECT_EQ(Boletos(t), 0) << t;
    // The flag has to be down again after the batch; if it stayed up, the next refusal on the
    // boleto tab would be raised instead of shown with its advice.
    EXPECT_FALSE(detalhe->ImpressaoBoletoPelaTelaTituloReceber);
    EXPECT_FALSE(Marcas().contains(1));

    // The list read again shows the refused title's "Gerado" button.
    ASSERT_TRUE(Q->Locate(QStringLiteral("CHAVE"), 58122));
    // Answers for the row the query is on, which is why 58122 is located first. The message
    // recorded by the batch is visible only because the list has been read again.
    EXPECT_TRUE(lista->view_TituloReceberGeradoGetProperties());
    // Takes a picture of the list when the variable names a folder; without it the step is skipped
    // and the test's result is the same.
    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR")) {
        lista->show();
        lista->resize(1280, 640);
        FormDriver::Grab(lista, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Titulo_Receber_Novo_lote.png")));
    }
}

// One title of a pair in homologation from its boleto tab, then the pair
// homologated: two new titles in the batch show the dialog once, the second
// follows its choices; a marked title with a boleto is reprinted, and a
// reprint that fails is that title's inconsistency.
TEST_F(TituloReceberBoleto, TwoNewTitlesShowTheDialogOnceAndTheSecondFollowsItsChoices)
{
    // Declared before the launcher scope because its lambda writes into this list by reference.
    QStringList abertos;
    // Replaces the desktop launcher while the scope lives. Each request is noted and answered with
    // true, so the program carries on as if the file had been opened.
    TShellLauncherScope desktop([&](const QString &programa, const QStringList &argumentos) {
        abertos << programa + u' ' + argumentos.join(u' ');
        return true;
    });
    // 58104's stored file cannot be written where its copy goes: its reprint fails.
    const QString bloqueio = PastaTemporariaUsuario() + QStringLiteral("Boleto 58104.pdf");
    // An earlier test may have left a real file of this name, and a directory could not be created
    // over it.
    QFile::remove(bloqueio);
    // A directory with a child takes the place of the file. It can be neither opened for writing
    // nor removed as a file, so the copy for 58104 fails without touching permissions.
    ASSERT_TRUE(QDir().mkpath(bloqueio + QStringLiteral("/x")));
    // Other tests write the same file name into this folder, so the obstacle has to go even when
    // an assertion ends this test early.
    const auto desbloqueia = qScopeGuard([&] { QDir(bloqueio).removeRecursively(); });
    // The single road lets the pair in homologation through and keeps its reference.
    Abre(58131);
    {
        FormDriver driver;
        // The dialog is viewed and then left by its own buttons, as a user would do it for one
        // title. The justification is filled in before either is pressed.
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"), [&](TForm *f) {
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto *>(f);
            ASSERT_NE(d, nullptr);
            d->mmJustificativa->SetText(kJustificativa);
            FormDriver::Click(d->B_Visualiza);
            FormDriver::Click(d->B_Sair);
        });
        // 58131 belongs to the pair with homologado = 0. From its own tab this brings only a
        // warning, whereas the batch refuses the same title.
        driver.ExpectMessage(kEmHomologacao);
        FormDriver::Click(detalhe->btnNovoBoleto);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Boletos(58131), 1);
    EXPECT_EQ(detalhe->qryTituloReceberBoleto->RecordCount(), 1);
    // The first boleto of the pair leaves a reference in chave_boleto. PostgreSQL prints a true
    // boolean as "t".
    EXPECT_EQ(Linhas(QStringLiteral("SELECT chave_boleto IS NOT NULL FROM korva_fin.homologacao_boleto "
                                    "WHERE sequencial_conta_corrente = 58101")),
              QStringList{QStringLiteral("t")});
    // From here on the pair passes the batch's homologation check, which refused 58131 in the test
    // above.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.homologacao_boleto SET homologado = 1 WHERE sequencial_conta_corrente = 58101"));

    // The batch: one dialog for the first new title, the other follows unseen;
    // 58104 is reprinted.
    AbreEmpresa();
    Marca({58132, 58133, 58104});
    // The batch walks the list in its own order, which the list leaves to the
    // server: the dialog belongs to whichever new title comes first.
    int primeiroNovo = 0;
    // Stops at the first of the two new titles. 58104 is passed over because it has a stored
    // boleto and is reprinted without a dialog.
    for (int r = 0; r < Q->RecordCount() && primeiroNovo == 0; ++r) {
        TDataSet::TRowScope linha(Q, r);
        const int chave = Q->FieldByName("CHAVE")->AsInteger();
        if (chave == 58132 || chave == 58133)
            primeiroNovo = chave;
    }
    // The single boleto above was opened as well; without clearing, the count at the end would
    // include it.
    abertos.clear();
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"), mrYes);
    int dialogos = 0;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"), [&](TForm *f) {
        ++dialogos;
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto *>(f);
        ASSERT_NE(d, nullptr);
        // A dialog for the other new title would mean that the batch does not follow the order of
        // the list.
        EXPECT_EQ(d->SequencialTitulo, primeiroNovo);
        EXPECT_FALSE(d->edtDataBase->ReadOnly());
        d->mmJustificativa->SetText(kJustificativa);
        // Only the view button is pressed here. The choice it stands for is kept on the list form
        // and checked below as "V".
        FormDriver::Click(d->B_Visualiza);
    });
    FormDriver::Click(lista->b_Boleto);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Two new boletos but one dialog: the second title was made from the choices kept after the
    // first.
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(lista->ImprimeVisualiza, QStringLiteral("V"));
    EXPECT_EQ(lista->ImpressaoBoletoJustificativa, kJustificativa);
    // Counts new boletos only, 58132 and 58133; the reprint of 58104 is not among them.
    EXPECT_EQ(lista->BoletosNovos, 2);
    EXPECT_TRUE(detalhe->vMostrouTelaImpressaoBoleto);
    EXPECT_FALSE(detalhe->vErroHomologacao);
    EXPECT_EQ(Boletos(58132), 1);
    EXPECT_EQ(Boletos(58133), 1);
    // Still the one from the fixture: a reprint works from the stored boleto and adds no row, also
    // when it fails.
    EXPECT_EQ(Boletos(58104), 1);
    // DISTINCT yields a single row only if both titles carry the same justification, although it
    // was typed once.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT DISTINCT justificativa FROM korva_fin.titulo_receber_boleto "
                                    "WHERE sequencial_titulo_receber IN (58132, 58133)")),
              QStringList{kJustificativa});
    EXPECT_TRUE(Inconsistencias(58132).isEmpty());
    EXPECT_TRUE(Inconsistencias(58133).isEmpty());
    const QStringList reimpressao = Inconsistencias(58104);
    ASSERT_EQ(reimpressao.size(), 1);
    // Only the start is compared because the rest of the message names the file, whose folder
    // differs between machines.
    EXPECT_TRUE(reimpressao.first().startsWith(QStringLiteral("Não foi possível gravar o arquivo "))) << reimpressao.first().toStdString();
    // the two new boletos opened; the failed reprint opened nothing
    EXPECT_EQ(abertos.size(), 2) << abertos.join(u'\n').toStdString();
    EXPECT_FALSE(Marcas().contains(1));
}

// Compares whole files byte for byte, then checks how the file name is completed, what cancelling
// does and what happens when there are no rows.
TEST_F(TituloReceberBoleto, TheExportWritesWindows1252WithCrLfAndQuotesWhatNeedsIt)
{
    QTemporaryDir pasta;
    Abre(58101);
    // Follows the fixture's dates: issued three days before the server's day, due ten days after
    // it.
    const QString emissao = IncDay(DataHoraServidor().DateOnly(), -3).ToDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString vencimento = IncDay(DataHoraServidor().DateOnly(), 10).ToDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The customer's name holds a comma and quotation marks, so it is wrapped in quotes and the
    // inner ones are doubled. %2 is used twice because due date and original due date are equal.
    // The amount keeps a decimal point, and an open title leaves three settlement fields empty,
    // hence the four commas. The blanks around the headings and before the last field are part of
    // the format.
    const QByteArray esperado =
        ToWindows1252(QStringLiteral("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,"
                                     "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança \r\n"
                                     "5801,58101,DM,L-1,\"Açougue \"\"Lote\"\", Ltda\",5811,58101,%1,%2,%2,1234.50,,,, Cobrança Lote\r\n")
                          .arg(emissao, vencimento));
    struct Caso {
        const char *nome;
        const char *arquivo;
    };
    // "saida" gets the extension added and becomes saida.csv, while "ja.csv" already has it and
    // must not turn into ja.csv.csv.
    for (const Caso &c : {Caso{"saida", "saida.csv"}, Caso{"ja.csv", "ja.csv"}}) {
        FormDriver driver;
        driver.ExpectFileDialog(pasta.filePath(QString::fromLatin1(c.nome)));
        driver.ExpectMessage(QStringLiteral("Arquivo gerado !"));
        FormDriver::Click(lista->b_exportar);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
        // Opened without text mode, so the CR LF line ends and the Windows-1252 bytes arrive
        // unchanged for the comparison.
        QFile f(pasta.filePath(QString::fromLatin1(c.arquivo)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.arquivo;
        EXPECT_EQ(f.readAll(), esperado);
    }
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("ja.csv.csv"))));
    // Cancel stops; an empty list says so.
    {
        FormDriver driver;
        // An empty name stands for a cancelled dialog. No message is expected, so the closing
        // notice must not appear.
        driver.ExpectFileDialog(QString());
        FormDriver::Click(lista->b_exportar);
        EXPECT_TRUE(driver.Done());
    }
    // The fixture has no title 58999, so the list is empty. The file dialog is still answered
    // first, and the name chosen there must not leave a file behind.
    receivertest::AbreTitulo(Q, 58999);
    FormDriver driver;
    driver.ExpectFileDialog(pasta.filePath(QStringLiteral("vazio")));
    driver.ExpectMessage(QStringLiteral("Não há dados para serem gerados !"));
    FormDriver::Click(lista->b_exportar);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("vazio.csv"))));
}

// Prints the listing to a PDF from within its preview and searches the text of that file, so what
// is checked is the printed page rather than the report's fields.
TEST_F(TituloReceberBoleto, TheListingShowsItsTotalsAndIsHiddenReopeningStaysInert)
{
    AbreEmpresa();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("listagem.pdf"));
    FormDriver driver;
    // One click on B_Print leads to two previews in turn, and the counter tells them apart; the
    // listing is printed from the second.
    int previews = 0;
    const auto fecha = [&](TForm *f) {
        ++previews;
        if (previews == 2) {
            TppReport *r = lista->ppRelatorio;
            // Sent to a file while the preview still holds the report with its data. The print
            // dialog is switched off because nobody would answer it.
            r->DeviceType = dtPDF;
            r->TextFileName = pdf;
            r->ShowPrintDialog = false;
            r->Print();
            // Put back to the screen so that the preview goes on with the device it was opened
            // for.
            r->DeviceType = dtScreen;
        }
        f->SetModalResult(mrCancel);
    };
    driver.ExpectModal(QStringLiteral("Visualização"), fecha);
    driver.ExpectModal(QStringLiteral("Visualização"), fecha);
    FormDriver::Click(lista->B_Print);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The layout option keeps the columns of a line together, and the final dash sends the text to
    // standard output, from where Run returns it.
    const QString texto = reporttest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
        QFile::copy(pdf, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("ppRelatorio_listagem.pdf")));
    // The fixture's titles add up to 2534.50. The sum is taken from the table, so it follows the
    // fixture when titles are added; it matches the listing because AbreEmpresa leaves out no
    // state of a title.
    const Currency original = Currency::FromString(Linhas(QStringLiteral(
        "SELECT sum(valor) FROM korva_fin.titulo_receber WHERE codigo_empresa = 5801")).value(0));
    for (const QString &parte : {QStringLiteral("Listagem de Títulos a Receber"), QStringLiteral("[X] Abertos"),
                                 QStringLiteral("Empresa:"), QStringLiteral("Vr. Atualizado"), QStringLiteral("Total"),
                                 FormatCurr(QStringLiteral("##,##0.00"), original), QStringLiteral("1.234,50"),
                                 QStringLiteral("KORVA - Sistemas Corporativos"), QStringLiteral("Emissão:"),
                                 UsuarioBanco().trimmed()})
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
    // Hidden and disabled are checked separately, since a hidden button that is still enabled
    // could be triggered in another way.
    EXPECT_FALSE(lista->b_reabertura->Visible());
    EXPECT_FALSE(lista->b_reabertura->Enabled());
}

namespace {

// A credit-bureau item of title 58101: 58151 in a remittance not yet
// closed, 58152 closed.
const QString ItensSerasa = QStringLiteral(R"SQL(
INSERT INTO korva_fin.serasa_pefin_item (id_serasa_pefin_item, codigo_empresa, data_base, data_emissao, data_vencimento,
  valor_boleto, id_especie_cobranca, data_fechamento, usuario_fechamento, numero_remessa) VALUES
  (58151, 5801, %1, %1, %1 + 10, 99.90, 5810, NULL, NULL, 77),
  (58152, 5801, %1, %1, %1 + 10, 99.90, 5810, %1, 'KORVA_APP', 78);
INSERT INTO korva_fin.serasa_pefin_item_documento (id_serasa_pefin_item, sequencial_titulo_receber)
  VALUES (58151, 58101), (58152, 58101);
)SQL");

} // namespace

// 58151 has no closing date, so its boleto must be refused with the number of its remittance, 77,
// and no temporary title may be left.
TEST_F(TituloReceberBoleto, ACreditBureauBoletoNeedsAClosedRemittance)
{
    // The link to the closed item 58152 is removed, so the only item title 58101 leads to is the
    // open one.
    korvatest::AdminExec(ItensSerasa.arg(hoje) + QStringLiteral("DELETE FROM korva_fin.serasa_pefin_item_documento "
                                                                "WHERE id_serasa_pefin_item = 58152;"));
    Abre(58101);
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral(
        "Atenção! Não é possivel visualizar o boleto pois a remessa 77 ainda não foi fechada. Por favor, verifique!"));
    FormDriver::Click(detalhe->btnVisualizaBoletoSerasa);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // Temporary titles made for such a boleto have numbers starting with PEFIN-, which makes them
    // countable without knowing their keys.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber WHERE numero_titulo LIKE 'PEFIN-%'")),
              QStringList{QStringLiteral("0")});
}

// The item's boleto is stored on the item and the temporary title it was
// made from is gone; a failure at any write leaves no temporary title, no
// link and no boleto.
TEST_F(TituloReceberBoleto, ACreditBureauBoletoIsOneUnitOfWork)
{
    // The opposite choice: only the closed item stays linked. It is a lambda because the failure
    // run has to build the same state again before its attempts.
    const auto itens = [this] {
        korvatest::AdminExec(ItensSerasa.arg(hoje) + QStringLiteral("DELETE FROM korva_fin.serasa_pefin_item_documento "
                                                                    "WHERE id_serasa_pefin_item = 58151;"));
    };
    itens();
    // Records what would be opened while it lives, so the finished boleto does not start a viewer.
    receivertest::Desktop desktop;
    Abre(58101);
    {
        FormDriver driver;
        driver.ExpectMessage(kEmHomologacao);
        FormDriver::Click(detalhe->btnVisualizaBoletoSerasa);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    // The boleto now lies on the item, and the item's link to its temporary title is empty again;
    // Linhas writes a null as <null>.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT boleto_impresso IS NOT NULL, sequencial_titulo_gerado FROM "
                                    "korva_fin.serasa_pefin_item WHERE id_serasa_pefin_item = 58152")),
              QStringList{QStringLiteral("t|<null>")});
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber WHERE numero_titulo LIKE 'PEFIN-%'")),
              QStringList{QStringLiteral("0")});
    // The reference left by this first boleto. It is kept because reloading the fixture below
    // deletes the homologation row that holds it.
    const QString referencia = Linhas(QStringLiteral(
        "SELECT chave_boleto FROM korva_fin.homologacao_boleto WHERE sequencial_conta_corrente = 58101")).value(0);
    ASSERT_FALSE(referencia.isEmpty());

    // With the pair homologated on that reference, every write may fail.
    korvatest::AllOrNothing c;
    // The tables the run covers: the temporary title, the item that receives the boleto and the
    // account.
    c.Tables = {QStringLiteral("korva_fin.titulo_receber"), QStringLiteral("korva_fin.serasa_pefin_item"),
                QStringLiteral("korva_fin.conta_corrente")};
    // Rebuilds the starting state in full, so that what one failed attempt did cannot help or
    // hinder the next.
    c.Fresh = [&] {
        korvatest::AdminExec(Fixture.arg(hoje));
        itens();
        // The reload has set the pair back to homologado = 0 without a reference, so both are
        // restored to take the road of a homologated pair. Mailing is turned off so that the
        // operation consists of the boleto's own writes.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.homologacao_boleto SET homologado = 1, versao_chave_boleto = 1, "
                                            "chave_boleto = '%1' WHERE sequencial_conta_corrente = 58101; "
                                            "UPDATE korva_fin.parametros SET enviar_email_boleto = 0 WHERE codigo_empresa = 5801;")
                                 .arg(referencia));
    };
    c.Operation = [&] {
        FormDriver driver;
        // With the flag up, refusals and errors are raised instead of shown, so a failed write
        // reaches the helper as an exception and no dialog waits for an answer.
        detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
        // A guard, because most attempts are expected to leave by an exception and the flag has to
        // come down then too.
        const auto volta = qScopeGuard([&] { detalhe->ImpressaoBoletoPelaTelaTituloReceber = false; });
        // The handler is called directly rather than through a click, so that its exception
        // travels to the caller and is not caught by the event handling.
        detalhe->btnVisualizaBoletoSerasaClick(detalhe->btnVisualizaBoletoSerasa);
        EXPECT_TRUE(driver.MessagesSeen().empty());
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
}

// Receipts and a changed value are those of each row's own title: the
// list's current title having receipts stops nothing, a marked title with
// receipts ends the batch with its error, and the clean-up still runs.
TEST_F(TituloReceberBoleto, TheBatchChecksEachRowsOwnTitleAndCleansUpAfterAnError)
{
    AbreEmpresa();
    Marca({58122});
    // The list now stands on a title with a receipt that is not marked. If the batch looked at the
    // current title instead of the marked row, it would stop with the receipts message.
    ASSERT_TRUE(Q->Locate(QStringLiteral("CHAVE"), 58102));
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Confirma a geração do boleto do Título selecionado?"), mrYes);
        // 58122 has no homologation row, so the divergence report opens; it also shows that the
        // batch ran to its end.
        driver.ExpectModal(QStringLiteral("Visualização"), [](TForm *f) { f->SetModalResult(mrCancel); });
        FormDriver::Click(lista->b_Boleto);
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
    EXPECT_EQ(Inconsistencias(58122).size(), 1);

    // Gives 58121 a receipt of its own. In the earlier batch the same title was only recorded as
    // having no account; now it raises an error.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, "
                                        "sequencial_titulo_receber, data, valor) VALUES (58121, 58121, %1, 1.00)").arg(hoje));
    // Opened again so that the list reads the rows as they are after the insert.
    AbreEmpresa();
    Marca({58121, 58122});
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"), mrYes);
    FormDriver::Click(lista->b_Boleto);
    EXPECT_TRUE(driver.Done());
    // A receipt on a marked title is not recorded as an inconsistency but ends the batch, so it
    // surfaces once as an error. No preview is expected this time, because the report is not
    // reached.
    EXPECT_EQ(driver.Errors(), QStringList{kRecebimento});
    // The error was wanted and has been checked, so it is taken out of the driver.
    driver.ClearErrors();
    EXPECT_FALSE(detalhe->ImpressaoBoletoPelaTelaTituloReceber);
    EXPECT_TRUE(Q->Active());
    // Controls left disabled would keep the grid from following the query, and the user would see
    // a list that no longer reacts.
    EXPECT_FALSE(Q->ControlsDisabled());
    EXPECT_FALSE(Marcas().contains(1));
    // The global pointer must be null again, so no boleto dialog has survived the interrupted
    // batch.
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe_Boleto, nullptr);
}
