// The SOAP run time: records and their presence flags and ownership, the
// request envelope against one written by hand, the reply reader, and calls
// to a loopback server that answers, fails or misbehaves in each way a
// service can.

#include "platform/soap/SoapCliente.h"
#include "platform/soap/tests/ServidorSoapTeste.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <memory>

using korvatest::Canonico;
using korvatest::TPedido;
using korvatest::TServidorSoap;

namespace {

// Requisicao, Resposta and several replies below spell this namespace out in their literals, so a
// change here has to be made there too.
const QString kSvc = QStringLiteral("http://tempuri.org/");
const QString kTipos = QStringLiteral("http://schemas.datacontract.org/2004/07/Korva.Teste");
const QString kArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");

// A small contract in the notation of the generated ones: an enumeration, a
// record with a required and a nillable field, lists of records and of text,
// and one operation.
void RegistraContrato()
{
    TSoapRegistroInterfaces &i = TSoapRegistroInterfaces::Instancia();
    i.RegisterInterface(QStringLiteral("ICargas"), kSvc, QStringLiteral("utf-8"));
    // The placeholder stands for the operation called: the call test expects the action to end in
    // ICargas/ConsultarCarga.
    i.RegisterDefaultSOAPAction(QStringLiteral("ICargas"), kSvc + QStringLiteral("ICargas/%operationName%"));
    i.RegisterInvokeOptions(QStringLiteral("ICargas"), true);
    TSoapOperacao op;
    op.Nome = QStringLiteral("ConsultarCarga");
    // Argumentos fills its values by position in this order: the record at 0, the token at 1.
    op.Parametros = {{QStringLiteral("carga"), TSoapTipoCampo::Registro, kTipos, QStringLiteral("Carga"), true, {}},
                     {QStringLiteral("token"), TSoapTipoCampo::Texto, {}, {}, true, {}}};
    op.Retorno = {QStringLiteral("ConsultarCargaResult"), TSoapTipoCampo::Registro, kTipos, QStringLiteral("Carga"), true, {}};
    i.RegisterMethodInfo(QStringLiteral("ICargas"), op);

    TSoapRegistroTipos &t = TSoapRegistroTipos::Instancia();
    t.RegisterXSInfo(TSoapTipoEnum{kTipos, QStringLiteral("SituacaoCarga"),
                                   {QStringLiteral("Aberta"), QStringLiteral("Fechada"), QStringLiteral("Cancelada")}});
    TSoapTipoRegistro item{kTipos, QStringLiteral("ItemCarga"), {}};
    item.Campos = {{QStringLiteral("Codigo"), TSoapTipoCampo::Int32, {}, {}, true, false, false, false, false, {}},
                   {QStringLiteral("Descricao"), TSoapTipoCampo::Texto, {}, {}, false, true, false, false, false, {}}};
    t.RegisterXSClass(item);
    // Repeats the name with no fields and must not displace the registration before it: the tests
    // below still set Codigo and Descricao.
    t.RegisterXSClass(TSoapTipoRegistro{kTipos, QStringLiteral("ItemCarga"), {}}); // its element twin
    t.RegisterXSInfo(TSoapTipoLista{kTipos, QStringLiteral("ArrayOfItemCarga"), TSoapTipoCampo::Registro, kTipos,
                                    QStringLiteral("ItemCarga")});
    t.RegisterXSInfo(TSoapTipoLista{kArrays, QStringLiteral("ArrayOfstring"), TSoapTipoCampo::Texto, {}, {}});
    TSoapTipoRegistro carga{kTipos, QStringLiteral("Carga"), {}};
    // A field is not nillable unless asked, which is why SetNulo on Numero is expected to fail
    // later on.
    const auto campo = [](const char *nome, TSoapTipoCampo tipo, QString ns = {}, QString tipoNome = {},
                          bool nulavel = false) {
        TSoapCampo c;
        c.Nome = QString::fromLatin1(nome);
        c.Tipo = tipo;
        c.NsTipo = ns;
        c.NomeTipo = tipoNome;
        c.Nulavel = nulavel;
        return c;
    };
    // Both nillable and required: a new record that sets nothing still writes this element, empty
    // and without the nil attribute.
    TSoapCampo identificador = campo("Identificador", TSoapTipoCampo::Texto, {}, {}, true);
    identificador.Obrigatorio = true;
    // This is the order of the elements on the wire, whatever order the setters are called in.
    // Another test expects exactly ten fields, so adding one changes that number.
    carga.Campos = {identificador,
                    campo("Numero", TSoapTipoCampo::Int32),
                    campo("Ativa", TSoapTipoCampo::Booleano),
                    campo("Observacao", TSoapTipoCampo::Texto, {}, {}, true),
                    campo("Peso", TSoapTipoCampo::Decimal),
                    campo("Saida", TSoapTipoCampo::DataHora),
                    campo("Situacao", TSoapTipoCampo::Enumeracao, kTipos, QStringLiteral("SituacaoCarga")),
                    campo("Principal", TSoapTipoCampo::Registro, kTipos, QStringLiteral("ItemCarga"), true),
                    campo("Itens", TSoapTipoCampo::Lista, kTipos, QStringLiteral("ArrayOfItemCarga"), true),
                    campo("CNPJs", TSoapTipoCampo::Lista, kArrays, QStringLiteral("ArrayOfstring"), true)};
    t.RegisterXSClass(carga);
    t.RegisterXSClass(TSoapTipoRegistro{kTipos, QStringLiteral("Carga"), {}});
}

// These helpers read the registries, so RegistraContrato must have run first; Consultar
// dereferences what its lookup returns.
const TSoapTipoRegistro &TipoCarga() { return TSoapRegistroTipos::Instancia().RegistroExigido(kTipos, QStringLiteral("Carga")); }
const TSoapTipoRegistro &TipoItem() { return TSoapRegistroTipos::Instancia().RegistroExigido(kTipos, QStringLiteral("ItemCarga")); }
const TSoapInterface &ICargas() { return TSoapRegistroInterfaces::Instancia().InterfaceExigida(QStringLiteral("ICargas")); }
const TSoapOperacao &Consultar() { return *ICargas().Operacao(QStringLiteral("ConsultarCarga")); }

// The request of ConsultarCarga for a record, written by hand from the wire
// rules, with prefixes of its own.
QByteArray Requisicao(const QString &conteudoCarga, const QString &token = QStringLiteral("segredo"))
{
    // The record's content uses the prefixes declared here: t for the contract's types, a for the
    // arrays namespace, i for nil. All four values go into one arg call, so a percent sign and
    // digit inside the content would not be taken for a placeholder.
    return QStringLiteral("<?xml version=\"1.0\"?>"
                          "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\""
                          " xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
                          "<s:ConsultarCarga xmlns:s=\"http://tempuri.org/\" xmlns:t=\"%1\" xmlns:a=\"%2\">"
                          "<s:carga>%3</s:carga><s:token>%4</s:token></s:ConsultarCarga></e:Body></e:Envelope>")
        .arg(kTipos, kArrays, conteudoCarga, token)
        .toUtf8();
}

// A reply of ConsultarCarga carrying the given result element (or none).
QByteArray Resposta(const QString &resultado)
{
    // The default namespace is the service's, so an unprefixed ConsultarCargaResult passed in
    // lands in it. With an empty string the response element has no child, which the reader
    // reports as Presente false.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<ConsultarCargaResponse xmlns=\"http://tempuri.org/\">%1</ConsultarCargaResponse>"
                          "</s:Body></s:Envelope>")
        .arg(resultado)
        .toUtf8();
}

