// The check of a written remittance file, bank by bank.

#include "remittance/ValidaArquivoRemessa.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A line of the given width, blank except for the texts at their positions.
QString Linha(int largura, std::initializer_list<std::pair<int, const char *>> campos)
{
    // Positions count from 1, as in a record layout, so {495, "000001"} overwrites indexes 494 to
    // 499, the last six of a 500-wide line. A field that no test sets reads as spaces, not as
    // zeros.
    QString l(largura, QLatin1Char(' '));
    for (const auto &[inicio, texto] : campos) {
        const QString t = QString::fromLatin1(texto);
        // The length replaced equals the length written, so the line keeps its width as long as
        // the text ends inside it.
        l.replace(inicio - 1, t.size(), t);
    }
    return l;
}

// erro holds what the check returns, mensagens what it reports, in order. They are kept apart
// because erro is no count of messages: a file with two messages is still expected to give 1.
struct Resultado {
    int erro = 0;
    QStringList mensagens;
};

// Runs the check on lines held in memory, so only the last test needs a file on disk. The callback
// appends to the local r, which outlives the call.
Resultado Valida(const QStringList &linhas, int banco, const QString &leiaute, const TContadoresRemessa &k)
{
    Resultado r;
    r.erro = ValidaLinhasRemessa(linhas, banco, leiaute, k,
                                 [&](const QString &m) { r.mensagens << m; });
    return r;
}

// A CNAB 240 file of one lote with n detail segments.
QStringList ArquivoCnab240(const char *banco, int detalhes, const char *posicao8Trailer = "9")
{
    // The result has 4 + detalhes lines. With 2 details the details are l[2] and l[3], the lote
    // trailer l[4] and the file trailer l[5]; tests that damage a single line rely on these
    // indexes.
    QStringList l;
    l << Linha(240, {{1, banco}, {4, "0000"}, {8, "0"}});
    l << Linha(240, {{1, banco}, {4, "0001"}, {8, "1"}});
    for (int i = 0; i < detalhes; ++i) l << Linha(240, {{1, banco}, {4, "0001"}, {8, "3"}});
    l << Linha(240, {{1, banco}, {4, "0001"}, {8, "5"}});
    // Only position 8 follows the parameter. Width, bank and "9999" stay right, so a test passing
    // "5" breaks the file trailer and nothing else.
    l << Linha(240, {{1, banco}, {4, "9999"}, {8, posicao8Trailer}});
    return l;
}

TContadoresRemessa ContadoresCnab240(int detalhes, Currency total = Currency())
{
    // Counters that fit ArquivoCnab240 with the same number of details. The control records are
    // two headers and two trailers, so with 2 details 6 less 4 leaves 2 titles. Both totals get
    // the same value, so a test has to change one of them to provoke the value message.
    TContadoresRemessa k;
    k.Qtde_Registros_Controle = 4;
    k.Qtde_Registros_Arquivo = 4 + detalhes;
    k.Contador_Registros = detalhes;
    k.Valor_Total_Gerado = total;
    k.Valor_Total_Pagar = total;
    return k;
}

