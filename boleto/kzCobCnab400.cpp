/*
 * Builds and reads bank files made of 400-column records, driven by tables that tie column ranges
 * to title fields. For a remittance, MontarRemessa400 turns the header, detail and trailer tables
 * into one numbered line each, with a detail line per title. For a return, the header is verified
 * first, then LerDetalhesRetorno400 applies the input table to one working title and adds a copy
 * of it to the holder for each detail line. The conversion functions between them translate
 * movements and document kinds to and from the file's codes. The tables and the assembling steps
 * are also offered separately, so a caller can combine them with tables of its own.
 */
#include "boleto/kzCobCnab400.h"

#include "boleto/kzCobArquivo.h"
#include "platform/rtl/Exceptions.h"

#include <iterator>

namespace kzcob {

namespace {

// The width of a record, passed both when lines are built and when a return is verified. The
// columns of each output table must add up to it.
constexpr int kLargura = 400;
// Nineteen characters that a return must begin with; LerRetorno tests the same text before it
// picks the 400 layout.
const QLatin1String kHeaderRetorno("02RETORNO01COBRANCA");

using A = TkzAjuste;
using R = TkzRegistroSaida;

// Each row gives the first column counted from 1, the width, the fill, and either a function that
// supplies the value or a fixed text. Rows leave no gap: a start plus its width is the next start,
// as 12 + 15 = 27, and the last row ends at 395 + 6 - 1 = 400. Changing a width means moving all
// the rows after it.
const TkzCampoSaida kHeader[] = {
    {1, 11, A::Brancos, nullptr, "01REMESSA01"},
    {12, 15, A::Brancos, nullptr, "COBRANCA"},
    {27, 4, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {31, 2, A::Zeros, nullptr, "00"},
    {33, 5, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {38, 1, A::Brancos, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {39, 8, A::Brancos, nullptr, ""},
    {47, 30, A::Brancos, [](const R &r) { return r.titulo.Cedente.Nome; }, nullptr},
    {77, 3, A::Zeros, [](const R &r) { return ContaDe(r).Banco.Codigo.Valor(); }, nullptr},
    {80, 15, A::Brancos, [](const R &r) { return ContaDe(r).Banco.Nome(); }, nullptr},
    {95, 6, A::Zeros, [](const R &r) { return DataDdmmaa(r.cobranca.DataArquivo); }, nullptr},
    {101, 294, A::Brancos, nullptr, ""},
    {395, 6, A::Zeros, nullptr, "000001"},
};

// One record per title, with the same unbroken columns as the header. Several functions here can
// refuse a title, CodigoMovimentoRemessa400 for one, and their exception stops the whole
// remittance. CEP and Estado use the Direita kinds of fill, unlike the other rows.
const TkzCampoSaida kDetalhe[] = {
    {1, 1, A::Zeros, nullptr, "1"},
    {2, 2, A::Zeros, [](const R &r) { return InscricaoCnab400(r.titulo.Cedente.TipoInscricao); }, nullptr},
    {4, 14, A::Zeros, [](const R &r) { return r.titulo.Cedente.NumeroCPFCGC; }, nullptr},
    {18, 4, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {22, 2, A::Zeros, nullptr, "00"},
    {24, 5, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {29, 1, A::Brancos, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {30, 8, A::Brancos, nullptr, ""},
    {38, 25, A::Brancos, [](const R &r) { return r.titulo.SeuNumero; }, nullptr},
    {63, 8, A::Zeros, [](const R &r) { return r.titulo.NossoNumero; }, nullptr},
    {71, 13, A::Zeros, nullptr, ""},
    {84, 3, A::Zeros, [](const R &r) { return r.titulo.Carteira; }, nullptr},
    {87, 21, A::Brancos, nullptr, ""},
    {108, 1, A::Brancos, nullptr, "I"},
    {109, 2, A::Zeros, [](const R &r) { return CodigoMovimentoRemessa400(r.titulo); }, nullptr},
    {111, 10, A::Brancos, [](const R &r) { return r.titulo.NumeroDocumento; }, nullptr},
    {121, 6, A::Zeros, [](const R &r) { return DataDdmmaa(r.titulo.DataVencimento); }, nullptr},
    {127, 13, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorDocumento, 13, r.titulo); }, nullptr},
    {140, 3, A::Zeros, [](const R &r) { return ContaDe(r).Banco.Codigo.Valor(); }, nullptr},
    {143, 5, A::Zeros, nullptr, ""},
    {148, 2, A::Zeros, [](const R &r) { return CodigoEspecie400(r.titulo.EspecieDocumento); }, nullptr},
    {150, 1, A::Brancos, [](const R &r) { return AceiteDoTitulo(r.titulo); }, nullptr},
    {151, 6, A::Zeros, [](const R &r) { return DataDdmmaa(r.titulo.DataDocumento); }, nullptr},
    {157, 4, A::Brancos, nullptr, ""},
    {161, 13, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorMoraJuros, 13, r.titulo); }, nullptr},
    {174, 6, A::Zeros, [](const R &r) { return DataArquivo6(r.titulo.DataDesconto); }, nullptr},
    {180, 13, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorDesconto, 13, r.titulo); }, nullptr},
    {193, 13, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorIOF, 13, r.titulo); }, nullptr},
    {206, 13, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorAbatimento, 13, r.titulo); }, nullptr},
    {219, 2, A::Zeros, [](const R &r) { return InscricaoCnab400(r.titulo.Sacado.TipoInscricao); }, nullptr},
    {221, 14, A::Zeros, [](const R &r) { return r.titulo.Sacado.NumeroCPFCGC; }, nullptr},
    {235, 30, A::Brancos, [](const R &r) { return r.titulo.Sacado.Nome; }, nullptr},
    {265, 10, A::Brancos, nullptr, ""},
    {275, 40, A::Brancos, [](const R &r) { return EnderecoDoSacado(r.titulo); }, nullptr},
    {315, 12, A::Brancos, [](const R &r) { return r.titulo.Sacado.Endereco.Bairro; }, nullptr},
    {327, 8, A::ZerosDireita, [](const R &r) { return r.titulo.Sacado.Endereco.CEP; }, nullptr},
    {335, 15, A::Brancos, [](const R &r) { return r.titulo.Sacado.Endereco.Cidade; }, nullptr},
    {350, 2, A::BrancosDireita, [](const R &r) { return r.titulo.Sacado.Endereco.Estado; }, nullptr},
    {352, 43, A::Brancos, nullptr, ""},
    {395, 6, A::Zeros, NumeroDoRegistro, nullptr},
};

