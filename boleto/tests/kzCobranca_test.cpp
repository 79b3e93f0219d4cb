// The boleto engine's core: field formatting, check digits, the bar code and
// typed line, the title's defaults and copy rules, and the bank registry's
// dispatch and messages.

#include "boleto/kzCobranca.h"

#include "platform/rtl/Exceptions.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

#include <functional>

namespace {

// Literals here hold accented letters as UTF-8 bytes, so they have to be decoded as such; read as
// Latin-1, "ç" would become two characters and upset lengths and comparisons.
QString Q(const char *texto) { return QString::fromUtf8(texto); }

// The message an operation raises, or "" when it raises nothing.
QString MensagemDe(const std::function<void()> &operacao)
{
    // Exception and types derived from it are caught; anything else thrown passes through and
    // fails the calling test. One case below expects "" for success, so an Exception without text
    // would look like no exception.
    try {
        operacao();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// The worked example of a Bradesco title.
void Exemplo237(TkzTitulo &t)
{
    // Several values are shorter than their place in the free field: wallet 9 is written 09,
    // number 123 as 00000000123 and account 12345 as 0012345. Tests that change a field do so
    // after this call, which would otherwise overwrite it.
    t.Cedente.ContaBancaria.Banco.Codigo = "237";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "9";
    t.NossoNumero = "123";
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.ValorDocumento = Currency::FromCents(15000);
}

// ---------------------------------------------------------------------------

struct CampoCase {
    const char *texto;
    // Length of the result in characters: a shorter text is filled up to it, a longer one is cut
    // down to it.
    int tamanho;
    // When true the text stays at the left and is filled or cut at its right end: 1234 in three
    // places gives 123 instead of 234.
    bool esquerda;
    char preenchimento;
    const char *esperado;
};

// The order of steps matters. " ab? " is trimmed to "ab?", then cleaned to "AB " and then filled
// to "0AB ". Trimming after the cleaning would also remove the blank left by "?" and give "00AB".
TEST(FormatarCampo, UpperCasesTrimsReplacesAndFits)
{
    const CampoCase casos[] = {
        {"ação", 6, false, '0', "00ACAO"},
        {"ação", 6, false, '#', "  ACAO"},       // a sign as fill becomes a blank
        {"1234", 3, false, '0', "234"},          // a longer text loses its leading characters
        {"1234", 3, true, '0', "123"},
        {"12", 4, true, '0', "1200"},
        {"12", 4, false, 'x', "XX12"},           // a letter fill is upper-cased with the rest
        {" ab? ", 4, false, '0', "0AB "},        // trimmed first, then "?" becomes a blank
        {"\t12\n", 4, false, '0', "0012"},       // control characters trimmed like blanks
        {"ÀÉÎÕÜÇÑ", 7, false, '0', "AEIOUCN"},
        {"a~b`c'd\"e!@#$%^&*()_-+=|/\\{}[]:;,.<>", 36, false, '0',
         "A~B`C'D\"E!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
        {"1º2ª", 4, false, '0', "1 2 "},          // outside the set and not a letter: blank
        {"", 3, false, '0', "000"},
        {"7", 0, false, '0', ""},
    };
    for (const CampoCase &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(FormatarCampo(Q(c.texto), c.tamanho, c.esquerda, QLatin1Char(c.preenchimento)), Q(c.esperado));
    }
}

// The bank rules fit their free-field parts in place; each fit must write
// what the field formatting writes, whichever way the text goes (digits and
// capitals straight, anything else cleaned first).
TEST(FormatarCampo, TheFreeFieldPlaceFitsAsTheFormattingDoes)
{
    // Eleven texts, four widths and two alignments give 88 combinations: empty, short, exact and
    // too long input, with accents, control characters and inner blanks. Width 0 must add nothing
    // to the place.
    const char *textos[] = {"", "7", "1234", "12345678901", "AB12", "ação", " ab? ", "\t12\n", "ÀÉÎ", "1º2ª",
                            "abc def ghi"};
    for (const char *texto : textos) {
        for (int tamanho : {0, 3, 4, 8}) {
            for (bool esquerda : {false, true}) {
                SCOPED_TRACE(testing::Message() << texto << " " << tamanho << (esquerda ? " left" : " right"));
                TkzCampoLivre campo;
                campo.Acrescenta(QLatin1Char('X'));   // a fit goes after what the place holds
                if (esquerda) campo.ZEsquerda(Q(texto), tamanho);
                else campo.Z(Q(texto), tamanho);
                // Dropping the first character removes the X. A fit that wrote from the start of
                // the place instead of appending would come out one character short here.
                EXPECT_EQ(campo.Texto().mid(1).toString(), FormatarCampo(Q(texto), tamanho, esquerda, QLatin1Char('0')));
            }
        }
    }
}

// ---------------------------------------------------------------------------

struct DigitoCase {
    const char *rotina;
    // A closure, because the routines take different arguments and one of them writes to a
    // captured variable. The call is made in the loop, under the trace that names it.
    std::function<QString()> calcular;
    const char *esperado;
};

// Modulo10 weights the digits 2, 1, 2 and so on from the right and adds the figures of two-figure
// products: 261533 gives 6+3+1+1+3+2 = 16, so 4 completes the ten. Modulo11 weights from 2
// upwards: 123 gives 6+6+4 = 16, remainder 5, digit 11 - 5 = 6; the raw form returns the 5 itself.
TEST(CheckDigits, EveryModulusRoutine)
{
    // Modulo11ASBACE takes the first digit by reference and may change it. 00016 followed by 6
    // sums to 34, remainder 1, which leaves no usable second digit; the first digit becomes 7, the
    // sum 36, the remainder 3 and the second digit 8.
    QString primeiro = QStringLiteral("6");
    // Results of 10 and 11 do not fit one place. 104 sums to 12, remainder 1, and both routines
    // write the 10 as 0; 109 sums to 22, remainder 0, and the 11 becomes 0 in Modulo11 but 1 in
    // Modulo11Variante. With base 7 the weights return to 2 after 7: 1234567890 sums to 195,
    // remainder 8, digit 3.
    const DigitoCase casos[] = {
        {"Modulo10 123", [] { return Modulo10("123"); }, "0"},
        {"Modulo10 261533", [] { return Modulo10("261533"); }, "4"},
        {"Modulo10 99", [] { return Modulo10("99"); }, "2"},
        {"Modulo10 empty", [] { return Modulo10(""); }, "0"},
        {"Modulo11 123", [] { return Modulo11("123"); }, "6"},
        {"Modulo11 raw 123", [] { return Modulo11("123", 9, true); }, "5"},
        {"Modulo11 sum multiple of 11, raw", [] { return Modulo11("109", 9, true); }, "0"},
        {"Modulo11 sum multiple of 11", [] { return Modulo11("109"); }, "0"},
        {"Modulo11 remainder 1", [] { return Modulo11("104"); }, "0"},
        {"Modulo11 raw remainder 10", [] { return Modulo11("8", 9, true); }, "5"},
        {"Modulo11 base 7", [] { return Modulo11("1234567890", 7); }, "3"},
        {"Modulo11Peso9", [] { return Modulo11Peso9("261533"); }, "9"},
        {"Modulo11Variante sum multiple of 11", [] { return Modulo11Variante("109"); }, "1"},
        {"Modulo11Variante remainder 1", [] { return Modulo11Variante("104"); }, "0"},
        {"Modulo11Variante other", [] { return Modulo11Variante("123"); }, "6"},
        {"Modulo11Variante raw", [] { return Modulo11Variante("123", 9, true); }, "5"},
        {"Modulo10Peso3197", [] { return Modulo10Peso3197("123412345671234567123"); }, "5"},
        {"Modulo10Peso3197 first weight 0", [] { return Modulo10Peso3197("012312345678901234567"); }, "1"},
        {"Modulo10ASBACE", [] { return Modulo10ASBACE("1234567890"); }, "3"},
        {"Modulo10ASBACE multiple of 10", [] { return Modulo10ASBACE("0"); }, "0"},
        {"Modulo11ASBACE raises the first digit", [&] { return Modulo11ASBACE("00016", primeiro); }, "8"},
        {"DigitosChaveASBACE", [] { return DigitosChaveASBACE("12345678000123456784021"); }, "03"},
        {"DigitosChaveASBACE raised", [] { return DigitosChaveASBACE("00016"); }, "78"},
        {"DigitoNossoNumeroSicoob", [] { return DigitoNossoNumeroSicoob("3069", "0000084982", "1"); }, "2"},
    };
    for (const DigitoCase &c : casos) {
        SCOPED_TRACE(c.rotina);
        EXPECT_EQ(c.calcular(), Q(c.esperado));
    }
    EXPECT_EQ(primeiro, QStringLiteral("7"));   // 6 gave remainder 1 and went up
}

// Blanks, signs, points and letters raise an error instead of being skipped, so callers must pass
// plain digits. The "/" is the character just before "0" in ASCII and tests the lower edge of the
// digit range.
TEST(CheckDigits, ANonDigitRaisesTheConversionError)
{
    QString primeiro = QStringLiteral("0");
    const std::function<void()> rotinas[] = {
        [] { Modulo10("12a"); },
        [] { Modulo11("1 2"); },
        [] { Modulo11Peso9("-1"); },
        [] { Modulo11Variante("x"); },
        [] { Modulo10Peso3197("12.3"); },
        [] { Modulo10ASBACE("1/2"); },
        [&] { Modulo11ASBACE("1A", primeiro); },
        [] { DigitosChaveASBACE("ABC"); },
        [] { DigitoNossoNumeroSicoob("30A9", "1", "1"); },
    };
    for (const auto &rotina : rotinas) EXPECT_THROW(rotina(), EConvertError);
}

// A leading letter goes as a zero does in A01, while a minus sign stops the removal: -05 stays
// whole and 0-5 loses just its zero. Zeros alone leave an empty text, not a last 0.
TEST(TextRoutines, RemoveZerosEsquerda)
{
    const std::pair<const char *, const char *> casos[] = {
        {"00012", "12"}, {"A01", "1"}, {"000", ""}, {"", ""}, {"-05", "-05"}, {"0-5", "-5"}, {"120", "120"},
    };
    for (const auto &[texto, esperado] : casos) EXPECT_EQ(RemoveZerosEsquerda(Q(texto)), Q(esperado)) << texto;
}

// The texts carry no separators; the mask supplies them. A CPF has eleven places, so 123 under "!"
// leaves eight blanks in front and ends in "1-23". The CEP mask has no "!", so 1234 fills from the
// left and the blanks come last.
TEST(TextRoutines, FormatarMascaraWithTheLayoutsMasks)
{
    const char *cnpj = "!00\\.000\\.000\\/0000\\-00;0; ";
    const char *cpf = "!000\\.000\\.000\\-00;0; ";
    const char *cep = "00000-000;0; ";
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {cnpj, "12345678000195", "12.345.678/0001-95"},
        {cpf, "12345678901", "123.456.789-01"},
        {cep, "12345678", "12345-678"},
        {cep, "1234", "1234 -   "},          // missing characters are blanks
        {cpf, "123", "   .   .  1-23"},       // "!" aligns a short text to the right
        {"!##\\.###\\.###\\/####\\-##;0; ", "12345678000195", "12.345.678/0001-95"},
    };
    for (const auto &[mascara, texto, esperado] : casos)
        EXPECT_EQ(FormatarMascara(Q(mascara), Q(texto)), Q(esperado)) << mascara << " " << texto;
}

// ---------------------------------------------------------------------------

TEST(BarCode, Bradesco237WorkedExample)
{
    // The 44 digits are bank 237, currency 9, general digit 1, factor 9712, value 0000015000 and
    // the free field: agency 1234, wallet 09, number 00000000123, account 0012345 and a closing 0.
    // Without the general digit, the other 43 weighted 2 to 9 from the right sum to 484 = 44 x 11;
    // remainder 0 is written as 1.
    TkzTitulo t;
    Exemplo237(t);
    const TkzCobCodBar codigo = t.CodigoBarra();
    EXPECT_EQ(codigo.Codigo, QStringLiteral("23791971200000150001234090000000012300123450"));
    EXPECT_EQ(codigo.Codigo.mid(19), QStringLiteral("1234090000000012300123450"));   // free field
    EXPECT_EQ(codigo.Codigo.mid(5, 4), QStringLiteral("9712"));                      // factor
    // The free field is regrouped into 5, 10 and 10 digits, the first group led by bank and
    // currency, and each group is closed by a Modulo10 digit: 237912340 sums to 35, so 5 follows.
    // The general digit, factor and value come last.
    EXPECT_EQ(codigo.LinhaDigitavel(), QStringLiteral("23791.23405 90000.000019 23001.234501 1 97120000015000"));
    EXPECT_TRUE(t.ChaveASBACE.isEmpty());
}

// Against the worked example just the number changes: with 3 the weighted sum is 474 = 43 x 11 +
// 1, with 8 it is 484 = 44 x 11. Taken from 11 these would give 10 and 11, which one place cannot
// hold.
TEST(BarCode, GeneralDigitZeroOrTenBecomesOne)
{
    // Nosso número 3 leaves remainder 1, 8 remainder 0: both give "1".
    for (const char *nossoNumero : {"3", "8"}) {
        TkzTitulo t;
        Exemplo237(t);
        t.NossoNumero = nossoNumero;
        EXPECT_EQ(t.CodigoBarra().Codigo.mid(4, 1), QStringLiteral("1")) << nossoNumero;
    }
}

struct ValorCase {
    Currency valor;
    const char *parte;
};

TEST(BarCode, ValuePartInCents)
{
    const ValorCase casos[] = {
        {Currency::FromCents(0), "0000000000"},
        {Currency::FromCents(1234), "0000001234"},
        {Currency::FromString("10.005"), "0000001001"},   // half a cent rounds away from zero
        {Currency::FromString("10.0049"), "0000001000"},
        {Currency::FromString("99999999.99"), "9999999999"},
    };
    for (const ValorCase &c : casos) {
        TkzTitulo t;
        Exemplo237(t);
        t.ValorDocumento = c.valor;
        EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), Q(c.parte)) << c.valor.ToString().toStdString();
    }
}

// The size has to be judged after rounding: 99999999.995 looks small enough but rounds to
// 100000000.00, which needs eleven digits in cents. Cutting it to ten would print a bar code for
// zero.
TEST(BarCode, ValuesThatDoNotFitAreRefused)
{
    for (const char *valor : {"100000000.00", "123456789.00", "-1.00", "99999999.995"}) {
        TkzTitulo t;
        Exemplo237(t);
        t.ValorDocumento = Currency::FromString(Q(valor));
        // A successful bar code for Bradesco empties this field, so finding the marker unchanged
        // shows that a refused title is left without that side effect.
        t.ChaveASBACE = "mantida";
        EXPECT_THROW(t.CodigoBarra(), Exception) << valor;
        EXPECT_EQ(t.ChaveASBACE, QStringLiteral("mantida"));
    }
}

// Four places hold at most 9999, reached on 2025-02-21; the day after, the factor returns to 1000
// and counts on from there. The worked example's date lies 287 days before that last day, hence
// its factor 9999 - 287 = 9712.
TEST(BarCode, DueDatesFrom2025_02_22RestartTheFactor)
{
    const std::pair<QDate, const char *> casos[] = {
        {QDate(2025, 2, 21), "9999"}, {QDate(2025, 2, 22), "1000"}, {QDate(2025, 2, 23), "1001"},
    };
    for (const auto &[vencimento, fator] : casos) {
        TkzTitulo t;
        Exemplo237(t);
        t.DataVencimento = TDateTime::FromDate(vencimento);
        EXPECT_EQ(t.CodigoBarra().Codigo.mid(5, 4), Q(fator));
    }
    TkzTitulo t;
    Exemplo237(t);
    t.DataVencimento = TDateTime::FromDate(QDate(2025, 2, 22));
    // With factor 1000 the weighted sum falls from 484 to 355, remainder 3, so the general digit
    // changes from 1 to 8 while value and free field stay the same.
    EXPECT_EQ(t.CodigoBarra().Codigo, QStringLiteral("23798100000000150001234090000000012300123450"));

    t.DataVencimento = TDateTime();   // no due date: no factor
    EXPECT_THROW(t.CodigoBarra(), EConvertError);
}

// The 47 digits gain three points and four blanks, which makes 54 characters. Positions are
// counted from 1, hence the p - 1. From index 38 on the line holds the general digit, a blank and
// the 14 digits of factor and value.
TEST(BarCode, TypedLineSeparators)
{
    for (const char *c : {"00190000090000000000000000000000000000000000",
                          "23791971200000150001234090000000012300123450"}) {
        TkzCobCodBar cb;
        cb.Codigo = Q(c);
        const QString linha = cb.LinhaDigitavel();
        // This one stops the test on failure, because the indexing below needs the full length.
        ASSERT_EQ(linha.size(), 54);
        for (int p : {6, 18, 31}) EXPECT_EQ(linha.at(p - 1), QLatin1Char('.')) << p;
        for (int p : {12, 25, 38, 40}) EXPECT_EQ(linha.at(p - 1), QLatin1Char(' ')) << p;
        EXPECT_EQ(linha.mid(38), cb.Codigo.mid(4, 1) + QLatin1Char(' ') + cb.Codigo.mid(5, 14));
    }
}

// Digits are coded in pairs, the first as bars and the second as spaces, with 1 for wide: 0 is
// 00110 and 1 is 10001, woven into 0100101001. An odd count therefore gets a leading 0. For 44
// digits, 22 pairs of ten plus 4 for the start and 3 for the stop make 227.
TEST(BarCode, InterleavedTwoOfFive)
{
    EXPECT_EQ(CodificarBarras("123"), CodificarBarras("0123"));
    EXPECT_EQ(CodificarBarras("0123"), QStringLiteral("0000" "0100101001" "0111000010" "100"));
    // Input with a non-digit is reported by this text and not by an exception, so a caller has to
    // compare with it before using the result as a pattern.
    EXPECT_EQ(CodificarBarras("12a4"), QStringLiteral("Erro"));
    EXPECT_EQ(CodificarBarras("23791971200000150001234090000000012300123450").size(), 227);
}

// A narrow element is one pixel wide and a wide one three. Each pair has four wide and six narrow
// elements, 18 pixels; 22 pairs take 396, the start 4 and the stop 5, together 405.
TEST(BarCode, PictureOfFortyFourDigits)
{
    TkzCobCodBar codigo;
    codigo.Codigo = QStringLiteral("23791971200000150001234090000000012300123450");
    const QImage imagem = codigo.Imagem();
    EXPECT_EQ(imagem.width(), 405);
    EXPECT_EQ(imagem.height(), 50);
    // Start "0000": narrow bar, narrow space, narrow bar, narrow space.
    const QRgb preto = qRgb(0, 0, 0);
    const QRgb branco = qRgb(255, 255, 255);
    // The top and bottom rows are both read, to show that the bars run over the full height.
    for (int y : {0, 49}) {
        EXPECT_EQ(imagem.pixel(0, y), preto);
        EXPECT_EQ(imagem.pixel(1, y), branco);
        EXPECT_EQ(imagem.pixel(2, y), preto);
        EXPECT_EQ(imagem.pixel(3, y), branco);
    }
    // Stop "100": wide bar, narrow space, narrow bar.
    EXPECT_EQ(imagem.pixel(400, 25), preto);
    EXPECT_EQ(imagem.pixel(402, 25), preto);
    EXPECT_EQ(imagem.pixel(403, 25), branco);
    EXPECT_EQ(imagem.pixel(404, 25), preto);

    // Text that cannot be coded still yields a picture of the usual height, so a null image is no
    // way to detect the failure.
    codigo.Codigo = QStringLiteral("12X");
    const QImage erro = codigo.Imagem();
    EXPECT_FALSE(erro.isNull());
    EXPECT_EQ(erro.height(), 50);
}

// ---------------------------------------------------------------------------

TEST(TkzBanco, CodeIsThreeDigitsOrEmpty)
{
    // Assigning normalises the code: a short one is filled with zeros at the left, a long one
    // keeps its last three digits, and zeros alone count as no bank and are stored as an empty
    // text.
    const std::pair<const char *, const char *> casos[] = {
        {"0", ""}, {"00", ""}, {"000", ""}, {"7", "007"}, {"1", "001"}, {"1234", "234"}, {"237", "237"},
        {"229", "237"},   // bank 229 is served and printed as Bradesco
    };
    for (const auto &[valor, esperado] : casos) {
        TkzBanco banco;
        banco.Codigo = valor;
        EXPECT_EQ(banco.Codigo.Valor(), Q(esperado)) << valor;
    }
    TkzBanco banco;
    // A number may be assigned too and is normalised in the same way as a text.
    banco.Codigo = 7;
    EXPECT_EQ(banco.Codigo.Valor(), QStringLiteral("007"));
}

// The digit follows the modulus 11 pattern: 237 gives 7x2 + 3x3 + 2x4 = 31, remainder 9, digit 2;
// 104 gives 12, remainder 1, and the resulting 10 is written as 0. Without a code there is no
// digit.
TEST(TkzBanco, DigitOfTheCode)
{
    const std::pair<const char *, const char *> casos[] = {
        {"237", "2"}, {"001", "9"}, {"104", "0"}, {"341", "7"}, {"033", "7"}, {"", ""},
    };
    for (const auto &[codigo, digito] : casos) {
        TkzBanco banco;
        banco.Codigo = codigo;
        EXPECT_EQ(banco.Digito(), Q(digito)) << codigo;
    }
}

// The name is asked of the class that serves the code, so 229 answers as 237 does. A code without
// a class raises an error instead of returning an empty name.
TEST(TkzBanco, NameByTheBanksClass)
{
    TkzBanco banco;
    banco.Codigo = "237";
    EXPECT_EQ(banco.Nome(), QStringLiteral("BRADESCO S.A."));
    banco.Codigo = "229";
    EXPECT_EQ(banco.Nome(), QStringLiteral("BRADESCO S.A."));
    banco.Codigo = "999";
    EXPECT_EQ(MensagemDe([&] { banco.Nome(); }), Q("O banco 999 não está disponível"));
}

// ---------------------------------------------------------------------------

// Classes that lack operations, to see the dispatch's messages.
class SoNome : public TkzClasseBanco {
public:
    // Overriding just the name gives bank 998 a class that still lacks the bar code and the number
    // digit.
    QString GetNomeBanco() const override { return QStringLiteral("Banco só com nome"); }
};
// It can be created because the base class leaves no operation pure virtual; the dispatch has to
// notice by itself that an operation was not supplied.
class Nada : public TkzClasseBanco {};

// The registry outlives the fixture and nothing here takes the two classes out again, so tests
// that run later in the same process find banks 998 and 997 as well.
class Registry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The name must be TkzBanco followed by the three-digit code, since that is how a bank's
        // class is looked up. The factory hands a new object to its caller, who owns it.
        RegistrarClasseBanco("TkzBanco998", [] { return std::unique_ptr<TkzClasseBanco>(new SoNome); });
        RegistrarClasseBanco("TkzBanco997", [] { return std::unique_ptr<TkzClasseBanco>(new Nada); });
    }
};

