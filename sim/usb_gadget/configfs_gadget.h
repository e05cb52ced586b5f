// A USB gadget built in configfs from one FunctionFS function, bound to a
// device controller (a dummy_hcd port in the test rig), and its FunctionFS
// mount. Both take down on destruction what they set up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sim::usb_gadget {

// Paths made one by one, removed in reverse order, also when building the
// rest failed half way.
class MadePaths {
public:
    MadePaths() = default;
    ~MadePaths();
    MadePaths(const MadePaths&) = delete;
    MadePaths& operator=(const MadePaths&) = delete;

    void Add(const std::filesystem::path& path) { paths_.push_back(path); }

private:
    std::vector<std::filesystem::path> paths_;
};

class ConfigfsGadget {
public:
    // Gadget `name` with one function "ffs.<name>"; `serial` is its serial number string.
    ConfigfsGadget(const std::string& name, const std::string& serial);
    ~ConfigfsGadget();
    ConfigfsGadget(const ConfigfsGadget&) = delete;
    ConfigfsGadget& operator=(const ConfigfsGadget&) = delete;

    // Attaching to the controller is the device's plug-in; leaving it, its unplug.
    void Bind(const std::string& controller);
    void Unbind();

private:
    void MakeDirectory(const std::filesystem::path& path);

    std::filesystem::path root_;
    MadePaths made_;
    bool bound_ = false;
};

class FunctionFsMount {
public:
    FunctionFsMount(const std::string& instance, const std::filesystem::path& directory);
    ~FunctionFsMount();
    FunctionFsMount(const FunctionFsMount&) = delete;
    FunctionFsMount& operator=(const FunctionFsMount&) = delete;

    std::filesystem::path Endpoint0() const { return directory_ / "ep0"; }

private:
    std::filesystem::path directory_;
    bool createdDirectory_ = false;
};

}  // namespace sim::usb_gadget