// Carries just its mark in column 1 and its record number; the columns between, 2 to 394, are
// fixed filler.
const TkzCampoSaida kTrailer[] = {
    {1, 1, A::Zeros, nullptr, "9"},
    {2, 393, A::Brancos, nullptr, ""},
    {395, 6, A::Zeros, NumeroDoRegistro, nullptr},
};

// Rows give first column, width, field name and the function that stores the text. Unlike the
// output tables, this one may leave gaps, since columns of no interest are skipped. The columns
// are not those of kDetalhe: the document value is read at 153 but written at 127, so the two
// tables must be kept apart. One title serves all records, so a function has to assign its field
// even for a blank value, or the previous record's data would remain.
const TkzCampoEntrada kRetorno[] = {
    {2, 2, "TipoInscricao", [](TkzTitulo &t, const QString &v) { t.Cedente.TipoInscricao = InscricaoDoArquivo(v); }},
    {4, 14, "NumeroCPFCGC", [](TkzTitulo &t, const QString &v) { t.Cedente.NumeroCPFCGC = v; }},
    {18, 4, "CodigoAgencia", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.CodigoAgencia = v; }},
    {24, 5, "NumeroConta",
     [](TkzTitulo &t, const QString &v) {
         t.Cedente.ContaBancaria.NumeroConta = v;
         // The account number doubles as the assignor's code, and the account digit below as that
         // code's digit, so both pairs are filled from the same columns.
         t.Cedente.CodigoCedente = v;
     }},
    {29, 1, "DigitoConta",
     [](TkzTitulo &t, const QString &v) {
         t.Cedente.ContaBancaria.DigitoConta = v;
         t.Cedente.DigitoCodigoCedente = v;
     }},
    {38, 25, "SeuNumero", [](TkzTitulo &t, const QString &v) { t.SeuNumero = v; }},
    {63, 8, "NossoNumero", [](TkzTitulo &t, const QString &v) { t.NossoNumero = v; }},
    {83, 3, "Carteira", [](TkzTitulo &t, const QString &v) { t.Carteira = v; }},
    {109, 2, "TipoOcorrencia",
     [](TkzTitulo &t, const QString &v) { t.TipoOcorrencia = OcorrenciaRetorno400(NumeroDoArquivo(v)); }},
    {153, 13, "ValorDocumento", [](TkzTitulo &t, const QString &v) { t.ValorDocumento = ValorDoArquivo(v); }},
    {174, 2, "EspecieDocumento",
     [](TkzTitulo &t, const QString &v) {
         // A blank kind is settled before the number conversion and becomes edOutros, which also
         // replaces the kind left by the previous record.
         t.EspecieDocumento = v.trimmed().isEmpty() ? edOutros : EspecieRetorno400(NumeroDoArquivo(v));
     }},
    {176, 13, "ValorDespesaCobranca",
     [](TkzTitulo &t, const QString &v) { t.ValorDespesaCobranca = ValorDoArquivo(v); }},
    {215, 13, "ValorIOF", [](TkzTitulo &t, const QString &v) { t.ValorIOF = ValorDoArquivo(v); }},
    {228, 13, "ValorAbatimento", [](TkzTitulo &t, const QString &v) { t.ValorAbatimento = ValorDoArquivo(v); }},
    {241, 13, "ValorDesconto", [](TkzTitulo &t, const QString &v) { t.ValorDesconto = ValorDoArquivo(v); }},
    {267, 13, "ValorMoraJuros", [](TkzTitulo &t, const QString &v) { t.ValorMoraJuros = ValorDoArquivo(v); }},
    {280, 13, "ValorOutrosCreditos",
     [](TkzTitulo &t, const QString &v) { t.ValorOutrosCreditos = ValorDoArquivo(v.trimmed()); }},
    {296, 6, "DataCredito", [](TkzTitulo &t, const QString &v) { t.DataCredito = DataCreditoDoArquivo(v); }},
    {325, 30, "Nome do sacado", [](TkzTitulo &t, const QString &v) { t.Sacado.Nome = v; }},
};

