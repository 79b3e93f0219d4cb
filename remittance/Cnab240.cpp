/*
 * Builds CNAB 240 payment files from tables of fields, and holds the blocks those tables share,
 * the generic layout, the item checks and the writer. A layout bundles record tables with hooks
 * that choose an item's segments, amounts, lote version and lote membership. The writer walks the
 * lotes and, inside each, the items that belong to it, updating one context that the field lambdas
 * read at the moment a record is written. Counters and pointers in that context must therefore be
 * set before the record that prints them. A rejection lets the walk continue but leaves the result
 * without lines.
 */
#include "remittance/Cnab240.h"
#include "remittance/CamposCnab240.h"

#include "boleto/DigitosCodigoBarras.h"
#include "boleto/FatorVencimento.h"
#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"

namespace cnab240 {

// Positions 18-102 of both headers: the company, its agreement code and its
// account.
Campos BlocoEmpresa(TCampoCnab240 convenio)
{
    // The caller's field must fill exactly 33-52, because the blocks on both sides have fixed
    // positions. The account digit is split over 71 and 72: "x1" gives "X" and "1", while a single
    // "7" leaves 72 blank, as mid() past the end returns an empty string.
    return Campos{
        Z("TIPO_INSCRICAO_EMPRESA", 18, 1, [](const C &c) { return QString::number(c.Par().TIPO_INSCRICAO_EMPRESA); }),
        Z("CNPJ_EMPRESA", 19, 14, [](const C &c) { return Inscricao(c.Par().CNPJ_EMPRESA, 14); }),
        convenio,
        Z("CODIGO_AGENCIA", 53, 5, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 5),
        B("DIGITO_AGENCIA", 58, 1, [](const C &c) { return c.Par().DIGITO_AGENCIA; }, 1),
        Z("NUMERO_CONTA", 59, 12, [](const C &c) { return c.Par().NUMERO_CONTA; }, 12),
        B("DIGITO_CONTA", 71, 1, [](const C &c) { return MaiusculasAscii(Caractere(c.Par().DIGITO_CONTA, 0)); }),
        B("DIGITO_CONTA", 72, 1, [](const C &c) { return MaiusculasAscii(Caractere(c.Par().DIGITO_CONTA, 1)); }),
        T("RAZAO_SOCIAL_EMPRESA", 73, 30, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
    };
}

Campos InicioLoteBanco(const char *banco, const char *tipo)
{
    // The bank literal must have three characters and the type one, since the next fields start at
    // 4 and 9. The lote number dereferences c.Lote, which the writer sets before it writes its
    // first record.
    return Campos{
        Fx(1, banco, "CODIGO_BANCO"),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, tipo, kTipoRegistro),
    };
}

Campos InicioDetalheBanco(const char *banco, const char *letra)
{
    // SequenciaLote is raised by the writer just before each segment, so two segments of one item
    // carry two consecutive numbers.
    return InicioLoteBanco(banco, "3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, letra),
    };
}

Campos GeracaoArquivo()
{
    // Date and time both come from the batch's single Agora value, so they cannot disagree around
    // midnight. In this format "nn" stands for minutes: 14:05:09 becomes 140509.
    return Campos{
        Fx(143, "1"),
        D8("data de geração", 144, [](const C &c) { return c.Remessa->Agora; }),
        Z("hora de geração", 152, 6, [](const C &c) { return FormatDateTime(QStringLiteral("hhnnss"), c.Remessa->Agora); }),
        Z("NUMERO_PAGAMENTO", 158, 6, [](const C &c) { return c.Pag().NUMERO_PAGAMENTO; }),
    };
}

Campos EnderecoEmpresaLote()
{
    return Campos{
        T("ENDERECO", 143, 30, [](const C &c) { return c.Par().ENDERECO; }),
        Bl(173, 20),
        T("CIDADE", 193, 20, [](const C &c) { return c.Par().CIDADE; }),
        Z("CEP", 213, 5, [](const C &c) { return c.Par().CEP; }),
        Z("COMPLEMENTO_CEP", 218, 3, [](const C &c) { return c.Par().COMPLEMENTO_CEP; }),
        T("UF", 221, 2, [](const C &c) { return c.Par().UF; }),
    };
}

Campos ContaFavorecidoSegmentoA()
{
    // The account digit is trimmed before it is split, so a leading blank does not take the first
    // place: " 12" gives "1" at 42 and "2" at 43.
    return Campos{
        Z("CODIGO_BANCO_FORNECEDOR", 21, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
        Z("CODIGO_AGENCIA_FORNECEDOR", 24, 5, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }),
        B("DIGITO_AGENCIA_FORNECEDOR", 29, 1, [](const C &c) { return c.It().DIGITO_AGENCIA_FORNECEDOR; }, 1),
        Z("CONTA_CORRENTE", 30, 12, [](const C &c) { return c.It().CONTA_CORRENTE; }),
        B("DIGITO_CONTA_CORRENTE", 42, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 0); }),
        B("DIGITO_CONTA_CORRENTE", 43, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 1); }),
    };
}

Campos ContagensTrailerArquivo()
{
    // The lote position holds 9999 because this record belongs to no lote. RegistrosArquivo is
    // filled only just before this record is written, and already includes it.
    return Campos{
        Fx(4, "9999"),
        Fx(8, "9", kTipoRegistro),
        Bl(9, 9),
        Z("QTDE_LOTES", 18, 6, [](const C &c) { return QString::number(c.QtdeLotes); }),
        Z("registros no arquivo", 24, 6, [](const C &c) { return QString::number(c.RegistrosArquivo); }),
    };
}

Campos ContagensTrailerLote()
{
    // A lote of two items with segments A and B reports 6 records: its header, four segments and
    // this trailer. TotalLote must still hold the lote's sum here; the writer clears it
    // afterwards.
    return Campos{
        Bl(9, 9),
        Z("registros no lote", 18, 6, [](const C &c) { return QString::number(c.RegistrosLote); }),
        M("total do lote", 24, 18, [](const C &c) { return c.TotalLote; }),
        Zr(42, 18),
    };
}

