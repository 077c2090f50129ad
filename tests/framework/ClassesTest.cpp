// The classes of every program: the thread and the string list.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "core/Exception.h"
#include "framework/Classes.h"
#include "tests/common/TestSupport.h"

namespace {

// A thread that starts itself as soon as it is built and adds one to the shared counter per run,
// throwing from its body when told to. Its destructor joins, so leaving a scope blocks until the
// body has ended.
class TCounter : public TThread {
public:
    explicit TCounter(std::atomic<int>& Count, bool Fail) : FCount(Count), FFail(Fail) { Start(); }
    ~TCounter() override { Join(); }

protected:
    void Execute() override {
        ++FCount;
        if (FFail)
            throw Exception("Counting failed");
    }

private:
    // A reference to the test's atomic, which must outlive the thread; the joining destructor
    // keeps every increment inside that lifetime.
    std::atomic<int>& FCount;
    bool FFail;
};

TEST(Thread, RunsItsBodyOnceAndHandsFailuresToTheApplication) {
    std::vector<std::string> failures;
    // While this scope lives, every failure that reaches the application's handling is kept as its
    // message text.
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    std::atomic<int> count{0};
    {
        TCounter ok(count, false);
        ok.WaitFor();
        EXPECT_TRUE(ok.Finished());
        // Never waited on, so its thrown failure can only travel to the recording handler.
        TCounter failing(count, true);
    } // the destructors wait for the threads
    EXPECT_EQ(count, 2);
    EXPECT_EQ(failures, std::vector<std::string>{"Counting failed"});
}

TEST(Thread, WaitForRaisesTheBodysFailureOnTheWaitingThreadOnce) {
    std::vector<std::string> failures;
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    std::atomic<int> count{0};
    {
        TCounter failing(count, true);
        try {
            failing.WaitFor();
            ADD_FAILURE() << "the failure was not handed back";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Counting failed");
        }
        // The failure was handed over by the first wait, so a second wait finds nothing left and
        // returns quietly.
        EXPECT_NO_THROW(failing.WaitFor());
    }
    EXPECT_TRUE(failures.empty()) << "handed back, it goes nowhere else";
}

TEST(StringList, KeepsOrderAndDuplicatesAndComparesIgnoringCase) {
    TStringList list;
    list.Add("C:\\Medium\\Setup\\Setup.exe");
    list.Add("http://example.com/");
    list.Add("C:\\Medium\\Setup\\Setup.exe");
    EXPECT_EQ(list.Count(), 3);
    // Lookup ignores case by default and gives the first of equal entries, so the duplicate at
    // index 2 is never the answer.
    EXPECT_EQ(list.IndexOf("c:\\medium\\SETUP\\setup.EXE"), 0);
    EXPECT_EQ(list.IndexOf("HTTP://EXAMPLE.COM/"), 1);
    EXPECT_EQ(list.IndexOf("C:\\Medium\\Setup\\Setup.ex"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
    // Passing true makes the list compare with case, so "setup.exe" no longer finds "Setup.exe".
    TStringList exact(true);
    exact.Add("Setup.exe");
    EXPECT_EQ(exact.IndexOf("setup.exe"), -1);
    EXPECT_EQ(exact.IndexOf("Setup.exe"), 0);
}

} // namespace
