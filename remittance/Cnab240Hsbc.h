#pragma once
// HSBC's CNAB 240 payment file (bank 399): one lote per pair of service type
// and payment modality, segments A and B for credits and transfers (and D
// after them for an INSS contribution, modality 34), J for bills. Its record
// tables run on the CNAB 240 engine; a credit's lote sums what is credited,
// a bill's lote the title's value.

#include "remittance/Cnab240.h"
#include "remittance/PlanoRemessa.h"

const TLeiauteCnab240 &LeiauteCnab240Hsbc();

// The bank's item checks, after the frame's common ones, in the bank's
// order; then the items its file cannot carry (no service type, a bill
// without its bar code digit), which are refused before a file is begun.
void VerificaItemCnab240Hsbc(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The generator the export runs: the layout's checks and writer, with the
// CPF/CNPJ check of the frame when VALIDAR_CNPJ_CPF is 1.
TGeradorRemessa GeradorRemessaHsbc();