Campos PagamentoSegmentoA()
{
    // The amount is Valores.Valor, which the layout's hook computes, and not the item's column
    // directly, although the field bears that column's name.
    return Campos{
        D8("DATA_PAGAMENTO", 94, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        Fx(102, "BRL"),
        Zr(105, 15),
        M("VALOR_BRUTO", 120, 15, [](const C &c) { return c.Valores.Valor; }),
        Bl(135, 20),
        // Filled by the bank in its return: the day and amount really paid.
        Zr(155, 8, kDataRealPagamento),
        Zr(163, 15, kValorRealPagamento),
    };
}

Campos FavorecidoSegmentoB()
{
    // TipoPessoa answers "1" only for "F". Any other type, a blank one included, is written as
    // "2".
    return Campos{
        Bl(15, 3),
        Z("TIPO_PESSOA_FAVORECIDO", 18, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 19, 14, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 14); }),
        Ta("ENDERECO_FORNECEDOR", 33, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; }),
    };
}

Campos EnderecoSegmentoB()
{
    // The postal code is brought to eight digits before it is split, so that both parts stay
    // aligned: 01310100 gives 01310 at 118 and 100 at 123.
    return Campos{
        Ta("BAIRRO_FORNECEDOR", 83, 15, [](const C &c) { return c.It().BAIRRO_FORNECEDOR; }),
        Ta("CIDADE_FORNECEDOR", 98, 20, [](const C &c) { return c.It().CIDADE_FORNECEDOR; }),
        Z("CEP_FORNECEDOR", 118, 5, [](const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR).mid(0, 5); }),
        Z("CEP_FORNECEDOR", 123, 3, [](const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR).mid(5, 3); }),
        B("UF_FORNECEDOR", 126, 2, [](const C &c) { return MaiusculasAscii(c.It().UF_FORNECEDOR); }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 128, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        M("VALOR_BRUTO", 136, 15, [](const C &c) { return c.Valores.Valor; }),
    };
}

Campos ValoresSegmentoJ()
{
    // The bill's own value is worked back from the amount paid. With 1020.00 paid, 30.00 of
    // surcharges and 10.00 of reductions it is 1020 - 30 + 10 = 1000.00, so value less reductions
    // plus surcharges returns the amount at 153.
    return Campos{
        M("valor do título", 100, 15,
          [](const C &c) { return c.Valores.Valor - c.Valores.Acrescimos + c.Valores.Reducoes; }),
        M("descontos", 115, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("acréscimos", 130, 15, [](const C &c) { return c.Valores.Acrescimos; }),
        D8("DATA_PAGAMENTO", 145, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("VALOR_BRUTO", 153, 15, [](const C &c) { return c.Valores.Valor; }),
        Zr(168, 15),
    };
}

} // namespace cnab240

namespace {

using namespace cnab240;

// Positions 1-13 of every detail segment.
Campos InicioSegmento(bool bancoDoPagamento = false)
{
    // The bank code comes from the bank's parameters, or from the payment itself when the argument
    // is true, as segment W asks. The remaining fields are the same for both cases.
    Campos r;
    if (bancoDoPagamento)
        r.push_back(Z("CODIGO_BANCO", 1, 3, [](const C &c) { return c.Pag().CODIGO_BANCO; }, 3));
    else
        r.push_back(Z("CODIGO_BANCO", 1, 3, [](const C &c) { return c.Par().CODIGO_BANCO; }));
    r.push_back(Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }));
    r.push_back(Fx(8, "3", kTipoRegistro));
    r.push_back(Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }));
    return r;
}

QString SeuNumero(const C &c) { return SeuNumeroCnab240(c.It()); }

// Counts calendar days, dropping the time of day on both sides: from the 10th at 23:00 to the 15th
// at 01:00 is 5. The result is negative when the second date is earlier.
int Dias(TDateTime de, TDateTime ate) { return int(ate.DateOnly().Value() - de.DateOnly().Value()); }

QString VersaoLoteGenerica(const C &c)
{
    // An empty result makes the writer reject the lote. A version alone does not make an item
    // sendable: the item also needs segments from SegmentosGenericos, which covers fewer
    // modalities than the lists here.
    const QString m = ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO);
    if (ModalidadeEm(m, {"01", "02", "03", "05", "41", "43", "44", "45", "47"})) {
        // Comparing as a number accepts "41" and "041" alike. For this bank the version follows
        // its configured file layout, filled to three digits, and not the fixed credit version.
        if (c.Par().CODIGO_BANCO.trimmed().toInt() == 41)
            return PreencheZeros(c.Par().VERSAO_LEIAUTE_ARQUIVO_PAGFOR, 3);
        return QStringLiteral("045");
    }
    if (ModalidadeEm(m, {"30", "31"})) return QStringLiteral("040");
    // The FGTS flag is tested after the credit and bill lists, so it cannot change their version.
    // It does give "012" to a modality that none of the lists names.
    if (m == QLatin1String("11") || c.FgtsItemAnterior || ModalidadeEm(m, {"16", "17", "18", "21", "22", "23", "24"}))
        return QStringLiteral("012");
    return QString();
}

QStringList SegmentosGenericos(const C &c)
{
    // The lists are shared by every item that writes them.
    static const QStringList ab = {QStringLiteral("A"), QStringLiteral("B")};
    static const QStringList j = {QStringLiteral("J"), QStringLiteral("J52")};
    static const QStringList ow = {QStringLiteral("O"), QStringLiteral("W")};
    static const QStringList o = {QStringLiteral("O")};
    // The lote's modality decides, not the item's. It is normalised first because ModalidadeEm
    // compares exact text, so "1" would miss "01".
    const QString m = ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO);
    if (ModalidadeEm(m, {"01", "03", "05", "41", "43"})) return ab;
    if (ModalidadeEm(m, {"30", "31"})) return j;
    if (m == QLatin1String("11")) {
        // Among the modalities, only this one also looks at the item: the FGTS mark adds segment W
        // after O, which means two records and two sequence numbers.
        if (c.It().PAGAMENTO_FGTS == 1) return ow;
        return o;
    }
    // Gives "N16", "N17" or "N18". Each name must exist as a key of the layout's Segmentos, where
    // the writer looks it up with at().
    if (ModalidadeEm(m, {"16", "17", "18"})) return {QStringLiteral("N") + m};
    // No segments means the item cannot be sent; the writer turns the empty list into a rejection.
    return {};
}

