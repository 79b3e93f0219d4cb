/*
 * Builds the slip texts by joining fixed-width fields between two control sequences, and decides
 * whether a settlement is authenticated on the printer at all. The sign sits directly before the
 * closing sequence, so a finished line can be given another sign without its source data. Line and
 * summary share the same amount format.
 */
#include "settlement/LinhaAutenticacao.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"

namespace {

const QString kInicio = QStringLiteral("\x1B\x0F");   // ESC SI: condensed
const QString kFim = QStringLiteral("\x1B" "P");       // ESC "P"
const QChar kLF = QLatin1Char('\n');

// At least Largura digits, zeros on the left; a longer number keeps them all.
QString Zeros(std::int64_t Numero, int Largura)
{
    return QString::number(Numero).rightJustified(Largura, QLatin1Char('0'));
}

} // namespace

QString ValorAutenticacao(Currency Valor)
{
    return FormatCurr(QStringLiteral("$0.00"), Valor);
}

QString LinhaAutenticacao(const TDadosAutenticacao &Dados)
{
    // The user is trimmed before it is padded: the field keeps its 10
    // characters whatever blanks the name carries.
    return kInicio + Zeros(Dados.CodigoEmpresa, 2) + Zeros(Dados.IdTransacaoLiquidacao, 7) +
           Zeros(Dados.Sequencial, 3) + QLatin1Char('|') + FormatDateTime(QStringLiteral("ddmmyyyy"), Dados.Data) +
           AlinhaEsquerdaCorta(TiraEspacos(Dados.Usuario), 10) + Zeros(Dados.CodigoCliente, 6) + QLatin1Char('|') +
           Zeros(Dados.SequencialTituloReceber, 7) + AlinhaDireita(ValorAutenticacao(Dados.ValorLiquidado), 14) +
           Dados.Sinal + kFim;
}

QString LinhaAutenticacaoComSinal(const QString &Linha, QChar Sinal)
{
    QString copia = Linha;
    // Counting from the end stays right when a wide number has lengthened the line. With every
    // field at its minimum width the line has 64 characters, so the sign is at 64 - 2 - 1 = 61. A
    // text too short to hold a sign comes back unchanged.
    const qsizetype posicao = copia.size() - kFim.size() - 1;
    if (posicao >= 0)
        copia[posicao] = Sinal;
    return copia;
}

QString ResumoAutenticacao(const QList<TTotalTipoBaixa> &Totais, Currency TotalGeral)
{
    // The 45 blanks match the 44-character caption plus one space below, so the rule starts where
    // the total's column does.
    QString texto = kInicio + Espacos(45) + ReplicaCaractere(QLatin1Char('-'), 15) + kLF;
    texto += AlinhaDireita(QStringLiteral("TOTAL :"), 44) + QLatin1Char(' ') +
             AlinhaDireita(ValorAutenticacao(TotalGeral), 14) + kLF;
    texto += QStringLiteral("RESUMO POR TIPO DE BAIXA") + kLF;
    for (const TTotalTipoBaixa &t : Totais)
        texto += AlinhaDireita(t.TipoBaixa, 20) + QLatin1Char(' ') + AlinhaDireita(ValorAutenticacao(t.Total), 14) + kLF;
    texto += kFim + ReplicaCaractere(QLatin1Char('-'), 40) + kLF;
    return texto;
}

bool AutenticaNaImpressora(bool Configuracao, const QString &RamoAtividade, const QString &ImpressoraPadrao)
{
    if (!Configuracao)
        return false;
    if (RamoAtividade != QLatin1String("ESCO"))
        return true;
    // The comparison is case-sensitive, and a shorter name gets padded and so cannot match.
    const QString impressora = ImpressoraPadrao.isEmpty() ? QString() : AlinhaDireitaCorta(ImpressoraPadrao, 8);
    return impressora == QLatin1String("bematech");
}
