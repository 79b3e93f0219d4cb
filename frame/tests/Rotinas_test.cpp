/*
 * Checks the text, date and check-digit routines against tables of inputs and expected results.
 * Most tests loop over such a table and add the input to the failure message, so a wrong row can
 * be found without a debugger. The accent map is the exception: it is rebuilt here from a list of
 * replacements and compared over the whole 16-bit range. The routines are called as plain
 * functions on values, with no module, database or fixture, so the tests can run in any order.
 */
#include "frame/Rotinas.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QMap>
#include <functional>

namespace {

// Turns a UTF-16 literal into a QString, so accented expectations do not depend on the compiler's
// narrow character set. The text must end in a zero, as literals do.
QString Q(const char16_t *texto) { return QString::fromUtf16(texto); }

// ---- padding, trimming, repetition ----------------------------------------------

struct CasoLargura {
    const char *rotina;
    // Holding the routine as a function lets one table cover all those of the same signature; the
    // name beside it serves just the failure message.
    std::function<QString(const QString &, int)> f;
    QString texto;
    int largura;
    QString esperado;
};

// The padding is the width minus the length before trimming, and it is added to the trimmed text.
// For "12,50" with two trailing spaces and width 8 the length is 7, so one space is added and the
// result has 6 characters, not 8. The Corta variants also cut to the width, and give an empty text
// for zero or less.
TEST(Rotinas, PadsAndCutsToWidthCountingTheUntrimmedLength)
{
    // Centraliza pads on the left alone, with half the difference rounded down: ABC in 8 gives (8
    // - 3) / 2 = 2 spaces and nothing after the text.
    const std::vector<CasoLargura> casos = {
        {"AlinhaDireita", AlinhaDireita, "12,50", 8, "   12,50"},
        {"AlinhaDireita", AlinhaDireita, "12,50  ", 8, " 12,50"},
        {"AlinhaDireita", AlinhaDireita, "  ab  ", 4, "ab"},
        {"AlinhaDireita", AlinhaDireita, "1234567890", 5, "1234567890"},
        {"AlinhaDireita", AlinhaDireita, "", 3, "   "},
        {"AlinhaDireita", AlinhaDireita, "X", -2, "X"},
        {"AlinhaDireitaCorta", AlinhaDireitaCorta, "1234567890", 5, "12345"},
        {"AlinhaDireitaCorta", AlinhaDireitaCorta, " 12 ", 6, "  12"},
        {"AlinhaDireitaCorta", AlinhaDireitaCorta, "  12345  ", 5, "12345"},
        {"AlinhaDireitaCorta", AlinhaDireitaCorta, "AB", 0, ""},
        {"AlinhaEsquerda", AlinhaEsquerda, "AB", 5, "AB   "},
        {"AlinhaEsquerda", AlinhaEsquerda, "AB  ", 5, "AB "},
        {"AlinhaEsquerda", AlinhaEsquerda, "ABCDEF", 3, "ABCDEF"},
        {"AlinhaEsquerdaCorta", AlinhaEsquerdaCorta, "JOAO DA SILV", 10, "JOAO DA SI"},
        {"AlinhaEsquerdaCorta", AlinhaEsquerdaCorta, "  ABCDEFGHIJK  ", 10, "ABCDEFGHIJ"},
        {"AlinhaEsquerdaCorta", AlinhaEsquerdaCorta, "ABC", 6, "ABC   "},
        {"AlinhaEsquerdaCorta", AlinhaEsquerdaCorta, "ABC", -1, ""},
        {"Centraliza", Centraliza, "ABC", 8, "  ABC"},
        {"Centraliza", Centraliza, "ABCD", 9, "  ABCD"},
        {"Centraliza", Centraliza, " ABC ", 8, " ABC"},
        {"Centraliza", Centraliza, "ABCDEFGHIJ", 4, "ABCDEFGHIJ"},
        {"ZerosEsquerda", ZerosEsquerda, "123", 7, "0000123"},
        {"ZerosEsquerda", ZerosEsquerda, "12345678", 7, "12345678"},
        {"ZerosEsquerda", ZerosEsquerda, " 12", 5, "0012"},
        {"ZerosEsquerda", ZerosEsquerda, "", 4, "0000"},
    };
    for (const CasoLargura &c : casos)
        EXPECT_EQ(c.f(c.texto, c.largura), c.esperado)
            << c.rotina << "(\"" << c.texto.toStdString() << "\", " << c.largura << ")";
}

// Only the plain space is removed. Tabs and the no-break space stay, and a space enclosed by tabs
// is not at the edge, so it stays too.
TEST(Rotinas, TrimsSpacesOnly)
{
    struct Caso { std::function<QString(const QString &)> f; QString texto, esperado; };
    const std::vector<Caso> casos = {
        {TiraEspacosEsquerda, "    X", "X"},
        {TiraEspacosEsquerda, "  X  ", "X  "},
        {TiraEspacosDireita, "  X  ", "  X"},
        {TiraEspacos, "  A B  ", "A B"},
        {TiraEspacos, "\tA \t", "\tA \t"},
        {TiraEspacos, "     ", ""},
        {TiraEspacos, "", ""},
        {TiraEspacosDireita, "A\u00A0", "A\u00A0"},
    };
    for (const Caso &c : casos) EXPECT_EQ(c.f(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Rotinas, RepeatsCharactersAndTexts)
{
    // A count of zero or below gives an empty text in all three routines instead of an error.
    EXPECT_EQ(ReplicaCaractere('*', 3), "***");
    EXPECT_EQ(ReplicaCaractere('*', 0), "");
    EXPECT_EQ(ReplicaCaractere('*', -3), "");
    EXPECT_EQ(ReplicaTexto(" *", 3), " * * *");
    EXPECT_EQ(ReplicaTexto(" *", -1), "");
    EXPECT_EQ(ReplicaTexto("", 5), "");
    EXPECT_EQ(Espacos(4), "    ");
    EXPECT_EQ(Espacos(0), "");
    EXPECT_EQ(Espacos(-1), "");
}

// ---- digits -------------------------------------------------------------------

TEST(Rotinas, KeepsDigitsAndPadsThemWithoutLosingAny)
{
    struct Caso { std::function<QString(const QString &)> f; const char *rotina; QString texto, esperado; };
    // Only the digits 0 to 9 count: the Arabic-Indic one in the third row is dropped. The padded
    // forms drop leading zeros and then fill to the width, so 22 digits ending in 1234 become
    // eleven zeros and 1234, 15 in all. A longer number is not cut.
    const std::vector<Caso> casos = {
        {ExtraiDigitos, "ExtraiDigitos", "12.345.678/0001-95", "12345678000195"},
        {ExtraiDigitos, "ExtraiDigitos", "abc", ""},
        {ExtraiDigitos, "ExtraiDigitos", Q(u"Nº 0١2"), "02"},
        {DigitosZeros8, "DigitosZeros8", "12.345-6", "00123456"},
        {DigitosZeros8, "DigitosZeros8", "", "00000000"},
        {DigitosZeros8, "DigitosZeros8", "letras", "00000000"},
        {DigitosZeros8, "DigitosZeros8", "000", "00000000"},
        {DigitosZeros8, "DigitosZeros8", "123456789", "123456789"},
        {DigitosZeros15, "DigitosZeros15", "12.345.678/0001-95", "012345678000195"},
        {DigitosZeros15, "DigitosZeros15", "", "000000000000000"},
        // Beyond fifteen digits every one is kept exactly; leading zeros go,
        // as when the digits are read as a number.
        {DigitosZeros15, "DigitosZeros15", "12345678901234567891", "12345678901234567891"},
        {DigitosZeros15, "DigitosZeros15", "9999999999999999", "9999999999999999"},
        {DigitosZeros15, "DigitosZeros15", "0000000000000000001234", "000000000001234"},
        {DigitosZeros15, "DigitosZeros15", "00000000000000000001234567890123456", "1234567890123456"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.f(c.texto), c.esperado) << c.rotina << "(\"" << c.texto.toStdString() << "\")";
}

// ---- accents ----------------------------------------------------------------------

// The whole accent map, written out as the table of replacements.
QMap<char16_t, char16_t> MapaEsperado()
{
    // Each entry holds the replacement first and then all the characters that turn into it.
    const std::vector<std::pair<char16_t, std::u16string>> tabela = {
        {u' ', u"\"'\u00A3\u00A4\u00A9\u00AC\u00B1\u00B6\u00BC\u00BD\u00BE\u00BF\u00DE\u00F7\u00FE\u201D\u2020\u2021"},
        {u'A', u"ÀÁÂÃÄÅÆ"}, {u'a', u"¦ªàáâãäåæ"}, {u'C', u"Ç"}, {u'c', u"¢ç"}, {u'D', u"Ð"},
        {u'E', u"ÈÉÊË"}, {u'e', u"èéêë"}, {u'I', u"¡ÌÍÎÏ"}, {u'i', u"ìíîï"}, {u'N', u"Ñ"},
        {u'n', u"ñ"}, {u'O', u"ÒÓÔÕÖØ"}, {u'o', u"§°ºòóôõöø"}, {u'U', u"ÙÚÛ"}, {u'u', u"µùúû"},
        {u'Y', u"ÝŸ"}, {u'y', u"¥ýÿ"}, {u'b', u"ß"}, {u'2', u"²"}, {u'3', u"³"}, {u'R', u"Œ"},
        {u'S', u"œŠ"}, {u'Z', u"Ž"}, {u'z', u"ž"}, {u'f', u"ƒ"},
    };
    // The table is turned round to look up by source character. A character listed twice would
    // overwrite its first entry, and the size check of 93 in the next test would notice.
    QMap<char16_t, char16_t> mapa;
    for (const auto &[para, de] : tabela)
        for (char16_t c : de) mapa.insert(c, para);
    return mapa;
}

TEST(Rotinas, RemoveAcentosAppliesExactlyTheAccentMap)
{
    const QMap<char16_t, char16_t> mapa = MapaEsperado();
    ASSERT_EQ(mapa.size(), 93);
    // Every UTF-16 code unit, one by one: mapped ones change, all others stay.
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        // Lone surrogates and the zero code are tested as well, since the string is built from one
        // code unit with an explicit length.
        const QString texto(1, QChar(char16_t(u)));
        const QString esperado(1, QChar(mapa.value(char16_t(u), char16_t(u))));
        // ASSERT stops at the first wrong code, where EXPECT could report thousands.
        ASSERT_EQ(RemoveAcentos(texto), esperado) << "code " << u;
    }
}

TEST(Rotinas, RemoveAcentosOnWholeTexts)
{
    struct Caso { QString texto, esperado; };
    // Replacement is one for one, so the length stays: quotes become spaces and leave doubled
    // ones. Characters outside the map, such as ü, × and ð, pass unchanged, and Œ gives R as the
    // map says.
    const std::vector<Caso> casos = {
        {"", ""},
        {Q(u"AÇÃO"), "ACAO"},
        {Q(u"Über München"), Q(u"Über München")},
        {Q(u"Œuvre"), "Ruvre"},
        {Q(u"João D'Ávila \"Filho\" × ð"), Q(u"Joao D Avila  Filho  × ð")},
        {Q(u"Nº 1º andar, 2ª via"), "No 1o andar, 2a via"},
        {"RUA DAS FLORES 123", "RUA DAS FLORES 123"},
    };
    for (const Caso &c : casos) EXPECT_EQ(RemoveAcentos(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Rotinas, ReplacesAndDeletesCharacters)
{
    EXPECT_EQ(TrocaCaractere("1.234,56", ',', '.'), "1.234.56");
    EXPECT_EQ(TrocaCaractere("", ',', '.'), "");
    struct Caso { QString texto; int indice, quantidade; QString esperado; };
    // Positions start at 1: from ABCDEF, index 2 and count 3 remove BCD. An index of 0 or past the
    // end, or a count of zero or less, changes nothing; a count running past the end removes just
    // what is there.
    const std::vector<Caso> casos = {
        {"ABCDEF", 2, 3, "AEF"},   {"ABCDEF", 0, 2, "ABCDEF"}, {"ABCDEF", 7, 1, "ABCDEF"},
        {"ABCDEF", 5, 10, "ABCD"}, {"ABCDEF", 1, 0, "ABCDEF"}, {"ABCDEF", 6, 1, "ABCDE"},
        {"ABCDEF", 3, -1, "ABCDEF"}, {"", 1, 1, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ApagaTexto(c.texto, c.indice, c.quantidade), c.esperado)
            << c.texto.toStdString() << " " << c.indice << " " << c.quantidade;
}

TEST(Rotinas, NamesMonthsAndDecodesDates)
{
    const QStringList meses = {"Janeiro", "Fevereiro", Q(u"Março"), "Abril", "Maio", "Junho",
                               "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Months count from 1 and the list from 0; 0 and 13 lie outside the year and give an empty
    // name.
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(NomeMes(std::uint8_t(m)), meses[m - 1]);
    EXPECT_EQ(NomeMes(0), "");
    EXPECT_EQ(NomeMes(13), "");

    // Days are the whole part and the time is the fraction, so adding the two encoded values joins
    // them.
    const TDateTime dataHora = EncodeDate(2024, 2, 29).Value() + EncodeTime(13, 45, 30, 250).Value();
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(DecodificaDataHora(dataHora), (TDataHoraDecodificada{2024, 2, 29, 13, 45, 30, 250}));
    EXPECT_EQ(DecodificaDataHora(TDateTime(0.0)), (TDataHoraDecodificada{1899, 12, 30, 0, 0, 0, 0}));
    // The last millisecond of the year must not be rounded up into the next day.
    EXPECT_EQ(DecodificaDataHora(EncodeDate(2025, 12, 31).Value() + EncodeTime(23, 59, 59, 999).Value()),
              (TDataHoraDecodificada{2025, 12, 31, 23, 59, 59, 999}));
}

// ---- check digits ------------------------------------------------------------------

TEST(Rotinas, DigitoVerificadorByModulus)
{
    struct Caso { QString numero; int modulo, esperado; };
    // Modulus 10 weighs the digits 2, 1, 2 from the right and adds the digits of each product.
    // Modulus 11 uses weights 2 to 9 and then starts again at 2: 0123456789 sums to 202, remainder
    // 4, and 11 - 4 = 7. Dashes and dots take no weight, an empty number gives 0, and so does a
    // modulus other than 10 or 11.
    const std::vector<Caso> casos = {
        {"1-2", 11, 4},          // dash skipped: 2x2 + 1x3 = 7, 11 - 7
        {"5", 10, 9},            // 10 counts 1 + 0, 10 - 1
        {"12", 10, 5},           // 2x2 = 4, 1x1 = 1: 5
        {"6", 11, 0},            // remainder 1 gives 0
        {"5", 11, 1},            // remainder 10 gives 1
        {"0", 10, 0}, {"0", 11, 0}, {"", 10, 0}, {"", 11, 0},
        {"0123456789", 10, 7}, {"0123456789", 11, 7},
        {"261533", 10, 4}, {"261533", 11, 9},   // 11 weights wrap: 2..7 over six digits
        {"34191.0906", 10, 5}, {"34191.0906", 11, 9},
        {"00190000090", 10, 0},
        {"123", 12, 0}, {"123", 9, 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DigitoVerificador(c.numero, c.modulo), c.esperado)
            << c.numero.toStdString() << " mod " << c.modulo;
}

TEST(Rotinas, DigitoModulo11Base7)
{
    struct Caso { QString numero, esperado; };
    // Here the weights return to 2 after 7. For 1234567 the sum is 14 + 18 + 20 + 20 + 18 + 14 + 2
    // = 106, remainder 7, giving 4. The result is a text, outer spaces are ignored, and a
    // remainder of 1 gives 0.
    const std::vector<Caso> casos = {
        {"1", "9"}, {" 1 ", "9"}, {"", "0"}, {"1234567", "4"}, {"5", "1"}, {"3", "5"}, {"6", "0"},
    };
    for (const Caso &c : casos) EXPECT_EQ(DigitoModulo11Base7(c.numero), c.esperado) << c.numero.toStdString();
    // A letter raises an error here, whereas DigitoVerificador passes over the dashes and dots in
    // its input.
    EXPECT_THROW(DigitoModulo11Base7("12A4"), EConvertError);
}

} // namespace
