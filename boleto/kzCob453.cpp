// Banco Rural: the collection contract enters digit and free field.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Appends the collection contract as 2 + 7 + 1 positions, the block that both the number's digit
// and the free field are built on. The digit routine reads agency, contract and number; the bank
// class then uses that digit in the free field and returns it from CalcularDigitoNossoNumero.
// Changing a width here therefore moves the digit and the bar code together.
void Contrato(const TkzContaBancaria &conta, TkzCampoLivre &campo)
{
    campo.Z(conta.TipoContrato, 2);
    campo.Z(conta.NumeroContrato, 7);
    campo.Z(conta.DigitoContrato, 1);
}

// Modulo10Peso3197 of Ag(4) + contract + NN(7), taken from 10.
QChar DigitoNossoNumero(const TkzTitulo &t)
{
    const TkzContaBancaria &conta = Conta(t);
    TkzCampoLivre digitos;
    // The digit takes the agency in 4 positions, while the free field takes it in 3, so the digit
    // cannot be computed from the field's text.
    digitos.Z(conta.CodigoAgencia, 4);
    Contrato(conta, digitos);
    digitos.Z(t.NossoNumero, 7);
    const int r = febraban::Modulo10Peso3197(digitos.Texto());
    // A remainder of 3 gives 7. Zero needs its own case, because 10 - 0 is 10 and would not fit in
    // one digit.
    return QChar(u'0' + (r == 0 ? 0 : 10 - r));
}

class TkzBanco453 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("453"); }
    QString GetNomeBanco() const override { return QStringLiteral("BANCO RURAL"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return QString(DigitoNossoNumero(t));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        campo.Acrescenta(QLatin1Char('0'));
        campo.Z(conta.CodigoAgencia, 3);
        Contrato(conta, campo);
        campo.Z(t.NossoNumero, 7);
        campo.Acrescenta(DigitoNossoNumero(t));
        // The zeros close the field at 1 + 3 + 10 + 7 + 1 + 3 = 25.
        campo.Acrescenta(u"000");
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char(' ') + Z(conta.TipoConta, 2)
                              + QLatin1Char('.') + Z(conta.NumeroConta, 7) + QLatin1Char('-') + conta.DigitoConta;
        ANossoNumero = Z(t.NossoNumero, 7) + QLatin1Char('-') + t.DigitoNossoNumero();
        // A fixed text: the portfolio held in the title is not shown.
        ACarteira = QStringLiteral("CV");
        AEspecieDocumento = QStringLiteral("DM");
        // Fitted to 10 positions and not trimmed, so a short value prints with leading zeros.
        AUsoBanco = Z(conta.UsoBanco, 10);
    }
};

} // namespace

void RegistrarBanco453() { RegistrarClasse<TkzBanco453>("453"); }

} // namespace kzcob
