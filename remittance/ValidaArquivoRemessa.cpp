/*
 * Checks the lines of a written remittance file against the layout rules and the counters kept
 * while it was written. ValidaArquivoRemessa reads the file and hands its lines to
 * ValidaLinhasRemessa, which goes through widths, header, trailer, record counts and value total
 * in that order. A wrong width or trailer is reported and the check goes on, while a bad header
 * ends it at once. The bank and layout pick both the width rule and the group whose header,
 * trailer and count rules apply.
 */
#include "remittance/ValidaArquivoRemessa.h"

#include "remittance/Cnab240.h"
#include "remittance/PagFor500.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/FormatSettings.h"

#include <algorithm>
#include <optional>

namespace {

const QString CNAB240 = QStringLiteral("CNAB 240");
const QString CNAB500 = QStringLiteral("CNAB 500");

bool Leiaute(const QString &leiaute, const QString &nome) { return leiaute.trimmed() == nome; }

// The decimal value of the characters at positions inicio..fim (from 1). A
// position that does not hold a number (blank, letter, missing) gives no
// value, and the step that reads it counts as failed.
std::optional<std::int64_t> Numero(const QString &linha, int inicio, int fim)
{
    // QString::mid quietly returns fewer characters for a short line, and "12" left of a six-digit
    // field would pass for the number 12. The length is therefore tested first.
    if (fim > linha.size() || inicio < 1) return std::nullopt;
    const QString t = linha.mid(inicio - 1, fim - inicio + 1);
    std::int64_t v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        // Leaves room for the multiplication by ten plus a digit of up to 9, so v cannot overflow.
        // Eighteen digits always fit; a longer run may give no value.
        if (v > (INT64_MAX - 9) / 10) return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

bool Vale(const QString &linha, int inicio, int fim, std::int64_t esperado)
{
    // Compares numbers, not text: "001" equals 1. A field without a value is unequal even to an
    // expected 0, so a blank record type does not pass as a file header.
    const auto v = Numero(linha, inicio, fim);
    return v && *v == esperado;
}

// The file check reads the fields where the writer's own tables put them.
template <class C>
bool Vale(const QString &linha, const TLeiauteRegistro<C> &registro, const char *campo, std::int64_t esperado)
{
    // Posicao throws std::logic_error for a name the table does not have, so renaming a field in
    // the writer's table breaks this check openly instead of leaving it on old positions.
    const TPosicaoRegistro p = registro.Posicao(QString::fromUtf8(campo));
    return Vale(linha, p.Inicio, p.Fim(), esperado);
}

enum class TGrupo {
    Cnab240Banco1,     // bank 1
    Cnab240Hsbc,       // bank 399
    Cnab240Outros,     // 341, 356, 237 with "CNAB 240"
    PagFor500,         // 237 with "CNAB 500"
    Unibanco,          // 409
    Citibank,          // 745
    SemRegras
};

// Banks 1, 399, 341, 356, 409 and 745 are placed by number whatever the layout says; 237 needs its
// layout. Others, such as bank 33 or 237 with "CNAB 400", get SemRegras: their widths and value
// total are still checked, but not header, trailer or counts.
TGrupo GrupoDoBanco(int banco, const QString &leiaute)
{
    if (banco == 1) return TGrupo::Cnab240Banco1;
    if (banco == 399) return TGrupo::Cnab240Hsbc;
    if (banco == 341 || banco == 356 || (banco == 237 && Leiaute(leiaute, CNAB240))) return TGrupo::Cnab240Outros;
    if (banco == 237 && Leiaute(leiaute, CNAB500)) return TGrupo::PagFor500;
    if (banco == 409) return TGrupo::Unibanco;
    if (banco == 745) return TGrupo::Citibank;
    return TGrupo::SemRegras;
}

const QString MsgHeaderArquivo = QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
const QString MsgHeaderLote = QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!");
const QString MsgHeaderUnibanco =
    QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!");
const QString MsgFimArquivo = QStringLiteral(
    "Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
const QString MsgFaltandoLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");

QString MsgTrailler(int n)
{
    return QStringLiteral("Problemas com o registro Trailler(linha %1)! Tente gerá-lo novamente!").arg(n);
}

} // namespace

const std::vector<TRegraLarguraRemessa> &RegrasLarguraRemessa()
{
    // Order matters because the first match ends the search. Bank 409 with "CNAB 240" gets 320
    // from its own rule, while 237 with "CNAB 400" matches neither of its two rules and falls
    // through to the general 400.
    static const std::vector<TRegraLarguraRemessa> regras = {
        {{1}, {}, 240, {}},
        {{237}, {CNAB500}, 500, {}},
        {{237}, {CNAB240}, 240, {}},
        {{341, 356, 399}, {}, 240, {}},
        {{409}, {}, 320, {}},
        {{33, 756}, {}, 240, {}},
        {{}, {CNAB240}, 240, {}},
        {{745}, {}, LarguraNaoConferida, {{QStringLiteral("PAY"), 600}, {QStringLiteral("TRL"), 100}}},
        {{}, {QStringLiteral("CNAB 320")}, 320, {}},
        {{}, {QStringLiteral("CNAB 400")}, 400, {}},
        {{}, {CNAB500}, 500, {}},
        {{}, {QStringLiteral("CNAB 600")}, 600, {}},
    };
    return regras;
}

int LarguraRegistroRemessa(int CodigoBanco, const QString &LeiautePagfor, const QString &Linha)
{
    for (const TRegraLarguraRemessa &r : RegrasLarguraRemessa()) {
        if (!r.Bancos.empty() && std::find(r.Bancos.begin(), r.Bancos.end(), CodigoBanco) == r.Bancos.end())
            continue;
        if (!r.Leiautes.isEmpty() && !r.Leiautes.contains(LeiautePagfor.trimmed())) continue;
        for (const auto &p : r.Prefixos)
            if (Linha.startsWith(p.first)) return p.second;
        return r.Largura;
    }
    return 0;
}

int ValidaLinhasRemessa(const QStringList &Linhas, int CodigoBanco, const QString &LeiautePagfor,
                        const TContadoresRemessa &Contadores,
                        const std::function<void(const QString &)> &Mensagem)
{
    int erro = 0;
    const auto falha = [&](const QString &texto) {
        Mensagem(texto);
        erro = 1;
    };
    const qsizetype linhas = Linhas.size();

    // 1-2. Record widths: the first line of a wrong width is reported.
    for (qsizetype i = 0; i < linhas; ++i) {
        // The width is asked for line by line because bank 745 mixes 600 and 100 characters in one
        // file. Stopping at the first mismatch gives one message even when the whole file has the
        // wrong width.
        const int largura = LarguraRegistroRemessa(CodigoBanco, LeiautePagfor, Linhas.at(i));
        if (largura != LarguraNaoConferida && Linhas.at(i).size() != largura) {
            falha(QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido).\nTente gerá-lo novamente!")
                      .arg(i + 1));
            break;
        }
    }

    const TGrupo grupo = GrupoDoBanco(CodigoBanco, LeiautePagfor);
    const TLeiauteCnab240 &cnab = LeiauteCnab240Generico();
    const TLeiautePagFor &pagfor = LeiautePagFor500();
    // A missing line becomes an empty text, in which Vale finds no number, so the header tests
    // fail without indexing past the list.
    const QString linha1 = linhas > 0 ? Linhas.at(0) : QString();
    const QString linha2 = linhas > 1 ? Linhas.at(1) : QString();

    // 3. Header records. A failure here ends the check; an empty file has no
    // header and fails here.
    int linhasCabecalho = 1;
    switch (grupo) {
    case TGrupo::Cnab240Banco1:
    case TGrupo::Cnab240Hsbc:
    case TGrupo::Cnab240Outros:
        linhasCabecalho = 2;
        if (!(Vale(linha1, cnab.HeaderArquivo, "CODIGO_BANCO", CodigoBanco) && Vale(linha1, cnab.HeaderArquivo, kTipoRegistro, 0))) {
            falha(MsgHeaderArquivo);
            return erro;
        }
        if (!(Vale(linha2, cnab.HeaderLote, "CODIGO_BANCO", CodigoBanco) && Vale(linha2, cnab.HeaderLote, kTipoRegistro, 1))) {
            falha(MsgHeaderLote);
            return erro;
        }
        break;
    case TGrupo::PagFor500:
        if (!(Vale(linha1, pagfor.Header, kTipoRegistro, 0) && Vale(linha1, pagfor.Header, "sequência do registro", 1))) {
            falha(MsgHeaderArquivo);
            return erro;
        }
        break;
    case TGrupo::Unibanco:
        if (!(Vale(linha1, 1, 1, 0) && Vale(linha1, 315, 320, 1))) {
            falha(MsgHeaderUnibanco);
            return erro;
        }
        break;
    case TGrupo::Citibank:
    case TGrupo::SemRegras:
        break;
    }

    // 4. Trailer record: the last line after the header lines.
    const bool contaTodas = grupo == TGrupo::PagFor500 || grupo == TGrupo::Unibanco;
    const int n = int(contaTodas ? linhas : linhas - 1);
    // A file with no line beyond its headers has no trailer; without this test a header would be
    // taken for one. Citibank keeps the default of 1, so a lone "TRL" line fails too.
    const std::optional<QString> ultima =
        linhas > linhasCabecalho ? std::optional<QString>(Linhas.last()) : std::nullopt;
    const QString u = ultima.value_or(QString());
    switch (grupo) {
    case TGrupo::Cnab240Banco1:
    case TGrupo::Cnab240Hsbc:
        if (!ultima || !Vale(u, cnab.TrailerArquivo, kTipoRegistro, 9)) falha(MsgFimArquivo);
        break;
    case TGrupo::Cnab240Outros:
        if (!ultima || !Vale(u, cnab.TrailerArquivo, kTipoRegistro, 9)) falha(MsgTrailler(n));
        break;
    case TGrupo::PagFor500:
        if (!ultima || !Vale(u, pagfor.Trailer, kTipoRegistro, 9)) falha(MsgFimArquivo);
        else if (!Vale(u, pagfor.Trailer, "Contador_Registros", n)) falha(MsgFaltandoLinhas);
        break;
    case TGrupo::Unibanco:
        if (!ultima || !Vale(u, 1, 1, 9)) falha(MsgTrailler(n));
        else if (!Vale(u, 315, 320, n)) falha(MsgFaltandoLinhas);
        break;
    case TGrupo::Citibank:
        // The Citibank file has no header: every line but the "TRL" one is a
        // "PAY" record, and the trailer's quantity counts them.
        if (!ultima || !u.startsWith(QLatin1String("TRL"))) falha(MsgTrailler(n));
        else if (!Vale(u, 4, 18, n)) falha(MsgFaltandoLinhas);
        break;
    case TGrupo::SemRegras:
        break;
    }

    // 5. Record counts.
    const double arquivo = Contadores.Qtde_Registros_Arquivo;
    const double controle = Contadores.Qtde_Registros_Controle;
    const double detalhes = Contadores.Contador_Registros;
    const QString msgLancamentos = QStringLiteral(
        "A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!");
    const QString msgTitulos = QStringLiteral(
        "A quantidade de títulos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!");
    switch (grupo) {
    case TGrupo::Cnab240Banco1:
        // The doubles compare exactly while the counts are whole numbers below 2^53. Here 12 and 2
        // call for a detail counter of 10.
        if (arquivo - controle != detalhes) falha(msgLancamentos);
        break;
    case TGrupo::Cnab240Hsbc:
    case TGrupo::Cnab240Outros:
        if (arquivo - controle != detalhes) falha(msgTitulos);
        break;
    case TGrupo::Unibanco:
        // Unibanco's counters are added, not subtracted: 12 and 2 call for 14.
        if (arquivo + controle != detalhes) falha(msgTitulos);
        break;
    case TGrupo::PagFor500:
        // Uses the lines reread, not Qtde_Registros_Arquivo: ten lines less header and trailer
        // call for a detail counter of 8.
        if (double(n - 2) != detalhes) falha(msgTitulos);
        break;
    case TGrupo::Citibank:
    case TGrupo::SemRegras:
        break;
    }

    // 6. Value total, as the user reads it: two decimals, rounded.
    const QString gerado = FormatFloat(QStringLiteral("0.00"), Contadores.Valor_Total_Gerado);
    const QString pagar = FormatFloat(QStringLiteral("0.00"), Contadores.Valor_Total_Pagar);
    if (gerado != pagar)
        falha(QStringLiteral("O Valor Total a Pagar não confere com a soma \ndos valores de pagamento de cada título!"));
    return erro;
}

int ValidaArquivoRemessa(const QString &Arquivo, int CodigoBanco, const QString &LeiautePagfor,
                         const TContadoresRemessa &Contadores,
                         const std::function<void(const QString &)> &Mensagem)
{
    return ValidaLinhasRemessa(ReadBankFile(Arquivo), CodigoBanco, LeiautePagfor, Contadores, Mensagem);
}
