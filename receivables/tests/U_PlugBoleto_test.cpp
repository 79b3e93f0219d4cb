// The registration client against a loopback HTTP server started here and
// the real test database: what each request carries, and what each answer of
// the service leaves in the titles, the stored PDFs, the log and the boxes.

#include "frame/U_KORVA.h"
#include "platform/db/Db.h"
#include "platform/rtl/TDateTime.h"
#include "platform/office/Shell.h"
#include "platform/rtl/BankFile.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_PlugBoleto.h"
#include "receivables/tests/ServidorLoopback.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

using korvatest::FormDriver;

namespace {

// Takes a zero-terminated UTF-16 literal, so accented text in the tests does not depend on how the
// compiler encodes narrow strings.
QString Q(const char16_t *t) { return QString::fromUtf16(t); }

// Written to the configuration file and expected back in the token-sh header. Its long,
// distinctive form means that finding it in a collected text cannot be a chance match.
const QString kToken = QStringLiteral("5ec7e70ad4c0ffee5ec7e70ad4c0ffee");

using receivertest::Pedido;
using receivertest::R;
using receivertest::Resposta;
using receivertest::Servidor;

// Every text the run showed, logged or raised, to prove the token is in none.
QStringList &TextosVistos()
{
    // One list serves the whole process because the static helpers of the fixture also add to it.
    // TearDown empties it, so a text is checked in the test that produced it.
    static QStringList textos;
    return textos;
}

// Gives each test its own loopback server, configuration file and connection, while the title rows
// are shared by the suite. A test queues the server's replies first, then calls the client, then
// compares the requests and the database rows.
class PlugBoletoTest : public ::testing::Test {
protected:
    // Runs once for the suite. Title s gets the value 100 + s - 46100, so 46101 is worth 101.00
    // and 46110 is worth 110.00; later expectations rely on 101.00.
    static void SetUpTestSuite()
    {
        korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa Um') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, tipo_remessa) VALUES (46101, 'REGISTRADA');
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor,
  codigo_cliente, codigo_representante, data_vencimento)
  SELECT s, 1, 'T' || s, 100 + s - 46100, 77, 88, '2026-12-31' FROM generate_series(46101, 46110) s;
)SQL"));
    }

    // Brings the shared titles back to the unregistered state, then points the client at this
    // test's server. The configuration has to be in place before a test calls the client.
    void SetUp() override
    {
        // The tests write ids, remittance types and PDF rows into the same ten titles, so what an
        // earlier test left would change which titles count as registered or already stored.
        korvatest::AdminExec(QStringLiteral(
            "UPDATE korva_fin.titulo_receber SET id_integracao_plugboleto = NULL, tipo_remessa = NULL "
            "WHERE sequencial_titulo_receber BETWEEN 46101 AND 46110; "
            "DELETE FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 46101 AND 46110"));
        // The name matters: Id() finds this connection by "Data_Base" and not through the pointer.
        db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        EscreveConfiguracao(servidor.Base());
        // Replaces the client's waiting with a recorder, so the tests run without the real pauses
        // and can compare the milliseconds asked for. The lambda holds this fixture's address, so
        // TearDown must put the former function back before the fixture goes.
        esperaAnterior = SetEsperaPlugBoleto([this](int ms) { esperas << ms; });
        StatementLog::Clear();
    }

    // Makes the checks common to all the fixture's tests, then undoes the process-wide changes:
    // the wait function and the environment variable.
    void TearDown() override
    {
        // A reply still queued means the client made fewer requests than the test planned, which
        // the test's own expectations might not notice.
        EXPECT_TRUE(servidor.Esgotado()) << "recorded replies left unasked";
        // Both the SQL text and what was sent with it are collected, so a token passed as a
        // parameter value would be found too.
        for (const TStatementLogEntry &e : StatementLog::Entries())
            TextosVistos() << e.Sql << e.Sent;
        for (const QString &t : TextosVistos())
            EXPECT_FALSE(t.contains(kToken)) << t.toStdString();
        TextosVistos().clear();
        SetEsperaPlugBoleto(std::move(esperaAnterior));
        qunsetenv("KORVAFIN_CONFIG");
        // The queries hold a plain pointer to db, so they are released before the connection.
        titulos.reset();
        observacao.reset();
        db.reset();
    }

    // Writes the whole file anew and exports its path. A test may call it again after SetUp to
    // change the address, as the plain http test does. The 3000 ms timeout reappears in the text
    // expected from the silent server case.
    void EscreveConfiguracao(const QString &base)
    {
        QFile f(pasta.filePath(QStringLiteral("korvafin.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[PlugBoleto]\nUrlBasePlugBoleto=" + base.toUtf8() + "\nUrlBaseImpressaoPlugBoleto=" + base.toUtf8() +
                "\nCnpjIntegradorPlugBoleto=11222333000181\nTokenPlugBoleto=" + kToken.toUtf8() +
                "\nCnpjCedentePlugBoleto=44555666000199\nTimeoutPlugBoleto=3000\n");
        f.close();
        qputenv("KORVAFIN_CONFIG", f.fileName().toLocal8Bit());
    }

    // The titles as the print dialog's query gives them: observation text and
    // fine carried beside, so the observation query reads the current title.
    void AbreTitulos(const QString &filtro, const QString &extra = {})
    {
        // Observacoes must have run first, because the query joins the table it creates. Replacing
        // a query left from an earlier call is fine, since the handler below looks up titulos when
        // it runs.
        titulos = std::make_unique<TQuery>();
        titulos->SetDatabase(db.get());
        // filtro and extra are pasted in as SQL; extra must start with a comma. The left join
        // keeps titles without an observation row, with obs and nome_cliente null. Title 46101 has
        // number T46101, so its bank number reads NNT46101 in the expected messages.
        titulos->SQL().SetText(QStringLiteral(
            "SELECT t.sequencial_titulo_receber, t.numero_titulo, 'NN' || t.numero_titulo AS numero_titulo_banco,\n"
            "       t.valor, 46101 AS seq_conta_corrente_default, 'Brasil' AS \"SacadoEnderecoPais\",\n"
            "       t.id_integracao_plugboleto, t.data_vencimento, 12.5::numeric(15,2) AS valor_multa,\n"
            "       obs.texto AS obs, obs.nome AS nome_cliente") + extra + QStringLiteral("\n"
            "  FROM korva_fin.titulo_receber t\n"
            "  LEFT JOIN korva_fin.obs_teste obs ON obs.seq = t.sequencial_titulo_receber\n"
            " WHERE ") + filtro + QStringLiteral("\n ORDER BY t.sequencial_titulo_receber"));
        titulos->Open();
        observacao = std::make_unique<TQuery>();
        observacao->SetDatabase(db.get());
        observacao->SQL().SetText(QStringLiteral("SELECT CAST(:OBS AS text) AS observacao_boleto"));
        // The parameter is filled at the moment of opening, from the row titulos stands on. The
        // observation query therefore has to be opened again after moving to another title, or it
        // would still hold the previous text.
        observacao->BeforeOpen = [this](TDataSet *) {
            observacao->ParamByName(u"OBS").SetAsString(titulos->FieldByName(u"obs")->AsString());
        };
    }

    // Takes the rows as SQL tuples of title number, observation and customer name, and replaces
    // whatever an earlier test stored. The grant lets database roles other than the table's
    // creator read it.
    static void Observacoes(const QString &values)
    {
        korvatest::AdminExec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS korva_fin.obs_teste (seq numeric PRIMARY KEY, texto text, nome text);"
            "GRANT SELECT ON korva_fin.obs_teste TO PUBLIC; TRUNCATE korva_fin.obs_teste;"
            "INSERT INTO korva_fin.obs_teste VALUES ") + values);
    }

    // Reads the row back from the database as "id/type", with a dash for null, so an untouched
    // title gives "-/-". Without coalesce, a single null would make the whole concatenation null.
    static QString Id(int titulo)
    {
        TQuery q;
        q.SQL().SetText(QStringLiteral("SELECT coalesce(id_integracao_plugboleto, '-') || '/' || coalesce(tipo_remessa, '-') AS r "
                                       "FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = %1").arg(titulo));
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.Open();
        return q.FieldByName(u"r")->AsString();
    }

    // Runs a client call and keeps the message of an Exception for the token check. Without erro,
    // such an exception fails the test; with erro, it is handed to the caller. If nothing is
    // raised, erro stays as it was, so the caller has to check its content.
    void Tenta(const std::function<void()> &f, QString *erro = nullptr)
    {
        try {
            f();
        } catch (const Exception &e) {
            TextosVistos() << e.Message();
            if (erro)
                *erro = e.Message();
            else
                ADD_FAILURE() << e.Message().toStdString();
        }
    }

    // Call it after the client has run, so that the box texts take part in the token check in
    // TearDown.
    static void Vistos(const FormDriver &d) { TextosVistos() << d.MessageTexts(); }

    QTemporaryDir pasta;
    Servidor servidor;
    // Declared before the queries, so C++ destroys it after them even if TearDown did not get to
    // release them.
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TQuery> titulos, observacao;
    // Milliseconds of the waits the client asked for, in order. An empty list means it did not
    // wait at all.
    QList<int> esperas;
    TEsperaPlugBoleto esperaAnterior;
};

