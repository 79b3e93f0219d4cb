/*
 * Holds a print job as a list of fixed-size character grids and renders it as printer bytes, plain
 * text or an image. Escreve fills cells of the last page only, so earlier pages are final once
 * NovaPagina has run. The three renderings read the grid without changing it and can be repeated
 * in any order. FluxoEscP relies on TextoPagina to learn where each line and page stops, so both
 * agree on what counts as blank.
 */
#include "platform/matrix/TrabalhoMatricial.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr char ESC = 0x1B;

// The printer's state after the codes of a pitch: pica or elite, condensed
// or not, double width or not. Every change sends all three, so a line never
// depends on what an earlier page left set.
QByteArray CodigosPasso(TFonteTamanho passo)
{
    // The 17 and 20 cpp pitches are pica and elite with condensing on: S17cpp sends ESC P, 0x0F,
    // ESC W 0, and S20cpp differs only in ESC M.
    const bool elite = passo == S12cpp || passo == S20cpp;
    const bool condensado = passo == S17cpp || passo == S20cpp;
    QByteArray b;
    b += ESC;
    b += elite ? 'M' : 'P';
    b += condensado ? char(0x0F) : char(0x12);
    b += ESC;
    b += 'W';
    b += passo == S05cpp ? char(1) : char(0);
    return b;
}

} // namespace

double CaracteresPorPolegada(TFonteTamanho passo)
{
    switch (passo) {
    case S05cpp: return 5.0;
    case S10cpp: return 10.0;
    case S12cpp: return 12.0;
    case S17cpp: return 17.14;
    case S20cpp: return 20.0;
    }
    return 10.0;
}

TTrabalhoMatricial::TTrabalhoMatricial(int linhas, int colunas, TTamanhoLPP lpp, TFonteTamanho passoPadrao)
    : m_linhas(linhas), m_colunas(colunas), m_lpp(lpp), m_passoPadrao(passoPadrao)
{
    // ESC C takes the page length in lines as one byte.
    if (linhas < 1 || linhas > 127)
        throw Exception(QStringLiteral("Quantidade de linhas da página inválida: %1 (1 a 127).").arg(linhas));
    if (colunas < 1)
        throw Exception(QStringLiteral("Quantidade de colunas da página inválida: %1.").arg(colunas));
}

void TTrabalhoMatricial::NovaPagina()
{
    TCelula vazia;
    // Untouched cells carry the default pitch, so blanks to the left of a text advance at that
    // pitch in the stream and in the image.
    vazia.Passo = m_passoPadrao;
    m_paginas.emplace_back(size_t(m_linhas) * size_t(m_colunas), vazia);
}

void TTrabalhoMatricial::Escreve(int linha, int coluna, const QString &texto, TFonteTamanho passo, bool negrito)
{
    if (linha < 1 || linha > m_linhas)
        throw Exception(QStringLiteral("Linha %1 fora da página (1 a %2).").arg(linha).arg(m_linhas));
    if (coluna < 1)
        throw Exception(QStringLiteral("Coluna %1 fora da página (1 a %2).").arg(coluna).arg(m_colunas));
    // Comes after the checks, so a refused line or column opens no page; an empty text still does.
    if (m_paginas.empty()) NovaPagina();
    TPagina &pagina = m_paginas.back();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const int c = coluna + int(i);
        if (c > m_colunas) break;
        TCelula &celula = pagina[size_t(linha - 1) * size_t(m_colunas) + size_t(c - 1)];
        celula.Caractere = texto.at(i);
        celula.Passo = passo;
        celula.Negrito = negrito;
    }
}

const TTrabalhoMatricial::TPagina &TTrabalhoMatricial::Pagina(int pagina) const
{
    if (pagina < 1 || pagina > Paginas())
        throw Exception(QStringLiteral("Página %1 inexistente (o trabalho tem %2).").arg(pagina).arg(Paginas()));
    return m_paginas[size_t(pagina - 1)];
}

const TTrabalhoMatricial::TCelula &TTrabalhoMatricial::Celula(int pagina, int linha, int coluna) const
{
    const TPagina &p = Pagina(pagina);
    if (linha < 1 || linha > m_linhas || coluna < 1 || coluna > m_colunas)
        throw Exception(QStringLiteral("Posição %1, %2 fora da página.").arg(linha).arg(coluna));
    return p[size_t(linha - 1) * size_t(m_colunas) + size_t(coluna - 1)];
}

