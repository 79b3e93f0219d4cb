// The boleto print dialog on stored titles: the tool bar by the company's
// mailing, the value option and base date, the registration-service road
// against a loopback service, the generation road with the desktop
// intercepted, send, the batch's refusals and the bank-number step.

#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/BankFile.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_PlugBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/UDeDadosParaJSON.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "receivables/tests/ServidorLoopback.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using korvatest::FormDriver;
using receivertest::Linhas;
using receivertest::R;
using receivertest::Servidor;

// GoogleTest finds PrintTo through the namespace of the argument's type. QString lives in the
// global namespace, so this declaration must stay outside the anonymous one for failed comparisons
// to print readable text.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Takes a null-terminated UTF-16 literal, so accented expected text does not pass through a
// narrow-string encoding.
QString Q(const char16_t *t) { return QString::fromUtf16(t); }

// Company 5701 mails boletos (its parameters may turn it off); bank 107
// issues by Bradesco's rules, numbered per account. Account 57101 is an
// ordinary one, 57102 registers with the service ("PA"). Titles 57101..57120.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 57101 AND 57120;
DELETE FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 57101 AND 57120;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 57101 AND 57120;
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente IN (57101, 57102);
DELETE FROM korva_fin.agencia WHERE sequencial_agencia = 57101;
DELETE FROM korva_fin.especie_cobranca WHERE id_especie_cobranca = 5710;
DELETE FROM korva_fin.carteira WHERE codigo_carteira = 5710;
DELETE FROM korva_fin.cliente WHERE codigo_cliente IN (5711, 5712);
DELETE FROM korva_ven.entidade_email WHERE id_entidade = 5711;
DELETE FROM korva_ven.entidade WHERE id_entidade = 5711;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 5701;
DELETE FROM korva.auto_texto WHERE id_auto_texto = 5701;
DELETE FROM korva.processo_notificacao WHERE id_processo_notificacao = 5701;
DELETE FROM korva.notificacao_anexo; DELETE FROM korva.notificacao;
DELETE FROM korva_fin.cep WHERE cep = '88000-571';
DELETE FROM korva_fin.cidade WHERE codigo_cidade = 5710;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES (5701, 'Frigorífico Impressão', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (107, 'Banco que emite como o Bradesco') ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE korva_fin.banco SET tipo_numeracao_boleto = 'C', numero_documento_boleto = NULL, local_pagamento = NULL,
  sequencial_conta_corrente = NULL, observacao_boleto = NULL WHERE codigo_banco = 107;
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (5710, 'Chapecó', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade) VALUES ('88000-571', 5710, 5710);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, tipo_pessoa, endereco, numero, bairro, cep)
  VALUES (5711, 'Açougue Impressão Ltda', '98.765.432/0001-10', 'J', 'Rua A', '1', 'Centro', '88000-571'),
         (5712, 'Mercado sem e-mail Ltda', '11.111.111/0001-91', 'J', 'Rua B', '2', 'Centro', '88000-571');
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao) VALUES (5710, 'Simples', '09');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira)
  VALUES (5710, 'Bradesco', 'CO', 107, 5710);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, digito_agencia)
  VALUES (107, '5711', 57101, '0') ON CONFLICT (codigo_banco, codigo_agencia) DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_empresa,
  numero_conta, digito, codigo_cedente, digito_cedente, numero_boleto, utiliza_cobrebemx, tipo_remessa) VALUES
  (57101, 57101, 107, 5701, '12345', '6', '1234567', '8', 0, 0, NULL),
  (57102, 57101, 107, 5701, '54321', '0', '7654321', '2', 700, 0, 'PA');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, codigo_cliente,
  data_emissao, data_vencimento, data_vencimento_original, id_especie_cobranca, codigo_banco, sequencial_conta_corrente,
  situacao_aprovacao, numero_titulo_banco) VALUES
  (57101, 5701, 'I-1', 1234.56, 5711, '2026-12-01', %1 + interval '10 days',
   %1 + interval '10 days', 5710, 107, 57101, 'A', NULL),
  (57102, 5701, 'I-2', 1234.56, 5711, '2026-12-01', %1 + interval '10 days',
   %1 + interval '10 days', 5710, 107, 57102, 'A', '.'),
  (57103, 5701, 'I-3', 50.00, 5711, '2026-12-01', %1 - interval '10 days',
   %1 - interval '10 days', 5710, 107, 57101, 'A', NULL),
  (57104, 5701, 'I-4', 75.00, 5712, '2026-12-01', %1 + interval '5 days',
   %1 + interval '5 days', 5710, 107, 57101, 'A', NULL),
  (57105, 5701, 'I-5', 80.00, 5711, '2026-12-01', %1 + interval '5 days',
   %1 + interval '5 days', 5710, NULL, 57102, 'A', '.');
INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
  VALUES (5701, 'Boletos', 'boletos@korva.com.br');
INSERT INTO korva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
  VALUES (5701, 5701, 'Boleto', 'Segue o boleto.');
INSERT INTO korva_fin.parametros (codigo_empresa, enviar_email_boleto, id_auto_texto) VALUES (5701, 1, 5701);
INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (5711, 'Açougue Impressão');
INSERT INTO korva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
  VALUES (57110, 5711, 'FI', 'contas@acougueimpressao.com.br');
UPDATE korva_fin.cliente SET id_entidade = 5711 WHERE codigo_cliente = 5711;
)SQL");

// 31 characters long, well over the ten the dialog demands, so tests that use it cannot be stopped
// by the justification check.
const QString kJustificativa = QStringLiteral("Segunda via pedida pelo cliente");

// Fixture shared by the tests below. It reloads the titles, points the installation file at the
// loopback service and builds the title form; the tests then create the dialog through Cria or
// Mostra. At most one dialog is held in dialogo at a time, and the tear-down puts the file and the
// wait function back.
class BoletoDialogo : public frametest::ModuleTest {
protected:
    // The order matters: the base set-up first, then the rows, then the service settings, and the
    // form last, so it is created with data and settings already in place. Every %1 in the fixture
    // becomes the same DATE literal, so title 57101 falls due exactly ten days after the module's
    // day and 57103 ten days before it, whatever day the tests run.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The module's day, which the server's clock in the workstation's zone gives.
        korvatest::AdminExec(Fixture.arg(QStringLiteral("DATE '%1'").arg(DataHoraServidor().ToDate().toString(Qt::ISODate))));
        // The installation file keeps its database and gains the service.
        QFile f(QString::fromLocal8Bit(qgetenv("KORVAFIN_CONFIG")));
        // The whole file is kept in memory before it is truncated, because the tear-down writes
        // these bytes back. An ASSERT leaves the set-up at once, so a file that cannot be read is
        // not overwritten here.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        original = f.readAll();
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The leading line break makes the section header start on its own line even when the
        // original file does not end with one. Both base addresses are the loopback server's, so
        // sending and printing reach the same queue of replies.
        f.write(original + "\n[PlugBoleto]\nUrlBasePlugBoleto=" + servidor.Base().toUtf8() +
                "\nUrlBaseImpressaoPlugBoleto=" + servidor.Base().toUtf8() +
                "\nCnpjIntegradorPlugBoleto=11222333000181\nTokenPlugBoleto=t0k3n\n"
                "CnpjCedentePlugBoleto=44555666000199\nTimeoutPlugBoleto=2000\n");
        f.close();
        // The wait between calls to the service becomes a function that returns at once, so the
        // tests do not sleep. The previous function is returned by the setter and kept for the
        // tear-down.
        esperaAnterior = SetEsperaPlugBoleto([](int) {});
        CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
    }
    void TearDown() override
    {
        // A test that frees the dialog itself must also set dialogo to null, otherwise it would be
        // freed a second time here. The dialog goes before the title form.
        if (dialogo)
            TComponent::Free(dialogo);
        if (F_Titulo_Receber_Novo)
            TComponent::Free(F_Titulo_Receber_Novo);
        SetEsperaPlugBoleto(std::move(esperaAnterior));
        QFile f(QString::fromLocal8Bit(qgetenv("KORVAFIN_CONFIG")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(original);
        // Queued replies must all have been used. A road that makes fewer requests than its test
        // recorded fails here even when the test's own checks pass.
        EXPECT_TRUE(servidor.Esgotado()) << "recorded replies left unasked";
        ModuleTest::TearDown();
    }

    // The dialog as the title's detail prepares it.
    TF_Titulo_Receber_Novo_Detalhe_Boleto *Cria(double titulo)
    {
        // CreateForm fills the global pointer, which is copied to dialogo so the tear-down can
        // free it. The title is set before any caller shows the dialog.
        CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(Application, F_Titulo_Receber_Novo_Detalhe_Boleto);
        dialogo = F_Titulo_Receber_Novo_Detalhe_Boleto;
        dialogo->setSequencialTitulo(titulo);
        dialogo->habilitaOpcaoValorDocumento(false);
        return dialogo;
    }
    // Shown as the user sees it; Age runs inside the modal show.
    void Mostra(double titulo, const std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto *)> &Age)
    {
        Cria(titulo);
        FormDriver driver;
        bool visto = false;
        // The handler has to be registered before ShowModal, which does not return until the
        // dialog closes. Clicking B_Sair at the end of the handler is what lets it return.
        driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"), [&](TForm *) {
            visto = true;
            Age(dialogo);
            FormDriver::Click(dialogo->B_Sair);
        });
        dialogo->ShowModal();
        // Without this check, the expectations inside Age would be skipped silently if the handler
        // did not run.
        EXPECT_TRUE(visto);
    }
    // Gives the first row, or an empty string when the query finds none. A missing row and an
    // empty value therefore look alike, and a test that must tell them apart should count rows.
    static QString Valor(const QString &sql)
    {
        const QStringList l = Linhas(sql);
        return l.isEmpty() ? QString() : l.first();
    }
    // count(*) yields a row even for a title with no boleto, so 0 here is a real count.
    static int Boletos(int titulo)
    {
        return Valor(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = %1")
                         .arg(titulo))
            .toInt();
    }
    // Sorted by the message text, not by the time of recording, so a comparison with several
    // messages must list them alphabetically.
    static QStringList Inconsistencias(int titulo)
    {
        return Linhas(QStringLiteral("SELECT mensagem FROM korva_fin.titulo_receb_inconsistencia "
                                     "WHERE sequencial_titulo_receber = %1 ORDER BY 1").arg(titulo));
    }

    // GoogleTest builds a new fixture object for each test, so the queue of replies and the list
    // of requests start empty.
    Servidor servidor;
    // Bytes of the installation file before the service section was added.
    QByteArray original;
    TEsperaPlugBoleto esperaAnterior;
    // Null whenever no dialog is alive; the tear-down relies on it.
    TF_Titulo_Receber_Novo_Detalhe_Boleto *dialogo = nullptr;
};