// The answer for one accepted title: its id stands in _sucesso and _falha is empty.
QString Sucesso(const char *id)
{
    return QStringLiteral("{\"_status\":\"sucesso\",\"_dados\":{\"_sucesso\":[{\"idintegracao\":\"%1\",\"situacao\":\"SALVO\"}],\"_falha\":[]}}")
        .arg(QLatin1String(id));
}

// A refusal that can arrive with status 200, so the body and not the status tells the outcome. The
// accent is a JSON escape, which keeps the bytes plain ASCII and makes the client decode it to
// "inválido".
const char *kFalha =
    "{\"_dados\":{\"_sucesso\":[],\"_falha\":[{\"_erro\":{\"erros\":{\"SacadoCPFCNPJ\":\"inv\\u00e1lido\"}}}]}}";

// Five titles meet five different answers in one run: accepted, refused in the body, 400, 403 and
// 500. None of the refusals stops the loop, so five requests are expected.
TEST_F(PlugBoletoTest, RegistrationStoriesWithALog)
{
    // The first name has quotes, a backslash, a tab and a cedilla, to exercise both JSON escaping
    // and the character encoding. The second title has an empty observation and the others a null
    // one.
    Observacoes(Q(u"(46101, 'Multa de R$ <valor_multa> ao dia. Pague em dia.', 'Açougue \"Boi\\Bom\"' || chr(9) || 'Ltda'), "
                  u"(46102, '', 'B'), (46103, NULL, 'C'), (46104, NULL, 'D'), (46105, NULL, 'E')"));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber BETWEEN 46101 AND 46105"));
    servidor.Responde({Resposta::Responde, 200, Sucesso("id-1").toUtf8()});
    servidor.Responde(R(200, kFalha));
    servidor.Responde(R(400, "{\"_mensagem\":\"campos\"}"));
    servidor.Responde(R(403, "{}"));
    servidor.Responde(R(500, "erro interno"));
    TMemo log(nullptr, nullptr);
    FormDriver driver;
    // Even with a log given, the 400 answer also shows a box; the other four answers in this run
    // show none.
    driver.ExpectMessage(Q(u" Boleto NNT46103 não Gerado, Verifique os campos Cedente Conta Número, "
                           u"Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."));
    Tenta([&] { EnviaBoletosPlugBoleto(titulos.get(), observacao.get(), &log); });
    Vistos(driver);
    TextosVistos() << log.Text();

    ASSERT_EQ(servidor.pedidos.size(), 5u);
    const Pedido &p = servidor.pedidos[0];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.caminho, QStringLiteral("/api/v1/boletos/lote"));
    EXPECT_EQ(p.cabecalhos.value("cnpj-sh"), "11222333000181");
    EXPECT_EQ(p.cabecalhos.value("token-sh"), kToken.toLatin1());
    EXPECT_EQ(p.cabecalhos.value("cnpj-cedente"), "44555666000199");
    EXPECT_EQ(p.cabecalhos.value("content-type"), "application/json");
    EXPECT_FALSE(p.cabecalhos.contains("authorization"));
    // Windows-1252 on the wire; read back, the name is the very same text.
    EXPECT_TRUE(p.corpo.contains("A\xE7ougue \\\"Boi\\\\Bom\\\"\\tLtda"));
    // QJsonDocument accepts UTF-8 only, so the Windows-1252 body is converted before parsing.
    const QJsonArray enviado = QJsonDocument::fromJson(FromWindows1252(p.corpo).toUtf8()).array();
    // The address is the batch one, yet the array holds a single title: each title travels in its
    // own request, which is how one can fail without the others.
    ASSERT_EQ(enviado.size(), 1);
    const QJsonObject t1 = enviado.first().toObject();
    EXPECT_EQ(t1.value(QStringLiteral("SacadoNome")).toString(), Q(u"Açougue \"Boi\\Bom\"\tLtda"));
    // The fine of 12.5 replaces the placeholder as "12,50". The text is then split after each
    // sentence's full stop, and the space between the two sentences is dropped.
    EXPECT_EQ(t1.value(QStringLiteral("TituloMensagem01")).toString(), QStringLiteral("Multa de R$ 12,50 ao dia."));
    EXPECT_EQ(t1.value(QStringLiteral("TituloMensagem02")).toString(), QStringLiteral("Pague em dia."));
    // An empty observation yields no message members at all, rather than empty ones.
    EXPECT_FALSE(QString::fromLatin1(servidor.pedidos[1].corpo).contains(QStringLiteral("TituloMensagem")));

    // The accepted title receives the id from the answer together with a remittance type, here the
    // same REGISTRADA that the suite stored for account 46101.
    EXPECT_EQ(Id(46101), QStringLiteral("id-1/REGISTRADA"));
    for (int t : {46102, 46103, 46104, 46105})
        EXPECT_EQ(Id(t), QStringLiteral("-/-")) << t;
    // The order is part of the check: failures appear as they happen, while the line for the
    // accepted title comes last although that title was sent first.
    EXPECT_EQ(log.Text(), Q(u"Ocorreu um erro:\"SacadoCPFCNPJ\":\"inválido\"\n"
                            u"Boleto com o título nosso número NNT46103 não foi incluído. \n"
                            u"Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios. \n"
                            u"Boleto com título nosso número NNT46104 não foi incluído. \n"
                            u"Número do Banco, Conta e/ou Dígito Verificador Inválidos. \n"
                            u"Boleto com título nosso número NNT46105 não foi incluído: o serviço respondeu 500 Status.\n"
                            u"Boleto com título nosso número NNT46101 foi incluído."));
}

