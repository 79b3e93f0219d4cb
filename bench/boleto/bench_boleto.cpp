// Bar code and typed line of Bradesco titles, each with its own nosso
// número: the work the boleto generator does for every title of a batch,
// beside the same arithmetic written in plain C++ over the same title, and
// with the heap allocations of a title counted.

#include "boleto/kzCobranca.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> g_alocacoes{0};
} // namespace

// Every allocation of the process is counted, so that the engine's own show
// in the counter "allocs/title". Qt takes its strings' memory from malloc
// and not through operator new, so the count is kept where both end: the
// C allocator, reached here through glibc's own entry points. operator new
// is replaced too, so that it surely lands there.
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);

void *malloc(std::size_t tamanho)
{
    g_alocacoes.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(tamanho);
}
void *calloc(std::size_t n, std::size_t tamanho)
{
    g_alocacoes.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, tamanho);
}
void *realloc(void *p, std::size_t tamanho)
{
    g_alocacoes.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, tamanho);
}
void free(void *p) { __libc_free(p); }
}

void *operator new(std::size_t tamanho)
{
    if (void *p = malloc(tamanho ? tamanho : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { free(p); }
void operator delete(void *p, std::size_t) noexcept { free(p); }

namespace {

// The titles' nossos números cycle through this many values, made before the
// timing, so that both benchmarks time the title's work and not the making
// of its number.
constexpr int kNumeros = 4096;

void CodigoBarraELinhaDigitavel(benchmark::State &state)
{
    TkzTitulo t;
    t.Cedente.ContaBancaria.Banco.Codigo = "237";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "9";
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.ValorDocumento = Currency::FromCents(15000);

    std::vector<QString> numeros;
    for (int n = 1; n <= kNumeros; ++n) numeros.push_back(QString::number(n));
    int n = 0;
    long long alocacoes = 0;
    for (auto _ : state) {
        t.NossoNumero = numeros[size_t(n++ % kNumeros)];
        const long long antes = g_alocacoes.load(std::memory_order_relaxed);
        const TkzCobCodBar codigo = t.CodigoBarra();
        const QString linha = codigo.LinhaDigitavel();
        alocacoes += g_alocacoes.load(std::memory_order_relaxed) - antes;
        benchmark::DoNotOptimize(linha.constData());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["titles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/title"] = double(alocacoes) / double(state.iterations());
}

BENCHMARK(CodigoBarraELinhaDigitavel)->Iterations(1000000)->Unit(benchmark::kMillisecond);

// The baseline: the same title's 44 digits and typed line by bare arithmetic
// over fixed arrays, nothing formatted, looked up or allocated.
int Modulo10(const char *d, int n)
{
    int soma = 0;
    bool dois = true;
    for (int i = n - 1; i >= 0; --i) {
        const int p = (d[i] - '0') * (dois ? 2 : 1);
        soma += p / 10 + p % 10;
        dois = !dois;
    }
    return (10 - soma % 10) % 10;
}

void Digitos(long long v, char *d, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        d[i] = char('0' + v % 10);
        v /= 10;
    }
}

void AritmeticaPura(benchmark::State &state)
{
    const long long agencia = 1234, carteira = 9, conta = 12345, centavos = 15000;
    const int fator = int(EncodeDate(2024, 5, 10).Value()) - 35710;
    int n = 0;
    for (auto _ : state) {
        char c[44];
        c[0] = '2'; c[1] = '3'; c[2] = '7'; c[3] = '9';
        Digitos(fator, c + 5, 4);
        Digitos(centavos, c + 9, 10);
        Digitos(agencia, c + 19, 4);
        Digitos(carteira, c + 23, 2);
        Digitos(n++ % kNumeros + 1, c + 25, 11);
        Digitos(conta, c + 36, 7);
        c[43] = '0';
        int soma = 0, peso = 2;
        for (int i = 43; i >= 0; --i) {
            if (i == 4) continue;
            soma += (c[i] - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        c[4] = char('0' + ((r == 0 || r == 1 || r == 10) ? 1 : 11 - r));

        char l[54];
        char campo1[9] = {c[0], c[1], c[2], c[3], c[19], c[20], c[21], c[22], c[23]};
        auto campo = [&l](int em, const char *d, int n) {
            int k = em;
            for (int i = 0; i < 5; ++i) l[k++] = d[i];
            l[k++] = '.';
            for (int i = 5; i < n; ++i) l[k++] = d[i];
            l[k++] = char('0' + Modulo10(d, n));
            l[k++] = ' ';
            return k;
        };
        int k = campo(0, campo1, 9);
        k = campo(k, c + 24, 10);
        k = campo(k, c + 34, 10);
        l[k++] = c[4];
        l[k++] = ' ';
        for (int i = 5; i < 19; ++i) l[k++] = c[i];
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(l);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["titles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(AritmeticaPura)->Iterations(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
