/*
 * Reads the system version through a replaceable query and answers platform and minimum-version
 * questions from it.
 */
#include "core/WindowsVersion.h"

bool ReadWindowsVersion(OSVERSIONINFOA& Info, TVersionQuery Query) {
    Info = OSVERSIONINFOA{};
    Info.dwOSVersionInfoSize = sizeof Info;
    return Query(&Info) != FALSE;
}

bool IsNTPlatform(const OSVERSIONINFOA& Info) {
    return Info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool VersionAtLeast(const OSVERSIONINFOA& Info, DWORD Major, DWORD Minor) {
    // The major number decides first: 10.0 tested against 6.1 passes without comparing minors.
    return Info.dwMajorVersion > Major ||
           (Info.dwMajorVersion == Major && Info.dwMinorVersion >= Minor);
}

bool IsWinNT() {
    OSVERSIONINFOA info;
    return ReadWindowsVersion(info) && IsNTPlatform(info);
}
