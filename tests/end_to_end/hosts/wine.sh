# shellcheck shell=sh disable=SC2154
# OrbStats.exe under wine (cmake/wine-run.sh as the launcher); paths are
# spelled Z:\..., wine's drive for the Unix root.
host_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# shellcheck disable=SC2086 # the launcher is a command line of words
host_start() { $host_launcher "$host_program" "$@"; }
host_pending() {
  case $1 in
    a-dangling-link-gets-its-target-created) echo "a dangling link written through, its target created" ;;
  esac
}
