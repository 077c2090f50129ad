// The C and C++ run-times as the launcher links them: their error reports
// replaced by smaller ones of our own, in this program only.
//
// The library's error classes (length_error, out_of_range and their kin) keep
// their texts in a string type of their own, whose code, with the library's
// demangler, would make up more than a third of the launcher. The library
// throws them only on a program fault (an index out of range, a string that
// would not fit in memory); the launcher reports such a fault as any other
// failure, by the framework's exception with the library's text, so every
// handler that catches std::exception still sees it.

#include <cstdlib>
#include <new>
#include <string>

#include "core/Exception.h"

namespace std {

void __throw_bad_alloc() {
    throw std::bad_alloc();
}

void __throw_bad_array_new_length() {
    throw std::bad_array_new_length();
}

void __throw_logic_error(const char* What) {
    throw Exception(What);
}

void __throw_invalid_argument(const char* What) {
    throw Exception(What);
}

void __throw_length_error(const char* What) {
    throw Exception(What);
}

void __throw_out_of_range(const char* What) {
    throw Exception(What);
}

void __throw_bad_function_call() {
    throw Exception("bad_function_call");
}

// The format's arguments (positions and sizes) are left out of the text.
void __throw_out_of_range_fmt(const char* Format, ...) {
    throw Exception(Format);
}

} // namespace std

namespace __gnu_cxx {

// std::terminate ends the program at once. The library's own handler would
// write the exception's demangled type to a console this window program does
// not have.
void __verbose_terminate_handler() {
    std::abort();
}

} // namespace __gnu_cxx

// A domain or range error of the C library's mathematics gets the library's
// default handling. The start-up code's own handler would first write a
// report to a console this window program does not have.
extern "C" int _matherr(void*) {
    return 0;
}
