// The IN-list scratch table against the real database, and the optional
// sections and text replacement on a query's statement.

#include "frame/tests/FrameTestSupport.h"

#include "frame/U_KORVA_SQL.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

using frametest::HostCount;
using frametest::HostExec;

namespace {

// Builds the string from a zero-terminated UTF-16 literal, which keeps accented characters such as
// those in "Pão d'Água" exact.
QString Q(const char16_t *texto) { return QString::fromUtf16(texto); }

// One column of the rows of a list as the server holds them, in insertion
// order, read on a session's own connection.
QStringList Lista(HostSession &host, int chave, const char *coluna = "numero")
{
    // A NULL column comes back as '-', so an unfilled column differs from an empty text and from a
    // missing row, which yields no entry. The column name and key are pasted into the statement,
    // so they must be fixed values from the tests. Rows are ordered by ctid, PostgreSQL's physical
    // row position, and not by value.
    PGresult *r = PQexec(host.Handle(), QStringLiteral("SELECT coalesce(%1::text, '-') FROM korva.clausula_in "
                                                       "WHERE chave = %2 ORDER BY ctid")
                                            .arg(QLatin1String(coluna))
                                            .arg(chave)
                                            .toUtf8()
                                            .constData());
    QStringList valores;
    // A failed query records a test failure and leaves the list empty. Since an empty list is also
    // a valid answer, that record is what tells the two apart.
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i)
            valores << QString::fromUtf8(PQgetvalue(r, i, 0));
    else
        ADD_FAILURE() << PQresultErrorMessage(r);
    // The libpq result belongs to the caller and is released on both paths, after the values have
    // been copied into the list.
    PQclear(r);
    return valores;
}

// Binds the module's connection to the host session before any routine runs, empties the scratch
// table with no key condition, and then clears the log so that statement counts in a test start
// from zero.
class ClausulaIn : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.clausula_in"));
        StatementLog::Clear();
    }
};

// Shows how the type of the value alone picks the column. Exactly one of the three columns may be
// filled, and the two others must read back as '-'.
TEST_F(ClausulaIn, EachValueGoesToTheColumnOfItsType)
{
    struct Caso {
        QVariant valor;
        // The end of the INSERT's first line for this type, blanks included. The number and text
        // forms end in a blank and the date form does not, and the statement is compared character
        // by character.
        QString linhaColuna;
        QString numero, data, caracter;
    };
    // Matches the '-' that Lista gives for a NULL column.
    const QString semValor = QStringLiteral("-");
    const Caso casos[] = {
        {QVariant(QStringLiteral("SP-01")), "CARACTER ) ", semValor, semValor, "SP-01"},
        {QVariant(Q(u"Pão d'Água")), "CARACTER ) ", semValor, semValor, Q(u"Pão d'Água")},
        {QVariant(15), "NUMERO ) ", "15", semValor, semValor},
        {QVariant(-7), "NUMERO ) ", "-7", semValor, semValor},
        {QVariant::fromValue<short>(300), "NUMERO ) ", "300", semValor, semValor},
        {QVariant::fromValue<uchar>(255), "NUMERO ) ", "255", semValor, semValor},
        {QVariant(1234.5), "NUMERO ) ", "1234.5", semValor, semValor},
        {QVariant(0.1), "NUMERO ) ", "0.1", semValor, semValor},
        {QVariant(2.75f), "NUMERO ) ", "2.75", semValor, semValor},
        {QVariant::fromValue(Currency::FromString("10.005")), "NUMERO ) ", "10.0050", semValor, semValor},
        {QVariant(QDate(2026, 3, 1)), "DATA )", semValor, "2026-03-01 00:00:00", semValor},
        {QVariant(QDateTime(QDate(2026, 12, 31), QTime(13, 45, 10))), "DATA )", semValor, "2026-12-31 13:45:10",
         semValor},
        {QVariant::fromValue(EncodeDate(2025, 2, 22)), "DATA )", semValor, "2025-02-22 00:00:00", semValor},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        // List 2 is emptied before each value, so Lista must give exactly one entry. The log is
        // cleared afterwards to keep this DELETE out of the way.
        LimpaClausulaIn(2);
        StatementLog::Clear();
        AdicionaClausulaIn(2, c.valor);
        // The value is not part of the text: both it and the key travel as parameters, which is
        // why a quote as in "d'Água" needs no doubling.
        EXPECT_EQ(StatementLog::Entries().constLast().Sql,
                  QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \n") + c.linhaColuna +
                      QStringLiteral("\nVALUES ( :CHAVE , :DADOS )\n"));
        // The numbers must survive exactly: 0.1 is read back as 0.1 without binary residue, while
        // a Currency of 10.005 arrives with its four decimals as 10.0050.
        EXPECT_EQ(Lista(*host, 2, "numero"), QStringList{c.numero});
        EXPECT_EQ(Lista(*host, 2, "data"), QStringList{c.data});
        EXPECT_EQ(Lista(*host, 2, "caracter"), QStringList{c.caracter});
    }
}

