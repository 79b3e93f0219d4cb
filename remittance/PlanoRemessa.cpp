#include "remittance/PlanoRemessa.h"

TPlanoRemessa PlanejaRemessa(const TRemessa &Remessa, const TGeradorRemessa &Gerador,
                             const TDocumentoValido &DocumentoValido)
{
    TPlanoRemessa plano;
    const TRejeicaoRemessa rejeita = [&](const QString &mensagem, double titulo, double fornecedor) {
        plano.Rejeicoes.push_back({mensagem, titulo, fornecedor});
    };
    // Every failure is one rejection and the pass goes on, so the user sees
    // all of them at once.
    for (const TItemRemessa &item : Remessa.Itens) {
        const auto log = [&](const QString &m) {
            rejeita(m, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
        };
        const bool titulo = item.TIPO == QLatin1String("D");
        if (titulo && item.DATA_BAIXA) log(QStringLiteral("Título já está liquidado!"));
        if (titulo && DocumentoValido) {
            const bool fisica = item.TIPO_PESSOA == QLatin1String("F");
            if (!DocumentoValido(fisica, item.CGC_FORNECEDOR))
                log((fisica ? QStringLiteral("CPF ") : QStringLiteral("CNPJ ")) + item.CGC_FORNECEDOR
                    + QStringLiteral(" está inválido!"));
        }
        if (Gerador.VerificaItemAntesDaModalidade) Gerador.VerificaItemAntesDaModalidade(Remessa, item, rejeita);
        if (EmBranco(item.MODALIDADE_PAGAMENTO))
            log(Gerador.MensagemModalidade.isEmpty() ? QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")
                                                     : Gerador.MensagemModalidade);
        if (Gerador.VerificaItem) Gerador.VerificaItem(Remessa, item, rejeita);
    }
    // Items that passed every check may still hold values their layout
    // cannot carry: those are rejections too, found before a file is begun.
    if (plano.Rejeicoes.empty()) plano.Arquivo = Gerador.Gera(Remessa, rejeita, {});
    return plano;
}
