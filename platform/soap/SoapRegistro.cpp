/*
 * Holds the interfaces and wire types by which SOAP messages are described, in two registries that
 * live as long as the program. Descriptors are copied into deques that only grow, so a pointer to
 * a registered type or interface stays good. Order matters while registering: an interface must be
 * there before its action, options and operations, and a record type before the item names of its
 * fields. Plain lookups answer null for an unknown name, while the demanding ones raise ESoapTipo.
 */
#include "platform/soap/SoapRegistro.h"

namespace {

// Field order counts: the same fields in another order are a different type. An attribute added to
// TSoapCampo must be compared here too, or conflicting registrations would pass as equal.
bool MesmosCampos(const std::vector<TSoapCampo> &a, const std::vector<TSoapCampo> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const TSoapCampo &x = a[i];
        const TSoapCampo &y = b[i];
        if (x.Nome != y.Nome || x.Tipo != y.Tipo || x.NsTipo != y.NsTipo || x.NomeTipo != y.NomeTipo
            || x.Obrigatorio != y.Obrigatorio || x.Nulavel != y.Nulavel || x.NaoQualificado != y.NaoQualificado
            || x.EmLinha != y.EmLinha || x.Referencia != y.Referencia || x.NomeItem != y.NomeItem)
            return false;
    }
    return true;
}

} // namespace

// --------------------------------------------------------------- interfaces

const TSoapOperacao *TSoapInterface::Operacao(QStringView nome) const
{
    for (const TSoapOperacao &o : Operacoes)
        if (o.Nome == nome)
            return &o;
    return nullptr;
}

QString TSoapInterface::Acao(const QString &operacao) const
{
    // Works on a copy, so the stored default keeps its placeholder. "urn:x#%operationName%" with
    // "Consulta" gives "urn:x#Consulta"; an action without the placeholder comes back unchanged.
    QString acao = AcaoPadrao;
    return acao.replace(QStringLiteral("%operationName%"), operacao);
}

TSoapRegistroInterfaces &TSoapRegistroInterfaces::Instancia()
{
    // The language guards the creation of this object, but not later changes to it: registration
    // should be over before other threads look anything up.
    static TSoapRegistroInterfaces registro;
    return registro;
}

const TSoapInterface *TSoapRegistroInterfaces::Interface(const QString &nome) const
{
    for (const TSoapInterface &i : m_interfaces)
        if (i.Nome == nome)
            return &i;
    return nullptr;
}

const TSoapInterface &TSoapRegistroInterfaces::InterfaceExigida(const QString &nome) const
{
    if (const TSoapInterface *i = Interface(nome))
        return *i;
    throw ESoapTipo(QStringLiteral("Interface SOAP não registrada: %1.").arg(nome));
}

// The changeable twin of InterfaceExigida, kept private so that outside callers only get const
// interfaces.
TSoapInterface &TSoapRegistroInterfaces::Exige(const QString &nome)
{
    for (TSoapInterface &i : m_interfaces)
        if (i.Nome == nome)
            return i;
    throw ESoapTipo(QStringLiteral("Interface SOAP não registrada: %1.").arg(nome));
}

void TSoapRegistroInterfaces::RegisterInterface(const QString &nome, const QString &ns, const QString &codificacao)
{
    // Only namespace and encoding are compared; the action, options and operations added since
    // then are left as they are.
    if (const TSoapInterface *i = Interface(nome)) {
        if (i->Ns != ns || i->Codificacao != codificacao)
            throw ESoapTipo(QStringLiteral("Interface SOAP %1 registrada de novo com outro namespace.").arg(nome));
        return;
    }
    // Until the calls below fill it in, the new interface has an empty action, no operations and
    // counts as RPC.
    TSoapInterface i;
    i.Nome = nome;
    i.Ns = ns;
    i.Codificacao = codificacao;
    m_interfaces.push_back(std::move(i));
}

void TSoapRegistroInterfaces::RegisterDefaultSOAPAction(const QString &nome, const QString &acao)
{
    // A second call replaces the action, unlike operations, where the first registration stays.
    Exige(nome).AcaoPadrao = acao;
}

void TSoapRegistroInterfaces::RegisterInvokeOptions(const QString &nome, bool documento)
{
    Exige(nome).Documento = documento;
}

void TSoapRegistroInterfaces::RegisterMethodInfo(const QString &nome, const TSoapOperacao &operacao)
{
    TSoapInterface &i = Exige(nome);
    // The name alone decides: an operation of the same name with other parameters is ignored, so
    // overloads need different names.
    if (i.Operacao(operacao.Nome))
        return;
    i.Operacoes.push_back(operacao);
}

// -------------------------------------------------------------------- types

TSoapRegistroTipos &TSoapRegistroTipos::Instancia()
{
    static TSoapRegistroTipos registro;
    return registro;
}

