// The collection-file holder: its list of titles, the dispatch of
// remittances and returns to the bank of the file with their refusals, and
// the plain-text report compared whole.

#include "boleto/kzCobArquivo.h"
#include "boleto/kzCobRegras.h"

#include "boleto/tests/ArquivoCobrancaTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace arquivo_teste;

// Hidden entries are listed too, so the tests that expect an empty directory also catch a
// dot-named file left behind by a refused or unsupported remittance.
QStringList ArquivosEm(const QTemporaryDir &pasta)
{
    return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);
}

// Each pair is a starting column, counted from 1, and the text to put there: six digits at 395
// fill columns 395 to 400, the end of the record.
QString Registro400(std::initializer_list<std::pair<int, QString>> campos) { return Registro(400, campos); }

// The header of a 400-column return for the given bank code. The holder must take the bank from
// columns 77 to 79, so changing this argument alone steers the dispatch. The other values come
// back in the report test: 00042 as file number 42, and 161225 as 16/12/2025.
QString HeaderRetorno(const char *banco)
{
    return Registro400({{1, QStringLiteral("02RETORNO01COBRANCA")},
                        {47, QStringLiteral("FRIGORIFICO SUL LTDA")},
                        {77, QLatin1String(banco)},
                        {95, QStringLiteral("161225")},
                        {109, QStringLiteral("00042")},
                        {395, QStringLiteral("000001")}});
}

// One settled title (occurrence 06) with every amount given in cents and zero-padded to 13 digits,
// so 0000000123456 is 1.234,56. The report test spells out what is read from these columns, so a
// change here must be carried into its expected lines. The record sits between header and trailer,
// hence sequence 2 in the three-line files.
QString Detalhe(int sequencia)
{
    return Registro400({{1, QStringLiteral("102")},
                        {4, QStringLiteral("12345678000195")},
                        {18, QStringLiteral("0123")},
                        {24, QStringLiteral("456789")},
                        {38, QStringLiteral("TIT-0001")},
                        {63, QStringLiteral("00012345")},
                        {83, QStringLiteral("109")},
                        {109, QStringLiteral("06")},
                        {153, QStringLiteral("0000000123456")},
                        {174, QStringLiteral("01")},
                        {176, QStringLiteral("0000000000250")},
                        {215, QStringLiteral("0000000000003")},
                        {228, QStringLiteral("0000000000100")},
                        {241, QStringLiteral("0000000000200")},
                        {267, QStringLiteral("0000000000041")},
                        {280, QStringLiteral("0000000000007")},
                        {296, QStringLiteral("161225")},
                        {325, QStringLiteral("JOSE DA CONCEICAO")},
                        {395, Seq(sequencia)}});
}

// The closing record, type 9 in column 1. The sequence must count the header: 2 straight after it,
// 3 when one detail comes between.
QString Trailer(int sequencia)
{
    return Registro400({{1, QStringLiteral("9")}, {395, Seq(sequencia)}});
}

// The least a title needs for these dispatch tests: the bank code picks the class, the rest is
// filler. The amount is 1000 cents, that is 10,00.
void TituloDoBanco(TkzTitulo &t, const char *banco)
{
    t.Cedente.ContaBancaria.Banco.Codigo = banco;
    t.NossoNumero = "123";
    t.SeuNumero = "A1";
    t.ValorDocumento = Currency::FromCents(1000);
}

// A bank registered by the tests alone: a class that offers no
// collection-file operation.
class TkzBancoSemArquivo final : public TkzClasseBanco {
public:
    QString GetNomeBanco() const override { return QStringLiteral("SEM ARQUIVO"); }
};

// Both tests that use code 990 call this themselves, so each also works when run alone. In a full
// run the same class is therefore registered twice in one process under the same code, which
// registration has to accept.
void RegistrarBancoSemArquivo()
{
    kzcob::RegistrarClasse<TkzBancoSemArquivo>("990");
}

// ---------------------------------------------------------------------------
// The list of titles

