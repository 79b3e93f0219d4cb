#pragma once
// The currency rules of a settlement: whether it runs in the international
// mode, which kinds of settlement type it may use, which currency controls
// show, which exchange rate is proposed, and the ceiling of a title's gross
// value. Pure: the caller reads the configuration and the titles and applies
// the answers to its controls and fields.

#include "platform/rtl/Currency.h"

#include <QString>

namespace moedaliquidacao {

// KORVA.CONFIG_KORVA's currencies; an unconfigured foreign currency is 0.
struct TConfigMoeda {
    int MoedaNacional = 0;
    int Estrangeira1 = 0;
    int Estrangeira2 = 0;
    int ContaMoedaInternacional = 0;

    bool SemEstrangeira() const { return Estrangeira1 == 0 && Estrangeira2 == 0; }
    // The national or a configured foreign currency.
    bool Configurada(int Moeda) const;
};

// The international mode (1) or not (0) for the titles' currency.
int ModoMoedaInternacional(const TConfigMoeda &Config, int MoedaTitulos);

// The kind filter that replaces the settlement types' marker.
QString FiltroTiposBaixa(const TConfigMoeda &Config, int MoedaTitulos);

// The visibility of the currency controls (label, edit, description and
// button) and of the rate controls (label and edit).
struct TControlesMoeda {
    bool Moeda = true;
    bool Cambio = true;
    bool operator==(const TControlesMoeda &) const = default;
};

// The controls after the types are open, from their current visibility.
TControlesMoeda ControlesMoeda(const TConfigMoeda &Config, int Modo, int CifrasSelecionadas, int MoedaCabecalho,
                               TControlesMoeda Atual);

// The proposed rate: the opener's or 1, and whether the rate shows.
struct TTaxaProposta {
    bool TaxaAbridor = false;
    bool CambioVisivel = false;
    bool operator==(const TTaxaProposta &) const = default;
};

// Only meaningful in the international mode.
TTaxaProposta TaxaProposta(const TConfigMoeda &Config, int MoedaCabecalho, int MoedaTitulos, int CifrasSelecionadas);

// Whole units, a half going to the even neighbour.
Currency ArredondaUnidadesMeioPar(Currency Valor);

// Whether a title's new gross value stays within the one read: exact for
// the country code "55", on whole units (half to even) for any other.
bool BrutoDentroDoTeto(const QString &CodigoPais, Currency Lido, Currency Novo);

} // namespace moedaliquidacao
