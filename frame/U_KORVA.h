#pragma once
// Unit U_KORVA: the module's global routines. This part holds the ones that
// work on text alone: the configuration-snapshot scrambler and its splitter,
// the safe file name, the cleaning of a cheque reader's CMC-7 line and the
// general check digit of a bar code rebuilt from a typed line.

#include <QString>
#include <QStringList>

// Mode "E" scrambles Texto, mode "D" unscrambles it (compared exactly, upper
// case); any other mode gives an empty text. The key is Prefixo followed by
// the configured scrambler key. Scrambled text: two hexadecimal digits of a
// random start value, then two per character. Unscrambling raises
// EConvertError for a pair that is not hexadecimal or a text shorter than the
// start value.
QString EmbaralhaTexto(const QString &Modo, const QString &Texto, const QString &Prefixo);

// The fixed part of the scrambler's key is a setting: the value given here,
// else the environment variable KORVA_CHAVE_EMBARALHA, else the key every
// installation shares (snapshots written with another key do not unscramble).
// An empty value goes back to that order. The key is never logged or shown.
void DefineChaveEmbaralhaTexto(const QString &Chave);

// Texto without carriage returns and line feeds, split at every character of
// Separador, empty pieces included; an empty text gives no pieces.
QStringList SeparaTexto(const QString &Texto, const QString &Separador);

// Texto with each of " * / : < > ? \ | replaced by "-".
QString NomeArquivoValido(const QString &Texto);

// Texto without the CMC-7 separators ! : < > ? and the c-cedilla (Ç ç) that
// some cheque readers send for one of them.
QString LimpaCMC7(const QString &Texto);

// General check digit (1 to 9) of a bar code: the trimmed text cut or padded
// with "0" on the right to 44 positions, a non-digit counting as 0; position
// 5 is the digit's own place and is ignored.
int DigitoCodigoBarras(const QString &CodigoBarras);

// ---------------------------------------------------------------------------
// Files, folders, the desktop and PDF merge.

class TWinControl;

// The shell folders the module asks for by their Windows numbers; each maps
// to the desktop's own folder of the same purpose.
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_SYSTEM = 0x0025;

// The user's own temporary folder, ending in "/": a folder under the user's
// cache that only the user can enter (created when missing), never a
// temporary folder other users can read. EInOutError when it cannot be made.
QString PastaTemporariaUsuario();

// Joins the PDF files of ListaArquivos, in list order, into NomeArquivo in
// the user's temporary folder and returns its full path. A file left there
// by an earlier run is removed first, and the result is checked to hold
// every page of the inputs. A missing or unreadable input, or a failed
// merge, raises EInOutError and leaves no file under that name.
QString JuntaPDF(const QStringList &ListaArquivos, const QString &NomeArquivo);

// Hands an existing file to the desktop to be shown ("open") or printed
// ("print"); True when the file exists, False (and nothing shown) when it
// does not. What the desktop then does is not followed. Handle, the
// original's owner window, has no part here.
bool AbreArquivo(const QString &Arquivo, TWinControl *Handle = nullptr);
bool ImprimeArquivo(const QString &Arquivo, TWinControl *Handle = nullptr);

// The folder of the system's own programs.
QString DiretorioSistema();
// The folder with that number, empty for a number without a counterpart.
QString PastaEspecial(int CSIDL);
// The folder shared by all users for application data.
QString PastaDadosComuns();

// Whether a shared library of that name can be loaded.
bool DllDisponivel(const QString &NomeDll);

// Starting programs elevated, copying and registering libraries have no
// counterpart here: the PDF merge is part of the module. ExecutaElevadoEspera
// and InstalaComponentePDF raise ENotSupported; RegistraDll, which never
// raises, shows its failure message with that reason.
bool ExecutaElevadoEspera(const QString &Programa, const QString &Parametros);
void RegistraDll(const QString &NomeDll, bool Registrar, bool Mostra);
void InstalaComponentePDF(bool Mostra);
