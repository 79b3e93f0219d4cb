// Banco Pine: the agency, portfolio and agreement recipe.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Supplies the code, name and printed boxes of one bank, leaving the check digit, the free field
// and the handling of files to the inherited rule and its base.
class TkzBanco643 final : public TkzRegraAgenciaCarteiraConvenio<TkzClasseBancoArquivoRecusado> {
public:
    QString CodigoBanco() const override { return QStringLiteral("643"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Pine S/A"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 7);
        // The digit follows the number with no hyphen: agency 1, portfolio 110 and number 123
        // print as 0001/110/0000000123 and then the digit.
        ANossoNumero = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Carteira, 3) + QLatin1Char('/')
                     + Z(t.NossoNumero, 10) + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco;
    }
};

} // namespace

void RegistrarBanco643() { RegistrarClasse<TkzBanco643>("643"); }

} // namespace kzcob
