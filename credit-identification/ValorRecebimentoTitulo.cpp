#include "credit-identification/ValorRecebimentoTitulo.h"

namespace credito {

Currency PercentualEmCentavos(Currency Valor, Currency Percentual)
{
    // raw × raw / Scale is the product in ten-thousandths; / 100 the percent;
    // kept whole until the cent is chosen.
    const __int128 produto = static_cast<__int128>(Valor.Raw()) * Percentual.Raw();
    const __int128 porCentavo = static_cast<__int128>(Currency::Scale) * 100 * 100;
    __int128 centavos = produto / porCentavo;
    const __int128 resto = produto % porCentavo;
    if (resto * 2 >= porCentavo)
        ++centavos;
    else if (resto * 2 <= -porCentavo)
        --centavos;
    return Currency::FromCents(static_cast<std::int64_t>(centavos));
}

TValoresRecebimento ValoresRecebimentoTitulo(const TTituloRecebimento &T, const TRegrasRecebimento &R,
                                             TDateTime DataCredito)
{
    Currency a1, a2, d1, d2;
    if (T.DiasAtraso > 0) {
        if (R.Multa1)
            a1 += T.Multa;
        if (R.Mora1)
            a1 += T.Mora;
        if (R.Multa2)
            a2 += T.Multa;
        if (R.Mora2)
            a2 += T.Mora;
    }
    const bool temDesconto = T.DataDesconto.Value() != 0 && T.DataDesconto.DateOnly() >= DataCredito.DateOnly();
    if (temDesconto) {
        const Currency desconto = PercentualEmCentavos(T.Aberto, T.PercentualDesconto);
        if (R.DescontoAte1)
            d1 += desconto;
        if (R.DescontoAte2)
            d2 += desconto;
    }
    if (R.Abatimento1)
        d1 += T.Abatimento;
    if (R.Abatimento2)
        d2 += T.Abatimento;

    const Currency parametros = T.Aberto + a1 + a2 - d1 - d2;
    Currency excesso, falta;
    if (T.Atualizado > parametros)
        excesso = T.Atualizado - parametros;
    else
        falta = parametros - T.Atualizado;

    TValoresRecebimento v;
    v.Bruto = T.Aberto;
    v.Liquido = parametros + excesso - falta;
    v.Acrescimo1 = a1 + excesso;
    v.Acrescimo2 = a2;
    v.Desconto1 = d1 + falta;
    v.Desconto2 = d2;
    return v;
}

} // namespace credito
