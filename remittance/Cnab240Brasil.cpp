/*
 * Describes the CNAB 240 payment file of bank 001 as record tables whose fields read the writing
 * context when a line is produced. MontaLeiauteBrasil collects the tables by key, SegmentosBrasil
 * chooses the keys for an item, and the generator runs the shared layout through
 * GeraArquivoCnab240. The item check reports combinations of service and modality that do not go
 * together, and items that would fall outside the file. The DARF Simples percentage is also
 * computed here, in exact integer arithmetic, and the layout of bank 237 uses the same function.
 */
#include "remittance/Cnab240Brasil.h"
#include "remittance/CamposCnab240.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using namespace cnab240;

// Read from the lote, so the segment choice and the trailer see one modality for the whole lote.
// Compensacao and the item check read the item's instead.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO); }
// This number is the reference that segments A, J, O and N write for the item, so the four must
// keep taking it from here.
QString Sequencial(const TItemRemessa &i) { return QString::number(i.SEQUENCIAL_ITEM_PAGAMENTO); }
// Rows of TIPO D are the ones that may carry rebate and interest in segment B, and the ones whose
// service and modality are checked as a pair.
bool Titulo(const TItemRemessa &i) { return i.TIPO == QLatin1String("D"); }

// The modalities this layout writes and the records of one of their items.
const QStringList &ModalidadesBrasil()
{
    // Decides both whether an item is accepted and whether a lote has a version. A code added here
    // also needs a branch in SegmentosBrasil, or its items would have no records.
    static const QStringList m = {"01", "02", "03", "04", "05", "10", "30", "31", "11",
                                  "16", "17", "18", "21", "22", "23", "24"};
    return m;
}

// Positions 1-8 of every record of a lote: the bank, the lote, the record type.
Campos InicioLote(const char *tipo)
{
    // Fills columns 1-8 (3 for the bank, 4 for the lote number, 1 for the type), so a caller's
    // next field starts at 9.
    return Campos{
        Fx(1, "001", "CODIGO_BANCO"),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, tipo, kTipoRegistro),
    };
}

// Positions 1-14 of every detail segment.
Campos InicioSegmento(const char *letra)
{
    // Stops at column 14 because segment B goes its own way from 15 on. Segments A, J, O and N
    // therefore add the fixed fields of columns 15-17 themselves.
    return InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, letra),
    };
}

// The agreement code of both headers: its first 9 characters zero-filled,
// then the bank's product code 0126.
TCampoCnab240 Convenio()
{
    // Both headers call this, so the agreement code cannot differ between the file and its lotes.
    return B("CODIGO_CONVENIO_PAGAMENTO", 33, 20, [](const C &c) {
        // An agreement 123456 becomes 000123456 and then 0001234560126, 13 characters in a field
        // of 20. Cutting to 9 before filling keeps the product code at the same offset when the
        // stored code is longer.
        return PreencheZeros(c.Par().CODIGO_CONVENIO_PAGAMENTO.left(9), 9) + QStringLiteral("0126");
    });
}

TRegistroCnab240 HeaderArquivo()
{
    // The record stands outside every lote, so columns 4-7 hold a fixed 0000. BlocoEmpresa has
    // 18-102 to fill, between the blanks that end at 17 and the bank name at 103.
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Fx(1, "001", "CODIGO_BANCO"),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 9),
    } + BlocoEmpresa(Convenio()) + Campos{
        B("BANCO", 103, 30, [](const C &) { return QStringLiteral("BANCO DO BRASIL"); }),
        Bl(133, 10),
        Fx(143, "1"),
        D8("data de geração", 144, [](const C &c) { return c.Remessa->Agora; }),
        Z("hora de geração", 152, 6, [](const C &c) { return FormatDateTime(QStringLiteral("hhnnss"), c.Remessa->Agora); }),
        Z("NUMERO_PAGAMENTO", 158, 6, [](const C &c) { return c.Pag().NUMERO_PAGAMENTO; }),
        Fx(164, "030", "versão do leiaute do arquivo"),
        Fx(167, "00000", "densidade de gravação"),
        Bl(172, 54),
        Fx(226, "000"),
        Bl(229, 12),
    });
}

