// Reading a CNAB 240 return file of 100,000 payment items (segments A and B,
// one lot): the reader alone over an in-memory lookup, from the file's bytes
// to the rows; and the whole processor, file on disk, one lookup statement
// per record against the private cluster and the rows posted into the host's
// return list with its grid bound, for 100,000, 108,000 and 200,000 items;
// the same for the PAG-FOR, Unibanco and Safra processors, 100,000 items
// each. The processor reports its rate as a share of the reader alone over
// the same file read the same way in the same run, and the peak memory of
// the process after its run.
// Needs the cluster for the second (scripts/pg.sh start;
// eval "$(scripts/pg.sh env)"); run the two sizes one per process
// (--benchmark_filter) for peak figures of their own.

#include "bank-return/ProcessarRetorno.h"
#include "bank-return/RetornoBancos.h"
#include "bank-return/RetornoCnab240.h"

#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/rtl/BankFile.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <cstring>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

constexpr int kItens = 100000;
constexpr int kItensMaximo = 200000;

QString Campo(QString linha, int posicao, const QString &texto)
{
    return linha.replace(posicao - 1, texto.size(), texto);
}

QByteArray ArquivoRetorno(int itens = kItens)
{
    const QString branco(240, QLatin1Char(' '));
    QByteArray bytes;
    bytes.reserve((itens * 2 + 4) * 242);
    auto linha = [&](const QString &l) { bytes += l.toLatin1() + "\r\n"; };
    linha(Campo(Campo(branco, 1, QStringLiteral("001")), 8, QStringLiteral("0")));
    linha(Campo(Campo(Campo(branco, 1, QStringLiteral("001")), 8, QStringLiteral("1")), 12, QStringLiteral("01")));
    QString a = branco;
    a = Campo(a, 1, QStringLiteral("0010001300001A000"));
    a = Campo(a, 18, QStringLiteral("018341012345000000012345"));
    a = Campo(a, 42, QStringLiteral("6 ACOUGUE SAO JORGE LTDA"));
    a = Campo(a, 94, QStringLiteral("17122026BRL"));
    a = Campo(a, 155, QStringLiteral("18122026000000000012345"));
    a = Campo(a, 231, QStringLiteral("00"));
    QString b = Campo(Campo(branco, 1, QStringLiteral("0010001300002B")), 33, QStringLiteral("RUA DAS FLORES"));
    for (int i = 1; i <= itens; ++i) {
        linha(Campo(a, 74, QStringLiteral("D%1").arg(i).leftJustified(20)));
        linha(b);
    }
    // The trailers count what they close, as the reader checks.
    const auto contagem = [](qint64 n) { return QString::number(n).rightJustified(6, QLatin1Char('0')); };
    linha(Campo(Campo(Campo(branco, 1, QStringLiteral("001")), 8, QStringLiteral("5")), 18, contagem(2 * itens + 2)));
    linha(Campo(Campo(Campo(Campo(branco, 1, QStringLiteral("001")), 8, QStringLiteral("9")), 18, contagem(1)), 24,
                contagem(2 * itens + 4)));
    return bytes;
}

double CpuDaThread()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The reader alone over the lines of a file; returns the lines read.
std::int64_t LeLinhasRetorno(const QStringList &l)
{
    std::int64_t linhas = 0;
    TLeituraRetornoCnab240 leitura(
        LeiauteRetornoCNAB240(),
        [](std::int64_t chave, bool) { return std::optional<TItemRetorno>(TItemRetorno{chave * 10, chave}); },
        [&](const TLinhaRetorno &r) { linhas += r.ID > 0; });
    leitura.Processa(l);
    return linhas;
}

// The reader alone over the file's bytes.
std::int64_t LeRetorno(const QByteArray &bytes) { return LeLinhasRetorno(SplitBankLines(bytes)); }

// The reader alone over the file on disk, read as the processor reads it.
std::int64_t LeArquivoRetorno(const QString &nome) { return LeLinhasRetorno(ReadBankFile(nome)); }

void BM_LeituraRetornoCnab240(benchmark::State &state)
{
    const QByteArray bytes = ArquivoRetorno();
    std::int64_t linhas = 0;
    for (auto _ : state) linhas += LeRetorno(bytes);
    benchmark::DoNotOptimize(linhas);
    state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_LeituraRetornoCnab240)->Unit(benchmark::kMillisecond);

