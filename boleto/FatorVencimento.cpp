/*
 * Turns a due date into its bar-code factor. The TDateTime and QDate forms differ just in how they
 * count days; after that they share one helper for range and restart and one for padding. The text
 * forms call the numeric ones, so a refused date raises before digits are built.
 */
#include "boleto/FatorVencimento.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {

const QDate kDataBase(1997, 10, 7);

int FatorDosDias(int dias, const QDate &dataVencimento)
{
    if (dias < 0)
        throw EConvertError(QStringLiteral("A data de vencimento %1 é anterior a 07/10/1997 e não tem fator de vencimento")
                                .arg(dataVencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    // Day 9999 is still its own factor. Day 10000 gives (9000 mod 9000) + 1000 = 1000, and day
    // 19000 lands on 1000 again.
    if (dias <= 9999)
        return dias;
    // The restart of 2025-02-22: the factor cycles through 1000..9999.
    return ((dias - 1000) % 9000) + 1000;
}

QString QuatroDigitos(int fator)
{
    return QStringLiteral("%1").arg(fator, 4, 10, QLatin1Char('0'));
}

} // namespace

int DiasFatorVencimento(TDateTime dataVencimento)
{
    return int(std::trunc(dataVencimento.Value() - DataBaseFatorVencimento));
}

int DiasFatorVencimento(const QDate &dataVencimento)
{
    // QDate::daysTo returns 0 for an invalid date, which would pass as factor 0 without this
    // check.
    if (!dataVencimento.isValid())
        throw EConvertError(QStringLiteral("Data de vencimento inválida"));
    return int(kDataBase.daysTo(dataVencimento));
}

int FatorVencimentoNumero(TDateTime dataVencimento)
{
    return FatorDosDias(DiasFatorVencimento(dataVencimento), dataVencimento.ToDate());
}

int FatorVencimentoNumero(const QDate &dataVencimento)
{
    return FatorDosDias(DiasFatorVencimento(dataVencimento), dataVencimento);
}

QString FatorVencimento(TDateTime dataVencimento)
{
    return QuatroDigitos(FatorVencimentoNumero(dataVencimento));
}

QString FatorVencimento(const QDate &dataVencimento)
{
    return QuatroDigitos(FatorVencimentoNumero(dataVencimento));
}
