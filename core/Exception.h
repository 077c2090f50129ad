#pragma once
// The one exception type every layer raises, and where failures that escape a
// handler go.

#include <exception>
#include <functional>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>

#include "core/SettingScope.h"

// Raised for every failure the program reports; its text is shown to the
// user. It keeps the platform's error code of the failure, for callers that
// act on it, and where it was raised, for whoever reads the failure later.
class Exception : public std::exception {
public:
    explicit Exception(std::string Message);
    Exception(std::string Message, unsigned long Code,
              std::source_location Where = std::source_location::current());
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const { return FMessage; }
    // The platform's error code (a system error, an HRESULT); 0 for none.
    unsigned long Code() const { return FCode; }
    const std::source_location& Where() const { return FWhere; }

private:
    std::string FMessage;
    unsigned long FCode;
    std::source_location FWhere;
};

// Raises the failure of the platform call just made: What, its parts joined,
// then the system's text for the calling thread's last error and its code
// ("Cannot create window btnOK: Invalid window handle (error 1400)"); What
// alone when the call left no error. The code is read before anything else
// runs, so What comes in parts that are only joined after it. The exception
// keeps the code, and the caller's place.
[[noreturn]] void RaiseLastError(std::initializer_list<std::string_view> What,
                                 std::source_location Where = std::source_location::current());
// The same for an error code a call answers itself (the registry's, COM's).
[[noreturn]] void RaiseError(unsigned long Code, std::initializer_list<std::string_view> What,
                             std::source_location Where = std::source_location::current());

// No C++ exception may cross a Win32 callback: window procedures and thread
// entries catch and call HandleException, which the application object
// directs to its error box: the handler of the newest scope alive takes
// them, and one without a handler drops them (a host that reports failures
// its own way).
using TExceptionHandler = std::function<void(std::exception_ptr)>;
using TExceptionHandlerScope = TSettingScope<struct TExceptionHandlerTag, TExceptionHandler>;
// Called from inside catch blocks, so it never throws: a handler that fails
// in its turn is given up.
void HandleException(std::exception_ptr Failure) noexcept;
