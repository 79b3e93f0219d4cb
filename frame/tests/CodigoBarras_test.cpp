// Bar codes and typed lines of bank collection documents, built here from the
// FEBRABAN layout: bar code = bank (3) + currency (1) + general digit (1) +
// due factor (4) + value (10) + free field (25); typed line = field 1 (bank,
// currency, free field 1-5) + its digit, field 2 (free 6-15) + digit, field 3
// (free 16-25) + digit, the general digit, factor and value.

#include "frame/Rotinas.h"
#include "frame/U_KORVA.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Boleto {
    QString banco, moeda, fator, valor, livre;
};

// Modulus 11, weights 2 to 9 from the right, over the 43 data digits.
int DigitoGeral(const QString &dados43, int *resto = nullptr)
{
    int soma = 0;
    for (int i = 0; i < 43; ++i) {
        const int peso = 2 + (42 - i) % 8;
        soma += dados43.at(i).digitValue() * peso;
    }
    if (resto) *resto = soma % 11;
    const int r = soma % 11;
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

// Modulus 10 of a typed-line field: weights 2, 1 from the right, products
// above 9 counted by their digits.
int DigitoCampo(const QString &campo)
{
    int soma = 0;
    for (int i = 0; i < campo.size(); ++i) {
        const int peso = ((campo.size() - 1 - i) % 2 == 0) ? 2 : 1;
        const int p = campo.at(i).digitValue() * peso;
        soma += p % 10 + p / 10;
    }
    return (10 - soma % 10) % 10;
}

QString CodigoBarras(const Boleto &b)
{
    const QString dados = b.banco + b.moeda + b.fator + b.valor + b.livre;
    return b.banco + b.moeda + QString::number(DigitoGeral(dados)) + b.fator + b.valor + b.livre;
}

QString LinhaDigitavel(const Boleto &b)
{
    const QString campo1 = b.banco + b.moeda + b.livre.left(5);
    const QString campo2 = b.livre.mid(5, 10);
    const QString campo3 = b.livre.mid(15, 10);
    const QString geral = CodigoBarras(b).mid(4, 1);
    return campo1 + QString::number(DigitoCampo(campo1)) + campo2 + QString::number(DigitoCampo(campo2))
         + campo3 + QString::number(DigitoCampo(campo3)) + geral + b.fator + b.valor;
}

QString Troca(QString texto, int posicao, QChar c)
{
    texto[posicao - 1] = c;
    return texto;
}

QString OutroDigito(const QString &texto, int posicao)
{
    const int d = texto.at(posicao - 1).digitValue();
    return Troca(texto, posicao, QChar(u'0' + (d + 3) % 10));
}

// Worked examples: Bradesco 237 of R$ 123,45 at factor 1000, and Banco do
// Brasil 001 of R$ 1.000,00 at factor 9999, whose weighted sum leaves 1.
const Boleto kBradesco{"237", "9", "1000", "0000012345", "3381260000000000123400000"};
const Boleto kBancoBrasil{"001", "9", "9999", "0000100000", "0000001234567000000000017"};

// Further documents with digits drawn from a fixed sequence.
std::vector<Boleto> Fixtures()
{
    std::vector<Boleto> boletos = {kBradesco, kBancoBrasil};
    std::uint32_t semente = 20240229;
    auto digitos = [&semente](int n) {
        QString s;
        for (int i = 0; i < n; ++i) {
            semente = semente * 1103515245u + 12345u;
            s += QChar(u'0' + (semente >> 16) % 10);
        }
        return s;
    };
    const QStringList bancos = {"001", "033", "104", "237", "341", "356", "399", "422", "745"};
    for (int i = 0; i < 60; ++i)
        boletos.push_back({bancos[i % bancos.size()], "9", digitos(4), digitos(10), digitos(25)});
    return boletos;
}

TEST(CodigoBarras, FixturesMatchTheWorkedExamples)
{
    EXPECT_EQ(CodigoBarras(kBradesco), "23794100000000123453381260000000000123400000");
    EXPECT_EQ(LinhaDigitavel(kBradesco), "23793381286000000000401234000006410000000012345");
    EXPECT_EQ(CodigoBarras(kBancoBrasil), "00191999900001000000000001234567000000000017");
    EXPECT_EQ(LinhaDigitavel(kBancoBrasil), "00190000090123456700400000000174199990000100000");
}

TEST(CodigoBarras, GeneralDigitOfEveryFixture)
{
    for (const Boleto &b : Fixtures()) {
        const QString codigo = CodigoBarras(b);
        const int digito = codigo.at(4).digitValue();
        SCOPED_TRACE(codigo.toStdString());
        EXPECT_TRUE(ValidaDigitoCodigoBarras(codigo));
        EXPECT_EQ(DigitoCodigoBarras(codigo), digito);
        // The remittance generators pass a placeholder at position 5.
        EXPECT_EQ(DigitoCodigoBarras(Troca(codigo, 5, '0')), digito);
        EXPECT_EQ(DigitoCodigoBarras(Troca(codigo, 5, 'X')), digito);
        EXPECT_EQ(DigitoCodigoBarras("  " + codigo + "  "), digito);
        EXPECT_EQ(DigitoCodigoBarras(codigo + "999"), digito);
        for (int outro = 0; outro <= 9; ++outro) {
            if (outro != digito) {
                EXPECT_FALSE(ValidaDigitoCodigoBarras(Troca(codigo, 5, QChar(u'0' + outro))));
            }
        }
    }
}

TEST(CodigoBarras, RemainderZeroOneOrTenGivesOne)
{
    // Position 44 has weight 2: a 5 there sums 10, a 6 sums 12 (remainder 1).
    struct Caso { QString codigo; int resto; };
    const std::vector<Caso> casos = {
        {QString(44, '0'), 0},
        {QString(43, '0') + "6", 1},
        {QString(43, '0') + "5", 10},
        {CodigoBarras(kBancoBrasil), 1},
    };
    for (const Caso &c : casos) {
        int resto = -1;
        DigitoGeral(c.codigo.left(4) + c.codigo.mid(5), &resto);
        ASSERT_EQ(resto, c.resto) << c.codigo.toStdString();
        EXPECT_EQ(DigitoCodigoBarras(c.codigo), 1) << c.codigo.toStdString();
        EXPECT_TRUE(ValidaDigitoCodigoBarras(Troca(c.codigo, 5, '1'))) << c.codigo.toStdString();
    }
    EXPECT_EQ(DigitoCodigoBarras(QString(43, '0') + "1"), 9);   // sum 2, 11 - 2
}

TEST(CodigoBarras, ShortAndDirtyTexts)
{
    // A 43-character text: the missing last position counts as 0.
    const QString bb = CodigoBarras(kBancoBrasil);
    const QString sem44 = bb.left(43);
    EXPECT_EQ(DigitoCodigoBarras(sem44), DigitoGeral(sem44.left(4) + sem44.mid(5) + "0"));
    EXPECT_NE(DigitoCodigoBarras(sem44), DigitoCodigoBarras(bb));
    // The Bradesco example ends in 0: dropping it changes nothing (digit 4).
    EXPECT_EQ(DigitoCodigoBarras(CodigoBarras(kBradesco).left(43)), 4);
    // Non-digits count as 0 in the general digit and never raise there...
    EXPECT_EQ(DigitoCodigoBarras(Troca(bb, 44, 'A')), DigitoCodigoBarras(Troca(bb, 44, '0')));
    EXPECT_EQ(DigitoCodigoBarras(""), 1);
    // ...but the validation refuses them as a conversion error.
    EXPECT_THROW(ValidaDigitoCodigoBarras(Troca(bb, 20, 'A')), EConvertError);
    EXPECT_THROW(ValidaDigitoCodigoBarras(bb.left(20) + " " + bb.mid(20)), EConvertError);
    EXPECT_FALSE(ValidaDigitoCodigoBarras(""));
}

TEST(LinhaDigitavel, ChecksTheThreeFieldDigits)
{
    for (const Boleto &b : Fixtures()) {
        const QString linha = LinhaDigitavel(b);
        SCOPED_TRACE(linha.toStdString());
        ASSERT_EQ(linha.size(), 47);
        EXPECT_TRUE(ValidaLinhaDigitavel(linha));
        // A wrong digit at 10, 21 or 32, or a changed digit inside a field.
        for (int posicao : {10, 21, 32, 1, 5, 9, 11, 15, 20, 22, 27, 31})
            EXPECT_FALSE(ValidaLinhaDigitavel(OutroDigito(linha, posicao))) << "position " << posicao;
        // The general digit, factor and value lie outside the three fields.
        for (int posicao : {33, 34, 40, 47})
            EXPECT_TRUE(ValidaLinhaDigitavel(OutroDigito(linha, posicao))) << "position " << posicao;
    }
}

TEST(LinhaDigitavel, RefusesNonDigitsAsConversionErrors)
{
    const QString linha = LinhaDigitavel(kBradesco);
    EXPECT_THROW(ValidaLinhaDigitavel(Troca(linha, 12, 'x')), EConvertError);
    EXPECT_THROW(ValidaLinhaDigitavel(Troca(linha, 40, '.')), EConvertError);
    EXPECT_THROW(ValidaLinhaDigitavel("23793.38128 60000.000004 01234.000006 4 10000000012345"), EConvertError);
}

} // namespace
