// The homologation audit of the boleto settings: the key, its comparison,
// and whole generations against the real database with the engine writing
// real PDFs, the desktop intercepted and the divergence report printed.

#include "forms-base/U_Preview.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_Rel_DivergenciaHomologacao.h"
#include "receivables/U_ValidacaoHomologacaoBoleto.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

using korvatest::FormDriver;
using receivertest::Linhas;

// Exercises the audit that compares the settings behind a boleto with an approved, scrambled
// reference. The first group works on keys in memory: they are built or joined, scrambled, then
// compared part by part. The second drives the generation form through Gera against rows that
// SetUp deletes and inserts again, then reads the outcome back by SQL. What ties the steps of a
// test together is the homologacao_boleto row of species 9540 and account 95401: whether it
// exists, its flag and its stored key decide if a generation is left alone, stores a reference or
// is refused. Message and modal expectations must be set on the FormDriver before Gera runs.
void PrintTo(const QString &s, std::ostream *os);

namespace {

// ---------------------------------------------------------------------------
// The key and its comparison

QStringList Partes(int n, const QString &prefixo = QStringLiteral("v"))
{
    // Values count from 1 while list indexes count from 0, so with the default prefix index 7
    // holds "v8" and index 20 holds "v21".
    QStringList p;
    for (int i = 1; i <= n; ++i)
        p << prefixo + QString::number(i);
    return p;
}

// Feeds MontaChaveBoleto from lambdas and literals, so the position of a part can be checked
// without a database. The positions matter because stored references are compared by index: moving
// a part would make old references diverge.
TEST(ChaveHomologacao, TheKeyOfVersionOneHasFiftyEightPartsInItsOrder)
{
    // Just three columns are filled. For any other name value() returns an invalid QVariant, so
    // the builder still has to emit an empty part to keep the count.
    QVariantMap titulo;
    titulo[QStringLiteral("NUMERO_DOCUMENTO_BOLETO")] = QStringLiteral("N");
    titulo[QStringLiteral("LOCAL_PAGAMENTO")] = QStringLiteral("PAGÁVEL EM QUALQUER BANCO");
    titulo[QStringLiteral("FLAG_MENSAGEM")] = QStringLiteral("1");
    TFontesChaveBoleto fontes;
    fontes.Titulo = [titulo](const QString &c) { return titulo.value(c); };
    // Answers "1" to whatever parameter name is asked, which is where part 41 gets its value.
    fontes.ParametrosFinanceiro = [](const QString &) { return QVariant(QStringLiteral("1")); };
    // The key takes the template and not the text of one title: the tag stays unexpanded in part
    // 42 and the line break is dropped, giving "Obs.NF <numero nota>.".
    fontes.ObservacaoBoleto = QStringLiteral("Obs.\r\nNF <numero nota>.");
    fontes.PostoAgencia = QStringLiteral("07");
    // This one string already carries five separators, so inside the key it spreads over six
    // parts, 46 to 51: "1234", "5", "", "", "9" and "". The pipe at its end yields the last, empty
    // one. With fewer pipes here, the parts after it would shift.
    fontes.DadosAgenciaBoleto = QStringLiteral("1234|5|||9|");
    const QString chave = MontaChaveBoleto(fontes);
    const QStringList partes = SeparaTexto(chave, QStringLiteral("|"));
    // An assertion and not an expectation, because the fixed indexes below would run past the end
    // of a shorter list.
    ASSERT_EQ(partes.size(), PartesChaveBoleto);
    EXPECT_EQ(partes[0], QStringLiteral("N"));
    EXPECT_EQ(partes[7], QStringLiteral("PAGÁVEL EM QUALQUER BANCO"));
    EXPECT_EQ(partes[41], QStringLiteral("1"));   // the delivery receipt of the financial parameters
    EXPECT_EQ(partes[42], QStringLiteral("Obs.NF <numero nota>."));
    EXPECT_EQ(partes[43], QStringLiteral("07"));
    EXPECT_EQ(partes.mid(46, 6), QStringList({"1234", "5", "", "", "9", ""}));
    EXPECT_EQ(partes[52], QString());   // no sales parameters: empty
    EXPECT_EQ(partes[57], QStringLiteral("1"));

    // The reference round-trips through the scrambler and compares equal.
    const QString referencia = EmbaralhaTexto(QStringLiteral("E"), chave, QString());
    EXPECT_NE(referencia, chave);
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), referencia, QString()), chave);
    // The argument order matters: the scrambled reference goes first, the current key in plain
    // text second.
    EXPECT_TRUE(ComparaCamposChave(referencia, chave).isEmpty());

    // Labels share their index with the parts. If the two lists drifted apart, a divergence would
    // be reported under the name of another field.
    const auto &rotulos = RotulosChaveBoleto();
    EXPECT_EQ(rotulos[7], QStringLiteral("Local Pagamento"));
    EXPECT_EQ(rotulos[46], QStringLiteral("Agencia Default"));
    EXPECT_EQ(rotulos[57], QStringLiteral("Exibir Aviso de Término da Faixa"));
}

