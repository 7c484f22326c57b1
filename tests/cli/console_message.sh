#!/bin/sh
# A message that names a file outside ASCII, written to a console: it showed as UTF-8
# bytes read in the console's code page ("Ð½ÐµÑ‚"), and must show as the name was given.
# talvex-convert runs under Wine in a pseudo-terminal (script), whose UTF-8 shows
# what Wine's console holds.
#   console_message.sh SCRIPT EXE COMMAND...   COMMAND runs a Windows program (Wine)
set -eu
script=$1
exe=$2
shift 2
quoted() { printf "'%s' " "$@"; }
missing='Z:\talvex-none\нет-ö-出力.lst'
shown=$(LC_ALL=C.UTF-8 "$script" -qec "$(quoted "$@" "$exe" "$missing")" /dev/null |
  sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r')
case $shown in
  *"Cannot open file $missing."*) exit 0 ;;
esac
printf "the console showed: %s\n" "$shown" >&2
exit 1