std::vector<TSoapValor> Argumentos(std::unique_ptr<TRemotable> carga)
{
    // Sized first and filled by index, because a value holding a unique_ptr cannot be copied out
    // of an initializer list. The token equals Requisicao's default, so sent and expected
    // envelopes agree.
    std::vector<TSoapValor> a(2);
    a[0] = {true, false, std::move(carga)};
    a[1] = {true, false, QStringLiteral("segredo")};
    return a;
}

class SoapTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the registries are shared by the process, so
    // the contract stays registered for the tests that follow.
    static void SetUpTestSuite() { RegistraContrato(); }
};

// ------------------------------------------------------------------ records

TEST_F(SoapTest, RecordsAreWrittenAsTheirFlagsSay)
{
    struct Caso {
        const char *nome;
        std::function<void(TRemotable &)> preenche;
        const char *conteudo; // the carga element's content, by hand
    };
    const Caso casos[] = {
        {"registro novo: só o campo obrigatório", [](TRemotable &) {},
         "<t:Identificador></t:Identificador>"},
        {"zero, falso e texto vazio são escritos",
         [](TRemotable &r) {
             // Setting a field marks it as present even when the value looks like a default, so 0,
             // false and an empty text each give an element. The null QString gives an empty
             // element, not a nil one.
             r.SetInt32(u"Numero", 0);
             r.SetBooleano(u"Ativa", false);
             r.SetTexto(u"Observacao", QString());
         },
         "<t:Identificador/><t:Numero>0</t:Numero><t:Ativa>false</t:Ativa><t:Observacao/>"},
        {"enumeração pelo nome do terceiro valor", [](TRemotable &r) { r.SetEnum(u"Situacao", 2); },
         "<t:Identificador/><t:Situacao>Cancelada</t:Situacao>"},
        {"lista de texto em itens string do namespace Arrays",
         [](TRemotable &r) {
             auto l = std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(kArrays, QStringLiteral("ArrayOfstring")));
             l->Adiciona(QStringLiteral("11222333000181"));
             l->Adiciona(QStringLiteral("04252011000110"));
             r.SetLista(u"CNPJs", std::move(l));
         },
         "<t:Identificador/><t:CNPJs><a:string>11222333000181</a:string><a:string>04252011000110</a:string></t:CNPJs>"},
        {"registro aninhado, lista de registros, decimal exato, data com fuso, nulo",
         [](TRemotable &r) {
             r.SetTexto(u"Identificador", QStringLiteral("C-1"));
             // Too long for a double: all 21 significant digits must survive. The two leading
             // zeros go and the two trailing zeros stay.
             r.SetDecimal(u"Peso", std::make_unique<TXSDecimal>(QStringLiteral("0012345678901234567.8900")));
             // The last argument is the offset in seconds: -3 * 3600 is -10800, written as -03:00.
             // The 250 milliseconds become .250.
             r.SetDataHora(u"Saida", std::make_unique<TXSDateTime>(QDate(2026, 12, 17), QTime(8, 30, 0, 250), -3 * 3600));
             auto principal = std::make_unique<TRemotable>(TipoItem());
             // Descricao is left alone here and gives no element, while the list item below sets
             // it to null and gives one with nil: unset and null are different states.
             principal->SetInt32(u"Codigo", 7);
             r.SetRegistro(u"Principal", std::move(principal));
             auto itens = std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(kTipos, QStringLiteral("ArrayOfItemCarga")));
             auto item = std::make_unique<TRemotable>(TipoItem());
             item->SetInt32(u"Codigo", 8);
             item->SetNulo(u"Descricao");
             itens->Adiciona(std::move(item));
             r.SetLista(u"Itens", std::move(itens));
             // Called last, yet the expected element stands before Peso, following the declared
             // field order.
             r.SetNulo(u"Observacao");
         },
         "<t:Identificador>C-1</t:Identificador><t:Observacao i:nil=\"true\"/>"
         "<t:Peso>12345678901234567.8900</t:Peso><t:Saida>2026-12-17T08:30:00.250-03:00</t:Saida>"
         "<t:Principal><t:Codigo>7</t:Codigo></t:Principal>"
         "<t:Itens><t:ItemCarga><t:Codigo>8</t:Codigo><t:Descricao i:nil=\"true\"/></t:ItemCarga></t:Itens>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto carga = std::make_unique<TRemotable>(TipoCarga());
        c.preenche(*carga);
        const QByteArray escrito = EscreveRequisicaoSoap(ICargas(), Consultar(), Argumentos(std::move(carga)));
        // Compared in canonical form, since the writer's prefixes need not match the hand-written
        // ones. As std::string the two texts are readable in a failure message.
        EXPECT_EQ(Canonico(escrito).toStdString(), Canonico(Requisicao(QString::fromUtf8(c.conteudo))).toStdString());
    }
}

