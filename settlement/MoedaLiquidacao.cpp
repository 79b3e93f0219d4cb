/*
 * Answers the currency questions of a settlement from the configuration and the titles' currency,
 * keeping no state between calls. The mode is passed back in by the caller to choose the visible
 * controls, while the type filter and the proposed rate are worked out separately from the
 * configuration.
 */
#include "settlement/MoedaLiquidacao.h"

namespace moedaliquidacao {

namespace {

const QString kSoBanco = QStringLiteral("AND t.tipo  = 'B' ");
const QString kTodos = QStringLiteral("AND t.tipo  IN ('C', 'B', 'N', 'D', 'F', 'V', 'P', 'R', 'CD') ");

} // namespace

bool TConfigMoeda::Configurada(int Moeda) const
{
    return Moeda == MoedaNacional || Moeda == Estrangeira1 || Moeda == Estrangeira2;
}

int ModoMoedaInternacional(const TConfigMoeda &Config, int MoedaTitulos)
{
    const bool nacional = MoedaTitulos == Config.MoedaNacional;
    // Tested first, so with this setting even a configured foreign currency gives mode 1.
    if (Config.ContaMoedaInternacional == 1 && !nacional)
        return 1;
    if (Config.SemEstrangeira())
        return nacional ? 0 : 1;
    return Config.Configurada(MoedaTitulos) ? 0 : 1;
}

QString FiltroTiposBaixa(const TConfigMoeda &Config, int MoedaTitulos)
{
    if (Config.ContaMoedaInternacional == 1 && MoedaTitulos != Config.MoedaNacional)
        return kSoBanco;
    // Not the inverse of the mode: with no foreign currency configured, a non-national title gives
    // mode 1 yet still gets all the kinds here.
    if (Config.SemEstrangeira() || Config.Configurada(MoedaTitulos))
        return kTodos;
    return kSoBanco;
}

TControlesMoeda ControlesMoeda(const TConfigMoeda &Config, int Modo, int CifrasSelecionadas, int MoedaCabecalho,
                               TControlesMoeda Atual)
{
    // Without the first foreign currency the mode decides both groups and the current visibility
    // is ignored; otherwise the current state is kept, apart from the rate.
    if (Config.Estrangeira1 == 0) {
        if (Modo == 1)
            return {CifrasSelecionadas == 1, true};
        return {false, false};
    }
    // The code 1 is compared as the configuration data has it.
    if (MoedaCabecalho == 1)
        Atual.Cambio = false;
    return Atual;
}

TTaxaProposta TaxaProposta(const TConfigMoeda &Config, int MoedaCabecalho, int MoedaTitulos, int CifrasSelecionadas)
{
    const TTaxaProposta um{false, false};
    const TTaxaProposta abridor{true, CifrasSelecionadas <= 1};
    if (MoedaCabecalho == Config.MoedaNacional) {
        if (Config.SemEstrangeira())
            return MoedaTitulos != MoedaCabecalho ? abridor : um;
        return Config.Configurada(MoedaTitulos) ? um : abridor;
    }
    if (Config.SemEstrangeira() && CifrasSelecionadas > 1)
        return {true, false};
    return um;
}

Currency ArredondaUnidadesMeioPar(Currency Valor)
{
    const std::int64_t escala = Currency::Scale;
    std::int64_t unidades = Valor.Raw() / escala;
    std::int64_t resto = Valor.Raw() % escala;
    // Division truncates towards zero: work on the distance from it.
    const std::int64_t sinal = resto < 0 ? -1 : 1;
    resto *= sinal;
    // An exact half moves only an odd unit: 2.5 stays 2, 3.5 becomes 4 and -3.5 becomes -4.
    if (resto * 2 > escala || (resto * 2 == escala && unidades % 2 != 0))
        unidades += sinal;
    return Currency::FromInt(unidades);
}

bool BrutoDentroDoTeto(const QString &CodigoPais, Currency Lido, Currency Novo)
{
    if (CodigoPais == QLatin1String("55"))
        return Novo <= Lido;
    // Both sides are rounded, so a value read as 101.50 accepts 102.50, since each gives 102.
    return ArredondaUnidadesMeioPar(Novo) <= ArredondaUnidadesMeioPar(Lido);
}

} // namespace moedaliquidacao
