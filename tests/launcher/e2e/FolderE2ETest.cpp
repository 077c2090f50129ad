// A medium in a folder whose name the system's code page cannot write behaves
// as one in a plain folder: CTest runs this for a Russian user on a Western
// system (a Cyrillic folder, the Russian file in Windows-1251 on a system of
// Windows-1252), on a Russian system (a German folder) and on a Western one.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "core/CodePage.h"
#include "tests/common/LauncherProcess.h"

namespace {

// Folder names in several scripts: the first that the system's code page
// cannot write is the one tested.
std::wstring FolderOutsideTheCodePage() {
    for (const wchar_t* name : {L"Медиум Ω", L"Müller Übung"}) {
        BOOL lost = FALSE;
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, nullptr, 0, nullptr, &lost);
        if (lost)
            return name;
    }
    return {};
}

// What each language's file says, in its own code page; the target lies in a
// folder named in that language.
struct TLanguage {
    const char* Code;
    UINT CodePage;
    const wchar_t* Welcome;
    const wchar_t* TargetFolder;
};
const TLanguage Languages[] = {
    {"en", 1252, L"Thank you for choosing Corvane ©", L"Einrichtung Ü"},
    {"ru", 1251, L"Спасибо, что выбрали Corvane", L"Установка"},
};

std::string Utf8(const std::wstring& Text) {
    return ToAnsi(Text, CP_UTF8);
}

void WriteWide(const std::wstring& Path, const std::string& Bytes) {
    for (size_t slash = Path.find(L'\\', 3); slash != std::wstring::npos;
         slash = Path.find(L'\\', slash + 1))
        CreateDirectoryW(Path.substr(0, slash).c_str(), nullptr);
    TUniqueFile f(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!f)
        throw std::runtime_error("cannot write " + Utf8(Path));
    DWORD written = 0;
    WriteFile(f.get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr);
}

// A medium below Root in a folder of the name: the launcher, a configuration
// file for each language whose install button starts a probe in the
// language's target folder and is tracked (its web-package entry written in
// other letter case), and whose Exit closes.
class Medium {
public:
    Medium(const TempFolder& Root, const std::wstring& Name)
        : FFolder(ToWide(Root.Path()) + Name + L"\\") {
        CreateDirectoryW(FFolder.c_str(), nullptr);
        if (!CopyFileW(ToWide(WindowsPath(AUTORUN_EXE)).c_str(), Exe().c_str(), FALSE))
            throw std::runtime_error("cannot copy the launcher");
        for (const TLanguage& l : Languages) {
            CreateDirectoryW((FFolder + l.TargetFolder).c_str(), nullptr);
            if (!CopyFileW(ToWide(WindowsPath(PROBE_EXE)).c_str(),
                           (FFolder + l.TargetFolder + L"\\Setup.exe").c_str(), FALSE))
                throw std::runtime_error("cannot copy the probe");
            const std::wstring target = std::wstring(l.TargetFolder) + L"\\Setup.exe";
            std::wstring upper = target;
            CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
            const std::wstring text = L"[WELCOME]\r\nPRODUCT=Corvane\r\nWELCOME1=" +
                                      std::wstring(l.Welcome) +
                                      L"\r\n[btnInstall]\r\nCAPTION=Install\r\nPATH=" + target +
                                      L"\r\nCLOSE=1\r\n[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n"
                                      L"[PackageForTheWeb]\r\nPATH1=" +
                                      upper + L"\r\n";
            WriteWide(FFolder + L"Autorun\\Autorun_" + ToWide(l.Code) + L".ini",
                      ToAnsi(text, l.CodePage));
        }
    }

    const std::wstring& Folder() const { return FFolder; }
    std::wstring Exe() const { return FFolder + L"AutoRun.exe"; }
    // The probes' start records in Sub, in UTF-8.
    std::vector<std::string> Started(const std::wstring& Sub) const {
        std::vector<std::string> records;
        WIN32_FIND_DATAW fd;
        if (TUniqueFind h{FindFirstFileW((FFolder + Sub + L"\\probe-*.started").c_str(), &fd)})
            do {
                TUniqueFile f(CreateFileW((FFolder + Sub + L"\\" + fd.cFileName).c_str(),
                                          GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
                char buffer[4096];
                DWORD n = 0;
                ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr);
                records.emplace_back(buffer, n);
            } while (FindNextFileW(h.get(), &fd));
        return records;
    }
    void Release(const std::wstring& Sub) const { WriteWide(FFolder + Sub + L"\\release-all", ""); }

private:
    std::wstring FFolder;
};

// The language whose file the launcher takes here.
const TLanguage& UsersLanguage() {
    char code[16] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, code, sizeof code);
    for (const TLanguage& l : Languages)
        if (std::string(code) == l.Code)
            return l;
    return Languages[0];
}

TEST(MediumFolder, ANameTheCodePageCannotWriteBehavesAsAPlainOne) {
    const std::wstring name = FolderOutsideTheCodePage();
    ASSERT_FALSE(name.empty()) << "every folder name fits this system's code page";
    const TLanguage& language = UsersLanguage();
    TempFolder root;
    const Medium plain(root, L"Medium"), odd(root, name);

    std::vector<DWORD> plainPicture;
    {
        TLauncherWindow app(plain.Exe());
        plainPicture = StillClientPicture(app.Window());
        InputKey(VK_ESCAPE, false);
        InputKey(VK_ESCAPE, true);
        ASSERT_TRUE(app.EndsWithin(20000)) << "Escape clicks Exit, which closes";
    }
    {
        // The same texts, version and captions, in the same fonts.
        TLauncherWindow app(odd.Exe());
        const std::vector<DWORD> oddPicture = StillClientPicture(app.Window());
        ASSERT_EQ(oddPicture.size(), plainPicture.size());
        EXPECT_EQ(std::mismatch(oddPicture.begin(), oddPicture.end(), plainPicture.begin()).first -
                      oddPicture.begin(),
                  static_cast<ptrdiff_t>(oddPicture.size()))
            << "the first pixel that differs";
        InputKey(VK_ESCAPE, false);
        InputKey(VK_ESCAPE, true);
        EXPECT_TRUE(app.EndsWithin(20000)) << "Escape clicks Exit, which closes";
        EXPECT_EQ(app.ExitCode(), 0u);
    }
    {
        // The target, written in the file's code page, below the odd folder:
        // started, tracked (the list names it in capitals), and waited for.
        TLauncherWindow app(odd.Exe());
        app.Click(InstallButton);
        ASSERT_EQ(WaitUntil([&] { return odd.Started(language.TargetFolder).size(); }), 1u);
        const std::string record = odd.Started(language.TargetFolder)[0];
        EXPECT_EQ(record.substr(0, record.find("\r\n")),
                  Utf8(odd.Folder() + language.TargetFolder + L"\\Setup.exe"));
        EXPECT_TRUE(app.RunsHidden()) << "hidden while its tracked program runs";
        odd.Release(language.TargetFolder);
        EXPECT_TRUE(app.EndsWithin(20000)) << "ends with its tracked program";
        EXPECT_EQ(app.ExitCode(), 0u);
    }
}

} // namespace
