#pragma once
// Pop-up menus over the platform's own menus: items with captions, enabled and
// checked states, click events and sub-items. One hidden window takes the menu
// messages of every pop-up menu and turns them into item clicks; a window that
// shows a menu as its own passes them on to it.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "framework/Controls.h"

class TPopupMenu;

// A menu and its submenus, destroyed together; while a menu is being shown,
// destroying waits until it has closed.
void DestroyMenuAfterTracking(HMENU Menu);
using TUniqueMenu = TUniqueAny<HMENU, DestroyMenuAfterTracking>;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees the sub-items and leaves the parent item.
    ~TMenuItem() override;

    // "-" draws a separator line; "&" marks the access key.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(Index); }
    TMenuItem* Parent() const { return FParent; }
    // Appends Item, taking it from its previous parent; from then on it is
    // freed with this item. Items added or removed while the menu is shown
    // appear the next time it opens.
    void Add(TMenuItem* Item);
    void Remove(TMenuItem* Item);

    // The item's identifier in the platform's menu commands.
    UINT Command() const { return FCommand; }
    // Runs OnClick: for an item with sub-items, as its submenu opens.
    virtual void Click();

    TNotifyEvent OnClick;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;
    // A layout nests items in their menu or parent item.
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TPopupMenu;
    friend LRESULT CALLBACK PopupDispatchProc(HWND, UINT, WPARAM, LPARAM);

    // Adds this item to Menu, at the end, with its submenu made from its sub-items.
    void AppendTo(HMENU Menu);
    // The menu item information of this item, for the platform.
    MENUITEMINFOA ItemInfo() const;
    // The shown menu follows a changed caption or state at once.
    void UpdateShown();
    // Items were added or removed: the menu is made anew before it shows again.
    void StructureChanged();
    // This item and its sub-items are in no platform menu any more.
    void ForgetShown();
    static TMenuItem* FindBySubMenu(HMENU Menu);

    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TPopupMenu* FMenu = nullptr; // set on a menu's own top item
    UINT FCommand;
    HMENU FShownIn = nullptr; // the platform menu this item is in, while made
    HMENU FSubMenu = nullptr; // the platform menu of its sub-items, while made
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    // Closes the menu when it is being shown.
    ~TPopupMenu() override;

    // The top-level items are this item's sub-items.
    TMenuItem* Items() const { return FItems.get(); }
    // The platform's menu, made from the items on first use and after they change.
    HMENU Handle();

    // The component the menu was last opened for; none once that is freed.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    // The menu opens by itself (a button's pull-down, a right click).
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }

    // Fires OnPopup: the last chance to set the items up before they show.
    void DoPopup();
    // DoPopup, then Track with the menus' own window as the owner.
    void Popup(int X, int Y);
    // Shows the menu with its top left at a screen position and returns when
    // it closes. The chosen item's command is posted to Owner, which passes
    // it on to PopupDispatchWindow. Freeing the menu meanwhile closes it.
    // Virtual, so that a program that makes no menu (the launcher) links
    // none of the menus' building and tracking.
    virtual void Track(int X, int Y, HWND Owner);
    // The menu is being shown.
    bool Tracking() const;

    TNotifyEvent OnPopup;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TMenuItem;

    std::unique_ptr<TMenuItem> FItems;
    TUniqueMenu FHandle;
    // Lets Popup tell whether OnPopup freed the menu.
    std::shared_ptr<bool> FLife = std::make_shared<bool>(true);
    bool FStale = true;
    TComponent* FPopupComponent = nullptr;
    bool FAutoPopup = true;
};

// The window that turns the menu messages of every pop-up menu (WM_COMMAND,
// WM_INITMENUPOPUP and the others a menu's owner receives) into item clicks.
HWND PopupDispatchWindow();