TEST_F(SoapTest, DestroyingARecordDestroysWhatItOwnsOnce)
{
    // The counter covers the whole process, so the test works with differences from this starting
    // value.
    const int antes = TSoapObjeto::Vivos();
    {
        auto carga = std::make_unique<TRemotable>(TipoCarga());
        carga->SetRegistro(u"Principal", std::make_unique<TRemotable>(TipoItem()));
        auto itens = std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(kTipos, QStringLiteral("ArrayOfItemCarga")));
        for (int i = 0; i < 3; ++i)
            itens->Adiciona(std::make_unique<TRemotable>(TipoItem()));
        carga->SetLista(u"Itens", std::move(itens));
        auto textos = std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(kArrays, QStringLiteral("ArrayOfstring")));
        textos->Adiciona(QStringLiteral("a"));
        carga->SetLista(u"CNPJs", std::move(textos));
        EXPECT_EQ(TSoapObjeto::Vivos() - antes, 5);
    }
    // Leaving the block destroys carga and what it owns. A higher count means something was left
    // alive, a lower one that something was counted out twice.
    EXPECT_EQ(TSoapObjeto::Vivos(), antes);
}

TEST_F(SoapTest, ValuesOfTheWrongKindAreRefused)
{
    TRemotable carga(TipoCarga());
    // The text is not converted, even though it reads as a number: the setter has to match the
    // field's declared type.
    EXPECT_THROW(carga.SetTexto(u"Numero", QStringLiteral("1")), ESoapTipo);
    EXPECT_THROW(carga.SetInt32(u"NaoExiste", 1), ESoapTipo);
    EXPECT_THROW(carga.SetNulo(u"Numero"), ESoapTipo);
    EXPECT_THROW(carga.SetEnum(u"Situacao", QStringLiteral("Perdida")), ESoapTipo);
    // A decimal text takes a point, so the comma is refused; the date after it is well formed, but
    // February has no 30th day.
    EXPECT_THROW(TXSDecimal(QStringLiteral("1,5")), ESoapTipo);
    EXPECT_THROW(TXSDateTime::DoTexto(QStringLiteral("2026-02-30T00:00:00")), ESoapTipo);
    // The two refused calls on Numero above must not have marked it as present.
    EXPECT_FALSE(carga.Especificado(u"Numero"));
    EXPECT_TRUE(carga.Especificado(u"Identificador")); // required: always written
    EXPECT_EQ(carga.Enum(u"Situacao"), 0);             // a new enumeration holds its first value
}

