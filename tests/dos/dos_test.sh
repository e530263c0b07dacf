#!/usr/bin/env bash
# make dos-test: ORBSTATS.EXE run as a SysOp runs it, every case in one
# headless DOSBox session, and the POSIX program on copies of the same
# directories (C: mapped by ORBSTATS_DRIVE_C). For each case the exit code,
# the console output and the files left must be those of the POSIX build;
# the sample BBS's display files those of tests/golden.
# Typed keys, Ctrl-C and the colours on the screen are DOS's own cases. With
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
rm -rf "$work"
mkdir -p "$work/c" "$work/posix"
cp "$exe" "$work/c/ORBSTATS.EXE"
for tool in keys screen paint; do cp "$tools/$tool.com" "$work/c/$(echo $tool | tr a-z A-Z).COM"; done

crlf() { printf '%s\r\n' "$@"; }
. "$source_dir/tests/end_to_end/fixture.sh"

# The exit code into the file %1: IF ERRORLEVEL N is true for N and above.
{
  crlf '@ECHO OFF'
  for ((code = 255; code > 0; --code)); do crlf "IF ERRORLEVEL $code GOTO E$code"; done
  crlf 'ECHO 0 >%1' 'GOTO END'
  for ((code = 255; code > 0; --code)); do crlf ":E$code" "ECHO $code >%1" 'GOTO END'; done
  crlf ':END'
} > "$work/c/CODE.BAT"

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

if [ -n "$small" ]; then
  code=$(tr -dc 0-9 < "$work/c/NOMEMORY/EXIT.TXT" 2>/dev/null || true)
  [ "$code" = 203 ] || failed NOMEMORY "exit code ${code:-none} with a small arena, not 203"
  [ "$(tail -n 1 "$work/c/NOMEMORY/OUT.TXT")" = $'Runtime error 203 at allocate memory: out of memory.\r' ] ||
    failed NOMEMORY "the output ends: $(tail -c 100 "$work/c/NOMEMORY/OUT.TXT")"
  [ "$(listing "$work/c/NOMEMORY/TRIBBS/display" | tr '\n' ' ')" = "./MYSTATS.BBS " ] &&
    [ "$(cat "$work/c/NOMEMORY/TRIBBS/display/MyStats.bbs")" = $'old\r' ] ||
    failed NOMEMORY "the display folder changed: $(listing "$work/c/NOMEMORY/TRIBBS/display" | tr '\n' ' ')"
fi

code=$(tr -dc 0-9 < "$work/c/OLDDOS/EXIT.TXT" 2>/dev/null || true)
[ "$code" = 1 ] || failed OLDDOS "exit code ${code:-none} on DOS 3.20, not 1"
[ "$(cat "$work/c/OLDDOS/OUT.TXT" 2>/dev/null)" = $'OrbStats needs DOS 3.3 or later.\r' ] ||
  failed OLDDOS "on DOS 3.20: $(head -c 200 "$work/c/OLDDOS/OUT.TXT" 2>/dev/null)"

# SCREEN.DAT: 25 rows of 80 cells, each a character and its attribute.
screen_text() {
  od -An -v -tu1 -w160 "$1" | awk '{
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
  rows=$(od -An -v -tu1 -w160 "$screen" | awk '{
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
shown="Ctrl-C, the screen's colours"
[ -n "$small" ] && shown+=", running out of memory"
[ -n "$cut" ] && shown+=", a replace cut after each step"
shown+=" and an old DOS"
echo "dos-test: ${#cases[@]} cases in DOSBox gave the POSIX program's exit codes, output and files; $shown as DOS shows them"
[ -n "$small" ] || echo "dos-test: running out of memory not checked: no small-arena build given"
[ -n "$cut" ] || echo "dos-test: the cut replace not checked: no cut build given"
