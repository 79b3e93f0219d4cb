// PIX keys as typed on the modality panels, their directory form, and the
// BR Code check of a pasted QR code.

#include "payables/core/ChavePix.h"
#include "payables/core/MensagensPagar.h"

#include <gtest/gtest.h>

namespace {

// Types Teclas into a memo the way the memo applies what the filter lets through.
QString Digita(const QString &tipo, const QString &teclas, QString chave = QString())
{
    // Typing starts at the end of the key already there.
    int cursor = int(chave.size());
    for (QChar t : teclas) {
        // The filter may rewrite the key and move the cursor before the keystroke itself is
        // applied, so both are taken over first. A Tecla of 0 means the keystroke was swallowed
        // and nothing more is inserted.
        const TTeclaChave r = TeclaChavePix(tipo, chave, cursor, t.unicode());
        chave = r.Chave;
        cursor = r.Cursor;
        if (r.Tecla == TeclaBackspace) {
            if (cursor > 0) chave.remove(--cursor, 1);
        } else if (r.Tecla != 0) {
            chave.insert(cursor++, QChar(r.Tecla));
        }
    }
    return chave;
}

QString Tlv(const char *id, const QString &valor)
{
    // The length is two decimal digits between the identifier and the value: "58" with "BR" gives
    // "5802BR". Nested fields are built by passing one Tlv result as the value of another.
    return QLatin1String(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

QString ComCrc(const QString &semCrc)
{
    // The CRC covers its own identifier and length, so "6304" must be appended before it is
    // computed.
    const QString ate = semCrc + QStringLiteral("6304");
    // Padded to four hex digits, since the field length is fixed: 0xA3 is written "00A3".
    return ate + QStringLiteral("%1").arg(Crc16CcittFalse(ate.toUtf8()), 4, 16, QLatin1Char('0')).toUpper();
}

// A static PIX payload built field by field.
QString Payload()
{
    // The first field gives the "000201" start that the validity check asks for, and ComCrc must
    // wrap the whole text because the CRC field comes last.
    return ComCrc(Tlv("00", "01")
                  + Tlv("26", Tlv("00", "br.gov.bcb.pix") + Tlv("01", "fulano.silva@exemplo.com.br"))
                  + Tlv("52", "0000") + Tlv("53", "986") + Tlv("54", "150.00") + Tlv("58", "BR")
                  + Tlv("59", "FULANO DE TAL") + Tlv("60", "SAO PAULO") + Tlv("62", Tlv("05", "***")));
}

} // namespace

TEST(ChavePix, LengthLimitsPerKeyType)
{
    // A null key type gets the same limit as bank data and random keys.
    const struct { QString tipo; int limite; } casos[] = {
        {TipoChavePix::Telefone, 14}, {TipoChavePix::Email, 77}, {TipoChavePix::CpfCnpj, 14},
        {TipoChavePix::Aleatoria, 40}, {TipoChavePix::DadosBancarios, 40}, {QString(), 40}};
    for (const auto &c : casos) EXPECT_EQ(LimiteChavePix(c.tipo), c.limite) << c.tipo.toStdString();
}

TEST(ChavePix, TypingAPhoneKey)
{
    const QString &fone = TipoChavePix::Telefone;
    // "+55" is put in front while typing. With eleven digits the key reaches its limit of 14, so
    // the twelfth digit in the next case is lost.
    EXPECT_EQ(Digita(fone, "11987654321"), QStringLiteral("+5511987654321"));
    EXPECT_EQ(Digita(fone, "119876543210"), QStringLiteral("+5511987654321"));   // a twelfth digit
    // Letters and a typed plus sign are swallowed; only 1, 1 and 9 remain after the prefix.
    EXPECT_EQ(Digita(fone, "1a1+9x"), QStringLiteral("+55119"));
    // One digit in the memo: any key first makes "+55" and that digit.
    EXPECT_EQ(TeclaChavePix(fone, "5", 1, u'a').Chave, QStringLiteral("+555"));
    // The letter is refused although it triggered the prefix.
    EXPECT_EQ(TeclaChavePix(fone, "5", 1, u'a').Tecla, 0);
    EXPECT_EQ(TeclaChavePix(fone, "5", 1, TeclaBackspace).Chave, QStringLiteral("+555"));
    // The cursor lands after the whole "+555", not where it stood in the single digit.
    EXPECT_EQ(TeclaChavePix(fone, "5", 1, TeclaBackspace).Cursor, 4);
    // An empty memo gets no prefix from a backspace, which passes through unchanged.
    const TTeclaChave vazio = TeclaChavePix(fone, QString(), 0, TeclaBackspace);
    EXPECT_EQ(vazio.Chave, QString());
    EXPECT_EQ(vazio.Tecla, TeclaBackspace);
}

TEST(ChavePix, TypingOtherKeys)
{
    // Only digits are kept, and the last two of the sixteen typed exceed the limit of 14.
    EXPECT_EQ(Digita(TipoChavePix::CpfCnpj, "123.456.789-0912345"), QStringLiteral("12345678909123"));
    // Case is kept while typing; lower case comes only with VerificaChavePix.
    EXPECT_EQ(Digita(TipoChavePix::Email, "A@b.C"), QStringLiteral("A@b.C"));
    EXPECT_EQ(Digita(TipoChavePix::Aleatoria, "abc-1"), QStringLiteral("abc-1"));
}

TEST(ChavePix, KeyTypeChangeAndBanrisulBankData)
{
    // This panel empties the key when its type changes. The three in the loop keep it, even when
    // its 18 characters exceed the new limit of 14, so the limit must not be taken as proof of the
    // key's length.
    EXPECT_EQ(TrocaTipoChavePix(TPainelPix::Itau, TipoChavePix::Email, "x@y").Chave, QString());
    for (TPainelPix p : {TPainelPix::Bradesco, TPainelPix::Sofisa, TPainelPix::Banrisul}) {
        const TTrocaTipoChave t = TrocaTipoChavePix(p, TipoChavePix::Telefone, "fulano@exemplo.com");
        EXPECT_EQ(t.Chave, QStringLiteral("fulano@exemplo.com"));
        EXPECT_EQ(t.Limite, 14);
    }
    // With the radio on, bank data can be edited only for the bank-data type or no type; with it
    // off, even a phone key leaves them editable.
    const struct { QString tipo; bool radio; bool editaveis; } casos[] = {
        {TipoChavePix::DadosBancarios, true, true}, {QString(), true, true}, {TipoChavePix::Telefone, true, false},
        {TipoChavePix::Email, true, false}, {TipoChavePix::CpfCnpj, true, false}, {TipoChavePix::Aleatoria, true, false},
        {TipoChavePix::Telefone, false, true}};
    for (const auto &c : casos)
        EXPECT_EQ(DadosBancariosBanrisulEditaveis(c.tipo, c.radio), c.editaveis) << c.tipo.toStdString() << c.radio;
}

TEST(ChavePix, DirectoryFormOnLeaving)
{
    // Line breaks, spaces and punctuation go, and e-mail and random keys turn to lower case. A
    // phone number without a plus sign gets "+55", while one with a plus sign keeps its own
    // country code. An empty key stays empty.
    const struct { QString tipo; QString digitada; QString guardada; } casos[] = {
        {TipoChavePix::Email, " Fulano.Silva@Exemplo.COM.br", "fulano.silva@exemplo.com.br"},
        {TipoChavePix::Email, "fulano@exemplo.com\r\n", "fulano@exemplo.com"},
        {TipoChavePix::Aleatoria, "123E4567-E89B-12D3-A456-426614174000", "123e4567-e89b-12d3-a456-426614174000"},
        {TipoChavePix::CpfCnpj, "987.654.321-00", "98765432100"},
        {TipoChavePix::CpfCnpj, "12.345.678/0001-95\n", "12345678000195"},
        {TipoChavePix::Telefone, "(21) 3456-7890", "+552134567890"},
        {TipoChavePix::Telefone, "+5521987654321\n", "+5521987654321"},
        {TipoChavePix::Telefone, "+1 415 555 0100", "+14155550100"},
        {TipoChavePix::Telefone, QString(), QString()},
        {TipoChavePix::DadosBancarios, " 1 2 ", "12"},
    };
    for (const auto &c : casos) {
        const TChaveVerificada v = VerificaChavePix(c.tipo, c.digitada, "memoChave");
        EXPECT_FALSE(v.Recusa) << c.digitada.toStdString();
        EXPECT_EQ(v.Chave, c.guardada) << c.digitada.toStdString();
    }
}

TEST(ChavePix, RefusalsOnLeaving)
{
    // Ten and twelve digits sit just outside the two accepted sizes, 11 and 14; the e-mail has no
    // at sign.
    const struct { QString tipo; QString chave; QString mensagem; } casos[] = {
        {TipoChavePix::Email, "fulano.exemplo.com", MensagensPagar::EmailIncorreto},
        {TipoChavePix::CpfCnpj, "123456789012", MensagensPagar::CpfCnpjTamanho},
        {TipoChavePix::CpfCnpj, "1234567890", MensagensPagar::CpfCnpjTamanho},
    };
    for (const auto &c : casos) {
        const TChaveVerificada v = VerificaChavePix(c.tipo, c.chave, "DBM_chave_pix");
        ASSERT_TRUE(v.Recusa) << c.chave.toStdString();
        // The control name passed in comes back as the focus of the refusal.
        EXPECT_EQ(*v.Recusa, (TRecusa{c.mensagem, TCaixaMensagem::Erro, QString(), "DBM_chave_pix"}));
    }
    // The loop compares against the constants themselves, so a changed wording would pass there;
    // these literals hold the text the user sees.
    EXPECT_EQ(MensagensPagar::CpfCnpjTamanho,
              QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."));
    EXPECT_EQ(MensagensPagar::EmailIncorreto, QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."));
    // Blanks and line breaks alone count as an empty key, which is not refused.
    for (const QString &tipo : {TipoChavePix::Email, TipoChavePix::CpfCnpj})
        EXPECT_FALSE(VerificaChavePix(tipo, " \r\n").Recusa);
}

TEST(PixQrCode, CrcCheckValue)
{
    // 0x29B1 is the well-known check value of this CRC for the digits 1 to 9. Empty input returns
    // the starting value 0xFFFF.
    EXPECT_EQ(Crc16CcittFalse("123456789"), 0x29B1);
    EXPECT_EQ(Crc16CcittFalse(QByteArray()), 0xFFFF);
}

TEST(PixQrCode, BrCodeChecks)
{
    const QString qr = Payload();
    EXPECT_TRUE(PixQrCodeValido(qr));
    const TQrCodeVerificado v = VerificaPixQrCode(qr);
    EXPECT_FALSE(v.Recusa);
    EXPECT_EQ(v.QrCode, qr);

    QString trocado = qr;
    // Index 40 falls inside the e-mail key. One character replaces another, so all field lengths
    // still add up and only the CRC can tell.
    trocado[40] = trocado[40] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    QString minusculo = qr;
    minusculo.replace(qr.size() - 4, 4, qr.right(4).toLower());
    // Nothing before the CRC field contains "6304" in this payload, so the first match is the
    // right place to cut.
    const QString semCrc = qr.left(qr.indexOf(QStringLiteral("6304")));
    QString alemDoFim = semCrc;
    // The length of field 62 goes from 07 to 99, far past the end of the text.
    alemDoFim.replace(alemDoFim.lastIndexOf(QStringLiteral("62")) + 2, 2, QStringLiteral("99"));
    // The CRC field itself is consistent, with length 03 and three digits, but a CRC must have
    // four.
    const QString crcTres = semCrc + QStringLiteral("6303") + qr.right(3);
    const QString comQuebra = qr.left(30) + QStringLiteral("\r\n") + qr.mid(30) + QStringLiteral("\n");

    // The "000202" payload carries a correct CRC, so only its start can cause the refusal. The
    // last two rows show what is tolerated: lower-case hex digits and line breaks from pasting.
    const struct { const char *nome; QString texto; bool valido; } casos[] = {
        {"one changed character", trocado, false},
        {"no tag 63", semCrc, false},
        {"a length past the end", alemDoFim + QStringLiteral("6304") + qr.right(4), false},
        {"a three-digit CRC", crcTres, false},
        {"not starting with 000201", ComCrc(Tlv("00", "02") + Tlv("58", "BR")), false},
        {"text after the CRC", qr + QStringLiteral("00"), false},
        {"lower-case hex digits", minusculo, true},
        {"a line break in the middle", comQuebra, true},
    };
    for (const auto &c : casos) {
        const TQrCodeVerificado r = VerificaPixQrCode(c.texto, "DBM_pix_qrcode");
        EXPECT_EQ(!r.Recusa, c.valido) << c.nome;
        if (r.Recusa) {
            EXPECT_EQ(*r.Recusa, (TRecusa{QStringLiteral("O PIX QR-CODE informado é inválido!\r\nFavor verificar."),
                                          TCaixaMensagem::Erro, QString(), "DBM_pix_qrcode"})) << c.nome;
        }
    }
    // The answer holds the text without line breaks and outer blanks, and that is the form to
    // store.
    EXPECT_EQ(VerificaPixQrCode(comQuebra).QrCode, qr);
    EXPECT_EQ(VerificaPixQrCode(QStringLiteral("  ") + qr + QStringLiteral(" ")).QrCode, qr);
    // An empty QR code is no error at this point.
    EXPECT_FALSE(VerificaPixQrCode(QString()).Recusa);
}
