// Bills given by bar code or typed line: the checks on leaving the code edit
// of each bank tab, the conversion of the line and the field-map split.

#include "payables/core/CodigoBarraBoleto.h"
#include "payables/core/MensagensPagar.h"
#include "payables/core/tests/RegistroMemoria.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// The interbank bill of the boleto engine's worked example.
const QString Linha = QStringLiteral("23791234059000000001923001234501197120000015000");
// The same bill as Linha in bar code order: line positions 1-4 (2379), the general digit at 33
// (1), 34-47 (factor 9712 and value 0000015000), then the free field from 5-9, 11-20 and 22-31.
// The field digits at 10, 21 and 32 are dropped, which turns 47 digits into 44.
const QString Barra = QStringLiteral("23791971200000150001234090000000012300123450");

// A bank without a tab gives a null pointer; throwing makes that a failed test instead of a null
// dereference. ASSERT_ macros cannot be used here, as they need a void function.
const TAbaBoleto &Aba(int banco, const QString &leiaute = QString())
{
    const TAbaBoleto *aba = AbaBoleto(banco, leiaute);
    if (!aba) throw std::runtime_error("no tab");
    return *aba;
}

// Positions count from 1, as in the field map. The text is taken by value, so the shared constants
// stay unchanged.
QString Troca(QString texto, int posicao, QChar c)
{
    texto[posicao - 1] = c;
    return texto;
}

// What the checks on the code itself should return: an error box and the focus on the code edit. A
// missing payee bank differs, with a warning and the focus on EditBanco.
TRecusa ErroNoCodigo(const TAbaBoleto &aba, const QString &mensagem)
{
    return TRecusa{mensagem, TCaixaMensagem::Erro, QString(), aba.EditCodigo};
}

} // namespace

TEST(LinhaDigitavelBoleto, ConvertsToTheBarCode)
{
    EXPECT_EQ(LinhaDigitavelParaCodBarra(Linha), Barra);
    // Short or empty lines convert without reading past their end.
    EXPECT_EQ(LinhaDigitavelParaCodBarra(QString()), QString());
    // The digits land in different pieces: 1234 in the leading one and 5 in the free field. The
    // pieces between them, read from position 33 on, are empty.
    EXPECT_EQ(LinhaDigitavelParaCodBarra(QStringLiteral("12345")), QStringLiteral("1234") + QStringLiteral("5"));
}

TEST(SaidaCodigoBoleto, TypedLineOnSantanderPassesAndKeepsTheBarCode)
{
    const TAbaBoleto &santander = Aba(33);
    const auto s = VerificaSaidaCodigoBoleto(santander, QStringLiteral("31"), true, Linha, QStringLiteral("237"));
    EXPECT_FALSE(s.Recusa);
    ASSERT_TRUE(s.CodigoBarraBoleto);
    EXPECT_EQ(*s.CodigoBarraBoleto, Barra);
    EXPECT_TRUE(s.Decompor);

    // Bar-code mode keeps the text as typed and waits for Enter.
    const auto b = VerificaSaidaCodigoBoleto(santander, QStringLiteral("31"), false, Barra, QString());
    EXPECT_FALSE(b.Recusa);
    EXPECT_EQ(b.CodigoBarraBoleto.value_or(QString()), Barra);
    EXPECT_FALSE(b.Decompor);

    // Other banks leave CODIGO_BARRA_BOLETO alone.
    EXPECT_FALSE(VerificaSaidaCodigoBoleto(Aba(1), QStringLiteral("31"), true, Linha, QString()).CodigoBarraBoleto);
}

