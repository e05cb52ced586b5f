// The commands of `neld`, over the bound HID library and the current platform.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

class FailureReasons;

struct Console {
    std::FILE* out;
    std::FILE* err;
    bool errIsTerminal;
};

// Marks the target among the listed interfaces; with `restrictedPath`, only that one can be it.
int ListDevices(const Console& console, const std::string& restrictedPath);
// Device commands say why they failed from what `reasons` observed.
int ReadIdentifier(const Console& console, const FailureReasons& reasons);
int CheckImage(const std::u16string& fileName, const std::string& shownName, const Console& console);
int UpdateDevice(const std::u16string& fileName, const std::string& shownName, const Console& console,
                 const FailureReasons& reasons);

// Words for an update's result code.
const char* DescribeUpdateResult(unsigned code);

}  // namespace cli
