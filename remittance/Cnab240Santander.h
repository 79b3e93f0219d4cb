#pragma once
// Santander's CNAB 240 payment file (bank 033): one lote per pair of service
// type and payment modality that holds items, A and B for credits, I for an
// order of credit (OCT), J and J-52 for bills, O for bills paid by bar code,
// N and B for taxes. The file is named ".TXT". Its record tables run on the
// CNAB 240 engine.

#include "remittance/Cnab240.h"
#include "remittance/PlanoRemessa.h"

const TLeiauteCnab240 &LeiauteCnab240Santander();

// The amounts of an item: V (Valor), the surcharges S (Acrescimos) and the
// discounts U (Reducoes), all but V 0 for a transfer; the title value the
// file carries is T = V - S + U.
TValoresItemCnab240 ValoresItemCnab240Santander(const TRemessa &remessa, const TItemRemessa &item);
Currency ValorTituloSantander(const TValoresItemCnab240 &valores);

// The bank's checks of a title that come before the common modality check.
void VerificaItemCnab240SantanderAntes(const TRemessa &remessa, const TItemRemessa &item,
                                       const TRejeicaoRemessa &rejeita);
// The items this layout cannot carry, refused before a file is begun.
void VerificaItemCnab240Santander(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The generator the export runs: the layout's checks and writer, with the
// CPF/CNPJ check of the frame when VALIDAR_CNPJ_CPF is 1, the file named
// ".TXT" and its own closing message.
TGeradorRemessa GeradorRemessaSantander();
