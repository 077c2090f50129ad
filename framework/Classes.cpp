#include "framework/Classes.h"

#include "framework/Component.h"

#include <windows.h>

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

std::string SysErrorMessage(DWORD Error) {
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, Error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string s(text ? text : "", n);
    if (text)
        LocalFree(text);
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s;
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
