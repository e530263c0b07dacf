# The POSIX program, started directly or under ORBSTATS_WRAPPER (valgrind in
# make memcheck); a path is spelled as it stands.
host_launcher=${host_launcher:-${ORBSTATS_WRAPPER:-}}
host_path() { printf '%s' "$1"; }
# shellcheck disable=SC2086 # the launcher is a command line of words
host_start() { $host_launcher "$host_program" "$@"; }
# Cases this host does not show yet: prints why, for the case named.
host_pending() { :; }
