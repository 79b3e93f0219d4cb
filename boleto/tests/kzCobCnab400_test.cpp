// The CNAB 400 collection files of Itaú and Indusval: remittances compared
// byte for byte with golden files, the movement and species tables, the
// refusals with their messages, and returns read field by field, including
// a remittance turned into a return and read back.

#include "boleto/kzCobArquivo.h"
#include "boleto/kzCobCnab400.h"

#include "boleto/tests/ArquivoCobrancaTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace kzcob;
using namespace arquivo_teste;

// Fills in the holder side of a title, with only the bank code left to the caller. The agency is
// given as three digits and the check digit apart from the account number, so the record code has
// to do the padding and joining.
void Cedente(TkzTitulo &t, const char *banco)
{
    TkzCedente &c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = "12345678000195";
    c.Nome = Q("Frigorífico Sul Ltda");
    c.ContaBancaria.Banco.Codigo = banco;
    c.ContaBancaria.CodigoAgencia = "123";
    c.ContaBancaria.NumeroConta = "45678";
    c.ContaBancaria.DigitoConta = "9";
}

// The title most tests start from. Its NossoNumero and SeuNumero appear word for word in the
// refusal messages expected below, and its amounts and dates are part of the golden files, so a
// change here has to be carried through to both.
void Titulo1(TkzTitulo &t, const char *banco)
{
    Cedente(t, banco);
    t.SeuNumero = "TIT-0001";
    t.NossoNumero = "12345";
    t.Carteira = "109";
    t.TipoOcorrencia = toRemessaRegistrar;
    t.NumeroDocumento = "NF123/1";
    t.DataVencimento = EncodeDate(2026, 1, 15);
    t.ValorDocumento = Currency::FromString("1234.56");
    t.EspecieDocumento = edDuplicataMercantil;
    t.AceiteDocumento = adNao;
    t.DataDocumento = EncodeDate(2025, 12, 10);
    // Interest and the discount further down differ from each other and from the face value, so
    // two amount fields swapped in a record would show up in the comparisons.
    t.ValorMoraJuros = Currency::FromString("0.41");
    t.DataDesconto = EncodeDate(2026, 1, 10);
    t.ValorDesconto = Currency::FromString("10");
    TkzPessoa &s = t.Sacado;
    s.TipoInscricao = tiPessoaFisica;
    s.NumeroCPFCGC = "12345678901";
    s.Nome = Q("José da Conceição");
    s.Endereco.Rua = Q("Rua das Acácias");
    s.Endereco.Numero = "100";
    s.Endereco.Complemento = "Apto 3";
    s.Endereco.Bairro = "Centro";
    s.Endereco.CEP = "88000100";
    s.Endereco.Cidade = Q("Florianópolis");
    s.Endereco.Estado = "SC";
}

// No discount date, a five-character CEP, a species without a code.
void Titulo2(TkzTitulo &t, const char *banco)
{
    Cedente(t, banco);
    t.SeuNumero = "TIT-0002";
    t.NossoNumero = "12346";
    t.Carteira = "109";
    t.TipoOcorrencia = toRemessaBaixar;
    t.NumeroDocumento = "NF124";
    t.DataVencimento = EncodeDate(2026, 2, 20);
    t.ValorDocumento = Currency::FromString("500");
    t.EspecieDocumento = edFatura;
    t.AceiteDocumento = adSim;
    t.DataDocumento = EncodeDate(2025, 12, 11);
    // The discount is set without DataDesconto on purpose: the record must then carry a date of
    // zeros and still carry the amount.
    t.ValorDesconto = Currency::FromString("5.50");
    t.ValorAbatimento = Currency::FromString("1.25");
    TkzPessoa &s = t.Sacado;
    s.TipoInscricao = tiPessoaJuridica;
    s.NumeroCPFCGC = "98765432000110";
    s.Nome = Q("Mercado Bom Preço");
    s.Endereco.Rua = "Av Brasil";
    s.Endereco.Numero = "2000";
    s.Endereco.Bairro = Q("São José");
    s.Endereco.CEP = "88000";
    s.Endereco.Cidade = "Joinville";
    s.Endereco.Estado = "SC";
}

// Builds the two-title holder. The file date is fixed because the output is compared byte for
// byte, and a date taken from the clock would change it from day to day.
void DoisTitulos(TkzCobranca &cobranca, const char *banco)
{
    cobranca.DataArquivo = EncodeDate(2025, 12, 17);
    TkzTitulo t1, t2;
    Titulo1(t1, banco);
    Titulo2(t2, banco);
    cobranca.Titulos.Add(t1);
    cobranca.Titulos.Add(t2);
}