// ------------------------------------------------------------------ reader

TEST_F(SoapTest, ReplyFlagsFollowTheElementsPresent)
{
    // The reply mixes the states a field can be in: with a value, nil, and left out. Desconhecido,
    // with a child of its own, is in no registered type; the reader has to skip it whole and still
    // return the result.
    const TSoapValor v = LeRespostaSoap(
        Resposta(QStringLiteral("<ConsultarCargaResult xmlns:t=\"%1\" xmlns:a=\"%2\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                "<t:Identificador>C-9</t:Identificador><t:Numero>0</t:Numero>"
                                "<t:Observacao i:nil=\"true\"/><t:Peso>-0.010</t:Peso>"
                                "<t:Saida>2026-12-17T23:59:59Z</t:Saida><t:Situacao>Fechada</t:Situacao>"
                                "<t:CNPJs><a:string>1</a:string><a:string>2</a:string></t:CNPJs>"
                                "<t:Desconhecido><t:Profundo/></t:Desconhecido>"
                                "</ConsultarCargaResult>")
                     .arg(kTipos, kArrays)),
        ICargas(), Consultar());
    ASSERT_TRUE(v.Presente);
    // The reference points into v, which has to outlive it; the ASSERT above stops the test before
    // std::get when there is no result.
    const TRemotable &r = *std::get<std::unique_ptr<TRemotable>>(v.Dado);
    EXPECT_EQ(r.Texto(u"Identificador"), QStringLiteral("C-9"));
    EXPECT_TRUE(r.Especificado(u"Numero"));
    // Especificado tells a zero that was sent from a field that was not: Numero came as 0, Ativa
    // did not come. A nil element, as Observacao shows, counts as present and as null.
    EXPECT_EQ(r.Int32(u"Numero"), 0);
    EXPECT_FALSE(r.Especificado(u"Ativa"));
    EXPECT_TRUE(r.Especificado(u"Observacao"));
    EXPECT_TRUE(r.Nulo(u"Observacao"));
    // Decimal and date keep the form they were sent in: the trailing zero remains, and Z does not
    // turn into +00:00.
    EXPECT_EQ(r.Decimal(u"Peso")->Texto(), QStringLiteral("-0.010"));
    EXPECT_EQ(r.DataHora(u"Saida")->Texto(), QStringLiteral("2026-12-17T23:59:59Z"));
    // Values are numbered from 0 in registration order: Aberta 0, Fechada 1, Cancelada 2.
    EXPECT_EQ(r.Enum(u"Situacao"), 1);
    ASSERT_NE(r.Lista(u"CNPJs"), nullptr);
    EXPECT_EQ(r.Lista(u"CNPJs")->Tamanho(), 2);
    EXPECT_FALSE(r.Especificado(u"Principal"));

    const TSoapValor sem = LeRespostaSoap(Resposta(QString()), ICargas(), Consultar());
    EXPECT_FALSE(sem.Presente);
}

