// Unibanco: the due date enters the free field, closed by a second digit
// over the number and its digit.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Builds the free field and printed boxes of one bank around two chained modulo 11 digits. The
// first covers the number in ten positions; the second covers a leading 1, the number and the
// first digit. The bar code and the printed number each build that chain on their own, so a change
// to one must be made in the other.
class TkzBanco409 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("409"); }
    QString GetNomeBanco() const override { return QStringLiteral("UNIBANCO"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        TkzCampoLivre nn;
        nn.Z(t.NossoNumero, 10);
        return QString(febraban::DigitoModulo11(nn.Texto()));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // "1" + NN(10) + its digit, the text of the closing digit.
        TkzCampoLivre numero;
        // The 1 counts only towards the closing digit. Number 1234567890 gives 1, 1234567890 and
        // its digit, 12 positions, and mid(1) drops the 1 wherever it must not count.
        numero.Acrescenta(QLatin1Char('1'));
        numero.Z(t.NossoNumero, 10);
        numero.Acrescenta(febraban::DigitoModulo11(numero.Texto().mid(1)));
        campo.Acrescenta(u"04");
        DataAAMMDD(t.DataVencimento, campo);
        campo.Z(conta.CodigoAgencia, 4);
        campo.Z(conta.DigitoAgencia, 1);
        // Number and first digit enter without the leading 1, 11 positions. With the six of the
        // date the field comes to 2 + 6 + 4 + 1 + 11 + 1 = 25.
        campo.Acrescenta(numero.Texto().mid(1));
        campo.Acrescenta(febraban::DigitoModulo11(numero.Texto()));
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = B(conta.CodigoAgencia, 4) + QLatin1Char('-') + Z(conta.DigitoAgencia, 1)
                              + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 6) + QLatin1Char('-')
                              + Z(t.Cedente.DigitoCodigoCedente, 1);
        const QString nn10 = Z(t.NossoNumero, 10);
        const QString dv = t.DigitoNossoNumero();
        // Repeats the closing digit of the free field over the same 12 positions; the 1 is shown
        // before the slash.
        ANossoNumero = QStringLiteral("1/") + nn10 + dv + QLatin1Char('/') + Modulo11(QLatin1Char('1') + nn10 + dv, 9);
        ACarteira = E(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco409() { RegistrarClasse<TkzBanco409>("409"); }

} // namespace kzcob
