#pragma once
// The module as the host loads it for a benchmark: its main block run, then
// bound to a new host session on the program's database (after the session
// statement given, if any, as the desktop's own set-up would run it).

#include "frame/KorvaFin.h"
#include "platform/db/HostSession.h"
#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>
#include <memory>

inline std::unique_ptr<HostSession> CarregaModulo(const char *instrucaoDaSessao = nullptr)
{
    InicializaModulo();
    auto host = std::make_unique<HostSession>(korvatest::ConnInfo());
    if (instrucaoDaSessao)
        PQclear(PQexec(host->Handle(), instrucaoDaSessao));
    korvafin::DBSync(nullptr, host.get(), nullptr);
    return host;
}

// Once per program: the database prepared, then the module loaded and bound;
// the session lives until the program ends.
inline void CarregaUmaVez(void (*prepara)())
{
    static HostSession *host = [prepara] {
        prepara();
        return CarregaModulo().release();
    }();
    (void)host;
}
