/*
 * Turns a list of text lines into Windows-1252 bytes, stores them as a file and, when the printer
 * has no folder set, also sends them to its queue. The bytes are built once, so the file and the
 * queue get the same content.
 */
#include "bank-return/ArquivoImpressao.h"

#include "platform/matrix/RDprint.h"
#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>

QString MaiusculasAZ(QString texto)
{
    for (QChar &c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return texto;
}

QByteArray BytesArquivoTexto(const QStringList &linhas)
{
    QByteArray bytes;
    for (const QString &linha : linhas) {
        bytes += ToWindows1252(linha);
        bytes += "\r\n";
    }
    return bytes;
}

QString ImprimeArquivoTexto(const TRDprint &impressora, const QString &nome, const QStringList &linhas)
{
    const QByteArray bytes = BytesArquivoTexto(linhas);
    const QString pasta = impressora.Pasta.isEmpty() ? PastaImpressaoUsuario() : impressora.Pasta;
    TAtomicFile arquivo(QDir(pasta).filePath(nome), TAtomicFile::TMode::ReplaceExisting);
    {
        QFile saida(arquivo.TempPath());
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(bytes) != bytes.size() ||
            !saida.flush())
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo.FinalPath()));
    }
    // Done while the file still has its temporary name, so the owner-only permissions are in place
    // before Commit gives it the final one.
    QFile::setPermissions(arquivo.TempPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    arquivo.Commit();
    // The file is already committed here: a queue that refuses the job leaves it on disk.
    if (impressora.Pasta.isEmpty()) EnviaFilaImpressora(impressora.Impressora, bytes);
    return arquivo.FinalPath();
}