class TTituloEspecial : public TkzTitulo {
public:
    // Counts destructions, including those made through a pointer to the base class, which is how
    // the list holds its titles. Plain TkzTitulo objects leave the counter alone, so the table's
    // totals cover levels 1 and 2 of Novo.
    ~TTituloEspecial() override { ++liberados; }
    static int liberados;
};
int TTituloEspecial::liberados = 0;

// Adds nothing but a further level of inheritance, so that an exact type match and a match with
// descendants give different answers. Its objects are counted by the inherited destructor, once
// each.
class TTituloMaisEspecial : public TTituloEspecial {};

// Makes a title of the class chosen by nivel: 2 for the most derived, 1 for the special one, any
// other value for the plain base. The caller owns it until it is moved into a list.
std::unique_ptr<TkzTitulo> Novo(const char *seuNumero, int nivel = 0)
{
    std::unique_ptr<TkzTitulo> t;
    if (nivel == 2) t = std::make_unique<TTituloMaisEspecial>();
    else if (nivel == 1) t = std::make_unique<TTituloEspecial>();
    else t = std::make_unique<TkzTitulo>();
    t->SeuNumero = QLatin1String(seuNumero);
    return t;
}

// Turns the list's order into one string, such as "C,proprio,B", so a row can check contents and
// positions together. An empty list gives an empty string.
QString Ordem(const TkzTituloList &lista)
{
    QStringList nomes;
    for (int i = 0; i < lista.Count(); ++i) nomes << lista[i].SeuNumero;
    return nomes.join(QLatin1Char(','));
}

// One step on the shared list, with the state expected after it: the step's own result, the order
// of the titles, and the running total of special titles freed.
struct ListaCase {
    const char *operacao;
    std::function<int(TkzTituloList &)> executar;
    int resultado;
    const char *ordem;
    int liberados;   // special titles freed so far
};

