#pragma once
// Unit U_KORVA, the boleto homologation check: a boleto is issued for a
// current account and collection species only once the pair was approved
// with the bank (KORVA_FIN.HOMOLOGACAO_BOLETO).

#include <QString>

// True when the pair has a homologation row whose HOMOLOGADO is set (not 0
// and not null); a row still in homologation does not count. Otherwise,
// with Mostra, warns naming the account (Conta, as the user knows it) and
// the species formatted "00000", and returns false. Server errors propagate.
bool BoletoHomologado(const QString &Conta, bool Mostra, double SequencialContaCorrente, double IdEspecieCobranca);

// True when the pair has a homologation row still in homologation (its
// HOMOLOGADO is 0 or null): such a pair may issue boletos one title at a
// time, each one storing the reference of its settings. False for a
// homologated pair and for a pair without a row. Server errors propagate.
bool BoletoEmHomologacao(double SequencialContaCorrente, double IdEspecieCobranca);
