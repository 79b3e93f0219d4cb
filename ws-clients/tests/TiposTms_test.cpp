// The data types, list types and result wrappers of the transport-management
// contract: counts, field order, and records written and read through a
// loopback server.

#include "ws-clients/ContratosSoap.h"

#include "platform/soap/SoapCliente.h"
#include "platform/soap/tests/ServidorSoapTeste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using korvatest::TPedido;
using korvatest::TServidorSoap;

namespace {

// This is the namespace key, not the URI, so it can be compared with the keys that Counts recovers
// from each record's URI.
const QString kZov = QStringLiteral("ZOV.WebService");

// Both counters start at zero, so a namespace first reached through the map's operator[] begins as
// an empty tally.
struct Contagem {
    int tipos = 0;
    int listas = 0;
};

TEST(TiposTms, Counts)
{
    const TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
    // The descriptors map key to URI; this inverts it so that a record's URI leads back to its
    // key. The lookups below use at(), which throws for a record or list in an unregistered
    // namespace and so fails the test.
    std::map<QString, QString> chavePorUri;
    for (const auto &[chave, uri] : d.Namespaces)
        chavePorUri[uri] = chave;

    std::map<QString, Contagem> porNamespace;
    int registros = 0, campos = 0, retornos = 0, paginas = 0;
    for (const TSoapTipoRegistro &r : d.Registros) {
        const QString chave = chavePorUri.at(r.Ns);
        ++porNamespace[chave].tipos;
        // Wrapper types are told apart by name prefix, each bool adding 0 or 1.
        // RetornoOfPaginacaoOfint51p1vPsU starts with RetornoOf, so it counts as a result and not
        // as a page. Their fields stay out of campos, which covers the data types alone.
        if (chave == kZov) {
            retornos += r.NomeXml.startsWith(QStringLiteral("RetornoOf"));
            paginas += r.NomeXml.startsWith(QStringLiteral("PaginacaoOf"));
        } else {
            ++registros;
            campos += int(r.Campos.size());
        }
    }
    for (const TSoapTipoLista &l : d.Listas)
        ++porNamespace[chavePorUri.at(l.Ns)].listas;
    // The totals tie together: 227 data types, 49 results and 19 pages make 295. A wrapper with
    // neither prefix would raise the total without raising any of the three parts.
    EXPECT_EQ(d.Registros.size(), 295u);
    EXPECT_EQ(registros, 227);
    EXPECT_EQ(retornos, 49);
    EXPECT_EQ(paginas, 19);
    EXPECT_EQ(campos, 2256);
    EXPECT_EQ(d.Listas.size(), 108u);

    // Data types and list types by namespace.
    const std::map<QString, std::pair<int, int>> esperado = {
        {"ObjetosDeValor", {5, 1}}, {"CTe", {1, 1}}, {"MDFe", {2, 2}}, {"WebService", {5, 0}},
        {"WebService.Carga", {40, 12}}, {"WebService.Carga.Agrupamento", {3, 2}}, {"WebService.Carga.Resumo", {3, 2}},
        {"WebService.CargaCancelamento", {5, 3}}, {"WebService.Carregamento.EncaixeRetira", {3, 2}},
        {"WebService.CTe", {17, 11}}, {"WebService.GestaoPatio", {1, 1}}, {"WebService.MDFe", {4, 1}},
        {"WebService.NFe", {1, 1}}, {"WebService.Ocorrencia", {2, 1}}, {"WebService.Pedido", {4, 3}},
        {"WebService.Rest", {3, 2}}, {"WebService.Rest.Firma", {2, 2}}, {"Radiziroda.Carga", {33, 17}},
        {"Radiziroda.Carga.MontagemCarga", {1, 1}}, {"Radiziroda.ConfiguracaoContabil", {2, 1}},
        {"Radiziroda.CTe", {34, 19}}, {"Radiziroda.Documentos", {2, 2}}, {"Radiziroda.Escrituracao", {1, 0}},
        {"Radiziroda.Filial", {1, 0}}, {"Radiziroda.Financeiro", {3, 0}}, {"Radiziroda.Frete", {4, 1}},
        {"Radiziroda.Frota", {8, 2}}, {"Radiziroda.ICMS", {1, 0}}, {"Radiziroda.ISS", {1, 0}},
        {"Radiziroda.Localidade", {4, 0}}, {"Radiziroda.Logistica", {2, 1}}, {"Radiziroda.NFe", {9, 7}},
        {"Radiziroda.Pedido", {12, 5}}, {"Radiziroda.Pessoas", {6, 1}}, {"Radiziroda.Produtos", {1, 0}},
        {"Radiziroda.Usuarios", {1, 0}}, {"Radiziroda.Enumeradores", {0, 1}}, {"ZOV.WebService", {68, 0}},
        {"Serialization.Arrays", {0, 3}},
    };
    // The operator[] lookup turns a namespace without types into a 0/0 tally, so it shows as a
    // mismatch under its trace instead of throwing. Namespaces absent from the table are not
    // visited, but the pairs add up to 295 and 108, so an extra one would upset the totals above.
    for (const auto &[chave, n] : esperado) {
        SCOPED_TRACE(chave.toStdString());
        EXPECT_EQ(porNamespace[chave].tipos, n.first);
        EXPECT_EQ(porNamespace[chave].listas, n.second);
    }

    // The lookup needs namespace and name together, because names repeat: NotaFiscal exists in
    // both WebService.Carga and Radiziroda.NFe. A missing type gives -1, which cannot be mistaken
    // for a record with no fields.
    const auto numCampos = [&d](const char *ns, const char *nome) {
        const TSoapTipoRegistro *r = nullptr;
        for (const TSoapTipoRegistro &t : d.Registros)
            if (t.Ns == d.Namespace(QString::fromLatin1(ns)) && t.NomeXml == QLatin1String(nome))
                r = &t;
        return r ? int(r->Campos.size()) : -1;
    };
    EXPECT_EQ(numCampos("WebService.Carga", "CargaIntegracao"), 269);
    EXPECT_EQ(numCampos("WebService.CTe", "CTe"), 127);
    EXPECT_EQ(numCampos("Radiziroda.NFe", "NotaFiscal"), 90);
    EXPECT_EQ(numCampos("WebService.Carga", "Pedido"), 88);

    // Every reference names a type of its kind.
    std::set<std::pair<QString, QString>> regs, lists, enums;
    for (const TSoapTipoRegistro &r : d.Registros) regs.insert({r.Ns, r.NomeXml});
    for (const TSoapTipoLista &l : d.Listas) lists.insert({l.Ns, l.NomeXml});
    for (const TSoapTipoEnum &e : d.Enumeracoes) enums.insert({e.Ns, e.NomeXml});
    // Records, lists and enumerations are looked up in separate sets, so a reference to an
    // existing name of the wrong kind still fails. Other field kinds refer to no declared type and
    // pass.
    const auto resolve = [&](TSoapTipoCampo tipo, const QString &ns, const QString &nome) {
        switch (tipo) {
        case TSoapTipoCampo::Registro: return regs.count({ns, nome}) == 1;
        case TSoapTipoCampo::Lista: return lists.count({ns, nome}) == 1;
        case TSoapTipoCampo::Enumeracao: return enums.count({ns, nome}) == 1;
        default: return true;
        }
    };
    // Dangling references are gathered and compared with an empty list at the end, so one run
    // reports all of them by name.
    QStringList soltas;
    for (const TSoapTipoRegistro &r : d.Registros)
        for (const TSoapCampo &c : r.Campos)
            if (!resolve(c.Tipo, c.NsTipo, c.NomeTipo))
                soltas << r.NomeXml + u'.' + c.Nome;
    for (const TSoapTipoLista &l : d.Listas)
        if (!resolve(l.TipoItem, l.NsItem, l.NomeTipoItem))
            soltas << l.NomeXml;
    EXPECT_EQ(soltas, QStringList());
}

// Fields follow the code-point order of their names, except in the Booking
// types, whose order is their own, and five fields of four load records.
TEST(TiposTms, FieldOrderExceptions)
{
    const TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
    const QString carga = d.Namespace(QStringLiteral("WebService.Carga"));
    QStringList foraDeOrdem;
    for (const TSoapTipoRegistro &r : d.Registros) {
        // The prefix test is limited to the load namespace; a Booking name elsewhere would still
        // have its order checked.
        if (r.Ns == carga && r.NomeXml.startsWith(QStringLiteral("Booking")))
            continue;
        // Neighbours are compared from index 1, so a record with no fields or one field compares
        // nothing. The >= also reports two adjacent fields with the same name.
        for (size_t i = 1; i < r.Campos.size(); ++i)
            if (r.Campos[i - 1].Nome >= r.Campos[i].Nome) // QString compares UTF-16 code points
                foraDeOrdem << r.NomeXml + u' ' + r.Campos[i - 1].Nome + u'>' + r.Campos[i].Nome
                                   + (r.Ns == carga ? QString() : QStringLiteral(" (") + r.Ns + u')');
    }
    // Sorting makes the expected text independent of the order in which records are declared.
    foraDeOrdem.sort();
    // Each line names the record and the pair that breaks the order: UsuarioERP stands before
    // UsuarioDezevizarazor although E sorts after D. No line ends in a namespace in parentheses,
    // which means that all the exceptions lie in WebService.Carga.
    EXPECT_EQ(foraDeOrdem.join(u'\n').toStdString(), "CargaCancelamento UsuarioERP>UsuarioDezevizarazor\n"
                                                    "CargaDocumentos ValorFreteRadiziroda>ValorFreteLiquido\n"
                                                    "CargaIntegracao NumeroPedidoRadiziroda>NumeroPedidoICT\n"
                                                    "CargaIntegracao Radiziroda>Embarque\n"
                                                    "Pedido Radiziroda>EmpresaResponsavel");

    // The Booking types: ten, every field required.
    int booking = 0;
    for (const TSoapTipoRegistro &r : d.Registros)
        if (r.Ns == carga && r.NomeXml.startsWith(QStringLiteral("Booking"))) {
            // The count guards the field check below it: if the prefix or namespace matched
            // nothing, the inner loop would pass without testing a field.
            ++booking;
            for (const TSoapCampo &c : r.Campos)
                EXPECT_TRUE(c.Obrigatorio) << r.NomeXml.toStdString() << '.' << c.Nome.toStdString();
        }
    EXPECT_EQ(booking, 10);
}

} // namespace

