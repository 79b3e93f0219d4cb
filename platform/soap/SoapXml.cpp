#include "platform/soap/SoapXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <limits>

ESoapFault::ESoapFault(const QString &codigo, const QString &texto, const QString &detalhe)
    : ESoapError(QStringLiteral("Falha SOAP %1: %2").arg(codigo, texto)), Codigo(codigo), Texto(texto), Detalhe(detalhe)
{
}

namespace {

// Where a value sits: a field, a parameter or a list item, reduced to what
// writing and reading it needs.
struct TEncaixe {
    TSoapTipoCampo Tipo = TSoapTipoCampo::Texto;
    QString NsTipo;
    QString NomeTipo;
    QString NomeItem;
    bool Nulavel = false;
};

TEncaixe DoCampo(const TSoapCampo &c) { return {c.Tipo, c.NsTipo, c.NomeTipo, c.NomeItem, c.Nulavel}; }
TEncaixe DoParametro(const TSoapParametro &p) { return {p.Tipo, p.NsTipo, p.NomeTipo, p.NomeItem, p.Nulavel}; }

TEncaixe DoItem(const TSoapTipoLista &l) { return {l.TipoItem, l.NsItem, l.NomeTipoItem, QString(), false}; }

// The element name of a list's items: the registered item name, else the
// XML name of the item type, else the XML Schema name of the simple kind.
QString NomeElementoItem(const TSoapTipoLista &lista, const QString &nomeRegistrado)
{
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
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(d, 'g', 17);
}

class TEscritor {
public:
    explicit TEscritor(QByteArray *saida) : w(saida) {}
    QXmlStreamWriter w;

    void Elemento(const QString &ns, const QString &nome, const TEncaixe &e, const TSoapValor &v)
    {
        if (ns.isEmpty())
            w.writeStartElement(nome);
        else
            w.writeStartElement(ns, nome);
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
    static bool Vazio(const TSoapDado &d)
    {
        if (auto r = std::get_if<std::unique_ptr<TRemotable>>(&d)) return !*r;
        if (auto l = std::get_if<std::unique_ptr<TSoapLista>>(&d)) return !*l;
        if (auto x = std::get_if<std::unique_ptr<TXSDecimal>>(&d)) return !*x;
        if (auto h = std::get_if<std::unique_ptr<TXSDateTime>>(&d)) return !*h;
        return false;
    }

    void Conteudo(const TEncaixe &e, const TSoapDado &d)
    {
        if (!DadoDoTipo(d, e.Tipo))
            throw ESoapTipo(QStringLiteral("Valor de outro tipo para %1.").arg(e.NomeTipo.isEmpty() ? NomeXsd(e.Tipo) : e.NomeTipo));
        switch (e.Tipo) {
        case TSoapTipoCampo::Texto: w.writeCharacters(std::get<QString>(d)); break;
        case TSoapTipoCampo::Int32: w.writeCharacters(QString::number(std::get<qint32>(d))); break;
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
        QString tipo = QStringLiteral("string");
        QString texto = v.toString();
        switch (v.typeId()) {
        case QMetaType::Int: tipo = QStringLiteral("int"); break;
        case QMetaType::LongLong: tipo = QStringLiteral("long"); break;
        case QMetaType::Bool: tipo = QStringLiteral("boolean"); texto = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
        case QMetaType::Double: tipo = QStringLiteral("double"); texto = TextoDouble(v.toDouble()); break;
        default: break;
        }
        w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("xsd:") + tipo);
        w.writeCharacters(texto);
    }

    void Registro(const TRemotable &r)
    {
        const TSoapTipoRegistro &t = r.Tipo();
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
        const QXmlStreamReader::TokenType t = r.readNext();
        switch (t) {
        case QXmlStreamReader::DTD:
            throw ESoapDtd(QStringLiteral("Mensagem SOAP com declaração de tipo de documento (DTD): recusada."));
        case QXmlStreamReader::EntityReference:
            throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP com entidade não declarada."));
        case QXmlStreamReader::Invalid:
            Falha();
        case QXmlStreamReader::StartElement:
            if (++m_profundidade > m_max)
                throw ESoapProfundidade(QStringLiteral("Resposta SOAP com elementos aninhados além de %1 níveis.").arg(m_max));
            break;
        case QXmlStreamReader::EndElement:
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
        for (;;) {
            const QXmlStreamReader::TokenType t = Le();
            if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement
                || t == QXmlStreamReader::EndDocument)
                return t;
        }
    }

    [[noreturn]] void Falha()
    {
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
        const int fim = m_profundidade - 1;
        while (m_profundidade > fim) {
            if (Proximo() == QXmlStreamReader::EndDocument)
                Falha();
        }
    }

    bool Nulo() const
    {
        const QStringView nil = r.attributes().value(kXsiNs, QStringLiteral("nil"));
        return nil == QLatin1String("true") || nil == QLatin1String("1");
    }

    // The value of the element just started, read to its end.
    TSoapValor Valor(const TEncaixe &e)
    {
        TSoapValor v;
        v.Presente = true;
        if (Nulo()) {
            v.Nulo = true;
            v.Dado = DadoInicial(e.Tipo);
            Pula();
            return v;
        }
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
            while (Proximo() == QXmlStreamReader::StartElement)
                lista->Adiciona(std::move(Valor(DoItem(l)).Dado));
            v.Dado = std::move(lista);
            return v;
        }
        default:
            break;
        }
        const QString texto = Texto();
        v.Dado = Simples(e, nome, texto);
        return v;
    }

