#include "bank-return/FaceCheque.h"

#include "frame/Rotinas.h"
#include "platform/components/Extenso.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// The words are read one position at a time, from 1; past the end of the
// text a position gives nothing. Only a to z change case.
class TLeitorExtenso {
public:
    explicit TLeitorExtenso(const QString &texto) : m_texto(texto) {}
    int p = 1;

    bool Le(QChar &c) const
    {
        if (p < 1 || p > m_texto.size()) return false;
        c = m_texto.at(p - 1);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        return true;
    }

    // Fills a line up to the stop S; two nothings in a row close it with
    // asterisks up to the fill end E and ")". Returns whether it closed.
    bool Preenche(QString &linha, int fimPreenchimento, int parada)
    {
        // A single nothing adds no character but still uses up a position. With "UM REAL" and both
        // limits at 55, positions 1 to 7 are copied, 8 is the first nothing and 9 the second; 55 -
        // 9 = 46 asterisks and ")" follow, and p ends at 57.
        int vazios = 0;
        bool fechada = false;
        while (p <= parada && vazios <= 1) {
            QChar c;
            if (Le(c)) {
                linha += c;
                vazios = 0;
            } else if (vazios == 0) {
                vazios = 1;
            } else {
                // At or past the fill end no asterisk fits and only ")" is added.
                if (p + 1 <= fimPreenchimento) {
                    linha += QString(fimPreenchimento - p, QLatin1Char('*'));
                    p = fimPreenchimento + 1;
                }
                linha += QLatin1Char(')');
                fechada = true;
                vazios = 2;
            }
            ++p;
        }
        return fechada;
    }

private:
    QString m_texto;
};

// Both ends count: 57 to 110 gives 54 asterisks, and an inverted range gives none.
QString Asteriscos(int de, int ate) { return QString(std::max(0, ate - de + 1), QLatin1Char('*')); }

} // namespace

QString ValorCheque(Currency valor) { return FormatCurr(QStringLiteral("###,###,##0.00"), valor); }

TLinhasExtenso LinhasExtensoCheque(const QString &W, const QString &valorRepetido)
{
    TLeitorExtenso leitor(W);
    TLinhasExtenso l;
    const int n = int(valorRepetido.size());
    // With the value repeated, line 1 gives its place to it and line 2 ends
    // that much earlier.
    const int fim1 = valorRepetido.isEmpty() ? 55 : 52 - n;
    const int fim2 = valorRepetido.isEmpty() ? 110 : 107 - n;
    const int ultima = valorRepetido.isEmpty() ? 110 : 110 - n;
    l.Linha1 = valorRepetido.isEmpty() ? QStringLiteral("(")
                                       : QLatin1Char('(') + valorRepetido + QStringLiteral(")(");
    if (leitor.Preenche(l.Linha1, fim1, fim1)) {
        l.Linha2 = QLatin1Char('(') + Asteriscos(leitor.p, ultima) + QLatin1Char(')');
    } else {
        leitor.p = fim1 + 1;
        leitor.Preenche(l.Linha2, fim2, 110);
    }
    return l;
}

void AplicaLeiauteCheque(TRDprint &impressora, const TLeiauteCheque &leiaute)
{
    impressora.TamanhoQteLPP = leiaute.Oitavos ? Oito : Seis;
    impressora.TamanhoQteColunas = leiaute.Largura * leiaute.QuantidadeCheques;
    impressora.TamanhoQteLinhas = leiaute.QuantidadeLinhas;
}

void ImprimeFacesCheque(TRDprint &impressora, const TLeiauteCheque &leiaute, const QString &cidade,
                        const std::vector<TChequeFace> &cheques)
{
    int slot = 0;
    bool novaPagina = false;
    for (const TChequeFace &cheque : cheques) {
        const int o = leiaute.Largura * slot;
        if (novaPagina) impressora.Novapagina();

        const QString valor = ValorCheque(cheque.Valor);
        const TLinhasExtenso extenso =
            LinhasExtensoCheque(ValorPorExtenso(cheque.Valor), cheque.ImprimirValorExtenso ? valor : QString());
        QString nominal = cheque.Nominal;
        if (nominal.size() < 55) nominal += QString(55 - nominal.size(), QLatin1Char('*'));
        const QString data = cheque.Data.toString(QStringLiteral("dd"));

        impressora.Imp(leiaute.LinhaValor, leiaute.ColunaValor + o, QLatin1Char('(') + valor + QLatin1Char(')'));
        impressora.Imp(leiaute.LinhaExtenso1, leiaute.ColunaExtenso1 + o, extenso.Linha1);
        impressora.Imp(leiaute.LinhaExtenso2, leiaute.ColunaExtenso2 + o, extenso.Linha2);
        impressora.Imp(leiaute.LinhaNominal, leiaute.ColunaNominal + o, nominal);
        impressora.Imp(leiaute.LinhaData, leiaute.ColunaData + o,
                       cidade + QStringLiteral(", ") + data + QStringLiteral("    ") +
                           NomeMes(std::uint8_t(cheque.Data.month())));
        impressora.Imp(leiaute.LinhaAno, leiaute.ColunaAno + o, cheque.Data.toString(QStringLiteral("yyyy")));

        ++slot;
        // The page change waits for the next cheque, so a full last row leaves no blank page: with
        // three slots, five cheques take slots 0, 1, 2, then 0 and 1 on a new page.
        novaPagina = slot == leiaute.QuantidadeCheques;
        if (novaPagina) slot = 0;
    }
}
