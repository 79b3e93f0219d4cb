/*
 * Answers the default printer's name from a replaceable process-wide callback, or from Qt when
 * none is set, and turns exceptions into an empty name.
 */
#include "platform/report/Printers.h"

#include <QPrinterInfo>

namespace {

TDefaultPrinterSource &Source()
{
    static TDefaultPrinterSource source;
    return source;
}

} // namespace

QString DefaultPrinterName()
{
    try {
        // An empty std::function tests false, which selects the system lookup.
        if (const TDefaultPrinterSource &source = Source())
            return source();
        return QPrinterInfo::defaultPrinterName();
    } catch (...) {
        return QString();
    }
}

TDefaultPrinterSource SetDefaultPrinterSource(TDefaultPrinterSource source)
{
    TDefaultPrinterSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}
