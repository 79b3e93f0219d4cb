#pragma once
// Utility and tax payments identified by the FEBRABAN collection code: 44
// digits (segment at 2, value identifier at 3, general digit at 4, value in
// cents at 5-15) and its typed line of four blocks of 11 digits plus a digit.

#include "payables/core/Recusa.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QString>
#include <optional>

struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1;
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    TDateTime DataVencimento;        // 0 = none
    Currency Valor;
};

struct TResultadoArrecadacao {
    std::optional<TRecusa> Recusa;
    TCodBarFEBRABAN Codigo;
};

// Modulus of every digit of a code: 10 when the value identifier is 6 or 7,
// otherwise 11.
int ModuloArrecadacao(QChar IdentificadorValor);

// The due date in the free field (segment 6 from position 24, others from
// 20, as yyyymmdd); none when it is not a date or falls before the title's
// issue date.
TDateTime DataVencimentoArrecadacao(const QString &Codigo, TDateTime DataEmissao);

// Checks and splits a code; the refusal's focus is left to the caller.
TResultadoArrecadacao ValidaCodBarraArrecadacao(const QString &Codigo, TDateTime DataEmissao);

bool VencimentoCodBarraArrecadacao(const QString &Codigo, TDateTime DataEmissao);

// A tab for utilities and taxes with a bar code: the controls a refusal
// sends the focus to.
struct TAbaArrecadacao {
    int Banco = 0;
    QString EditCodigo;
    QString EditBloco[4];
    QString EditVencimento;
    QString EditValor;
    QString RadioLeiaute;
    bool FocoNoCodigo = false;       // Sofisa and Banrisul send the focus back to the code or block 1
};

const TAbaArrecadacao *AbaArrecadacao(int CodigoBancoModalidade);

struct TSaidaBlocoArrecadacao {
    std::optional<TRecusa> Recusa;
    // The 44-digit code once the four blocks are complete; the code's own
    // exit then runs on it.
    std::optional<QString> CodigoBarra;
};

// Leaving block Bloco (1 to 4) of the typed line; Blocos holds the four edits' texts.
TSaidaBlocoArrecadacao VerificaSaidaBlocoArrecadacao(const TAbaArrecadacao &Aba, bool LinhaDigitavel,
                                                     int Bloco, const QString (&Blocos)[4]);