// Finds the bank class by its registered name, so "341" looks up "TkzBanco341", then calls the
// factory found to get a new object. Callers use the result as a temporary, which lives until the
// end of the statement that calls the operation.
std::unique_ptr<TkzClasseBanco> Banco(const char *codigo)
{
    return ProcurarClasseBanco(QStringLiteral("TkzBanco") + QLatin1String(codigo))();
}

// ---------------------------------------------------------------------------
// Layout tables

TEST(Cnab400Layout, EveryTableCoversItsRecordWithoutGapOrOverlap)
{
    // Positions count from 1 and each field must start exactly where the one before it ended. A
    // field at 1 with size 1 makes the next expected start 2, and after the last field the
    // expected start is 401, one past the end of the record.
    for (auto leiaute : {LeiauteHeaderRemessa400(), LeiauteDetalheRemessa400(), LeiauteTrailerRemessa400()}) {
        int proxima = 1;
        for (const TkzCampoSaida &campo : leiaute) {
            EXPECT_EQ(campo.inicio, proxima);
            proxima = campo.inicio + campo.tamanho;
        }
        EXPECT_EQ(proxima, 401);
    }
    // The return table is held to less: fields must be in ascending order, must not overlap and
    // must end by position 400, but gaps are allowed because only the positions that are read are
    // listed. A field at 153 with size 13 ends at 165.
    int fim = 0;
    for (const TkzCampoEntrada &campo : LeiauteDetalheRetorno400()) {
        EXPECT_GT(campo.inicio, fim) << campo.nome;
        fim = campo.inicio + campo.tamanho - 1;
        EXPECT_LE(fim, 400) << campo.nome;
    }
}

// ---------------------------------------------------------------------------
// Remittance

TEST(Cnab400Remessa, TwoTitlesThroughTheHolderMatchTheGoldenFilesOfBothBanks)
{
    // The directory is created inside the loop, so each bank writes COB.REM into an empty one.
    // With a shared directory the second bank would meet the first one's file and be refused.
    for (const char *banco : {"341", "653"}) {
        SCOPED_TRACE(banco);
        QTemporaryDir pasta;
        TkzCobranca cobranca;
        DoisTitulos(cobranca, banco);
        cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
        ASSERT_TRUE(cobranca.GerarRemessa());
        // Wrapping the literal in QLatin1String makes this a comparison of text. Two plain char
        // pointers would be compared by address.
        CompararArquivo(Ler(cobranca.NomeArquivo), Golden(banco == QLatin1String("341") ? "remessa341.rem" : "remessa653.rem"));
        // The holder's titles are left as they were.
        EXPECT_EQ(cobranca.Titulos.Count(), 2);
        EXPECT_EQ(cobranca.TipoMovimento, tmRemessa);
    }
}

TEST(Cnab400Remessa, BankOperationFillsTheLinesItIsGiven)
{
    TkzCobranca cobranca;
    DoisTitulos(cobranca, "653");
    // The list starts with a stray line to prove that the operation replaces its content. The four
    // lines expected afterwards are the header, two details and the trailer.
    QStringList linhas{QStringLiteral("left over")};
    ASSERT_TRUE(Banco("653")->GerarRemessa(&cobranca, linhas));
    ASSERT_EQ(linhas.size(), 4);
    for (const QString &linha : linhas) EXPECT_EQ(linha.size(), 400);
    // Here and below, mid() counts from 0 while the layout counts from 1, so mid(76, 3) reads
    // positions 77 to 79.
    EXPECT_EQ(linhas[0].mid(76, 3), QStringLiteral("653"));
    EXPECT_EQ(linhas[0].mid(79, 15), QStringLiteral("BANCO INDUSVAL "));
    EXPECT_EQ(linhas[1].right(6), QStringLiteral("000002"));
    EXPECT_EQ(linhas[2].right(6), QStringLiteral("000003"));
    // The trailer is its kind, 393 blanks and a six-digit sequence: 1 + 393 + 6 = 400. Its number
    // is 4 because the header takes 1 and the details take 2 and 3.
    EXPECT_EQ(linhas[3], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000004"));
    // The second title: species 99, no discount date but its discount, the
    // five-character CEP completed with zeros.
    EXPECT_EQ(linhas[2].mid(147, 2), QStringLiteral("99"));
    EXPECT_EQ(linhas[2].mid(173, 6), QStringLiteral("000000"));
    // 5.50 is written in cents without a separator, as 550 filled with zeros on the left to 13
    // digits.
    EXPECT_EQ(linhas[2].mid(179, 13), QStringLiteral("0000000000550"));
    // The CEP is completed on the right, 88000 to 88000000, unlike the amounts, which are filled
    // on the left.
    EXPECT_EQ(linhas[2].mid(326, 8), QStringLiteral("88000000"));
}

TEST(Cnab400Remessa, ExistingFileIsRefusedAndKept)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    DoisTitulos(cobranca, "341");
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
    {
        // The inner block closes the file before the remittance is attempted, so its bytes are on
        // disk when the refusal and the later comparison read them.
        QFile f(cobranca.NomeArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous file\r\n");
    }
    EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }),
              Q("O arquivo %1 já existe e não será substituído").arg(cobranca.NomeArquivo));
    EXPECT_EQ(Ler(cobranca.NomeArquivo), QByteArray("previous file\r\n"));
    // Hidden files are listed too, so a temporary file left beside the refused target would also
    // fail the test.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("COB.REM")});
}