// Measures the tool bar twice, with mailing on and off, and compares the two. The positions are
// read from the buttons instead of being written as pixels, so a change in button width does not
// break the test.
TEST_F(BoletoDialogo, ACompanyWithoutMailingHidesSendAndClosesUpTheButtons)
{
    int sairComEnvia = 0, sairSemEnvia = 0, larguraEnvia = 0;
    Mostra(57101, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto *d) {
        EXPECT_TRUE(d->B_Envia->Visible());
        EXPECT_TRUE(d->B_Envia->Enabled());
        // The send button starts where the print button ends. With mailing off, ToolButton1 must
        // take that same place.
        EXPECT_EQ(d->B_Envia->Left(), d->B_Imprime->Left() + d->B_Imprime->Width());
        sairComEnvia = d->B_Sair->Left();
        larguraEnvia = d->B_Envia->Width();
        // what a showing starts from
        EXPECT_EQ(d->edtDataBase->Date(), DataHoraServidor().DateOnly());
        EXPECT_EQ(d->rdgValorDocumento->ItemIndex(), 0);
        EXPECT_TRUE(d->mmJustificativa->Text().isEmpty());
    });
    // The second showing gets a dialog built after the parameter changed, so its layout cannot be
    // left over from the first.
    TComponent::Free(dialogo);
    dialogo = nullptr;
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET enviar_email_boleto = 0 WHERE codigo_empresa = 5701"));
    Mostra(57101, [&](TF_Titulo_Receber_Novo_Detalhe_Boleto *d) {
        EXPECT_FALSE(d->B_Envia->Visible());
        EXPECT_FALSE(d->B_Envia->Enabled());
        EXPECT_EQ(d->ToolButton1->Left(), d->B_Imprime->Left() + d->B_Imprime->Width());
        sairSemEnvia = d->B_Sair->Left();
        // The picture is taken only when KORVA_SHOT_DIR is set, and no expectation depends on it.
        if (!qEnvironmentVariableIsEmpty("KORVA_SHOT_DIR"))
            FormDriver::Grab(d, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto.png")));
    });
    // The exit button moves left by exactly the width of the hidden one: for example, from 300 to
    // 220 if the send button is 80 wide.
    EXPECT_EQ(sairSemEnvia, sairComEnvia - larguraEnvia);
}

