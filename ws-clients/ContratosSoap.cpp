/*
 * Turns the constant tables of the SOAP contracts into descriptors with real namespace URIs and
 * hands them to the SOAP registries. Descritores does the conversion: it resolves the namespaces
 * first, because the types and interfaces that follow look up their keys among them. The
 * transport-management table is then split by Fecho into one contract per interface, while the
 * smaller services keep one descriptor per table. RegistraContratosSoap ties it together, from
 * reading the settings to registering each descriptor. Bad settings and unresolved keys raise
 * ESoapTipo.
 */
#include "ws-clients/ContratosSoap.h"

#include "frame/ConfiguracaoInstalacao.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "ws-clients/ContratosDados.h"

#include <QSet>

// These objects are defined in sources written by the contract generator, each under the name
// given to its --nome option. A const object at namespace scope has internal linkage unless
// declared extern, so the generated definitions carry the word too.
extern const TContratoDados kContratoTms;
extern const TContratoDados kContratoSivira;
extern const TContratoDados kContratoSdm;
extern const TContratoDados kContratoServicos;

namespace {

QString Utf8(const char *texto) { return QString::fromUtf8(texto); }

// Replaces every "{firma}" in the text: with the firm "Firma", "{firma}.Dados" becomes
// "Firma.Dados". Text without the mark comes back unchanged.
QString ComFirma(const char *texto, const QString &firma)
{
    return Utf8(texto).replace(QStringLiteral("{firma}"), firma);
}

// Text, records, lists and any values may travel as nil without a mark.
bool NulavelPelaFamilia(TSoapTipoCampo tipo)
{
    // Kinds outside this list, such as numbers, dates and enumerations, need the Nulavel mark to
    // travel as nil.
    return tipo == TSoapTipoCampo::Texto || tipo == TSoapTipoCampo::Registro || tipo == TSoapTipoCampo::Lista
           || tipo == TSoapTipoCampo::Qualquer;
}

// nulavelPorFamilia: the transport-management contract, whose parameters and
// results follow the fields' rule.
TSoapParametro Parametro(const TParametroDado &p, const TDescritoresContrato &d, bool nulavelPorFamilia)
{
    TSoapParametro r;
    r.Nome = Utf8(p.Nome);
    r.Tipo = p.Tipo;
    // The generator leaves the key empty for simple kinds. They must not reach Namespace, which
    // throws for a key it doesn't find. Fecho later relies on the empty namespace to tell plain
    // base64 from a declared byte type.
    r.NsTipo = *p.NsChave ? d.Namespace(Utf8(p.NsChave)) : QString();
    r.NomeTipo = Utf8(p.NomeTipo);
    r.NomeItem = Utf8(p.NomeItem);
    // A Texto parameter with no marks is nullable in the transport-management contract but not in
    // the others; an Int32 needs the mark in both.
    r.Nulavel = (p.Marcas & TCampoDado::Nulavel) || (nulavelPorFamilia && NulavelPelaFamilia(p.Tipo));
    r.NaoQualificado = p.Marcas & TCampoDado::NaoQualificado;
    r.EmLinha = p.Marcas & TCampoDado::EmLinha;
    // The direction shares the bit set with the field marks: 34 is 32 + 2, an in-out parameter
    // that may be nil. If both direction bits were set, EntradaSaida would win.
    if (p.Marcas & TParametroDado::EntradaSaida)
        r.Sentido = TSoapParametro::EntradaSaida;
    else if (p.Marcas & TParametroDado::Saida)
        r.Sentido = TSoapParametro::Saida;
    return r;
}

// Builds the descriptor in three passes over the table: namespaces, declarations, interfaces. The
// order matters because d is also the lookup that the later passes use to resolve their keys.
TDescritoresContrato Descritores(const TContratoDados &dados, const TNamespacesTms &ns,
                                 const QHash<QString, QString> &configuracao = {}, bool nulavelPorFamilia = false)
{
    TDescritoresContrato d;
    for (size_t i = 0; i < dados.NumNamespaces; ++i) {
        const TNsDado &n = dados.Namespaces[i];
        QString uri;
        switch (n.Espaco) {
        case TNsDado::Contrato: uri = ns.PrefixoContrato + ComFirma(n.Caminho, ns.Firma); break;
        // The paths added to HostEsquema here and in the next case begin with "/", so the setting
        // is written without one at its end.
        case TNsDado::Arrays: uri = ns.HostEsquema + QStringLiteral("/2003/10/Serialization/Arrays"); break;
        case TNsDado::Mensagem: uri = ns.HostEsquema + QStringLiteral("/Message"); break;
        case TNsDado::Uri: uri = Utf8(n.Caminho); break;
        case TNsDado::Ajuste: {
            // A setting that is missing or holds only spaces falls back to the table's default.
            // Callers that pass no settings get the default for every such row.
            uri = configuracao.value(Utf8(n.Caminho)).trimmed();
            if (uri.isEmpty())
                uri = Utf8(n.Padrao);
            break;
        }
        }
        d.Namespaces.emplace_back(Utf8(n.Chave), uri);
    }
    for (size_t i = 0; i < dados.NumDeclaracoes; ++i) {
        const TDeclaracaoDado &t = dados.Declaracoes[i];
        // An undeclared key throws here, so no type enters the descriptor with an unresolved
        // namespace.
        const QString nsTipo = d.Namespace(Utf8(t.NsChave));
        switch (t.Declaracao) {
        case TDeclaracaoDado::Enumeracao: {
            // Enumeration values may contain "{firma}" as well, so they change with the firm
            // setting; type names are taken as written.
            TSoapTipoEnum e{nsTipo, Utf8(t.Nome), {}};
            for (size_t v = 0; v < t.NumValores; ++v)
                e.Valores << ComFirma(t.Valores[v], ns.Firma);
            d.Enumeracoes.push_back(std::move(e));
            break;
        }
        case TDeclaracaoDado::Lista:
            // For a list, NomeItem is the name of the items' type, which Fecho follows, and not an
            // element name as it is for a field.
            d.Listas.push_back({nsTipo, Utf8(t.Nome), t.TipoItem, *t.NsItem ? d.Namespace(Utf8(t.NsItem)) : QString(),
                                Utf8(t.NomeItem)});
            break;
        case TDeclaracaoDado::Bytes: d.Bytes.emplace_back(nsTipo, Utf8(t.Nome)); break;
        case TDeclaracaoDado::Registro: {
            TSoapTipoRegistro r{nsTipo, Utf8(t.Nome), {}};
            for (size_t c = 0; c < t.NumCampos; ++c) {
                const TCampoDado &f = t.Campos[c];
                TSoapCampo campo;
                campo.Nome = Utf8(f.Nome);
                campo.Tipo = f.Tipo;
                campo.NsTipo = *f.NsChave ? d.Namespace(Utf8(f.NsChave)) : QString();
                campo.NomeTipo = Utf8(f.NomeTipo);
                campo.Obrigatorio = f.Marcas & TCampoDado::Obrigatorio;
                // Fields follow the family rule in every contract, whatever nulavelPorFamilia
                // says; that flag affects parameters and results only.
                campo.Nulavel = (f.Marcas & TCampoDado::Nulavel) || NulavelPelaFamilia(f.Tipo);
                campo.NaoQualificado = f.Marcas & TCampoDado::NaoQualificado;
                campo.EmLinha = f.Marcas & TCampoDado::EmLinha;
                campo.Referencia = f.Marcas & TCampoDado::Referencia;
                campo.NomeItem = Utf8(f.NomeItem);
                r.Campos.push_back(std::move(campo));
            }
            d.Registros.push_back(std::move(r));
            break;
        }
        }
    }
    for (size_t i = 0; i < dados.NumInterfaces; ++i) {
        const TInterfaceDado &it = dados.Interfaces[i];
        TSoapInterface interface;
        interface.Nome = Utf8(it.Nome);
        // The service namespace as a string of its own: the registries outlive
        // the module, and a default may be a literal of the module's image,
        // gone once the host unloads it.
        interface.Ns = *it.NsChave ? d.Namespace(Utf8(it.NsChave)) : QString(ns.Servico.constData(), ns.Servico.size());
        interface.Codificacao = Utf8(it.Codificacao);
        // Needs interface.Ns, so it comes after the line that sets it. "%operationName%" is left
        // in the text.
        interface.AcaoPadrao = Utf8(it.Acao).replace(QStringLiteral("{ns}"), interface.Ns);
        interface.Documento = it.Documento;
        for (size_t k = 0; k < it.NumOperacoes; ++k) {
            const TOperacaoDado &o = it.Operacoes[k];
            TSoapOperacao op;
            op.Nome = Utf8(o.Nome);
            for (size_t p = 0; p < o.NumParametros; ++p)
                op.Parametros.push_back(Parametro(o.Parametros[p], d, nulavelPorFamilia));
            // A null Retorno marks a procedure. Readers must check SemRetorno before using
            // op.Retorno, as Fecho does.
            if (o.Retorno)
                op.Retorno = Parametro(*o.Retorno, d, nulavelPorFamilia);
            else
                op.SemRetorno = true;
            interface.Operacoes.push_back(std::move(op));
        }
        d.Interfaces.push_back(std::move(interface));
    }
    return d;
}

} // namespace