// ------------------------------------------------ records on the wire

namespace rede {

// The reply envelope in Eco binds its r prefix to this same URI as a literal, so the two must
// change together.
const QString kSvc = QStringLiteral("http://tempuri.org/");

// The descriptors are built on the first call and shared by all later ones, which spares each Ns
// lookup from building the whole contract again.
TDescritoresContrato &D()
{
    static TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
    return d;
}
QString Ns(const char *chave) { return D().Namespace(QString::fromLatin1(chave)); }
// D() supplies just the URI here; the descriptor itself comes from the global type registry, the
// one that RegistraContratosSoap fills.
const TSoapTipoRegistro &Tipo(const char *chave, const char *nome)
{
    return TSoapRegistroTipos::Instancia().RegistroExigido(Ns(chave), QString::fromLatin1(nome));
}
std::unique_ptr<TRemotable> Novo(const char *chave, const char *nome) { return std::make_unique<TRemotable>(Tipo(chave, nome)); }
std::unique_ptr<TSoapLista> Lista(const char *chave, const char *nome)
{
    return std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(Ns(chave), QString::fromLatin1(nome)));
}

// An echo operation of one record type: the record goes as its parameter and
// the reply's fields come back as a record of the same type. The reply may
// use the prefixes bound below.
struct Troca {
    QByteArray pedido;
    TSoapValor valor;
    bool enviado = false;
};

