#pragma once
// What the credit identification's tests read back from the database.

#include "receivables/tests/ReceberTestSupport.h"

namespace creditotest {

using receivertest::Linhas;

// The first row of a one-column statement, or "<sem linha>".
inline QString Um(const QString &sql)
{
    const QStringList l = Linhas(sql);
    return l.isEmpty() ? QStringLiteral("<sem linha>") : l.first();
}

} // namespace creditotest
