#pragma once
// The boletos of an outgoing invoice on the pre-printed forms of a matrix
// printer: one title a page, dates, amounts, texts and the payer filled in
// at the form's lines and columns, and the bank number each title gets.
//
// Each routine takes the host's dataset of titles and the host's printer
// (both owned by the host). The bank numbers and the printed state "I" are
// written only when the printer set-up was confirmed and the printer took
// the job, all together in one unit of work: inside the host's open
// transaction as a savepoint (the host's own work is never committed here),
// otherwise as a transaction of their own. A cancelled set-up ends the
// routine with a silent abort, nothing printed and nothing written.

class TQuery;
class TRDprint;

namespace korvaboleto {

void ImprimeBoletosNotaSaidaBancoDoBrasil(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaBradesco(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaCredinosp(TQuery **titulos, TRDprint **impressora);
void ImprimeBoletosNotaSaidaReal(TQuery **titulos, TRDprint **impressora);
void ImpressaoBoletoBravenor(TQuery **titulos, TRDprint **impressora);

} // namespace korvaboleto
