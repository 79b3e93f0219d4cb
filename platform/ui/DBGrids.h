#pragma once
// Grids over a dataset, in the two flavours the forms use: the VCL TDBGrid
// and the DevExpress table view (TcxGrid holding a TcxGridDBTableView or a
// TcxGridDBBandedTableView). Both stand on one grid engine:
//
//   - columns with caption, width, alignment, field name, visibility and
//     read-only; a check-box column (ValueChecked/ValueUnchecked) is posted to
//     the dataset at once when clicked;
//   - the grid follows the dataset's current record and moves it when the
//     user picks another row; SelectedIndex is the focused column;
//   - title (column header) click, double click;
//   - multi-select: the marked rows are kept as bookmarks (SelectedRows);
//   - footer summaries (sum, count) with a display format, and bands;
//   - colours and a picture per cell through OnCustomDrawCell (TDBGrid:
//     OnDrawColumnCell), run at paint time through the dispatcher (errors are
//     queued);
//   - the empty grid shows EmptyText ("<Sem dados para Exibição>").
//
//   - in-cell editing (TDBGrid dgEditing, cx OptionsData.Editing) where the
//     dataset can be modified: typing or F2 opens the cell's editor, the text
//     goes to the field when the editor closes, and the row is posted when
//     the grid (or the dataset) moves to another row, as on the original.
//
//     auto *grid = new TDBGrid(this, Panel1);
//     grid->SetDataSource(DS_Transacao);
//     grid->AddColumn("DATA_BAIXA", "Data", 80);
//     grid->OnTitleClick = [this](TColumn *c) { OrdenaColunaAlternada(...); };

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"

#include <QPixmap>
#include <QWidget>
#include <memory>

class TDataSet;
class QTableView;

enum TSummaryKind { skNone, skSum, skCount };

class TColumn {
public:
    QString FieldName;
    QString Caption;           // the title (Title.Caption, or a cx column's Caption)
    int Width = 64;
    TAlignment Alignment = taLeftJustify;
    bool AlignmentSet = false;   // otherwise the field's own alignment
    bool Visible = true;
    bool ReadOnly = false;
    // A check-box column (cx CheckBox properties): checked when the field
    // holds ValueChecked; a click writes and posts at once.
    bool CheckBox = false;
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    // Footer summary of this column.
    TSummaryKind Summary = skNone;
    QString SummaryFormat;
    // Band of a banded view.
    int BandIndex = 0;

    int Index() const { return m_index; }
    TField *Field() const;
    void SetAlignment(TAlignment a) { Alignment = a; AlignmentSet = true; }

private:
    friend class TGridEngine;
    int m_index = 0;
    class TGridEngine *m_engine = nullptr;
};

struct TGridBand {
    QString Caption;
};

// What a cell-drawing handler sees and may change. While it runs, the
// dataset's fields read the row being drawn.
struct TCellDrawInfo {
    int Row = 0;               // visible row of the dataset, 0-based
    TColumn *Column = nullptr;
    TField *Field = nullptr;
    QString Text;
    bool Selected = false;     // the focused cell or a marked row
    bool Focused = false;      // the grid has the focus
    TColor Color = clWindow;
    TColor FontColor = clWindowText;
    bool Bold = false;
    QPixmap Picture;           // drawn at the cell's left; none when null
};
using TCustomDrawCellEvent = std::function<void(TObject *Sender, TCellDrawInfo &Cell)>;
using TColumnEvent = std::function<void(TObject *Sender, TColumn *Column)>;

// The engine both grid flavours share (internal to the form layer).
class TGridEngine {
public:
    TGridEngine(TControl *control, QWidget *host);
    ~TGridEngine();
    QWidget *View() const;
    QTableView *Table() const;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;

    TColumn *AddColumn(const QString &fieldName = {}, const QString &caption = {}, int width = 64);
    void ClearColumns();
    int ColumnCount() const;
    TColumn *Columns(int index) const;
    TColumn *ColumnByFieldName(const QString &fieldName) const;
    void ColumnsChanged();

    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    bool ReadOnly = false;
    bool Editing = true;
    // The cell's text can be edited now.
    bool CanEditCell(int column) const;
    // The user's typed text for a cell (what closing its editor does).
    void WriteCell(int row, int column, const QString &text);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    TBookmarkList &SelectedRows() { return m_selected; }
    // Marks or unmarks a row as the user's Ctrl+click does.
    void SetRowSelected(int row, bool selected);
    bool Footer() const { return m_footer; }
    void SetFooter(bool on);
    QString FooterText(int column) const;
    QList<TGridBand> Bands;
    void SetBandsVisible(bool on);
    QString EmptyText = QStringLiteral("<Sem dados para Exibição>");

    TCustomDrawCellEvent OnCustomDrawCell;
    TColumnEvent OnTitleClick;
    TColumnEvent OnCellClick;
    TNotifyEvent OnCellDblClick;

    // Runs the drawing rule of one cell (used by the model and tests).
    TCellDrawInfo CellInfo(int row, int column) const;
    // The user's click on a check-box cell.
    void ToggleCheck(int row, int column);
    // The user's click on a column title.
    void ClickTitle(int column);
    void Refresh();

private:
    friend class TColumn;
    struct Impl;
    std::unique_ptr<Impl> d;
    TControl *m_control;
    std::vector<std::unique_ptr<TColumn>> m_columns;
    TBookmarkList m_selected;
    bool m_multiSelect = false;
    bool m_footer = false;
};

