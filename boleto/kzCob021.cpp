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
        // Two chained digits: the first is taken over the eight-digit number, the second over
        // those eight plus the first, with 10 instead of 9 as the last argument. The order cannot
        // be swapped.
        const QString nn8 = Z(t.NossoNumero, 8);
        const QString d1 = Modulo11(nn8, 9);
        return d1 + Modulo11(nn8 + d1, 10);
    }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // Account and digit are joined before padding, so the digit ends at the right edge: 12345
        // and 6 give 00000123456.
        TkzCampoLivre contaComDigito;
        contaComDigito.Acrescenta(conta.NumeroConta);
        contaComDigito.Acrescenta(conta.DigitoConta);
        campo.Z(t.NossoNumero, 8);
        campo.Z(contaComDigito.Texto().left(11), 11);
        campo.Acrescenta(u"4021");
        // Both digits are calculated while the field holds its first 23 positions (8 + 11 + 4).
        // The first is appended after the second call, so a change that call makes to primeiro
        // also reaches the field. Each must be 0 to 9 to become one character.
        int primeiro = febraban::Modulo10ASBACE(campo.Texto());
        const int segundo = febraban::Modulo11ASBACE(campo.Texto(), primeiro);
        campo.Acrescenta(QChar(u'0' + primeiro));
        campo.Acrescenta(QChar(u'0' + segundo));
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
