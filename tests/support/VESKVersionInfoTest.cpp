// Unit tests of TVESKVersionInfo, run under Wine against real PE
// files: the fixtures verinfo_*.exe beside this program (built from
// fixtures/*.rc) and this program itself (VESKVersionInfoTest.rc).
//
// Whether a setter read the file again is observed from behaviour alone: the
// tests change the file on disk between two sets (overwrite it with another
// fixture, or delete it); a set that does not read keeps the old values.

#include "support/VESKVersionInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "tests/common/TestSupport.h"

// ---------------------------------------------------------------------------
// Array allocation that a test can make fail, to exhaust memory inside a read
// (the component allocates its version block with new[]).
namespace {
bool gFailArrayNew = false;

struct TFailArrayNew {
    TFailArrayNew() { gFailArrayNew = true; }
    ~TFailArrayNew() { gFailArrayNew = false; }
    TFailArrayNew(const TFailArrayNew&) = delete;
    TFailArrayNew& operator=(const TFailArrayNew&) = delete;
};
} // namespace

void* operator new[](std::size_t Size) {
    if (gFailArrayNew)
        throw std::bad_alloc();
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete[](void* P) noexcept {
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    std::free(P);
}

namespace {

std::string ModulePath() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

// A fixture file beside this program.
std::string Fixture(const std::string& Name) {
    const std::string self = ModulePath();
    return self.substr(0, self.find_last_of('\\') + 1) + Name;
}

std::string UpperFileName(const std::string& Path) {
    std::string result = Path;
    for (std::size_t i = result.find_last_of('\\') + 1; i < result.size(); ++i)
        if (result[i] >= 'a' && result[i] <= 'z')
            result[i] = static_cast<char>(result[i] - 'a' + 'A');
    return result;
}

// Copies a fixture to Name in Folder (replacing what is there); returns its path.
std::string Put(const TempFolder& Folder, const std::string& Name, const std::string& FixtureName) {
    const std::string target = Folder.Path() + Name;
    EXPECT_TRUE(CopyFileA(Fixture(FixtureName).c_str(), target.c_str(), FALSE))
        << "copy " << FixtureName << " to " << target;
    return target;
}

constexpr std::int32_t S32(std::uint32_t Value) {
    return static_cast<std::int32_t>(Value);
}

// ---------------------------------------------------------------------------
// Construction

TEST(VESKVersionInfoConstruction, WithoutExeFileReadsNothing) {
    TVESKVersionInfo vi(nullptr, false);
    EXPECT_EQ(vi.FileName(), L"");
    EXPECT_FALSE(vi.InfoExists());
    EXPECT_EQ(vi.VersionPrecision(), 4);
    EXPECT_EQ(vi.VersionString(), "");
    EXPECT_EQ(vi.Language(), 0);
    EXPECT_EQ(vi.CharSet(), 0);
    EXPECT_EQ(vi.Signature(), 0);
    EXPECT_EQ(vi.FileVersionMS(), 0);
    EXPECT_EQ(vi.GetValue("FileVersion"), "");
}

TEST(VESKVersionInfoConstruction, UseExeFileReadsTheRunningExecutable) {
    TVESKVersionInfo vi(nullptr, true);
    EXPECT_EQ(vi.FileName(), ToWide(ModulePath()));
    ASSERT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.VersionString(), "7.6.5.4");
    EXPECT_EQ(vi.FileVersionMS(), 0x00070006);
    EXPECT_EQ(vi.FileVersionLS(), 0x00050004);
    EXPECT_EQ(vi.Language(), 0x0409);
    EXPECT_EQ(vi.CharSet(), 1252);
    EXPECT_EQ(vi.GetValue("OriginalFilename"), "VESKVersionInfoTest.exe");
    EXPECT_EQ(vi.GetValue("ProductName"), "AutoRun version tests");
}

TEST(VESKVersionInfoConstruction, OwnerOnlyConstructionStartsAtPrecisionZero) {
    TVESKVersionInfo vi(nullptr);
    EXPECT_EQ(vi.VersionPrecision(), 0);
    EXPECT_EQ(vi.FileName(), L"");
    EXPECT_FALSE(vi.InfoExists());

    vi.SetFileName(Fixture("verinfo_full.exe"));
    EXPECT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.FileVersionMS(), 0x0002000A);
    EXPECT_EQ(vi.VersionString(), ""); // precision 0 formats nothing
    EXPECT_EQ(vi.GetValue("ProductName"), "Corvane Fixture");

    vi.SetVersionPrecision(4);
    EXPECT_EQ(vi.VersionString(), "2.10.0.7");
}

