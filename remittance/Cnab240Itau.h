#pragma once
// Itaú's CNAB 240 payment file (bank 341): one lote per pair of service type
// and payment modality, A and B for credits and PIX, A, B, J and J-52 for a
// PIX QR code, J, J-52 and B for bills, O for bills paid by their typed
// line, N and B for taxes; the lote trailer follows the kind of the last
// item written. Its record tables run on the CNAB 240 engine.

#include "remittance/Cnab240.h"
#include "remittance/PlanoRemessa.h"

const TLeiauteCnab240 &LeiauteCnab240Itau();

// Surcharges and reductions as the bank's file carries them (the payment
// date is the batch's, today is the run's clock); none for a transfer.
TValoresItemCnab240 ValoresItemCnab240Itau(const TRemessa &remessa, const TItemRemessa &item);

// The bank's item checks that come before the common modality check.
void VerificaItemCnab240ItauAntes(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);
// The items this layout cannot carry, refused before a file is begun.
void VerificaItemCnab240Itau(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The generator the export runs: the layout's checks and writer, with the
// CPF/CNPJ check of the frame when VALIDAR_CNPJ_CPF is 1.
TGeradorRemessa GeradorRemessaItau();