// The check goes by type, not by whether the value would fit: 15 as an int is accepted by the
// previous test, yet 15 as a qint64 or an unsigned int is refused. A null QDate is refused too,
// although QDate itself is an accepted type.
TEST_F(ClausulaIn, ATypeTheListDoesNotTakeIsRefusedBeforeTheDatabase)
{
    const QVariant recusados[] = {
        QVariant(), QVariant(true), QVariant(qint64(15)), QVariant(15u), QVariant(QByteArray("15")),
        QVariant(QDate()), QVariant(QStringList{QStringLiteral("a")}),
    };
    for (const QVariant &v : recusados) {
        // An empty QVariant has no type name, and a null pointer must not reach the trace, hence
        // the substitute text.
        SCOPED_TRACE(v.metaType().name() ? v.metaType().name() : "Null");
        try {
            AdicionaClausulaIn(2, v);
            // Reached only if no exception came, so a silently accepted value fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), Q(u"Tipo de dado inválido!"));
        }
    }
    // The log shows that no statement naming the table was sent, and the count shows that nothing
    // was stored by another way.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("CLAUSULA_IN")), 0);
    EXPECT_EQ(HostCount(*host, QStringLiteral("SELECT count(*) FROM korva.clausula_in")), 0);
}

// Two lists under different keys sit side by side, and only the one whose key is given may
// disappear.
TEST_F(ClausulaIn, LimpaClausulaInClearsOnlyItsList)
{
    for (int v : {1, 2, 3})
        AdicionaClausulaIn(5, v);
    AdicionaClausulaIn(6, QStringLiteral("X"));
    StatementLog::Clear();
    LimpaClausulaIn(5);
    EXPECT_EQ(StatementLog::Entries().constLast().Sql,
              QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave\n"));
    EXPECT_TRUE(Lista(*host, 5).isEmpty());
    EXPECT_EQ(Lista(*host, 6, "caracter"), QStringList{QStringLiteral("X")});
}

// Two connections use list 11 at once. The routines and the query below name only the key, so the
// separation has to come from the server's side, by session.
TEST_F(ClausulaIn, TwoSessionsKeepSeparateListsOfTheSameNumber)
{
    // A second workstation, working at the same time on the same number.
    HostSession outra(korvatest::ConnInfo());
    // Reads through the module's connection, so its answer depends on the handle bound at the
    // moment of the call. That is how one lambda serves both sessions below.
    auto leLista = [] {
        auto q = std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
        q->SQL().Add(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO"));
        q->ParamByName(u"CHAVE").SetAsInteger(11);
        q->Open();
        QStringList valores;
        for (; !q->Eof(); q->Next())
            valores << q->FieldByName(u"NUMERO")->AsString();
        return valores;
    };

    LimpaClausulaIn(11);
    AdicionaClausulaIn(11, 100);
    AdicionaClausulaIn(11, 200);

    // From here the module's routines work as the second session, while the first session's rows
    // 100 and 200 remain in the table.
    Database1()->SetHandle(&outra);
    LimpaClausulaIn(11);   // must not touch the first session's list
    AdicionaClausulaIn(11, 300);
    EXPECT_EQ(leLista(), QStringList{QStringLiteral("300")});

    // Goes back to the first session, whose two values must still be there. The second session is
    // a local of this test, so the module's connection must not stay bound to it when the test
    // ends.
    Database1()->SetHandle(host.get());
    EXPECT_EQ(leLista(), (QStringList{QStringLiteral("100"), QStringLiteral("200")}));
    LimpaClausulaIn(11);
    EXPECT_TRUE(leLista().isEmpty());
    // Read on the second session's own connection: clearing list 11 from the first session has
    // left its 300 in place.
    EXPECT_EQ(Lista(outra, 11), QStringList{QStringLiteral("300")});

    // A session cannot write rows in another's name either.
    PGresult *r = PQexec(outra.Handle(), "INSERT INTO korva.clausula_in (chave, numero, sessao) VALUES (11, 1, 'x')");
    // libpq reports a refused statement with this status; the connection itself is not lost by it.
    EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    PQclear(r);
}

// Plays the whole use of a list: fill it, reference it from an IN clause, and switch an optional
// criterion off and on around repeated openings of the same query.
TEST_F(ClausulaIn, AListFeedsTheInClauseOfAStatementWithADisabledSection)
{
    // A temporary table exists only in the session that created it. The query below finds it
    // because the module's connection is bound to this same host session.
    HostExec(*host, QStringLiteral("CREATE TEMPORARY TABLE fornecedor (codigo_fornecedor numeric, nome text)"));
    HostExec(*host, QStringLiteral("INSERT INTO fornecedor VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D')"));
    LimpaClausulaIn(0);
    for (double v : {1.0, 3.0, 4.0})
        AdicionaClausulaIn(0, v);

    auto *q = new TQuery(QString(), QStringLiteral("Data_Base"));
    // Owns the query, while the raw pointer is what HabilitaTrechoSQL takes.
    std::unique_ptr<TQuery> dono(q);
    q->SQL().Add(QStringLiteral("SELECT NOME FROM fornecedor F"));
    q->SQL().Add(QStringLiteral(" WHERE F.CODIGO_FORNECEDOR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)"));
    q->SQL().Add(QStringLiteral("/*CRITERIO-E(I)*/ AND F.CODIGO_FORNECEDOR = :FORNECEDOR/*CRITERIO-E(F)*/"));
    q->SQL().Add(QStringLiteral(" ORDER BY NOME"));
    // Opens the query and leaves it open, so the next HabilitaTrechoSQL call is made on an active
    // query and its closing can be observed.
    auto nomes = [&] {
        q->Open();
        QStringList lista;
        for (; !q->Eof(); q->Next())
            lista << q->FieldByName(u"NOME")->AsString();
        return lista;
    };
    // The section is active at first, so both conditions hold: the list lets through 1, 3 and 4,
    // and the parameter narrows that to 3, which is C.
    q->ParamByName(u"FORNECEDOR").SetAsFloat(3);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("C")});

    // With the criterion off, its parameter vanishes as well and only the list filters: codes 1, 3
    // and 4 give A, C and D, while B with code 2 stays out.
    HabilitaTrechoSQL(q, {QStringLiteral("CRITERIO-E")}, false);
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->ParamCount(), 0);
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));

    // Writing back with nothing to switch still closes the query.
    HabilitaTrechoSQL(q, {}, true);
    EXPECT_FALSE(q->Active());

    // The parameter is created anew when the section returns, so its value has to be set again
    // before opening.
    HabilitaTrechoSQL(q, {QStringLiteral("CRITERIO-E")}, true);
    q->ParamByName(u"FORNECEDOR").SetAsFloat(4);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("D")});
}