TEST(VESKVersionInfoConstruction, TheOwnerOwnsAndFreesIt) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* read = new TVESKVersionInfo(owner.get(), false);
    auto* streamed = new TVESKVersionInfo(owner.get());
    read->SetFileName(Fixture("verinfo_full.exe"));
    ASSERT_EQ(read->GetValue("ProductName"), "Corvane Fixture");
    EXPECT_EQ(read->Owner(), owner.get());
    EXPECT_EQ(streamed->Owner(), owner.get());
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), read);
    EXPECT_EQ(owner->Components(1), streamed);
    owner.reset(); // frees both, the one holding a version block included
}

// ---------------------------------------------------------------------------
// VersionString and the precision rule

TEST(VESKVersionInfoPrecision, FileVersion2_10_0_7AtEveryPrecision) {
    struct Case {
        std::int32_t precision;
        const char* expected;
    };
    const Case cases[] = {
        {1, "2"}, {2, "2.10"}, {3, "2.10.0"}, {4, "2.10.0.7"}, {0, ""},
        {5, ""},  {-1, ""},    {100, ""},     {INT_MIN, ""},   {INT_MAX, ""},
    };
    const std::string file = Fixture("verinfo_full.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE("precision " + std::to_string(c.precision));
        {
            // File first, then the precision: the precision setter re-reads.
            TVESKVersionInfo vi(nullptr, false);
            vi.SetFileName(file);
            ASSERT_EQ(vi.VersionString(), "2.10.0.7");
            vi.SetVersionPrecision(c.precision);
            EXPECT_EQ(vi.VersionPrecision(), c.precision);
            EXPECT_EQ(vi.VersionString(), c.expected);
        }
        {
            // Precision first, then the file.
            TVESKVersionInfo vi(nullptr, false);
            vi.SetVersionPrecision(c.precision);
            vi.SetFileName(file);
            EXPECT_EQ(vi.VersionString(), c.expected);
        }
    }
}

