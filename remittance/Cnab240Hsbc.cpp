/*
 * Describes the 240-character records of bank 399's payment file as tables of fields, where each
 * entry gives a start position, a width and a function that reads the value from the context C.
 * MontaLeiauteHsbc gathers those tables with the functions that choose an item's segments, compute
 * its amounts and decide what it adds to its lote's total. The engine behind GeradorRemessaCnab240
 * receives the finished layout. The item checks belong to the same layout and keep out items that
 * the tables could not write correctly. Fields are placed by absolute position, so a change of
 * width has to be balanced by its neighbours up to position 240.
 */
#include "remittance/Cnab240Hsbc.h"
#include "remittance/CamposCnab240.h"
#include "remittance/Cnab240Real.h"

#include "frame/Rotinas.h"

namespace {

using namespace cnab240;

// This reads the modality of the lote and ModalidadeItem that of the current item. Headers and
// trailers describe a lote and so go by this one, while segment A goes by the item.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO); }
QString ModalidadeItem(const C &c) { return ModalidadeCnab240(c.It().MODALIDADE_PAGAMENTO); }
bool LoteBoleto(const C &c) { return ModalidadeEm(Modalidade(c), {"30", "31"}); }
// The code is compared as a number, so "399", " 399" and "0399" all match. Blank or non-numeric
// text converts to 0 and counts as another bank.
bool Hsbc(const TItemRemessa &i) { return i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 399; }

// A CPF or CNPJ as the bank reads it: its digits zero-filled to 15 without
// the first.
QString Inscricao14(const QString &documento) { return DigitosZeros15(documento).mid(1, 14); }

// What is credited: the gross value less the surcharges.
Currency Credito(const C &c) { return c.Valores.Valor - c.Valores.Acrescimos; }
// What the bill is worth: the gross value less the surcharges, plus the
// reductions.
Currency ValorTitulo(const C &c) { return c.Valores.Valor - c.Valores.Acrescimos + c.Valores.Reducoes; }

// The type character goes in position 8: "1" opens a lote and "5" closes it. The tables that use
// this prefix continue at position 9.
Campos InicioLote(const char *tipo) { return InicioLoteBanco("399", tipo); }
// Fills positions 1-14 of a detail record, so the segment tables continue at position 15.
Campos InicioSegmento(const char *letra) { return InicioDetalheBanco("399", letra); }

// Positions 18-102 of both headers: the company and its account. The file
// header takes the account digit whole, the lote header its first character.
Campos Empresa(bool digitoInteiro)
{
    // The choice is made once, while the table is being built. The two headers therefore hold
    // different field objects and nothing is decided again when a record is written.
    const TCampoCnab240 digito = digitoInteiro
        ? B("DIGITO_CONTA_HSBC", 71, 1, [](const C &c) { return MaiusculasAscii(c.Par().DIGITO_CONTA_HSBC); })
        : B("DIGITO_CONTA_HSBC", 71, 1, [](const C &c) { return MaiusculasAscii(c.Par().DIGITO_CONTA_HSBC.left(1)); });
    return Campos{
        Fx(18, "2"),
        Z("CNPJ_EMPRESA", 19, 14, [](const C &c) { return Inscricao14(c.Par().CNPJ_EMPRESA); }),
        Z("IDENTIFICACAO_EMPRESA", 33, 6, [](const C &c) { return c.Par().IDENTIFICACAO_EMPRESA; }),
        Bl(39, 14),
        Z("CODIGO_AGENCIA", 53, 5, [](const C &c) { return c.Par().CODIGO_AGENCIA; }),
        Bl(58, 1),
        Z("NUMERO_CONTA_HSBC", 59, 12, [](const C &c) { return c.Par().NUMERO_CONTA_HSBC; }),
        digito,
        Bl(72, 1),
        T("RAZAO_SOCIAL_EMPRESA", 73, 30, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
    };
}

// GeracaoArquivo has to fill exactly positions 143-163, the gap between the blanks that end at 142
// and the layout version at 164.
TRegistroCnab240 HeaderArquivo()
{
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Fx(1, "399", "CODIGO_BANCO"),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 9),
    } + Empresa(true) + Campos{
        T("BANCO", 103, 30, [](const C &c) { return c.Par().BANCO; }),
        Bl(133, 10),
    } + GeracaoArquivo() + Campos{
        Fx(164, "020", "versão do leiaute do arquivo"),
        Fx(167, "01600", "densidade de gravação"),
        Fx(172, "CPG"),
        Fx(175, "Y2K"),
        Bl(178, 63),
    });
}

