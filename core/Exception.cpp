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

void HandleException(std::exception_ptr Failure) noexcept {
    try {
        if (ExceptionHandler())
            ExceptionHandler()(Failure);
    } catch (...) {
        // Nowhere left to report to: the caller is a barrier before the system.
    }
}
