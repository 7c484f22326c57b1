#!/usr/bin/env bash
# talvex.exe under Wine on a virtual X display, driven by keys as a person would: File,
# Open of the sample, File, Save (its bytes compared with the golden source), an Open
# of a missing file (its error box closed with Return), a Save in the modern form and one
# after it that chooses no type, File, Exit; then a listing of
# 1,000,000 lines named on the command line, saved and compared with talvex-convert.exe's
# source of it.
#   by_keys.sh TALVEX_EXE TALVEX_CONVERT_EXE EXAMPLES_DIR WINE WINEPREFIX WORK_DIR
set -euo pipefail
# Run again on a virtual X display of its own.
if [[ -z ${TALVEX_IN_XVFB:-} ]]; then
  exec env TALVEX_IN_XVFB=1 xvfb-run --auto-servernum \
    --server-args="-screen 0 1280x1024x24 -dpi 96" "$0" "$@"
fi
talvex=$1 convert=$2 examples=$3 wine=$4
# Wine's menu builder off: no Talvex.desktop in this machine's menus.
export WINEPREFIX=$5 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
work=$6
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$examples/sample.lst" sample.lst

# The name of a file of the work folder as Windows programs see it (Z:\...).
windows_name() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

fail() { echo "FAILED: $*" >&2; exit 1; }

# The one window titled exactly $1, waited for up to 60 s.
window_named() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window \"$1\""
}

# Types keys into the window $1 (key names as xdotool takes them).
keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool key --delay 150 "$@"
}

# Types the text $2 into the window $1, then Return.
type_name() {
  xdotool windowfocus --sync "$1"
  sleep 0.3
  xdotool type --delay 20 "$2"
  xdotool key Return
}

# Waits up to 10 s for the window titled $1 (described as $2) to go.
gone_soon() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "$2 stayed"
}

# Waits up to 60 s for the file $1 to hold what the file $2 holds.
same_file_soon() {
  for _ in $(seq 600); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  fail "$1 differs from $2"
}

# The File menu's items, from the bar: F10, then Down opens File at its first item.
file_item() {
  local window=$1 downs=$2
  keys "$window" F10 Down $(for ((i = 0; i < downs; ++i)); do echo Down; done) Return
}

program=
# A failed step leaves no talvex.exe behind.
trap '[[ -n $program ]] && kill "$program" 2>/dev/null' EXIT

start() {
  "$wine" "$talvex" "$@" &
  program=$!
  form=$(window_named 'Talvex v1.0')
}

# Waits up to 60 s for talvex.exe to end, and asks that it ended well.
ended() {
  for _ in $(seq 600); do
    if ! kill -0 "$program" 2>/dev/null; then
      wait "$program" || fail "talvex.exe ended with $?"
      program=
      return 0
    fi
    sleep 0.1
  done
  fail "talvex.exe did not end"
}

# --- The sample: Open, Save, an error box, Exit.
start
file_item "$form" 0  # Open
type_name "$(window_named 'Open')" "$(windows_name sample.lst)"
file_item "$form" 1  # Save
type_name "$(window_named 'Save As')" "$(windows_name saved.asm)"
same_file_soon saved.asm "$examples/sample.asm"
echo "Open and Save by keys: saved.asm is the golden source"

file_item "$form" 0
type_name "$(window_named 'Open')" "$(windows_name missing.lst)"
keys "$(window_named 'talvex')" Return
gone_soon talvex "the error box"
echo "Open of a missing file: the error box \"talvex\" shown and closed"

# The lists were kept: a second Save writes the same source.
file_item "$form" 1
type_name "$(window_named 'Save As')" "$(windows_name again.asm)"
same_file_soon again.asm "$examples/sample.asm"

# The modern form chosen in Save (its type, two below the first), then a Save that
# chooses no type: the dialog offers the type last chosen.
file_item "$form" 1
save_dialog=$(window_named 'Save As')
keys "$save_dialog" alt+t Down Down alt+n
type_name "$save_dialog" "$(windows_name modern.asm)"
same_file_soon modern.asm "$examples/sample.rgbds.asm"
file_item "$form" 1
type_name "$(window_named 'Save As')" "$(windows_name modern-again.asm)"
same_file_soon modern-again.asm "$examples/sample.rgbds.asm"
echo "Save offers the file type last chosen: the second save is modern too"

# Symbols…: its own dialog, titled so, closed with Esc.
file_item "$form" 3
keys "$(window_named 'Symbols')" Escape
gone_soon Symbols "the Symbols dialog"
echo "Symbols by keys: the dialog \"Symbols\" shown and closed"

file_item "$form" 5  # Exit: the separator is passed over
ended
echo "Exit by keys: talvex.exe ended"

# --- 1,000,000 lines, named on the command line.
awk 'BEGIN { for (i = 0; i < 1000000; ++i) {
  a = 336 + (i % 16000) * 2
  printf "     %04X %02X %02X        %-4s %s\r\n", a, 32, 250, "jr", sprintf("nz,%04X", a) } }' \
  >big.lst
"$wine" "$convert" big.lst -o expected.asm
start "$(windows_name big.lst)"
file_item "$form" 1
type_name "$(window_named 'Save As')" "$(windows_name big.asm)"
same_file_soon big.asm expected.asm
file_item "$form" 5  # Exit
ended
echo "1,000,000 lines named on the command line: opened, and saved as talvex-convert.exe writes them"
"$(dirname "$wine")/wineserver" -w 2>/dev/null || true
