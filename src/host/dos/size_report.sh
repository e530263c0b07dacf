#!/bin/sh
# The code of ORBSTATS.EXE by room: each function's bytes (nm, once for each
# address) under the room of the file that defines it (from the debugging
# data, which the EXE does not contain), start.S and the alignment apart.
# Writes every source file's bytes to LIST, and fails when the code is above
# BUDGET bytes.
# Usage: size_report.sh LINKED.elf BUDGET LIST
set -eu
elf=$1 budget=$2 list=$3
code=$(nm "$elf" | awk '$3 == "__code_bytes" { print $1 }')
code=$(printf '%d' "0x$code")
# bytes, room, file: one line for each function.
functions=$(nm -S -l --defined-only "$elf" | awk -v top="$(pwd)/" '
  function hex(s,   n, i) {
    n = 0
    for (i = 1; i <= length(s); ++i) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
    return n
  }
  $3 ~ /^[tTwW]$/ && !seen[$1]++ {
    file = NF >= 5 ? $5 : ""; sub(/:[0-9]+$/, "", file)
    if (index(file, top) == 1) file = substr(file, length(top) + 1)
    room = file
    if (file ~ /^src\//) sub(/\/[^\/]*$/, "", room)
    else if (file ~ /^\/usr\//) room = file = "C++ library headers"
    else room = file = "made by the compiler"
    print hex($2) "\t" room "\t" file
  }')
printf '%s\n' "$functions" | awk -F'\t' '{ bytes[$3] += $1 } END { for (f in bytes) printf "%7d  %s\n", bytes[f], f }' |
  sort -rn > "$list"
echo "ORBSTATS.EXE's code by room (bytes):"
printf '%s\n' "$functions" | awk -F'\t' -v code="$code" '
  { bytes[$2] += $1; named += $1 }
  END {
    for (r in bytes) printf "%7d  %s\n", bytes[r], r
    printf "%7d  %s\n", code - named, "start.S and alignment"
  }' | sort -rn
echo "$(printf '%7d' "$code")  in all, of a budget of $budget (by file: $list)"
if [ "$code" -gt "$budget" ]; then
  echo "ORBSTATS.EXE: its code, $code bytes, is above the budget of $budget bytes" >&2
  exit 1
fi
