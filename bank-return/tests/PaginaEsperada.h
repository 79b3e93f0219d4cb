#pragma once
// An expected matrix page from texts at their line and column, laid down in
// order as the printer would (a later text covers an earlier one); every
// other position blank, every line right-trimmed like TextoPagina.

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace matrizteste {

struct Texto {
    int Linha;
    int Coluna;
    QString Conteudo;
};

inline QStringList Pagina(int linhas, std::initializer_list<Texto> textos)
{
    QStringList p;
    for (int i = 0; i < linhas; ++i) p << QString();
    for (const Texto &t : textos) {
        QString &l = p[t.Linha - 1];
        if (l.size() < t.Coluna - 1 + t.Conteudo.size())
            l = l.leftJustified(t.Coluna - 1 + t.Conteudo.size(), QLatin1Char(' '));
        l.replace(t.Coluna - 1, t.Conteudo.size(), t.Conteudo);
    }
    return p;
}

} // namespace matrizteste
