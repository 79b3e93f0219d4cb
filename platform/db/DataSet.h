#pragma once
// TDataSet: the rows of one result on the client, with the browse, edit and
// insert states of the original datasets, cached updates, events, bookmarks,
// Locate and Filter. TQuery and TTable fill it from the server.

#include "platform/db/Connection.h"
#include "platform/db/Fields.h"

#include <QAnyStringView>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDatabase;
class TDataSource;
class TUpdateSQL;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

// What a dataset tells its data sources (and through them grids and
// data-aware controls).
enum TDataEvent {
    deFieldChange,      // a field of the current record changed (field given)
    deRecordChange,     // the current record changed as a whole
    deDataSetChange,    // rows were added, removed or reloaded: redraw everything
    deDataSetScroll,    // the current record moved
    deLayoutChange,     // the field list changed (open, calculated field added)
    deUpdateRecord,     // controls must write pending edits into their fields now
    deUpdateState,      // the state (inactive, browse, edit, insert) changed
    deCheckBrowseMode
};

// Marks a row; stays valid across Refresh while the row exists.
class TBookmark {
public:
    TBookmark() = default;
    bool IsNull() const { return m_rid == 0; }
    bool operator==(const TBookmark &o) const { return m_rid == o.m_rid && m_owner == o.m_owner; }
    bool operator!=(const TBookmark &o) const { return !(*this == o); }
private:
    friend class TDataSet;
    quint64 m_rid = 0;
    const TDataSet *m_owner = nullptr;
};

using TDataSetNotifyEvent = std::function<void(TDataSet *)>;

class TDataSet {
public:
    explicit TDataSet(const QString &name = {});
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    QString Name;   // component name, used in messages

    // ---- database
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name);
    // Points the dataset at a database object directly (a side connection).
    void SetDatabase(TDatabase *database);
    TDatabase *Database() const;   // the one set, else the one named by DatabaseName

    // ---- opening and moving
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    void Open();
    void Close();
    TDataSetState State() const { return m_state; }
    bool IsEmpty() const;
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    int RecNo() const;   // 1-based; 0 when empty or inserting
    void SetRecNo(int recNo);
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);

    // ---- fields
    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int index) const { return m_fields.at(size_t(index)); }
    TField *FindField(QAnyStringView name) const;
    TField *FieldByName(QAnyStringView name) const   // raises EDatabaseError when missing
    {
        if (TField *f = FindField(name)) return f;
        FieldMissing(name);
    }
    QStringList FieldNames() const;
    // A calculated field, filled by OnCalcFields; defined before Open and kept
    // across Close and Open.
    TField *AddCalculatedField(const QString &name, TFieldType type, int size = 0);

    // ---- editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Reads the rows again (cached changes must be applied or cancelled
    // first), keeping the current row when it still exists.
    void Refresh();
    bool Modified() const { return m_modified; }
    bool CanModify() const;
    bool ReadOnly = false;
    // Posts a pending edit (cancels one that changed nothing).
    void CheckBrowseMode();
    // Asks the data-aware controls to write what they hold into the fields.
    void UpdateRecord();

    // ---- cached updates
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool value);
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;
    // Sends the cached changes (posting a pending edit first). They stay
    // pending until CommitUpdates, so after a rollback they can be sent again.
    void ApplyUpdates();
    void CommitUpdates();
    // Throws away every cached change: deleted rows come back, inserted rows go.
    void CancelUpdates();
    void RevertRecord();
    TUpdateSQL *UpdateObject() const { return m_updateObject; }
    void SetUpdateObject(TUpdateSQL *updateObject);
    TUpdateMode UpdateMode = upWhereAll;

    // ---- navigation extras
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);   // raises when the row is gone
    bool BookmarkValid(const TBookmark &bookmark) const;
    int CompareBookmarks(const TBookmark &a, const TBookmark &b) const;
    // keyFields "A;B"; keyValues one value or a QVariantList, one per field.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = 0);
    QString Filter() const { return m_filterText; }
    // Simple expressions: FIELD = 'text' (a trailing * matches a prefix),
    // FIELD <> 1, >, <, >=, <=, IS [NOT] NULL, AND, OR, NOT, parentheses.
    void SetFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);
    std::function<void(TDataSet *, bool &accept)> OnFilterRecord;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // ---- events (a form may also call them directly)
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields;

    // ---- grid support: reading any row without moving the current one
    // The current row's position among the visible rows (0-based), -1 when
    // empty. While inserting, the new row is shown at CurrentRow() and the
    // rows from there on move down by one.
    int CurrentRow() const { return m_cur; }
    // While a TRowScope lives, fields read visible row `row` (no event fires).
    class TRowScope {
    public:
        TRowScope(TDataSet *ds, int row) : m_ds(ds), m_saved(ds->m_readRow) { ds->m_readRow = row; }
        ~TRowScope() { m_ds->m_readRow = m_saved; }
        TRowScope(const TRowScope &) = delete;
        TRowScope &operator=(const TRowScope &) = delete;
    private:
        TDataSet *m_ds;
        int m_saved;
    };
    TBookmark BookmarkOfRow(int row) const;
    int RowOfBookmark(const TBookmark &bookmark) const;   // -1 when not visible

    // ---- data sources (TDataSource registers itself)
    void AttachDataSource(TDataSource *source);
    void DetachDataSource(TDataSource *source);

    // ---- internals used by TField, TUpdateSQL and TDatabase
    struct FilterNode;
    struct CellView {
        const char *Data = nullptr;
        int Length = 0;
        bool Null = true;
        bool FromResult = false;   // a bytea read from the result is still escaped
    };
    CellView ReadCell(const TField *field) const;
    CellView ReadOldCell(const TField *field) const;
    void WriteCell(TField *field, const QByteArray &text);   // a null array writes NULL
    // The same for bytes held anywhere (copied before anything else happens).
    void WriteCell(TField *field, const char *data, qsizetype length, bool null);
    bool BlobModified(const TField *field) const;
    void DataEvent(TDataEvent event, TField *field = nullptr);
    void DatabaseClosing();

