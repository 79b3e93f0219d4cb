// Sicredi: agency, service post and beneficiary (or account) identify the
// title; the free field closes with its own digit.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// The beneficiary code in five positions, or the account when it is zero.
void Beneficiario(const TkzTitulo &t, TkzCampoLivre &campo)
{
    // The code is padded before the comparison, so a code of 0 becomes 00000 and selects the
    // account, while 123 becomes 00123 and is used.
    TkzCampoLivre cedente;
    cedente.Z(t.Cedente.CodigoCedente, 5);
    if (cedente.Texto() != u"00000") campo.Acrescenta(cedente.Texto());
    else campo.Z(Conta(t).NumeroConta, 5);
}

// Builds the free field, digit and boxes of one bank. Beneficiario picks the same five positions
// for the number's digit and for the free field, so both identify the title alike.
class TkzBanco748 final : public TkzClasseBancoArquivoVazio {
public:
    QString CodigoBanco() const override { return QStringLiteral("748"); }
    QString GetNomeBanco() const override { return QStringLiteral("SICREDI"); }

    // NN carries the year, the generation byte and the sequence: 8 digits.
    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return QString(DigitoNossoNumero(t));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        TkzCampoLivre numero;
        // Number and digit are joined first and fitted as one block of 9, so a short number gets
        // its zeros in front and the digit stays last.
        numero.Acrescenta(t.NossoNumero);
        numero.Acrescenta(DigitoNossoNumero(t));
        // Only the value 1 counts as registered; any other value gives 3.
        campo.Acrescenta(t.CobrancaRegistrada == 1 ? QLatin1Char('1') : QLatin1Char('3'));
        campo.Z(t.Carteira, 1);
        campo.Z(numero.Texto(), 9);
        campo.Z(conta.CodigoAgencia, 4);
        campo.Z(conta.PostoAgencia, 2);
        Beneficiario(t, campo);
        campo.Acrescenta(u"10");
        // Must come last, as it covers the 24 positions already written: 1 + 1 + 9 + 4 + 2 + 5 +
        // 2. It makes the field 25 long.
        campo.Acrescenta(febraban::DigitoModulo11(campo.Texto()));
    }

private:
    // Modulo11(Ag(4) + Post(2) + beneficiary + NN(8)).
    static QChar DigitoNossoNumero(const TkzTitulo &t)
    {
        const TkzContaBancaria &conta = Conta(t);
        TkzCampoLivre digitos;
        // The digit covers 4 + 2 + 5 + 8 = 19 positions, so the same number gets another digit
        // under another agency or post.
        digitos.Z(conta.CodigoAgencia, 4);
        digitos.Z(conta.PostoAgencia, 2);
        Beneficiario(t, digitos);
        digitos.Z(t.NossoNumero, 8);
        return febraban::DigitoModulo11(digitos.Texto());
    }
public:

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // The post is printed as it stands, and the beneficiary code is shown even when it is
        // zero; the switch to the account applies only in Beneficiario.
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('.') + conta.PostoAgencia + QLatin1Char('.')
                              + Z(t.Cedente.CodigoCedente, 5);
        // Split by position before padding, so the number is expected to hold all 8 digits:
        // 24200001 prints as 24/200001, then the hyphen and digit.
        ANossoNumero = Z(t.NossoNumero.mid(0, 2), 2) + QLatin1Char('/') + Z(t.NossoNumero.mid(2, 6), 6)
                     + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        UsoBancoSeInformado(t, AUsoBanco);
    }
};

} // namespace

void RegistrarBanco748() { RegistrarClasse<TkzBanco748>("748"); }

} // namespace kzcob
