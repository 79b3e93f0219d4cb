#pragma once
// The SQL operator of the criterion a user picks in a list's search box. It
// comes from this fixed table keyed by the item, never from the item's text,
// so no typed or altered item reaches a statement; an unknown item gives none.

#include <QList>
#include <QPair>
#include <QString>

namespace formularios {

inline QString OperadorDoCriterio(const QString &Item)
{
    static const QList<QPair<QString, QString>> tabela = {
        {QStringLiteral("Contendo"), QStringLiteral("LIKE")}, {QStringLiteral("Iniciado"), QStringLiteral("LIKE")},
        {QStringLiteral("Finalizado"), QStringLiteral("LIKE")}, {QStringLiteral("="), QStringLiteral("=")},
        {QStringLiteral("<"), QStringLiteral("<")}, {QStringLiteral("<="), QStringLiteral("<=")},
        {QStringLiteral(">"), QStringLiteral(">")}, {QStringLiteral(">="), QStringLiteral(">=")},
        {QStringLiteral("<>"), QStringLiteral("<>")}};
    for (const auto &p : tabela)
        if (p.first == Item)
            return p.second;
    return {};
}

} // namespace formularios
