// The four interfaces of the transport-management service: their operations
// as declared, the types each contract registers, the service namespace
// setting, and calls through the generic invoker on a loopback server with
// the request envelopes compared structurally.

#include "ws-clients/ContratosSoap.h"

#include "platform/soap/SoapCliente.h"
#include "platform/soap/tests/ServidorSoapTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using korvatest::Canonico;
using korvatest::TPedido;
using korvatest::TServidorSoap;

namespace {

// The order is significant. OperationsAsDeclared compares this list element by element with the
// names gathered from Contratos(), and the checks on shared types use it as the complete set of
// interfaces.
const QStringList kInterfaces = {QStringLiteral("ICargas"), QStringLiteral("INFe"), QStringLiteral("ICTe"), QStringLiteral("IMDFe")};

// Builds the descriptors once, with the default namespaces. Contrato and Operacao hand out
// references into this vector, so it has to stay alive and unchanged for the whole run.
const std::vector<TDescritoresContrato> &Contratos()
{
    // Initialised on the first call rather than at program start, so it doesn't depend on the
    // order in which globals of other translation units are constructed.
    static const std::vector<TDescritoresContrato> c = ContratosTms(TNamespacesTms{});
    return c;
}

// Searches by the name of each contract's first interface. The result refers into the shared
// vector, so callers may keep it across statements. A contract holding no interface makes at(0)
// throw.
const TDescritoresContrato &Contrato(const QString &interface)
{
    for (const TDescritoresContrato &c : Contratos())
        if (c.Interfaces.at(0).Nome == interface)
            return c;
    // A reference has no empty form to return, so an unknown name throws. GoogleTest reports the
    // uncaught exception as a failure of the running test, which points at the mistyped name.
    throw ESoapTipo(interface);
}

// Finds the descriptor in two steps, interface first and then operation. Either name being unknown
// ends in ESoapTipo carrying that name, so tests can use the result without a null check.
const TSoapOperacao &Operacao(const QString &interface, const char *nome)
{
    const TSoapOperacao *o = Contrato(interface).Interfaces.at(0).Operacao(QString::fromLatin1(nome));
    if (!o)
        throw ESoapTipo(QString::fromLatin1(nome));
    return *o;
}

// Parameter names in declared order. Tests compare the whole list, so a swapped pair of parameters
// fails just as a renamed one does.
QStringList Nomes(const TSoapOperacao &o)
{
    QStringList n;
    for (const TSoapParametro &p : o.Parametros)
        n << p.Nome;
    return n;
}

// A contract's types as "Key:Name" (the namespace by its key).
std::set<QString> Tipos(const TDescritoresContrato &c)
{
    // Inverts the contract's key-to-URI table, because the descriptors below carry URIs. The at()
    // lookups that follow throw if a type sits in a namespace the contract doesn't list, so such a
    // type can't slip through unnamed.
    std::map<QString, QString> chave;
    for (const auto &[k, uri] : c.Namespaces)
        chave[uri] = k;
    // Being a set, it merges two entries with the same key and name, even across the four kinds.
    // That is why the type test also compares its size with the sum of the four lists.
    std::set<QString> t;
    for (const TSoapTipoRegistro &r : c.Registros) t.insert(chave.at(r.Ns) + u':' + r.NomeXml);
    for (const TSoapTipoLista &l : c.Listas) t.insert(chave.at(l.Ns) + u':' + l.NomeXml);
    for (const TSoapTipoEnum &e : c.Enumeracoes) t.insert(chave.at(e.Ns) + u':' + e.NomeXml);
    // Byte types have no descriptor of their own here: each entry is a pair of namespace URI and
    // XML name.
    for (const auto &b : c.Bytes) t.insert(chave.at(b.first) + u':' + b.second);
    return t;
}

// Walks every operation of the four contracts, checking the rules that hold for each one on the
// spot and gathering counters and name lists for the exceptions. The totals after the loop then
// pin the declaration as a whole, so adding, dropping or altering an operation shows up even if it
// keeps the common rules.
TEST(InterfacesTms, OperationsAsDeclared)
{
    const std::vector<TDescritoresContrato> &c = Contratos();
    ASSERT_EQ(c.size(), 4u);
    QStringList ordem;
    std::vector<size_t> operacoes;
    int total = 0, booleano = 0, paginadas = 0, paginas = 0;
    std::map<QString, int> tipoDocumento;
    QStringList semParametros, nulaveisDeValor;
    for (const TDescritoresContrato &d : c) {
        // Must stop the test when it fails, since the next line takes element 0.
        ASSERT_EQ(d.Interfaces.size(), 1u);
        const TSoapInterface &i = d.Interfaces[0];
        ordem << i.Nome;
        operacoes.push_back(i.Operacoes.size());
        EXPECT_EQ(i.Ns, QStringLiteral("http://tempuri.org/"));
        EXPECT_EQ(i.Codificacao, QStringLiteral("utf-8"));
        EXPECT_TRUE(i.Documento);
        for (const TSoapOperacao &o : i.Operacoes) {
            // Adds "interface.operation" to any failure message inside the loop, without which a
            // failed check wouldn't say which of the 188 operations it concerns.
            SCOPED_TRACE((i.Nome + u'.' + o.Nome).toStdString());
            ++total;
            EXPECT_EQ(i.Acao(o.Nome), QStringLiteral("http://tempuri.org/") + i.Nome + u'/' + o.Nome);
            EXPECT_FALSE(o.SemRetorno);
            EXPECT_EQ(o.Retorno.Nome, o.Nome + QStringLiteral("Result"));
            EXPECT_EQ(o.Retorno.Tipo, TSoapTipoCampo::Registro);
            EXPECT_EQ(o.Retorno.NsTipo, d.Namespace(QStringLiteral("ZOV.WebService")));
            EXPECT_TRUE(o.Retorno.Nulavel);
            // Both comparisons give a bool, added to the counter as 0 or 1.
            booleano += o.Retorno.NomeTipo == QStringLiteral("RetornoOfboolean");
            paginas += o.Retorno.NomeTipo.startsWith(QStringLiteral("RetornoOfPaginacaoOf"));
            const QStringList n = Nomes(o);
            // indexOf gives -1 when the operation has no "inicio". When it has one, "limite" must
            // come right after it; value() yields an empty string past the end, so an "inicio" in
            // last place fails the check instead of reading out of range.
            const qsizetype inicio = n.indexOf(QStringLiteral("inicio"));
            if (inicio >= 0) {
                EXPECT_EQ(n.value(inicio + 1), QStringLiteral("limite"));
                ++paginadas;
            }
            // The map gains an entry only when an interface has such an operation. Comparing the
            // whole map later therefore also proves that ICargas and INFe have none.
            if (n.contains(QStringLiteral("tipoDocumentoRetorno")))
                ++tipoDocumento[i.Nome];
            if (n.isEmpty())
                semParametros << o.Nome;
            for (const TSoapParametro &p : o.Parametros) {
                // Text, records and lists may be nil; of the other kinds only
                // the four parameters marked so.
                const bool familia = p.Tipo == TSoapTipoCampo::Texto || p.Tipo == TSoapTipoCampo::Registro
                                     || p.Tipo == TSoapTipoCampo::Lista;
                if (familia)
                    EXPECT_TRUE(p.Nulavel) << p.Nome.toStdString();
                else if (p.Nulavel)
                    nulaveisDeValor << o.Nome + u'.' + p.Nome;
                // A parameter names its type's namespace exactly when it has a type of its own.
                const bool temTipo = familia && p.Tipo != TSoapTipoCampo::Texto;
                // Text belongs to the nilable family but is a built-in kind, so it is left out
                // here. Records, lists, enumerations and byte types must name a namespace;
                // numbers, dates, booleans and text must leave it empty.
                if (temTipo || p.Tipo == TSoapTipoCampo::Enumeracao || p.Tipo == TSoapTipoCampo::Bytes)
                    EXPECT_FALSE(p.NsTipo.isEmpty()) << p.Nome.toStdString();
                else
                    EXPECT_TRUE(p.NsTipo.isEmpty()) << p.Nome.toStdString();
            }
        }
    }
    EXPECT_EQ(ordem, kInterfaces);
    // The counts follow the order of kInterfaces and add up to the total below: 101 + 34 + 42 + 11
    // = 188. The extra parentheses keep the preprocessor from splitting the braced list at its
    // commas.
    EXPECT_EQ(operacoes, (std::vector<size_t>{101, 34, 42, 11}));
    EXPECT_EQ(total, 188);
    EXPECT_EQ(booleano, 97);
    EXPECT_EQ(paginadas, 34);
    // Two more than the operations taking "inicio" (36 against 34), so at least two operations
    // return a page type without having that parameter.
    EXPECT_EQ(paginas, 36);
    EXPECT_EQ(tipoDocumento, (std::map<QString, int>{{QStringLiteral("ICTe"), 12}, {QStringLiteral("IMDFe"), 5}}));
    // Collected in contract order and then operation order, so this comparison also fixes where
    // these operations stand relative to each other.
    EXPECT_EQ(semParametros, (QStringList{QStringLiteral("BuscarCargasPorTransportador"),
                                          QStringLiteral("BuscarCargasAgrupadasAguardandoIntegracao"),
                                          QStringLiteral("BuscarCargasCanceladasPorTransportador"),
                                          QStringLiteral("BuscarCargaPedidoDestinado")}));
    // Each entry reads "operation.parameter". These are the value kinds whose parameter accepts
    // nil; the refusal test further down covers parameters of the same kinds that don't.
    EXPECT_EQ(nulaveisDeValor, (QStringList{QStringLiteral("BuscarCargasPorTransportadorV2.naoRetornarCargasComplementares"),
                                            QStringLiteral("AtualizarFaixaTemperatura.faixaInicial"),
                                            QStringLiteral("AtualizarFaixaTemperatura.faixaFinal"),
                                            QStringLiteral("EnviarImagemCanhoto.dataEntregaNotaCliente")}));

    // Names exactly as the service declares them, misspellings and capitals included.
    const QString cargas = QStringLiteral("ICargas");
    EXPECT_EQ(Nomes(Operacao(cargas, "AtualizarPLPeObejtoPostalCorreios")), QStringList{QStringLiteral("postagensCorreios")});
    // Only this one name is pinned; the remaining parameters of the operation may change without
    // failing here.
    EXPECT_TRUE(Nomes(Operacao(cargas, "InformarSinitroAvariaCarga")).contains(QStringLiteral("numeroOrgemServico")));
    EXPECT_EQ(Nomes(Operacao(cargas, "BuscaTiposDeOperacao")), (QStringList{QStringLiteral("inicio"), QStringLiteral("limite")}));
    EXPECT_EQ(Nomes(Operacao(cargas, "EncerrarCarga")),
              (QStringList{QStringLiteral("protocoloIntegracaoCarga"), QStringLiteral("ObservacaoEncerramento")}));
    EXPECT_EQ(Nomes(Operacao(cargas, "AgruparCargas")), QStringList{QStringLiteral("ProtocoloCargas")});
    EXPECT_EQ(Nomes(Operacao(QStringLiteral("INFe"), "IntegrarNotasFiscaisComAverbacaoeValePedagio")),
              (QStringList{QStringLiteral("protocolo"), QStringLiteral("TokensXMLNotasFiscais"), QStringLiteral("Averbacao"),
                           QStringLiteral("ValePedagio")}));
    EXPECT_EQ(Nomes(Operacao(QStringLiteral("ICTe"), "AnularCTe")),
              (QStringList{QStringLiteral("protocoloCTe"), QStringLiteral("dataEventoDesacordo"), QStringLiteral("valorCTeSustituicao"),
                           QStringLiteral("cnpjTomador"), QStringLiteral("observacaoCTeAnulacao"),
                           QStringLiteral("observacaoCTeSustituicao")}));
    EXPECT_EQ(Nomes(Operacao(QStringLiteral("ICTe"), "BuscarTitulosPorPeriodo")),
              (QStringList{QStringLiteral("inicio"), QStringLiteral("limite"), QStringLiteral("dataInicial"), QStringLiteral("dataFinal")}));
    // The lookup returns a null pointer for an unknown name, so a non-null result is enough to
    // show the operation is declared.
    EXPECT_NE(Contrato(QStringLiteral("IMDFe")).Interfaces[0].Operacao(u"ConsultaStatusMDFePorChaveCTe"), nullptr);

    // The two load protocols of BuscarDocumentacao and the rest are different types.
    EXPECT_EQ(Operacao(cargas, "BuscarDocumentacao").Parametros[0].NsTipo,
              Contrato(cargas).Namespace(QStringLiteral("Radiziroda.Documentos")));
    EXPECT_EQ(Operacao(cargas, "BuscarCarga").Parametros[0].NsTipo, Contrato(cargas).Namespace(QStringLiteral("WebService.Carga")));
}

TEST(InterfacesTms, EachContractRegistersTheTypesItsOperationsReach)
{
    // Expected counts for one interface. A zero in registros means the split into records,
    // enumerations and lists isn't checked for it; total and bytes are compared in every row.
    struct Esperado {
        QString interface;
        size_t total, registros, enumeracoes, listas, bytes;
    };
    // For ICargas the split adds up to the total: 234 + 91 + 89 + 0 = 414. When a type is added to
    // a contract, its total, the split where given, and the union of 509 below may all need
    // adjusting.
    const Esperado esperados[] = {
        {QStringLiteral("ICargas"), 414, 234, 91, 89, 0},
        {QStringLiteral("INFe"), 167, 0, 0, 0, 1},
        {QStringLiteral("ICTe"), 230, 0, 0, 0, 1},
        {QStringLiteral("IMDFe"), 96, 0, 0, 0, 1},
    };
    std::set<QString> todos;
    // Records which interfaces register each type, so the later checks can ask for the exact set
    // of users and not merely whether a type is present.
    std::map<QString, std::set<QString>> porTipo; // type -> interfaces
    for (const Esperado &e : esperados) {
        SCOPED_TRACE(e.interface.toStdString());
        const TDescritoresContrato &c = Contrato(e.interface);
        const std::set<QString> t = Tipos(c);
        EXPECT_EQ(t.size(), e.total);
        // The set size and the sum of the lists must both equal the total. Together they show that
        // no key and name pair is registered twice within one contract, since the set would then
        // be smaller than the sum.
        EXPECT_EQ(c.Registros.size() + c.Enumeracoes.size() + c.Listas.size() + c.Bytes.size(), e.total);
        if (e.registros) {
            EXPECT_EQ(c.Registros.size(), e.registros);
            EXPECT_EQ(c.Enumeracoes.size(), e.enumeracoes);
            EXPECT_EQ(c.Listas.size(), e.listas);
        }
        EXPECT_EQ(c.Bytes.size(), e.bytes);
        for (const QString &nome : t) {
            todos.insert(nome);
            porTipo[nome].insert(e.interface);
        }
    }
    // The four totals sum to 414 + 167 + 230 + 96 = 907, but only 509 names are distinct: the
    // difference is the overlap between contracts.
    EXPECT_EQ(todos.size(), 509u);
    // The union of the four contracts must be exactly the full set of descriptors, so a type that
    // no contract picks up fails here, as does one found only in a contract.
    EXPECT_EQ(todos, Tipos(DescritoresTms(TNamespacesTms{})));

    using S = std::set<QString>;
    const S cargas{QStringLiteral("ICargas")}, cte{QStringLiteral("ICTe")};
    // A name that no contract registers would make operator[] insert an empty set, which then
    // fails the comparison, so a misspelt key can't pass unnoticed.
    EXPECT_EQ(porTipo[QStringLiteral("Radiziroda.CTe:ApoliceSeguro")], cte);
    EXPECT_EQ(porTipo[QStringLiteral("Radiziroda.CTe:TokenCte")], cte);
    EXPECT_EQ(porTipo[QStringLiteral("Serialization.Arrays:ArrayOfint")],
              (S{QStringLiteral("ICargas"), QStringLiteral("ICTe"), QStringLiteral("IMDFe")}));
    EXPECT_EQ(porTipo[QStringLiteral("Serialization.Arrays:ArrayOfanyType")], cargas);
    // Used by all four interfaces, so the expected set is built straight from kInterfaces.
    EXPECT_EQ(porTipo[QStringLiteral("Serialization.Arrays:ArrayOfstring")], S(kInterfaces.begin(), kInterfaces.end()));
    EXPECT_EQ(porTipo[QStringLiteral("ObjetosDeValor:Empresa")],
              (S{QStringLiteral("ICargas"), QStringLiteral("INFe"), QStringLiteral("IMDFe")}));
    EXPECT_EQ(porTipo[QStringLiteral("MDFe:ValePedagio")], (S{QStringLiteral("INFe"), QStringLiteral("IMDFe")}));
    EXPECT_EQ(porTipo[QStringLiteral("Radiziroda.Filial:Filial")], (S{QStringLiteral("ICargas"), QStringLiteral("INFe")}));
    EXPECT_EQ(porTipo[QStringLiteral("Serialization.Message:StreamBody")],
              (S{QStringLiteral("INFe"), QStringLiteral("ICTe"), QStringLiteral("IMDFe")}));

    // A type shared by several contracts is the same type in each.
    const auto registro = [](const TDescritoresContrato &c, const char *nome) {
        // Matches on both name and namespace, because the same XML name may occur in more than one
        // namespace. The record is returned as a copy.
        for (const TSoapTipoRegistro &r : c.Registros)
            if (r.NomeXml == QLatin1String(nome) && r.Ns == c.Namespace(QStringLiteral("WebService.Carga")))
                return r;
        // An empty record stands for "not found"; the check on Campos below depends on it.
        return TSoapTipoRegistro{};
    };
    const TSoapTipoRegistro a = registro(Contrato(QStringLiteral("ICargas")), "Protocolos");
    const TSoapTipoRegistro b = registro(Contrato(QStringLiteral("ICTe")), "Protocolos");
    // Guards the two comparisons that follow. If neither contract had the record, two empty ones
    // would agree on namespace and field count, and the test would pass having compared nothing.
    EXPECT_FALSE(a.Campos.empty());
    EXPECT_EQ(a.Ns, b.Ns);
    EXPECT_EQ(a.Campos.size(), b.Campos.size());
}

// Moves from the descriptors to the process-wide registries, which are filled by
// RegistraContratosSoap. Whatever a contract declares must be found there by name, with the
// operations in the same order.
TEST(InterfacesTms, RegisteredAtLoadInDeclaredOrder)
{
    RegistraContratosSoap(TNamespacesTms{});
    RegistraContratosSoap(TNamespacesTms{}); // a second load changes nothing
    const TSoapRegistroInterfaces &r = TSoapRegistroInterfaces::Instancia();
    const TSoapRegistroTipos &tipos = TSoapRegistroTipos::Instancia();
    for (const TDescritoresContrato &c : Contratos()) {
        const TSoapInterface &declarada = c.Interfaces[0];
        SCOPED_TRACE(declarada.Nome.toStdString());
        const TSoapInterface *i = r.Interface(declarada.Nome);
        // Ends the test for an unregistered interface, as the pointer is dereferenced from the
        // next line on.
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->Ns, declarada.Ns);
        // The registry keeps the action as a template with its placeholder unfilled. The expanded
        // form is checked through Acao in the other tests.
        EXPECT_EQ(i->AcaoPadrao, QStringLiteral("http://tempuri.org/") + declarada.Nome + QStringLiteral("/%operationName%"));
        EXPECT_TRUE(i->Documento);
        // Equal sizes are required before the loop, which indexes both lists with the same k.
        ASSERT_EQ(i->Operacoes.size(), declarada.Operacoes.size());
        for (size_t k = 0; k < i->Operacoes.size(); ++k)
            EXPECT_EQ(i->Operacoes[k].Nome, declarada.Operacoes[k].Nome);
        // Lookups take namespace and XML name together. A null result means the type didn't reach
        // the registry, and the streamed name tells which one.
        for (const TSoapTipoRegistro &t : c.Registros)
            EXPECT_NE(tipos.Registro(t.Ns, t.NomeXml), nullptr) << t.NomeXml.toStdString();
        for (const TSoapTipoLista &t : c.Listas)
            EXPECT_NE(tipos.Lista(t.Ns, t.NomeXml), nullptr) << t.NomeXml.toStdString();
        for (const TSoapTipoEnum &t : c.Enumeracoes)
            EXPECT_NE(tipos.Enumeracao(t.Ns, t.NomeXml), nullptr) << t.NomeXml.toStdString();
    }
}

