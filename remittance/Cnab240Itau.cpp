/*
 * Builds bank 341's 240-character records as tables of fields with fixed positions, and supplies
 * the amounts and checks that go with them. The lote's modality leads most decisions: it selects
 * the segments, the meaning of the nominal value and the contents of several fields.
 * ValoresItemCnab240Itau works out gross, surcharges and reductions for an item, and the tables
 * and lote totals read the result through c.Valores. GeradorRemessaItau hands over the two rounds
 * of checks together with the writer. The groups of modalities, the segment names and the table
 * keys must stay in step, or an accepted item would have no record.
 */
#include "remittance/Cnab240Itau.h"
#include "remittance/CamposCnab240.h"
#include "remittance/Cnab240Brasil.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using namespace cnab240;

// The comparison is exact, without trimming. It decides whether an item can have surcharges and
// reductions at all, and whether the early checks apply to it.
bool Titulo(const TItemRemessa &i) { return i.TIPO == QLatin1String("D"); }
QString ModalidadeItem(const TItemRemessa &i) { return ModalidadeCnab240(i.MODALIDADE_PAGAMENTO); }
// Reads the lote's modality, whereas ModalidadeItem reads an item's. The tables use this one so
// that the details agree with the header they stand under.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO); }
QString Sequencial(const C &c) { return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO); }

// Includes 45 and 47, the PIX modalities. As a result 47 counts as a credit for its value,
// although SegmentosItau also gives it the J segments.
bool Credito(const QString &m)
{
    return ModalidadeEm(m, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60", "45", "47"});
}
bool Boleto(const QString &m) { return ModalidadeEm(m, {"30", "31"}); }
bool Conta(const QString &m) { return ModalidadeEm(m, {"13", "19", "28"}); }
// The four groups do not overlap. A modality added to this one also needs a table keyed "N" plus
// its number, because SegmentosItau composes the name that way.
bool Tributo(const QString &m) { return ModalidadeEm(m, {"17", "16", "18", "22", "25", "27"}); }
// Accepts exactly the modalities for which SegmentosItau returns segments. VerificaItemCnab240Itau
// relies on this to refuse the rest.
bool ModalidadeItau(const QString &m) { return Credito(m) || Boleto(m) || Conta(m) || Tributo(m); }

// An amount in whole cents, zero-filled; a longer amount stays longer and is
// refused by the field that holds it.
QString Centavos(Currency valor, int largura)
{
    // An amount of 12.34 at width 10 becomes "0000001234". Half a cent rounds away from zero, so
    // 0.125 becomes 13 cents.
    return PreencheZeros(QString::number(valor.CentsHalfAwayFromZero()), largura);
}

// The face value of an item: a credit pays its gross value, a bill or tax
// its value before charges and reductions.
Currency ValorNominal(const C &c)
{
    // With a gross of 100, surcharges of 5 and reductions of 10, a credit gives 100 and a bill 100
    // - 5 + 10 = 105. The same function feeds the lote total, so details and trailer agree.
    if (Credito(Modalidade(c))) return c.Valores.Valor;
    return c.Valores.Valor - c.Valores.Acrescimos + c.Valores.Reducoes;
}

// Both times of day are dropped first, so 23:00 to 01:00 on the next day counts as 1. The result
// is negative when the second date is the earlier one.
int Dias(TDateTime de, TDateTime ate) { return int(ate.DateOnly().Value() - de.DateOnly().Value()); }

// Positions 1-8 of every record of a lote.
Campos InicioLote(const char *tipo)
{
    // The type character is "1" for the lote header, "3" for a detail and "5" for the lote
    // trailer.
    return Campos{
        Fx(1, "341", "CODIGO_BANCO"),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, tipo, kTipoRegistro),
    };
}

// Positions 1-17 of every detail segment.
Campos InicioSegmento(const char *letra)
{
    // Positions 15-17 are fixed to zeros here. The B segments put other contents there, so they
    // start from InicioLote and add the sequence and letter themselves.
    return InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, letra),
        Fx(15, "000"),
    };
}

