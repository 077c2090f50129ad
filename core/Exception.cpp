/*
 * Builds failure messages from joined parts, the system's text and the error code, and throws them
 * as Exception with the caller's place. HandleException passes failures caught at callback
 * boundaries to the newest handler scope.
 */
#include "core/Exception.h"

#include <windows.h>

#include "core/SysErrorMessage.h"

Exception::Exception(std::string Message) : FMessage(std::move(Message)), FCode(0) {}

Exception::Exception(std::string Message, unsigned long Code, const char* File, unsigned Line)
    : FMessage(std::move(Message)), FCode(Code), FWhere(File, Line) {}

void RaiseLastError(std::initializer_list<std::string_view> What, const char* File, unsigned Line) {
    RaiseError(GetLastError(), What, File, Line);
}

void RaiseError(unsigned long Code, std::initializer_list<std::string_view> What, const char* File,
                unsigned Line) {
    std::string message;
    for (std::string_view part : What)
        message += part;
    // With no error code the message is What alone.
    if (Code != ERROR_SUCCESS) {
        const std::string text = SysErrorMessage(Code);
        // A COM failure reads as the platform writes it, in hexadecimal.
        std::string code = "0x00000000";
        // A failing HRESULT is written as eight hex digits from the right, so 0x80070005 keeps its
        // leading digits in place; any other code is decimal, as 1400 gives "1400".
        if (FAILED(static_cast<HRESULT>(Code)))
            for (size_t i = code.size(), c = Code; c; c >>= 4)
                code[--i] = "0123456789ABCDEF"[c & 15];
        else
            code = std::to_string(Code);
        // When the system has no text for the code, only the code in brackets follows What.
        message += (text.empty() ? "" : ": " + text) + " (error " + code + ")";
    }
    throw Exception(std::move(message), Code, File, Line);
}

void HandleException(std::exception_ptr Failure) noexcept {
    try {
        // An empty handler in the scope counts as none, and the failure is dropped.
        if (const TExceptionHandler* handler = TExceptionHandlerScope::Current();
            handler && *handler)
            (*handler)(Failure);
    } catch (...) {
        // Nowhere left to report to: the caller is a barrier before the system.
    }
}
