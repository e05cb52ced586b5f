// neld's completion for zsh: the _arguments words of the options
// before a command, one of each command's, with the options each rules out.
#include <set>
#include <sstream>

#include "packaging/completion/command_line_model.h"
#include "packaging/completion/script_words.h"

namespace completion {
namespace {

// A description inside the brackets of an _arguments word.
std::string Bracketed(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '[' || c == ']' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "[" + escaped + "]";
}

// What follows the option's name and description: how its value is given and
// completed. A colon in the value's name (HOST:PORT) would end the message.
std::string ValueAction(const Option& option)
{
    std::string message;
    for (const char c : option.valueName) message += c == ':' ? std::string("\\:") : std::string(1, c);
    switch (option.value) {
    case ValueKind::None: return "";
    case ValueKind::Attached: return "::" + message + ":";
    case ValueKind::Word: return ":" + message + ":";
    case ValueKind::File: return ":" + message + ":_files";
    }
    return "";
}

// How the option's name takes its value: --name=VALUE or the next word.
std::string NameSuffix(const std::string& name, ValueKind value)
{
    const bool isLong = name.rfind("--", 0) == 0;
    switch (value) {
    case ValueKind::None: return "";
    case ValueKind::Attached: return "=-";
    case ValueKind::Word:
    case ValueKind::File: return isLong ? "=" : "+";
    }
    return "";
}

// One _arguments word for each name of the option, each ruling out the option's other
// names and the options it excludes; help rules out everything.
std::vector<std::string> OptionWords(const Model& model, const std::string& key, const std::set<std::string>& excluded)
{
    const Option& option = model.options.at(key);
    std::vector<std::string> ruledOut = option.names;
    const std::vector<std::string> others = NamesOf(model, excluded);
    ruledOut.insert(ruledOut.end(), others.begin(), others.end());
    const std::string exclusion = key == model.help || key == model.version ? "(- *)" : "(" + Joined(ruledOut) + ")";
    std::vector<std::string> words;
    for (const std::string& name : option.names)
        words.push_back(PosixQuoted(exclusion + name + NameSuffix(name, option.value) + Bracketed(option.description) +
                                    ValueAction(option)));
    return words;
}

void WriteOptionWords(std::ostringstream& out, const Model& model, const std::vector<std::string>& options,
                const std::map<std::string, std::set<std::string>>& excludes, const std::string& indent)
{
    for (const std::string& key : options) {
        const auto excluded = excludes.find(key);
        for (const std::string& word : OptionWords(model, key, excluded == excludes.end() ? std::set<std::string>() : excluded->second))
            out << indent << word << "\n";
    }
}

}  // namespace

std::string ZshScript(const Model& model)
{
    std::ostringstream out;
    out << "#compdef neld\n"
        << "# zsh completion for neld. " << GENERATED_NOTE << "\n\n"
        << "_neld() {\n"
        << "  local curcontext=$curcontext state state_descr line ret=1\n"
        << "  typeset -A opt_args\n"
        << "  local -a before commands options\n"
        << "  before=(\n";
    WriteOptionWords(out, model, BeforeCommand(model), model.globalExcludes, "    ");
    out << "  )\n"
        << "  commands=(\n";
    for (const Command& command : model.commands)
        out << "    " << PosixQuoted(command.name + ":" + command.description) << "\n";
    out << "  )\n"
        // Options before the command only; after it, the command's own call
        // sees the whole line, so what was given before it counts there too.
        << "  _arguments -C -S -A '-*' $before ': :->command' '*: :->argument' && ret=0\n"
        << "  case $state in\n"
        << "    command)\n"
        << "      _describe -t commands 'neld command' commands && ret=0\n"
        << "      ;;\n"
        << "    argument)\n"
        << "      curcontext=${curcontext%:*:*}:neld-$line[1]:\n"
        << "      case $line[1] in\n";
    for (const Command& command : model.commands) {
        out << "        " << command.name << ")\n"
            << "          options=(\n"
            << "            " << PosixQuoted("1: :(" + command.name + ")") << "\n";
        std::vector<std::string> free;
        for (const std::string& option : AfterCommand(model, command))
            if (command.needs.count(option) == 0) free.push_back(option);
        WriteOptionWords(out, model, free, command.excludes, "            ");
        if (command.takesImage)
            out << "            " << PosixQuoted(std::string("2:image:_files -g \"*.") + IMAGE_EXTENSION + "(-.)\"")
                << "\n";
        out << "          )\n";
        // Offered only once an option it needs is on the line.
        for (const auto& [option, needed] : command.needs) {
            std::vector<std::string> patterns;
            for (const std::string& name : needed) {
                patterns.push_back(name);
                patterns.push_back(name + "=*");
            }
            out << "          (( ${words[(I)(" << Joined(patterns, "|") << ")]} )) && options+=(";
            for (const std::string& word : OptionWords(model, option, command.excludes.count(option) != 0
                                                                    ? command.excludes.at(option)
                                                                    : std::set<std::string>()))
                out << " " << word;
            out << " )\n";
        }
        out
            << "          ;;\n";
    }
    out << "      esac\n"
        << "      _arguments -S $options && ret=0\n"
        << "      ;;\n"
        << "  esac\n"
        << "  return ret\n"
        << "}\n\n"
        << "_neld \"$@\"\n";
    return out.str();
}

}  // namespace completion
