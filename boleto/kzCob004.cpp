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
        // Padding to seven first makes the digit cover the same text that the free field and the
        // printed number carry: 123 is calculated as 0000123.
        TkzCampoLivre nn;
        nn.Z(t.NossoNumero, 7);
        return QString(febraban::DigitoModulo11(nn.Texto()));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        // Widths add up to the 25 positions of the free field: 4 + 7 + 1 + 7 + 1 + 2 + 3. Changing
        // one moves all that follow.
        const TkzContaBancaria &conta = Conta(t);
        campo.Z(conta.CodigoAgencia, 4);
        campo.Z(conta.NumeroConta, 7);
        campo.Z(conta.DigitoConta, 1);
        // Remembers where the number starts, position 12 after agency, account and digit, so that
        // mid(nn) hands just the seven digits of the number to the modulus. Without the offset the
        // account would enter the digit and it would no longer match CalcularDigitoNossoNumero.
        const qsizetype nn = campo.Texto().size();
        campo.Z(t.NossoNumero, 7);
        campo.Acrescenta(febraban::DigitoModulo11(campo.Texto().mid(nn)));
        campo.Z(t.Carteira, 2);
        campo.Acrescenta(u"000");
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