void TSoapRegistroTipos::RegisterXSClass(const TSoapTipoRegistro &tipo)
{
    // The separator inside the key keeps namespace "ab" with name "c" apart from namespace "a"
    // with name "bc".
    const QString chave = Chave(tipo.Ns, tipo.NomeXml);
    if (const TSoapTipoRegistro *existente = m_porNomeRegistro.value(chave)) {
        // An element twin has no fields of its own: the type stands for it.
        if (tipo.Campos.empty() || MesmosCampos(existente->Campos, tipo.Campos))
            return;
        // Here the twin came first and left an entry without fields. The real type fills that
        // entry in place, so pointers already handed out see the fields too; either order of
        // registration gives the same result.
        if (existente->Campos.empty()) {
            const_cast<TSoapTipoRegistro *>(existente)->Campos = tipo.Campos;
            return;
        }
        throw ESoapTipo(QStringLiteral("Tipo SOAP %1 registrado de novo com outros campos.").arg(tipo.NomeXml));
    }
    m_registros.push_back(tipo);
    m_porNomeRegistro.insert(chave, &m_registros.back());
}

void TSoapRegistroTipos::RegisterXSInfo(const TSoapTipoLista &tipo)
{
    const QString chave = Chave(tipo.Ns, tipo.NomeXml);
    // Unlike records and enumerations, a repeated list is not compared: the first one stays.
    if (m_porNomeLista.contains(chave))
        return;
    m_listas.push_back(tipo);
    m_porNomeLista.insert(chave, &m_listas.back());
}

void TSoapRegistroTipos::RegisterXSInfo(const TSoapTipoEnum &tipo)
{
    const QString chave = Chave(tipo.Ns, tipo.NomeXml);
    if (const TSoapTipoEnum *existente = m_porNomeEnum.value(chave)) {
        // The order of the values counts as well, because SetEnum stores a value's position: {"A",
        // "B"} and {"B", "A"} would give different numbers for the same name.
        if (existente->Valores != tipo.Valores)
            throw ESoapTipo(QStringLiteral("Enumeração SOAP %1 registrada de novo com outros valores.").arg(tipo.NomeXml));
        return;
    }
    m_enums.push_back(tipo);
    m_porNomeEnum.insert(chave, &m_enums.back());
}

void TSoapRegistroTipos::RegisterExternalPropName(const QString &ns, const QString &nomeTipo, const QString &campo,
                                                  const QString &nomeItem)
{
    // The type must already be registered, or this raises ESoapTipo.
    const TSoapTipoRegistro &tipo = RegistroExigido(ns, nomeTipo);
    const int i = tipo.IndiceCampo(campo);
    if (i < 0)
        throw ESoapTipo(QStringLiteral("O tipo %1 não tem o campo %2.").arg(nomeTipo, campo));
    // Changes the registered descriptor itself, so the new item name shows wherever that type is
    // used.
    const_cast<TSoapTipoRegistro &>(tipo).Campos[size_t(i)].NomeItem = nomeItem;
}

const TSoapTipoRegistro *TSoapRegistroTipos::Registro(const QString &ns, const QString &nome) const
{
    // QHash::value gives a null pointer for a key it does not hold, which is how an unknown type
    // is told.
    return m_porNomeRegistro.value(Chave(ns, nome));
}
const TSoapTipoLista *TSoapRegistroTipos::Lista(const QString &ns, const QString &nome) const
{
    return m_porNomeLista.value(Chave(ns, nome));
}
const TSoapTipoEnum *TSoapRegistroTipos::Enumeracao(const QString &ns, const QString &nome) const
{
    return m_porNomeEnum.value(Chave(ns, nome));
}

const TSoapTipoRegistro &TSoapRegistroTipos::RegistroExigido(const QString &ns, const QString &nome) const
{
    if (const TSoapTipoRegistro *t = Registro(ns, nome))
        return *t;
    throw ESoapTipo(QStringLiteral("Tipo SOAP não registrado: {%1}%2.").arg(ns, nome));
}
const TSoapTipoLista &TSoapRegistroTipos::ListaExigida(const QString &ns, const QString &nome) const
{
    if (const TSoapTipoLista *t = Lista(ns, nome))
        return *t;
    throw ESoapTipo(QStringLiteral("Lista SOAP não registrada: {%1}%2.").arg(ns, nome));
}
const TSoapTipoEnum &TSoapRegistroTipos::EnumeracaoExigida(const QString &ns, const QString &nome) const
{
    if (const TSoapTipoEnum *t = Enumeracao(ns, nome))
        return *t;
    throw ESoapTipo(QStringLiteral("Enumeração SOAP não registrada: {%1}%2.").arg(ns, nome));
}

// A record's enumeration field set by the value's name.
void TRemotable::SetEnum(QStringView campo, const QString &nome)
{
    // at() checks the index: a negative one turns into a huge size_t and raises std::out_of_range
    // instead of reading outside the fields.
    const TSoapCampo &c = Tipo().Campos.at(size_t(Indice(campo)));
    const TSoapTipoEnum &e = TSoapRegistroTipos::Instancia().EnumeracaoExigida(c.NsTipo, c.NomeTipo);
    // The name's position among the values is what gets stored: with {"A", "B"}, "B" gives 1. An
    // unknown name gives -1 and is refused before the record changes.
    const int indice = int(e.Valores.indexOf(nome));
    if (indice < 0)
        throw ESoapTipo(QStringLiteral("A enumeração %1 não tem o valor %2.").arg(e.NomeXml, nome));
    // The int argument selects the other overload, so this does not call itself.
    SetEnum(campo, indice);
}
