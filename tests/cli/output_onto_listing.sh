#!/bin/sh
# Standard output opened onto the listing by the shell ("x.lst >> x.lst", and
# "- < x.lst >> x.lst"): talvex-convert must refuse with status 1 and leave the
# listing as it was, not read its own source on.
#   output_onto_listing.sh EXE COMMAND...   COMMAND runs a Windows program (Wine)
set -eu
exe=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
listing="$folder/in.lst"
printf '     0150 AF           xor  a\r\n     0151 C9           ret\r\n' > "$listing"
cp "$listing" "$folder/before"
for from_input in no yes; do
  status=0
  if [ "$from_input" = yes ]; then
    "$@" "$exe" - < "$listing" >> "$listing" 2> "$folder/err" || status=$?
  else
    "$@" "$exe" "$listing" >> "$listing" 2> "$folder/err" || status=$?
  fi
  if [ "$status" -ne 1 ] || ! cmp -s "$listing" "$folder/before" ||
     ! grep -q "Standard output is the listing itself" "$folder/err"; then
    printf "from standard input: %s; status %s; the listing is now:\n" "$from_input" "$status" >&2
    cat "$listing" "$folder/err" >&2
    exit 1
  fi
done
