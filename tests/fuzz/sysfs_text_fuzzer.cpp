// Arbitrary sysfs text as the Linux backend reads it, each value compared
// with a reader of its own: a uevent's value comes from the first line that
// begins with its key, a HID_ID is taken exactly in the kernel's form (and
// reads again the same once written that way), a link target folds to a clean path,
// and a node name passes back out of an interface path exactly when it is a
// hidraw node's name, so no path names anything outside the node folder.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_input.h"
#include "platform/linux/device_path.h"
#include "platform/linux/sysfs_files.h"
#include "platform/linux/uevent_text.h"

namespace {

using namespace platform::linuxhost;

// The value of the first line that begins with `key`, the lines split as
// getline splits them.
std::optional<std::string> ReferenceUeventValue(const std::string& uevent, const std::string& key)
{
    std::istringstream lines(uevent);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    return std::nullopt;
}

void CheckUevent(const std::string& uevent, const std::string& key)
{
    FUZZ_CHECK(UeventValue(uevent, key) == ReferenceUeventValue(uevent, key));
}

// "%04X:%08X:%08X", as hid-core writes it, with IDs of 16 bits.
std::optional<HidId> ReferenceHidId(const std::string& text)
{
    const char* const form = "XXXX:XXXXXXXX:XXXXXXXX";
    if (text.size() != std::char_traits<char>::length(form)) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool upperHex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (form[i] == ':' ? c != ':' : !upperHex) return std::nullopt;
    }
    const unsigned long bus = std::stoul(text.substr(0, 4), nullptr, 16);
    const unsigned long vendor = std::stoul(text.substr(5, 8), nullptr, 16);
    const unsigned long product = std::stoul(text.substr(14, 8), nullptr, 16);
    if (vendor > 0xFFFF || product > 0xFFFF) return std::nullopt;
    return HidId{static_cast<std::uint32_t>(bus), static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

bool SameId(const std::optional<HidId>& a, const std::optional<HidId>& b)
{
    if (!a || !b) return !a && !b;
    return a->bus == b->bus && a->vendorId == b->vendorId && a->productId == b->productId;
}

void CheckHidId(const std::string& text)
{
    const std::optional<HidId> id = ParseHidId(text);
    FUZZ_CHECK(SameId(id, ReferenceHidId(text)));
    if (!id) return;
    char written[32];
    std::snprintf(written, sizeof written, "%04X:%08X:%08X", static_cast<unsigned>(id->bus),
                  static_cast<unsigned>(id->vendorId), static_cast<unsigned>(id->productId));
    FUZZ_CHECK(written == text);
}

void CheckLinkTarget(const std::string& directory, const std::string& target)
{
    const std::string path = LinkTargetPath(directory, target);
    const bool absolute = !path.empty() && path.front() == '/';
    FUZZ_CHECK(path.find("//") == std::string::npos);
    FUZZ_CHECK(path.size() <= 1 || path.back() != '/');
    for (std::string rest = path; !rest.empty(); rest = ParentDirectory(rest)) {
        const std::string part = BaseName(rest);
        FUZZ_CHECK(part != ".");
        // An absolute path has nowhere above its root to go.
        FUZZ_CHECK(!(absolute && part == ".."));
        if (rest.find('/') == std::string::npos) break;
    }
    // Folded once, it folds to itself.
    if (!path.empty()) FUZZ_CHECK(LinkTargetPath(path, ".") == path);
}

void CheckNodeName(const std::string& name, std::uint16_t vendor, std::uint16_t product)
{
    const std::optional<std::string> back = NodeOfDevicePath(DevicePathOf(name, vendor, product));
    FUZZ_CHECK(back.has_value() == IsHidrawNodeName(name));
    if (back) FUZZ_CHECK(*back == name);
}

void CheckDevicePath(const std::string& path)
{
    const std::optional<std::string> node = NodeOfDevicePath(path);
    if (!node) return;
    FUZZ_CHECK(IsHidrawNodeName(*node));
    FUZZ_CHECK(node->find('/') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::uint16_t vendor = static_cast<std::uint16_t>(input.Bits(2));
    const std::uint16_t product = static_cast<std::uint16_t>(input.Bits(2));
    std::string key = input.Field('\0');
    // A key is one of ours: a word on one line.
    key = key.substr(0, key.find('\n'));
    const std::string first = input.Field('\0');
    const std::string second = input.Field('\0');

    CheckUevent(first, key);
    CheckUevent(first, "HID_ID=");
    CheckHidId(first);
    CheckHidId(UeventValue(first, "HID_ID=").value_or(""));
    CheckLinkTarget(first, second);
    CheckNodeName(first, vendor, product);
    CheckDevicePath(first);
    return 0;
}
