#!/usr/bin/env bash
# Runs DRIVE/RUN.BAT in one headless DOSBox session with DRIVE as C:, and
# fails when DOSBox errs, hangs, or the batch file does not reach its end
# (it writes DONE.TXT last). CONF is another DOSBox configuration than
# dosbox.conf beside this script.
#   run_in_dosbox.sh DRIVE [SECONDS [CONF]]
set -euo pipefail
drive=$(realpath "$1")
seconds=${2:-120}
here=$(cd "$(dirname "$0")" && pwd)
conf=${3:-$here/dosbox.conf}
rm -f "$drive/DONE.TXT"
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --kill-after=5 "$seconds" \
  dosbox -conf "$conf" -c "mount c \"$drive\"" -c "c:" -c "call RUN.BAT" -c "exit" \
  >"$drive/../dosbox.log" 2>&1 </dev/null || status=$?
if [ "$status" -ne 0 ]; then
  echo "run_in_dosbox.sh: DOSBox ended with $status (124: it hung for ${seconds}s); its output:" >&2
  cat "$drive/../dosbox.log" >&2
  exit 1
fi
if [ ! -f "$drive/DONE.TXT" ]; then
  echo "run_in_dosbox.sh: RUN.BAT did not reach its end; DOSBox said:" >&2
  cat "$drive/../dosbox.log" >&2
  exit 1
fi
