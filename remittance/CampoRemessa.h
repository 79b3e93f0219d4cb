#pragma once
// The one fixed-width record writer of the payment remittance files. A record
// layout is a table of fields (name, start, width, kind, source); every bank
// layout is such a table, and this writer is the only code that pads, cuts
// and joins fields into a line. A line always has exactly its layout's width:
// a value that does not fit is refused with a readable text instead of
// shifting every later field of the line.

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Texto preceded by as many "0" as Largura exceeds its length. Never trims and
// never cuts: a longer text comes back unchanged.
QString PreencheZeros(const QString &Texto, int Largura);
// Texto followed by blanks up to Largura; same rules.
QString PreencheEspacos(const QString &Texto, int Largura);

// Text conversions the layouts name.
// DIG: the characters 0 to 9 only.
QString SomenteDigitos(const QString &Texto);
// ASCII letters upper-cased, other characters untouched (accented letters keep
// their case): the platform's UpperCase.
QString MaiusculasAscii(const QString &Texto);
// T(n): upper-cased first, then accents removed, so an accented small letter
// comes out as a small letter ("São" gives "SaO").
QString TextoBanco(const QString &Texto);
// T(n)(a): accents removed first, then upper-cased: wholly upper case.
QString TextoBancoSemAcento(const QString &Texto);

// Raised by a field's source when the item gives it nothing it can write (a
// due date without factor, a rate over a zero base): the record is refused
// with this text.
class ECampoRemessa : public Exception { using Exception::Exception; };

// NUMERO_TITULO without its first "-" and then its first "/", cut to its
// first 10 characters: the document number of payments by credit in account.
QString NumeroDocumentoTitulo(const QString &NumeroTitulo);
// The other order: NUMERO_TITULO cut to its first 10 characters, then without
// its first "-" and its first "/" (a shorter text than the field may remain).
QString NumeroTituloCortado(const QString &NumeroTitulo);

enum class TFormaCampo {
    Fixo,            // a literal of exactly the field's width
    Zeros,           // numeric: zeros on the left (PreencheZeros)
    Espacos,         // text: blanks on the right (PreencheEspacos)
    Texto,           // T(n): TextoBanco, cut to the width, blanks on the right
    TextoSemAcento,  // T(n)(a): TextoBancoSemAcento, cut, blanks on the right
    DataDDMMAAAA,    // D8 "DDMMYYYY"; an absent date is written as zeros
    DataAAAAMMDD,    // "YYYYMMDD"; an absent date is written as zeros
    Centavos         // whole cents, half away from zero, zeros on the left
};

// One field of a record layout. Positions count from 1. Corte > 0 cuts the
// source to its first Corte characters before padding ("first k" of the
// layouts); without it a longer value is refused.
template <class C>
struct TCampo {
    QString Nome;
    int Inicio = 0;
    int Largura = 0;
    TFormaCampo Forma = TFormaCampo::Espacos;
    int Corte = 0;
    std::function<QString(const C &)> Texto;
    std::function<Currency(const C &)> Valor;
    std::function<std::optional<TDateTime>(const C &)> Data;
    // A literal field's text, written as it is for every record (Texto gives
    // the same text to other callers).
    QString Literal;
    bool Constante = false;

    int Fim() const { return Inicio + Largura - 1; }
};

