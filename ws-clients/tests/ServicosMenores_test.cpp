// The trip-monitoring, data-server and small services' contracts: what is
// registered (interfaces, operations, types, SOAP actions, encodings), and
// calls of theirs through a loopback server, RPC/encoded and document/literal.

#include "ws-clients/ContratosSoap.h"

#include "platform/soap/SoapCliente.h"
#include "platform/soap/tests/ServidorSoapTeste.h"

#include <gtest/gtest.h>

#include <map>

using korvatest::Canonico;
using korvatest::TPedido;
using korvatest::TServidorSoap;

namespace {

// Tallies of one contract, held as plain data so that a whole contract is compared in a single
// EXPECT_EQ. The map sorts by interface name, so the order in which the expectations are written
// does not matter.
struct TContagem {
    std::map<QString, int> operacoes; // by interface
    // Records, lists and enumerations added together. A type that changes from one kind to another
    // leaves this sum as it was, which is why Counts also checks Registros and Listas by
    // themselves for the first contract.
    int tipos = 0;
};

// Interfaces are keyed by name, so two with the same name would fold into one entry holding the
// later count. Counts totals the interfaces again without the map, and such a pair would show up
// there.
TContagem Conta(const TDescritoresContrato &d)
{
    TContagem c;
    for (const TSoapInterface &i : d.Interfaces)
        c.operacoes[i.Nome] = int(i.Operacoes.size());
    c.tipos = int(d.Registros.size() + d.Listas.size() + d.Enumeracoes.size());
    return c;
}

// Pins the size of the three contracts. The order of the vector is part of the expectation: trip
// monitoring at 0, the data server at 1, the small services at 2. Adding an operation or a type
// means changing its own count here and, for an operation, the grand total too.
TEST(ServicosMenores, Counts)
{
    const std::vector<TDescritoresContrato> d = DescritoresServicosMenores({});
    // An ASSERT rather than an EXPECT, because the next lines index d[0] to d[2] and must not run
    // on a shorter vector.
    ASSERT_EQ(d.size(), 3u);
    const TContagem sivira = Conta(d[0]), sdm = Conta(d[1]), servicos = Conta(d[2]);
    EXPECT_EQ(sivira.operacoes, (std::map<QString, int>{{QStringLiteral("SiviraFullWebServiceSoap"), 27},
                                                        {QStringLiteral("SiviraFullWebServiceHttpGet"), 11},
                                                        {QStringLiteral("SiviraFullWebServiceHttpPost"), 11}}));
    EXPECT_EQ(sdm.operacoes, (std::map<QString, int>{{QStringLiteral("ISDMCep"), 9}, {QStringLiteral("ISDM"), 9}}));
    EXPECT_EQ(servicos.operacoes, (std::map<QString, int>{{QStringLiteral("InvoiceCareServicesSoap"), 2},
                                                          {QStringLiteral("VisiLog_Rotas_PRO_WSSoap"), 3},
                                                          {QStringLiteral("WSTransacional"), 1},
                                                          {QStringLiteral("ATMWebSvrPortType"), 7},
                                                          {QStringLiteral("LeitorCarnesWS"), 1}}));
    EXPECT_EQ(d[0].Registros.size(), 30u);
    EXPECT_EQ(d[0].Listas.size(), 13u);
    // 30 records and 13 lists already make 43, so this also states that the first contract has no
    // enumerations.
    EXPECT_EQ(sivira.tipos, 43);
    EXPECT_EQ(sdm.tipos, 4);
    EXPECT_EQ(servicos.tipos, 5);
    // Totals taken straight from the descriptors. Interfaces: 3 + 2 + 5 = 10. Operations: 49 (27 +
    // 11 + 11), 18 (9 + 9) and 14 (2 + 3 + 1 + 7 + 1) make 81.
    int interfaces = 0, operacoes = 0;
    for (const TDescritoresContrato &c : d)
        for (const TSoapInterface &i : c.Interfaces) {
            ++interfaces;
            operacoes += int(i.Operacoes.size());
        }
    EXPECT_EQ(interfaces, 10);
    EXPECT_EQ(operacoes, 81);

    // Found by name, so the position of the interface within the contract is free to change. The
    // pointer refers into d and is valid while d is neither changed nor destroyed.
    const TSoapInterface *atm = nullptr;
    for (const TSoapInterface &i : d[2].Interfaces)
        if (i.Nome == QLatin1String("ATMWebSvrPortType"))
            atm = &i;
    ASSERT_NE(atm, nullptr);
    const TSoapOperacao *averba = atm->Operacao(u"averbaATM");
    ASSERT_NE(averba, nullptr);
    EXPECT_EQ(averba->Parametros.size(), 49u);
    // Arguments are given by position, so one parameter added or dropped before this one would
    // shift it away from index 33. The double n belongs to the expected name; tidying the spelling
    // breaks the match.
    EXPECT_EQ(averba->Parametros[33].Nome, QStringLiteral("ValorContainner"));

    // The kinds only this service uses, and the schema element kept as received.
    const auto campo = [&](const char *tipo, const char *nome) -> const TSoapCampo * {
        // An unknown record name ends in nullptr. For an unknown field, a negative index turns
        // into a huge size_t and at() throws std::out_of_range instead of reading outside the
        // vector. The pointer returned refers into d.
        for (const TSoapTipoRegistro &r : d[0].Registros)
            if (r.NomeXml == QLatin1String(tipo))
                return &r.Campos.at(size_t(r.IndiceCampo(QString::fromLatin1(nome))));
        return nullptr;
    };
    ASSERT_NE(campo("Entrega", "Sequencia"), nullptr);
    // The same field name has two widths: 16 bits signed in Entrega, 8 bits unsigned in Item. The
    // kind therefore has to be looked up by record and field together.
    EXPECT_EQ(campo("Entrega", "Sequencia")->Tipo, TSoapTipoCampo::Int16);
    EXPECT_EQ(campo("Item", "Sequencia")->Tipo, TSoapTipoCampo::UInt8);
    EXPECT_EQ(campo("ReturnDataset", "schema")->Tipo, TSoapTipoCampo::Xml);
    EXPECT_TRUE(campo("ReturnDataset", "schema")->Referencia);
    // The element name given to the items inside the list. TripMonitoringDocumentCalls counts
    // elements of this name in a request that was really sent.
    EXPECT_EQ(campo("programacao", "destinatarios")->NomeItem, QStringLiteral("DestinatarioProgramacao"));
}

TEST(ServicosMenores, ActionsEncodingsAndStyle)
{
    // The namespaces that are settings, as set and as the module registers them unset.
    const QHash<QString, QString> ajustes{{QStringLiteral("SiviraNamespace"), QStringLiteral("http://sivira.example/sivirafull/Service.asmx")},
                                          {QStringLiteral("ServicoPadraoNamespace"), QStringLiteral("http://padrao.example/")}};
    // The descriptors are built from the settings and examined directly, before the shared
    // registry is filled with the defaults below.
    const std::vector<TDescritoresContrato> d = DescritoresServicosMenores(ajustes);
    EXPECT_EQ(d[0].Interfaces[0].Acao(QStringLiteral("Autenticar")), QStringLiteral("http://sivira.example/sivirafull/Service.asmx/Autenticar"));
    EXPECT_EQ(d[2].Interfaces[0].Acao(QStringLiteral("ObterDadosNFe")), QStringLiteral("http://padrao.example/ObterDadosNFe"));
    RegistraContratosSoap(TNamespacesTms{});
    const TSoapRegistroInterfaces &r = TSoapRegistroInterfaces::Instancia();
    // One expected row per interface, checked through one of its operations. An empty acao means
    // the operation has no SOAP action; documento is true for document/literal and false for
    // RPC/encoded.
    struct Caso {
        const char *interface;
        const char *operacao;
        const char *acao;
        const char *codificacao;
        bool documento;
    };
    // Encodings are compared exactly, case included: "UTF-8" for LeitorCarnesWS is not the "utf-8"
    // of the others. The empty one of WSTransacional stays empty in the registry, while
    // TransactionalExecute shows that its requests go out as utf-8.
    const Caso casos[] = {
        {"SiviraFullWebServiceSoap", "Autenticar", "http://tempuri.org/sivirafull/Service.asmx/Autenticar", "utf-8", true},
        {"SiviraFullWebServiceHttpGet", "Autenticar", "", "utf-8", false},
        {"SiviraFullWebServiceHttpPost", "GravarLog", "", "utf-8", false},
        {"ISDMCep", "ConsultaCep", "urn:U_SDM-ISDMCep#ConsultaCep", "utf-8", false},
        {"ISDM", "XmlArmazenado", "urn:U_SDM-ISDM#XmlArmazenado", "utf-8", false},
        {"InvoiceCareServicesSoap", "ObterDadosNFe", "http://tempuri.org/ObterDadosNFe", "utf-8", true},
        {"VisiLog_Rotas_PRO_WSSoap", "getRotas", "http://tempuri.org/getRotas", "utf-8", true},
        {"WSTransacional", "execute", "", "", true},
        {"ATMWebSvrPortType", "averbaCTe", "urn:ATMWebSvr#averbaCTe", "ISO-8859-1", false},
        {"LeitorCarnesWS", "xml", "", "UTF-8", true},
    };
    for (const Caso &c : casos) {
        // Names the interface in the failure message, since the rows share the same assertions. A
        // failed ASSERT_NE below leaves the whole test, so the rows after it are not checked in
        // that run.
        SCOPED_TRACE(c.interface);
        const TSoapInterface &i = r.InterfaceExigida(QLatin1String(c.interface));
        ASSERT_NE(i.Operacao(QString::fromLatin1(c.operacao)), nullptr);
        EXPECT_EQ(i.Acao(QLatin1String(c.operacao)), QLatin1String(c.acao));
        EXPECT_EQ(i.Codificacao, QLatin1String(c.codificacao));
        EXPECT_EQ(i.Documento, c.documento);
    }
    // The data types in their own namespaces, apart from their interfaces'.
    const TSoapRegistroTipos &t = TSoapRegistroTipos::Instancia();
    // Types are looked up by namespace and name. CepStruct sits under urn:ActionWebService
    // although the interface that returns it, ISDMCep, uses urn:U_SDM-ISDMCep; looking under the
    // interface's namespace would be the wrong key.
    EXPECT_NE(t.Registro(QStringLiteral("urn:ActionWebService"), QStringLiteral("CepStruct")), nullptr);
    EXPECT_NE(t.Lista(QStringLiteral("urn:U_SDM"), QStringLiteral("NFeStructArray")), nullptr);
    EXPECT_NE(t.Registro(QStringLiteral("http://tempuri.org/"), QStringLiteral("ObterDadosNFeResult")), nullptr);
    // The in-out and out parameters of the application-server operations.
    const TSoapOperacao *registros = r.InterfaceExigida(QStringLiteral("ISDM")).Operacao(u"AS_GetRecords");
    ASSERT_NE(registros, nullptr);
    // Positions count from zero and are the ones an argument list uses:
    // ApplicationServerOperations fills registros[4] and registros[6] for these same two
    // parameters.
    EXPECT_EQ(registros->Parametros[4].Sentido, TSoapParametro::EntradaSaida);
    EXPECT_EQ(registros->Parametros[6].Sentido, TSoapParametro::Saida);
    // An operation marked this way gives a value whose Presente is false. The loopback tests check
    // that for both AS_Execute and GravarLog.
    EXPECT_TRUE(r.InterfaceExigida(QStringLiteral("ISDM")).Operacao(u"AS_Execute")->SemRetorno);
    EXPECT_TRUE(r.InterfaceExigida(QStringLiteral("SiviraFullWebServiceSoap")).Operacao(u"GravarLog")->SemRetorno);
}


// ------------------------------------------------------------ loopback calls

const QString kEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Wraps a reply body in a SOAP 1.1 envelope. The soap, xsi, xsd and SOAP-ENC prefixes are declared
// here, so bodies may use them freely, but NS1 and NS2 must be declared by the body itself. The
// text goes in unescaped, so it has to be well-formed XML, and it is encoded as UTF-8 to agree
// with the declaration.
QByteArray Envelope(const QString &corpo)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                           " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><soap:Body>")
            + corpo + QStringLiteral("</soap:Body></soap:Envelope>"))
        .toUtf8();
}

