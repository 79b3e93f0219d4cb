/*
 * Builds, checks and prints the typed values that SOAP messages carry. A value lives in a variant;
 * DadoDoTipo decides whether it fits a field's kind and DadoInicial supplies one that does, and
 * lists and records lean on that pair for their checks. The setters here resolve the field name
 * with Indice and end in Define, which validates before it stores, so a refused value leaves the
 * record as it was. Getters go the other way through Le, which converts nothing. Lists and records
 * keep a bare pointer to their descriptor, so the descriptor must outlive them.
 */
#include "platform/soap/SoapTipos.h"

#include <QRegularExpression>

namespace {

// Names a kind for error messages. It covers the three kinds that have no XML Schema name and
// hands the rest to NomeXsd.
QString NomeTipo(TSoapTipoCampo tipo)
{
    switch (tipo) {
    case TSoapTipoCampo::Enumeracao: return QStringLiteral("enumeração");
    case TSoapTipoCampo::Registro: return QStringLiteral("registro");
    case TSoapTipoCampo::Lista: return QStringLiteral("lista");
    default: return NomeXsd(tipo);
    }
}

} // namespace

QString NomeXsd(TSoapTipoCampo tipo)
{
    switch (tipo) {
    case TSoapTipoCampo::Texto: return QStringLiteral("string");
    case TSoapTipoCampo::Int32: return QStringLiteral("int");
    case TSoapTipoCampo::Int64: return QStringLiteral("long");
    case TSoapTipoCampo::Booleano: return QStringLiteral("boolean");
    case TSoapTipoCampo::Double: return QStringLiteral("double");
    case TSoapTipoCampo::Decimal: return QStringLiteral("decimal");
    case TSoapTipoCampo::DataHora: return QStringLiteral("dateTime");
    case TSoapTipoCampo::Bytes: return QStringLiteral("base64Binary");
    case TSoapTipoCampo::Qualquer: return QStringLiteral("anyType");
    case TSoapTipoCampo::Int16: return QStringLiteral("short");
    case TSoapTipoCampo::UInt8: return QStringLiteral("unsignedByte");
    case TSoapTipoCampo::Xml: return QStringLiteral("schema");
    // Enumerations, records and lists get an empty name here: their wire names come from their
    // descriptors, so callers must treat those kinds first.
    default: return {};
    }
}

// ---------------------------------------------------------------- decimal

bool TXSDecimal::Valido(QStringView texto)
{
    // Needs at least one digit on one side of the point: "5", "5." and "-.5" pass, while "", "."
    // and "1e5" do not, since an exponent is not part of the decimal form.
    static const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return forma.match(texto).hasMatch();
}

// Normalises the text without going through a number: "-007.50" becomes "-7.50", "+.5" becomes
// "0.5" and "5." becomes "5". Zeros at the end of the fraction stay, so the scale the sender gave
// survives.
TXSDecimal::TXSDecimal(const QString &texto)
{
    const QString t = texto.trimmed();
    if (!Valido(t))
        throw ESoapTipo(QStringLiteral("Valor decimal inválido: \"%1\".").arg(t.left(40)));
    QString sinal;
    QString corpo = t;
    if (corpo.startsWith(u'+') || corpo.startsWith(u'-')) {
        if (corpo.startsWith(u'-'))
            sinal = QStringLiteral("-");
        corpo.remove(0, 1);
    }
    qsizetype ponto = corpo.indexOf(u'.');
    QString inteira = ponto < 0 ? corpo : corpo.left(ponto);
    QString fracao = ponto < 0 ? QString() : corpo.mid(ponto + 1);
    // Stops at one digit, so "000" is reduced to "0" and not to nothing.
    while (inteira.size() > 1 && inteira.startsWith(u'0'))
        inteira.remove(0, 1);
    // A text such as ".5" has no integer part; the zero gives the stored form a digit before the
    // point.
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    // Zero loses its sign, so "-0.00" is stored as "0.00". Any digit from 1 to 9 in the fraction
    // makes the value non-zero, as in "-0.01", which keeps its minus.
    const bool zero = inteira == QLatin1String("0") && !fracao.contains(QRegularExpression(QStringLiteral("[1-9]")));
    m_texto = (zero ? QString() : sinal) + inteira + (fracao.isEmpty() ? QString() : QStringLiteral(".") + fracao);
}

