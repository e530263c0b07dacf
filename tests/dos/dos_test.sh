#!/usr/bin/env bash
# make dos-test: ORBSTATS.EXE run as a SysOp runs it, every case in one
# headless DOSBox session, and the POSIX program on copies of the same
# directories (C: mapped by ORBSTATS_DRIVE_C). For each case the exit code,
# the console output and the files left must be those of the POSIX build;
# the sample BBS's display files those of tests/golden.
# Typed keys, Ctrl-C and the colours on the screen are DOS's own cases: the
# screen read back cell by cell (tests/golden/dos), on a monochrome adapter
# too, the dialog typed key by key beside the POSIX build on a terminal
# (tmux), a read-only bulletin on a FAT image (mtools), Ctrl-C in the middle
# of a scan, the names DOS cannot hold. With
# the log generator (bench/make_callers_log.cpp), a 4 MB log too, with CR LF
# and with LF line ends; with a build whose arena is too small, the end of a
# run that runs out of memory.
# With a build that stops dead after a replacement's step N, a run cut after
# each step and the next run's recovery.
#   dos_test.sh ORBSTATS.EXE POSIX-ORBSTATS WORK-FOLDER TOOLS-FOLDER [MAKE-CALLERS-LOG [SMALL.EXE [CUT.EXE]]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "$1")
posix=$(realpath "$2")
work=$(realpath -m "$3")
tools=$(realpath "$4")
generator=${5:+$(realpath "$5")}
small=${6:+$(realpath "$6")}
cut=${7:+$(realpath "$7")}
cut_steps=10  # the pair's: each file created, prepared, moved aside, put in place, settled
# The floppy image's tools (mkfs.fat is in /usr/sbin, off a user's PATH).
export PATH=$PATH:/usr/sbin MTOOLS_SKIP_CHECK=1
for tool in mkfs.fat mcopy mattrib mdir; do
  command -v "$tool" > /dev/null ||
    { echo "dos-test: needs $tool (apt-get install dosfstools mtools)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work/c" "$work/posix"
cp "$exe" "$work/c/ORBSTATS.EXE"
for tool in keys screen paint feed ticks eat; do cp "$tools/$tool.com" "$work/c/$(echo $tool | tr a-z A-Z).COM"; done

. "$source_dir/tests/dos/code_bat.sh"
. "$source_dir/tests/end_to_end/fixture.sh"

write_code_bat "$work/c/CODE.BAT"

cases=()
run_bat=("@ECHO OFF")
# A case: its folder under C:\ (8 characters at most), the argument, a file
# of keys for standard input or "-", the exit code it must give.
add_case() {
  local name=$1 argument=$2 keys=$3 expected=$4
  cases+=("$name|$argument|$keys|$expected")
  local input=""
  [ "$keys" = - ] || input=" < $keys"
  run_bat+=("CD \\$name" "C:\\ORBSTATS.EXE $argument${input} > OUT.TXT" "CALL C:\\CODE.BAT EXIT.TXT")
}
# The sample BBS in C:\NAME\TRIBBS, with its OrbStats.CFG.
sample_bbs() {
  local name=$1 ansi=${2:-Y}
  mkdir -p "$work/c/$name"
  cp -R "$source_dir/examples/bbs" "$work/c/$name/TRIBBS"
  rm -f "$work/c/$name/TRIBBS/display/.keep"
  default_configuration "C:\\$name\\TRIBBS" "$ansi" > "$work/c/$name/OrbStats.CFG"
}

sample_bbs SAMPLE
add_case SAMPLE R - 0

sample_bbs REPLACE
printf 'old\r\n' > "$work/c/REPLACE/TRIBBS/display/MyStats.bbs"
printf 'old\r\n' > "$work/c/REPLACE/TRIBBS/display/MyStats.ans"
add_case REPLACE run - 0

sample_bbs ASCII n
add_case ASCII r - 0

mkdir -p "$work/c/CONFIG"
crlf 'C:\TRIBBS' 'Joe Sysop' 'The Orb BBS' 'y' 'MyStats' 'y' > "$work/c/CONFIG/KEYS.TXT"
add_case CONFIG c KEYS.TXT 0

sample_bbs NOINPUT
printf 'C:\\NEW\r\nJoe\r\n' > "$work/c/NOINPUT/KEYS.TXT"
add_case NOINPUT config KEYS.TXT 100

sample_bbs NODISP
rm -r "$work/c/NODISP/TRIBBS/display"
add_case NODISP R - 3

sample_bbs NOLOG
rm "$work/c/NOLOG/TRIBBS/mwork/callers.log"
add_case NOLOG R - 2

mkdir -p "$work/c/NOCFG"
add_case NOCFG R - 2

mkdir -p "$work/c/USAGE"
add_case USAGE "" - 0

mkdir -p "$work/c/OTHER"
add_case OTHER /r - 0

if [ -n "$generator" ]; then
  sample_bbs BIGLOG
  "$generator" 4000000 7 realistic > "$work/c/BIGLOG/TRIBBS/mwork/callers.log"
  add_case BIGLOG r - 0
  sample_bbs LFLOG
  tr -d '\r' < "$work/c/BIGLOG/TRIBBS/mwork/callers.log" > "$work/c/LFLOG/TRIBBS/mwork/callers.log"
  add_case LFLOG r - 0
fi

# Ctrl-C typed into the dialog: exit code 255, the old configuration kept.
sample_bbs BREAK
cp "$work/c/BREAK/OrbStats.CFG" "$work/BREAK.CFG"
# The typing is echoed on the screen itself (standard output being a file),
# X taken back by Backspace.
run_bat+=("CD \\BREAK" "CLS" "C:\\KEYS.COM C:\\X^H^C" "C:\\ORBSTATS.EXE c > OUT.TXT"
  "CALL C:\\CODE.BAT EXIT.TXT" "C:\\SCREEN.COM")

# Ctrl-C typed before a run that writes to the screen: the first line
# written ends it, with 255, the display files as they were.
sample_bbs RUNBREAK
printf 'old\r\n' > "$work/c/RUNBREAK/TRIBBS/display/MyStats.bbs"
run_bat+=("CD \\RUNBREAK" "C:\\KEYS.COM ^C" "C:\\ORBSTATS.EXE r" "CALL C:\\CODE.BAT EXIT.TXT" "CLS")

# The usage screen on the console, started on a yellow-on-blue screen: the
# background stays blue, the text colours are the screen's.
mkdir -p "$work/c/SCREEN"
run_bat+=("CD \\SCREEN" "C:\\PAINT.COM" "C:\\ORBSTATS.EXE" "CALL C:\\CODE.BAT EXIT.TXT" "C:\\SCREEN.COM")

# Out of memory in the middle of a run: 203 and its report, the display
# files as they were, no temporary file left.
if [ -n "$small" ]; then
  cp "$small" "$work/c/SMALL.EXE"
  sample_bbs NOMEMORY
  printf 'old\r\n' > "$work/c/NOMEMORY/TRIBBS/display/MyStats.bbs"
  run_bat+=("CD \\NOMEMORY" "C:\\SMALL.EXE r > OUT.TXT" "CALL C:\\CODE.BAT EXIT.TXT")
fi

# A run cut after each step of the pair's replacement (CUTAT.TXT says which),
# the display folder as the cut left it copied to CUTSTATE, then a whole run.
if [ -n "$cut" ]; then
  cp "$cut" "$work/c/CUT.EXE"
  for ((step = 1; step <= cut_steps; ++step)); do
    sample_bbs "CUT$step"
    printf 'old\r\n' > "$work/c/CUT$step/TRIBBS/display/MyStats.bbs"
    printf 'old\r\n' > "$work/c/CUT$step/TRIBBS/display/MyStats.ans"
    printf '%d' "$step" > "$work/c/CUT$step/CUTAT.TXT"
    mkdir -p "$work/c/CUT$step/CUTSTATE"
    run_bat+=("CD \\CUT$step" "C:\\CUT.EXE r > CUT.TXT" "CALL C:\\CODE.BAT CUTEXIT.TXT"
      "COPY TRIBBS\\DISPLAY\\*.* CUTSTATE > NUL" "C:\\ORBSTATS.EXE r > OUT.TXT"
      "CALL C:\\CODE.BAT EXIT.TXT")
  done
fi

# A DOS older than 3.3 (DOSBox's VER SET) gets a line that says so, and 1.
mkdir -p "$work/c/OLDDOS"
run_bat+=("CD \\OLDDOS" "VER SET 3 20" "C:\\ORBSTATS.EXE r > OUT.TXT" "CALL C:\\CODE.BAT EXIT.TXT"
  "VER SET 5 0")

# The screen read back cell by cell after the usage screen and after a run,
# each on a screen that starts light grey on black: tests/golden/dos/*.screen.
mkdir -p "$work/c/GOLDUSE"
run_bat+=("CD \\GOLDUSE" "C:\\PAINT.COM 07" "C:\\ORBSTATS.EXE" "CALL C:\\CODE.BAT EXIT.TXT"
  "C:\\SCREEN.COM")
sample_bbs GOLDRUN
run_bat+=("CD \\GOLDRUN" "C:\\PAINT.COM 07" "C:\\ORBSTATS.EXE r" "CALL C:\\CODE.BAT EXIT.TXT"
  "C:\\SCREEN.COM")
# A run on a screen painted blinking white on red: the shell gets CF back.
sample_bbs BLINK
run_bat+=("CD \\BLINK" "C:\\PAINT.COM CF" "C:\\ORBSTATS.EXE r" "CALL C:\\CODE.BAT EXIT.TXT"
  "C:\\SCREEN.COM" "C:\\PAINT.COM 07")

# The dialog typed key by key while the program reads, more keys than the
# BIOS buffer holds (FEED.COM feeds them from the timer): Backspace, keys
# without a character, Tab and Ctrl-A, 130 characters for one answer, a
# CP437 letter. The POSIX build gets the same keys on a terminal below.
mkdir -p "$work/c/TYPED"
{
  printf 'C:\\TRIBX\bBS\0\113\t\001\r'
  printf 'z%.0s' $(seq 130)
  printf '\rOrb \201 BBS\ry\rMyStats\ry\r'
} > "$work/c/TYPED/KEYS.FED"
run_bat+=("CD \\TYPED" "C:\\FEED.COM 2 KEYS.FED" "C:\\ORBSTATS.EXE c" "CALL C:\\CODE.BAT EXIT.TXT"
  "C:\\SCREEN.COM" "CLS")
# Ctrl-C typed at the fourth question: 255, no OrbStats.CFG, nothing left.
mkdir -p "$work/c/TYPEDBRK"
printf 'C:\\TRIBBS\rJoe\rOrb\ry\rMy\003' > "$work/c/TYPEDBRK/KEYS.FED"
run_bat+=("CD \\TYPEDBRK" "C:\\FEED.COM 2 KEYS.FED" "C:\\ORBSTATS.EXE c" "CALL C:\\CODE.BAT EXIT.TXT"
  "C:\\SCREEN.COM" "CLS")

# A read-only old bulletin on a FAT floppy (mattrib sets what DOSBox cannot):
# 5, both old bulletins as they were, nothing beside them.
mkdir -p "$work/c/RDONLY" "$work/rdonly"
sample_bbs RDSRC
printf 'old\r\n' > "$work/c/RDSRC/TRIBBS/display/MyStats.bbs"
printf 'old ansi\r\n' > "$work/c/RDSRC/TRIBBS/display/MyStats.ans"
default_configuration 'A:\TRIBBS' > "$work/c/RDSRC/OrbStats.CFG"
mkfs.fat -C "$work/c/RDONLY.IMG" 1440 > /dev/null
mcopy -i "$work/c/RDONLY.IMG" -s "$work/c/RDSRC/TRIBBS" "$work/c/RDSRC/OrbStats.CFG" ::
mattrib -i "$work/c/RDONLY.IMG" +r ::/TRIBBS/DISPLAY/MYSTATS.BBS
cp "$work/c/RDSRC/TRIBBS/display/MyStats."* "$work/rdonly/"
rm -r "$work/c/RDSRC"
run_bat+=("IMGMOUNT A C:\\RDONLY.IMG -t floppy" "A:" "CD \\" "C:\\ORBSTATS.EXE r > C:\\RDONLY\\OUT.TXT"
  "CALL C:\\CODE.BAT C:\\RDONLY\\EXIT.TXT" "C:" "IMGMOUNT -u A")

# Display names DOS cannot hold end with 3 at the create of the ASCII file,
# the reason in the report, nothing written; a long one DOS cuts to 8.
names_cases=("DOTNAME|BULLET8.TXT|a DOS name has one extension" "CONNAME|CON|the name of a DOS device"
  "LPTNAME|lpt1|the name of a DOS device")
for entry in "${names_cases[@]}" "LONGNAME|MyStatistics|"; do
  IFS='|' read -r name stats why <<<"$entry"
  sample_bbs "$name"
  printf '%s\r\n' "C:\\$name\\TRIBBS" "Joe Sysop" "The Orb BBS" "$stats" Y > "$work/c/$name/OrbStats.CFG"
  run_bat+=("CD \\$name" "C:\\ORBSTATS.EXE r > OUT.TXT" "CALL C:\\CODE.BAT EXIT.TXT")
done

# Little conventional memory, last, as each EAT.COM stays resident: with 106
# KB free the program runs as on POSIX; with 80 KB DOS loads it, but its
# arena does not fit: 203 and its report, the display files as they were.
run_bat+=("C:\\EAT.COM 106")
sample_bbs LOWMEM
add_case LOWMEM r - 0
sample_bbs NOARENA
printf 'old\r\n' > "$work/c/NOARENA/TRIBBS/display/MyStats.bbs"
run_bat+=("C:\\EAT.COM 80" "CD \\NOARENA" "C:\\ORBSTATS.EXE r > OUT.TXT" "CALL C:\\CODE.BAT EXIT.TXT")

run_bat+=("CD \\" "ECHO done >DONE.TXT")
crlf "${run_bat[@]}" > "$work/c/RUN.BAT"

# The POSIX program's turn first, on copies made before DOS writes anything.
for entry in "${cases[@]}"; do
  IFS='|' read -r name argument keys expected <<<"$entry"
  cp -R "$work/c/$name" "$work/posix/$name"
done
for entry in "${cases[@]}"; do
  IFS='|' read -r name argument keys expected <<<"$entry"
  input=/dev/null
  [ "$keys" = - ] || input=$keys
  status=0
  (cd "$work/posix/$name" && ORBSTATS_DRIVE_C="$work/posix" "$posix" $argument < "$input" \
    > "$work/posix/$name.out" 2> "$work/posix/$name.err") || status=$?
  echo "$status" > "$work/posix/$name.exit"
done

start=$(date +%s%N)
bash "$source_dir/tests/dos/run_in_dosbox.sh" "$work/c" 120
echo "dos-test: the DOSBox session took $((($(date +%s%N) - start) / 1000000)) ms"

# Ctrl-C in the middle of the scan of an 8 MB log, with the output in a
# file and on the screen: 255 within half the whole run's time, both old
# bulletins byte for byte. A session of its own at a fixed 30,000 cycles
# (core=normal counts instructions), so that the BIOS clock times the runs
# alike on every machine; FEED.COM puts Ctrl-C into the BIOS buffer half a
# second (9 ticks) after it is loaded, FULLRUN times the whole run.
ticks() { local t; t=$(tr -dc 0-9 < "$1" 2>/dev/null || true); echo "${t:-0}"; }
cut_ticks=9
if [ -n "$generator" ]; then
  scan=$work/scan/c
  mkdir -p "$scan"
  cp "$work/c/ORBSTATS.EXE" "$work/c/FEED.COM" "$work/c/TICKS.COM" "$work/c/CODE.BAT" "$scan/"
  scan_bat=("@ECHO OFF")
  for name in FULLRUN SCANCUT SCANCON; do
    mkdir -p "$scan/$name"
    cp -R "$source_dir/examples/bbs" "$scan/$name/TRIBBS"
    rm -f "$scan/$name/TRIBBS/display/.keep"
    default_configuration "C:\\$name\\TRIBBS" > "$scan/$name/OrbStats.CFG"
    printf 'old\r\n' > "$scan/$name/TRIBBS/display/MyStats.bbs"
    printf 'old ansi\r\n' > "$scan/$name/TRIBBS/display/MyStats.ans"
    printf '\003' > "$scan/$name/CTRLC.FED"
  done
  # On the screen a key typed first, which must not hide Ctrl-C behind it.
  printf 'x\003' > "$scan/SCANCON/CTRLC.FED"
  "$generator" 8000000 11 realistic > "$scan/FULLRUN/TRIBBS/mwork/callers.log"
  cp "$scan/FULLRUN/TRIBBS/mwork/callers.log" "$scan/SCANCUT/TRIBBS/mwork/callers.log"
  cp "$scan/FULLRUN/TRIBBS/mwork/callers.log" "$scan/SCANCON/TRIBBS/mwork/callers.log"
  scan_bat+=("CD \\FULLRUN" "C:\\TICKS.COM > START.TIC" "C:\\ORBSTATS.EXE r > OUT.TXT"
    "CALL C:\\CODE.BAT EXIT.TXT" "C:\\TICKS.COM > END.TIC")
  scan_bat+=("CD \\SCANCUT" "C:\\FEED.COM $cut_ticks CTRLC.FED" "C:\\TICKS.COM > START.TIC"
    "C:\\ORBSTATS.EXE r > OUT.TXT" "CALL C:\\CODE.BAT EXIT.TXT" "C:\\TICKS.COM > END.TIC")
  scan_bat+=("CD \\SCANCON" "C:\\FEED.COM $cut_ticks CTRLC.FED" "C:\\TICKS.COM > START.TIC"
    "C:\\ORBSTATS.EXE r" "CALL C:\\CODE.BAT EXIT.TXT" "C:\\TICKS.COM > END.TIC" "CLS")
  scan_bat+=("CD \\" "ECHO done >DONE.TXT")
  crlf "${scan_bat[@]}" > "$scan/RUN.BAT"
  sed -e 's/^core=.*/core=normal/' -e 's/^cycles=.*/cycles=fixed 30000/' \
    "$source_dir/tests/dos/dosbox.conf" > "$work/scan/dosbox.conf"
  start=$(date +%s%N)
  bash "$source_dir/tests/dos/run_in_dosbox.sh" "$scan" 180 "$work/scan/dosbox.conf"
  echo "dos-test: the scan session took $((($(date +%s%N) - start) / 1000000)) ms"
fi

# The usage screen on a monochrome adapter (mode 7, its screen at B000h), in
# a DOSBox of its own: the same cells as on a colour one.
mkdir -p "$work/mono/c/MONO"
cp "$work/c/ORBSTATS.EXE" "$work/c/PAINT.COM" "$work/c/SCREEN.COM" "$work/c/CODE.BAT" "$work/mono/c/"
crlf '@ECHO OFF' 'CD \MONO' 'C:\PAINT.COM 07' 'C:\ORBSTATS.EXE' 'CALL C:\CODE.BAT EXIT.TXT' \
  'C:\SCREEN.COM' 'CD \' 'ECHO done >DONE.TXT' > "$work/mono/c/RUN.BAT"
sed 's/^machine=.*/machine=hercules/' "$source_dir/tests/dos/dosbox.conf" > "$work/mono/dosbox.conf"
bash "$source_dir/tests/dos/run_in_dosbox.sh" "$work/mono/c" 60 "$work/mono/dosbox.conf"

# The POSIX build typed the same keys as TYPED on a terminal (tmux, 80 by 25).
posix_typed=$work/posix/TYPED
mkdir -p "$posix_typed"
tmux_() { tmux -L "orbstats-dos-$$" "$@"; }
shown_on_terminal() {
  local attempt
  for attempt in $(seq 200); do
    tmux_ capture-pane -p -t typed | grep -q -e "$1" && return 0
    sleep 0.05
  done
  return 1
}
command -v tmux > /dev/null && LC_ALL=C.UTF-8 tmux_ new-session -d -s typed -x 80 -y 25 \
  "cd '$posix_typed' && LC_ALL=C.UTF-8 '$posix' c; echo \$? > exit-code; sleep 60"
shown_on_terminal "location of your BBS" &&
  tmux_ send-keys -t typed -l 'C:\TRIBX' && tmux_ send-keys -t typed BSpace &&
  tmux_ send-keys -t typed -l 'BS' && tmux_ send-keys -t typed Left Tab C-a Enter &&
  shown_on_terminal "SysOp.s name" &&
  tmux_ send-keys -t typed -l "$(printf 'z%.0s' $(seq 130))" && tmux_ send-keys -t typed Enter &&
  shown_on_terminal "BBS.s name" &&
  tmux_ send-keys -t typed -l 'Orb ü BBS' && tmux_ send-keys -t typed Enter &&
  shown_on_terminal "as a Bulletin" && tmux_ send-keys -t typed y Enter &&
  shown_on_terminal "bulletin name" && tmux_ send-keys -t typed -l 'MyStats' &&
  tmux_ send-keys -t typed Enter &&
  shown_on_terminal "both ANSI and ASCII" && tmux_ send-keys -t typed y Enter &&
  for attempt in $(seq 200); do [ -s "$posix_typed/exit-code" ] && break; sleep 0.05; done
tmux_ kill-server 2>/dev/null || true

# A file's name in a folder, whatever its letter case; DOS writes upper case.
find_name() {
  local folder=$1 name=$2
  find "$folder" -maxdepth 1 -iname "$name" -print -quit
}
# The names a folder holds, in upper case, without the test's own files.
listing() {
  (cd "$1" && find . -type f | grep -viE '^\./(OUT|EXIT)\.TXT(\.SHOWN)?$' | tr a-z A-Z | sort)
}

failures=0
failed() {
  echo "dos-test: $1: $2" >&2
  failures=$((failures + 1))
}
for entry in "${cases[@]}"; do
  IFS='|' read -r name argument keys expected <<<"$entry"
  dos=$work/c/$name
  code=$(tr -dc 0-9 < "$dos/EXIT.TXT" 2>/dev/null || true)
  [ "$code" = "$expected" ] || failed "$name" "exit code ${code:-none}, not $expected"
  [ "$(cat "$work/posix/$name.exit")" = "$expected" ] ||
    failed "$name" "the POSIX program's exit code is $(cat "$work/posix/$name.exit"), not $expected"
  # A failure report names the file as each host found it (C:\... here, a
  # path under the work folder there): the rest of the line must be the same.
  for side in "$dos/OUT.TXT" "$work/posix/$name.out"; do
    sed 's/\(Runtime error [0-9]* at [a-z]*\) .*\(: [a-z -]*\.\r\)$/\1 NAME\2/' "$side" > "$side.shown"
  done
  cmp -s "$dos/OUT.TXT.shown" "$work/posix/$name.out.shown" ||
    failed "$name" "the console output differs from the POSIX program's: $(cmp "$dos/OUT.TXT.shown" "$work/posix/$name.out.shown" 2>&1 || true)"
  [ "$(listing "$dos")" = "$(listing "$work/posix/$name")" ] ||
    failed "$name" "other files than the POSIX program left: $(diff <(listing "$dos") <(listing "$work/posix/$name") | tr '\n' ' ')"
  while IFS= read -r file; do
    theirs=$work/posix/$name/$file
    ours=$(find_name "$dos/$(dirname "$file")" "$(basename "$file")")
    [ -n "$ours" ] && cmp -s "$ours" "$theirs" || failed "$name" "$file differs from the POSIX program's"
  done < <(cd "$work/posix/$name" && find . -type f | sed 's|^\./||')
done
for kind in bbs ans; do
  for name in SAMPLE REPLACE; do
    file=$(find_name "$work/c/$name/TRIBBS/display" "MyStats.$kind")
    [ -n "$file" ] && cmp -s "$file" "$source_dir/tests/golden/sample.$kind" ||
      failed "$name" "MyStats.$kind is not tests/golden/sample.$kind"
  done
done

code=$(tr -dc 0-9 < "$work/c/BREAK/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 255 ] || failed BREAK "exit code ${code:-none} after Ctrl-C, not 255"
cmp -s "$work/c/BREAK/OrbStats.CFG" "$work/BREAK.CFG" || failed BREAK "OrbStats.CFG changed"
[ "$(tail -c 4 "$work/c/BREAK/OUT.TXT" | od -An -c | tr -d ' ')" = '^C\r\n' ] ||
  failed BREAK "the output does not end with ^C and a line end"
[ "$(listing "$work/c/BREAK" | grep -v SCREEN.DAT | tr '\n' ' ')" = "./ORBSTATS.CFG ./TRIBBS/MWORK/CALLERS.LOG " ] ||
  failed BREAK "files left: $(listing "$work/c/BREAK" | tr '\n' ' ')"

code=$(tr -dc 0-9 < "$work/c/RUNBREAK/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 255 ] || failed RUNBREAK "exit code ${code:-none} after Ctrl-C, not 255"
[ "$(listing "$work/c/RUNBREAK/TRIBBS/display" | tr '\n' ' ')" = "./MYSTATS.BBS " ] &&
  [ "$(cat "$work/c/RUNBREAK/TRIBBS/display/MyStats.bbs")" = $'old\r' ] ||
  failed RUNBREAK "the display folder changed: $(listing "$work/c/RUNBREAK/TRIBBS/display" | tr '\n' ' ')"

# A run that ran out of memory: 203, its report, the display folder as it was.
ended_out_of_memory() {
  local name=$1 how=$2 code
  code=$(tr -dc 0-9 < "$work/c/$name/EXIT.TXT" 2>/dev/null || true)
  [ "$code" = 203 ] || failed "$name" "exit code ${code:-none} $how, not 203"
  [ "$(tail -n 1 "$work/c/$name/OUT.TXT")" = $'Runtime error 203 at allocate memory: out of memory.\r' ] ||
    failed "$name" "the output ends: $(tail -c 100 "$work/c/$name/OUT.TXT")"
  [ "$(listing "$work/c/$name/TRIBBS/display" | tr '\n' ' ')" = "./MYSTATS.BBS " ] &&
    [ "$(cat "$work/c/$name/TRIBBS/display/MyStats.bbs")" = $'old\r' ] ||
    failed "$name" "the display folder changed: $(listing "$work/c/$name/TRIBBS/display" | tr '\n' ' ')"
}
[ -z "$small" ] || ended_out_of_memory NOMEMORY "with a small arena"
ended_out_of_memory NOARENA "with 80 KB free"

code=$(tr -dc 0-9 < "$work/c/OLDDOS/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 1 ] || failed OLDDOS "exit code ${code:-none} on DOS 3.20, not 1"
[ "$(cat "$work/c/OLDDOS/OUT.TXT" 2>/dev/null)" = $'OrbStats needs DOS 3.3 or later.\r' ] ||
  failed OLDDOS "on DOS 3.20: $(head -c 200 "$work/c/OLDDOS/OUT.TXT" 2>/dev/null)"

# SCREEN.DAT: 25 rows of 80 cells, each a character and its attribute.
screen_text() {
  head -c 4000 "$1" | od -An -v -tu1 -w160 | awk '{
    row = ""; for (i = 1; i <= NF; i += 2) row = row sprintf("%c", $i)
    sub(/ +$/, "", row); if (row != "") print row }'
}
if [ -f "$work/c/BREAK/SCREEN.DAT" ]; then
  echoed=$(screen_text "$work/c/BREAK/SCREEN.DAT")
  [ "$echoed" = 'C:\' ] || failed BREAK "the screen shows \"$echoed\", not the typed C:\\ alone"
else
  failed BREAK "no SCREEN.DAT"
fi
screen=$work/c/SCREEN/SCREEN.DAT
code=$(tr -dc 0-9 < "$work/c/SCREEN/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 0 ] || failed SCREEN "exit code ${code:-none}, not 0"
if [ -f "$screen" ]; then
  rows=$(head -c 4000 "$screen" | od -An -v -tu1 -w160 | awk '{
    text = ""; attributes = ""
    for (i = 1; i <= NF; i += 2) { text = text sprintf("%c", $i); attributes = attributes sprintf("%02x ", $(i + 1)) }
    print text "\t" attributes }')
  shown=$(printf '%s\n' "$rows" | cut -f1 | sed 's/ *$//' | grep -v '^$' || true)
  expected=$(tr -d '\r' < "$work/posix/USAGE.out" | sed 's/ *$//' | grep -v '^$' || true)
  [ "$shown" = "$expected" ] || failed SCREEN "the screen does not show the usage text: $(printf '%s' "$shown" | head -c 400)"
  # The attribute of a row's first non-blank character.
  attribute_of() {
    printf '%s\n' "$rows" | awk -F'\t' -v text="$1" 'index($1, text) {
      split($2, a, " "); print a[index($1, text)]; exit }'
  }
  for check in "Orb Software:94" "presents:13" "Example:13" "Thanks for using:95"; do
    text=${check%:*} want=${check##*:}
    got=$(attribute_of "$text")
    [ "$got" = "$want" ] || failed SCREEN "\"$text\" in attribute ${got:-none}, not $want"
  done
  last=$(printf '%s\n' "$rows" | tail -n 1 | cut -f2 | awk '{ print $80 }')
  [ "$last" = 1e ] || failed SCREEN "the cleared screen's cells in attribute ${last:-none}, not the starting 1e"
else
  failed SCREEN "no SCREEN.DAT"
fi

# SCREEN.DAT as text: each row's attributes as runs (attribute*cells), its
# characters with the trailing blanks cut, then the cursor.
screen_dump() {
  head -c 4000 "$1" | od -An -v -tu1 -w160 | awk '{
    text = ""; runs = ""; last = ""; n = 0
    for (i = 1; i <= NF; i += 2) {
      text = text sprintf("%c", $i); a = sprintf("%02x", $(i + 1))
      if (a == last) n++; else { if (n) runs = runs " " last "*" n; last = a; n = 1 }
    }
    sub(/ +$/, "", text)
    printf "%2d |%s %s*%d |%s\n", NR, runs, last, n, text == "" ? "" : " " text }'
  tail -c 2 "$1" | od -An -tu1 | awk '{ printf "cursor: row %d, column %d\n", $2 + 1, $1 + 1 }'
}
golden_screen() {  # golden_screen CASE SCREEN.DAT GOLDEN
  if [ ! -f "$2" ]; then
    failed "$1" "no SCREEN.DAT"
  elif ! screen_dump "$2" | cmp -s - "$3"; then
    failed "$1" "the screen is not $(basename "$3"): $(screen_dump "$2" | diff "$3" - | head -20)"
  fi
}
golden_screen GOLDUSE "$work/c/GOLDUSE/SCREEN.DAT" "$source_dir/tests/golden/dos/usage.screen"
golden_screen GOLDRUN "$work/c/GOLDRUN/SCREEN.DAT" "$source_dir/tests/golden/dos/run.screen"
golden_screen MONO "$work/mono/c/MONO/SCREEN.DAT" "$source_dir/tests/golden/dos/usage.screen"
for name in GOLDUSE GOLDRUN BLINK TYPED; do
  code=$(tr -dc 0-9 < "$work/c/$name/EXIT.TXT" 2>/dev/null || true)
  [ "$code" = 0 ] || failed "$name" "exit code ${code:-none}, not 0"
done
code=$(tr -dc 0-9 < "$work/mono/c/MONO/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 0 ] || failed MONO "exit code ${code:-none}, not 0"
# Painted CF: the texts on red, the cell under the cursor and every one
# after it CF again, the blink bit included.
if [ -f "$work/c/BLINK/SCREEN.DAT" ]; then
  blink=$(screen_dump "$work/c/BLINK/SCREEN.DAT")
  grep -q '^ 4 | 4d\*46 4f\*34 |  *Orb Software$' <<<"$blink" &&
    grep -q '^21 | c5\*36 4f\*44 | Thanks for using' <<<"$blink" &&
    grep -q '^cursor: row 22, column 1$' <<<"$blink" &&
    [ "$(sed -n '22,25p' <<<"$blink" | grep -c '| cf\*80 |')" = 4 ] ||
    failed BLINK "the screen painted CF is not given back: $blink"
else
  failed BLINK "no SCREEN.DAT"
fi

# The typed dialog: the POSIX build's OrbStats.CFG, 126 of the 130
# characters kept, as the keys give it by hand.
{
  printf 'C:\\TRIBBS\r\n'
  printf 'z%.0s' $(seq 126)
  printf '\r\nOrb \201 BBS\r\nMyStats\r\nY\r\n'
} > "$work/TYPED.CFG"
typed=$(find_name "$work/c/TYPED" OrbStats.CFG)
[ -n "$typed" ] && cmp -s "$typed" "$work/TYPED.CFG" ||
  failed TYPED "OrbStats.CFG is not the keys': $(od -c "${typed:-/dev/null}" | head -5)"
command -v tmux > /dev/null || failed TYPED "no tmux for the POSIX build's typed keys"
[ "$(cat "$posix_typed/exit-code" 2>/dev/null)" = 0 ] &&
  cmp -s "$posix_typed/OrbStats.CFG" "$work/TYPED.CFG" ||
  failed TYPED "the POSIX build typed the same keys made another OrbStats.CFG, or none"
if [ -f "$work/c/TYPED/SCREEN.DAT" ]; then
  [ "$(head -c 4000 "$work/c/TYPED/SCREEN.DAT" | od -An -v -tu1 -w2 | awk '$1 == 122' | wc -l)" = 126 ] ||
    failed TYPED "the screen does not show the 126 characters kept of 130"
else
  failed TYPED "no SCREEN.DAT"
fi
code=$(tr -dc 0-9 < "$work/c/TYPEDBRK/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 255 ] || failed TYPEDBRK "exit code ${code:-none} after Ctrl-C, not 255"
[ "$(listing "$work/c/TYPEDBRK" | tr '\n' ' ')" = "./KEYS.FED ./SCREEN.DAT " ] ||
  failed TYPEDBRK "files left: $(listing "$work/c/TYPEDBRK" | tr '\n' ' ')"
[ -f "$work/c/TYPEDBRK/SCREEN.DAT" ] &&
  grep -q '^12 | 07\*80 | --> My^C$' <<<"$(screen_dump "$work/c/TYPEDBRK/SCREEN.DAT")" ||
  failed TYPEDBRK "the screen does not end with the answer begun and ^C"

# The read-only bulletin: 5, both old files, nothing else in the folder.
code=$(tr -dc 0-9 < "$work/c/RDONLY/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 5 ] || failed RDONLY "exit code ${code:-none} with a read-only MyStats.bbs, not 5"
grep -q '^Runtime error 005 at create A:\\TRIBBS\\display\\MyStats.bbs: file access denied\.' \
  "$work/c/RDONLY/OUT.TXT" 2>/dev/null ||
  failed RDONLY "the report: $(tail -n 1 "$work/c/RDONLY/OUT.TXT" 2>/dev/null)"
left=$(mdir -i "$work/c/RDONLY.IMG" -b ::/TRIBBS/DISPLAY 2>/dev/null | tr a-z A-Z | sort | tr '\n' ' ')
[ "$left" = "::/TRIBBS/DISPLAY/MYSTATS.ANS ::/TRIBBS/DISPLAY/MYSTATS.BBS " ] ||
  failed RDONLY "the display folder holds: $left"
for kind in bbs ans; do
  mcopy -n -i "$work/c/RDONLY.IMG" "::/TRIBBS/DISPLAY/MYSTATS.$kind" "$work/rdonly/after.$kind" 2>/dev/null
  cmp -s "$work/rdonly/after.$kind" "$work/rdonly/MyStats.$kind" ||
    failed RDONLY "MyStats.$kind is not the old one"
done

# Ctrl-C in the middle of the scan ends it early, the old bulletins kept.
if [ -n "$generator" ]; then
  full=$(($(ticks "$scan/FULLRUN/END.TIC") - $(ticks "$scan/FULLRUN/START.TIC")))
  code=$(tr -dc 0-9 < "$scan/FULLRUN/EXIT.TXT" 2>/dev/null || true)
  [ "$code" = 0 ] || failed FULLRUN "exit code ${code:-none}, not 0"
  [ "$full" -gt $((2 * cut_ticks + 2)) ] ||
    failed FULLRUN "the whole run took $full ticks, too few for a Ctrl-C at $cut_ticks to fall in its first half"
  for name in SCANCUT SCANCON; do
    dos=$scan/$name
    took=$(($(ticks "$dos/END.TIC") - $(ticks "$dos/START.TIC")))
    echo "dos-test: $name: Ctrl-C after $cut_ticks ticks ended the run after $took; the whole run took $full"
    code=$(tr -dc 0-9 < "$dos/EXIT.TXT" 2>/dev/null || true)
    [ "$code" = 255 ] || failed "$name" "exit code ${code:-none} after Ctrl-C in the scan, not 255"
    [ $((2 * took)) -lt "$full" ] || failed "$name" "ended after $took ticks, not within half of $full"
    [ "$(cat "$dos/TRIBBS/display/MyStats.bbs")" = $'old\r' ] &&
      [ "$(cat "$dos/TRIBBS/display/MyStats.ans")" = $'old ansi\r' ] &&
      [ "$(listing "$dos/TRIBBS/display" | tr '\n' ' ')" = "./MYSTATS.ANS ./MYSTATS.BBS " ] ||
      failed "$name" "the display folder changed: $(listing "$dos/TRIBBS/display" | tr '\n' ' ')"
  done
  [ "$(tail -c 4 "$scan/SCANCUT/OUT.TXT" | od -An -c | tr -d ' ')" = '^C\r\n' ] ||
    failed SCANCUT "the output does not end with ^C and a line end"
fi

# Names DOS cannot hold: 3 and the reason, an empty display folder.
for entry in "${names_cases[@]}"; do
  IFS='|' read -r name stats why <<<"$entry"
  dos=$work/c/$name
  code=$(tr -dc 0-9 < "$dos/EXIT.TXT" 2>/dev/null || true)
  [ "$code" = 3 ] || failed "$name" "exit code ${code:-none} for the name $stats, not 3"
  [ "$(tail -n 1 "$dos/OUT.TXT" 2>/dev/null)" = \
    "Runtime error 003 at create C:\\$name\\TRIBBS\\display\\$stats.bbs, $why: path not found."$'\r' ] ||
    failed "$name" "the report: $(tail -n 1 "$dos/OUT.TXT" 2>/dev/null)"
  [ -z "$(listing "$dos/TRIBBS/display")" ] ||
    failed "$name" "the display folder holds: $(listing "$dos/TRIBBS/display" | tr '\n' ' ')"
done
[ "$(listing "$work/c/LONGNAME/TRIBBS/display" | tr '\n' ' ')" = "./MYSTATIS.ANS ./MYSTATIS.BBS " ] ||
  failed LONGNAME "MyStatistics gave: $(listing "$work/c/LONGNAME/TRIBBS/display" | tr '\n' ' ')"

# Each cut leaves every bulletin, old or new, under one of its three names;
# the next run puts the pair in place, all new, nothing beside it.
bulletin_in() {
  local folder=$1 kind=$2 mark file
  for mark in "$kind" "\$${kind:0:2}" "~${kind:0:2}"; do
    file=$(find_name "$folder" "MyStats.$mark")
    [ -n "$file" ] || continue
    [ "$(cat "$file")" = $'old\r' ] || cmp -s "$file" "$source_dir/tests/golden/sample.$kind" || continue
    echo "$(basename "$file" | tr a-z A-Z)"
    return
  done
}
if [ -n "$cut" ]; then
  for ((step = 1; step <= cut_steps; ++step)); do
    name=CUT$step dos=$work/c/CUT$step
    code=$(tr -dc 0-9 < "$dos/CUTEXIT.TXT" 2>/dev/null || true)
    [ "$code" = 99 ] || failed "$name" "the cut run's exit code ${code:-none}, not 99"
    left=$(listing "$dos/CUTSTATE" | tr '\n' ' ')
    for kind in bbs ans; do
      [ -n "$(bulletin_in "$dos/CUTSTATE" $kind)" ] || failed "$name" "no whole .$kind after the cut: $left"
    done
    echo "dos-test: cut after step $step: $left"
    code=$(tr -dc 0-9 < "$dos/EXIT.TXT" 2>/dev/null || true)
    [ "$code" = 0 ] || failed "$name" "the next run's exit code ${code:-none}, not 0"
    [ "$(listing "$dos/TRIBBS/display" | tr '\n' ' ')" = "./MYSTATS.ANS ./MYSTATS.BBS " ] ||
      failed "$name" "the next run left: $(listing "$dos/TRIBBS/display" | tr '\n' ' ')"
    for kind in bbs ans; do
      file=$(find_name "$dos/TRIBBS/display" "MyStats.$kind")
      [ -n "$file" ] && cmp -s "$file" "$source_dir/tests/golden/sample.$kind" ||
        failed "$name" "MyStats.$kind is not tests/golden/sample.$kind after the next run"
    done
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "dos-test: $failures failures; the cases are in $work" >&2
  exit 1
fi
# The summary names only the checks that ran: the out-of-memory case and the
# cut runs need builds of their own, which a caller may leave out.
shown="the screens cell by cell, the typed dialog, Ctrl-C in the dialog"
[ -n "$generator" ] && shown+=" and in the scan"
shown+=", a read-only bulletin, names DOS cannot hold, too little memory for the arena"
[ -n "$small" ] && shown+=", running out of memory"
[ -n "$cut" ] && shown+=", a replace cut after each step"
shown+=" and an old DOS"
echo "dos-test: ${#cases[@]} cases in DOSBox gave the POSIX program's exit codes, output and files; $shown as DOS shows them"
[ -n "$small" ] || echo "dos-test: running out of memory not checked: no small-arena build given"
[ -n "$cut" ] || echo "dos-test: the cut replace not checked: no cut build given"
