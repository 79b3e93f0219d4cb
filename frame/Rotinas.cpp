/*
 * Shapes text for fixed-width records and computes check digits, with plain functions that take a
 * text and return a new one. The padding routines share Preenchimento for the count and
 * TiraEspacos for the content, while accent removal looks each character up in a table built at
 * compile time. The check-digit routines turn characters into digit arrays and leave the
 * arithmetic to the febraban functions. The strict ones raise EConvertError on a non-digit, while
 * DigitoVerificador and the digit extractors skip it.
 */
#include "frame/Rotinas.h"

#include "boleto/DigitosCodigoBarras.h"

#include "platform/rtl/Exceptions.h"

#include <array>
#include <vector>

namespace {

constexpr QChar kEspaco = QLatin1Char(' ');

// ---- accent map ----------------------------------------------------------------
// Bank files must carry plain characters. Every entry below the code 512 lives
// in one table (0 means "stays as it is"); the three typographic marks above
// it are looked up apart.

struct MapaAcentos {
    std::array<char16_t, 512> troca{};

    // Reads up to the terminating zero of the literal. Since the table is constexpr, a listed
    // character at or above 512 breaks the build instead of writing outside the array. A character
    // listed twice takes the later replacement.
    constexpr void Define(const char16_t *de, char16_t para)
    {
        for (; *de; ++de) troca[*de] = para;
    }

    constexpr MapaAcentos()
    {
        Define(u"\"'\u00A3\u00A4\u00A9\u00AC\u00B1\u00B6\u00BC\u00BD\u00BE\u00BF\u00DE\u00F7\u00FE", u' ');
        Define(u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6", u'A');
        Define(u"\u00A6\u00AA\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6", u'a');
        Define(u"\u00C7", u'C');
        Define(u"\u00A2\u00E7", u'c');
        Define(u"\u00D0", u'D');
        Define(u"\u00C8\u00C9\u00CA\u00CB", u'E');
        Define(u"\u00E8\u00E9\u00EA\u00EB", u'e');
        Define(u"\u00A1\u00CC\u00CD\u00CE\u00CF", u'I');
        Define(u"\u00EC\u00ED\u00EE\u00EF", u'i');
        Define(u"\u00D1", u'N');
        Define(u"\u00F1", u'n');
        Define(u"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8", u'O');
        Define(u"\u00A7\u00B0\u00BA\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8", u'o');
        Define(u"\u00D9\u00DA\u00DB", u'U');
        Define(u"\u00B5\u00F9\u00FA\u00FB", u'u');
        Define(u"\u00DD\u0178", u'Y');
        Define(u"\u00A5\u00FD\u00FF", u'y');
        Define(u"\u00DF", u'b');
        Define(u"\u00B2", u'2');
        Define(u"\u00B3", u'3');
        Define(u"\u0152", u'R');
        Define(u"\u0153\u0160", u'S');
        Define(u"\u017D", u'Z');
        Define(u"\u017E", u'z');
        Define(u"\u0192", u'f');
    }
};

constexpr MapaAcentos kMapaAcentos;

// Replaces one code unit by one code unit, so field widths never change. A combining accent such
// as U+0301 lies above the table and stays in the text.
inline char16_t TrocaAcento(char16_t c)
{
    if (c < kMapaAcentos.troca.size()) {
        const char16_t t = kMapaAcentos.troca[c];
        return t ? t : c;
    }
    // Right double quotation mark, dagger and double dagger.
    if (c == u'\u201D' || c == u'\u2020' || c == u'\u2021') return u' ';
    return c;
}

// Accepts ASCII digits only. QChar::isDigit would also accept digits of other scripts, for which
// subtracting '0' gives wrong values.
inline bool EhDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Every character of a code as its digit value; the check-digit validations
// refuse anything else as a conversion error, as the original's conversion did.
template <std::size_t N>
void ConverteDigitos(const QString &texto, int (&digitos)[N], const char *oQue)
{
    // Zeroing first makes a short code count as if it had zeros on the right.
    for (std::size_t i = 0; i < N; ++i) digitos[i] = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!EhDigito(c))
            throw EConvertError(QStringLiteral("'%1' não é um dígito válido (%2, posição %3)")
                                    .arg(c).arg(QLatin1String(oQue)).arg(i + 1));
        // Characters beyond the array are still checked but not stored: with N = 47, a 50-digit
        // text passes and its last three digits are ignored.
        if (std::size_t(i) < N) digitos[i] = c.unicode() - u'0';
    }
}

