// 1,000 payment receipts of layout B (two copies a page, one receipt per
// supplier) printed to one PDF as the list prints them: the selected titles
// under key 0, the receipt query, and per receipt the payee's paid total
// re-read and its amount in words. The same-run baseline sends the same
// 1,000 receipt rows through the bare report engine to one PDF: one page
// per row with the row's texts, no per-receipt reads and no words. Figures
// are receipts per second. Needs the private cluster (scripts/pg.sh start;
// eval "$(scripts/pg.sh env)").

#include "bench/ModuloCarregado.h"
#include "frame/KorvaFin.h"
#include "frame/U_KORVA_SQL.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecibos = 1000;

void Prepara()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    korvatest::AdminExec(QStringLiteral(R"SQL(
INSERT INTO korva.config_korva (moeda_nacional, imprime_recibo_pagar) VALUES (1, 'LAYOUT_B');
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice, endereco, numero, cidade, uf, cep)
  VALUES (1, 'Frigorífico Korva Ltda', 1, 'Rua das Indústrias', '1', 'Chapecó', 'SC', '89800-000');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES (upper('korva_app'), 1);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar) VALUES (1, 'PAGAMENTO BANCO', 'B', 1);
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, cgc_fornecedor, endereco, numero, cidade, uf)
  SELECT g, 'Fornecedor ' || g, lpad(g::text, 14, '0'), 'Rua ' || g, g::text, 'Concórdia', 'SC'
    FROM generate_series(1, 1000) g;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento, data_baixa, sequencial_especie_titulo, origem,
  usuario_criacao, codigo_indice)
  SELECT g, 1, 1, g, g::text || '-1', 1000 + g + 0.56, current_date - 30, current_date - 1, current_date - 1,
         1, 'D', 'KORVA_APP', 1
    FROM generate_series(1, 1000) g;
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa, data,
  valor_bruto, valor_liquido)
  SELECT g, g, 1, current_date - 1, 1000 + g + 0.56, 1000 + g + 0.56 FROM generate_series(1, 1000) g;
ANALYZE;
)SQL"));
}

// The dialog with the receipt query open over the 1,000 selected titles.
TF_Titulo_Pagar_DataPagamento *Dialogo()
{
    static TF_Titulo_Pagar_DataPagamento *d = [] {
        CarregaUmaVez(Prepara);
        TF_Titulo_Pagar_DataPagamento *f = nullptr;
        CreateForm<TF_Titulo_Pagar_DataPagamento>(Application, f);
        LimpaClausulaIn(0);
        for (int i = 1; i <= kRecibos; ++i)
            AdicionaClausulaIn(0, double(i));
        for (TQuery *e : {f->Q_Empresa_Report, f->Q_Firma}) {
            e->ParamByName("CODIGO_EMPRESA").SetAsUntypedText(QStringLiteral("1"));
            e->Open();
        }
        f->Q_Recibo->ParamByName("SOMENTE_PAGOS_NA_DATA").SetAsInteger(0);
        f->Q_Recibo->Open();
        return f;
    }();
    return d;
}

void Relata(benchmark::State &state, qint64 recibos)
{
    state.counters["receipts"] = double(recibos) / double(state.iterations());
    state.counters["receipts/s"] = benchmark::Counter(double(recibos), benchmark::Counter::kIsRate);
}

void BM_MotorSemRecibo(benchmark::State &state)
{
    TF_Titulo_Pagar_DataPagamento *d = Dialogo();
    QTemporaryDir pasta;
    TppReport r;
    r.Font = d->ppReport1->Font;
    r.Page = d->ppReport1->Page;
    TReportPipeline *dados = r.PipelineFor(d->Q_Recibo);
    r.SetDataPipeline(dados);
    TppBand *det = r.DetailBand(d->ppReport1->Band(rbDetail)->Height);
    double y = 0;
    for (const char *campo : {"RAZAO_SOCIAL", "ENDERECO", "CIDADE", "CGC", "NUMERO_TITULO", "EMISSAO", "ATUAL_EMISSAO",
                              "VALOR_TITULO"}) {
        auto *t = det->Create<TppDBText>();
        t->DataSet = dados;
        t->DataField = QString::fromLatin1(campo);
        t->SetBounds(0, y, 400, 14);
        y += 60;
    }
    qint64 recibos = 0;
    for (auto _ : state) {
        r.ExportToPdf(pasta.filePath(QStringLiteral("base.pdf")));
        recibos += r.PageCount();
    }
    Relata(state, recibos);
}

void BM_RecibosLayoutB(benchmark::State &state)
{
    TF_Titulo_Pagar_DataPagamento *d = Dialogo();
    QTemporaryDir pasta;
    qint64 recibos = 0;
    for (auto _ : state) {
        d->ppReport1->ExportToPdf(pasta.filePath(QStringLiteral("recibos.pdf")));
        recibos += d->ppReport1->PageCount();
    }
    Relata(state, recibos);
}

BENCHMARK(BM_MotorSemRecibo)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RecibosLayoutB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
