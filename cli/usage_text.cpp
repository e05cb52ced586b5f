#include "cli/usage_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "cli/exit_codes.h"
#include "cli/commands/explicit_selection.h"
#include "cli/commands/option_checks.h"

namespace cli {
namespace {
// Options that take the next word as their value.
constexpr const char* kValueOptions[] = {"--trace", "--device", "--port", "--id", "--history"};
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
    if (value.empty()) return EmptyValueProblem(option);
    if (option == "--device") return DeviceOptionProblem(value);
    if (option == "--trace") return TraceOptionProblem(value);
    return "";
}

std::string ShownCode(const ExitStatus& status)
{
    return status.shown != nullptr ? status.shown : std::to_string(status.code);
}

}  // namespace

std::string ExitStatusText()
{
    // The meanings line up after the longest code and two spaces.
    constexpr std::size_t kGap = 2;
    std::size_t width = 0;
    for (const ExitStatus& status : EXIT_STATUSES) width = std::max(width, ShownCode(status).size());
    std::string text = "Exit status:\n";
    for (const ExitStatus& status : EXIT_STATUSES) {
        const std::string code = ShownCode(status);
        text += "  " + code + std::string(width + kGap - code.size(), ' ');
        // The marks of commands and options are for the manual page and the README.
        for (const char* c = status.meaning; *c != '\0'; ++c)
            if (*c != '`') text += *c;
        text += '\n';
    }
    return text;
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
