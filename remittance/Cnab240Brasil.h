#pragma once
// Banco do Brasil's CNAB 240 payment file (bank 001): one lote per pair of
// service type and payment modality, segments A and B for credits, J and
// J-52 for bills, O (and W for FGTS) for bills and taxes paid by bar code, N
// for taxes without one. Its record tables run on the CNAB 240 engine.

#include "remittance/Cnab240.h"
#include "remittance/PlanoRemessa.h"

const TLeiauteCnab240 &LeiauteCnab240Brasil();

// The bank's item checks, after the frame's common ones: the service types
// its modalities allow, the bill data of modalities 30 and 31, and the items
// this layout has no record for (no service type, a modality it does not
// know), which are refused before a file is begun.
void VerificaItemCnab240Brasil(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The percentage of a DARF Simples (V over the gross revenue, in hundredths
// of a percent), rounded half to even; a revenue of 0 is refused.
QString PercentualDarfSimplesBrasil(Currency valor, Currency receitaBruta);

// The generator the export runs: the layout's checks and writer, with the
// CPF/CNPJ check of the frame when VALIDAR_CNPJ_CPF is 1.
TGeradorRemessa GeradorRemessaBrasil();