// Positions 18-102 of both headers: the company and its account.
Campos Empresa()
{
    // The check digit stands at 72 behind a blank at 71, and a longer digit is cut to its first
    // character. The same fields serve both headers.
    return Campos{
        Z("TIPO_INSCRICAO_EMPRESA", 18, 1, [](const C &c) { return QString::number(c.Par().TIPO_INSCRICAO_EMPRESA); }),
        Z("CNPJ_EMPRESA", 19, 14, [](const C &c) { return Inscricao(c.Par().CNPJ_EMPRESA, 14); }),
        Bl(33, 20),
        Z("CODIGO_AGENCIA", 53, 5, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 5),
        Bl(58, 1),
        Z("NUMERO_CONTA", 59, 12, [](const C &c) { return c.Par().NUMERO_CONTA; }, 12),
        Bl(71, 1),
        Z("DIGITO_CONTA", 72, 1, [](const C &c) { return MaiusculasAscii(c.Par().DIGITO_CONTA.left(1)); }),
        T("RAZAO_SOCIAL_EMPRESA", 73, 30, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
    };
}

TRegistroCnab240 HeaderArquivo()
{
    // Date and time are both taken from Agora, the batch's single moment, so they cannot fall on
    // different sides of midnight.
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Fx(1, "341", "CODIGO_BANCO"),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 6),
        Fx(15, "080", "versão do leiaute do arquivo"),
    } + Empresa() + Campos{
        B("BANCO", 103, 30, [](const C &) { return QStringLiteral("BANCO ITAU SA"); }),
        Bl(133, 10),
        Fx(143, "1"),
        D8("data de geração", 144, [](const C &c) { return c.Remessa->Agora; }),
        Z("hora de geração", 152, 6, [](const C &c) { return FormatDateTime(QStringLiteral("hhnnss"), c.Remessa->Agora); }),
        Zr(158, 14),
        Bl(172, 69),
    });
}

TRegistroCnab240 HeaderLote()
{
    // Version 040 here is the same value that VersaoLote returns for known modalities in
    // MontaLeiauteItau; change the two together.
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, InicioLote("1") + Campos{
        Fx(9, "C"),
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) { return c.Lote->FINALIDADE_DOC; }),
        Z("MODALIDADE_PAGAMENTO", 12, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        Fx(14, "040", "versão do leiaute do lote"),
        Bl(17, 1),
    } + Empresa() + Campos{
        Bl(103, 40),
        T("ENDERECO", 143, 30, [](const C &c) { return c.Par().ENDERECO; }),
        Fx(173, "00000"),
        Bl(178, 15),
        T("CIDADE", 193, 20, [](const C &c) { return c.Par().CIDADE; }),
        Z("CEP", 213, 5, [](const C &c) { return c.Par().CEP; }),
        Z("COMPLEMENTO_CEP", 218, 3, [](const C &c) { return c.Par().COMPLEMENTO_CEP; }),
        T("UF", 221, 2, [](const C &c) { return c.Par().UF; }),
        Bl(223, 18),
    });
}

// Positions 18-43 of segment A: the payee's account as the bank reads it.
QString ContaFavorecido(const C &c)
{
    // Each way out of this function must return exactly 26 characters, because the table holds the
    // account as one field at 18-43.
    const TItemRemessa &i = c.It();
    const QString m = Modalidade(c);
    // A transfer by PIX key has no account to show: "009" and 23 blanks fill the 26 positions, and
    // the key itself goes in segment B.
    if (m == QLatin1String("45")) return QStringLiteral("009") + QString(23, QLatin1Char(' '));
    QString r = QStringLiteral("000") + PreencheZeros(i.CODIGO_BANCO_FORNECEDOR, 3);
    const QString digito = i.DIGITO_CONTA_CORRENTE.trimmed();
    // An account at bank 341 has its own shape. Agency 1234, account 56789 and digit 0 give
    // "000341", "01234", " 0000000", "56789" and " 0", which is 26 characters.
    if (i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 341) {
        r += QStringLiteral("0") + PreencheZeros(i.CODIGO_AGENCIA_FORNECEDOR.left(4), 4) + QStringLiteral(" 0000000");
        // For 02 and 10 the account and digit become zeros in the same 7 positions, whatever the
        // item holds.
        if (ModalidadeEm(m, {"02", "10"})) return r + QStringLiteral("00000 0");
        const QString conta = PreencheZeros(i.CONTA_CORRENTE, 5);
        // PreencheZeros pads but does not cut, so 123456 is still 6 long here. Throwing prevents a
        // shortened number from pointing to another account.
        if (conta.size() > 5)
            throw ECampoRemessa(QStringLiteral("A conta corrente %1 do favorecido tem mais de 5 dígitos, "
                                               "que o Itaú não aceita para uma conta no próprio banco!")
                                    .arg(i.CONTA_CORRENTE.trimmed()));
        return r + conta + QStringLiteral(" ") + PreencheEspacos(digito.left(1), 1);
    }
    // For other banks the agency takes 5 positions and the account 12, which with the first 6 and
    // a blank makes 24. The last two are left for the digit.
    r += PreencheZeros(i.CODIGO_AGENCIA_FORNECEDOR.left(5), 5) + QStringLiteral(" ")
         + PreencheZeros(i.CONTA_CORRENTE.left(12), 12);
    // A digit of two characters fills both remaining positions. A single one goes in the second
    // behind a blank, and an empty one leaves two blanks, so the length stays 26.
    if (digito.size() >= 2) return r + digito.left(2);
    return r + QStringLiteral(" ") + PreencheEspacos(digito.left(1), 1);
}

