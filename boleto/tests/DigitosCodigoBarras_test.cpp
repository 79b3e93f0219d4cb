// The digit and bar-code module: one arithmetic for the boleto engine, the
// payment files and the frame's routines.

#include "boleto/DigitosCodigoBarras.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// A bar code and its typed line as a bank prints them.
const QString kCodigo = QStringLiteral("00193373700000001000500940144816060680935031");
// Built from kCodigo: 001, 9 and the first five free digits 05009 take check digit 5; the next
// ten, 4014481606, take 9; the last ten, 0680935031, take 4. The general digit 3, the factor 3737
// and the ten-digit amount close the line.
const QString kLinha = QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100");

// Positions past the end of the text become 0. Characters are not checked, so the text must hold
// digits alone.
void LeDigitos(const QString &texto, int *digitos, int quantidade)
{
    for (int i = 0; i < quantidade; ++i)
        digitos[i] = i < texto.size() ? texto.at(i).unicode() - '0' : 0;
}

TEST(DigitosCodigoBarras, AssemblesTheFortyFourPositionsAndItsTypedLine)
{
    // MontaCodigoBarras works out the fifth position itself, while JuntaCodigoBarras below is
    // handed it as a part, here 3.
    const QString montado = febraban::MontaCodigoBarras(u"001", QLatin1Char('9'), u"3737", u"0000000100",
                                                        u"0500940144816060680935031");
    EXPECT_EQ(montado, kCodigo);
    EXPECT_EQ(febraban::LinhaDigitavel(montado), kLinha);
    EXPECT_EQ(febraban::JuntaCodigoBarras(u"001", QLatin1Char('9'), u"3", u"3737", u"0000000100",
                                          u"0500940144816060680935031"),
              kCodigo);

    int digitos[44];
    LeDigitos(kCodigo, digitos, 44);
    // The array includes the general digit at index 4, yet that digit takes no part: the other 43,
    // weighted 2 to 9 from the right, sum to 712, 712 mod 11 is 8, and 11 - 8 is 3.
    EXPECT_EQ(febraban::DigitoGeral(digitos), 3);

    QString linha = kLinha;
    linha.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    int d[47];
    LeDigitos(linha, d, 47);
    EXPECT_TRUE(febraban::CamposLinhaDigitavelConferem(d));
    // Index 20 is the second field's check digit: the first field fills indexes 0 to 9, the second
    // 10 to 20. Here 9 becomes 0.
    d[20] = (d[20] + 1) % 10;
    EXPECT_FALSE(febraban::CamposLinhaDigitavelConferem(d));
}

TEST(DigitosCodigoBarras, ATextLongerThanItsPlaceKeepsEveryCharacter)
{
    // Parts longer than a bar code (a caller's mistake) come back whole, so
    // that the refusal that follows shows them as they were.
    const QString longo = QString(70, QLatin1Char('7'));
    EXPECT_EQ(febraban::JuntaCodigoBarras(u"001", QLatin1Char('9'), u"3", u"3737", u"0000000100", longo),
              QStringLiteral("0019337370000000100") + longo);

    febraban::TTextoEmLugar texto;
    // Sixty, eight and one characters make 69, more than the 44 of a bar code. Troca counts from
    // 0, so index 1 is the second character.
    texto.Acrescenta(QStringView(longo).left(60));
    texto.Repete(QLatin1Char('0'), 8);
    texto.Acrescenta(QLatin1Char('X'));
    texto.Troca(1, QLatin1Char('Y'));
    EXPECT_EQ(texto.ParaString(), QStringLiteral("7Y") + QString(58, QLatin1Char('7'))
                                      + QString(8, QLatin1Char('0')) + QStringLiteral("X"));
}

// Text beyond the 44th position changes nothing, and an empty code sums to 0, for which the digit
// is 1.
TEST(DigitosCodigoBarras, GeneralDigitReadLenientlyAndStrictly)
{
    // Blanks at the ends dropped, a letter and a missing position count as 0.
    struct Caso { QString codigo; int digito; } casos[] = {
        {kCodigo, 3},
        {QStringLiteral("  ") + kCodigo + QStringLiteral("  "), 3},
        {kCodigo + QStringLiteral("999"), 3},
        {QStringLiteral("0019X"), febraban::DigitoGeralCodigoBarras(u"00190")},
        {QString(), 1},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(febraban::DigitoGeralCodigoBarras(c.codigo), c.digito) << c.codigo.toStdString();

    // The strict assembly names the first character that is not a digit.
    try {
        febraban::MontaCodigoBarras(u"001", QLatin1Char('9'), u"3737", u"0000000100", u"05009401448160606809350A1");
        FAIL() << "a letter in the free field was taken";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'A' is not a valid integer value"));
    }
}

TEST(DigitosCodigoBarras, ModulusTenAndElevenAgreeOnTextAndDigits)
{
    // For 261533, modulus 10 adds 6+3+1+1+3+2 = 16 and gives 4; modulus 11 sums 90, remainder 2.
    // Base 9 and base 7 part only beyond six digits, where the weights of base 7 go back to 2.
    struct Caso { QString texto; int modulo10; int resto11base9; int resto11base7; } casos[] = {
        {QStringLiteral("0"), 0, 0, 0},
        {QStringLiteral("261533"), 4, 2, 2},
        {QStringLiteral("01230067896"), 3, 0, 10},
        {QStringLiteral("9999999999"), 0, 1, 6},
    };
    for (const Caso &c : casos) {
        std::vector<int> d = febraban::DigitosDe(c.texto);
        const int n = int(d.size());
        EXPECT_EQ(febraban::Modulo10(c.texto), c.modulo10) << c.texto.toStdString();
        EXPECT_EQ(febraban::Modulo10(d.data(), n), c.modulo10) << c.texto.toStdString();
        EXPECT_EQ(febraban::Resto11(c.texto, 9), c.resto11base9) << c.texto.toStdString();
        EXPECT_EQ(febraban::Resto11(d.data(), n, 7), c.resto11base7) << c.texto.toStdString();
        // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0;
        // remainder 2 gives 9.
        const int esperado = 11 - c.resto11base9 > 9 ? 0 : 11 - c.resto11base9;
        EXPECT_EQ(febraban::Modulo11(d.data(), n), esperado) << c.texto.toStdString();
        EXPECT_EQ(Modulo11(c.texto), QString::number(esperado)) << c.texto.toStdString();
        EXPECT_EQ(Modulo10(c.texto), QString::number(c.modulo10)) << c.texto.toStdString();
    }
    // A hyphen or an inner blank raises here, where the lenient general digit would count it as 0.
    EXPECT_THROW(febraban::Modulo10(u"12-3"), EConvertError);
    EXPECT_THROW(febraban::DigitosDe(u"1 2"), EConvertError);
}

} // namespace
