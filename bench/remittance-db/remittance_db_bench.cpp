// A 100,000-item generic CNAB 240 file generated from the database: the
// batch read through the payment form's queries, then laid out and written
// as a Windows-1252 file. Reports items per second and the share of the time
// spent reading the database and formatting. The items fall into four lotes,
// since a lote numbers its segments in five digits.

#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/rtl/BankFile.h"
#include "remittance/Cnab240.h"
#include "remittance/U_Remessa.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The same size stands as a literal in the seed SQL, in the generate_series calls for the titles
// and for the payment items. Change them together, or the size check in the timed loop marks the
// run as failed.
constexpr int kItens = 100000;

void Prepara()
{
    // The benchmark function can be entered more than once in a process, and a second seed would
    // insert the same keys again. The flag is set before the SQL runs, so a seed that fails is not
    // tried again either.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // Item g pays title g, and both use the amount 100 + g % 997, so the two tables agree. The
    // array index 1 + g % 4 deals the items out evenly: g = 1 takes '03' and g = 4 takes '01',
    // 25,000 items for each code. ANALYZE comes last so that the planner has statistics for the
    // full tables.
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES (1, 'Frigorífico Korva Ltda', '11.222.333/0001-81');
INSERT INTO korva_fin.banco VALUES (341, 'Banco Itaú', 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240', '040', '01600');
INSERT INTO korva_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, codigo_empresa, codigo_banco,
  codigo_agencia, digito_agencia, numero_conta, digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa,
  endereco, cidade, cep, complemento_cep, uf, diretorio_arquivo_remessa)
  VALUES (10, 1, 341, '1234', '5', '98765', '4', 'CONV123', 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000', 'SC', '/tmp/');
INSERT INTO korva_mat.fornecedor
  SELECT g, 'Fornecedor São ' || g, 'J', lpad(g::text, 14, '0'), 'Estrada Geral, km ' || g, 'Interior', 'Seara', '89770-000', 'SC'
    FROM generate_series(1, 1000) g;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
  tipo_documento, data_emissao, data_vencimento, valor)
  SELECT g, 1, 1 + g % 1000, g::text || '-1', '01', '2026-11-20', '2026-12-20', 100 + g % 997
    FROM generate_series(1, 100000) g;
INSERT INTO korva_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
  numero_pagamento, data_pagamento) VALUES (1, 1, 10, 1, '2026-12-20');
INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, tipo,
  sequencial_titulo_pagar, valor_bruto, modalidade_pagamento, comp_tipo_servico, codigo_compensacao,
  codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente,
  digito_conta_corrente, tipo_conta)
  SELECT g, 1, 'D', g, 100 + g % 997, (ARRAY['01', '03', '41', '43'])[1 + g % 4], '01', '000', '341', '0501', '3',
         (10000 + g)::text, '9', '1'
    FROM generate_series(1, 100000) g;
ANALYZE;
)SQL"));
}

void BM_Cnab240DoBanco(benchmark::State &state)
{
    Prepara();
    // The session is declared before the database object that receives its address, so it is
    // destroyed after it. Keep this order.
    HostSession sessao(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&sessao);
    TF_Enviar_Pagamento_Banco tela(nullptr);
    // 1 is the key of the single payment Prepara inserts, the one every seeded item belongs to.
    tela.SelecionaPagamento(1);
    QTemporaryDir dir;
    double segundosBanco = 0, segundosFormato = 0;
    int n = 0;
    for (auto _ : state) {
        using relogio = std::chrono::steady_clock;
        // Three clock readings split each pass: t0 to t1 is the read from the database, t1 to t2
        // is the layout together with opening, writing and finishing the file.
        const auto t0 = relogio::now();
        const TRemessa remessa = LeRemessa(&tela, true);
        const auto t1 = relogio::now();
        QString motivo;
        const QString caminho = dir.filePath(QStringLiteral("PG%1.REM").arg(n++));
        {
            // The inner block ends the writer's life before t2 is taken and before the file is
            // removed.
            TBankFileWriter arquivo(caminho);
            // The first callback keeps the latest message it is given, so a rejected batch can
            // report that text as the benchmark's error. The second sends each finished line to
            // the file.
            const TArquivoGerado r = GeraArquivoCnab240(LeiauteCnab240Generico(), remessa,
                                                        [&](const QString &m, double, double) { motivo = m; },
                                                        [&](const QString &l) { arquivo.WriteLine(l); });
            if (r.Rejeitado) state.SkipWithError(motivo.toStdString().c_str());
            arquivo.Finish();
        }
        const auto t2 = relogio::now();
        // Removing the file after t2 keeps the deletion out of the measured time and stops the
        // large files from piling up between passes.
        QFile::remove(caminho);
        const double banco_s = std::chrono::duration<double>(t1 - t0).count();
        const double formato_s = std::chrono::duration<double>(t2 - t1).count();
        segundosBanco += banco_s;
        segundosFormato += formato_s;
        // The benchmark is registered with UseManualTime, so this sum is the time reported. It
        // leaves out the file removal and the checks.
        state.SetIterationTime(banco_s + formato_s);
        if (remessa.Itens.size() != std::size_t(kItens)) state.SkipWithError("wrong item count");
    }
    const double total = segundosBanco + segundosFormato;
    state.SetItemsProcessed(state.iterations() * kItens);
    // The two shares add up to 100: 3 s of reading and 1 s of formatting give 75 and 25. The test
    // on total avoids dividing by zero when no pass was timed.
    state.counters["db_share_pct"] = total > 0 ? 100.0 * segundosBanco / total : 0;
    state.counters["format_share_pct"] = total > 0 ? 100.0 * segundosFormato / total : 0;
    // The database object lets go of the session while both still exist, before the locals are
    // destroyed.
    banco.SetHandle(nullptr);
}

BENCHMARK(BM_Cnab240DoBanco)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
