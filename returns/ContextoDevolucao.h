#pragma once
// ContextoDevolucao: the state of the host's merchandise-return screen that
// the return wizard and the forms it opens read, and the wizard's outputs.
// The caller fills it before showing the wizard and keeps it unchanged
// while the wizard is open; nothing here owns the datasets it points to.

#include "platform/rtl/Currency.h"

#include <QString>
#include <functional>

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

    // The rest of the return screen's state, read by the wizard and the
    // forms it opens.
    double codigo_empresa = 0;
    double codigo_cliente = 0;
    // the supplier code under which the customer is paid back
    double codigo_fornecedor = 0;
    double sequencial_nota_saida = 0;
    // value of the payable made out to the customer
    Currency valor_devolucao;
    QString placa_veiculo;
    QString numero_lacre;
    double sequencial_transportadora = 0;
    // Removes the current row of itens and hands the item back to the return
    // screen.
    std::function<void()> retira_item;
    // the open receivable titles of an order, parameter SEQUENCIAL_PEDIDO
    QString sql_titulos_pedido;
    // the settlement form's open titles, in its return mode
    QString sql_titulos_abertos;

    // The wizard's outputs: True when it ended through a "&Concluir"; 1 from
    // its showing until it is concluded on its last page.
    bool concluido = false;
    int assistente_iniciado = 0;
};
