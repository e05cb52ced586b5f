// The commands of `neld`, over the bound HID library and the current platform.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

struct Console {
    std::FILE* out;
    std::FILE* err;
    bool errIsTerminal;
};

int ListDevices(const Console& console);
int ReadIdentifier(const Console& console);
int CheckImage(const std::u16string& fileName, const std::string& shownName, const Console& console);
int UpdateDevice(const std::u16string& fileName, const std::string& shownName, const Console& console);

// Words for an update's result code.
const char* DescribeUpdateResult(unsigned code);

}  // namespace cli