// ------------------------------------------------------- statement text only

std::unique_ptr<TQuery> QueryCom(const QStringList &linhas)
{
    // The query is never opened by the tests that use this helper, so they need no session; only
    // its text and parameter list are examined.
    auto q = std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
    q->SQL().SetLines(linhas);
    return q;
}

// Joins the lines with newlines so that line breaks count in a comparison.
std::string Texto(TQuery &q)
{
    return q.SQL().Lines().join(QLatin1Char('\n')).toStdString();
}

// Names come in the order of the parameter list. A name used twice in the statement appears once,
// as FORNECEDOR does below.
QStringList NomesDosParametros(TQuery &q)
{
    QStringList nomes;
    for (int i = 0; i < q.ParamCount(); ++i)
        nomes << q.Params()[i].Name();
    return nomes;
}

TEST(HabilitaTrechoSQL, TheSupplierCriterionLosesAndRegainsItsSectionAndParameter)
{
    const QString ativo = QStringLiteral(
        "/*CRITERIO-E(I)*/ AND F.CODIGO_FORNECEDOR = DECODE(:FORNECEDOR,0,F.CODIGO_FORNECEDOR,:FORNECEDOR)"
        "/*CRITERIO-E(F)*/");
    const QString inativo = QStringLiteral(
        "/*CRITERIO-E(R) AND F.CODIGO_FORNECEDOR = DECODE(::FORNECEDOR,0,F.CODIGO_FORNECEDOR,::FORNECEDOR)"
        "CRITERIO-E(R)*/");
    const QString primeira = QStringLiteral("SELECT * FROM KORVA_FIN.TITULO_PAGAR F WHERE F.CODIGO_EMPRESA = :EMPRESA");
    auto dono = QueryCom({primeira, ativo});
    TQuery *q = dono.get();
    EXPECT_EQ(NomesDosParametros(*q), (QStringList{QStringLiteral("EMPRESA"), QStringLiteral("FORNECEDOR")}));

    HabilitaTrechoSQL(q, {QStringLiteral("CRITERIO-E")}, false);
    EXPECT_EQ(Texto(*q), (QStringList{primeira, inativo}.join('\n').toStdString()));
    EXPECT_EQ(NomesDosParametros(*q), QStringList{QStringLiteral("EMPRESA")});

    // Disabling twice must equal disabling once. A second pass over the same section would
    // otherwise double the colons again and the way back would not restore them.
    HabilitaTrechoSQL(q, {QStringLiteral("CRITERIO-E")}, false);
    EXPECT_EQ(Texto(*q), (QStringList{primeira, inativo}.join('\n').toStdString()));

    HabilitaTrechoSQL(q, {QStringLiteral("CRITERIO-E")}, true);
    EXPECT_EQ(Texto(*q), (QStringList{primeira, ativo}.join('\n').toStdString()));
    EXPECT_EQ(NomesDosParametros(*q), (QStringList{QStringLiteral("EMPRESA"), QStringLiteral("FORNECEDOR")}));
}

