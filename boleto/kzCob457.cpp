// UY3: Bradesco's recipe without correspondent.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Supplies the code, name and printed boxes of one bank, while the check digit and the free field
// come from the inherited portfolio-and-number rule. The boxes are formatted straight from the
// title and its account, with no state kept between calls.
class TkzBanco457 final : public TkzRegraCarteiraNossoNumero11<TkzClasseBancoArquivoVazio> {
public:
    QString CodigoBanco() const override { return QStringLiteral("457"); }
    QString GetNomeBanco() const override { return QStringLiteral("UY3"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // The agency digit is printed as it stands, and the width of the beneficiary code depends
        // on the title through TamanhoCedente.
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('-') + conta.DigitoAgencia + QLatin1Char('/')
                              + Z(t.Cedente.CodigoCedente, TamanhoCedente(t)) + QLatin1Char('-')
                              + t.Cedente.DigitoCodigoCedente;
        // Portfolio 9 and number 123 print as 09/00000000123, then the hyphen and digit.
        ANossoNumero = Z(t.Carteira, 2) + QLatin1Char('/') + Z(t.NossoNumero, 11) + QLatin1Char('-')
                     + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco;
    }
};

} // namespace

void RegistrarBanco457() { RegistrarClasse<TkzBanco457>("457"); }

} // namespace kzcob
