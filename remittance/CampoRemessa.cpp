/*
 * Turns field values into fixed-width pieces of a bank record and reads such pieces back. A layout
 * passes its fields in order to EscreveCampo, which appends each to the line under construction,
 * in the form its TFormaCampo names, and then measures what was added. A failure comes back as
 * text, with the line back at its earlier length, so the caller can go on and collect the reasons
 * of later fields too. FormataCampo uses the same path for a single field, while LeCampoRegistro
 * goes the other way and reports refusals by exception.
 */
#include "remittance/CampoRemessa.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"

QString PreencheZeros(const QString &Texto, int Largura)
{
    if (Texto.size() >= Largura) return Texto;
    return QString(Largura - Texto.size(), QLatin1Char('0')) + Texto;
}

QString PreencheEspacos(const QString &Texto, int Largura)
{
    if (Texto.size() >= Largura) return Texto;
    return Texto + QString(Largura - Texto.size(), QLatin1Char(' '));
}

QString SomenteDigitos(const QString &Texto)
{
    return ExtraiDigitos(Texto);
}

QString MaiusculasAscii(const QString &Texto)
{
    QString r = Texto;
    // Only a to z lie in the tested range, so "ã" passes through unchanged; subtracting 32 takes
    // 'a' (97) to 'A' (65).
    for (QChar &c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return r;
}

QString TextoBanco(const QString &Texto)
{
    return RemoveAcentos(MaiusculasAscii(Texto));
}

QString TextoBancoSemAcento(const QString &Texto)
{
    // With the accent gone first, the "ã" of "São" is a plain "a" when the upper-casing runs,
    // giving "SAO".
    return MaiusculasAscii(RemoveAcentos(Texto));
}

namespace {

QString SemTracoEBarra(QString numero)
{
    // Only the first of each sign goes: "12-34/5-6" becomes "12345-6". The parameter is a copy, so
    // the caller's text stays intact.
    const auto traco = numero.indexOf(QLatin1Char('-'));
    if (traco >= 0) numero.remove(traco, 1);
    const auto barra = numero.indexOf(QLatin1Char('/'));
    if (barra >= 0) numero.remove(barra, 1);
    return numero;
}

} // namespace

QString NumeroDocumentoTitulo(const QString &NumeroTitulo)
{
    // Cutting last lets later characters move up: "123456-789/01" gives "1234567890".
    return SemTracoEBarra(NumeroTitulo).left(10);
}

QString NumeroTituloCortado(const QString &NumeroTitulo)
{
    // Cutting first loses them: "123456-789/01" is cut to "123456-789" and ends as "123456789",
    // nine characters.
    return SemTracoEBarra(NumeroTitulo.left(10));
}

namespace {

QString NaoCabe(const QString &nome, const QString &registro, int inicio, int largura, const QString &valor)
{
    return QStringLiteral("O campo %1 do registro %2 (posições %3 a %4) não comporta o valor \"%5\": "
                          "%6 caracteres para %7 posições!")
        .arg(nome, registro)
        .arg(inicio)
        .arg(inicio + largura - 1)
        .arg(valor)
        .arg(valor.size())
        .arg(largura);
}

} // namespace

namespace {

// The ASCII letters upper-cased, in place: MaiusculasAscii over a field
// already in its line.
void MaiusculasAsciiEmLugar(QChar *texto, qsizetype tamanho)
{
    for (qsizetype i = 0; i < tamanho; ++i)
        if (texto[i].unicode() >= 'a' && texto[i].unicode() <= 'z') texto[i] = QChar(texto[i].unicode() - 32);
}

void AcrescentaRepetido(QString &linha, qsizetype quantidade, QLatin1Char caractere)
{
    // The quantity is negative when a value is longer than its field. Nothing is added then, and
    // the width check in EscreveCampo refuses the field.
    if (quantidade > 0) linha.resize(linha.size() + quantidade, caractere);
}

// A non-negative number in exactly `largura` digits, zeros on the left.
void AcrescentaDigitos(QString &linha, std::int64_t numero, int largura)
{
    const qsizetype base = linha.size();
    linha.resize(base + largura);
    QChar *destino = linha.data() + base;
    // Fills from the last digit backwards, so 7 in two positions gives "07". Digits beyond the
    // width would be dropped silently, so callers must pass a large enough width.
    for (int i = largura - 1; i >= 0; --i) {
        destino[i] = QChar(u'0' + int(numero % 10));
        numero /= 10;
    }
}

int QuantidadeDigitos(std::int64_t numero)
{
    // Starts at 1 because zero still takes one digit.
    int n = 1;
    while (numero >= 10) {
        numero /= 10;
        ++n;
    }
    return n;
}

} // namespace

QString EscreveCampo(QString &linha, TFormaCampo forma, int largura, int corte, const QString &nome,
                     const QString &registro, int inicio, const QString &texto, Currency valor,
                     const std::optional<TDateTime> &data)
{
    // Each field is written straight into its line, where the bank reads it:
    // a batch is thousands of records of dozens of fields.
    const qsizetype base = linha.size();
    switch (forma) {
    case TFormaCampo::Fixo:
        // No padding or cutting here: a text of another length is refused by the width check at
        // the end.
        linha += texto;
        break;
    case TFormaCampo::Zeros: {
        // With a cut of 3 and a width of 5, "12345" is written as "00123". Without a cut the whole
        // value goes in, so that an excess is detected instead of lost.
        const QStringView v = corte > 0 ? QStringView(texto).left(corte) : QStringView(texto);
        AcrescentaRepetido(linha, largura - v.size(), QLatin1Char('0'));
        linha += v;
        break;
    }
    case TFormaCampo::Espacos: {
        const QStringView v = corte > 0 ? QStringView(texto).left(corte) : QStringView(texto);
        linha += v;
        AcrescentaRepetido(linha, largura - v.size(), QLatin1Char(' '));
        break;
    }
    case TFormaCampo::Texto:
    case TFormaCampo::TextoSemAcento: {
        // Both conversions map one character to one character, so the cut
        // to the width may come first; their order decides an accented small
        // letter (T(n) upper-cases first, T(n)(a) removes accents first).
        const QStringView v = QStringView(texto).left(largura);
        linha += v;
        // The pointer is taken after the append and used up before the padding, since either may
        // move the line's buffer.
        QChar *campo = linha.data() + base;
        if (forma == TFormaCampo::Texto) {
            MaiusculasAsciiEmLugar(campo, v.size());
            RemoveAcentos(campo, v.size());
        } else {
            RemoveAcentos(campo, v.size());
            MaiusculasAsciiEmLugar(campo, v.size());
        }
        AcrescentaRepetido(linha, largura - v.size(), QLatin1Char(' '));
        break;
    }
    case TFormaCampo::DataDDMMAAAA:
    case TFormaCampo::DataAAAAMMDD: {
        // A date the item does not have is written as zeros, the layouts'
        // convention for "no date", never as the platform's day zero.
        if (!data || data->IsZero()) {
            AcrescentaRepetido(linha, largura, QLatin1Char('0'));
            break;
        }
        int ano = 0, mes = 0, dia = 0;
        DecodeDate(*data, ano, mes, dia);
        // AcrescentaDigitos would keep just the last four digits of a longer year, so years
        // outside 1 to 9999 go through FormatDateTime and must still pass the width check.
        if (ano < 1 || ano > 9999) {
            linha += FormatDateTime(forma == TFormaCampo::DataDDMMAAAA ? QStringLiteral("ddmmyyyy")
                                                                       : QStringLiteral("yyyymmdd"),
                                    *data);
        } else if (forma == TFormaCampo::DataDDMMAAAA) {
            // 5 March 2024 gives "05032024" here and "20240305" in the other order.
            AcrescentaDigitos(linha, dia, 2);
            AcrescentaDigitos(linha, mes, 2);
            AcrescentaDigitos(linha, ano, 4);
        } else {
            AcrescentaDigitos(linha, ano, 4);
            AcrescentaDigitos(linha, mes, 2);
            AcrescentaDigitos(linha, dia, 2);
        }
        break;
    }
    case TFormaCampo::Centavos: {
        // Amounts go to the files in whole cents, rounded half away from zero.
        const std::int64_t cents = valor.CentsHalfAwayFromZero();
        // Tested after rounding, so a negative amount that rounds to zero cents is accepted.
        // Returning here leaves the line untouched, as nothing has been appended yet.
        if (cents < 0)
            return QStringLiteral("O campo %1 do registro %2 (posições %3 a %4) não admite o valor negativo %5!")
                .arg(nome, registro)
                .arg(inicio)
                .arg(inicio + largura - 1)
                .arg(FormatCurr(QStringLiteral("#,##0.00"), valor));
        const int digitos = QuantidadeDigitos(cents);
        // An amount too large keeps all its digits: 12345 cents in four positions writes five
        // characters, which the width check refuses, rather than a plausible "2345".
        AcrescentaDigitos(linha, cents, digitos > largura ? digitos : largura);
        break;
    }
    }
    // A line end or other control character inside a value would split the
    // record in the bank's reader; it goes out as a blank.
    for (qsizetype i = base; i < linha.size(); ++i) {
        // One character replaces one character, so the field's length, measured next, does not
        // change.
        const char16_t ch = linha.at(i).unicode();
        if (ch < 0x20 || ch == 0x7F) linha[i] = QLatin1Char(' ');
    }
    if (linha.size() - base != largura) {
        // The written text is copied for the message before the line is cut back to where the
        // field began.
        const QString escrito = linha.mid(base);
        linha.truncate(base);
        return NaoCabe(nome, registro, inicio, largura, escrito.trimmed());
    }
    return QString();
}

TTextoCampo FormataCampo(TFormaCampo forma, int largura, int corte, const QString &nome,
                         const QString &registro, int inicio, const QString &texto,
                         Currency valor, const std::optional<TDateTime> &data)
{
    TTextoCampo t;
    // The text starts empty, so it ends up holding this one field alone.
    t.Erro = EscreveCampo(t.Texto, forma, largura, corte, nome, registro, inicio, texto, valor, data);
    if (!t.Erro.isEmpty()) t.Texto.clear();
    return t;
}

QString LeCampoRegistro(const QString &linha, int numeroLinha, const QString &registro, int largura,
                        const QString &campo, TPosicaoRegistro posicao, TFormaCampo forma)
{
    // Built before the checks because both refusals begin with it.
    const QString onde = QStringLiteral("Linha %1 (%2): campo %3, posições %4 a %5")
                             .arg(numeroLinha)
                             .arg(registro, campo)
                             .arg(posicao.Inicio)
                             .arg(posicao.Fim());
    // A short or long line has shifted or lost fields: nothing in it is read.
    if (linha.size() != largura)
        throw EConvertError(QStringLiteral("%1: a linha tem %2 posições, o registro tem %3.")
                                .arg(onde)
                                .arg(linha.size())
                                .arg(largura));
    // Layout positions count from 1 and mid() from 0: start 10 with width 5 reads indexes 9 to 13.
    const QString texto = linha.mid(posicao.Inicio - 1, posicao.Largura);
    switch (forma) {
    case TFormaCampo::Zeros:
    case TFormaCampo::DataDDMMAAAA:
    case TFormaCampo::DataAAAAMMDD:
    case TFormaCampo::Centavos:
        // A blank is refused too, while an absent date's zeros pass. The text is returned with its
        // padding, not converted to a number.
        for (QChar c : texto)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw EConvertError(QStringLiteral("%1: \"%2\" não é numérico.").arg(onde, texto));
        break;
    case TFormaCampo::Fixo:
    case TFormaCampo::Espacos:
    case TFormaCampo::Texto:
    case TFormaCampo::TextoSemAcento:
        break;
    }
    return texto;
}
