#include "cli/option_checks.h"

#include "cli/explicit_selection.h"
#include "host/files.h"
#include "platform/open_file.h"

namespace cli {
namespace {

bool LooksLikeAnOption(const std::string& value) { return !value.empty() && value.front() == '-'; }

// Both names open, and the system knows them as one file.
bool SameFile(const std::string& first, const std::string& second)
{
    const platform::OpenedFile a = platform::OpenFileForReading(platform::FileNameFromArgument(first));
    if (!a.stream) return false;
    const platform::OpenedFile b = platform::OpenFileForReading(platform::FileNameFromArgument(second));
    if (!b.stream) return false;
    const auto identityA = host::IdentityOf(a.stream.get());
    const auto identityB = host::IdentityOf(b.stream.get());
    return identityA && identityB && *identityA == *identityB;
}

}  // namespace

std::string DeviceOptionProblem(const std::string& device)
{
    if (device.empty()) return EmptyValueProblem("--device");
    if (LooksLikeAnOption(device)) return "neld: --device needs a path, not the option '" + device + "'\n";
    return "";
}

std::string TraceOptionProblem(const std::string& trace, const std::string& imageFile)
{
    if (trace.empty()) return EmptyValueProblem("--trace");
    if (LooksLikeAnOption(trace)) return "neld: --trace needs a file name, not the option '" + trace + "'\n";
    if (!imageFile.empty() && SameFile(trace, imageFile))
        return "neld: the trace file " + trace + " is the image file " + imageFile + "; it would be overwritten\n";
    return "";
}

}  // namespace cli
