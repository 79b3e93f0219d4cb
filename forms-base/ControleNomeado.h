#pragma once
// A control of a form laid out in code: made on its parent with its name, its
// place and, for those that show one, its caption.

#include "platform/ui/Forms.h"

namespace formularios {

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

} // namespace formularios
