// The transport-management contract on the wire: reading a result page of
// 1,000 CT-e and writing 1,000 fully set load-integration records, each
// beside the bare XML parser over the same bytes; and its start-up cost.

#include "platform/soap/SoapRegistro.h"
#include "platform/soap/SoapXml.h"
#include "ws-clients/ContratosSoap.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Both documents hold this many records and every items-per-second rate counts by it, so the page,
// the request and the rates change together.
constexpr int kRegistros = 1000;

// The first call registers the contracts and then builds the descriptors; later calls return the
// same object. Since Ns goes through here, taking a namespace from Ns before a type lookup is what
// guarantees the registry is already filled.
TDescritoresContrato &D()
{
    static TDescritoresContrato d = [] {
        RegistraContratosSoap(TNamespacesTms{});
        return DescritoresTms(TNamespacesTms{});
    }();
    return d;
}

QString Ns(const char *chave) { return D().Namespace(QString::fromLatin1(chave)); }

const TSoapTipoRegistro &Tipo(const QString &ns, const QString &nome)
{
    return TSoapRegistroTipos::Instancia().RegistroExigido(ns, nome);
}

// Every field of the record set; records nested below the given depth hold
// their simple fields only, lists hold one item.
void Preenche(TRemotable &r, int profundidade)
{
    // The type's own field list drives the filling, so a field added to a contract is filled
    // without a change here, provided its kind has a case below.
    const TSoapTipoRegistro &t = r.Tipo();
    for (const TSoapCampo &c : t.Campos) {
        switch (c.Tipo) {
        case TSoapTipoCampo::Texto: r.SetTexto(c.Nome, QStringLiteral("Texto de ") + c.Nome); break;
        case TSoapTipoCampo::Int32: r.SetInt32(c.Nome, 123456); break;
        // Above the 32-bit maximum of 2147483647, so the value really needs the wider type.
        case TSoapTipoCampo::Int64: r.SetInt64(c.Nome, 3000000000LL); break;
        case TSoapTipoCampo::Booleano: r.SetBooleano(c.Nome, true); break;
        case TSoapTipoCampo::Double: r.SetDouble(c.Nome, 0.5); break;
        case TSoapTipoCampo::Decimal: r.SetDecimal(c.Nome, std::make_unique<TXSDecimal>(QStringLiteral("12345.67"))); break;
        case TSoapTipoCampo::DataHora:
            r.SetDataHora(c.Nome, std::make_unique<TXSDateTime>(QDate(2026, 12, 18), QTime(3, 0), -10800));
            break;
        case TSoapTipoCampo::Bytes: r.SetBytes(c.Nome, QByteArray("korva")); break;
        case TSoapTipoCampo::Qualquer: r.SetQualquer(c.Nome, QVariant(7)); break;
        case TSoapTipoCampo::Enumeracao: r.SetEnum(c.Nome, 1); break;
        case TSoapTipoCampo::Registro:
            // The depth also ends the recursion for types that reach themselves. Called with 1, a
            // CTe gets its nested records, which are filled with 0 and so leave their own record
            // and list fields unset.
            if (profundidade > 0) {
                auto filho = std::make_unique<TRemotable>(Tipo(c.NsTipo, c.NomeTipo));
                Preenche(*filho, profundidade - 1);
                r.SetRegistro(c.Nome, std::move(filho));
            }
            break;
        case TSoapTipoCampo::Lista: {
            if (profundidade <= 0)
                break;
            const TSoapTipoLista &tl = TSoapRegistroTipos::Instancia().ListaExigida(c.NsTipo, c.NomeTipo);
            auto lista = std::make_unique<TSoapLista>(tl);
            switch (tl.TipoItem) {
            case TSoapTipoCampo::Texto: lista->Adiciona(QStringLiteral("12345678000199")); break;
            case TSoapTipoCampo::Int32: lista->Adiciona(qint32(42)); break;
            case TSoapTipoCampo::Enumeracao: lista->Adiciona(TSoapEnum{0}); break;
            case TSoapTipoCampo::Registro: {
                auto item = std::make_unique<TRemotable>(Tipo(tl.NsItem, tl.NomeTipoItem));
                Preenche(*item, profundidade - 1);
                lista->Adiciona(std::move(item));
                break;
            }
            // This continues the loop over the fields, not the inner switch: a list of any other
            // item kind is dropped and its field stays unset. A break here would reach SetLista
            // with an empty list.
            default: continue;
            }
            // The breaks of the inner switch land here, with exactly one item in the list.
            r.SetLista(c.Nome, std::move(lista));
            break;
        }
        }
    }
}

const QString kSvc = QStringLiteral("http://tempuri.org/");

