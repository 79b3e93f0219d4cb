/*
 * Turns a Currency into Brazilian Portuguese words. ValorPorExtenso rounds the amount to cents,
 * splits it into whole units and cents, and sends each non-zero part through Numero, which cuts a
 * number into groups of three digits and has Grupo spell the ones that are not zero. Names are
 * then attached, with blank ones left out. The helpers hold no state, but Grupo and Numero expect
 * at least 1, so zero is worded by ValorPorExtenso itself.
 */
#include "platform/components/Extenso.h"

#include <QStringList>
#include <cstdint>

namespace {

const char16_t *const kUnidades[20] = {
    u"", u"um", u"dois", u"três", u"quatro", u"cinco", u"seis", u"sete", u"oito", u"nove",
    u"dez", u"onze", u"doze", u"treze", u"quatorze", u"quinze", u"dezesseis", u"dezessete",
    u"dezoito", u"dezenove"};
const char16_t *const kDezenas[10] = {
    u"", u"", u"vinte", u"trinta", u"quarenta", u"cinquenta", u"sessenta", u"setenta",
    u"oitenta", u"noventa"};
// "cento" serves 101 to 199; exactly 100 is "cem" and is answered by Grupo before this table is
// read.
const char16_t *const kCentenas[10] = {
    u"", u"cento", u"duzentos", u"trezentos", u"quatrocentos", u"quinhentos", u"seiscentos",
    u"setecentos", u"oitocentos", u"novecentos"};

// Scale names of the groups of three digits, from the thousands up; a
// Currency holds at most 922 trillion.
struct Escala { const char16_t *singular; const char16_t *plural; };
// Indexed by group number minus one, as group 0, the units, has no scale name.
const Escala kEscalas[] = {
    {u"mil", u"mil"}, {u"milhão", u"milhões"}, {u"bilhão", u"bilhões"}, {u"trilhão", u"trilhões"}};

QString S(const char16_t *texto) { return QString::fromUtf16(texto); }

// 1 to 999.
QString Grupo(int n)
{
    if (n == 100) return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100) partes << S(kCentenas[n / 100]);
    const int resto = n % 100;
    // Tens and units are joined by "e" from 20 up; 1 to 19 are single words, so 345 gives
    // "trezentos e quarenta e cinco" and 316 "trezentos e dezesseis".
    if (resto >= 20) {
        partes << S(kDezenas[resto / 10]);
        if (resto % 10) partes << S(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << S(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// 1 or more, as plain words.
QString Numero(std::uint64_t n)
{
    int grupos[6] = {};
    int quantos = 0;
    for (; n > 0; n /= 1000) grupos[quantos++] = int(n % 1000);

    // Needs n above zero, or the search would run past the array. 1200000 is stored as {0, 200,
    // 1}, so ultimo is 1.
    int ultimo = 0;   // the lowest group that is not zero
    while (grupos[ultimo] == 0) ++ultimo;

    QString texto;
    for (int g = quantos - 1; g >= 0; --g) {
        const int valor = grupos[g];
        if (valor == 0) continue;
        QString parte;
        if (g == 0) {
            parte = Grupo(valor);
        } else if (g == 1) {
            parte = valor == 1 ? S(kEscalas[0].singular) : Grupo(valor) + QLatin1Char(' ') + S(kEscalas[0].plural);
        } else {
            parte = Grupo(valor) + QLatin1Char(' ') + S(valor == 1 ? kEscalas[g - 1].singular : kEscalas[g - 1].plural);
        }
        if (!texto.isEmpty()) {
            const bool comE = g == ultimo && (valor < 100 || valor % 100 == 0);
            texto += comE ? QStringLiteral(" e ") : QStringLiteral(" ");
        }
        texto += parte;
    }
    return texto;
}

QString ComNome(const QString &palavras, const QString &nome)
{
    const QString n = nome.trimmed();
    return n.isEmpty() ? palavras : palavras + QLatin1Char(' ') + n;
}

} // namespace

QString ValorPorExtenso(Currency Valor, const TNomesMoeda &Nomes)
{
    // The sign is read after rounding, so -0.004 becomes "zero reais" without "menos".
    const std::int64_t centavosComSinal = Valor.CentsHalfAwayFromZero();
    const bool negativo = centavosComSinal < 0;
    // Negating in unsigned arithmetic also holds for the lowest 64-bit value, whose positive
    // counterpart does not fit the signed type.
    const std::uint64_t centavos = negativo ? std::uint64_t(0) - std::uint64_t(centavosComSinal)
                                            : std::uint64_t(centavosComSinal);
    const std::uint64_t inteiro = centavos / 100;
    const int fracao = int(centavos % 100);

    QString texto;
    if (inteiro > 0) {
        const QString nome = (inteiro == 1 ? Nomes.Singular : Nomes.Plural).trimmed();
        texto = Numero(inteiro);
        if (!nome.isEmpty()) {
            // "um milhão de reais", but "um milhão e cem reais".
            const bool de = inteiro >= 1'000'000 && inteiro % 1'000'000 == 0;
            texto += (de ? QStringLiteral(" de ") : QStringLiteral(" ")) + nome;
        }
    }
    if (fracao > 0) {
        const QString parte = ComNome(Numero(std::uint64_t(fracao)),
                                      fracao == 1 ? Nomes.CentavoSingular : Nomes.CentavoPlural);
        texto = texto.isEmpty() ? parte : texto + QStringLiteral(" e ") + parte;
    }
    if (texto.isEmpty()) texto = ComNome(QStringLiteral("zero"), Nomes.Plural);
    return negativo ? QStringLiteral("menos ") + texto : texto;
}
