// Formatting speed of the payment remittance layouts: a batch of many items
// turned into CNAB 240 and PAG-FOR records in memory and into a file, with
// no database involved.

#include "platform/rtl/BankFile.h"
#include "remittance/Cnab240.h"
#include "remittance/Cnab240Brasil.h"
#include "remittance/Cnab240Santander.h"
#include "remittance/Cnab240Hsbc.h"
#include "remittance/Cnab240Real.h"
#include "remittance/Citibank600.h"
#include "remittance/PagFor500.h"
#include "remittance/Safra400.h"
#include "remittance/Unibanco320.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the batch that the benchmarks below share, with fixed dates and texts so that each run
// formats the same data. Only the keys, the account, the title number and the gross value change
// from item to item. The leiaute text goes through fromLatin1 into LEIAUTE_PAGFOR; callers that
// need other payment codes overwrite the items afterwards.
TRemessa Lote(int itens, const char *leiaute)
{
    TRemessa r;
    r.Agora = EncodeDate(2026, 12, 17);
    r.Pagamento.DATA_PAGAMENTO = EncodeDate(2026, 12, 18);
    r.Pagamento.DATA_PAGAMENTO_ARQUIVO = QStringLiteral("20261218");
    r.Pagamento.CODIGO_BANCO = QStringLiteral("237");
    r.Pagamento.LEIAUTE_PAGFOR = QString::fromLatin1(leiaute);
    r.Pagamento.NUMERO_PAGAMENTO = QStringLiteral("42");
    TParametroRemessa &p = r.Parametro;
    p.CODIGO_BANCO = QStringLiteral("237");
    p.TIPO_INSCRICAO_EMPRESA = 2;
    p.CNPJ_EMPRESA = QStringLiteral("12.345.678/0001-95");
    p.CODIGO_AGENCIA = QStringLiteral("1234");
    p.NUMERO_CONTA = QStringLiteral("98765");
    p.RAZAO_SOCIAL_EMPRESA = QStringLiteral("Frigorífico Três Irmãos Ltda");
    p.VERSAO_LEIAUTE_ARQUIVO_PAGFOR = QStringLiteral("089");
    p.DENSIDADE_GRAVACAO_PAGFOR = QStringLiteral("1600");
    p.IDENTIFICACAO_EMPRESA = QStringLiteral("123456");
    // The batch has a single lote, whose "01" is the same code the items receive in
    // MODALIDADE_PAGAMENTO below.
    r.Lotes = {{QString(), QStringLiteral("01"), 1, 1}};
    r.Itens.reserve(itens);
    for (int n = 0; n < itens; ++n) {
        TItemRemessa i;
        i.TIPO = QStringLiteral("D");
        i.SEQUENCIAL_ITEM_PAGAMENTO = n + 1;
        i.SEQUENCIAL_TITULO_PAGAR = 100000 + n;
        i.MODALIDADE_PAGAMENTO = QStringLiteral("01");
        i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
        i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("0123");
        i.DIGITO_AGENCIA_FORNECEDOR = QStringLiteral("4");
        // Starting at 100000 keeps the account six digits long for the whole batch: item 0 has
        // 100000 and item 99,999 has 199999.
        i.CONTA_CORRENTE = QString::number(100000 + n);
        i.DIGITO_CONTA_CORRENTE = QStringLiteral("7");
        i.TIPO_PESSOA = QStringLiteral("J");
        i.CGC_FORNECEDOR = QStringLiteral("11.222.333/0001-81");
        i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("Açougue São Jorge");
        i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Açougue São Jorge");
        i.CNPJ_FAVORECIDO = QStringLiteral("11.222.333/0001-81");
        i.ENDERECO_FORNECEDOR = QStringLiteral("Av. Brasil, 500");
        i.CIDADE_FORNECEDOR = QStringLiteral("São Paulo");
        i.CEP_FORNECEDOR = QStringLiteral("01310-100");
        i.UF_FORNECEDOR = QStringLiteral("SP");
        i.NUMERO_TITULO = QStringLiteral("NF %1").arg(n);
        // The due date is stored three times, twice as a date and once as yyyymmdd text. Change
        // all three together so that a layout sees the same day whichever field it reads.
        i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 20);
        i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
        i.DATA_VENCIMENTO = QStringLiteral("20261220");
        i.DATA_EMISSAO = QStringLiteral("20261101");
        // Values rise by one cent per item: item 0 is worth 100.00 and item 99,999 is worth
        // 1,099.99. The rebate stays at 1.00, so it is below the value in every item.
        i.VALOR_BRUTO = Currency::FromCents(10000 + n);
        i.ABATIMENTO = Currency::FromCents(100);
        r.Itens.push_back(i);
    }
    return r;
}

