/*
 * Turns the lines of three fixed-width payment-return layouts into TLinhaRetorno rows. Each
 * Processa has the file's frame checked first, then reads or refuses the header, then passes the
 * records one by one to its Detalhe. Detalhe cuts the fields by 1-based positions, asks m_consulta
 * for the item, and fills the rest of the row only when one is found, handing it to m_grava as its
 * last step. What the run learns gathers in m_estado and, for PAG-FOR, in m_agendamentoRejeitado;
 * Processa resets neither, so each file needs a fresh reader object. A conversion that fails with
 * EConvertError ends the run at that record.
 */
#include "bank-return/RetornoBancos.h"

#include "platform/rtl/Exceptions.h"

#include <QDate>

#include <algorithm>

using korvaretorno::ChaveRetorno;
using korvaretorno::NumeroRetorno;

namespace {

// Widths of the return list's text columns.
constexpr int LarguraTexto = 26;
constexpr int LarguraCampoTotal = 51;

// SITUACAO takes one of these two texts when a record gets a verdict; without a verdict the
// readers leave the column unset.
const QString Ok = QStringLiteral("OK");
const QString Rejeitado = QStringLiteral("REJEITADO");

// The text comes back trimmed, and a position of length 0 gives an empty text. That is how a
// layout table leaves out a field without a special case in the readers.
QString Campo(const QString &linha, TPosicao p) { return CampoRetorno(linha, p); }

// A field compared as the bank wrote it, blanks included.
QString Bruto(const QString &linha, int inicio, int tamanho)
{
    // Positions count from 1 and mid() from 0, so position 106 is index 105.
    return inicio <= linha.size() ? linha.mid(inicio - 1, tamanho) : QString();
}

// True when at least one of the codes equals one of the wanted texts, whatever its place. Whole
// texts are compared, so "100" does not count as "00".
bool Contem(const std::array<QString, 5> &codigos, std::initializer_list<const char *> procurados)
{
    for (const QString &c : codigos)
        for (const char *p : procurados)
            if (c == QLatin1String(p)) return true;
    return false;
}

// A null number gives an empty text, so the separators of CAMPO_TOTAL stay in place around a
// missing bank or account.
QString Texto(const std::optional<std::int64_t> &numero) { return numero ? QString::number(*numero) : QString(); }

// The detail lines between header and trailer: the reading stops when N - 2
// of a file of N lines have been read.
qsizetype UltimoDetalhe(const QStringList &linhas) { return linhas.size() - 2; }

// A date of the given day, month and year texts read as the module reads
// "dd/mm/yyyy"; nothing when it is no real date.
std::optional<TDateTime> DataDe(const QString &dia, const QString &mes, int ano)
{
    std::int64_t d = 0, m = 0;
    // ChaveRetorno takes nothing but digits, so a blank, a sign or an inner space ends here as "no
    // date" instead of being read as a number.
    if (!ChaveRetorno(dia, d) || !ChaveRetorno(mes, m)) return std::nullopt;
    const QDate data(ano, int(m), int(d));
    // QDate does the calendar check: 31/02 or month 13 is not valid, and neither is year 0.
    if (!data.isValid()) return std::nullopt;
    return TDateTime::FromDate(data);
}

// For dates the row cannot do without: a missing one becomes an EConvertError that quotes the
// field's text and ends the run. The readers call it just for accepted payments.
TDateTime DataObrigatoria(const std::optional<TDateTime> &data, const QString &texto)
{
    if (!data) throw EConvertError(QStringLiteral("'%1' não é uma data de pagamento válida").arg(texto));
    return *data;
}

// yyyymmdd.
std::optional<TDateTime> DataAnoMesDia8(const QString &texto)
{
    std::int64_t ano = 0;
    // The length is tested first because left() and mid() would quietly return shorter pieces.
    // "20240315" gives year 2024, month 03 and day 15.
    if (texto.size() != 8 || !ChaveRetorno(texto.left(4), ano)) return std::nullopt;
    return DataDe(texto.mid(6, 2), texto.mid(4, 2), int(ano));
}

// The platform's StrToInt of a one-character field.
int Inteiro(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    // A blank field fails here too, as an empty text does not convert.
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um número inteiro válido").arg(texto.trimmed()));
    return v;
}

} // namespace

