#include "platform/windows/device_reservation.h"
#include "platform/windows/owned_handle.h"

#include <sddl.h>

#include <map>
#include <memory>
#include <string>

namespace platform::win32 {
namespace {

using win32::OwnedHandle;

constexpr const char* kMutexPrefix = "Global\\NELD_UPDATER.reservation.";
constexpr const char* kHolderPrefix = "Global\\NELD_UPDATER.holder.";
// Everyone may wait on the mutex and let go of it, and read and write the
// holder's ID: no more, so no user can change the objects' security.
constexpr const char* kEveryUserMayUse = "D:(A;;0x00100007;;;WD)";
constexpr DWORD kMutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
constexpr DWORD kHolderAccess = FILE_MAP_READ | FILE_MAP_WRITE;

struct Reservation {
    OwnedHandle mutex;
    OwnedHandle holderMapping;
    ~Reservation() { ::ReleaseMutex(mutex.Get()); }
};

class SecurityDescriptor {
public:
    SecurityDescriptor()
    {
        ::ConvertStringSecurityDescriptorToSecurityDescriptorA(kEveryUserMayUse, SDDL_REVISION_1, &descriptor_,
                                                               nullptr);
    }
    ~SecurityDescriptor() { ::LocalFree(descriptor_); }
    SecurityDescriptor(const SecurityDescriptor&) = delete;
    SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;

    bool Valid() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* Attributes()
    {
        attributes_ = {sizeof attributes_, descriptor_, FALSE};
        return &attributes_;
    }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

// Kernel object names may hold any character but the backslash.
std::string ObjectName(const char* prefix, LPCSTR path)
{
    std::string name = path;
    for (char& c : name)
        if (c == '\\') c = '/';
    return prefix + name;
}

// Only a session-0 program or one with the privilege to may make a mapping
// in the shared namespace; the others open the one it made, or go without.
HANDLE HolderMapping(LPCSTR path, SecurityDescriptor& security)
{
    const std::string name = ObjectName(kHolderPrefix, path);
    const HANDLE made =
        ::CreateFileMappingA(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE, 0, sizeof(DWORD), name.c_str());
    return made != nullptr ? made : ::OpenFileMappingA(kHolderAccess, FALSE, name.c_str());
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

// INVALID_HANDLE_VALUE with `why` the reason, for the caller to set once
// every handle of the attempt is closed.
HANDLE Failed(DWORD reason, DWORD& why)
{
    why = reason;
    return INVALID_HANDLE_VALUE;
}

HANDLE Reserve(LPCSTR path, DWORD* holder, DWORD& why)
{
    SecurityDescriptor security;
    if (!security.Valid()) return Failed(::GetLastError(), why);
    OwnedHandle mutex(
        ::CreateMutexExA(security.Attributes(), ObjectName(kMutexPrefix, path).c_str(), 0, kMutexAccess));
    const DWORD opened = ::GetLastError();
    OwnedHandle mapping(HolderMapping(path, security));
    // A mutex made by a program that lets no one else open it is held all the same.
    if (!mutex.Valid() && opened != ERROR_ACCESS_DENIED) return Failed(opened, why);
    const DWORD waited = mutex.Valid() ? ::WaitForSingleObject(mutex.Get(), 0) : WAIT_TIMEOUT;
    if (waited == WAIT_FAILED) return Failed(::GetLastError(), why);
    // An abandoned mutex is one whose holder ended without letting go: ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        if (holder != nullptr && mapping.Valid()) *holder = ReadHolder(mapping.Get());
        return Failed(ERROR_BUSY, why);
    }
    if (mapping.Valid()) WriteHolder(mapping.Get(), ::GetCurrentProcessId());
    auto reservation = std::unique_ptr<Reservation>(
        new Reservation{OwnedHandle(mutex.Release()), OwnedHandle(mapping.Release())});
    const HANDLE id = reservation.get();
    Reservations().emplace(id, std::move(reservation));
    return id;
}

}  // namespace

HANDLE ReserveDevicePath(LPCSTR path, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    DWORD why = ERROR_INVALID_PARAMETER;
    const HANDLE reservation = path != nullptr ? Reserve(path, holder, why) : INVALID_HANDLE_VALUE;
    if (reservation == INVALID_HANDLE_VALUE) ::SetLastError(why);
    return reservation;
}

BOOL ReleaseDeviceReservation(HANDLE reservation)
{
    return Reservations().erase(reservation) == 1 ? TRUE : FALSE;
}

}  // namespace platform::win32
