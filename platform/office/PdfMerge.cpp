// qpdf 11: no deprecated PointerHolder in this file.
#define POINTERHOLDER_TRANSITION 4

#include "platform/office/PdfMerge.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // A merge under an existing name has always replaced the earlier result;
    // the new file takes its place only once whole.
    TAtomicFile arquivo(Destino, TAtomicFile::TMode::ReplaceExisting);
    try {
        // The inputs stay open until the output is written: qpdf copies
        // page contents from them while writing.
        std::vector<std::unique_ptr<QPDF>> origens;
        QPDF saida;
        saida.emptyPDF();
        QPDFPageDocumentHelper paginas(saida);
        for (const QString &origem : Arquivos) {
            origens.push_back(Abre(origem));
            for (QPDFPageObjectHelper &pagina : QPDFPageDocumentHelper(*origens.back()).getAllPages())
                paginas.addPage(pagina, false);
        }
        // The writer keeps the description it was given, not a copy: the
        // buffer must outlive the writer. The stream stays ours so that a
        // refused write at its final flush is seen.
        const QByteArray nome = QFile::encodeName(arquivo.TempPath());
        std::unique_ptr<FILE, int (*)(FILE *)> fluxo(::fdopen(arquivo.Descriptor(), "wb"), &std::fclose);
        if (!fluxo)
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(Destino));
        arquivo.TakeDescriptor();
        {
            QPDFWriter escritor(saida);
            escritor.setOutputFile(nome.constData(), fluxo.get(), false);
            escritor.write();
        }
        const bool gravado = std::fflush(fluxo.get()) == 0 && !std::ferror(fluxo.get());
        if (std::fclose(fluxo.release()) != 0 || !gravado)
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(Destino));
    } catch (const Exception &) {
        throw;
    } catch (const std::exception &e) {
        Traduz(e, QStringLiteral("Erro ao juntar os arquivos PDF em %1").arg(Destino));
    }
    arquivo.Commit();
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
