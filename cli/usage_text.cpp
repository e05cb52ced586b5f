#include "cli/usage_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "cli/shared/value_options.h"

namespace cli {
namespace {

std::string ShownCode(const ExitStatus& status)
{
    return status.shown != nullptr ? status.shown : std::to_string(status.code);
}

// What the status means on this system; null for one it does not have.
const char* MeaningHere(const ExitStatus& status)
{
#if defined(_WIN32)
    for (const WindowsExitMeaning& differing : EXIT_MEANINGS_ON_WINDOWS)
        if (differing.code == status.code) return differing.meaning;
#endif
    return status.meaning;
}

std::vector<const CLI::App*> Commands(const CLI::App& app)
{
    return app.get_subcommands([](const CLI::App*) { return true; });
}

std::string CommandNames(const CLI::App& app)
{
    std::string names;
    for (const CLI::App* command : Commands(app)) names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

bool LooksLikeAnOption(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

// The word left over that the parser could not place, an option or not.
// The first word no option or command took; "--" is the end of the options,
// never a word of its own.
std::string LeftOver(const CLI::App& app)
{
    const std::vector<CLI::App*> commands = app.get_subcommands();
    std::vector<const CLI::App*> places(commands.begin(), commands.end());
    places.push_back(&app);
    for (const CLI::App* place : places)
        for (const std::string& word : place->remaining())
            if (word != "--") return word;
    return {};
}

// A flag given a value ("--json=yes"): the parser holds what it was given.
std::string FlagGivenAValue(const CLI::App& app)
{
    std::vector<const CLI::App*> all = Commands(app);
    all.push_back(&app);
    for (const CLI::App* command : all) {
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_expected_max() != 0 || option->count() == 0) continue;
            for (const std::string& given : option->results())
                if (given != "true") return option->get_name() + " takes no value, not " + Quoted(given);
        }
    }
    return {};
}

// An option that takes one value given it twice.
std::string GivenTwice(const CLI::App& app)
{
    std::vector<const CLI::App*> all = Commands(app);
    all.push_back(&app);
    for (const CLI::App* command : all)
        for (const CLI::Option* option : command->get_options())
            if (option->get_expected_max() == 1 && option->results().size() > 1)
                return option->get_name() + " is given more than once; give it once";
    return {};
}

bool NamesACommand(const CLI::App& app, const std::string& word)
{
    const std::vector<const CLI::App*> all = Commands(app);
    return std::any_of(all.begin(), all.end(), [&word](const CLI::App* command) { return command->get_name() == word; });
}

std::string RequiredProblem(const CLI::App& app)
{
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    // "neld --bogus": the option is what is wrong, not a missing command.
    if (chosen.empty() && LooksLikeAnOption(LeftOver(app))) return "unknown option " + Quoted(LeftOver(app));
    if (chosen.empty()) return "name a command: " + CommandNames(app);
    if (chosen.size() > 1)
        return "one command at a time, not both " + Quoted(chosen[0]->get_name()) + " and " + Quoted(chosen[1]->get_name());
    return chosen[0]->get_name() + " needs the .neld image FILE";
}

}  // namespace

std::string ExitStatusText()
{
    // The meanings line up after the longest code and two spaces.
    constexpr std::size_t kGap = 2;
    std::size_t width = 0;
    for (const ExitStatus& status : EXIT_STATUSES)
        if (MeaningHere(status) != nullptr) width = std::max(width, ShownCode(status).size());
    std::string text = "Exit status:\n";
    for (const ExitStatus& status : EXIT_STATUSES) {
        const char* meaning = MeaningHere(status);
        if (meaning == nullptr) continue;
        const std::string code = ShownCode(status);
        text += "  " + code + std::string(width + kGap - code.size(), ' ');
        // The marks of commands and options are for the manual page and the README.
        for (const char* c = meaning; *c != '\0'; ++c)
            if (*c != '`') text += *c;
        text += '\n';
    }
    return text;
}

std::string UnknownCommand(const CLI::App& app)
{
    if (!app.get_subcommands().empty()) return "";
    for (const std::string& word : app.remaining()) {
        if (LooksLikeAnOption(word)) continue;
        return "unknown command " + Quoted(word) + "; commands: " + CommandNames(app);
    }
    return "";
}

std::string UsageProblem(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& words)
{
    if (const std::string given = GivenValueProblem(app); !given.empty()) return given;
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        if (const std::string twice = GivenTwice(app); !twice.empty()) return twice;
        if (!words.empty() && FindValueOption(words.back()) != nullptr) return MissingValueProblem(words.back());
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        if (const std::string flag = FlagGivenAValue(app); !flag.empty()) return flag;
    }
    // "update --wait fw.neld": the parser took the image as the seconds.
    if (const CLI::Option* wait = app.get_option_no_throw("--wait"); wait != nullptr) {
        for (const std::string& given : wait->results())
            if (const std::string problem = WaitValueProblem(given); !problem.empty()) return problem;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return RequiredProblem(app);
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::string word = LeftOver(app);
        if (LooksLikeAnOption(word)) return "unknown option " + Quoted(word);
        if (NamesACommand(app, word) && !app.get_subcommands().empty())
            return "one command at a time, not both " + Quoted(app.get_subcommands().front()->get_name()) + " and " +
                   Quoted(word);
        if (!word.empty()) return Quoted(word) + " is more than the command takes";
    }
    return error.what();
}

}  // namespace cli
