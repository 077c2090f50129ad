#include "framework/Menus.h"

#include <algorithm>
#include <utility>

#include "core/NeverDestroyed.h"
#include "core/ScopeExit.h"
#include "core/WindowClass.h"
#include "framework/Layout.h"

namespace {

// The menu being shown: the platform shows one menu at a time. Cleared when
// that menu is freed meanwhile.
TPopupMenu* TrackedMenu = nullptr;
int TrackingDepth = 0;

// Menus freed while a menu was shown; destroyed once it has closed, since
// the platform's menu loop may still hold them.
constinit TNeverDestroyed<std::vector<HMENU>> DeferredMenus;

// Every item at the place its command names (command - 1; nullptr when the
// command is free): the dispatch finds the item a command names.
constinit TNeverDestroyed<std::vector<TMenuItem*>> ItemsByCommand;

UINT NewCommand(TMenuItem* Item) {
    std::vector<TMenuItem*>& items = *ItemsByCommand;
    auto free = std::find(items.begin(), items.end(), nullptr);
    if (free != items.end()) {
        *free = Item;
        return static_cast<UINT>(free - items.begin()) + 1;
    }
    // A command is 16 bits in WM_COMMAND, and 0 stands for none.
    if (items.size() >= 0xFFFF)
        throw Exception("Too many menu items");
    items.push_back(Item);
    return static_cast<UINT>(items.size());
}

TMenuItem* ItemOfCommand(UINT Command) {
    const std::vector<TMenuItem*>& items = *ItemsByCommand;
    return Command >= 1 && Command <= items.size() ? items[Command - 1] : nullptr;
}

bool IsSeparator(const std::string& Caption) {
    return Caption == "-";
}

} // namespace

void DestroyMenuAfterTracking(HMENU Menu) {
    if (TrackingDepth > 0)
        DeferredMenus->push_back(Menu);
    else
        DestroyMenu(Menu);
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NewCommand(this)) {}

TMenuItem::~TMenuItem() {
    Destroying();
    while (!FItems.empty())
        Free(FItems.back()); // leaves this item as it goes
    if (FParent)
        FParent->Remove(this);
    (*ItemsByCommand)[FCommand - 1] = nullptr;
}

void TMenuItem::SetCaption(const std::string& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    UpdateShown();
}

void TMenuItem::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateShown();
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    FChecked = Value;
    UpdateShown();
}

void TMenuItem::Add(TMenuItem* Item) {
    if (Item->FParent)
        Item->FParent->Remove(Item);
    FItems.push_back(Item);
    Item->FParent = this;
    StructureChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Item->ForgetShown();
    StructureChanged();
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

MENUITEMINFOA TMenuItem::ItemInfo() const {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE;
    info.wID = FCommand;
    info.fState = (FEnabled ? MFS_ENABLED : MFS_DISABLED) | (FChecked ? MFS_CHECKED : 0);
    if (IsSeparator(FCaption))
        info.fType = MFT_SEPARATOR;
    else {
        info.fType = MFT_STRING;
        info.fMask |= MIIM_STRING;
        info.dwTypeData = const_cast<char*>(FCaption.c_str());
    }
    return info;
}

void TMenuItem::AppendTo(HMENU Menu) {
    TUniqueMenu subMenu;
    if (!FItems.empty()) {
        subMenu.reset(CreatePopupMenu());
        if (!subMenu)
            RaiseLastError({"Cannot make the menu of ", FCaption});
        for (TMenuItem* item : FItems)
            item->AppendTo(subMenu.get());
    }
    MENUITEMINFOA info = ItemInfo();
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = subMenu.get();
    if (!InsertMenuItemA(Menu, GetMenuItemCount(Menu), TRUE, &info))
        RaiseLastError({"Cannot add the menu item ", FCaption});
    FShownIn = Menu;
    FSubMenu = subMenu.release(); // destroyed with Menu from now on
}

void TMenuItem::UpdateShown() {
    if (!FShownIn)
        return;
    MENUITEMINFOA info = ItemInfo();
    SetMenuItemInfoA(FShownIn, FCommand, FALSE, &info);
}

void TMenuItem::StructureChanged() {
    TMenuItem* top = this;
    while (top->FParent)
        top = top->FParent;
    if (top->FMenu)
        top->FMenu->FStale = true;
}

void TMenuItem::ForgetShown() {
    FShownIn = FSubMenu = nullptr;
    for (TMenuItem* item : FItems)
        item->ForgetShown();
}

TMenuItem* TMenuItem::FindBySubMenu(HMENU Menu) {
    for (TMenuItem* item : *ItemsByCommand)
        if (item && item->FSubMenu == Menu)
            return item;
    return nullptr;
}

void TMenuItem::SetParentComponent(TComponent* AParent) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(AParent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(AParent))
        item->Add(this);
}