// The rows form a sequence on a single list, each starting from what the row before left. Moving,
// adding or removing a row changes the expected order and freed count of those after it.
TEST(TkzTituloList, OperationsAsATable)
{
    TkzTitulo proprio;
    proprio.SeuNumero = "proprio";
    proprio.DataJuliana = "1314";
    proprio.ValorCobrado = Currency::FromCents(5);
    // Filled in by the insert rows when they run and captured by reference, so the later Remove
    // row sees the pointer. They don't own the titles; once a title has been freed, its pointer
    // must not be followed.
    TkzTitulo *inseridoB = nullptr;
    TkzTitulo *inseridoC = nullptr;
    // The counter is static and outlives the test, so it has to start from zero here for the
    // totals to hold when the test is repeated in one process.
    TTituloEspecial::liberados = 0;

    // After the inserts the list holds C (level 2), proprio (plain) and B (level 1), so an exact
    // search for the special class finds 2, while one with descendants finds 0. The freed total
    // goes to 1 when B is removed and 2 when D replaces C. Putting E over the plain copy adds
    // nothing, nor does setting E onto its own place, where a second unique_ptr names a title the
    // list already holds. Clear then frees D, uncounted, and E, giving 3.
    const ListaCase casos[] = {
        {"Add copies", [&](TkzTituloList &l) { return l.Add(proprio); }, 0, "proprio", 0},
        {"Insert at the end", [&](TkzTituloList &l) { auto t = Novo("B", 1); inseridoB = t.get(); l.Insert(1, std::move(t)); return l.IndexOf(inseridoB); }, 1, "proprio,B", 0},
        {"Insert at the front", [&](TkzTituloList &l) { auto t = Novo("C", 2); inseridoC = t.get(); l.Insert(0, std::move(t)); return l.IndexOf(inseridoC); }, 0, "C,proprio,B", 0},
        {"IndexOf the caller's title", [&](TkzTituloList &l) { return l.IndexOf(&proprio); }, -1, "C,proprio,B", 0},
        {"FindInstanceOf exact base", [](TkzTituloList &l) { return l.FindInstanceOf<TkzTitulo>(true); }, 1, "C,proprio,B", 0},
        {"FindInstanceOf exact special", [](TkzTituloList &l) { return l.FindInstanceOf<TTituloEspecial>(true); }, 2, "C,proprio,B", 0},
        {"FindInstanceOf with descendants", [](TkzTituloList &l) { return l.FindInstanceOf<TTituloEspecial>(false); }, 0, "C,proprio,B", 0},
        {"FindInstanceOf from an index", [](TkzTituloList &l) { return l.FindInstanceOf<TTituloEspecial>(false, 1); }, 2, "C,proprio,B", 0},
        {"FindInstanceOf past the end", [](TkzTituloList &l) { return l.FindInstanceOf<TkzTitulo>(false, 3); }, -1, "C,proprio,B", 0},
        {"FindInstanceOf none", [](TkzTituloList &l) { return l.FindInstanceOf<TTituloMaisEspecial>(true, 1); }, -1, "C,proprio,B", 0},
        {"Remove frees", [&](TkzTituloList &l) { return l.Remove(inseridoB); }, 2, "C,proprio", 1},
        {"Remove absent", [&](TkzTituloList &l) { return l.Remove(&proprio); }, -1, "C,proprio", 1},
        {"SetItem frees the replaced", [](TkzTituloList &l) { l.SetItem(0, Novo("D")); return l.Count(); }, 2, "D,proprio", 2},
        {"SetItem of its own title keeps it", [](TkzTituloList &l) { auto t = Novo("E", 1); TkzTitulo *p = t.get(); l.SetItem(1, std::move(t)); l.SetItem(1, std::unique_ptr<TkzTitulo>(p)); return l.Count(); }, 2, "D,E", 2},
        {"Clear frees", [](TkzTituloList &l) { l.Clear(); return l.Count(); }, 0, "", 3},
    };
    TkzTituloList lista;
    for (const ListaCase &c : casos) {
        SCOPED_TRACE(c.operacao);
        // The step must run before the order and the freed total are looked at, since this call is
        // what changes the list.
        EXPECT_EQ(c.executar(lista), c.resultado);
        EXPECT_EQ(Ordem(lista), QLatin1String(c.ordem));
        EXPECT_EQ(TTituloEspecial::liberados, c.liberados);
        // Compared as text, because two const char pointers would be compared by address. The
        // extra checks belong to the first row, the one that copies the caller's title instead of
        // taking it over.
        if (std::string_view(c.operacao) == "Add copies") {
            EXPECT_NE(&lista[0], &proprio);
            EXPECT_TRUE(lista[0].DataJuliana.isEmpty());       // left out by Assign
            EXPECT_EQ(lista[0].ValorCobrado, Currency());     // left out by Assign
            EXPECT_EQ(proprio.DataJuliana, QStringLiteral("1314"));
        }
    }
    // The list is empty after Clear, so index 0 has no title. Inserting at index 1 is also
    // refused: a position equal to the count is accepted, as the insert at the end shows, but one
    // beyond it is not.
    EXPECT_NE(MensagemDe([&] { lista.GetItem(0); }), QString());
    EXPECT_NE(MensagemDe([&] { lista.Insert(1, Novo("X")); }), QString());
}

// ---------------------------------------------------------------------------
// Remittance through the holder

TEST(TkzCobranca, CreatedEmpty)
{
    TkzCobranca cobranca;
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
    EXPECT_TRUE(cobranca.NomeArquivo.isEmpty());
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    // A zero date is the unset state; the report prints it as 30/12/1899.
    EXPECT_TRUE(cobranca.DataArquivo.IsZero());
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
}

TEST(TkzCobranca, RemittanceOfAnEmptyListIsRefusedAndWritesNothing)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
    EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }),
              Q("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    EXPECT_TRUE(ArquivosEm(pasta).isEmpty());
}

struct MovimentoCase {
    TTipoMovimento antes;
    TTipoMovimento depois;
};

// An unsupported remittance is reported by a false result, not by an exception, yet the movement
// is already changed by then. A test remittance keeps its kind; a test return does not, and
// becomes a plain tmRemessa.
TEST(TkzCobranca, BankThatWritesNoFileGivesFalseAndTheMovementBecomesARemittance)
{
    const MovimentoCase casos[] = {
        {tmRetornoTeste, tmRemessa}, {tmRetorno, tmRemessa}, {tmOutro, tmRemessa},
        {tmRemessa, tmRemessa}, {tmRemessaTeste, tmRemessaTeste},
    };
    for (const MovimentoCase &c : casos) {
        SCOPED_TRACE(int(c.antes));
        QTemporaryDir pasta;
        TkzCobranca cobranca;
        cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
        cobranca.TipoMovimento = c.antes;
        TkzTitulo t;
        TituloDoBanco(t, "237");
        cobranca.Titulos.Add(t);
        EXPECT_FALSE(cobranca.GerarRemessa());
        EXPECT_EQ(cobranca.TipoMovimento, c.depois);
        EXPECT_TRUE(ArquivosEm(pasta).isEmpty());
    }
}

