#!/bin/sh
# What only OrbStats.exe under wine shows, beside the cases every host shares
# (tests/end_to_end/cases.txt): a read-only display file, a hidden one, Ctrl-C
# through a pipe, in the middle of the scan and on a console, with BBS directories named by drive letter
# (wine's Z: is the Unix root); and, with a POSIX build and the log generator
# given, the display files of both builds the same bytes on a long generated
# log, which the Windows build scans in pieces on several threads; and the
# BBS showing its bulletins meanwhile, as `type` in a loop and as a reader
# that holds one open for good (HOLD_OPEN.EXE, tests/windows/hold_open.cpp).
#   end_to_end.sh EMULATOR ORBSTATS.EXE SOURCE_DIR HOLD_OPEN.EXE [POSIX_ORBSTATS [LOG_GENERATOR]]
set -u
absolute() { [ -z "$1" ] || realpath "$1"; }
emulator=$(absolute "$1")
program=$(absolute "$2")
source_dir=$(absolute "$3")
hold_open=$(absolute "$4")
posix_program=$(absolute "${5:-}")
log_generator=$(absolute "${6:-}")
. "$source_dir/tests/end_to_end/fixture.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-windows-XXXXXX")
trap 'umount "$work/full" 2>/dev/null; chmod -R u+w "$work"; rm -rf "$work"' EXIT
passed=0
failed=0

check() {  # check WHAT COMMAND...
    what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
}

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# A scratch directory NAME with the fixture BBS, named by drive letter.
new_windows_bbs() {  # new_windows_bbs NAME
    new_bbs "$work/$1" "$(windows_path "$work/$1/bbs")"
}

# Runs OrbStats.exe in DIR; its output in DIR.out, its error output in DIR.err.
run() {  # run DIR ARGUMENTS... (standard input is the caller's)
    dir=$1
    shift
    (cd "$dir" && "$emulator" "$program" "$@" > "$dir.out" 2> "$dir.err")
}

ends_with() {  # ends_with FILE TEXT (printf escapes allowed in TEXT)
    printf "$2" > "$work/expected-end"
    size=$(wc -c < "$work/expected-end")
    tail -c "$size" "$1" | cmp -s - "$work/expected-end"
}

has_temporary_files() {
    find "$@" -name '*.tmp' | grep -q .
}

no_temporary_files() {
    ! has_temporary_files "$@"
}

# Only the two bulletins in DIR's display folder: nothing left beside them.
only_the_pair() {  # only_the_pair DIR
    [ "$(ls -A "$1/bbs/display" | sort | tr '\n' ' ')" = "MyStats.ans MyStats.bbs " ]
}

# The total of calls a display file shows, its colours taken off.
total_calls() {  # total_calls FILE
    sed 's/\x1b\[[0-9;]*m//g' "$1" | grep -a -o 'Total  : *[0-9]*' | tr -dc 0-9
}

# --- a bulletin held open for good: 5 once the minute is over ----------------------
# Started first, as it waits the whole minute while the cases below run.
new_windows_bbs held
run "$work/held" r < /dev/null
cp "$work/held/bbs/display/MyStats.bbs" "$work/held.old.bbs"
cp "$work/held/bbs/display/MyStats.ans" "$work/held.old.ans"
printf '* Call #99: Ann Lee\r\n     01/02/96 04:10  2400    1  Ann Lee\r\n' >> "$work/held/bbs/mwork/callers.log"
"$emulator" "$hold_open" "$(windows_path "$work/held/bbs/display/MyStats.bbs")" \
    "$(windows_path "$work/release")" < /dev/null > "$work/holder.out" 2>&1 &
holder=$!
for _ in $(seq 200); do
    grep -q held "$work/holder.out" 2>/dev/null && break
    sleep 0.05
done
check "held for good: the reader holds the bulletin" grep -q held "$work/holder.out"
held_start=$(date +%s)
run "$work/held" r < /dev/null &
held_run=$!

