// The core over the real Win32 services (Wine's, in CI): HID.DLL loaded at
// run time and called with the right convention, SetupAPI given the record
// sizes the core writes, real device handles and 16-bit device strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/device_port.h"
#include "platform/forwarding_backend.h"
#include "protocol/Usb_trans.h"

namespace {

const GUID kHidClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr DWORD kInterfaceDataSize64Bit = 32;

// The device paths of the present HID interfaces, read the way the core reads them.
std::vector<std::string> PresentHidPaths()
{
    std::vector<std::string> paths;
    const platform::UniqueDeviceInfoSet set(
        platform::SetupDiGetClassDevsA(&kHidClass, nullptr, nullptr, ENUMERATION_FLAGS));
    SP_DEVICE_INTERFACE_DATA record{};
    record.cbSize = INTERFACE_DATA_SIZE_FIELD;
    for (DWORD index = 0; platform::SetupDiEnumDeviceInterfaces(set.get(), nullptr, &kHidClass, index, &record);
         ++index) {
        DWORD required = 0;
        EXPECT_FALSE(platform::SetupDiGetDeviceInterfaceDetailA(set.get(), &record, nullptr, 0, &required, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        std::vector<char> buffer(required);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
        detail->cbSize = DETAIL_DATA_SIZE_FIELD;
        EXPECT_TRUE(
            platform::SetupDiGetDeviceInterfaceDetailA(set.get(), &record, detail, required, &required, nullptr));
        paths.emplace_back(detail->DevicePath);
    }
    return paths;
}

TEST(Win32Hid, LibraryLoadsHidDllAndFetchesTheHidClass)
{
    const NeldHidLibrary library;
    EXPECT_TRUE(library.HidLoaded());
    EXPECT_EQ(std::memcmp(&library.HidGuid(), &kHidClass, sizeof(GUID)), 0);
}

TEST(Win32Hid, SetupApiTakesThe32BitRecordSizes)
{
    const std::vector<std::string> paths = PresentHidPaths();
    if (paths.empty()) GTEST_SKIP() << "this system has no HID interface";
    for (const std::string& path : paths) EXPECT_EQ(path.rfind("\\\\?\\hid#", 0), 0u) << path;

    // The size of the 64-bit record is refused: the field must say 28 here.
    const platform::UniqueDeviceInfoSet set(
        platform::SetupDiGetClassDevsA(&kHidClass, nullptr, nullptr, ENUMERATION_FLAGS));
    SP_DEVICE_INTERFACE_DATA record{};
    record.cbSize = kInterfaceDataSize64Bit;
    EXPECT_FALSE(platform::SetupDiEnumDeviceInterfaces(set.get(), nullptr, &kHidClass, 0, &record));
}

TEST(Win32Hid, APortIsAskedOfSetupApiAndAnAbsentInterfaceHasNone)
{
    EXPECT_EQ(platform::PortOfDevicePath("\\\\?\\hid#vid_0912&pid_a077#7&0&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}"), "");
    EXPECT_EQ(platform::PortOfDevicePath(""), "");
    // Whatever this system's interfaces are plugged into, asking never fails.
    for (const std::string& path : PresentHidPaths()) platform::PortOfDevicePath(path);
}

TEST(Win32Hid, WithoutANeldEveryInterfaceIsWalkedAndNoneListed)
{
    NeldHidLibrary library;
    BindLibrary(&library);
    EXPECT_EQ(library.Enumerate(), static_cast<std::int32_t>(PresentHidPaths().size()));
    EXPECT_TRUE(library.DevicePaths().empty());
    EXPECT_FALSE(FindTargetDevice());
    EXPECT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 0);
    BindLibrary(nullptr);
}

// Shows one real HID interface under the NELD vendor and product, so the
// library lists it and talks to it through the real services.
class DisguisingBackend final : public platform::ForwardingBackend {
public:
    DisguisingBackend(std::string realIds, std::string shownIds)
        : ForwardingBackend(platform::NativeBackend()), real_(std::move(realIds)), shown_(std::move(shownIds))
    {
    }

    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* record,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size, DWORD* required,
                                          SP_DEVINFO_DATA* info) override
    {
        const BOOL ok = inner().SetupDiGetDeviceInterfaceDetailA(set, record, detail, size, required, info);
        if (ok && detail != nullptr) Swap(detail->DevicePath, real_, shown_);
        return ok;
    }
    HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                       HANDLE templateFile) override
    {
        std::string path = name;
        Swap(&path[0], shown_, real_);
        opened.push_back(path);
        return inner().CreateFileA(path.c_str(), access, share, security, creation, flags, templateFile);
    }
    BOOL CloseHandle(HANDLE handle) override
    {
        ++closed;
        return inner().CloseHandle(handle);
    }

    std::vector<std::string> opened;
    int closed = 0;

private:
    // Both id strings have the same length, so the path keeps its size.
    static void Swap(char* path, const std::string& from, const std::string& to)
    {
        char* at = std::strstr(path, from.c_str());
        if (at != nullptr) std::memcpy(at, to.data(), to.size());
    }

    std::string real_;
    std::string shown_;
};

// The identity string built independently: shared open, a larger buffer and
// the Win32 conversion instead of the C library's.
std::string IdentityThroughWin32(const std::string& path)
{
    using GetString = BOOLEAN(WINAPI*)(HANDLE, PVOID, ULONG);
    const HMODULE hid = ::LoadLibraryA("HID.DLL");
    const auto manufacturer = EntryPointCast<GetString>(::GetProcAddress(hid, "HidD_GetManufacturerString"));
    const auto product = EntryPointCast<GetString>(::GetProcAddress(hid, "HidD_GetProductString"));
    const HANDLE device = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return {};
    const auto narrow = [](const wchar_t* wide) {
        char text[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        return std::string(text);
    };
    wchar_t wide[512] = {};
    manufacturer(device, wide, sizeof wide);
    std::string identity = narrow(wide);
    std::memset(wide, 0, sizeof wide);
    product(device, wide, sizeof wide);
    identity += " " + narrow(wide);
    ::CloseHandle(device);
    return identity;
}

TEST(Win32Hid, ListedDeviceGivesItsStringsAndRefusesAReportItDoesNotHave)
{
    const std::vector<std::string> paths = PresentHidPaths();
    if (paths.empty()) GTEST_SKIP() << "this system has no HID interface";
    const std::string realPath = paths.front();
    const std::size_t ids = realPath.find("vid_");
    ASSERT_NE(ids, std::string::npos) << realPath;

    DisguisingBackend backend(realPath.substr(ids, std::strlen(DEVICE_PATH_FILTER)), DEVICE_PATH_FILTER);
    const platform::ScopedBackend installed(backend);
    NeldHidLibrary library;
    library.Enumerate();
    ASSERT_FALSE(library.DevicePaths().empty());
    ASSERT_TRUE(library.Select(0));
    const std::string expected = IdentityThroughWin32(realPath);
    EXPECT_GT(expected.size(), 3u);
    EXPECT_EQ(library.CurrentName(), expected);

    // A mouse or keyboard has no feature report 0: the read fails and the
    // packet receives the zeroed report buffer.
    DataUSB_t packet;
    std::memset(&packet, 0xAA, sizeof packet);
    EXPECT_EQ(library.GetFeatureReport(packet), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(packet.bytes, packet.bytes + PACKET_SIZE),
              std::vector<std::uint8_t>(PACKET_SIZE, 0));
    EXPECT_EQ(static_cast<std::size_t>(backend.closed), backend.opened.size());
}

}  // namespace