// Three different stages of refusal: 998 has no class at all, 990 has a class without the
// operation, and 001 has a class that answers with its own message, which also carries the bank's
// name.
TEST(TkzCobranca, RemittanceRefusalsNameTheBank)
{
    RegistrarBancoSemArquivo();
    struct Caso {
        const char *banco;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"998", "Processamento de arquivos remessa / retorno para o banco 998 não está disponível"},
        {"990", "A geração de arquivo remessa para o banco 990 não está disponível"},
        {"001", "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.banco);
        QTemporaryDir pasta;
        TkzCobranca cobranca;
        cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.REM"));
        TkzTitulo t;
        TituloDoBanco(t, c.banco);
        cobranca.Titulos.Add(t);
        EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }), Q(c.mensagem));
        EXPECT_TRUE(ArquivosEm(pasta).isEmpty());
    }
}

// ---------------------------------------------------------------------------
// Return through the holder

TEST(TkzCobranca, TwoLineFileIsNoReturnForTheHolderButReadsAtTheBank)
{
    QTemporaryDir pasta;
    const QStringList linhas{HeaderRetorno("341"), Trailer(2)};
    TkzCobranca cobranca;
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.RET"));
    Escrever(cobranca.NomeArquivo, linhas);
    // An old title is put in first so that the count of zero below proves the list was emptied,
    // not merely left empty.
    TkzTitulo antigo;
    cobranca.Titulos.Add(antigo);

    // Through the holder's entry: nothing happens but the list emptied.
    EXPECT_FALSE(cobranca.LerRetorno());
    // The header carries number 42, so the 0 kept here shows that the header was not taken into
    // the holder, even though the list was cleared.
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);

    // Through the bank's entry: the same lines are a return without titles.
    QStringList mesmas = ReadBankFile(cobranca.NomeArquivo);
    // The lookup by class name gives a factory, called at once for a bank object. Going straight
    // to the bank skips the holder's check on the number of lines, so the header is read and the
    // number becomes 42.
    EXPECT_TRUE(ProcurarClasseBanco(QStringLiteral("TkzBanco341"))()->LerRetorno(&cobranca, mesmas));
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
}

struct RetornoCase {
    const char *nome;
    QStringList linhas;
    const char *mensagem;   // %1 is the file's name
    // The layout expected in the holder after the refusal; it is set from the file even when the
    // file is then turned down.
    TLayoutArquivo layout;
};

