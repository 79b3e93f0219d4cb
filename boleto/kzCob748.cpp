// Sicredi: agency, service post and beneficiary (or account) identify the
// title; the free field closes with its own digit.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// The beneficiary code in five positions, or the account when it is zero.
QString Beneficiario(const TkzTitulo &t)
{
    const QString cedente = Z(t.Cedente.CodigoCedente, 5);
    return cedente != QLatin1String("00000") ? cedente : Z(Conta(t).NumeroConta, 5);
}

class TkzBanco748 final : public TkzClasseBancoArquivoVazio {
public:
    QString CodigoBanco() const override { return QStringLiteral("748"); }
    QString GetNomeBanco() const override { return QStringLiteral("SICREDI"); }

    // NN carries the year, the generation byte and the sequence: 8 digits.
    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        return Modulo11(Z(conta.CodigoAgencia, 4) + Z(conta.PostoAgencia, 2) + Beneficiario(t)
                        + Z(t.NossoNumero, 8), 9);
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const QString f = (t.CobrancaRegistrada == 1 ? QLatin1Char('1') : QLatin1Char('3')) + Z(t.Carteira, 1)
                        + Z(t.NossoNumero + CalcularDigitoNossoNumero(t), 9) + Z(conta.CodigoAgencia, 4)
                        + Z(conta.PostoAgencia, 2) + Beneficiario(t) + QStringLiteral("10");
        return f + Modulo11(f, 9);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('.') + conta.PostoAgencia + QLatin1Char('.')
                              + Z(t.Cedente.CodigoCedente, 5);
        ANossoNumero = Z(t.NossoNumero.mid(0, 2), 2) + QLatin1Char('/') + Z(t.NossoNumero.mid(2, 6), 6)
                     + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        UsoBancoSeInformado(t, AUsoBanco);
    }
};

} // namespace

void RegistrarBanco748() { RegistrarClasse<TkzBanco748>("748"); }

} // namespace kzcob
