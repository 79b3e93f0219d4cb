// The instruction text of a boleto: the observation template with its tags
// replaced, the fixed lines by billing method and bank, and the eight lines
// stored with the boleto.

#include "boleto/kzCobranca.h"
#include "platform/rtl/Exceptions.h"
#include "receivables/U_EvixImpressaoBoleto.h"

#include <gtest/gtest.h>

// Checks how a boleto's instruction text is built, from template to stored lines, with in-memory
// maps and lambdas in place of title rows and queries. ExpandeObservacaoBoleto turns a template
// into TextoExpandido; ComporInstrucoesBoleto leaves its lines in the Instrucoes of the boleto it
// is given and returns the expansion result; LinhasInstrucaoBoleto takes both the text and those
// lines and yields the eight to store. Most tests loop over a table of cases with exact expected
// text, so spacing, accents and decimal commas all count. The last test reuses one boleto for two
// titles.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// The map is captured by value, so the returned reader stays valid after the temporary map passed
// in is gone. A column that is not in the map reads as an invalid QVariant, which lets a case
// leave out whatever it does not need.
TColunasBoleto Colunas(const QVariantMap &linha)
{
    return [linha](const QString &coluna) { return linha.value(coluna); };
}

// List equality also compares sizes, so an expected list must spell out all eight entries, with {}
// for the empty ones.
QStringList Linhas8(const std::array<QString, 8> &a)
{
    return QStringList(a.begin(), a.end());
}

// Canned answers for what the title row does not supply. The pair holds the client code first and
// the agent code second: <codigo cliente> expands to 9531 and <codigo agente> to 44. A test can
// overwrite one callable to simulate a failing query.
TConsultasObservacaoBoleto Consultas(const QString &nota, const QString &pedido = QStringLiteral("777"))
{
    TConsultasObservacaoBoleto c;
    c.NumeroNota = [nota] { return nota; };
    c.NumeroPedido = [pedido] { return pedido; };
    c.CodigoClienteAgente = [] { return std::make_pair(QStringLiteral("9531"), QStringLiteral("44")); };
    return c;
}

// Three full stops spread over two CRLF lines, so storing by sentence gives three lines where
// storing by line break would give two.
const QString kModelo = QStringLiteral("Pagável até o vencimento. Após <dias protesto> dias protestar.\r\nNF <numero nota>.");

TEST(InstrucaoBoleto, TheTemplateExpandsAndIsStoredSentenceBySentence)
{
    struct Caso {
        // With 0 a tag becomes the bare value, with 1 a whole standard sentence. The words around
        // the tag stay in both cases, so 5 days under 1 reads "Após Sujeito a Protesto após 5 dias
        // do Vencimento dias protestar".
        int padrao;
        QVariant dias;
        QString nota;
        QString esperado;
    };
    const Caso casos[] = {
        {0, QStringLiteral("5"), QStringLiteral("123"),
         QStringLiteral("Pagável até o vencimento. Após 5 dias protestar.\r\nNF 123.")},
        {1, QStringLiteral("5"), QStringLiteral("123"),
         QStringLiteral("Pagável até o vencimento. Após Sujeito a Protesto após 5 dias do Vencimento dias protestar.\r\nNF 123.")},
        // No invoice linked: the tag becomes empty. Null protest days read 0.
        {0, QVariant(), QString(), QStringLiteral("Pagável até o vencimento. Após 0 dias protestar.\r\nNF .")},
        // With the standard sentences, no protest days give no sentence.
        {1, QVariant(), QString(), QStringLiteral("Pagável até o vencimento. Após  dias protestar.\r\nNF .")},
    };
    for (const Caso &c : casos) {
        const TInstrucaoBoleto r = ExpandeObservacaoBoleto(
            kModelo, c.padrao, 0, Colunas({{QStringLiteral("DIAS_PROTESTO"), c.dias}}), Consultas(c.nota));
        EXPECT_EQ(r.TextoExpandido, c.esperado);
        // The flag records that the template contains the protest tag, not that the title has
        // protest days: it is 1 even in the cases where the days are null.
        EXPECT_EQ(r.ObservacaoDiasProtesto, 1);
        EXPECT_EQ(r.ObservacaoValorAbatimento, 0);
        // The template is kept unexpanded beside the expanded text.
        EXPECT_EQ(r.ObservacaoBoleto, kModelo);
    }
    const TInstrucaoBoleto r =
        ExpandeObservacaoBoleto(kModelo, 0, 0, Colunas({{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("5")}}),
                                Consultas(QStringLiteral("123")));
    // The instruction list also holds the whole text as one entry, yet the result is three
    // separate sentences: a text that is not blank is the source and the list is ignored. The line
    // break between the sentences is dropped as well.
    EXPECT_EQ(Linhas8(LinhasInstrucaoBoleto(r.TextoExpandido, {QStringLiteral("  "), r.TextoExpandido})),
              QStringList({QStringLiteral("Pagável até o vencimento."), QStringLiteral("Após 5 dias protestar."),
                           QStringLiteral("NF 123."), {}, {}, {}, {}, {}}));
}