// With a null log the same kinds of failure go to message boxes. The 400 answer here carries a
// reason in its body, so title 46101 gives two boxes: the service's reason and the general text.
TEST_F(PlugBoletoTest, RegistrationWithoutALogShowsBoxes)
{
    Observacoes(QStringLiteral("(46101, NULL, 'A'), (46102, NULL, 'B'), (46103, NULL, 'C')"));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber BETWEEN 46101 AND 46103"));
    servidor.Responde(R(400, kFalha));
    servidor.Responde(R(403, "{}"));
    // An empty body with an unexpected status is reported by its number and does not raise an
    // error.
    servidor.Responde(R(502, ""));
    FormDriver driver;
    driver.ExpectMessage(Q(u"\"SacadoCPFCNPJ\":\"inválido\""));
    driver.ExpectMessage(Q(u" Boleto NNT46101 não Gerado, Verifique os campos Cedente Conta Número, "
                           u"Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."));
    driver.ExpectMessage(Q(u" Boleto NNT46102 não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "));
    driver.ExpectMessage(Q(u"Boleto com título nosso número NNT46103 não foi incluído: o serviço respondeu 502 Status."));
    Tenta([&] { EnviaBoletosPlugBoleto(titulos.get(), observacao.get(), nullptr); });
    Vistos(driver);
    for (int t : {46101, 46102, 46103})
        EXPECT_EQ(Id(t), QStringLiteral("-/-")) << t;
}

