/*
 * Shows a dataset in a Qt table, with one engine behind both grid classes. The model stores no
 * cells: Qt asks it for a value, it asks the engine, and the engine reads the field for that row
 * at that moment. Movement runs both ways: data link callbacks move the table's current cell, and
 * a cell picked by the user moves the dataset, with a shared flag telling the two apart. Edits and
 * check-box clicks travel from the model through the engine into the dataset. Column or data
 * changes reset the model, after which widths, visibility, footer texts and the current cell are
 * set again.
 */
#include "platform/ui/DBGrids.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dispatch.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

// Looks the field up by name on every call and keeps no pointer, so a column can be defined before
// its dataset opens and stays valid when the dataset is closed and opened again. Callers must
// expect null: no dataset, a closed one, an empty FieldName or a name that is not found.
TField *TColumn::Field() const
{
    TDataSet *ds = m_engine ? m_engine->DataSet() : nullptr;
    return ds && ds->Active() && !FieldName.isEmpty() ? ds->FindField(FieldName) : nullptr;
}

namespace {

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TGridEngine *engine) : m_engine(engine) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat, so a valid parent, which means a cell, has no children.
        if (parent.isValid())
            return 0;
        TDataSet *ds = m_engine->DataSet();
        if (!ds || !ds->Active())
            return 0;
        // A record being inserted gets a row of its own on top of RecordCount: with 3 records the
        // grid has 4 rows until the insert ends.
        return ds->RecordCount() + (ds->State() == dsInsert ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_engine->ColumnCount();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        TColumn *c = m_engine->Columns(section);
        if (!c)
            return {};
        // The title falls back in steps: the column's Caption, then the field's DisplayName, then
        // the bare FieldName, which is what shows while the dataset is closed.
        if (!c->Caption.isEmpty())
            return c->Caption;
        TField *f = c->Field();
        return f ? f->DisplayName() : c->FieldName;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TColumn *c = m_engine->Columns(index.column());
        if (c && c->CheckBox && !c->ReadOnly && !m_engine->ReadOnly)
            f |= Qt::ItemIsUserCheckable;
        // CanEditCell refuses check-box columns, so a cell is never both checkable and editable.
        if (m_engine->CanEditCell(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        TColumn *c = m_engine->Columns(index.column());
        if (!c)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ForegroundRole:
        case Qt::BackgroundRole:
        case Qt::DecorationRole:
        case Qt::FontRole: {
            // Qt asks for each of these roles separately, and each request runs the whole drawing
            // rule, OnCustomDrawCell included. The handler therefore runs several times for one
            // painted cell and has to give the same answer each time.
            const TCellDrawInfo info = m_engine->CellInfo(index.row(), index.column());
            // A check-box column shows only its box; the stored value, such as 1 or 0, is kept out
            // of the cell.
            if (role == Qt::DisplayRole)
                return c->CheckBox ? QVariant() : QVariant(info.Text);
            if (role == Qt::DecorationRole)
                return info.Picture.isNull() ? QVariant() : QVariant(info.Picture);
            if (role == Qt::ForegroundRole)
                return QColor(ColorToQColor(info.FontColor));
            if (role == Qt::BackgroundRole)
                return QColor(ColorToQColor(info.Color));
            QFont font;
            font.setBold(info.Bold);
            return font;
        }
        case Qt::EditRole: {
            TDataSet *ds = m_engine->DataSet();
            TField *f = c->Field();
            if (!ds || !f)
                return {};
            // The scope makes the field read the row asked for instead of the current record, and
            // it must live until the value has been taken.
            TDataSet::TRowScope scope(ds, index.row());
            return f->Text();
        }
        case Qt::CheckStateRole: {
            if (!c->CheckBox)
                return {};
            TDataSet *ds = m_engine->DataSet();
            TField *f = c->Field();
            if (!ds || !f)
                return {};
            TDataSet::TRowScope scope(ds, index.row());
            // Whatever differs from ValueChecked counts as unchecked, an empty field included, not
            // just ValueUnchecked.
            return f->AsString() == c->ValueChecked ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::TextAlignmentRole: {
            TAlignment a = c->Alignment;
            // Without an alignment of its own the column follows the field, except that a numeric
            // field at taLeftJustify goes to the right. To have numbers on the left, call
            // SetAlignment on the column.
            if (!c->AlignmentSet)
                if (TField *f = c->Field())
                    a = f->Alignment == taLeftJustify && IsNumericType(f->DataType()) ? taRightJustify : f->Alignment;
            const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
            return int(h | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole) {
            m_engine->WriteCell(index.row(), index.column(), value.toString());
            return true;
        }
        if (role != Qt::CheckStateRole)
            return false;
        // The state Qt passes in is ignored, because ToggleCheck works out the new one from the
        // field itself.
        m_engine->ToggleCheck(index.row(), index.column());
        return true;
    }
    // Tells the views to forget what they know and ask again. This also drops their current cell,
    // so callers set the syncing flag around it and restore the position with Sync.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TGridEngine *m_engine;
};

// The table with the empty text painted over it.
class GridTable : public QTableView {
public:
    explicit GridTable(TGridEngine *engine, QWidget *parent) : QTableView(parent), m_engine(engine) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Must be open before the base class paints, since that is when the model is asked for its
        // cells and OnCustomDrawCell runs.
        ui::PaintScope painting;
        QTableView::paintEvent(event);
        // The row count is also 0 with no dataset or a closed one, so the text appears then too.
        if (model() && model()->rowCount() == 0 && !m_engine->EmptyText.isEmpty()) {
            QPainter p(viewport());
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_engine->EmptyText);
        }
    }

private:
    TGridEngine *m_engine;
};

// A strip drawn under (footer) or over (bands) the columns.
class GridStrip : public QWidget {
public:
    GridStrip(TGridEngine *engine, QTableView *table, bool footer, QWidget *parent)
        : QWidget(parent), m_engine(engine), m_table(table), m_footer(footer)
    {
        setFixedHeight(22);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QHeaderView *header = m_table->horizontalHeader();
        const int offset = m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0;
        // Section positions count from the header's viewport, while the strip spans the whole
        // host, so the table's frame and the row header are added. With a frame of 1 and a row
        // header of 12, a section at 64 is drawn at 77.
        const int x0 = m_table->frameWidth() + offset;
        p.setPen(Qt::black);
        if (m_footer) {
            for (int i = 0; i < m_engine->ColumnCount(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text = m_engine->FooterText(i);
                if (text.isEmpty())
                    continue;
                const QRect r(x0 + header->sectionViewportPosition(i), 0, header->sectionSize(i), height());
                p.drawText(r.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
            }
            return;
        }
        for (int band = 0; band < m_engine->Bands.size(); ++band) {
            // Starts as an impossible span, so a band with no visible column keeps left above
            // right and is skipped below.
            int left = INT_MAX, right = INT_MIN;
            for (int i = 0; i < m_engine->ColumnCount(); ++i) {
                if (header->isSectionHidden(i) || m_engine->Columns(i)->BandIndex != band)
                    continue;
                const int x = header->sectionViewportPosition(i);
                // The span grows to cover the band's outermost columns: sections at 0 to 80 and 80
                // to 144 give one box from 0 to 144. The columns of a band should stand side by
                // side, as the box also covers whatever lies between them.
                left = std::min(left, x);
                right = std::max(right, x + header->sectionSize(i));
            }
            if (left >= right)
                continue;
            const QRect r(x0 + left, 0, right - left, height());
            p.setPen(QColor(0xA0, 0xA0, 0xA0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, m_engine->Bands.at(band).Caption);
        }
    }

private:
    TGridEngine *m_engine;
    QTableView *m_table;
    bool m_footer;
};

} // namespace

// The link to the dataset, together with the widgets. Its callbacks either rebuild everything
// through Reload or, for a mere change of record, only move the current cell through Sync.
struct TGridEngine::Impl : public TDataLink {
    TGridEngine *engine = nullptr;
    QWidget *host = nullptr;
    GridTable *table = nullptr;
    GridModel *model = nullptr;
    GridStrip *bands = nullptr;
    GridStrip *footer = nullptr;
    // True while the grid itself resets the model or moves the current cell, so the selection
    // handlers do not take that for the user's choice. It is a plain flag, not a counter: Sync,
    // Reload and ColumnsChanged set it to false when done, so they must not be called inside
    // another guarded stretch.
    bool syncing = false;
    // The present columns were made from the dataset's fields, so Reload may throw them away and
    // AddColumn replaces them.
    bool autoColumns = false;
    // One entry per column, in column order, filled by Refresh.
    QStringList footerTexts;

    // Moves the table's current cell to the dataset's record and keeps the column. It does nothing
    // when there is no current record.
    void Sync()
    {
        TDataSet *ds = engine->DataSet();
        if (!ds || !ds->Active() || !table->selectionModel())
            return;
        const int row = ds->CurrentRow();
        if (row < 0)
            return;
        syncing = true;
        // After a model reset there is no current cell and its column is -1, which becomes 0.
        const int column = std::max(0, table->currentIndex().column());
        // With multi-select the current cell moves without touching the selection, or else each
        // scroll of the dataset would wipe the rows the user has marked.
        table->selectionModel()->setCurrentIndex(model->index(row, column),
                                                 engine->MultiSelect() ? QItemSelectionModel::NoUpdate
                                                                       : QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
        syncing = false;
    }
    void Reload()
    {
        TDataSet *ds = engine->DataSet();
        // Automatic columns are built anew on every reload so that they follow the dataset's
        // fields. A TColumn pointer taken from them lasts only until the next reload.
        if (ds && ds->Active() && (engine->m_columns.empty() || autoColumns)) {
            // No columns defined: one per visible field, as the original.
            engine->m_columns.clear();
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i)->Visible) {
                    TColumn *c = engine->AddColumn(ds->Fields(i)->FieldName());
                    c->Caption.clear();
                }
            // Has to come after the loop. On a rebuild the first AddColumn finds the flag set,
            // empties the already empty list and drops the flag, which lets the remaining fields
            // be appended.
            autoColumns = true;
        }
        syncing = true;
        model->Reset();
        syncing = false;
        engine->ColumnsChanged();
        engine->m_selected.Refresh();
        engine->Refresh();
        Sync();
    }

protected:
    void ActiveChanged() override
    {
        // The bookmark list needs the new dataset before Reload refreshes it.
        engine->m_selected.SetDataSet(engine->DataSet());
        Reload();
    }
    void DataSetChanged() override { Reload(); }
    void LayoutChanged() override { Reload(); }
    void EditingChanged() override { Reload(); }
    void DataSetScrolled(int) override { Sync(); }
    void RecordChanged(TField *) override
    {
        TDataSet *ds = engine->DataSet();
        // Announces only the current row's cells instead of resetting the model, so the current
        // cell and selection stay as they are. The Refresh that follows adds up the footer again,
        // as the changed value may be part of a sum.
        if (ds && ds->CurrentRow() >= 0)
            emit model->dataChanged(model->index(ds->CurrentRow(), 0),
                                    model->index(ds->CurrentRow(), std::max(0, engine->ColumnCount() - 1)));
        engine->Refresh();
    }
};

TGridEngine::TGridEngine(TControl *control, QWidget *host) : d(std::make_unique<Impl>()), m_control(control)
{
    d->engine = this;
    d->host = host;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->table = new GridTable(this, host);
    d->model = new GridModel(this);
    // Gives the model to the table, which deletes it.
    d->model->setParent(d->table);
    // This also creates the selection model that the connections below attach to. Setting another
    // model later would replace it and leave those handlers on the old one.
    d->table->setModel(d->model);
    // Typing or F2 edits a cell; a double click stays the form's (it opens
    // the record's detail on most lists).
    d->table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    d->table->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->table->setSelectionMode(QAbstractItemView::SingleSelection);
    d->table->verticalHeader()->setDefaultSectionSize(20);
    d->table->verticalHeader()->setFixedWidth(12);
    d->table->horizontalHeader()->setSectionsClickable(true);
    d->table->horizontalHeader()->setHighlightSections(false);
    d->table->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the host goes straight to the table, where the keys are handled.
    host->setFocusProxy(d->table);
    d->bands = new GridStrip(this, d->table, false, host);
    d->footer = new GridStrip(this, d->table, true, host);
    layout->addWidget(d->bands);
    layout->addWidget(d->table);
    layout->addWidget(d->footer);

    QObject::connect(d->table->horizontalHeader(), &QHeaderView::sectionClicked, host,
                     [this](int section) { ClickTitle(section); });
    // The strips are separate widgets and do not scroll with the table, so they are repainted at
    // the new section positions.
    QObject::connect(d->table->horizontalScrollBar(), &QScrollBar::valueChanged, host, [this] {
        d->footer->update();
        d->bands->update();
    });
    QObject::connect(d->table->horizontalHeader(), &QHeaderView::sectionResized, host, [this] {
        d->footer->update();
        d->bands->update();
    });
    QObject::connect(d->table->selectionModel(), &QItemSelectionModel::currentChanged, host,
                     [this](const QModelIndex &current, const QModelIndex &previous) {
                         if (d->syncing || !current.isValid())
                             return;
                         TDataSet *ds = DataSet();
                         // A move within the same row changes only the focused column and leaves
                         // the dataset alone, as does a row the dataset is already on.
                         if (ds && ds->Active() && current.row() != previous.row() && current.row() != ds->CurrentRow()) {
                             // Rows count from 0 and record numbers from 1, so row 4 is record 5.
                             // If the move fails, Sync takes the current cell back to the record
                             // the dataset is still on.
                             const bool ok = ui::Dispatch([&] { ds->SetRecNo(current.row() + 1); }, m_control);
                             if (!ok)
                                 d->Sync();
                         }
                     });
    QObject::connect(d->table->selectionModel(), &QItemSelectionModel::selectionChanged, host, [this] {
        if (!m_multiSelect || d->syncing)
            return;
        // The bookmarks are rebuilt from the table's whole selection each time, so the table
        // decides which rows are marked.
        m_selected.Clear();
        for (const QModelIndex &index : d->table->selectionModel()->selectedRows())
            m_selected.SelectRow(index.row(), true);
        d->table->viewport()->update();
    });
    QObject::connect(d->table, &QTableView::clicked, host, [this](const QModelIndex &index) {
        if (OnCellClick)
            ui::Dispatch([&] { OnCellClick(m_control, Columns(index.column())); }, m_control);
    });
    QObject::connect(d->table, &QTableView::doubleClicked, host, [this] {
        if (OnCellDblClick)
            ui::Dispatch([&] { OnCellDblClick(m_control); }, m_control);
    });
}

TGridEngine::~TGridEngine()
{
    // Detaches while the columns, model and table used by the link's callbacks still exist.
    d->SetDataSource(nullptr);
}

QWidget *TGridEngine::View() const { return d->table; }
QTableView *TGridEngine::Table() const { return d->table; }
TDataSource *TGridEngine::DataSource() const { return d->DataSource(); }
TDataSet *TGridEngine::DataSet() const { return d->DataSet(); }

void TGridEngine::SetDataSource(TDataSource *source)
{
    d->SetDataSource(source);
}

// The engine owns the column and the pointer stays good as others are added, until the columns are
// cleared. The table has been set up by the time it is returned, so a later change to Width or
// Visible needs a call to ColumnsChanged.
TColumn *TGridEngine::AddColumn(const QString &fieldName, const QString &caption, int width)
{
    if (d->autoColumns) {
        // Columns defined by code replace the automatic ones.
        m_columns.clear();
        d->autoColumns = false;
    }
    auto column = std::make_unique<TColumn>();
    column->FieldName = fieldName;
    column->Caption = caption;
    column->Width = width;
    // Columns are only appended or cleared all together, so the index keeps matching the position.
    column->m_index = int(m_columns.size());
    column->m_engine = this;
    m_columns.push_back(std::move(column));
    ColumnsChanged();
    return m_columns.back().get();
}

// Leaves the list empty, which makes the next reload of an active dataset create automatic columns
// again.
void TGridEngine::ClearColumns()
{
    m_columns.clear();
    d->autoColumns = false;
    ColumnsChanged();
}

int TGridEngine::ColumnCount() const { return int(m_columns.size()); }
TColumn *TGridEngine::Columns(int index) const
{
    return index >= 0 && index < int(m_columns.size()) ? m_columns[size_t(index)].get() : nullptr;
}

TColumn *TGridEngine::ColumnByFieldName(const QString &fieldName) const
{
    for (const auto &c : m_columns)
        if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// Brings the table into line with the column list. The reset comes first because sections must
// exist before they can be hidden or sized, and Sync comes last because the reset loses the
// current cell.
void TGridEngine::ColumnsChanged()
{
    d->syncing = true;
    d->model->Reset();
    d->syncing = false;
    for (int i = 0; i < ColumnCount(); ++i) {
        d->table->setColumnHidden(i, !m_columns[size_t(i)]->Visible);
        d->table->setColumnWidth(i, m_columns[size_t(i)]->Width);
    }
    Refresh();
    d->Sync();
}

int TGridEngine::SelectedIndex() const
{
    const int c = d->table->currentIndex().column();
    return c < 0 ? 0 : c;
}

// Moves only the focused column. The guard keeps the dataset where it is, and an index out of
// range is ignored. Hidden columns count in the index.
void TGridEngine::SetSelectedIndex(int index)
{
    if (index < 0 || index >= ColumnCount())
        return;
    const int row = std::max(0, d->table->currentIndex().row());
    d->syncing = true;
    d->table->selectionModel()->setCurrentIndex(d->model->index(row, index), QItemSelectionModel::NoUpdate);
    d->syncing = false;
}

void TGridEngine::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    d->table->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!on)
        m_selected.Clear();
}

void TGridEngine::SetRowSelected(int row, bool selected)
{
    if (!m_multiSelect)
        return;
    // Goes through the table's selection rather than the bookmark list; the selectionChanged
    // handler then updates the list, so both stay equal.
    d->table->selectionModel()->select(d->model->index(row, 0),
                                       (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                           QItemSelectionModel::Rows);
}

void TGridEngine::SetFooter(bool on)
{
    m_footer = on;
    d->footer->setVisible(on);
    Refresh();
}

void TGridEngine::SetBandsVisible(bool on)
{
    d->bands->setVisible(on);
}

QString TGridEngine::FooterText(int column) const
{
    // An index outside the list gives an empty text.
    return d->footerTexts.value(column);
}

// Works out the footer texts and repaints. Each sum column walks through all records, and this
// runs on every reload and field change, so its cost grows with the dataset.
void TGridEngine::Refresh()
{
    d->footerTexts.clear();
    TDataSet *ds = DataSet();
    for (const auto &c : m_columns) {
        QString text;
        if (c->Summary != skNone && ds && ds->Active()) {
            TField *f = c->Field();
            const int rows = ds->RecordCount();
            // A count needs only the number of records, so it works for a column without a field.
            if (c->Summary == skCount) {
                text = c->SummaryFormat.isEmpty() ? QString::number(rows) : FormatFloat(c->SummaryFormat, rows);
            } else if (f) {
                Currency sum;
                for (int row = 0; row < rows; ++row) {
                    TDataSet::TRowScope scope(ds, row);
                    // Null values are left out: 1200.5, a null and 34 add up to 1234.5.
                    if (!f->IsNull())
                        sum += f->AsCurrency();
                }
                text = FormatCurr(c->SummaryFormat.isEmpty() ? QStringLiteral(",0.00") : c->SummaryFormat, sum);
            }
        }
        // Columns without a summary add an empty text too, because FooterText finds its entry by
        // column index.
        d->footerTexts << text;
    }
    d->footer->update();
    d->bands->update();
    d->table->viewport()->update();
}

// Collects what one cell shows: first the default colours, then the field's text, and last the
// handler, which can thus see and override all of it. Without an active dataset the defaults are
// returned and the handler is not called.
TCellDrawInfo TGridEngine::CellInfo(int row, int column) const
{
    TCellDrawInfo info;
    info.Row = row;
    info.Column = Columns(column);
    TDataSet *ds = DataSet();
    if (!info.Column || !ds || !ds->Active())
        return info;
    info.Field = info.Column->Field();
    const bool focusedRow = row == ds->CurrentRow();
    info.Focused = d->table->hasFocus();
    // Normally only the focused cell of the current row is highlighted; with multi-select every
    // cell of a marked row is as well.
    info.Selected = (focusedRow && column == SelectedIndex()) || (m_multiSelect && m_selected.IsRowSelected(row));
    if (info.Selected) {
        info.Color = clHighlight;
        info.FontColor = clHighlightText;
    } else if (focusedRow) {
        info.Color = 0xF7EBDD;   // the row of the current record, lightly marked
    }
    // Stays open to the end of the method, so that both the text and the handler read the fields
    // of this row.
    TDataSet::TRowScope scope(ds, row);
    if (info.Field)
        info.Text = info.Field->DisplayText();
    if (OnCustomDrawCell) {
        TCellDrawInfo *target = &info;
        ui::DispatchPainting([&] { OnCustomDrawCell(m_control, *target); }, m_control);
    }
    return info;
}

// Decides for the column as a whole, using the grid, column, dataset and field settings. Both the
// model's flags and WriteCell rely on it, so a new condition belongs here.
bool TGridEngine::CanEditCell(int column) const
{
    TColumn *c = Columns(column);
    TDataSet *ds = DataSet();
    if (!c || c->CheckBox || c->ReadOnly || ReadOnly || !Editing || !ds || !ds->Active() || !ds->CanModify())
        return false;
    TField *f = c->Field();
    return f && !f->ReadOnly && !f->Calculated();
}

void TGridEngine::WriteCell(int row, int column, const QString &text)
{
    TColumn *c = Columns(column);
    TDataSet *ds = DataSet();
    if (!CanEditCell(column))
        return;
    ui::Dispatch([&] {
        // Edit works on the current record, so the dataset must be on the cell's row first.
        if (ds->CurrentRow() != row)
            ds->SetRecNo(row + 1);
        TField *f = c->Field();
        // Closing an editor without changing the text must not put a browsing dataset into edit
        // mode. Once it is editing, the text is written even if equal.
        if (f->Text() == text && ds->State() == dsBrowse)
            return;
        ds->Edit();
        f->SetText(text);
    }, m_control);
}

void TGridEngine::ToggleCheck(int row, int column)
{
    TColumn *c = Columns(column);
    TDataSet *ds = DataSet();
    if (!c || !c->CheckBox || c->ReadOnly || ReadOnly || !ds || !ds->Active())
        return;
    ui::Dispatch([&] {
        if (ds->CurrentRow() != row)
            ds->SetRecNo(row + 1);
        TField *f = c->Field();
        if (!f)
            return;
        const bool checked = f->AsString() == c->ValueChecked;
        ds->Edit();
        // With the default values, a field holding 1 becomes 0, and any other content, an empty
        // one included, becomes 1.
        f->SetAsString(checked ? c->ValueUnchecked : c->ValueChecked);
        ds->Post();
    }, m_control);
}

void TGridEngine::ClickTitle(int column)
{
    if (OnTitleClick)
        if (TColumn *c = Columns(column))
            ui::Dispatch([&] { OnTitleClick(m_control, c); }, m_control);
}

// ------------------------------------------------------------------ TDBGrid

TDBGrid::TDBGrid(TComponent *AOwner, TWinControl *parent)
    : QWidget(ParentWidget(parent)), TWinControl(AOwner, this),
      m_engine(std::make_unique<TGridEngine>(this, this)), OnTitleClick(m_engine->OnTitleClick),
      OnCellClick(m_engine->OnCellClick), OnDrawColumnCell(m_engine->OnCustomDrawCell)
{
    setFocusPolicy(Qt::StrongFocus);
    SetColor(clWindow);
}

TDBGrid::~TDBGrid()
{
    m_engine->SetDataSource(nullptr);
}

TField *TDBGrid::SelectedField() const
{
    TColumn *c = m_engine->Columns(m_engine->SelectedIndex());
    return c ? c->Field() : nullptr;
}

// Counts visible columns only, so it can be lower than ColumnCount and is no upper bound for
// indexes passed to Columns.
int TDBGrid::FieldCount() const
{
    int n = 0;
    for (int i = 0; i < m_engine->ColumnCount(); ++i)
        if (m_engine->Columns(i)->Visible)
            ++n;
    return n;
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    m_engine->Editing = options & dgEditing;
    m_engine->SetMultiSelect(options & dgMultiSelect);
    m_engine->Table()->horizontalHeader()->setVisible(options & dgTitles);
    m_engine->Table()->verticalHeader()->setVisible(options & dgIndicator);
    // Qt has a single switch for grid lines, so either of the two options turns on both
    // directions.
    m_engine->Table()->setShowGrid(options & (dgColLines | dgRowLines));
}

// -------------------------------------------------------------------- TcxGrid

TcxGrid::TcxGrid(TComponent *AOwner, TWinControl *parent)
    : QWidget(ParentWidget(parent)), TWinControl(AOwner, this)
{
    m_engine = std::make_unique<TGridEngine>(this, this);
    m_engine->Table()->verticalHeader()->setVisible(false);
    setFocusPolicy(Qt::StrongFocus);
}

TcxGrid::~TcxGrid()
{
    m_engine->SetDataSource(nullptr);
}

// The events are references to those of the grid's engine, so the grid must exist before the view
// and outlive it. Two views on one grid would share the same handlers.
TcxGridDBTableView::TcxGridDBTableView(TComponent *AOwner, TcxGrid *grid)
    : TComponent(AOwner), OnCustomDrawCell(grid->Engine().OnCustomDrawCell),
      OnCellDblClick(grid->Engine().OnCellDblClick), OnColumnHeaderClick(grid->Engine().OnTitleClick), m_grid(grid)
{
    grid->SetActiveView(this);
}

TGridEngine &TcxGridDBTableView::Engine() const
{
    return m_grid->Engine();
}

void TcxGridDBTableView::SetNoDataToDisplayInfoText(const QString &text)
{
    Engine().EmptyText = text;
    Engine().Refresh();
}

TcxGridDBBandedTableView::TcxGridDBBandedTableView(TComponent *AOwner, TcxGrid *grid)
    : TcxGridDBTableView(AOwner, grid)
{
}

// Returns the index to store in a column's BandIndex, 0 for the first band. As BandIndex starts at
// 0, columns left alone fall under that first band.
int TcxGridDBBandedTableView::AddBand(const QString &caption)
{
    Engine().Bands.append({caption});
    Engine().SetBandsVisible(true);
    return int(Engine().Bands.size()) - 1;
}
