// The cheque face: the amount in words laid over its two lines, three
// cheques side by side on a form row with the fourth on a new page, and the
// first cheque number proposed for an account.
#include "bank-return/FaceCheque.h"
#include "bank-return/NumeracaoCheque.h"
#include "bank-return/tests/PaginasCheque.h"

#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/matrix/RDprint.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace matrizteste;

// Checks the text of a printed cheque and its numbering: LinhasExtensoCheque splits an amount in
// words over two lines, ImprimeFacesCheque lays whole cheques on the pages of a TRDprint that
// AplicaLeiauteCheque has set up, and ProximoNumeroCheque proposes the number to go on from. The
// first two tests open no database session; the last one inserts its own rows and reads them
// through a host session. The page texts come from shared helpers, so the printing test that goes
// through the database is held to the same pages.
TEST(FaceCheque, AmountInWordsOverTwoLines)
{
    const QString w53 = QString(53, QLatin1Char('x'));
    const QString w70 = QString(70, QLatin1Char('y'));
    struct Caso {
        const char *descricao;
        QString W;
        QString valor;
        QString linha1, linha2;
    } casos[] = {
        {"short, value not repeated", QStringLiteral("um real"), QString(),
         QStringLiteral("(UM REAL") + Estrelas(46) + QStringLiteral(")"), QStringLiteral("(") + Estrelas(54) + QStringLiteral(")")},
        {"exactly 53 characters", w53, QString(),
         QStringLiteral("(") + w53.toUpper() + QStringLiteral(")"), QStringLiteral("(") + Estrelas(55) + QStringLiteral(")")},
        {"running into line 2", w70, QString(),
         QStringLiteral("(") + w70.left(55).toUpper(), w70.mid(55).toUpper() + Estrelas(38) + QStringLiteral(")")},
        {"only a to z change case", QStringLiteral("três reais"), QString(),
         QStringLiteral("(TRêS REAIS") + Estrelas(43) + QStringLiteral(")"), QStringLiteral("(") + Estrelas(54) + QStringLiteral(")")},
        {"value repeated", QStringLiteral("três reais"), QStringLiteral("3,00"),
         QStringLiteral("(3,00)(TRêS REAIS") + Estrelas(36) + QStringLiteral(")"),
         QStringLiteral("(") + Estrelas(57) + QStringLiteral(")")},
    };
    for (const Caso &c : casos) {
        const TLinhasExtenso l = LinhasExtensoCheque(c.W, c.valor);
        EXPECT_EQ(l.Linha1, c.linha1) << c.descricao;
        EXPECT_EQ(l.Linha2, c.linha2) << c.descricao;
    }
    // Beyond position 110 nothing is printed.
    const TLinhasExtenso longo = LinhasExtensoCheque(QString(130, QLatin1Char('z')), QString());
    EXPECT_EQ(longo.Linha1.size(), 56);
    EXPECT_EQ(longo.Linha2, QString(55, QLatin1Char('Z')));
}

TEST(FaceCheque, ThreeChequesARowTheFourthOnANewPage)
{
    TLeiauteCheque l;
    l.Largura = 40;
    l.QuantidadeCheques = 3;
    l.QuantidadeLinhas = 6;
    l.Oitavos = true;
    l.LinhaValor = 1, l.ColunaValor = 25;
    l.LinhaExtenso1 = 2, l.ColunaExtenso1 = 1;
    l.LinhaExtenso2 = 3, l.ColunaExtenso2 = 1;
    l.LinhaNominal = 4, l.ColunaNominal = 1;
    l.LinhaData = 5, l.ColunaData = 10;
    l.LinhaAno = 5, l.ColunaAno = 35;

    TRDprint rd(nullptr);
    // Three slots of 40 columns give the form width of 120, and Oitavos selects the Oito line
    // pitch.
    AplicaLeiauteCheque(rd, l);
    EXPECT_EQ(rd.TamanhoQteLPP, Oito);
    EXPECT_EQ(rd.TamanhoQteColunas, 120);
    rd.Abrir();
    const QDate dia(2026, 12, 17);
    // The last flag of a cheque repeats its value before the words; only CARLA sets it.
    ImprimeFacesCheque(rd, l, QStringLiteral("CHAPECO"),
                       {{Currency::FromInt(1), QStringLiteral("ANA"), dia, false},
                        {Currency::FromInt(2), QStringLiteral("BRUNO"), dia, false},
                        {Currency::FromInt(3), QStringLiteral("CARLA"), dia, true},
                        {Currency::FromInt(10), QStringLiteral("DIEGO"), dia, false}});
    ASSERT_EQ(rd.Trabalho()->Paginas(), 2);

    // The words run past a slot's 40 columns: the next cheque covers them,
    // and the page edge cuts the last.
    EXPECT_EQ(rd.Trabalho()->TextoPagina(1), PaginaTresCheques());
    EXPECT_EQ(rd.Trabalho()->TextoPagina(2), PaginaQuartoCheque());
}

TEST(NumeracaoCheque, NextNumberFollowsTheGreatestNumericDocument)
{
    // Old rows in the key range go first, so the test can run again on the same database.
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 9001 AND 9099;"
        "INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,"
        "  codigo_especie_movimento, documento) VALUES"
        "  (9001, 71, 'CHE', '9'), (9002, 71, 'CHE', '10'), (9003, 71, 'CHE', '-'), (9004, 71, 'CHE', 'TED-3'),"
        "  (9005, 71, 'DEP', '500'), (9006, 72, 'CHE', '40'), (9007, 73, 'CHE', '-');"));
    HostSession host(korvatest::ConnInfo());
    TDatabase banco(QStringLiteral("Numeracao_Cheque"));
    banco.SetHandle(&host);
    struct Caso {
        qint64 conta;
        qint64 proximo;
    };
    // Account 71 gives 11 because 10 beats 9 as a number, though not as text; '-' and 'TED-3' are
    // not numeric, and 500 belongs to a DEP movement. Accounts 73, with only '-', and 74, with no
    // rows, start at 1.
    for (const Caso &c : {Caso{71, 11}, Caso{72, 41}, Caso{73, 1}, Caso{74, 1}})
        EXPECT_EQ(ProximoNumeroCheque(&banco, c.conta), c.proximo) << c.conta;
    banco.SetHandle(nullptr);
}
