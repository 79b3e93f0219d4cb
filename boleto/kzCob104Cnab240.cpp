/*
 * Writes and reads Caixa's 240-character collection files from tables of fields. For a remittance,
 * GerarRemessaCNAB240 has MontarRegistro turn each output table into a line, while a
 * TkzRegistroSaida carries the batch, title, bank and record number to the field functions. For a
 * return, LerRetornoCNAB240 checks the frame of the file first and then lets LerRegistro fill
 * titles from the input tables. The switch functions between the tables and those two translate
 * codes; an unknown movement or emission raises and stops the remittance, while an unknown kind or
 * return code falls back to a general value.
 */
#include "boleto/kzCob104Arquivo.h"

#include "boleto/kzCobArquivo.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace kzcob {

namespace {

// Shared by writer and reader: the length given to MontarRegistro, and the length demanded of a
// return.
constexpr int kLargura = 240;

using A = TkzAjuste;
using R = TkzRegistroSaida;

// The beneficiary's fallback is 3, while the payer's below is 9. The two functions differ in
// nothing else that matters, so merging them would change one of the codes.
QString InscricaoCedente(const R &r)
{
    switch (r.titulo.Cedente.TipoInscricao) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    case tiOutro: break;
    }
    return QStringLiteral("3");
}

QString InscricaoSacado(const R &r)
{
    switch (r.titulo.Sacado.TipoInscricao) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    case tiOutro: break;
    }
    return QStringLiteral("9");
}

// The agency-account digit: modulus 11 of Ag(5) + Ct(12).
QString DigitoAgenciaConta(const R &r)
{
    // The widths 5 and 12 are those of the agency and account fields in the tables, so the digit
    // is taken over the same digits that the record shows.
    return Modulo11(Z(ContaDe(r).CodigoAgencia, 5) + Z(ContaDe(r).NumeroConta, 12), 9, false);
}

// For dates that may be missing, those of interest and discount. The document, due and file dates
// go straight to DataDdmmaaaa.
QString DataOuZeros(TDateTime data) { return data.IsZero() ? QStringLiteral("00000000") : DataDdmmaaaa(data); }

// Zero and negative amounts count as no interest. Segment P asks this three times, for the code,
// the date and the amount, which keeps the three fields in agreement. ComDesconto does the same
// for the discount.
bool ComJuros(const R &r) { return r.titulo.ValorMoraJuros > Currency(); }
bool ComDesconto(const R &r) { return r.titulo.ValorDesconto > Currency(); }

// Whole days from the due date to a later date, in `tamanho` digits. A
// count that does not fit is refused: cut to its last digits, it would ask
// the bank to protest or write off on another day.
QString DiasAposVencimento(const TkzTitulo &t, TDateTime data, int tamanho, const char *oque)
{
    // The floor drops the time of day left in the difference: 5.5 days count as 5. Callers ask
    // only after Protestar or Baixar has found the date later than the due date, so the count is
    // not negative here.
    const long long dias = static_cast<long long>(std::floor(data.Value() - t.DataVencimento.Value()));
    const QString texto = QString::number(dias);
    // With two digits for protest, 99 days pass and 100 raise; with three for write-off, the limit
    // is 999.
    if (texto.size() > tamanho)
        throw Exception(QString::fromUtf8("Prazo de %1 de %2 dias não cabe no arquivo remessa - Nosso número: %3 / Seu número: %4")
                            .arg(QString::fromUtf8(oque))
                            .arg(dias)
                            .arg(t.NossoNumero, t.SeuNumero));
    return texto;
}

// A zero date lies before a present-day due date, so a title without a protest date answers false,
// and so does one whose protest date equals the due date. Baixar follows the same rule for the
// write-off date.
bool Protestar(const R &r) { return r.titulo.DataProtesto > r.titulo.DataVencimento; }
bool Baixar(const R &r) { return r.titulo.DataBaixa > r.titulo.DataVencimento; }

