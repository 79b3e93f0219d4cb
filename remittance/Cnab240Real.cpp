/*
 * Builds one bank's CNAB 240 remittance layout: position tables for the file and lote headers,
 * detail segments and trailers, plus the functions that pick, check and value each item. The
 * item's payment modality drives the flow, since it selects both the lote's layout version and the
 * segments written for the item. ValoresItemCnab240Real works out surcharges and reductions, and
 * the fields read them back through c.Valores. ValorFace turns them into the amount that the
 * payment segments carry and the lote trailer sums, so the two must go on sharing it.
 * MontaLeiauteReal ties everything into one layout, which GeradorRemessaReal hands to the common
 * generator.
 */
#include "remittance/Cnab240Real.h"
#include "remittance/CamposCnab240.h"
#include "remittance/Cnab240Brasil.h"

#include "frame/Rotinas.h"

namespace {

using namespace cnab240;

// Gives the lote's modality in the form ModalidadeCnab240 returns, the one that the comparisons
// with two-digit texts in this layout rely on.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO); }
QString Sequencial(const C &c) { return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO); }

// What the bank reads as the item's amount in every segment and sums in the
// lote trailer.
Currency ValorFace(const C &c) { return c.Valores.Valor - c.Valores.Acrescimos + c.Valores.Reducoes; }

// The modality as a whole number, which chooses the lote's layout version.
bool ModalidadeNumerica(const QString &modalidade, int &numero)
{
    // The flag is what tells a real zero from a failure: toInt returns 0 for empty text or for
    // something like "3x", so callers must test the result before using numero.
    bool ok = false;
    numero = modalidade.trimmed().toInt(&ok);
    return ok;
}

// Chooses positions 14-16 of the lote header. Modalities 11, 16 to 20 and 22 to 27 give "010"; any
// other number gives "030", so 17 yields "010" and 30 yields "030".
QString VersaoLote(const C &c)
{
    int m = 0;
    // A modality that is not a number has no version and yields an empty text.
    // VerificaItemCnab240Real reports such an item when its modality is filled in but not numeric.
    if (!ModalidadeNumerica(c.Lote->MODALIDADE_PAGAMENTO, m)) return {};
    const bool tributo = m == 11 || (m >= 16 && m <= 20) || (m >= 22 && m <= 27);
    return tributo ? QStringLiteral("010") : QStringLiteral("030");
}

// Fills positions 1-8 of a lote record; tipo is "1" in the header and "5" in the trailer, and both
// tables go on from position 9.
Campos InicioLote(const char *tipo) { return InicioLoteBanco("356", tipo); }

// Positions 1-17 of every detail segment but B and W.
Campos InicioSegmento(const char *letra)
{
    // The common start ends at position 14 and this adds the zeros of 15-17. Segment B calls
    // InicioDetalheBanco directly because it needs blanks there.
    return InicioDetalheBanco("356", letra) + Campos{Fx(15, "0"), Fx(16, "00")};
}

// The agreement code of both headers: the agency, the account and "PG".
TCampoCnab240 Convenio()
{
    return B("código do convênio", 33, 20, [](const C &c) {
        // Agency, account and suffix take 4 + 7 + 2 = 13 of the field's 20 positions. left keeps
        // only the first characters of a longer agency or account, so neither part can push the
        // next one out of its place.
        return PreencheZeros(c.Par().CODIGO_AGENCIA.left(4), 4) + PreencheZeros(c.Par().NUMERO_CONTA.left(7), 7)
               + QStringLiteral("PG");
    });
}

TRegistroCnab240 HeaderArquivo()
{
    // The tables give the start and width of each field, and the fields must join without gap or
    // overlap up to position 240. Here BlocoEmpresa has to fill 18-102 and GeracaoArquivo 143-163,
    // between the fields written out by hand. Widening one field means moving those after it.
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Fx(1, "356", "CODIGO_BANCO"),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 9),
    } + BlocoEmpresa(Convenio()) + Campos{
        B("BANCO", 103, 30, [](const C &) { return QStringLiteral("ABN AMRO REAL S.A."); }),
        Bl(133, 10),
    } + GeracaoArquivo() + Campos{
        Fx(164, "040", "versão do leiaute do arquivo"),
        Fx(167, "00000", "densidade de gravação"),
        Bl(172, 69),
    });
}

