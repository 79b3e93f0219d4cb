#pragma once
// Pop-up menus and menu items with short cuts.
//
// A short cut works as on the original: the pop-up menu of the focused
// control, then of each container up to the form, is searched before the
// key reaches anything else, and only enabled, visible items answer. An
// item's OnClick typically clicks the button it mirrors, which runs even
// when that button is disabled (a control's Click does not look at Enabled).

#include "platform/ui/Classes.h"
#include "platform/ui/Controls.h"

#include <QPoint>

class QMenu;

class TMenuItem : public TComponent {
    KORVA_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    TShortCut ShortCut() const { return m_shortCut; }
    void SetShortCut(TShortCut shortCut) { m_shortCut = shortCut; }
    void SetShortCut(const QString &text) { m_shortCut = TextToShortCut(text); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    bool IsSeparator() const { return m_caption == QLatin1String("-"); }

    // Sub-items.
    void Add(TMenuItem *item);
    void Remove(TMenuItem *item);
    int Count() const { return int(m_items.size()); }
    TMenuItem *Items(int index) const { return m_items.at(index); }
    TMenuItem *ParentItem() const { return m_parent; }

    // Runs OnClick when the item is enabled, as the original does.
    virtual void Click();
    TNotifyEvent OnClick;

    // The enabled, visible item (this or below) answering the short cut.
    TMenuItem *FindShortCut(TShortCut shortCut);

private:
    QString m_caption;
    TShortCut m_shortCut = 0;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    QList<TMenuItem *> m_items;
    TMenuItem *m_parent = nullptr;
};

class TPopupMenu : public TComponent {
    KORVA_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent *AOwner);
    ~TPopupMenu() override;

    TMenuItem *Items() const { return m_root; }
    // Adds an item (owned by the menu's owner, as the form designer does).
    TMenuItem *Add(const QString &name, const QString &caption, const QString &shortCut = {},
                   TNotifyEvent onClick = {});
    // Runs the item answering the short cut; false when none does.
    bool IsShortCut(TShortCut shortCut);
    // Shows the menu at a screen position; the chosen item's OnClick runs
    // through the dispatcher.
    void Popup(const QPoint &globalPos);
    TNotifyEvent OnPopup;

private:
    TMenuItem *m_root;
};