// ---------------------------------------------------------- loopback server

TSoapValor Chama(const QString &endereco, TSoapLimites limites = {})
{
    // One client per call, created and destroyed here. Errors of the constructor and of the call
    // both reach the test as exceptions.
    TSoapCliente cliente(QStringLiteral("ICargas"), endereco, limites);
    auto carga = std::make_unique<TRemotable>(TipoCarga());
    carga->SetTexto(u"Identificador", QStringLiteral("C-1"));
    return cliente.Chama(QStringLiteral("ConsultarCarga"), Argumentos(std::move(carga)));
}

TEST_F(SoapTest, CallPostsTheEnvelopeWithItsActionAndReadsTheResult)
{
    TServidorSoap s;
    // Runs inside the call to Chama, while the client waits: the server's handlers run on this
    // same thread.
    s.Responde = [](QTcpSocket *c, const TPedido &) {
        TServidorSoap::Envia(c, 200, "OK",
                             Resposta(QStringLiteral("<ConsultarCargaResult xmlns:t=\"%1\"><t:Identificador>C-1</t:Identificador>"
                                                     "<t:Numero>42</t:Numero></ConsultarCargaResult>")
                                          .arg(kTipos)));
    };
    const TSoapValor v = Chama(s.Endereco());
    ASSERT_EQ(s.Pedidos.size(), 1);
    const TPedido &p = s.Pedidos.first();
    EXPECT_EQ(p.Linha, QByteArray("POST /servico.svc HTTP/1.1"));
    EXPECT_EQ(p.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/ICargas/ConsultarCarga\""));
    EXPECT_EQ(p.Cabecalho("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    EXPECT_EQ(Canonico(p.Corpo).toStdString(),
              Canonico(Requisicao(QStringLiteral("<t:Identificador>C-1</t:Identificador>"))).toStdString());
    ASSERT_TRUE(v.Presente);
    EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(v.Dado)->Int32(u"Numero"), 42);
}

