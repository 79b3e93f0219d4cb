// Banco Real ABN AMRO: Real's digit, with a digit of its own in the free
// field.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Writes the free field and printed boxes of one bank, and takes the number's digit from the
// shared DigitoReal. The free field and the agency box each carry a further modulo 10 digit over
// number, agency and account, but with the number in different widths.
class TkzBanco356 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("356"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Real ABN AMRO"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override { return DigitoReal(t); }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        campo.Z(conta.CodigoAgencia, 4);
        campo.Z(conta.NumeroConta, 7);
        TkzCampoLivre digitos;
        digitos.Z(t.NossoNumero, 13);
        // The digit reads the number first and then agency and account, the reverse of the field's
        // own order, so its 24 positions are gathered in a second buffer.
        digitos.Acrescenta(campo.Texto());
        campo.Acrescenta(QChar(u'0' + febraban::Modulo10(digitos.Texto())));
        // The first 13 positions of that buffer are the padded number, which closes the field at 4
        // + 7 + 1 + 13 = 25.
        campo.Acrescenta(digitos.Texto().left(13));
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const QString agencia = Z(conta.CodigoAgencia, 4);
        const QString numeroConta = Z(conta.NumeroConta, 7);
        // Here the number takes 7 positions, as in the box below, so this digit covers 18.
        AAgenciaCodigoCedente = agencia + QLatin1Char('/') + numeroConta + QLatin1Char('-')
                              + Modulo10(Z(t.NossoNumero, 7) + agencia + numeroConta);
        ANossoNumero = Z(t.NossoNumero, 7);
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco356() { RegistrarClasse<TkzBanco356>("356"); }

} // namespace kzcob
