// Sudameris.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Turns a title into the free field and printed boxes of one bank, with a species code that is
// empty for kinds that have no case. A digit over number, agency and beneficiary is shared: it
// sits inside the free field and also ends the agency box, so both take it from the same routine.
// The digit of the number itself is computed separately.
QString EspecieSudameris(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return QStringLiteral("01");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("08");
    case edNotaSeguro: return QStringLiteral("03");
    case edRecibo: return QStringLiteral("05");
    default: return QString();
    }
}

// The digit of the free field: Modulo10(NN(13) + Ag(4) + Ced(7)).
QChar DigitoCampoLivreEmLugar(const TkzTitulo &t)
{
    TkzCampoLivre digitos;
    digitos.Z(t.NossoNumero, 13);
    digitos.Z(Conta(t).CodigoAgencia, 4);
    digitos.Z(t.Cedente.CodigoCedente, 7);
    // The result has to be 0 to 9, since adding it to the character 0 must give a single digit.
    return QChar(u'0' + febraban::Modulo10(digitos.Texto()));
}

QString DigitoCampoLivre(const TkzTitulo &t)
{
    return QString(DigitoCampoLivreEmLugar(t));
}

class TkzBanco347 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("347"); }
    QString GetNomeBanco() const override { return QStringLiteral("SUDAMERIS"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        // Covers portfolio and number in 2 + 6 positions; this digit enters neither the free field
        // nor the boxes below.
        return Modulo11(Z(t.Carteira, 2) + Z(t.NossoNumero, 6), 9);
    }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        campo.Z(Conta(t).CodigoAgencia, 4);
        campo.Z(t.Cedente.CodigoCedente, 7);
        // The digit stands before the number it covers, so it is computed from the title and not
        // from the text written so far. The field comes to 4 + 7 + 1 + 13 = 25.
        campo.Acrescenta(DigitoCampoLivreEmLugar(t));
        campo.Z(t.NossoNumero, 13);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('.') + Z(t.Cedente.CodigoCedente, 7)
                              + QLatin1Char('.') + DigitoCampoLivre(t);
        ANossoNumero = Z(t.NossoNumero, 13);
        ACarteira = E(t.Carteira, 2);
        AEspecieDocumento = EspecieSudameris(t.EspecieDocumento);
        AUsoBanco = conta.UsoBanco.trimmed();
    }

    // Nothing is returned, so the helper must not come back: control would run off the end of a
    // bool function.
    bool LerRetorno(TkzCobranca *, QStringList &) const override { RecusarRetornoComTextoRemessa(); }
};

} // namespace

void RegistrarBanco347() { RegistrarClasse<TkzBanco347>("347"); }

} // namespace kzcob
