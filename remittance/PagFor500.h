#pragma once
// The PAG-FOR supplier-payment file of bank 237 ("CNAB 500"): one header, one
// detail record per item, one trailer, every record 500 characters and
// numbered from 1 in positions 495-500.

#include "remittance/CampoRemessa.h"
#include "remittance/ModeloRemessa.h"

#include <functional>

// The amounts of an item: surcharges are expenses and late charge,
// reductions rebate and discount.
struct TValoresItemPagFor {
    Currency Despesas;
    Currency Encargos;     // late charge
    Currency Abatimento;   // rebate
    Currency Desconto;
    Currency Reducoes() const { return Abatimento + Desconto; }
    Currency Acrescimos() const { return Despesas + Encargos; }
};

struct TContextoPagFor {
    const TRemessa *Remessa = nullptr;
    const TItemRemessa *Item = nullptr;
    TValoresItemPagFor Valores;
    int Sequencia = 0;               // record sequence, 1 for the header
    int ContadorRegistros = 0;       // detail records written
    Currency TotalGerado;            // sum of VALOR_BRUTO written

    const TPagamentoRemessa &Pag() const { return Remessa->Pagamento; }
    const TParametroRemessa &Par() const { return Remessa->Parametro; }
    const TItemRemessa &It() const { return *Item; }
};

using TRegistroPagFor = TLeiauteRegistro<TContextoPagFor>;

struct TLeiautePagFor {
    TRegistroPagFor Header;
    TRegistroPagFor Detalhe;
    TRegistroPagFor Trailer;
};

const TLeiautePagFor &LeiautePagFor500();

// The four amounts of an item (all 0 for a transfer, TIPO 'T'): the first
// charge (expenses, or the fine of a late title without them), the second
// (fine or interest of a late title), the first reduction (rebate, else the
// title's discount while its date has not passed) and the second (the
// discount after a rebate, else the daily discount up to the due date).
// The layouts that write charges and reductions this way share the rule.
TValoresItemPagFor ValoresItemPagamento(const TRemessa &remessa, const TItemRemessa &item);
// The same for PAG-FOR, where a bill read without its value (modality 31,
// VALOR_DOCUMENTO 0) carries none.
TValoresItemPagFor ValoresItemPagFor(const TRemessa &remessa, const TItemRemessa &item);

// The layout's own item checks, after the frame's common ones.
void VerificaItemPagFor(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// Writes the file as GeraArquivoCnab240 does. A batch without items gives no
// line and no rejection: nothing to send.
TArquivoGerado GeraArquivoPagFor(const TLeiautePagFor &leiaute, const TRemessa &remessa,
                                 const TRejeicaoRemessa &rejeita,
                                 const std::function<void(const QString &)> &Grava = {});
