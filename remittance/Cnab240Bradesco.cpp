/*
 * Describes the CNAB 240 payment file of bank 237 as record tables: each field pairs a column
 * range with a fixed text or a lambda that reads the writing context. MontaLeiauteBradesco gathers
 * headers, trailers and segments under text keys, and SegmentosBradesco picks the keys an item
 * needs from the modality of its lote. The finished layout is built once and shared, and the
 * generator passes it to GeraArquivoCnab240. VerificaItemCnab240Bradesco reports unusable items
 * through a callback. A new modality has to be added to the modality list, the lote version, the
 * segment choice and, where it has conditions, the item checks.
 */
#include "remittance/Cnab240Bradesco.h"
#include "remittance/CamposCnab240.h"
#include "remittance/Cnab240Brasil.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using namespace cnab240;

// The modality comes from the lote, not from the item, so the records of one lote agree on it. It
// passes through ModalidadeCnab240 because the tests below compare with two-digit codes.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO); }
// Segments A, J, O and N take the item's reference from here, so the same item carries the same
// reference in whichever of them it is written.
QString Referencia(const C &c) { return SeuNumeroCnab240(c.It()); }
// Compared as a number after trimming, so "237" and " 0237 " both match. Blank or non-numeric text
// converts to 0 and counts as another bank.
bool Bradesco(const TItemRemessa &i) { return i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 237; }

// The modalities this file carries, by the records of one of their items.
const QStringList &ModalidadesBradesco()
{
    // VersaoLote and the item check both test against this list. A code added here alone would get
    // lote version 012 and an empty segment list, so extend VersaoLote and SegmentosBradesco with
    // it.
    static const QStringList m = {"01", "02", "03", "41", "43", "44", "45", "47", "30", "31",
                                  "11", "16", "17", "18", "21", "22", "23", "24"};
    return m;
}

QString VersaoLote(const QString &modalidade)
{
    // Credits and PIX share one version. The tests run from the specific groups to the whole list,
    // so this one and the next must stay above the list test.
    if (ModalidadeEm(modalidade, {"01", "02", "03", "41", "43", "44", "45", "47"})) return QStringLiteral("045");
    if (ModalidadeEm(modalidade, {"30", "31"})) return QStringLiteral("040");
    // The two tests above have taken ten of the listed codes, which leaves 11, 16, 17, 18, 21, 22,
    // 23 and 24 for 012. A code outside the list, such as 05, gets empty text.
    if (ModalidadesBradesco().contains(modalidade)) return QStringLiteral("012");
    return {};
}

// Positions 1-8 of every record of a lote: the bank, the lote, the record type.
Campos InicioLote(const char *tipo)
{
    // Columns count from 1: the bank takes 1-3, the lote number 4-7 and the record type 8, so
    // whatever a caller appends starts at column 9.
    return Campos{
        Fx(1, "237", "CODIGO_BANCO"),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, tipo, kTipoRegistro),
    };
}

// Positions 1-17 of every detail segment but J-52 and W.
Campos InicioSegmento(const char *letra)
{
    // The sequence takes columns 9-13 and the fixed fields run to 17, so a caller's own fields
    // start at 18. Both B segments and J-52 use the columns from 15 on differently, which is why
    // they start from InicioLote and repeat the sequence field.
    return InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, letra),
        Fx(15, "0"),
        Fx(16, "00"),
    };
}

TRegistroCnab240 HeaderArquivo()
{
    // InicioLote is not used because this record belongs to no lote: columns 4-7 hold a fixed
    // 0000. The blanks end at 17 and the bank name starts at 103, so BlocoEmpresa has 18-102 to
    // fill, with the agreement code passed in for 33-52.
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Fx(1, "237", "CODIGO_BANCO"),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 9),
    } + BlocoEmpresa(B("CODIGO_CONVENIO_PAGAMENTO", 33, 20, [](const C &c) {
        return c.Par().CODIGO_CONVENIO_PAGAMENTO;
    })) + Campos{
        B("BANCO", 103, 30, [](const C &) { return QStringLiteral("BANCO BRADESCO"); }),
        Bl(133, 10),
        Fx(143, "1"),
        D8("data de geração", 144, [](const C &c) { return c.Remessa->Agora; }),
        Z("hora de geração", 152, 6, [](const C &c) { return FormatDateTime(QStringLiteral("hhnnss"), c.Remessa->Agora); }),
        Z("NUMERO_PAGAMENTO", 158, 6, [](const C &c) { return c.Pag().NUMERO_PAGAMENTO; }),
        Fx(164, "089", "versão do leiaute do arquivo"),
        Fx(167, "01600", "densidade de gravação"),
        B("REMESSA_PIX", 172, 20, [](const C &c) { return c.Pag().REMESSA_PIX == 1 ? QStringLiteral("PIX") : QString(); }),
        Bl(192, 49),
    });
}