// Each case breaks one thing in a good bill, so the message shows which check caught it. A refusal
// hands on neither a bar code nor a request to split.
TEST(SaidaCodigoBoleto, RefusalsOfLengthAndDigits)
{
    const TAbaBoleto &aba = Aba(33);
    const QString m = QStringLiteral("31");
    struct Caso { const char *nome; bool linha; QString codigo; QString mensagem; };
    // Position 33 lies outside the three fields, so their digits still agree and only the general
    // digit shows the error. Position 10 is the digit of the first field: 237912340 with weights 2
    // and 1 from the right sums 35, which gives 5, so a 0 is refused. Raising bar code position 19
    // from 0 to 1 adds 3 to the modulo 11 sum of 484, and the general digit 1 no longer fits.
    const Caso casos[] = {
        {"general digit behind agreeing field digits", true, Troca(Linha, 33, QLatin1Char('2')), MensagensPagar::CodigoBarraIncorreto},
        {"line of 46", true, Linha.left(46), MensagensPagar::QuantidadeLinhaDigitavel},
        {"line of 48", true, Linha + QLatin1Char('0'), MensagensPagar::QuantidadeLinhaDigitavel},
        {"line with a wrong field digit", true, Troca(Linha, 10, QLatin1Char('0')), MensagensPagar::LinhaDigitavelIncorreta},
        {"line with a wrong third field digit", true, Troca(Linha, 32, QLatin1Char('0')), MensagensPagar::LinhaDigitavelIncorreta},
        {"bar code of 43", false, Barra.left(43), MensagensPagar::QuantidadeCodigoBarra},
        {"bar code of 45", false, Barra + QLatin1Char('0'), MensagensPagar::QuantidadeCodigoBarra},
        {"bar code with a wrong general digit", false, Troca(Barra, 5, QLatin1Char('2')), MensagensPagar::CodigoBarraIncorreto},
        {"bar code with a changed value", false, Troca(Barra, 19, QLatin1Char('1')), MensagensPagar::CodigoBarraIncorreto},
    };
    for (const Caso &c : casos) {
        const auto s = VerificaSaidaCodigoBoleto(aba, m, c.linha, c.codigo, QStringLiteral("237"));
        ASSERT_TRUE(s.Recusa) << c.nome;
        EXPECT_EQ(*s.Recusa, ErroNoCodigo(aba, c.mensagem)) << c.nome;
        EXPECT_FALSE(s.CodigoBarraBoleto) << c.nome;
        EXPECT_FALSE(s.Decompor) << c.nome;
    }
}

// Bank 1 checks modality 30 and the lengths stay at 44 and 47, so no length refusal hides the
// conversion error, which is thrown and not returned.
TEST(SaidaCodigoBoleto, OnlyAsciiDigitsCount)
{
    const TAbaBoleto &aba = Aba(1);
    const QString m = QStringLiteral("30");
    EXPECT_THROW(VerificaSaidaCodigoBoleto(aba, m, false, Troca(Barra, 20, QLatin1Char('A')), QString()), EConvertError);
    EXPECT_THROW(VerificaSaidaCodigoBoleto(aba, m, true, Troca(Linha, 40, QLatin1Char('x')), QString()), EConvertError);
    // Arabic-Indic and full-width digits are not digits here.
    EXPECT_THROW(VerificaSaidaCodigoBoleto(aba, m, false, Troca(Barra, 20, QChar(0x0661)), QString()), EConvertError);
    // Position 20 already holds 1, and both characters are a Unicode digit one. A conversion
    // through QChar::digitValue would read the same number and accept the code, so digits must be
    // tested against ASCII 0 to 9.
    EXPECT_THROW(VerificaSaidaCodigoBoleto(aba, m, false, Troca(Barra, 20, QChar(0xFF11)), QString()), EConvertError);
    // A modality that is not checked converts nothing.
    EXPECT_NO_THROW(VerificaSaidaCodigoBoleto(aba, QStringLiteral("01"), false, QStringLiteral("ABC"), QString()));
}

