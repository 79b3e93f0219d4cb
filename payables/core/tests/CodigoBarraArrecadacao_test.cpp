// Utility and tax codes: fixtures are built here from the FEBRABAN rules with
// the test's own digit routines, then checked and split by the module's.

#include "payables/core/CodigoBarraArrecadacao.h"
#include "payables/core/MensagensPagar.h"

#include <gtest/gtest.h>

namespace {

// FEBRABAN modulus 10: weights 2, 1 from the right, digits of each product added.
int Modulo10(const QString &numero)
{
    // For "826": 6×2 is 12 and counts 1+2, 2×1 counts 2, 8×2 is 16 and counts 1+6. The sum is 12
    // and the digit 8.
    int soma = 0, peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        // A character that is not a digit is skipped without using up a weight, so fixtures with
        // letters still get a check digit.
        if (!numero.at(i).isDigit()) continue;
        const int p = (numero.at(i).unicode() - '0') * peso;
        soma += p / 10 + p % 10;
        peso = 3 - peso;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

int Resto11(const QString &numero)
{
    // Weights run from 2 to 9 from the right and start again at 2. For "826" the sum is 12+6+32 =
    // 50, the remainder 6 and so the modulus 11 digit 5.
    int soma = 0, peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        if (!numero.at(i).isDigit()) continue;
        soma += (numero.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11;
}

// Remainders 0 and 1 give 0; 10 gives 1.
int Modulo11(const QString &numero)
{
    const int r = Resto11(numero);
    return r <= 1 ? 0 : 11 - r;
}

int Digito(const QString &numero, QChar identificador)
{
    // Every identifier other than 6 and 7, letters included, takes modulus 11.
    return (identificador == '6' || identificador == '7') ? Modulo10(numero) : Modulo11(numero);
}

// Product 8, the segment, the value identifier, then value (11) and the rest (29).
QString Monta(QChar segmento, QChar identificador, const QString &valor, const QString &resto)
{
    // These 43 characters are what the check digit is computed over. It is then inserted as the
    // fourth character, giving 44, so the value and the rest each move one place to the right.
    const QString semDigito = QStringLiteral("8") + segmento + identificador + valor + resto;
    return semDigito.left(3) + QString::number(Digito(semDigito, identificador)) + semDigito.mid(3);
}

// Company (4) then the date at 20-27, then the rest of the free field.
QString Resto(const QString &data) { return QStringLiteral("0001") + data + QStringLiteral("12345678901234567"); }

// Due dates in the codes are judged against this day; the fixtures use dates on, before and after
// it.
const TDateTime Emissao = EncodeDate(2026, 1, 5);

} // namespace

TEST(CodBarArrecadacao, ChecksAndSplitsAValidCode)
{
    const QString codigo = Monta('2', '8', "00000012345", Resto("20260110"));
    ASSERT_EQ(codigo.size(), 44);
    const auto r = ValidaCodBarraArrecadacao(codigo, Emissao);
    ASSERT_FALSE(r.Recusa);
    EXPECT_EQ(r.Codigo.codigoBarra, codigo);
    // The eleven value digits are cents: 00000012345 is 123.45.
    EXPECT_EQ(r.Codigo.Valor, Currency::FromCents(12345));
    EXPECT_EQ(r.Codigo.DataVencimento.Value(), EncodeDate(2026, 1, 10).Value());
    const QString blocos[4] = {r.Codigo.linhaDigitavelBloco1, r.Codigo.linhaDigitavelBloco2,
                               r.Codigo.linhaDigitavelBloco3, r.Codigo.linhaDigitavelBloco4};
    // Each typed block is eleven characters of the code followed by a check digit of its own,
    // computed with the same modulus as the whole code.
    for (int n = 0; n < 4; ++n) {
        const QString onze = codigo.mid(11 * n, 11);
        EXPECT_EQ(blocos[n], onze + QString::number(Modulo11(onze))) << n;
    }
}

TEST(CodBarArrecadacao, ModulusFollowsTheValueIdentifier)
{
    // The letter X stands among the identifiers to show that an unlisted one is accepted under
    // modulus 11.
    for (QChar id : {QChar('6'), QChar('7'), QChar('8'), QChar('9'), QChar('X')}) {
        const QString codigo = Monta('2', id, "00000099999", Resto("20260201"));
        const auto r = ValidaCodBarraArrecadacao(codigo, Emissao);
        ASSERT_FALSE(r.Recusa) << id.toLatin1();
        const QString onze = codigo.left(11);
        EXPECT_EQ(r.Codigo.linhaDigitavelBloco1, onze + QString::number(Digito(onze, id))) << id.toLatin1();
        EXPECT_EQ(ModuloArrecadacao(id), (id == '6' || id == '7') ? 10 : 11);
    }
    // Identifier 6 is refused when its digit was made by modulus 11 (and the two differ).
    for (int v = 0; v < 100; ++v) {
        // Looks for the first value whose two digits differ, because with equal digits the wrong
        // modulus could not be noticed. One such value is enough, hence the break.
        const QString valor = QStringLiteral("%1").arg(v, 11, 10, QLatin1Char('0'));
        const QString semDigito = QStringLiteral("826") + valor + Resto("20260201");
        if (Modulo10(semDigito) == Modulo11(semDigito)) continue;
        const QString errado = semDigito.left(3) + QString::number(Modulo11(semDigito)) + semDigito.mid(3);
        EXPECT_EQ(ValidaCodBarraArrecadacao(errado, Emissao).Recusa->Mensagem, MensagensPagar::DigitoVerificadorArrecadacao);
        break;
    }
}

TEST(CodBarArrecadacao, Modulus11RemaindersZeroOneAndTen)
{
    // Marks which of the three special remainders has been met; each is tested once, with the
    // first value that yields it.
    bool visto[11] = {};
    for (int v = 0; v < 2000; ++v) {
        const QString valor = QStringLiteral("%1").arg(v, 11, 10, QLatin1Char('0'));
        const QString semDigito = QStringLiteral("828") + valor + Resto("20260201");
        const int resto = Resto11(semDigito);
        if (resto != 0 && resto != 1 && resto != 10) continue;
        if (visto[resto]) continue;
        visto[resto] = true;
        // Remainder 10 gives 11 - 10 = 1 by the normal formula, while 0 and 1 would give 11 and
        // 10, which do not fit one digit and become 0.
        const int esperado = resto == 10 ? 1 : 0;
        const QString codigo = semDigito.left(3) + QString::number(esperado) + semDigito.mid(3);
        EXPECT_FALSE(ValidaCodBarraArrecadacao(codigo, Emissao).Recusa) << resto;
        // The wrong digit is picked so that it differs from the expected one in both cases.
        const QString errado = semDigito.left(3) + QString::number(esperado == 0 ? 1 : 0) + semDigito.mid(3);
        EXPECT_TRUE(ValidaCodBarraArrecadacao(errado, Emissao).Recusa) << resto;
    }
    // Without this, a search that never met one of the remainders would pass while testing
    // nothing.
    EXPECT_TRUE(visto[0] && visto[1] && visto[10]);
}

TEST(CodBarArrecadacao, DueDate)
{
    // Segment 6 reads its date at 24-31, the others at 20-27.
    const QString seg6 = Monta('6', '8', "00000010000", QStringLiteral("00010000") + "20260315" + "1234567890123");
    // The rest starts at character 16, so eight characters of filler put the date at 24.
    EXPECT_EQ(ValidaCodBarraArrecadacao(seg6, Emissao).Codigo.DataVencimento.Value(), EncodeDate(2026, 3, 15).Value());
    // The same rest under segment 2 is read four characters after its start, as "00002026". That
    // is no date, and the due date stays 0.
    const QString seg2 = Monta('2', '8', "00000010000", QStringLiteral("00010000") + "20260315" + "1234567890123");
    EXPECT_EQ(ValidaCodBarraArrecadacao(seg2, Emissao).Codigo.DataVencimento.Value(), 0.0);

    struct Caso { const char *data; bool temData; };
    // The issue day itself is accepted and the day before it is not. The others are month 13, 30
    // February, a letter among the digits and all zeros.
    const Caso casos[] = {{"20260105", true}, {"20260104", false}, {"20261301", false},
                          {"20260230", false}, {"2026A101", false}, {"00000000", false}};
    for (const Caso &c : casos) {
        const QString codigo = Monta('2', '8', "00000010000", Resto(c.data));
        // The issue date gets a time of 18:00 here; a due date on the same day must still count,
        // so the time of day may not enter the comparison.
        const auto r = ValidaCodBarraArrecadacao(codigo, Emissao + 0.75);
        // A code without a usable date is still valid; it only comes back with an empty due date.
        ASSERT_FALSE(r.Recusa) << c.data;
        EXPECT_EQ(!r.Codigo.DataVencimento.IsZero(), c.temData) << c.data;
        EXPECT_EQ(VencimentoCodBarraArrecadacao(codigo, Emissao), c.temData) << c.data;
    }
    const QString comData = Monta('2', '8', "00000010000", Resto("20260110"));
    // One character less, one more and an empty text: the date is looked for only in a code of
    // exactly 44 characters.
    EXPECT_FALSE(VencimentoCodBarraArrecadacao(comData.left(43), Emissao));
    EXPECT_FALSE(VencimentoCodBarraArrecadacao(comData + '0', Emissao));
    EXPECT_FALSE(VencimentoCodBarraArrecadacao(QString(), Emissao));
}

TEST(CodBarArrecadacao, ValueIsExactOrZero)
{
    // The largest value eleven digits can hold, 999,999,999.99, must survive to the last cent.
    EXPECT_EQ(ValidaCodBarraArrecadacao(Monta('2', '8', "99999999999", Resto("20260110")), Emissao).Codigo.Valor,
              Currency::FromCents(99999999999));
    // A letter among the value digits gives zero, not a refusal, as the check digit still matches.
    EXPECT_EQ(ValidaCodBarraArrecadacao(Monta('2', '8', "0000000A345", Resto("20260110")), Emissao).Codigo.Valor,
              Currency());
}

TEST(CodBarArrecadacao, RefusesWrongLengthsAndDigits)
{
    const QString codigo = Monta('2', '8', "00000012345", Resto("20260110"));
    // The lengths are 45, 43, 0 and 1; each gets the length message, before any digit is looked
    // at.
    for (const QString &ruim : {codigo + '1', codigo.left(43), QString(), QStringLiteral("8")})
        EXPECT_EQ(ValidaCodBarraArrecadacao(ruim, Emissao).Recusa->Mensagem, MensagensPagar::QuantidadeCodigoBarra);
    QString errado = codigo;
    // Moves the check digit to the next one, with 9 going back to 0, so it is sure to be wrong.
    errado[3] = QChar('0' + (codigo.at(3).unicode() - '0' + 1) % 10);
    EXPECT_EQ(ValidaCodBarraArrecadacao(errado, Emissao).Recusa->Mensagem,
              QStringLiteral("Atenção! Dígito Verificador não confere!"));
    errado = codigo;
    errado[3] = 'X';
    EXPECT_TRUE(ValidaCodBarraArrecadacao(errado, Emissao).Recusa);
}

TEST(BlocoArrecadacao, TheFourBlocksRebuildTheCode)
{
    // Identifier 6 takes the blocks through modulus 10, where the refusal cases below use modulus
    // 11.
    const QString codigo = Monta('2', '6', "00000012345", Resto("20260110"));
    const auto r = ValidaCodBarraArrecadacao(codigo, Emissao);
    ASSERT_FALSE(r.Recusa);
    const TAbaArrecadacao &aba = *AbaArrecadacao(237);
    QString blocos[4];
    const QString cheios[4] = {r.Codigo.linhaDigitavelBloco1, r.Codigo.linhaDigitavelBloco2,
                               r.Codigo.linhaDigitavelBloco3, r.Codigo.linhaDigitavelBloco4};
    // The blocks are filled one at a time, as the user leaves each field, and are numbered from 1.
    // Only leaving the fourth yields the bar code, which has to equal the one the blocks came
    // from.
    for (int n = 0; n < 4; ++n) {
        blocos[n] = cheios[n];
        const auto s = VerificaSaidaBlocoArrecadacao(aba, true, n + 1, blocos);
        EXPECT_FALSE(s.Recusa) << n;
        EXPECT_EQ(s.CodigoBarra.has_value(), n == 3) << n;
        if (s.CodigoBarra) {
            EXPECT_EQ(*s.CodigoBarra, codigo);
        }
    }
    // Bar-code mode and an empty block do nothing.
    blocos[1][11] = 'X';
    // Block 2 now ends in X, which would fail the digit check if the typed-line mode were on.
    EXPECT_FALSE(VerificaSaidaBlocoArrecadacao(aba, false, 2, blocos).Recusa);
    QString vazios[4];
    EXPECT_FALSE(VerificaSaidaBlocoArrecadacao(aba, true, 1, vazios).Recusa);
}

TEST(BlocoArrecadacao, Refusals)
{
    const QString codigo = Monta('2', '8', "00000012345", Resto("20260110"));
    const auto r = ValidaCodBarraArrecadacao(codigo, Emissao);
    const QString b1 = r.Codigo.linhaDigitavelBloco1, b2 = r.Codigo.linhaDigitavelBloco2;
    // A full twelve characters with a wrong last digit, so the length check passes and the digit
    // check has to refuse it.
    QString errado2 = b2;
    errado2[11] = QChar('0' + (b2.at(11).unicode() - '0' + 1) % 10);

    struct Caso { int banco; int bloco; QString blocos[4]; QString mensagem; TCaixaMensagem caixa; QString foco; };
    // The block length is checked both when short and when long. Leaving block 2 also looks at
    // block 1, which must be complete first. Length refusals are warnings and digit refusals
    // errors, and the control that takes the focus depends on the bank as well as the block.
    const Caso casos[] = {
        {237, 1, {b1.left(11)}, MensagensPagar::BlocoDozeDigitos, TCaixaMensagem::Advertencia, "edtLinDig1BradescoCtaTriComCodigoBarra"},
        {237, 2, {b1, b2 + '1'}, MensagensPagar::BlocoDozeDigitos, TCaixaMensagem::Advertencia, "edtLinDig2BradescoCtaTriComCodigoBarra"},
        {237, 2, {b1.left(11), b2}, MensagensPagar::BlocoUmPrimeiro, TCaixaMensagem::Advertencia, "edtLinDig2BradescoCtaTriComCodigoBarra"},
        {637, 2, {b1.left(11), b2}, MensagensPagar::BlocoUmPrimeiro, TCaixaMensagem::Advertencia, "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {237, 2, {b1, errado2}, MensagensPagar::DigitoBlocoArrecadacao, TCaixaMensagem::Erro, "edtLinDig2BradescoCtaTriComCodigoBarra"},
        {41, 2, {b1, errado2}, MensagensPagar::DigitoBlocoArrecadacao, TCaixaMensagem::Erro, "EdtLinDig1BanrisulCtaTriComCodigoBarra"},
        {41, 2, {b1, b2.left(10)}, MensagensPagar::BlocoDozeDigitos, TCaixaMensagem::Advertencia, "edtLinDig2BanrisulCtaTriComCodigoBarra"},
    };
    for (const Caso &c : casos) {
        const auto s = VerificaSaidaBlocoArrecadacao(*AbaArrecadacao(c.banco), true, c.bloco, c.blocos);
        ASSERT_TRUE(s.Recusa) << c.banco << " " << c.bloco;
        EXPECT_EQ(*s.Recusa, (TRecusa{c.mensagem, c.caixa, QString(), c.foco})) << c.banco << " " << c.bloco;
        // A refused block never comes with a bar code, so a caller cannot store a half-checked
        // one.
        EXPECT_FALSE(s.CodigoBarra);
    }
    EXPECT_EQ(MensagensPagar::DigitoBlocoArrecadacao, QStringLiteral("Atenção! Dígito Verificardo não confere!"));
    // A bank without such a tab gives a null pointer, so the result may be dereferenced directly
    // only for banks known to have one.
    EXPECT_EQ(AbaArrecadacao(1), nullptr);
}