# --- the BBS shows each bulletin in a loop while runs replace them ----------------
new_windows_bbs shown
run "$work/shown" r < /dev/null
first_total=$(total_calls "$work/shown/bbs/display/MyStats.bbs")
shown_display=$work/shown/bbs/display
readers=""
for kind in bbs ans; do
    printf ':again\r\ntype %s > nul\r\ngoto again\r\n' \
        "$(windows_path "$shown_display/MyStats.$kind")" > "$work/show-$kind.bat"
    "$emulator" cmd /c "$(windows_path "$work/show-$kind.bat")" < /dev/null > /dev/null 2>&1 &
    readers="$readers $!"
done
sleep 1
rounds=12
exits="" mixed=0 left=0
for round in $(seq $rounds); do
    # Each run has one call more to count, so a pair from two runs shows.
    printf '* Call #%d: Ann Lee\r\n     01/02/96 04:%02d  2400    1  Ann Lee\r\n' \
        $((100 + round)) "$round" >> "$work/shown/bbs/mwork/callers.log"
    run "$work/shown" r < /dev/null
    exits="$exits $?"
    expected=$((first_total + round))
    [ "$(total_calls "$shown_display/MyStats.bbs")" = "$expected" ] &&
        [ "$(total_calls "$shown_display/MyStats.ans")" = "$expected" ] || mixed=$((mixed + 1))
    only_the_pair "$work/shown" || left=$((left + 1))
done
for reader in $readers; do kill "$reader" 2>/dev/null; done
for reader in $readers; do wait "$reader" 2>/dev/null; done
check "bulletins shown: every run exits 0 (exits:$exits)" [ -z "$(echo $exits | tr -d ' 0')" ]
check "bulletins shown: each pair from one run ($mixed of $rounds mixed)" [ "$mixed" -eq 0 ]
check "bulletins shown: nothing left beside the pair ($left of $rounds)" [ "$left" -eq 0 ]

# --- a long log, the same bytes as the POSIX build ----------------------------------
if [ -n "$posix_program" ] && [ -n "$log_generator" ]; then
    new_windows_bbs long-windows
    new_bbs "$work/long-posix" "$work/long-posix/bbs"
    for build in windows posix; do
        "$log_generator" 4M 14 > "$work/long-$build/bbs/mwork/callers.log"
    done
    run "$work/long-windows" r < /dev/null
    check "long log: exit 0" [ $? -eq 0 ]
    (cd "$work/long-posix" && "$posix_program" r < /dev/null > "$work/long-posix.out" 2> "$work/long-posix.err")
    check "long log: the same console output" cmp -s "$work/long-posix.out" "$work/long-windows.out"
    for kind in bbs ans; do
        check "long log: the same .$kind" cmp -s "$work/long-posix/bbs/display/MyStats.$kind" \
            "$work/long-windows/bbs/display/MyStats.$kind"
    done
fi

# --- what only Windows shows ------------------------------------------------------
# Wine, run as root, would write over a read-only file; Windows would not,
# and neither does OrbStats.exe.
new_windows_bbs readonly
printf 'old bulletin' > "$work/readonly/bbs/display/MyStats.bbs"
chmod 0444 "$work/readonly/bbs/display/MyStats.bbs"
run "$work/readonly" r < /dev/null
check "read-only display file: exit 5" [ $? -eq 5 ]
check "read-only display file: report" grep -q "Runtime error 005 at create .*MyStats.bbs: file access denied\." "$work/readonly.out"
check "read-only display file: report on standard error" grep -q "Runtime error 005 at create .*MyStats.bbs: file access denied\." "$work/readonly.err"
check "read-only display file: kept" [ "$(cat "$work/readonly/bbs/display/MyStats.bbs")" = "old bulletin" ]
check "read-only display file: no temporary file" no_temporary_files "$work/readonly"

