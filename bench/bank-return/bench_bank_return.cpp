// Reading a CNAB 240 return file of 100,000 payment items (segments A and B,
// one lot): the reader alone over an in-memory lookup, from the file's bytes
// to the rows; and the whole processor, file on disk, one lookup statement
// per record against the private cluster and the rows posted into the host's
// return list with its grid bound, for 100,000 and 200,000 items. The
// processor reports its rate as a share of the reader alone over the same
// file in the same run, and the peak memory of the process after its run.
// Needs the cluster for the second (scripts/pg.sh start;
// eval "$(scripts/pg.sh env)"); run the two sizes one per process
// (--benchmark_filter) for peak figures of their own.

#include "bank-return/ProcessarRetorno.h"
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

// The reader alone over the file's bytes; returns the lines read.
std::int64_t LeRetorno(const QByteArray &bytes)
{
    std::int64_t linhas = 0;
    const QStringList l = SplitBankLines(bytes);
    TLeituraRetornoCnab240 leitura(
        LeiauteRetornoCNAB240(),
        [](std::int64_t chave, bool) { return std::optional<TItemRetorno>(TItemRetorno{chave * 10, chave}); },
        [&](const TLinhaRetorno &r) { linhas += r.ID > 0; });
    leitura.Processa(l);
    return linhas;
}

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

void BM_ProcessarRetornoCNAB240(benchmark::State &state)
{
    const int itens = int(state.range(0));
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
    benchmark::DoNotOptimize(db);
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
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        korvaretorno::ProcessarRetornoCNAB240(&variavel, nullptr);
        segundos += double(relogio.nsecsElapsed()) / 1e9;
    }
    if (form.Q_Retorno->RecordCount() != itens) state.SkipWithError("not every item was matched");
    state.SetItemsProcessed(state.iterations() * itens);
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["peak_rss_mb"] = double(uso.ru_maxrss) / 1024.0;
    state.counters["seconds"] = segundos / double(state.iterations());

    // The baseline: the reader alone over the same bytes, in this run.
    QElapsedTimer relogio;
    relogio.start();
    constexpr int rodadas = 3;
    for (int i = 0; i < rodadas; ++i) benchmark::DoNotOptimize(LeRetorno(bytes));
    const double leitura = double(relogio.nsecsElapsed()) / 1e9 / rodadas;
    const double processamento = segundos / double(state.iterations());
    state.counters["reader_items_per_s"] = double(itens) / leitura;
    state.counters["pct_of_reader"] = 100.0 * leitura / processamento;
}
BENCHMARK(BM_ProcessarRetornoCNAB240)->Arg(kItens)->Arg(kItensMaximo)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
