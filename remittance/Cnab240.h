#pragma once
// The CNAB 240 payment file: the lote engine (file header, one lote per pair
// of document purpose and payment modality, detail segments chosen by the
// modality, lote and file trailers, record counters) and the record tables
// of the generic layout. A bank's own CNAB 240 generator starts from
// LeiauteCnab240Generico() and replaces the records or fields where its
// layout differs; the engine stays the same.

#include "remittance/CampoRemessa.h"
#include "remittance/ModeloRemessa.h"
#include "remittance/PlanoRemessa.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

// The three amounts of an item.
struct TValoresItemCnab240 {
    Currency Valor;        // VALOR_BRUTO
    Currency Acrescimos;   // surcharges: expenses, boleto fee, interest, fine
    Currency Reducoes;     // reductions: rebate, discount, daily discount
};

// What one record of the file is written from.
struct TContextoCnab240 {
    const TRemessa *Remessa = nullptr;
    const TLoteRemessa *Lote = nullptr;
    const TItemRemessa *Item = nullptr;
    TValoresItemCnab240 Valores;
    int SequenciaLote = 0;          // number of this detail segment in its lote
    int RegistrosLote = 0;          // lote header, segments and the lote trailer
    Currency TotalLote;             // sum of VALOR_BRUTO of the lote's items
    int QtdeLotes = 0;              // QTDE_LOTES of the last lote
    int RegistrosArquivo = 0;       // every record of the file, the trailer included
    bool FgtsItemAnterior = false;  // PAGAMENTO_FGTS of the last item read before the lote
    Currency AcrescimosLote;        // surcharges of the lote's items written so far
    Currency ReducoesLote;          // reductions of the lote's items written so far
    const TItemRemessa *UltimoItemArquivo = nullptr;   // the last item written in the file

    const TPagamentoRemessa &Pag() const { return Remessa->Pagamento; }
    const TParametroRemessa &Par() const { return Remessa->Parametro; }
    const TItemRemessa &It() const { return *Item; }
};

using TRegistroCnab240 = TLeiauteRegistro<TContextoCnab240>;
using TCampoCnab240 = TCampo<TContextoCnab240>;

struct TLeiauteCnab240 {
    TRegistroCnab240 HeaderArquivo;
    TRegistroCnab240 HeaderLote;
    TRegistroCnab240 TrailerLote;
    TRegistroCnab240 TrailerArquivo;
    std::map<QString, TRegistroCnab240> Segmentos;   // by name: "A", "B", "J", "J52", "O", "W", "N16" ...

    // The segment names written for one item, in order; empty when the
    // layout has no detail record for the lote's modality.
    std::function<QStringList(const TContextoCnab240 &)> SegmentosDoItem;
    // Layout version of a lote header (positions 14-16); empty when the
    // layout does not know the lote's modality.
    std::function<QString(const TContextoCnab240 &)> VersaoLote;
    // The item checks of the layout, one call per item, in the layout's order.
    std::function<void(const TRemessa &, const TItemRemessa &, const TRejeicaoRemessa &)> VerificaItem;
    // The three amounts of an item.
    std::function<TValoresItemCnab240(const TRemessa &, const TItemRemessa &)> Valores;
    // Whether an item belongs to a lote (the items keep the batch's order).
    std::function<bool(const TItemRemessa &, const TLoteRemessa &)> ItemDoLote;
    // What an item adds to its lote's total; VALOR_BRUTO when not given.
    std::function<Currency(const TContextoCnab240 &)> ValorNoLote;
    // A lote without items is left out of the file: the lotes written are
    // numbered 1, 2, ... and the file trailer counts them.
    bool OmiteLoteSemItens = false;
};

const TLeiauteCnab240 &LeiauteCnab240Generico();

// Names of fields the writer fills with literals and readers take back.
inline constexpr const char *kTipoRegistro = "tipo de registro";          // position 8 of every record
inline constexpr const char *kDataRealPagamento = "data real do pagamento";   // segment A, 155-162
inline constexpr const char *kValorRealPagamento = "valor real do pagamento"; // segment A, 163-177

// Payment modality in its two-digit form ("1" and "01" are the same modality).
QString ModalidadeCnab240(const QString &modalidade);
bool ModalidadeEm(const QString &modalidade, std::initializer_list<const char *> lista);

// Surcharges and reductions as the generic layout computes them: the
// percentage discount only when DATA_DESCONTO1 is not before the payment
// date, the daily discount for the days from today to the original due date.
TValoresItemCnab240 ValoresItemCnab240(const TRemessa &remessa, const TItemRemessa &item);

// Seu número: TIPO followed by SEQUENCIAL_ITEM_PAGAMENTO, trimmed.
QString SeuNumeroCnab240(const TItemRemessa &item);

// The 44-position bar code of segment J.
QString CodigoBarrasSegmentoJ(const TContextoCnab240 &c);
// The same bar code with the due date a bank's layout takes it from: a bill
// read without its value (VALOR_DOCUMENTO 0) is rebuilt from that date's
// factor and VALOR_BRUTO, and its general digit computed again.
QString CodigoBarrasCnab240(const TItemRemessa &item, const TDataOpcional &vencimento);

// The item checks of the generic layout (after the frame's common checks).
void VerificaItemCnab240(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita);

// The items of a lote: same modality, same document purpose (both may be empty).
bool ItemDoLoteCnab240(const TItemRemessa &item, const TLoteRemessa &lote);
// The same, comparing both as text, as the banks' own lote filters do.
bool ItemDoLoteComoTexto(const TItemRemessa &item, const TLoteRemessa &lote);

// Writes the file. Every record that cannot be written is rejected through
// rejeita (with its item's keys, or 0 and 0 for a header or trailer) and the
// result is marked Rejeitado. Without Grava the lines are returned in the
// result; with it each line goes to Grava as it is made. A batch without
// lotes gives no line: there is nothing to send.
TArquivoGerado GeraArquivoCnab240(const TLeiauteCnab240 &leiaute, const TRemessa &remessa,
                                  const TRejeicaoRemessa &rejeita,
                                  const std::function<void(const QString &)> &Grava = {});

// The generator of a bank's own CNAB 240 layout (one that lives as long as
// the module): the layout's item checks and the engine's writer, with the
// frame's CPF/CNPJ check when VALIDAR_CNPJ_CPF is 1.
TGeradorRemessa GeradorRemessaCnab240(const TLeiauteCnab240 &leiaute);
