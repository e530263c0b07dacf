#!/bin/sh
# Runs one case of cases.txt with a built OrbStats on one host, as a SysOp
# runs it: a scratch BBS, the program's runs in it, what each run shows and
# leaves.
#   run_case.sh CASES SOURCE_DIR CASE HOST PROGRAM [LAUNCHER]
# HOST names a file of hosts/ that says how the program is started, how a
# path is spelled for it, and which cases it does not show yet: posix (the
# program itself, or under ORBSTATS_WRAPPER such as valgrind), qemu (a
# cross-built ARM program), wine (OrbStats.exe, paths Z:\...), dosbox
# (ORBSTATS.EXE in a DOSBox session per run, paths C:\...). LAUNCHER, one
# command line such as "qemu-aarch64 -L /usr/aarch64-linux-gnu", starts the
# program. Exit 0 passed, 1 failed, 77 skipped (pending on the host).
set -u
LC_ALL=C
export LC_ALL
cases=$1
source_dir=$(realpath "$2")
name=$3
host=$4
host_program=$(realpath "$5")
host_launcher=${6:-}
# A launcher named by a relative path still starts from the case's directory.
launcher_file=${host_launcher%% *}
if [ -n "$launcher_file" ] && [ -f "$launcher_file" ]; then
  host_launcher=$(realpath "$launcher_file")${host_launcher#"$launcher_file"}
fi
hosts=$source_dir/tests/end_to_end/hosts
[ -f "$hosts/$host.sh" ] || { echo "no host \"$host\" in $hosts"; exit 1; }
. "$hosts/$host.sh"
. "$source_dir/tests/end_to_end/fixture.sh"

reason=$(host_pending "$name")
[ -z "$reason" ] || { echo "skipped: pending on $host: $reason"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orbstats-case-XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
dir=$work/dir
mkdir "$dir"
failed=0

BBS=$(host_path "$dir/bbs")
DIR=$(host_path "$dir")
GONE=$(sh -c 'echo $$')  # a process that has ended
CFG=$(default_configuration "$BBS"; echo .)
CFG=${CFG%.}  # kept whole, its last line end too
# The separator of the names the host resolves and reports.
case $(host_path /) in *\\) SEP='\' ;; *) SEP=/ ;; esac
export BBS DIR GONE CFG SEP

# The bytes a text of the list stands for: \r, \n, \\ and \xHH are escapes,
# any other backslash is itself; {BBS}, {DIR}, {GONE}, {CFG} and {SEP} are replaced.
expand() {
  printf '%s' "$1" | awk 'BEGIN { RS = "\001" } {
    text = $0; out = ""
    while (text != "") {
      c = substr(text, 1, 1)
      if (c == "{" && match(text, /^\{(BBS|DIR|GONE|CFG|SEP)\}/)) {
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

shown() {  # shown FILE: its start, for a report
  if [ -s "$1" ]; then od -c "$1" | head -20; else echo "(nothing)"; fi
}

# A run's standard error must be empty unless an errors key about it follows.
check_no_errors() {
  if [ "$errors_unchecked" = yes ] && [ -s "$work/err" ]; then
    line_number=$run_line
    key=run
    fail "error output: $(head -c 300 "$work/err")"
  fi
  errors_unchecked=no
}

# --- the case's lines, from "case NAME" to the next case; a line that starts
# with ">" goes on with the text of the line before it ----------------------------
block=$work/case
awk -v name="$name" '
  function flush() { if (held != "") print held; held = "" }
  /^case[ \t]/ { flush(); sub(/^case[ \t]+/, ""); taking = ($0 == name); next }
  taking && /^>/ && held != "" { held = held substr($0, 2); next }
  taking { flush(); held = NR "\t" $0 }
  END { flush() }' "$cases" > "$block"
[ -s "$block" ] || { echo "no case \"$name\" in $cases"; exit 1; }

input=/dev/null
runs=0
errors_unchecked=no
run_line=0
while IFS= read -r numbered; do
  line_number=${numbered%%"	"*}
  line=${numbered#*"	"}
  case $line in '' | '#'*) continue ;; esac
  key=${line%%[ 	]*}
  value=${line#"$key"}
  value=${value#"${value%%[! 	]*}"}  # the blanks after the key
  case $key in
  bbs) new_bbs "$dir" "$BBS" ;;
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
    check_no_errors
    [ $runs -eq 0 ] && find "$dir" -name '*.tmp' | sort > "$work/set-up.tmp"
    runs=$((runs + 1))
    run_line=$line_number
    [ -f "$work/out" ] && mv "$work/out" "$work/out-before"
    eval "set -- $value"  # words, with the shell's quotes
    (cd "$dir" && host_start "$@" < "$input" > "$work/out" 2> "$work/err")
    code=$?
    input=/dev/null
    errors_unchecked=yes ;;
  exit)
    [ "$code" -eq "$value" ] || fail "exit code $code" ;;
  output)
    expand "$value" > "$work/expected"
    cmp -s "$work/out" "$work/expected" || fail "output: $(shown "$work/out")" ;;
  output-as-before)
    cmp -s "$work/out" "$work/out-before" || fail "output: $(shown "$work/out")" ;;
  output-ends)
    expand "$value" > "$work/expected"
    size=$(wc -c < "$work/expected")
    tail -c "$size" "$work/out" | cmp -s - "$work/expected" \
      || fail "output ends: $(tail -c 300 "$work/out" | od -c | tail -12)" ;;
  output-has)
    grep -qF -- "$(expand "$value")" "$work/out" || fail "output: $(shown "$work/out")" ;;
  errors)
    errors_unchecked=no
    expand "$value" > "$work/expected"
    cmp -s "$work/err" "$work/expected" || fail "error output: $(shown "$work/err")" ;;
  errors-has)
    errors_unchecked=no
    grep -qF -- "$(expand "$value")" "$work/err" || fail "error output: $(shown "$work/err")" ;;
  same)  # same PATH GOLDEN: the bytes of tests/golden/GOLDEN
    cmp -s "$dir/${value%%" "*}" "$source_dir/tests/golden/${value#*" "}" || fail "differs" ;;
  content)
    path=${value%%" "*}
    expand "${value#"$path" }" > "$work/expected"
    cmp -s "$dir/$path" "$work/expected" || fail "$(shown "$dir/$path")" ;;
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
check_no_errors

# No temporary file is ever left behind.
key=end
[ $runs -gt 0 ] || { fail "the case runs nothing"; exit 1; }
find "$dir" -name '*.tmp' | sort > "$work/left.tmp"
leftover=$(comm -13 "$work/set-up.tmp" "$work/left.tmp")
[ -z "$leftover" ] || fail "temporary files left: $leftover"
[ $failed -eq 0 ] && echo "passed: $name ($host)"
exit $failed
