// The program's only access to HID devices: HID.DLL loaded at run time,
// SetupAPI enumeration of the present HID interfaces, the identity string of
// each interface whose path names the NELD vendor and product (of one named
// path alone, for a lookup restricted to it), and one
// feature report at a time with the selected path. Nothing is cached: every
// operation opens what it needs and closes it before it returns.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hid/collision_wait.h"
#include "hid/narrow_text.h"
#include "platform/backend.h"
#include "platform/device_name.h"
#include "platform/handles.h"
#include "platform/neld_identity.h"

inline constexpr const char* DEVICE_PATH_FILTER = platform::NELD_PATH_FILTER;
inline constexpr const char* UNKNOWN_DEVICE_IDENTITY = "Unknown device";
inline constexpr const wchar_t* IDENTITY_SEPARATOR = L" ";
inline constexpr const char* HID_LIBRARY_NAME = "HID.DLL";
inline constexpr ULONG STRING_REQUEST_BYTES = 500;
inline constexpr std::size_t IDENTITY_TEXT_BYTES = 1000;
// A manufacturer text longer than this is followed by the product text.
inline constexpr std::size_t SHORT_MANUFACTURER_BYTES = 2;
inline constexpr DWORD ENUMERATION_FLAGS = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;

// Where the latest report operation failed, for explaining the failure.
enum class ReportStage : std::uint8_t { None, Open, Report };

template <typename Packet>
class HIDLibrary {
public:
    static constexpr std::size_t kPacketSize = sizeof(Packet);
    static constexpr std::size_t kReportSize = kPacketSize + 1;
    static constexpr std::uint8_t kReportId = 0;

    HIDLibrary()
    {
        hidModule = platform::LoadLibraryA(HID_LIBRARY_NAME);
        if (hidModule == nullptr) return;
        // Resolved in this order; HidD_GetInputReport comes seventh although its field is last.
        Resolve(getHidGuid, "HidD_GetHidGuid");
        Resolve(getManufacturerString, "HidD_GetManufacturerString");
        Resolve(getProductString, "HidD_GetProductString");
        Resolve(getFeature, "HidD_GetFeature");
        Resolve(setFeature, "HidD_SetFeature");
        // The next five are resolved as the program always has, and never called.
        Resolve(getNumInputBuffers, "HidD_GetNumInputBuffers");
        Resolve(getInputReport, "HidD_GetInputReport");
        Resolve(getPreparsedData, "HidD_GetPreparsedData");
        Resolve(hidPGetCaps, "HidP_GetCaps");
        Resolve(freePreparsedData, "HidD_FreePreparsedData");
        if (getHidGuid != nullptr) getHidGuid(&hidGuid);
    }

    // The default order of destruction is the required one: currentPath,
    // identityByPath, devicePaths. HID.DLL stays loaded with the process.
    ~HIDLibrary() = default;
    HIDLibrary(const HIDLibrary&) = delete;
    HIDLibrary& operator=(const HIDLibrary&) = delete;

    // Walks every present HID interface; returns how many were walked.
    std::int32_t Enumerate()
    {
        devicePaths.clear();
        openErrors.clear();
        return WalkInterfaces([this](const std::string& path) {
            if (path.find(DEVICE_PATH_FILTER) != std::string::npos && (onlyPath.empty() || platform::SameDevicePath(path, onlyPath))) {
                identityByPath[path] = IdentityOf(path);
                devicePaths.push_back(path);
            }
        });
    }

    // The present interfaces that pass the path filter, found without
    // opening any: for watching devices come and go while others use them.
    std::vector<std::string> FilteredPathsUnopened() const
    {
        std::vector<std::string> paths;
        WalkInterfaces([&paths](const std::string& path) {
            if (path.find(DEVICE_PATH_FILTER) != std::string::npos) paths.push_back(path);
        });
        return paths;
    }

    // A lookup for one named path opens no other device: another process's
    // device is left alone while it takes its reports. Empty: every path.
    void LimitIdentityReadsTo(const std::string& path) { onlyPath = path; }
    const std::string& IdentityReadsLimit() const { return onlyPath; }

    bool Select(std::uint32_t index)
    {
        if (index >= devicePaths.size()) {
            Enumerate();
            if (index >= devicePaths.size()) return false;
        }
        currentPath = devicePaths[index];
        return true;
    }

    std::string CurrentName() const
    {
        const auto it = identityByPath.find(currentPath);
        return it != identityByPath.end() ? it->second : std::string();
    }

    std::uint8_t GetFeatureReport(Packet& packet)
    {
        std::uint8_t report[kReportSize] = {};
        failedStage = ReportStage::Open;
        if (getFeature == nullptr) return 0;
        const platform::UniqueDeviceHandle device(OpenDevice(currentPath));
        if (!device.valid()) return 0;
        const std::uint8_t result = getFeature(device.get(), report, kReportSize);
        failedStage = result ? ReportStage::None : ReportStage::Report;
        std::memcpy(&packet, report + 1, kPacketSize);
        return result;
    }

    std::uint8_t SetFeatureReport(const Packet& packet)
    {
        std::uint8_t report[kReportSize];
        report[0] = kReportId;
        failedStage = ReportStage::Open;
        if (setFeature == nullptr) return 0;
        const platform::UniqueDeviceHandle device(OpenDevice(currentPath));
        if (!device.valid()) return 0;
        std::memcpy(report + 1, &packet, kPacketSize);
        const std::uint8_t result = setFeature(device.get(), report, kReportSize);
        failedStage = result ? ReportStage::None : ReportStage::Report;
        return result;
    }

