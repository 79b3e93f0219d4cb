#pragma once
// The cashier slip printer's texts: the authentication line that the
// settlement, its confirmation and its cancellation print and keep in the
// cashier's journal, and the summary slip closing an authentication. Pure
// text: no port, no database; amounts come in as Currency and are written
// with the module's format settings (decimal ",").

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>

struct TDadosAutenticacao {
    std::int64_t CodigoEmpresa = 0;
    std::int64_t IdTransacaoLiquidacao = 0;
    std::int64_t Sequencial = 0;
    TDateTime Data = 0;
    QString Usuario;
    std::int64_t CodigoCliente = 0;
    std::int64_t SequencialTituloReceber = 0;
    Currency ValorLiquidado;
    // '+' settled, '-' cancelled, '*' a repeated print.
    QChar Sinal = QLatin1Char('+');
};

// One authentication line, from ESC SI to ESC "P". Numbers wider than their
// field widen it: nothing is cut but the user name (10 characters).
QString LinhaAutenticacao(const TDadosAutenticacao &Dados);

// The same line with another sign (the '*' copy of a repeated print).
QString LinhaAutenticacaoComSinal(const QString &Linha, QChar Sinal);

struct TTotalTipoBaixa {
    QString TipoBaixa;   // the kind's name; empty for a kind without one
    Currency Total;
};

// The summary slip: the grand total and one line per settlement-type kind,
// in the order given, each part ending with LF as the printer expects.
QString ResumoAutenticacao(const QList<TTotalTipoBaixa> &Totais, Currency TotalGeral);

// An amount as the slip prints it: "$" and two decimals, no thousands.
QString ValorAutenticacao(Currency Valor);

// Whether settlements and their cancellations are authenticated on the slip
// printer: when the configuration asks for it, except in a company of
// activity branch "ESCO" whose current printer's name, cut or padded on the
// left to 8 characters, is not exactly "bematech". No printer: empty name.
bool AutenticaNaImpressora(bool Configuracao, const QString &RamoAtividade, const QString &ImpressoraPadrao);
