/*
 * Runs SQL for datasets in four forms: free statements with named parameters, per-record updates,
 * whole-table reads and stored routines. For named parameters, TranslateSql gives the statement
 * and a list of names, and values are bound in the order of that list before Exec sends them.
 * Editing a query's lines first closes the open query, then marks its parameter list and
 * translation stale; both are rebuilt on next use. A query with a master source fills parameters
 * from master fields of the same names and reopens when those values change.
 */
#include "platform/db/Query.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Values.h"

using namespace korvadb;

// ------------------------------------------------------------ TSQLStrings

void TSQLStrings::SetStrings(int index, const QString &line)
{
    // Changing() comes before the edit and Changed() after it, as in the other editing methods: a
    // query closes while the old text still stands, and drops what it derived from that text once
    // the new one is in place.
    Changing();
    m_lines[index] = line;
    Changed();
}

void TSQLStrings::Add(const QString &line)
{
    Changing();
    m_lines.append(line);
    Changed();
}

void TSQLStrings::Insert(int index, const QString &line)
{
    Changing();
    m_lines.insert(index, line);
    Changed();
}

void TSQLStrings::Delete(int index)
{
    Changing();
    m_lines.removeAt(index);
    Changed();
}

void TSQLStrings::Clear()
{
    Changing();
    m_lines.clear();
    Changed();
}

QString TSQLStrings::Text() const
{
    QString text;
    for (const QString &l : m_lines) {
        text += l;
        text += QLatin1Char('\n');
    }
    return text;
}

void TSQLStrings::SetText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Text() ends each line with a newline, so the empty piece after the last one is not a line:
    // "a\nb\n" gives a and b. An empty text would split into one empty line, hence the separate
    // clear below.
    if (!lines.isEmpty() && lines.last().isEmpty() && t.endsWith(QLatin1Char('\n'))) lines.removeLast();
    if (t.isEmpty()) lines.clear();
    SetLines(lines);
}

void TSQLStrings::SetLines(const QStringList &lines)
{
    Changing();
    m_lines = lines;
    Changed();
}

bool TSQLStrings::IsEmpty() const
{
    // Lines of nothing but blanks count as empty, which lets TUpdateSQL::ApplyTo pass over a blank
    // statement.
    for (const QString &l : m_lines)
        if (!l.trimmed().isEmpty()) return false;
    return true;
}

// ------------------------------------------------------------ TQuery

class TQuery::MasterLink : public TDataLink {
public:
    explicit MasterLink(TQuery *query) : m_query(query) {}

protected:
    void ActiveChanged() override { m_query->MasterChanged(); }
    void DataSetChanged() override { m_query->MasterChanged(); }
    void DataSetScrolled(int) override { m_query->MasterChanged(); }
    // A call that names a field concerns that field alone and does not requery; only a change of
    // the whole record does.
    void RecordChanged(TField *field) override { if (!field) m_query->MasterChanged(); }

private:
    TQuery *m_query;
};

TQuery::TQuery(const QString &name, const QString &databaseName) : TDataSet(name)
{
    SetDatabaseName(databaseName);
    m_sql.OnChanging = [this] { SqlChanging(); };
    m_sql.OnChange = [this] { SqlChanged(); };
}

TQuery::~TQuery()
{
    // The link goes first, so closing cannot be interrupted by a master notification reaching
    // MasterChanged.
    m_masterLink.reset();
    CloseQuietly();
}

void TQuery::SqlChanging()
{
    if (Active()) Close();
}

void TQuery::SqlChanged()
{
    m_paramsDirty = true;
    m_translatedValid = false;
    // Prepare() has to be called again for the new text before Run passes the flag to Exec.
    m_prepared = false;
}

TParams &TQuery::Params()
{
    // Values carry over by name: going from :A and :B to :B and :C keeps B, drops A and adds C
    // without a type or value. The list is replaced here, so a TParam reference should not be held
    // across an SQL edit.
    if (m_paramsDirty) {
        TParams fresh;
        for (const QString &name : ParseParamNames(m_sql.Text())) fresh.CreateParam(ftUnknown, name, ptInput);
        fresh.AssignValues(m_params);
        m_params = fresh;
        m_paramsDirty = false;
    }
    return m_params;
}

void TQuery::Translate()
{
    // Brings m_params up to date first, because Run looks names up in it directly.
    Params();
    if (!m_translatedValid) {
        m_text = m_sql.Text();
        m_translated = TranslateSql(m_text);
        m_translatedValid = true;
    }
}

void TQuery::Prepare()
{
    Translate();
    // Nothing is sent to the server here; the flag only goes along with the next Exec.
    m_prepared = true;
}