TRegistroCnab240 SegmentoA()
{
    // The amount at 120 is the gross value. The surcharges and reductions of c.Valores have no
    // field in this record.
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento("A") + Campos{
        campo::Exato<C>(QStringLiteral("conta do favorecido"), 18, 26, ContaFavorecido),
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, Sequencial),
        D8("DATA_PAGAMENTO_SEM_FORMATO", 94, [](const C &c) { return c.It().DATA_PAGAMENTO_SEM_FORMATO; }),
        Fx(102, "009"),
        campo::Exato<C>(QStringLiteral("CODIGO_ISPB"), 105, 15, [](const C &c) {
            // Both branches return 15 characters: for PIX, the 8 of CODIGO_ISPB and 7 fixed ones;
            // otherwise zeros.
            if (ModalidadeEm(Modalidade(c), {"45", "47"}))
                return PreencheZeros(c.It().CODIGO_ISPB, 8) + QStringLiteral("0400000");
            return QString(15, QLatin1Char('0'));
        }),
        M("VALOR_BRUTO", 120, 15, [](const C &c) { return c.Valores.Valor; }),
        Bl(135, 20),
        Zr(155, 8, kDataRealPagamento),
        Zr(163, 15, kValorRealPagamento),
        Bl(178, 20),
        Fx(198, "000000"),
        Z("CNPJ_FAVORECIDO", 204, 14, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 14); }),
        Bl(218, 12),
        Fx(230, "0"),
        Bl(231, 10),
    });
}

// Positions 33-127 of segment B: the supplier's address.
Campos EnderecoB()
{
    // Shared by the ordinary and the tax form of segment B, so a change of position here moves
    // both. The caller continues at 128.
    return Campos{
        Ta("ENDERECO_FORNECEDOR", 33, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; }),
        Bl(63, 20),
        Ta("BAIRRO_FORNECEDOR", 83, 15, [](const C &c) { return c.It().BAIRRO_FORNECEDOR; }),
        Ta("CIDADE_FORNECEDOR", 98, 20, [](const C &c) { return c.It().CIDADE_FORNECEDOR; }),
        Z("CEP_FORNECEDOR", 118, 8, [](const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR).left(8); }),
        B("UF_FORNECEDOR", 126, 2, [](const C &c) { return MaiusculasAscii(c.It().UF_FORNECEDOR); }),
    };
}

TRegistroCnab240 SegmentoB()
{
    // Starts from InicioLote because positions 15-17 hold the key type, where InicioSegmento would
    // put zeros.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, "B"),
        B("TIPO_CHAVE", 15, 3, [](const C &c) {
            // Position 128 makes the same test for 45, so the key type appears together with a PIX
            // key, and is blank when that field holds the e-mail.
            return Modalidade(c) == QLatin1String("45") ? c.It().TIPO_CHAVE : QString();
        }),
        Z("TIPO_PESSOA_FAVORECIDO", 18, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 19, 14, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 14); }),
    } + EnderecoB() + Campos{
        B("CHAVE_PIX ou EMAIL_FORNECEDOR", 128, 100, [](const C &c) {
            if (Modalidade(c) == QLatin1String("45")) return MaiusculasAscii(c.It().CHAVE_PIX);
            return TextoBancoSemAcento(c.It().EMAIL_FORNECEDOR.left(100));
        }),
        Bl(228, 13),
    });
}

// The tax B: the address, and for a GARE (22) the phone, the charges and
// the lawyer's fee.
TRegistroCnab240 SegmentoBTributo(bool gare)
{
    // The argument is settled when the layout is built, giving two separate tables, BN and BN22.
    // Either ending must fill the 113 positions from 128: for a GARE that is 11 + 14 + 14 + 74.
    Campos fim;
    if (gare)
        fim = Campos{
            B("FONE_FORNECEDOR", 128, 11, [](const C &c) { return SomenteDigitos(c.It().FONE_FORNECEDOR).left(11); }),
            M("acréscimos", 139, 14, [](const C &c) { return c.Valores.Acrescimos; }),
            M("VALOR_HONORARIO", 153, 14, [](const C &c) { return c.It().VALOR_HONORARIO; }),
            Bl(167, 74),
        };
    else
        fim = Campos{Bl(128, 113)};
    return TRegistroCnab240(QStringLiteral("Segmento B (tributo)"), 240, InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, "B"),
        Bl(15, 18),
    } + EnderecoB() + fim);
}

// Positions 18-61 of segment J: the bar code, or zeros for a PIX QR code.
QString CodigoBarras(const C &c)
{
    // The parts must add up to 44: 3 for the bank, 1 for "9", 1 for the check digit, 4 for the due
    // factor, 10 for the value and 25 for the free field.
    const TItemRemessa &i = c.It();
    // A QR code payment has no bar code. Its content travels in the J-52 record that SegmentosItau
    // places after this one.
    if (Modalidade(c) == QLatin1String("47")) return QString(44, QLatin1Char('0'));
    return PreencheZeros(i.CODIGO_BANCO_FORNECEDOR, 3) + QStringLiteral("9")
           + PreencheZeros(i.DIGITO_CODIGO_BARRA.left(1), 1) + PreencheZeros(i.FATOR_VENCIMENTO, 4)
           + Centavos(i.VALOR_DOCUMENTO, 10) + PreencheEspacos(TextoBancoSemAcento(i.CAMPO_LIVRE), 25);
}

