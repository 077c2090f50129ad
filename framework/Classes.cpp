#include "framework/Classes.h"

#include <windows.h>

#include "core/Component.h"
#include "core/Platform.h"

int TStringList::Add(const std::string& S) {
    FStrings.push_back(S);
    return Count() - 1;
}

int TStringList::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& item = FStrings[i];
        bool equal = FCaseSensitive
                         ? item == S
                         : CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, item.data(),
                                          static_cast<int>(item.size()), S.data(),
                                          static_cast<int>(S.size())) == CSTR_EQUAL;
        if (equal)
            return i;
    }
    return -1;
}

TThread::TThread() {
    FHandle.reset(CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr));
    if (!FHandle)
        throw Exception("Thread creation error: " + SysErrorMessage(GetLastError()));
}

TThread::~TThread() {
    if (FStarted)
        WaitFor();
    else
        TerminateThread(FHandle.get(), 0); // never ran any code of ours
}

void TThread::Start() {
    if (FStarted)
        return;
    FStarted = true;
    ResumeThread(FHandle.get());
}

void TThread::WaitFor() {
    WaitForSingleObject(FHandle.get(), INFINITE);
}

bool TThread::Finished() const {
    return WaitForSingleObject(FHandle.get(), 0) == WAIT_OBJECT_0;
}

DWORD WINAPI TThread::ThreadProc(LPVOID Self) {
    try {
        static_cast<TThread*>(Self)->Execute();
    } catch (...) {
        HandleException(std::current_exception());
    }
    return 0;
}
