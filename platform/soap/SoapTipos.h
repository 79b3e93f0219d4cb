#pragma once
// The SOAP run time's data side: the descriptors of wire types (records,
// lists, enumerations) and the records built from them.
//
// A record (TRemotable) holds one value per field of its descriptor, in the
// descriptor's order. An optional field has a presence flag that its setter
// raises whatever the value and that nothing lowers; only present fields are
// written. A required field is always written. A record owns what its
// fields hold (records, decimals, date-times, list items) and destroys it
// depth first. Decimals are exact text, never a double; date-times keep the
// zone offset they were given or had on the wire.

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Every error of the run time; the kinds below tell the caller what failed.
class ESoapError : public Exception { using Exception::Exception; };
// A record, list or value that its descriptor does not allow.
class ESoapTipo : public ESoapError { using ESoapError::ESoapError; };

// What a field, parameter or list item holds.
enum class TSoapTipoCampo {
    Texto, Int32, Int64, Booleano, Double, Decimal, DataHora, Bytes, Qualquer, Enumeracao, Registro, Lista,
    // Narrow integers, held as a 32-bit value checked against their range.
    Int16, UInt8,
    // An XML Schema element kept as received: the element's markup as text.
    Xml
};

// Objects a record may own count themselves, so that tests can see that a
// destroyed record took exactly its own with it.
class TSoapObjeto {
public:
    TSoapObjeto() { ++s_vivos; }
    TSoapObjeto(const TSoapObjeto &) { ++s_vivos; }
    TSoapObjeto &operator=(const TSoapObjeto &) = default;
    virtual ~TSoapObjeto() { --s_vivos; }
    static int Vivos() { return s_vivos; }

private:
    static inline int s_vivos = 0;
};

// An exact XML Schema decimal: an optional sign, digits, an optional point
// and digits. Kept as the text it was given (leading zeros and a trailing
// point dropped), so no digit is ever rounded.
class TXSDecimal : public TSoapObjeto {
public:
    // Raises ESoapTipo for anything that is not a decimal.
    explicit TXSDecimal(const QString &texto);
    const QString &Texto() const { return m_texto; }
    static bool Valido(QStringView texto);

private:
    QString m_texto;
};

// An XML Schema dateTime: date, time to the millisecond and, when it had
// one, the zone offset in seconds east of UTC ("Z" is 0).
class TXSDateTime : public TSoapObjeto {
public:
    TXSDateTime(QDate data, QTime hora, std::optional<int> deslocamentoSegundos = std::nullopt);
    // Raises ESoapTipo for a text that is not a dateTime.
    static std::unique_ptr<TXSDateTime> DoTexto(const QString &texto);
    QString Texto() const;
    QDate Data() const { return m_data; }
    QTime Hora() const { return m_hora; }
    std::optional<int> Deslocamento() const { return m_deslocamento; }

private:
    QDate m_data;
    QTime m_hora;
    std::optional<int> m_deslocamento;
};

struct TSoapTipoRegistro;
struct TSoapTipoLista;
struct TSoapTipoEnum;

// A field of a record type, in the notation of the contracts: its kind, the
// wire type it names (namespace and XML name, for enumerations, records and
// lists) and its element form.
struct TSoapCampo {
    QString Nome;
    TSoapTipoCampo Tipo = TSoapTipoCampo::Texto;
    QString NsTipo;
    QString NomeTipo;
    bool Obrigatorio = false;    // (req): no presence flag, always written
    bool Nulavel = false;        // may travel as xsi:nil
    bool NaoQualificado = false; // (unq)
    bool EmLinha = false;        // (inline): list items straight inside the parent
    bool Referencia = false;     // (ref)
    QString NomeItem;            // a list field's item element name, when registered
};

struct TSoapTipoRegistro {
    QString Ns;
    QString NomeXml;
    std::vector<TSoapCampo> Campos;
    int IndiceCampo(QStringView nome) const;
};

// ArrayOfX: the kind of its items and, for enumerations and records, their type.
struct TSoapTipoLista {
    QString Ns;
    QString NomeXml;
    TSoapTipoCampo TipoItem = TSoapTipoCampo::Texto;
    QString NsItem;
    QString NomeTipoItem;
};

struct TSoapTipoEnum {
    QString Ns;
    QString NomeXml;
    QStringList Valores;
};

// An enumeration value, by its index in the enumeration.
struct TSoapEnum {
    int Indice = 0;
};

