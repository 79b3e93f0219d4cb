// Banco Indusval (Voiter). Its collection files are written by the CNAB 400
// layout of the collection-file units.
#include "boleto/kzCobCnab400.h"
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Builds the free field and printed boxes of one bank, and passes itself to the shared CNAB 400
// functions for remittance and return files. The number is fitted to the same eight positions for
// the digit, the bar code and the box. The digit itself appears in neither the free field nor the
// box, so it is available only through CalcularDigitoNossoNumero.
class TkzBanco653 final : public TkzClasseBancoCodigo {
public:
    QString CodigoBanco() const override { return QStringLiteral("653"); }
    QString GetNomeBanco() const override { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return Modulo10(Z(t.NossoNumero, 8));
    }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        campo.Acrescenta(u"30000");
        campo.Z(t.NossoNumero, 8);
        // The bar code identifies the beneficiary by the company code, while the agency box shows
        // CodigoCedente; the two are separate fields of the title.
        campo.Z(t.Cedente.CodigoEmpresaBanco, 8);
        // Fixed zeros close the field at 5 + 8 + 8 + 4 = 25.
        campo.Acrescenta(u"0000");
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoCedente, 9)
                              + QLatin1Char('-') + t.Cedente.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, 8);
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

void RegistrarBanco653() { RegistrarClasse<TkzBanco653>("653"); }

} // namespace kzcob
