// Banco Rural: the collection contract enters digit and free field.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

QString Contrato(const TkzContaBancaria &conta)
{
    return Z(conta.TipoContrato, 2) + Z(conta.NumeroContrato, 7) + Z(conta.DigitoContrato, 1);
}

class TkzBanco453 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("453"); }
    QString GetNomeBanco() const override { return QStringLiteral("BANCO RURAL"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const int r = Modulo10Peso3197(Z(conta.CodigoAgencia, 4) + Contrato(conta) + Z(t.NossoNumero, 7)).toInt();
        return QString::number(r == 0 ? 0 : 10 - r);
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        return QLatin1Char('0') + Z(conta.CodigoAgencia, 3) + Contrato(conta) + Z(t.NossoNumero, 7)
             + Z(CalcularDigitoNossoNumero(t), 1) + QStringLiteral("000");
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char(' ') + Z(conta.TipoConta, 2)
                              + QLatin1Char('.') + Z(conta.NumeroConta, 7) + QLatin1Char('-') + conta.DigitoConta;
        ANossoNumero = Z(t.NossoNumero, 7) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = QStringLiteral("CV");
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = Z(conta.UsoBanco, 10);
    }
};

} // namespace

void RegistrarBanco453() { RegistrarClasse<TkzBanco453>("453"); }

} // namespace kzcob