// -------------------------------------------------------------- date-time

TXSDateTime::TXSDateTime(QDate data, QTime hora, std::optional<int> deslocamentoSegundos)
    : m_data(data), m_hora(hora), m_deslocamento(deslocamentoSegundos)
{
    // A default-built QDate or QTime is invalid and is refused here, so an object that exists has
    // a real date and time.
    if (!m_data.isValid() || !m_hora.isValid())
        throw ESoapTipo(QStringLiteral("Data e hora inválidas."));
    // Fourteen hours, or 50400 seconds, either way is the widest zone XML Schema allows. No offset
    // at all is accepted and means the zone is unknown, which is not the same as 0.
    if (m_deslocamento && (*m_deslocamento < -14 * 3600 || *m_deslocamento > 14 * 3600))
        throw ESoapTipo(QStringLiteral("Fuso horário inválido."));
}

// The pattern checks the shape alone; whether the numbers make a real date and time is left to
// QDate and QTime below, and the zone's range to the constructor.
std::unique_ptr<TXSDateTime> TXSDateTime::DoTexto(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral(
        "^(-?\\d{4,})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.(\\d+))?(Z|([+-])(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        throw ESoapTipo(QStringLiteral("Data e hora inválidas: \"%1\".").arg(texto.left(40)));
    // Month 13 or February 30 gets past the pattern and gives an invalid date. A year too long for
    // an int converts to 0, which QDate does not accept either.
    const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Group 8 holds the fraction's digits. They are cut or padded to three: ".5" becomes "500", so
    // 500 ms, and ".123987" becomes 123 ms, cut and not rounded.
    const int milis = m.captured(8).isEmpty() ? 0 : m.captured(8).left(3).leftJustified(3, u'0').toInt();
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), milis);
    // Stays unset when the text has no zone. "-03:30" gives -1 * (3 * 3600 + 30 * 60) = -12600.
    std::optional<int> deslocamento;
    if (m.captured(9) == QLatin1String("Z"))
        deslocamento = 0;
    else if (!m.captured(9).isEmpty())
        deslocamento = (m.captured(10) == QLatin1String("-") ? -1 : 1)
                       * (m.captured(11).toInt() * 3600 + m.captured(12).toInt() * 60);
    // The constructor would refuse these too, but checking here lets the error quote the text
    // received.
    if (!data.isValid() || !hora.isValid())
        throw ESoapTipo(QStringLiteral("Data e hora inválidas: \"%1\".").arg(texto.left(40)));
    return std::make_unique<TXSDateTime>(data, hora, deslocamento);
}

// Prints the form DoTexto reads. Milliseconds appear when they are not zero, and a missing offset
// prints no zone.
QString TXSDateTime::Texto() const
{
    QString t = m_data.toString(QStringLiteral("yyyy-MM-dd")) + u'T' + m_hora.toString(QStringLiteral("HH:mm:ss"));
    // Padding on the left matters: 5 ms must read ".005", since ".5" would mean 500 ms.
    if (m_hora.msec() != 0)
        t += u'.' + QString::number(m_hora.msec()).rightJustified(3, u'0');
    if (m_deslocamento) {
        const int d = *m_deslocamento;
        // An offset that arrived as "+00:00" also leaves as "Z".
        if (d == 0)
            return t + u'Z';
        // Works on the absolute value so that neither part comes out negative: -12600 gives 12600
        // / 3600 = 3 and 12600 % 3600 / 60 = 30, hence "-03:30".
        const int a = d < 0 ? -d : d;
        t += (d < 0 ? u'-' : u'+') + QString::number(a / 3600).rightJustified(2, u'0') + u':'
             + QString::number(a % 3600 / 60).rightJustified(2, u'0');
    }
    return t;
}

// ------------------------------------------------------------ descriptors

int TSoapTipoRegistro::IndiceCampo(QStringView nome) const
{
    // The comparison is exact, case included, and the first field with the name wins.
    for (size_t i = 0; i < Campos.size(); ++i)
        if (Campos[i].Nome == nome)
            return int(i);
    // The reader takes -1 as an element to skip, while TRemotable::Indice turns it into an error.
    return -1;
}

