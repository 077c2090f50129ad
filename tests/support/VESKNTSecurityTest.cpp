// Unit tests of VESKNTSecurity. Wine's own token (a member of Administrators,
// elevated) is checked for real; every other answer comes from a fake token
// swapped in through TSecurityApi, which logs what is opened, read and
// released so that every way out can be checked for leaks and release order.

#include "support/VESKNTSecurity.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "core/Exception.h"

// ---------------------------------------------------------------------------
// Buffer accounting: the unit's buffers come from new[], logged while a fake
// call runs (the bookkeeping's own containers use the scalar new).
namespace {
// Turned on only while IsAdmin runs inside RunFake, so arrays that gtest or the harness allocate
// are not logged.
bool gTrackArrays = false;
// Keyed by address. The name starts as buffer, and NameArray replaces it once a fake call receives
// the buffer, so the log reads, for example, free group buffer.
std::map<void*, std::string> gArrays; // live buffer -> what it was handed to
// Records opens, reads and releases in the order they happen. Releases later picks the free and
// close entries out of it.
std::vector<std::string> gEvents;
} // namespace

// Replaces the global array new for the whole test program. A zero-size request still gets a
// distinct pointer, and a failed allocation throws as the standard requires.
void* operator new[](std::size_t Size) {
    void* p = std::malloc(Size ? Size : 1);
    if (!p)
        throw std::bad_alloc();
    if (gTrackArrays)
        gArrays[p] = "buffer";
    return p;
}
// Every array, tracked or not, came from malloc above, so free is the matching release. Only a
// buffer recorded while tracking is on leaves a free entry in the log and is removed from the map.
void operator delete[](void* P) noexcept {
    if (const auto it = gArrays.find(P); gTrackArrays && it != gArrays.end()) {
        gEvents.push_back("free " + it->second);
        gArrays.erase(it);
    }
    std::free(P);
}
// The sized form forwards to the unsized one, so a sized array delete is logged the same way.
void operator delete[](void* P, std::size_t) noexcept {
    operator delete[](P);
}

