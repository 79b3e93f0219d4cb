/*
 * Builds a remittance file of 320-column records: a header, one detail record per item and a
 * trailer. Each record is a table of fields with a start, a width and a getter, and the details
 * are looked up by payment modality. GeraArquivoUnibanco walks the items and sets the item,
 * sequence and amounts in a shared context before each record is written, because the getters read
 * them from there. Two check functions report unfit items through a callback, and they use the
 * same amount and control number helpers as the records, so that checks and records agree.
 * GeradorRemessaUnibanco bundles the checks and the generation for the caller.
 */
#include "remittance/Unibanco320.h"

#include "frame/Rotinas.h"
#include "platform/rtl/TDateTime.h"
#include "remittance/Cnab240.h"
#include "remittance/Cnab240Brasil.h"
#include "remittance/PagFor500.h"

#include <algorithm>

namespace {

using C = TContextoUnibanco;
using Campos = std::vector<TCampo<C>>;

// The layout's dates have a two-digit year; a date the item lacks is zeros.
QString DDMMAA(const TDataOpcional &data)
{
    // An absent date and a zero date give the same six zeros, so the field keeps its width; 5
    // March 2024 gives 050324.
    if (!data || data->IsZero()) return QStringLiteral("000000");
    return FormatDateTime(QStringLiteral("ddmmyy"), *data);
}

// Lookups and comparisons use this converted code rather than the item's raw text, so the checks,
// the layout table and the control number choose the same case.
QString Modalidade(const TItemRemessa &i) { return ModalidadeCnab240(i.MODALIDADE_PAGAMENTO); }
bool Banco409(const TItemRemessa &i)
{
    // The code is compared as a number, so "409", "0409" and " 409 " all match. Empty or
    // non-numeric text leaves ok false and does not match.
    bool ok = false;
    return i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt(&ok) == 409 && ok;
}
// A field holding just a dot counts as not filled in, the same as a blank one.
bool Pontual(const QString &valor) { return EmBranco(valor) || valor.trimmed() == QLatin1String("."); }

// Modalities 01 and 04 split this value: characters 6 to 8 go to position 30 and the five-wide CEP
// fields receive the whole of it.
QString Cep8(const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR); }
QString TipoPessoa(const C &c)
{
    // Anything other than exactly "F", an empty type included, is written as 02.
    return c.It().TIPO_PESSOA_FAVORECIDO == QLatin1String("F") ? QStringLiteral("01") : QStringLiteral("02");
}
QString Sequencial(const C &c) { return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO); }

// The amount of the control number and of the 05 data: 13 digits in cents.
QString Valor13(Currency valor)
{
    // 1234.56 becomes 0000000123456. A negative amount keeps its sign in front of the 13 digits,
    // so -1.50 becomes -0000000000150; the sign then makes SoDigitos fail, and
    // NumeroControleUnibanco refuses the value.
    const std::int64_t cents = valor.CentsHalfAwayFromZero();
    if (cents < 0) return QStringLiteral("-") + PreencheZeros(QString::number(-cents), 13);
    return PreencheZeros(QString::number(cents), 13);
}