// Field builders, so that a layout table reads like the bank's own table.
namespace campo {

template <class C>
TCampo<C> Fixo(int inicio, const QString &literal, const QString &nome = {})
{
    TCampo<C> c;
    c.Nome = nome.isEmpty() ? QStringLiteral("\"%1\"").arg(literal) : nome;
    c.Inicio = inicio;
    c.Largura = int(literal.size());
    c.Forma = TFormaCampo::Fixo;
    c.Texto = [literal](const C &) { return literal; };
    c.Literal = literal;
    c.Constante = true;
    return c;
}

// A value that must have exactly the field's width, as the source gives it.
template <class C, class F>
TCampo<C> Exato(const QString &nome, int inicio, int largura, F fonte)
{
    TCampo<C> c;
    c.Nome = nome;
    c.Inicio = inicio;
    c.Largura = largura;
    c.Forma = TFormaCampo::Fixo;
    c.Texto = std::move(fonte);
    return c;
}

template <class C>
TCampo<C> Brancos(int inicio, int largura)
{
    return Fixo<C>(inicio, QString(largura, QLatin1Char(' ')));
}

// Zeros the writer always fills, named when a reader takes the field back
// (a bank's return carries its own value there).
template <class C>
TCampo<C> Zerados(int inicio, int largura, const QString &nome = {})
{
    TCampo<C> c = Fixo<C>(inicio, QString(largura, QLatin1Char('0')), nome);
    if (!nome.isEmpty()) c.Forma = TFormaCampo::Zeros;
    return c;
}

template <class C, class F>
TCampo<C> Zeros(const QString &nome, int inicio, int largura, F fonte, int corte = 0)
{
    TCampo<C> c;
    c.Nome = nome;
    c.Inicio = inicio;
    c.Largura = largura;
    c.Forma = TFormaCampo::Zeros;
    c.Corte = corte;
    c.Texto = std::move(fonte);
    return c;
}

template <class C, class F>
TCampo<C> Espacos(const QString &nome, int inicio, int largura, F fonte, int corte = 0)
{
    TCampo<C> c = Zeros<C>(nome, inicio, largura, std::move(fonte), corte);
    c.Forma = TFormaCampo::Espacos;
    return c;
}

template <class C, class F>
TCampo<C> Texto(const QString &nome, int inicio, int largura, F fonte)
{
    TCampo<C> c = Zeros<C>(nome, inicio, largura, std::move(fonte), largura);
    c.Forma = TFormaCampo::Texto;
    return c;
}

template <class C, class F>
TCampo<C> TextoSemAcento(const QString &nome, int inicio, int largura, F fonte)
{
    TCampo<C> c = Zeros<C>(nome, inicio, largura, std::move(fonte), largura);
    c.Forma = TFormaCampo::TextoSemAcento;
    return c;
}

template <class C, class F>
TCampo<C> Data(const QString &nome, int inicio, F fonte, TFormaCampo forma = TFormaCampo::DataDDMMAAAA)
{
    TCampo<C> c;
    c.Nome = nome;
    c.Inicio = inicio;
    c.Largura = 8;
    c.Forma = forma;
    c.Data = std::move(fonte);
    return c;
}

template <class C, class F>
TCampo<C> Centavos(const QString &nome, int inicio, int largura, F fonte)
{
    TCampo<C> c;
    c.Nome = nome;
    c.Inicio = inicio;
    c.Largura = largura;
    c.Forma = TFormaCampo::Centavos;
    c.Valor = std::move(fonte);
    return c;
}

// The short names a layout table is written with, for a layout's context C:
// Fx literal, Bl blanks, Zr zeros, Z zero-filled, B blank-filled, T upper
// then plain, Ta plain then upper, M cents, X exactly the width. A layout
// writes its tables in a class derived from this, so that the table reads
// like the bank's own.
template <class C>
struct TNotacaoCampos {
    static TCampo<C> Fx(int inicio, const char *literal, const char *nome = "")
    {
        return Fixo<C>(inicio, QString::fromUtf8(literal), QString::fromUtf8(nome));
    }
    static TCampo<C> Bl(int inicio, int largura) { return Brancos<C>(inicio, largura); }
    static TCampo<C> Zr(int inicio, int largura, const char *nome = "")
    {
        return Zerados<C>(inicio, largura, QString::fromUtf8(nome));
    }
    template <class F> static TCampo<C> Z(const char *nome, int inicio, int largura, F f, int corte = 0)
    {
        return Zeros<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
    }
    template <class F> static TCampo<C> B(const char *nome, int inicio, int largura, F f, int corte = 0)
    {
        return Espacos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
    }
    template <class F> static TCampo<C> T(const char *nome, int inicio, int largura, F f)
    {
        return Texto<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
    template <class F> static TCampo<C> Ta(const char *nome, int inicio, int largura, F f)
    {
        return TextoSemAcento<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
    template <class F> static TCampo<C> M(const char *nome, int inicio, int largura, F f)
    {
        return Centavos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
    template <class F> static TCampo<C> X(const char *nome, int inicio, int largura, F f)
    {
        return Exato<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
};

} // namespace campo

// The text of one field from an already computed source value, or the reason
// it cannot be written. Shared by every layout instance.
struct TTextoCampo {
    QString Texto;
    QString Erro;   // empty when the field fits
};
TTextoCampo FormataCampo(TFormaCampo forma, int largura, int corte, const QString &nome,
                         const QString &registro, int inicio, const QString &texto,
                         Currency valor, const std::optional<TDateTime> &data);
// The same field written at the end of a line being built: the reason it
// cannot be written (the line left as it was), or an empty text.
QString EscreveCampo(QString &linha, TFormaCampo forma, int largura, int corte, const QString &nome,
                     const QString &registro, int inicio, const QString &texto, Currency valor,
                     const std::optional<TDateTime> &data);

// Where a field lies in its line, positions from 1.
struct TPosicaoRegistro {
    int Inicio = 0;
    int Largura = 0;
    int Fim() const { return Inicio + Largura - 1; }
};

// Reads one field of a line back: the line must have the record's width, and
// a numeric field (zeros, dates, cents) must hold digits only. Every refusal
// names the line, the record, the field and its positions (EConvertError).
QString LeCampoRegistro(const QString &linha, int numeroLinha, const QString &registro, int largura,
                        const QString &campo, TPosicaoRegistro posicao, TFormaCampo forma);

// A record layout: its name, its width and its fields in order. The table is
// checked when it is built (fields from position 1, touching, ending at the
// width), so a layout error shows at once and not in a bank's hands.
template <class C>
class TLeiauteRegistro {
public:
    TLeiauteRegistro() = default;
    TLeiauteRegistro(QString nome, int largura, std::vector<TCampo<C>> campos)
        : m_nome(std::move(nome)), m_largura(largura), m_campos(std::move(campos))
    {
        Confere();
    }

    const QString &Nome() const { return m_nome; }
    int Largura() const { return m_largura; }
    const std::vector<TCampo<C>> &Campos() const { return m_campos; }

    // The field that starts at a position (throws when there is none).
    const TCampo<C> &CampoEm(int inicio) const { return m_campos.at(Indice(inicio)); }

    // The first field of a name (a value written over several fields, like
    // an account's two digits, is found at its first); throws when the
    // layout has none. Readers and file checks take their positions from
    // here, so a record is declared once for writing and reading.
    const TCampo<C> &Campo(const QString &nome) const
    {
        for (const TCampo<C> &c : m_campos)
            if (c.Nome == nome) return c;
        throw std::logic_error("record layout " + m_nome.toStdString() + " has no field " + nome.toStdString());
    }
    TPosicaoRegistro Posicao(const QString &nome) const
    {
        const TCampo<C> &c = Campo(nome);
        return {c.Inicio, c.Largura};
    }

    // The text of a named field of a line of this record, read back through
    // this table with the guarantees of LeCampoRegistro.
    QString Le(const QString &linha, int numeroLinha, const QString &nome) const
    {
        const TCampo<C> &c = Campo(nome);
        return LeCampoRegistro(linha, numeroLinha, m_nome, m_largura, c.Nome, {c.Inicio, c.Largura}, c.Forma);
    }

    // Another bank's variant of this layout: the field starting at the same
    // position is replaced by one or more fields covering the same positions.
    TLeiauteRegistro Substitui(int inicio, std::vector<TCampo<C>> novos, QString nome = {}) const
    {
        TLeiauteRegistro r = *this;
        const auto i = r.Indice(inicio);
        r.m_campos.erase(r.m_campos.begin() + i);
        r.m_campos.insert(r.m_campos.begin() + i, novos.begin(), novos.end());
        if (!nome.isEmpty()) r.m_nome = std::move(nome);
        r.Confere();
        return r;
    }

    // The same, naming the field replaced: a bank's layout is the generic
    // table and the fields it changes, by their names.
    TLeiauteRegistro Substitui(const QString &nomeCampo, std::vector<TCampo<C>> novos, QString nome = {}) const
    {
        return Substitui(Campo(nomeCampo).Inicio, std::move(novos), std::move(nome));
    }

    // Builds the line. Every field that cannot be written adds its reason to
    // erros and the result is empty: a partial line is never returned.
    std::optional<QString> Monta(const C &contexto, QStringList &erros) const
    {
        QString linha;
        linha.reserve(m_largura);
        bool ok = true;
        for (const TCampo<C> &c : m_campos) {
            QString texto;
            Currency valor;
            std::optional<TDateTime> data;
            if (!c.Constante) {
                try {
                    if (c.Texto) texto = c.Texto(contexto);
                    if (c.Valor) valor = c.Valor(contexto);
                    if (c.Data) data = c.Data(contexto);
                } catch (const ECampoRemessa &e) {
                    erros << e.Message();
                    ok = false;
                    continue;
                }
            }
            const QString erro = EscreveCampo(linha, c.Forma, c.Largura, c.Corte, c.Nome, m_nome, c.Inicio,
                                              c.Constante ? c.Literal : texto, valor, data);
            if (!erro.isEmpty()) {
                erros << erro;
                ok = false;
            }
        }
        if (!ok) return std::nullopt;
        return linha;
    }

private:
    std::size_t Indice(int inicio) const
    {
        for (std::size_t i = 0; i < m_campos.size(); ++i)
            if (m_campos[i].Inicio == inicio) return i;
        throw std::logic_error("no field starts at that position");
    }

    void Confere() const
    {
        int proximo = 1;
        for (const TCampo<C> &c : m_campos) {
            if (c.Inicio != proximo || c.Largura <= 0)
                throw std::logic_error(("record layout " + m_nome.toStdString() + ": field "
                                        + c.Nome.toStdString() + " does not start at position "
                                        + std::to_string(proximo)));
            proximo += c.Largura;
        }
        if (proximo - 1 != m_largura)
            throw std::logic_error("record layout " + m_nome.toStdString() + " does not end at its width");
    }

    QString m_nome;
    int m_largura = 0;
    std::vector<TCampo<C>> m_campos;
};