TRegistroCnab240 HeaderLote()
{
    // The service type and modality are read from the lote, not from an item, so the items of a
    // lote share them. BlocoEmpresa must fill 18-102 and EnderecoEmpresaLote 143-222.
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, InicioLote("1") + Campos{
        Fx(9, "C"),
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) { return c.Lote->FINALIDADE_DOC; }),
        Z("MODALIDADE_PAGAMENTO", 12, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        campo::Exato<C>(QStringLiteral("versão do leiaute do lote"), 14, 3, VersaoLote),
        Bl(17, 1),
    } + BlocoEmpresa(Convenio()) + Campos{
        Bl(103, 40),
    } + EnderecoEmpresaLote() + Campos{
        Bl(223, 18),
    });
}

// First record of a credit, followed by segment B. ContaFavorecidoSegmentoA has to fill positions
// 21-43. The date at 94 is the item's due date; the batch's payment date is not written in this
// record.
TRegistroCnab240 SegmentoA()
{
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento("A") + Campos{
        Z("CODIGO_COMPENSACAO", 18, 3, [](const C &c) { return c.It().CODIGO_COMPENSACAO; }, 3),
    } + ContaFavorecidoSegmentoA() + Campos{
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, Sequencial),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 94, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Fx(102, "BRL"),
        Zr(105, 15),
        M("valor de face", 120, 15, ValorFace),
        Bl(135, 20),
        // Filled by the bank in its return: the day and amount really paid.
        Zr(155, 8, kDataRealPagamento),
        Zr(163, 15, kValorRealPagamento),
        Bl(178, 52),
        Fx(230, "0"),
        Bl(231, 10),
    });
}

// Complements segment A with the payee's registration, address and amounts. The fine and interest
// come straight from the item, while the reductions at 166 are the total worked out by
// ValoresItemCnab240Real. The postal code is split over two fields: 01310100 becomes 01310 at 118
// and 100 at 123.
TRegistroCnab240 SegmentoB()
{
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioDetalheBanco("356", "B") + Campos{
        Bl(15, 3),
        Z("TIPO_PESSOA_FAVORECIDO", 18, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 19, 14, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 14); }),
        Ta("ENDERECO_FORNECEDOR", 33, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; }),
        Bl(63, 20),
        Ta("BAIRRO_FORNECEDOR", 83, 15, [](const C &c) { return c.It().BAIRRO_FORNECEDOR; }),
        Ta("CIDADE_FORNECEDOR", 98, 20, [](const C &c) { return c.It().CIDADE_FORNECEDOR; }),
        Z("CEP_FORNECEDOR", 118, 5, [](const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR).mid(0, 5); }),
        B("CEP_FORNECEDOR", 123, 3, [](const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR).mid(5, 3); }),
        B("UF_FORNECEDOR", 126, 2, [](const C &c) { return MaiusculasAscii(c.It().UF_FORNECEDOR); }),
        Zr(128, 8),
        Zr(136, 15),
        M("ABATIMENTO", 151, 15, [](const C &c) { return c.It().ABATIMENTO; }),
        M("reduções", 166, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("VALOR_MORA", 181, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 196, 15, [](const C &c) { return c.It().MULTA; }),
        Bl(211, 15),
        Fx(226, "0"),
        Bl(227, 14),
    });
}

