// neld's completion for fish: one `complete` line an option and a place
// (before a command, after each), with the options it rules out as its
// condition, and small functions that read the command line as neld does.
#include <set>
#include <sstream>

#include "packaging/completion/command_line_model.h"
#include "packaging/completion/script_words.h"

namespace completion {
namespace {

// `text` as one single-quoted fish word.
std::string FishQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// The -s/-l names of `complete` and how the value is taken.
std::string Flags(const Option& option)
{
    std::string flags;
    for (const std::string& name : option.names)
        flags += name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
    if (option.value == ValueKind::Word) flags += " -x";
    if (option.value == ValueKind::File) flags += " -r -F";
    return flags;
}

void WriteOptions(std::ostringstream& out, const Model& model, const std::string& place,
                  const std::vector<std::string>& options, const std::map<std::string, std::set<std::string>>& excludes,
                  const std::map<std::string, std::set<std::string>>& needs = {})
{
    for (const std::string& key : options) {
        const Option& option = model.options.at(key);
        // Not again, and not beside what it cannot go with.
        std::vector<std::string> ruledOut = option.names;
        const auto excluded = excludes.find(key);
        if (excluded != excludes.end()) {
            const std::vector<std::string> others = NamesOf(model, excluded->second);
            ruledOut.insert(ruledOut.end(), others.begin(), others.end());
        }
        std::string condition = "__neld_command_is " + place + "; and not __neld_has " + Joined(ruledOut);
        // Only once an option it needs is on the line.
        const auto needed = needs.find(key);
        if (needed != needs.end()) condition += "; and __neld_has " + Joined(NamesOf(model, needed->second));
        out << "complete -c neld -n " << FishQuoted(condition) << Flags(option) << " -d "
            << FishQuoted(option.description) << "\n";
    }
}

}  // namespace

std::string FishScript(const Model& model)
{
    std::ostringstream out;
    out << "# fish completion for neld. " << GENERATED_NOTE << "\n\n"
        << "# The command and the image on the line so far, as neld reads them: the\n"
        << "# values of the options that take one are neither.\n"
        << "function __neld_words\n"
        << "    set -l words (commandline -opc)\n"
        << "    set -e words[1]\n"
        << "    set -l skip 0\n"
        << "    for word in $words\n"
        << "        if test $skip = 1\n"
        << "            set skip 0\n"
        << "            continue\n"
        << "        end\n"
        << "        switch $word\n"
        << "            case " << Joined(ValuedNames(model)) << "\n"
        << "                set skip 1\n"
        << "            case '-*'\n"
        << "            case '*'\n"
        << "                echo $word\n"
        << "        end\n"
        << "    end\n"
        << "end\n\n"
        << "# Whether the command given is $argv[1] ('' for none yet).\n"
        << "function __neld_command_is\n"
        << "    set -l words (__neld_words)\n"
        << "    test \"$words[1]\" = \"$argv[1]\"\n"
        << "end\n\n"
        << "# Whether one of these options is on the line; not the one whose value is\n"
        << "# being typed.\n"
        << "function __neld_has\n"
        << "    set -l words (commandline -opc)\n"
        << "    if contains -- \"$words[-1]\" " << Joined(ValuedNames(model)) << "\n"
        << "        set -e words[-1]\n"
        << "    end\n"
        << "    for word in $words\n"
        << "        contains -- (string split -m1 = -- $word)[1] $argv; and return 0\n"
        << "    end\n"
        << "    return 1\n"
        << "end\n\n"
        << "# The images and the folders to look for them in.\n"
        << "function __neld_images\n"
        << "    __fish_complete_suffix ." << IMAGE_EXTENSION << " | string match -r -- '^.*(?:\\." << IMAGE_EXTENSION
        << "|/)(?:\\t.*)?$'\n"
        << "end\n\n"
        << "# Whether the command given is $argv[1] and its image is still to come.\n"
        << "function __neld_wants_image\n"
        << "    set -l words (__neld_words)\n"
        << "    test \"$words[1]\" = \"$argv[1]\"; and test (count $words) -eq 1\n"
        << "end\n\n"
        << "complete -c neld -f\n";
    for (const Command& command : model.commands)
        out << "complete -c neld -n '__neld_command_is \"\"' -a " << command.name << " -d "
            << FishQuoted(command.description) << "\n";
    WriteOptions(out, model, "\"\"", BeforeCommand(model), model.globalExcludes);
    for (const Command& command : model.commands) {
        out << "\n";
        WriteOptions(out, model, command.name, AfterCommand(model, command), command.excludes, command.needs);
        if (command.takesImage)
            out << "complete -c neld -n '__neld_wants_image " << command.name
                << "' -k -a '(__neld_images)'\n";
    }
    return out.str();
}

}  // namespace completion
