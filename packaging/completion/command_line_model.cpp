#include "packaging/completion/command_line_model.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "cli/neld_app.h"

namespace completion {
namespace {

constexpr const char* kProbeImage = "probe.neld";
// The selection defaults would reach the trial command lines.
constexpr const char* kEnvironmentDefaults[] = {"NELD_DEVICE", "NELD_PORT", "NELD_ID", "NELD_SIMULATE_DEVICES"};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Asks neld's parser and checks about one command line, running nothing:
// true when it would run. What neld says of it goes nowhere.
class Parser {
public:
    Parser() : nowhere_(std::fopen("/dev/null", "w"))
    {
        for (const char* name : kEnvironmentDefaults) unsetenv(name);
    }

    bool Takes(const std::vector<std::string>& words) const
    {
        std::vector<const char*> argv{"neld"};
        for (const std::string& word : words) argv.push_back(word.c_str());
        const cli::Console console{nowhere_.get(), nowhere_.get(), false};
        return !cli::CheckCommandLine(static_cast<int>(argv.size()), argv.data(), console).has_value();
    }

private:
    std::unique_ptr<std::FILE, FileCloser> nowhere_;
};

ValueKind ValueOf(const CLI::Option& option)
{
    if (option.get_items_expected_max() == 0) return ValueKind::None;
    if (option.get_expected_min() == 0) return ValueKind::Attached;
    return option.get_option_text() == "FILE" ? ValueKind::File : ValueKind::Word;
}

Option Describe(const CLI::Option& option)
{
    Option described;
    for (const std::string& name : option.get_snames()) described.names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) described.names.push_back("--" + name);
    described.name = described.names.back();
    described.description = option.get_description();
    described.value = ValueOf(option);
    // "[=SECONDS]" is how --help shows an optional value; the shells show its name.
    for (const char c : option.get_option_text())
        if (c != '[' && c != ']' && c != '=') described.valueName += c;
    return described;
}

// The options a user may type: help and hidden ones (no group) left out.
std::vector<const CLI::Option*> UserOptions(const CLI::App& app)
{
    return app.get_options([&app](const CLI::Option* option) {
        return option != app.get_help_ptr() && option != app.get_version_ptr() && !option->get_positional() &&
               !option->get_group().empty();
    });
}

// A command line that gives these options, the global ones before the
// command, and the image where the command reads one.
class Trial {
public:
    Trial(const Model& model, const std::map<std::string, std::string>& values, const Command& command)
        : model_(model), values_(values), command_(command)
    {
    }

