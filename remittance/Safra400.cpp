/*
 * Turns a batch of supplier payments into a file of 400-character records: one header, one detail
 * per item and one trailer. The tables in Tabelas describe each record as fields with a position,
 * a width and a lambda that reads the value from the context. GeraArquivoSafra walks the items
 * with a single context, updating the current item, its amounts, the sequence and the totals
 * before EscreveRegistro runs the lambdas, so that order matters. The item's modality picks one of
 * three detail layouts, which share positions 1-142 and 361-394's frame. GeradorRemessaSafra hands
 * all this to the run that plans a remittance.
 */
#include "remittance/Safra400.h"

#include "remittance/ConstrutorCampos.h"

#include "frame/Rotinas.h"

namespace {

using C = TContextoSafra;

// The name alone decides which party is paid. Name, document and person type all ask here, so a
// record never mixes the payee's name with the supplier's document.
bool TemFavorecido(const C &c) { return !c.It().RAZAO_SOCIAL_FAVORECIDO.isEmpty(); }

QString Favorecido(const C &c)
{
    return TemFavorecido(c) ? c.It().RAZAO_SOCIAL_FAVORECIDO : c.It().RAZAO_SOCIAL_FORNECEDOR;
}

// The payee's whole CPF or CNPJ, its digits zero-filled to 14 (the
// 15-character form the item query gives for PAG-FOR would lose the last
// check digit of a CNPJ in 14 positions).
QString InscricaoFavorecido(const C &c)
{
    return SomenteDigitos(TemFavorecido(c) ? c.It().CNPJ_FAVORECIDO : c.It().CGC_FORNECEDOR);
}

// Undoes the item's adjustments to get back from the gross value to the amount before them: gross
// 105.00 with surcharges 10.00 and reductions 5.00 gives 100.00.
Currency ValorNominal(const C &c)
{
    return c.It().VALOR_BRUTO - c.Valores.Acrescimos() + c.Valores.Reducoes();
}

// Each field starts where the one before it ends: position 12 with 15 characters leads to 27.
// Changing a width therefore means moving every later field, and the last must still end at 400.
struct Tabelas : TConstrutorCampos<C> {
    // Written before an item is current, so its lambdas may read only the batch and its
    // parameters, not It().
    static TRegistroSafra Header()
    {
        return TRegistroSafra(QStringLiteral("Header Safra"), 400, {
            Fx(1, "0", "tipo de registro"),
            Fx(2, "1"),
            Fx(3, "REMESSA"),
            Fx(10, "11"),
            Fx(12, "PAGTOS FORNECED"),
            Z("IDENTIFICACAO_EMPRESA", 27, 8, [](const C &c) { return c.Par().IDENTIFICACAO_EMPRESA; }, 8),
            Fx(35, "S"),
            Bl(36, 2),
            Z("CODIGO_AGENCIA", 38, 7, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 7),
            Bl(45, 2),
            T("RAZAO_SOCIAL_EMPRESA", 47, 30, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
            Z("CODIGO_BANCO", 77, 3, [](const C &c) { return c.Par().CODIGO_BANCO; }, 3),
            T("BANCO", 80, 15, [](const C &c) { return c.Par().BANCO; }),
            X("data de geração", 95, 6, [](const C &c) {
                // The date comes from the batch's own moment and not from the clock, so planning
                // the same batch again gives the same header.
                return DataSeisDigitos(c.Remessa->Agora, QStringLiteral("ddmmyy"));
            }),
            Bl(101, 287),
            Fx(388, "S"),
            Z("NUMERO_PAGAMENTO", 389, 6, [](const C &c) { return c.Pag().NUMERO_PAGAMENTO; }, 6),
            Fx(395, "000001", "sequência do registro"),
        });
    }

    // Positions 1-142 of every detail record.
    static Campos Comum()
    {
        return {
            Fx(1, "1", "tipo de registro"),
            Z("TIPO_INSCRICAO_EMPRESA", 2, 2, [](const C &c) { return QString::number(c.Par().TIPO_INSCRICAO_EMPRESA); }),
            // The company's CNPJ is kept with its punctuation: the file takes its digits.
            Z("CNPJ_EMPRESA", 4, 14, [](const C &c) { return SomenteDigitos(c.Par().CNPJ_EMPRESA); }, 14),
            Z("IDENTIFICACAO_EMPRESA", 18, 8, [](const C &c) { return c.Par().IDENTIFICACAO_EMPRESA; }, 8),
            Bl(26, 3),
            Z("CODIGO_AGENCIA", 29, 7, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 7),
            Bl(36, 2),
            B("SEQUENCIAL_ITEM_PAGAMENTO", 38, 25, [](const C &c) {
                // The type goes in front of the number, zero-filled to 24, which with a one-letter
                // type fills the 25 positions: type D and number 1234 give D, twenty zeros and
                // 1234.
                return c.It().TIPO + PreencheZeros(QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO), 24);
            }),
            Z("inscrição do favorecido", 63, 14, InscricaoFavorecido),
            B("TIPO_DOCUMENTO", 77, 3, [](const C &c) { return TextoBanco(c.It().TIPO_DOCUMENTO); }),
            B("NUMERO_TITULO", 80, 10, [](const C &c) { return NumeroTituloCortado(c.It().NUMERO_TITULO); }),
            Fx(90, "1"),
            Bl(91, 16),
            X("tipo de pessoa", 107, 1, [](const C &c) {
                // Only credit records state the person type; cheques and boletos leave it blank.
                // Whatever is not F, an empty type included, is written as 2.
                if (CaudaSafra(c.It().MODALIDADE_PAGAMENTO) != TCaudaSafra::Credito) return QStringLiteral(" ");
                const QString tipo = TemFavorecido(c) ? c.It().TIPO_PESSOA_FAVORECIDO : c.It().TIPO_PESSOA;
                return tipo == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2");
            }),
            Fx(108, "C"),
            Z("INDICATIVO_FORMA_PAGAMENTO", 109, 2, [](const C &c) { return c.It().INDICATIVO_FORMA_PAGAMENTO; }),
            Z("SEQUENCIAL_TITULO_PAGAR", 111, 10, [](const C &c) { return QString::number(c.It().SEQUENCIAL_TITULO_PAGAR); }),
            X("DATA_VENCIMENTO_SEM_FORMATO", 121, 6, [](const C &c) {
                return DataSeisDigitos(c.It().DATA_VENCIMENTO_SEM_FORMATO, QStringLiteral("ddmmyy"));
            }),
            M("valor do pagamento", 127, 13, [](const C &c) {
                // A boleto record also carries its reductions and surcharges, so this field holds
                // the value before them and 367 the gross one. The other tails have no place for
                // these amounts and write the gross value in both fields.
                return CaudaSafra(c.It().MODALIDADE_PAGAMENTO) == TCaudaSafra::Boleto ? ValorNominal(c) : c.It().VALOR_BRUTO;
            }),
            B("MODALIDADE_PAGAMENTO", 140, 3, [](const C &c) { return c.It().MODALIDADE_PAGAMENTO; }, 3),
        };
    }