bool TMenuItem::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TMenuItem;
    static constexpr TLayoutProperty<T> properties[] = {
        TextProperty<T, &T::SetCaption>("Caption"),
        BooleanProperty<T, &T::SetEnabled>("Enabled"),
        BooleanProperty<T, &T::SetChecked>("Checked"),
        EventProperty<T, &T::OnClick>("OnClick"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}

// --------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu() {
    Destroying(); // those that refer to the menu let go first
    if (TrackedMenu == this) {
        TrackedMenu = nullptr;
        EndMenu();
    }
    FItems->FMenu = nullptr;
    FItems.reset();
}

HMENU TPopupMenu::Handle() {
    // The menu being shown stays as it is until it closes.
    if ((FStale || !FHandle) && !Tracking()) {
        TUniqueMenu menu(CreatePopupMenu());
        if (!menu)
            RaiseLastError({"Cannot make the menu ", Name()});
        FItems->ForgetShown();
        for (int i = 0; i < FItems->Count(); ++i)
            FItems->Items(i)->AppendTo(menu.get());
        FItems->FSubMenu = menu.get();
        FHandle = std::move(menu);
        FStale = false;
    }
    return FHandle.get();
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    ReferTo(FPopupComponent, Value);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup() {
    if (OnPopup)
        OnPopup(this);
}

void TPopupMenu::Popup(int X, int Y) {
    std::weak_ptr<bool> life = FLife;
    DoPopup();
    if (!life.expired())
        Track(X, Y, PopupDispatchWindow());
}

void TPopupMenu::Track(int X, int Y, HWND Owner) {
    HMENU menu = Handle();
    TPopupMenu* previous = std::exchange(TrackedMenu, this);
    ++TrackingDepth;
    TScopeExit closed([previous] {
        TrackedMenu = previous;
        if (--TrackingDepth == 0)
            for (HMENU freed : std::exchange(*DeferredMenus, {}))
                DestroyMenu(freed);
    });
    // The menu may be freed before this returns: nothing here touches it after.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, X, Y, 0, Owner, nullptr);
}

bool TPopupMenu::Tracking() const {
    return TrackedMenu == this;
}

bool TPopupMenu::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TPopupMenu;
    static constexpr TLayoutProperty<T> properties[] = {
        BooleanProperty<T, &T::SetAutoPopup>("AutoPopup"),
        EventProperty<T, &T::OnPopup>("OnPopup"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}

// ---------------------------------------------------------- the dispatch

LRESULT CALLBACK PopupDispatchProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    try {
        switch (Msg) {
        case WM_COMMAND:
            // From a menu: notification code 0 and no control.
            if (HIWORD(WParam) == 0 && LParam == 0) {
                if (TMenuItem* item = ItemOfCommand(LOWORD(WParam))) {
                    item->Click();
                    return 0;
                }
            }
            break;
        case WM_INITMENUPOPUP:
            if (TMenuItem* item = TMenuItem::FindBySubMenu(reinterpret_cast<HMENU>(WParam))) {
                item->Click();
                return 0;
            }
            break;
        }
    } catch (...) {
        HandleException(std::current_exception());
        return 0;
    }
    // Owner-drawn items are not offered, so drawing, measuring, help and
    // the rest get the platform's answers.
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

namespace {
// Made for the first menu shown and kept, on the one thread that shows menus.
HWND DispatchWindow = nullptr;
} // namespace

HWND PopupDispatchWindow() {
    if (DispatchWindow)
        return DispatchWindow;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupDispatchProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TPopupDispatch";
    RegisterWindowClass(wc);
    // A hidden top-level window: the platform's menus need a real owner.
    DispatchWindow = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, wc.hInstance, nullptr);
    if (!DispatchWindow)
        RaiseLastError({"Cannot create the menu window"});
    return DispatchWindow;
}
