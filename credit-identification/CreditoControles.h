#pragma once
// What the credit list and the credit's dialog share in building their
// screens and binding values: a named control in its place, and a field's
// value as a bind value (null for a null field).

#include "platform/db/Fields.h"
#include "platform/ui/Forms.h"

#include <QVariant>

namespace credito {

template <class T>
T *Controle(TForm *form, TWinControl *parent, const char *nome, int left, int top, int width, int height,
            const char *texto = nullptr)
{
    auto *c = new T(form, parent);
    c->SetName(QString::fromLatin1(nome));
    if (texto)
        c->SetCaption(QString::fromUtf8(texto));
    c->SetBounds(left, top, width, height);
    return c;
}

inline QVariant Nulo(TField *f)
{
    return f->IsNull() ? QVariant() : f->Value();
}

} // namespace credito
