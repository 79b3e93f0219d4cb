// A stand-in module for the host's tests: the exports a real module has, one
// that runs to its end, one that fails with an error and one that aborts
// silently.
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <cstdint>

class HostSession;
class TForm;
class TQuery;
class TRDprint;

extern "C" {
__attribute__((visibility("default"))) void DBSync(void *, HostSession *, void *) {}
__attribute__((visibility("default"))) void LibExit() {}
__attribute__((visibility("default"))) void ex_impressao_boleto_bravenor(TQuery **, TRDprint **) {}
__attribute__((visibility("default"))) void ex_impressao_duplicata_tressola(TForm **, void *)
{
    throw Exception(QStringLiteral("Falha na impressão da duplicata."));
}
__attribute__((visibility("default"))) void ex_impressao_duplicata_marvilo(TForm **, void *)
{
    Abort();
}
}
