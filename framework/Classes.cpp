/*
 * Implements the string list's lookup for narrow and wide strings, and a thread wrapper over
 * CreateThread. The thread is created suspended and runs only after Start; an exception from its
 * body is caught in ThreadProc and stored, then handed back by WaitFor as a rethrow or by Join to
 * HandleException. The destructor joins a started thread and terminates one that never started.
 */
#include "framework/Classes.h"

#include <windows.h>

#include <utility>

#include "core/Component.h"
#include "core/SysErrorMessage.h"

namespace {
bool SameIgnoringCase(const std::string& A, const std::string& B) {
    // Equality in the user's locale with case ignored; lengths are passed, so no terminator is
    // needed and embedded nulls count.
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(),
                          static_cast<int>(A.size()), B.data(),
                          static_cast<int>(B.size())) == CSTR_EQUAL;
}
bool SameIgnoringCase(const std::wstring& A, const std::wstring& B) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(),
                          static_cast<int>(A.size()), B.data(),
                          static_cast<int>(B.size())) == CSTR_EQUAL;
}
} // namespace

template <class S> int TBasicStringList<S>::IndexOf(const S& Item) const {
    // Linear scan for the first match, or -1; with case sensitivity off, "ABC" matches "abc".
    for (int i = 0; i < Count(); ++i)
        if (FCaseSensitive ? FStrings[i] == Item : SameIgnoringCase(FStrings[i], Item))
            return i;
    return -1;
}

// IndexOf's body exists only in this file, so these two string types are the ones that link.
template class TBasicStringList<std::string>;
template class TBasicStringList<std::wstring>;

TThread::TThread() {
    // Suspended, so Execute cannot run before Start, after the derived object is fully built.
    FHandle.reset(CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr));
    if (!FHandle) {
        const DWORD error = GetLastError();
        // The text stays as callers and people have always known it: the
        // reason after it, the code on the exception.
        throw Exception("Thread creation error: " + SysErrorMessage(error), error);
    }
}

TThread::~TThread() {
    if (FStarted)
        Join();
    else
        TerminateThread(FHandle.get(), 0); // never ran any code of ours
}

void TThread::Start() {
    if (FStarted)
        return;
    // Set before resuming, so a second Start returns early and the destructor knows to join.
    FStarted = true;
    ResumeThread(FHandle.get());
}

void TThread::WaitFor() {
    WaitForSingleObject(FHandle.get(), INFINITE);
    // The exchange clears the stored failure, so it is rethrown once and later waits return
    // normally.
    if (FFailure)
        std::rethrow_exception(std::exchange(FFailure, nullptr));
}

void TThread::Join() noexcept {
    WaitForSingleObject(FHandle.get(), INFINITE);
    if (FFailure)
        HandleException(std::exchange(FFailure, nullptr));
}

bool TThread::Finished() const {
    // A zero timeout polls the handle without blocking.
    return WaitForSingleObject(FHandle.get(), 0) == WAIT_OBJECT_0;
}

DWORD WINAPI TThread::ThreadProc(LPVOID Self) {
    auto* thread = static_cast<TThread*>(Self);
    try {
        thread->Execute();
    } catch (...) {
        // Kept for WaitFor or Join instead of leaving the thread procedure.
        thread->FFailure = std::current_exception();
    }
    return 0;
}
