#pragma once
// What the cheque printing form does with the database: the session's own
// list of cheques to print, the bank / agency / account checks, numbering a
// batch in the list, and printing the faces of a batch with the numbers and
// payees written to the bank movements.
//
// The list lives in a temporary table of the form's connection, so every
// session has its own and no other user's list changes.

#include "bank-return/FaceCheque.h"
#include "platform/rtl/Currency.h"

#include <QString>
#include <optional>
#include <vector>

class TDatabase;
class TRDprint;

namespace cheque {

// The name under which the list is read (the connection's temporary table).
inline constexpr char16_t TabelaLista[] = u"work_cheque";

// Builds the list afresh (a list left over is dropped first): every cheque
// (species "CHE") whose document is still "-", of every account, to print.
void CriaLista(TDatabase *db);
// Drops the list; nothing when it does not exist.
void DescartaLista(TDatabase *db);

struct TBanco {
    QString Nome;
    qint64 ContaPadrao = 0;   // the bank's default account, 0 when none
};
struct TAgencia {
    qint64 Sequencial = 0;
    QString Nome;
};
struct TConta {
    qint64 Sequencial = 0;
    QString Nome;
};
struct TContaPadrao {
    QString CodigoAgencia;
    QString NumeroConta;
};

std::optional<TBanco> Banco(TDatabase *db, qint64 codigoBanco);
std::optional<TAgencia> Agencia(TDatabase *db, qint64 codigoBanco, const QString &codigoAgencia);
// Only accounts of the company, as the account lookup offers them.
std::optional<TConta> Conta(TDatabase *db, qint64 sequencialAgencia, qint64 codigoEmpresa,
                            const QString &numeroConta);
std::optional<TContaPadrao> ContaPadrao(TDatabase *db, qint64 sequencialContaCorrente);

// The error the print button shows for the first and last numbers, empty
// when they may be used.
QString ErroNumeracao(qint64 primeiro, qint64 ultimo);

struct TChequeLista {
    qint64 Movimento = 0;
    QString Documento;
    QString Nominal;
    Currency Valor;
    QDate Data;
    bool ImprimirValorExtenso = false;
};

// The rows of the account still to print, in the list's order.
std::vector<TChequeLista> ChequesParaImprimir(TDatabase *db, qint64 sequencialConta);
// The first last − first + 1 of them: the batch the numbers are given to.
std::vector<TChequeLista> Lote(TDatabase *db, qint64 sequencialConta, qint64 primeiro, qint64 ultimo);
Currency TotalLista(TDatabase *db, qint64 sequencialConta);

// Numbers the batch in the list from the first number on and returns the
// movement keys numbered, in order.
std::vector<qint64> NumeraLote(TDatabase *db, qint64 sequencialConta, qint64 primeiro, qint64 ultimo);
// Takes the numbered batch out of the list (done while the form is open).
void MarcaLoteFeito(TDatabase *db, const std::vector<qint64> &movimentos);
// "12,15,20": the keys as an IN list.
QString ListaIn(const std::vector<qint64> &movimentos);

// The add dialog: the account's movements not in the list to print, the
// unnumbered ones, or the numbered ones of a period (both dates given, the
// first not after the last: ErroPeriodo).
std::vector<TChequeLista> ChequesParaAdicionar(TDatabase *db, qint64 sequencialConta, bool impressos,
                                               const QDate &inicial, const QDate &final);
// Its statement (parameters :conta, and :inicial and :final as ISO dates for
// the numbered ones), for the dialog that shows it in a grid: DOCUMENTO,
// NOMINAL, VALOR, SEQUENCIAL_MOVIMENTO_BANCARIO first, in this order.
QStringList SqlChequesParaAdicionar(bool impressos);
QString ErroPeriodo(const QDate &inicial, const QDate &final);
// Puts a movement (back) into the list to print; "Este registro já existe !"
// when it is already there (nothing changes), else empty. A row done while
// the form is open returns with the number it had.
QString AdicionaCheque(TDatabase *db, qint64 movimento);

TLeiauteCheque LeiauteBanco(TDatabase *db, qint64 codigoBanco);
QString CidadeEmpresa(TDatabase *db, qint64 codigoEmpresa);

// Prints the faces of the batch: pages composed, then the printer set-up;
// a cancelled set-up raises EAbort and nothing is printed or written.
// Otherwise the numbers and payees are written to the movements in one unit
// of work that is kept only once the printer took the job. Nothing happens
// for an empty batch.
void ImprimeCheques(TDatabase *db, TRDprint &impressora, qint64 codigoBanco, const QString &cidade,
                    qint64 sequencialConta, qint64 primeiro, qint64 ultimo);

} // namespace cheque
