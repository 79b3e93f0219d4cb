#pragma once
// The face of a payment cheque on continuous cheque forms of a matrix
// printer: the amount, the amount in words over two lines, the payee, the
// place and date and the year, at the positions the bank's cheque layout
// gives, several cheques side by side on one form row.
//
// These routines only compose the pages of an open job; choosing the
// cheques, the printer set-up and writing the numbers to the bank movements
// belong to the cheque printing form.

#include "platform/rtl/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

class TRDprint;

// The cheque layout of a bank (its KORVA_FIN.BANCO columns).
struct TLeiauteCheque {
    int Largura = 80;             // LARGURA: columns of one cheque
    int QuantidadeCheques = 1;    // QUANTIDADE_CHEQUES: cheques side by side
    int QuantidadeLinhas = 24;    // QUANTIDADE_LINHAS: lines of one form row
    bool Oitavos = false;         // IMPRESSAO_OITAVOS = 1: 8 lines per inch
    int LinhaValor = 1, ColunaValor = 1;
    int LinhaExtenso1 = 1, ColunaExtenso1 = 1;
    int LinhaExtenso2 = 1, ColunaExtenso2 = 1;
    int LinhaNominal = 1, ColunaNominal = 1;
    int LinhaData = 1, ColunaData = 1;
    int LinhaAno = 1, ColunaAno = 1;
};

struct TChequeFace {
    Currency Valor;
    QString Nominal;
    QDate Data;
    // IMPRIMIR_VALOR_EXTENSO of the company's parameters (false without a row).
    bool ImprimirValorExtenso = false;
};

struct TLinhasExtenso {
    QString Linha1;
    QString Linha2;
};

// The value as the face prints it: "###,###,##0.00".
QString ValorCheque(Currency valor);

// The two lines of the amount in words W, upper-cased (a to z only), laid
// over 110 positions and closed with "*" and ")"; with the value repeated
// (valorRepetido not empty) line 1 starts with "(" + value + ")(" and both
// lines give up the value's length.
TLinhasExtenso LinhasExtensoCheque(const QString &W, const QString &valorRepetido);

// The page settings of the layout: lines per inch, columns of a form row
// (LARGURA × QUANTIDADE_CHEQUES) and its lines.
void AplicaLeiauteCheque(TRDprint &impressora, const TLeiauteCheque &leiaute);

// Prints the faces on the open job, in order: slot k of a form row at column
// offset LARGURA × k, a new page once a row is full. cidade is the company's.
void ImprimeFacesCheque(TRDprint &impressora, const TLeiauteCheque &leiaute, const QString &cidade,
                        const std::vector<TChequeFace> &cheques);
