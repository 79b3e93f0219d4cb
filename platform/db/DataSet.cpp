/*
 * Holds a query result as an in-memory list of records that can be walked, filtered, edited and
 * written back to the server. Open binds fields to the result columns and fills m_records, where
 * an entry points at a row of the libpq result or carries packed cells of its own; m_view lists
 * the visible record indexes in ascending order and m_cur is a position in m_view. Field reads
 * arrive at ReadCell, which chooses between the edit buffer, a pinned record and the current row.
 * WriteCell changes the edit buffer, and Post packs it into the record and sends it at once
 * through ApplyRecord, or leaves it for ApplyUpdates when updates are cached. Cursor moves settle
 * an open edit first through CheckBrowseMode, because posting can change m_view.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/rtl/FormatSettings.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace korvadb;

namespace {

// Keeps a record as the one fields read, for the length of a scope.
class ReadRecordScope {
public:
    // Remembers the slot's former value, so scopes nest: a filter evaluated while another record
    // is pinned gives the outer record back at its end, also when an exception leaves the scope.
    ReadRecordScope(int &slot, int value) : m_slot(slot), m_saved(slot) { slot = value; }
    ~ReadRecordScope() { m_slot = m_saved; }
private:
    // Refers to the dataset's own member, so the dataset must outlive the scope.
    int &m_slot;
    int m_saved;
};

// Doubles inner quotes and wraps the name, so a"b becomes "a""b". The server then takes the name
// letter for letter, without folding its case.
QString QuoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Maps the server's type oid to a field type. A size other than 0 comes back for length-limited
// character columns alone; SameColumns and BuildFields both call this, so they agree on what
// counts as the same column.
TFieldType TypeOfColumn(PGresult *r, int col, int &size)
{
    size = 0;
    switch (PQftype(r, col)) {
    case 16: return ftBoolean;
    case 20: return ftLargeint;
    case 21: return ftSmallint;
    case 23: case 26: return ftInteger;
    case 700: case 701: case 1700: return ftFloat;
    case 1082: return ftDate;
    case 1083: return ftTime;
    case 1114: case 1184: return ftDateTime;
    case 17: return ftBlob;
    case 25:
        // An unbounded text column of a table is the original's long text;
        // computed text stays a string.
        return PQftable(r, col) != InvalidOid ? ftMemo : ftString;
    case 1042: case 1043: {
        // The type modifier of these columns is the declared length plus 4, so a limit of 30
        // arrives as 34 and gives size 30. Without a limit it is -1, which gives size 0.
        const int mod = PQfmod(r, col);
        size = mod > 4 ? mod - 4 : 0;
        return ftString;
    }
    default: return ftString;
    }
}

} // namespace

TDataSet::TDataSet(const QString &name) : Name(name) {}

TDataSet::~TDataSet()
{
    CloseQuietly();
    // Walks a copy of the list, because a source that detaches itself when told would otherwise
    // invalidate the loop.
    for (TDataSource *s : std::vector<TDataSource *>(m_sources)) s->DataSetGone();
}

void TDataSet::CloseQuietly()
{
    // The handlers are dropped for good, not put back afterwards: this runs from the destructor
    // and as the fallback of DatabaseClosing, where user code must not stop the close. Whatever
    // Close still throws is swallowed, since a destructor must not let it out.
    BeforeClose = nullptr;
    AfterClose = nullptr;
    BeforeCancel = nullptr;
    AfterCancel = nullptr;
    try {
        Close();
    } catch (...) {
    }
}

// ------------------------------------------------------------ database

void TDataSet::SetDatabaseName(const QString &name)
{
    // An open result belongs to the former database, so it is closed first; the new name is looked
    // up at the next Open.
    if (Active()) Close();
    m_databaseName = name;
}

void TDataSet::SetDatabase(TDatabase *database)
{
    if (Active()) Close();
    m_database = database;
}

TDatabase *TDataSet::Database() const
{
    // A database object set directly wins over the name.
    if (m_database) return m_database;
    return TDatabase::FindDatabase(m_databaseName);
}

TDatabase *TDataSet::OpenDatabase()
{
    TDatabase *db = Database();
    if (!db) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(m_databaseName));
    // Taken afresh at each open and kept after Close, so the members that test m_conn use the
    // connection of the latest open.
    m_conn = db->Conn();
    return db;
}

void TDataSet::DatabaseClosing()
{
    // The first try lets the close handlers run. If BeforeClose throws, nothing has been released
    // yet, and CloseQuietly then closes without handlers, so the database can go away regardless.
    try {
        Close();
    } catch (...) {
        CloseQuietly();
    }
    m_openedOn = nullptr;
}

// ------------------------------------------------------------ open and close

void TDataSet::Open()
{
    // Opening an open set does nothing, and no event fires again. Below, the cursor result is
    // checked before m_result and the fields are touched, so a failing statement leaves the set
    // closed with its former fields intact.
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(this);
    TDatabase *db = OpenDatabase();
    ResultPtr result = OpenCursor();
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw EDatabaseError(QStringLiteral("Error creating cursor handle"));
    m_result = std::move(result);
    // The cached row cells point into the former result, so the cache must be voided wherever
    // m_result is replaced or released.
    m_rowCellsSrc = -1;
    BuildFields();
    BuildRecords(nullptr, 0, QString());
    db->RegisterDataSet(this);
    // Remembered apart from Database(), which may name another database later; Close has to
    // unregister from the one that was really used.
    m_openedOn = db;
    // The cursor starts on the first row with bof on; eof is on as well when there are no rows,
    // which ends a loop over the set before its first step.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    m_modified = false;
    // The state changes once the cursor and its flags are valid, because the events that follow
    // lead sources to read fields.
    SetState(dsBrowse);
    DataEvent(deLayoutChange);
    DataEvent(deDataSetChange);
    if (AfterOpen) AfterOpen(this);
    if (!IsEmpty() && AfterScroll) AfterScroll(this);
}

void TDataSet::Close()
{
    // An edit in progress is discarded here, not posted. The field objects stay, so pointers to
    // them held by callers survive a close and a reopening with the same columns.
    if (!Active()) return;
    if (BeforeClose) BeforeClose(this);
    m_records.clear();
    m_view.clear();
    m_result.reset();
    m_rowCellsSrc = -1;
    m_edit.clear();
    m_editChanged.clear();
    m_modified = false;
    m_cur = -1;
    m_bof = m_eof = true;
    // The rollback callback captures this dataset, so it has to leave the connection before the
    // records or the dataset go.
    if (m_conn) m_conn->ForgetWatcher(this);
    if (m_openedOn) m_openedOn->UnregisterDataSet(this);
    m_openedOn = nullptr;
    SetState(dsInactive);
    if (AfterClose) AfterClose(this);
}

bool TDataSet::SameColumns() const
{
    // A statement opened again (a look-up run once per record) answers with
    // the same columns: its fields then stay as they are.
    PGresult *r = m_result.get();
    const int n = PQnfields(r);
    if (n != m_dataFieldCount || m_columnNames.size() != size_t(n)) return false;
    for (int col = 0; col < n; ++col) {
        const TField &f = *m_dataFields[size_t(col)];
        int size = 0;
        // Compares the raw server name, not FieldName(), because BuildFields upper-cases names and
        // adds suffixes to duplicates. Table oid and column number count too: GeneratedApply and
        // KeyColumns depend on them even where name and type agree.
        if (m_columnNames[size_t(col)] != PQfname(r, col) || TypeOfColumn(r, col, size) != f.DataType() ||
            size != f.Size() || PQftable(r, col) != f.TableOid || PQftablecol(r, col) != f.TableColumn)
            return false;
    }
    return true;
}

void TDataSet::BuildFields()
{
    if (SameColumns()) return;
    PGresult *r = m_result.get();
    const int n = PQnfields(r);
    m_columnNames.clear();
    for (int col = 0; col < n; ++col) m_columnNames.emplace_back(PQfname(r, col));
    // The old fields are kept aside and taken over by name, so a pointer to a field remains good
    // when the statement changes but the column is still there. Those not taken over are destroyed
    // when this method returns, after which m_fields no longer lists them.
    std::vector<std::unique_ptr<TField>> old = std::move(m_dataFields);
    m_dataFields.clear();
    QHash<QString, int> seen;
    for (int col = 0; col < n; ++col) {
        QString name = QString::fromUtf8(PQfname(r, col)).toUpper();
        if (seen.contains(name)) {
            // Repeated names get the first free number: three columns named id become ID, ID_1 and
            // ID_2.
            int k = 1;
            while (seen.contains(name + QLatin1Char('_') + QString::number(k))) ++k;
            name += QLatin1Char('_') + QString::number(k);
        }
        seen.insert(name, col);
        int size = 0;
        const TFieldType type = TypeOfColumn(r, col, size);
        std::unique_ptr<TField> field;
        for (auto &o : old)
            if (o && o->FieldName() == name) { field = std::move(o); break; }
        if (!field) field = std::make_unique<TField>(this, name, type, size, fkData);
        // The first argument is the position among all fields, the second the slot in the cell
        // storage. For data fields both equal the result column. A reused field also takes the new
        // type and size here.
        field->Bind(col, col, type, size);
        field->TableOid = PQftable(r, col);
        field->TableColumn = PQftablecol(r, col);
        m_dataFields.push_back(std::move(field));
    }
    m_dataFieldCount = n;
    m_fields.clear();
    for (auto &f : m_dataFields) m_fields.push_back(f.get());
    for (size_t i = 0; i < m_calcFields.size(); ++i) {
        // Calculated fields follow the data fields but count their slots from 0 in a storage of
        // their own: after five data fields the first calculated one has position 5 and slot 0.
        m_calcFields[i]->Bind(int(m_fields.size()), int(i), m_calcFields[i]->DataType(), m_calcFields[i]->Size());
        m_fields.push_back(m_calcFields[i].get());
    }
    RebuildNameIndex();
}

void TDataSet::BuildRecords(const std::vector<std::pair<QString, quint64>> *keep, quint64 keepCurrent,
                            const QString &currentKey)
{
    // Rebuilds the record list from m_result and drops every local change. Given old keys, it
    // hands the old record ids to the rows with the same keys, which keeps bookmarks and the
    // current record findable after a refresh.
    const int rows = PQntuples(m_result.get());
    m_records.clear();
    m_records.resize(size_t(rows));
    QHash<QString, quint64> byKey;
    std::vector<int> keyCols;
    if (keep || keepCurrent) {
        keyCols = KeyColumns();
        if (keep)
            for (const auto &k : *keep) byKey.insert(k.first, k.second);
        // Inserted last, so where several old records share a key, the current record's id
        // replaces the others.
        if (keepCurrent) byKey.insert(currentKey, keepCurrent);
    }
    for (int i = 0; i < rows; ++i) {
        Record &rec = m_records[size_t(i)];
        rec.Src = i;
        if (!byKey.isEmpty()) {
            const QString key = KeyOf(rec, keyCols);
            auto it = byKey.find(key);
            if (it != byKey.end()) {
                rec.Rid = *it;
                // An id is handed out once; a second row with the same key gets a new one, so a
                // bookmark cannot match two rows. Once the map is empty the remaining rows skip
                // building their keys.
                byKey.erase(it);
                continue;
            }
        }
        // The counter goes on across refreshes, so the bookmark of a vanished row finds nothing
        // instead of some new row.
        rec.Rid = ++m_ridCounter;
    }
    RebuildView();
}

void TDataSet::RebuildView()
{
    m_view.clear();
    m_view.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        // Deleted records stay in m_records until CommitUpdates or CancelUpdates settles them, and
        // are merely hidden here. Walking the records in order is what keeps the view ascending,
        // which PlaceInView relies on.
        if (m_records[i].Status == usDeleted) continue;
        if (m_filtered && !Passes(int(i))) continue;
        m_view.push_back(int(i));
    }
}

int TDataSet::PlaceInView(int recordIndex, bool inserted)
{
    // The view lists record indexes in ascending order: one record's change
    // touches one place, so a post costs the same on a long list as on a
    // short one (appending moves nothing).
    auto pos = std::lower_bound(m_view.begin(), m_view.end(), recordIndex);
    // The new record is already in m_records, so the indexes from its place on have moved up by
    // one. Inserting at 2 into a view of 0, 2, 5 gives 0, 3, 6 here, and 0, 2, 3, 6 once the
    // record itself is added below.
    if (inserted)
        for (auto it = pos; it != m_view.end(); ++it) ++*it;
    const bool present = !inserted && pos != m_view.end() && *pos == recordIndex;
    const bool visible = m_records[size_t(recordIndex)].Status != usDeleted && (!m_filtered || Passes(recordIndex));
    if (visible && !present) pos = m_view.insert(pos, recordIndex);
    if (!visible) {
        if (present) m_view.erase(pos);
        // The return value is the record's row in the view, or -1 when it is deleted or the filter
        // rejects it; Post picks another current row then.
        return -1;
    }
    return int(pos - m_view.begin());
}

TField *TDataSet::AddCalculatedField(const QString &name, TFieldType type, int size)
{
    auto field = std::make_unique<TField>(this, name, type, size, fkCalculated);
    TField *f = field.get();
    // Both numbers are read before the pushes below, so they are the places the field is about to
    // take: the end of all fields and the end of the calculated ones.
    f->Bind(int(m_fields.size()), int(m_calcFields.size()), type, size);
    m_calcFields.push_back(std::move(field));
    m_fields.push_back(f);
    RebuildNameIndex();
    // Calculated cells stored so far have no place for the new field, so they are marked to be
    // computed again with the larger count.
    for (auto &r : m_records)
        if (r.X) r.X->CalcValid = false;
    m_editCalcValid = false;
    DataEvent(deLayoutChange);
    return f;
}

// ------------------------------------------------------------ reading cells

TDataSet::CellView TDataSet::ResultCell(int src, int col) const
{
    // The bytes returned belong to the libpq result and last as long as m_result does; nothing is
    // copied.
    PGresult *r = m_result.get();
    const int length = PQgetlength(r, src, col);
    // libpq gives NULL as an empty value: only an empty one needs the check.
    if (length == 0 && PQgetisnull(r, src, col)) return {};
    // The last flag marks bytes in the server's text form. Binary columns still have to go through
    // UnescapeBytea then, as LoadEdit and GeneratedApply do; edit and packed cells hold raw bytes
    // and carry false.
    return {PQgetvalue(r, src, col), length, false, true};
}

void TDataSet::LoadRowCells(int src) const
{
    m_rowCells.resize(size_t(m_dataFieldCount));
    // Fetches the whole row at once, so reading its further fields in ReadCell is a plain array
    // access until the cursor reaches another row.
    for (int col = 0; col < m_dataFieldCount; ++col) m_rowCells[size_t(col)] = ResultCell(src, col);
    m_rowCellsSrc = src;
}

namespace {

// A packed row: the cell count, then for each cell where its bytes end
// (counted from the first cell's start; the top bit marks NULL), then the
// bytes of every cell one after the other.
constexpr quint32 PackedNull = 0x80000000u;
// The mask that takes the NULL mark off. It also sets the largest total that PackEdit accepts for
// the bytes of one row.
constexpr quint32 PackedEnd = 0x7FFFFFFFu;

// Copied with memcpy because packed rows start at arbitrary byte offsets inside a shared block,
// where a direct 32-bit read could be misaligned.
quint32 PackedWord(const char *p, qsizetype index)
{
    quint32 w;
    std::memcpy(&w, p + index * qsizetype(sizeof w), sizeof w);
    return w;
}

TDataSet::CellView PackedCell(const QByteArray &row, int col)
{
    const char *p = row.constData();
    const quint32 count = PackedWord(p, 0);
    if (quint32(col) >= count) return {};
    const quint32 end = PackedWord(p, 1 + col);
    if (end & PackedNull) return {};
    // A cell starts where the one before it ends, and a NULL cell repeats the running end under
    // its mark. For ab, NULL, c the words are 3, 2, marked 2, 3: cell 2 masks the middle word to 2
    // and ends at 3, so it reads the one byte c. The header before the bytes is 16 bytes long.
    const quint32 start = col > 0 ? PackedWord(p, col) & PackedEnd : 0;
    return {p + (qsizetype(count) + 1) * qsizetype(sizeof(quint32)) + start, int(end - start), false, false};
}

// Posted rows are carved from blocks of 16 KB that the rows in them share
// by reference (one allocation per block, not per row; a row never changes
// once packed). A row bigger than a quarter block gets its own allocation.
// Each thread fills its own block; a block lives while any row in it does.
std::pair<QByteArray, char *> NewPackedRow(qsizetype size)
{
    constexpr qsizetype BlockBytes = 16 * 1024;
    // The extra byte is for the terminating zero. With 16 KB blocks the limit is 4096, so a row of
    // 4095 bytes still shares a block and one of 4096 gets its own.
    if (size + 1 > BlockBytes / 4) {
        QByteArray row(size, Qt::Uninitialized);
        char *p = row.data();
        // The pointer stays good after the move, because the heap buffer changes hands without
        // being copied.
        return {std::move(row), p};
    }
    using Block = QArrayDataPointer<char>;
    thread_local Block block;   // the block being filled; this reference is the builder's
    thread_local qsizetype used = 0;
    if (!block.d_ptr() || used + size + 1 > block.constAllocatedCapacity()) {
        auto [header, data] = QTypedArrayData<char>::allocate(BlockBytes);
        if (!header) qBadAlloc();
        // Gives up the builder's reference to the former block, which from now on lives through
        // the rows carved from it.
        block = Block(header, data, 0);
        used = 0;
    }
    char *p = block.data() + used;
    p[size] = '\0';
    used += size + 1;
    // The Block built below takes the header over without counting itself, so the reference is
    // added by hand. Without it, dropping one row would free the block under the others.
    block.d_ptr()->ref();
    return {QByteArray(Block(block.d_ptr(), p, size)), p};
}

} // namespace

TDataSet::CellView TDataSet::RecordCell(const Record &r, int col) const
{
    // A null Cur, as distinct from an empty one, means the record has no cells of its own and its
    // result row still counts. Having X is not enough to tell, since X may exist just for
    // calculated cells.
    if (r.X && !r.X->Cur.isNull()) return PackedCell(r.X->Cur, col);
    if (r.Src >= 0) return ResultCell(r.Src, col);
    return {};
}

TDataSet::CellView TDataSet::BaseCell(const Record &r, int col) const
{
    // The base is the row as it was before pending changes: the packed Base if there is one, else
    // the result row. A cached insert has neither, so its old values read as NULL.
    if (r.X && !r.X->Base.isNull()) return PackedCell(r.X->Base, col);
    if (r.Src >= 0) return ResultCell(r.Src, col);
    return {};
}

TDataSet::CellView TDataSet::EditCell(int col) const
{
    if (size_t(col) >= m_edit.size()) return {};
    const EditSlot &e = m_edit[size_t(col)];
    if (e.Null) return {};
    // Points into the edit buffer, so the view is good until the next write, which may move or
    // overwrite those bytes.
    return {m_editBytes.constData() + e.Offset, int(e.Length), false, false};
}

QByteArray TDataSet::PackEdit() const
{
    const qsizetype header = (qsizetype(m_edit.size()) + 1) * qsizetype(sizeof(quint32));
    qsizetype bytes = 0;
    for (const EditSlot &e : m_edit) bytes += e.Null ? 0 : e.Length;
    // The ends are stored in 31 bits beside the NULL mark, so a larger row cannot be described and
    // is refused before anything is allocated.
    if (bytes > qsizetype(PackedEnd))
        throw EDatabaseError(QStringLiteral("%1: Record too large").arg(Name));
    auto [row, p] = NewPackedRow(header + bytes);
    const quint32 count = quint32(m_edit.size());
    std::memcpy(p, &count, sizeof count);
    char *data = p + header;
    quint32 end = 0;
    for (size_t i = 0; i < m_edit.size(); ++i) {
        const EditSlot &e = m_edit[i];
        // NULL stores the running end plus the mark and adds no bytes. An empty value stores the
        // same end without the mark, which is how the two stay apart.
        quint32 word = end | PackedNull;
        if (!e.Null) {
            if (e.Length) std::memcpy(data + end, m_editBytes.constData() + e.Offset, size_t(e.Length));
            end += quint32(e.Length);
            word = end;
        }
        std::memcpy(p + (qsizetype(i) + 1) * qsizetype(sizeof word), &word, sizeof word);
    }
    return row;
}

void TDataSet::LoadEdit(const Record &r)
{
    m_edit.assign(size_t(m_dataFieldCount), EditSlot());
    m_editBytes.resize(0);
    for (int col = 0; col < m_dataFieldCount; ++col) {
        const CellView c = RecordCell(r, col);
        if (c.Null) continue;
        EditSlot &e = m_edit[size_t(col)];
        e.Null = false;
        e.Offset = m_editBytes.size();
        const TFieldType t = m_dataFields[size_t(col)]->DataType();
        // Binary values are decoded on the way in, so the edit buffer, and any row PackEdit makes
        // from it, holds raw bytes. Packed values were decoded earlier and are copied as they are.
        if (c.FromResult && (t == ftBlob || t == ftGraphic)) m_editBytes.append(UnescapeBytea(c.Data, c.Length));
        else m_editBytes.append(c.Data, c.Length);
        e.Length = m_editBytes.size() - e.Offset;
    }
}

bool TDataSet::Editing() const
{
    // While a calculation handler runs, m_state is dsCalcFields; the state it interrupted tells
    // whether an edit is open.
    const TDataSetState s = m_state == dsCalcFields ? m_calcSavedState : m_state;
    return s == dsEdit || s == dsInsert;
}

TDataSet::ReadTarget TDataSet::Target() const
{
    // The order is the precedence: a running calculation, then a record pinned by ReadRecordScope,
    // then a row chosen through m_readRow, then the edit buffer, then the current row. A pinned
    // record beats the edit buffer, which lets Post apply and filter the stored record while the
    // edit is still open.
    if (m_state == dsCalcFields) return {m_calcRecord, m_calcEdit};
    if (m_readRecordIdx >= 0) return {&m_records[size_t(m_readRecordIdx)], false};
    const bool editing = m_state == dsEdit || m_state == dsInsert;
    if (m_readRow >= 0) {
        int row = m_readRow;
        if (m_state == dsInsert) {
            if (row == m_cur) return {nullptr, true};
            // The row being inserted is not in m_view yet but occupies position m_cur, so later
            // rows stand one too high. With m_cur at 2, row 2 is the new one and row 3 is view
            // entry 2.
            if (row > m_cur) --row;
        } else if (editing && row == m_cur) {
            return {nullptr, true};
        }
        if (row < 0 || row >= int(m_view.size())) return {};
        return {&RecAt(row), false};
    }
    if (editing) return {nullptr, true};
    if (m_cur < 0 || m_cur >= int(m_view.size())) return {};
    return {&RecAt(m_cur), false};
}

TDataSet::CellView TDataSet::ReadCell(const TField *field) const
{
    // A walk over the rows read reads the result itself: nothing to decide
    // beyond the current row.
    if (m_state == dsBrowse && m_readRow < 0 && m_readRecordIdx < 0 && !field->Calculated() &&
        unsigned(m_cur) < unsigned(m_view.size())) {
        // The unsigned comparison above turns an m_cur of -1 into a huge number, so one test has
        // ruled out both ends and the index is in range here.
        const Record &r = m_records[size_t(m_view[size_t(m_cur)])];
        // The row cache holds result cells, so it serves just the records without an extra part;
        // the others may have packed cells and go through RecordCell.
        if (!r.X && r.Src >= 0) {
            if (r.Src != m_rowCellsSrc) LoadRowCells(r.Src);
            return m_rowCells[size_t(field->Slot())];
        }
        return RecordCell(r, field->Slot());
    }
    // Reading a closed set gives NULL instead of an error.
    if (m_state == dsInactive) return {};
    const ReadTarget t = Target();
    if (field->Calculated()) return CalcCell(field, t);
    if (t.Edit) return EditCell(field->Slot());
    if (!t.Rec) return {};
    return RecordCell(*t.Rec, field->Slot());
}

TDataSet::CellView TDataSet::ReadOldCell(const TField *field) const
{
    if (m_state == dsInactive || field->Calculated()) return {};
    const Record *rec = nullptr;
    // A pinned record comes first, then the record under edit, then the current row. An insert has
    // m_editRecord at -1 and thus no old values.
    if (m_readRecordIdx >= 0) rec = &m_records[size_t(m_readRecordIdx)];
    else if (Editing()) rec = (m_state == dsEdit || m_calcSavedState == dsEdit) && m_editRecord >= 0 ? &m_records[size_t(m_editRecord)] : nullptr;
    else if (m_cur >= 0 && m_cur < int(m_view.size())) rec = &RecAt(m_cur);
    if (!rec) return {};
    return BaseCell(*rec, field->Slot());
}

TDataSet::CellView TDataSet::CalcCell(const TField *field, ReadTarget t) const
{
    // Calculated cells are computed on the first read and cached, so this const read has to change
    // the cache.
    TDataSet *self = const_cast<TDataSet *>(this);
    const size_t slot = size_t(field->Slot());
    const Cells *cells = nullptr;
    if (m_state == dsCalcFields) {
        // Inside the handler a calculated field reads from the cells being filled: a value set
        // earlier in the same run is visible, one not set yet is NULL.
        cells = m_calcTarget;
    } else if (t.Edit) {
        if (!m_editCalcValid) {
            self->m_editCalc.assign(m_calcFields.size(), QByteArray());
            self->m_editCalcValid = true;
            self->RunCalc(nullptr, true, &self->m_editCalc);
        }
        cells = &m_editCalc;
    } else if (t.Rec) {
        self->EnsureCalc(t.Rec);
        cells = t.Rec->X ? &t.Rec->X->Calc : nullptr;
    }
    if (!cells || slot >= cells->size() || (*cells)[slot].isNull()) return {};
    const QByteArray &b = (*cells)[slot];
    return {b.constData(), int(b.size()), false, false};
}

void TDataSet::EnsureCalc(const Record *r)
{
    Record &rec = const_cast<Record &>(*r);
    // Reading a calculated field creates the extra part of an unchanged record as well. Its Cur
    // stays null, so the data fields go on reading from the result.
    RecordExtra &x = Extra(rec);
    if (x.CalcValid) return;
    x.Calc.assign(m_calcFields.size(), QByteArray());
    // Marked valid before the handler runs; posting, cancelling, reverting or adding a calculated
    // field clears the mark again.
    x.CalcValid = true;
    RunCalc(r, false, &x.Calc);
}

void TDataSet::RunCalc(const Record *r, bool edit, Cells *target)
{
    // Without a handler the calculated cells stay NULL.
    if (!OnCalcFields) return;
    const TDataSetState saved = m_state;
    const Record *savedRec = m_calcRecord;
    const bool savedEdit = m_calcEdit;
    Cells *savedTarget = m_calcTarget;
    // Just the outermost run records the state, since Editing needs the real one and not
    // dsCalcFields from an enclosing run.
    if (saved != dsCalcFields) m_calcSavedState = saved;
    // Assigned directly and not through SetState, so attached sources hear nothing of this passing
    // state.
    m_state = dsCalcFields;
    m_calcRecord = r;
    m_calcEdit = edit;
    m_calcTarget = target;
    auto restore = [&] {
        m_state = saved;
        m_calcRecord = savedRec;
        m_calcEdit = savedEdit;
        m_calcTarget = savedTarget;
    };
    try {
        OnCalcFields(this);
    } catch (...) {
        // State and targets have to be put back before the exception goes on; otherwise the set
        // would stay in dsCalcFields and reads would keep going to the interrupted calculation.
        restore();
        throw;
    }
    restore();
}

TDataSet::RecordExtra &TDataSet::Extra(Record &r)
{
    // Allocated on demand, so rows that are merely read through data fields cost no allocation.
    if (!r.X) r.X = std::make_unique<RecordExtra>();
    return *r.X;
}

bool TDataSet::BlobModified(const TField *field) const
{
    if (!Editing() || field->Calculated()) return false;
    return size_t(field->Slot()) < m_editChanged.size() && m_editChanged[size_t(field->Slot())];
}

void TDataSet::WriteCell(TField *field, const QByteArray &text)
{
    // During a calculation just the calculated fields can be written, and the value goes to the
    // cells being filled rather than to the edit buffer. A null byte array stores NULL, an empty
    // one an empty value.
    if (m_state == dsCalcFields) {
        if (!field->Calculated())
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
        (*m_calcTarget)[size_t(field->Slot())] = text;
        return;
    }
    WriteCell(field, text.constData(), text.size(), text.isNull());
}

void TDataSet::WriteCell(TField *field, const char *data, qsizetype length, bool null)
{
    if (m_state == dsCalcFields) {
        // An empty value may come with a null pointer, and a byte array made from that would be
        // null and read as NULL; the literal keeps it empty but not null.
        WriteCell(field, null ? QByteArray() : QByteArray(length ? data : "", length));
        return;
    }
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name));
    if (field->Calculated() || field->ReadOnly)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    const size_t slot = size_t(field->Slot());
    // The old slot is kept to compare with and to put back if validation refuses the new value.
    // Its bytes are still in the buffer then, because values are appended rather than overwritten.
    const EditSlot previous = m_edit[slot];
    const bool previousChanged = m_editChanged[slot];
    const bool same = previous.Null == null &&
                      (null || (previous.Length == length &&
                                (length == 0 || std::memcmp(m_editBytes.constData() + previous.Offset, data, size_t(length)) == 0)));
    EditSlot now;
    now.Null = null;
    if (!null && length > 0) {
        // Bytes read from this very buffer are copied out before it may move.
        QByteArray own;
        const char *begin = m_editBytes.constData();
        if (data >= begin && data < begin + m_editBytes.size()) {
            own = QByteArray(data, length);
            data = own.constData();
        }
        // A value rewritten at once (nothing after it, no validation that may
        // want it back) gives its room to the new one.
        if (!field->OnValidate && !previous.Null && previous.Offset + previous.Length == m_editBytes.size())
            m_editBytes.resize(previous.Offset);
        // The slot stores an offset, not a pointer, so it survives the buffer growing. An empty
        // value skips this block and keeps length 0 with the NULL mark off.
        now.Offset = m_editBytes.size();
        now.Length = length;
        m_editBytes.append(data, length);
    }
    m_edit[slot] = now;
    if (field->OnValidate) {
        try {
            // The slot already holds the new value, so the handler sees it when it reads the
            // field. If it throws, the old slot returns and neither the changed flag nor
            // m_modified is touched.
            field->OnValidate(field);
        } catch (...) {
            m_edit[slot] = previous;
            throw;
        }
    }
    // Once set, the flag stays for the whole edit, even if a later write brings the first value
    // back.
    m_editChanged[slot] = previousChanged || !same;
    // Set even when the same value is written, so leaving the record posts it rather than
    // cancelling.
    m_modified = true;
    m_editCalcValid = false;
    if (field->OnChange) field->OnChange(field);
    DataEvent(deFieldChange, field);
}

// ------------------------------------------------------------ fields

namespace {

// Case-insensitive names compare by their simple case folding, code point by
// code point; the index keys on the folded UTF-16 text. Names with
// characters outside the basic plane are left to the linear search.
using FoldedName = QVarLengthArray<char16_t, 64>;

char16_t FoldUnit(char16_t c)
{
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Folds one unit to one unit, so the length stays the same. False means a surrogate was met, out
// is incomplete and the caller must fall back to the linear search.
bool FoldUtf16(QStringView name, FoldedName &out)
{
    out.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (QChar::isSurrogate(c)) return false;
        out[i] = FoldUnit(c);
    }
    return true;
}

bool FoldName(QAnyStringView name, FoldedName &out)
{
    return name.visit([&out](auto v) {
        using T = decltype(v);
        if constexpr (std::is_same_v<T, QStringView>) {
            return FoldUtf16(v, out);
        } else if constexpr (std::is_same_v<T, QLatin1StringView>) {
            out.resize(v.size());
            for (qsizetype i = 0; i < v.size(); ++i) out[i] = FoldUnit(char16_t(uchar(v.data()[i])));
            return true;
        } else {
            out.resize(v.size());
            for (qsizetype i = 0; i < v.size(); ++i) {
                const uchar c = uchar(v.data()[i]);
                // The first byte outside ASCII gives up the byte-wise copy; the name is decoded
                // and folded from its start, and out is resized to the decoded length.
                if (c >= 0x80) return FoldUtf16(v.toString(), out);   // rare: decode first
                out[i] = FoldUnit(char16_t(c));
            }
            return true;
        }
    });
}

// The length goes into the start value, so the zero padding of the last step does not make a short
// name equal to a longer one. Seven units take one step of four and a tail of three. Index and
// look-up must both hash through here to agree.
size_t HashFolded(const char16_t *p, qsizetype n)
{
    // Four units a step: the look-up runs for every field of every row.
    size_t h = 1469598103934665603ull ^ size_t(n);
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 chunk;
        std::memcpy(&chunk, p + i, sizeof chunk);
        h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    }
    quint64 tail = 0;
    std::memcpy(&tail, p + i, size_t(n - i) * sizeof(char16_t));
    h = (h ^ tail) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The common name: short and ASCII, folded and hashed without touching the
// heap. False sends any other name the long way.
constexpr qsizetype ShortName = 64;

bool FoldHashAscii(QAnyStringView name, char16_t *out, qsizetype &size, size_t &hash)
{
    size = name.size();
    // Counts the units of the caller's encoding, and for UTF-8 those are bytes. A name of 64 still
    // fits out; a longer one returns false with hash unset, and the caller takes the long way.
    if (size > ShortName) return false;
    const bool ascii = name.visit([&](auto v) {
        for (qsizetype i = 0; i < size; ++i) {
            char16_t c;
            if constexpr (std::is_same_v<decltype(v), QStringView>) c = v[i].unicode();
            else c = char16_t(uchar(v.data()[i]));
            if (c >= 0x80) return false;
            out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        }
        return true;
    });
    if (ascii) hash = HashFolded(out, size);
    return ascii;
}

// Names are short: eight bytes a step (the last step overlapping), no call.
inline bool SameBytes(const char *a, const char *b, qsizetype n)
{
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    quint64 x, y;
    // The loop stops before the last eight bytes, which are compared after it. For 11 bytes it
    // checks 0 to 7 and the last step 3 to 10; for exactly 8 the loop does not run at all.
    for (qsizetype i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return x == y;
}

} // namespace

void TDataSet::RebuildNameIndex()
{
    // Room for four names per field (caller spellings and misses included).
    m_nameKeyLimit = m_fields.size() * 4 + 16;
    // The cached names hold field pointers that BuildFields may just have destroyed, so they are
    // dropped whenever the field list changes.
    ForgetNames();
    m_foldedNames.assign(m_fields.size(), QString());
    // A power of two at least twice the field count: 20 fields give 64 slots. The power of two
    // lets a mask replace the division, and the free slots make sure that every probe ends.
    size_t capacity = 16;
    while (capacity < m_fields.size() * 2) capacity *= 2;
    m_nameIndex.assign(capacity, NameSlot());
    m_nameIndexUsable = true;
    FoldedName folded;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!FoldUtf16(m_fields[i]->FieldName(), folded)) {
            // One name that cannot be folded unit by unit turns the index off for the whole set,
            // and look-ups use the linear search.
            m_nameIndexUsable = false;
            return;
        }
        m_foldedNames[i] = QString(reinterpret_cast<const QChar *>(folded.constData()), folded.size());
        const size_t hash = HashFolded(folded.constData(), folded.size());
        for (size_t slot = hash & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            NameSlot &s = m_nameIndex[slot];
            if (s.Field < 0) {
                s.Hash = hash;
                s.Field = int(i);
                break;
            }
            // The first field of a name wins, as in a search from the start.
            if (s.Hash == hash && m_foldedNames[size_t(s.Field)] == m_foldedNames[i]) break;
        }
    }
}

void TDataSet::ForgetNames() const
{
    m_nameKeys.clear();
    m_nameText.clear();
    // Sized like the index, at least twice the key limit, so probing meets a free slot. Ten fields
    // give a limit of 56 and 128 slots.
    size_t room = 16;
    while (room < m_nameKeyLimit * 2) room *= 2;
    m_nameSlots.assign(room, -1);
    m_nameNext = 0;
}

TField *TDataSet::FindField(QAnyStringView name) const
{
    const void *data = name.data();
    const qsizetype bytes = name.size_bytes();
    // Caches look-ups by the address, length and encoding of the caller's text, and confirms a hit
    // by comparing the text itself. Null or long names, and a set whose fields have not been built
    // yet, go straight to the index.
    if (!data || bytes > NameKeyText || m_nameSlots.empty()) return FindFieldByIndex(name);
    const quint32 kind = name.visit([](auto v) -> quint32 {
        if constexpr (std::is_same_v<decltype(v), QStringView>) return 2;
        else if constexpr (std::is_same_v<decltype(v), QLatin1StringView>) return 1;
        else return 0;
    });
    // Length and encoding share one word, since the same bytes are another name in another
    // encoding. A UTF-16 name of 10 bytes gives 10 * 4 + 2 = 42.
    const quint32 tag = quint32(bytes) << 2 | kind;
    const char *text = static_cast<const char *>(data);
    const auto found = [&](size_t key) {
        // Notes the key after this one as the next guess, wrapping at the end. A loop that asks
        // for the same fields in the same order for each row then hits without hashing.
        m_nameNext = key + 1 == m_nameKeys.size() ? 0 : key + 1;
        return m_nameKeys[key].Field;
    };
    if (m_nameNext < m_nameKeys.size()) {
        const NameKey &k = m_nameKeys[m_nameNext];
        if (k.Data == data && k.Tag == tag && SameBytes(m_nameText.data() + k.Text, text, bytes))
            return found(m_nameNext);
    }
    const auto home = [&] {
        return size_t((quint64(quintptr(data)) * 0x9E3779B97F4A7C15ull) >> 32) & (m_nameSlots.size() - 1);
    };
    size_t slot = home();
    qint32 stale = -1;   // the caller's storage holds other text now
    for (; m_nameSlots[slot] >= 0; slot = (slot + 1) & (m_nameSlots.size() - 1)) {
        const NameKey &k = m_nameKeys[size_t(m_nameSlots[slot])];
        if (k.Data != data || k.Tag != tag) continue;
        if (SameBytes(m_nameText.data() + k.Text, text, bytes)) return found(size_t(m_nameSlots[slot]));
        // Same address and length but other text, such as a reused buffer. The entry is refilled
        // below in its slot, as the address that decides the slot has not changed.
        stale = m_nameSlots[slot];
        break;
    }
    // A name that is not found is cached as well, with a null field, so asking again for a missing
    // name is cheap too.
    TField *f = FindFieldByIndex(name);
    if (m_nameKeys.size() >= m_nameKeyLimit || m_nameText.size() + size_t(bytes) > m_nameKeyLimit * NameKeyText) {
        // Starts over when there are too many keys or too much text, which bounds the memory taken
        // by callers that build names on the fly. The table is empty afterwards, so the slot found
        // earlier is void and must be taken anew.
        ForgetNames();
        stale = -1;
        slot = home();
    }
    // Kept as an offset, because the text vector may move as it grows. Text replaced in a stale
    // entry stays behind until ForgetNames.
    const quint32 at = quint32(m_nameText.size());
    m_nameText.insert(m_nameText.end(), text, text + bytes);
    if (stale >= 0) {
        m_nameKeys[size_t(stale)].Field = f;
        m_nameKeys[size_t(stale)].Text = at;
        return found(size_t(stale));
    }
    m_nameSlots[slot] = qint32(m_nameKeys.size());
    m_nameKeys.push_back({data, f, tag, at});
    return found(m_nameKeys.size() - 1);
}

TField *TDataSet::FindFieldByIndex(QAnyStringView name) const
{
    if (m_nameIndexUsable && !m_nameIndex.empty()) {
        char16_t ascii[ShortName];
        FoldedName other;
        const char16_t *folded = ascii;
        qsizetype size = 0;
        size_t hash = 0;
        if (!FoldHashAscii(name, ascii, size, hash)) {
            // A name that cannot be folded leaves folded null and goes on to the linear search
            // below.
            folded = FoldName(name, other) ? other.constData() : nullptr;
            size = other.size();
            hash = folded ? HashFolded(folded, size) : 0;
        }
        if (folded) {
            const size_t mask = m_nameIndex.size() - 1;
            for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
                const NameSlot &s = m_nameIndex[slot];
                // An empty slot settles the matter: all field names are in the index when it is
                // usable, so there is no linear search after a miss.
                if (s.Field < 0) return nullptr;
                if (s.Hash != hash) continue;
                const QString &candidate = m_foldedNames[size_t(s.Field)];
                if (candidate.size() == size &&
                    std::memcmp(candidate.constData(), folded, size_t(size) * sizeof(char16_t)) == 0)
                    return m_fields[size_t(s.Field)];
            }
        }
    }
    for (TField *f : m_fields)
        if (QAnyStringView::compare(f->FieldName(), name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

void TDataSet::FieldMissing(QAnyStringView name) const
{
    throw EDatabaseError(Name.isEmpty() ? QStringLiteral("Field '%1' not found").arg(name.toString())
                                        : QStringLiteral("%1: Field '%2' not found").arg(Name, name.toString()));
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (TField *f : m_fields) names << f->FieldName();
    return names;
}

std::vector<TField *> TDataSet::FieldList(const QString &names) const
{
    std::vector<TField *> list;
    // The fields come back in the order written, so "ID; NAME" gives ID first; Locate pairs them
    // with its values by position.
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) list.push_back(FieldByName(n.trimmed()));
    return list;
}

// ------------------------------------------------------------ moving

bool TDataSet::IsEmpty() const { return m_view.empty() && m_state != dsInsert; }

// Counts the visible rows; a row still being inserted is not among them.
int TDataSet::RecordCount() const { return int(m_view.size()); }

int TDataSet::RecNo() const
{
    // Numbered from 1; 0 stands for no current row or a row not posted yet.
    if (m_state == dsInsert || m_cur < 0) return 0;
    return m_cur + 1;
}

void TDataSet::CheckActive() const
{
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(Name));
}

void TDataSet::MoveTo(int row, bool eof, bool bof)
{
    CheckActive();
    // Settles an open edit before anything is read from m_view, because posting may add, hide or
    // shift rows. The caller worked its target row out earlier, so it is clamped to the view as it
    // is now.
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    const int before = m_cur;
    if (m_view.empty()) {
        m_cur = -1;
        m_eof = m_bof = true;
    } else {
        m_cur = std::clamp(row, 0, int(m_view.size()) - 1);
        m_eof = eof;
        m_bof = bof;
    }
    // Sources hear of a move just when the row really changed, while AfterScroll fires even if the
    // cursor stayed.
    if (m_cur != before) DataEvent(deDataSetScroll);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::SetCurrent(int row) { MoveTo(row, false, false); }

void TDataSet::First() { MoveTo(0, m_view.empty(), true); }

void TDataSet::Last() { MoveTo(int(m_view.size()) - 1, true, m_view.empty()); }

void TDataSet::Next()
{
    CheckActive();
    // At the end nothing moves, but an open edit is still posted or cancelled.
    if (m_eof) { CheckBrowseMode(); return; }
    // From the last row the cursor stays and eof comes on, so a loop that tests eof after Next has
    // handled the last row exactly once. With a single row bof stays on beside it.
    if (m_cur + 1 < int(m_view.size())) MoveTo(m_cur + 1, false, false);
    else MoveTo(m_cur, true, m_bof && m_view.size() <= 1 ? m_bof : false);
}

void TDataSet::Prior()
{
    CheckActive();
    if (m_bof) { CheckBrowseMode(); return; }
    // The mirror of Next: from the first row the cursor stays and bof comes on, and a single row
    // keeps eof.
    if (m_cur > 0) MoveTo(m_cur - 1, false, false);
    else MoveTo(m_cur, m_eof && m_view.size() <= 1 ? m_eof : false, true);
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    const int from = m_cur;
    if (distance > 0) {
        const int to = m_cur + distance;
        // A move past the end stops on the last row and turns eof on. With 10 rows and m_cur at 7,
        // MoveBy(5) ends on row 9 and returns 2, the distance really covered.
        if (to >= int(m_view.size())) MoveTo(int(m_view.size()) - 1, true, false);
        else MoveTo(to, false, false);
    } else if (distance < 0) {
        const int to = m_cur + distance;
        if (to < 0) MoveTo(0, false, true);
        else MoveTo(to, false, false);
    }
    return m_cur - from;
}

void TDataSet::SetRecNo(int recNo)
{
    // Numbers outside 1 to the row count are ignored without an error, and an open edit is then
    // left alone.
    if (recNo < 1 || recNo > int(m_view.size())) return;
    MoveTo(recNo - 1, false, false);
}

// ------------------------------------------------------------ editing

bool TDataSet::CanModify() const
{
    // Cached updates or an update object allow editing even where Live() says no, since the
    // changes are then held locally or written by statements of their own.
    return Active() && !ReadOnly && (m_cachedUpdates || m_updateObject || Live());
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::SetState(TDataSetState state)
{
    if (m_state == state) return;
    m_state = state;
    DataEvent(deUpdateState);
}

void TDataSet::CheckBrowseMode()
{
    if (!Active()) return;
    // Control text reaches the edit buffer through the events, so both are sent before m_modified
    // is tested; testing it first would cancel an edit whose text had not arrived yet.
    DataEvent(deCheckBrowseMode);
    if (m_state == dsEdit || m_state == dsInsert) {
        UpdateRecord();
        if (m_modified) Post();
        else Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name));
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit()
{
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert) return;
    // There is no record to edit in an empty view, so Edit starts a new one instead.
    if (m_view.empty()) { Insert(); return; }
    CheckCanModify();
    if (BeforeEdit) BeforeEdit(this);
    // A record index, not a row of the view, so it stays right for Post whatever the filter shows.
    m_editRecord = m_view[size_t(m_cur)];
    LoadEdit(m_records[size_t(m_editRecord)]);
    m_editChanged.assign(size_t(m_dataFieldCount), false);
    m_editCalcValid = false;
    m_modified = false;
    SetState(dsEdit);
    if (AfterEdit) AfterEdit(this);
}

void TDataSet::Insert() { StartEdit(true, false); }
void TDataSet::Append() { StartEdit(true, true); }

void TDataSet::StartEdit(bool, bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeInsert) BeforeInsert(this);
    if (BeforeScroll) BeforeScroll(this);
    if (append || m_view.empty()) {
        // The place in m_records where Post will insert: the end for an append, otherwise in front
        // of the current record. The matching m_cur for an append is one past the last row, which
        // Target takes as the new row.
        m_insertRecord = int(m_records.size());
        m_cur = int(m_view.size());
    } else {
        m_insertRecord = m_view[size_t(m_cur)];
    }
    m_editRecord = -1;
    m_edit.assign(size_t(m_dataFieldCount), EditSlot());
    m_editBytes.resize(0);
    m_editChanged.assign(size_t(m_dataFieldCount), false);
    m_editCalcValid = false;
    m_eof = m_bof = false;
    SetState(dsInsert);
    try {
        if (OnNewRecord) OnNewRecord(this);
    } catch (...) {
        // A failing handler ends the insert, so the set is back in browse state when the caller
        // sees the exception.
        Cancel();
        throw;
    }
    // Defaults written by OnNewRecord do not count as changes: a new record the user leaves
    // untouched is cancelled, not posted, when the cursor moves on.
    m_modified = false;
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::CheckRequired()
{
    for (auto &f : m_dataFields)
        if (f->Required && m_edit[size_t(f->Slot())].Null)
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
}

int TDataSet::RecordIndexOfRid(quint64 rid) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].Rid == rid) return int(i);
    return -1;
}

void TDataSet::Post()
{
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    DataEvent(deUpdateRecord);
    // The handler may still set fields, so the check of required fields and the packing come after
    // it. An exception up to and including those steps leaves the edit open and the record list
    // unchanged.
    if (BeforePost) BeforePost(this);
    CheckRequired();
    const bool inserting = m_state == dsInsert;
    const QByteArray cells = PackEdit();
    int posted = m_editRecord;   // the record the row lands in
    if (inserting) {
        Record rec;
        rec.Src = -1;
        rec.Rid = ++m_ridCounter;
        RecordExtra &x = Extra(rec);
        x.Cur = cells;
        if (m_cachedUpdates) {
            rec.Status = usInserted;
            x.Seq = ++m_seqCounter;
        }
        // The record goes into the list before it is applied, because ApplyRecord reads its fields
        // by record index.
        const int at = std::clamp(m_insertRecord, 0, int(m_records.size()));
        m_records.insert(m_records.begin() + at, std::move(rec));
        posted = at;
        if (!m_cachedUpdates) {
            try {
                ApplyRecord(ukInsert, at);
            } catch (...) {
                // A refused insert is taken out again, and the edit buffer and state stay as they
                // were, so the values can be corrected and posted once more.
                m_records.erase(m_records.begin() + at);
                throw;
            }
            // The server has the row now, so the posted cells become the old values for the next
            // change.
            m_records[size_t(at)].X->Base = cells;
        }
    } else {
        Record &rec = m_records[size_t(m_editRecord)];
        RecordExtra &x = Extra(rec);
        if (m_cachedUpdates) {
            // Just the first change to an unmodified record marks it and takes a sequence number.
            // A cached insert edited again remains an insert and keeps its place in the order.
            if (rec.Status == usUnmodified) {
                rec.Status = usModified;
                x.Seq = ++m_seqCounter;
            }
            x.Applied = false;
            x.Cur = cells;
        } else {
            auto previous = x.Cur;
            x.Cur = cells;
            try {
                ApplyRecord(ukModify, m_editRecord);
            } catch (...) {
                // Puts the former cells back, so the record shows what it held before the failed
                // post while the edit stays open.
                m_records[size_t(m_editRecord)].X->Cur = previous;
                throw;
            }
            x.Base = cells;
        }
        x.CalcValid = false;
    }
    m_edit.clear();
    m_editChanged.clear();
    m_modified = false;
    m_editRecord = -1;
    const int row = PlaceInView(posted, inserting);
    // A posted record moves the cursor to its row. If the filter now hides it, the cursor stays at
    // its position, or goes to the last row when that is past the end.
    if (row >= 0) m_cur = row;
    else m_cur = std::min(m_cur, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    SetState(dsBrowse);
    DataEvent(inserting ? deDataSetChange : deRecordChange);
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert) return;
    if (BeforeCancel) BeforeCancel(this);
    const bool inserting = m_state == dsInsert;
    m_edit.clear();
    m_editChanged.clear();
    m_modified = false;
    m_editRecord = -1;
    if (inserting) {
        // An append had put m_cur one past the end: with 3 rows it goes from 3 back to 2, and in
        // an empty view to -1. After Insert in the middle the old row is current again.
        m_cur = std::min(m_cur, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
    }
    SetState(dsBrowse);
    DataEvent(inserting ? deDataSetChange : deRecordChange);
    if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a row that is still being inserted just cancels the insert; nothing is sent.
    if (m_state == dsInsert) { Cancel(); return; }
    if (m_view.empty()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(this);
    if (BeforeScroll) BeforeScroll(this);
    // Changes to the row are thrown away rather than posted, since the row itself is about to go.
    if (m_state == dsEdit) {
        m_edit.clear();
        m_editChanged.clear();
        m_modified = false;
        m_editRecord = -1;
        SetState(dsBrowse);
    }
    const int idx = m_view[size_t(m_cur)];
    Record &rec = m_records[size_t(idx)];
    if (m_cachedUpdates) {
        if (rec.Status == usInserted) {
            m_records.erase(m_records.begin() + idx);
        } else {
            rec.Status = usDeleted;
            RecordExtra &x = Extra(rec);
            // A new sequence number puts the delete after the changes made to other records so
            // far, whatever number the record had from an earlier edit.
            x.Seq = ++m_seqCounter;
            x.Applied = false;
        }
    } else {
        // If the server refuses, the exception leaves before the record is erased, so the row
        // stays visible.
        ApplyRecord(ukDelete, idx);
        m_records.erase(m_records.begin() + idx);
    }
    RebuildView();
    m_cur = std::min(m_cur, int(m_view.size()) - 1);
    m_bof = m_view.empty();
    m_eof = m_view.empty();
    DataEvent(deDataSetChange);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}

std::vector<int> TDataSet::KeyColumns()
{
    std::vector<int> cols;
    unsigned int table = 0;
    // The first column that comes from a table decides which table the key belongs to;
    // GeneratedApply chooses its table the same way.
    for (auto &f : m_dataFields)
        if (f->TableOid) { table = f->TableOid; break; }
    if (table && m_conn) {
        const TableInfo *info = m_conn->Table(table);
        if (info && !info->PrimaryKey.isEmpty()) {
            for (int attnum : info->PrimaryKey) {
                int found = -1;
                for (auto &f : m_dataFields)
                    if (f->TableOid == table && f->TableColumn == attnum) { found = f->Slot(); break; }
                // One key column missing from the result makes the key useless. All columns except
                // blobs are then used together, which tells rows apart less surely.
                if (found < 0) { cols.clear(); break; }
                cols.push_back(found);
            }
            if (!cols.empty()) return cols;
        }
    }
    for (auto &f : m_dataFields)
        if (!f->IsBlob()) cols.push_back(f->Slot());
    return cols;
}

QString TDataSet::KeyOf(const Record &r, const std::vector<int> &cols) const
{
    QString key;
    for (int col : cols) {
        const CellView c = RecordCell(r, col);
        // The marks keep different rows from giving the same key: NULL differs from an empty
        // value, and the separator after each cell keeps a, bc apart from ab, c.
        if (c.Null) key += QLatin1String("\x01");
        else key += QString::fromUtf8(c.Data, c.Length);
        key += QLatin1Char('\x1f');
    }
    return key;
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    if (UpdatesPending()) throw EDatabaseError(QStringLiteral("%1: cached updates must be applied or cancelled before a refresh").arg(Name));
    if (BeforeRefresh) BeforeRefresh(this);
    const std::vector<int> keyCols = KeyColumns();
    quint64 currentRid = 0;
    QString currentKey;
    if (m_cur >= 0 && m_cur < int(m_view.size())) {
        // The key is taken from the old rows, before the new result replaces them.
        currentRid = RecAt(m_cur).Rid;
        currentKey = KeyOf(RecAt(m_cur), keyCols);
    }
    std::vector<std::pair<QString, quint64>> keep;
    // Keys for the whole list are built just when a bookmark has been issued; otherwise the
    // current record's key is enough.
    if (m_bookmarksIssued > 0)
        for (const Record &r : m_records) keep.emplace_back(KeyOf(r, keyCols), r.Rid);
    // Runs before the old result is released, so a failing statement leaves the rows as they were.
    ResultPtr result = OpenCursor();
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw EDatabaseError(QStringLiteral("Error creating cursor handle"));
    m_result = std::move(result);
    m_rowCellsSrc = -1;
    BuildFields();
    BuildRecords(m_bookmarksIssued > 0 ? &keep : nullptr, currentRid, currentKey);
    const int row = RowOfBookmark([&] { TBookmark b; b.m_rid = currentRid; b.m_owner = this; return b; }());
    // If the current record is gone, the cursor stays at the same position, limited to the last
    // row; an empty view gives -1.
    m_cur = row >= 0 ? row : std::min(std::max(m_cur, 0), int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    DataEvent(deDataSetChange);
    if (AfterRefresh) AfterRefresh(this);
}

// ------------------------------------------------------------ cached updates

void TDataSet::SetCachedUpdates(bool value)
{
    if (m_cachedUpdates == value) return;
    // Turning the mode off drops what has not been committed, because the list would otherwise
    // hold changes that nothing sends any more.
    if (!value && Active()) CancelUpdates();
    m_cachedUpdates = value;
}

void TDataSet::SetUpdateObject(TUpdateSQL *updateObject)
{
    m_updateObject = updateObject;
    if (updateObject) updateObject->SetDataSet(this);
}

bool TDataSet::UpdatesPending() const
{
    // Updates already applied still count until CommitUpdates, since their status changes there
    // and not in ApplyUpdates.
    for (const Record &r : m_records)
        if (r.Status != usUnmodified) return true;
    return false;
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (m_state == dsInsert) return usInserted;
    if (m_cur < 0 || m_cur >= int(m_view.size())) return usUnmodified;
    return RecAt(m_cur).Status;
}

void TDataSet::WatchTransaction()
{
    // Outside a transaction there is nothing that could take applied updates back, so no callback
    // is registered.
    if (m_conn && m_conn->InTransaction()) m_conn->WatchRollback(this, [this] { UndoApplied(); });
}

void TDataSet::UndoApplied()
{
    // Status and cells are left alone; without the mark the next ApplyUpdates sends these records
    // again.
    for (Record &r : m_records)
        if (r.X) r.X->Applied = false;
}

void TDataSet::ApplyUpdates()
{
    CheckActive();
    CheckBrowseMode();
    std::vector<int> pending;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const Record &r = m_records[i];
        if (r.Status != usUnmodified && !(r.X && r.X->Applied)) pending.push_back(int(i));
    }
    std::sort(pending.begin(), pending.end(), [this](int a, int b) {
        // Sent in the order the changes were made, not in row order, so a row that another one
        // refers to can arrive first. A record with a status other than usUnmodified has its extra
        // part, so X can be read here.
        return m_records[size_t(a)].X->Seq < m_records[size_t(b)].X->Seq;
    });
    for (int idx : pending) {
        Record &r = m_records[size_t(idx)];
        const TUpdateKind kind = r.Status == usInserted ? ukInsert : r.Status == usDeleted ? ukDelete : ukModify;
        ApplyRecord(kind, idx);
        // Marked one by one: when a later record fails, a new call passes over those already sent
        // and goes on with the failed one.
        Extra(r).Applied = true;
        // Registered inside the loop, so that a rollback after a failure halfway still reaches the
        // records sent before it.
        WatchTransaction();
    }
}

void TDataSet::CommitUpdates()
{
    if (!Active()) return;
    quint64 currentRid = m_cur >= 0 && m_cur < int(m_view.size()) ? RecAt(m_cur).Rid : 0;
    std::vector<Record> kept;
    kept.reserve(m_records.size());
    for (Record &r : m_records) {
        // Sends nothing to the server; it makes the local state final. Deleted records leave the
        // list, and the current cells of the others become their old values.
        if (r.Status == usDeleted) continue;
        r.Status = usUnmodified;
        if (r.X) {
            r.X->Base = r.X->Cur;
            r.X->Applied = false;
        }
        kept.push_back(std::move(r));
    }
    m_records = std::move(kept);
    // From here on a rollback can no longer make these updates pending again, as their status is
    // reset.
    if (m_conn) m_conn->ForgetWatcher(this);
    RebuildView();
    // Dropping records shifts the indexes, so the current one is found again by its id.
    const int idx = RecordIndexOfRid(currentRid);
    const auto pos = std::find(m_view.begin(), m_view.end(), idx);
    if (pos != m_view.end()) m_cur = int(pos - m_view.begin());
}

void TDataSet::CancelUpdates()
{
    if (!Active()) return;
    Cancel();
    quint64 currentRid = m_cur >= 0 && m_cur < int(m_view.size()) ? RecAt(m_cur).Rid : 0;
    std::vector<Record> kept;
    kept.reserve(m_records.size());
    for (Record &r : m_records) {
        // Inserted records vanish, deleted ones return and modified ones get their old cells back.
        // Where Base is null Cur becomes null too, and the record reads from its result row again.
        if (r.Status == usInserted) continue;
        if (r.Status != usUnmodified && r.X) r.X->Cur = r.X->Base;
        r.Status = usUnmodified;
        if (r.X) {
            r.X->Applied = false;
            r.X->CalcValid = false;
        }
        kept.push_back(std::move(r));
    }
    m_records = std::move(kept);
    if (m_conn) m_conn->ForgetWatcher(this);
    RebuildView();
    const int idx = RecordIndexOfRid(currentRid);
    const auto pos = std::find(m_view.begin(), m_view.end(), idx);
    // If the current record was a cancelled insert, the cursor stays at its position within the
    // rows that remain.
    m_cur = pos != m_view.end() ? int(pos - m_view.begin()) : std::min(std::max(m_cur, 0), int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    DataEvent(deDataSetChange);
}

void TDataSet::RevertRecord()
{
    CheckActive();
    // Ends an open edit first, so what is reverted is the stored change of the record. A deleted
    // record is not in the view and cannot be reached this way; CancelUpdates brings it back.
    Cancel();
    if (m_cur < 0 || m_cur >= int(m_view.size())) return;
    const int idx = m_view[size_t(m_cur)];
    Record &r = m_records[size_t(idx)];
    if (r.Status == usInserted) {
        m_records.erase(m_records.begin() + idx);
    } else if (r.Status == usModified) {
        r.X->Cur = r.X->Base;
        r.X->CalcValid = false;
        r.Status = usUnmodified;
    }
    RebuildView();
    m_cur = std::min(m_cur, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    DataEvent(deDataSetChange);
}

void TDataSet::ApplyRecord(TUpdateKind kind, int recordIndex)
{
    // Pins the record for the whole call, so fields read by the update object give this record's
    // new and old values without moving the cursor.
    ReadRecordScope scope(m_readRecordIdx, recordIndex);
    if (m_updateObject) {
        m_updateObject->ApplyTo(this, kind);
        return;
    }
    GeneratedApply(kind, recordIndex);
}

void TDataSet::GeneratedApply(TUpdateKind kind, int recordIndex)
{
    unsigned int table = 0;
    for (auto &f : m_dataFields)
        if (f->TableOid) { table = f->TableOid; break; }
    const TableInfo *info = table && m_conn ? m_conn->Table(table) : nullptr;
    // A result without a table column, or one whose table is not described, gives no target for a
    // statement.
    if (!info) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    const Record &rec = m_records[size_t(recordIndex)];
    // Columns of the base table only: joined and computed columns are ignored.
    std::vector<TField *> own;
    for (auto &f : m_dataFields)
        if (f->TableOid == table && info->Columns.contains(f->TableColumn)) own.push_back(f.get());

    // Adds the value to the parameters and returns its placeholder, so the number is the order of
    // the calls. An UPDATE that sets two columns by a one-column key uses $1 and $2 in SET and $3
    // in WHERE.
    auto bind = [&](std::vector<BoundParam> &params, TField *f, CellView c) {
        BoundParam p;
        p.Type = TypeOid(f->DataType());
        p.Null = c.Null;
        if (!c.Null) {
            const bool binary = f->DataType() == ftBlob || f->DataType() == ftGraphic;
            p.Data = c.FromResult && binary ? UnescapeBytea(c.Data, c.Length) : QByteArray(c.Data, c.Length);
            p.Binary = binary;
        }
        params.push_back(p);
        return QStringLiteral("$%1").arg(params.size());
    };
    auto column = [&](TField *f) { return QuoteIdent(info->Columns.value(f->TableColumn)); };
    auto same = [](CellView a, CellView b) {
        // NULL equals NULL here, unlike in SQL, so a column left NULL is not taken as changed.
        if (a.Null || b.Null) return a.Null == b.Null;
        return a.Length == b.Length && std::memcmp(a.Data, b.Data, size_t(a.Length)) == 0;
    };

    std::vector<BoundParam> params;
    QString sql;
    auto where = [&]() {
        std::vector<TField *> keys;
        if (UpdateMode == upWhereKeyOnly || UpdateMode == upWhereChanged) {
            for (TField *f : own)
                if (info->PrimaryKey.contains(f->TableColumn) || (f->ProviderFlags & pfInKey)) keys.push_back(f);
        }
        if (UpdateMode == upWhereChanged)
            for (TField *f : own)
                if (!f->IsBlob() && !same(RecordCell(rec, f->Slot()), BaseCell(rec, f->Slot())) &&
                    std::find(keys.begin(), keys.end(), f) == keys.end())
                    keys.push_back(f);
        // Reached in the remaining update mode, or when no key column is in the result: the row is
        // then found by the old values of the columns that are not blobs and are flagged for it.
        if (keys.empty())
            for (TField *f : own)
                if (!f->IsBlob() && (f->ProviderFlags & pfInWhere)) keys.push_back(f);
        QStringList conds;
        for (TField *f : keys) {
            // Compares with the old value, so a row whose key itself was edited is still found
            // under the key the server knows.
            const CellView old = BaseCell(rec, f->Slot());
            // In SQL a comparison with NULL by = is not true even for NULL, so the row would not
            // be found without IS NULL.
            if (old.Null) conds << column(f) + QStringLiteral(" IS NULL");
            else conds << column(f) + QStringLiteral(" = ") + bind(params, f, old);
        }
        return conds.join(QStringLiteral(" AND "));
    };

    if (kind == ukInsert) {
        QStringList cols, values;
        for (TField *f : own) {
            const CellView c = RecordCell(rec, f->Slot());
            // Columns left NULL are omitted from the INSERT, which lets the server fill in their
            // defaults.
            if (c.Null || !(f->ProviderFlags & pfInUpdate)) continue;
            cols << column(f);
            values << bind(params, f, c);
        }
        if (cols.isEmpty()) sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(info->QualifiedName);
        else sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(info->QualifiedName, cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    } else if (kind == ukModify) {
        QStringList sets;
        for (TField *f : own) {
            const CellView c = RecordCell(rec, f->Slot());
            if (!(f->ProviderFlags & pfInUpdate) || same(c, BaseCell(rec, f->Slot()))) continue;
            sets << column(f) + QStringLiteral(" = ") + bind(params, f, c);
        }
        // Nothing to set means no statement at all, and the post counts as done.
        if (sets.isEmpty()) return;
        sql = QStringLiteral("UPDATE %1 SET %2").arg(info->QualifiedName, sets.join(QStringLiteral(", ")));
        sql += QStringLiteral(" WHERE ") + where();
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(info->QualifiedName) + where();
    }
    TranslatedSql tr;
    tr.text = sql.toUtf8();
    ResultPtr r = m_conn->Exec(tr, params, sql, m_openedOn ? m_openedOn->DatabaseName() : QString());
    // No row touched means the row is gone or no longer has the values in the WHERE clause.
    if (kind != ukInsert && QByteArray(PQcmdTuples(r.get())) == "0")
        throw EDatabaseError(QStringLiteral("Couldn't perform the edit because another user changed the record."));
}

// ------------------------------------------------------------ bookmarks, locate, filter

TBookmark TDataSet::GetBookmark() const
{
    TBookmark b;
    if (m_cur < 0 || m_cur >= int(m_view.size()) || m_state == dsInsert) return b;
    b.m_rid = RecAt(m_cur).Rid;
    b.m_owner = this;
    // The count tells Refresh that ids have been given out, so it must carry over those of all
    // records and not just the current one.
    ++m_bookmarksIssued;
    return b;
}

TBookmark TDataSet::BookmarkOfRow(int row) const
{
    TBookmark b;
    if (row < 0 || row >= int(m_view.size())) return b;
    b.m_rid = RecAt(row).Rid;
    b.m_owner = this;
    ++m_bookmarksIssued;
    return b;
}

int TDataSet::RowOfBookmark(const TBookmark &bookmark) const
{
    // Searches the visible rows, so a bookmark to a filtered-out or deleted record gives -1, as
    // does one from another dataset.
    if (bookmark.IsNull() || bookmark.m_owner != this) return -1;
    for (size_t row = 0; row < m_view.size(); ++row)
        if (m_records[size_t(m_view[row])].Rid == bookmark.m_rid) return int(row);
    return -1;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    CheckActive();
    // The edit is settled before the look-up, because posting can move the bookmarked row.
    CheckBrowseMode();
    const int row = RowOfBookmark(bookmark);
    if (row < 0) throw EDatabaseError(QStringLiteral("Record not found"));
    MoveTo(row, false, false);
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const { return RowOfBookmark(bookmark) >= 0; }

int TDataSet::CompareBookmarks(const TBookmark &a, const TBookmark &b) const
{
    // A bookmark that is not visible counts as -1 and so sorts before the visible ones; two such
    // bookmarks compare as equal.
    const int ra = RowOfBookmark(a), rb = RowOfBookmark(b);
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}

namespace {

bool MatchValue(TField *f, const QVariant &v, TLocateOptions options)
{
    // A missing or null value matches NULL fields and nothing else.
    if (!v.isValid() || v.isNull()) return f->IsNull();
    if (f->IsNull()) return false;
    const TFieldType t = f->DataType();
    if (IsNumericType(t) && v.typeId() != QMetaType::QString) return f->AsFloat() == v.toDouble();
    if (IsDateType(t) && (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)) {
        const QDateTime d = v.toDateTime();
        // Both sides become date-time numbers, so a date without a time matches midnight of that
        // day.
        return f->AsDateTime().Value() == TDateTime::FromDateTime(d.date(), d.time()).Value();
    }
    if (t == ftBoolean) return f->AsBoolean() == v.toBool();
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = IsDateType(t) ? f->AsString() : f->AsString();
    const QString wanted = v.toString();
    if (IsNumericType(t) && !(options & loPartialKey)) {
        bool ok = false;
        // Accepts a decimal comma: "12,5" finds 12.5, however the field formats its text. Text
        // that is not a number goes on to the text comparison.
        const double d = QString(wanted).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) return f->AsFloat() == d;
    }
    if (options & loPartialKey) return text.startsWith(wanted, cs);
    return text.compare(wanted, cs) == 0;
}

} // namespace

int TDataSet::FindRecord(const std::vector<TField *> &fields, const QVariantList &values, TLocateOptions options)
{
    for (size_t row = 0; row < m_view.size(); ++row) {
        // Each record is pinned in turn, so the search reads its fields without moving the cursor
        // or firing scroll events.
        ReadRecordScope scope(m_readRecordIdx, m_view[row]);
        bool all = true;
        // Fields beyond the given values are compared with an invalid value and so must be NULL.
        for (size_t i = 0; i < fields.size() && all; ++i)
            all = MatchValue(fields[i], i < size_t(values.size()) ? values[qsizetype(i)] : QVariant(), options);
        if (all) return int(row);
    }
    return -1;
}

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    const std::vector<TField *> fields = FieldList(keyFields);
    const QVariantList values = keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    const int row = FindRecord(fields, values, options);
    // A search without a match leaves the cursor where it was, though an open edit has been
    // settled by then.
    if (row < 0) return false;
    MoveTo(row, false, false);
    return true;
}

// One node of a parsed filter. And and Or use both children, Not uses a alone, and the rest name a
// field; op and literal matter for Compare.
struct TDataSet::FilterNode {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
    std::shared_ptr<FilterNode> a, b;
    QString field;
    QString op;
    QVariant literal;
};

namespace {

struct FilterToken {
    enum Kind { End, Ident, String, Number, Op, LParen, RParen } kind = End;
    QString text;
};

// A recursive descent parser with one token of look-ahead: Or calls And, And calls Not, and Not
// calls Primary, so NOT binds tighter than AND and AND tighter than OR. Each method starts on its
// first token and leaves tok on the first one it does not use.
class FilterParser {
public:
    using Node = std::shared_ptr<TDataSet::FilterNode>;
    explicit FilterParser(const QString &text) : s(text) { Advance(); }

    Node Parse()
    {
        Node n = Or();
        // Anything left after a whole expression is an error, so "A = 1 B" is refused instead of
        // being cut short.
        if (tok.kind != FilterToken::End) Fail();
        return n;
    }

private:
    // A reference to the caller's text, so the parser must not outlive it; SetFilter uses it
    // within one expression.
    const QString &s;
    qsizetype i = 0;
    FilterToken tok;

    [[noreturn]] void Fail() { throw EDatabaseError(QStringLiteral("Invalid filter expression: %1").arg(s)); }

    bool Keyword(const char *word) const
    {
        return tok.kind == FilterToken::Ident && tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void Advance()
    {
        while (i < s.size() && s[i].isSpace()) ++i;
        tok = FilterToken();
        if (i >= s.size()) return;
        const QChar c = s[i];
        if (c == QLatin1Char('(')) { tok.kind = FilterToken::LParen; ++i; return; }
        if (c == QLatin1Char(')')) { tok.kind = FilterToken::RParen; ++i; return; }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            ++i;
            QString text;
            while (i < s.size()) {
                if (s[i] == q) {
                    // A doubled quote inside a string stands for one: 'it''s' reads as it's.
                    if (i + 1 < s.size() && s[i + 1] == q) { text += q; i += 2; continue; }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            tok.kind = FilterToken::String;
            tok.text = text;
            return;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0) Fail();
            tok.kind = FilterToken::Ident;
            // Brackets allow field names with spaces or other characters that would end a plain
            // name.
            tok.text = s.mid(i + 1, close - i - 1);
            i = close + 1;
            return;
        }
        // The grammar has no subtraction, so a minus right before a digit can belong to the
        // number.
        if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1].isDigit())) {
            const qsizetype start = i++;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.'))) ++i;
            tok.kind = FilterToken::Number;
            tok.text = s.mid(start, i - start);
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('.'))) ++i;
            tok.kind = FilterToken::Ident;
            tok.text = s.mid(start, i - start);
            return;
        }
        // The two-character operators come first; otherwise <= would be read as < followed by a
        // stray =.
        for (const char *op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
            const QLatin1String o(op);
            if (QStringView(s).mid(i).startsWith(o)) {
                tok.kind = FilterToken::Op;
                tok.text = o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o);
                i += o.size();
                return;
            }
        }
        Fail();
    }

    Node Or()
    {
        Node n = And();
        while (Keyword("OR")) {
            Advance();
            auto m = std::make_shared<TDataSet::FilterNode>();
            m->kind = TDataSet::FilterNode::Or;
            m->a = n;
            m->b = And();
            // Chains to the left, so A OR B OR C becomes (A OR B) OR C and is evaluated in the
            // order written.
            n = m;
        }
        return n;
    }

    Node And()
    {
        Node n = Not();
        while (Keyword("AND")) {
            Advance();
            auto m = std::make_shared<TDataSet::FilterNode>();
            m->kind = TDataSet::FilterNode::And;
            m->a = n;
            m->b = Not();
            n = m;
        }
        return n;
    }

    Node Not()
    {
        if (Keyword("NOT")) {
            Advance();
            auto m = std::make_shared<TDataSet::FilterNode>();
            m->kind = TDataSet::FilterNode::Not;
            // Calls itself, so NOT NOT X is accepted.
            m->a = Not();
            return m;
        }
        return Primary();
    }

    Node Primary()
    {
        if (tok.kind == FilterToken::LParen) {
            Advance();
            Node n = Or();
            if (tok.kind != FilterToken::RParen) Fail();
            Advance();
            return n;
        }
        if (tok.kind != FilterToken::Ident) Fail();
        auto n = std::make_shared<TDataSet::FilterNode>();
        n->field = tok.text;
        Advance();
        if (Keyword("IS")) {
            Advance();
            bool negate = false;
            if (Keyword("NOT")) { negate = true; Advance(); }
            if (!Keyword("NULL")) Fail();
            Advance();
            n->kind = negate ? TDataSet::FilterNode::IsNotNull : TDataSet::FilterNode::IsNull;
            return n;
        }
        if (tok.kind != FilterToken::Op) Fail();
        n->op = tok.text;
        Advance();
        if (tok.kind == FilterToken::String) n->literal = tok.text;
        else if (tok.kind == FilterToken::Number) n->literal = tok.text.toDouble();
        else if (Keyword("NULL")) {
            // Turns a comparison with NULL into a test: = NULL means IS NULL and <> NULL means IS
            // NOT NULL, which a Compare node could not express, as it is false for NULL fields.
            n->kind = n->op == QLatin1String("<>") ? TDataSet::FilterNode::IsNotNull : TDataSet::FilterNode::IsNull;
        } else Fail();
        Advance();
        return n;
    }
};

bool Evaluate(const TDataSet::FilterNode &n, TDataSet *ds, TFilterOptions options)
{
    using K = TDataSet::FilterNode;
    switch (n.kind) {
    // The right side is not evaluated when the left one decides, so an unknown field there goes
    // unnoticed for such rows.
    case K::And: return Evaluate(*n.a, ds, options) && Evaluate(*n.b, ds, options);
    case K::Or: return Evaluate(*n.a, ds, options) || Evaluate(*n.b, ds, options);
    case K::Not: return !Evaluate(*n.a, ds, options);
    case K::IsNull: return ds->FieldByName(n.field)->IsNull();
    case K::IsNotNull: return !ds->FieldByName(n.field)->IsNull();
    case K::Compare: break;
    }
    TField *f = ds->FieldByName(n.field);
    // A comparison with a NULL field is false for every operator, <> included. There is no third
    // value as in SQL, so NOT (A = 1) accepts rows where A is NULL.
    if (f->IsNull()) return false;
    int cmp = 0;
    if (n.literal.typeId() == QMetaType::Double && IsNumericType(f->DataType())) {
        const double a = f->AsFloat(), b = n.literal.toDouble();
        cmp = a < b ? -1 : a > b ? 1 : 0;
    } else if (IsDateType(f->DataType())) {
        const double a = f->AsDateTime().Value();
        // The literal is parsed for each record, so text that is no date shows up while filtering
        // and not when the filter is set.
        const double b = StrToDateTime(n.literal.toString()).Value();
        cmp = a < b ? -1 : a > b ? 1 : 0;
    } else {
        const Qt::CaseSensitivity cs = (options & foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        QString text = f->AsString();
        QString lit = n.literal.typeId() == QMetaType::Double ? QString::number(n.literal.toDouble()) : n.literal.toString();
        // A trailing star makes = and <> compare the beginning: = 'AB*' accepts ABC. With the
        // other operators, or with foNoPartialCompare, the star is an ordinary character.
        if (!(options & foNoPartialCompare) && lit.endsWith(QLatin1Char('*')) && (n.op == QLatin1String("=") || n.op == QLatin1String("<>"))) {
            lit.chop(1);
            const bool starts = text.startsWith(lit, cs);
            return n.op == QLatin1String("=") ? starts : !starts;
        }
        cmp = text.compare(lit, cs);
    }
    if (n.op == QLatin1String("=")) return cmp == 0;
    if (n.op == QLatin1String("<>")) return cmp != 0;
    if (n.op == QLatin1String("<")) return cmp < 0;
    if (n.op == QLatin1String(">")) return cmp > 0;
    if (n.op == QLatin1String("<=")) return cmp <= 0;
    // What remains is >=, the last operator the tokenizer produces.
    return cmp >= 0;
}

} // namespace

bool TDataSet::Passes(int recordIndex)
{
    // The record is pinned for the expression and the handler alike, so both see its fields while
    // the cursor stays put.
    ReadRecordScope scope(m_readRecordIdx, recordIndex);
    if (m_filterTree && !Evaluate(*m_filterTree, this, m_filterOptions)) return false;
    if (OnFilterRecord) {
        bool accept = true;
        // Asked just for records the expression lets through; accept starts as true, so a handler
        // that leaves it alone keeps the record.
        OnFilterRecord(this, accept);
        if (!accept) return false;
    }
    return true;
}

void TDataSet::SetFilter(const QString &filter)
{
    // Parsed before anything is stored: an invalid expression throws and leaves the former filter
    // and its text in force. Blank text removes the expression, while OnFilterRecord still
    // applies.
    m_filterTree = filter.trimmed().isEmpty() ? nullptr : FilterParser(filter).Parse();
    m_filterText = filter;
    if (m_filtered && Active()) SetFiltered(true);
}

void TDataSet::SetFilterOptions(TFilterOptions options)
{
    m_filterOptions = options;
    if (m_filtered && Active()) SetFiltered(true);
}

void TDataSet::SetFiltered(bool value)
{
    // Set before the open edit is settled, so a record posted by CheckBrowseMode is already placed
    // under the new setting.
    m_filtered = value;
    if (!Active()) return;
    CheckBrowseMode();
    RebuildView();
    // The view is new, so the cursor goes to its first row rather than looking for the former
    // record.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

// ------------------------------------------------------------ links

void TDataSet::DisableControls() { ++m_disableCount; }

void TDataSet::EnableControls()
{
    // A surplus call is ignored, so the counter cannot go below zero. Calls nest, and the last one
    // sends two events for everything held back in between.
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::AttachDataSource(TDataSource *source)
{
    // A source attached twice is listed once, so it is not told twice of an event.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource *source)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void TDataSet::DataEvent(TDataEvent event, TField *field)
{
    if (m_sources.empty()) return;
    if (m_disableCount > 0) {
        // Notes just that something happened; the event itself is lost, including those that ask
        // controls to hand over their text.
        m_pendingChange = true;
        return;
    }
    // Works on a copy, because a source may attach or detach while it handles the event.
    for (TDataSource *s : std::vector<TDataSource *>(m_sources)) s->NotifyDataEvent(event, field);
}