// Runs one full exchange: it registers what is missing, starts a server with a canned reply, calls
// the operation and returns the request body with the decoded result. It takes ownership of envio;
// a null one stands for a fresh record of the type. An exception from the call passes through to
// the test, and then no Troca is returned.
Troca Eco(const char *chave, const char *nome, std::unique_ptr<TRemotable> envio, const QByteArray &resposta)
{
    static bool registrada = false;
    // The registries are global, so the contracts and the test interface are registered once per
    // process. This has to come before the fallback Novo further down, which looks its type up in
    // the registry.
    if (!registrada) {
        RegistraContratosSoap(TNamespacesTms{});
        TSoapRegistroInterfaces &i = TSoapRegistroInterfaces::Instancia();
        i.RegisterInterface(QStringLiteral("ITesteTms"), kSvc, QStringLiteral("utf-8"));
        i.RegisterDefaultSOAPAction(QStringLiteral("ITesteTms"), kSvc + QStringLiteral("ITesteTms/%operationName%"));
        i.RegisterInvokeOptions(QStringLiteral("ITesteTms"), true);
        registrada = true;
    }
    static std::set<QString> operacoes;
    // The hash of the namespace keeps operations apart for types that share a name, such as
    // NotaFiscal in two namespaces.
    const QString op = QStringLiteral("Eco") + QString::fromLatin1(nome) + QString::number(qHash(Ns(chave)));
    // Several cases use the same type, for example CargaIntegracao; insert() reports false from
    // the second one on, and the existing operation is reused.
    if (operacoes.insert(op).second) {
        TSoapOperacao o;
        o.Nome = op;
        // The parameter name dado is the marker that Parametro searches for in the request.
        o.Parametros = {{QStringLiteral("dado"), TSoapTipoCampo::Registro, Ns(chave), QString::fromLatin1(nome), true, {}}};
        // The result name has to match the element that corpo builds, which is the operation name
        // followed by Result.
        o.Retorno = {op + QStringLiteral("Result"), TSoapTipoCampo::Registro, Ns(chave), QString::fromLatin1(nome), true, {}};
        TSoapRegistroInterfaces::Instancia().RegisterMethodInfo(QStringLiteral("ITesteTms"), o);
    }
    // A null reply and an empty one differ: null, which is what {} gives in the case table,
    // produces a result marked nil, while an empty non-null array would produce an element with no
    // children. The r prefix is bound on the Response element around it.
    const QByteArray corpo = resposta.isNull()
        ? QByteArray("<r:" + op.toLatin1() + "Result xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>")
        : "<r:" + op.toLatin1() + "Result xmlns:t=\"" + Ns(chave).toUtf8() + "\" xmlns:a=\"" + Ns("Serialization.Arrays").toUtf8()
              + "\" xmlns:z=\"" + Ns("ZOV.WebService").toUtf8() + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
              + resposta + "</r:" + op.toLatin1() + "Result>";
    TServidorSoap s;
    // The lambda holds op and corpo by reference. Both are declared before the server, so they
    // outlive it. The request is ignored here: whatever arrives gets the same reply.
    s.Responde = [&](QTcpSocket *c, const TPedido &) {
        TServidorSoap::Envia(c, 200, "OK",
                             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><r:" + op.toLatin1()
                                 + "Response xmlns:r=\"http://tempuri.org/\">" + corpo + "</r:" + op.toLatin1()
                                 + "Response></s:Body></s:Envelope>");
    };
    TSoapCliente cliente(QStringLiteral("ITesteTms"), s.Endereco());
    // The vector is sized first and then assigned, because a value can hold a unique_ptr and so
    // cannot be copied from an initializer list.
    std::vector<TSoapValor> a(1);
    a[0] = {true, false, envio ? std::move(envio) : Novo(chave, nome)};
    Troca t;
    t.valor = cliente.Chama(op, a);
    t.enviado = !s.Pedidos.isEmpty();
    // The guard is needed because first() must not be called on an empty list.
    if (t.enviado)
        t.pedido = s.Pedidos.first().Corpo;
    return t;
}

