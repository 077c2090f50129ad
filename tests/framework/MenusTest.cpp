// Pop-up menus: the platform menu made from the items and kept in step with
// them, the dispatch of menu messages to items, real opening and choosing,
// freeing while open.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Forms.h"
#include "framework/Menus.h"
#include "tests/common/TestSupport.h"

namespace {

// A menu as text: items joined by ",", "[disabled]", "[checked]" after a
// caption, a submenu in parentheses after ">".
std::string Describe(HMENU Menu) {
    // Walks the menu by position and calls itself for each submenu, so the whole tree comes out in
    // one string.
    std::string text;
    for (int i = 0; i < GetMenuItemCount(Menu); ++i) {
        char caption[64] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU;
        info.dwTypeData = caption;
        // cch is the buffer's size in characters; the test's captions are all far shorter.
        info.cch = sizeof caption;
        GetMenuItemInfoA(Menu, i, TRUE, &info);
        text += i ? "," : "";
        // A separator has no text, so it is written as "-", the caption that made it.
        text += (info.fType & MFT_SEPARATOR) ? "-" : caption;
        if (info.fState & MFS_DISABLED)
            text += "[disabled]";
        if (info.fState & MFS_CHECKED)
            text += "[checked]";
        if (info.hSubMenu)
            text += ">(" + Describe(info.hSubMenu) + ")";
    }
    return text;
}

// The item has no owner: Parent->Add takes it, and freeing the menu frees it. The handler keeps
// the Clicks pointer, which must outlive the menu, and checks that the sender is this item.
TMenuItem* NewItem(TMenuItem* Parent, const char* Caption, std::vector<std::string>* Clicks) {
    auto* item = new TMenuItem(nullptr); // freed with its parent
    item->SetCaption(Caption);
    if (Clicks)
        item->OnClick = [Clicks, item](TObject* Sender) {
            EXPECT_EQ(Sender, item);
            Clicks->push_back(item->Caption());
        };
    Parent->Add(item);
    return item;
}

TEST(Menus, ThePlatformMenuShowsTheItemsAndFollowsTheirChanges) {
    TPopupMenu menu(nullptr);
    NewItem(menu.Items(), "&Open", nullptr);
    TMenuItem* save = NewItem(menu.Items(), "Save", nullptr);
    save->SetEnabled(false);
    NewItem(menu.Items(), "-", nullptr);
    TMenuItem* recent = NewItem(menu.Items(), "Recent", nullptr);
    NewItem(recent, "One", nullptr)->SetChecked(true);
    TMenuItem* two = NewItem(recent, "Two", nullptr);
    // The first call of Handle builds the platform menu from the items.
    HMENU shown = menu.Handle();
    EXPECT_EQ(Describe(shown), "&Open,Save[disabled],-,Recent>(One[checked],Two)");

    // Captions and states change in the menu as it stands.
    save->SetEnabled(true);
    save->SetCaption("Save &as");
    two->SetChecked(true);
    // Caption, enabled and checked changes update the existing menu, so the handle stays the same.
    EXPECT_EQ(menu.Handle(), shown);
    EXPECT_EQ(Describe(shown), "&Open,Save &as,-,Recent>(One[checked],Two[checked])");

    // Added and removed items make it anew, and the old one goes.
    TComponent::Free(save);
    NewItem(recent, "Three", nullptr);
    HMENU remade = menu.Handle();
    EXPECT_FALSE(IsMenu(shown));
    EXPECT_EQ(Describe(remade), "&Open,-,Recent>(One[checked],Two[checked],Three)");
    // Adding an item that already has a parent moves it: Two leaves Recent and goes to the end of
    // the top level.
    menu.Items()->Add(two); // moved out of its submenu
    EXPECT_EQ(Describe(menu.Handle()), "&Open,-,Recent>(One[checked],Three),Two[checked]");
}

TEST(Menus, TheDispatchTurnsMenuMessagesIntoItemClicks) {
    std::vector<std::string> failures;
    // While the scope lives, exceptions thrown by handlers go to the recorder instead of out of
    // SendMessageA; the Failing item's exception is caught this way.
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    std::vector<std::string> clicks;
    TPopupMenu menu(nullptr);
    TMenuItem* open = NewItem(menu.Items(), "Open", &clicks);
    TMenuItem* more = NewItem(menu.Items(), "More", &clicks);
    TMenuItem* inner = NewItem(more, "Inner", &clicks);
    TMenuItem* failing = NewItem(menu.Items(), "Failing", nullptr);
    failing->OnClick = [](TObject*) { throw Exception("Cannot open"); };
    TMenuItem* gone = NewItem(menu.Items(), "Gone", &clicks);
    // The command is read before the item is freed; afterwards it belongs to no item and its
    // message clicks nothing.
    const UINT goneCommand = gone->Command();
    TComponent::Free(gone);
    menu.Handle();
    // Open sits at position 0, so position 1 is the submenu of More.
    HMENU moreMenu = GetSubMenu(menu.Handle(), 1);

    struct Case {
        UINT Msg;
        WPARAM WParam;
        LPARAM LParam;
        std::vector<std::string> Clicks;
    } cases[] = {
        {WM_COMMAND, open->Command(), 0, {"Open"}},
        {WM_COMMAND, inner->Command(), 0, {"Inner"}},
        {WM_COMMAND, goneCommand, 0, {}},                    // a freed item's command
        {WM_COMMAND, MAKEWPARAM(open->Command(), 1), 0, {}}, // an accelerator, not a menu
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(moreMenu), 1, {"More"}}, // submenu opens
        {WM_MENUSELECT,
         MAKEWPARAM(open->Command(), MF_HILITE),
         reinterpret_cast<LPARAM>(menu.Handle()),
         {}},
        {WM_COMMAND, failing->Command(), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Msg << " " << c.WParam);
        clicks.clear();
        // SendMessageA returns only after the handler has run, so the clicks can be checked right
        // away.
        SendMessageA(PopupDispatchWindow(), c.Msg, c.WParam, c.LParam);
        EXPECT_EQ(clicks, c.Clicks);
    }
    EXPECT_EQ(failures, std::vector<std::string>{"Cannot open"});
}

class TMenuForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TMenuForm"; }
};

TEST(Menus, OpensAtItsPlaceChoosesByKeyAndSurvivesBeingFreedWhileOpen) {
    TApplication app;
    std::vector<std::string> failures;
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    TMenuForm* form = nullptr;
    app.CreateForm(form);
    form->SetBounds(40, 40, 300, 200);
    form->Show();
    std::vector<std::string> clicks;

    struct Case {
        const char* Name;
        std::vector<WORD> Keys; // typed while the menu shows
        bool FreeMenu;          // freed while it shows
        std::vector<std::string> Clicks;
    } cases[] = {
        {"second item chosen", {VK_DOWN, VK_DOWN, VK_RETURN}, false, {"Two"}},
        {"closed with Escape", {VK_ESCAPE}, false, {}},
        {"disabled item not chosen", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, false, {}},
        {"freed while open", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* menu = new TPopupMenu(form);
        for (const char* caption : {"One", "Two", "Three", "Four"})
            NewItem(menu->Items(), caption, &clicks);
        // Items(2) is Three, the third item.
        menu->Items()->Items(2)->SetEnabled(false);
        HMENU handle = menu->Handle();
        int popups = 0;
        menu->OnPopup = [&](TObject*) { ++popups; };
        clicks.clear();
        RECT shownAt{};
        // Popup does not return until the menu closes, so the checks and keys run from this
        // callback while the menu shows. Each key is sent down and then up.
        RunSoon([&] {
            shownAt = ShownMenuRect();
            EXPECT_TRUE(menu->Tracking());
            if (c.FreeMenu) {
                // std::exchange clears the shared pointer before the free, so the code after Popup
                // returns skips the Tracking check and the second free. Popup itself must cope
                // with its object being freed under it.
                TComponent::Free(std::exchange(menu, nullptr));
                EXPECT_TRUE(IsMenu(handle)); // the platform's menu loop still holds it
            }
            for (WORD key : c.Keys) {
                InputKey(key, false);
                InputKey(key, true);
            }
        });
        menu->Popup(120, 90);
        // The chosen item's click arrives only once the posted command is handled here.
        app.ProcessMessages(); // the chosen item's command was posted
        EXPECT_EQ(popups, 1);
        // The menu's top-left corner is at the point given to Popup.
        EXPECT_EQ(shownAt.left, 120);
        EXPECT_EQ(shownAt.top, 90);
        EXPECT_EQ(clicks, c.Clicks);
        if (menu) {
            EXPECT_FALSE(menu->Tracking());
            TComponent::Free(menu);
        }
        // The platform menu is destroyed once the menu loop has ended, even when the menu object
        // was freed during it.
        EXPECT_FALSE(IsMenu(handle)); // also when freed while open: once it closed
        EXPECT_EQ(ShownMenuRect().right, 0);
    }
    EXPECT_TRUE(failures.empty());
}

} // namespace
