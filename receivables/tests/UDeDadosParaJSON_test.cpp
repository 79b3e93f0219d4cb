// The registration field map, the JSON text routines and the ordered writer:
// no database, no network.

#include "platform/http/JsonWriter.h"
#include "platform/rtl/BankFile.h"
#include "receivables/FMXUtils.h"
#include "receivables/UDeDadosParaJSON.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Takes UTF-16 literals, so accented letters, the euro sign and control characters reach the
// QString as code units with no 8-bit decoding in between.
QString Q(const char16_t *t) { return QString::fromUtf16(t); }

// Both the counts and the row positions are pinned, so inserting, removing or moving a field fails
// here. Row 25 shows that a member of the service may have neither a key nor a column: both texts
// are empty while the API name is set, so such a row can't be looked up by its key.
TEST(CamposJSON, ListsAreBuiltAtLoadInTableOrder)
{
    ASSERT_NE(CamposTituloJSON, nullptr);
    EXPECT_EQ(CamposTituloJSON->Count(), 58);
    EXPECT_EQ(CamposImpressaoJSON->Count(), 1);
    EXPECT_EQ(CamposCedenteJSON->Count(), 11);
    EXPECT_EQ(CamposContaJSON->Count(), 10);
    EXPECT_EQ(CamposConvenioJSON->Count(), 15);

    struct Caso { int linha; const char *chave, *coluna, *membro; TJSONTipoCampo tipo; };
    const Caso casos[] = {
        {0, "LOCAL_PAGAMENTO", "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {13, "SacadoEnderecoPais", "SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
        {22, "VALOR", "VALOR", "TituloValor", tpMoney},
        {25, "", "", "TituloCodDesconto", tpString},
        {36, "MULTA", "MULTA", "TituloValorMultaTaxa", tpString},
        {57, "", "", "TituloTipoCobranca", tpString},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(CamposTituloJSON->Strings(c.linha), QString::fromLatin1(c.chave));
        EXPECT_EQ(CamposTituloJSON->Objects(c.linha).NomeColunaDataSet(), QString::fromLatin1(c.coluna));
        EXPECT_EQ(CamposTituloJSON->Objects(c.linha).NomeColunaAPI(), QString::fromLatin1(c.membro));
        EXPECT_EQ(CamposTituloJSON->Objects(c.linha).TipoDoCampoJSON(), c.tipo);
    }
    EXPECT_EQ(CamposImpressaoJSON->Strings(0), QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"));
    EXPECT_EQ(CamposImpressaoJSON->Objects(0).NomeColunaAPI(), QStringLiteral("TipoImpressao"));
    EXPECT_EQ(CamposImpressaoJSON->Objects(0).TipoDoCampoJSON(), tpInteger);
    // The other lists name the service's members as keys only.
    EXPECT_EQ(CamposCedenteJSON->Strings(10), QStringLiteral("CedenteEmail"));
    EXPECT_EQ(CamposContaJSON->Objects(9).TipoDoCampoJSON(), tpBoolean);
    EXPECT_EQ(CamposConvenioJSON->Strings(8), QStringLiteral("Conta"));
    EXPECT_EQ(CamposConvenioJSON->Objects(8).TipoDoCampoJSON(), tpInteger);
    EXPECT_TRUE(CamposConvenioJSON->Objects(8).NomeColunaAPI().isEmpty());
}

// Unicode escapes are accepted with hex digits in either case, and other escapes such as \n pass
// through unchanged.
TEST(FMXUtils, TextRoutines)
{
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("caf\\u00e9 e p\\u00C3o")), Q(u"café e pÃo"));
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("sem escapes \\n")), QStringLiteral("sem escapes \\n"));
    // An escape that spells another escape is undone until none is left.
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("\\u005cu0041")), QStringLiteral("A"));
    // The expected text starts at the second pair: 41 is left out, 42 gives B and 43 gives C. The
    // next check gives 150 pairs and expects 100 characters, the cap on the result.
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("414243")), QStringLiteral("BC"));
    EXPECT_EQ(TFMXUtils::HexToString(QString(QStringLiteral("41")).repeated(150)).size(), 100);
    EXPECT_EQ(TFMXUtils::StringToHex(QStringLiteral("A\n")), QStringLiteral("410A"));
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(QStringLiteral("\"a\",\"b\"")), QStringLiteral("a,b"));
    EXPECT_EQ(TFMXUtils::RemoveAcento(Q(u"ação")), QStringLiteral("acao"));
    // Letters lose their accents and keep their case; a character with no plain counterpart, such
    // as the euro sign, becomes a question mark.
    EXPECT_EQ(TFMXUtils::RemoveAcento(Q(u"ÁÉÍÓÚ çÇ ü €")), QStringLiteral("AEIOU cC u ?"));
}

TEST(JsonWriter, KeepsMemberOrderAndEscapesEverythingItMust)
{
    TJsonWriter w(true);
    w.BeginObject();
    w.Name(QStringLiteral("Zeta"));
    w.String(Q(u"O'Brien \"Ltda\" \\ fim\u0001\t é €"));
    w.Name(QStringLiteral("Alfa"));
    w.Integer(-3);
    w.Name(QStringLiteral("Lista"));
    w.BeginArray();
    w.Boolean(true);
    w.Null();
    w.BeginObject();
    w.EndObject();
    w.EndArray();
    w.Name(QStringLiteral("Ideograma"));
    w.String(Q(u"\u4e2d"));
    w.EndObject();
    EXPECT_EQ(w.Text(), Q(u"{\"Zeta\":\"O'Brien \\\"Ltda\\\" \\\\ fim\\u0001\\t é €\",\"Alfa\":-3,"
                          u"\"Lista\":[true,null,{}],\"Ideograma\":\"\\u4e2d\"}"));
    // Sent in Windows-1252 and read back as the service would: the same text.
    const QByteArray corpo = ToWindows1252(w.Text());
    // QJsonDocument reads UTF-8 only, so the Windows-1252 bytes are decoded and encoded again
    // before parsing.
    const QJsonObject lido = QJsonDocument::fromJson(FromWindows1252(corpo).toUtf8()).object();
    EXPECT_EQ(lido.value(QStringLiteral("Zeta")).toString(), Q(u"O'Brien \"Ltda\" \\ fim\u0001\t é €"));
    EXPECT_EQ(lido.value(QStringLiteral("Ideograma")).toString(), Q(u"\u4e2d"));
}

} // namespace
