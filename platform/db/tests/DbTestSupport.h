/*
 * Sets up what the dataset tests run on: known tables, sequences and routines in the test
 * database, and a TDatabase aimed at it. OwnDatabase creates the objects if needed and returns a
 * connection object that is not open yet; Exec and CountRows each run one statement on it through
 * a local TQuery. The tables outlive a single test, so callers have to keep to their own ids and
 * clear old rows first.
 */
#pragma once
// Shared set-up of the dataset layer's tests: the module's connection object
// on the test program's own database, and the tables the tests write.

#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace dbtest {

inline void CreateTablesOnce()
{
    // A static in an inline function is one object for the whole program, so the script runs once
    // however many test files call this. A second run would fail on the plain CREATE statements.
    static bool done = false;
    if (done) return;
    done = true;
    korvatest::AdminExec(QStringLiteral(
        "SET ROLE korva_owner;"
        "CREATE TABLE korva_fin.teste_valor ("
        "  id        numeric(10) PRIMARY KEY,"
        "  nome      varchar(60),"
        "  valor     numeric(17,4),"
        "  data      timestamp(0),"
        "  quantidade integer,"
        "  observacao text,"
        "  arquivo   bytea);"
        "CREATE TABLE korva_fin.teste_grupo (grupo numeric(5) PRIMARY KEY, descricao varchar(40));"
        "CREATE SEQUENCE public.sq_x;"
        "CREATE SEQUENCE korva_fin.sq_teste_valor;"
        "CREATE FUNCTION korva_fin.falha_controlada(p_texto text) RETURNS integer LANGUAGE plpgsql AS $$"
        "BEGIN RAISE EXCEPTION '%', p_texto; END $$;"
        "CREATE PROCEDURE korva_fin.pkg_teste__dobra(p_valor numeric, OUT p_dobro numeric, INOUT p_texto varchar)"
        "  LANGUAGE plpgsql AS $$ BEGIN p_dobro := p_valor * 2; p_texto := upper(p_texto); END $$;"
        "CREATE FUNCTION korva_fin.pkg_teste__soma(p_a numeric, p_b numeric) RETURNS numeric"
        "  LANGUAGE sql AS $$ SELECT p_a + p_b $$;"
        "GRANT USAGE ON SEQUENCE public.sq_x TO korva_app;"
        "RESET ROLE;"));
}

// A TDatabase named like the module's ("Data_Base") opening its own
// connection to the test database.
inline std::unique_ptr<TDatabase> OwnDatabase(const QString &name = QStringLiteral("Data_Base"))
{
    CreateTablesOnce();
    auto db = std::make_unique<TDatabase>(name);
    // Stores the setting without connecting, which leaves the caller time to set AfterConnect or
    // bind a host handle first.
    db->Params() << QStringLiteral("SERVER NAME=") + korvatest::ConnInfo();
    return db;
}

inline void Exec(TDatabase &db, const QString &sql)
{
    TQuery q;
    q.SetDatabase(&db);
    q.SQL().SetText(sql);
    q.ExecSQL();
}

inline int CountRows(TDatabase &db, const QString &where)
{
    TQuery q;
    q.SetDatabase(&db);
    // `where` is pasted in as SQL, so it must be a complete condition such as "id = 100"; the
    // alias N is the name read back below.
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) N FROM korva_fin.teste_valor WHERE ") + where);
    q.Open();
    return q.FieldByName("N")->AsInteger();
}

} // namespace dbtest