// InicioLote supplies positions 1-8, Empresa 18-102 and EnderecoEmpresaLote has to cover 143-222,
// since the fixed "N" follows at 223.
TRegistroCnab240 HeaderLote()
{
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, InicioLote("1") + Campos{
        Fx(9, "C"),
        // A bill's lote is always of service type 01.
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) {
            // This replaces the written field alone. c.Lote keeps its own service type, so two
            // bill lotes with different service types both show 01 here.
            return LoteBoleto(c) ? QStringLiteral("01") : c.Lote->FINALIDADE_DOC;
        }),
        Z("MODALIDADE_PAGAMENTO", 12, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        Fx(14, "020", "versão do leiaute do lote"),
        Bl(17, 1),
    } + Empresa(false) + Campos{
        Bl(103, 40),
    } + EnderecoEmpresaLote() + Campos{
        Fx(223, "N"),
        Bl(224, 17),
    });
}

// The payee's account of segment A: none for a payment by agency (02) or an
// INSS contribution (34), the bank's mark for 07, else the HSBC account.
QString ContaSegmentoA(const C &c)
{
    // The item's modality decides, and both fillers have the field's full width of 12.
    // DigitoSegmentoA must branch on the same modalities, or a filler account would be written
    // beside a real digit.
    const QString m = ModalidadeItem(c);
    if (ModalidadeEm(m, {"02", "34"})) return QStringLiteral("000000000000");
    if (m == QLatin1String("07")) return QStringLiteral("111111111111");
    return c.It().CONTA_CORRENTE_HSBC;
}

// Follows the branches of ContaSegmentoA: 0 goes with the account of zeros, 1 with the account of
// ones. Otherwise the digit is trimmed first, so that a leading blank is not taken as its first
// character.
QString DigitoSegmentoA(const C &c)
{
    const QString m = ModalidadeItem(c);
    if (ModalidadeEm(m, {"02", "34"})) return QStringLiteral("0");
    if (m == QLatin1String("07")) return QStringLiteral("1");
    return Caractere(c.It().DIGITO_CONTA_CORRENTE_HSBC.trimmed(), 0);
}

TRegistroCnab240 SegmentoA()
{
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento("A") + Campos{
        Fx(15, "0"),
        Fx(16, "00"),
        T("CODIGO_COMPENSACAO", 18, 3, [](const C &c) { return c.It().CODIGO_COMPENSACAO; }),
        Z("CODIGO_BANCO_FORNECEDOR", 21, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
        Z("CODIGO_AGENCIA_FORNECEDOR", 24, 5, [](const C &c) {
            // The agency is zeroed for 05, 07 and 34 but kept for 02. A payment by agency has no
            // account, so the agency is what tells the bank where to pay.
            return ModalidadeEm(ModalidadeItem(c), {"05", "07", "34"}) ? QStringLiteral("00000")
                                                                       : c.It().CODIGO_AGENCIA_FORNECEDOR;
        }),
        Bl(29, 1),
        Z("CONTA_CORRENTE_HSBC", 30, 12, ContaSegmentoA),
        B("DIGITO_CONTA_CORRENTE_HSBC", 42, 1, DigitoSegmentoA),
        Bl(43, 1),
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 74, 16, [](const C &c) { return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO); }),
        Bl(90, 4),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 94, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        B("moeda", 102, 3, [](const C &) { return QStringLiteral("R$"); }),
        Bl(105, 17),
        M("valor do crédito", 122, 13, Credito),
        Fx(135, "N"),
        Bl(136, 94),
        Fx(230, "0"),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoB()
{
    // The postcode is cut around its hyphen: "12345-678" gives "12345" from index 0 and "678" from
    // index 6. The two pieces depend on the hyphen standing at index 5.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioSegmento("B") + Campos{
        Bl(15, 3),
        Z("TIPO_PESSOA_FAVORECIDO", 18, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 19, 14, [](const C &c) { return Inscricao14(c.It().CNPJ_FAVORECIDO); }),
        Ta("ENDERECO_FORNECEDOR", 33, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; }),
        Bl(63, 20),
        Ta("BAIRRO_FORNECEDOR", 83, 15, [](const C &c) { return c.It().BAIRRO_FORNECEDOR; }),
        Ta("CIDADE_FORNECEDOR", 98, 20, [](const C &c) { return c.It().CIDADE_FORNECEDOR; }),
        // The postcode as the items query formats it, 99999-999.
        B("CEP_FORNECEDOR", 118, 5, [](const C &c) { return MaiusculasAscii(c.It().CEP_FORNECEDOR.mid(0, 5)); }),
        B("CEP_FORNECEDOR", 123, 3, [](const C &c) { return MaiusculasAscii(c.It().CEP_FORNECEDOR.mid(6, 3)); }),
        B("UF_FORNECEDOR", 126, 2, [](const C &c) { return MaiusculasAscii(c.It().UF_FORNECEDOR); }),
        Bl(128, 113),
    });
}

