// The test programs' entry: googletest's run on a thread of its own, and the
// process ends once the threads the run left have ended.
//
// googletest on Windows starts, for each thread that first uses one of its
// per-thread values (SCOPED_TRACE, a failure), a thread that waits for that
// one to end. For the main thread that one would still be waiting when the
// process ends, and Wine, ending a waiting thread with its process, now and
// then crashes the process: a program that had passed every test ended in a
// segmentation fault. The run's own waiting thread ends soon after the run.

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <set>

#include "core/Handles.h"

namespace {

struct TRun {
    int Argc;
    char** Argv;
    int Result = 1;
};

DWORD WINAPI RunTests(void* Param) {
    auto* run = static_cast<TRun*>(Param);
    testing::InitGoogleTest(&run->Argc, run->Argv);
    run->Result = RUN_ALL_TESTS();
    return 0;
}

// A thread of this process, other than this one and those in Ended, opened
// to be waited for; none when there is none.
TUniqueHandle OtherThread(const std::set<DWORD>& Ended, DWORD& Id) {
    TUniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
        Id = entry.th32ThreadID;
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && Id != GetCurrentThreadId() &&
            !Ended.contains(Id))
            if (HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, Id))
                return TUniqueHandle(thread);
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    TRun run{argc, argv};
    TUniqueHandle thread(CreateThread(nullptr, 0, RunTests, &run, 0, nullptr));
    if (!thread) {
        RunTests(&run);
        return run.Result;
    }
    WaitForSingleObject(thread.get(), INFINITE);
    // A thread a test let go may run on: the process ends without it after
    // a while.
    const DWORD until = GetTickCount() + 5000;
    std::set<DWORD> ended;
    DWORD id = 0;
    for (TUniqueHandle other; (other = OtherThread(ended, id)); ended.insert(id)) {
        const LONG left = static_cast<LONG>(until - GetTickCount());
        if (left <= 0 || WaitForSingleObject(other.get(), left) != WAIT_OBJECT_0)
            break;
    }
    return run.Result;
}
