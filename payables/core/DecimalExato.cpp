/*
 * Keeps a decimal number as a sign and two strings of digits, so its size is not bound by a
 * machine type. Parsing, shifting and display rounding all end in Normaliza, which strips outer
 * zeros and the sign of a zero. Zero() and the printing code rely on that form, where zero is two
 * empty strings.
 */
#include "payables/core/DecimalExato.h"

namespace {

bool SoDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

TDecimalExato Normaliza(bool negativo, QString inteiro, QString fracao)
{
    qsizetype i = 0;
    while (i < inteiro.size() && inteiro.at(i) == QLatin1Char('0')) ++i;
    inteiro.remove(0, i);
    qsizetype f = fracao.size();
    while (f > 0 && fracao.at(f - 1) == QLatin1Char('0')) --f;
    fracao.truncate(f);
    TDecimalExato d;
    d.Inteiro = inteiro;
    d.Fracao = fracao;
    // Set after both strings, because Zero() reads them; "-0.00" thus ends as plain zero.
    d.Negativo = negativo && !d.Zero();
    return d;
}

// Adds one unit in the last place of a digit string; false when it carried out.
bool SomaUm(QString &digitos)
{
    // Carries from the right: "199" becomes "200" and gives true, "99" becomes "00" and gives
    // false, and the caller then puts a "1" in front.
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos.at(i) == QLatin1Char('9')) {
            digitos[i] = QLatin1Char('0');
        } else {
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
            return true;
        }
    }
    return false;
}

} // namespace

QString TDecimalExato::Texto() const
{
    QString t = Negativo ? QStringLiteral("-") : QString();
    t += Inteiro.isEmpty() ? QStringLiteral("0") : Inteiro;
    if (!Fracao.isEmpty()) t += QLatin1Char('.') + Fracao;
    return t;
}

TDecimalExato TDecimalExato::DeslocaEsquerda(int Casas) const
{
    QString inteiro = Inteiro;
    // Pads so that right() finds Casas digits: "5" moved 2 places becomes "05", and the result is
    // 0.05.
    if (inteiro.size() < Casas) inteiro = QString(Casas - inteiro.size(), QLatin1Char('0')) + inteiro;
    const QString fracao = inteiro.right(Casas) + Fracao;
    inteiro.chop(Casas);
    return Normaliza(Negativo, inteiro, fracao);
}

QString TDecimalExato::FormataSemZeros(int Casas) const
{
    QString inteiro = Inteiro;
    QString fracao = Fracao;
    if (fracao.size() > Casas) {
        const bool sobe = fracao.at(Casas) >= QLatin1Char('5');
        fracao.truncate(Casas);
        if (sobe) {
            // Both parts are joined so a carry can cross the point: 9.996 at 2 places goes from
            // "999" to "1000", is split into "10" and "00", and shows as "10".
            QString tudo = inteiro + fracao;
            if (!SomaUm(tudo)) tudo.prepend(QLatin1Char('1'));
            inteiro = tudo.left(tudo.size() - fracao.size());
            fracao = tudo.right(fracao.size());
        }
    }
    const TDecimalExato r = Normaliza(Negativo, inteiro, fracao);
    QString t = r.Negativo ? QStringLiteral("-") : QString();
    t += r.Inteiro.isEmpty() ? QStringLiteral("0") : r.Inteiro;
    if (!r.Fracao.isEmpty()) t += QLatin1Char(',') + r.Fracao;
    return t;
}

std::optional<TDecimalExato> LeDecimal(const QString &Texto, QChar Separador)
{
    QStringView s = QStringView(Texto).trimmed();
    bool negativo = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negativo = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    const qsizetype ponto = s.indexOf(Separador);
    const QStringView inteiro = ponto < 0 ? s : s.left(ponto);
    const QStringView fracao = ponto < 0 ? QStringView() : s.mid(ponto + 1);
    if (inteiro.isEmpty() && fracao.isEmpty()) return std::nullopt;
    // With "." as separator, "1.2.3" fails here since the second point stays in fracao; "5." and
    // ".5" pass.
    if (!SoDigitos(inteiro) || !SoDigitos(fracao)) return std::nullopt;
    return Normaliza(negativo, inteiro.toString(), fracao.toString());
}
