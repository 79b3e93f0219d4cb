// Banestes: the free field is the ASBACE key, nosso número and account with
// the collection type and bank code, closed by two key digits.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco021 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("021"); }
    QString GetNomeBanco() const override { return QStringLiteral("BANESTES"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        const QString nn8 = Z(t.NossoNumero, 8);
        const QString d1 = Modulo11(nn8, 9);
        return d1 + Modulo11(nn8 + d1, 10);
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const QString chave = Z(t.NossoNumero, 8) + Z((conta.NumeroConta + conta.DigitoConta).left(11), 11)
                            + QStringLiteral("4021");
        return chave + DigitosChaveASBACE(chave);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 11)
                              + QLatin1Char('-') + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, 8) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco021() { RegistrarClasse<TkzBanco021>("021"); }

} // namespace kzcob
