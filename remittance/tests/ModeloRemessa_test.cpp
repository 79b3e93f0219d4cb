// The column tables through which the frame fills the batch from its queries.

#include "remittance/ModeloRemessa.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The set is filled while the loop runs, so a repeated name is reported at its second appearance.
// The EXPECT checks let the loop go on and name each bad column in one run.
template <class Linha>
void ConfereColunas(const std::vector<TColunaRemessa<Linha>> &colunas, std::size_t quantas)
{
    EXPECT_EQ(colunas.size(), quantas);
    QSet<QString> nomes;
    for (const auto &c : colunas) {
        EXPECT_FALSE(nomes.contains(c.Nome)) << c.Nome.toStdString();
        EXPECT_EQ(c.Nome, c.Nome.toUpper());
        nomes.insert(c.Nome);
    }
}

TEST(ModeloRemessa, EveryColumnOnceByItsName)
{
    // The counts are pinned, so a column added to or dropped from a table must change its number
    // here too.
    ConfereColunas(ColunasPagamentoRemessa(), 10);   // the account's export
    ConfereColunas(ColunasParametroRemessa(), 25);   // layout, export, HSBC account, Santander agreement
    ConfereColunas(ColunasLoteRemessa(), 4);
    ConfereColunas(ColunasItemRemessa(), 113);  // DATA_BAIXA and every column the bank layouts read
}

TEST(ModeloRemessa, AColumnWritesItsOwnMemberWithItsOwnType)
{
    TItemRemessa item;
    // std::get picks the member pointer by its type, so a column declared with another type fails
    // here instead of filling the wrong member.
    for (const auto &c : ColunasItemRemessa()) {
        if (c.Nome == QLatin1String("VALOR_BRUTO"))
            item.*std::get<Currency TItemRemessa::*>(c.Membro) = Currency::FromCents(12345);
        if (c.Nome == QLatin1String("MODALIDADE_PAGAMENTO"))
            item.*std::get<QString TItemRemessa::*>(c.Membro) = QStringLiteral("31");
        if (c.Nome == QLatin1String("DATA_DESCONTO1"))
            item.*std::get<TDataOpcional TItemRemessa::*>(c.Membro) = EncodeDate(2026, 1, 2);
        if (c.Nome == QLatin1String("PAGAMENTO_FGTS"))
            item.*std::get<int TItemRemessa::*>(c.Membro) = 1;
    }
    // A name missing from the table leaves its member unassigned, and the comparison fails.
    EXPECT_EQ(item.VALOR_BRUTO, Currency::FromCents(12345));
    EXPECT_EQ(item.MODALIDADE_PAGAMENTO, QStringLiteral("31"));
    EXPECT_EQ(item.DATA_DESCONTO1, std::optional<TDateTime>(EncodeDate(2026, 1, 2)));
    EXPECT_EQ(item.PAGAMENTO_FGTS, 1);
}

} // namespace
