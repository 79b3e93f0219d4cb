/*
 * Turns operation calls into SOAP 1.1 requests and replies back into typed values, in two message
 * styles. In the first, TEscritor writes elements in descriptor order and TLeitor decodes the
 * reply straight from the token stream. In the RPC/encoded style, TEscritorRpc labels values with
 * xsi:type, and TLeitorRpc first loads the reply into a tree of TNo so that href references can be
 * resolved, then decodes it with the same simple-value parser. TEncaixe is the common description
 * of a position that both styles work from. A SOAP fault surfaces as an ESoapFault exception from
 * TLeitor::Corpo, which both readers pass through.
 */
#include "platform/soap/SoapXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QStringEncoder>
#include <cmath>
#include <limits>

// The parts are kept apart from the joined message so that a handler can test the code without
// parsing text. The detail is not in the message.
ESoapFault::ESoapFault(const QString &codigo, const QString &texto, const QString &detalhe)
    : ESoapError(QStringLiteral("Falha SOAP %1: %2").arg(codigo, texto)), Codigo(codigo), Texto(texto), Detalhe(detalhe)
{
}

namespace {

// Where a value sits: a field, a parameter or a list item, reduced to what
// writing and reading it needs.
struct TEncaixe {
    // DoCampo, DoParametro and DoItem fill these members by position, and several are QString:
    // reordering them would swap values without a compile error.
    TSoapTipoCampo Tipo = TSoapTipoCampo::Texto;
    // Namespace and name are the key for looking up enumerations, records and lists in the
    // registry; simple kinds do not need them.
    QString NsTipo;
    QString NomeTipo;
    QString NomeItem;
    bool Nulavel = false;
};

TEncaixe DoCampo(const TSoapCampo &c) { return {c.Tipo, c.NsTipo, c.NomeTipo, c.NomeItem, c.Nulavel}; }
TEncaixe DoParametro(const TSoapParametro &p) { return {p.Tipo, p.NsTipo, p.NomeTipo, p.NomeItem, p.Nulavel}; }

// An item carries no registered item name of its own. Nulavel is false here, but both writers send
// an empty item as nil without consulting it.
TEncaixe DoItem(const TSoapTipoLista &l) { return {l.TipoItem, l.NsItem, l.NomeTipoItem, QString(), false}; }

// The element name of a list's items: the registered item name, else the
// XML name of the item type, else the XML Schema name of the simple kind.
QString NomeElementoItem(const TSoapTipoLista &lista, const QString &nomeRegistrado)
{
    // For a list of Int32 with no registered name the items are called "int"; for a list of
    // records they take the record type's name.
    if (!nomeRegistrado.isEmpty())
        return nomeRegistrado;
    if (lista.TipoItem == TSoapTipoCampo::Registro || lista.TipoItem == TSoapTipoCampo::Enumeracao)
        return lista.NomeTipoItem;
    return NomeXsd(lista.TipoItem);
}

const TSoapRegistroTipos &Tipos() { return TSoapRegistroTipos::Instancia(); }

// ------------------------------------------------------------------ writer

QString TextoDouble(double d)
{
    // XML Schema spells the special values NaN, INF and -INF, which is not how QString::number
    // prints them.
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Seventeen significant digits are enough for any double to be read back to the same value;
    // the price is that 0.1 is written as 0.10000000000000001.
    return QString::number(d, 'g', 17);
}

// An object kind holding no object: written as nothing (or nil).
bool Vazio(const TSoapDado &d)
{
    // Tests the pointer inside the variant. An empty text, a zero or a list object with no items
    // is a value and does not count as empty.
    if (auto r = std::get_if<std::unique_ptr<TRemotable>>(&d)) return !*r;
    if (auto l = std::get_if<std::unique_ptr<TSoapLista>>(&d)) return !*l;
    if (auto x = std::get_if<std::unique_ptr<TXSDecimal>>(&d)) return !*x;
    if (auto h = std::get_if<std::unique_ptr<TXSDateTime>>(&d)) return !*h;
    return false;
}

// A variant's XML Schema type name and its text.
std::pair<QString, QString> TipoETextoDaVariante(const QVariant &v)
{
    // Types without a case of their own travel as "string" with whatever toString gives, which for
    // an invalid variant is an empty text.
    switch (v.typeId()) {
    case QMetaType::Int: return {QStringLiteral("int"), v.toString()};
    case QMetaType::LongLong: return {QStringLiteral("long"), v.toString()};
    case QMetaType::Bool: return {QStringLiteral("boolean"), v.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case QMetaType::Double: return {QStringLiteral("double"), TextoDouble(v.toDouble())};
    default: return {QStringLiteral("string"), v.toString()};
    }
}

// Writes a request in the first style. Elemento opens a named position, Conteudo writes by kind,
// and Registro and Lista recurse through them. An exception leaves elements open, so the output of
// a failed write must be discarded.
class TEscritor {
public:
    explicit TEscritor(QByteArray *saida) : w(saida) {}
    QXmlStreamWriter w;

    void Elemento(const QString &ns, const QString &nome, const TEncaixe &e, const TSoapValor &v)
    {
        // An empty namespace stands for an unqualified element.
        if (ns.isEmpty())
            w.writeStartElement(nome);
        else
            w.writeStartElement(ns, nome);
        // With no value, a nillable position gets xsi:nil and any other an element without
        // content. Registro has already refused required fields for which that would be wrong.
        if (v.Nulo || Vazio(v.Dado)) {
            if (e.Nulavel)
                w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
            w.writeEndElement();
            return;
        }
        Conteudo(e, v.Dado);
        w.writeEndElement();
    }

private:
    void Conteudo(const TEncaixe &e, const TSoapDado &d)
    {
        // Guards the std::get calls below and applies the range of the narrow integers. It accepts
        // null pointers, so callers must have ruled them out with Vazio before the dereferences
        // that follow.
        if (!DadoDoTipo(d, e.Tipo))
            throw ESoapTipo(QStringLiteral("Valor de outro tipo para %1.").arg(e.NomeTipo.isEmpty() ? NomeXsd(e.Tipo) : e.NomeTipo));
        switch (e.Tipo) {
        case TSoapTipoCampo::Texto: w.writeCharacters(std::get<QString>(d)); break;
        case TSoapTipoCampo::Int32:
        case TSoapTipoCampo::Int16:
        case TSoapTipoCampo::UInt8: w.writeCharacters(QString::number(std::get<qint32>(d))); break;
        case TSoapTipoCampo::Xml: w.writeCharacters(std::get<QString>(d)); break;
        case TSoapTipoCampo::Int64: w.writeCharacters(QString::number(std::get<qint64>(d))); break;
        case TSoapTipoCampo::Booleano:
            w.writeCharacters(std::get<bool>(d) ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case TSoapTipoCampo::Double: w.writeCharacters(TextoDouble(std::get<double>(d))); break;
        case TSoapTipoCampo::Decimal: w.writeCharacters(std::get<std::unique_ptr<TXSDecimal>>(d)->Texto()); break;
        case TSoapTipoCampo::DataHora: w.writeCharacters(std::get<std::unique_ptr<TXSDateTime>>(d)->Texto()); break;
        case TSoapTipoCampo::Bytes: w.writeCharacters(QString::fromLatin1(std::get<QByteArray>(d).toBase64())); break;
        case TSoapTipoCampo::Qualquer: Qualquer(std::get<QVariant>(d)); break;
        case TSoapTipoCampo::Enumeracao: {
            // The upper bound needs the registry, and this is where it is checked on sending:
            // Define refused nothing but negative indexes.
            const TSoapTipoEnum &en = Tipos().EnumeracaoExigida(e.NsTipo, e.NomeTipo);
            const int i = std::get<TSoapEnum>(d).Indice;
            if (i < 0 || i >= en.Valores.size())
                throw ESoapTipo(QStringLiteral("Valor %1 fora da enumeração %2.").arg(i).arg(en.NomeXml));
            w.writeCharacters(en.Valores.at(i));
            break;
        }
        case TSoapTipoCampo::Registro: Registro(*std::get<std::unique_ptr<TRemotable>>(d)); break;
        case TSoapTipoCampo::Lista: Lista(e, *std::get<std::unique_ptr<TSoapLista>>(d)); break;
        }
    }

    void Qualquer(const QVariant &v)
    {
        const auto [tipo, texto] = TipoETextoDaVariante(v);
        // The prefix here is plain text inside an attribute value, so QXmlStreamWriter cannot
        // declare it by itself; it relies on the xsd declaration made by EscreveRequisicaoSoap.
        w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("xsd:") + tipo);
        w.writeCharacters(texto);
    }

    void Registro(const TRemotable &r)
    {
        const TSoapTipoRegistro &t = r.Tipo();
        // Follows the descriptor's order and not the order in which the setters were called.
        for (size_t i = 0; i < t.Campos.size(); ++i) {
            const TSoapCampo &c = t.Campos[i];
            const TSoapValor &v = r.Valor(int(i));
            if (!c.Obrigatorio && !v.Presente)
                continue;
            // A required element that may not be nil has no form for "no value":
            // refused before anything leaves, rather than sent empty.
            if (c.Obrigatorio && !c.Nulavel && (v.Nulo || Vazio(v.Dado)))
                throw ESoapTipo(QStringLiteral("O campo obrigatório %1.%2 está sem valor.").arg(t.NomeXml, c.Nome));
            const QString ns = c.NaoQualificado ? QString() : t.Ns;
            // An inline list has no wrapper: each item becomes an element with the field's own
            // name, directly in the parent. Three items give three sibling elements, and an empty
            // or null list gives none.
            if (c.EmLinha && c.Tipo == TSoapTipoCampo::Lista) {
                if (const auto &l = std::get<std::unique_ptr<TSoapLista>>(v.Dado))
                    for (int k = 0; k < l->Tamanho(); ++k)
                        Item(ns, c.Nome, l->Tipo(), l->Item(k));
                continue;
            }
            Elemento(ns, c.Nome, DoCampo(c), v);
        }
    }

    void Lista(const TEncaixe &e, const TSoapLista &l)
    {
        // Item elements take the namespace of the list type, which may differ from that of the
        // record around it.
        const QString nome = NomeElementoItem(l.Tipo(), e.NomeItem);
        for (int k = 0; k < l.Tamanho(); ++k)
            Item(l.Tipo().Ns, nome, l.Tipo(), l.Item(k));
    }

    void Item(const QString &ns, const QString &nome, const TSoapTipoLista &l, const TSoapDado &d)
    {
        // A record item is written where it is, never copied.
        const TEncaixe e = DoItem(l);
        if (ns.isEmpty())
            w.writeStartElement(nome);
        else
            w.writeStartElement(ns, nome);
        // Nil is written here whether or not the type says so, because leaving the item out would
        // shift the positions of those after it.
        if (Vazio(d))
            w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
        else
            Conteudo(e, d);
        w.writeEndElement();
    }
};

// ------------------------------------------------------------------ reader

class TLeitor {
public:
    TLeitor(const QByteArray &corpo, int profundidadeMaxima) : r(corpo), m_max(profundidadeMaxima) {}

    // The next token, refusing what SOAP forbids and counting the nesting.
    QXmlStreamReader::TokenType Le()
    {
        // Reading goes through here so that the depth count stays right; calling readNext
        // elsewhere would break Pula, Marcacao and TextoInterno.
        const QXmlStreamReader::TokenType t = r.readNext();
        switch (t) {
        case QXmlStreamReader::DTD:
            throw ESoapDtd(QStringLiteral("Mensagem SOAP com declaração de tipo de documento (DTD): recusada."));
        case QXmlStreamReader::EntityReference:
            throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP com entidade não declarada."));
        case QXmlStreamReader::Invalid:
            // Falha does not return, so control cannot run on into the next case.
            Falha();
        case QXmlStreamReader::StartElement:
            // With a limit of 3, a fourth element opened inside three others raises. The recursive
            // decoders are bounded by this as well.
            if (++m_profundidade > m_max)
                throw ESoapProfundidade(QStringLiteral("Resposta SOAP com elementos aninhados além de %1 níveis.").arg(m_max));
            break;
        case QXmlStreamReader::EndElement:
            // After an element's end the depth is that of its parent. The methods that read to the
            // end of an element depend on it.
            --m_profundidade;
            break;
        default:
            break;
        }
        return t;
    }

    // Moves to the next start or end element (or the document's end).
    QXmlStreamReader::TokenType Proximo()
    {
        // Text, comments and processing instructions between elements are passed over. Malformed
        // input does not loop, because Le raises on it.
        for (;;) {
            const QXmlStreamReader::TokenType t = Le();
            if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement
                || t == QXmlStreamReader::EndDocument)
                return t;
        }
    }

    [[noreturn]] void Falha()
    {
        // A truncated reply gets its own message, as it points to a cut transfer and not to bad
        // XML; the other errors carry the position.
        if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP incompleta (o documento termina antes do fim)."));
        throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP que não é XML válido (linha %1, coluna %2): %3")
                                        .arg(r.lineNumber())
                                        .arg(r.columnNumber())
                                        .arg(r.errorString()));
    }

