#!/bin/bash
# The bash completion of talvex-convert offers the choices that its --help gives, for each
# option that takes one of a list. Skipped where bash-completion is not installed.
# Usage: bash_completion_test.sh COMPLETION TALVEX_CONVERT
completion=$1
convert=$2
library=/usr/share/bash-completion/bash_completion
[[ -r $library ]] || { echo "no $library"; exit 77; }
source "$library"
source "$completion"

failed=0
# Completes `option word` and compares the offers, each in brackets, with `expected`.
check() {
  local option=$1 word=$2 expected=$3
  COMP_WORDS=("$convert" "$option" "$word")
  COMP_CWORD=2
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _talvex_convert "$convert" "$word" "$option"
  local offered=
  ((${#COMPREPLY[@]} == 0)) || offered=$(printf '[%s]' "${COMPREPLY[@]}")
  if [[ $offered != "$expected" ]]; then
    echo "$option '$word': offered $offered, expected $expected"
    failed=1
  fi
}

check --code "" "[traced][listed]"
check --dialect m "[modern]"
check --hardware-names "" "[builtin][none][include]"
check --in-place "" "[safe][refuse]"
check --mbc MBC5+RUMBLE "[MBC5+RUMBLE][MBC5+RUMBLE+RAM][MBC5+RUMBLE+RAM+BATTERY]"
check --mbc HuC "[HuC3][HuC1+RAM+BATTERY]"
# A name with a space is offered as the shell must be given it.
check --mbc POC '[POCKET\ CAMERA]'
check --bank "" ""
exit $failed