// Here an unusable answer or a broken connection raises an error and ends the run, unlike the
// refusals above, which let the next title go on.
TEST_F(PlugBoletoTest, TransportFailuresStopWithAClearErrorAndEarlierTitlesKeepTheirIds)
{
    // segunda is what the server does with the second title; erro is a part of the message
    // expected for it.
    struct Caso {
        Resposta segunda;
        QString erro;
    };
    const Caso casos[] = {
        {R(200, "{\"_dados\": [nao"), QStringLiteral("Resposta inválida do serviço de registro de boletos")},
        // The network layer sends a request once more when its connection
        // drops before any answer: both tries are dropped.
        {{Resposta::Derruba, 0, {}}, QStringLiteral("Falha na comunicação com 127.0.0.1:")},
        {{Resposta::Silencia, 0, {}}, QStringLiteral("tempo esgotado (3000 ms)")},
    };
    Observacoes(QStringLiteral("(46101, NULL, 'A'), (46102, NULL, 'B'), (46103, NULL, 'C')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.erro.toStdString());
        // SetUp runs once for the test and not once per case, so the id stored by the previous
        // case has to be removed here.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.titulo_receber SET id_integracao_plugboleto = NULL, tipo_remessa = NULL "
                                            "WHERE sequencial_titulo_receber BETWEEN 46101 AND 46103"));
        AbreTitulos(QStringLiteral("t.sequencial_titulo_receber BETWEEN 46101 AND 46103"));
        servidor.Responde({Resposta::Responde, 200, Sucesso("id-a").toUtf8()});
        servidor.Responde(c.segunda);
        // Without a second drop in the queue, the repeated request would find no reply prepared
        // for it.
        if (c.segunda.modo == Resposta::Derruba)
            servidor.Responde(c.segunda);
        QString erro;
        Tenta([&] { EnviaBoletosPlugBoleto(titulos.get(), observacao.get(), nullptr); }, &erro);
        // Compares a part of the text, because the full communication message contains details
        // that vary, such as the server's port.
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
        // The first title's id is already in the database when the second one fails. No reply was
        // queued for the third title, which stays untouched.
        EXPECT_EQ(Id(46101), QStringLiteral("id-a/REGISTRADA"));
        EXPECT_EQ(Id(46102), QStringLiteral("-/-"));
        EXPECT_EQ(Id(46103), QStringLiteral("-/-"));
    }
}