// The 43-digit code is refused on length where the modality is checked and passes where it is not.
// Modalities match as whole text: bank 745 checks 081 but not 81.
TEST(SaidaCodigoBoleto, ModalitiesThatRunTheChecks)
{
    const QString ruim = Barra.left(43);
    struct Caso { int banco; QString leiaute; QStringList checa; QStringList naoChecam; };
    const Caso casos[] = {
        {1, {}, {"30", "31"}, {"01", "03", "11"}},
        {237, "PAGFOR", {"31"}, {"19", "30"}},
        {237, LeiauteCnab240, {"19", "30", "31"}, {"01", "13"}},
        {33, {}, {"11", "30", "31"}, {"01"}},
        {341, {}, {"13", "19", "28", "30", "31"}, {"01", "11"}},
        {356, {}, {"30", "31"}, {"01"}},
        {399, {}, {"31"}, {"30"}},
        {409, {}, {"30", "31"}, {"01"}},
        {745, {}, {"081"}, {"81", "31"}},
        {41, {}, {"30", "31"}, {"01"}},
        {637, {}, {"30", "31"}, {"01"}},
        {756, {}, {"30", "31"}, {"01"}},
        {422, {}, {"CAB", "COB"}, {"30", "31"}},
    };
    for (const Caso &c : casos) {
        const TAbaBoleto &aba = Aba(c.banco, c.leiaute);
        for (const QString &m : c.checa)
            EXPECT_TRUE(VerificaSaidaCodigoBoleto(aba, m, false, ruim, QStringLiteral("1")).Recusa)
                << c.banco << " " << m.toStdString();
        // The payee bank is filled with 1 because banks 41, 422, 637 and 756 would otherwise
        // refuse its absence, and an unchecked modality would look checked.
        for (const QString &m : c.naoChecam)
            EXPECT_FALSE(VerificaSaidaCodigoBoleto(aba, m, false, ruim, QStringLiteral("1")).Recusa)
                << c.banco << " " << m.toStdString();
    }
    EXPECT_EQ(AbaBoleto(104, QString()), nullptr);
    EXPECT_EQ(Aba(237, "PAGFOR").EditCodigo, QStringLiteral("ed_Codigo_Barra"));
    EXPECT_EQ(Aba(237, LeiauteCnab240).EditCodigo, QStringLiteral("edtCodBarBradesco"));
}

// At these four banks a filled code needs the payee bank, here even in modality 01 with a good bar
// code, and two blanks count as missing. Bank 1 accepts the code without it.
TEST(SaidaCodigoBoleto, PayeeBankFirstOnBanrisulSafraSofisaSicoob)
{
    for (int banco : {41, 422, 637, 756}) {
        const TAbaBoleto &aba = Aba(banco);
        const auto s = VerificaSaidaCodigoBoleto(aba, QStringLiteral("01"), false, Barra, QStringLiteral("  "));
        ASSERT_TRUE(s.Recusa) << banco;
        EXPECT_EQ(*s.Recusa, (TRecusa{MensagensPagar::InformeBancoFornecedor, TCaixaMensagem::Advertencia,
                                      QStringLiteral(".:: Advertência ::."), aba.EditBanco}));
        // It comes before the length check of a checked modality.
        const auto c = VerificaSaidaCodigoBoleto(aba, aba.Modalidades.first(), false, Barra.left(10), QString());
        EXPECT_EQ(c.Recusa->Mensagem, MensagensPagar::InformeBancoFornecedor);
        // A blank code needs no bank, and only an empty one skips the checks.
        EXPECT_FALSE(VerificaSaidaCodigoBoleto(aba, aba.Modalidades.first(), false, QString(), QString()).Recusa);
        EXPECT_EQ(VerificaSaidaCodigoBoleto(aba, aba.Modalidades.first(), false, QStringLiteral(" "), QString()).Recusa->Mensagem,
                  MensagensPagar::QuantidadeCodigoBarra);
    }
    EXPECT_FALSE(VerificaSaidaCodigoBoleto(Aba(1), QStringLiteral("01"), false, Barra, QString()).Recusa);
}

// Bank 1 does not check modality 01, so 123 is not refused and is still marked for splitting. The
// mark needs typed-line mode and a text that is neither empty nor exactly an exclamation mark.
TEST(SaidaCodigoBoleto, TypedLineModeDecomposesOnLeavingWhateverTheModality)
{
    const TAbaBoleto &aba = Aba(1);
    EXPECT_TRUE(VerificaSaidaCodigoBoleto(aba, QStringLiteral("01"), true, QStringLiteral("123"), QString()).Decompor);
    EXPECT_FALSE(VerificaSaidaCodigoBoleto(aba, QStringLiteral("01"), true, QStringLiteral("!"), QString()).Decompor);
    EXPECT_FALSE(VerificaSaidaCodigoBoleto(aba, QStringLiteral("01"), true, QString(), QString()).Decompor);
    EXPECT_FALSE(VerificaSaidaCodigoBoleto(aba, QStringLiteral("01"), false, Barra, QString()).Decompor);
    EXPECT_TRUE(CodigoParaDecompor(QStringLiteral(" !")));
    EXPECT_FALSE(CodigoParaDecompor(QStringLiteral("!")));
}

// ---- field map ------------------------------------------------------------------