// Each row gives the lines before, the names to switch, the direction and the lines after. Colons
// are doubled one by one, so the cast in ":DATA::date" turns into "::DATA::::date" and halves back
// correctly. Sections lacking a proper start and end pair stay as they are, even beside a complete
// one.
TEST(HabilitaTrechoSQL, SwitchesEveryOccurrenceAndOnlyTheNamedSections)
{
    struct Caso {
        const char *nome;
        QStringList antes;
        QStringList nomes;
        bool habilita;
        QStringList depois;
    };
    const Caso casos[] = {
        {"a name used twice is switched in both places",
         {"SELECT 1 FROM T WHERE 1 = 1", "/*PENDENTE(I)*/ AND A = :A/*PENDENTE(F)*/",
          "UNION ALL SELECT 2 FROM U WHERE 1 = 1", "/*PENDENTE(I)*/ AND B = :A/*PENDENTE(F)*/"},
         {"PENDENTE"},
         false,
         {"SELECT 1 FROM T WHERE 1 = 1", "/*PENDENTE(R) AND A = ::APENDENTE(R)*/",
          "UNION ALL SELECT 2 FROM U WHERE 1 = 1", "/*PENDENTE(R) AND B = ::APENDENTE(R)*/"}},
        {"several names in one call, other sections untouched",
         {"/*CHAVE(I)*/ AND K = :K/*CHAVE(F)*/ /*VENCIMENTO(I)*/ AND V = :V/*VENCIMENTO(F)*/",
          "/*IDENTIFICADO(I)*/ AND I = :I/*IDENTIFICADO(F)*/"},
         {"CHAVE", "IDENTIFICADO"},
         false,
         {"/*CHAVE(R) AND K = ::KCHAVE(R)*/ /*VENCIMENTO(I)*/ AND V = :V/*VENCIMENTO(F)*/",
          "/*IDENTIFICADO(R) AND I = ::IIDENTIFICADO(R)*/"}},
        {"a section spanning lines, with a cast",
         {"/*CRITERIO-01(I)*/", " AND D >= :DATA::date", " AND E = 1/*CRITERIO-01(F)*/"},
         {"CRITERIO-01"},
         false,
         {"/*CRITERIO-01(R)", " AND D >= ::DATA::::date", " AND E = 1CRITERIO-01(R)*/"}},
        {"enabling a name does not take a longer name's end marker",
         {"/*CRITERIO-CHAVE(R) AND X = ::XCRITERIO-CHAVE(R)*/ /*CHAVE(R) AND K = ::KCHAVE(R)*/"},
         {"CHAVE"},
         true,
         {"/*CRITERIO-CHAVE(R) AND X = ::XCRITERIO-CHAVE(R)*/ /*CHAVE(I)*/ AND K = :K/*CHAVE(F)*/"}},
        {"a section without its end marker is left as it is",
         {"/*CHAVE(I)*/ AND K = :K", "/*VENCIMENTO(I)*/ AND V = :V/*VENCIMENTO(F)*/"},
         {"CHAVE", "VENCIMENTO"},
         false,
         {"/*CHAVE(I)*/ AND K = :K", "/*VENCIMENTO(R) AND V = ::VVENCIMENTO(R)*/"}},
        {"an end marker before its start marker is left as it is",
         {"/*CHAVE(F)*/ AND K = :K /*CHAVE(I)*/"},
         {"CHAVE"},
         false,
         {"/*CHAVE(F)*/ AND K = :K /*CHAVE(I)*/"}},
        {"an unknown name changes nothing",
         {"/*CHAVE(I)*/ AND K = :K/*CHAVE(F)*/"},
         {"OUTRO"},
         false,
         {"/*CHAVE(I)*/ AND K = :K/*CHAVE(F)*/"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto dono = QueryCom(c.antes);
        TQuery *q = dono.get();
        HabilitaTrechoSQL(q, c.nomes, c.habilita);
        EXPECT_EQ(Texto(*q), c.depois.join('\n').toStdString());
        // The way back gives the statement exactly as it was.
        if (c.antes != c.depois) {
            // Skipped for rows that expect no change, where there is nothing to bring back.
            HabilitaTrechoSQL(q, c.nomes, !c.habilita);
            EXPECT_EQ(Texto(*q), c.antes.join('\n').toStdString());
        }
    }
}

// The scan resumes after the inserted text. "aaa" with a to aa gives six letters and ends, and
// "aaaa" with aa to a gives "aa", not "a". Matching respects case, an empty search text changes
// nothing, and an empty substitute deletes the match.
TEST(SubstituiTexto, ReplacesEveryOccurrenceWithoutRescanning)
{
    struct Caso {
        QString texto, antigo, substituto, esperado;
    };
    const Caso casos[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},
        {"KORVA.T1, KORVA.T2", "KORVA.", "KORVA_FIN.", "KORVA_FIN.T1, KORVA_FIN.T2"},
        {"ABC", "b", "x", "ABC"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"abcabc", "abc", "", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.substituto), c.esperado) << c.texto.toStdString();
}

// The match is plain text, not whole names, so :EMP_FILIAL becomes :EMPRESA_FILIAL as well. The
// colon ending one line and the EMP opening the next do not join into a match.
TEST(SubstituiSQL, ReplacesInEachLineNotAcrossLines)
{
    auto dono = QueryCom({"SELECT * FROM TITULO WHERE EMPRESA = :EMP", " AND FILIAL = :EMP_FILIAL AND :", "EMP = 1"});
    TQuery *q = dono.get();
    SubstituiSQL(q, QStringLiteral(":EMP"), QStringLiteral(":EMPRESA"));
    EXPECT_EQ(Texto(*q), (QStringList{"SELECT * FROM TITULO WHERE EMPRESA = :EMPRESA",
                                             " AND FILIAL = :EMPRESA_FILIAL AND :", "EMP = 1"}.join('\n').toStdString()));
    // The parameter list follows the new text, and the lone colon at the line end yields no
    // parameter.
    EXPECT_EQ(NomesDosParametros(*q), (QStringList{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA_FILIAL")}));
}

} // namespace
