#!/bin/sh
# Runs a command on a terminal of its own, where wine gives a Windows program
# a console; its exit code is the command's.
#   on_a_terminal.sh COMMAND ARGS...
quoted=""
for argument in "$@"; do
    quoted="$quoted '$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'"
done
exec script -qec "$quoted" /dev/null </dev/null