TRegistroCnab240 HeaderLote()
{
    // Service type and modality are read from the lote, so one header speaks for all its items.
    // Columns 14-16 go through the same VersaoLote function that the layout exposes, which keeps
    // the two equal: a lote of modality 31 is written with 040.
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, InicioLote("1") + Campos{
        Fx(9, "C"),
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) { return c.Lote->FINALIDADE_DOC; }),
        Z("MODALIDADE_PAGAMENTO", 12, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        campo::Exato<C>(QStringLiteral("versão do leiaute do lote"), 14, 3, [](const C &c) { return VersaoLote(Modalidade(c)); }),
        Bl(17, 1),
    } + BlocoEmpresa(B("CODIGO_CONVENIO_PAGAMENTO", 33, 20, [](const C &c) {
        return c.Par().CODIGO_CONVENIO_PAGAMENTO;
    }, 9)) + Campos{
        Bl(103, 40),
        T("ENDERECO", 143, 30, [](const C &c) { return c.Par().ENDERECO; }),
        Bl(173, 20),
        T("CIDADE", 193, 20, [](const C &c) { return c.Par().CIDADE; }),
        Z("CEP", 213, 5, [](const C &c) { return c.Par().CEP; }),
        Z("COMPLEMENTO_CEP", 218, 3, [](const C &c) { return c.Par().COMPLEMENTO_CEP; }),
        T("UF", 221, 2, [](const C &c) { return c.Par().UF; }),
        Fx(223, "01"),
        Bl(225, 16),
    });
}

// The clearing code of segment A: PIX by its own channel, none within the
// bank, DOC (700) and TED (018) to another bank.
QString Compensacao(const C &c)
{
    // The order of the tests decides the code. A PIX of modality 47 to bank 237 gives 009, because
    // PIX is tested before the bank; modality 41 gives 000 to bank 237 and 018 to another bank.
    const QString m = Modalidade(c);
    if (ModalidadeEm(m, {"45", "47"})) return QStringLiteral("009");
    // Must stay above the DOC and TED tests, or a credit inside the bank under 03, 41, 43 or 44
    // would be sent out with a clearing code.
    if (Bradesco(c.It())) return QStringLiteral("000");
    if (m == QLatin1String("03")) return QStringLiteral("700");
    if (ModalidadeEm(m, {"41", "43", "44"})) return QStringLiteral("018");
    // Of the modalities that use segment A, 01 and 02 arrive here, and they get 000 whatever bank
    // code the row holds.
    return QStringLiteral("000");
}

// Positions 178-229 of a credit: the DOC's or TED's purpose and account type.
Campos FinalidadeCredito()
{
    // The lambdas test the modality at writing time, so one table serves every credit that is not
    // a PIX. A DOC fills 218-219, a TED fills 220-224, both fill the account type, and modalities
    // 01 and 02 leave 178-229 blank.
    return Campos{
        Bl(178, 40),
        B("FINALIDADE_DOC", 218, 2, [](const C &c) {
            // The purpose is the item's own, not the lote's service type of the same name. A value
            // of 1 becomes 01 here for a DOC and 00001 in the next field for a TED.
            return Modalidade(c) == QLatin1String("03") ? PreencheZeros(c.It().FINALIDADE_DOC, 2) : QString();
        }),
        B("FINALIDADE_DOC", 220, 5, [](const C &c) {
            return ModalidadeEm(Modalidade(c), {"41", "43", "44"}) ? PreencheZeros(c.It().FINALIDADE_DOC, 5) : QString();
        }),
        B("TIPO_CONTA_TITULO_PAGAR", 225, 2, [](const C &c) {
            // Without this test, modalities 01 and 02 would also receive an account type, because
            // the choice below has no empty outcome.
            if (!ModalidadeEm(Modalidade(c), {"03", "41", "43", "44"})) return QString();
            const QString &t = c.It().TIPO_CONTA_TITULO_PAGAR;
            // The stored text must be exactly 02 or 12 to give PP; any other value, blank
            // included, gives CC.
            return t == QLatin1String("02") || t == QLatin1String("12") ? QStringLiteral("PP") : QStringLiteral("CC");
        }),
        Bl(227, 3),
    };
}