TRegistroCnab240 HeaderLote()
{
    // The version 020 is the same for every modality, so it is fixed text. The layout's VersaoLote
    // function repeats this value, and the two must be changed together.
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, InicioLote("1") + Campos{
        Fx(9, "C"),
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) { return c.Lote->FINALIDADE_DOC; }),
        Z("MODALIDADE_PAGAMENTO", 12, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        Fx(14, "020", "versão do leiaute do lote"),
        Bl(17, 1),
    } + BlocoEmpresa(Convenio()) + Campos{
        Bl(103, 40),
        T("ENDERECO", 143, 30, [](const C &c) { return c.Par().ENDERECO; }),
        Bl(173, 20),
        T("CIDADE", 193, 20, [](const C &c) { return c.Par().CIDADE; }),
        Z("CEP", 213, 5, [](const C &c) { return c.Par().CEP; }),
        Z("COMPLEMENTO_CEP", 218, 3, [](const C &c) { return c.Par().COMPLEMENTO_CEP; }),
        T("UF", 221, 2, [](const C &c) { return c.Par().UF; }),
        Bl(223, 18),
    });
}

// The clearing code of a credit: none within the bank and for the
// modalities that stay in it; for a DOC/TED (018) the bank's own choice by
// value, TED from 5,000.00 on and DOC (700) below.
QString Compensacao(const C &c)
{
    // Works on the item's own modality, bank and amounts; of the context, just the current item is
    // used.
    const TItemRemessa &i = c.It();
    // The bank code is compared as a number, so 001 and 1 both mean the bank itself. This test
    // comes first, so a stored clearing code is ignored for credits that stay in the bank.
    if (i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 1
        || ModalidadeEm(ModalidadeCnab240(i.MODALIDADE_PAGAMENTO), {"02", "04", "05"}))
        return QStringLiteral("000");
    if (i.CODIGO_COMPENSACAO.trimmed() == QLatin1String("018")) {
        // The limit is built from cents, 500000 being 5,000.00, which keeps the comparison free of
        // floating point.
        const Currency ted = Currency::FromCents(500000);
        // It is enough for either amount to reach the limit: 5,000.00 in one of them gives 018,
        // while 4,999.99 in both gives 700.
        return i.VALOR_DOCUMENTO >= ted || i.VALOR_BRUTO >= ted ? QStringLiteral("018") : QStringLiteral("700");
    }
    // A clearing code other than 018 is the user's choice and goes out as stored, cut to the 3
    // columns of the field.
    return TextoBanco(i.CODIGO_COMPENSACAO.left(3));
}

// The favoured party's account, 21-43; an "OP à disposição" (10) has none.
Campos ContaFavorecido(bool ordemDePagamento)
{
    // The 23 blanks match the width of the account fields below (3+5+1+12+1+1), so the name at
    // column 44 follows either form.
    if (ordemDePagamento) return Campos{Bl(21, 23)};
    return Campos{
        Z("CODIGO_BANCO_FORNECEDOR", 21, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
        Z("CODIGO_AGENCIA_FORNECEDOR", 24, 5, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }),
        B("DIGITO_AGENCIA_FORNECEDOR", 29, 1, [](const C &c) {
            // A DOC leaves the branch digit blank even if the row has one; the other modalities
            // write its first character.
            return Modalidade(c) == QLatin1String("03") ? QString() : c.It().DIGITO_AGENCIA_FORNECEDOR.left(1);
        }),
        Z("CONTA_CORRENTE", 30, 12, [](const C &c) { return c.It().CONTA_CORRENTE; }),
        B("DIGITO_CONTA_CORRENTE", 42, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 0); }),
        B("DIGITO_CONTA_CORRENTE", 43, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 1); }),
    };
}

TRegistroCnab240 SegmentoA(bool ordemDePagamento)
{
    // ContaFavorecido fills 21-43 and PagamentoSegmentoA has 94-177, between the item number and
    // the blanks at 178. The flag changes just the account columns, which is why modality 10 needs
    // a table of its own.
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento("A") + Campos{
        Fx(15, "0"),
        Fx(16, "00"),
        Z("CODIGO_COMPENSACAO", 18, 3, Compensacao),
    } + ContaFavorecido(ordemDePagamento) + Campos{
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, [](const C &c) { return Sequencial(c.It()); }),
    } + PagamentoSegmentoA() + Campos{
        Bl(178, 52),
        Fx(230, "0"),
        Bl(231, 10),
    });
}

