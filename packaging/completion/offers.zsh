#!/usr/bin/env zsh
# What zsh's completion offers on a line, one word a line:
#   offers.zsh FOLDER 'neld --simulate update -'
# FOLDER holds _neld. An interactive zsh on a pseudo-terminal loads it with
# compinit and completes the line; each word added to the matches is told.
zmodload zsh/zpty || exit 2
local folder=$1 typed=$2 line
zpty shell zsh -f -i
zpty -w shell "stty -echo; PS1=''; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "zstyle ':completion:*' insert-tab false"
# Each match is told after a ^A, the end after a ^B, so the echo of this
# text is never taken for them.
zpty -w shell 'compadd() { if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a told; builtin compadd -A told "$@"; builtin compadd "$@"; local word
  for word in $told; do print -r -- $'"'"'\x01'"'"'$word; done }'
zpty -w shell 'comppostfuncs=(told_all); told_all() { print -r -- $'"'"'\x02'"'"' }'
zpty -w shell 'bindkey "^I" complete-word'
zpty -n -w shell "$typed"$'\t'
while zpty -r shell line; do
  [[ $line == *$'\x02'* ]] && break
  if [[ $line == *$'\x01'* ]]; then
    line=${line#*$'\x01'}
    print -r -- ${line%%$'\r'*}
  fi
done
zpty -d shell
