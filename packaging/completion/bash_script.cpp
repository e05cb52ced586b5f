// neld's completion for bash (with the bash-completion package's helpers).
#include <sstream>

#include "packaging/completion/command_line_model.h"
#include "packaging/completion/script_words.h"

namespace completion {

std::string BashScript(const Model& model)
{
    std::ostringstream out;
    out << "# bash completion for neld. " << GENERATED_NOTE << "\n\n"
        << "_neld()\n{\n"
        << "    local cur prev words cword\n"
        << "    _init_completion -s || return\n\n";

    std::vector<std::string> commands;
    for (const Command& command : model.commands) commands.push_back(command.name);
    out << "    local commands=\"" << Joined(commands) << "\"\n"
        << "    # The options whose value is the next word, and those whose value is a file.\n"
        << "    local valued=\" " << Joined(ValuedNames(model)) << " \"\n"
        << "    local files=\" " << Joined(ValuedNames(model, true)) << " \"\n"
        << "    # Each name's option, as the exclusions name it.\n"
        << "    local -A option_of=(";
    for (const auto& [key, option] : model.options)
        for (const std::string& name : option.names) out << " [" << name << "]=" << key;
    out << " )\n"
        << "    # What is offered before a command (-) and after each.\n"
        << "    local -A offered=(\n"
        << "        [-]=\"" << Joined(NamesOf(model, BeforeCommand(model))) << "\"\n";
    for (const Command& command : model.commands)
        out << "        [" << command.name << "]=\"" << Joined(NamesOf(model, AfterCommand(model, command))) << "\"\n";
    out << "    )\n"
        << "    # What an option given rules out, before a command and after each.\n"
        << "    local -A excludes=(\n";
    for (const auto& [option, excluded] : model.globalExcludes)
        out << "        [\"- " << option << "\"]=\"" << Joined({excluded.begin(), excluded.end()}) << "\"\n";
    for (const Command& command : model.commands)
        for (const auto& [option, excluded] : command.excludes)
            out << "        [\"" << command.name << " " << option << "\"]=\""
                << Joined({excluded.begin(), excluded.end()}) << "\"\n";
    out << "    )\n"
        << "    # What an option is offered only beside, after each command.\n"
        << "    local -A needs=(\n";
    for (const Command& command : model.commands)
        for (const auto& [option, needed] : command.needs)
            out << "        [\"" << command.name << " " << option << "\"]=\"" << Joined({needed.begin(), needed.end()})
                << "\"\n";
    out << "    )\n"
        << "    local -A reads_image=(";
    for (const Command& command : model.commands)
        if (command.takesImage) out << " [" << command.name << "]=1";
    out << " )\n\n";

    out << R"(    if [[ $files == *" $prev "* ]]; then
        _filedir
        return
    fi
    # Any other value: nothing to guess.
    [[ $valued == *" $prev "* ]] && return

    local i word command="" image="" used=()
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        case $word in
            -*)
                used+=("${option_of[${word%%=*}]-}")
                # Its value, unless given after '='.
                [[ $word != *=* && $valued == *" $word "* ]] && ((i++))
                ;;
            *)
                if [[ -z $command ]]; then command=$word; else image=$word; fi
                ;;
        esac
    done

    if [[ $cur == -* ]]; then
        local context=${command:--} blocked=" " given=" ${used[*]} " option name needed names=()
        for option in "${used[@]}"; do
            blocked+="$option ${excludes["$context $option"]-} "
        done
        for name in ${offered[$context]-}; do
            option=${option_of[$name]-}
            [[ $blocked == *" $option "* ]] && continue
            needed=${needs["$context $option"]-}
            if [[ -n $needed ]]; then
                for option in $needed; do [[ $given == *" $option "* ]] && break; option=""; done
                [[ -n $option ]] || continue
            fi
            names+=("$name")
        done
        COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
    elif [[ -n $command ]]; then
        [[ -n ${reads_image[$command]-} && -z $image ]] && _filedir )"
        << IMAGE_EXTENSION << R"(
    else
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
} &&
    complete -F _neld neld
)";
    return out.str();
}

}  // namespace completion
