#pragma once
// The titles of one settlement transaction as the cashier's journal lines
// need them (parameter ID_TRANSACAO_LIQUIDACAO): the transaction's account,
// user, date and local company, each title with its settled value, the last
// title row's key (ULTIMO_ID) and the cashier's last journal sequence
// (SEQUENCIAL). The authentication print and the cancellation that records
// the lines without printing read the same statement.

#include <QString>

QString SqlTitulosTransacao(const QString &Tag);

// The open, updated and received values of a title, converted into the
// transaction's currency when a foreign currency is configured: the column
// Nome of KORVA_FIN.PKG_TITULO_RECEBER.Funcao for the title TR, the
// transaction TL and the configuration row CFG, ending in a comma.
QString ValorConvertido(const char *Funcao, const char *Nome);
