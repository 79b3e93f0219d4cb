#include "bank-return/NumeracaoCheque.h"

#include "platform/db/Query.h"

qint64 ProximoNumeroCheque(TDatabase *db, qint64 sequencialContaCorrente)
{
    // Compared as text, "9" would pass for greater than "10" and the next
    // cheque would repeat a number already issued.
    TQuery q(QStringLiteral("Q_Numero_Cheque"));
    q.SetDatabase(db);
    q.SQL().SetLines({
        QStringLiteral("select max(cast(documento as numeric)) documento from korva_fin.movimento_bancario "),
        QStringLiteral("where sequencial_conta_corrente = :sequencial "),
        QStringLiteral("  and codigo_especie_movimento = 'CHE' "),
        QStringLiteral("  and documento <> '-' "),
        QStringLiteral("  and documento ~ '^[0-9]{1,18}$' "),
    });
    q.ParamByName(u"sequencial").SetAsLargeInt(sequencialContaCorrente);
    q.Open();
    const qint64 maior = q.Eof() ? 0 : q.FieldByName(u"documento")->AsLargeInt();
    q.Close();
    return maior + 1;
}
