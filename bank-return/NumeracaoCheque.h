#pragma once
// The first cheque number the cheque printing form proposes for an account.

#include <QtGlobal>

class TDatabase;

// One more than the greatest document of the account's numbered cheques
// (bank movements of species "CHE" whose document is not "-"), compared as
// numbers, so that "10" follows "9"; documents that are not plain digits are
// left out. 1 when the account has no numbered cheque.
qint64 ProximoNumeroCheque(TDatabase *db, qint64 sequencialContaCorrente);