// One movement with the code expected in the detail. A null code selects the refusal branch of the
// test.
struct MovimentoCase {
    TTipoOcorrencia tipo;
    const char *codigo;   // nullptr: refused
};

// Runs one title through the whole remittance for each movement, so the refusal is checked with
// its message and not only the table. Some movements named as remittances have no code here and
// are refused just like the return movement at the end of the list.
TEST(Cnab400Remessa, MovementCodes)
{
    const MovimentoCase casos[] = {
        {toRemessaRegistrar, "01"}, {toRemessaBaixar, "02"}, {toRemessaConcederAbatimento, "04"},
        {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"},
        {toRemessaAlterarNumeroControle, "08"}, {toRemessaProtestar, "09"},
        {toRemessaCancelarInstrucaoProtesto, "18"}, {toRemessaDispensarJuros, "47"},
        {toRemessaConcederDesconto, nullptr}, {toRemessaDebitarEmConta, nullptr},
        {toRemessaCancelarDesconto, nullptr}, {toRemessaAlterarNomeEnderecoSacado, nullptr},
        {toRemessaOutrasOcorrencias, nullptr}, {toRetornoLiquidado, nullptr},
    };
    for (const MovimentoCase &c : casos) {
        // The cast makes the trace print the enum value as a number, which identifies the failing
        // case.
        SCOPED_TRACE(int(c.tipo));
        TkzCobranca cobranca;
        TkzTitulo t;
        Titulo1(t, "341");
        t.TipoOcorrencia = c.tipo;
        cobranca.Titulos.Add(t);
        QStringList linhas;
        if (c.codigo) {
            ASSERT_TRUE(Banco("341")->GerarRemessa(&cobranca, linhas));
            // The movement code sits in positions 109 and 110 of the detail, the same place where
            // the return records carry theirs.
            EXPECT_EQ(linhas[1].mid(108, 2), QLatin1String(c.codigo));
        } else {
            EXPECT_EQ(MensagemDe([&] { Banco("341")->GerarRemessa(&cobranca, linhas); }),
                      Q("Ocorrência inválida em remessa - Nosso número: 12345 / Seu número: TIT-0001"));
            // The header built before stays; no detail was added.
            EXPECT_EQ(linhas.size(), 1);
        }
    }
}

struct EspecieCase {
    TEspecieDocumento especie;
    const char *codigo;
};

// The mapping is many to one: both kinds of duplicata mercantil give 01, and species without a
// code of their own give 99. Reading a code back can therefore not restore the original species in
// those cases.
TEST(Cnab400Remessa, SpeciesCodes)
{
    const EspecieCase casos[] = {
        {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"}, {edNotaPromissoria, "02"},
        {edNotaPromissoriaRural, "02"}, {edNotaSeguro, "03"}, {edMensalidadeEscolar, "04"}, {edRecibo, "05"},
        {edContrato, "06"}, {edCosseguros, "07"}, {edDuplicataServico, "08"}, {edDuplicataServicoIndicacao, "08"},
        {edLetraCambio, "09"}, {edNotaDebito, "13"}, {edFatura, "99"}, {edCheque, "99"}, {edWarrant, "99"},
    };
    for (const EspecieCase &c : casos) EXPECT_EQ(CodigoEspecie400(c.especie), QLatin1String(c.codigo)) << c.especie;
}

// The odd title comes last, after two good ones, so the refusal arrives when details have already
// been built. The directory must still be empty, hidden files included, which shows that nothing
// reaches the disk until the whole remittance is accepted.
TEST(Cnab400Remessa, TitleOfAnotherBankIsRefusedAndNoFileWritten)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    DoisTitulos(cobranca, "341");
    TkzTitulo outro;
    Titulo1(outro, "653");
    cobranca.Titulos.Add(outro);
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
    EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }), Q("Titulo não pertence ao banco 341 - Banco Itaú S.A."));
    EXPECT_FALSE(QFile::exists(cobranca.NomeArquivo));
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The field holds 13 digits of cents and no sign. 99999999999.99 gives thirteen nines and is the
// largest amount that fits; 100000000000 would need 14 digits, and -1 has no way to be written.
TEST(Cnab400Remessa, AmountThatDoesNotFitIsRefusedNotCut)
{
    TkzCobranca cobranca;
    TkzTitulo t;
    Titulo1(t, "341");
    t.ValorDocumento = Currency::FromString("-1");
    cobranca.Titulos.Add(t);
    QStringList linhas;
    EXPECT_EQ(MensagemDe([&] { Banco("341")->GerarRemessa(&cobranca, linhas); }),
              Q("O valor -1,00 não cabe no arquivo remessa - Nosso número: 12345 / Seu número: TIT-0001"));
    cobranca.Titulos[0].ValorDocumento = Currency::FromString("99999999999.99");
    // The list still holds what the refused run left in it. Reading the new detail at index 1
    // relies on GerarRemessa starting its list afresh.
    EXPECT_TRUE(Banco("341")->GerarRemessa(&cobranca, linhas));
    EXPECT_EQ(linhas[1].mid(126, 13), QStringLiteral("9999999999999"));
    cobranca.Titulos[0].ValorDocumento = Currency::FromString("100000000000");
    EXPECT_NE(MensagemDe([&] { Banco("341")->GerarRemessa(&cobranca, linhas); }), QString());
}