int AnoDeDoisDigitos(int yy, int anoAtual)
{
    // The window runs from inicio to inicio + 99, so each yy from 0 to 99 falls on exactly one
    // year. With anoAtual 2024 it covers 1974 to 2073.
    const int inicio = anoAtual - 50;
    // Goes down to the start of inicio's century and adds yy; adding 100 before the second % keeps
    // the remainder from going negative. For 1974 the base is 1900, so yy 74 gives 1974 and yy 24
    // gives 1924.
    int ano = inicio - ((inicio % 100) + 100) % 100 + yy;
    // A year before the window belongs to the next century: 1924 becomes 2024 and 1973 becomes
    // 2073, while 1974 stays.
    if (ano < inicio) ano += 100;
    return ano;
}

// ---------------------------------------------------------------- frames

namespace {

// Records told apart by their first position: "0" the file header, "9" the
// trailer, anything else a detail; no lots.
TEstruturaArquivoRetorno EstruturaSemLotes(const char *leiaute, int largura, TPosicao registrosArquivo)
{
    // The lot fields are not assigned here and keep the struct's defaults; callers choose the
    // width and where the trailer holds its record count.
    TEstruturaArquivoRetorno e;
    e.Leiaute = QLatin1String(leiaute);
    e.Largura = largura;
    e.TipoRegistro = TPosicao{1, 1};
    e.Header = QStringLiteral("0");
    e.Trailer = QStringLiteral("9");
    e.RegistrosArquivo = registrosArquivo;
    return e;
}

} // namespace

const TEstruturaArquivoRetorno &EstruturaRetornoPagFor()
{
    // Built on the first call and kept for the whole program, so the returned reference stays
    // valid. The trailer's record count is at positions 2 to 7.
    static const TEstruturaArquivoRetorno e = EstruturaSemLotes("PAG-FOR", 500, TPosicao{2, 6});
    return e;
}

// The bank's return layout gives no field of its trailer: only that the file
// ends with one.
const TEstruturaArquivoRetorno &EstruturaRetornoUnibanco()
{
    // The empty position makes ConfereContagemRetorno return at once, so no record count is
    // compared for this layout.
    static const TEstruturaArquivoRetorno e = EstruturaSemLotes("Unibanco", 500, TPosicao{});
    return e;
}

// The trailer's own sequence number is the number of records of the file.
const TEstruturaArquivoRetorno &EstruturaRetornoSafra()
{
    // Six digits from 395 reach position 400, the end of the record.
    static const TEstruturaArquivoRetorno e = EstruturaSemLotes("Safra", 400, TPosicao{395, 6});
    return e;
}

void ConfereArquivoRetornoPagFor(const QStringList &linhas)
{
    // Must come first: once it returns, the list is not empty, each line has 500 positions and the
    // last one is the trailer, which the fixed cuts below rely on.
    ConfereArquivoRetorno(linhas, EstruturaRetornoPagFor());
    const qsizetype ultima = linhas.size() - 1;
    const QString &trailer = linhas.at(ultima);
    const QString registro = QStringLiteral("trailer de arquivo");
    // The count covers header and trailer as well, so it is compared with the whole list's size.
    korvaretorno::ConfereContagemRetorno(trailer, ultima, TPosicao{495, 6}, linhas.size(), registro,
                                         "registros");
    // An amount that is no number is left to the reading, which names it
    // once the records before it are listed; the total is then not compared.
    constexpr std::int64_t MaiorTotal = 99'999'999'999'999'999;   // 17 digits
    std::int64_t soma = 0;
    for (qsizetype i = 1; i < ultima; ++i) {
        std::int64_t centavos = 0;
        // Index 204 is position 205: thirteen integer digits and two cents read as one number, so
        // "000000000012345" is 12345 cents, or 123.45.
        if (!ChaveRetorno(linhas.at(i).mid(204, 15), centavos)) return;
        // The sum stops at one above the largest 17-digit number. That value cannot equal the
        // trailer's field, so a huge sum ends as a mismatch instead of overflowing 64 bits.
        soma = std::min(soma + centavos, MaiorTotal + 1);
    }
    korvaretorno::ConfereContagemRetorno(trailer, ultima, TPosicao{8, 17}, soma, registro,
                                         "centavos de valor total");
}

// ---------------------------------------------------------------- PAG-FOR

const TLeiauteRetornoPagFor &LeiauteRetornoPagFor()
{
    static const TLeiauteRetornoPagFor l;
    return l;
}

