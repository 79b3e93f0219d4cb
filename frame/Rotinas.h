#pragma once
// Unit Rotinas: the text routines behind every fixed-width output of the
// module (bank remittance files, matrix prints, receipts, boleto texts) and
// the check digits of bar codes and typed lines. None of them touches the
// database or keeps state.
//
// Texts are QString (UTF-16, as the original's wide strings): a "character"
// is one UTF-16 code unit, lengths count code units and positions start at 1.
// Spaces are the character 32 only; tabs and other white space stay.

#include "platform/rtl/TDateTime.h"

#include <QChar>
#include <QString>
#include <cstdint>

// ---- trimming and repetition ------------------------------------------------

QString TiraEspacos(const QString &Texto);
QString TiraEspacosEsquerda(const QString &Texto);
QString TiraEspacosDireita(const QString &Texto);

QString ReplicaCaractere(QChar Caractere, int Quantidade);
QString ReplicaTexto(const QString &Texto, int Quantidade);
QString Espacos(int Quantidade);

// ---- padding to a width -----------------------------------------------------
// The padding is Largura minus the length of Texto as passed, before it is
// trimmed: callers that hand in a text with surrounding spaces get a shorter
// result, and the remittance layouts rely on exactly that count.

QString AlinhaDireita(const QString &Texto, int Largura);
QString AlinhaDireitaCorta(const QString &Texto, int Largura);
QString AlinhaEsquerda(const QString &Texto, int Largura);
QString AlinhaEsquerdaCorta(const QString &Texto, int Largura);
QString Centraliza(const QString &Texto, int Largura);
QString ZerosEsquerda(const QString &Texto, int Largura);

// ---- digits -------------------------------------------------------------------

QString ExtraiDigitos(const QString &Texto);
// The digits of Texto as a number of at least 15 (8) digits, zeros on the
// left. The digit string itself is padded, so long document numbers keep
// every digit exactly.
QString DigitosZeros15(const QString &Texto);
QString DigitosZeros8(const QString &Texto);

// ---- characters, months, dates ------------------------------------------------

QString RemoveAcentos(const QString &Texto);
// The same over characters already in place (a field inside a record line).
void RemoveAcentos(QChar *Texto, qsizetype Tamanho);
QString TrocaCaractere(const QString &Texto, QChar De, QChar Para);
QString ApagaTexto(const QString &Texto, int Indice, int Quantidade);

// "Janeiro" .. "Dezembro"; empty for a month outside 1 to 12.
QString NomeMes(std::uint8_t Mes);

struct TDataHoraDecodificada {
    std::uint16_t Ano = 0;
    std::uint16_t Mes = 0;
    std::uint16_t Dia = 0;
    std::uint16_t Hora = 0;
    std::uint16_t Minuto = 0;
    std::uint16_t Segundo = 0;
    std::uint16_t Milissegundo = 0;
    friend bool operator==(const TDataHoraDecodificada &, const TDataHoraDecodificada &) = default;
};

TDataHoraDecodificada DecodificaDataHora(TDateTime DataHora);

// ---- check digits (FEBRABAN collection standard) ------------------------------

// Position 5 of a bar code of at most 44 digits against its general digit.
// A character that is not a digit raises EConvertError.
bool ValidaDigitoCodigoBarras(const QString &CodigoBarras);
// The check digits at positions 10, 21 and 32 of a typed line of at most 47
// digits. A character that is not a digit raises EConvertError.
bool ValidaLinhaDigitavel(const QString &LinhaDigitavel);
// Modulus 11 with weights 2 to 7 over a number of up to 7 digits.
QString DigitoModulo11Base7(const QString &Numero);
// Modulus 10 (weights 2, 1, digits of each product added) or modulus 11
// (weights 2 to 9); characters that are not digits are skipped.
int DigitoVerificador(const QString &Numero, int Modulo);

// The general digit of a 44-position bar code over the digits at positions 1
// to 4 and 6 to 44 (missing positions count as 0): 1 when the remainder is 0,
// 1 or 10. Shared by both units' bar-code routines.
int DigitoGeralCodigoBarras(const int (&digitos)[44]);
