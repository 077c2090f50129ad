#pragma once
// Settings the whole process shares, set for a scope.

#include <utility>

// A setting the whole process shares (TExceptionHandlerScope: where failures
// go; TResourceInstanceScope: which module resources come from), set for as
// long as a scope lives: the newest scope alive gives the value. A scope that
// ends takes its value with it, in whatever order the scopes end, so the value
// before it comes back and no user's setting is undone, or one that has ended
// brought back, behind another's back. Scopes begin and end on one thread.
template <class Tag, class T> class TSettingScope {
public:
    explicit TSettingScope(T Value) : FValue(std::move(Value)), FOlder(Newest) { Newest = this; }
    ~TSettingScope() {
        for (TSettingScope** link = &Newest; *link; link = &(*link)->FOlder)
            if (*link == this) {
                *link = FOlder;
                break;
            }
    }
    TSettingScope(const TSettingScope&) = delete;
    TSettingScope& operator=(const TSettingScope&) = delete;

    // The value of the newest scope alive; nullptr while none is.
    static const T* Current() { return Newest ? &Newest->FValue : nullptr; }

private:
    static inline TSettingScope* Newest = nullptr;
    T FValue;
    TSettingScope* FOlder;
};
