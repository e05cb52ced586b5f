# bash completion for neld: its commands, the options before a command, each
# command's own options after it, and .neld images for the commands that read
# one.

_neld()
{
    local cur prev words cword
    _init_completion || return

    local commands="list id check update station history"
    local flags="-h --help --version --simulate --json --no-history --wait"
    local valued="--trace --device --port --id --history"
    local takes_image="check update station"
    # What `neld COMMAND --help` lists for each command.
    local -A command_options=(
        [list]="-h --help --watch"
        [id]="-h --help"
        [check]="-h --help"
        [update]="-h --help --each --all --stall --count"
        [station]="-h --help --stall --retries --count --sha256 --listen --token-file --read-open"
        [history]="-h --help -n"
    )

    case $prev in
        --trace | --history | --token-file)
            _filedir
            return
            ;;
        --device | --port | --id)
            # Interface paths are what `neld list` prints; nothing to guess.
            return
            ;;
        --stall | --retries | --count | --sha256 | --listen)
            # Seconds, counts, a digest, an address: nothing to guess.
            return
            ;;
    esac

    local i command=""
    for ((i = 1; i < cword; i++)); do
        # The value of an option that takes one is never the command.
        if [[ " $valued " == *" ${words[i]} "* ]]; then
            ((i++))
            continue
        fi
        if [[ " $commands " == *" ${words[i]} "* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -n $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "${command_options[$command]}" -- "$cur"))
        elif [[ ($command == history && $prev == -n) || ($command == update && $prev == --count) ]]; then
            # A count: nothing to guess.
            return
        elif [[ " $takes_image " == *" $command "* ]]; then
            _filedir neld
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$flags $valued" -- "$cur"))
    else
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
} &&
    complete -F _neld neld
