// The fixed-width field writer shared by every remittance layout.

#include "remittance/CampoRemessa.h"

#include <gtest/gtest.h>

namespace {

// The data the sample layout's sources read. A missing date is written as zeros, not refused.
struct Dados {
    QString texto;
    Currency valor;
    std::optional<TDateTime> data;
};

// Neither function trims or cuts: "12345" comes back whole for width 3, and the blank of " 1"
// counts as a character, giving "00 1". Checking that a text fits is thus left to the caller.
TEST(PreencheZerosEspacos, PadsWithoutTrimmingOrCutting)
{
    struct Caso { QString texto; int largura; QString zeros; QString espacos; };
    const Caso casos[] = {
        {QStringLiteral("12345"), 3, QStringLiteral("12345"), QStringLiteral("12345")},
        {QStringLiteral("7"), 3, QStringLiteral("007"), QStringLiteral("7  ")},
        {QString(), 2, QStringLiteral("00"), QStringLiteral("  ")},
        {QStringLiteral(" 1"), 4, QStringLiteral("00 1"), QStringLiteral(" 1  ")},
        {QStringLiteral("ab"), 2, QStringLiteral("ab"), QStringLiteral("ab")},
        {QStringLiteral("x"), 0, QStringLiteral("x"), QStringLiteral("x")},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(PreencheZeros(c.texto, c.largura), c.zeros) << c.texto.toStdString();
        EXPECT_EQ(PreencheEspacos(c.texto, c.largura), c.espacos) << c.texto.toStdString();
    }
}

TEST(TextoBanco, UpperCasesAsciiAndRemovesAccentsInTheLayoutsOrder)
{
    // Without (a) the accented small letter loses its accent after the
    // upper-casing and stays small; with (a) the whole text is upper case.
    EXPECT_EQ(TextoBanco(QStringLiteral("São Paulo")), QStringLiteral("SaO PAULO"));
    EXPECT_EQ(TextoBancoSemAcento(QStringLiteral("São Paulo")), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(TextoBanco(QStringLiteral("AÇÃO")), QStringLiteral("ACAO"));
    // The "ü" passes through unchanged: it is not among the letters that lose their accent, and
    // the upper-casing touches ASCII only.
    EXPECT_EQ(TextoBancoSemAcento(QStringLiteral("Müller")), QStringLiteral("MüLLER"));
    EXPECT_EQ(SomenteDigitos(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190"));
    // Only the first hyphen and the first slash are dropped; the later ones stay, and the result
    // ends at ten characters.
    EXPECT_EQ(NumeroDocumentoTitulo(QStringLiteral("12-34/56-78/9012345")), QStringLiteral("123456-78/"));
}

TEST(FormataCampo, WritesEachKindAtItsWidth)
{
    const TDateTime dia = EncodeDate(2026, 3, 9);
    // corte is the number of characters kept before padding, 0 for no such cut: "XYZ" with corte 1
    // and width 2 becomes "X" and then "X ".
    struct Caso {
        TFormaCampo forma; int largura; int corte; QString texto; Currency valor;
        std::optional<TDateTime> data; QString esperado;
    };
    // Texto cuts to the width by itself ("Conceição Ltda" gives "CONCEI" with corte 0), whereas
    // Zeros and Espacos need a corte or refuse, as the next test shows. The amount 12.3449 pins a
    // single rounding: going by way of 12.345 would give 1235 instead of 1234.
    const Caso casos[] = {
        {TFormaCampo::Zeros, 5, 0, QStringLiteral("42"), {}, {}, QStringLiteral("00042")},
        {TFormaCampo::Zeros, 3, 3, QStringLiteral("123456"), {}, {}, QStringLiteral("123")},
        {TFormaCampo::Espacos, 4, 0, QStringLiteral("AB"), {}, {}, QStringLiteral("AB  ")},
        {TFormaCampo::Espacos, 2, 1, QStringLiteral("XYZ"), {}, {}, QStringLiteral("X ")},
        {TFormaCampo::Texto, 6, 0, QStringLiteral("Conceição Ltda"), {}, {}, QStringLiteral("CONCEI")},
        {TFormaCampo::Texto, 12, 0, QStringLiteral("São João"), {}, {}, QStringLiteral("SaO JOaO    ")},
        {TFormaCampo::TextoSemAcento, 12, 0, QStringLiteral("São João"), {}, {}, QStringLiteral("SAO JOAO    ")},
        {TFormaCampo::DataDDMMAAAA, 8, 0, {}, {}, dia, QStringLiteral("09032026")},
        {TFormaCampo::DataAAAAMMDD, 8, 0, {}, {}, dia, QStringLiteral("20260309")},
        {TFormaCampo::DataDDMMAAAA, 8, 0, {}, {}, std::nullopt, QStringLiteral("00000000")},
        {TFormaCampo::Centavos, 15, 0, {}, Currency::FromString(QStringLiteral("1234.56")), {}, QStringLiteral("000000000123456")},
        // half a cent goes away from zero
        {TFormaCampo::Centavos, 6, 0, {}, Currency::FromString(QStringLiteral("12.345")), {}, QStringLiteral("001235")},
        {TFormaCampo::Centavos, 6, 0, {}, Currency::FromString(QStringLiteral("12.3449")), {}, QStringLiteral("001234")},
        {TFormaCampo::Centavos, 4, 0, {}, Currency(), {}, QStringLiteral("0000")},
        // a line break inside a value would split the record
        {TFormaCampo::Espacos, 6, 0, QStringLiteral("AB\r\nC"), {}, {}, QStringLiteral("AB  C ")},
    };
    for (const Caso &c : casos) {
        const TTextoCampo t = FormataCampo(c.forma, c.largura, c.corte, QStringLiteral("CAMPO"), QStringLiteral("R"), 1,
                                           c.texto, c.valor, c.data);
        EXPECT_EQ(t.Erro, QString()) << c.esperado.toStdString();
        EXPECT_EQ(t.Texto, c.esperado);
    }
}

TEST(FormataCampo, RefusesWhatDoesNotFit)
{
    struct Caso { TFormaCampo forma; int largura; QString texto; Currency valor; QString trecho; };
    // Fixo does not pad, so two characters in three positions are refused. The amount 100000000.00
    // is 10000000000 cents, eleven digits for ten positions; -1.50 is refused for its sign, not
    // its length.
    const Caso casos[] = {
        {TFormaCampo::Zeros, 12, QStringLiteral("1234567890123"), {}, QStringLiteral("\"1234567890123\": 13 caracteres para 12 posições")},
        {TFormaCampo::Espacos, 3, QStringLiteral("ABCD"), {}, QStringLiteral("4 caracteres para 3 posições")},
        {TFormaCampo::Fixo, 3, QStringLiteral("AB"), {}, QStringLiteral("2 caracteres para 3 posições")},
        {TFormaCampo::Centavos, 10, {}, Currency::FromString(QStringLiteral("100000000.00")), QStringLiteral("11 caracteres para 10 posições")},
        {TFormaCampo::Centavos, 10, {}, Currency::FromString(QStringLiteral("-1.50")), QStringLiteral("valor negativo -1,50")},
    };
    for (const Caso &c : casos) {
        const TTextoCampo t = FormataCampo(c.forma, c.largura, 0, QStringLiteral("CONTA_CORRENTE"),
                                           QStringLiteral("Segmento A"), 30, c.texto, c.valor, std::nullopt);
        EXPECT_TRUE(t.Texto.isEmpty());
        // The message gives the field's first and last position, the last being start + width - 1:
        // 30 with width 12 ends at 41. The end differs by case, so the common part stops before
        // it.
        EXPECT_TRUE(t.Erro.contains(QStringLiteral("O campo CONTA_CORRENTE do registro Segmento A (posições 30 a ")))
            << t.Erro.toStdString();
        EXPECT_TRUE(t.Erro.contains(c.trecho)) << t.Erro.toStdString();
    }
}

// A table of 20 positions without gaps: 1, 2 to 6, 7 to 12 and 13 to 20. Later tests replace VALOR
// at 7 to 12, so moving a field here changes their expected lines too.
TLeiauteRegistro<Dados> Exemplo()
{
    using namespace campo;
    return TLeiauteRegistro<Dados>(QStringLiteral("Exemplo"), 20, {
        Fixo<Dados>(1, QStringLiteral("X")),
        Zeros<Dados>(QStringLiteral("NUMERO"), 2, 5, [](const Dados &d) { return d.texto; }),
        Centavos<Dados>(QStringLiteral("VALOR"), 7, 6, [](const Dados &d) { return d.valor; }),
        Data<Dados>(QStringLiteral("DATA"), 13, [](const Dados &d) { return d.data; }),
    });
}

TEST(LeiauteRegistro, JoinsFieldsIntoALineOfItsWidth)
{
    // After the fixed "X", 17 gives "00017", 3.5 gives 350 cents as "000350" and the date gives
    // "07101997".
    Dados d{QStringLiteral("17"), Currency::FromString(QStringLiteral("3.5")), EncodeDate(1997, 10, 7)};
    QStringList erros;
    const auto linha = Exemplo().Monta(d, erros);
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(*linha, QStringLiteral("X0001700035007101997"));
    EXPECT_TRUE(erros.isEmpty());
}

TEST(LeiauteRegistro, GivesNoLineWhenAFieldDoesNotFit)
{
    // Seven characters do not fit the five of NUMERO, and 10000 is 1000000 cents, seven digits for
    // six positions. The missing date is no error, so two messages are expected. Monta goes on
    // after the first failure and adds the messages in field order.
    Dados d{QStringLiteral("1234567"), Currency::FromString(QStringLiteral("10000")), std::nullopt};
    QStringList erros;
    EXPECT_FALSE(Exemplo().Monta(d, erros).has_value());
    ASSERT_EQ(erros.size(), 2);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("NUMERO")));
    EXPECT_TRUE(erros[1].contains(QStringLiteral("VALOR")));
}

TEST(LeiauteRegistro, ASourceMayRefuseWithItsOwnText)
{
    const TLeiauteRegistro<Dados> l(QStringLiteral("R"), 2, {
        campo::Zeros<Dados>(QStringLiteral("F"), 1, 2, [](const Dados &) -> QString {
            // Monta catches the exception and adds its text as it stands, without the field name
            // and positions FormataCampo puts in front.
            throw ECampoRemessa(QStringLiteral("Sem fator de vencimento!"));
        }),
    });
    QStringList erros;
    EXPECT_FALSE(l.Monta(Dados{}, erros).has_value());
    EXPECT_EQ(erros, QStringList{QStringLiteral("Sem fator de vencimento!")});
}

TEST(LeiauteRegistro, RefusesTablesWithGapsOverlapsOrAWrongEnd)
{
    using namespace campo;
    // The constructor checks the table: a field must start right after the previous one, and the
    // last must end at the record width. Here position 2 is left free, then used twice, then the
    // fields stop at 2 of 5.
    EXPECT_THROW(TLeiauteRegistro<Dados>(QStringLiteral("gap"), 4, {Fixo<Dados>(1, QStringLiteral("A")), Fixo<Dados>(3, QStringLiteral("BC"))}),
                 std::logic_error);
    EXPECT_THROW(TLeiauteRegistro<Dados>(QStringLiteral("overlap"), 3, {Fixo<Dados>(1, QStringLiteral("AB")), Fixo<Dados>(2, QStringLiteral("BC"))}),
                 std::logic_error);
    EXPECT_THROW(TLeiauteRegistro<Dados>(QStringLiteral("short"), 5, {Fixo<Dados>(1, QStringLiteral("AB"))}), std::logic_error);
}

TEST(LeiauteRegistro, ABankVariantReplacesAFieldOverTheSamePositions)
{
    using namespace campo;
    // The field is chosen by its start, 7, and the new ones must cover the same positions: blanks
    // at 7 and 8, "9" as "0009" at 9 to 12.
    const auto variante = Exemplo().Substitui(
        7, {Brancos<Dados>(7, 2), Zeros<Dados>(QStringLiteral("OUTRO"), 9, 4, [](const Dados &) { return QStringLiteral("9"); })});
    QStringList erros;
    Dados d{QStringLiteral("1"), Currency(), EncodeDate(2000, 1, 2)};
    EXPECT_EQ(variante.Monta(d, erros).value_or(QString()), QStringLiteral("X00001  000902012000"));
    // Five blanks reach position 11 and leave 12 uncovered, so the replacement is refused.
    EXPECT_THROW(Exemplo().Substitui(7, {Brancos<Dados>(7, 5)}), std::logic_error);
}

TEST(LeiauteRegistro, ABankVariantNamesTheFieldsItReplacesAndReadsThemBack)
{
    using namespace campo;
    const auto variante = Exemplo().Substitui(
        QStringLiteral("VALOR"), {Brancos<Dados>(7, 2), Zeros<Dados>(QStringLiteral("OUTRO"), 9, 4, [](const Dados &) { return QStringLiteral("9"); })},
        QStringLiteral("Variante"));
    QStringList erros;
    Dados d{QStringLiteral("1"), Currency(), EncodeDate(2000, 1, 2)};
    const QString linha = variante.Monta(d, erros).value_or(QString());
    EXPECT_EQ(linha, QStringLiteral("X00001  000902012000"));
    // Le returns the text as written, with its filling zeros, not a number.
    EXPECT_EQ(variante.Le(linha, 1, QStringLiteral("OUTRO")), QStringLiteral("0009"));
    EXPECT_EQ(variante.Posicao(QStringLiteral("DATA")).Inicio, 13);
    // The replaced name is gone from the variant, so code that still asks it for VALOR fails at
    // once instead of reading other data.
    EXPECT_THROW(variante.Posicao(QStringLiteral("VALOR")), std::logic_error);
    EXPECT_THROW(Exemplo().Substitui(QStringLiteral("NAO_HA"), {}), std::logic_error);
}

} // namespace
