#include "cli/usage_text.h"

#include <CLI/CLI.hpp>

#include "cli/option_checks.h"

namespace cli {
namespace {
// Options that take the next word as their value.
constexpr const char* kValueOptions[] = {"--trace", "--device"};
constexpr const char* kHelpOption = "--help";
// Every word after it is a file name.
constexpr const char* kEndOfOptions = "--";

bool TakesValue(const std::string& word)
{
    for (const char* option : kValueOptions)
        if (word == option) return true;
    return false;
}

std::string ValueProblem(const std::string& option, const std::string& value)
{
    return option == "--device" ? DeviceOptionProblem(value) : TraceOptionProblem(value, "");
}

}  // namespace

const char* ExitStatusText()
{
    return "Exit status:\n"
           "  0    success\n"
           "  1    the device did not answer (id), or did not confirm the start command (update)\n"
           "  2    check: the image is not well-formed; update: the header was not confirmed\n"
           "  4    update: a data block was not confirmed\n"
           "  8    update: a group end was not confirmed\n"
           "  16   update: the image is not well-formed; nothing was sent\n"
           "  64   usage error\n"
           "  65   --id matched more than one device\n"
           "  66   the image file cannot be opened\n"
           "  69   --port, --id or --device matched no device\n"
           "  73   the trace file, or the history after a successful update, cannot be written\n"
           "  74   a result, a message or the trace could not be written; the update ran to its end\n"
           "  75   busy: another neld process is updating the device\n"
           "  124  --wait ran out before a device appeared\n"
           "  130  interrupted (SIGINT, SIGTERM, SIGHUP, SIGQUIT, the console closed) between two\n"
           "       steps of an update, while waiting or between devices; --all: a stop was handed on\n"
           "  128+N  update --all: a worker was ended by signal N before its result (137: killed)\n";
}

std::string OptionTakenAsValue(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // CLI11 would take it as "--wait" alone, which waits for ever.
        if (word == "--wait=") return "neld: --wait= needs a number of seconds; --wait alone waits for ever\n";
        // "--device=" gives an empty value, which CLI11 would take as none.
        if (!word.empty() && word.back() == '=' && TakesValue(word.substr(0, word.size() - 1)))
            return ValueProblem(word.substr(0, word.size() - 1), "");
        if (!TakesValue(word) || i + 1 == argc) continue;
        const std::string value = argv[i + 1];
        if (!value.empty() && value.front() == '-') return ValueProblem(word, value);
    }
    return "";
}

std::string UnknownCommand(const CLI::App& app, int argc, const char* const* argv)
{
    if (!app.get_subcommands().empty()) return "";
    std::string commands;
    bool known = false;
    const auto all = app.get_subcommands([](const CLI::App*) { return true; });
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (TakesValue(word)) {
            ++i;
            continue;
        }
        if (word.empty() || word.front() == '-') continue;
        for (const CLI::App* command : all) {
            known = known || command->get_name() == word;
            commands += (commands.empty() ? "" : ", ") + command->get_name();
        }
        if (known) return "";
        return "neld: unknown command '" + word + "'; commands: " + commands + "\n";
    }
    return "";
}

std::vector<const char*> WithHelpSwitchAsHelp(int argc, const char* const* argv, const char* helpSwitch)
{
    std::vector<const char*> words(argv, argv + argc);
    if (helpSwitch == nullptr) return words;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == kEndOfOptions) break;
        if (TakesValue(word)) ++i;
        else if (word == helpSwitch) words[static_cast<std::size_t>(i)] = kHelpOption;
    }
    return words;
}

}  // namespace cli
