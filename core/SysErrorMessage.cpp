/*
 * Gets the system's wide text for an error and converts it into the code page set by the newest
 * TErrorTextCodePageScope, or the system's own when no scope is alive, then trims trailing blanks,
 * line breaks and full stops.
 */
#include "core/SysErrorMessage.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/Handles.h"

namespace {
void ReleaseLocal(wchar_t* Text) {
    LocalFree(Text);
}
using TUniqueLocalText = TUniqueAny<wchar_t*, ReleaseLocal>;
} // namespace

std::string SysErrorMessage(DWORD Error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const TUniqueLocalText owner(text);
    if (length == 0 || !text)
        return {};
    const UINT* codePage = TErrorTextCodePageScope::Current();
    std::string message =
        ToAnsi(std::wstring(text, std::min<DWORD>(length, 255)), codePage ? *codePage : CP_ACP);
    while (!message.empty() &&
           (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}
