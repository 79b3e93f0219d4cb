#pragma once
// What the settlement tests read back from the module's connection: rows of
// one text column, a settlement transaction's row counts and the session's
// scratch lists.

#include "forms-base/tests/FormsBaseTestSupport.h"

#include <string>

namespace liquidacaoteste {

inline QStringList Linhas(const QString &sql) { return formsbasetest::LinhasDe(sql); }
inline std::string Junta(const QStringList &linhas) { return linhas.join(QLatin1Char('|')).toStdString(); }

// What the transaction id holds in the three settlement tables.
inline std::string Transacao(double id)
{
    return Junta(Linhas(QStringLiteral(
        "SELECT 'T ' || (SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_LIQUIDACAO WHERE ID_TRANSACAO_LIQUIDACAO = %1) ||"
        " ' TR ' || (SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER WHERE ID_TRANSACAO_LIQUIDACAO = %1) ||"
        " ' TB ' || (SELECT COUNT(*) FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA WHERE ID_TRANSACAO_LIQUIDACAO = %1) L")
                                .arg(id)));
}

// The session's list of a key of KORVA.CLAUSULA_IN, in number order.
inline QStringList Clausula(int chave)
{
    return Linhas(QStringLiteral("SELECT NUMERO L FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY 1").arg(chave));
}

} // namespace liquidacaoteste