// ---------------------------------------------------------------------------
// Return

// A return file's records, built position by position.
QString Registro(std::initializer_list<std::pair<int, QString>> campos) { return arquivo_teste::Registro(400, campos); }

// Each pair is a position counted from 1 and the text placed there. The date is day, month and
// two-digit year, so the default 161225 is 16 December 2025, and 00042 is the file number 42. Both
// are text so that a test can pass a malformed value.
QString HeaderRetorno(const char *banco, const char *data = "161225", const char *numero = "00042")
{
    return Registro({{1, QStringLiteral("02RETORNO01COBRANCA")},
                     {47, QStringLiteral("FRIGORIFICO SUL LTDA")},
                     {77, QLatin1String(banco)},
                     {95, QLatin1String(data)},
                     {109, QLatin1String(numero)},
                     {395, QStringLiteral("000001")}});
}

// The parts of a detail that the tests vary. The defaults make a valid paid title of 1234.56, so a
// test changes just the member it is about, and Detalhe(2, {}) gives a good record.
struct DetalheRetorno {
    const char *movimento = "06";
    const char *especie = "01";
    const char *valor = "0000000123456";
    const char *credito = "161225";
    const char *nossoNumero = "00012345";
};

// sequencia is the record's number in the file, counting the header as 1, so the first detail is
// 2. The "102" at the start is the record kind 1 followed by the inscription type 02, and "456789"
// is the account 45678 joined to its check digit 9.
QString Detalhe(int sequencia, const DetalheRetorno &d)
{
    return Registro({{1, QStringLiteral("102")},
                     {4, QStringLiteral("12345678000195")},
                     {18, QStringLiteral("0123")},
                     {24, QStringLiteral("456789")},
                     {38, QStringLiteral("TIT-0001")},
                     {63, QLatin1String(d.nossoNumero)},
                     {83, QStringLiteral("109")},
                     {109, QLatin1String(d.movimento)},
                     {153, QLatin1String(d.valor)},
                     {174, QLatin1String(d.especie)},
                     {176, QStringLiteral("0000000000250")},
                     {215, QStringLiteral("0000000000003")},
                     {228, QStringLiteral("0000000000100")},
                     {241, QStringLiteral("0000000000200")},
                     {267, QStringLiteral("0000000000041")},
                     {280, QStringLiteral("   0000000007")},
                     {296, QLatin1String(d.credito)},
                     {325, Q("JOSE DA CONCEICAO")},
                     {395, Seq(sequencia)}});
}

// sequencia must equal the number of records in the file, this one included, or the reader refuses
// the return. A header and one detail call for Trailer(3).
QString Trailer(int sequencia)
{
    return Registro({{1, QStringLiteral("9201341")}, {395, Seq(sequencia)}});
}