// ------------------------------------------------ the service namespace

TSoapValor Valor(TSoapDado d) { return {true, false, std::move(d)}; }
// Differs from Valor only in the second flag, which marks the value as nil. Data is still passed
// so that the variant holds the alternative of the parameter's kind, such as an empty
// std::unique_ptr<TXSDecimal> for a decimal.
TSoapValor Nulo(TSoapDado d) { return {true, true, std::move(d)}; }
// Decodes UTF-8 because some literals hold accented letters; "Anulação" would come out garbled
// through fromLatin1.
TSoapValor Texto(const char *t) { return Valor(QString::fromUtf8(t)); }

// The arguments of a call, in parameter order.
template <typename... V>
std::vector<TSoapValor> Argumentos(V &&...valores)
{
    // Values are moved in one by one because their data may hold a std::unique_ptr, and an
    // initializer list would need to copy them. The comma fold runs left to right, so the vector
    // keeps the order in which the arguments were written.
    std::vector<TSoapValor> a;
    (a.push_back(std::forward<V>(valores)), ...);
    return a;
}

// Builds a first page of 50 for load protocol 77: the record, enumeration index 0, inicio 0 and
// limite 50. The record type is taken from the contract passed in, which must list Protocolos
// under WebService.Carga, so each side of the namespace comparison uses its own descriptors.
std::vector<TSoapValor> ArgumentosBuscarCTes(const TDescritoresContrato &c)
{
    const TSoapTipoRegistro *protocolos = nullptr;
    for (const TSoapTipoRegistro &r : c.Registros)
        if (r.NomeXml == QLatin1String("Protocolos") && r.Ns == c.Namespace(QStringLiteral("WebService.Carga")))
            protocolos = &r;
    auto p = std::make_unique<TRemotable>(*protocolos);
    p->SetInt32(u"protocoloIntegracaoCarga", 77);
    return Argumentos(Valor(std::move(p)), Valor(TSoapEnum{0}), Valor(qint32(0)), Valor(qint32(50)));
}