// Each row gives the start position counted from 1, the width, the adjustment, and either a
// function or a fixed text. Rows must join without gap or overlap, each start being the previous
// start plus width, and the last must end at 240: here 212 + 29 - 1. The same holds for the five
// output tables below. Beneficiary data comes from the title in the record, which the writer sets
// to the first one of the batch.
const TkzCampoSaida kHeaderArquivo[] = {
    {1, 3, A::Zeros, nullptr, "104"},
    {4, 4, A::Zeros, nullptr, "0000"},
    {8, 1, A::Zeros, nullptr, "0"},
    {9, 9, A::Brancos, nullptr, ""},
    {18, 1, A::Zeros, InscricaoCedente, nullptr},
    {19, 14, A::Zeros, [](const R &r) { return r.titulo.Cedente.NumeroCPFCGC; }, nullptr},
    {33, 16, A::Zeros, [](const R &r) { return r.titulo.Cedente.CodigoCedente; }, nullptr},
    {49, 4, A::Brancos, nullptr, ""},
    {53, 5, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {58, 1, A::Zeros, [](const R &r) { return ContaDe(r).DigitoAgencia; }, nullptr},
    {59, 12, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {71, 1, A::Zeros, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {72, 1, A::Zeros, DigitoAgenciaConta, nullptr},
    {73, 30, A::Brancos, [](const R &r) { return r.titulo.Cedente.Nome; }, nullptr},
    {103, 30, A::Brancos, nullptr, "CAIXA ECONOMICA FEDERAL"},
    {133, 10, A::Brancos, nullptr, ""},
    {143, 1, A::Zeros, nullptr, "1"},
    {144, 8, A::Zeros, [](const R &r) { return DataDdmmaaaa(r.cobranca.DataArquivo); }, nullptr},
    {152, 6, A::Zeros, [](const R &r) { return FormatDateTime(QStringLiteral("hhnnss"), r.cobranca.DataArquivo); }, nullptr},
    {158, 6, A::Zeros, [](const R &r) { return QString::number(r.cobranca.NumeroArquivo); }, nullptr},
    {164, 3, A::Zeros, nullptr, "030"},
    {167, 5, A::Zeros, nullptr, ""},
    {172, 20, A::Brancos, nullptr, ""},
    {192, 20, A::Brancos,
     [](const R &r) { return r.cobranca.TipoMovimento == tmRemessaTeste ? QStringLiteral("REMESSA-TESTE") : QString(); },
     nullptr},
    {212, 29, A::Brancos, nullptr, ""},
};

// The taxpayer number is 15 wide here and 14 in the file header, so the fields from the
// beneficiary code to the name sit one position further right than there. File number and date, at
// 184 and 192, are the columns LerRetornoCNAB240 reads from a returned lot.
const TkzCampoSaida kHeaderLote[] = {
    {1, 3, A::Zeros, nullptr, "104"},
    {4, 4, A::Zeros, nullptr, "0001"},
    {8, 1, A::Zeros, nullptr, "1"},
    {9, 1, A::Brancos, nullptr, "R"},
    {10, 2, A::Zeros, nullptr, "01"},
    {12, 2, A::Zeros, nullptr, "00"},
    {14, 3, A::Zeros, nullptr, "020"},
    {17, 1, A::Brancos, nullptr, ""},
    {18, 1, A::Zeros, InscricaoCedente, nullptr},
    {19, 15, A::Zeros, [](const R &r) { return r.titulo.Cedente.NumeroCPFCGC; }, nullptr},
    {34, 16, A::Zeros, [](const R &r) { return r.titulo.Cedente.CodigoCedente; }, nullptr},
    {50, 4, A::Brancos, nullptr, ""},
    {54, 5, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {59, 1, A::Zeros, [](const R &r) { return ContaDe(r).DigitoAgencia; }, nullptr},
    {60, 12, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {72, 1, A::Zeros, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {73, 1, A::Zeros, DigitoAgenciaConta, nullptr},
    {74, 30, A::Brancos, [](const R &r) { return r.titulo.Cedente.Nome; }, nullptr},
    {104, 80, A::Brancos, nullptr, ""},
    {184, 8, A::Zeros, [](const R &r) { return QString::number(r.cobranca.NumeroArquivo); }, nullptr},
    {192, 8, A::Zeros, [](const R &r) { return DataDdmmaaaa(r.cobranca.DataArquivo); }, nullptr},
    {200, 41, A::Brancos, nullptr, ""},
};

// First record of a title. Four groups pair a code with details, and one condition drives each
// group: interest (1 or 4), discount (1 or 0), protest (1 or 3) and write-off (1 or 2). When the
// condition fails, the details are left empty. A title due on 10 March with protest on 15 March
// gets 1 at 221 and 05 at 222. SeuNumero is written twice, filled with zeros at 63 and with blanks
// at 196.
const TkzCampoSaida kSegmentoP[] = {
    {1, 3, A::Zeros, nullptr, "104"},
    {4, 4, A::Zeros, nullptr, "0001"},
    {8, 1, A::Zeros, nullptr, "3"},
    {9, 5, A::Zeros, NumeroDoRegistro, nullptr},
    {14, 1, A::Brancos, nullptr, "P"},
    {15, 1, A::Brancos, nullptr, ""},
    {16, 2, A::Zeros, [](const R &r) { return CodigoMovimentoCaixa240(r.titulo); }, nullptr},
    {18, 5, A::Zeros, [](const R &r) { return ContaDe(r).CodigoAgencia; }, nullptr},
    {23, 1, A::Zeros, [](const R &r) { return ContaDe(r).DigitoAgencia; }, nullptr},
    {24, 12, A::Zeros, [](const R &r) { return ContaDe(r).NumeroConta; }, nullptr},
    {36, 1, A::Zeros, [](const R &r) { return ContaDe(r).DigitoConta; }, nullptr},
    {37, 1, A::Zeros, DigitoAgenciaConta, nullptr},
    {38, 9, A::Brancos, nullptr, ""},
    {47, 11, A::Zeros, [](const R &r) { return r.titulo.NossoNumero; }, nullptr},
    {58, 3, A::Zeros, nullptr, "111"},
    {61, 2, A::Zeros, [](const R &r) { return CodigoEmissaoCaixa240(r.titulo); }, nullptr},
    {63, 11, A::Zeros, [](const R &r) { return r.titulo.SeuNumero; }, nullptr},
    {74, 4, A::Brancos, nullptr, ""},
    {78, 8, A::Zeros, [](const R &r) { return DataDdmmaaaa(r.titulo.DataVencimento); }, nullptr},
    {86, 15, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorDocumento, 15, r.titulo); }, nullptr},
    {101, 5, A::Zeros, nullptr, ""},
    {106, 1, A::Brancos, nullptr, ""},
    {107, 2, A::Zeros, [](const R &r) { return CodigoEspecieCaixa240(r.titulo.EspecieDocumento); }, nullptr},
    {109, 1, A::Brancos, [](const R &r) { return AceiteDoTitulo(r.titulo); }, nullptr},
    {110, 8, A::Zeros, [](const R &r) { return DataDdmmaaaa(r.titulo.DataDocumento); }, nullptr},
    {118, 1, A::Zeros, [](const R &r) { return QString(ComJuros(r) ? QLatin1Char('1') : QLatin1Char('4')); }, nullptr},
    {119, 8, A::Zeros, [](const R &r) { return ComJuros(r) ? DataOuZeros(r.titulo.DataMoraJuros) : QString(); }, nullptr},
    {127, 15, A::Zeros,
     [](const R &r) { return ComJuros(r) ? ValorCentavos(r.titulo.ValorMoraJuros, 15, r.titulo) : QString(); },
     nullptr},
    {142, 1, A::Zeros, [](const R &r) { return QString(ComDesconto(r) ? QLatin1Char('1') : QLatin1Char('0')); }, nullptr},
    {143, 8, A::Zeros, [](const R &r) { return ComDesconto(r) ? DataOuZeros(r.titulo.DataDesconto) : QString(); }, nullptr},
    {151, 15, A::Zeros,
     [](const R &r) { return ComDesconto(r) ? ValorCentavos(r.titulo.ValorDesconto, 15, r.titulo) : QString(); },
     nullptr},
    {166, 15, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorIOF, 15, r.titulo); }, nullptr},
    {181, 15, A::Zeros, [](const R &r) { return ValorCentavos(r.titulo.ValorAbatimento, 15, r.titulo); }, nullptr},
    {196, 25, A::Brancos, [](const R &r) { return r.titulo.SeuNumero; }, nullptr},
    {221, 1, A::Zeros, [](const R &r) { return QString(Protestar(r) ? QLatin1Char('1') : QLatin1Char('3')); }, nullptr},
    {222, 2, A::Zeros,
     [](const R &r) { return Protestar(r) ? DiasAposVencimento(r.titulo, r.titulo.DataProtesto, 2, "protesto") : QString(); },
     nullptr},
    {224, 1, A::Zeros, [](const R &r) { return QString(Baixar(r) ? QLatin1Char('1') : QLatin1Char('2')); }, nullptr},
    {225, 3, A::Zeros,
     [](const R &r) { return Baixar(r) ? DiasAposVencimento(r.titulo, r.titulo.DataBaixa, 3, "baixa") : QString(); },
     nullptr},
    {228, 2, A::Zeros, nullptr, "09"},
    {230, 11, A::Brancos, nullptr, ""},
};

// Second record of the title, with the payer's data. Its movement code comes from the same
// function as in segment P, so the pair cannot disagree, and its record number is that of P plus
// one.
const TkzCampoSaida kSegmentoQ[] = {
    {1, 3, A::Zeros, nullptr, "104"},
    {4, 4, A::Zeros, nullptr, "0001"},
    {8, 1, A::Zeros, nullptr, "3"},
    {9, 5, A::Zeros, NumeroDoRegistro, nullptr},
    {14, 1, A::Brancos, nullptr, "Q"},
    {15, 1, A::Brancos, nullptr, ""},
    {16, 2, A::Zeros, [](const R &r) { return CodigoMovimentoCaixa240(r.titulo); }, nullptr},
    {18, 1, A::Zeros, InscricaoSacado, nullptr},
    {19, 15, A::Zeros, [](const R &r) { return r.titulo.Sacado.NumeroCPFCGC; }, nullptr},
    {34, 40, A::Brancos, [](const R &r) { return r.titulo.Sacado.Nome; }, nullptr},
    {74, 40, A::Brancos, [](const R &r) { return EnderecoDoSacado(r.titulo); }, nullptr},
    {114, 15, A::Brancos, [](const R &r) { return r.titulo.Sacado.Endereco.Bairro; }, nullptr},
    {129, 8, A::ZerosDireita, [](const R &r) { return r.titulo.Sacado.Endereco.CEP; }, nullptr},
    {137, 15, A::Brancos, [](const R &r) { return r.titulo.Sacado.Endereco.Cidade; }, nullptr},
    {152, 2, A::BrancosDireita, [](const R &r) { return r.titulo.Sacado.Endereco.Estado; }, nullptr},
    {154, 1, A::Zeros, nullptr, "0"},
    {155, 15, A::Zeros, nullptr, ""},
    {170, 71, A::Brancos, nullptr, ""},
};

// The number at 18 is the count of records in the lot, its header and this trailer included. The
// reader demands the same count in the same six columns of a return.
const TkzCampoSaida kTrailerLote[] = {
    {1, 3, A::Zeros, nullptr, "104"},
    {4, 4, A::Zeros, nullptr, "0001"},
    {8, 1, A::Zeros, nullptr, "5"},
    {9, 9, A::Brancos, nullptr, ""},
    {18, 6, A::Zeros, NumeroDoRegistro, nullptr},
    {24, 23, A::Zeros, nullptr, ""},
    {47, 23, A::Brancos, nullptr, ""},
    {70, 23, A::Zeros, nullptr, ""},
    {93, 148, A::Brancos, nullptr, ""},
};

// Closes the file with a fixed count of one lot and, at 24, the count of lines in the whole file,
// this one included.
const TkzCampoSaida kTrailerArquivo[] = {
    {1, 3, A::Zeros, nullptr, "104"},
    {4, 4, A::Zeros, nullptr, "9999"},
    {8, 1, A::Zeros, nullptr, "9"},
    {9, 9, A::Brancos, nullptr, ""},
    {18, 6, A::Zeros, nullptr, "000001"},
    {24, 6, A::Zeros, NumeroDoRegistro, nullptr},
    {30, 211, A::Brancos, nullptr, ""},
};

// Start and width match the rows of kHeaderArquivo. Codes and numbers are stored as they stand in
// the file, padding included; the name alone is trimmed. The bank code has no row here, so
// LerRetornoCNAB240 sets it separately.
const TkzCampoEntrada kHeaderRetorno[] = {
    {18, 1, "TipoInscricao", [](TkzTitulo &t, const QString &v) { t.Cedente.TipoInscricao = InscricaoDoArquivo(v); }},
    {19, 14, "NumeroCPFCGC", [](TkzTitulo &t, const QString &v) { t.Cedente.NumeroCPFCGC = v; }},
    {33, 16, "CodigoCedente", [](TkzTitulo &t, const QString &v) { t.Cedente.CodigoCedente = v; }},
    {53, 5, "CodigoAgencia", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.CodigoAgencia = v; }},
    {58, 1, "DigitoAgencia", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.DigitoAgencia = v; }},
    {59, 12, "NumeroConta", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.NumeroConta = v; }},
    {71, 1, "DigitoConta", [](TkzTitulo &t, const QString &v) { t.Cedente.ContaBancaria.DigitoConta = v; }},
    {73, 30, "Nome do cedente", [](TkzTitulo &t, const QString &v) { t.Cedente.Nome = v.trimmed(); }},
};

