/*
 * Brings typed or pasted PIX keys and QR codes into the form to be stored and refuses those with
 * the wrong shape. While a key is being typed, TeclaChavePix decides what the memo may take; when
 * the memo is left, VerificaChavePix first normalises through FormaDictChavePix and then judges
 * the result. QR codes follow the same order: FormaPixQrCode cleans, then PixQrCodeValido walks
 * the fields and compares the CRC. The functions keep no state, so the caller has to apply the
 * text, caret, key or refusal they return.
 */
#include "payables/core/ChavePix.h"

#include "payables/core/MensagensPagar.h"

#include <QByteArray>

namespace {

// ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool Digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString SemBrancos(const QString &Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (!c.isSpace()) r.append(c);
    return r;
}

QString SoDigitos(const QString &Texto)
{
    QString r;
    for (QChar c : Texto)
        if (Digito(c)) r.append(c);
    return r;
}

// Lower case of A-Z only: keys are ASCII, and nothing else may change.
QString MinusculasAscii(QString Texto)
{
    for (QChar &c : Texto)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return Texto;
}

bool Hex(QChar c)
{
    return Digito(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

} // namespace

// 14 holds "+55" with eleven digits, and also the longer CPF/CNPJ length accepted below. An empty
// or unknown type falls through to 40.
int LimiteChavePix(const QString &TipoChave)
{
    if (TipoChave == TipoChavePix::Telefone || TipoChave == TipoChavePix::CpfCnpj) return 14;
    if (TipoChave == TipoChavePix::Email) return 77;
    return 40;
}

TTrocaTipoChave TrocaTipoChavePix(TPainelPix Painel, const QString &TipoChave, const QString &Chave)
{
    return TTrocaTipoChave{LimiteChavePix(TipoChave), Painel == TPainelPix::Itau ? QString() : Chave};
}

bool DadosBancariosBanrisulEditaveis(const QString &TipoChave, bool RadioTipoChaveHabilitado)
{
    return !RadioTipoChaveHabilitado || TipoChave.isEmpty() || TipoChave == TipoChavePix::DadosBancarios;
}

TTeclaChave TeclaChavePix(const QString &TipoChave, const QString &Chave, int Cursor, char16_t Tecla)
{
    TTeclaChave r{Chave, Cursor, Tecla};
    const bool numerica = TipoChave == TipoChavePix::Telefone || TipoChave == TipoChavePix::CpfCnpj;
    // A dropped key does not end the work: the text may still gain its prefix below, so the caller
    // must take Chave and Cursor even when Tecla is 0.
    if (numerica && !(Digito(QChar(Tecla)) || Tecla == TeclaBackspace)) r.Tecla = 0;
    // With "1" in a phone memo, pressing 2 returns "+551", caret 4, and the 2 still to be
    // inserted. This comes before the length test so that the limit counts the prefix too.
    if (TipoChave == TipoChavePix::Telefone && r.Chave.size() == 1 && Digito(r.Chave.at(0))) {
        r.Chave = QStringLiteral("+55") + r.Chave;
        r.Cursor = int(r.Chave.size());
    }
    // The memo's length limit stops any further character.
    if (r.Tecla != 0 && r.Tecla != TeclaBackspace && r.Chave.size() >= LimiteChavePix(TipoChave)) r.Tecla = 0;
    return r;
}

QString FormaDictChavePix(const QString &TipoChave, const QString &Chave)
{
    const QString chave = SemBrancos(Chave);
    if (TipoChave == TipoChavePix::Email || TipoChave == TipoChavePix::Aleatoria) return MinusculasAscii(chave);
    if (TipoChave == TipoChavePix::CpfCnpj) return SoDigitos(chave);
    if (TipoChave == TipoChavePix::Telefone) {
        // The plus sign is lost here, which is why the test for it below looks at chave: "(11)
        // 98765-4321" becomes "+5511987654321".
        const QString digitos = SoDigitos(chave);
        // Without this, a phone key with no digits would come out as a bare "+55" and no longer
        // count as empty.
        if (digitos.isEmpty()) return QString();
        return (chave.startsWith(QLatin1Char('+')) ? QStringLiteral("+") : QStringLiteral("+55")) + digitos;
    }
    return chave;
}

// An empty key is accepted, and on a refusal Chave stays empty. Lengths are judged after
// normalising, so the punctuation of a CPF or CNPJ does not count.
TChaveVerificada VerificaChavePix(const QString &TipoChave, const QString &Chave, const QString &Foco)
{
    TChaveVerificada r;
    const QString chave = FormaDictChavePix(TipoChave, Chave);
    if (TipoChave == TipoChavePix::Email && !chave.isEmpty() && !chave.contains(QLatin1Char('@'))) {
        r.Recusa = TRecusa{MensagensPagar::EmailIncorreto, TCaixaMensagem::Erro, QString(), Foco};
        return r;
    }
    if (TipoChave == TipoChavePix::CpfCnpj && !chave.isEmpty() && chave.size() != 11 && chave.size() != 14) {
        r.Recusa = TRecusa{MensagensPagar::CpfCnpjTamanho, TCaixaMensagem::Erro, QString(), Foco};
        return r;
    }
    r.Chave = chave;
    return r;
}

std::uint16_t Crc16CcittFalse(const QByteArray &Dados)
{
    std::uint16_t crc = 0xFFFF;
    for (char byte : Dados) {
        // The byte enters at the high end and its bits leave from there, most significant first.
        // The ASCII text "123456789" gives 0x29B1.
        crc ^= std::uint16_t(std::uint8_t(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

// Blanks inside the code are kept, because they belong to field values and are counted in the
// field lengths.
QString FormaPixQrCode(const QString &QrCode)
{
    QString r = QrCode;
    r.remove(QLatin1Char('\r'));
    r.remove(QLatin1Char('\n'));
    return r.trimmed();
}

bool PixQrCodeValido(const QString &QrCode)
{
    // The prefix is itself a field (id 00, length 02, value 01), so the walk starts at 0 and reads
    // it again like the others.
    if (!QrCode.startsWith(QLatin1String("000201"))) return false;
    qsizetype i = 0;
    while (i < QrCode.size()) {
        if (QrCode.size() - i < 4) return false;
        const QStringView id = QStringView(QrCode).mid(i, 2);
        const QStringView tamanho = QStringView(QrCode).mid(i + 2, 2);
        // Guarantees that toInt below yields 0 to 99, so i can only move forward.
        if (!Digito(id[0]) || !Digito(id[1]) || !Digito(tamanho[0]) || !Digito(tamanho[1])) return false;
        const int n = tamanho.toInt();
        if (QrCode.size() - (i + 4) < n) return false;
        // Values are skipped whole, so a "63" inside another field's value is not mistaken for the
        // CRC field.
        if (id == QLatin1String("63")) {
            // The CRC closes the code.
            if (n != 4 || i + 8 != QrCode.size()) return false;
            const QStringView crc = QStringView(QrCode).mid(i + 4, 4);
            for (QChar c : crc)
                if (!Hex(c)) return false;
            return crc.toUShort(nullptr, 16) == Crc16CcittFalse(QrCode.left(i + 4).toUtf8());
        }
        i += 4 + n;
    }
    // The fields ended without a CRC.
    return false;
}

// Unlike VerificaChavePix, this returns the cleaned text even when it is refused.
TQrCodeVerificado VerificaPixQrCode(const QString &QrCode, const QString &Foco)
{
    TQrCodeVerificado r;
    r.QrCode = FormaPixQrCode(QrCode);
    if (!r.QrCode.isEmpty() && !PixQrCodeValido(r.QrCode))
        r.Recusa = TRecusa{MensagensPagar::PixQrCodeInvalido, TCaixaMensagem::Erro, QString(), Foco};
    return r;
}
