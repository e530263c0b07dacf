#!/usr/bin/env bash
# Runs OrbStats on the sample BBS in a scratch copy (the repository stays
# clean) and shows the ANSI screen it wrote, turned from CP437 into UTF-8.
set -euo pipefail
binary=$(realpath "${1:-build/OrbStats}")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-demo-XXXXXX")
cp -R "$here/bbs" "$scratch/bbs"
rm -f "$scratch/bbs/display/.keep"
printf '%s\r\n' "$scratch/bbs" "Joe Sysop" "The Orb BBS" "MyStats" "Y" > "$scratch/OrbStats.CFG"

cd "$scratch"
# The console output, as the SysOp sees it after the batch file's run.
"$binary" r | tr -d '\r'
echo
echo "--- $scratch/bbs/display/MyStats.ans ---"
iconv -f CP437 -t UTF-8 "$scratch/bbs/display/MyStats.ans" | tr -d '\r'
printf '\033[0m'
echo "--- the files are in $scratch/bbs/display ---"
ls -l "$scratch/bbs/display"
