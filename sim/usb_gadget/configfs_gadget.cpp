#include "sim/usb_gadget/configfs_gadget.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "sim/usb_gadget/hid_descriptors.h"

namespace sim::usb_gadget {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGadgetRoot = "/sys/kernel/config/usb_gadget";
constexpr const char* kEnglish = "strings/0x409";
constexpr const char* kConfiguration = "configs/c.1";
constexpr const char* kUsbVersion = "0x0200";
constexpr const char* kDeviceVersion = "0x0102";
constexpr const char* kMaxPowerMilliamps = "100";

std::string Hex4(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(value));
    return text;
}

// configfs takes an attribute in one write; a string keeps its trailing space.
void WriteAttribute(const fs::path& path, const std::string& value)
{
    std::ofstream out(path);
    out << value;
    // Forces the write now, while its failure can still be seen and errno still belongs to it; the
    // destructor would swallow the error.
    out.flush();
    if (!out) throw std::system_error(errno, std::generic_category(), "writing " + path.string());
}

}  // namespace

ConfigfsGadget::ConfigfsGadget(const std::string& name, const std::string& serial) : root_(fs::path(kGadgetRoot) / name)
{
    MakeDirectory(root_);
    WriteAttribute(root_ / "idVendor", Hex4(kVendorId));
    WriteAttribute(root_ / "idProduct", Hex4(kProductId));
    WriteAttribute(root_ / "bcdUSB", kUsbVersion);
    WriteAttribute(root_ / "bcdDevice", kDeviceVersion);
    // The parent "strings" needs no call of its own, as the kernel creates it along with the
    // gadget directory.
    MakeDirectory(root_ / kEnglish);
    WriteAttribute(root_ / kEnglish / "manufacturer", kManufacturer);
    WriteAttribute(root_ / kEnglish / "product", kProduct);
    WriteAttribute(root_ / kEnglish / "serialnumber", serial);
    MakeDirectory(root_ / kConfiguration);
    WriteAttribute(root_ / kConfiguration / "MaxPower", kMaxPowerMilliamps);
    const fs::path function = root_ / "functions" / ("ffs." + name);
    MakeDirectory(function);
    const fs::path link = root_ / kConfiguration / function.filename();
    fs::create_directory_symlink(function, link);
    // Noted last and so removed first: neither the function nor the configuration can be removed
    // while the link exists.
    made_.Add(link);
}

ConfigfsGadget::~ConfigfsGadget()
{
    if (bound_) {
        try {
            Unbind();
        } catch (const std::exception&) {
            // Taking down goes on: the directories still have to go.
        }
    }
}

void ConfigfsGadget::MakeDirectory(const fs::path& path)
{
    fs::create_directory(path);
    made_.Add(path);
}

MadePaths::~MadePaths()
{
    std::error_code ignored;
    // Children go before their parents, since only a directory without subdirectories can be
    // removed. Attribute files vanish with theirs, and an error does not stop the rest.
    for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) fs::remove(*it, ignored);
}

void ConfigfsGadget::Bind(const std::string& controller)
{
    WriteAttribute(root_ / "UDC", controller);
    bound_ = true;
}

void ConfigfsGadget::Unbind()
{
    // Cleared before the write, so that the destructor does not try again after a failure.
    bound_ = false;
    // An empty string would cause no write at all; the newline does, and the kernel reads it as no
    // controller.
    WriteAttribute(root_ / "UDC", "\n");
}

FunctionFsMount::FunctionFsMount(const std::string& instance, const fs::path& directory) : directory_(directory)
{
    // True only if the directory was not there before, so the destructor leaves an existing one
    // alone.
    createdDirectory_ = fs::create_directories(directory_);
    if (::mount(instance.c_str(), directory_.c_str(), "functionfs", 0, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "mounting functionfs at " + directory_.string());
}

// Unmounting has to come first, as a mount point cannot be removed. MNT_DETACH works even while
// endpoint files are still open.
FunctionFsMount::~FunctionFsMount()
{
    ::umount2(directory_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (createdDirectory_) fs::remove(directory_, ignored);
}

}  // namespace sim::usb_gadget