// Every way a call can fail gives its own error, and leaves nothing behind.
TEST_F(SoapTest, EachFailureGivesItsOwnError)
{
    using Resposta_t = std::function<void(QTcpSocket *, const TPedido &)>;
    const QByteArray cabecalhoCorrido = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n";
    // tipoCerto is a function so that a row can check more than the error's class, as the HTTP
    // rows do with Status.
    struct Caso {
        const char *nome;
        Resposta_t responde;
        std::function<bool(const ESoapError &)> tipoCerto;
        const char *trecho; // part of the error's text
    };
    const QByteArray fault =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Client</faultcode><faultstring>Carga inexistente</faultstring>"
        "<detail><Erro>C-1</Erro></detail></s:Fault></s:Body></s:Envelope>";
    const QByteArray boa = Resposta(QStringLiteral("<ConsultarCargaResult/>"));
    // The tags are opened and not closed, so the document is also malformed at its end. To report
    // ESoapProfundidade the reader has to stop at its limit on the way down.
    QByteArray profunda = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<ConsultarCargaResponse xmlns=\"http://tempuri.org/\"><ConsultarCargaResult>";
    for (int i = 0; i < 100000; ++i)
        profunda += "<a>";
    const Caso casos[] = {
        {"fault com HTTP 500", [&](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 500, "Internal Server Error", fault); },
         [](const ESoapError &e) { return dynamic_cast<const ESoapFault *>(&e) != nullptr; }, "Carga inexistente"},
        {"503 sem envelope", [](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 503, "Service Unavailable", "<html>manutenção</html>", "text/html"); },
         [](const ESoapError &e) { auto h = dynamic_cast<const ESoapHttp *>(&e); return h && h->Status == 503; }, "HTTP 503"},
        {"404 sem envelope", [](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 404, "Not Found", QByteArray()); },
         [](const ESoapError &e) { auto h = dynamic_cast<const ESoapHttp *>(&e); return h && h->Status == 404; }, "HTTP 404"},
        {"sem resposta", [](QTcpSocket *, const TPedido &) {},
         [](const ESoapError &e) { return dynamic_cast<const ESoapTempoEsgotado *>(&e) != nullptr; }, "não respondeu"},
        {"resposta truncada",
         [&](QTcpSocket *c, const TPedido &) {
             // Announces the full length but sends half of it, then closes: the client can tell
             // the cut from the missing bytes.
             c->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(boa.size())
                      + "\r\n\r\n" + boa.left(boa.size() / 2));
             c->disconnectFromHost();
         },
         [](const ESoapError &e) { return dynamic_cast<const ESoapRespostaInvalida *>(&e) != nullptr; }, "incompleta"},
        {"não é XML", [](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 200, "OK", "isto não é xml"); },
         [](const ESoapError &e) { return dynamic_cast<const ESoapRespostaInvalida *>(&e) != nullptr; }, "XML"},
        {"com DTD",
         [&](QTcpSocket *c, const TPedido &) {
             // The cut at the envelope drops the XML declaration of boa, since a second
             // declaration after the DOCTYPE would be an error of its own and hide the one tested.
             TServidorSoap::Envia(c, 200, "OK", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + boa.mid(boa.indexOf("<s:Envelope")));
         },
         [](const ESoapError &e) { return dynamic_cast<const ESoapDtd *>(&e) != nullptr; }, "DTD"},
        {"100.000 elementos aninhados", [&](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 200, "OK", profunda); },
         [](const ESoapError &e) { return dynamic_cast<const ESoapProfundidade *>(&e) != nullptr; }, "aninhados"},
        {"enumeração com valor desconhecido",
         [](QTcpSocket *c, const TPedido &) {
             TServidorSoap::Envia(c, 200, "OK",
                                  Resposta(QStringLiteral("<ConsultarCargaResult xmlns:t=\"%1\"><t:Situacao>Perdida</t:Situacao>"
                                                          "</ConsultarCargaResult>").arg(kTipos)));
         },
         [](const ESoapError &e) { return dynamic_cast<const ESoapRespostaInvalida *>(&e) != nullptr; }, "SituacaoCarga não tem o valor \"Perdida\""},
        {"outra operação na resposta",
         [](QTcpSocket *c, const TPedido &) {
             // The namespace is right and the element name is not, so the name alone must be
             // enough to refuse the reply.
             TServidorSoap::Envia(c, 200, "OK", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                                "<OutraResponse xmlns=\"http://tempuri.org/\"/></s:Body></s:Envelope>");
         },
         [](const ESoapError &e) { return dynamic_cast<const ESoapRespostaInvalida *>(&e) != nullptr; }, "inesperada"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TServidorSoap s;
        s.Responde = c.responde;
        // Taken before Chama builds its record, so the check after the catch covers both the
        // arguments and any partly read result.
        const int vivos = TSoapObjeto::Vivos();
        TSoapLimites limites;
        // The silent server makes its row wait out this limit, so a small one keeps the test
        // short.
        limites.TempoLimiteMs = 1000;
        try {
            const TSoapValor v = Chama(s.Endereco(), limites);
            ADD_FAILURE() << "a chamada não falhou";
        } catch (const ESoapError &e) {
            EXPECT_TRUE(c.tipoCerto(e)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.trecho))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QStringLiteral("segredo"))); // no message body in an error
        }
        EXPECT_EQ(TSoapObjeto::Vivos(), vivos);
    }
}

