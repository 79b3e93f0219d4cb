// Bar code and typed line of titles of the six banks that issue most
// boletos (Banco do Brasil, Santander, Caixa, Bradesco, Itaú, Sicoob), each
// with its own nosso número: the work the boleto generator does for every
// title of a batch, beside the same arithmetic written in plain C++ over the
// same titles, and with the heap allocations of a title counted.

#include "boleto/kzCobranca.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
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

// The banks of the mix, in the order the titles take them.
enum Banco { kBB, kSantander, kCaixa, kBradesco, kItau, kSicoob, kBancos };

const TDateTime kVencimento = EncodeDate(2024, 5, 10);
constexpr long long kCentavos = 15000;

void PreparaTitulo(TkzTitulo &t, Banco banco)
{
    TkzContaBancaria &conta = t.Cedente.ContaBancaria;
    conta.CodigoAgencia = "1234";
    conta.NumeroConta = "12345";
    t.DataVencimento = kVencimento;
    t.ValorDocumento = Currency::FromCents(kCentavos);
    switch (banco) {
    case kBB:
        conta.Banco.Codigo = "001";
        t.Cedente.CodigoConvenio = "1234567";
        t.Carteira = "17";
        break;
    case kSantander:
        conta.Banco.Codigo = "033";
        t.Cedente.CodigoCedente = "1234567";
        t.Carteira = "101";
        break;
    case kCaixa:
        conta.Banco.Codigo = "104";
        t.Cedente.CodigoCedente = "123456";
        t.Cedente.DigitoCodigoCedente = "7";
        t.Carteira = "RG";
        break;
    case kBradesco:
        conta.Banco.Codigo = "237";
        t.Carteira = "9";
        break;
    case kItau:
        conta.Banco.Codigo = "341";
        t.Carteira = "109";
        break;
    case kSicoob:
        conta.Banco.Codigo = "756";
        t.Cedente.CodigoCedente = "123456";
        t.Cedente.DigitoCodigoCedente = "7";
        t.Carteira = "1";
        t.Parcela = "1";
        break;
    case kBancos:
        break;
    }
}

// ---- the baseline: bare arithmetic over fixed arrays, nothing formatted,
// looked up or allocated ------------------------------------------------------

void Digitos(long long v, char *d, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        d[i] = char('0' + v % 10);
        v /= 10;
    }
}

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

