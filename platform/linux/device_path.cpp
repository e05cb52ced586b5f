#include "platform/linux/device_path.h"

#include <cstdio>

#include "platform/neld_identity.h"

namespace platform::linuxhost {
namespace {

constexpr const char* kPathPrefix = "\\\\?\\hid#";
constexpr const char* kNodePrefix = "hidraw";
// Far beyond any minor number the kernel hands out, short enough to stay a number.
constexpr std::size_t kMaxNodeDigits = 9;
// "vid_xxxx&pid_xxxx"
constexpr std::size_t kIdsLength = 17;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// Needs four characters from `at` on; IsIdsPart checks the length first.
bool IsLowerHexQuad(const std::string& text, std::size_t at)
{
    for (std::size_t i = at; i < at + 4; ++i)
        if (!IsLowerHex(text[i])) return false;
    return true;
}

bool IsIdsPart(const std::string& ids)
{
    return ids.size() == kIdsLength && ids.compare(0, 4, "vid_") == 0 && IsLowerHexQuad(ids, 4) &&
           ids.compare(8, 5, "&pid_") == 0 && IsLowerHexQuad(ids, 13);
}

}  // namespace

bool IsHidrawNodeName(const std::string& name)
{
    const std::size_t prefix = std::char_traits<char>::length(kNodePrefix);
    // A name shorter than the prefix compares unequal here, so the subtraction below cannot wrap.
    if (name.compare(0, prefix, kNodePrefix) != 0) return false;
    const std::size_t digits = name.size() - prefix;
    if (digits == 0 || digits > kMaxNodeDigits) return false;
    // One spelling per node: "hidraw0" passes, "hidraw03" does not.
    if (digits > 1 && name[prefix] == '0') return false;
    for (std::size_t i = prefix; i < name.size(); ++i)
        if (!IsDigit(name[i])) return false;
    return true;
}

std::string DevicePathOf(const std::string& node, std::uint16_t vendorId, std::uint16_t productId)
{
    char ids[kIdsLength + 1];
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", static_cast<unsigned>(vendorId),
                  static_cast<unsigned>(productId));
    return std::string(kPathPrefix) + ids + "#" + node + "#" + HID_INTERFACE_CLASS_TEXT;
}

std::optional<std::string> NodeOfDevicePath(const std::string& path)
{
    const std::string prefix = kPathPrefix;
    const std::string suffix = std::string("#") + HID_INTERFACE_CLASS_TEXT;
    const std::size_t fixed = prefix.size() + kIdsLength + 1 + suffix.size();
    // At least one character must be left for the node, which also keeps the offsets below in
    // range. The fixed parts take 8 + 17 + 1 + 39 = 65 characters, so a path with "hidraw3" has
    // 72, and its node is the 7 characters from offset 26.
    if (path.size() <= fixed || path.compare(0, prefix.size(), prefix) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    if (!IsIdsPart(path.substr(prefix.size(), kIdsLength)) || path[prefix.size() + kIdsLength] != '#')
        return std::nullopt;
    const std::size_t nodeStart = prefix.size() + kIdsLength + 1;
    std::string node = path.substr(nodeStart, path.size() - suffix.size() - nodeStart);
    if (!IsHidrawNodeName(node)) return std::nullopt;
    return node;
}

}  // namespace platform::linuxhost
