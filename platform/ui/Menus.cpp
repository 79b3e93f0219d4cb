/*
 * Keeps each pop-up menu as a tree of items with their own state and answers short cuts from that
 * tree. A key goes from IsShortCut through FindShortCut to the item's Click; Popup copies the tree
 * into a temporary QMenu and leads the user's choice to the same Click. Parent and child links
 * carry no ownership, so an item clears both ends when it is destroyed.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Dispatch.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // Children belong to their component owner and are only detached here; otherwise their own
    // destructors would reach into this freed item.
    for (TMenuItem *child : m_items)
        child->m_parent = nullptr;
    if (m_parent)
        m_parent->m_items.removeAll(this);
}

void TMenuItem::Add(TMenuItem *item)
{
    if (!item || item->m_parent == this)
        return;
    if (item->m_parent)
        item->m_parent->Remove(item);
    item->m_parent = this;
    m_items.append(item);
}

void TMenuItem::Remove(TMenuItem *item)
{
    if (m_items.removeAll(item) > 0)
        item->m_parent = nullptr;
}

void TMenuItem::Click()
{
    if (m_enabled && OnClick)
        OnClick(this);
}

TMenuItem *TMenuItem::FindShortCut(TShortCut shortCut)
{
    // A disabled or hidden item also silences everything below it. Otherwise the item itself is
    // tried first, then its children in order, and the first match wins.
    if (!m_enabled || !m_visible)
        return nullptr;
    if (m_shortCut == shortCut && !IsSeparator())
        return this;
    for (TMenuItem *child : m_items)
        if (TMenuItem *found = child->FindShortCut(shortCut))
            return found;
    return nullptr;
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TComponent(AOwner)
{
    // The root item belongs to the menu itself, not to the form.
    m_root = new TMenuItem(this);
}

TPopupMenu::~TPopupMenu() = default;

TMenuItem *TPopupMenu::Add(const QString &name, const QString &caption, const QString &shortCut,
                           TNotifyEvent onClick)
{
    auto *item = new TMenuItem(Owner() ? Owner() : this);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->OnClick = std::move(onClick);
    m_root->Add(item);
    return item;
}

bool TPopupMenu::IsShortCut(TShortCut shortCut)
{
    for (int i = 0; i < m_root->Count(); ++i) {
        if (TMenuItem *item = m_root->Items(i)->FindShortCut(shortCut)) {
            // The dispatcher's result is ignored: the key counts as used even when the handler
            // fails.
            ui::Dispatch([item] { item->Click(); }, item);
            return true;
        }
    }
    return false;
}

void TPopupMenu::Popup(const QPoint &globalPos)
{
    // Runs before the tree is read, so the handler can still change captions, Enabled or Visible;
    // a failed handler cancels the menu.
    if (OnPopup)
        if (!ui::Dispatch([this] { OnPopup(this); }, this))
            return;
    QMenu menu;
    std::function<void(QMenu *, TMenuItem *)> build = [&](QMenu *qmenu, TMenuItem *parent) {
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem *item = parent->Items(i);
            if (!item->Visible())
                continue;
            if (item->IsSeparator()) {
                qmenu->addSeparator();
                continue;
            }
            QString caption = item->Caption();
            if (item->Count() > 0) {
                build(qmenu->addMenu(caption), item);
                continue;
            }
            QAction *action = qmenu->addAction(caption);
            action->setEnabled(item->Enabled());
            // Only a ticked item is checkable. Qt's own toggle on a click is lost with the
            // temporary menu, so the item's Checked stays as it was.
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            if (item->ShortCut())
                action->setShortcut(QKeySequence(ShortCutToText(item->ShortCut())));
            action->setShortcutContext(Qt::WidgetShortcut);
            QObject::connect(action, &QAction::triggered, [item] {
                ui::Dispatch([item] { item->Click(); }, item);
            });
        }
    };
    build(&menu, m_root);
    menu.exec(globalPos);
}
