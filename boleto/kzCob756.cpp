// Sicoob: the installment closes the free field, left-aligned.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Fits the beneficiary code to six positions, the form shared by the free field and the agency
// box. The number's digit does not use this form: it takes the code in nine positions plus its own
// digit. The bank class joins these pieces, calling the same digit routine for the bar code and
// for CalcularDigitoNossoNumero.
void Cliente6(const TkzTitulo &t, TkzCampoLivre &campo)
{
    // Leading zeros go first, so that a code stored wider still fits: 000123456 becomes 123456,
    // and 00042 becomes 000042.
    campo.Z(RemoveZerosEsquerda(QStringView(t.Cedente.CodigoCedente)), 6);
}

// The same six positions as a string, for the printed box.
QString Cliente6(const TkzTitulo &t)
{
    TkzCampoLivre cliente;
    Cliente6(t, cliente);
    return cliente.Texto().toString();
}

// The digit over Ag(4) + Ced(9) + digit(1) + NN(7), each part fitted again
// to its width as the digit's routine fits what it is given.
QChar DigitoNossoNumero(const TkzTitulo &t)
{
    TkzCampoLivre agencia, cliente, digitos;
    agencia.Z(Conta(t).CodigoAgencia, 4);
    cliente.Z(t.Cedente.CodigoCedente, 9);
    cliente.Z(t.Cedente.DigitoCodigoCedente, 1);
    digitos.Z(agencia.Texto(), 4);
    // Code and digit go in as one block of 10, which gives 4 + 10 + 7 = 21 positions for the
    // digit.
    digitos.Z(cliente.Texto(), 10);
    TkzCampoLivre nn;
    nn.Z(t.NossoNumero, 7);
    digitos.Z(nn.Texto(), 7);
    return DigitoNossoNumeroSicoob(digitos.Texto());
}

class TkzBanco756 final : public TkzClasseBancoArquivoVazio {
public:
    QString CodigoBanco() const override { return QStringLiteral("756"); }
    QString GetNomeBanco() const override { return QStringLiteral("SICOOB"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return QString(DigitoNossoNumero(t));
    }

    // The installment "1" enters as "100", not "001".
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        campo.Z(t.Carteira, 1);
        campo.Z(Conta(t).CodigoAgencia, 4);
        // The portfolio enters twice, in one position and then in two: portfolio 1 gives 1 before
        // the agency and 01 after it.
        campo.Z(t.Carteira, 2);
        Cliente6(t, campo);
        campo.Z(t.Cedente.DigitoCodigoCedente, 1);
        campo.Z(t.NossoNumero, 7);
        campo.Acrescenta(DigitoNossoNumero(t));
        // Closes the field at 1 + 4 + 2 + 6 + 1 + 7 + 1 + 3 = 25.
        campo.ZEsquerda(t.Parcela, 3);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Cliente6(t)
                              + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, 7);
        // The account setting affects only the printed number; the digit is in the bar code either
        // way.
        if (conta.ImprimirDigitoBoleto == 1) ANossoNumero += QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 1);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco756() { RegistrarClasse<TkzBanco756>("756"); }

} // namespace kzcob
