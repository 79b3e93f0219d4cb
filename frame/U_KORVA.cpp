/*
 * Gathers text routines, file and desktop helpers, and the replies for operations this platform
 * does not support. EmbaralhaTexto checks the mode, builds the key and hands both to Embaralha or
 * Desembaralha, which step through the key in the same order by way of PosicaoChave. The
 * configured key is shared state held by ChaveDefinida and read on each call, so
 * DefineChaveEmbaralhaTexto has to run before any text that depends on it. JuntaPDF writes into
 * the folder given by PastaTemporariaUsuario.
 */
#include "frame/U_KORVA.h"

#include "boleto/DigitosCodigoBarras.h"
#include "frame/Rotinas.h"
#include "platform/office/PdfMerge.h"
#include "platform/office/Shell.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PastaUsuario.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The key shared by every installation that reads another's snapshots: 47
// printable characters. It is only the default of the setting.
constexpr char kChavePadrao[] = "Tq7#Lm2$Vx9&Rb4*Nz6@Hc1!Kp8%Wd3?Fs5+Gj0=Yh<Ue>A";
static_assert(sizeof(kChavePadrao) - 1 == 47);

// A static inside the function is built on first use, so the setting is ready even for a call made
// while other globals are still being initialized.
QString &ChaveDefinida()
{
    static QString chave;
    return chave;
}

// The result is never empty, since the last choice is a non-empty constant. PosicaoChave relies on
// that: it reads a character without testing for an empty key.
QString ChaveEmbaralhaTexto()
{
    if (!ChaveDefinida().isEmpty()) return ChaveDefinida();
    const QString ambiente = qEnvironmentVariable("KORVA_CHAVE_EMBARALHA");
    if (!ambiente.isEmpty()) return ambiente;
    return QString::fromLatin1(kChavePadrao);
}

// Walks the key: before each use the position advances, back to the first
// character after the last.
class PosicaoChave {
public:
    // Keeps a reference, not a copy, so the key must outlive this object.
    explicit PosicaoChave(const QString &chave) : m_chave(chave) {}
    unsigned Proximo()
    {
        // The position is 1-based and 0 means not started: a three-character key is read as 1, 2,
        // 3, 1 and so on.
        m_posicao = m_posicao >= m_chave.size() ? 1 : m_posicao + 1;
        // The key is 8-bit text: every scrambled pair stays within one byte.
        return m_chave.at(m_posicao - 1).unicode() & 0xFFu;
    }
private:
    const QString &m_chave;
    qsizetype m_posicao = 0;
};