// The generic layout follows FEBRABAN's "Layout Padrão de Arquivos CNAB 240
// Posições", version 08.9 (file layout 089; lote layouts 045 for credits, 040
// for bills, 012 for taxes). Where a field here departs from that document,
// the field says so; the banks that receive this layout read it as written.
TRegistroCnab240 HeaderArquivoGenerico()
{
    // The parts are joined in position order and must leave neither gap nor overlap: the company
    // block ends at 102, BANCO starts at 103, and the generation block fills 143-163 before the
    // layout version at 164.
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Z("CODIGO_BANCO", 1, 3, [](const C &c) { return c.Par().CODIGO_BANCO; }),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 9),
    } + BlocoEmpresa(
        B("CODIGO_CONVENIO_PAGAMENTO", 33, 20, [](const C &c) { return c.Par().CODIGO_CONVENIO_PAGAMENTO; })) + Campos{
        T("BANCO", 103, 30, [](const C &c) { return c.Par().BANCO; }),
        Bl(133, 10),
    } + GeracaoArquivo() + Campos{
        Z("VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 164, 3, [](const C &c) { return c.Par().VERSAO_LEIAUTE_ARQUIVO_PAGFOR; }),
        Z("DENSIDADE_GRAVACAO_PAGFOR", 167, 5, [](const C &c) { return c.Par().DENSIDADE_GRAVACAO_PAGFOR; }),
        // FEBRABAN 08.9: 172-191 is reserved for the bank; the PIX mark of a PIX
        // remittance travels there.
        B("REMESSA_PIX", 172, 20, [](const C &c) { return c.Pag().REMESSA_PIX == 1 ? QStringLiteral("PIX") : QString(); }),
        Bl(192, 20),
        Bl(212, 29),
    });
}

TRegistroCnab240 HeaderLoteGenerico()
{
    // The name of the field at 14 is also the key by which MontaLeiauteGenerico replaces it, so
    // both places must keep the same text. Modality and purpose come from the lote row, as the
    // record stands for all of its items.
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, Campos{
        Z("CODIGO_BANCO", 1, 3, [](const C &c) { return c.Par().CODIGO_BANCO; }),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, "1", kTipoRegistro),
        Fx(9, "C"),
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) { return c.Lote->FINALIDADE_DOC; }),
        Z("MODALIDADE_PAGAMENTO", 12, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        // Replaced below by the lote's version. FEBRABAN 08.9 fixes 045 for
        // credit lotes; bank 041 gets the version of its register row instead.
        campo::Fixo<C>(14, QStringLiteral("045"), QStringLiteral("versão do leiaute do lote")),
        Bl(17, 1),
    } + BlocoEmpresa(
        // FEBRABAN 08.9: the whole 20-character agreement code, as in the file
        // header; here only its first 9 characters, zero-filled, then blanks.
        B("CODIGO_CONVENIO_PAGAMENTO", 33, 20,
          [](const C &c) { return PreencheZeros(c.Par().CODIGO_CONVENIO_PAGAMENTO.left(9), 9); })) + Campos{
        Bl(103, 40),
        T("ENDERECO", 143, 30, [](const C &c) { return c.Par().ENDERECO; }),
        // FEBRABAN 08.9: the street number, numeric; here blank, the number
        // travels inside ENDERECO.
        Bl(173, 5),
        Bl(178, 15),
        T("CIDADE", 193, 20, [](const C &c) { return c.Par().CIDADE; }),
        Z("CEP", 213, 5, [](const C &c) { return c.Par().CEP; }),
        Z("COMPLEMENTO_CEP", 218, 3, [](const C &c) { return c.Par().COMPLEMENTO_CEP; }),
        T("UF", 221, 2, [](const C &c) { return c.Par().UF; }),
        B("forma de pagamento", 223, 2, [](const C &c) {
            // The list matches the credit list in VersaoLoteGenerica, so "01" appears in the same
            // lotes that take the credit version. Bills and taxes leave these two positions blank.
            return ModalidadeEm(ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO),
                                {"01", "02", "03", "05", "41", "43", "44", "45", "47"})
                       ? QStringLiteral("01")
                       : QString();
        }),
        Bl(225, 16),
    });
}