void TLeituraRetornoPagFor::Processa(const QStringList &linhas)
{
    // The frame, the count and the total are checked before a single row reaches the sink, so a
    // broken file lists nothing.
    ConfereArquivoRetornoPagFor(linhas);
    const TLeiauteRetornoPagFor &l = LeiauteRetornoPagFor();
    const QString header = linhas.value(0);
    // A refused file returns before its type is read: no row is listed and Processa is not
    // assigned.
    if (Bruto(header, l.Direcao.Inicio, 1) == QLatin1String("0")) {
        m_estado.RemessaRecusada = true;
        return;
    }
    // Has to be known before the first detail, because Detalhe chooses the accepted codes by it.
    m_tipoRetorno = Inteiro(Campo(header, l.TipoRetorno));
    m_estado.TipoRetorno = m_tipoRetorno;
    m_estado.Legenda = m_tipoRetorno == 1 ? LegendaAgendamento : LegendaPagamentos;
    // The line index doubles as the row's ID. In a file of 5 lines the details are 1 to 3, and a
    // record without an item leaves a gap in the numbering.
    for (qsizetype i = 1; i <= UltimoDetalhe(linhas); ++i) Detalhe(linhas.at(i), i);
    // Decided after the loop, since Detalhe sets m_agendamentoRejeitado. A type 1 file gives true
    // only when at least one of its records was rejected; other types give true.
    m_estado.Processa = !(m_tipoRetorno == 1 && !m_agendamentoRejeitado);
}

void TLeituraRetornoPagFor::Detalhe(const QString &linha, std::int64_t id)
{
    const TLeiauteRetornoPagFor &l = LeiauteRetornoPagFor();
    const QString tipo = Campo(linha, l.TipoItem);
    // With D or T at position 120 the number starts at 121; otherwise position 120 is already the
    // number's first character and the field has 16 positions.
    const bool comTipo = tipo == QLatin1String("D") || tipo == QLatin1String("T");
    const QString numero = Campo(linha, comTipo ? l.NumeroComTipo : l.NumeroSemTipo);
    const QString modalidade = Campo(linha, l.Modalidade);

    // Only a number that does not convert makes the record "not found"; the
    // lookups' own errors go to the user.
    TLinhaRetorno r;
    r.NUMERO_PAGAMENTO = numero;
    std::int64_t chave = 0;
    if (tipo == QLatin1String("T")) {
        // For a transfer the lookup merely proves that the item exists: its contents are not used
        // and ID_TITULO_PAGAR_MODALIDADE stays unset.
        if (!ChaveRetorno(numero, chave) || !m_consulta.Item(chave, true)) return;
    } else if (modalidade != QLatin1String("30")) {
        if (!ChaveRetorno(numero, chave)) return;
        const std::optional<TItemRetorno> item = m_consulta.Item(chave, false);
        if (!item) return;
        r.ID_TITULO_PAGAR_MODALIDADE = item->IdTituloPagarModalidade;
    } else {
        // For modality 30 the field is a tracking code, so it is passed as text and need not be
        // numeric. The modality it finds then gives the payment number, or "0" when there is none.
        const std::optional<std::int64_t> id = m_consulta.Rastreamento(numero);
        if (!id) return;
        r.ID_TITULO_PAGAR_MODALIDADE = id;
        r.NUMERO_PAGAMENTO = m_consulta.PagamentoDaModalidade(*id).value_or(QStringLiteral("0"));
    }
    // Cut after the lookups, so the key is not affected by the column's width.
    r.NUMERO_PAGAMENTO.truncate(LarguraTexto);

    r.ID = id;
    r.CGC = Campo(linha, l.Cgc);
    r.FORNECEDOR = Campo(linha, l.Fornecedor).left(LarguraTexto);
    // NumeroRetorno gives null for a blank field and throws on other text that is not digits.
    // Standing after the lookup, it can end the run only for a record that has an item.
    r.BANCO = NumeroRetorno(Campo(linha, l.Banco), "BANCO");
    r.AGENCIA = Campo(linha, l.Agencia);
    r.DIGITO_AGENCIA = Campo(linha, l.DigitoAgencia);
    r.CONTA_CORRENTE = NumeroRetorno(Campo(linha, l.Conta), "CONTA_CORRENTE");
    r.DIGITO_CONTA_CORRENTE = Campo(linha, l.DigitoConta);
    // BANCO and CONTA_CORRENTE were converted to numbers and lose leading zeros, while the agency
    // stays text: bank 001, agency 01234-5 and account 0000000000678-9 give "1/01234-5/678-9".
    r.CAMPO_TOTAL = (Texto(r.BANCO) + QLatin1Char('/') + r.AGENCIA + QLatin1Char('-') + r.DIGITO_AGENCIA +
                     QLatin1Char('/') + Texto(r.CONTA_CORRENTE) + QLatin1Char('-') + r.DIGITO_CONTA_CORRENTE)
                        .left(LarguraCampoTotal);
    r.TIPO = comTipo ? tipo : QStringLiteral("X");
    // Integer part and cents are separate fields: "00000123" and "45" give 123.45.
    r.VALOR_DOCUMENTO = korvaretorno::ValorComCentavosRetorno(Campo(linha, l.ValorDocumento),
                                                              Campo(linha, l.CentavosDocumento), "VALOR_DOCUMENTO");
    r.VALOR_PAGAMENTO = korvaretorno::ValorComCentavosRetorno(Campo(linha, l.ValorPagamento),
                                                              Campo(linha, l.CentavosPagamento), "VALOR_PAGAMENTO");
    r.TIPO_DOCUMENTO = NumeroRetorno(Campo(linha, l.TipoDocumento), "TIPO_DOCUMENTO");
    r.FORMA_PAGAMENTO = NumeroRetorno(modalidade, "FORMA_PAGAMENTO");
    for (size_t i = 0; i < 5; ++i) r.IR[i] = Campo(linha, TPosicao{l.Ocorrencias[i], 2});
    r.NUMERO_TITULO = Campo(linha, l.NumeroTitulo).left(LarguraTexto);
    r.DATA_VENCIMENTO = DataAnoMesDia8(Campo(linha, l.DataVencimento));

    const QString pagamento = Campo(linha, l.DataPagamento);
    // A date of zeros leaves the row without verdict. A blank date is not zeros: it goes on to the
    // verdict and fails there if the codes are accepted.
    if (pagamento != QLatin1String("00000000")) {
        r.Veredito = true;
        bool ok;
        // HF counts as accepted in a type 1 file too, so its presence leads to the first branch
        // for every type.
        if (m_tipoRetorno != 1 || Contem(r.IR, {"HF"})) {
            ok = Contem(r.IR, {"BW", "HF"});
        } else {
            ok = Contem(r.IR, {"BD", "HA"});
            // Reached for type 1 files only; it is what makes Processa come out true for them.
            if (!ok) m_agendamentoRejeitado = true;
        }
        r.SITUACAO = ok ? Ok : Rejeitado;
        // The date is converted for accepted rows alone, so an unreadable date on a rejected
        // record does not end the run.
        if (ok) r.DATA_PAGAMENTO = DataObrigatoria(DataAnoMesDia8(pagamento), pagamento);
    }
    m_grava(r);
}

