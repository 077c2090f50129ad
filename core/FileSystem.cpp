/*
 * Reads and writes files whole through wide-character paths, and tests whether a path names an
 * existing file or an existing folder. The public overloads turn the path into wide characters for
 * the system call and into a narrow name for messages: a narrow path is shown as given, a wide one
 * in UTF-8. Both helpers hold the file in a TUniqueFile, so the handle is closed on every way out,
 * including when RaiseLastError leaves.
 */
#include "core/FileSystem.h"

#include <windows.h>

#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/Handles.h"

namespace {

// Shown names the file in messages.
std::string ReadFileBytes(const std::wstring& Path, std::string_view Shown) {
    // Sharing read, write and delete lets the file be read while another program holds it open.
    TUniqueFile file(CreateFileW(Path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!file)
        RaiseLastError({"cannot read ", Shown});
    std::string bytes;
    char buffer[65536];
    // Each pass appends the bytes of the read before it, and a read of zero bytes ends the file: a
    // 70000-byte file takes reads of 65536, 4464 and then 0.
    for (DWORD n;; bytes.append(buffer, n)) {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr))
            RaiseLastError({"cannot read ", Shown}); // never a part of the file as the whole
        if (n == 0)
            return bytes;
    }
}

void WriteFileBytes(const std::wstring& Path, std::string_view Shown, const std::string& Bytes) {
    // CREATE_ALWAYS empties an existing file before the write, and no sharing is allowed while it
    // is open.
    TUniqueFile file(
        CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // A write that takes fewer bytes than asked also counts as a failure.
    if (!file ||
        !WriteFile(file.get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr) ||
        written != Bytes.size())
        RaiseLastError({"cannot write ", Shown});
}

} // namespace

std::string ReadWholeFile(const std::string& Path) {
    return ReadFileBytes(ToWide(Path), Path);
}

std::string ReadWholeFile(const std::wstring& Path) {
    return ReadFileBytes(Path, ToAnsi(Path, CP_UTF8));
}

void WriteWholeFile(const std::string& Path, const std::string& Bytes) {
    WriteFileBytes(ToWide(Path), Path, Bytes);
}

void WriteWholeFile(const std::wstring& Path, const std::string& Bytes) {
    WriteFileBytes(Path, ToAnsi(Path, CP_UTF8), Bytes);
}

bool FileExists(const std::wstring& Path) {
    const DWORD attributes = GetFileAttributesW(Path.c_str());
    // Any error, a missing path among them, gives INVALID_FILE_ATTRIBUTES and so false.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& Path) {
    const DWORD attributes = GetFileAttributesW(Path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
