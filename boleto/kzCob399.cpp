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
    return QStringView(conta.BancoCorrespondente).trimmed() == u"637" && conta.DigitoConta.size() == 1;
}

void ContaComDigito(const TkzTitulo &t, QStringView separador, TkzCampoLivre &campo)
{
    const TkzContaBancaria &conta = Conta(t);
    if (ContaSeisPosicoes(t)) {
        campo.Z(conta.NumeroConta, 6);
        campo.Acrescenta(separador);
        campo.Acrescenta(conta.DigitoConta);
    } else {
        campo.Z(conta.NumeroConta, 5);
        campo.Acrescenta(separador);
        campo.Z(conta.DigitoConta, 2);
    }
}

QString ContaComDigito(const TkzTitulo &t, QStringView separador)
{
    TkzCampoLivre conta;
    ContaComDigito(t, separador, conta);
    return conta.Texto().toString();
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

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        if (t.CobrancaRegistrada != 0) {
            campo.Z(t.NossoNumero, 10);
            campo.Acrescenta(febraban::DigitoModulo11(campo.Texto(), 7));
            campo.Z(Conta(t).CodigoAgencia, 4);
            ContaComDigito(t, {}, campo);
            campo.Acrescenta(u"001");
            return;
        }
        campo.Z(t.Cedente.CodigoCedente, 7);
        campo.Z(QStringView(t.NossoNumero).left(qMax<qsizetype>(0, t.NossoNumero.size() - 3)), 13);
        campo.Z(t.DataJuliana, 4);
        campo.Acrescenta(QLatin1Char('2'));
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