    // Positions 264-293: the payee's name.
    static Campo Nome() { return T("RAZAO_SOCIAL_FAVORECIDO", 264, 30, Favorecido); }

    // Positions 361-400 of every tail: payment date, gross value, currency,
    // the tail's own 384-394 and the sequence.
    static Campos Fim(const Campos &de384a394)
    {
        // The caller's fields must cover exactly positions 384-394, since the sequence follows at
        // 395.
        return Campos{
                   X("DATA_PAGAMENTO_SEM_FORMATO", 361, 6, [](const C &c) {
                       return DataSeisDigitos(c.It().DATA_PAGAMENTO_SEM_FORMATO, QStringLiteral("ddmmyy"));
                   }),
                   M("VALOR_BRUTO", 367, 13, [](const C &c) { return c.It().VALOR_BRUTO; }),
                   Fx(380, "R$  "),
               }
               + de384a394
               + Campos{Z("sequência do registro", 395, 6, [](const C &c) { return QString::number(c.Sequencia); })};
    }

    // The tail that carries the payee's bank, agency and account. The agency's check digit stands
    // apart from its number, at 392, inside the part that Fim leaves to each tail.
    static TRegistroSafra Credito()
    {
        return TRegistroSafra(QStringLiteral("Detalhe Safra (crédito)"), 400, Comum() + Campos{
            Z("CODIGO_BANCO_FORNECEDOR", 143, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
            Z("CODIGO_AGENCIA_FORNECEDOR", 146, 7, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }, 7),
            Fx(153, "000"),
            Z("CONTA_CORRENTE", 156, 10, [](const C &c) { return c.It().CONTA_CORRENTE; }, 10),
            Bl(166, 20),
            Z("CODIGO_AGENCIA", 186, 7, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 7),
            Bl(193, 16),
            Z("CODIGO_ISPB", 209, 8, [](const C &c) { return c.It().CODIGO_ISPB; }, 8),
            Bl(217, 31),
            Zr(248, 16),
            Nome(),
            Bl(294, 54),
            Zr(348, 13),
        } + Fim({
            Bl(384, 8),
            B("DIGITO_AGENCIA_FORNECEDOR", 392, 1, [](const C &c) { return c.It().DIGITO_AGENCIA_FORNECEDOR; }, 1),
            Bl(393, 2),
        }));
    }