protected:
    // Runs the statement that fills the dataset and returns its result.
    virtual korvadb::ResultPtr OpenCursor() = 0;
    // Editable without cached updates or an update object (TTable).
    virtual bool Live() const { return false; }
    TDatabase *OpenDatabase();   // the database, connected (opened from its params when needed)
    void CheckActive() const;
    // Closes without running the close events (destructors).
    void CloseQuietly();
    std::shared_ptr<korvadb::Connection> Conn() const { return m_conn; }

private:
    friend class TUpdateSQL;
    friend class TField;
    using Cells = std::vector<QByteArray>;   // calculated values, one per calculated field; a null array is NULL

    // A posted row keeps its data cells in one block (PackRow): a row costs
    // one allocation whatever its width, and rows share the block by
    // reference, as the current and base versions of a row often do.
    struct RecordExtra {
        QByteArray Cur;    // packed cells; null: the result row
        QByteArray Base;   // packed cells; null: the result row (inserted rows: all NULL)
        Cells Calc;
        bool CalcValid = false;
        bool Applied = false;
        quint64 Seq = 0;
    };
    struct Record {
        int Src = -1;                 // row of the result; -1 for a row inserted here
        TUpdateStatus Status = usUnmodified;
        quint64 Rid = 0;
        std::unique_ptr<RecordExtra> X;
    };
    void BuildFields();
    bool SameColumns() const;
    void BuildRecords(const std::vector<std::pair<QString, quint64>> *keep, quint64 keepCurrent, const QString &currentKey);
    void RebuildView();
    // Puts one record (just inserted into m_records, or changed) in its place
    // among the visible rows; returns its row, or -1 when it is not visible.
    int PlaceInView(int recordIndex, bool inserted);
    Record &RecAt(int row) { return m_records[size_t(m_view[size_t(row)])]; }
    const Record &RecAt(int row) const { return m_records[size_t(m_view[size_t(row)])]; }
    RecordExtra &Extra(Record &r);
    CellView ResultCell(int src, int col) const;
    // A walk reads most of a row's cells: they are taken from the result
    // together when the row is first read (the reads do not wait on one
    // another) and then read from here.
    mutable std::vector<CellView> m_rowCells;
    mutable int m_rowCellsSrc = -1;   // the result row they are of; -1: none
    void LoadRowCells(int src) const;
    CellView RecordCell(const Record &r, int col) const;
    CellView BaseCell(const Record &r, int col) const;
    // Loads the edit buffer with the record's values.
    void LoadEdit(const Record &r);
    QByteArray PackEdit() const;
    struct ReadTarget {
        const Record *Rec = nullptr;
        bool Edit = false;   // the edit buffer
    };
    ReadTarget Target() const;
    CellView EditCell(int col) const;
    CellView CalcCell(const TField *field, ReadTarget t) const;
    bool Editing() const;   // edit or insert (also while calculating fields)
    void RunCalc(const Record *r, bool edit, Cells *target);
    void EnsureCalc(const Record *r);
    void SetCurrent(int row);
    void MoveTo(int row, bool eof, bool bof);
    void StartEdit(bool insert, bool append);
    void CheckRequired();
    void CheckCanModify() const;
    bool Passes(int recordIndex);
    QString KeyOf(const Record &r, const std::vector<int> &cols) const;
    std::vector<int> KeyColumns();
    void UndoApplied();
    void ApplyRecord(TUpdateKind kind, int recordIndex);
    void GeneratedApply(TUpdateKind kind, int recordIndex);
    void WatchTransaction();
    void SetState(TDataSetState state);
    int RecordIndexOfRid(quint64 rid) const;
    int FindRecord(const std::vector<TField *> &fields, const QVariantList &values, TLocateOptions options);
    std::vector<TField *> FieldList(const QString &names) const;

    // ---- result and rows
    korvadb::ResultPtr m_result;
    std::vector<TField *> m_fields;                     // data fields then calculated ones
    std::vector<std::unique_ptr<TField>> m_dataFields;
    std::vector<std::unique_ptr<TField>> m_calcFields;  // definitions kept across opens
    std::vector<QByteArray> m_columnNames;              // as the server named the data fields' columns
    int m_dataFieldCount = 0;
    std::vector<Record> m_records;
    std::vector<int> m_view;        // visible records, in order
    int m_cur = -1;
    int m_readRow = -1;
    int m_readRecordIdx = -1;
    TDataSetState m_calcSavedState = dsInactive;
    bool m_eof = true;
    bool m_bof = true;
    TDataSetState m_state = dsInactive;
    const Record *m_calcRecord = nullptr;
    Cells *m_calcTarget = nullptr;
    bool m_calcEdit = false;
    quint64 m_ridCounter = 0;
    quint64 m_seqCounter = 0;

    // ---- edit buffer: the cells of the row being edited, their bytes kept
    // one after the other in m_editBytes (a rewritten cell takes new room;
    // the buffer starts over with each edit).
    struct EditSlot {
        qsizetype Offset = 0;
        qsizetype Length = 0;
        bool Null = true;
    };
    std::vector<EditSlot> m_edit;
    QByteArray m_editBytes;
    std::vector<bool> m_editChanged;
    Cells m_editCalc;
    bool m_editCalcValid = false;
    bool m_modified = false;
    int m_insertRecord = 0;   // record index the inserted row goes before
    int m_editRecord = -1;    // record index being edited

    // ---- settings and links
    QString m_databaseName;
    TDatabase *m_database = nullptr;   // set with SetDatabase
    TDatabase *m_openedOn = nullptr;   // the database the dataset is registered with
    std::shared_ptr<korvadb::Connection> m_conn;
    bool m_cachedUpdates = false;
    TUpdateSQL *m_updateObject = nullptr;
    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;
    std::shared_ptr<FilterNode> m_filterTree;
    int m_disableCount = 0;
    bool m_pendingChange = false;
    std::vector<TDataSource *> m_sources;
    mutable int m_bookmarksIssued = 0;

    // FieldByName is called in tight loops (a row at a time, dozens of names
    // per row): the names are indexed, case-folded, whenever the field list
    // changes, so a look-up costs the same whatever the field count.
    struct NameSlot {
        size_t Hash = 0;
        int Field = -1;   // index in m_fields; -1 for an empty slot
    };
    std::vector<NameSlot> m_nameIndex;   // open addressing, a power of two long
    std::vector<QString> m_foldedNames;  // per field of m_fields
    bool m_nameIndexUsable = false;
    void RebuildNameIndex();
    TField *FindFieldByIndex(QAnyStringView name) const;
    [[noreturn]] void FieldMissing(QAnyStringView name) const;

    // In front of the index, the names asked lately, by where the caller
    // keeps their text: a loop asks with the same literal or column table row
    // after row, so a repeated look-up is a pointer and a copy compared, with
    // no folding or hashing. The copy makes a name whose storage was reused
    // for other text miss. Such a loop also asks in the same order every
    // row: the name after the one found last is tried first, so the keys are
    // read one after the other, little memory beside the rows being read.
    // Emptied with the index, and when full.
    static constexpr qsizetype NameKeyText = 64;   // longer names go the index way
    struct NameKey {
        const void *Data = nullptr;
        TField *Field = nullptr;   // null for a name without a field
        quint32 Tag = 0;           // bytes and text kind
        quint32 Text = 0;          // where its bytes are kept in m_nameText
    };
    mutable std::vector<NameKey> m_nameKeys;   // in the order first asked
    mutable std::vector<char> m_nameText;
    mutable std::vector<qint32> m_nameSlots;   // by the caller's pointer: a key, or -1
    mutable size_t m_nameNext = 0;             // the key tried first
    size_t m_nameKeyLimit = 0;
    void ForgetNames() const;
};