TEST(TkzCobranca, ReturnRefusals)
{
    RegistrarBancoSemArquivo();
    // The length is 3 + 139 + 1 + 97 = 240, which puts the "1" in column 143. That mark makes the
    // file a remittance, so it is refused before the bank matters.
    const QString h240 = QStringLiteral("341") + QString(139, QLatin1Char('0')) + QStringLiteral("1")
                       + QString(97, QLatin1Char(' '));
    // Same shape, but with "2" in column 143, the mark of a return. The file passes that check and
    // fails at the next one, the search for bank 999.
    const QString h240de999 = QStringLiteral("999") + QString(139, QLatin1Char('0')) + QStringLiteral("2")
                            + QString(97, QLatin1Char(' '));
    // Both openings are 19 characters long, so swapping them keeps the record at 400 and leaves
    // the other columns in place. The refusal then comes from the opening text, not from the
    // length.
    const QString remessa400 = QStringLiteral("01REMESSA01COBRANCA") + HeaderRetorno("341").mid(19);
    // The cases follow the order of the checks: line length, then the return mark, then the bank's
    // class, then what that class can do. The first file has a header one character short, which
    // is enough to give laOutro although its other lines have 400.
    const RetornoCase casos[] = {
        {"399 characters", {HeaderRetorno("341").left(399), Detalhe(2), Trailer(3)},
         "%1 não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400", laOutro},
        {"CNAB 240 of a remittance", {h240, h240, h240},
         "%1 não é um arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {"CNAB 240 of an unknown bank", {h240de999, h240de999, h240de999},
         "Processamento de arquivos remessa / retorno para o banco 999 não está disponível", laCNAB240},
        {"CNAB 400 remittance", {remessa400, Detalhe(2), Trailer(3)},
         "%1 não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {"unregistered code at 77-79", {HeaderRetorno("998"), Detalhe(2), Trailer(3)},
         "Processamento de arquivos remessa / retorno para o banco 998 não está disponível", laCNAB400},
        {"bank without a return", {HeaderRetorno("990"), Detalhe(2), Trailer(3)},
         "O processamento de arquivo retorno do banco 990 não está disponível", laCNAB400},
        {"bank that refuses returns", {HeaderRetorno("001"), Detalhe(2), Trailer(3)},
         "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA", laCNAB400},
    };
    for (const RetornoCase &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        TkzCobranca cobranca;
        cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.RET"));
        cobranca.LayoutArquivo = laCNAB400;
        // The starting layout always differs from the expected one, laOutro for the CNAB 400 cases
        // and laCNAB400 for the rest, so the check below can't pass on a value that was never
        // written.
        if (c.layout == laCNAB400) cobranca.LayoutArquivo = laOutro;
        Escrever(cobranca.NomeArquivo, c.linhas);
        QString mensagem = Q(c.mensagem);
        // Bank refusals have no placeholder, and QString::arg prints a warning when there is none
        // to replace.
        if (mensagem.contains(QLatin1String("%1"))) mensagem = mensagem.arg(cobranca.NomeArquivo);
        EXPECT_EQ(MensagemDe([&] { cobranca.LerRetorno(); }), mensagem);
        EXPECT_EQ(cobranca.LayoutArquivo, c.layout);
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }

    TkzCobranca semArquivo;
    semArquivo.NomeArquivo = QStringLiteral("/nonexistent/COB.RET");
    EXPECT_EQ(MensagemDe([&] { semArquivo.LerRetorno(); }), Q("O arquivo /nonexistent/COB.RET não foi localizado"));
}

// ---------------------------------------------------------------------------
// The report

const QString kIgual(80, QLatin1Char('='));
// Rules of 80 columns: the equals signs enclose the block about the file, the dashes close each
// title.
const QString kTraco(80, QLatin1Char('-'));

TEST(TkzCobranca, ReportOfAnEmptyHolderIsItsNineFileLines)
{
    TkzCobranca cobranca;
    cobranca.NomeArquivo = QStringLiteral("/tmp/COB.REM");
    // A holder without titles stops at the second rule. The unset date is still printed, as day
    // zero of the TDateTime calendar, and without a time because its fraction is zero.
    const QStringList esperado{
        kIgual,
        QString(),
        Q("Nome do arquivo  : /tmp/COB.REM"),
        Q("Número do arquivo: 0"),
        Q("Data do arquivo  : 30/12/1899"),
        Q("Layout do arquivo: CNAB400"),
        Q("Tipo de movimento: Retorno"),
        QString(),
        kIgual,
    };
    EXPECT_EQ(cobranca.GerarRelatorio(), esperado);

    // The file date shows its time unless it is midnight; each layout and
    // movement its own text.
    cobranca.DataArquivo = TDateTime(EncodeDate(2025, 12, 17).Value() + EncodeTime(14, 30, 5).Value());
    cobranca.LayoutArquivo = laCNAB240;
    cobranca.TipoMovimento = tmRemessaTeste;
    QStringList r = cobranca.GerarRelatorio();
    // A TDateTime holds days with the time as a fraction, so the sum of date and time gives both:
    // 14:30:05 is 52205 of 86400 seconds, about 0.604 of a day.
    EXPECT_EQ(r[4], Q("Data do arquivo  : 17/12/2025 14:30:05"));
    EXPECT_EQ(r[5], Q("Layout do arquivo: CNAB240"));
    EXPECT_EQ(r[6], Q("Tipo de movimento: Remessa - Teste"));
    const std::pair<TTipoMovimento, const char *> movimentos[] = {
        {tmRemessa, "Tipo de movimento: Remessa"}, {tmRetornoTeste, "Tipo de movimento: Retorno - Teste"},
        {tmOutro, "Tipo de movimento: Outro"}};
    for (const auto &[tipo, texto] : movimentos) {
        cobranca.TipoMovimento = tipo;
        EXPECT_EQ(cobranca.GerarRelatorio()[6], Q(texto));
    }
    cobranca.LayoutArquivo = laOutro;
    EXPECT_EQ(cobranca.GerarRelatorio()[5], Q("Layout do arquivo: Outro"));
}