namespace {

// Each row gives order, label, column, first position counted from 1, length and mode, 0 for the
// bar code and 1 for the typed line. The rows of mode 0 cover the 44 positions without gaps; the
// furthest ends at 25 + 20 - 1 = 44, the length a code must reach.
const QList<TConfigBoleto> Mapa = {
    {1, "Banco", "CODIGO_BANCO", 1, 3, 0},
    {2, "Moeda", "MOEDA", 4, 1, 0},
    {3, "Dígito", "DIGITO_CODIGO_BARRA", 5, 1, 0},
    {4, "Fator", "FATOR_VENCIMENTO", 6, 4, 0},
    {5, "Valor", "VALOR_DOCUMENTO", 10, 10, 0},
    {7, "Livre", "CAMPO_LIVRE", 25, 20, 0},   // out of order on purpose
    {6, "Livre", "CAMPO_LIVRE", 20, 5, 0},
    {1, "Banco", "CODIGO_BANCO", 1, 3, 1},
    {2, "Nosso número", "NOSSO_NUMERO", 11, 10, 1},
};

} // namespace

// The two pieces of CAMPO_LIVRE are joined by order, 20-24 and then 25-44, though the map lists
// them the other way round. The value 0000015000 is in cents and becomes 150.
TEST(DecompoeCodigoBarra, SplitsByTheMapInOrdemOrder)
{
    TRegistroMemoria r;
    EXPECT_FALSE(DecompoeCodigoBarra(Barra, Mapa, 0, r));
    EXPECT_EQ(r.Valor("CODIGO_BANCO"), QStringLiteral("237"));
    EXPECT_EQ(r.Valor("MOEDA"), QStringLiteral("9"));
    EXPECT_EQ(r.Valor("DIGITO_CODIGO_BARRA"), QStringLiteral("1"));
    EXPECT_EQ(r.Valor("FATOR_VENCIMENTO"), QStringLiteral("9712"));
    EXPECT_EQ(r.Valor("VALOR_DOCUMENTO"), QStringLiteral("150"));
    EXPECT_EQ(r.Valor("CAMPO_LIVRE"), Barra.mid(19));
    EXPECT_FALSE(r.Valor("NOSSO_NUMERO"));   // a typed-line row

    // A second code replaces the joined column, never extends it.
    const QString outro = QStringLiteral("34191790010104351004791020150008291070026000");
    EXPECT_FALSE(DecompoeCodigoBarra(outro, Mapa, 0, r));
    EXPECT_EQ(r.Valor("CAMPO_LIVRE"), outro.mid(19));
    EXPECT_EQ(r.Valor("CODIGO_BANCO"), QStringLiteral("341"));
}

// The digits are divided by 100 and stored as decimal text with a point and no trailing zeros, so
// 0000000150 gives 1.5. Read back as Currency it must be 150 cents again.
TEST(DecompoeCodigoBarra, ValueInCentsIsExact)
{
    TRegistroMemoria r;
    const QList<TConfigBoleto> mapa = {{1, "Valor", "VALOR_DOCUMENTO", 1, 10, 0}};
    EXPECT_FALSE(DecompoeCodigoBarra(QStringLiteral("0000000150"), mapa, 0, r));
    EXPECT_EQ(r.Valor("VALOR_DOCUMENTO"), QStringLiteral("1.5"));
    EXPECT_EQ(Currency::FromString(*r.Valor("VALOR_DOCUMENTO")), Currency::FromCents(150));
    EXPECT_FALSE(DecompoeCodigoBarra(QStringLiteral("9999999999"), mapa, 0, r));
    EXPECT_EQ(r.Valor("VALOR_DOCUMENTO"), QStringLiteral("99999999.99"));
    EXPECT_FALSE(DecompoeCodigoBarra(QStringLiteral("0000000000"), mapa, 0, r));
    EXPECT_EQ(r.Valor("VALOR_DOCUMENTO"), QStringLiteral("0"));
    // A piece that is no number is the conversion error.
    EXPECT_THROW(DecompoeCodigoBarra(QStringLiteral("00000001A0"), mapa, 0, r), EConvertError);
}

// CODIGO_BANCO is numeric, yet its two pieces join as text: 2 and 37 give 237, not the sum 39.
TEST(DecompoeCodigoBarra, NumericColumnsJoinTheirShownValue)
{
    TRegistroMemoria r;
    const QList<TConfigBoleto> mapa = {{1, "Banco", "CODIGO_BANCO", 1, 1, 0}, {2, "Banco", "CODIGO_BANCO", 2, 2, 0}};
    EXPECT_FALSE(DecompoeCodigoBarra(QStringLiteral("237"), mapa, 0, r));
    EXPECT_EQ(r.Valor("CODIGO_BANCO"), QStringLiteral("237"));
}