// Each case sets a reference against the same current key of 58 parts. When the counts agree, the
// differing parts are listed; when they do not, a single entry gives the two counts and no part is
// compared.
TEST(ChaveHomologacao, DivergencesArePartByPartOrTheCountOfParts)
{
    const QString atual = Partes(58).join(u'|');
    QStringList mudada = Partes(58);
    mudada[7] = QStringLiteral("v8 ");   // blanks count
    mudada[20] = QStringLiteral("V21");  // so does case
    // Builds a reference the way the program stores it: parts joined by pipes, then scrambled.
    const auto ref = [](const QStringList &p) { return EmbaralhaTexto(QStringLiteral("E"), p.join(u'|'), QString()); };
    struct Caso {
        const char *nome;
        QString referencia;
        // Each entry holds the field label, the old value from the reference and the new value
        // from the current key, in that order. The list is compared in sequence too, so index 7
        // must come before index 20.
        QList<TDivergenciaChave> esperado;
    };
    // The counts shown are one less than the number of parts: 57 parts read as 56 and 58 as 57. A
    // missing or unreadable reference has no parts and therefore reads as -1.
    const Caso casos[] = {
        {"equal", ref(Partes(58)), {}},
        {"two parts", ref(mudada),
         {{QStringLiteral("Local Pagamento"), QStringLiteral("v8 "), QStringLiteral("v8")},
          {QStringLiteral("Código Cedente"), QStringLiteral("V21"), QStringLiteral("v21")}}},
        {"57 parts", ref(Partes(57)), {{kDivergenciaQuantidadeChave, QStringLiteral("56"), QStringLiteral("57")}}},
        {"no reference", QString(), {{kDivergenciaQuantidadeChave, QStringLiteral("-1"), QStringLiteral("57")}}},
        {"not scrambled", QStringLiteral("XYZ-not-hex"),
         {{kDivergenciaQuantidadeChave, QStringLiteral("-1"), QStringLiteral("57")}}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ComparaCamposChave(c.referencia, atual), c.esperado) << c.nome;
}

// Guards against false refusals. If the unscrambled reference were simply compared with the raw
// current text, an observation with such characters would diverge at every generation although
// nobody had changed it.
TEST(ChaveHomologacao, TextTheScramblerCannotKeepDoesNotDivergeWhileUnchanged)
{
    // Quotes and a dash pasted into an observation lie beyond the scrambler's
    // character codes: they do not come back as they went in.
    QStringList partes = Partes(58);
    partes[42] = QStringLiteral("Após o vencimento – cobrar “multa”.");
    const QString chave = partes.join(u'|');
    const QString referencia = EmbaralhaTexto(QStringLiteral("E"), chave, QString());
    // Checks the premise first. Were the scrambler to keep these characters, the next expectation
    // would pass without proving anything.
    ASSERT_NE(EmbaralhaTexto(QStringLiteral("D"), referencia, QString()), chave);
    EXPECT_TRUE(ComparaCamposChave(referencia, chave).isEmpty());
    // A real change of that part still diverges, shown as it now reads.
    partes[42] = QStringLiteral("Após o vencimento – cobrar “juros”.");
    // The word inside the quotes changes from "multa" to "juros", letters the scrambler can keep,
    // so exactly one part differs. The new value must come from the current text, with its dash
    // and quotes intact, and not from a scrambled copy.
    const QList<TDivergenciaChave> d = ComparaCamposChave(referencia, partes.join(u'|'));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d.first().Campo, QStringLiteral("Observação"));
    EXPECT_EQ(d.first().ValorNovo, QStringLiteral("Após o vencimento – cobrar “juros”."));
}