# A full disk (a tmpfs filled up, which needs root to mount), the BBS on it
# and the output beside it: the write fails, 101, both old bulletins byte
# for byte and nothing beside them.
mkdir -p "$work/full"
if mount -t tmpfs -o size=64k orbstats-full "$work/full" 2>/dev/null; then
    new_bbs "$work/full" "$(windows_path "$work/full/bbs")"
    printf 'old bulletin\r\n' > "$work/full/bbs/display/MyStats.bbs"
    printf 'old ANSI\r\n' > "$work/full/bbs/display/MyStats.ans"
    cat /dev/zero > "$work/full/filler" 2>/dev/null
    run "$work/full" r < /dev/null
    check "full disk: exit 101" [ $? -eq 101 ]
    check "full disk: report" grep -q "^Runtime error 101 at write .*: disk write error\." "$work/full.out"
    check "full disk: both old bulletins" [ "$(cat "$work/full/bbs/display/MyStats.bbs" "$work/full/bbs/display/MyStats.ans")" = "$(printf 'old bulletin\r\nold ANSI\r')" ]
    check "full disk: nothing beside them" [ "$(ls -A "$work/full/bbs/display" | tr '\n' ' ')" = "MyStats.ans MyStats.bbs " ]
    umount "$work/full"
elif [ "${CI:-}" = true ]; then
    check "full disk: a tmpfs mounted (CI runs as root)" false
else
    echo "NOT CHECKED: a full disk (mounting a tmpfs needs root)"
fi


# --- a hidden display file stays hidden -------------------------------------------
new_windows_bbs hidden
printf 'old ANSI' > "$work/hidden/bbs/display/MyStats.ans"
ans_windows=$(windows_path "$work/hidden/bbs/display/MyStats.ans")
hidden() { "$emulator" cmd /c attrib "$ans_windows" </dev/null | grep -q '^A* *H'; }
"$emulator" cmd /c attrib +h "$ans_windows" </dev/null >/dev/null
check "hidden display file: hidden to begin with" hidden
run "$work/hidden" r < /dev/null
check "hidden display file: exit 0" [ $? -eq 0 ]
check "hidden display file: written" cmp -s "$work/hidden/bbs/display/MyStats.ans" "$source_dir/tests/golden/sample.ans"
check "hidden display file: stays hidden" hidden

# --- Ctrl-C while the dialog waits, its new OrbStats.CFG half written ------------
new_windows_bbs break
cp "$work/break/OrbStats.CFG" "$work/old.cfg"
mkfifo "$work/keys"
exec 3<> "$work/keys"
(cd "$work/break" && exec "$emulator" "$program" c < "$work/keys" > "$work/break.out" 2> "$work/break.err") &
running=$!
printf 'C:\\NEW\r\nJoe\r\nBBS\r\n' >&3
for _ in $(seq 200); do
    has_temporary_files "$work/break" && break
    sleep 0.05
done
check "Ctrl-C: the temporary file was there" has_temporary_files "$work/break"
kill -INT "$running"
wait "$running"
check "Ctrl-C: exit 255" [ $? -eq 255 ]
exec 3>&-
check "Ctrl-C: ^C and a line end" ends_with "$work/break.out" '^C\r\n'
check "Ctrl-C: old configuration kept" cmp -s "$work/break/OrbStats.CFG" "$work/old.cfg"
check "Ctrl-C: temporary file removed" no_temporary_files "$work/break"

# --- Ctrl-C in the middle of the scan, the output in a file ---------------------
# A log that never ends (a FIFO kept open): the program is still scanning
# when Ctrl-C comes; both old bulletins stay.
new_windows_bbs scanning
printf 'old bulletin' > "$work/scanning/bbs/display/MyStats.bbs"
printf 'old ANSI' > "$work/scanning/bbs/display/MyStats.ans"
rm "$work/scanning/bbs/mwork/callers.log"
mkfifo "$work/scanning/bbs/mwork/callers.log"
exec 4<> "$work/scanning/bbs/mwork/callers.log"
(cd "$work/scanning" && exec "$emulator" "$program" r < /dev/null > "$work/scanning.out" 2> "$work/scanning.err") &
running=$!
for _ in $(seq 100); do cat "$source_dir/examples/bbs/mwork/callers.log" >&4; done
for _ in $(seq 200); do
    grep -q 'Now reading CALLERS.LOG' "$work/scanning.out" 2>/dev/null && break
    sleep 0.05
