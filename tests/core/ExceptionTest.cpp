// The one way to raise a failed platform call: what failed, the system's
// text for the error and its code.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "core/Exception.h"
#include "core/FileSystem.h"
#include "core/Handles.h"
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

TEST(PlatformError, TheExceptionKeepsTheCodeAndTheCallersPlace) {
    const struct {
        std::function<void()> Raise;
        unsigned long Code;
        unsigned Line;
    } cases[] = {
        {[] { SetLastError(ERROR_ACCESS_DENIED), RaiseLastError({"a"}); }, 5, __LINE__},
        {[] { RaiseError(static_cast<DWORD>(E_ACCESSDENIED), {"b"}); }, 0x80070005, __LINE__},
        {[] { throw Exception("c", 7); }, 7, __LINE__},
    };
    for (const auto& c : cases) {
        try {
            c.Raise();
            ADD_FAILURE() << "nothing raised on line " << c.Line;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Code(), c.Code) << e.Message();
            EXPECT_EQ(e.Where().line(), c.Line) << e.Message();
            EXPECT_STREQ(e.Where().file_name(), "tests/core/ExceptionTest.cpp");
        }
    }
}

// A pipe whose writer puts some bytes in and then cuts the reader off, which
// the reader learns from a read that fails.
DWORD WINAPI WriteThenDisconnect(void* Pipe) {
    ConnectNamedPipe(Pipe, nullptr);
    DWORD written;
    WriteFile(Pipe, "partial", 7, &written, nullptr);
    Sleep(300);
    DisconnectNamedPipe(Pipe);
    return 0;
}

TEST(ReadWholeFile, AReadThatFailsHalfWayRaisesInsteadOfGivingPartOfTheFile) {
    const std::string name = "\\\\.\\pipe\\autorun-read-" + std::to_string(GetCurrentProcessId());
    TUniqueHandle pipe(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                        4096, 0, nullptr));
    ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
    TUniqueHandle writer(CreateThread(nullptr, 0, WriteThenDisconnect, pipe.get(), 0, nullptr));
    try {
        const std::string bytes = ReadWholeFile(name);
        ADD_FAILURE() << "read as the whole file: '" << bytes << "'";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Code(), static_cast<unsigned long>(ERROR_PIPE_NOT_CONNECTED)) << e.Message();
        EXPECT_EQ(e.Message().rfind("cannot read " + name + ": ", 0), 0u) << e.Message();
    }
    WaitForSingleObject(writer.get(), INFINITE);
}

} // namespace