// Searches in order and returns the first match; the generator refuses duplicate keys. An unknown
// key throws instead of giving an empty URI, which would otherwise pass for a type without a
// namespace.
QString TDescritoresContrato::Namespace(const QString &chave) const
{
    for (const auto &[k, uri] : Namespaces)
        if (k == chave)
            return uri;
    throw ESoapTipo(QStringLiteral("Namespace sem chave registrada: %1.").arg(chave));
}

TNamespacesTms NamespacesTms(const QHash<QString, QString> &configuracao)
{
    TNamespacesTms ns;
    // A missing or blank setting leaves the default of TNamespacesTms in place.
    const auto le = [&configuracao](const char *chave, QString &destino) {
        const QString valor = configuracao.value(QLatin1String(chave)).trimmed();
        if (!valor.isEmpty())
            destino = valor;
    };
    le("TmsServico", ns.Servico);
    le("TmsPrefixoContrato", ns.PrefixoContrato);
    le("TmsHostEsquema", ns.HostEsquema);
    le("TmsFirma", ns.Firma);
    // Both values are joined directly to what follows: the prefix to a contract's path, the
    // service namespace to the rest of a SOAP action. Without the final "/" the two parts would
    // run together.
    if (!ns.Servico.endsWith(u'/') || !ns.PrefixoContrato.endsWith(u'/'))
        throw ESoapTipo(QStringLiteral("O namespace do serviço e o prefixo dos contratos de dados terminam com \"/\"."));
    // The firm fills one segment inside a path, and a "/" would split it in two.
    if (ns.Firma.contains(u'/') || ns.Firma.contains(u' '))
        throw ESoapTipo(QStringLiteral("O segmento da firma não pode ter \"/\" nem espaços: %1.").arg(ns.Firma));
    return ns;
}