// These helpers choose which alternative of the variant Dado is held: QString here, then qint32,
// then QVariant. Reading a value back with std::get of another type throws, so the helper must fit
// the parameter's kind. The bytes are read as UTF-8, so accented literals arrive intact.
TSoapValor Texto(const char *t) { return {true, false, QString::fromUtf8(t)}; }
TSoapValor Int(qint32 n) { return {true, false, n}; }
// For parameters of variable type. What the QVariant holds decides the xsi:type sent: the string
// "p-1" goes out as xsd:string, the number 7 as xsd:int.
TSoapValor Variante(const QVariant &v) { return {true, false, v}; }

// Values hold owned objects, so an argument list is built by moves.
template <typename... V>
std::vector<TSoapValor> Args(V &&...v)
{
    // A braced list cannot be used, because the elements of an initializer_list are const and
    // would have to be copied. The comma fold runs from left to right, so the values keep the
    // order of the operation's parameters.
    std::vector<TSoapValor> a;
    (a.push_back(std::forward<V>(v)), ...);
    return a;
}

// Fixture for calls over a real socket. A test sets resposta, makes a call through a TSoapCliente
// pointed at servidor.Endereco(), then checks both the decoded result and the recorded request.
// GoogleTest builds a new fixture for each test, so requests and connection counts start afresh.
class Chamadas : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The clients and the type lookups below go through
    // the shared registries, so the contracts have to be there first.
    static void SetUpTestSuite() { RegistraContratosSoap(TNamespacesTms{}); }

    // The structural form of what was sent, and the reply given.
    TServidorSoap servidor;
    // Read when a request arrives, not when the handler is installed. Assigning it between two
    // calls is enough to change the next reply.
    QByteArray resposta;
    void SetUp() override
    {
        // Answers with status 200 whatever was asked. A test that needs another status replaces
        // Responde, and has to put this behaviour back if later calls in it expect success.
        servidor.Responde = [this](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 200, "OK", resposta); };
    }
    // Shows the last request only, so it must be read before another call is made. With no request
    // recorded it gives an empty string, and a comparison fails with a readable message instead of
    // calling back() on an empty list.
    QString Enviado() const { return servidor.Pedidos.isEmpty() ? QString() : Canonico(servidor.Pedidos.back().Corpo); }
};

