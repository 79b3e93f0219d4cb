// The contracts of the outside SOAP services as the generator makes them:
// counts, namespaces from the settings, enumerations on the wire through a
// loopback server, and the generator refusing bad data files.

#include "ws-clients/ContratosSoap.h"

#include "platform/soap/SoapCliente.h"
#include "platform/soap/tests/ServidorSoapTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include <map>

using korvatest::TPedido;
using korvatest::TServidorSoap;

namespace {

// An empty ns matches any namespace, and then the first enumeration of that name in declaration
// order wins. The pointer returned points into d.Enumeracoes, so it holds only while d lives
// unchanged. It is null when nothing matches, which is why callers assert on it before reading
// through it.
const TSoapTipoEnum *Enum(const TDescritoresContrato &d, const QString &nome, const QString &ns = {})
{
    for (const TSoapTipoEnum &e : d.Enumeracoes)
        if (e.NomeXml == nome && (ns.isEmpty() || e.Ns == ns))
            return &e;
    return nullptr;
}

TEST(ContratosSoap, TransportManagementCounts)
{
    const TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
    EXPECT_EQ(d.Namespaces.size(), 42u);
    // Keyed by the full namespace URI, since that is what e.Ns holds; the short names are turned
    // into URIs by d.Namespace() at the lookups below. A namespace with no enumeration reads as 0
    // there and fails its expectation.
    std::map<QString, int> porNamespace;
    int valores = 0;
    for (const TSoapTipoEnum &e : d.Enumeracoes) {
        ++porNamespace[e.Ns];
        valores += int(e.Valores.size());
    }
    // The three namespaces below add up to this total, 24 + 80 + 1 = 105, so an enumeration
    // landing in any other namespace would show.
    EXPECT_EQ(d.Enumeracoes.size(), 105u);
    EXPECT_EQ(porNamespace[d.Namespace(QStringLiteral("Enumeradores"))], 24);
    EXPECT_EQ(porNamespace[d.Namespace(QStringLiteral("Radiziroda.Enumeradores"))], 80);
    EXPECT_EQ(porNamespace[d.Namespace(QStringLiteral("Enumerador"))], 1);
    EXPECT_EQ(valores, 739);
    const TSoapTipoEnum *integracao = Enum(d, QStringLiteral("TipoIntegracao"));
    ASSERT_NE(integracao, nullptr);
    EXPECT_EQ(integracao->Valores.size(), 117);
    // Positions count from zero: 40 and 112 are the 41st and 113th values, the same two that the
    // firm setting changes in the next test. With default settings they carry the text Firma.
    EXPECT_EQ(integracao->Valores.at(40), QStringLiteral("FirmaFourKites"));
    EXPECT_EQ(integracao->Valores.at(112), QStringLiteral("Firma"));

    // The serializer's lists and the byte stream.
    std::map<QString, QString> itens;
    // Lists of other namespaces are passed over. The whole map is compared afterwards, so an extra
    // list in this namespace fails as surely as a missing one.
    for (const TSoapTipoLista &l : d.Listas)
        if (l.Ns == d.Namespace(QStringLiteral("Serialization.Arrays")))
            itens[l.NomeXml] = NomeXsd(l.TipoItem);
    EXPECT_EQ(itens, (std::map<QString, QString>{{QStringLiteral("ArrayOfanyType"), QStringLiteral("anyType")},
                                                 {QStringLiteral("ArrayOfint"), QStringLiteral("int")},
                                                 {QStringLiteral("ArrayOfstring"), QStringLiteral("string")}}));
    // Asserted rather than expected, because the next line indexes the first element.
    ASSERT_EQ(d.Bytes.size(), 1u);
    EXPECT_EQ(d.Bytes[0], (std::pair{QStringLiteral("http://schemas.microsoft.com/Message"), QStringLiteral("StreamBody")}));
    EXPECT_EQ(d.Namespace(QStringLiteral("Serialization.Arrays")),
              QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
    EXPECT_EQ(d.Namespace(QStringLiteral("Radiziroda.Enumeradores")),
              QStringLiteral("http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Radiziroda.Enumeradores"));

    // UnidadeMedida of Enumeradores is an enumeration.
    const TSoapTipoEnum *unidade = Enum(d, QStringLiteral("UnidadeMedida"), d.Namespace(QStringLiteral("Enumeradores")));
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->Valores.first(), QStringLiteral("M3"));
    EXPECT_EQ(unidade->Valores.last(), QStringLiteral("M3_ST"));
}

TEST(ContratosSoap, FirmSettingChangesItsNamespaceAndTwoNamesOnly)
{
    // The two settings differ in Firma alone, so each difference found below comes from it.
    TNamespacesTms a;
    a.Firma = QStringLiteral("Alfa");
    TNamespacesTms b;
    b.Firma = QStringLiteral("Beta");
    const TDescritoresContrato da = DescritoresTms(a);
    const TDescritoresContrato db = DescritoresTms(b);
    // The loop walks both vectors with one index, so equal sizes are a precondition; the
    // comparison also relies on both being generated in the same order.
    ASSERT_EQ(da.Namespaces.size(), db.Namespaces.size());
    QStringList diferentes;
    // Each entry pairs a short name with its URI. The short name stays WebService.Rest.Firma under
    // either setting, and only the end of the URI follows the firm.
    for (size_t i = 0; i < da.Namespaces.size(); ++i)
        if (da.Namespaces[i] != db.Namespaces[i])
            diferentes << da.Namespaces[i].first + QStringLiteral(": ") + da.Namespaces[i].second + QStringLiteral(" / ")
                              + db.Namespaces[i].second;
    EXPECT_EQ(diferentes,
              QStringList{QStringLiteral("WebService.Rest.Firma: http://schemas.datacontract.org/2004/07/"
                                         "Dominio.ObjetosDeValor.WebService.Rest.Alfa / http://schemas.datacontract.org/2004/07/"
                                         "Dominio.ObjetosDeValor.WebService.Rest.Beta")});
    ASSERT_EQ(da.Enumeracoes.size(), db.Enumeracoes.size());
    QStringList valores;
    // Values are compared place by place and reported counting from one: index 40 is written as 41
    // and index 112 as 113.
    for (size_t i = 0; i < da.Enumeracoes.size(); ++i)
        for (qsizetype v = 0; v < da.Enumeracoes[i].Valores.size(); ++v)
            if (da.Enumeracoes[i].Valores[v] != db.Enumeracoes[i].Valores[v])
                valores << da.Enumeracoes[i].NomeXml + u' ' + QString::number(v + 1) + u' ' + da.Enumeracoes[i].Valores[v]
                               + u'/' + db.Enumeracoes[i].Valores[v];
    EXPECT_EQ(valores, (QStringList{QStringLiteral("TipoIntegracao 41 AlfaFourKites/BetaFourKites"),
                                    QStringLiteral("TipoIntegracao 113 Alfa/Beta")}));

    // The settings arrive as key and value pairs. This TmsServico value, which lacks the final
    // slash that kSvc has, is refused with an exception instead of being taken as it stands.
    EXPECT_THROW(NamespacesTms({{QStringLiteral("TmsServico"), QStringLiteral("http://tempuri.org")}}), ESoapTipo);
    EXPECT_EQ(NamespacesTms({{QStringLiteral("TmsFirma"), QStringLiteral("Gama")}}).Firma, QStringLiteral("Gama"));
}

// ------------------------------------------------ enumerations on the wire

const QString kSvc = QStringLiteral("http://tempuri.org/");
// A namespace of the test's own, which keeps its record type apart from the types of the
// contracts.
const QString kTeste = QStringLiteral("urn:korva:teste");

// The contracts registered as the module does, and a test operation that
// sends and receives a record of enumeration fields of theirs.
class EnumeracoesNaRede : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the fixture. The registries are shared
    // instances, so both tests work on the same registrations and on the two namespace strings
    // filled here.
    static void SetUpTestSuite()
    {
        RegistraContratosSoap(TNamespacesTms{});
        // Built from the same default settings as the registration above, so that the URIs given
        // to the fields are the ones the enumerations were registered under.
        const TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
        s_enumeradores = d.Namespace(QStringLiteral("Enumeradores"));
        s_radiziroda = d.Namespace(QStringLiteral("Radiziroda.Enumeradores"));
        TSoapTipoRegistro r{kTeste, QStringLiteral("Enums"), {}};
        const auto campo = [](const char *nome, TSoapTipoCampo tipo, const QString &ns, const char *tipoNome) {
            TSoapCampo c;
            c.Nome = QString::fromLatin1(nome);
            c.Tipo = tipo;
            c.NsTipo = ns;
            c.NomeTipo = QString::fromLatin1(tipoNome);
            return c;
        };
        // Pagamento and Frete use different enumerations that both contain A_Pagar, while
        // NaoDefinido exists only in that of Frete. The tests below depend on this overlap to show
        // that a name is looked up in its own field's enumeration.
        r.Campos = {campo("Conta", TSoapTipoCampo::Enumeracao, s_radiziroda, "TipoContaBanco"),
                    campo("Pagamento", TSoapTipoCampo::Enumeracao, s_enumeradores, "TipoPagamento"),
                    campo("Frete", TSoapTipoCampo::Enumeracao, s_radiziroda, "ModalidadePagamentoFrete"),
                    campo("Seguro", TSoapTipoCampo::Enumeracao, s_enumeradores, "TipoSeguro"),
                    campo("Dias", TSoapTipoCampo::Lista, s_radiziroda, "ArrayOfDiaSemana")};
        TSoapRegistroTipos::Instancia().RegisterXSClass(r);
        TSoapRegistroInterfaces &i = TSoapRegistroInterfaces::Instancia();
        // The name ITesteEnums ties these calls together, and it is also what Troca() gives the
        // client to find the operation.
        i.RegisterInterface(QStringLiteral("ITesteEnums"), kSvc, QStringLiteral("utf-8"));
        i.RegisterDefaultSOAPAction(QStringLiteral("ITesteEnums"), kSvc + QStringLiteral("ITesteEnums/%operationName%"));
        i.RegisterInvokeOptions(QStringLiteral("ITesteEnums"), true);
        TSoapOperacao op;
        op.Nome = QStringLiteral("Troca");
        // The same record type goes out and comes back, so one exchange exercises both writing and
        // reading. The result name must match the TrocaResult element that Resposta() builds.
        op.Parametros = {{QStringLiteral("enums"), TSoapTipoCampo::Registro, kTeste, QStringLiteral("Enums"), true, {}}};
        op.Retorno = {QStringLiteral("TrocaResult"), TSoapTipoCampo::Registro, kTeste, QStringLiteral("Enums"), true, {}};
        i.RegisterMethodInfo(QStringLiteral("ITesteEnums"), op);
    }

