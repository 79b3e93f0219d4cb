#pragma once
// What the credit list, the credit's dialog and its editors share in
// building their screens and binding values: the named control of the form
// bases, a field's value as a bind value (null for a null field) and the
// module's lookup with what is chosen in it.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "platform/db/Fields.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

namespace credito {

using formularios::Controle;

inline QVariant Nulo(TField *f)
{
    return f->IsNull() ? QVariant() : f->Value();
}

// The module's lookup over Sql, with Valores bound: the chosen row's column
// ResultField (1-based), or null when the user cancelled.
inline QVariant Pesquisa(const QStringList &Sql, int ResultField, bool WordSearch,
                         const QList<QPair<QString, QVariant>> &Valores = {})
{
    F_PesquisaGlobal->Query->SQL().SetLines(Sql);
    for (const auto &v : Valores)
        F_PesquisaGlobal->Query->ParamByName(v.first).SetValue(v.second);
    F_PesquisaGlobal->ResultField = ResultField;
    F_PesquisaGlobal->WordSearch = WordSearch;
    return F_PesquisaGlobal->Open();
}

// A lookup's choice written into its column while the row is being inserted
// or edited; false (nothing written) otherwise or when nothing was chosen.
inline bool Escolhe(const QVariant &Valor, TField *Campo)
{
    const TDataSetState estado = Campo->DataSet()->State();
    if (Valor.isNull() || (estado != dsInsert && estado != dsEdit))
        return false;
    Campo->SetValue(Valor);
    return true;
}

} // namespace credito
