#!/usr/bin/env bash
# make dos-bench: ORBSTATS.EXE's run on a generated 1 MB callers log (CR LF
# line ends) in DOSBox with the normal core at a fixed 3000 cycles, a
# 386SX-class PC, timed in emulated time by the BIOS tick count before and
# after the run (TICKS.COM), so that the figure counts instructions and
# stays steady however busy the host is. Beside it the POSIX build's time on
# the same log; the display files of both must be the same bytes.
#   dos_bench.sh ORBSTATS.EXE POSIX-ORBSTATS MAKE-CALLERS-LOG TICKS.COM WORK-FOLDER [BYTES [MIX]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "$1")
posix=$(realpath "$2")
generator=$(realpath "$3")
ticks=$(realpath "$4")
work=$(realpath -m "$5")
bytes=${6:-1048576}
mix=${7:-realistic}
cycles=3000
rm -rf "$work"
mkdir -p "$work/c/BENCH" "$work/posix"
cp "$exe" "$work/c/ORBSTATS.EXE"
cp "$ticks" "$work/c/TICKS.COM"
. "$source_dir/tests/end_to_end/fixture.sh"
cp -R "$source_dir/examples/bbs" "$work/c/BENCH/TRIBBS"
rm -f "$work/c/BENCH/TRIBBS/display/.keep"
default_configuration 'C:\BENCH\TRIBBS' > "$work/c/BENCH/OrbStats.CFG"
"$generator" "$bytes" 7 "$mix" > "$work/c/BENCH/TRIBBS/mwork/callers.log"
cp -R "$work/c/BENCH" "$work/posix/BENCH"
printf '%s\r\n' '@ECHO OFF' 'CD \BENCH' 'C:\TICKS.COM > C:\T0.TXT' 'C:\ORBSTATS.EXE r > OUT.TXT' \
  'C:\TICKS.COM > C:\T1.TXT' 'CD \' 'ECHO done >DONE.TXT' > "$work/c/RUN.BAT"
sed -e 's/^core=.*/core=normal/' -e "s/^cycles=.*/cycles=fixed $cycles/" \
  "$source_dir/tests/dos/dosbox.conf" > "$work/dosbox.conf"
bash "$source_dir/tests/dos/run_in_dosbox.sh" "$work/c" 300 "$work/dosbox.conf"

start=$(date +%s%N)
(cd "$work/posix/BENCH" && ORBSTATS_DRIVE_C="$work/posix" "$posix" r > OUT.TXT)
posix_ms=$((($(date +%s%N) - start) / 1000000))

status=0
for kind in bbs ans; do
  ours=$(find "$work/c/BENCH/TRIBBS/display" -maxdepth 1 -iname "MyStats.$kind" -print -quit)
  [ -n "$ours" ] && cmp -s "$ours" "$work/posix/BENCH/TRIBBS/display/MyStats.$kind" ||
    { echo "dos-bench: MyStats.$kind differs from the POSIX build's" >&2; status=1; }
done
t0=$(tr -dc 0-9 < "$work/c/T0.TXT") t1=$(tr -dc 0-9 < "$work/c/T1.TXT")
ticks_taken=$((t1 >= t0 ? t1 - t0 : t1 + 1573040 - t0))  # past midnight: a day's ticks
# 1,193,182 / 65,536 ticks a second.
awk -v t="$ticks_taken" -v b="$bytes" -v c="$cycles" -v p="$posix_ms" 'BEGIN {
  s = t * 65536 / 1193182
  printf "dos-bench: a %d-byte log: DOS %.2f s at %d cycles (%.1f instructions per byte), POSIX %d ms\n",
    b, s, c, s * c * 1000 / b, p }'
exit $status