    // No bank, agency or account is written here: zeros take their place, and the payee is known
    // by the document at 63 and the name at 264.
    static TRegistroSafra Cheque()
    {
        return TRegistroSafra(QStringLiteral("Detalhe Safra (cheque)"), 400, Comum() + Campos{
            Zr(143, 23),
            Bl(166, 20),
            Zr(186, 7),
            Bl(193, 55),
            Zr(248, 16),
            Nome(),
            Bl(294, 54),
            Zr(348, 13),
        } + Fim({Bl(384, 11)}));
    }

    // The bank code is written twice, at 143 and at 248. An own number of 15 characters or fewer
    // leaves nothing for position 193, because mid(15) is then empty.
    static TRegistroSafra Boleto()
    {
        return TRegistroSafra(QStringLiteral("Detalhe Safra (boleto)"), 400, Comum() + Campos{
            Z("CODIGO_BANCO_FORNECEDOR", 143, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }, 3),
            Zr(146, 20),
            Bl(166, 20),
            Z("CODIGO_AGENCIA", 186, 7, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 7),
            // What follows the 15th character of a longer own number.
            Z("NOSSO_NUMERO", 193, 16, [](const C &c) { return c.It().NOSSO_NUMERO.mid(15); }),
            Bl(209, 39),
            Z("banco do boleto", 248, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
            M("reduções", 251, 13, [](const C &c) { return c.Valores.Reducoes(); }),
            Nome(),
            Bl(294, 10),
            Z("CODIGO_BARRA_BOLETO", 304, 44, [](const C &c) { return c.It().CODIGO_BARRA_BOLETO; }, 44),
            M("acréscimos", 348, 13, [](const C &c) { return c.Valores.Acrescimos(); }),
        } + Fim({Bl(384, 11)}));
    }

    // The sums of surcharges and reductions cover boleto records only, while the gross total
    // covers every item.
    static TRegistroSafra Trailer()
    {
        return TRegistroSafra(QStringLiteral("Trailer Safra"), 400, {
            Fx(1, "9", "tipo de registro"),
            Bl(2, 123),
            M("Valor_Total_Gerado", 125, 15, [](const C &c) { return c.TotalGerado; }),
            Bl(140, 109),
            M("acréscimos dos boletos", 249, 15, [](const C &c) { return c.TotalAcrescimos; }),
            Bl(264, 82),
            M("reduções dos boletos", 346, 15, [](const C &c) { return c.TotalReducoes; }),
            Bl(361, 4),
            M("valor total", 365, 15, [](const C &c) { return c.TotalGerado; }),
            Bl(380, 15),
            Z("sequência do registro", 395, 6, [](const C &c) { return QString::number(c.Sequencia); }),
        });
    }
};

} // namespace

