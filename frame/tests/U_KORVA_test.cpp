/*
 * Checks the scrambler and three small text helpers: a splitter, a file name cleaner and a CMC7
 * cleaner. The scrambler tests share a fixture because its key is process-wide state, set through
 * a function or an environment variable. Round trips cover random start values, while fixed
 * scrambled texts pin the format, so a change made to both directions alike still shows.
 */
#include "frame/U_KORVA.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace {

QString Q(const char16_t *texto) { return QString::fromUtf16(texto); }

// The group must match at least once, so an empty result fails even for an empty text.
const QRegularExpression kHexaMaiusculo(QStringLiteral("^([0-9A-F]{2})+$"));

// Every test leaves the scrambler's key at its default.
class Embaralha : public ::testing::Test {
protected:
    void TearDown() override
    {
        // gtest runs this after a fatal assertion too, so a key set by a failed test does not
        // reach the next one.
        DefineChaveEmbaralhaTexto(QString());
        qunsetenv("KORVA_CHAVE_EMBARALHA");
    }
};

TEST_F(Embaralha, ScrambledTextIsUpperCaseHexOfTwiceTheLengthPlusTwo)
{
    for (const QString &texto : {QString(), QString("A"), Q(u"Configuração|237|1|0,00")}) {
        const QString e = EmbaralhaTexto("E", texto, "");
        // One pair for the start value and one per character: the 23 characters of the last text
        // give 48 digits, the empty text gives 2.
        EXPECT_EQ(e.size(), 2 * texto.size() + 2);
        EXPECT_TRUE(kHexaMaiusculo.match(e).hasMatch()) << e.toStdString();
    }
}

TEST_F(Embaralha, EveryTextOfCodesOneTo254ComesBack)
{
    // Both orders give a code different neighbours and positions; 0 and 255 stay outside the
    // tested range.
    QString todos;
    for (char16_t c = 1; c <= 254; ++c) todos += QChar(c);
    QString invertido = todos;
    std::reverse(invertido.begin(), invertido.end());
    const QStringList textos = {todos, invertido, "", "A", Q(u"Ação|1"), QString(500, QChar(254)),
                                QString(300, QChar(1))};
    // The start value is drawn at random: enough rounds to meet most of them.
    QSet<QString> inicios;
    for (int rodada = 0; rodada < 400; ++rodada) {
        for (const QString &texto : textos) {
            const QString e = EmbaralhaTexto("E", texto, "");
            inicios.insert(e.left(2));
            ASSERT_EQ(EmbaralhaTexto("D", e, ""), texto) << e.toStdString();
        }
    }
    // 400 rounds of 7 texts make 2800 draws. A pair has at most 256 values, so more than 200
    // distinct ones show a wide spread without demanding them all.
    EXPECT_GT(inicios.size(), 200);
}

TEST_F(Embaralha, UnscramblesKnownTexts)
{
    // Start value 00: "A" (65) xor the key's first character 'T' (84) is 15.
    struct Caso { QString prefixo, embaralhado, esperado; };
    // In "001" the last pair is the lone digit 1, and 1 xor 84 is 85, 'U'. In "0015A" a character
    // was already read, so the A is dropped.
    const std::vector<Caso> casos = {
        {"", "0015", "A"},
        {"", "10059DB605CD93", Q(u"Ação|1")},
        {"", "FF158D46965FFD", Q(u"Ação|1")},
        {"X", "1009A4F95EF967", Q(u"Ação|1")},
        {"", "0015A", "A"},      // a trailing single digit is ignored
        {"", "001", "U"},        // but the first pair may be a single digit
        {"", "3F", ""},          // a scrambled empty text
    };
    for (const Caso &c : casos)
        EXPECT_EQ(EmbaralhaTexto("D", c.embaralhado, c.prefixo), c.esperado) << c.embaralhado.toStdString();
}

TEST_F(Embaralha, ScramblingTwiceGivesDifferentTexts)
{
    QSet<QString> saidas;
    for (int i = 0; i < 10; ++i) saidas.insert(EmbaralhaTexto("E", "CONFIGURACAO", ""));
    EXPECT_GT(saidas.size(), 1);
}

