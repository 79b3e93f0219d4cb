// Collection files of 100,000 titles in CNAB 400 (Itaú, and Caixa) and in
// Caixa's CNAB 240: the remittance
// written through the holder (layout tables, FormatarCampo on every field,
// the file put in place whole) and a return of as many details read back
// into titles. Beside them, in the same run, the floor both stand on: the
// same 100,002 lines of 400 characters written through the bank-file writer
// and read back, with no layout at all. Each reports titles per second, and
// each runs its work once before it is timed, so that the order of the
// benchmarks (a heap already grown by the one before) does not decide.

#include "boleto/kzCobArquivo.h"

#include "platform/rtl/BankFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Sets the size of every workload here: the titles loaded, the detail rows built and the count the
// return must give back. Counters in the files are six digits wide, and the tightest is the 240
// trailer, which holds 2 * kTitulos + 4, so the value can go up to 499,997 before that count needs
// a seventh digit.
constexpr int kTitulos = 100000;

// Only four fields depend on i, so titles differ by their numbers and amount alone: i = 1 gives
// TIT-1, bank number 1, NF1 and 100,001 cents, which is 1,000.01. Everything else is constant,
// which keeps the work per title nearly even.
void Titulo(TkzTitulo &t, int i, const char *banco)
{
    TkzCedente &c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = QStringLiteral("12345678000195");
    c.Nome = QStringLiteral("Frigorífico Sul Ltda");
    c.ContaBancaria.Banco.Codigo = banco;
    c.ContaBancaria.CodigoAgencia = QStringLiteral("0123");
    c.ContaBancaria.NumeroConta = QStringLiteral("45678");
    c.ContaBancaria.DigitoConta = QStringLiteral("9");
    t.SeuNumero = QStringLiteral("TIT-%1").arg(i);
    t.NossoNumero = QString::number(i);
    t.Carteira = QStringLiteral("109");
    t.NumeroDocumento = QStringLiteral("NF%1").arg(i);
    t.DataVencimento = EncodeDate(2026, 1, 15);
    t.DataDocumento = EncodeDate(2025, 12, 10);
    t.ValorDocumento = Currency::FromCents(100000 + i);
    t.ValorMoraJuros = Currency::FromCents(41);
    t.EspecieDocumento = edDuplicataMercantil;
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678901");
    t.Sacado.Nome = QStringLiteral("José da Conceição");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Acácias");
    t.Sacado.Endereco.Numero = QStringLiteral("100");
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.CEP = QStringLiteral("88000100");
    t.Sacado.Endereco.Cidade = QStringLiteral("Florianópolis");
    t.Sacado.Endereco.Estado = QStringLiteral("SC");
}

// Numbers the titles from 1, so no title carries bank number 0. Each pass starts from a fresh
// TkzTitulo, so nothing is carried over from the title before. The bank code goes into every
// title, as the assignor's account is part of the title itself.
void CarregarTitulos(TkzCobranca &cobranca, const char *banco = "341")
{
    cobranca.DataArquivo = EncodeDate(2025, 12, 17);
    for (int i = 1; i <= kTitulos; ++i) {
        TkzTitulo t;
        Titulo(t, i, banco);
        cobranca.Titulos.Add(t);
    }
}

