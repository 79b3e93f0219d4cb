// Printed boletos in bulk: a run of 1,000 titles filled and laid out into
// one PDF, as a collection batch sends them to the payers; the filling alone
// for comparison.

#include "boleto/print/kzCobrancaImpressao.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kBoletos = 1000;

// A Bradesco title of the batch; each one its own number, payer and value.
void Titulo(TkzTitulo &t, int i)
{
    t.Cedente.ContaBancaria.Banco.Codigo = "237";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.Cedente.Nome = QStringLiteral("Alimentos Korva Ltda");
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.CodigoCedente = QStringLiteral("12345");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("0");
    t.Cedente.EnderecoCedente = QStringLiteral("Rua das Indústrias, 100 - Chapecó/SC");
    t.Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
    t.Sacado.Nome = QStringLiteral("Mercado %1 Ltda").arg(i);
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("11222333000181");
    t.Sacado.Endereco.Rua = QStringLiteral("Avenida Brasil");
    t.Sacado.Endereco.Numero = QString::number(i);
    t.Sacado.Endereco.CEP = QStringLiteral("01310100");
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.Cidade = QStringLiteral("São Paulo");
    t.Sacado.Endereco.Estado = QStringLiteral("SP");
    t.Carteira = QStringLiteral("9");
    t.NossoNumero = QString::number(1000 + i);
    t.NumeroDocumento = QStringLiteral("NF%1/1").arg(i);
    t.DataDocumento = EncodeDate(2026, 12, 1);
    t.DataVencimento = EncodeDate(2026, 12, 31) + i % 30;
    t.ValorDocumento = Currency::FromCents(10000 + 37 * i);
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorMoraJuros = Currency::FromCents(15);
    t.Instrucoes = QStringList{QStringLiteral("Não receber após 30 dias do vencimento")};
}

void BM_MilBoletosEmUmPdf(benchmark::State &state)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("lote.pdf"));
    for (auto _ : state) {
        TReportDocument lote;
        for (int i = 0; i < kBoletos; ++i) {
            TkzTitulo t;
            Titulo(t, i);
            const std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido(t);
            for (const TReportPage &pagina : boleto->Prepare().Pages)
                lote.Pages.push_back(pagina);
        }
        lote.SavePdf(caminho);
    }
    // KORVA_BENCH_PDF names a copy of the last batch's PDF, to compare its
    // text and bars with another build's.
    const QString copia = qEnvironmentVariable("KORVA_BENCH_PDF");
    if (!copia.isEmpty()) {
        QFile::remove(copia);
        QFile::copy(caminho, copia);
    }
    state.counters["boletos/s"] =
        benchmark::Counter(double(kBoletos) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MilBoletosEmUmPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreencherBoleto(benchmark::State &state)
{
    TkzTitulo t;
    Titulo(t, 7);
    for (auto _ : state) {
        TBoleto boleto;
        PreencherBoleto(t, boleto);
        benchmark::DoNotOptimize(boleto.CodigoBarras);
    }
    state.counters["boletos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreencherBoleto);

} // namespace

// Fonts and painting need an application; no window is shown.