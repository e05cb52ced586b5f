// Reservations over the real Win32 kernel objects, between two processes of
// ours: another holder is refused with its process ID, a holder that ends
// without letting go frees the device, and a name the system will not give
// a mutex is a refusal, never a run without one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/windows/owned_handle.h"

namespace {

using platform::win32::OwnedHandle;

constexpr const char* kPath = "\\\\?\\hid#vid_0912&pid_a077#7&reservation-test&0&0000#{4d1e55b2}";
// The names the reservation gives its objects for kPath.
constexpr const char* kMutexName = "Global\\NELD_UPDATER.reservation.//?/hid#vid_0912&pid_a077#7&reservation-test&0&0000#{4d1e55b2}";
constexpr const char* kHolderProgram = "neld_reservation_holder.exe";
constexpr DWORD kStartLimitMs = 30000;
constexpr DWORD kNoOne = 0;

std::string BesideThisProgram(const char* file)
{
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    return path.substr(0, path.find_last_of("\\/") + 1) + file;
}

// Another process of ours holding the reservation of kPath until it is let go or killed.
class HolderProcess {
public:
    HolderProcess()
        : readyName_(EventName("ready")),
          doneName_(EventName("done")),
          ready_(::CreateEventA(nullptr, TRUE, FALSE, readyName_.c_str())),
          done_(::CreateEventA(nullptr, TRUE, FALSE, doneName_.c_str()))
    {
        std::string command =
            "\"" + BesideThisProgram(kHolderProgram) + "\" \"" + kPath + "\" " + readyName_ + " " + doneName_;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
            return;
        *process_.Out() = started.hProcess;
        ::CloseHandle(started.hThread);
        id_ = started.dwProcessId;
        const HANDLE either[] = {ready_.Get(), process_.Get()};
        holding_ = ::WaitForMultipleObjects(2, either, FALSE, kStartLimitMs) == WAIT_OBJECT_0;
    }
    ~HolderProcess() { LetGo(); }

    bool Holding() const { return holding_; }
    DWORD Id() const { return id_; }
    void LetGo()
    {
        if (!process_.Valid()) return;
        ::SetEvent(done_.Get());
        ::WaitForSingleObject(process_.Get(), kStartLimitMs);
    }
    void Kill()
    {
        ::TerminateProcess(process_.Get(), 1);
        ::WaitForSingleObject(process_.Get(), kStartLimitMs);
    }

private:
    static std::string EventName(const char* what)
    {
        return "Local\\neld-reservation-test-" + std::string(what) + "-" + std::to_string(::GetCurrentProcessId());
    }

    const std::string readyName_, doneName_;
    OwnedHandle ready_, done_, process_;
    DWORD id_ = 0;
    bool holding_ = false;
};

// What a reservation attempt of kPath met: the error and the holder told.
struct Met {
    DWORD error;
    DWORD holder;
};

Met TryToReserve()
{
    DWORD holder = 0;
    const HANDLE mine = platform::NativeBackend().ReserveDevice(kPath, &holder);
    if (mine == INVALID_HANDLE_VALUE) return {platform::NativeBackend().GetLastError(), holder};
    EXPECT_TRUE(platform::NativeBackend().ReleaseDevice(mine));
    return {ERROR_SUCCESS, holder};
}

TEST(Win32Reservation, WhatAnotherProgramLeavesOnTheNameDecidesBusyOrRefused)
{
    struct Case {
        const char* name;
        // Makes the obstacle and says what the attempt should meet while it stands.
        std::function<std::shared_ptr<void>(Met&)> obstacle;
    };
    const Case cases[] = {
        {"another process of ours holds it",
         [](Met& expected) {
             auto holder = std::make_shared<HolderProcess>();
             EXPECT_TRUE(holder->Holding()) << "the holder did not start";
             expected = {ERROR_BUSY, holder->Id()};
             return holder;
         }},
        {"a mutex that lets no one else open it",
         [](Met& expected) {
             // An empty list of who may: not even its own user may wait on it.
             SECURITY_DESCRIPTOR closed{};
             ::InitializeSecurityDescriptor(&closed, SECURITY_DESCRIPTOR_REVISION);
             ACL empty{};
             ::InitializeAcl(&empty, sizeof empty, ACL_REVISION);
             ::SetSecurityDescriptorDacl(&closed, TRUE, &empty, FALSE);
             SECURITY_ATTRIBUTES attributes{sizeof attributes, &closed, FALSE};
             expected = {ERROR_BUSY, kNoOne};
             return std::make_shared<OwnedHandle>(::CreateMutexA(&attributes, FALSE, kMutexName));
         }},
        {"an object of another kind under the mutex's name",
         [](Met& expected) {
             expected = {ERROR_INVALID_HANDLE, kNoOne};
             return std::make_shared<OwnedHandle>(::CreateEventA(nullptr, TRUE, FALSE, kMutexName));
         }},
    };
    for (const Case& c : cases) {
        Met expected{};
        {
            const std::shared_ptr<void> standing = c.obstacle(expected);
            const Met met = TryToReserve();
            EXPECT_EQ(met.error, expected.error) << c.name;
            EXPECT_EQ(met.holder, expected.holder) << c.name;
        }
        EXPECT_EQ(TryToReserve().error, static_cast<DWORD>(ERROR_SUCCESS)) << c.name << ": free once it is gone";
    }
}

TEST(Win32Reservation, AHolderThatEndsWithoutLettingGoFreesTheDevice)
{
    HolderProcess killed;
    ASSERT_TRUE(killed.Holding());
    killed.Kill();
    EXPECT_EQ(TryToReserve().error, static_cast<DWORD>(ERROR_SUCCESS)) << "a killed holder";

    // The thread ends owning the mutex; its reservation record is never released.
    std::thread holder([] { platform::NativeBackend().ReserveDevice(kPath, nullptr); });
    holder.join();
    EXPECT_EQ(TryToReserve().error, static_cast<DWORD>(ERROR_SUCCESS)) << "a thread that ended";
}

}  // namespace
