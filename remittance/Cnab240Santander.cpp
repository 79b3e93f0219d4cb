/*
 * Builds the Santander (bank 033) CNAB 240 payment file as tables of fields, each giving a start
 * position, a width and often a small function that reads its value from the context C.
 * MontaLeiauteSantander gathers the header, segment and trailer tables with the hooks for checks,
 * amounts and segment choice, and LeiauteCnab240Santander keeps the single built copy.
 * GeradorRemessaSantander hands that layout to GeraArquivoCnab240 together with the checks. The
 * lote's modality decides the layout version, the segments of an item and several field values, so
 * the modality groups at the top must agree with the segment table further down.
 */
#include "remittance/Cnab240Santander.h"
#include "remittance/CamposCnab240.h"
#include "remittance/Cnab240Brasil.h"
#include "remittance/Cnab240Itau.h"

#include "frame/Rotinas.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using namespace cnab240;

bool Titulo(const TItemRemessa &i) { return i.TIPO == QLatin1String("D"); }
// The modality belongs to the lote, not to the item, so this and whatever calls it needs c.Lote to
// be set. The groups below compare the text ModalidadeCnab240 returns, while some fields write the
// lote's column itself.
QString Modalidade(const C &c) { return ModalidadeCnab240(c.Lote->MODALIDADE_PAGAMENTO); }
QString Sequencial(const C &c) { return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO); }
// T, the title value before surcharges and reductions, worked back from the item's amounts. Bruto
// below writes V, the value after them; the segments use both, so the two must not be swapped.
Currency ValorTitulo(const C &c) { return ValorTituloSantander(c.Valores); }

bool Credito(const QString &m) { return ModalidadeEm(m, {"01", "03", "05", "10", "20"}); }
bool Oct(const QString &m) { return m == QLatin1String("35"); }
bool Boleto(const QString &m) { return ModalidadeEm(m, {"30", "31"}); }
bool Gare(const QString &m) { return ModalidadeEm(m, {"22", "23", "24"}); }
bool Veiculo(const QString &m) { return ModalidadeEm(m, {"25", "26", "27"}); }
// Includes the GARE and vehicle groups, so a true result does not say which N segment applies.
// Code that needs to know must ask Gare and Veiculo first, as SegmentosSantander does.
bool Tributo(const QString &m) { return ModalidadeEm(m, {"16", "17", "18"}) || Gare(m) || Veiculo(m); }
bool CodigoBarras(const QString &m) { return m == QLatin1String("11"); }
// The full set of modalities this layout can write. A code added here also needs a version in
// VersaoLote and a list in SegmentosSantander; otherwise its items pass
// VerificaItemCnab240Santander and then get an empty version or no segments.
bool ModalidadeSantander(const QString &m) { return Credito(m) || Oct(m) || Boleto(m) || Tributo(m) || CodigoBarras(m); }

// Layout version of a lote header by the lote's modality.
QString VersaoLote(const C &c)
{
    // The groups do not overlap, so the order of these tests does not matter. For example, "20"
    // gives "031", "31" gives "030" and "24" gives "010". A modality outside the groups gives an
    // empty string, and VerificaItemCnab240Santander refuses such items.
    const QString m = Modalidade(c);
    if (Credito(m)) return QStringLiteral("031");
    if (Oct(m) || Boleto(m)) return QStringLiteral("030");
    if (Tributo(m) || CodigoBarras(m)) return QStringLiteral("010");
    return QString();
}

