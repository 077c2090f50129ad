#pragma once
// A function run on a thread of its own, through the framework's thread: the
// standard library of this toolchain has no threads. The destructor waits for
// the function to return.

#include <functional>
#include <utility>

#include "framework/Classes.h"

class TestThread : public TThread {
public:
    explicit TestThread(std::function<void()> Body) : FBody(std::move(Body)) { Start(); }
    ~TestThread() override { Join(); }

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};