// ---------------------------------------------------------------- Unibanco

namespace {

// Takes start and length. The helper of the same name in RetornoCnab240.cpp takes start and end,
// so positions cannot be copied between the two files as they stand.
constexpr TPosicao P(int inicio, int tamanho) { return TPosicao{inicio, tamanho}; }

// The four groups of detail records.
const TGrupoRetornoUnibanco &GrupoUnibanco(int indice)
{
    // Filled once by the lambda on first use. The index is not checked: callers must pass 0 to 3.
    static const std::array<TGrupoRetornoUnibanco, 4> grupos = [] {
        std::array<TGrupoRetornoUnibanco, 4> g;
        // Kind "1".
        g[0].Numero = P(273, 10);
        g[0].Fornecedor = P(165, 30);
        g[0].Banco = P(215, 3);
        g[0].Agencia = P(195, 4);
        g[0].Conta = P(199, 6);
        g[0].DigitoConta = P(205, 1);
        g[0].ValorDocumento = P(405, 13);
        g[0].ValorPagamento = P(488, 13);
        // This group sets no Ocorrencias, so IR stays empty in Detalhe and its rows are either OK
        // or without verdict.
        g[0].CodigosProcessar = {QStringLiteral("17"), QStringLiteral("22")};
        g[0].DataVencimento = P(399, 6);
        g[0].DataPagamento = P(378, 6);
        g[0].CampoTotal = TGrupoRetornoUnibanco::TotalContaNome;
        // Kind "2", account payments.
        g[1].Numero = P(79, 15);
        g[1].Fornecedor = P(106, 30);
        g[1].Banco = P(44, 4);
        g[1].Agencia = P(48, 4);
        g[1].DigitoAgencia = P(324, 1);
        g[1].Conta = P(52, 10);
        g[1].DigitoConta = P(325, 1);
        g[1].ValorDocumento = g[1].ValorPagamento = P(66, 13);
        g[1].CodigosProcessar = {QStringLiteral("52")};
        // Each start is listed because the codes are not contiguous: 388 is followed by 400.
        g[1].Ocorrencias = {384, 386, 388, 400, 402};
        g[1].DataVencimento = P(253, 6);
        g[1].DataPagamento = P(351, 6);
        g[1].CampoTotal = TGrupoRetornoUnibanco::TotalConta;
        // Kind "2", sub-kind 9.
        g[2].Numero = P(231, 15);
        g[2].Fornecedor = P(106, 30);
        g[2].Banco = P(44, 4);
        g[2].ValorDocumento = g[2].ValorPagamento = P(66, 13);
        g[2].CodigosProcessar = {QStringLiteral("52")};
        g[2].Ocorrencias = {378, 380, 383, 385, 387};
        g[2].DataVencimento = P(253, 6);
        g[2].DataPagamento = P(100, 6);
        g[2].CampoTotal = TGrupoRetornoUnibanco::TotalNome;
        // Kind "2", sub-kind 6: taxes (DARF, GPS).
        g[3].Numero = P(357, 11);
        g[3].Fornecedor = P(13, 30);
        // Takes the place of the Banco position, which this group leaves empty.
        g[3].BancoFixo = QStringLiteral("409");
        g[3].Agencia = P(2, 4);
        g[3].Conta = P(6, 6);
        g[3].DigitoConta = P(12, 1);
        g[3].ValorDocumento = g[3].ValorPagamento = P(66, 13);
        g[3].CodigosProcessar = {QStringLiteral("52")};
        g[3].Ocorrencias = {384, 386, 388, 400, 402};
        // One field serves both dates, and AnoMesDia below makes Data read it with the year first.
        g[3].DataVencimento = g[3].DataPagamento = P(351, 6);
        g[3].AnoMesDia = true;
        g[3].CampoTotal = TGrupoRetornoUnibanco::TotalTributo;
        return g;
    }();
    return grupos[size_t(indice)];
}

constexpr TPosicao ConfirmacaoUnibanco{376, 2};
constexpr TPosicao TipoTributoUnibanco{334, 1};

} // namespace

