#!/bin/sh
# Runs a Windows .exe under wine with a quiet, ready prefix. Exit code, stdin
# and stdout/stderr bytes pass through unchanged.
#   wine-run.sh PROGRAM.exe ARGS...   run it
#   wine-run.sh --start-server        keep one wineserver alive (the `wine` fixture of
#                                     cmake/windows-tests.cmake)
#   wine-run.sh --stop-server         end it again
export WINEDEBUG="${WINEDEBUG:--all}"
# The build's tests set a prefix in their build folder (cmake/windows-tests.cmake).
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/orb-wine-$(id -u)}"
# Wine turns Unix argv, environment and file names into UTF-16 by the host
# locale: without a UTF-8 one, "Zürich" arrives garbled and such files fail.
export LC_ALL=C.UTF-8
# A crash must end the run with its exception code (0xC0000005 -> exit 5).
# With winedbg allowed to attach, about one crash in five exited 0 instead.
export WINEDLLOVERRIDES="winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

if [ ! -f "$WINEPREFIX/.orb-ready" ]; then
    # First use builds the prefix (about 4 s, ~700 MB). The lock keeps parallel
    # tests from building it twice; its chatter must not reach test output.
    mkdir -p "$WINEPREFIX"
    flock "$WINEPREFIX/.init.lock" sh -c \
        '[ -f "$WINEPREFIX/.orb-ready" ] || { wineboot -i >/dev/null 2>&1 && touch "$WINEPREFIX/.orb-ready"; }'
fi

case "$1" in
    --start-server)
        # Both the server and wine's helper processes (services.exe, winedevice.exe,
        # ...) outlive this call; they must hold none of our pipes, or ctest waits
        # for them to close. wineboot starts the helpers with /dev/null as stdio.
        # `wineserver -p` fails (exit 2) while a server runs: a short-lived one from
        # an earlier wine call ends within ~3 s, so wait for it and try again; one
        # that is still there after that is persistent already.
        if ! wineserver -p </dev/null >/dev/null 2>&1; then
            timeout 5 wineserver -w
            wineserver -p </dev/null >/dev/null 2>&1
        fi
        wineboot </dev/null >/dev/null 2>&1
        exit 0 ;;
    --stop-server)
        wineserver -k 2>/dev/null
        exit 0 ;;
esac
exec wine "$@"
