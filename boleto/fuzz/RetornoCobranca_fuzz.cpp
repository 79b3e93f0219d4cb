// libFuzzer target over the collection return readers: the first byte picks
// the bank (Itaú, Indusval or Caixa, whose reader then picks its layout by
// the width of the first record), the rest is the file. Any outcome but one
// of the engine's exceptions or a complete read is a fault.

#include "boleto/kzCobArquivo.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) return 0;
    static const char *const bancos[] = {"TkzBanco341", "TkzBanco653", "TkzBanco104"};
    const auto regra = ProcurarClasseBanco(QLatin1String(bancos[data[0] % 3]))();
    QStringList linhas =
        SplitBankLines(QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    TkzCobranca cobranca;
    try {
        regra->LerRetorno(&cobranca, linhas);
        // What was read must also report.
        (void)cobranca.GerarRelatorio();
    } catch (const Exception &) {
    }
    return 0;
}
