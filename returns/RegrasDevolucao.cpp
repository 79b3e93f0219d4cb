#include "returns/RegrasDevolucao.h"

namespace devolucao {

QString LetraDevolucao(int tipoOperacao, bool quebraPeso)
{
    if (quebraPeso)
        return QStringLiteral("Q");
    switch (tipoOperacao) {
    case 1:
        return QStringLiteral("R");
    case 3:
    case 4:
        return QStringLiteral("B");
    case 8:
        return QStringLiteral("O");
    default:
        return QStringLiteral("D");
    }
}

QString ColunaInstrucao(int tipoOperacao, int abrangencia, bool quebraPeso)
{
    // The first matching row wins: a weight loss of a plain return is a
    // classification before it is a partial or whole return.
    if ((tipoOperacao == 0 && quebraPeso) || tipoOperacao == 6)
        return QStringLiteral("CLASSIFICACAO_SEM_ENVIO");
    if (tipoOperacao == 0 || tipoOperacao == 1) {
        if (abrangencia == 0)
            return QStringLiteral("CODIGO_INSTRUCAO_PARCIAL");
        if (abrangencia == 1)
            return QStringLiteral("CODIGO_INSTRUCAO_INTEGRAL");
        return QString();
    }
    if (tipoOperacao == 3 || tipoOperacao == 4)
        return QStringLiteral("CODIGO_BONIFICACAO");
    if (tipoOperacao == 8)
        return QStringLiteral("DEVOLUCAO_OUTRA_VENDA_S_ENVIO");
    return QString();
}

} // namespace devolucao
