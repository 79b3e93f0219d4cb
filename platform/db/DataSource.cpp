/*
 * Connects a dataset to the controls that show it and keeps a selection of its rows. A link
 * registers with one source and the source with one dataset; events travel from the dataset
 * through NotifyDataEvent to each registered link and then to the source's own handler, while edit
 * requests travel the other way. Both ends hold plain pointers, so whichever goes first must clear
 * or deregister itself at the other. The bookmark list works on the dataset directly and
 * identifies rows by bookmark, not position.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

// ------------------------------------------------------------ TDataLink

TDataLink::~TDataLink()
{
    if (m_source) m_source->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    // Assigning the same source again is a no-op, so the link gets no needless ActiveChanged.
    if (source == m_source) return;
    if (m_source) m_source->RemoveLink(this);
    m_source = source;
    if (m_source) m_source->AddLink(this);
    ActiveChanged();
}

TDataSet *TDataLink::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

bool TDataLink::Active() const { return m_source && m_source->Enabled && DataSet() && DataSet()->Active(); }

bool TDataLink::Editing() const
{
    return DataSet() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert);
}

// Returns whether the dataset is editing afterwards, not whether this call started it: true if it
// was already in edit or insert, false if AutoEdit is off or it is inactive.
bool TDataLink::Edit()
{
    if (m_source && m_source->AutoEdit && DataSet() && DataSet()->State() == dsBrowse) DataSet()->Edit();
    return Editing();
}

// ------------------------------------------------------------ TDataSource

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
    // Links may outlive the source; with a null pointer their destructors do not call RemoveLink
    // on it.
    for (TDataLink *link : std::vector<TDataLink *>(m_links)) link->m_source = nullptr;
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet) return;
    if (m_dataSet) m_dataSet->DetachDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet) m_dataSet->AttachDataSource(this);
    // The state goes first so links learn about activation before reloading. Swapping one browsing
    // dataset for another changes neither flag, so only the second event reaches the links.
    NotifyDataEvent(deUpdateState, nullptr);
    NotifyDataEvent(deDataSetChange, nullptr);
}

// Called without detaching, unlike SetDataSet(nullptr).
void TDataSource::DataSetGone()
{
    m_dataSet = nullptr;
    NotifyDataEvent(deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const { return m_dataSet ? m_dataSet->State() : dsInactive; }

void TDataSource::Edit()
{
    if (AutoEdit && m_dataSet && m_dataSet->State() == dsBrowse) m_dataSet->Edit();
}

void TDataSource::AddLink(TDataLink *link)
{
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) m_links.push_back(link);
}

void TDataSource::RemoveLink(TDataLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void TDataSource::NotifyDataEvent(TDataEvent event, TField *field)
{
    // Iterates over a copy, since a callback may add or remove links and so change m_links.
    const std::vector<TDataLink *> links = m_links;
    if (event == deUpdateState) {
        const TDataSetState state = State();
        const bool wasActive = m_lastState != dsInactive, isActive = state != dsInactive;
        const bool wasEditing = m_lastState == dsEdit || m_lastState == dsInsert;
        const bool isEditing = state == dsEdit || state == dsInsert;
        // Recorded even while disabled, so the next comparison starts from the real state.
        m_lastState = state;
        if (!Enabled) return;
        // Activation takes precedence: dsEdit to dsInactive calls only ActiveChanged, dsBrowse to
        // dsEdit calls EditingChanged, and dsEdit to dsInsert calls neither, though OnStateChange
        // still runs.
        if (wasActive != isActive)
            for (TDataLink *l : links) l->ActiveChanged();
        else if (wasEditing != isEditing)
            for (TDataLink *l : links) l->EditingChanged();
        if (OnStateChange) OnStateChange(this);
        return;
    }
    if (!Enabled) return;
    switch (event) {
    case deFieldChange:
        for (TDataLink *l : links) l->RecordChanged(field);
        if (OnDataChange) OnDataChange(this, field);
        break;
    case deRecordChange:
        // A null field means the whole record changed.
        for (TDataLink *l : links) l->RecordChanged(nullptr);
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deDataSetChange:
        for (TDataLink *l : links) l->DataSetChanged();
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deDataSetScroll:
        for (TDataLink *l : links) l->DataSetScrolled(1);
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deLayoutChange:
        for (TDataLink *l : links) l->LayoutChanged();
        break;
    case deUpdateRecord:
        for (TDataLink *l : links) l->UpdateData();
        if (OnUpdateData) OnUpdateData(this);
        break;
    case deCheckBrowseMode:
        for (TDataLink *l : links) l->CheckBrowseMode();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ TBookmarkList

bool TBookmarkList::Find(const TBookmark &bookmark, int &index) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == bookmark) { index = int(i); return true; }
    index = -1;
    return false;
}

bool TBookmarkList::CurrentRowSelected() const
{
    if (!m_dataSet || !m_dataSet->Active()) return false;
    int index = 0;
    return Find(m_dataSet->GetBookmark(), index);
}

void TBookmarkList::SetCurrentRowSelected(bool value)
{
    if (!m_dataSet || !m_dataSet->Active()) return;
    SelectRow(m_dataSet->CurrentRow(), value);
}

bool TBookmarkList::IsRowSelected(int row) const
{
    if (!m_dataSet) return false;
    int index = 0;
    return Find(m_dataSet->BookmarkOfRow(row), index);
}

void TBookmarkList::SelectRow(int row, bool value)
{
    if (!m_dataSet) return;
    const TBookmark b = m_dataSet->BookmarkOfRow(row);
    if (b.IsNull()) return;
    int index = 0;
    const bool found = Find(b, index);
    if (value && !found) m_items.push_back(b);
    if (!value && found) m_items.erase(m_items.begin() + index);
}

void TBookmarkList::Delete()
{
    if (!m_dataSet) return;
    // Deleting runs dataset events that may alter the selection, hence the copy.
    for (const TBookmark &b : std::vector<TBookmark>(m_items)) {
        // GotoBookmark raises for a vanished row, so such bookmarks are skipped.
        if (!m_dataSet->BookmarkValid(b)) continue;
        m_dataSet->GotoBookmark(b);
        m_dataSet->Delete();
    }
    m_items.clear();
}

// Drops bookmarks whose rows no longer exist and returns true if the selection shrank.
bool TBookmarkList::Refresh()
{
    if (!m_dataSet) return false;
    const size_t before = m_items.size();
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [this](const TBookmark &b) { return !m_dataSet->BookmarkValid(b); }),
                  m_items.end());
    return m_items.size() != before;
}
