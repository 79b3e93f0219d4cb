#pragma once
// Citibank's supplier-payment file (bank 745): one "PAY" record of 600
// characters per item, whatever its modality, numbered from 2, and one
// closing "TRL" record of 100 characters. There is no header record.

#include "remittance/CampoRemessa.h"
#include "remittance/ModeloRemessa.h"
#include "remittance/PagFor500.h"
#include "remittance/PlanoRemessa.h"

#include <functional>

struct TContextoCitibank {
    const TRemessa *Remessa = nullptr;
    const TItemRemessa *Item = nullptr;
    Currency Valor;               // the amount of the item's "PAY" record
    int Sequencia = 1;            // raised before each "PAY" record: the first carries 2
    int Pagamentos = 0;           // "PAY" records written
    Currency TotalPago;           // sum of the amounts the "PAY" records carry

    const TPagamentoRemessa &Pag() const { return Remessa->Pagamento; }
    const TParametroRemessa &Par() const { return Remessa->Parametro; }
    const TItemRemessa &It() const { return *Item; }
};

using TRegistroCitibank = TLeiauteRegistro<TContextoCitibank>;

struct TLeiauteCitibank {
    TRegistroCitibank Pagamento;   // "PAY"
    TRegistroCitibank Trailer;     // "TRL"
};

const TLeiauteCitibank &LeiauteCitibank600();

// The item amount a "PAY" record carries: VALOR_BRUTO less charges plus
// reductions (a transfer has none).
Currency ValorPagamentoCitibank(const TRemessa &remessa, const TItemRemessa &item);

// The bank's own item check: an administrative cheque ("073") of a title
// needs its branch of destination.
void VerificaItemCitibank(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// Writes the file. A batch without items gives no line: nothing to send.
// `Valor_Total_Gerado` adds VALOR_BRUTO (what the file check compares with
// the batch total) while the "TRL" total adds the amounts of the "PAY"
// records, as the bank reads them.
TArquivoGerado GeraArquivoCitibank(const TLeiauteCitibank &leiaute, const TRemessa &remessa,
                                   const TRejeicaoRemessa &rejeita,
                                   const std::function<void(const QString &)> &Grava = {});

// The generator the export runs: the frame's common checks (the CPF/CNPJ
// one when VALIDAR_CNPJ_CPF is 1), the branch check, and this writer.
TGeradorRemessa GeradorRemessaCitibank();