TRegistroCnab240 SegmentoJ()
{
    // Both this record and its J-52 carry the letter J at position 14. What follows at 18 tells
    // them apart: the bar code here, "52" there.
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento("J") + Campos{
        campo::Exato<C>(QStringLiteral("código de barras"), 18, 44, CodigoBarras),
        T("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 92, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        M("valor nominal", 100, 15, ValorNominal),
        M("descontos", 115, 15, [](const C &c) { return c.Valores.Reducoes; }),
        M("VALOR_MORA e MULTA", 130, 15, [](const C &c) { return c.It().VALOR_MORA + c.It().MULTA; }),
        D8("DATA_PAGAMENTO", 145, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        M("valor do pagamento", 153, 15, ValorNominal),
        Zr(168, 15),
        T("SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, Sequencial),
        Bl(203, 38),
    });
}

TRegistroCnab240 SegmentoJ52(bool pix)
{
    // The two endings start at 132 and both take 109 positions: 77 + 32 for PIX, 1 + 15 + 40 + 53
    // for the guarantor of a bill.
    Campos fim;
    if (pix)
        fim = Campos{
            B("PIX_QRCODE", 132, 77, [](const C &c) { return c.It().PIX_QRCODE; }),
            B("CHAVE_PIX", 209, 32, [](const C &c) { return c.It().CHAVE_PIX; }),
        };
    else
        fim = Campos{
            Z("TIPO_PESSOA_SACADOR", 132, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_SACADOR); }),
            Z("CNPJ_CPF_SACADOR", 133, 15, [](const C &c) { return Inscricao(c.It().CNPJ_CPF_SACADOR, 15); }),
            Ta("RAZAO_SOCIAL_SACADOR", 148, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_SACADOR; }),
            Bl(188, 53),
        };
    // Documents are 15 wide in this record, against 14 in segments A and B, so the widths passed
    // to Inscricao must not be unified.
    return TRegistroCnab240(QStringLiteral("Segmento J-52"), 240, InicioSegmento("J") + Campos{
        Fx(18, "52"),
        Z("TIPO_PESSOA_PAGADOR", 20, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_PAGADOR); }),
        Z("CNPJ_CPF_PAGADOR", 21, 15, [](const C &c) { return Inscricao(c.It().CNPJ_CPF_PAGADOR, 15); }),
        Ta("RAZAO_SOCIAL_PAGADOR", 36, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_PAGADOR; }),
        Z("TIPO_PESSOA_FAVORECIDO", 76, 1, [](const C &c) { return TipoPessoa(c.It().TIPO_PESSOA_FAVORECIDO); }),
        Z("CNPJ_FAVORECIDO", 77, 15, [](const C &c) { return Inscricao(c.It().CNPJ_FAVORECIDO, 15); }),
        Ta("RAZAO_SOCIAL_FAVORECIDO", 92, 40, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
    } + fim);
}

TRegistroCnab240 SegmentoO()
{
    // Carries the typed line at 18-65, which is why the early check refuses a title of modality
    // 13, 19 or 28 without one.
    return TRegistroCnab240(QStringLiteral("Segmento O"), 240, InicioSegmento("O") + Campos{
        B("LINHA_DIGITAVEL_BOLETO", 18, 48, [](const C &c) { return c.It().LINHA_DIGITAVEL_BOLETO; }, 48),
        B("NOME_CONTRIBUINTE", 66, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }, 30),
        D8("DATA_VENCIMENTO_SEM_FORMATO", 96, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
        Fx(104, "REA"),
        M("valor nominal", 107, 15, ValorNominal),
        M("valor do pagamento", 122, 15, ValorNominal),
        D8("DATA_PAGAMENTO", 137, [](const C &c) { return c.Pag().DATA_PAGAMENTO; }),
        Zr(145, 15),
        Bl(160, 15),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 175, 20, Sequencial),
        Bl(195, 46),
    });
}

// Segment N: the tax fields of the modality at 18-165, then the taxpayer's
// name and the item.
TRegistroCnab240 SegmentoN(const char *nome, Campos tributo)
{
    // The caller's fields must cover 18-165 without gaps, 148 positions in all. The common ending
    // always starts at 166.
    return TRegistroCnab240(QString::fromUtf8(nome), 240, InicioSegmento("N") + std::move(tributo) + Campos{
        T("NOME_CONTRIBUINTE", 166, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 196, 20, Sequencial),
        Bl(216, 25),
    });
}

