#!/bin/sh
# The POSIX build and OrbStats.exe (under wine) given the same keys on a
# terminal (tmux) and the same BBS: the same OrbStats.CFG and the same
# screen width of an answer, the same display files, the same exit codes, and
# each host's own file attributes kept.
#   both_builds.sh EMULATOR ORBSTATS.EXE POSIX_ORBSTATS SOURCE_DIR
set -u
absolute() { realpath "$1"; }
emulator=$(absolute "$1")
windows_program=$(absolute "$2")
posix_program=$(absolute "$3")
source_dir=$(absolute "$4")
golden=$source_dir/tests/golden
work=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-both-XXXXXX")
socket=orbstats-both-$$
export LC_ALL=C.UTF-8
tmux_() { tmux -L "$socket" "$@"; }
[ -n "${ORB_KEEP:-}" ] || trap 'tmux_ kill-server 2>/dev/null; chmod -R u+w "$work"; rm -rf "$work"' EXIT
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

# The command that runs BUILD (posix or windows) with ARGUMENTS.
command_of() {  # command_of BUILD ARGUMENTS...
    build=$1
    shift
    if [ "$build" = windows ]; then
        printf "'%s' '%s' %s" "$emulator" "$windows_program" "$*"
    else
        printf "'%s' %s" "$posix_program" "$*"
    fi
}

# Starts BUILD in DIR on an 80 by 25 terminal named TERMINAL; its exit code
# goes to DIR/exit-code, and the terminal stays for its screen to be read.
start() {  # start TERMINAL BUILD DIR ARGUMENTS...
    terminal=$1
    build=$2
    dir=$3
    shift 3
    tmux_ new-session -d -s "$terminal" -x 80 -y 25 \
        "cd '$dir' && $(command_of "$build" "$@"); echo \$? > exit-code; sleep 600"
}

screen_of() { tmux_ capture-pane -p -J -t "$1"; }

shown() {  # shown BUILD TEXT: waits until the terminal of BUILD shows TEXT
    for _ in $(seq 300); do
        screen_of "$1" | grep -q -e "$2" && return 0
        sleep 0.05
    done
    echo "not shown by $1: $2"
    screen_of "$1"
    return 1
}

ended() {  # ended DIR: waits for the exit code
    for _ in $(seq 300); do
        [ -s "$1/exit-code" ] && return 0
        sleep 0.05
    done
    return 1
}

# --- the same keys --------------------------------------------------------------
# Left, Tab and Ctrl-A leave no trace, Backspace erases, a line keeps 126 of
# 130 characters, and ü is stored as CP437 code 0x81.
for build in posix windows; do
    mkdir -p "$work/keys-$build"
    start "$build" "$build" "$work/keys-$build" c
    t="$build"
    shown "$t" "location of your BBS" &&
        tmux_ send-keys -t "$t" -l 'C:\TRIBX' && tmux_ send-keys -t "$t" BSpace &&
        tmux_ send-keys -t "$t" -l 'BS' && tmux_ send-keys -t "$t" Left Tab C-a Enter &&
        shown "$t" "SysOp.s name" &&
        tmux_ send-keys -t "$t" -l "$(printf 'z%.0s' $(seq 130))" && tmux_ send-keys -t "$t" Enter &&
        shown "$t" "BBS.s name" &&
        tmux_ send-keys -t "$t" -l 'Orb ü BBS' && tmux_ send-keys -t "$t" Enter &&
        shown "$t" "as a Bulletin" && tmux_ send-keys -t "$t" y Enter &&
        shown "$t" "bulletin name" && tmux_ send-keys -t "$t" -l 'MyStats' &&
        tmux_ send-keys -t "$t" Enter &&
        shown "$t" "both ANSI and ASCII" && tmux_ send-keys -t "$t" y Enter
    check "keys, $build: the dialog ends" ended "$work/keys-$build"
    check "keys, $build: exit 0" [ "$(cat "$work/keys-$build/exit-code")" = 0 ]
    # What the answer of 130 typed characters left on the screen.
    check "keys, $build: 126 characters shown" \
        [ "$(screen_of "$build" | tr -cd z | wc -c)" -eq 126 ]
done
printf 'C:\\TRIBBS\r\n%s\r\nOrb \201 BBS\r\nMyStats\r\nY\r\n' "$(printf 'z%.0s' $(seq 126))" \
    > "$work/expected.cfg"
check "keys: the POSIX build's OrbStats.CFG" cmp -s "$work/keys-posix/OrbStats.CFG" "$work/expected.cfg"
check "keys: the same OrbStats.CFG" cmp -s "$work/keys-posix/OrbStats.CFG" "$work/keys-windows/OrbStats.CFG"

