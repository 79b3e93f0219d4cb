#pragma once
// Text prints that the routines write as a whole file (a cheque copy, a
// duplicata) and send to the matrix printer untouched: Windows-1252 bytes,
// every line ended by CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TRDprint;

// Upper case as the matrix prints make it: only the letters a to z change.
QString MaiusculasAZ(QString texto);

// The file's bytes: each line in Windows-1252 followed by CR LF.
QByteArray BytesArquivoTexto(const QStringList &linhas);

// Writes the file under its plain name, replacing an earlier one, and sends
// its bytes to the printer's queue. With a folder set on the printer the
// file goes there instead of a queue. Returns the path written; a file that
// cannot be written or a queue that refuses the job raises EInOutError.
QString ImprimeArquivoTexto(const TRDprint &impressora, const QString &nome, const QStringList &linhas);