ResultPtr TQuery::Run()
{
    Translate();
    std::vector<BoundParam> bound;
    bound.reserve(size_t(m_translated.params.size()));
    for (const QString &name : m_translated.params) {
        const TParam *p = m_params.FindParam(name);
        // A parameter that was never set is refused only while its type is unknown too. One with a
        // declared type, or one that was cleared, goes on to Bind().
        if (!p || (!p->Bound() && p->DataType() == ftUnknown))
            throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
        bound.push_back(p->Bind());
    }
    TDatabase *db = Database();
    ResultPtr r = Conn()->Exec(m_translated, bound, m_text, db ? db->DatabaseName() : QString(), m_prepared);
    // PQcmdTuples returns an empty string for statements without a row count, which atoi turns
    // into 0.
    m_rowsAffected = atoi(PQcmdTuples(r.get()));
    return r;
}

ResultPtr TQuery::OpenCursor()
{
    TakeMasterParams();
    return Run();
}

void TQuery::ExecSQL()
{
    if (Active()) Close();
    OpenDatabase();
    TakeMasterParams();
    // The result is dropped at once; only m_rowsAffected remains of it.
    Run();
}

void TQuery::SetDataSource(TDataSource *source)
{
    if (source == m_masterSource) return;
    m_masterLink.reset();
    // Set before the new link attaches, since a notification through the link ends in
    // MasterChanged, which reads this pointer.
    m_masterSource = source;
    if (source) {
        m_masterLink = std::make_unique<MasterLink>(this);
        m_masterLink->SetDataSource(source);
    }
}

void TQuery::TakeMasterParams()
{
    // Without an active master the parameters keep the values they have, as do those with no
    // master field of their name.
    if (!m_masterSource || !m_masterSource->DataSet() || !m_masterSource->DataSet()->Active()) return;
    TDataSet *master = m_masterSource->DataSet();
    for (TParam &p : Params())
        if (TField *f = master->FindField(p.Name())) p.AssignField(f);
}

void TQuery::MasterChanged()
{
    if (!Active() || !m_masterSource) return;
    TDataSet *master = m_masterSource->DataSet();
    // A closed master has no current record, so the detail closes with it.
    if (!master || !master->Active()) {
        Close();
        return;
    }
    bool differs = false;
    for (TParam &p : Params()) {
        TField *f = master->FindField(p.Name());
        if (!f) continue;
        // The probe is filled by AssignField, just as TakeMasterParams fills the real parameter,
        // so both sides have the same form. If the master moves between two rows that both hold 7
        // in the linked field, nothing differs and the query stays open.
        TParam probe;
        probe.AssignField(f);
        if (probe.IsNull() != p.IsNull() || probe.Bind().Data != p.Bind().Data) { differs = true; break; }
    }
    if (!differs) return;
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        // Without this a failed reopen would leave the controls disabled.
        EnableControls();
        throw;
    }
    EnableControls();
}

// ------------------------------------------------------------ TUpdateSQL

TSQLStrings &TUpdateSQL::SQL(TUpdateKind kind)
{
    switch (kind) {
    case ukInsert: return m_insert;
    case ukDelete: return m_delete;
    default: return m_modify;
    }
}

void TUpdateSQL::Apply(TUpdateKind kind)
{
    if (!m_dataSet) throw EDatabaseError(QStringLiteral("%1: no dataset").arg(Name));
    ApplyTo(m_dataSet, kind);
}

bool TUpdateSQL::ApplyTo(TDataSet *ds, TUpdateKind kind)
{
    TSQLStrings &statement = SQL(kind);
    // False tells the caller that no statement ran for this kind; it is not an error.
    if (statement.IsEmpty()) return false;
    if (!ds->m_conn) throw EDatabaseError(QStringLiteral("%1: dataset is not open").arg(Name));
    const QString text = statement.Text();
    const TranslatedSql tr = TranslateSql(text);
    std::vector<BoundParam> bound;
    for (const QString &name : tr.params) {
        BoundParam p;
        TField *field = ds->FindField(name);
        bool old = false;
        // OLD_PRICE reads the old value of PRICE, but only if the dataset has no field actually
        // called OLD_PRICE.
        if (!field && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            field = ds->FindField(name.mid(4));
            old = field != nullptr;
        }
        if (field) {
            const TDataSet::CellView c = old ? ds->ReadOldCell(field) : ds->ReadCell(field);
            const TFieldType t = field->DataType();
            const bool binary = t == ftBlob || t == ftGraphic;
            p.Type = TypeOid(t);
            p.Null = c.Null;
            if (!c.Null) {
                // A blob cell still in the server's result is in bytea text form and must be
                // unescaped; an edited one already holds raw bytes. Both are then sent as binary.
                p.Data = c.FromResult && binary ? UnescapeBytea(c.Data, c.Length) : QByteArray(c.Data, c.Length);
                p.Binary = binary;
            }
        }
        // Pushed even when no field matched, so positions stay in step with tr.params.
        bound.push_back(p);
    }
    TDatabase *db = ds->Database();
    ResultPtr r = ds->m_conn->Exec(tr, bound, text, db ? db->DatabaseName() : QString());
    const QByteArray status(PQcmdStatus(r.get()));
    // A count of 0 means the WHERE clause matched no row, so the record's change was not stored.
    // Inserts are not checked.
    if ((status.startsWith("UPDATE") || status.startsWith("DELETE")) && QByteArray(PQcmdTuples(r.get())) == "0")
        throw EDatabaseError(QStringLiteral("Update failed"));
    return true;
}

