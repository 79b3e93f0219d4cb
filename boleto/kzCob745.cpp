// Citibank: the agreement, trimmed, identifies the beneficiary.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco745 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("745"); }
    QString GetNomeBanco() const override { return QStringLiteral("CITIBANK"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return Modulo11Peso9(Z(t.NossoNumero, 11));
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        return QLatin1Char('3') + Z(t.Carteira, 3) + Z(t.Cedente.CodigoConvenio.trimmed(), 9)
             + Z(t.NossoNumero, 11) + CalcularDigitoNossoNumero(t);
    }

    // The portfolio is not shown, and the species only for the two kinds of
    // duplicata.
    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoConvenio.trimmed(), 9);
        ANossoNumero = Z(t.NossoNumero, 10) + QLatin1Char('-') + t.DigitoNossoNumero();
        if (t.EspecieDocumento == edDuplicataMercantil) AEspecieDocumento = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao) AEspecieDocumento = QStringLiteral("DMI");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco745() { RegistrarClasse<TkzBanco745>("745"); }

} // namespace kzcob
