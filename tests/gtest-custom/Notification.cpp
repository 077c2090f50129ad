/*
 * A Windows manual-reset event backs the port header's Notification: Notify sets it and
 * WaitForNotification blocks until it is set, then returns at once for every later wait.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace testing::internal {

Notification::Notification() : FEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    GTEST_CHECK_(FEvent != nullptr) << "cannot make an event, error " << GetLastError();
}

Notification::~Notification() {
    CloseHandle(FEvent);
}

void Notification::Notify() {
    SetEvent(FEvent);
}

void Notification::WaitForNotification() {
    WaitForSingleObject(FEvent, INFINITE);
}

} // namespace testing::internal
