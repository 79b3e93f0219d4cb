/*
 * Works out what a title costs on a given day, keeps charge and discount fields that exclude each
 * other from both being set, and checks settled and allocated totals. Nothing is kept between
 * calls: the Saida functions change the title they are given in place, and ValorLiquidoCalculado
 * later reads the same columns without changing them. Percentages travel as decimal text and
 * become amounts through Percentual, so no binary fraction enters the money. The checks answer an
 * empty optional when all is well and a refusal otherwise.
 */
#include "payables/core/ValoresTitulo.h"

#include "payables/core/DecimalExato.h"
#include "payables/core/MensagensPagar.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>

namespace {

// Amounts of the title's columns have two decimals; a computed one is rounded
// once to them, half away from zero.
constexpr int CasasValor = 2;

// Whole days: every date is taken without its time of day.
qint64 Dia(TDateTime d) { return qint64(std::floor(d.Value())); }

bool Vazia(TDateTime d) { return d.IsZero(); }

// A percentage as the factor it multiplies by: the point moves two places.
QString FatorPercentual(const QString &Percentual)
{
    // Text that cannot be read as a decimal gives the factor 0, so the charge comes out as zero
    // instead of failing; "2" gives 0.02.
    const auto d = LeDecimal(Percentual, QLatin1Char('.'));
    if (!d) return QStringLiteral("0");
    return d->DeslocaEsquerda(2).Texto();
}

Currency Percentual(Currency Valor, const QString &Percentual)
{
    return MultiplyCurrency(Valor, FatorPercentual(Percentual), CasasValor, RoundingMode::HalfAwayFromZero);
}

bool Positivo(const QString &Decimal)
{
    // Unreadable, zero and negative text all answer false, which makes the percentage exits leave
    // the typed amount alone.
    const auto d = LeDecimal(Decimal, QLatin1Char('.'));
    return d && !d->Zero() && !d->Negativo;
}

} // namespace

Currency ValorLiquidoCalculado(const TValoresTitulo &t, TDateTime Hoje)
{
    // A settled title owes nothing, whatever its other columns hold.
    if (!Vazia(t.DataBaixa)) return Currency();
    const qint64 hoje = Dia(Hoje);
    const Currency zero;

    Currency base = t.Valor;
    if (t.Abatimento > zero) base -= t.Abatimento;

    // A title due on a weekend is paid on the Monday after without charges.
    const bool temVencimento = !Vazia(t.DataVencimentoOriginal);
    qint64 referencia = Dia(t.DataVencimentoOriginal);
    // DayOfWeek counts from Sunday = 1, so 2 is Monday, 7 Saturday and 1 Sunday. Due on Saturday
    // and paid on Monday, the reference moves two days to today and the title is not late. On a
    // Tuesday nothing moves, and the same title counts three days.
    if (temVencimento && DayOfWeek(Hoje) == 2) {
        const int diaSemana = DayOfWeek(t.DataVencimentoOriginal);
        if (diaSemana == 7) referencia += 2;
        else if (diaSemana == 1) referencia += 1;
    }
    const bool atrasado = temVencimento && hoje > referencia;
    // The fine is charged once and the daily interest per day late: 10.00 and 0.50 at three days
    // late add 11.50.
    const Currency multa = (atrasado && t.Multa > zero) ? t.Multa : zero;
    const Currency mora = (atrasado && t.MoraDiaria > zero) ? t.MoraDiaria * (hoje - referencia) : zero;
    // Fixed interest does not depend on lateness; it is added before the due date too.
    const Currency juros = t.ValorJuros > zero ? t.ValorJuros : zero;
    const Currency bruto = base + multa + mora + juros;

    Currency desconto;
    // The discount still holds on its own date. A percentage is taken of the full Valor, before
    // the abatement.
    if (!Vazia(t.DataDesconto) && Dia(t.DataDesconto) >= hoje && t.Desconto > zero)
        desconto = t.DescTipoDesconto == QLatin1String("%") ? Percentual(t.Valor, t.Desconto.ToString()) : t.Desconto;

    Currency descontoDiario;
    // Each day paid ahead of the original due date earns the daily discount once: 0.30 at ten days
    // ahead is 3.00.
    if (temVencimento && Dia(t.DataVencimentoOriginal) > hoje && t.DescontoDiario > zero)
        descontoDiario = t.DescontoDiario * (Dia(t.DataVencimentoOriginal) - hoje);

    Currency liquido;
    // Without an abatement both discounts are subtracted; with one, only a single discount counts
    // and the fixed one goes first. From 100.00 with discounts of 5.00 and 2.00 the results are
    // 93.00 and 95.00.
    if (t.Abatimento <= zero) liquido = bruto - desconto - descontoDiario;
    else liquido = desconto > zero ? bruto - desconto : bruto - descontoDiario;
    return liquido + t.TaxaBoleto;
}

void SaidaMultaPercentual(TValoresTitulo &t)
{
    if (Positivo(t.JurosMulta)) t.Multa = Percentual(t.Valor, t.JurosMulta);
}