class TRemotable;
class TSoapLista;

// One value of a field or list item. Records and lists are owned; an empty
// pointer is "no object".
using TSoapDado = std::variant<std::monostate, QString, qint32, qint64, bool, double, std::unique_ptr<TXSDecimal>,
                               std::unique_ptr<TXSDateTime>, QByteArray, QVariant, TSoapEnum,
                               std::unique_ptr<TRemotable>, std::unique_ptr<TSoapLista>>;

struct TSoapValor {
    bool Presente = false; // the presence flag of an optional field
    bool Nulo = false;     // received (or to be sent) as xsi:nil
    TSoapDado Dado;
};

// A list value of a list type; items are owned when they are records.
class TSoapLista {
public:
    explicit TSoapLista(const TSoapTipoLista &tipo) : m_tipo(&tipo) {}
    ~TSoapLista();
    TSoapLista(const TSoapLista &) = delete;
    TSoapLista &operator=(const TSoapLista &) = delete;

    const TSoapTipoLista &Tipo() const { return *m_tipo; }
    int Tamanho() const { return int(m_itens.size()); }
    const TSoapDado &Item(int i) const { return m_itens.at(size_t(i)); }
    // Raises ESoapTipo when the value is not of the list's item kind.
    void Adiciona(TSoapDado item);

private:
    const TSoapTipoLista *m_tipo;
    std::vector<TSoapDado> m_itens;
};

class TRemotable : public TSoapObjeto {
public:
    explicit TRemotable(const TSoapTipoRegistro &tipo);
    ~TRemotable() override;
    TRemotable(const TRemotable &) = delete;
    TRemotable &operator=(const TRemotable &) = delete;

    const TSoapTipoRegistro &Tipo() const { return *m_tipo; }

    // Setters: the value, and the field's presence flag raised. An unknown
    // field name or a value of another kind raises ESoapTipo.
    void SetTexto(QStringView campo, const QString &valor);
    void SetInt32(QStringView campo, qint32 valor);
    void SetInt64(QStringView campo, qint64 valor);
    void SetBooleano(QStringView campo, bool valor);
    void SetDouble(QStringView campo, double valor);
    void SetDecimal(QStringView campo, std::unique_ptr<TXSDecimal> valor);
    void SetDataHora(QStringView campo, std::unique_ptr<TXSDateTime> valor);
    void SetBytes(QStringView campo, const QByteArray &valor);
    void SetQualquer(QStringView campo, const QVariant &valor);
    void SetEnum(QStringView campo, int indice);
    void SetEnum(QStringView campo, const QString &nome);
    void SetRegistro(QStringView campo, std::unique_ptr<TRemotable> valor);
    void SetLista(QStringView campo, std::unique_ptr<TSoapLista> valor);
    // Present and nil: a nillable field only.
    void SetNulo(QStringView campo);
    // The general setter the reader uses; checks the kind.
    void Define(int indice, TSoapValor valor);

    bool Especificado(QStringView campo) const;
    bool Nulo(QStringView campo) const;
    const TSoapValor &Valor(int indice) const { return m_valores.at(size_t(indice)); }
    const TSoapValor &Valor(QStringView campo) const { return m_valores.at(size_t(Indice(campo))); }

    QString Texto(QStringView campo) const;
    qint32 Int32(QStringView campo) const;
    qint64 Int64(QStringView campo) const;
    bool Booleano(QStringView campo) const;
    double Double(QStringView campo) const;
    const TXSDecimal *Decimal(QStringView campo) const;
    const TXSDateTime *DataHora(QStringView campo) const;
    QByteArray Bytes(QStringView campo) const;
    QVariant Qualquer(QStringView campo) const;
    int Enum(QStringView campo) const;
    const TRemotable *Registro(QStringView campo) const;
    const TSoapLista *Lista(QStringView campo) const;

    int Indice(QStringView campo) const;

private:
    const TSoapTipoRegistro *m_tipo;
    std::vector<TSoapValor> m_valores;
};

// Whether a value fits a kind (an empty record or list pointer fits its kind).
bool DadoDoTipo(const TSoapDado &dado, TSoapTipoCampo tipo);
// The value a field or item of that kind starts with.
TSoapDado DadoInicial(TSoapTipoCampo tipo);
// The XML Schema name of a simple kind ("string", "int", ...).
QString NomeXsd(TSoapTipoCampo tipo);
