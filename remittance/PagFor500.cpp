/*
 * Builds the PAG-FOR file of 500-character lines: a header, a detail for each item and a trailer.
 * The records are tables of fields, and each field gives a start position, a width and a function
 * that reads its value from a TContextoPagFor. GeraArquivoPagFor moves that one context along,
 * setting the item, the sequence and the amounts before it writes a record, so the field functions
 * depend on this order. The amounts come from ValoresItemPagFor, once per item. VerificaItemPagFor
 * is a separate pass that reports unusable items; the generator does not call it.
 */
#include "remittance/PagFor500.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"
#include "remittance/Cnab240.h"

namespace {

using C = TContextoPagFor;
using Campos = std::vector<TCampo<C>>;

TCampo<C> Fx(int inicio, const char *literal, const char *nome = "")
{
    return campo::Fixo<C>(inicio, QString::fromUtf8(literal), QString::fromUtf8(nome));
}
TCampo<C> Bl(int inicio, int largura) { return campo::Brancos<C>(inicio, largura); }
// An empty value fills the field with zeros, which the detail relies on wherever a field does not
// apply to a modality. A value wider than the field is refused unless corte is given, so a long
// number is not silently shortened.
template <class F> TCampo<C> Z(const char *nome, int inicio, int largura, F f, int corte = 0)
{
    return campo::Zeros<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
}
template <class F> TCampo<C> B(const char *nome, int inicio, int largura, F f, int corte = 0)
{
    return campo::Espacos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f), corte);
}
template <class F> TCampo<C> T(const char *nome, int inicio, int largura, F f)
{
    return campo::Texto<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}
template <class F> TCampo<C> Ta(const char *nome, int inicio, int largura, F f)
{
    return campo::TextoSemAcento<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}
// The function returns a Currency and the field writes its cents without a separator: 1234.50 in
// 10 positions becomes 0000123450.
template <class F> TCampo<C> M(const char *nome, int inicio, int largura, F f)
{
    return campo::Centavos<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}
// The value has to fill the width by itself, so the functions passed here pad their own result,
// down to returning a single blank.
template <class F> TCampo<C> X(const char *nome, int inicio, int largura, F f)
{
    return campo::Exato<C>(QString::fromUtf8(nome), inicio, largura, std::move(f));
}

// Rules about the modality compare this form, never the raw column; the checks, the amounts and
// the generator call the same ModalidadeCnab240, so they agree on which case an item falls in.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.It().MODALIDADE_PAGAMENTO); }
bool Em(const C &c, std::initializer_list<const char *> lista) { return ModalidadeEm(Modalidade(c), lista); }
// Compares as a number, so "237", " 237 " and "0237" all match. Empty or non-numeric text converts
// to 0 and does not match.
bool Banco237(const TItemRemessa &i) { return i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 237; }
// A filled favoured name switches the whole party of the detail: person type, CPF/CNPJ and name
// come from the favoured party, while address and CEP, which belong to the supplier, are left out.
bool TemFavorecido(const C &c) { return !c.It().RAZAO_SOCIAL_FAVORECIDO.isEmpty(); }
// Whatever is not 'D' counts as a transfer, an empty TIPO included.
bool Transferencia(const C &c) { return c.It().TIPO != QLatin1String("D"); }

// The agency block (positions 99-119) takes the supplier's account for these.
bool ContaCompleta(const C &c) { return Em(c, {"01", "03", "05", "07", "08"}) || (Modalidade(c) == QLatin1String("31") && Banco237(c.It())); }