// ---------------------------------------------------------------------------
// Against the real database

using receivertest::Desktop;

// Runs pdftotext with "-" as its output file, so the text arrives on standard output. If the
// program cannot be started the result is empty, and the searches for the expected words fail.
QString PdfTexto(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QString kEmHomologacao = QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!");
const QString kQuantidade = QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!");

// Gives each test the same start: titles 95401 and 95402, both of species 9540 and account 95401,
// with no homologacao_boleto row for that pair. A test that needs one adds it through Par.
class HomologacaoBoleto : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // Clearing comes first, so leftovers of an interrupted run do no harm. Deletes go from
        // dependent rows to the rows they refer to, inserts the other way round. Company 98, bank
        // 107 and the agency may already exist, hence ON CONFLICT. The bank is then updated as
        // well, since an existing row could hold other settings and those would enter the key.
        korvatest::AdminExec(QStringLiteral(R"SQL(
DELETE FROM korva_fin.divergencia_homologacao_boleto WHERE id_especie_cobranca IN (9540, 9541);
DELETE FROM korva_fin.historico_homologacao WHERE id_especie_cobranca IN (9540, 9541);
DELETE FROM korva_fin.homologacao_boleto WHERE id_especie_cobranca IN (9540, 9541);
DELETE FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 95401 AND 95410;
DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 95401 AND 95410;
DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente = 95401;
DELETE FROM korva_mat.nota_saida WHERE sequencial_nota_saida = 95401;
DELETE FROM korva_ven.pedido WHERE sequencial_pedido = 95401;
DELETE FROM korva_fin.agencia WHERE sequencial_agencia = 95401;
DELETE FROM korva_fin.especie_cobranca WHERE id_especie_cobranca = 9540;
DELETE FROM korva_fin.carteira WHERE codigo_carteira = 9540;
DELETE FROM korva_fin.cliente WHERE codigo_cliente = 9541;
DELETE FROM korva_fin.cep WHERE cep = '88000-541';
DELETE FROM korva_fin.cidade WHERE codigo_cidade = 9540;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES (98, 'Frigorífico Geração', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (107, 'Banco que emite como o Bradesco') ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE korva_fin.banco SET tipo_numeracao_boleto = 'C', numero_documento_boleto = NULL, observacao_boleto = NULL,
  local_pagamento = 'PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO', sequencial_conta_corrente = NULL WHERE codigo_banco = 107;
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (9540, 'Concórdia', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade) VALUES ('88000-541', 9540, 9540);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, tipo_pessoa, endereco, numero, bairro, cep)
  VALUES (9541, 'Açougue Homologação Ltda', '98.765.432/0001-10', 'J', 'Rua H', '1', 'Centro', '88000-541');
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao) VALUES (9540, 'Simples', '09');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira)
  VALUES (9540, 'Cobrança homologada', 'CO', 107, 9540);
INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, digito_agencia, nome)
  VALUES (107, '9541', 95401, '0', 'Agência Centro') ON CONFLICT (codigo_banco, codigo_agencia) DO NOTHING;
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_empresa,
  numero_conta, digito, nome, codigo_cedente, digito_cedente, numero_boleto, utiliza_cobrebemx) VALUES
  (95401, 95401, 107, 98, '45678', '9', 'Cobrança Frigorífico', '1234567', '8', 0, 0);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, codigo_cliente,
  data_emissao, data_vencimento, id_especie_cobranca, codigo_banco, sequencial_conta_corrente, situacao_aprovacao)
  VALUES (95401, 98, 'H-1', 150.00, 9541, '2026-12-01', '2027-01-10', 9540, 107, 95401, NULL),
         (95402, 98, 'H-2', 250.00, 9541, '2026-12-01', '2027-02-10', 9540, 107, 95401, NULL);
)SQL"));
        form = new TF_eVixImpressaoBoleto(nullptr);
        form->Imprimir = 0;
    }
    void TearDown() override
    {
        // Other tests of the program issue through the same bank without a template.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET observacao_boleto = NULL WHERE codigo_banco = 107"));
        // The form is released before the base class takes down the environment it was created in.
        TComponent::Free(form);
        ModuleTest::TearDown();
    }
    // The flag is passed as SQL text so that "NULL" can be written besides "0" and "1". An empty
    // key is stored as NULL; any other is quoted as it stands, so it must not contain an
    // apostrophe.
    static void Par(const char *homologado, const QString &chave = QString())
    {
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.homologacao_boleto (id_especie_cobranca, "
                                            "sequencial_conta_corrente, homologado, chave_boleto) VALUES (9540, 95401, %1, %2)")
                                 .arg(QString::fromLatin1(homologado),
                                      chave.isEmpty() ? QStringLiteral("NULL") : u'\'' + chave + u'\''));
    }
    // The title reaches the form through IN-clause list 10 and not as an argument. The list is
    // emptied first, otherwise a second call in the same test would still carry the previous
    // title. The result is false when the generation is refused on screen; in batch mode the
    // refusal leaves as an exception instead.
    bool Gera(double titulo)
    {
        LimpaClausulaIn(10);
        AdicionaClausulaIn(10, titulo);
        return form->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, TDateTime::FromDate(QDate(2026, 12, 17)),
                                 QStringLiteral("Emissão"), true, false, false);
    }
    static QString Contagem(const char *sql) { return Linhas(QString::fromLatin1(sql)).value(0); }
    // Reads the rows of the pair whatever session wrote them, with columns joined by pipes. The
    // title is included so a test can tell which generation left a row.
    static QStringList Divergencias()
    {
        return Linhas(QStringLiteral("SELECT sequencial_titulo_receber, campo_alterado, valor_antigo, valor_novo "
                                     "FROM korva_fin.divergencia_homologacao_boleto WHERE id_especie_cobranca = 9540 "
                                     "AND sequencial_conta_corrente = 95401 ORDER BY campo_alterado"));
    }
    // Tells two cases apart: "<null>" means the row exists without a key, an empty string means
    // there is no row.
    static QString Chave()
    {
        return Linhas(QStringLiteral("SELECT chave_boleto FROM korva_fin.homologacao_boleto WHERE id_especie_cobranca = 9540"))
            .value(0);
    }

    TF_eVixImpressaoBoleto *form = nullptr;
};