// The frame check alone, the part of the reading above that comes before any
// record is looked at: its figure beside the whole reading's.
void BM_ConfereArquivoRetornoCnab240(benchmark::State &state)
{
    const QStringList l = SplitBankLines(ArquivoRetorno());
    for (auto _ : state) ConfereArquivoRetorno(l, EstruturaRetornoCnab240());
    state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_ConfereArquivoRetornoCnab240)->Unit(benchmark::kMillisecond);

// A PAG-FOR (0), Unibanco (1) or Safra (2) file of 100,000 matched items,
// each with its status: the reader alone, beside BM_LeituraRetornoCnab240 of
// the same run as the baseline.
QStringList ArquivoRetornoBanco(int banco)
{
    const int largura = banco == 2 ? 400 : 500;
    const QString branco(largura, QLatin1Char(' '));
    QStringList l;
    l.reserve(kItens + 2);
    l << (banco == 0 ? Campo(Campo(Campo(branco, 1, QStringLiteral("0")), 68, QStringLiteral("2")), 106,
                             QStringLiteral("1"))
                     : Campo(branco, 1, QStringLiteral("02")));
    QString d = branco;
    if (banco == 0) {
        d = Campo(d, 3, QStringLiteral("012345678000199FRIGORIFICO BOM CORTE LTDA"));
        d = Campo(d, 96, QStringLiteral("341012345000000001234567"));
        d = Campo(d, 166, QStringLiteral("20261217"));
        d = Campo(d, 195, QStringLiteral("0000150025000000000150025"));
        d = Campo(d, 250, QStringLiteral("01"));
        d = Campo(d, 264, QStringLiteral("0120261218"));
        d = Campo(d, 279, QStringLiteral("BW"));
    } else if (banco == 1) {
        d = Campo(d, 1, QStringLiteral("2"));
        d = Campo(d, 44, QStringLiteral("034109870000054321"));
        d = Campo(d, 65, QStringLiteral("30000000150025"));
        d = Campo(d, 106, QStringLiteral("FRIGORIFICO BOM CORTE"));
        d = Campo(d, 253, QStringLiteral("100324"));
        d = Campo(d, 324, QStringLiteral("45"));
        d = Campo(d, 351, QStringLiteral("150324"));
        d = Campo(d, 376, QStringLiteral("52"));
    } else {
        d = Campo(d, 38, QStringLiteral("D"));
        d = Campo(d, 108, QStringLiteral("L00"));
        d = Campo(d, 147, QStringLiteral("3112240000000150025"));
        d = Campo(d, 218, QStringLiteral("0000000150025"));
        d = Campo(d, 247, QStringLiteral("2370001234   0000098765"));
        d = Campo(d, 296, QStringLiteral("FRIGORIFICO BOM CORTE"));
        d = Campo(d, 385, QStringLiteral("030125"));
    }
    for (int i = 1; i <= kItens; ++i) {
        const QString n = QString::number(i);
        if (banco == 0) l << Campo(d, 120, QLatin1Char('D') + n.rightJustified(15, QLatin1Char('0')));
        else if (banco == 1) l << Campo(d, 79, n.rightJustified(15, QLatin1Char('0')));
        else l << Campo(d, 39, n.rightJustified(24, QLatin1Char('0')));
    }
    // The trailer counts the records (PAG-FOR also at 495-500, with the
    // payments' total at 8-24; Safra at 395-400).
    const QString registros = QString::number(kItens + 2).rightJustified(6, QLatin1Char('0'));
    QString trailer = Campo(branco, 1, QStringLiteral("9"));
    if (banco == 0) {
        trailer = Campo(trailer, 2, registros);
        trailer = Campo(trailer, 8, QString::number(std::int64_t(kItens) * 150025).rightJustified(17, QLatin1Char('0')));
        trailer = Campo(trailer, 495, registros);
    } else if (banco == 2) {
        trailer = Campo(trailer, 395, registros);
    }
    l << trailer;
    return l;
}

// The reader of a bank alone over an in-memory lookup; returns the rows
// that got their status.
std::int64_t LeRetornoBanco(int banco, const QStringList &linhas)
{
    TConsultaRetornoBanco consulta;
    consulta.Item = [](std::int64_t chave, bool) { return std::optional<TItemRetorno>(TItemRetorno{chave * 10, chave}); };
    std::int64_t rows = 0;
    auto grava = [&](const TLinhaRetorno &r) { rows += r.Veredito; };
    if (banco == 0) TLeituraRetornoPagFor(consulta, grava).Processa(linhas);
    if (banco == 1) TLeituraRetornoUnibanco(consulta, grava, 2026).Processa(linhas);
    if (banco == 2) TLeituraRetornoSafra(consulta, grava, 0).Processa(linhas);
    return rows;
}

