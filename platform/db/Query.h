#pragma once
// TQuery, TUpdateSQL, TTable and TStoredProc over libpq.

#include "platform/db/DataSet.h"

#include <QStringList>
#include <functional>

class TDataSource;

// The lines of a statement. Any change notifies the owner (a query closes
// and derives its parameters again).
class TSQLStrings {
public:
    int Count() const { return int(m_lines.size()); }
    QString Strings(int index) const { return m_lines.at(index); }
    QString operator[](int index) const { return m_lines.at(index); }
    void SetStrings(int index, const QString &line);
    void Add(const QString &line);
    void Insert(int index, const QString &line);
    void Delete(int index);
    void Clear();
    // All lines, each ended by a line break.
    QString Text() const;
    // Replaces the lines by the text split at its line breaks.
    void SetText(const QString &text);
    void Assign(const TSQLStrings &other) { SetLines(other.m_lines); }
    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &lines);
    bool IsEmpty() const;

    std::function<void()> OnChanging;
    std::function<void()> OnChange;

private:
    void Changing() { if (OnChanging) OnChanging(); }
    void Changed() { if (OnChange) OnChange(); }
    QStringList m_lines;
};

class TQuery : public TDataSet {
public:
    explicit TQuery(const QString &name = {}, const QString &databaseName = {});
    ~TQuery() override;

    // Changing the statement closes the query; parameters are derived again,
    // keeping the values of those whose names remain.
    TSQLStrings &SQL() { return m_sql; }
    const TSQLStrings &SQL() const { return m_sql; }

    TParams &Params();
    int ParamCount() { return Params().Count(); }
    TParam &ParamByName(QAnyStringView name) { return Params().ParamByName(name); }

    // Has the server parse and plan the statement once, to run it many times
    // with other parameter values; changing the statement unprepares it.
    void Prepare();
    void UnPrepare() { m_prepared = false; }
    bool Prepared() const { return m_prepared; }
    // Runs a statement that returns no rows (or whose rows are not wanted).
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    // Master-detail: parameters named like a field of the master's dataset
    // take that field's value, and the query follows the master's scroll.
    TDataSource *DataSource() const { return m_masterSource; }
    void SetDataSource(TDataSource *source);

protected:
    korvadb::ResultPtr OpenCursor() override;

private:
    class MasterLink;
    friend class MasterLink;
    void SqlChanging();
    void SqlChanged();
    void TakeMasterParams();
    void MasterChanged();
    korvadb::ResultPtr Run();
    void Translate();

    TSQLStrings m_sql;
    TParams m_params;
    bool m_paramsDirty = false;
    korvadb::TranslatedSql m_translated;
    QString m_text;   // the statement as translated (also what the log shows)
    bool m_translatedValid = false;
    bool m_prepared = false;
    int m_rowsAffected = 0;
    TDataSource *m_masterSource = nullptr;
    std::unique_ptr<MasterLink> m_masterLink;
};

// Insert, modify and delete statements of a cached dataset. :FIELD takes the
// field's new value, :OLD_FIELD the value read from the server; statements may
// hold expressions and may be replaced at run time. A kind with no statement
// writes nothing, so such changes stay in the cache for good. An UPDATE or
// DELETE that touches no row fails with "Update failed".
class TUpdateSQL {
public:
    explicit TUpdateSQL(const QString &name = {}) : Name(name) {}
    QString Name;
    TSQLStrings &SQL(TUpdateKind kind);
    TSQLStrings &ModifySQL() { return m_modify; }
    TSQLStrings &InsertSQL() { return m_insert; }
    TSQLStrings &DeleteSQL() { return m_delete; }
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }
    // Runs the statement of `kind` for the current record of DataSet.
    void Apply(TUpdateKind kind);

private:
    friend class TDataSet;
    // Returns false when the kind has no statement.
    bool ApplyTo(TDataSet *ds, TUpdateKind kind);
    TSQLStrings m_modify, m_insert, m_delete;
    TDataSet *m_dataSet = nullptr;
};

// All rows of one table; edits are written at once (or cached with
// CachedUpdates) by statements generated for the table.
class TTable : public TDataSet {
public:
    explicit TTable(const QString &name = {}, const QString &databaseName = {});
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &tableName);

protected:
    korvadb::ResultPtr OpenCursor() override;
    bool Live() const override { return true; }

private:
    QString m_tableName;
};

// A server procedure or function with input and output parameters. The name
// is written as in the suite (OWNER.PKG_X.ROUTINE) and reaches its
// PostgreSQL counterpart by the package rule. Parameters the caller does not
// define are read from the server's catalog.
class TStoredProc {
public:
    explicit TStoredProc(const QString &name = {}, const QString &databaseName = {});
    QString Name;
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name) { m_databaseName = name; }
    void SetDatabase(TDatabase *database) { m_database = database; }
    QString StoredProcName() const { return m_procName; }
    void SetStoredProcName(const QString &name);
    TParams &Params() { return m_params; }
    TParam &ParamByName(QAnyStringView name) { return m_params.ParamByName(name); }
    int ParamCount() const { return m_params.Count(); }
    // Reads the parameter list from the server when none was defined.
    void Prepare();
    void ExecProc();

private:
    TDatabase *Db() const;
    QString m_databaseName;
    TDatabase *m_database = nullptr;
    QString m_procName;
    TParams m_params;
    bool m_isFunction = false;
    bool m_described = false;
};
