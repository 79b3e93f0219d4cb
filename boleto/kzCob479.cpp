// BankBoston.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Builds the free field, check digit and printed boxes of one bank. A private routine computes the
// number's digit for both the free field and CalcularDigitoNossoNumero, so the bar code and the
// returned digit agree.
class TkzBanco479 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("479"); }
    QString GetNomeBanco() const override { return QStringLiteral("Bank Boston"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return QString(DigitoNossoNumero(t));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        campo.Z(t.Cedente.CodigoCedente, 9);
        // The number takes 14 positions here, and the field comes to 9 + 14 + 1 + 1 = 25.
        campo.Z(t.NossoNumero, 14);
        campo.Acrescenta(DigitoNossoNumero(t));
        campo.Acrescenta(QLatin1Char('8'));
    }

private:
    static QChar DigitoNossoNumero(const TkzTitulo &t)
    {
        TkzCampoLivre nn;
        // The digit is taken over 8 positions, not the 14 of the free field, so the field's text
        // cannot serve as its input.
        nn.Z(t.NossoNumero, 8);
        return febraban::DigitoModulo11(nn.Texto());
    }
public:

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // Agency and beneficiary code are joined as they stand, without padding or a digit.
        AAgenciaCodigoCedente = conta.CodigoAgencia + QLatin1Char('/') + t.Cedente.CodigoCedente;
        ANossoNumero = B(t.NossoNumero, 14) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = E(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco479() { RegistrarClasse<TkzBanco479>("479"); }

} // namespace kzcob