// Positions 1-8 of every record of a lote.
Campos InicioLote(const char *tipo)
{
    // The record type in position 8 is passed in: "1" for the lote header, "3" for a detail
    // segment and "5" for the lote trailer. The lote number is read from c.Lote, so the two file
    // records do not start with this helper.
    return Campos{
        Fx(1, "033", "CODIGO_BANCO"),
        Z("NUMERO_LOTE", 4, 4, [](const C &c) { return QString::number(c.Lote->NUMERO_LOTE); }),
        Fx(8, tipo, kTipoRegistro),
    };
}
TCampoCnab240 Identificacao(int inicio)
{
    return Z("IDENTIFICACAO_EMPRESA", inicio, 20, [](const C &c) { return c.Par().IDENTIFICACAO_EMPRESA; });
}
TCampoCnab240 SeuNumero(int inicio) { return T("SEQUENCIAL_ITEM_PAGAMENTO", inicio, 20, Sequencial); }
// The date of the payment as a whole, used by segments I, O and N. Segments A and J write the
// item's own DATA_PAGAMENTO_SEM_FORMATO instead, so the two sources are not interchangeable.
TCampoCnab240 DataPagamento(int inicio)
{
    return D8("DATA_PAGAMENTO", inicio, [](const C &c) { return c.Pag().DATA_PAGAMENTO; });
}
TCampoCnab240 Vencimento(int inicio)
{
    return D8("DATA_VENCIMENTO_SEM_FORMATO", inicio, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; });
}
TCampoCnab240 Bruto(int inicio) { return M("VALOR_BRUTO", inicio, 15, [](const C &c) { return c.Valores.Valor; }); }
TCampoCnab240 Acrescimos(int inicio)
{
    return M("acréscimos", inicio, 15, [](const C &c) { return c.Valores.Acrescimos; });
}
TCampoCnab240 CodigoBarra(int inicio)
{
    return Z("CODIGO_BARRA_BOLETO", inicio, 44, [](const C &c) { return c.It().CODIGO_BARRA_BOLETO; }, 44);
}
TCampoCnab240 Digitos(const char *nome, int inicio, int largura, QString TItemRemessa::*coluna)
{
    return Z(nome, inicio, largura, [coluna, largura](const C &c) { return SomenteDigitos(c.It().*coluna).left(largura); });
}

