// Failures of the framework's platform calls: each message names what
// failed, the system's text for the error and its code.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "core/Exception.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/IniFiles.h"
#include "tests/common/TestSupport.h"

namespace {

// A panel whose window would belong to a window that does not exist, or be
// of a class whose name is too long for the platform.
class TFaultyPanel : public TPanel {
public:
    TFaultyPanel(const char* Name, HWND Parent, std::string ClassName)
        : TPanel(nullptr), FParent(Parent), FClassName(std::move(ClassName)) {
        SetName(Name);
    }

protected:
    void CreateParams(TCreateParams& Params) override {
        TPanel::CreateParams(Params);
        Params.WndParent = FParent;
        if (!FClassName.empty())
            Params.WinClassName = FClassName;
    }

private:
    HWND FParent;
    std::string FClassName;
};

TEST(PlatformError, AFailedCallIsReportedWithTheSystemsReasonAndCode) {
    TempFolder t;
    const std::string bitmap = t.Path() + "missing.bmp";
    const std::string unwritable = t.Path() + "none\\a.ini";
    const struct {
        std::function<void()> Fail;
        std::string Message;
    } cases[] = {
        {[&] { TIniFile(unwritable).WriteText("s", "k", "v"); },
         Reason("Cannot write " + unwritable, ERROR_PATH_NOT_FOUND, "3")},
        {[&] { TBitmap().LoadFromFile(bitmap); },
         Reason("Cannot read the bitmap " + bitmap, ERROR_FILE_NOT_FOUND, "2")},
        {[] { TIcon().LoadFromResource("NOSUCHICON"); },
         Reason("Icon resource NOSUCHICON not found or not an icon", ERROR_RESOURCE_DATA_NOT_FOUND,
                "1812")},
        {[] { TFaultyPanel("pnlOrphan", reinterpret_cast<HWND>(0x1234), "").HandleNeeded(); },
         Reason("Cannot create window pnlOrphan", ERROR_INVALID_WINDOW_HANDLE, "1400")},
        {[] { TFaultyPanel("pnlLong", nullptr, std::string(300, 'x')).HandleNeeded(); },
         Reason("Cannot register window class " + std::string(300, 'x'), ERROR_INSUFFICIENT_BUFFER,
                "122")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureMessage(c.Fail), c.Message);
}

} // namespace
