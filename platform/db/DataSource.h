#pragma once
// TDataSource joins a dataset to data-aware controls and grids; a control
// holds a TDataLink and overrides the notifications it needs. TBookmarkList
// keeps the rows a multi-select grid has selected.

#include "platform/db/DataSet.h"

#include <functional>
#include <vector>

class TDataSource;

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_source; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const;
    bool Editing() const;
    // Puts the dataset in edit state when the source allows it (AutoEdit).
    bool Edit();

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}                   // opened or closed
    virtual void DataSetChanged() {}                  // rows reloaded, added or removed
    virtual void DataSetScrolled(int /*distance*/) {}
    virtual void RecordChanged(TField * /*field*/) {} // nullptr: the whole record
    virtual void EditingChanged() {}                  // entered or left edit/insert
    virtual void LayoutChanged() {}                   // field list changed
    virtual void UpdateData() {}                      // write pending control text to the field
    virtual void CheckBrowseMode() {}

private:
    TDataSource *m_source = nullptr;
};

class TDataSource {
public:
    explicit TDataSource(const QString &name = {}) : Name(name) {}
    ~TDataSource();
    TDataSource(const TDataSource &) = delete;
    TDataSource &operator=(const TDataSource &) = delete;

    QString Name;
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    TDataSetState State() const;
    bool Enabled = true;
    bool AutoEdit = true;
    void Edit();

    // field: the changed field, or nullptr for a move or a whole-record change.
    std::function<void(TDataSource *, TField *)> OnDataChange;
    std::function<void(TDataSource *)> OnStateChange;
    std::function<void(TDataSource *)> OnUpdateData;

    // Internal.
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);
    void NotifyDataEvent(TDataEvent event, TField *field);
    void DataSetGone();

private:
    TDataSet *m_dataSet = nullptr;
    std::vector<TDataLink *> m_links;
    TDataSetState m_lastState = dsInactive;
};

// Selected rows of a grid, kept as bookmarks.
class TBookmarkList {
public:
    explicit TBookmarkList(TDataSet *dataSet = nullptr) : m_dataSet(dataSet) {}
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const TBookmark &Items(int index) const { return m_items.at(size_t(index)); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool value);
    void Clear() { m_items.clear(); }
    void Delete();       // deletes the selected rows from the dataset
    bool Find(const TBookmark &bookmark, int &index) const;
    bool Refresh();      // drops bookmarks whose rows are gone; true when any was dropped

private:
    TDataSet *m_dataSet;
    std::vector<TBookmark> m_items;
};
