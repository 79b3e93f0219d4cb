// Bar code and typed line of Bradesco titles, each with its own nosso
// número: the work the boleto generator does for every title of a batch.

#include "boleto/kzCobranca.h"

#include <benchmark/benchmark.h>

namespace {

void CodigoBarraELinhaDigitavel(benchmark::State &state)
{
    TkzTitulo t;
    t.Cedente.ContaBancaria.Banco.Codigo = "237";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "9";
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.ValorDocumento = Currency::FromCents(15000);

    qint64 nossoNumero = 0;
    for (auto _ : state) {
        t.NossoNumero = QString::number(++nossoNumero);
        const TkzCobCodBar codigo = t.CodigoBarra();
        benchmark::DoNotOptimize(codigo.LinhaDigitavel());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["titles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(CodigoBarraELinhaDigitavel)->Iterations(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