// Fills the 40 positions from 374, whose meaning depends on the modality. Each branch has to add
// up to 40, so widening one piece means shortening the blanks at its end: 1+6+2+2+29 for 03, 07
// and 08, 25+1+1+13 for 31, and 25+1+1+2+4+7 for 30.
QString Complemento(const C &c)
{
    const TItemRemessa &i = c.It();
    const QString m = Modalidade(c);
    if (m == QLatin1String("02")) return PreencheEspacos(TextoBancoSemAcento(i.INSTRUCAO).left(40), 40);
    if (ModalidadeEm(m, {"03", "07", "08"}))
        return PreencheEspacos(TextoBancoSemAcento(i.CAMPO_LIVRE.left(1)), 1) + QStringLiteral("000000")
               + PreencheZeros(i.FINALIDADE_DOC, 2) + PreencheZeros(i.TIPO_CONTA_TITULO_PAGAR, 2)
               + QString(29, QLatin1Char(' '));
    if (m == QLatin1String("31"))
        return PreencheEspacos(MaiusculasAscii(i.CAMPO_LIVRE.left(25)), 25)
               + PreencheEspacos(i.DIGITO_CODIGO_BARRA.left(1), 1) + PreencheEspacos(i.CODIGO_INDICE.left(1), 1)
               + QString(13, QLatin1Char(' '));
    if (m == QLatin1String("30") && !Banco237(i))
        return PreencheEspacos(TextoBancoSemAcento(i.CAMPO_LIVRE).left(25), 25)
               + PreencheEspacos(i.DIGITO_CODIGO_BARRA.left(1), 1) + PreencheEspacos(i.MOEDA.left(1), 1)
               + PreencheEspacos(i.RECONHECIMENTO_DIVIDA, 2) + PreencheEspacos(i.CODIGO_MOTIVO_ALEGACAO, 4)
               + QString(7, QLatin1Char(' '));
    // Among the modalities the generator accepts, 01, 05 and a 30 at bank 237 end here; the field
    // then writes 40 blanks.
    return QString();
}

// A CPF as the item query delivers it: already 15 characters.
QString CpfDaConsulta(const QString &cpf, const char *quem)
{
    // A missing CPF raises an error that names the party. A present one is returned unpadded, and
    // the exact field of 15 positions holds it to its width.
    if (cpf.isEmpty())
        throw ECampoRemessa(QStringLiteral("O CPF do %1 não está cadastrado!").arg(QString::fromUtf8(quem)));
    return cpf;
}

// Positions count from 1 and each field starts where the one before it ends, so the date at 79
// with width 8 leads to the time at 87. The last field, 6 wide at 495, closes the line at 500.
// Blank areas are listed too, to leave no gap. This record is written before an item is set, so
// its functions may read only the batch, the parameters and the clock.
TRegistroPagFor Header()
{
    return TRegistroPagFor(QStringLiteral("Header PAG-FOR"), 500, {
        Fx(1, "0", kTipoRegistro),
        Z("IDENTIFICACAO_EMPRESA", 2, 8, [](const C &c) { return c.Par().IDENTIFICACAO_EMPRESA; }),
        Fx(10, "2"),
        Z("CNPJ_EMPRESA", 11, 15, [](const C &c) { return DigitosZeros15(c.Par().CNPJ_EMPRESA); }),
        T("RAZAO_SOCIAL_EMPRESA", 26, 40, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
        Fx(66, "20"),
        Fx(68, "1"),
        Z("NUMERO_PAGAMENTO", 69, 5, [](const C &c) { return c.Pag().NUMERO_PAGAMENTO; }),
        Fx(74, "00000"),
        X("data de geração", 79, 8, [](const C &c) { return FormatDateTime(QStringLiteral("yyyymmdd"), c.Remessa->Agora); }),
        X("hora de geração", 87, 6, [](const C &c) {
            // "nn" is minutes in this format. Taking the pairs at 0, 3 and 6 skips the separators:
            // 14:05:09 becomes 140509.
            const QString t = FormatDateTime(QStringLiteral("hh:nn:ss"), c.Remessa->Agora);
            return t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 2);
        }),
        Bl(93, 5),
        Bl(98, 3),
        Bl(101, 5),
        Fx(106, "0"),
        Bl(107, 74),
        Bl(181, 80),
        Bl(261, 234),
        Fx(495, "000001", "sequência do registro"),
    });
}

