// The promissory note on the test database, read back from its PDF: the
// notes of the titles of key list 0 with the settled titles below each, the
// note of one settlement document with the title's issuer, and the value and
// date in words laid on two lines.

#include "settlement/U_RRelatorioNotaPromissoria.h"
#include "settlement/tests/DocumentosLiquidacaoTeste.h"
#include "settlement/tests/TransacaoLiquidacaoTeste.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_KORVA_SQL.h"
#include "platform/report/ReportFonts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using documentosteste::EmOrdem;
using liquidacaoteste::Linhas;

// Company 1 in Chapecó. Note titles NP-1 (1.234,50, due 05/03/2025, settling
// T-10 and T-11 through receipts 6921 and 6922) and NP-2 (no receipt linked)
// of customer 6901. Settlement 6930 holds promissory-note document 6940 of
// title 6915, whose issuer 6902 has no city.
const char *kCadastro = R"SQL(
TRUNCATE korva_fin.transacao_liquidacao, korva_fin.transacao_titulo_receber, korva_fin.transacao_tipo_baixa,
         korva_fin.transacao_recebimento, korva_fin.titulo_receber, korva_fin.recebimento_titulo,
         korva_fin.link_recebimento_nota, korva_fin.tipo_baixa, korva_fin.cliente, korva_fis.empresa,
         korva.empresa_usuario, korva.clausula_in CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj, endereco, numero, cidade, uf, cep) VALUES
  (1, 'Frigorífico Korva Ltda', '12345678000195', 'Rua das Carnes', '66', 'Chapecó', 'SC', '89800-000');
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES (5, 'Nota Promissória', 'P', 1);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, inscricao_estadual, endereco, numero, bairro,
  cidade, uf) VALUES
  (6901, 'Açougue Central Ltda', '11222333000181', '254123456', 'Rua Tiradentes', '100', 'Centro', 'Xanxerê', 'SC'),
  (6902, 'João da Silva', '52998224725', '1234567', 'Linha São Roque', 's/n', 'Interior', NULL, NULL);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, data_emissao,
  data_vencimento, valor, codigo_cliente, codigo_cliente_emitente) VALUES
  (6911, 1, 'NP-1', '2025-02-10', '2025-03-05', 1234.50, 6901, NULL),
  (6912, 1, 'T-10', '2025-01-10', '2025-02-10', 1000.00, 6901, NULL),
  (6913, 1, 'T-11', '2025-01-12', '2025-02-12', 500.00, 6901, NULL),
  (6914, 1, 'NP-2', '2025-02-10', '2025-12-31', 10.00, 6901, NULL),
  (6915, 1, 'T-20', '2025-03-01', '2025-03-01', 300.00, 6901, 6902);
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, data, valor,
  valor_liquido) VALUES (6921, 6912, '2025-02-10', 800.00, 800.00), (6922, 6913, '2025-02-10', 434.50, 434.50);
INSERT INTO korva_fin.link_recebimento_nota (sequencial_titulo_receber, id_recebimento_titulo) VALUES
  (6911, 6921), (6911, 6922);
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, data_baixa, codigo_empresa)
  VALUES (6930, 'KORVA_APP', '2025-03-01', '2025-03-01', 1);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  VALUES (6931, 6930, 5, 300.00);
INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa, valor, data_vencimento,
  data_emissao, codigo_empresa, sequencial_titulo_receber) VALUES (6940, 6931, 300.00, '2025-04-10', '2025-03-01', 1, 6915);
)SQL";

// Fixture for the note tests. The report goes to a handler instead of a window; the handler
// exports it and appends one entry to textos and one to paginas for each report shown, so tests
// call a Mostra function and then read those lists.
class NotaPromissoriaTest : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        korvatest::AdminExec(QString::fromUtf8(kCadastro));
        ASSERT_TRUE(pasta.isValid());
        // Installed after the seed and kept for the whole test. It captures this, which is why
        // TearDown has to remove it.
        SetReportPreviewHandler([this](TCustomReport &r) {
            // The report handed over must be the object the global pointer names, which also shows
            // that the pointer is set while the preview runs.
            ASSERT_EQ(&r, static_cast<TCustomReport *>(F_RRelatorioNotaPromissoria));
            // The number is the count of texts so far, so reports shown in one test get separate
            // files: nota0.pdf, nota1.pdf and so on. The copy kept below is named after the append
            // and therefore starts at 1.
            const QString pdf = pasta.filePath(QStringLiteral("nota%1.pdf").arg(textos.size()));
            r.ExportToPdf(pdf);
            // Read after the export, when the pages have been laid out.
            paginas << r.PageCount();
            textos << documentosteste::TextoPdf(pdf);
            documentosteste::GuardaCopia(pdf, QStringLiteral("TF_RRelatorioNotaPromissoria%1.pdf").arg(textos.size()));
        });
    }
    void TearDown() override
    {
        // Removed before the fixture goes away; a report shown later would otherwise call into a
        // destroyed object.
        SetReportPreviewHandler({});
        ModuleTest::TearDown();
    }

    QTemporaryDir pasta;
    // One text for each report shown, not for each note: a single report may hold several notes.
    QStringList textos;
    QList<int> paginas;
};

