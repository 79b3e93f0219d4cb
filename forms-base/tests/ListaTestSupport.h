#pragma once
// What the list-form and filter-dialog tests share: a small table of return
// reasons made by the test itself, its list statement with a parameter and
// the list markers, and a reading of the table as text.

#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/db/Db.h"

#include <QStringList>

namespace listatest {

// The list statement: one parameter, the markers of the list sections and a
// sort of its own.
inline const QString InstrucaoLista = QStringLiteral(
    "SELECT CODIGO, NOME, VALOR, DATA\n"
    "FROM korva_fin.demo_lista\n"
    "WHERE CODIGO >= :MINIMO\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY CODIGO\n");

inline void CriaTabelaDemo()
{
    static bool feita = false;
    if (feita)
        return;
    feita = true;
    korvatest::AdminExec(QStringLiteral(
        "SET ROLE korva_owner;"
        "CREATE TABLE korva_fin.demo_lista ("
        "  codigo numeric(5) PRIMARY KEY,"
        "  nome   varchar(40) NOT NULL,"
        "  valor  numeric(17,2),"
        "  data   timestamp(0));"
        // A criterion that calls this would delete every row.
        "CREATE FUNCTION korva_fin.demo_lista_apaga() RETURNS boolean LANGUAGE plpgsql AS $$"
        "BEGIN DELETE FROM korva_fin.demo_lista; RETURN true; END $$;"
        "RESET ROLE;"));
}

inline void PreencheTabelaDemo()
{
    korvatest::AdminExec(QStringLiteral(
        "DELETE FROM korva.usuario_restricao; DELETE FROM korva_fin.demo_lista;"
        "INSERT INTO korva_fin.demo_lista VALUES"
        " (1, 'Ana', 10.50, '2020-01-31'),"
        " (2, 'O''Brien', 20, '2020-02-15'),"
        " (3, 'Bruno', 30.25, '2020-03-01 10:30'),"
        " (4, '100% garantido', 5, NULL),"
        " (5, 'Carla_X', 1234.5, '2021-07-04')"));
}

inline void Restricao(const QString &insere, const QString &altera, const QString &exclui)
{
    korvatest::AdminExec(QStringLiteral("DELETE FROM korva.usuario_restricao;"
                                        "INSERT INTO korva.usuario_restricao VALUES ('KORVA_APP', %1, %2, %3)")
                             .arg(insere, altera, exclui));
}

// The table as "codigo nome valor" lines, in key order.
inline QStringList Linhas()
{
    return formsbasetest::LinhasDe(QStringLiteral("SELECT codigo || ' ' || nome || ' ' || coalesce(valor::text, '-') L "
                                                  "FROM korva_fin.demo_lista ORDER BY codigo"));
}

// The demo table filled and the list's query over it, as the list form opens it.
inline std::unique_ptr<TQuery> ListaDemo()
{
    CriaTabelaDemo();
    PreencheTabelaDemo();
    auto query = std::make_unique<TQuery>(QStringLiteral("Q_Lista"), QStringLiteral("Data_Base"));
    query->SQL().SetText(InstrucaoLista);
    query->ParamByName("MINIMO").SetAsInteger(1);
    return query;
}

// The values of one column of a dataset, from its first row to its last;
// the current row is kept.
inline QStringList Coluna(TDataSet *ds, const char *campo)
{
    QStringList l;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        TDataSet::TRowScope escopo(ds, r);
        l << ds->FieldByName(campo)->AsString();
    }
    return l;
}

} // namespace listatest