QString NomeBanco(const TkzClasseBancoCodigo &banco) { return banco.GetNomeBanco(); }

} // namespace

// The spans point at constant tables that live as long as the program, so callers may keep them.
// Nothing is copied.
std::span<const TkzCampoSaida> LeiauteHeaderRemessa400() { return kHeader; }
std::span<const TkzCampoSaida> LeiauteDetalheRemessa400() { return kDetalhe; }
std::span<const TkzCampoSaida> LeiauteTrailerRemessa400() { return kTrailer; }
std::span<const TkzCampoEntrada> LeiauteDetalheRetorno400() { return kRetorno; }

// Called from the detail table while a line is being built. A movement without a code is refused
// rather than replaced, because a wrong code would order the bank to do something else with the
// title.
QString CodigoMovimentoRemessa400(const TkzTitulo &titulo)
{
    switch (titulo.TipoOcorrencia) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("18");
    case toRemessaDispensarJuros: return QStringLiteral("47");
    default:
        throw Exception(QString::fromUtf8("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
                            .arg(titulo.NossoNumero, titulo.SeuNumero));
    }
}

// Several kinds share a code, so the way back loses detail: edDuplicataServicoIndicacao is written
// as 08, which EspecieRetorno400 reads as edDuplicataServico.
QString CodigoEspecie400(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return QStringLiteral("01");
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return QStringLiteral("02");
    case edNotaSeguro: return QStringLiteral("03");
    case edMensalidadeEscolar: return QStringLiteral("04");
    case edRecibo: return QStringLiteral("05");
    case edContrato: return QStringLiteral("06");
    case edCosseguros: return QStringLiteral("07");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("08");
    case edLetraCambio: return QStringLiteral("09");
    case edNotaDebito: return QStringLiteral("13");
    // Unlike the movement, a kind without a code does not stop the file; it goes out as 99, which
    // reads back as edOutros.
    default: return QStringLiteral("99");
    }
}