const TGrupoRetornoUnibanco *GrupoRetornoUnibanco(const QString &tipo, const QString &subtipo)
{
    if (tipo == QLatin1String("1")) return &GrupoUnibanco(0);
    // Processa passes the sub-kind trimmed, so a blank one arrives with size 0 and has no group.
    if (tipo != QLatin1String("2") || subtipo.size() != 1) return nullptr;
    switch (subtipo.at(0).unicode()) {
    case '0': case '1': case '2': case '3': case '4': case '7': case '8': return &GrupoUnibanco(1);
    case '9': return &GrupoUnibanco(2);
    case '6': return &GrupoUnibanco(3);
    default: return nullptr;
    }
}

TLeituraRetornoUnibanco::TLeituraRetornoUnibanco(TConsultaRetornoBanco consulta, TGravaLinhaRetorno grava,
                                                 int anoAtual)
    : TLeituraRetornoBanco(std::move(consulta), std::move(grava)), m_anoAtual(anoAtual)
{
}

std::optional<TDateTime> TLeituraRetornoUnibanco::Data(const QString &texto, bool anoMesDia, bool obrigatoria) const
{
    std::int64_t yy = -1;
    std::optional<TDateTime> d;
    // The month is in the middle in both orders, so only year and day swap ends: "150324" and,
    // with anoMesDia, "240315" are both 15 March 2024 when the window covers 2024.
    if (texto.size() == 6 && ChaveRetorno(texto.mid(anoMesDia ? 0 : 4, 2), yy))
        d = DataDe(texto.mid(anoMesDia ? 4 : 0, 2), texto.mid(2, 2), AnoDeDoisDigitos(int(yy), m_anoAtual));
    // With obrigatoria a text that gives no date throws; without it the caller gets null.
    if (obrigatoria) return DataObrigatoria(d, texto);
    return d;
}

void TLeituraRetornoUnibanco::Processa(const QStringList &linhas)
{
    ConfereArquivoRetorno(linhas, EstruturaRetornoUnibanco());
    std::int64_t id = 0;
    // Runs to the last line, unlike the other two readers; the test on the kind drops the trailer.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        const QString tipo = Campo(linha, P(1, 1));
        if (tipo != QLatin1String("1") && tipo != QLatin1String("2")) continue;
        ++id;   // matched or not, the record uses up its number
        const QString subtipo = tipo == QLatin1String("2") ? Campo(linha, P(65, 1)) : QString();
        if (const TGrupoRetornoUnibanco *g = GrupoRetornoUnibanco(tipo, subtipo)) Detalhe(linha, id, *g);
    }
    // Assigned whenever the loop ends without an exception, even if no record matched.
    m_estado.Processa = true;
}

