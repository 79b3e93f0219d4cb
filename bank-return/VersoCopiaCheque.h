#pragma once
// The two prints that go with the cheques of the cheque printing form: the
// back of each cheque, on the same continuous forms, naming the payable
// titles the cheque pays; and the copy of each cheque for the payer's files
// ("Cheque.txt", pages of 34 lines), repeating the cheque and listing the
// titles paid with their net values. Both follow the form's list to print.

#include "bank-return/FaceCheque.h"
#include "platform/rtl/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDatabase;
class TRDprint;

namespace cheque {

struct TTituloVerso {
    QString Especie;        // CODIGO_ESPECIE
    QString Numero;         // NUMERO_TITULO
    QString NumeroBanco;    // NUMERO_TITULO_BANCO, empty when null
};

// "DUP-748-1, NF-2": species and bank number of each title, or its own number
// when the bank number is "." or "-".
QString ListaTitulosVerso(const std::vector<TTituloVerso> &titulos);

// The backs on the open job, one per non-empty list, side by side as the
// faces are; an empty list (a cheque paying no title) takes no slot.
void ImprimeVersosCheque(TRDprint &impressora, const TLeiauteCheque &leiaute, const std::vector<QString> &listas);

// The titles a movement pays, in the back's order.
std::vector<TTituloVerso> TitulosVerso(TDatabase *db, qint64 movimento);

// The backs of the account's list to print: composed, then the printer
// set-up (cancelled: EAbort, nothing printed), then handed to the printer.
void ImprimeVersos(TDatabase *db, TRDprint &impressora, qint64 codigoBanco, qint64 sequencialConta);

struct TTituloCopia {
    QString Especie;
    QString Numero;          // padded to 10 by the statement
    QString RazaoSocial;     // padded to 40 (38 for a commitment)
    Currency ValorLiquido;
};
struct TCopiaCheque {
    QString NomeBanco;
    QDate Data;
    QString Documento;
    QString Nominal;
    Currency Valor;          // the list's value of the cheque
    std::vector<TTituloCopia> Titulos;
};

// The lines of the copies, numbered from primeiraCopia on.
QStringList LinhasCopiasCheque(const std::vector<TCopiaCheque> &copias, const QString &codigoAgencia,
                               qint64 primeiraCopia);

// What the copy of a movement shows; none when it pays no title and has no
// commitment (or is no cheque). valor is the list's value of the cheque.
std::optional<TCopiaCheque> CopiaCheque(TDatabase *db, qint64 movimento, qint64 codigoBanco, Currency valor);

// Writes the copies of the account's list to "Cheque.txt" and sends it to
// the printer's queue; returns the path written.
QString ImprimeCopias(TDatabase *db, const TRDprint &impressora, qint64 codigoBanco, const QString &codigoAgencia,
                      qint64 sequencialConta, qint64 primeiraCopia);

} // namespace cheque