TEST(InstrucaoBoleto, StoredLinesCutAtTheFullStopAndAtSeventyCharacters)
{
    // 81 characters with its stop. The cut keeps the first 70 and discards the rest instead of
    // wrapping it, so the next stored line is already "B.".
    const QString longa = QString(80, u'x') + u'.';
    struct Caso {
        QString texto;
        QStringList instrucoes;
        QStringList esperado;
    };
    // Only a blank or null text falls back to the instruction list. A text without a full stop is
    // not blank, so it gives eight empty lines although the list has content. Lines taken from the
    // list are also cut at 70 characters, but not trimmed: the two-space line survives.
    const Caso casos[] = {
        // No full stop: nothing of the text is stored.
        {QStringLiteral("Sem ponto final"), {QStringLiteral("  "), QStringLiteral("Sem ponto final")},
         {{}, {}, {}, {}, {}, {}, {}, {}}},
        // Nine sentences: the ninth is not stored, nor what follows the last stop.
        {QStringLiteral("A1. A2. A3.\r\nA4. A5. A6. A7. A8. A9. resto"), {},
         {"A1.", "A2.", "A3.", "A4.", "A5.", "A6.", "A7.", "A8."}},
        {longa + QStringLiteral(" B."), {}, {QString(70, u'x'), "B.", {}, {}, {}, {}, {}, {}}},
        // Without a template: the first eight lines of the instruction area.
        {QStringLiteral("   "),
         {"  ", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"},
         {"  ", "L2", "L3", "L4", "L5", "L6", "L7", "L8"}},
        {QString(), {longa, "L2"}, {QString(70, u'x'), "L2", {}, {}, {}, {}, {}, {}}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Linhas8(LinhasInstrucaoBoleto(c.texto, c.instrucoes)), c.esperado) << c.texto.toStdString();
}

TEST(InstrucaoBoleto, EveryTagIsReplacedInItsOrderAndAFailingStepKeepsItsTags)
{
    // Amounts arrive as strings with a decimal point. The two dates differ in type on purpose of
    // coverage: one is a QDateTime, the other a dd/mm/yyyy string, and both must print as
    // dd/mm/yyyy.
    const QVariantMap titulo = {
        {QStringLiteral("DESCONTO_ABATIMENTO"), QStringLiteral("1234.5")},
        {QStringLiteral("VALOR_MULTA"), QStringLiteral("24.69")},
        {QStringLiteral("DIAS_PROTESTO"), QStringLiteral("10")},
        {QStringLiteral("MULTA"), QStringLiteral("2")},
        {QStringLiteral("MORA_DIARIA"), QStringLiteral("0.33")},
        {QStringLiteral("PERCENTUAL_MORA_DIARIA"), QStringLiteral("0.0333")},
        {QStringLiteral("VALOR_DESCONTO"), QStringLiteral("1500")},
        {QStringLiteral("DESCONTO"), QStringLiteral("1.5")},
        {QStringLiteral("DATA_DESCONTO"), QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
        {QStringLiteral("DATA_PROTESTO"), QStringLiteral("20/01/2027")},
    };
    // The bars keep neighbouring values apart, so a wrong or empty one shows in its place. <numero
    // nota> stands at both ends to prove that every occurrence is replaced, not just the first.
    const QString modelo = QStringLiteral(
        "<numero nota>|<numero pedido>|<codigo cliente>|<codigo agente>|<valor abatimento>|<valor_multa>|"
        "<dias protesto>|<valor multa>|<multa>|<percentual multa>|<valor mora diaria>|<percentual mora diaria>|"
        "<valor desconto>|<percentual desconto>|<data desconto>|<data protesto>|<numero nota>");
    const TInstrucaoBoleto r = ExpandeObservacaoBoleto(modelo, 0, 0, Colunas(titulo), Consultas(QStringLiteral("123")));
    // Formats differ by tag: the abatement 1234.5 gets a thousands separator, 1.234,50, while the
    // discount 1500 prints as 1500,00. Rates are rounded to two decimals, so 0.0333 becomes 0,03.
    // <valor_multa> and <valor multa> give the same amount, <multa> and <percentual multa> the
    // same rate.
    EXPECT_EQ(r.TextoExpandido, QStringLiteral("123|777|9531|44|1.234,50|24,69|10|24,69|2,00|2,00|0,33|0,03|1500,00|"
                                               "1,50|05/01/2027|20/01/2027|123"));
    EXPECT_EQ(r.ObservacaoValorAbatimento, 1);
    EXPECT_EQ(r.ObservacaoDiasProtesto, 1);

    // The invoice cannot be read and the protest date is no date: both keep
    // their tags, every other step goes on.
    TConsultasObservacaoBoleto falhas = Consultas(QString());
    // A query that throws differs from one that returns an empty number: the empty number erases
    // the tag, the exception leaves it in the text and must not escape the expansion.
    falhas.NumeroNota = []() -> QString { throw EDatabaseError(QStringLiteral("falhou")); };
    QVariantMap ruim = titulo;
    ruim[QStringLiteral("DATA_PROTESTO")] = QStringLiteral("31/02/2027");
    const TInstrucaoBoleto f = ExpandeObservacaoBoleto(
        QStringLiteral("NF <numero nota> P <numero pedido> em <data protesto>, <valor_multa>"), 0, 0, Colunas(ruim), falhas);
    EXPECT_EQ(f.TextoExpandido, QStringLiteral("NF <numero nota> P 777 em <data protesto>, 24,69"));
}

TEST(InstrucaoBoleto, TheAbatementSentenceAndTheAbatementOnTheBoleto)
{
    struct Caso {
        int padrao, opcao;
        const char *abatimento;
        QString esperado;
    };
    // Under the standard sentences a zero abatement gives nothing, and so does option 1 even with
    // 12.5. The sentence brings its own leading space, which the brackets make visible. Without
    // standard sentences zero is still printed, as 0,00.
    const Caso casos[] = {
        {1, 0, "0", QStringLiteral("[]")},
        {1, 0, "12.5", QStringLiteral("[ Conceder Abatimento de R$12,50 sobre o Valor do Título]")},
        {1, 1, "12.5", QStringLiteral("[]")},
        {0, 0, "0", QStringLiteral("[0,00]")},
    };
    for (const Caso &c : casos) {
        const TInstrucaoBoleto r = ExpandeObservacaoBoleto(
            QStringLiteral("[<valor abatimento>]"), c.padrao, c.opcao,
            Colunas({{QStringLiteral("DESCONTO_ABATIMENTO"), QString::fromLatin1(c.abatimento)}}), {});
        EXPECT_EQ(r.TextoExpandido, c.esperado);
        // Set even when the tag expanded to nothing, because it depends on the tag being in the
        // template.
        EXPECT_EQ(r.ObservacaoValorAbatimento, 1);
    }

    // The boleto carries the abatement only when the observation does not
    // already tell it.
    for (int observacao : {0, 1}) {
        TkzTitulo boleto;
        TContextoBoleto ctx;
        ctx.ObservacaoValorAbatimento = observacao;
        // DESCONTO_ABATIMENTO_BOLETO is 1 in both runs, so the context flag alone decides between
        // 12.5000 and 0.0000. In the expansion tests that flag is a result; here it is an input.
        PreencheBoleto(boleto,
                       Colunas({{QStringLiteral("CODIGO_BANCO"), QStringLiteral("237")},
                                {QStringLiteral("CODIGO_CEDENTE"), QStringLiteral("1")},
                                {QStringLiteral("DESCONTO_ABATIMENTO"), QStringLiteral("12.5")}}),
                       {}, {}, Colunas({{QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"), QStringLiteral("1")}}), {}, ctx);
        EXPECT_EQ(boleto.DescontoAbatimento.ToString(), observacao ? QStringLiteral("0.0000") : QStringLiteral("12.5000"));
    }
}

// The instruction area of one title composed on a boleto.
struct Composto {
    QStringList linhas;
    TEspecieDocumento especie;
    TInstrucaoBoleto instrucao;
};

// Composes one title from defaults plus the given changes. The boleto comes from the caller by
// reference, so a test can pass a fresh one or carry the same one over to the next title.
Composto Compor(TkzTitulo &boleto, const QVariant &observacao, const QString &metodo, int banco, const QVariantMap &mudancas,
                int opcao = 0, const QString &correspondente = {}, bool direta = false)
{
    QVariantMap titulo = {{QStringLiteral("EMPRESA_LOCAL"), QStringLiteral("1")},
                          {QStringLiteral("VALOR"), QStringLiteral("300")},
                          {QStringLiteral("MULTA"), QStringLiteral("2.5")},
                          {QStringLiteral("CODIGO_CLIENTE_REPRESENTANTE"), QStringLiteral("9531/44")},
                          {QStringLiteral("NOTA_SAIDA"), QStringLiteral("000123")},
                          {QStringLiteral("DIAS_PROTESTO"), QStringLiteral("5")}};
    // Changes go in after the defaults and win over them; columns without a default, such as
    // ESPECIE_BOLETO, are added.
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        titulo[it.key()] = it.value();
    TObservacaoBancoBoleto obs;
    obs.Observacao = observacao;
    TContextoInstrucao ctx;
    ctx.MetodoFaturamento = metodo;
    ctx.OpcaoValor = opcao;
    ctx.CodigoBanco = banco;
    ctx.BancoCorrespondente = correspondente;
    ctx.ImpressaoDireta = direta;
    Composto c;
    c.instrucao = ComporInstrucoesBoleto(boleto, obs, Colunas(titulo),
                                         Colunas({{QStringLiteral("CGC"), QStringLiteral("11.222.333/0001-81")}}),
                                         Consultas(QStringLiteral("123")), ctx);
    // Copied out at once, since composing another title on the same boleto replaces its lines.
    c.linhas = boleto.Instrucoes;
    c.especie = boleto.EspecieDocumento;
    return c;
}

TEST(InstrucaoBoleto, FixedLinesByBillingMethodAndBank)
{
    // An invalid variant stands for a title with no observation template.
    const QVariant sem;
    const QString dois = QStringLiteral("  ");
    const QString cnpj = QStringLiteral("C.N.P.J./CEDENTE - 11.222.333/0001-81");
    const QString nf = QStringLiteral("(9531/44) (NF: 123)");
    const QString cobrar = QStringLiteral("Apos o vencimento cobrar 2,5%");
    const QString ordem = QStringLiteral("***Ordem de pagamento nao quita o boleto***");
    // Fixed wording: it says 03 although the default title has 5 protest days.
    const QString p03 = QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
    // Lines A and B come with option 2. For METODO_E on bank 237 they are appended while the
    // "cobrar" line disappears; for METODO_H on bank 107 the daily interest line gives way to
    // them. The direct METODO_E case has option 2 as well, but keeps "cobrar" and gets neither.
    const QString linhaA = QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
    const QString linhaB = QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    struct Caso {
        const char *nome;
        QVariant observacao;
        const char *metodo;
        int banco;
        QVariantMap mudancas;
        int opcao;
        QString correspondente;
        bool direta;
        QStringList esperado;
        TEspecieDocumento especie;
    };
    // METODO_B changes from 20 to 05 days just above 300, and a template is added to its fixed
    // lines, with fewer spacers so that the NF line stays eighth. For METODO_E a template replaces
    // the fixed lines and the kind becomes edRecibo. In the METODO_H case, 1000 × 0.033 gives
    // R$33,00. ESPECIE_BOLETO is trimmed before matching, and DMI does not displace the edFatura
    // of METODO_E.
    const Caso casos[] = {
        {"B 300", sem, "METODO_B", 237, {}, 0, {}, false,
         {dois, "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO", dois, cnpj, dois, dois, dois, nf}, edRecibo},
        {"B 300,01", sem, "METODO_B", 237, {{"VALOR", "300.01"}}, 0, {}, false,
         {dois, "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO", dois, cnpj, dois, dois, dois, nf}, edRecibo},
        {"B template", QStringLiteral("Obs."), "METODO_B", 237, {}, 0, {}, false,
         {dois, "Obs.", dois, "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO", dois, cnpj, dois, nf}, edRecibo},
        {"B other company", sem, "METODO_B", 237, {{"EMPRESA_LOCAL", "2"}}, 0, {}, false, {}, edRecibo},
        {"B direct", sem, "METODO_B", 237, {}, 0, {}, true, {dois, cnpj, dois, dois, dois, nf}, edRecibo},
        {"E 001", sem, "METODO_E", 1, {}, 0, {}, false, {}, edFatura},
        {"E 237", sem, "METODO_E", 237, {}, 0, {}, false, {cobrar, ordem, p03}, edFatura},
        {"E 237 option 2", sem, "METODO_E", 237, {}, 2, {}, false, {ordem, p03, linhaA, linhaB}, edFatura},
        {"E 453", sem, "METODO_E", 453, {}, 0, {}, false,
         {cobrar, "Sujeito a protesto apos 05 dias do vencimento"}, edFatura},
        {"E correspondent 320", sem, "METODO_E", 237, {}, 0, QStringLiteral("320"), false, {}, edRecibo},
        {"E template", QStringLiteral("Obs."), "METODO_E", 237, {}, 0, {}, false, {dois, "Obs."}, edRecibo},
        {"E template 320", QStringLiteral("Obs."), "METODO_E", 237, {}, 0, QStringLiteral("320"), false, {"Obs."}, edRecibo},
        {"E direct 001", sem, "METODO_E", 1, {}, 2, {}, true, {cobrar, p03, ordem}, edFatura},
        {"H 107", sem, "METODO_H", 107, {{"VALOR", "1000"}, {"MULTA", "0.033"}}, 0, {}, false,
         {"Após o vencimento cobrar R$33,00 diários, referentes a mora.",
          "Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto."},
         edFatura},
        {"H 107 option 2", sem, "METODO_H", 107, {}, 2, {}, false,
         {"Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.", linhaA, linhaB}, edFatura},
        {"H other bank", sem, "METODO_H", 237, {}, 0, {}, false, {}, edRecibo},
        {"A option 2", sem, "METODO_A", 237, {}, 2, {}, false, {linhaA, linhaB}, edRecibo},
        {"A DM", sem, "METODO_A", 237, {{"ESPECIE_BOLETO", " DM "}}, 0, {}, false, {}, edDuplicataMercantil},
        {"E DMI", sem, "METODO_E", 1, {{"ESPECIE_BOLETO", "DMI"}}, 0, {}, false, {}, edFatura},
        {"A DMI", sem, "METODO_A", 1, {{"ESPECIE_BOLETO", "DMI"}}, 0, {}, false, {}, edDuplicataMercantialIndicacao},
    };
    for (const Caso &c : casos) {
        // A new boleto per case, so that lines and document kind cannot leak from one case to the
        // next.
        TkzTitulo boleto;
        const Composto r = Compor(boleto, c.observacao, QString::fromLatin1(c.metodo), c.banco, c.mudancas, c.opcao,
                                  c.correspondente, c.direta);
        EXPECT_EQ(r.linhas, c.esperado) << c.nome;
        EXPECT_EQ(r.especie, c.especie) << c.nome;
    }
}

TEST(InstrucaoBoleto, ATitleWithoutTemplateAfterOneWithATemplateKeepsItsOwnLines)
{
    TkzTitulo boleto;   // one boleto serves the whole batch
    const Composto primeiro = Compor(boleto, kModelo, QStringLiteral("METODO_E"), 237, {});
    EXPECT_EQ(Linhas8(LinhasInstrucaoBoleto(primeiro.instrucao.TextoExpandido, primeiro.linhas)),
              QStringList({QStringLiteral("Pagável até o vencimento."), QStringLiteral("Após 5 dias protestar."),
                           QStringLiteral("NF 123."), {}, {}, {}, {}, {}}));
    EXPECT_EQ(boleto.GeraObsevacaoPadraoVariaveis, 0);

    // Same boleto, now without a template. The lines must equal those of a lone METODO_E title on
    // bank 237, so the earlier instructions have to be cleared, not appended to.
    const Composto segundo = Compor(boleto, QVariant(), QStringLiteral("METODO_E"), 237, {});
    // Text left from the first title would not be blank, and LinhasInstrucaoBoleto would then
    // store the first title's sentences and ignore the second's lines.
    EXPECT_TRUE(segundo.instrucao.TextoExpandido.isEmpty());
    // Back to 0 although this title also has 5 protest days: without a template there is no tag to
    // flag.
    EXPECT_EQ(segundo.instrucao.ObservacaoDiasProtesto, 0);
    EXPECT_EQ(Linhas8(LinhasInstrucaoBoleto(segundo.instrucao.TextoExpandido, segundo.linhas)),
              QStringList({QStringLiteral("Apos o vencimento cobrar 2,5%"),
                           QStringLiteral("***Ordem de pagamento nao quita o boleto***"),
                           QStringLiteral("Sujeito a protesto apos 03 dias do vencimento"), {}, {}, {}, {}, {}}));
}

} // namespace