TEST(TkzCobranca, ReportOfAReturnWithPersonAddressAndBankLines)
{
    QTemporaryDir pasta;
    TkzCobranca cobranca;
    cobranca.NomeArquivo = pasta.filePath(QStringLiteral("COB.RET"));
    // Header, detail and trailer make the shortest return here that the holder accepts; without
    // the detail it would give false.
    Escrever(cobranca.NomeArquivo, {HeaderRetorno("341"), Detalhe(2), Trailer(3)});
    // These two stop the test on failure, because the code below takes a reference to the first
    // title.
    ASSERT_TRUE(cobranca.LerRetorno());
    ASSERT_EQ(cobranca.Titulos.Count(), 1);

    // The return carries no address or instructions: the reader's user adds them.
    TkzTitulo &lido = cobranca.Titulos[0];
    // The edits go through a reference to the title inside the list, so the report sees them.
    // Complemento stays empty, which is why the expected address has two blanks after the number
    // 10.
    lido.Sacado.Endereco.Rua = "Rua A";
    lido.Sacado.Endereco.Numero = "10";
    lido.Sacado.Endereco.Bairro = "Centro";
    lido.Sacado.Endereco.Cidade = Q("Itajaí");
    lido.Sacado.Endereco.Estado = "SC";
    lido.Sacado.Endereco.CEP = "88301970";
    lido.Instrucoes = QStringList{Q("Não receber após o vencimento"), Q("Multa de 2%")};

    // A title of a person, with discount and interest dates.
    TkzTitulo pessoa;
    pessoa.TipoOcorrencia = toRemessaRegistrar;
    pessoa.NossoNumero = "12345";
    pessoa.Carteira = "109";
    pessoa.Cedente.ContaBancaria.Banco.Codigo = "341";
    pessoa.Cedente.ContaBancaria.CodigoAgencia = "0123";
    pessoa.Cedente.ContaBancaria.NumeroConta = "45678";
    pessoa.Cedente.ContaBancaria.DigitoConta = "9";
    pessoa.Cedente.TipoInscricao = tiPessoaJuridica;
    pessoa.Cedente.NumeroCPFCGC = "12345678000195";
    pessoa.Cedente.Nome = "FRIGORIFICO SUL";
    pessoa.DataVencimento = EncodeDate(2026, 1, 15);
    pessoa.ValorDocumento = Currency::FromString("1500");
    // With a date set, the discount is printed as a limit and a daily value, "Desconto até" and
    // "Vr. desconto/dia", in place of the single "Valor desconto" line of the returned title.
    pessoa.DataDesconto = EncodeDate(2026, 1, 10);
    pessoa.ValorDesconto = Currency::FromString("1.5");
    pessoa.DataMoraJuros = EncodeDate(2026, 1, 16);
    pessoa.ValorMoraJuros = Currency::FromString("0.5");
    pessoa.DataProtesto = EncodeDate(2026, 2, 1);
    pessoa.DataBaixa = EncodeDate(2026, 3, 1);
    pessoa.Sacado.TipoInscricao = tiPessoaFisica;
    pessoa.Sacado.Nome = Q("Ana Souza");
    pessoa.Sacado.NumeroCPFCGC = "12345678901";
    pessoa.Sacado.Endereco.Rua = "Av Paulista";
    pessoa.Sacado.Endereco.Numero = "1000";
    pessoa.Sacado.Endereco.Complemento = "cj 5";
    pessoa.Sacado.Endereco.Bairro = "Bela Vista";
    pessoa.Sacado.Endereco.Cidade = Q("São Paulo");
    pessoa.Sacado.Endereco.Estado = "SP";
    pessoa.Sacado.Endereco.CEP = "01310100";
    // Add stores a copy, so every field the report should show has to be set on pessoa before this
    // call.
    cobranca.Titulos.Add(pessoa);

    // The credit of 1.229,54 agrees with 1.234,56 less 2,50, 1,00 and 2,00, plus 0,41 and 0,07;
    // the IOF of 0,03 is not taken off. Text read from the file keeps its padding blanks. Fields
    // left unset, such as the second title's SeuNumero, get no line. The instructions form a
    // single entry with CR LF inside, so entries and printed lines are not the same count.
    const QStringList esperado{
        kIgual,
        QString(),
        Q("Nome do arquivo  : ") + cobranca.NomeArquivo,
        Q("Número do arquivo: 42"),
        Q("Data do arquivo  : 16/12/2025"),
        Q("Layout do arquivo: CNAB400"),
        Q("Tipo de movimento: Retorno"),
        QString(),
        kIgual,
        QString(),
        Q("Tipo ocorrência  : O título foi liquidado"),
        Q("Seu número       : TIT-0001                 "),
        Q("Nosso número     : 00012345"),
        Q("Carteira         : 109"),
        Q("Data crédito     : 16/12/2025"),
        Q("Valor documento  : 1.234,56"),
        Q("Despesa cobrança : 2,50"),
        Q("Valor abatimento : 1,00"),
        Q("Valor desconto   : 2,00"),
        Q("Valor mora/juros : 0,41"),
        Q("Outros acréscimos: 0,07"),
        Q("Valor IOF        : 0,03"),
        Q("Valor do crédito : 1.229,54"),
        Q("CEDENTE"),
        Q(" Nome / CNPJ     : FRIGORIFICO SUL LTDA / 12.345.678/0001-95"),
        Q(" Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0123 / 45678-9"),
        Q(" Código cedente  : 45678-9"),
        Q("SACADO"),
        Q(" Nome / Inscrição: JOSE DA CONCEICAO              / "),
        Q(" Endereço        : Rua A 10  - Centro - Itajaí - SC - 88301-970"),
        Q("<INSTRUÇÕES>     :"),
        Q("Não receber após o vencimento\r\nMulta de 2%"),
        QString(),
        kTraco,
        QString(),
        Q("Tipo ocorrência  : Registrar o título no banco"),
        Q("Nosso número     : 12345"),
        Q("Carteira         : 109"),
        Q("Data vencimento  : 15/01/2026"),
        Q("Valor documento  : 1.500,00"),
        Q("Desconto até     : 10/01/2026"),
        Q("Vr. desconto/dia : 1,50"),
        Q("Juros a partir de: 16/01/2026"),
        Q("Valor juros/dia  : 0,50"),
        Q("Protestar em     : 01/02/2026"),
        Q("Baixar em        : 01/03/2026"),
        Q("CEDENTE"),
        Q(" Nome / CNPJ     : FRIGORIFICO SUL / 12.345.678/0001-95"),
        Q(" Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0123 / 45678-9"),
        Q("SACADO"),
        Q(" Nome / CPF      : Ana Souza / 123.456.789-01"),
        Q(" Endereço        : Av Paulista 1000 cj 5 - Bela Vista - São Paulo - SP - 01310-100"),
        QString(),
        kTraco,
    };
    const QStringList relatorio = cobranca.GerarRelatorio();
    // Stops at the shorter list so neither is read past its end. The sizes are compared
    // afterwards, so a report with missing or extra lines still fails, after the differing lines
    // have been shown.
    for (qsizetype i = 0; i < std::min(relatorio.size(), esperado.size()); ++i)
        EXPECT_EQ(relatorio[i], esperado[i]) << "line " << i + 1;
    EXPECT_EQ(relatorio.size(), esperado.size());
}

