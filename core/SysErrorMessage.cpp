#include "core/SysErrorMessage.h"

#include <algorithm>

#include "core/Handles.h"

namespace {
void ReleaseLocal(char* Text) {
    LocalFree(Text);
}
using TUniqueLocalText = TUniqueAny<char*, ReleaseLocal>;
} // namespace

std::string SysErrorMessage(DWORD Error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    const TUniqueLocalText owner(text);
    if (length == 0 || !text)
        return {};
    std::string message(text, std::min<DWORD>(length, 255));
    while (!message.empty() &&
           (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}
