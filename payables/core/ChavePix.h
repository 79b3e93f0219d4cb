#pragma once
// PIX keys and QR codes as the payment-modality panels take them. Keys are
// kept in the central bank's directory form, so the key the bank receives is
// the key the payee registered.

#include "payables/core/Recusa.h"

#include <QString>
#include <cstdint>
#include <optional>

// TIPO_CHAVE codes, in the order of the key-type radio items.
namespace TipoChavePix {
inline const QString Telefone = QStringLiteral("01");
inline const QString Email = QStringLiteral("02");
inline const QString CpfCnpj = QStringLiteral("03");
inline const QString Aleatoria = QStringLiteral("04");
inline const QString DadosBancarios = QStringLiteral("05");
}

// The four panels that take a key.
enum class TPainelPix { Itau, Bradesco, Sofisa, Banrisul };

// The key memo's length limit for a key type (empty: none chosen).
int LimiteChavePix(const QString &TipoChave);

struct TTrocaTipoChave {
    int Limite = 0;
    QString Chave;
};
// A new key type on a panel: the new limit; only the Itaú panel empties the key.
TTrocaTipoChave TrocaTipoChavePix(TPainelPix Painel, const QString &TipoChave, const QString &Chave);

// The Banrisul bank-data edits and bank search are usable when the key type
// is "Dados Bancários" or none, or when the key-type radio is disabled.
bool DadosBancariosBanrisulEditaveis(const QString &TipoChave, bool RadioTipoChaveHabilitado);

struct TTeclaChave {
    QString Chave;
    int Cursor = 0;
    char16_t Tecla = 0;          // 0: the key press is dropped
};
constexpr char16_t TeclaBackspace = 8;
// One key pressed in a key memo holding Chave with the caret at Cursor.
TTeclaChave TeclaChavePix(const QString &TipoChave, const QString &Chave, int Cursor, char16_t Tecla);

// The key in the directory's form: blanks and line breaks removed, e-mail
// and random keys in lower case, CPF/CNPJ keys digits only, phone keys "+"
// and digits with "+55" when no country code was given.
QString FormaDictChavePix(const QString &TipoChave, const QString &Chave);

struct TChaveVerificada {
    std::optional<TRecusa> Recusa;
    QString Chave;               // the key to store when accepted
};
// Leaving the key memo (also the check of the save and of the supplier
// update): the key in its directory form, or the refusal; Foco is the memo.
TChaveVerificada VerificaChavePix(const QString &TipoChave, const QString &Chave, const QString &Foco = QString());

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF) of the UTF-8 bytes.
std::uint16_t Crc16CcittFalse(const QByteArray &Dados);

// A pasted QR code as stored: line breaks and surrounding blanks removed.
QString FormaPixQrCode(const QString &QrCode);
// A BR Code: "000201" first, every field a two-digit id, a two-digit length
// and its value, the last field "6304" and four hex digits of the CRC of
// everything up to and including "6304".
bool PixQrCodeValido(const QString &QrCode);

struct TQrCodeVerificado {
    std::optional<TRecusa> Recusa;
    QString QrCode;
};
// Leaving the QR-code memo and saving; an empty code is left to the save's
// mandatory-field rules.
TQrCodeVerificado VerificaPixQrCode(const QString &QrCode, const QString &Foco = QString());