// 11 - the remainder of weights 2 to 9 from the right; 10 and 11 give 0.
int Modulo11(const char *d, int n)
{
    int soma = 0, peso = 2;
    for (int i = n - 1; i >= 0; --i) {
        soma += (d[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int digito = 11 - soma % 11;
    return digito > 9 ? 0 : digito;
}

// The 25 positions of the free field of a bank's title.
void CampoLivrePuro(Banco banco, long long nn, char *c)
{
    constexpr long long agencia = 1234, conta = 12345;
    switch (banco) {
    case kBB:   // "000000" + NN(17) + portfolio(2)
        Digitos(0, c, 6);
        Digitos(nn, c + 6, 17);
        Digitos(17, c + 23, 2);
        break;
    case kSantander: {   // "9" + beneficiary(7) + NN(12) + digit + "0" + portfolio(3)
        c[0] = '9';
        Digitos(1234567, c + 1, 7);
        Digitos(nn, c + 8, 12);
        c[20] = char('0' + Modulo11(c + 8, 12));
        c[21] = '0';
        Digitos(101, c + 22, 3);
        break;
    }
    case kCaixa: {   // beneficiary(6) + digit + NN(17) spread + digit
        char n[17];
        Digitos(nn, n, 17);
        Digitos(1234567, c, 7);
        c[7] = n[2]; c[8] = n[3]; c[9] = n[4];
        c[10] = n[0];
        c[11] = n[5]; c[12] = n[6]; c[13] = n[7];
        c[14] = n[1];
        for (int i = 0; i < 9; ++i) c[15 + i] = n[8 + i];
        c[24] = char('0' + Modulo11(c, 24));
        break;
    }
    case kBradesco:   // agency(4) + portfolio(2) + NN(11) + account(7) + "0"
        Digitos(agencia, c, 4);
        Digitos(9, c + 4, 2);
        Digitos(nn, c + 6, 11);
        Digitos(conta, c + 17, 7);
        c[24] = '0';
        break;
    case kItau: {   // portfolio(3) + NN(8) + digit + agency(4) + account(5) + digit + "000"
        char d[20];
        Digitos(agencia, d, 4);
        Digitos(conta, d + 4, 5);
        Digitos(109, d + 9, 3);
        Digitos(nn, d + 12, 8);
        Digitos(109, c, 3);
        Digitos(nn, c + 3, 8);
        c[11] = char('0' + Modulo10(d, 20));
        for (int i = 0; i < 9; ++i) c[12 + i] = d[i];
        c[21] = char('0' + Modulo10(d, 9));
        c[22] = c[23] = c[24] = '0';
        break;
    }
    case kSicoob: {   // portfolio(1) + agency(4) + portfolio(2) + client(6) + digit + NN(7) + digit + installment(3)
        static constexpr int kPesos[4] = {3, 1, 9, 7};
        char d[21];
        Digitos(agencia, d, 4);
        Digitos(1234567, d + 4, 10);
        Digitos(nn, d + 14, 7);
        int soma = 0;
        for (int i = 0; i < 21; ++i) soma += (d[i] - '0') * kPesos[i % 4];
        const int r = soma % 11;
        c[0] = '1';
        Digitos(agencia, c + 1, 4);
        Digitos(1, c + 5, 2);
        Digitos(123456, c + 7, 6);
        c[13] = '7';
        Digitos(nn, c + 14, 7);
        c[21] = char('0' + (r <= 1 ? 0 : 11 - r));
        c[22] = '1'; c[23] = '0'; c[24] = '0';
        break;
    }
    case kBancos:
        break;
    }
}

// The bar code and the typed line of a bank's title.
void CodigoELinhaPuros(Banco banco, long long nn, char (&c)[44], char (&l)[54])
{
    static constexpr char kCodigos[kBancos][3] = {{'0', '0', '1'}, {'0', '3', '3'}, {'1', '0', '4'},
                                                  {'2', '3', '7'}, {'3', '4', '1'}, {'7', '5', '6'}};
    const int fator = int(kVencimento.Value()) - 35710;
    c[0] = kCodigos[banco][0]; c[1] = kCodigos[banco][1]; c[2] = kCodigos[banco][2];
    c[3] = '9';
    Digitos(fator, c + 5, 4);
    Digitos(kCentavos, c + 9, 10);
    CampoLivrePuro(banco, nn, c + 19);
    int soma = 0, peso = 2;
    for (int i = 43; i >= 0; --i) {
        if (i == 4) continue;
        soma += (c[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    c[4] = char('0' + ((r == 0 || r == 1 || r == 10) ? 1 : 11 - r));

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
}

// ---- the engine -----------------------------------------------------------------

struct Lote {
    TkzTitulo titulos[kBancos];
    std::vector<QString> numeros;

    Lote()
    {
        for (int b = 0; b < kBancos; ++b) PreparaTitulo(titulos[b], Banco(b));
        for (int n = 1; n <= kNumeros; ++n) numeros.push_back(QString::number(n));
    }
};

// The i-th title of the run: the banks take turns, each with the next number.
Banco BancoDo(int i) { return Banco(i % kBancos); }
int NumeroDo(int i) { return i / kBancos % kNumeros + 1; }

// The i-th title as the engine takes it: its number set, and ready.
TkzTitulo &TituloDo(Lote &lote, int i)
{
    TkzTitulo &t = lote.titulos[BancoDo(i)];
    t.NossoNumero = lote.numeros[size_t(NumeroDo(i) - 1)];
    return t;
}

// What the engine does for the i-th title, and the baseline's same work.
void MotorFaz(Lote &lote, int i)
{
    const TkzCobCodBar codigo = TituloDo(lote, i).CodigoBarra();
    const QString linha = codigo.LinhaDigitavel();
    benchmark::DoNotOptimize(linha.constData());
}

void BaseFaz(int i)
{
    char c[44], l[54];
    CodigoELinhaPuros(BancoDo(i), NumeroDo(i), c, l);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(l);
}

// The baseline must compute what the engine computes: every title of a
// cycle is compared before anything is timed.
bool BaseConfere(Lote &lote, benchmark::State &state)
{
    for (int i = 0; i < kBancos * kNumeros; ++i) {
        TkzTitulo &t = TituloDo(lote, i);
        const TkzCobCodBar codigo = t.CodigoBarra();
        char c[44], l[54];
        CodigoELinhaPuros(BancoDo(i), NumeroDo(i), c, l);
        if (codigo.Codigo != QLatin1String(c, 44) || codigo.LinhaDigitavel() != QLatin1String(l, 54)) {
            state.SkipWithError(QStringLiteral("bank %1, title %2: engine %3 / %4, baseline %5 / %6")
                                    .arg(t.Cedente.ContaBancaria.Banco.Codigo.Valor()).arg(NumeroDo(i))
                                    .arg(codigo.Codigo, codigo.LinhaDigitavel(), QLatin1String(c, 44),
                                         QLatin1String(l, 54))
                                    .toStdString()
                                    .c_str());
            return false;
        }
    }
    return true;
}

void CodigoBarraELinhaDigitavel(benchmark::State &state)
{
    Lote lote;
    if (!BaseConfere(lote, state)) return;
    int i = 0;
    long long alocacoes = 0;
    for (auto _ : state) {
        TkzTitulo &t = TituloDo(lote, i++);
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

BENCHMARK(CodigoBarraELinhaDigitavel)->Iterations(1200000)->Unit(benchmark::kMillisecond);

void AritmeticaPura(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) BaseFaz(i++);
    state.SetItemsProcessed(state.iterations());
    state.counters["titles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(AritmeticaPura)->Iterations(1200000)->Unit(benchmark::kMillisecond);

double SegundosDeCpu()
{
    timespec agora{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &agora);
    return double(agora.tv_sec) + double(agora.tv_nsec) * 1e-9;
}

// The two above in alternating blocks of the same titles, each block timed
// in this thread's CPU time: on a shared machine the ratio of two runs made
// one after the other moves with the load, the ratio of interleaved blocks
// much less. "ratio" is the engine's rate over the baseline's.
void CodigoBarraFrenteAAritmetica(benchmark::State &state)
{
    constexpr int kBloco = kBancos * 64;
    Lote lote;
    if (!BaseConfere(lote, state)) return;
    double motor = 0, base = 0;
    long long titulos = 0;
    int inicio = 0;
    for (auto _ : state) {
        const double t0 = SegundosDeCpu();
        for (int i = inicio; i < inicio + kBloco; ++i) MotorFaz(lote, i);
        const double t1 = SegundosDeCpu();
        for (int i = inicio; i < inicio + kBloco; ++i) BaseFaz(i);
        const double t2 = SegundosDeCpu();
        motor += t1 - t0;
        base += t2 - t1;
        titulos += kBloco;
        inicio = (inicio + kBloco) % (kBancos * kNumeros);
    }
    state.counters["engine_titles/s"] = double(titulos) / motor;
    state.counters["baseline_titles/s"] = double(titulos) / base;
    state.counters["ratio"] = base / motor;
}

BENCHMARK(CodigoBarraFrenteAAritmetica)->Iterations(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
