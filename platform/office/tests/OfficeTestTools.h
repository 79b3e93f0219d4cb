#pragma once
// What the office tests read back: members of an .xlsx package (unzip), the
// pages of a PDF (pdftotext), and boleto-sized PDFs made to be merged.

#include "platform/report/tests/PopplerTools.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>

namespace officetest {

// One member of the .xlsx package, as text.
inline QString Membro(const QString &xlsx, const QString &member)
{
    return reporttest::Run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
}

// The <sheetData> element of a worksheet (from 1).
inline QString DadosPlanilha(const QString &xlsx, int sheet = 1)
{
    const QString xml = Membro(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
    return QRegularExpression(QStringLiteral("<sheetData(/>|>.*</sheetData>)")).match(xml).captured(0);
}

// The shared strings of the workbook, in their order.
inline QStringList TextosCompartilhados(const QString &xlsx)
{
    QStringList textos;
    auto it = QRegularExpression(QStringLiteral("<t[^>]*>([^<]*)</t>"))
                  .globalMatch(Membro(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (it.hasNext())
        textos << it.next().captured(1);
    return textos;
}

// The text of each page, trimmed, as poppler reads it.
inline QStringList Paginas(const QString &pdf)
{
    QStringList paginas;
    for (const QString &t : reporttest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                .split(QLatin1Char('\f'), Qt::SkipEmptyParts))
        paginas << t.trimmed();
    return paginas;
}

// A boleto PDF: one A4 page per text, as the boleto print writes them.
inline void PdfDePaginas(const QString &path, const QStringList &textos)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(14);
    painter.setFont(font);
    for (int i = 0; i < textos.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(400, 600), textos.at(i));
    }
}

inline QString Le(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void Grava(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace officetest