// Without a homologacao_boleto row the audit has nothing to compare: the boleto is made, no
// history is written and no divergence is deleted.
TEST_F(HomologacaoBoleto, APairWithoutRowShowsNothingAndKeepsOtherRows)
{
    // Rows that are not this check's to delete: another session's of the same
    // pair, and the session's own of another pair.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.divergencia_homologacao_boleto (sequencial_conta_corrente, id_especie_cobranca, "
        "sequencial_titulo_receber, campo_alterado, sessao) VALUES (95401, 9540, 95401, 'Outra estação', 'outra-sessao')"));
    {
        // Inserted through the application's own connection and without a SESSAO value, so the row
        // gets this session's. The query further down confirms it: the comparison with
        // 'outra-sessao' gives "f", where a null would have shown as "<null>".
        TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
        TQuery q(QString(), QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, "
                                   "ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO) "
                                   "VALUES (95401, 9541, 95401, 'Outro par')"));
        q.ExecSQL();
        unidade.Commit();
    }
    Desktop desktop;
    FormDriver driver;   // no message at all
    EXPECT_TRUE(Gera(95401));
    EXPECT_TRUE(driver.MessagesSeen().empty());
    EXPECT_FALSE(form->VDivergenciaHomologacao);
    EXPECT_EQ(Contagem("SELECT count(*) FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 95401"),
              QStringLiteral("1"));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT campo_alterado, sessao = 'outra-sessao' FROM korva_fin.divergencia_homologacao_boleto "
                                    "WHERE id_especie_cobranca IN (9540, 9541) ORDER BY 1")),
              QStringList({QStringLiteral("Outra estação|t"), QStringLiteral("Outro par|f")}));
    EXPECT_EQ(Contagem("SELECT count(*) FROM korva_fin.historico_homologacao WHERE id_especie_cobranca = 9540"),
              QStringLiteral("0"));
    // The session sees its own divergence only.
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
}

