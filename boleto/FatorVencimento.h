#pragma once
// The due-date factor of Brazilian bar codes: days since 1997-10-07 in four
// digits. The boleto engine and every payment-remittance generator use this
// one routine, so a boleto we issue and a boleto we pay agree on the factor.
//
// Up to 2025-02-21 (factor 9999) the factor is the day count itself. From
// 2025-02-22 on the count no longer fits, and the banks' federation restarts
// the factor at 1000 and counts up again: ((days - 1000) mod 9000) + 1000.
// A due date before the base date has no factor and raises EConvertError.

#include "platform/rtl/TDateTime.h"

#include <QDate>
#include <QString>

// TDateTime day number of the base date 1997-10-07.
inline constexpr int DataBaseFatorVencimento = 35710;

// Whole days from 1997-10-07 to the due date; the time of day is dropped
// (the difference is truncated towards zero). May be negative.
int DiasFatorVencimento(TDateTime dataVencimento);
int DiasFatorVencimento(const QDate &dataVencimento);

// The factor as a number from 0 to 9999.
int FatorVencimentoNumero(TDateTime dataVencimento);
int FatorVencimentoNumero(const QDate &dataVencimento);

// The factor as the four digits written into bar codes and files.
QString FatorVencimento(TDateTime dataVencimento);
QString FatorVencimento(const QDate &dataVencimento);