TRegistroCnab240 SegmentoA(bool pix)
{
    // Both variants cover columns 21-43: 23 blanks for a PIX, or 3+5+1+12+1+1 columns of bank,
    // branch and account. The account digit may have two characters, so its first goes to 42 and
    // its second to 43.
    const Campos conta = pix ? Campos{Bl(21, 23)} : Campos{
        Z("CODIGO_BANCO_FORNECEDOR", 21, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
        Z("CODIGO_AGENCIA_FORNECEDOR", 24, 5, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }),
        B("DIGITO_AGENCIA_FORNECEDOR", 29, 1, [](const C &c) { return c.It().DIGITO_AGENCIA_FORNECEDOR.left(1); }),
        Z("CONTA_CORRENTE", 30, 12, [](const C &c) { return c.It().CONTA_CORRENTE; }),
        B("DIGITO_CONTA_CORRENTE", 42, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 0); }),
        B("DIGITO_CONTA_CORRENTE", 43, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 1); }),
    };
    // Both endings cover 178-229, 52 columns, so the fixed field at 230 follows either one. A
    // change in the width of one branch must be made in the other.
    const Campos fim = pix ? Campos{
        B("INFORMACAO_PIX", 178, 40, [](const C &c) { return c.It().INFORMACAO_PIX; }),
        Bl(218, 12),
    } : FinalidadeCredito();
    // Compensacao is passed as a function and so runs for each item written, not while the table
    // is built. The reference ends at 93 and the ending starts at 178, which leaves 94-177 to
    // PagamentoSegmentoA.
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento("A") + Campos{
        Z("CODIGO_COMPENSACAO", 18, 3, Compensacao),
    } + conta + Campos{
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("referência do item", 74, 20, Referencia),
    } + PagamentoSegmentoA() + fim + Campos{
        Fx(230, "0"),
        Bl(231, 10),
    });
}

// Segment B of a credit: the favoured party, its address and the payment.
TRegistroCnab240 SegmentoB()
{
    // Rebate and interest are read straight from the row, while the deductions come from the
    // amounts held in the context. The four 15-column amounts start at 151, 166, 181 and 196 and
    // end at 210; the last is fixed at zero.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, "B"),
    } + FavorecidoSegmentoB() + Campos{
        Bl(63, 20),
    } + EnderecoSegmentoB() + Campos{
        M("ABATIMENTO", 151, 15, [](const C &c) { return c.It().ABATIMENTO; }),
        M("deduções", 166, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("VALOR_MORA", 181, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        Zr(196, 15),
        Bl(211, 15),
        Fx(226, "0"),
        Bl(227, 14),
    });
}

// Segment B of a PIX: the key's type, the QR code of modality 47 where the
// street goes, the account information and the key.
TRegistroCnab240 SegmentoBPix(bool qrcode)
{
    // The QR code and the street compete for the same 30 columns, 33-62, so the table is built
    // once for each case. The item check refuses a longer QR code under modality 47, since this
    // field could not hold it.
    const TCampoCnab240 endereco = qrcode
        ? B("PIX_QRCODE", 33, 30, [](const C &c) { return c.It().PIX_QRCODE; })
        : Ta("ENDERECO_FORNECEDOR", 33, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; });
    // The key type sits in columns 15-17, where InicioSegmento would put its fixed zeros. From 63
    // on the record holds PIX data in place of the address and amounts of SegmentoB: 65 columns of
    // information, 99 of key and 14 blanks close it at 240.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, "B"),
        B("TIPO_CHAVE", 15, 3, [](const C &c) { return c.It().TIPO_CHAVE; }),
        Z("TIPO_PESSOA_FAVORECIDO", 18, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 19, 14, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 14); }),
        endereco,
        B("INFORMACAO_PIX", 63, 65, [](const C &c) { return c.It().INFORMACAO_PIX; }),
        B("CHAVE_PIX", 128, 99, [](const C &c) { return c.It().CHAVE_PIX; }),
        Bl(227, 14),
    });
}