TEST(TkzCobranca, ReportOfADiscountWithoutDateAndTheDigitWhenPrinted)
{
    TkzCobranca cobranca;
    TkzTitulo t;
    TituloDoBanco(t, "341");
    t.Carteira = "109";
    t.Cedente.ContaBancaria.CodigoAgencia = "0123";
    t.Cedente.ContaBancaria.NumeroConta = "45678";
    // No DataDesconto goes with it, so the amount must appear as one plain discount and neither of
    // the dated lines may show up.
    t.ValorDesconto = Currency::FromString("3");
    cobranca.Titulos.Add(t);
    // The digit travels with the account's flag, which a copy leaves out.
    cobranca.Titulos[0].Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    const QStringList r = cobranca.GerarRelatorio();
    EXPECT_TRUE(r.contains(Q("Valor desconto   : 3,00")));
    // The lines are joined so that a label is found anywhere in the text; contains on the list
    // itself would match whole lines only.
    EXPECT_FALSE(r.join(QLatin1Char('\n')).contains(Q("Desconto até")));
    EXPECT_FALSE(r.join(QLatin1Char('\n')).contains(Q("Vr. desconto/dia")));
    // The expected digit comes from the title's own method, so this checks that it is printed
    // after a hyphen, not that its value is right.
    EXPECT_TRUE(r.contains(Q("Nosso número     : 123-") + cobranca.Titulos[0].DigitoNossoNumero()));
}

