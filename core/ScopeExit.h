#pragma once
// An action run at the end of a scope.

#include <utility>

// Runs an action at the end of the scope, on every way out:
// TScopeExit restore([&] { Field = Previous; });
template <class F> class TScopeExit {
public:
    explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F FAction;
};