// An operation that sends one record of the type named; its return is the same type.
const TSoapOperacao &Operacao(const QString &nome, const QString &ns, const QString &tipo)
{
    TSoapRegistroInterfaces &i = TSoapRegistroInterfaces::Instancia();
    // The interface is registered by whichever call comes first.
    if (!i.Interface(QStringLiteral("IBenchTms"))) {
        i.RegisterInterface(QStringLiteral("IBenchTms"), kSvc, QStringLiteral("utf-8"));
        i.RegisterDefaultSOAPAction(QStringLiteral("IBenchTms"), kSvc + QStringLiteral("IBenchTms/%operationName%"));
        i.RegisterInvokeOptions(QStringLiteral("IBenchTms"), true);
    }
    // The lookup goes by name alone: once a name is registered, a later call gets the first
    // definition back, whatever namespace and type it passes.
    if (!i.InterfaceExigida(QStringLiteral("IBenchTms")).Operacao(nome)) {
        TSoapOperacao o;
        o.Nome = nome;
        // The parameter carries the name of the result, so a written request already holds the
        // element a reply needs: BuscarCTes sends BuscarCTesResult, and ComoResposta has only the
        // operation element left to rename.
        o.Parametros = {{nome + QStringLiteral("Result"), TSoapTipoCampo::Registro, ns, tipo, true, {}}};
        o.Retorno = {nome + QStringLiteral("Result"), TSoapTipoCampo::Registro, ns, tipo, true, {}};
        i.RegisterMethodInfo(QStringLiteral("IBenchTms"), o);
    }
    return *i.InterfaceExigida(QStringLiteral("IBenchTms")).Operacao(nome);
}

// Operacao must have run before this, since it registers the interface; PaginaCTe and
// OperacaoCargas both see to that.
const TSoapInterface &Interface() { return TSoapRegistroInterfaces::Instancia().InterfaceExigida(QStringLiteral("IBenchTms")); }

// The request of an operation turned into its reply: the operation element
// renamed "<operation>Response", everything else as written.
QByteArray ComoResposta(const QByteArray &pedido, const QString &operacao)
{
    QXmlStreamReader r(pedido);
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    while (!r.atEnd()) {
        r.readNext();
        // The whole local name is compared, without prefix, so BuscarCTes matches and
        // BuscarCTesResult does not. The end tag needs no case of its own: the writer closes the
        // element it has open, under its new name.
        if (r.isStartElement() && r.name() == operacao) {
            w.writeStartElement(r.namespaceUri().toString(), operacao + QStringLiteral("Response"));
            // The reader reports namespace declarations apart from the attributes, so they have to
            // be copied separately or the reply would lose them.
            for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
                w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            w.writeAttributes(r.attributes());
        } else if (!r.isStartDocument() && !r.isEndDocument()) {
            // Document start and end tokens are left out, so the reply carries no XML declaration.
            w.writeCurrentToken(r);
        }
    }
    return saida;
}

// The page of CT-e inside its result wrapper, as the service would send it.
const QByteArray &PaginaCTe()
{
    // Built once and kept: the benchmark library may call a benchmark function several times while
    // it settles the iteration count, and both page benchmarks must read the same bytes.
    static const QByteArray resposta = [] {
        const QString zov = Ns("ZOV.WebService");
        const QString nome = QStringLiteral("RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU");
        // Besides giving the operation, this call registers the interface that Interface() looks
        // up below.
        const TSoapOperacao &op = Operacao(QStringLiteral("BuscarCTes"), zov, nome);
        auto retorno = std::make_unique<TRemotable>(Tipo(zov, nome));
        auto pagina = std::make_unique<TRemotable>(Tipo(zov, QStringLiteral("PaginacaoOfCTepIzbOyUQ")));
        auto itens = std::make_unique<TSoapLista>(
            TSoapRegistroTipos::Instancia().ListaExigida(Ns("WebService.CTe"), QStringLiteral("ArrayOfCTe")));
        for (int i = 0; i < kRegistros; ++i) {
            auto cte = std::make_unique<TRemotable>(Tipo(Ns("WebService.CTe"), QStringLiteral("CTe")));
            Preenche(*cte, 1);
            itens->Adiciona(std::move(cte));
        }
        pagina->SetLista(u"Itens", std::move(itens));
        pagina->SetInt32(u"NumeroTotalDeRegistro", kRegistros);
        retorno->SetRegistro(u"Objeto", std::move(pagina));
        retorno->SetBooleano(u"Status", true);
        std::vector<TSoapValor> a(1);
        a[0] = {true, false, std::move(retorno)};
        return ComoResposta(EscreveRequisicaoSoap(Interface(), op, a), op.Nome);
    }();
    return resposta;
}