TEST_F(SoapTest, RefusedConnectionIsATransportError)
{
    quint16 porta = 0;
    {
        // Binding and then destroying a server gives a port number on which nothing listens any
        // more, so the connection is refused.
        QTcpServer fechado;
        fechado.listen(QHostAddress::LocalHost, 0);
        porta = fechado.serverPort();
    }
    EXPECT_THROW(Chama(QStringLiteral("http://127.0.0.1:%1/servico.svc").arg(porta)), ESoapTransporte);
    // The scheme is checked in the constructor: no call is made here.
    EXPECT_THROW(TSoapCliente(QStringLiteral("ICargas"), QStringLiteral("ftp://127.0.0.1/x")), ESoapTransporte);
}

long PicoMemoriaKb()
{
    // ru_maxrss is the highest resident size so far, in KiB on Linux. It does not fall again, so
    // the difference of two readings tells how far the peak rose in between.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

TEST_F(SoapTest, HugeReplyIsRefusedAtTheLimitWithMemoryBounded)
{
    TServidorSoap s;
    const QByteArray bloco(1024 * 1024, 'x');
    qint64 enviado = 0;
    const qint64 total = 200LL * 1024 * 1024;
    s.Responde = [&](QTcpSocket *c, const TPedido &) {
        // With no length given, the client learns the size as bytes arrive and has to count them
        // itself.
        c->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
        // Streamed as the client takes it, with no length announced.
        const auto mais = [&, c] {
            // Queues another block while less than 2 MiB is waiting, so under 3 MiB is held at
            // once. Writing all 200 MiB in one go would fill the memory of this same process and
            // spoil the measurement.
            while (enviado < total && c->state() == QAbstractSocket::ConnectedState && c->bytesToWrite() < 2 * bloco.size()) {
                c->write(bloco);
                enviado += bloco.size();
            }
            if (enviado >= total)
                c->disconnectFromHost();
        };
        // The connection keeps a copy of mais and runs it again when bytes have gone out; c is
        // captured by value because that copy outlives this function. The direct call below starts
        // the flow.
        QObject::connect(c, &QTcpSocket::bytesWritten, c, mais);
        mais();
    };
    const long antes = PicoMemoriaKb();
    EXPECT_THROW(Chama(s.Endereco()), ESoapRespostaGrande);
    // Less than the total sent shows that the client broke off early and did not take in the whole
    // reply first.
    EXPECT_LT(enviado, total);
    EXPECT_LT(PicoMemoriaKb() - antes, 100 * 1024) << "pico de memória em KiB";
}

TEST_F(SoapTest, RegisteringAgainChangesNothingAndOpensNoSocket)
{
    TServidorSoap s;
    const int tipos = TSoapRegistroTipos::Instancia().Quantidade();
    const int interfaces = TSoapRegistroInterfaces::Instancia().Quantidade();
    const size_t operacoes = ICargas().Operacoes.size();
    RegistraContrato();
    RegistraContrato();
    EXPECT_EQ(TSoapRegistroTipos::Instancia().Quantidade(), tipos);
    EXPECT_EQ(TSoapRegistroInterfaces::Instancia().Quantidade(), interfaces);
    EXPECT_EQ(ICargas().Operacoes.size(), operacoes);
    // Each run ends with the empty registration of Carga, and the ten fields must still be there.
    EXPECT_EQ(TipoCarga().Campos.size(), 10u);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.Conexoes, 0);

    // Same name, different content: one blank field matches neither the ten-field record nor its
    // empty twin, so it is refused and not merged.
    TSoapTipoRegistro outro{kTipos, QStringLiteral("Carga"), {TSoapCampo{}}};
    EXPECT_THROW(TSoapRegistroTipos::Instancia().RegisterXSClass(outro), ESoapTipo);
}

} // namespace
