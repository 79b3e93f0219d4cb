// QI SCD: Bradesco's recipe without correspondent.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Supplies the code, name and printed boxes of one bank. The check digit and the bar code's free
// field are not overridden here, so they come from the inherited portfolio-and-number rule. The
// boxes are written through the reference arguments, and the class adds no state of its own.
class TkzBanco329 final : public TkzRegraCarteiraNossoNumero11<TkzClasseBancoArquivoVazio> {
public:
    QString CodigoBanco() const override { return QStringLiteral("329"); }
    QString GetNomeBanco() const override { return QStringLiteral("QI SCD"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/')
                              + Z(t.Cedente.CodigoCedente, TamanhoCedente(t)) + QLatin1Char('-')
                              + t.Cedente.DigitoCodigoCedente;
        // The number is cut to its first 11 characters before padding, so a longer one loses its
        // tail; 123 prints as 00000000123, then the hyphen and digit.
        ANossoNumero = Z(t.NossoNumero.left(11), 11) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        UsoBancoSeInformado(t, AUsoBanco);
    }
};

} // namespace

void RegistrarBanco329() { RegistrarClasse<TkzBanco329>("329"); }

} // namespace kzcob
