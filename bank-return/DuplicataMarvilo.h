#pragma once
// The Marvilo duplicata print: the duplicatas of the invoices the host's
// invoice form chose, 36 lines each in condensed print, written to "Dup.txt"
// and sent to the matrix printer; each title printed goes from generated
// ('G') to printed ('I').

#include "platform/rtl/Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

class TDatabase;
class TQuery;
class TRDprint;

namespace duplicata {

struct TDuplicataMarvilo {
    qint64 Titulo = 0;            // sequencial_titulo_receber
    QString DataEmissao;          // "dd/mm/yyyy"
    qint64 NotaSaida = 0;
    Currency Valor;
    QString NumeroTitulo;
    QString DataVencimento;       // "dd/mm/yyyy"
    QString RazaoSocial;
    QString Endereco;
    QString Descricao;            // the customer's city
    QString Uf;
    QString Cep;
    QString Cgc;
    QString InscricaoEstadual;
};

// The 36 lines of one duplicata.
QStringList LinhasDuplicataMarvilo(const TDuplicataMarvilo &d);
// The whole file: every duplicata, then the closing line (condensed off).
QStringList ArquivoDuplicataMarvilo(const std::vector<TDuplicataMarvilo> &duplicatas);

// What the print reads of the host's invoice form.
struct TMembrosMarvilo {
    TQuery *Duplicata = nullptr;          // the duplicata query
    QStringList *TextoBase = nullptr;     // its base text
    qint64 Romaneio = 0;                  // SEQUENCIAL_ROMANEIO of the invoice's current row
    TQuery *VerificaMarchant = nullptr;   // parameter SEQUENCIAL_ROMANEIO, column QUANTIDADE
    QStringList TextoMarchant;            // the alternative duplicata statement
};

// Prints the duplicatas of the invoices in KORVA.CLAUSULA_IN key 0. The
// alternative statement serves this call only: the base text stays. The
// titles are marked 'I' in one unit of work kept only once the printer took
// the file. Returns the path of "Dup.txt".
QString ImprimeDuplicataMarvilo(const TMembrosMarvilo &membros, const TRDprint &impressora);

} // namespace duplicata