// No settings are passed, because this contract's come already resolved in ns. The true applies
// the family rule for nil to parameters and results.
TDescritoresContrato DescritoresTms(const TNamespacesTms &ns) { return Descritores(kContratoTms, ns, {}, true); }

namespace {

// Joins namespace and name into one key, so equal names in different namespaces stay apart. The
// separator U+001F is not a legal XML character and can't be part of a name.
QString ChaveTipo(const QString &ns, const QString &nome) { return ns + QChar(u'\x1f') + nome; }

// The types one interface's operations reach: their parameters and results,
// then the fields of each record and the items of each list, until nothing
// new turns up. Kept in the order the service declares them.
TDescritoresContrato Fecho(const TDescritoresContrato &todos, const TSoapInterface &interface)
{
    QHash<QString, const TSoapTipoRegistro *> registros;
    QHash<QString, const TSoapTipoLista *> listas;
    QSet<QString> enumeracoes, bytes;
    for (const TSoapTipoRegistro &r : todos.Registros)
        registros.insert(ChaveTipo(r.Ns, r.NomeXml), &r);
    for (const TSoapTipoLista &l : todos.Listas)
        listas.insert(ChaveTipo(l.Ns, l.NomeXml), &l);

    // Does two jobs: it keeps a type from being queued twice, and at the end it selects what is
    // copied to the result.
    QSet<QString> vistos[4]; // records, lists, enumerations, bytes
    std::vector<std::pair<TSoapTipoCampo, QString>> pendentes;
    const auto alcanca = [&](TSoapTipoCampo tipo, const QString &ns, const QString &nome) {
        int k;
        switch (tipo) {
        case TSoapTipoCampo::Registro: k = 0; break;
        case TSoapTipoCampo::Lista: k = 1; break;
        case TSoapTipoCampo::Enumeracao: k = 2; break;
        case TSoapTipoCampo::Bytes:
            if (ns.isEmpty()) // plain base64, no type of its own
                return;
            k = 3;
            break;
        default: return;
        }
        const QString chave = ChaveTipo(ns, nome);
        if (!vistos[k].contains(chave)) {
            // Marked as seen before its contents are followed, so a record with a field of its own
            // type is queued once and the loop ends.
            vistos[k].insert(chave);
            pendentes.emplace_back(tipo, chave);
        }
    };
    for (const TSoapOperacao &o : interface.Operacoes) {
        for (const TSoapParametro &p : o.Parametros)
            alcanca(p.Tipo, p.NsTipo, p.NomeTipo);
        if (!o.SemRetorno)
            alcanca(o.Retorno.Tipo, o.Retorno.NsTipo, o.Retorno.NomeTipo);
    }
    while (!pendentes.empty()) {
        const auto [tipo, chave] = pendentes.back();
        pendentes.pop_back();
        if (tipo == TSoapTipoCampo::Registro) {
            const TSoapTipoRegistro *r = registros.value(chave);
            // A record that is reached but not declared stops the build of the contract. The
            // message shows the part of the key after the separator, which is the type's name.
            if (!r)
                throw ESoapTipo(QStringLiteral("Tipo sem declaração alcançado por %1: %2.").arg(interface.Nome, chave.section(QChar(u'\x1f'), 1)));
            for (const TSoapCampo &c : r->Campos)
                alcanca(c.Tipo, c.NsTipo, c.NomeTipo);
        } else if (tipo == TSoapTipoCampo::Lista) {
            const TSoapTipoLista *l = listas.value(chave);
            if (!l)
                throw ESoapTipo(QStringLiteral("Lista sem declaração alcançada por %1: %2.").arg(interface.Nome, chave.section(QChar(u'\x1f'), 1)));
            alcanca(l->TipoItem, l->NsItem, l->NomeTipoItem);
        }
    }

    TDescritoresContrato c;
    // All namespaces are copied, including those that no type of this interface uses.
    c.Namespaces = todos.Namespaces;
    c.Interfaces.push_back(interface);
    const auto alcancados = [](const auto &tipos, const QSet<QString> &vistos, auto &destino) {
        for (const auto &t : tipos)
            if (vistos.contains(ChaveTipo(t.Ns, t.NomeXml)))
                destino.push_back(t);
    };
    // Filtering the full vectors, instead of adding types as they are reached, is what keeps the
    // declaration order.
    alcancados(todos.Registros, vistos[0], c.Registros);
    alcancados(todos.Listas, vistos[1], c.Listas);
    alcancados(todos.Enumeracoes, vistos[2], c.Enumeracoes);
    // Byte types are plain pairs without Ns and NomeXml members, so the lambda above can't handle
    // them.
    for (const auto &b : todos.Bytes)
        if (vistos[3].contains(ChaveTipo(b.first, b.second)))
            c.Bytes.push_back(b);
    return c;
}

} // namespace