// Covers both lower limits of the base date, the due date and the current day, with one title for
// each. The dates are picked so that only one limit is broken at a time.
TEST_F(BoletoDialogo, UpdatedValueTakesAFutureDueDateAndRefusesAnEarlierBaseDate)
{
    const TDateTime hoje = DataHoraServidor().DateOnly();
    Cria(57101);
    dialogo->Show();
    dialogo->rdgValorDocumento->SetItemIndex(2);
    // With option 2 chosen, the click handler moves the base date to the later of today and the
    // due date: today plus ten for 57101, and plain today for 57103, which is already due.
    dialogo->rdgValorDocumentoClick(dialogo->rdgValorDocumento);
    EXPECT_EQ(dialogo->edtDataBase->Date(), IncDay(hoje, 10));
    // Nine days ahead is still in the future, so only the due-date rule can refuse it, being one
    // day short of day ten.
    dialogo->edtDataBase->SetDate(IncDay(hoje, 9));
    dialogo->mmJustificativa->SetText(kJustificativa);
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("A Data Base não pode ser menor que a data de vencimento!"));
        FormDriver::Click(dialogo->B_Visualiza);
        EXPECT_TRUE(driver.Done());
    }
    // The refusal comes before anything is stored, and the value option stays open for another
    // choice. It is locked only after a generation, as the registered-account test shows.
    EXPECT_EQ(Boletos(57101), 0);
    EXPECT_TRUE(dialogo->rdgValorDocumento->Enabled());
    TComponent::Free(dialogo);
    dialogo = nullptr;
    // A title already due: the base date is today, and yesterday is refused.
    Cria(57103);
    dialogo->Show();
    dialogo->rdgValorDocumento->SetItemIndex(2);
    dialogo->rdgValorDocumentoClick(dialogo->rdgValorDocumento);
    EXPECT_EQ(dialogo->edtDataBase->Date(), hoje);
    // Yesterday is still nine days after this title's due date, so only the rule about the current
    // day can refuse it.
    dialogo->edtDataBase->SetDate(IncDay(hoje, -1));
    dialogo->mmJustificativa->SetText(kJustificativa);
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
    // Print is used here and view above, so both buttons are seen to pass through the base-date
    // check.
    FormDriver::Click(dialogo->B_Imprime);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Boletos(57103), 0);
    // Outside the batch a refusal is only shown. The flag set next makes the same click also
    // record it for the title.
    EXPECT_TRUE(Inconsistencias(57103).isEmpty());
    // in the batch the refusal is the title's inconsistency
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
    driver.ExpectMessage(QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
    FormDriver::Click(dialogo->B_Imprime);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Boletos(57103), 0);
    EXPECT_EQ(Inconsistencias(57103), QStringList{QStringLiteral("A Data Base não pode ser menor que a data corrente!")});
}

