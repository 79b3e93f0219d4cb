// Banco Industrial do Brasil: the agency, portfolio and agreement recipe.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Supplies the code, name and printed boxes of one bank; the check digit and the free field come
// from the inherited rule for agency, portfolio and agreement. Only the reading of return files is
// overridden beyond that.
class TkzBanco604 final : public TkzRegraAgenciaCarteiraConvenio<TkzClasseBancoArquivoRecusado> {
public:
    QString CodigoBanco() const override { return QStringLiteral("604"); }
    QString GetNomeBanco() const override { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // Agency and digit form one block of 5 that opens both boxes: agency 12 with digit 3 gives
        // 00123.
        const QString agencia = Z(conta.CodigoAgencia, 4) + Z(conta.DigitoAgencia, 1);
        AAgenciaCodigoCedente = agencia + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 8)
                              + Z(t.Cedente.DigitoCodigoCedente, 1);
        ANossoNumero = agencia + QLatin1Char('/') + Z(t.Carteira, 3) + QLatin1Char('/') + Z(t.NossoNumero, 10)
                     + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }

    // The helper must not come back, since this bool function has no return statement after it.
    bool LerRetorno(TkzCobranca *, QStringList &) const override { RecusarRetornoComTextoRemessa(); }
};

} // namespace

void RegistrarBanco604() { RegistrarClasse<TkzBanco604>("604"); }

} // namespace kzcob
