// The handle owners and the thread class.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "core/Exception.h"
#include "core/Handles.h"
#include "framework/Classes.h"

namespace {

// Points at the first test's vector while it runs, so that RecordClose can log each value an owner
// closes.
std::vector<int>* Closed = nullptr;
void RecordClose(int Value) {
    Closed->push_back(Value);
}
using TUniqueNumber = TUniqueAny<int, RecordClose>;

TEST(HandleOwners, MoveResetReleaseAndNothingClosedTwice) {
    std::vector<int> closed;
    Closed = &closed;
    {
        TUniqueNumber a(7);
        // Moving out leaves a empty, so a's destructor closes nothing.
        TUniqueNumber b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 7);
        TUniqueNumber c(9);
        c = std::move(b); // 9 goes, 7 moves in
        EXPECT_EQ(closed, std::vector<int>{9});
        c.reset(11); // 7 goes
        EXPECT_EQ(closed, (std::vector<int>{9, 7}));
        int kept = c.release();
        EXPECT_EQ(kept, 11);
        EXPECT_FALSE(c);
        c.reset(); // nothing held: nothing closed
        TUniqueNumber d(3);
        // A self-move leaves d still holding 3, which its destructor closes at the end of the
        // scope.
        d = std::move(d); // self-move keeps it
    }
    // The 9 was dropped by the move assignment, the 7 by reset, and the 3 by d's destructor; b and
    // c held nothing by then.
    EXPECT_EQ(closed, (std::vector<int>{9, 7, 3}));
    Closed = nullptr;

    // A real GDI object selected in a DC is put back before it is deleted.
    HDC screen = GetDC(nullptr);
    TUniqueMemoryDC dc(CreateCompatibleDC(screen));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
    TUniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
    {
        // The previous brush comes back when the scope ends, so the brush is no longer selected
        // when reset deletes it.
        TSelectScope select(dc.get(), brush.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), original);
    HBRUSH raw = brush.get();
    brush.reset();
    // A zero object type means the handle no longer names any GDI object, so reset deleted the
    // brush.
    EXPECT_EQ(GetObjectType(raw), 0u);
    ReleaseDC(nullptr, screen);
}

// The counting thread again, with a destructor that waits by calling WaitFor.
class TCounter : public TThread {
public:
    explicit TCounter(std::atomic<int>& Count, bool Fail) : FCount(Count), FFail(Fail) { Start(); }
    ~TCounter() override { WaitFor(); }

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
    // Installed for the whole program; it is cleared at the end so that later failures do not go
    // to this vector once it is gone.
    SetExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            failures.push_back(x.what());
        }
    });
    std::atomic<int> count{0};
    {
        TCounter ok(count, false);
        ok.WaitFor();
        EXPECT_TRUE(ok.Finished());
        TCounter failing(count, true);
    } // the destructors wait for the threads
    EXPECT_EQ(count, 2);
    EXPECT_EQ(failures, std::vector<std::string>{"Counting failed"});
    SetExceptionHandler(nullptr);
}

} // namespace