// Pads with zeros to six digits, so 2 becomes 000002. Six is a minimum and not a limit: a larger
// number comes out longer, and in the 400-character rows it would push the line past its length.
QString Seq(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// Builds a header, one detail per title and a trailer. Offsets here count from 0, and each
// replacement is as long as the span it covers, which keeps every line at 400 characters.
QStringList LinhasRetorno()
{
    QStringList linhas;
    linhas.reserve(kTitulos + 2);
    QString h(400, QLatin1Char(' '));
    h.replace(0, 19, QStringLiteral("02RETORNO01COBRANCA"));
    h.replace(76, 3, QStringLiteral("341"));
    h.replace(94, 6, QStringLiteral("171225"));
    h.replace(108, 5, QStringLiteral("00001"));
    h.replace(394, 6, Seq(1));
    linhas.append(h);
    // The detail is filled with zeros, where header and trailer use blanks, so numeric columns
    // left unset still hold digits. The text fields therefore need leftJustified to bring their
    // own blanks; without it zeros would follow the name.
    QString d(400, QLatin1Char('0'));
    d.replace(0, 3, QStringLiteral("102"));
    d.replace(37, 25, QStringLiteral("TIT-1").leftJustified(25));
    d.replace(108, 2, QStringLiteral("06"));
    d.replace(173, 2, QStringLiteral("01"));
    d.replace(295, 6, QStringLiteral("181225"));
    d.replace(324, 30, QStringLiteral("JOSE DA CONCEICAO").leftJustified(30));
    for (int i = 0; i < kTitulos; ++i) {
        d.replace(62, 8, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        d.replace(394, 6, Seq(i + 2));
        linhas.append(d);
    }
    QString t(400, QLatin1Char(' '));
    t[0] = QLatin1Char('9');
    t.replace(394, 6, Seq(kTitulos + 2));
    linhas.append(t);
    return linhas;
}

// Patches the Itaú rows in place instead of building new ones, so both 400 returns have the same
// line count, bank numbers and sequences.
QStringList LinhasRetornoCaixa400()
{
    QStringList linhas = LinhasRetorno();
    linhas[0].replace(76, 3, QStringLiteral("104"));
    linhas[0].replace(389, 5, QStringLiteral("00001"));
    // Index 0 is the header and kTitulos + 1 the trailer, so running from 1 to kTitulos touches
    // the details alone.
    for (int i = 1; i <= kTitulos; ++i) {
        linhas[i].replace(79, 3, QStringLiteral("021"));
        linhas[i].replace(293, 6, QStringLiteral("181225"));
    }
    return linhas;
}

// Each title takes two lines here, a T and a U, between two headers and two trailers: 200,004
// lines of 240 characters for 100,000 titles.
QStringList LinhasRetornoCaixa240()
{
    // Takes positions counted from 1 and subtracts 1 for QString. A text replaces exactly its own
    // length, so the line stays at 240 as long as the text ends inside it, and what no field
    // covers keeps the fill character.
    const auto registro = [](std::initializer_list<std::pair<int, QString>> campos, QChar enche = QLatin1Char(' ')) {
        QString linha(240, enche);
        for (const auto &[inicio, texto] : campos) linha.replace(inicio - 1, texto.size(), texto);
        return linha;
    };
    QStringList linhas;
    linhas.reserve(2 * kTitulos + 4);
    linhas << registro({{1, QStringLiteral("1040000")}, {8, QStringLiteral("0")}, {18, QStringLiteral("2")},
                        {73, QStringLiteral("FRIGORIFICO SUL")}, {143, QStringLiteral("2")}})
           << registro({{1, QStringLiteral("1040001")}, {8, QStringLiteral("1")}, {9, QStringLiteral("T01")},
                        {184, QStringLiteral("00000001")}, {192, QStringLiteral("17122025")}});
    QString t = registro({{1, QStringLiteral("10400013")}, {14, QStringLiteral("T")}, {16, QStringLiteral("06")},
                          {59, QStringLiteral("TIT-1")}, {74, QStringLiteral("15012026")}, {133, QStringLiteral("1")},
                          {149, QStringLiteral("JOSE DA CONCEICAO")}},
                         QLatin1Char('0'));
    const QString u = registro({{1, QStringLiteral("10400013")}, {14, QStringLiteral("U")},
                                {146, QStringLiteral("18122025")}},
                               QLatin1Char('0'));
    for (int i = 0; i < kTitulos; ++i) {
        // Unlike the positions given to registro, this offset counts from 0: 46 is position 47 of
        // the record. U has no per-title content, so the same string is appended each time.
        t.replace(46, 10, QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')));
        linhas << t << u;
    }
    // The batch trailer counts its own header, the details and itself, 200,002; the file trailer
    // counts every line, 200,004.
    linhas << registro({{1, QStringLiteral("10400015")}, {18, Seq(2 * kTitulos + 2)}})
           << registro({{1, QStringLiteral("10499999")}, {18, QStringLiteral("000001")}, {24, Seq(2 * kTitulos + 4)}});
    return linhas;
}

void Escrever(const QString &caminho, const QStringList &linhas)
{
    TBankFileWriter w(caminho);
    for (const QString &l : linhas) w.WriteLine(l);
    w.Finish();
}

// The titles are loaded once and reused by every pass, so filling them is not timed. The folder is
// declared before the holder and so is removed after the holder is destroyed.
void Remessa(benchmark::State &state, const char *banco, TLayoutArquivo layout)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    CarregarTitulos(cobranca, banco);
    cobranca.LayoutArquivo = layout;
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
    cobranca.GerarRemessa();   // warms the heap and the page cache up, as below
    for (auto _ : state) {
        // Removing the last file makes each pass create its output anew; the removal falls inside
        // the timed region, as it does in the write baseline.
        QFile::remove(cobranca.NomeArquivo);
        benchmark::DoNotOptimize(cobranca.GerarRemessa());
    }
    // This flag multiplies by the iterations before dividing by time: five passes in 2 seconds
    // give 250,000 titles per second.
    state.counters["titles/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}

// The file is written once and read repeatedly into the same holder. The count check fails the run
// if a read drops titles, or if it adds them to those of the read before.
void Retorno(benchmark::State &state, const QStringList &linhas)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.RET"));
    Escrever(cobranca.NomeArquivo, linhas);
    cobranca.LerRetorno();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cobranca.LerRetorno());
        if (cobranca.Titulos.Count() != kTitulos) state.SkipWithError("titles missing");
    }
    state.counters["titles/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RemessaCnab400(benchmark::State &state) { Remessa(state, "341", laCNAB400); }
// The lines are built as the argument, before Retorno starts, so their cost stays out of the
// timing.
void BM_RetornoCnab400(benchmark::State &state) { Retorno(state, LinhasRetorno()); }
void BM_RemessaCaixa400(benchmark::State &state) { Remessa(state, "104", laCNAB400); }
void BM_RetornoCaixa400(benchmark::State &state) { Retorno(state, LinhasRetornoCaixa400()); }
// Differs from BM_RemessaCaixa400 in the layout alone, so the two compare the formats for one
// bank.
void BM_RemessaCaixa240(benchmark::State &state) { Remessa(state, "104", laCNAB240); }
void BM_RetornoCaixa240(benchmark::State &state) { Retorno(state, LinhasRetornoCaixa240()); }

// The floor: the same number of 400-character lines written, and read, by
// the bank-file routines without a layout.
void BM_BaselineEscritaSemLeiaute(benchmark::State &state)
{
    QTemporaryDir pasta;
    const QStringList linhas = LinhasRetorno();
    const QString caminho = pasta.filePath(QStringLiteral("COB.TXT"));
    Escrever(caminho, linhas);
    for (auto _ : state) {
        QFile::remove(caminho);
        Escrever(caminho, linhas);
    }
    // Counts titles and not lines, leaving out header and trailer, so the figure sets directly
    // against the layout benchmarks.
    state.counters["titles/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BaselineLeituraSemLeiaute(benchmark::State &state)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("COB.TXT"));
    Escrever(caminho, LinhasRetorno());
    benchmark::DoNotOptimize(ReadBankFile(caminho).size());
    for (auto _ : state) benchmark::DoNotOptimize(ReadBankFile(caminho).size());
    state.counters["titles/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// A fixed iteration count keeps the library from calling the function again with growing counts to
// find one, which would repeat the costly setup.
BENCHMARK(BM_BaselineEscritaSemLeiaute)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaselineLeituraSemLeiaute)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RemessaCnab400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RetornoCnab400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RemessaCaixa400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RetornoCaixa400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RemessaCaixa240)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RetornoCaixa240)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
