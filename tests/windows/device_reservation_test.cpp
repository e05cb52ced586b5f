// Reservations over the real Win32 kernel objects: another holder is refused
// with its process ID, and a holder that ends without letting go frees the
// device. A second thread stands in for the other process: a mutex owned by
// one thread is refused to every other.
#include <gtest/gtest.h>

#include <thread>

#include "platform/backend.h"

namespace {

constexpr const char* kPath = "\\\\?\\hid#vid_0912&pid_a077#7&reservation-test&0&0000#{4d1e55b2}";

TEST(Win32Reservation, AnotherHolderIsRefusedWithItsProcessId)
{
    HANDLE held = INVALID_HANDLE_VALUE;
    HANDLE reserved = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        held = platform::NativeBackend().ReserveDevice(kPath, nullptr);
        ::SetEvent(reserved);
        ::WaitForSingleObject(done, INFINITE);
        platform::NativeBackend().ReleaseDevice(held);
    });
    ::WaitForSingleObject(reserved, INFINITE);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    DWORD by = 0;
    EXPECT_EQ(platform::NativeBackend().ReserveDevice(kPath, &by), INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::NativeBackend().GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(by, ::GetCurrentProcessId());

    ::SetEvent(done);
    holder.join();
    const HANDLE mine = platform::NativeBackend().ReserveDevice(kPath, &by);
    EXPECT_NE(mine, INVALID_HANDLE_VALUE) << "free again once released";
    EXPECT_TRUE(platform::NativeBackend().ReleaseDevice(mine));
    ::CloseHandle(reserved);
    ::CloseHandle(done);
}

TEST(Win32Reservation, AHolderThatEndsWithoutLettingGoFreesTheDevice)
{
    // The thread ends owning the mutex; its reservation record is never released.
    std::thread holder([] { platform::NativeBackend().ReserveDevice(kPath, nullptr); });
    holder.join();
    const HANDLE mine = platform::NativeBackend().ReserveDevice(kPath, nullptr);
    EXPECT_NE(mine, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform::NativeBackend().ReleaseDevice(mine));
}

}  // namespace