    TSoapDado Simples(const TEncaixe &e, const QString &nome, const QString &bruto)
    {
        const QString t = e.Tipo == TSoapTipoCampo::Texto || e.Tipo == TSoapTipoCampo::Qualquer ? bruto : bruto.trimmed();
        bool ok = true;
        const auto invalido = [&]() -> ESoapRespostaInvalida {
            return ESoapRespostaInvalida(QStringLiteral("Valor inválido no elemento %1 (%2): \"%3\".")
                                             .arg(nome, e.Tipo == TSoapTipoCampo::Enumeracao ? e.NomeTipo : NomeXsd(e.Tipo), t.left(40)));
        };
        switch (e.Tipo) {
        case TSoapTipoCampo::Texto: return t;
        case TSoapTipoCampo::Qualquer: return QVariant(t);
        case TSoapTipoCampo::Int32: {
            const qint32 n = t.toInt(&ok);
            if (!ok) throw invalido();
            return n;
        }
        case TSoapTipoCampo::Int64: {
            const qint64 n = t.toLongLong(&ok);
            if (!ok) throw invalido();
            return n;
        }
        case TSoapTipoCampo::Booleano:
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
            if (!TXSDecimal::Valido(t)) throw invalido();
            return std::make_unique<TXSDecimal>(t);
        case TSoapTipoCampo::DataHora:
            try {
                return TXSDateTime::DoTexto(t);
            } catch (const ESoapTipo &) {
                throw invalido();
            }
        case TSoapTipoCampo::Bytes: {
            const auto b = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!b) throw invalido();
            return *b;
        }
        case TSoapTipoCampo::Enumeracao: {
            const TSoapTipoEnum &en = Tipos().EnumeracaoExigida(e.NsTipo, e.NomeTipo);
            const int i = int(en.Valores.indexOf(t));
            if (i < 0)
                throw ESoapRespostaInvalida(QStringLiteral("A enumeração %1 não tem o valor \"%2\" recebido.").arg(en.NomeXml, t.left(60)));
            return TSoapEnum{i};
        }
        default:
            throw invalido();
        }
    }

    std::unique_ptr<TRemotable> Registro(const TSoapTipoRegistro &t)
    {
        auto registro = std::make_unique<TRemotable>(t);
        std::vector<std::unique_ptr<TSoapLista>> emLinha(t.Campos.size());
        while (Proximo() == QXmlStreamReader::StartElement) {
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
            if (v.Nulo && !c.Nulavel)
                throw ESoapRespostaInvalida(QStringLiteral("O campo %1.%2 veio nulo e não aceita nulo.").arg(t.NomeXml, c.Nome));
            registro->Define(i, std::move(v));
        }
        for (size_t i = 0; i < emLinha.size(); ++i)
            if (emLinha[i])
                registro->Define(int(i), TSoapValor{true, false, std::move(emLinha[i])});
        return registro;
    }

    // Moves into the envelope's body and stops at its first element;
    // raises the fault when that element is one.
    bool Corpo()
    {
        if (Proximo() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Envelope")
            || r.namespaceUri() != kSoapEnvelopeNs)
            throw ESoapRespostaInvalida(QStringLiteral("A resposta não é um envelope SOAP 1.1."));
        for (;;) {
            if (Proximo() != QXmlStreamReader::StartElement)
                throw ESoapRespostaInvalida(QStringLiteral("Envelope SOAP sem corpo (Body)."));
            if (r.name() == QLatin1String("Body") && r.namespaceUri() == kSoapEnvelopeNs)
                break;
            Pula();
        }
        if (Proximo() != QXmlStreamReader::StartElement)
            return false;
        if (r.name() == QLatin1String("Fault") && r.namespaceUri() == kSoapEnvelopeNs)
            Fault();
        return true;
    }

    [[noreturn]] void Fault()
    {
        QString codigo, texto, detalhe;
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
        const int fim = m_profundidade - 1;
        while (m_profundidade > fim)
            if (Le() == QXmlStreamReader::Characters)
                texto += r.text();
        return texto.trimmed();
    }

    // The rest of the document must close cleanly.
    void Fim()
    {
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

    QXmlStreamReader r;

private:
    int m_max;
    int m_profundidade = 0;
};

} // namespace