TCampoCnab240 IdContribuinte(int inicio)
{
    return Z("ID_CONTRIBUINTE", inicio, 14, [](const C &c) { return Inscricao(c.It().ID_CONTRIBUINTE, 14); });
}
TCampoCnab240 Exercicio(int inicio, int largura)
{
    // The width is captured by value because the function runs later, when a record is written. A
    // width of 6 writes the first 6 characters of EXERCICIO, and a width of 4 the first 4.
    return Z("EXERCICIO", inicio, largura, [largura](const C &c) { return c.It().EXERCICIO.left(largura); });
}
TCampoCnab240 Vencimento(int inicio)
{
    return D8("DATA_VENCIMENTO_SEM_FORMATO", inicio, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; });
}
TCampoCnab240 Pagamento(int inicio)
{
    // The payment date comes from the batch, not from the item, so the tax records of one file
    // share it.
    return D8("DATA_PAGAMENTO", inicio, [](const C &c) { return c.Pag().DATA_PAGAMENTO; });
}
// Takes the item's own gross column, while Nominal works from c.Valores with surcharges removed
// and reductions added back.
TCampoCnab240 Bruto(int inicio) { return M("VALOR_BRUTO", inicio, 14, [](const C &c) { return c.It().VALOR_BRUTO; }); }
TCampoCnab240 Nominal(int inicio) { return M("valor nominal", inicio, 14, ValorNominal); }
TCampoCnab240 Digitos(const char *nome, int inicio, int largura, QString TItemRemessa::*coluna)
{
    // Punctuation is removed before cutting, so it uses up none of the width: "12.345-6" at width
    // 5 gives "12345". The column is passed as a pointer to member, which lets one helper serve
    // several text columns.
    return Z(nome, inicio, largura, [coluna, largura](const C &c) { return SomenteDigitos(c.It().*coluna).left(largura); });
}

// Positions 20-38 of the DARF, DARF Simples and GARE: revenue code and taxpayer.
Campos ReceitaEContribuinte()
{
    // Covers 19 positions: 4 for the code, 1 for the taxpayer type and 14 for the document. The
    // callers go on at 39.
    return Campos{
        B("CODIGO_RECEITA_TRIBUTO", 20, 4, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 4),
        Z("TIPO_CONTRIBUINTE", 24, 1, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 1),
        IdContribuinte(25),
    };
}

TRegistroCnab240 SegmentoN17()
{
    // This form has a payment date but no due date, and it takes surcharges as one sum at 58.
    return SegmentoN("Segmento N (GPS)", Campos{
        Fx(18, "01"),
        Z("CODIGO_PARAMETRO_PAG_INSS", 20, 4, [](const C &c) { return c.It().CODIGO_PARAMETRO_PAG_INSS; }, 4),
        Exercicio(24, 6),
        IdContribuinte(30),
        Bruto(44),
        M("acréscimos", 58, 14, [](const C &c) { return c.Valores.Acrescimos; }),
        Zr(72, 14),
        Nominal(86),
        Pagamento(100),
        Bl(108, 58),
    });
}

