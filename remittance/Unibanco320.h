#pragma once
// Unibanco's own payment file (bank 409), 320 characters a record: one
// header, one detail record per item (type "2" for credits, orders, taxes and
// other banks' bills, type "1" for the bank's own bills, modality 30), one
// trailer, every record numbered in its last six positions. Type "2" records
// carry the bank's control number at 263-280.

#include "remittance/CampoRemessa.h"
#include "remittance/ModeloRemessa.h"
#include "remittance/PlanoRemessa.h"

#include <QString>
#include <functional>
#include <map>

// The amounts of an item as the layout writes them.
struct TValoresItemUnibanco {
    Currency Encargos;    // charges: expenses or fine, then fine or late charge
    Currency Reducoes;    // reductions: rebate or discount, then discount or daily discount
    Currency ValorFace;   // VALOR_BRUTO - charges + reductions
};

struct TContextoUnibanco {
    const TRemessa *Remessa = nullptr;
    const TItemRemessa *Item = nullptr;
    TValoresItemUnibanco Valores;
    int Sequencia = 0;          // record number, 1 for the header
    Currency TotalGerado;       // face values of the detail records written
    // The generation date and the batch's payment date as the records carry
    // them (DDMMYY), formatted once per file.
    QString Hoje;
    QString DataPagamento;

    const TPagamentoRemessa &Pag() const { return Remessa->Pagamento; }
    const TParametroRemessa &Par() const { return Remessa->Parametro; }
    const TItemRemessa &It() const { return *Item; }
};

using TRegistroUnibanco = TLeiauteRegistro<TContextoUnibanco>;

struct TLeiauteUnibanco {
    TRegistroUnibanco Header;
    TRegistroUnibanco Trailer;
    // The detail record of each modality, by its two-digit code.
    std::map<QString, TRegistroUnibanco> Detalhes;
};

const TLeiauteUnibanco &LeiauteUnibanco320();

// The nine modalities the layout has a record for.
bool ModalidadeUnibanco(const QString &modalidade);

// The charges, reductions and face value of an item (only the face value,
// VALOR_BRUTO, for a transfer).
TValoresItemUnibanco ValoresItemUnibanco(const TRemessa &remessa, const TItemRemessa &item);

// The favoured account as positions 41-50 of modalities 01 to 03 carry it.
QString ContaFavorecidoUnibanco(const TItemRemessa &item);

// The DARF Simples rate of positions 46-50 (face value over the gross
// revenue, in hundredths of a percent, half to even); a revenue of 0 is
// refused (ECampoRemessa).
QString PercentualDarfSimplesUnibanco(Currency valorFace, Currency receitaBruta);

// The three numbers of the control number: D (the favoured party's data, by
// modality, 18 digits), V (the face value in cents, 13 digits) and T (the
// first character of CODIGO_COMPENSACAO, "0" when empty).
struct TPartesControleUnibanco {
    QString D;
    QString V;
    QString T;
};
TPartesControleUnibanco PartesControleUnibanco(const TItemRemessa &item, Currency valorFace);

// (D + V) x T in exact integers, written as the bank reads it: the product's
// decimal text, zero-filled to at least 18 digits, from position
// max(1, length - 18) on, 18 characters; an empty D gives eighteen "0".
// D, V and T must be digits (ECampoRemessa otherwise).
QString NumeroControleUnibanco(const QString &D, const QString &V, const QString &T);

// The bank's own item checks (TIPO 'D' only), in its order, before the
// common modality check.
void VerificaItemUnibanco(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// Items the file cannot carry, refused before a file is begun: a modality the
// layout has no record for, a control number whose parts are not digits, a
// DARF Simples whose rate cannot be computed or does not fit.
void VerificaItemArquivoUnibanco(const TRemessa &remessa, const TItemRemessa &item,
                                 const TRejeicaoRemessa &rejeita);

// Writes the file as GeraArquivoCnab240 does. A batch without items gives no
// line: nothing to send.
TArquivoGerado GeraArquivoUnibanco(const TLeiauteUnibanco &leiaute, const TRemessa &remessa,
                                   const TRejeicaoRemessa &rejeita,
                                   const std::function<void(const QString &)> &Grava = {});

// The generator the export runs.
TGeradorRemessa GeradorRemessaUnibanco();