TRegistroCnab240 SegmentoA()
{
    // FINALIDADE_DOC is taken here from the item, at 220 with five positions, whereas the lote
    // header prints the lote's own at 10 with two.
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento() + Campos{
        Fx(14, "A"),
        Fx(15, "0"),
        Fx(16, "00"),
        Z("CODIGO_COMPENSACAO", 18, 3, [](const C &c) { return c.It().CODIGO_COMPENSACAO; }),
    } + ContaFavorecidoSegmentoA() + Campos{
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("seu número", 74, 20, SeuNumero),
    } + PagamentoSegmentoA() + Campos{
        Bl(178, 40),
        Z("COMP_TIPO_SERVICO", 218, 2, [](const C &c) { return c.It().COMP_TIPO_SERVICO; }),
        Z("FINALIDADE_DOC", 220, 5, [](const C &c) { return c.It().FINALIDADE_DOC; }),
        B("tipo de conta", 225, 2, [](const C &c) {
            // The account type is written for transfers of modality 41 or 43 only; other credits
            // leave it blank.
            if (!ModalidadeEm(ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO), {"41", "43"})) return QString();
            const QString t = c.It().TIPO_CONTA_TITULO_PAGAR;
            // Types "02" and "12" become "PP"; everything else, an empty type included, becomes
            // "CC".
            return t == QLatin1String("02") || t == QLatin1String("12") ? QStringLiteral("PP") : QStringLiteral("CC");
        }),
        Bl(227, 3),
        Fx(230, "0"),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoB()
{
    // SegmentosGenericos lists B right after A, so this record completes the item whose A has just
    // been written and reads the same c.Item and c.Valores.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioSegmento() + Campos{
        Fx(14, "B"),
    } + FavorecidoSegmentoB() + Campos{
        // FEBRABAN 08.9: the street number, numeric; here blank, the number
        // travels inside the address.
        Bl(63, 5),
        Bl(68, 15),
    } + EnderecoSegmentoB() + Campos{
        M("ABATIMENTO", 151, 15, [](const C &c) { return c.It().ABATIMENTO; }),
        M("descontos", 166, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("VALOR_MORA", 181, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        Zr(196, 15),
        Bl(211, 15),
        Fx(226, "0"),
        Zr(227, 6),
        Bl(233, 8),
    });
}

TRegistroCnab240 SegmentoJ()
{
    // The barcode is not copied from a column: CodigoBarrasSegmentoJ assembles it from its parts
    // and can throw when a bill has neither its value nor a due date.
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento() + Campos{
        Fx(14, "J"),
        Fx(15, "0"),
        Fx(16, "00"),
        Z("código de barras", 18, 44, CodigoBarrasSegmentoJ),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_ORIGINAL", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_ORIGINAL; }),
    } + ValoresSegmentoJ() + Campos{
        B("seu número", 183, 20, SeuNumero),
        Bl(203, 20),
        Z("CODIGO_INDICE", 223, 2, [](const C &c) { return c.It().CODIGO_INDICE; }),
        Bl(225, 6),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoJ52()
{
    // Shares the letter "J" at 14 with the record before it; the "52" at 18-19 tells them apart.
    // The three parties' documents take 15 positions here, one more than the 14 digits of a CNPJ.
    return TRegistroCnab240(QStringLiteral("Segmento J-52"), 240, InicioSegmento() + Campos{
        Fx(14, "J"),
        Bl(15, 1),
        Fx(16, "00"),
        Fx(18, "52"),
        Z("TIPO_PESSOA_PAGADOR", 20, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_PAGADOR); }),
        Z("CNPJ_CPF_PAGADOR", 21, 15, [](const C &c) { return Inscricao(c.It().CNPJ_CPF_PAGADOR, 15); }),
        Ta("RAZAO_SOCIAL_PAGADOR", 36, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_PAGADOR; }),
        Z("TIPO_PESSOA_FAVORECIDO", 76, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 77, 15, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 15); }),
        Ta("RAZAO_SOCIAL_FAVORECIDO", 92, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        Z("TIPO_PESSOA_SACADOR", 132, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_SACADOR); }),
        Z("CNPJ_CPF_SACADOR", 133, 15, [](const C &c) { return Inscricao(c.It().CNPJ_CPF_SACADOR, 15); }),
        Ta("RAZAO_SOCIAL_SACADOR", 148, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_SACADOR; }),
        Bl(188, 53),
    });
}