done
kill -INT "$running"
# A run that does not end on Ctrl-C is killed, and fails the check.
(sleep 20; kill -KILL "$running") > /dev/null 2>&1 &
watchdog=$!
wait "$running"
check "Ctrl-C in the scan: exit 255" [ $? -eq 255 ]
kill "$watchdog" 2>/dev/null
exec 4>&-
check "Ctrl-C in the scan: ^C and a line end" ends_with "$work/scanning.out" '^C\r\n'
check "Ctrl-C in the scan: old .bbs kept" [ "$(cat "$work/scanning/bbs/display/MyStats.bbs")" = "old bulletin" ]
check "Ctrl-C in the scan: old .ans kept" [ "$(cat "$work/scanning/bbs/display/MyStats.ans")" = "old ANSI" ]
check "Ctrl-C in the scan: no temporary file" no_temporary_files "$work/scanning"

# --- Ctrl-C typed on a console (wine gives one on a terminal) ---------------------
# The console's bytes are wine's and not compared; what counts is what is left.
new_windows_bbs typed
cp "$work/typed/OrbStats.CFG" "$work/old.cfg"
mkfifo "$work/typing"
exec 3<> "$work/typing"
(cd "$work/typed" && exec script -qec "'$emulator' '$program' c" /dev/null \
    < "$work/typing" > "$work/typed.out" 2>&1) &
running=$!
shown() {  # waits until the console shows TEXT
    for _ in $(seq 200); do
        grep -q "$1" "$work/typed.out" && return 0
        sleep 0.05
    done
    return 1
}
check "console: first prompt" shown "location of your BBS"
printf 'C:\\NEW\r' >&3
check "console: second prompt" shown "SysOp.s name"
printf 'Joe\r' >&3
check "console: third prompt" shown "BBS.s name"
printf 'BBS\r' >&3
check "console: fourth prompt" shown "as a Bulletin"
check "console: the temporary file is there" has_temporary_files "$work/typed"
printf '\003' >&3
wait "$running"
check "console Ctrl-C: exit 255" [ $? -eq 255 ]
exec 3>&-
check "console Ctrl-C: ^C shown" shown '\^C'
check "console Ctrl-C: old configuration kept" cmp -s "$work/typed/OrbStats.CFG" "$work/old.cfg"
check "console Ctrl-C: temporary file removed" no_temporary_files "$work/typed"

# --- the bulletin held for good (started at the top) --------------------------------
wait "$held_run"
held_code=$?
held_took=$(($(date +%s) - held_start))
touch "$work/release"
wait "$holder"
check "held for good: exit 5" [ "$held_code" -eq 5 ]
within_the_bound() { [ "$held_took" -ge 59 ] && [ "$held_took" -le 90 ]; }
check "held for good: after the minute's wait, not much more (${held_took} s)" within_the_bound
check "held for good: the report names it in words" grep -q \
    "Runtime error 005 at close .*MyStats.bbs: in use by another program\." "$work/held.out"
check "held for good: the report on standard error too" grep -q \
    "Runtime error 005 at close .*MyStats.bbs: in use by another program\." "$work/held.err"
check "held for good: the old .bbs kept" cmp -s "$work/held/bbs/display/MyStats.bbs" "$work/held.old.bbs"
check "held for good: the old .ans kept" cmp -s "$work/held/bbs/display/MyStats.ans" "$work/held.old.ans"
check "held for good: nothing left beside the pair" only_the_pair "$work/held"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