TRegistroCnab240 SegmentoN16()
{
    // Fine and interest are not told apart here: the field at 78 is zero and the whole surcharge
    // goes in 92.
    return SegmentoN("Segmento N (DARF)", Campos{Fx(18, "02")} + ReceitaEContribuinte() + Campos{
        Exercicio(39, 8),
        Z("NUMERO_REFERENCIA_TRIBUTO", 47, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
        Bruto(64),
        Zr(78, 14),
        M("acréscimos", 92, 14, [](const C &c) { return c.Valores.Acrescimos; }),
        Nominal(106),
        Vencimento(120),
        Pagamento(128),
        Bl(136, 30),
    });
}

TRegistroCnab240 SegmentoN18()
{
    // The revenue has 9 positions in cents, which hold at most 9999999.99. Fine and interest get a
    // field each, fine first.
    return SegmentoN("Segmento N (DARF Simples)", Campos{Fx(18, "03")} + ReceitaEContribuinte() + Campos{
        Exercicio(39, 8),
        M("VALOR_RECEITA_BRUTA_ACUMULADA", 47, 9, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
        Z("percentual", 56, 4, [](const C &c) {
            // The rate is taken over the nominal value, in hundredths of a percent: 50.00 over a
            // revenue of 1000.00 is 5%, written "0500". A revenue of 0 has no rate, and the item
            // check refuses it beforehand.
            return PercentualDarfSimplesBrasil(ValorNominal(c), c.It().VALOR_RECEITA_BRUTA_ACUMULADA);
        }),
        Bl(60, 4),
        Bruto(64),
        M("MULTA", 78, 14, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA", 92, 14, [](const C &c) { return c.It().VALOR_MORA; }),
        Nominal(106),
        Vencimento(120),
        Pagamento(128),
        Bl(136, 30),
    });
}

TRegistroCnab240 SegmentoN22()
{
    // Interest comes before the fine here, the reverse of the DARF Simples, so the two tables
    // cannot share these fields.
    return SegmentoN("Segmento N (GARE)", Campos{Fx(18, "05")} + ReceitaEContribuinte() + Campos{
        Digitos("INSCRICAO_ESTADUAL_TRIBUTO", 39, 12, &TItemRemessa::INSCRICAO_ESTADUAL_TRIBUTO),
        Digitos("CODIGO_DIVIDA_ATIVA", 51, 13, &TItemRemessa::CODIGO_DIVIDA_ATIVA),
        Exercicio(64, 6),
        Digitos("NUMERO_PARCELA_NOTIFICACAO", 70, 13, &TItemRemessa::NUMERO_PARCELA_NOTIFICACAO),
        Bruto(83),
        M("VALOR_MORA", 97, 14, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 111, 14, [](const C &c) { return c.It().MULTA; }),
        Nominal(125),
        Vencimento(139),
        Pagamento(147),
        Bl(155, 11),
    });
}

// IPVA (25) and DPVAT (27): the plate keeps its digits only.
TRegistroCnab240 SegmentoNVeiculo(const char *tributo)
{
    // The argument is the tax identifier at 18, which differs from the modality: 25 is written
    // with "07" and 27 with "08". The nominal value appears at 67 and 95, with the reductions
    // between them.
    return SegmentoN("Segmento N (IPVA/DPVAT)", Campos{
        Fx(18, tributo),
        Bl(20, 4),
        Z("TIPO_CONTRIBUINTE", 24, 1, [](const C &c) { return c.It().TIPO_CONTRIBUINTE; }, 1),
        IdContribuinte(25),
        Exercicio(39, 4),
        Digitos("RENAVAM", 43, 9, &TItemRemessa::RENAVAM),
        B("UNIDADE_FEDERATIVA", 52, 2, [](const C &c) { return c.It().UNIDADE_FEDERATIVA; }, 2),
        Digitos("CODIGO_MUNICIPIO", 54, 5, &TItemRemessa::CODIGO_MUNICIPIO),
        Digitos("PLACA", 59, 7, &TItemRemessa::PLACA),
        B("NUMERO_PARCELA_NOTIFICACAO", 66, 1, [](const C &c) { return c.It().NUMERO_PARCELA_NOTIFICACAO; }, 1),
        Nominal(67),
        M("descontos", 81, 14, [](const C &c) { return c.Valores.Reducoes; }),
        Nominal(95),
        Vencimento(109),
        Pagamento(117),
        Bl(125, 41),
    });
}

// Positions 24-230 of the lote trailer, by the kind of the last item written.
QString TotaisLote(const C &c)
{
    // Without a last item the modality is an empty text, which belongs to no group, so the
    // function ends in the general form on its last line. The three forms are each 207 characters
    // long.
    const QString m = c.UltimoItemArquivo ? ModalidadeItem(*c.UltimoItemArquivo) : QString();
    if (Tributo(m)) {
        // The second of the four tax totals depends on the tax: the reductions for 25, the lote
        // total for 17 and zeros otherwise, including 27.
        QString segundo;
        if (ModalidadeEm(m, {"25", "27"}))
            segundo = Centavos(Modalidade(c) == QLatin1String("25") ? c.ReducoesLote : Currency(), 14);
        else if (m == QLatin1String("17"))
            segundo = Centavos(c.TotalLote, 14);
        else
            segundo = QString(14, QLatin1Char('0'));
        // Four totals of 14 and 151 blanks make 207.
        return Centavos(c.TotalLote, 14) + segundo + Centavos(c.AcrescimosLote, 14) + Centavos(c.TotalLote, 14)
               + QString(151, QLatin1Char(' '));
    }
    // Bills paid by bar code have totals of 18 and 15 positions, then 174 blanks. The second total
    // would be misplaced if this fell through to the general form, which puts 18 zeros there.
    if (Conta(m)) return Centavos(c.TotalLote, 18) + Centavos(c.TotalLote, 15) + QString(174, QLatin1Char(' '));
    return Centavos(c.TotalLote, 18) + QString(18, QLatin1Char('0')) + QString(171, QLatin1Char(' '));
}

TRegistroCnab240 TrailerLote()
{
    // The totals run from 24 to 230 as a single block, since their inner division changes with the
    // kind of lote.
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240, InicioLote("5") + Campos{
        Bl(9, 9),
        Z("registros no lote", 18, 6, [](const C &c) { return QString::number(c.RegistrosLote); }),
        campo::Exato<C>(QStringLiteral("totais do lote"), 24, 207, TotaisLote),
        Bl(231, 10),
    });
}

TRegistroCnab240 TrailerArquivo()
{
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Fx(1, "341", "CODIGO_BANCO")} + ContagensTrailerArquivo() + Campos{Bl(30, 211)});
}

