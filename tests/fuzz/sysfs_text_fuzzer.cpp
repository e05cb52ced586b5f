// Arbitrary sysfs text as the Linux backend reads it: a uevent's values
// come from its lines, a HID_ID it accepts is one it reads again the same
// once written as the kernel writes it, a link target folds to a clean path,
// and a node name passes back out of an interface path exactly when it is a
// hidraw node's name, so no path names anything outside the node folder.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "platform/linux/device_path.h"
#include "platform/linux/sysfs_files.h"
#include "platform/linux/uevent_text.h"

namespace {

using namespace platform::linuxhost;

void CheckUevent(const std::string& uevent, const std::string& key)
{
    const std::optional<std::string> value = UeventValue(uevent, key);
    if (!value) return;
    FUZZ_CHECK(value->find('\n') == std::string::npos);
    const std::string line = key + *value;
    const std::size_t at = uevent.find(line);
    FUZZ_CHECK(at != std::string::npos);
}

void CheckHidId(const std::string& text)
{
    const std::optional<HidId> id = ParseHidId(text);
    if (!id) return;
    char written[32];
    std::snprintf(written, sizeof written, "%04X:%08X:%08X", static_cast<unsigned>(id->bus),
                  static_cast<unsigned>(id->vendorId), static_cast<unsigned>(id->productId));
    const std::optional<HidId> again = ParseHidId(written);
    FUZZ_CHECK(again && again->bus == id->bus && again->vendorId == id->vendorId && again->productId == id->productId);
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