// Positions 18-102 of both headers: the company, its agreement code and its
// account.
Campos Empresa()
{
    // Shared by the file header and the lote header, so a change here moves both. It reads the
    // company's parameters through c.Par() and needs neither a lote nor an item. Both check digits
    // are cut to one character and put in capitals, since a check digit may be a letter.
    return Campos{
        Z("TIPO_INSCRICAO_EMPRESA", 18, 1, [](const C &c) { return QString::number(c.Par().TIPO_INSCRICAO_EMPRESA); }),
        Z("CNPJ_EMPRESA", 19, 14, [](const C &c) { return Inscricao(c.Par().CNPJ_EMPRESA, 14); }),
        Z("CODIGO_CONVENIO_SANTANDER", 33, 20, [](const C &c) { return c.Par().CODIGO_CONVENIO_SANTANDER; }),
        Z("CODIGO_AGENCIA", 53, 5, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 5),
        Z("DIGITO_AGENCIA", 58, 1, [](const C &c) { return MaiusculasAscii(c.Par().DIGITO_AGENCIA.left(1)); }),
        Z("NUMERO_CONTA", 59, 12, [](const C &c) { return c.Par().NUMERO_CONTA; }, 12),
        Z("DIGITO_CONTA", 71, 1, [](const C &c) { return MaiusculasAscii(c.Par().DIGITO_CONTA.left(1)); }),
        Bl(72, 1),
        T("RAZAO_SOCIAL_EMPRESA", 73, 30, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
    };
}

TRegistroCnab240 HeaderArquivo()
{
    // The fields listed here read the parameters, the payment and the remittance, not a lote or an
    // item. Date and time both come from c.Remessa->Agora, so they describe the same instant; "nn"
    // is minutes, so 14:05:09 is written as 140509.
    return TRegistroCnab240(QStringLiteral("Header de arquivo"), 240, Campos{
        Fx(1, "033", "CODIGO_BANCO"),
        Fx(4, "0000"),
        Fx(8, "0", kTipoRegistro),
        Bl(9, 9),
    } + Empresa() + Campos{
        B("BANCO", 103, 30, [](const C &) { return QStringLiteral("Banco Santander"); }),
        Bl(133, 10),
        Fx(143, "1"),
        D8("data de geração", 144, [](const C &c) { return c.Remessa->Agora; }),
        Z("hora de geração", 152, 6, [](const C &c) { return FormatDateTime(QStringLiteral("hhnnss"), c.Remessa->Agora); }),
        Z("NUMERO_PAGAMENTO", 158, 6, [](const C &c) { return c.Pag().NUMERO_PAGAMENTO; }),
        Fx(164, "060", "versão do leiaute do arquivo"),
        Fx(167, "00000", "densidade de gravação"),
        Bl(172, 69),
    });
}

TRegistroCnab240 HeaderLote()
{
    return TRegistroCnab240(QStringLiteral("Header de lote"), 240, InicioLote("1") + Campos{
        Fx(9, "C"),
        Z("FINALIDADE_DOC", 10, 2, [](const C &c) { return c.Lote->FINALIDADE_DOC; }),
        // The type of entry: an order of credit is entered as "35", every
        // other lote as its modality.
        Z("tipo de lançamento", 12, 2, [](const C &c) {
            // The test uses the text from ModalidadeCnab240, but the other branch writes the
            // column as stored. Writing the literal keeps an order of credit at exactly "35"
            // however the column spells it.
            return Oct(Modalidade(c)) ? QStringLiteral("35") : c.Lote->MODALIDADE_PAGAMENTO;
        }),
        Z("versão do leiaute do lote", 14, 3, VersaoLote),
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

// Positions 1-14 of every detail segment; 15-17 of every one but B and J-52.
Campos Segmento(const char *letra)
{
    // The sequence number comes from c.SequenciaLote, which numbers records within the lote; it is
    // not the item's own SEQUENCIAL_ITEM_PAGAMENTO, which the segments write in a separate field.
    return InicioLote("3") + Campos{
        Z("sequência no lote", 9, 5, [](const C &c) { return QString::number(c.SequenciaLote); }),
        Fx(14, letra),
    };
}
Campos InicioSegmento(const char *letra) { return Segmento(letra) + Campos{Fx(15, "0"), Fx(16, "00")}; }

TRegistroCnab240 SegmentoA()
{
    // Credits to an account. The favoured party's account check digit may have two characters:
    // after trimming, the first goes to position 42 and the second to 43. V is written twice, at
    // 120 and at 163, and the date at 94 is the item's own.
    return TRegistroCnab240(QStringLiteral("Segmento A"), 240, InicioSegmento("A") + Campos{
        Z("CODIGO_COMPENSACAO", 18, 3, [](const C &c) { return c.It().CODIGO_COMPENSACAO; }),
        Z("CODIGO_BANCO_FORNECEDOR", 21, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
        Z("CODIGO_AGENCIA_FORNECEDOR", 24, 5, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }, 5),
        Bl(29, 1),
        Z("CONTA_CORRENTE", 30, 12, [](const C &c) { return c.It().CONTA_CORRENTE; }, 12),
        B("DIGITO_CONTA_CORRENTE", 42, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 0); }),
        B("DIGITO_CONTA_CORRENTE", 43, 1, [](const C &c) { return Caractere(c.It().DIGITO_CONTA_CORRENTE.trimmed(), 1); }),
        T("RAZAO_SOCIAL_FAVORECIDO", 44, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
        B("SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, Sequencial),
        D8("DATA_PAGAMENTO_SEM_FORMATO", 94, [](const C &c) { return c.It().DATA_PAGAMENTO_SEM_FORMATO; }),
        Fx(102, "BRL"),
        Zr(105, 15),
        Bruto(120),
        Z("NOSSO_NUMERO", 135, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }),
        Zr(155, 8, kDataRealPagamento),
        Bruto(163),
        B("OBSERVACAO_PAGFOR", 178, 40, [](const C &c) { return c.It().OBSERVACAO_PAGFOR; }, 40),
        Bl(218, 12),
        Fx(230, "0"),
        Bl(231, 10),
    });
}

// Segment B, after A and after N: the favoured party's address, the title
// value T and the charges as the title stores them.
TRegistroCnab240 SegmentoB()
{
    // Positions 15-62 and 83-150 come from the two shared helpers, and Substitui then puts T in
    // place of the field that starts at 136. The replacement must keep the same start and the
    // width of 15, or the fields from 151 on would no longer line up.
    return TRegistroCnab240(QStringLiteral("Segmento B"), 240, Segmento("B") + FavorecidoSegmentoB() + Campos{
        Bl(63, 20),
    } + EnderecoSegmentoB() + Campos{
        M("ABATIMENTO", 151, 15, [](const C &c) { return c.It().ABATIMENTO; }),
        M("DESCONTO", 166, 15, [](const C &c) { return c.It().DESCONTO; }),
        M("VALOR_MORA", 181, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 196, 15, [](const C &c) { return c.It().MULTA; }),
        Z("hora de geração", 211, 4, [](const C &c) { return FormatDateTime(QStringLiteral("hhnn"), c.Remessa->Agora); }),
        Bl(215, 11),
        Fx(226, "0183"),
        Fx(230, "0"),
        Bl(231, 10),
    }).Substitui(136, {M("valor do título", 136, 15, ValorTitulo)});
}

// Positions 176-184 of segment I. The agreement code (bank, agency and the
// 12-digit company identification) is longer than these nine positions: they
// take its last nine characters, the significant end of the identification,
// so that the line keeps its width.
QString ConvenioSegmentoI(const C &c)
{
    // A code of 20 characters such as "00330123000123456789" gives "123456789". A code of nine
    // characters or fewer is returned whole.
    const QString convenio = c.Par().CODIGO_CONVENIO_SANTANDER;
    return convenio.right(9);
}

TRegistroCnab240 SegmentoI()
{
    // The one segment of an order of credit. It carries T at 113 and no field for V, which is why
    // the layout's ValorNoLote adds T, not V, for modality 35.
    return TRegistroCnab240(QStringLiteral("Segmento I"), 240, InicioSegmento("I") + Campos{
        Bl(18, 15),
        T("RAZAO_SOCIAL_EMPRESA", 33, 40, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
        B("identificação da OCT", 73, 40, [](const C &) { return QStringLiteral("OCT identificada"); }),
        M("valor do título", 113, 15, ValorTitulo),
        DataPagamento(128),
        SeuNumero(136),
        Identificacao(156),
        Z("CODIGO_CONVENIO_SANTANDER", 176, 9, ConvenioSegmentoI),
        Bl(185, 56),
    });
}

TRegistroCnab240 SegmentoJ()
{
    // T stands at 100 and again at 168, with V at 153 between them. Surcharges and reductions have
    // no named amount here, so they show just as the difference between V and T.
    return TRegistroCnab240(QStringLiteral("Segmento J"), 240, InicioSegmento("J") + Campos{
        CodigoBarra(18),
        B("RAZAO_SOCIAL_FAVORECIDO", 62, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }, 30),
        Vencimento(92),
        M("valor do título", 100, 15, ValorTitulo),
        Zr(115, 15),
        Zr(130, 15),
        D8("DATA_PAGAMENTO_SEM_FORMATO", 145, [](const C &c) { return c.It().DATA_PAGAMENTO_SEM_FORMATO; }),
        Bruto(153),
        M("valor do título", 168, 15, ValorTitulo),
        SeuNumero(183),
        Identificacao(203),
        Bl(223, 18),
    });
}

TRegistroCnab240 SegmentoO()
{
    // Bills paid by bar code, modality 11. The amount is V, and the name at 62 is the taxpayer's,
    // where segment J has the favoured party's.
    return TRegistroCnab240(QStringLiteral("Segmento O"), 240, InicioSegmento("O") + Campos{
        CodigoBarra(18),
        B("NOME_CONTRIBUINTE", 62, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }, 30),
        Vencimento(92),
        DataPagamento(100),
        Bruto(108),
        SeuNumero(123),
        Identificacao(143),
        Bl(163, 78),
    });
}

// Segment N: the item and the taxpayer, then the tax complement of the
// lote's modality at 133-230.
TRegistroCnab240 SegmentoN(const char *nome, Campos complemento)
{
    // The common part ends at 132 and the closing blanks start at 231, so each complement must
    // fill exactly the 98 positions from 133 to 230. A complement that is shorter or longer breaks
    // the 240-character line.
    return TRegistroCnab240(QString::fromUtf8(nome), 240, InicioSegmento("N") + Campos{
        SeuNumero(18),
        Identificacao(38),
        B("NOME_CONTRIBUINTE", 58, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }, 30),
        DataPagamento(88),
        Bruto(96),
        B("CODIGO_RECEITA_TRIBUTO", 111, 6, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 6),
        Z("TIPO_CONTRIBUINTE", 117, 2, [](const C &c) {
            // A GPS takes the digits of the taxpayer type only.
            const QString tipo = c.It().TIPO_CONTRIBUINTE;
            return Modalidade(c) == QLatin1String("17") ? SomenteDigitos(tipo).left(2) : tipo.left(2);
        }),
        Z("ID_CONTRIBUINTE", 119, 14, [](const C &c) { return Inscricao(c.It().ID_CONTRIBUINTE, 14); }),
    } + std::move(complemento) + Campos{
        Bl(231, 10),
    });
}

TRegistroCnab240 SegmentoN16()
{
    // V appears here at 160 in addition to the common part's 96, and the payment date at 135
    // repeats the one at 88. Surcharges go in as one sum at 190, not split into fine and interest.
    return SegmentoN("Segmento N (DARF)", Campos{
        Fx(133, "16"),
        DataPagamento(135),
        Z("NUMERO_REFERENCIA_TRIBUTO", 143, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
        Bruto(160),
        Zr(175, 15),
        Acrescimos(190),
        Vencimento(205),
        Bl(213, 18),
    });
}

TRegistroCnab240 SegmentoN17()
{
    // V comes first at 141, then the surcharges at 156. There is no due date in this complement;
    // the period is given by EXERCICIO.
    return SegmentoN("Segmento N (GPS)", Campos{
        Fx(133, "17"),
        Z("EXERCICIO", 135, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        Bruto(141),
        Acrescimos(156),
        Zr(171, 15),
        Bl(186, 45),
    });
}

TRegistroCnab240 SegmentoN18()
{
    return SegmentoN("Segmento N (DARF Simples)", Campos{
        Fx(133, "18"),
        DataPagamento(135),
        M("VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
        // T over the gross revenue in hundredths of a percent, half to even.
        Z("percentual", 158, 7, [](const C &c) {
            // The gross revenue is the divisor, so a zero must not reach this point;
            // VerificaItemCnab240Santander refuses a modality 18 item whose revenue is zero. The
            // dividend is T, not the V written in the next field.
            return PercentualDarfSimplesBrasil(ValorTitulo(c), c.It().VALOR_RECEITA_BRUTA_ACUMULADA);
        }),
        Bruto(165),
        M("MULTA", 180, 15, [](const C &c) { return c.It().MULTA; }),
        M("VALOR_MORA", 195, 15, [](const C &c) { return c.It().VALOR_MORA; }),
        Bl(210, 21),
    });
}

// GARE SP (22 ICMS, 23 DR, 24 ITCMD).
TRegistroCnab240 SegmentoNGare()
{
    // One table serves three modalities, so position 133 takes the lote's value where the DARF and
    // GPS tables have a fixed code. Interest and fine are 14 wide here, not 15, which leaves
    // position 230 for the blank. Interest comes before the fine, the reverse of the DARF Simples
    // table.
    return SegmentoN("Segmento N (GARE)", Campos{
        B("MODALIDADE_PAGAMENTO", 133, 2, [](const C &c) { return c.Lote->MODALIDADE_PAGAMENTO; }),
        Vencimento(135),
        Digitos("INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, &TItemRemessa::INSCRICAO_ESTADUAL_TRIBUTO),
        Digitos("CODIGO_DIVIDA_ATIVA", 155, 13, &TItemRemessa::CODIGO_DIVIDA_ATIVA),
        Z("EXERCICIO", 168, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
        Digitos("NUMERO_PARCELA_NOTIFICACAO", 174, 13, &TItemRemessa::NUMERO_PARCELA_NOTIFICACAO),
        Bruto(187),
        M("VALOR_MORA", 202, 14, [](const C &c) { return c.It().VALOR_MORA; }),
        M("MULTA", 216, 14, [](const C &c) { return c.It().MULTA; }),
        Bl(230, 1),
    });
}

// IPVA (25), licensing (26) and DPVAT (27). Position 163 is the licensing's
// own option; IPVA and DPVAT leave it blank, so that the new RENAVAM stays at
// 164-175 and the line at its width for every one of the three.
TRegistroCnab240 SegmentoNVeiculo()
{
    return SegmentoN("Segmento N (IPVA/Licenciamento/DPVAT)", Campos{
        Z("MODALIDADE_PAGAMENTO", 133, 2, [](const C &c) { return SomenteDigitos(c.Lote->MODALIDADE_PAGAMENTO); }),
        Z("EXERCICIO", 135, 4, [](const C &c) { return c.It().EXERCICIO; }, 4),
        Digitos("RENAVAM", 139, 9, &TItemRemessa::RENAVAM),
        B("UNIDADE_FEDERATIVA", 148, 2, [](const C &c) { return c.It().UNIDADE_FEDERATIVA; }, 2),
        Digitos("CODIGO_MUNICIPIO", 150, 5, &TItemRemessa::CODIGO_MUNICIPIO),
        Digitos("PLACA", 155, 7, &TItemRemessa::PLACA),
        B("opção de pagamento", 162, 1, [](const C &c) {
            // For IPVA the option is the first character of NUMERO_PARCELA_NOTIFICACAO, so "3" and
            // "3/5" both give "3" and an empty column gives an empty value. Licensing and DPVAT
            // take the fixed "5".
            return Modalidade(c) == QLatin1String("25") ? c.It().NUMERO_PARCELA_NOTIFICACAO.left(1) : QStringLiteral("5");
        }),
        B("opção de retirada", 163, 1, [](const C &c) {
            return Modalidade(c) == QLatin1String("26") ? QStringLiteral("1") : QString();
        }),
        Digitos("NOVO_RENAVAM", 164, 12, &TItemRemessa::NOVO_RENAVAM),
        Bl(176, 55),
    });
}

TRegistroCnab240 TrailerLote()
{
    // ContagensTrailerLote has to cover positions 9-59, between the shared start and the fixed
    // field at 60.
    return TRegistroCnab240(QStringLiteral("Trailer de lote"), 240, InicioLote("5") + ContagensTrailerLote() + Campos{
        Fx(60, "000000"),
        Bl(66, 175),
    });
}

TRegistroCnab240 TrailerArquivo()
{
    // ContagensTrailerArquivo has to cover positions 4-29, since the bank code ends at 3 and the
    // blanks start at 30.
    return TRegistroCnab240(QStringLiteral("Trailer de arquivo"), 240,
                            Campos{Fx(1, "033", "CODIGO_BANCO")} + ContagensTrailerArquivo() + Campos{Bl(30, 211)});
}

QStringList SegmentosSantander(const C &c)
{
    // Each name returned must be a key of the Segmentos map in MontaLeiauteSantander. For example,
    // "24" gives N22 and B, while "17" gives N17 and B.
    const QString m = Modalidade(c);
    if (Credito(m)) return {QStringLiteral("A"), QStringLiteral("B")};
    if (Oct(m)) return {QStringLiteral("I")};
    if (Boleto(m)) return {QStringLiteral("J"), QStringLiteral("J52")};
    if (CodigoBarras(m)) return {QStringLiteral("O")};
    // This test and the vehicle test must stay ahead of Tributo, which also accepts their codes.
    // Otherwise "23" would give "N23", a name with no table; the GARE codes share N22 and the
    // vehicle codes share N25.
    if (Gare(m)) return {QStringLiteral("N22"), QStringLiteral("B")};
    if (Veiculo(m)) return {QStringLiteral("N25"), QStringLiteral("B")};
    // Only 16, 17 and 18 get this far, and each has a table under its own number.
    if (Tributo(m)) return {QStringLiteral("N") + m, QStringLiteral("B")};
    return {};
}

TLeiauteCnab240 MontaLeiauteSantander()
{
    TLeiauteCnab240 l;
    l.HeaderArquivo = HeaderArquivo();
    l.HeaderLote = HeaderLote();
    l.TrailerLote = TrailerLote();
    l.TrailerArquivo = TrailerArquivo();
    l.Segmentos = {
        {QStringLiteral("A"), SegmentoA()},
        {QStringLiteral("B"), SegmentoB()},
        {QStringLiteral("I"), SegmentoI()},
        {QStringLiteral("J"), SegmentoJ()},
        // Payer, favoured party and drawer: FEBRABAN's own record, opened by
        // the paying account's bank code.
        {QStringLiteral("J52"), LeiauteCnab240Generico().Segmentos.at(QStringLiteral("J52"))},
        {QStringLiteral("O"), SegmentoO()},
        {QStringLiteral("N16"), SegmentoN16()},
        {QStringLiteral("N17"), SegmentoN17()},
        {QStringLiteral("N18"), SegmentoN18()},
        {QStringLiteral("N22"), SegmentoNGare()},
        {QStringLiteral("N25"), SegmentoNVeiculo()},
    };
    l.SegmentosDoItem = SegmentosSantander;
    // The same function also fills positions 14-16 of the lote header, so the layout's version and
    // the one written there cannot differ.
    l.VersaoLote = VersaoLote;
    l.VerificaItem = VerificaItemCnab240Santander;
    l.Valores = ValoresItemCnab240Santander;
    // The items of a lote are those of its service type and modality, as text.
    l.ItemDoLote = ItemDoLoteComoTexto;
    // A lote trailer adds what its records carry: V, but the title value T
    // for an order of credit, whose segment I carries only that.
    l.ValorNoLote = [](const C &c) { return Oct(Modalidade(c)) ? ValorTitulo(c) : c.Valores.Valor; };
    l.OmiteLoteSemItens = true;
    return l;
}

} // namespace

const TLeiauteCnab240 &LeiauteCnab240Santander()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The language makes concurrent first callers wait until the table is complete.
    static const TLeiauteCnab240 leiaute = MontaLeiauteSantander();
    return leiaute;
}

// Surcharges and discounts follow the same rule as Itaú's file: expenses, or
// fine and interest for a late title; the rebate with one discount, or the
// date and daily discounts.
TValoresItemCnab240 ValoresItemCnab240Santander(const TRemessa &remessa, const TItemRemessa &item)
{
    // A change to Itaú's calculation changes Santander's amounts too, including T, which is
    // derived from them.
    return ValoresItemCnab240Itau(remessa, item);
}

// Undoes V = T + surcharges - reductions. With V 105.00, surcharges 7.00 and reductions 2.00, T is
// 105.00 - 7.00 + 2.00 = 100.00. Without surcharges or reductions, T equals V.
Currency ValorTituloSantander(const TValoresItemCnab240 &v) { return v.Valor - v.Acrescimos + v.Reducoes; }

// The same three checks, with the same texts, as Itaú's file.
void VerificaItemCnab240SantanderAntes(const TRemessa &remessa, const TItemRemessa &item,
                                       const TRejeicaoRemessa &rejeita)
{
    VerificaItemCnab240ItauAntes(remessa, item, rejeita);
}

void VerificaItemCnab240Santander(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // Every message carries the item's title and supplier numbers, converted to double for the
    // callback. The checks below do not return after a message, so one item can report more than
    // one problem.
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = ModalidadeCnab240(item.MODALIDADE_PAGAMENTO);
    // An item outside every lote, or of a modality without records, would be
    // counted in a lote the bank never receives. A title without a service
    // type is already refused above.
    if (!Titulo(item) && EmBranco(item.FINALIDADE_DOC))
        log(QStringLiteral("O tipo de serviço (finalidade) do pagamento não está preenchido: "
                           "o item não pode ser enviado ao Santander!"));
    // A blank modality gets no message here; this test is for one that is filled in but outside
    // the groups. The message quotes the stored text, trimmed, not the form used for the
    // comparison.
    if (!EmBranco(item.MODALIDADE_PAGAMENTO) && !ModalidadeSantander(m))
        log(QStringLiteral("A modalidade de pagamento %1 não existe no arquivo do Santander: "
                           "o item não pode ser enviado!")
                .arg(item.MODALIDADE_PAGAMENTO.trimmed()));
    // The revenue matters for modality 18 alone, where segment N divides by it, so other items may
    // leave it at zero.
    if (m == QLatin1String("18") && item.VALOR_RECEITA_BRUTA_ACUMULADA == Currency())
        log(QStringLiteral("A receita bruta acumulada do DARF Simples está zerada: "
                           "não é possível calcular o percentual do tributo!"));
}

TGeradorRemessa GeradorRemessaSantander()
{
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.LeLotes = true;
    g.Extensao = QStringLiteral(".TXT");
    g.FimMensagem = QStringLiteral(" gerado!");
    g.VerificaItemAntesDaModalidade = VerificaItemCnab240SantanderAntes;
    // This function is also the layout's VerificaItem, so a new check added to it applies in both
    // places. The check set on the line above belongs to the generator alone.
    g.VerificaItem = VerificaItemCnab240Santander;
    // Fetches the layout when the file is generated, not when the generator is created, so
    // creating a generator does not build the tables.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCnab240(LeiauteCnab240Santander(), r, rejeita, grava);
    };
    return g;
}
