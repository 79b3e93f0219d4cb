#include "platform/components/CheckCPFCGC.h"

#include <array>

namespace {

// The digits of a masked document number; false when a character is neither
// a digit nor one of the mask's separators, or the count is not the expected.
template <std::size_t N>
bool LeDigitos(const QString &numero, std::array<int, N> &digitos)
{
    std::size_t n = 0;
    for (const QChar c : numero) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            if (n == N) return false;
            digitos[n++] = u - u'0';
        } else if (u != u'.' && u != u'-' && u != u'/' && u != u' ') {
            return false;
        }
    }
    if (n != N) return false;
    for (std::size_t i = 1; i < N; ++i)
        if (digitos[i] != digitos[0]) return true;
    return false;   // 000.000.000-00, 111.111.111-11 ... pass the sums but are no numbers
}

// Check digit over the first `quantos` digits with the given weights (left to
// right): remainder below 2 gives 0, else 11 minus the remainder.
template <std::size_t N>
int Digito(const std::array<int, N> &digitos, std::size_t quantos, const int *pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < quantos; ++i) soma += digitos[i] * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

bool CPFValido(const QString &numero)
{
    std::array<int, 11> d{};
    if (!LeDigitos(numero, d)) return false;
    static constexpr int pesos1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int pesos2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return Digito(d, 9, pesos1) == d[9] && Digito(d, 10, pesos2) == d[10];
}

bool CNPJValido(const QString &numero)
{
    std::array<int, 14> d{};
    if (!LeDigitos(numero, d)) return false;
    static constexpr int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return Digito(d, 12, pesos1) == d[12] && Digito(d, 13, pesos2) == d[13];
}