// ------------------------------------------------------------ TTable

TTable::TTable(const QString &name, const QString &databaseName) : TDataSet(name) { SetDatabaseName(databaseName); }

void TTable::SetTableName(const QString &tableName)
{
    // Closes first, so rows of the old table do not stand under the new name.
    if (Active()) Close();
    m_tableName = tableName;
}

ResultPtr TTable::OpenCursor()
{
    if (m_tableName.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("%1: missing table name").arg(Name));
    const QString text = QStringLiteral("SELECT * FROM %1").arg(m_tableName.trimmed());
    TDatabase *db = Database();
    return Conn()->Exec(TranslateSql(text), {}, text, db ? db->DatabaseName() : QString());
}

// ------------------------------------------------------------ TStoredProc

namespace {

TFieldType TypeOfOid(unsigned int oid)
{
    switch (oid) {
    case 16: return ftBoolean;
    case 20: return ftLargeint;
    case 21: return ftSmallint;
    case 23: return ftInteger;
    case 700: case 701: case 1700: return ftFloat;
    case 1082: return ftDate;
    case 1083: return ftTime;
    case 1114: case 1184: return ftDateTime;
    case 17: return ftBlob;
    // A type not listed is handled as text.
    default: return ftString;
    }
}

QStringList PgArray(const QString &text)
{
    // Turns {i,"o"} into i and o, and {} into an empty list. The split ignores quotes, so elements
    // must not contain commas.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('{'))) t = t.mid(1);
    if (t.endsWith(QLatin1Char('}'))) t.chop(1);
    if (t.isEmpty()) return {};
    QStringList items = t.split(QLatin1Char(','));
    for (QString &i : items) {
        i = i.trimmed();
        if (i.startsWith(QLatin1Char('"')) && i.endsWith(QLatin1Char('"'))) i = i.mid(1, i.size() - 2);
    }
    return items;
}

} // namespace

TStoredProc::TStoredProc(const QString &name, const QString &databaseName) : Name(name), m_databaseName(databaseName) {}

void TStoredProc::SetStoredProcName(const QString &name)
{
    m_procName = name;
    m_described = false;
}

TDatabase *TStoredProc::Db() const
{
    // A database set directly wins over the lookup by name.
    TDatabase *db = m_database ? m_database : TDatabase::FindDatabase(m_databaseName);
    if (!db) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
    return db;
}

