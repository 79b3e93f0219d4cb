// libFuzzer target over the payment-return readers: the first byte picks one
// of the seven CNAB 240 layouts or the PAG-FOR, Unibanco or Safra reader, the
// rest is the file. Any outcome but a conversion error or a complete read is
// a fault.

#include "bank-return/RetornoBancos.h"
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
    const int escolha = data[0] % 10;
    const QStringList linhas =
        SplitBankLines(QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));

    // Even keys are found, so that both the lookup and the row paths run.
    auto localiza = [](std::int64_t chave, bool transferencia) -> std::optional<TItemRetorno> {
        if (chave % 2 != 0) return std::nullopt;
        if (transferencia) return TItemRetorno{chave, std::nullopt};
        return TItemRetorno{chave, chave + 1};
    };
    std::int64_t ultimoId = 0;
    auto grava = [&](const TLinhaRetorno &r) {
        // Rows come in file order with growing IDs and fit their columns.
        if (r.ID <= ultimoId || r.FORNECEDOR.size() > 26 || r.CAMPO_TOTAL.size() > 51 ||
            r.NUMERO_PAGAMENTO.size() > 26 || r.NUMERO_TITULO.size() > 26)
            __builtin_trap();
        ultimoId = r.ID;
    };
    try {
        if (escolha < 7) {
            TLeituraRetornoCnab240 leitura(leiautes[escolha](), localiza, grava);
            leitura.Processa(linhas);
        } else {
            TConsultaRetornoBanco consulta;
            consulta.Item = localiza;
            consulta.Rastreamento = [](const QString &codigo) -> std::optional<std::int64_t> {
                if (codigo.size() % 2 != 0) return std::nullopt;
                return codigo.size();
            };
            consulta.PagamentoDaModalidade = [](std::int64_t id) -> std::optional<QString> {
                if (id % 4 == 0) return std::nullopt;
                return QString::number(id);
            };
            if (escolha == 7) TLeituraRetornoPagFor(consulta, grava).Processa(linhas);
            if (escolha == 8) TLeituraRetornoUnibanco(consulta, grava, 2026).Processa(linhas);
            if (escolha == 9) TLeituraRetornoSafra(consulta, grava, escolha % 2).Processa(linhas);
        }
    } catch (const EConvertError &) {
    }
    return 0;
}
