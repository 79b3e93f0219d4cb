#pragma once
// What the credit list and the credit's dialog share in building their
// screens and binding values: the named control of the form bases, and a
// field's value as a bind value (null for a null field).

#include "forms-base/ControleNomeado.h"
#include "platform/db/Fields.h"

#include <QVariant>

namespace credito {

using formularios::Controle;

inline QVariant Nulo(TField *f)
{
    return f->IsNull() ? QVariant() : f->Value();
}

} // namespace credito