TEST_F(PlugBoletoTest, APlainHttpAddressOffTheLoopbackIsRefusedBeforeAnyRequest)
{
    // Overwrites the address SetUp wrote; the client must pick up this one when it is called.
    EscreveConfiguracao(QStringLiteral("http://boletos.example.com"));
    Observacoes(QStringLiteral("(46101, NULL, 'A')"));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber = 46101"));
    QString erro;
    Tenta([&] { EnviaBoletosPlugBoleto(titulos.get(), observacao.get(), nullptr); }, &erro);
    EXPECT_EQ(erro, QStringLiteral("Endereço recusado: boletos.example.com não usa https."));
    EXPECT_TRUE(servidor.pedidos.empty());
    // The rule has two sides: https is accepted for an outside host, and plain http is accepted
    // for the local machine, by name or by IPv6 address. The loopback server of the other tests
    // depends on the second.
    EXPECT_NO_THROW(THttpClient::CheckAddress(QStringLiteral("https://boletos.example.com/api")));
    EXPECT_NO_THROW(THttpClient::CheckAddress(QStringLiteral("http://localhost:8080/api")));
    EXPECT_NO_THROW(THttpClient::CheckAddress(QStringLiteral("http://[::1]:8080/api")));
}

// Four titles take four paths: 46101 is printed and stored, 46102 has no id and causes no request,
// 46103 is printed but already has a row, and 46104 is unknown to the service. That makes 3 + 0 +
// 3 + 1 = 7 requests.
TEST_F(PlugBoletoTest, ConsultAndPrintStoresThePdfsThatAreMissing)
{
    // The id with slashes and dots shows that it reaches the service unchanged while the file name
    // built from it is altered.
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber SET id_integracao_plugboleto = 'id/../a' WHERE sequencial_titulo_receber = 46101;"
        "UPDATE korva_fin.titulo_receber SET id_integracao_plugboleto = 'id-b' WHERE sequencial_titulo_receber = 46103;"
        "UPDATE korva_fin.titulo_receber SET id_integracao_plugboleto = 'id-c' WHERE sequencial_titulo_receber = 46104;"
        "INSERT INTO korva_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo) "
        "VALUES (46101, 46103, 'antigo.pdf')"));
    Observacoes(QStringLiteral("(46101, NULL, 'A')"));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber BETWEEN 46101 AND 46104"));
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"REGISTRADO\",\"idintegracao\":\"id/../a\"}]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"protocolo\":\"P1\"}}"));
    servidor.Responde(R(200, "%PDF-A"));
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"REGISTRADO\",\"idintegracao\":\"id-b\"}]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"protocolo\":\"P2\"}}"));
    servidor.Responde(R(200, "%PDF-B"));
    // An empty list for the last title ends its turn after the consultation, with no print
    // request.
    servidor.Responde(R(200, "{\"_dados\":[]}"));
    FormDriver driver;
    Tenta([&] { ConsultaBoletoPlugBoleto(titulos.get(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-VIX"), QStringLiteral("porque sim")); });
    Vistos(driver);

    ASSERT_EQ(servidor.pedidos.size(), 7u);
    EXPECT_EQ(servidor.pedidos[0].metodo, "GET");
    EXPECT_EQ(servidor.pedidos[0].caminho, QStringLiteral("/api/v1/boletos"));
    EXPECT_EQ(servidor.pedidos[0].consulta, QStringLiteral("IdIntegracao=id/../a"));
    EXPECT_EQ(servidor.pedidos[1].caminho, QStringLiteral("/api/v1/boletos/impressao/lote"));
    // The query has no tipo_impressao_plugboleto column here, and the print type goes out as 0.
    EXPECT_EQ(servidor.pedidos[1].corpo, "{\"TipoImpressao\":0,\"Boletos\":[\"id/../a\"]}");
    EXPECT_EQ(servidor.pedidos[2].caminho, QStringLiteral("/api/v1/boletos/impressao/lote/P1"));
    // One wait for each print that received a protocol, so two for the seven requests.
    EXPECT_EQ(esperas, (QList<int>{5000, 5000}));

    TQuery q;
    q.SetDatabase(db.get());
    // The escape encoding turns the stored bytes into readable text, so the PDF content can be
    // compared in the same line as the other columns.
    q.SQL().SetText(QStringLiteral("SELECT sequencial_titulo_receber AS s, nome_arquivo, encode(boleto_impresso, 'escape') AS pdf, "
                                   "origem, valor_boleto::text AS valor, justificativa FROM korva_fin.titulo_receber_boleto "
                                   "WHERE sequencial_titulo_receber BETWEEN 46101 AND 46104 ORDER BY 1, 2"));
    q.Open();
    const QString hoje = FormatDateTime(QStringLiteral("dd-mm-yyyy"), Date());
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas << QStringList{q.FieldByName(u"s")->AsString(), q.FieldByName(u"nome_arquivo")->AsString(),
                              q.FieldByName(u"pdf")->AsString(), q.FieldByName(u"origem")->AsString(),
                              q.FieldByName(u"valor")->AsString(), q.FieldByName(u"justificativa")->AsString()}
                      .join(QLatin1Char('|'));
    // In the file name the four characters "/../" become four underscores, giving id____a. The
    // value 101.00 is that of title 46101. The old row of 46103 keeps its name and its empty
    // columns, so the PDF fetched for it was not stored.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("46101|pb_%1_id____a.pdf|%PDF-A|A|101.00|porque sim").arg(hoje),
                                   QStringLiteral("46103|antigo.pdf||||")}));
}