// Builds the contracts twice, with the default and with another service namespace, and compares
// them side by side. First the descriptors are checked member by member, then one real request is
// written from each, to show that the setting reaches the operation level and stops there.
TEST(InterfacesTms, TheServiceNamespaceSettingChangesEveryActionAndOperationElementOnly)
{
    RegistraContratosSoap(TNamespacesTms{}); // the enumeration the request names
    // Overrides a single key. The comparisons below verify that everything outside the service
    // namespace keeps its default.
    const TNamespacesTms outro = NamespacesTms({{QStringLiteral("TmsServico"), QStringLiteral("http://tms.example/servico/")}});
    const std::vector<TDescritoresContrato> a = Contratos();
    const std::vector<TDescritoresContrato> b = ContratosTms(outro);
    const QString velho = QStringLiteral("http://tempuri.org/");
    const QString novo = QStringLiteral("http://tms.example/servico/");
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        const TSoapInterface &ia = a[k].Interfaces[0];
        const TSoapInterface &ib = b[k].Interfaces[0];
        SCOPED_TRACE(ia.Nome.toStdString());
        EXPECT_EQ(ib.Ns, novo);
        // The loops below index both lists with the same position, so differing sizes must end the
        // test here.
        ASSERT_EQ(ia.Operacoes.size(), ib.Operacoes.size());
        for (const TSoapOperacao &o : ib.Operacoes) {
            EXPECT_EQ(ib.Acao(o.Nome), novo + ib.Nome + u'/' + o.Nome);
            EXPECT_EQ(ia.Acao(o.Nome), velho + ia.Nome + u'/' + o.Nome);
        }
        // Nothing else: the types, their namespaces and the operations' parameters.
        EXPECT_EQ(a[k].Namespaces, b[k].Namespaces);
        // Tipos names types by namespace key, not URI. It is the equality of the two key tables
        // just above that makes this also a statement about the URIs.
        EXPECT_EQ(Tipos(a[k]), Tipos(b[k]));
        for (size_t o = 0; o < ia.Operacoes.size(); ++o) {
            const TSoapOperacao &x = ia.Operacoes[o];
            const TSoapOperacao &y = ib.Operacoes[o];
            EXPECT_EQ(x.Nome, y.Nome);
            EXPECT_EQ(x.Retorno.NsTipo, y.Retorno.NsTipo);
            ASSERT_EQ(x.Parametros.size(), y.Parametros.size());
            for (size_t p = 0; p < x.Parametros.size(); ++p) {
                EXPECT_EQ(x.Parametros[p].Nome, y.Parametros[p].Nome);
                EXPECT_EQ(x.Parametros[p].NsTipo, y.Parametros[p].NsTipo);
                EXPECT_EQ(x.Parametros[p].Nulavel, y.Parametros[p].Nulavel);
            }
        }
    }

    // On the wire: the same request with the operation element and its
    // children in the new namespace, the record's fields where they were.
    const TSoapInterface &cteA = a[2].Interfaces[0];
    // Index 2 is ICTe, following the order fixed by kInterfaces and verified in
    // OperationsAsDeclared.
    const TSoapInterface &cteB = b[2].Interfaces[0];
    EXPECT_EQ(cteB.Acao(QStringLiteral("BuscarCTes")), QStringLiteral("http://tms.example/servico/ICTe/BuscarCTes"));
    // Canonico writes each element as {namespace}name, so the two requests can be compared without
    // regard to the prefixes chosen by the writer, and the namespace can be swapped by plain text
    // replacement.
    const QString pedidoA = Canonico(EscreveRequisicaoSoap(cteA, *cteA.Operacao(u"BuscarCTes"), ArgumentosBuscarCTes(a[2])));
    const QString pedidoB = Canonico(EscreveRequisicaoSoap(cteB, *cteB.Operacao(u"BuscarCTes"), ArgumentosBuscarCTes(b[2])));
    EXPECT_NE(pedidoA, pedidoB);
    // Swapping the old URI for the new one must turn the first request into the second exactly;
    // any other difference would remain and fail. The replacement works on a copy because
    // replace() edits in place.
    EXPECT_EQ(QString(pedidoA).replace(velho, novo), pedidoB);
    EXPECT_EQ(pedidoB.count(novo), 5); // the operation element and its four parameters
}

