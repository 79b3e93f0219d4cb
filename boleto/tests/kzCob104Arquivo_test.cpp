// Caixa's collection files in both layouts: remittances compared byte for
// byte with golden files, the code tables, the refusals, the returns (one
// title per T and its U), round trips, and malformed returns that must give
// a message and never a crash.

#include "boleto/kzCob104Arquivo.h"
#include "boleto/kzCobArquivo.h"

#include "boleto/tests/ArquivoCobrancaTeste.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace kzcob;
using namespace arquivo_teste;

// Looks the bank up by its class name and calls what it finds to get an object the caller owns.
// Tests use it as a temporary, so each call works with a bank object of its own and nothing
// carries over between them but the holder and the lines.
std::unique_ptr<TkzClasseBanco> Caixa() { return ProcurarClasseBanco(QStringLiteral("TkzBanco104"))(); }

// The title that the remittance tests start from. The golden files, the expected slices and the
// messages depend on these values, so a change here must be followed in all of them. DataBaixa and
// EmissaoBoleto are left at their defaults, and the cases that need them set them.
void TituloCaixa(TkzTitulo &t)
{
    TkzCedente &c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = "12345678000195";
    c.Nome = Q("Frigorífico Sul Ltda");
    c.CodigoCedente = "123456";
    c.ContaBancaria.Banco.Codigo = "104";
    c.ContaBancaria.CodigoAgencia = "1234";
    c.ContaBancaria.DigitoAgencia = "5";
    c.ContaBancaria.NumeroConta = "98767";
    c.ContaBancaria.DigitoConta = "4";
    t.SeuNumero = "TIT-0001";
    t.NossoNumero = "1234567";
    t.Carteira = "1";
    t.TipoOcorrencia = toRemessaRegistrar;
    // The protest, write-off and interest cases count from this due date: moving it changes the
    // expected day counts, such as the 137 days in the refusals.
    t.DataVencimento = EncodeDate(2026, 1, 15);
    t.ValorDocumento = Currency::FromString("1234.56");
    t.EspecieDocumento = edDuplicataMercantil;
    t.AceiteDocumento = adNao;
    t.DataDocumento = EncodeDate(2025, 12, 10);
    t.DataMoraJuros = EncodeDate(2026, 1, 16);
    t.ValorMoraJuros = Currency::FromString("0.41");
    t.DataDesconto = EncodeDate(2026, 1, 10);
    t.ValorDesconto = Currency::FromString("10");
    // Ten days after the due date, which the CNAB 240 record shows from position 221 as 110: code
    // 1, then the two-digit count 10.
    t.DataProtesto = EncodeDate(2026, 1, 25);
    t.Instrucoes = QStringList{QStringLiteral("PROTESTAR"), QStringLiteral("APOS"), QStringLiteral("5 DIAS")};
    TkzPessoa &s = t.Sacado;
    s.TipoInscricao = tiPessoaFisica;
    s.NumeroCPFCGC = "12345678901";
    // The accents are there on purpose: the round trip expects this name back as JOSE DA
    // CONCEICAO, in capitals and without accents.
    s.Nome = Q("José da Conceição");
    s.Endereco.Rua = Q("Rua das Acácias");
    s.Endereco.Numero = "100";
    s.Endereco.Complemento = "Apto 3";
    s.Endereco.Bairro = "Centro";
    s.Endereco.CEP = "88000100";
    s.Endereco.Cidade = Q("Florianópolis");
    s.Endereco.Estado = "SC";
}

// Fills a holder with file number 12, a fixed date and one title, so that the output does not
// depend on the day of the run. NomeArquivo is not set: a test that writes through the holder must
// set it before calling GerarRemessa.
void Holder(TkzCobranca &cobranca, TLayoutArquivo layout)
{
    cobranca.LayoutArquivo = layout;
    cobranca.NumeroArquivo = 12;
    // A TDateTime is a day count with the time as its fraction, so adding the two values gives
    // 2025-12-17 at 14:30:05.
    cobranca.DataArquivo = TDateTime(EncodeDate(2025, 12, 17).Value() + EncodeTime(14, 30, 5).Value());
    TkzTitulo t;
    TituloCaixa(t);
    cobranca.Titulos.Add(t);
}

// The remittance lines of one title changed by `ajustar`.
QStringList Linhas(TLayoutArquivo layout, const std::function<void(TkzCobranca &, TkzTitulo &)> &ajustar = {})
{
    // The change runs after the title is in the holder, so it can touch the holder and the title
    // alike. The bank object is then called directly, which fills a list of lines and needs no
    // file name. An empty function, the default, leaves the title as TituloCaixa made it.
    TkzCobranca cobranca;
    Holder(cobranca, layout);
    if (ajustar) ajustar(cobranca, cobranca.Titulos[0]);
    QStringList linhas;
    Caixa()->GerarRemessa(&cobranca, linhas);
    return linhas;
}

// Walks each table in order with the position where the next field must start: a field at 1 with 3
// characters requires the next one at 4. A gap, an overlap or a field out of order fails at that
// field, and a table that ends early or late fails at the final 241 or 401, one past the record.
TEST(CaixaLayouts, EveryTableCoversItsRecord)
{
    for (int i = 0; i < 6; ++i) {
        int proxima = 1;
        for (const TkzCampoSaida &c : LeiautesRemessaCaixa240(i)) {
            EXPECT_EQ(c.inicio, proxima) << "table " << i;
            // Continues from the field's own start and not from the expected one, so that a single
            // misplaced field does not make all the following ones fail.
            proxima = c.inicio + c.tamanho;
        }
        EXPECT_EQ(proxima, 241) << "table " << i;
    }
    for (int i = 0; i < 3; ++i) {
        int proxima = 1;
        for (const TkzCampoSaida &c : LeiautesRemessaCaixa400(i)) {
            EXPECT_EQ(c.inicio, proxima) << "table " << i;
            proxima = c.inicio + c.tamanho;
        }
        EXPECT_EQ(proxima, 401) << "table " << i;
    }
}