    // The text of a simple element; a child element inside it is invalid.
    QString Texto()
    {
        // The parser may split one text into several tokens, around a comment or a CDATA section
        // for instance, so the pieces are added up until the end element.
        QString texto;
        for (;;) {
            const QXmlStreamReader::TokenType t = Le();
            if (t == QXmlStreamReader::Characters)
                texto += r.text();
            else if (t == QXmlStreamReader::EndElement)
                return texto;
            else if (t == QXmlStreamReader::StartElement)
                throw ESoapRespostaInvalida(QStringLiteral("Elemento %1 inesperado dentro de um valor simples.").arg(r.name()));
        }
    }

    // Skips the element just started, with everything inside it.
    void Pula()
    {
        // The element is already counted when this runs. If it opened at depth 5, fim is 4, and
        // the loop goes on while its descendants raise and lower the count above that.
        const int fim = m_profundidade - 1;
        while (m_profundidade > fim) {
            if (Proximo() == QXmlStreamReader::EndDocument)
                Falha();
        }
    }

    bool Nulo() const
    {
        // Reads the attributes of the current token, so it must be called before the reader moves
        // past the start element.
        const QStringView nil = r.attributes().value(kXsiNs, QStringLiteral("nil"));
        return nil == QLatin1String("true") || nil == QLatin1String("1");
    }

