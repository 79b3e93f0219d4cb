// Banco Real.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Defines its own digit, barcode field and printed texts instead of using the agency, portfolio
// and agreement recipe.
class TkzBanco275 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("275"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Real S.A."); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override { return DigitoReal(t); }

    // The widths add up to the 25 positions of the free field: 4 + 7 + 1 + 13. The account's digit
    // is included, but the number's check digit is not; that one is only printed.
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        campo.Z(conta.CodigoAgencia, 4);
        campo.Z(conta.NumeroConta, 7);
        campo.Z(conta.DigitoConta, 1);
        campo.Z(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(conta.NumeroConta, 7)
                              + QLatin1Char('-') + conta.DigitoConta;
        // The width asked for is 15 here against 13 in the barcode, so the two forms are not
        // interchangeable.
        ANossoNumero = Z(t.NossoNumero, 15) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 1);
        // Cleared explicitly, so that a value the caller left in the string is not printed.
        AEspecieDocumento.clear();
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco275() { RegistrarClasse<TkzBanco275>("275"); }

} // namespace kzcob