void TLeituraRetornoUnibanco::Detalhe(const QString &linha, std::int64_t id, const TGrupoRetornoUnibanco &g)
{
    const QString numero = Campo(linha, g.Numero);
    std::int64_t chave = 0;
    if (!ChaveRetorno(numero, chave)) return;
    // The payable items never answer for a transfer's number; a transfer is
    // looked up among the transfers, with their own return state.
    std::optional<TItemRetorno> item = m_consulta.Item(chave, false);
    // Asked only when no payable item answered. An empty function counts as "not a transfer",
    // since calling it would throw.
    const bool transferencia = !item && m_consulta.TransferenciaEnviada && m_consulta.TransferenciaEnviada(chave);
    if (transferencia) item = m_consulta.Item(chave, true);
    // Also covers a number that was sent as a transfer but for which the lookup gives no item.
    if (!item) return;

    TLinhaRetorno r;
    r.ID = id;
    r.NUMERO_PAGAMENTO = numero.left(LarguraTexto);
    r.FORNECEDOR = Campo(linha, g.Fornecedor).left(LarguraTexto);
    r.BANCO = NumeroRetorno(g.BancoFixo.isEmpty() ? Campo(linha, g.Banco) : g.BancoFixo, "BANCO");
    r.AGENCIA = Campo(linha, g.Agencia);
    r.DIGITO_AGENCIA = Campo(linha, g.DigitoAgencia);
    r.CONTA_CORRENTE = NumeroRetorno(Campo(linha, g.Conta), "CONTA_CORRENTE");
    r.DIGITO_CONTA_CORRENTE = Campo(linha, g.DigitoConta);
    r.VALOR_DOCUMENTO = korvaretorno::ValorRetorno(Campo(linha, g.ValorDocumento), "VALOR_DOCUMENTO");
    r.VALOR_PAGAMENTO = korvaretorno::ValorRetorno(Campo(linha, g.ValorPagamento), "VALOR_PAGAMENTO");
    // The same two positions are read for each group; what differs is the list of codes the group
    // accepts.
    r.PROCESSAR = g.CodigosProcessar.contains(Campo(linha, ConfirmacaoUnibanco)) ? 1 : 0;
    for (size_t i = 0; i < 5; ++i)
        if (g.Ocorrencias[i] > 0) r.IR[i] = Campo(linha, TPosicao{g.Ocorrencias[i], 2});

    const QString banco = Texto(r.BANCO);
    switch (g.CampoTotal) {
    case TGrupoRetornoUnibanco::TotalContaNome:
        r.CAMPO_TOTAL = banco + QLatin1Char('/') + r.AGENCIA + QLatin1Char('/') + Texto(r.CONTA_CORRENTE) +
                        QLatin1Char('-') + r.DIGITO_CONTA_CORRENTE + QLatin1Char('/') + r.FORNECEDOR;
        break;
    case TGrupoRetornoUnibanco::TotalConta:
        r.CAMPO_TOTAL = banco + QLatin1Char('/') + r.AGENCIA + QLatin1Char('-') + r.DIGITO_AGENCIA + QLatin1Char('/') +
                        Texto(r.CONTA_CORRENTE) + QLatin1Char('-') + r.DIGITO_CONTA_CORRENTE;
        break;
    case TGrupoRetornoUnibanco::TotalNome:
        r.CAMPO_TOTAL = banco + QLatin1Char('/') + r.FORNECEDOR;
        break;
    case TGrupoRetornoUnibanco::TotalTributo: {
        // A value other than 1 or 2 leaves CAMPO_TOTAL empty.
        const QString tributo = Campo(linha, TipoTributoUnibanco);
        if (tributo == QLatin1String("1"))
            r.CAMPO_TOTAL = banco + QStringLiteral("/DARF/") + r.FORNECEDOR;
        else if (tributo == QLatin1String("2"))
            r.CAMPO_TOTAL = banco + QStringLiteral("/GPS/") + r.FORNECEDOR;
        break;
    }
    }
    r.CAMPO_TOTAL.truncate(LarguraCampoTotal);
    r.TIPO_DOCUMENTO = 0;
    if (transferencia) {
        r.TIPO = QStringLiteral("T");   // no title and no modality, as on every transfer row
    } else {
        r.TIPO = QStringLiteral("D");
        r.NUMERO_TITULO = Texto(item->SequencialTituloPagar);
        r.ID_TITULO_PAGAR_MODALIDADE = item->IdTituloPagarModalidade;
    }
    const QString vencimento = Campo(linha, g.DataVencimento);
    // An unreadable due date becomes null instead of ending the run.
    if (vencimento != QLatin1String("000000")) r.DATA_VENCIMENTO = Data(vencimento, g.AnoMesDia, false);

    const QString pagamento = Campo(linha, g.DataPagamento);
    if (pagamento != QLatin1String("000000")) {
        // A first occurrence code rejects the row even when PROCESSAR is 1. With neither a code
        // nor a confirmation the row is handed on without verdict.
        if (!r.IR[0].isEmpty()) {
            r.Veredito = true;
            r.SITUACAO = Rejeitado;
        } else if (r.PROCESSAR == 1) {
            r.Veredito = true;
            r.SITUACAO = Ok;
            r.DATA_PAGAMENTO = Data(pagamento, g.AnoMesDia, true);
        }
    }
    r.CODIGO_BANCO = 409;
    m_grava(r);
}

