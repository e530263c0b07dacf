#!/usr/bin/env bash
# The includes between the rooms of src/ run one way, as ARCHITECTURE.md's
# figure draws them: each room includes only rooms of a lower rank below, so
# no arrow goes back up and none closes a circle, and src/host (its tests
# aside) includes nothing above the rooms whose interfaces it implements.
#   check_room_arrows.sh SOURCE_DIR
set -eu
cd "$1/src"

rank_of() {
  case $1 in
    text) echo 0 ;;
    failure) echo 1 ;;
    files) echo 2 ;;
    text_streams) echo 3 ;;
    console) echo 4 ;;
    log) echo 5 ;;
    config) echo 6 ;;
    display) echo 7 ;;
    split_scan) echo 8 ;;
    host) echo 9 ;;
    host/posix | host/windows | host/dos) echo 10 ;;
    app) echo 11 ;;
    *) echo none ;;
  esac
}
# The highest rank a host room includes, src/host's own headers aside.
host_reach=4

room_of() {
  case $1 in
    host/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
  esac
}

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

while IFS= read -r file; do
  from=$(room_of "$file")
  from_rank=$(rank_of "$from")
  if [ "$from_rank" = none ]; then
    fault "src/$file: the room $from has no rank in tests/check_room_arrows.sh"
    continue
  fi
  while IFS= read -r included; do
    case $included in */*) ;; *) continue ;; esac
    to=$(room_of "$included")
    [ "$to" = "$from" ] && continue
    to_rank=$(rank_of "$to")
    allowed=no
    if [ "$to_rank" != none ] && [ "$to_rank" -lt "$from_rank" ]; then
      allowed=yes
      case $from in
        host | host/*) [ "$to" = host ] || [ "$to_rank" -le "$host_reach" ] || allowed=no ;;
      esac
    fi
    [ "$allowed" = yes ] || fault "src/$file includes $included: $from may not include $to"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) ! -name '*_test.cpp' | sed 's|^\./||' | sort)

[ "$faults" -eq 0 ] || { echo "check_room_arrows.sh: $faults includes against the rooms' order"; exit 1; }
