// Banco do Nordeste.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco004 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("004"); }
    QString GetNomeBanco() const override { return QStringLiteral("BANCO DO NORDESTE"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return Modulo11(Z(t.NossoNumero, 7), 9);
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        return Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7) + Z(conta.DigitoConta, 1)
             + Z(t.NossoNumero, 7) + Z(CalcularDigitoNossoNumero(t), 1) + Z(t.Carteira, 2)
             + QStringLiteral("000");
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('-') + conta.DigitoAgencia + QLatin1Char('/')
                              + Z(t.Cedente.CodigoCedente, 7) + QLatin1Char('-') + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, 7) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco004() { RegistrarClasse<TkzBanco004>("004"); }

} // namespace kzcob
