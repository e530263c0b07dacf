#!/bin/sh
# The POSIX build and OrbStats.exe (under wine) given the same keys on a
# terminal (tmux), where each host reads its own keyboard: the same
# OrbStats.CFG and the same screen width of an answer, and Ctrl-C ending both
# alike. (What each build shows through pipes is in tests/end_to_end/cases.txt.)
#   both_builds.sh EMULATOR ORBSTATS.EXE POSIX_ORBSTATS
set -u
absolute() { realpath "$1"; }
emulator=$(absolute "$1")
windows_program=$(absolute "$2")
posix_program=$(absolute "$3")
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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