TRegistroCnab240 SegmentoJ()
{
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento("J") + Campos{
        // A bill read without its value is rebuilt from the due date the
        // bank's items carry and the gross value.
        Z("código de barras", 18, 44, [](const C &c) {
            return CodigoBarrasCnab240(c.It(), c.It().DATA_VENCIMENTO_SEM_FORMATO);
        }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        M("valor de face", 100, 15, ValorFace),
        M("reduções", 115, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("acréscimos", 130, 15, [](const C &c) { return c.Valores.Acrescimos; }),
        D8("DATA_PAGAMENTO", 145, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        // The amount the lote trailer sums: the face value, whether the bill
        // was read with its value or not.
        M("valor pago", 153, 15, ValorFace),
        Zr(168, 15),
        T("SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, Sequencial),
        B("NOSSO_NUMERO", 203, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
        Bl(223, 18),
    });
}

// Used for modality 11, alone or followed by W when the item is an FGTS payment. Unlike J, it has
// no fields for surcharges and reductions, so only the face value goes out.
TRegistroCnab240 SegmentoO()
{
    return TRegistroCnab240(QStringLiteral("Segmento O"), 240, InicioSegmento("O") + Campos{
        Ta("CODIGO_BARRA_BOLETO", 18, 44, [](const C &c) { return c.It().CODIGO_BARRA_BOLETO.left(44); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        D8("DATA_PAGAMENTO", 100, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("valor de face", 108, 15, ValorFace),
        T("SEQUENCIAL_ITEM_PAGAMENTO", 123, 20, Sequencial),
        B("NOSSO_NUMERO", 143, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
        Bl(163, 78),
    });
}

// Positions 1-134 of every segment N: the payment and the taxpayer; then the
// tax fields of the lote's modality (none for modality 19, whose 111-230 are
// blank).
TRegistroCnab240 SegmentoN(const char *nome, const Campos &tributo, bool comIdentificacao = true)
{
    // Left empty when comIdentificacao is false, so it adds no field and tributo must then start
    // at 111. Otherwise identification takes 111-134 and tributo must cover exactly 135-230.
    Campos identificacao;
    if (comIdentificacao)
        identificacao = Campos{
            B("CODIGO_RECEITA_TRIBUTO", 111, 6, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 6),
            Z("TIPO_CONTRIBUINTE", 117, 2, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 2),
            Z("ID_CONTRIBUINTE", 119, 14, [](const C &c) { return Inscricao(c.It().ID_CONTRIBUINTE, 14); }),
            B("MODALIDADE_PAGAMENTO", 133, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }, 2),
        };
    // The common part ends at 110 and the closing blanks start at 231, so the tables passed in as
    // tributo never set those positions themselves.
    return TRegistroCnab240(QString::fromUtf8(nome), 240, InicioSegmento("N") + Campos{
        T("SEQUENCIAL_ITEM_PAGAMENTO", 18, 20, Sequencial),
        Bl(38, 20),
        T("NOME_CONTRIBUINTE", 58, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }),
        D8("DATA_PAGAMENTO", 88, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("valor de face", 96, 15, ValorFace),
    } + identificacao + tributo + Campos{Bl(231, 10)});
}

// EXERCICIO is 6 wide here, 8 in both DARF tables, 6 in GARE and 4 in IPVA, so the text kept in
// the item has to suit its own modality.
TRegistroCnab240 SegmentoN17()
{
    return SegmentoN("Segmento N (GPS)", Campos{
        Z("EXERCICIO", 135, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        M("valor de face", 141, 15, ValorFace),
        M("acréscimos", 156, 15, [](const C &c) { return c.Valores.Acrescimos; }),
        Zr(171, 15),
        Bl(186, 45),
    });
}

// The fine comes before the interest, both taken from the item's own fields rather than from the
// computed surcharges; the GPS table does the opposite and writes the computed total.
TRegistroCnab240 SegmentoN16()
{
    return SegmentoN("Segmento N (DARF)", Campos{
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        Z("NUMERO_REFERENCIA_TRIBUTO", 143, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
        M("valor de face", 160, 15, ValorFace),
        M("MULTA", 175, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA", 190, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 205, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Bl(213, 18),
    });
}

// Differs from the other DARF table from position 143 on: accumulated revenue and a percentage
// replace the reference number, and no due date is written.
TRegistroCnab240 SegmentoN18()
{
    return SegmentoN("Segmento N (DARF Simples)", Campos{
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        M("VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
        // The face value's share of the revenue in hundredths of a percent,
        // half to even, as Banco do Brasil's.
        Z("percentual", 158, 7, [](const C &c) {
            // A face value of 50.00 on a revenue of 10000.00 is 0.50 percent, written as 50. The
            // revenue is the divisor, which is why VerificaItemCnab240Real reports an item whose
            // revenue is zero.
            return PercentualDarfSimplesBrasil(ValorFace(c), c.It().VALOR_RECEITA_BRUTA_ACUMULADA);
        }),
        M("valor de face", 165, 15, ValorFace),
        M("MULTA", 180, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA", 195, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        Bl(210, 21),
    });
}

// Serves modalities 22, 23 and 24, told apart by the modality that SegmentoN writes at 133.
// Interest comes before the fine here, and both are 14 wide instead of 15; with 15 they would run
// past position 230.
TRegistroCnab240 SegmentoN22()
{
    return SegmentoN("Segmento N (GARE)", Campos{
        D8("DATA_VENCIMENTO_SEM_FORMATO", 135, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Z("INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, [](const C &c) { return Inscricao(c.It().INSCRICAO_ESTADUAL_TRIBUTO, 12); }),
        Z("CODIGO_DIVIDA_ATIVA", 155, 13, [](const C &c) { return Inscricao(c.It().CODIGO_DIVIDA_ATIVA, 13); }),
        Z("EXERCICIO", 168, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        Z("NUMERO_PARCELA_NOTIFICACAO", 174, 13, [](const C &c) { return Inscricao(c.It().NUMERO_PARCELA_NOTIFICACAO, 13); }),
        M("valor de face", 187, 15, ValorFace),
        M("VALOR_MORA", 202, 14, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 216, 14, [](const C &c) { return c.It().MULTA; }),
        Bl(230, 1),
    });
}

// Serves modalities 25, 26 and 27 with the same fields; only the payment option at 163 depends on
// which of them the lote has.
TRegistroCnab240 SegmentoN25()
{
    return SegmentoN("Segmento N (IPVA e DPVAT)", Campos{
        Z("EXERCICIO", 135, 4, [](const C &c) { return c.It().EXERCICIO; }, 4),
        Z("RENAVAM", 139, 9, [](const C &c) { return Inscricao(c.It().RENAVAM, 9); }),
        B("UNIDADE_FEDERATIVA", 148, 2, [](const C &c) { return c.It().UNIDADE_FEDERATIVA; }, 2),
        Z("CODIGO_MUNICIPIO", 150, 5, [](const C &c) { return Inscricao(c.It().CODIGO_MUNICIPIO, 5); }),
        // Only the plate's digits: its letters are dropped.
        Z("PLACA", 155, 7, [](const C &c) { return Inscricao(c.It().PLACA, 7); }),
        B("NUMERO_PARCELA_NOTIFICACAO", 162, 1, [](const C &c) { return c.It().NUMERO_PARCELA_NOTIFICACAO; }, 1),
        B("opção de pagamento", 163, 1, [](const C &c) {
            // Modality 26 alone carries an option; for 25 and 27 the empty text leaves the field
            // unfilled.
            return Modalidade(c) == QLatin1String("26") ? QStringLiteral("1") : QString();
        }),
        Bl(164, 67),
    });
}

TRegistroCnab240 SegmentoN19()
{
    // Passing false keeps the identification fields out. With them, positions 111-134 would be
    // described twice, since the blanks here already run from 111 to 230.
    return SegmentoN("Segmento N (sem tributo)", Campos{Bl(111, 120)}, false);
}

// ContagensTrailerLote has to fill positions 9-59, between the common start and the zeros at 60.
// The amount it totals is the one the layout names in ValorNoLote.
TRegistroCnab240 TrailerLote()
{
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240,
                            InicioLote("5") + ContagensTrailerLote() + Campos{Fx(60, "000000"), Bl(66, 175)});
}

// ContagensTrailerArquivo has to fill positions 4-29, from just after the bank code to the zeros
// at 30.
TRegistroCnab240 TrailerArquivo()
{
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Fx(1, "356", "CODIGO_BANCO")} + ContagensTrailerArquivo()
                                + Campos{Fx(30, "000000"), Bl(36, 205)});
}

// Names the detail records one item needs, in the order listed. Each name must be a key of the
// Segmentos table in MontaLeiauteReal, so a new name here needs its record there.
QStringList SegmentosReal(const C &c)
{
    const QString m = Modalidade(c);
    if (ModalidadeEm(m, {"30", "31"})) return {QStringLiteral("J")};
    if (m == QLatin1String("11")) {
        // Only an FGTS payment gets the extra W record; other items of modality 11 go out with O
        // alone.
        if (c.It().PAGAMENTO_FGTS == 1) return {QStringLiteral("O"), QStringLiteral("W")};
        return {QStringLiteral("O")};
    }
    // The key is built from the modality itself: "16" gives "N16". These four have a table each,
    // whereas 22 to 24 and 25 to 27 share one per group.
    if (ModalidadeEm(m, {"16", "17", "18", "19"})) return {QStringLiteral("N") + m};
    if (ModalidadeEm(m, {"22", "23", "24"})) return {QStringLiteral("N22")};
    if (ModalidadeEm(m, {"25", "26", "27"})) return {QStringLiteral("N25")};
    // The fallback for whatever matched nothing above. A new modality that is not a credit must be
    // handled before this line, or it will be written as A and B.
    return {QStringLiteral("A"), QStringLiteral("B")};
}

TLeiauteCnab240 MontaLeiauteReal()
{
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivo();
    l.HeaderLote = HeaderLote();
    l.TrailerLote = TrailerLote();
    l.TrailerArquivo = TrailerArquivo();
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA()},
        {QStringLiteral("B"), SegmentoB()},
        {QStringLiteral("J"), SegmentoJ()},
        {QStringLiteral("O"), SegmentoO()},
        // W is FEBRABAN's, as the generic layout writes it (1-3 the batch's bank).
        {QStringLiteral("W"), LeiauteCnab240Generico().Segmentos.at(QStringLiteral("W"))},
        {QStringLiteral("N16"), SegmentoN16()},
        {QStringLiteral("N17"), SegmentoN17()},
        {QStringLiteral("N18"), SegmentoN18()},
        {QStringLiteral("N19"), SegmentoN19()},
        {QStringLiteral("N22"), SegmentoN22()},
        {QStringLiteral("N25"), SegmentoN25()},
    };
    // From here on the layout receives functions instead of tables; they are stored, not called,
    // while the layout is being built.
    l.SegmentosDoItem = SegmentosReal;
    l.VersaoLote = VersaoLote;
    l.VerificaItem = VerificaItemCnab240Real;
    l.Valores = ValoresItemCnab240Real;
    l.ItemDoLote = ItemDoLoteComoTexto;
    // Must stay the same function the segments use for their amount. With another one, the lote
    // trailer would no longer equal the sum of its detail records.
    l.ValorNoLote = ValorFace;
    return l;
}

// Counts calendar days, positive when ate is the later date. Times are dropped first, so 23:00 to
// 01:00 of the next day counts as 1.
int Dias(TDateTime de, TDateTime ate) { return int(ate.DateOnly().Value() - de.DateOnly().Value()); }

} // namespace

const TLeiauteCnab240 &LeiauteCnab240Real()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Building it then also avoids depending on the initialization order of other static
    // objects, as the W record is taken from the generic layout.
    static const TLeiauteCnab240 leiaute = MontaLeiauteReal();
    return leiaute;
}

// Starts from the gross value and gathers surcharges and reductions separately, because J writes
// them in fields of their own and ValorFace needs both. The gross value itself is not changed.
TValoresItemCnab240 ValoresItemCnab240Real(const TRemessa &remessa, const TItemRemessa &item)
{
    TValoresItemCnab240 v;
    v.Valor = item.VALOR_BRUTO;
    // Only items of type "D" have surcharges and reductions worked out; for the others the face
    // value is simply the gross value.
    if (item.TIPO != QLatin1String("D")) return v;
    const Currency zero;

    // Expenses first; a late title adds its fine and interest, or, with
    // expenses, the fine or else the interest.
    Currency despesas = item.DESPESAS;
    Currency juros;
    if (item.DIAS_ATRASO > 0) {
        if (despesas == zero) {
            despesas = item.MULTA;
            juros = item.VALOR_MORA;
        } else if (item.MULTA > zero) {
            // The fine is kept in juros because despesas already holds the expenses. Only the sum
            // of the two leaves the method, so which variable holds it does not matter.
            juros = item.MULTA;
        } else if (item.MORA_DIARIA > zero) {
            // The daily rate only decides whether interest applies; the amount added is the item's
            // VALOR_MORA.
            juros = item.VALOR_MORA;
        }
    }
    // A late item with a fine of 20.00 and interest of 5.00 gets 25.00. With expenses of 8.00 as
    // well it gets 28.00, because the fine then shuts out the interest. An item that is not late
    // gets its expenses alone.
    v.Acrescimos = despesas + juros;

    const TDateTime pagamento = remessa.Pagamento.DATA_PAGAMENTO;
    // Two dates are at work: today counts the days that earn the daily discount, while the payment
    // date decides whether a discount still holds.
    const TDateTime hoje = remessa.Agora.DateOnly();
    // Type "P" makes DESCONTO a percentage of the gross value, so 2 on 500.00 is 10.00; with any
    // other type it is already an amount.
    const Currency antecipado =
        item.TIPO_DESCONTO == QLatin1String("P") ? Percentual(item.DESCONTO, item.VALOR_BRUTO) : item.DESCONTO;
    // Only the days still to come earn the daily discount: a due date already
    // past would turn it into a charge.
    Currency diario;
    // The due date is optional and is tested before it is read. Without one, or when it is today,
    // the daily discount stays zero; with 10 days to go at 1.50 a day it is 15.00.
    if (item.DATA_VENCIMENTO_ORIGINAL && hoje.Value() < item.DATA_VENCIMENTO_ORIGINAL->DateOnly().Value())
        diario = item.DESCONTO_DIARIO * Dias(hoje, *item.DATA_VENCIMENTO_ORIGINAL);
    const bool comDiario = NaoAntes(item.DATA_VENCIMENTO_ORIGINAL, pagamento) && item.DESCONTO_DIARIO > zero;

    Currency abatimento;
    Currency desconto;
    // An item with a rebate adds at most one discount to it, the early one before the daily one.
    // Without a rebate the two discounts add up. With 10.00 early and 15.00 daily both valid, a
    // rebate of 30.00 gives 40.00, and no rebate gives 25.00.
    if (item.ABATIMENTO > zero) {
        abatimento = item.ABATIMENTO;
        if (NaoAntes(item.DATA_DESCONTO1, pagamento) && item.DESCONTO > zero) desconto = antecipado;
        else if (comDiario) desconto = diario;
    } else {
        // The early discount takes the rebate's variable here, leaving desconto free for the daily
        // one, so both can enter the sum below.
        if (NaoAntes(item.DATA_DESCONTO1, pagamento)) abatimento = antecipado;
        if (comDiario) desconto = diario;
    }
    v.Reducoes = abatimento + desconto;
    return v;
}

void VerificaItemCnab240Real(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // Hands each message on with the title's sequence and the supplier's code. Nothing returns
    // after a message, so one item can report several problems in a single pass.
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    // What the file cannot carry: sending the batch without it would mark a
    // payment as sent that the bank never receives, and a field that does
    // not fit would make a line the bank refuses.
    if (EmBranco(item.FINALIDADE_DOC))
        log(QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: "
                           "o item não pode ser enviado ao Banco Real!"));
    int numero = 0;
    // Only the success of the conversion matters here, not the number. A blank modality gets no
    // message from this test.
    if (!EmBranco(item.MODALIDADE_PAGAMENTO) && !ModalidadeNumerica(item.MODALIDADE_PAGAMENTO, numero))
        log(QStringLiteral("A modalidade de pagamento %1 não é um número: o item não pode ser enviado ao Banco Real!")
                .arg(item.MODALIDADE_PAGAMENTO.trimmed()));
    const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
    // The check digit is required only of bills that have a document value; with a value of zero a
    // missing digit is not reported.
    if (ModalidadeEm(m, {"30", "31"}) && item.VALOR_DOCUMENTO != Currency() && EmBranco(item.DIGITO_CODIGO_BARRA))
        log(QStringLiteral("O dígito do código de barras do boleto não está preenchido: "
                           "o item não pode ser enviado ao Banco Real!"));
    if (m == QLatin1String("18") && item.VALOR_RECEITA_BRUTA_ACUMULADA == Currency())
        log(QStringLiteral("A receita bruta acumulada do DARF Simples está zerada: "
                           "não é possível calcular o percentual do tributo!"));
}

TGeradorRemessa GeradorRemessaReal()
{
    TGeradorRemessa g = GeradorRemessaCnab240(LeiauteCnab240Real());
    // Sets the modality message on this generator's own copy, after the common function has filled
    // in the rest; the shared layout is not touched.
    g.MensagemModalidade = QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!");
    return g;
}