// ------------------------------------------------ calls on the loopback server

const char *const kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";

// Runs each call against its own short-lived loopback server and hands back both sides: the
// request as received and the answer as decoded. Tests pass arguments to Chama, compare the
// request body with Envelope, and read the answer through Registro.
class InterfacesTmsNaRede : public ::testing::Test {
protected:
    // The client is given only an interface name, so the contracts must be in the registry before
    // the first call. Registering here keeps these tests working when they are run alone through a
    // filter.
    static void SetUpTestSuite() { RegistraContratosSoap(TNamespacesTms{}); }

    // Resolves keys through the first contract, ICargas, even in tests that call the other
    // interfaces. This relies on a key standing for the same URI in every contract where it is
    // used.
    static QString Ns(const char *chave) { return Contratos()[0].Namespace(QString::fromLatin1(chave)); }
    static std::unique_ptr<TRemotable> Novo(const char *chave, const char *nome)
    {
        // Takes the type from the registry rather than from Contratos(), so it needs the
        // registration done in SetUpTestSuite.
        return std::make_unique<TRemotable>(TSoapRegistroTipos::Instancia().RegistroExigido(Ns(chave), QString::fromLatin1(nome)));
    }

    struct Chamada {
        TPedido pedido;
        TSoapValor resultado;
    };

