#pragma once
// The workstation's current (default) printer, as the forms ask for it by
// name. Reading it never fails: no printer, or a system that cannot say,
// gives an empty name.

#include <QString>
#include <functional>

QString DefaultPrinterName();

// Replaces where the name comes from (a test's printer set-up); an empty
// source restores the system's. Returns the source it replaced.
using TDefaultPrinterSource = std::function<QString()>;
TDefaultPrinterSource SetDefaultPrinterSource(TDefaultPrinterSource source);
