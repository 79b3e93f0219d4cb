// HSBC: registered collection carries agency and account; unregistered
// collection carries the beneficiary code and the due date as a Julian date.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Correspondent 637 with a one-character account digit: the account takes
// six positions and the digit one.
bool ContaSeisPosicoes(const TkzTitulo &t)
{
    const TkzContaBancaria &conta = Conta(t);
    return conta.BancoCorrespondente.trimmed() == QLatin1String("637") && conta.DigitoConta.size() == 1;
}

QString ContaComDigito(const TkzTitulo &t, const QString &separador)
{
    const TkzContaBancaria &conta = Conta(t);
    if (ContaSeisPosicoes(t)) return Z(conta.NumeroConta, 6) + separador + conta.DigitoConta;
    return Z(conta.NumeroConta, 5) + separador + Z(conta.DigitoConta, 2);
}

class TkzBanco399 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("399"); }
    QString GetNomeBanco() const override { return QStringLiteral("HSBC"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        if (t.CobrancaRegistrada != 0) return Modulo11(Z(t.NossoNumero, 10), 7);
        return Modulo11(t.NossoNumero, 9);
    }

    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        if (t.CobrancaRegistrada != 0) {
            const QString nn10 = Z(t.NossoNumero, 10);
            return nn10 + Modulo11(nn10, 7) + Z(Conta(t).CodigoAgencia, 4) + ContaComDigito(t, QString())
                 + QStringLiteral("001");
        }
        return Z(t.Cedente.CodigoCedente, 7) + Z(t.NossoNumero.left(qMax<qsizetype>(0, t.NossoNumero.size() - 3)), 13)
             + Z(t.DataJuliana, 4) + QLatin1Char('2');
    }

    // Of the five boxes only the species is always shown (empty); the others
    // only for registered collection.
    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        if (t.CobrancaRegistrada == 1) {
            AAgenciaCodigoCedente = Z(Conta(t).CodigoAgencia, 4) + QLatin1Char('/') + ContaComDigito(t, QStringLiteral("-"));
            ANossoNumero = Z(t.NossoNumero, 10) + QLatin1Char('-') + t.DigitoNossoNumero();
            AUsoBanco = Conta(t).UsoBanco.trimmed();
        }
        AEspecieDocumento.clear();
    }
};

} // namespace

void RegistrarBanco399() { RegistrarClasse<TkzBanco399>("399"); }

} // namespace kzcob

int DataJuliano(TDateTime data)
{
    const QDate dia = data.ToDate();
    return dia.dayOfYear() * 10 + dia.year() % 10;
}