// Builds the service's answer to a sent batch: one accepted title carrying the given integration
// id and an empty list of failures.
QString Sucesso(const char *id)
{
    return QStringLiteral("{\"_status\":\"sucesso\",\"_dados\":{\"_sucesso\":[{\"idintegracao\":\"%1\",\"situacao\":\"SALVO\"}],\"_falha\":[]}}")
        .arg(QLatin1String(id));
}

// Follows one click on view through the whole registration road. Seven replies are queued in the
// order they are asked for: one for the sending, then two rounds of consultation, print protocol
// and PDF.
TEST_F(BoletoDialogo, ARegisteredAccountNumbersTheTitleBeforeTheServiceAndOpensThePdf)
{
    servidor.Responde({receivertest::Resposta::Responde, 200, Sucesso("id-57102").toUtf8()});
    // the consultation stores the missing PDF, the print asks for it again
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"REGISTRADO\",\"idintegracao\":\"id-57102\"}]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"protocolo\":\"P1\"}}"));
    servidor.Responde(R(200, "%PDF-57102"));
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"REGISTRADO\",\"idintegracao\":\"id-57102\"}]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"protocolo\":\"P2\"}}"));
    servidor.Responde(R(200, "%PDF-57102"));
    // Must be alive before the click, since it catches the opening of the PDF and notes it in
    // chamadas.
    receivertest::Desktop desktop;
    Cria(57102);
    dialogo->Show();
    dialogo->mmJustificativa->SetText(kJustificativa);
    FormDriver driver;
    FormDriver::Click(dialogo->B_Visualiza);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();

    // numbered by the server before anything was sent: the account's next number
    EXPECT_EQ(Valor(QStringLiteral("SELECT numero_titulo_banco || '|' || id_integracao_plugboleto || '|' || tipo_remessa "
                                   "FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 57102")),
              QStringLiteral("701|id-57102|PA"));
    // An ASSERT because the requests are indexed right after. The exact count also shows that
    // nothing was asked for beyond the seven replies.
    ASSERT_EQ(servidor.pedidos.size(), 7u);
    EXPECT_EQ(servidor.pedidos[0].caminho, QStringLiteral("/api/v1/boletos/lote"));
    // The body travels in Windows-1252 while QJsonDocument reads UTF-8, so it is converted first.
    // Without that, names with accents would not parse correctly.
    const QJsonArray enviado = QJsonDocument::fromJson(FromWindows1252(servidor.pedidos[0].corpo).toUtf8()).array();
    ASSERT_EQ(enviado.size(), 1);
    const QJsonObject t = enviado.first().toObject();
    // The expected names come from the field table itself, so a field added there is checked here
    // without touching the test.
    QStringList esperados;
    for (int i = 0; i < CamposTituloJSON->Count(); ++i)
        esperados << CamposTituloJSON->Objects(i).NomeColunaAPI();
    // the object's members as written, in their order
    const QByteArray corpo = servidor.pedidos[0].corpo;
    // The order is checked on the raw bytes because QJsonObject keeps its keys sorted and loses
    // the written order. Each search starts at the last match, so a name written too early is not
    // found. indexOf then gives -1, which is below desde and fails; desde stays put so the
    // remaining names are still checked.
    int desde = 0;
    for (const QString &m : esperados) {
        const int onde = corpo.indexOf("\"" + m.toLatin1() + "\":", desde);
        EXPECT_GE(onde, desde) << m.toStdString();
        if (onde >= 0)
            desde = onde;
    }
    EXPECT_EQ(t.value(QStringLiteral("TituloNossoNumero")).toString(), QStringLiteral("701"));
    // The stored 1234.56 is sent as text, with a point for thousands and a comma for decimals.
    EXPECT_EQ(t.value(QStringLiteral("TituloValor")).toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(t.value(QStringLiteral("SacadoEnderecoPais")).toString(), QStringLiteral("Brasil"));
    // The accented letters show that the body really was written in Windows-1252.
    EXPECT_EQ(t.value(QStringLiteral("SacadoNome")).toString(), Q(u"Açougue Impressão Ltda"));

    // the downloaded PDF stored for the title and opened on the desktop
    EXPECT_EQ(Valor(QStringLiteral("SELECT encode(boleto_impresso, 'escape') || '|' || justificativa "
                                   "FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 57102")),
              QStringLiteral("%PDF-57102|") + kJustificativa);
    // The PDF is downloaded twice but opened once. The ASSERT also protects the call to first()
    // below.
    ASSERT_EQ(desktop.chamadas.size(), 1);
    EXPECT_TRUE(desktop.chamadas.first().endsWith(QStringLiteral(".pdf"))) << desktop.chamadas.first().toStdString();
    EXPECT_FALSE(dialogo->rdgValorDocumento->Enabled());
}

