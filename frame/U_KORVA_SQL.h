#pragma once
// Unit U_KORVA, the part that shapes the screens' SQL without building it
// from values: the IN-list scratch table KORVA.CLAUSULA_IN, the optional
// sections of a statement switched on and off between comment markers, and
// plain text replacement in a text or in every line of a statement.
//
// The scratch table is private to the module's session on the server, so a
// list number means the values this session put there since it last cleared
// that number, whatever other workstations do at the same time.

#include <QString>
#include <QStringList>
#include <QVariant>

class TQuery;

// Deletes the list Chave of this session.
void LimpaClausulaIn(int Chave);

// Appends one value to the list Chave. The column follows the value's type:
// small integer, integer, single, double, Currency or byte go to NUMERO
// (sent with "." as decimal separator), QDate, QDateTime or TDateTime to DATA
// (sent as "dd/mm/yyyy", with the time when it is not midnight), QString to
// CARACTER. The value always reaches the server as text it converts to the
// column's type. Any other type (null, Boolean, 64-bit or unsigned integers,
// byte arrays ...) raises "Tipo de dado inválido!" and writes nothing.
void AdicionaClausulaIn(int Chave, const QVariant &Valor);

// Enables (Habilita true) or disables the named sections of the query's
// statement. Enabled: "/*N(I)*/" sql "/*N(F)*/". Disabled: "/*N(R)" sql with
// every ":" doubled "N(R)*/", a comment whose parameters are not parameters.
// Every occurrence of each name is switched; a section already in the
// requested state, or whose end marker is missing, is left as it is. The
// statement is always written back (which closes the query).
void HabilitaTrechoSQL(TQuery *&Query, const QStringList &Nomes, bool Habilita);

// Texto with every occurrence of Antigo replaced by Substituto, scanning the
// text as passed: what Substituto brings in is never scanned again. An empty
// Antigo leaves Texto unchanged.
QString SubstituiTexto(const QString &Texto, const QString &Antigo, const QString &Substituto);

// SubstituiTexto on each line of the query's statement; an occurrence that
// spans two lines is not replaced.
void SubstituiSQL(TQuery *&Query, const QString &Antigo, const QString &Substituto);