// The furthest end in the map, 44, is compared with the length of the code before the first write,
// so a refusal leaves the record as it was.
TEST(DecompoeCodigoBarra, TooShortACodeWritesNothing)
{
    TRegistroMemoria r;
    r.DefineCampo("CAMPO_LIVRE", "ANTES");
    // The DefineCampo call above counted as a write, so the counter starts again.
    r.Escritas = 0;
    const auto recusa = DecompoeCodigoBarra(Barra.left(43), Mapa, 0, r);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->Mensagem, MensagensPagar::CodigoBarraInsuficiente(44, 43));
    EXPECT_EQ(recusa->Mensagem,
              QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                             "Existem campos parametrizados que vão até a posição 44 e o código de barras informado possui apenas 43 posições."));
    EXPECT_EQ(recusa->Caixa, TCaixaMensagem::Erro);
    EXPECT_EQ(r.Escritas, 0);
    EXPECT_EQ(r.Valor("CAMPO_LIVRE"), QStringLiteral("ANTES"));
}

TEST(DecompoeCodigoBarra, NothingForAnEmptyCodeOrBangOrNoRows)
{
    for (const QString &codigo : {QString(), QStringLiteral("!")}) {
        TRegistroMemoria r;
        EXPECT_FALSE(DecompoeCodigoBarra(codigo, Mapa, 0, r));
        EXPECT_EQ(r.Escritas, 0);
    }
    TRegistroMemoria r;
    EXPECT_FALSE(DecompoeCodigoBarra(Barra, {}, 0, r));
    EXPECT_FALSE(DecompoeCodigoBarra(Barra, Mapa, 2, r));
    EXPECT_EQ(r.Escritas, 0);
}

// Rows of mode 1 read the 47-digit line as typed, without converting it: positions 11-20 give
// 9000000001. CAMPO_LIVRE stays null, as its rows belong to mode 0.
TEST(DecompoeCodigoBarra, TypedLineModeReadsTheLinePositions)
{
    TRegistroMemoria r;
    EXPECT_FALSE(DecompoeCodigoBarra(Linha, Mapa, 1, r));
    EXPECT_EQ(r.Valor("CODIGO_BANCO"), QStringLiteral("237"));
    EXPECT_EQ(r.Valor("NOSSO_NUMERO"), Linha.mid(10, 10));
    EXPECT_FALSE(r.Valor("CAMPO_LIVRE"));
}

// The two key columns exist in TRegistroMemoria, so a rule of the split refuses them, not
// ExisteCampo. The name valor_documento fails because case counts.
TEST(DecompoeCodigoBarra, KeyOrUnknownColumnIsRefusedBeforeAnyChange)
{
    for (const QString &nome : {QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                QStringLiteral("NAO_EXISTE"), QStringLiteral("valor_documento"), QString()}) {
        TRegistroMemoria r;
        QList<TConfigBoleto> mapa = Mapa;
        // Order 9 puts the bad row after the good ones; checking names while writing would leave
        // writes behind and fail the count.
        mapa.append({9, "X", nome, 1, 1, 0});
        const auto recusa = DecompoeCodigoBarra(Barra, mapa, 0, r);
        ASSERT_TRUE(recusa) << nome.toStdString();
        EXPECT_EQ(recusa->Mensagem, QStringLiteral("Nome de Campo Inválido!"));
        EXPECT_EQ(r.Escritas, 0);
    }
}

