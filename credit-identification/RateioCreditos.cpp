#include "credit-identification/RateioCreditos.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstdint>

namespace credito {

const QString MsgRateioNegativo =
    QStringLiteral("Valores, acréscimos e descontos da baixa não podem ser negativos. Verifique!");
const QString MsgRateioAcrescimos =
    QStringLiteral("Os acréscimos excedem o valor dos créditos somado aos descontos. Verifique!");

namespace {

using Centavos = std::int64_t;

// a / b rounded to the nearest whole, halves away from zero (b > 0).
Centavos DivideArredondando(Centavos a, Centavos b)
{
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

Currency DeCentavos(Centavos c)
{
    return Currency::FromCents(c);
}

// Shares Total among the credits; Limite[k] is the most credit k can take
// (it is lowered by what it takes). An empty Limite means no limit.
std::vector<Centavos> Reparte(Centavos Total, std::vector<Centavos> *Limite, std::size_t N)
{
    std::vector<Centavos> parte(N, 0);
    const Centavos cota = DivideArredondando(Total, Centavos(N));
    // What the credits after k can still take at most.
    std::vector<Centavos> depois(N + 1, 0);
    if (Limite)
        for (std::size_t k = N; k-- > 0;)
            depois[k] = depois[k + 1] + (*Limite)[k];
    Centavos tomado = 0;
    for (std::size_t k = 0; k < N; ++k) {
        const Centavos resta = Total - tomado;
        Centavos t = resta;
        if (k + 1 < N) {
            const Centavos devido = Centavos(k) * cota - tomado;
            t = std::max<Centavos>(0, cota + DivideArredondando(devido, Centavos(N - k)));
            t = std::min(t, resta);
            if (Limite) {
                t = std::min(t, (*Limite)[k]);
                t = std::max(t, resta - depois[k + 1]);
            }
            t = std::max<Centavos>(t, 0);
        }
        parte[k] = t;
        tomado += t;
        if (Limite)
            (*Limite)[k] -= t;
    }
    return parte;
}

} // namespace

Currency ArredondaCentavos(Currency Valor)
{
    return Currency::FromCents(Valor.CentsHalfAwayFromZero());
}

std::vector<TLinhaRateio> RateiaCreditos(const std::vector<Currency> &Valores, const TTotaisRateio &Totais)
{
    const std::size_t n = Valores.size();
    if (n == 0)
        return {};
    std::vector<Centavos> liquido(n);
    for (std::size_t k = 0; k < n; ++k)
        liquido[k] = Valores[k].CentsHalfAwayFromZero();
    const Centavos a1 = Totais.Acrescimo1.CentsHalfAwayFromZero();
    const Centavos a2 = Totais.Acrescimo2.CentsHalfAwayFromZero();
    const Centavos d1 = Totais.Desconto1.CentsHalfAwayFromZero();
    const Centavos d2 = Totais.Desconto2.CentsHalfAwayFromZero();
    if (a1 < 0 || a2 < 0 || d1 < 0 || d2 < 0 || std::any_of(liquido.begin(), liquido.end(), [](Centavos v) { return v < 0; }))
        throw Exception(MsgRateioNegativo);
    Centavos soma = 0;
    for (Centavos v : liquido)
        soma += v;
    if (a1 + a2 > soma + d1 + d2)
        throw Exception(MsgRateioAcrescimos);

    const std::vector<Centavos> desc1 = Reparte(d1, nullptr, n);
    const std::vector<Centavos> desc2 = Reparte(d2, nullptr, n);
    // A receipt's gross value is its net plus its discounts less its
    // additions: that is what its additions may take at most.
    std::vector<Centavos> cobre(n);
    for (std::size_t k = 0; k < n; ++k)
        cobre[k] = liquido[k] + desc1[k] + desc2[k];
    const std::vector<Centavos> acr1 = Reparte(a1, &cobre, n);
    const std::vector<Centavos> acr2 = Reparte(a2, &cobre, n);

    std::vector<TLinhaRateio> linhas(n);
    for (std::size_t k = 0; k < n; ++k) {
        TLinhaRateio &l = linhas[k];
        l.Liquido = DeCentavos(liquido[k]);
        l.Acrescimo1 = DeCentavos(acr1[k]);
        l.Acrescimo2 = DeCentavos(acr2[k]);
        l.Desconto1 = DeCentavos(desc1[k]);
        l.Desconto2 = DeCentavos(desc2[k]);
        l.Bruto = DeCentavos(liquido[k] + desc1[k] + desc2[k] - acr1[k] - acr2[k]);
    }
    return linhas;
}

} // namespace credito