// The INSS contribution: the contributor, the period and the amounts of its A.
TRegistroCnab240 SegmentoD()
{
    // The period is cut out of a DDMMYYYY text: "15032024" from index 2 for 6 characters gives
    // "032024". The credited value at 64 and the surcharges at 94 add up to the item's gross
    // value, because Credito is the gross less those surcharges.
    return TRegistroCnab240(QStringLiteral("Segmento D"), 240, InicioSegmento("D") + Campos{
        Bl(15, 25),
        Z("CNPJ_FAVORECIDO", 40, 14, [](const C &c) { return Inscricao14(c.It().CNPJ_FAVORECIDO); }),
        Z("CODIGO_PARAMETRO_PAG_INSS", 54, 4, [](const C &c) { return c.It().CODIGO_PARAMETRO_PAG_INSS; }),
        // Month and year of the due date as the items query writes it.
        Z("competência", 58, 6, [](const C &c) { return c.It().DATA_VENCIMENTO.mid(2, 6); }),
        M("valor do crédito", 64, 15, Credito),
        Zr(79, 15),
        M("acréscimos", 94, 15, [](const C &c) { return c.Valores.Acrescimos; }),
        Bl(109, 132),
    });
}

TRegistroCnab240 SegmentoJ()
{
    // Positions 18-61 rebuild the 44-character bar code from its parts: bank (3), "9", check digit
    // (1), due factor (4), value (10) and free field (25). The later amounts are 13 wide behind
    // two blanks, so each takes 15 positions.
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento("J") + Campos{
        Fx(15, "0"),
        Fx(16, "00"),
        Z("CODIGO_BANCO_FORNECEDOR", 18, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
        Fx(21, "9"),
        campo::Exato<C>(QStringLiteral("DIGITO_CODIGO_BARRA"), 22, 1,
                        [](const C &c) { return c.It().DIGITO_CODIGO_BARRA.left(1); }),
        Z("FATOR_VENCIMENTO", 23, 4, [](const C &c) { return c.It().FATOR_VENCIMENTO; }),
        M("VALOR_DOCUMENTO", 27, 10, [](const C &c) { return c.It().VALOR_DOCUMENTO; }),
        B("CAMPO_LIVRE", 37, 25, [](const C &c) { return TextoBancoSemAcento(c.It().CAMPO_LIVRE); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        // DDMMYYYY, as the items query gives it for an HSBC account.
        Z("DATA_VENCIMENTO", 92, 8, [](const C &c) { return c.It().DATA_VENCIMENTO; }),
        Bl(100, 2),
        M("valor do título", 102, 13, ValorTitulo),
        Bl(115, 2),
        // Reductions when there are any, else the surcharges.
        M("desconto", 117, 13, [](const C &c) {
            // A negative reduction is written as zero. The same test guards the surcharge field
            // below, so the two are not both filled: reductions of 10 with surcharges of 5 write
            // 10 here and 0 there.
            return c.Valores.Reducoes > Currency() ? c.Valores.Reducoes : Currency();
        }),
        Bl(130, 2),
        M("acréscimo", 132, 13, [](const C &c) {
            // Surcharges appear when there is no reduction: reductions of 0 with surcharges of 5
            // write 0 and 5.
            if (c.Valores.Reducoes > Currency()) return Currency();
            return c.Valores.Acrescimos > Currency() ? c.Valores.Acrescimos : Currency();
        }),
        D8("DATA_PAGAMENTO", 145, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        Bl(153, 2),
        M("VALOR_DOCUMENTO", 155, 13, [](const C &c) { return c.It().VALOR_DOCUMENTO; }),
        Bl(168, 2),
        Zr(170, 13),
        T("SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, [](const C &c) { return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO); }),
        Bl(203, 22),
        Fx(225, "N"),
        Bl(226, 15),
    });
}

TRegistroCnab240 TrailerLote()
{
    // The count and the total come from the running figures in the context, so this record has to
    // be written after the lote's details.
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240, InicioLote("5") + Campos{
        Bl(9, 9),
        Z("registros no lote", 18, 6, [](const C &c) { return QString::number(c.RegistrosLote); }),
        Bl(24, 3),
        M("total do lote", 27, 15, [](const C &c) { return c.TotalLote; }),
        campo::Exato<C>(QStringLiteral("fim do trailer de lote"), 42, 199, [](const C &c) {
            // Both endings must be 199 characters long to reach position 240. For bills that is 1
            // blank, 15 zeros and 183 blanks.
            if (LoteBoleto(c)) return QStringLiteral(" ") + QString(15, QLatin1Char('0')) + QString(183, QLatin1Char(' '));
            return QString(199, QLatin1Char(' '));
        }),
    });
}

TRegistroCnab240 TrailerArquivo()
{
    // The blanks start at 30, so ContagensTrailerArquivo has to cover positions 4-29.
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Fx(1, "399", "CODIGO_BANCO")} + ContagensTrailerArquivo() + Campos{Bl(30, 211)});
}

// Returns the segment names in the order they belong in the file. A name returned here must exist
// as a key in the Segmentos table of MontaLeiauteHsbc.
QStringList SegmentosHsbc(const C &c)
{
    if (LoteBoleto(c)) return {QStringLiteral("J")};
    if (ModalidadeItem(c) == QLatin1String("34")) return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")};
    return {QStringLiteral("A"), QStringLiteral("B")};
}

TLeiauteCnab240 MontaLeiauteHsbc()
{
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivo();
    l.HeaderLote = HeaderLote();
    l.TrailerLote = TrailerLote();
    l.TrailerArquivo = TrailerArquivo();
    // The keys are the names that SegmentosHsbc returns. A new segment needs both its table here
    // and a case there.
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA()},
        {QStringLiteral("B"), SegmentoB()},
        {QStringLiteral("D"), SegmentoD()},
        {QStringLiteral("J"), SegmentoJ()},
    };
    l.SegmentosDoItem = SegmentosHsbc;
    l.VersaoLote = [](const C &) { return QStringLiteral("020"); };
    l.VerificaItem = VerificaItemCnab240Hsbc;
    // The bank's surcharges and reductions are Banco Real's.
    l.Valores = ValoresItemCnab240Real;
    l.ItemDoLote = ItemDoLoteComoTexto;
    // The lote total has to add the same amount that the detail shows: the title value at position
    // 102 of segment J, or the credit at position 122 of segment A. For a gross of 100, surcharges
    // of 5 and reductions of 10, a bill adds 105 and a credit 95.
    l.ValorNoLote = [](const C &c) { return LoteBoleto(c) ? ValorTitulo(c) : Credito(c); };
    return l;
}

} // namespace

