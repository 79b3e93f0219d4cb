// Banco Safra.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco422 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("422"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Safra"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return Modulo11Variante(Z(t.NossoNumero, 8), 9);
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        return QLatin1Char('7') + Z(conta.CodigoAgencia, 5) + Z(conta.NumeroConta, 8)
             + Z(t.Cedente.DigitoCodigoCedente, 1) + Z(t.NossoNumero, 8) + Z(CalcularDigitoNossoNumero(t), 1)
             + QLatin1Char('2');
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 5) + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 8)
                              + QLatin1Char('-') + Z(t.Cedente.DigitoCodigoCedente, 1);
        ANossoNumero = Z(t.NossoNumero, 8) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco422() { RegistrarClasse<TkzBanco422>("422"); }

} // namespace kzcob
