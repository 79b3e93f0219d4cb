#pragma once
// The workstation clock that Date() and Now() read. A test fixes it to a
// known moment; an empty function gives the real clock back.

#include "platform/rtl/TDateTime.h"

#include <functional>

void DefineRelogioEstacao(std::function<TDateTime()> Relogio);