// Title 57105 uses the registering account but has no bank code, so it takes the registration road
// and stops at its first step, the numbering.
TEST_F(BoletoDialogo, AFailedBankNumberIsShownAndNothingReachesTheService)
{
    // Title 57105 has no bank: the server refuses to number it.
    Cria(57105);
    dialogo->Show();
    dialogo->mmJustificativa->SetText(kJustificativa);
    {
        FormDriver driver;
        // Only part of the text is compared, because the message comes from the database server
        // and may carry more around it.
        driver.ExpectMessageContaining(QStringLiteral("sem banco"));
        FormDriver::Click(dialogo->B_Imprime);
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_TRUE(servidor.pedidos.empty());
    // The failed numbering must not leave its transaction open, or later work on this connection
    // would join it.
    EXPECT_FALSE(TDatabase::FindDatabase(QStringLiteral("Data_Base"))->InTransaction());
    // in the batch it becomes the title's inconsistency and the dialog closes
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
    // No message is expected this time. The base-date refusal, by contrast, is both shown and
    // recorded in the batch.
    FormDriver::Click(dialogo->B_Imprime);
    EXPECT_TRUE(servidor.pedidos.empty());
    ASSERT_EQ(Inconsistencias(57105).size(), 1);
    EXPECT_TRUE(Inconsistencias(57105).first().contains(QStringLiteral("sem banco")));
}

// GeraNossoNumero works inside a transaction that is already open and leaves its end to the
// caller; with none open, it starts and commits its own. Both cases run on the same title.
TEST_F(BoletoDialogo, TheBankNumberJoinsTheOpenersTransaction)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    Cria(57102);
    db->StartTransaction();
    dialogo->GeraNossoNumero(57102);
    // Had the numbering committed by itself, the rollback below would have nothing to undo.
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(Valor(QStringLiteral("SELECT numero_titulo_banco FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 57102")),
              QStringLiteral("."));
    // The second call gives 701 and not 702, so the rollback returned the account's counter to 700
    // together with the title's '.'.
    dialogo->GeraNossoNumero(57102);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Valor(QStringLiteral("SELECT numero_titulo_banco FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = 57102")),
              QStringLiteral("701"));
}

// Views the same title twice in one showing. The first click stores a boleto and sets
// NovoBoletoGerado; the second only opens the stored one again.
TEST_F(BoletoDialogo, ASecondViewGeneratesNothingNew)
{
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.parametros SET enviar_email_boleto = 0 WHERE codigo_empresa = 5701"));
    receivertest::Desktop desktop;
    Cria(57101);
    dialogo->Show();
    dialogo->mmJustificativa->SetText(kJustificativa);
    FormDriver driver;
    FormDriver::Click(dialogo->B_Visualiza);
    EXPECT_TRUE(dialogo->getNovoBoletoGerado());
    EXPECT_EQ(Boletos(57101), 1);
    FormDriver::Click(dialogo->B_Visualiza);
    driver.ExpectNoErrors();
    EXPECT_EQ(Boletos(57101), 1);
    // Two openings against a single stored row: the second view reaches the desktop without a new
    // generation.
    EXPECT_EQ(desktop.chamadas.size(), 2);
    EXPECT_EQ(Valor(QStringLiteral("SELECT justificativa || '|' || origem FROM korva_fin.titulo_receber_boleto "
                                   "WHERE sequencial_titulo_receber = 57101")),
              kJustificativa + QStringLiteral("|M"));
}