    // The value of the element just started, read to its end.
    TSoapValor Valor(const TEncaixe &e)
    {
        // Expects the reader on a start element and leaves it on the matching end element, which
        // is what lets the callers loop with Proximo.
        TSoapValor v;
        v.Presente = true;
        // A nil element is accepted for any kind, and its content is skipped. Registro is the one
        // that refuses nil in a field that does not allow it.
        if (Nulo()) {
            v.Nulo = true;
            v.Dado = DadoInicial(e.Tipo);
            Pula();
            return v;
        }
        // Copied because the view returned by r.name() belongs to the current token, and Texto
        // moves on before an error message may need it.
        const QString nome = r.name().toString();
        switch (e.Tipo) {
        case TSoapTipoCampo::Registro: {
            const TSoapTipoRegistro &t = Tipos().RegistroExigido(e.NsTipo, e.NomeTipo);
            v.Dado = Registro(t);
            return v;
        }
        case TSoapTipoCampo::Lista: {
            const TSoapTipoLista &l = Tipos().ListaExigida(e.NsTipo, e.NomeTipo);
            auto lista = std::make_unique<TSoapLista>(l);
            // Each child is taken as an item whatever its name. Valor consumes it whole, so the
            // first end element seen here is that of the list. Only the item's data is kept: a nil
            // record becomes a null pointer and a nil number 0.
            while (Proximo() == QXmlStreamReader::StartElement)
                lista->Adiciona(std::move(Valor(DoItem(l)).Dado));
            v.Dado = std::move(lista);
            return v;
        }
        case TSoapTipoCampo::Xml:
            v.Dado = Marcacao();
            return v;
        default:
            break;
        }
        const QString texto = Texto();
        v.Dado = Simples(e, nome, texto);
        return v;
    }

    // The markup inside the element just started, as received, read to its end.
    QString Marcacao()
    {
        QString texto;
        // The tokens are written out again through a second writer and not cut from the input. The
        // outer element's own tags are left out.
        QXmlStreamWriter saida(&texto);
        const int fim = m_profundidade - 1;
        for (;;) {
            Le();
            // Tested before the token is written, so the closing tag of the outer element is not
            // copied.
            if (m_profundidade <= fim)
                return texto;
            if (r.tokenType() == QXmlStreamReader::EndDocument)
                Falha();
            saida.writeCurrentToken(r);
        }
    }

    // Parses the text of a simple kind for both readers. Bad text raises ESoapRespostaInvalida,
    // which tells a wrong reply from a wrong argument, for which ESoapTipo is used.
    TSoapDado Simples(const TEncaixe &e, const QString &nome, const QString &bruto)
    {
        // Spaces are part of a text value but mere padding around a number, date or enumeration
        // name.
        const QString t = e.Tipo == TSoapTipoCampo::Texto || e.Tipo == TSoapTipoCampo::Qualquer ? bruto : bruto.trimmed();
        bool ok = true;
        // Builds the exception and leaves the throw to the call site, where the compiler can see
        // that the path ends. The quoted value is cut to 40 characters.
        const auto invalido = [&]() -> ESoapRespostaInvalida {
            return ESoapRespostaInvalida(QStringLiteral("Valor inválido no elemento %1 (%2): \"%3\".")
                                             .arg(nome, e.Tipo == TSoapTipoCampo::Enumeracao ? e.NomeTipo : NomeXsd(e.Tipo), t.left(40)));
        };
        switch (e.Tipo) {
        case TSoapTipoCampo::Texto: return t;
        // Becomes a variant holding a string; the element's xsi:type is not consulted.
        case TSoapTipoCampo::Qualquer: return QVariant(t);
        case TSoapTipoCampo::Int32: {
            // The conversion also fails on overflow and on empty text: 2147483648 is refused, not
            // wrapped.
            const qint32 n = t.toInt(&ok);
            if (!ok) throw invalido();
            return n;
        }
        case TSoapTipoCampo::Int64: {
            const qint64 n = t.toLongLong(&ok);
            if (!ok) throw invalido();
            return n;
        }
        case TSoapTipoCampo::Int16:
        case TSoapTipoCampo::UInt8: {
            // Out of the kind's range is a wrong value, never a wrapped one.
            const qint32 n = t.toInt(&ok);
            if (!ok || !DadoDoTipo(n, e.Tipo)) throw invalido();
            return n;
        }
        case TSoapTipoCampo::Booleano:
            // These four spellings are the whole of XML Schema's boolean, in lower case; "True" is
            // invalid.
            if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
            if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
            throw invalido();
        case TSoapTipoCampo::Double:
            if (t == QLatin1String("INF")) return std::numeric_limits<double>::infinity();
            if (t == QLatin1String("-INF")) return -std::numeric_limits<double>::infinity();
            if (t == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
            {
                const double d = t.toDouble(&ok);
                if (!ok) throw invalido();
                return d;
            }
        case TSoapTipoCampo::Decimal:
            // Tested first because the constructor would raise ESoapTipo, the wrong kind of error
            // for a reply.
            if (!TXSDecimal::Valido(t)) throw invalido();
            return std::make_unique<TXSDecimal>(t);
        case TSoapTipoCampo::DataHora:
            // DoTexto reports bad text as ESoapTipo, which is translated here into the error for
            // an invalid reply.
            try {
                return TXSDateTime::DoTexto(t);
            } catch (const ESoapTipo &) {
                throw invalido();
            }
        case TSoapTipoCampo::Bytes: {
            // Without the abort option Qt would skip illegal characters and return damaged bytes
            // as if they were good.
            const auto b = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!b) throw invalido();
            return *b;
        }
        case TSoapTipoCampo::Enumeracao: {
            const TSoapTipoEnum &en = Tipos().EnumeracaoExigida(e.NsTipo, e.NomeTipo);
            // The match is exact, case included, and what is stored is the position in the type's
            // list of values.
            const int i = int(en.Valores.indexOf(t));
            if (i < 0)
                throw ESoapRespostaInvalida(QStringLiteral("A enumeração %1 não tem o valor \"%2\" recebido.").arg(en.NomeXml, t.left(60)));
            return TSoapEnum{i};
        }
        default:
            throw invalido();
        }
    }

