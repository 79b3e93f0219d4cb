// qpdf 11: no deprecated PointerHolder in this file.
#define POINTERHOLDER_TRANSITION 4

#include "platform/office/PdfMerge.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace {

std::unique_ptr<QPDF> Abre(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.isFile())
        throw EInOutError(QStringLiteral("Arquivo PDF não encontrado: %1").arg(arquivo));
    if (!info.isReadable())
        throw EInOutError(QStringLiteral("Arquivo PDF sem permissão de leitura: %1").arg(arquivo));
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processFile(QFile::encodeName(arquivo).constData());
    return pdf;
}

[[noreturn]] void Traduz(const std::exception &e, const QString &what)
{
    throw EInOutError(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(e.what())));
}

} // namespace

void MergePdf(const QStringList &Arquivos, const QString &Destino)
{
    if (Arquivos.isEmpty())
        throw EInOutError(QStringLiteral("Nenhum arquivo PDF para juntar."));
    if (Destino.isEmpty())
        throw EInOutError(QStringLiteral("Nenhum arquivo de destino para juntar os PDF."));
    const QFileInfo destino(Destino);
    static std::atomic<int> serie{0};
    const QString temporario = destino.absoluteDir().filePath(
        QStringLiteral(".%1.%2-%3.tmp").arg(destino.fileName()).arg(QCoreApplication::applicationPid()).arg(++serie));
    try {
        // The inputs stay open until the output is written: qpdf copies
        // page contents from them while writing.
        std::vector<std::unique_ptr<QPDF>> origens;
        QPDF saida;
        saida.emptyPDF();
        QPDFPageDocumentHelper paginas(saida);
        for (const QString &arquivo : Arquivos) {
            origens.push_back(Abre(arquivo));
            for (QPDFPageObjectHelper &pagina : QPDFPageDocumentHelper(*origens.back()).getAllPages())
                paginas.addPage(pagina, false);
        }
        // The writer keeps the name it was given, not a copy, and reads it
        // again while writing: the buffer must outlive the writer.
        const QByteArray nomeTemporario = QFile::encodeName(temporario);
        QPDFWriter escritor(saida, nomeTemporario.constData());
        escritor.write();
    } catch (const Exception &) {
        QFile::remove(temporario);
        throw;
    } catch (const std::exception &e) {
        QFile::remove(temporario);
        Traduz(e, QStringLiteral("Erro ao juntar os arquivos PDF em %1").arg(Destino));
    }
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(Destino).constData()) != 0) {
        QFile::remove(temporario);
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(Destino));
    }
}

int PdfPageCount(const QString &Arquivo)
{
    try {
        auto pdf = Abre(Arquivo);
        return int(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    } catch (const Exception &) {
        throw;
    } catch (const std::exception &e) {
        Traduz(e, QStringLiteral("Erro ao ler o arquivo PDF %1").arg(Arquivo));
    }
}
