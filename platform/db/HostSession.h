#pragma once
// The host's database session object: wraps the host's own libpq connection
// (session settings applied, korva.sessao = a random session key). The host
// creates and deletes it; the module only binds to it (SetHandle) and never
// closes it. Every live session is kept in a registry, so a pointer that did
// not come from here, or a session already deleted, is refused without being
// dereferenced.

#include "platform/db/Connection.h"

#include <memory>

class HostSession {
public:
    explicit HostSession(const QString &conninfo);   // raises EDatabaseError
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // True only for a session created here and not yet deleted. The pointer
    // is compared, never dereferenced.
    static bool IsLive(const void *session);
    // The session behind an untrusted pointer, or EDatabaseError.
    static HostSession *Checked(const void *session);

    PGconn *Handle() const { return m_conn->Handle(); }
    const std::shared_ptr<korvadb::Connection> &Connection() const { return m_conn; }
    bool Connected() const { return m_conn && m_conn->IsOpen(); }

private:
    std::shared_ptr<korvadb::Connection> m_conn;
};
