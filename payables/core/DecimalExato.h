#pragma once
// Exact decimal text for numeric columns of any size (codes, counts and
// amounts alike): read from what a user or a bar code gives, shifted and
// shown without ever becoming a double.

#include <QString>
#include <optional>

struct TDecimalExato {
    bool Negativo = false;
    QString Inteiro;   // digits, no leading zeros ("" is zero)
    QString Fracao;    // digits, no trailing zeros

    // "-12.5", "0", as the server's decimal text.
    QString Texto() const;
    bool Zero() const { return Inteiro.isEmpty() && Fracao.isEmpty(); }
    // Moves the point Casas places to the left (a division by 10^Casas).
    TDecimalExato DeslocaEsquerda(int Casas) const;
    // Rounded half away from zero to at most Casas decimals, trailing zeros
    // dropped, "," as separator: the "0.##" pattern when Casas is 2.
    QString FormataSemZeros(int Casas) const;
};

// Digits with an optional sign and an optional decimal part after
// Separador; surrounding blanks allowed. Anything else gives nothing.
std::optional<TDecimalExato> LeDecimal(const QString &Texto, QChar Separador);
