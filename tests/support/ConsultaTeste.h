#pragma once
// Statements of a database test through the dataset layer, as the module
// sends them: bound parameters of the kinds the tests use, the first value
// of a query, and the error text of a statement expected to fail.

#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"

#include <QString>
#include <initializer_list>
#include <variant>

namespace korvatest {

using ValorParametro = std::variant<int, Currency, TDateTime, QString>;
struct Parametro {
    const char *nome;
    ValorParametro valor;
};

inline void LigaParametros(TQuery &q, std::initializer_list<Parametro> parametros)
{
    for (const Parametro &a : parametros) {
        TParam &p = q.ParamByName(QString::fromLatin1(a.nome));
        if (auto i = std::get_if<int>(&a.valor)) p.SetAsInteger(*i);
        else if (auto c = std::get_if<Currency>(&a.valor)) p.SetAsCurrency(*c);
        else if (auto d = std::get_if<TDateTime>(&a.valor)) p.SetAsDateTime(*d);
        else p.SetAsUntypedText(std::get<QString>(a.valor));
    }
}

// Statements on the open database of the given name.
class ConsultaTeste {
public:
    explicit ConsultaTeste(QString banco) : m_banco(std::move(banco)) {}

    void Executa(const QString &sql, std::initializer_list<Parametro> parametros = {}) const
    {
        TQuery q(QStringLiteral("Q"), m_banco);
        q.SQL().Add(sql);
        LigaParametros(q, parametros);
        q.ExecSQL();
    }
    // The first column of the first row, "<nulo>" or "<sem linha>".
    QString Texto(const QString &sql, std::initializer_list<Parametro> parametros = {}) const
    {
        TQuery q(QStringLiteral("Q"), m_banco);
        q.SQL().Add(sql);
        LigaParametros(q, parametros);
        q.Open();
        if (q.Eof()) return QStringLiteral("<sem linha>");
        return q.Fields(0)->IsNull() ? QStringLiteral("<nulo>") : q.Fields(0)->AsString();
    }
    // The error text of a statement expected to fail; empty when it succeeded.
    QString Falha(const QString &sql, std::initializer_list<Parametro> parametros = {}) const
    {
        try {
            Executa(sql, parametros);
        } catch (const Exception &e) {
            return e.Message();
        }
        return {};
    }

private:
    QString m_banco;
};

} // namespace korvatest