// The reference points into v and is valid as long as v is. If v holds another kind of value,
// std::get throws.
const TRemotable &Registro(const TSoapValor &v) { return *std::get<std::unique_ptr<TRemotable>>(v.Dado); }

// The child elements of the parameter, as {namespace}name lines with their text.
QString Parametro(const QByteArray &pedido)
{
    const QString c = korvatest::Canonico(pedido);
    // The 6 is the length of the marker: a brace, the four letters of dado and the line break.
    // What remains begins with the first child line, at its full indentation of eight spaces.
    return c.mid(c.indexOf(QStringLiteral("}dado\n")) + 6);
}

// Fills a record and hands it back, so that a case can create and set it up in one expression.
// Ownership passes in and out again.
std::unique_ptr<TRemotable> Com(std::unique_ptr<TRemotable> r, const std::function<void(TRemotable &)> &f)
{
    f(*r);
    return r;
}

} // namespace rede

TEST(TiposTmsNaRede, CodecCases)
{
    using namespace rede;
    struct Caso {
        const char *nome;
        const char *ns;
        const char *tipo;
        // A factory rather than a record, so that nothing is allocated until the case runs and the
        // table itself keeps no live objects.
        std::function<std::unique_ptr<TRemotable>()> envio; // empty: a fresh record
        QByteArray resposta;                                 // null: the reply carries none
        // The checks return void, as ASSERT macros need. A failed ASSERT leaves just that check,
        // and the loop goes on to the next case.
        std::function<void(const Troca &)> confere;
    };
    const QString carga = Ns("WebService.Carga");
    const QString arrays = Ns("Serialization.Arrays");
    // Taken before any case creates a record, as the base for the leak check after the loop.
    const int vivosAntes = TSoapObjeto::Vivos();
    const Caso casos[] = {
        {"Booking novo: oito filhos em ordem, dados nulos, int32 0", "WebService.Carga", "Booking", {}, {},
         [&](const Troca &t) {
             QStringList nomes;
             static const QRegularExpression ns(QStringLiteral("\\{[^}]*\\}"));
             for (const QString &linha : Parametro(t.pedido).split(u'\n'))
                 if (linha.startsWith(QStringLiteral("        {")))
                     nomes << linha.trimmed().remove(ns);
             EXPECT_EQ(nomes.join(u' ').toStdString(),
                       "ProtocolReferenceIntegration ClientReference Reference ModeOfTransport TypeOfTransport "
                       "Status nil=true Portage nil=true Container nil=true");
             // Two of the eight children carry the text 0, so an unset required number is written
             // with its default and not as nil.
             EXPECT_EQ(Parametro(t.pedido).count(QStringLiteral("\"0\"")), 2);
         }},
        {"ProtocoloCotacao 3000000000", "WebService.Carga", "CargaIntegracao",
         [] { return Com(Novo("WebService.Carga", "CargaIntegracao"), [](TRemotable &r) { r.SetInt64(u"ProtocoloCotacao", 3000000000LL); }); },
         "<t:ProtocoloCotacao>3000000000</t:ProtocoloCotacao>",
         [](const Troca &t) {
             // 3000000000 is above 2147483647, the largest int32, so a narrowing step in either
             // direction would change the number.
             EXPECT_TRUE(t.pedido.contains(">3000000000<"));
             EXPECT_EQ(Registro(t.valor).Int64(u"ProtocoloCotacao"), 3000000000LL);
         }},
        {"enumeração anulável recebida nula", "WebService.Carga", "CargaIntegracao", {},
         "<t:AcondicionamentoCarga xsi:nil=\"true\"/>",
         [](const Troca &t) {
             // A nil element counts as specified and null at once, which keeps it distinct from an
             // element that is absent.
             EXPECT_TRUE(Registro(t.valor).Especificado(u"AcondicionamentoCarga"));
             EXPECT_TRUE(Registro(t.valor).Nulo(u"AcondicionamentoCarga"));
         }},
        {"CentroResultado pelo namespace do campo", "WebService.CTe", "CTe", {},
         "<t:CentroResultado><c:CodigoIntegracao xmlns:c=\"" + Ns("Radiziroda.ConfiguracaoContabil").toUtf8() + "\">X</c:CodigoIntegracao></t:CentroResultado>",
         [&](const Troca &t) {
             const TRemotable *c = Registro(t.valor).Registro(u"CentroResultado");
             ASSERT_NE(c, nullptr);
             // The field element belongs to WebService.CTe, but the record created for it takes
             // the type namespace declared by the field.
             EXPECT_EQ(c->Tipo().Ns, Ns("Radiziroda.ConfiguracaoContabil"));
         }},
        {"Carga de WebService.Carga.Resumo no seu retorno", "ZOV.WebService", "RetornoOfCargapqvO6z3K", {},
         "<z:Objeto/><z:Status>true</z:Status>",
         [&](const Troca &t) {
             const TRemotable *c = Registro(t.valor).Registro(u"Objeto");
             // An empty Objeto element still yields a record. The case of a result without Objeto
             // shows the contrast, where the pointer is null.
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->Tipo().Ns, Ns("WebService.Carga.Resumo"));
             EXPECT_TRUE(Registro(t.valor).Booleano(u"Status"));
         }},
        {"Protocolos de Radiziroda.Documentos na sua página", "ZOV.WebService", "PaginacaoOfProtocolosoGuvdyq5", {},
         "<z:Itens><p:Protocolos xmlns:p=\"" + Ns("Radiziroda.Documentos").toUtf8() + "\"/></z:Itens>",
         [&](const Troca &t) {
             const TSoapLista *l = Registro(t.valor).Lista(u"Itens");
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->Tamanho(), 1);
             // The item element is written in the namespace of the item type, not in that of the
             // page around it.
             EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(l->Item(0))->Tipo().Ns, Ns("Radiziroda.Documentos"));
         }},
        {"NotaFiscal de Radiziroda.NFe na sua página", "ZOV.WebService",
         "PaginacaoOfNotaFiscal6G1AQy_Sx", {},
         "<z:Itens><n:NotaFiscal xmlns:n=\"" + Ns("Radiziroda.NFe").toUtf8() + "\"/></z:Itens>",
         [&](const Troca &t) {
             const TSoapLista *l = Registro(t.valor).Lista(u"Itens");
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->Tamanho(), 1);
             EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(l->Item(0))->Tipo().Ns, Ns("Radiziroda.NFe"));
         }},
        {"NotaFiscal de WebService.Carga no Pedido", "WebService.Carga", "Pedido", {},
         "<t:NotasFiscais><t:NotaFiscal><t:Numero>9</t:Numero></t:NotaFiscal></t:NotasFiscais>",
         [&](const Troca &t) {
             const TSoapLista *l = Registro(t.valor).Lista(u"NotasFiscais");
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->Tamanho(), 1);
             const TRemotable &nota = *std::get<std::unique_ptr<TRemotable>>(l->Item(0));
             // Same type name as in the page case before, other namespace: here the list in Pedido
             // leads to the NotaFiscal of WebService.Carga.
             EXPECT_EQ(nota.Tipo().Ns, carga);
             EXPECT_EQ(nota.Int32(u"Numero"), 9);
         }},
        {"BlocoCarregamento de Radiziroda.Carga na CargaIntegracao", "WebService.Carga", "CargaIntegracao", {},
         "<t:BlocosCarregamento><b:BlocoCarregamento xmlns:b=\"" + Ns("Radiziroda.Carga").toUtf8()
             + "\"/></t:BlocosCarregamento>",
         [&](const Troca &t) {
             const TSoapLista *l = Registro(t.valor).Lista(u"BlocosCarregamento");
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->Tamanho(), 1);
             EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(l->Item(0))->Tipo().Ns, Ns("Radiziroda.Carga"));
         }},
        {"NotaFiscal com Chave e Numero: dois elementos", "WebService.Carga", "NotaFiscal",
         [] {
             return Com(Novo("WebService.Carga", "NotaFiscal"), [](TRemotable &r) {
                 r.SetTexto(u"Chave", QStringLiteral("35261212345678000199550010000000011000000010"));
                 r.SetInt32(u"Numero", 1);
             });
         },
         {},
         [&](const Troca &t) {
             // The whole parameter is compared, so this also shows that unset optional fields are
             // left out of the request and that Chave goes before Numero.
             EXPECT_EQ(Parametro(t.pedido).toStdString(),
                       QStringLiteral("        {%1}Chave\n          \"35261212345678000199550010000000011000000010\"\n        {%1}Numero\n          \"1\"\n")
                           .arg(carga)
                           .toStdString());
         }},
        {"datas em texto passam sem mudança", "WebService.Carga", "Carga",
         [] { return Com(Novo("WebService.Carga", "Carga"), [](TRemotable &r) { r.SetTexto(u"DataCriacaoCarga", QStringLiteral("31/12/2026 23:59")); }); },
         "<t:DataCriacaoCarga>2026-12-31T23:59:00</t:DataCriacaoCarga>",
         [](const Troca &t) {
             // The field is plain text to the codec: it sends the day-first form and returns the
             // ISO form, each exactly as given.
             EXPECT_TRUE(t.pedido.contains(">31/12/2026 23:59<"));
             EXPECT_EQ(Registro(t.valor).Texto(u"DataCriacaoCarga"), QStringLiteral("2026-12-31T23:59:00"));
         }},
        {"CNPJsDoTipoCargaNoRadiziroda: itens string do namespace das listas", "Radiziroda.Carga", "TipoCargaRadiziroda",
         [] {
             return Com(Novo("Radiziroda.Carga", "TipoCargaRadiziroda"), [](TRemotable &r) {
                 auto l = Lista("Serialization.Arrays", "ArrayOfstring");
                 l->Adiciona(QStringLiteral("12345678000199"));
                 l->Adiciona(QStringLiteral("98765432000100"));
                 r.SetLista(u"CNPJsDoTipoCargaNoRadiziroda", std::move(l));
             });
         },
         {},
         [&](const Troca &t) { EXPECT_EQ(Parametro(t.pedido).count(QStringLiteral("{%1}string\n").arg(arrays)), 2) << Parametro(t.pedido).toStdString(); }},
        {"retorno sem Objeto", "ZOV.WebService", "RetornoOfCTepIzbOyUQ", {},
         "<z:CodigoMensagem>7</z:CodigoMensagem><z:DataRetorno>18/12/2026</z:DataRetorno><z:Mensagem>ok</z:Mensagem>"
         "<z:Status>false</z:Status>",
         [](const Troca &t) {
             const TRemotable &r = Registro(t.valor);
             // An absent Objeto is neither specified nor created, so callers have to test the
             // pointer before they use it.
             EXPECT_FALSE(r.Especificado(u"Objeto"));
             EXPECT_EQ(r.Registro(u"Objeto"), nullptr);
             EXPECT_EQ(r.Int32(u"CodigoMensagem"), 7);
             EXPECT_EQ(r.Texto(u"DataRetorno"), QStringLiteral("18/12/2026"));
             EXPECT_EQ(r.Texto(u"Mensagem"), QStringLiteral("ok"));
             // Status arrives as false, yet it counts as specified; a false value and a missing
             // element remain distinguishable.
             EXPECT_TRUE(r.Especificado(u"Status"));
         }},
        {"página de int", "ZOV.WebService", "RetornoOfPaginacaoOfint51p1vPsU",
         [] {
             return Com(Novo("ZOV.WebService", "RetornoOfPaginacaoOfint51p1vPsU"), [](TRemotable &r) {
                 // The value is built from the inside out: the numbers go into the list, the list
                 // into the page and the page into the result. After each std::move the local
                 // pointer is empty.
                 auto pagina = Novo("ZOV.WebService", "PaginacaoOfint");
                 auto itens = Lista("Serialization.Arrays", "ArrayOfint");
                 itens->Adiciona(qint32(5));
                 itens->Adiciona(qint32(8));
                 pagina->SetLista(u"Itens", std::move(itens));
                 r.SetRegistro(u"Objeto", std::move(pagina));
             });
         },
         "<z:Objeto><z:Itens><a:int>5</a:int><a:int>8</a:int></z:Itens><z:NumeroTotalDeRegistro>2</z:NumeroTotalDeRegistro></z:Objeto>",
         [&](const Troca &t) {
             EXPECT_EQ(Parametro(t.pedido).count(QStringLiteral("{%1}int\n").arg(arrays)), 2);
             const TSoapLista *l = Registro(t.valor).Registro(u"Objeto")->Lista(u"Itens");
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->Tamanho(), 2);
             EXPECT_EQ(std::get<qint32>(l->Item(1)), 8);
         }},
        {"enumeração em Objeto", "ZOV.WebService", "RetornoOfStatusMDFeCgwIm_SdB",
         [] { return Com(Novo("ZOV.WebService", "RetornoOfStatusMDFeCgwIm_SdB"), [](TRemotable &r) { r.SetEnum(u"Objeto", QStringLiteral("Encerrado")); }); },
         "<z:Objeto>Cancelado</z:Objeto>",
         [](const Troca &t) {
             EXPECT_TRUE(t.pedido.contains(">Encerrado<"));
             // The value is set by name but read back as a number.
             EXPECT_EQ(Registro(t.valor).Enum(u"Objeto"), 8); // Todos EmDigitacao ... EmCancelamento Cancelado
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An empty factory converts to false and passes a null record, for which Eco creates a
        // fresh one.
        const Troca t = Eco(c.ns, c.tipo, c.envio ? c.envio() : nullptr, c.resposta);
        // This ASSERT stands in the test body, so a request that was not sent ends the whole test,
        // including the remaining cases.
        ASSERT_TRUE(t.enviado);
        c.confere(t);
    }
    // Each exchange is local to its loop pass, so by now both the sent and the received records
    // must be gone.
    EXPECT_EQ(TSoapObjeto::Vivos(), vivosAntes);
}

