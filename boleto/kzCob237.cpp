// Bradesco. Its rules depend on the correspondent bank through which the
// beneficiary issues: 320 (the correspondent's agency enters the digit),
// 422 (the current year and a Safra digit enter the number), 229 and 707
// (the beneficiary code takes the account's place).
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Trimming makes a field of blanks count as no correspondent, which FormatarBoleto tests with
// isEmpty().
QString Correspondente(const TkzTitulo &t) { return Conta(t).BancoCorrespondente.trimmed(); }

// Year + NN(8) + Safra digit: the number of a title issued through Safra.
void NossoNumeroSafra(const TkzTitulo &t, TkzCampoLivre &campo)
{
    // The year does not come from the title, so the same title gives a different number when
    // processed in another year.
    AnoAtual2(campo);
    // Marks where the number begins. CampoLivreCodigoBarra calls this with agency and portfolio
    // already in campo, and the digit must cover neither them nor the year.
    const qsizetype nn = campo.Texto().size();
    campo.Z(t.NossoNumero, 8);
    campo.Acrescenta(febraban::DigitoModulo11Variante(campo.Texto().mid(nn)));
}

// Builds the text with the same steps as the barcode, so the check digit is computed over the very
// number the barcode carries.
QString NossoNumeroSafra(const TkzTitulo &t)
{
    TkzCampoLivre numero;
    NossoNumeroSafra(t, numero);
    return numero.Texto().toString();
}

class TkzBanco237 final : public TkzClasseBancoArquivoVazio {
public:
    QString CodigoBanco() const override { return QStringLiteral("237"); }
    QString GetNomeBanco() const override { return QStringLiteral("BRADESCO S.A."); }

    // Correspondents 320 and 422 each change the text given to RegraP; any other value, or none,
    // takes the ordinary portfolio and number rule.
    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        const QString corr = Correspondente(t);
        if (corr == QLatin1String("320"))
            return RegraP(Z(t.Carteira, 2) + Z(Conta(t).CodigoAgenciaCorrespondente, 2) + Z(t.NossoNumero, 9));
        if (corr == QLatin1String("422"))
            return RegraP(Z(t.Carteira, 2) + NossoNumeroSafra(t));
        return DigitoCarteiraNossoNumero11(t);
    }

    // The widths asked for add up to the 25 positions of the free field on both special paths: 4 +
    // 2 + 11 + 7 + 1, where 422 splits its 11 into 2 for the year, 8 and 1. Correspondent 320 is
    // not listed, so it alters the check digit but not the arrangement of this field.
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        const QStringView corr = QStringView(Conta(t).BancoCorrespondente).trimmed();
        if (corr == u"229" || corr == u"707" || corr == u"422") {
            campo.Z(Conta(t).CodigoAgencia, 4);
            campo.Z(t.Carteira, 2);
            if (corr == u"422") {
                NossoNumeroSafra(t, campo);
                campo.Z(Conta(t).NumeroConta, 7);
            } else {
                campo.Z(t.NossoNumero, 11);
                campo.Z(t.Cedente.CodigoCedente, 7);
            }
            campo.Acrescenta(QLatin1Char('0'));
            return;
        }
        CampoLivreAgenciaCarteiraConta(t, campo);
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const QString corr = Correspondente(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('-') + conta.DigitoAgencia + QLatin1Char('/')
                              + Z(t.Cedente.CodigoCedente, TamanhoCedente(t)) + QLatin1Char('-')
                              + t.Cedente.DigitoCodigoCedente;
        // The order of the tests matters: NossoNumeroRegraPadrao counts only when there is no
        // correspondent, and the next branch takes everything else except 422.
        if (corr.isEmpty() && conta.NossoNumeroRegraPadrao == 1) {
            ANossoNumero = Z(t.Carteira, 3) + QLatin1Char('/') + Z(t.NossoNumero.left(4), 4) + QLatin1Char('/')
                         + Z(t.NossoNumero, 7) + QLatin1Char('-') + t.DigitoNossoNumero();
            ACarteira = Z(t.Carteira, 3);
            UsoBancoSeInformado(t, AUsoBanco);
        } else if (corr != QLatin1String("422")) {
            ANossoNumero = Z(t.Carteira, 2) + QLatin1Char('/') + Z(t.NossoNumero, 11) + QLatin1Char('-')
                         + t.DigitoNossoNumero();
            ACarteira = Z(t.Carteira, 2);
            AUsoBanco = conta.UsoBanco;
        } else {
            // Two digits are printed here: the number's own, straight after it, and the title's
            // check digit after the hyphen.
            ANossoNumero = Z(t.Carteira, 2) + QLatin1Char('/') + AnoAtual2() + Z(t.NossoNumero, 8)
                         + Modulo11Variante(t.NossoNumero, 9) + QLatin1Char('-') + t.DigitoNossoNumero();
            ACarteira = Z(t.Carteira, 2);
            const QString uso = conta.UsoBanco.trimmed();
            // A blank setting falls back to the fixed text, while " X " prints as "X"; the branch
            // above copies the setting untrimmed.
            AUsoBanco = uso.isEmpty() ? QStringLiteral("CIP130") : uso;
        }
        AEspecieDocumento = QStringLiteral("DM");
    }
};

} // namespace

// The key is the same code that CodigoBanco() returns.
void RegistrarBanco237() { RegistrarClasse<TkzBanco237>("237"); }

} // namespace kzcob
