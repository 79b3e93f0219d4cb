// Santander.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco033 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("033"); }
    QString GetNomeBanco() const override { return QStringLiteral("Santander"); }

    // Leading zeros weigh nothing, so NN(12) also serves short numbers.
    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        TkzCampoLivre nn;
        nn.Z(t.NossoNumero, 12);
        return QString(febraban::DigitoModulo11(nn.Texto()));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        // The free field fills 25 positions: 1 + 7 + 12 + 1 + 1 + 3.
        campo.Acrescenta(QLatin1Char('9'));
        campo.Z(t.Cedente.CodigoCedente, 7);
        // Offset 8, where the number begins. The digit is taken over the twelve digits alone, as
        // in CalcularDigitoNossoNumero, and not over the beneficiary code before them.
        const qsizetype nn = campo.Texto().size();
        campo.Z(t.NossoNumero, 12);
        campo.Acrescenta(febraban::DigitoModulo11(campo.Texto().mid(nn)));
        campo.Acrescenta(QLatin1Char('0'));
        campo.Z(t.Carteira, 3);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const QString &cedente = t.Cedente.CodigoCedente;
        // The printed width follows the stored length: up to seven characters print in seven
        // positions, a longer code in nine.
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(cedente, cedente.size() > 7 ? 9 : 7);
        // Short numbers print in seven positions, longer ones in twelve; 1234 shows as 0001234.
        // The bar code keeps twelve in both cases, and the check digit agrees because the extra
        // zeros add nothing to it.
        ANossoNumero = Z(t.NossoNumero, t.NossoNumero.size() > 7 ? 12 : 7) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco033() { RegistrarClasse<TkzBanco033>("033"); }

} // namespace kzcob