// The list shows what the record holds: a column with two rows appears once, a null as one blank,
// and a decimal with a comma. Rows of the other mode are left out.
TEST(CamposConfigBoleto, ListsTheRecordValues)
{
    TRegistroMemoria r;
    r.DefineCampo("VALOR_DOCUMENTO", "1.5");
    r.DefineCampo("CODIGO_BANCO", "237");
    const QList<TConfigBoleto> mapa = {
        {1, "Banco", "CODIGO_BANCO", 1, 3, 0},
        {2, "Valor", "VALOR_DOCUMENTO", 10, 10, 0},
        {3, "Livre", "CAMPO_LIVRE", 20, 5, 0},
        {4, "Livre", "CAMPO_LIVRE", 25, 20, 0},
        {5, "Nosso", "NOSSO_NUMERO", 1, 1, 1},
    };
    const auto lista = CamposConfigBoleto(mapa, 0, r);
    EXPECT_FALSE(lista.Recusa);
    const QList<TCampoBoleto> esperado = {
        {"Banco", "237", "CODIGO_BANCO"}, {"Valor", "1,5", "VALOR_DOCUMENTO"}, {"Livre", " ", "CAMPO_LIVRE"}};
    EXPECT_EQ(lista.Campos, esperado);

    // Halves round away from zero for display: 1234.005 gives 1234,01, where half to even would
    // give 1234,00. A value that rounds to zero loses its minus sign.
    r.DefineCampo("VALOR_DOCUMENTO", "1234.005");
    EXPECT_EQ(CamposConfigBoleto(mapa, 0, r).Campos.at(1).ValorCampo, QStringLiteral("1234,01"));
    r.DefineCampo("VALOR_DOCUMENTO", "-0.004");
    EXPECT_EQ(CamposConfigBoleto(mapa, 0, r).Campos.at(1).ValorCampo, QStringLiteral("0"));
    EXPECT_TRUE(CamposConfigBoleto(mapa, 3, r).Campos.isEmpty());
}

TEST(SetaValorCampoBoleto, WritesTheListValueBack)
{
    TRegistroMemoria r;
    EXPECT_FALSE(SetaValorCampoBoleto({"Valor", "1,5", "VALOR_DOCUMENTO"}, r));
    EXPECT_EQ(r.Valor("VALOR_DOCUMENTO"), QStringLiteral("1.5"));
    EXPECT_FALSE(SetaValorCampoBoleto({"Livre", "ABC", "CAMPO_LIVRE"}, r));
    EXPECT_EQ(r.Valor("CAMPO_LIVRE"), QStringLiteral("ABC"));
    // The blank that stands for an empty value stays empty.
    EXPECT_FALSE(SetaValorCampoBoleto({"Livre", " ", "CAMPO_LIVRE"}, r));
    EXPECT_FALSE(r.Valor("CAMPO_LIVRE"));
    EXPECT_FALSE(SetaValorCampoBoleto({"Valor", " ", "VALOR_DOCUMENTO"}, r));
    EXPECT_FALSE(r.Valor("VALOR_DOCUMENTO"));
    EXPECT_THROW(SetaValorCampoBoleto({"Valor", "1.5x", "VALOR_DOCUMENTO"}, r), EConvertError);
    // Counted only now because the calls above have written. An empty column name is passed over
    // without a refusal, a key column is refused, and neither writes.
    const int antes = r.Escritas;
    EXPECT_FALSE(SetaValorCampoBoleto({"Nada", "1", ""}, r));
    EXPECT_EQ(SetaValorCampoBoleto({"Chave", "1", "ID_TITULO_PAGAR_MODALIDADE"}, r)->Mensagem,
              MensagensPagar::NomeCampoInvalido);
    EXPECT_EQ(r.Escritas, antes);
}

TEST(CodigosPagar, AnyTextGivesAVerdictOrAConversionError)
{
    QString controle;
    for (char16_t c = 0; c < 32; ++c) controle.append(QChar(c));
    // The last text is a lone high surrogate and 46 digits, 47 characters in all, the right length
    // for a typed line, so it can get past the length check to the digit conversion.
    const QString textos[] = {QString(), QString(10 * 1024, QLatin1Char('9')), QString(10 * 1024, QChar(0x7F)),
                              controle, controle + Barra, QString(QChar(0xD800)) + Linha.left(46)};
    for (const QString &t : textos) {
        for (const TAbaBoleto &aba : AbasBoleto())
            for (bool linha : {false, true}) {
                try {
                    VerificaSaidaCodigoBoleto(aba, aba.Modalidades.first(), linha, t, QString());
                } catch (const EConvertError &) {
                }
            }
        TRegistroMemoria r;
        try {
            DecompoeCodigoBarra(t, Mapa, 0, r);
        } catch (const EConvertError &) {
        }
        // The pieces are 4 + 1 + 14 + 25 = 44 characters at most, however long the input.
        EXPECT_LE(LinhaDigitavelParaCodBarra(t).size(), 44);
    }
}
