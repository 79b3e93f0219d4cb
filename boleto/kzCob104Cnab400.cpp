/*
 * Writes and reads the 400-column files exchanged with bank 104. Output is driven by tables: each
 * kHeader or kDetalhe entry gives a start column, a width, an adjustment and either a function
 * that picks the value or a constant, and GerarRemessaCNAB400 passes both tables to
 * MontarRemessa400 with the shared trailer. Reading goes the other way: LerRetornoCNAB400 checks
 * the first line, starts a title from it and lets LerDetalhesRetorno400 work with the kRetorno
 * setters. One of those setters translates movement codes through OcorrenciaRetornoCaixa400.
 * Columns count from 1.
 */
#include "boleto/kzCob104Arquivo.h"
#include "boleto/kzCobCnab400.h"

#include "boleto/kzCobArquivo.h"
#include "platform/rtl/Exceptions.h"

namespace kzcob {

namespace {

// The remittance tables end here too: their last field starts at column 395 and is 6 wide, 395 + 6
// - 1 = 400.
constexpr int kLargura = 400;

using A = TkzAjuste;
using R = TkzRegistroSaida;

// The instruction lines as one text, each line break a blank (the break
// after the last line is trimmed away with the field).
QString InstrucoesEmLinha(const TkzTitulo &t)
{
    QString texto;
    // Two blanks follow each line, the last one included, so "A" and "B" become "A  B  ". These
    // blanks count against the 30 columns the text gets in kDetalhe.
    for (const QString &linha : t.Instrucoes) texto += linha + QStringLiteral("  ");
    return texto;
}

// This layout carries no movement: every detail is a registration, so any
// other movement is refused rather than reach the bank as a new title.
QString MovimentoRegistro(const TkzTitulo &t)
{
    // Runs as the getter for columns 109 and 110, so the refusal comes while a detail is being
    // built, not in the opening check of GerarRemessaCNAB400. The message carries both numbers of
    // the title so that it can be found.
    if (t.TipoOcorrencia != toRemessaRegistrar)
        throw Exception(QString::fromUtf8("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
                            .arg(t.NossoNumero, t.SeuNumero));
    return QStringLiteral("01");
}

// Fields follow one another without gap or overlap, as in 27 + 4 = 31 and 31 + 11 = 42, so a
// changed width shifts the later starts. The beneficiary's name comes from r.titulo, so even the
// header needs a title at hand.
const TkzCampoSaida kHeader[] = {
    {1, 11, A::Brancos, nullptr, "01REMESSA01"},
    {12, 15, A::Brancos, nullptr, "COBRANCA"},
    {27, 4, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {31, 11, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {42, 1, A::Brancos, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {43, 4, A::Brancos, nullptr, ""},
    {47, 30, A::Brancos, [](const R &r) { return r.titulo.Cedente.Nome; }, nullptr},
    {77, 3, A::Zeros, [](const R &r) { return ContaDe(r).Banco.Codigo.Valor(); }, nullptr},
    {80, 15, A::Brancos, nullptr, "C ECON FEDERAL"},
    {95, 6, A::Zeros, [](const R &r) { return DataDdmmaa(r.cobranca.DataArquivo); }, nullptr},
    {101, 289, A::Brancos, nullptr, ""},
    {390, 5, A::Zeros, [](const R &r) { return QString::number(r.cobranca.NumeroArquivo); }, nullptr},
    {395, 6, A::Zeros, nullptr, "000001"},
};

// Entries with an empty constant take nothing from the title but keep the later columns in place:
// 157 + 4 = 161, 161 + 58 = 219. SeuNumero goes out twice, 25 wide at column 38 and 10 wide at
// 111. The amount's width stands both in its entry and in the ValorCentavos call, so the two 13s
// must change together.
const TkzCampoSaida kDetalhe[] = {
    {1, 1, A::Zeros, nullptr, "1"},
    {2, 2, A::Zeros, [](const R &r) { return InscricaoCnab400(r.titulo.Cedente.TipoInscricao); }, nullptr},
    {4, 14, A::Zeros, [](const R &r) { return r.titulo.Cedente.NumeroCPFCGC; }, nullptr},
    {18, 4, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {22, 11, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {33, 1, A::Brancos, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {34, 2, A::Brancos, nullptr, ""},
    {36, 2, A::Zeros, nullptr, "00"},
    {38, 25, A::Brancos, [](const R &r) { return r.titulo.SeuNumero; }, nullptr},
    {63, 10, A::Zeros, [](const R &r) { return r.titulo.NossoNumero; }, nullptr},
    {73, 1, A::Zeros, [](const R &r) { return r.titulo.DigitoNossoNumero(); }, nullptr},
    {74, 3, A::Brancos, nullptr, ""},
    {77, 30, A::Brancos, [](const R &r) { return InstrucoesEmLinha(r.titulo); }, nullptr},
    {107, 2, A::Zeros, [](const R &r) { return r.titulo.Carteira; }, nullptr},
    {109, 2, A::Zeros, [](const R &r) { return MovimentoRegistro(r.titulo); }, nullptr},
    {111, 10, A::Brancos, [](const R &r) { return r.titulo.SeuNumero; }, nullptr},
    {121, 6, A::Zeros, [](const R &r) { return DataDdmmaa(r.titulo.DataVencimento); }, nullptr},
    {127, 13, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorDocumento, 13, r.titulo); }, nullptr},
    {140, 3, A::Zeros, [](const R &r) { return ContaDe(r).Banco.Codigo.Valor(); }, nullptr},
    {143, 5, A::Zeros, nullptr, ""},
    {148, 2, A::Zeros, nullptr, "09"},
    {150, 1, A::Brancos, nullptr, "N"},
    {151, 6, A::Zeros, [](const R &r) { return DataDdmmaa(r.titulo.DataDocumento); }, nullptr},
    {157, 4, A::Brancos, nullptr, ""},
    {161, 58, A::Zeros, nullptr, ""},
    {219, 2, A::Zeros, [](const R &r) { return InscricaoCnab400(r.titulo.Sacado.TipoInscricao); }, nullptr},
    {221, 14, A::Zeros, [](const R &r) { return r.titulo.Sacado.NumeroCPFCGC; }, nullptr},
    {235, 40, A::Brancos, [](const R &r) { return r.titulo.Sacado.Nome; }, nullptr},
    {275, 40, A::Brancos, [](const R &r) { return EnderecoDoSacado(r.titulo); }, nullptr},
    {315, 12, A::Brancos, [](const R &r) { return r.titulo.Sacado.Endereco.Bairro; }, nullptr},
    {327, 8, A::ZerosDireita, [](const R &r) { return r.titulo.Sacado.Endereco.CEP; }, nullptr},
    {335, 15, A::Brancos, [](const R &r) { return r.titulo.Sacado.Endereco.Cidade; }, nullptr},
    {350, 2, A::BrancosDireita, [](const R &r) { return r.titulo.Sacado.Endereco.Estado; }, nullptr},
    {352, 16, A::Zeros, nullptr, ""},
    {368, 22, A::Brancos, nullptr, ""},
    {390, 4, A::Zeros, nullptr, "0000"},
    {394, 1, A::Zeros, nullptr, "1"},
    {395, 6, A::Zeros, NumeroDoRegistro, nullptr},
};

// Starts are absolute, so columns of no interest, such as 34 to 37, are simply not listed. The
// beneficiary's name and bank code have no entry because LerRetornoCNAB400 puts them into the
// title beforehand.
const TkzCampoEntrada kRetorno[] = {
    {2, 2, "TipoInscricao", [](TkzTitulo &t, const QString &v) { t.Cedente.TipoInscricao = InscricaoDoArquivo(v); }},
    {4, 14, "NumeroCPFCGC", [](TkzTitulo &t, const QString &v) { t.Cedente.NumeroCPFCGC = v; }},
    {18, 4, "CodigoAgencia", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.CodigoAgencia = v; }},
    {22, 11, "NumeroConta", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.NumeroConta = v; }},
    {33, 1, "DigitoConta", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.DigitoConta = v; }},
    {38, 25, "SeuNumero", [](TkzTitulo &t, const QString &v) { t.SeuNumero = v; }},
    {63, 10, "NossoNumero", [](TkzTitulo &t, const QString &v) { t.NossoNumero = v; }},
    {80, 3, "TipoOcorrencia",
     [](TkzTitulo &t, const QString &v) {
         t.TipoOcorrencia = OcorrenciaRetornoCaixa400(NumeroDoArquivo(v));
         // Keeps the code as text, since the translated type loses detail: 2, 23 and 24 all become
         // toRetornoBaixado.
         t.MotivoRejeicaoComando = v;
     }},
    {107, 2, "Carteira", [](TkzTitulo &t, const QString &v) { t.Carteira = v; }},
    {153, 13, "ValorDocumento", [](TkzTitulo &t, const QString &v) { t.ValorDocumento = ValorDoArquivo(v); }},
    {176, 13, "ValorDespesaCobranca",
     [](TkzTitulo &t, const QString &v) { t.ValorDespesaCobranca = ValorDoArquivo(v); }},
    {215, 13, "ValorIOF", [](TkzTitulo &t, const QString &v) { t.ValorIOF = ValorDoArquivo(v); }},
    {228, 13, "ValorAbatimento", [](TkzTitulo &t, const QString &v) { t.ValorAbatimento = ValorDoArquivo(v); }},
    {241, 13, "ValorDesconto", [](TkzTitulo &t, const QString &v) { t.ValorDesconto = ValorDoArquivo(v); }},
    {267, 13, "ValorMoraJuros", [](TkzTitulo &t, const QString &v) { t.ValorMoraJuros = ValorDoArquivo(v); }},
    {280, 13, "ValorOutrosCreditos",
     [](TkzTitulo &t, const QString &v) { t.ValorOutrosCreditos = ValorDoArquivo(v.trimmed()); }},
    {294, 6, "DataCredito", [](TkzTitulo &t, const QString &v) { t.DataCredito = DataCreditoDoArquivo(v); }},
    {325, 30, "Nome do sacado", [](TkzTitulo &t, const QString &v) { t.Sacado.Nome = v; }},
};

} // namespace

// Index 0 is the header and 1 the detail; any other value, negative ones included, gives the
// trailer instead of an error. The first two spans view static tables, so the caller may keep
// them.
std::span<const TkzCampoSaida> LeiautesRemessaCaixa400(int indice)
{
    switch (indice) {
    case 0: return kHeader;
    case 1: return kDetalhe;
    default: return LeiauteTrailerRemessa400();
    }
}

// Several codes share one type, so the translation cannot be reversed: 6 to 12 and 30 all give
// toRetornoDadosAlterados. A code with no case, such as 0 or 13, becomes
// toRetornoOutrasOcorrencias and raises nothing.
TTipoOcorrencia OcorrenciaRetornoCaixa400(int codigo)
{
    switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2: case 23: case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21: case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28: case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31: case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
    }
}

bool GerarRemessaCNAB400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, QStringList &remessa)
{
    // A null collection and an empty one are refused with the same message, before remessa is
    // touched.
    if (!cobranca || cobranca->Titulos.IsEmpty())
        throw Exception(QString::fromUtf8("Não há títulos para gerar remessa"));
    return MontarRemessa400(banco, *cobranca, remessa, kHeader, kDetalhe, LeiauteTrailerRemessa400());
}

bool LerRetornoCNAB400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, const QStringList &retorno)
{
    // Cleared ahead of the checks, so a file refused by them does not leave titles from an earlier
    // read.
    cobranca->Titulos.Clear();
    if (retorno.isEmpty())
        throw Exception(QString::fromUtf8("O retorno está vazio. Não há dados para processar"));
    const QString &header = retorno.at(0);
    if (header.size() != kLargura) {
        // Set before the throw, so a caller that catches the exception can still see that the
        // layout was another one.
        cobranca->LayoutArquivo = laOutro;
        throw Exception(QString::fromUtf8("Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes")
                            .arg(header.size()));
    }
    cobranca->LayoutArquivo = laCNAB400;
    VerificarHeaderRetorno400(banco, *cobranca, retorno, " não é um arquivo de retorno de cobrança com layout CNAB400");

    // Starts with what only the header line tells, and is then handed to LerDetalhesRetorno400
    // together with the setters for the detail columns.
    TkzTitulo titulo;
    try {
        titulo.Cedente.Nome = Posicoes(header, 47, 30).trimmed();
        cobranca->DataArquivo = DataDoArquivo(Posicoes(header, 95, 6));
        cobranca->NumeroArquivo = NumeroDoArquivo(Posicoes(header, 390, 5).trimmed());
    } catch (const EConvertError &e) {
        // Only conversion errors from the date and file number get the line label; other
        // exceptions pass through unchanged.
        throw EConvertError(QStringLiteral("Linha 1 (header): %1").arg(e.Message()));
    }
    // Taken from the bank class in use, not from the text of the file.
    titulo.Cedente.ContaBancaria.Banco.Codigo = banco.CodigoBanco();
    LerDetalhesRetorno400(retorno, kRetorno, titulo, *cobranca);
    return true;
}

} // namespace kzcob
