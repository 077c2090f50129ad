/*
 * Registers a window class only when GetClassInfoA finds none of that name in its module; failure
 * raises.
 */
#include "core/WindowClass.h"

#include "core/Exception.h"

void RegisterWindowClass(const WNDCLASSA& Class) {
    WNDCLASSA registered;
    if (!GetClassInfoA(Class.hInstance, Class.lpszClassName, &registered) &&
        !RegisterClassA(&Class))
        RaiseLastError({"Cannot register window class ", Class.lpszClassName});
}