// Segment J: the bill's bar code, or 44 zeros for a PIX.
TRegistroCnab240 SegmentoJ(bool pix)
{
    // The bar code is built with the same due date that goes into columns 92-99 below. Change the
    // date field in both places together, or the record could state two different due dates.
    const TCampoCnab240 codigo = pix ? Zr(18, 44) : Z("código de barras", 18, 44, [](const C &c) {
        return CodigoBarrasCnab240(c.It(), c.It().DATA_VENCIMENTO_ORIGINAL);
    });
    // The due date ends at 99 and the reference starts at 183, so ValoresSegmentoJ has columns
    // 100-182 to fill.
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento("J") + Campos{
        codigo,
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_ORIGINAL", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_ORIGINAL; }),
    } + ValoresSegmentoJ() + Campos{
        B("referência do item", 183, 20, Referencia),
        Bl(203, 20),
        Z("CODIGO_INDICE", 223, 2, [](const C &c) { return c.It().CODIGO_INDICE; }),
        Bl(225, 16),
    });
}

// Segment J-52: payer and favoured party, then the drawer of a bill, nothing
// for a PIX by key, or the QR code and key of a PIX by QR code.
TRegistroCnab240 SegmentoJ52(const char *tipo, const Campos &fim)
{
    // The shared part ends at column 131, so `fim` must start at 132 and fill the remaining 109
    // columns. The three endings in use do: 1+15+40+53 for a drawer, 109 blanks for a PIX by key,
    // and 79+30 for a QR code.
    return TRegistroCnab240(QStringLiteral("Segmento J-52"), 240, InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, "J"),
        Bl(15, 1),
        Fx(16, tipo),
        Fx(18, "52"),
        Z("TIPO_PESSOA_PAGADOR", 20, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_PAGADOR); }),
        Z("CNPJ_CPF_PAGADOR", 21, 15, [](const C &c) { return Inscricao(c.It().CNPJ_CPF_PAGADOR, 15); }),
        Ta("RAZAO_SOCIAL_PAGADOR", 36, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_PAGADOR; }),
        Z("TIPO_PESSOA_FAVORECIDO", 76, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 77, 15, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 15); }),
        Ta("RAZAO_SOCIAL_FAVORECIDO", 92, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
    } + fim);
}

Campos SacadorJ52()
{
    // The drawer's registration has 15 columns here, like the payer's and the favoured party's in
    // the shared part, whereas segment B of a PIX and segment N use 14.
    return Campos{
        Z("TIPO_PESSOA_SACADOR", 132, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_SACADOR); }),
        Z("CNPJ_CPF_SACADOR", 133, 15, [](const C &c) { return Inscricao(c.It().CNPJ_CPF_SACADOR, 15); }),
        Ta("RAZAO_SOCIAL_SACADOR", 148, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_SACADOR; }),
        Bl(188, 53),
    };
}

Campos QrCodeJ52()
{
    // The QR code has 79 columns here but 30 in segment B. Modality 47 writes both records for an
    // item, so the narrower field sets the limit that the item check applies.
    return Campos{
        B("PIX_QRCODE", 132, 79, [](const C &c) { return c.It().PIX_QRCODE; }),
        B("CHAVE_PIX", 211, 30, [](const C &c) { return c.It().CHAVE_PIX; }),
    };
}

