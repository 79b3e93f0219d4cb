/*
 * Checks the amount-in-words and document-number components with tables of inputs and expected
 * results, then their ownership by a parent component. Each table runs through a single component
 * instance, so a result left over from the row before could show as a failure. The wording tests
 * also call ValorPorExtenso directly, which ties the component and the free function to the same
 * text. A failed row prints its input.
 */
#include "platform/components/CheckCPFCGC.h"
#include "platform/components/Extenso.h"

#include <gtest/gtest.h>

namespace {

// UTF-16 literals keep accented words such as "três" independent of the narrow character set.
QString Q(const char16_t *texto) { return QString::fromUtf16(texto); }

Currency Valor(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// The rows cover the joining rules and their edges: 1100 and 1001 take "e" before the last group,
// 1230 does not, and 2001000000 has its last non-zero group in the millions, so it gets both "e"
// and "de".
TEST(Extenso, MoneyWordsFollowTheBrazilianConvention)
{
    struct Caso { const char *valor; const char16_t *esperado; };
    const std::vector<Caso> casos = {
        {"0.01", u"um centavo"},
        {"0.45", u"quarenta e cinco centavos"},
        {"1.00", u"um real"},
        {"1.01", u"um real e um centavo"},
        {"2.00", u"dois reais"},
        {"13.14", u"treze reais e quatorze centavos"},
        {"21.00", u"vinte e um reais"},
        {"100.00", u"cem reais"},
        {"101.00", u"cento e um reais"},
        {"110.00", u"cento e dez reais"},
        {"999.99", u"novecentos e noventa e nove reais e noventa e nove centavos"},
        {"1000.00", u"mil reais"},
        {"1001.00", u"mil e um reais"},
        {"1100.00", u"mil e cem reais"},
        {"1230.00", u"mil duzentos e trinta reais"},
        {"2000.50", u"dois mil reais e cinquenta centavos"},
        {"15016.00", u"quinze mil e dezesseis reais"},
        {"345678.00", u"trezentos e quarenta e cinco mil seiscentos e setenta e oito reais"},
        {"1000000.00", u"um milhão de reais"},
        {"1000000.01", u"um milhão de reais e um centavo"},
        {"1000100.00", u"um milhão e cem reais"},
        {"1200000.00", u"um milhão e duzentos mil reais"},
        {"1000001.00", u"um milhão e um reais"},
        {"3000000.00", u"três milhões de reais"},
        {"2500321.45", u"dois milhões quinhentos mil trezentos e vinte e um reais e quarenta e cinco centavos"},
        {"1000000000.00", u"um bilhão de reais"},
        {"2001000000.00", u"dois bilhões e um milhão de reais"},
        {"7000000000000.00", u"sete trilhões de reais"},
        {"0.00", u"zero reais"},
        {"-5.00", u"menos cinco reais"},
        // More than two decimals: rounded half away from zero to cents.
        {"1.005", u"um real e um centavo"},
        {"1.0049", u"um real"},
    };
    TExtenso extenso;
    for (const Caso &c : casos) {
        // SetValor only stores the amount; the words are made anew at each Texto call.
        extenso.SetValor(Valor(c.valor));
        EXPECT_EQ(extenso.Texto(), Q(c.esperado)) << c.valor;
        EXPECT_EQ(ValorPorExtenso(Valor(c.valor)), Q(c.esperado)) << c.valor;
    }
}

TEST(Extenso, BlankNamesGivePlainNumbers)
{
    struct Caso { const char *valor; const char16_t *esperado; };
    // 1999 has no "e" right after "mil" because 999 is neither below one hundred nor a whole
    // hundred, while the 26 in 2026 is below it.
    const std::vector<Caso> casos = {
        {"2500321", u"dois milhões quinhentos mil trezentos e vinte e um"},
        {"1000000", u"um milhão"},
        {"15", u"quinze"},
        {"31", u"trinta e um"},
        {"2026", u"dois mil e vinte e seis"},
        {"1999", u"mil novecentos e noventa e nove"},
        {"0", u"zero"},
    };
    // The promissory note sets four blank names (" ") on its second component.
    TExtenso numero;
    // A single space must act like an empty name, so both forms are compared with the same
    // expected text below.
    numero.SetMoedaSingular(" ");
    numero.SetMoedaPlural(" ");
    numero.SetCentavoSingular(" ");
    numero.SetCentavoPlural(" ");
    for (const Caso &c : casos) {
        numero.SetValor(Valor(c.valor));
        EXPECT_EQ(numero.Texto(), Q(c.esperado)) << c.valor;
        EXPECT_EQ(ValorPorExtenso(Valor(c.valor), TNomesMoeda::NumeroSimples()), Q(c.esperado)) << c.valor;
    }
}

TEST(Extenso, NamesAreTheComponentsOwn)
{
    TExtenso extenso;
    EXPECT_EQ(extenso.MoedaSingular(), "real");
    EXPECT_EQ(extenso.MoedaPlural(), "reais");
    EXPECT_EQ(extenso.CentavoSingular(), "centavo");
    EXPECT_EQ(extenso.CentavoPlural(), "centavos");
    extenso.SetMoedaSingular(Q(u"dólar"));
    extenso.SetMoedaPlural(Q(u"dólares"));
    // The cents names were left alone, so this amount mixes the new currency name with the default
    // "centavos" and also passes through the "de" rule.
    extenso.SetValor(Valor("1000000.02"));
    EXPECT_EQ(extenso.Texto(), Q(u"um milhão de dólares e dois centavos"));
    extenso.SetValor(Valor("1.00"));
    EXPECT_EQ(extenso.Texto(), Q(u"um dólar"));
}

TEST(CheckCPF, ValidInvalidAndRepeatedDigits)
{
    struct Caso { const char *numero; bool valido; };
    // For 529.982.247-25 the first weighted sum is 295, remainder 9, digit 2; the second is 347,
    // remainder 6, digit 5.
    const std::vector<Caso> casos = {
        {"52998224725", true},
        {"529.982.247-25", true},
        {"123.456.789-09", true},
        {"000.000.001-91", true},
        {"987.654.321-00", true},     // both remainders below 2
        {"529.982.247-24", false},    // second digit wrong
        {"529.982.247-15", false},    // first digit wrong
        {"52998224752", false},
        {"5299822472", false},        // ten digits
        {"529982247250", false},      // twelve digits
        {"529.982.247-2A", false},
        {"", false},
        {"   ", false},
        {"000.000.000-00", false},
        {"111.111.111-11", false},
        {"99999999999", false},
    };
    TCheckCPF check;
    for (const Caso &c : casos) {
        // Valid is recomputed on each set, and the text is kept as given, mask and invalid
        // characters included.
        check.SetCPF(c.numero);
        EXPECT_EQ(check.Valid(), c.valido) << c.numero;
        EXPECT_EQ(check.CPF(), c.numero);
    }
}

TEST(CheckCGC, ValidInvalidAndRepeatedDigits)
{
    struct Caso { const char *numero; bool valido; };
    // For 11.222.333/0001-81 the sums are 102 and 120, with remainders 3 and 10, giving 8 and 1.
    // The repeated-digit rows are refused before any sum is made.
    const std::vector<Caso> casos = {
        {"11222333000181", true},
        {"11.222.333/0001-81", true},
        {"12.345.678/0001-95", true},
        {"00.000.000/0001-91", true},
        {"98.765.432/0001-98", true},
        {"11.222.333/0001-82", false},
        {"11.222.333/0001-71", false},
        {"11.222.333/0002-81", false},
        {"1122233300018", false},       // thirteen digits
        {"112223330001810", false},     // fifteen digits
        {"52998224725", false},         // a CPF
        {"11.222.333/0001-8l", false},
        {"", false},
        {"00.000.000/0000-00", false},
        {"11111111111111", false},
        {"88.888.888/8888-88", false},
    };
    TCheckCGC check;
    for (const Caso &c : casos) {
        check.SetCGC(c.numero);
        EXPECT_EQ(check.Valid(), c.valido) << c.numero;
        EXPECT_EQ(check.CGC(), c.numero);
    }
    // A component whose number was never set reports invalid.
    EXPECT_FALSE(TCheckCGC().Valid());
    EXPECT_FALSE(TCheckCPF().Valid());
}

TEST(Components, AreOwnedAndFoundByName)
{
    auto *form = new TComponent(nullptr);
    auto *extenso = new TExtenso(form);
    extenso->SetName("Extenso1");
    auto *cpf = new TCheckCPF(form);
    cpf->SetName("CheckCPF1");
    auto *cgc = new TCheckCGC(form);
    cgc->SetName("CheckCGC1");
    EXPECT_EQ(form->ComponentCount(), 3);
    // The lookup ignores case: the component was named "Extenso1".
    EXPECT_EQ(form->FindComponent("extenso1"), extenso);
    EXPECT_TRUE(IsA(form->FindComponent("CheckCPF1"), "TCheckCPF"));
    // IsA accepts a base class name too, not just the object's own class.
    EXPECT_TRUE(IsA(form->FindComponent("CheckCGC1"), "TComponent"));
    EXPECT_EQ(extenso->ClassName(), "TExtenso");
    TComponent::Free(form);   // frees the three with it
}

} // namespace
