// libFuzzer target over the CNAB 240 return reader: the first byte picks one
// of the seven layouts, the rest is the file. Any outcome but a conversion
// error or a complete read is a fault.

#include "bank-return/RetornoCnab240.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) return 0;
    static const TLeiauteRetornoCnab240 &(*const leiautes[])() = {
        LeiauteRetornoBrasil, LeiauteRetornoCNAB240, LeiauteRetornoBradescoCNAB240, LeiauteRetornoReal,
        LeiauteRetornoItau, LeiauteRetornoSantander, LeiauteRetornoHSBC};
    const TLeiauteRetornoCnab240 &leiaute = leiautes[data[0] % 7]();
    const QStringList linhas =
        SplitBankLines(QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));

    // Even keys are found, so that both the lookup and the row paths run.
    auto localiza = [](std::int64_t chave, bool transferencia) -> std::optional<TItemRetorno> {
        if (chave % 2 != 0) return std::nullopt;
        if (transferencia) return TItemRetorno{chave, std::nullopt};
        return TItemRetorno{chave, chave + 1};
    };
    std::int64_t ultimoId = 0;
    TLeituraRetornoCnab240 leitura(leiaute, localiza, [&](const TLinhaRetorno &r) {
        // Rows come in file order with growing IDs and fit their columns.
        if (r.ID <= ultimoId || r.FORNECEDOR.size() > 26 || r.CAMPO_TOTAL.size() > 51 || r.NUMERO_PAGAMENTO.size() > 26)
            __builtin_trap();
        ultimoId = r.ID;
    });
    try {
        leitura.Processa(linhas);
    } catch (const EConvertError &) {
    }
    return 0;
}
