#pragma once
// Unit VESKNTSecurity: does the current user hold administrator rights, and,
// under user account control, does the program run with its elevated token?

#include <windows.h>

#include "core/SettingScope.h"

// True when the platform is the NT family at version 6 or later; false also
// when the version cannot be read.
bool IsVistaOrLater();

// True when the calling thread's token (or, for a thread without one, the
// process token) lists the built-in Administrators group, whatever that
// entry's attributes, and, when CheckElevation is true on NT 6 or later, the
// token is elevated. A token or group list that cannot be read answers false.
// Throws Exception when the elevation of a member's token cannot be read;
// the token, its groups and the SID are released first either way.
bool IsAdmin(bool CheckElevation);

// The platform calls behind the two checks. Production uses the real ones;
// the table exists only so a test can swap in its own, because Wine cannot
// produce the cases that matter here: a non-member, deny-only or non-elevated
// token, an elevation size of 0 or a failed read, a thread with no token or
// a thread-token call failing otherwise, an NT version before 6.
// Each typed as the platform declares it.
struct TSecurityApi {
    decltype(&::GetVersionExA) GetVersionExA;
    decltype(&::OpenThreadToken) OpenThreadToken;
    decltype(&::OpenProcessToken) OpenProcessToken;
    decltype(&::GetTokenInformation) GetTokenInformation;
    decltype(&::AllocateAndInitializeSid) AllocateAndInitializeSid;
    decltype(&::FreeSid) FreeSid;
    decltype(&::CloseHandle) CloseHandle;
};

// The real platform calls.
const TSecurityApi& RealSecurityApi();

// Puts a table in place of the real calls for the life of a scope (tests only).
using TSecurityApiScope = TSettingScope<struct TSecurityApiTag, const TSecurityApi*>;