// The print request is answered with _falha, so a third request fetches the reason to show. The
// run then ends, and title 46102 is not consulted although it has an id.
TEST_F(PlugBoletoTest, AFailedPrintShowsTheReasonAndStops)
{
    korvatest::AdminExec(QStringLiteral(
        "UPDATE korva_fin.titulo_receber SET id_integracao_plugboleto = 'id-' || sequencial_titulo_receber "
        "WHERE sequencial_titulo_receber IN (46101, 46102)"));
    Observacoes(QStringLiteral("(46101, NULL, 'A')"));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber IN (46101, 46102)"));
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"FALHA\",\"idintegracao\":\"id-46101\"}]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"_falha\":[{\"situacao\":\"FALHA\"}]}}"));
    servidor.Responde(R(200, "{\"_dados\":[{\"situacao\":\"FALHA\",\"motivo\":\"CEP do sacado inválido\"}]}"));
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."));
    driver.ExpectMessage(QStringLiteral("CEP do sacado inválido"));
    // The call is expected to end with EAbort, so it is caught here; going through Tenta without
    // erro would not let the test require it.
    bool abortou = false;
    try {
        ConsultaBoletoPlugBoleto(titulos.get(), QStringLiteral("FINANCEIRO"), QStringLiteral("TITULOS_RECEBER"), {});
    } catch (const EAbort &) {
        abortou = true;
    }
    Vistos(driver);
    EXPECT_TRUE(abortou);
    EXPECT_EQ(servidor.pedidos[2].consulta, QStringLiteral("idIntegracao=id-46101"));
    // No protocol was given, so there was no PDF to wait for.
    EXPECT_TRUE(esperas.isEmpty());
}