void SaidaMoraPercentual(TValoresTitulo &t)
{
    // 1000.00 at "0.033" gives 0.33 a day. A percentage that is not positive keeps the current
    // daily amount.
    if (Positivo(t.JurosMora)) t.MoraDiaria = Percentual(t.Valor, t.JurosMora);
    // Daily interest and a fixed interest value exclude each other.
    if (t.MoraDiaria != Currency() && t.ValorJuros != Currency()) t.ValorJuros = Currency();
}

void SaidaValorJuros(TValoresTitulo &t)
{
    // The field just left wins, so here the daily interest goes. Its percentage is zeroed as well,
    // or the next SaidaMoraPercentual would compute the amount again.
    if (t.ValorJuros != Currency() && t.MoraDiaria != Currency()) {
        t.MoraDiaria = Currency();
        t.JurosMora = QStringLiteral("0");
    }
}

void SaidaDesconto(TValoresTitulo &t)
{
    // A fixed discount drops the daily one; with no discount, its limit date has no meaning and is
    // emptied.
    if (t.Desconto != Currency()) t.DescontoDiario = Currency();
    else t.DataDesconto = TDateTime();
}

void SaidaDescontoDiario(TValoresTitulo &t)
{
    if (t.DescontoDiario > Currency() && t.Desconto > Currency()) {
        t.Desconto = Currency();
        t.DataDesconto = TDateTime();
    }
}

std::optional<TRecusa> VerificaDataDesconto(TValoresTitulo &t, const QString &Foco)
{
    if (Vazia(t.DataDesconto) || Dia(t.DataVencimento) >= Dia(t.DataDesconto)) return std::nullopt;
    // The date is cleared before the refusal is returned, so a second call passes.
    t.DataDesconto = TDateTime();
    return TRecusa{MensagensPagar::DataDescontoMaiorQueVencimento, TCaixaMensagem::Informacao, QString(), Foco};
}

TValoresInclusao ValoresInclusao(Currency Valor, int CodigoIndice, const QString &Cotacao)
{
    const Currency convertido = MultiplyCurrency(Valor, Cotacao, CasasValor, RoundingMode::HalfAwayFromZero);
    TValoresInclusao v;
    // With 100.00 at a rate of 5.25, index 1 gives a total of 525.00 and a title value of 100.00;
    // any other index swaps the two.
    if (CodigoIndice == 1) {
        v.ValorTotal = convertido;
        v.ValorTitulo = Valor;
    } else {
        v.ValorTotal = Valor;
        v.ValorTitulo = convertido;
    }
    v.ValorAtualizado = convertido;
    v.ValorAberto = Valor;
    return v;
}

Currency Arredonda_Valor(int Casas, Currency Valor) { return RoundCurrency(Valor, Casas, RoundingMode::HalfToEven); }

Currency Calcula_Valor_Baixado(const QList<TBaixaTitulo> &Baixas)
{
    Currency soma;
    for (const TBaixaTitulo &b : Baixas) {
        if (b.Estorno == 0) soma += b.ValorBruto;
        else soma -= b.ValorBruto;
    }
    return soma;
}

std::optional<TRecusa> Verifica_Rateio(Currency ValorTitulo, const QList<Currency> &ValoresRateio)
{
    // A title without a value is not checked, even when it has cost rows.
    if (ValorTitulo == Currency()) return std::nullopt;
    Currency soma;
    for (Currency v : ValoresRateio) soma += v;
    const QString formato = QStringLiteral("##,###,###,##0.00");
    const QString rateio = FormatCurr(formato, soma);
    const QString valor = FormatCurr(formato, ValorTitulo);
    if (rateio == valor) return std::nullopt;
    return TRecusa{MensagensPagar::RateioNaoConfere(rateio, valor), TCaixaMensagem::Erro, QString(), QString()};
}

QString SanitizaNumeroTitulo(const QString &Numero)
{
    // Each listed character becomes exactly one other, so the length never changes; "Nº" becomes
    // "N.". Accented vowels keep their case, and characters outside the table pass through.
    static const struct { const char16_t *de; char16_t para; } mapa[] = {
        {u"$^`~@\u00AA\u00B4\u00BA", u'.'},
        {u"\u00C0\u00C1\u00C2\u00C3\u00C4", u'A'}, {u"\u00C8\u00C9\u00CA\u00CB", u'E'},
        {u"\u00CC\u00CD\u00CE\u00CF", u'I'}, {u"\u00D2\u00D3\u00D4\u00D5\u00D6", u'O'},
        {u"\u00D9\u00DA\u00DB\u00DC", u'U'},
        {u"\u00E0\u00E1\u00E2\u00E3\u00E4", u'a'}, {u"\u00E8\u00E9\u00EA\u00EB", u'e'},
        {u"\u00EC\u00ED\u00EE\u00EF", u'i'}, {u"\u00F2\u00F3\u00F4\u00F5\u00F6", u'o'},
        {u"\u00F9\u00FA\u00FB\u00FC", u'u'},
    };
    QString r = Numero;
    for (QChar &c : r)
        for (const auto &m : mapa)
            if (QStringView(m.de).contains(c)) { c = QChar(m.para); break; }
    return r;
}