// ---------------------------------------------------------------- Safra

const TLeiauteRetornoSafra &LeiauteRetornoSafra()
{
    static const TLeiauteRetornoSafra l = [] {
        TLeiauteRetornoSafra l;
        // Values follow the member order of TRegistroRetornoSafra, with both amounts read from the
        // same field. The missing payment date means that a C record gets no verdict.
        l.C = {P(127, 3), P(346, 7), P(353, 10), P(153, 13), P(153, 13), TPosicao{}, false};
        l.L = {P(247, 3), P(250, 7), P(260, 10), P(153, 13), P(218, 13), P(385, 6), false};
        // No bank, agency or account here, so BANCO is null and CAMPO_TOTAL is "/" followed by the
        // name.
        l.K = {TPosicao{}, TPosicao{}, TPosicao{}, P(358, 13), P(358, 13), P(371, 6), true};
        l.CodigosRejeicao = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                             QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
                             QStringLiteral("19"), QStringLiteral("20"), QStringLiteral("21")};
        return l;
    }();
    return l;
}

namespace {

// Thirteen digits with two implied decimals; empty or not a number is 0.
Currency ValorSafra(const QString &texto)
{
    std::int64_t centavos = 0;
    // Unlike ValorRetorno, text that does not convert does not end the run. "0000000012345" gives
    // 123.45.
    if (!ChaveRetorno(texto, centavos) || texto.size() > 13) return Currency();
    return Currency::FromCents(centavos);
}

// ddmmyy, the year in 2000-2099.
std::optional<TDateTime> DataSafra(const QString &texto)
{
    std::int64_t yy = 0;
    if (texto.size() != 6 || !ChaveRetorno(texto.mid(4, 2), yy)) return std::nullopt;
    // Adds a fixed 2000 instead of using AnoDeDoisDigitos, so "150399" is 15 March 2099.
    return DataDe(texto.left(2), texto.mid(2, 2), 2000 + int(yy));
}

} // namespace

TLeituraRetornoSafra::TLeituraRetornoSafra(TConsultaRetornoBanco consulta, TGravaLinhaRetorno grava, int tipoRetorno)
    : TLeituraRetornoBanco(std::move(consulta), std::move(grava)), m_tipoRetorno(tipoRetorno)
{
}

void TLeituraRetornoSafra::Processa(const QStringList &linhas)
{
    ConfereArquivoRetorno(linhas, EstruturaRetornoSafra());
    const TLeiauteRetornoSafra &l = LeiauteRetornoSafra();
    if (Bruto(linhas.value(0), l.Remessa.Inicio, 1) == QLatin1String("1")) {
        m_estado.RemessaRecusada = true;
        return;
    }
    for (qsizetype i = 1; i <= UltimoDetalhe(linhas); ++i) Detalhe(linhas.at(i), i);
    // The type comes from the constructor, not from the file, and 1 gives false whatever the
    // records said.
    m_estado.Processa = m_tipoRetorno != 1;
}

