// The Tressola duplicata page: its layout as a whole page, the special
// conditions, producer values, the CNPJ and CPF forms and the observations.
#include "bank-return/DuplicataTressola.h"
#include "bank-return/tests/PaginaEsperada.h"

#include "platform/matrix/RDprint.h"

#include <gtest/gtest.h>

using namespace duplicata;
using namespace matrizteste;

namespace {

std::string J(const QStringList &linhas) { return linhas.join(QLatin1Char('\n')).toStdString(); }

TDuplicataTressola Exemplo()
{
    TDuplicataTressola d;
    d.NumeroTitulo = QStringLiteral("4711-1");
    d.DataEmissao = QDate(2026, 12, 17);
    d.DataVencimento = QDate(2027, 1, 16);
    d.Valor = Currency::FromString(QStringLiteral("1234.56"));
    d.Desconto = Currency::FromInt(10);
    d.DataDesconto = QDate(2027, 1, 6);
    d.DescricaoEspecieCobranca = QStringLiteral("CARTEIRA");
    d.RazaoSocial = QStringLiteral("FRIGORIFICO VALE");
    d.Endereco = QStringLiteral("RUA DR. MARURI 880");
    d.Cep = QStringLiteral("89700-000");
    d.Cgc = QStringLiteral("5.723.174/0001-10");   // 13 digits
    d.TipoPessoa = QStringLiteral("J");
    d.InscricaoEstadual = QStringLiteral("250123456");
    d.PracaPagamento = QStringLiteral("RUA A 1 - CEP.89700-000 - CONCORDIA-SC");
    d.BairroCobranca = QStringLiteral("CENTRO");
    d.Descricao = QStringLiteral("CONCORDIA");
    d.Uf = QStringLiteral("SC");
    d.Representante = QStringLiteral("7 - AGENCIA ALTO URUGUAI REPRESENTACOES COMERCIAIS");
    d.NotaDiaSaida = QStringLiteral("17");
    return d;
}

QStringList Imprime(const TDuplicataTressola &d, const QString &condicoes)
{
    TRDprint rd(nullptr);
    rd.TamanhoQteLinhas = 36;
    rd.TamanhoQteColunas = 140;
    rd.Abrir();
    ImprimeDuplicataTressola(rd, d, condicoes);
    return rd.Trabalho()->TextoPagina(1);
}

} // namespace

TEST(DuplicataTressola, CnpjAndCpfForms)
{
    struct Caso {
        const char *cgc;
        const char *esperado;
        bool cnpj;
    } casos[] = {
        {"45.723.174/0001-10", "45.723.174/0001-10", true},
        {"5.723.174/0001-10", "05.723.174/0001-10", true},   // 13 digits: a leading zero
        {"123.456.789-01", "123.456.789-01", false},
        {"1234567890", "012.345.678-90", false},
        {"000.123.456.789-01", "123.456.789-01", false},       // read as a number
        {"sem", "", true},                                     // no digit: nothing printed
        {"sem", "", false},
    };
    for (const Caso &c : casos) {
        const QString cgc = QString::fromUtf8(c.cgc);
        EXPECT_EQ(c.cnpj ? FormataCNPJ(cgc) : FormataCPF(cgc), QString::fromUtf8(c.esperado)) << c.cgc;
    }
}

TEST(DuplicataTressola, SpecialConditions)
{
    EXPECT_EQ(CondicoesEspeciais(QStringLiteral(" 5,00% ")),
              QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"));
    EXPECT_EQ(CondicoesEspeciais(QStringLiteral("   ")), QString());
}

TEST(DuplicataTressola, WholePageWithDiscountConditionsAndObservations)
{
    TDuplicataTressola d = Exemplo();
    d.Observacoes = {{QStringLiteral("A"), QStringLiteral("OBS2"), QStringLiteral("X"), Currency::FromInt(3)},
                     {QStringLiteral("B"), QString(), QString(), Currency()}};
    const std::vector<QString> w = ExtensoTressola(d.Valor);
    EXPECT_EQ(w[0].size(), 43);
    EXPECT_TRUE(w[2].endsWith(u'*'));
    const QString condicoes = CondicoesEspeciais(QStringLiteral("5,00%"));
    EXPECT_EQ(J(Imprime(d, condicoes)),
              J(Pagina(36, {{7, 56, "17 DE DEZEMBRO DE 2026"},
                            {9, 7, "DEZEMBRO"},
                            {9, 22, "2026"},
                            {11, 29, "4711-1"},
                            {11, 38, "R$"},
                            {11, 41, "  1.234,56"},
                            {11, 53, "4711-1"},
                            {11, 62, "16/01/2027"},
                            {13, 38, "10,00"},
                            {13, 60, "06/01/2027"},
                            {14, 38, condicoes},
                            {15, 39, "FRIGORIFICO VALE"},
                            {16, 39, "RUA DR. MARURI 880"},
                            {17, 39, "CONCORDIA"},
                            {17, 66, "89700-000"},
                            {17, 77, "SC"},
                            {18, 39, "RUA A 1 - CEP.89700-000 - CONCORDIA-SC"},
                            {19, 39, "CENTRO"},
                            {20, 39, "05.723.174/0001-10"},
                            {20, 66, "250123456"},
                            {22, 38, w[0]},
                            {23, 38, w[1]},
                            {24, 38, w[2]},
                            {31, 29, "17"},
                            {32, 29, "CARTEIRA"},
                            {33, 29, "REPRESENTANTE.: 7 - AGENCIA ALTO URUGUAI REPRESENTAC"},
                            {13, 2, "A"},
                            {13, 5, "OBS2"},
                            {13, 13, "X"},
                            {13, 17, "      3,00"},
                            {14, 2, "B"},
                            {14, 17, "      0,00"}})));
}

TEST(DuplicataTressola, ProducerValuesCpfPresentationDueDateAndNoConditions)
{
    TDuplicataTressola d = Exemplo();
    d.DataVencimento = d.DataEmissao;
    d.TipoPessoa = QStringLiteral("F");
    d.Cgc = QStringLiteral("1234567890");
    d.ProdutorEndereco = QStringLiteral("LINHA SAO JOSE");
    d.ProdutorCidade = QStringLiteral("IPIRA");
    d.ProdutorCep = QStringLiteral("89669-000");
    d.ProdutorUf = QStringLiteral("SC");
    d.ProdutorInscricao = QStringLiteral("PR-998877");
    d.Desconto = Currency();
    d.NotaDiaSaida = QStringLiteral("  ");
    const QStringList p = Imprime(d, QString());
    EXPECT_EQ(p[10].mid(61).trimmed(), QStringLiteral("C/Apresen."));
    EXPECT_EQ(p[12], QString());   // no discount, no rebate
    EXPECT_EQ(p[13], QString());   // a blank answer prints nothing on line 14
    EXPECT_EQ(p[15].mid(38), QStringLiteral("LINHA SAO JOSE"));
    EXPECT_EQ(p[16].mid(38), QStringLiteral("IPIRA") + QString(22, u' ') + QStringLiteral("89669-000  SC"));
    EXPECT_EQ(p[19].mid(38), QStringLiteral("012.345.678-90             PR-998877"));
    EXPECT_EQ(p[30], QString());
}