const TLeiauteCnab240 &LeiauteCnab240Hsbc()
{
    // The layout is built on the first call and kept for the life of the program, so the returned
    // reference stays valid and callers share one constant object.
    static const TLeiauteCnab240 leiaute = MontaLeiauteHsbc();
    return leiaute;
}

// The checks do not stop at the first failure, so one item can be refused with several messages.
// Each message carries the title and supplier numbers.
void VerificaItemCnab240Hsbc(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
    const bool banco399 = Hsbc(item);
    const QString contaCompleta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

    if (ModalidadeEm(m, {"01", "02", "03", "05", "07", "30", "31", "34"}) && EmBranco(item.CODIGO_BANCO_FORNECEDOR))
        log(QStringLiteral("Código banco fornecedor incorreto!"));
    // For these modalities the account is demanded when the payee banks at 399; at another bank it
    // goes unchecked here. The digit is tested with isEmpty because "0" is a valid digit.
    if (ModalidadeEm(m, {"01", "30", "31"}) && banco399
        && (item.CODIGO_AGENCIA_FORNECEDOR.isEmpty() || EmBranco(item.CONTA_CORRENTE)
            || item.DIGITO_CONTA_CORRENTE.isEmpty()))
        log(contaCompleta);
    // The agency is enough for 02, since ContaSegmentoA writes zeros in place of the account.
    if (m == QLatin1String("02") && EmBranco(item.CODIGO_AGENCIA_FORNECEDOR))
        log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    // Modality 03 needs agency, account and digit whichever bank the payee uses.
    if (m == QLatin1String("03")
        && (EmBranco(item.CODIGO_AGENCIA_FORNECEDOR) || EmBranco(item.CONTA_CORRENTE)
            || item.DIGITO_CONTA_CORRENTE.isEmpty()))
        log(contaCompleta);
    if (ModalidadeEm(m, {"30", "31"}) && banco399 && EmBranco(item.CARTEIRA))
        log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"));
    // Service type 50 is exempt from this check. It is compared as a number, so "050" is exempt as
    // well.
    if (m == QLatin1String("31") && banco399 && item.FINALIDADE_DOC.trimmed().toInt() != 50
        && EmBranco(item.NOSSO_NUMERO))
        log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));

    // What the file cannot carry: sending the batch without it would mark a
    // payment as sent that the bank never receives, and a bar code without
    // its digit would make a line one character short.
    if (EmBranco(item.FINALIDADE_DOC))
        log(QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: "
                           "o item não pode ser enviado ao HSBC!"));
    // Segment J takes this digit as an exact one-character field, which is why an empty one has to
    // be refused before writing.
    if (ModalidadeEm(m, {"30", "31"}) && item.DIGITO_CODIGO_BARRA.isEmpty())
        log(QStringLiteral("O dígito do código de barras do boleto não está preenchido: "
                           "o item não pode ser enviado ao HSBC!"));
}

TGeradorRemessa GeradorRemessaHsbc() { return GeradorRemessaCnab240(LeiauteCnab240Hsbc()); }
