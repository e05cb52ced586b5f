// Arbitrary arguments and option variables for `neld`, parsed and checked
// but never run: each command line is either one a command would run with,
// saying nothing yet, or ends at once with help, the version, or a usage
// error that says why. The values read on their own (an identifier, the
// number of simulated devices) are normalised or refused, never half-taken.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "cli/devices/device_selection.h"
#include "cli/devices/simulated_devices.h"
#include "cli/neld_app.h"
#include "cli/outputs/json_line.h"
#include "cli/shared/exit_codes.h"
#include "fuzz_input.h"

namespace {

constexpr std::size_t kMaxArguments = 24;
constexpr const char* kOptionVariables[] = {"NELD_DEVICE", "NELD_PORT", "NELD_ID", cli::SIMULATED_DEVICES_VARIABLE};

// Each variable is set from the next field where the flags byte says so.
void SetOptionVariables(fuzz::InputReader& input)
{
    const std::uint8_t given = input.Byte();
    for (std::size_t i = 0; i < std::size(kOptionVariables); ++i) {
        if ((given & (1u << i)) != 0) ::setenv(kOptionVariables[i], input.Field('\0').c_str(), 1);
        else ::unsetenv(kOptionVariables[i]);
    }
}

// Every line of a JSON error's output is an error document with the usage status.
void CheckJsonErrors(const std::string& out)
{
    fuzz::InputReader lines(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    for (const std::string& line : lines.Fields('\n')) {
        const std::optional<cli::Json> document = cli::ParseJsonLine(line);
        FUZZ_CHECK(document);
        FUZZ_CHECK(!cli::StringField(*document, "error").value_or("").empty());
        FUZZ_CHECK(cli::IntegerField(*document, "exit", 0, 255) == cli::EXIT_USAGE);
    }
}

void CheckParsedCommandLine(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv{"neld"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    fuzz::MemoryOutput out;
    fuzz::MemoryOutput err;
    const std::optional<int> ended =
        cli::CheckCommandLine(static_cast<int>(argv.size()), argv.data(), {out.File(), err.File(), false});
    const std::string printed = out.Text();
    const std::string said = err.Text();
    if (!ended) {
        FUZZ_CHECK(printed.empty() && said.empty());
    } else if (*ended == cli::EXIT_OK) {
        FUZZ_CHECK(!printed.empty() && said.empty());
    } else {
        FUZZ_CHECK(*ended == cli::EXIT_USAGE);
        FUZZ_CHECK(!printed.empty() || !said.empty());
        // Whatever spelling of --json the parser took, the result stream
        // carries JSON and nothing else.
        if (!printed.empty()) CheckJsonErrors(printed);
    }
}

void CheckIdentifier(const std::string& text)
{
    const std::string normalised = cli::NormalisedIdentifier(text);
    if (normalised.empty()) return;
    FUZZ_CHECK(normalised.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(std::isxdigit(static_cast<unsigned char>(text[i])));
        FUZZ_CHECK(normalised[i] == std::toupper(static_cast<unsigned char>(text[i])));
    }
    FUZZ_CHECK(cli::NormalisedIdentifier(normalised) == normalised);
}

// A count the world can have, or refused; 1 when not given.
void CheckSimulatedDeviceCount()
{
    const std::optional<unsigned> count = cli::SimulatedDeviceCount();
    FUZZ_CHECK(!count || *count <= cli::MAX_SIMULATED_DEVICES);
    if (std::getenv(cli::SIMULATED_DEVICES_VARIABLE) == nullptr) FUZZ_CHECK(count == 1u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    SetOptionVariables(input);
    std::vector<std::string> arguments = input.Fields('\0');
    if (arguments.size() > kMaxArguments) arguments.resize(kMaxArguments);

    CheckParsedCommandLine(arguments);
    for (const std::string& argument : arguments) CheckIdentifier(argument);
    CheckSimulatedDeviceCount();
    return 0;
}