// Compares the variant's held type with the one the kind uses. Nothing is converted, so a qint32
// does not fit an Int64 field, and an empty variant (monostate) fits no kind.
bool DadoDoTipo(const TSoapDado &dado, TSoapTipoCampo tipo)
{
    switch (tipo) {
    case TSoapTipoCampo::Texto: return std::holds_alternative<QString>(dado);
    case TSoapTipoCampo::Int32: return std::holds_alternative<qint32>(dado);
    case TSoapTipoCampo::Int64: return std::holds_alternative<qint64>(dado);
    case TSoapTipoCampo::Booleano: return std::holds_alternative<bool>(dado);
    case TSoapTipoCampo::Double: return std::holds_alternative<double>(dado);
    case TSoapTipoCampo::Decimal: return std::holds_alternative<std::unique_ptr<TXSDecimal>>(dado);
    case TSoapTipoCampo::DataHora: return std::holds_alternative<std::unique_ptr<TXSDateTime>>(dado);
    case TSoapTipoCampo::Bytes: return std::holds_alternative<QByteArray>(dado);
    case TSoapTipoCampo::Qualquer: return std::holds_alternative<QVariant>(dado);
    case TSoapTipoCampo::Enumeracao: return std::holds_alternative<TSoapEnum>(dado);
    case TSoapTipoCampo::Registro: return std::holds_alternative<std::unique_ptr<TRemotable>>(dado);
    case TSoapTipoCampo::Lista: return std::holds_alternative<std::unique_ptr<TSoapLista>>(dado);
    // Narrow integers share qint32 with Int32, so the held type is not enough: 40000 is refused
    // for Int16, and 300 or -1 for UInt8.
    case TSoapTipoCampo::Int16:
        return std::holds_alternative<qint32>(dado) && std::get<qint32>(dado) >= -32768 && std::get<qint32>(dado) <= 32767;
    case TSoapTipoCampo::UInt8:
        return std::holds_alternative<qint32>(dado) && std::get<qint32>(dado) >= 0 && std::get<qint32>(dado) <= 255;
    case TSoapTipoCampo::Xml: return std::holds_alternative<QString>(dado);
    }
    return false;
}

// What it returns for a kind must pass DadoDoTipo for that same kind, because SetNulo sends it
// through Define. A new kind has to be added to both switches.
TSoapDado DadoInicial(TSoapTipoCampo tipo)
{
    switch (tipo) {
    case TSoapTipoCampo::Texto: return QString();
    case TSoapTipoCampo::Int32: return qint32(0);
    case TSoapTipoCampo::Int64: return qint64(0);
    case TSoapTipoCampo::Booleano: return false;
    case TSoapTipoCampo::Double: return 0.0;
    // Object kinds start as a typed null pointer and not as an empty variant; that keeps the kind
    // recognisable while saying "no object".
    case TSoapTipoCampo::Decimal: return std::unique_ptr<TXSDecimal>();
    case TSoapTipoCampo::DataHora: return std::unique_ptr<TXSDateTime>();
    case TSoapTipoCampo::Bytes: return QByteArray();
    case TSoapTipoCampo::Qualquer: return QVariant();
    case TSoapTipoCampo::Enumeracao: return TSoapEnum{0};
    case TSoapTipoCampo::Registro: return std::unique_ptr<TRemotable>();
    case TSoapTipoCampo::Lista: return std::unique_ptr<TSoapLista>();
    case TSoapTipoCampo::Int16:
    case TSoapTipoCampo::UInt8: return qint32(0);
    case TSoapTipoCampo::Xml: return QString();
    }
    return {};
}

// ------------------------------------------------------------------ lists

TSoapLista::~TSoapLista()
{
    // Items first, each set to none before it goes, then the list emptied.
    for (TSoapDado &item : m_itens)
        if (auto *r = std::get_if<std::unique_ptr<TRemotable>>(&item))
            std::unique_ptr<TRemotable>(r->release()).reset();
    // Record items are already null by now, so clearing deletes no record twice; whatever else the
    // items own, such as decimals, goes here.
    m_itens.clear();
}

// Checks before it stores, so a refused item leaves the list unchanged and is destroyed with the
// parameter. A null record pointer is accepted and stands for a nil item.
void TSoapLista::Adiciona(TSoapDado item)
{
    if (!DadoDoTipo(item, m_tipo->TipoItem))
        throw ESoapTipo(QStringLiteral("Item de outro tipo na lista %1 (esperado: %2).")
                            .arg(m_tipo->NomeXml, NomeTipo(m_tipo->TipoItem)));
    m_itens.push_back(std::move(item));
}

