// The narrow argv holds the arguments in the ANSI code page, where a name
// with other characters is lost; the wide command line holds every name the
// file dialog can give.
#include <windows.h>

#include <optional>
#include <vector>

#include "host/command_line_split.h"
#include "host/console.h"
#include "platform/files/name_bytes.h"
#include "platform/windows/utf8_text.h"

namespace host {
namespace {

// Lossless where the name can be; a lone surrogate that stands for no byte
// becomes U+FFFD.
std::string Utf8Of(const std::u16string& text)
{
    if (const std::optional<std::string> bytes = platform::NameBytesFromWide(text)) return *bytes;
    return platform::win32::Utf8FromWide(reinterpret_cast<const wchar_t*>(text.c_str()));
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv)
{
    const std::vector<std::u16string> wide = SplitCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW()));
    if (wide.empty()) {
        arguments_.assign(argv, argv + argc);
    } else {
        for (const std::u16string& argument : wide) arguments_.push_back(Utf8Of(argument));
    }
    for (const std::string& argument : arguments_) pointers_.push_back(argument.c_str());

    const UINT codePage = GetConsoleOutputCP();
    if (codePage != 0 && codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        restore_ = [codePage] { SetConsoleOutputCP(codePage); };
}

// No file name holds '?', so the switch is never a name.
const char* SystemHelpSwitch() { return "/?"; }

}  // namespace host