// Covers an RPC/encoded call both ways: the request as sent, an array of records read from the
// reply, and a record written again as an argument.
TEST_F(Chamadas, ConsultaCepReadsAnArrayOfTwo)
{
    resposta = Envelope(QStringLiteral(
        "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\" xmlns:NS2=\"urn:ActionWebService\">"
        "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:CepStruct[2]\">"
        "<item xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">4205407</cod_munic>"
        "<cep xsi:type=\"xsd:string\">88010000</cep><endereco xsi:type=\"xsd:string\">Rua Felipe Schmidt</endereco>"
        "<uf xsi:type=\"xsd:string\">SC</uf><nome_munic xsi:type=\"xsd:string\">Florianópolis</nome_munic>"
        "<bairro xsi:type=\"xsd:string\">Centro</bairro></item>"
        "<item xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">4205407</cod_munic>"
        "<cep xsi:type=\"xsd:string\">88010001</cep><endereco xsi:type=\"xsd:string\">Rua sem bairro</endereco>"
        "<uf xsi:type=\"xsd:string\">SC</uf><nome_munic xsi:type=\"xsd:string\">Florianópolis</nome_munic>"
        "<bairro xsi:type=\"xsd:string\"></bairro></item>"
        "</return></NS1:ConsultaCepResponse>"));
    TSoapCliente cliente(QStringLiteral("ISDMCep"), servidor.Endereco());
    const TSoapValor r = cliente.Chama(QStringLiteral("ConsultaCep"), Args(Texto("hash"), Texto("88010000"), Texto("info")));
    // Elements appear as {namespace}name, so the prefix chosen for an element does not affect the
    // comparison. Prefixes inside attribute values, such as xsd:string, are plain text and do
    // count. The accessors under the operation have an empty namespace, while the operation
    // element carries the interface's.
    EXPECT_EQ(Enviado(), QStringLiteral(
        "{http://schemas.xmlsoap.org/soap/envelope/}Envelope {http://schemas.xmlsoap.org/soap/envelope/}encodingStyle=http://schemas.xmlsoap.org/soap/encoding/\n"
        "  {http://schemas.xmlsoap.org/soap/envelope/}Body\n"
        "    {urn:U_SDM-ISDMCep}ConsultaCep\n"
        "      {}pHashAut {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "        \"hash\"\n"
        "      {}cep {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "        \"88010000\"\n"
        "      {}pInfo {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "        \"info\"\n"));
    EXPECT_EQ(servidor.Pedidos.back().Cabecalho("SOAPAction"), QByteArray("\"urn:U_SDM-ISDMCep#ConsultaCep\""));
    // A borrowed pointer: the list belongs to r, and segundo below refers to a record inside that
    // list, so r has to outlive both.
    const TSoapLista *lista = std::get<std::unique_ptr<TSoapLista>>(r.Dado).get();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->Tamanho(), 2);
    const TRemotable &segundo = *std::get<std::unique_ptr<TRemotable>>(lista->Item(1));
    EXPECT_EQ(segundo.Texto(u"cep"), QStringLiteral("88010001"));
    // QString treats null and empty as equal, so the text comparison alone could not tell an empty
    // bairro element from an absent one. Especificado makes that distinction.
    EXPECT_TRUE(segundo.Especificado(u"bairro"));
    EXPECT_EQ(segundo.Texto(u"bairro"), QString());
    EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(lista->Item(0))->Texto(u"nome_munic"), QStringLiteral("Florianópolis"));

    // Written back, the empty bairro is still an element, with every field
    // as a typed accessor and the array with its arrayType.
    TSoapOperacao eco;
    // An operation made up for this test and absent from the contract. It is handed straight to
    // the request writer, so the server is not involved; the interface supplies the rest of the
    // context.
    eco.Nome = QStringLiteral("Eco");
    TSoapParametro p;
    p.Nome = QStringLiteral("ceps");
    p.Tipo = TSoapTipoCampo::Lista;
    // Namespace and name together identify a list type registered by the suite's set-up. The list
    // passed as the argument is built on that same type, taken from the reply's list.
    p.NsTipo = QStringLiteral("urn:ActionWebService");
    p.NomeTipo = QStringLiteral("CepStructArray");
    eco.Parametros = {p};
    auto copia = std::make_unique<TSoapLista>(lista->Tipo());
    auto cep = std::make_unique<TRemotable>(segundo.Tipo());
    // Only cep gets a value. The other five fields must still be written, in the record's order,
    // as typed elements without text.
    cep->SetTexto(u"cep", QStringLiteral("88010001"));
    copia->Adiciona(std::move(cep));
    std::vector<TSoapValor> argumentos;
    argumentos.push_back({true, false, std::move(copia)});
    const QString escrito = Canonico(EscreveRequisicaoRpc(TSoapRegistroInterfaces::Instancia().InterfaceExigida(QStringLiteral("ISDMCep")),
                                                          eco, argumentos));
    // Checks this fragment alone, at its exact indentation. The [1] is the number of items in the
    // list, and ns1 is literal text inside the attribute values, so a different prefix there would
    // fail.
    EXPECT_TRUE(escrito.contains(QStringLiteral(
        "      {}ceps {http://www.w3.org/2001/XMLSchema-instance}type=SOAP-ENC:Array {http://schemas.xmlsoap.org/soap/encoding/}arrayType=ns1:CepStruct[1]\n"
        "        {}item {http://www.w3.org/2001/XMLSchema-instance}type=ns1:CepStruct\n"
        "          {}cod_munic {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "          {}cep {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "            \"88010001\"\n"
        "          {}endereco {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "          {}uf {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "          {}nome_munic {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "          {}bairro {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n")))
        << escrito.toStdString();
}

TEST_F(Chamadas, MultiReferencedStructIsResolved)
{
    // Two levels of references: return points to the array with id 1, and both of its items point
    // to the one record with id 2. The targets are siblings of the response element in the Body,
    // so resolving them means searching beyond the response.
    resposta = Envelope(QStringLiteral(
        "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\" xmlns:NS2=\"urn:ActionWebService\">"
        "<return href=\"#1\"/></NS1:ConsultaCepResponse>"
        "<NS2:CepStructArray xmlns:NS2=\"urn:ActionWebService\" id=\"1\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:CepStruct[2]\">"
        "<item href=\"#2\"/><item href=\"#2\"/></NS2:CepStructArray>"
        "<NS2:CepStruct xmlns:NS2=\"urn:ActionWebService\" id=\"2\" xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">1</cod_munic>"
        "<cep xsi:type=\"xsd:string\">01001000</cep><endereco xsi:type=\"xsd:string\">Praça da Sé</endereco>"
        "<uf xsi:type=\"xsd:string\">SP</uf><nome_munic xsi:type=\"xsd:string\">São Paulo</nome_munic>"
        "<bairro xsi:type=\"xsd:string\">Sé</bairro></NS2:CepStruct>"));
    TSoapCliente cliente(QStringLiteral("ISDMCep"), servidor.Endereco());
    const TSoapValor r = cliente.Chama(QStringLiteral("ConsultaCep"), Args(Texto("h"), Texto("01001000"), Texto("i")));
    const TSoapLista &lista = *std::get<std::unique_ptr<TSoapLista>>(r.Dado);
    ASSERT_EQ(lista.Tamanho(), 2);
    // Both items must come out as complete records. Each is held by its own unique_ptr, so the one
    // shared element in the XML becomes two objects in the list.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(lista.Item(i))->Texto(u"nome_munic"), QStringLiteral("São Paulo"));

    // A reference to no element, and references in a ring, are refused.
    resposta = Envelope(QStringLiteral("<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\"><return href=\"#9\"/>"
                                       "</NS1:ConsultaCepResponse>"));
    EXPECT_THROW(cliente.Chama(QStringLiteral("ConsultaCep"), Args(Texto("h"), Texto("c"), Texto("i"))), ESoapRespostaInvalida);
    // x has id a and points to b; y has id b and points back to a. Following #a goes a, b, a and
    // never reaches data, so the reader has to notice the ring or this call would not return.
    resposta = Envelope(QStringLiteral("<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\"><return href=\"#a\"/>"
                                       "</NS1:ConsultaCepResponse><x id=\"a\" href=\"#b\"/><y id=\"b\" href=\"#a\"/>"));
    EXPECT_THROW(cliente.Chama(QStringLiteral("ConsultaCep"), Args(Texto("h"), Texto("c"), Texto("i"))), ESoapRespostaInvalida);
}

TEST_F(Chamadas, ApplicationServerOperations)
{
    // AS_Execute: no result, Params and OwnerData come back by name.
    resposta = Envelope(QStringLiteral(
        "<NS1:AS_ExecuteResponse xmlns:NS1=\"urn:U_SDM-ISDM\">"
        "<OwnerData xsi:type=\"xsd:string\">dono-2</OwnerData><Params xsi:type=\"xsd:string\">p-2</Params>"
        "</NS1:AS_ExecuteResponse>"));
    TSoapCliente cliente(QStringLiteral("ISDM"), servidor.Endereco());
    // Kept in a named vector because ChamaDevolvendo writes the in-out values back into it; a
    // temporary would lose them.
    std::vector<TSoapValor> argumentos;
    argumentos.push_back(Texto("NFe"));
    argumentos.push_back(Texto("select 1"));
    argumentos.push_back(Variante(QStringLiteral("p-1")));
    argumentos.push_back(Variante(7));
    // The arguments are of the same kinds as those accepted on the next line, so the refusal comes
    // from the entry point: Chama has nowhere to put returned in-out values. Operations with such
    // parameters go through ChamaDevolvendo.
    EXPECT_THROW(cliente.Chama(QStringLiteral("AS_Execute"), Args(Texto("a"), Texto("b"), Variante(1), Variante(2))), ESoapTipo);
    const TSoapValor r = cliente.ChamaDevolvendo(QStringLiteral("AS_Execute"), argumentos);
    EXPECT_FALSE(r.Presente);
    // The reply has OwnerData before Params, the reverse of the parameter order, so matching by
    // position would swap these two results. OwnerData also changes type, from the number 7 to the
    // string "dono-2".
    EXPECT_EQ(std::get<QVariant>(argumentos[2].Dado).toString(), QStringLiteral("p-2"));
    EXPECT_EQ(std::get<QVariant>(argumentos[3].Dado).toString(), QStringLiteral("dono-2"));
    EXPECT_EQ(Enviado(), QStringLiteral(
        "{http://schemas.xmlsoap.org/soap/envelope/}Envelope {http://schemas.xmlsoap.org/soap/envelope/}encodingStyle=http://schemas.xmlsoap.org/soap/encoding/\n"
        "  {http://schemas.xmlsoap.org/soap/envelope/}Body\n"
        "    {urn:U_SDM-ISDM}AS_Execute\n"
        "      {}ProviderName {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "        \"NFe\"\n"
        "      {}CommandText {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "        \"select 1\"\n"
        "      {}Params {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
        "        \"p-1\"\n"
        "      {}OwnerData {http://www.w3.org/2001/XMLSchema-instance}type=xsd:int\n"
        "        \"7\"\n"));

    // A fault leaves the in-out arguments as they were.
    resposta = Envelope(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>sem provedor</faultstring></soap:Fault>"));
    // SOAP 1.1 over HTTP sends faults with status 500. The body must still be read at that status,
    // since ESoapFault is expected rather than a plain transport error.
    servidor.Responde = [this](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 500, "Internal Server Error", resposta); };
    EXPECT_THROW(cliente.ChamaDevolvendo(QStringLiteral("AS_Execute"), argumentos), ESoapFault);
    // The values to be kept are those of the earlier successful call, p-2 and dono-2, not the ones
    // first put in the vector.
    EXPECT_EQ(std::get<QVariant>(argumentos[2].Dado).toString(), QStringLiteral("p-2"));
    EXPECT_EQ(std::get<QVariant>(argumentos[3].Dado).toString(), QStringLiteral("dono-2"));
    // So does a reply whose result is wrong after the in-out values were read.
    servidor.Responde = [this](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 200, "OK", resposta); };
    // The two variants are valid and come first; "muitos" is not an integer and comes last.
    // Storing values as they are read would leave "novo" in positions 4 and 5, so the results must
    // be held back until the whole reply has been accepted.
    resposta = Envelope(QStringLiteral(
        "<NS1:AS_GetRecordsResponse xmlns:NS1=\"urn:U_SDM-ISDM\"><Params xsi:type=\"xsd:string\">novo</Params>"
        "<OwnerData xsi:type=\"xsd:string\">novo</OwnerData><RecsOut xsi:type=\"xsd:int\">muitos</RecsOut>"
        "</NS1:AS_GetRecordsResponse>"));
    std::vector<TSoapValor> registros;
    registros.push_back(Texto("NFe"));
    registros.push_back(Int(10));
    registros.push_back(Int(0));
    registros.push_back(Texto(""));
    registros.push_back(Variante(QStringLiteral("antes")));
    registros.push_back(Variante(QStringLiteral("antes")));
    // The slot of the out parameter must be filled even though it is not sent. The -1 serves as a
    // marker, to show afterwards that the failed call did not touch it.
    registros.push_back(Int(-1));
    EXPECT_THROW(cliente.ChamaDevolvendo(QStringLiteral("AS_GetRecords"), registros), ESoapRespostaInvalida);
    EXPECT_EQ(std::get<QVariant>(registros[4].Dado).toString(), QStringLiteral("antes"));
    EXPECT_EQ(std::get<QVariant>(registros[5].Dado).toString(), QStringLiteral("antes"));
    EXPECT_EQ(std::get<qint32>(registros[6].Dado), -1);
    // The out parameter is not sent.
    EXPECT_FALSE(Enviado().contains(QStringLiteral("RecsOut")));

    // AS_GetProviderNames: an operation element without accessors.
    resposta = Envelope(QStringLiteral("<NS1:AS_GetProviderNamesResponse xmlns:NS1=\"urn:U_SDM-ISDM\">"
                                       "<return xsi:type=\"xsd:string\">NFe;Cep</return></NS1:AS_GetProviderNamesResponse>"));
    const TSoapValor nomes = cliente.Chama(QStringLiteral("AS_GetProviderNames"), {});
    // The result is of the variable kind, so it arrives as a QVariant even though the reply holds
    // a plain string; std::get<QString> would throw here.
    EXPECT_EQ(std::get<QVariant>(nomes.Dado).toString(), QStringLiteral("NFe;Cep"));
    EXPECT_EQ(Enviado(), QStringLiteral(
        "{http://schemas.xmlsoap.org/soap/envelope/}Envelope {http://schemas.xmlsoap.org/soap/envelope/}encodingStyle=http://schemas.xmlsoap.org/soap/encoding/\n"
        "  {http://schemas.xmlsoap.org/soap/envelope/}Body\n"
        "    {urn:U_SDM-ISDM}AS_GetProviderNames\n"));
}

TEST_F(Chamadas, XmlArmazenadoIsOneByte)
{
    TSoapCliente cliente(QStringLiteral("ISDM"), servidor.Endereco());
    // Builds a reply around the given text, so values outside the range of the declared
    // xsd:unsignedByte can be sent as well.
    const auto com = [](const char *n) {
        return Envelope(QStringLiteral("<NS1:XmlArmazenadoResponse xmlns:NS1=\"urn:U_SDM-ISDM\">"
                                       "<return xsi:type=\"xsd:unsignedByte\">%1</return></NS1:XmlArmazenadoResponse>")
                            .arg(QLatin1String(n)));
    };
    resposta = com("255");
    // 255 is the largest unsigned byte. It is delivered in the qint32 alternative, there being no
    // separate one-byte value to ask for.
    EXPECT_EQ(std::get<qint32>(cliente.Chama(QStringLiteral("XmlArmazenado"), Args(Texto("g"), Texto("k"))).Dado), 255);
    // The nearest values outside 0 to 255. They must raise an error and not wrap: cut to eight
    // bits, 256 would read as 0 and -1 as 255, both of which look like good answers.
    for (const char *fora : {"256", "-1"}) {
        resposta = com(fora);
        EXPECT_THROW(cliente.Chama(QStringLiteral("XmlArmazenado"), Args(Texto("g"), Texto("k"))), ESoapRespostaInvalida) << fora;
    }
}

// The encoding registered for the interface governs the bytes, the XML declaration and the
// Content-Type, and the three must agree. The reply here is UTF-8, so the two directions do not
// have to use the same encoding.
TEST_F(Chamadas, AverbaCTeTravelsAsLatin1)
{
    resposta = Envelope(QStringLiteral("<NS1:averbaCTeResponse xmlns:NS1=\"urn:ATMWebSvr\"><return xsi:type=\"xsd:string\">ok</return>"
                                       "</NS1:averbaCTeResponse>"));
    TSoapCliente cliente(QStringLiteral("ATMWebSvrPortType"), servidor.Endereco());
    const TSoapValor r = cliente.Chama(QStringLiteral("averbaCTe"), Args(Texto("u"), Texto("s"), Texto("1"), Texto("<cidade>São</cidade>")));
    EXPECT_EQ(std::get<QString>(r.Dado), QStringLiteral("ok"));
    const TPedido &p = servidor.Pedidos.back();
    EXPECT_TRUE(p.Corpo.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The ã is the single byte E3 in Latin-1, where UTF-8 would use C3 A3. The escape ends before
    // the o because o is not a hexadecimal digit; followed by a letter from a to f, it would
    // swallow that letter.
    EXPECT_TRUE(p.Corpo.contains("S\xe3o"));
    EXPECT_EQ(p.Cabecalho("Content-Type"), QByteArray("text/xml; charset=ISO-8859-1"));
    EXPECT_EQ(p.Cabecalho("SOAPAction"), QByteArray("\"urn:ATMWebSvr#averbaCTe\""));

    // A character Latin-1 cannot carry is refused before anything is sent.
    const qsizetype enviados = servidor.Pedidos.size();
    // Written as try and catch because the message matters too. It must name the character, U+20AC
    // for the euro sign, and must not repeat the argument's content, which is what the check for
    // "valor" establishes.
    try {
        cliente.Chama(QStringLiteral("averbaCTe"), Args(Texto("u"), Texto("s"), Texto("1"), Texto("<valor>10 €</valor>")));
        ADD_FAILURE() << "sent";
    } catch (const ESoapCodificacao &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("U+20AC"))) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("valor")));
    }
    // Neither a request nor a second connection may result from the refused call, so the
    // conversion has to be complete before the client starts to send.
    EXPECT_EQ(servidor.Pedidos.size(), enviados);
    EXPECT_EQ(servidor.Conexoes, 1);
}

TEST_F(Chamadas, TransactionalExecute)
{
    const QString ns = QStringLiteral("http://tempuri.org/");
    const TSoapRegistroTipos &tipos = TSoapRegistroTipos::Instancia();
    // The same list type serves both directions: it is the type of the request's fields and,
    // further down, of the returned value.
    const TSoapTipoLista &lista = *tipos.Lista(ns, QStringLiteral("responseTO"));
    auto pedido = std::make_unique<TRemotable>(*tipos.Registro(ns, QStringLiteral("requestTO")));
    pedido->SetTexto(u"context", QStringLiteral("venda"));
    auto campos = std::make_unique<TSoapLista>(lista);
    for (const char *k : {"a", "b", "c"}) {
        auto f = std::make_unique<TRemotable>(*tipos.Registro(ns, QStringLiteral("fieldTO")));
        f->SetTexto(u"key", QString::fromLatin1(k));
        f->SetTexto(u"value", QString::fromLatin1(k).toUpper());
        campos->Adiciona(std::move(f));
    }
    // The list passes to pedido, and pedido in turn passes to the argument vector. Neither campos
    // nor pedido may be used after its move.
    pedido->SetLista(u"fields", std::move(campos));
    resposta = Envelope(QStringLiteral("<ns:executeResponse xmlns:ns=\"http://tempuri.org/\"><return>"
                                       "<fields><key>x</key><value>1</value></fields><fields><key>y</key><value>2</value></fields>"
                                       "</return></ns:executeResponse>"));
    TSoapCliente cliente(QStringLiteral("WSTransacional"), servidor.Endereco());
    std::vector<TSoapValor> argumentos;
    argumentos.push_back({true, false, std::move(pedido)});
    const TSoapValor r = cliente.Chama(QStringLiteral("execute"), argumentos);
    // Document/literal differs from the RPC form above: no encodingStyle on the Envelope and no
    // xsi:type on the elements. The operation element is in the contract's namespace, while arg0
    // and everything under it have none.
    QString esperado = QStringLiteral(
        "{http://schemas.xmlsoap.org/soap/envelope/}Envelope\n"
        "  {http://schemas.xmlsoap.org/soap/envelope/}Body\n"
        "    {http://tempuri.org/}execute\n"
        "      {}arg0\n"
        "        {}context\n"
        "          \"venda\"\n");
    // Each item is a fields element of its own directly under arg0, with no element around the
    // three. For "a" the lines added hold the key "a" and the value "A".
    for (const char *k : {"a", "b", "c"})
        esperado += QStringLiteral("        {}fields\n          {}key\n            \"%1\"\n          {}value\n            \"%2\"\n")
                        .arg(QLatin1String(k), QString::fromLatin1(k).toUpper());
    EXPECT_EQ(Enviado(), esperado);
    // An operation without an action still sends the header, as an empty pair of quotes.
    EXPECT_EQ(servidor.Pedidos.back().Cabecalho("SOAPAction"), QByteArray("\"\""));
    EXPECT_EQ(servidor.Pedidos.back().Cabecalho("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    const TSoapLista &itens = *std::get<std::unique_ptr<TSoapLista>>(r.Dado);
    ASSERT_EQ(itens.Tamanho(), 2);
    EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(itens.Item(1))->Texto(u"value"), QStringLiteral("2"));

    // No "return": an empty list.
    resposta = Envelope(QStringLiteral("<ns:executeResponse xmlns:ns=\"http://tempuri.org/\"/>"));
    // The same arguments are used a second time, which works because Chama leaves the vector and
    // the objects in it as they were.
    const TSoapValor vazio = cliente.Chama(QStringLiteral("execute"), argumentos);
    EXPECT_FALSE(vazio.Presente);
    // Presente is false, yet Dado holds a real list of size 0 rather than a null pointer, so a
    // caller can loop over the result without testing the pointer first.
    const auto &semLista = std::get<std::unique_ptr<TSoapLista>>(vazio.Dado);
    ASSERT_TRUE(semLista);
    EXPECT_EQ(semLista->Tamanho(), 0);
}

// Has to equal the namespace that default registration gives this contract, because the type
// lookups below use it as a key and dereference the result at once.
const QString kSivira = QStringLiteral("http://tempuri.org/sivirafull/Service.asmx");

// Covers optional fields, nested lists and empty results on the document/literal interface of the
// trip-monitoring service.
TEST_F(Chamadas, TripMonitoringDocumentCalls)
{
    const TSoapRegistroTipos &tipos = TSoapRegistroTipos::Instancia();
    TSoapCliente cliente(QStringLiteral("SiviraFullWebServiceSoap"), servidor.Endereco());
    resposta = Envelope(QStringLiteral("<ImportarViagemResponse xmlns=\"%1\"><ImportarViagemResult><Id>5</Id>"
                                       "<Mensagem>ok</Mensagem></ImportarViagemResult></ImportarViagemResponse>")
                            .arg(kSivira));
    auto viagem = std::make_unique<TRemotable>(*tipos.Registro(kSivira, QStringLiteral("Viagem")));
    viagem->SetTexto(u"Identificador", QStringLiteral("V1"));
    // Its two estimates are required and may not be nil: a trip goes with them.
    viagem->SetDataHora(u"EstimativaInicio", std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(6, 0), -3 * 3600));
    // The last argument is the offset from UTC in seconds: -3 * 3600 is -10800, three hours
    // behind.
    viagem->SetDataHora(u"EstimativaFim", std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(18, 0), -3 * 3600));
    std::vector<TSoapValor> argumentos;
    argumentos.push_back(Texto("login"));
    argumentos.push_back(Texto("senha"));
    argumentos.push_back({true, false, std::move(viagem)});
    const TSoapValor r = cliente.Chama(QStringLiteral("ImportarViagem"), argumentos);
    EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(r.Dado)->Int32(u"Id"), 5);
    const QString enviado = Enviado();
    // Joined after arg() has run, to complete the expected line. The final newline matters: it
    // makes nil the last thing on the element's line.
    const QString nil = QStringLiteral(" {http://www.w3.org/2001/XMLSchema-instance}nil=true\n");
    for (const char *campo : {"Peso", "Valor", "Cubagem"})
        EXPECT_TRUE(enviado.contains(QStringLiteral("        {%1}%2").arg(kSivira, QLatin1String(campo)) + nil)) << campo;
    EXPECT_TRUE(enviado.contains(QStringLiteral("        {%1}Identificador\n          \"V1\"\n").arg(kSivira)));
    // Fields left unset come out in two ways: the three above are written as nil, these four are
    // not written at all. The closing brace ends the namespace in the canonical form, so the match
    // starts at the beginning of an element name.
    for (const char *ausente : {"}Origem", "}Motorista", "}Placa", "}Entregas"})
        EXPECT_FALSE(enviado.contains(QLatin1String(ausente))) << ausente;
    EXPECT_EQ(servidor.Pedidos.back().Cabecalho("SOAPAction"), (QStringLiteral("\"%1/ImportarViagem\"").arg(kSivira)).toUtf8());

    // Three recipients in one destinatarios element.
    resposta = Envelope(QStringLiteral("<sgrAdicionarProgramacaoResponse xmlns=\"%1\"/>").arg(kSivira));
    auto programacao = std::make_unique<TRemotable>(*tipos.Registro(kSivira, QStringLiteral("programacao")));
    auto destinatarios = std::make_unique<TSoapLista>(*tipos.Lista(kSivira, QStringLiteral("ArrayOfDestinatarioProgramacao")));
    // All three items go into one list, which the request must show as one outer element with
    // three inner ones, unlike the repeated fields of TransactionalExecute.
    for (const char *d : {"A", "B", "C"}) {
        auto dest = std::make_unique<TRemotable>(*tipos.Registro(kSivira, QStringLiteral("DestinatarioProgramacao")));
        dest->SetTexto(u"dsCliDestino", QString::fromLatin1(d));
        dest->SetDataHora(u"dtPrevChegada", std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(9, 0), -3 * 3600));
        destinatarios->Adiciona(std::move(dest));
    }
    programacao->SetLista(u"destinatarios", std::move(destinatarios));
    for (const char16_t *data : {u"dtPrevIniCarreg", u"dtPrevFimCarreg", u"dtConfirmacao"})
        programacao->SetDataHora(data, std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(7, 0), -3 * 3600));
    std::vector<TSoapValor> prog;
    prog.push_back(Texto("l"));
    prog.push_back(Texto("s"));
    prog.push_back(Texto("cnpj"));
    prog.push_back(Int(1));
    prog.push_back({true, false, std::move(programacao)});
    // The response element is empty, so no result is found and the call returns normally with
    // Presente false; an absent result is not an error here.
    EXPECT_FALSE(cliente.Chama(QStringLiteral("sgrAdicionarProgramacao"), prog).Presente);
    const QString p = Enviado();
    // The newline straight after the name rules out longer names and elements with attributes. The
    // count is case-sensitive, so DestinatarioProgramacao does not add to it.
    EXPECT_EQ(p.count(QStringLiteral("}destinatarios\n")), 1);
    // Ten spaces mean depth five: Envelope, Body, operation, parameter and destinatarios lie
    // above. An item written at another level would not be counted.
    EXPECT_EQ(p.count(QStringLiteral("          {%1}DestinatarioProgramacao\n").arg(kSivira)), 3) << p.toStdString();

    // GravarLog yields nothing.
    resposta = Envelope(QStringLiteral("<GravarLogResponse xmlns=\"%1\"/>").arg(kSivira));
    const TSoapValor log = cliente.Chama(QStringLiteral("GravarLog"), Args(Texto("l"), Texto("s"), Texto("t"), Texto("a")));
    EXPECT_FALSE(log.Presente);
}

