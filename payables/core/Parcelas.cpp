/*
 * Computes the installments that follow a title: due dates, numbers, values and copied cost rows.
 * The functions share no state and return separate lists. A contract's count includes the current
 * title, so ValoresParcelas gives one value fewer than Quantidade, while the date and number lists
 * are as long as asked.
 */
#include "payables/core/Parcelas.h"

#include "platform/rtl/CurrencyArithmetic.h"

#include <QDate>
#include <algorithm>

namespace {

bool NumeroInteiro(const QString &Texto)
{
    // At most nine digits keep toInt() and the added 1 within an int.
    if (Texto.isEmpty() || Texto.size() > 9) return false;
    return std::all_of(Texto.begin(), Texto.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The original's Copy over 1-based positions, never past the text's end.
QString Copia(const QString &Texto, qsizetype Posicao, qsizetype Tamanho)
{
    if (Posicao < 1) Posicao = 1;
    if (Tamanho <= 0 || Posicao > Texto.size()) return QString();
    return Texto.mid(Posicao - 1, Tamanho);
}

} // namespace

TDateTime AdicionaMeses(TDateTime Data, int Meses)
{
    const QDate d = Data.ToDate();
    // Moves day 1, which exists in any month, and picks the day afterwards: 30 January plus one
    // month lands on the last day of February.
    const QDate primeiro = QDate(d.year(), d.month(), 1).addMonths(Meses);
    // 30 April is a last day, so one month later gives 31 May.
    const bool ultimoDia = d.day() == d.daysInMonth();
    const int dia = ultimoDia ? primeiro.daysInMonth() : std::min(d.day(), primeiro.daysInMonth());
    return TDateTime::FromDate(QDate(primeiro.year(), primeiro.month(), dia));
}

QList<TDateTime> VencimentosParcelas(TModoVencimento Modo, TDateTime Base, int Quantidade, int Dias,
                                     std::optional<int> DiaFixo)
{
    QList<TDateTime> datas;
    const TDateTime base = Base.DateOnly();
    TDateTime anterior = base;
    for (int i = 1; i <= Quantidade; ++i) {
        switch (Modo) {
        case TModoVencimento::DataFixa:
            datas.append(base);
            break;
        case TModoVencimento::DiaFixo: {
            // Counted from base, not from the previous date: 30 January gives 28 February and then
            // 30 March, where stepping on from 28 February would give 31 March.
            TDateTime data = AdicionaMeses(base, i);
            if (DiaFixo && *DiaFixo >= 1 && *DiaFixo <= 31) {
                const QDate d = data.ToDate();
                data = TDateTime::FromDate(QDate(d.year(), d.month(), std::min(*DiaFixo, d.daysInMonth())));
            }
            datas.append(data);
            break;
        }
        case TModoVencimento::ProjecaoDias:
            anterior = IncDay(anterior, Dias);
            datas.append(anterior);
            break;
        }
    }
    return datas;
}

TNumeroTitulo DivideNumeroTitulo(const QString &Numero)
{
    TNumeroTitulo n;
    QString f = Numero;
    // One character replaces one, so positions found in f also hold in Numero.
    f.replace(QLatin1Char('/'), QLatin1Char('-'));
    const qsizetype primeiro = f.indexOf(QLatin1Char('-'));
    if (primeiro < 0) {
        // A number without a separator is installment 1 of itself.
        n.Prefixo = Numero;
        n.Parte = QStringLiteral("1");
        return n;
    }
    const qsizetype segundo = f.indexOf(QLatin1Char('-'), primeiro + 1);
    const qsizetype i = primeiro + 2;                       // 1-based start of the installment part
    // For "123-2/5" i and e are both 5, giving Prefixo "123", Parte "2" and Sufixo "5". Without a
    // second separator e is -1 and the part runs to the end.
    const qsizetype e = segundo < 0 ? -1 : segundo;         // 1-based end of the installment part
    n.Prefixo = Copia(Numero, 1, i - 2);
    if (e > 0) n.Sufixo = Numero.mid(e + 1);
    n.Parte = (e < i ? Copia(f, i, f.size()) : Copia(f, i, e - i + 1)).trimmed();
    if (n.Parte.isEmpty()) n.Parte = QStringLiteral("1");
    return n;
}

QStringList ProximosNumerosTitulo(const QString &Numero, int Quantidade, bool Contrato)
{
    const TNumeroTitulo n = DivideNumeroTitulo(Numero);
    // After "123-2/5" come "123-3/5" and "123-4/5". A part that is no number starts the count at 2
    // for a contract and at 1 otherwise.
    int c = NumeroInteiro(n.Parte) ? n.Parte.toInt() + 1 : (Contrato ? 2 : 1);
    QStringList numeros;
    for (int i = 0; i < Quantidade; ++i, ++c)
        numeros.append(n.Prefixo + QLatin1Char('-') + QString::number(c)
                       + (n.Sufixo ? QLatin1Char('/') + *n.Sufixo : QString()));
    return numeros;
}

int QuantidadeParcelasContrato(Currency ValorContrato, Currency Valor)
{
    if (Valor == Currency()) return 0;
    return int(DivideCurrency(ValorContrato, Valor.ToString(), 0, RoundingMode::HalfAwayFromZero).Raw()
               / Currency::Scale);
}

QList<Currency> ValoresParcelas(const TBaseValoresParcelas &b)
{
    const int novas = b.Contrato ? b.Quantidade - 1 : b.Quantidade;
    QList<Currency> valores;
    for (int i = 1; i <= novas; ++i) valores.append(b.Valor);
    if (valores.isEmpty()) return valores;
    if (b.Contrato) {
        // 1000.00 in 3 parts of 333.33 leaves 0.01, so the two new values are 333.33 and 333.34.
        const Currency resto = b.ValorContrato - b.Valor * b.Quantidade;
        valores.last() += resto;
    } else if (!b.Previsao && b.TotalNotaEntrada) {
        // The note's rest once the earlier installments of this run exist.
        const Currency resto = *b.TotalNotaEntrada - (b.SomaTitulosNota + b.Valor * (novas - 1));
        // With a note of 1000.00, 300.00 already in titles and 3 new ones of 300.00, the rest is
        // 1000.00 - 900.00 and the last value is 100.00. A zero or negative rest keeps the title's
        // value.
        if (resto > Currency()) valores.last() = resto;
    }
    return valores;
}

QList<Currency> CopiaRateioParcela(const QList<Currency> &ValoresOrigem, Currency TotalParcela)
{
    QList<Currency> copia = ValoresOrigem;
    if (copia.isEmpty()) return copia;
    Currency soma;
    for (Currency v : ValoresOrigem) soma += v;
    copia.last() += TotalParcela - soma;
    return copia;
}
