#pragma once
// Bradesco's CNAB 240 payment file (bank 237): one lote per pair of service
// type and payment modality, segments A and B for credits (in account, DOC,
// TED), A, B, J and J-52 for PIX, J and J-52 for bills, O (and W for FGTS)
// for bills and taxes paid by bar code, N for taxes without one. Its record
// tables run on the CNAB 240 engine.

#include "remittance/Cnab240.h"
#include "remittance/PlanoRemessa.h"

const TLeiauteCnab240 &LeiauteCnab240Bradesco();

// The bank's item checks, after the frame's common ones, in the bank's
// order; then the items its file cannot carry (no service type, a modality
// it has no record for, a QR code longer than its fields, a DARF Simples
// without gross revenue), which are refused before a file is begun.
void VerificaItemCnab240Bradesco(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The generator the export runs: the layout's checks and writer, with the
// CPF/CNPJ check of the frame when VALIDAR_CNPJ_CPF is 1.
TGeradorRemessa GeradorRemessaBradescoCnab240();