# Ctrl-C while the dialog waits: ^C and exit code 255 on both.
for build in posix windows; do
    mkdir -p "$work/break-$build"
    start "$build-break" "$build" "$work/break-$build" c
    shown "$build-break" "location of your BBS" && tmux_ send-keys -t "$build-break" -l 'C:\' &&
        shown "$build-break" '--> C:' && tmux_ send-keys -t "$build-break" C-c
    check "Ctrl-C, $build: the dialog ends" ended "$work/break-$build"
    check "Ctrl-C, $build: exit 255" [ "$(cat "$work/break-$build/exit-code")" = 255 ]
    check "Ctrl-C, $build: ^C shown" shown "$build-break" '\^C'
    check "Ctrl-C, $build: no OrbStats.CFG" [ ! -e "$work/break-$build/OrbStats.CFG" ]
done

# --- the same BBS -----------------------------------------------------------------
# A temporary file of a killed run three hours old (its process id one that no
# host gives out), MyStats.bbs a symbolic link to a bulletin kept elsewhere, and
# MyStats.ans with an attribute of the host's own: hidden on Windows, mode 0640
# on POSIX.
stale=.OrbStats-4194308-0.tmp
for build in posix windows; do
    dir=$work/bbs-$build
    mkdir -p "$dir/bulletins"
    cp -R "$source_dir/examples/bbs" "$dir/bbs"
    rm -f "$dir/bbs/display/.keep"
    bbs_path=$dir/bbs
    [ "$build" = windows ] && bbs_path=$(windows_path "$dir/bbs")
    printf '%s\r\n' "$bbs_path" "Joe Sysop" "The Orb BBS" MyStats Y > "$dir/OrbStats.CFG"
    printf 'left behind' > "$dir/bbs/display/$stale"
    touch -d '3 hours ago' "$dir/bbs/display/$stale"
    printf 'old bulletin' > "$dir/bulletins/stats.bbs"
    ln -s ../../bulletins/stats.bbs "$dir/bbs/display/MyStats.bbs"
    printf 'old ANSI' > "$dir/bbs/display/MyStats.ans"
done
chmod 0640 "$work/bbs-posix/bbs/display/MyStats.ans"
ans_windows=$(windows_path "$work/bbs-windows/bbs/display/MyStats.ans")
hidden() { "$emulator" cmd /c attrib "$ans_windows" </dev/null | grep -q '^A* *H'; }
"$emulator" cmd /c attrib +h "$ans_windows" </dev/null >/dev/null
check "BBS: MyStats.ans hidden to begin with" hidden

for build in posix windows; do
    start "$build-run" "$build" "$work/bbs-$build" r
    check "BBS, $build: the run ends" ended "$work/bbs-$build"
    dir=$work/bbs-$build/bbs/display
    check "BBS, $build: exit 0" [ "$(cat "$work/bbs-$build/exit-code")" = 0 ]
    check "BBS, $build: the stale temporary file is removed" [ ! -e "$dir/$stale" ]
    check "BBS, $build: MyStats.bbs is still the link" [ -L "$dir/MyStats.bbs" ]
    check "BBS, $build: the bulletin written through it" \
        cmp -s "$work/bbs-$build/bulletins/stats.bbs" "$golden/sample.bbs"
    check "BBS, $build: MyStats.ans" cmp -s "$dir/MyStats.ans" "$golden/sample.ans"
    check "BBS, $build: nothing else left" \
        [ "$(ls -A "$dir" | tr '\n' ' ')" = "MyStats.ans MyStats.bbs " ]
done
check "BBS, posix: MyStats.ans keeps its mode" \
    [ "$(stat -c %a "$work/bbs-posix/bbs/display/MyStats.ans")" = 640 ]
check "BBS, windows: MyStats.ans stays hidden" hidden

# An OrbStats.CFG with LF line ends is one line: a BBS directory that does not exist.
for build in posix windows; do
    dir=$work/lf-$build
    mkdir -p "$dir"
    printf 'C:\\TRIBBS\nJoe Sysop\nThe Orb BBS\nMyStats\nY\n' > "$dir/OrbStats.CFG"
    start "$build-lf" "$build" "$dir" r
    check "LF-only OrbStats.CFG, $build: the run ends" ended "$dir"
done
check "LF-only OrbStats.CFG: exit 3 on POSIX" [ "$(cat "$work/lf-posix/exit-code")" = 3 ]
check "LF-only OrbStats.CFG: the same exit code" \
    [ "$(cat "$work/lf-posix/exit-code")" = "$(cat "$work/lf-windows/exit-code")" ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
