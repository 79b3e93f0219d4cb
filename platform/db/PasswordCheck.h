#pragma once
// Whether the login of an open session knows its password: a separate, short
// connection from the session's host, port and login to the given database
// (empty: the session's own) with the typed password and nothing else. It
// counts only when the server asked for the password and took it (a server
// that lets the login in without one proves nothing). The connection is
// closed at once; the password is neither logged nor kept.

#include <QString>

namespace korvadb {

class Connection;

bool PasswordAccepted(const Connection &session, const QString &password, const QString &database);

} // namespace korvadb