// Translates the two-digit code of a detail line. Different codes can end in the same movement, 6
// and 8 both as toRetornoLiquidado, so the original code cannot be recovered from the title.
TTipoOcorrencia OcorrenciaRetorno400(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6: case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16: case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 32: return toRetornoProtestado;
    case 34: case 45: return toRetornoDespesasProtesto;
    case 35: case 46: return toRetornoDespesasSustacaoProtesto;
    // The fee codes are listed singly because others lie among them: 32 is a protest, 34, 35, 45
    // and 46 are protest costs, and 31, 47, 49 and 50 fall to the default.
    case 26: case 27: case 28: case 29: case 30: case 33:
    case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44:
    case 48: case 51: case 52: case 53: case 54: case 55: case 56:
        return toRetornoDebitoTarifas;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Takes the number, so leading zeros play no part: "01" arrives as 1. Codes not listed, 99 among
// them, give edOutros instead of an error.
TEspecieDocumento EspecieRetorno400(int codigo)
{
    switch (codigo) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
    }
}

// Puts the lines together from whichever three tables the caller passes. Records are numbered
// without a gap: the header is 1, the title at index i is i + 2 and the trailer is Count() + 2.
// Three titles give 1, then 2 to 4, then 5.
bool MontarRemessa400(const TkzClasseBancoCodigo &banco, TkzCobranca &cobranca, QStringList &remessa,
                      std::span<const TkzCampoSaida> header, std::span<const TkzCampoSaida> detalhe,
                      std::span<const TkzCampoSaida> trailer)
{
    // The caller's list is replaced, not extended. If a title is refused halfway, the lines built
    // so far stay in it, so its content counts only when the method returns normally.
    remessa.clear();
    const TkzTituloList &titulos = cobranca.Titulos;
    if (titulos.IsEmpty())
        throw Exception(QString::fromUtf8("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    remessa.reserve(titulos.Count() + 2);
    // The header needs a title for its assignor, account and bank, and the first one stands for
    // the whole file; the trailer is given the same one.
    remessa.append(MontarRegistro(header, R{cobranca, titulos[0], banco, 1}, kLargura));
    const QString codigo = banco.CodigoBanco();
    for (int i = 0; i < titulos.Count(); ++i) {
        const TkzTitulo &titulo = titulos[i];
        // Titles of different banks cannot share a file. The code is brought to three places
        // first, so the comparison with CodigoBanco is made on the same form. Only the bank is
        // compared, not the branch or account.
        if (FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo.Valor(), 3, false, QLatin1Char('0')) != codigo)
            throw Exception(QString::fromUtf8("Titulo não pertence ao banco %1 - %2").arg(codigo, NomeBanco(banco)));
        remessa.append(MontarRegistro(detalhe, R{cobranca, titulo, banco, i + 2}, kLargura));
    }
    remessa.append(MontarRegistro(trailer, R{cobranca, titulos[0], banco, titulos.Count() + 2}, kLargura));
    return true;
}

// Goes from the cheapest test to the widest: an empty list, the opening text, the bank code, then
// the structure of all lines. The text in naoRetorno is joined straight onto the file name, so it
// has to begin with a space.
void VerificarHeaderRetorno400(const TkzClasseBancoCodigo &banco, const TkzCobranca &cobranca,
                               const QStringList &retorno, const char *naoRetorno)
{
    if (retorno.isEmpty())
        throw Exception(QString::fromUtf8("O retorno está vazio. Não há dados para processar"));
    const QString &header = retorno.at(0);
    const QString codigo = banco.CodigoBanco();
    if (!header.startsWith(kHeaderRetorno))
        throw Exception(cobranca.NomeArquivo + QString::fromUtf8(naoRetorno));
    // Posicoes counts columns from 1, so this is the code that the header table writes at 77 in a
    // remittance.
    if (Posicoes(header, 77, 3) != codigo)
        throw Exception(QString::fromUtf8("Este não é um retorno de cobrança do banco %1 - %2")
                            .arg(codigo, NomeBanco(banco)));
    // Covers the file as a whole, with the record width, the mark '9' in column 1 and the record
    // number in columns 395 to 400. It must run before the details are read, as that loop makes no
    // such checks itself.
    VerificarRetorno(retorno, kLargura, 1, QLatin1Char('9'), 395, 6);
}

// Expects a list that VerificarHeaderRetorno400 has accepted. Values set in the title beforehand,
// such as the assignor's name and bank, are not touched by the table and so carry over from record
// to record.
void LerDetalhesRetorno400(const QStringList &retorno, std::span<const TkzCampoEntrada> detalhe, TkzTitulo &titulo,
                           TkzCobranca &cobranca)
{
    // Leaves out the first and last lines: with five lines, i runs from 1 to 3. Writing i + 1 <
    // size keeps the loop from starting on an empty list.
    for (qsizetype i = 1; i + 1 < retorno.size(); ++i) {
        const QString &linha = retorno.at(i);
        // Records of another type between header and trailer are passed over without an error.
        if (linha.at(0) != QLatin1Char('1')) continue;
        LerRegistro(detalhe, linha, int(i + 1), titulo);
        cobranca.Titulos.Add(titulo);
    }
}

bool GerarRemessaCnab400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, QStringList &remessa)
{
    // A missing holder gets the same message that MontarRemessa400 gives for an empty list, so the
    // user sees one error for both cases.
    if (!cobranca)
        throw Exception(QString::fromUtf8("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    return MontarRemessa400(banco, *cobranca, remessa, kHeader, kDetalhe, kTrailer);
}

bool LerRetornoCnab400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, const QStringList &retorno)
{
    // Emptied here as well as in TkzCobranca::LerRetorno, so a direct call cannot add to the
    // titles of an earlier file.
    cobranca->Titulos.Clear();
    VerificarHeaderRetorno400(banco, *cobranca, retorno, " não é um arquivo de retorno de cobrança");

    const QString &header = retorno.at(0);
    TkzTitulo titulo;
    // A bad date or number in the header is reported with its place. Without the prefix, the
    // message would not tell which line of the file to look at.
    try {
        const QString nomeCedente = Posicoes(header, 47, 30).trimmed();
        cobranca->DataArquivo = DataDoArquivo(Posicoes(header, 95, 6));
        cobranca->NumeroArquivo = NumeroDoArquivo(Posicoes(header, 109, 5).trimmed());
        titulo.Cedente.Nome = nomeCedente;
    } catch (const EConvertError &e) {
        throw EConvertError(QStringLiteral("Linha 1 (header): %1").arg(e.Message()));
    }
    // The input table has no row for the bank, so the code is set once on the working title and
    // goes with every copy. GerarRelatorio needs it to print the bank line.
    titulo.Cedente.ContaBancaria.Banco.Codigo = banco.CodigoBanco();
    // The input table reads the payer's name but no registration type, so the type is stated as
    // unknown instead of keeping a default.
    titulo.Sacado.TipoInscricao = tiOutro;
    LerDetalhesRetorno400(retorno, kRetorno, titulo, *cobranca);
    return true;
}

} // namespace kzcob