    // Reads the children of the current element into a new record. Elements may come in any order;
    // when a field that is not an inline list is repeated, the last one stands.
    std::unique_ptr<TRemotable> Registro(const TSoapTipoRegistro &t)
    {
        auto registro = std::make_unique<TRemotable>(t);
        // One slot per field. The items of an inline list are siblings of the other fields and may
        // be mixed with them, so they gather here until the record ends.
        std::vector<std::unique_ptr<TSoapLista>> emLinha(t.Campos.size());
        while (Proximo() == QXmlStreamReader::StartElement) {
            // Compares the local name and ignores the namespace. An unknown element is skipped
            // whole, so a service can add fields without breaking the reader.
            const int i = t.IndiceCampo(r.name());
            if (i < 0) {
                Pula();
                continue;
            }
            const TSoapCampo &c = t.Campos[size_t(i)];
            if (c.EmLinha && c.Tipo == TSoapTipoCampo::Lista) {
                const TSoapTipoLista &l = Tipos().ListaExigida(c.NsTipo, c.NomeTipo);
                if (!emLinha[size_t(i)])
                    emLinha[size_t(i)] = std::make_unique<TSoapLista>(l);
                emLinha[size_t(i)]->Adiciona(std::move(Valor(DoItem(l)).Dado));
                continue;
            }
            TSoapValor v = Valor(DoCampo(c));
            // Define would refuse this as well, but with ESoapTipo; testing here blames the reply.
            if (v.Nulo && !c.Nulavel)
                throw ESoapRespostaInvalida(QStringLiteral("O campo %1.%2 veio nulo e não aceita nulo.").arg(t.NomeXml, c.Nome));
            registro->Define(i, std::move(v));
        }
        // Only lists that received an item are defined. With none, the field stays not present and
        // holds a null pointer.
        for (size_t i = 0; i < emLinha.size(); ++i)
            if (emLinha[i])
                registro->Define(int(i), TSoapValor{true, false, std::move(emLinha[i])});
        return registro;
    }

    // Moves into the envelope's body and stops at its first element;
    // raises the fault when that element is one.
    bool Corpo()
    {
        // The namespace is checked along with the name, so a SOAP 1.2 envelope, which uses another
        // one, is refused.
        if (Proximo() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Envelope")
            || r.namespaceUri() != kSoapEnvelopeNs)
            throw ESoapRespostaInvalida(QStringLiteral("A resposta não é um envelope SOAP 1.1."));
        // Anything before Body, such as Header, is skipped without being interpreted.
        for (;;) {
            if (Proximo() != QXmlStreamReader::StartElement)
                throw ESoapRespostaInvalida(QStringLiteral("Envelope SOAP sem corpo (Body)."));
            if (r.name() == QLatin1String("Body") && r.namespaceUri() == kSoapEnvelopeNs)
                break;
            Pula();
        }
        // An empty body is reported as false and not as an error, because the callers treat it
        // differently.
        if (Proximo() != QXmlStreamReader::StartElement)
            return false;
        // Fault does not return, so when this method returns true the reader stands on an ordinary
        // first element.
        if (r.name() == QLatin1String("Fault") && r.namespaceUri() == kSoapEnvelopeNs)
            Fault();
        return true;
    }

    [[noreturn]] void Fault()
    {
        QString codigo, texto, detalhe;
        // The children are known by local name and may come in any order. Others, such as
        // faultactor, are skipped, and a part that is missing stays empty in the exception.
        while (Proximo() == QXmlStreamReader::StartElement) {
            const QString nome = r.name().toString();
            if (nome == QLatin1String("faultcode"))
                codigo = Texto().trimmed();
            else if (nome == QLatin1String("faultstring"))
                texto = Texto().trimmed();
            else if (nome == QLatin1String("detail"))
                detalhe = TextoInterno();
            else
                Pula();
        }
        throw ESoapFault(codigo, texto, detalhe);
    }

    // The text inside an element and its children, children's text joined.
    QString TextoInterno()
    {
        QString texto;
        // Same depth rule as in Pula: ends once the count falls below the level of the element
        // being read.
        const int fim = m_profundidade - 1;
        while (m_profundidade > fim)
            if (Le() == QXmlStreamReader::Characters)
                texto += r.text();
        return texto.trimmed();
    }