std::vector<TDescritoresContrato> ContratosTms(const TNamespacesTms &ns)
{
    const TDescritoresContrato todos = DescritoresTms(ns);
    std::vector<TDescritoresContrato> contratos;
    for (const TSoapInterface &i : todos.Interfaces)
        contratos.push_back(Fecho(todos, i));
    return contratos;
}

std::vector<TDescritoresContrato> DescritoresServicosMenores(const QHash<QString, QString> &configuracao)
{
    std::vector<TDescritoresContrato> d;
    // The default TNamespacesTms only fills the parameter; the URIs that these services take from
    // settings come through configuracao.
    for (const TContratoDados *dados : {&kContratoSivira, &kContratoSdm, &kContratoServicos})
        d.push_back(Descritores(*dados, TNamespacesTms{}, configuracao));
    return d;
}

namespace {

void Registra(const TDescritoresContrato &d)
{
    // Interfaces first, then their types, as each contract orders them. A
    // type another contract registered already is registered again, which
    // changes nothing.
    TSoapRegistroInterfaces &interfaces = TSoapRegistroInterfaces::Instancia();
    for (const TSoapInterface &i : d.Interfaces) {
        interfaces.RegisterInterface(i.Nome, i.Ns, i.Codificacao);
        interfaces.RegisterDefaultSOAPAction(i.Nome, i.AcaoPadrao);
        interfaces.RegisterInvokeOptions(i.Nome, i.Documento);
        for (const TSoapOperacao &o : i.Operacoes)
            interfaces.RegisterMethodInfo(i.Nome, o);
    }
    TSoapRegistroTipos &tipos = TSoapRegistroTipos::Instancia();
    for (const TSoapTipoRegistro &r : d.Registros)
        tipos.RegisterXSClass(r);
    for (const TSoapTipoLista &l : d.Listas)
        tipos.RegisterXSInfo(l);
    for (const TSoapTipoEnum &e : d.Enumeracoes)
        tipos.RegisterXSInfo(e);
}

} // namespace

void RegistraContratosSoap(const TNamespacesTms &tms, const QHash<QString, QString> &configuracao)
{
    // The whole list is built before the loop starts, so an ESoapTipo from ContratosTms leaves the
    // registries untouched. One from DescritoresServicosMenores comes when the
    // transport-management contracts are already registered.
    for (const TDescritoresContrato &d : ContratosTms(tms))
        Registra(d);
    for (const TDescritoresContrato &d : DescritoresServicosMenores(configuracao))
        Registra(d);
}

void RegistraContratosSoap()
{
    const QHash<QString, QString> ns = LeConfiguracaoSoap().Namespaces;
    // The same settings serve both arguments: NamespacesTms picks out its four keys and checks
    // them before anything is registered, and the smaller services look up theirs by name.
    RegistraContratosSoap(NamespacesTms(ns), ns);
}