QStringList SegmentosItau(const C &c)
{
    // The order of the returned names is the order of the item's records, and the order of the
    // tests matters because the groups contain the special cases.
    const QString m = Modalidade(c);
    // Must come before the test for credits. 47 belongs to that group too and would otherwise get
    // A and B without its QR code records.
    if (m == QLatin1String("47"))
        return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("J52PIX")};
    if (Credito(m)) return {QStringLiteral("A"), QStringLiteral("B")};
    if (Boleto(m)) return {QStringLiteral("J"), QStringLiteral("J52"), QStringLiteral("B")};
    if (Conta(m)) return {QStringLiteral("O")};
    // Must come before the general tax case, which would pair N22 with the plain BN and lose the
    // phone, charges and fee.
    if (m == QLatin1String("22")) return {QStringLiteral("N22"), QStringLiteral("BN22")};
    // The name is composed from the modality, so 17 gives "N17" and then the address record BN.
    if (Tributo(m)) return {QStringLiteral("N") + m, QStringLiteral("BN")};
    return {};
}

TLeiauteCnab240 MontaLeiauteItau()
{
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivo();
    l.HeaderLote = HeaderLote();
    l.TrailerLote = TrailerLote();
    l.TrailerArquivo = TrailerArquivo();
    // The keys are names internal to the layout, not what is written: J, J52 and J52PIX all carry
    // the letter J. SegmentosItau must return names found here.
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA()},
        {QStringLiteral("B"), SegmentoB()},
        {QStringLiteral("BN"), SegmentoBTributo(false)},
        {QStringLiteral("BN22"), SegmentoBTributo(true)},
        {QStringLiteral("J"), SegmentoJ()},
        {QStringLiteral("J52"), SegmentoJ52(false)},
        {QStringLiteral("J52PIX"), SegmentoJ52(true)},
        {QStringLiteral("O"), SegmentoO()},
        {QStringLiteral("N17"), SegmentoN17()},
        {QStringLiteral("N16"), SegmentoN16()},
        {QStringLiteral("N18"), SegmentoN18()},
        {QStringLiteral("N22"), SegmentoN22()},
        {QStringLiteral("N25"), SegmentoNVeiculo("07")},
        {QStringLiteral("N27"), SegmentoNVeiculo("08")},
    };
    l.SegmentosDoItem = SegmentosItau;
    // The version is empty for a modality outside the known groups, the same ones for which there
    // are no segments.
    l.VersaoLote = [](const C &c) { return ModalidadeItau(Modalidade(c)) ? QStringLiteral("040") : QString(); };
    l.VerificaItem = VerificaItemCnab240Itau;
    l.Valores = ValoresItemCnab240Itau;
    // The items of a lote are those of its service type and modality, as text.
    l.ItemDoLote = ItemDoLoteComoTexto;
    // Adds the nominal value to the lote, so a bill's surcharges and reductions do not alter the
    // trailer's main total.
    l.ValorNoLote = ValorNominal;
    return l;
}

} // namespace

const TLeiauteCnab240 &LeiauteCnab240Itau()
{
    // Built on first use and then shared, so the reference can be kept by callers for as long as
    // the program runs.
    static const TLeiauteCnab240 leiaute = MontaLeiauteItau();
    return leiaute;
}