void BM_LeituraRetornoBancos(benchmark::State &state)
{
    const int banco = int(state.range(0));
    const QStringList linhas = ArquivoRetornoBanco(banco);
    std::int64_t rows = 0;
    for (auto _ : state) rows += LeRetornoBanco(banco, linhas);
    if (rows != std::int64_t(state.iterations()) * kItens) state.SkipWithError("not every item got its status");
    state.SetItemsProcessed(state.iterations() * kItens);
}
BENCHMARK(BM_LeituraRetornoBancos)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The payment items 1 to 200,000 on the private cluster and the module's
// connection to it, made once per program.
TDatabase *BancoDeItens()
{
    static TDatabase *db = [] {
        korvatest::AdminExec(QStringLiteral(
            "DO $$ DECLARE c record; BEGIN "
            "FOR c IN SELECT column_name FROM information_schema.columns "
            " WHERE table_schema = 'korva_fin' AND table_name = 'item_pagamento_eletronico' AND is_nullable = 'NO' "
            "   AND column_name <> 'sequencial_item_pagamento' LOOP "
            " EXECUTE format('ALTER TABLE korva_fin.item_pagamento_eletronico ALTER COLUMN %I DROP NOT NULL', c.column_name); "
            "END LOOP; END $$;"
            "SET session_replication_role = replica;"
            "INSERT INTO korva_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade) "
            "  SELECT g, g * 10, g FROM generate_series(1, %1) g;"
            "SET session_replication_role = origin; ANALYZE korva_fin.item_pagamento_eletronico;").arg(kItensMaximo));
        auto *d = new TDatabase(QStringLiteral("Data_Base"));
        d->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
        d->Open();
        return d;
    }();
    return db;
}

double PicoMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

// How fast this machine gives memory the process never touched before, in
// MB/s: 64 MB mapped, written once and given back. On some virtual machines
// this is slower than any work done on the memory.
double MemoriaNovaMbPorSegundo()
{
    constexpr size_t tamanho = size_t(64) << 20;
    void *p = mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return 0;
    QElapsedTimer relogio;
    relogio.start();
    std::memset(p, 1, tamanho);
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    munmap(p, tamanho);
    return 64.0 / segundos;
}