TEST(VESKVersionInfoPrecision, PartsAreUnsignedDecimalFromTheFileVersion) {
    struct Case {
        std::int32_t precision;
        const char* expected;
    };
    const Case cases[] = {
        {1, "65535"}, {2, "65535.0"}, {3, "65535.0.40000"}, {4, "65535.0.40000.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("precision " + std::to_string(c.precision));
        TVESKVersionInfo vi(nullptr, false);
        vi.SetVersionPrecision(c.precision);
        // The product version is 65535.65535.65535.65535: never shown.
        vi.SetFileName(Fixture("verinfo_max.exe"));
        EXPECT_EQ(vi.VersionString(), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Fixed information, translation and string table

TEST(VESKVersionInfoRead, FixedInformationOfAFullResource) {
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_full.exe"));
    ASSERT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.Signature(), S32(0xFEEF04BD));
    EXPECT_LT(vi.Signature(), 0); // read as signed 32-bit
    EXPECT_EQ(vi.StrucVersion(), 0x00010000);
    EXPECT_EQ(vi.FileVersionMS(), 0x0002000A);
    EXPECT_EQ(vi.FileVersionLS(), 0x00000007);
    EXPECT_EQ(vi.ProductVersionMS(), 0x00050006);
    EXPECT_EQ(vi.ProductVersionLS(), 0x00070008);
    EXPECT_EQ(vi.FileFlagsMask(), 0x3F);
    EXPECT_EQ(vi.FileFlags(), 0x2);
    EXPECT_EQ(vi.FileOS(), 0x40004);
    EXPECT_EQ(vi.FileType(), 0x1);
    EXPECT_EQ(vi.FileSubtype(), 0);
    EXPECT_EQ(vi.FileDateMS(), 0);
    EXPECT_EQ(vi.FileDateLS(), 0);
    EXPECT_EQ(vi.VersionString(), "2.10.0.7");
}

TEST(VESKVersionInfoRead, DoubleWordsWithTheHighBitReadNegative) {
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_max.exe"));
    ASSERT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.FileVersionMS(), -65536); // 0xFFFF0000
    EXPECT_EQ(vi.FileVersionLS(), S32(0x9C400001));
    EXPECT_EQ(vi.ProductVersionMS(), -1);
    EXPECT_EQ(vi.ProductVersionLS(), -1);
}

TEST(VESKVersionInfoRead, TheFirstTranslationsTableAnswersUnderItsPaddedKey) {
    struct Case {
        const char* file;
        std::int32_t language, charSet;
        const char* productName;
    };
    const Case cases[] = {
        {"verinfo_full.exe", 0x0409, 0x04E4, "Corvane Fixture"},
        // The first of two translations; both halves of the key padded.
        {"verinfo_de.exe", 0x0407, 0x04B0, "Corvane Deutsch"},
        {"verinfo_max.exe", 0x0C0A, 0xFDE9, "Corvane Max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TVESKVersionInfo vi(nullptr, false);
        vi.SetFileName(Fixture(c.file));
        EXPECT_EQ(vi.Language(), c.language);
        EXPECT_EQ(vi.CharSet(), c.charSet);
        EXPECT_EQ(vi.GetValue("ProductName"), c.productName);
    }
}

TEST(VESKVersionInfoRead, GetValueAnswersTheStringTable) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"CompanyName", "Corvane Test Works"},
        {"FileDescription", "Version fixture with a full resource"},
        {"FileVersion", "2.10.0.7"},
        {"InternalName", "verinfo_full"},
        {"LegalCopyright", "Copyright (C) Corvane"},
        {"OriginalFilename", "verinfo_full.exe"},
        {"ProductName", "Corvane Fixture"},
        {"ProductVersion", "5.6.7.8"},
        {"PrivateBuild", "Built for the tests"},
        {"Comments", ""}, // not in the table
        {"NoSuchValue", ""},
        {"ProductName\\Deeper", ""},
    };
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_full.exe"));
    ASSERT_TRUE(vi.InfoExists());
    for (int round = 0; round < 2; ++round) // each answer is a copy; order does not matter
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(vi.GetValue(c.name), c.expected);
        }
}

TEST(VESKVersionInfoRead, NoTranslationTable) {
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_notrans.exe"));
    EXPECT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.Signature(), S32(0xFEEF04BD));
    EXPECT_EQ(vi.FileVersionMS(), 0x00010002);
    EXPECT_EQ(vi.FileVersionLS(), 0x00030004);
    EXPECT_EQ(vi.ProductVersionMS(), 0x00090008);
    EXPECT_EQ(vi.ProductVersionLS(), 0x00070006);
    EXPECT_EQ(vi.FileOS(), 0x4);
    EXPECT_EQ(vi.FileType(), 0x2);
    EXPECT_EQ(vi.Language(), 0);
    EXPECT_EQ(vi.CharSet(), 0);
    EXPECT_EQ(vi.VersionString(), "");
    // The key is empty, so "\StringFileInfo\\FileVersion" is asked: nothing.
    EXPECT_EQ(vi.GetValue("FileVersion"), "");
    EXPECT_EQ(vi.GetValue("ProductName"), "");

    // A precision change reads again and stops at the same place.
    vi.SetVersionPrecision(3);
    EXPECT_EQ(vi.VersionString(), "");
}