// ---------------------------------------------------------------------------
// CNAB 240 remittance

TEST(Caixa240Remessa, OneTitleThroughTheHolderMatchesTheGoldenFile)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    Holder(cobranca, laCNAB240);
    // The directory and what is in it are removed when pasta goes out of scope, also when an
    // assertion ends the test early.
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("CX.REM"));
    ASSERT_TRUE(cobranca.GerarRemessa());
    // Ler gives empty bytes for a file it cannot open, while Golden gives the text "missing golden
    // file" and the name, so two missing files do not pass as equal. Golden looks under the
    // directory named by KORVA_SOURCE_DIR, which must be set for this test to pass.
    CompararArquivo(Ler(cobranca.NomeArquivo), Golden("remessa104_240.rem"));
}

TEST(Caixa240Remessa, TestRemittanceInterestProtestAndWriteOff)
{
    // Index 191 is position 192 of the file header. The mark fills twenty positions, padded with
    // blanks, and they stay blank in a normal remittance.
    EXPECT_EQ(Linhas(laCNAB240, [](TkzCobranca &c, TkzTitulo &) { c.TipoMovimento = tmRemessaTeste; })[0].mid(191, 20),
              QStringLiteral("REMESSA-TESTE       "));
    EXPECT_EQ(Linhas(laCNAB240)[0].mid(191, 20), QString(20, QLatin1Char(' ')));

    // A positive inicio is a 1-based position in the title's first record, linhas[2]; a negative
    // one is a position in its second record, linhas[3]. The length of esperado decides how much
    // is compared.
    struct Caso {
        const char *nome;
        std::function<void(TkzCobranca &, TkzTitulo &)> ajustar;
        int inicio;
        const char *esperado;
    };
    const TDateTime vencimento = EncodeDate(2026, 1, 15);
    // Position 118 starts a one-digit code, an eight-digit date and a 15-digit amount in cents:
    // 0.41 without a date gives 1, eight zeros and 000000000000041. Position 142 has the same
    // shape for the discount. At 221 the protest has a code and two digits of days, at 224 the
    // write-off a code and three, so 30 days read 1030. A protest on the due date counts as no
    // protest: both give 300.
    const Caso casos[] = {
        {"no interest", [](TkzCobranca &, TkzTitulo &t) { t.ValorMoraJuros = Currency(); }, 118,
         "400000000000000000000000"},
        {"interest without date", [](TkzCobranca &, TkzTitulo &t) { t.DataMoraJuros = TDateTime(); }, 118,
         "100000000000000000000041"},
        {"no discount", [](TkzCobranca &, TkzTitulo &t) { t.ValorDesconto = Currency(); }, 142,
         "000000000000000000000000"},
        {"protest on the due date", [vencimento](TkzCobranca &, TkzTitulo &t) { t.DataProtesto = vencimento; }, 221, "300"},
        {"no protest", [](TkzCobranca &, TkzTitulo &t) { t.DataProtesto = TDateTime(); }, 221, "300"},
        {"protest ten days later", {}, 221, "110"},
        {"write-off on the due date", [vencimento](TkzCobranca &, TkzTitulo &t) { t.DataBaixa = vencimento; }, 224, "2000"},
        {"write-off 30 days later", [](TkzCobranca &, TkzTitulo &t) { t.DataBaixa = EncodeDate(2026, 2, 14); }, 224, "1030"},
        {"bank emits", [](TkzCobranca &, TkzTitulo &t) { t.EmissaoBoleto = ebBancoEmite; }, 61, "11"},
        {"bank re-emits", [](TkzCobranca &, TkzTitulo &t) { t.EmissaoBoleto = ebBancoReemite; }, 61, "41"},
        {"bank does not re-emit", [](TkzCobranca &, TkzTitulo &t) { t.EmissaoBoleto = ebBancoNaoReemite; }, 61, "52"},
        {"payer of another kind", [](TkzCobranca &, TkzTitulo &t) { t.Sacado.TipoInscricao = tiOutro; }, -18, "9"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList linhas = Linhas(laCNAB240, c.ajustar);
        // Two headers, two records for the title and two trailers. The assertion has to stop here
        // on any other size, because the lines are indexed next.
        ASSERT_EQ(linhas.size(), 6);
        const QString &registro = c.inicio > 0 ? linhas[2] : linhas[3];
        const int inicio = c.inicio > 0 ? c.inicio : -c.inicio;
        EXPECT_EQ(registro.mid(inicio - 1, int(strlen(c.esperado))), QLatin1String(c.esperado));
    }
}

// The movement codes are read from generated records, while the document kinds and the return
// codes are asked of their functions directly. Several types may share a code, as 31 does for two
// movements and 99 for two kinds, so the tables cannot be turned around.
TEST(Caixa240Remessa, CodeTables)
{
    const std::pair<TTipoOcorrencia, const char *> movimentos[] = {
        {toRemessaRegistrar, "01"}, {toRemessaBaixar, "02"}, {toRemessaConcederAbatimento, "04"},
        {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"}, {toRemessaConcederDesconto, "07"},
        {toRemessaCancelarDesconto, "08"}, {toRemessaProtestar, "09"}, {toRemessaCancelarInstrucaoProtesto, "10"},
        {toRemessaDispensarJuros, "31"}, {toRemessaAlterarNomeEnderecoSacado, "31"},
    };
    for (const auto &[tipo, codigo] : movimentos) {
        const QStringList linhas = Linhas(laCNAB240, [tipo](TkzCobranca &, TkzTitulo &t) { t.TipoOcorrencia = tipo; });
        // Index 15 is position 16. Both records of a title carry the movement code and must agree.
        EXPECT_EQ(linhas[2].mid(15, 2), QLatin1String(codigo)) << tipo;
        EXPECT_EQ(linhas[3].mid(15, 2), QLatin1String(codigo)) << tipo;
    }
    const std::pair<TEspecieDocumento, const char *> especies[] = {
        {edCheque, "01"}, {edDuplicataMercantil, "02"}, {edDuplicataMercantialIndicacao, "03"},
        {edDuplicataServico, "04"}, {edDuplicataServicoIndicacao, "05"}, {edDuplicataRural, "06"},
        {edLetraCambio, "07"}, {edNotaCreditoComercial, "08"}, {edNotaCreditoExportacao, "09"},
        {edNotaCreditoIndustrial, "10"}, {edNotaCreditoRural, "11"}, {edNotaPromissoria, "12"},
        {edNotaPromissoriaRural, "13"}, {edTriplicataMercantil, "14"}, {edTriplicataServico, "15"},
        {edNotaSeguro, "16"}, {edRecibo, "17"}, {edFatura, "18"}, {edNotaDebito, "19"}, {edApoliceSeguro, "20"},
        {edMensalidadeEscolar, "21"}, {edParcelaConsorcio, "22"}, {edOutros, "99"}, {edWarrant, "99"},
    };
    for (const auto &[especie, codigo] : especies) EXPECT_EQ(CodigoEspecieCaixa240(especie), QLatin1String(codigo)) << especie;
    const std::pair<int, TTipoOcorrencia> retornos[] = {
        {2, toRetornoRegistroConfirmado}, {3, toRetornoRegistroRecusado}, {30, toRetornoRegistroRecusado},
        {6, toRetornoLiquidado}, {17, toRetornoLiquidado}, {9, toRetornoBaixado},
        {12, toRetornoRecebimentoInstrucaoConcederAbatimento}, {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
        {14, toRetornoRecebimentoInstrucaoAlterarVencimento}, {19, toRetornoRecebimentoInstrucaoProtestar},
        {20, toRetornoRecebimentoInstrucaoSustarProtesto}, {23, toRetornoEncaminhadoACartorio},
        {24, toRetornoRetiradoDeCartorio}, {25, toRetornoProtestado}, {26, toRetornoComandoRecusado},
        {27, toRetornoRecebimentoInstrucaoAlterarDados}, {28, toRetornoDebitoTarifas},
        {36, toRetornoRecebimentoInstrucaoConcederDesconto}, {37, toRetornoRecebimentoInstrucaoCancelarDesconto},
        {43, toRetornoProtestoOuSustacaoEstornado}, {44, toRetornoBaixaOuLiquidacaoEstornada},
        {45, toRetornoDadosAlterados}, {1, toRetornoOutrasOcorrencias}, {99, toRetornoOutrasOcorrencias},
    };
    // Different codes lead to one type, such as 3 and 30 to a refused registration, or 6 and 17 to
    // a paid title. Codes 1 and 99 stand for those without a type of their own, which come back as
    // toRetornoOutrasOcorrencias instead of raising.
    for (const auto &[codigo, tipo] : retornos) EXPECT_EQ(OcorrenciaRetornoCaixa240(codigo), tipo) << codigo;
}

TEST(Caixa240Remessa, Refusals)
{
    struct Caso {
        const char *nome;
        std::function<void(TkzCobranca &, TkzTitulo &)> ajustar;
        const char *mensagem;
    };
    // Each case breaks one thing in an otherwise valid holder. The protest case counts from
    // 2026-01-15 to 2026-06-01: 16 + 28 + 31 + 30 + 31 + 1 = 137 days, which do not fit the two
    // digits of the field.
    const Caso casos[] = {
        {"title of another bank", [](TkzCobranca &c, TkzTitulo &) {
             // The wrong title comes second, after a valid one, so the refusal shows that more
             // than the first title is checked. Its own number, 555, makes clear which of the two
             // the message names.
             TkzTitulo outro;
             TituloCaixa(outro);
             outro.NossoNumero = "555";
             outro.Cedente.ContaBancaria.Banco.Codigo = "341";
             c.Titulos.Add(outro);
         },
         "O título (Nosso Número: 555) não pertence ao banco 104 (Caixa Econ. Federal)"},
        {"movement without a code", [](TkzCobranca &, TkzTitulo &t) { t.TipoOcorrencia = toRemessaAlterarNumeroControle; },
         "Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: TIT-0001"},
        {"emission outside the four", [](TkzCobranca &, TkzTitulo &t) { t.EmissaoBoleto = static_cast<TEmissaoBoleto>(7); },
         "Identificação inválida de emissão de boleto em remessa - Nosso número: 1234567 / Seu número: TIT-0001"},
        {"protest beyond 99 days", [](TkzCobranca &, TkzTitulo &t) { t.DataProtesto = EncodeDate(2026, 6, 1); },
         "Prazo de protesto de 137 dias não cabe no arquivo remessa - Nosso número: 1234567 / Seu número: TIT-0001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new directory for each case, so that a file left by one refusal is not blamed on the
        // next.
        QTemporaryDir pasta;
        TkzCobranca cobranca;
        Holder(cobranca, laCNAB240);
        c.ajustar(cobranca, cobranca.Titulos[0]);
        cobranca.NomeArquivo = pasta.filePath(QStringLiteral("CX.REM"));
        // MensagemDe gives an empty text when nothing is raised, so a refusal that does not happen
        // fails here as a different message.
        EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }), Q(c.mensagem));
        // A refused remittance must leave no file at all. Hidden files are listed too, so that a
        // partly written one under a dotted name would also be found.
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The bank's own check of the first title, when called directly.
    TkzCobranca direto;
    Holder(direto, laCNAB240);
    direto.Titulos[0].Cedente.ContaBancaria.Banco.Codigo = "001";
    // The list starts with a line in it to show that a refused call empties it: the caller must
    // not be left with old lines that look like a remittance.
    QStringList linhas{QStringLiteral("left over")};
    EXPECT_EQ(MensagemDe([&] { Caixa()->GerarRemessa(&direto, linhas); }),
              Q("O título (Nosso Número: 1234567) não pertence ao banco 104 (Caixa Econ. Federal)"));
    EXPECT_TRUE(linhas.isEmpty());

    // Another layout: nothing to write, and no file.
    QTemporaryDir pasta;
    TkzCobranca outro;
    Holder(outro, laOutro);
    outro.NomeArquivo = pasta.filePath(QStringLiteral("CX.REM"));
    // Here the result is false and no exception is raised, unlike the refusals above, so a caller
    // has to look at the return value as well.
    EXPECT_FALSE(outro.GerarRemessa());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// ---------------------------------------------------------------------------
// CNAB 400 remittance

TEST(Caixa400Remessa, OneTitleThroughTheHolderMatchesTheGoldenFile)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    Holder(cobranca, laCNAB400);
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("CX.REM"));
    ASSERT_TRUE(cobranca.GerarRemessa());
    // The comparison reports the record and the position of a difference before comparing the
    // bytes, line ends included.
    CompararArquivo(Ler(cobranca.NomeArquivo), Golden("remessa104_400.rem"));
    // The digit is bank 104's own.
    EXPECT_EQ(SplitBankLines(Ler(cobranca.NomeArquivo))[1].mid(72, 1), cobranca.Titulos[0].DigitoNossoNumero());
}

TEST(Caixa400Remessa, OnlyRegistrationsAndTheTitlesOfCaixa)
{
    // Movements that CNAB 240 accepts are refused in CNAB 400. These three are samples; the
    // registration that TituloCaixa sets is the one that the golden file test writes.
    for (TTipoOcorrencia tipo : {toRemessaBaixar, toRemessaProtestar, toRemessaConcederDesconto}) {
        TkzCobranca cobranca;
        Holder(cobranca, laCNAB400);
        cobranca.Titulos[0].TipoOcorrencia = tipo;
        QStringList linhas;
        EXPECT_EQ(MensagemDe([&] { Caixa()->GerarRemessa(&cobranca, linhas); }),
                  Q("Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: TIT-0001"))
            << tipo;
    }
    TkzCobranca cobranca;
    Holder(cobranca, laCNAB400);
    // The wording of this refusal differs from that of CNAB 240 and does not name the title, so
    // the two messages cannot share one expected text.
    cobranca.Titulos[0].Cedente.ContaBancaria.Banco.Codigo = "237";
    QStringList linhas;
    EXPECT_EQ(MensagemDe([&] { Caixa()->GerarRemessa(&cobranca, linhas); }),
              Q("Titulo não pertence ao banco 104 - Caixa Econ. Federal"));
}

// ---------------------------------------------------------------------------
// Returns

QString Header240(const char *banco = "104", const char *direcao = "2", const char *tipo = "0")
{
    // Positions are 1-based. The text at 53 holds three fields side by side: 012345000000098767 is
    // agency 01234, its digit 5 and the twelve-digit account 000000098767; the account's digit 4
    // follows at 71. Position 143 tells a return, 2, from a remittance, 1. The number and date of
    // the file are not set here: the tests get them from the lot header.
    return Registro(240, {{1, QLatin1String(banco)}, {8, QLatin1String(tipo)}, {18, QStringLiteral("2")},
                          {19, QStringLiteral("12345678000195")}, {33, QStringLiteral("0000000000123456")},
                          {53, QStringLiteral("012345000000098767")}, {71, QStringLiteral("4")},
                          {73, QStringLiteral("FRIGORIFICO SUL LTDA")}, {143, QLatin1String(direcao)}});
}

QString Lote240(const char *servico = "T01")
{
    // Position 184 gives the file number 12 and position 192 the date 2025-12-16, written day,
    // month, year. The service T01 at 9 marks a collection return; the refusals pass C01 to get a
    // lot of another kind.
    return Registro(240, {{1, QStringLiteral("1040001")}, {8, QStringLiteral("1")}, {9, QLatin1String(servico)},
                          {184, QStringLiteral("00000012")}, {192, QStringLiteral("16122025")}});
}

QString T(const char *nossoNumero, const char *movimento = "06", const char *valor = "000000000123456")
{
    // Registro writes each text over the blanks without checking widths, so an argument longer
    // than its field would spill into the next one: nossoNumero has to be ten characters,
    // movimento two and valor fifteen. Amounts are in cents, so 000000000123456 is 1234.56 and the
    // 250 at position 199 is 2.50.
    return Registro(240, {{1, QStringLiteral("10400013")}, {14, QStringLiteral("T")}, {16, QLatin1String(movimento)},
                          {47, QLatin1String(nossoNumero)}, {59, QStringLiteral("TIT-0001   ")},
                          {74, QStringLiteral("15012026")}, {82, QLatin1String(valor)}, {133, QStringLiteral("1")},
                          {134, QStringLiteral("000012345678901")}, {149, QStringLiteral("JOSE DA CONCEICAO")},
                          {199, QStringLiteral("000000000000250")}, {214, QStringLiteral("A1B2")}});
}

QString U(const char *mora = "000000000000041", const char *credito = "16122025")
{
    // Every amount is different, 0.41, 2.00, 1.00, 0.03, 0.09 and 0.07 by default, so that a
    // reader that mixes up two fields gives a wrong value and not an equal one. A credit date of
    // eight zeros means that there is none yet.
    return Registro(240, {{1, QStringLiteral("10400013")}, {14, QStringLiteral("U")}, {18, QLatin1String(mora)},
                          {33, QStringLiteral("000000000000200")}, {48, QStringLiteral("000000000000100")},
                          {63, QStringLiteral("000000000000003")}, {108, QStringLiteral("000000000000009")},
                          {123, QStringLiteral("000000000000007")}, {146, QLatin1String(credito)}});
}

// Closes a CNAB 240 return: the lot trailer and the file trailer count.
QStringList Fechar240(QStringList linhas)
{
    // The total counts the two trailers about to be added. The lot trailer leaves out the file
    // header and the file trailer: for a header, a lot header and one T the total is 5 and the lot
    // has 3. The list is taken by value, so the caller's lines stay as they were.
    const int total = int(linhas.size()) + 2;
    linhas << Registro(240, {{1, QStringLiteral("10400015")}, {18, Seq(total - 2, 6)}})
           << Registro(240, {{1, QStringLiteral("10499999")}, {18, QStringLiteral("000001")}, {24, Seq(total, 6)}});
    return linhas;
}

TEST(Caixa240Retorno, EachTitleFromItsOwnTAndU)
{
    TkzCobranca cobranca;
    cobranca.NomeArquivo = QStringLiteral("CX.RET");
    // T, U, another letter, T, U, then a T alone and a U alone.
    QString outra = T("0000000099");
    // Index 13 is position 14, the segment letter. A record with another letter must be passed
    // over: it opens no title, although it carries the number 0000000099, and the T and U after it
    // still pair up.
    outra[13] = QLatin1Char('Y');
    QStringList linhas = Fechar240({Header240(), Lote240(), T("0000000001"), U(), outra, T("0000000002", "02"),
                                    U("000000000000000", "00000000"), T("0000000003", "09"), U("000000000009999")});
    // The bank gets the lines directly, so CX.RET need not exist on disk.
    ASSERT_TRUE(Caixa()->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB240);
    // Number and date come from the lot header built by Lote240.
    EXPECT_EQ(cobranca.NumeroArquivo, 12);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 12, 16));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);

    const TkzTitulo &a = cobranca.Titulos[0];
    EXPECT_EQ(a.NossoNumero, QStringLiteral("0000000001"));
    EXPECT_EQ(a.TipoOcorrencia, toRetornoLiquidado);
    // Text fields are not all treated alike: this one and MotivoRejeicaoComando keep the blanks
    // that fill their width, while the names come back trimmed. The payer's number keeps its
    // leading zeros and all fifteen digits.
    EXPECT_EQ(a.SeuNumero, QStringLiteral("TIT-0001   "));
    EXPECT_EQ(a.DataVencimento, EncodeDate(2026, 1, 15));
    EXPECT_EQ(a.ValorDocumento, Currency::FromString("1234.56"));
    EXPECT_EQ(a.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(a.Sacado.NumeroCPFCGC, QStringLiteral("000012345678901"));
    EXPECT_EQ(a.Sacado.Nome, QStringLiteral("JOSE DA CONCEICAO"));
    EXPECT_EQ(a.ValorDespesaCobranca, Currency::FromString("2.50"));
    EXPECT_EQ(a.MotivoRejeicaoComando, QStringLiteral("A1B2      "));
    EXPECT_EQ(a.ValorMoraJuros, Currency::FromString("0.41"));
    EXPECT_EQ(a.ValorDesconto, Currency::FromString("2"));
    EXPECT_EQ(a.ValorAbatimento, Currency::FromString("1"));
    EXPECT_EQ(a.ValorIOF, Currency::FromString("0.03"));
    EXPECT_EQ(a.ValorOutrasDespesas, Currency::FromString("0.09"));
    EXPECT_EQ(a.ValorOutrosCreditos, Currency::FromString("0.07"));
    EXPECT_EQ(a.DataCredito, EncodeDate(2025, 12, 16));
    // The payee's data come from the file header, not from the T or the U, and must still reach
    // the title.
    EXPECT_EQ(a.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(a.Cedente.NumeroCPFCGC, QStringLiteral("12345678000195"));
    EXPECT_EQ(a.Cedente.CodigoCedente, QStringLiteral("0000000000123456"));
    EXPECT_EQ(a.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("01234"));
    EXPECT_EQ(a.Cedente.ContaBancaria.DigitoAgencia, QStringLiteral("5"));
    EXPECT_EQ(a.Cedente.ContaBancaria.NumeroConta, QStringLiteral("000000098767"));
    EXPECT_EQ(a.Cedente.ContaBancaria.DigitoConta, QStringLiteral("4"));
    EXPECT_EQ(a.Cedente.Nome, QStringLiteral("FRIGORIFICO SUL LTDA"));
    EXPECT_EQ(a.Cedente.ContaBancaria.Banco.Codigo.Valor(), QStringLiteral("104"));

    // The second: its own U, with no credit yet.
    const TkzTitulo &b = cobranca.Titulos[1];
    EXPECT_EQ(b.NossoNumero, QStringLiteral("0000000002"));
    EXPECT_EQ(b.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(b.ValorMoraJuros, Currency());
    EXPECT_TRUE(b.DataCredito.IsZero());

    // The third: a T followed by its U.
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, toRetornoBaixado);
    EXPECT_EQ(cobranca.Titulos[2].ValorMoraJuros, Currency::FromString("99.99"));
}

TEST(Caixa240Retorno, ATWithoutItsUAndAUWithoutItsTCarryNothingOfAnotherTitle)
{
    TkzCobranca cobranca;
    // The second title gets 99.99 from the U right after its T. The U with 55.55 has no T of its
    // own: it must neither open a title nor overwrite the 99.99, nor wait for the T that follows.
    // That last T has no U, so its amounts stay at zero.
    QStringList linhas = Fechar240({Header240(), Lote240(), T("0000000001"), U(), T("0000000002"), U("000000000009999"),
                                    U("000000000005555"), T("0000000003")});
    ASSERT_TRUE(Caixa()->LerRetorno(&cobranca, linhas));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    EXPECT_EQ(cobranca.Titulos[1].ValorMoraJuros, Currency::FromString("99.99"));
    // The third T had no U: none of the U amounts of the title before it.
    EXPECT_EQ(cobranca.Titulos[2].NossoNumero, QStringLiteral("0000000003"));
    EXPECT_EQ(cobranca.Titulos[2].ValorMoraJuros, Currency());
    EXPECT_TRUE(cobranca.Titulos[2].DataCredito.IsZero());
}

// The layout is the one the holder must show after the refusal. The length of the records decides
// it before their content is judged, so a file of another bank with 240 characters still leaves
// laCNAB240, and 241 characters leave laOutro.
struct RecusaCase {
    const char *nome;
    QStringList linhas;
    const char *mensagem;
    TLayoutArquivo layout;
};

TEST(CaixaRetorno, Refusals)
{
    // A CNAB 400 header good enough to be accepted, so that its case gets as far as the check of
    // the trailer.
    QString semBanco400 = Registro(400, {{1, QStringLiteral("02RETORNO01COBRANCA")}, {77, QStringLiteral("104")}});
    const RecusaCase casos[] = {
        {"empty", {}, "O retorno está vazio. Não há dados para processar", laOutro},
        {"241 characters", {QString(241, QLatin1Char('0')), Lote240()}, "Tamanho de registro inválido: 241", laOutro},
        {"a remittance", Fechar240({Header240("104", "1"), Lote240()}),
         "CX.RET não é um arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {"another bank", Fechar240({Header240("341"), Lote240()}),
         "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal", laCNAB240},
        {"not a file header", Fechar240({Header240("104", "2", "1"), Lote240()}),
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {"not a collection lot", Fechar240({Header240(), Lote240("C01")}), "Este não é um lote de retorno de cobrança",
         laCNAB240},
        {"letter in an amount", Fechar240({Header240(), Lote240(), T("0000000001"), U(), T("0000000002", "06", "0000000001234X6")}),
         "Linha 5, posições 82-96 (ValorDocumento): '0000000001234X6' não é um valor válido", laCNAB240},
        {"letter in a date", Fechar240({Header240(), Lote240(), T("0000000001"), U("000000000000041", "1612202A")}),
         "Linha 4, posições 146-153 (DataCredito): '1612202A' não é uma data válida", laCNAB240},
        {"short record", Fechar240({Header240(), Lote240(), T("0000000001").left(200)}),
         "Arquivo de retorno recusado, linha 3: o registro tem 200 caracteres; o leiaute tem 240.", laCNAB240},
        {"lot trailer that disagrees", {Header240(), Lote240(), T("0000000001"),
                                        Registro(240, {{1, QStringLiteral("10400015")}, {18, QStringLiteral("000009")}}),
                                        Registro(240, {{1, QStringLiteral("10499999")}, {24, QStringLiteral("000005")}})},
         "Arquivo de retorno recusado, linha 4: o trailer do lote não fecha os 3 registros do lote.", laCNAB240},
        {"400 without its header", {QString(400, QLatin1Char(' ')), QString(400, QLatin1Char(' '))},
         "CX.RET não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {"400 without its trailer", {semBanco400, QString(400, QLatin1Char('1'))},
         "Arquivo de retorno recusado, linha 2: o arquivo termina sem o seu trailer.", laCNAB400},
    };
    for (const RecusaCase &c : casos) {
        SCOPED_TRACE(c.nome);
        TkzCobranca cobranca;
        // The name appears in some of the messages, so it must match the CX.RET of the table.
        cobranca.NomeArquivo = QStringLiteral("CX.RET");
        QStringList linhas = c.linhas;
        // A title joins the holder only when its U has been converted: the bad date stands in the
        // U of the first title and leaves no title, while the bad amount stands in the second T
        // and leaves the first title in place. The faults of structure, such as a short record or
        // a wrong trailer, leave the holder empty.
        EXPECT_EQ(MensagemDe([&] { Caixa()->LerRetorno(&cobranca, linhas); }), Q(c.mensagem));
        // An empty return has no record whose length could tell the layout, so the layout is not
        // compared. The string_view makes this a comparison of text and not of pointers.
        if (std::string_view(c.nome) != "empty") {
            EXPECT_EQ(cobranca.LayoutArquivo, c.layout);
        }
        // Titles read before a conversion error stay; no refusal adds any.
        EXPECT_EQ(cobranca.Titulos.Count(), std::string_view(c.nome) == "letter in an amount" ? 1 : 0);
    }
}

QString Header400(const char *numero = "00012")
{
    // Dates have two-digit years in this layout: 161225 is 2025-12-16. The file number has five
    // digits at 390 and the record's sequence six at 395.
    return Registro(400, {{1, QStringLiteral("02RETORNO01COBRANCA")}, {47, QStringLiteral("FRIGORIFICO SUL LTDA")},
                          {77, QStringLiteral("104")}, {95, QStringLiteral("161225")}, {390, QLatin1String(numero)},
                          {395, QStringLiteral("000001")}});
}

QString Detalhe400(int sequencia, const char *movimento)
{
    // After the record type 1, positions 2 and 3 hold the inscription type 01. Amounts have 13
    // digits here against 15 in CNAB 240, and the movement has three at position 80. The sequence
    // has to be the record's line number in the file, so the first detail is 2.
    return Registro(400, {{1, QStringLiteral("101")}, {4, QStringLiteral("12345678000195")}, {18, QStringLiteral("1234")},
                          {22, QStringLiteral("00000098767")}, {33, QStringLiteral("4")}, {38, QStringLiteral("TIT-0001")},
                          {63, QStringLiteral("0001234567")}, {80, QLatin1String(movimento)}, {107, QStringLiteral("01")},
                          {153, QStringLiteral("0000000123456")}, {176, QStringLiteral("0000000000250")},
                          {215, QStringLiteral("0000000000003")}, {228, QStringLiteral("0000000000100")},
                          {241, QStringLiteral("0000000000200")}, {267, QStringLiteral("0000000000041")},
                          {280, QStringLiteral("0000000000007")}, {294, QStringLiteral("161225")},
                          {325, QStringLiteral("JOSE DA CONCEICAO")}, {395, Seq(sequencia, 6)}});
}

TEST(Caixa400Retorno, DetailWithMovement021)
{
    TkzCobranca cobranca;
    QStringList linhas{Header400(), Detalhe400(2, "021"), Detalhe400(3, "099"),
                       Registro(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000004")}})};
    ASSERT_TRUE(Caixa()->LerRetorno(&cobranca, linhas));
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.NumeroArquivo, 12);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 12, 16));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    const TkzTitulo &t = cobranca.Titulos[0];
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    // The movement is kept as text with its leading zero, besides being turned into a type.
    EXPECT_EQ(t.MotivoRejeicaoComando, QStringLiteral("021"));
    // The type follows the code 01 in the record, although the number beside it has the fourteen
    // digits of a company: the reader does not infer one from the other.
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("00000098767"));
    EXPECT_EQ(t.NossoNumero, QStringLiteral("0001234567"));
    EXPECT_EQ(t.Carteira, QStringLiteral("01"));
    EXPECT_EQ(t.ValorDocumento, Currency::FromString("1234.56"));
    EXPECT_EQ(t.ValorMoraJuros, Currency::FromString("0.41"));
    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 12, 16));
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("FRIGORIFICO SUL LTDA"));
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo.Valor(), QStringLiteral("104"));
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, toRetornoRegistroRecusado);

    // The same number may mean something else in the other layout: 2 is a write-off here and a
    // confirmed registration in CNAB 240, and 6 is changed data here and a payment there. The two
    // tables must therefore stay apart. Codes 13 and 100 have no type of their own.
    const std::pair<int, TTipoOcorrencia> codigos[] = {
        {1, toRetornoRegistroConfirmado}, {2, toRetornoBaixado}, {23, toRetornoBaixado}, {24, toRetornoBaixado},
        {3, toRetornoAbatimentoConcedido}, {4, toRetornoAbatimentoCancelado}, {5, toRetornoVencimentoAlterado},
        {6, toRetornoDadosAlterados}, {12, toRetornoDadosAlterados}, {30, toRetornoDadosAlterados},
        {20, toRetornoTituloEmSer}, {21, toRetornoLiquidado}, {22, toRetornoLiquidado}, {25, toRetornoProtestado},
        {26, toRetornoEncaminhadoACartorio}, {27, toRetornoProtestoSustado},
        {28, toRetornoProtestoOuSustacaoEstornado}, {29, toRetornoProtestoOuSustacaoEstornado},
        {31, toRetornoDebitoTarifas}, {32, toRetornoDebitoTarifas}, {33, toRetornoBaixaOuLiquidacaoEstornada},
        {99, toRetornoRegistroRecusado}, {13, toRetornoOutrasOcorrencias}, {100, toRetornoOutrasOcorrencias},
    };
    for (const auto &[codigo, tipo] : codigos) EXPECT_EQ(OcorrenciaRetornoCaixa400(codigo), tipo) << codigo;
}

