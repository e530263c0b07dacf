# shellcheck shell=sh disable=SC2154
# A host, sourced by run_case.sh, is given host_program (the built program)
# and host_launcher (a command line, maybe empty) and defines host_path,
# host_start and host_pending; a new host is one more such file.
#
# The POSIX program, started directly or under ORBSTATS_WRAPPER (valgrind in
# make memcheck); a path is spelled as it stands.
host_launcher=${host_launcher:-${ORBSTATS_WRAPPER:-}}
host_path() { printf '%s' "$1"; }
# shellcheck disable=SC2086 # the launcher is a command line of words
host_start() { $host_launcher "$host_program" "$@"; }
# Cases this host does not show yet: prints why, for the case named.
host_pending() { :; }
