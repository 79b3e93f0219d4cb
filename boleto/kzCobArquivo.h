#pragma once
// The collection-file holder: the titles exchanged with a bank in one file,
// written as a remittance in the bank's layout, read back from a return, and
// shown as a plain-text report. The layouts belong to the bank rule classes;
// the holder finds the class by the bank code and hands it the lines.

#include "boleto/kzCobranca.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };

enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// A list of titles that owns them: removing, replacing or clearing frees.
class TkzTituloList {
public:
    TkzTituloList() = default;
    TkzTituloList(const TkzTituloList &) = delete;
    TkzTituloList &operator=(const TkzTituloList &) = delete;

    int Count() const { return int(m_itens.size()); }
    bool IsEmpty() const { return m_itens.empty(); }
    void Clear() { m_itens.clear(); }

    // Appends a copy made by TkzTitulo::Assign (the fields it leaves out stay
    // at their defaults); the caller keeps its own title. Returns the index.
    int Add(const TkzTitulo &titulo);
    // Inserts the title itself; the list owns it from then on.
    void Insert(int indice, std::unique_ptr<TkzTitulo> titulo);
    // Removes and frees the title (by identity); its former index, or -1.
    int Remove(const TkzTitulo *titulo);
    int IndexOf(const TkzTitulo *titulo) const;

    // The first index from `inicio` on whose title is exactly of class T
    // (exato) or of T or a descendant; -1 when none or past the end.
    template <class T>
    int FindInstanceOf(bool exato = true, int inicio = 0) const
    {
        static_assert(std::is_base_of_v<TkzTitulo, T>, "a list of titles holds titles");
        for (int i = inicio < 0 ? 0 : inicio; i < Count(); ++i) {
            const TkzTitulo &item = *m_itens[size_t(i)];
            if (exato ? typeid(item) == typeid(T) : dynamic_cast<const T *>(&item) != nullptr) return i;
        }
        return -1;
    }

    TkzTitulo &GetItem(int indice) const;
    // Puts the title at the index; the one it replaces is freed.
    void SetItem(int indice, std::unique_ptr<TkzTitulo> titulo);
    TkzTitulo &Items(int indice) const { return GetItem(indice); }
    TkzTitulo &operator[](int indice) const { return GetItem(indice); }

private:
    void VerificarIndice(int indice, int limite) const;
    std::vector<std::unique_ptr<TkzTitulo>> m_itens;
};

class TkzCobranca {
public:
    TkzCobranca() = default;
    TkzCobranca(const TkzCobranca &) = delete;
    TkzCobranca &operator=(const TkzCobranca &) = delete;

    QString NomeArquivo;
    int NumeroArquivo = 0;
    TDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TkzTituloList Titulos;

    // Writes the titles to NomeArquivo in the layout of the first title's
    // bank. False when the bank writes no file; an existing file is never
    // replaced, and a file appears under its name only when whole.
    bool GerarRemessa();
    // Reads the return file NomeArquivo into Titulos through the bank named
    // in its first line. False for a file of two lines or fewer.
    bool LerRetorno();
    // The titles as a plain-text report, one entry per line.
    QStringList GerarRelatorio() const;
};

// The report's text of a movement ("Registrar o título no banco" ...).
QString TextoTipoOcorrencia(TTipoOcorrencia tipo);