// Runs one refused choice per case, each breaking a single rule while the other choice is valid,
// so the message shows which check stopped it.
TEST_F(BoletoDialogo, TheBatchRecordsARefusedChoiceAsTheTitlesInconsistency)
{
    struct Caso {
        QString justificativa;
        bool comData;
        QString aviso;
    };
    // "123456789" has nine characters, one short of the limit of ten. The second case has a good
    // justification and an empty date.
    const Caso casos[] = {
        {QStringLiteral("123456789"), true,
         QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.")},
        {kJustificativa, false, QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.")},
    };
    for (const Caso &c : casos) {
        // The comparison below expects exactly one message, so one left by the previous case would
        // break it.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber = 57101"));
        receivertest::Desktop desktop;
        Cria(57101);
        dialogo->Show();
        dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
        // Set after Show, because a showing starts with today's date and an empty justification.
        dialogo->DefineEscolhas(c.comData ? DataHoraServidor().DateOnly() : TDateTime(), c.justificativa, 0);
        FormDriver driver;
        driver.ExpectMessage(c.aviso);
        FormDriver::Click(dialogo->B_Visualiza);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Boletos(57101), 0);
        EXPECT_TRUE(desktop.chamadas.isEmpty());
        EXPECT_EQ(Inconsistencias(57101), QStringList{c.aviso});
        // Freed and set to null on each pass, so the next case gets a new dialog and the tear-down
        // does not free this one again.
        TComponent::Free(dialogo);
        dialogo = nullptr;
    }
}

// Presses send three times: refused for lack of a justification, then generating and mailing in
// one click, then mailing what is already stored.
TEST_F(BoletoDialogo, SendWithoutAGenerationChecksTheChoicesThenMails)
{
    receivertest::Desktop desktop;
    Cria(57101);
    dialogo->Show();
    {
        FormDriver driver;
        driver.ExpectMessage(
            QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique."));
        FormDriver::Click(dialogo->B_Envia);
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_EQ(Boletos(57101), 0);
    dialogo->mmJustificativa->SetText(kJustificativa);
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
        FormDriver::Click(dialogo->B_Envia);
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_EQ(Boletos(57101), 1);
    // one e-mail for one send
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringLiteral("1"));
    // sent again after the generation: the stored boleto is mailed
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
        FormDriver::Click(dialogo->B_Envia);
        EXPECT_TRUE(driver.Done());
    }
    // The number of boletos stays at 1 while the notifications go from 1 to 2, so sending again
    // does not generate again.
    EXPECT_EQ(Boletos(57101), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringLiteral("2"));
}

// Customer 5712 is not linked to an entity in the fixture, so no address can be found. The two
// clicks fail with different messages, depending on whether the boleto had been generated before
// the click.
TEST_F(BoletoDialogo, SendAfterAGenerationToACustomerWithoutAddressShowsTheFailure)
{
    receivertest::Desktop desktop;
    Cria(57104);
    dialogo->Show();
    dialogo->mmJustificativa->SetText(kJustificativa);
    dialogo->NovoBoletoGerado = false;
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."));
        FormDriver::Click(dialogo->B_Envia);
        EXPECT_TRUE(driver.Done());
    }
    // The boleto stays stored although its mailing failed; the generation is not undone.
    EXPECT_EQ(Boletos(57104), 1);
    // The second click takes the road for an already generated boleto only if this flag is set, so
    // the test stops here when it is not.
    ASSERT_TRUE(dialogo->getNovoBoletoGerado());
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email do destinatário para o "
                                        "tipo Financeiro está preenchido!"));
    FormDriver::Click(dialogo->B_Envia);
    EXPECT_TRUE(driver.Done());
}

} // namespace
