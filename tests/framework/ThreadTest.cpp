// The thread class, and the module the framework takes its resources from,
// set for a scope.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "core/Exception.h"
#include "framework/Classes.h"
#include "framework/Layout.h"
#include "tests/common/TestSupport.h"

namespace {

// Scopes nest: each one sets the module, the previous one comes back when it ends, and a scope
// given nullptr gives the program's own module.
TEST(SettingScopes, ResourcesComeFromTheNewestScopesModuleOrFromTheProgram) {
    const HINSTANCE program = GetModuleHandleA(nullptr);
    const HINSTANCE kernel = GetModuleHandleA("kernel32.dll");
    EXPECT_EQ(ResourceInstance(), program);
    {
        // A module loaded in every process, so it surely differs from the program's.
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

class TCounter : public TThread {
public:
    // Start comes last, after FCount and FFail are set, because Execute reads them on the new
    // thread.
    explicit TCounter(std::atomic<int>& Count, bool Fail) : FCount(Count), FFail(Fail) { Start(); }
    // The thread must finish before the object and the counter it refers to go away.
    ~TCounter() override { Join(); }

protected:
    void Execute() override {
        ++FCount;
        if (FFail)
            throw Exception("Counting failed");
    }

private:
    std::atomic<int>& FCount;
    bool FFail;
};

TEST(Thread, RunsItsBodyOnceAndHandsFailuresToTheApplication) {
    std::vector<std::string> failures;
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    std::atomic<int> count{0};
    {
        TCounter ok(count, false);
        ok.WaitFor();
        EXPECT_TRUE(ok.Finished());
        // Nobody waits for this one, so its exception goes to the handler scope and lands in
        // failures.
        TCounter failing(count, true);
    } // the destructors wait for the threads
    // Both destructors have joined by now, so each body has run exactly once.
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
        // The failure was handed back once; a second wait returns quietly.
        EXPECT_NO_THROW(failing.WaitFor());
    }
    EXPECT_TRUE(failures.empty()) << "handed back, it goes nowhere else";
}

} // namespace
