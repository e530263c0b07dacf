#!/usr/bin/env bash
# make dos-test: a run on a full disk ends with a failure code, both old
# bulletins byte for byte and nothing beside them. ORBSTATS.EXE in DOSBox on
# a full FAT floppy image (its free space, asked first, has no room for both
# files) and on a full host folder (a small tmpfs, whose writes DOSBox
# reports as whole: the read back finds them short); the POSIX program on
# such a tmpfs too, where the write itself fails. Mounting a tmpfs needs
# root: elsewhere that part says it did not run, and in CI it fails.
#   full_disk_test.sh ORBSTATS.EXE POSIX-ORBSTATS WORK-FOLDER
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "$1")
posix=$(realpath "$2")
work=$(realpath -m "$3")
export MTOOLS_SKIP_CHECK=1
for tool in mkfs.fat mcopy mdir mmd; do
  command -v "$tool" > /dev/null ||
    { echo "full-disk test: needs $tool (apt-get install dosfstools mtools)" >&2; exit 1; }
done

full=$work/full  # the tmpfs
if mountpoint -q "$full" 2>/dev/null; then umount "$full"; fi
rm -rf "$work"
mkdir -p "$work/c" "$full"

. "$source_dir/tests/dos/code_bat.sh"
. "$source_dir/tests/end_to_end/fixture.sh"
old_bbs=$'an old bulletin\r\n'
old_ans=$'\x1b[0man old ANSI bulletin\r\n'

failures=0
failed() {
  echo "full-disk test: $1: $2" >&2
  failures=$((failures + 1))
}

cp "$exe" "$work/c/ORBSTATS.EXE"
write_code_bat "$work/c/CODE.BAT"

# A floppy holding the sample BBS with its old bulletins, the rest of it
# taken by a filler.
image=$work/FULL.IMG
mkfs.fat -C "$image" 1440 > /dev/null
bbs=$work/fat-bbs
new_bbs "$bbs" 'A:\TRIBBS'
printf '%s' "$old_bbs" > "$bbs/bbs/display/MyStats.bbs"
printf '%s' "$old_ans" > "$bbs/bbs/display/MyStats.ans"
mcopy -i "$image" "$bbs/OrbStats.CFG" ::/ORBSTATS.CFG
mmd -i "$image" ::/TRIBBS ::/TRIBBS/MWORK ::/TRIBBS/DISPLAY
mcopy -i "$image" "$bbs/bbs/mwork/callers.log" ::/TRIBBS/MWORK/CALLERS.LOG
mcopy -i "$image" "$bbs/bbs/display/MyStats.bbs" ::/TRIBBS/DISPLAY/MYSTATS.BBS
mcopy -i "$image" "$bbs/bbs/display/MyStats.ans" ::/TRIBBS/DISPLAY/MYSTATS.ANS
free=$(mdir -i "$image" ::/ | awk '/bytes free/ { gsub(/[^0-9]/, "", $0); print }')
head -c "$free" /dev/zero > "$work/filler"
mcopy -i "$image" "$work/filler" ::/FILLER.DAT
fat_free=$(mdir -i "$image" ::/ | awk '/bytes free/ { gsub(/[^0-9]/, "", $0); print }')
[ "$fat_free" = 0 ] || failed "FAT image" "$fat_free bytes free after the filler, not 0"

# A tmpfs of 64 KiB holding the same BBS, filled up.
tmpfs=no
if mount -t tmpfs -o size=64k,mode=0755 orbstats-full "$full" 2>/dev/null; then
  tmpfs=yes
  trap 'umount "$full" 2>/dev/null || true' EXIT
  new_bbs "$full/dos" 'D:\BBS'
  printf '%s' "$old_bbs" > "$full/dos/bbs/display/MyStats.bbs"
  printf '%s' "$old_ans" > "$full/dos/bbs/display/MyStats.ans"
  new_bbs "$full/posix" "$full/posix/bbs"
  printf '%s' "$old_bbs" > "$full/posix/bbs/display/MyStats.bbs"
  printf '%s' "$old_ans" > "$full/posix/bbs/display/MyStats.ans"
  cat /dev/zero > "$full/filler" 2>/dev/null || true
  [ "$(df --output=avail "$full" | tail -n 1 | tr -d ' ')" = 0 ] ||
    failed tmpfs "not full: $(df --output=avail "$full" | tail -n 1) KiB free"
  # The POSIX program first, where the write itself fails; each run that
  # lost an old bulletin would free room for the next one.
  status=0
  (cd "$full/posix" && "$posix" r > "$work/posix.out" 2>&1 < /dev/null) || status=$?
  echo "$status" > "$work/posix.exit"