// Columns differ from segment P, so the tables cannot be shared: the due date starts at 74 here
// and at 78 there. The movement code becomes an occurrence through OcorrenciaRetornoCaixa240,
// dates and amounts go through converters, and the identifying numbers keep their text from the
// file.
const TkzCampoEntrada kSegmentoT[] = {
    {16, 2, "TipoOcorrencia",
     [](TkzTitulo &t, const QString &v) { t.TipoOcorrencia = OcorrenciaRetornoCaixa240(NumeroDoArquivo(v)); }},
    {47, 10, "NossoNumero", [](TkzTitulo &t, const QString &v) { t.NossoNumero = v; }},
    {59, 11, "SeuNumero", [](TkzTitulo &t, const QString &v) { t.SeuNumero = v; }},
    {74, 8, "DataVencimento", [](TkzTitulo &t, const QString &v) { t.DataVencimento = DataDoArquivo8(v); }},
    {82, 15, "ValorDocumento", [](TkzTitulo &t, const QString &v) { t.ValorDocumento = ValorDoArquivo(v); }},
    {133, 1, "TipoInscricao do sacado", [](TkzTitulo &t, const QString &v) { t.Sacado.TipoInscricao = InscricaoDoArquivo(v); }},
    {134, 15, "NumeroCPFCGC do sacado", [](TkzTitulo &t, const QString &v) { t.Sacado.NumeroCPFCGC = v; }},
    {149, 40, "Nome do sacado", [](TkzTitulo &t, const QString &v) { t.Sacado.Nome = v.trimmed(); }},
    {199, 15, "ValorDespesaCobranca", [](TkzTitulo &t, const QString &v) { t.ValorDespesaCobranca = ValorDoArquivo(v); }},
    {214, 10, "MotivoRejeicaoComando", [](TkzTitulo &t, const QString &v) { t.MotivoRejeicaoComando = v; }},
};

