#!/usr/bin/env bash
# Converts large and hostile listings with talvex-convert and measures each: a listing
# with no line end, a million empty lines, random bytes with and without NULs, a
# million branches to one address, an endless stream of zeros (/dev/zero: its first
# NUL ends the listing) and an endless pipe of lines under a memory limit. Each must finish with the right result and within the benchmark's memory bound
# (peak resident memory at most 3 times the listing plus a few MB of program); its time
# is shown beside that of a realistic listing of about the same size.
#
#   tests/reliability/hostile_inputs.sh BUILD_DIR [--small]
#
# BUILD_DIR is a build with talvex-convert and talvex-make-listing (e.g. build/ci).
# --small divides every size by 100, for a run of a few seconds. Exits non-zero when
# a case fails; prints one table either way.
set -euo pipefail

build=${1:?usage: hostile_inputs.sh BUILD_DIR [--small]}
scale=1
[[ ${2:-} == --small ]] && scale=100
convert=$build/src/cli/talvex-convert
make_listing=$build/bench/talvex-make-listing
program_mb=8  # what the program itself takes, whatever the listing
time_limit=120
work=$(mktemp -d "${TMPDIR:-/tmp}/talvex-hostile-XXXXXX")
trap 'rm -rf "$work"' EXIT

mb=$((1000000 / scale))
lines=$((1000000 / scale))
failures=0

listing_line='     0150 C3 53 01     jp   0153'
self_branch='     0150 18 FE        jr   0150'

make_inputs() {
  # yes and /dev/urandom end by a broken pipe when head has had enough.
  set +o pipefail
  "$make_listing" $((3000000 / scale)) -o "$work/realistic.lst"
  yes "$listing_line" | tr -d '\n' | head -c $((100 * mb)) > "$work/no-line-end.lst"
  head -c "$lines" /dev/zero | tr '\0' '\n' > "$work/empty-lines.lst"
  head -c $((50 * mb)) /dev/urandom > "$work/random.lst"
  head -c $((60 * mb)) /dev/urandom | tr -d '\0' | head -c $((50 * mb)) > "$work/random-no-nul.lst"
  yes "$self_branch" | head -n "$lines" | sed 's/$/\r/' > "$work/self-branches.lst"
  set -o pipefail
}

# What a correct output looks like for each listing; "" when any output will do.
check_output() {
  local name=$1 out=$2
  case $name in
    no-line-end)
      # Columns from 51 on are never read, so the whole line converts as its start does.
      head -c 50 "$work/no-line-end.lst" > "$work/start.lst"
      "$convert" "$work/start.lst" | cmp -s - "$out" ;;
    empty-lines)
      [[ $(stat -c %s "$out") -eq $((2 * lines)) && -z $(tr -d '\r\n' < "$out" | head -c 1) ]] ;;
    dev-zero)
      [[ ! -s $out ]] ;;
    self-branches)
      [[ $(grep -c -x $'L0150:\r' "$out") -eq $lines && $(grep -c -x $' jr   L0150\r' "$out") -eq $lines ]] ;;
    *) true ;;
  esac
}

printf '%-16s %12s %10s %9s %9s %10s %6s  %s\n' \
  input bytes seconds MB/s peak_MB peak/size exit result
row() {
  local name=$1 bytes=$2 seconds=$3 peak_kb=$4 status=$5 result=$6
  awk -v n="$name" -v b="$bytes" -v s="$seconds" -v k="$peak_kb" -v x="$status" -v r="$result" \
    'BEGIN { printf "%-16s %12d %10.2f %9.1f %9.1f %10.2f %6s  %s\n",
             n, b, s, (s > 0 ? b / 1e6 / s : 0), k / 1024, (b > 0 ? k * 1024 / b : 0), x, r }'
}

# Runs one conversion with a time limit, records its time and peak memory.
measure() {
  local name=$1 listing=$2 expected_status=$3 expected_error=$4
  local bytes out="$work/$name.asm" stats="$work/$name.time" err="$work/$name.err"
  bytes=$( [[ -f $listing ]] && stat -c %s "$listing" || echo 0)
  local status=0
  /usr/bin/time -f "%e %M" -o "$stats" timeout "$time_limit" \
    "$convert" "$listing" -o "$out" 2> "$err" || status=$?
  read -r seconds peak_kb < <(tail -n 1 "$stats")
  local result=ok
  if [[ $status -eq 124 ]]; then
    result="HUNG (over ${time_limit}s)"
  elif [[ $status -ne $expected_status ]]; then
    result="FAILED: exit status $status: $(head -c 200 "$err")"
  elif [[ -n $expected_error && $(cat "$err") != "$expected_error" ]]; then
    result="FAILED: said $(head -c 200 "$err")"
  elif [[ $expected_status -eq 0 ]] && ! check_output "$name" "$out"; then
    result="FAILED: wrong output"
  elif [[ $expected_status -eq 0 && $peak_kb -gt $((3 * bytes / 1024 + program_mb * 1024)) ]]; then
    result="FAILED: peak memory over 3 x listing + ${program_mb} MB"
  fi
  [[ $result == ok ]] || failures=$((failures + 1))
  row "$name" "$bytes" "$seconds" "$peak_kb" "$status" "$result"
  rm -f "$out"
}

make_inputs
for name in realistic no-line-end empty-lines random random-no-nul self-branches; do
  measure "$name" "$work/$name.lst" 0 ""
done
# Endless input: zeros end at their first byte; a pipe that never ends, which must be
# held to be read twice, makes the program give up when memory runs out, not hang.
measure dev-zero /dev/zero 0 ""
mkfifo "$work/endless.fifo"
(yes "$listing_line" > "$work/endless.fifo" 2>/dev/null &)
limit_kb=$((2000000 / scale + 200000))
endless=0
(ulimit -v "$limit_kb"; measure endless-pipe "$work/endless.fifo" 1 "Unable to insert a line."; exit "$failures") ||
  endless=1

if ((failures > 0 || endless != 0)); then
  echo "hostile inputs: a case failed" >&2
  exit 1
fi