// While the flag is NULL or 0 the pair is still being approved, so a generation warns, goes ahead
// and records itself. The second pass starts from the 0 left by the first and must behave in the
// same way.
TEST_F(HomologacaoBoleto, APairInHomologationStoresTheReferenceAtEveryGeneration)
{
    Par("NULL");
    Desktop desktop;
    for (double titulo : {95401.0, 95402.0}) {
        // A new driver for each title, so that the count of one message belongs to that generation
        // alone.
        FormDriver driver;
        driver.ExpectMessage(kEmHomologacao);
        EXPECT_TRUE(Gera(titulo));
        ASSERT_EQ(driver.MessagesSeen().size(), 1u);
        const TMessageRequest &caixa = driver.MessagesSeen().front().request;
        EXPECT_EQ(caixa.caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(caixa.type, mtWarning);
        EXPECT_FALSE(form->VDivergenciaHomologacao);
    }
    const QString usuario = UsuarioBanco();
    EXPECT_EQ(Linhas(QStringLiteral("SELECT sequencial_titulo_receber, tipo, usuario, data IS NOT NULL "
                                    "FROM korva_fin.historico_homologacao WHERE id_especie_cobranca = 9540 "
                                    "AND sequencial_conta_corrente = 95401 ORDER BY id_historico_homologacao")),
              QStringList({QStringLiteral("95401|B|%1|t").arg(usuario), QStringLiteral("95402|B|%1|t").arg(usuario)}));
    // One row comes back, so the pair's row was updated in place. Its flag went from NULL to 0,
    // and the version, user and time of the key were filled.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT homologado, versao_chave_boleto, usuario_chave_boleto, "
                                    "data_chave_boleto IS NOT NULL FROM korva_fin.homologacao_boleto WHERE id_especie_cobranca = 9540")),
              QStringList{QStringLiteral("0|1|%1|t").arg(usuario)});
    EXPECT_EQ(Contagem("SELECT count(*) FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber IN (95401, 95402)"),
              QStringLiteral("2"));
    // The reference unscrambles into the 58 parts of the settings.
    const QStringList partes = SeparaTexto(EmbaralhaTexto(QStringLiteral("D"), Chave(), QString()), QStringLiteral("|"));
    ASSERT_EQ(partes.size(), PartesChaveBoleto);
    EXPECT_EQ(partes[7], QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    // The assignor code comes from the account inserted in SetUp, without its check digit 8.
    EXPECT_EQ(partes[20], QStringLiteral("1234567"));
    EXPECT_EQ(partes[46], QStringLiteral("9541"));
}

