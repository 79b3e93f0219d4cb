// Citibank: the agreement, trimmed, identifies the beneficiary.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Builds the free field, check digit and printed boxes of one bank. The number's modulo 11 digit
// is taken over eleven positions, both when asked for alone and inside the free field, and the two
// must keep the same width. The agreement code stands for the beneficiary in the bar code and in
// the agency box.
class TkzBanco745 final : public TkzClasseBancoArquivoRecusado {
public:
    QString CodigoBanco() const override { return QStringLiteral("745"); }
    QString GetNomeBanco() const override { return QStringLiteral("CITIBANK"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        TkzCampoLivre nn;
        nn.Z(t.NossoNumero, 11);
        return QString(febraban::DigitoModulo11(nn.Texto()));
    }
    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        campo.Acrescenta(QLatin1Char('3'));
        campo.Z(t.Carteira, 3);
        // Trimmed before it is fitted, so that surrounding spaces do not take up any of the 9
        // positions.
        campo.Z(QStringView(t.Cedente.CodigoConvenio).trimmed(), 9);
        // The number starts at offset 13 in a field that began empty (1 + 3 + 9); the digit covers
        // what follows, and the total is 13 + 11 + 1 = 25.
        const qsizetype nn = campo.Texto().size();
        campo.Z(t.NossoNumero, 11);
        campo.Acrescenta(febraban::DigitoModulo11(campo.Texto().mid(nn)));
    }

    // The portfolio is not shown, and the species only for the two kinds of
    // duplicata.
    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/') + Z(t.Cedente.CodigoConvenio.trimmed(), 9);
        ANossoNumero = Z(t.NossoNumero, 10) + QLatin1Char('-') + t.DigitoNossoNumero();
        // For other kinds the argument is not written, so the caller's text stays.
        if (t.EspecieDocumento == edDuplicataMercantil) AEspecieDocumento = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao) AEspecieDocumento = QStringLiteral("DMI");
        AUsoBanco = conta.UsoBanco.trimmed();
    }
};

} // namespace

void RegistrarBanco745() { RegistrarClasse<TkzBanco745>("745"); }

} // namespace kzcob
