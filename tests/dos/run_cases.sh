#!/usr/bin/env bash
# The cases of tests/end_to_end/cases.txt with ORBSTATS.EXE, each run in a
# DOSBox session of its own (tests/end_to_end/hosts/dosbox.sh), four at a
# time; those DOS does not show are skipped with their reason.
#   run_cases.sh ORBSTATS.EXE LOG-FOLDER
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "$1")
logs=$(realpath -m "$2")
rm -rf "$logs"
mkdir -p "$logs"
cases=$source_dir/tests/end_to_end/cases.txt
grep '^case ' "$cases" | sed 's/^case *//' |
  xargs -P 4 -I '{}' sh -c 'sh "$1/tests/end_to_end/run_case.sh" "$2" "$1" "$3" dosbox "$4" > "$5/$3.log" 2>&1
    echo "$? $3" >> "$5/results"' sh "$source_dir" "$cases" '{}' "$exe" "$logs"
passed=$(grep -c '^0 ' "$logs/results")
skipped=$(grep -c '^77 ' "$logs/results")
failed=$(grep -vcE '^(0|77) ' "$logs/results")
grep -E '^77 ' "$logs/results" | while read -r _ name; do
  echo "dos cases: skipped $name: $(sed 's/^skipped: //' "$logs/$name.log")"
done
grep -vE '^(0|77) ' "$logs/results" | while read -r _ name; do
  echo "dos cases: FAILED $name:" >&2
  cat "$logs/$name.log" >&2
done
echo "dos cases: $passed passed, $skipped skipped, $failed failed under DOSBox"
[ "$failed" -eq 0 ]