// One line per item, with fields laid end to end as in the header. A field that does not apply to
// the item's modality returns an empty text or a zero amount, so it still occupies its positions.
// The functions capture nothing and take everything from the context, which must already hold the
// item, its amounts and its sequence.
TRegistroPagFor Detalhe()
{
    return TRegistroPagFor(QStringLiteral("Detalhe PAG-FOR"), 500, {
        Fx(1, "1", kTipoRegistro),
        X("tipo de inscrição", 2, 1, [](const C &c) {
            // Only "F" gives 1; any other value, an empty one included, is written as a company.
            const QString tipo = TemFavorecido(c) ? c.It().TIPO_PESSOA_FAVORECIDO : c.It().TIPO_PESSOA;
            return tipo == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2");
        }),
        X("CPF/CNPJ", 3, 15, [](const C &c) {
            const TItemRemessa &i = c.It();
            const bool fav = TemFavorecido(c);
            // Has to use the same party and the same "F" test as the registration type at position
            // 2, or the line would announce a CPF and carry a CNPJ.
            const bool fisica = (fav ? i.TIPO_PESSOA_FAVORECIDO : i.TIPO_PESSOA) == QLatin1String("F");
            if (fisica) return fav ? CpfDaConsulta(i.CPF_FAVORECIDO, "favorecido") : CpfDaConsulta(i.CPF_FORNECEDOR, "fornecedor");
            return PreencheZeros(DigitosZeros15(fav ? i.CNPJ_FAVORECIDO : i.CGC_FORNECEDOR), 15);
        }),
        T("RAZAO_SOCIAL", 18, 30, [](const C &c) {
            return TemFavorecido(c) ? c.It().RAZAO_SOCIAL_FAVORECIDO : c.It().RAZAO_SOCIAL_FORNECEDOR;
        }),
        Ta("ENDERECO_FORNECEDOR", 48, 40, [](const C &c) { return TemFavorecido(c) ? QString() : c.It().ENDERECO_FORNECEDOR; }),
        Z("CEP_FORNECEDOR", 88, 8, [](const C &c) { return TemFavorecido(c) ? QString() : DigitosZeros8(c.It().CEP_FORNECEDOR); }),
        Z("CODIGO_BANCO_FORNECEDOR", 96, 3, [](const C &c) {
            // For these modalities the supplier's own bank code is ignored, which is why
            // VerificaItemPagFor does not ask for it there.
            return Em(c, {"01", "02", "05"}) ? QStringLiteral("237") : c.It().CODIGO_BANCO_FORNECEDOR;
        }),
        Z("CODIGO_AGENCIA_FORNECEDOR", 99, 5, [](const C &c) {
            // Modality 02 needs the agency but no account, so it is added here and not in
            // ContaCompleta, which also governs the account fields.
            return ContaCompleta(c) || Modalidade(c) == QLatin1String("02") ? c.It().CODIGO_AGENCIA_FORNECEDOR : QString();
        }),
        X("DIGITO_AGENCIA_FORNECEDOR", 104, 1, [](const C &c) {
            // With a full account a missing agency digit becomes a blank, which 03, 07 and 08 are
            // allowed by the checks; for 02 it is filled with a zero.
            if (ContaCompleta(c)) return PreencheEspacos(c.It().DIGITO_AGENCIA_FORNECEDOR, 1);
            if (Modalidade(c) == QLatin1String("02")) return PreencheZeros(c.It().DIGITO_AGENCIA_FORNECEDOR, 1);
            return QStringLiteral(" ");
        }),
        Z("CONTA_CORRENTE", 105, 13, [](const C &c) { return ContaCompleta(c) ? c.It().CONTA_CORRENTE : QString(); }),
        // The account digit takes two positions: a one-character digit is
        // followed by a blank.
        B("DIGITO_CONTA_CORRENTE", 118, 2, [](const C &c) {
            // The two added blanks and the cut at 2 give a fixed width: "5" becomes "5 ", "12"
            // stays "12".
            return ContaCompleta(c) ? c.It().DIGITO_CONTA_CORRENTE.trimmed() + QStringLiteral("  ") : QString();
        }, 2),
        B("seu número", 120, 16, [](const C &c) {
            // Except for modality 30, which sends its tracking code, the reference is TIPO and the
            // item's sequence: 'D' and 1234 give "D1234". The letter keeps a title apart from a
            // transfer with the same number.
            if (Modalidade(c) == QLatin1String("30")) return c.It().CODIGO_RASTREAMENTO.trimmed();
            return (c.It().TIPO + QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO)).trimmed();
        }),
        Z("CARTEIRA", 136, 3, [](const C &c) {
            return Modalidade(c) == QLatin1String("31") && Banco237(c.It()) ? c.It().CARTEIRA : QString();
        }),
        Z("NOSSO_NUMERO", 139, 12, [](const C &c) {
            return Modalidade(c) == QLatin1String("31") && Banco237(c.It()) ? c.It().NOSSO_NUMERO : QString();
        }),
        Bl(151, 15),
        Z("DATA_VENCIMENTO", 166, 8, [](const C &c) { return c.It().DATA_VENCIMENTO; }),
        Z("DATA_EMISSAO", 174, 8, [](const C &c) { return c.It().DATA_EMISSAO; }),
        Z("DATA_DESCONTO", 182, 8, [](const C &c) {
            // A reduction without its own date takes the due date, so a discount amount does not
            // go out with a zero date. Without a reduction the empty date becomes zeros.
            if (c.It().DATA_DESCONTO.isEmpty() && c.Valores.Reducoes() > Currency()) return c.It().DATA_VENCIMENTO;
            return c.It().DATA_DESCONTO;
        }),
        Fx(190, "0"),
        Z("FATOR_VENCIMENTO", 191, 4, [](const C &c) {
            return Modalidade(c) == QLatin1String("31") ? c.It().FATOR_VENCIMENTO : QString();
        }),
        M("valor do documento", 195, 10, [](const C &c) {
            // The title value is worked back from the amount to pay: a gross of 1000.00 with
            // surcharges of 30.00 and reductions of 50.00 gives 1020.00. A bill states its own
            // document value instead, and a transfer has none.
            if (Transferencia(c)) return Currency();
            if (Modalidade(c) == QLatin1String("31")) return c.It().VALOR_DOCUMENTO;
            return c.It().VALOR_BRUTO - c.Valores.Acrescimos() + c.Valores.Reducoes();
        }),
        M("VALOR_BRUTO", 205, 15, [](const C &c) { return c.It().VALOR_BRUTO; }),
        M("descontos", 220, 15, [](const C &c) {
            return c.Valores.Reducoes() > Currency() ? c.Valores.Reducoes() : Currency();
        }),
        M("acréscimos", 235, 15, [](const C &c) {
            // Reductions take precedence: surcharges are written only when there is no positive
            // reduction, so at most one of the two fields is above zero.
            return !(c.Valores.Reducoes() > Currency()) && c.Valores.Acrescimos() > Currency() ? c.Valores.Acrescimos()
                                                                                               : Currency();
        }),
        Z("tipo de documento", 250, 2, [](const C &c) {
            if (Transferencia(c)) return QStringLiteral("01");
            if (Modalidade(c) == QLatin1String("01")) return c.It().TIPO_DOCUMENTO;
            return QStringLiteral("04");
        }),
        Z("número do documento", 252, 10, [](const C &c) {
            const TItemRemessa &i = c.It();
            // The same condition under which VerificaItemPagFor demands a numeric title number;
            // change both together. In other cases the field is zeros.
            if (!Transferencia(c) && Modalidade(c) == QLatin1String("01")
                && (i.TIPO_DOCUMENTO == QLatin1String("01") || i.TIPO_DOCUMENTO == QLatin1String("03")))
                return RemoveAcentos(NumeroDocumentoTitulo(i.NUMERO_TITULO));
            return QString();
        }),
        Bl(262, 2),
        Z("MODALIDADE_PAGAMENTO", 264, 2, [](const C &c) { return c.It().MODALIDADE_PAGAMENTO; }),
        Z("DATA_PAGAMENTO_ARQUIVO", 266, 8, [](const C &c) { return c.Pag().DATA_PAGAMENTO_ARQUIVO; }),
        Bl(274, 3),
        Fx(277, "01"),
        Bl(279, 10),
        X("tipo de movimento", 289, 1, [](const C &c) {
            return Modalidade(c) == QLatin1String("30") ? QStringLiteral("5") : QStringLiteral("0");
        }),
        Fx(290, "00"),
        B("HORA_CONSULTA_SALDO", 292, 4, [](const C &c) { return c.It().HORA_CONSULTA_SALDO; }),
        Bl(296, 15),
        Bl(311, 15),
        Bl(326, 6),
        Bl(332, 40),
        Bl(372, 1),
        Bl(373, 1),
        B("informação complementar", 374, 40, Complemento),
        Fx(414, "00"),
        B("NUMERO_TITULO", 416, 35, [](const C &c) { return RemoveAcentos(c.It().NUMERO_TITULO).trimmed(); }),
        Bl(451, 22),
        X("ORIGEM", 473, 5, [](const C &c) {
            return c.It().ORIGEM == QLatin1String("L") ? QStringLiteral("00298") : QStringLiteral("00000");
        }),
        Bl(478, 1),
        Z("TIPO_CONTA", 479, 1, [](const C &c) { return Em(c, {"01", "05"}) ? c.It().TIPO_CONTA : QString(); }),
        Z("CONTA_COMPLEMENTAR", 480, 7, [](const C &c) { return c.Par().CONTA_COMPLEMENTAR; }),
        Bl(487, 8),
        Z("sequência do registro", 495, 6, [](const C &c) { return QString::number(c.Sequencia); }),
    });
}