void TLeituraRetornoSafra::Detalhe(const QString &linha, std::int64_t id)
{
    const TLeiauteRetornoSafra &l = LeiauteRetornoSafra();
    const QString tipoItem = Campo(linha, l.TipoItem);
    const QString tipo = Bruto(linha, l.Tipo, 1);
    const QString ocorrencia = Bruto(linha, l.Ocorrencia, 2);
    std::int64_t numero = 0;
    // Zero shuts off the payable lookup below but not the transfer one, which has its own number
    // field.
    if (!ChaveRetorno(Campo(linha, l.Numero), numero)) numero = 0;

    // A record on which the bank's layout makes no lookup is skipped.
    std::optional<TItemRetorno> item;
    const bool transferencia = tipoItem == QLatin1String("T");
    if (transferencia) {
        std::int64_t chave = 0;
        if (!ChaveRetorno(Campo(linha, l.NumeroTransferencia), chave)) return;
        item = m_consulta.Item(chave, true);
    } else if (numero > 0 && tipo != QLatin1String("A") &&
               !(tipo == QLatin1String("K") && ocorrencia == QLatin1String("11"))) {
        // Reached for a positive number whose kind is not A and is not K with occurrence 11; for
        // the rest item stays empty and the record is skipped.
        item = m_consulta.Item(numero, false);
    }
    if (!item) return;

    TLinhaRetorno r;
    r.ID = id;
    r.CGC = Campo(linha, l.Cgc);
    r.FORNECEDOR = Campo(linha, l.Fornecedor).left(LarguraTexto);
    r.NUMERO_TITULO = Campo(linha, l.NumeroTitulo);
    r.NUMERO_PAGAMENTO = QString::number(numero);
    // Another kind gives a null pointer: bank, account, amounts and CAMPO_TOTAL are then not
    // filled, yet the row is still handed on.
    const TRegistroRetornoSafra *registro = tipo == QLatin1String("C")   ? &l.C
                                            : tipo == QLatin1String("L") ? &l.L
                                            : tipo == QLatin1String("K") ? &l.K
                                                                         : nullptr;
    // Zeros stand for "no payment date", so a kind without that field falls through the verdict
    // below.
    QString pagamento = QStringLiteral("000000");
    if (registro) {
        r.BANCO = NumeroRetorno(Campo(linha, registro->Banco), "BANCO");
        r.AGENCIA = Campo(linha, registro->Agencia);
        r.CONTA_CORRENTE = NumeroRetorno(Campo(linha, registro->Conta), "CONTA_CORRENTE");
        r.VALOR_DOCUMENTO = ValorSafra(Campo(linha, registro->ValorDocumento));
        r.VALOR_PAGAMENTO = ValorSafra(Campo(linha, registro->ValorPagamento));
        if (registro->DataPagamento.Tamanho > 0) pagamento = Campo(linha, registro->DataPagamento);
        r.CAMPO_TOTAL = registro->CampoTotalNome
                            ? Texto(r.BANCO) + QLatin1Char('/') + r.FORNECEDOR
                            : Texto(r.BANCO) + QLatin1Char('/') + r.AGENCIA + QLatin1Char('/') + Texto(r.CONTA_CORRENTE);
        r.CAMPO_TOTAL.truncate(LarguraCampoTotal);
    }
    // A transfer gets 0 here, not null. The order matters: item's modality is read for payable
    // items only.
    r.ID_TITULO_PAGAR_MODALIDADE = transferencia ? std::optional<std::int64_t>(0) : item->IdTituloPagarModalidade;
    r.TIPO = transferencia || !item->IdTituloPagarModalidade ? QStringLiteral("X") : tipoItem;
    r.TIPO_DOCUMENTO = 0;
    r.FORMA_PAGAMENTO = 0;

    // The rejection codes are the listed codes themselves: a code that only
    // appears inside the list's text (such as "1,") is no rejection.
    r.IR.fill(QStringLiteral("00"));
    if (l.CodigosRejeicao.contains(ocorrencia)) {
        r.IR[0] = ocorrencia;
        r.IR[1] = Campo(linha, l.Rejeicao2);
        const QString demais = Campo(linha, l.Rejeicoes);
        // demais was trimmed, so its length tells how many groups of three arrived: "012013014"
        // fills IR[2] to IR[4], while a text of 3 fills IR[2] alone.
        if (demais.size() >= 1) r.IR[2] = demais.mid(0, 3).trimmed();
        if (demais.size() >= 6) r.IR[3] = demais.mid(3, 3).trimmed();
        if (demais.size() >= 9) r.IR[4] = demais.mid(6, 3).trimmed();
    }
    const QString vencimento = Campo(linha, l.DataVencimento);
    if (vencimento != QLatin1String("000000")) r.DATA_VENCIMENTO = DataSafra(vencimento);

    if (pagamento != QLatin1String("000000")) {
        r.Veredito = true;
        if (!Contem(r.IR, {"00"})) {
            r.SITUACAO = Rejeitado;
        } else {
            r.SITUACAO = Ok;
            r.DATA_PAGAMENTO = DataObrigatoria(DataSafra(pagamento), pagamento);
        }
    }
    m_grava(r);
}
