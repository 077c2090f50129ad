// The handle owners, functions loaded at run time, settings set for a scope and
// the double buffer.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>

#include "core/DoubleBuffer.h"
#include "core/Exception.h"
#include "core/Handles.h"
#include "core/RuntimeTable.h"
#include "core/ScopeExit.h"
#include "core/SystemLibrary.h"
#include "tests/common/TestSupport.h"

// A function of the test program's own, found by its name only in the program.
extern "C" __declspec(dllexport) DWORD RuntimeEntryProbe() {
    return 42;
}

namespace {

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
        c.reset(5);
        *c.put() = 6; // 5 goes before the place is handed out
        EXPECT_EQ(closed, (std::vector<int>{9, 7, 5}));
        EXPECT_EQ(c.get(), 6);
        TUniqueNumber d(3);
        d = std::move(d); // self-move keeps it
    }
    EXPECT_EQ(closed, (std::vector<int>{9, 7, 5, 3, 6}));
    Closed = nullptr;

    // A real GDI object selected in a DC is put back before it is deleted.
    TUniqueWindowDC screen = ClientDC(nullptr);
    TUniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
    TUniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
    {
        auto select = SelectInto(dc.get(), brush.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), original);
    HBRUSH raw = brush.get();
    brush.reset();
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(HandleOwners, FilesAndSearchesHoldNothingAsInvalidHandleAndFillFromOutParameters) {
    // INVALID_HANDLE_VALUE is "none" for a file: never closed, tested false.
    TUniqueFile missing(
        CreateFileA("Z:\\no\\such\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.release(), INVALID_HANDLE_VALUE);
    WIN32_FIND_DATAA fd;
    TUniqueFind none(FindFirstFileA("Z:\\no\\such\\*", &fd));
    EXPECT_FALSE(none);

    // A creating call fills the owner through put().
    TUniqueHandle token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()));
    DWORD flags;
    EXPECT_TRUE(GetHandleInformation(token.get(), &flags));

    int runs = 0;
    {
        TScopeExit count([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
}

// Tables as the library's users write them: each entry comes from its table's
// module, and is nothing when the module lacks it or is missing, never a
// function of the same name elsewhere in the process.
struct TKernelEntries {
    HMODULE Module = GetModuleHandleA("kernel32.dll");
    RUNTIME_ENTRY(Module, GetCurrentProcessId);
    RUNTIME_ENTRY(Module, RuntimeEntryProbe); // the program's, not kernel32's
};
struct TProgramEntries {
    HMODULE Module = GetModuleHandleA(nullptr);
    RUNTIME_ENTRY(Module, RuntimeEntryProbe);
};
struct TMissingModuleEntries {
    TSystemLibrary Module{"no-such-library.dll"};
    RUNTIME_ENTRY(Module, RuntimeEntryProbe);
};

TEST(RuntimeEntries, AreTheirModulesFunctionsOrNothing) {
    const TKernelEntries kernel;
    ASSERT_NE(kernel.GetCurrentProcessId, nullptr);
    EXPECT_EQ(kernel.GetCurrentProcessId(), GetCurrentProcessId());
    EXPECT_EQ(kernel.RuntimeEntryProbe, nullptr);
    const TProgramEntries program;
    ASSERT_NE(program.RuntimeEntryProbe, nullptr);
    EXPECT_EQ(program.RuntimeEntryProbe(), 42u);
    const TMissingModuleEntries missing;
    EXPECT_EQ(missing.Module.Module, nullptr);
    EXPECT_EQ(missing.Module.Error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND)); // kept for a report
    EXPECT_EQ(missing.RuntimeEntryProbe, nullptr);
}

// A table slow to make, numbered in the order tables of its kind are made.
LONG SlowTablesMade = 0;
struct TSlowTable {
    LONG Number = Make();
    static LONG Make() noexcept {
        Sleep(50);
        return InterlockedIncrement(&SlowTablesMade);
    }
};

// What a thread asking for the table got: the table, and the number it read
// in it at once.
struct TSeenTable {
    const TSlowTable* Table;
    LONG Number;
};

DWORD WINAPI AskForSlowTable(LPVOID Seen) {
    const TSlowTable& table = RuntimeTable<TSlowTable>();
    *static_cast<TSeenTable*>(Seen) = {&table, table.Number};
    return 0;
}

TEST(RuntimeEntries, ATableIsMadeOnceAndWholeWhateverThreadsAskForItAtOnce) {
    constexpr int Threads = 4;
    static TSeenTable seen[Threads]; // outlives threads a failed wait leaves behind
    HANDLE threads[Threads];
    for (int i = 0; i < Threads; ++i)
        threads[i] = CreateThread(nullptr, 0, AskForSlowTable, &seen[i], 0, nullptr);
    ASSERT_TRUE(std::all_of(threads, threads + Threads, [](HANDLE t) { return t; }));
    ASSERT_EQ(WaitForMultipleObjects(Threads, threads, TRUE, 10000), WAIT_OBJECT_0);
    for (int i = 0; i < Threads; ++i) {
        CloseHandle(threads[i]);
        EXPECT_EQ(seen[i].Table, seen[0].Table);
        EXPECT_EQ(seen[i].Number, 1) << "thread " << i;
    }
    EXPECT_EQ(SlowTablesMade, 1);
    EXPECT_EQ(&RuntimeTable<TSlowTable>(), seen[0].Table);
}

TEST(RuntimeEntries, ASystemLibraryIsLookedForOnlyWhenItsFullPathFitsThePathLimit) {
    char folder[MAX_PATH];
    const size_t length = GetSystemDirectoryA(folder, MAX_PATH);
    ASSERT_GT(length, 0u);
    // The folder, a separator and the name, in MAX_PATH - 1 characters and one more.
    for (const size_t path : {size_t{MAX_PATH - 1}, size_t{MAX_PATH}}) {
        const std::string name(path - length - 1, 'x');
        SetLastError(12345);
        EXPECT_EQ(LoadSystemLibrary(name.c_str()), nullptr);
        // Looked for and not found, or not looked for: each says which.
        EXPECT_EQ(GetLastError(), path < MAX_PATH ? static_cast<DWORD>(ERROR_MOD_NOT_FOUND)
                                                  : static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE))
            << path << " characters";
    }
}

using TTestSetting = TSettingScope<struct TTestSettingTag, int>;

TEST(SettingScopes, TheNewestScopeAliveGivesTheValueWhateverOrderTheyEndIn) {
    enum TAction { Begin, End };
    struct TStep {
        TAction Action;
        int Argument; // the value a scope begins with, or the number of the scope that ends
        int Expected; // the setting after the step; 0 for none
    };
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
    } cases[] = {
        {"nested, ending in reverse", {{Begin, 1, 1}, {Begin, 2, 2}, {End, 1, 1}, {End, 0, 0}}},
        {"the older ending first", {{Begin, 1, 1}, {Begin, 2, 2}, {End, 0, 2}, {End, 1, 0}}},
        {"the middle one ending first",
         {{Begin, 1, 1}, {Begin, 2, 2}, {Begin, 3, 3}, {End, 1, 3}, {End, 2, 1}, {End, 0, 0}}},
        {"the newest ending, then one begun",
         {{Begin, 1, 1}, {Begin, 2, 2}, {End, 1, 1}, {Begin, 3, 3}, {End, 0, 3}, {End, 2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<TTestSetting> scopes[3];
        int begun = 0;
        for (const TStep& step : c.Steps) {
            if (step.Action == Begin)
                scopes[begun++].emplace(step.Argument);
            else
                scopes[step.Argument].reset();
            const int* value = TTestSetting::Current();
            EXPECT_EQ(value ? *value : 0, step.Expected);
        }
    }
}

TEST(SettingScopes, FailuresGoToTheNewestHandlerAndNowhereInAScopeWithout) {
    std::vector<std::string> outer, inner;
    const auto fail = [](const char* Text) {
        HandleException(std::make_exception_ptr(Exception(Text)));
    };
    {
        const TExceptionHandlerScope recordingOuter(FailureRecorder(outer));
        fail("one");
        {
            const TExceptionHandlerScope recordingInner(FailureRecorder(inner));
            fail("two");
            const TExceptionHandlerScope dropping(nullptr);
            fail("dropped");
        }
        fail("three");
    }
    fail("nowhere");
    EXPECT_EQ(outer, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(inner, std::vector<std::string>{"two"});
}

TEST(DoubleBuffer, BuffersInTurnUseOneKeptPictureAndABufferWithinAnotherHasItsOwn) {
    TUniqueWindowDC screen = ClientDC(nullptr);
    HDC kept;
    {
        TDoubleBuffer outer(screen.get(), RECT{0, 0, 30, 20});
        kept = outer.DC();
        TDoubleBuffer inner(screen.get(), RECT{0, 0, 10, 10});
        EXPECT_TRUE(inner.Buffered());
        EXPECT_NE(inner.DC(), kept);
    }
    TDoubleBuffer next(screen.get(), RECT{5, 5, 25, 15});
    EXPECT_EQ(next.DC(), kept);
}

TEST(DoubleBuffer, CopiesItsPictureToTheTargetWhenItEndsAndDrawsDirectlyWhenItCannotBuffer) {
    TUniqueWindowDC screen = ClientDC(nullptr);
    TUniqueMemoryDC target(CreateCompatibleDC(screen.get()));
    TUniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 20, 10));
    auto select = SelectInto(target.get(), bitmap.get());
    TUniqueBrush red(CreateSolidBrush(RGB(255, 0, 0))), blue(CreateSolidBrush(RGB(0, 0, 255)));
    RECT all{0, 0, 20, 10};
    FillRect(target.get(), &all, red.get());
    const struct {
        RECT Area;
        bool Buffered;
    } cases[] = {{{4, 2, 14, 8}, true}, {{4, 2, 4, 8}, false}};
    for (const auto& c : cases) {
        {
            TDoubleBuffer buffer(target.get(), c.Area);
            EXPECT_EQ(buffer.Buffered(), c.Buffered);
            EXPECT_EQ(buffer.DC() == target.get(), !c.Buffered);
            // Drawn in the target's coordinates; nothing shows before the end.
            RECT inner{5, 3, 13, 7};
            FillRect(buffer.DC(), &inner, blue.get());
            if (c.Buffered) {
                EXPECT_EQ(GetPixel(target.get(), 6, 4), RGB(255, 0, 0));
            }
        }
        EXPECT_EQ(GetPixel(target.get(), 6, 4), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(target.get(), 1, 1), RGB(255, 0, 0)); // outside the area
        FillRect(target.get(), &all, red.get());
    }
}

} // namespace
