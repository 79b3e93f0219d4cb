#pragma once
// The read-only grids of the receivable title's tabs, laid out in code: one
// line per column (field, title, width).

#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <initializer_list>

namespace receber {

struct Coluna {
    const char *Campo;
    const char *Titulo;
    int Largura;
};

inline TDBGrid *Grade(TForm *form, TWinControl *pai, const char *nome, TDataSource *fonte,
                      std::initializer_list<Coluna> colunas)
{
    auto *g = new TDBGrid(form, pai);
    g->SetName(QString::fromLatin1(nome));
    g->SetReadOnly(true);
    g->SetDataSource(fonte);
    for (const Coluna &c : colunas)
        g->AddColumn(QString::fromUtf8(c.Campo), QString::fromUtf8(c.Titulo), c.Largura);
    return g;
}

} // namespace receber
