// Banco Finaxis.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco094 final : public TkzClasseBancoArquivoVazio {
public:
    QString CodigoBanco() const override { return QStringLiteral("094"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco FINAXIS"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        // The carteira takes part in the digit, in front of the number: twelve characters in all,
        // 2 + 10. The same number under another carteira can therefore have another digit.
        return RegraP(Z(t.Carteira, 2) + Z(t.NossoNumero, 10));
    }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        // Fills the 25 positions of the free field as 12 + 10 + 2 + 1. The number's check digit is
        // not among them; it appears on the printed slip alone.
        campo.Z(t.Cedente.CodigoCedente, 12);
        campo.Z(t.NossoNumero, 10);
        campo.Z(t.Carteira, 2);
        campo.Acrescenta(QLatin1Char('3'));
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        // The printed code takes its width from TamanhoCedente, while the bar code pads it to
        // twelve.
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('-') + conta.DigitoAgencia + QLatin1Char('/')
                              + Z(t.Cedente.CodigoCedente, TamanhoCedente(t)) + QLatin1Char('-')
                              + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero.left(10), 10) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = Z(t.Carteira, 2);
        AEspecieDocumento = QStringLiteral("DM");
        UsoBancoSeInformado(t, AUsoBanco);
    }
};

} // namespace

void RegistrarBanco094() { RegistrarClasse<TkzBanco094>("094"); }

} // namespace kzcob
