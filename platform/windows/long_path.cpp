#include "platform/windows/long_path.h"

#include <windows.h>

namespace platform::win32 {
namespace {

// The longest folder name the plain form reaches leaves room for an 8.3 file
// name in it (MAX_PATH - 12); files and folders alike go long from there.
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;
constexpr wchar_t kDevicePrefix[] = L"\\\\?\\";
constexpr wchar_t kLocalDevicePrefix[] = L"\\\\.\\";
constexpr wchar_t kUncDevicePrefix[] = L"\\\\?\\UNC\\";
constexpr wchar_t kUncPrefix[] = L"\\\\";
constexpr std::size_t kUncPrefixLength = sizeof kUncPrefix / sizeof kUncPrefix[0] - 1;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// GetFullPathNameW also turns '/' into '\' and resolves "." and "..", which
// the \\?\ form leaves to no one.
std::wstring FullPath(const std::wstring& name)
{
    const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
}

}  // namespace

std::wstring SystemPathForm(const std::wstring& name)
{
    if (StartsWith(name, kDevicePrefix) || StartsWith(name, kLocalDevicePrefix)) return name;
    const std::wstring full = FullPath(name);
    if (full.size() < kLongestPlainPath) return name;
    if (StartsWith(full, kUncPrefix)) return kUncDevicePrefix + full.substr(kUncPrefixLength);
    return kDevicePrefix + full;
}

}  // namespace platform::win32
