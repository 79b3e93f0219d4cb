#pragma once
// What the settlement's forms share when they lay themselves out in code and
// open their statements on the module's connection.

#include "forms-base/ControleNomeado.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

namespace liquidacao {

inline std::unique_ptr<TQuery> Consulta(const char *Nome, const QString &Sql)
{
    auto q = std::make_unique<TQuery>(QString::fromLatin1(Nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(Sql);
    return q;
}

inline TLabel *Rotulo(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
                      int Width)
{
    auto *l = formularios::Controle<TLabel>(Form, Pai, Nome, Left, Top, Width, 16);
    l->SetCaption(Caption);
    return l;
}

inline TButton *Botao(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
                      int Width, int Height)
{
    auto *b = formularios::Controle<TButton>(Form, Pai, Nome, Left, Top, Width, Height);
    b->SetCaption(Caption);
    return b;
}

// The company picker: the companies' source keyed by code, showing the name.
inline TDBLookupComboBox *Lista(TForm *Form, const char *Nome, TDataSource *Fonte, int Left, int Top)
{
    auto *c = formularios::Controle<TDBLookupComboBox>(Form, Form, Nome, Left, Top, 300, 21);
    c->SetListSource(Fonte);
    c->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    c->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    return c;
}

} // namespace liquidacao
