#include "core/Exception.h"

namespace {
TExceptionHandler& ExceptionHandler() {
    static TExceptionHandler handler;
    return handler;
}
} // namespace

void SetExceptionHandler(TExceptionHandler Handler) {
    ExceptionHandler() = std::move(Handler);
}

void HandleException(std::exception_ptr Failure) {
    if (ExceptionHandler())
        ExceptionHandler()(Failure);
}
