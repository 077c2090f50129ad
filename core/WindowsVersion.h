#pragma once
// The running system's version.

#include <windows.h>

// Fills Info with the system's version through Query (the platform's own
// call, or a test's stand-in); false when it cannot be read.
using TVersionQuery = decltype(&::GetVersionExA);
bool ReadWindowsVersion(OSVERSIONINFOA& Info, TVersionQuery Query = ::GetVersionExA);
// The NT platform family.
bool IsNTPlatform(const OSVERSIONINFOA& Info);
// The version number is Major.Minor or later, whatever the platform.
bool VersionAtLeast(const OSVERSIONINFOA& Info, DWORD Major, DWORD Minor);
// The running system is of the NT family.
bool IsWinNT();
