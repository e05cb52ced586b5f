#include "packaging/completion/script_words.h"

#include <algorithm>

namespace completion {

std::vector<std::string> BeforeCommand(const Model& model)
{
    std::vector<std::string> options{model.help, model.version};
    for (const std::string& global : model.globals) {
        const bool taken = std::any_of(model.commands.begin(), model.commands.end(), [&](const Command& command) {
            return std::find(command.options.begin(), command.options.end(), global) != command.options.end();
        });
        if (taken) options.push_back(global);
    }
    return options;
}

std::vector<std::string> AfterCommand(const Model& model, const Command& command)
{
    std::vector<std::string> options{model.help};
    options.insert(options.end(), command.options.begin(), command.options.end());
    return options;
}

std::vector<std::string> ValuedNames(const Model& model, bool filesOnly)
{
    std::vector<std::string> names;
    for (const auto& [key, option] : model.options) {
        const bool valued = option.value == ValueKind::Word || option.value == ValueKind::File;
        if (valued && (!filesOnly || option.value == ValueKind::File))
            names.insert(names.end(), option.names.begin(), option.names.end());
    }
    return names;
}

std::string Joined(const std::vector<std::string>& words, const std::string& separator)
{
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : separator) + word;
    return joined;
}

std::string PosixQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace completion
