#pragma once
// Window classes, each registered once.

#include <windows.h>

// Registers Class unless its module already has a class of its name: each
// class once, by its first window, and again after a window that could not
// be made. Raises with the system's reason.
void RegisterWindowClass(const WNDCLASSA& Class);