TEST(VESKVersionInfoRead, AReadThatStopsEarlyKeepsTheEarlierTranslation) {
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_full.exe"));
    ASSERT_EQ(vi.VersionString(), "2.10.0.7");

    vi.SetFileName(Fixture("verinfo_notrans.exe"));
    EXPECT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.FileVersionMS(), 0x00010002); // the new file's fixed information
    EXPECT_EQ(vi.VersionString(), "");         // emptied by the file-name setter
    EXPECT_EQ(vi.Language(), 0x0409);          // not reached: kept
    EXPECT_EQ(vi.CharSet(), 0x04E4);
    // GetValue answers for the last file read, under the kept key.
    EXPECT_EQ(vi.GetValue("ProductName"), "No Translation Table");
}

TEST(VESKVersionInfoRead, NothingReadableGivesEmptyResults) {
    TempFolder scratch;
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", Fixture("verinfo_missing.exe")},
        {"missing folder", Fixture("no-such-folder\\verinfo_full.exe")},
        {"program without version resource", Fixture("verinfo_none.exe")},
        {"text file", scratch.Write("notes.txt", "Not a program, and no version resource.\r\n")},
        {"empty name", ""},
    };
    const char* names[] = {"FileVersion", "ProductName", "CompanyName", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TVESKVersionInfo vi(nullptr, false);
            vi.SetVersionPrecision(3); // reads the empty name: nothing
            vi.SetFileName(c.path);
            EXPECT_FALSE(vi.InfoExists());
            EXPECT_EQ(vi.VersionString(), "");
            EXPECT_EQ(vi.FileVersionMS(), 0);
            for (const char* name : names)
                EXPECT_EQ(vi.GetValue(name), "") << name;
        }
        {
            // After a good read: the results go empty, the unreached fields stay.
            TVESKVersionInfo vi(nullptr, false);
            vi.SetFileName(Fixture("verinfo_full.exe"));
            ASSERT_EQ(vi.GetValue("ProductName"), "Corvane Fixture");
            vi.SetFileName(c.path);
            EXPECT_EQ(vi.FileName(), ToWide(c.path));
            EXPECT_FALSE(vi.InfoExists());
            EXPECT_EQ(vi.VersionString(), "");
            for (const char* name : names)
                EXPECT_EQ(vi.GetValue(name), "") << name;
            EXPECT_EQ(vi.FileVersionMS(), 0x0002000A);
            EXPECT_EQ(vi.Language(), 0x0409);
        }
    }
}

// ---------------------------------------------------------------------------
// The setters' equality rules, observed by changing the file between two sets

TEST(VESKVersionInfoSetters, TheSamePrecisionDoesNotReadAgain) {
    TempFolder scratch;
    const std::string file = Put(scratch, "subject.exe", "verinfo_full.exe");
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(file);
    ASSERT_EQ(vi.VersionString(), "2.10.0.7");

    Put(scratch, "subject.exe", "verinfo_de.exe"); // now 3.1.4.1, translation 0407
    vi.SetVersionPrecision(4);
    EXPECT_EQ(vi.VersionString(), "2.10.0.7");
    EXPECT_EQ(vi.Language(), 0x0409);
    EXPECT_EQ(vi.GetValue("ProductName"), "Corvane Fixture");

    vi.SetVersionPrecision(3); // a change reads the file as it is now
    EXPECT_EQ(vi.VersionString(), "3.1.4");
    EXPECT_EQ(vi.Language(), 0x0407);
    EXPECT_EQ(vi.GetValue("ProductName"), "Corvane Deutsch");
}

TEST(VESKVersionInfoSetters, APrecisionReadThatStopsKeepsTheVersionString) {
    TempFolder scratch;
    const std::string file = Put(scratch, "subject.exe", "verinfo_full.exe");
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(file);
    ASSERT_EQ(vi.VersionString(), "2.10.0.7");

    // Stops after the fixed information (no translation table).
    Put(scratch, "subject.exe", "verinfo_notrans.exe");
    vi.SetVersionPrecision(2);
    EXPECT_TRUE(vi.InfoExists());
    EXPECT_EQ(vi.FileVersionMS(), 0x00010002);
    EXPECT_EQ(vi.VersionString(), "2.10.0.7");

    // Stops at once (the file is gone).
    ASSERT_TRUE(DeleteFileA(file.c_str()));
    vi.SetVersionPrecision(1);
    EXPECT_FALSE(vi.InfoExists());
    EXPECT_EQ(vi.VersionString(), "2.10.0.7");
    EXPECT_EQ(vi.GetValue("ProductName"), "");
}