TRegistroCnab240 SegmentoO()
{
    // The barcode is the stored text cut to 44 characters, with no rebuilding as in segment J.
    // Both dates also belong to the item: the payment date is the bill's own, not the batch's.
    return TRegistroCnab240(QStringLiteral("Segmento O"), 240, InicioSegmento() + Campos{
        Fx(14, "O"),
        Fx(15, "0"),
        Fx(16, "00"),
        B("CODIGO_BARRA_BOLETO", 18, 44,
          [](const C &c) { return TextoBancoSemAcento(c.It().CODIGO_BARRA_BOLETO.left(44)); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_BOLETO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_BOLETO; }),
        D8("DATA_PAGAMENTO_BOLETO", 100, [](const C &c) { return c.It().DATA_PAGAMENTO_BOLETO; }),
        M("VALOR_BRUTO", 108, 15, [](const C &c) { return c.Valores.Valor; }),
        B("seu número", 123, 20, SeuNumero),
        B("NOSSO_NUMERO", 143, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
        Bl(163, 68),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoW()
{
    // Written only after segment O, for items with the FGTS mark. It is the one segment here that
    // passes true to InicioSegmento and so takes the bank code from the payment.
    return TRegistroCnab240(QStringLiteral("Segmento W"), 240, InicioSegmento(true) + Campos{
        Fx(14, "W"),
        Fx(15, "1"),
        Fx(16, "1"),
        Bl(17, 80),
        Bl(97, 80),
        Fx(177, "01"),
        B("CODIGO_RECEITA_TRIBUTO", 179, 6, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 6),
        B("TIPO_CONTRIBUINTE", 185, 2, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 2),
        B("ID_CONTRIBUINTE", 187, 14, [](const C &c) {
            QString r;
            for (QChar ch : c.It().ID_CONTRIBUINTE) {
                const char16_t u = ch.unicode();
                // Keeps ASCII letters and digits only, so "12.345.678/0001-90" becomes
                // "12345678000190", exactly the 14 positions available. Letters survive here,
                // unlike in segment N, where Inscricao keeps digits alone.
                if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) r += ch;
            }
            return r;
        }, 14),
        B("ID_FGTS", 201, 16, [](const C &c) { return c.It().ID_FGTS; }, 16),
        Z("NUMERO_LACRE_CONECT_SOCIAL", 217, 9, [](const C &c) { return c.It().NUMERO_LACRE_CONECT_SOCIAL; }, 9),
        Z("DIGITO_LACRE_CONECT_SOCIAL", 226, 2, [](const C &c) { return c.It().DIGITO_LACRE_CONECT_SOCIAL; }, 2),
        Bl(228, 1),
        Bl(229, 2),
        Bl(231, 10),
    });
}

Campos InicioSegmentoN()
{
    // Fills 1-134 for the three tax segments, which each continue from 135. Widening a field here
    // would shift into all of them.
    return InicioSegmento() + Campos{
        Fx(14, "N"),
        Fx(15, "0"),
        Fx(16, "00"),
        B("seu número", 18, 20, SeuNumero),
        Bl(38, 20),
        T("NOME_CONTRIBUINTE", 58, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }),
        D8("DATA_PAGAMENTO", 88, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("VALOR_BRUTO", 96, 15, [](const C &c) { return c.Valores.Valor; }),
        B("CODIGO_RECEITA_TRIBUTO", 111, 6, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 6),
        Z("TIPO_CONTRIBUINTE", 117, 2, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 2),
        Z("ID_CONTRIBUINTE", 119, 14, [](const C &c) { return Inscricao(c.It().ID_CONTRIBUINTE, 14); }),
        // FEBRABAN 08.9: the tax identifier ("01" GPS, "02" DARF, "03" DARF
        // Simples); here the payment modality of the lote (17, 16, 18).
        B("MODALIDADE_PAGAMENTO", 133, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }, 2),
    };
}

// Late interest and other entities' amounts share one field in N16 and N18. N17 has no place for
// interest and prints the other amount alone.
Currency MoraEOutras(const C &c) { return c.It().VALOR_MORA + c.It().VALOR_OUTRAS_ENTIDADES; }

TRegistroCnab240 SegmentoN16()
{
    // The gross value appears twice, at 96 in the common part and at 160 among the tax's own
    // amounts; both read c.Valores.Valor and so cannot differ.
    return TRegistroCnab240(QStringLiteral("Segmento N (modalidade 16)"), 240, InicioSegmentoN() + Campos{
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        B("NUMERO_REFERENCIA_TRIBUTO", 143, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
        M("VALOR_BRUTO", 160, 15, [](const C &c) { return c.Valores.Valor; }),
        M("MULTA", 175, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 190, 15, MoraEOutras),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 205, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Bl(213, 18),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoN17()
{
    // EXERCICIO takes six positions here, against eight in the other two tax segments, so the
    // amounts start at 141.
    return TRegistroCnab240(QStringLiteral("Segmento N (modalidade 17)"), 240, InicioSegmentoN() + Campos{
        Z("EXERCICIO", 135, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        M("VALOR_BRUTO", 141, 15, [](const C &c) { return c.Valores.Valor; }),
        M("VALOR_OUTRAS_ENTIDADES", 156, 15, [](const C &c) { return c.It().VALOR_OUTRAS_ENTIDADES; }),
        Zr(171, 15),
        Bl(186, 45),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoN18()
{
    return TRegistroCnab240(QStringLiteral("Segmento N (modalidade 18)"), 240, InicioSegmentoN() + Campos{
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        M("VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
        Z("percentual", 158, 7, [](const C &c) {
            // The rate in hundredths of a percent, rounded half away from zero.
            const std::int64_t base = c.It().VALOR_RECEITA_BRUTA_ACUMULADA.Raw();
            // A zero base would divide by zero below. It is caught only while the record is being
            // built, as VerificaItemCnab240 does not look at this column.
            if (base == 0)
                throw ECampoRemessa(QStringLiteral(
                    "A receita bruta acumulada do título está zerada: não é possível calcular o percentual do tributo!"));
            // Both raw values have the same scale, which cancels in the division. A tax of 60.00
            // on revenue of 1000.00 gives 600, that is 6.00%. The 128-bit type is needed because
            // multiplying a large raw amount by 10000 can overflow 64 bits.
            const __int128 n = __int128(c.It().VALOR_BRUTO.Raw()) * 10000;
            const __int128 an = n < 0 ? -n : n;
            const __int128 ab = base < 0 ? -__int128(base) : __int128(base);
            // Adding half the divisor before an integer division rounds the magnitude: 5 over 2
            // gives (10 + 2) / 4 = 3, and 9 over 4 gives (18 + 4) / 8 = 2.
            __int128 q = (2 * an + ab) / (2 * ab);
            // The sign is restored after rounding, so -2.5 becomes -3, symmetrical to 2.5 becoming
            // 3.
            if ((n < 0) != (base < 0)) q = -q;
            return QString::number(qint64(q));
        }),
        M("VALOR_BRUTO", 165, 15, [](const C &c) { return c.Valores.Valor; }),
        M("MULTA", 180, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 195, 15, MoraEOutras),
        Bl(210, 21),
        Bl(231, 10),
    });
}

TRegistroCnab240 TrailerLoteGenerico()
{
    // The writer has cleared c.Item by the time this record is built, so a field added here may
    // read the lote and its totals but not It().
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240, Campos{
        Z("CODIGO_BANCO", 1, 3, [](const C &c) { return c.Par().CODIGO_BANCO; }),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, "5", kTipoRegistro),
    } + ContagensTrailerLote() + Campos{
        Fx(60, "000000"),
        Bl(66, 165),
        Bl(231, 10),
    });
}

TRegistroCnab240 TrailerArquivoGenerico()
{
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Z("CODIGO_BANCO", 1, 3, [](const C &c) { return c.Par().CODIGO_BANCO; })}
                                + ContagensTrailerArquivo() + Campos{Fx(30, "000000"), Bl(36, 205)});
}

TLeiauteCnab240 MontaLeiauteGenerico()
{
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivoGenerico();
    // Swaps the fixed version field for one that asks VersaoLoteGenerica. The new field has the
    // same start and width, 14 and 3, so the rest of the header does not move.
    l.HeaderLote = HeaderLoteGenerico().Substitui(
        QStringLiteral("versão do leiaute do lote"),
        {Z("versão do leiaute do lote", 14, 3, [](const C &c) { return VersaoLoteGenerica(c); })});
    l.TrailerLote = TrailerLoteGenerico();
    l.TrailerArquivo = TrailerArquivoGenerico();
    // These keys are the names that SegmentosGenericos returns. A name missing on this side would
    // fail only when an item of that modality is written.
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA()},     {QStringLiteral("B"), SegmentoB()},
        {QStringLiteral("J"), SegmentoJ()},     {QStringLiteral("J52"), SegmentoJ52()},
        {QStringLiteral("O"), SegmentoO()},     {QStringLiteral("W"), SegmentoW()},
        {QStringLiteral("N16"), SegmentoN16()}, {QStringLiteral("N17"), SegmentoN17()},
        {QStringLiteral("N18"), SegmentoN18()},
    };
    // The hooks are what another layout can exchange while keeping the same writer. ValorNoLote
    // and OmiteLoteSemItens are not set here and keep their defaults.
    l.SegmentosDoItem = SegmentosGenericos;
    l.VersaoLote = VersaoLoteGenerica;
    l.VerificaItem = VerificaItemCnab240;
    l.Valores = ValoresItemCnab240;
    l.ItemDoLote = ItemDoLoteCnab240;
    return l;
}

} // namespace

// Gives the two-digit form that the modality lists use: " 1 " becomes "01", and a blank modality
// becomes "00", which none of the lists in use here contains.
QString ModalidadeCnab240(const QString &modalidade) { return PreencheZeros(modalidade.trimmed(), 2); }

bool ModalidadeEm(const QString &modalidade, std::initializer_list<const char *> lista)
{
    // Compares exact text, so callers pass a modality already normalised by ModalidadeCnab240.
    for (const char *m : lista)
        if (modalidade == QLatin1String(m)) return true;
    return false;
}

QString SeuNumeroCnab240(const TItemRemessa &item)
{
    // Type "D" with item 123 gives "D123". Trimming the joined text removes the outer blanks only,
    // so a blank after the type letter would stay inside.
    return (item.TIPO + QString::number(item.SEQUENCIAL_ITEM_PAGAMENTO)).trimmed();
}

TValoresItemCnab240 ValoresItemCnab240(const TRemessa &remessa, const TItemRemessa &item)
{
    TValoresItemCnab240 v;
    v.Valor = item.VALOR_BRUTO;
    // Only items of type "D" have charges and reductions; the others return with both left at
    // their initial values. Valor remains the gross amount in either case, and it is for the
    // caller to apply the two sums.
    if (item.TIPO != QLatin1String("D")) return v;
    v.Acrescimos = item.DESPESAS + item.TAXA_BOLETO + item.VALOR_MORA + item.MULTA;
    const TDateTime pagamento = remessa.Pagamento.DATA_PAGAMENTO;
    const TDateTime hoje = remessa.Agora.DateOnly();
    v.Reducoes = item.ABATIMENTO;
    // A discount marked "P" is a percentage of the gross value: 2 on 1000.00 adds 20.00. Otherwise
    // DESCONTO is already an amount and is added as it stands.
    if (NaoAntes(item.DATA_DESCONTO1, pagamento))
        v.Reducoes += item.TIPO_DESCONTO == QLatin1String("P") ? Percentual(item.DESCONTO, item.VALOR_BRUTO)
                                                               : item.DESCONTO;
    // The daily discount runs from the batch's current date to the original due date: from the
    // 10th to the 15th at 2.00 a day it adds 10.00. Dereferencing the optional date relies on
    // NaoAntes being false when there is none, so that test must stay first.
    if (NaoAntes(item.DATA_VENCIMENTO_ORIGINAL, pagamento) && hoje.Value() < item.DATA_VENCIMENTO_ORIGINAL->DateOnly().Value())
        v.Reducoes += item.DESCONTO_DIARIO * Dias(hoje, *item.DATA_VENCIMENTO_ORIGINAL);
    return v;
}

QString CodigoBarrasSegmentoJ(const TContextoCnab240 &c)
{
    // The due date is passed separately from the item, and matters only when VALOR_DOCUMENTO is
    // zero.
    return CodigoBarrasCnab240(c.It(), c.It().DATA_VENCIMENTO_ORIGINAL);
}

QString CodigoBarrasCnab240(const TItemRemessa &i, const TDataOpcional &vencimento)
{
    const QString banco = PreencheZeros(i.CODIGO_BANCO_FORNECEDOR, 3);
    // The free field must fill its 25 places even when it is short, since the code's parts add up
    // to 44: bank 3, currency 1, digit 1, factor 4, value 10 and free field 25.
    const QString livre = PreencheEspacos(TextoBancoSemAcento(i.CAMPO_LIVRE), 25);
    QString codigo;
    // With a document value, the code is put back together from the digit and factor stored with
    // the bill, and nothing is recalculated. The value goes in as cents: 1234.56 becomes
    // 0000123456.
    if (i.VALOR_DOCUMENTO.Raw() != 0) {
        codigo = febraban::JuntaCodigoBarras(banco, QLatin1Char('9'), PreencheZeros(i.DIGITO_CODIGO_BARRA.left(1), 1),
                                             PreencheZeros(i.FATOR_VENCIMENTO, 4),
                                             PreencheZeros(QString::number(i.VALOR_DOCUMENTO.CentsHalfAwayFromZero()), 10),
                                             livre);
    } else {
        // A bill read without its value: the code is rebuilt from the due date
        // and the gross value, and its general digit computed again.
        if (!vencimento || vencimento->IsZero())
            throw ECampoRemessa(QStringLiteral(
                "O título não tem data de vencimento: não é possível montar o fator de vencimento do código de barras!"));
        QString fator;
        try {
            // The conversion error is rethrown as ECampoRemessa, the same type the missing due
            // date raises, so callers handle one kind of failure for this field.
            fator = FatorVencimento(*vencimento);
        } catch (const EConvertError &e) {
            throw ECampoRemessa(e.Message());
        }
        // The general digit depends on the other positions, so the code is first joined with a
        // provisional "0" in its place.
        codigo = febraban::JuntaCodigoBarras(banco, QLatin1Char('9'), u"0", fator,
                                             PreencheZeros(QString::number(i.VALOR_BRUTO.CentsHalfAwayFromZero()), 10),
                                             livre);
        // Index 4 is the fifth character, the place of the provisional digit. Replacing one
        // character with one keeps the length at 44.
        codigo.replace(4, 1, QString::number(febraban::DigitoGeralCodigoBarras(codigo)));
    }
    return TextoBancoSemAcento(codigo);
}

bool ItemDoLoteComoTexto(const TItemRemessa &item, const TLoteRemessa &lote)
{
    // Compares the raw text, so "1" and "01" are different lotes here, while ItemDoLoteCnab240
    // treats those modalities as equal.
    return item.MODALIDADE_PAGAMENTO == lote.MODALIDADE_PAGAMENTO && item.FINALIDADE_DOC == lote.FINALIDADE_DOC;
}

namespace {

// ModalidadeCnab240(a) == ModalidadeCnab240(b) without building either: the
// file asks it of every item for every lote.
bool MesmaModalidade(QStringView a, QStringView b)
{
    a = a.trimmed();
    b = b.trimmed();
    // Counts the zeros that filling to two places would add, without creating them. "1" gets one
    // and "01" none, so both have length 2; a blank gets two and equals "00".
    const qsizetype zerosA = a.size() < 2 ? 2 - a.size() : 0;
    const qsizetype zerosB = b.size() < 2 ? 2 - b.size() : 0;
    const qsizetype tamanho = a.size() + zerosA;
    if (tamanho != b.size() + zerosB) return false;
    for (qsizetype i = 0; i < tamanho; ++i) {
        // The first positions read the imagined zeros, the later ones the text moved by that many
        // places. For "1" the loop sees "0" and then "1".
        const QChar ca = i < zerosA ? QLatin1Char('0') : a[i - zerosA];
        const QChar cb = i < zerosB ? QLatin1Char('0') : b[i - zerosB];
        if (ca != cb) return false;
    }
    return true;
}

} // namespace

bool ItemDoLoteCnab240(const TItemRemessa &item, const TLoteRemessa &lote)
{
    // The purpose is trimmed but not zero-filled, so "1" and "01" still separate an item from a
    // lote there.
    return MesmaModalidade(item.MODALIDADE_PAGAMENTO, lote.MODALIDADE_PAGAMENTO)
           && QStringView(item.FINALIDADE_DOC).trimmed() == QStringView(lote.FINALIDADE_DOC).trimmed();
}

TGeradorRemessa GeradorRemessaCnab240(const TLeiauteCnab240 &leiaute)
{
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.LeLotes = true;
    g.VerificaItem = leiaute.VerificaItem;
    // The layout is captured by reference and must outlive the generator. The generic one does,
    // being a static; a layout built on the stack would leave the lambda dangling.
    g.Gera = [&leiaute](const TRemessa &r, const TRejeicaoRemessa &rejeita,
                        const std::function<void(const QString &)> &grava) {
        return GeraArquivoCnab240(leiaute, r, rejeita, grava);
    };
    return g;
}

void VerificaItemCnab240(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // Each failed rule is reported and the checks go on, so one item can yield several messages.
    // The title and supplier numbers tell the user which record to correct.
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
    // Number and check digit count as one piece of data: if either is blank, the agency is
    // missing. The account below follows the same rule.
    const bool semAgencia = EmBranco(item.CODIGO_AGENCIA_FORNECEDOR) || EmBranco(item.DIGITO_AGENCIA_FORNECEDOR);
    const bool semConta = EmBranco(item.CONTA_CORRENTE) || EmBranco(item.DIGITO_CONTA_CORRENTE);

    if (ModalidadeEm(m, {"01", "03", "05", "41", "43", "30", "31"}) && EmBranco(item.CODIGO_BANCO_FORNECEDOR))
        log(QStringLiteral("Código banco fornecedor incorreto!"));
    // This modality needs the agency only; the credit modalities in the next test need the account
    // as well.
    if (m == QLatin1String("02") && semAgencia)
        log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (ModalidadeEm(m, {"01", "03", "05", "41", "43"}) && (semAgencia || semConta))
        log(QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"));
    if (m == QLatin1String("31")) {
        if (item.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 237 && EmBranco(item.CARTEIRA))
            log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        // Bank 237 is checked through NOSSO_NUMERO, other banks through the barcode's free field.
        // A reference of four characters or fewer counts as a failed reading.
        const QString referencia =
            item.CODIGO_BANCO_FORNECEDOR == QLatin1String("237") ? item.NOSSO_NUMERO : item.CAMPO_LIVRE;
        if (referencia.trimmed().size() <= 4 || EmBranco(item.DIGITO_CODIGO_BARRA) || EmBranco(item.CODIGO_INDICE))
            log(QStringLiteral(
                "A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (EmBranco(item.FATOR_VENCIMENTO))
            log(QStringLiteral(
                "O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
    if (item.TIPO == QLatin1String("D") && m == QLatin1String("01")
        && (item.TIPO_DOCUMENTO == QLatin1String("01") || item.TIPO_DOCUMENTO == QLatin1String("03"))) {
        double valor = 0;
        // The number itself is discarded; the call only tests whether the title's document number
        // can be read as numeric.
        if (!TryStrToFloat(NumeroDocumentoTitulo(item.NUMERO_TITULO), valor))
            log(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, "
                               "este número de título não é válido!"));
    }
    // These belong to the bank's register and not to the item, but they are tested here, so the
    // message comes once for each item checked.
    if (remessa.Parametro.VERSAO_LEIAUTE_ARQUIVO_PAGFOR.isEmpty() || remessa.Parametro.DENSIDADE_GRAVACAO_PAGFOR.isEmpty())
        log(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão "
                           "preenchidos corretamente no Cadastro do Banco ")
            + remessa.Parametro.CODIGO_BANCO);
}

const TLeiauteCnab240 &LeiauteCnab240Generico()
{
    // Built at the first call and kept until the program ends, which lets a generator hold a
    // reference to it.
    static const TLeiauteCnab240 leiaute = MontaLeiauteGenerico();
    return leiaute;
}

namespace {

// The lotes as the file numbers them: every row of the batch's lote query,
// or, for a layout that writes nothing for a lote without items, only the
// lotes that hold items, numbered again from 1.
std::vector<TLoteRemessa> LotesEscritos(const TLeiauteCnab240 &leiaute, const TRemessa &remessa)
{
    if (!leiaute.OmiteLoteSemItens) return remessa.Lotes;
    std::vector<TLoteRemessa> lotes;
    for (const TLoteRemessa &lote : remessa.Lotes)
        for (const TItemRemessa &item : remessa.Itens)
            if (leiaute.ItemDoLote(item, lote)) {
                lotes.push_back(lote);
                // Numbering by the size after the insertion closes the gaps: if lotes 1, 2 and 3
                // exist and 2 has no items, lote 3 is written as 2.
                lotes.back().NUMERO_LOTE = int(lotes.size());
                // One matching item is enough; without the break a lote would be added once per
                // item.
                break;
            }
    // The total is known only after the last lote was examined, so it needs a second pass.
    for (TLoteRemessa &lote : lotes) lote.QTDE_LOTES = int(lotes.size());
    return lotes;
}

} // namespace

TArquivoGerado GeraArquivoCnab240(const TLeiauteCnab240 &leiaute, const TRemessa &remessa,
                                  const TRejeicaoRemessa &rejeita,
                                  const std::function<void(const QString &)> &Grava)
{
    TArquivoGerado r;
    // This local copy must live until the file trailer is written, because c.Lote points into it.
    const std::vector<TLoteRemessa> lotes = LotesEscritos(leiaute, remessa);
    if (lotes.empty()) return r;
    TContadoresRemessa &k = r.Contadores;
    // Both value totals are kept, so the file check compares what was
    // written with the batch's own total.
    k.Valor_Total_Pagar = remessa.Itens.empty() ? Currency() : remessa.Itens.front().VALOR_TOTAL;

    TContextoCnab240 c;
    c.Remessa = &remessa;
    // Starts at 1 to count the lote trailer in advance, since that record prints the total while
    // it is being written.
    c.RegistrosLote = 1;
    // Before the first lote there is no previous item, so the flag starts from the last item of
    // the batch. Later lotes take it from the last item of the lote before them.
    c.FgtsItemAnterior = !remessa.Itens.empty() && remessa.Itens.back().PAGAMENTO_FGTS == 1;

    const auto escreve = [&](const TRegistroCnab240 &registro) {
        EscreveRegistro(registro, c, r, rejeita, Grava);
    };

    bool primeiroLote = true;
    for (const TLoteRemessa &lote : lotes) {
        c.Lote = &lote;
        c.Item = nullptr;
        c.QtdeLotes = lote.QTDE_LOTES;
        // The file header is written inside the loop, once the context already has a lote and the
        // lote count for its fields to read.
        if (primeiroLote) {
            escreve(leiaute.HeaderArquivo);
            k.Qtde_Registros_Controle += 1;
            k.Qtde_Registros_Arquivo += 1;
            primeiroLote = false;
        }
        if (leiaute.VersaoLote(c).isEmpty()) {
            // The loop continues after a rejected lote so that problems in later lotes and items
            // are reported in the same run.
            r.Rejeitado = true;
            rejeita(QStringLiteral("O lote %1 é da modalidade de pagamento %2, que este leiaute não gera!")
                        .arg(lote.NUMERO_LOTE)
                        .arg(lote.MODALIDADE_PAGAMENTO),
                    0, 0);
        } else {
            escreve(leiaute.HeaderLote);
        }
        c.RegistrosLote += 1;
        k.Qtde_Registros_Controle += 1;
        k.Qtde_Registros_Arquivo += 1;

        c.SequenciaLote = 0;
        c.AcrescimosLote = Currency();
        c.ReducoesLote = Currency();
        const TItemRemessa *ultimo = nullptr;
        for (const TItemRemessa &item : remessa.Itens) {
            if (!leiaute.ItemDoLote(item, lote)) continue;
            ultimo = &item;
            c.Item = &item;
            // The amounts come before the segments are chosen and written, as both the hook and
            // the field tables may read c.Valores.
            c.Valores = leiaute.Valores(remessa, item);
            const QStringList segmentos = leiaute.SegmentosDoItem(c);
            if (segmentos.isEmpty()) {
                // Sending the lote without the item would mark a payment as
                // sent that the bank never receives.
                r.Rejeitado = true;
                rejeita(QStringLiteral("A modalidade de pagamento %1 não tem registro de detalhe neste leiaute: "
                                       "o item não pode ser enviado!")
                            .arg(item.MODALIDADE_PAGAMENTO),
                        double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
                continue;
            }
            for (const QString &s : segmentos) {
                // Raised before writing, so the first segment of the lote carries 1. The count
                // runs across items: the second item of an A and B lote has 3 and 4.
                c.SequenciaLote += 1;
                escreve(leiaute.Segmentos.at(s));
                k.Contador_Registros += 1;
                c.RegistrosLote += 1;
                k.Qtde_Registros_Arquivo += 1;
            }
            // A layout may supply its own amount for the lote's sum. Valor_Total_Gerado below does
            // not follow it and keeps adding Valores.Valor, the figure to be compared with the
            // batch total.
            c.TotalLote += leiaute.ValorNoLote ? leiaute.ValorNoLote(c) : c.Valores.Valor;
            c.AcrescimosLote += c.Valores.Acrescimos;
            c.ReducoesLote += c.Valores.Reducoes;
            // Unlike c.Item, this pointer is not cleared between lotes, so trailers can still
            // reach the last item written.
            c.UltimoItemArquivo = &item;
            k.Valor_Total_Gerado += c.Valores.Valor;
        }
        c.Item = nullptr;
        escreve(leiaute.TrailerLote);
        k.Qtde_Registros_Controle += 1;
        k.Qtde_Registros_Arquivo += 1;
        // The reset follows the trailer because the trailer prints both values; done earlier, it
        // would report one record and no amount.
        c.RegistrosLote = 1;
        c.TotalLote = Currency();
        // A lote without items leaves the pointer null and turns the flag off for the next one.
        c.FgtsItemAnterior = ultimo && ultimo->PAGAMENTO_FGTS == 1;
    }
    // The file trailer is counted before it is written because its own total includes it. One lote
    // with two A and B items gives 8: file header, lote header, four segments and two trailers.
    k.Qtde_Registros_Controle += 1;
    k.Qtde_Registros_Arquivo += 1;
    c.RegistrosArquivo = k.Qtde_Registros_Arquivo;
    escreve(leiaute.TrailerArquivo);
    // Records were still built after a rejection in order to collect every message, so the lines
    // are dropped only here. The counters remain in the result.
    if (r.Rejeitado) r.Linhas.clear();
    return r;
}