TValoresItemCnab240 ValoresItemCnab240Itau(const TRemessa &remessa, const TItemRemessa &i)
{
    TValoresItemCnab240 v;
    v.Valor = i.VALOR_BRUTO;
    // Other kinds of item keep zero surcharges and reductions, so their nominal value equals the
    // gross in every modality.
    if (!Titulo(i)) return v;
    const Currency zero;
    Currency acrescimo1 = i.DESPESAS != zero ? i.DESPESAS : zero;
    Currency acrescimo2;
    // Fine and interest count only for a late title; expenses count either way.
    if (i.DIAS_ATRASO > 0) {
        // With expenses, only one of fine and interest goes with them.
        if (acrescimo1 == zero) {
            // With a fine of 5 and interest of 3, a late title without expenses gets 8. With
            // expenses of 10 it gets 15: the fine is taken and the interest left out.
            acrescimo1 = i.MULTA;
            acrescimo2 = i.VALOR_MORA;
        } else if (i.MULTA > zero) {
            acrescimo2 = i.MULTA;
        } else if (i.MORA_DIARIA > zero) {
            // Reached when there are expenses but no fine. The daily rate decides whether interest
            // applies, but the amount added is the accumulated VALOR_MORA.
            acrescimo2 = i.VALOR_MORA;
        }
    }
    // Two dates are in play: whether a discount still holds is judged on the payment date, while
    // the days of daily discount are counted from today.
    const TDateTime pagamento = remessa.Pagamento.DATA_PAGAMENTO;
    const TDateTime hoje = remessa.Agora.DateOnly();
    // Type "P" reads the discount as a percentage of the gross, so 2 on 500.00 gives 10.00. Other
    // types take it as an amount.
    const Currency fixo =
        i.TIPO_DESCONTO == QLatin1String("P") ? Percentual(i.DESCONTO, i.VALOR_BRUTO) : i.DESCONTO;
    // Kept as a function because it dereferences the due date, which may be absent. Call it only
    // after antesDoVencimento has proved the date present. At 1.50 a day with 4 days to go it
    // gives 6.00.
    const auto diario = [&] { return i.DESCONTO_DIARIO * Dias(hoje, *i.DATA_VENCIMENTO_ORIGINAL); };
    const bool descontoValido = NaoAntes(i.DATA_DESCONTO1, pagamento);
    const bool vencimentoValido = NaoAntes(i.DATA_VENCIMENTO_ORIGINAL, pagamento);
    // Only the days still to come earn the daily discount, with or without a
    // rebate: a due date already past would turn it into a charge.
    const bool antesDoVencimento =
        i.DATA_VENCIMENTO_ORIGINAL && hoje.Value() < i.DATA_VENCIMENTO_ORIGINAL->DateOnly().Value();
    Currency reducao1;
    Currency reducao2;
    // A rebate is joined by one discount at most, the fixed one first. With a rebate of 20, a
    // fixed discount of 10 and a daily one of 6, the reduction is 30; without the rebate both
    // discounts count and it is 16.
    if (i.ABATIMENTO > zero) {
        reducao1 = i.ABATIMENTO;
        // A valid date with a discount of zero does not end the choice: the daily discount is
        // still tried.
        if (descontoValido && i.DESCONTO > zero) reducao2 = fixo;
        else if (vencimentoValido && i.DESCONTO_DIARIO > zero && antesDoVencimento) reducao2 = diario();
    } else {
        // No test for a positive amount is needed, since a discount of zero adds nothing.
        if (descontoValido) reducao1 = fixo;
        if (vencimentoValido && i.DESCONTO_DIARIO > zero && antesDoVencimento) reducao2 = diario();
    }
    v.Acrescimos = acrescimo1 + acrescimo2;
    v.Reducoes = reducao1 + reducao2;
    return v;
}

// Runs through its own hook, ahead of the frame's modality check, and covers titles only. Other
// items get their service type check in VerificaItemCnab240Itau.
void VerificaItemCnab240ItauAntes(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    if (!Titulo(item)) return;
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = item.MODALIDADE_PAGAMENTO.trimmed();
    if (m.isEmpty()) log(QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!"));
    if (EmBranco(item.FINALIDADE_DOC)) log(QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!"));
    // An empty modality matches none of these, so that item is not also told that its typed line
    // is missing.
    if (ModalidadeEm(m, {"13", "19", "28"}) && EmBranco(item.LINHA_DIGITAVEL_BOLETO))
        log(QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"));
}

void VerificaItemCnab240Itau(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = ModalidadeItem(item);
    // An item outside every lote, or of a modality without records, would be
    // marked sent without reaching the bank. A title without a service type
    // is already refused above.
    if (!Titulo(item) && EmBranco(item.FINALIDADE_DOC))
        log(QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: "
                           "o item não pode ser enviado ao Itaú!"));
    // A blank modality is skipped here, because this message has to quote the value it refuses.
    if (!EmBranco(item.MODALIDADE_PAGAMENTO) && !ModalidadeItau(m))
        log(QStringLiteral("A modalidade de pagamento %1 não existe no arquivo do Itaú: o item não pode ser enviado!")
                .arg(item.MODALIDADE_PAGAMENTO.trimmed()));
    // The limit is the width of the PIX_QRCODE field in SegmentoJ52; the two must change together.
    if (m == QLatin1String("47") && item.PIX_QRCODE.size() > 77)
        log(QStringLiteral("O QR Code PIX tem mais de 77 caracteres, que o arquivo do Itaú não comporta: "
                           "o item não pode ser enviado!"));
    // Keeps a zero divisor away from PercentualDarfSimplesBrasil, so the problem shows up as a
    // refused item before writing starts.
    if (m == QLatin1String("18") && item.VALOR_RECEITA_BRUTA_ACUMULADA == Currency())
        log(QStringLiteral("A receita bruta acumulada do DARF Simples está zerada: "
                           "não é possível calcular o percentual do tributo!"));
}

TGeradorRemessa GeradorRemessaItau()
{
    // Filled in field by field because this bank has an extra round of checks, set in
    // VerificaItemAntesDaModalidade. Leaving that out would let titles through without a service
    // type, since the later round skips them.
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.LeLotes = true;
    g.VerificaItemAntesDaModalidade = VerificaItemCnab240ItauAntes;
    g.VerificaItem = VerificaItemCnab240Itau;
    // Captures nothing and asks for the layout when it runs, so creating the generator does not
    // build the tables.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCnab240(LeiauteCnab240Itau(), r, rejeita, grava);
    };
    return g;
}
