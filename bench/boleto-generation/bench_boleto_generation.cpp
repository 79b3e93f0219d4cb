// Boleto generation in bulk: 1,000 receivable titles turned into boletos by
// one call of the generation form (numbered by the server, filled, rendered
// as PDFs, stored), beside a same-run baseline that renders as many engine
// PDFs from titles filled in memory. Reports boletos per second. Needs the
// private cluster (scripts/pg.sh start; eval "$(scripts/pg.sh env)").

#include "boleto/print/kzCobrancaImpressao.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA_SQL.h"
#include "receivables/U_EvixImpressaoBoleto.h"

#include <benchmark/benchmark.h>

namespace {

// Must agree with generate_series(1, 1000) in the SQL of Prepara, which is a separate literal:
// raising this alone would ask for titles that have no row.
constexpr int kTitulos = 1000;

// Runs its work once per process, however often the benchmark function is entered, since a second
// pass would insert the same keys again. The flag is set before the work starts, so a failed setup
// is not retried.
void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    frametest::CreateSuiteRole();
    // Static so that the folder lasts until the process ends; KORVAFIN_CONFIG keeps pointing into
    // it after this function returns.
    static QTemporaryDir config;
    const QString ini = config.filePath(QStringLiteral("korvafin.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write("[Database]\nServerName=\"" + korvatest::ConnInfo().toUtf8().replace('"', "\\\"") + "\"\n");
    // Closing flushes the text to disk before the path is published in the environment.
    f.close();
    qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
    // Rows go in with the referenced tables first. Title g is worth 100 + (g % 997) * 0.37, so
    // title 1 is 100.37 and title 997 is back at 100.00; due dates spread over 30 days and
    // customers over 1 to 50. ANALYZE gives the planner statistics for the freshly filled tables.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES (1, 'Frigorífico Korva Ltda', '11.222.333/0001-81');
INSERT INTO korva_fin.banco (codigo_banco, nome, tipo_numeracao_boleto) VALUES (107, 'Banco emissor', 'C');
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (1, 'Chapecó', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade) VALUES ('88000-000', 1, 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, tipo_pessoa, endereco, numero, bairro, cep)
  SELECT g, 'Mercado ' || g || ' Ltda', '98.765.432/0001-10', 'J', 'Avenida Brasil', g::text, 'Centro', '88000-000'
    FROM generate_series(1, 50) g;
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao) VALUES (1, 'Simples', '09');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira)
  VALUES (1, 'Cobrança', 'CO', 107, 1);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, digito_agencia) VALUES (107, '1234', 1, '5');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_empresa,
  numero_conta, digito, codigo_cedente, digito_cedente, numero_boleto) VALUES (1, 1, 107, 1, '12345', '0', '12345', '0', 0);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, codigo_cliente,
  data_emissao, data_vencimento, id_especie_cobranca, codigo_banco, sequencial_conta_corrente, mora_diaria)
  SELECT g, 1, 'NF' || g || '/1', 100 + (g % 997) * 0.37, 1 + g % 50, TIMESTAMP '2026-12-01',
         TIMESTAMP '2026-12-31' + (g % 30) * INTERVAL '1 day', 1, 107, 1, 0.15
    FROM generate_series(1, 1000) g;
ANALYZE;
)SQL"));
}

// A title of the batch filled in memory, as generation fills it.
void Titulo(TkzTitulo &t, int i)
{
    t.Cedente.ContaBancaria.Banco.Codigo = "237";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.Cedente.Nome = QStringLiteral("Frigorífico Korva Ltda");
    t.Cedente.CodigoCedente = QStringLiteral("000012345");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("0");
    t.Sacado.Nome = QStringLiteral("Mercado %1 Ltda").arg(i % 50);
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("098765432000110");
    t.Sacado.Endereco.Rua = QStringLiteral("Avenida Brasil %1").arg(i);
    t.Sacado.Endereco.CEP = QStringLiteral("88000000");
    t.Sacado.Endereco.Cidade = QStringLiteral("Chapecó");
    t.Sacado.Endereco.Estado = QStringLiteral("SC");
    t.Carteira = QStringLiteral("09");
    // i runs from 0 here, so the bank numbers are 1 to 1,000.
    t.NossoNumero = QString::number(i + 1);
    t.NumeroDocumento = QStringLiteral("NF%1-1").arg(i);
    t.DataDocumento = EncodeDate(2026, 12, 1);
    t.DataVencimento = EncodeDate(2026, 12, 31) + i % 30;
    // The same spread as the SQL amounts, in cents: i = 1 gives 10,037, or 100.37, and the highest
    // is 46,852 at i = 996.
    t.ValorDocumento = Currency::FromCents(10000 + 37 * (i % 997));
    t.ValorMoraJuros = Currency::FromCents(15);
}

// Filling the title is timed along with rendering it, and no database is touched.
void BM_MilPdfsDoMotor(benchmark::State &state)
{
    QStringList mensagens;
    for (auto _ : state) {
        for (int i = 0; i < kTitulos; ++i) {
            TkzTitulo t;
            Titulo(t, i);
            const QString caminho = GerarPDF(t, QStringLiteral("X"), QStringLiteral("M"), mensagens);
            benchmark::DoNotOptimize(caminho);
            // The result is dropped; the call is there so that its cost counts in the baseline.
            t.CodigoBarra();
        }
    }
    // kIsRate only divides by time, so the iterations are multiplied in by hand.
    state.counters["boletos/s"] =
        benchmark::Counter(double(kTitulos) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Only GerarBoleto is timed: the timer is paused while each iteration builds its session and form,
// and again while it takes them down.
void BM_GerarMilBoletosNumaChamada(benchmark::State &state)
{
    Prepara();
    for (auto _ : state) {
        state.PauseTiming();
        // Clears what an earlier generation stored, so each iteration starts from titles without a
        // bank number or boleto.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.titulo_receber_boleto; "
            "UPDATE korva_fin.titulo_receber SET numero_titulo_banco = NULL, linha_digitavel_boleto = NULL"));
        InicializaModulo();
        auto host = std::make_unique<HostSession>(korvatest::ConnInfo());
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // GerarBoleto receives no title keys as arguments; they are put in list 10, emptied first
        // so that none remain from an earlier iteration.
        LimpaClausulaIn(10);
        for (int i = 1; i <= kTitulos; ++i)
            AdicionaClausulaIn(10, double(i));
        auto *form = new TF_eVixImpressaoBoleto(nullptr);
        form->Faturamento = 1;   // no batch print
        state.ResumeTiming();

        const bool ok = form->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, EncodeDate(2026, 12, 17),
                                          QString(), true, false, false);

        state.PauseTiming();
        if (!ok)
            state.SkipWithError("generation failed");
        // Teardown runs even after a failure. The form goes first and the session last, because
        // DBSync was handed a bare pointer to a session that host still owns.
        TComponent::Free(form);
        korvafin::LibExit();
        korvafin::FinalizaModulo();
        host.reset();
        // The timer has to be running again when the loop comes round, as the next iteration
        // begins by pausing it.
        state.ResumeTiming();
    }
    state.counters["boletos/s"] =
        benchmark::Counter(double(kTitulos) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall-clock time is used for both, so time spent waiting on the server counts in the generation
// figure and the two rates stay comparable.
BENCHMARK(BM_MilPdfsDoMotor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GerarMilBoletosNumaChamada)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