    // The rest of the document must close cleanly.
    void Fim()
    {
        // Passes the closing tags of Body and Envelope and skips whatever elements are left. A cut
        // or malformed tail raises inside Le, so a result is not returned from a broken document.
        while (!r.atEnd()) {
            const QXmlStreamReader::TokenType t = Proximo();
            if (t == QXmlStreamReader::EndDocument)
                return;
            if (t == QXmlStreamReader::StartElement)
                Pula();
        }
        if (r.hasError())
            Falha();
    }

    // Public because the callers outside the class look at the name, namespace and attributes of
    // the current element.
    QXmlStreamReader r;

private:
    int m_max;
    // How many elements are open at the current token.
    int m_profundidade = 0;
};

} // namespace

QByteArray EscreveRequisicaoSoap(const TSoapInterface &interface, const TSoapOperacao &operacao,
                                 const std::vector<TSoapValor> &argumentos)
{
    // Arguments match parameters by position, so a different count would pair values with the
    // wrong names.
    if (argumentos.size() != operacao.Parametros.size())
        throw ESoapTipo(QStringLiteral("A operação %1 recebe %2 parâmetro(s), não %3.")
                            .arg(operacao.Nome)
                            .arg(operacao.Parametros.size())
                            .arg(argumentos.size()));
    QByteArray saida;
    TEscritor e(&saida);
    e.w.writeStartDocument();
    // Declared before any element is open, so all three land on Envelope and stay in scope for the
    // whole message.
    e.w.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soap"));
    e.w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    e.w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    e.w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    e.w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    // The Body start tag is still open here, so the svc declaration goes there and covers the
    // operation and its qualified parameters.
    e.w.writeNamespace(interface.Ns, QStringLiteral("svc"));
    e.w.writeStartElement(interface.Ns, operacao.Nome);
    for (size_t i = 0; i < argumentos.size(); ++i) {
        // Every parameter element is written, present or not.
        const TSoapParametro &p = operacao.Parametros[i];
        // A simple value that may not be nil has no form for "no value" (an
        // empty dateTime or decimal is not one): refused before anything
        // leaves, rather than sent empty.
        const bool semValor = argumentos[i].Nulo || Vazio(argumentos[i].Dado);
        // Records and lists are exempt: without a value they are sent as an empty element.
        if (semValor && !p.Nulavel && p.Tipo != TSoapTipoCampo::Registro && p.Tipo != TSoapTipoCampo::Lista)
            throw ESoapTipo(QStringLiteral("O parâmetro %1 de %2 está sem valor.").arg(p.Nome, operacao.Nome));
        e.Elemento(p.NaoQualificado ? QString() : interface.Ns, p.Nome, DoParametro(p), argumentos[i]);
    }
    e.w.writeEndElement();
    e.w.writeEndElement();
    e.w.writeEndElement();
    e.w.writeEndDocument();
    return saida;
}

TSoapValor LeRespostaSoap(const QByteArray &corpo, const TSoapInterface &interface, const TSoapOperacao &operacao,
                          int profundidadeMaxima)
{
    TLeitor l(corpo, profundidadeMaxima);
    if (!l.Corpo())
        throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP com corpo vazio."));
    // An operation named Soma is answered by SomaResponse, in the interface's namespace.
    const QString esperado = operacao.Nome + QStringLiteral("Response");
    if (l.r.name() != esperado || l.r.namespaceUri() != interface.Ns)
        throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP inesperada: %1 em vez de %2.").arg(l.r.name(), esperado));
    TSoapValor resultado;
    // Gives a missing result the right kind. Presente stays false, which is how the caller can
    // tell that nothing came.
    resultado.Dado = DadoInicial(operacao.Retorno.Tipo);
    while (l.Proximo() == QXmlStreamReader::StartElement) {
        // The first element with the result's name counts; repeats and other elements are skipped.
        if (l.r.name() == operacao.Retorno.Nome && !resultado.Presente)
            resultado = l.Valor(DoParametro(operacao.Retorno));
        else
            l.Pula();
    }
    // Must come before the return: it is what proves that the document closes properly after the
    // result.
    l.Fim();
    // A list result the reply leaves out is an empty list, so the caller
    // walks it like any other.
    if (!resultado.Presente && operacao.Retorno.Tipo == TSoapTipoCampo::Lista)
        resultado.Dado = std::make_unique<TSoapLista>(Tipos().ListaExigida(operacao.Retorno.NsTipo, operacao.Retorno.NomeTipo));
    return resultado;
}

void LevantaFaultSeHouver(const QByteArray &corpo, int profundidadeMaxima)
{
    TLeitor l(corpo, profundidadeMaxima);
    // Corpo raises ESoapFault when the body starts with a fault. ESoapFault derives from
    // ESoapError, so its handler has to come first or the second would swallow it. A body that is
    // not SOAP, such as an HTML error page, returns quietly and leaves the caller to report its
    // own error.
    try {
        l.Corpo();
    } catch (const ESoapFault &) {
        throw;
    } catch (const ESoapError &) {
    }
}

// ================================================================= RPC/encoded

