/*
 * Reads CNAB 240 return files with one reader driven by layout tables: each LeiauteRetorno
 * function gives a table of segment positions and rules, and TLeituraRetornoCnab240 applies it. Le
 * has the frame of the whole file checked, settles the starting type, and sends the lines through
 * Registro, which follows the open lot and picks the records to examine. Examina then takes the
 * key, asks m_localiza for the item, fills the row, adds the verdict and hands it to m_grava;
 * EstadoFinal closes the state. Lot, counters and state live in the reader and are not reset, so
 * each file needs a new object. The conversions and the frame check are also exported for readers
 * of other layouts.
 */
#include "bank-return/RetornoCnab240.h"

#include "remittance/Cnab240.h"

#include "platform/rtl/Exceptions.h"

#include <limits>

const QString LegendaPagamentos = QStringLiteral("Confirmação de Pagamentos");
const QString LegendaAgendamento = QStringLiteral("Confirmação de Agendamento");
const QString LegendaConsistencia = QStringLiteral("Consistência de Arquivo");

namespace {

// Widths of the return list's text columns.
constexpr int LarguraTexto = 26;
constexpr int LarguraCampoTotal = 51;
// More digits than this do not fit a 64-bit number.
constexpr int MaximoDigitos = 18;

// Compares with the ASCII digits instead of using QChar::isDigit, which also accepts digits of
// other scripts; NumeroDeDigitos subtracts '0' and would turn those into wrong values. An empty
// text is not a number.
bool SoDigitos(const QString &texto)
{
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Drops everything else and keeps the order, so "12-3 A4" becomes "1234".
QString DigitosDe(const QString &texto)
{
    QString d;
    d.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d.append(c);
    return d;
}

// Digit text to a number; false when it does not fit.
bool NumeroDeDigitos(const QString &digitos, std::int64_t &valor)
{
    // Leading zeros do not count towards the limit, but the last digit is kept, so "000" is still
    // read as 0. A 20-position key with two leading zeros therefore fits.
    qsizetype i = 0;
    while (i < digitos.size() - 1 && digitos.at(i) == QLatin1Char('0')) ++i;
    // Eighteen digits stay below the 64-bit maximum, which has nineteen, so the multiplication
    // below cannot overflow.
    if (digitos.size() - i > MaximoDigitos) return false;
    std::int64_t v = 0;
    for (; i < digitos.size(); ++i) v = v * 10 + (digitos.at(i).unicode() - '0');
    // Written on success alone: after a false the caller's variable holds what it held before.
    // Callers must have made sure that the text is digits.
    valor = v;
    return true;
}

// A numeric column given text keeps only the number; an empty text is null.
std::optional<std::int64_t> Numero(const QString &texto, const char *coluna)
{
    const QString t = texto.trimmed();
    // Blank is a valid "no value" here, whereas Valor treats a blank amount as an error. "00237"
    // gives 237 and "23A" throws, naming the column.
    if (t.isEmpty()) return std::nullopt;
    std::int64_t v = 0;
    if (!SoDigitos(t) || !NumeroDeDigitos(t, v))
        throw EConvertError(QStringLiteral("'%1' não é um número válido para %2").arg(t, QLatin1String(coluna)));
    return v;
}

// An amount with two implied decimals.
Currency Valor(const QString &texto, const char *coluna)
{
    const QString t = texto.trimmed();
    std::int64_t centavos = 0;
    // SoDigitos is false for an empty text, so a blank amount ends the run. "000000000012345"
    // gives 12345 cents, or 123.45.
    if (!SoDigitos(t) || !NumeroDeDigitos(t, centavos))
        throw EConvertError(QStringLiteral("'%1' não é um valor válido para %2").arg(t, QLatin1String(coluna)));
    return Currency::FromCents(centavos);
}

// An amount given as integer part and cents, read as "integer,cents".
Currency ValorComCentavos(const QString &inteiro, const QString &centavos, const char *coluna)
{
    const QString i = inteiro.trimmed();
    const QString c = centavos.trimmed();
    std::int64_t unidades = 0;
    // An empty integer part passes if there are cents; both empty is an error. The upper limit
    // keeps unidades * 100 + cents far from overflowing.
    const bool inteiroOk = i.isEmpty() ? !c.isEmpty() : (SoDigitos(i) && NumeroDeDigitos(i, unidades) &&
                                                          unidades < std::numeric_limits<std::int64_t>::max() / 10000);
    const bool centavosOk = c.isEmpty() || (SoDigitos(c) && c.size() <= 2);
    if (!inteiroOk || !centavosOk)
        throw EConvertError(QStringLiteral("'%1,%2' não é um valor válido para %3").arg(i, c, QLatin1String(coluna)));
    // A single digit is tenths, as after a decimal comma: "12" and "5" give 1250 cents, not 1205.
    const std::int64_t cents = c.isEmpty() ? 0 : (c.size() == 1 ? (c.at(0).unicode() - '0') * 10 : c.toInt());
    return Currency::FromCents(unidades * 100 + cents);
}

// An eight-position date of the CNAB 240 layouts: day, month, year.
QString TextoData(const QString &ddmmaaaa)
{
    // "15032024" becomes "15/03/2024". No length is checked here: a blank text gives "//", which
    // the callers' TryStrToDate refuses.
    return ddmmaaaa.mid(0, 2) + QLatin1Char('/') + ddmmaaaa.mid(2, 2) + QLatin1Char('/') + ddmmaaaa.mid(4, 4);
}

std::optional<TDateTime> DataVencimento(const QString &texto)
{
    // Zeros and unreadable dates both end as null, so a bad due date does not stop the reading;
    // DataPagamento is the strict counterpart.
    if (texto == QLatin1String("00000000")) return std::nullopt;
    TDateTime d;
    if (!TryStrToDate(TextoData(texto), d)) return std::nullopt;
    return d;
}

TDateTime DataPagamento(const QString &texto)
{
    TDateTime d;
    // Called for accepted rows only, where a payment date is required. The exception ends the run
    // before the row is handed on.
    if (!TryStrToDate(TextoData(texto), d))
        throw EConvertError(QStringLiteral("'%1' não é uma data de pagamento válida").arg(TextoData(texto)));
    return d;
}

QString Texto(const std::optional<std::int64_t> &numero)
{
    return numero ? QString::number(*numero) : QString();
}

bool Contem(const std::array<QString, 5> &codigos, const char *codigo)
{
    for (const QString &c : codigos)
        if (c == QLatin1String(codigo)) return true;
    return false;
}

// Takes the first and last position, both included: P(74, 89) is 16 positions long.
constexpr TPosicao P(int inicio, int fim) { return TPosicao{inicio, fim - inicio + 1}; }

// The reference reader's segments A, J and O read the generic remittance
// layout's own tables: a position is declared once, where the file is written.
TPosicao P(const TPosicaoRegistro &p) { return TPosicao{p.Inicio, p.Largura}; }

const TRegistroCnab240 &SegmentoGenerico(const char *nome)
{
    return LeiauteCnab240Generico().Segmentos.at(QString::fromLatin1(nome));
}

// The bank of a bar code: its first three positions.
TPosicao BancoDoCodigo(const TRegistroCnab240 &segmento, const char *codigo)
{
    // The width is fixed at 3 whatever the bar code's own length, so Preenche gets just the bank.
    return TPosicao{segmento.Posicao(QString::fromUtf8(codigo)).Inicio, 3};
}

TSegmentoRetorno SegmentoA()
{
    const TRegistroCnab240 &a = SegmentoGenerico("A");
    TSegmentoRetorno s;
    s.Banco = P(a.Posicao(QStringLiteral("CODIGO_BANCO_FORNECEDOR")));
    s.Agencia = P(a.Posicao(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")));
    s.DigitoAgencia = P(a.Posicao(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")));
    s.Conta = P(a.Posicao(QStringLiteral("CONTA_CORRENTE")));
    s.DigitoConta = P(a.Posicao(QStringLiteral("DIGITO_CONTA_CORRENTE")));
    s.Fornecedor = P(a.Posicao(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")));
    s.Chave = P(a.Posicao(QStringLiteral("seu número")));
    // The date the remittance asked for serves as due date; the payment date comes from the field
    // in which the real date is returned.
    s.DataVencimento = P(a.Posicao(QStringLiteral("DATA_PAGAMENTO")));
    s.DataPagamento = P(a.Posicao(QString::fromUtf8(kDataRealPagamento)));
    // Both amounts read the real value. Layouts that list the requested value as the document's
    // replace ValorDocumento in their own table.
    s.ValorDocumento = s.ValorPagamento = P(a.Posicao(QString::fromUtf8(kValorRealPagamento)));
    s.CampoTotal = TCampoTotal::Conta;
    return s;
}

// Segments J and O: a bar code (whose first three positions are the bank),
// the payee, the due and payment dates, the amount and the company's key.
TSegmentoRetorno SegmentoCodigoBarras(const char *segmento, const char *codigo, const char *vencimento,
                                      const char *pagamento)
{
    // Agency and account are not set: these records have no such fields, and CAMPO_TOTAL is built
    // from bank and name.
    const TRegistroCnab240 &r = SegmentoGenerico(segmento);
    TSegmentoRetorno s;
    s.Banco = BancoDoCodigo(r, codigo);
    s.Fornecedor = P(r.Posicao(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")));
    s.DataVencimento = P(r.Posicao(QString::fromUtf8(vencimento)));
    s.DataPagamento = P(r.Posicao(QString::fromUtf8(pagamento)));
    s.ValorDocumento = s.ValorPagamento = P(r.Posicao(QStringLiteral("VALOR_BRUTO")));
    s.Chave = P(r.Posicao(QStringLiteral("seu número")));
    s.CampoTotal = TCampoTotal::BancoNome;
    return s;
}

TSegmentoRetorno SegmentoJ()
{
    return SegmentoCodigoBarras("J", "código de barras", "DATA_VENCIMENTO_ORIGINAL", "DATA_PAGAMENTO");
}

TSegmentoRetorno SegmentoO(int bancoContaNoCodigoBarras)
{
    TSegmentoRetorno s =
        SegmentoCodigoBarras("O", "CODIGO_BARRA_BOLETO", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO");
    // When the bar code's bank equals this number, Preenche takes agency and account out of the
    // bar code as well; 0 switches that off.
    s.BancoContaNoCodigoBarras = bancoContaNoCodigoBarras;
    return s;
}

TSegmentoRetorno SegmentoN()
{
    // The tax segments share their first 134 positions; modality 16's table
    // stands for all three.
    const TRegistroCnab240 &n = SegmentoGenerico("N16");
    TSegmentoRetorno s;
    s.Banco = P(n.Posicao(QStringLiteral("CODIGO_BANCO")));
    s.Chave = P(n.Posicao(QStringLiteral("seu número")));
    s.Fornecedor = P(n.Posicao(QStringLiteral("NOME_CONTRIBUINTE")));
    s.DataVencimento = s.DataPagamento = P(n.Posicao(QStringLiteral("DATA_PAGAMENTO")));
    s.ValorDocumento = s.ValorPagamento = P(n.Posicao(QStringLiteral("VALOR_BRUTO")));
    // Conta although no agency or account position is set: for bank 1 the column reads "1/-/-".
    s.CampoTotal = TCampoTotal::Conta;
    return s;
}

// The tag is an SQL comment placed before the columns. The null test is needed because in SQL null
// <> 'O' is not true, and an item without any return yet would otherwise not be found.
QStringList SqlItem(const char *tag)
{
    // ROWNUM is not PostgreSQL's; the numbering function keeps the column.
    return {QStringLiteral("Select %1 row_number() over () rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from "
                           "korva_fin.item_pagamento_eletronico")
                .arg(QLatin1String(tag)),
            QStringLiteral(" where sequencial_item_pagamento = :sequencial"),
            QStringLiteral("   and (retorno <> 'O' or retorno is null)")};
}

// SqlItem for a block of keys. A key column holds numbers: a row matches an
// integer key only when it holds that whole number, so its bigint is the key.
QStringList SqlItemBloco(const char *tag)
{
    // An empty tag must not leave a stray blank, so the separator is added only with a tag. The
    // query takes all keys of a block as one array, and the chave column tells which key each row
    // answers.
    const QString marca = *tag ? QLatin1String(tag) + QLatin1Char(' ') : QString();
    return {QStringLiteral("Select %1cast(sequencial_item_pagamento as bigint) chave, sequencial_titulo_pagar, "
                           "id_titulo_pagar_modalidade from korva_fin.item_pagamento_eletronico")
                .arg(marca),
            QStringLiteral(" where sequencial_item_pagamento = any(cast(:sequencial as numeric[]))"),
            QStringLiteral("   and (retorno <> 'O' or retorno is null)")};
}

TLeiauteRetornoCnab240 Referencia(const char *nome)
{
    // Starting point of each table below except LeiauteRetornoHSBC. A change here reaches every
    // layout that does not override the same field.
    TLeiauteRetornoCnab240 l;
    l.Nome = QString::fromLatin1(nome);
    l.Segmentos = {{'A', SegmentoA()}, {'J', SegmentoJ()}, {'O', SegmentoO(356)}, {'N', SegmentoN()}};
    // Takes J-52 records out of the reading when 18-19 hold "52" and position 15 is blank.
    l.J52 = TRegraJ52::Posicao15EmBranco;
    l.Chave = TRegraChave::Digitos;
    l.Veredito = TRegraVeredito::Referencia;
    // A blank payment date then gives no verdict, just as zeros do.
    l.VereditoSemDataEmBranco = true;
    // Lets Veredito fill the AGENDAMENTO column; without it the column is not assigned.
    l.Agendamento = true;
    l.SqlItem = SqlItem("/*PRG #8027*/");
    l.SqlItemBloco = SqlItemBloco("/*PRG #8027*/");
    return l;
}

} // namespace

QString CampoRetorno(const QString &linha, TPosicao posicao)
{
    // Guards layout tables with empty positions and lines shorter than the layout: both give an
    // empty text. A field that starts inside the line but runs past its end is returned as far as
    // it goes.
    if (posicao.Tamanho <= 0 || posicao.Inicio < 1 || posicao.Inicio > linha.size()) return QString();
    return linha.mid(posicao.Inicio - 1, posicao.Tamanho).trimmed();
}

std::int64_t korvaretorno::SomenteDigitos(const QString &Texto)
{
    const QString d = DigitosDe(Texto);
    // No digit at all means 0, not an error, while more than 18 significant digits throw.
    // "12.345-6" gives 123456.
    if (d.isEmpty()) return 0;
    std::int64_t v = 0;
    if (!NumeroDeDigitos(d, v)) throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(d));
    return v;
}

// The korvaretorno functions give other readers the same conversions as this file's helpers, so
// blanks and bad texts are treated alike everywhere.
std::optional<std::int64_t> korvaretorno::NumeroRetorno(const QString &texto, const char *coluna)
{
    return Numero(texto, coluna);
}

Currency korvaretorno::ValorRetorno(const QString &texto, const char *coluna) { return Valor(texto, coluna); }

Currency korvaretorno::ValorComCentavosRetorno(const QString &inteiro, const QString &centavos, const char *coluna)
{
    return ValorComCentavos(inteiro, centavos, coluna);
}

bool korvaretorno::ChaveRetorno(const QString &texto, std::int64_t &valor)
{
    // Does not trim: one blank makes it false. The order matters, because NumeroDeDigitos expects
    // digits only and leaves valor untouched when it fails.
    return SoDigitos(texto) && NumeroDeDigitos(texto, valor);
}

const TLeiauteRetornoCnab240 &LeiauteRetornoBrasil()
{
    // Differs from LeiauteRetornoCNAB240 in the name alone.
    static const TLeiauteRetornoCnab240 l = Referencia("Brasil");
    return l;
}

const TLeiauteRetornoCnab240 &LeiauteRetornoCNAB240()
{
    static const TLeiauteRetornoCnab240 l = Referencia("CNAB240");
    return l;
}

const TLeiauteRetornoCnab240 &LeiauteRetornoBradescoCNAB240()
{
    static const TLeiauteRetornoCnab240 l = [] {
        TLeiauteRetornoCnab240 l = Referencia("BradescoCNAB240");
        // Any J record with "52" at 18-19 is left out, without looking at position 15.
        l.J52 = TRegraJ52::Posicao18;
        // A key field without digits becomes key 0 and is still looked up, whereas Digitos would
        // skip the record.
        l.Chave = TRegraChave::SomenteDigitos;
        return l;
    }();
    return l;
}

const TLeiauteRetornoCnab240 &LeiauteRetornoReal()
{
    static const TLeiauteRetornoCnab240 l = [] {
        TLeiauteRetornoCnab240 l = Referencia("Real");
        // The first line is passed over without a look at its contents.
        l.PrimeiraLinha = TPrimeiraLinha::Ignorada;
        l.J52 = TRegraJ52::Nenhuma;
        l.Chave = TRegraChave::Texto;
        // A reference into this function's own copy of the table, so the shared Referencia values
        // are not touched.
        TSegmentoRetorno &a = l.Segmentos['A'];
        // Reads the value and date written in the remittance instead of the real ones that
        // SegmentoA chooses.
        a.ValorDocumento = a.ValorPagamento = P(SegmentoGenerico("A").Posicao(QStringLiteral("VALOR_BRUTO")));
        a.DataPagamento = P(SegmentoGenerico("A").Posicao(QStringLiteral("DATA_PAGAMENTO")));
        l.Veredito = TRegraVeredito::Real;
        // A blank payment date now goes on to the verdict, and an accepted row with a blank date
        // ends the run in DataPagamento.
        l.VereditoSemDataEmBranco = false;
        l.Agendamento = false;
        l.SqlItem = SqlItem("/*PRG #7967*/");
        l.SqlItemBloco = SqlItemBloco("/*PRG #7967*/");
        return l;
    }();
    return l;
}

const TLeiauteRetornoCnab240 &LeiauteRetornoItau()
{
    static const TLeiauteRetornoCnab240 l = [] {
        TLeiauteRetornoCnab240 l = Referencia("Itau");
        l.PrimeiraLinha = TPrimeiraLinha::Ignorada;
        l.J52 = TRegraJ52::Nenhuma;
        l.Chave = TRegraChave::Texto;
        TSegmentoRetorno &a = l.Segmentos['A'];
        // Document value from the remittance, payment value still the real one, so the two columns
        // can differ.
        a.ValorDocumento = P(SegmentoGenerico("A").Posicao(QStringLiteral("VALOR_BRUTO")));
        TSegmentoRetorno &j = l.Segmentos['J'];
        j.ValorDocumento = P(SegmentoGenerico("J").Posicao(QString::fromUtf8("valor do título")));
        // This layout has its own positions for O, so they are given as numbers instead of coming
        // from the generic table. Banco alone keeps its place, the start of the bar code.
        TSegmentoRetorno &o = l.Segmentos['O'];
        o.Chave = P(175, 194);
        o.Fornecedor = P(66, 95);
        // Replaces the 356 inherited from Referencia: for bank 341 agency and account are taken
        // from the bar code.
        o.BancoContaNoCodigoBarras = 341;
        o.ValorDocumento = o.ValorPagamento = P(122, 136);
        o.DataVencimento = P(96, 103);
        o.DataPagamento = P(137, 144);
        TSegmentoRetorno &n = l.Segmentos['N'];
        n.Chave = P(196, 215);
        n.Fornecedor = P(166, 195);
        n.ValorDocumento = P(44, 58);
        n.ValorPagamento = P(86, 100);
        n.DataVencimento = n.DataPagamento = P(100, 107);
        l.Veredito = TRegraVeredito::Itau;
        l.VereditoSemDataEmBranco = false;
        l.Agendamento = false;
        l.SqlItem = SqlItem("/*PRG# 7327*/");
        l.SqlItemBloco = SqlItemBloco("/*PRG# 7327*/");
        return l;
    }();
    return l;
}

const TLeiauteRetornoCnab240 &LeiauteRetornoSantander()
{
    static const TLeiauteRetornoCnab240 l = [] {
        TLeiauteRetornoCnab240 l = Referencia("Santander");
        // The header is examined for a remittance sent back as a return file, which PrimeiraLinha
        // refuses.
        l.PrimeiraLinha = TPrimeiraLinha::RecusaRemessa;
        TSegmentoRetorno &a = l.Segmentos['A'];
        a.ValorDocumento = P(SegmentoGenerico("A").Posicao(QStringLiteral("VALOR_BRUTO")));
        TSegmentoRetorno i;
        i.Fornecedor = P(33, 72);
        i.Banco = P(1, 3);
        i.Chave = P(136, 155);
        i.ValorDocumento = i.ValorPagamento = P(113, 127);
        i.DataVencimento = i.DataPagamento = P(128, 135);
        i.CampoTotal = TCampoTotal::BancoNome;
        l.Segmentos['I'] = i;
        TSegmentoRetorno &j = l.Segmentos['J'];
        // Positions 1 to 3 of the record itself, not the bar code's bank; O below does the same.
        j.Banco = P(1, 3);
        j.ValorDocumento = P(SegmentoGenerico("J").Posicao(QString::fromUtf8("valor do título")));
        TSegmentoRetorno &o = l.Segmentos['O'];
        o.Banco = P(1, 3);
        // Turns off the reading of agency and account from the bar code that Referencia had set
        // for 356.
        o.BancoContaNoCodigoBarras = 0;
        l.Veredito = TRegraVeredito::Santander;
        l.VereditoSemDataEmBranco = false;
        l.Agendamento = false;
        l.SqlItem = QStringList{QStringLiteral("select row_number() over () rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade   "),
                                QStringLiteral(" from korva_fin.item_pagamento_eletronico                          "),
                                QStringLiteral("where sequencial_item_pagamento = :sequencial                      "),
                                QStringLiteral("   and (retorno <> 'O' or retorno is null)                         ")};
        l.SqlItemBloco = SqlItemBloco("");
        return l;
    }();
    return l;
}

const TLeiauteRetornoCnab240 &LeiauteRetornoHSBC()
{
    static const TLeiauteRetornoCnab240 l = [] {
        // Does not start from Referencia: whatever is not assigned here keeps the struct's own
        // default.
        TLeiauteRetornoCnab240 l;
        l.Nome = QStringLiteral("HSBC");
        l.PrimeiraLinha = TPrimeiraLinha::TipoRetorno;
        TSegmentoRetorno a = SegmentoA();
        // Ordinary and transfer lots carry the key in the same place in segment A; in J below only
        // the transfer key is moved to 74-89.
        a.Chave = a.ChaveTransferencia = P(74, 89);
        a.DigitoAgencia = {};
        // Emptied because the amount is split in two fields; Preenche chooses the split form when
        // ValorInteiro has a length.
        a.ValorDocumento = a.ValorPagamento = {};
        a.ValorInteiro = P(122, 132);
        a.ValorCentavos = P(133, 134);
        a.DataPagamento = P(SegmentoGenerico("A").Posicao(QStringLiteral("DATA_PAGAMENTO")));
        TSegmentoRetorno j = SegmentoJ();
        j.ChaveTransferencia = P(74, 89);
        j.ValorDocumento = j.ValorPagamento = {};
        j.ValorInteiro = P(155, 165);
        j.ValorCentavos = P(166, 167);
        // Just A and J: records of other segments are not examined and use up no row number.
        l.Segmentos = {{'A', a}, {'J', j}};
        l.J52 = TRegraJ52::Nenhuma;
        l.Chave = TRegraChave::Texto;
        // Only the first code reaches the row, and this layout's verdict looks at no other.
        l.Ocorrencias = 1;
        // Makes Registro read the kind of each lot, so that transfers are keyed and looked up as
        // such.
        l.LotesTransferencia = true;
        l.Veredito = TRegraVeredito::HSBC;
        l.SqlItem = SqlItem("/*PRG# 7328*/");
        l.SqlTransferencia = QStringList{
            QStringLiteral("Select /*PRG# 7328*/ row_number() over () rownum, id_item_pagamento_transf  from korva_fin.item_pagamento_transferencia"),
            QStringLiteral(" where id_item_pagamento_transf = :sequencial"),
            QStringLiteral("   and (retorno <> 'O' or retorno is null)")};
        l.SqlItemBloco = SqlItemBloco("/*PRG# 7328*/");
        // The block form of SqlTransferencia: the same test on retorno, but with many keys at once
        // and the chave column to match them.
        l.SqlTransferenciaBloco = QStringList{
            QStringLiteral("Select /*PRG# 7328*/ cast(id_item_pagamento_transf as bigint) chave, id_item_pagamento_transf  "
                           "from korva_fin.item_pagamento_transferencia"),
            QStringLiteral(" where id_item_pagamento_transf = any(cast(:sequencial as numeric[]))"),
            QStringLiteral("   and (retorno <> 'O' or retorno is null)")};
        return l;
    }();
    return l;
}

// ------------------------------------------------------------------ file frame

namespace {

// The literal record type the writer puts in a record.
QString TipoDoRegistro(const TRegistroCnab240 &registro)
{
    return registro.Campo(QString::fromUtf8(kTipoRegistro)).Texto(TContextoCnab240{});
}

} // namespace

const TEstruturaArquivoRetorno &EstruturaRetornoCnab240()
{
    // Widths, record types and counts come from the tables that write the remittance, so the check
    // follows any change made to them.
    static const TEstruturaArquivoRetorno e = [] {
        const TLeiauteCnab240 &l = LeiauteCnab240Generico();
        TEstruturaArquivoRetorno e;
        e.Leiaute = QStringLiteral("CNAB 240");
        e.Largura = l.HeaderArquivo.Largura();
        e.TipoRegistro = P(l.HeaderArquivo.Posicao(QString::fromUtf8(kTipoRegistro)));
        e.Header = TipoDoRegistro(l.HeaderArquivo);
        e.HeaderLote = TipoDoRegistro(l.HeaderLote);
        e.TrailerLote = TipoDoRegistro(l.TrailerLote);
        e.Trailer = TipoDoRegistro(l.TrailerArquivo);
        e.RegistrosLote = P(l.TrailerLote.Posicao(QStringLiteral("registros no lote")));
        e.LotesArquivo = P(l.TrailerArquivo.Posicao(QStringLiteral("QTDE_LOTES")));
        e.RegistrosArquivo = P(l.TrailerArquivo.Posicao(QStringLiteral("registros no arquivo")));
        return e;
    }();
    return e;
}

namespace korvaretorno {

[[noreturn]] void RecusaArquivoRetorno(qsizetype indice, const QString &motivo)
{
    throw EConvertError(QStringLiteral("Arquivo de retorno recusado, linha %1: %2").arg(indice + 1).arg(motivo));
}

// A count of a trailer must be the number read: digits only, equal in value.
void ConfereContagemRetorno(const QString &linha, qsizetype indice, TPosicao posicao, qsizetype lidos,
                            const QString &registro, const char *oQue)
{
    if (posicao.Tamanho <= 0) return;   // the layout's trailer does not carry this count
    // Cut raw, not trimmed: a count padded with blanks is refused.
    const QString campo = linha.mid(posicao.Inicio - 1, posicao.Tamanho);
    std::int64_t valor = -1;
    // Compared by value, so "000005" equals 5. The -1 set above cannot match a count by chance.
    if (SoDigitos(campo) && NumeroDeDigitos(campo, valor) && valor == lidos) return;
    RecusaArquivoRetorno(indice, QStringLiteral("o %1 indica '%2' %3 (posições %4-%5), mas foram lidos %6.")
                                     .arg(registro, campo, QLatin1String(oQue))
                                     .arg(posicao.Inicio)
                                     .arg(posicao.Inicio + posicao.Tamanho - 1)
                                     .arg(lidos));
}

} // namespace korvaretorno

namespace {

using korvaretorno::ConfereContagemRetorno;
using korvaretorno::RecusaArquivoRetorno;

// Without the trimming of CampoRetorno, so a record type of a blank stays a blank and does not
// pass for an empty text.
QString Trecho(const QString &linha, TPosicao p) { return linha.mid(p.Inicio - 1, p.Tamanho); }

} // namespace

// One pass that throws at the first line that does not fit. The readers call it before they look
// up any record, so a refused file has produced no row.
void ConfereArquivoRetorno(const QStringList &linhas, const TEstruturaArquivoRetorno &e)
{
    const QString leiaute = e.Leiaute;
    if (linhas.isEmpty()) RecusaArquivoRetorno(0, QStringLiteral("o arquivo está vazio; falta o header de arquivo %1.").arg(leiaute));
    const qsizetype ultima = linhas.size() - 1;
    // -1 means that no lot is open; opening and closing move between the two states, and the tests
    // below refuse a lot inside a lot.
    qsizetype loteAberto = -1;   // the line of the open lot's header
    qsizetype lotes = 0;
    for (qsizetype i = 0; i <= ultima; ++i) {
        const QString &linha = linhas.at(i);
        const QString tipo = Trecho(linha, e.TipoRegistro);
        // Width and type are tested together on the first line, so a file of another kind is
        // reported as having no header and not as a mere width error.
        if (i == 0 && (linha.size() != e.Largura || tipo != e.Header))
            RecusaArquivoRetorno(i, QStringLiteral("não é o header de arquivo %1 (registro de %2 posições com o tipo de "
                                            "registro %3 na posição %4).")
                                 .arg(leiaute)
                                 .arg(e.Largura)
                                 .arg(e.Header)
                                 .arg(e.TipoRegistro.Inicio));
        // From here on the line has the full width, so the positions read below exist.
        if (linha.size() != e.Largura)
            RecusaArquivoRetorno(i, QStringLiteral("o registro tem %1 posições; o leiaute %2 tem %3.")
                                 .arg(linha.size())
                                 .arg(leiaute)
                                 .arg(e.Largura));
        // C0, DEL and C1: no field of a bank record holds one, and a NUL
        // would otherwise cut or hide a name on its way to the list.
        for (qsizetype c = 0; c < linha.size(); ++c)
            if (const char16_t u = linha.at(c).unicode(); u < 0x20 || (u >= 0x7F && u <= 0x9F))
                RecusaArquivoRetorno(i, QStringLiteral("caractere de controle (código %1) na posição %2 do registro.")
                                     .arg(int(linha.at(c).unicode()))
                                     .arg(c + 1));
        // Tested after the first line's own check, hence the i > 0.
        if (i > 0 && tipo == e.Header) RecusaArquivoRetorno(i, QStringLiteral("um segundo header de arquivo."));
        if (tipo == e.HeaderLote) {
            if (loteAberto >= 0)
                RecusaArquivoRetorno(i, QStringLiteral("header de lote antes do trailer do lote aberto na linha %1.")
                                     .arg(loteAberto + 1));
            loteAberto = i;
            ++lotes;
        } else if (tipo == e.TrailerLote) {
            if (loteAberto < 0) RecusaArquivoRetorno(i, QStringLiteral("trailer de lote sem o header do lote."));
            // The lot's header and trailer count as records: header at index 1 and trailer at
            // index 5 must say 5.
            ConfereContagemRetorno(linha, i, e.RegistrosLote, i - loteAberto + 1, QStringLiteral("trailer de lote"),
                            "registros no lote");
            loteAberto = -1;
        } else if (tipo == e.Trailer) {
            // A trailer followed by more lines means joined files or trailing data, and is refused
            // instead of being read past.
            if (i != ultima)
                RecusaArquivoRetorno(i, QStringLiteral("trailer de arquivo antes do fim do arquivo, que segue até a linha %1.")
                                     .arg(ultima + 1));
            if (loteAberto >= 0)
                RecusaArquivoRetorno(i, QStringLiteral("trailer de arquivo com o lote da linha %1 sem trailer de lote.")
                                     .arg(loteAberto + 1));
            ConfereContagemRetorno(linha, i, e.LotesArquivo, lotes, QStringLiteral("trailer de arquivo"), "lotes");
            // Header and trailer of the file are part of this count, as each line of the list is.
            ConfereContagemRetorno(linha, i, e.RegistrosArquivo, linhas.size(), QStringLiteral("trailer de arquivo"),
                            "registros");
        }
    }
    // Catches what the loop lets through: a file cut short, down to one that consists of the
    // header alone.
    if (Trecho(linhas.at(ultima), e.TipoRegistro) != e.Trailer)
        RecusaArquivoRetorno(ultima, QStringLiteral("falta o trailer de arquivo: o arquivo termina neste registro."));
}

// ------------------------------------------------------------------ reader

TLeituraRetornoCnab240::TLeituraRetornoCnab240(const TLeiauteRetornoCnab240 &leiaute, TLocalizaItemRetorno localiza,
                                               std::function<void(const TLinhaRetorno &)> grava)
    : m_leiaute(leiaute), m_localiza(std::move(localiza)), m_grava(std::move(grava))
{
    // Until a lot header is seen such a layout has no kind to give, so the defaults that serve the
    // other layouts are removed; the empty document type later becomes null.
    if (m_leiaute.LotesTransferencia) {
        m_lote.Tipo.clear();
        m_lote.TipoDocumento.clear();
    }
}

void TLeituraRetornoCnab240::Antecipa(TAntecipaItensRetorno antecipa, int registros)
{
    m_antecipa = std::move(antecipa);
    // At least one record per block: with 0, AntecipaBloco would stop where it starts and the
    // reading would never reach the end of a block again. Call this before Processa.
    m_registrosPorBloco = std::max(registros, 1);
}

void TLeituraRetornoCnab240::Processa(const QStringList &linhas) { Le(linhas, nullptr); }

// For a caller that gives its list away: the lines are released as the reading advances, which
// lowers memory use on large files.
void TLeituraRetornoCnab240::Processa(QStringList &&linhas) { Le(linhas, &linhas); }

// `lidas`, when given, is `linhas` itself: each line is emptied once read
// (never read again: the blocks only look ahead).
void TLeituraRetornoCnab240::Le(const QStringList &linhas, QStringList *lidas)
{
    // Comes before any state is set or row listed, so a refused file leaves the reader as it was.
    ConfereArquivoRetorno(linhas, EstruturaRetornoCnab240());
    const qsizetype total = linhas.size();
    qsizetype inicio = 0;
    switch (m_leiaute.Veredito) {
    case TRegraVeredito::Referencia:
    case TRegraVeredito::Real:
        m_tipoRetorno = 0;
        m_estado.TipoRetorno = 0;
        m_estado.Legenda = LegendaPagamentos;
        break;
    case TRegraVeredito::Itau:
    case TRegraVeredito::Santander:
        // Both layouts start as scheduling files; TipoDoArquivo changes that when a record carries
        // the code "00".
        m_tipoRetorno = 1;
        m_estado.TipoRetorno = 1;
        break;
    case TRegraVeredito::HSBC:
        // Nothing to set: the type is read from the header in PrimeiraLinha.
        break;
    }
    // With NoLaco the header goes through the loop like any other line, and Registro drops it
    // because its type is neither lot header nor detail.
    if (m_leiaute.PrimeiraLinha != TPrimeiraLinha::NoLaco) {
        PrimeiraLinha(total > 0 ? linhas.at(0) : QString());
        // Leaves before EstadoFinal, so Processa is not assigned for a refused file.
        if (m_estado.RemessaRecusada) return;
        inicio = 1;
    }
    qsizetype fimDoBloco = inicio;
    // Two limits: the end of the list, and N - 2 examined records in a file of N lines.
    for (qsizetype i = inicio; i < total && m_examinados < total - 2; ++i) {
        // fimDoBloco is the first line not yet looked at in advance; it starts equal to inicio, so
        // the first block is fetched before the first record is read.
        if (m_antecipa && i == fimDoBloco) fimDoBloco = AntecipaBloco(linhas, i);
        Linha(linhas.at(i));
        if (lidas) (*lidas)[i] = QString();
    }
    EstadoFinal();
}

void TLeituraRetornoCnab240::PrimeiraLinha(const QString &linha)
{
    switch (m_leiaute.PrimeiraLinha) {
    case TPrimeiraLinha::NoLaco:
    case TPrimeiraLinha::Ignorada:
        break;
    case TPrimeiraLinha::RecusaRemessa:
        // Index 142 is position 143 of the header, compared untrimmed.
        if (linha.mid(142, 1) == QLatin1String("1")) m_estado.RemessaRecusada = true;
        break;
    case TPrimeiraLinha::TipoRetorno: {
        const QString digito = linha.mid(180, 1);
        // Refuses a blank as well. Failing here is better than reading on, because the verdict and
        // EstadoFinal both depend on this digit.
        if (!SoDigitos(digito))
            throw EConvertError(
                QStringLiteral("'%1' não é um tipo de arquivo válido (posição 181 do cabeçalho)").arg(digito));
        m_tipoRetorno = digito.toInt();
        m_estado.TipoRetorno = m_tipoRetorno;
        m_estado.Legenda = m_tipoRetorno == 1 ? LegendaConsistencia : LegendaPagamentos;
        break;
    }
    }
}

// Returns the segment letter of a record to be examined, or 0. Its side effect is on the lot it is
// given and not on m_lote directly, so the reading and the look-ahead can each follow their own.
char TLeituraRetornoCnab240::Registro(const QString &linha, TLote &lote) const
{
    const QString tipoRegistro = CampoRetorno(linha, P(8, 8));
    if (tipoRegistro == QLatin1String("1")) {
        // Kept until the next lot header and copied to each row of the lot as FORMA_PAGAMENTO.
        lote.FormaPagamento = CampoRetorno(linha, P(12, 13));
        if (m_leiaute.LotesTransferencia) {
            lote.TipoDocumento = CampoRetorno(linha, P(10, 11));
            // Type 50 alone makes a lot of transfers. It decides the key field, the lookup and the
            // row's TIPO.
            lote.Transferencia = lote.TipoDocumento == QLatin1String("50");
            lote.Tipo = lote.Transferencia ? QStringLiteral("T") : QStringLiteral("D");
        }
        return 0;
    }
    if (tipoRegistro != QLatin1String("3")) return 0;
    const QString segmento = CampoRetorno(linha, P(14, 14));
    // The cast to char below is exact only for ASCII; a letter beyond it could be cut to one that
    // is in the map.
    if (segmento.size() != 1 || segmento.at(0).unicode() > 127) return 0;
    const char s = char(segmento.at(0).unicode());
    // Segments the layout does not list are passed over and, since Examina is not called, take no
    // row number.
    if (!m_leiaute.Segmentos.count(s)) return 0;
    if (s == 'J') {
        // An optional record that goes with a J: left to pass, it would be read with the positions
        // of the payment record.
        const bool j52 = CampoRetorno(linha, P(18, 19)) == QLatin1String("52");
        if (m_leiaute.J52 == TRegraJ52::Posicao18 && j52) return 0;
        if (m_leiaute.J52 == TRegraJ52::Posicao15EmBranco && j52 && CampoRetorno(linha, P(15, 15)).isEmpty()) return 0;
    }
    return s;
}

void TLeituraRetornoCnab240::Linha(const QString &linha)
{
    if (const char s = Registro(linha, m_lote)) Examina(linha, s);
}

qsizetype TLeituraRetornoCnab240::AntecipaBloco(const QStringList &linhas, qsizetype inicio) const
{
    // The same walk as the reading's, on a copy of the lot, up to the end of
    // the block; records past the reading's own end only cost a key.
    TLote lote = m_lote;
    std::vector<TChaveRetorno> chaves;
    chaves.reserve(size_t(m_registrosPorBloco));
    int registros = 0;
    qsizetype i = inicio;
    // Lines without a segment do not count towards the block, so a block of 100 may span more than
    // 100 lines.
    for (; i < linhas.size() && registros < m_registrosPorBloco; ++i) {
        const QString &linha = linhas.at(i);
        const char s = Registro(linha, lote);
        if (!s) continue;
        ++registros;
        TChaveRetorno chave;
        // A key that does not convert is left out, just as Examina skips its record. Sharing Chave
        // keeps the fetched keys equal to those asked for later.
        if (Chave(linha, m_leiaute.Segmentos.at(s), lote, chave, nullptr)) chaves.push_back(chave);
    }
    m_antecipa(chaves);
    // The first line not covered, where Le starts the next block. The line is not consumed here,
    // so the list can be read normally afterwards.
    return i;
}

// numeroPagamento may be null when only the key is wanted, as in the look-ahead. False means that
// the record has no usable key.
bool TLeituraRetornoCnab240::Chave(const QString &linha, const TSegmentoRetorno &s, const TLote &lote,
                                   TChaveRetorno &chave, QString *numeroPagamento) const
{
    chave.Transferencia = m_leiaute.LotesTransferencia && lote.Transferencia;
    const QString campo = CampoRetorno(linha, s.Chave);
    // Only the key moves for a transfer; the number shown in the row still comes from the ordinary
    // field.
    const QString campoChave = chave.Transferencia ? CampoRetorno(linha, s.ChaveTransferencia) : campo;
    // Needed by SomenteDigitos, where a field without digits leaves this 0 as the key.
    chave.Chave = 0;
    switch (m_leiaute.Chave) {
    case TRegraChave::Digitos: {
        const QString d = DigitosDe(campoChave);
        if (d.isEmpty() || !NumeroDeDigitos(d, chave.Chave)) return false;
        // Keeps leading zeros: "AB-0012" has key 12 and shows "0012".
        if (numeroPagamento) *numeroPagamento = DigitosDe(campo);
        break;
    }
    case TRegraChave::SomenteDigitos: {
        const QString d = DigitosDe(campoChave);
        if (!d.isEmpty() && !NumeroDeDigitos(d, chave.Chave)) return false;
        // Shows the key itself: the same "AB-0012" gives "12".
        if (numeroPagamento) *numeroPagamento = QString::number(chave.Chave);
        break;
    }
    case TRegraChave::Texto:
        // The whole field must be digits: "0012" gives key 12 and is shown as it stands, while
        // "AB-0012" is refused.
        if (!SoDigitos(campoChave) || !NumeroDeDigitos(campoChave, chave.Chave)) return false;
        if (numeroPagamento) *numeroPagamento = campo;
        break;
    }
    return true;
}

void TLeituraRetornoCnab240::TipoDoArquivo(const std::array<QString, 5> &ocorrencias)
{
    // Looks at all five codes of the record, even when the layout keeps fewer in the row.
    const bool pago = Contem(ocorrencias, "00");
    if (m_leiaute.Veredito == TRegraVeredito::Itau) {
        // Follows each record in turn, so type and legend swing with the last one examined.
        // m_pago, once true, stays so and decides in EstadoFinal.
        m_tipoRetorno = pago ? 0 : 1;
        m_estado.TipoRetorno = m_tipoRetorno;
        m_estado.Legenda = pago ? LegendaPagamentos : LegendaAgendamento;
        if (pago) m_pago = true;
    } else if (m_leiaute.Veredito == TRegraVeredito::Santander && pago) {
        // One way only: the first "00" turns the file into a payment file, and later records do
        // not turn it back.
        m_tipoRetorno = 0;
        m_estado.TipoRetorno = 0;
        m_estado.Legenda = LegendaPagamentos;
        m_pago = true;
    }
}

void TLeituraRetornoCnab240::Examina(const QString &linha, char segmento)
{
    const TSegmentoRetorno &s = m_leiaute.Segmentos.at(segmento);
    const std::int64_t id = m_examinados + 1;
    ++m_examinados;   // matched or not, the record uses up its number

    std::array<QString, 5> todas;
    // Two-character codes at 231, 233, 235, 237 and 239, which fills the record up to position
    // 240.
    for (int i = 0; i < 5; ++i) todas[size_t(i)] = CampoRetorno(linha, TPosicao{231 + 2 * i, 2});
    // Before the key is looked up, so records without an item still help to settle the file's
    // type, and before Veredito, which uses that type.
    TipoDoArquivo(todas);

    // The key. Only a key that does not convert makes the record "not found";
    // the lookup's own errors go to the user.
    TChaveRetorno chave;
    QString numeroPagamento;
    if (!Chave(linha, s, m_lote, chave, &numeroPagamento)) return;
    const bool transferencia = chave.Transferencia;
    const std::optional<TItemRetorno> item = m_localiza(chave.Chave, transferencia);
    if (!item) return;

    TLinhaRetorno r;
    r.ID = id;
    Preenche(r, linha, s);
    r.NUMERO_PAGAMENTO = numeroPagamento.left(LarguraTexto);
    // Must precede Veredito, which judges by r.IR; codes beyond the layout's number stay empty in
    // the row.
    for (int i = 0; i < m_leiaute.Ocorrencias; ++i) r.IR[size_t(i)] = todas[size_t(i)];
    if (m_leiaute.LotesTransferencia) {
        r.TIPO = m_lote.Tipo;
        r.TIPO_DOCUMENTO = Numero(m_lote.TipoDocumento, "TIPO_DOCUMENTO");
    } else {
        r.TIPO = QStringLiteral("D");
        r.TIPO_DOCUMENTO = 0;
    }
    r.FORMA_PAGAMENTO = Numero(m_lote.FormaPagamento, "FORMA_PAGAMENTO");
    r.NUMERO_TITULO = Texto(item->SequencialTituloPagar);
    // A transfer belongs to no payable title, so its modality stays null.
    if (!transferencia) r.ID_TITULO_PAGAR_MODALIDADE = item->IdTituloPagarModalidade;
    r.DATA_VENCIMENTO = DataVencimento(CampoRetorno(linha, s.DataVencimento));
    Veredito(r, CampoRetorno(linha, s.DataPagamento));
    // The bank that wrote the record, taken from its first three positions; BANCO is the one the
    // segment's table points to.
    r.CODIGO_BANCO = Numero(CampoRetorno(linha, P(1, 3)), "CODIGO_BANCO");
    // Last step, after every conversion that can throw, so the sink gets complete rows only.
    m_grava(r);
}

void TLeituraRetornoCnab240::Preenche(TLinhaRetorno &r, const QString &linha, const TSegmentoRetorno &s) const
{
    r.BANCO = Numero(CampoRetorno(linha, s.Banco), "BANCO");
    r.FORNECEDOR = CampoRetorno(linha, s.Fornecedor).left(LarguraTexto);
    // A local copy, because a bar code that holds an account changes the form for this row alone.
    TCampoTotal campoTotal = s.CampoTotal;
    // A null BANCO does not equal the number, so a blank bank goes to the branches below.
    if (s.BancoContaNoCodigoBarras != 0 && r.BANCO == s.BancoContaNoCodigoBarras) {
        // The bar code has no check digits to offer, so they stay empty: agency 1234 and account
        // 0005678 of bank 356 give "356/1234-/5678-".
        r.AGENCIA = CampoRetorno(linha, P(38, 41));
        r.CONTA_CORRENTE = Numero(CampoRetorno(linha, P(42, 48)), "CONTA_CORRENTE");
        campoTotal = TCampoTotal::Conta;
    } else if (campoTotal == TCampoTotal::Conta) {
        r.AGENCIA = CampoRetorno(linha, s.Agencia);
        r.DIGITO_AGENCIA = CampoRetorno(linha, s.DigitoAgencia);
        r.CONTA_CORRENTE = Numero(CampoRetorno(linha, s.Conta), "CONTA_CORRENTE");
        r.DIGITO_CONTA_CORRENTE = CampoRetorno(linha, s.DigitoConta);
    }
    if (campoTotal == TCampoTotal::Conta)
        r.CAMPO_TOTAL = Texto(r.BANCO) + QLatin1Char('/') + r.AGENCIA + QLatin1Char('-') + r.DIGITO_AGENCIA +
                        QLatin1Char('/') + Texto(r.CONTA_CORRENTE) + QLatin1Char('-') + r.DIGITO_CONTA_CORRENTE;
    else
        r.CAMPO_TOTAL = Texto(r.BANCO) + QLatin1Char('/') + r.FORNECEDOR;
    // Cut at the end, so a long name or account loses its tail and the bank always remains.
    r.CAMPO_TOTAL.truncate(LarguraCampoTotal);
    // A length here marks a layout with split amounts; one value then serves both columns.
    if (s.ValorInteiro.Tamanho > 0) {
        r.VALOR_DOCUMENTO = r.VALOR_PAGAMENTO = ValorComCentavos(
            CampoRetorno(linha, s.ValorInteiro), CampoRetorno(linha, s.ValorCentavos), "VALOR_DOCUMENTO");
    } else {
        r.VALOR_DOCUMENTO = Valor(CampoRetorno(linha, s.ValorDocumento), "VALOR_DOCUMENTO");
        r.VALOR_PAGAMENTO = Valor(CampoRetorno(linha, s.ValorPagamento), "VALOR_PAGAMENTO");
    }
}

void TLeituraRetornoCnab240::Veredito(TLinhaRetorno &r, const QString &dataPagamento)
{
    // Zeros mean that the bank gives no payment date: Veredito stays unset and the row is listed
    // without SITUACAO.
    if (dataPagamento == QLatin1String("00000000")) return;
    if (dataPagamento.isEmpty() && m_leiaute.VereditoSemDataEmBranco) return;
    const QString &ir1 = r.IR[0];
    bool aceito = false;
    int agendamento = 0;
    switch (m_leiaute.Veredito) {
    case TRegraVeredito::Referencia:
        // BD is accepted as well as 00, but marks the row as scheduled instead of paid. Only the
        // first code counts.
        aceito = ir1 == QLatin1String("00") || ir1 == QLatin1String("BD");
        agendamento = ir1 == QLatin1String("BD") ? 1 : 0;
        break;
    case TRegraVeredito::Real:
        aceito = ir1 == QLatin1String("00") || ir1 == QLatin1String("BD");
        break;
    case TRegraVeredito::Itau:
        // Here the accepting code may stand in any of the five places.
        aceito = Contem(r.IR, "00") || Contem(r.IR, "BD");
        break;
    case TRegraVeredito::Santander:
        aceito = Contem(r.IR, "00");
        break;
    case TRegraVeredito::HSBC:
        // The file's type decides: a type 1 file accepts BD and refuses 00, while the other types
        // do the reverse.
        aceito = ir1 == QLatin1String(m_tipoRetorno == 1 ? "BD" : "00");
        break;
    }
    r.Veredito = true;
    if (aceito) {
        r.SITUACAO = QStringLiteral("OK");
        // Throws when the text is no real date, which ends the run; a rejected row does not need
        // the date and skips the conversion.
        r.DATA_PAGAMENTO = DataPagamento(dataPagamento);
    } else {
        r.SITUACAO = QStringLiteral("REJEITADO");
        r.DATA_PAGAMENTO.reset();
        agendamento = 0;
        // Remembers a rejection in a scheduling file for EstadoFinal. In the Itau rule the type is
        // that of the record being examined, as TipoDoArquivo has just set it.
        if (m_tipoRetorno == 1) m_rejeitado = true;
    }
    if (m_leiaute.Agendamento) r.AGENDAMENTO = agendamento;
}

void TLeituraRetornoCnab240::EstadoFinal()
{
    switch (m_leiaute.Veredito) {
    case TRegraVeredito::Referencia:
    case TRegraVeredito::Real:
        // These layouts have no file type to weigh, so reading to the end is enough.
        m_estado.Processa = true;
        break;
    case TRegraVeredito::Itau:
        // Replaces the type left by the last record with that of the whole file: one paid record
        // makes it 0.
        m_estado.TipoRetorno = m_pago ? 0 : 1;
        // A file with schedules only is worth processing if something in it was rejected.
        m_estado.Processa = m_pago || m_rejeitado;
        break;
    case TRegraVeredito::Santander:
        m_estado.TipoRetorno = m_pago ? 0 : 1;
        // Rejections do not count here: without a paid record the answer is false.
        m_estado.Processa = m_pago;
        break;
    case TRegraVeredito::HSBC:
        // False for just one case, a type 1 file without a rejection; the PAG-FOR reader applies
        // the same rule.
        m_estado.Processa = !(m_tipoRetorno == 1 && !m_rejeitado);
        break;
    }
}