    // Calls the operation through the generic invoker; the server answers
    // with a result of the wrapper's fields given (an RetornoOfboolean with
    // Status true unless told).
    static Chamada Chama(const char *interface, const char *operacao, std::vector<TSoapValor> argumentos,
                         const QByteArray &resultado = "<z:Status>true</z:Status>")
    {
        // Declared before the server, so it is destroyed after it. The reply lambda captures it by
        // reference and must not outlive it.
        const QByteArray op(operacao);
        TServidorSoap s;
        // Wraps the given fields in the nesting the client expects: operation + "Response", then
        // operation + "Result", both in the service namespace. The prefixes z and c are declared
        // on the result element, so callers can use z: for wrapper fields and c: for document
        // fields without declaring them.
        s.Responde = [&](QTcpSocket *c, const TPedido &) {
            TServidorSoap::Envia(c, 200, "OK",
                                 "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><r:" + op
                                     + "Response xmlns:r=\"http://tempuri.org/\"><r:" + op + "Result xmlns:z=\""
                                     + Ns("ZOV.WebService").toUtf8() + "\" xmlns:c=\"" + Ns("WebService.CTe").toUtf8()
                                     + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + resultado + "</r:" + op
                                     + "Result></r:" + op + "Response></s:Body></s:Envelope>");
        };
        TSoapCliente cliente(QString::fromLatin1(interface), s.Endereco());
        Chamada c;
        c.resultado = cliente.Chama(QString::fromLatin1(operacao), argumentos);
        // One call must produce exactly one request. This can't be an ASSERT, because those return
        // without a value and this function returns a Chamada; hence the separate check before
        // first() below, which may not be used on an empty list.
        EXPECT_EQ(s.Pedidos.size(), 1);
        if (!s.Pedidos.isEmpty())
            c.pedido = s.Pedidos.first();
        return c;
    }

    // The structural form of a request whose operation element holds the lines given.
    static QString Envelope(const char *operacao, const QString &filhos)
    {
        // Callers write the operation's children starting at column 0. Six spaces put them one
        // level under the operation element, which sits at four. SkipEmptyParts drops the piece
        // after the final line break, so an empty argument adds no lines at all.
        QString corpo;
        for (const QString &linha : filhos.split(u'\n', Qt::SkipEmptyParts))
            corpo += QStringLiteral("      ") + linha + u'\n';
        // The children are appended after arg() has run, so a percent sign in their text is never
        // taken for a placeholder.
        return QStringLiteral("{%1}Envelope\n  {%1}Body\n    {http://tempuri.org/}%2\n").arg(QLatin1String(kEnvelope), QLatin1String(operacao))
               + corpo;
    }

    // The reference points into the value passed, so the Chamada owning it must outlive its use. A
    // result that isn't a record makes std::get throw, which fails the test.
    static const TRemotable &Registro(const TSoapValor &v) { return *std::get<std::unique_ptr<TRemotable>>(v.Dado); }
};

TEST_F(InterfacesTmsNaRede, BuscarCTesSendsItsProtocolAndPageAndReadsAPageOfTwo)
{
    const QString carga = Ns("WebService.Carga");
    const QString cte = Ns("WebService.CTe");
    auto protocolo = Novo("WebService.Carga", "Protocolos");
    protocolo->SetInt32(u"protocoloIntegracaoCarga", 77);
    // Set after the protocol number, yet expected before it on the wire: the order of the fields
    // comes from the record, not from the order of the setters.
    protocolo->SetTexto(u"RastreamentoPedido", QStringLiteral("R-1"));
    const Chamada c = Chama("ICTe", "BuscarCTes", Argumentos(Valor(std::move(protocolo)), Valor(TSoapEnum{0}), Valor(qint32(0)), Valor(qint32(50))),
                            "<z:Objeto><z:Itens>"
                            "<c:CTe><c:Chave>35261200000000000000570010000000011000000010</c:Chave><c:Numero>1</c:Numero></c:CTe>"
                            "<c:CTe><c:Chave>35261200000000000000570010000000021000000020</c:Chave><c:Numero>2</c:Numero></c:CTe>"
                            "</z:Itens><z:NumeroTotalDeRegistro>2</z:NumeroTotalDeRegistro></z:Objeto><z:Status>true</z:Status>");
    // The quotation marks are part of the header value, as SOAP 1.1 writes the action as a quoted
    // string.
    EXPECT_EQ(c.pedido.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/ICTe/BuscarCTes\""));
    // Two namespaces meet here: the operation's parameters are in the service namespace, while the
    // fields inside protocolo are in that of their own type, filled in for %1.
    EXPECT_EQ(Canonico(c.pedido.Corpo), Envelope("BuscarCTes", QStringLiteral(
                                                                   "{http://tempuri.org/}protocolo\n"
                                                                   "  {%1}RastreamentoPedido\n"
                                                                   "    \"R-1\"\n"
                                                                   "  {%1}protocoloIntegracaoCarga\n"
                                                                   "    \"77\"\n"
                                                                   "{http://tempuri.org/}tipoDocumentoRetorno\n"
                                                                   "  \"Nenhum\"\n"
                                                                   "{http://tempuri.org/}inicio\n"
                                                                   "  \"0\"\n"
                                                                   "{http://tempuri.org/}limite\n"
                                                                   "  \"50\"\n")
                                                                   .arg(carga)));
    const TRemotable &retorno = Registro(c.resultado);
    EXPECT_EQ(retorno.Tipo().NomeXml, QStringLiteral("RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU"));
    // The answer is nested in three steps: the wrapper holds the page in Objeto, the page holds
    // the list in Itens, and the list holds the records. All these references stay valid as long
    // as c does.
    const TRemotable &pagina = Registro(retorno.Valor(u"Objeto"));
    EXPECT_EQ(std::get<qint32>(pagina.Valor(u"NumeroTotalDeRegistro").Dado), 2);
    const TSoapLista &itens = *std::get<std::unique_ptr<TSoapLista>>(pagina.Valor(u"Itens").Dado);
    // Stops the test before Item(1) is read from a shorter list.
    ASSERT_EQ(itens.Tamanho(), 2);
    const TRemotable &segundo = *std::get<std::unique_ptr<TRemotable>>(itens.Item(1));
    // The items were sent with the c prefix, so this shows that the record type was resolved in
    // the document namespace and not in that of the wrapper around it.
    EXPECT_EQ(segundo.Tipo().Ns, cte);
    EXPECT_EQ(std::get<qint32>(segundo.Valor(u"Numero").Dado), 2);
    EXPECT_EQ(std::get<QString>(segundo.Valor(u"Chave").Dado), QStringLiteral("35261200000000000000570010000000021000000020"));
}

