#pragma once
// The field builders every CNAB 240 layout table is written with, named after
// the layouts' own notation (Z zeros, B blanks, T upper then plain, Ta plain
// then upper, D8 DDMMYYYY, M cents), and the small text rules the banks'
// records share. Only layout tables include this.

#include "remittance/Cnab240.h"

#include <utility>
#include <vector>

namespace cnab240 {

using C = TContextoCnab240;
using Campos = std::vector<TCampoCnab240>;

// Literals and zeros get a name where a reader or the file check takes the
// field back.
inline TCampoCnab240 Fx(int inicio, const char *literal, const char *nome = "")
{
    return campo::Fixo<C>(inicio, QString::fromUtf8(literal), QString::fromUtf8(nome));
}
inline TCampoCnab240 Bl(int inicio, int largura) { return campo::Brancos<C>(inicio, largura); }
inline TCampoCnab240 Zr(int inicio, int largura, const char *nome = "")
{
    return campo::Zerados<C>(inicio, largura, QString::fromUtf8(nome));
}
template <class F> TCampoCnab240 Z(const char *nome, int inicio, int largura, F f, int corte = 0)
{
    return campo::Zeros<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
}
template <class F> TCampoCnab240 B(const char *nome, int inicio, int largura, F f, int corte = 0)
{
    return campo::Espacos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
}
template <class F> TCampoCnab240 T(const char *nome, int inicio, int largura, F f)
{
    return campo::Texto<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}
template <class F> TCampoCnab240 Ta(const char *nome, int inicio, int largura, F f)
{
    return campo::TextoSemAcento<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}
template <class F> TCampoCnab240 D8(const char *nome, int inicio, F f)
{
    return campo::Data<C>(QString::fromUtf8(nome), inicio,
                          [f = std::move(f)](const C &c) { return TDataOpcional(f(c)); });
}
template <class F> TCampoCnab240 M(const char *nome, int inicio, int largura, F f)
{
    return campo::Centavos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}

inline Campos operator+(Campos a, const Campos &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline QString Caractere(const QString &texto, int i) { return texto.mid(i, 1); }
inline QString TipoPessoa(const QString &tipo)
{
    return tipo == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2");
}
// The digits of a CPF or CNPJ, cut to the width.
inline QString Inscricao(const QString &texto, int largura) { return SomenteDigitos(texto).left(largura); }

// Positions 1-8 of every record of a lote of a bank that writes its own code
// there: the bank, the lote, the record type.
Campos InicioLoteBanco(const char *banco, const char *tipo);
// Positions 1-14 of such a bank's detail segment: the above, the segment's
// number in its lote and its letter.
Campos InicioDetalheBanco(const char *banco, const char *letra);

// Positions 143-163 of the file header: the file's mark, the moment it was
// written and the batch's number.
Campos GeracaoArquivo();

// Positions 143-222 of the lote header: the company's address.
Campos EnderecoEmpresaLote();

// Positions 21-43 of segment A: the payee's bank, agency and account.
Campos ContaFavorecidoSegmentoA();

// Positions 18-102 of the file and lote headers: the company, the agreement
// code field given (33-52) and the paying account.
Campos BlocoEmpresa(TCampoCnab240 convenio);

// Positions 4-29 of the file trailer: its marks and the counts of lotes and
// records.
Campos ContagensTrailerArquivo();

// Positions 9-59 of the lote trailer: its records (header, segments and the
// trailer itself), the sum of its amounts and zeros.
Campos ContagensTrailerLote();

// Positions 94-177 of segment A: payment date, currency, the amount and the
// date and amount the bank fills in its return.
Campos PagamentoSegmentoA();

// Positions 15-62 of segment B: the favoured party and its street; and
// 83-150: the rest of its address, the due date and the amount.
Campos FavorecidoSegmentoB();
Campos EnderecoSegmentoB();

// Positions 100-182 of segment J: the bill's value, its reductions and
// surcharges, the payment date, the amount paid, and zeros.
Campos ValoresSegmentoJ();

} // namespace cnab240