QStringList TTrabalhoMatricial::TextoPagina(int pagina) const
{
    const TPagina &p = Pagina(pagina);
    QStringList linhas;
    for (int l = 0; l < m_linhas; ++l) {
        QString texto(m_colunas, QLatin1Char(' '));
        for (int c = 0; c < m_colunas; ++c) texto[c] = p[size_t(l) * size_t(m_colunas) + size_t(c)].Caractere;
        qsizetype fim = texto.size();
        while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' ')) --fim;
        linhas << texto.left(fim);
    }
    return linhas;
}

QByteArray TTrabalhoMatricial::FluxoEscP() const
{
    if (m_paginas.empty()) return {};
    QByteArray fluxo;
    fluxo += ESC;
    fluxo += '@';
    fluxo += ESC;
    fluxo += m_lpp == Oito ? '0' : '2';
    fluxo += ESC;
    fluxo += 'C';
    fluxo += char(m_linhas);

    // After the reset the printer is at pica, not condensed, not bold.
    TFonteTamanho passo = S10cpp;
    // Both values carry over lines and pages, so codes go out only where a cell differs from the
    // last one sent.
    bool negrito = false;
    for (int pg = 1; pg <= Paginas(); ++pg) {
        const TPagina &p = m_paginas[size_t(pg - 1)];
        const QStringList texto = TextoPagina(pg);
        int ultima = m_linhas;
        while (ultima > 0 && texto.at(ultima - 1).isEmpty()) --ultima;
        for (int l = 0; l < ultima; ++l) {
            // Trailing blanks are not sent, nor are pitch or bold changes that only they carry.
            const qsizetype largura = texto.at(l).size();
            for (qsizetype c = 0; c < largura; ++c) {
                const TCelula &celula = p[size_t(l) * size_t(m_colunas) + size_t(c)];
                if (celula.Passo != passo) {
                    fluxo += CodigosPasso(celula.Passo);
                    passo = celula.Passo;
                }
                if (celula.Negrito != negrito) {
                    fluxo += ESC;
                    fluxo += celula.Negrito ? 'E' : 'F';
                    negrito = celula.Negrito;
                }
                fluxo += ToWindows1252(QString(celula.Caractere));
            }
            fluxo += "\r\n";
        }
        fluxo += char(0x0C);
    }
    return fluxo;
}

QImage TTrabalhoMatricial::ImagemPagina(int pagina, int dpi) const
{
    const TPagina &p = Pagina(pagina);
    // At 96 dpi, six lines per inch give 16 pixels a line and 10 cpp gives 9.6 a column, so 80
    // columns by 66 lines make 768 by 1056 pixels.
    const double alturaLinha = double(dpi) / (m_lpp == Oito ? 8.0 : 6.0);
    const double larguraPadrao = double(dpi) / CaracteresPorPolegada(m_passoPadrao);
    QImage imagem(int(std::ceil(larguraPadrao * m_colunas)), int(std::ceil(alturaLinha * m_linhas)),
                  QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setPen(Qt::black);
    for (int l = 0; l < m_linhas; ++l) {
        // The head moves by each character's own pitch, as on the paper.
        double x = 0;
        // The baseline sits a fifth of the line height above the line's bottom, leaving room for
        // descenders: 12.8 for the first line of 16 pixels.
        const double base = alturaLinha * (l + 1) - alturaLinha * 0.2;
        for (int c = 0; c < m_colunas; ++c) {
            const TCelula &celula = p[size_t(l) * size_t(m_colunas) + size_t(c)];
            const double largura = double(dpi) / CaracteresPorPolegada(celula.Passo);
            if (celula.Caractere != QLatin1Char(' ')) {
                // Liberation Mono advances 0.6 em per character.
                QFont fonte(QStringLiteral("Liberation Mono"));
                fonte.setStyleHint(QFont::Monospace);
                // Width sets the size until the line height caps it: at 96 dpi and six lines per
                // inch, S05cpp asks for 19.2 / 0.6 = 32 and gets 16.
                fonte.setPixelSize(std::max(4, int(std::min(largura / 0.6, alturaLinha))));
                fonte.setBold(celula.Negrito);
                pintor.setFont(fonte);
                pintor.drawText(QPointF(x, base), QString(celula.Caractere));
            }
            x += largura;
        }
    }
    // Painting must finish before the image is handed out.
    pintor.end();
    return imagem;
}
