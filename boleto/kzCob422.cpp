// Banco Safra.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Writes the free field, check digit and printed boxes of one bank. The number's digit uses the
// variant modulo 11 over eight positions, both when asked for alone and inside the free field; the
// two calls must stay alike or paper and bar code would disagree. The free field identifies the
// beneficiary by account number, while the agency box shows the beneficiary code.
class TkzBanco422 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("422"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Safra"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        TkzCampoLivre nn;
        nn.Z(t.NossoNumero, 8);
        return QString(febraban::DigitoModulo11Variante(nn.Texto()));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        campo.Acrescenta(QLatin1Char('7'));
        campo.Z(conta.CodigoAgencia, 5);
        campo.Z(conta.NumeroConta, 8);
        campo.Z(t.Cedente.DigitoCodigoCedente, 1);
        // Remembers where the number starts, offset 15 in a field that began empty (1 + 5 + 8 +
        // 1), so the digit leaves out what comes before.
        const qsizetype nn = campo.Texto().size();
        campo.Z(t.NossoNumero, 8);
        campo.Acrescenta(febraban::DigitoModulo11Variante(campo.Texto().mid(nn)));
        // The fixed 2 closes the field at 15 + 8 + 1 + 1 = 25 positions.
        campo.Acrescenta(QLatin1Char('2'));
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