// The comparison stops after 28 names because the fixture's own classes follow them. Looking up a
// class by name does not apply the change from 229 to 237, so TkzBanco229 is not found.
TEST_F(Registry, TheModulesBanksInRegistrationOrder)
{
    const QStringList esperadas = {
        "TkzBanco707", "TkzBanco237", "TkzBanco001", "TkzBanco004", "TkzBanco275", "TkzBanco356",
        "TkzBanco033", "TkzBanco341", "TkzBanco453", "TkzBanco422", "TkzBanco399", "TkzBanco479",
        "TkzBanco409", "TkzBanco347", "TkzBanco653", "TkzBanco745", "TkzBanco748", "TkzBanco756",
        "TkzBanco104", "TkzBanco246", "TkzBanco212", "TkzBanco643", "TkzBanco224", "TkzBanco021",
        "TkzBanco604", "TkzBanco329", "TkzBanco457", "TkzBanco094"};
    EXPECT_EQ(ClassesBancoRegistradas().mid(0, 28), esperadas);
    EXPECT_NE(ProcurarClasseBanco("TkzBanco237"), nullptr);
    EXPECT_EQ(ProcurarClasseBanco("TkzBanco229"), nullptr);
}

// Two failures carry different messages: no class for the bank, as with 999, and a class without
// the operation, as with 998 and 997. A title with no bank code is reported as 000. The last case
// expects no message, since SoNome does supply a name.
TEST_F(Registry, MissingClassAndMissingOperationMessages)
{
    struct Caso {
        const char *codigo;
        std::function<void(TkzTitulo &)> operacao;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"999", [](TkzTitulo &t) { t.CodigoBarra(); }, "Os boletos para o banco 999 não estão disponíveis"},
        {"999", [](TkzTitulo &t) { t.DigitoNossoNumero(); }, "Os boletos para o banco 999 não estão disponíveis"},
        {"", [](TkzTitulo &t) { t.CodigoBarra(); }, "Os boletos para o banco 000 não estão disponíveis"},
        {"998", [](TkzTitulo &t) { t.CodigoBarra(); },
         "A geração de código de barras para títulos do banco 998 não está disponível"},
        {"998", [](TkzTitulo &t) { t.DigitoNossoNumero(); },
         "O cálculo do dígito do nosso número para o banco 998 não está disponível"},
        {"997", [](TkzTitulo &t) { t.Cedente.ContaBancaria.Banco.Nome(); },
         "O nome do banco 997 não está disponível"},
        {"998", [](TkzTitulo &t) { t.Cedente.ContaBancaria.Banco.Nome(); }, ""},
    };
    for (const Caso &c : casos) {
        TkzTitulo t;
        Exemplo237(t);
        // Set after Exemplo237, which would otherwise put 237 back.
        t.Cedente.ContaBancaria.Banco.Codigo = c.codigo;
        t.ChaveASBACE = "mantida";
        EXPECT_EQ(MensagemDe([&] { c.operacao(t); }), Q(c.mensagem)) << c.codigo << " " << c.mensagem;
        EXPECT_EQ(t.ChaveASBACE, QStringLiteral("mantida"));
    }
}

