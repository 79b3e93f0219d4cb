// The slip printer's texts, compared whole.

#include "settlement/LinhaAutenticacao.h"

#include <gtest/gtest.h>
#include <ostream>

// Stays outside the unnamed namespace because gtest finds it through QString's own namespace, the
// global one. Works on a copy, since replace changes the string in place, and shows each escape
// byte as <ESC> so a failed comparison can be read.
void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << QString(texto).replace(QChar(0x1B), QStringLiteral("<ESC>")).toStdString() << '"';
}

namespace {

Currency R(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// The base line that the cases alter one field at a time or several at once. The user has 14
// characters, so the slip keeps only the first 10, OPERADOR_L.
TDadosAutenticacao Exemplo()
{
    TDadosAutenticacao d;
    d.CodigoEmpresa = 1;
    d.IdTransacaoLiquidacao = 500;
    d.Sequencial = 7;
    d.Data = EncodeDate(2024, 3, 5);
    d.Usuario = QStringLiteral("OPERADOR_LONGO");
    d.CodigoCliente = 42;
    d.SequencialTituloReceber = 9876;
    d.ValorLiquidado = R("1234.50");
    d.Sinal = QLatin1Char('-');
    return d;
}

TEST(LinhaAutenticacao, FieldsInTheirWidths)
{
    struct Caso {
        const char *nome;
        void (*muda)(TDadosAutenticacao &);
        QString linha;
    };
    // Literals are split by field, and the break after \x0F is required: joined to "01", the hex
    // escape would swallow those digits too.
    const Caso casos[] = {
        {"the example", [](TDadosAutenticacao &) {},
         QStringLiteral("\x1B\x0F" "01" "0000500" "007|" "05032024" "OPERADOR_L" "000042|" "0009876" "      $1234,50" "-" "\x1B" "P")},
        {"an 8-digit transaction widens its field", [](TDadosAutenticacao &d) { d.IdTransacaoLiquidacao = 12345678; },
         QStringLiteral("\x1B\x0F" "01" "12345678" "007|" "05032024" "OPERADOR_L" "000042|" "0009876" "      $1234,50" "-" "\x1B" "P")},
        {"wide numbers everywhere, short user, whole value",
         [](TDadosAutenticacao &d) {
             // Each number is one digit over its field's minimum, so the fields grow instead of
             // losing digits. The user is trimmed, then padded to 10, and 0.5 prints with two
             // decimals.
             d.CodigoEmpresa = 123; d.Sequencial = 1234; d.CodigoCliente = 1234567; d.SequencialTituloReceber = 12345678;
             d.Usuario = QStringLiteral(" ANA "); d.ValorLiquidado = R("0.5"); d.Sinal = QLatin1Char('+');
         },
         QStringLiteral("\x1B\x0F" "123" "0000500" "1234|" "05032024" "ANA       " "1234567|" "12345678" "         $0,50" "+" "\x1B" "P")},
        {"an amount wider than 14 is not cut", [](TDadosAutenticacao &d) { d.ValorLiquidado = R("123456789012.34"); },
         QStringLiteral("\x1B\x0F" "01" "0000500" "007|" "05032024" "OPERADOR_L" "000042|" "0009876" "$123456789012,34" "-" "\x1B" "P")},
    };
    for (const Caso &c : casos) {
        TDadosAutenticacao d = Exemplo();
        c.muda(d);
        EXPECT_EQ(LinhaAutenticacao(d), c.linha) << c.nome;
    }
    // 2 control characters, 2+7+4+8+10+7+7 for the fields with their bars, 14 for the amount, 1
    // sign and 2 closing characters.
    EXPECT_EQ(LinhaAutenticacao(Exemplo()).size(), 64);
}

TEST(LinhaAutenticacao, RepeatedPrintChangesOnlyTheSign)
{
    const QString linha = LinhaAutenticacao(Exemplo());
    QString esperada = linha;
    // The sign follows 61 characters, counted from zero and including the two leading control
    // characters. A wider number in Exemplo would move it.
    esperada[61] = QLatin1Char('*');
    EXPECT_EQ(LinhaAutenticacaoComSinal(linha, QLatin1Char('*')), esperada);
}

TEST(LinhaAutenticacao, SummarySlipWhole)
{
    const QList<TTotalTipoBaixa> totais = {
        {QStringLiteral("A Vista"), R("100.00")}, {QString(), R("50.00")}, {QStringLiteral("Conversão"), R("1234.5")}};
    // Amounts fill 14 columns after a 20-column label and a blank, and an empty label still takes
    // its 20. The last, empty entry means the text ends with a line break.
    const QStringList esperado = {
        QStringLiteral("\x1B\x0F") + QString(45, QLatin1Char(' ')) + QString(15, QLatin1Char('-')),
        QString(37, QLatin1Char(' ')) + QStringLiteral("TOTAL :") + QStringLiteral(" ") + QStringLiteral("      $1384,50"),
        QStringLiteral("RESUMO POR TIPO DE BAIXA"),
        QStringLiteral("             A Vista        $100,00"),
        QStringLiteral("                             $50,00"),
        QStringLiteral("           Conversão       $1234,50"),
        QStringLiteral("\x1B" "P") + QString(40, QLatin1Char('-')),
        QString(),
    };
    EXPECT_EQ(ResumoAutenticacao(totais, R("1384.50")).split(QLatin1Char('\n')), esperado);
}

} // namespace

namespace {

struct CasoAutentica {
    bool configuracao;
    const char *ramo;
    const char *impressora;
    bool autentica;
};

// With the configuration off the answer is no, whatever the printer. With it on, only the branch
// written exactly ESCO looks at the printer name, which must have "bematech" in lower case; "esco"
// with an HP therefore passes.
TEST(AutenticaNaImpressora, FollowsTheConfigurationAndTheEscoRule)
{
    const CasoAutentica casos[] = {
        {false, "FRIG", "bematech", false},        {true, "FRIG", "HP LaserJet", true},
        {true, "ESCO", "bematech MP-4200", true},  {true, "ESCO", "bematech", true},
        {true, "ESCO", "Bematech MP-4200", false}, {true, "ESCO", "bema", false},
        {true, "ESCO", "", false},                 {false, "ESCO", "bematech", false},
        {true, "esco", "HP", true},
    };
    for (const CasoAutentica &c : casos)
        EXPECT_EQ(AutenticaNaImpressora(c.configuracao, QString::fromLatin1(c.ramo), QString::fromLatin1(c.impressora)),
                  c.autentica)
            << c.configuracao << " " << c.ramo << " " << c.impressora;
}

} // namespace
