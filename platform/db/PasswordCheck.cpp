#include "platform/db/PasswordCheck.h"

#include "platform/db/Connection.h"

#include <QByteArray>
#include <libpq-fe.h>

namespace korvadb {

namespace {

// Overwrites the bytes of a copy of the password before it is freed.
struct Wiped {
    QByteArray bytes;
    ~Wiped() { bytes.fill('\0'); }
};

QByteArray Text(const char *value)
{
    return value ? QByteArray(value) : QByteArray();
}

} // namespace

bool PasswordAccepted(const Connection &session, const QString &password, const QString &database)
{
    PGconn *own = session.Handle();
    if (!own || password.isEmpty())
        return false;
    const QByteArray host = Text(PQhost(own));
    const QByteArray port = Text(PQport(own));
    const QByteArray user = Text(PQuser(own));
    const QByteArray dbname = database.isEmpty() ? Text(PQdb(own)) : database.toUtf8();
    Wiped typed{password.toUtf8()};
    // The database name is taken as a name only, never as connection text.
    const char *keys[] = {"host", "port", "user", "dbname", "password", "connect_timeout", "application_name", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), dbname.constData(),
                            typed.bytes.constData(), "10", "korva password check", nullptr};
    PGconn *check = PQconnectdbParams(keys, values, 0);
    const bool accepted = check && PQstatus(check) == CONNECTION_OK && PQconnectionUsedPassword(check) == 1;
    PQfinish(check);
    return accepted;
}

} // namespace korvadb