// The generator advances the sequence before this record, so it already counts the trailer. With 3
// items the header is 1, the details 2 to 4 and the trailer 5; ContadorRegistros is 3, and adding
// header and trailer also gives 5.
TRegistroPagFor Trailer()
{
    return TRegistroPagFor(QStringLiteral("Trailer PAG-FOR"), 500, {
        Fx(1, "9", kTipoRegistro),
        Z("quantidade de registros", 2, 6, [](const C &c) { return QString::number(c.Sequencia); }),
        M("Valor_Total_Gerado", 8, 17, [](const C &c) { return c.TotalGerado; }),
        Bl(25, 470),
        Z("Contador_Registros", 495, 6, [](const C &c) { return QString::number(c.ContadorRegistros + 2); }),
    });
}

} // namespace

// The tables are built on the first call and then shared; since the field functions keep no state,
// one layout serves any number of generations.
const TLeiautePagFor &LeiautePagFor500()
{
    static const TLeiautePagFor leiaute{Header(), Detalhe(), Trailer()};
    return leiaute;
}

// Splits what a payable title adds and takes off into expenses, charges, rebate and discount.
// Transfers leave at once with the default amounts.
TValoresItemPagFor ValoresItemPagamento(const TRemessa &remessa, const TItemRemessa &i)
{
    TValoresItemPagFor v;
    if (i.TIPO != QLatin1String("D")) return v;
    const Currency zero;
    const TDateTime pagamento = remessa.Pagamento.DATA_PAGAMENTO;
    const TDateTime hoje = remessa.Agora.DateOnly();
    const auto descontoDoTitulo = [&] {
        // Type P is a rate on the gross value, so 10 on 250.00 gives 25.00; other types are taken
        // as the amount itself.
        return i.TIPO_DESCONTO == QLatin1String("P") ? Percentual(i.DESCONTO, i.VALOR_BRUTO) : i.DESCONTO;
    };
    const auto descontoDiario = [&] {
        // The discount is due only if the original due date is not before the payment date, while
        // the days run from the generation day to that due date. Due on the 20th, generated on the
        // 10th, at 1.50 a day gives 15.00.
        if (NaoAntes(i.DATA_VENCIMENTO_ORIGINAL, pagamento) && i.DESCONTO_DIARIO > zero)
            return i.DESCONTO_DIARIO * std::int64_t(i.DATA_VENCIMENTO_ORIGINAL->DateOnly().Value() - hoje.Value());
        return zero;
    };

    v.Despesas = i.DESPESAS;
    if (i.DIAS_ATRASO > 0) {
        // Expenses and charges are two slots for up to three amounts. With no expenses, a fine of
        // 20.00 and interest of 3.00 take one slot each. With expenses of 5.00 the first slot is
        // taken, and the second holds the fine, or the interest if there is no fine.
        if (v.Despesas != zero) {
            if (i.MULTA > zero) v.Encargos = i.MULTA;
            else if (i.MORA_DIARIA > zero) v.Encargos = i.VALOR_MORA;
        } else {
            v.Despesas = i.MULTA;
            v.Encargos = i.VALOR_MORA;
        }
    }
    if (i.ABATIMENTO > zero) v.Abatimento = i.ABATIMENTO;
    // Without a rebate of its own, the title's discount uses the rebate slot and the daily
    // discount goes beside it. With a rebate, the discount slot takes the title's discount if it
    // still holds and is positive, otherwise the daily one; the two are then not combined.
    if (v.Abatimento == zero) {
        if (NaoAntes(i.DATA_DESCONTO1, pagamento)) v.Abatimento = descontoDoTitulo();
        v.Desconto = descontoDiario();
    } else if (NaoAntes(i.DATA_DESCONTO1, pagamento) && i.DESCONTO > zero) {
        v.Desconto = descontoDoTitulo();
    } else {
        v.Desconto = descontoDiario();
    }
    return v;
}