// ---------------------------------------------------------------- records

TRemotable::TRemotable(const TSoapTipoRegistro &tipo) : m_tipo(&tipo)
{
    // Values and descriptor fields share one index throughout the class. Each field starts with
    // its kind's initial value and its presence flag down.
    m_valores.resize(tipo.Campos.size());
    for (size_t i = 0; i < tipo.Campos.size(); ++i)
        m_valores[i].Dado = DadoInicial(tipo.Campos[i].Tipo);
}

TRemotable::~TRemotable()
{
    // Depth first, in field order: each owned object is detached from its
    // field and then destroyed.
    for (TSoapValor &v : m_valores) {
        // Releasing first leaves the field null while the object's destructor runs. For a nested
        // record that destructor repeats this loop one level down.
        if (auto *r = std::get_if<std::unique_ptr<TRemotable>>(&v.Dado))
            std::unique_ptr<TRemotable>(r->release()).reset();
        else if (auto *l = std::get_if<std::unique_ptr<TSoapLista>>(&v.Dado))
            std::unique_ptr<TSoapLista>(l->release()).reset();
        else if (auto *d = std::get_if<std::unique_ptr<TXSDecimal>>(&v.Dado))
            std::unique_ptr<TXSDecimal>(d->release()).reset();
        else if (auto *h = std::get_if<std::unique_ptr<TXSDateTime>>(&v.Dado))
            std::unique_ptr<TXSDateTime>(h->release()).reset();
    }
}

// Turns the -1 of IndiceCampo into ESoapTipo, so a misspelt field name fails at once and never
// reaches an index.
int TRemotable::Indice(QStringView campo) const
{
    const int i = m_tipo->IndiceCampo(campo);
    if (i < 0)
        throw ESoapTipo(QStringLiteral("O tipo %1 não tem o campo %2.").arg(m_tipo->NomeXml, campo.toString()));
    return i;
}

// Takes the value by move and owns it from then on. An index outside the descriptor raises
// std::out_of_range from at(), not ESoapTipo.
void TRemotable::Define(int indice, TSoapValor valor)
{
    const TSoapCampo &c = m_tipo->Campos.at(size_t(indice));
    if (!DadoDoTipo(valor.Dado, c.Tipo))
        throw ESoapTipo(QStringLiteral("Valor de outro tipo no campo %1.%2 (esperado: %3).")
                            .arg(m_tipo->NomeXml, c.Nome, NomeTipo(c.Tipo)));
    // Concerns the nil flag alone. A null object pointer with the flag down is stored even in a
    // field that is not nillable; it is the writers that deal with it.
    if (valor.Nulo && !c.Nulavel)
        throw ESoapTipo(QStringLiteral("O campo %1.%2 não aceita nulo.").arg(m_tipo->NomeXml, c.Nome));
    if (c.Tipo == TSoapTipoCampo::Enumeracao && !valor.Nulo) {
        // The registry is not reachable from here; the reader and the
        // writers check the index against the enumeration.
        if (std::get<TSoapEnum>(valor.Dado).Indice < 0)
            throw ESoapTipo(QStringLiteral("Valor inválido no campo %1.%2.").arg(m_tipo->NomeXml, c.Nome));
    }
    // Raised whatever the caller passed, so any value that was stored counts as specified.
    valor.Presente = true;
    // Replaces the earlier value and destroys the object it owned; pointers a getter returned for
    // this field are no longer valid.
    m_valores[size_t(indice)] = std::move(valor);
}

