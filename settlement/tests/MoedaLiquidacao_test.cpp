// The settlement's currency rules as tables: the international mode, the
// kinds of settlement type offered, the currency and rate controls, the
// proposed rate and the gross-value ceiling.

#include "settlement/MoedaLiquidacao.h"

#include <gtest/gtest.h>

namespace {

using namespace moedaliquidacao;

// Amounts in the tables are written as text, so a half such as "100.50" or a near miss such as
// "100.4999" does not depend on how a double literal would hold it.
Currency C(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// The filters are compared as whole strings, so the double space before "=" and the blank at the
// end count too: a change of spacing in FiltroTiposBaixa fails these tests even if the SQL means
// the same.
const QString kSoBanco = QStringLiteral("AND t.tipo  = 'B' ");
const QString kTodos = QStringLiteral("AND t.tipo  IN ('C', 'B', 'N', 'D', 'F', 'V', 'P', 'R', 'CD') ");

// National 1, dollar 2, euro 3, peso 4 (configured nowhere).
const TConfigMoeda kSemEstrangeira{1, 0, 0, 0};
const TConfigMoeda kDolar{1, 2, 0, 0};
const TConfigMoeda kDolarEuro{1, 2, 3, 0};
// Differs from kDolar only in the last field. Titles in currency 2 give mode 1 here and mode 0
// under kDolar, so that pair of cases shows what the field alone changes.
const TConfigMoeda kContaInternacional{1, 2, 0, 1};
// The first foreign slot is empty and the second filled. For the mode, titles in currency 3 count
// as configured; for the currency controls, the same configuration behaves as if no foreign
// currency were set.
const TConfigMoeda kSoEstrangeira2{1, 0, 3, 0};

TEST(MoedaLiquidacao, TheModeAndTheTypeFilterFollowTheTitlesCurrency)
{
    // Mode and filter do not move together. Titles in currency 4 give mode 1 under kSemEstrangeira
    // and kDolar alike, but the filter narrows to the bank type only where a foreign currency is
    // configured.
    struct Caso {
        const char *rotulo;
        TConfigMoeda config;
        int moedaTitulos;
        int modo;
        QString filtro;
    } casos[] = {
        {"international account, foreign titles", kContaInternacional, 2, 1, kSoBanco},
        {"international account, national titles", kContaInternacional, 1, 0, kTodos},
        {"no foreign currency, national titles", kSemEstrangeira, 1, 0, kTodos},
        {"no foreign currency, foreign titles", kSemEstrangeira, 4, 1, kTodos},
        {"configured foreign titles", kDolar, 2, 0, kTodos},
        {"second foreign currency", kDolarEuro, 3, 0, kTodos},
        {"only the second configured", kSoEstrangeira2, 3, 0, kTodos},
        {"unconfigured foreign titles", kDolarEuro, 4, 1, kSoBanco},
        {"unconfigured foreign titles, account mode off", kDolar, 4, 1, kSoBanco},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(ModoMoedaInternacional(c.config, c.moedaTitulos), c.modo) << c.rotulo;
        EXPECT_EQ(FiltroTiposBaixa(c.config, c.moedaTitulos), c.filtro) << c.rotulo;
    }
}

TEST(MoedaLiquidacao, TheCurrencyControlsShowAsTheModeAndCurrenciesSay)
{
    const TControlesMoeda todos{true, true};
    const TControlesMoeda semCambio{true, false};
    const TControlesMoeda nenhum{false, false};
    struct Caso {
        const char *rotulo;
        TConfigMoeda config;
        int modo, cifras, moedaCabecalho;
        TControlesMoeda atual, esperado;
    } casos[] = {
        {"international, one symbol", kSemEstrangeira, 1, 1, 1, nenhum, todos},
        {"international, two symbols hide the currency", kSemEstrangeira, 1, 2, 1, todos, {false, true}},
        {"national mode hides all", kSemEstrangeira, 0, 1, 1, todos, nenhum},
        {"foreign set, header code 1 hides the rate", kDolar, 0, 1, 1, todos, semCambio},
        {"foreign set, other header keeps", kDolar, 1, 2, 2, todos, todos},
        {"foreign set, other header keeps hidden", kDolar, 0, 1, 2, nenhum, nenhum},
        {"only the second set counts as unset", kSoEstrangeira2, 0, 1, 3, todos, nenhum},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ControlesMoeda(c.config, c.modo, c.cifras, c.moedaCabecalho, c.atual), c.esperado) << c.rotulo;
}

TEST(MoedaLiquidacao, TheProposedRateIsTheOpenersOrOne)
{
    // Both flags false is the proposal of a rate of one. The second flag is expected true only
    // with a national header and a single symbol; with two symbols the same titles give {true,
    // false}.
    const TTaxaProposta um{false, false};
    struct Caso {
        const char *rotulo;
        TConfigMoeda config;
        int moedaCabecalho, moedaTitulos, cifras;
        TTaxaProposta esperada;
    } casos[] = {
        {"national, none, titles differ", kSemEstrangeira, 1, 4, 1, {true, true}},
        {"national, none, titles differ, two symbols", kSemEstrangeira, 1, 4, 2, {true, false}},
        {"national, none, all national", kSemEstrangeira, 1, 1, 1, um},
        {"national, configured, titles of none", kDolar, 1, 4, 1, {true, true}},
        {"national, configured, titles of none, two symbols", kDolarEuro, 1, 4, 2, {true, false}},
        {"national, configured, titles foreign", kDolarEuro, 1, 3, 1, um},
        {"national, configured, titles national", kDolar, 1, 1, 1, um},
        {"other, none, two symbols", kSemEstrangeira, 4, 4, 2, {true, false}},
        {"other, none, one symbol", kSemEstrangeira, 4, 4, 1, um},
        {"other, configured, two symbols", kDolar, 2, 4, 2, um},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TaxaProposta(c.config, c.moedaCabecalho, c.moedaTitulos, c.cifras), c.esperada) << c.rotulo;
}

TEST(MoedaLiquidacao, WholeUnitsRoundHalfToEven)
{
    // An exact half goes to the even neighbour: 100.50 gives 100, 101.50 gives 102 and -2.50 gives
    // -2. Anything past the half goes to the nearer unit, so 100.51 gives 101 and -2.51 gives -3.
    struct Caso {
        const char *valor, *esperado;
    } casos[] = {
        {"100.40", "100"}, {"100.50", "100"}, {"101.50", "102"}, {"100.51", "101"}, {"100.4999", "100"},
        {"0.50", "0"},     {"1.50", "2"},     {"-1.50", "-2"},   {"-2.50", "-2"},   {"-2.51", "-3"},
        {"-0.4", "0"},     {"7", "7"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ArredondaUnidadesMeioPar(C(c.valor)), C(c.esperado)) << c.valor;
}

TEST(MoedaLiquidacao, TheGrossCeilingIsExactInBrazilAndOnWholeUnitsElsewhere)
{
    // For "55" the new gross is held against the old one to the cent. Elsewhere both sides are
    // rounded half to even first: 101.50 and 102.49 both become 102 and pass, while 100.50 becomes
    // 100 and 100.51 becomes 101, so one cent more is refused.
    struct Caso {
        const char *pais, *lido, *novo;
        bool aceito;
    } casos[] = {
        {"55", "100.00", "100.40", false}, {"55", "100.00", "100.00", true},  {"55", "100.00", "99.99", true},
        {"55", "100.00", "100.01", false}, {"01", "100.00", "100.40", true},  {"01", "100.00", "100.50", true},
        {"01", "100.00", "100.51", false}, {"01", "101.50", "102.49", true},  {"01", "100.50", "100.51", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(BrutoDentroDoTeto(QString::fromLatin1(c.pais), C(c.lido), C(c.novo)), c.aceito)
            << c.pais << " " << c.lido << " " << c.novo;
}

} // namespace
