/*
 * Gives writers a temporary file in the target's own folder and moves it over the target in
 * Commit. The constructor first rejects a target that is a folder or a read-only file, and the
 * destructor deletes the temporary file unless Commit succeeded.
 */
#include "kit/OutputFile.h"

#include <windows.h>

#include "core/Exception.h"
#include "kit/Utf8.h"

TOutputFile::TOutputFile(std::string Target) : FTarget(std::move(Target)) {
    DWORD attributes = GetFileAttributesW(Wide(FTarget).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Exception("cannot write " + FTarget + ": it is a folder");
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw Exception("cannot write " + FTarget + ": the file is read-only");
    size_t slash = FTarget.find_last_of("\\/");
    // The trailing slash is kept, so "C:\out\a.png" gives "C:\out\" and a bare name gives the
    // current folder; the temporary file thus shares the target's folder for the move.
    std::string folder = slash == std::string::npos ? "." : FTarget.substr(0, slash + 1);
    wchar_t temp[MAX_PATH];
    if (!GetTempFileNameW(Wide(folder).c_str(), L"ark", 0, temp))
        RaiseLastError({"cannot write to the folder ", folder});
    FTemp = Utf8(temp);
}

TOutputFile::~TOutputFile() {
    if (!FCommitted) {
        SetFileAttributesW(Wide(FTemp).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Wide(FTemp).c_str());
    }
}

void TOutputFile::Commit() {
    if (!MoveFileExW(Wide(FTemp).c_str(), Wide(FTarget).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseLastError({"cannot write ", FTarget});
    FCommitted = true;
}
