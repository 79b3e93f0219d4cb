/*
 * Keeps the statement log in one process-wide list; each function takes the same mutex, and
 * Entries hands out a copy that later appends do not change.
 */
#include "platform/db/StatementLog.h"

#include <mutex>

namespace StatementLog {
namespace {
std::mutex g_lock;
QList<TStatementLogEntry> g_entries;
constexpr qsizetype MaxEntries = 100000;   // a long session must not grow without end
}

QList<TStatementLogEntry> Entries()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_entries;
}

void Clear()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_entries.clear();
}

int Count(const QString &fragment)
{
    std::lock_guard<std::mutex> guard(g_lock);
    int n = 0;
    for (const auto &e : g_entries)
        if (e.Sql.contains(fragment, Qt::CaseInsensitive)) ++n;
    return n;
}

void Append(TStatementLogEntry entry)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Dropping the older half at once spares shifting the list on each append when full.
    if (g_entries.size() >= MaxEntries) g_entries.remove(0, MaxEntries / 2);
    g_entries.append(std::move(entry));
}

} // namespace StatementLog