// Filled into the same title that segment T began, adding the amounts and the credit date. Other
// expenses and credits are trimmed before conversion, so blanks around them do not reach
// ValorDoArquivo. The credit date has a converter of its own, apart from the one for the due date.
const TkzCampoEntrada kSegmentoU[] = {
    {18, 15, "ValorMoraJuros", [](TkzTitulo &t, const QString &v) { t.ValorMoraJuros = ValorDoArquivo(v); }},
    {33, 15, "ValorDesconto", [](TkzTitulo &t, const QString &v) { t.ValorDesconto = ValorDoArquivo(v); }},
    {48, 15, "ValorAbatimento", [](TkzTitulo &t, const QString &v) { t.ValorAbatimento = ValorDoArquivo(v); }},
    {63, 15, "ValorIOF", [](TkzTitulo &t, const QString &v) { t.ValorIOF = ValorDoArquivo(v); }},
    {108, 15, "ValorOutrasDespesas",
     [](TkzTitulo &t, const QString &v) { t.ValorOutrasDespesas = ValorDoArquivo(v.trimmed()); }},
    {123, 15, "ValorOutrosCreditos",
     [](TkzTitulo &t, const QString &v) { t.ValorOutrosCreditos = ValorDoArquivo(v.trimmed()); }},
    {146, 8, "DataCredito", [](TkzTitulo &t, const QString &v) { t.DataCredito = DataCreditoDoArquivo(v); }},
};

