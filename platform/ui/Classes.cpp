/*
 * Keeps one process-wide table of class names and their parents, and implements the ownership tree
 * of components on top of the name tests. Names are looked up in upper case, and the "is-a"
 * questions of TObject end in a walk up that table, not in C++ type information. A component
 * enters its owner's list on construction and leaves it on destruction. Free and the destructor
 * share the m_destroying flag, which stops a component from being freed again while it is already
 * going away.
 */
#include "platform/ui/Classes.h"

#include <QHash>
#include <algorithm>

namespace {

struct ClassEntry {
    QString name;    // as declared, for display
    QString parent;  // upper case key of the parent
};

QHash<QString, ClassEntry> &Registry()
{
    // Built on first use: classes register from static initialisers of
    // several libraries in no fixed order.
    static QHash<QString, ClassEntry> registry = [] {
        QHash<QString, ClassEntry> r;
        // Ancestors that exist only as names here: the routines test against
        // them ("any other TCustomEdit"), no object is ever of exactly them.
        const char *const table[][2] = {
            {"TObject", ""},
            {"TPersistent", "TObject"},
            {"TControl", "TComponent"},
            {"TWinControl", "TControl"},
            {"TGraphicControl", "TControl"},
            {"TCustomControl", "TWinControl"},
            {"TScrollingWinControl", "TWinControl"},
            {"TCustomForm", "TScrollingWinControl"},
            {"TCustomEdit", "TWinControl"},
            {"TCustomMaskEdit", "TCustomEdit"},
            {"TCustomMemo", "TCustomEdit"},
            {"TButtonControl", "TWinControl"},
            {"TCustomCheckBox", "TButtonControl"},
            {"TCustomComboBox", "TWinControl"},
            {"TCustomListBox", "TWinControl"},
            {"TCustomPanel", "TCustomControl"},
            {"TCustomGroupBox", "TCustomControl"},
            {"TCustomRadioGroup", "TCustomGroupBox"},
            {"TCustomLabel", "TGraphicControl"},
            {"TCustomDBGrid", "TCustomControl"},
            {"TCustomGrid", "TCustomControl"},
            {"TDBLookupControl", "TCustomControl"},
            {"TcxControl", "TCustomControl"},
            {"TcxCustomEdit", "TcxControl"},
            {"TcxCustomTextEdit", "TcxCustomEdit"},
            {"TcxCustomMaskEdit", "TcxCustomTextEdit"},
            {"TcxCustomDropDownEdit", "TcxCustomMaskEdit"},
            {"TcxCustomDateEdit", "TcxCustomDropDownEdit"},
            {"TcxCustomCalcEdit", "TcxCustomDropDownEdit"},
            {"TcxCustomSpinEdit", "TcxCustomMaskEdit"},
            {"TcxCustomMemo", "TcxCustomEdit"},
            {"TcxCustomCheckBox", "TcxCustomEdit"},
            {"TcxCustomRadioGroup", "TcxCustomEdit"},
            {"TcxCustomGrid", "TcxControl"},
            {"TCustomDateEdit", "TCustomMaskEdit"},
            {"TCustomNumEdit", "TCustomMaskEdit"},
        };
        // TComponent has no row here although TControl names it as parent: its own KORVA_CLASS
        // registration adds that link. These rows are in place before the first outside
        // registration, so they win over a later one of the same name.
        for (const auto &row : table)
            r.insert(QString::fromLatin1(row[0]).toUpper(),
                     {QString::fromLatin1(row[0]), QString::fromLatin1(row[1]).toUpper()});
        return r;
    }();
    return registry;
}

} // namespace

bool RegisterClassName(const QString &name, const QString &parent)
{
    auto &r = Registry();
    const QString key = name.toUpper();
    // Keeping the first entry makes a repeated registration harmless, for example when several
    // libraries each initialise the same inline static.
    if (!r.contains(key))
        r.insert(key, {name, parent.toUpper()});
    return true;
}