// A modality 31 bill with no document value carries no adjustments at all, so its discount and
// surcharge fields are zero and the discount date is not filled from the due date.
TValoresItemPagFor ValoresItemPagFor(const TRemessa &remessa, const TItemRemessa &i)
{
    TValoresItemPagFor v = ValoresItemPagamento(remessa, i);
    if (ModalidadeCnab240(i.MODALIDADE_PAGAMENTO) == QLatin1String("31") && i.VALOR_DOCUMENTO == Currency())
        v = TValoresItemPagFor();
    return v;
}

// Reports each problem through rejeita and carries on, so one item can log several messages.
// Nothing is returned; the caller learns of a refusal only through the callback.
void VerificaItemPagFor(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
    const bool semAgencia = EmBranco(item.CODIGO_AGENCIA_FORNECEDOR);
    const bool semDigitoAgencia = EmBranco(item.DIGITO_AGENCIA_FORNECEDOR);
    const bool semConta = EmBranco(item.CONTA_CORRENTE) || EmBranco(item.DIGITO_CONTA_CORRENTE);
    const bool banco237 = Banco237(item);
    const QString msgContaCompleta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

    if (ModalidadeEm(m, {"03", "07", "08", "31"}) && EmBranco(item.CODIGO_BANCO_FORNECEDOR))
        log(QStringLiteral("Código banco fornecedor incorreto!"));
    // Mirrors ContaCompleta: only a bill at bank 237 writes an account, so only there is one
    // required.
    if (m == QLatin1String("31") && banco237 && (semAgencia || semDigitoAgencia || semConta)) log(msgContaCompleta);
    if (m == QLatin1String("02") && (semAgencia || semDigitoAgencia))
        log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (ModalidadeEm(m, {"01", "05"}) && (semAgencia || semDigitoAgencia || semConta)) log(msgContaCompleta);
    // The agency digit is not asked for here, because the detail writes a blank when it is
    // missing.
    if (ModalidadeEm(m, {"03", "07", "08"}) && (semAgencia || semConta))
        log(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (m == QLatin1String("31") && banco237 && EmBranco(item.CARTEIRA))
        log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (m == QLatin1String("31") && banco237 && EmBranco(item.NOSSO_NUMERO))
        log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (item.TIPO == QLatin1String("D") && m == QLatin1String("01")
        && (item.TIPO_DOCUMENTO == QLatin1String("01") || item.TIPO_DOCUMENTO == QLatin1String("03"))) {
        double valor = 0;
        // Tests the result of NumeroDocumentoTitulo, the same text the number field at position
        // 252 starts from. Only success matters; the converted number is discarded.
        if (!TryStrToFloat(NumeroDocumentoTitulo(item.NUMERO_TITULO), valor))
            log(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, "
                               "este número de título não é válido!"));
    }
    if (m == QLatin1String("31")) {
        const QString referencia =
            item.CODIGO_BANCO_FORNECEDOR == QLatin1String("237") ? item.NOSSO_NUMERO : item.CAMPO_LIVRE;
        // A reference of 4 characters or fewer after trimming is taken as a bad reading; 5 are
        // enough to pass.
        if (referencia.trimmed().size() <= 4 || EmBranco(item.DIGITO_CODIGO_BARRA) || EmBranco(item.CODIGO_INDICE))
            log(QStringLiteral(
                "A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (EmBranco(item.FATOR_VENCIMENTO))
            log(QStringLiteral(
                "O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
}

// With Grava set, lines go out as they are built and r.Linhas stays empty; otherwise they collect
// in the result. A batch without items returns an empty, unrejected file with its counters at 0,
// and leaves before the first item is read for the batch total.
TArquivoGerado GeraArquivoPagFor(const TLeiautePagFor &leiaute, const TRemessa &remessa,
                                 const TRejeicaoRemessa &rejeita,
                                 const std::function<void(const QString &)> &Grava)
{
    TArquivoGerado r;
    if (remessa.Itens.empty()) return r;

    TContextoPagFor c;
    c.Remessa = &remessa;
    const auto escreve = [&](const TRegistroPagFor &registro) {
        EscreveRegistro(registro, c, r, rejeita, Grava);
    };

    // Matches the literal 000001 in the header. No item is set yet, so a failure here is logged
    // against title 0 and supplier 0.
    c.Sequencia = 1;
    escreve(leiaute.Header);
    r.Contadores.Valor_Total_Pagar = remessa.Itens.front().VALOR_TOTAL;
    for (const TItemRemessa &item : remessa.Itens) {
        c.Item = &item;
        const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
        if (!ModalidadeEm(m, {"01", "02", "03", "05", "07", "08", "30", "31"})) {
            // The layout has no bank and no complementary information for
            // other modalities: such an item cannot be paid through this file.
            r.Rejeitado = true;
            rejeita(QStringLiteral("A modalidade de pagamento %1 não é prevista no leiaute PAG-FOR: "
                                   "o item não pode ser enviado!")
                        .arg(item.MODALIDADE_PAGAMENTO),
                    double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
            // The loop continues so that later items are still checked and logged. The refused
            // item takes no sequence number and adds nothing to the totals.
            continue;
        }
        // Sequence and amounts must be set before the detail is written, because its fields read
        // them. The totals follow, for the trailer alone.
        c.Sequencia += 1;
        c.Valores = ValoresItemPagFor(remessa, item);
        escreve(leiaute.Detalhe);
        c.TotalGerado += item.VALOR_BRUTO;
        c.ContadorRegistros += 1;
    }
    // Cleared so that a trailer failure is not logged against the last item.
    c.Item = nullptr;
    c.Sequencia += 1;
    escreve(leiaute.Trailer);
    r.Contadores.Valor_Total_Gerado = c.TotalGerado;
    r.Contadores.Contador_Registros = c.ContadorRegistros;
    // One rejection discards the collected lines, but lines already handed to Grava are not taken
    // back, so the caller has to look at Rejeitado before keeping that output. The counters stay
    // filled in both cases.
    if (r.Rejeitado) r.Linhas.clear();
    return r;
}
