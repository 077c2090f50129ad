#pragma once
// googletest's place for a platform's own pieces, found before its own empty
// one. Its Notification, which holds back the threads of its threading
// helpers until they may start, is built on std::mutex, which GCC's run-time
// with Windows threads does not have; this one waits on an event.

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification();
    ~Notification();
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Lets every waiting thread, and every later one, go on.
    void Notify();
    void WaitForNotification();

private:
    void* FEvent; // a manual-reset event; no <windows.h> in googletest's headers
};

} // namespace testing::internal
