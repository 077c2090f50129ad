// Stored layouts: the reader, and the module the framework takes its
// resources from, set for a scope.

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "framework/ExtCtrls.h"
#include "framework/Layout.h"
#include "framework/StdCtrls.h"

namespace {

// Each TResourceInstanceScope sets the module resources come from for as long as it lives, and on
// leaving it the module set before it applies again. A scope of nullptr stands for the program
// itself, so the inner scope gives back the program even inside the kernel32 scope.
TEST(SettingScopes, ResourcesComeFromTheNewestScopesModuleOrFromTheProgram) {
    const HINSTANCE program = GetModuleHandleA(nullptr);
    // kernel32.dll is loaded in every Windows process, so this finds a module without loading one,
    // and it is never the program.
    const HINSTANCE kernel = GetModuleHandleA("kernel32.dll");
    EXPECT_EQ(ResourceInstance(), program);
    {
        const TResourceInstanceScope other(kernel);
        EXPECT_EQ(ResourceInstance(), kernel);
        {
            const TResourceInstanceScope own(nullptr);
            EXPECT_EQ(ResourceInstance(), program);
        }
        EXPECT_EQ(ResourceInstance(), kernel);
    }
    EXPECT_EQ(ResourceInstance(), program);
}

class LayoutRoot : public TPanel {
public:
    using TPanel::TPanel;
};

// Classes are made by the name a layout gives, so each one must be registered first; TNoSuchClass
// in the error cases fails because it never is.
TEST(LayoutReader, BuildsNestedComponentsAndReportsErrorsWithTheirLine) {
    RegisterComponentClass<TPanel>("TPanel");
    RegisterComponentClass<TLabel>("TLabel");
    {
        // The outermost object of the text is not created but read into root, so its name and
        // width land on root itself, while nested objects are made and get root as their parent.
        LayoutRoot root(nullptr);
        // Inside quotes '' is one quote, and #169 between quoted parts adds the byte 169 (0xA9).
        // Font.Style reaches a property of the font through the dot and takes a set in brackets.
        ReadLayout(&root,
                   "object p: TPanel\n  Width = 100\n  object l: TLabel\n"
                   "    Caption = 'it''s '#169' ok'\n    Font.Style = [fsBold, fsUnderline]\n"
                   "  end\nend\n");
        EXPECT_EQ(root.Name(), "p");
        EXPECT_EQ(root.Width(), 100);
        // The label was named "l", so the lookup ignores case.
        auto* label = dynamic_cast<TLabel*>(root.FindComponent("L"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), "it's \xA9 ok");
        EXPECT_EQ(label->Parent(), &root);
        EXPECT_EQ(label->Font().Style(), unsigned(fsBold | fsUnderline));
        EXPECT_FALSE(label->IsLoading());
    }
    // Numbers in decimal, or in hexadecimal after $, either after a minus.
    const struct {
        const char* text;
        int value;
    } numbers[] = {{"100", 100},  {"0012", 12}, {"$64", 100},           {"$fF", 255},
                   {"-$10", -16}, {"-7", -7},   {"$7FFFFFFF", INT_MAX}, {"2147483647", INT_MAX}};
    for (const auto& n : numbers) {
        LayoutRoot root(nullptr);
        ReadLayout(&root, std::string("object p: TPanel\n  Left = ") + n.text + "\nend\n");
        EXPECT_EQ(root.Left(), n.value) << n.text;
    }
    const struct {
        const char* text;
        int line;
        const char* message;
    } errors[] = {
        {"object p: TPanel\n  Widht = 1\nend\n", 2, "line 2: unknown property Widht"},
        {"object p: TPanel\n  object x: TNoSuchClass\n  end\nend\n", 2, "line 2: unknown class"},
        {"object p: TPanel\n  Width = 1\n", 3, "missing end"},
        {"object p: TPanel\n  OnClick = Nowhere\nend\n", 2, "unknown event handler Nowhere"},
        {"object p: TPanel\n  Caption = 'open\nend\n", 2, "unterminated string"},
        // A known property with a value it cannot take.
        {"object p: TPanel\n\n  Align = alSideways\nend\n", 3,
         "line 3: Invalid property value alSideways"},
        {"object p: TPanel\n  object l: TLabel\n    Visible = 1\n  end\nend\n", 3,
         "line 3: Boolean property value expected"},
        {"object p: TPanel\n  Left = 12345678901\nend\n", 2, "line 2: bad number"},
        {"object p: TPanel\n  Left = $\nend\n", 2, "line 2: bad number"},
        // Trailing junk is no part of a number, nor is it read without.
        {"object p: TPanel\n\n  Left = 12a\nend\n", 3, "line 3: bad number"},
        {"object p: TPanel\n  Left = $1fg\nend\n", 2, "line 2: bad number"},
        {"object p: TPanel\n  Left = 7_\nend\n", 2, "line 2: bad number"},
        {"object p: TPanel\n  Left = 2147483648\nend\n", 2, "Integer property value expected"},
    };
    // A text that reads without throwing fails the case, while an exception other than
    // ELayoutError fails the whole test.
    for (const auto& e : errors) {
        LayoutRoot root(nullptr);
        try {
            ReadLayout(&root, e.text);
            ADD_FAILURE() << "no error for " << e.text;
        } catch (const ELayoutError& x) {
            EXPECT_EQ(x.Line(), e.line) << x.Message();
            EXPECT_NE(x.Message().find(e.message), std::string::npos) << x.Message();
        }
    }
}

} // namespace