TEST(VESKVersionInfoSetters, TheSameFileNameDoesNotReadAgainButOtherLetterCaseDoes) {
    TempFolder scratch;
    const std::string file = Put(scratch, "subject.exe", "verinfo_full.exe");
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(file);
    ASSERT_EQ(vi.VersionString(), "2.10.0.7");

    Put(scratch, "subject.exe", "verinfo_de.exe");
    vi.SetFileName(std::string(file)); // an equal string, not the stored one
    EXPECT_EQ(vi.FileName(), ToWide(file));
    EXPECT_EQ(vi.VersionString(), "2.10.0.7"); // neither emptied nor read
    EXPECT_EQ(vi.Language(), 0x0409);
    EXPECT_EQ(vi.GetValue("ProductName"), "Corvane Fixture");

    // The same file by another spelling: the comparison is case-sensitive,
    // so this reads (Wine finds the file whatever the case).
    const std::string upper = UpperFileName(file);
    ASSERT_NE(upper, file);
    vi.SetFileName(upper);
    EXPECT_EQ(vi.FileName(), ToWide(upper));
    EXPECT_EQ(vi.VersionString(), "3.1.4.1");
    EXPECT_EQ(vi.Language(), 0x0407);
    EXPECT_EQ(vi.GetValue("ProductName"), "Corvane Deutsch");

    // And back to the first spelling: a change again.
    Put(scratch, "subject.exe", "verinfo_max.exe");
    vi.SetFileName(file);
    EXPECT_EQ(vi.VersionString(), "65535.0.40000.1");
    EXPECT_EQ(vi.Language(), 0x0C0A);
}

TEST(VESKVersionInfoSetters, ANewFileNameEmptiesVersionStringBeforeReading) {
    TempFolder scratch;
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_full.exe"));
    ASSERT_EQ(vi.VersionString(), "2.10.0.7");
    // A file whose read stops before step 11 shows that the setter emptied it.
    vi.SetFileName(Put(scratch, "other.exe", "verinfo_notrans.exe"));
    EXPECT_EQ(vi.VersionString(), "");
    vi.SetFileName(Fixture("verinfo_de.exe"));
    EXPECT_EQ(vi.VersionString(), "3.1.4.1");
}

// ---------------------------------------------------------------------------
// Memory exhaustion

TEST(VESKVersionInfoFailure, MemoryExhaustedWhileReadingLeavesNoBuffer) {
    TVESKVersionInfo vi(nullptr, false);
    vi.SetFileName(Fixture("verinfo_full.exe"));
    ASSERT_EQ(vi.GetValue("ProductName"), "Corvane Fixture");
    {
        TFailArrayNew exhausted;
        vi.SetFileName(
            Fixture("verinfo_de.exe")); // noexcept: a leak of bad_alloc would end the program
    }
    EXPECT_TRUE(vi.InfoExists()); // the size query found a block; loading it never happened
    EXPECT_EQ(vi.VersionString(), "");
    EXPECT_EQ(vi.GetValue("ProductName"), "");
    EXPECT_EQ(vi.GetValue("FileVersion"), "");
    EXPECT_EQ(vi.Language(), 0x0409); // not reached: kept
    EXPECT_EQ(vi.FileVersionMS(), 0x0002000A);

    // With memory back, the next read works in full.
    vi.SetVersionPrecision(2);
    EXPECT_EQ(vi.VersionString(), "3.1");
    EXPECT_EQ(vi.GetValue("ProductName"), "Corvane Deutsch");
}

} // namespace