namespace {

const QString kSoapEncNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

// The lexical XML Schema form of a value handed to a text parameter, so a
// caller's boolean, number or date reaches a service that takes only text
// as the service expects it ("true", "1.5", "2024-05-01T10:00:00").
QString TextoDeParametro(const TSoapDado &d)
{
    if (auto t = std::get_if<QString>(&d)) return *t;
    if (auto b = std::get_if<bool>(&d)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (auto n = std::get_if<qint32>(&d)) return QString::number(*n);
    if (auto n = std::get_if<qint64>(&d)) return QString::number(*n);
    // A null pointer does not match and falls through to the throw. Acessor normally filters those
    // out before this point.
    if (auto x = std::get_if<std::unique_ptr<TXSDecimal>>(&d); x && *x) return (*x)->Texto();
    if (auto h = std::get_if<std::unique_ptr<TXSDateTime>>(&d); h && *h) return (*h)->Texto();
    throw ESoapTipo(QStringLiteral("Valor que não se escreve como texto."));
}

// Writes a request in the RPC/encoded style. Every value carries its type, so each branch of
// Conteudo must write its attributes before any text or child: once the start tag is closed, no
// attribute can be added.
class TEscritorRpc {
public:
    // Collects characters and not bytes, because the message encoding is chosen later, in
    // CodificaMensagem.
    explicit TEscritorRpc(QString *saida) : w(saida) {}
    QXmlStreamWriter w;

    // An accessor: unqualified, with its xsi:type, or xsi:nil when it holds nothing.
    void Acessor(const QString &nome, const TEncaixe &e, const TSoapValor &v)
    {
        w.writeStartElement(nome);
        // Unlike TEscritor::Elemento, this writes nil without asking whether the position is
        // nillable.
        if (v.Nulo || Vazio(v.Dado)) {
            w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
            w.writeEndElement();
            return;
        }
        Conteudo(e, v.Dado);
        w.writeEndElement();
    }

private:
    QString Prefixo(const QString &ns)
    {
        // These two prefixes are fixed because EscreveRequisicaoRpc declares them on Envelope.
        if (ns == kXsdNs)
            return QStringLiteral("xsd");
        if (ns == kSoapEncNs)
            return QStringLiteral("SOAP-ENC");
        auto it = m_prefixos.find(ns);
        // Other namespaces are numbered as they first appear, ns1, then ns2, and keep the prefix
        // for the rest of the message.
        if (it == m_prefixos.end())
            it = m_prefixos.insert(ns, QStringLiteral("ns%1").arg(m_prefixos.size() + 1));
        return *it;
    }

    // xsi:type names a type by a prefix that must be declared where it is used.
    void AtributoTipo(const QString &ns, const QString &nome)
    {
        const QString prefixo = Prefixo(ns);
        // Declared again on each element that uses it, since an earlier declaration ended with its
        // own element.
        if (ns != kXsdNs && ns != kSoapEncNs)
            w.writeNamespace(ns, prefixo);
        w.writeAttribute(kXsiNs, QStringLiteral("type"), prefixo + u':' + nome);
    }

    void Conteudo(const TEncaixe &e, const TSoapDado &d)
    {
        // Comes before the kind check on purpose: a text position accepts other kinds of value, so
        // a true is sent as the xsd:string "true".
        if (e.Tipo == TSoapTipoCampo::Texto) {
            AtributoTipo(kXsdNs, QStringLiteral("string"));
            w.writeCharacters(TextoDeParametro(d));
            return;
        }
        if (!DadoDoTipo(d, e.Tipo))
            throw ESoapTipo(QStringLiteral("Valor de outro tipo para %1.").arg(e.NomeTipo.isEmpty() ? NomeXsd(e.Tipo) : e.NomeTipo));
        switch (e.Tipo) {
        case TSoapTipoCampo::Qualquer: Variante(std::get<QVariant>(d)); return;
        case TSoapTipoCampo::Registro: {
            const TRemotable &r = *std::get<std::unique_ptr<TRemotable>>(d);
            // The type comes from the record's own descriptor and not from the position that holds
            // it.
            AtributoTipo(r.Tipo().Ns, r.Tipo().NomeXml);
            Campos(r);
            return;
        }
        case TSoapTipoCampo::Lista: {
            const TSoapLista &l = *std::get<std::unique_ptr<TSoapLista>>(d);
            const TEncaixe item = DoItem(l.Tipo());
            AtributoTipo(kSoapEncNs, QStringLiteral("Array"));
            // Records and enumerations have a type in a service namespace, which needs its own
            // declaration; simple items use xsd.
            const bool composto = item.Tipo == TSoapTipoCampo::Registro || item.Tipo == TSoapTipoCampo::Enumeracao;
            const QString nsItem = composto ? item.NsTipo : kXsdNs;
            const QString prefixo = Prefixo(nsItem);
            if (composto)
                w.writeNamespace(nsItem, prefixo);
            // States the item type and the count, for example "xsd:int[3]" for three integers. The
            // count includes nil items, which are written too.
            w.writeAttribute(kSoapEncNs, QStringLiteral("arrayType"),
                             QStringLiteral("%1:%2[%3]").arg(prefixo, composto ? item.NomeTipo : NomeXsd(item.Tipo)).arg(l.Tamanho()));
            for (int k = 0; k < l.Tamanho(); ++k) {
                w.writeStartElement(QStringLiteral("item"));
                if (Vazio(l.Item(k)))
                    w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
                else
                    Conteudo(item, l.Item(k));
                w.writeEndElement();
            }
            return;
        }
        case TSoapTipoCampo::Enumeracao: {
            const TSoapTipoEnum &en = Tipos().EnumeracaoExigida(e.NsTipo, e.NomeTipo);
            const int i = std::get<TSoapEnum>(d).Indice;
            if (i < 0 || i >= en.Valores.size())
                throw ESoapTipo(QStringLiteral("Valor %1 fora da enumeração %2.").arg(i).arg(en.NomeXml));
            AtributoTipo(en.Ns, en.NomeXml);
            w.writeCharacters(en.Valores.at(i));
            return;
        }
        default: break;
        }
        // One place labels all the simple kinds, which is why their text is written by a second
        // switch after it.
        AtributoTipo(kXsdNs, NomeXsd(e.Tipo));
        switch (e.Tipo) {
        case TSoapTipoCampo::Int32:
        case TSoapTipoCampo::Int16:
        case TSoapTipoCampo::UInt8: w.writeCharacters(QString::number(std::get<qint32>(d))); break;
        case TSoapTipoCampo::Int64: w.writeCharacters(QString::number(std::get<qint64>(d))); break;
        case TSoapTipoCampo::Booleano: w.writeCharacters(std::get<bool>(d) ? QStringLiteral("true") : QStringLiteral("false")); break;
        case TSoapTipoCampo::Double: w.writeCharacters(TextoDouble(std::get<double>(d))); break;
        case TSoapTipoCampo::Decimal: w.writeCharacters(std::get<std::unique_ptr<TXSDecimal>>(d)->Texto()); break;
        case TSoapTipoCampo::DataHora: w.writeCharacters(std::get<std::unique_ptr<TXSDateTime>>(d)->Texto()); break;
        case TSoapTipoCampo::Bytes: w.writeCharacters(QString::fromLatin1(std::get<QByteArray>(d).toBase64())); break;
        case TSoapTipoCampo::Xml: w.writeCharacters(std::get<QString>(d)); break;
        default: break;
        }
    }

    void Variante(const QVariant &v)
    {
        // An invalid variant has no type to state, so it goes as nil. The test has to come first,
        // since TipoETextoDaVariante would make it an empty string.
        if (!v.isValid()) {
            w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
            return;
        }
        const auto [tipo, texto] = TipoETextoDaVariante(v);
        AtributoTipo(kXsdNs, tipo);
        w.writeCharacters(texto);
    }

    // Every required field, and every optional field that was set, as an
    // accessor; an empty text is still an element.
    void Campos(const TRemotable &r)
    {
        const TSoapTipoRegistro &t = r.Tipo();
        for (size_t i = 0; i < t.Campos.size(); ++i) {
            const TSoapCampo &c = t.Campos[i];
            const TSoapValor &v = r.Valor(int(i));
            if (c.Obrigatorio || v.Presente)
                Acessor(c.Nome, DoCampo(c), v);
        }
    }

    QHash<QString, QString> m_prefixos;
};

// An element of a reply, read whole so that href references can be
// followed to elements written after them.
struct TNo {
    QString Nome;
    QString Id;
    // As received, with its "#"; empty when the element holds its own value.
    QString Href;
    bool Nulo = false;
    // The element's direct text, untrimmed; text inside children belongs to them.
    QString Texto;
    // Held by pointer so that nodes keep their address while the vector grows or is moved; m_ids
    // depends on that.
    std::vector<std::unique_ptr<TNo>> Filhos;
};

// Decodes an RPC/encoded reply in two steps: Corpo loads and indexes the whole body, then Valor
// builds typed values from the nodes. Corpo must run first, and the nodes it returns must stay
// alive while Alvo or Valor is used, because the index does not own them.
class TLeitorRpc {
public:
    TLeitorRpc(const QByteArray &corpo, int profundidadeMaxima) : l(corpo, profundidadeMaxima), m_max(profundidadeMaxima) {}
    TLeitor l;

    // The body's elements: the response first, then any multi-referenced values.
    std::vector<std::unique_ptr<TNo>> Corpo()
    {
        std::vector<std::unique_ptr<TNo>> nos;
        if (!l.Corpo())
            throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP com corpo vazio."));
        // The reader already stands on the first element when l.Corpo returns, so that one is read
        // before Proximo is called.
        do {
            nos.push_back(No());
        } while (l.Proximo() == QXmlStreamReader::StartElement);
        l.Fim();
        // Indexed once everything has been read, so a reference may point to an element that comes
        // later.
        for (const auto &n : nos)
            Indexa(*n);
        return nos;
    }

    // The element a reference points to, or the element itself.
    const TNo &Alvo(const TNo &n, int saltos = 0) const
    {
        if (n.Href.isEmpty())
            return n;
        // A target may itself be a reference. When two refer to each other, the chain ends here
        // once the hops exceed the limit.
        if (saltos > m_max)
            throw ESoapRespostaInvalida(QStringLiteral("Referências SOAP em ciclo."));
        if (!n.Href.startsWith(u'#'))
            throw ESoapRespostaInvalida(QStringLiteral("Referência SOAP externa não aceita: %1.").arg(n.Href.left(60)));
        // Drops the "#", so "#id1" looks up "id1". An unknown id gives null.
        const TNo *alvo = m_ids.value(n.Href.mid(1));
        if (!alvo)
            throw ESoapRespostaInvalida(QStringLiteral("Referência SOAP a um id inexistente: %1.").arg(n.Href.left(60)));
        return Alvo(*alvo, saltos + 1);
    }

    TSoapValor Valor(const TNo &no, const TEncaixe &e, int nivel = 0)
    {
        // The limit in Le counts written nesting, but a reference can point back to an element
        // that contains it. This count follows the values as they unfold and stops that recursion.
        if (nivel > m_max)
            throw ESoapProfundidade(QStringLiteral("Resposta SOAP com valores aninhados além de %1 níveis.").arg(m_max));
        // Shared references are copied where they are used; a small reply
        // must not unfold into an unbounded number of values.
        if (++m_valores > kMaximoValores)
            throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP com referências que se desdobram em valores demais."));
        // Nil, children and text are taken from the target from here on; the referring element
        // supplies nothing but its name, which the caller has already matched.
        const TNo &n = Alvo(no);
        TSoapValor v;
        v.Presente = true;
        if (n.Nulo) {
            v.Nulo = true;
            v.Dado = DadoInicial(e.Tipo);
            return v;
        }
        switch (e.Tipo) {
        case TSoapTipoCampo::Registro: {
            const TSoapTipoRegistro &t = Tipos().RegistroExigido(e.NsTipo, e.NomeTipo);
            auto registro = std::make_unique<TRemotable>(t);
            for (const auto &filho : n.Filhos) {
                // Unknown children are ignored, as in TLeitor::Registro, and a repeated field
                // keeps its last value.
                const int i = t.IndiceCampo(filho->Nome);
                if (i < 0)
                    continue;
                registro->Define(i, Valor(*filho, DoCampo(t.Campos[size_t(i)]), nivel + 1));
            }
            v.Dado = std::move(registro);
            return v;
        }
        case TSoapTipoCampo::Lista: {
            const TSoapTipoLista &lt = Tipos().ListaExigida(e.NsTipo, e.NomeTipo);
            auto lista = std::make_unique<TSoapLista>(lt);
            for (const auto &filho : n.Filhos)
                lista->Adiciona(std::move(Valor(*filho, DoItem(lt), nivel + 1).Dado));
            v.Dado = std::move(lista);
            return v;
        }
        default: break;
        }
        // A simple value cannot have children. Qualquer is let through, and its direct text is
        // what gets kept.
        if (!n.Filhos.empty() && e.Tipo != TSoapTipoCampo::Qualquer)
            throw ESoapRespostaInvalida(QStringLiteral("Elemento %1 inesperado dentro de um valor simples.").arg(n.Filhos[0]->Nome));
        v.Dado = l.Simples(e, n.Nome, n.Texto);
        return v;
    }

private:
    // Loads the current element and its descendants. The name and attributes are copied before the
    // first Le, which discards them, and the recursion is bounded by the depth limit there.
    std::unique_ptr<TNo> No()
    {
        auto n = std::make_unique<TNo>();
        n->Nome = l.r.name().toString();
        const QXmlStreamAttributes a = l.r.attributes();
        n->Id = a.value(QStringLiteral("id")).toString();
        n->Href = a.value(QStringLiteral("href")).toString();
        n->Nulo = l.Nulo();
        for (;;) {
            const QXmlStreamReader::TokenType t = l.Le();
            if (t == QXmlStreamReader::Characters)
                n->Texto += l.r.text();
            else if (t == QXmlStreamReader::StartElement)
                n->Filhos.push_back(No());
            else if (t == QXmlStreamReader::EndElement)
                return n;
            else if (t == QXmlStreamReader::EndDocument)
                l.Falha();
        }
    }

    void Indexa(const TNo &n)
    {
        // If an id is repeated, the element visited last takes its place in the index.
        if (!n.Id.isEmpty())
            m_ids.insert(n.Id, &n);
        for (const auto &f : n.Filhos)
            Indexa(*f);
    }

    static constexpr int kMaximoValores = 1000000;
    int m_max;
    int m_valores = 0;
    QHash<QString, const TNo *> m_ids;
};

} // namespace

// Adds the XML declaration and encodes the text. The xml given must not bring a declaration of its
// own.
QByteArray CodificaMensagem(const QString &xml, const QString &codificacao)
{
    const QString nome = codificacao.isEmpty() ? QStringLiteral("UTF-8") : codificacao;
    QStringEncoder codificador(nome.toLatin1().constData());
    // Qt does not know the encoding name. Refusing here keeps the message from being sent in some
    // other encoding than the one it declares.
    if (!codificador.isValid())
        throw ESoapCodificacao(QStringLiteral("Codificação de mensagem SOAP desconhecida: %1.").arg(nome));
    // The declaration uses the same name as the encoder and is encoded with the rest, so header
    // and bytes agree.
    const QString declarada = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(nome) + xml;
    QByteArray saida = codificador.encode(declarada);
    if (codificador.hasError()) {
        // Name the character, never the text around it (it may be a password).
        for (const QChar c : xml) {
            // A new encoder for each character, because the error state of one persists and would
            // blame every character after the first bad one. The conversion to QByteArray matters:
            // encode alone does no work until its result is converted.
            QStringEncoder um(nome.toLatin1().constData());
            (void)QByteArray(um.encode(QString(c)));
            if (um.hasError())
                throw ESoapCodificacao(QStringLiteral("O caractere U+%1 não pode ser enviado na codificação %2.")
                                           .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'), nome));
        }
        // Reached when the whole fails although no single character does so by itself.
        throw ESoapCodificacao(QStringLiteral("A mensagem não pode ser enviada na codificação %1.").arg(nome));
    }
    return saida;
}

QByteArray EscreveRequisicaoRpc(const TSoapInterface &interface, const TSoapOperacao &operacao,
                                const std::vector<TSoapValor> &argumentos)
{
    // Output parameters count too: the vector needs a slot for each of them, although the loop
    // below does not send it.
    if (argumentos.size() != operacao.Parametros.size())
        throw ESoapTipo(QStringLiteral("A operação %1 recebe %2 parâmetro(s), não %3.")
                            .arg(operacao.Nome)
                            .arg(operacao.Parametros.size())
                            .arg(argumentos.size()));
    QString xml;
    TEscritorRpc e(&xml);
    // No writeStartDocument here, since CodificaMensagem supplies the declaration.
    e.w.writeNamespace(kSoapEnvelopeNs, QStringLiteral("SOAP-ENV"));
    e.w.writeNamespace(kSoapEncNs, QStringLiteral("SOAP-ENC"));
    e.w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    e.w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    e.w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    e.w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncNs);
    e.w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    // Declared on Body, whose start tag is still open. It is distinct from the ns1 that Prefixo
    // may hand out, as XML prefixes are case-sensitive.
    e.w.writeNamespace(interface.Ns, QStringLiteral("NS1"));
    e.w.writeStartElement(interface.Ns, operacao.Nome);
    for (size_t i = 0; i < argumentos.size(); ++i) {
        // Out parameters come back only.
        const TSoapParametro &p = operacao.Parametros[i];
        if (p.Sentido != TSoapParametro::Saida)
            e.Acessor(p.Nome, DoParametro(p), argumentos[i]);
    }
    e.w.writeEndElement();
    e.w.writeEndElement();
    e.w.writeEndElement();
    return CodificaMensagem(xml, interface.Codificacao);
}

TRespostaRpc LeRespostaRpc(const QByteArray &corpo, const TSoapInterface &interface, const TSoapOperacao &operacao,
                           int profundidadeMaxima)
{
    TLeitorRpc l(corpo, profundidadeMaxima);
    // Has to live to the end of the function: l keeps pointers into these nodes.
    const std::vector<std::unique_ptr<TNo>> nos = l.Corpo();
    // Corpo raises on an empty body, so there is a first node. It may itself be a reference, hence
    // the lookup.
    const TNo &resposta = l.Alvo(*nos.front());
    const QString esperado = operacao.Nome + QStringLiteral("Response");
    // Compares the name alone; the namespace is not examined in this style.
    if (resposta.Nome != esperado)
        throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP inesperada: %1 em vez de %2.").arg(resposta.Nome, esperado));
    Q_UNUSED(interface);
    TRespostaRpc r;
    r.Resultado.Dado = DadoInicial(operacao.Retorno.Tipo);
    for (const auto &filho : resposta.Filhos) {
        bool parametro = false;
        for (size_t i = 0; i < operacao.Parametros.size(); ++i) {
            const TSoapParametro &p = operacao.Parametros[i];
            // Parameters are tried before the return value, so an element whose name fits both
            // goes to the parameter. Input-only parameters are passed over.
            if (p.Sentido != TSoapParametro::Entrada && p.Nome == filho->Nome) {
                // Stores the parameter's index in the operation along with the value, since the
                // reply may list them in any order or leave some out.
                r.Devolvidos.emplace_back(int(i), l.Valor(*filho, DoParametro(p)));
                parametro = true;
                break;
            }
        }
        // The first element accepted as the result stands, and an operation without a return value
        // takes none.
        if (parametro || operacao.SemRetorno || r.Resultado.Presente)
            continue;
        // Accepts the generic names "return" and "result" besides the declared one. If none
        // appears, the result keeps Presente false, and a list stays a null pointer here, unlike
        // in LeRespostaSoap.
        if (filho->Nome == operacao.Retorno.Nome || filho->Nome == QLatin1String("return")
            || filho->Nome == QLatin1String("result"))
            r.Resultado = l.Valor(*filho, DoParametro(operacao.Retorno));
    }
    return r;
}
