/*
 * Checks the conversion of a due date into its four-digit factor, asked for with a date, with a
 * TDateTime and as a number, against one table of dates. Factors count the days from 1997-10-07
 * and go back to 1000 after 9999, so a factor alone does not tell its cycle. Dates before the base
 * must raise.
 */
#include "boleto/FatorVencimento.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

struct FatorCase {
    QDate vencimento;
    const char *fator;
};

// Both sides of every boundary: the base date, the first four-digit factor,
// the last day of the first cycle and the restart at 1000 on 2025-02-22.
const FatorCase kFatores[] = {
    {QDate(1997, 10, 7), "0000"},
    {QDate(1997, 10, 10), "0003"},
    {QDate(2000, 7, 3), "1000"},
    {QDate(2024, 5, 10), "9712"},
    {QDate(2025, 2, 20), "9998"},
    {QDate(2025, 2, 21), "9999"},
    {QDate(2025, 2, 22), "1000"},
    {QDate(2025, 2, 23), "1001"},
    {QDate(2026, 12, 17), "1663"},
    {QDate(2049, 10, 13), "9999"},
    {QDate(2049, 10, 14), "1000"},
};

// 2026-12-17 is 663 days after the restart, hence 1663. The cycle has 9000 values, 1000 to 9999,
// which puts the next restart on 2049-10-14.
TEST(FatorVencimento, FollowsTheDayCountAndRestartsAt1000On2025_02_22)
{
    for (const FatorCase &c : kFatores) {
        SCOPED_TRACE(c.vencimento.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FatorVencimento(c.vencimento), QString::fromLatin1(c.fator));
        EXPECT_EQ(FatorVencimento(TDateTime::FromDate(c.vencimento)), QString::fromLatin1(c.fator));
        EXPECT_EQ(FatorVencimentoNumero(c.vencimento), QString::fromLatin1(c.fator).toInt());
    }
}

TEST(FatorVencimento, IgnoresTheTimeOfDay)
{
    const TDateTime meioDia = TDateTime::FromDateTime(QDate(2000, 7, 3), QTime(12, 0));
    EXPECT_EQ(FatorVencimento(meioDia), QStringLiteral("1000"));
    // The whole part, 35710, is the base date; rounding up would give factor 0001.
    EXPECT_EQ(FatorVencimento(TDateTime(35710.99)), QStringLiteral("0000"));
    EXPECT_EQ(DiasFatorVencimento(TDateTime(35710 + 3)), 3);
}

TEST(FatorVencimento, RefusesDueDatesBeforeTheBaseDate)
{
    EXPECT_THROW(FatorVencimento(QDate(1997, 10, 6)), EConvertError);
    EXPECT_THROW(FatorVencimento(TDateTime(0.0)), EConvertError);
    EXPECT_THROW(FatorVencimento(QDate()), EConvertError);
}

} // namespace