    // Read-only views for diagnostics and tests.
    const GUID& HidGuid() const { return hidGuid; }
    bool HidLoaded() const { return hidModule != nullptr; }
    const std::vector<std::string>& DevicePaths() const { return devicePaths; }
    const std::map<std::string, std::string>& IdentityByPath() const { return identityByPath; }
    const std::string& CurrentPath() const { return currentPath; }
    // Why the identity read of a listed path failed, in the latest enumeration.
    const std::map<std::string, DWORD>& OpenErrors() const { return openErrors; }
    // Where the latest report operation failed; None after a success.
    ReportStage FailedStage() const { return failedStage; }

private:
    // Hands the path of every present HID interface to `visit`, in order,
    // while the set is open; returns how many were walked.
    template <typename Visit>
    std::int32_t WalkInterfaces(Visit visit) const
    {
        std::int32_t counter = 0;
        const platform::UniqueDeviceInfoSet set(
            platform::SetupDiGetClassDevsA(&hidGuid, nullptr, nullptr, ENUMERATION_FLAGS));
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = INTERFACE_DATA_SIZE_FIELD;
        while (platform::SetupDiEnumDeviceInterfaces(set.get(), nullptr, &hidGuid, static_cast<DWORD>(counter),
                                                     &interfaceData)) {
            visit(InterfacePath(set.get(), interfaceData));
            ++counter;
        }
        return counter;
    }

    template <typename F>
    void Resolve(F& entry, const char* name)
    {
        entry = EntryPointCast<F>(platform::GetProcAddress(hidModule, name));
    }

    static HANDLE OpenDevice(const std::string& path)
    {
        return WaitOutCollision(ERROR_SHARING_VIOLATION, [&] {
            return platform::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                                         nullptr);
        });
    }

    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };

    static std::string InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData)
    {
        DWORD requiredSize = 0;
        if (platform::SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, nullptr, 0, &requiredSize, nullptr))
            return {};
        // The size field and at least a terminator must fit, or there is no path to read.
        if (requiredSize < DETAIL_DATA_SIZE_FIELD) return {};
        const std::unique_ptr<void, FreeDeleter> buffer(std::malloc(requiredSize));
        if (buffer == nullptr) return {};
        auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.get());
        detail->cbSize = DETAIL_DATA_SIZE_FIELD;
        if (!platform::SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, detail, requiredSize, &requiredSize,
                                                        nullptr))
            return {};
        const std::size_t room = requiredSize - (DETAIL_DATA_SIZE_FIELD - 1);
        const char* path = detail->DevicePath;
        std::size_t length = 0;
        while (length < room && path[length] != '\0') ++length;
        return std::string(path, length);
    }

    // Asks for one device string into a zeroed buffer and terminates it, so a
    // failed or overlong answer never leaves junk for the conversion to read.
    static void RequestString(HidD_GetString_t request, HANDLE device, wchar_t* wide)
    {
        constexpr std::size_t kChars = STRING_REQUEST_BYTES / sizeof(wchar_t);
        std::memset(wide, 0, STRING_REQUEST_BYTES);
        if (!request(device, wide, STRING_REQUEST_BYTES)) wide[0] = L'\0';
        wide[kChars - 1] = L'\0';
    }

    std::string IdentityOf(const std::string& path)
    {
        if (getManufacturerString == nullptr || getProductString == nullptr) return UNKNOWN_DEVICE_IDENTITY;
        const platform::UniqueDeviceHandle device(OpenDevice(path));
        if (!device.valid()) {
            openErrors[path] = platform::GetLastError();
            return UNKNOWN_DEVICE_IDENTITY;
        }

        wchar_t wide[STRING_REQUEST_BYTES / sizeof(wchar_t)];
        char text[IDENTITY_TEXT_BYTES];
        RequestString(getManufacturerString, device.get(), wide);
        std::size_t length = hid::NarrowInto(text, sizeof text, wide);
        if (length > SHORT_MANUFACTURER_BYTES) {
            length += hid::NarrowInto(text + length, sizeof text - length, IDENTITY_SEPARATOR);
            RequestString(getProductString, device.get(), wide);
            length += hid::NarrowInto(text + length, sizeof text - length, wide);
        }
        return std::string(text, length);
    }

    GUID hidGuid{};
    HMODULE hidModule = nullptr;
    HidD_GetHidGuid_t getHidGuid = nullptr;
    HidD_GetString_t getManufacturerString = nullptr;
    HidD_GetString_t getProductString = nullptr;
    HidD_GetFeature_t getFeature = nullptr;
    HidD_SetFeature_t setFeature = nullptr;
    HidD_GetNumInputBuffers_t getNumInputBuffers = nullptr;
    HidD_GetPreparsedData_t getPreparsedData = nullptr;
    HidP_GetCaps_t hidPGetCaps = nullptr;
    HidD_FreePreparsedData_t freePreparsedData = nullptr;
    HidD_GetInputReport_t getInputReport = nullptr;
    std::vector<std::string> devicePaths;
    std::map<std::string, std::string> identityByPath;
    std::string currentPath;
    std::string onlyPath;
    // Diagnostics only: never used to spare a lookup or an open.
    std::map<std::string, DWORD> openErrors;
    ReportStage failedStage = ReportStage::None;
};
