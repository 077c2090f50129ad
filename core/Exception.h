#pragma once
// The one exception type every layer raises, and where failures that escape a
// handler go.

#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/SettingScope.h"

// Where a failure was raised: the file (below the project's folder) and the
// line of the call, read as from the standard's source_location. The raise
// functions take them as default arguments, which the compiler fills in with
// the caller's place. It leaves out the function's name, which nothing reads
// and which would put a text in the launcher for every place that raises.
class TSourcePlace {
public:
    constexpr TSourcePlace() = default;
    constexpr TSourcePlace(const char* File, unsigned Line) : FFile(File), FLine(Line) {}
    constexpr const char* file_name() const { return FFile; }
    constexpr unsigned line() const { return FLine; }

private:
    const char* FFile = "";
    unsigned FLine = 0;
};

// Raised for every failure the program reports; its text is shown to the
// user. It keeps the platform's error code of the failure, for callers that
// act on it, and where it was raised, for whoever reads the failure later.
class Exception : public std::exception {
public:
    explicit Exception(std::string Message);
    Exception(std::string Message, unsigned long Code, const char* File = __builtin_FILE(),
              unsigned Line = __builtin_LINE());
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const { return FMessage; }
    // The platform's error code (a system error, an HRESULT); 0 for none.
    unsigned long Code() const { return FCode; }
    const TSourcePlace& Where() const { return FWhere; }

private:
    std::string FMessage;
    unsigned long FCode;
    TSourcePlace FWhere;
};

// Raises the failure of the platform call just made: What, its parts joined,
// then the system's text for the calling thread's last error and its code
// ("Cannot create window btnOK: Invalid window handle (error 1400)"); What
// alone when the call left no error. The code is read before anything else
// runs, so What comes in parts that are only joined after it. The exception
// keeps the code, and the caller's place.
[[noreturn]] void RaiseLastError(std::initializer_list<std::string_view> What,
                                 const char* File = __builtin_FILE(),
                                 unsigned Line = __builtin_LINE());
// The same for an error code a call answers itself (the registry's, COM's).
[[noreturn]] void RaiseError(unsigned long Code, std::initializer_list<std::string_view> What,
                             const char* File = __builtin_FILE(), unsigned Line = __builtin_LINE());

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
