#include "core/ExecutablePath.h"

#include <windows.h>

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) { // a full buffer means the path may have been cut
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) // longer than any Windows path
            return {};
        path.resize(path.size() * 2);
    }
}

std::wstring ExecutableFolder() {
    std::wstring folder = ExecutablePath();
    folder.resize(folder.find_last_of(L"\\:") + 1); // nothing when there is no folder
    if (folder.empty() || folder.back() != L'\\')
        folder += L"\\";
    return folder;
}
