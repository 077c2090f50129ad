// Each language file is drawn in its own script, whatever the system's: CTest
// runs this on a Western, a Russian and a Japanese system. The window built
// in process from a file in its language's code page must show its text as the
// platform draws the same text in that code page's character set, and tell
// it to a screen reader as that text.

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>

#include <oleacc.h>

#include <vector>

#include "core/CodePage.h"
#include "core/Handles.h"
#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"

namespace {

// The window as the screen would show it, 0x00RRGGBB, top row first.
std::vector<DWORD> Picture(TfrmAutoRun& Form, const std::function<void(HDC)>& Over = {}) {
    Form.HandleNeeded();
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 420, -318, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TUniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    TUniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    {
        TSelectScope select(dc.get(), bitmap.get());
        Form.PaintAllTo(dc.get(), 0, 0);
        if (Over)
            Over(dc.get());
        GdiFlush();
    }
    const DWORD* p = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(p, p + 420 * 318);
    for (DWORD& px : pixels)
        px &= 0xFFFFFF;
    return pixels;
}

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        TfrmAutoRun::RegisterLayoutClasses();
    }
    void TearDown() override { CoUninitialize(); }

    // Builds the window on the file Autorun_<Language>.ini holding Welcome as
    // the welcome line and Exit as the exit button's caption, and hands it to
    // Check.
    template <class F>
    void WithWindow(const std::string& Language, const std::string& Welcome,
                    const std::string& Exit, F Check) {
        const std::string file = FMedium.Write("Autorun\\Autorun_" + Language + ".ini",
                                               "[WELCOME]\r\nWELCOME1=" + Welcome +
                                                   "\r\n[btnExit]\r\nCAPTION=" + Exit + "\r\n");
        TApplication app;
        std::vector<std::string> failures;
        const TExceptionHandlerScope recording(FailureRecorder(failures));
        app.CreateForm(frmAutoRun, ToWide(file));
        Check(*frmAutoRun);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    TempFolder FMedium;
};

TEST_F(Script, EachFileIsDrawnInItsLanguagesCharacterSet) {
    const struct {
        const char* Language;
        UINT CodePage;
        BYTE Charset;
        const wchar_t* Text;
    } cases[] = {
        {"ru", 1251, RUSSIAN_CHARSET, L"Спасибо, что выбрали Corvane"},
        {"uk", 1251, RUSSIAN_CHARSET, L"Дякуємо, що обрали Corvane"},
        {"pl", 1250, EASTEUROPE_CHARSET, L"Dziękujemy za wybór Corvane"},
        {"el", 1253, GREEK_CHARSET, L"Ευχαριστούμε που επιλέξατε το Corvane"},
        {"tr", 1254, TURKISH_CHARSET, L"Corvane'ı seçtiğiniz için teşekkürler"},
        // The stock languages and the English fallback stay Western, the
        // copyright sign included.
        {"en", 1252, ANSI_CHARSET, L"© 2026 Corvane Software"},
        {"de", 1252, ANSI_CHARSET, L"Vielen Dank, dass Sie Corvane gewählt haben"},
        {"pt-BR", 1252, ANSI_CHARSET, L"Obrigado por escolher o Corvane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        const std::string text = ToAnsi(c.Text, c.CodePage);
        std::vector<DWORD> background;
        WithWindow(c.Language, "", text, [&](TfrmAutoRun& f) { background = Picture(f); });
        WithWindow(c.Language, text, text, [&](TfrmAutoRun& f) {
            EXPECT_EQ(f.CodePage(), c.CodePage);
            for (TControl* control :
                 {static_cast<TControl*>(&f), static_cast<TControl*>(f.lblWelcome1),
                  static_cast<TControl*>(f.lblCopyright), static_cast<TControl*>(f.lblFullVersion),
                  static_cast<TControl*>(f.btnInstall), static_cast<TControl*>(f.btnExit),
                  static_cast<TControl*>(f.btnViewDocumentation),
                  static_cast<TControl*>(f.btnViewSystemRequirements)})
                EXPECT_EQ(control->Font().Charset(), c.Charset) << control->Name();
            // The same text drawn in wide characters, with the character set
            // named, where the label stands, on the window without it.
            const RECT label = f.lblWelcome1->BoundsRect();
            std::vector<DWORD> expected = background;
            const std::vector<DWORD> shown = Picture(f, [&](HDC) {});
            WithWindow(c.Language, "", text, [&](TfrmAutoRun& empty) {
                expected = Picture(empty, [&](HDC DC) {
                    TUniqueFont font(CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, c.Charset, 0, 0,
                                                 0, 0, L"Tahoma"));
                    TSelectScope select(DC, font.get());
                    SetBkMode(DC, TRANSPARENT);
                    SetTextColor(DC, RGB(255, 255, 255));
                    RECT r = label;
                    DrawTextW(DC, c.Text, -1, &r, DT_EXPANDTABS);
                });
            });
            int differing = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                differing += shown[i] != expected[i];
            EXPECT_EQ(differing, 0);
            EXPECT_NE(shown, background) << "the text shows";
            // A screen reader is told the same text.
            TComRef<IAccessible> object;
            ASSERT_EQ(AccessibleObjectFromWindow(f.btnExit->Handle(), OBJID_CLIENT, IID_IAccessible,
                                                 object.put_void()),
                      S_OK);
            VARIANT self;
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR name = nullptr;
            EXPECT_EQ(object->get_accName(self, &name), S_OK);
            EXPECT_EQ(std::wstring(name ? name : L""), c.Text);
            SysFreeString(name);
        });
    }
}

// The window's title, which task switchers and screen readers read, keeps
// every letter of its file's language whatever the system's code page, and
// the line break %CRLF% makes in it.
TEST_F(Script, TheTitleKeepsEveryLetterOfItsFile) {
    const struct {
        const char* Language;
        UINT CodePage;
        const wchar_t* Title;
    } cases[] = {{"ru", 1251, L"Установка"},
                 {"el", 1253, L"Εγκατάσταση"},
                 {"ja", 932, L"セットアップ"},
                 {"en", 1252, L"Setup © Corvane"}};
    for (const auto& c : cases) {
        const std::string file = FMedium.Write(
            "Autorun\\Autorun_" + std::string(c.Language) + ".ini",
            "[WELCOME]\r\nPRODUCT=" + ToAnsi(c.Title, c.CodePage) + "%CRLF%Corvane\r\n");
        TApplication app;
        app.CreateForm(frmAutoRun, ToWide(file));
        frmAutoRun->HandleNeeded();
        wchar_t title[64] = {};
        InternalGetWindowText(frmAutoRun->Handle(), title, static_cast<int>(std::size(title)));
        EXPECT_EQ(std::wstring(title), std::wstring(c.Title) + L"\r\nCorvane") << c.Language;
    }
}

} // namespace