    std::vector<std::string> With(const std::vector<std::string>& options) const
    {
        std::vector<std::string> before, after;
        for (const std::string& name : options) {
            const bool global =
                std::find(model_.globals.begin(), model_.globals.end(), name) != model_.globals.end();
            std::vector<std::string>& words = global ? before : after;
            words.push_back(name);
            const auto value = values_.find(name);
            if (value != values_.end()) words.push_back(value->second);
        }
        before.push_back(command_.name);
        before.insert(before.end(), after.begin(), after.end());
        if (command_.takesImage) before.push_back(kProbeImage);
        return before;
    }

private:
    const Model& model_;
    const std::map<std::string, std::string>& values_;
    const Command& command_;
};

// Whether neld takes the option in this command beside those given, with a
// value where it needs one, tried from a few kinds (a name of its own, a
// port, a count, an identifier); the value taken is kept in `values`. A
// failed trial keeps the value an earlier one took: --count is taken beside
// --each, not beside --all, and the later pair trials need its value.
bool Taken(const Parser& parser, const Trial& trial, const Option& option, std::vector<std::string> beside,
           std::map<std::string, std::string>& values)
{
    beside.push_back(option.name);
    if (option.value != ValueKind::Word && option.value != ValueKind::File) return parser.Takes(trial.With(beside));
    const auto kept = values.find(option.name);
    const std::optional<std::string> taken = kept == values.end() ? std::nullopt : std::optional(kept->second);
    const std::string own = "probe" + option.name;
    for (const std::string& value : {own, std::string("1-1"), std::string("1"), std::string("4E454C4400010203A0B1C2D3")}) {
        values[option.name] = value;
        if (parser.Takes(trial.With(beside))) return true;
    }
    if (taken) values[option.name] = *taken;
    else values.erase(option.name);
    return false;
}

// The trial of `first` and `second` together, each with an option it needs,
// given once where both need the same one (--token-file and --read-open
// beside one --listen).
std::vector<std::string> PairWithNeeds(const Command& command, const std::string& first, const std::string& second)
{
    std::vector<std::string> options{first, second};
    for (const std::string& option : {first, second}) {
        const auto needed = command.needs.find(option);
        if (needed == command.needs.end() || needed->second.count(first) + needed->second.count(second) != 0) continue;
        const std::string& need = *needed->second.begin();
        if (std::find(options.begin(), options.end(), need) == options.end()) options.insert(options.begin(), need);
    }
    return options;
}

void AddCommandOptions(const Parser& parser, Model& model, Command& command, const CLI::App& app)
{
    std::vector<std::string> candidates = model.globals;
    std::vector<std::string> own;
    for (const CLI::Option* option : UserOptions(app)) {
        const Option described = Describe(*option);
        model.options.emplace(described.name, described);
        candidates.push_back(described.name);
        own.push_back(described.name);
    }
    std::map<std::string, std::string> values;
    const Trial trial(model, values, command);
    // What it takes alone, then what it takes only beside one of those.
    std::vector<std::string> alone;
    for (const std::string& name : candidates)
        if (Taken(parser, trial, model.options.at(name), {}, values)) alone.push_back(name);
    command.options = alone;
    std::vector<std::string> unproven;
    for (const std::string& name : candidates) {
        if (std::find(alone.begin(), alone.end(), name) != alone.end()) continue;
        for (const std::string& other : alone)
            if (Taken(parser, trial, model.options.at(name), {other}, values)) command.needs[name].insert(other);
        // The command's own option is offered even where no trial value was
        // one neld takes (a digest of the image, say): it is the value, not
        // the option, that the trial could not give.
        const bool ownOption = std::find(own.begin(), own.end(), name) != own.end();
        if (command.needs.count(name) != 0) command.options.push_back(name);
        else if (ownOption) unproven.push_back(name);
    }
    // What no trial takes excludes nothing that a trial could tell.
    for (std::size_t i = 0; i < command.options.size(); ++i) {
        for (std::size_t j = i + 1; j < command.options.size(); ++j) {
            const std::string& first = command.options[i];
            const std::string& second = command.options[j];
            if (parser.Takes(trial.With(PairWithNeeds(command, first, second)))) continue;
            command.excludes[first].insert(second);
            command.excludes[second].insert(first);
        }
    }
    command.options.insert(command.options.end(), unproven.begin(), unproven.end());
}

}  // namespace

Model DescribeNeld()
{
    Model model;
    cli::DescribeCommandLine([&model](const CLI::App& app) {
        const Parser parser;
        const Option help = Describe(*app.get_help_ptr());
        const Option version = Describe(*app.get_version_ptr());
        model.help = help.name;
        model.version = version.name;
        model.options.emplace(help.name, help);
        model.options.emplace(version.name, version);
        for (const CLI::Option* option : UserOptions(app)) {
            const Option described = Describe(*option);
            model.options.emplace(described.name, described);
            model.globals.push_back(described.name);
        }
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
            Command command;
            command.name = sub->get_name();
            command.description = sub->get_description();
            command.takesImage = !sub->get_options([](const CLI::Option* o) { return o->get_positional(); }).empty();
            AddCommandOptions(parser, model, command, *sub);
            for (const auto& [option, excluded] : command.excludes)
                if (std::find(model.globals.begin(), model.globals.end(), option) != model.globals.end())
                    model.globalExcludes[option].insert(excluded.begin(), excluded.end());
            model.commands.push_back(std::move(command));
        }
    });
    return model;
}

}  // namespace completion
