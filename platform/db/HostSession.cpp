/*
 * Opens the host's connection and keeps each live session's address in one shared set, guarded by
 * a single mutex, so a raw handle can be checked by address alone.
 */
#include "platform/db/HostSession.h"

#include <mutex>
#include <unordered_set>

namespace {
std::mutex g_lock;
std::unordered_set<const void *> &Registry()
{
    static std::unordered_set<const void *> live;
    return live;
}
} // namespace

HostSession::HostSession(const QString &conninfo) : m_conn(korvadb::Connection::Connect(conninfo))
{
    // Runs after the connection is made, so a failed Connect registers nothing.
    std::lock_guard<std::mutex> guard(g_lock);
    Registry().insert(this);
}

HostSession::~HostSession()
{
    {
        // The address is withdrawn before the connection closes, so IsLive already refuses a
        // session being torn down.
        std::lock_guard<std::mutex> guard(g_lock);
        Registry().erase(this);
    }
    // The host ends its own session; module objects still holding the
    // connection find it closed.
    m_conn->Close();
}

bool HostSession::IsLive(const void *session)
{
    if (!session) return false;
    std::lock_guard<std::mutex> guard(g_lock);
    return Registry().count(session) != 0;
}

HostSession *HostSession::Checked(const void *session)
{
    if (!IsLive(session)) throw EDatabaseError(QStringLiteral("Invalid database handle"));
    return static_cast<HostSession *>(const_cast<void *>(session));
}