bool SoDigitos(const QString &texto)
{
    // Empty text passes, so callers that need at least one digit test for that separately. The
    // range is ASCII 0 to 9 on purpose: the control number subtracts '0' from each character,
    // which would go wrong with other Unicode digits.
    return std::all_of(texto.begin(), texto.end(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

QString MsgModalidade(const QString &m)
{
    return QStringLiteral("A modalidade de pagamento %1 não existe no arquivo do Unibanco: o item não pode ser enviado!").arg(m);
}
QString MsgControleFavorecido(const QString &d)
{
    return QStringLiteral("Não é possível calcular o número de controle do Unibanco: os dados do favorecido \"%1\" "
                          "não contêm apenas dígitos!")
        .arg(d);
}
QString MsgControleCompensacao(const QString &t)
{
    return QStringLiteral("Não é possível calcular o número de controle do Unibanco: o código de compensação \"%1\" "
                          "não é numérico!")
        .arg(t);
}
QString MsgPercentual(const QString &p)
{
    return QStringLiteral("O percentual do DARF Simples (%1) não cabe nas 5 posições do arquivo do Unibanco: "
                          "verifique a receita bruta acumulada!")
        .arg(p);
}

// ---- records -------------------------------------------------------------------

// Paying account: agency (4), account (6) and its digit (1).
QString ContaEmpresa(const C &c)
{
    // Each part is cut before it is padded, so that the three always add up to 4 + 6 + 1 = 11
    // characters. Agency 12, account 3456 and digit 7 give 00120034567.
    const TParametroRemessa &p = c.Par();
    return PreencheZeros(p.CODIGO_AGENCIA.left(4), 4) + PreencheZeros(p.NUMERO_CONTA.left(6), 6)
           + PreencheZeros(p.DIGITO_CONTA.left(1), 1);
}

Campos operator+(Campos a, const Campos &b)
{
    // The left side is taken by value, so the shared blocks can be chained with + without changing
    // them. The order of the operands does not matter, as Tipo2 sorts the result.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The record tables, in the layouts' notation.
struct Registros : campo::TNotacaoCampos<C> {
    template <class F> static TCampo<C> D6(const char *nome, int inicio, F f)
    {
        // The getter may return a plain date or an optional one; converting to TDataOpcional lets
        // both reach DDMMAA, so a missing date comes out as zeros here too.
        return X(nome, inicio, 6, [f = std::move(f)](const C &c) { return DDMMAA(TDataOpcional(f(c))); });
    }

    static TRegistroUnibanco Header()
    {
        // Starts count from 1 and the fields cover 1 to 320 without a gap. The trailing blanks in
        // the bank's constant are part of that: its 18 characters run from 67 to 84, right up to
        // the date at 85. This record is written before the context has an item, so its getters
        // may use just the parameters and the date. The fixed 000001 matches the sequence
        // GeraArquivoUnibanco starts from.
        return TRegistroUnibanco(QStringLiteral("Header Unibanco"), 320, {
            Fx(1, "0", kTipoRegistro),
            Fx(2, "1"),
            Fx(3, "REMESSA"),
            Fx(10, "08"),
            Fx(12, "CONTAS A PAGAR"),
            Z("CODIGO_AGENCIA", 26, 4, [](const C &c) { return c.Par().CODIGO_AGENCIA; }, 4),
            Z("NUMERO_CONTA", 30, 6, [](const C &c) { return c.Par().NUMERO_CONTA; }, 6),
            Z("DIGITO_CONTA", 36, 1, [](const C &c) { return c.Par().DIGITO_CONTA; }, 1),
            T("RAZAO_SOCIAL_EMPRESA", 37, 30, [](const C &c) { return c.Par().RAZAO_SOCIAL_EMPRESA; }),
            Fx(67, "409UNIBANCO       "),
            X("data de geração", 85, 6, [](const C &c) { return c.Hoje; }),
            Bl(91, 224),
            Fx(315, "000001", "sequência do registro"),
        });
    }

    static TRegistroUnibanco Trailer()
    {
        // Written after the context's item has been cleared, so the payment count comes from the
        // first item of the remittance; the generator returns early on an empty list, which keeps
        // front() valid. The trailer counts itself: with three items its sequence is 5, and both
        // the record count at 21 and the sequence at 315 show 5.
        return TRegistroUnibanco(QStringLiteral("Trailer Unibanco"), 320, {
            Fx(1, "9", kTipoRegistro),
            Z("QTD_PAGAMENTOS", 2, 6, [](const C &c) { return QString::number(c.Remessa->Itens.front().QTD_PAGAMENTOS); }, 6),
            M("Valor_Total_Gerado", 8, 13, [](const C &c) { return c.TotalGerado; }),
            Z("quantidade de registros", 21, 6, [](const C &c) { return QString::number(c.Sequencia); }),
            Bl(27, 288),
            Z("sequência do registro", 315, 6, [](const C &c) { return QString::number(c.Sequencia); }),
        });
    }

    // What every type "2" record carries; a modality's own fields fill the rest.
    static Campos ComunsTipo2()
    {
        // These fields leave 13-50, 68-82, 95-258, 261-262 and 281-314 open. A modality has to
        // fill exactly those gaps, with blanks or zeros where it has nothing to say; when one of
        // its fields changes width, its neighbours must change too.
        return {
            Fx(1, "2", kTipoRegistro),
            X("conta da empresa", 2, 11, ContaEmpresa),
            Fx(51, "4"),
            Fx(52, "0"),
            Z("CODIGO_COMPENSACAO", 53, 1, [](const C &c) { return c.It().CODIGO_COMPENSACAO; }, 1),
            Z("FINALIDADE_DOC", 54, 1, [](const C &c) {
                // Modality 03 writes 0 here whatever purpose the item carries; the other type "2"
                // modalities pass the item's own value on.
                return Modalidade(c.It()) == QLatin1String("03") ? QStringLiteral("0") : c.It().FINALIDADE_DOC;
            }, 1),
            M("valor de face", 55, 13, [](const C &c) { return c.Valores.ValorFace; }),
            X("data de geração", 83, 6, [](const C &c) { return c.Hoje; }),
            X("DATA_PAGAMENTO", 89, 6, [](const C &c) { return c.DataPagamento; }),
            Fx(259, "01"),
            Z("número de controle", 263, 18, [](const C &c) {
                // A negative face value has no control number; the record is
                // refused at 55-67 anyway.
                if (c.Valores.ValorFace < Currency()) return QString();
                // The parts are worked out again from the item, not read back from the record. A
                // change to what a modality writes at 33-50 therefore has to be made in
                // PartesControleUnibanco as well, or the control number will no longer match its
                // record.
                const TPartesControleUnibanco p = PartesControleUnibanco(c.It(), c.Valores.ValorFace);
                return NumeroControleUnibanco(p.D, p.V, p.T);
            }),
            Z("sequência do registro", 315, 6, [](const C &c) { return QString::number(c.Sequencia); }),
        };
    }

    static TRegistroUnibanco Tipo2(const char *modalidade, Campos proprios)
    {
        // Sorting by start position lets a modality list its blocks in whatever order reads best:
        // modality 05 names the taxpayer at 68 before its revenue at 33. Starts must be unique
        // within a record, since std::sort does not keep the order of equal ones.
        Campos campos = ComunsTipo2();
        campos.insert(campos.end(), proprios.begin(), proprios.end());
        std::sort(campos.begin(), campos.end(), [](const TCampo<C> &a, const TCampo<C> &b) { return a.Inicio < b.Inicio; });
        return TRegistroUnibanco(QStringLiteral("Detalhe Unibanco modalidade %1").arg(QLatin1String(modalidade)), 320,
                                 std::move(campos));
    }

    // Favoured bank and agency at 33-40 (modalities 01 to 04).
    static Campos BancoAgencia()
    {
        // These eight positions are also the first eight digits of the control number's D part:
        // bank 409 and agency 12 give 04090012 in both.
        return {
            Z("CODIGO_BANCO_FORNECEDOR", 33, 4, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }, 4),
            Z("CODIGO_AGENCIA_FORNECEDOR", 37, 4, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }, 4),
        };
    }

    // The supplier's address block at 125-176 (modalities 01 and 04).
    static Campos Endereco()
    {
        // The CEP field here has room for five digits; the modality that uses this block adds the
        // last three itself at position 30.
        return {
            T("ENDERECO_FORNECEDOR", 125, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; }),
            T("CIDADE_FORNECEDOR", 155, 15, [](const C &c) { return c.It().CIDADE_FORNECEDOR; }),
            T("UF_FORNECEDOR", 170, 2, [](const C &c) { return c.It().UF_FORNECEDOR; }),
            Z("CEP", 172, 5, Cep8, 5),
        };
    }

    // The taxpayer at 68-128 (modalities 05 to 07).
    static Campos Contribuinte(TCampo<C> tipo)
    {
        // The type at position 68 comes in as a parameter because each modality derives it
        // differently: a constant in 05, a recoded value in 06 and the item's document type in 07.
        // The break between 82 and 95 is where the common dates stand.
        return {
            std::move(tipo),
            Z("ID_CONTRIBUINTE", 69, 14, [](const C &c) { return SomenteDigitos(c.It().ID_CONTRIBUINTE); }, 14),
            T("NOME_CONTRIBUINTE", 95, 30, [](const C &c) { return c.It().NOME_CONTRIBUINTE; }),
            B("CODIGO_RECEITA_TRIBUTO", 125, 4, [](const C &c) { return c.It().CODIGO_RECEITA_TRIBUTO; }, 4),
        };
    }

    static TCampo<C> SequencialItem(int inicio, int largura, int corte = 0)
    {
        return Z("SEQUENCIAL_ITEM_PAGAMENTO", inicio, largura, Sequencial, corte);
    }
    static TCampo<C> Favorecido() { return T("RAZAO_SOCIAL_FAVORECIDO", 95, 30, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }); }
    static TCampo<C> NumeroTitulo() { return T("NUMERO_TITULO", 220, 15, [](const C &c) { return c.It().NUMERO_TITULO; }); }
    static TCampo<C> CnpjFavorecido()
    {
        return Z("CNPJ_FAVORECIDO", 283, 14, [](const C &c) { return SomenteDigitos(c.It().CNPJ_FAVORECIDO); }, 14);
    }
    static TCampo<C> DigitoConta314(bool segundo)
    {
        return T("DIGITO_CONTA_CORRENTE", 314, 1, [segundo](const C &c) {
            // With segundo set, a two-character digit such as "12" gives "2", because
            // ContaFavorecidoUnibanco has already put the "1" at the end of the account. A
            // one-character digit is written here in either case, and without segundo "12" gives
            // "1".
            const QString digito = c.It().DIGITO_CONTA_CORRENTE.trimmed();
            return segundo && digito.size() > 1 ? digito.mid(1, 1) : digito.left(1);
        });
    }
    // The credit's title and favoured party at 220-306 (modalities 01 and 02).
    static Campos Credito()
    {
        // The block steps around 259-260 and 263-280, which ComunsTipo2 already fills; adding a
        // field there would give two fields the same positions.
        return {
            NumeroTitulo(),
            Fx(235, "14"),
            Bl(237, 11),
            Zr(248, 11),
            Fx(261, "0"),
            Bl(262, 1),
            X("TIPO_PESSOA_FAVORECIDO", 281, 2, TipoPessoa),
            CnpjFavorecido(),
            Bl(297, 10),
        };
    }
    // The item's number and the blanks that close a tax record (05 to 07).
    static Campos FimTributo()
    {
        // The 34 blanks from 281 run to 314, just before the sequence at 315, so a tax modality
        // can add nothing after its control number without shortening them.
        return {
            SequencialItem(248, 11, 11),
            Bl(261, 2),
            Bl(281, 34),
        };
    }
    // Tax amounts: face value, fine and late charge at 137-175 (05 and 06).
    static Campos ValoresTributo()
    {
        // The face value stands here a second time, after 55-67, and both come from the same
        // context value. The block ends at 237 and leaves 238-247 to the modality: 05 blanks it,
        // 06 puts a due date at 240.
        return {
            M("valor de face", 137, 13, [](const C &c) { return c.Valores.ValorFace; }),
            M("MULTA", 150, 13, [](const C &c) { return c.It().MULTA; }),
            M("VALOR_MORA", 163, 13, [](const C &c) { return c.It().VALOR_MORA; }),
            Bl(176, 59),
            Fx(235, "14"),
            Fx(237, "1"),
        };
    }

    static TRegistroUnibanco Modalidade01()
    {
        // The CEP is spread over the record: for 01310100, the 100 goes to position 30 and the CEP
        // fields at 172 and 307 carry the first five digits. mid() counts from 0, so mid(5, 3)
        // takes the sixth to eighth characters. DigitoConta314 gets true here and nowhere else, in
        // step with the two-character digit case of ContaFavorecidoUnibanco.
        return Tipo2("01", BancoAgencia() + Endereco() + Credito() + Campos{
            Bl(13, 17),
            X("CEP (final)", 30, 3, [](const C &c) { return PreencheEspacos(Cep8(c).mid(5, 3), 3); }),
            X("conta do favorecido", 41, 10, [](const C &c) { return ContaFavorecidoUnibanco(c.It()); }),
            SequencialItem(68, 15),
            Favorecido(),
            Bl(177, 20),
            T("NOME_BANCO_FORNECEDOR", 197, 20, [](const C &c) { return QStringLiteral("AGENCIA ") + c.It().NOME_BANCO_FORNECEDOR; }),
            Fx(217, "000"),
            Z("CEP", 307, 5, Cep8, 5),
            Bl(312, 1),
            T("DIGITO_AGENCIA_FORNECEDOR", 313, 1, [](const C &c) { return c.It().DIGITO_AGENCIA_FORNECEDOR; }),
            DigitoConta314(true),
        });
    }

    static TRegistroUnibanco Modalidade02()
    {
        return Tipo2("02", BancoAgencia() + Credito() + Campos{
            Bl(13, 20),
            X("conta do favorecido", 41, 10, [](const C &c) { return ContaFavorecidoUnibanco(c.It()); }),
            SequencialItem(68, 15),
            Favorecido(),
            Bl(125, 95),
            X("FINALIDADE_DOC", 307, 5, [](const C &c) {
                // The purpose is recoded to the five characters this field needs, while position
                // 54 carries the item's own code. An empty or unlisted purpose yields five blanks,
                // not a refusal.
                const QString f = c.It().FINALIDADE_DOC.trimmed();
                if (f == QLatin1String("1")) return QStringLiteral("00610");
                if (f == QLatin1String("2")) return QStringLiteral("00636");
                if (f == QLatin1String("3")) return QStringLiteral("00617");
                if (f == QLatin1String("4")) return QStringLiteral("00606");
                return QStringLiteral("     ");
            }),
            Bl(312, 2),
            DigitoConta314(false),
        });
    }

    static TRegistroUnibanco Modalidade03()
    {
        // The wallet code at 237 depends on the favoured bank as Banco409 reads it, so 409 and
        // 0409 both give 77445. The item's sequence appears twice, at 68 and again as the order
        // number at 281.
        return Tipo2("03", BancoAgencia() + Campos{
            Bl(13, 20),
            X("conta do favorecido", 41, 10, [](const C &c) { return ContaFavorecidoUnibanco(c.It()); }),
            SequencialItem(68, 15),
            Favorecido(),
            Bl(125, 95),
            Z("NUMERO_TITULO_BANCO", 220, 15, [](const C &c) { return SomenteDigitos(RemoveAcentos(c.It().NUMERO_TITULO_BANCO)); }, 15),
            Fx(235, "14"),
            X("carteira", 237, 5, [](const C &c) { return Banco409(c.It()) ? QStringLiteral("77445") : QStringLiteral("77500"); }),
            D6("DATA_VENCIMENTO_ORIGINAL", 242, [](const C &c) { return c.It().DATA_VENCIMENTO_ORIGINAL; }),
            Zr(248, 11),
            Bl(261, 2),
            Z("SEQUENCIAL_ITEM_PAGAMENTO (OC)", 281, 20, Sequencial, 20),
            Bl(301, 13),
            DigitoConta314(false),
        });
    }

    static TRegistroUnibanco Modalidade04()
    {
        // No account is written for this modality: 41-50 are zeros, and PartesControleUnibanco
        // puts the same ten zeros into D. The two must stay alike.
        return Tipo2("04", BancoAgencia() + Endereco() + Campos{
            Bl(13, 17),
            X("CEP (final)", 30, 3, [](const C &c) { return PreencheEspacos(Cep8(c).mid(5, 3), 3); }),
            Zr(41, 10),
            SequencialItem(68, 15),
            Favorecido(),
            Bl(177, 43),
            NumeroTitulo(),
            Fx(235, "14"),
            Bl(237, 11),
            Zr(248, 11),
            Bl(261, 2),
            X("TIPO_PESSOA_FAVORECIDO", 281, 2, TipoPessoa),
            CnpjFavorecido(),
            Bl(297, 18),
        });
    }

    static TRegistroUnibanco Modalidade05()
    {
        // Revenue (13) and rate (5) together fill 33-50, the 18 digits that PartesControleUnibanco
        // joins into D for this modality.
        return Tipo2("05", Contribuinte(Fx(68, "2")) + ValoresTributo() + FimTributo() + Campos{
            Bl(13, 20),
            M("VALOR_RECEITA_BRUTA_ACUMULADA", 33, 13, [](const C &c) { return c.It().VALOR_RECEITA_BRUTA_ACUMULADA; }),
            Z("percentual", 46, 5, [](const C &c) {
                // The rate depends on the face value, so c.Valores must be set for the item before
                // the record is written. VerificaItemArquivoUnibanco refuses a rate longer than
                // these five positions.
                return PercentualDarfSimplesUnibanco(c.Valores.ValorFace, c.It().VALOR_RECEITA_BRUTA_ACUMULADA);
            }),
            Z("EXERCICIO", 129, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
            Bl(238, 10),
        });
    }

    static TRegistroUnibanco Modalidade06()
    {
        // The reference takes 33-49 and the blank at 50 completes the 18 positions; D has a zero
        // in the place of that blank.
        return Tipo2("06", Contribuinte(X("TIPO_CONTRIBUINTE", 68, 1, [](const C &c) {
                               // Codes 1 and 2 trade places between the item and the file, and any
                               // other type, an empty one included, becomes 0.
                               const QString t = c.It().TIPO_CONTRIBUINTE;
                               if (t == QLatin1String("1")) return QStringLiteral("2");
                               if (t == QLatin1String("2")) return QStringLiteral("1");
                               return QStringLiteral("0");
                           }))
                               + ValoresTributo() + FimTributo() + Campos{
            Bl(13, 20),
            Z("NUMERO_REFERENCIA_TRIBUTO", 33, 17, [](const C &c) { return c.It().NUMERO_REFERENCIA_TRIBUTO; }, 17),
            Bl(50, 1),
            Z("EXERCICIO", 129, 8, [](const C &c) { return c.It().EXERCICIO; }, 8),
            Bl(238, 2),
            campo::Data<C>(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"), 240,
                           [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }, TFormaCampo::DataAAAAMMDD),
        });
    }

    static TRegistroUnibanco Modalidade07()
    {
        // This modality does not use ValoresTributo: its period has six positions instead of
        // eight, so the amounts start at 135 and not 137. Gross value, reductions and charges are
        // the three terms ValoresItemUnibanco turns into the face value at 55, so they must come
        // from the same context values.
        return Tipo2("07", Contribuinte(Z("TIPO_DOCUMENTO", 68, 1, [](const C &c) { return c.It().TIPO_DOCUMENTO; }, 1))
                               + FimTributo() + Campos{
            Bl(13, 38),
            Z("EXERCICIO", 129, 6, [](const C &c) { return c.It().EXERCICIO; }, 6),
            M("VALOR_BRUTO", 135, 13, [](const C &c) { return c.It().VALOR_BRUTO; }),
            M("reduções", 148, 13, [](const C &c) { return c.Valores.Reducoes; }),
            M("encargos", 161, 13, [](const C &c) { return c.Valores.Encargos; }),
            Bl(174, 61),
            Fx(235, "14"),
            Fx(237, "2"),
            Bl(238, 10),
        });
    }

    static TRegistroUnibanco Modalidade31()
    {
        // The bar code pieces must stay adjacent and in this order: 3 + 1 + 1 + 4 + 10 + 25 = 44
        // positions, from 125 to 168. The bank code is written twice, four wide at 33 and three
        // wide inside the bar code.
        return Tipo2("31", Campos{
            Bl(13, 20),
            Z("CODIGO_BANCO_FORNECEDOR", 33, 4, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
            Bl(37, 14),
            SequencialItem(68, 15),
            Favorecido(),
            // 125-168: the 44 positions of the bar code of the bill paid
            Z("CODIGO_BANCO_FORNECEDOR (código de barras)", 125, 3, [](const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR; }),
            Fx(128, "9"),
            Z("DIGITO_CODIGO_BARRA", 129, 1, [](const C &c) { return c.It().DIGITO_CODIGO_BARRA; }, 1),
            Z("FATOR_VENCIMENTO", 130, 4, [](const C &c) { return c.It().FATOR_VENCIMENTO; }),
            M("VALOR_DOCUMENTO", 134, 10, [](const C &c) { return c.It().VALOR_DOCUMENTO; }),
            B("CAMPO_LIVRE", 144, 25, [](const C &c) { return TextoBancoSemAcento(c.It().CAMPO_LIVRE); }),
            Bl(169, 28),
            B("NOSSO_NUMERO", 197, 20, [](const C &c) { return c.It().NOSSO_NUMERO; }, 20),
            Bl(217, 3),
            Ta("NUMERO_TITULO", 220, 15, [](const C &c) { return c.It().NUMERO_TITULO; }),
            Fx(235, "14"),
            Bl(237, 5),
            D6("DATA_VENCIMENTO_SEM_FORMATO", 242, [](const C &c) { return c.It().DATA_VENCIMENTO_SEM_FORMATO; }),
            Zr(248, 11),
            Bl(261, 2),
            Z("CODIGO_AGENCIA_FORNECEDOR", 281, 5, [](const C &c) { return c.It().CODIGO_AGENCIA_FORNECEDOR; }, 5),
            Z("CONTA_CORRENTE", 286, 15, [](const C &c) { return c.It().CONTA_CORRENTE; }, 15),
            Bl(301, 14),
        });
    }

    // Type "1": the bank's own bill (modality 30).
    static TRegistroUnibanco Modalidade30()
    {
        // This record bypasses Tipo2 and shares none of its common fields, so it lists its own
        // account, dates, amounts and sequence. It has no control number, which is why the file
        // check stops early for modality 30.
        return TRegistroUnibanco(QStringLiteral("Detalhe Unibanco modalidade 30"), 320, {
            Fx(1, "1", kTipoRegistro),
            X("conta da empresa", 2, 11, ContaEmpresa),
            X("conta da empresa (2)", 13, 11, ContaEmpresa),
            X("conta da empresa (3)", 24, 11, ContaEmpresa),
            Fx(35, "01"),
            Bl(37, 7),
            SequencialItem(44, 25),
            Fx(69, "14"),
            Fx(71, "01"),
            Z("NOSSO_NUMERO", 73, 11, [](const C &c) { return c.It().NOSSO_NUMERO; }, 11),
            X("DATA_PAGAMENTO", 84, 6, [](const C &c) { return c.DataPagamento; }),
            M("VALOR_DOCUMENTO", 90, 13, [](const C &c) { return c.It().VALOR_DOCUMENTO; }),
            M("VALOR_MORA", 103, 13, [](const C &c) { return c.It().VALOR_MORA; }),
            Zr(116, 13),
            M("reduções", 129, 13, [](const C &c) { return c.Valores.Reducoes; }),
            M("valor de face", 142, 13, [](const C &c) { return c.Valores.ValorFace; }),
            M("encargos", 155, 13, [](const C &c) { return c.Valores.Encargos; }),
            Bl(168, 147),
            Z("sequência do registro", 315, 6, [](const C &c) { return QString::number(c.Sequencia); }),
        });
    }
};

} // namespace

const TLeiauteUnibanco &LeiauteUnibanco320()
{
    // Built once, on the first call, and shared by later calls. That works because the getters
    // keep no item of their own and read everything from the context they are handed. The keys
    // have to be codes as Modalidade returns them, since the generator searches with that value.
    static const TLeiauteUnibanco leiaute{
        Registros::Header(),
        Registros::Trailer(),
        {{QStringLiteral("01"), Registros::Modalidade01()},
         {QStringLiteral("02"), Registros::Modalidade02()},
         {QStringLiteral("03"), Registros::Modalidade03()},
         {QStringLiteral("04"), Registros::Modalidade04()},
         {QStringLiteral("05"), Registros::Modalidade05()},
         {QStringLiteral("06"), Registros::Modalidade06()},
         {QStringLiteral("07"), Registros::Modalidade07()},
         {QStringLiteral("30"), Registros::Modalidade30()},
         {QStringLiteral("31"), Registros::Modalidade31()}},
    };
    return leiaute;
}

bool ModalidadeUnibanco(const QString &modalidade)
{
    // This list has to match the keys of the detail table in LeiauteUnibanco320. A code listed
    // here but lacking a table would pass the item check and then be refused while the file is
    // being generated.
    return ModalidadeEm(ModalidadeCnab240(modalidade), {"01", "02", "03", "04", "05", "06", "07", "30", "31"});
}

TValoresItemUnibanco ValoresItemUnibanco(const TRemessa &remessa, const TItemRemessa &item)
{
    // Charges and reductions follow the PAG-FOR rule, but for its exception
    // of a bill read without its value (modality 31 there), which this
    // layout does not make.
    TValoresItemPagFor p;
    if (Modalidade(item) == QLatin1String("31")) {
        // The item is constant and may not be altered, so a copy with its modality cleared goes
        // through the PAG-FOR rule, which then cannot recognise it as a 31.
        TItemRemessa semExcecao = item;
        semExcecao.MODALIDADE_PAGAMENTO.clear();
        p = ValoresItemPagFor(remessa, semExcecao);
    } else {
        p = ValoresItemPagFor(remessa, item);
    }
    TValoresItemUnibanco v;
    v.Encargos = p.Acrescimos();
    v.Reducoes = p.Reducoes();
    // The gross value already includes charges and reductions, so they are undone here: a gross of
    // 105.00 with charges of 10.00 and reductions of 5.00 gives a face value of 100.00. Charges
    // above gross plus reductions make it negative.
    v.ValorFace = item.VALOR_BRUTO - v.Encargos + v.Reducoes;
    return v;
}

QString ContaFavorecidoUnibanco(const TItemRemessa &item)
{
    // Only modality 01 makes room for a two-character digit: its first
    // character closes the account, the second goes to position 314.
    const QString digito = item.DIGITO_CONTA_CORRENTE.trimmed();
    // Account 12345 with digit 67 gives 000012345 + 6, that is 0000123456, and DigitoConta314
    // writes the 7. The account is cut to nine characters here so that the total stays at ten.
    if (Modalidade(item) == QLatin1String("01") && digito.size() > 1)
        return PreencheZeros(item.CONTA_CORRENTE.left(9), 9) + PreencheZeros(digito.left(1), 1);
    // In the other cases the ten positions hold the account alone, 0000012345 for 12345, and the
    // digit appears at 314 where the record has that field.
    return PreencheZeros(item.CONTA_CORRENTE.left(10), 10);
}

QString PercentualDarfSimplesUnibanco(Currency valorFace, Currency receitaBruta)
{
    // The record, the D part and the file check all obtain the rate through this one function, so
    // they cannot differ. It can throw ECampoRemessa, which the file check catches and logs.
    return PercentualDarfSimplesBrasil(valorFace, receitaBruta);
}

TPartesControleUnibanco PartesControleUnibanco(const TItemRemessa &item, Currency valorFace)
{
    // Each branch is laid out to give 18 digits: 4 + 4 + 10 for 01 to 04, 13 + 5 for 05, 17 + 1
    // for 06, 18 zeros for 07 and 4 + 14 for 31. A modality without a branch, such as 30, leaves D
    // empty, which NumeroControleUnibanco answers with zeros.
    TPartesControleUnibanco p;
    const QString m = Modalidade(item);
    // Cutting to four before padding keeps bank and agency in fixed places, so the account that
    // follows starts at the ninth digit of D.
    const QString bancoAgencia = PreencheZeros(item.CODIGO_BANCO_FORNECEDOR.left(4), 4)
                                 + PreencheZeros(item.CODIGO_AGENCIA_FORNECEDOR.left(4), 4);
    // D is what positions 33-50 of the item's record hold, blanks as zeros;
    // for the DARF Simples (05) that is its gross revenue and its rate.
    if (ModalidadeEm(m, {"01", "02", "03"})) p.D = bancoAgencia + ContaFavorecidoUnibanco(item);
    else if (m == QLatin1String("04")) p.D = bancoAgencia + QString(10, QLatin1Char('0'));
    else if (m == QLatin1String("05"))
        p.D = Valor13(item.VALOR_RECEITA_BRUTA_ACUMULADA)
              + PreencheZeros(PercentualDarfSimplesUnibanco(valorFace, item.VALOR_RECEITA_BRUTA_ACUMULADA), 5);
    else if (m == QLatin1String("06"))
        p.D = PreencheZeros(item.NUMERO_REFERENCIA_TRIBUTO.left(17), 17) + QLatin1Char('0');
    else if (m == QLatin1String("07")) p.D = QString(18, QLatin1Char('0'));
    else if (m == QLatin1String("31"))
        p.D = PreencheZeros(item.CODIGO_BANCO_FORNECEDOR, 4) + QString(14, QLatin1Char('0'));
    p.V = Valor13(valorFace);
    // Just the first character of the clearing code is used, so the multiplier is a single digit.
    p.T = PreencheZeros(item.CODIGO_COMPENSACAO.left(1), 1);
    return p;
}

QString NumeroControleUnibanco(const QString &D, const QString &V, const QString &T)
{
    // An empty D means the modality has no control number; this comes before the digit checks so
    // that it gives zeros and does not throw.
    if (D.isEmpty()) return QString(18, QLatin1Char('0'));
    // The 30-digit limit on D and V protects the arithmetic: with the one-digit T that
    // PartesControleUnibanco supplies, the product stays below 2 x 10^31, far under the 128-bit
    // maximum of about 3.4 x 10^38.
    if (!SoDigitos(D) || D.size() > 30) throw ECampoRemessa(MsgControleFavorecido(D));
    if (!SoDigitos(T) || T.isEmpty()) throw ECampoRemessa(MsgControleCompensacao(T));
    if (!SoDigitos(V) || V.isEmpty() || V.size() > 30)
        throw ECampoRemessa(QStringLiteral("Não é possível calcular o número de controle do Unibanco: o valor \"%1\" "
                                           "não é numérico!")
                                .arg(V));
    // There is no check in the conversion itself; it depends on the digit tests above, which must
    // stay ahead of it.
    const auto numero = [](const QString &digitos) {
        unsigned __int128 n = 0;
        for (QChar ch : digitos) n = n * 10 + unsigned(ch.unicode() - u'0');
        return n;
    };
    // Example: D 040900120000123456 plus V 0000000010000 (100.00 in cents) is 40900120000133456,
    // and times a T of 5 gives 204500600000667280.
    unsigned __int128 produto = (numero(D) + numero(V)) * numero(T);
    char16_t digitos[40];
    int n = 0;
    do {
        // Digits come out lowest first and are stored from the end of the buffer backwards, so the
        // text needs no reversing. A 128-bit number has at most 39 decimal digits, which fits the
        // 40 places, and the do loop still writes one "0" for a zero product.
        digitos[39 - n++] = char16_t(u'0' + int(produto % 10));
        produto /= 10;
    } while (produto != 0);
    const QString texto = PreencheZeros(QString::fromUtf16(digitos + 40 - n, n), 18);
    const int inicio = std::max(1, int(texto.size()) - 18);
    return PreencheZeros(texto.mid(inicio - 1, 18), 18);
}

void VerificaItemUnibanco(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // These checks concern items of type "D" alone; others pass without a message. The rest of the
    // function does not stop at the first problem, so one run can report several for the same
    // item.
    if (item.TIPO != QLatin1String("D")) return;
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    const QString m = Modalidade(item);
    const QString msg409 = QStringLiteral("Para esta modalidade ") + item.DESCRICAO_MODALIDADE
                           + QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!");
    const QString msgNossoNumero =
        QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!");

    if (m == QLatin1String("02")) {
        if (!Banco409(item)) log(msg409);
        bool ok = false;
        // The code is compared as a number and must be 5 or 7; blank or non-numeric text fails
        // through ok.
        const int compensacao = item.CODIGO_COMPENSACAO.trimmed().toInt(&ok);
        if (!ok || (compensacao != 5 && compensacao != 7))
            log(QStringLiteral("Para esta modalidade ") + item.DESCRICAO_MODALIDADE
                + QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"));
    }
    if (m == QLatin1String("03")) {
        if (!Banco409(item)) log(msg409);
        if (Pontual(item.NUMERO_TITULO_BANCO))
            log(QStringLiteral(
                "É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"));
    }
    if (m == QLatin1String("04") && !Banco409(item)) log(msg409);
    if (ModalidadeEm(m, {"30", "31"}) && Pontual(item.NOSSO_NUMERO)) log(msgNossoNumero);
    if (m == QLatin1String("30")) {
        // The two messages exclude each other: the leading 5 is looked at only when the field has
        // content, and it means the bill belongs to another modality.
        if (item.CAMPO_LIVRE.isEmpty())
            log(QStringLiteral(
                "É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"));
        else if (item.CAMPO_LIVRE.startsWith(QLatin1Char('5')))
            log(QStringLiteral("Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma "
                               "cobrança sem registro!"));
    }
    if (m == QLatin1String("31")) {
        // Each missing piece gets its own message. Bank, check digit, due factor, free field and
        // document value all go into the bar code at 125-168, which would be incomplete without
        // any one of them.
        if (EmBranco(item.CODIGO_BANCO_FORNECEDOR))
            log(QStringLiteral("É necessário informar o \"Código Banco Favorecido\" na modalidade de pagamento!"));
        if (EmBranco(item.DIGITO_CODIGO_BARRA))
            log(QStringLiteral("É necessário informar o \"Dígito do Código de Barra\" na modalidade de pagamento!"));
        if (EmBranco(item.FATOR_VENCIMENTO))
            log(QStringLiteral("É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!"));
        if (EmBranco(item.CAMPO_LIVRE))
            log(QStringLiteral("É necessário informar o \"Campo Livre\" na modalidade de pagamento!"));
        // The view gives 0 for a bill without VALOR_DOCUMENTO: 0 is "not given".
        if (item.VALOR_DOCUMENTO == Currency())
            log(QStringLiteral("É necessário informar o \"Valor Documento\" na modalidade de pagamento!"));
    }
}

void VerificaItemArquivoUnibanco(const TRemessa &remessa, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    const auto log = [&](const QString &mensagem) {
        rejeita(mensagem, double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
    };
    if (EmBranco(item.MODALIDADE_PAGAMENTO)) return;   // the common check has logged it
    const QString m = Modalidade(item);
    // An unknown modality ends the check here, because there is no record or D part to test it
    // against. The message quotes the item's own text, not the converted code.
    if (!ModalidadeUnibanco(m)) {
        log(MsgModalidade(item.MODALIDADE_PAGAMENTO.trimmed()));
        return;
    }
    if (m == QLatin1String("30")) return;   // a type "1" record has no control number

    const Currency face = ValoresItemUnibanco(remessa, item).ValorFace;
    if (m == QLatin1String("05")) {
        QString percentual;
        // The rate is tried before PartesControleUnibanco, which computes it again without a
        // catch. A failure is logged and ends the check for this item, so the exception does not
        // escape from there.
        try {
            percentual = PercentualDarfSimplesUnibanco(face, item.VALOR_RECEITA_BRUTA_ACUMULADA);
        } catch (const ECampoRemessa &e) {
            log(e.Message());
            return;
        }
        // A longer rate would overflow positions 46-50 and push D beyond its 18 digits, so the
        // item is refused before D is built.
        if (percentual.size() > 5) {
            log(MsgPercentual(percentual));
            return;
        }
    }
    const TPartesControleUnibanco p = PartesControleUnibanco(item, face);
    // A bill without its bank has been refused for that already.
    const bool semBanco = m == QLatin1String("31") && EmBranco(item.CODIGO_BANCO_FORNECEDOR);
    // This finds beforehand what NumeroControleUnibanco would throw while the record is being
    // written, so the user gets a message per item.
    if (!SoDigitos(p.D) && !semBanco) log(MsgControleFavorecido(p.D));
    if (!SoDigitos(p.T)) log(MsgControleCompensacao(item.CODIGO_COMPENSACAO));
}

TArquivoGerado GeraArquivoUnibanco(const TLeiauteUnibanco &leiaute, const TRemessa &remessa,
                                   const TRejeicaoRemessa &rejeita,
                                   const std::function<void(const QString &)> &Grava)
{
    TArquivoGerado r;
    // With no items the result is empty, without even a header. The trailer relies on this, as it
    // reads the first item.
    if (remessa.Itens.empty()) return r;

    TContadoresRemessa &k = r.Contadores;
    TContextoUnibanco c;
    // The context holds pointers to the caller's remittance and items, so it must not outlive this
    // call.
    c.Remessa = &remessa;
    c.Hoje = DDMMAA(remessa.Agora);
    c.DataPagamento = DDMMAA(remessa.Pagamento.DATA_PAGAMENTO);
    const auto escreve = [&](const TRegistroUnibanco &registro) {
        const bool antes = r.Rejeitado;
        // The flag is lowered for one record so that the result tells whether this very record was
        // refused, then joined with the earlier state. Without that, one refusal would make the
        // records after it count as unwritten, and restoring it carelessly would lose the refusal.
        r.Rejeitado = false;
        EscreveRegistro(registro, c, r, rejeita, Grava);
        const bool escrito = !r.Rejeitado;
        r.Rejeitado = r.Rejeitado || antes;
        return escrito;
    };

    c.Sequencia = 1;
    escreve(leiaute.Header);
    k.Qtde_Registros_Controle = 1;
    k.Contador_Registros = 1;
    for (const TItemRemessa &item : remessa.Itens) {
        // Item, sequence and amounts must be set before escreve, since the getters read them while
        // the record is written; a late assignment would give the record the previous item's data.
        c.Item = &item;
        c.Sequencia += 1;
        k.Qtde_Registros_Arquivo += 1;
        c.Valores = ValoresItemUnibanco(remessa, item);
        // This total takes in each item, while TotalGerado grows just for records that were
        // written. With items of 100.00 and 50.00 and the second refused, they end at 150.00 and
        // 100.00.
        k.Valor_Total_Pagar += c.Valores.ValorFace;
        const auto registro = leiaute.Detalhes.find(Modalidade(item));
        if (registro == leiaute.Detalhes.end()) {
            // The item checks refuse such an item before a file is begun;
            // never write a file that leaves an item out.
            r.Rejeitado = true;
            rejeita(MsgModalidade(item.MODALIDADE_PAGAMENTO.trimmed()), double(item.SEQUENCIAL_TITULO_PAGAR),
                    double(item.CODIGO_FORNECEDOR));
            // The loop goes on after a refusal, so that problems in the remaining items are
            // reported in the same run.
            continue;
        }
        if (escreve(registro->second)) {
            c.TotalGerado += c.Valores.ValorFace;
            k.Contador_Registros += 1;
        }
    }
    // The trailer describes the file as a whole, so no item may be left for its getters to pick
    // up. It must also come after the loop, when the total and the sequence are final.
    c.Item = nullptr;
    c.Sequencia += 1;
    k.Contador_Registros += 1;
    k.Qtde_Registros_Controle += 1;
    escreve(leiaute.Trailer);
    k.Valor_Total_Gerado = c.TotalGerado;
    // One refusal empties the lines of the whole file, so a partial remittance is not returned.
    // Counters and totals stay filled in, and Rejeitado tells the caller why there are no lines.
    if (r.Rejeitado) r.Linhas.clear();
    return r;
}

TGeradorRemessa GeradorRemessaUnibanco()
{
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.VerificaItemAntesDaModalidade = VerificaItemUnibanco;
    g.VerificaItem = VerificaItemArquivoUnibanco;
    // The generator takes its layout as an argument; this adapter ties it to the 320-column one,
    // whose tables are built when they are first needed. It captures nothing, so the returned
    // object can be kept or copied freely.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoUnibanco(LeiauteUnibanco320(), r, rejeita, grava);
    };
    return g;
}