// One layout on the engine, in memory.
void EmMemoria(benchmark::State &state, const TLeiauteCnab240 &leiaute)
{
    // The batch is built before the loop, so its cost stays out of the timing.
    const TRemessa r = Lote(int(state.range(0)), "CNAB 240");
    std::size_t bytes = 0;
    // The sink only adds up line lengths, which leaves formatting as the work measured. It is
    // wrapped in a std::function once, ahead of the loop, and counts QString characters rather
    // than encoded bytes.
    const std::function<void(const QString &)> grava = [&](const QString &l) { bytes += l.size(); };
    for (auto _ : state) {
        const TArquivoGerado a = GeraArquivoCnab240(leiaute, r, [](const QString &, double, double) {}, grava);
        // Using a counter from the result keeps the compiler from treating the generated file as
        // unused.
        benchmark::DoNotOptimize(a.Contadores.Qtde_Registros_Arquivo);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Cnab240EmMemoria(benchmark::State &state) { EmMemoria(state, LeiauteCnab240Generico()); }
// The argument reaches the function as state.range(0), the number of items. No iteration count is
// fixed, so the library chooses how many passes to run.
BENCHMARK(Cnab240EmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

// Banco do Brasil's layout on the same engine and batch (A and B per item).
void Cnab240BrasilEmMemoria(benchmark::State &state) { EmMemoria(state, LeiauteCnab240Brasil()); }
BENCHMARK(Cnab240BrasilEmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

// Santander's layout on the same engine and batch (A and B per item; its lote
// header goes only to lotes that hold items).
void Cnab240SantanderEmMemoria(benchmark::State &state) { EmMemoria(state, LeiauteCnab240Santander()); }
BENCHMARK(Cnab240SantanderEmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);
// Banco Real's and HSBC's layouts on the same engine and batch (A and B per item).
void Cnab240RealEmMemoria(benchmark::State &state) { EmMemoria(state, LeiauteCnab240Real()); }
BENCHMARK(Cnab240RealEmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);
void Cnab240HsbcEmMemoria(benchmark::State &state) { EmMemoria(state, LeiauteCnab240Hsbc()); }
BENCHMARK(Cnab240HsbcEmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

// Repeats the generic in-memory run with a real file as the sink, so the difference between the
// two shows what writing costs.
void Cnab240EmArquivo(benchmark::State &state)
{
    const TRemessa r = Lote(int(state.range(0)), "CNAB 240");
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        // Each pass writes a new name, PG0.REM, then PG1.REM, so none of them overwrites an
        // earlier file. The files stay until the temporary directory object is destroyed at the
        // end of the function.
        TBankFileWriter w(dir.filePath(QStringLiteral("PG%1.REM").arg(n++)));
        const TArquivoGerado a = GeraArquivoCnab240(LeiauteCnab240Generico(), r, [](const QString &, double, double) {},
                                                    [&](const QString &l) { w.WriteLine(l); });
        // Finish is called inside the loop so that completing the file is part of the measured
        // time.
        w.Finish();
        benchmark::DoNotOptimize(a.Contadores.Qtde_Registros_Arquivo);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Cnab240EmArquivo)->Arg(100000)->Unit(benchmark::kMillisecond);

// The baseline: every line the generic CNAB 240 run writes for the same
// batch, each of its 240 positions copied straight from the item by plain
// code (no layout table, no check), into the same kind of line.
void LinhasCnab240SemLeiaute(benchmark::State &state)
{
    const TRemessa r = Lote(int(state.range(0)), "CNAB 240");
    QStringList linhas;
    // This run of the real generator is not timed. It is here only to learn how many lines the
    // batch produces.
    GeraArquivoCnab240(LeiauteCnab240Generico(), r, [](const QString &, double, double) {},
                       [&](const QString &l) { linhas << l; });
    // Division rounded up: 10 lines for 4 items give (10 + 3) / 4 = 3 lines per item. The item
    // count is the divisor, so the batch must not be empty.
    const qsizetype porItem = (linhas.size() + r.Itens.size() - 1) / qsizetype(r.Itens.size());
    // Writes exactly largura characters from position em: longer text is cut, shorter text is
    // followed by the fill character. The agency "0123" in five positions with '0' becomes
    // "01230". There is no bounds check, so em + largura must stay within the 240 characters of
    // the line.
    auto copia = [](QString &linha, qsizetype em, const QString &texto, qsizetype largura, QChar enche) {
        for (qsizetype i = 0; i < largura; ++i) linha[em + i] = i < texto.size() ? texto.at(i) : enche;
    };
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const TItemRemessa &i : r.Itens) {
            for (qsizetype n = 0; n < porItem; ++n) {
                // A new blank line is allocated for every record, so the baseline pays for
                // building a string as well as for copying into it.
                QString linha(240, QLatin1Char(' '));
                copia(linha, 0, i.CODIGO_BANCO_FORNECEDOR, 3, QLatin1Char('0'));
                copia(linha, 20, i.CODIGO_AGENCIA_FORNECEDOR, 5, QLatin1Char('0'));
                copia(linha, 29, i.CONTA_CORRENTE, 12, QLatin1Char('0'));
                copia(linha, 43, i.RAZAO_SOCIAL_FAVORECIDO, 30, QLatin1Char(' '));
                copia(linha, 73, i.NUMERO_TITULO, 20, QLatin1Char(' '));
                copia(linha, 93, i.DATA_VENCIMENTO, 8, QLatin1Char('0'));
                qint64 centavos = i.VALOR_BRUTO.CentsHalfAwayFromZero();
                // Writes the cents from the last digit backwards, from position 133 down to 119,
                // with zeros on the left. 100.00 is 10000 cents and becomes 000000000010000. The
                // value must not be negative, because a negative remainder would give a character
                // below '0'.
                for (int k = 0; k < 15; ++k, centavos /= 10) linha[133 - k] = QChar(u'0' + int(centavos % 10));
                bytes += std::size_t(linha.size());
                // Passing the buffer's address to the library keeps the copies from being
                // optimised away, since nothing else reads the line.
                benchmark::DoNotOptimize(linha.constData());
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Reports the rounded line count, so that the time per item can be read against the number of
    // lines written for it.
    state.counters["lines/item"] = double(porItem);
}
BENCHMARK(LinhasCnab240SemLeiaute)->Arg(100000)->Unit(benchmark::kMillisecond);

void PagForEmMemoria(benchmark::State &state)
{
    const TRemessa r = Lote(int(state.range(0)), "CNAB 500");
    for (auto _ : state) {
        // The line callback only touches the length, so no file or stored list adds to the time.
        const TArquivoGerado a = GeraArquivoPagFor(LeiautePagFor500(), r, [](const QString &, double, double) {},
                                                   [](const QString &l) { benchmark::DoNotOptimize(l.size()); });
        benchmark::DoNotOptimize(a.Contadores.Contador_Registros);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PagForEmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

// Safra's 400-character layout: the same batch alternating a credit ("TED"),
// a boleto ("COB") and a cheque ("CHQ"), so every tail is written.
void Safra400EmMemoria(benchmark::State &state)
{
    // The batch is not const here because the loop below adapts it to this layout before timing
    // starts.
    TRemessa r = Lote(int(state.range(0)), "CNAB 400");
    const char *modalidades[] = {"TED", "COB", "CHQ"};
    for (std::size_t n = 0; n < r.Itens.size(); ++n) {
        // The remainder picks the code in turn: items 0, 1 and 2 get TED, COB and CHQ, and item 3
        // is TED again. With 100,000 items that makes 33,334 TED and 33,333 of each of the others.
        r.Itens[n].MODALIDADE_PAGAMENTO = QString::fromLatin1(modalidades[n % 3]);
        // Both numbers are set on every item, whichever code it got, so the data does not depend
        // on the rotation above.
        r.Itens[n].NOSSO_NUMERO = QStringLiteral("12345678901234567890");
        r.Itens[n].CODIGO_BARRA_BOLETO = QStringLiteral("23791130000000200009876543210987654321012345");
    }
    for (auto _ : state) {
        const TArquivoGerado a = GeraArquivoSafra(LeiauteSafra400(), r, [](const QString &, double, double) {},
                                                  [](const QString &l) { benchmark::DoNotOptimize(l.size()); });
        benchmark::DoNotOptimize(a.Contadores.Contador_Registros);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Safra400EmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

// Citibank's 600-character layout, one "PAY" record per item.
void Citibank600EmMemoria(benchmark::State &state)
{
    TRemessa r = Lote(int(state.range(0)), "CNAB 600");
    // Replaces the "01" that Lote gave every item. The lote entry itself is left unchanged.
    for (TItemRemessa &i : r.Itens) i.MODALIDADE_PAGAMENTO = QStringLiteral("083");
    for (auto _ : state) {
        const TArquivoGerado a = GeraArquivoCitibank(LeiauteCitibank600(), r, [](const QString &, double, double) {},
                                                     [](const QString &l) { benchmark::DoNotOptimize(l.size()); });
        benchmark::DoNotOptimize(a.Contadores.Contador_Registros);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Citibank600EmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

// Unibanco's 320-character layout: every item a credit by DOC, so each record
// carries its control number.
void UnibancoEmMemoria(benchmark::State &state)
{
    TRemessa r = Lote(int(state.range(0)), "CNAB 320");
    for (TItemRemessa &i : r.Itens) {
        i.CODIGO_COMPENSACAO = QStringLiteral("5");
        // Every item carries the size of the whole batch, 100,000 here, and not a running number.
        i.QTD_PAGAMENTOS = int(r.Itens.size());
    }
    for (auto _ : state) {
        const TArquivoGerado a = GeraArquivoUnibanco(LeiauteUnibanco320(), r, [](const QString &, double, double) {},
                                                     [](const QString &l) { benchmark::DoNotOptimize(l.size()); });
        benchmark::DoNotOptimize(a.Contadores.Contador_Registros);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UnibancoEmMemoria)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the benchmarks registered above, so this source builds into a program
// of its own.
BENCHMARK_MAIN();