// The braces fill Presente, Nulo and Dado in that order. This setter also serves Xml fields, which
// hold a QString too.
void TRemotable::SetTexto(QStringView campo, const QString &valor) { Define(Indice(campo), {true, false, valor}); }
// Serves Int32, Int16 and UInt8 fields; Define applies the range, so 300 into a UInt8 field raises
// ESoapTipo.
void TRemotable::SetInt32(QStringView campo, qint32 valor) { Define(Indice(campo), {true, false, valor}); }
void TRemotable::SetInt64(QStringView campo, qint64 valor) { Define(Indice(campo), {true, false, valor}); }
void TRemotable::SetBooleano(QStringView campo, bool valor) { Define(Indice(campo), {true, false, valor}); }
void TRemotable::SetDouble(QStringView campo, double valor) { Define(Indice(campo), {true, false, valor}); }
// The record takes ownership. A null pointer is allowed and marks the field as present with no
// object in it.
void TRemotable::SetDecimal(QStringView campo, std::unique_ptr<TXSDecimal> valor)
{
    Define(Indice(campo), {true, false, std::move(valor)});
}
void TRemotable::SetDataHora(QStringView campo, std::unique_ptr<TXSDateTime> valor)
{
    Define(Indice(campo), {true, false, std::move(valor)});
}
void TRemotable::SetBytes(QStringView campo, const QByteArray &valor) { Define(Indice(campo), {true, false, valor}); }
void TRemotable::SetQualquer(QStringView campo, const QVariant &valor) { Define(Indice(campo), {true, false, valor}); }
void TRemotable::SetEnum(QStringView campo, int indice) { Define(Indice(campo), {true, false, TSoapEnum{indice}}); }
void TRemotable::SetRegistro(QStringView campo, std::unique_ptr<TRemotable> valor)
{
    Define(Indice(campo), {true, false, std::move(valor)});
}
void TRemotable::SetLista(QStringView campo, std::unique_ptr<TSoapLista> valor)
{
    Define(Indice(campo), {true, false, std::move(valor)});
}
void TRemotable::SetNulo(QStringView campo)
{
    const int i = Indice(campo);
    // The nil value still needs a payload of the right kind, or Define would refuse it before
    // looking at the flag.
    Define(i, {true, true, DadoInicial(m_tipo->Campos[size_t(i)].Tipo)});
}

bool TRemotable::Especificado(QStringView campo) const
{
    const int i = Indice(campo);
    // Required fields count as specified even when never set, the same rule the writers use to
    // decide what to send.
    return m_tipo->Campos[size_t(i)].Obrigatorio || m_valores[size_t(i)].Presente;
}
bool TRemotable::Nulo(QStringView campo) const { return Valor(campo).Nulo; }

// Common body of the typed getters. It returns a reference into the record, good until the field
// is set again, and raises ESoapTipo when the field holds another type. A field never set yields
// its initial value, so 0 may mean "not set"; Especificado or the presence flag tells them apart.
template <typename T>
static const T &Le(const TRemotable &r, QStringView campo)
{
    const TSoapValor &v = r.Valor(campo);
    if (const T *p = std::get_if<T>(&v.Dado))
        return *p;
    throw ESoapTipo(QStringLiteral("O campo %1.%2 é de outro tipo.").arg(r.Tipo().NomeXml, campo.toString()));
}

QString TRemotable::Texto(QStringView campo) const { return Le<QString>(*this, campo); }
qint32 TRemotable::Int32(QStringView campo) const { return Le<qint32>(*this, campo); }
qint64 TRemotable::Int64(QStringView campo) const { return Le<qint64>(*this, campo); }
bool TRemotable::Booleano(QStringView campo) const { return Le<bool>(*this, campo); }
double TRemotable::Double(QStringView campo) const { return Le<double>(*this, campo); }
// The record still owns the object, so the caller must not delete it. Null means the field holds
// no object.
const TXSDecimal *TRemotable::Decimal(QStringView campo) const { return Le<std::unique_ptr<TXSDecimal>>(*this, campo).get(); }
const TXSDateTime *TRemotable::DataHora(QStringView campo) const
{
    return Le<std::unique_ptr<TXSDateTime>>(*this, campo).get();
}
QByteArray TRemotable::Bytes(QStringView campo) const { return Le<QByteArray>(*this, campo); }
QVariant TRemotable::Qualquer(QStringView campo) const { return Le<QVariant>(*this, campo); }
// Gives 0 for a field never set as well as for the enumeration's first value.
int TRemotable::Enum(QStringView campo) const { return Le<TSoapEnum>(*this, campo).Indice; }
const TRemotable *TRemotable::Registro(QStringView campo) const { return Le<std::unique_ptr<TRemotable>>(*this, campo).get(); }
const TSoapLista *TRemotable::Lista(QStringView campo) const { return Le<std::unique_ptr<TSoapLista>>(*this, campo).get(); }
