#pragma once
// The duplicata states of a range of receivable titles, one letter a title in
// key order, read on a connection of its own so that only what was committed
// counts.

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QString>

namespace duplicatateste {

inline QString Situacoes(qint64 primeiro, qint64 ultimo)
{
    HostSession admin(korvatest::AdminConnInfo());
    TDatabase banco(QStringLiteral("Consulta_Situacao_Duplicata"));
    banco.SetHandle(&admin);
    TQuery q(QString(), QStringLiteral("Consulta_Situacao_Duplicata"));
    q.SQL().SetLines({QStringLiteral("SELECT string_agg(situacao_duplicata, '' ORDER BY sequencial_titulo_receber) s"),
                      QStringLiteral("  FROM korva_fin.titulo_receber"),
                      QStringLiteral(" WHERE sequencial_titulo_receber BETWEEN :primeiro AND :ultimo")});
    q.ParamByName(u"primeiro").SetAsLargeInt(primeiro);
    q.ParamByName(u"ultimo").SetAsLargeInt(ultimo);
    q.Open();
    const QString s = q.FieldByName(u"s")->AsString();
    q.Close();
    banco.SetHandle(nullptr);
    return s;
}

} // namespace duplicatateste
