#pragma once
// Banco Real's CNAB 240 payment file (bank 356): one lote per pair of service
// type and payment modality, segments A and B for credits, J for bills, O
// (and W for FGTS) for bills paid by bar code, N for taxes. Its record tables
// run on the CNAB 240 engine; every amount the bank reads is the item's face
// value, which the lote trailer sums.

#include "remittance/Cnab240.h"
#include "remittance/PlanoRemessa.h"

const TLeiauteCnab240 &LeiauteCnab240Real();

// Surcharges and reductions of an item as Banco Real and HSBC compute them:
// expenses, then the fine and interest of a late title; the rebate, the
// early-payment discount and the daily discount for the days still to come
// before the original due date. A transfer has neither.
TValoresItemCnab240 ValoresItemCnab240Real(const TRemessa &remessa, const TItemRemessa &item);

// The items the bank's file cannot carry (no service type, a modality that is
// not a number, a bill without its bar code digit, a DARF Simples without
// gross revenue), refused before a file is begun.
void VerificaItemCnab240Real(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The generator the export runs: the layout's checks and writer, its own
// text for an item without modality, the CPF/CNPJ check of the frame when
// VALIDAR_CNPJ_CPF is 1.
TGeradorRemessa GeradorRemessaReal();