// Leading zeros are dropped before padding, so they never widen the result: "000.123" at width 8
// gives "00000123", and ten zeros give eight. A text without digits becomes all zeros. More
// significant digits than the width are kept, not cut.
QString DigitosZeros(const QString &texto, int largura)
{
    const QString digitos = ExtraiDigitos(texto);
    qsizetype inicio = 0;
    while (inicio < digitos.size() && digitos.at(inicio) == QLatin1Char('0')) ++inicio;
    const QString significativos = digitos.mid(inicio);
    if (significativos.size() >= largura) return significativos;
    return QString(largura - significativos.size(), QLatin1Char('0')) + significativos;
}

} // namespace

// ---- trimming and repetition ------------------------------------------------

QString TiraEspacosDireita(const QString &Texto)
{
    qsizetype fim = Texto.size();
    while (fim > 0 && Texto.at(fim - 1) == kEspaco) --fim;
    return Texto.left(fim);
}

QString TiraEspacosEsquerda(const QString &Texto)
{
    qsizetype inicio = 0;
    while (inicio < Texto.size() && Texto.at(inicio) == kEspaco) ++inicio;
    return Texto.mid(inicio);
}

QString TiraEspacos(const QString &Texto)
{
    return TiraEspacosEsquerda(TiraEspacosDireita(Texto));
}

QString ReplicaCaractere(QChar Caractere, int Quantidade)
{
    return Quantidade > 0 ? QString(Quantidade, Caractere) : QString();
}

QString ReplicaTexto(const QString &Texto, int Quantidade)
{
    return Quantidade > 0 ? Texto.repeated(Quantidade) : QString();
}

QString Espacos(int Quantidade)
{
    return ReplicaCaractere(kEspaco, Quantidade);
}

// ---- padding to a width -----------------------------------------------------

namespace {
// Computed in qsizetype and held at zero, so a text longer than the width gets no padding.
int Preenchimento(const QString &texto, int largura)
{
    const qsizetype falta = qsizetype(largura) - texto.size();
    return falta > 0 ? int(falta) : 0;
}
} // namespace

// Worked case: " 12 " at width 6 has length 4, so two spaces go before "12" and the result is 4
// wide. A longer text is not cut.
QString AlinhaDireita(const QString &Texto, int Largura)
{
    return Espacos(Preenchimento(Texto, Largura)) + TiraEspacos(Texto);
}

QString AlinhaDireitaCorta(const QString &Texto, int Largura)
{
    const QString limpo = TiraEspacos(Texto);
    // The cut looks at the trimmed length, the padding below at the length as passed. qMax is
    // needed because left() with a negative count returns the whole string.
    if (limpo.size() > Largura) return limpo.left(qMax(Largura, 0));
    return Espacos(Preenchimento(Texto, Largura)) + limpo;
}

QString AlinhaEsquerda(const QString &Texto, int Largura)
{
    return TiraEspacos(Texto) + Espacos(Preenchimento(Texto, Largura));
}

QString AlinhaEsquerdaCorta(const QString &Texto, int Largura)
{
    const QString limpo = TiraEspacos(Texto);
    if (limpo.size() > Largura) return limpo.left(qMax(Largura, 0));
    return limpo + Espacos(Preenchimento(Texto, Largura));
}

QString Centraliza(const QString &Texto, int Largura)
{
    // Only the left side is padded, with the odd space dropped: "ABC" at width 8 gives two spaces
    // and "ABC", with nothing after it.
    return Espacos(Preenchimento(Texto, Largura) / 2) + TiraEspacos(Texto);
}

QString ZerosEsquerda(const QString &Texto, int Largura)
{
    // The zeros go before the whole text, sign included: "-5" at width 4 gives "00-5".
    return ReplicaCaractere(QLatin1Char('0'), Preenchimento(Texto, Largura)) + TiraEspacos(Texto);
}

// ---- digits -------------------------------------------------------------------

QString ExtraiDigitos(const QString &Texto)
{
    QString digitos;
    digitos.reserve(Texto.size());
    for (const QChar c : Texto)
        if (EhDigito(c)) digitos.append(c);
    return digitos;
}

QString DigitosZeros15(const QString &Texto) { return DigitosZeros(Texto, 15); }

QString DigitosZeros8(const QString &Texto) { return DigitosZeros(Texto, 8); }

// ---- characters, months, dates ------------------------------------------------

