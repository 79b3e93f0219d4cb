/*
 * Paints a small plate for each bank of a fixed table and hands it out by bank code. A lookup
 * tries a cache that lives as long as the program; on a miss it scans the table, has the matching
 * row painted and keeps the result. A code with no row gives a null image, which is kept like the
 * others, so callers have to accept one.
 */
#include "boleto/print/kzBoletoLogos.h"

#include "platform/report/ReportFonts.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

struct TDesenhoLogo {
    const char *codigo;
    const char *texto;   // the short name on the plate
    QRgb fundo;
    QRgb letra;
    int marca;           // 0 none, 1 circle, 2 diamond, 3 bars at the left
};

// Colours and marks are ours; they only help a reader tell the banks apart.
constexpr TDesenhoLogo kLogos[] = {
    {"399", "HSBC", 0xffc8102e, 0xffffffff, 2},
    {"356", "Real", 0xff00594f, 0xffffd100, 1},
    {"748", "Sicredi", 0xff3f9c35, 0xffffffff, 1},
    {"341", "Itaú", 0xffec7000, 0xff003399, 0},
    {"653", "Voiter", 0xff1d1d4f, 0xffffffff, 3},
    {"033", "Santander", 0xffec0000, 0xffffffff, 1},
    {"246", "ABC", 0xff0b2a5b, 0xffffffff, 3},
    {"756", "Sicoob", 0xff00363e, 0xff7db61c, 2},
    {"212", "Original", 0xff00a651, 0xffffffff, 0},
    {"707", "Daycoval", 0xff003b71, 0xffffffff, 3},
    {"224", "Fibra", 0xff5b2c83, 0xffffffff, 1},
    {"643", "Pine", 0xff00324b, 0xff9ccc3c, 2},
    {"329", "QI", 0xff2b2b2b, 0xff00d1a0, 0},
    {"604", "Industrial", 0xff004b87, 0xffffffff, 3},
    {"457", "UY3", 0xff111111, 0xffffc400, 2},
    {"094", "Finaxis", 0xff0f4c81, 0xffffffff, 1},
    {"021", "Banestes", 0xff0033a0, 0xffffffff, 3},
    {"104", "Caixa", 0xff005ca9, 0xfff39200, 2},
};

// Drawn at twice the box so the picture stays sharp when stretched on paper.
constexpr int kLargura = 264;
constexpr int kAltura = 64;

QImage Desenhar(const TDesenhoLogo &d)
{
    QImage imagem(kLargura, kAltura, QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are uninitialised, so they are cleared first; the corners outside
    // the rounded plate then stay transparent.
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath placa;
    placa.addRoundedRect(QRectF(1, 1, kLargura - 2, kAltura - 2), 12, 12);
    p.fillPath(placa, QColor::fromRgba(d.fundo));

    double texto = 12;
    const QColor letra = QColor::fromRgba(d.letra);
    p.setPen(Qt::NoPen);
    p.setBrush(letra);
    switch (d.marca) {
    case 1:
        p.drawEllipse(QRectF(12, 14, 36, 36));
        texto = 58;
        break;
    case 2: {
        const QPointF pontos[] = {{30, 10}, {50, 32}, {30, 54}, {10, 32}};
        p.drawPolygon(pontos, 4);
        texto = 58;
        break;
    }
    case 3:
        // The bars are 7 wide at x 12, 23 and 34. Each starts 6 lower and is 6 shorter than the
        // one before (tops 14, 20, 26; heights 36, 30, 24), so they all end at y 50.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(12 + i * 11, 14 + i * 6, 7, 36 - i * 6));
        texto = 52;
        break;
    default:
        break;
    }
    QFont fonte = ReportFont(QStringLiteral("Arial"), 34, true);
    p.setFont(fonte);
    p.setPen(letra);
    // The name is centred in what the mark leaves free: 196 wide after a circle or diamond (264 -
    // 58 - 10), 242 with no mark.
    p.drawText(QRectF(texto, 0, kLargura - texto - 10, kAltura), Qt::AlignCenter,
               QString::fromUtf8(d.texto));
    return imagem;
}

} // namespace

QImage LogoBanco(const QString &codigo)
{
    static QHash<QString, QImage> cache;
    if (auto it = cache.constFind(codigo); it != cache.constEnd())
        return it.value();
    QImage imagem;
    for (const TDesenhoLogo &d : kLogos)
        if (codigo == QLatin1String(d.codigo))
            imagem = Desenhar(d);
    cache.insert(codigo, imagem);
    return imagem;
}
