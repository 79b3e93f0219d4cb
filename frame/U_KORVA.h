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
