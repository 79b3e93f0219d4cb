// The receipt value arithmetic as a table: the gross or net computed from
// the other with the additions and discounts, exactly, and the addition or
// discount suggested by the open and net values.

#include "settlement/ValorRecebimento.h"

#include <gtest/gtest.h>

namespace {

using namespace valorrecebimento;

Currency C(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

TEST(ValorRecebimento, TheFormulaComputesTheOtherValueExactly)
{
    struct Caso {
        const char *rotulo;
        TDigitado digitado;
        const char *bruto, *liquido, *acrescimo1, *acrescimo2, *desconto1, *desconto2;
        const char *esperado;   // the computed one
    } casos[] = {
        {"gross typed", TDigitado::Bruto, "100.00", "0", "5.00", "0", "0", "2.50", "102.50"},
        {"net typed", TDigitado::Liquido, "0", "90.00", "5.00", "0", "0", "2.50", "87.50"},
        {"every line", TDigitado::Bruto, "1000", "0", "1.11", "2.22", "3.33", "4.44", "995.56"},
        {"no rounding", TDigitado::Bruto, "0.0001", "0", "0.0002", "0", "0", "0", "0.0003"},
        {"discounts beyond the net", TDigitado::Liquido, "0", "10", "0", "0", "15", "0", "25"},
        {"negative result kept", TDigitado::Bruto, "10", "0", "0", "0", "15", "0", "-5"},
    };
    for (const Caso &c : casos) {
        TValores v{C(c.bruto), C(c.liquido), C(c.acrescimo1), C(c.acrescimo2), C(c.desconto1), C(c.desconto2)};
        Formula(v, c.digitado);
        const Currency calculado = c.digitado == TDigitado::Bruto ? v.Liquido : v.Bruto;
        EXPECT_EQ(calculado, C(c.esperado)) << c.rotulo;
        // The typed value is never touched.
        EXPECT_EQ(c.digitado == TDigitado::Bruto ? v.Bruto : v.Liquido,
                  C(c.digitado == TDigitado::Bruto ? c.bruto : c.liquido))
            << c.rotulo;
    }
}

TEST(ValorRecebimento, TheSuggestionIsTheDifferenceOfOpenAndNet)
{
    struct Caso {
        const char *aberto, *liquido;
        bool semAbertoVazio;
        TSugestao esperada;
    } casos[] = {
        {"150.00", "120.00", true, {QStringLiteral("Desconto Sugerido"), QStringLiteral("30,00")}},
        {"150.00", "160.00", true, {QStringLiteral("Acréscimo Sugerido"), QStringLiteral("10,00")}},
        {"150.00", "150.00", true, {}},
        {"1234567.89", "0.01", true, {QStringLiteral("Desconto Sugerido"), QStringLiteral("1.234.567,88")}},
        // Nothing open: four members say nothing, the settled-title one suggests.
        {"0", "10.00", true, {}},
        {"-5", "10.00", true, {}},
        {"0", "10.00", false, {QStringLiteral("Acréscimo Sugerido"), QStringLiteral("10,00")}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Sugestao(C(c.aberto), C(c.liquido), c.semAbertoVazio), c.esperada)
            << c.aberto << " " << c.liquido << " " << c.semAbertoVazio;
}

} // namespace
