// Throughput of the text routines every remittance record passes through:
// accent removal and the modulus-11 check digit, over 1 MB of text.

#include "frame/Rotinas.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr qsizetype kTamanho = 1 << 19;   // 512 Ki UTF-16 code units = 1 MiB

// Supplier names and addresses as they reach a remittance file: mostly plain
// letters with the accents of Portuguese here and there.
QString TextoComAcentos()
{
    const QString amostra = QString::fromUtf16(
        u"PADARIA SÃO JOSÉ LTDA - Rua Conceição, 123 - Açúcar & Café Ltda. Nº 45, Paraná; ");
    QString texto;
    texto.reserve(kTamanho);
    while (texto.size() < kTamanho) texto += amostra;
    texto.truncate(kTamanho);
    return texto;
}

QString TextoSemAcentos()
{
    const QString amostra = QStringLiteral("PADARIA SAO JOSE LTDA RUA CONCEICAO 123 ACUCAR CAFE ");
    QString texto;
    texto.reserve(kTamanho);
    while (texto.size() < kTamanho) texto += amostra;
    texto.truncate(kTamanho);
    return texto;
}

QString Digitos()
{
    QString texto(kTamanho, QLatin1Char('0'));
    for (qsizetype i = 0; i < kTamanho; ++i) texto[i] = QLatin1Char(char('0' + (i * 7 + i / 13) % 10));
    return texto;
}

void Bytes(benchmark::State &state, const QString &texto)
{
    state.SetBytesProcessed(state.iterations() * texto.size() * qsizetype(sizeof(QChar)));
}

void BM_RemoveAcentos(benchmark::State &state)
{
    const QString texto = TextoComAcentos();
    for (auto _ : state) benchmark::DoNotOptimize(RemoveAcentos(texto));
    Bytes(state, texto);
}
BENCHMARK(BM_RemoveAcentos);

void BM_RemoveAcentos_SemAcento(benchmark::State &state)
{
    const QString texto = TextoSemAcentos();
    for (auto _ : state) benchmark::DoNotOptimize(RemoveAcentos(texto));
    Bytes(state, texto);
}
BENCHMARK(BM_RemoveAcentos_SemAcento);

void BM_Modulo11_Digitos(benchmark::State &state)
{
    const QString texto = Digitos();
    for (auto _ : state) benchmark::DoNotOptimize(DigitoVerificador(texto, 11));
    Bytes(state, texto);
}
BENCHMARK(BM_Modulo11_Digitos);

void BM_Modulo11_Texto(benchmark::State &state)
{
    const QString texto = TextoComAcentos();
    for (auto _ : state) benchmark::DoNotOptimize(DigitoVerificador(texto, 11));
    Bytes(state, texto);
}
BENCHMARK(BM_Modulo11_Texto);

} // namespace

BENCHMARK_MAIN();
