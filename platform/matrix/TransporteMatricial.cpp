/*
 * Delivers a finished job either to a print queue by running lp or to a folder as numbered files.
 * Both routes first write through GravaArquivo to a TAtomicFile's temporary path. The queue route
 * hands that temporary path to lp and then discards it, while the folder route commits its files
 * once all are written. The queue route starts lp through the launcher held by Lancador, or
 * through Executa when that launcher is empty.
 */
#include "platform/matrix/TransporteMatricial.h"

#include "platform/matrix/TrabalhoMatricial.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PastaUsuario.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <vector>

namespace {

TLancadorImpressora &Lancador()
{
    static TLancadorImpressora lancador;
    return lancador;
}

TResultadoProcesso Executa(const QString &programa, const QStringList &argumentos)
{
    TResultadoProcesso r;
    QProcess processo;
    processo.setProgram(programa);
    processo.setArguments(argumentos);
    processo.setProcessChannelMode(QProcess::SeparateChannels);
    processo.start(QIODevice::ReadOnly);
    // Failure to start within 10 seconds leaves Iniciou false, which the caller reports apart from
    // an error of lp itself.
    if (!processo.waitForStarted(10000)) {
        r.Erros = processo.errorString();
        return r;
    }
    r.Iniciou = true;
    if (!processo.waitForFinished(120000)) {
        // Codigo keeps its default -1 here, so a program that overran reads as a failure although
        // Iniciou is true.
        processo.kill();
        processo.waitForFinished(5000);
        r.Erros = QStringLiteral("o programa não terminou em 120 segundos");
        return r;
    }
    // A crash has no meaningful exit code, so it becomes -1.
    r.Codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    r.Erros = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
    return r;
}

bool FilaAceitavel(const QString &fila)
{
    // lp would take a leading "-" as an option. The empty name passes, since it stands for the
    // default queue.
    if (fila.startsWith(QLatin1Char('-'))) return false;
    for (const QChar c : fila)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('#'))
            return false;
    return true;
}

void GravaArquivo(TAtomicFile &arquivo, const QByteArray &dados)
{
    QFile saida(arquivo.TempPath());
    // flush is part of the test because QFile buffers: a full disk may show up only when the
    // buffer is written out.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(dados) != dados.size() || !saida.flush())
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo.FinalPath()));
}

} // namespace

TLancadorImpressora DefineLancadorImpressora(TLancadorImpressora lancador)
{
    // The old launcher is moved out before the new one goes in, so the caller can put it back
    // later, as TLancadorImpressoraEscopo does.
    TLancadorImpressora anterior = std::move(Lancador());
    Lancador() = std::move(lancador);
    return anterior;
}

QString PastaImpressaoUsuario()
{
    return PastaPrivadaUsuario(QStringLiteral("impressao"));
}

void EnviaFilaImpressora(const QString &fila, const QByteArray &fluxo)
{
    if (!FilaAceitavel(fila))
        throw EInOutError(QStringLiteral("Nome de impressora inválido: \"%1\".").arg(fila));

    // The file lives only while lp copies it; the atomic file removes it
    // when it goes, whatever lp did.
    const QString pasta = PastaImpressaoUsuario();
    TAtomicFile arquivo(QDir(pasta).filePath(QStringLiteral("matricial.prn")));
    GravaArquivo(arquivo, fluxo);
    QFile::setPermissions(arquivo.TempPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QStringList argumentos{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")};
    // Queue "caixa" yields -s -o raw -d caixa and then the path; without -d, lp picks the default.
    if (!fila.isEmpty()) argumentos << QStringLiteral("-d") << fila;
    argumentos << QFileInfo(arquivo.TempPath()).absoluteFilePath();

    const TLancadorImpressora &lancador = Lancador();
    const TResultadoProcesso r = lancador ? lancador(QStringLiteral("lp"), argumentos)
                                          : Executa(QStringLiteral("lp"), argumentos);
    const QString destino = fila.isEmpty() ? QStringLiteral("a impressora padrão") : fila;
    if (!r.Iniciou)
        throw EInOutError(QStringLiteral("Não foi possível enviar a impressão para %1: lp não pôde ser iniciado (%2).")
                              .arg(destino, r.Erros));
    if (r.Codigo != 0)
        throw EInOutError(QStringLiteral("A impressão não foi aceita por %1: %2")
                              .arg(destino, r.Erros.isEmpty() ? QStringLiteral("lp terminou com o código %1").arg(r.Codigo)
                                                              : r.Erros));
    arquivo.Discard();
}

QString GravaTrabalhoEmPasta(const QString &pasta, const QString &nome, const TTrabalhoMatricial &trabalho)
{
    const QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists())
        throw EInOutError(QStringLiteral("A pasta de impressão %1 não existe.").arg(pasta));
    QString base;
    // With Impressao-001.prn and Impressao-002.prn present, the third turn picks Impressao-003;
    // base stays empty only when all 999 are taken.
    for (int n = 1; n <= 999 && base.isEmpty(); ++n) {
        const QString candidato = dir.filePath(QStringLiteral("%1-%2").arg(nome).arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(candidato + QStringLiteral(".prn"))) base = candidato;
    }
    if (base.isEmpty())
        throw EInOutError(QStringLiteral("A pasta %1 já tem 999 trabalhos de impressão %2.").arg(pasta, nome));

    // Pages first, the stream last: a stream under its final name means the
    // whole job is there.
    std::vector<std::unique_ptr<TAtomicFile>> arquivos;
    for (int p = 1; p <= trabalho.Paginas(); ++p) {
        auto texto = std::make_unique<TAtomicFile>(QStringLiteral("%1-p%2.txt").arg(base).arg(p));
        // join puts breaks only between lines, so the last one gets its own.
        GravaArquivo(*texto, trabalho.TextoPagina(p).join(QLatin1Char('\n')).toUtf8() + '\n');
        arquivos.push_back(std::move(texto));

        auto imagem = std::make_unique<TAtomicFile>(QStringLiteral("%1-p%2.png").arg(base).arg(p));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!trabalho.ImagemPagina(p).save(&buffer, "PNG"))
            throw EInOutError(QStringLiteral("Não foi possível gerar a imagem da página %1.").arg(p));
        GravaArquivo(*imagem, png);
        arquivos.push_back(std::move(imagem));
    }
    auto fluxo = std::make_unique<TAtomicFile>(base + QStringLiteral(".prn"));
    GravaArquivo(*fluxo, trabalho.FluxoEscP());
    arquivos.push_back(std::move(fluxo));
    // No Commit runs until every file is written, so a page that fails to render stops the job
    // before any file is committed.
    for (auto &a : arquivos) a->Commit();
    return base;
}
