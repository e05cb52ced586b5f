#include "platform/windows/device_reservation.h"
#include "platform/windows/owned_handle.h"

#include <map>
#include <memory>
#include <string>

namespace platform::win32 {
namespace {

using win32::OwnedHandle;

constexpr const char* kMutexPrefix = "Local\\NELD_UPDATER.reservation.";
constexpr const char* kHolderPrefix = "Local\\NELD_UPDATER.holder.";


struct Reservation {
    OwnedHandle mutex;
    OwnedHandle holderMapping;
    ~Reservation() { ::ReleaseMutex(mutex.Get()); }
};

// Kernel object names may hold any character but the backslash.
std::string ObjectName(const char* prefix, LPCSTR path)
{
    std::string name = path;
    for (char& c : name)
        if (c == '\\') c = '/';
    return prefix + name;
}

// Maps the holder's process ID, created on first use, readable by the others.
HANDLE HolderMapping(LPCSTR path)
{
    return ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                ObjectName(kHolderPrefix, path).c_str());
}

void WriteHolder(HANDLE mapping, DWORD process)
{
    void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
    if (view == nullptr) return;
    *static_cast<DWORD*>(view) = process;
    ::UnmapViewOfFile(view);
}

DWORD ReadHolder(HANDLE mapping)
{
    const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(DWORD));
    if (view == nullptr) return 0;
    const DWORD process = *static_cast<const DWORD*>(view);
    ::UnmapViewOfFile(view);
    return process;
}

std::map<HANDLE, std::unique_ptr<Reservation>>& Reservations()
{
    static std::map<HANDLE, std::unique_ptr<Reservation>> reservations;
    return reservations;
}

}  // namespace

HANDLE ReserveDevicePath(LPCSTR path, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    if (path == nullptr) return INVALID_HANDLE_VALUE;
    OwnedHandle mutex(::CreateMutexA(nullptr, FALSE, ObjectName(kMutexPrefix, path).c_str()));
    OwnedHandle mapping(HolderMapping(path));
    if (!mutex.Valid()) return INVALID_HANDLE_VALUE;
    const DWORD waited = ::WaitForSingleObject(mutex.Get(), 0);
    // An abandoned mutex is one whose holder ended without letting go: ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        if (holder != nullptr && mapping.Valid()) *holder = ReadHolder(mapping.Get());
        ::SetLastError(ERROR_BUSY);
        return INVALID_HANDLE_VALUE;
    }
    if (mapping.Valid()) WriteHolder(mapping.Get(), ::GetCurrentProcessId());
    auto reservation = std::unique_ptr<Reservation>(
        new Reservation{OwnedHandle(mutex.Release()), OwnedHandle(mapping.Release())});
    const HANDLE id = reservation.get();
    Reservations().emplace(id, std::move(reservation));
    return id;
}

BOOL ReleaseDeviceReservation(HANDLE reservation)
{
    return Reservations().erase(reservation) == 1 ? TRUE : FALSE;
}

}  // namespace platform::win32
