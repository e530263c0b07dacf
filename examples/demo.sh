#!/usr/bin/env bash
# Runs OrbStats on a scratch copy of the sample BBS (the repository stays
# clean), kept in the build folder so that the files can be looked at after,
# and shows the ANSI screen it wrote, turned from CP437 into UTF-8.
set -euo pipefail
binary=$(realpath "${1:-build/OrbStats}")
here=$(cd "$(dirname "$0")" && pwd)
scratch=${2:-$(dirname "$binary")/demo}
mkdir -p "$scratch"
scratch=$(realpath "$scratch")
rm -rf "$scratch/bbs" "$scratch/OrbStats.CFG"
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
echo "--- the files are in $scratch/bbs/display (the next make demo starts it anew) ---"
ls -l "$scratch/bbs/display"