// Column 14 counted from 1 is index 13; the line must be at least that long.
QChar Segmento(const QString &linha) { return linha.at(13); }

// The code is brought to three positions with zeros before it is compared as text with
// CodigoBanco. A title of another bank raises, which stops the whole remittance and does not
// merely leave that title out.
void VerificarBanco(const TkzClasseBancoCodigo &banco, const TkzTitulo &titulo)
{
    if (FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo.Valor(), 3, false, QLatin1Char('0'))
        != banco.CodigoBanco())
        throw Exception(QString::fromUtf8("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                            .arg(titulo.NossoNumero, banco.CodigoBanco(), banco.GetNomeBanco()));
}

} // namespace

// Indexes follow the order of the records in the file. A number outside 0 to 4 gives the file
// trailer and no error. The spans point at static tables, so they stay valid for the life of the
// program.
std::span<const TkzCampoSaida> LeiautesRemessaCaixa240(int indice)
{
    switch (indice) {
    case 0: return kHeaderArquivo;
    case 1: return kHeaderLote;
    case 2: return kSegmentoP;
    case 3: return kSegmentoQ;
    case 4: return kTrailerLote;
    default: return kTrailerArquivo;
    }
}

// Called for both segments of a title. Waiving interest and changing the payer's name or address
// share code 31. An occurrence not listed, one of a return for example, raises with both numbers
// of the title, so the user can find it.
QString CodigoMovimentoCaixa240(const TkzTitulo &titulo)
{
    switch (titulo.TipoOcorrencia) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaConcederDesconto: return QStringLiteral("07");
    case toRemessaCancelarDesconto: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("31");
    default:
        throw Exception(QString::fromUtf8("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
                            .arg(titulo.NossoNumero, titulo.SeuNumero));
    }
}

