/*
 * Splits an open title into the amounts of one settlement line. The late charges, the dated
 * discount and the rebate are each added wherever their switches send them, and the net value is
 * computed last from the results.
 */
#include "settlement/LinhaRecebimento.h"

Currency PercentualEmCentavos(Currency Base, Currency Percentual)
{
    // Raw values carry four decimals each: the product over 100 carries ten;
    // cents are that over 10^8.
    const __int128 produto = __int128(Base.Raw()) * Percentual.Raw();
    // The 128-bit product cannot overflow before the division. For 0.20 at 2.5 %, 2000 * 25000 =
    // 50000000 leaves 0 cents and a remainder of exactly half, which becomes 1 cent.
    const __int128 divisor = __int128(100000000);
    __int128 centavos = produto / divisor;
    const __int128 resto = produto % divisor;
    if (resto * 2 >= divisor)
        ++centavos;
    else if (resto * 2 <= -divisor)
        --centavos;
    return Currency::FromCents(std::int64_t(centavos));
}

TValoresLinha CalculaLinhaRecebimento(const TTituloAberto &Titulo, const TRegrasRecebimento &Regras, bool Zerado)
{
    TValoresLinha v;
    if (Zerado)
        return v;
    v.ValorBruto = Titulo.ValorAberto;
    // The switches are independent: with both fine switches on, the fine enters both additions.
    if (Titulo.DiasAtraso > 0) {
        if (Regras.Acrescimo1Multa)
            v.Acrescimo1 += Titulo.ValorMulta;
        if (Regras.Acrescimo1Mora)
            v.Acrescimo1 += Titulo.ValorMora;
        if (Regras.Acrescimo2Multa)
            v.Acrescimo2 += Titulo.ValorMulta;
        if (Regras.Acrescimo2Mora)
            v.Acrescimo2 += Titulo.ValorMora;
    }
    if (Titulo.DentroDoDesconto) {
        const Currency percentual = PercentualEmCentavos(v.ValorBruto, Titulo.Desconto);
        if (Regras.Desconto1DescontoAte)
            v.Desconto1 += percentual;
        if (Regras.Desconto2DescontoAte)
            v.Desconto2 += percentual;
    }
    // Unlike the percentage, the rebate depends on neither the discount date nor the delay.
    if (Regras.Desconto1Abatimento)
        v.Desconto1 += Titulo.Abatimento;
    if (Regras.Desconto2Abatimento)
        v.Desconto2 += Titulo.Abatimento;
    v.ValorLiquido = v.ValorBruto + v.Acrescimo1 + v.Acrescimo2 - v.Desconto1 - v.Desconto2;
    return v;
}