namespace {

// ---------------------------------------------------------------------------
// SIDs as the platform lays them out: revision 1, sub-authority count, the
// six-byte authority (big-endian), then the 32-bit sub-authorities.
using TSidBytes = std::vector<unsigned char>;

// Sid(5, {32, 544}) gives the bytes 1, 2, five zeros and 5, followed by 32 and 544 as DWORDs in
// host byte order: 16 bytes in all.
TSidBytes Sid(unsigned char Authority, std::vector<DWORD> Subs) {
    TSidBytes sid = {1, static_cast<unsigned char>(Subs.size()), 0, 0, 0, 0, 0, Authority};
    for (DWORD sub : Subs)
        sid.insert(sid.end(), reinterpret_cast<unsigned char*>(&sub),
                   reinterpret_cast<unsigned char*>(&sub) + sizeof sub);
    return sid;
}
const TSidBytes kAdministrators = Sid(5, {32, 544});
const TSidBytes kUsers = Sid(5, {32, 545});
const TSidBytes kEveryone = Sid(1, {0});
// A domain SID that must not count as Administrators, as the NonMember row checks.
const TSidBytes kDomainAdmins = Sid(5, {21, 1, 2, 3, 512});

struct TGroup {
    TSidBytes Sid;
    DWORD Attributes;
};
// What an ordinary enabled group carries. The rows give the Administrators entry either this or
// kDenyOnly.
constexpr DWORD kEnabled = SE_GROUP_ENABLED | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_MANDATORY;
constexpr DWORD kDenyOnly = SE_GROUP_USE_FOR_DENY_ONLY;

// These handle values only identify the fake tokens. FakeCloseHandle never passes them to the
// system, and TokenName maps them to the names shown in the log.
const HANDLE kThreadToken = reinterpret_cast<HANDLE>(0x7110);
const HANDLE kProcessToken = reinterpret_cast<HANDLE>(0x7220);
// In GroupSize, this value means report the byte count the groups really take.
constexpr DWORD kTrueSize = 0xFFFFFFFF;
constexpr DWORD kNoMessage = 0x2000FF01; // a customer code: the system has no text for it

// What the fake platform does.
struct TScenario {
    DWORD ThreadError = 0; // 0: the thread has a token
    bool ProcessOpens = true;
    // Any value other than kTrueSize is what the size query reports. The read itself still demands
    // the true size.
    DWORD GroupSize = kTrueSize;
    bool GroupReadFails = false;
    // Only GroupCount is overwritten; the entries written are still the true number.
    DWORD ClaimedCount = 0; // 0: the true count
    std::vector<TGroup> Groups;
    bool SidFails = false;
    bool VersionFails = false;
    DWORD PlatformId = VER_PLATFORM_WIN32_NT;
    DWORD Major = 10;
    // What the elevation size query reports. A value of 0 drives the ElevationSizeZero row.
    DWORD ElevationSize = sizeof(TOKEN_ELEVATION);
    DWORD ElevationError = 0; // non-zero: the elevation read fails with it
    DWORD Elevated = 1;
};

// The fakes are plain function pointers with no context, so each call reads the scenario from
// here.
TScenario gScenario;
// Tokens the fakes handed out that have not been closed yet. RunFake expects this to be empty
// afterward.
std::vector<HANDLE> gOpenTokens;
std::vector<PSID> gLiveSids;

bool IsOpen(HANDLE Token) {
    for (HANDLE open : gOpenTokens)
        if (open == Token)
            return true;
    return false;
}

std::string TokenName(HANDLE Token) {
    return Token == kThreadToken ? "thread token" : Token == kProcessToken ? "process token" : "?";
}

// Names the unit's buffer by what it was handed to, for the release log.
void NameArray(void* Buffer, const char* Name) {
    if (const auto it = gArrays.find(Buffer); it != gArrays.end())
        it->second = Name;
}

void Log(const std::string& Event) {
    gEvents.push_back(Event);
}

// Fills in only the platform and major version, with minor set to 0. A dwOSVersionInfoSize other
// than 148, or VersionFails, fails with ERROR_INSUFFICIENT_BUFFER, so the unit must pass exactly
// that size.
BOOL WINAPI FakeGetVersionEx(LPOSVERSIONINFOA Info) {
    Log("version");
    if (gScenario.VersionFails || Info->dwOSVersionInfoSize != 148) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Info->dwPlatformId = gScenario.PlatformId;
    Info->dwMajorVersion = gScenario.Major;
    Info->dwMinorVersion = 0;
    return TRUE;
}

// Checks that the unit asks for the current thread with TOKEN_QUERY, opened as self. A non-zero
// ThreadError fails with that code; ERROR_NO_TOKEN is the only one the rows expect to lead to the
// process token.
BOOL WINAPI FakeOpenThreadToken(HANDLE Thread, DWORD Access, BOOL OpenAsSelf, PHANDLE Token) {
    Log("open thread token");
    EXPECT_EQ(Thread, GetCurrentThread());
    EXPECT_EQ(Access, static_cast<DWORD>(TOKEN_QUERY));
    EXPECT_TRUE(OpenAsSelf);
    if (gScenario.ThreadError != 0) {
        SetLastError(gScenario.ThreadError);
        return FALSE;
    }
    gOpenTokens.push_back(*Token = kThreadToken);
    return TRUE;
}

// Fails with ERROR_ACCESS_DENIED when ProcessOpens is false, which is what the NoTokenAtAll row
// uses.
BOOL WINAPI FakeOpenProcessToken(HANDLE Process, DWORD Access, PHANDLE Token) {
    Log("open process token");
    EXPECT_EQ(Process, GetCurrentProcess());
    EXPECT_EQ(Access, static_cast<DWORD>(TOKEN_QUERY));
    if (!gScenario.ProcessOpens) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    gOpenTokens.push_back(*Token = kProcessToken);
    return TRUE;
}

// The group list laid out as the platform does: count, entries, then the
// SIDs the entries point to, all inside the caller's buffer.
DWORD GroupBytes() {
    DWORD size = offsetof(TOKEN_GROUPS, Groups) +
                 static_cast<DWORD>(gScenario.Groups.size() * sizeof(SID_AND_ATTRIBUTES));
    for (const TGroup& group : gScenario.Groups)
        size += static_cast<DWORD>(group.Sid.size());
    return size;
}

// The SIDs follow the entries array, and each entry points into the same buffer, so the SIDs are
// valid only while that buffer lives. GroupCount takes ClaimedCount when it is set, while only the
// true number of entries is written.
void WriteGroups(unsigned char* Buffer) {
    auto* groups = reinterpret_cast<TOKEN_GROUPS*>(Buffer);
    const DWORD count = static_cast<DWORD>(gScenario.Groups.size());
    groups->GroupCount = gScenario.ClaimedCount ? gScenario.ClaimedCount : count;
    unsigned char* sids =
        Buffer + offsetof(TOKEN_GROUPS, Groups) + count * sizeof(SID_AND_ATTRIBUTES);
    for (DWORD i = 0; i < count; ++i) {
        const TGroup& group = gScenario.Groups[i];
        std::memcpy(sids, group.Sid.data(), group.Sid.size());
        SID_AND_ATTRIBUTES entry = {sids, group.Attributes};
        std::memcpy(Buffer + offsetof(TOKEN_GROUPS, Groups) + i * sizeof entry, &entry,
                    sizeof entry);
        sids += group.Sid.size();
    }
}

// Follows the two-call pattern: a null buffer gets the size and ERROR_INSUFFICIENT_BUFFER, and a
// buffer gets the data. Each event is logged with the token's name in parentheses, which the test
// uses to tell which token was queried.
BOOL WINAPI FakeGetTokenInformation(HANDLE Token, TOKEN_INFORMATION_CLASS Class, LPVOID Buffer,
                                    DWORD Length, PDWORD Returned) {
    EXPECT_TRUE(IsOpen(Token)) << "query on a token that is not open";
    const std::string token = " (" + TokenName(Token) + ")";
    if (Class == TokenGroups) {
        const DWORD size = gScenario.GroupSize != kTrueSize ? gScenario.GroupSize : GroupBytes();
        if (!Buffer) {
            Log("group size" + token);
            *Returned = size;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        Log("read groups" + token);
        NameArray(Buffer, "group buffer");
        // The length is checked against the true size, not GroupSize, so a misreported size can
        // never make the fake write past the buffer.
        if (gScenario.GroupReadFails || Length < GroupBytes()) {
            SetLastError(gScenario.GroupReadFails ? ERROR_ACCESS_DENIED
                                                  : ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        WriteGroups(static_cast<unsigned char*>(Buffer));
        *Returned = GroupBytes();
        return TRUE;
    }
    if (Class == TokenElevation) {
        if (!Buffer) {
            Log("elevation size" + token);
            *Returned = gScenario.ElevationSize;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        Log("read elevation" + token);
        NameArray(Buffer, "elevation buffer");
        // The unit must set the last error to 0 before this read. On success the fake leaves it at
        // 0.
        EXPECT_EQ(GetLastError(), 0u) << "last error not cleared before the read";
        if (gScenario.ElevationError) {
            SetLastError(gScenario.ElevationError);
            return FALSE;
        }
        if (Length < sizeof(TOKEN_ELEVATION)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        const TOKEN_ELEVATION elevation = {gScenario.Elevated};
        std::memcpy(Buffer, &elevation, sizeof elevation);
        *Returned = sizeof elevation;
        return TRUE;
    }
    // Any other information class fails the test.
    ADD_FAILURE() << "unexpected information class " << Class;
    return FALSE;
}

// Forwards to the real call, so the unit works with a real SID. The SID is recorded for
// FakeFreeSid and for RunFake's leak check.
BOOL WINAPI FakeAllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY Authority, BYTE Count, DWORD S0,
                                         DWORD S1, DWORD S2, DWORD S3, DWORD S4, DWORD S5, DWORD S6,
                                         DWORD S7, PSID* Result) {
    Log("make SID");
    if (gScenario.SidFails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    const BOOL made =
        AllocateAndInitializeSid(Authority, Count, S0, S1, S2, S3, S4, S5, S6, S7, Result);
    if (made)
        gLiveSids.push_back(*Result);
    return made;
}

// Only a SID made through the fake is passed to the real FreeSid; any other pointer fails the
// test.
PVOID WINAPI FakeFreeSid(PSID Sid) {
    Log("free SID");
    for (auto it = gLiveSids.begin(); it != gLiveSids.end(); ++it)
        if (*it == Sid) {
            gLiveSids.erase(it);
            return FreeSid(Sid);
        }
    ADD_FAILURE() << "freed a SID that was not made";
    return Sid;
}

// Never closes a real handle: a fake token is only removed from gOpenTokens, and any other handle
// fails the test.
BOOL WINAPI FakeCloseHandle(HANDLE Handle) {
    Log("close " + TokenName(Handle));
    for (auto it = gOpenTokens.begin(); it != gOpenTokens.end(); ++it)
        if (*it == Handle) {
            gOpenTokens.erase(it);
            return TRUE;
        }
    ADD_FAILURE() << "closed a handle that was not open";
    return FALSE;
}

// This is positional initialisation, so the order must match the members of TSecurityApi.
const TSecurityApi kFakeApi = {
    FakeGetVersionEx,        FakeOpenThreadToken,          FakeOpenProcessToken,
    FakeGetTokenInformation, FakeAllocateAndInitializeSid, FakeFreeSid,
    FakeCloseHandle};

// The outcome of one call against the fake: the answer or the error text,
// and the log of what happened.
struct TOutcome {
    bool Answer = false;
    bool Raised = false;
    std::string Error;
    unsigned long Code = 0;
    std::vector<std::string> Events;
};

// Resets every global and swaps the fakes in for the scope. Arrays are tracked only around
// IsAdmin. Only the unit's Exception type is caught and turned into Raised, Error and Code.
TOutcome RunFake(const TScenario& Scenario, bool CheckElevation) {
    gScenario = Scenario;
    gOpenTokens.clear();
    gLiveSids.clear();
    gEvents.clear();
    gArrays.clear();
    TOutcome outcome;
    {
        const TSecurityApiScope scope(&kFakeApi);
        gTrackArrays = true;
        try {
            outcome.Answer = IsAdmin(CheckElevation);
        } catch (const Exception& error) {
            outcome.Raised = true;
            outcome.Error = error.Message();
            outcome.Code = error.Code();
        }
        gTrackArrays = false;
    }
    EXPECT_TRUE(gOpenTokens.empty()) << "a token was left open";
    EXPECT_TRUE(gLiveSids.empty()) << "a SID was left allocated";
    EXPECT_TRUE(gArrays.empty()) << "a buffer was left allocated";
    outcome.Events = gEvents;
    return outcome;
}

// This is a prefix match, so elevation size also matches elevation size (thread token).
bool Contains(const std::vector<std::string>& Events, const std::string& Event) {
    for (const std::string& e : Events)
        if (e.rfind(Event, 0) == 0)
            return true;
    return false;
}

// The releases in the order they happened.
std::vector<std::string> Releases(const std::vector<std::string>& Events) {
    std::vector<std::string> releases;
    for (const std::string& e : Events)
        if (e.rfind("free ", 0) == 0 || e.rfind("close ", 0) == 0)
            releases.push_back(e);
    return releases;
}

// ---------------------------------------------------------------------------
// The answers, row by row.

enum class TResult { False, True, Raises };

struct TAdminCase {
    const char* Name;
    TScenario Scenario;
    bool CheckElevation;
    TResult Expected;
    std::string Error;                 // the message when it raises
    std::vector<std::string> Releases; // in order
    // Whether the elevation size query must appear in the log.
    bool AsksElevation;
};

// Everyone and Users are enabled, plus Administrators with the given attributes; the deny-only
// rows pass kDenyOnly.
TScenario Member(DWORD Attributes = kEnabled) {
    TScenario s;
    s.Groups = {{kEveryone, kEnabled}, {kUsers, kEnabled}, {kAdministrators, Attributes}};
    return s;
}
// Takes S by value, so each row changes its own copy.
template <class F> TScenario With(TScenario S, F Change) {
    Change(S);
    return S;
}

// Releases come in reverse order of acquisition: the SID, then the group buffer, then the token.
const std::vector<std::string> kAllThread = {"free SID", "free group buffer", "close thread token"};
const std::vector<std::string> kAllProcess = {"free SID", "free group buffer",
                                              "close process token"};
// When elevation is checked, the elevation buffer is freed first.
const std::vector<std::string> kAllAfterElevation = {"free elevation buffer", "free SID",
                                                     "free group buffer", "close thread token"};

// Wine's text for ERROR_ACCESS_DENIED is "Access denied.\r\n"; the tail goes.
const std::string kAccessDenied = "Error raised from call. Access denied";

const TAdminCase kAdminCases[] = {
    {"NonMember",
     With(TScenario{},
          [](TScenario& s) {
              s.Groups = {{kUsers, kEnabled}, {kDomainAdmins, kEnabled}};
          }),
     true, TResult::False, "", kAllThread, false},
    {"NoGroups", TScenario{}, true, TResult::False, "", kAllThread, false},
    {"DenyOnlyWithoutElevationCheck", Member(kDenyOnly), false, TResult::True, "", kAllThread,
     false},
    {"DenyOnlyFilteredToken", With(Member(kDenyOnly), [](TScenario& s) { s.Elevated = 0; }), true,
     TResult::False, "", kAllAfterElevation, true},
    {"MemberWithoutElevationCheck", With(Member(), [](TScenario& s) { s.Elevated = 0; }), false,
     TResult::True, "", kAllThread, false},
    {"MemberElevated", Member(), true, TResult::True, "", kAllAfterElevation, true},
    {"MemberNotElevated", With(Member(), [](TScenario& s) { s.Elevated = 0; }), true,
     TResult::False, "", kAllAfterElevation, true},
    {"MemberOnNT5", With(Member(), [](TScenario& s) { s.Major = 5, s.Elevated = 0; }), true,
     TResult::True, "", kAllThread, false},
    {"MemberOnWindows9x", With(Member(), [](TScenario& s) { s.PlatformId = 1, s.Elevated = 0; }),
     true, TResult::True, "", kAllThread, false},
    {"MemberVersionUnknown", With(Member(), [](TScenario& s) { s.VersionFails = true; }), true,
     TResult::True, "", kAllThread, false},
    {"ElevationSizeZero", With(Member(), [](TScenario& s) { s.ElevationSize = 0; }), true,
     TResult::Raises, "Could not determine size of Elevation Token", kAllThread, true},
    {"ElevationReadFails",
     With(Member(), [](TScenario& s) { s.ElevationError = ERROR_ACCESS_DENIED; }), true,
     TResult::Raises, kAccessDenied, kAllAfterElevation, true},
    {"ElevationReadFailsWithoutText",
     With(Member(), [](TScenario& s) { s.ElevationError = kNoMessage; }), true, TResult::Raises,
     "Error raised from call. ", kAllAfterElevation, true},
    {"NoThreadTokenMember",
     With(Member(), [](TScenario& s) { s.ThreadError = ERROR_NO_TOKEN; }),
     true,
     TResult::True,
     "",
     {"free elevation buffer", "free SID", "free group buffer", "close process token"},
     true},
    {"NoThreadTokenNonMember",
     With(TScenario{},
          [](TScenario& s) {
              // No thread token and no Administrators entry: the process token is used and the
              // answer is false.
              s.ThreadError = ERROR_NO_TOKEN;
              s.Groups = {{kUsers, kEnabled}};
          }),
     true, TResult::False, "", kAllProcess, false},
    {"ThreadTokenOtherError",
     With(Member(), [](TScenario& s) { s.ThreadError = ERROR_ACCESS_DENIED; }),
     true,
     TResult::False,
     "",
     {},
     false},
    {"NoTokenAtAll",
     With(Member(),
          [](TScenario& s) {
              // Neither token opens, so the answer is false and nothing is released.
              s.ThreadError = ERROR_NO_TOKEN;
              s.ProcessOpens = false;
          }),
     true,
     TResult::False,
     "",
     {},
     false},
    {"GroupReadFails",
     With(Member(), [](TScenario& s) { s.GroupReadFails = true; }),
     true,
     TResult::False,
     "",
     {"free group buffer", "close thread token"},
     false},
    {"GroupSizeZero",
     With(Member(), [](TScenario& s) { s.GroupSize = 0; }),
     true,
     TResult::False,
     "",
     {"close thread token"},
     false},
    // A count beyond the delivered entries is a corrupt list, never walked.
    {"GroupCountBeyondData",
     With(TScenario{},
          [](TScenario& s) {
              s.Groups = {{kAdministrators, kEnabled}};
              s.ClaimedCount = 1000;
          }),
     false,
     TResult::False,
     "",
     {"free group buffer", "close thread token"},
     false},
    {"AdministratorsSidUnavailable",
     With(Member(), [](TScenario& s) { s.SidFails = true; }),
     true,
     TResult::False,
     "",
     {"free group buffer", "close thread token"},
     false},
};

// Prints a row by its name, so a failing parameter shows which row it was instead of raw bytes.
void PrintTo(const TAdminCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AdminAnswer : public testing::TestWithParam<TAdminCase> {};

TEST_P(AdminAnswer, AnswersAndReleasesEverything) {
    const TAdminCase& c = GetParam();
    const TOutcome outcome = RunFake(c.Scenario, c.CheckElevation);
    // A row expected to raise must raise, and no other row may.
    EXPECT_EQ(outcome.Raised, c.Expected == TResult::Raises) << outcome.Error;
    if (c.Expected == TResult::Raises) {
        EXPECT_EQ(outcome.Error, c.Error);
        EXPECT_EQ(outcome.Code, c.Scenario.ElevationError); // the failed read's, or none
    } else
        EXPECT_EQ(outcome.Answer, c.Expected == TResult::True);
    EXPECT_EQ(Releases(outcome.Events), c.Releases);
    EXPECT_EQ(Contains(outcome.Events, "elevation size"), c.AsksElevation);

    // The process token only stands in for a thread that has none.
    const bool fallsBack = c.Scenario.ThreadError == ERROR_NO_TOKEN;
    // Only ERROR_NO_TOKEN falls back to the process token; ThreadTokenOtherError expects the
    // process token never to be opened.
    EXPECT_EQ(Contains(outcome.Events, "open process token"), fallsBack);
    // Every query goes to the token that was opened.
    const std::string other = fallsBack ? "(thread token)" : "(process token)";
    // Each query carries its token's name in parentheses, and none may name the token that should
    // not be in use.
    for (const std::string& e : outcome.Events)
        EXPECT_EQ(e.find(other), std::string::npos) << e;
}

// Test names come from Name, so each name must be unique and valid in a gtest name.
INSTANTIATE_TEST_SUITE_P(Rows, AdminAnswer, testing::ValuesIn(kAdminCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The version gate.

struct TVersionCase {
    bool Fails;
    DWORD PlatformId;
    DWORD Major;
    bool Expected;
};

// The rows change only the three version fields. The rest of gScenario stays as earlier tests left
// it, and the version query does not read it.
TEST(IsVistaOrLater, FollowsPlatformAndMajorVersion) {
    const TVersionCase cases[] = {
        {true, VER_PLATFORM_WIN32_NT, 10, false}, // query fails
        {false, VER_PLATFORM_WIN32_WINDOWS, 6, false},
        {false, VER_PLATFORM_WIN32_NT, 5, false},
        {false, VER_PLATFORM_WIN32_NT, 6, true},
        {false, VER_PLATFORM_WIN32_NT, 10, true},
        {false, 3, 6, true},          // a later family still counts as NT
        {false, 0xFFFFFFFF, 6, true}, // compared unsigned
        {false, VER_PLATFORM_WIN32_NT, 0xFFFFFFFF, true},
    };
    const TSecurityApiScope scope(&kFakeApi);
    for (const TVersionCase& c : cases) {
        gScenario.VersionFails = c.Fails;
        gScenario.PlatformId = c.PlatformId;
        gScenario.Major = c.Major;
        EXPECT_EQ(IsVistaOrLater(), c.Expected)
            << "fails " << c.Fails << " platform " << c.PlatformId << " major " << c.Major;
    }
}

// The fakes are in use only inside the braces. Afterward, the same call reaches the real system
// again.
TEST(SecurityApiScope, RestoresTheRealCalls) {
    {
        const TSecurityApiScope scope(&kFakeApi);
        gScenario = TScenario{};
        gScenario.Major = 5;
        EXPECT_FALSE(IsVistaOrLater());
    }
    EXPECT_TRUE(IsVistaOrLater()); // Wine reports an NT 6 or later system
}

// ---------------------------------------------------------------------------
// Wine's real token: an elevated member of Administrators.

TEST(RealToken, ProcessTokenIsElevatedAdministrator) {
    EXPECT_TRUE(IsAdmin(true));
    EXPECT_TRUE(IsAdmin(false));
}

// Impersonation gives the thread a token of its own. Both results are captured and the thread is
// reverted before any check, so the thread is back on the process token whatever the checks find.
TEST(RealToken, ImpersonatingThreadIsJudgedByItsOwnToken) {
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    HANDLE token = nullptr;
    // The token is opened as self and closed at once, only to show that the thread now has its own
    // token.
    const BOOL hasOwn = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    if (hasOwn)
        CloseHandle(token);
    const bool answer = IsAdmin(true);
    RevertToSelf();
    EXPECT_TRUE(hasOwn);
    EXPECT_TRUE(answer);
}

} // namespace
