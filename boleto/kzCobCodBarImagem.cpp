// The bar code as a picture: the only part of the engine that needs Qt Gui,
// kept out of the pure core so that the core links Qt Core alone.

#include "boleto/kzCobranca.h"

#include <QImage>
#include <QPainter>

QImage TkzCobCodBar::Imagem() const
{
    constexpr int kAltura = 50;
    const QString padrao = CodificarBarras(Codigo);
    if (padrao == QLatin1String("Erro")) {
        // Nothing to draw: the picture says so instead.
        QImage imagem(100, kAltura, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        pintor.setPen(Qt::black);
        pintor.drawText(QRect(0, 0, imagem.width(), kAltura), Qt::AlignLeft | Qt::AlignTop,
                        QStringLiteral("Erro"));
        return imagem;
    }

    int largura = 0;
    for (QChar e : padrao) largura += e == QLatin1Char('1') ? 3 : 1;
    QImage imagem(largura, kAltura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    const QRgb preto = qRgb(0, 0, 0);
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int largo = padrao.at(i) == QLatin1Char('1') ? 3 : 1;
        if (i % 2 == 0) {
            for (int y = 0; y < kAltura; ++y) {
                QRgb *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
                for (int k = 0; k < largo; ++k) linha[x + k] = preto;
            }
        }
        x += largo;
    }
    return imagem;
}