TEST_F(Embaralha, PrefixAndKeySettingChangeTheKey)
{
    const QString texto = Q(u"Ação|1");
    const QString comPadrao = EmbaralhaTexto("E", texto, "");
    // A wrong key raises nothing here: it yields another text, so a caller gets no exception to go
    // by.
    EXPECT_NE(EmbaralhaTexto("D", comPadrao, "X"), texto);

    DefineChaveEmbaralhaTexto("outra chave da instalacao");
    EXPECT_NE(EmbaralhaTexto("D", comPadrao, ""), texto);
    const QString comOutra = EmbaralhaTexto("E", texto, "");
    EXPECT_EQ(EmbaralhaTexto("D", comOutra, ""), texto);
    DefineChaveEmbaralhaTexto(QString());
    EXPECT_EQ(EmbaralhaTexto("D", comPadrao, ""), texto);

    // The function's key is empty again by now, so the variable acts alone. It is read at call
    // time: setting or clearing it between calls takes effect at once.
    qputenv("KORVA_CHAVE_EMBARALHA", "chave do ambiente");
    EXPECT_NE(EmbaralhaTexto("D", comPadrao, ""), texto);
    const QString doAmbiente = EmbaralhaTexto("E", texto, "");
    EXPECT_EQ(EmbaralhaTexto("D", doAmbiente, ""), texto);
    qunsetenv("KORVA_CHAVE_EMBARALHA");
    EXPECT_EQ(EmbaralhaTexto("D", comPadrao, ""), texto);
}

TEST_F(Embaralha, OtherModesGiveNothingAndBadTextsRaise)
{
    for (const QString &modo : QStringList{"e", "d", "X", "", "EE"}) {
        EXPECT_EQ(EmbaralhaTexto(modo, "ABC", ""), "") << modo.toStdString();
        EXPECT_EQ(EmbaralhaTexto(modo, "0015", ""), "") << modo.toStdString();
    }
    // "0" lacks a full start pair. "0015 1" and "00-1" contain the pairs " 1" and "-1", which a
    // lenient number conversion would accept.
    for (const QString &ruim : QStringList{"", "0", "0G15", "ZZ15", "00G5", "0015 1", "00-1"})
        EXPECT_THROW(EmbaralhaTexto("D", ruim, ""), EConvertError) << ruim.toStdString();
}

TEST(SeparaTexto, JoinsLinesAndSplitsAtEverySeparator)
{
    struct Caso { QString texto, separador; QStringList esperado; };
    // Line breaks are removed, not treated as separators, so B and C join. The separator is a set
    // of characters. Three separators in "A||B|" give four fields, yet a text left empty by the
    // removal gives none.
    const std::vector<Caso> casos = {
        {"A|B\r\nC|D", "|", {"A", "BC", "D"}},
        {"A|B\nC|D", "|", {"A", "BC", "D"}},
        {"", "|", {}},
        {"\r\n", "|", {}},
        {"ABC", "|", {"ABC"}},
        {"A||B|", "|", {"A", "", "B", ""}},
        {"|", "|", {"", ""}},
        {"A;B|C", ";|", {"A", "B", "C"}},
        {"A|B", "", {"A|B"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(SeparaTexto(c.texto, c.separador), c.esperado) << c.texto.toStdString();
}

TEST(NomeArquivo, ReplacesForbiddenCharacters)
{
    struct Caso { QString texto, esperado; };
    const std::vector<Caso> casos = {
        {"12/34:5", "12-34-5"},
        {"\"*/:<>?\\|", "---------"},
        {Q(u"Boleto Nº 123.pdf"), Q(u"Boleto Nº 123.pdf")},
        {"a b_c-d.e", "a b_c-d.e"},
        {"", ""},
    };
    for (const Caso &c : casos) EXPECT_EQ(NomeArquivoValido(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(CMC7, DropsReaderSeparators)
{
    struct Caso { QString texto, esperado; };
    // The marks go but blanks, hyphens and the letters A and B stay, so the result need not be all
    // digits.
    const std::vector<Caso> casos = {
        {"<23735236<0180001155>700000012345:", "237352360180001155700000012345"},
        {Q(u"!2373523Ç60180001155ç?7000000123"), "2373523601800011557000000123"},
        {"12 34-AB", "12 34-AB"},
        {"", ""},
    };
    for (const Caso &c : casos) EXPECT_EQ(LimpaCMC7(c.texto), c.esperado) << c.texto.toStdString();
}

} // namespace
