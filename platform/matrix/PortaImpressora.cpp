/*
 * Turns a printer port name into a device or file path and sends bytes there through a POSIX
 * descriptor. The constructor resolves the path and opens it, Escreve pushes bytes out, and Fecha
 * or the destructor gives the descriptor back. Two process-wide counters, consulted before an open
 * or a write, let tests simulate a failing device.
 */
#include "platform/matrix/PortaImpressora.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct TFalhas {
    int abertura = 0;   // the open that fails, counted from the last setting
    int escrita = 0;
    int aberturas = 0;
    int escritas = 0;
};
TFalhas &Falhas()
{
    static TFalhas falhas;
    return falhas;
}

// Counts a call only while a target is set, and is true just once: with alvo 2 the second call
// fails, and the third makes the counter 3 and passes.
bool Falha(int alvo, int &contador)
{
    if (alvo <= 0)
        return false;
    return ++contador == alvo;
}

QString Motivo(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

} // namespace

QString CaminhoPortaImpressora(const QString &Porta, const TMapaPortas &Mapa)
{
    if (Porta.contains(QLatin1Char('/')))
        return Porta;
    QString nome = Porta.trimmed().toUpper();
    if (nome.startsWith(QLatin1Char('\\')))
        nome.remove(0, 1);
    if (nome.endsWith(QLatin1Char(':')))
        nome.chop(1);
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]?)$"));
    const auto achado = lpt.match(nome);
    if (!achado.hasMatch())
        throw EInOutError(QStringLiteral("Porta de impressora desconhecida: %1").arg(Porta));
    // A blank mapping counts as none. LPT3 then leads to /dev/lp2, since the devices count from 0.
    const QString mapeado = Mapa.value(nome).trimmed();
    if (!mapeado.isEmpty())
        return mapeado;
    return QStringLiteral("/dev/lp%1").arg(achado.captured(1).toInt() - 1);
}

TPortaImpressora::TPortaImpressora(const QString &Porta, const TMapaPortas &Mapa)
    : m_porta(Porta), m_caminho(CaminhoPortaImpressora(Porta, Mapa))
{
    if (Falha(Falhas().abertura, Falhas().aberturas))
        throw EInOutError(QStringLiteral("Não foi possível abrir a porta %1 (%2): %3").arg(m_porta, m_caminho, Motivo(EIO)));
    const QByteArray caminho = QFile::encodeName(m_caminho);
    do {
        // O_APPEND keeps what a mapped file already holds, O_CLOEXEC keeps the descriptor out of
        // started programs, and O_NOCTTY stops a terminal device from becoming the controlling
        // one.
        m_fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw EInOutError(QStringLiteral("Não foi possível abrir a porta %1 (%2): %3").arg(m_porta, m_caminho, Motivo(errno)));
}

TPortaImpressora::~TPortaImpressora()
{
    Fecha();
}

void TPortaImpressora::Escreve(const QByteArray &Bytes)
{
    if (m_fd < 0)
        throw EInOutError(QStringLiteral("A porta %1 não está aberta.").arg(m_porta));
    if (Falha(Falhas().escrita, Falhas().escritas))
        throw EInOutError(QStringLiteral("Erro de escrita na porta %1 (%2): %3").arg(m_porta, m_caminho, Motivo(EIO)));
    const char *dados = Bytes.constData();
    qsizetype falta = Bytes.size();
    while (falta > 0) {
        const ssize_t escrito = ::write(m_fd, dados, size_t(falta));
        if (escrito < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(QStringLiteral("Erro de escrita na porta %1 (%2): %3").arg(m_porta, m_caminho, Motivo(errno)));
        }
        // A write may take only part: if 4 of 10 bytes went, the next call starts at the fifth
        // with 6 left.
        dados += escrito;
        falta -= escrito;
    }
}

void TPortaImpressora::Fecha()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Marks the port closed, so a second Fecha or the destructor does nothing and Escreve
        // raises.
        m_fd = -1;
    }
}

void TPortaImpressora::FalhaNaAbertura(int k)
{
    Falhas().abertura = k;
    Falhas().aberturas = 0;
}

void TPortaImpressora::FalhaNaEscrita(int k)
{
    Falhas().escrita = k;
    Falhas().escritas = 0;
}

void TPortaImpressora::RestauraFalhas()
{
    Falhas() = TFalhas();
}