// The holder's name and bank come from the header record, since Detalhe writes neither, while
// inscription, agency and account come from the detail.
TEST(Cnab400Retorno, DetailFieldsIntoTheTitle)
{
    TkzCobranca cobranca;
    QStringList linhas{HeaderRetorno("341"), Detalhe(2, {}), Trailer(3)};
    ASSERT_TRUE(Banco("341")->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 12, 16));
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TkzTitulo &t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, QStringLiteral("12345678000195"));
    // The name comes back without the blanks that follow it in the header, unlike SeuNumero and
    // the payer's name below.
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("FRIGORIFICO SUL LTDA"));
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo.Valor(), QStringLiteral("341"));
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("0123"));
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("45678"));
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, QStringLiteral("9"));
    // The account number and its digit are also copied into the holder's code, so one field of the
    // file fills two members.
    EXPECT_EQ(t.Cedente.CodigoCedente, QStringLiteral("45678"));
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, QStringLiteral("9"));
    // The field is kept at its full width of 25 characters: 8 of text and 17 blanks. Code that
    // compares it with the number sent has to trim it first.
    EXPECT_EQ(t.SeuNumero, QStringLiteral("TIT-0001") + QString(17, QLatin1Char(' ')));
    EXPECT_EQ(t.NossoNumero, QStringLiteral("00012345"));
    EXPECT_EQ(t.Carteira, QStringLiteral("109"));
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(t.ValorDocumento, Currency::FromString("1234.56"));
    EXPECT_EQ(t.ValorDespesaCobranca, Currency::FromString("2.50"));
    EXPECT_EQ(t.ValorIOF, Currency::FromString("0.03"));
    EXPECT_EQ(t.ValorAbatimento, Currency::FromString("1"));
    EXPECT_EQ(t.ValorDesconto, Currency::FromString("2"));
    EXPECT_EQ(t.ValorMoraJuros, Currency::FromString("0.41"));
    // Detalhe writes this amount with three leading blanks before its digits, so the case also
    // shows that such blanks are accepted in an amount.
    EXPECT_EQ(t.ValorOutrosCreditos, Currency::FromString("0.07"));
    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 12, 16));
    EXPECT_EQ(t.Sacado.Nome, QStringLiteral("JOSE DA CONCEICAO") + QString(13, QLatin1Char(' ')));
    // Detalhe writes no inscription for the payer, and the title must then say tiOutro.
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
}

// Pins both sides of the century limit: year 70 is read as 1970 and year 69 as 2069. The header
// date and the credit date are checked separately, so they must follow the same rule.
TEST(Cnab400Retorno, TwoDigitYearsSeventyAndSixtyNine)
{
    TkzCobranca cobranca;
    DetalheRetorno d70;
    d70.credito = "311270";
    QStringList linhas{HeaderRetorno("653", "010170"), Detalhe(2, d70), Trailer(3)};
    ASSERT_TRUE(Banco("653")->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(1970, 1, 1));
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, EncodeDate(1970, 12, 31));

    DetalheRetorno d69;
    d69.credito = "010169";
    linhas = QStringList{HeaderRetorno("653", "311269"), Detalhe(2, d69), Trailer(3)};
    ASSERT_TRUE(Banco("653")->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2069, 12, 31));
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, EncodeDate(2069, 1, 1));
}

struct OcorrenciaCase {
    int codigo;
    TTipoOcorrencia tipo;
};

