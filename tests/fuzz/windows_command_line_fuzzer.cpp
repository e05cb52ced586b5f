// Windows command lines, split and quoted on Linux: arguments quoted into a
// command line (as `update --all` starts its workers) split back into the
// same arguments, and any command line splits into arguments that, quoted
// again, split the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/command_line_split.h"
#include "host/processes.h"

namespace {

// What a worker's command line starts with: a Windows path, which holds no
// quote, and is read without escapes.
const std::u16string kProgram = u"C:\\Program Files\\NELD\\neld.exe";
constexpr std::size_t kMaxArguments = 32;

std::vector<std::u16string> WithProgram(std::vector<std::u16string> arguments)
{
    arguments.insert(arguments.begin(), kProgram);
    return arguments;
}

void CheckRoundTrip(const std::vector<std::u16string>& arguments)
{
    const std::vector<std::u16string> line = WithProgram(arguments);
    FUZZ_CHECK(host::SplitCommandLine(host::QuotedCommandLine(line)) == line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    // The input as arguments, split at each NUL, which no argument can hold.
    std::vector<std::u16string> arguments(1);
    for (const char16_t c : units) {
        if (c != 0) arguments.back() += c;
        else if (arguments.size() < kMaxArguments) arguments.emplace_back();
    }
    CheckRoundTrip(arguments);

    // The input as a command line, NULs and all as text.
    const std::vector<std::u16string> split = host::SplitCommandLine(units);
    FUZZ_CHECK(split.empty() == units.empty());
    if (split.size() > 1) CheckRoundTrip(std::vector<std::u16string>(split.begin() + 1, split.end()));
    return 0;
}
