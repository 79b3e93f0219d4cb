// Sicoob: the installment closes the free field, left-aligned.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

QString Cliente6(const TkzTitulo &t) { return Z(RemoveZerosEsquerda(t.Cedente.CodigoCedente), 6); }

class TkzBanco756 final : public TkzClasseBancoArquivoVazio {
public:
    QString CodigoBanco() const override { return QStringLiteral("756"); }
    QString GetNomeBanco() const override { return QStringLiteral("SICOOB"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return DigitoNossoNumeroSicoob(Z(Conta(t).CodigoAgencia, 4),
                                       Z(t.Cedente.CodigoCedente, 9) + Z(t.Cedente.DigitoCodigoCedente, 1),
                                       Z(t.NossoNumero, 7));
    }

    // The installment "1" enters as "100", not "001".
    QString GetCampoLivreCodigoBarra(const TkzTitulo &t) const override
    {
        return Z(t.Carteira, 1) + Z(Conta(t).CodigoAgencia, 4) + Z(t.Carteira, 2) + Cliente6(t)
             + Z(t.Cedente.DigitoCodigoCedente, 1) + Z(t.NossoNumero, 7) + Z(CalcularDigitoNossoNumero(t), 1)
             + FormatarCampo(t.Parcela, 3, true, QLatin1Char('0'));
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Cliente6(t)
                              + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, 7);
        if (conta.ImprimirDigitoBoleto == 1) ANossoNumero += QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 1);
        AEspecieDocumento = QStringLiteral("DM");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco756() { RegistrarClasse<TkzBanco756>("756"); }

} // namespace kzcob
