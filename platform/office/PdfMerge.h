#pragma once
// Joining PDF files over libqpdf: the pages of every input, in the order
// given, into one new file. The inputs are only read.

#include <QString>
#include <QStringList>

// Writes Destino with all pages of Arquivos in order. Destino is replaced
// only once the merged file has been written whole. Raises EInOutError for
// an empty list, a missing or unreadable input, or a file qpdf cannot read
// or write, with qpdf's explanation.
void MergePdf(const QStringList &Arquivos, const QString &Destino);

// Number of pages of a PDF file; EInOutError when it cannot be read.
int PdfPageCount(const QString &Arquivo);