TEST_F(InterfacesTmsNaRede, EnviarStreamImagemCanhotoCarriesAMegabyteAsBase64)
{
    // 1,048,576 bytes leave one byte over after groups of three, so the Base64 text has 4 x
    // 349,526 = 1,398,104 characters and ends in padding.
    QByteArray imagem(1024 * 1024, '\0');
    // The factor 131 is odd, so each run of 256 bytes holds every byte value once: 7, 138, 13 and
    // so on. The encoding is thus tried with zero and high bytes too. The largest product, about
    // 137 million, still fits in an int.
    for (int i = 0; i < imagem.size(); ++i)
        imagem[i] = char((i * 131 + 7) & 0xff);
    // The array is passed by copy and not moved, since the expected text is computed from it after
    // the call.
    std::vector<TSoapValor> a = Argumentos(Valor(imagem));
    const Chamada c = Chama("INFe", "EnviarStreamImagemCanhoto", std::move(a),
                            "<z:Objeto>token-1</z:Objeto><z:Status>true</z:Status>");
    EXPECT_EQ(c.pedido.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/INFe/EnviarStreamImagemCanhoto\""));
    // The Base64 text is expected as a single run, with no line breaks inserted by the writer.
    EXPECT_EQ(Canonico(c.pedido.Corpo),
              Envelope("EnviarStreamImagemCanhoto",
                       QStringLiteral("{http://tempuri.org/}imagem\n  \"%1\"\n").arg(QString::fromLatin1(imagem.toBase64()))));
    EXPECT_EQ(std::get<QString>(Registro(c.resultado).Valor(u"Objeto").Dado), QStringLiteral("token-1"));
}

TEST_F(InterfacesTmsNaRede, AnOperationWithoutParametersSendsAnEmptyElement)
{
    const Chamada c = Chama("ICargas", "BuscarCargasPorTransportador", {}, "<z:Status>true</z:Status>");
    // With no children given, Envelope ends at the operation element, so any stray content in the
    // request fails the comparison.
    EXPECT_EQ(Canonico(c.pedido.Corpo), Envelope("BuscarCargasPorTransportador", {}));
    EXPECT_EQ(c.pedido.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/ICargas/BuscarCargasPorTransportador\""));
    EXPECT_EQ(Registro(c.resultado).Tipo().NomeXml, QStringLiteral("RetornoOfArrayOfCargaVQbIXuKl"));
}

TEST_F(InterfacesTmsNaRede, AtualizarFaixaTemperaturaSendsBothLimitsNil)
{
    // Both limits are nil decimals, which this operation accepts because its two parameters are
    // declared nilable. CriarFaixaTemperatura takes the same limits without that permission and
    // refuses nil, as the refusal test shows.
    std::vector<TSoapValor> a = Argumentos(Texto("T-18"),
                                           Texto("Congelados"),
                                           Nulo(std::unique_ptr<TXSDecimal>()),
                                           Nulo(std::unique_ptr<TXSDecimal>()));
    const Chamada c = Chama("ICargas", "AtualizarFaixaTemperatura", std::move(a));
    // The leading space belongs to the structural form, which puts attributes after the element
    // name on the same line. The single arg() call fills both places marked %1.
    const QString nil = QStringLiteral(" {http://www.w3.org/2001/XMLSchema-instance}nil=true");
    EXPECT_EQ(Canonico(c.pedido.Corpo), Envelope("AtualizarFaixaTemperatura", QStringLiteral("{http://tempuri.org/}codigoIntegracao\n"
                                                                                             "  \"T-18\"\n"
                                                                                             "{http://tempuri.org/}descricao\n"
                                                                                             "  \"Congelados\"\n"
                                                                                             "{http://tempuri.org/}faixaInicial%1\n"
                                                                                             "{http://tempuri.org/}faixaFinal%1\n")
                                                                                  .arg(nil)));
    EXPECT_TRUE(std::get<bool>(Registro(c.resultado).Valor(u"Status").Dado));

    // The same limits with values, and CriarFaixaTemperatura's plain decimals.
    std::vector<TSoapValor> b = Argumentos(Texto("T-18"),
                                           Texto("Congelados"),
                                           Valor(std::make_unique<TXSDecimal>(QStringLiteral("-25.5"))),
                                           Valor(std::make_unique<TXSDecimal>(QStringLiteral("-12"))));
    // The temporary Chamada lives until the end of this statement, long enough because Canonico
    // returns a string of its own.
    const QString criar = Canonico(Chama("ICargas", "CriarFaixaTemperatura", std::move(b)).pedido.Corpo);
    // Eight spaces: the parameter is at six and its text one level deeper. Matching the line
    // breaks as well makes sure the number is the element's whole text.
    EXPECT_TRUE(criar.contains(QStringLiteral("{http://tempuri.org/}faixaInicial\n        \"-25.5\"\n")));
    EXPECT_TRUE(criar.contains(QStringLiteral("{http://tempuri.org/}faixaFinal\n        \"-12\"\n")));
}

TEST_F(InterfacesTmsNaRede, ConsultaStatusMDFePorChaveCTeReadsAnEnumeration)
{
    const Chamada c = Chama("IMDFe", "ConsultaStatusMDFePorChaveCTe", Argumentos(Texto("35261200000000000000570010000000011000000010")),
                            "<z:Objeto>Encerrado</z:Objeto><z:Status>true</z:Status>");
    EXPECT_EQ(c.pedido.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/IMDFe/ConsultaStatusMDFePorChaveCTe\""));
    EXPECT_EQ(Canonico(c.pedido.Corpo), Envelope("ConsultaStatusMDFePorChaveCTe", QStringLiteral("{http://tempuri.org/}chaveCTe\n"
                                                                                                 "  \"35261200000000000000570010000000011000000010\"\n")));
    const TRemotable &r = Registro(c.resultado);
    EXPECT_EQ(r.Tipo().NomeXml, QStringLiteral("RetornoOfStatusMDFeCgwIm_SdB"));
    // The text on the wire is turned into a zero-based position in the declared values, so
    // inserting a value before this one changes the number.
    EXPECT_EQ(std::get<TSoapEnum>(r.Valor(u"Objeto").Dado).Indice, 6); // Encerrado, the seventh value
}

