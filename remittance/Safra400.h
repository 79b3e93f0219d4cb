#pragma once
// Safra's own supplier-payment file (bank 422, "CNAB 400"): one header, one
// detail record per item and one trailer, every record 400 characters and
// numbered from 1 in positions 395-400. A detail record is a common part
// (1-142) followed by the tail of its kind of payment: account credits,
// cheques or boletos.

#include "remittance/CampoRemessa.h"
#include "remittance/ModeloRemessa.h"
#include "remittance/PagFor500.h"
#include "remittance/PlanoRemessa.h"

#include <functional>

// The tail a modality code takes. The codes are compared whole: "CC", "DOC"
// and "TED" are credits, "CHQ" a cheque, any other code a boleto.
enum class TCaudaSafra { Credito, Cheque, Boleto };
TCaudaSafra CaudaSafra(const QString &modalidade);

struct TContextoSafra {
    const TRemessa *Remessa = nullptr;
    const TItemRemessa *Item = nullptr;
    TValoresItemPagFor Valores;       // charges and reductions of the item
    int Sequencia = 0;                // record sequence, 1 for the header
    Currency TotalGerado;             // sum of VALOR_BRUTO written
    Currency TotalAcrescimos;         // charges of the boleto records written
    Currency TotalReducoes;           // reductions of the boleto records written

    const TPagamentoRemessa &Pag() const { return Remessa->Pagamento; }
    const TParametroRemessa &Par() const { return Remessa->Parametro; }
    const TItemRemessa &It() const { return *Item; }
};

using TRegistroSafra = TLeiauteRegistro<TContextoSafra>;

struct TLeiauteSafra {
    TRegistroSafra Header;
    TRegistroSafra Credito;   // detail of "CC", "DOC", "TED"
    TRegistroSafra Cheque;    // detail of "CHQ"
    TRegistroSafra Boleto;    // detail of every other code
    TRegistroSafra Trailer;
    const TRegistroSafra &Detalhe(TCaudaSafra cauda) const;
};

const TLeiauteSafra &LeiauteSafra400();

// Charges and reductions of an item as the file carries them: none for a
// transfer, and none for a boleto ("COB", "CAB") of a title whose document
// value is zero.
TValoresItemPagFor ValoresItemSafra(const TRemessa &remessa, const TItemRemessa &item);

// Writes the file. A batch without items gives no line: nothing to send.
// A record that cannot be written is rejected through rejeita and the result
// is marked Rejeitado (no lines).
TArquivoGerado GeraArquivoSafra(const TLeiauteSafra &leiaute, const TRemessa &remessa,
                                 const TRejeicaoRemessa &rejeita,
                                 const std::function<void(const QString &)> &Grava = {});

// The generator the export runs: the frame's common checks (the CPF/CNPJ
// one when VALIDAR_CNPJ_CPF is 1) and this writer.
TGeradorRemessa GeradorRemessaSafra();