// The match is exact, and whatever is not listed becomes a boleto, COB and CAB among them. A new
// credit modality must be added here, or its record would lack the account.
TCaudaSafra CaudaSafra(const QString &modalidade)
{
    if (modalidade == QLatin1String("CC") || modalidade == QLatin1String("DOC") || modalidade == QLatin1String("TED"))
        return TCaudaSafra::Credito;
    if (modalidade == QLatin1String("CHQ")) return TCaudaSafra::Cheque;
    return TCaudaSafra::Boleto;
}

const TRegistroSafra &TLeiauteSafra::Detalhe(TCaudaSafra cauda) const
{
    switch (cauda) {
    case TCaudaSafra::Credito: return Credito;
    case TCaudaSafra::Cheque: return Cheque;
    case TCaudaSafra::Boleto: break;
    }
    return Boleto;
}

const TLeiauteSafra &LeiauteSafra400()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. All five records have the same type: swapping two of them would still compile.
    static const TLeiauteSafra leiaute{Tabelas::Header(), Tabelas::Credito(), Tabelas::Cheque(), Tabelas::Boleto(),
                                       Tabelas::Trailer()};
    return leiaute;
}

TValoresItemPagFor ValoresItemSafra(const TRemessa &remessa, const TItemRemessa &item)
{
    TValoresItemPagFor v = ValoresItemPagamento(remessa, item);
    const bool cobranca =
        item.MODALIDADE_PAGAMENTO == QLatin1String("COB") || item.MODALIDADE_PAGAMENTO == QLatin1String("CAB");
    // Without a document value there is nothing to adjust, so the amounts go back to zero and
    // ValorNominal equals the gross value: 80.00 gross is written as 80.00, with zero reductions
    // and surcharges.
    if (item.TIPO == QLatin1String("D") && cobranca && item.VALOR_DOCUMENTO == Currency()) v = TValoresItemPagFor();
    return v;
}

TArquivoGerado GeraArquivoSafra(const TLeiauteSafra &leiaute, const TRemessa &remessa,
                                const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &Grava)
{
    TArquivoGerado r;
    // An empty batch gives no lines and no rejection, and front() below relies on this return.
    if (remessa.Itens.empty()) return r;

    TContextoSafra c;
    c.Remessa = &remessa;
    // Must agree with the fixed 000001 in the header. Every later record adds 1 before it is
    // written, so two items give details 2 and 3 and trailer 4.
    c.Sequencia = 1;
    EscreveRegistro(leiaute.Header, c, r, rejeita, Grava);
    // Taken from the first item, not summed here; the sum of what was written goes to
    // Valor_Total_Gerado.
    r.Contadores.Valor_Total_Pagar = remessa.Itens.front().VALOR_TOTAL;
    for (const TItemRemessa &item : remessa.Itens) {
        c.Item = &item;
        c.Sequencia += 1;
        c.Valores = ValoresItemSafra(remessa, item);
        c.TotalGerado += item.VALOR_BRUTO;
        const TCaudaSafra cauda = CaudaSafra(item.MODALIDADE_PAGAMENTO);
        EscreveRegistro(leiaute.Detalhe(cauda), c, r, rejeita, Grava);
        // Matches the trailer to the amounts its records show: surcharges of 3.00 on a TED appear
        // in no field and stay out of the sum.
        if (cauda == TCaudaSafra::Boleto) {
            c.TotalAcrescimos += c.Valores.Acrescimos();
            c.TotalReducoes += c.Valores.Reducoes();
        }
        r.Contadores.Contador_Registros += 1;
    }
    // The trailer has no item, so none of its fields may call It().
    c.Item = nullptr;
    c.Sequencia += 1;
    EscreveRegistro(leiaute.Trailer, c, r, rejeita, Grava);
    r.Contadores.Valor_Total_Gerado = c.TotalGerado;
    // A rejected file keeps its counters but no lines. Lines already passed to Grava are not taken
    // back, so the caller has to look at Rejeitado.
    if (r.Rejeitado) r.Linhas.clear();
    return r;
}

// Sets no item checks of its own: beyond the common ones, an item is rejected only while its
// record is being written.
TGeradorRemessa GeradorRemessaSafra()
{
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoSafra(LeiauteSafra400(), r, rejeita, grava);
    };
    return g;
}