TEST_F(InterfacesTmsNaRede, SolicitarCancelamentoDoPedidoDiffersBetweenInterfacesOnlyInItsAction)
{
    // Builds the arguments afresh for every call, since they are moved into Chama and can't be
    // used twice.
    const auto chama = [](const char *interface) {
        std::vector<TSoapValor> a = Argumentos(Valor(qint32(4510)),
                                               Texto("Pedido em duplicidade"));
        return Chama(interface, "SolicitarCancelamentoDoPedido", std::move(a),
                     "<z:Objeto>EmCancelamento</z:Objeto><z:Status>true</z:Status>");
    };
    const Chamada porNfe = chama("INFe");
    const Chamada porCargas = chama("ICargas");
    // References into the two Chamada objects above, which therefore have to be named variables
    // and not temporaries.
    const TPedido &nfe = porNfe.pedido;
    const TPedido &cargas = porCargas.pedido;
    EXPECT_EQ(std::get<TSoapEnum>(Registro(porNfe.resultado).Valor(u"Objeto").Dado).Indice, 1);
    EXPECT_EQ(std::get<TSoapEnum>(Registro(porCargas.resultado).Valor(u"Objeto").Dado).Indice, 1);
    EXPECT_EQ(nfe.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/INFe/SolicitarCancelamentoDoPedido\""));
    EXPECT_EQ(cargas.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/ICargas/SolicitarCancelamentoDoPedido\""));
    // Compared byte for byte, so checking the structure of one of the two bodies below is enough
    // for both.
    EXPECT_EQ(nfe.Corpo, cargas.Corpo);
    EXPECT_EQ(Canonico(nfe.Corpo), Envelope("SolicitarCancelamentoDoPedido", QStringLiteral("{http://tempuri.org/}protocoloIntegracaoPedido\n"
                                                                                            "  \"4510\"\n"
                                                                                            "{http://tempuri.org/}motivoDoCancelamento\n"
                                                                                            "  \"Pedido em duplicidade\"\n")));
    QList<QPair<QByteArray, QByteArray>> outrosNfe = nfe.Cabecalhos, outrosCargas = cargas.Cabecalhos;
    // SOAPAction is the one intended difference and was checked above. Host goes too because each
    // call starts its own server, whose port may differ. Names are compared without regard to
    // case, as HTTP header names are case-insensitive.
    const auto semAcao = [](QList<QPair<QByteArray, QByteArray>> &h) {
        h.removeIf([](const QPair<QByteArray, QByteArray> &c) {
            return c.first.compare("SOAPAction", Qt::CaseInsensitive) == 0 || c.first.compare("Host", Qt::CaseInsensitive) == 0;
        });
    };
    semAcao(outrosNfe);
    semAcao(outrosCargas);
    // What remains must match in name, value and order.
    EXPECT_EQ(outrosNfe, outrosCargas);
}

TEST_F(InterfacesTmsNaRede, AtualizarSituacaoMDFeAquaviarioWritesDataEventoAsADateTime)
{
    // The offset is given in seconds: -3 x 3600 = -10800, written as -03:00 after the local time
    // 10:30:05. The time isn't converted to UTC. The last argument is an empty text, which gives
    // the motivo element no text line below it.
    std::vector<TSoapValor> a = Argumentos(Texto("35261200000000000000580010000000011000000010"),
                                           Valor(TSoapEnum{4}), // Autorizado
                                           Texto("135260000000001"),
                                           Valor(std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(10, 30, 5), -3 * 3600)),
                                           Texto("Autorizado o uso do MDF-e"),
                                           Texto(""));
    const Chamada c = Chama("IMDFe", "AtualizarSituacaoMDFeAquaviario", std::move(a));
    EXPECT_EQ(Canonico(c.pedido.Corpo), Envelope("AtualizarSituacaoMDFeAquaviario", QStringLiteral("{http://tempuri.org/}chaveMDFe\n"
                                                                                                   "  \"35261200000000000000580010000000011000000010\"\n"
                                                                                                   "{http://tempuri.org/}statusMDFe\n"
                                                                                                   "  \"Autorizado\"\n"
                                                                                                   "{http://tempuri.org/}protocolo\n"
                                                                                                   "  \"135260000000001\"\n"
                                                                                                   "{http://tempuri.org/}dataEvento\n"
                                                                                                   "  \"2026-12-18T10:30:05-03:00\"\n"
                                                                                                   "{http://tempuri.org/}mensagemRetornoSefaz\n"
                                                                                                   "  \"Autorizado o uso do MDF-e\"\n"
                                                                                                   "{http://tempuri.org/}motivo\n")));
}

