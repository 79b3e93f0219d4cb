#pragma once
// The check of a written remittance file: it rereads the file and compares
// its record widths, header and trailer records, record counts and value
// total with what the generator recorded while writing. The rules of every
// bank and layout live here, in one place.

#include "remittance/ModeloRemessa.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Record width rules by bank and layout; the first rule that matches wins.
struct TRegraLarguraRemessa {
    std::vector<int> Bancos;        // empty: any bank
    QStringList Leiautes;           // empty: any layout
    int Largura = 0;                // for a rule by line prefix: the width of other lines
    QList<QPair<QString, int>> Prefixos;   // lines beginning with the text have the width
};

inline constexpr int LarguraNaoConferida = -1;

const std::vector<TRegraLarguraRemessa> &RegrasLarguraRemessa();

// The width a line of the file must have: 0 when no rule knows the bank and
// layout (so the first line fails), LarguraNaoConferida for a line the rules
// leave unchecked.
int LarguraRegistroRemessa(int CodigoBanco, const QString &LeiautePagfor, const QString &Linha);

// ValidaArquivoRemessa: checks the file and tells each failure through
// Mensagem (the frame shows them as information boxes). Returns 1 when any
// check failed, else 0: the value the frame puts in Erro_Remessa. A file that
// cannot be read raises EInOutError.
int ValidaArquivoRemessa(const QString &Arquivo, int CodigoBanco, const QString &LeiautePagfor,
                         const TContadoresRemessa &Contadores,
                         const std::function<void(const QString &)> &Mensagem);

// The same check over lines already read.
int ValidaLinhasRemessa(const QStringList &Linhas, int CodigoBanco, const QString &LeiautePagfor,
                        const TContadoresRemessa &Contadores,
                        const std::function<void(const QString &)> &Mensagem);
