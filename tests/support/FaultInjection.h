#pragma once
// Proof that an operation is all-or-nothing: it either writes everything it
// should or leaves every table it writes exactly as it found them.
//
// A test describes the operation with three things:
//
//     korvatest::AllOrNothing c;
//     c.Tables = {"korva_fin.titulo_receber", "korva_fin.titulo_receber_baixa"};
//     c.Fresh = [&] { ... put the fixture rows back, committed ... };
//     c.Operation = [&] { ... run it as the user would; raise on failure ... };
//     EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
//     EXPECT_TRUE(korvatest::FailsWholeWhenConnectionEndsAt(c, 2));
//
// Tables lists every table the operation writes inside its unit of work
// (not what the side connection writes: that stays written by design).
// Fresh must restore the same rows every time; Operation must raise when it
// fails and should open its own connection (or use one Fresh made), since
// the connection-ending helper leaves the old one dead.
//
// How it works: a row trigger on each listed table counts writes (inserted,
// updated and deleted rows; not TRUNCATE) in a sequence, which no rollback
// resets, and makes the k-th one fail. A good run is counted first; then for
// each k the fixture is restored, the tables are read, write k fails, and
// every table must equal what was read before. The triggers exist only while
// a helper runs.

#include "tests/support/TableSnapshot.h"

#include <functional>

namespace korvatest {

struct AllOrNothing {
    QStringList Tables;
    std::function<void()> Fresh;
    std::function<void()> Operation;
    // When set: after each failed write, with nothing failing any more, run
    // on what the failure left (not restored); it must succeed, as a user's
    // second try after an error would.
    std::function<void()> Retry;
};

// The writes to the listed tables of one good run (which must succeed and
// change something), or -1 with the reason added as a test failure.
int CountWrites(const AllOrNothing &c);

// For each k from 1 to the good run's count: write k raises, the operation
// must raise too, and every listed table must be unchanged; then Retry, when
// given, must succeed.
::testing::AssertionResult FailsWholeAtEveryWrite(const AllOrNothing &c);

// The server connection of the operation is ended from another connection
// (pg_terminate_backend) while it makes write k; the operation must raise
// and every listed table must be unchanged.
::testing::AssertionResult FailsWholeWhenConnectionEndsAt(const AllOrNothing &c, int k);

} // namespace korvatest
