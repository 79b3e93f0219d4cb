// Itaú. Its collection files are written by the CNAB 400 layout of the
// collection-file units.
#include "boleto/kzCobCnab400.h"
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Builds the free field of the bar code, the check digit and the printed boxes for one bank. One
// private routine computes the number's digit for both CalcularDigitoNossoNumero and the free
// field, so the two cannot drift apart. The free field also takes a second digit, over agency and
// account alone. Remittance and return files go to the shared CNAB 400 functions, which receive
// this object as the bank.
class TkzBanco341 final : public TkzClasseBancoCodigo {
public:
    QString CodigoBanco() const override { return QStringLiteral("341"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Itaú S.A."); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return QString(DigitoNossoNumero(t));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const QChar digito = DigitoNossoNumero(t);
        campo.Z(t.Carteira, 3);
        campo.Z(t.NossoNumero, 8);
        campo.Acrescenta(digito);
        // Marks where agency and account start, offset 12 in a field that began empty (3 + 8 + 1),
        // so the digit below covers just those 9 positions.
        const qsizetype agConta = campo.Texto().size();
        campo.Z(conta.CodigoAgencia, 4);
        campo.Z(conta.NumeroConta, 5);
        campo.Acrescenta(QChar(u'0' + febraban::Modulo10(campo.Texto().mid(agConta))));
        // The fixed zeros bring the field to 25 positions: 3 + 8 + 1 + 4 + 5 + 1 + 3.
        campo.Acrescenta(u"000");
    }

private:
    static QChar DigitoNossoNumero(const TkzTitulo &t)
    {
        const TkzContaBancaria &conta = Conta(t);
        TkzCampoLivre digitos;
        // Order matters to a weighted digit: agency and account come first here, 20 positions in
        // all, while the free field starts with portfolio and number.
        digitos.Z(conta.CodigoAgencia, 4);
        digitos.Z(conta.NumeroConta, 5);
        digitos.Z(t.Carteira, 3);
        digitos.Z(t.NossoNumero, 8);
        return QChar(u'0' + febraban::Modulo10(digitos.Texto()));
    }
public:

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 5)
                              + QLatin1Char('-') + t.Cedente.DigitoCodigoCedente;
        // Portfolio 109 and number 1234 print as 109/00001234, then the hyphen and digit.
        ANossoNumero = Z(t.Carteira, 3) + QLatin1Char('/') + Z(t.NossoNumero, 8) + QLatin1Char('-')
                     + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 3);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
    bool GerarRemessa(TkzCobranca *cobranca, QStringList &remessa) const override
    {
        return GerarRemessaCnab400(*this, cobranca, remessa);
    }

    bool LerRetorno(TkzCobranca *cobranca, QStringList &retorno) const override
    {
        return LerRetornoCnab400(*this, cobranca, retorno);
    }

};

} // namespace

void RegistrarBanco341() { RegistrarClasse<TkzBanco341>("341"); }

} // namespace kzcob
