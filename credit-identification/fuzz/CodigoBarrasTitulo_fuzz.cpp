// libFuzzer target over the bank number cut from a bar code or typed line:
// whatever the text, the cut answers (a number of digits, or nothing for
// the whole text to be searched) and never raises.

#include "credit-identification/CodigoBarrasTitulo.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString numero;
    try {
        numero = credito::ExtraiNumeroTituloCodigoBarras(texto);
    } catch (...) {
        std::abort();
    }
    for (QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            std::abort();
    return 0;
}
