// The one way to raise a failed platform call: what failed, the system's
// text for the error and its code.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "core/Exception.h"
#include "core/FileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(PlatformError, AFailedCallIsReportedWithTheSystemsReasonAndCode) {
    TempFolder t;
    const std::string missing = t.Path() + "missing.bin";
    const struct {
        std::function<void()> Fail;
        std::string Message;
    } cases[] = {
        {[&] { ReadWholeFile(missing); },
         Reason("cannot read " + missing, ERROR_FILE_NOT_FOUND, "2")},
        // No error left: the text alone, not the text of success.
        {[] {
             SetLastError(ERROR_SUCCESS);
             RaiseLastError({"Cannot ", "do it"});
         },
         "Cannot do it"},
        // A COM failure in hexadecimal, every digit written.
        {[] { RaiseError(static_cast<DWORD>(E_ACCESSDENIED), {"Cannot look"}); },
         Reason("Cannot look", static_cast<DWORD>(E_ACCESSDENIED), "0x80070005")},
        // A code the system has no text for.
        {[] { RaiseError(0x2000ABCD, {"Cannot go on"}); }, "Cannot go on (error 536914893)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureMessage(c.Fail), c.Message);
}

} // namespace
