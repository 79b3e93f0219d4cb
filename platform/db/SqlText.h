#pragma once
// Run-time SQL translation of the dataset layer. Statements in the module are
// written so PostgreSQL accepts them; only the points below are rewritten when
// a statement is sent (see Db.h for the package naming rule):
//   :NAME / :1 parameters          -> $1, $2 ... (one number per distinct name)
//   OWNER.PKG_X.ROUTINE            -> owner.pkg_x__routine  (plus "()" when the
//                                     call has no argument list)
//   seq.NEXTVAL / owner.seq.CURRVAL -> nextval('seq') / currval('owner.seq')
//   "NOME" (quoted, all upper case) -> "nome"
//   CREATE TABLE work_table         -> CREATE TEMPORARY TABLE work_table
//                                     (unqualified session work tables)
// Nothing inside string literals, dollar quotes or comments is touched, and
// "::" (a cast, or a parameter switched off by doubling its colon) is not a
// parameter.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvadb {

struct TranslatedSql {
    QByteArray text;        // UTF-8, ready for libpq
    QStringList params;     // distinct parameter names, in order of first use
};

// Parameter names of a statement, in order of first use; a name used several
// times is listed once (compared case-insensitively).
QStringList ParseParamNames(const QString &sql);

TranslatedSql TranslateSql(const QString &sql);

// OWNER.PKG_X.ROUTINE -> owner.pkg_x__routine; other names lower-cased as
// PostgreSQL folds them. Used for stored procedure names.
QString TranslateRoutineName(const QString &name);

} // namespace korvadb
