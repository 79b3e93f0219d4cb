#pragma once
// The CPF and CNPJ check components: set the number, read Valid. The number
// may come with its mask ("123.456.789-09", "12.345.678/0001-95"): dots,
// dashes, slashes and spaces are ignored. It is valid when it has exactly 11
// (CPF) or 14 (CNPJ) digits, not all the same, and both check digits are
// right by the Receita Federal's modulus-11 rules. Anything else, the empty
// text included, is invalid.

#include "platform/ui/Classes.h"

#include <QString>

bool CPFValido(const QString &numero);
bool CNPJValido(const QString &numero);

class TCheckCPF : public TComponent {
    KORVA_CLASS(TCheckCPF, TComponent)
public:
    explicit TCheckCPF(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
    const QString &CPF() const { return m_numero; }
    void SetCPF(const QString &numero) { m_numero = numero; m_valido = CPFValido(numero); }
    bool Valid() const { return m_valido; }
private:
    QString m_numero;
    bool m_valido = false;
};

// The CNPJ was once called CGC; the component keeps that name.
class TCheckCGC : public TComponent {
    KORVA_CLASS(TCheckCGC, TComponent)
public:
    explicit TCheckCGC(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
    const QString &CGC() const { return m_numero; }
    void SetCGC(const QString &numero) { m_numero = numero; m_valido = CNPJValido(numero); }
    bool Valid() const { return m_valido; }
private:
    QString m_numero;
    bool m_valido = false;
};