// The throw is reached only by a value that matches none of the cases, such as a stored number
// cast to the enum.
QString CodigoEmissaoCaixa240(const TkzTitulo &titulo)
{
    switch (titulo.EmissaoBoleto) {
    case ebBancoEmite: return QStringLiteral("11");
    case ebClienteEmite: return QStringLiteral("22");
    case ebBancoReemite: return QStringLiteral("41");
    case ebBancoNaoReemite: return QStringLiteral("52");
    }
    throw Exception(QString::fromUtf8("Identificação inválida de emissão de boleto em remessa - Nosso número: %1 / Seu número: %2")
                        .arg(titulo.NossoNumero, titulo.SeuNumero));
}

// Unlike the movement, a kind without a code does not raise: it goes out as 99.
QString CodigoEspecieCaixa240(TEspecieDocumento especie)
{
    switch (especie) {
    case edCheque: return QStringLiteral("01");
    case edDuplicataMercantil: return QStringLiteral("02");
    case edDuplicataMercantialIndicacao: return QStringLiteral("03");
    case edDuplicataServico: return QStringLiteral("04");
    case edDuplicataServicoIndicacao: return QStringLiteral("05");
    case edDuplicataRural: return QStringLiteral("06");
    case edLetraCambio: return QStringLiteral("07");
    case edNotaCreditoComercial: return QStringLiteral("08");
    case edNotaCreditoExportacao: return QStringLiteral("09");
    case edNotaCreditoIndustrial: return QStringLiteral("10");
    case edNotaCreditoRural: return QStringLiteral("11");
    case edNotaPromissoria: return QStringLiteral("12");
    case edNotaPromissoriaRural: return QStringLiteral("13");
    case edTriplicataMercantil: return QStringLiteral("14");
    case edTriplicataServico: return QStringLiteral("15");
    case edNotaSeguro: return QStringLiteral("16");
    case edRecibo: return QStringLiteral("17");
    case edFatura: return QStringLiteral("18");
    case edNotaDebito: return QStringLiteral("19");
    case edApoliceSeguro: return QStringLiteral("20");
    case edMensalidadeEscolar: return QStringLiteral("21");
    case edParcelaConsorcio: return QStringLiteral("22");
    default: return QStringLiteral("99");
    }
}

