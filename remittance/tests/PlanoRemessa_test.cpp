// The plan of a remittance run, without a database or a form: the item
// checks' rejections, and the file's lines and exact totals when all pass.
#include "remittance/PagFor500.h"
#include "remittance/PlanoRemessa.h"
#include "remittance/tests/FixtureRemessa.h"

#include <gtest/gtest.h>

using namespace remessatest;

namespace {

TGeradorRemessa GeradorPagFor()
{
    // Bundles what the plan needs from a layout: the document check switch, the item check and the
    // writer. The lambda supplies the PAG-FOR layout, which the plan itself does not pass.
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.VerificaItem = VerificaItemPagFor;
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoPagFor(LeiautePagFor500(), r, rejeita, grava);
    };
    return g;
}

TRemessa DoisTitulos()
{
    TRemessa r = RemessaBase("237", "CNAB 500");
    TItemRemessa a = TituloCredito();
    // 0.10 and 0.20 have no exact binary form, and as doubles they add up to slightly more than
    // 0.30. The pair therefore exposes any total kept in floating point.
    a.VALOR_BRUTO = Valor("0.10");
    TItemRemessa b = TituloCredito();
    b.SEQUENCIAL_TITULO_PAGAR = 9002;
    b.VALOR_BRUTO = Valor("0.20");
    r.Itens = {a, b};
    FechaTotal(r);
    return r;
}

} // namespace

TEST(PlanoRemessa, ACleanBatchGivesTheFileLinesAndExactTotals)
{
    const TRemessa r = DoisTitulos();
    const TPlanoRemessa plano = PlanejaRemessa(r, GeradorPagFor(), [](bool, const QString &) { return true; });
    EXPECT_TRUE(plano.Enviavel());
    Log log;
    const TArquivoGerado direto = GeraArquivoPagFor(LeiautePagFor500(), r, log.callback());
    // The plan must hand over the writer's lines unchanged: header, two details and trailer.
    EXPECT_EQ(plano.Arquivo.Linhas, direto.Linhas);
    ASSERT_EQ(plano.Arquivo.Linhas.size(), 4);
    // 0.10 + 0.20 is 0.30 exactly, as the batch's total says.
    EXPECT_EQ(plano.Arquivo.Contadores.Valor_Total_Gerado, Valor("0.30"));
    EXPECT_EQ(plano.Arquivo.Contadores.Valor_Total_Pagar, Valor("0.30"));
    EXPECT_EQ(plano.Arquivo.Contadores.Contador_Registros, 2);
}

TEST(PlanoRemessa, EveryFailedCheckIsARejectionAndNoFileIsPlanned)
{
    TRemessa r = DoisTitulos();
    TItemRemessa &a = r.Itens[0];
    // A settlement date marks the title as already settled, the first of two faults placed on the
    // same item.
    a.DATA_BAIXA = r.Agora;
    a.TIPO_PESSOA = QStringLiteral("F");
    a.CGC_FORNECEDOR = QStringLiteral("111.111.111-11");
    a.CODIGO_FORNECEDOR = 501;
    const std::int64_t titulo = a.SEQUENCIAL_TITULO_PAGAR;
    int consultas = 0;
    const TPlanoRemessa plano = PlanejaRemessa(r, GeradorPagFor(), [&](bool fisica, const QString &documento) {
        ++consultas;
        // Refuses a single document, and only as a person's CPF; the text arrives with its dots
        // and dash, as stored in the item. The second title passes.
        return !(fisica && documento == QLatin1String("111.111.111-11"));
    });
    EXPECT_FALSE(plano.Enviavel());
    // One query per item: the first title is still looked up although it has already failed as
    // settled.
    EXPECT_EQ(consultas, 2);
    // Both faults are listed, in the order of the checks, each with the title and supplier numbers
    // of the item.
    EXPECT_EQ(plano.Rejeicoes, (std::vector<TRejeicaoItem>{
                                   {QStringLiteral("Título já está liquidado!"), double(titulo), 501},
                                   {QStringLiteral("CPF 111.111.111-11 está inválido!"), double(titulo), 501},
                               }));
    EXPECT_TRUE(plano.Arquivo.Linhas.isEmpty());
    EXPECT_EQ(plano.Arquivo.Contadores.Valor_Total_Gerado, Currency());

    // Without the document check (VALIDAR_CNPJ_CPF off) only the settled title is refused.
    const TPlanoRemessa semDocumento = PlanejaRemessa(r, GeradorPagFor(), {});
    // An empty function skips the document check even though the generator's switch is still on.
    EXPECT_EQ(semDocumento.Rejeicoes.size(), 1u);
}