// A PAG-FOR file of n lines whose trailer carries the given sequence.
QStringList ArquivoPagFor(int linhas, const char *sequenciaTrailer)
{
    QStringList l;
    l << Linha(500, {{1, "0"}, {495, "000001"}});
    for (int i = 2; i < linhas; ++i)
        l << Linha(500, {{1, "1"}, {495, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')).toLatin1().constData()}});
    l << Linha(500, {{1, "9"}, {495, sequenciaTrailer}});
    return l;
}

TEST(LarguraRegistroRemessa, HoldsTheWidthOfEveryBankAndLayout)
{
    // linha is filled only for bank 745, whose width follows the start of the line itself: 600 for
    // "PAY0001" but 100 for "TRL0001".
    struct Caso { int banco; const char *leiaute; const char *linha; int largura; };
    // A width of 0 is expected where bank and layout settle none, as for 422 with an empty layout.
    // Bank 409 keeps 320 even under "CNAB 240", so the order in which the rules are tried matters.
    const Caso casos[] = {
        {1, "", "", 240},
        {1, "CNAB 500", "", 240},
        {237, "CNAB 500", "", 500},
        {237, "CNAB 240", "", 240},
        {237, "CNAB 400", "", 400},      // bank 237 with another layout falls through
        {237, "", "", 0},
        {341, "", "", 240},
        {356, "", "", 240},
        {399, "", "", 240},
        {409, "", "", 320},
        {409, "CNAB 240", "", 320},
        {33, "", "", 240},
        {756, "", "", 240},
        {104, "CNAB 240", "", 240},
        {745, "CNAB 240", "PAY", 240},   // "any bank with CNAB 240" comes first
        {745, "", "PAY0001", 600},
        {745, "", "TRL0001", 100},
        {745, "", "HDR", LarguraNaoConferida},
        {422, "CNAB 320", "", 320},
        {422, "CNAB 400", "", 400},
        {422, "CNAB 500", "", 500},
        {422, "CNAB 600", "", 600},
        {422, "", "", 0},
        {999, "CNAB 700", "", 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(LarguraRegistroRemessa(c.banco, QString::fromLatin1(c.leiaute), QString::fromLatin1(c.linha)), c.largura)
            << c.banco << " " << c.leiaute << " " << c.linha;
}

TEST(ValidaArquivoRemessa, AcceptsWellFormedFilesOfEveryCheckedBank)
{
    // The text goes into the file with its leading zeros, while toInt() reads it as decimal and
    // passes "001" on as 1.
    for (const char *banco : {"001", "341", "356", "399"}) {
        const Resultado r = Valida(ArquivoCnab240(banco, 4), QString::fromLatin1(banco).toInt(), QString(), ContadoresCnab240(4, Currency::FromInt(50)));
        EXPECT_EQ(r.erro, 0) << banco;
        EXPECT_TRUE(r.mensagens.isEmpty()) << banco << " " << r.mensagens.join(QLatin1Char('|')).toStdString();
    }
    // Bank 237 needs its layout named here, since with an empty one its width is 0 and the first
    // line would already fail.
    const Resultado r237 = Valida(ArquivoCnab240("237", 2), 237, QStringLiteral("CNAB 240"), ContadoresCnab240(2));
    EXPECT_EQ(r237.erro, 0);
}

// The width step stops at the first bad line, so "LINE" gets no message of its own, yet it does
// not keep the totals from being compared. Two messages still give erro 1.
TEST(ValidaArquivoRemessa, BankWithoutRuleFailsTheFirstLineAndStillChecksTheValue)
{
    TContadoresRemessa k;
    k.Valor_Total_Gerado = Currency::FromInt(10);
    k.Valor_Total_Pagar = Currency::FromInt(20);
    const Resultado r = Valida({QStringLiteral("ANY"), QStringLiteral("LINE")}, 422, QString(), k);
    EXPECT_EQ(r.erro, 1);
    EXPECT_EQ(r.mensagens, (QStringList{
        QStringLiteral("Arquivo com erro na linha 1 (Tamanho inválido).\nTente gerá-lo novamente!"),
        QStringLiteral("O Valor Total a Pagar não confere com a soma \ndos valores de pagamento de cada título!")}));
}

TEST(ValidaArquivoRemessa, NamesTheFirstLineOfAWrongWidth)
{
    QStringList l = ArquivoCnab240("341", 2);
    l[3].chop(1);
    l[4].append(QLatin1Char(' '));
    const Resultado r = Valida(l, 341, QString(), ContadoresCnab240(2));
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Arquivo com erro na linha 4 (Tamanho inválido).\nTente gerá-lo novamente!")});
}

TEST(ValidaArquivoRemessa, ReportsAMissingTrailerAsEachBankWordsIt)
{
    // banco is the text written into the records and codigo the number handed to the check; they
    // must name the same bank, or the header would fail before the trailer is looked at.
    struct Caso { const char *banco; int codigo; const char *leiaute; QString mensagem; };
    const QString fim = QStringLiteral(
        "Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
    // Six lines: the count N is the number of lines less one.
    const Caso casos[] = {
        {"001", 1, "", fim},
        {"399", 399, "", fim},
        {"341", 341, "", QStringLiteral("Problemas com o registro Trailler(linha 5)! Tente gerá-lo novamente!")},
        {"356", 356, "", QStringLiteral("Problemas com o registro Trailler(linha 5)! Tente gerá-lo novamente!")},
        {"237", 237, "CNAB 240", QStringLiteral("Problemas com o registro Trailler(linha 5)! Tente gerá-lo novamente!")},
    };
    for (const Caso &c : casos) {
        // Counts and totals fit the two details, so the trailer message has to stand alone.
        const Resultado r = Valida(ArquivoCnab240(c.banco, 2, "5"), c.codigo, QString::fromLatin1(c.leiaute), ContadoresCnab240(2));
        EXPECT_EQ(r.erro, 1);
        EXPECT_EQ(r.mensagens, QStringList{c.mensagem}) << c.banco;
    }
}

TEST(ValidaArquivoRemessa, AFileEndingAfterItsHeadersHasNoTrailer)
{
    // Keeps just the file header and the lote header. Both are valid, so the check gets past them
    // and finds the second line where the trailer belongs.
    const QStringList l = ArquivoCnab240("001", 0).mid(0, 2);
    TContadoresRemessa k;
    // 2 records less 2 control records leave no titles, which keeps a count message out of the
    // expected list.
    k.Qtde_Registros_Arquivo = 2;
    k.Qtde_Registros_Controle = 2;
    const Resultado r = Valida(l, 1, QString(), k);
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral(
        "Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!")});
}

TEST(ValidaArquivoRemessa, HeaderFailureSkipsEveryLaterCheck)
{
    TContadoresRemessa k = ContadoresCnab240(9, Currency::FromInt(1));   // wrong counts and totals too
    // Totals of 1 and 2 would give the value message if the check got that far, and the "5" below
    // would give the trailer message. Neither may appear after a header failure.
    k.Valor_Total_Pagar = Currency::FromInt(2);
    QStringList semHeaderArquivo = ArquivoCnab240("341", 2, "5");
    // Index 7 is position 8, where the file header must hold "0".
    semHeaderArquivo[0].replace(7, 1, QLatin1Char('1'));
    EXPECT_EQ(Valida(semHeaderArquivo, 341, QString(), k).mensagens,
              QStringList{QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!")});

    QStringList semHeaderLote = ArquivoCnab240("001", 2);
    // The lote header now names bank 341 in a file checked for bank 1. The width message still
    // comes before it, so a wrong width does not stop the header checks, while the header failure
    // stops what follows.
    semHeaderLote[1].replace(0, 3, QStringLiteral("341"));
    semHeaderLote[2].chop(3);   // plus a width failure, which comes first
    EXPECT_EQ(Valida(semHeaderLote, 1, QString(), k).mensagens,
              (QStringList{QStringLiteral("Arquivo com erro na linha 3 (Tamanho inválido).\nTente gerá-lo novamente!"),
                           QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!")}));

    QStringList unibanco{Linha(320, {{1, "0"}, {315, "000002"}}), Linha(320, {{1, "9"}, {315, "000002"}})};
    const Resultado r = Valida(unibanco, 409, QString(), k);
    EXPECT_EQ(r.erro, 1);
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!")});

    // A position holding no number fails its step instead of ending the run.
    QStringList letras = ArquivoCnab240("001", 1);
    letras[0].replace(0, 3, QStringLiteral("0A1"));
    EXPECT_EQ(Valida(letras, 1, QString(), ContadoresCnab240(1)).mensagens,
              QStringList{QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!")});
    // With no lines at all there is no header to read, and the result must be the header message,
    // not an access past the end of the list.
    EXPECT_EQ(Valida({}, 1, QString(), ContadoresCnab240(1)).mensagens,
              QStringList{QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!")});
}

TEST(ValidaArquivoRemessa, ComparesRecordCountsByBank)
{
    const QString titulos = QStringLiteral(
        "A quantidade de títulos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!");
    const QString lancamentos = QStringLiteral(
        "A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!");
    // The file and its control counters still give 8 - 4 = 4 titles, so lowering
    // Contador_Registros to 3 is the only mismatch. Bank 1 words it with "títulos/lançamentos",
    // banks 399 and 341 without.
    TContadoresRemessa k = ContadoresCnab240(4);
    k.Contador_Registros = 3;
    EXPECT_EQ(Valida(ArquivoCnab240("001", 4), 1, QString(), k).mensagens, QStringList{lancamentos});
    EXPECT_EQ(Valida(ArquivoCnab240("399", 4), 399, QString(), k).mensagens, QStringList{titulos});
    EXPECT_EQ(Valida(ArquivoCnab240("341", 4), 341, QString(), k).mensagens, QStringList{titulos});

    // Bank 409 adds the two counters.
    QStringList unibanco{Linha(320, {{1, "0"}, {315, "000001"}}), Linha(320, {{1, "1"}}), Linha(320, {{1, "9"}, {315, "000003"}})};
    TContadoresRemessa u;
    // 1 + 2 = 3 equals Contador_Registros, so the file passes; with 1 in its place the count
    // message appears.
    u.Qtde_Registros_Arquivo = 1;
    u.Qtde_Registros_Controle = 2;
    u.Contador_Registros = 3;
    EXPECT_TRUE(Valida(unibanco, 409, QString(), u).mensagens.isEmpty());
    u.Contador_Registros = 1;
    EXPECT_EQ(Valida(unibanco, 409, QString(), u).mensagens, QStringList{titulos});
    // Index 314 is position 315. A trailer sequence of 4 in a file of three lines reports missing
    // lines, and the count is still compared afterwards, so both messages are expected in this
    // order.
    unibanco[2].replace(314, 6, QStringLiteral("000004"));
    EXPECT_EQ(Valida(unibanco, 409, QString(), u).mensagens,
              (QStringList{QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!"), titulos}));
}

TEST(ValidaArquivoRemessa, PagForComparesTheTrailerSequenceWithTheLines)
{
    TContadoresRemessa k;
    // Of the 12 lines, header and trailer are no titles, which leaves 10. The other counters are
    // not set, as this layout passes without them.
    k.Contador_Registros = 10;
    EXPECT_EQ(Valida(ArquivoPagFor(12, "000012"), 237, QStringLiteral("CNAB 500"), k).erro, 0);
    EXPECT_EQ(Valida(ArquivoPagFor(12, "000011"), 237, QStringLiteral("CNAB 500"), k).mensagens,
              QStringList{QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!")});
    k.Contador_Registros = 9;
    EXPECT_EQ(Valida(ArquivoPagFor(12, "000012"), 237, QStringLiteral("CNAB 500"), k).mensagens,
              QStringList{QStringLiteral(
                  "A quantidade de títulos que deveriam ser enviados ao banco,\nnão confere com a quantidade gerada!")});
    QStringList semTrailer = ArquivoPagFor(3, "000003");
    // The last line loses its "9" but keeps the correct sequence 000003, and 3 - 2 = 1 matches the
    // counter, so only the missing trailer is reported.
    semTrailer[2].replace(0, 1, QLatin1Char('1'));
    k.Contador_Registros = 1;
    EXPECT_EQ(Valida(semTrailer, 237, QStringLiteral("CNAB 500"), k).mensagens,
              QStringList{QStringLiteral(
                  "Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!")});
}

TEST(ValidaArquivoRemessa, CitibankTrailerCountsItsPayRecords)
{
    // The trailer's 15 digits from position 4 hold the number of PAY lines, here 2. The trailer
    // itself is not counted.
    const QStringList l{Linha(600, {{1, "PAY"}}), Linha(600, {{1, "PAY"}}),
                        Linha(100, {{1, "TRL"}, {4, "000000000000002"}})};
    EXPECT_EQ(Valida(l, 745, QString(), {}).erro, 0);
    QStringList curto = l;
    curto.removeAt(1);
    EXPECT_EQ(Valida(curto, 745, QString(), {}).mensagens,
              QStringList{QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!")});
    // Without the TRL line the last of the two remaining lines is a PAY; the message gives the
    // number of lines less one, hence "linha 1".
    QStringList semTrl = l;
    semTrl.removeLast();
    EXPECT_EQ(Valida(semTrl, 745, QString(), {}).mensagens,
              QStringList{QStringLiteral("Problemas com o registro Trailler(linha 1)! Tente gerá-lo novamente!")});
}

TEST(ValidaArquivoRemessa, ComparesTotalsAsTheyAreShownWithTwoDecimals)
{
    // Builds amounts from decimal text, so that no binary fraction gets in on the way.
    const auto M = [](const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); };
    struct Caso { Currency gerado; Currency pagar; int erro; };
    // 10.004 and 10.001 both show as 10.00 and agree, while 10.006 shows as 10.01 and differs. The
    // last pair requires a sum of 0.1 and 0.2 to equal 0.3, which plain double arithmetic would
    // not give.
    const Caso casos[] = {{M("10.004"), M("10.001"), 0}, {M("10.006"), M("10.001"), 1}, {M("0"), M("0"), 0},
                          {M("1234.5"), M("1234.50"), 0}, {M("0.1") + M("0.2"), M("0.3"), 0}};
    for (const Caso &c : casos) {
        TContadoresRemessa k = ContadoresCnab240(1);
        k.Valor_Total_Gerado = c.gerado;
        k.Valor_Total_Pagar = c.pagar;
        EXPECT_EQ(Valida(ArquivoCnab240("341", 1), 341, QString(), k).erro, c.erro)
            << c.gerado.ToString().toStdString() << " " << c.pagar.ToString().toStdString();
    }
}

TEST(ValidaArquivoRemessa, ReadsTheWrittenFile)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171200.REM"));
    {
        // The inner block destroys the writer before the check opens the same file. Finish() comes
        // first, so the file is complete by then.
        TBankFileWriter w(nome);
        for (const QString &l : ArquivoCnab240("001", 2)) w.WriteLine(l);
        w.Finish();
    }
    QStringList mensagens;
    EXPECT_EQ(ValidaArquivoRemessa(nome, 1, QString(), ContadoresCnab240(2), [&](const QString &m) { mensagens << m; }), 0);
    EXPECT_TRUE(mensagens.isEmpty());
    // A file that cannot be opened is an exception for the caller to handle, not a message with a
    // return value of 1.
    EXPECT_THROW(ValidaArquivoRemessa(dir.filePath(QStringLiteral("NAO_EXISTE.REM")), 1, QString(), {}, [](const QString &) {}),
                 EInOutError);
}

} // namespace