// dataEvento, a plain decimal or an enumeration has no form for "no value":
// such a call is refused before anything reaches the service.
TEST_F(InterfacesTmsNaRede, AValueThatMayNotBeNilIsRefusedWithoutOneBeforeSending)
{
    // One argument to spoil. posicao is its zero-based place in the call, and parametros is the
    // expected parameter count, which catches a changed operation before the position points at
    // something else. The value comes from a function because it may hold a std::unique_ptr, which
    // can't be copied out of a constant table.
    struct Caso {
        const char *interface, *operacao;
        int posicao;
        std::function<TSoapValor()> valor;
        size_t parametros;
    };
    // Covers two ways of having no value: the nil flag, and a null pointer without the flag, as in
    // the second row. The enumeration and integer rows do carry a 0, so there the flag alone must
    // cause the refusal.
    const Caso casos[] = {
        {"IMDFe", "AtualizarSituacaoMDFeAquaviario", 3, [] { return Nulo(std::unique_ptr<TXSDateTime>()); }, 6},
        {"IMDFe", "AtualizarSituacaoMDFeAquaviario", 3, [] { return Valor(std::unique_ptr<TXSDateTime>()); }, 6},
        {"ICargas", "CriarFaixaTemperatura", 2, [] { return Nulo(std::unique_ptr<TXSDecimal>()); }, 4},
        {"IMDFe", "AtualizarSituacaoMDFeAquaviario", 1, [] { return Nulo(TSoapEnum{0}); }, 6},
        {"ICTe", "BuscarCTesPorCarga", 0, [] { return Nulo(qint32(0)); }, 4},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.operacao) + " " + std::to_string(c.posicao));
        const TSoapOperacao &o = Operacao(QString::fromLatin1(c.interface), c.operacao);
        // Checked before a[posicao] is overwritten, so the index stays within the vector.
        ASSERT_EQ(o.Parametros.size(), c.parametros);
        std::vector<TSoapValor> a(o.Parametros.size());
        for (size_t k = 0; k < a.size(); ++k) {
            // Fills every parameter with an acceptable value of its kind, so that the spoiled one
            // is the only reason left for a refusal.
            switch (o.Parametros[k].Tipo) {
            case TSoapTipoCampo::Texto: a[k] = Texto("x"); break;
            case TSoapTipoCampo::Int32: a[k] = Valor(qint32(1)); break;
            case TSoapTipoCampo::Enumeracao: a[k] = Valor(TSoapEnum{0}); break;
            case TSoapTipoCampo::Decimal: a[k] = Valor(std::make_unique<TXSDecimal>(QStringLiteral("1"))); break;
            case TSoapTipoCampo::DataHora: a[k] = Valor(std::make_unique<TXSDateTime>(QDate(2026, 1, 2), QTime(3, 4))); break;
            // A null record pointer, which is sent as nil where the parameter allows it, as
            // AnEmptyTextIsAnElementAndAMissingRecordIsNil shows.
            default: a[k] = Valor(std::unique_ptr<TRemotable>()); break;
            }
        }
        a[size_t(c.posicao)] = c.valor();
        // A new server for each case, so its request list and connection count start empty. It
        // gets no reply function because no request may arrive.
        TServidorSoap s;
        TSoapCliente cliente(QString::fromLatin1(c.interface), s.Endereco());
        try {
            cliente.Chama(QString::fromLatin1(c.operacao), a);
            // Reached only if the call returns normally. An exception of another type, such as a
            // network error, isn't caught below and fails the test as well.
            ADD_FAILURE() << "sent without a value";
        } catch (const ESoapTipo &e) {
            // The message must name the parameter, which proves that the spoiled argument was the
            // cause and not one of the filler values.
            EXPECT_TRUE(e.Message().contains(o.Parametros[size_t(c.posicao)].Nome)) << e.Message().toStdString();
        }
        EXPECT_TRUE(s.Pedidos.isEmpty());
        // Not even a connection was opened, so the arguments are checked before the client touches
        // the network.
        EXPECT_EQ(s.Conexoes, 0);
    }
}

TEST_F(InterfacesTmsNaRede, AnEmptyTextIsAnElementAndAMissingRecordIsNil)
{
    // An empty text still counts as a value: the element is written without content and without
    // the nil attribute.
    std::vector<TSoapValor> texto = Argumentos(Texto(""));
    const Chamada vazio = Chama("ICargas", "ConsultarCargaAtivaPorNumero", std::move(texto), "<z:Status>false</z:Status>");
    EXPECT_EQ(Canonico(vazio.pedido.Corpo), Envelope("ConsultarCargaAtivaPorNumero", QStringLiteral("{http://tempuri.org/}numeroCarga\n")));

    // The nil flag is not set here; the null pointer alone makes the writer mark the element as
    // nil. The same construction with a date is refused in the test above, because that parameter
    // isn't nilable.
    std::vector<TSoapValor> registro = Argumentos(Valor(std::unique_ptr<TRemotable>()));
    const Chamada nulo = Chama("ICargas", "ConfirmarFrete", std::move(registro));
    EXPECT_EQ(Canonico(nulo.pedido.Corpo),
              Envelope("ConfirmarFrete", QStringLiteral("{http://tempuri.org/}protocolo {http://www.w3.org/2001/XMLSchema-instance}nil=true\n")));
}

TEST_F(InterfacesTmsNaRede, MisspelledNamesGoOnTheWireAsDeclared)
{
    auto postagens = std::make_unique<TSoapLista>(
        TSoapRegistroTipos::Instancia().ListaExigida(Ns("WebService.Carga"), QStringLiteral("ArrayOfPostagemCorreios")));
    // The record has no fields set, so it appears as a bare element. Its name and namespace come
    // from the item type, while the element around it carries the parameter's name in the service
    // namespace.
    postagens->Adiciona(Novo("WebService.Carga", "PostagemCorreios"));
    std::vector<TSoapValor> plp = Argumentos(Valor(std::move(postagens)));
    const Chamada c1 = Chama("ICargas", "AtualizarPLPeObejtoPostalCorreios", std::move(plp));
    EXPECT_EQ(c1.pedido.Cabecalho("SOAPAction"), QByteArray("\"http://tempuri.org/ICargas/AtualizarPLPeObejtoPostalCorreios\""));
    EXPECT_EQ(Canonico(c1.pedido.Corpo), Envelope("AtualizarPLPeObejtoPostalCorreios", QStringLiteral("{http://tempuri.org/}postagensCorreios\n"
                                                                                                     "  {%1}PostagemCorreios\n")
                                                                                          .arg(Ns("WebService.Carga"))));

    // Five arguments in declared order; only the last one, sent under the declared spelling of its
    // name, is checked.
    std::vector<TSoapValor> os = Argumentos(Valor(qint32(1)),
                                            Valor(qint32(2)),
                                            Texto("BK-3"),
                                            Valor(qint32(4)),
                                            Texto("OS-5"));
    const Chamada c2 = Chama("ICargas", "BloquearCancelamentoCarga", std::move(os));
    EXPECT_TRUE(Canonico(c2.pedido.Corpo).contains(QStringLiteral("{http://tempuri.org/}numeroOrgemServico\n        \"OS-5\"\n")));

    // The event date of this operation is a text parameter, so "18/12/2026" must go out untouched
    // and not as an ISO date. The amount is a decimal and keeps its point: 1234.56.
    std::vector<TSoapValor> anular = Argumentos(Valor(qint32(9)),
                                                Texto("18/12/2026"),
                                                Valor(std::make_unique<TXSDecimal>(QStringLiteral("1234.56"))),
                                                Texto("00000000000191"),
                                                Texto("Anulação"),
                                                Texto("Substituto"));
    const Chamada c3 = Chama("ICTe", "AnularCTe", std::move(anular));
    // The accented text has to come back intact, which also covers the encoding of the request
    // body.
    EXPECT_EQ(Canonico(c3.pedido.Corpo), Envelope("AnularCTe", QStringLiteral("{http://tempuri.org/}protocoloCTe\n  \"9\"\n"
                                                                              "{http://tempuri.org/}dataEventoDesacordo\n  \"18/12/2026\"\n"
                                                                              "{http://tempuri.org/}valorCTeSustituicao\n  \"1234.56\"\n"
                                                                              "{http://tempuri.org/}cnpjTomador\n  \"00000000000191\"\n"
                                                                              "{http://tempuri.org/}observacaoCTeAnulacao\n  \"Anulação\"\n"
                                                                              "{http://tempuri.org/}observacaoCTeSustituicao\n  \"Substituto\"\n")));
}

} // namespace
