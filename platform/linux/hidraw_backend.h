// The Windows-named services over hidapi's hidraw backend and POSIX, for real
// NELD devices on Linux.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/linux/device_info_sets.h"
#include "platform/linux/device_reservation.h"

namespace platform::hidraw {

inline constexpr const char* DEVICE_NODE_DIRECTORY = "/dev";

class HidrawBackend : public Backend {
public:
    // `nodeDirectory` holds the hidraw nodes that hidapi reports.
    // Reservation lock files live in `reservationDirectory`.
    explicit HidrawBackend(std::string nodeDirectory = DEVICE_NODE_DIRECTORY,
                           std::string reservationDirectory = RESERVATION_DIRECTORY);

    HMODULE LoadLibraryA(LPCSTR fileName) override;
    FARPROC GetProcAddress(HMODULE module, LPCSTR procName) override;
    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags) override;
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo, const GUID* classGuid,
                                     DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData) override;
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                          DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override;
    HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                       DWORD flags, HANDLE templateFile) override;
    BOOL CloseHandle(HANDLE handle) override;
    void Sleep(DWORD milliseconds) override;
    BOOL Beep(DWORD frequency, DWORD duration) override;
    BOOL MessageBeep(UINT type) override;
    DWORD GetLastError() override;
    void SetLastError(DWORD error) override;
    std::string ErrorText(DWORD error) override;
    HANDLE ReserveDevice(LPCSTR path, DWORD* holder) override;
    BOOL ReleaseDevice(HANDLE reservation) override;

    std::size_t OpenSets() const { return sets_.OpenSets(); }

private:
    const std::string nodeDirectory_;
    const std::string reservationDirectory_;
    DeviceInfoSets sets_;
};

}  // namespace platform::hidraw
