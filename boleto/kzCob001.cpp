// Banco do Brasil: a seven-digit agreement switches to the 17-digit number.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Counts the characters as stored, leading zeros included. The answer sets the width of the number
// in the check digit, the bar code and the printed slip, so the three must keep asking this one
// function.
bool Convenio7(const TkzTitulo &t) { return t.Cedente.CodigoConvenio.size() == 7; }

class TkzBanco001 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("001"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco do Brasil SA"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return Modulo11(Z(t.NossoNumero, Convenio7(t) ? 17 : 11), 9);
    }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        // Both branches fill 23 positions, so the closing carteira brings the free field to 25: 6
        // + 17 + 2 with a seven-digit agreement, 11 + 4 + 8 + 2 otherwise. The long number leaves
        // no room for agency and account holder.
        if (Convenio7(t)) {
            campo.Acrescenta(u"000000");
            campo.Z(t.NossoNumero, 17);
        } else {
            campo.Z(t.NossoNumero, 11);
            campo.Z(Conta(t).CodigoAgencia, 4);
            campo.Z(t.Cedente.CodigoCedente, 8);
        }
        campo.Z(t.Carteira, 2);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('-') + conta.DigitoAgencia + QLatin1Char('/')
                              + Z(t.Cedente.CodigoCedente, 8) + QLatin1Char('-') + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, Convenio7(t) ? 17 : 11);
        // The digit is printed just when the account asks for it with the value 1; the bar code
        // above does not carry it in either case.
        if (conta.ImprimirDigitoBoleto == 1) ANossoNumero += QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco001() { RegistrarClasse<TkzBanco001>("001"); }

} // namespace kzcob