// Several return codes share one movement type, such as 6 and 8 for a paid title, and a code
// outside the known ones gives toRetornoOutrasOcorrencias instead of an error. Codes 1, 25, 47 and
// 57 sit next to known ones to catch a range that is too wide.
TEST(Cnab400Retorno, MovementAndSpeciesCodes)
{
    const OcorrenciaCase casos[] = {
        {2, toRetornoRegistroConfirmado}, {3, toRetornoRegistroRecusado}, {6, toRetornoLiquidado},
        {8, toRetornoLiquidado}, {9, toRetornoBaixado}, {11, toRetornoTituloEmSer},
        {12, toRetornoAbatimentoConcedido}, {13, toRetornoAbatimentoCancelado}, {14, toRetornoVencimentoAlterado},
        {16, toRetornoComandoRecusado}, {17, toRetornoComandoRecusado},
        {19, toRetornoRecebimentoInstrucaoProtestar}, {20, toRetornoRecebimentoInstrucaoSustarProtesto},
        {23, toRetornoEncaminhadoACartorio}, {32, toRetornoProtestado}, {34, toRetornoDespesasProtesto},
        {45, toRetornoDespesasProtesto}, {35, toRetornoDespesasSustacaoProtesto},
        {46, toRetornoDespesasSustacaoProtesto}, {26, toRetornoDebitoTarifas}, {30, toRetornoDebitoTarifas},
        {33, toRetornoDebitoTarifas}, {36, toRetornoDebitoTarifas}, {44, toRetornoDebitoTarifas},
        {48, toRetornoDebitoTarifas}, {51, toRetornoDebitoTarifas}, {56, toRetornoDebitoTarifas},
        {1, toRetornoOutrasOcorrencias}, {25, toRetornoOutrasOcorrencias}, {47, toRetornoOutrasOcorrencias},
        {57, toRetornoOutrasOcorrencias}, {99, toRetornoOutrasOcorrencias},
    };
    for (const OcorrenciaCase &c : casos) EXPECT_EQ(OcorrenciaRetorno400(c.codigo), c.tipo) << c.codigo;

    // Movement 99 and a blank species, read from a file.
    TkzCobranca cobranca;
    DetalheRetorno d;
    d.movimento = "99";
    // Blanks are no number, yet a blank species must be read as edOutros and not refused, unlike a
    // letter in a numeric field.
    d.especie = "  ";
    QStringList linhas{HeaderRetorno("341"), Detalhe(2, d), Trailer(3)};
    ASSERT_TRUE(Banco("341")->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(cobranca.Titulos[0].EspecieDocumento, edOutros);

    // The species codes read back give one species each, so 1 is edDuplicataMercantil even if the
    // title was sent as an indicação. 10 and 99 fall to edOutros.
    const std::pair<int, TEspecieDocumento> especies[] = {
        {1, edDuplicataMercantil}, {2, edNotaPromissoria}, {3, edNotaSeguro}, {4, edMensalidadeEscolar},
        {5, edRecibo}, {6, edContrato}, {7, edCosseguros}, {8, edDuplicataServico}, {9, edLetraCambio},
        {13, edNotaDebito}, {10, edOutros}, {99, edOutros},
    };
    for (const auto &[codigo, especie] : especies) EXPECT_EQ(EspecieRetorno400(codigo), especie) << codigo;
}

// The title added beforehand must be gone afterwards: reading replaces the holder's titles, even
// when the file brings none.
TEST(Cnab400Retorno, HeaderAndTrailerOnlyGiveNoTitle)
{
    TkzCobranca cobranca;
    TkzTitulo antigo;
    cobranca.Titulos.Add(antigo);
    QStringList linhas{HeaderRetorno("341"), Trailer(2)};
    EXPECT_TRUE(Banco("341")->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
}

TEST(Cnab400Retorno, OnlyDetailRecordsBecomeTitles)
{
    TkzCobranca cobranca;
    QString outro = Detalhe(3, {});
    // Changing the first character alters the record kind only. The record keeps its sequence
    // number and still counts for the trailer, which is why the trailer says 5 while two titles
    // result.
    outro[0] = QLatin1Char('4');
    QStringList linhas{HeaderRetorno("341"), Detalhe(2, {}), outro, Detalhe(4, {}), Trailer(5)};
    ASSERT_TRUE(Banco("341")->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.Titulos.Count(), 2);
}

// Zeros and blanks both mean that there is no credit date, and neither may raise the error given
// for a date that does not exist.
TEST(Cnab400Retorno, CreditDateOfZerosIsNoDate)
{
    TkzCobranca cobranca;
    DetalheRetorno confirmado;
    confirmado.movimento = "02";
    confirmado.credito = "000000";
    DetalheRetorno embranco;
    embranco.credito = "      ";
    QStringList linhas{HeaderRetorno("341"), Detalhe(2, confirmado), Detalhe(3, embranco), Trailer(4)};
    ASSERT_TRUE(Banco("341")->LerRetorno(&cobranca, linhas));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    EXPECT_TRUE(cobranca.Titulos[0].DataCredito.IsZero());
    EXPECT_TRUE(cobranca.Titulos[1].DataCredito.IsZero());
}

// titulosMantidos is the number of titles in the holder after the refusal, which tells how far the
// reading got before it stopped.
struct RecusaCase {
    const char *nome;
    QStringList linhas;
    const char *mensagem;
    int titulosMantidos;
};

TEST(Cnab400Retorno, Refusals)
{
    DetalheRetorno letra;
    letra.valor = "00000001234A6";
    DetalheRetorno dataInexistente;
    // 31 February 2025: six proper digits that form no real date, so the calendar has to be
    // checked and not just the characters.
    dataInexistente.credito = "310225";
    QString controle = Detalhe(2, {});
    // Index 300 is position 301, the last character of the credit date. The expected message
    // speaks of a control character and not of a bad date, so the check of the record's characters
    // must come before its fields are converted.
    controle[300] = QLatin1Char('\t');
    // Replaces the first 19 characters, the length of the return's own opening text, and leaves
    // the rest of a good header in place.
    const QString remessa = QStringLiteral("01REMESSA01COBRANCA") + HeaderRetorno("341").mid(19);
    const RecusaCase casos[] = {
        {"empty", {}, "O retorno está vazio. Não há dados para processar", 0},
        {"wrong header", {remessa, Trailer(2)}, "RET.TXT não é um arquivo de retorno de cobrança", 0},
        {"another bank", {HeaderRetorno("237"), Trailer(2)}, "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.", 0},
        {"letter in an amount", {HeaderRetorno("341"), Detalhe(2, {}), Detalhe(3, letra), Trailer(4)},
         "Linha 3, posições 153-165 (ValorDocumento): '00000001234A6' não é um valor válido", 1},
        {"date that does not exist", {HeaderRetorno("341"), Detalhe(2, dataInexistente), Trailer(3)},
         "Linha 2, posições 296-301 (DataCredito): '310225' não é uma data válida", 0},
        {"letter in the file number", {HeaderRetorno("341", "161225", "0004X"), Trailer(2)},
         "Linha 1 (header): '0004X' não é um número válido", 0},
        {"short record", {HeaderRetorno("341"), Detalhe(2, {}).left(399), Trailer(3)},
         "Arquivo de retorno recusado, linha 2: o registro tem 399 caracteres; o leiaute tem 400.", 0},
        {"control character", {HeaderRetorno("341"), controle, Trailer(3)},
         "Arquivo de retorno recusado, linha 2: caractere de controle na posição 301.", 0},
        {"no trailer", {HeaderRetorno("341"), Detalhe(2, {}), Detalhe(3, {})},
         "Arquivo de retorno recusado, linha 3: o arquivo termina sem o seu trailer.", 0},
        {"trailer that disagrees", {HeaderRetorno("341"), Detalhe(2, {}), Trailer(4)},
         "Arquivo de retorno recusado, linha 3: o trailer conta 000004 registros, mas o arquivo tem 3.", 0},
    };
    for (const RecusaCase &c : casos) {
        SCOPED_TRACE(c.nome);
        TkzCobranca cobranca;
        // The lines are handed over directly and no such file is opened. The name matters because
        // the wrong header message quotes it.
        cobranca.NomeArquivo = QStringLiteral("RET.TXT");
        TkzTitulo antigo;
        // The old title is not counted in the expected numbers, so even a refused return must
        // clear what the holder had before.
        cobranca.Titulos.Add(antigo);
        QStringList linhas = c.linhas;
        EXPECT_EQ(MensagemDe([&] { Banco("341")->LerRetorno(&cobranca, linhas); }), Q(c.mensagem));
        EXPECT_EQ(cobranca.Titulos.Count(), c.titulosMantidos);
    }
}

// The refusals above compare only the text of the message. This one fixes the exception type,
// which callers catching EConvertError depend on.
TEST(Cnab400Retorno, ConversionErrorsAreThePlatformsKind)
{
    TkzCobranca cobranca;
    DetalheRetorno letra;
    letra.movimento = "0A";
    QStringList linhas{HeaderRetorno("341"), Detalhe(2, letra), Trailer(3)};
    EXPECT_THROW(Banco("341")->LerRetorno(&cobranca, linhas), EConvertError);
}

// A remittance of three titles turned into the bank's return of them: the
// fields each record shares move to their return positions.
TEST(Cnab400Retorno, RoundTripOfARemittanceThroughTheHolder)
{
    QTemporaryDir pasta;
    TkzCobranca remessa;
    DoisTitulos(remessa, "341");
    TkzTitulo t3;
    Titulo1(t3, "341");
    t3.NossoNumero = "77";
    t3.SeuNumero = "TIT-0003";
    // One cent, the smallest amount above zero, checks that the filling with zeros survives the
    // trip in both directions.
    t3.ValorDocumento = Currency::FromString("0.01");
    remessa.Titulos.Add(t3);
    remessa.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
    ASSERT_TRUE(remessa.GerarRemessa());

    const QStringList enviadas = ReadBankFile(remessa.NomeArquivo);
    ASSERT_EQ(enviadas.size(), 5);
    QStringList retorno;
    // Positions 12 to 94, which include the holder's name and the bank, are kept from the
    // remittance header. The pieces must add up to a full record: 11 + 83 + 6 + 8 + 5 + 281 + 6 =
    // 400.
    retorno.append(QStringLiteral("02RETORNO01") + enviadas[0].mid(11, 83) + QStringLiteral("171225")
                   + QString(8, QLatin1Char(' ')) + QStringLiteral("00007") + QString(281, QLatin1Char(' '))
                   + QStringLiteral("000001"));
    for (int i = 1; i <= 3; ++i) {
        const QString &d = enviadas[i];
        QString r(400, QLatin1Char(' '));
        // Each replacement puts in as many characters as it takes out, so the record stays at 400
        // and later positions do not shift. The offsets count from 0.
        r.replace(0, 70, d.left(70));                 // kind, inscription, account, seu and nosso número
        r.replace(82, 3, d.mid(83, 3));               // carteira
        r.replace(108, 2, QStringLiteral("06"));      // paid
        r.replace(152, 13, d.mid(126, 13));           // face value
        r.replace(173, 2, d.mid(147, 2));             // species
        r.replace(175, 13, QString(13, QLatin1Char('0')));
        // The order differs between the records: the remittance has discount, IOF and abatement,
        // the return has IOF, abatement and discount. Copying the three as one block would mix up
        // the amounts.
        r.replace(214, 13, d.mid(192, 13));           // IOF
        r.replace(227, 13, d.mid(205, 13));           // abatement
        r.replace(240, 13, d.mid(179, 13));           // discount
        r.replace(266, 13, d.mid(160, 13));           // interest
        r.replace(279, 13, QString(13, QLatin1Char('0')));
        r.replace(295, 6, QStringLiteral("180126"));  // credit
        r.replace(324, 30, d.mid(234, 30));           // payer
        // The sequence number can be kept because the detail stays on the same line of the file.
        r.replace(394, 6, d.right(6));
        retorno.append(r);
    }
    retorno.append(QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000005"));
    const QString arquivoRetorno = pasta.filePath(QStringLiteral("COB.RET"));
    Escrever(arquivoRetorno, retorno);

    TkzCobranca lida;
    lida.NomeArquivo = arquivoRetorno;
    // Movement and layout are set wrong on purpose. The holder must correct both when it reads the
    // file, as the two checks after LerRetorno show.
    lida.TipoMovimento = tmRemessa;
    lida.LayoutArquivo = laCNAB240;
    ASSERT_TRUE(lida.LerRetorno());
    EXPECT_EQ(lida.LayoutArquivo, laCNAB400);
    EXPECT_EQ(lida.TipoMovimento, tmRetorno);
    EXPECT_EQ(lida.NumeroArquivo, 7);
    EXPECT_EQ(lida.DataArquivo, EncodeDate(2025, 12, 17));
    ASSERT_EQ(lida.Titulos.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TkzTitulo &o = remessa.Titulos[i];
        const TkzTitulo &r = lida.Titulos[i];
        // The file pads to the width of the field, so texts are trimmed and NossoNumero is
        // compared as a number: "77" comes back with zeros in front.
        EXPECT_EQ(r.SeuNumero.trimmed(), o.SeuNumero);
        EXPECT_EQ(r.NossoNumero.toInt(), o.NossoNumero.toInt());
        EXPECT_EQ(r.Carteira, o.Carteira);
        EXPECT_EQ(r.ValorDocumento, o.ValorDocumento);
        EXPECT_EQ(r.ValorDesconto, o.ValorDesconto);
        EXPECT_EQ(r.ValorAbatimento, o.ValorAbatimento);
        EXPECT_EQ(r.ValorMoraJuros, o.ValorMoraJuros);
        EXPECT_EQ(r.ValorIOF, o.ValorIOF);
        EXPECT_EQ(r.Cedente.NumeroCPFCGC, o.Cedente.NumeroCPFCGC);
        EXPECT_EQ(r.Cedente.TipoInscricao, o.Cedente.TipoInscricao);
        EXPECT_EQ(r.Cedente.Nome, QStringLiteral("FRIGORIFICO SUL LTDA"));
        EXPECT_EQ(r.Cedente.ContaBancaria.NumeroConta, o.Cedente.ContaBancaria.NumeroConta);
        // The remittance does not write the name as it was typed, as the holder's name above comes
        // back in capitals without its accent. The original is therefore put through the same
        // formatting before the comparison.
        EXPECT_EQ(r.Sacado.Nome.trimmed(), FormatarCampo(o.Sacado.Nome, 30, true, QLatin1Char(' ')).trimmed());
        EXPECT_EQ(r.TipoOcorrencia, toRetornoLiquidado);
        EXPECT_EQ(r.DataCredito, EncodeDate(2026, 1, 18));
    }
    // The species is left out of the loop because it does not survive the trip for each title:
    // edFatura has no code of its own and comes back as edOutros.
    EXPECT_EQ(lida.Titulos[0].EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(lida.Titulos[1].EspecieDocumento, edOutros);   // written 99
}

} // namespace
