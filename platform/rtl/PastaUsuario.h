#pragma once
// The user's own folders for files that hold payers' names and amounts
// (boletos, print files, merged PDFs): never a temporary folder other users
// can read.

#include <QString>

// "<the user's cache folder>/korva/<subpasta>", created when missing and left
// readable by the user alone; no trailing slash. Raises EInOutError when the
// system gives no such folder or it cannot be made.
QString PastaPrivadaUsuario(const QString &subpasta);
