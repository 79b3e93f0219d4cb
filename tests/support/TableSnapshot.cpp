/*
 * Reads whole tables as text through an administrator connection and describes how two such
 * readings differ. Take has ReadTable ask the catalog for columns and primary key, then fetch the
 * rows with a statement built from that answer. DifferenceFrom pairs tables by name, and
 * TableDifference pairs their rows by key text through ByKey, so row order does not affect whether
 * a difference is found. Tables are read one statement after another, so the operation under test
 * should have finished before Take is called.
 */
#include "tests/support/TableSnapshot.h"

#include "tests/support/TestDatabase.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace korvatest {
namespace {

// Applies to each table separately; the line that sums up the rest comes on top of it.
constexpr int MaxLinesPerTable = 20;

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The result is owned before its status is tested, so it is also freed when this throws. The SQL
// text goes into the error because the server's message alone may not show which statement failed.
Result Query(PGconn *c, const QByteArray &sql, const QList<QByteArray> &params = {})
{
    std::vector<const char *> values;
    for (const QByteArray &p : params) values.push_back(p.constData());
    Result r(PQexecParams(c, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0), PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error((QString::fromUtf8(sql) + QLatin1String(": ") +
                                  QString::fromUtf8(PQresultErrorMessage(r.get()))).toStdString());
    return r;
}

// Works in two queries: the first returns one row per live column, in column order, with a flag
// for membership of the primary key; the second reads the data. coalesce turns the missing index
// of a table without a primary key into false.
TableRows ReadTable(PGconn *c, const QString &name)
{
    // Names come back quoted by the server, so the statement below is built
    // only from what the catalog says.
    Result info = Query(c,
        "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname), quote_ident(a.attname), a.attname, "
        "       coalesce(a.attnum = ANY (i.indkey::int2[]), false) "
        "  FROM pg_catalog.pg_class c "
        "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "  LEFT JOIN pg_catalog.pg_index i ON i.indrelid = c.oid AND i.indisprimary "
        " WHERE c.oid = to_regclass($1) ORDER BY a.attnum",
        {name.toUtf8()});
    // to_regclass gives NULL for an unknown name, which matches no catalog row.
    const int n = PQntuples(info.get());
    if (n == 0) throw std::runtime_error(("no such table: " + name).toStdString());
    TableRows t;
    t.Name = name;
    QStringList select, order;
    for (int i = 0; i < n; ++i) {
        // The quoted form goes into SQL, the plain one into the messages.
        const QString quoted = QString::fromUtf8(PQgetvalue(info.get(), i, 1));
        t.Columns << QString::fromUtf8(PQgetvalue(info.get(), i, 2));
        // Qualified, so that the key orders by its own type, not by the
        // text output column of the same name.
        select << QLatin1String("t.") + quoted + QLatin1String("::text");
        if (PQgetvalue(info.get(), i, 3)[0] == 't') {
            t.Key.push_back(i);
            order << QLatin1String("t.") + quoted;
        }
    }
    // Without a key the rows are ordered by their output columns, by position: three columns give
    // ORDER BY 1, 2, 3. Two readings of the same rows then come in the same order.
    if (order.isEmpty())
        for (int i = 1; i <= n; ++i) order << QString::number(i);
    const QString table = QString::fromUtf8(PQgetvalue(info.get(), 0, 0));
    // arg with several strings replaces the markers in one pass, so a percent sign in a column
    // name is not taken for a marker.
    Result rows = Query(c, QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3")
                               .arg(select.join(QLatin1String(", ")), table, order.join(QLatin1String(", ")))
                               .toUtf8());
    for (int r = 0; r < PQntuples(rows.get()); ++r) {
        TableRows::Row row;
        for (int col = 0; col < n; ++col) {
            // PQgetvalue returns an empty string for NULL as well, so NULL has to be asked for
            // separately.
            if (PQgetisnull(rows.get(), r, col))
                row.push_back(std::nullopt);
            else
                row.push_back(QString::fromUtf8(PQgetvalue(rows.get(), r, col)));
        }
        t.Rows.push_back(std::move(row));
    }
    return t;
}

// The quotes keep NULL apart from the text 'NULL' and from an empty value. The text it's comes out
// as 'it''s'.
QString Value(const std::optional<QString> &v)
{
    if (!v) return QStringLiteral("NULL");
    QString s = *v;
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Serves both as the lookup key of a row and as its printed form. For columns 0 and 2 it gives,
// say, id='7', nome=NULL.
QString Pairs(const TableRows &t, const TableRows::Row &row, const std::vector<int> &columns)
{
    QStringList l;
    for (int i : columns) l << t.Columns[i] + QLatin1Char('=') + Value(row[size_t(i)]);
    return l.join(QLatin1String(", "));
}

std::vector<int> AllColumns(const TableRows &t)
{
    std::vector<int> all;
    for (int i = 0; i < t.Columns.size(); ++i) all.push_back(i);
    return all;
}

// The rows of a table by key (a table without one is keyed by the whole row,
// so a changed row shows as one missing and one added), and the keys in the
// order the rows were read.
QMultiMap<QString, const TableRows::Row *> ByKey(const TableRows &t, QStringList &order, QSet<QString> &seen)
{
    // The map points into t.Rows, so the table must outlive it unchanged. order and seen are
    // shared by the calls for both readings: keys of the earlier one come first, and those found
    // only in the later one are appended. Several rows under one key arise only when the whole row
    // is the key.
    const std::vector<int> key = t.Key.empty() ? AllColumns(t) : t.Key;
    QMultiMap<QString, const TableRows::Row *> m;
    for (const TableRows::Row &r : t.Rows) {
        const QString k = Pairs(t, r, key);
        if (!seen.contains(k)) {
            seen.insert(k);
            order << k;
        }
        m.insert(k, &r);
    }
    return m;
}

QStringList TableDifference(const TableRows &before, const TableRows &after)
{
    QStringList lines;
    // Rows are compared by column index, which means nothing once the columns differ.
    if (before.Columns != after.Columns) {
        lines << QStringLiteral("%1: columns were (%2), now (%3)")
                     .arg(before.Name, before.Columns.join(QLatin1String(", ")), after.Columns.join(QLatin1String(", ")));
        return lines;
    }
    QStringList keys;
    QSet<QString> seen;
    const auto was = ByKey(before, keys, seen);
    const auto now = ByKey(after, keys, seen);
    const std::vector<int> all = AllColumns(before);
    for (const QString &key : keys) {
        // values() lists the latest insertion first; put them back in read order.
        QList<const TableRows::Row *> a = was.values(key), b = now.values(key);
        std::reverse(a.begin(), a.end());
        std::reverse(b.begin(), b.end());
        // One row on each side is compared column by column. When the whole row is the key the two
        // are equal and nothing is added.
        if (a.size() == 1 && b.size() == 1) {
            QStringList changes;
            for (int i : all)
                if ((*a[0])[size_t(i)] != (*b[0])[size_t(i)])
                    changes << QStringLiteral("%1 %2 -> %3")
                                   .arg(before.Columns[i], Value((*a[0])[size_t(i)]), Value((*b[0])[size_t(i)]));
            if (!changes.isEmpty())
                lines << QStringLiteral("%1: row changed (%2): %3").arg(before.Name, key, changes.join(QLatin1String(", ")));
            continue;
        }
        // Only the surplus is reported. Three equal rows before and one after give i = 1 and 2,
        // two missing lines; equal counts give none. A changed primary key value shows as one row
        // missing and one added.
        for (qsizetype i = b.size(); i < a.size(); ++i)
            lines << QStringLiteral("%1: row missing: %2").arg(before.Name, Pairs(before, *a[i], all));
        for (qsizetype i = a.size(); i < b.size(); ++i)
            lines << QStringLiteral("%1: row added: %2").arg(before.Name, Pairs(after, *b[i], all));
    }
    if (lines.size() > MaxLinesPerTable) {
        // 23 differences become 20 lines and one saying 3 more.
        const qsizetype more = lines.size() - MaxLinesPerTable;
        lines = lines.mid(0, MaxLinesPerTable);
        lines << QStringLiteral("%1: ... and %2 more differences").arg(before.Name).arg(more);
    }
    return lines;
}

} // namespace

// Opens a connection for this one reading and closes it on return or on an error.
TableSnapshot TableSnapshot::Take(const QStringList &tables)
{
    Conn c(PQconnectdb(AdminConnInfo().toUtf8().constData()), PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot reach the test database: " + std::string(PQerrorMessage(c.get())));
    return Take(c.get(), tables);
}

// The connection stays the caller's and is not closed here. One unreadable table raises and no
// partial snapshot is returned.
TableSnapshot TableSnapshot::Take(PGconn *admin, const QStringList &tables)
{
    TableSnapshot s;
    for (const QString &t : tables) s.m_tables.push_back(ReadTable(admin, t));
    return s;
}

// Gives the names as the test wrote them, in the order taken, ready to be passed to Take again.
QStringList TableSnapshot::Names() const
{
    QStringList l;
    for (const TableRows &t : m_tables) l << t.Name;
    return l;
}

// Call it on the later snapshot. The tables of before lead the loop, so one found only in this
// snapshot is not compared, and names must be spelled alike in both.
QString TableSnapshot::DifferenceFrom(const TableSnapshot &before) const
{
    QStringList lines;
    for (const TableRows &b : before.m_tables) {
        const TableRows *a = nullptr;
        for (const TableRows &t : m_tables)
            if (t.Name == b.Name) a = &t;
        if (!a)
            lines << QStringLiteral("%1: not in the later snapshot").arg(b.Name);
        else
            lines << TableDifference(b, *a);
    }
    return lines.join(QLatin1Char('\n'));
}

::testing::AssertionResult SameTables(const TableSnapshot &before, const TableSnapshot &after)
{
    // The order matters: swapped, missing rows would read as added.
    const QString diff = after.DifferenceFrom(before);
    if (diff.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.toStdString();
}

} // namespace korvatest
