// The narrow argv holds the arguments in the ANSI code page, where a name
// with other characters is lost; the wide command line holds every name the
// file dialog can give.
#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <optional>

#include "host/console.h"
#include "platform/file_name_bytes.h"
#include "platform/windows/utf8_text.h"

namespace host {
namespace {

struct LocalFreer {
    void operator()(LPWSTR* block) const { LocalFree(block); }
};

// Lossless where the name can be; a lone surrogate that stands for no byte
// becomes U+FFFD.
std::string Utf8Of(const wchar_t* wide)
{
    const std::u16string text(reinterpret_cast<const char16_t*>(wide));
    if (const std::optional<std::string> bytes = platform::NameBytesFromWide(text)) return *bytes;
    return platform::win32::Utf8FromWide(wide);
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (wide == nullptr) {
        arguments_.assign(argv, argv + argc);
    } else {
        for (int i = 0; i < count; ++i) arguments_.push_back(Utf8Of(wide.get()[i]));
    }
    for (const std::string& argument : arguments_) pointers_.push_back(argument.c_str());

    const UINT codePage = GetConsoleOutputCP();
    if (codePage != 0 && codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        restore_ = [codePage] { SetConsoleOutputCP(codePage); };
}

// No file name holds '?', so the switch is never a name.
const char* SystemHelpSwitch() { return "/?"; }

}  // namespace host