// The printed boleto's masks: eight CEP digits and eleven CPF digits, none
// lost and no stray separator.
TEST(TkzCobranca, ReportMasksOfCepAndCpf)
{
    struct Caso {
        const char *cpf;
        const char *cep;
        const char *linhaCpf;
        const char *linhaCep;
    };
    // The second row begins with zeros in both numbers: 00012345678 must give 000.123.456-78 and
    // 01001000 must give 01001-000, which fails if either is ever handled as an integer.
    const Caso casos[] = {
        {"12345678901", "88301970", " Nome / CPF      : A / 123.456.789-01", " Endereço        : R 1  - B - C - SC - 88301-970"},
        {"00012345678", "01001000", " Nome / CPF      : A / 000.123.456-78", " Endereço        : R 1  - B - C - SC - 01001-000"},
    };
    for (const Caso &c : casos) {
        TkzCobranca cobranca;
        TkzTitulo t;
        t.Sacado.TipoInscricao = tiPessoaFisica;
        t.Sacado.Nome = "A";
        t.Sacado.NumeroCPFCGC = QLatin1String(c.cpf);
        t.Sacado.Endereco.Rua = "R";
        t.Sacado.Endereco.Numero = "1";
        t.Sacado.Endereco.Bairro = "B";
        t.Sacado.Endereco.Cidade = "C";
        t.Sacado.Endereco.Estado = "SC";
        t.Sacado.Endereco.CEP = QLatin1String(c.cep);
        cobranca.Titulos.Add(t);
        const QStringList r = cobranca.GerarRelatorio();
        // A whole line has to match, so a lost digit or an extra separator fails. The full report
        // is printed on failure to show what was produced instead.
        EXPECT_TRUE(r.contains(Q(c.linhaCpf))) << r.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r.contains(Q(c.linhaCep))) << r.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(TkzCobranca, MovementTextsOfTheReport)
{
    // The last three are known values without a text of their own, and share the fallback. That
    // differs from toRetornoOutrasOcorrencias, which has its own wording. A new text for one of
    // the three means changing its row here.
    const std::pair<TTipoOcorrencia, const char *> casos[] = {
        {toRemessaBaixar, "Baixar o título no banco"},
        {toRemessaAlterarNomeEnderecoSacado, "Alterar nome e endereço do sacado"},
        {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
        {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
        {toRetornoDebitoTarifas, "Débito de tarifas"},
        {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
        {toRemessaAlterarNumeroControle, "Outra ocorrência não identificada"},
        {toRetornoLiquidadoEmCartorio, "Outra ocorrência não identificada"},
        {toRetornoAcertoDepositaria, "Outra ocorrência não identificada"},
    };
    for (const auto &[tipo, texto] : casos) EXPECT_EQ(TextoTipoOcorrencia(tipo), Q(texto)) << tipo;
}

} // namespace
