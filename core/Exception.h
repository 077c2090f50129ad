#pragma once
// The one exception type every layer raises, and where failures that escape a
// handler go.

#include <exception>
#include <functional>
#include <string>

// Raised for every failure the program reports; its text is shown to the user.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const { return FMessage; }

private:
    std::string FMessage;
};

// No C++ exception may cross a Win32 callback: window procedures and thread
// entries catch and call HandleException, which the application object
// directs to its error box.
using TExceptionHandler = std::function<void(std::exception_ptr)>;
void SetExceptionHandler(TExceptionHandler Handler);
// Called from inside catch blocks, so it never throws: a handler that fails
// in its turn is given up.
void HandleException(std::exception_ptr Failure) noexcept;
