#!/bin/sh
# Runs one case of cases.txt with a built OrbStats, as a SysOp runs it: a
# scratch BBS, the program's runs in it, what each run shows and leaves.
#   run_case.sh CASES SOURCE_DIR CASE PROGRAM [EMULATOR]
# EMULATOR, one command line such as "qemu-aarch64 -L /usr/aarch64-linux-gnu",
# runs a cross-built PROGRAM; for OrbStats.exe it is wine, and the paths are
# Z:\..., wine's drive for the Unix root. Without one, ORBSTATS_WRAPPER (such
# as valgrind) runs the program, as in the gtest runner. Exit 0 passed, 1
# failed, 77 skipped.
set -u
LC_ALL=C
export LC_ALL
cases=$1
source_dir=$(realpath "$2")
name=$3
program=$(realpath "$4")
emulator=${5:-${ORBSTATS_WRAPPER:-}}  # split into words where it is used

work=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-case-XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
dir=$work/dir
mkdir "$dir"
failed=0

case $program in
  *.exe) host=windows ;;
  *) host=posix ;;
esac
# A scratch path as OrbStats.CFG names it on this host.
host_path() {
  if [ $host = windows ]; then printf 'Z:%s' "$1" | tr / '\\'; else printf '%s' "$1"; fi
}
BBS=$(host_path "$dir/bbs")
DIR=$(host_path "$dir")
GONE=$(sh -c 'echo $$')  # a process that has ended
export BBS DIR GONE

# The bytes a text of the list stands for: \r, \n, \\ and \xHH are escapes,
# any other backslash is itself; {BBS}, {DIR} and {GONE} are replaced.
expand() {
  printf '%s' "$1" | awk 'BEGIN { RS = "\001" } {
    text = $0; out = ""
    while (text != "") {
      c = substr(text, 1, 1)
      if (c == "{" && match(text, /^\{(BBS|DIR|GONE)\}/)) {
        out = out ENVIRON[substr(text, 2, RLENGTH - 2)]; text = substr(text, RLENGTH + 1)
      } else if (c == "\\" && substr(text, 2, 1) == "r") {
        out = out "\r"; text = substr(text, 3)
      } else if (c == "\\" && substr(text, 2, 1) == "n") {
        out = out "\n"; text = substr(text, 3)
      } else if (c == "\\" && substr(text, 2, 1) == "\\") {
        out = out "\\"; text = substr(text, 3)
      } else if (c == "\\" && match(text, /^\\x[0-9A-Fa-f][0-9A-Fa-f]/)) {
        out = out sprintf("%c", index("0123456789abcdef", tolower(substr(text, 3, 1))) * 16 \
          + index("0123456789abcdef", tolower(substr(text, 4, 1))) - 17)
        text = substr(text, 5)
      } else {
        out = out c; text = substr(text, 2)
      }
    }
    printf "%s", out
  }'
}

fail() {
  echo "FAIL ($line_number: $key): $*"
  failed=1
}

# --- the case's lines, from "case NAME" to the next case -------------------------
block=$work/case
awk -v name="$name" '
  /^case[ \t]/ { sub(/^case[ \t]+/, ""); taking = ($0 == name); next }
  taking { print NR "\t" $0 }' "$cases" > "$block"
[ -s "$block" ] || { echo "no case \"$name\" in $cases"; exit 1; }

