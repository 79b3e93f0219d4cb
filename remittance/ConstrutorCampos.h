#pragma once
// Field builders for a layout table over any record context, named after the
// layouts' own notation (Z zeros, B blanks, T name, M cents, X exact), so
// that a table reads like the bank's. A layout's tables are written in a
// class deriving from TConstrutorCampos<its context>.

#include "remittance/CampoRemessa.h"

#include <utility>
#include <vector>

template <class C>
struct TConstrutorCampos {
    using Campo = TCampo<C>;
    using Campos = std::vector<Campo>;

    static Campo Fx(int inicio, const char *literal, const char *nome = "")
    {
        return campo::Fixo<C>(inicio, QString::fromUtf8(literal), QString::fromUtf8(nome));
    }
    static Campo Bl(int inicio, int largura) { return campo::Brancos<C>(inicio, largura); }
    static Campo Zr(int inicio, int largura) { return campo::Zerados<C>(inicio, largura); }
    // Zeros on the left; corte > 0 takes the first corte characters first,
    // without it a longer value is refused.
    template <class F> static Campo Z(const char *nome, int inicio, int largura, F f, int corte = 0)
    {
        return campo::Zeros<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
    }
    // Blanks on the right, same rule.
    template <class F> static Campo B(const char *nome, int inicio, int largura, F f, int corte = 0)
    {
        return campo::Espacos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
    }
    // A name: cut to the width, upper-cased, accents removed.
    template <class F> static Campo T(const char *nome, int inicio, int largura, F f)
    {
        return campo::Texto<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
    // Whole cents, half away from zero, zeros on the left; never cut.
    template <class F> static Campo M(const char *nome, int inicio, int largura, F f)
    {
        return campo::Centavos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
    // A value the source gives at exactly the field's width.
    template <class F> static Campo X(const char *nome, int inicio, int largura, F f)
    {
        return campo::Exato<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
    }
};

template <class C>
std::vector<TCampo<C>> operator+(std::vector<TCampo<C>> a, const std::vector<TCampo<C>> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A date as six digits in the given pattern ("ddmmyy", "yymmdd"); an absent
// date is written as zeros.
inline QString DataSeisDigitos(const std::optional<TDateTime> &data, const QString &formato)
{
    if (!data || data->IsZero()) return QStringLiteral("000000");
    return FormatDateTime(formato, *data);
}