void TStoredProc::Prepare()
{
    if (m_described) return;
    const QString routine = TranslateRoutineName(m_procName);
    // "sales.close_day" is looked up as close_day in schema sales. A name without a dot matches
    // only a routine visible on the search path.
    const qsizetype dot = routine.lastIndexOf(QLatin1Char('.'));
    TQuery q(QStringLiteral("StoredProcDescription"));
    q.SetDatabase(Db());
    q.SQL().Add(QStringLiteral(
        "SELECT p.prokind::text AS kind, coalesce(p.proargnames, '{}'::text[])::text AS names, "
        "       coalesce(p.proargmodes::text[], '{}'::text[])::text AS modes, "
        "       coalesce(p.proallargtypes, p.proargtypes::oid[])::text AS types, p.prorettype::int AS rettype "
        "  FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
        " WHERE p.proname = :proname AND (n.nspname = :nspname OR (:nspname = '' AND pg_catalog.pg_function_is_visible(p.oid))) "
        " ORDER BY p.oid LIMIT 1"));
    q.ParamByName("proname").SetAsString(dot < 0 ? routine : routine.mid(dot + 1));
    // SetAsString would bind an empty text as NULL, and comparing with NULL is never true, so a
    // name without a schema would find nothing.
    q.ParamByName("nspname").SetServerText(ftString, dot < 0 ? QByteArray("") : routine.left(dot).toUtf8());
    q.Open();
    if (q.IsEmpty()) throw EDatabaseError(QStringLiteral("Stored procedure '%1' not found").arg(m_procName));
    m_isFunction = q.FieldByName("KIND")->AsString() != QLatin1String("p");
    // Parameters already present are left alone; the server's description only fills an empty
    // list.
    if (m_params.Count() == 0) {
        const QStringList names = PgArray(q.FieldByName("NAMES")->AsString());
        const QStringList modes = PgArray(q.FieldByName("MODES")->AsString());
        const QStringList types = PgArray(q.FieldByName("TYPES")->AsString());
        bool hasOut = false;
        for (qsizetype i = 0; i < types.size(); ++i) {
            // Without a mode entry an argument counts as input.
            const QString mode = i < modes.size() ? modes[i] : QStringLiteral("i");
            if (mode == QLatin1String("v") || mode == QLatin1String("t")) continue;
            const TParamType pt = mode == QLatin1String("o") ? ptOutput : mode == QLatin1String("b") ? ptInputOutput : ptInput;
            hasOut = hasOut || pt != ptInput;
            // An unnamed argument is named by its position, so the third becomes P3.
            m_params.CreateParam(TypeOfOid(types[i].toUInt()),
                                 (i < names.size() && !names[i].isEmpty() ? names[i] : QStringLiteral("P%1").arg(i + 1)).toUpper(), pt);
        }
        const unsigned int ret = unsigned(q.FieldByName("RETTYPE")->AsInteger());
        // A function with output arguments delivers its values through them and gets no RESULT.
        if (m_isFunction && !hasOut && ret != 2278) m_params.CreateParam(TypeOfOid(ret), QStringLiteral("RESULT"), ptResult);
    }
    // Set last, so a failed lookup is tried again on the next call.
    m_described = true;
}

void TStoredProc::ExecProc()
{
    Prepare();
    const QString routine = TranslateRoutineName(m_procName);
    std::vector<BoundParam> bound;
    QStringList args;
    bool wantsRow = false;
    for (TParam &p : m_params) {
        // The return value is not an argument. For input, output and input/output parameters in
        // turn, a procedure gets "$1, NULL, $2" and a function "$1, $2", with two values bound in
        // either case.
        if (p.ParamType() == ptResult) { wantsRow = true; continue; }
        if (p.ParamType() == ptOutput) {
            wantsRow = true;
            if (!m_isFunction) args << QStringLiteral("NULL");   // CALL lists OUT arguments too
            continue;
        }
        if (p.ParamType() == ptInputOutput) wantsRow = true;
        bound.push_back(p.Bind());
        args << QStringLiteral("$%1").arg(bound.size());
    }
    QString text;
    if (!m_isFunction) text = QStringLiteral("CALL %1(%2)").arg(routine, args.join(QStringLiteral(", ")));
    else if (m_params.FindParam(u"RESULT") && m_params.FindParam(u"RESULT")->ParamType() == ptResult)
        text = QStringLiteral("SELECT %1(%2) AS result").arg(routine, args.join(QStringLiteral(", ")));
    else text = QStringLiteral("SELECT * FROM %1(%2)").arg(routine, args.join(QStringLiteral(", ")));
    // The text already has its $n markers, so it does not go through TranslateSql.
    TranslatedSql tr;
    tr.text = text.toUtf8();
    TDatabase *db = Db();
    ResultPtr r = db->Conn()->Exec(tr, bound, text, db->DatabaseName());
    // When no row comes back, the parameters keep their earlier values.
    if (!wantsRow || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) < 1) return;
    for (TParam &p : m_params) {
        if (p.ParamType() == ptInput || p.ParamType() == ptUnknown) continue;
        int col = -1;
        for (int c = 0; c < PQnfields(r.get()); ++c)
            if (QString::fromUtf8(PQfname(r.get(), c)).compare(p.Name(), Qt::CaseInsensitive) == 0) { col = c; break; }
        // Columns are matched by name regardless of case; only the return value may fall back to
        // the first column.
        if (col < 0 && p.ParamType() == ptResult) col = 0;
        if (col < 0) continue;
        const TFieldType t = p.DataType() != ftUnknown ? p.DataType() : TypeOfOid(PQftype(r.get(), col));
        // PQgetvalue gives an empty string for NULL as well, so NULL has to be asked for
        // separately.
        if (PQgetisnull(r.get(), 0, col)) p.SetServerText(t, QByteArray());
        else p.SetServerText(t, QByteArray(PQgetvalue(r.get(), 0, col), PQgetlength(r.get(), 0, col)));
    }
}