// A remittance written through the holder, answered by the bank: the
// remittance's fields in the return's positions, read back through the
// holder.
TEST(CaixaRetorno, RoundTripInBothLayouts)
{
    QTemporaryDir pasta;
    for (TLayoutArquivo layout : {laCNAB240, laCNAB400}) {
        SCOPED_TRACE(int(layout));
        TkzCobranca remessa;
        Holder(remessa, layout);
        TkzTitulo segundo;
        TituloCaixa(segundo);
        // Two digits only, so that the number has to be padded in the file, and below an amount
        // under 1.00, which needs leading zeros.
        segundo.NossoNumero = "89";
        segundo.SeuNumero = "TIT-0002";
        segundo.ValorDocumento = Currency::FromString("0.99");
        remessa.Titulos.Add(segundo);
        // Both layouts share the directory, so each needs its own file name.
        remessa.NomeArquivo = pasta.filePath(layout == laCNAB240 ? QStringLiteral("CX240.REM") : QStringLiteral("CX400.REM"));
        ASSERT_TRUE(remessa.GerarRemessa());
        const QStringList enviadas = ReadBankFile(remessa.NomeArquivo);

        QStringList retorno;
        if (layout == laCNAB240) {
            QString header = enviadas[0];
            // Index 142 is position 143: a remittance header becomes a return header by this one
            // character. The number and date in the lot header stay as they were sent.
            header[142] = QLatin1Char('2');
            QString lote = enviadas[1];
            lote.replace(8, 3, QStringLiteral("T01"));
            retorno << header << lote;
            for (int i = 0; i < 2; ++i) {
                // The two headers take indexes 0 and 1 and each title takes two records, so title
                // i has its records at 2 + 2i and 3 + 2i.
                const QString &p = enviadas[2 + 2 * i];
                const QString &q = enviadas[3 + 2 * i];
                // The first 13 characters, which hold the bank, the lot and the record type, are
                // taken over as sent. From here on, replace and mid count from 0, while Registro
                // counts from 1: index 46 is position 47. Each replacement has the length of the
                // text it replaces, so the record keeps its 240 characters.
                QString t = Registro(240, {{1, p.left(13)}, {14, QStringLiteral("T")}, {16, QStringLiteral("06")}});
                t.replace(46, 10, p.mid(47, 10));    // nosso número without its first position
                t.replace(58, 11, p.mid(62, 11));    // seu número
                t.replace(73, 8, p.mid(77, 8));      // due date
                t.replace(81, 15, p.mid(85, 15));    // face value
                // Sixteen characters because two fields travel together: one digit for the kind
                // and fifteen for the number.
                t.replace(132, 16, q.mid(17, 16));   // payer inscription and number
                t.replace(148, 40, q.mid(33, 40));   // payer
                t.replace(198, 15, QString(15, QLatin1Char('0')));
                QString u = Registro(240, {{1, p.left(13)}, {14, QStringLiteral("U")}});
                u.replace(17, 15, p.mid(126, 15));   // interest
                u.replace(32, 15, p.mid(150, 15));   // discount
                u.replace(47, 15, p.mid(180, 15));   // abatement
                u.replace(62, 15, p.mid(165, 15));   // IOF
                // Thirty zeros fill two amounts of fifteen digits, at positions 108 and 123, for
                // which the remittance has no counterpart.
                u.replace(107, 30, QString(30, QLatin1Char('0')));
                u.replace(145, 8, QStringLiteral("18012026"));
                retorno << t << u;
            }
            // The trailers are made anew instead of taken from the remittance, from the records
            // actually in the list: two headers and four title records give a total of 8 and a lot
            // of 6.
            retorno = Fechar240(retorno);
        } else {
            // The new text has the eleven characters it replaces, so the name, the bank, the date
            // and the file number after it stay in their positions.
            retorno << QStringLiteral("02RETORNO01") + enviadas[0].mid(11);
            for (int i = 1; i <= 2; ++i) {
                const QString &d = enviadas[i];
                // Filled with zeros and not blanks, so that the amounts not copied below are valid
                // numbers equal to zero.
                QString r(400, QLatin1Char('0'));
                // The first 72 positions are the same in both directions, from the inscription to
                // the end of the bank's number at 63 to 72. The check digit at position 73 is left
                // out.
                r.replace(0, 72, d.left(72));
                r.replace(79, 3, QStringLiteral("021"));
                r.replace(106, 2, d.mid(106, 2));
                r.replace(152, 13, d.mid(126, 13));
                r.replace(293, 6, QStringLiteral("180126"));
                r.replace(324, 30, d.mid(234, 30));
                r.replace(394, 6, d.right(6));
                retorno << r;
            }
            // The remittance's trailer still fits, because each detail was replaced by exactly one
            // record with the same sequence.
            retorno << enviadas.last();
        }
        const QString arquivo = remessa.NomeArquivo + QStringLiteral(".RET");
        Escrever(arquivo, retorno);
        // A fresh holder with nothing but the file name, so that what is compared below can only
        // come from the file.
        TkzCobranca lida;
        lida.NomeArquivo = arquivo;
        ASSERT_TRUE(lida.LerRetorno());
        EXPECT_EQ(lida.LayoutArquivo, layout);
        EXPECT_EQ(lida.NumeroArquivo, 12);
        // The holder was given 14:30:05 as well, but the date comes back without a time.
        EXPECT_EQ(lida.DataArquivo, EncodeDate(2025, 12, 17));
        ASSERT_EQ(lida.Titulos.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const TkzTitulo &o = remessa.Titulos[i];
            const TkzTitulo &r = lida.Titulos[i];
            // Compared as numbers, because the file pads 89 with zeros.
            EXPECT_EQ(r.NossoNumero.toLongLong(), o.NossoNumero.toLongLong());
            EXPECT_EQ(r.ValorDocumento, o.ValorDocumento);
            EXPECT_EQ(r.TipoOcorrencia, toRetornoLiquidado);
            EXPECT_EQ(r.Sacado.Nome.trimmed(), QStringLiteral("JOSE DA CONCEICAO"));
            EXPECT_EQ(r.Cedente.Nome, QStringLiteral("FRIGORIFICO SUL LTDA"));
            EXPECT_EQ(r.DataCredito, EncodeDate(2026, 1, 18));
            // The CNAB 400 branch checks less because its return records were not given the due
            // date, the interest or the discount.
            if (layout == laCNAB240) {
                EXPECT_EQ(r.SeuNumero, FormatarCampo(o.SeuNumero, 11));
                EXPECT_EQ(r.DataVencimento, o.DataVencimento);
                EXPECT_EQ(r.ValorMoraJuros, o.ValorMoraJuros);
                EXPECT_EQ(r.ValorDesconto, o.ValorDesconto);
                EXPECT_EQ(r.Sacado.TipoInscricao, tiPessoaFisica);
            } else {
                EXPECT_EQ(r.SeuNumero.trimmed(), o.SeuNumero);
                EXPECT_EQ(r.MotivoRejeicaoComando, QStringLiteral("021"));
            }
        }
    }
}