    // The fields are inserted as raw XML, so they must be well formed and use the prefix t, which
    // is bound here to the namespace of the test record.
    static QByteArray Resposta(const QByteArray &campos)
    {
        return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
               "<TrocaResponse xmlns=\"http://tempuri.org/\"><TrocaResult xmlns:t=\"urn:korva:teste\">"
               + campos + "</TrocaResult></TrocaResponse></s:Body></s:Envelope>";
    }

    // Sends the record and answers with the reply given; the request body
    // the server saw comes back in pedido.
    static TSoapValor Troca(std::unique_ptr<TRemotable> enums, const QByteArray &resposta, QByteArray *pedido)
    {
        // A new server for each call means that Pedidos starts empty and its first entry is this
        // call's request. It must exist before the client, which needs its address.
        TServidorSoap s;
        s.Responde = [&](QTcpSocket *c, const TPedido &) { TServidorSoap::Envia(c, 200, "OK", resposta); };
        TSoapCliente cliente(QStringLiteral("ITesteEnums"), s.Endereco());
        // The vector is sized first and its element assigned afterwards because the value holds a
        // unique_ptr: an initializer list would have to copy it, which does not compile.
        std::vector<TSoapValor> a(1);
        a[0] = {true, false, std::move(enums)};
        // An exception from reading the reply passes straight to the caller, and pedido is then
        // left untouched.
        TSoapValor v = cliente.Chama(QStringLiteral("Troca"), a);
        if (pedido && !s.Pedidos.isEmpty())
            *pedido = s.Pedidos.first().Corpo;
        return v;
    }
    static const TSoapTipoRegistro &Tipo()
    {
        return TSoapRegistroTipos::Instancia().RegistroExigido(kTeste, QStringLiteral("Enums"));
    }