// Titulo decides row by row: a row of TIPO D with a rebate of 10.00 writes it, and any other row
// writes zero. The discounts need no such test here because they come from the amounts in the
// context, not from the row.
TRegistroCnab240 SegmentoB()
{
    // A transfer carries no charges: its rebate and interest stay at zero
    // whatever the row holds, like its surcharges and discounts.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioSegmento("B") + FavorecidoSegmentoB() + Campos{
        Bl(63, 20),
    } + EnderecoSegmentoB() + Campos{
        M("ABATIMENTO", 151, 15, [](const C &c) { return Titulo(c.It()) ? c.It().ABATIMENTO : Currency(); }),
        M("descontos", 166, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("VALOR_MORA", 181, 15, [](const C &c) { return Titulo(c.It()) ? c.It().VALOR_MORA : Currency(); }),
        Zr(196, 15),
        Bl(211, 30),
    });
}

TRegistroCnab240 SegmentoJ()
{
    // The due date in columns 92-99 is the same one given to CodigoBarrasCnab240, so a change of
    // date field has to be made in both. ValoresSegmentoJ has 100-182 to fill before the item
    // number at 183.
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento("J") + Campos{
        Fx(15, "0"),
        Fx(16, "00"),
        Z("código de barras", 18, 44,
          [](const C &c) { return CodigoBarrasCnab240(c.It(), c.It().DATA_VENCIMENTO_SEM_FORMATO); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
    } + ValoresSegmentoJ() + Campos{
        T("SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, [](const C &c) { return Sequencial(c.It()); }),
        B("NOSSO_NUMERO", 203, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
        Z("CODIGO_INDICE", 223, 2, [](const C &c) { return c.It().CODIGO_INDICE; }),
        Bl(225, 16),
    });
}

TRegistroCnab240 SegmentoO()
{
    // The bar code is cut to 44 characters before its text is cleaned. The payment date is the
    // batch's, not the item's, and the 78 blanks from 163 close the record at 240.
    return TRegistroCnab240(QStringLiteral("Segmento O"), 240, InicioSegmento("O") + Campos{
        Fx(15, "0"),
        Fx(16, "00"),
        B("CODIGO_BARRA_BOLETO", 18, 44,
          [](const C &c) { return TextoBancoSemAcento(c.It().CODIGO_BARRA_BOLETO.left(44)); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        D8("DATA_PAGAMENTO", 100, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("VALOR_BRUTO", 108, 15, [](const C &c) { return c.Valores.Valor; }),
        T("SEQUENCIAL_ITEM_PAGAMENTO", 123, 20, [](const C &c) { return Sequencial(c.It()); }),
        B("NOSSO_NUMERO", 143, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
        Bl(163, 78),
    });
}

// Used where a tax record has one field for both amounts: 8.00 of interest and 1.50 of other
// amounts are written as 9.50.
Currency MoraEOutras(const C &c) { return c.It().VALOR_MORA + c.It().VALOR_OUTRAS_ENTIDADES; }

// Positions 1-132 of every segment N: the payment and the taxpayer.
Campos InicioSegmentoN()
{
    // Ends at 132. Each tax segment must then fill 133-240 itself, closing blanks included,
    // because nothing is appended after its block.
    return InicioSegmento("N") + Campos{
        Fx(15, "0"),
        Fx(16, "00"),
        T("SEQUENCIAL_ITEM_PAGAMENTO", 18, 20, [](const C &c) { return Sequencial(c.It()); }),
        Bl(38, 20),
        T("NOME_CONTRIBUINTE", 58, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }),
        D8("DATA_PAGAMENTO", 88, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("VALOR_BRUTO", 96, 15, [](const C &c) { return c.Valores.Valor; }),
        Z("CODIGO_RECEITA_TRIBUTO", 111, 6, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 6),
        Z("TIPO_CONTRIBUINTE", 117, 2, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 2),
        Z("ID_CONTRIBUINTE", 119, 14, [](const C &c) { return Inscricao(c.It().ID_CONTRIBUINTE, 14); }),
    };
}

TCampoCnab240 ModalidadeN(bool zeros)
{
    // Both variants read the lote's modality through the same lambda and cover columns 133-134;
    // the flag changes how the text is written. Only the GARE-SP record asks for the first one.
    const auto f = [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; };
    return zeros ? Z("MODALIDADE_PAGAMENTO", 133, 2, f, 2) : B("MODALIDADE_PAGAMENTO", 133, 2, f, 2);
}

TRegistroCnab240 SegmentoN16()
{
    // The gross amount is written at 96 and again at 160. After the due date, 28 blanks from 213
    // bring the record to 240.
    return TRegistroCnab240(QStringLiteral("Segmento N (DARF)"), 240, InicioSegmentoN() + Campos{
        ModalidadeN(false),
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        Z("NUMERO_REFERENCIA_TRIBUTO", 143, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
        M("VALOR_BRUTO", 160, 15, [](const C &c) { return c.Valores.Valor; }),
        M("MULTA", 175, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 190, 15, MoraEOutras),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 205, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Bl(213, 28),
    });
}

TRegistroCnab240 SegmentoN17()
{
    // The period has 6 columns here, not the 8 of the DARF records, so the amounts begin at 141.
    // The field at 171 is fixed at zero.
    return TRegistroCnab240(QStringLiteral("Segmento N (GPS)"), 240, InicioSegmentoN() + Campos{
        ModalidadeN(false),
        Z("EXERCICIO", 135, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        M("VALOR_BRUTO", 141, 15, [](const C &c) { return c.Valores.Valor; }),
        M("VALOR_OUTRAS_ENTIDADES", 156, 15, [](const C &c) { return c.It().VALOR_OUTRAS_ENTIDADES; }),
        Zr(171, 15),
        Bl(186, 55),
    });
}

TRegistroCnab240 SegmentoN18()
{
    return TRegistroCnab240(QStringLiteral("Segmento N (DARF Simples)"), 240, InicioSegmentoN() + Campos{
        ModalidadeN(false),
        Z("EXERCICIO", 135, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
        M("VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
        Z("percentual", 158, 7, [](const C &c) {
            // Throws when the accumulated revenue is zero, so such an item fails while its line is
            // being produced. Otherwise 150.00 on 10,000.00 gives 150, that is 1.50 percent.
            return PercentualDarfSimplesBrasil(c.Valores.Valor, c.It().VALOR_RECEITA_BRUTA_ACUMULADA);
        }),
        M("VALOR_BRUTO", 165, 15, [](const C &c) { return c.Valores.Valor; }),
        M("MULTA", 180, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 195, 15, MoraEOutras),
        Bl(210, 31),
    });
}

TRegistroCnab240 SegmentoN21()
{
    // This record has no modality field: the state registration starts at 133 in its place. The
    // period comes last, at 225, and 10 blanks follow it.
    return TRegistroCnab240(QStringLiteral("Segmento N (DARJ)"), 240, InicioSegmentoN() + Campos{
        Z("INSCRICAO_ESTADUAL_TRIBUTO", 133, 8, [](const C &c) { return Inscricao(c.It().INSCRICAO_ESTADUAL_TRIBUTO, 8); }),
        Z("NUMERO_TITULO", 141, 16, [](const C &c) { return Inscricao(c.It().NUMERO_TITULO, 16); }),
        M("VALOR_BRUTO", 157, 15, [](const C &c) { return c.Valores.Valor; }),
        Zr(172, 15),
        M("VALOR_MORA", 187, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 202, 15, [](const C &c) { return c.It().MULTA; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 217, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Z("EXERCICIO", 225, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoN22()
{
    // Serves modalities 22, 23 and 24, told apart by the code at 133. Interest and fine have 14
    // columns each, not 15, so they end at 229 and 11 blanks remain.
    return TRegistroCnab240(QStringLiteral("Segmento N (GARE-SP)"), 240, InicioSegmentoN() + Campos{
        ModalidadeN(true),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 135, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Z("INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, [](const C &c) { return Inscricao(c.It().INSCRICAO_ESTADUAL_TRIBUTO, 12); }),
        Z("CODIGO_DIVIDA_ATIVA", 155, 13, [](const C &c) { return Inscricao(c.It().CODIGO_DIVIDA_ATIVA, 13); }),
        Z("EXERCICIO", 168, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        Z("NUMERO_PARCELA_NOTIFICACAO", 174, 13, [](const C &c) { return Inscricao(c.It().NUMERO_PARCELA_NOTIFICACAO, 13); }),
        M("VALOR_BRUTO", 187, 15, [](const C &c) { return c.Valores.Valor; }),
        M("VALOR_MORA e VALOR_OUTRAS_ENTIDADES", 202, 14, MoraEOutras),
        M("MULTA", 216, 14, [](const C &c) { return c.It().MULTA; }),
        Bl(230, 11),
    });
}

TRegistroCnab240 TrailerLote()
{
    // InicioLote ends at 8 and the notice number starts at 60, which leaves 9-59 to
    // ContagensTrailerLote.
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240, InicioLote("5") + ContagensTrailerLote() + Campos{
        // The notice number only a bill lote carries.
        campo::Exato<C>(QStringLiteral("número do aviso de débito"), 60, 6, [](const C &c) {
            // Both results are six characters long, so they fill columns 60-65 exactly: zeros for
            // a lote of bills, spaces for any other.
            return ModalidadeEm(Modalidade(c), {"30", "31"}) ? QStringLiteral("000000") : QString(6, QLatin1Char(' '));
        }),
        Bl(66, 175),
    });
}

TRegistroCnab240 TrailerArquivo()
{
    // Just the bank code is given here; ContagensTrailerArquivo has columns 4-29 to fill before
    // the fixed zeros at 30.
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Fx(1, "001", "CODIGO_BANCO")} + ContagensTrailerArquivo()
                                + Campos{Fx(30, "000000"), Bl(36, 205)});
}

QStringList SegmentosBrasil(const C &c)
{
    // The names must be keys of the table in MontaLeiauteBrasil. Modality 30, for example, needs J
    // and J52.
    const QString m = Modalidade(c);
    if (ModalidadeEm(m, {"01", "02", "03", "04", "05"})) return {QStringLiteral("A"), QStringLiteral("B")};
    // An OP differs from the other credits in segment A alone, which leaves the account blank;
    // segment B is the shared one.
    if (m == QLatin1String("10")) return {QStringLiteral("A10"), QStringLiteral("B")};
    if (ModalidadeEm(m, {"30", "31"})) return {QStringLiteral("J"), QStringLiteral("J52")};
    if (m == QLatin1String("11")) {
        // A bar-code payment gets the additional segment W just when its FGTS flag is 1.
        if (c.It().PAGAMENTO_FGTS == 1) return {QStringLiteral("O"), QStringLiteral("W")};
        return {QStringLiteral("O")};
    }
    // The key is formed from the code, so 21 gives N21; this works because each of these four has
    // a table under that name. Modalities 22 to 24 share one and need the separate line below.
    if (ModalidadeEm(m, {"16", "17", "18", "21"})) return {QStringLiteral("N") + m};
    if (ModalidadeEm(m, {"22", "23", "24"})) return {QStringLiteral("N22")};
    return {};
}

TLeiauteCnab240 MontaLeiauteBrasil()
{
    // The assembled layout is returned by value and kept by LeiauteCnab240Brasil, so this runs
    // once. The keys given to Segmentos are the names SegmentosBrasil returns.
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivo();
    l.HeaderLote = HeaderLote();
    l.TrailerLote = TrailerLote();
    l.TrailerArquivo = TrailerArquivo();
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA(false)}, {QStringLiteral("A10"), SegmentoA(true)},
        {QStringLiteral("B"), SegmentoB()},      {QStringLiteral("J"), SegmentoJ()},
        // J-52 and W are FEBRABAN's, as the generic layout writes them.
        {QStringLiteral("J52"), LeiauteCnab240Generico().Segmentos.at(QStringLiteral("J52"))},
        {QStringLiteral("O"), SegmentoO()},
        {QStringLiteral("W"), LeiauteCnab240Generico().Segmentos.at(QStringLiteral("W"))},
        {QStringLiteral("N16"), SegmentoN16()},
        {QStringLiteral("N17"), SegmentoN17()},  {QStringLiteral("N18"), SegmentoN18()},
        {QStringLiteral("N21"), SegmentoN21()},  {QStringLiteral("N22"), SegmentoN22()},
    };
    l.SegmentosDoItem = SegmentosBrasil;
    // The version does not depend on the modality, but an unlisted one gets empty text, not 020,
    // so the caller can tell that the layout does not carry it.
    l.VersaoLote = [](const C &c) {
        return ModalidadesBrasil().contains(Modalidade(c)) ? QStringLiteral("020") : QString();
    };
    l.VerificaItem = VerificaItemCnab240Brasil;
    l.Valores = ValoresItemCnab240;
    // The items of a lote are those of its service type and modality, as text.
    l.ItemDoLote = ItemDoLoteComoTexto;
    return l;
}

} // namespace

const TLeiauteCnab240 &LeiauteCnab240Brasil()
{
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    // C++ makes the initialisation of a local static safe between threads.
    static const TLeiauteCnab240 leiaute = MontaLeiauteBrasil();
    return leiaute;
}

QString PercentualDarfSimplesBrasil(Currency valor, Currency receitaBruta)
{
    // Must come before the division, since dividing an integer by zero is undefined in C++ and
    // would not raise an exception that a caller could catch.
    if (receitaBruta.Raw() == 0)
        throw ECampoRemessa(QStringLiteral(
            "A receita bruta acumulada do DARF Simples está zerada: não é possível calcular o percentual do tributo!"));
    // Both amounts have the same scale, so it cancels out, and the factor 10000 leaves hundredths
    // of a percent. The 128-bit type is needed because a large amount times 10000 can exceed 64
    // bits.
    __int128 n = __int128(valor.Raw()) * 10000;
    __int128 d = receitaBruta.Raw();
    // Moves a negative sign to the numerator, so that from here on the divisor is positive and the
    // tests on the remainder hold.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Division truncates toward zero and the remainder takes the sign of the numerator, so a
    // negative share needs the adjustment below.
    __int128 q = n / d;
    __int128 r = n % d;
    // With n = -7 and d = 2 the division gives q = -3 and r = -1, which becomes q = -4 and r = 1.
    if (r < 0) {   // floor, so that the half is judged on a non-negative rest
        q -= 1;
        r += d;
    }
    // Rounds up past the half, and at exactly the half just when q is odd. A tax of 5.00 on
    // 20,000.00 is 2.5 and stays 2, while 7.00 on 20,000.00 is 3.5 and becomes 4.
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) q += 1;
    // The digits are padded before the sign is put in front, so -150 gives -0000150 and the minus
    // does not end up between the zeros.
    if (q < 0) return QStringLiteral("-") + PreencheZeros(QString::number(qint64(-q)), 7);
    // Returned without leading zeros, so 300 stays 300; the column width is the business of the
    // field that writes it. The cast is there because QString::number has no 128-bit form.
    return QString::number(qint64(q));
}

void VerificaItemCnab240Brasil(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // A rejection does not stop the function, so an item that breaks several rules gets a message
    // for each, tied to its title and supplier numbers.
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    // The pairings below compare the codes as stored in the row; just the test against the
    // modality list converts them first.
    const QString &m = item.MODALIDADE_PAGAMENTO;
    const QString &servico = item.FINALIDADE_DOC;
    // The pairing of service and modality is demanded of rows of TIPO D; the checks after this
    // block apply to every row.
    if (Titulo(item)) {
        const bool boleto = m == QLatin1String("30") || m == QLatin1String("31");
        // Modality 04 is accepted with service 30 and nothing else, while the next test works the
        // other way round: modality 05 is accepted with any service but 20.
        if (m == QLatin1String("04") && servico != QLatin1String("30"))
            log(QStringLiteral("Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"));
        if (m == QLatin1String("05") && servico == QLatin1String("20"))
            log(QStringLiteral("Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"));
        if (boleto && servico != QLatin1String("98"))
            log(QStringLiteral("Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"));
        // Asked just when the service is already right, so a bill with the wrong service gets the
        // message about the service and not this one as well.
        if (boleto && servico == QLatin1String("98") && EmBranco(item.CAMPO_LIVRE))
            log(QStringLiteral("Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"));
    }
    // An item outside every lote, or in a lote without records, would be
    // marked sent without reaching the bank.
    if (EmBranco(servico))
        log(QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: "
                           "o item não pode ser enviado ao Banco do Brasil!"));
    // The code is converted before the lookup, as Modalidade does for the lote, so an item is
    // judged by the same form that later selects its records. The message shows the code as the
    // user entered it, trimmed.
    if (!EmBranco(m) && !ModalidadesBrasil().contains(ModalidadeCnab240(m)))
        log(QStringLiteral("A modalidade de pagamento %1 não existe no arquivo do Banco do Brasil: "
                           "o item não pode ser enviado!").arg(m.trimmed()));
}

TGeradorRemessa GeradorRemessaBrasil()
{
    // The check set here is the same function the layout holds, so items are judged by one set of
    // rules in both places.
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.LeLotes = true;
    g.VerificaItem = VerificaItemCnab240Brasil;
    // Captures nothing and asks for the layout when it runs, so creating the generator does not
    // build the tables. The engine's result is returned to the caller unchanged.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCnab240(LeiauteCnab240Brasil(), r, rejeita, grava);
    };
    return g;
}
