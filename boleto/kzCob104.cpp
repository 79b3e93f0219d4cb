// Caixa Econômica Federal: the 17-digit nosso número is spread over the free
// field after the beneficiary code. Its collection files are written by the
// CNAB 240 and 400 layouts of the collection-file units, chosen by the
// holder's layout (remittance) or the width of the first record (return).
#include "boleto/kzCob104Arquivo.h"
#include "boleto/kzCobArquivo.h"
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

// Abbreviations for the printed slip. The remittance uses numeric codes from CodigoEspecieCaixa240
// instead, so a new kind has to be added in both places. A kind not listed gives an empty text
// here and raises nothing.
QString EspecieCaixa(TEspecieDocumento especie)
{
    switch (especie) {
    case edApoliceSeguro: return QStringLiteral("AP");
    case edCheque: return QStringLiteral("CH");
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edDuplicataRural: return QStringLiteral("DR");
    case edDuplicataServico: return QStringLiteral("DS");
    case edDuplicataServicoIndicacao: return QStringLiteral("DSI");
    case edFatura: return QStringLiteral("FAT");
    case edLetraCambio: return QStringLiteral("LC");
    case edMensalidadeEscolar: return QStringLiteral("ME");
    case edNotaCreditoComercial: return QStringLiteral("NCC");
    case edNotaCreditoExportacao: return QStringLiteral("NCE");
    case edNotaCreditoIndustrial: return QStringLiteral("NCI");
    case edNotaCreditoRural: return QStringLiteral("NCR");
    case edNotaDebito: return QStringLiteral("ND");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edNotaPromissoriaRural: return QStringLiteral("NPR");
    case edNotaSeguro: return QStringLiteral("NS");
    case edParcelaConsorcio: return QStringLiteral("PC");
    case edRecibo: return QStringLiteral("RC");
    case edTriplicataMercantil: return QStringLiteral("TM");
    case edTriplicataServico: return QStringLiteral("TS");
    default: return QString();
    }
}

// The beneficiary code: seven positions of its own, or six and its digit.
void Beneficiario(const TkzTitulo &t, TkzCampoLivre &campo)
{
    // Both branches fill seven positions, which keeps the pieces behind the code in place: 123456
    // with digit 7 and the seven-position code 1234567 both give 1234567.
    const TkzCedente &c = t.Cedente;
    if (c.Cedente7posicoes) {
        campo.Z(c.CodigoCedente, 7);
    } else {
        campo.Z(c.CodigoCedente, 6);
        campo.Z(c.DigitoCodigoCedente, 1);
    }
}

class TkzBanco104 final : public TkzClasseBancoCodigo {
public:
    QString CodigoBanco() const override { return QStringLiteral("104"); }
    QString GetNomeBanco() const override { return QStringLiteral("Caixa Econ. Federal"); }

    QString CalcularDigitoNossoNumero(const TkzTitulo &t) const override
    {
        return Modulo11(Z(t.NossoNumero, 17), 9);
    }

    void CampoLivreCodigoBarra(const TkzTitulo &t, TkzCampoLivre &campo) const override
    {
        // n is a view that owns no text, so numero must stay alive and unchanged until the last
        // piece is copied. For the number 12345678901234567 the pieces are 345, 1, 678, 2 and
        // 901234567: the first two digits are taken out and placed behind the two groups of three.
        TkzCampoLivre numero;
        numero.Z(t.NossoNumero, 17);
        const QStringView n = numero.Texto();
        Beneficiario(t, campo);
        campo.Acrescenta(n.mid(2, 3));
        campo.Acrescenta(n.mid(0, 1));
        campo.Acrescenta(n.mid(5, 3));
        campo.Acrescenta(n.mid(1, 1));
        campo.Acrescenta(n.mid(8, 9));
        // Must come last: the digit covers the 24 positions before it, beneficiary included (7 + 3
        // + 1 + 3 + 1 + 9), and completes the 25.
        campo.Acrescenta(febraban::DigitoModulo11(campo.Texto()));
    }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        const TkzContaBancaria &conta = Conta(t);
        const TkzCedente &c = t.Cedente;
        // The code's width follows the same flag as Beneficiario, so slip and bar code show the
        // same number of positions.
        AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + QLatin1Char('/')
                              + Z(c.CodigoCedente, c.Cedente7posicoes ? 7 : 6) + QLatin1Char('-')
                              + c.DigitoCodigoCedente;
        ANossoNumero = Z(t.NossoNumero, 17) + QLatin1Char('-') + t.DigitoNossoNumero();
        ACarteira = E(t.Carteira, 2);
        AEspecieDocumento = EspecieCaixa(t.EspecieDocumento);
        AUsoBanco = conta.UsoBanco.trimmed();
    }
    bool GerarRemessa(TkzCobranca *cobranca, QStringList &remessa) const override
    {
        // A null cobranca is handled as laOutro: the result is false and remessa keeps its
        // content. A known layout with no titles raises in the CNAB 240 writer instead.
        switch (cobranca ? cobranca->LayoutArquivo : laOutro) {
        case laCNAB240: return GerarRemessaCNAB240(*this, cobranca, remessa);
        case laCNAB400: return GerarRemessaCNAB400(*this, cobranca, remessa);
        case laOutro: break;
        }
        return false;
    }

    bool LerRetorno(TkzCobranca *cobranca, QStringList &retorno) const override
    {
        // cobranca must not be null here. Its titles are dropped before the first check, so a
        // refused file does not leave those of an earlier read behind.
        cobranca->Titulos.Clear();
        if (retorno.isEmpty())
            throw Exception(QString::fromUtf8("O retorno está vazio. Não há dados para processar"));
        // The first line alone picks the layout. The holder's own LayoutArquivo is ignored and
        // overwritten with what the file turned out to be.
        const qsizetype tamanho = retorno.at(0).size();
        if (tamanho == 240) {
            cobranca->LayoutArquivo = laCNAB240;
            return LerRetornoCNAB240(*this, cobranca, retorno);
        }
        if (tamanho == 400) {
            cobranca->LayoutArquivo = laCNAB400;
            return LerRetornoCNAB400(*this, cobranca, retorno);
        }
        // Set before raising, so that the layout of an earlier read does not survive the failure.
        cobranca->LayoutArquivo = laOutro;
        throw Exception(QString::fromUtf8("Tamanho de registro inválido: %1").arg(tamanho));
    }

};

} // namespace

void RegistrarBanco104() { RegistrarClasse<TkzBanco104>("104"); }

} // namespace kzcob
