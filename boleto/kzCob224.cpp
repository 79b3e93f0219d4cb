// Banco Fibra: the agency, portfolio and agreement recipe.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Supplies only the bank's identity and the printed texts; the remaining behaviour is inherited.
class TkzBanco224 final : public TkzRegraAgenciaCarteiraConvenio<TkzClasseBancoArquivoVazio> {
public:
    QString CodigoBanco() const override { return QStringLiteral("224"); }
    QString GetNomeBanco() const override { return QStringLiteral("BANCO FIBRA"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // The code's own digit follows it directly, with no hyphen, unlike the digit of the number
        // below.
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 9)
                              + t.Cedente.DigitoCodigoCedente;
        // Printed as agency/portfolio/number-digit, so the agency appears in this text as well as
        // in the one above.
        ANossoNumero = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Carteira, 3) + QLatin1Char('/')
                     + Z(t.NossoNumero, 10) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco;
    }
};

} // namespace

// The class sits in an unnamed namespace, so other files can reach it only through this
// registration.
void RegistrarBanco224() { RegistrarClasse<TkzBanco224>("224"); }

} // namespace kzcob