    static inline QString s_enumeradores;
    static inline QString s_radiziroda;
};

TEST_F(EnumeracoesNaRede, NamesTravelByteExactAndResolvePerField)
{
    auto enums = std::make_unique<TRemotable>(Tipo());
    enums->SetEnum(u"Conta", QString::fromUtf8("Poupança"));
    // Set by ordinal, counting from zero, where Conta is set by name. Both must reach the wire as
    // names, so 2 is expected there as Recebedor.
    enums->SetEnum(u"Seguro", 2); // the third value
    auto dias = std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(s_radiziroda, QStringLiteral("ArrayOfDiaSemana")));
    dias->Adiciona(TSoapEnum{0});
    dias->Adiciona(TSoapEnum{1});
    enums->SetLista(u"Dias", std::move(dias));
    QByteArray pedido;
    // The UTF-8 literals are split before the final a because a hexadecimal escape takes in every
    // hex digit after it; joined, \xa7a would be read as one escape. The record is moved into the
    // call, so enums is null from here on.
    const TSoapValor v = Troca(std::move(enums),
                               Resposta("<t:Conta>Poupan\xc3\xa7" "a</t:Conta><t:Pagamento>A_Pagar</t:Pagamento>"
                                        "<t:Frete>A_Pagar</t:Frete>"),
                               &pedido);
    // Written: the UTF-8 bytes of the name, the third value by name, two
    // DiaSemana items of the list's namespace.
    EXPECT_TRUE(pedido.contains(">Poupan\xc3\xa7" "a<")) << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(">Recebedor<")) << pedido.toStdString();
    EXPECT_FALSE(pedido.contains(">2<"));
    // The searches below look for elements by namespace URI and local name in this text, so they
    // do not depend on the prefixes the writer chose.
    const QString texto = korvatest::Canonico(pedido);
    const QString item = QStringLiteral("{%1}DiaSemana\n").arg(s_radiziroda);
    EXPECT_EQ(texto.count(item), 2) << texto.toStdString();
    // indexOf gives -1 for text that is absent, so the two order checks also fail if either day is
    // missing.
    const qsizetype domingo = texto.indexOf(QStringLiteral("\"Domingo\""));
    EXPECT_GT(domingo, texto.indexOf(item)) << texto.toStdString();
    EXPECT_GT(texto.indexOf(QStringLiteral("\"Segunda\"")), domingo) << texto.toStdString();

    // Read: each name against its own field's enumeration.
    const TRemotable &r = *std::get<std::unique_ptr<TRemotable>>(v.Dado);
    // Ordinal 2 is the place of Poupança in TipoContaBanco, counting from zero. The record belongs
    // to v, so r is usable only while v lives.
    EXPECT_EQ(r.Enum(u"Conta"), 2);
    EXPECT_EQ(r.Enum(u"Pagamento"), 1); // TipoPagamento: Pago, A_Pagar, Outros
    EXPECT_EQ(r.Enum(u"Frete"), 1);     // ModalidadePagamentoFrete: Pago, A_Pagar, Outros, NaoDefinido
}

