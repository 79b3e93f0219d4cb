#pragma once
// ContextoDevolucao: the state of the host's merchandise-return screen that
// the return wizard and the forms it opens read, and the wizard's outputs.
// The caller fills it before showing the wizard and keeps it unchanged
// while the wizard is open; nothing here owns the datasets it points to.

#include <QString>

class TDataSet;

struct ContextoDevolucao {
    // kind of return: 0 "Devolução" .. 8 "Devolução com Abatimento Outra Venda"
    int tipo_operacao = 0;
    // 0 "Parcial", 1 "Integral"
    int abrangencia = 0;
    bool quebra_peso = false;
    // the returned sales order, and 1 when it was invoiced inside a grouped order
    double sequencial_pedido = 0;
    double pedido_agrupado = 0;
    // the returned items with their totals (TOTAL_DESCONTO, TOTAL_DESCONTO_2,
    // TOTAL_VALOR_ICMS_ST, TOTAL_GERAL, DESCONTO_SOBREPRECO)
    TDataSet *itens = nullptr;
    // the company's row of KORVA_FIN.PARAMETROS
    TDataSet *parametros = nullptr;
    // the representative's commission rows (COMPOSICAO, DESCONTO)
    TDataSet *composicao = nullptr;
    // the return registered on the server
    double id_devolucao_pedido = 0;
};
