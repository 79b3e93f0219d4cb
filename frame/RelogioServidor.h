#pragma once
// The server clock that DataHoraServidor reads. A test fixes it to a known
// moment; an empty function gives the server's own clock back.

#include "platform/rtl/TDateTime.h"

#include <functional>

void DefineRelogioServidor(std::function<TDateTime()> Relogio);