// Two titles in the key list give one report with two notes, one with settled titles and one
// without.
TEST_F(NotaPromissoriaTest, TheKeyListPrintsANotePerTitleWithItsSettledTitles)
{
    // Key list 0 is the input of MostraNotasPromissorias. It is emptied first so that exactly the
    // two titles added here are printed.
    LimpaClausulaIn(0);
    AdicionaClausulaIn(0, 6911);
    AdicionaClausulaIn(0, 6914);
    MostraNotasPromissorias();
    EXPECT_EQ(F_RRelatorioNotaPromissoria, nullptr) << "the report is freed after the preview";
    // Fatal, because the text is read by index next.
    ASSERT_EQ(textos.size(), 1);
    const QString &t = textos[0];
    // NP-1 is worth what its two receipts settled: 800,00 of T-10 and 434,50 of T-11 make
    // 1.234,50. The title's own value stands beside the settled one, hence 1.000,00 next to
    // 800,00. The due date 05/03/2025 appears in figures and again in words, and the stars are the
    // filler after a text in words.
    EXPECT_TRUE(EmOrdem(t, {
        // NP-1: due date, number and value.
        QStringLiteral("Vencimento 05 de Março de 2025"), QStringLiteral("Nº NP-1"), QStringLiteral("R$1.234,50"),
        // The date in words, then the payee company.
        QStringLiteral("Ao (s) cinco dia(s) do mês de Março do ano de dois mil e vinte e cinco * *"),
        QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA"),
        QStringLiteral("ao Frigorífico Korva Ltda CPF/CNPJ 12345678000195"),
        QStringLiteral("ou à sua ordem, a quantia de mil duzentos e trinta e quatro reais e cinquenta centavos * *"),
        QStringLiteral("em moeda corrente deste país, pagável em Chapecó/SC"),
        QStringLiteral("Emitente: Açougue Central Ltda"), QStringLiteral("Chapecó/SC, 10/02/2025"),
        QStringLiteral("CPF/CNPJ: 11222333000181 RG: 254123456"),
        QStringLiteral("Endereço: Rua Tiradentes 100 - Centro - Xanxerê/SC"),
        // The settled titles, the heading text on the first line only.
        QStringLiteral("Número Título Valor Título Valor Liquidado"),
        QStringLiteral("Nota Promissória referente ao(s) Título(s) : T-10 1.000,00 800,00"),
        QStringLiteral("T-11 500,00 434,50"),
        // NP-2: no receipt linked, the heading and one empty line.
        QStringLiteral("Nº NP-2"), QStringLiteral("R$10,00"),
        QStringLiteral("dez reais * *"),
        QStringLiteral("Número Título Valor Título Valor Liquidado"),
        QStringLiteral("Nota Promissória referente ao(s) Título(s) :"),
    }));
    EXPECT_EQ(t.count(QStringLiteral("Nota Promissória referente")), 2) << "once per note";
    // Looks at the place right after the second settled title, where a heading repeated for each
    // line would show up.
    EXPECT_FALSE(t.contains(QStringLiteral("T-11 500,00 434,50 Nota")));
}

// An empty list is not an error: the report is still shown once, with one page that has neither
// number nor due date.
TEST_F(NotaPromissoriaTest, AnEmptyKeyListPrintsNoNote)
{
    LimpaClausulaIn(0);
    MostraNotasPromissorias();
    ASSERT_EQ(textos.size(), 1);
    EXPECT_EQ(paginas.value(0), 1) << "the report prints without rows";
    EXPECT_FALSE(textos[0].contains(QStringLiteral("Nº"))) << textos[0].toStdString();
    EXPECT_FALSE(textos[0].contains(QStringLiteral("Vencimento")));
}

// Opens the note by document 6940 instead of by title, with key list 0 left alone.
TEST_F(NotaPromissoriaTest, ADocumentsNoteShowsTheTitlesIssuerAndAMissingCity)
{
    MostraNotaPromissoriaRecebimento(6940);
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(EmOrdem(textos[0], {
        QStringLiteral("Vencimento 10 de Abril de 2025"), QStringLiteral("Nº T-20"), QStringLiteral("R$300,00"),
        QStringLiteral("Ao (s) dez dia(s) do mês de Abril do ano de dois mil e vinte e cinco"),
        QStringLiteral("trezentos reais * *"),
        QStringLiteral("Emitente: João da Silva"), QStringLiteral("????, 01/03/2025"),
        QStringLiteral("CPF/CNPJ: 52998224725 RG: 1234567"),
        QStringLiteral("Endereço: Linha São Roque s/n - Interior - /"),
    }));
    EXPECT_FALSE(textos[0].contains(QStringLiteral("Açougue Central"))) << "the issuer, not the customer";
}