void Parser(benchmark::State &state, const QByteArray &xml)
{
    // The baseline walks every token and keeps nothing but a sum of the token kinds, which gives
    // the loop a result the compiler cannot discard.
    for (auto _ : state) {
        QXmlStreamReader r(xml);
        qint64 n = 0;
        while (!r.atEnd())
            n += r.readNext();
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.SetItemsProcessed(state.iterations() * kRegistros);
}

void BM_LePaginaCTe(benchmark::State &state)
{
    // Must come before Interface(), because building the page is what registers the interface and
    // the operation.
    const QByteArray &xml = PaginaCTe();
    const TSoapOperacao &op = *Interface().Operacao(QStringLiteral("BuscarCTes"));
    for (auto _ : state) {
        // The value is destroyed at the end of each iteration, so releasing the records is timed
        // along with reading them.
        TSoapValor v = LeRespostaSoap(xml, Interface(), op);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.SetItemsProcessed(state.iterations() * kRegistros);
}
BENCHMARK(BM_LePaginaCTe)->Unit(benchmark::kMillisecond);

void BM_LePaginaCTe_SoParser(benchmark::State &state) { Parser(state, PaginaCTe()); }
BENCHMARK(BM_LePaginaCTe_SoParser)->Unit(benchmark::kMillisecond);

// 1,000 fully set CargaIntegracao as the items of one request.
std::vector<TSoapValor> Cargas(const TSoapOperacao &)
{
    const QString carga = Ns("WebService.Carga");
    auto lista = std::make_unique<TSoapLista>(TSoapRegistroTipos::Instancia().ListaExigida(carga, QStringLiteral("ArrayOfCargaIntegracao")));
    for (int i = 0; i < kRegistros; ++i) {
        auto c = std::make_unique<TRemotable>(Tipo(carga, QStringLiteral("CargaIntegracao")));
        Preenche(*c, 1);
        lista->Adiciona(std::move(c));
    }
    std::vector<TSoapValor> a(1);
    a[0] = {true, false, std::move(lista)};
    return a;
}

const TSoapOperacao &OperacaoCargas()
{
    TSoapRegistroInterfaces &i = TSoapRegistroInterfaces::Instancia();
    // Called only for its side effect: it registers the interface, without which the Interface()
    // lookup on the next line has nothing to find.
    Operacao(QStringLiteral("BuscarCTes"), Ns("ZOV.WebService"), QStringLiteral("RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU"));
    if (!Interface().Operacao(u"AdicionarCargas")) {
        TSoapOperacao o;
        o.Nome = QStringLiteral("AdicionarCargas");
        // The whole list travels as one parameter, so one request carries all the records.
        o.Parametros = {{QStringLiteral("cargas"), TSoapTipoCampo::Lista, Ns("WebService.Carga"), QStringLiteral("ArrayOfCargaIntegracao"), true, {}}};
        o.Retorno = {QStringLiteral("AdicionarCargasResult"), TSoapTipoCampo::Registro, Ns("ZOV.WebService"), QStringLiteral("RetornoOfboolean"), true, {}};
        i.RegisterMethodInfo(QStringLiteral("IBenchTms"), o);
    }
    return *Interface().Operacao(u"AdicionarCargas");
}

void BM_EscreveCargaIntegracao(benchmark::State &state)
{
    const TSoapOperacao &op = OperacaoCargas();
    // Filled outside the loop, so only the writing is timed; each iteration writes the same
    // records.
    const std::vector<TSoapValor> a = Cargas(op);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = EscreveRequisicaoSoap(Interface(), op, a);
        // The size is known only after writing, so the bytes are added up per iteration instead of
        // multiplied at the end.
        bytes += xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kRegistros);
}
BENCHMARK(BM_EscreveCargaIntegracao)->Unit(benchmark::kMillisecond);

void BM_EscreveCargaIntegracao_SoParser(benchmark::State &state)
{
    const TSoapOperacao &op = OperacaoCargas();
    // The request is written once, before timing starts, and the records are released at the end
    // of this statement; Parser sees only the bytes.
    const QByteArray xml = EscreveRequisicaoSoap(Interface(), op, Cargas(op));
    Parser(state, xml);
}
BENCHMARK(BM_EscreveCargaIntegracao_SoParser)->Unit(benchmark::kMillisecond);

// Start-up: the four transport-management contracts with the types each one
// reaches, as the module builds them before registering, beside building the
// service's descriptors once, which they start from.
void BM_ContratosTms(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ContratosTms(TNamespacesTms{}));
}
BENCHMARK(BM_ContratosTms)->Unit(benchmark::kMillisecond);

void BM_ContratosTms_SoDescritores(benchmark::State &state)
{
    // Calls the builder directly: D() keeps its result, so going through it would time little more
    // than returning a reference.
    for (auto _ : state)
        benchmark::DoNotOptimize(DescritoresTms(TNamespacesTms{}));
}
BENCHMARK(BM_ContratosTms_SoDescritores)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main, which must be at global scope.
BENCHMARK_MAIN();