// Several codes may share one occurrence: 3 and 30 are both a refused registration, 6 and 17 both
// a payment, and the title does not keep which of the two it was. An unlisted code becomes
// toRetornoOutrasOcorrencias, so it does not stop the reading.
TTipoOcorrencia OcorrenciaRetornoCaixa240(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: case 30: return toRetornoRegistroRecusado;
    case 6: case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
    }
}

bool GerarRemessaCNAB240(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, QStringList &remessa)
{
    // Emptied before the checks, so a refused call leaves no lines of an earlier remittance. An
    // error further down leaves the lines built so far; the caller must not use the list after an
    // exception.
    remessa.clear();
    if (!cobranca || cobranca->Titulos.IsEmpty())
        throw Exception(QString::fromUtf8("Não há títulos para gerar remessa"));
    const TkzTituloList &titulos = cobranca->Titulos;
    // The first title is checked ahead of the loop because both headers take the beneficiary from
    // it.
    VerificarBanco(banco, titulos[0]);
    // Two lines per title, plus two headers and two trailers.
    remessa.reserve(2 * titulos.Count() + 4);
    remessa.append(MontarRegistro(kHeaderArquivo, R{*cobranca, titulos[0], banco, 0}, kLargura));
    remessa.append(MontarRegistro(kHeaderLote, R{*cobranca, titulos[0], banco, 0}, kLargura));
    // Records are numbered within the lot from 1: the first title gets 1 and 2, the second 3 and
    // 4. The headers receive 0 since their tables do not print a number. The field has five
    // digits, enough for 49,999 titles, whose last record is 99,998.
    for (int n = 0; n < titulos.Count(); ++n) {
        const TkzTitulo &titulo = titulos[n];
        VerificarBanco(banco, titulo);
        remessa.append(MontarRegistro(kSegmentoP, R{*cobranca, titulo, banco, 2 * n + 1}, kLargura));
        remessa.append(MontarRegistro(kSegmentoQ, R{*cobranca, titulo, banco, 2 * n + 2}, kLargura));
    }
    // The lot counts its detail records plus its own header and trailer; the file adds two more.
    // Three titles give 8 here and 10 in the file trailer.
    remessa.append(MontarRegistro(kTrailerLote, R{*cobranca, titulos[0], banco, 2 * titulos.Count() + 2}, kLargura));
    remessa.append(MontarRegistro(kTrailerArquivo, R{*cobranca, titulos[0], banco, 2 * titulos.Count() + 4}, kLargura));
    return true;
}