enum TDBGridOption : unsigned {
    dgEditing = 1, dgTitles = 2, dgIndicator = 4, dgColumnResize = 8, dgColLines = 16, dgRowLines = 32,
    dgTabs = 64, dgRowSelect = 128, dgAlwaysShowSelection = 256, dgConfirmDelete = 512,
    dgCancelOnExit = 1024, dgMultiSelect = 2048
};
using TDBGridOptions = unsigned;

class TDBGrid : public QWidget, public TWinControl {
    KORVA_CLASS(TDBGrid, TCustomDBGrid)
    // Declared first: the event references below are bound to it.
    std::unique_ptr<TGridEngine> m_engine;

public:
    TDBGrid(TComponent *AOwner, TWinControl *parent);
    ~TDBGrid() override;
    TGridEngine &Engine() { return *m_engine; }

    TDataSource *DataSource() const { return m_engine->DataSource(); }
    void SetDataSource(TDataSource *source) { m_engine->SetDataSource(source); }
    TColumn *AddColumn(const QString &fieldName, const QString &caption = {}, int width = 64)
    {
        return m_engine->AddColumn(fieldName, caption, width);
    }
    int ColumnCount() const { return m_engine->ColumnCount(); }
    TColumn *Columns(int index) const { return m_engine->Columns(index); }
    void ColumnsChanged() { m_engine->ColumnsChanged(); }
    // The focused column (VCL SelectedIndex) and its field.
    int SelectedIndex() const { return m_engine->SelectedIndex(); }
    void SetSelectedIndex(int index) { m_engine->SetSelectedIndex(index); }
    TField *SelectedField() const;
    // The number of fields the grid shows (the original's FieldCount).
    int FieldCount() const;
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return m_engine->ReadOnly; }
    void SetReadOnly(bool readOnly) { m_engine->ReadOnly = readOnly; }
    TBookmarkList &SelectedRows() { return m_engine->SelectedRows(); }

    TColumnEvent &OnTitleClick;
    TColumnEvent &OnCellClick;
    // Cell colours and picture (the original's OnDrawColumnCell, reduced to what it sets).
    TCustomDrawCellEvent &OnDrawColumnCell;

private:
    TDBGridOptions m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                               dgConfirmDelete | dgCancelOnExit;
};

class TcxGrid;

// A DevExpress table view shown by a TcxGrid.
class TcxGridDBTableView : public TComponent {
    KORVA_CLASS(TcxGridDBTableView, TcxCustomGridTableView)
public:
    TcxGridDBTableView(TComponent *AOwner, TcxGrid *grid);
    TcxGrid *Grid() const { return m_grid; }
    TGridEngine &Engine() const;

    // DataController.DataSource
    TDataSource *DataSource() const { return Engine().DataSource(); }
    void SetDataSource(TDataSource *source) { Engine().SetDataSource(source); }
    TColumn *CreateColumn(const QString &fieldName = {}, const QString &caption = {}, int width = 64)
    {
        return Engine().AddColumn(fieldName, caption, width);
    }
    int ColumnCount() const { return Engine().ColumnCount(); }
    TColumn *Columns(int index) const { return Engine().Columns(index); }
    TColumn *GetColumnByFieldName(const QString &name) const { return Engine().ColumnByFieldName(name); }
    void ColumnsChanged() { Engine().ColumnsChanged(); }
    // OptionsView.Footer, OptionsData.Editing, OptionsSelection.MultiSelect
    void SetFooter(bool on) { Engine().SetFooter(on); }
    void SetEditing(bool on) { Engine().Editing = on; }
    void SetMultiSelect(bool on) { Engine().SetMultiSelect(on); }
    // OptionsView.NoDataToDisplayInfoText
    void SetNoDataToDisplayInfoText(const QString &text);
    // Controller: the marked rows.
    int SelectedRowCount() { return Engine().SelectedRows().Count(); }
    TBookmarkList &SelectedRows() { return Engine().SelectedRows(); }
    // The footer's text under a column.
    QString FooterText(TColumn *column) const { return Engine().FooterText(column->Index()); }

    TCustomDrawCellEvent &OnCustomDrawCell;
    TNotifyEvent &OnCellDblClick;
    TColumnEvent &OnColumnHeaderClick;

private:
    TcxGrid *m_grid;
};

class TcxGridDBBandedTableView : public TcxGridDBTableView {
    KORVA_CLASS(TcxGridDBBandedTableView, TcxGridDBTableView)
public:
    TcxGridDBBandedTableView(TComponent *AOwner, TcxGrid *grid);
    // Adds a band; columns join it through BandIndex.
    int AddBand(const QString &caption);
    int BandCount() const { return int(Engine().Bands.size()); }
};

class TcxGrid : public QWidget, public TWinControl {
    KORVA_CLASS(TcxGrid, TcxCustomGrid)
public:
    TcxGrid(TComponent *AOwner, TWinControl *parent);
    ~TcxGrid() override;
    TGridEngine &Engine() { return *m_engine; }
    // The view shown (the first level's GridView).
    TcxGridDBTableView *ActiveView() const { return m_view; }
    void SetActiveView(TcxGridDBTableView *view) { m_view = view; }

private:
    std::unique_ptr<TGridEngine> m_engine;
    TcxGridDBTableView *m_view = nullptr;
};