QByteArray EscreveRequisicaoSoap(const TSoapInterface &interface, const TSoapOperacao &operacao,
                                 const std::vector<TSoapValor> &argumentos)
{
    if (argumentos.size() != operacao.Parametros.size())
        throw ESoapTipo(QStringLiteral("A operação %1 recebe %2 parâmetro(s), não %3.")
                            .arg(operacao.Nome)
                            .arg(operacao.Parametros.size())
                            .arg(argumentos.size()));
    QByteArray saida;
    TEscritor e(&saida);
    e.w.writeStartDocument();
    e.w.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soap"));
    e.w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    e.w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    e.w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    e.w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    e.w.writeNamespace(interface.Ns, QStringLiteral("svc"));
    e.w.writeStartElement(interface.Ns, operacao.Nome);
    for (size_t i = 0; i < argumentos.size(); ++i) {
        // Every parameter element is written, present or not.
        const TSoapParametro &p = operacao.Parametros[i];
        e.Elemento(interface.Ns, p.Nome, DoParametro(p), argumentos[i]);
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
    const QString esperado = operacao.Nome + QStringLiteral("Response");
    if (l.r.name() != esperado || l.r.namespaceUri() != interface.Ns)
        throw ESoapRespostaInvalida(QStringLiteral("Resposta SOAP inesperada: %1 em vez de %2.").arg(l.r.name(), esperado));
    TSoapValor resultado;
    resultado.Dado = DadoInicial(operacao.Retorno.Tipo);
    while (l.Proximo() == QXmlStreamReader::StartElement) {
        if (l.r.name() == operacao.Retorno.Nome && !resultado.Presente)
            resultado = l.Valor(DoParametro(operacao.Retorno));
        else
            l.Pula();
    }
    l.Fim();
    return resultado;
}

void LevantaFaultSeHouver(const QByteArray &corpo, int profundidadeMaxima)
{
    TLeitor l(corpo, profundidadeMaxima);
    try {
        l.Corpo();
    } catch (const ESoapFault &) {
        throw;
    } catch (const ESoapError &) {
    }
}