bool LerRetornoCNAB240(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, const QStringList &retorno)
{
    // The titles are emptied and the list checked here as well, since this function can be called
    // without going through LerRetorno.
    cobranca->Titulos.Clear();
    if (retorno.isEmpty())
        throw Exception(QString::fromUtf8("O retorno está vazio. Não há dados para processar"));
    const QString &header = retorno.at(0);
    // Comes before the checks by column: they index up to 142 and need the full width.
    if (header.size() != kLargura) {
        cobranca->LayoutArquivo = laOutro;
        throw Exception(QString::fromUtf8("Tamanho de registro diferente de 240 bytes. Tamanho = %1 bytes")
                            .arg(header.size()));
    }
    cobranca->LayoutArquivo = laCNAB240;
    // Column 143 tells the direction of the file: 2 for a return, where kHeaderArquivo writes 1. A
    // remittance opened by mistake stops here.
    if (header.at(142) != QLatin1Char('2'))
        throw Exception(cobranca->NomeArquivo
                        + QString::fromUtf8(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    if (header.left(3) != banco.CodigoBanco())
        throw Exception(QString::fromUtf8("Este não é um retorno de cobrança do banco %1 - %2")
                            .arg(banco.CodigoBanco(), banco.GetNomeBanco()));
    // Column 8 holds the record type, and 0 is the file header, as written in kHeaderArquivo.
    if (header.at(7) != QLatin1Char('0'))
        throw Exception(QString::fromUtf8(
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));
    // The numbers name the places that kTrailerArquivo writes: type 9 in column 8 and the line
    // count in six digits from column 24.
    VerificarRetorno(retorno, kLargura, 8, QLatin1Char('9'), 24, 6);
    const int total = int(retorno.size());
    // A lot that closes: its trailer right before the file's, counting the
    // lot's records from its header to itself.
    const QString &trailerLote = retorno.at(total - 2);
    if (total < 4 || trailerLote.at(7) != QLatin1Char('5')
        || Posicoes(trailerLote, 18, 6) != QStringLiteral("%1").arg(total - 2, 6, 10, QLatin1Char('0')))
        RecusarLinhaRetorno(total - 1, QString::fromUtf8("o trailer do lote não fecha os %1 registros do lote.")
                                           .arg(total - 2));

    // Every title starts from the beneficiary of the file header.
    TkzTitulo cedente;
    LerRegistro(kHeaderRetorno, header, 1, cedente);
    // Copied into the titles with the rest of the beneficiary, so each one read carries the bank
    // of the file.
    cedente.Cedente.ContaBancaria.Banco.Codigo = header.left(3);

    const QString &lote = retorno.at(1);
    // Columns 9 to 11 hold the operation and service: a return lot has T01 where the remittance
    // writes R01.
    if (Posicoes(lote, 9, 3) != QLatin1String("T01"))
        throw Exception(QString::fromUtf8("Este não é um lote de retorno de cobrança"));
    // These two fields are read outside LerRegistro, so the line is added to the message here. The
    // new error keeps its type, and callers that catch EConvertError still do.
    try {
        cobranca->NumeroArquivo = NumeroDoArquivo(Posicoes(lote, 184, 8).trimmed());
        cobranca->DataArquivo = DataDoArquivo8(Posicoes(lote, 192, 8));
    } catch (const EConvertError &e) {
        throw EConvertError(QStringLiteral("Linha 2 (header do lote): %1").arg(e.Message()));
    }

    // Each title is read from its own T and the U that follows it; a U
    // without its T belongs to no title and is skipped.
    for (int i = 2; i < total - 2; ++i) {
        // With 10 lines the index runs from 2 to 7, between the headers and the trailers.
        if (Segmento(retorno.at(i)) != QLatin1Char('T')) continue;
        TkzTitulo titulo;
        // A new title on each turn, filled from the header's beneficiary, so nothing of the
        // previous title remains in it.
        titulo.Assign(cedente);
        LerRegistro(kSegmentoT, retorno.at(i), i + 1, titulo);
        // The U counts only on the very next line and before the lot trailer. The step forward
        // consumes it, so the loop does not meet it again. A T without its U is still a title,
        // just without those amounts: T U T T U gives three titles, the second one without them.
        if (i + 1 < total - 2 && Segmento(retorno.at(i + 1)) == QLatin1Char('U')) {
            ++i;
            LerRegistro(kSegmentoU, retorno.at(i), i + 1, titulo);
        }
        // Added after both segments are read, so a line that fails does not leave a half-filled
        // title. The titles before it remain in cobranca when the exception leaves.
        cobranca->Titulos.Add(titulo);
    }
    return true;
}

} // namespace kzcob
