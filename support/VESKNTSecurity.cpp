#include "support/VESKNTSecurity.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/Exception.h"
#include "core/Handles.h"
#include "core/SysErrorMessage.h"
#include "core/WindowsVersion.h"

namespace {

// advapi32 is reached through the import table, not loaded by name at run
// time: it is a known DLL, which the loader maps from the system folder only,
// so a planted advapi32.dll beside the launcher on the medium is never used.
const TSecurityApi gRealApi = {
    ::GetVersionExA,       ::OpenThreadToken,          ::OpenProcessToken,
    ::GetTokenInformation, ::AllocateAndInitializeSid, ::FreeSid,
    ::CloseHandle,
};

// The table of the newest scope, or the real one.
const TSecurityApi& Api() {
    const TSecurityApi* const* api = TSecurityApiScope::Current();
    return api ? **api : gRealApi;
}

void CloseToken(HANDLE Token) {
    Api().CloseHandle(Token);
}
void ReleaseSid(PSID Sid) {
    Api().FreeSid(Sid);
}

using TUniqueToken = TUniqueAny<HANDLE, CloseToken>;
using TUniqueSid = TUniqueAny<PSID, ReleaseSid>;
using TBuffer = std::unique_ptr<std::byte[]>;

// The token that judges the caller: the thread's own when it impersonates,
// else the process's; none when neither can be opened.
TUniqueToken OpenCallerToken() {
    TUniqueToken token;
    if (Api().OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.put()))
        return token;
    // Only a thread without a token of its own is judged by the process; any
    // other failure must not quietly swap in a different identity.
    if (GetLastError() != ERROR_NO_TOKEN ||
        !Api().OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return {};
    return token;
}

// The token's group list (a TOKEN_GROUPS), or none when it cannot be read
// whole: a count claiming more entries than were delivered is never walked.
TBuffer ReadGroups(HANDLE Token) {
    constexpr DWORD header = offsetof(TOKEN_GROUPS, Groups);
    DWORD size = 0;
    Api().GetTokenInformation(Token, TokenGroups, nullptr, 0, &size);
    if (size < header)
        return {};
    TBuffer buffer;
    try {
        buffer = std::make_unique<std::byte[]>(size);
    } catch (const std::bad_alloc&) {
        return {}; // an unreadable group list answers "no", as a failed read does
    }
    DWORD returned = 0;
    if (!Api().GetTokenInformation(Token, TokenGroups, buffer.get(), size, &returned))
        return {};
    returned = std::min(returned, size);
    DWORD count = 0;
    std::memcpy(&count, buffer.get(), sizeof count);
    if (returned < header || count > (returned - header) / sizeof(SID_AND_ATTRIBUTES))
        return {};
    return buffer;
}

// S-1-5-32-544, the built-in Administrators group; none when it cannot be made.
TUniqueSid MakeAdministratorsSid() {
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    TUniqueSid sid;
    if (!Api().AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                        DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, sid.put()))
        return {};
    return sid;
}

// Whether the token runs elevated; throws when that cannot be read.
bool IsElevated(HANDLE Token) {
    DWORD size = 0;
    Api().GetTokenInformation(Token, TokenElevation, nullptr, 0, &size);
    if (size == 0)
        throw Exception("Could not determine size of Elevation Token");
    // Room for the one value read, whatever size was reported.
    const DWORD room = std::max<DWORD>(size, sizeof(TOKEN_ELEVATION));
    const TBuffer buffer = std::make_unique<std::byte[]>(room);
    SetLastError(0);
    DWORD returned = 0;
    if (!Api().GetTokenInformation(Token, TokenElevation, buffer.get(), room, &returned)) {
        const DWORD error = GetLastError();
        // The text stays as callers and people have always known it: the
        // reason after it, the code on the exception.
        throw Exception("Error raised from call. " + SysErrorMessage(error), error);
    }
    TOKEN_ELEVATION elevation;
    std::memcpy(&elevation, buffer.get(), sizeof elevation);
    return elevation.TokenIsElevated != 0;
}

} // namespace

const TSecurityApi& RealSecurityApi() {
    return gRealApi;
}

// Always so on the systems the launcher runs on (Windows 7 on); asked as the
// administrator check's rule has it.
bool IsVistaOrLater() {
    OSVERSIONINFOA info;
    if (!ReadWindowsVersion(info, Api().GetVersionExA))
        return false;
    // A later platform family counts as NT here.
    return info.dwPlatformId >= VER_PLATFORM_WIN32_NT && VersionAtLeast(info, 6, 0);
}

bool IsAdmin(bool CheckElevation) {
    // Declared in this order so that every way out releases the SID, then the
    // group list, then the token.
    const TUniqueToken token = OpenCallerToken();
    if (!token)
        return false;
    const TBuffer groups = ReadGroups(token.get());
    if (!groups)
        return false;
    const TUniqueSid administrators = MakeAdministratorsSid();
    if (!administrators)
        return false; // membership cannot be shown without the group to look for

    const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(groups.get());
    const SID_AND_ATTRIBUTES* entries = list->Groups;
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        // The attributes are not looked at: a disabled or deny-only entry
        // still counts as membership; elevation decides under account control.
        if (!entries[i].Sid || !EqualSid(entries[i].Sid, administrators.get()))
            continue;
        if (!CheckElevation || !IsVistaOrLater())
            return true;
        return IsElevated(token.get());
    }
    return false;
}