// The title has no id, yet the lookup, the print request and the download all take place, with an
// empty id and an empty list.
TEST_F(PlugBoletoTest, BatchPrintWithoutIdsStillAsksAndSavesInThePrivateFolder)
{
    Observacoes(QStringLiteral("(46101, NULL, 'A')"));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber = 46101"));
    servidor.Responde(R(200, "{\"_dados\":[]}"));
    servidor.Responde(R(200, "{\"_dados\":{\"protocolo\":\"L9\"}}"));
    servidor.Responde(R(200, "%PDF-LOTE"));
    QStringList lancados;
    // Records the program and its arguments and reports success, so no viewer is opened during the
    // test.
    TShellLauncherScope shell([&](const QString &programa, const QStringList &args) {
        lancados << programa + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return true;
    });
    TMemo log(nullptr, nullptr);
    FormDriver driver;
    QString arquivo;
    Tenta([&] { arquivo = ImprimeLotePlugBoleto(titulos.get(), QStringLiteral("Open"), &log, QStringLiteral("/tmp/")); });
    Vistos(driver);
    ASSERT_EQ(servidor.pedidos.size(), 3u);
    EXPECT_EQ(servidor.pedidos[0].consulta, QStringLiteral("IdIntegracao="));
    EXPECT_EQ(servidor.pedidos[1].corpo, "{\"TipoImpressao\":0,\"Boletos\":[]}");
    // The batch print waits 6000 ms, against 5000 ms for the single print above.
    EXPECT_EQ(esperas, QList<int>{6000});
    EXPECT_EQ(log.Text(), Q(u"Não foi possível solicitar os Boletos"));
    // The folder passed in is /tmp/, but the file is expected in the user's own temporary folder,
    // and the returned path must be the one really written.
    EXPECT_EQ(arquivo, PastaTemporariaUsuario() + QStringLiteral("TAVOLEREPlugBoleto.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "%PDF-LOTE");
    ASSERT_EQ(lancados.size(), 1);
    EXPECT_TRUE(lancados.first().endsWith(arquivo));
}

TEST_F(PlugBoletoTest, TitleJsonFollowsTheMapAndTheMessageRules)
{
    // 72 characters in all, two over the 70 expected in the first message.
    const QString longa = QString(QLatin1Char('x')).repeated(70) + QStringLiteral("y.");
    // The first observation has nine sentences and a tail without a full stop, to go past the
    // eight message members. The second separates its sentences with a line break and has a null
    // customer name.
    Observacoes(QStringLiteral("(46101, '%1 Dois. Tres. Quatro. Cinco. Seis. Sete. Oito. Nove. fim sem ponto', 'Á Ávila'),"
                               "(46102, 'Uma.\r\nDuas. resto', NULL)").arg(longa));
    AbreTitulos(QStringLiteral("t.sequencial_titulo_receber IN (46101, 46102)"),
                QStringLiteral(", 1234.5::numeric(15,2) AS \"VALOR_X\", 3 AS tipo_impressao_plugboleto"));
    const QString json = MontaJsonBoletos(titulos.get(), *CamposTituloJSON, observacao.get());
    const QJsonArray lista = QJsonDocument::fromJson(json.toUtf8()).array();
    ASSERT_EQ(lista.size(), 2);
    const QJsonObject t1 = lista[0].toObject();
    // Members in the map's order, the messages after them.
    QStringList membros;
    // The names are read from the raw text because QJsonObject sorts its keys and would hide the
    // order in which they were written.
    const QRegularExpression nome(QStringLiteral("\"([A-Za-z0-9]+)\":"));
    // Keeps the first title alone, by cutting where one object ends and the next begins.
    const QString primeiro = json.section(QStringLiteral("},{"), 0, 0);
    for (auto it = nome.globalMatch(primeiro); it.hasNext();)
        membros << it.next().captured(1);
    QStringList esperados;
    for (int i = 0; i < CamposTituloJSON->Count(); ++i)
        esperados << CamposTituloJSON->Objects(i).NomeColunaAPI();
    for (int i = 1; i <= 8; ++i)
        esperados << QStringLiteral("TituloMensagem0%1").arg(i);
    EXPECT_EQ(membros, esperados);
    EXPECT_EQ(t1.value(QStringLiteral("SacadoEnderecoPais")).toString(), QStringLiteral("Brasil"));
    // The accented capitals lose their accents here, although the cedilla of Açougue stays in the
    // registration test.
    EXPECT_EQ(t1.value(QStringLiteral("SacadoNome")).toString(), Q(u"A Avila"));
    EXPECT_EQ(t1.value(QStringLiteral("TituloValor")).toString(), QStringLiteral("101,00"));
    EXPECT_EQ(t1.value(QStringLiteral("TituloDataVencimento")).toString(), QStringLiteral("31/12/2026"));
    // toString gives an empty text for a missing member as well as an empty one; which members are
    // present is settled by the list comparison above.
    EXPECT_EQ(t1.value(QStringLiteral("SacadoEmail")).toString(), QString());
    // The sentence is cut at 70 characters and its rest, "y.", is dropped rather than moved on,
    // since the second message is already "Dois."
    EXPECT_EQ(t1.value(QStringLiteral("TituloMensagem01")).toString(), QString(QLatin1Char('x')).repeated(70));
    EXPECT_EQ(t1.value(QStringLiteral("TituloMensagem02")).toString(), QStringLiteral("Dois."));
    EXPECT_EQ(t1.value(QStringLiteral("TituloMensagem08")).toString(), QStringLiteral("Oito."));
    EXPECT_FALSE(json.contains(QStringLiteral("Nove")));
    EXPECT_FALSE(json.contains(QStringLiteral("fim sem ponto")));
    const QJsonObject t2 = lista[1].toObject();
    EXPECT_EQ(t2.value(QStringLiteral("TituloMensagem01")).toString(), QStringLiteral("Uma."));
    // The line break between the sentences disappears, and "resto" is left out because no full
    // stop closes it.
    EXPECT_EQ(t2.value(QStringLiteral("TituloMensagem02")).toString(), QStringLiteral("Duas."));
    EXPECT_FALSE(t2.contains(QStringLiteral("TituloMensagem03")));

    // Money is written with the workstation's separators, exactly.
    auto valor = std::make_unique<TQuery>();
    // A query with just two columns is enough to build the JSON, and a null observation query is
    // accepted.
    valor->SetDatabase(db.get());
    valor->SQL().SetText(QStringLiteral("SELECT 1234.5::numeric(15,2) AS valor, 7 AS tipo_impressao_plugboleto"));
    valor->Open();
    EXPECT_TRUE(MontaJsonBoletos(valor.get(), *CamposTituloJSON, nullptr).contains(QStringLiteral("\"TituloValor\":\"1.234,50\"")));
    // The print type comes from the query's column, 7 here and 3 for titulos below, and a quote
    // inside an id is escaped.
    EXPECT_EQ(MontaJsonImpressao(valor.get(), *CamposImpressaoJSON, {QStringLiteral("a\"b")}),
              QStringLiteral("{\"TipoImpressao\":7,\"Boletos\":[\"a\\\"b\"]}"));
    EXPECT_EQ(MontaJsonImpressao(titulos.get(), *CamposImpressaoJSON, {}), QStringLiteral("{\"TipoImpressao\":3,\"Boletos\":[]}"));

    // A money member fed by a text column is left out, and the text stays JSON.
    auto texto = std::make_unique<TQuery>();
    texto->SetDatabase(db.get());
    texto->SQL().SetText(QStringLiteral("SELECT 'abc'::text AS valor"));
    texto->Open();
    const QString semValor = MontaJsonBoletos(texto.get(), *CamposTituloJSON, nullptr);
    EXPECT_FALSE(semValor.contains(QStringLiteral("\"TituloValor\"")));
    // Text that is not valid JSON would parse to a null document with no members, so the count
    // also proves that leaving the value out did not break the syntax.
    EXPECT_EQ(QJsonDocument::fromJson(semValor.toUtf8()).array().first().toObject().size(), 57);
}

// These routines work on plain texts and amounts, so the test needs neither the fixture's server
// nor its database.
TEST(PlugBoletoTextos, TemplateRoutinesAndFileNames)
{
    EXPECT_EQ(SubstituiValorMulta(QStringLiteral("Multa <valor_multa>."), Currency::FromString(QStringLiteral("12.5"))),
              QStringLiteral("Multa 12,50."));
    // The placeholder grows into a whole phrase with a leading space, and the template's own full
    // stop closes it.
    EXPECT_EQ(SubstituiValorAbatimento(QStringLiteral("<valor abatimento>."), Currency::FromString(QStringLiteral("1234.5"))),
              Q(u" Conceder Abatimento de R$1.234,50 sobre o Valor do Título."));
    // With an amount of zero the placeholder vanishes and the text around it is joined.
    EXPECT_EQ(SubstituiValorAbatimento(QStringLiteral("a<valor abatimento>b"), Currency()), QStringLiteral("ab"));
    EXPECT_EQ(SubstituiDiasProtesto(QStringLiteral("<dias protesto>."), 5), Q(u"Sujeito a Protesto após 5 dias do Vencimento."));
    // Zero days likewise leaves nothing of the phrase.
    EXPECT_EQ(SubstituiDiasProtesto(QStringLiteral("<dias protesto>"), 0), QString());
    // The six characters of "..\..\" become six underscores, after the one that follows the date,
    // and the slash and the colon are replaced too. The hyphens of the date stay.
    EXPECT_EQ(NomeArquivoPlugBoleto(QStringLiteral("17-12-2026"), QStringLiteral("..\\..\\x/y:z")),
              QStringLiteral("pb_17-12-2026_______x_y_z.pdf"));
    EXPECT_EQ(MensagemErroEnvioPlugBoleto(kFalha), Q(u"\"SacadoCPFCNPJ\":\"inválido\""));
    // kFalha carries no _status and its _sucesso list is empty, and it counts as not sent.
    EXPECT_FALSE(SituacaoEnvioPlugBoleto(kFalha));
}

} // namespace