// Formatting does not raise for a bank it cannot serve, as the bar code does: it returns false,
// both without a class (999) and with a class that has no such rule (998), and a caller must check
// that result.
TEST_F(Registry, FormatarBoletoSkipsABankWithoutRules)
{
    for (const char *codigo : {"999", "998"}) {
        TkzTitulo t;
        Exemplo237(t);
        t.Cedente.ContaBancaria.Banco.Codigo = codigo;
        // Five different letters, so that the joined text shows if one was cleared, changed or
        // swapped with another.
        QString agencia = "a", nossoNumero = "n", carteira = "c", especie = "e", uso = "u";
        EXPECT_FALSE(t.FormatarBoleto(agencia, nossoNumero, carteira, especie, uso));
        EXPECT_EQ(agencia + nossoNumero + carteira + especie + uso, QStringLiteral("anceu"));
    }
}

// ---------------------------------------------------------------------------

TEST(TkzTitulo, DefaultsOfANewTitle)
{
    // Bank code and due date start out empty and CodigoBarra raises without either, so a new title
    // needs at least these before a bar code can be built. The zero amount is accepted as it is.
    const TkzTitulo t;
    EXPECT_EQ(t.LocalPagamento, Q("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_TRUE(t.DataVencimento.IsZero());
    EXPECT_EQ(t.ValorDocumento, Currency());
    EXPECT_TRUE(t.NossoNumero.isEmpty());
    EXPECT_TRUE(t.Instrucoes.isEmpty());
    EXPECT_TRUE(t.Cedente.ContaBancaria.Banco.Codigo.Valor().isEmpty());
    EXPECT_EQ(t.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
    EXPECT_FALSE(t.Cedente.Cedente7posicoes);
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
}

// The values differ from a new title's defaults, so a field that a copy misses shows up. The
// prefix marks the free texts as coming from this source.
void Preencher(TkzTitulo &t, const QString &marca)
{
    t.OcorrenciaOriginal = marca + "oc";
    t.TipoOcorrencia = toRetornoLiquidado;
    t.MotivoRejeicaoComando = marca + "mot";
    t.LocalPagamento = marca + "local";
    t.SeuNumero = marca + "seu";
    t.NossoNumero = "456";
    t.NumeroDocumento = marca + "doc";
    t.Carteira = "17";
    t.AceiteDocumento = adSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.EspecieDocumento = edDuplicataMercantil;
    // The ten dates run from 1 to 10 and the eight amounts below from 1 to 8, in the order in
    // which the copy test lists them; it compares entry i with i + 1. A field added or moved here
    // has to be added or moved there.
    t.DataProcessamento = 1;
    t.DataDocumento = 2;
    t.DataVencimento = 3;
    t.DataOcorrencia = 4;
    t.DataCredito = 5;
    t.DataAbatimento = 6;
    t.DataDesconto = 7;
    t.DataMoraJuros = 8;
    t.DataProtesto = 9;
    t.DataBaixa = 10;
    t.ValorDocumento = Currency::FromInt(1);
    t.ValorDespesaCobranca = Currency::FromInt(2);
    t.ValorAbatimento = Currency::FromInt(3);
    t.ValorDesconto = Currency::FromInt(4);
    t.ValorMoraJuros = Currency::FromInt(5);
    t.ValorIOF = Currency::FromInt(6);
    t.ValorOutrasDespesas = Currency::FromInt(7);
    t.ValorOutrosCreditos = Currency::FromInt(8);
    t.Instrucoes = QStringList{marca + "linha 1", marca + "linha 2"};
    t.EmissaoBoleto = ebBancoEmite;
    t.Parcela = "2";
    t.TipoIdentificadorBoleto = 9;
    t.CobrancaRegistrada = 0;
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.DataJuliana = marca + "jul";
    t.ChaveASBACE = marca + "chave";

    TkzCedente &c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = marca + "cnpj";
    c.Nome = marca + "nome";
    c.EnderecoCedente = marca + "endced";
    c.RazaoSocial = marca + "razao";
    c.Endereco.Rua = marca + "rua";
    c.Endereco.CEP = "01310100";
    c.Endereco.EMail = marca + "mail";
    c.CodigoConvenio = marca + "conv";
    c.IdentificacaoEmpresa = marca + "ident";
    c.CodigoEmpresaBanco = marca + "empresa";
    c.CodigoCedente = marca + "ced";
    c.DigitoCodigoCedente = "5";
    c.LinhaDigitavelRecibPagador = "1";
    c.Cedente7posicoes = true;

    TkzContaBancaria &k = c.ContaBancaria;
    k.Banco.Codigo = "341";
    k.CodigoAgencia = "0057";
    k.DigitoAgencia = "1";
    k.PostoAgencia = "02";
    k.NumeroConta = "12345";
    k.DigitoConta = "6";
    // BancoCorrespondente, its agency, CIP and the last three account fields are filled although
    // Assign leaves them out; without values in the source, the test could not show that they stay
    // behind.
    k.BancoCorrespondente = "320";
    k.CodigoAgenciaCorrespondente = "77";
    k.CIP = "130";
    k.NomeCliente = marca + "cliente";
    k.TipoConta = "CC";
    k.UsoBanco = "uso";
    k.TipoContrato = "12";
    k.NumeroContrato = "3456789";
    k.DigitoContrato = "1";
    k.ImprimirDigitoBoleto = 1;
    k.NossoNumeroRegraPadrao = 1;
    k.BoletoResponsabilidade = "S";

    t.Sacado.Nome = marca + "sacado";
    // A second bank, unlike the beneficiary's 341, so that mixing up the two accounts in a copy
    // would be noticed.
    t.Sacado.ContaBancaria.Banco.Codigo = "001";
    t.SacadoAvalista.Nome = marca + "avalista";
}

// Assign is not a full copy: fields it leaves out keep what the target already held and are not
// reset. Reusing a title as a target therefore carries those old values along.
TEST(TkzTitulo, AssignCopiesAllButTheFieldsItLeavesOut)
{
    TkzTitulo origem;
    Preencher(origem, "o-");
    TkzTitulo destino;
    // Values set before the copy tell a field left alone from one that was emptied. The other
    // omitted fields are compared with their defaults instead.
    destino.DataJuliana = "3650";
    destino.ChaveASBACE = "chave anterior";
    destino.Cedente.IdentificacaoEmpresa = "ident anterior";
    destino.Cedente.CodigoEmpresaBanco = "empresa anterior";
    destino.Cedente.ContaBancaria.BancoCorrespondente = "422";

    destino.Assign(origem);

    EXPECT_EQ(destino.OcorrenciaOriginal, origem.OcorrenciaOriginal);
    EXPECT_EQ(destino.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(destino.MotivoRejeicaoComando, origem.MotivoRejeicaoComando);
    EXPECT_EQ(destino.LocalPagamento, origem.LocalPagamento);
    EXPECT_EQ(destino.SeuNumero, origem.SeuNumero);
    EXPECT_EQ(destino.NossoNumero, origem.NossoNumero);
    EXPECT_EQ(destino.NumeroDocumento, origem.NumeroDocumento);
    EXPECT_EQ(destino.Carteira, origem.Carteira);
    EXPECT_EQ(destino.AceiteDocumento, adSim);
    EXPECT_EQ(destino.ImprimeComprovanteEntrega, aSim);
    EXPECT_EQ(destino.ImprimeFichaRegistro, tSim);
    EXPECT_EQ(destino.EspecieDocumento, edDuplicataMercantil);
    const TDateTime datas[] = {destino.DataProcessamento, destino.DataDocumento, destino.DataVencimento,
                               destino.DataOcorrencia, destino.DataCredito, destino.DataAbatimento,
                               destino.DataDesconto, destino.DataMoraJuros, destino.DataProtesto,
                               destino.DataBaixa};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(datas[i].Value(), i + 1);
    const Currency valores[] = {destino.ValorDocumento, destino.ValorDespesaCobranca, destino.ValorAbatimento,
                                destino.ValorDesconto, destino.ValorMoraJuros, destino.ValorIOF,
                                destino.ValorOutrasDespesas, destino.ValorOutrosCreditos};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(valores[i], Currency::FromInt(i + 1));
    EXPECT_EQ(destino.Instrucoes, origem.Instrucoes);
    EXPECT_EQ(destino.EmissaoBoleto, ebBancoEmite);
    EXPECT_EQ(destino.Parcela, origem.Parcela);
    EXPECT_EQ(destino.TipoIdentificadorBoleto, 9);
    EXPECT_EQ(destino.CobrancaRegistrada, 0);
    EXPECT_EQ(destino.GeraObsevacaoPadraoVariaveis, 1);

    // Left out of the title's copy.
    EXPECT_EQ(destino.DataJuliana, QStringLiteral("3650"));
    EXPECT_EQ(destino.ChaveASBACE, QStringLiteral("chave anterior"));

    // The beneficiary: person, address, account, agreement and codes.
    const TkzCedente &c = destino.Cedente;
    EXPECT_EQ(c.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(c.NumeroCPFCGC, origem.Cedente.NumeroCPFCGC);
    EXPECT_EQ(c.Nome, origem.Cedente.Nome);
    EXPECT_EQ(c.EnderecoCedente, origem.Cedente.EnderecoCedente);
    EXPECT_EQ(c.RazaoSocial, origem.Cedente.RazaoSocial);
    EXPECT_EQ(c.Endereco.Rua, origem.Cedente.Endereco.Rua);
    EXPECT_EQ(c.Endereco.CEP, origem.Cedente.Endereco.CEP);
    EXPECT_EQ(c.Endereco.EMail, origem.Cedente.Endereco.EMail);
    EXPECT_EQ(c.CodigoConvenio, origem.Cedente.CodigoConvenio);
    EXPECT_EQ(c.CodigoCedente, origem.Cedente.CodigoCedente);
    EXPECT_EQ(c.DigitoCodigoCedente, QStringLiteral("5"));
    EXPECT_EQ(c.LinhaDigitavelRecibPagador, QStringLiteral("1"));
    EXPECT_TRUE(c.Cedente7posicoes);
    // The agreement and beneficiary codes are copied but these two are not, so whoever needs them
    // in the copy has to set them separately.
    EXPECT_EQ(c.IdentificacaoEmpresa, QStringLiteral("ident anterior"));
    EXPECT_EQ(c.CodigoEmpresaBanco, QStringLiteral("empresa anterior"));

    const TkzContaBancaria &k = c.ContaBancaria;
    EXPECT_EQ(k.Banco.Codigo.Valor(), QStringLiteral("341"));
    // Five fields checked at once: 0057, 1, 02, 12345 and 6. One missing or out of order changes
    // the joined text.
    EXPECT_EQ(k.CodigoAgencia + k.DigitoAgencia + k.PostoAgencia + k.NumeroConta + k.DigitoConta,
              QStringLiteral("0057102123456"));
    EXPECT_EQ(k.NomeCliente, origem.Cedente.ContaBancaria.NomeCliente);
    EXPECT_EQ(k.TipoConta + k.UsoBanco + k.TipoContrato + k.NumeroContrato + k.DigitoContrato,
              QStringLiteral("CCuso1234567891"));
    // Not copied with the account.
    EXPECT_EQ(k.BancoCorrespondente, QStringLiteral("422"));
    EXPECT_TRUE(k.CodigoAgenciaCorrespondente.isEmpty());
    EXPECT_TRUE(k.CIP.isEmpty());
    EXPECT_TRUE(k.BoletoResponsabilidade.isEmpty());
    EXPECT_EQ(k.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(k.NossoNumeroRegraPadrao, 0);

    EXPECT_EQ(destino.Sacado.Nome, origem.Sacado.Nome);
    EXPECT_EQ(destino.Sacado.ContaBancaria.Banco.Codigo.Valor(), QStringLiteral("001"));
    EXPECT_EQ(destino.SacadoAvalista.Nome, origem.SacadoAvalista.Nome);
}

// The free field for bank 021 is the number 12345678, account and digit in eleven places as
// 00012345678, then 4, 021 and 03. Those last two are what DigitosChaveASBACE returns for the 23
// digits before them. Building the bar code also leaves the 25 digits in the title.
TEST(TkzTitulo, ChaveASBACEIsWrittenForBanestesAndEmptiedForOtherBanks)
{
    TkzTitulo t;
    t.Cedente.ContaBancaria.Banco.Codigo = "021";
    t.Cedente.ContaBancaria.NumeroConta = "1234567";
    t.Cedente.ContaBancaria.DigitoConta = "8";
    t.NossoNumero = "12345678";
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.ValorDocumento = Currency::FromCents(15000);
    EXPECT_EQ(t.CodigoBarra().Codigo, QStringLiteral("02195971200000150001234567800012345678402103"));
    EXPECT_EQ(t.ChaveASBACE, QStringLiteral("1234567800012345678402103"));

    // The same title now becomes a Bradesco one. A key left from the previous bank would no longer
    // match the title's bar code, so it has to disappear.
    Exemplo237(t);
    t.CodigoBarra();
    EXPECT_TRUE(t.ChaveASBACE.isEmpty());
}

// The code turns into 237 when it is assigned, so bar code, number digit and bank digit all follow
// from 237. Worked out on 229 itself, the bank digit would be 1 and not 2.
TEST(TkzTitulo, Bank229IsServedByBradescosRules)
{
    TkzTitulo bradesco;
    Exemplo237(bradesco);
    TkzTitulo t229;
    Exemplo237(t229);
    t229.Cedente.ContaBancaria.Banco.Codigo = "229";
    EXPECT_EQ(t229.CodigoBarra().Codigo, bradesco.CodigoBarra().Codigo);
    EXPECT_EQ(t229.DigitoNossoNumero(), bradesco.DigitoNossoNumero());
    EXPECT_EQ(t229.Cedente.ContaBancaria.Banco.Digito(), QStringLiteral("2"));
}

} // namespace