elif [ "${CI:-}" = true ]; then
  failed tmpfs "cannot mount a tmpfs on $full (CI runs as root and must)"
else
  echo "full-disk test: NOT CHECKED on a full host folder: no tmpfs mounted (needs root)" >&2
fi

run_bat=("@ECHO OFF" "IMGMOUNT A \"$image\" -t floppy > NUL" "A:" "CD \\"
  "C:\\ORBSTATS.EXE r > C:\\FAT.OUT" "CALL C:\\CODE.BAT C:\\FAT.EXT")
if [ "$tmpfs" = yes ]; then
  run_bat+=("MOUNT D \"$full/dos\" > NUL" "D:" "CD \\" "C:\\ORBSTATS.EXE r > C:\\HOST.OUT"
    "CALL C:\\CODE.BAT C:\\HOST.EXT")
fi
run_bat+=("C:" "ECHO done >DONE.TXT")
crlf "${run_bat[@]}" > "$work/c/RUN.BAT"
bash "$source_dir/tests/dos/run_in_dosbox.sh" "$work/c" 60

# The exit code, and the report's code on its last line.
ended_failing() {  # ended_failing WHERE EXIT-FILE OUTPUT-FILE
  local code
  code=$(tr -dc 0-9 < "$2" 2>/dev/null || true)
  case "$code" in 0 | "") failed "$1" "exit code ${code:-none}, not a failure" ;; esac
  grep -qi "^Runtime error 101 at write .*MYSTATS\.\(BBS\|ANS\): disk write error\." "$3" ||
    failed "$1" "no disk write error reported for a display file: $(tail -c 200 "$3" 2>/dev/null)"
}
# Both old bulletins byte for byte, nothing else in the display folder. The
# bytes are given with an x after them, which keeps their last line end.
kept_old_pair() {  # kept_old_pair WHERE LISTING BBS-BYTES ANS-BYTES
  [ "$2" = "MYSTATS.ANS MYSTATS.BBS " ] || failed "$1" "the display folder holds: $2"
  [ "$3" = "${old_bbs}x" ] || failed "$1" "MyStats.bbs is not the old one"
  [ "$4" = "${old_ans}x" ] || failed "$1" "MyStats.ans is not the old one"
}

ended_failing "FAT image" "$work/c/FAT.EXT" "$work/c/FAT.OUT"
kept_old_pair "FAT image" "$(mdir -i "$image" -b ::/TRIBBS/DISPLAY | sed 's|.*/||' | sort | tr '\n' ' ')" \
  "$(mcopy -i "$image" ::/TRIBBS/DISPLAY/MYSTATS.BBS - && echo x)" \
  "$(mcopy -i "$image" ::/TRIBBS/DISPLAY/MYSTATS.ANS - && echo x)"
root=$(mdir -i "$image" -b ::/ | sed 's|/$||; s|.*/||' | sort | tr '\n' ' ')
[ "$root" = "FILLER.DAT ORBSTATS.CFG TRIBBS " ] || failed "FAT image" "its root holds: $root"

if [ "$tmpfs" = yes ]; then
  ended_failing "full host folder" "$work/c/HOST.EXT" "$work/c/HOST.OUT"
  display=$full/dos/bbs/display
  kept_old_pair "full host folder" "$(ls "$display" | tr a-z A-Z | sort | tr '\n' ' ')" \
    "$(cat "$display/MyStats.bbs" && echo x)" "$(cat "$display/MyStats.ans" && echo x)"
  left=$(ls -A "$full/dos" | tr '\n' ' ')
  [ "$left" = "OrbStats.CFG bbs " ] || failed "full host folder" "beside the BBS: $left"

  # The POSIX program's run, before DOS's (either could free room for the other).
  [ "$(cat "$work/posix.exit")" -ne 0 ] || failed POSIX "exit code 0 on a full disk"
  grep -q "^Runtime error 101 at write .*/MyStats\.bbs: disk write error\." "$work/posix.out" ||
    failed POSIX "no disk write error reported: $(tail -c 200 "$work/posix.out")"
  display=$full/posix/bbs/display
  kept_old_pair POSIX "$(ls -A "$display" | tr a-z A-Z | sort | tr '\n' ' ')" \
    "$(cat "$display/MyStats.bbs" && echo x)" "$(cat "$display/MyStats.ans" && echo x)"
fi
if [ "$failures" -gt 0 ]; then
  echo "full-disk test: $failures failures; the files are in $work" >&2
  exit 1
fi
shown="on a full FAT image"
[ "$tmpfs" = yes ] && shown+=", on a full host folder and, for the POSIX program, on a full tmpfs"
echo "full-disk test: a failure code, both old bulletins and nothing left $shown"
