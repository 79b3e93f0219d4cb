/*
 * Turns a title row and a parameter row into plain structs, computes the proposed receipt from
 * them without touching the database, and separately asks for a title's withdrawal instruction.
 * Null amounts become zero on reading, so the arithmetic has no null case. The withdrawal path
 * first looks for a sent registration and calls the procedure when one is found.
 */
#include "credit-identification/ValorRecebimentoTitulo.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/Query.h"

namespace credito {

namespace {
Currency ValorDe(TDataSet *D, const char *Campo)
{
    TField *f = D->FieldByName(QString::fromLatin1(Campo));
    return f->IsNull() ? Currency() : f->AsCurrency();
}
} // namespace

TTituloRecebimento TituloRecebimentoDe(TDataSet *s)
{
    TTituloRecebimento t;
    t.Aberto = ValorDe(s, "VALOR_ABERTO");
    t.Atualizado = ValorDe(s, "VALOR_ATUALIZADO");
    t.Multa = ValorDe(s, "VALOR_MULTA");
    t.Mora = ValorDe(s, "VALOR_MORA");
    t.Abatimento = ValorDe(s, "ABATIMENTO");
    t.PercentualDesconto = ValorDe(s, "DESCONTO");
    if (!s->FieldByName("DATA_DESCONTO")->IsNull())
        t.DataDesconto = s->FieldByName("DATA_DESCONTO")->AsDateTime();
    t.DiasAtraso = s->FieldByName("DIAS_ATRASO")->AsInteger();
    return t;
}

TRegrasRecebimento RegrasRecebimentoDe(TDataSet *p)
{
    auto liga = [p](const char *flag) { return p->FieldByName(QString::fromLatin1(flag))->AsInteger() == 1; };
    TRegrasRecebimento r;
    r.Multa1 = liga("MULTA1");
    r.Mora1 = liga("MORA1");
    r.Multa2 = liga("MULTA2");
    r.Mora2 = liga("MORA2");
    r.DescontoAte1 = liga("DESCONTO_ATE1");
    r.Abatimento1 = liga("ABATIMENTO1");
    r.DescontoAte2 = liga("DESCONTO_ATE2");
    r.Abatimento2 = liga("ABATIMENTO2");
    return r;
}

// Works on the scaled integers so that rounding happens once. For 10.20 at 2.5 percent, 102000 ×
// 25000 is 2550000000; divided by 100000000 it gives 25 cents and a remainder of exactly half, so
// the result is 0.26. A negative value gives -0.26.
Currency PercentualEmCentavos(Currency Valor, Currency Percentual)
{
    // raw × raw / Scale is the product in ten-thousandths; / 100 the percent;
    // kept whole until the cent is chosen.
    const __int128 produto = static_cast<__int128>(Valor.Raw()) * Percentual.Raw();
    const __int128 porCentavo = static_cast<__int128>(Currency::Scale) * 100 * 100;
    __int128 centavos = produto / porCentavo;
    const __int128 resto = produto % porCentavo;
    if (resto * 2 >= porCentavo)
        ++centavos;
    else if (resto * 2 <= -porCentavo)
        --centavos;
    return Currency::FromCents(static_cast<std::int64_t>(centavos));
}

TValoresRecebimento ValoresRecebimentoTitulo(const TTituloRecebimento &T, const TRegrasRecebimento &R,
                                             TDateTime DataCredito)
{
    Currency a1, a2, d1, d2;
    if (T.DiasAtraso > 0) {
        if (R.Multa1)
            a1 += T.Multa;
        if (R.Mora1)
            a1 += T.Mora;
        if (R.Multa2)
            a2 += T.Multa;
        if (R.Mora2)
            a2 += T.Mora;
    }
    // Times are dropped, so a discount date equal to the credit's day still counts whatever the
    // hour of the credit.
    const bool temDesconto = T.DataDesconto.Value() != 0 && T.DataDesconto.DateOnly() >= DataCredito.DateOnly();
    if (temDesconto) {
        const Currency desconto = PercentualEmCentavos(T.Aberto, T.PercentualDesconto);
        if (R.DescontoAte1)
            d1 += desconto;
        if (R.DescontoAte2)
            d2 += desconto;
    }
    if (R.Abatimento1)
        d1 += T.Abatimento;
    if (R.Abatimento2)
        d2 += T.Abatimento;

    // With 100.00 open, 5.00 in addition 1 and 103.00 updated, the parameters give 105.00. The
    // missing 2.00 goes to discount 1 and the net is 105.00 - 2.00 = 103.00; addition 1 stays at
    // 5.00. At most one of the two differences is above zero.
    const Currency parametros = T.Aberto + a1 + a2 - d1 - d2;
    Currency excesso, falta;
    if (T.Atualizado > parametros)
        excesso = T.Atualizado - parametros;
    else
        falta = parametros - T.Atualizado;

    TValoresRecebimento v;
    v.Bruto = T.Aberto;
    v.Liquido = parametros + excesso - falta;
    v.Acrescimo1 = a1 + excesso;
    v.Acrescimo2 = a2;
    v.Desconto1 = d1 + falta;
    v.Desconto2 = d2;
    return v;
}

double TituloComRemessa(double Titulo, const QString &Programa)
{
    TQuery q(QStringLiteral("Q_TituloComRemessa"), QStringLiteral("Data_Base"));
    // Programa is joined in front of the SELECT as SQL text, so it must leave the statement valid.
    q.SQL().SetText(Programa + QStringLiteral(
        " SELECT 1 FROM KORVA_FIN.INSTRUCAO_TITULO I WHERE I.SEQUENCIAL_TITULO_RECEBER = CAST(:TITULO AS NUMERIC)"
        " AND I.SEQUENCIAL_REMESSA IS NOT NULL AND I.CODIGO_INSTRUCAO_COBRANCA = 1 LIMIT 1"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsFloat(Titulo);
    q.Open();
    return q.IsEmpty() ? 0 : Titulo;
}

void InstrucaoRetirada(double Titulo, const QString &Programa)
{
    const double comRemessa = TituloComRemessa(Titulo, Programa);
    // Zero means no sent registration was found, so the procedure is not called.
    if (comRemessa <= 0)
        return;
    TQuery q(QStringLiteral("Q_InstrucaoRetirada"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("CALL KORVA_FIN.PKG_INSTRUCAO_TITULO.GERAR_INSTRUCAO_RETIRADA_AUTO("
                                   "CAST(:sequencial_titulo_receber AS NUMERIC))"));
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetValue(comRemessa);
    q.ExecSQL();
}

} // namespace credito