// The server's month names do not follow its locale; the receipts' issue
// date spells the month in capitals padded to nine, as the original server.
TEST_F(NotaPromissoriaTest, TheServerSpellsMonthsAndDatesInPortuguese)
{
    // The twelve names are joined in month order into one row, so a single comparison covers the
    // whole year.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT string_agg(KORVA_FIN.NOME_MES(make_date(2025, m, 1)), ',' ORDER BY m) L"
                                    "  FROM generate_series(1, 12) m")),
              QStringList(QStringLiteral("Janeiro,Fevereiro,Março,Abril,Maio,Junho,Julho,Agosto,Setembro,Outubro,"
                                         "Novembro,Dezembro")));
    // The bar appended in the query makes trailing blanks visible. MARÇO has five letters, so four
    // blanks pad it to nine and one more separates it from "de". The time of day must not appear.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT KORVA_FIN.DATA_EXTENSO(TIMESTAMP '2025-03-05 14:00') || '|' L")),
              QStringList(QStringLiteral("05 de MARÇO     de 2025|")));
}

// The text in words fills the first label and goes on on the second, which
// is wider; both end in fillers and neither passes its label's width.
TEST(LinhasExtensoTest, AShortTextIsFilledAndALongOneCarriesOn)
{
    // The test measures with the same font it passes to LinhasExtenso; with another one the width
    // checks below would mean nothing.
    const QFont fonte = ReportFontPt(QStringLiteral("Arial"), 9);
    const QFontMetricsF m = ReportFontMetrics(fonte);
    // Widths of the first and second label, in the unit that the font metrics return.
    const double larguras[] = {520, 700};
    // 999.999.999,99 in words, too long for the first label.
    const QString longo = QStringLiteral("novecentos e noventa e nove milhões novecentos e noventa e nove mil "
                                         "novecentos e noventa e nove reais e noventa e nove centavos");
    // inicio1 and inicio2 are the expected beginnings of the two lines; an empty inicio2 leaves
    // the second beginning unchecked.
    struct Caso {
        QString extenso, inicio1, inicio2;
    };
    // The short text fits the first line, so the second holds filler from its start. For the long
    // one only the beginning of the first line is fixed, because where it breaks depends on the
    // measured width.
    for (const Caso &c : {Caso{QStringLiteral("dez reais"), QStringLiteral("dez reais * *"), QStringLiteral("* *")},
                          Caso{longo, QStringLiteral("novecentos e noventa e nove milhões"), QString()}}) {
        const QStringList l = LinhasExtenso(c.extenso, fonte, larguras[0], larguras[1]);
        // Two lines are expected even when the text needs just one, and both are indexed below.
        ASSERT_EQ(l.size(), 2);
        EXPECT_TRUE(l[0].startsWith(c.inicio1)) << l[0].toStdString();
        if (!c.inicio2.isEmpty())
            EXPECT_TRUE(l[1].startsWith(c.inicio2)) << l[1].toStdString();
        for (int i = 0; i < 2; ++i) {
            // Together these two checks pin the filling from both sides: the line fits its label,
            // and one more " *" would not.
            EXPECT_LE(m.horizontalAdvance(l[i]), larguras[i]);
            EXPECT_GT(m.horizontalAdvance(l[i] + QStringLiteral(" *")), larguras[i]) << "filled to the width";
        }
        // A trailing blank after the last star is accepted too.
        EXPECT_TRUE(l[1].endsWith(QStringLiteral(" *")) || l[1].endsWith(QStringLiteral(" * "))) << l[1].toStdString();
    }
    // The long text: nothing of its words is lost, the rest on the second line.
    const QStringList l = LinhasExtenso(longo, fonte, larguras[0], larguras[1]);
    // The last word of the text must have moved on, which shows that the first line did not take
    // it all.
    EXPECT_FALSE(l[0].contains(QStringLiteral("centavos")));
    // With the stars removed and the blanks collapsed, the two lines joined by a space must equal
    // the input. A word lost, repeated or cut in the middle at the break would make them differ.
    const QString palavras = QString(l[0] + QLatin1Char(' ') + l[1]).remove(QLatin1Char('*')).simplified();
    EXPECT_EQ(palavras, longo);
}

} // namespace
