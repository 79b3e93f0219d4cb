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
    return MaiusculasAscii(RemoveAcentos(Texto));
}

QString NumeroDocumentoTitulo(const QString &NumeroTitulo)
{
    QString numero = NumeroTitulo;
    const auto traco = numero.indexOf(QLatin1Char('-'));
    if (traco >= 0) numero.remove(traco, 1);
    const auto barra = numero.indexOf(QLatin1Char('/'));
    if (barra >= 0) numero.remove(barra, 1);
    return numero.left(10);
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

TTextoCampo FormataCampo(TFormaCampo forma, int largura, int corte, const QString &nome,
                         const QString &registro, int inicio, const QString &texto,
                         Currency valor, const std::optional<TDateTime> &data)
{
    QString s;
    switch (forma) {
    case TFormaCampo::Fixo:
        s = texto;
        break;
    case TFormaCampo::Zeros:
        s = PreencheZeros(corte > 0 ? texto.left(corte) : texto, largura);
        break;
    case TFormaCampo::Espacos:
        s = PreencheEspacos(corte > 0 ? texto.left(corte) : texto, largura);
        break;
    case TFormaCampo::Texto:
        s = PreencheEspacos(TextoBanco(texto.left(largura)), largura);
        break;
    case TFormaCampo::TextoSemAcento:
        s = PreencheEspacos(TextoBancoSemAcento(texto).left(largura), largura);
        break;
    case TFormaCampo::DataDDMMAAAA:
    case TFormaCampo::DataAAAAMMDD:
        // A date the item does not have is written as zeros, the layouts'
        // convention for "no date", never as the platform's day zero.
        if (!data || data->IsZero())
            s = QString(largura, QLatin1Char('0'));
        else
            s = FormatDateTime(forma == TFormaCampo::DataDDMMAAAA ? QStringLiteral("ddmmyyyy")
                                                                   : QStringLiteral("yyyymmdd"),
                               *data);
        break;
    case TFormaCampo::Centavos: {
        // Amounts go to the files in whole cents, rounded half away from zero.
        const std::int64_t cents = valor.CentsHalfAwayFromZero();
        if (cents < 0)
            return {QString(), QStringLiteral("O campo %1 do registro %2 (posições %3 a %4) não admite o valor negativo %5!")
                                   .arg(nome, registro)
                                   .arg(inicio)
                                   .arg(inicio + largura - 1)
                                   .arg(FormatCurr(QStringLiteral("#,##0.00"), valor))};
        s = PreencheZeros(QString::number(cents), largura);
        break;
    }
    }
    // A line end or other control character inside a value would split the
    // record in the bank's reader; it goes out as a blank.
    for (QChar &ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) ch = QLatin1Char(' ');
    if (s.size() != largura) return {QString(), NaoCabe(nome, registro, inicio, largura, s.trimmed())};
    return {s, QString()};
}

QString LeCampoRegistro(const QString &linha, int numeroLinha, const QString &registro, int largura,
                        const QString &campo, TPosicaoRegistro posicao, TFormaCampo forma)
{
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
    const QString texto = linha.mid(posicao.Inicio - 1, posicao.Largura);
    switch (forma) {
    case TFormaCampo::Zeros:
    case TFormaCampo::DataDDMMAAAA:
    case TFormaCampo::DataAAAAMMDD:
    case TFormaCampo::Centavos:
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