// Both interfaces share one behaviour despite their names: an RPC envelope sent by POST, with its
// values written as text. The loop runs the same checks on the two.
TEST_F(Chamadas, TwinsPostAnEnvelopeOfText)
{
    for (const char *twin : {"SiviraFullWebServiceHttpPost", "SiviraFullWebServiceHttpGet"}) {
        SCOPED_TRACE(twin);
        // An empty array is enough, since this test looks at the request and ignores the result.
        resposta = Envelope(QStringLiteral("<NS1:RetornarAnomaliasResponse xmlns:NS1=\"%1\"><return xsi:type=\"NS1:ArrayOfAnomalia\"/>"
                                           "</NS1:RetornarAnomaliasResponse>")
                                .arg(kSivira));
        TSoapCliente cliente(QLatin1String(twin), servidor.Endereco());
        std::vector<TSoapValor> argumentos;
        argumentos.push_back(Texto("login"));
        argumentos.push_back(Texto("segredo"));
        argumentos.push_back(Texto("123"));
        // Passed as bool, and the 24 below as an integer, though the request must declare all of
        // them xsd:string. The writer turns them into "true", "false" and "24".
        argumentos.push_back({true, false, true});
        argumentos.push_back({true, false, false});
        argumentos.push_back(Int(24));
        cliente.Chama(QStringLiteral("RetornarAnomalias"), argumentos);
        const TPedido &p = servidor.Pedidos.back();
        // POST is expected even for the interface named HttpGet. Its arguments travel in the body,
        // so the password must not turn up in the request line, as it would in a query string.
        EXPECT_TRUE(p.Linha.startsWith("POST /servico.svc HTTP/1.1")) << p.Linha.toStdString();
        EXPECT_FALSE(p.Linha.contains("segredo"));
        EXPECT_EQ(p.Cabecalho("SOAPAction"), QByteArray("\"\""));
        const QString enviado = Enviado();
        EXPECT_TRUE(enviado.contains(QStringLiteral("      {}viagemFechadas {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
                                                    "        \"true\"\n"
                                                    "      {}viagensCanceladas {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
                                                    "        \"false\"\n"
                                                    "      {}periodoHoras {http://www.w3.org/2001/XMLSchema-instance}type=xsd:string\n"
                                                    "        \"24\"\n")))
            << enviado.toStdString();
    }
}

} // namespace
