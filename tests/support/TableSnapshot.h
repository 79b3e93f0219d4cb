#pragma once
// Snapshots of whole tables for tests that check what an operation left
// behind: every row of each listed table, read in key order through an
// administrator connection of the test database (so only committed rows
// count), compared as whole tables with a difference a person can read.
//
//     const auto before = korvatest::TableSnapshot::Take({"korva_fin.titulo_receber"});
//     ... run the operation ...
//     EXPECT_TRUE(korvatest::SameTables(before, korvatest::TableSnapshot::Take(before.Names())));

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace korvatest {

struct TableRows {
    QString Name;                   // as the test named it
    QStringList Columns;
    std::vector<int> Key;           // indexes of the primary key columns; empty: the whole row
    using Row = std::vector<std::optional<QString>>;   // server text of each value; nullopt is NULL
    std::vector<Row> Rows;
};

class TableSnapshot {
public:
    // Raises std::runtime_error for a table that does not exist.
    static TableSnapshot Take(const QStringList &tables);
    // The same through a connection of the caller's (an administrator's on
    // the test database), for helpers that take many snapshots.
    static TableSnapshot Take(PGconn *admin, const QStringList &tables);

    QStringList Names() const;
    const std::vector<TableRows> &Tables() const { return m_tables; }
    // Empty when every table holds the same rows; otherwise one line per
    // row missing, added or changed, as "table: ..." .
    QString DifferenceFrom(const TableSnapshot &before) const;

private:
    std::vector<TableRows> m_tables;
};

::testing::AssertionResult SameTables(const TableSnapshot &before, const TableSnapshot &after);

} // namespace korvatest