TEST(TiposTmsNaRede, RequiredBookingDateTimeWithoutValueIsRefusedBeforeSending)
{
    using namespace rede;
    auto status = Novo("WebService.Carga", "BookingStatusAir");
    // StatusCode is filled in and StatusDateTime is left unset, so the error can be traced to the
    // date-time.
    status->SetTexto(u"StatusCode", QStringLiteral("DEP"));
    try {
        Eco("WebService.Carga", "BookingStatusAir", std::move(status), {});
        // Reached when Eco returns normally, which would mean that the incomplete record was
        // accepted.
        ADD_FAILURE() << "enviado";
    } catch (const ESoapTipo &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("BookingStatusAir.StatusDateTime"))) << e.Message().toStdString();
    }
    // With the date-time set the record goes.
    auto pronto = Novo("WebService.Carga", "BookingStatusAir");
    // StatusCode stays unset this time and the record still goes, so a required text without a
    // value does not stop the call, while a required date-time does.
    pronto->SetDataHora(u"StatusDateTime", std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(3, 0), 0));
    EXPECT_TRUE(Eco("WebService.Carga", "BookingStatusAir", std::move(pronto), {}).enviado);
}

// Nested records and lists go with their owner, each exactly once.
TEST(TiposTmsNaRede, DeepRecordsAreFreedOnce)
{
    using namespace rede;
    const int antes = TSoapObjeto::Vivos();
    {
        auto veiculo = Novo("Radiziroda.Frota", "Veiculo");
        auto reboques = Lista("Radiziroda.Frota", "ArrayOfVeiculo");
        // Each of the two trailers gets a list holding one further vehicle, which makes 1 + 2 + 2
        // = 5 vehicles in three levels.
        for (int i = 0; i < 2; ++i) {
            auto reboque = Novo("Radiziroda.Frota", "Veiculo");
            auto netos = Lista("Radiziroda.Frota", "ArrayOfVeiculo");
            netos->Adiciona(Novo("Radiziroda.Frota", "Veiculo"));
            reboque->SetLista(u"Reboques", std::move(netos));
            reboques->Adiciona(std::move(reboque));
        }
        veiculo->SetLista(u"Reboques", std::move(reboques));
        auto fronteira = Novo("Radiziroda.Logistica", "Fronteira");
        auto outro = Novo("Radiziroda.Logistica", "Fronteira");
        outro->SetRegistro(u"FronteiraOutroLado", Novo("Radiziroda.Logistica", "Fronteira"));
        fronteira->SetRegistro(u"FronteiraOutroLado", std::move(outro));
        auto averbacao = Novo("Radiziroda.CTe", "DadosAverbacao");
        averbacao->SetRegistro(u"CTe", Novo("Radiziroda.CTe", "CTe"));
        // Five vehicles, three borders nested in a chain, and one DadosAverbacao with its CTe. The
        // three lists are not part of the sum, so the counter covers records alone.
        EXPECT_EQ(TSoapObjeto::Vivos() - antes, 5 + 3 + 2);
        // Read three levels deep.
        const Troca t = Eco("Radiziroda.Frota", "Veiculo", std::move(veiculo),
                            "<t:Reboques><t:Veiculo><t:Reboques><t:Veiculo><t:Placa>ABC1D23</t:Placa></t:Veiculo></t:Reboques>"
                            "</t:Veiculo></t:Reboques>");
        // The reply is a separate tree from the one sent. The list, its item and the inner list
        // stay owned by t, and the pointers taken here are valid while t lives.
        const TSoapLista *l = Registro(t.valor).Lista(u"Reboques");
        ASSERT_NE(l, nullptr);
        const TRemotable &filho = *std::get<std::unique_ptr<TRemotable>>(l->Item(0));
        EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(filho.Lista(u"Reboques")->Item(0))->Texto(u"Placa"), QStringLiteral("ABC1D23"));
        const Troca f = Eco("Radiziroda.Logistica", "Fronteira", std::move(fronteira),
                            "<t:FronteiraOutroLado><t:FronteiraOutroLado><t:Descricao>Uruguaiana</t:Descricao>"
                            "</t:FronteiraOutroLado></t:FronteiraOutroLado>");
        // Three borders give two such elements, because the outermost one is written under the
        // parameter name dado.
        EXPECT_EQ(korvatest::Canonico(f.pedido).count(QStringLiteral("}FronteiraOutroLado\n")), 2);
        EXPECT_EQ(Registro(f.valor).Registro(u"FronteiraOutroLado")->Registro(u"FronteiraOutroLado")->Texto(u"Descricao"),
                  QStringLiteral("Uruguaiana"));
    }
    // The block has closed, so the replies and averbacao, which was never sent, are destroyed as
    // well. A leaked record would leave the count above antes, and one freed twice could bring it
    // below.
    EXPECT_EQ(TSoapObjeto::Vivos(), antes);
}
