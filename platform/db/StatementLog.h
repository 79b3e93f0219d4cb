#pragma once
// Every statement the dataset layer sends, in order, so a test can tell that
// something was read once or not at all. Session housekeeping (savepoints,
// settings, catalog look-ups) is not logged.

#include <QList>
#include <QString>

struct TStatementLogEntry {
    QString Database;   // DatabaseName of the sending TDatabase (empty for a host session)
    QString Sql;        // the statement as the module wrote it
    QString Sent;       // the statement as sent to the server
    bool Failed = false;
    double Seconds = 0;   // time the server took to answer
};

namespace StatementLog {
QList<TStatementLogEntry> Entries();
void Clear();
// Number of logged statements whose module text contains `fragment`
// (case-insensitive).
int Count(const QString &fragment);
void Append(TStatementLogEntry entry);
} // namespace StatementLog