QString RemoveAcentos(const QString &Texto)
{
    QString resultado = Texto;
    const char16_t *origem = reinterpret_cast<const char16_t *>(Texto.constData());
    const qsizetype n = Texto.size();
    // Most texts carry no accent at all: only detach once a character changes.
    qsizetype i = 0;
    while (i < n && TrocaAcento(origem[i]) == origem[i]) ++i;
    if (i == n) return resultado;
    // data() detaches the copy here, while the scan above read Texto itself. For "São" the scan
    // stops at index 1 and only the last two characters are rewritten. A text without changes is
    // returned still sharing its data.
    RemoveAcentos(resultado.data() + i, n - i);
    return resultado;
}

void RemoveAcentos(QChar *Texto, qsizetype Tamanho)
{
    for (qsizetype i = 0; i < Tamanho; ++i) Texto[i] = QChar(TrocaAcento(Texto[i].unicode()));
}

QString TrocaCaractere(const QString &Texto, QChar De, QChar Para)
{
    QString resultado = Texto;
    return resultado.replace(De, Para);
}

QString ApagaTexto(const QString &Texto, int Indice, int Quantidade)
{
    // An index outside the text returns it unchanged. A count that runs past the end removes up to
    // the end: "ABCDE" from 4 for 9 gives "ABC".
    if (Indice < 1 || Indice > Texto.size() || Quantidade <= 0) return Texto;
    QString resultado = Texto;
    return resultado.remove(Indice - 1, Quantidade);
}

QString NomeMes(std::uint8_t Mes)
{
    static const char16_t *const nomes[12] = {
        u"Janeiro", u"Fevereiro", u"Março", u"Abril", u"Maio", u"Junho",
        u"Julho", u"Agosto", u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};
    if (Mes < 1 || Mes > 12) return QString();
    return QString::fromUtf16(nomes[Mes - 1]);
}

TDataHoraDecodificada DecodificaDataHora(TDateTime DataHora)
{
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milissegundo = 0;
    DecodeDate(DataHora, ano, mes, dia);
    DecodeTime(DataHora, hora, minuto, segundo, milissegundo);
    TDataHoraDecodificada r;
    r.Ano = std::uint16_t(ano);
    r.Mes = std::uint16_t(mes);
    r.Dia = std::uint16_t(dia);
    r.Hora = std::uint16_t(hora);
    r.Minuto = std::uint16_t(minuto);
    r.Segundo = std::uint16_t(segundo);
    r.Milissegundo = std::uint16_t(milissegundo);
    return r;
}

// ---- check digits ---------------------------------------------------------------

int DigitoGeralCodigoBarras(const int (&digitos)[44])
{
    return febraban::DigitoGeral(digitos);
}

bool ValidaDigitoCodigoBarras(const QString &CodigoBarras)
{
    int digitos[44];
    ConverteDigitos(CodigoBarras, digitos, "código de barras");
    // Index 4 is the fifth position, the one the general digit leaves out of its own sum.
    return digitos[4] == febraban::DigitoGeral(digitos);
}

bool ValidaLinhaDigitavel(const QString &LinhaDigitavel)
{
    int d[47];
    ConverteDigitos(LinhaDigitavel, d, "linha digitável");
    return febraban::CamposLinhaDigitavelConferem(d);
}

QString DigitoModulo11Base7(const QString &Numero)
{
    const QString numero = TiraEspacos(Numero);
    // Padding on the left keeps the weights tied to the last digits: "123" becomes "0000123" and
    // weighs 1*4 + 2*3 + 3*2 = 16. It also guarantees the seven characters that the loop reads,
    // even for an empty number.
    const QString preenchido = numero.size() < 7
        ? QString(7 - numero.size(), QLatin1Char('0')) + numero : numero;
    // Only the first seven positions count, weighted 2, 7, 6, 5, 4, 3, 2.
    int digitos[7];
    for (int i = 0; i < 7; ++i) {
        const QChar c = preenchido.at(i);
        if (!EhDigito(c))
            throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(Numero));
        digitos[i] = c.unicode() - u'0';
    }
    return QString::number(febraban::Modulo11(digitos, 7, 7));
}

int DigitoVerificador(const QString &Numero, int Modulo)
{
    // Any other modulus gives 0, which a caller cannot tell from a computed digit 0.
    if (Modulo != 10 && Modulo != 11) return 0;
    // Separators use up no weight: only the digits are summed.
    std::vector<int> digitos;
    digitos.reserve(std::size_t(Numero.size()));
    for (const QChar c : Numero)
        if (EhDigito(c)) digitos.push_back(c.unicode() - u'0');
    const int n = int(digitos.size());
    // The last argument of Modulo11 is the highest weight before the cycle restarts at 2: 9 here,
    // 7 in DigitoModulo11Base7.
    return Modulo == 10 ? febraban::Modulo10(digitos.data(), n) : febraban::Modulo11(digitos.data(), n, 9);
}