QString ClassParentName(const QString &name)
{
    const auto &r = Registry();
    auto it = r.constFind(name.toUpper());
    // An unknown name and a root with no parent both give an empty result.
    if (it == r.constEnd() || it->parent.isEmpty())
        return {};
    auto parent = r.constFind(it->parent);
    // A parent that has no entry of its own is returned as its upper case key, since its declared
    // spelling is not known.
    return parent == r.constEnd() ? it->parent : parent->name;
}

bool IsRegisteredClassName(const QString &name)
{
    return Registry().contains(name.toUpper());
}

// Compares the name itself before looking it up, so even an unregistered class inherits from
// itself. For "TCustomMemo" against "TWinControl" the key goes TCUSTOMMEMO, TCUSTOMEDIT,
// TWINCONTROL and matches on the third step. An empty class name gives false.
bool ClassNameInherits(const QString &className, const QString &ancestor)
{
    const auto &r = Registry();
    const QString wanted = ancestor.toUpper();
    QString key = className.toUpper();
    // A bounded walk: a registration mistake must not hang the program.
    for (int depth = 0; depth < 64 && !key.isEmpty(); ++depth) {
        if (key == wanted)
            return true;
        auto it = r.constFind(key);
        if (it == r.constEnd())
            return false;
        key = it->parent;
    }
    return false;
}

TObject::~TObject() = default;

bool TObject::ClassNameIs(const QString &name) const
{
    return ClassName().compare(name, Qt::CaseInsensitive) == 0;
}

bool TObject::InheritsFrom(const QString &name) const
{
    return ClassNameInherits(ClassName(), name);
}

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Set before the children go, so that a child calling Free on this owner during its own
    // destruction returns at once. A plain delete comes straight here and does not run
    // BeforeDestruction.
    m_destroying = true;
    DestroyComponents();
    if (m_owner)
        m_owner->RemoveComponent(this);
}

void TComponent::Free(TComponent *component)
{
    if (!component || component->m_destroying)
        return;
    // Raised before BeforeDestruction, because a handler run from there may call Free on the same
    // component again. The virtual call has to come before delete: inside this base destructor the
    // overrides of derived classes are no longer reachable.
    component->m_destroying = true;
    if (!component->m_beforeDestructionDone) {
        component->m_beforeDestructionDone = true;
        component->BeforeDestruction();
    }
    delete component;
}

void TComponent::BeforeDestruction() {}

void TComponent::SetName(const QString &name)
{
    m_name = name;
}

int TComponent::ComponentIndex() const
{
    if (!m_owner)
        return -1;
    // The index is the position in the owner's list, so it drops by one when an earlier sibling
    // leaves.
    const auto &list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    // Components without a name all hold an empty string, so an empty search would otherwise hit
    // the first of them. Only directly owned components are searched.
    if (name.isEmpty())
        return nullptr;
    for (TComponent *c : m_components)
        if (c->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent *component)
{
    if (!component || component->m_owner == this)
        return;
    // A component has one owner at most: it leaves the old list before joining the new one, or two
    // owners would both free it.
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    component->m_owner = this;
    m_components.push_back(component);
}

void TComponent::RemoveComponent(TComponent *component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    // A component that is not in this list keeps its m_owner, so a call on the wrong owner changes
    // nothing.
    if (it != m_components.end()) {
        m_components.erase(it);
        component->m_owner = nullptr;
    }
}

void TComponent::DestroyComponents()
{
    // Each free removes the component from the list (its destructor calls
    // RemoveComponent), and a freed component may free siblings it knows of,
    // so the list is re-read on every step.
    while (!m_components.empty()) {
        TComponent *last = m_components.back();
        // Removing first guarantees that the loop advances even when Free returns early for a
        // component already being destroyed. It also means that Owner() is null by the time its
        // BeforeDestruction runs.
        RemoveComponent(last);
        Free(last);
    }
}
