#pragma once
// The amount-in-words component: a value's text in Brazilian Portuguese.
// One routine serves both forms the prints use: money words (with the
// currency names "real", "reais", "centavo", "centavos") and plain numbers
// (the names left blank, as the promissory note does for a day or a year).
//
// The usual Brazilian convention: groups of three digits joined by a space,
// "e" before the last group when it is below one hundred or a whole hundred
// ("mil e um", "mil e cem", "mil duzentos e trinta"), "mil" without "um",
// and "de reais" right after milhão/milhões when nothing lies below them.

#include "platform/rtl/Currency.h"
#include "platform/ui/Classes.h"

#include <QString>

struct TNomesMoeda {
    QString Singular = QStringLiteral("real");
    QString Plural = QStringLiteral("reais");
    QString CentavoSingular = QStringLiteral("centavo");
    QString CentavoPlural = QStringLiteral("centavos");

    // Four blank names: the plain number.
    static TNomesMoeda NumeroSimples() { return {QString(), QString(), QString(), QString()}; }
};

// Valor rounded half away from zero to cents. A blank (or only spaces) name
// is left out together with its "de"; a negative value starts with "menos".
QString ValorPorExtenso(Currency Valor, const TNomesMoeda &Nomes = TNomesMoeda());

// The component as the forms hold it (owned by its form): set the names and
// the value, read Texto.
class TExtenso : public TComponent {
    KORVA_CLASS(TExtenso, TComponent)
public:
    explicit TExtenso(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
    TExtenso(TComponent *AOwner, const TNomesMoeda &nomes) : TComponent(AOwner), m_nomes(nomes) {}

    const QString &MoedaSingular() const { return m_nomes.Singular; }
    const QString &MoedaPlural() const { return m_nomes.Plural; }
    const QString &CentavoSingular() const { return m_nomes.CentavoSingular; }
    const QString &CentavoPlural() const { return m_nomes.CentavoPlural; }
    void SetMoedaSingular(const QString &v) { m_nomes.Singular = v; }
    void SetMoedaPlural(const QString &v) { m_nomes.Plural = v; }
    void SetCentavoSingular(const QString &v) { m_nomes.CentavoSingular = v; }
    void SetCentavoPlural(const QString &v) { m_nomes.CentavoPlural = v; }

    Currency Valor() const { return m_valor; }
    void SetValor(Currency valor) { m_valor = valor; }

    QString Texto() const { return ValorPorExtenso(m_valor, m_nomes); }

private:
    TNomesMoeda m_nomes;
    Currency m_valor;
};
