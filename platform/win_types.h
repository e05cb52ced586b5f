// The Windows types and constants the core is written in. On Windows they
// are the real ones; elsewhere they are our own declarations of the same
// names, sized as on 32-bit Windows where the core relies on a size.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <setupapi.h>

// <windows.h> makes LoadImage a macro for the icon and bitmap loader; the
// program has a LoadImage of its own, the image file loader.
#undef LoadImage

#define PLATFORM_API WINAPI

#else

#define PLATFORM_API

using BOOL = int;
using BOOLEAN = unsigned char;
using UCHAR = unsigned char;
using USHORT = std::uint16_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using PVOID = void*;
using HANDLE = void*;
using HWND = void*;
using HMODULE = void*;
using HDEVINFO = void*;
using PCSTR = const char*;
using LPCSTR = const char*;
using PDWORD = DWORD*;
using FARPROC = void (*)();

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

struct SP_DEVINFO_DATA;

// Reserved is pointer-sized on Windows; 32 bits here keep the record at the
// 28 bytes that the 32-bit program puts into its size field.
struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    GUID InterfaceClassGuid;
    DWORD Flags;
    DWORD Reserved;
};

#pragma pack(push, 1)
struct SP_DEVICE_INTERFACE_DETAIL_DATA_A {
    DWORD cbSize;
    char DevicePath[1];
};
#pragma pack(pop)

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr DWORD DIGCF_PRESENT = 0x00000002;
inline constexpr DWORD DIGCF_DEVICEINTERFACE = 0x00000010;
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

#endif

// The sizes the program writes into the SetupAPI size fields: those of the
// 32-bit platform it was made for.
inline constexpr DWORD INTERFACE_DATA_SIZE_FIELD = 28;
inline constexpr DWORD DETAIL_DATA_SIZE_FIELD = 5;

#if !defined(_WIN32) || !defined(_WIN64)
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == INTERFACE_DATA_SIZE_FIELD);
static_assert(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + 1 == DETAIL_DATA_SIZE_FIELD);
#endif

// Converts between entry-point types. GetProcAddress hands out one generic
// type (on Windows one that takes no arguments and returns an int), so the
// way between it and a real signature goes through the plain `void (*)()`
// that the language keeps for exactly this.
template <typename To, typename From>
To EntryPointCast(From entry)
{
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(entry));
}

// The published signatures of the HID.DLL entry points the program resolves.
using HidD_GetHidGuid_t = void(PLATFORM_API*)(GUID* hidGuid);
using HidD_GetString_t = BOOLEAN(PLATFORM_API*)(HANDLE device, PVOID buffer, ULONG bufferLength);
using HidD_GetFeature_t = BOOLEAN(PLATFORM_API*)(HANDLE device, PVOID report, ULONG reportLength);
using HidD_SetFeature_t = BOOLEAN(PLATFORM_API*)(HANDLE device, PVOID report, ULONG reportLength);
using HidD_GetInputReport_t = BOOLEAN(PLATFORM_API*)(HANDLE device, PVOID report, ULONG reportLength);
using HidD_GetNumInputBuffers_t = BOOLEAN(PLATFORM_API*)(HANDLE device, ULONG* numberBuffers);
using HidD_GetPreparsedData_t = BOOLEAN(PLATFORM_API*)(HANDLE device, PVOID* preparsedData);
using HidD_FreePreparsedData_t = BOOLEAN(PLATFORM_API*)(PVOID preparsedData);
using HidP_GetCaps_t = LONG(PLATFORM_API*)(PVOID preparsedData, PVOID capabilities);