// Whatever a file holds, the readers answer with a message or a conversion
// error: records cut anywhere, every position of a record replaced, and
// megabytes of noise.
TEST(CaixaRetorno, MalformedFilesNeverCrash)
{
    // Both files are valid as they stand, so each variant below differs from an accepted file in
    // one place and can get deep into the reader.
    const QStringList bons240 = Fechar240({Header240(), Lote240(), T("0000000001"), U()});
    const QStringList bons400{Header400(), Detalhe400(2, "021"), Registro(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}})};
    // Runs two banks over the same lines, the second with whatever the first left in the holder.
    // Only Exception is caught: any other kind of exception escapes and fails the test.
    auto ler = [](const QStringList &linhas) {
        TkzCobranca cobranca;
        QStringList copia = linhas;
        try {
            Caixa()->LerRetorno(&cobranca, copia);
        } catch (const Exception &) {
        }
        try {
            ProcurarClasseBanco(QStringLiteral("TkzBanco341"))()->LerRetorno(&cobranca, copia);
        } catch (const Exception &) {
        }
    };
    for (const QStringList &bons : {bons240, bons400}) {
        for (int linha = 0; linha < bons.size(); ++linha) {
            // Steps of seven keep the run short: 35 places in a record of 240 and 58 in one of
            // 400. Each place gives two files, one with the record cut there, down to an empty
            // line at 0, and one with the character replaced.
            for (int corte = 0; corte < bons[linha].size(); corte += 7) {
                QStringList cortadas = bons;
                cortadas[linha] = cortadas[linha].left(corte);
                ler(cortadas);
                QStringList trocadas = bons;
                trocadas[linha][corte] = QLatin1Char('X');
                ler(trocadas);
            }
        }
    }
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator gerador(43);
    // The bytes start out undefined, and the loop below sets every one of the 10 MiB before they
    // are read.
    QByteArray ruido(10 * 1024 * 1024, Qt::Uninitialized);
    for (char &c : ruido) c = char(gerador.bounded(256));
    ler(SplitBankLines(ruido));
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("RUIDO.RET"));
    {
        // The inner block closes the file, which writes out what is still buffered, before the
        // holder opens it by name.
        QFile f(cobranca.NomeArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ruido);
    }
    try {
        // The same noise once more, this time through the holder, so that reading the file from
        // disk and choosing a bank are tried as well.
        cobranca.LerRetorno();
    } catch (const Exception &) {
    }
    // Getting this far is the result: neither acceptance nor refusal of the noise is checked.
    SUCCEED();
}

} // namespace