// Follows one pair through its life: reference stored, pair approved, generation with equal
// settings, a changed setting refused on screen and in batch, and the setting restored. The steps
// depend on each other, since the reference kept by the first generation serves all the later
// comparisons.
TEST_F(HomologacaoBoleto, AHomologatedPairWhoseSettingsChangedGetsNoBoleto)
{
    Par("0");
    Desktop desktop;
    {
        FormDriver driver;
        driver.ExpectMessage(kEmHomologacao);
        EXPECT_TRUE(Gera(95401));
    }
    // Changes just the flag. The key stored by the generation above stays and becomes the approved
    // reference.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.homologacao_boleto SET homologado = 1 WHERE id_especie_cobranca = 9540"));
    {
        // Unchanged: no divergence, the boleto is made.
        FormDriver driver;
        EXPECT_TRUE(Gera(95402));
        EXPECT_TRUE(driver.MessagesSeen().empty());
        EXPECT_TRUE(Divergencias().isEmpty());
    }
    // The payment place is part 7 of the key, so this single update must give a single divergence.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET local_pagamento = 'PAGÁVEL SOMENTE NO BANCO' WHERE codigo_banco = 107"));
    const QString boletos = QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber IN (95401, 95402)");
    // Title, field, old value from the reference, new value from the bank as it is now.
    const QStringList esperado = {
        QStringLiteral("95401|Local Pagamento|PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|PAGÁVEL SOMENTE NO BANCO")};

    // The single road: the error, then the report; no PDF is made.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("divergencias.pdf"));
    {
        FormDriver driver;
        driver.ExpectMessage(kChaveInvalidaHomologacao);
        // The report has to be printed inside this callback: its form exists while the preview is
        // open and is gone once Gera returns, as the null check further down shows.
        driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *preview) {
            ASSERT_NE(F_Rel_DivergenciaHomologacao, nullptr);
            TppReport *r = F_Rel_DivergenciaHomologacao->ppR_DivergenciaHomologacao.get();
            r->DeviceType = dtPDF;
            r->TextFileName = pdf;
            // A print dialog would be one more window, and the driver has no expectation for it.
            r->ShowPrintDialog = false;
            r->Print();
            // Ends the preview, without which the modal loop would keep Gera from returning.
            preview->SetModalResult(mrCancel);
        });
        // Counted just before the attempt, so the later comparison shows that the refusal added no
        // boleto row.
        const int antes = Linhas(boletos).value(0).toInt();
        EXPECT_FALSE(Gera(95401));
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtError);
        EXPECT_TRUE(form->VDivergenciaHomologacao);
        EXPECT_EQ(Linhas(boletos).value(0).toInt(), antes);
        EXPECT_TRUE(desktop.chamadas.size() == 2u);   // the two boletos made before, none now
    }
    EXPECT_EQ(F_Rel_DivergenciaHomologacao, nullptr);
    EXPECT_EQ(Divergencias(), esperado);
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
    const QString texto = PdfTexto(pdf);
    // Keeps a copy for viewing when the variable is set, because the temporary folder is removed
    // with its object at the end of the test.
    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
        QFile::copy(pdf, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Rel_DivergenciaHomologacao.pdf")));
    // The old payment place is looked for in two pieces, so the check holds even if the report
    // column wraps it over two lines.
    for (const char *parte : {"Divergências Homologação Boleto", "Empresa:", "(98)Frigorífico Geração", "Banco:",
                              "107 - Banco que emite como o Bradesco", "Agência:", "9541 - Agência Centro",
                              "Conta Corrente:", "45678-9 - Cobrança Frigorífico", "Espécie Cobrança:",
                              "9540 - Cobrança homologada", "Campo Alterado", "Valor Antigo", "Valor Novo",
                              "Local Pagamento", "PAGÁVEL EM QUALQUER BANCO", "ATÉ O VENCIMENTO", "PAGÁVEL SOMENTE NO BANCO",
                              "TAVOLERE Software", "Usuário:", "Emissão:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();

    // The batch: the text is raised for the title's inconsistency, nothing shown.
    {
        FormDriver driver;
        // Switches the form from showing the refusal to raising it, so the caller can record the
        // text against the title. The driver therefore expects no message and no preview.
        form->ImpressaoBoletoPelaTelaTituloReceber = true;
        // EAbort is a kind of Exception, so its handler must come first; after the general one it
        // would never be reached, and a silent abort would not be reported as such.
        try {
            Gera(95402);
            ADD_FAILURE() << "no refusal";
        } catch (const EAbort &) {
            ADD_FAILURE() << "silent abort";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), kChaveInvalidaHomologacao);
        }
        // The form is shared by the whole test, so the flag is put back before the next
        // generation, which must take the on-screen road again.
        form->ImpressaoBoletoPelaTelaTituloReceber = false;
        EXPECT_TRUE(form->VDivergenciaHomologacao);
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
    // The second check replaced the first's rows.
    EXPECT_EQ(Divergencias(), QStringList({QStringLiteral("95402|Local Pagamento|PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|"
                                                          "PAGÁVEL SOMENTE NO BANCO")}));

    // Put back as approved: the check empties the pair's divergences and the boleto is made.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET local_pagamento = 'PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO' "
                                        "WHERE codigo_banco = 107"));
    {
        FormDriver driver;
        EXPECT_TRUE(Gera(95402));
        // The form was left with true by the refusal; the flag is worked out anew at each
        // generation.
        EXPECT_FALSE(form->VDivergenciaHomologacao);
    }
    EXPECT_TRUE(Divergencias().isEmpty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
}

// Uses an approved pair whose reference has 57 parts, as if stored under a shorter key. The parts
// cannot be matched by position, so the refusal rests on the count alone.
TEST_F(HomologacaoBoleto, AReferenceOfAnotherPartCountIsOneDivergenceAndAnError)
{
    QStringList antigas;
    for (int i = 0; i < 57; ++i)
        antigas << QStringLiteral("x");
    Par("1", EmbaralhaTexto(QStringLiteral("E"), antigas.join(u'|'), QString()));
    Desktop desktop;
    FormDriver driver;
    // Two boxes and then the preview: the warning about the count comes from the comparison, the
    // refusal from the generation that follows it.
    driver.ExpectMessage(kQuantidade);
    driver.ExpectMessage(kChaveInvalidaHomologacao);
    driver.ExpectModal(QStringLiteral("Visualização"), [](TForm *preview) { preview->SetModalResult(mrCancel); });
    EXPECT_FALSE(Gera(95401));
    ASSERT_TRUE(driver.Done());
    const TMessageRequest &caixa = driver.MessagesSeen().front().request;
    EXPECT_EQ(caixa.caption, QStringLiteral(".:: Erro ::."));
    EXPECT_EQ(caixa.type, mtWarning);
    // Reads 56 and 57 for 57 and 58 parts, the same counting as in the comparison tests.
    EXPECT_EQ(Divergencias(), QStringList{QStringLiteral("95401|") + kDivergenciaQuantidadeChave + QStringLiteral("|56|57")});
    // The refusal came before any file was handed to the desktop.
    EXPECT_TRUE(desktop.chamadas.isEmpty());
}