input=/dev/null
runs=0
while IFS= read -r numbered; do
  line_number=${numbered%%"	"*}
  line=${numbered#*"	"}
  case $line in '' | '#'*) continue ;; esac
  key=${line%%[ 	]*}
  value=${line#"$key"}
  value=${value#"${value%%[! 	]*}"}  # the blanks after the key
  case $key in
  pending-on-windows)
    if [ $host = windows ]; then echo "skipped: pending on Windows: $value"; exit 77; fi ;;
  bbs)
    cp -R "$source_dir/examples/bbs" "$dir/bbs"
    rm -f "$dir/bbs/display/.keep"
    expand '{BBS}\r\nJoe Sysop\r\nThe Orb BBS\r\nMyStats\r\nY\r\n' > "$dir/OrbStats.CFG" ;;
  file)
    path=$(expand "${value%%" "*}")
    mkdir -p "$(dirname "$dir/$path")"
    expand "${value#"$path" }" > "$dir/$path" ;;
  append)
    path=${value%%" "*}
    expand "${value#"$path" }" >> "$dir/$(expand "$path")" ;;
  lf-line-ends)  # lf-line-ends PATH: its CRs dropped, as a text-mode transfer leaves it
    path="$dir/$(expand "$value")"
    tr -d '\r' < "$path" > "$path.lf" && mv "$path.lf" "$path" ;;
  remove) rm -rf "${dir:?}/$(expand "$value")" ;;
  move) mv "$dir/$(expand "${value%%" "*}")" "$dir/$(expand "${value#*" "}")" ;;
  mkdir) mkdir -p "$dir/$(expand "$value")" ;;
  link) ln -s "$(expand "${value#*" "}")" "$dir/$(expand "${value%%" "*}")" ;;
  age)  # age PATH SECONDS
    touch -h -d "@$(($(date +%s) - ${value#*" "}))" "$dir/$(expand "${value%%" "*}")" ;;
  input)
    input=$work/input
    expand "$value" > "$input" ;;
  run)
    [ $runs -eq 0 ] && find "$dir" -name '*.tmp' | sort > "$work/set-up.tmp"
    runs=$((runs + 1))
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$dir" && $emulator "$program" $value < "$input" > "$work/out" 2> "$work/err")
    code=$?
    input=/dev/null
    [ -s "$work/err" ] && fail "error output: $(head -c 200 "$work/err")" ;;
  exit)
    [ "$code" -eq "$value" ] || fail "exit code $code" ;;
  output)
    expand "$value" > "$work/expected"
    cmp -s "$work/out" "$work/expected" || fail "output: $(od -c "$work/out" | head -20)" ;;
  output-ends)
    expand "$value" > "$work/expected"
    size=$(wc -c < "$work/expected")
    tail -c "$size" "$work/out" | cmp -s - "$work/expected" \
      || fail "output ends: $(tail -c 300 "$work/out" | od -c | tail -12)" ;;
  output-has)
    grep -qF -- "$(expand "$value")" "$work/out" || fail "output: $(od -c "$work/out" | head -20)" ;;
  same)  # same PATH GOLDEN: the bytes of tests/golden/GOLDEN
    cmp -s "$dir/${value%%" "*}" "$source_dir/tests/golden/${value#*" "}" || fail "differs" ;;
  content)
    path=${value%%" "*}
    expand "${value#"$path" }" > "$work/expected"
    cmp -s "$dir/$path" "$work/expected" || fail "$(od -c "$dir/$path" | head -10)" ;;
  has)
    path=${value%%" "*}
    grep -qF -- "$(expand "${value#"$path" }")" "$dir/$path" || fail "not in $path" ;;
  files)  # files DIR NAMES...: all that DIR holds
    value=$(expand "$value")
    path=${value%%" "*}
    listed=$(cd "$dir/$path" && ls -A | sort | tr '\n' ' ')
    [ "$listed" = "${value#"$path" } " ] || fail "$listed" ;;
  absent)
    path=$dir/$(expand "$value")
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "is there" ;;
  is-link)
    [ -L "$dir/$value" ] || fail "not a link" ;;
  *) fail "unknown key" ;;
  esac
done < "$block"

# No temporary file is ever left behind.
key=end
[ $runs -gt 0 ] || { fail "the case runs nothing"; exit 1; }
find "$dir" -name '*.tmp' | sort > "$work/left.tmp"
leftover=$(comm -13 "$work/set-up.tmp" "$work/left.tmp")
[ -z "$leftover" ] || fail "temporary files left: $leftover"
[ $failed -eq 0 ] && echo "passed: $name ($host)"
exit $failed