TEST_F(EnumeracoesNaRede, UnknownNameIsAnErrorNamingBoth)
{
    try {
        // NaoDefinido is a valid name for Frete but not for Pagamento, so a lookup across all
        // enumerations would wrongly accept this reply. The try block is used because the message
        // has to be inspected as well as the type.
        Troca(std::make_unique<TRemotable>(Tipo()), Resposta("<t:Pagamento>NaoDefinido</t:Pagamento>"), nullptr);
        ADD_FAILURE() << "a resposta foi aceita";
    } catch (const ESoapRespostaInvalida &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TipoPagamento"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NaoDefinido"))) << e.Message().toStdString();
    }
}

// ------------------------------------------------------------- generator

struct Saida {
    int codigo;
    QString erro;
};

// Runs the real generator program on the given types text together with the project's own
// namespaces.txt, so the data can use short names such as WebService. The generated source goes to
// the temporary folder and vanishes with it on return; only the exit code and the error text
// survive.
Saida Gera(const QByteArray &dados)
{
    QTemporaryDir pasta;
    QFile namespaces(QStringLiteral(KORVA_CONTRATOS_TMS "/namespaces.txt"));
    const QString arquivo = pasta.filePath(QStringLiteral("tipos.txt"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(dados);
    // Closing flushes the buffered bytes to disk before the other process opens the file.
    f.close();
    QProcess p;
    p.start(QStringLiteral(KORVA_GERADOR_CONTRATOS),
            {QStringLiteral("--nome"), QStringLiteral("kTeste"), QStringLiteral("--saida"), pasta.filePath(QStringLiteral("saida.cpp")),
             namespaces.fileName(), arquivo});
    p.waitForFinished(30000);
    // The folder name differs on each run, so it is cut out of the messages, which then begin with
    // tipos.txt and can be compared exactly.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()).replace(pasta.path() + u'/', QString())};
}

TEST(GeradorContratos, BadDataFailsWithFileAndLine)
{
    struct Caso {
        const char *nome;
        const char *dados;
        const char *erro;
    };
    const Caso casos[] = {
        {"campo de tipo inexistente", "em WebService\ntipo Carga\n  Numero int32\n  Destino Localidade(Radiziroda.Localidade)\nfim\n",
         "tipos.txt:4: referência a um tipo inexistente: Localidade (Radiziroda.Localidade)"},
        {"tipo repetido", "em WebService\ntipo Carga\nfim\nenum Carga: A B\n",
         "tipos.txt:4: tipo declarado duas vezes no namespace WebService: Carga"},
        {"total errado", "em Enumeradores\nenum A: X Y\nenum B: Z\ntotal enumeracoes 2\ntotal valores 4\n",
         "tipos.txt:5: total de valores declarado 4, o arquivo tem 3"},
        {"tipo desconhecido", "em WebService\ntipo Carga\n  Peso float\nfim\n",
         "tipos.txt:3: referência a um tipo inexistente: float (WebService)"},
        {"marca desconhecida", "em WebService\ntipo Carga\n  Peso decimal (opt)\nfim\n", "tipos.txt:3: marca desconhecida: (opt)"},
        {"instância de modelo inexistente", "em ZOV.WebService\ninstancia RetornoOfint RetornoOf int32\n",
         "tipos.txt:2: modelo não declarado: RetornoOf"},
        {"página de um tipo sem lista", "em WebService\ntipo Carga\nfim\nem ZOV.WebService\nmodelo PaginacaoOf X\n  Itens lista(X)\nfim\n"
                                         "instancia PaginacaoOfCarga PaginacaoOf Carga(WebService)\n",
         "tipos.txt:8: nenhuma lista de Carga (WebService)"},
        {"parâmetro sem a chave do seu tipo numa interface do serviço",
         "interface ICargas servico utf-8 {ns}ICargas/%operationName% documento\nop ConfirmarFrete -> RetornoOfboolean(ZOV.WebService)\n"
         "  protocolo Protocolos\nfim\n",
         "tipos.txt:3: referência a um tipo inexistente: Protocolos (servico)"},
        {"operações a menos", "interface IMDFe servico utf-8 {ns}IMDFe/%operationName% documento\nop BuscarMDFes\nfim\ntotal operacoes 11\n",
         "tipos.txt:4: total de operacoes declarado 11, o arquivo tem 1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = Gera(c.dados);
        EXPECT_NE(s.codigo, 0);
        // Only surrounding white space is dropped. Equality with the whole text means the
        // generator must print this one message and nothing else.
        EXPECT_EQ(s.erro.trimmed().toStdString(), std::string(c.erro));
    }
    // The counterpart that must pass: a field may refer to an enumeration declared further down in
    // another namespace, (req) is a known mark where (opt) was refused, and total tipos 1 counts
    // Carga but not the enumeration.
    const Saida boa = Gera("em WebService\ntipo Carga\n  Numero int32 (req)\n  Situacao SituacaoCarga(Radiziroda.Enumeradores)\nfim\n"
                           "em Radiziroda.Enumeradores\nenum SituacaoCarga: Nova Encerrada\ntotal tipos 1\n");
    EXPECT_EQ(boa.codigo, 0) << boa.erro.toStdString();
}

} // namespace
