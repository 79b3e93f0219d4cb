#pragma once
// The small query helpers the title's saving rules and its installments
// share: a statement on the module's connection, and a value of the title's
// row bound as the server should read it.

#include "platform/db/Fields.h"
#include "platform/db/Query.h"

#include <memory>

namespace receber {

// A query of a form keeps its own name.
inline std::unique_ptr<TQuery> Consulta(const char *nome, const QString &sql)
{
    auto q = std::make_unique<TQuery>(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(sql);
    return q;
}

inline std::unique_ptr<TQuery> Consulta(const QString &sql)
{
    return Consulta("Q_Receber", sql);
}

// Null stays null, a date goes as a date, anything else (keys, codes) as
// text the server converts to the column's type.
inline void Liga(TQuery *q, const char *nome, TField *f)
{
    TParam &p = q->ParamByName(QString::fromLatin1(nome));
    if (!f || f->IsNull())
        p.Clear();
    else if (f->DataType() == ftDateTime || f->DataType() == ftDate)
        p.SetAsDateTime(f->AsDateTime());
    else
        p.SetAsUntypedText(f->AsString());
}

} // namespace receber
