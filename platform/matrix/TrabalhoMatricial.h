#pragma once
// One matrix-printer job as pages of text: every page is a grid of lines ×
// columns, and every cell holds one character with its pitch and weight.
// The job gives three things: the ESC/P byte stream the printer receives,
// the text of each page (what tests compare) and a picture of each page
// (to look at a form without wasting one).
//
// Lines and columns count from 1. Columns are cells of the grid, one per
// character whatever its pitch, so a text placed at column 10 starts at the
// tenth cell of the line. A text running past the last column is cut at the
// page edge, as the printer's carriage would cut it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// Lines per inch.
enum TTamanhoLPP { Seis, Oito };
// Characters per inch: the default pitch of a job and the pitch of a text.
enum TFonteTamanho { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };

class TTrabalhoMatricial {
public:
    struct TCelula {
        QChar Caractere = QLatin1Char(' ');
        TFonteTamanho Passo = S10cpp;
        bool Negrito = false;
    };

    // Raises Exception when the page has no line or no column.
    TTrabalhoMatricial(int linhas, int colunas, TTamanhoLPP lpp, TFonteTamanho passoPadrao);

    int Linhas() const { return m_linhas; }
    int Colunas() const { return m_colunas; }
    TTamanhoLPP LPP() const { return m_lpp; }
    TFonteTamanho PassoPadrao() const { return m_passoPadrao; }

    // A job starts with no page; the first text opens page 1.
    int Paginas() const { return int(m_paginas.size()); }
    void NovaPagina();
    // Places a text on the current page. Raises Exception for a line outside
    // the page or a column below 1; a column past the edge prints nothing.
    void Escreve(int linha, int coluna, const QString &texto, TFonteTamanho passo, bool negrito);

    const TCelula &Celula(int pagina, int linha, int coluna) const;
    // The page's lines (pagina from 1), blanks on the right removed; every
    // line of the page is there, the empty ones too.
    QStringList TextoPagina(int pagina) const;

    // The whole job for an ESC/P printer: reset, line spacing, page length,
    // then per page its lines up to the last written one (CR LF each, with
    // pitch and bold changes where the text changes them) and a form feed.
    // Text is sent in Windows-1252. A job without pages is empty.
    QByteArray FluxoEscP() const;

    // The page drawn in Liberation Mono on white at the printer's geometry
    // (dpi dots per inch): the line pitch of the job, each text at its pitch.
    QImage ImagemPagina(int pagina, int dpi = 96) const;

private:
    using TPagina = std::vector<TCelula>;
    const TPagina &Pagina(int pagina) const;

    int m_linhas;
    int m_colunas;
    TTamanhoLPP m_lpp;
    TFonteTamanho m_passoPadrao;
    std::vector<TPagina> m_paginas;
};

// Characters per inch of a pitch.
double CaracteresPorPolegada(TFonteTamanho passo);