TRegistroCnab240 SegmentoO()
{
    // Due date and payment date both come from the item's own bar-code fields; segment N, by
    // contrast, takes the payment date from the batch. The bar code is cut to its first 44
    // characters to fit columns 18-61.
    return TRegistroCnab240(QStringLiteral("Segmento O"), 240, InicioSegmento("O") + Campos{
        Ta("CODIGO_BARRA_BOLETO", 18, 44, [](const C &c) { return c.It().CODIGO_BARRA_BOLETO.left(44); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_BOLETO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_BOLETO; }),
        D8("DATA_PAGAMENTO_BOLETO", 100, [](const C &c) { return c.It().DATA_PAGAMENTO_BOLETO; }),
        M("VALOR_BRUTO", 108, 15, [](const C &c) { return c.Valores.Valor; }),
        B("referência do item", 123, 20, Referencia),
        B("NOSSO_NUMERO", 143, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
        Bl(163, 78),
    });
}

// The DARF, DARF Simples and GARE records have a single field for both amounts: 10.00 of interest
// and 2.50 of other amounts are written as 12.50. The GPS record writes the other amounts alone,
// and the DARJ record the interest alone.
Currency MoraEOutras(const C &c) { return c.It().VALOR_MORA + c.It().VALOR_OUTRAS_ENTIDADES; }

// Positions 1-132 of every segment N: the payment and the taxpayer; then the
// tax block of the lote's modality.
TRegistroCnab240 SegmentoN(const char *nome, const Campos &tributo)
{
    // The taxpayer's registration ends at 132 and the closing blanks start at 231, so `tributo`
    // must fill exactly 133-230, which is 98 columns. The payment date is the batch's, so the tax
    // items of one batch share it.
    return TRegistroCnab240(QString::fromUtf8(nome), 240, InicioSegmento("N") + Campos{
        B("referência do item", 18, 20, Referencia),
        Bl(38, 20),
        T("NOME_CONTRIBUINTE", 58, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }),
        D8("DATA_PAGAMENTO", 88, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("VALOR_BRUTO", 96, 15, [](const C &c) { return c.Valores.Valor; }),
        B("CODIGO_RECEITA_TRIBUTO", 111, 6, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 6),
        Z("TIPO_CONTRIBUINTE", 117, 2, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 2),
        Z("ID_CONTRIBUINTE", 119, 14, [](const C &c) { return Inscricao(c.It().ID_CONTRIBUINTE, 14); }),
    } + tributo + Campos{Bl(231, 10)});
}

TCampoCnab240 ModalidadeN(bool zeros)
{
    // One lambda feeds both kinds of field, so the two variants differ in how the same text is
    // written, not in its source. The GARE record asks for the first kind; DARF, GPS and DARF
    // Simples ask for the second.
    const auto f = [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; };
    return zeros ? Z("MODALIDADE_PAGAMENTO", 133, 2, f, 2) : B("MODALIDADE_PAGAMENTO", 133, 2, f, 2);
}

TRegistroCnab240 SegmentoN16()
{
    // The gross amount appears twice in the record: at 96 in the common part and again at 160 in
    // the tax block. Fine comes before interest here, and the 18 blanks from 213 end the block at
    // 230.
    return SegmentoN("Segmento N (DARF)", Campos{
        ModalidadeN(false),
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        B("NUMERO_REFERENCIA_TRIBUTO", 143, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
        M("VALOR_BRUTO", 160, 15, [](const C &c) { return c.Valores.Valor; }),
        M("MULTA", 175, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 190, 15, MoraEOutras),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 205, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Bl(213, 18),
    });
}

TRegistroCnab240 SegmentoN17()
{
    // The period takes 6 columns here against 8 in the two DARF records, so the amounts start
    // earlier, at 141. Amounts of other entities have their own field and are not added to the
    // interest.
    return SegmentoN("Segmento N (GPS)", Campos{
        ModalidadeN(false),
        Z("EXERCICIO", 135, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        M("VALOR_BRUTO", 141, 15, [](const C &c) { return c.Valores.Valor; }),
        M("VALOR_OUTRAS_ENTIDADES", 156, 15, [](const C &c) { return c.It().VALOR_OUTRAS_ENTIDADES; }),
        Zr(171, 15),
        Bl(186, 45),
    });
}

TRegistroCnab240 SegmentoN18()
{
    // The gross revenue is both written at 143 and used as the divisor of the percentage at 158,
    // so the two fields must keep reading the same value.
    return SegmentoN("Segmento N (DARF Simples)", Campos{
        ModalidadeN(false),
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        M("VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
        // The same share, rounded half to even, as Banco do Brasil's.
        Z("percentual", 158, 7, [](const C &c) {
            // A tax of 300.00 on a revenue of 10,000.00 gives 300, that is 3.00 percent with two
            // implied decimals. A revenue of zero makes the function throw, which is why the item
            // check refuses such an item beforehand.
            return PercentualDarfSimplesBrasil(c.Valores.Valor, c.It().VALOR_RECEITA_BRUTA_ACUMULADA);
        }),
        M("VALOR_BRUTO", 165, 15, [](const C &c) { return c.Valores.Valor; }),
        M("MULTA", 180, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 195, 15, MoraEOutras),
        Bl(210, 21),
    });
}

TRegistroCnab240 SegmentoN21()
{
    // The one tax block without a modality field: the state registration takes its place at 133.
    // Interest comes before the fine, the reverse of the DARF records, and the period closes the
    // block at 225-230.
    return SegmentoN("Segmento N (DARJ)", Campos{
        Z("INSCRICAO_ESTADUAL_TRIBUTO", 133, 8, [](const C &c) { return Inscricao(c.It().INSCRICAO_ESTADUAL_TRIBUTO, 8); }),
        Z("NUMERO_TITULO", 141, 16, [](const C &c) { return Inscricao(c.It().NUMERO_TITULO, 16); }),
        M("VALOR_BRUTO", 157, 15, [](const C &c) { return c.Valores.Valor; }),
        Zr(172, 15),
        M("VALOR_MORA", 187, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 202, 15, [](const C &c) { return c.It().MULTA; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 217, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Z("EXERCICIO", 225, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
    });
}

TRegistroCnab240 SegmentoN22()
{
    // Modalities 22, 23 and 24 share this table, and the modality written at 133 tells them apart.
    // The last two amounts have 14 columns, not 15, which brings the block to 229 and leaves a
    // single blank.
    return SegmentoN("Segmento N (GARE)", Campos{
        ModalidadeN(true),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 135, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Z("INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, [](const C &c) { return Inscricao(c.It().INSCRICAO_ESTADUAL_TRIBUTO, 12); }),
        Z("CODIGO_DIVIDA_ATIVA", 155, 13, [](const C &c) { return Inscricao(c.It().CODIGO_DIVIDA_ATIVA, 13); }),
        Z("EXERCICIO", 168, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        Z("NUMERO_PARCELA_NOTIFICACAO", 174, 13, [](const C &c) { return Inscricao(c.It().NUMERO_PARCELA_NOTIFICACAO, 13); }),
        M("VALOR_BRUTO", 187, 15, [](const C &c) { return c.Valores.Valor; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 202, 14, MoraEOutras),
        M("MULTA", 216, 14, [](const C &c) { return c.It().MULTA; }),
        Bl(230, 1),
    });
}

TRegistroCnab240 TrailerLote()
{
    // The first 8 columns come from InicioLote and the fixed zeros start at 60, so
    // ContagensTrailerLote has 9-59 to fill.
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240, InicioLote("5") + ContagensTrailerLote() + Campos{
        Fx(60, "000000"),
        Bl(66, 175),
    });
}

TRegistroCnab240 TrailerArquivo()
{
    // The record belongs to no lote, so just the bank code is written here and
    // ContagensTrailerArquivo has columns 4-29 to fill, lote number and record type included.
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Fx(1, "237", "CODIGO_BANCO")} + ContagensTrailerArquivo()
                                + Campos{Fx(30, "000000"), Bl(36, 205)});
}

QStringList SegmentosBradesco(const C &c)
{
    // The names returned are keys of the Segmentos table built in MontaLeiauteBradesco, so a name
    // changed in one place must change in the other. An item of modality 47, for example, needs
    // APIX, BQR, JPIX and J52QR.
    const QString m = Modalidade(c);
    if (ModalidadeEm(m, {"01", "02", "03", "41", "43", "44"})) return {QStringLiteral("A"), QStringLiteral("B")};
    if (m == QLatin1String("45"))
        return {QStringLiteral("APIX"), QStringLiteral("BPIX"), QStringLiteral("JPIX"), QStringLiteral("J52PIX")};
    if (m == QLatin1String("47"))
        return {QStringLiteral("APIX"), QStringLiteral("BQR"), QStringLiteral("JPIX"), QStringLiteral("J52QR")};
    if (ModalidadeEm(m, {"30", "31"})) return {QStringLiteral("J"), QStringLiteral("J52")};
    if (m == QLatin1String("11")) {
        // Segment W is added just when the FGTS flag equals 1; any other value leaves the item
        // with segment O alone.
        if (c.It().PAGAMENTO_FGTS == 1) return {QStringLiteral("O"), QStringLiteral("W")};
        return {QStringLiteral("O")};
    }
    // The key is put together from the modality, so 17 gives N17. This holds for these four
    // because each has its own table under that name.
    if (ModalidadeEm(m, {"16", "17", "18", "21"})) return {QStringLiteral("N") + m};
    if (ModalidadeEm(m, {"22", "23", "24"})) return {QStringLiteral("N22")};
    // An unknown modality has no records. The item check refuses it first, so that it is not
    // counted as sent without a line in the file.
    return {};
}

TLeiauteCnab240 MontaLeiauteBradesco()
{
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivo();
    l.HeaderLote = HeaderLote();
    l.TrailerLote = TrailerLote();
    l.TrailerArquivo = TrailerArquivo();
    // One builder serves several keys through its argument: SegmentoA gives A and APIX,
    // SegmentoBPix gives BPIX and BQR, and SegmentoJ52 gives three records that differ in the
    // two-digit type and the ending.
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA(false)},
        {QStringLiteral("APIX"), SegmentoA(true)},
        {QStringLiteral("B"), SegmentoB()},
        {QStringLiteral("BPIX"), SegmentoBPix(false)},
        {QStringLiteral("BQR"), SegmentoBPix(true)},
        {QStringLiteral("J"), SegmentoJ(false)},
        {QStringLiteral("JPIX"), SegmentoJ(true)},
        {QStringLiteral("J52"), SegmentoJ52("00", SacadorJ52())},
        {QStringLiteral("J52PIX"), SegmentoJ52("01", Campos{Bl(132, 109)})},
        {QStringLiteral("J52QR"), SegmentoJ52("01", QrCodeJ52())},
        {QStringLiteral("O"), SegmentoO()},
        // W is FEBRABAN's, as the generic layout writes it (1-3 the batch's bank).
        {QStringLiteral("W"), LeiauteCnab240Generico().Segmentos.at(QStringLiteral("W"))},
        {QStringLiteral("N16"), SegmentoN16()},
        {QStringLiteral("N17"), SegmentoN17()},
        {QStringLiteral("N18"), SegmentoN18()},
        {QStringLiteral("N21"), SegmentoN21()},
        {QStringLiteral("N22"), SegmentoN22()},
    };
    l.SegmentosDoItem = SegmentosBradesco;
    // Wrapped in a lambda because VersaoLote takes the modality as text, while the layout calls
    // with a context.
    l.VersaoLote = [](const C &c) { return VersaoLote(Modalidade(c)); };
    l.VerificaItem = VerificaItemCnab240Bradesco;
    l.Valores = ValoresItemCnab240;
    // The items of a lote are those of its service type and modality, as text.
    l.ItemDoLote = ItemDoLoteComoTexto;
    return l;
}

// The first ten characters of the title number without their first "-" and
// then their first "/" must be a number.
bool NumeroTituloValido(const QString &numero)
{
    // What matters is whether the text parses; the number itself is dropped. A title 123-4/5 is
    // cut to 12345 and passes, while 12-3-4 keeps its second dash and fails.
    double valor = 0;
    return TryStrToFloat(NumeroTituloCortado(numero), valor);
}

} // namespace

const TLeiauteCnab240 &LeiauteCnab240Bradesco()
{
    // A local static is built on the first call and, as C++ guarantees, just once even with
    // several threads. The returned reference therefore stays valid for the rest of the run.
    static const TLeiauteCnab240 leiaute = MontaLeiauteBradesco();
    return leiaute;
}

void VerificaItemCnab240Bradesco(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // Reporting does not end the check: the tests below all run, so one item can be refused with
    // several messages. Each message carries the title's and the supplier's numbers to identify
    // the row.
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    // There is no lote at hand here, so the modality comes from the item, passed through the same
    // conversion that the record tables apply to the lote's.
    const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
    const bool banco237 = Bradesco(item);
    const bool semAgencia = EmBranco(item.CODIGO_AGENCIA_FORNECEDOR) || EmBranco(item.DIGITO_AGENCIA_FORNECEDOR);
    const bool semConta = EmBranco(item.CONTA_CORRENTE) || EmBranco(item.DIGITO_CONTA_CORRENTE);
    const QString contaCompleta =
        QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

    if (ModalidadeEm(m, {"03", "41", "43", "44", "31"}) && EmBranco(item.CODIGO_BANCO_FORNECEDOR))
        log(QStringLiteral("Código banco fornecedor incorreto!"));
    // A bill of the bank itself must also name the branch and account; for a bill of another bank
    // these fields are not asked for.
    if (m == QLatin1String("31") && banco237 && (semAgencia || semConta)) log(contaCompleta);
    if (m == QLatin1String("02") && semAgencia) log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (ModalidadeEm(m, {"01", "05"}) && (semAgencia || semConta)) log(contaCompleta);
    // The branch digit is left out on purpose of the condition: a DOC or TED passes without it,
    // which is why semAgencia is not used here.
    if (ModalidadeEm(m, {"03", "41", "43", "44"})
        && (EmBranco(item.CODIGO_AGENCIA_FORNECEDOR) || semConta))
        log(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (m == QLatin1String("31") && banco237 && EmBranco(item.CARTEIRA))
        log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (m == QLatin1String("31") && banco237 && EmBranco(item.NOSSO_NUMERO))
        log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    // The title number is tested just for rows of TIPO D paid by modality 01 whose document type
    // is 01 or 03; for other rows it may be free text.
    if (item.TIPO == QLatin1String("D") && m == QLatin1String("01")
        && (item.TIPO_DOCUMENTO == QLatin1String("01") || item.TIPO_DOCUMENTO == QLatin1String("03"))
        && !NumeroTituloValido(item.NUMERO_TITULO))
        log(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, "
                           "este número de título não é válido!"));
    if (m == QLatin1String("31")) {
        // What identifies the bill depends on its bank: the bank's own number for 237, the free
        // field of the bar code for the others.
        const QString referencia =
            item.CODIGO_BANCO_FORNECEDOR == QLatin1String("237") ? item.NOSSO_NUMERO : item.CAMPO_LIVRE;
        // Four characters or fewer after trimming count as a bad reading: 0012 is refused and
        // 00123 passes.
        if (referencia.trimmed().size() <= 4 || EmBranco(item.DIGITO_CODIGO_BARRA) || EmBranco(item.CODIGO_INDICE))
            log(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (EmBranco(item.FATOR_VENCIMENTO))
            log(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }

    // What the file cannot carry: sending the batch without it would mark a
    // payment as sent that the bank never receives, and a longer field would
    // make a line the bank refuses.
    if (EmBranco(item.FINALIDADE_DOC))
        log(QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: "
                           "o item não pode ser enviado ao Bradesco!"));
    // Uses the same list as VersaoLote, so a modality that passes here also has a lote version.
    if (!ModalidadesBradesco().contains(m))
        log(QStringLiteral("A modalidade de pagamento %1 não existe no arquivo CNAB 240 do Bradesco: "
                           "o item não pode ser enviado!").arg(item.MODALIDADE_PAGAMENTO.trimmed()));
    // Thirty characters still fit the field in segment B and 31 are refused. Modality 45 needs no
    // such test, since its segment B writes the address in those columns.
    if (m == QLatin1String("47") && item.PIX_QRCODE.size() > 30)
        log(QStringLiteral("O QR code do PIX tem mais de 30 caracteres, mais do que o arquivo CNAB 240 do Bradesco "
                           "comporta: o item não pode ser enviado!"));
    // The percentage divides by this amount. Refusing the item here gives the user a message tied
    // to the row, where the division would throw in the middle of writing.
    if (m == QLatin1String("18") && item.VALOR_RECEITA_BRUTA_ACUMULADA.Raw() == 0)
        log(QStringLiteral("A receita bruta acumulada do DARF Simples está zerada: "
                           "não é possível calcular o percentual do tributo!"));
}

TGeradorRemessa GeradorRemessaBradescoCnab240()
{
    // The same check function is set here and in the layout, so the two cannot differ on which
    // items are acceptable.
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.LeLotes = true;
    g.VerificaItem = VerificaItemCnab240Bradesco;
    // The layout is fetched inside the lambda, so it is built when a file is first generated, not
    // when the generator is created. Rejections and finished lines go straight to the caller's
    // callbacks.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCnab240(LeiauteCnab240Bradesco(), r, rejeita, grava);
    };
    return g;
}
