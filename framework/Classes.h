#pragma once
// A list of 8-bit strings, and threads.

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "core/Handles.h"

// A list of strings of 8-bit (std::string) or wide (std::wstring) characters.
template <class S> class TBasicStringList {
public:
    // Lookups ignore case unless CaseSensitive is set; the list keeps its
    // order and its duplicates.
    explicit TBasicStringList(bool CaseSensitive = false) : FCaseSensitive(CaseSensitive) {}

    int Add(const S& Item) {
        FStrings.push_back(Item);
        return Count() - 1;
    }
    void Clear() { FStrings.clear(); }
    int Count() const { return static_cast<int>(FStrings.size()); }
    const S& Strings(int Index) const { return FStrings.at(Index); }
    // Index of the first entry equal to Item, or -1. Without case sensitivity
    // two entries are equal when the platform's comparison in the user's
    // locale, ignoring case, says so.
    int IndexOf(const S& Item) const;
    bool CaseSensitive() const { return FCaseSensitive; }

private:
    std::vector<S> FStrings;
    bool FCaseSensitive;
};

using TStringList = TBasicStringList<std::string>;
// File paths, which keep characters of any script.
using TWideStringList = TBasicStringList<std::wstring>;

// A thread of its own. The platform thread is made suspended; a derived class
// calls Start at the end of its constructor, once its object is complete, and
// calls Join in its destructor, before its part of the object is gone (the
// base destructor would be too late: the body may still be running).
class TThread {
public:
    TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // Waits for a started thread to end.
    virtual ~TThread();

    void Start();
    // Waits until the thread's body has returned, and raises on the waiting
    // thread the failure that escaped the body, once.
    void WaitFor();
    bool Finished() const;

protected:
    // The thread's body; a failure that escapes it is kept for WaitFor.
    virtual void Execute() = 0;
    // Waits as WaitFor does, for destructors: a failure that nobody waited
    // for goes to the application's error handling, on the calling thread.
    void Join() noexcept;

private:
    static DWORD WINAPI ThreadProc(LPVOID Self);

    TUniqueHandle FHandle;
    bool FStarted = false;
    // Written by the thread before it ends, read once it has.
    std::exception_ptr FFailure;
};