int ValorHexa(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// The value of the (up to) two hexadecimal digits at a 1-based position.
unsigned LeHexa(const QString &texto, qsizetype posicao)
{
    // At the end of the text mid may return one digit, which is then the whole value; past the end
    // it returns nothing, which raises. For example, "4B" gives 4 * 16 + 11 = 75.
    const QString par = texto.mid(posicao - 1, 2);
    if (par.isEmpty())
        throw EConvertError(QStringLiteral("'' não é um valor hexadecimal válido"));
    unsigned valor = 0;
    for (const QChar c : par) {
        const int digito = ValorHexa(c);
        if (digito < 0)
            throw EConvertError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
        valor = valor * 16 + unsigned(digito);
    }
    return valor;
}

// The zero padding keeps each value exactly two characters wide, as Desembaralha expects when it
// advances by two: 10 becomes "0A".
QString Hexa2(unsigned valor)
{
    return QStringLiteral("%1").arg(valor & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Each character is added to the previous output value, modulo 255, then combined with the next
// key character. With start value 200, "A" (65) gives 265 % 255 = 10; a key character "A" turns
// that into 10 ^ 65 = 75, written "4B", and 75 becomes the s of the next character. The random
// start makes the same text come out differently from one call to another.
QString Embaralha(const QString &texto, const QString &chave)
{
    PosicaoChave k(chave);
    unsigned s = QRandomGenerator::global()->bounded(256u);
    QString saida = Hexa2(s);
    saida.reserve(2 * texto.size() + 2);
    for (const QChar c : texto) {
        unsigned v = (unsigned(c.unicode()) + s) % 255;
        v ^= k.Proximo();
        saida += Hexa2(v);
        s = v;
    }
    return saida;
}

// Reverses Embaralha pair by pair. The chain runs on the scrambled value, so s takes c and not the
// decoded t.
QString Desembaralha(const QString &texto, const QString &chave)
{
    const unsigned inicial = LeHexa(texto, 1);
    // A two-digit text is a scrambled empty text: it comes back empty, so
    // every text the scrambler writes can be read back.
    if (texto.size() == 2) return QString();
    PosicaoChave k(chave);
    unsigned s = inicial;
    QString saida;
    saida.reserve(texto.size() / 2);
    qsizetype i = 3;
    do {
        const unsigned c = LeHexa(texto, i);
        unsigned t = c ^ k.Proximo();
        // Undoes the modulo: t not above s means the sum had wrapped. With s = 200, "4B" and key
        // character "A" give t = 10, so 10 + 255 - 200 = 65, "A" again. Character codes 1 to 254
        // come back unchanged for every start value.
        t = t <= s ? t + 255 - s : t - s;
        saida += QChar(char16_t(t));
        s = c;
        i += 2;
    } while (i < texto.size());
    return saida;
}

} // namespace

void DefineChaveEmbaralhaTexto(const QString &Chave)
{
    ChaveDefinida() = Chave;
}

QString EmbaralhaTexto(const QString &Modo, const QString &Texto, const QString &Prefixo)
{
    const bool embaralha = Modo == QLatin1String("E");
    // An unknown mode leaves before the text is looked at, so it cannot raise a conversion error.
    if (!embaralha && Modo != QLatin1String("D")) return QString();
    const QString chave = Prefixo + ChaveEmbaralhaTexto();
    return embaralha ? Embaralha(Texto, chave) : Desembaralha(Texto, chave);
}

// Separador is a set of characters, not a sequence. With ";", the text "a;;b;" gives "a", "", "b"
// and "". Line breaks go first, so a text made up of nothing else gives no pieces.
QStringList SeparaTexto(const QString &Texto, const QString &Separador)
{
    QString texto = Texto;
    texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QStringList pecas;
    if (texto.isEmpty()) return pecas;
    QString atual;
    for (const QChar c : texto) {
        if (Separador.contains(c)) {
            pecas.append(atual);
            atual.clear();
        } else {
            atual.append(c);
        }
    }
    pecas.append(atual);
    return pecas;
}

QString NomeArquivoValido(const QString &Texto)
{
    static const QString proibidos = QStringLiteral("\"*/:<>?\\|");
    QString resultado = Texto;
    for (QChar &c : resultado)
        if (proibidos.contains(c)) c = QLatin1Char('-');
    return resultado;
}

QString LimpaCMC7(const QString &Texto)
{
    static const QString separadores = QStringLiteral("!:<>?\u00C7\u00E7");
    QString resultado;
    resultado.reserve(Texto.size());
    for (const QChar c : Texto)
        if (!separadores.contains(c)) resultado.append(c);
    return resultado;
}

int DigitoCodigoBarras(const QString &CodigoBarras)
{
    return febraban::DigitoGeralCodigoBarras(CodigoBarras);
}

// ---------------------------------------------------------------------------
// Files, folders, the desktop and PDF merge.

QString PastaTemporariaUsuario()
{
    // Merged boletos hold the payers' data: they stay where only the user
    // can read them.
    return PastaPrivadaUsuario(QStringLiteral("temp")) + QLatin1Char('/');
}

// The destination is removed before the inputs are read, so ListaArquivos must not contain the
// destination itself.
QString JuntaPDF(const QStringList &ListaArquivos, const QString &NomeArquivo)
{
    const QString destino = PastaTemporariaUsuario() + NomeArquivo;
    // A file of an earlier run must never pass for this run's result.
    if (QFileInfo::exists(destino) && !QFile::remove(destino))
        throw EInOutError(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(destino));
    // The inputs are counted before the merge to give an independent total: files of 2 and 3 pages
    // must produce 5, otherwise the result is deleted and an error raised.
    int paginas = 0;
    for (const QString &arquivo : ListaArquivos)
        paginas += PdfPageCount(arquivo);
    MergePdf(ListaArquivos, destino);
    if (PdfPageCount(destino) != paginas) {
        QFile::remove(destino);
        throw EInOutError(QStringLiteral("A junção dos arquivos PDF em %1 não reuniu todas as páginas.").arg(destino));
    }
    return destino;
}

bool AbreArquivo(const QString &Arquivo, TWinControl *)
{
    if (!QFileInfo::exists(Arquivo))
        return false;
    ShellExecuteFile(QStringLiteral("open"), Arquivo);
    return true;
}

bool ImprimeArquivo(const QString &Arquivo, TWinControl *)
{
    if (!QFileInfo::exists(Arquivo))
        return false;
    ShellExecuteFile(QStringLiteral("print"), Arquivo);
    return true;
}

QString DiretorioSistema()
{
    return QStringLiteral("/usr/bin");
}

QString PastaEspecial(int CSIDL)
{
    switch (CSIDL) {
    case CSIDL_PERSONAL:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case CSIDL_DESKTOPDIRECTORY:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_APPDATA:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case CSIDL_COMMON_APPDATA: {
        // The system-wide data folders follow the user's own in the list.
        const QStringList pastas = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        // With a single entry the list holds just the user's own folder, which is not shared, so
        // the answer is empty.
        return pastas.size() > 1 ? pastas.last() : QString();
    }
    case CSIDL_SYSTEM:
        return DiretorioSistema();
    default:
        return QString();
    }
}

QString PastaDadosComuns()
{
    return PastaEspecial(CSIDL_COMMON_APPDATA);
}

// This really loads the library, so its start-up code runs; a library that exists but has an
// unresolved dependency counts as unavailable.
bool DllDisponivel(const QString &NomeDll)
{
    QLibrary biblioteca(NomeDll);
    if (!biblioteca.load())
        return false;
    biblioteca.unload();
    return true;
}

namespace {

ENotSupported SemSuporte(const QString &oque)
{
    return ENotSupported(QStringLiteral("%1 não é suportado nesta plataforma.").arg(oque));
}

} // namespace

bool ExecutaElevadoEspera(const QString &Programa, const QString &)
{
    throw SemSuporte(QStringLiteral("Executar \"%1\" com direitos de administrador").arg(Programa));
}

// The exception object is built but not thrown; it just supplies the wording of the reason.
void RegistraDll(const QString &NomeDll, bool Registrar, bool)
{
    // Never raises: the reason goes into the failure message, always shown.
    const ENotSupported motivo = SemSuporte(Registrar ? QStringLiteral("Registrar bibliotecas")
                                                      : QStringLiteral("Cancelar o registro de bibliotecas"));
    MessageDlg(QStringLiteral("Atenção não foi possível registrar a DLL %1").arg(NomeDll) + QStringLiteral("\r\n") +
                   motivo.Message(),
               mtError, mbOK);
}

void InstalaComponentePDF(bool)
{
    throw SemSuporte(QStringLiteral("Instalar o componente de junção de PDF (a junção já faz parte do módulo)"));
}