// When the caller has already opened a transaction, the audit must leave its end to the caller. A
// commit inside would keep a reference and a history row for a generation that the caller later
// undoes.
TEST_F(HomologacaoBoleto, TheCheckJoinsTheOpenersTransactionAndCommitsNothing)
{
    Par("NULL");
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    Desktop desktop;
    {
        FormDriver driver;
        driver.ExpectMessage(kEmHomologacao);
        db->StartTransaction();
        EXPECT_TRUE(Gera(95401));
        // Nothing is visible outside the opener's transaction yet.
        EXPECT_EQ(Chave(), QStringLiteral("<null>"));
        EXPECT_EQ(Contagem("SELECT count(*) FROM korva_fin.historico_homologacao WHERE id_especie_cobranca = 9540"),
                  QStringLiteral("0"));
        // Gera succeeded, yet the transaction is still open: it was neither committed nor rolled
        // back on the way.
        EXPECT_TRUE(db->InTransaction());
        db->Rollback();
    }
    EXPECT_EQ(Chave(), QStringLiteral("<null>"));
    // The flag is NULL again and not 0, so its change was part of the same transaction as the key
    // and the history.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT homologado FROM korva_fin.homologacao_boleto WHERE id_especie_cobranca = 9540")),
              QStringList{QStringLiteral("<null>")});
    EXPECT_EQ(Contagem("SELECT count(*) FROM korva_fin.historico_homologacao WHERE id_especie_cobranca = 9540"),
              QStringLiteral("0"));
}

// The instruction text as generation stores it, the tags read from the
// database.
using InstrucaoGerada = HomologacaoBoleto;

TEST_F(InstrucaoGerada, TheStoredLinesAreTheSentencesOfTheExpandedTemplate)
{
    // The raw literal passes \r\n untouched and PostgreSQL's E'' string turns it into a real line
    // break. The relationship row ties title 95401 to order 777 and invoice 123; title 95402 gets
    // none. The protest days come from the portfolio, so both titles share them.
    korvatest::AdminExec(QStringLiteral(R"SQL(
UPDATE korva_fin.carteira SET dias_protesto = 5 WHERE codigo_carteira = 9540;
UPDATE korva_fin.banco SET observacao_boleto = E'Pagável até o vencimento. Após <dias protesto> dias protestar.\r\n'
  'NF <numero nota>. Pedido <numero pedido>. Cliente <codigo cliente>.' WHERE codigo_banco = 107;
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente) VALUES (95401, 777, 98, 9541);
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido)
  VALUES (95401, 98, 123, 95401);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida) VALUES (95401, 95401, 95401, 95401);
)SQL"));
    Desktop desktop;
    // The pair has no homologacao_boleto row here, so no warning is expected.
    FormDriver driver;
    EXPECT_TRUE(Gera(95401));
    EXPECT_TRUE(Gera(95402));   // no invoice, no order
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT sequencial_titulo_receber, linha_instrucao_1, linha_instrucao_2, linha_instrucao_3, "
                  "linha_instrucao_4, linha_instrucao_5, linha_instrucao_6, linha_instrucao_7, linha_instrucao_8 "
                  "FROM korva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber IN (95401, 95402) ORDER BY 1")),
              QStringList({QStringLiteral("95401|Pagável até o vencimento.|Após 5 dias protestar.|NF 123.|Pedido 777.|"
                                          "Cliente 9541.|<null>|<null>|<null>"),
                           QStringLiteral("95402|Pagável até o vencimento.|Após 5 dias protestar.|NF .|Pedido .|"
                                          "Cliente 9541.|<null>|<null>|<null>")}));
}

} // namespace