void BM_ProcessarRetornoCNAB240(benchmark::State &state)
{
    const int itens = int(state.range(0));
    benchmark::DoNotOptimize(BancoDeItens());
    const QByteArray bytes = ArquivoRetorno(itens);
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("RETORNO.RET"));
    QFile f(nome);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    TF_Processar_Retorno form(nullptr);
    form.Edit2->SetText(nome);
    TF_Processar_Retorno *variavel = &form;
    // The first run's time beside what the memory it takes costs here: the
    // growth of the process's peak, and (at the end) the machine's rate for
    // new memory.
    const double picoAntes = PicoMb();
    double segundos = 0, cpu = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        const double cpuAntes = CpuDaThread();
        korvaretorno::ProcessarRetornoCNAB240(&variavel, nullptr);
        cpu += CpuDaThread() - cpuAntes;
        segundos += double(relogio.nsecsElapsed()) / 1e9;
    }
    if (form.Q_Retorno->RecordCount() != itens) state.SkipWithError("not every item was matched");
    state.SetItemsProcessed(state.iterations() * itens);
    state.counters["peak_rss_mb"] = PicoMb();
    state.counters["first_run_peak_growth_mb"] = PicoMb() - picoAntes;
    state.counters["seconds"] = segundos / double(state.iterations());

    // The baseline: the reader alone over the same file, read from disk as
    // the processor reads it, in this run: what the processor adds is the
    // lookups and the rows posted.
    QElapsedTimer relogio;
    relogio.start();
    const double cpuAntes = CpuDaThread();
    constexpr int rodadas = 3;
    double rodadaMaisCurta = 0;
    for (int i = 0; i < rodadas; ++i) {
        QElapsedTimer rodada;
        rodada.start();
        benchmark::DoNotOptimize(LeArquivoRetorno(nome));
        const double s = double(rodada.nsecsElapsed()) / 1e9;
        if (i == 0 || s < rodadaMaisCurta) rodadaMaisCurta = s;
    }
    const double leitura = double(relogio.nsecsElapsed()) / 1e9 / rodadas;
    const double cpuLeitura = (CpuDaThread() - cpuAntes) / rodadas;
    const double processamento = segundos / double(state.iterations());
    state.counters["reader_items_per_s"] = double(itens) / leitura;
    state.counters["pct_of_reader"] = 100.0 * leitura / processamento;
    // Against the reader's fastest round alone: the round that reuses memory
    // a round before it freed. While the processor's rows stay in the list,
    // the reader's first round here has to take new memory for its lines.
    state.counters["pct_of_fastest_reader"] = 100.0 * rodadaMaisCurta / processamento;
    // The same in the thread's CPU time: on a shared machine the wall time
    // also counts waiting for a core. The processor's figure leaves out the
    // server's work, the reader has none.
    state.counters["cpu_seconds"] = cpu / double(state.iterations());
    state.counters["cpu_pct_of_reader"] = 100.0 * cpuLeitura / (cpu / double(state.iterations()));
    // Beside it, the reader over the file's bytes already in memory (the
    // baseline this benchmark had before): no file to read.
    relogio.restart();
    for (int i = 0; i < rodadas; ++i) benchmark::DoNotOptimize(LeRetorno(bytes));
    state.counters["pct_of_reader_in_memory"] = 100.0 * double(relogio.nsecsElapsed()) / 1e9 / rodadas / processamento;

    // The run above was the process's first: every byte of its lines and
    // rows was memory never touched before, which on some machines costs
    // more than the work, while the reader alone runs in memory they freed.
    // A second file processed in the same session runs as the reader does.
    relogio.restart();
    const double cpuSegunda = CpuDaThread();
    korvaretorno::ProcessarRetornoCNAB240(&variavel, nullptr);
    const double segunda = double(relogio.nsecsElapsed()) / 1e9;
    if (form.Q_Retorno->RecordCount() != itens) state.SkipWithError("not every item was matched the second time");
    state.counters["second_run_seconds"] = segunda;
    state.counters["second_run_pct_of_reader"] = 100.0 * leitura / segunda;
    state.counters["second_run_cpu_pct_of_reader"] = 100.0 * cpuLeitura / (CpuDaThread() - cpuSegunda);
    state.counters["new_memory_mb_per_s"] = MemoriaNovaMbPorSegundo();
}
// 108,000 items are 216,004 records, a file of 52 MB: the size of the
// largest return file seen in use.
BENCHMARK(BM_ProcessarRetornoCNAB240)->Arg(kItens)->Arg(108000)->Arg(kItensMaximo)->Unit(benchmark::kSecond)->Iterations(1);

// The PAG-FOR (0), Unibanco (1) and Safra (2) processors over a file of
// 100,000 items on disk: one lookup statement per record against the private
// cluster, every row posted into the host's list. Beside each, the reader
// alone over the same lines in the same run.
void BM_ProcessarRetornoBancos(benchmark::State &state)
{
    const int banco = int(state.range(0));
    benchmark::DoNotOptimize(BancoDeItens());
    const QStringList linhas = ArquivoRetornoBanco(banco);
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("RETORNO.RET"));
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(linhas.join(QLatin1String("\r\n")).toLatin1() + "\r\n") < 0) {
        state.SkipWithError("the return file could not be written");
        return;
    }
    f.close();
    using TProcessador = void (*)(TF_Processar_Retorno **, void *);
    const TProcessador processa[] = {korvaretorno::ProcessarRetornoBradesco, korvaretorno::ProcessarRetornoUnibanco,
                                     korvaretorno::ProcessarRetornoSafra};
    TF_Processar_Retorno form(nullptr);
    form.Edit2->SetText(nome);
    TF_Processar_Retorno *variavel = &form;
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        processa[banco](&variavel, nullptr);
        segundos += double(relogio.nsecsElapsed()) / 1e9;
    }
    if (form.Q_Retorno->RecordCount() != kItens) state.SkipWithError("not every item was matched");
    state.SetItemsProcessed(state.iterations() * kItens);
    const double processamento = segundos / double(state.iterations());
    state.counters["seconds"] = processamento;

    QElapsedTimer relogio;
    relogio.start();
    constexpr int rodadas = 3;
    for (int i = 0; i < rodadas; ++i) benchmark::DoNotOptimize(LeRetornoBanco(banco, linhas));
    const double leitura = double(relogio.nsecsElapsed()) / 1e9 / rodadas;
    state.counters["reader_items_per_s"] = double(kItens) / leitura;
    state.counters["pct_of_reader"] = 100.0 * leitura / processamento;
}
BENCHMARK(BM_ProcessarRetornoBancos)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
